// Condition expressions: the operators' rules, the value operands (spied
// variables and waited events), and the parser's trees, errors, caps and
// ownership.

#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "Common/pEngine/Game/EventConditionExpression.h"
#include "Common/pEngine/Game/EventManager.h"
#include "EngineCore/HighLevel/AI/AIModelManager.h"
#include "EngineCore/HighLevel/Object/Object.h"
#include "SDK/OVXXValues.h"
#include "Sources/support/EventTestBed.h"
#include "support/AIProbeModel.h"
#include "support/ScriptHandleKinds.h"
#include "support/ScriptTestHost.h"

using ScriptAPI::Slot;
using Value = OVXX::AIVariable;
using Scope = ScriptTestHost::Scope;

namespace {

using OVXX::B;
using OVXX::N;
using OVXX::S;

Value Nil() {
    return Value::MakeNil();
}

// Gives each value its own heap node, owned by the returned table. Because entries are assigned by
// name, a name listed twice would keep only its last value.
ConditionValueTable Constants(const std::vector<std::pair<std::string, Value>>& entries) {
    ConditionValueTable table;
    for (const auto& [name, value] : entries) {
        table[name] = std::make_unique<EventConditionConstant>(value);
    }
    return table;
}

// AppendDisplayText appends rather than overwrites, so the string has to start empty for the
// result to be this value's text alone.
std::string Text(const Value& display) {
    std::string text;
    AppendDisplayText(text, display);
    return text;
}

// The common table of the parser's cases.
ConditionValueTable CaseTable() {
    // Two entries probe name lookup. "true" is bound to false, so a text that reads "true" shows
    // whether the table wins over the literal. "hp" has no digits, so "hp2" shows where the parser
    // ends a name. The number of entries, nine, is also counted by hand in
    // EveryNodeIsReleasedOnce, so adding one here means raising the sums there.
    return Constants({{"a", N(10)},
                      {"b", N(4)},
                      {"c", N(3)},
                      {"d", N(2)},
                      {"t", B(true)},
                      {"f", B(false)},
                      {"hp", N(5)},
                      {"s", S("x")},
                      {"true", B(false)}});
}

// Sets a variable of the Probe model on the object.
void SetProbeVariable(ScriptTestHost& host, Object* object, const char* variable, const Value& value) {
    // The helper opens its own Scope, and its callers call it before they open theirs.
    Scope scope(host);
    const auto result = host.Call(Slot::object_setAIVariable, {host.H(kObject, object), host.S("Probe"),
                                                                host.S(variable), value});
    // ASSERT leaves only this helper, not the calling test; a failed write is reported here and
    // the caller carries on with the old value.
    ASSERT_EQ(ai_probe::Describe(result.results[0]), "b:1") << variable;
}

}  // namespace

// ---- operators

