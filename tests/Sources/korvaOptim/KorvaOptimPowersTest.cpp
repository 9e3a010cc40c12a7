// updatePowers over the stand-in PowerManagerAI: one call is one tick of
// the fixture's frame clock; the HUD's events are the bed's traced sends,
// the mission events reach conditions waiting in the event manager.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "Common/KVRX/KorvaPlugin.h"
#include "Common/pEngine/Game/EventManager.h"
#include "EngineCore/HighLevel/AI/AIModelManager.h"
#include "SDK/OVXXValues.h"
#include "Sources/support/EventTestBed.h"
#include "Sources/support/OptimStandIns.h"
#include "Sources/support/PackageCalls.h"
#include "Sources/support/WaitedEvent.h"

using Value = OVXX::AIVariable;
using ScriptAPI::Slot;

namespace {

using OVXX::B;
using OVXX::N;
using Texts = std::vector<std::string>;

// A power manager of n powers: every arcane and power available, nothing
// cursed, reloading or armed, mana 0 of 100 without regeneration, the
// filler counter far away, player 1.
class KorvaOptimPowers : public ::testing::Test {
protected:
    KorvaOptimPowers() : engine(bed.Engine()) {
        optim_stand_in::Reset();
        manager = Host().AddObject(7);
        Host().Attach(manager, optim_stand_in::kPowerManager);
        Host().Attach(bed.User(), optim_stand_in::kHUD);
    }

    ScriptTestHost& Host() { return engine.Host(); }

    // Lays down the whole default state, so call it first and make exceptions with Set() or
    // SetAt() afterwards. It may run again within one test, because Table() empties each table
    // before filling it.
    void Powers(u32 n) {
        std::vector<Value> zeros(n, N(0.0f));
        std::vector<Value> yes(n, B(true));
        // -1 marks a trigger as unarmed, and it is also the value a trigger is left with once it
        // has fired.
        std::vector<Value> unarmed(n, N(-1.0f));
        Table("tPowers", zeros);
        // One arcane covers three powers, rounded up: 12 powers need (12 + 2) / 3 = 4 entries, 11
        // also need 4, one needs 1 and none needs 0.
        Table("tArcaneAvailable", std::vector<Value>((n + 2) / 3, B(true)));
        Table("tPowersAvailable", yes);
        Table("tPowersCurseTime", zeros);
        Table("tPowersCursed", std::vector<Value>(n, B(false)));
        Table("tPowersCurrentTimeReload", zeros);
        Table("tPowersReloadTime", std::vector<Value>(n, N(10.0f)));
        Table("tPowersCurrentMana", zeros);
        Table("tPowersCurrentManaRegen", zeros);
        Table("tEventManaAbove", unarmed);
        Table("tEventPowerNotUseForATime", unarmed);
        Table("tPowersLastTimeUse", zeros);
        {
            // Texts made in the scope that adds them.
            ScriptTestHost::Scope scope(Host());
            std::vector<Value> names;
            for (u32 i = 0; i < n; ++i) {
                names.push_back(Host().S("P" + std::to_string(i)));
            }
            Table("tPowersNameByID", names);
        }
        Set("nPlayerId", N(1.0f));
        // No test here has a power 100, so the first tick after Powers() sends no filler event. A
        // test about fillers sets its own counter after this call.
        Set("nUpdateManaFillerCounter", N(100.0f));
        // A reload time equal to this value means the power is waiting and its reload does not
        // count down.
        Set("nWaitForReloadingValue", N(-2.0f));
        Set("nManaMax", N(100.0f));
        Set("bRegenManaAvailable", B(true));
    }

