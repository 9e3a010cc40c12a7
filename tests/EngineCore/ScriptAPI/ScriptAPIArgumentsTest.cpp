/*
 * Checks the two helpers that stand between script values and C++: ScriptAPIArguments, which reads
 * and converts the incoming values, and ScriptAPIResults, which writes the outgoing ones. The
 * argument tests set out the conversion rules, what happens outside the argument array, how
 * handles are resolved, and when a bad argument is logged. The result tests cover the count of
 * written elements, a missing result array, a full string pool and a handle table that cannot
 * grow. String pool, handle entries and bad argument reports are reached through static functions,
 * so tests set them to a known state before relying on them.
 */
#include <cmath>
#include <cstring>
#include <limits>
#include <string>

#include <gtest/gtest.h>

#include "EngineCore/HighLevel/AI/AIModelManager.h"
#include "EngineCore/HighLevel/Game/Game.h"
#include "EngineCore/HighLevel/Game/GamePlayer.h"
#include "EngineCore/ScriptAPI/ScriptAPIArguments.h"
#include "support/RefusingAllocator.h"
#include "support/ScriptCallValues.h"
#include "support/ScriptTestHost.h"

using Value = OVXX::AIVariable;
using ScriptAPI::BadArgument;
using ScriptAPI::Slot;

namespace {

// Fixes the function name that appears in the expected log texts, application.getUserAt.
constexpr Slot kSlot = Slot::application_getUserAt;

// Wraps one value as an argument list. The value is copied into a static so that the address
// passed on stays valid after the return. That one place is shared, so a result has to be used
// before One is called again.
ScriptAPIArguments One(const Value& value) {
    static Value held;
    held = value;
    return ScriptAPIArguments(kSlot, 1, &held);
}

}  // namespace

TEST(ScriptAPIArguments, NumbersIntegersBytesAndBooleansConvertByTheRules) {
    struct Case {
        const char* what;
        Value value;
        float number;
        u32 unsignedValue;
        i32 signedValue;
        u8 byte;
        bool boolean;
    };
    // Text counts as a number only as a whole: " 12 " gives 12, "12x" gives 0. Only nil and false
    // are false, so 0, "" and "false" are true. Integers drop the fraction and stop at their
    // limits: 5e9 gives 4294967295 unsigned and 2147483647 signed. Byte keeps the low eight bits
    // of the unsigned value, so 256 gives 0. The lowest signed value is written as -2147483647 - 1
    // because 2147483648 does not fit an int.
    const Case cases[] = {
        {"\" 12 \"", Value::MakeString(" 12 "), 12.0f, 12, 12, 12, true},
        {"\"12x\"", Value::MakeString("12x"), 0.0f, 0, 0, 0, true},
        {"\"\"", Value::MakeString(""), 0.0f, 0, 0, 0, true},
        {"null text", Value::MakeString(nullptr), 0.0f, 0, 0, 0, true},
        {"true", Value::MakeBoolean(true), 0.0f, 0, 0, 0, true},
        {"false", Value::MakeBoolean(false), 0.0f, 0, 0, 0, false},
        {"\"false\"", Value::MakeString("false"), 0.0f, 0, 0, 0, true},
        {"0", Value::MakeNumber(0.0f), 0.0f, 0, 0, 0, true},
        {"nil", Value::MakeNil(), 0.0f, 0, 0, 0, false},
        {"1.9", Value::MakeNumber(1.9f), 1.9f, 1, 1, 1, true},
        {"-1.9", Value::MakeNumber(-1.9f), -1.9f, 0, -1, 0, true},
        {"5e9", Value::MakeNumber(5e9f), 5e9f, 4294967295u, 2147483647, 255, true},
        {"-3e9", Value::MakeNumber(-3e9f), -3e9f, 0, -2147483647 - 1, 0, true},
        {"256", Value::MakeNumber(256.0f), 256.0f, 256, 256, 0, true},
        {"-inf", Value::MakeNumber(-kInf), -kInf, 0, -2147483647 - 1, 0, true},
        {"handle", Value::MakeHandle(3), 0.0f, 0, 0, 0, true},
    };
    for (const Case& c : cases) {
        const ScriptAPIArguments args = One(c.value);
        EXPECT_EQ(args.Number(0), c.number) << c.what;
        EXPECT_EQ(args.Unsigned(0), c.unsignedValue) << c.what;
        EXPECT_EQ(args.Signed(0), c.signedValue) << c.what;
        EXPECT_EQ(args.Byte(0), c.byte) << c.what;
        EXPECT_EQ(args.Boolean(0), c.boolean) << c.what;
    }
    // Kept out of the table because NaN is not equal to itself, so the check of Number would fail
    // there.
    const ScriptAPIArguments nan = One(Value::MakeNumber(kNaN));
    EXPECT_EQ(nan.Unsigned(0), 0u);
    EXPECT_EQ(nan.Signed(0), 0);
}