TEST(EventConditionOperator, EachOperatorAppliesItsRule) {
    struct Case {
        Value left;
        u32 code;
        Value right;
        const char* expected;  // as ai_probe::Describe gives it
    };
    // The second column is the operator code, which is the index into the symbol list of the next
    // test. The remainder rows (code 14) fit operands cut to whole numbers first: 7.9 % 2.5
    // becomes 7 % 2 = 1, and 5 % 0.5 becomes 5 % 0, which is nil. The sign follows the left side,
    // so -7 % 3 is -1. NaN and -3e9, which does not fit 32 bits, must still give 0. For order,
    // "abc" counts as 0, so "abc" < "1" holds.
    const Case cases[] = {
        // == and ~=: equal types only, numbers by their bits
        {N(1), 0, S("1"), "nil"},
        {N(0), 0, N(-0.0f), "b:0"},
        {Nil(), 0, Nil(), "b:1"},
        {S("a"), 0, S("a"), "b:1"},
        {S(nullptr), 0, S(""), "b:1"},
        {B(true), 0, B(false), "b:0"},
        {N(1), 1, S("1"), "nil"},
        {N(1), 1, N(2), "b:1"},
        {S("a"), 1, S("a"), "b:0"},
        {S("a"), 0, Nil(), "nil"},
        {Nil(), 1, S("a"), "nil"},
        {S("1"), 4, Nil(), "nil"},
        // order: strings as numbers, other equal types as 0 with 0
        {S("10"), 3, S("9"), "b:0"},
        {S("10"), 2, S("9"), "b:1"},
        {S("abc"), 3, S("1"), "b:1"},
        {S("abc"), 4, S("xyz"), "b:1"},
        {B(true), 4, B(false), "b:1"},
        {B(true), 3, B(false), "b:0"},
        {Nil(), 5, Nil(), "b:1"},
        {N(2), 5, N(3), "b:0"},
        {N(1), 3, S("2"), "nil"},
        {N(NAN), 4, N(NAN), "b:0"},
        // logic: booleans only, no short cut
        {B(true), 7, N(1), "nil"},
        {B(true), 7, B(true), "b:1"},
        {B(true), 7, B(false), "b:0"},
        {B(false), 8, B(true), "b:1"},
        {Nil(), 8, B(true), "nil"},
        {B(true), 9, B(true), "b:0"},
        {B(true), 9, B(false), "b:1"},
        {N(3), 6, Nil(), "nil"},
        {B(true), 6, Nil(), "b:0"},
        // arithmetic
        {N(2), 10, N(3), "n:5"},
        {S("1"), 10, N(1), "nil"},
        {N(2), 11, N(3), "n:-1"},
        {N(2), 12, N(3), "n:6"},
        {N(1), 13, N(0), "n:inf"},
        {N(-1), 13, N(0), "n:-inf"},
        {N(7), 14, N(3), "n:1"},
        {N(-7), 14, N(3), "n:-1"},
        {N(7.9f), 14, N(2.5f), "n:1"},
        {N(7), 14, N(-3), "n:1"},
        {N(5), 14, N(0.5f), "nil"},
        {N(-3e9f), 14, N(-1), "n:0"},
        {N(NAN), 14, N(2), "n:0"},
        {S("7"), 14, N(2), "nil"},
        {S("a"), 15, Nil(), "nil"},
        {N(0), 15, Nil(), "n:-0"},
        {N(2), 15, Nil(), "n:-2"},
        // join: texts only
        {S("ab"), 16, S("cd"), "s:abcd"},
        {S("ab"), 16, N(5), "nil"},
        {S(nullptr), 16, S("x"), "s:x"},
    };
    EventTestBed bed;
    for (const Case& c : cases) {
        Scope scope(bed.Host());
        // The operator is declared before its operands and so is destroyed after them. This works
        // only because an operator neither owns its operands nor touches them in its destructor.
        std::unique_ptr<EventConditionOperator> op(EventConditionOperator::Create(c.code));
        ASSERT_NE(op, nullptr) << c.code;
        EventConditionConstant left(c.left);
        EventConditionConstant right(c.right);
        op->SetLeft(&left);
        // A unary operator keeps its one operand on the left. The Nil in the right column of those
        // rows is a filler that is never attached.
        op->SetRight(op->IsUnary() ? nullptr : &right);
        EXPECT_EQ(ai_probe::Describe(op->GetValue()), c.expected)
            << ai_probe::Describe(c.left) << " " << Text(op->GetSymbol()) << " " << ai_probe::Describe(c.right);
    }
    // A nil that comes from mismatched types is silent. Only a missing operand writes a log line,
    // as AMissingOperandIsLoggedAtEveryEvaluationAndCountsAsNil shows.
    EXPECT_TRUE(bed.LogLines().empty());
}

TEST(EventConditionOperator, SymbolsPrecedencesAndArities) {
    // Both lists are indexed by operator code, so a new operator needs an entry in each or the
    // loop below reads past their ends. Code 11 is the binary minus; code 15 is the unary one,
    // shown as "_" to tell them apart in display texts.
    const char* symbols[] = {"==", "~=", ">", "<", "<=", ">=", "!", "&", "|",
                             "^",  "+",  "-", "*", "/",  "%",  "_", ".."};
    // A higher number binds tighter. "!" has 3, below the comparisons' 4, so "! a == b" negates
    // the whole comparison, while the unary minus has 7, above "*", so "- a * b" negates only a.
    const u32 precedences[] = {4, 4, 4, 4, 4, 4, 3, 2, 1, 1, 5, 5, 6, 6, 7, 7, 8};
    for (u32 code = 0; code < EventConditionOperator::kOperatorCount; ++code) {
        std::unique_ptr<EventConditionOperator> op(EventConditionOperator::Create(code));
        ASSERT_NE(op, nullptr);
        EXPECT_EQ(Text(op->GetSymbol()), symbols[code]);
        EXPECT_EQ(op->GetPrecedence(), precedences[code]) << code;
        EXPECT_EQ(op->IsUnary(), code == 6 || code == 15) << code;
        EXPECT_TRUE(op->IsOperator() && !op->IsValue() && !op->IsLeaf());
        EXPECT_EQ(op->GetParent(), nullptr);
        EXPECT_EQ(op->GetLeft(), nullptr);
        EXPECT_EQ(op->GetRight(), nullptr);
    }
    // 17 is the first code past the list, and Create answers it with null instead of some default
    // operator.
    EXPECT_EQ(EventConditionOperator::Create(17), nullptr);
}