    void Set(const char* variable, const Value& value) {
        ScriptTestHost::Scope scope(Host());
        Host().Call(Slot::object_setAIVariable,
                    {Object(), Host().S(optim_stand_in::kPowerManager), Host().S(variable), value});
    }
    Value Get(const char* variable) {
        ScriptTestHost::Scope scope(Host());
        return Host()
            .Call(Slot::object_getAIVariable, {Object(), Host().S(optim_stand_in::kPowerManager), Host().S(variable)})
            .results[0];
    }
    // Refills the table the model already holds instead of storing a new one. A shorter list
    // therefore gives a really shorter table, which the test of short tables depends on.
    void Table(const char* variable, const std::vector<Value>& items) {
        ScriptTestHost::Scope scope(Host());
        const Value table = Host()
                                .Call(Slot::object_getAIVariable,
                                      {Object(), Host().S(optim_stand_in::kPowerManager), Host().S(variable)})
                                .results[0];
        Host().Call(Slot::table_empty, {table});
        for (const Value& item : items) {
            Host().Call(Slot::table_add, {table, item});
        }
    }
    void SetAt(const char* variable, u32 index, const Value& value) {
        ScriptTestHost::Scope scope(Host());
        const Value table = Host()
                                .Call(Slot::object_getAIVariable,
                                      {Object(), Host().S(optim_stand_in::kPowerManager), Host().S(variable)})
                                .results[0];
        Host().Call(Slot::table_setAt, {table, N(static_cast<float>(index)), value});
    }
    // The item as "n:0.5", "b:1", "s:P0" or "nil".
    std::string At(const char* variable, u32 index) {
        ScriptTestHost::Scope scope(Host());
        const Value table = Host()
                                .Call(Slot::object_getAIVariable,
                                      {Object(), Host().S(optim_stand_in::kPowerManager), Host().S(variable)})
                                .results[0];
        const Value item = Host().Call(Slot::table_getAt, {table, N(static_cast<float>(index))}).results[0];
        return Describe(item);
    }
    // The %g format keeps six significant digits, so small float errors vanish from the text: 5.1
    // less 0.1 reads "n:5" even if the float is not exactly 5. Types other than number, boolean
    // and string all read "nil", handles and tables included.
    static std::string Describe(const Value& v) {
        char text[64];
        switch (v.type) {
            case Value::kTypeNumber:
                std::snprintf(text, sizeof(text), "n:%g", static_cast<double>(v.GetNumber()));
                return text;
            case Value::kTypeBoolean:
                return v.GetBoolean() ? "b:1" : "b:0";
            case Value::kTypeString:
                return std::string("s:") + v.text;
            default:
                return "nil";
        }
    }
    float Number(const char* variable) { return Get(variable).ToNumber(); }

    // One tick of dt seconds at the total time given.
    void Tick(float dt, float total = 100.0f) {
        // The clock is set, not advanced. Two ticks in a row with the default total both see 100
        // seconds, so countdowns move by dt alone while comparisons with the total time stay
        // fixed.
        engine.SetFrameClock(total, dt);
        // Both logs are emptied before the call, so what a test reads afterwards belongs to the
        // last tick only.
        engine.ClearCalls();
        bed.ClearSends();
        ScriptTestHost::Scope scope(Host());
        package_calls::Call("korvaOptim", "updatePowers", {Object()});
    }
    // The sends to user 0's HUD: "onUpdateManaFiller(n:1,n:0,n:0)".
    Texts HUD() {
        const std::string prefix = "send u0 HUDInGame.";
        Texts sends;
        for (const std::string& send : bed.Sends()) {
            // rfind with position 0 can match only at the start, which makes this a prefix test.
            // The prefix is cut off and the sending order is kept.
            if (send.rfind(prefix, 0) == 0) {
                sends.push_back(send.substr(prefix.size()));
            }
        }
        return sends;
    }
    Value Object() { return Host().H(AIModelManager::kHandleObject, manager); }

    // Has to stay declared before engine: members are initialised in declaration order, and the
    // constructor binds engine to what this bed returns.
    EventTestBed bed;
    PluginEngineFixture& engine;
    ::Object* manager = nullptr;
};

}  // namespace

TEST_F(KorvaOptimPowers, AnArcaneOffSkipsItsThreePowers) {
    Powers(12);
    // Arcane 0 stands for powers 0 to 2. The other nine gain 10 * 0.5 = 5 mana in the tick, while
    // these three keep 0.
    SetAt("tArcaneAvailable", 0, B(false));
    for (u32 i = 0; i < 12; ++i) {
        SetAt("tPowersCurrentManaRegen", i, N(10.0f));
    }
    Tick(0.5f);
    for (u32 i = 0; i < 3; ++i) {
        EXPECT_EQ(At("tPowersCurrentMana", i), "n:0") << i;
    }
    for (u32 i = 3; i < 12; ++i) {
        EXPECT_EQ(At("tPowersCurrentMana", i), "n:5") << i;
    }
    // An unavailable power alone is skipped.
    SetAt("tPowersAvailable", 4, B(false));
    // Power 4 still holds the 5 from the first tick, while its neighbours 3 and 5 go on to 10.
    // Their arcane stays available, so just the single power is held back.
    Tick(0.5f);
    EXPECT_EQ(At("tPowersCurrentMana", 3), "n:10");
    EXPECT_EQ(At("tPowersCurrentMana", 4), "n:5");
    EXPECT_EQ(At("tPowersCurrentMana", 5), "n:10");
}

