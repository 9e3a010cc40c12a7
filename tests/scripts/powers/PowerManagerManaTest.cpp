// PowerManagerAI: fury gains, hits, curses, level caps and the tuning
// handlers.

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "scripts/powers/PowerManagerTuneFixture.h"

namespace {

using OVXX::B;
using OVXX::N;
using OVXX::S;

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// Begin(2) sets up the Fire and Water arcanes with three powers each, so the power tables hold six
// entries: Fireball, Firewall and MeteorShower at 0 to 2, Water's at 3 to 5. The ultimates sit at
// 2 and 5, where fury for slots 0 and 1 lands. IronBall and Earth are not in this setup, so the
// tests use them as unknown names.
class PowerManagerFuryTest : public PowerManagerTuneFixture {
protected:
    void SetUp() override { Begin(2); }
    // Event manager reports, the HUD's ultimate signal and the sounds.
    Strings Gain(float fury, float slot = 0) {
        // The trace read below has to cover this run alone: the tests expect an empty list from a
        // dropped gain even right after one that reported.
        Run("onIncreaseFury", {Arg::Number(fury), Arg::Number(slot)});
        Strings lines;
        for (const std::string& line : flow.TraceTexts()) {
            // Kept lines stay in trace order, so an expected list also pins the sequence of event,
            // HUD signal and sound. A test that needs other calls must read them through another
            // helper.
            if (line.rfind("pkg peltoEventManager", 0) == 0 || line.rfind("call sound.play", 0) == 0 ||
                line.find("HUDInGame.onUltiReady") != std::string::npos) {
                lines.push_back(line);
            }
        }
        return lines;
    }
};
// Has no SetUp of its own, so each test calls Begin first; the IronBall test depends on this to go
// from two arcanes to three.
class PowerManagerTuningTest : public PowerManagerTuneFixture {};

// The one line Gain returns when a slot 0 gain is accepted but does not fill the ultimate.
const std::string kIncrease = "pkg peltoEventManager.sendEventToEventManager(s:onFuryIncrease, n:1, s:Fire)";

// The first 60 gives a single event. The second would make 120, is cut to 100, and puts the full
// event, the HUD signal and the sound ahead of the usual increase event.
TEST_F(PowerManagerFuryTest, GainsFillTheUltimateOnceAndThenStop) {
    EXPECT_EQ(Gain(60), Strings{kIncrease});
    EXPECT_EQ(Entry("tPowersCurrentMana", 2), "n:60");
    EXPECT_EQ(Gain(60), (Strings{Event("s:onFuryFull, n:1, s:Fire"), "send u0 HUDInGame.onUltiReady(n:1, n:0)",
                                 Sound(5), kIncrease}));
    EXPECT_EQ(Entry("tPowersCurrentMana", 2), "n:100");
    // The fill time is keyed by the arcane's number as text, "0" for Fire, and the same clock
    // value of 7 goes into the two variables below.
    EXPECT_EQ(Key("htTimeFuryFilledByArcane", "0"), "n:7");
    EXPECT_EQ(Var("nLastUseUlti"), "n:7");
    EXPECT_EQ(Var("nLastTimeFuryGain"), "n:7");
    // At 100 a gain is dropped before it reports anything, so a full ultimate is not announced a
    // second time.
    EXPECT_EQ(Gain(60), Strings{});
    EXPECT_EQ(Gain(0), Strings{});
    // The zero gain above was silent only because the ultimate was full. At 40 it still sends the
    // increase event, with the mana unchanged.
    SetEntry("tPowersCurrentMana", 2, N(40));
    EXPECT_EQ(Gain(0), Strings{kIncrease});
    EXPECT_EQ(Entry("tPowersCurrentMana", 2), "n:40");
    // The other slot's ultimate.
    EXPECT_EQ(Gain(10, 1), Strings{Event("s:onFuryIncrease, n:1, s:Water")});
    EXPECT_EQ(Entry("tPowersCurrentMana", 5), "n:10");
}

TEST_F(PowerManagerFuryTest, ARefillRecordsTheNewTime) {
    Gain(100);
    // The ultimate must be emptied first, because a gain at 100 is dropped and would leave the old
    // time in place.
    SetEntry("tPowersCurrentMana", 2, N(0));
    // The clock moves only after the first fill, so reading 30 below proves that the stored time
    // is overwritten and not kept from that fill.
    flow.OverridePackage("korvaGame", "getElapsedInGameTime", [](i32, const Value*, Value* results) {
        results[0] = N(30);
        return 1;
    });
    Gain(100);
    EXPECT_EQ(Key("htTimeFuryFilledByArcane", "0"), "n:30");
}

// The factor applies to the gain, not to the stored mana: 60 * 0 leaves 40 and still reports an
// increase, then 20 * 0.5 adds 10 and gives 50.
TEST_F(PowerManagerFuryTest, MultiplierScalesTheGain) {
    Run("onSetFuryBonusMultiplier", {Arg::Number(0)});
    SetEntry("tPowersCurrentMana", 2, N(40));
    EXPECT_EQ(Gain(60), Strings{kIncrease});
    EXPECT_EQ(Entry("tPowersCurrentMana", 2), "n:40");
    Run("onSetFuryBonusMultiplier", {Arg::Number(0.5f)});
    Gain(20);
    EXPECT_EQ(Entry("tPowersCurrentMana", 2), "n:50");
    // Non-finite factors are refused.
    Run("onSetFuryBonusMultiplier", {Arg::Number(kNaN)});
    EXPECT_EQ(Var("nFuryBonusMultiplier"), "n:0.5");
    EXPECT_EQ(LogPrefix("[POWERS] PowerManagerAI.onSetFuryBonusMultiplier: refused value"), 1);
}

// A gain of 5 on 10 mana ends at 15 or, when blocked, stays at 10 with no event. Only the
// ultimate's own entry counts, so a curse on Fireball changes nothing, and an availability of nil
// does not block while false does.
TEST_F(PowerManagerFuryTest, CursesAndAvailabilityBlockGains) {
    struct Case {
        const char* what;
        int cursed;           // index cursed, or -1
        Value ultiAvailable;  // tPowersAvailable[2]
        bool blocked;
    };
    const Case cases[] = {
        {"cursed ultimate", 2, B(true), true},
        {"cursed ponctual", 0, B(true), false},
        {"ultimate unavailable", -1, B(false), true},
        {"ultimate availability nil", -1, OVXX::kNil, false},
    };
    SetVar("bShowLog", B(true));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // All six curse flags are rewritten for each case, otherwise the curse from the first row
        // would still block the later ones.
        SetTable("tPowersCursed", std::vector<Value>(6, B(false)));
        if (c.cursed >= 0) {
            SetEntry("tPowersCursed", c.cursed, B(true));
        }
        SetEntry("tPowersAvailable", 2, c.ultiAvailable);
        SetEntry("tPowersCurrentMana", 2, N(10));
        flow.Host().GetLog().Clear();
        EXPECT_EQ(Gain(5), c.blocked ? Strings{} : Strings{kIncrease});
        EXPECT_EQ(Entry("tPowersCurrentMana", 2), c.blocked ? "n:10" : "n:15");
        // Only the curse is logged. An unavailable ultimate refuses the gain without this line, so
        // the two causes can be told apart in the log.
        EXPECT_EQ(LogCount("[POWER] PowerManagerAI: Power MeteorShower is cursed, fury blocked."),
                  c.cursed == 2 ? 1 : 0);
    }
}

