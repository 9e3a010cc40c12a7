// CutsceneManager on the player's user: its tables, the set-up, reset,
// mode, interlude and end-game steps, and the camera relays.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EngineCore/HighLevel/AI/AIModelManager.h"
#include "SDK/OVXXSDK.h"
#include "ingame/CutsceneManager.h"
#include "scripts/ModelNames.h"
#include "support/FlowModelHost.h"
#include "support/ModelTables.h"

namespace {

using Arg = ScriptTestHost::Arg;
using Texts = std::vector<std::string>;
using Value = OVXX::AIVariable;
using ScriptAPI::Slot;

// CutsceneManager on user 1, whose active camera is o50 (no model: the
// events to CameraController show in the trace); the factory is o60.
class CutsceneManagerSetUp : public ::testing::Test {
protected:
    void SetUp() override {
        player = flow.AddUser(1);
        camera = flow.AddSceneObject(50);
        factory = flow.AddSceneObject(60);
        flow.Attach(kCutsceneManager, player);
        flow.Tick();
        flow.OverrideSlot(Slot::user_getActiveCamera, [this](i32, const Value*, Value* r) {
            calls.push_back("camera");
            r[0] = flow.Host().H(AIModelManager::kHandleObject, camera);
            return 1;
        });
        flow.OverrideSlot(Slot::application_getCurrentUserAIVariable, [this](i32 count, const Value* a, Value* r) {
            calls.push_back(std::string("read ") +
                            (count > 1 && a[0].type == Value::kTypeString ? a[0].ToString() : "?") + "." +
                            (count > 1 && a[1].type == Value::kTypeString ? a[1].ToString() : "?"));
            r[0] = OVXX::kNil;
            return 1;
        });
        flow.ClearTrace();
    }
    void Send(const std::string& handler, const std::vector<Arg>& arguments = {}) {
        flow.Send(kCutsceneManager, handler, arguments, player);
        flow.Flush();
        flow.Tick();
    }
    std::string Var(const std::string& variable) { return flow.Var(kCutsceneManager, variable, player); }
    std::string State() { return flow.State(kCutsceneManager, player); }
    void Set(const std::string& variable, const Arg& value) {
        ASSERT_TRUE(flow.SetVar(kCutsceneManager, variable, value, player));
    }
    Texts Sends() { return flow.TraceTexts("send o"); }
    int Logged(const std::string& text) {
        int count = 0;
        for (const std::string& line : flow.Host().LogTexts()) {
            count += line.find(text) != std::string::npos ? 1 : 0;
        }
        return count;
    }

    FlowModelHost flow;
    GamePlayer* player = nullptr;
    Object* camera = nullptr;
    Object* factory = nullptr;
    Texts calls;
};

}  // namespace

TEST(CutsceneManagerSetUpDeclaration, TablesHoldEveryStateHandlerAndVariable) {
    ExpectModelTables<CutsceneManager>({2, 37, 22});
}

TEST_F(CutsceneManagerSetUp, LoadMissionReadsTheLevelThenSetsCameraPlayerAndFactory) {
    for (const char* handler : {"onLoadMission", "onInitializeCutsceneManager"}) {
        SCOPED_TRACE(handler);
        calls.clear();
        const int before = Logged("CutsceneManager: cannot load level settings");
        Send(handler, {Arg::Number(2), Arg::ObjectRef(factory)});
        EXPECT_EQ(calls, (Texts{"read MainAI.xCurLevelConfig", "camera"}));
        EXPECT_EQ(Logged("CutsceneManager: cannot load level settings"), before + 1);
        EXPECT_EQ(Var("hCamera"), "o50");
        EXPECT_EQ(Var("nPlayerID"), "n:2");
        EXPECT_EQ(Var("hCharacterFactory"), "o60");
    }
}