TEST_F(KorvaOptimPowers, ACurseEndsAndThePowerRegeneratesAndReloadsInTheSameTick) {
    // Two powers: the filler counter stays on power 1.
    Powers(2);
    // Less than one tick of curse is left: 0.05 - 0.1 = -0.05, so the curse ends inside the first
    // tick.
    SetAt("tPowersCurseTime", 1, N(0.05f));
    SetAt("tPowersCursed", 1, B(true));
    SetAt("tPowersCurrentManaRegen", 1, N(10.0f));
    SetAt("tPowersCurrentTimeReload", 1, N(5.0f));
    Set("nUpdateManaFillerCounter", N(1.0f));
    // The conditions are set up before the tick, since they have to be waiting when the event is
    // raised. The second one waits for player 0 and shows that the event carries the manager's
    // player, 1.
    const WaitedEvent unblocked("onPowerUnblocked", 1);
    const WaitedEvent otherPlayer("onPowerUnblocked", 0);
    Tick(0.1f);
    EXPECT_TRUE(unblocked.Came());
    EXPECT_FALSE(otherPlayer.Came());
    EXPECT_EQ(std::count(bed.Sends().begin(), bed.Sends().end(), "send u0 HUDInGame.onEndCursePower(n:1,n:1)"), 1);
    // The overshoot is stored as it is, not raised to 0. Later ticks must then treat a time below
    // 0 as no curse, or the end would be announced again.
    EXPECT_EQ(At("tPowersCurseTime", 1), "n:-0.05");
    EXPECT_EQ(At("tPowersCursed", 1), "b:0");
    EXPECT_EQ(At("tPowersCurrentMana", 1), "n:1");
    EXPECT_EQ(At("tPowersCurrentTimeReload", 1), "n:4.9");
    // The order matters: curse end, then filler, then reload. The filler already shows the mana
    // gained in this tick, 10 * 0.1 = 1, and the ratio uses the reduced reload time, (10 - 4.9) /
    // 10 = 0.51.
    EXPECT_EQ(HUD(), (Texts{"onEndCursePower(n:1,n:1)", "onUpdateManaFiller(n:1,n:1,n:1)",
                            "onUpdateHighlightReloadTime(n:1,n:1,n:0,n:0.51)"}));
    // The stored negative time ends nothing more.
    Tick(0.1f);
    EXPECT_EQ(At("tPowersCurseTime", 1), "n:-0.05");
    EXPECT_EQ(HUD(), (Texts{"onUpdateManaFiller(n:1,n:1,n:2)", "onUpdateHighlightReloadTime(n:1,n:1,n:0,n:0.52)"}));
}

TEST_F(KorvaOptimPowers, TheFirstMissionEventMakesTheEventManager) {
    Powers(1);
    SetAt("tPowersCurseTime", 0, N(0.05f));
    // 0.05 - 0.01 leaves 0.04, so the curse goes on and no mission event is raised. The next tick
    // takes it below 0. The cursed flag is false throughout, so it is the time that decides when a
    // curse ends.
    Tick(0.01f);
    EXPECT_FALSE(EventManager::HasInstance());
    Tick(0.1f);
    EXPECT_TRUE(EventManager::HasInstance());
}

TEST_F(KorvaOptimPowers, ACursedPowerOrOneWaitingToReloadKeepsManaAndReload) {
    Powers(3);
    SetAt("tPowersCurseTime", 0, N(5.0f));
    SetAt("tPowersCursed", 0, B(true));
    // The same -2 that Powers() stores as the waiting value. Power 2 has neither a curse nor this
    // mark and serves as the control, gaining 10 * 0.5 = 5.
    SetAt("tPowersCurrentTimeReload", 1, N(-2.0f));
    for (u32 i = 0; i < 3; ++i) {
        SetAt("tPowersCurrentManaRegen", i, N(10.0f));
    }
    Tick(0.5f);
    EXPECT_EQ(At("tPowersCurseTime", 0), "n:4.5");
    EXPECT_EQ(At("tPowersCurrentMana", 0), "n:0");
    EXPECT_EQ(At("tPowersCurrentMana", 1), "n:0");
    EXPECT_EQ(At("tPowersCurrentTimeReload", 1), "n:-2");
    EXPECT_EQ(At("tPowersCurrentMana", 2), "n:5");
}