TEST(ScriptAPIArguments, TextsPrintNumbersAndGiveNoTextForNilBooleansAndHandles) {
    ASSERT_TRUE(Value::ResetStringPool(4096));
    struct Case {
        Value value;
        const char* text;  // null: no text
    };
    // Numbers print in the short form of %g, so 1e8 becomes 1e+08, and a NaN loses its sign. A
    // string value with a null text still counts as text and gives "", unlike nil, booleans and
    // handles, which give a null pointer.
    const Case cases[] = {
        {Value::MakeNumber(1.5f), "1.5"}, {Value::MakeNumber(1e8f), "1e+08"}, {Value::MakeNumber(0.1f), "0.1"},
        {Value::MakeNumber(kNaN), "nan"}, {Value::MakeNumber(-kNaN), "nan"},  {Value::MakeString("abc"), "abc"},
        {Value::MakeString(nullptr), ""}, {Value::MakeNil(), nullptr},        {Value::MakeBoolean(true), nullptr},
        {Value::MakeHandle(1), nullptr},
    };
    for (const Case& c : cases) {
        const char* text = One(c.value).Text(0);
        if (c.text == nullptr) {
            EXPECT_EQ(text, nullptr);
        } else {
            ASSERT_NE(text, nullptr) << c.text;
            EXPECT_STREQ(text, c.text);
        }
    }
}

TEST(ScriptAPIArguments, PositionsPastTheCountANegativeCountAndANullArrayReadAsNil) {
    const Value values[2] = {Value::MakeNumber(7.0f), Value::MakeNumber(8.0f)};
    // The array really holds an 8 at position 1, so reading nil there shows that the count sets
    // the limit and not the contents.
    const ScriptAPIArguments one(kSlot, 1, values);
    EXPECT_EQ(one.Number(0), 7.0f);
    EXPECT_TRUE(one.IsNil(1));
    EXPECT_FALSE(one.Boolean(1));
    EXPECT_EQ(one.Text(1), nullptr);
    const ScriptAPIArguments negative(kSlot, -5, values);
    EXPECT_EQ(negative.GetCount(), 0u);
    EXPECT_TRUE(negative.IsNil(0));
    // A null array makes the count 0 even though 3 was passed, so no position leads to a read
    // through the null pointer.
    const ScriptAPIArguments none(kSlot, 3, nullptr);
    EXPECT_EQ(none.GetCount(), 0u);
    EXPECT_TRUE(none.IsNil(2));
}

