// The menu input router: the stick filter and its repeat timing, the
// permissions of players other than the main one, joypad buttons, keys,
// motion-controller actions, pointer clicks and the cursor requests.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "EngineCore/HighLevel/AI/AIModelManager.h"
#include "hud/HUDCursorAI.h"
#include "hud/MenuManagerAI.h"
#include "hud/MenuManagerXBox.h"
#include "support/AIProbeModel.h"
#include "support/FlowModelHost.h"
#include "support/ModelTables.h"

using Value = OVXX::AIVariable;
using Arg = ScriptTestHost::Arg;
using OVXX::N;
using OVXX::S;
using Texts = std::vector<std::string>;

namespace {

constexpr const char* kMenuManagerAI = "MenuManagerAI";

// Drives the router through events and compares the trace of what it sends. Expected texts are
// built from the same constants the models use, so most checks don't depend on their numeric
// values.
class MenuInputRouter : public ::testing::Test {
protected:
    void SetUp() override {
        // The lambda reads the input field at call time, so a test changes the player's device
        // simply by assigning to it, even between two events.
        flow.OverridePackage("korvaGame", "getPlayerInput", [this](i32, const Value*, Value* r) {
            r[0] = N(input);
            r[1] = N(0.0f);
            return 2;
        });
        flow.Attach(kMenuManagerAI);
        flow.Tick();
        pad = peltoInput::kInputPad.GetNumber();
        mouse = peltoInput::kInputMouse.GetNumber();
        psmove = peltoInput::kInputPSMove.GetNumber();
        // Start-up ran with input still at zero; from here on the player uses a pad unless a test
        // says otherwise.
        input = pad;
        flow.ClearTrace();
    }
    // Calls model methods directly instead of through events. Each call builds a new
    // MenuManagerAI, so whatever has to last from one call to the next, such as nAxisX, lives in
    // the attached model's variables.
    void As(const std::function<void(MenuManagerAI&)>& body) {
        flow.RunAs(kMenuManagerAI, [&] {
            MenuManagerAI model;
            body(model);
        });
    }
    // Flush delivers the event without advancing time, so anything the router delays is not in the
    // trace yet when this returns.
    void Send(const std::string& handler, const std::vector<Arg>& arguments = {}) {
        flow.Send(kMenuManagerAI, handler, arguments);
        flow.Flush();
    }
    // The HUD manager events sent, with the tick each came in.
    std::vector<std::pair<u32, std::string>> Actions() {
        std::vector<std::pair<u32, std::string>> actions;
        for (const FlowModelHost::TraceLine& line : flow.Trace()) {
            // rfind with position 0 can match only at the start of the line, which makes this a
            // prefix test. The tick is kept so that tests can measure the gaps between repeats.
            if (line.text.rfind("send u0 HUDManagerAI.", 0) == 0) {
                actions.emplace_back(line.tick, line.text);
            }
        }
        return actions;
    }
    // The default prefix leaves out events traced as "now"; an empty prefix returns every line.
    Texts Sends(const std::string& prefix = "send u0 ") { return flow.TraceTexts(prefix); }
    // Formats a number the way the trace does, for example "n:23". Tests that need the bare
    // digits, as in permission keys, cut the first two characters off.
    static std::string D(float number) { return ai_probe::Describe(N(number)); }
    static std::string Action(const Value& action) { return D(action.GetNumber()); }
    int Logged(const std::string& text) {
        int count = 0;
        for (const std::string& line : flow.Host().LogTexts()) {
            count += line.find(text) != std::string::npos ? 1 : 0;
        }
        return count;
    }

    FlowModelHost flow;
    float input = 0.0f;
    float pad = 0.0f;
    float mouse = 0.0f;
    float psmove = 0.0f;
};

}  // namespace

TEST(MenuInputRouterDeclaration, TablesPassTheCheck) {
    ExpectModelTables<MenuManagerAI>({4, 21, 15});
    ExpectModelTables<MenuManagerXBox>({2, 4, 9});
    ExpectModelTables<HUDCursorAI>({0, 3, 2});
}

