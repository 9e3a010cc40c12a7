// Native code calling the engine through the plug-in's table, and the
// argument readers of the packages.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include "Common/KVRX/KorvaPlugin.h"
#include "Common/pEngine/Core/EngineCall.h"
#include "Common/pEngine/Core/ScriptArgs.h"
#include "EngineCore/HighLevel/AI/AIModelManager.h"
#include "support/PluginEngineFixture.h"

using Value = OVXX::AIVariable;
using ScriptAPI::Slot;

namespace {

// Passes the list's size as the argument count and expects exactly one result. That check is not
// fatal: after a failed call the function still returns the number read from the result.
float CallNumber(Slot slot, std::initializer_list<Value> arguments) {
    Value result;
    EXPECT_EQ(pEngine::CallEngine(slot, static_cast<i32>(arguments.size()), arguments.begin(), &result), 1);
    return result.GetNumber();
}

}  // namespace

TEST(PluginEngineCall, ReachesTheEngineThroughThePublishedTable) {
    PluginEngineFixture engine;
    ASSERT_TRUE(engine.Install(KorvaPlugin::GetInstance()));
    ScriptTestHost::Scope scope(engine.Host());
    // From here the slot's calls are kept as text, the function name followed by its arguments,
    // with "n:" before a number.
    engine.Record(Slot::math_min);
    EXPECT_EQ(CallNumber(Slot::math_min, {Value::MakeNumber(3.0f), Value::MakeNumber(-2.0f)}), -2.0f);
    EXPECT_EQ(engine.Calls(), std::vector<std::string>{"math.min(n:3,n:-2)"});

    // The scripted values are handed out in order and start again at the end of the list, so the
    // third call gets 0.25 again. They come back as given: the bounds 0 and 10 do not scale them.
    engine.ScriptRandom({0.25f, 0.75f});
    const Value bounds[] = {Value::MakeNumber(0.0f), Value::MakeNumber(10.0f)};
    for (const float expected : {0.25f, 0.75f, 0.25f}) {
        Value result;
        ASSERT_EQ(pEngine::CallEngine(Slot::math_random, 2, bounds, &result), 1);
        EXPECT_EQ(result.GetNumber(), expected);
    }
    // The first value is read back as the total frame time, the second as the time of the last
    // frame.
    engine.SetFrameClock(12.5f, 0.02f);
    EXPECT_EQ(CallNumber(Slot::application_getTotalFrameTime, {}), 12.5f);
    EXPECT_EQ(CallNumber(Slot::application_getLastFrameTime, {}), 0.02f);
}

TEST(PluginEngineCall, TheFixturePutsEverySlotBack) {
    PluginAPITable& table = *PluginAPITable::GetPublished();
    // This has to be a copy. A reference into the table would follow the changes made below, and
    // the comparison at the end would hold whatever the fixture did.
    const PluginAPITable::Slots before = table.GetSlots();
    {
        PluginEngineFixture engine;
        ASSERT_TRUE(engine.Install(KorvaPlugin::GetInstance()));
        engine.Record(Slot::user_sendEvent);
        engine.Override(Slot::math_min, nullptr);
        engine.ScriptRandom({1.0f});
        // Proves that the table really was changed; without it the final check would also pass if
        // the fixture had touched nothing.
        EXPECT_NE(table.GetSlots(), before);
    }
    EXPECT_EQ(table.GetSlots(), before);
}

TEST(PluginEngineCall, AnEmptySlotLogsOncePerSlotAndGivesNoResults) {
    PluginEngineFixture engine;
    ASSERT_TRUE(engine.Install(KorvaPlugin::GetInstance()));
    engine.Override(Slot::math_min, nullptr);
    engine.Override(Slot::math_max, nullptr);
    // Which slots have been reported is remembered outside the fixture. A report made earlier in
    // the same process would otherwise suppress the lines counted here.
    pEngine::ResetMissingEngineCallReports();
    // The host's log may already hold lines from the installation, so only those added after this
    // point are counted.
    const size_t before = engine.Host().GetLog().Lines().size();
    const Value arguments[] = {Value::MakeNumber(1.0f), Value::MakeNumber(2.0f)};
    // Three rounds over two slots make six failing calls but only two lines, one for each slot, in
    // the order of first use: math.min, then math.max.
    for (int round = 0; round < 3; ++round) {
        for (const Slot slot : {Slot::math_min, Slot::math_max}) {
            Value results[2];
            EXPECT_EQ(pEngine::CallEngine(slot, 2, arguments, results), 0);
            EXPECT_EQ(results[0].type, Value::kTypeNil);
            EXPECT_EQ(results[1].type, Value::kTypeNil);
        }
    }
    const auto& lines = engine.Host().GetLog().Lines();
    // Fatal on purpose, because the next lines index into the log and would read past its end if
    // fewer lines had been added.
    ASSERT_EQ(lines.size() - before, 2u);
    EXPECT_NE(lines[before].text.find("math.min"), std::string::npos) << lines[before].text;
    EXPECT_NE(lines[before + 1].text.find("math.max"), std::string::npos) << lines[before + 1].text;
    // Forgets the two reports made here, so that a later test with an empty slot gets its own.
    pEngine::ResetMissingEngineCallReports();
}

