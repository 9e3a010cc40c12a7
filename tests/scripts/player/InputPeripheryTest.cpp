// The input manager's periphery on the flow host: player slots and
// listeners, device status reports and the input popup, motion-sensor
// feedback, pads, keys and the motion controller. The native input
// layer's player table and MainAI's state are answered by the test.

#include <gtest/gtest.h>

#include <limits>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "Common/pEngine/Input/UserInput.h"
#include "player/InputManager.h"
#include "scripts/ModelNames.h"
#include "support/FlowModelHost.h"
#include "support/ScriptValueText.h"

using Arg = ScriptTestHost::Arg;
using Texts = std::vector<std::string>;
using Value = OVXX::AIVariable;

namespace {

// Fixture that runs the InputManager script on a FlowModelHost and plays the world around it. The
// overrides installed by the constructor read the fields below at call time, so a test changes the
// game state, the players' devices or the device owners by plain assignment, then sends a handler
// and compares the trace and the log.
class InputPeripheryTest : public ::testing::Test {
protected:
    InputPeripheryTest() {
        // An override writes its results into r and returns how many it wrote. Returning 0
        // therefore hands the script no value at all, which differs from returning one value of
        // -1.
        flow.OverridePackage("korvaGame", "isInMenu", [this](i32, const Value*, Value* r) {
            r[0] = OVXX::B(inMenu);
            return 1;
        });
        flow.OverridePackage("korvaGame", "isInGame", [this](i32, const Value*, Value* r) {
            r[0] = OVXX::B(inGame);
            return 1;
        });
        // Owner of (type, index); -1 when nobody holds it.
        flow.OverridePackage("peltoInput", "getPlayerId", [this](i32 count, const Value* a, Value* r) {
            // No result instead of -1: the script then sees a nil player id, the case checked at
            // the end of the sensor feedback test.
            if (unboundPlayerId) {
                return 0;
            }
            // A missing argument becomes -9, which matches no entry the tests put into owners, so
            // the lookup falls through to -1 instead of hitting a real device.
            const auto found = owners.find({count > 0 ? a[0].ToNumber() : -9.0f, count > 1 ? a[1].ToNumber() : -9.0f});
            r[0] = OVXX::N(found == owners.end() ? -1.0f : found->second);
            return 1;
        });
        flow.OverridePackage("peltoInput", "getInput", [this](i32 count, const Value* a, Value* r) {
            const float index = count > 0 ? a[0].ToNumber() : -1.0f;
            // Comparing with exactly 0 and 1 before the cast keeps the array access in range for
            // whatever index the script passes; other players report type 0, no device.
            r[0] = OVXX::N(index == 0.0f || index == 1.0f ? inputs[static_cast<int>(index)] : 0.0f);
            r[1] = OVXX::N(0.0f);
            return 2;
        });
        // A device given to a player is that player's from then on.
        flow.OverridePackage("peltoInput", "setInput", [this](i32 count, const Value* a, Value*) {
            // The script's argument order is player, index, type, while owners is keyed by type
            // and index: setInput(0, 2, 1) stores owners[{1, 2}] = 0. A call with index -1, as
            // used to free a slot, is traced but stores nothing and removes nothing. The inputs
            // array is not touched either, so a test sets it by hand.
            if (count > 2 && a[1].ToNumber() >= 0.0f) {
                owners[{a[2].ToNumber(), a[1].ToNumber()}] = a[0].ToNumber();
            }
            return 0;
        });
        // These calls are the script's output to the gesture layer. The stubs swallow them, so
        // their whole effect is a line in the trace.
        for (const char* name : {"onJoypadButtonEvent", "onJoypadStickMove", "onMouseButtonEvent", "onTouchEvent"}) {
            flow.OverridePackage("peltoInput", name, [](i32, const Value*, Value*) { return 0; });
        }
        // Produces the "pkg peltoInput.name(...)" lines that many expectations compare. Events()
        // filters them out again.
        flow.TracePackage("peltoInput");
        flow.OverrideSlot(ScriptAPI::Slot::user_getAIState, [this](i32 count, const Value* a, Value* r) {
            // a[1] is the model being asked about. MainAI's state comes from mainState; a question
            // about another model goes on to the original slot, so the rest of the host keeps its
            // real state.
            if (count > 1 && Text(a[1]) == "MainAI") {
                r[0] = OVXX::S(mainState.c_str());
                return 1;
            }
            return flow.CallOriginal(ScriptAPI::Slot::user_getAIState, count, a, r);
        });
    }

    // Brings the manager to a common starting point: attached, ticked once, enabled, waiting for
    // nobody. It has to return void because ASSERT_NE leaves the function with a plain return.
    void Start() {
        ASSERT_NE(flow.Attach(kInputManager), nullptr);
        flow.Tick();
        Send("onEnable", {Arg::Boolean(true)});
        // Written straight into the variable because the onSetWaitingForPlayer handler also logs
        // and may free slots, which would add lines to what the tests count.
        flow.SetVar(kInputManager, "nWaitingForPlayer", Arg::Number(0));
        // Drops what start-up and enabling put in the trace, so expectations that compare the full
        // list see just the test's own traffic.
        flow.ClearTrace();
    }
    // Sends and then flushes, so that events the handler queued have been delivered by the time
    // the caller looks. This includes events the manager sends to itself, such as onEnableKinect
    // after a lost player.
    void Send(const std::string& handler, const std::vector<Arg>& arguments = {}) {
        flow.Send(kInputManager, handler, arguments);
        flow.Flush();
    }
    // Shorthand for handlers whose parameters are all numbers; the order of the list is the order
    // of the handler's parameters.
    static std::vector<Arg> Numbers(const std::vector<float>& values) {
        std::vector<Arg> arguments;
        for (const float v : values) {
            arguments.push_back(Arg::Number(v));
        }
        return arguments;
    }
    // The events to other models (and posts), in order.
    Texts Events() const {
        Texts events;
        for (const std::string& line : flow.TraceTexts()) {
            // rfind(prefix, 0) tests whether the line starts with the prefix. The open bracket in
            // the onEnable pattern matters: without it, InputManager.onEnableKinect(...) would be
            // dropped too, and the sensor feedback cases expect to see it.
            if (line.rfind("pkg ", 0) != 0 && line.rfind("call ", 0) != 0 &&
                line.find(" InputManager.onEnable(") == std::string::npos) {
                events.push_back(line);
            }
        }
        return events;
    }
    // Searches the whole log since the host was created, as ClearTrace leaves the log alone. For a
    // text that may already have been logged earlier in the test, compare LogCount before and
    // after instead.
    bool Logged(const std::string& text) {
        for (const std::string& line : flow.Host().LogTexts()) {
            if (line.find(text) != std::string::npos) {
                return true;
            }
        }
        return false;
    }
    // Counts lines, not occurrences: a line that holds the text twice adds one. The total keeps
    // growing over a test, so expectations are either running totals or a difference from an
    // earlier count.
    size_t LogCount(const std::string& text) {
        size_t count = 0;
        for (const std::string& line : flow.Host().LogTexts()) {
            count += line.find(text) != std::string::npos ? 1 : 0;
        }
        return count;
    }

