// The input manager on the flow host: its declaration, its own handlers,
// player linking, touch sequences to gesture-layer touches and pointer
// routing. The native input layer's player table is answered by the test.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "player/InputManager.h"
#include "scripts/ModelNames.h"
#include "support/FlowModelHost.h"
#include "support/ModelTables.h"
#include "support/ScriptValueText.h"

using Arg = ScriptTestHost::Arg;
using Texts = std::vector<std::string>;
using Value = OVXX::AIVariable;

namespace {

// The overrides read the fixture's fields through this, so a test changes the manager's
// surroundings by assigning a field; the next call gets the new answer without a new override.
class InputManagerTest : public ::testing::Test {
protected:
    InputManagerTest() {
        flow.OverridePackage("korvaGame", "isInMenu", [this](i32, const Value*, Value* r) {
            r[0] = OVXX::B(inMenu);
            return 1;
        });
        flow.OverridePackage("korvaGame", "isInGame", [this](i32, const Value*, Value* r) {
            r[0] = OVXX::B(inGame);
            return 1;
        });
        flow.OverridePackage("peltoSave", "getSessionBool", [this](i32 count, const Value* a, Value* r) {
            r[0] = OVXX::B(count > 1 && Text(a[1]) == "bTabletMode" && tablet);
            return 1;
        });
        // Player index of a device: touch 0 belongs to touchPlayer.
        flow.OverridePackage("peltoInput", "getPlayerId", [this](i32 count, const Value* a, Value* r) {
            // Type 5 with index 0 is the touch screen. Every other device gets otherPlayer, so a
            // test can give the touch screen one owner and the pads another.
            const bool touch = count > 1 && a[0] == 5.0f && a[1].ToNumber() == 0.0f;
            r[0] = OVXX::N(touch ? touchPlayer : otherPlayer);
            return 1;
        });
        // The arguments are player index, input index and input type. Storing the player makes
        // getPlayerId report the touch screen as owned after a link; otherwise each new sequence
        // would link it again. Links of other types are not stored, so otherPlayer stays as the
        // test set it.
        flow.OverridePackage("peltoInput", "setInput", [this](i32 count, const Value* a, Value*) {
            if (count > 2 && a[2] == 5.0f) {
                touchPlayer = a[0].ToNumber();
            }
            return 0;
        });
        flow.OverridePackage("peltoInput", "getInput", [this](i32, const Value*, Value* r) {
            // Two results: the input type, which tests choose through menuInputType, and the input
            // index, fixed at 0.
            r[0] = OVXX::N(menuInputType);
            r[1] = OVXX::N(0.0f);
            return 2;
        });
        // These calls end here, so no gesture layer reacts to them; the tests read the calls
        // themselves from the trace.
        for (const char* name : {"onTouchEvent", "onPointerMoveEvent", "onMouseButtonEvent", "onMouseWheelEvent"}) {
            flow.OverridePackage("peltoInput", name, [](i32, const Value*, Value*) { return 0; });
        }
        flow.TracePackage("peltoInput");
    }

    // The Tick runs the manager's init, so fields that init reads, such as tablet, must be set
    // before Start. The trace is cleared last and a test sees only what it causes itself. A failed
    // ASSERT leaves Start but not the calling test.
    void Start(bool enable = true) {
        ASSERT_NE(flow.Attach(kInputManager), nullptr);
        flow.Tick();
        if (enable) {
            Send("onEnable", {Arg::Boolean(true)});
        }
        flow.ClearTrace();
    }
    void Send(const std::string& handler, const std::vector<Arg>& arguments = {}) {
        flow.Send(kInputManager, handler, arguments);
        flow.Flush();
    }
    // The rows of a touch sequence as the HUD posts them: begin, one change
    // per row of five (taps, x, y) slots, end.
    void Begin() { Send("onTouchSequenceBegin"); }
    // Fills the row up to the handler's 15 numbers: {1, 0, 0} becomes one finger at the centre and
    // twelve zeros. Numbers past the fifteenth are ignored.
    void Change(const std::vector<float>& slots) {
        std::vector<Arg> arguments;
        for (size_t i = 0; i < 15; ++i) {
            arguments.push_back(Arg::Number(i < slots.size() ? slots[i] : 0.0f));
        }
        Send("onTouchSequenceChange", arguments);
    }
    void End() { Send("onTouchSequenceEnd"); }

