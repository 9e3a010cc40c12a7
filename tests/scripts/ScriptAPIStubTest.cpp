/*
 * Checks the engine-side SDK stubs by calling them against a published ScriptAPITable.
 * RecordingScriptAPI publishes such a table for its lifetime, and the tests read back the slot,
 * count, pointers and argument copies it recorded. Where a test needs an engine function that
 * behaves in a particular way, it installs a body for that slot. The last test publishes no table,
 * then an empty one, to see what the stubs do when nothing can be called.
 */
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "RecordingScriptAPI.h"
#include "support/LogRecorder.h"
#include "support/ScriptValueChecks.h"

using OVXX::AIResults;
using Value = OVXX::AIVariable;
using OVXX::B;
using OVXX::N;
using OVXX::S;
using ScriptAPI::Slot;
namespace API = OVXX::API;

TEST(ScriptAPIStubs, EachStubPassesItsSlotCountAndArgumentsInOrder) {
    RecordingScriptAPI api;
    // One value of each kind, so a swapped argument usually differs in type as well as in content.
    const Value a = N(1.f), b = S("two"), c = B(true), d = Value::MakeHandle(7), e = N(-5.f);
    // One stub call and what the recorder must see for it. Stubs that take a varying number of
    // arguments appear with different counts, such as log.message with 3 and 7.
    struct Case {
        const char* name;
        std::function<void()> call;
        Slot slot;
        std::vector<Value> arguments;
        bool hasResults;
    };
    const std::vector<Case> cases = {
        {"table.create", [] { API::table.create(); }, Slot::table_create, {}, true},
        {"system.getOSType", [] { API::system.getOSType(); }, Slot::system_getOSType, {}, true},
        {"table.add", [&] { API::table.add(d, a); }, Slot::table_add, {d, a}, false},
        {"hud.getComponent", [&] { API::hud.getComponent(d, b); }, Slot::hud_getComponent, {d, b}, true},
        {"hud.setComponentBackgroundColor",
         [&] { API::hud.setComponentBackgroundColor(d, a, a, a, e); },
         Slot::hud_setComponentBackgroundColor,
         {d, a, a, a, e},
         false},
        {"object.setAIVariable",
         [&] { API::object.setAIVariable(d, b, b, c); },
         Slot::object_setAIVariable,
         {d, b, b, c},
         true},
        {"log.message 3", [&] { API::log.message(b, a, c); }, Slot::log_message, {b, a, c}, false},
        {"log.message 7",
         [&] { API::log.message(b, a, c, d, e, a, b); },
         Slot::log_message,
         {b, a, c, d, e, a, b},
         false},
        {"user.sendEvent 4", [&] { API::user.sendEvent(d, b, b, a); }, Slot::user_sendEvent, {d, b, b, a}, false},
        {"user.postEvent 16",
         [&] { API::user.postEvent(d, a, b, b, a, a, a, a, a, a, a, a, a, a, a, e); },
         Slot::user_postEvent,
         {d, a, b, b, a, a, a, a, a, a, a, a, a, a, a, e},
         false},
        {"hud.callAction 3", [&] { API::hud.callAction(d, b, a); }, Slot::hud_callAction, {d, b, a}, true},
        {"string.format 2", [&] { API::string.format(b, a); }, Slot::string_format, {b, a}, true},
        {"pixelmap.getBrushCount", [&] { API::pixelmap.getBrushCount(d); }, Slot::pixelmap_getBrushScale, {d}, true},
        {"pixelmap.setBrushOrigin",
         [&] { API::pixelmap.setBrushOrigin(d, b, a, e); },
         Slot::pixelmap_drawBrush,
         {d, b, a, e},
         false},
        {"xml.createFromResource",
         [&] { API::xml.createFromResource(d, b); },
         Slot::xml_createFromResource,
         {d, b},
         true},
    };
    for (const Case& c : cases) {
        // Taken before the call so that the stub must make exactly one engine call, neither none
        // nor two.
        const size_t before = api.Calls().size();
        c.call();
        ASSERT_EQ(api.Calls().size(), before + 1) << c.name;
        // A reference into the recorder's vector, valid until the next recorded call.
        const RecordedCall& call = api.Last();
        EXPECT_EQ(call.slot, c.slot) << c.name;
        EXPECT_EQ(call.count, static_cast<i32>(c.arguments.size())) << c.name;
        // The array pointer is null exactly when there are no arguments, and the result pointer
        // exactly when the stub returns nothing.
        EXPECT_EQ(call.arguments == nullptr, c.arguments.empty()) << c.name;
        EXPECT_EQ(call.results == nullptr, !c.hasResults) << c.name;
        // Stops the test before the loop could index past the recorded values.
        ASSERT_EQ(call.values.size(), c.arguments.size()) << c.name;
        for (size_t i = 0; i < c.arguments.size(); ++i) {
            EXPECT_TRUE(SameVariable(call.values[i], c.arguments[i])) << c.name << " argument " << i;
        }
    }
}