TEST(PluginEngineCall, ArgumentReadersFollowTheScriptRules) {
    ScriptTestHost host;
    ScriptTestHost::Scope scope(host);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Only its address matters: it gives the handle a pointer that is not null.
    int marker = 0;
    const Value handle = host.H(AIModelManager::kHandleObject, &marker);
    // One value together with what each reader must return for it.
    struct Case {
        const char* name;
        Value value;
        float number;
        i32 signedIndex;
        u32 unsignedIndex;
        bool truth;
        const char* text;  // null: no text
    };
    // Text counts as a number only if all of it is one, blanks aside: " 12 " gives 12, but "12x"
    // gives 0. Only nil and false are untrue; zero and empty text are true. Integers drop the
    // fraction and are held to their range: -1.5 reads as -1 signed and 0 unsigned, while 3e9 is
    // cut to INT32_MAX signed but fits unsigned. NaN becomes 0 in both.
    const Case cases[] = {
        {"blank-padded text", Value::MakeString(" 12 "), 12.0f, 12, 12, true, " 12 "},
        {"text with a tail", Value::MakeString("12x"), 0.0f, 0, 0, true, "12x"},
        {"empty text", Value::MakeString(""), 0.0f, 0, 0, true, ""},
        {"null text", Value::MakeString(nullptr), 0.0f, 0, 0, true, ""},
        {"exponent text", Value::MakeString("1e3"), 1000.0f, 1000, 1000, true, "1e3"},
        {"true", Value::MakeBoolean(true), 0.0f, 0, 0, true, nullptr},
        {"false", Value::MakeBoolean(false), 0.0f, 0, 0, false, nullptr},
        {"nil", Value::MakeNil(), 0.0f, 0, 0, false, nullptr},
        {"handle", handle, 0.0f, 0, 0, true, nullptr},
        {"zero", Value::MakeNumber(0.0f), 0.0f, 0, 0, true, "0"},
        {"negative fraction", Value::MakeNumber(-1.5f), -1.5f, -1, 0, true, "-1.5"},
        {"minus one", Value::MakeNumber(-1.0f), -1.0f, -1, 0, true, "-1"},
        {"3e9", Value::MakeNumber(3e9f), 3e9f, INT32_MAX, 3000000000u, true, "3e+09"},
        {"5e9", Value::MakeNumber(5e9f), 5e9f, INT32_MAX, UINT32_MAX, true, "5e+09"},
        {"NaN", Value::MakeNumber(nan), nan, 0, 0, true, "nan"},
    };
    for (const Case& c : cases) {
        const pEngine::ScriptArgs args(1, &c.value);
        // NaN is not equal to itself, so EXPECT_EQ could never pass for that row.
        if (std::isnan(c.number)) {
            EXPECT_TRUE(std::isnan(args.Number(0))) << c.name;
        } else {
            EXPECT_EQ(args.Number(0), c.number) << c.name;
        }
        EXPECT_EQ(args.Int(0), c.signedIndex) << c.name;
        EXPECT_EQ(args.UInt(0), c.unsignedIndex) << c.name;
        EXPECT_EQ(args.IsTrue(0), c.truth) << c.name;
        if (c.text == nullptr) {
            EXPECT_EQ(args.Text(0), nullptr) << c.name;
        } else {
            ASSERT_NE(args.Text(0), nullptr) << c.name;
            EXPECT_STREQ(args.Text(0), c.text) << c.name;
        }
        // The type tests look at the stored type and not at what the value converts to: " 12 "
        // reads as the number 12 and is still a string.
        EXPECT_EQ(args.IsNumber(0), c.value.type == Value::kTypeNumber) << c.name;
        EXPECT_EQ(args.IsString(0), c.value.type == Value::kTypeString) << c.name;
        EXPECT_EQ(args.IsBoolean(0), c.value.type == Value::kTypeBoolean) << c.name;
        EXPECT_EQ(args.IsHandle(0), c.value.type == Value::kTypeHandle) << c.name;
        EXPECT_EQ(args.IsNil(0), c.value.type == Value::kTypeNil) << c.name;
    }

    // Past the count, and with no array at all: missing, read as nil.
    const Value one = Value::MakeNumber(7.0f);
    // Index 1 lies past the count in the first object and within the count of 3 in the second,
    // where the null array makes it missing all the same. A negative index is no number either.
    for (const pEngine::ScriptArgs& args : {pEngine::ScriptArgs(1, &one), pEngine::ScriptArgs(3, nullptr)}) {
        EXPECT_EQ(args.Number(1), 0.0f);
        EXPECT_FALSE(args.IsTrue(1));
        EXPECT_EQ(args.Text(1), nullptr);
        EXPECT_TRUE(args.IsNil(1));
        EXPECT_FALSE(args.IsNumber(-1));
    }
}