// Covers non-finite amounts, a number given as text, and slots that are out of range, fractional
// or nil. None may send an event or change the mana.
TEST_F(PowerManagerFuryTest, HostileGainsAreRefused) {
    for (const std::vector<Arg>& arguments :
         std::vector<std::vector<Arg>>{{Arg::Number(kNaN), Arg::Number(0)},
                                       {Arg::Number(std::numeric_limits<float>::infinity()), Arg::Number(0)},
                                       {Arg::Text("60"), Arg::Number(0)},
                                       {Arg::Number(60), Arg::Number(2)},
                                       {Arg::Number(60), Arg::Number(0.5f)},
                                       {Arg::Number(60), Arg::Nil()}}) {
        Run("onIncreaseFury", arguments);
        EXPECT_EQ(Packages("peltoEventManager"), Strings{});
    }
    // The starting state, untouched: ordinary powers full at 100, ultimates empty at 0.
    EXPECT_EQ(Table("tPowersCurrentMana"), (Strings{"n:100", "n:100", "n:0", "n:100", "n:100", "n:0"}));
    // Six calls but three log lines: half of the bad inputs are dropped without a "refused value"
    // entry.
    EXPECT_EQ(LogPrefix("[POWERS] PowerManagerAI.onIncreaseFury: refused value"), 3);
}

