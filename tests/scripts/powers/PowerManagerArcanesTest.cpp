// PowerManagerAI: arcane steps, direct changes, the change itself and
// switching arcanes off and on.

#include <string>
#include <vector>

#include "scripts/powers/PowerManagerTuneFixture.h"

namespace {

using OVXX::B;
using OVXX::N;
using OVXX::S;

// Sends PowerManagerAI its arcane events and checks the current slot, the sounds, the log and the
// ordered trace. Begin starts a case with a given number of slots, tests then overwrite variables
// or table entries, and Run delivers an event and returns what it caused. Slots are named in order
// Fire, Water, Earth, so a case with two slots has no Earth. Steps, numbers and names are separate
// ways in, each with its own refusals, and the change they lead to is checked in full once.
class PowerManagerArcanesTest : public PowerManagerTuneFixture {
protected:
    std::string Current() { return Var("nCurrentArcaneNum"); }
};

// The search walks from the current slot, wraps at the slot count and may come back to where it
// began. With slots 1 and 2 off, a step from 0 tries 1, then 2, then lands on 0 again and still
// plays the sound. The sound therefore means an available slot was found, not that the arcane
// changed; only with every slot off is it silent.
TEST_F(PowerManagerArcanesTest, StepsWrapAndSkipUnavailableSlots) {
    struct Case {
        const char* what;
        int slots;
        std::vector<int> off;
        float current;
        bool next;
        const char* after;
        bool sound;
    };
    const Case cases[] = {
        {"all on, forward from 2", 3, {}, 2, true, "n:0", true},
        {"all on, back from 0", 3, {}, 0, false, "n:2", true},
        {"all on, forward from 0", 3, {}, 0, true, "n:1", true},
        {"slot 1 off, forward from 0", 3, {1}, 0, true, "n:2", true},
        {"slot 1 off, back from 2", 3, {1}, 2, false, "n:0", true},
        {"slots 1 and 2 off", 3, {1, 2}, 0, true, "n:0", true},
        {"one slot, forward", 1, {}, 0, true, "n:0", true},
        {"one slot, back", 1, {}, 0, false, "n:0", true},
        {"every slot off", 3, {0, 1, 2}, 0, true, "n:0", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Begins again for each case, so slots switched off earlier do not carry over.
        Begin(c.slots);
        for (int slot : c.off) {
            SetEntry("tArcaneAvailable", slot, B(false));
        }
        SetVar("nCurrentArcaneNum", N(c.current));
        Run("onChangeArcane", {Arg::Boolean(c.next)});
        EXPECT_EQ(Current(), c.after);
        EXPECT_EQ(Sounds(), c.sound ? Strings{Sound(0)} : Strings{});
    }
}

TEST_F(PowerManagerArcanesTest, ANilDirectionStepsBack) {
    Begin(3);
    // With no argument the direction is nil and counts as false: from slot 0 of three the step
    // wraps back to 2.
    Run("onChangeArcane");
    EXPECT_EQ(Current(), "n:2");
}

TEST_F(PowerManagerArcanesTest, HostileSlotCountsEndTheSearch) {
    for (const float count : {0.0f, -3.0f, 2.5f}) {
        Begin(3);
        SetVar("nNbPlayingArcanes", N(count));
        // Every slot is switched off so that no available one can end the search early. With
        // counts of 0, -3 or 2.5 it has to stop by itself; a search that ran on would hang the
        // test, not fail it.
        SetEntry("tArcaneAvailable", 0, B(false));
        SetEntry("tArcaneAvailable", 1, B(false));
        SetEntry("tArcaneAvailable", 2, B(false));
        Run("onChangeArcane", {Arg::Boolean(true)});
        Run("onChangeArcane", {Arg::Boolean(false)});
        EXPECT_EQ(Current(), "n:0") << count;
    }
}

TEST_F(PowerManagerArcanesTest, BoatMiniGameBlocksStepsAndNumbersButNotNames) {
    Begin(3);
    session["bBoatMiniGame"] = true;
    Run("onChangeArcane", {Arg::Boolean(true)});
    EXPECT_EQ(Current(), "n:0");
    EXPECT_EQ(Sounds(), Strings{});
    Run("onChangeArcaneByNumber", {Arg::Number(1)});
    EXPECT_EQ(Current(), "n:0");
    // A change by name passes during the mini game, and makes no sound because the sound belongs
    // to steps.
    Run("onChangeArcaneByName", {Arg::Text("Earth")});
    EXPECT_EQ(Current(), "n:2");
    EXPECT_EQ(Sounds(), Strings{});
}

TEST_F(PowerManagerArcanesTest, ByNumberNeedsAnotherAvailableSlot) {
    Begin(3);
    // Slot 0 is already current, so the request leaves no trace at all.
    EXPECT_EQ(Run("onChangeArcaneByNumber", {Arg::Number(0)}), Strings{});
    SetEntry("tArcaneAvailable", 2, B(false));
    EXPECT_EQ(Run("onChangeArcaneByNumber", {Arg::Number(2)}), Strings{});
    // Out of range on both sides, a fraction, a text that looks like a number and nil. The text
    // "1" matters because slot 1 is available and would be selected if it were converted.
    for (const Arg& hostile : {Arg::Number(7), Arg::Number(-1), Arg::Number(0.5f), Arg::Text("1"), Arg::Nil()}) {
        EXPECT_EQ(Run("onChangeArcaneByNumber", {hostile}), Strings{});
    }
    EXPECT_EQ(Current(), "n:0");
    Run("onChangeArcaneByNumber", {Arg::Number(1)});
    EXPECT_EQ(Current(), "n:1");
}

TEST_F(PowerManagerArcanesTest, UnknownNameIsLoggedWithShowLog) {
    // Two slots only, which makes Earth an unknown name here.
    Begin(2);
    SetVar("bShowLog", B(true));
    EXPECT_EQ(Run("onChangeArcaneByName", {Arg::Text("Earth")}), Strings{});
    EXPECT_EQ(LogCount("[POWERS] PowerManagerAI: Arcane Earth was not selected."), 1);
    SetVar("bShowLog", B(false));
    Run("onChangeArcaneByName", {Arg::Text("Air")});
    // Matches by the start of the line, so no wording of the message can slip through once logging
    // is off.
    EXPECT_EQ(LogPrefix("[POWERS] PowerManagerAI: Arcane Air"), 0);
    EXPECT_EQ(Current(), "n:0");
}

TEST_F(PowerManagerArcanesTest, SetCurrentArcaneInOrder) {
    struct Case {
        const char* what;
        bool reloading;
        const char* trailState;
    };
    // Trail of slot 1 (index 4) reloading: Cooldown (3), else Default (0).
    const Case cases[] = {{"reloaded", false, "n:0"}, {"reloading", true, "n:3"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Begin(2);
        // Slot 0's trail was triggered and runs.
        SetVar("nArcaneNumTrailTriggered", N(0));
        SetEntry("tTrailPowerState", 0, N(2));
        if (c.reloading) {
            // Each slot has three entries in the power tables, so slot 1 begins at 3 and its trail
            // is 3 + 1 = 4.
            SetEntry("tPowersCurrentTimeReload", 4, N(3));
        }
        const Strings trace = Run("onChangeArcaneByName", {Arg::Text("Water")});
        EXPECT_EQ(Var("nLastChangeArcane"), "n:7");
        EXPECT_EQ(Current(), "n:1");
        const std::string trail = PowerRef("Firewall");
        // The old slot's running trail is stopped and its state reported first, then the new
        // slot's state, and only after that are the HUD, the event manager and the cursor told.
        // The lock finder and trail feedback sends appear twice because they follow each state
        // report.
        const Strings expected = {
            "now " + trail + " Probe.onStop()",
            "pkg korvaGame.setPowerState(n:1, n:3, n:1)",
            "send u1 PlayerAI.onLockFinder(b:0)",
            "send u1 PlayerAI.onSetTrailFeedback(b:0)",
            std::string("pkg korvaGame.setPowerState(n:1, ") + c.trailState + ", n:1)",
            "send u1 PlayerAI.onLockFinder(b:0)",
            "send u1 PlayerAI.onSetTrailFeedback(b:0)",
            "send u0 HUDInGame.onChangePower(n:1, n:1, s:Water)",
            "pkg peltoEventManager.sendEventToEventManager(s:onChangeArcane, n:1, s:Water)",
            "send u1 InGameCursorAI.onChangeArcane(n:1)",
        };
        Strings relevant;
        for (const std::string& line : trace) {
            // The frame's meter updates left out.
            if (line.rfind("pkg peltoBusiness", 0) != 0 &&
                line.find(".onUpdateHighlightReloadTime(") == std::string::npos) {
                relevant.push_back(line);
            }
        }
        EXPECT_EQ(relevant, expected);
        // The state was set while slot 0 was still current.
        EXPECT_EQ(Table("tTrailPowerState"), (Strings{c.trailState, "n:3"}));
    }
}

TEST_F(PowerManagerArcanesTest, SetCurrentArcaneRefusesTheCurrentAndSlotsAboveTwo) {
    Begin(4);
    // Calls the method directly, so its own checks are tested without those of the event handlers
    // in front.
    As([](PowerManagerAI& m) {
        m.setCurrentArcane(N(0));
        m.setCurrentArcane(N(3));
        m.setCurrentArcane(N(-1));
        m.setCurrentArcane(S("1"));
    });
    // A refusal must come before any side effect: not even the trail stop or a state report may be
    // traced.
    EXPECT_EQ(flow.TraceTexts(), Strings{});
    // Four slots: a forward step from slot 2 stops on slot 3, which is
    // refused, and plays the sound only.
    SetVar("nCurrentArcaneNum", N(2));
    Run("onChangeArcane", {Arg::Boolean(true)});
    EXPECT_EQ(Current(), "n:2");
    EXPECT_EQ(Sounds(), Strings{Sound(0)});
}

TEST_F(PowerManagerArcanesTest, EnableArcaneOffKeepsTheCurrentSlot) {
    Begin(3);
    SetVar("bShowLog", B(true));
    // All nine flags start true so that the cleared ones stand out: switching off slot 0 resets
    // entries 0 to 2 and leaves the other slots' six alone.
    SetTable("tPowersManaHasUpdated", std::vector<Value>(9, B(true)));
    // Stopped, the frame update leaves the flags as the handler set them.
    SetVar("bRunning", B(false));
    const Strings trace = Run("onEnableArcane", {Arg::Text("Fire"), Arg::Boolean(false)});
    EXPECT_EQ(LogCount("[POWERS] Arcane Fire is not available anymore"), 1);
    EXPECT_EQ(Entry("tArcaneAvailable", 0), "b:0");
    EXPECT_EQ(Sends("u0 HUDInGame."), Strings{"send u0 HUDInGame.onEnableArcane(n:1, n:0, b:0)"});
    EXPECT_EQ(Table("tPowersManaHasUpdated"), (Strings{"b:0", "b:0", "b:0", "b:1", "b:1", "b:1", "b:1", "b:1", "b:1"}));
    // Switching off the arcane in use does not move the player to another one; the slot stays
    // current until a change is asked for.
    EXPECT_EQ(Current(), "n:0");
    EXPECT_EQ(Var("bCanChangeArcane"), "b:0");
    SetVar("bRunning", B(true));
    // Its launches are refused and steps skip it.
    As([](PowerManagerAI& m) { EXPECT_EQ(ai_probe::Describe(m.checkPowerLaunch(N(0), N(0))), "n:-2"); });
    SetVar("nCurrentArcaneNum", N(2));
    // From slot 2 the step wraps to 0, finds it off and goes on to 1.
    Run("onChangeArcane", {Arg::Boolean(true)});
    EXPECT_EQ(Current(), "n:1");
    // Both of slots 0 and 1 off: bCanChangeArcane true; one back: false.
    Run("onEnableArcane", {Arg::Text("Water"), Arg::Boolean(false)});
    EXPECT_EQ(Var("bCanChangeArcane"), "b:1");
    Run("onEnableArcane", {Arg::Text("Fire"), Arg::Boolean(true)});
    EXPECT_EQ(LogCount("[POWERS] Arcane Fire is now available"), 1);
    EXPECT_EQ(Var("bCanChangeArcane"), "b:0");
}

TEST_F(PowerManagerArcanesTest, EnableArcaneIgnoresNilAndUnknownNames) {
    Begin(2);
    // A nil name, a missing flag, a name outside the two slots and a wrong case. The missing flag
    // must not count as false, or Fire would be switched off, and the last one shows that names
    // match by exact case.
    for (const std::vector<Arg>& arguments : std::vector<std::vector<Arg>>{{Arg::Nil(), Arg::Boolean(false)},
                                                                           {Arg::Text("Fire")},
                                                                           {Arg::Text("Earth"), Arg::Boolean(false)},
                                                                           {Arg::Text("fire"), Arg::Boolean(false)}}) {
        EXPECT_EQ(Run("onEnableArcane", arguments), Strings{});
    }
    EXPECT_EQ(Table("tArcaneAvailable"), (Strings{"b:1", "b:1"}));
}

}  // namespace