    FlowModelHost flow;
    bool inMenu = false;
    bool inGame = true;
    std::string mainState = "Running";
    // Device type reported for player 0 and player 1: 0 is none, 1 a pad, 2 the Kinect, 3 the
    // motion controller. This is separate from owners; a test that needs both views to agree has
    // to set both.
    float inputs[2] = {0.0f, 0.0f};
    // Maps (device type, device index) to the zero-based player who holds it. It is filled by the
    // setInput override and by the tests directly; a pair that is absent is answered with -1.
    std::map<std::pair<float, float>, float> owners;
    // While true, getPlayerId returns no value whatever owners holds.
    bool unboundPlayerId = false;
};

}  // namespace

// [SECTION] Player slots and listeners

TEST_F(InputPeripheryTest, WaitingForAPlayerFreesTheSlotsOnlyForPlayerOne) {
    Start();
    // Player numbers here count from 1 and 0 means no wait, whereas the slots passed to setInput
    // count from 0. Waiting for player 1 empties both slots with index -1 and type 0; the other
    // two values just change nWaitingForPlayer.
    const struct {
        float player;
        const char* log;
        Texts freed;
    } cases[] = {{1,
                  "[INPUTS] Waiting for player 1 and reseting inputs.",
                  {"pkg peltoInput.setInput(n:0, n:-1, n:0)", "pkg peltoInput.setInput(n:1, n:-1, n:0)"}},
                 {2, "[INPUTS] Waiting for player 2, will not reset inputs.", {}},
                 {0, "[INPUTS] not waiting for player anymore(0)", {}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.log);
        // Each case compares the complete list of setInput calls, so the two calls of the first
        // case must not be left over for the second.
        flow.ClearTrace();
        Send("onSetWaitingForPlayer", {Arg::Number(c.player)});
        EXPECT_TRUE(Logged(c.log));
        EXPECT_EQ(flow.TraceTexts("pkg peltoInput.setInput"), c.freed);
        EXPECT_EQ(flow.Number(kInputManager, "nWaitingForPlayer"), c.player);
    }
}

TEST_F(InputPeripheryTest, ListenerTablesHoldEachPairOnce) {
    Start();
    // Both listener tables follow the same rules and differ in their handlers, variable and
    // warning text, so one loop body checks them in turn.
    const struct {
        const char* table;
        const char* add;
        const char* remove;
        const char* variable;
        const char* warning;
    } tables[] = {
        {"NewPlayerListener", "onRegisterNewPlayerListener", "onUnregisterNewPlayerListener", "htNewPlayerListener",
         "[Input] trying to remove a non existing new player listener : MainMenuAI, onNewPlayer"},
        {"DeviceDisconnectedListener", "onRegisterDeviceDisconnectedListener", "onUnregisterDeviceDisconnectedListener",
         "htDeviceDisconnectedListener",
         "[Input] trying to remove a non existing device disconnected listener : MainMenuAI, onNewPlayer"}};
    for (const auto& t : tables) {
        SCOPED_TRACE(t.table);
        const std::vector<Arg> pair = {Arg::Text("MainMenuAI"), Arg::Text("onNewPlayer")};
        Send(t.add, pair);
        // The second registration of the same pair must not create a second key, otherwise the
        // single removal below would leave one behind.
        Send(t.add, pair);
        // The key is the model and handler joined by a slash. That is why a name that contains a
        // slash itself is refused further down: the joined key could no longer be split in one
        // way.
        EXPECT_EQ(flow.Keys(kInputManager, t.variable), Texts{"MainMenuAI/onNewPlayer"});
        Send(t.remove, pair);
        EXPECT_EQ(flow.Keys(kInputManager, t.variable), Texts{});
        // Removing an existing pair is silent. The second removal finds nothing and warns once,
        // without disturbing the table.
        EXPECT_EQ(LogCount(t.warning), 0u);
        Send(t.remove, pair);
        EXPECT_EQ(LogCount(t.warning), 1u);

        // Names the key cannot carry, and a full table.
        for (const auto& bad : std::vector<std::vector<Arg>>{{Arg::Text(""), Arg::Text("onX")},
                                                             {Arg::Text("A/B"), Arg::Text("onX")},
                                                             {Arg::Text("Model"), Arg::Nil()}}) {
            Send(t.add, bad);
        }
        EXPECT_EQ(flow.Keys(kInputManager, t.variable), Texts{});
        // The table takes 16 entries. Model0 to Model15 fill it, and the seventeenth, Model16, is
        // refused and logged while the entries already there stay.
        for (int i = 0; i < 17; ++i) {
            Send(t.add, {Arg::Text(("Model" + std::to_string(i)).c_str()), Arg::Text("onX")});
        }
        EXPECT_EQ(flow.Keys(kInputManager, t.variable).size(), 16u);
    }
    EXPECT_TRUE(Logged("[Input] refused listener name : A/B, onX"));
    EXPECT_TRUE(Logged("[Input] listener table full, refused : Model16, onX"));
}