TEST_F(MenuInputRouter, TheFilterWeighsTheNewestSampleTwiceAndTheDeadZoneIsStrict) {
    As([](MenuManagerAI& m) {
        // The expected values fit the sum of the samples plus the newest once more, divided by
        // four: (4 * 0.5 + 0.5) / 4 = 0.625. A steady stick therefore reads 1.25 times its real
        // value, and -0.25 becomes -0.3125.
        for (int i = 0; i < 4; ++i) {
            m.filterStickAxes(N(0.5f), N(-0.25f));
        }
    });
    EXPECT_FLOAT_EQ(flow.Number(kMenuManagerAI, "nAxisX"), 0.625f);
    EXPECT_FLOAT_EQ(flow.Number(kMenuManagerAI, "nAxisY"), -0.3125f);

    struct Row {
        float x;
        float y;
        float direction;
    };
    // -1 means no direction, 0 and 1 are positive and negative x, 2 and 3 positive and negative y.
    // Exactly 0.5 is still inside the dead zone while 0.51 is out. When both axes are out by the
    // same amount, the vertical one wins.
    for (const Row& row : {Row{0.5f, 0.0f, -1}, Row{0.51f, 0.0f, 0}, Row{-0.6f, 0.2f, 1}, Row{0.6f, 0.6f, 2},
                           Row{-0.6f, -0.6f, 3}, Row{0.0f, -0.5f, -1}, Row{0.0f, 0.0f, -1}}) {
        // The axes are written directly, since going through the filter would scale them and blur
        // the 0.5 limit.
        flow.SetVar(kMenuManagerAI, "nAxisX", Arg::Number(row.x));
        flow.SetVar(kMenuManagerAI, "nAxisY", Arg::Number(row.y));
        As([&](MenuManagerAI& m) { EXPECT_EQ(m.getStickDirection().GetNumber(), row.direction) << row.x << row.y; });
    }
    // A disconnect feeds five zeros: the window empties.
    Send("onDeviceDisconected", {Arg::Number(1.0f)});
    EXPECT_EQ(flow.Number(kMenuManagerAI, "nAxisX"), 0.0f);
    EXPECT_EQ(flow.State(kMenuManagerAI), "Idle");
    // Another player's disconnect changes nothing.
    As([](MenuManagerAI& m) { m.filterStickAxes(N(1.0f), N(0.0f)); });
    Send("onDeviceDisconected", {Arg::Number(2.0f)});
    // One sample of 1 in a window of zeros gives (1 + 1) / 4 = 0.5. Had the other player's
    // disconnect been accepted, this would be 0.
    EXPECT_FLOAT_EQ(flow.Number(kMenuManagerAI, "nAxisX"), 0.5f);
}