TEST(ScriptAPIStubs, ResultsNotWrittenStayNilAndStringsKeepTheCallersPointer) {
    RecordingScriptAPI api(2);
    // The recorder writes 1 and 2 into an array of four, so the last two elements show what the
    // stub put there before the call.
    const AIResults<4> colour = API::hud.getComponentBackgroundColor(Value::MakeHandle(1));
    EXPECT_EQ(colour[0].GetNumber(), 1.f);
    EXPECT_EQ(colour[1].GetNumber(), 2.f);
    EXPECT_TRUE(IsNilVariable(colour[2]));
    EXPECT_TRUE(IsNilVariable(colour[3]));

    const char* text = "caption";
    API::hud.setLabelText(Value::MakeHandle(1), S(text));
    // Compares addresses: the text must reach the engine without being copied.
    EXPECT_EQ(api.Last().values[1].text, text);

    // Whatever count the function returns, a stub without results ignores it.
    API::table.add(Value::MakeHandle(1), N(3.f));
    EXPECT_EQ(api.Last().results, nullptr);
}

TEST(ScriptAPIStubs, SetTranslationSendsTheSpaceAsANumber) {
    RecordingScriptAPI api;
    for (const u8 space : {u8{0}, u8{1}, u8{2}}) {
        // The space is a plain u8 in the stub's signature and not a script value; the stub turns
        // it into the fifth argument, so 2 arrives as the number 2.
        API::object.setTranslation(Value::MakeHandle(3), N(1.f), N(2.f), N(3.f), space);
        ASSERT_EQ(api.Last().count, 5);
        EXPECT_EQ(api.Last().values[4].type, Value::kTypeNumber);
        EXPECT_EQ(api.Last().values[4].GetNumber(), static_cast<float>(space));
    }
}

TEST(ScriptAPIStubs, GetRangeAtReturnsWhatTheTableHoldsAndClampsTheCountTo32) {
    RecordingScriptAPI api;
    // Writes one value per element asked for, up to the end of a 3-element
    // table, with no bound of its own.
    constexpr int kElements = 3;
    // Starts at a value no call asks for, so a body that never ran would show.
    int askedFor = -1;
    api.SetBody(Slot::table_getRangeAt, [&](i32, const Value* arguments, Value* results) {
        const int start = static_cast<int>(arguments[1].GetNumber());
        // What the stub passes on, not what the caller gave. The body trusts it as its only limit,
        // so the clamp must happen in the stub, before the engine writes into the 32-element
        // result.
        askedFor = static_cast<int>(arguments[2].GetNumber());
        int written = 0;
        for (int i = start; i < kElements && written < askedFor; ++i) {
            results[written++] = N(10.f + static_cast<float>(i));
        }
        return written;
    });
    const Value table = Value::MakeHandle(9);
    // Starting at 0 with 5 asked for, the body writes 10, 11 and 12 and stops at the end of the
    // table. The remaining 29 elements stay nil.
    const AIResults<32> range = API::table.getRangeAt(table, N(0.f), N(5.f));
    EXPECT_EQ(askedFor, 5);
    for (int i = 0; i < 32; ++i) {
        if (i < kElements) {
            EXPECT_EQ(range[i].GetNumber(), 10.f + static_cast<float>(i)) << i;
        } else {
            EXPECT_TRUE(IsNilVariable(range[i])) << i;
        }
    }
    API::table.getRangeAt(table, N(0.f), N(1000.f));
    EXPECT_EQ(askedFor, 32);
    // A numeric string counts as a number too: "40" is read as 40 and then clamped to 32.
    API::table.getRangeAt(table, N(0.f), S("40"));
    EXPECT_EQ(askedFor, 32);
}

