/*
 * Checks the SDK's plug-in stubs from the caller's side, by putting test functions straight into
 * the global function slots without a binder. Record keeps what a stub passed in gSeen, and
 * WriteFirstOnly fills part of a result array. The fixture clears the slots and resets gSeen
 * before each test, so a count of -1 means that no recorded call took place.
 */
#include <vector>

#include <gtest/gtest.h>

#include "SDK/OVXXSDK.h"
#include "support/ScriptValueChecks.h"

using OVXX::AIResults;
using Value = OVXX::AIVariable;
using OVXX::N;
using OVXX::S;

namespace {

struct Seen {
    i32 count = -1;
    // This pointer and results are only good for comparing with null after the call, since the
    // arrays may belong to the stub. The copies in values are what a test reads.
    const Value* arguments = nullptr;
    Value* results = nullptr;
    std::vector<Value> values;
};
// Global because a plug-in function is a plain function pointer and cannot carry a capture.
Seen gSeen;

i32 Record(i32 count, const Value* arguments, Value* results) {
    // Replacing the whole record also drops the values of the previous call.
    gSeen = Seen{count, arguments, results, {}};
    for (i32 i = 0; i < count && arguments != nullptr; ++i) {
        gSeen.values.push_back(arguments[i]);
    }
    return 0;
}

i32 WriteFirstOnly(i32, const Value*, Value* results) {
    // Leaves results[1] untouched and reports one result, so a caller with two sees what the
    // second held before the call.
    results[0] = N(250.f);
    return 1;
}

class PluginStubs : public ::testing::Test {
protected:
    void SetUp() override {
        OVXX::ClearPluginSlots();
        gSeen = Seen{};
    }
    void TearDown() override { OVXX::ClearPluginSlots(); }
};

}  // namespace

TEST_F(PluginStubs, UnboundFunctionsAreNotCalledAndYieldNil) {
    const AIResults<2> input = korvaGame::getPlayerInput(N(0.f));
    EXPECT_TRUE(IsNilVariable(input[0]));
    EXPECT_TRUE(IsNilVariable(input[1]));
    const AIResults<5> score = peltoSocial::getHighScoreAt(N(1.f));
    for (int i = 0; i < 5; ++i) {
        EXPECT_TRUE(IsNilVariable(score[i])) << i;
    }
    // The constant is unbound as well, so this passes a nil argument to an unbound function, which
    // must be harmless.
    korvaGame::setGamePhase(korvaGame::kGamePhaseRunning);
    EXPECT_TRUE(IsNilVariable(peltoSave::getSessionBool(N(0.f), S("bTutorialDone"))));
    EXPECT_TRUE(IsNilVariable(korvaGame::kGamePhaseRunning));
    EXPECT_EQ(gSeen.count, -1);
}

TEST_F(PluginStubs, BoundFunctionsSeeTheirCountArgumentsAndResultPlace) {
    korvaGame::getOSTypeFn = Record;
    korvaGame::getOSType();
    // A stub without parameters passes count 0 and a null array, yet still a place for its result.
    // showSignInUI, which has no result, passes null there.
    EXPECT_EQ(gSeen.count, 0);
    EXPECT_EQ(gSeen.arguments, nullptr);
    EXPECT_NE(gSeen.results, nullptr);

    peltoUser::showSignInUIFn = Record;
    peltoUser::showSignInUI();
    EXPECT_EQ(gSeen.results, nullptr);

    peltoTools::getLocalizedTextFn = Record;
    const char* id = "menu.play";
    peltoTools::getLocalizedText(S(id));
    ASSERT_EQ(gSeen.count, 1);
    EXPECT_EQ(gSeen.values[0].text, id);

    peltoBusiness::logEventForStatFn = Record;
    const Value a = S("level"), b = N(1.f);
    // The lambdas capture nothing, so they convert to plain function pointers, and the two values
    // come in as parameters.
    struct Case {
        void (*call)(const Value&, const Value&);
        i32 count;
    };
    const Case cases[] = {
        {[](const Value& x, const Value& y) { peltoBusiness::logEventForStat(x, y, x, y); }, 4},
        {[](const Value& x, const Value& y) { peltoBusiness::logEventForStat(x, y, x, y, x, y, x, y); }, 8},
        {[](const Value& x, const Value& y) { peltoBusiness::logEventForStat(x, y, x, y, x, y, x, y, x, y); }, 10},
    };
    for (const Case& c : cases) {
        c.call(a, b);
        EXPECT_EQ(gSeen.count, c.count);
        ASSERT_EQ(gSeen.values.size(), static_cast<size_t>(c.count));
        // The arguments alternate x, y, so the last is always y, the number 1. With 4 arguments
        // that is values[3].
        EXPECT_EQ(gSeen.values[c.count - 1].GetNumber(), 1.f);
    }
}

TEST_F(PluginStubs, AFunctionThatWritesOneResultLeavesTheSecondNil) {
    PeltoShop::getPackPriceFn = WriteFirstOnly;
    const AIResults<2> price = PeltoShop::getPackPrice(S("pack_gold"));
    EXPECT_EQ(price[0].GetNumber(), 250.f);
    EXPECT_TRUE(IsNilVariable(price[1]));

    // The same sequence in place.
    AIResults<2> inPlace{};
    const Value arguments[1] = {S("pack_gold")};
    OVXX::CallPlugin(PeltoShop::getPackPriceFn, 1, arguments, inPlace.values);
    EXPECT_EQ(inPlace[0].GetNumber(), 250.f);
    EXPECT_TRUE(IsNilVariable(inPlace[1]));
}
