/*
 * Turns condition text into a tree of operators and operands in one pass, then evaluates that tree
 * on demand. The constructor runs a short-lived Parser, whose Run picks a method by the first
 * character of each token; these methods share the current operator, two pending operands and the
 * stack of open groups. New operators and constants go into mNodes, which owns them, while the
 * tree is linked by plain pointers. CheckTree vets the tree before the constructor moves the
 * table's operands into mNodes and sets the root, so Evaluate recurses only over a tree that
 * passed.
 */
#include "Common/pEngine/Game/EventConditionExpression.h"

#include <algorithm>
#include <set>
#include <string_view>
#include <unordered_set>

#include "Common/pEngine/Game/EventCalls.h"
#include "Common/pEngine/Game/EventManager.h"
#include "EngineCore/LowLevel/Core/Base/Convert.h"

using Value = OVXX::AIVariable;
using event_calls::Text;

namespace {

struct OperatorEntry {
    u32 code;
    bool unary;
};

using OperatorTable = std::multimap<std::string, OperatorEntry, std::less<>>;

// Operator texts and their codes; "-" is both subtraction and negation.
const OperatorTable& Operators() {
    // Each code needs a case in EventConditionOperator::Create, since Operator uses the new node
    // unchecked. The flag separates entries that share a text: in a - -b the first "-" finds code
    // 11, the second code 15.
    static const OperatorTable kTable = {
        {"==", {0, false}}, {"~=", {1, false}}, {">", {2, false}},  {"<", {3, false}},   {"<=", {4, false}},
        {">=", {5, false}}, {"!", {6, true}},   {"&", {7, false}},  {"|", {8, false}},   {"^", {9, false}},
        {"+", {10, false}}, {"-", {11, false}}, {"*", {12, false}}, {"/", {13, false}},  {"%", {14, false}},
        {"-", {15, true}},  {"..", {16, false}},
    };
    return kTable;
}

// Bounds the search in Operator; a longer text added to the table would not be found without
// raising it.
constexpr size_t kLongestOperator = 2;

bool IsLetter(u8 c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

bool IsDigit(u8 c) {
    return c >= '0' && c <= '9';
}

}  // namespace

// One pass over the text, linking the tree as it goes: the current
// operator, the pending left and right operands, and for each open group
// its root operator (the first operator met in it, or the one that climbed
// above it).
class EventConditionExpression::Parser {
public:
    Parser(EventConditionExpression& owner, const ConditionValueTable& values, const std::string& text)
        : mOwner(owner), mValues(values), mText(text) {}

    // False after a logged error.
    bool Run();
    EventConditionNode* GetRoot() const { return mRoot; }
    bool IsUsed(const std::string& name) const { return mUsed.count(name) != 0; }

private:
    struct Group {
        EventConditionOperator* root = nullptr;
    };

    // True at the start, after a binary operator and after a prefix one, whose operand goes to
    // mLhs. It decides whether an operator is read as prefix or binary, and whether "(" may open.
    bool OperandWanted() const { return mLhs == nullptr || (mCur != nullptr && !mCur->IsUnary() && mRhs == nullptr); }
    // The left slot fills first; later operands overwrite the right one, so a - 2 3 becomes a - 3.
    void Operand(EventConditionNode* node) { (mLhs == nullptr ? mLhs : mRhs) = node; }
    EventConditionNode* NewConstant(const Value& value) {
        // The unique_ptr keeps a node's address fixed while mNodes grows, so the raw tree pointers
        // stay valid.
        mOwner.mNodes.push_back(std::make_unique<EventConditionConstant>(value));
        return mOwner.mNodes.back().get();
    }
    static void Close(EventConditionOperator* op, EventConditionNode* left, EventConditionNode* right);

    // Name, Number, Literal and Operator get i on their first character and, on success, leave it
    // just past the text they used.
    bool Name(size_t& i);
    bool Number(size_t& i);
    bool Literal(size_t& i);
    bool OpenGroup();
    bool CloseGroup();
    bool Operator(size_t& i);
    bool CheckTree();

    bool Fail(const char* what);
    bool FailName(const std::string& name);
    bool FailPrefixed(const char* what);