TEST_F(InputPeripheryTest, ASignInWhilePlayerTwoIsAwaited) {
    Start();
    flow.AnswerVariable("MainAI", "bIsInStartMenu", Arg::Boolean(false));
    // Player 1's slot reports a pad, type 1. The handler's own numbers are the device index and a
    // status, where 0 is a sign-in and 1 a sign-out.
    inputs[1] = 1.0f;

    // An unowned pad of index 1: linked to player 2, and the wait ends.
    flow.SetVar(kInputManager, "nWaitingForPlayer", Arg::Number(2));
    Send("onUserSignInStatusChanged", Numbers({1, 0}));
    EXPECT_TRUE(Logged("[INPUTS] InputManager.onUserSignInStatusChanged ( 1, 0)"));
    // Waiting for player 2 means slot 1, so the call reads slot 1, pad index 1, type 1. The
    // fixture's override also records the pad as player 1's from here on.
    EXPECT_EQ(flow.TraceTexts("pkg peltoInput.setInput"), Texts{"pkg peltoInput.setInput(n:1, n:1, n:1)"});
    EXPECT_EQ(flow.Number(kInputManager, "nWaitingForPlayer"), 0.0f);
    EXPECT_EQ(LogCount("[HUD] not waiting for player anymore!"), 1u);

    // Player 2's own pad: the wait only ends.
    owners[{1.0f, 1.0f}] = 1.0f;
    flow.SetVar(kInputManager, "nWaitingForPlayer", Arg::Number(2));
    flow.ClearTrace();
    Send("onUserSignInStatusChanged", Numbers({1, 0}));
    EXPECT_EQ(flow.TraceTexts("pkg peltoInput.setInput"), Texts{});
    EXPECT_EQ(flow.Number(kInputManager, "nWaitingForPlayer"), 0.0f);
    // A running total: the first sign-in logged the line once, and ending the wait without linking
    // logs it again.
    EXPECT_EQ(LogCount("[HUD] not waiting for player anymore!"), 2u);

    // A sign-out only logs.
    flow.SetVar(kInputManager, "nWaitingForPlayer", Arg::Number(2));
    // Makes the pad unowned again, as in the first part. The status is then the sole reason why
    // nothing is linked and the wait stays at 2.
    owners.clear();
    Send("onUserSignInStatusChanged", Numbers({1, 1}));
    EXPECT_EQ(flow.TraceTexts("pkg peltoInput.setInput"), Texts{});
    EXPECT_EQ(flow.Number(kInputManager, "nWaitingForPlayer"), 2.0f);

    // A sign-in moves player 0's Kinect when asked to.
    inputs[0] = 2.0f;
    Send("onSetChangeKinectPlayerOnSignInChange", {Arg::Boolean(true)});
    // With no wait pending, the link can come only from the flag set above. Slot 0 keeps its type
    // 2 and moves to device index 3, the one that signed in.
    flow.SetVar(kInputManager, "nWaitingForPlayer", Arg::Number(0));
    Send("onUserSignInStatusChanged", Numbers({3, 0}));
    EXPECT_EQ(flow.TraceTexts("pkg peltoInput.setInput"), Texts{"pkg peltoInput.setInput(n:0, n:3, n:2)"});
}

TEST_F(InputPeripheryTest, DisablingTheKinectStopsTheMenuHover) {
    Start();
    Send("onEnableKinect", {Arg::Boolean(true)});
    // Enabling changes the variable but tells nobody. The stop-hover event belongs to disabling,
    // so that the menu does not keep hovering for a sensor that is off.
    EXPECT_EQ(Events(), Texts{});
    EXPECT_EQ(flow.Var(kInputManager, "bKinectEnabled"), "b:1");
    Send("onEnableKinect", {Arg::Boolean(false)});
    EXPECT_EQ(Events(), Texts{"send u0 MenuManagerXBox.onStopHover()"});
    EXPECT_EQ(flow.Var(kInputManager, "bKinectEnabled"), "b:0");
}

// [SECTION] Device status and input popup

TEST_F(InputPeripheryTest, DeviceStatusReportsPauseTellOrRegisterByTheGameState) {
    // The expected lines are named because several cases share them. They are listed in sending
    // order, and Events() is compared with order: listeners first, then the loading registration,
    // then the pause, then the menus.
    const std::string listener = "send u0 MainMenuAI.onDeviceDisconnected(n:1, n:1)";
    const std::string unregister =
        "send u0 MainAI.onUnRegisterEndLoadingListener(s:InputManager, s:onDeviceStatusChanged)";
    const std::string pause = "send u0 MainAI.onGamePause(n:1)";
    const std::string menus = "send u0 MenuManagerAI.onDeviceDisconected(n:1)";
    // Statuses in the table: 3 is disconnected, 4 an error, 2 ready; 0 and 5 are unknown and just
    // logged. A disconnection during play or in EndLoading pauses and tells the menus; in Loading
    // it registers for the end of loading, with the report's five numbers as arguments so that the
    // same report can be replayed; in Menu it tells the menus without pausing. A type 2 error
    // pauses or registers but does not reach the listeners, and a type 1 error is just logged.
    const struct {
        // Player -1 is a device that nobody holds: its loss is logged, but no listener, menu or
        // pause event goes out.
        float player, type, status;
        const char* state;
        bool game;
        Texts sent;
        const char* log;
    } cases[] = {
        {0,
         1,
         3,
         "Running",
         true,
         {listener, unregister, pause, menus},
         "device disconnected pausing!!!. MainAIState = Running"},
        {0, 1, 3, "EndLoading", false, {listener, unregister, pause, menus}, "MainAIState = EndLoading"},
        {0,
         1,
         3,
         "Loading",
         false,
         {listener,
          "send u0 MainAI.onRegisterEndLoadingListener(s:InputManager, s:onDeviceStatusChanged, n:0, n:1, "
          "n:0, n:3, n:0)"},
         "[INPUTS] device disconnected while loading."},
        {0,
         1,
         3,
         "Menu",
         false,
         {listener, unregister, menus},
         "device disconnected within menus!. MainAIState = Menu"},
        {-1, 1, 3, "Running", true, {}, "playerindex:-1 inputtype:1 inputindex:0 flag : 3 newindex:0"},
        {0, 6, 3, "Running", true, {}, "[INPUTS] Device disconnected!"},
        {-1, 6, 3, "Running", true, {}, "pseye disconnected mais pas de psmove"},
        {0,
         2,
         4,
         "Running",
         true,
         {"send u0 MainAI.onUnRegisterEndLoadingListener(s:InputManager, s:onDeviceStatusChanged)",
          "send u0 MainAI.onGamePause(n:1)"},
         "[INPUTS] Device error!"},
        {0,
         2,
         4,
         "Reset",
         false,
         {"send u0 MainAI.onRegisterEndLoadingListener(s:InputManager, s:onDeviceStatusChanged, n:0, n:2, n:0, n:4, "
          "n:0)"},
         "[INPUTS] Device error!"},
        {0, 2, 4, "Menu", false, {}, "[INPUTS] Device error!"},
        {0, 1, 4, "Running", true, {}, "[INPUTS] Device error!"},
        {0, 1, 2, "Running", true, {}, "[INPUTS] Device ready!"},
        {0, 1, 0, "Running", true, {}, "[INPUTS] Device : unknown flag!"},
        {0, 1, 5, "Running", true, {}, "[INPUTS] Device : unknown flag!"},
    };
    Start();
    // Without a registered listener the disconnection cases would lack their first expected line.
    Send("onRegisterDeviceDisconnectedListener", {Arg::Text("MainMenuAI"), Arg::Text("onDeviceDisconnected")});
    inputs[0] = 1.0f;
    inputs[1] = 1.0f;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.log) + " in " + c.state);
        mainState = c.state;
        inGame = c.game;
        flow.ClearTrace();
        // Several cases share a log text, for example four expect the device error line, so each
        // one checks that its own report added exactly one line.
        const size_t before = LogCount(c.log);
        Send("onDeviceStatusChanged", Numbers({c.player, c.type, 0, c.status, 0}));
        EXPECT_EQ(Events(), c.sent);
        EXPECT_EQ(LogCount(c.log), before + 1);
        // None of these reports may relink a device; that is left to the port change, status 6,
        // checked after the loop.
        EXPECT_EQ(flow.TraceTexts("pkg peltoInput.setInput"), Texts{});
    }
    // Seven cases carry status 3 but the total is six, so not every disconnection gets as far as
    // this line. A change to the early exits of the handler shows up here.
    EXPECT_EQ(LogCount("[INPUTS] Device disconnected!"), 6u);

    // The loading replay tells the listeners again.
    mainState = "Running";
    inGame = true;
    flow.ClearTrace();
    Send("onDeviceStatusChanged", Numbers({0, 1, 0, 3, 0}));
    EXPECT_EQ(flow.TraceTexts("send u0 MainMenuAI"), Texts{listener});

    // A port change keeps the player's device under its new index.
    flow.ClearTrace();
    // The last two numbers are status 6 and the new index 2. The slot keeps player 0 and type 1,
    // and just the index changes.
    Send("onDeviceStatusChanged", Numbers({0, 1, 0, 6, 2}));
    EXPECT_EQ(flow.TraceTexts("pkg peltoInput.setInput"), Texts{"pkg peltoInput.setInput(n:0, n:2, n:1)"});
    EXPECT_TRUE(Logged("[Inputs] mise à jour du port du pad ps3 , joueur 0 newindex2 1"));
}

