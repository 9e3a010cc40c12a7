// MainAI's platform events: sign-in changes, the removal of the content
// storage and new content, put off while the flow is busy and handled
// once loading has ended; in a level they pause the game under a popup.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "MainAIPlayHost.h"

namespace {

using Value = OVXX::AIVariable;
using Arg = ScriptTestHost::Arg;
using OVXX::N;
using OVXX::S;
using Texts = std::vector<std::string>;

// These three lines are expected in this order when a change interrupts a level: pause for player
// 1, menu action message, then closing of popup 0. The new popup follows them, so it is not the
// one being closed.
constexpr const char* kPause1 = "send u0 MainAI.onGamePause(n:1, b:1)";
constexpr const char* kAllow = "send u0 MenuManagerAI.onAllowMenuAction(n:4, b:1)";
constexpr const char* kCloseConfirm = "send u0 GenericPopupAI.onDestroyPopup(n:0)";

// Fixture for the platform event handlers. MainAI's state is answered by the host and not reached
// by playing, so a test can put it in Loading or GameRunning at once, call a handler, and compare
// the events sent. The registration table htEndLoadingListener links a handler that was put off to
// the later end of loading.
class MainAISignIn : public ::testing::Test {
protected:
    MainAISignIn() {
        // Platform user k plays as player k + 1.
        host.flow.OverridePackage("peltoInput", "getPlayerId", [](i32 count, const Value* a, Value* results) {
            results[0] = count > 1 ? a[1] : OVXX::kNil;
            return 1;
        });
        host.Clear();
    }
    void Call(const char* handler, std::vector<Value> arguments) {
        host.AsMain([&](MainAI& m) {
            // The handler is chosen by name, and a name without a branch calls nothing, so a new
            // handler needs a branch of its own here. With an empty list the handler receives a
            // count of 0.
            const int count = static_cast<int>(arguments.size());
            const std::string h = handler;
            if (h == "onUserSignInStatusChanged") {
                m.onUserSignInStatusChanged(count, arguments.data());
            } else if (h == "onDelaySignInStatusChangementProcessing") {
                m.onDelaySignInStatusChangementProcessing(count, arguments.data());
            } else if (h == "onContentStorageStatusChanged") {
                m.onContentStorageStatusChanged(count, arguments.data());
            } else if (h == "onNewContentInstalled") {
                m.onNewContentInstalled(count, arguments.data());
            }
        });
    }
    void InputManager(float waiting) {
        // Gives the InputManager a value for nWaitingForPlayer. A test that leaves this out is one
        // where the InputManager does not exist yet for MainAI.
        host.flow.AnswerVariable("InputManager", "nWaitingForPlayer", Arg::Number(waiting));
    }
    // Everything sent, immediately or posted, but the engine's own frame
    // events.
    Texts Sends() { return host.Lines({"send u0 ", "now u0 ", "post "}); }
    // A busy MainAI registers the handler; once the load has ended the
    // listeners are told and the registration is dropped at the next frame.
    void EndLoading() {
        // The state has to change before the listeners are told, or a handler would still find
        // MainAI busy and register again. The trace is cleared in between, so it holds only what
        // the notification causes.
        host.AnswerState("EndLoading");
        host.Clear();
        host.AsMain([](MainAI& m) { m.notifyEndLoadingListeners(); });
    }
    std::string Var(const char* name) { return host.flow.Var("MainAI", name); }

    MainAIPlayHost host;
};

}  // namespace

TEST_F(MainAISignIn, BeforeTheInputManagerExistsTheChangeIsDropped) {
    // The state is a busy one, yet no registration is expected: the check for the InputManager
    // comes first, and the change is dropped instead of being put off.
    host.AnswerState("Loading");
    Call("onUserSignInStatusChanged", {N(0), N(1)});
    EXPECT_EQ(host.Count("[USER] MainAI.onUserSignInStatusChanged: ignored because called too early."), 1);
    EXPECT_TRUE(Sends().empty());
}

