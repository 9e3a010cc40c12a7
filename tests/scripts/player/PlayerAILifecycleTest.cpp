// The player model's declaration, initialisation, start and the small
// display handlers, on a power playfield.

#include <gtest/gtest.h>

#include "PlayerTestHost.h"
#include "support/ModelTables.h"

using namespace player_test;

TEST(PlayerAIDeclaration, TablesPassTheCheck) {
    ExpectModelTables<PlayerAI>({2, 25, 32});
}

TEST(PlayerAILifecycle, InitFillsTheVectorsAndRegistersTheDebugCallback) {
    for (const bool debug : {false, true}) {
        SCOPED_TRACE(debug);
        PlayerTestHost host;
        // Set before the start, because the initialisation decides from it whether to register the
        // callback.
        host.SetSessionBool("DebugConfiguration", "bDebugCharacter", debug);
        // Starts the model without initialising the player, so the values below come from the
        // model's own initialisation alone.
        host.Start(false);
        EXPECT_EQ(host.Items("vCurrentTarget"), (std::vector<float>{0, 0, 0}));
        EXPECT_EQ(host.Items("vObjectHitNormal"), (std::vector<float>{0, 0, 0}));
        EXPECT_EQ(host.Items("vCursorScreenPosition"), (std::vector<float>{0, 0}));
        EXPECT_EQ(host.State(), "idle");
        // One callback takes two entries, the model and the handler name, so the debug run gives a
        // table of 2 and the normal run an empty one.
        EXPECT_EQ(host.Var("tSelectModeCallback"), debug ? "t:2" : "t:0");
    }
}

// An object tagged Player1 is taken as it is. Without one, a new object is made from RT_Fwk_Player
// and tagged, once each. Both routes must end with the same variables and the same two manager
// events, differing only in the object named.
TEST(PlayerAILifecycle, InitializePlayerFindsOrMakesThePlayerObject) {
    for (const bool tagged : {true, false}) {
        SCOPED_TRACE(tagged);
        PlayerTestHost host;
        Object* made = host.Make(0x200);
        host.DefineAlias("RT_Fwk_Player", [made] { return made; });
        if (!tagged) {
            // The host comes with a tagged player object, so the tag has to be removed to reach
            // the route that makes a new one.
            host.Tag("Player1", nullptr);
        }
        host.Tag("SceneManager", host.Make(0x210));
        host.Start(false);
        // Slot calls are recorded only when asked for, so the tracing has to be switched on before
        // the handler runs.
        host.flow.TraceSlots({Slot::scene_setObjectTagEx});
        host.Send("onInitializePlayer", {Arg::Number(1)});
        const std::string player = tagged ? host.PO() : host.O(made);
        EXPECT_EQ(host.Var("hTargetFinder"), player);
        // The trace prints object ids in decimal: 0x210 is 528.
        EXPECT_EQ(host.Var("hSceneManager"), "o528");
        EXPECT_EQ(host.Var("nPlayerId"), "n:1");
        EXPECT_EQ(host.Made("RT_Fwk_Player").size(), tagged ? 0u : 1u);
        EXPECT_EQ(host.Lines({"call scene.setObjectTagEx"}).size(), tagged ? 0u : 1u);
        // The power manager comes before the score manager. Its last argument is the tablet flag,
        // which is off here and on in the next test.
        EXPECT_EQ(host.Events(), (Texts{"send " + player + " PowerManagerAI.onInitializePowerManager(n:1, nil, b:0)",
                                        "send " + player + " ScoreManagerAI.onInitializeScoreManager(n:1)"}));
    }
}

// The managers are initialised inside the handler: the flush it ends with
// delivers their events at once.
TEST(PlayerAILifecycle, InitializePlayerFlushesTheManagersInPlace) {
    PlayerTestHost host;
    host.SetSessionBool("RunningVariables", "bTabletMode", true);
    // Attaches a real power manager to the player object, so that its nPlayerId shows whether the
    // event has been delivered yet.
    host.AttachModel(host.playerObject, "PowerManagerAI");
    host.Start(false);
    std::vector<std::string> seen;
    // Wraps the real flush and reads the manager's player id on either side of it. The id goes
    // from 0 to 1 inside the call, which proves that the event waited in the queue and was
    // delivered by the handler's own flush.
    host.flow.OverrideSlot(Slot::application_flushEvents, [&](i32 count, const Value* a, Value* r) {
        seen.push_back(host.Var(host.playerObject, "PowerManagerAI", "nPlayerId"));
        const i32 results = AIAPI::application::flushEvents(count, a, r);
        seen.push_back(host.Var(host.playerObject, "PowerManagerAI", "nPlayerId"));
        return results;
    });
    host.flow.Send(kPlayer, "onInitializePlayer", {Arg::Number(1)}, host.users[1]);
    host.flow.Flush();
    // Exactly two readings also mean that the player flushed exactly once.
    EXPECT_EQ(seen, (Texts{"n:0", "n:1"}));
    EXPECT_EQ(host.Events("onInitializePowerManager"),
              (Texts{"send " + host.PO() + " PowerManagerAI.onInitializePowerManager(n:1, nil, b:1)"}));
}