TEST_F(MenuInputRouter, AHeldStickRepeatsAfterTwoLongWaitsThenQuickly) {
    const std::string right =
        "send u0 HUDManagerAI.onReceiveAction(" + D(pad) + ", " + Action(korvaConstants::kMenuActionRight) + ")";
    const std::string up =
        "send u0 HUDManagerAI.onReceiveAction(" + D(pad) + ", " + Action(korvaConstants::kMenuActionUp) + ")";
    // Sends one sample per frame, as player 1 on stick 0, because both the filter and the repeat
    // timing need a steady stream.
    auto hold = [&](float x, float y, int frames) {
        for (int i = 0; i < frames; ++i) {
            flow.Send(kMenuManagerAI, "onPlayerJoypadStickMove",
                      {Arg::Number(1.0f), Arg::Number(0.0f), Arg::Number(x), Arg::Number(y)});
            flow.Tick();
        }
    };
    // From a window of zeros, the first full sample filters to 0.5, which the strict dead zone
    // rejects; the second gives (1 + 1 + 1) / 4 = 0.75 and passes. This is why the first action
    // may come up to two ticks after the start.
    const u32 start = flow.GetTick();
    // 90 frames are about 1.5 s: one action at once, two more after half a second each, then
    // enough time left for at least two quick repeats.
    hold(1.0f, 0.0f, 90);
    const auto actions = Actions();
    ASSERT_GE(actions.size(), 5u);
    for (const auto& action : actions) {
        EXPECT_EQ(action.second, right);
    }
    // Frames of 1/60 s (a float a little above it): the first action at
    // once, the next after more than 0.5 s, again, then after more than
    // 0.1 s.
    EXPECT_LE(actions[0].first - start, 2u);
    // Half a second is 30 frames, and one tick more is accepted because the wait has to be
    // exceeded, not just reached.
    for (size_t i : {1u, 2u}) {
        EXPECT_GE(actions[i].first - actions[i - 1].first, 30u) << i;
        EXPECT_LE(actions[i].first - actions[i - 1].first, 31u) << i;
    }
    // 0.1 s is six frames, and the action lands on the seventh.
    EXPECT_EQ(actions[3].first - actions[2].first, 7u);
    EXPECT_EQ(actions[4].first - actions[3].first, 7u);
    EXPECT_EQ(flow.State(kMenuManagerAI), "WaitShort");

    // A new direction acts at once and the waits start again.
    flow.ClearTrace();
    // 20 frames are about a third of a second, too short for the first long wait to end, so only
    // the immediate action may appear. WaitLong1 shows that the sequence restarted rather than
    // staying with the quick repeats.
    hold(0.0f, 1.0f, 20);
    const auto turned = Actions();
    ASSERT_EQ(turned.size(), 1u);
    EXPECT_EQ(turned[0].second, up);
    EXPECT_EQ(flow.State(kMenuManagerAI), "WaitLong1");

    // Released: back to Idle without an action.
    flow.ClearTrace();
    hold(0.0f, 0.0f, 20);
    EXPECT_EQ(Actions().size(), 0u);
    EXPECT_EQ(flow.State(kMenuManagerAI), "Idle");

    // Stick 1 never moves the menu; nor does another player's stick.
    flow.ClearTrace();
    // Full deflection for ten frames would be more than enough to get past the filter if either
    // stream were accepted.
    for (int i = 0; i < 10; ++i) {
        flow.Send(kMenuManagerAI, "onPlayerJoypadStickMove",
                  {Arg::Number(1.0f), Arg::Number(1.0f), Arg::Number(1.0f), Arg::Number(0.0f)});
        flow.Send(kMenuManagerAI, "onPlayerJoypadStickMove",
                  {Arg::Number(2.0f), Arg::Number(0.0f), Arg::Number(1.0f), Arg::Number(0.0f)});
        flow.Tick();
    }
    EXPECT_EQ(Actions().size(), 0u);
}

TEST_F(MenuInputRouter, OtherPlayersActOnlyWithPermission) {
    const float validate = korvaConstants::kMenuActionValidate.GetNumber();
    // Returns how many events one validate action from this player causes: 0 means it was refused.
    // The trace is cleared first so that earlier calls don't count.
    auto act = [&](float player) {
        flow.ClearTrace();
        Send("onPlayerInputAction", {Arg::Number(player), Arg::Number(mouse), Arg::Number(validate)});
        return Sends().size();
    };
    EXPECT_EQ(act(1.0f), 1u);
    EXPECT_EQ(act(2.0f), 0u);
    // For every player, by the action's text ("4").
    Send("onAllowMenuAction", {Arg::Number(validate), Arg::Boolean(true)});
    // Allowing twice leaves a single key, so the one revoke that follows is enough, and a second
    // revoke of something already gone does no harm.
    Send("onAllowMenuAction", {Arg::Number(validate), Arg::Boolean(true)});
    EXPECT_EQ(flow.Keys(kMenuManagerAI, "htAllowedMenuActionForAllPlayer"),
              (Texts{Action(korvaConstants::kMenuActionValidate).substr(2)}));
    EXPECT_EQ(act(2.0f), 1u);
    EXPECT_EQ(act(3.0f), 1u);
    Send("onAllowMenuAction", {Arg::Number(validate), Arg::Boolean(false)});
    Send("onAllowMenuAction", {Arg::Number(validate), Arg::Boolean(false)});
    EXPECT_EQ(flow.Var(kMenuManagerAI, "htAllowedMenuActionForAllPlayer"), "ht:0");
    // For one player ("2;4").
    Send("onAllowMenuAction", {Arg::Number(validate), Arg::Boolean(true), Arg::Number(2.0f)});
    // A third argument limits the permission to that player and stores it in a separate table
    // under "player;action". Player 3 stays refused.
    EXPECT_EQ(flow.Keys(kMenuManagerAI, "htAllowedMenuActionByPlayer"),
              (Texts{"2;" + Action(korvaConstants::kMenuActionValidate).substr(2)}));
    EXPECT_EQ(act(2.0f), 1u);
    EXPECT_EQ(act(3.0f), 0u);

    // Switched off: nothing goes through.
    Send("onEnable", {Arg::Boolean(false)});
    // The switch comes before any permission: even the main player is refused.
    EXPECT_EQ(act(1.0f), 0u);
}