TEST_F(CutsceneManagerSetUp, ResetClearsItsFieldsAndKeepsSkipInterludeAndTables) {
    Send("onRegisterCharacter", {Arg::ObjectRef(factory)});
    Send("onEnableCutsceneSkip");
    Set("bInInterlude", Arg::Boolean(true));
    Set("bPopUpDisplayed", Arg::Boolean(true));
    Set("bSkippingCutScene", Arg::Boolean(true));
    Set("bTipsDisplayed", Arg::Boolean(true));
    Set("nEndGameState", Arg::Number(2));
    Set("sAiModelToNotify", Arg::Text("X"));
    Set("sCurKeyPopupText", Arg::Text("Y"));
    flow.RunAs(
        kCutsceneManager,
        [] {
            CutsceneManager model;
            OVXX::hashtable.add(model.GetVariable(OVXX::S("htCutScenePathsByName")), OVXX::S("A"), OVXX::N(1));
            OVXX::hashtable.add(model.GetVariable(OVXX::S("htCameraAnimClipIndexByName")), OVXX::S("B"), OVXX::N(2));
            model.SendStateChange(OVXX::S("cutSceneMode"));
        },
        player);
    flow.Tick();
    ASSERT_EQ(State(), "cutSceneMode");

    Send("onReset");
    EXPECT_EQ(State(), "idle");
    for (const char* cleared : {"bPopUpDisplayed", "bSkippingCutScene", "bTipsDisplayed"}) {
        EXPECT_EQ(Var(cleared), "b:0") << cleared;
    }
    EXPECT_EQ(Var("nEndGameState"), "n:0");
    EXPECT_EQ(Var("hUnitTrigger"), "nil");
    EXPECT_EQ(Var("hfocusobject"), "nil");
    EXPECT_EQ(Var("hObjToNotify"), "nil");
    EXPECT_EQ(Var("sAiModelToNotify"), "s:");
    EXPECT_EQ(Var("sCurKeyPopupText"), "s:");
    EXPECT_EQ(Var("bEnableCutsceneSkip"), "b:1");
    EXPECT_EQ(Var("bInInterlude"), "b:1");
    EXPECT_EQ(Var("htCutScenePathsByName"), "ht:1");
    EXPECT_EQ(Var("htCameraAnimClipIndexByName"), "ht:1");

    // The end-game sequence is over: a later continue does nothing.
    calls.clear();
    flow.ClearTrace();
    Send("onContinue");
    EXPECT_EQ(Sends(), Texts{});
    EXPECT_TRUE(calls.empty());
}

TEST_F(CutsceneManagerSetUp, ModeFollowsTheFlagUnlessSkipping) {
    struct Case {
        Arg flag;
        bool skipping;
        const char* from;
        const char* to;
    };
    const std::vector<Case> cases = {
        {Arg::Boolean(true), false, "idle", "cutSceneMode"},
        {Arg::Boolean(false), false, "cutSceneMode", "idle"},
        {Arg::Nil(), false, "cutSceneMode", "idle"},
        {Arg::Boolean(true), true, "idle", "idle"},
        {Arg::Boolean(false), true, "cutSceneMode", "cutSceneMode"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.from) + (c.skipping ? " skipping" : ""));
        Set("bSkippingCutScene", Arg::Boolean(false));
        Send("onEnableCutSceneMode", {Arg::Boolean(std::string(c.from) == "cutSceneMode")});
        ASSERT_EQ(State(), c.from);
        Set("bSkippingCutScene", Arg::Boolean(c.skipping));
        Send("onEnableCutSceneMode", {c.flag});
        EXPECT_EQ(State(), c.to);
    }
}

TEST_F(CutsceneManagerSetUp, InterludeSetsItsFlagAtOnceAndTheModeAfterTheFlush) {
    // The handler run directly: the flag is set, the mode waits for the
    // queued event.
    flow.RunAs(
        kCutsceneManager,
        [] {
            CutsceneManager model;
            const Value on = OVXX::B(true);
            model.onEnableInterlude(1, &on);
        },
        player);
    EXPECT_EQ(Var("bInInterlude"), "b:1");
    EXPECT_EQ(State(), "idle");
    flow.Flush();
    flow.Tick();
    EXPECT_EQ(State(), "cutSceneMode");

    // During a skip the flag still changes, the mode does not.
    Set("bSkippingCutScene", Arg::Boolean(true));
    Send("onEnableInterlude", {Arg::Boolean(false)});
    flow.Tick();
    EXPECT_EQ(Var("bInInterlude"), "b:0");
    EXPECT_EQ(State(), "cutSceneMode");
}