// Unlike onIncreaseFury, this handler does not cut at 100, so 150 is stored as given. It also
// sends no fury event, even though the value is past full.
TEST_F(PowerManagerFuryTest, SetArcaneFuryWritesTheUltimateUnbounded) {
    SetVar("bRunning", B(false));
    Run("onSetArcaneFury", {Arg::Text("Water"), Arg::Number(150)});
    EXPECT_EQ(Entry("tPowersCurrentMana", 5), "n:150");
    EXPECT_EQ(Entry("tPowersManaHasUpdated", 5), "b:1");
    EXPECT_EQ(Packages("peltoEventManager"), Strings{});
    // An arcane that is not set up and a non-finite amount are both ignored; Fire's ultimate keeps
    // its 0.
    Run("onSetArcaneFury", {Arg::Text("Earth"), Arg::Number(1)});
    Run("onSetArcaneFury", {Arg::Text("Fire"), Arg::Number(kNaN)});
    EXPECT_EQ(Entry("tPowersCurrentMana", 2), "n:0");
}

// The count's key is the power's name with the suffix appended as text, and nil appends nothing.
// Ids 9 and 13 both resolve to Blizzard, so with suffix 2 they share the key "Blizzard2" and reach
// 2.
TEST_F(PowerManagerFuryTest, HitsAreBookedByPowerNameAndSuffix) {
    struct Hit {
        Arg id;
        Arg suffix;
    };
    const std::vector<Hit> hits = {
        {Arg::Number(6), Arg::Nil()},      {Arg::Number(6), Arg::Nil()},        {Arg::Number(9), Arg::Number(2)},
        {Arg::Number(13), Arg::Number(2)}, {Arg::Number(5), Arg::Number(1.5f)}, {Arg::Number(4), Arg::Text("x")},
        {Arg::Number(2), Arg::Nil()},      {Arg::Number(99), Arg::Nil()},       {Arg::Text("6"), Arg::Number(1)},
    };
    for (const Hit& h : hits) {
        Run("onPowerHasHitACharacter", {h.id, h.suffix});
    }
    EXPECT_EQ(Key("htPowerCountByPowerId", "Fireball"), "n:2");
    EXPECT_EQ(Key("htPowerCountByPowerId", "Blizzard2"), "n:2");
    EXPECT_EQ(Key("htPowerCountByPowerId", "Tsunami1.5"), "n:1");
    EXPECT_EQ(Key("htPowerCountByPowerId", "IronBallx"), "n:1");
    EXPECT_EQ(Key("htPowerCountByPowerId", "LightningBolt"), "n:1");
    // Id 99 has no name and the text "6" is not converted to a number, so both are booked as
    // "unknown", the second with its suffix 1. Each also logs the unknown power line.
    EXPECT_EQ(Key("htPowerCountByPowerId", "unknown"), "n:1");
    EXPECT_EQ(Key("htPowerCountByPowerId", "unknown1"), "n:1");
    // Nine hits make seven keys, since Fireball and Blizzard2 each took two.
    EXPECT_EQ(KeyCount("htPowerCountByPowerId"), 7);
    EXPECT_EQ(LogCount("[Powers] unknown power!"), 2);
}