// The native input layer reports a lost pad of player 0 during play.
TEST_F(InputPeripheryTest, APadLostThroughTheGameContextPausesThePlay) {
    Start();
    Send("onRegisterDeviceDisconnectedListener", {Arg::Text("MainMenuAI"), Arg::Text("onDeviceDisconnected")});
    // The instance is shared by the whole process, so what is bound here must be undone by the
    // Reset call before the test ends.
    UserInput* input = UserInput::GetInstance();
    input->SetInput(0, 0, 1);
    // Delivers and then discards whatever the binding itself caused, so the list below starts with
    // the report of the lost pad.
    flow.Flush();
    flow.ClearTrace();
    // The native call names type 1, index 0, status 3 and new index 0, but no player. The native
    // layer finds the holder from the binding above and puts player 0 in front, giving the script
    // event (0, 1, 0, 3, 0).
    input->OnDeviceStatusChanged(1, 0, 3, 0);
    flow.Flush();
    input->Reset();
    EXPECT_EQ(Events(), (Texts{"send u0 InputManager.onDeviceStatusChanged(n:0, n:1, n:0, n:3, n:0)",
                               "send u0 MainMenuAI.onDeviceDisconnected(n:1, n:1)",
                               "send u0 MainAI.onUnRegisterEndLoadingListener(s:InputManager, s:onDeviceStatusChanged)",
                               "send u0 MainAI.onGamePause(n:1)", "send u0 MenuManagerAI.onDeviceDisconected(n:1)"}));
    EXPECT_TRUE(Logged("[Inputs] Manager.onDeviceStatusChanged playerindex:0 inputtype:1 inputindex:0 flag : 3"));
}

TEST_F(InputPeripheryTest, TheCalibrationHintFollowsThePSMoves) {
    Start();
    mainState = "Menu";
    inGame = false;
    // Type 3 with status 2, a motion controller that became ready, switches the hint on and has
    // the start menu redraw its command bar.
    Send("onDeviceStatusChanged", Numbers({0, 3, 0, 2, 0}));
    EXPECT_EQ(flow.TraceTexts("send u0 StartMenuAI"), Texts{"send u0 StartMenuAI.onUpdateCommandBar(b:1)"});
    EXPECT_EQ(flow.Var(kInputManager, "bNeedToShowCalibrationPSMove"), "b:1");

    // Player 1 still holds a controller: the hint stays.
    inputs[1] = 3.0f;
    flow.ClearTrace();
    Send("onDeviceStatusChanged", Numbers({0, 3, 0, 3, 0}));
    EXPECT_EQ(flow.TraceTexts("send u0 StartMenuAI"), Texts{});
    EXPECT_EQ(flow.Var(kInputManager, "bNeedToShowCalibrationPSMove"), "b:1");

    // Player 1 now has a pad. The same report finds no controller in either slot, so the hint goes
    // off and the command bar is told.
    inputs[1] = 1.0f;
    Send("onDeviceStatusChanged", Numbers({0, 3, 0, 3, 0}));
    EXPECT_EQ(flow.TraceTexts("send u0 StartMenuAI"), Texts{"send u0 StartMenuAI.onUpdateCommandBar(b:0)"});
    EXPECT_EQ(flow.Var(kInputManager, "bNeedToShowCalibrationPSMove"), "b:0");
}