TEST(EventConditionOperator, DisplayTextsOfASumOfAProduct) {
    EventTestBed bed;
    Scope scope(bed.Host());
    const EventConditionExpression expression(CaseTable(), "a + b * c");
    ASSERT_TRUE(expression.IsValid());
    // An operator writes a space after each operand and after its symbol. The product gives "4 3 *
    // ", and the sum adds its own space behind that, hence the two spaces before "+". The exact
    // spacing is part of what is compared.
    EXPECT_EQ(Text(expression.GetRoot()->GetDisplayValue(true)), "10 4 3 *  + ");
    EXPECT_EQ(Text(expression.GetRoot()->GetDisplayValue(false)), "+ 10 * 4 3  ");
    // Unary operators show their one operand; booleans show as themselves.
    const EventConditionExpression unary(CaseTable(), "- a == ! f");
    EXPECT_EQ(Text(unary.GetRoot()->GetDisplayValue(true)), "10 _  false !  == ");
    EXPECT_EQ(Text(unary.GetRoot()->GetDisplayValue(false)), "== _ 10  ! false  ");
}

TEST(EventConditionOperator, AMissingOperandIsLoggedAtEveryEvaluationAndCountsAsNil) {
    EventTestBed bed;
    Scope scope(bed.Host());
    // The left side of equal and the only operand of negation stay unset. Nil against 1 is a
    // comparison of different types and the negation of nil is no boolean, so both results are
    // nil.
    EventConditionConstant one(N(1));
    EventConditionOperatorEqual equal;
    equal.SetRight(&one);
    EventConditionOperatorNot negation;
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(ai_probe::Describe(equal.GetValue()), "nil");
        EXPECT_EQ(ai_probe::Describe(negation.GetValue()), "nil");
    }
    const std::string line = "[EVENT] EventConditionOperator: try to evaluate a null node";
    // Two operators with one missing operand each, evaluated twice, make four lines: the message
    // is not limited to the first time.
    EXPECT_EQ(bed.LogLines(), std::vector<std::string>(4, line));
    // A missing operand leaves out its separating space too, so the text starts directly with the
    // right operand.
    EXPECT_EQ(Text(equal.GetDisplayValue(true)), "1 == ");
}

TEST(EventConditionOperator, AndAndOrEvaluateBothSides) {
    EventTestBed bed;
    EventManager* manager = EventManager::GetInstance();
    Object* door = bed.AddProbeObject(7);
    {
        Scope scope(bed.Host());
        manager->StoreObject("Door", 0, bed.Host().H(kObject, door));
    }
    SpiedValue flag(manager, "Door", "Probe", "bFlag", 0);
    EventConditionOperatorAnd both;
    EventConditionOperatorOr either;
    // The same spied node serves as both operands, so each side that is evaluated adds one
    // recorded read of the variable.
    for (EventConditionOperator* op : std::vector<EventConditionOperator*>{&both, &either}) {
        op->SetLeft(&flag);
        op->SetRight(&flag);
    }
    bed.Engine().Record(Slot::object_getAIVariable);
    struct Case {
        bool flag;
        EventConditionOperator* op;
        const char* expected;
    };
    // Each flag is the one that would let a short cut happen: false already decides the And, and
    // true already decides the Or, after the left side.
    for (const Case& c : {Case{false, &both, "b:0"}, Case{true, &either, "b:1"}}) {
        SetProbeVariable(bed.Host(), door, "bFlag", B(c.flag));
        // Clearing comes after the write and before the evaluation, so the count covers this
        // evaluation alone. Without it the second case would also count the two reads of the
        // first.
        bed.Engine().ClearCalls();
        Scope scope(bed.Host());
        EXPECT_EQ(ai_probe::Describe(c.op->GetValue()), c.expected);
        EXPECT_EQ(bed.Engine().Calls().size(), 2u) << c.expected;
    }
    manager->Clear();
}

TEST(EventConditionOperator, JoinsAndDisplayTextsAreEmptyWhenThePoolIsFull) {
    EventTestBed bed;
    Scope scope(bed.Host());
    const EventConditionExpression expression(Constants({{"x", S("ab")}, {"y", S("cd")}}), "x .. y");
    ASSERT_TRUE(expression.IsValid());
    EXPECT_EQ(ai_probe::Describe(expression.GetRoot()->GetValue()), "s:abcd");
    // Takes all the room left in the string pool. The amount is worked out after the first
    // evaluation, whose join has already used some. From here a join has no space for its result
    // and gives an empty text, not nil, and the display text is empty as well.
    Value::StringPool(Value::GetStringPoolCapacity() - Value::GetStringPoolUsed());
    EXPECT_EQ(ai_probe::Describe(expression.GetRoot()->GetValue()), "s:");
    EXPECT_EQ(Text(expression.GetRoot()->GetDisplayValue(true)), "");
}

