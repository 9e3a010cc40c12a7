// PowerManagerAI: the per-frame update (meters, disuse, challenge tick,
// availability flags, the ultimate's timers).

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "scripts/powers/PowerManagerRunFixture.h"

namespace {

using Arg = FlowModelHost::Arg;
using Strings = std::vector<std::string>;
using OVXX::B;
using OVXX::N;
using OVXX::S;

class PowerManagerFrameTest : public PowerManagerRunFixture {
protected:
    void SetUp() override {
        PowerManagerRunFixture::SetUp();
        // Clocks the test moves: (false, false) and (true, true).
        flow.OverridePackage("korvaGame", "getElapsedInGameTime",
                             [this](i32 count, const Value* arguments, Value* results) {
                                 const bool all = count > 1 && arguments[0].IsTrue() && arguments[1].IsTrue();
                                 results[0] = N(all ? clockAll : clock);
                                 return 1;
                             });
        flow.OverridePackage("peltoSave", "getSessionBool", [this](i32 count, const Value* arguments, Value* results) {
            const std::string key = count > 1 && arguments[1].ToString() != nullptr ? arguments[1].ToString() : "";
            results[0] = B(count > 1 && arguments[0] == kRunningVariables && key == "bBoatMiniGame" && boat);
            return 1;
        });
        flow.TracePackage("korvaGame", "getElapsedInGameTime");
        flow.ClearTrace();
    }
    // The frame with its clock and no time passed through the host's queue.
    void FrameAt(float now, float dt) {
        clock = now;
        Frame(dt);
    }
    // The trace without the clock reads and the game layer's prints.
    Strings Calls() {
        Strings lines;
        for (const std::string& line : flow.TraceTexts()) {
            if (line.find("getElapsedInGameTime") == std::string::npos &&
                line.find(" DebugConsoleAI.") == std::string::npos) {
                lines.push_back(line);
            }
        }
        return lines;
    }