TEST_F(MenuInputRouter, ButtonsKeysAndMotionControllerActions) {
    // Unmapped: logged; the main player still sends the nil action.
    Send("onPlayerJoypadButtonDown", {Arg::Number(1.0f), Arg::Number(7.0f)});
    EXPECT_EQ(Logged("info : [HUD] button \"7\"is not mapped to a menu action."), 1);
    // An unmapped button doesn't stop the router for the main player, so the receiver of
    // onReceiveAction has to cope with nil.
    EXPECT_EQ(Sends(), (Texts{"send u0 HUDManagerAI.onReceiveAction(" + D(pad) + ", nil)"}));
    flow.ClearTrace();
    Send("onPlayerJoypadButtonDown", {Arg::Number(2.0f), Arg::Number(7.0f)});
    // With no action there is nothing a permission could match, so another player's button is
    // ignored, with its own log text.
    EXPECT_EQ(Logged("info : [HUD] ignored button7 for player 2"), 1);
    EXPECT_EQ(Sends(), Texts{});
    Send("onPlayerKeyboardKeyDown", {Arg::Number(1.0f), Arg::Number(27.0f)});
    EXPECT_EQ(Logged("info : [HUD] Key \"27\"is not mapped to a menu action."), 1);
    // Keyboard keys are reported with the mouse as their device.
    EXPECT_EQ(Sends(), (Texts{"send u0 HUDManagerAI.onReceiveAction(" + D(mouse) + ", nil)"}));
    flow.ClearTrace();
    Send("onPlayerKeyboardKeyDown", {Arg::Number(2.0f), Arg::Number(27.0f)});
    EXPECT_EQ(Sends(), Texts{});
    // Unlike a joypad button, a refused key leaves no "ignored" line.
    EXPECT_EQ(Logged("ignored button27"), 0);

    // The motion controller validates the button under the focus only.
    const float validate = korvaConstants::kMenuActionValidate.GetNumber();
    struct Row {
        const char* tag;
        bool onButton;
        float action;
        // An empty text means that nothing may be sent.
        std::string sent;
    };
    const std::string move = D(psmove);
    // A validate becomes a click only when there is a tag and the focus is on the button; if
    // either is missing it is dropped. Start goes out as kGestureStart with the pad as its device,
    // while up keeps both its action and its device.
    const Row rows[] = {
        {"HUDMenuA.B_Idle", true, validate,
         "send u0 HUDManagerAI.onReceiveClickButton(" + move + ", s:HUDMenuA.B_Idle, b:1)"},
        {"HUDMenuA.B_Idle", false, validate, ""},
        {"", true, validate, ""},
        {"HUDMenuA.B_Idle", true, korvaConstants::kMenuActionStart.GetNumber(),
         "send u0 HUDManagerAI.onReceiveAction(" + D(pad) + ", " + Action(korvaConstants::kGestureStart) + ")"},
        {"HUDMenuA.B_Idle", true, korvaConstants::kMenuActionUp.GetNumber(),
         "send u0 HUDManagerAI.onReceiveAction(" + move + ", " + Action(korvaConstants::kMenuActionUp) + ")"},
    };
    for (const Row& row : rows) {
        // HUDManagerAI isn't attached here, so the two variables the router asks it for are
        // answered by the host. They are set before the event because the router reads them while
        // handling it.
        flow.AnswerVariable("HUDManagerAI", "sButtonTag", Arg::Text(row.tag));
        flow.AnswerVariable("HUDManagerAI", "bIsOnButton", Arg::Boolean(row.onButton));
        flow.ClearTrace();
        Send("onPlayerInputAction", {Arg::Number(1.0f), Arg::Number(psmove), Arg::Number(row.action)});
        EXPECT_EQ(Sends(), row.sent.empty() ? Texts{} : Texts{row.sent}) << row.tag << row.onButton;
    }
    // Pins the number itself, because the rows above use the constant on both sides and would not
    // notice a change.
    EXPECT_EQ(Action(korvaConstants::kGestureStart), "n:23");

    flow.ClearTrace();
    // The event's name doesn't reach the HUD manager; only the action does, with the motion sensor
    // as its device.
    Send("onPlayerKinectEvent", {Arg::Text("any"), Arg::Number(validate)});
    EXPECT_EQ(Sends(), (Texts{"send u0 HUDManagerAI.onReceiveAction(" + D(peltoInput::kInputKinect.GetNumber()) + ", " +
                              Action(korvaConstants::kMenuActionValidate) + ")"}));
}