TEST_F(CutsceneManagerSetUp, ContinueEndsARunningEndGameSequenceOnly) {
    Send("onEnableCutSceneMode", {Arg::Boolean(true)});
    flow.ClearTrace();
    calls.clear();
    Send("onContinue");
    EXPECT_EQ(Sends(), Texts{});
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(State(), "cutSceneMode");

    Set("nEndGameState", Arg::Number(1));
    Send("onContinue");
    // Leaving the mode with no end-of-game state left sends the camera back.
    EXPECT_EQ(Sends(), (Texts{"send o50 CameraController.onInstantMoveToTower()",
                              "send o50 CameraController.onEnableCutScene(b:0)",
                              "send o50 CameraController.onMoveToTower(n:0.1, n:0.1)"}));
    EXPECT_EQ(Var("hCamera"), "o50");
    EXPECT_EQ(Var("nEndGameState"), "n:0");
    EXPECT_EQ(State(), "idle");
}

TEST_F(CutsceneManagerSetUp, EndGameAnimEntersTheModeAndTellsTheFactory) {
    Send("onLoadMission", {Arg::Number(1), Arg::ObjectRef(factory)});
    flow.ClearTrace();
    Send("onLaunchCharEndGameAnim", {Arg::Number(3)});
    EXPECT_EQ(State(), "cutSceneMode");
    EXPECT_EQ(Sends(), (Texts{"send o60 CharacterFactoryAI.onPlayEndGameAnim(n:3)",
                              "send o50 CameraController.onEnableCutScene(b:1)",
                              "send o60 CharacterFactoryAI.onCutScene(b:1)"}));

    Send("onPlayAnimCamera");
    EXPECT_EQ(Logged("Should not be called..."), 1);
}

TEST_F(CutsceneManagerSetUp, RelaysPassTheirArgumentsToTheCameraController) {
    struct Case {
        const char* handler;
        std::vector<Arg> arguments;
        const char* sent;
        bool mode;
    };
    const std::vector<Case> cases = {
        {"onFaceUnit",
         {Arg::Number(1), Arg::Number(2), Arg::Number(3), Arg::Number(4)},
         "send o50 CameraController.onFaceCharacter(o60, n:1, n:2, n:3, n:4)",
         true},
        {"onTargetUnit",
         {Arg::Number(1), Arg::Number(2), Arg::Number(3), Arg::Number(4), Arg::Number(5)},
         "send o50 CameraController.onTargetCharacter(o60, n:1, n:2, n:3, n:4, n:5)",
         true},
        {"onMoveCameraToPosition",
         {Arg::Number(1), Arg::Number(2), Arg::Number(3)},
         "send o50 CameraController.onInstantMove(n:1, n:2, n:3)",
         true},
        {"onSetCameraTargetPosition",
         {Arg::Number(1), Arg::Number(2), Arg::Number(3)},
         "send o50 CameraController.onSetTargetPosition(n:1, n:2, n:3)",
         true},
        {"onCameraFollowTarget",
         {Arg::Boolean(true), Arg::Number(7)},
         "send o50 CameraController.onCameraFollowTarget(b:1, n:7, n:1)",
         false},
        {"onSoftBackToTower",
         {Arg::Number(7), Arg::Number(8)},
         "send o50 CameraController.onMoveToTower(n:7, n:8)",
         false},
        {"onAskCamVerticalMove", {Arg::Number(9)}, "send o50 CameraController.onAskVerticalMove(n:9)", false},
        {"onAskCamHorizontalMove", {Arg::Text("x")}, "send o50 CameraController.onAskHorizontalMove(s:x)", false},
    };
    Send("onRegisterCharacter", {Arg::ObjectRef(factory)});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.handler);
        Send("onEnableCutSceneMode", {Arg::Boolean(false)});
        Set("hCamera", Arg::Nil());
        flow.ClearTrace();
        Send(c.handler, c.arguments);
        // Entering the mode tells the camera after the relay.
        Texts expected{c.sent};
        if (c.mode) {
            expected.push_back("send o50 CameraController.onEnableCutScene(b:1)");
        }
        EXPECT_EQ(Sends(), expected);
        EXPECT_EQ(Var("hCamera"), "o50");
        EXPECT_EQ(State(), c.mode ? "cutSceneMode" : "idle");
    }
}

TEST_F(CutsceneManagerSetUp, AFaceCommandBeforeAnyRegistrationPassesNil) {
    Send("onFaceUnit", {Arg::Number(1), Arg::Number(2), Arg::Number(3), Arg::Number(4)});
    EXPECT_EQ(Sends(), (Texts{"send o50 CameraController.onFaceCharacter(nil, n:1, n:2, n:3, n:4)",
                              "send o50 CameraController.onEnableCutScene(b:1)"}));
}
