// PowerManagerAI: the launch check, launch requests, launches and the end
// of a power.

#include <functional>
#include <string>
#include <vector>

#include "scripts/powers/PowerManagerRunFixture.h"

namespace {

using Arg = FlowModelHost::Arg;
using Strings = std::vector<std::string>;
using OVXX::B;
using OVXX::N;
using OVXX::S;

class PowerManagerLaunchTest : public PowerManagerRunFixture {
protected:
    Arg Target() const { return Arg::ObjectRef(tagged.at("TowerManager")); }
    void Launch(float type) { Deliver("onLaunchPower", {Arg::Number(type), Target()}); }
};

class PowerManagerLaunchEndTest : public PowerManagerLaunchTest {};

TEST_F(PowerManagerLaunchTest, CheckTable) {
    struct Case {
        const char* what;
        int index;
        std::function<void()> arrange;
        float code;
        const char* message;  // "" for none
        const char* clicked;  // the onPowerClicked flag, "" for no event
    };
    const Case cases[] = {
        {"not running", 0, [&] { SetVar("bRunning", B(false)); }, -1,
         "[POWERS] PowerManagerAI.onLaunchPower: PowerManager not running or power launch not enable", ""},
        {"launch off", 0, [&] { SetVar("bPowerLaunchEnable", B(false)); }, -1,
         "[POWERS] PowerManagerAI.onLaunchPower: PowerManager not running or power launch not enable", ""},
        {"slot off", 0, [&] { SetEntry("tArcaneAvailable", 0, B(false)); }, -2,
         "[POWERS] PowerManagerAI.onLaunchPower: Current arcane(Fire) not available.", ""},
        {"slot entry not a boolean", 0, [&] { SetEntry("tArcaneAvailable", 0, N(0)); }, 2, "", "b:0"},
        {"no object", 0, [&] { SetEntry("tPowers", 0, OVXX::kNil); }, -3,
         "[POWERS] PowerManagerAI.onLaunchPower: Power Fireball not defined, current arcane : Fire", ""},
        {"power off", 0, [&] { SetEntry("tPowersAvailable", 0, B(false)); }, -4,
         "[POWERS] PowerManagerAI.onLaunchPower: Power Fireball not available.", ""},
        {"reloading", 0, [&] { SetEntry("tPowersCurrentTimeReload", 0, N(0.5f)); }, -5,
         "[POWERS] PowerManagerAI.onLaunchPower: Power Fireball not reloaded yet, left 0.5 s.", "b:1"},
        {"trail running", 0, [&] { SetEntry("tPowersCurrentTimeReload", 0, N(-2)); }, -5,
         "[POWERS] PowerManagerAI.onLaunchPower: Power Fireball not reloaded yet, left -2 s.", "b:1"},
        {"cursed", 0, [&] { SetEntry("tPowersCursed", 0, B(true)); }, -6,
         "[POWERS] PowerManagerAI.onLaunchPower: Power Fireball is cursed.", "b:0"},
        {"no mana", 0,
         [&] {
             SetEntry("tPowersManaCost", 0, N(10));
             SetEntry("tPowersCurrentMana", 0, N(9));
         },
         -7, "[POWERS] PowerManagerAI: Power  Fireball, not enough mana to launch it (10/9)", "b:1"},
        {"mana nil", 0, [&] { SetEntry("tPowersCurrentMana", 0, OVXX::kNil); }, -7,
         "[POWERS] PowerManagerAI: Power  Fireball, not enough mana to launch it (20/nil)", "b:1"},
        {"another ultimate", 2,
         [&] {
             SetEntry("tPowersCurrentMana", 2, N(100));
             SetVar("nCurrentDirectionnalPowerId", N(5));
         },
         -8,
         "[POWERS] PowerManagerAI: Power  MeteorShower cannot be launched because another directionnal power is "
         "running (Flood)",
         ""},
        {"level 1 of 10/20/30", 0,
         [&] {
             SetEntry("tPowersManaCost", 0, N(10));
             SetEntry("tPowersManaCost", 1, N(20));
             SetEntry("tPowersManaCost", 2, N(30));
             SetEntry("tPowersCurrentMana", 0, N(20));
         },
         1, "", "b:0"},
    };
    for (const Case& c : cases) {
        Init();
        Start();
        SetVar("bPowerLaunchEnable", B(true));
        c.arrange();
        float code = 0;
        flow.Host().GetLog().Clear();
        As([&](PowerManagerAI& m) { code = m.checkPowerLaunch(N(static_cast<float>(c.index)), N(0)).GetNumber(); });
        EXPECT_EQ(code, c.code) << c.what;
        if (c.message[0] != '\0') {
            EXPECT_EQ(LogCount(c.message), 1) << c.what;
            // Written only while bShowLog is true.
            SetVar("bShowLog", B(false));
            flow.Host().GetLog().Clear();
            As([&](PowerManagerAI& m) { m.checkPowerLaunch(N(static_cast<float>(c.index)), N(0)); });
            EXPECT_EQ(LogCount(c.message), 0) << c.what;
            SetVar("bShowLog", B(true));
        }
        Launch(static_cast<float>(c.index));
        const Strings clicked = Sends("u0 HUDInGame.onPowerClicked");
        if (c.clicked[0] == '\0') {
            EXPECT_TRUE(clicked.empty()) << c.what;
        } else {
            EXPECT_EQ(clicked, (Strings{"send u0 HUDInGame.onPowerClicked(n:1, n:" + std::to_string(c.index) + ", " +
                                        c.clicked + ")"}))
                << c.what;
        }
        if (c.code == 1) {
            EXPECT_EQ(Entry("tPowersCurrentMana", 0), "n:0") << c.what;
            EXPECT_EQ(Entry("tPowerLevelOnLaunch", 0), "n:1") << c.what;
        }
    }
}

TEST_F(PowerManagerLaunchTest, PonctualTrace) {
    Launch(0);
    const std::string fireball = PowerRef("Fireball");
    const Strings trace = flow.TraceTexts();
    ASSERT_GE(trace.size(), 10u);
    EXPECT_EQ(Strings(trace.begin(), trace.begin() + 10),
              (Strings{"send u0 HUDInGame.onPowerClicked(n:1, n:0, b:0)",
                       "send u0 AchievementsAI.onSpecificUpdateForAchievementLevel3(n:0)",
                       "send u0 HUDInGame.onUpdateHighlightReloadTime(n:1, n:0, n:0, n:0)",
                       "send " + fireball + " Probe.onLaunchPower(n:2, o12)", Challenge("s:monoManiac, n:1"),
                       "pkg peltoBusiness.logEventForStat(s:LaunchLocalPower, b:0, s:MissionName, s:, s:PowerName, "
                       "s:Fireball, s:Level, n:2)",
                       Event("s:onUseArcane, n:1, s:Fire"), Event("s:onUsePower, n:1, s:Fireball"),
                       Event("s:onUsePowerLevel, n:1, s:Fireball, n:3"),
                       "send u0 HUDInGame.onUpdateManaFiller(n:1, n:0, n:40)"}));
    EXPECT_EQ(LogCount("[POWERS] PowerManagerAI: launching power  Fireball level 3, current arcane : Fire"), 1);
    EXPECT_EQ(Entry("tPowersCurrentTimeReload", 0), "n:2");
    EXPECT_EQ(Entry("tPowersIsLaunched", 0), "b:1");
    EXPECT_EQ(Entry("tPowersManaHasUpdated", 0), "b:0");  // the frame after saw no regeneration
    EXPECT_EQ(Entry("tPowerLevelOnLaunch", 0), "n:2");
    EXPECT_EQ(Entry("tPowersLastTimeUse", 0), "n:7");
    EXPECT_EQ(Var("nLastUsePonctual"), "n:7");
}

TEST_F(PowerManagerLaunchTest, AchievementAtFullMana) {
    struct Case {
        float mana;
        bool sent;
    };
    // Costs 20/40/60: 99 and 98.9 launch level 2, 50 level 1.
    const Case cases[] = {{99, true}, {100, true}, {98.9f, false}, {50, false}};
    // The stand-in logs the call.
    flow.Attach("AchievementsAI");
    for (const Case& c : cases) {
        flow.Host().GetLog().Clear();
        SetEntry("tPowersCurrentTimeReload", 0, N(0));
        SetEntry("tPowersCurrentMana", 0, N(c.mana));
        Launch(0);
        EXPECT_EQ(Sends("u0 AchievementsAI.").size(), c.sent ? 1u : 0u) << c.mana;
        EXPECT_EQ(LogCount("[ACHIEVEMENTS] AchievementsAI.onSpecificUpdateForAchievementLevel3 0"), c.sent ? 1 : 0)
            << c.mana;
        EXPECT_EQ(Sends("u0 HUDInGame.onPowerClicked"), (Strings{"send u0 HUDInGame.onPowerClicked(n:1, n:0, b:0)"}))
            << c.mana;
    }
}

TEST_F(PowerManagerLaunchTest, ManaBelowFiresOnce) {
    SetEntry("tEventManaBelow", 0, N(50));
    Launch(0);  // 100 - 60 = 40
    EXPECT_EQ(Packages("peltoEventManager.sendEventToEventManager(s:onManaBelow"),
              (Strings{Event("s:onManaBelow, n:1, s:Fireball")}));
    EXPECT_EQ(Entry("tEventManaBelow", 0), "n:-1");
    SetEntry("tPowersCurrentTimeReload", 0, N(0));
    Launch(0);
    EXPECT_TRUE(Packages("peltoEventManager.sendEventToEventManager(s:onManaBelow").empty());
    // A threshold not above what is left stays armed.
    SetEntry("tEventManaBelow", 0, N(40));
    SetEntry("tPowersCurrentMana", 0, N(100));
    SetEntry("tPowersCurrentTimeReload", 0, N(0));
    Launch(0);
    EXPECT_EQ(Entry("tEventManaBelow", 0), "n:40");
}

TEST_F(PowerManagerLaunchTest, FireballsInARow) {
    for (int n = 1; n <= 3; ++n) {
        SetEntry("tPowersCurrentTimeReload", 0, N(0));
        SetEntry("tPowersCurrentMana", 0, N(100));
        Launch(0);
        EXPECT_EQ(Sends("u0 ChallengeAI."), (Strings{Challenge("s:monoManiac, n:" + std::to_string(n))}));
    }
    SetVar("nCurrentArcaneNum", N(1));
    Launch(0);  // Rain
    EXPECT_EQ(Sends("u0 HUDInGame.onPowerClicked"), (Strings{"send u0 HUDInGame.onPowerClicked(n:1, n:3, b:0)"}));
    EXPECT_TRUE(Sends("u0 ChallengeAI.").empty());
    EXPECT_EQ(Var("nNbFireballLaunchInARow"), "n:0");
}

TEST_F(PowerManagerLaunchTest, TrailWaitsForItsEnd) {
    Launch(1);
    EXPECT_EQ(Packages("peltoBusiness"), (Strings{"pkg peltoBusiness.logEventForStat(s:LaunchTrailPower, b:1, "
                                                  "s:MissionName, s:, s:PowerName, s:Firewall, s:Level, n:2)"}));
    EXPECT_EQ(Packages("korvaGame.setPowerState"), (Strings{"pkg korvaGame.setPowerState(n:1, n:2, n:1)"}));
    EXPECT_EQ(Entry("tPowersCurrentTimeReload", 1), "n:-2");
    EXPECT_EQ(Var("nLastUseTrail"), "n:7");
    // Refused while it runs, however long.
    Frame(10.0f);
    Launch(1);
    EXPECT_EQ(Sends("u0 HUDInGame.onPowerClicked"), (Strings{"send u0 HUDInGame.onPowerClicked(n:1, n:1, b:1)"}));
    EXPECT_EQ(Entry("tPowersCurrentTimeReload", 1), "n:-2");
    Deliver("onEndPower", {Arg::Text("Firewall"), Arg::Number(1)});
    EXPECT_EQ(Entry("tPowersCurrentTimeReload", 1), "n:2");
    EXPECT_EQ(Entry("tPowersIsLaunched", 1), "b:0");
}

TEST_F(PowerManagerLaunchTest, UltimateTrace) {
    const std::string meteor = PowerRef("MeteorShower");
    SetEntry("tPowersCurrentMana", 2, N(100));
    SetKey("htTimeFuryFilledByArcane", "0", N(2));
    Deliver("onLaunchPower", {Arg::Number(2), Target(), Arg::Number(0.25f), Arg::Text("fourth")});
    // The power model's launch is sent at once ("now"), inside the handler.
    const Strings trace = flow.TraceTexts();
    ASSERT_GE(trace.size(), 7u);
    EXPECT_EQ(Strings(trace.begin(), trace.begin() + 7),
              (Strings{"send u0 HUDInGame.onPowerClicked(n:1, n:2, b:0)",
                       "send u0 AchievementsAI.onSpecificUpdateForAchievementLevel3(n:2)",
                       "send u0 HUDInGame.onUpdateHighlightReloadTime(n:1, n:2, n:0, n:0)",
                       "now " + meteor + " Probe.onLaunchPower(n:0, n:0, n:0, n:0.25, s:fourth, b:0)",
                       Challenge("s:nightBringer, n:1"), Challenge("s:kindleShaker, n:5"),
                       "now u0 HUDInGame.onUpdateQTE(n:1, n:0, n:0, n:2)"}));
    EXPECT_EQ(Packages("korvaGame.setPowerState"), (Strings{"pkg korvaGame.setPowerState(n:2, n:3, n:1)"}));
    EXPECT_EQ(KeyCount("htTimeFuryFilledByArcane"), 0);
    EXPECT_EQ(Entry("tArcaneUltiQTECurrentTime", 0), "n:3");
    EXPECT_EQ(Var("nCurrentDirectionnalPowerId"), "n:2");
    EXPECT_EQ(Var("nLastUseUlti"), "n:-1");
    EXPECT_EQ(Var("nNbFireballLaunchInARow"), "n:0");
    EXPECT_EQ(Entry("tPowersCurrentTimeReload", 2), "n:3");
    EXPECT_TRUE(Sends(meteor + " Probe.onSetPowerRatio").empty());  // the QTE gives the ratio

    // A second ultimate, of either slot, is refused without a click.
    SetVar("nCurrentArcaneNum", N(1));
    SetEntry("tPowersCurrentMana", 5, N(100));
    Launch(2);
    EXPECT_TRUE(Sends("u0 HUDInGame.onPowerClicked").empty());
    EXPECT_TRUE(Sends(PowerRef("Flood")).empty());
    SetVar("nCurrentArcaneNum", N(0));
    SetEntry("tPowersCurrentTimeReload", 2, N(0));
    SetEntry("tPowersCurrentMana", 2, N(100));
    Launch(2);
    EXPECT_TRUE(Sends("u0 HUDInGame.onPowerClicked").empty());
    EXPECT_EQ(LogCount("[POWERS] PowerManagerAI: Power  MeteorShower cannot be launched because another directionnal "
                       "power is running (MeteorShower)"),
              1);
}

TEST_F(PowerManagerLaunchTest, UltimateWithoutQTE) {
    struct Case {
        float start;
        bool queued;
    };
    const Case cases[] = {{0.7f, true}, {0, false}, {-1, false}};
    const std::string meteor = PowerRef("MeteorShower");
    for (const Case& c : cases) {
        SetVar("bQTEEnabled", B(false));
        SetVar("nCurrentDirectionnalPowerId", N(-1));
        SetEntry("tPowersCurrentMana", 2, N(100));
        SetEntry("tPowersCurrentTimeReload", 2, N(0));
        SetEntry("tArcaneUltiStartQTEValue", 0, N(c.start));
        Launch(2);
        EXPECT_EQ(Sends(meteor + " Probe.onSetPowerRatio"),
                  c.queued ? Strings{"send " + meteor + " Probe.onSetPowerRatio(n:0.7)"} : Strings{})
            << c.start;
    }
}

TEST_F(PowerManagerLaunchTest, InvalidPowerType) {
    const Arg types[] = {Arg::Number(-1),       Arg::Number(3), Arg::Number(4), Arg::Number(0.5f), Arg::Number(NAN),
                         Arg::Number(INFINITY), Arg::Nil(),     Arg::Text("0"), Arg::Boolean(true)};
    SetVar("bShowLog", B(false));
    for (const char* handler : {"onLaunchPower", "onAskForLaunch"}) {
        for (const Arg& type : types) {
            flow.Host().GetLog().Clear();
            Deliver(handler, {type, Target()});
            EXPECT_EQ(LogCount("[POWERS] Invalid power id!"), 1) << handler << " " << type.number;
            EXPECT_TRUE(Sends("u0 HUDInGame.onPowerClicked").empty()) << handler << " " << type.number;
            EXPECT_TRUE(Packages("peltoBusiness").empty()) << handler << " " << type.number;
            EXPECT_TRUE(Packages("korvaGame.setPowerState").empty()) << handler << " " << type.number;
        }
    }
    EXPECT_EQ(Table("tPowersIsLaunched"), Strings(6, "b:0"));
}

TEST_F(PowerManagerLaunchTest, AskForLaunch) {
    flow.TraceSlots({ScriptAPI::Slot::sound_stop, ScriptAPI::Slot::sound_play});
    // An ultimate asked for: locking, and its timed statistics.
    SetEntry("tPowersCurrentMana", 2, N(100));
    Deliver("onAskForLaunch", {Arg::Number(2)});
    EXPECT_EQ(Packages("korvaGame.setPowerState"), (Strings{"pkg korvaGame.setPowerState(n:2, n:1, n:1)"}));
    EXPECT_EQ(Packages("peltoBusiness"), (Strings{"pkg peltoBusiness.logEventForStat(s:LaunchUltimatePower, b:1, "
                                                  "s:MissionName, s:, s:PowerName, s:MeteorShower, s:Level, n:3)"}));
    EXPECT_EQ(Entry("tUltiPowerStates", 0), "n:1");

    // A trail asked for on slot 1: locked, and the slot remembered.
    SetVar("nCurrentArcaneNum", N(1));
    Deliver("onAskForLaunch", {Arg::Number(1)});
    EXPECT_EQ(Packages("korvaGame.setPowerState"), (Strings{"pkg korvaGame.setPowerState(n:1, n:1, n:1)"}));
    EXPECT_EQ(Var("nArcaneNumTrailTriggered"), "n:1");
    EXPECT_TRUE(Packages("peltoBusiness").empty());

    // Refusals: feedback, the no-energy sound on -7 and -5, statistics.
    struct Refusal {
        const char* what;
        const char* table;
        OVXX::AIVariable value;
        const char* clicked;
        bool sound;
    };
    const Refusal refusals[] = {{"no mana", "tPowersCurrentMana", N(0), "b:1", true},
                                {"reloading", "tPowersCurrentTimeReload", N(1), "b:1", true},
                                {"cursed", "tPowersCursed", B(true), "b:0", false},
                                {"power off", "tPowersAvailable", B(false), "", false}};
    for (const Refusal& r : refusals) {
        Init();
        Start();
        SetEntry(r.table, 4, r.value);
        SetVar("nCurrentArcaneNum", N(1));
        Deliver("onAskForLaunch", {Arg::Number(1)});
        EXPECT_EQ(Sends("u0 HUDInGame.onPowerClicked"),
                  r.clicked[0] == '\0'
                      ? Strings{}
                      : Strings{std::string("send u0 HUDInGame.onPowerClicked(n:1, n:4, ") + r.clicked + ")"})
            << r.what;
        EXPECT_EQ(flow.TraceTexts("call sound.play(o10, n:2").size(), r.sound ? 1u : 0u) << r.what;
        EXPECT_EQ(Packages("peltoBusiness"), (Strings{"pkg peltoBusiness.logEventForStat(s:LaunchUnavailablePower, "
                                                      "b:0, s:MissionName, s:, s:PowerName, s:Blizzard)"}))
            << r.what;
        EXPECT_TRUE(Packages("korvaGame.setPowerState").empty()) << r.what;
    }
}

// ---- end of a power ----

TEST_F(PowerManagerLaunchEndTest, UnknownNameRunsOnlyTheMiniGameAnswer) {
    SetVar("bMiniGameWaitEndPower", B(true));
    Deliver("onEndPower", {Arg::Text("Nothing"), Arg::Number(1)});
    EXPECT_EQ(flow.TraceTexts(), (Strings{"send o11 CharacterFactoryAI.onPowerReadyForMiniGame(n:1)"}));
    EXPECT_EQ(Var("bMiniGameWaitEndPower"), "b:0");
    // Without the wait nothing at all.
    Deliver("onEndPower", {Arg::Text("Nothing"), Arg::Number(1)});
    EXPECT_TRUE(flow.TraceTexts().empty());
    // Not running: not even the answer.
    SetVar("bMiniGameWaitEndPower", B(true));
    SetVar("bRunning", B(false));
    Deliver("onEndPower", {Arg::Text("Fireball"), Arg::Number(1)});
    EXPECT_TRUE(flow.TraceTexts().empty());
}

TEST_F(PowerManagerLaunchEndTest, HitBookkeeping) {
    struct Case {
        const char* name;
        bool hit;
        Strings challenges;
    };
    const Case cases[] = {{"Fireball", true, {}},
                          {"Fireball", false, {Challenge("s:blindShooter, n:1")}},
                          {"MeteorShower", true, {}},
                          {"MeteorShower", false, {Challenge("s:iDidItOnPurpose, n:1")}},
                          {"Firewall", false, {}}};
    for (const Case& c : cases) {
        const std::string key = std::string(c.name) + "7";
        if (c.hit) {
            SetKey("htPowerCountByPowerId", key, B(true));
        }
        flow.Host().GetLog().Clear();
        Deliver("onEndPower", {Arg::Text(c.name), Arg::Number(7)});
        EXPECT_EQ(Sends("u0 ChallengeAI."), c.challenges) << c.name << c.hit;
        EXPECT_EQ(Key("htPowerCountByPowerId", key), "nil") << c.name;
        EXPECT_EQ(Key("htPowerUsedDuringThisGame", c.name), "b:1") << c.name;
        EXPECT_EQ(Packages("peltoEventManager"), (Strings{Event(std::string("s:onEndPower, n:1, s:") + c.name)}))
            << c.name;
        EXPECT_EQ(LogCount(std::string("[Powers] PowerManagerAI.onEndPower  ") + c.name), 1) << c.name;
    }
}

TEST_F(PowerManagerLaunchEndTest, TrailAndUltimateStates) {
    struct Case {
        const char* what;
        const char* name;
        bool tabletMode;
        float trailState;
        Strings calls;  // states and statistics
    };
    const std::string completedTrail =
        "pkg peltoBusiness.stopLogEventForStat(s:LaunchTrailPower, s:EndState, "
        "s:Completed)";
    const Case cases[] = {
        {"tablet, running", "Firewall", true, 2, {completedTrail, "pkg korvaGame.setPowerState(n:1, n:0, n:1)"}},
        {"tablet, locked", "Firewall", true, 1, {"pkg korvaGame.setPowerState(n:1, n:0, n:1)"}},
        {"outside tablet", "Firewall", false, 2, {"pkg korvaGame.setPowerState(n:1, n:3, n:1)"}},
        {"another slot's trail", "Blizzard", true, 2, {}},
        {"ultimate",
         "MeteorShower",
         false,
         3,
         {"pkg korvaGame.setPowerState(n:2, n:0, n:1)",
          "pkg peltoBusiness.stopLogEventForStat(s:LaunchUltimatePower, s:EndState, s:Completed)"}},
        {"ponctual", "Fireball", true, 2, {}},
    };
    for (const Case& c : cases) {
        tablet = c.tabletMode;
        SetVar("nCurrentDirectionnalPowerId", N(2));
        SetTable("tTrailPowerState", {N(c.trailState), N(c.trailState)});
        Deliver("onEndPower", {Arg::Text(c.name), Arg::Number(1)});
        Strings calls = Packages("korvaGame.setPowerState");
        const Strings stats = Packages("peltoBusiness");
        calls.insert(std::string(c.name) == "MeteorShower" ? calls.end() : calls.begin(), stats.begin(), stats.end());
        EXPECT_EQ(calls, c.calls) << c.what;
        EXPECT_EQ(Var("nCurrentDirectionnalPowerId"), std::string(c.name) == "MeteorShower" ? "n:-1" : "n:2") << c.what;
    }
}

TEST_F(PowerManagerLaunchEndTest, CurseCountsFromTheEnd) {
    SetVar("nCurseDurationMultiplier", N(2));
    Launch(0);
    SetEntry("tPowersCursed", 0, B(true));
    Frame(1.0f);
    EXPECT_EQ(Entry("tPowersCurseTime", 0), "n:-1");  // not counting while it runs
    Deliver("onEndPower", {Arg::Text("Fireball"), Arg::Number(1)});
    EXPECT_EQ(Entry("tPowersCurseTime", 0), "n:8");  // 4 x 2
    EXPECT_EQ(Entry("tPowersIsLaunched", 0), "b:0");
}

TEST_F(PowerManagerLaunchEndTest, MiniGameWaitsForTheLastPower) {
    Launch(0);
    Launch(1);
    SetVar("bMiniGameWaitEndPower", B(true));
    Deliver("onEndPower", {Arg::Text("Fireball"), Arg::Number(1)});
    EXPECT_TRUE(Sends("o11 CharacterFactoryAI.").empty());
    Deliver("onEndPower", {Arg::Text("Firewall"), Arg::Number(1)});
    EXPECT_EQ(Sends("o11 CharacterFactoryAI."), (Strings{"send o11 CharacterFactoryAI.onPowerReadyForMiniGame(n:1)"}));
    EXPECT_EQ(Var("bMiniGameWaitEndPower"), "b:0");
}

}  // namespace