TEST_F(KorvaOptimPowers, ManaStaysWithinZeroAndTheMaximum) {
    Powers(3);
    SetAt("tPowersCurrentMana", 0, N(95.0f));
    SetAt("tPowersCurrentManaRegen", 0, N(100.0f));
    SetAt("tPowersCurrentMana", 1, N(5.0f));
    SetAt("tPowersCurrentManaRegen", 1, N(-100.0f));
    // Unlimited, power 0 would reach 95 + 50 = 145 and power 1 would fall to 5 - 50 = -45. They
    // stop at 100 and 0.
    Tick(0.5f);
    EXPECT_EQ(At("tPowersCurrentMana", 0), "n:100");
    EXPECT_EQ(At("tPowersCurrentMana", 1), "n:0");
    // No regeneration while it is off.
    Set("bRegenManaAvailable", B(false));
    // The rate of power 0 is still 100, so regeneration would lift it from 50 to 100. Starting in
    // the middle keeps the limits from hiding such a change.
    SetAt("tPowersCurrentMana", 0, N(50.0f));
    Tick(0.5f);
    EXPECT_EQ(At("tPowersCurrentMana", 0), "n:50");
}

TEST_F(KorvaOptimPowers, TheFillerCounterNamesTwoPowersAndMovesOnByTwo) {
    struct Case {
        u32 powers;
        float counter;
        Texts fillers;
        float next;
    };
    // With any powers at all, the next counter is (counter + 2) modulo their number: 12 % 12 = 0,
    // 12 % 11 = 1, 2 % 12 = 2. With 11 powers the second index, 11, does not exist and is dropped
    // for this tick, not wrapped to power 0. With no powers the counter goes to 0.
    const Case cases[] = {
        {12, 10.0f, {"onUpdateManaFiller(n:1,n:10,n:0)", "onUpdateManaFiller(n:1,n:11,n:0)"}, 0.0f},
        {11, 10.0f, {"onUpdateManaFiller(n:1,n:10,n:0)"}, 1.0f},
        {12, 0.0f, {"onUpdateManaFiller(n:1,n:0,n:0)", "onUpdateManaFiller(n:1,n:1,n:0)"}, 2.0f},
        {0, 10.0f, {}, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.powers) + " powers, counter " + std::to_string(c.counter));
        Powers(c.powers);
        // Set after Powers(), which would otherwise put the counter back to 100.
        Set("nUpdateManaFillerCounter", N(c.counter));
        Tick(0.1f);
        EXPECT_EQ(HUD(), c.fillers);
        EXPECT_EQ(Number("nUpdateManaFillerCounter"), c.next);
    }
}

