// PowerManagerAI: the boat mini-game agreement and the mini-game power.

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

// Drives the request, start and stop of the mini-game and its own power. Deliver sends a handler
// call and Frame advances the time; each check reads what the latest of them sent.
class PowerManagerMiniGameTest : public PowerManagerRunFixture {
protected:
    void SetUp() override {
        // The base setup comes first, so that the override below is the one in force when a test
        // runs.
        PowerManagerRunFixture::SetUp();
        // Answers true for one key only, bBoatMiniGame in the running variables, and false for the
        // rest. The flag is read through this at each call, so a test can set boat after SetUp.
        flow.OverridePackage("peltoSave", "getSessionBool", [this](i32 count, const Value* arguments, Value* results) {
            // The count is checked before the second argument is touched, and a key without text
            // becomes an empty string, since a std::string must not be built from null.
            const std::string key = count > 1 && arguments[1].ToString() != nullptr ? arguments[1].ToString() : "";
            results[0] = B(count > 1 && arguments[0] == kRunningVariables && key == "bBoatMiniGame" && boat);
            return 1;
        });
    }
    Arg Target() const { return Arg::ObjectRef(tagged.at("TowerManager")); }
    std::string MiniGamePower() const { return PowerRef("Fireball"); }
    // The trace without the game layer's prints.
    Strings Calls() {
        Strings lines;
        for (const std::string& line : flow.TraceTexts()) {
            if (line.find(" DebugConsoleAI.") == std::string::npos) {
                lines.push_back(line);
            }
        }
        return lines;
    }

    bool boat = false;
};

// With no power running the request is answered within the same delivery. Both ultimate slots are
// cleaned up first: slot 0 is locking and slot 1 has a QTE with 2 on its timer.
TEST_F(PowerManagerMiniGameTest, AgreementWithNothingRunning) {
    SetTable("tUltiPowerStates", {N(1), N(0)});  // slot 0 locking
    SetEntry("tArcaneUltiQTECurrentTime", 1, N(2));
    Deliver("onAskMiniGameStart");
    const Strings calls = Calls();
    // Stops the test here if the count is off, because the checks below index as far as 13.
    ASSERT_EQ(calls.size(), 14u);
    // The feedback, slot 1's QTE ended, the answer; then the queued cancel.
    EXPECT_EQ(Strings(calls.begin(), calls.begin() + 3),
              (Strings{"send u1 PlayerAI.onSetUltiFeedback()", "send u1 PlayerAI.onLockFinder(b:0)",
                       "send u1 InGameCursorAI.onStopTrail()"}));
    EXPECT_EQ(calls[7], "send u0 HUDInGame.onUpdateQTE(n:1, n:2, n:0, n:5)");
    // The answer has to follow the end of the QTE at 7, while the cancel event for the locking
    // slot arrives last, at 13.
    EXPECT_EQ(calls[8], "send o11 CharacterFactoryAI.onPowerReadyForMiniGame(n:1)");
    EXPECT_EQ(calls[13], Event("s:onUltiCancelFromLocking, n:1, s:Fire"));
    EXPECT_EQ(Table("tUltiPowerStates"), (Strings{"n:0", "n:4"}));
    EXPECT_EQ(Table("tArcaneUltiQTECurrentTime"), (Strings{"n:0", "n:0"}));
    EXPECT_EQ(Var("bMiniGameWaitEndPower"), "b:0");
    // Agreeing also switches power launches off.
    EXPECT_EQ(Var("bPowerLaunchEnable"), "b:0");
}