    float clock = kGameTime;
    float clockAll = kGameTimeAll;
    bool boat = false;
};

TEST_F(PowerManagerFrameTest, MetersTable) {
    struct Case {
        const char* what;
        // Fireball (index 0, regeneration 5/s) before the frame.
        float mana;
        float curse;
        bool cursed;
        float reload;
        float dt;
        // After.
        const char* manaAfter;
        const char* curseAfter;
        const char* cursedAfter;
        const char* reloadAfter;
        const char* updated;
        Strings calls;
    };
    const std::string unblocked = Event("s:onPowerUnblocked, n:1");
    const std::string endCurse = "send u0 HUDInGame.onEndCursePower(n:0, n:1)";
    const Case cases[] = {
        {"curse reaches 0", 50, 0.05f, true, -1, 0.05f, "n:50", "n:0", "b:1", "n:-1", "b:0", {}},
        {"curse ends, regenerates at once",
         50,
         0.05f,
         true,
         -1,
         0.1f,
         "n:50.5",
         "n:-0.05",
         "b:0",
         "n:-1",
         "b:1",
         {unblocked, endCurse}},
        {"cursed: curse counts, nothing else", 50, 3, true, 1, 1, "n:50", "n:2", "b:1", "n:1", "b:0", {}},
        {"running trail", 50, -1, false, -2, 1, "n:50", "n:-1", "b:0", "n:-2", "b:0", {}},
        {"regenerates to the cap", 98, -1, false, -1, 1, "n:100", "n:-1", "b:0", "n:-1", "b:1", {}},
        {"at the cap", 100, -1, false, -1, 1, "n:100", "n:-1", "b:0", "n:-1", "b:0", {}},
        {"reload half way",
         100,
         -1,
         false,
         1.5f,
         0.5f,
         "n:100",
         "n:-1",
         "b:0",
         "n:1",
         "b:0",
         {"send u0 HUDInGame.onUpdateHighlightReloadTime(n:1, n:0, n:0, n:0.5)"}},
        {"reload runs out",
         100,
         -1,
         false,
         0.5f,
         0.6f,
         "n:100",
         "n:-1",
         "b:0",
         "n:0",
         "b:0",
         {"send u0 HUDInGame.onUpdateHighlightReloadTime(n:1, n:0, n:0, n:1)"}},
    };
    for (const Case& c : cases) {
        SetEntry("tPowersCurrentMana", 0, N(c.mana));
        SetEntry("tPowersCurseTime", 0, N(c.curse));
        SetEntry("tPowersCursed", 0, B(c.cursed));
        SetEntry("tPowersCurrentTimeReload", 0, N(c.reload));
        Frame(c.dt);
        EXPECT_EQ(Entry("tPowersCurrentMana", 0), c.manaAfter) << c.what;
        EXPECT_EQ(Entry("tPowersCurseTime", 0), c.curseAfter) << c.what;
        EXPECT_EQ(Entry("tPowersCursed", 0), c.cursedAfter) << c.what;
        EXPECT_EQ(Entry("tPowersCurrentTimeReload", 0), c.reloadAfter) << c.what;
        EXPECT_EQ(Entry("tPowersManaHasUpdated", 0), c.updated) << c.what;
        EXPECT_EQ(Calls(), c.calls) << c.what;
    }
    // A reload that ran out sends nothing more.
    Frame(0.5f);
    EXPECT_TRUE(Calls().empty());
}

TEST_F(PowerManagerFrameTest, RegenerationCapsAndSwitch) {
    // 95 + 10/s for 1 s: 100, then nothing is written at the cap.
    SetEntry("tPowersCurrentManaRegen", 0, N(10));
    SetEntry("tPowersCurrentMana", 0, N(95));
    Frame(1);
    EXPECT_EQ(Entry("tPowersCurrentMana", 0), "n:100");
    EXPECT_EQ(Entry("tPowersManaHasUpdated", 0), "b:1");
    Frame(1);
    EXPECT_EQ(Entry("tPowersManaHasUpdated", 0), "b:0");
    // A level cap of 2 of 3 stops at 100 / 3 x 2.
    SetEntry("tPowersLevelMax", 0, N(2));
    SetEntry("tPowersCurrentMana", 0, N(60));
    Frame(1);
    EXPECT_EQ(Entry("tPowersCurrentMana", 0), "n:66.6667");
    // Regeneration off: no mana, the reload still runs.
    SetVar("bRegenManaAvailable", B(false));
    SetEntry("tPowersCurrentMana", 0, N(10));
    SetEntry("tPowersCurrentTimeReload", 0, N(1));
    Frame(0.5f);
    EXPECT_EQ(Entry("tPowersCurrentMana", 0), "n:10");
    EXPECT_EQ(Entry("tPowersManaHasUpdated", 0), "b:0");
    EXPECT_EQ(Entry("tPowersCurrentTimeReload", 0), "n:0.5");
}

TEST_F(PowerManagerFrameTest, ManaAboveFiresOnce) {
    SetEntry("tEventManaAbove", 0, N(60));
    SetEntry("tPowersCurrentManaRegen", 0, N(10));
    SetEntry("tPowersCurrentMana", 0, N(55));
    Frame(0.4f);  // 59: not yet
    EXPECT_TRUE(Calls().empty());
    Frame(1);  // 69
    EXPECT_EQ(Calls(), (Strings{Event("s:onManaAbove, n:1, s:Fireball")}));
    EXPECT_EQ(Entry("tEventManaAbove", 0), "n:-1");
    Frame(1);
    EXPECT_TRUE(Calls().empty());
}

TEST_F(PowerManagerFrameTest, UnavailableSlotsAndPowers) {
    SetTable("tPowersManaHasUpdated", std::vector<Value>(6, B(true)));
    SetEntry("tArcaneAvailable", 1, B(false));
    SetEntry("tPowersAvailable", 0, B(false));
    for (int i = 0; i < 6; ++i) {
        SetEntry("tPowersCurrentMana", i, N(10));
        SetEntry("tPowersCurrentTimeReload", i, N(1));
        SetEntry("tPowersCurseTime", i, N(1));
    }
    Frame(0.5f);
    // Index 2, an ultimate, gains no mana; slot 1 writes only its last flag.
    EXPECT_EQ(Table("tPowersManaHasUpdated"), (Strings{"b:0", "b:1", "b:0", "b:1", "b:1", "b:0"}));
    EXPECT_EQ(Table("tPowersCurrentMana"), (Strings{"n:10", "n:12.5", "n:10", "n:10", "n:10", "n:10"}));
    EXPECT_EQ(Table("tPowersCurrentTimeReload"), (Strings{"n:1", "n:0.5", "n:0.5", "n:1", "n:1", "n:1"}));
    EXPECT_EQ(Table("tPowersCurseTime"), (Strings{"n:1", "n:0.5", "n:0.5", "n:1", "n:1", "n:1"}));
}

TEST_F(PowerManagerFrameTest, FrameTimeRead) {
    // A negative or non-finite frame time counts as 0; a reload time of 0
    // gives full progress.
    float answer = 0;
    flow.OverrideSlot(ScriptAPI::Slot::application_getLastFrameTime, [&](i32, const Value*, Value* results) {
        results[0] = N(answer);
        return 1;
    });
    for (float dt : {-1.0f, NAN, INFINITY, -INFINITY}) {
        answer = dt;
        SetEntry("tPowersCurrentTimeReload", 0, N(1));
        SetEntry("tPowersCurseTime", 0, N(1));
        SetEntry("tPowersCursed", 0, B(true));
        SetEntry("tArcaneUltiQTECurrentTime", 0, N(1));
        Frame(0);
        EXPECT_EQ(Entry("tPowersCurrentTimeReload", 0), "n:1") << dt;
        EXPECT_EQ(Entry("tPowersCurseTime", 0), "n:1") << dt;
        EXPECT_EQ(Entry("tArcaneUltiQTECurrentTime", 0), "n:1") << dt;
    }
    answer = 0.25f;
    SetEntry("tPowersCursed", 0, B(false));
    SetEntry("tPowersReloadTime", 0, N(0));
    Frame(0);
    EXPECT_EQ(Sends("u0 HUDInGame.onUpdateHighlightReloadTime"),
              (Strings{"send u0 HUDInGame.onUpdateHighlightReloadTime(n:1, n:0, n:0, n:1)"}));
}

TEST_F(PowerManagerFrameTest, Disuse) {
    // Set-up stamped every power at 7 on the (false, false) clock.
    EXPECT_EQ(Entry("tPowersLastTimeUse", 3), "n:7");
    SetEntry("tEventPowerNotUseForATime", 3, N(5));
    clockAll = 1000;  // the other clock plays no part
    FrameAt(11.9f, 0.1f);
    EXPECT_TRUE(Calls().empty());
    FrameAt(12, 0.1f);
    EXPECT_EQ(Calls(), (Strings{Event("s:onPowerNotUseForATime, n:1, s:Rain")}));
    EXPECT_EQ(Entry("tEventPowerNotUseForATime", 3), "n:-1");
    FrameAt(30, 0.1f);
    EXPECT_TRUE(Calls().empty());
    // A launch stamps the power anew.
    clock = 20;
    SetVar("nCurrentArcaneNum", N(1));
    Deliver("onLaunchPower", {Arg::Number(0)});
    SetEntry("tEventPowerNotUseForATime", 3, N(5));
    FrameAt(24.5f, 0.1f);
    EXPECT_TRUE(Packages("peltoEventManager.sendEventToEventManager(s:onPowerNotUseForATime").empty());
    FrameAt(25, 0.1f);
    EXPECT_EQ(Packages("peltoEventManager.sendEventToEventManager(s:onPowerNotUseForATime").size(), 1u);
}

TEST_F(PowerManagerFrameTest, ChallengeTick) {
    SetKey("htTimeFuryFilledByArcane", "0", N(5));
    SetKey("htTimeFuryFilledByArcane", "1", N(12));
    float now = 0;
    int ticks = 0;
    for (int frame = 0; frame < 1300; ++frame) {
        now += 0.016f;
        FrameAt(now, 0.016f);
        const Strings sent = Sends("u0 ChallengeAI.");
        if (!sent.empty()) {
            ++ticks;
            ASSERT_EQ(sent.size(), 2u);
            EXPECT_GE(now, 20.0f);
            EXPECT_LT(now - 0.016f, 20.0f);
            char first[32];
            char second[32];
            std::snprintf(first, sizeof first, "%g", static_cast<double>(now - 5.0f));
            std::snprintf(second, sizeof second, "%g", static_cast<double>(now - 12.0f));
            EXPECT_EQ(sent, (Strings{Challenge(std::string("s:kindleShaker, n:") + first),
                                     Challenge(std::string("s:kindleShaker, n:") + second)}));
        }
    }
    EXPECT_EQ(ticks, 1);
    EXPECT_EQ(Var("nLastTickTime"), "n:20");
    // The next tick counts from 20, not from the frame's time.
    FrameAt(39.99f, 0.016f);
    EXPECT_TRUE(Sends("u0 ChallengeAI.").empty());
    FrameAt(40.5f, 0.016f);
    EXPECT_EQ(Sends("u0 ChallengeAI."),
              (Strings{Challenge("s:kindleShaker, n:35.5"), Challenge("s:kindleShaker, n:28.5")}));
    EXPECT_EQ(Var("nLastTickTime"), "n:40");
}

TEST_F(PowerManagerFrameTest, AvailabilityFlags) {
    struct Case {
        const char* what;
        float mana0;  // ponctual of slot 0 (cost 20)
        float mana3;  // ponctual of slot 1 (cost 20)
        float trail;  // both trails (cost 21)
        float reload0;
        const char* ponctual;
        const char* fury;
    };
    const Case cases[] = {{"exactly the cost", 20, 20, 21, 0, "b:0", "b:0"},
                          {"a little above on slot 1", 20, 20.5f, 21, 0, "b:1", "b:1"},
                          {"reloading is not looked at", 50, 0, 21, 1.5f, "b:1", "b:1"},
                          {"a trail can pay", 0, 0, 30, 0, "b:0", "b:1"}};
    SetVar("bRegenManaAvailable", B(false));
    for (const Case& c : cases) {
        SetEntry("tPowersCurrentMana", 0, N(c.mana0));
        SetEntry("tPowersCurrentMana", 3, N(c.mana3));
        SetEntry("tPowersCurrentMana", 1, N(c.trail));
        SetEntry("tPowersCurrentMana", 4, N(c.trail));
        SetEntry("tPowersCurrentTimeReload", 0, N(c.reload0));
        Frame(0);
        EXPECT_EQ(Var("bPonctualAvailable"), c.ponctual) << c.what;
        EXPECT_EQ(Var("bTrailAvailable"), std::string(c.what) == "a trail can pay" ? "b:1" : "b:0") << c.what;
        EXPECT_EQ(Var("bCanIncreaseFury"), c.fury) << c.what;
    }
}

TEST_F(PowerManagerFrameTest, AvailabilityLooksAtSlotsZeroAndOne) {
    arcanes[1] = {"Fire", "Water", "Earth"};
    SetVar("nNbPlayingArcanes", N(3));
    Init();
    Start();
    SetVar("bRegenManaAvailable", B(false));
    for (int i : {0, 1, 3, 4}) {
        SetEntry("tPowersCurrentMana", i, N(0));
    }
    Frame(0);  // slot 2 holds 100 mana
    EXPECT_EQ(Var("bPonctualAvailable"), "b:0");
    EXPECT_EQ(Var("bTrailAvailable"), "b:0");
}

TEST_F(PowerManagerFrameTest, UltimateTimers) {
    const std::string toRunning = "pkg korvaGame.setPowerState(n:2, n:4, n:1)";
    // QTE: exactly 0 is stored, below 0 ends the QTE.
    SetEntry("tArcaneUltiQTECurrentTime", 0, N(0.5f));
    Frame(0.5f);
    EXPECT_EQ(Entry("tArcaneUltiQTECurrentTime", 0), "n:0");
    EXPECT_TRUE(Packages("korvaGame.setPowerState").empty());
    SetEntry("tArcaneUltiQTECurrentTime", 0, N(0.5f));
    Frame(0.6f);
    EXPECT_EQ(Packages("korvaGame.setPowerState"), (Strings{toRunning}));
    EXPECT_EQ(Sends("u0 HUDInGame.onUpdateQTE"), (Strings{"send u0 HUDInGame.onUpdateQTE(n:1, n:2, n:0, n:2)"}));

    // Cancel: below 0 fails the locked ultimate on its own slot.
    SetTable("tUltiPowerStates", {N(0), N(2)});
    SetEntry("tArcaneUltiCancelCurrentTime", 1, N(0.5f));
    Frame(0.5f);
    EXPECT_EQ(Entry("tArcaneUltiCancelCurrentTime", 1), "n:0");
    EXPECT_TRUE(Packages("korvaGame.setPowerState").empty());
    SetEntry("tArcaneUltiCancelCurrentTime", 1, N(0.5f));
    Frame(0.6f);
    EXPECT_EQ(Table("tUltiPowerStates"), (Strings{"n:0", "n:0"}));
    EXPECT_EQ(Sends("u0 HUDTipsTutoManager."), (Strings{"send u0 HUDTipsTutoManager.onChangeGameState(n:0)"}));
    EXPECT_EQ(Sends("u0 HUDInGame.onUltiCancelled"), (Strings{"send u0 HUDInGame.onUltiCancelled(n:1, n:1)"}));
    EXPECT_EQ(Packages("peltoBusiness"), (Strings{"pkg peltoBusiness.stopLogEventForStat(s:LaunchUltimatePower, "
                                                  "s:EndState, s:Completed)"}));
    EXPECT_EQ(Var("bHasFailedLastUlti"), "b:1");
    EXPECT_EQ(Entry("tArcaneUltiCancelCurrentTime", 1), "n:0");

    // Locking: at 0 it locks; after an arcane change the old slot locks.
    SetVar("nCurrentArcaneNum", N(1));
    SetTable("tUltiPowerStates", {N(1), N(0)});
    SetEntry("tArcaneUltiLockingCurrentTime", 0, N(0.5f));
    Frame(0.25f);
    EXPECT_EQ(Entry("tArcaneUltiLockingCurrentTime", 0), "n:0.25");
    Frame(0.25f);
    EXPECT_EQ(Table("tUltiPowerStates"), (Strings{"n:2", "n:0"}));
    EXPECT_EQ(Sends("u0 HUDInGame.onUltiLocked"), (Strings{"send u0 HUDInGame.onUltiLocked(n:1, n:0)"}));
    EXPECT_EQ(Entry("tArcaneUltiLockingCurrentTime", 0), "n:0");
    EXPECT_EQ(Entry("tArcaneUltiCancelCurrentTime", 0), "n:5");  // the lock's time-out, counted from the next frame
    Frame(1);
    EXPECT_EQ(Entry("tArcaneUltiCancelCurrentTime", 0), "n:4");
}

TEST_F(PowerManagerFrameTest, TimersInOrder) {
    // Slot 0's QTE ends, then its cancel time-out; slot 1 locks last.
    SetTable("tUltiPowerStates", {N(3), N(1)});
    SetEntry("tArcaneUltiQTECurrentTime", 0, N(0.1f));
    SetEntry("tArcaneUltiCancelCurrentTime", 0, N(0.1f));
    SetEntry("tArcaneUltiLockingCurrentTime", 1, N(0.1f));
    Frame(0.2f);
    EXPECT_EQ(Table("tUltiPowerStates"), (Strings{"n:0", "n:2"}));
    EXPECT_EQ(Packages("korvaGame.setPowerState"),
              (Strings{"pkg korvaGame.setPowerState(n:2, n:4, n:1)", "pkg korvaGame.setPowerState(n:2, n:0, n:1)",
                       "pkg korvaGame.setPowerState(n:2, n:2, n:1)"}));
}

TEST_F(PowerManagerFrameTest, NotRunningAndBoatMiniGame) {
    SetEntry("tPowersCurrentTimeReload", 0, N(1));
    SetEntry("tPowersCurseTime", 0, N(1));
    SetEntry("tArcaneUltiQTECurrentTime", 0, N(1));
    SetEntry("tPowersCurrentMana", 0, N(10));
    SetVar("bRunning", B(false));
    Frame(0.5f);
    EXPECT_TRUE(Calls().empty());
    SetVar("bRunning", B(true));
    boat = true;
    SetVar("nMiniGameReloadTime", N(1));
    Frame(0.5f);
    EXPECT_EQ(Calls(), (Strings{"send u0 HUDMinigameBoatAI.onUpdatePowerReload(n:0)"}));
    EXPECT_EQ(Entry("tPowersCurrentTimeReload", 0), "n:1");
    EXPECT_EQ(Entry("tPowersCurseTime", 0), "n:1");
    EXPECT_EQ(Entry("tArcaneUltiQTECurrentTime", 0), "n:1");
    EXPECT_EQ(Entry("tPowersCurrentMana", 0), "n:10");
}

}  // namespace