TEST(ScriptAPIArguments, HandlesResolveOnlyToLiveEntriesOfTheNamedKinds) {
    ScriptTestHost host;
    GamePlayer* user = host.AddUser(4);
    ScriptTestHost::Scope scope(host);
    AIModelManager* manager = host.GetManager();
    const Value good = host.H(AIModelManager::kHandleUser, user);
    const Value again = host.H(AIModelManager::kHandleUser, user);
    EXPECT_NE(good.word, again.word);
    // The same user stored under another kind. It resolves when the mask includes that kind and is
    // refused when the mask has the user bit alone.
    const Value otherKind = host.H(AIModelManager::kHandleObject, user);
    // Only the address of this int is used. It stands for an object that goes away: ForgetHandles
    // leaves the handle value as it was, but it no longer leads to an object.
    int dead = 0;
    const Value nulled = host.H(AIModelManager::kHandleUser, &dead);
    AIModelManager::ForgetHandles(&dead);
    // Taken after the last handle is made, so that count + 1 below is sure to lie past the end of
    // the table.
    const u32 count = manager->GetHandleCount();

    const u32 userBit = ScriptAPI::KindBit(AIModelManager::kHandleUser);
    EXPECT_EQ(One(good).Object(0, userBit), user);
    EXPECT_EQ(One(again).Object(0, userBit), user);
    EXPECT_EQ(One(otherKind).Object(0, userBit | ScriptAPI::KindBit(AIModelManager::kHandleObject)), user);

    struct Case {
        const char* what;
        Value value;
        const char* reason;
    };
    const Case refused[] = {
        {"nil", Value::MakeNil(), "nil"},
        {"0", Value::MakeHandle(0), "invalid handle"},
        {"count + 1", Value::MakeHandle(count + 1), "invalid handle"},
        {"-1", Value::MakeHandle(0xFFFFFFFFu), "invalid handle"},
        {"a number", Value::MakeNumber(1.0f), "wrong type"},
        {"a string", Value::MakeString("1"), "wrong type"},
        {"another kind", otherKind, "invalid handle"},
        {"a nulled entry", nulled, "invalid handle"},
    };
    for (const Case& c : refused) {
        // Each case reports through the same function, so without clearing, only the first would
        // log and the line count would fail from the second case on.
        ScriptAPI::ClearBadArgumentReports();
        const auto before = host.GetLog().Lines().size();
        EXPECT_EQ(One(c.value).Object(0, userBit), nullptr) << c.what;
        ASSERT_EQ(host.GetLog().Lines().size(), before + 1) << c.what;
        EXPECT_EQ(host.GetLog().Lines().back().text,
                  std::string("application.getUserAt : invalid argument 1 (") + c.reason + ")")
            << c.what;
    }
}

TEST(ScriptAPIArguments, BadArgumentsAreLoggedOncePerFunctionUntilCleared) {
    LogRecorder log;
    ScriptAPI::ClearBadArgumentReports();
    const Value values[3] = {Value::MakeNil(), Value::MakeNumber(kInf), Value::MakeString("../x")};
    const ScriptAPIArguments args(Slot::application_setMaxFrameTime, 3, values);
    float number = 0.0f;
    // Position 1 is read first, so it gets the one report. The bad values at positions 0 and 2 are
    // still refused, but silently, which leaves a single line naming argument 2.
    EXPECT_FALSE(args.FiniteNumber(1, &number));
    EXPECT_FALSE(args.FiniteNumber(0, &number));
    EXPECT_EQ(args.SafeName(2), nullptr);
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(log.Lines()[0].level, LogRecorder::kWarning);
    EXPECT_EQ(log.Lines()[0].category, 5u);
    EXPECT_EQ(log.Lines()[0].text, "application.setMaxFrameTime : invalid argument 2 (not finite)");

    // Another function reports on its own; clearing lets the first report again.
    ScriptAPIArguments(Slot::application_getOption, 3, values).Report(0, BadArgument::kOutOfRange);
    ScriptAPI::ClearBadArgumentReports();
    // The same call as before, now logged because the reports were cleared. It makes the third
    // line, after the first report and the one from getOption.
    EXPECT_EQ(args.SafeName(2), nullptr);
    ASSERT_EQ(log.Lines().size(), 3u);
    EXPECT_EQ(log.Lines()[1].text, "application.getOption : invalid argument 1 (out of range)");
    EXPECT_EQ(log.Lines()[2].text, "application.setMaxFrameTime : invalid argument 3 (unsafe name)");

    // A numeric string is a number and 0 a true boolean, not bad arguments.
    const Value converted[2] = {Value::MakeString("2.5"), Value::MakeNumber(0.0f)};
    const ScriptAPIArguments fine(Slot::application_setMinFrameTime, 2, converted);
    EXPECT_TRUE(fine.FiniteNumber(0, &number));
    EXPECT_EQ(number, 2.5f);
    EXPECT_TRUE(fine.Boolean(1));
    EXPECT_EQ(log.Lines().size(), 3u);
    ScriptAPI::ClearBadArgumentReports();
}