TEST_F(InputPeripheryTest, TheInputPopupAsksForTheDevice) {
    Start();
    // The last text of the popup is the number shown to the player. In these rows types 1 and 2
    // count from one, so index 1 gives "2", while types 3 and 6 show the index as it came, so
    // index 3 gives "3". The row order matters: a type 6 message can replace the Kinect one before
    // it, but is refused while the pad request is up, as checked below.
    const struct {
        float type, index;
        const char* sent;
        const char* padFlag;
    } cases[] = {
        {1, 1, "send u0 GenericPopupAI.onCreatePopup(n:5, s:popup_input_reconnect_pad, n:0, nil, nil, nil, s:d, s:2)",
         "b:1"},
        {2, 0,
         "send u0 GenericPopupAI.onCreatePopup(n:5, s:popup_input_error_kinect_disconnect, n:0, nil, nil, nil, s:d, "
         "s:1)",
         "b:1"},
        {6, 3, "send u0 GenericPopupAI.onCreatePopup(n:5, s:lbl_pseye_disconnected, n:0, nil, nil, nil, s:d, s:3)",
         "b:0"},
        {3, 1, "send u0 GenericPopupAI.onCreatePopup(n:5, s:popup_input_reconnect_pad, n:0, nil, nil, nil, s:d, s:1)",
         "b:0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sent);
        flow.ClearTrace();
        Send("ondisplayDeviceDisconnectedPopup", Numbers({c.type, c.index, 7}));
        EXPECT_EQ(Events(), Texts{c.sent});
        EXPECT_EQ(flow.Var(kInputManager, "bLastMessageIsForPad"), c.padFlag);
    }
    flow.ClearTrace();
    // Type 4 has no popup text, so the handler logs and sends nothing instead of opening an empty
    // popup.
    Send("ondisplayDeviceDisconnectedPopup", Numbers({4, 0, 7}));
    EXPECT_EQ(Events(), Texts{});
    EXPECT_TRUE(Logged(" sMessage not found for displayDeviceDisconnectedPopup !"));

    // A camera message never replaces a pad reconnection request.
    Send("ondisplayDeviceDisconnectedPopup", Numbers({1, 0, 7}));
    flow.ClearTrace();
    Send("ondisplayDeviceDisconnectedPopup", Numbers({6, 0, 7}));
    EXPECT_EQ(Events(), Texts{});
    // The refused message must leave the stored popup name alone, since hiding relies on it to
    // recognise a pad request.
    EXPECT_EQ(flow.Var(kInputManager, "sCurrentPopupInput"), "s:popup_input_reconnect_pad");

    // Hiding keeps a pad request while player 0 has no input.
    Send("onHidePopupInput");
    EXPECT_EQ(Events(), Texts{});
    EXPECT_TRUE(Logged("on ne cache pas la popup car pas de joueur dispo"));
    // Once player 0 has a device the request has been met, so the same hide call now removes the
    // popup and empties the stored name.
    inputs[0] = 1.0f;
    Send("onHidePopupInput");
    EXPECT_EQ(Events(), Texts{"send u0 GenericPopupAI.onDestroyPopup(n:5, n:0)"});
    EXPECT_EQ(flow.Var(kInputManager, "sCurrentPopupInput"), "s:");
    // Removing is told even with nothing shown.
    flow.ClearTrace();
    Send("onHidePopupInput");
    EXPECT_EQ(Events(), Texts{"send u0 GenericPopupAI.onDestroyPopup(n:5, n:0)"});
}

TEST_F(InputPeripheryTest, PopupsWaitForTheEndOfLoading) {
    Start();
    mainState = "Loading";
    // The state is Loading, so no popup is sent; the request is kept with its arguments and tried
    // again later.
    Send("ondisplayDeviceDisconnectedPopup", Numbers({1, 0, 7}));
    EXPECT_EQ(Events(), Texts{});
    EXPECT_TRUE(Logged("[USER] Delaying popup display for device desconnection."));
    // Returning to the menu counts as loading too.
    mainState = "Menu";
    flow.AnswerVariable("MainAI", "bReturningToMenu", Arg::Boolean(true));
    // Exactly one retry falls into 0.55 seconds, which takes the running total of the log line to
    // 2. The retry is put off again because bReturningToMenu is set, although the state itself is
    // Menu.
    flow.RunFor(0.55f);
    EXPECT_EQ(LogCount("[USER] Delaying popup display for device desconnection."), 2u);
    flow.AnswerVariable("MainAI", "bReturningToMenu", Arg::Boolean(false));
    flow.ClearTrace();
    // The next retry finds neither obstacle and shows the popup with the numbers of the first
    // request: type 1, index 0, shown as "1".
    flow.RunFor(0.55f);
    EXPECT_EQ(flow.TraceTexts("send u0 GenericPopupAI"),
              Texts{"send u0 GenericPopupAI.onCreatePopup(n:5, s:popup_input_reconnect_pad, n:0, nil, nil, nil, s:d, "
                    "s:1)"});

    flow.SetVar(kInputManager, "nWaitingForPlayer", Arg::Number(1));
    flow.ClearTrace();
    // Here the pause goes out first, the popup is sent as "now", and the unregistration is posted
    // with a delay of 0.1. The post is traced when it is made, so no time has to pass before the
    // check.
    Send("onDelayDeviceConnectionPopup");
    EXPECT_EQ(Events(), (Texts{"send u0 MainAI.onGamePause(n:1, b:1)",
                               "now u0 GenericPopupAI.onCreatePopup(n:4, s:popup_warning_input_device_changed, n:0, "
                               "n:0, s:PauseAI)",
                               "post 0.1 u0 MainAI.onUnRegisterEndLoadingListener(s:InputManager, "
                               "s:onDelayDeviceConnectionPopup)"}));
}

// [SECTION] Motion-sensor feedback

TEST_F(InputPeripheryTest, SensorFeedbackShowsPopupsAndPausesForALostPlayer) {
    // Ends inside the argument list on purpose: each case appends the popup name and the closing
    // arguments.
    const std::string infoPopup = "send u0 GenericPopupAI.onCreatePopup(n:1, s:";
    // The type picks the set of codes: 18 is a lost player for type 2 but a running calibration
    // for type 3. For type 3, the player and game type decide who sees a popup: code 20 from index
    // 1 is silent in game type 1 and shown in 2, while from index 0 it is shown in 1. Codes 17 and
    // 22 take the popup away even for index 1 in game type 1.
    const struct {
        float type, code, index;
        float first, second;
        float gameType;
        const char* state;
        bool levelRunning;
        // For a player lost in play, the list includes a consequence: the manager sends itself
        // onEnableKinect(b:0), and handling that event produces the stop-hover line. Both appear
        // because the flush delivers the queued event before the comparison.
        Texts sent;
    } cases[] = {
        {2, 16, 0, 2, 0, 1, "Running", false, {"send u0 HUDKinectFeedbackAI.onKinectFeedback(n:16)"}},
        {2, 17, 0, 2, 0, 1, "Running", false, {"send u0 HUDKinectFeedbackAI.onKinectFeedback(n:17)"}},
        {2, 22, 0, 2, 0, 1, "Running", false, {infoPopup + "popup_kinect_quality_far_away, n:0)"}},
        {2, 23, 0, 2, 0, 1, "Running", false, {infoPopup + "popup_kinect_quality_close, n:0)"}},
        {2, 24, 0, 2, 0, 1, "Running", false, {infoPopup + "popup_kinect_quality_clipped_left, n:0)"}},
        {2, 25, 0, 2, 0, 1, "Running", false, {infoPopup + "popup_kinect_quality_clipped_right, n:0)"}},
        {2, 26, 0, 2, 0, 1, "Running", false, {"send u0 GenericPopupAI.onDestroyPopup(n:1, n:0)"}},
        // A lost player counts only while player 0 uses the sensor.
        {2, 18, 0, 1, 0, 1, "Running", false, {}},
        {2,
         18,
         0,
         2,
         0,
         1,
         "Loading",
         false,
         {"send u0 MainAI.onRegisterEndLoadingListener(s:InputManager, s:onInputFeedback, n:0, n:18, n:2, n:9)"}},
        {2,
         18,
         0,
         2,
         0,
         1,
         "Running",
         false,
         {"send u0 MainAI.onUnRegisterEndLoadingListener(s:InputManager, s:onInputFeedback)",
          infoPopup + "popup_kinect_player_lost, n:0)", "now u0 MainAI.onGamePause(n:1)",
          "send u0 InputManager.onEnableKinect(b:0)", "send u0 MenuManagerXBox.onStopHover()"}},
        {2,
         19,
         0,
         1,
         0,
         1,
         "Running",
         false,
         {"send u0 MainAI.onUnRegisterEndLoadingListener(s:InputManager, s:onInputFeedback)",
          "send u0 InputManager.onEnableKinect(b:1)", "send u0 GenericPopupAI.onDestroyPopup(n:1, n:0)",
          "send u0 StartMenuAI.onKinectTracking()"}},
        {2, 20, 0, 2, 0, 1, "Running", false, {}},
        // The controller: player 0 on it, player 1 on a pad, the menu on player 1.
        {3, 20, 1, 3, 1, 1, "Running", false, {}},
        {3,
         20,
         1,
         3,
         1,
         2,
         "Running",
         false,
         {"send u0 GenericPopupAI.onCreatePopup(n:5, s:lbl_calibrate_ps_move, n:0)"}},
        {3,
         20,
         0,
         3,
         1,
         1,
         "Running",
         false,
         {"send u0 GenericPopupAI.onCreatePopup(n:5, s:lbl_calibrate_ps_move, n:0)"}},
        {3,
         16,
         0,
         3,
         1,
         1,
         "Running",
         false,
         {"send u0 GenericPopupAI.onCreatePopup(n:5, s:lbl_sphere_not_visible, n:0)"}},
        {3,
         18,
         0,
         3,
         1,
         1,
         "Running",
         false,
         {"send u0 GenericPopupAI.onCreatePopup(n:5, s:lbl_calibrating_ps_move, n:0)"}},
        {3,
         21,
         0,
         3,
         1,
         1,
         "Running",
         false,
         {"send u0 GenericPopupAI.onCreatePopup(n:5, s:lbl_calibration_failed_ps_move, n:0)"}},
        {3, 17, 1, 3, 1, 1, "Running", false, {"send u0 GenericPopupAI.onDestroyPopup(n:5, n:0)"}},
        {3, 22, 1, 3, 1, 1, "Running", false, {"send u0 GenericPopupAI.onDestroyPopup(n:5, n:0)"}},
        // A reset pauses while a level runs (or loads), without a popup.
        {3, 19, 0, 3, 1, 1, "Running", true, {"send u0 MainAI.onGamePause(n:1, b:1)"}},
        {3, 19, 0, 3, 1, 1, "Loading", false, {"send u0 MainAI.onGamePause(n:1, b:1)"}},
        {3, 19, 0, 3, 1, 1, "Running", false, {}},
        {3, 19, 1, 3, 1, 1, "Running", true, {}},
        {1, 18, 0, 1, 1, 1, "Running", true, {}},
    };
    Start();
    // Binds the two motion controllers to players 0 and 1 for the whole table. Without an owner,
    // the type 3 rows could not be told apart by player.
    owners[{3.0f, 0.0f}] = 0.0f;
    owners[{3.0f, 1.0f}] = 1.0f;
    flow.AnswerVariable("MenuManagerAI", "nCurrentPlayer", Arg::Number(1));
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.type) + " code " + std::to_string(c.code) + " index " + std::to_string(c.index) +
                     " game type " + std::to_string(c.gameType) + " in " + c.state);
        inputs[0] = c.first;
        inputs[1] = c.second;
        mainState = c.state;
        flow.AnswerVariable("MainAI", "nGameType", Arg::Number(c.gameType));
        flow.AnswerVariable("MainAI", "bLevelRunning", Arg::Boolean(c.levelRunning));
        flow.ClearTrace();
        // The handler takes index, code, type and one extra number. The 9 is there to be
        // recognised: it must come back unchanged as the last argument when a loss during loading
        // is registered for replay.
        flow.Send(kInputManager, "onInputFeedback", Numbers({c.index, c.code, c.type, 9}));
        flow.Flush();
        EXPECT_EQ(Events(), c.sent);
    }

    // A device of no player, as the native layer leaves it unbound.
    unboundPlayerId = true;
    // Index 0, code 20, type 3 raised the calibration popup in the table. Here the owner lookup
    // gives no value, and the handler must log and stop instead of comparing nil with a player
    // number.
    inputs[0] = 3.0f;
    flow.ClearTrace();
    Send("onInputFeedback", Numbers({0, 20, 3, 0}));
    EXPECT_EQ(Events(), Texts{});
    EXPECT_TRUE(Logged("[Input] canDisplayFeedbackPSMove : playerdid est nil ! "));
}