    EventConditionExpression& mOwner;
    const ConditionValueTable& mValues;
    const std::string& mText;
    EventConditionOperator* mCur = nullptr;
    // Operands wait here before being linked to mCur, because a tighter operator may still claim
    // the right one, as * claims b in a - b * c.
    EventConditionNode* mLhs = nullptr;
    EventConditionNode* mRhs = nullptr;
    std::vector<Group> mGroups;
    std::set<std::string> mUsed;
    EventConditionNode* mRoot = nullptr;
};

bool EventConditionExpression::Parser::Fail(const char* what) {
    event_calls::Warning({Text("[EVENT] EventConditionExpression: in expression "), Text(mText), Text(what)});
    return false;
}

bool EventConditionExpression::Parser::FailName(const std::string& name) {
    event_calls::Warning({Text("[EVENT] EventConditionExpression: in expression "), Text(mText), Text(" variable "),
                          Text(name), Text(" unknown")});
    return false;
}

// The errors that name the expression last.
bool EventConditionExpression::Parser::FailPrefixed(const char* what) {
    event_calls::Warning({Text(what), Text(mText)});
    return false;
}

// Null operands are linked too: "a -" parses, and evaluation then warns and takes the missing side
// as nil.
void EventConditionExpression::Parser::Close(EventConditionOperator* op, EventConditionNode* left,
                                             EventConditionNode* right) {
    op->SetLeft(left);
    op->SetRight(right);
    if (left != nullptr) {
        left->SetParent(op);
    }
    if (right != nullptr) {
        right->SetParent(op);
    }
}

bool EventConditionExpression::Parser::Run() {
    if (mText.size() > kMaxTextBytes) {
        return Fail(", expression too complex");
    }
    size_t i = 0;
    while (i < mText.size()) {
        const u8 c = static_cast<u8>(mText[i]);
        bool ok = true;
        // Only the space character is skipped; a tab or line break ends up in Operator and fails
        // as unknown.
        if (c == ' ') {
            ++i;
        } else if (IsLetter(c)) {
            ok = Name(i);
        } else if (IsDigit(c)) {
            ok = Number(i);
        } else if (c == '\'') {
            ok = Literal(i);
        } else if (c == '(') {
            ok = OpenGroup();
            ++i;
        } else if (c == ')') {
            ok = CloseGroup();
            ++i;
        } else {
            ok = Operator(i);
        }
        if (!ok) {
            return false;
        }
    }
    if (!mGroups.empty()) {
        return FailPrefixed("[EVENT] EventConditionExpression: parenthesis ')' missing  in expression ");
    }
    if (mCur == nullptr) {
        // A lone operand, a closed group or, for an empty text or "()", null, which still counts
        // as valid.
        mRoot = mLhs;
    } else {
        Close(mCur, mLhs, mRhs);
        EventConditionOperator* top = mCur;
        // The root is the one operator without a parent. The guard ends the climb should the
        // parent links form a loop.
        for (size_t guard = 0; top->GetParent() != nullptr && guard < mOwner.mNodes.size(); ++guard) {
            top = top->GetParent();
        }
        mRoot = top;
    }
    return CheckTree();
}

bool EventConditionExpression::Parser::Name(size_t& i) {
    size_t end = i;
    while (end < mText.size() && IsLetter(static_cast<u8>(mText[end]))) {
        ++end;
    }
    const std::string name = mText.substr(i, end - i);
    i = end;
    const auto found = mValues.find(name);
    // The table comes first, so an operand named true hides the literal; a null entry counts as
    // absent.
    if (found != mValues.end() && found->second != nullptr) {
        mUsed.insert(name);
        Operand(found->second.get());
    } else if (name == "true" || name == "false") {
        Operand(NewConstant(Value::MakeBoolean(name == "true")));
    } else {
        return FailName(name);
    }
    return true;
}

bool EventConditionExpression::Parser::Number(size_t& i) {
    size_t end = i;
    u32 points = 0;
    // Dots are taken greedily: 1..2 is one token with two points and is refused, so ".." after a
    // number needs a space. A number cannot start with a dot: .5 goes to Operator and fails there.
    while (end < mText.size() && (IsDigit(static_cast<u8>(mText[end])) || mText[end] == '.')) {
        points += mText[end] == '.' ? 1 : 0;
        ++end;
    }
    if (points > 1) {
        return Fail(", incorrect number expression");
    }
    const std::string digits = mText.substr(i, end - i);
    i = end;
    Operand(NewConstant(Value::MakeNumber(ParseFloatC(digits.c_str(), nullptr))));
    return true;
}

bool EventConditionExpression::Parser::Literal(size_t& i) {
    const size_t close = mText.find('\'', i + 1);
    if (close == std::string::npos) {
        return FailPrefixed("[EVENT] EventConditionExpression: quote ' missing in expression ");
    }
    // Only the kept text is cut: of 130 bytes 127 stay, yet reading resumes after the closing
    // quote. There is no escape, so the next quote ends the string.
    const std::string text = mText.substr(i + 1, std::min(close - i - 1, kMaxLiteralBytes));
    i = close + 1;
    Operand(NewConstant(Value::MakeString(text.c_str())));
    return true;
}

bool EventConditionExpression::Parser::OpenGroup() {
    if (!OperandWanted()) {
        return Fail(", operator missing");
    }
    if (mGroups.size() >= kMaxDepth) {
        return Fail(", expression too complex");
    }
    mGroups.push_back(Group{});
    return true;
}

bool EventConditionExpression::Parser::CloseGroup() {
    if (mGroups.empty()) {
        return FailPrefixed("[EVENT] EventConditionExpression: parenthesis '(' missing  in expression ");
    }
    const Group group = mGroups.back();
    mGroups.pop_back();
    if (group.root == nullptr) {
        // Its one operand is pending already.
        return true;
    }
    // Close the operators from the current one up to the group's root,
    // which then stands as one operand.
    EventConditionOperator* op = mCur;
    if (op == nullptr) {
        return Fail(", operator missing");
    }
    Close(op, mLhs, mRhs);
    // Only the current operator needed closing; those between it and the root were linked when the
    // text moved below them.
    for (size_t guard = 0; op != group.root; ++guard) {
        op = op->GetParent();
        if (op == nullptr || guard >= mOwner.mNodes.size()) {
            return Fail(", operator missing");
        }
    }
    // Resume the outer operator, whose links already hold the group: in a * (b + c), mCur returns
    // to *, mLhs to a and mRhs to the + node, so the next operator is read as binary.
    if (EventConditionOperator* parent = group.root->GetParent()) {
        mCur = parent;
        mLhs = parent->GetLeft();
        mRhs = parent->GetRight();
    } else {
        mCur = nullptr;
        // Nothing encloses the group: in (a + b) * c the + node becomes the left operand of the *
        // that follows.
        mLhs = group.root;
        mRhs = nullptr;
    }
    return true;
}

bool EventConditionExpression::Parser::Operator(size_t& i) {
    const bool unary = OperandWanted();
    const std::string_view rest = std::string_view(mText).substr(i);
    const OperatorTable& table = Operators();
    // The longest operator text here, then its entry of the wanted arity.
    for (size_t length = std::min(kLongestOperator, rest.size()); length > 0; --length) {
        const auto range = table.equal_range(rest.substr(0, length));
        if (range.first == range.second) {
            continue;
        }
        const auto entry = std::find_if(range.first, range.second,
                                        [unary](const auto& item) { return item.second.unary == unary; });
        if (entry == range.second) {
            // No shorter text is tried after an arity mismatch: "<=" where an operand is due fails
            // and is not reread as "<".
            break;
        }
        i += length;
        EventConditionOperator* w = mOwner.CreateOperator(entry->second.code);
        bool groupRoot = false;
        // The first operator of a group must go below the outer one whatever its precedence, or
        // the + in a * (b + c) could climb above the *.
        if (!mGroups.empty() && mGroups.back().root == nullptr) {
            mGroups.back().root = w;
            groupRoot = true;
        }
        if (mCur == nullptr) {
            mCur = w;
            return true;
        }
        // Equal precedence also goes below, which groups to the right: in a - b - c the second
        // minus becomes the first one's right side and takes b as its left operand.
        if (w->IsUnary() || w->GetPrecedence() >= mCur->GetPrecedence() || groupRoot) {
            // Below the current operator.
            if (mCur->IsUnary()) {
                // mLhs is left alone and so becomes the new operator's left operand: in ! a == b
                // the == node goes under ! and takes a.
                mCur->SetLeft(w);
                w->SetParent(mCur);
                mCur->SetRight(mRhs);
                if (mRhs != nullptr) {
                    mRhs->SetParent(mCur);
                }
            } else {
                Close(mCur, mLhs, w);
                mLhs = mRhs;
            }
            mRhs = nullptr;
        } else {
            // Above: climb while the operator above binds tighter, not past
            // the group's root; w takes the place of the last one closed.
            EventConditionOperator* groupTop = mGroups.empty() ? nullptr : mGroups.back().root;
            EventConditionOperator* op = mCur;
            Close(op, mLhs, mRhs);
            // The comparison is strict, so with * binding tighter than -, the last minus in a - b
            // * c - d takes the place of * but stays under the first minus: a - ((b * c) - d).
            while (op != groupTop && op->GetParent() != nullptr &&
                   w->GetPrecedence() < op->GetParent()->GetPrecedence()) {
                op = op->GetParent();
            }
            // The root moves up to w, or CloseGroup, climbing from w, would miss the old root now
            // below it. Outside groups groupTop is null and op is not, so back() is not called on
            // an empty stack.
            if (op == groupTop) {
                mGroups.back().root = w;
            }
            if (EventConditionOperator* parent = op->GetParent()) {
                if (parent->GetLeft() == op) {
                    parent->SetLeft(w);
                } else {
                    parent->SetRight(w);
                }
                w->SetParent(parent);
            }
            op->SetParent(w);
            mLhs = op;
            mRhs = nullptr;
        }
        mCur = w;
        return true;
    }
    return Fail(", operator unknown");
}

// Evaluation and display recurse: every operator must be reached once from
// the root, no deeper than kMaxDepth, and no constant twice (a constant an
// operand replaced is not reached at all).
bool EventConditionExpression::Parser::CheckTree() {
    if (mRoot == nullptr) {
        return true;
    }
    // At this point mNodes holds only the parser's own operators and constants. Table operands
    // join after Run and may be shared, like hp in hp > 0 & hp < 9, so the walk must not count
    // them as repeats.
    std::unordered_set<const EventConditionNode*> owned;
    for (const auto& node : mOwner.mNodes) {
        owned.insert(node.get());
    }
    std::unordered_set<const EventConditionNode*> reached;
    std::vector<std::pair<const EventConditionNode*, u32>> pending = {{mRoot, 1}};
    size_t operatorsReached = 0;
    while (!pending.empty()) {
        const auto [node, depth] = pending.back();
        pending.pop_back();
        if (owned.count(node) == 0) {
            continue;  // a value operand of the table, a leaf
        }
        if (!reached.insert(node).second) {
            return Fail(", operator missing");
        }
        if (!node->IsOperator()) {
            continue;
        }
        // Tested for operators only, so a leaf may sit one level lower. Right grouping makes a
        // plain chain as deep as its operator count: a sum with 64 plus signs passes, one with 65
        // is refused.
        if (depth > kMaxDepth) {
            return Fail(", expression too complex");
        }
        ++operatorsReached;
        const auto* op = static_cast<const EventConditionOperator*>(node);
        if (op->GetLeft() != nullptr) {
            pending.push_back({op->GetLeft(), depth + 1});
        }
        // A stray second operand can land in a prefix operator's right slot; evaluation does not
        // read it there, so it is not followed.
        if (!op->IsUnary() && op->GetRight() != nullptr) {
            pending.push_back({op->GetRight(), depth + 1});
        }
    }
    size_t operators = 0;
    for (const auto& node : mOwner.mNodes) {
        operators += node->IsOperator() ? 1 : 0;
    }
    // In a - (b + c) d, d replaces the group: 1 operator of 2 is reached, and the text is refused
    // instead of dropping the + silently.
    if (operatorsReached != operators) {
        return Fail(", operator missing");
    }
    return true;
}

EventConditionExpression::EventConditionExpression(ConditionValueTable values, const std::string& text) {
    Parser parser(*this, values, text);
    // Must run before the move below: the parser looks names up in values, and CheckTree relies on
    // the table's operands not being in mNodes yet.
    mValid = parser.Run();
    // The table's operands are the expression's now: first those the text
    // used, then the others, each in name order.
    for (const bool used : {true, false}) {
        for (auto& [name, value] : values) {
            if (value != nullptr && parser.IsUsed(name) == used) {
                // Done after a failed parse as well, so ownership does not depend on the outcome.
                // Moving the pointer out leaves the name in the map.
                mNodes.push_back(std::move(value));
            }
        }
    }
    // After a failure mRoot stays null, while nodes already made remain owned by mNodes.
    if (!mValid) {
        return;
    }
    mRoot = parser.GetRoot();
    if (EventManager::GetInstance()->IsEventLogEnabled()) {
        event_calls::Message({Text("[EVENT] EventConditionExpression: Expression postfix : ")});
        std::string line = "\t";
        if (mRoot != nullptr) {
            AppendDisplayText(line, mRoot->GetDisplayValue(true));
        }
        // The pool may return null; an empty line is logged then.
        const char* pooled = Value::StringPoolCopy(line.c_str());
        event_calls::Message({Text(pooled != nullptr ? pooled : "")});
    }
}

EventConditionExpression::~EventConditionExpression() = default;

bool EventConditionExpression::Evaluate() const {
    if (!mValid) {
        event_calls::Warning({Text("[EVENT] Condition Expression: try to evaluate a non-initialized expression")});
        return false;
    }
    if (mRoot == nullptr) {
        return false;
    }
    const Value value = mRoot->GetValue();
    // Nothing is converted to a truth value: a number, or the nil that operators give for
    // mismatched types, counts as false.
    return value.type == Value::kTypeBoolean && value.GetBoolean();
}

EventConditionOperator* EventConditionExpression::CreateOperator(u32 code) {
    EventConditionOperator* op = EventConditionOperator::Create(code);
    // An unlisted code adds nothing, so no null entry gets into mNodes here.
    if (op != nullptr) {
        mNodes.push_back(std::unique_ptr<EventConditionNode>(op));
    }
    return op;
}