    // The touch buttons sent, as "0v" (down) and "2^" (up).
    Texts Buttons() const {
        Texts buttons;
        const std::string prefix = "pkg peltoInput.onTouchEvent(n:";
        for (const std::string& line : flow.TraceTexts(prefix)) {
            const std::string rest = line.substr(prefix.size());
            // For example, a rest of "3, n:0)" becomes "3v" and "3, n:1)" becomes "3^". The order
            // of the list is the order of the calls, which the tests compare too.
            buttons.push_back(rest.substr(0, 1) + (rest.find("n:0)") != std::string::npos ? "v" : "^"));
        }
        return buttons;
    }
    bool Logged(const std::string& text) {
        for (const std::string& line : flow.Host().LogTexts()) {
            if (line.find(text) != std::string::npos) {
                return true;
            }
        }
        return false;
    }
    // ClearTrace does not empty the log, so this counts over the whole test, not since the last
    // ClearTrace. Logged looks at the same full log, so an EXPECT_FALSE on it has to come before
    // the step that may write the text.
    size_t LogCount(const std::string& text) {
        size_t count = 0;
        for (const std::string& line : flow.Host().LogTexts()) {
            count += line.find(text) != std::string::npos ? 1 : 0;
        }
        return count;
    }
    // The index starts at 0, so player 1's entry is item 0.
    void SetTableItem(const char* variable, float index, float value) {
        flow.RunAs(kInputManager, [&] {
            InputManager model;
            OVXX::table.setAt(model.GetVariable(OVXX::S(variable)), OVXX::N(index), OVXX::N(value));
        });
    }

    FlowModelHost flow;
    bool inMenu = false;
    bool inGame = true;
    bool tablet = false;
    // -1 means that no player owns the device, which is what allows a link. Owners are indexes
    // from 0, while the messages to the scripts number players from 1.
    float touchPlayer = -1.0f;
    float otherPlayer = -1.0f;
    float menuInputType = 5.0f;
};

}  // namespace

// [SECTION] Declaration and model handlers

TEST(InputManagerDeclaration, TablesPassTheCheck) {
    ExpectModelTables<InputManager>({0, 40, 39});
}

TEST_F(InputManagerTest, InitOutsideAndInTabletMode) {
    for (const bool tabletMode : {false, true}) {
        SCOPED_TRACE(tabletMode ? "tablet" : "not tablet");
        // Set before Attach and Tick because init reads the mode. Each pass attaches its own
        // instance, the second one on user 1, so the first pass's variables cannot be mistaken for
        // the second's.
        tablet = tabletMode;
        if (tabletMode) {
            flow.TraceSlots({ScriptAPI::Slot::input_enableJoypadMotionSensors});
        }
        GamePlayer* u = tabletMode ? flow.AddUser(1) : nullptr;
        ASSERT_NE(flow.Attach(kInputManager, u), nullptr);
        flow.Tick();
        EXPECT_EQ(flow.Var(kInputManager, "bHasMouse", u), "b:0");
        EXPECT_EQ(flow.Var(kInputManager, "tPlayerDisconnected", u), "t:2");
        EXPECT_EQ(flow.Var(kInputManager, "bEmulateTouchWithMouse", u), tabletMode ? "b:1" : "b:0");
        // Only tablet mode gives the table its four items. Tests that need the stored last
        // positions must therefore set tablet before Start.
        EXPECT_EQ(flow.Var(kInputManager, "tTapsPosition", u), tabletMode ? "t:4" : "t:0");
        if (tabletMode) {
            EXPECT_EQ(flow.TraceTexts("call input.enableJoypadMotionSensors"),
                      Texts{"call input.enableJoypadMotionSensors(u1, n:0, b:1)"});
        }
    }
}

TEST_F(InputManagerTest, EnableTellsTheMenusWhetherAMenuIsShown) {
    // Starts without enabling, so the first onEnable is the one sent by the loop.
    Start(false);
    const struct {
        bool enable;
        bool menu;
        const char* sent;
    } cases[] = {{true, true, "send u0 MenuManagerAI.onEnable(b:1)"},
                 {true, false, "send u0 MenuManagerAI.onEnable(b:0)"},
                 {false, true, "send u0 MenuManagerAI.onEnable(b:0)"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sent);
        inMenu = c.menu;
        flow.ClearTrace();
        Send("onEnable", {Arg::Boolean(c.enable)});
        EXPECT_EQ(flow.TraceTexts("send u0 MenuManagerAI"), Texts{c.sent});
        EXPECT_EQ(flow.Var(kInputManager, "bEnable"), c.enable ? "b:1" : "b:0");
        EXPECT_TRUE(
            Logged(c.enable ? "[INPUTS] InputManager.onEnable(true)" : "[INPUTS] InputManager.onEnable(false)"));
    }
}