// The countdown is the power's curse duration times the multiplier: 4 * 1.5 = 6 for Fireball. A
// countdown of -1 means that none is running.
TEST_F(PowerManagerFuryTest, CurseStartsItsCountdownUnlessThePowerRuns) {
    SetVar("bShowLog", B(true));
    SetEntry("tPowersCurseDuration", 0, N(4));
    SetEntry("tPowerLevelOnLaunch", 0, N(2));
    Run("onSetCurseDurationMultiplier", {Arg::Number(1.5f)});
    const Strings trace = Run("onCursePower", {Arg::Text("Fireball")});
    EXPECT_EQ(Entry("tPowersCursed", 0), "b:1");
    EXPECT_EQ(Entry("tPowersCurseTime", 0), "n:6");
    EXPECT_EQ(LogCount("[POWERS] Power Fireball is now cursed."), 1);
    EXPECT_EQ(Reports(), (Strings{Event("s:onPowerCursed, n:1"),
                                  "pkg peltoBusiness.logEventForStat(s:CursedPower, b:0, s:MissionName, s:, "
                                  "s:PowerName, s:Fireball, s:Level, n:3)"}));
    EXPECT_EQ(Sends("u0 HUDInGame.onCursePower"), Strings{"send u0 HUDInGame.onCursePower(n:0, n:1)"});

    // A running power: cursed at once, its countdown left to its end.
    SetEntry("tPowersCurseDuration", 3, N(2));
    SetEntry("tPowersIsLaunched", 3, B(true));
    Run("onCursePower", {Arg::Text("Rain")});
    EXPECT_EQ(Entry("tPowersCursed", 3), "b:1");
    EXPECT_EQ(Entry("tPowersCurseTime", 3), "n:-1");
    // onEndPower is what starts the delayed countdown, again with the multiplier applied: 2 * 1.5
    // = 3.
    Run("onEndPower", {Arg::Text("Rain")});
    EXPECT_EQ(Entry("tPowersCurseTime", 3), "n:3");

    // A power that is not set up and a nil name must leave the trace empty: no event, no
    // statistic, no HUD call.
    EXPECT_EQ(Run("onCursePower", {Arg::Text("IronBall")}), Strings{});
    EXPECT_EQ(Run("onCursePower", {Arg::Nil()}), Strings{});
}

// Caps lie between 1 and nNbLevelPerPower, which is 3 until the test changes it. Lowering a cap
// also cuts the mana to cap / levels of the full 100.
TEST_F(PowerManagerFuryTest, LevelCaps) {
    SetVar("bRunning", B(false));
    Run("onSetPowerLevelMax", {Arg::Text("Fireball"), Arg::Number(5)});
    EXPECT_EQ(Entry("tPowersLevelMax", 0), "n:3");
    EXPECT_EQ(Entry("tPowersCurrentMana", 0), "n:100");
    // Cleared so that the flag read further down can only come from the second cap change.
    SetEntry("tPowersManaHasUpdated", 0, B(false));
    Run("onSetPowerLevelMax", {Arg::Text("Fireball"), Arg::Number(1)});
    EXPECT_EQ(Entry("tPowersLevelMax", 0), "n:1");
    float mana = 0;
    // Cap 1 of 3 leaves 100 / 3 mana. That is not an exact float, so the number is read directly
    // and compared with a tolerance instead of as text.
    As([&](PowerManagerAI& m) { mana = OVXX::table.getAt(m.GetVariable(S("tPowersCurrentMana")), N(0)).GetNumber(); });
    EXPECT_NEAR(mana, 100.0f / 3.0f, 1e-4f);
    EXPECT_EQ(Entry("tPowersManaHasUpdated", 0), "b:1");
    // Below 1 counts as 1; non-finite is refused.
    Run("onSetPowerLevelMax", {Arg::Text("Firewall"), Arg::Number(-4)});
    EXPECT_EQ(Entry("tPowersLevelMax", 1), "n:1");
    Run("onSetPowerLevelMax", {Arg::Text("Rain"), Arg::Number(kNaN)});
    EXPECT_EQ(Entry("tPowersLevelMax", 3), "n:3");
    EXPECT_EQ(LogPrefix("[POWERS] PowerManagerAI.setPowerLevelMax: refused value"), 1);
    // An ultimate's level is its start ratio; its mana and cap stay.
    SetEntry("tPowersCurrentMana", 2, N(100));
    Run("onSetPowerLevelMax", {Arg::Text("MeteorShower"), Arg::Number(2)});
    // The ratio fits (level - 1) / (levels - 1): level 2 of 3 gives 1 / 2 = 0.5.
    EXPECT_EQ(Entry("tArcaneUltiStartQTEValue", 0), "n:0.5");
    EXPECT_EQ(Entry("tPowersCurrentMana", 2), "n:100");
    EXPECT_EQ(Entry("tPowersLevelMax", 2), "n:3");
    // One level per power: the start ratio is 1.
    SetVar("nNbLevelPerPower", N(1));
    Run("onSetPowerLevelMax", {Arg::Text("Flood"), Arg::Number(1)});
    EXPECT_EQ(Entry("tArcaneUltiStartQTEValue", 1), "n:1");
    Run("onSetPowerLevelMax", {Arg::Text("Crush"), Arg::Number(1)});
}