// While Fireball runs, the request only sets bMiniGameWaitEndPower; the factory gets its answer
// when onEndPower arrives.
TEST_F(PowerManagerMiniGameTest, AgreementWaitsForARunningPower) {
    Deliver("onLaunchPower", {Arg::Number(0), Target()});
    Deliver("onAskMiniGameStart");
    EXPECT_TRUE(Sends("o11 CharacterFactoryAI.").empty());
    EXPECT_TRUE(Sends("u1 ").empty());
    EXPECT_EQ(Var("bMiniGameWaitEndPower"), "b:1");
    // Launches are refused from the request on.
    SetEntry("tPowersCurrentTimeReload", 3, N(0));
    SetVar("nCurrentArcaneNum", N(1));
    Deliver("onLaunchPower", {Arg::Number(0), Target()});
    EXPECT_TRUE(Sends("u0 HUDInGame.onPowerClicked").empty());
    EXPECT_TRUE(Sends(PowerRef("Rain")).empty());
    // The power's end answers, without the feedback steps.
    Deliver("onEndPower", {Arg::Text("Fireball"), Arg::Number(1)});
    EXPECT_EQ(Sends("o11 CharacterFactoryAI."), (Strings{"send o11 CharacterFactoryAI.onPowerReadyForMiniGame(n:1)"}));
    EXPECT_TRUE(Sends("u1 ").empty());
    EXPECT_EQ(Var("bMiniGameWaitEndPower"), "b:0");
    // Still refused until the mini-game stops.
    Deliver("onLaunchPower", {Arg::Number(0), Target()});
    EXPECT_TRUE(Sends(PowerRef("Rain")).empty());
    // Stopping lifts the block, and the same launch that was refused twice now reaches Rain.
    Deliver("onStopMiniGame");
    Deliver("onLaunchPower", {Arg::Number(0), Target()});
    EXPECT_EQ(Sends(PowerRef("Rain")), (Strings{"send " + PowerRef("Rain") + " Probe.onLaunchPower(n:2, o12)"}));
}

TEST_F(PowerManagerMiniGameTest, StartAndStop) {
    SetVar("nCurrentArcaneNum", N(1));
    Deliver("onStartMiniGame");
    EXPECT_EQ(Calls(), (Strings{"send u1 InGameCursorAI.onChangeArcane(n:0)"}));
    EXPECT_EQ(Var("bRegenManaAvailable"), "b:0");
    // Switched off by hand, to show that stopping the mini-game turns launches back on whatever
    // the state before it.
    SetVar("bPowerLaunchEnable", B(false));
    Deliver("onStopMiniGame");
    EXPECT_EQ(Calls(), (Strings{"send u1 InGameCursorAI.onChangeArcane(n:1)"}));  // Water, not fire
    EXPECT_EQ(Var("bRegenManaAvailable"), "b:1");
    EXPECT_EQ(Var("bPowerLaunchEnable"), "b:1");
}

// The HUD receives the time left as a share of the reload time. With 4 to wait and frames of 1,
// the time left is 3, 2, 1 and 0, hence 0.75, 0.5, 0.25 and 0.
TEST_F(PowerManagerMiniGameTest, LaunchAndReload) {
    boat = true;
    SetVar("nMiniGameReloadTime", N(4));
    SetVar("nLastUseMiniGamePower", N(0));
    Deliver("onLaunchMiniGamePower", {Target()});
    EXPECT_EQ(Sends(MiniGamePower()), (Strings{"send " + MiniGamePower() + " Probe.onLaunchMiniGamePower(o12)"}));
    EXPECT_EQ(Var("nMiniGameCurrentTimeReload"), "n:4");
    EXPECT_EQ(Var("nMiniGamePowerCount"), "n:1");
    EXPECT_EQ(Var("nLastUseMiniGamePower"), "n:3");  // the mini-game clock
    Strings shares;
    for (int frame = 0; frame < 4; ++frame) {
        Frame(1);
        const Strings sent = Sends("u0 HUDMinigameBoatAI.");
        ASSERT_EQ(sent.size(), 1u);
        shares.push_back(sent[0]);
        if (frame == 0) {
            // Within the reload: refused, with the object and the time left.
            flow.Host().GetLog().Clear();
            // The refused launch must not restart the reload either; if it did, the next share
            // would not be 0.5.
            Deliver("onLaunchMiniGamePower", {Target()});
            EXPECT_TRUE(Sends(MiniGamePower()).empty());
            EXPECT_EQ(LogPrefix("[POWERS] PowerManager: MiniGamePower nil or not reloaded: "), 1);
            char number[16];
            // The log shows the power's object id as eight hex digits, then a slash and the 3 that
            // remain.
            std::snprintf(number, sizeof number, "0x%08x", PowerObject("Fireball")->GetID());
            EXPECT_EQ(
                LogCount(std::string("[POWERS] PowerManager: MiniGamePower nil or not reloaded: ") + number + "/3"), 1);
        }
    }
    const std::string share = "send u0 HUDMinigameBoatAI.onUpdatePowerReload(n:";
    EXPECT_EQ(shares, (Strings{share + "0.75)", share + "0.5)", share + "0.25)", share + "0)"}));
    Deliver("onLaunchMiniGamePower", {Target()});
    EXPECT_EQ(Var("nMiniGamePowerCount"), "n:2");
    // No reload time: no share to run.
    SetVar("nMiniGameReloadTime", N(0));
    SetVar("nMiniGameCurrentTimeReload", N(0));
    Frame(1);
    EXPECT_EQ(Sends("u0 HUDMinigameBoatAI."), (Strings{share + "0)"}));
}