// [SECTION] Pads, keys and motion controller

TEST_F(InputPeripheryTest, TheTriggerAxisMakesTwoButtons) {
    Start();
    // Feeds stick 2 of one pad with a series of values and returns every peltoInput call that
    // results. As the expected lists hold button events alone, this axis must not also be passed
    // on as a stick move.
    const auto axis = [this](const std::vector<float>& values, float pad = 0.0f) {
        flow.ClearTrace();
        for (const float v : values) {
            Send("onJoypadStickMove", Numbers({pad, 2, v, 0}));
        }
        return flow.TraceTexts("pkg peltoInput.");
    };
    // The last number is 0 for pressed and 1 for released. The axis presses button 10 at 0.5,
    // stays silent at 1, 1 and 0.8 because it is already held, and releases at 0.
    EXPECT_EQ(axis({0, 0.5f, 1, 1, 0.8f, 0}), (Texts{"pkg peltoInput.onJoypadButtonEvent(n:0, n:10, n:0)",
                                                     "pkg peltoInput.onJoypadButtonEvent(n:0, n:10, n:1)"}));
    // The sign picks the button: positive is 10, negative is 11. Going straight from 0.7 to -0.7
    // presses 11 without releasing 10, because the axis never passed through rest.
    EXPECT_EQ(axis({0.7f, -0.7f}), (Texts{"pkg peltoInput.onJoypadButtonEvent(n:0, n:10, n:0)",
                                          "pkg peltoInput.onJoypadButtonEvent(n:0, n:11, n:0)"}));
    EXPECT_EQ(flow.Var(kInputManager, "tPCJoypadTriggersState"), "t:3");

    // Pad 3 is beyond the table, which grows to capacity 4. With three entries for each pad, as
    // after pad 0 alone, that makes 4 x 3 = 12.
    EXPECT_EQ(axis({0.5f}, 3), Texts{"pkg peltoInput.onJoypadButtonEvent(n:3, n:10, n:0)"});
    EXPECT_EQ(flow.Var(kInputManager, "tPCJoypadTriggersState"), "t:12");
    EXPECT_TRUE(Logged("Increase Joypad table capacity to 4"));

    // Indexes the table cannot take, and axes that are not finite.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // 16 is the first index past the accepted range, and the others are negative, huge or not a
    // number. All four must be refused before the table grows, so its size stays 12.
    for (const float pad : {16.0f, -1.0f, 1e9f, nan}) {
        EXPECT_EQ(axis({0.5f}, pad), Texts{});
    }
    EXPECT_EQ(LogCount("InputManager.onJoypadStickMove: joypad index out of range"), 4u);
    EXPECT_EQ(flow.Var(kInputManager, "tPCJoypadTriggersState"), "t:12");
    // Pad 3 still holds button 10 from the 0.5 above. An axis value that is not a number counts as
    // rest and releases it, so the button cannot stay stuck.
    EXPECT_EQ(axis({nan}, 3), Texts{"pkg peltoInput.onJoypadButtonEvent(n:3, n:10, n:1)"});
}