TEST_F(InputManagerTest, MainPlayerAndVirtualMouse) {
    Start();
    flow.TraceSlots({ScriptAPI::Slot::input_enableVirtualMouse});
    // Player 3 is refused with a log line before the virtual mouse is touched, so no call appears
    // in the trace.
    Send("onSetMainPlayer", {Arg::Number(3)});
    EXPECT_TRUE(Logged("[INPUTS] Invalid player: 3"));
    EXPECT_EQ(flow.TraceTexts("call input.enableVirtualMouse"), Texts{});
    // The argument stays at 1 while the menus' nCurrentPlayer and the input type vary. Types 2 and
    // 3 turn the mouse on for players 1 and 2; player 0 leaves it off even with type 2. The call
    // is made each time, also when the state is unchanged, as between the first two cases.
    const struct {
        float player;
        float type;
        bool on;
    } cases[] = {{1, 2, true}, {1, 3, true}, {2, 3, true}, {1, 5, false}, {1, 1, false}, {0, 2, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.player) + " on " + std::to_string(c.type));
        flow.AnswerVariable("MenuManagerAI", "nCurrentPlayer", Arg::Number(c.player));
        menuInputType = c.type;
        flow.ClearTrace();
        Send("onSetMainPlayer", {Arg::Number(1)});
        EXPECT_EQ(flow.Var(kInputManager, "bVirtualMouse"), c.on ? "b:1" : "b:0");
        EXPECT_EQ(flow.TraceTexts("call input.enableVirtualMouse"),
                  Texts{std::string("call input.enableVirtualMouse(u0, b:") + (c.on ? "1" : "0") + ")"});
    }
    EXPECT_TRUE(Logged("[INPUTS] virtual mouse enabled : true"));
}

TEST_F(InputManagerTest, InputTypeChangeReachesTheMenusOnlyWhenEnabledInAMenu) {
    // Input index 0 is reported as player 1. An index of -1 or nil names no player and sends
    // nothing, although input is enabled and a menu is shown.
    const struct {
        bool enable;
        bool menu;
        Arg index;
        bool sent;
    } cases[] = {{true, true, Arg::Number(0), true},
                 {false, true, Arg::Number(0), false},
                 {true, false, Arg::Number(0), false},
                 {true, true, Arg::Number(-1), false},
                 {true, true, Arg::Nil(), false}};
    Start();
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.enable) + std::to_string(c.menu) + std::to_string(c.index.number));
        Send("onEnable", {Arg::Boolean(c.enable)});
        inMenu = c.menu;
        flow.ClearTrace();
        Send("onInputTypeChanged", {c.index, Arg::Number(4)});
        EXPECT_EQ(flow.TraceTexts("send u0 MenuManagerAI.onPlayerInputTypeHasChanged"),
                  c.sent ? Texts{"send u0 MenuManagerAI.onPlayerInputTypeHasChanged(n:1, n:4)"} : Texts{});
    }
}

TEST_F(InputManagerTest, ApplicationPauseIsReportedOnceUntilResumed) {
    float clientType = 0.0f;
    flow.OverrideSlot(ScriptAPI::Slot::system_getClientType, [&clientType](i32, const Value*, Value* r) {
        r[0] = OVXX::N(clientType);
        return 1;
    });
    Start();
    Send("onApplicationWillPause");
    // The second pause comes without a resume in between and adds no message, so the list below
    // holds one entry rather than two.
    Send("onApplicationWillPause");
    EXPECT_EQ(flow.TraceTexts("send u0 MainAI"), Texts{"send u0 MainAI.onGamePause(n:0)"});
    Send("onApplicationHasResumed");
    flow.ClearTrace();
    Send("onApplicationWillPause");
    EXPECT_EQ(flow.TraceTexts("send u0 MainAI"), Texts{"send u0 MainAI.onGamePause(n:0)"});

    Send("onApplicationHasResumed");
    // The resume above comes first so that the silence is due to the client type and not to a
    // pause still in force.
    clientType = 2.0f;
    flow.ClearTrace();
    Send("onApplicationWillPause");
    EXPECT_EQ(flow.TraceTexts("send u0 MainAI"), Texts{});
}

// [SECTION] Player linking