// ---- value operands

TEST(EventConditionValue, WaitEventValueCheck) {
    struct Event {
        const char* name;
        u32 player;
        std::vector<Value> parameters;
    };
    struct Case {
        const char* what;
        std::vector<Value> expected;
        std::vector<Event> events;
        // The value after the last event of the list, not after each one.
        bool value;
        std::vector<std::string> lines;
    };
    const std::string prefix = "[EVENT]: WaitEventValue E ";
    // Check works in two stages. If player, name or argument count differ, it logs "check failed"
    // and leaves the value as it was, so an earlier true survives. Once these agree, the arguments
    // decide the value, and a mismatch turns an earlier true back to false. The failure line
    // prints the player as sent/expected but the name as expected/sent: event F from player 1
    // gives "1/1, E/F". A wrong count shows equal pairs, "1/1, E/E". Argument lines name the sent
    // value first.
    const Case cases[] = {
        {"another player", {N(1)}, {{"E", 2, {N(1)}}}, false, {prefix + "check failed: 2/1, E/E"}},
        {"another count", {N(1)}, {{"E", 1, {}}}, false, {prefix + "check failed: 1/1, E/E"}},
        {"another name", {}, {{"F", 1, {}}}, false, {prefix + "check failed: 1/1, E/F"}},
        {"a failed check keeps true",
         {},
         {{"E", 1, {}}, {"E", 3, {}}},
         true,
         {prefix + "check failed: 3/1, E/E"}},
        {"number against text", {N(1)}, {{"E", 1, {S("1")}}}, false,
         {prefix + ", argument 1 does not matched with 1"}},
        {"same text", {S("a")}, {{"E", 1, {S("a")}}}, true, {}},
        {"longer text", {S("a")}, {{"E", 1, {S("ab")}}}, false, {prefix + ", argument ab does not matched with a"}},
        {"0 against -0", {N(0)}, {{"E", 1, {N(-0.0f)}}}, false, {prefix + ", argument -0 does not matched with 0"}},
        {"match after mismatch",
         {S("a"), B(true)},
         {{"E", 1, {S("a"), B(false)}}, {"E", 1, {S("a"), B(true)}}},
         true,
         {prefix + ", argument false does not matched with true"}},
        {"mismatch after match",
         {Nil()},
         {{"E", 1, {Nil()}}, {"E", 1, {N(0)}}},
         false,
         {prefix + ", argument 0 does not matched with nil"}},
        {"no arguments", {}, {{"E", 1, {}}}, true, {}},
        {"no arguments expected, one sent", {}, {{"E", 1, {N(1)}}}, false, {prefix + "check failed: 1/1, E/E"}},
    };
    // The expected lines are the same for both settings: the event log switch does not silence the
    // messages of Check.
    for (const bool log : {false, true}) {
        EventTestBed bed;
        EventManager::GetInstance()->EnableEventLog(log);
        for (const Case& c : cases) {
            bed.ClearLog();
            Scope scope(bed.Host());
            WaitEventValue wait("E", 1, c.expected);
            EXPECT_EQ(ai_probe::Describe(wait.GetValue()), "b:0");
            for (const Event& event : c.events) {
                wait.Check(event.name, event.player, event.parameters);
            }
            EXPECT_EQ(wait.GetValue().GetBoolean(), c.value) << c.what;
            EXPECT_EQ(bed.LogLines(), c.lines) << c.what;
            // Reset has to bring back false even after a match, so that the same node can wait for
            // its event again.
            wait.Reset();
            EXPECT_EQ(ai_probe::Describe(wait.GetValue()), "b:0");
            EXPECT_EQ(Text(wait.GetDisplayValue(true)), "E");
        }
    }
}