TEST_F(MenuInputRouter, PointerClicksAndButtonsFromOutside) {
    // A pad click through the pointer path is refused.
    Send("onPlayerClickedButton", {Arg::Number(1.0f), Arg::Text("HUDMenuA.B_Idle"), Arg::Boolean(false)});
    EXPECT_EQ(Logged("[MenuManagerAI] onPlayerClickedButton with a pad, it's wrong"), 1);
    EXPECT_EQ(Sends(), Texts{});

    // With the delay flag the click lands 0.2 s later.
    input = mouse;
    const std::string click = "send u0 HUDManagerAI.onReceiveClickButton(" + D(mouse) + ", s:HUDMenuA.B_Idle, b:1)";
    Send("onPlayerClickedButton", {Arg::Number(1.0f), Arg::Text("HUDMenuA.B_Idle"), Arg::Boolean(true)});
    // Nothing may be sent yet: Send only flushes, and the delay needs time to pass.
    EXPECT_EQ(Sends(), Texts{});
    const float sent = flow.GetTotalTime();
    // The one-second limit ends the loop if the click never comes, so the test fails instead of
    // hanging.
    while (Sends().empty() && flow.GetTotalTime() < sent + 1.0f) {
        flow.Tick();
    }
    EXPECT_EQ(Sends(), Texts{click});
    // The tolerance is a little over one frame of 1/60 s, since the click can only land on a tick.
    EXPECT_NEAR(flow.GetTotalTime() - sent, 0.2f, 0.02f);

    // Pointer over a button, unless the player uses a pad.
    flow.ClearTrace();
    // The boolean chooses the event: true becomes an enter, false a leave.
    Send("onPlayerMouseOnButton", {Arg::Number(1.0f), Arg::Text("HUDMenuA.B_Idle"), Arg::Boolean(true)});
    Send("onPlayerMouseOnButton", {Arg::Number(1.0f), Arg::Text("HUDMenuA.B_Idle"), Arg::Boolean(false)});
    EXPECT_EQ(Sends(), (Texts{"send u0 HUDManagerAI.onReceiveEnterButton(" + D(mouse) + ", s:HUDMenuA.B_Idle)",
                              "send u0 HUDManagerAI.onReceiveLeaveButton(" + D(mouse) + ", s:HUDMenuA.B_Idle)"}));

    // Buttons from outside: allowed ones straight to the HUD as mouse input,
    // even switched off; the others through the input model.
    input = pad;
    Send("onEnable", {Arg::Boolean(false)});
    Send("onAllowMenuButton", {Arg::Text("HUDPopupMenu.Ok"), Arg::Boolean(true)});
    // Cleared after onEnable, because switching off sends events of its own, to the cursor and to
    // the hover model.
    flow.ClearTrace();
    Send("onClickedButton", {Arg::Text("HUDPopupMenu.Ok"), Arg::Boolean(true)});
    Send("onClickedButton", {Arg::Text("HUDMenuA.B_Idle"), Arg::Boolean(true)});
    Send("onMouseOnButton", {Arg::Text("HUDPopupMenu.Ok"), Arg::Boolean(true)});
    Send("onMouseOnButton", {Arg::Text("HUDMenuA.B_Idle"), Arg::Boolean(false)});
    // The player is on a pad here, yet the allowed button is still reported with the mouse as its
    // device. The tag alone decides the route, for clicks and for hovering alike.
    EXPECT_EQ(Sends(), (Texts{"send u0 HUDManagerAI.onReceiveClickButton(" + D(mouse) + ", s:HUDPopupMenu.Ok, b:1)",
                              "send u0 InputManager.onClickedButton(s:HUDMenuA.B_Idle, b:1)",
                              "send u0 HUDManagerAI.onReceiveEnterButton(" + D(mouse) + ", s:HUDPopupMenu.Ok)",
                              "send u0 InputManager.onMouseOnButton(s:HUDMenuA.B_Idle, b:0)"}));
}