TEST_F(InputManagerTest, LinkingATouchScreen) {
    Start();
    flow.RunAs(kInputManager, [] {
        InputManager model;
        const Value listeners = model.GetVariable(OVXX::S("htNewPlayerListener"));
        // A key holds the receiving model and its handler, split at the slash. Each listener is
        // told the player and the input type, here 1 and 5, and the table is empty afterwards, so
        // a listener hears of one link only.
        OVXX::hashtable.add(listeners, OVXX::S("StartMenuAI/onNewPlayer"), OVXX::B(true));
        OVXX::hashtable.add(listeners, OVXX::S("MainMenuAI/onPlayerLinked"), OVXX::B(true));
    });
    flow.AnswerVariable("MainAI", "bIsInStartMenu", Arg::Boolean(false));
    Begin();
    EXPECT_TRUE(Logged("[INPUTS] Linking player 1 to input type 5 and input index 0"));
    EXPECT_EQ(flow.TraceTexts("send u0 StartMenuAI"), Texts{"send u0 StartMenuAI.onNewPlayer(n:1, n:5)"});
    EXPECT_EQ(flow.TraceTexts("send u0 MainMenuAI"), Texts{"send u0 MainMenuAI.onPlayerLinked(n:1, n:5)"});
    EXPECT_EQ(flow.Var(kInputManager, "htNewPlayerListener"), "ht:0");
    // The native layer gets player index 0 for the player that the messages call 1.
    EXPECT_EQ(flow.TraceTexts("pkg peltoInput.setInput"), Texts{"pkg peltoInput.setInput(n:0, n:0, n:5)"});
    EXPECT_EQ(touchPlayer, 0.0f);
    // The wait for player 1 stays in force after the link, even outside the start menu. The wait
    // for player 2 is the one that ends there.
    EXPECT_EQ(flow.Var(kInputManager, "nWaitingForPlayer"), "n:1");
    EXPECT_EQ(flow.TraceTexts("send u0 GenericPopupAI"), Texts{"send u0 GenericPopupAI.onDestroyPopup(n:5, n:0)"});

    // The device is owned now: no second link.
    flow.ClearTrace();
    End();
    Begin();
    EXPECT_EQ(flow.TraceTexts("pkg peltoInput.setInput"), Texts{});
    // The log still holds the line of the first link, so a count of 1 means that the second Begin
    // added none.
    EXPECT_EQ(LogCount("[INPUTS] Linking player"), 1u);
}

TEST_F(InputManagerTest, LinkingIsRefusedOrSkipped) {
    Start();
    flow.RunAs(kInputManager, [] {
        InputManager model;
        // The input index comes first and the type second. Type 0 means no input and is refused
        // with a log line.
        model.linkPlayerToInput(OVXX::N(0.0f), OVXX::N(0.0f));
    });
    EXPECT_TRUE(Logged("[INPUTS] Cannot link a player to input kInputNone. Something is wrong in your code."));
    // The touch screen is still free at this point, so it is the wait of 0 that prevents the link.
    // Afterwards the wait is 1 but the device belongs to player index 1, so the two reasons are
    // tested apart.
    flow.SetVar(kInputManager, "nWaitingForPlayer", Arg::Number(0));
    Begin();
    touchPlayer = 1.0f;
    flow.SetVar(kInputManager, "nWaitingForPlayer", Arg::Number(1));
    End();
    Begin();
    EXPECT_EQ(flow.TraceTexts("pkg peltoInput.setInput"), Texts{});
    EXPECT_FALSE(Logged("[INPUTS] Linking player"));
}

TEST_F(InputManagerTest, WaitingForTheSecondPlayerEndsOutsideTheStartMenu) {
    Start();
    for (const bool startMenu : {true, false}) {
        SCOPED_TRACE(startMenu ? "start menu" : "elsewhere");
        // The setInput override stored index 1 in the pass before; without this reset the device
        // would count as owned and the second pass would not link.
        touchPlayer = -1.0f;
        flow.SetVar(kInputManager, "nWaitingForPlayer", Arg::Number(2));
        flow.AnswerVariable("MainAI", "bIsInStartMenu", Arg::Boolean(startMenu));
        flow.ClearTrace();
        End();
        Begin();
        EXPECT_EQ(flow.TraceTexts("pkg peltoInput.setInput"), Texts{"pkg peltoInput.setInput(n:1, n:0, n:5)"});
        // In the start menu the manager goes on waiting for player 2, elsewhere it stops and sets
        // 0. Only the second pass stops, hence the single log line below.
        EXPECT_EQ(flow.Var(kInputManager, "nWaitingForPlayer"), startMenu ? "n:2" : "n:0");
    }
    EXPECT_EQ(LogCount("[INPUTS] not waiting for player anymore."), 1u);
}