// The viewport's position and size, in 0 to 1, become a cursor range in -1 to 1. The right half
// starts at 0.5 with width 0.5, giving 2 * 0.5 - 1 = 0 up to 2 * 1 - 1 = 1, and the cursor starts
// in the middle at 0.5.
TEST(PlayerAILifecycle, StartSetsTheCursorRangeFromTheViewport) {
    const struct {
        std::array<float, 4> viewport;
        std::vector<float> range;
        float cursorX;
    } rows[] = {
        {{0, 0, 1, 1}, {-1, 1, -1, 1}, 0.0f},
        {{0, 0, 0.5f, 1}, {-1, 0, -1, 1}, -0.5f},
        {{0.5f, 0, 0.5f, 1}, {0, 1, -1, 1}, 0.5f},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.cursorX);
        PlayerTestHost host;
        host.viewport = row.viewport;
        host.Start(false);
        // A position off the middle, so the start has something to correct. Afterwards x must be
        // the middle of the range, while the stored y of 0.75 must survive.
        host.SetItems("vCursorScreenPosition", {0.25f, 0.75f});
        host.Send("onInitializePlayer", {Arg::Number(1)});
        // Initialising the player sends events of its own. They are cleared so that only those of
        // onStart are compared.
        host.flow.ClearTrace();
        host.Send("onStart");
        EXPECT_EQ(host.Items("tPointerRangeLimit"), row.range);
        EXPECT_EQ(host.Items("vCursorScreenPosition"), (std::vector<float>{row.cursorX, 0.75f}));
        EXPECT_EQ(host.Events("onSetHUDCursorPosition"), (Texts{"send u1 InGameCursorAI.onSetHUDCursorPosition(n:" +
                                                                std::string(row.cursorX == 0  ? "0"
                                                                            : row.cursorX < 0 ? "-0.5"
                                                                                              : "0.5") +
                                                                ", n:0)"}));
    }
}

TEST(PlayerAILifecycle, StartTellsTheHUDAndTheScoreManager) {
    for (const bool single : {true, false}) {
        PlayerTestHost host;
        // Any type other than the single-player one will do for the second run; 99 is just such a
        // value. The score manager is told 1 for single and 0 otherwise.
        const float gameType = single ? korvaConstants::kGameTypeSingle.GetNumber() : 99.0f;
        host.SetSessionBool("RunningVariables", "bDemoMode", true);
        host.flow.AnswerVariable("MainAI", "nGameType", Arg::Number(gameType), host.users[0]);
        host.Start(false);
        host.Send("onInitializePlayer", {Arg::Number(1)});
        // Set to true beforehand, because the check that onStart clears it would otherwise pass on
        // a value that was never set.
        host.flow.SetVar(kPlayer, "bInGameOver", Arg::Boolean(true), host.users[1]);
        host.flow.ClearTrace();
        host.Send("onStart");
        EXPECT_EQ(
            host.Events(),
            (Texts{"send " + host.PO() + " PowerManagerAI.onStart()", "send u0 HUDInGame.onStart(" + host.PO() + ")",
                   "send u1 InGameCursorAI.onSetHUDCursorPosition(n:0, n:0)",
                   "send " + host.PO() + " ScoreManagerAI.onStart(b:" + (single ? "1" : "0") + ")"}));
        // The demo flag of the session ends up in the player's bDisableInputs, the variable that
        // makes the gesture filter drop real input.
        EXPECT_EQ(host.Var("bDisableInputs"), "b:1");
        EXPECT_EQ(host.Var("bInGameOver"), "b:0");
        EXPECT_EQ(host.Number("nGameType"), gameType);
    }
}