TEST_F(KorvaOptimPowers, TheReloadRatio) {
    struct Case {
        const char* what;
        float reload;
        float total;
        const char* stored;
        const char* ratio;
    };
    // The ratio is 1 - remaining / full, taken after the tick's 0.1 is subtracted: 1 - 5 / 10 =
    // 0.5. It has no lower limit, so 1 - 20 / 10 = -1 is sent as it is. The remaining time stops
    // at 0, and a full time of 0 gives 1 in place of a division.
    const Case cases[] = {
        {"half way", 5.1f, 10.0f, "n:5", "n:0.5"},
        {"reaching 0", 0.05f, 10.0f, "n:0", "n:1"},
        {"above the full time", 20.1f, 10.0f, "n:20", "n:-1"},
        {"a full time of 0", 3.0f, 0.0f, "n:2.9", "n:1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Powers(1);
        SetAt("tPowersCurrentTimeReload", 0, N(c.reload));
        SetAt("tPowersReloadTime", 0, N(c.total));
        Tick(0.1f);
        EXPECT_EQ(At("tPowersCurrentTimeReload", 0), c.stored);
        // The whole list is compared, so this also shows that nothing else is sent: there is no
        // curse, and the filler counter stands at 100.
        EXPECT_EQ(HUD(), Texts{std::string("onUpdateHighlightReloadTime(n:1,n:0,n:0,") + c.ratio + ")"});
    }
}

TEST_F(KorvaOptimPowers, TriggersFireOnceThenReadMinusOne) {
    Powers(3);
    SetAt("tPowersCurrentManaRegen", 0, N(10.0f));
    // At 10 mana a second the ticks of 0.1, 0.1 and 0.05 bring power 0 to 1, 2 and 2.5, so the
    // trigger holds for two ticks and fires on the third.
    SetAt("tEventManaAbove", 0, N(2.5f));
    SetAt("tEventManaAbove", 1, N(-1.0f));
    SetAt("tEventPowerNotUseForATime", 2, N(5.0f));
    SetAt("tPowersLastTimeUse", 2, N(96.0f));
    // Each with the power's name and index.
    WaitedEvent manaAbove("onManaAbove", 1, {Host().S("P0"), N(0.0f)});
    WaitedEvent notUsed("onPowerNotUseForATime", 1, {Host().S("P2"), N(2.0f)});
    Tick(0.1f);
    EXPECT_TRUE(notUsed.Came());
    EXPECT_FALSE(manaAbove.Came());
    EXPECT_EQ(At("tEventManaAbove", 0), "n:2.5");
    EXPECT_EQ(At("tEventManaAbove", 1), "n:-1");
    // 5 + 96 > 100: fires at once when armed.
    EXPECT_EQ(At("tEventPowerNotUseForATime", 2), "n:-1");
    Tick(0.1f);
    EXPECT_EQ(At("tEventManaAbove", 0), "n:2.5");
    Tick(0.05f);
    EXPECT_TRUE(manaAbove.Came());
    EXPECT_EQ(At("tEventManaAbove", 0), "n:-1");
    // Came() has to start afresh here. Mana rises further to 3 in the next tick, still over the
    // old threshold, and the stored -1 is what keeps the event from coming twice.
    manaAbove.Reset();
    Tick(0.05f);
    EXPECT_FALSE(manaAbove.Came());
    // Not armed again: the not-used trigger keeps -1 too.
    SetAt("tPowersLastTimeUse", 2, N(200.0f));
    Tick(0.1f);
    EXPECT_EQ(At("tEventPowerNotUseForATime", 2), "n:-1");
    // A last use long ago does not fire.
    SetAt("tEventPowerNotUseForATime", 1, N(5.0f));
    Tick(0.1f);
    EXPECT_EQ(At("tEventPowerNotUseForATime", 1), "n:5");
}

TEST_F(KorvaOptimPowers, EveryHUDEventGoesToTheFirstUser) {
    Host().AddUser(1);
    Powers(1);
    Set("nPlayerId", N(1.0f));
    Set("nUpdateManaFillerCounter", N(0.0f));
    // Recording starts before the tick, and the expected single call with index 0 shows that the
    // second user is not asked for.
    engine.Record(Slot::application_getUserAt);
    Tick(0.1f);
    EXPECT_EQ(engine.Calls(), Texts{"application.getUserAt(n:0)"});
    EXPECT_EQ(bed.Sends(), Texts{"send u0 HUDInGame.onUpdateManaFiller(n:1,n:0,n:0)"});
    Host().RunFrames(1);
    EXPECT_EQ(optim_stand_in::Calls(), Texts{"HUDInGame.onUpdateManaFiller(n:1,n:0,n:0)"});
}

TEST_F(KorvaOptimPowers, AnObjectWithoutTheModelOrShortTablesReadsNil) {
    // Without the model: nothing but the final write, which changes nothing.
    ::Object* bare = Host().AddObject(8);
    engine.SetFrameClock(100.0f, 0.1f);
    {
        ScriptTestHost::Scope scope(Host());
        package_calls::Call("korvaOptim", "updatePowers", {Host().H(AIModelManager::kHandleObject, bare)});
        // A call with no arguments at all has to return quietly too.
        package_calls::Call("korvaOptim", "updatePowers", {});
    }
    EXPECT_EQ(bed.Sends(), Texts{});

    // Tables shorter than the count: availability reads available, numbers 0.
    Powers(3);
    // The count still comes from tPowers, so three powers are visited although this table is
    // empty. Power 0 gains 10 * 0.5 = 5, which shows that a missing entry reads as available;
    // power 1 has no rate and keeps 0.
    Table("tPowersAvailable", {});
    Table("tPowersCurrentManaRegen", {N(10.0f)});
    Table("tPowersCurrentMana", {N(0.0f), N(0.0f), N(0.0f)});
    Table("tEventManaAbove", {});
    Table("tEventPowerNotUseForATime", {});
    Tick(0.5f);
    EXPECT_EQ(At("tPowersCurrentMana", 0), "n:5");
    EXPECT_EQ(At("tPowersCurrentMana", 1), "n:0");
}

TEST_F(KorvaOptimPowers, ANaNCountIsZero) {
    Powers(3);
    // Replaces the size of every table, and only after Powers() has filled them. Converting NaN to
    // an integer is undefined in C++, so the count has to be settled as 0 first: power 0 then
    // gains nothing, and the counter goes from 5 to 0 as it does with no powers.
    engine.Override(Slot::table_getSize, [](i32, const Value*, Value* results) -> i32 {
        results[0] = Value::MakeNumber(std::numeric_limits<float>::quiet_NaN());
        return 1;
    });
    SetAt("tPowersCurrentManaRegen", 0, N(10.0f));
    Set("nUpdateManaFillerCounter", N(5.0f));
    Tick(0.5f);
    EXPECT_EQ(At("tPowersCurrentMana", 0), "n:0");
    EXPECT_EQ(Number("nUpdateManaFillerCounter"), 0.0f);
}