// The user index counts from 0 and the player from 1, so index 1 is player 2. Every row first
// forwards the change to the InputManager at once and posts the removal of its registration. What
// follows depends on the player, the state and the status, where 0 is logged as signed in, 1 as
// signed out and 2 as changed.
TEST_F(MainAISignIn, ChangesByPlayerStateAndStatus) {
    struct Row {
        const char* name;
        float userIndex;
        float status;
        const char* state;
        bool startMenu;
        float waiting;
        Texts sends;
        const char* last;  // the final log line, or null
    };
    const std::string toInput1 = "now u0 InputManager.onUserSignInStatusChanged(n:1, n:0)";
    const std::string toInput0 = "now u0 InputManager.onUserSignInStatusChanged(n:0, n:1)";
    const std::string unregister =
        "post 0 u0 MainAI.onUnRegisterEndLoadingListener(s:MainAI, s:onUserSignInStatusChanged)";
    const std::string warning =
        "send u0 GenericPopupAI.onCreatePopup(n:4, s:popup_user_signout_warning, n:0, n:0, s:MainAI)";
    // In the third row the InputManager is waiting for player 1, the player who changed, so the
    // wait is reset to 0 before the pause. In the fourth row nobody is awaited and that event is
    // absent. Player 3 with status 7 is forwarded and nothing more, even in a level.
    const Row rows[] = {
        {"player 2 in the menus", 1, 0, "Menu", false, 0, {toInput1, unregister}, "[USER] Player 2 has signed in."},
        {"player 1 on the title screen",
         0,
         1,
         "Menu",
         true,
         0,
         {toInput0, unregister, "send u0 StartMenuAI.onMainUserHasSignedInOrOut(n:1)"},
         nullptr},
        {"player 1 in a level",
         0,
         1,
         "GameRunning",
         false,
         1,
         {toInput0, unregister, "send u0 InputManager.onSetWaitingForPlayer(n:0)", kPause1, kAllow, kCloseConfirm,
          warning},
         "[USER] Player 1 has signed out."},
        {"player 2 in a level, nobody awaited",
         1,
         2,
         "Paused",
         false,
         0,
         {"now u0 InputManager.onUserSignInStatusChanged(n:1, n:2)", unregister, "send u0 MainAI.onGamePause(n:2, b:1)",
          kAllow, kCloseConfirm, warning},
         "[USER] Player 2 has changed."},
        {"player 3 in a level, another status",
         2,
         7,
         "GameRunning",
         false,
         0,
         {"now u0 InputManager.onUserSignInStatusChanged(n:2, n:7)", unregister},
         nullptr},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        InputManager(row.waiting);
        host.AnswerState(row.state);
        host.flow.SetVar("MainAI", "bIsInStartMenu", Arg::Boolean(row.startMenu));
        // An interrupted level leaves this flag set, so it is reset for each row. Otherwise the
        // rows after it would read the earlier result.
        host.flow.SetVar("MainAI", "bSignInChange", Arg::Boolean(false));
        host.Clear();
        Call("onUserSignInStatusChanged", {N(row.userIndex), N(row.status)});
        EXPECT_EQ(Sends(), row.sends);
        // The rows that interrupt a level expect six or seven events and the others two or three,
        // so the length tells them apart. A new row must keep to this or the check needs another
        // test.
        const bool critical = row.sends.size() > 3;
        EXPECT_EQ(host.Count("[USER][GAME] critical signin status change!"), critical ? 1 : 0);
        EXPECT_EQ(Var("bSignInChange"), critical ? "b:1" : "b:0");
        // The first count makes sure that no other player line was logged; the second, that the
        // one found has the right wording.
        EXPECT_EQ(host.Count("[USER] Player "), row.last != nullptr ? 1 : 0);
        if (row.last != nullptr) {
            EXPECT_EQ(host.Count(row.last), 1);
        }
        EXPECT_EQ(
            host.Count("[USER] MainAI.onUserSignInStatusChanged(" + std::to_string(static_cast<int>(row.userIndex)) +
                       ", " + std::to_string(static_cast<int>(row.status)) + ") for player " +
                       std::to_string(static_cast<int>(row.userIndex) + 1)),
            1);
    }
}

TEST_F(MainAISignIn, WhileBusyTheChangeWaitsForTheEndOfLoadingAndRunsOnce) {
    InputManager(0);
    // The first three are states. The last stands for the Menu state with bReturningToMenu set,
    // which counts as busy too.
    for (const char* busy : {"Loading", "Reset", "Initialization", "returning"}) {
        SCOPED_TRACE(busy);
        const bool returning = std::string(busy) == "returning";
        host.AnswerState(returning ? "Menu" : busy);
        host.flow.SetVar("MainAI", "bReturningToMenu", Arg::Boolean(returning));
        host.Clear();
        host.flow.Send("MainAI", "onUserSignInStatusChanged", {Arg::Number(0), Arg::Number(1)});
        // The first flush delivers the sign-in event, and the second delivers the registration
        // that the handler sends in answer.
        host.flow.Flush();
        host.flow.Flush();
        EXPECT_EQ(
            host.flow.TraceTexts("send u0 MainAI.onRegisterEndLoadingListener"),
            (Texts{"send u0 MainAI.onRegisterEndLoadingListener(s:MainAI, s:onUserSignInStatusChanged, n:0, n:1)"}));
        EXPECT_TRUE(host.flow.TraceTexts("now u0 InputManager").empty());
        // The key joins model and handler name. The registration also carries the two original
        // arguments, so the handler can later be called with the same user and status.
        EXPECT_EQ(host.flow.Keys("MainAI", "htEndLoadingListener"), (Texts{"MainAI/onUserSignInStatusChanged"}));

        // The flag is cleared before the end of loading, as the handler would otherwise still find
        // MainAI busy in the last round of the loop.
        host.flow.SetVar("MainAI", "bReturningToMenu", Arg::Boolean(false));
        EndLoading();
        host.flow.Flush();
        // The ticks let the handler run and then let its posted removal take effect, so the table
        // is empty before loading ends a second time.
        host.flow.Tick();
        host.flow.Tick();
        EXPECT_EQ(host.flow.TraceTexts("now u0 InputManager.onUserSignInStatusChanged").size(), 1u);
        EXPECT_TRUE(host.flow.Keys("MainAI", "htEndLoadingListener").empty());
        // A second end of loading tells nobody.
        EndLoading();
        host.flow.Tick();
        EXPECT_TRUE(host.flow.TraceTexts("now u0 InputManager").empty());
        host.AsMain([](MainAI& m) { m.clearEndLoadingListeners(); });
    }
}