TEST(EventConditionValue, SpiedValueReadsItsVariableAtEachEvaluation) {
    EventTestBed bed;
    EventManager* manager = EventManager::GetInstance();
    Object* door = bed.AddProbeObject(7);
    {
        Scope scope(bed.Host());
        // The object is stored for player 1, and the lookup below depends on the player as well as
        // on the name.
        manager->StoreObject("Door", 1, bed.Host().H(kObject, door));
    }
    const SpiedValue count(manager, "Door", "Probe", "nCount", 1);
    // Each of these four differs from count in exactly one part of the key: player, model,
    // variable or object name. A nil from each proves that this part is really used in the lookup.
    const SpiedValue otherPlayer(manager, "Door", "Probe", "nCount", 0);
    const SpiedValue otherModel(manager, "Door", "MissionManagerAI", "nCount", 1);
    const SpiedValue otherVariable(manager, "Door", "Probe", "nLives", 1);
    const SpiedValue otherObject(manager, "Gate", "Probe", "nCount", 1);
    // The same node must give 3 and then 4, so a value cached at construction or at the first read
    // would fail here.
    for (const float value : {3.0f, 4.0f}) {
        SetProbeVariable(bed.Host(), door, "nCount", N(value));
        Scope scope(bed.Host());
        EXPECT_EQ(count.GetValue().GetNumber(), value);
    }
    Scope scope(bed.Host());
    for (const SpiedValue* missing : {&otherPlayer, &otherModel, &otherVariable, &otherObject}) {
        EXPECT_EQ(ai_probe::Describe(missing->GetValue()), "nil");
    }
    EXPECT_EQ(Text(count.GetDisplayValue(true)), "nCount");
    EXPECT_TRUE(count.IsValue() && count.IsLeaf() && !count.IsOperator());
    manager->Clear();
}

TEST(EventConditionValue, ConstantsKeepTheirOwnText) {
    std::string text = "abc";
    const EventConditionConstant constant(S(text.c_str()));
    // Changes the source text after the node was built. A node that had kept only the pointer
    // would no longer read "abc".
    text = "xyz";
    EXPECT_EQ(ai_probe::Describe(constant.GetValue()), "s:abc");
    EXPECT_EQ(Text(EventConditionConstant(B(false)).GetDisplayValue(false)), "false");
    EXPECT_EQ(Text(EventConditionConstant(B(true)).GetDisplayValue(false)), "true");
    EXPECT_EQ(Text(EventConditionConstant(N(2.5f)).GetDisplayValue(false)), "2.5");
}

// ---- parser

TEST(EventConditionExpression, TreesOfTheCaseTable) {
    struct Case {
        const char* text;
        const char* prefix;  // the root's display text with operators first
        const char* value;   // the root's value
        // What Evaluate gives: true only for the boolean true. A number such as 9 or a nil counts
        // as false.
        bool truth;
    };
    // Operators of equal precedence group from the right: "a - b - c" is 10 - (4 - 3) = 9, and "8
    // / 4 / 2" is 8 / (4 / 2) = 4. In the same way "1 < 2 < 3" compares 1 with a boolean and gives
    // nil, and "- a % b" is -(10 % 4) = -2. A value that directly follows another is dropped, so
    // "a b" is 10; "hp2" reads as hp followed by the number 2 and gives hp's 5.
    const Case cases[] = {
        {"a - b - c", "- 10 - 4 3  ", "n:9", false},
        {"8 / 4 / 2", "/ 8 / 4 2  ", "n:4", false},
        {"2 * 3 % 2", "* 2 % 3 2  ", "n:2", false},
        {"(a + b * c) * d", "* + 10 * 4 3   2 ", "n:44", false},
        {"a + (b) * c", "+ 10 * 4 3  ", "n:22", false},
        {"((a))", "10", "n:10", false},
        {"! a == b", "! == 10 4  ", "b:1", true},
        {"t == ! f", "== true ! false  ", "b:1", true},
        {"! f & t", "& ! false  true ", "b:1", true},
        {"- a % b", "_ % 10 4  ", "n:-2", false},
        {"- a * b", "* _ 10  4 ", "n:-40", false},
        {"-(a) * b", "* _ 10  4 ", "n:-40", false},
        {"a * (- b)", "* 10 _ 4  ", "n:-40", false},
        {"a--b", "- 10 _ 4  ", "n:14", false},
        {"1 < 2 < 3", "< 1 < 2 3  ", "nil", false},
        {"a <= b | t", "| <= 10 4  true ", "b:1", true},
        {"hp2 > 0", "> 5 0 ", "b:1", true},
        {"a b", "10", "n:10", false},
        {"(a + b) c", "+ 10 4 ", "n:14", false},
        {"1 .. 2", ".. 1 2 ", "nil", false},
        {"'ab' .. s", ".. ab x ", "s:abx", false},
        {"3.5*2", "* 3.5 2 ", "n:7", false},
        {"12. == 12", "== 12 12 ", "b:1", true},
        {"true", "false", "b:0", false},
        {"false", "false", "b:0", false},
        {"t", "true", "b:1", true},
        {"", "", "none", false},
        {"  ( ) ", "", "none", false},
        {"a +", "+ 10 ", "nil", false},
    };
    EventTestBed bed;
    for (const Case& c : cases) {
        Scope scope(bed.Host());
        const EventConditionExpression expression(CaseTable(), c.text);
        ASSERT_TRUE(expression.IsValid()) << c.text;
        const EventConditionNode* root = expression.GetRoot();
        // A text without operands parses as valid but has no root, so the root must be tested for
        // null even after IsValid.
        EXPECT_EQ(root != nullptr ? Text(root->GetDisplayValue(false)) : "", c.prefix) << c.text;
        EXPECT_EQ(root != nullptr ? ai_probe::Describe(root->GetValue()) : "none", c.value) << c.text;
        EXPECT_EQ(expression.Evaluate(), c.truth) << c.text;
    }
}