TEST_F(MenuInputRouter, MainPlayerAndCursorRequests) {
    // Player 1 is the main player from the start, which is why the other tests use 1 for accepted
    // input and 2 or 3 for refused input.
    EXPECT_EQ(flow.Number(kMenuManagerAI, "nCurrentPlayer"), 1.0f);
    input = mouse;
    Send("onAllowInput", {Arg::Number(2.0f)});
    EXPECT_EQ(Sends(),
              (Texts{"send u0 HUDCursorAI.onSetMenuCursorVisible(b:1)", "send u0 InputManager.onSetMainPlayer(n:2)"}));
    EXPECT_EQ(flow.State(kMenuManagerAI), "Idle");
    EXPECT_EQ(Logged("[INPUTS] MenuManagerAI.onAllowInput( 2)"), 1);

    flow.ClearTrace();
    // onAllowInput only asks InputManager to change the main player. Until that has an effect,
    // player 2's pointer is still ignored and player 1's still moves the cursor.
    Send("onPlayerPointerMove", {Arg::Number(2.0f), Arg::Number(0.5f), Arg::Number(-0.5f)});
    Send("onPlayerPointerMove", {Arg::Number(1.0f), Arg::Number(0.5f), Arg::Number(-0.5f)});
    // The empty prefix is needed because pointer moves are traced as "now" and not as "send".
    EXPECT_EQ(Sends(""), (Texts{"now u0 HUDCursorAI.onSetMenuCursorPosition(n:0.5, n:-0.5)"}));

    flow.ClearTrace();
    input = pad;
    Send("onEnable", {Arg::Boolean(false)});
    // Nil doesn't count as switching off: only false stops a running hover. All three calls update
    // the cursor, and with a pad it stays hidden even when the menu is switched on.
    Send("onEnable", {Arg::Nil()});
    Send("onEnable", {Arg::Boolean(true)});
    EXPECT_EQ(
        Sends(),
        (Texts{"send u0 HUDCursorAI.onSetMenuCursorVisible(b:0)", "send u0 MenuManagerXBox.onStopHover()",
               "send u0 HUDCursorAI.onSetMenuCursorVisible(b:0)", "send u0 HUDCursorAI.onSetMenuCursorVisible(b:0)"}));

    flow.ClearTrace();
    // The cursor is updated even though player 2 isn't the main player, and the pad keeps it
    // hidden.
    Send("onPlayerInputTypeHasChanged", {Arg::Number(2.0f)});
    EXPECT_EQ(Sends(), (Texts{"send u0 HUDCursorAI.onSetMenuCursorVisible(b:0)"}));
    Send("onMouseEnteringSelectedComponent", {Arg::Text("HUDMenuA.B_Idle")});
    EXPECT_EQ(flow.Var(kMenuManagerAI, "sLastEnteredSelectedComponent"), "s:HUDMenuA.B_Idle");
}

TEST(MenuInputRouterData, AnEmptyStickWindowLeavesTheAxesAndLogsOnce) {
    FlowModelHost flow;
    flow.Attach(kMenuManagerAI);
    flow.Tick();
    // Once per model object: a second one warns again.
    for (int object = 0; object < 2; ++object) {
        // Clearing the log in each round lets the count below show one line per model object
        // rather than a running total.
        flow.Host().GetLog().Clear();
        flow.RunAs(kMenuManagerAI, [] {
            MenuManagerAI model;
            // Both windows are emptied, and nAxisX gets a value that the filter would not produce
            // from these samples by itself, so an unchanged 0.75 shows that the axis was left
            // alone.
            OVXX::table.empty(model.GetVariable(S("tAxisXUnFiltered")));
            OVXX::table.empty(model.GetVariable(S("tAxisYUnFiltered")));
            model.SetVariable(S("nAxisX"), N(0.75f));
            model.filterStickAxes(N(1.0f), N(1.0f));
            // The second call has the same empty windows but must not log again.
            model.filterStickAxes(N(1.0f), N(1.0f));
        });
        EXPECT_EQ(flow.Number(kMenuManagerAI, "nAxisX"), 0.75f);
        int logged = 0;
        for (const std::string& line : flow.Host().LogTexts()) {
            logged += line.find("MenuManagerAI.filterStickAxes") != std::string::npos ? 1 : 0;
        }
        EXPECT_EQ(logged, 1) << object;
    }
}