// The save key is prefix, power name and suffix joined, as in "PowerFireballLevel". A text value
// or an absent key leaves the cap at 3.
TEST_F(PowerManagerFuryTest, LevelCapsFromTheSave) {
    SetVar("bRunning", B(false));
    saved["PowerFireballLevel"] = N(2);
    saved["PowerFirewallLevel"] = S("two");
    saved["PowerMeteorShowerLevel"] = N(1);
    Run("onSetPowersLevelMaxFromSave", {Arg::Number(kSaveDictionary), Arg::Text("Power"), Arg::Text("Level")});
    EXPECT_EQ(LogCount("Fireball) PowerFireballLevel: level 2"), 1);
    EXPECT_EQ(LogPrefix("Rain) PowerRainLevel: level "), 1);
    EXPECT_EQ(Table("tPowersLevelMax"), (Strings{"n:2", "n:3", "n:3", "n:3", "n:3", "n:3"}));
    // MeteorShower's saved level 1 becomes a start ratio of (1 - 1) / (3 - 1) = 0, while its entry
    // in the cap table above stays at 3.
    EXPECT_EQ(Entry("tArcaneUltiStartQTEValue", 0), "n:0");

    // Demo mode keeps the current caps.
    session["bDemoMode"] = true;
    saved["PowerFireballLevel"] = N(1);
    Run("onSetPowersLevelMaxFromSave", {Arg::Number(kSaveDictionary), Arg::Text("Power"), Arg::Text("Level")});
    EXPECT_EQ(Entry("tPowersLevelMax", 0), "n:2");
}

// ---- tuning ----

TEST_F(PowerManagerTuningTest, RegenerationFactorsReplace) {
    Begin(2);
    SetTable("tPowersManaRegen", {N(1), N(2), N(3), N(4), N(5), N(6)});
    Run("onIncreaseAllManaRegen", {Arg::Number(2)});
    // The repeat must not compound: Fireball stays at 1 * 2 = 2 and does not reach 4.
    Run("onIncreaseAllManaRegen", {Arg::Number(2)});
    EXPECT_EQ(Table("tPowersCurrentManaRegen"), (Strings{"n:2", "n:4", "n:6", "n:8", "n:10", "n:12"}));
    // Reset returns Firewall to its base of 2. Water's factor 3 works from the bases 4, 5 and 6,
    // giving 12, 15 and 18 and replacing the earlier doubling. onSetManaRegen stores 9 as it is.
    Run("onResetManaRegen", {Arg::Text("Firewall")});
    Run("onIncreaseManaRegenForArcane", {Arg::Text("Water"), Arg::Number(3)});
    Run("onSetManaRegen", {Arg::Text("Fireball"), Arg::Number(9)});
    EXPECT_EQ(Table("tPowersCurrentManaRegen"), (Strings{"n:9", "n:2", "n:6", "n:12", "n:15", "n:18"}));
    Run("onIncreaseAllManaRegen", {Arg::Number(kNaN)});
    Run("onSetManaRegen", {Arg::Text("Fireball"), Arg::Number(kNaN)});
    Run("onIncreaseManaRegenForArcane", {Arg::Text("Earth"), Arg::Number(3)});
    EXPECT_EQ(Table("tPowersCurrentManaRegen"), (Strings{"n:9", "n:2", "n:6", "n:12", "n:15", "n:18"}));
}

// Power thresholds are indexed by power and QTE ratios by arcane, Fire at 0 and Water at 1.
// Entries that were not asked for remain at -1.
TEST_F(PowerManagerTuningTest, ThresholdSettersStore) {
    Begin(2);
    Run("onAskManaAbove", {Arg::Text("Fireball"), Arg::Number(50)});
    Run("onAskManaBelow", {Arg::Text("Rain"), Arg::Number(20)});
    Run("onAskPowerNotUseForATime", {Arg::Text("Flood"), Arg::Number(30)});
    Run("onAskQTERatioAbove", {Arg::Text("Water"), Arg::Number(0.5f)});
    Run("onAskQTERatioBelow", {Arg::Text("Fire"), Arg::Number(0.25f)});
    Run("onAskMiniGameNotUseForATime", {Arg::Number(12)});
    Run("onAskManaAbove", {Arg::Text("Crush"), Arg::Number(50)});
    EXPECT_EQ(Entry("tEventManaAbove", 0), "n:50");
    EXPECT_EQ(Entry("tEventManaBelow", 3), "n:20");
    EXPECT_EQ(Entry("tEventPowerNotUseForATime", 5), "n:30");
    EXPECT_EQ(Table("tEventArcaneQTERatioAbove"), (Strings{"n:-1", "n:0.5"}));
    EXPECT_EQ(Table("tEventArcaneQTERatioBelow"), (Strings{"n:0.25", "n:-1"}));
    EXPECT_EQ(Var("nEventMiniGameNotUsedMaxTime"), "n:12");
}