TEST(ScriptAPIResults, WritersFillFromTheFirstElementAndCountWhatTheyWrote) {
    ASSERT_TRUE(Value::ResetStringPool(4096));
    Value results[8];
    // Marks the elements with a type no writer uses, so the check of results[6] can show that
    // nothing was written past the sixth.
    for (Value& r : results) {
        r.type = 0x7F;
    }
    ScriptAPIResults out(results);
    out.Nil();
    // Results are floats, and the nearest float to 4294967295 is 4294967296, which is what the
    // check below expects.
    out.Unsigned(4294967295u);
    out.Signed(-3);
    out.Boolean(true);
    out.Text(nullptr);
    out.TextN("abcdef", 3);
    EXPECT_EQ(out.Done(), 6);
    EXPECT_EQ(results[0].type, Value::kTypeNil);
    EXPECT_EQ(results[0].word, 0u);
    EXPECT_EQ(results[1].GetNumber(), 4294967296.0f);
    EXPECT_EQ(results[2].GetNumber(), -3.0f);
    EXPECT_EQ(results[3].type, Value::kTypeBoolean);
    EXPECT_EQ(results[3].word, 1u);
    EXPECT_STREQ(results[4].text, "");
    EXPECT_STREQ(results[5].text, "abc");
    EXPECT_EQ(results[6].type, 0x7F);

    // Without an array the writers do nothing and are not counted. The pointer to results serves
    // here merely as an object that is not null.
    ScriptAPIResults none(nullptr);
    none.Number(1.0f);
    none.Text("x");
    none.Handle(AIModelManager::kHandleUser, results);
    EXPECT_EQ(none.Done(), 0);
}

TEST(ScriptAPIResults, AFullPoolGivesAStringWithANullTextAndHandlesNeedAnObject) {
    ScriptTestHost host;
    GamePlayer* user = host.AddUser(4);
    ScriptTestHost::Scope scope(host);
    // Takes up the rest of the pool, so the next text finds no room.
    ASSERT_NE(Value::StringPool(Value::GetStringPoolCapacity() - Value::GetStringPoolUsed()), nullptr);
    Value results[5];
    ScriptAPIResults out(results);
    out.Text("longer than the pool");
    // A null object becomes nil, not a handle to nothing, and still counts as a written result.
    out.Handle(AIModelManager::kHandleUser, nullptr);
    out.Handle(AIModelManager::kHandleUser, user);
    out.Handle(AIModelManager::kHandleUser, user);
    EXPECT_EQ(out.Done(), 4);
    EXPECT_EQ(results[0].type, Value::kTypeString);
    EXPECT_EQ(results[0].text, nullptr);
    EXPECT_STREQ(results[0].ToString(), "");
    EXPECT_EQ(results[1].type, Value::kTypeNil);
    EXPECT_EQ(results[2].type, Value::kTypeHandle);
    EXPECT_NE(results[2].word, results[3].word);
    EXPECT_EQ(host.GetManager()->ResolveHandle(results[3])->object, user);

    // A table that cannot grow: -1 goes back as it is, and reads as invalid.
    {
        RefusingAllocator refuse;
        // Makes handles until the table is full and the refused growth gives 0xFFFFFFFF, the word
        // for -1. The limit of 10000 ends the loop if that never happens.
        for (int i = 0; i < 10000 && host.H(AIModelManager::kHandleUser, user).word != 0xFFFFFFFFu; ++i) {
        }
        // A writer counts from the pointer it is given, so Done is 1 here although the element is
        // the fifth of results.
        ScriptAPIResults more(results + 4);
        more.Handle(AIModelManager::kHandleUser, user);
        EXPECT_EQ(more.Done(), 1);
    }
    EXPECT_EQ(results[4].type, Value::kTypeHandle);
    EXPECT_EQ(results[4].word, 0xFFFFFFFFu);
    // The failed handle keeps the handle type, so a script can pass it back. Reading it must then
    // give no object.
    EXPECT_EQ(One(results[4]).Object(0, ScriptAPI::KindBit(AIModelManager::kHandleUser)), nullptr);
}
