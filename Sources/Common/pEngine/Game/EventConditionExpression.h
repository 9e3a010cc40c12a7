#pragma once

// EventConditionExpression: the text of a condition turned into a tree of
// nodes in one left-to-right pass, and its truth value.
//
// Names (letters only) refer to the value table, else to the literals true
// and false; numbers are runs of digits with at most one "."; strings run
// between single quotes (127 bytes kept); blanks are skipped. Operators of
// equal precedence group to the right (a - b - c is a - (b - c)); a prefix
// operator covers what follows up to the first binary operator of lower
// precedence (! a == b is ! (a == b)); a group in parentheses is one
// operand. Between two operands the second replaces the first ("hp2 > 0" is
// hp > 0).
//
// Hostile texts: a text over kMaxTextBytes, more than kMaxDepth nested
// groups or a tree taller than kMaxDepth operators is refused, since
// evaluation and display recurse; so is "(" right after a complete operand.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Common/pEngine/Game/EventConditionValue.h"

// The operands a condition's text may name. The expression takes every
// operand of the table, used by the text or not, and releases each once.
using ConditionValueTable = std::map<std::string, std::unique_ptr<EventConditionValue>>;

class EventConditionExpression {
public:
    static constexpr size_t kMaxTextBytes = 4096;
    static constexpr u32 kMaxDepth = 64;
    // Bytes of a string literal kept.
    static constexpr size_t kMaxLiteralBytes = 127;

    EventConditionExpression(ConditionValueTable values, const std::string& text);
    ~EventConditionExpression();
    EventConditionExpression(const EventConditionExpression&) = delete;
    EventConditionExpression& operator=(const EventConditionExpression&) = delete;

    bool IsValid() const { return mValid; }
    // False for an invalid or empty expression and for a value that is not
    // a boolean.
    bool Evaluate() const;

    // Null after a failed parse and for an empty text.
    const EventConditionNode* GetRoot() const { return mRoot; }
    // Every node the expression owns.
    const std::vector<std::unique_ptr<EventConditionNode>>& GetNodes() const { return mNodes; }

    // A new operator of the code (0 to 16), owned by the expression; null
    // for any other code.
    EventConditionOperator* CreateOperator(u32 code);

private:
    class Parser;

    bool Parse(const ConditionValueTable& values, const std::string& text);

    EventConditionNode* mRoot = nullptr;
    bool mValid = false;
    std::vector<std::unique_ptr<EventConditionNode>> mNodes;
};