TEST_F(InputManagerTest, ADeviceChangeWarnsAsTheGameStateAllows) {
    const Texts pause{"send u0 MainAI.onGamePause(n:1, b:1)"};
    // The link removes the input popup first.
    const std::string removed = "send u0 GenericPopupAI.onDestroyPopup(n:5, n:0)";
    const Texts popup{"now u0 GenericPopupAI.onDestroyPopup(n:0)",
                      "send u0 GenericPopupAI.onCreatePopup(n:4, s:popup_warning_input_device_changed, n:0, n:0, "
                      "s:PauseAI)",
                      "send u0 HUDManagerAI.onStartHUD(s:HUDPopupMenu.DummyButtonToOK, b:1)"};
    const Texts listener{"send u0 MainAI.onRegisterEndLoadingListener(s:InputManager, s:onDelayDeviceConnectionPopup)"};
    // The pause comes before the popup messages, and the comparison at the end checks this order
    // as well as the contents.
    Texts inPlay = pause;
    inPlay.insert(inPlay.end(), popup.begin(), popup.end());
    const auto withRemoved = [&removed](Texts sent) {
        sent.insert(sent.begin(), removed);
        return sent;
    };
    // In play and at EndLoading the game is paused and the popup shown. During Loading, Reset and
    // Initialization a listener is registered instead, which brings the popup after loading.
    // Paused and GameOver need no new pause, and Menu gets no warning. The last two cases keep the
    // game running but have no device change to report: last type 0 is no input, and 1 is the type
    // being linked now.
    const struct {
        float lastType;
        bool game;
        const char* state;
        Texts sent;
    } cases[] = {{5, true, "Running", withRemoved(inPlay)},
                 {5, false, "EndLoading", withRemoved(inPlay)},
                 {5, false, "Loading", withRemoved(listener)},
                 {5, false, "Reset", withRemoved(listener)},
                 {5, false, "Initialization", withRemoved(listener)},
                 {5, false, "Paused", withRemoved(popup)},
                 {5, false, "GameOver", withRemoved(popup)},
                 {5, false, "Menu", {removed}},
                 {0, true, "Running", {removed}},
                 {1, true, "Running", {removed}}};
    Start();
    flow.AnswerVariable("MainAI", "bIsInStartMenu", Arg::Boolean(false));
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.state) + " after " + std::to_string(c.lastType));
        // Written anew in each pass, because a link can change the stored type and the next case
        // needs its own starting value.
        SetTableItem("tLastDeviceTypeUsedByPlayer", 0, c.lastType);
        // Gives the same state whichever model is asked about. Capturing c by reference works
        // because the array outlives the loop.
        flow.OverrideSlot(ScriptAPI::Slot::user_getAIState, [&c](i32, const Value*, Value* r) {
            r[0] = OVXX::S(c.state);
            return 1;
        });
        inGame = c.game;
        otherPlayer = -1.0f;
        flow.ClearTrace();
        // A pad links player 1.
        flow.RunAs(kInputManager, [] {
            InputManager model;
            model.linkPlayerToInput(OVXX::N(0.0f), OVXX::N(1.0f));
        });
        flow.Flush();
        Texts sent;
        for (const std::string& line : flow.TraceTexts()) {
            // Only these three receivers are compared, so trace lines from the link itself, such
            // as setInput, do not disturb the expected order.
            if (line.find("MainAI.") != std::string::npos || line.find("GenericPopupAI") != std::string::npos ||
                line.find("HUDManagerAI") != std::string::npos) {
                sent.push_back(line);
            }
        }
        EXPECT_EQ(sent, c.sent);
    }
}

// [SECTION] Touch sequences

TEST_F(InputManagerTest, TouchSequencesBecomeGestureButtons) {
    using Rows = std::vector<std::vector<float>>;
    // The first finger presses 0 and 2. A second finger releases 0, and 1 is pressed once it has
    // moved far enough: from 0.5 to 0.6 starts the trail, a move of 0.08 does not, and further
    // movement presses nothing more. A third finger releases 0, 1 and 2 before pressing 3, and
    // going back to one finger then adds nothing. Releases are also sent for buttons that were
    // never pressed, such as 1 after a tap.
    const struct {
        const char* what;
        Rows rows;
        Texts buttons;
    } cases[] = {
        {"tap", {{1, 0.1f, 0.2f}}, {"0v", "2v", "1^", "2^", "0^"}},
        {"second finger held still",
         {{1, 0, 0}, {1, 0, 0, 1, 0.5f, 0.5f}, {1, 0, 0, 1, 0.5f, 0.5f}},
         {"0v", "2v", "0^", "1^", "0^", "2^"}},
        {"second finger moved past the threshold",
         {{1, 0, 0}, {1, 0, 0, 1, 0.5f, 0.5f}, {1, 0, 0, 1, 0.6f, 0.5f}, {1, 0, 0, 1, 0.7f, 0.5f}},
         {"0v", "2v", "0^", "1v", "1^", "0^", "2^"}},
        {"a move of exactly the threshold",
         {{1, 0, 0}, {1, 0, 0, 1, 0.5f, 0.5f}, {1, 0, 0, 1, 0.5f, 0.5f + 0.08f}},
         {"0v", "2v", "0^", "1^", "0^", "2^"}},
        {"first finger lifts, second stays",
         {{1, 0, 0}, {1, 0, 0, 1, 0.5f, 0.5f}, {0, 0, 0, 1, 0.5f, 0.5f}},
         {"0v", "2v", "0^", "1^", "2^", "0^"}},
        {"three fingers",
         {{1, 0, 0}, {1, 0, 0, 1, 0.5f, 0.5f, 1, -0.5f, -0.5f}, {1, 0.3f, 0.3f}},
         {"0v", "2v", "0^", "1^", "2^", "3v", "3^"}},
    };
    Start();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        flow.ClearTrace();
        // The cases run on one manager without a new Start, so each sequence must also leave its
        // flags cleared for the next.
        flow.FeedTouches(c.rows);
        EXPECT_EQ(Buttons(), c.buttons);
    }
}

