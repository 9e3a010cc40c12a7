#pragma once

// The nodes of a condition expression tree.
//
// EventConditionNode is the root of every node; EventConditionOperator the
// base of the seventeen operators, each a class below with its symbol and
// precedence (larger binds tighter). Values are script values: a type a
// rule does not accept gives nil, and nil goes through every operator.
// Nodes are owned by their expression: an operator never releases its
// operands.
//
//   code  class                                symbol  precedence
//    0    EventConditionOperatorEqual          ==      4
//    1    EventConditionOperatorNotEqual       ~=      4
//    2    EventConditionOperatorGreater        >       4
//    3    EventConditionOperatorLess           <       4
//    4    EventConditionOperatorLessEqual      <=      4
//    5    EventConditionOperatorGreaterEqual   >=      4
//    6    EventConditionOperatorNot            !       3   unary
//    7    EventConditionOperatorAnd            &       2
//    8    EventConditionOperatorOr             |       1
//    9    EventConditionOperatorXor            ^       1
//   10    EventConditionOperatorAdd            +       5
//   11    EventConditionOperatorSubtract       -       5
//   12    EventConditionOperatorMultiply       *       6
//   13    EventConditionOperatorDivide         /       6
//   14    EventConditionOperatorModulo         %       7
//   15    EventConditionOperatorNegate         _       7   unary, written "-"
//   16    EventConditionOperatorConcat         ..      8

#include <string>

#include "EngineCore/OVXX/AIVariable.h"

class EventConditionOperator;

// Appends a display value as text: strings as they are, numbers "%g",
// booleans "true" or "false", nil "nil".
void AppendDisplayText(std::string& out, const OVXX::AIVariable& value);

class EventConditionNode {
public:
    EventConditionNode() { ++sLiveNodes; }
    virtual ~EventConditionNode() { --sLiveNodes; }
    EventConditionNode(const EventConditionNode&) = delete;
    EventConditionNode& operator=(const EventConditionNode&) = delete;

    virtual bool IsOperator() const = 0;
    virtual bool IsValue() const = 0;
    virtual bool IsLeaf() const = 0;
    // Computed afresh at every call.
    virtual OVXX::AIVariable GetValue() const = 0;
    // A text of the subtree for the log (a number value for a number leaf),
    // in postfix order or with each operator before its operands.
    virtual OVXX::AIVariable GetDisplayValue(bool postfix) const = 0;

    EventConditionOperator* GetParent() const { return mParent; }
    void SetParent(EventConditionOperator* parent) { mParent = parent; }

    // Nodes alive in the process, for tests of ownership.
    static i64 GetLiveNodeCount() { return sLiveNodes; }

private:
    EventConditionOperator* mParent = nullptr;

    static inline i64 sLiveNodes = 0;
};

class EventConditionOperator : public EventConditionNode {
public:
    // Number of operator classes; codes are 0 to kOperatorCount - 1.
    static constexpr u32 kOperatorCount = 17;

    bool IsOperator() const override { return true; }
    bool IsValue() const override { return false; }
    bool IsLeaf() const override { return false; }
    // Both operands of a binary operator are evaluated; a missing operand
    // logs a warning and counts as nil.
    OVXX::AIVariable GetValue() const final;
    // Texts joined in the string pool ("" when it is full).
    OVXX::AIVariable GetDisplayValue(bool postfix) const final;

    virtual OVXX::AIVariable ApplyBinary(const OVXX::AIVariable& left, const OVXX::AIVariable& right) const;
    virtual OVXX::AIVariable ApplyUnary(const OVXX::AIVariable& value) const;
    virtual OVXX::AIVariable GetSymbol() const = 0;

    EventConditionNode* GetLeft() const { return mLeft; }
    EventConditionNode* GetRight() const { return mRight; }
    void SetLeft(EventConditionNode* node) { mLeft = node; }
    void SetRight(EventConditionNode* node) { mRight = node; }
    u32 GetPrecedence() const { return mPrecedence; }
    bool IsUnary() const { return mUnary; }

    // A new operator of the code; null for a code past the table.
    static EventConditionOperator* Create(u32 code);

protected:
    EventConditionOperator(u32 precedence, bool unary) : mPrecedence(precedence), mUnary(unary) {}

private:
    EventConditionNode* mLeft = nullptr;
    EventConditionNode* mRight = nullptr;
    u32 mPrecedence;
    bool mUnary;
};

#define EVENT_CONDITION_BINARY(Name, symbol, precedence)                                                        \
    class Name : public EventConditionOperator {                                                                \
    public:                                                                                                     \
        Name() : EventConditionOperator(precedence, false) {}                                                   \
        OVXX::AIVariable ApplyBinary(const OVXX::AIVariable& left, const OVXX::AIVariable& right) const override; \
        OVXX::AIVariable GetSymbol() const override { return OVXX::AIVariable::MakeString(symbol); }           \
    }
#define EVENT_CONDITION_UNARY(Name, symbol, precedence)                                                         \
    class Name : public EventConditionOperator {                                                                \
    public:                                                                                                     \
        Name() : EventConditionOperator(precedence, true) {}                                                    \
        OVXX::AIVariable ApplyUnary(const OVXX::AIVariable& value) const override;                              \
        OVXX::AIVariable GetSymbol() const override { return OVXX::AIVariable::MakeString(symbol); }           \
    }

EVENT_CONDITION_BINARY(EventConditionOperatorEqual, "==", 4);
EVENT_CONDITION_BINARY(EventConditionOperatorNotEqual, "~=", 4);
EVENT_CONDITION_BINARY(EventConditionOperatorGreater, ">", 4);
EVENT_CONDITION_BINARY(EventConditionOperatorLess, "<", 4);
EVENT_CONDITION_BINARY(EventConditionOperatorLessEqual, "<=", 4);
EVENT_CONDITION_BINARY(EventConditionOperatorGreaterEqual, ">=", 4);
EVENT_CONDITION_UNARY(EventConditionOperatorNot, "!", 3);
EVENT_CONDITION_BINARY(EventConditionOperatorAnd, "&", 2);
EVENT_CONDITION_BINARY(EventConditionOperatorOr, "|", 1);
EVENT_CONDITION_BINARY(EventConditionOperatorXor, "^", 1);
EVENT_CONDITION_BINARY(EventConditionOperatorAdd, "+", 5);
EVENT_CONDITION_BINARY(EventConditionOperatorSubtract, "-", 5);
EVENT_CONDITION_BINARY(EventConditionOperatorMultiply, "*", 6);
EVENT_CONDITION_BINARY(EventConditionOperatorDivide, "/", 6);
EVENT_CONDITION_BINARY(EventConditionOperatorModulo, "%", 7);
EVENT_CONDITION_UNARY(EventConditionOperatorNegate, "_", 7);
EVENT_CONDITION_BINARY(EventConditionOperatorConcat, "..", 8);

#undef EVENT_CONDITION_BINARY
#undef EVENT_CONDITION_UNARY