TEST_F(MainAISignIn, StorageRemovedDuringLoadingPausesWithItsPopupOnceLoaded) {
    host.AnswerState("Loading");
    // The handler takes no arguments, so its registration carries nil for both.
    Call("onContentStorageStatusChanged", {});
    host.flow.Flush();
    EXPECT_EQ(
        Sends(),
        (Texts{"send u0 MainAI.onRegisterEndLoadingListener(s:MainAI, s:onContentStorageStatusChanged, nil, nil)"}));
    EXPECT_EQ(host.flow.Keys("MainAI", "htEndLoadingListener"), (Texts{"MainAI/onContentStorageStatusChanged"}));
    EndLoading();
    host.flow.Tick();
    // Only the events of the interruption are picked out. The removal of the registration is
    // posted ahead of the pause and works one frame later, which the tick below lets happen.
    const Texts sends = host.Lines(
        {"post 0 u0 MainAI", "send u0 MainAI.onGamePause", "send u0 MenuManagerAI.onAllow", "send u0 GenericPopupAI"});
    EXPECT_EQ(sends,
              (Texts{"post 0 u0 MainAI.onUnRegisterEndLoadingListener(s:MainAI, s:onContentStorageStatusChanged)",
                     kPause1, kAllow, kCloseConfirm,
                     "send u0 GenericPopupAI.onCreatePopup(n:4, s:lbl_dlc_device_removed, n:0, n:0, s:MainAI)"}));
    host.flow.Tick();
    EXPECT_TRUE(host.flow.Keys("MainAI", "htEndLoadingListener").empty());
}

TEST_F(MainAISignIn, NewContentAsksToReloadWithoutClosingAnotherPopup) {
    host.AnswerState("Menu");
    Call("onNewContentInstalled", {});
    EXPECT_EQ(host.Count("[CONTENT] MainAI::onNewContentInstalled ( ) "), 1);
    // The list has no closing of popup 0, unlike the storage and sign-in cases. The pause is sent
    // even though the state is Menu and no level is running.
    EXPECT_EQ(
        Sends(),
        (Texts{"post 0 u0 MainAI.onUnRegisterEndLoadingListener(s:MainAI, s:onNewContentInstalled)", kPause1, kAllow,
               "send u0 GenericPopupAI.onCreatePopup(n:0, s:lbl_dlc_reload_with_dlc, n:0, n:0, s:MainAI)"}));

    // The same handler in a busy state: it registers itself and shows no popup and no pause.
    host.AnswerState("Reset");
    host.Clear();
    Call("onNewContentInstalled", {});
    EXPECT_EQ(Sends(),
              (Texts{"send u0 MainAI.onRegisterEndLoadingListener(s:MainAI, s:onNewContentInstalled, nil, nil)"}));
}

TEST_F(MainAISignIn, DelayedChangeRepostsEachFrameWhileBusyThenPausesAndHandlesIt) {
    host.AnswerState("Loading");
    Call("onDelaySignInStatusChangementProcessing", {N(0), N(1)});
    // While busy, the handler posts itself again with no delay and the same two arguments, and
    // does not use the listener table.
    EXPECT_EQ(Sends(), (Texts{"post 0 u0 MainAI.onDelaySignInStatusChangementProcessing(n:0, n:1)"}));
    EXPECT_EQ(host.Count("[User] Delaying signed in status changement processing."), 1);

    host.AnswerState("GameRunning");
    host.Clear();
    // User index 1 pauses player 2. The pause is sent before the original sign-in event, which
    // goes out with its index and status unchanged.
    Call("onDelaySignInStatusChangementProcessing", {N(1), N(0)});
    EXPECT_EQ(Sends(),
              (Texts{"send u0 MainAI.onGamePause(n:2, b:1)", "send u0 MainAI.onUserSignInStatusChanged(n:1, n:0)"}));
}