TEST_F(InputManagerTest, TheFartherFingerStartsTheTrailAndSwapsAreLogged) {
    Start();
    // Both fingers move past the threshold; the first moves farther.
    Begin();
    Change({1, 0, 0});
    Change({1, 0, 0, 1, 0.5f, 0.5f});
    // Drops the presses and the release of the first two rows, so that only the start of the trail
    // is compared.
    flow.ClearTrace();
    // The first finger has moved 0.3 and the second 0.1. Both are beyond the threshold, so the
    // distance decides, and the log tells of the swap.
    Change({1, -0.3f, 0, 1, 0.6f, 0.5f});
    EXPECT_EQ(Buttons(), (Texts{"1v"}));
    EXPECT_TRUE(Logged("[INPUT] Swap Tap 1 and Tap 2 (trail detected on tap 1)"));
    // The trail is the second finger: the pointer follows the one that moved.
    EXPECT_EQ(flow.TraceTexts("pkg peltoInput.onPointerMoveEvent"),
              Texts{"pkg peltoInput.onPointerMoveEvent(n:-0.3, n:0)"});
    End();
}

// The last positions are kept in tablet mode, whose init gives them their
// four items.
TEST_F(InputManagerTest, SlotsExchangedBetweenChangesAreRestored) {
    tablet = true;
    Start();
    Begin();
    Change({1, 0, 0});
    Change({1, -0.5f, 0, 1, 0.5f, 0});
    flow.ClearTrace();
    // The two positions change places, which read slot by slot would be a move of 1.0 for each
    // finger and would start a trail. The manager matches them with the last positions and
    // exchanges them back: the second finger is still at (0.5, 0), where the pointer goes, and no
    // button changes.
    Change({1, 0.5f, 0, 1, -0.5f, 0});
    EXPECT_TRUE(Logged("[INPUT] Swap Tap 1 and Tap 2 "));
    EXPECT_EQ(flow.TraceTexts("pkg peltoInput.onPointerMoveEvent"),
              Texts{"pkg peltoInput.onPointerMoveEvent(n:0.5, n:0)"});
    EXPECT_EQ(Buttons(), Texts{});
}

TEST_F(InputManagerTest, TouchEffectOnlyInMenusAndDisabledTouchesAreIgnored) {
    // With input not enabled, a complete tap sends no button at all.
    Start(false);
    Begin();
    Change({1, 0.1f, 0.2f});
    End();
    EXPECT_EQ(Buttons(), Texts{});
    Send("onEnable", {Arg::Boolean(true)});
    for (const bool menu : {false, true}) {
        inMenu = menu;
        flow.ClearTrace();
        Begin();
        Change({1, 0.25f, -0.5f});
        End();
        // The effect gets the finger's position unchanged, and only when a menu is shown.
        EXPECT_EQ(flow.TraceTexts("now u0 TouchFXManagerAI"),
                  menu ? Texts{"now u0 TouchFXManagerAI.onTouchFX(n:0.25, n:-0.5)"} : Texts{});
    }
}

TEST_F(InputManagerTest, NonFiniteTouchesAreDroppedWithAWarning) {
    Start();
    Begin();
    flow.ClearTrace();
    Change({1, std::numeric_limits<float>::quiet_NaN(), 0});
    Change({1, 0, std::numeric_limits<float>::infinity()});
    // The prefix covers all four event calls. The whole row is dropped, not just the bad
    // coordinate: its taps value of 1 presses no button either. Each row logs one warning, hence
    // the count of 2.
    EXPECT_EQ(flow.TraceTexts("pkg peltoInput.on"), Texts{});
    EXPECT_EQ(LogCount("non-finite value dropped"), 2u);
}

// [SECTION] Pointer routing and mouse

TEST_F(InputManagerTest, PointerMovesGoToThePlayerOrTheMenus) {
    // User 1 has to exist because moves of player index 0 are sent to the PlayerAI on that user.
    GamePlayer* second = flow.AddUser(1);
    Start();
    // The touch screen already has an owner, so Begin does not link it and the moves have a player
    // to go to.
    touchPlayer = 0.0f;
    const struct {
        const char* what;
        bool menu;
        bool game;
        bool tabletMode;
        Texts sent;
    } cases[] = {
        {"play", false, true, false, {"send u1 PlayerAI.onPlayerPointerMove(n:1, n:0.25, n:0.5)"}},
        {"menu", true, false, false, {"send u0 MenuManagerAI.onPlayerPointerMove(n:1, n:0.25, n:0.5, n:5)"}},
        {"menu in tablet mode", true, false, true, {}},
        {"neither", false, false, false, {}},
    };
    (void)second;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        inMenu = c.menu;
        inGame = c.game;
        tablet = c.tabletMode;
        Begin();
        // Cleared after Begin so that only the move is compared. The "send " prefix also leaves
        // out the native calls and the touch effect of the menu case, which is traced as "now".
        flow.ClearTrace();
        Change({1, 0.25f, 0.5f});
        EXPECT_EQ(flow.TraceTexts("send "), c.sent);
        End();
    }
}