TEST(EventConditionExpression, ErrorsQuoteTheWholeText) {
    const std::string in = "[EVENT] EventConditionExpression: in expression ";
    const std::string unknown = ", operator unknown";
    const std::string missing = ", operator missing";
    const std::string tooComplex = ", expression too complex";
    // 65 levels are one more than the parser takes, for groups as well as for chained unary
    // operators; the checks at the end of the test show that 64 pass.
    const std::string deepGroups = std::string(65, '(') + "a" + std::string(65, ')');
    std::string deepNegations;
    for (int i = 0; i < 65; ++i) {
        deepNegations += "- ";
    }
    deepNegations += "a";
    // 4097 bytes, one over the length cap. Trailing spaces are enough to pass it, since the length
    // counts and not the number of tokens.
    const std::string longText = "a" + std::string(4096, ' ');
    struct Case {
        std::string text;
        std::string line;
    };
    // Some texts differ from valid ones by little. "1..2" is read as one malformed number, whereas
    // "1 .. 2" is a join. A number may end in a dot but not start with one, so ".5" fails while
    // "12." parses. "_" is only the display symbol of the unary minus and no operator in a text.
    // The message for a text over the length cap quotes just its first 512 bytes.
    const Case cases[] = {
        {"a + x", in + "a + x variable x unknown"},
        {"a + a_b", in + "a + a_b, operator unknown"},
        {"1..2", in + "1..2, incorrect number expression"},
        {"a )", "[EVENT] EventConditionExpression: parenthesis '(' missing  in expression a )"},
        {"'abc", "[EVENT] EventConditionExpression: quote ' missing in expression 'abc"},
        {"a != b", in + "a != b" + unknown},
        {"a\tb", in + "a\tb" + unknown},
        {"a = b", in + "a = b" + unknown},
        {"a . b", in + "a . b" + unknown},
        {".5", in + ".5" + unknown},
        {"+ a", in + "+ a" + unknown},
        {"a \xE9 b", in + "a \xE9 b" + unknown},
        {"(a", "[EVENT] EventConditionExpression: parenthesis ')' missing  in expression (a"},
        {"a (b)", in + "a (b)" + missing},
        {"(a)(b)", in + "(a)(b)" + missing},
        {"a * (b + c) d", in + "a * (b + c) d" + missing},
        {deepGroups, in + deepGroups + tooComplex},
        {deepNegations, in + deepNegations + tooComplex},
        {longText, in + longText.substr(0, 512) + tooComplex},
    };
    EventTestBed bed;
    // The baseline for the leak check: a parse that fails halfway must still free its operators,
    // its literals and the table it was given.
    const i64 nodes = EventConditionNode::GetLiveNodeCount();
    for (const Case& c : cases) {
        bed.ClearLog();
        Scope scope(bed.Host());
        {
            const EventConditionExpression expression(CaseTable(), c.text);
            EXPECT_FALSE(expression.IsValid()) << c.text;
            EXPECT_EQ(expression.GetRoot(), nullptr) << c.text;
            // Exactly one line: parsing stops at its first error and does not report further ones.
            EXPECT_EQ(bed.LogLines(), std::vector<std::string>{c.line}) << c.text;
            // Drops the parse error so that the line from evaluating an invalid expression can be
            // compared alone.
            bed.ClearLog();
            EXPECT_FALSE(expression.Evaluate());
            EXPECT_EQ(bed.LogLines(), std::vector<std::string>{
                                          "[EVENT] Condition Expression: try to evaluate a non-initialized expression"});
        }
        // Compared after the inner block has destroyed the expression, which is what releases the
        // nodes.
        EXPECT_EQ(EventConditionNode::GetLiveNodeCount(), nodes) << c.text;
    }
    // One step inside each cap parses.
    Scope scope(bed.Host());
    const std::string groups = std::string(64, '(') + "a" + std::string(64, ')');
    EXPECT_TRUE(EventConditionExpression(CaseTable(), groups).IsValid());
    // Cutting the first two characters removes one "- " and leaves 64 negations.
    EXPECT_TRUE(EventConditionExpression(CaseTable(), deepNegations.substr(2)).IsValid());
    EXPECT_TRUE(EventConditionExpression(CaseTable(), longText.substr(0, 4096)).IsValid());
}