// Three separate causes lead to the same outcome: nothing sent, no launch counted and one shared
// log line.
TEST_F(PowerManagerMiniGameTest, RefusedLaunches) {
    struct Case {
        const char* what;
        bool power;
        bool available;
        float reload;
    };
    const Case cases[] = {{"no power", false, true, 0}, {"switched off", true, false, 0}, {"reloading", true, true, 1}};
    for (const Case& c : cases) {
        // Each case starts from a fresh manager, since the first one removes hMiniGamePower and
        // the later ones need it.
        Init();
        Start();
        if (!c.power) {
            SetVar("hMiniGamePower", OVXX::kNil);
        }
        SetVar("bMiniGamePowerAvailable", B(c.available));
        SetVar("nMiniGameCurrentTimeReload", N(c.reload));
        flow.Host().GetLog().Clear();
        Deliver("onLaunchMiniGamePower", {Target()});
        EXPECT_TRUE(Sends(MiniGamePower()).empty()) << c.what;
        EXPECT_EQ(Var("nMiniGamePowerCount"), "n:0") << c.what;
        EXPECT_EQ(LogPrefix("[POWERS] PowerManager: MiniGamePower nil or not reloaded: "), 1) << c.what;
    }
}

// nEventMiniGameNotUsedTime counts down from the asked maximum, and -1 means off. Each launch sets
// it back to the maximum, provided the event was asked for.
TEST_F(PowerManagerMiniGameTest, Disuse) {
    boat = true;
    SetVar("nMiniGameReloadTime", N(1));
    // Not asked: no event, and a launch leaves it off.
    for (int frame = 0; frame < 5; ++frame) {
        Frame(1);
        EXPECT_TRUE(Packages("peltoEventManager").empty());
    }
    Deliver("onLaunchMiniGamePower", {Target()});
    EXPECT_EQ(Var("nEventMiniGameNotUsedTime"), "n:-1");
    // Asked for 3 s: fires once, on the frame that goes below 0.
    SetVar("nEventMiniGameNotUsedMaxTime", N(3));
    SetVar("nEventMiniGameNotUsedTime", N(3));
    Frame(1);
    EXPECT_EQ(Var("nEventMiniGameNotUsedTime"), "n:2");
    SetVar("nMiniGameCurrentTimeReload", N(0));
    Deliver("onLaunchMiniGamePower", {Target()});
    EXPECT_EQ(Var("nEventMiniGameNotUsedTime"), "n:3");  // restarted
    Strings events;
    // From 3 the countdown gives 2, 1, 0 and then -1, so the event belongs to frame 3. The two
    // extra frames show that it stays off and does not fire again.
    for (int frame = 0; frame < 6; ++frame) {
        Frame(1);
        for (const std::string& e : Packages("peltoEventManager")) {
            events.push_back(std::to_string(frame) + " " + e);
        }
    }
    EXPECT_EQ(events, (Strings{"3 " + Event("s:onMiniGamePowerNotUseForATime, n:1")}));
    EXPECT_EQ(Var("nEventMiniGameNotUsedTime"), "n:-1");
}

// Stores the current mini-game clock, 3, as the last use without any launch.
TEST_F(PowerManagerMiniGameTest, ResetTime) {
    SetVar("nLastUseMiniGamePower", N(0));
    Deliver("onResetMiniGameTime");
    EXPECT_EQ(Var("nLastUseMiniGamePower"), "n:3");
}

}  // namespace