// Writing the argument array and calling CallScriptAPI directly must give the same result and the
// same recorded call as the stub.
TEST(ScriptAPIStubs, InPlaceSequenceBehavesLikeTheStub) {
    RecordingScriptAPI api(1);
    const Value handle = Value::MakeHandle(4);
    const Value viaStub = API::table.getAt(handle, N(2.f));

    // Starts as nil, so a call that wrote nothing would not match the stub's result, which is the
    // number 1.
    Value inPlace{};
    const Value arguments[2] = {handle, N(2.f)};
    OVXX::CallScriptAPI(Slot::table_getAt, 2, arguments, &inPlace);

    EXPECT_TRUE(SameVariable(viaStub, inPlace));
    ASSERT_EQ(api.Calls().size(), 2u);
    EXPECT_EQ(api.Calls()[0].count, api.Calls()[1].count);
    EXPECT_EQ(api.Calls()[0].slot, api.Calls()[1].slot);
}

TEST(ScriptAPIStubs, NestedCallsKeepTheirOwnArrays) {
    RecordingScriptAPI api;
    // A handler run at once calls stubs before the outer call returns.
    api.SetBody(Slot::user_sendEventImmediate, [&](i32 count, const Value* arguments, Value*) {
        // Runs while the outer stub is still waiting, so shared argument or result storage would
        // be overwritten here.
        const Value inner = API::table.getSize(Value::MakeHandle(2));
        API::log.message(S("inner"), inner);
        // The outer arguments are untouched by the inner calls.
        EXPECT_EQ(count, 4);
        EXPECT_STREQ(arguments[2].text, "onHit");
        EXPECT_EQ(arguments[3].GetNumber(), 8.f);
        return 0;
    });
    // Installed before the outer call below, because the outer body calls table.getSize.
    api.SetBody(Slot::table_getSize, [](i32, const Value*, Value* results) {
        results[0] = N(3.f);
        return 1;
    });
    API::user.sendEventImmediate(Value::MakeHandle(1), S("Model"), S("onHit"), N(8.f));
    // Calls are recorded on entry: the outer event is 0, getSize is 1 and the message is 2. The
    // message carries the 3 that getSize wrote.
    ASSERT_EQ(api.Calls().size(), 3u);
    EXPECT_EQ(api.Calls()[2].slot, Slot::log_message);
    EXPECT_EQ(api.Calls()[2].values[1].GetNumber(), 3.f);
}

TEST(ScriptAPIStubs, MissingTableOrSlotLogsOncePerSlotAndReturnsNil) {
    LogRecorder log;
    // Each slot is reported once and then remembered, so reports left by earlier tests would hide
    // the line expected here.
    ScriptAPITable::ForgetMissingReports();
    ScriptAPITable::Publish(nullptr);
    EXPECT_TRUE(IsNilVariable(API::math.clamp(N(1.f), N(0.f), N(2.f))));
    EXPECT_TRUE(IsNilVariable(API::math.clamp(N(1.f), N(0.f), N(2.f))));
    // Two calls to the same missing slot give one line.
    EXPECT_EQ(log.Lines().size(), 1u);
    EXPECT_NE(log.Lines()[0].text.find("math.clamp"), std::string::npos);
    EXPECT_EQ(log.Lines()[0].level, LogRecorder::kError);

    // Now there is a table but no function in the slot. The first vectorNormalize adds the second
    // line, and the repeat adds none.
    ScriptAPITable empty;
    ScriptAPITable::Publish(&empty);
    const AIResults<3> normal = API::math.vectorNormalize(N(1.f), N(0.f), N(0.f));
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(IsNilVariable(normal[i]));
    }
    API::math.vectorNormalize(N(1.f), N(0.f), N(0.f));
    EXPECT_EQ(log.Lines().size(), 2u);
    EXPECT_NE(log.Lines()[1].text.find("math.vectorNormalize"), std::string::npos);
    // The table is a local variable, so it must be withdrawn before it goes out of scope.
    ScriptAPITable::Publish(nullptr);
}