TEST(EventConditionExpression, StringLiteralsKeep127Bytes) {
    EventTestBed bed;
    const std::string text(200, 'q');
    // The literal has 200 bytes and is cut to 127. A variable of 127 bytes therefore equals it and
    // one of 128 does not, which fixes the limit from both sides.
    for (const size_t kept : {size_t{127}, size_t{128}}) {
        Scope scope(bed.Host());
        // The temporary string from substr lives only to the end of this declaration. The later
        // evaluation relies on the constant having copied the text.
        const EventConditionExpression expression(Constants({{"s", S(text.substr(0, kept).c_str())}}),
                                                  "s == '" + text + "'");
        EXPECT_EQ(expression.Evaluate(), kept == 127) << kept;
    }
}

TEST(EventConditionExpression, TheEventLogShowsThePostfixTree) {
    struct Case {
        const char* text;
        bool log;
        std::vector<std::string> lines;
    };
    const std::string head = "[EVENT] EventConditionExpression: Expression postfix : ";
    // An empty expression still prints the heading and a line with only the tab. A failed parse
    // prints its error and no tree, even with the log switched on.
    const Case cases[] = {
        {"a + b * c", true, {head, "\t10 4 3 *  + "}},
        {"", true, {head, "\t"}},
        {"a", true, {head, "\t10"}},
        {"a + b * c", false, {}},
        {"a +* b", true, {"[EVENT] EventConditionExpression: in expression a +* b, operator unknown"}},
    };
    EventTestBed bed;
    for (const Case& c : cases) {
        // The switch must be set before the expression is built, because the tree is logged during
        // construction.
        EventManager::GetInstance()->EnableEventLog(c.log);
        bed.ClearLog();
        Scope scope(bed.Host());
        const EventConditionExpression expression(CaseTable(), c.text);
        EXPECT_EQ(bed.LogLines(), c.lines) << c.text;
    }
}

TEST(EventConditionExpression, EveryNodeIsReleasedOnce) {
    struct Case {
        const char* text;
        bool valid;
        size_t owned;  // operators, literals and the table's nine operands
    };
    // The first number counts the expression's own nodes. "a + a * a" has two operators and no
    // more, as repeated names share the table's node. "a + 1 + 'x'" has two operators and two
    // literals. "hp2 > 0" has the operator, the 0 and the dropped 2, which is still owned.
    // Parentheses make no node, so "(a + (b" has just its "+".
    const Case cases[] = {
        {"a + a * a", true, 2 + 9},  {"a + 1 + 'x'", true, 4 + 9}, {"hp2 > 0", true, 3 + 9},
        {"", true, 9},               {"a + 1 + x", false, 3 + 9},  {"(a + (b", false, 1 + 9},
    };
    EventTestBed bed;
    const i64 before = EventConditionNode::GetLiveNodeCount();
    for (const Case& c : cases) {
        Scope scope(bed.Host());
        {
            const EventConditionExpression expression(CaseTable(), c.text);
            EXPECT_EQ(expression.IsValid(), c.valid) << c.text;
            // An invalid expression keeps the nodes it made before the error until it is
            // destroyed, so the list is not empty there although GetRoot is null.
            EXPECT_EQ(expression.GetNodes().size(), c.owned) << c.text;
            EXPECT_EQ(EventConditionNode::GetLiveNodeCount(), before + static_cast<i64>(c.owned)) << c.text;
        }
        EXPECT_EQ(EventConditionNode::GetLiveNodeCount(), before) << c.text;
    }
    // The used operands come after the expression's own nodes, in name order,
    // then the unused ones.
    const EventConditionExpression expression(Constants({{"b", N(1)}, {"a", N(2)}, {"z", N(3)}}), "b + a + b");
    const auto& nodes = expression.GetNodes();
    // Two operators and three operands. b is used twice but listed once, so a (2) is at index 2, b
    // (1) at 3 and the unused z (3) at 4.
    ASSERT_EQ(nodes.size(), 5u);
    EXPECT_EQ(Text(nodes[2]->GetDisplayValue(true)), "2");
    EXPECT_EQ(Text(nodes[3]->GetDisplayValue(true)), "1");
    EXPECT_EQ(Text(nodes[4]->GetDisplayValue(true)), "3");
}