// In tablet play the trail is stopped on enabling as well as on disabling, and at once instead of
// through the queue. Without tablet play only the variable changes.
TEST(PlayerAILifecycle, EnableStopsTheTrailInTabletPlayOnly) {
    for (const bool tablet : {false, true}) {
        for (const bool enable : {true, false}) {
            SCOPED_TRACE(testing::Message() << tablet << enable);
            PlayerTestHost host;
            host.SetSessionBool("RunningVariables", "bTabletMode", tablet);
            host.Start();
            host.Send("onEnable", {Arg::Boolean(enable)});
            EXPECT_EQ(host.Var("bEnable"), enable ? "b:1" : "b:0");
            EXPECT_EQ(host.Events(), tablet ? Texts{"now " + host.PO() + " PowerManagerAI.onStopTrail()"} : Texts{});
        }
    }
}

TEST(PlayerAILifecycle, ResetAndGameOver) {
    PlayerTestHost host;
    host.Start();
    host.Send("onReset");
    EXPECT_EQ(host.Events(), (Texts{"send " + host.PO() + " PowerManagerAI.onReset()",
                                    "send " + host.PO() + " ScoreManagerAI.onReset()"}));
    // Leaves the idle state first. Without this the check after the game over would hold even if
    // onGameOver changed no state, which is why the state in between is asserted.
    host.Send("onSetUltiFeedback", {Arg::Number(korvaGame::kPowerDirStateLocking.GetNumber()), Arg::Number(2)});
    ASSERT_EQ(host.State(), "ultiLocking");
    host.Send("onGameOver");
    EXPECT_EQ(host.State(), "idle");
    EXPECT_EQ(host.Var("bInGameOver"), "b:1");
}

// Slot calls and sent events are compared as one ordered list, so each handler can be matched to
// its line by position. Ending the cut scene shows the object only while bHideInGameCursor is off;
// with it on, the same call hides the object.
TEST(PlayerAILifecycle, DisplayHandlers) {
    PlayerTestHost host;
    host.SetSessionBool("DebugConfiguration", "bHideInGameCursor", false);
    host.Start();
    host.flow.TraceSlots({Slot::object_setVisible});
    const std::string po = host.PO();
    host.Send("onDisplay3DTarget", {Arg::Boolean(false)});
    host.Send("onDisplayCursorInGame", {Arg::Boolean(true)});
    host.Send("onEnableCutSceneMode", {Arg::Boolean(true)});
    host.Send("onEnableCutSceneMode", {Arg::Boolean(false)});
    // Changed while the player is running, so the handler has to read the session value on each
    // call and not keep the one from the start.
    host.SetSessionBool("DebugConfiguration", "bHideInGameCursor", true);
    host.Send("onEnableCutSceneMode", {Arg::Boolean(false)});
    // Only the second argument, 7, is passed on to the feedback HUD.
    host.Send("onKinectGestureFailed", {Arg::Number(1), Arg::Number(7)});
    EXPECT_EQ(
        host.Lines({"call object.setVisible", "send "}),
        (Texts{"call object.setVisible(" + po + ", b:0)", "send u1 InGameCursorAI.onSetHUDCursorVisible(b:1)",
               "call object.setVisible(" + po + ", b:0)", "call object.setVisible(" + po + ", b:1)",
               "call object.setVisible(" + po + ", b:0)", "send u0 HUDKinectFeedbackAI.onKinectGestureFailed(n:7)"}));

    // These two handlers are separate from the onPlayerKeyboard ones that control the game. Here
    // only their log lines are checked.
    host.Send("onKeyboardKeyDown", {Arg::Number(12)});
    host.Send("onKeyboardKeyUp", {Arg::Number(12)});
    EXPECT_TRUE(host.Logged("Player 1) Key Down: 12"));
    EXPECT_TRUE(host.Logged("Player 1) Key Up: 12"));
}

TEST(PlayerAILifecycle, Display3DTargetWithoutAPlayerObjectDoesNothing) {
    PlayerTestHost host;
    // No onInitializePlayer is sent, so the player has no object yet. The handler must notice this
    // and make no visibility call at all.
    host.Start(false);
    host.flow.TraceSlots({Slot::object_setVisible});
    host.Send("onDisplay3DTarget", {Arg::Boolean(true)});
    EXPECT_TRUE(host.Lines({"call object.setVisible"}).empty());
}

// There is no expectation on results: the test passes if each call returns. The handlers come from
// the model's own table, so one added there is swept without a change here.
TEST(PlayerAISweep, HostileArgumentsCrashNothing) {
    PlayerTestHost host;
    host.Start();
    host.flow.SweepHandlers(kPlayer, PlayerAI::GetHandlers(), host.users[1]);
}