TEST_F(InputManagerTest, ADeviceOfNoPlayerOnlyMovesTheVirtualMouse) {
    Start();
    flow.TraceSlots({ScriptAPI::Slot::input_setVirtualMousePosition});
    flow.SetVar(kInputManager, "bVirtualMouse", Arg::Boolean(true));
    // Neither an owner nor a current menu player exists, so although a menu is shown no move is
    // sent to it; only the virtual mouse follows.
    flow.AnswerVariable("MenuManagerAI", "nCurrentPlayer", Arg::Number(0));
    otherPlayer = -1.0f;
    inMenu = true;
    Send("onMotionControllerMove", {Arg::Number(0), Arg::Number(0.5f), Arg::Number(0.25f)});
    EXPECT_EQ(flow.TraceTexts("call input.setVirtualMousePosition"),
              Texts{"call input.setVirtualMousePosition(u0, n:0.5, n:0.25)"});
    EXPECT_EQ(flow.TraceTexts("send "), Texts{});

    // Kinect moves are ignored while Kinect is off: no link, no dispatch.
    flow.ClearTrace();
    Send("onKinectPointerMove", {Arg::Number(0), Arg::Number(0.5f), Arg::Number(0.25f)});
    EXPECT_EQ(flow.TraceTexts("pkg "), Texts{});
    EXPECT_EQ(flow.TraceTexts("call "), Texts{});
}

TEST_F(InputManagerTest, MouseButtonsEmulateTheUltimateTouch) {
    // Init turns on the emulation of touches by the mouse only in tablet mode.
    tablet = true;
    Start();
    Send("onMouseButtonDown", {Arg::Number(2), Arg::Number(0), Arg::Number(0)});
    flow.Flush();
    // Button 2 acts like three fingers: 0, 1 and 2 are released before 3 is pressed, as with a
    // real three-finger touch.
    EXPECT_EQ(Buttons(), (Texts{"0^", "1^", "2^", "3v"}));
    flow.ClearTrace();
    Send("onMouseButtonUp", {Arg::Number(2), Arg::Number(0), Arg::Number(0)});
    flow.Flush();
    EXPECT_EQ(Buttons(), (Texts{"3^"}));

    Send("onMouseButtonDown", {Arg::Number(0), Arg::Number(0), Arg::Number(0)});
    Send("onMouseButtonDown", {Arg::Number(1), Arg::Number(0), Arg::Number(0)});
    Send("onMouseButtonUp", {Arg::Number(1), Arg::Number(0), Arg::Number(0)});
    // Two presses and one release leave 1. The earlier press and release of button 2 cancelled
    // out, so the count started from 0 here.
    EXPECT_EQ(flow.Var(kInputManager, "nMouseButtonsDown"), "n:1");

    // Release without a press still ends the sequence; nothing is down.
    flow.ClearTrace();
    Send("onMouseButtonUp", {Arg::Number(2), Arg::Number(0), Arg::Number(0)});
    flow.Flush();
    EXPECT_EQ(Buttons(), (Texts{"0^"}));
}