TEST_F(InputPeripheryTest, ShakingThePadTriggersTheUltimateButton) {
    Start();
    // Three shakes are needed, no more than 1 second apart, and a reading counts when it differs
    // from the previous one by more than the sensibility of 1.
    flow.SetVar(kInputManager, "nNbShakeToTriggerInput", Arg::Number(3));
    flow.SetVar(kInputManager, "nTimeBetweenShake", Arg::Number(1));
    flow.SetVar(kInputManager, "nShakeSensibility", Arg::Number(1));
    const auto reading = [this](float x) { Send("onJoypadMove", Numbers({0, 0, x, 0, 0})); };

    // Over a second apart: the count starts again each time.
    for (const float x : {5.0f, 0.0f, 5.0f, 0.0f}) {
        reading(x);
        // 1.1 seconds exceeds the allowed 1, so although each reading differs by 5 from the last,
        // the count never reaches 3.
        flow.RunFor(1.1f);
    }
    EXPECT_EQ(flow.TraceTexts("pkg peltoInput.onMouseButtonEvent"), Texts{});

    // Three strong readings within a second; the first against the stored 0.
    flow.ClearTrace();
    // The readings go from 0 to 5, back to 0 and up to 5 again: three changes of 5, about 0.2
    // seconds in all. The third one presses the button.
    reading(5.0f);
    flow.RunFor(0.2f);
    reading(0.0f);
    reading(5.0f);
    EXPECT_EQ(flow.TraceTexts("pkg peltoInput.onMouseButtonEvent"),
              Texts{"pkg peltoInput.onMouseButtonEvent(n:3, n:0)"});
    reading(0.0f);  // ignored until the release
    // The release is timed, so the clock has to run before it appears. After it, the flag and the
    // count are back at their starting values and a new series can begin.
    flow.RunFor(0.2f);
    EXPECT_EQ(flow.TraceTexts("pkg peltoInput.onMouseButtonEvent"),
              (Texts{"pkg peltoInput.onMouseButtonEvent(n:3, n:0)", "pkg peltoInput.onMouseButtonEvent(n:3, n:1)"}));
    EXPECT_EQ(flow.Var(kInputManager, "bUltiShakeTriggered"), "b:0");
    EXPECT_EQ(flow.Number(kInputManager, "nShakeCount"), 0.0f);
}

TEST_F(InputPeripheryTest, PadButtonsLinkThePadAndGoToTheMenusOrTheGestureLayer) {
    Start();
    flow.AnswerVariable("MainAI", "bIsInStartMenu", Arg::Boolean(true));
    flow.SetVar(kInputManager, "nWaitingForPlayer", Arg::Number(1));
    inMenu = true;
    inGame = false;
    // In the start menu, while player 1 is awaited, a button press from pad 0 links it to slot 0.
    // The setInput override records the owner, so the same press can already be passed to the
    // menus, which number the player from one: n:1.
    Send("onJoypadButtonDown", Numbers({0, 4}));
    EXPECT_EQ(flow.TraceTexts("pkg peltoInput.setInput"), Texts{"pkg peltoInput.setInput(n:0, n:0, n:1)"});
    EXPECT_EQ(flow.TraceTexts("send u0 MenuManagerAI.onPlayerJoypad"),
              Texts{"send u0 MenuManagerAI.onPlayerJoypadButtonDown(n:1, n:4)"});
    // A pad of nobody sends no menu event.
    flow.SetVar(kInputManager, "nWaitingForPlayer", Arg::Number(0));
    flow.ClearTrace();
    // Pad 1 has no owner and nobody is awaited, so it is neither linked nor reported.
    Send("onJoypadButtonDown", Numbers({1, 4}));
    EXPECT_EQ(flow.TraceTexts("send u0 MenuManagerAI"), Texts{});
    // A move of stick 1 goes both ways in a menu: to the menu manager with the player number, and
    // to the gesture layer with the pad index.
    Send("onJoypadStickMove", Numbers({0, 1, 0.5f, 0.25f}));
    EXPECT_EQ(flow.TraceTexts("send u0 MenuManagerAI"),
              Texts{"send u0 MenuManagerAI.onPlayerJoypadStickMove(n:1, n:1, n:0.5, n:0.25)"});
    EXPECT_EQ(flow.TraceTexts("pkg peltoInput.onJoypadStickMove"),
              Texts{"pkg peltoInput.onJoypadStickMove(n:0, n:1, n:0.5, n:0.25)"});

    inMenu = false;
    inGame = true;
    flow.ClearTrace();
    // In play the same button goes to the gesture layer instead, with 0 for down and 1 for up, and
    // the menu manager hears nothing.
    Send("onJoypadButtonDown", Numbers({0, 4}));
    Send("onJoypadButtonUp", Numbers({0, 4}));
    EXPECT_EQ(flow.TraceTexts("pkg peltoInput.onJoypad"), (Texts{"pkg peltoInput.onJoypadButtonEvent(n:0, n:4, n:0)",
                                                                 "pkg peltoInput.onJoypadButtonEvent(n:0, n:4, n:1)"}));
    EXPECT_EQ(flow.TraceTexts("send u0 MenuManagerAI"), Texts{});

    // Button 11 opens the Kinect tuner while the sensor is active.
    bool active = true;
    // Captures active by reference, so changing the local variable changes the sensor's answer for
    // the second press.
    flow.OverridePackage("peltoKinect", "isActive", [&active](i32, const Value*, Value* r) {
        r[0] = OVXX::B(active);
        return 1;
    });
    flow.OverridePackage("peltoKinect", "showNuiTuner", [](i32, const Value*, Value*) { return 0; });
    flow.TracePackage("peltoKinect", "showNuiTuner");
    Send("onJoypadButtonDown", Numbers({0, 11}));
    active = false;
    // The second press must open nothing, which is why the list below holds a single call for two
    // presses.
    Send("onJoypadButtonDown", Numbers({0, 11}));
    EXPECT_EQ(flow.TraceTexts("pkg peltoKinect.showNuiTuner"), Texts{"pkg peltoKinect.showNuiTuner()"});

    // Input off: pads and sticks say nothing.
    Send("onEnable", {Arg::Boolean(false)});
    flow.ClearTrace();
    Send("onJoypadButtonDown", Numbers({0, 4}));
    Send("onJoypadButtonUp", Numbers({0, 4}));
    // An axis of 0.5 on stick 2 would press button 10 if input were on, so this checks that the
    // trigger path obeys the switch too.
    Send("onJoypadStickMove", Numbers({0, 2, 0.5f, 0}));
    EXPECT_EQ(flow.TraceTexts("pkg peltoInput.onJoypad"), Texts{});
}