TEST_F(PowerManagerTuningTest, SwitchesAndDirectMana) {
    Begin(2);
    SetVar("bShowLog", B(true));
    Run("onEnableReloadMana", {Arg::Boolean(false)});
    EXPECT_EQ(LogCount("[POWERS] Mana regen unavailable"), 1);
    EXPECT_EQ(Var("bRegenManaAvailable"), "b:0");
    Run("onEnableReloadMana", {Arg::Boolean(true)});
    EXPECT_EQ(LogCount("[POWERS] Mana regen available"), 1);
    EXPECT_EQ(Var("bRegenManaAvailable"), "b:1");
    // The singular and the plural handler write the same variable, so the last call wins.
    Run("onEnablePowerLaunch", {Arg::Boolean(false)});
    EXPECT_EQ(Var("bPowerLaunchEnable"), "b:0");
    Run("onEnablePowersLaunch", {Arg::Boolean(true)});
    EXPECT_EQ(Var("bPowerLaunchEnable"), "b:1");
    Run("onEnableMiniGamePower", {Arg::Boolean(true)});
    EXPECT_EQ(Var("bMiniGamePowerAvailable"), "b:1");

    Run("onEnablePower", {Arg::Text("Rain"), Arg::Boolean(false)});
    EXPECT_EQ(LogCount("[POWERS] Power Rain is not available anymore"), 1);
    EXPECT_EQ(Entry("tPowersAvailable", 3), "b:0");
    EXPECT_EQ(Sends("u0 HUDInGame.onEnablePower"), Strings{"send u0 HUDInGame.onEnablePower(n:1, n:3, b:0)"});
    // Without a second argument the entry becomes nil, neither true nor false. For fury gains nil
    // does not count as unavailable.
    Run("onEnablePower", {Arg::Text("Rain")});
    EXPECT_EQ(Entry("tPowersAvailable", 3), "nil");

    SetVar("bRunning", B(false));
    Run("onSetPowerMana", {Arg::Text("Fireball"), Arg::Number(12)});
    Run("onSetPowerMana", {Arg::Text("Firewall"), Arg::Number(kNaN)});
    EXPECT_EQ(Entry("tPowersCurrentMana", 0), "n:12");
    EXPECT_EQ(Entry("tPowersCurrentMana", 1), "n:100");
    // The cheat fill writes 100 whatever nManaMax, ultimates too, with no
    // fury event.
    for (const float manaMax : {80.0f, 150.0f}) {
        SCOPED_TRACE(manaMax);
        SetVar("nManaMax", N(manaMax));
        Run("onFillPowersInstantly");
        EXPECT_EQ(Table("tPowersCurrentMana"), (Strings{"n:100", "n:100", "n:100", "n:100", "n:100", "n:100"}));
        EXPECT_EQ(Table("tPowersManaHasUpdated"), (Strings{"b:1", "b:1", "b:1", "b:1", "b:1", "b:1"}));
        EXPECT_EQ(Packages("peltoEventManager"), Strings{});
    }
}

// IronBall exists only once a third arcane is set up. With two the handler logs that it was not
// found; with three it forwards the request to the power and logs that.
TEST_F(PowerManagerTuningTest, IronBallDependance) {
    Begin(2);
    Run("onComputeIronStonDependance");
    EXPECT_EQ(LogCount("PowerManagerAI.onComputeIronStonDependance: IronBall not found!"), 1);
    Begin(3);
    const Strings trace = Run("onComputeIronStonDependance");
    EXPECT_EQ(Sends(PowerRef("IronBall") + " PowerRollingStoneAI."),
              Strings{"send " + PowerRef("IronBall") + " PowerRollingStoneAI.onComputeTowerDependance()"});
    EXPECT_EQ(LogCount("Sent to IronBall: onComputeTowerDependance"), 1);
}

}  // namespace
