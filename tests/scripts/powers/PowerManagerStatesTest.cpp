// PowerManagerAI: the helper functions and the trail and ultimate states.

#include <algorithm>
#include <string>
#include <vector>

#include "scripts/powers/PowerManagerFixture.h"

namespace {

using Arg = FlowModelHost::Arg;
using Strings = std::vector<std::string>;
using OVXX::B;
using OVXX::N;
using OVXX::S;

// Set up with Fire and Water, started, the trace cleared.
class PowerManagerStartedFixture : public PowerManagerFixture {
protected:
    // Sound calls are asked for first because the state tests compare them as part of an ordered
    // list. The final clear is needed by tests that read the trace without Deliver, such as
    // SoundsAndCursor and StateOfAnotherSlot; calls from set-up and start would otherwise appear
    // in their results.
    void SetUp() override {
        flow.TraceSlots({ScriptAPI::Slot::sound_stop, ScriptAPI::Slot::sound_play});
        Load(PowerSettingsBuilder::Complete());
        Init();
        Start();
        flow.ClearTrace();
    }
    // What one delivered handler did, in order.
    // The frame passes no time, so the frame update's timers stand still.
    Strings Deliver(const std::string& handler, const std::vector<Arg>& arguments = {}) {
        // Cleared before posting, so anything wanted from an earlier trace must be read before
        // Deliver is called.
        flow.ClearTrace();
        // Posting only queues the event; the handler runs during the tick that follows.
        Post(handler, arguments);
        flow.Tick(0.0f);
        return Calls();
    }
    // The trace without the game layer's console prints (and without the
    // sends to the power objects' probes unless asked for).
    Strings Calls(bool withPowers = false) {
        Strings lines;
        for (const std::string& line : flow.TraceTexts()) {
            // Lines are dropped by matching their text. Deliver uses the default, so a test that
            // cares about a power object has to use Sends or Calls(true).
            if ((withPowers || line.find(" Probe.") == std::string::npos) &&
                line.find(" DebugConsoleAI.") == std::string::npos) {
                lines.push_back(line);
            }
        }
        return lines;
    }
    // The ultimate of slot 0, at index 2, which receives the ratio when a QTE tap names no slot.
    std::string Ultimate() const { return PowerRef("MeteorShower"); }
};

// Both classes take the fixture unchanged. The helper tests call the manager's functions directly,
// while the state tests mostly go through posted events.
class PowerManagerHelpersTest : public PowerManagerStartedFixture {};
class PowerManagerStatesTest : public PowerManagerStartedFixture {};

// ---- helpers ----

TEST_F(PowerManagerHelpersTest, Lookups) {
    struct NameCase {
        OVXX::AIVariable name;
        const char* arcane;
    };
    // The match is exact, so other capitals, a trailing space, a number and nil all give nil.
    // Earth and Air have numbers although they are not loaded here: this numbering is fixed and
    // does not depend on the slots.
    const NameCase names[] = {{S("Fire"), "n:0"}, {S("Water"), "n:1"}, {S("Earth"), "n:2"}, {S("Air"), "n:3"},
                              {S("fire"), "nil"}, {S("Air "), "nil"},  {N(3), "nil"},       {OVXX::kNil, "nil"}};
    As([&](PowerManagerAI& m) {
        for (const NameCase& c : names) {
            EXPECT_EQ(ai_probe::Describe(m.getArcaneNumByName(c.name)), c.arcane) << ai_probe::Describe(c.name);
        }
        // The reverse of the fixed numbering. Unknown and fractional numbers give an empty string,
        // not nil, and so does the text "1" below.
        const std::pair<float, const char*> constants[] = {{0, "s:Fire"}, {1, "s:Water"}, {2, "s:Earth"},
                                                           {3, "s:Air"},  {9, "s:"},      {0.5f, "s:"}};
        for (const auto& c : constants) {
            EXPECT_EQ(ai_probe::Describe(m.getArcaneConstantName(N(c.first))), c.second) << c.first;
        }
        EXPECT_EQ(ai_probe::Describe(m.getArcaneConstantName(S("1"))), "s:");
        // This lookup goes by slot and knows only what was loaded: slot 2 gives nil, although
        // constant 2 is Earth.
        EXPECT_EQ(ai_probe::Describe(m.getArcaneName(N(0))), "s:Fire");
        EXPECT_EQ(ai_probe::Describe(m.getArcaneName(N(1))), "s:Water");
        EXPECT_EQ(ai_probe::Describe(m.getArcaneName(N(2))), "nil");
        EXPECT_EQ(ai_probe::Describe(m.getArcaneName(OVXX::kNil)), "nil");
    });
}

TEST_F(PowerManagerHelpersTest, IndexLayout) {
    // Three slots: index 7 is slot 2's trail, index 5 slot 1's ultimate.
    arcanes[1] = {"Fire", "Water", "Earth"};
    // SetUp has already loaded two slots, so Init must run again for the third to appear. Index 7
    // is then 2 * 3 + 1 and index 5 is 1 * 3 + 2.
    SetVar("nNbPlayingArcanes", N(3));
    Init();
    EXPECT_EQ(Entry("tPowersNameByID", 7), "s:Rift");
    EXPECT_EQ(Entry("tPowersType", 7), "n:1");
    EXPECT_EQ(Entry("tPowersNameByID", 5), "s:Flood");
    EXPECT_EQ(Entry("tPowersType", 5), "n:2");
    const Strings costs = Table("tPowersManaCost");
    ASSERT_EQ(costs.size(), 27u);
    // Power 4 (Blizzard) at entries 12-14.
    EXPECT_EQ(Strings(costs.begin() + 12, costs.begin() + 15), (Strings{"n:21", "n:41", "n:61"}));
}

TEST_F(PowerManagerHelpersTest, NoPowerLaunched) {
    struct Case {
        std::vector<OVXX::AIVariable> launched;
        bool none;
    };
    // An empty table counts as nothing launched and so does a nil entry; a single true at any
    // tested position is enough to make the answer false.
    const Case cases[] = {{{}, true},
                          {{B(false), B(false)}, true},
                          {{B(false), B(true), B(false)}, false},
                          {{B(true)}, false},
                          {{OVXX::kNil, B(false)}, true}};
    for (const Case& c : cases) {
        SetTable("tPowersIsLaunched", c.launched);
        As([&](PowerManagerAI& m) { EXPECT_EQ(m.noPowerLaunched(), c.none) << c.launched.size(); });
    }
}

TEST_F(PowerManagerHelpersTest, SoundsAndCursor) {
    As([](PowerManagerAI& m) {
        // Playing a sound stops the same index first. The no-energy sound also uses index 2, which
        // is why the expected list holds the same pair twice.
        m.playPowerSound(N(2));
        m.playNoEnergySound();
        m.setCursorArcane(N(3));
    });
    EXPECT_EQ(Calls(), (Strings{"call sound.stop(o10, n:2)", "call sound.play(o10, n:2, n:0.8, b:0, n:1)",
                                "call sound.stop(o10, n:2)", "call sound.play(o10, n:2, n:0.8, b:0, n:1)",
                                "send u1 InGameCursorAI.onChangeArcane(n:3)"}));
}

// ---- changePowerState ----

TEST_F(PowerManagerStatesTest, TrailStates) {
    struct Case {
        int state;
        bool tabletMode;
        Strings calls;
    };
    // State 1 is the one that locks the finder; the others release it. Feedback is switched on in
    // states 1 and 2 and off in 0 and 3, except that state 1 in tablet mode sends no feedback at
    // all.
    const Case cases[] = {
        {2,
         false,
         {"pkg korvaGame.setPowerState(n:1, n:2, n:1)", "send u1 PlayerAI.onLockFinder(b:0)",
          "send u1 PlayerAI.onSetTrailFeedback(b:1)"}},
        {1,
         false,
         {"pkg korvaGame.setPowerState(n:1, n:1, n:1)", "send u1 PlayerAI.onLockFinder(b:1)",
          "send u1 PlayerAI.onSetTrailFeedback(b:1)"}},
        {1, true, {"pkg korvaGame.setPowerState(n:1, n:1, n:1)", "send u1 PlayerAI.onLockFinder(b:1)"}},
        {0,
         false,
         {"pkg korvaGame.setPowerState(n:1, n:0, n:1)", "send u1 PlayerAI.onLockFinder(b:0)",
          "send u1 PlayerAI.onSetTrailFeedback(b:0)"}},
        {3,
         true,
         {"pkg korvaGame.setPowerState(n:1, n:3, n:1)", "send u1 PlayerAI.onLockFinder(b:0)",
          "send u1 PlayerAI.onSetTrailFeedback(b:0)"}},
    };
    for (const Case& c : cases) {
        // Changed without another Init, so the mode has to be asked for when the state changes.
        tablet = c.tabletMode;
        EXPECT_EQ(Deliver("onSetPowerState", {Arg::Number(1), Arg::Number(static_cast<float>(c.state))}), c.calls)
            << c.state << " tablet " << c.tabletMode;
        // The event names no slot, so the current slot 0 takes the state and slot 1 keeps its 3.
        EXPECT_EQ(Table("tTrailPowerState"), (Strings{"n:" + std::to_string(c.state), "n:3"}));
    }
    // Any other type only reaches the game.
    EXPECT_EQ(Deliver("onSetPowerState", {Arg::Number(7), Arg::Number(1)}),
              (Strings{"pkg korvaGame.setPowerState(n:7, n:1, n:1)"}));
}

TEST_F(PowerManagerStatesTest, UltimateStates) {
    struct Case {
        const char* what;
        int previous;
        int state;
        bool tabletMode;
        float input;
        Strings calls;
    };
    const std::string stopLock = "call sound.stop(o10, n:3)";
    const std::string playLock = "call sound.play(o10, n:3, n:0.8, b:0, n:1)";
    // Going back to state 0 is the branch that looks at the previous state: from 1 or 2 the event
    // manager is told which stage was cancelled, from 3 or 4 only the HUD hears of it. A mouse of
    // kind 2 shortens the lock time from 1 to 0.1.
    const Case cases[] = {
        {"locking",
         0,
         1,
         false,
         1,
         {"pkg korvaGame.setPowerState(n:2, n:1, n:1)", "send u1 PlayerAI.onLockFinder(b:0)", stopLock, playLock,
          "send u0 HUDTipsTutoManager.onChangeGameState(n:2)", "send u1 PlayerAI.onSetUltiFeedback(n:1, n:1)"}},
        {"locking, motion camera",
         0,
         1,
         false,
         2,
         {"pkg korvaGame.setPowerState(n:2, n:1, n:1)", "send u1 PlayerAI.onLockFinder(b:0)", stopLock, playLock,
          "send u0 HUDTipsTutoManager.onChangeGameState(n:2)", "send u1 PlayerAI.onSetUltiFeedback(n:1, n:0.1)"}},
        {"locked",
         1,
         2,
         false,
         1,
         {"pkg korvaGame.setPowerState(n:2, n:2, n:1)", "send u1 PlayerAI.onLockFinder(b:1)",
          "pkg peltoEventManager.sendEventToEventManager(s:onUltiLocked, n:1, s:Fire)",
          "send u1 PlayerAI.onSetUltiFeedback(n:2)", "send u0 HUDInGame.onUltiLocked(n:1, n:0)"}},
        {"running QTE",
         2,
         3,
         false,
         1,
         {"pkg korvaGame.setPowerState(n:2, n:3, n:1)", "send u1 PlayerAI.onLockFinder(b:0)",
          "send u1 PlayerAI.onUltiQTELockCamera(b:1)", "send u1 PlayerAI.onSetUltiFeedback(n:3)"}},
        {"running",
         3,
         4,
         false,
         1,
         {"pkg korvaGame.setPowerState(n:2, n:4, n:1)", "send u1 PlayerAI.onLockFinder(b:0)",
          "send u0 HUDTipsTutoManager.onChangeGameState(n:0)", "send u1 PlayerAI.onSetUltiFeedback(n:4)"}},
        {"default from locked",
         2,
         0,
         false,
         1,
         {"pkg korvaGame.setPowerState(n:2, n:0, n:1)", "send u1 PlayerAI.onLockFinder(b:0)",
          "send u1 PlayerAI.onSetUltiFeedback()", "send u0 HUDInGame.onUltiCancelled(n:1, n:0)",
          "pkg peltoEventManager.sendEventToEventManager(s:onUltiCancelFromLocked, n:1, s:Fire)"}},
        {"default from locking",
         1,
         0,
         false,
         1,
         {"pkg korvaGame.setPowerState(n:2, n:0, n:1)", "send u1 PlayerAI.onLockFinder(b:0)",
          "send u1 PlayerAI.onSetUltiFeedback()", "send u0 HUDInGame.onUltiCancelled(n:1, n:0)",
          "pkg peltoEventManager.sendEventToEventManager(s:onUltiCancelFromLocking, n:1, s:Fire)"}},
        {"default from running QTE",
         3,
         0,
         false,
         1,
         {"pkg korvaGame.setPowerState(n:2, n:0, n:1)", "send u1 PlayerAI.onLockFinder(b:0)",
          "send u1 PlayerAI.onSetUltiFeedback()", "send u0 HUDInGame.onUltiCancelled(n:1, n:0)"}},
        {"default from running",
         4,
         0,
         false,
         1,
         {"pkg korvaGame.setPowerState(n:2, n:0, n:1)", "send u1 PlayerAI.onLockFinder(b:0)",
          "send u1 PlayerAI.onSetUltiFeedback()", "send u0 HUDInGame.onUltiCancelled(n:1, n:0)"}},
        {"cooldown",
         4,
         5,
         false,
         1,
         {"pkg korvaGame.setPowerState(n:2, n:5, n:1)", "send u1 PlayerAI.onLockFinder(b:0)"}},
    };
    for (const Case& c : cases) {
        tablet = c.tabletMode;
        // Set in the fixture and not in nInputType, so the manager must read the input again when
        // locking begins.
        inputKind = c.input;
        // The previous state is planted directly, so a case need not walk through the earlier
        // states, whose calls would change the timers as well.
        SetTable("tUltiPowerStates", {N(static_cast<float>(c.previous)), N(0)});
        // 9 is a marker that no state writes, so a timer still at 9 was not touched. Slot 1 must
        // keep it in every case.
        SetTable("tArcaneUltiLockingCurrentTime", {N(9), N(9)});
        SetTable("tArcaneUltiCancelCurrentTime", {N(9), N(9)});
        EXPECT_EQ(Deliver("onSetPowerState", {Arg::Number(2), Arg::Number(static_cast<float>(c.state))}), c.calls)
            << c.what;
        EXPECT_EQ(Table("tUltiPowerStates"), (Strings{"n:" + std::to_string(c.state), "n:0"})) << c.what;
        const Strings locking = Table("tArcaneUltiLockingCurrentTime");
        const Strings cancel = Table("tArcaneUltiCancelCurrentTime");
        EXPECT_EQ(locking[1], "n:9") << c.what;
        EXPECT_EQ(cancel[1], "n:9") << c.what;
        // State 1 starts the lock timer at 1, or at 0.1 for input kind 2, and state 0 clears it.
        // Going from 1 to 2 leaves the marker in place.
        const char* lockingLeft = c.state == 1 ? (c.input == 2 ? "n:0.1" : "n:1") : c.state == 0 ? "n:0" : "n:9";
        // State 2 starts the cancel timer at 5, the nDirCancelTimeOut of the settings; states 3
        // and 0 clear it. States 1, 4 and 5 leave it alone.
        const char* cancelLeft = c.state == 2 ? "n:5" : c.state == 3 || c.state == 0 ? "n:0" : "n:9";
        EXPECT_EQ(locking[0], lockingLeft) << c.what;
        EXPECT_EQ(cancel[0], cancelLeft) << c.what;
    }
}

TEST_F(PowerManagerStatesTest, TabletUltimateAndPreEffect) {
    tablet = true;
    Init();  // the light effect names are filled in tablet mode
    Start();
    // The marker shows further down that locking in tablet mode does not start the cancel timer.
    SetTable("tArcaneUltiCancelCurrentTime", {N(9), N(9)});
    const Strings locking = Deliver("onSetPowerState", {Arg::Number(2), Arg::Number(1)});
    // The six calls of the ordinary locking case plus three for the effect before the strike: one
    // light and two camera sends. The lock time is the short 0.1 here, although the input is not
    // changed.
    ASSERT_EQ(locking.size(), 9u);
    EXPECT_EQ(locking[5], "send u1 PlayerAI.onSetUltiFeedback(n:1, n:0.1)");
    EXPECT_EQ(Strings(locking.begin() + 6, locking.end()),
              (Strings{"send o11 LightManager.onAddEffect(s:MeteorShowerPre)",
                       "send o13 CameraController.onAddFoVEffect(s:PreUltiEffect, n:10, n:0.5, s:FoVCurve)",
                       "send o13 CameraController.onRandomShake(s:PreUltiEffect, n:0.2, n:20)"}));
    // Locked: no cancel time-out in tablet mode.
    Deliver("onSetPowerState", {Arg::Number(2), Arg::Number(2)});
    EXPECT_EQ(Entry("tArcaneUltiCancelCurrentTime", 0), "n:9");
    // Starting the QTE ends the effect before the feedback is sent. The light is stopped by an
    // event posted with a delay of 0.1, the two camera calls go out at once.
    EXPECT_EQ(Deliver("onSetPowerState", {Arg::Number(2), Arg::Number(3)}),
              (Strings{"pkg korvaGame.setPowerState(n:2, n:3, n:1)", "send u1 PlayerAI.onLockFinder(b:0)",
                       "post 0.1 o11 LightManager.onStopEffect(s:MeteorShowerPre)",
                       "send o13 CameraController.onStopFoVEffect(s:PreUltiEffect, n:0.5, s:FoVCurve)",
                       "send o13 CameraController.onRandomShakeAmortized(s:PreUltiEffect, n:1, n:2)",
                       "send u1 PlayerAI.onSetUltiFeedback(n:3)"}));
    // Without light effect names the effect does nothing.
    SetTable("tUltiLightPreEffect", {});
    // Back to the six ordinary calls: without a light name the two camera sends are left out as
    // well.
    EXPECT_EQ(Deliver("onSetPowerState", {Arg::Number(2), Arg::Number(1)}).size(), 6u);
}

TEST_F(PowerManagerStatesTest, StateOfAnotherSlot) {
    SetTable("tUltiPowerStates", {N(0), N(1)});
    // Called directly to pass a slot as the third argument, which the events in the other tests
    // leave out. The current slot is still 0, so the checks show that timer, HUD and event follow
    // the argument.
    As([](PowerManagerAI& m) { m.changePowerState(N(2), N(2), N(1)); });
    EXPECT_EQ(Table("tUltiPowerStates"), (Strings{"n:0", "n:2"}));
    EXPECT_EQ(Entry("tArcaneUltiCancelCurrentTime", 1), "n:5");
    EXPECT_EQ(Entry("tArcaneUltiCancelCurrentTime", 0), "n:0");
    EXPECT_EQ(Sends("u0 HUDInGame."), (Strings{"send u0 HUDInGame.onUltiLocked(n:1, n:1)"}));
    EXPECT_EQ(Packages("peltoEventManager"),
              (Strings{"pkg peltoEventManager.sendEventToEventManager(s:onUltiLocked, n:1, s:Water)"}));
}

// ---- QTE ----

TEST_F(PowerManagerStatesTest, QuickTimeEvent) {
    struct Case {
        const char* what;
        int taps;
        bool endByTimer;
        float above;
        float below;
        const char* ratio;  // of the last tap
        Strings events;     // to the event manager
        const char* aboveAfter;
        const char* belowAfter;
    };
    const std::string aboveEvent = "pkg peltoEventManager.sendEventToEventManager(s:onEndQTERatioAbove, n:1, s:Fire)";
    const std::string belowEvent = "pkg peltoEventManager.sendEventToEventManager(s:onEndQTERatioBelow, n:1, s:Fire)";
    // The ratio is taps over the 5 inputs of the settings, so 3 taps give 0.6. A threshold of -1
    // is not armed. The one above returns to -1 once it has fired and stays when missed; the one
    // below stays armed either way. Five taps complete the QTE, so that case needs no timer.
    const Case cases[] = {
        {"five taps", 5, false, -1, -1, "n:1", {}, "n:-1", "n:-1"},
        {"three taps", 3, true, -1, -1, "n:0.6", {}, "n:-1", "n:-1"},
        {"above met", 3, true, 0.5f, -1, "n:0.6", {aboveEvent}, "n:-1", "n:-1"},
        {"below met", 2, true, -1, 0.5f, "n:0.4", {belowEvent}, "n:-1", "n:0.5"},
        {"only below armed", 3, true, -1, 0.5f, "n:0.6", {}, "n:-1", "n:0.5"},
        {"above missed", 2, true, 0.5f, -1, "n:0.4", {}, "n:0.5", "n:-1"},
    };
    SetVar("bQTEEnabled", B(true));
    for (const Case& c : cases) {
        // Time left in slot 0 is what makes a QTE count as running; the ultimate's state is not
        // needed for taps to be accepted.
        SetTable("tArcaneUltiQTECurrentTime", {N(3), N(0)});
        SetTable("tArcaneUltiInputCount", {N(0), N(0)});
        SetTable("tEventArcaneQTERatioAbove", {N(c.above), N(-1)});
        SetTable("tEventArcaneQTERatioBelow", {N(c.below), N(-1)});
        flow.ClearTrace();
        for (int i = 0; i < c.taps; ++i) {
            // No slot is given, so the taps go to the current one. They are all queued and handled
            // in the single tick that follows.
            Post("onQTEInput");
        }
        flow.Tick();
        if (c.endByTimer) {
            // Does what an expired timer would lead to. The case with five taps skips it, having
            // ended by itself at the last tap.
            As([](PowerManagerAI& m) { m.endUltiQTE(N(0)); });
        }
        const Strings ratios = Sends(Ultimate() + " Probe.onSetPowerRatio");
        ASSERT_EQ(ratios.size(), static_cast<size_t>(c.taps)) << c.what;
        EXPECT_EQ(ratios.back(), "send " + Ultimate() + " Probe.onSetPowerRatio(" + c.ratio + ")") << c.what;
        const Strings hud = Sends("u0 HUDInGame.onUpdateQTE");
        // One update per tap and one more from the end of the QTE.
        ASSERT_EQ(hud.size(), static_cast<size_t>(c.taps) + 1) << c.what;
        // The second number is 1 while the QTE runs and 2 in the closing update, which carries a
        // ratio of 0. The last number is the power's index, 2 for MeteorShower.
        EXPECT_EQ(hud[static_cast<size_t>(c.taps) - 1],
                  std::string("send u0 HUDInGame.onUpdateQTE(n:1, n:1, ") + c.ratio + ", n:2)")
            << c.what;
        EXPECT_EQ(hud.back(), "send u0 HUDInGame.onUpdateQTE(n:1, n:2, n:0, n:2)") << c.what;
        EXPECT_EQ(Packages("peltoEventManager"), c.events) << c.what;
        // The end of the QTE moves the ultimate to state 4 exactly once, whether the taps or the
        // timer ended it.
        EXPECT_EQ(Packages("korvaGame.setPowerState"), (Strings{"pkg korvaGame.setPowerState(n:2, n:4, n:1)"}))
            << c.what;
        EXPECT_EQ(Entry("tEventArcaneQTERatioAbove", 0), c.aboveAfter) << c.what;
        EXPECT_EQ(Entry("tEventArcaneQTERatioBelow", 0), c.belowAfter) << c.what;
        EXPECT_EQ(Table("tArcaneUltiInputCount"), (Strings{"n:0", "n:0"})) << c.what;
        EXPECT_EQ(Table("tArcaneUltiQTECurrentTime"), (Strings{"n:0", "n:0"})) << c.what;
    }

    // The below threshold fires again at every end that meets it.
    SetTable("tEventArcaneQTERatioAbove", {N(-1), N(-1)});
    SetTable("tEventArcaneQTERatioBelow", {N(0.5f), N(-1)});
    flow.ClearTrace();
    for (int end = 0; end < 2; ++end) {
        // Has to be restored in each round, because the end clears the time and a tap without time
        // is ignored. One tap gives 1 / 5 = 0.2, below the threshold of 0.5.
        SetTable("tArcaneUltiQTECurrentTime", {N(3), N(0)});
        Post("onQTEInput", {Arg::Number(0)});
        flow.Tick();
        As([](PowerManagerAI& m) { m.endUltiQTE(N(0)); });
    }
    EXPECT_EQ(Packages("peltoEventManager"), (Strings{belowEvent, belowEvent}));
}

TEST_F(PowerManagerStatesTest, IgnoredTaps) {
    struct Case {
        const char* what;
        bool enabled;
        float time;
        Arg slot;
    };
    // The slot must be a whole number within the two loaded slots; nil stands for the current
    // slot. The first two cases name a usable slot and fail for another reason: no time left, or
    // QTE switched off.
    const Case cases[] = {{"no QTE time", true, 0, Arg::Nil()},
                          {"QTE off", false, 3, Arg::Nil()},
                          {"slot out of range", true, 3, Arg::Number(7)},
                          {"negative slot", true, 3, Arg::Number(-1)},
                          {"fractional slot", true, 3, Arg::Number(0.5f)},
                          {"text slot", true, 3, Arg::Text("zero")}};
    for (const Case& c : cases) {
        SetVar("bQTEEnabled", B(c.enabled));
        SetTable("tArcaneUltiQTECurrentTime", {N(c.time), N(0)});
        SetTable("tArcaneUltiInputCount", {N(0), N(0)});
        EXPECT_TRUE(Deliver("onQTEInput", {c.slot}).empty()) << c.what;
        // Checked separately because Deliver hides the lines of the power objects, so an empty
        // result does not prove that the tap was not counted.
        EXPECT_EQ(Entry("tArcaneUltiInputCount", 0), "n:0") << c.what;
    }
}

TEST_F(PowerManagerStatesTest, NoInputCountGivesFullRatio) {
    SetVar("bQTEEnabled", B(true));
    // With no inputs required there is nothing to divide by, so the first tap gives a ratio of 1
    // and ends the QTE at once.
    SetVar("nQTENbInput", N(0));
    // Only slot 1 has time left while slot 0 is current, so the tap must use the slot it names.
    // That makes Flood, index 5, the power that gets the ratio.
    SetTable("tArcaneUltiQTECurrentTime", {N(0), N(2)});
    Deliver("onQTEInput", {Arg::Number(1)});
    EXPECT_EQ(Sends(PowerRef("Flood") + " Probe.onSetPowerRatio"),
              (Strings{"send " + PowerRef("Flood") + " Probe.onSetPowerRatio(n:1)"}));
    EXPECT_EQ(Sends("u0 HUDInGame.onUpdateQTE").back(), "send u0 HUDInGame.onUpdateQTE(n:1, n:2, n:0, n:5)");
}

// ---- cancel and trail stop ----

TEST_F(PowerManagerStatesTest, CancelUltimate) {
    struct Case {
        int state;
        float input;
        bool cancelled;
    };
    // While locking, state 1, both inputs tried can cancel. Once locked, state 2, kinds 3 to 5 can
    // and 1 and 2 cannot. In states 0, 3 and 4 the request changes nothing.
    const Case cases[] = {{1, 1, true},  {1, 5, true},  {2, 5, true},  {2, 4, true},  {2, 3, true},
                          {2, 1, false}, {2, 2, false}, {3, 5, false}, {0, 5, false}, {4, 4, false}};
    for (const Case& c : cases) {
        // The cancel goes by the stored kind, so the variable is set here, where the locking cases
        // above change the fixture's input.
        SetVar("nInputType", N(c.input));
        SetTable("tUltiPowerStates", {N(static_cast<float>(c.state)), N(0)});
        SetTable("tArcaneUltiCancelCurrentTime", {N(4), N(4)});
        const Strings calls = Deliver("onCancelUlti");
        ASSERT_FALSE(calls.empty());
        // The lock sound is stopped before the state is looked at, so a refused cancel still makes
        // this one call.
        EXPECT_EQ(calls[0], "call sound.stop(o10, n:3)") << c.state << " " << c.input;
        if (!c.cancelled) {
            EXPECT_EQ(calls.size(), 1u) << c.state << " " << c.input;
            EXPECT_EQ(Entry("tUltiPowerStates", 0), "n:" + std::to_string(c.state));
            continue;
        }
        EXPECT_EQ(calls[1], "pkg korvaGame.setPowerState(n:2, n:0, n:1)") << c.state << " " << c.input;
        EXPECT_EQ(Entry("tUltiPowerStates", 0), "n:0");
        EXPECT_EQ(Entry("tArcaneUltiCancelCurrentTime", 0), "n:0");
        // The event comes last and names the stage that was left, although the table already holds
        // 0 by then.
        EXPECT_EQ(calls.back(), std::string("pkg peltoEventManager.sendEventToEventManager(s:") +
                                    (c.state == 1 ? "onUltiCancelFromLocking" : "onUltiCancelFromLocked") +
                                    ", n:1, s:Fire)");
    }
}

TEST_F(PowerManagerStatesTest, StopTrail) {
    const std::string trail = PowerRef("Firewall");
    const Strings cooldown = {"pkg korvaGame.setPowerState(n:1, n:3, n:1)", "send u1 PlayerAI.onLockFinder(b:0)",
                              "send u1 PlayerAI.onSetTrailFeedback(b:0)"};
    // Nothing asked for yet.
    EXPECT_TRUE(Deliver("onStopTrail").empty());
    EXPECT_TRUE(Deliver("onPause").empty());

    // Marks slot 0 as the one whose trail was triggered. Without it neither onStopTrail nor
    // onPause does anything, as the two checks above show.
    SetVar("nArcaneNumTrailTriggered", N(0));
    // State 2 is what makes the stop also close the statistics entry. Slot 1 holds 0 so that a
    // change to the wrong slot would show.
    SetTable("tTrailPowerState", {N(2), N(0)});
    Strings expected = {"now " + trail + " Probe.onStop()",
                        "pkg peltoBusiness.stopLogEventForStat(s:LaunchTrailPower, s:EndState, s:Aborted)"};
    expected.insert(expected.end(), cooldown.begin(), cooldown.end());
    flow.ClearTrace();
    Post("onStopTrail");
    flow.Tick();
    // The power objects' lines are included, because the immediate onStop to Firewall has to come
    // before the statistics and the state change.
    EXPECT_EQ(Calls(true), expected);
    EXPECT_EQ(Table("tTrailPowerState"), (Strings{"n:3", "n:0"}));

    // After its end: the stop and the cool-down again, no statistics.
    expected = {"now " + trail + " Probe.onStop()"};
    expected.insert(expected.end(), cooldown.begin(), cooldown.end());
    flow.ClearTrace();
    Post("onPause");
    flow.Tick();
    EXPECT_EQ(Calls(true), expected);
}

}  // namespace