TEST_F(InputPeripheryTest, KeysGoToTheKeyboardOwner) {
    Start();
    // Creates user 1. Player events go to the user numbered one above the zero-based player, so
    // player 0's keys reach u1.
    flow.AddUser(1);
    // Nobody holds the keyboard slot.
    Send("onKeyboardKeyDown", Numbers({30}));
    EXPECT_EQ(Events(), Texts{});

    // Type 4, index 0 is the keyboard slot; whoever holds it receives the keys.
    owners[{4.0f, 0.0f}] = 0.0f;
    Send("onKeyboardKeyDown", Numbers({30}));
    Send("onKeyboardKeyUp", Numbers({30}));
    EXPECT_EQ(Events(), (Texts{"send u1 PlayerAI.onPlayerKeyboardKeyDown(n:30)",
                               "send u1 PlayerAI.onPlayerKeyboardKeyUp(n:30)"}));

    // Player 1 would be user 2, which was not created. The manager must notice this and log it
    // rather than send to a user who does not exist.
    owners[{4.0f, 0.0f}] = 1.0f;
    flow.ClearTrace();
    Send("onKeyboardKeyDown", Numbers({30}));
    EXPECT_EQ(Events(), Texts{});
    EXPECT_TRUE(Logged("[INPUTS] Trying to send 'onPlayerKeyboardKeyDown' event to an invalid user (2)"));

    owners[{4.0f, 0.0f}] = 0.0f;
    inGame = false;
    inMenu = true;
    Send("onKeyboardKeyDown", Numbers({30}));
    // In the menus a key press is passed on but its release is not, so two calls leave one event.
    Send("onKeyboardKeyUp", Numbers({30}));
    EXPECT_EQ(Events(), Texts{"send u0 MenuManagerAI.onPlayerKeyboardKeyDown(n:1, n:30)"});

    Send("onEnable", {Arg::Boolean(false)});
    flow.ClearTrace();
    Send("onKeyboardKeyDown", Numbers({30}));
    EXPECT_EQ(Events(), Texts{});
}

TEST_F(InputPeripheryTest, ControllerButtonsLinkEvenWhenDisabled) {
    Start();
    // Disabling first is the point here: unlike pads and keys, the motion controller still links
    // and still sends its button events.
    Send("onEnable", {Arg::Boolean(false)});
    flow.AnswerVariable("MainAI", "bIsInStartMenu", Arg::Boolean(true));
    flow.SetVar(kInputManager, "nWaitingForPlayer", Arg::Number(1));
    flow.ClearTrace();
    // Out of the menus only Move and Cross count: the boat popup's button.
    for (const float button : {22.0f, 16.0f, 18.0f}) {
        Send("onMotionControllerButtonDown", Numbers({0, button}));
    }
    EXPECT_EQ(flow.TraceTexts("pkg peltoInput.setInput"), Texts{"pkg peltoInput.setInput(n:0, n:0, n:3)"});
    EXPECT_EQ(Events(), (Texts{"send u0 GenericPopupAI.onDestroyPopup(n:5, n:0)",
                               "send u0 HUDInGameMiniGameBoat_PopUp.onButtonClicked()",
                               "send u0 HUDInGameMiniGameBoat_PopUp.onButtonClicked()"}));
    EXPECT_EQ(LogCount("HUDInGameMiniGameBoat_PopUp.onButtonClicked (Gem=%i), Cancel0"), 2u);

    inMenu = true;
    // In the menus each button becomes an action number, sent with player n:1 and type n:3.
    // Buttons 22 and 16 both mean action 4, while the other four have an action each.
    const struct {
        float button;
        const char* log;
        const char* sent;
    } cases[] = {
        {21, "MenuManagerAI.onPSMoveEvent (Gem=%i), Start0",
         "send u0 MenuManagerAI.onPlayerInputAction(n:1, n:3, n:10)"},
        {22, "MenuManagerAI.onPSMoveEvent (Gem=%i), Validate0",
         "send u0 MenuManagerAI.onPlayerInputAction(n:1, n:3, n:4)"},
        {16, "MenuManagerAI.onPSMoveEvent (Gem=%i), Validate0",
         "send u0 MenuManagerAI.onPlayerInputAction(n:1, n:3, n:4)"},
        {19, "MenuManagerAI.onPSMoveEvent (Gem=%i), Action40",
         "send u0 MenuManagerAI.onPlayerInputAction(n:1, n:3, n:9)"},
        {18, "MenuManagerAI.onPSMoveEvent (Gem=%i), Action40",
         "send u0 MenuManagerAI.onPlayerInputAction(n:1, n:3, n:6)"},
        {17, "MenuManagerAI.onPSMoveEvent (Gem=%i), Cancel0",
         "send u0 MenuManagerAI.onPlayerInputAction(n:1, n:3, n:5)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sent);
        flow.ClearTrace();
        // Buttons 22 and 16 share a log text, and so do 19 and 18, so the check is that each press
        // adds one line.
        const size_t before = LogCount(c.log);
        Send("onMotionControllerButtonDown", Numbers({0, c.button}));
        EXPECT_EQ(Events(), Texts{c.sent});
        EXPECT_EQ(LogCount(c.log), before + 1);
    }
    // A controller of nobody still sends, as player 0.
    flow.SetVar(kInputManager, "nWaitingForPlayer", Arg::Number(0));
    flow.ClearTrace();
    // The owner lookup answers -1 and the menus number players from one, so the event carries -1 +
    // 1 = 0. This differs from the pads, where an unowned device sends nothing.
    Send("onMotionControllerButtonDown", Numbers({1, 17}));
    EXPECT_EQ(Events(), Texts{"send u0 MenuManagerAI.onPlayerInputAction(n:0, n:3, n:5)"});
    Send("onMotionControllerButtonUp", Numbers({0, 17}));
    Send("onMotionControllerDirection", Numbers({0, 1}));
    // The trace was not cleared after the press, so the unchanged single line shows that button
    // releases and directions send no event.
    EXPECT_EQ(Events(), Texts{"send u0 MenuManagerAI.onPlayerInputAction(n:0, n:3, n:5)"});
}

TEST_F(InputPeripheryTest, EveryHandlerTakesTheSweep) {
    // Set before Start, so that the handlers run with both the menu and the game state true and
    // can take their menu branches as well.
    inMenu = true;
    Start();
    // Calls the handlers listed by GetHandlers with the host's own range of arguments. Reaching
    // the checks below is part of the result: no handler may stop the run.
    flow.SweepHandlers(kInputManager, InputManager::GetHandlers());
    for (const std::string& line : flow.TraceTexts("pkg peltoInput.")) {
        // Numbers are traced as text, so a value that is not finite would show as "nan" or "inf"
        // in the line. None may get through to the input layer, whatever a handler was given.
        EXPECT_EQ(line.find("nan"), std::string::npos) << line;
        EXPECT_EQ(line.find("inf"), std::string::npos) << line;
    }
    // The sweep also calls the registration handlers, so how many listeners it leaves behind is
    // not fixed; the limit of 16 must hold regardless.
    EXPECT_LE(flow.Keys(kInputManager, "htNewPlayerListener").size(), 16u);
}
