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
    // The rule of the operator applied to its operand (unary) or operands:
    // both operands of a binary operator are evaluated, and a missing one
    // logs a warning and counts as nil. Each class has its own copy.
    OVXX::AIVariable GetValue() const override;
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
    // The operator's code, 0 to kOperatorCount - 1.
    u32 GetCode() const { return mCode; }

    // A new operator of the code; null for a code past the table.
    static EventConditionOperator* Create(u32 code);

protected:
    EventConditionOperator(u32 code, u32 precedence, bool unary) : mPrecedence(precedence), mUnary(unary), mCode(code) {}

private:
    EventConditionNode* mLeft = nullptr;
    EventConditionNode* mRight = nullptr;
    u32 mPrecedence;
    bool mUnary;
    u32 mCode;
};

#define EVENT_CONDITION_BINARY(Name, code, symbol, precedence)                                                  \
    class Name final : public EventConditionOperator {                                                          \
    public:                                                                                                     \
        Name() : EventConditionOperator(code, precedence, false) {}                                             \
        OVXX::AIVariable GetValue() const override;                                                             \
        OVXX::AIVariable ApplyBinary(const OVXX::AIVariable& left, const OVXX::AIVariable& right) const override; \
        OVXX::AIVariable GetSymbol() const override { return OVXX::AIVariable::MakeString(symbol); }           \
    }
#define EVENT_CONDITION_UNARY(Name, code, symbol, precedence)                                                   \
    class Name final : public EventConditionOperator {                                                          \
    public:                                                                                                     \
        Name() : EventConditionOperator(code, precedence, true) {}                                              \
        OVXX::AIVariable GetValue() const override;                                                             \
        OVXX::AIVariable ApplyUnary(const OVXX::AIVariable& value) const override;                              \
        OVXX::AIVariable GetSymbol() const override { return OVXX::AIVariable::MakeString(symbol); }           \
    }

EVENT_CONDITION_BINARY(EventConditionOperatorEqual, 0, "==", 4);
EVENT_CONDITION_BINARY(EventConditionOperatorNotEqual, 1, "~=", 4);
EVENT_CONDITION_BINARY(EventConditionOperatorGreater, 2, ">", 4);
EVENT_CONDITION_BINARY(EventConditionOperatorLess, 3, "<", 4);
EVENT_CONDITION_BINARY(EventConditionOperatorLessEqual, 4, "<=", 4);
EVENT_CONDITION_BINARY(EventConditionOperatorGreaterEqual, 5, ">=", 4);
EVENT_CONDITION_UNARY(EventConditionOperatorNot, 6, "!", 3);
EVENT_CONDITION_BINARY(EventConditionOperatorAnd, 7, "&", 2);
EVENT_CONDITION_BINARY(EventConditionOperatorOr, 8, "|", 1);
EVENT_CONDITION_BINARY(EventConditionOperatorXor, 9, "^", 1);
EVENT_CONDITION_BINARY(EventConditionOperatorAdd, 10, "+", 5);
EVENT_CONDITION_BINARY(EventConditionOperatorSubtract, 11, "-", 5);
EVENT_CONDITION_BINARY(EventConditionOperatorMultiply, 12, "*", 6);
EVENT_CONDITION_BINARY(EventConditionOperatorDivide, 13, "/", 6);
EVENT_CONDITION_BINARY(EventConditionOperatorModulo, 14, "%", 7);
EVENT_CONDITION_UNARY(EventConditionOperatorNegate, 15, "_", 7);
EVENT_CONDITION_BINARY(EventConditionOperatorConcat, 16, "..", 8);

#undef EVENT_CONDITION_BINARY
#undef EVENT_CONDITION_UNARY