TEST_F(InputManagerTest, WheelShakeEndAndMenuButtons) {
    Start(false);
    // The wheel and the end of a shake reach the native layer although input has not been enabled;
    // the menu buttons further down do not get through in that state.
    Send("onMouseWheel", {Arg::Number(-1)});
    EXPECT_EQ(flow.TraceTexts("pkg peltoInput.onMouseWheelEvent"), Texts{"pkg peltoInput.onMouseWheelEvent(n:-1)"});
    Send("onShakeUltiEnd");
    EXPECT_EQ(flow.TraceTexts("pkg peltoInput.onMouseButtonEvent"),
              Texts{"pkg peltoInput.onMouseButtonEvent(n:3, n:1)"});

    inMenu = true;
    flow.AnswerVariable("MenuManagerAI", "nCurrentPlayer", Arg::Number(1));
    Send("onClickedButton", {Arg::Text("ok"), Arg::Number(3)});
    EXPECT_TRUE(Logged("[INPUTS] InputManager.onClickedButton ( ok, 3)"));
    // The click is logged even while input is disabled, but the input type is not, and nothing
    // goes to the menus. This check has to stand before input is enabled, as the loop writes that
    // text.
    EXPECT_FALSE(Logged("InputType = "));
    EXPECT_EQ(flow.TraceTexts("send u0 MenuManagerAI"), Texts{});

    Send("onEnable", {Arg::Boolean(true)});
    const struct {
        float type;
        bool sent;
    } cases[] = {{5, true}, {4, true}, {2, true}, {3, true}, {1, false}, {0, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        menuInputType = c.type;
        flow.ClearTrace();
        Send("onClickedButton", {Arg::Text("ok"), Arg::Number(3)});
        Send("onMouseOnButton", {Arg::Text("ok"), Arg::Boolean(true)});
        EXPECT_EQ(flow.TraceTexts("send u0 MenuManagerAI"),
                  c.sent ? (Texts{"send u0 MenuManagerAI.onPlayerClickedButton(n:1, s:ok, n:3)",
                                  "send u0 MenuManagerAI.onPlayerMouseOnButton(n:1, s:ok, b:1)"})
                         : Texts{});
    }
    EXPECT_TRUE(Logged("InputType = 5"));
}

// Every handler with hostile arguments, enabled and in tablet mode: no
// crash, and no non-finite number reaches the native input layer.
TEST_F(InputManagerTest, EveryHandlerTakesHostileArgumentsWithoutPassingNonFiniteNumbers) {
    tablet = true;
    inMenu = true;
    Start();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // The sets cover no arguments, nils, non-finite numbers, wrong types and huge finite values.
    // In the third set the slot with a taps value of 1 has NaN for both coordinates, so a finger
    // is down at no valid place. The last one pairs mouse button 2 with NaN positions.
    const std::vector<std::vector<Arg>> argumentSets = {
        {},
        {Arg::Nil(), Arg::Nil(), Arg::Nil()},
        {Arg::Number(nan), Arg::Number(inf), Arg::Number(-inf), Arg::Number(nan), Arg::Number(nan), Arg::Number(nan),
         Arg::Number(1), Arg::Number(nan), Arg::Number(nan)},
        {Arg::Text("2"), Arg::Text("x"), Arg::Boolean(true), Arg::Number(1e30f), Arg::Number(-1e30f)},
        {Arg::Number(2), Arg::Number(nan), Arg::Number(nan)},
    };
    const OVXX::HandlerDescriptor* handlers = InputManager::GetHandlers();
    // The handler table ends with an entry whose name is empty, not with a null pointer.
    for (const OVXX::HandlerDescriptor* h = handlers; h->name[0] != '\0'; ++h) {
        for (const auto& arguments : argumentSets) {
            Send(h->name, arguments);
            flow.Flush();
        }
    }
    // Only calls into the native layer are checked. Searching for "inf" finds "-inf" as well.
    for (const std::string& line : flow.TraceTexts("pkg peltoInput.")) {
        EXPECT_EQ(line.find("nan"), std::string::npos) << line;
        EXPECT_EQ(line.find("inf"), std::string::npos) << line;
    }
}

TEST_F(InputManagerTest, DisabledSequencesKeepTheFlagsAndNilPositionsCountAsTheCentre) {
    Start();
    // A finger down, then input off: the end is ignored and the flags stay,
    // so the next change after enabling presses nothing.
    Begin();
    Change({1, 0, 0});
    Send("onEnable", {Arg::Boolean(false)});
    End();
    Begin();
    Send("onEnable", {Arg::Boolean(true)});
    flow.ClearTrace();
    // A first finger would normally press 0 and 2. Both are still flagged as down from before
    // input was disabled, so nothing is sent.
    Change({1, 0.1f, 0});
    EXPECT_EQ(Buttons(), Texts{});
    End();

    // With no stored down positions the trail is measured from (0, 0): a
    // second finger landing away from the centre starts it at once.
    flow.RunAs(kInputManager, [] {
        InputManager model;
        OVXX::table.empty(model.GetVariable(OVXX::S("tTrailDownTapPosition")));
    });
    Begin();
    Change({1, 0, 0});
    flow.ClearTrace();
    // The finger lands 0.5 from the centre on each axis, far beyond the threshold, so a single row
    // both releases 0 and presses 1. With a stored landing position the distance would be 0 and
    // only the release would follow.
    Change({1, 0, 0, 1, 0.5f, 0.5f});
    EXPECT_EQ(Buttons(), (Texts{"0^", "1v"}));
}

TEST_F(InputManagerTest, MotionControllerMovesAreRoutedWithoutLinking) {
    Start();
    // The controller already belongs to player index 0, so the move goes straight to the PlayerAI
    // of user 1 and the input table is left alone.
    otherPlayer = 0.0f;
    flow.AddUser(1);
    Send("onMotionControllerMove", {Arg::Number(0), Arg::Number(0.5f), Arg::Number(0.25f)});
    EXPECT_EQ(flow.TraceTexts("pkg peltoInput.setInput"), Texts{});
    EXPECT_FALSE(Logged("[INPUTS] Linking player"));
    EXPECT_EQ(flow.TraceTexts("send "), Texts{"send u1 PlayerAI.onPlayerPointerMove(n:1, n:0.5, n:0.25)"});
}