TEST(EventConditionExpression, MutatedTextsNeverBreakTheTree) {
    const std::vector<std::string> seeds = {
        "a - b - c",         "(a + b * c) * d", "! a == b",       "t == ! f",           "- a % b",
        "1 < 2 < 3",         "hp2 > 0",         "'ab' .. s",      "(n > 2) & w | ! t",  "a * (- b) .. 'x'",
        "((a)) ~= -(b) ^ f", "n >= 1 & w",      "1 .. 2",         "a +",                "(a <= b) | (c > d)",
        "s == z",            "z .. s ~= s",     "z < s",
    };
    // Holds the characters of names, numbers, quotes and operators, plus a tab, which the parser
    // rejects, so that inserted characters often give almost valid texts.
    const char alphabet[] = "abcdnwzts0123456789.()'!~=<>&|^+-*/% _\t";
    EventTestBed bed;
    EventManager* manager = EventManager::GetInstance();
    Object* door = bed.AddProbeObject(7);
    {
        Scope scope(bed.Host());
        manager->StoreObject("Door", 0, bed.Host().H(kObject, door));
    }
    SetProbeVariable(bed.Host(), door, "nCount", N(3));
    const i64 before = EventConditionNode::GetLiveNodeCount();
    // A fixed seed gives the same sequence of texts in each run, so a failure can be repeated.
    std::mt19937 random(155);
    int valid = 0;
    for (int round = 0; round < 3000; ++round) {
        std::string text = seeds[random() % seeds.size()];
        const int edits = 1 + static_cast<int>(random() % 4);
        for (int e = 0; e < edits; ++e) {
            // An earlier edit may have removed the last character; the test for empty avoids a
            // remainder by zero.
            const size_t at = text.empty() ? 0 : random() % text.size();
            switch (random() % 4) {
                case 0:
                    if (!text.empty()) {
                        text.erase(at, 1);
                    }
                    break;
                case 1:
                    // The - 1 leaves out the terminating zero of the alphabet. An insert at 0 is
                    // valid for an empty text too.
                    text.insert(text.begin() + static_cast<std::ptrdiff_t>(at), alphabet[random() % (sizeof(alphabet) - 1)]);
                    break;
                case 2:
                    if (!text.empty()) {
                        // Any byte value can appear here, including zero and bytes above 127, so
                        // the parser also meets characters outside ASCII.
                        text[at] = static_cast<char>(random() & 0xFF);
                    }
                    break;
                default:
                    // Repeats the tail from the chosen place, which at most doubles the text and
                    // tends to produce repeated operators and unbalanced parentheses.
                    text += text.substr(at);
                    break;
            }
        }
        // The table is rebuilt in each round because the expression takes it over by move, with
        // all its nodes.
        ConditionValueTable table = CaseTable();
        table["n"] = std::make_unique<SpiedValue>(manager, "Door", "Probe", "nCount", 0);
        // nMissing is not set by this test, so that z supplies a nil operand beside the number
        // from n.
        table["z"] = std::make_unique<SpiedValue>(manager, "Door", "Probe", "nMissing", 0);
        const Value expected[] = {N(1)};
        auto wait = std::make_unique<WaitEventValue>("w", 0, expected);
        // Name, player and argument all match, so w is true before the expression is evaluated and
        // gives the logic operators a boolean operand.
        wait->Check("w", 0, expected);
        table["w"] = std::move(wait);
        Scope scope(bed.Host());
        {
            const EventConditionExpression expression(std::move(table), text);
            if (expression.IsValid()) {
                ++valid;
                const bool first = expression.Evaluate();
                // Nothing changes between the two calls, so a different result would mean that
                // evaluating altered the tree.
                EXPECT_EQ(expression.Evaluate(), first) << text;
                if (expression.GetRoot() != nullptr) {
                    // The text is not compared; the call only walks the whole tree once more to
                    // show that its links hold.
                    expression.GetRoot()->GetDisplayValue(true);
                }
            }
        }
        // ASSERT stops at the first text that leaks. The baseline is fixed, so with EXPECT each
        // later round would fail as well and hide which text was the cause.
        ASSERT_EQ(EventConditionNode::GetLiveNodeCount(), before) << text;
    }
    // Guards the test itself: if nearly all edited texts were rejected, the evaluation and display
    // steps above would hardly ever run.
    EXPECT_GT(valid, 100);
    manager->Clear();
}
