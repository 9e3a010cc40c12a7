// PowerManagerAI: the reset between games and the end of game report.

#include <cmath>
#include <string>
#include <vector>

#include "scripts/powers/PowerManagerTuneFixture.h"

namespace {

using OVXX::B;
using OVXX::N;
using OVXX::S;

// Checks which values PowerManagerAI puts back on onReset and how many unused powers onEndGame
// reports. The tests write the manager's script tables by hand, run a handler, then read tables,
// variables and trace back as text, where n:, b: and s: mark numbers, booleans and strings. Order
// matters in the first test: the state must be disturbed before onReset, and Start has to come
// last because it overwrites the current slot that the reset is expected to keep.
class PowerManagerResetTest : public PowerManagerTuneFixture {
protected:
    // The expectations below count on six powers in two slots: indices 0 to 2 belong to slot 0, 3
    // to 5 to slot 1.
    void SetUp() override { Begin(2); }
};

TEST_F(PowerManagerResetTest, ResetPutsEveryTableBack) {
    // A game that left traces: Fireball cursed, reloading, half full and
    // capped at 2 of 3; Firewall launched; factors and thresholds set.
    SetEntry("tPowersCursed", 0, B(true));
    SetEntry("tPowersCurseTime", 0, N(4));
    SetEntry("tPowersCurrentTimeReload", 0, N(2));
    SetEntry("tPowersCurrentMana", 0, N(50));
    // The cap survives the reset and limits the refill: 2 of 3 levels of 100 mana gives 66.67, the
    // value checked for entry 0 below.
    SetEntry("tPowersLevelMax", 0, N(2));
    SetEntry("tPowersAvailable", 4, B(false));
    SetEntry("tPowersIsLaunched", 1, B(true));
    // Index 2 is an ultimate. It gets mana here so that the n:0 expected later proves the reset
    // emptied it.
    SetEntry("tPowersCurrentMana", 2, N(100));
    SetEntry("tEventManaAbove", 3, N(40));
    SetEntry("tArcaneAvailable", 1, B(false));
    SetEntry("tArcaneUltiStartQTEValue", 0, N(0.5f));
    SetEntry("tEventArcaneQTERatioAbove", 1, N(0.3f));
    // Six different base values, so a power that took its neighbour's regeneration would show. The
    // increase on the next line must be gone after the reset.
    SetTable("tPowersManaRegen", {N(1), N(2), N(3), N(4), N(5), N(6)});
    Run("onIncreaseAllManaRegen", {Arg::Number(2)});
    Run("onSetFuryBonusMultiplier", {Arg::Number(3)});
    Run("onSetCurseDurationMultiplier", {Arg::Number(3)});
    Run("onEnablePowerLaunch", {Arg::Boolean(false)});
    // Must differ from 0: the reset keeps this slot and Start returns it to 0, and a 0 here could
    // not tell the two apart.
    SetVar("nCurrentArcaneNum", N(1));
    SetVar("nArcaneNumTrailTriggered", N(1));
    SetVar("bMiniGameWaitEndPower", B(true));
    SetKey("htTimeFuryFilledByArcane", "0", N(3));
    SetKey("htPowerUsedDuringThisGame", "Fireball", B(true));
    // A power object lost: its entries are reset all the same.
    SetEntry("tPowers", 3, OVXX::kNil);

    Run("onReset");
    Strings resets;
    // The trace also holds other calls, such as korvaGame.setPowerState, so the resets are picked
    // out. The comparison keeps their order and has no line for Rain, whose object was removed.
    for (const std::string& line : flow.TraceTexts()) {
        if (line.find(".onReset()") != std::string::npos) {
            resets.push_back(line);
        }
    }
    EXPECT_EQ(resets, (Strings{"send " + PowerRef("Fireball") + " Probe.onReset()",
                               "send " + PowerRef("Firewall") + " Probe.onReset()",
                               "send " + PowerRef("MeteorShower") + " Probe.onReset()",
                               "send " + PowerRef("Blizzard") + " Probe.onReset()",
                               "send " + PowerRef("Flood") + " Probe.onReset()"}));
    EXPECT_EQ(Packages("korvaGame.setPowerState"),
              (Strings{"pkg korvaGame.setPowerState(n:1, n:0, n:1)", "pkg korvaGame.setPowerState(n:2, n:0, n:1)",
                       "pkg korvaGame.setPowerState(n:1, n:3, n:1)", "pkg korvaGame.setPowerState(n:2, n:0, n:1)"}));

    EXPECT_EQ(Table("tPowersCursed"), Strings(6, "b:0"));
    EXPECT_EQ(Table("tPowersCurseTime"), Strings(6, "n:-1"));
    EXPECT_EQ(Table("tPowersCurrentTimeReload"), Strings(6, "n:-1"));
    EXPECT_EQ(Table("tPowersAvailable"), Strings(6, "b:1"));
    EXPECT_EQ(Table("tPowersIsLaunched"), Strings(6, "b:0"));
    EXPECT_EQ(Table("tEventManaAbove"), Strings(6, "n:-1"));
    EXPECT_EQ(Table("tPowersCurrentManaRegen"), (Strings{"n:1", "n:2", "n:3", "n:4", "n:5", "n:6"}));
    float mana = 0;
    // Read as a number because 200 / 3 has no exact float value; the other entries can be compared
    // as text.
    As([&](PowerManagerAI& m) { mana = OVXX::table.getAt(m.GetVariable(S("tPowersCurrentMana")), N(0)).GetNumber(); });
    EXPECT_NEAR(mana, 200.0f / 3.0f, 1e-3f);
    const Strings manaLeft = Table("tPowersCurrentMana");
    // Entries 2 and 5 are the ultimates and come back empty. Entry 3 is refilled although its
    // object is gone.
    EXPECT_EQ(Strings(manaLeft.begin() + 1, manaLeft.end()), (Strings{"n:100", "n:0", "n:100", "n:100", "n:0"}));
    EXPECT_EQ(Table("tArcaneAvailable"), (Strings{"b:1", "b:1"}));
    EXPECT_EQ(Table("tEventArcaneQTERatioAbove"), (Strings{"n:-1", "n:-1"}));
    EXPECT_EQ(Var("nArcaneNumTrailTriggered"), "n:-1");
    EXPECT_EQ(Table("tTrailPowerState"), (Strings{"n:3", "n:3"}));
    EXPECT_EQ(Var("bRunning"), "b:0");
    EXPECT_EQ(Var("bMiniGameWaitEndPower"), "b:0");
    EXPECT_EQ(Var("bPowerLaunchEnable"), "b:1");
    EXPECT_EQ(Var("nFuryBonusMultiplier"), "n:1");
    EXPECT_EQ(Var("nCurseDurationMultiplier"), "n:1");
    EXPECT_EQ(Var("nEventMiniGameNotUsedTime"), "n:-1");
    EXPECT_EQ(KeyCount("htTimeFuryFilledByArcane"), 0);
    EXPECT_EQ(KeyCount("htPowerUsedDuringThisGame"), 0);
    // Kept: the current slot, the caps and the start ratios.
    EXPECT_EQ(Var("nCurrentArcaneNum"), "n:1");
    EXPECT_EQ(Entry("tPowersLevelMax", 0), "n:2");
    EXPECT_EQ(Entry("tArcaneUltiStartQTEValue", 0), "n:0.5");

    // onStart follows and the manager runs again.
    Start();
    EXPECT_EQ(Var("bRunning"), "b:1");
    EXPECT_EQ(Var("nCurrentArcaneNum"), "n:0");
}

TEST_F(PowerManagerResetTest, WithoutFullManaPonctualsStartEmpty) {
    // Switched off after set-up, so the zeros show that the reset reads the switch itself.
    SetVar("bLoadPowerFullMana", B(false));
    Run("onReset");
    EXPECT_EQ(Table("tPowersCurrentMana"), Strings(6, "n:0"));
}

TEST_F(PowerManagerResetTest, EndGameCountsTheAvailablePowersNotUsed) {
    struct Case {
        const char* what;
        const char* nextMission;
        int used;
        const char* count;
    };
    // Elsewhere the count is six available powers minus those used, so two used give 4. In the
    // tutorial mission one used gives 2, so three powers are counted there.
    const Case cases[] = {
        {"first mission, one used", "Mission01_Tutorial", 1, "n:2"},
        {"elsewhere, all six used", "Mission04", 6, "n:0"},
        {"elsewhere, two used", "Mission04", 2, "n:4"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        flow.AnswerVariable("MainAI", "sNextMissionName", Arg::Text(c.nextMission));
        // Keys left by the previous case would be counted as used powers. The names added below
        // are made up, because the number of keys is what matters.
        As([](PowerManagerAI& m) { OVXX::hashtable.empty(m.GetVariable(S("htPowerUsedDuringThisGame"))); });
        for (int i = 0; i < c.used; ++i) {
            SetKey("htPowerUsedDuringThisGame", "Power" + std::to_string(i), B(true));
        }
        Run("onEndGame");
        EXPECT_EQ(Sends("u0 ChallengeAI."), Strings{Challenge(std::string("s:iDontLikeThisOne, ") + c.count)});
    }
    // A switched-off power is not counted as available.
    flow.AnswerVariable("MainAI", "sNextMissionName", Arg::Number(3));
    As([](PowerManagerAI& m) { OVXX::hashtable.empty(m.GetVariable(S("htPowerUsedDuringThisGame"))); });
    // Five powers stay available and none is used, hence n:5. The mission name is a number at this
    // point and is handled like an ordinary mission.
    SetEntry("tPowersAvailable", 0, B(false));
    Run("onEndGame");
    EXPECT_EQ(Sends("u0 ChallengeAI."), Strings{Challenge("s:iDontLikeThisOne, n:5")});
}

}  // namespace
