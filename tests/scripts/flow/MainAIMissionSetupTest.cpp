// MainAI's mission and player set-up functions on the flow host: scene
// names, player users, cameras, resets, the mission models' start, input
// names and settings, the shader list, mission rewards and input slots.

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "EngineCore/HighLevel/AI/AIModelManager.h"
#include "EngineCore/HighLevel/Game/GamePlayer.h"
#include "EngineCore/HighLevel/Scene/Scene.h"
#include "flow/MainAI.h"
#include "scripts/ModelNames.h"
#include "support/FlowModelHost.h"

using Value = OVXX::AIVariable;
using Arg = ScriptTestHost::Arg;
using OVXX::B;
using OVXX::N;
using OVXX::S;
using ScriptAPI::Slot;
using Texts = std::vector<std::string>;

namespace {

// Shared fixture. A test sets model variables and answers for package calls, runs one or more
// MainAI methods through AsMain, then compares the log, the call trace and the variables. Expected
// values use the host's text form: "n:1" is a number, "b:0" a boolean, "s:Pad" a string, "u1" a
// user and "o8" an object.
class MainAIMissionSetup : public ::testing::Test {
protected:
    // A quiet start: no tablet mode and a full splash that waits for its
    // intro.
    MainAIMissionSetup() {
        flow.SetOSType(99);
        flow.Attach(kMainAI);
        // The splash flag is set after attaching, when the model has its variables, and before the
        // first tick, so the model's first frames already run with it.
        flow.SetVar(kMainAI, "bShowSplashScreen", Arg::Boolean(true));
        flow.Tick();
        flow.Tick();
        // The game type and input constants are read once inside a model call and kept as plain
        // floats, so the row tables of the tests can use them outside one.
        AsMain([&](MainAI&) {
            single = korvaConstants::kGameTypeSingle.ToNumber();
            coop = korvaConstants::kGameTypeMultiCoop.ToNumber();
            versus = korvaConstants::kGameTypeMultiVersus.ToNumber();
            pad = peltoInput::kInputPad.ToNumber();
            psmove = peltoInput::kInputPSMove.ToNumber();
            kinect = peltoInput::kInputKinect.ToNumber();
            touch = peltoInput::kInputTouch.ToNumber();
            mouse = peltoInput::kInputMouse.ToNumber();
            all = peltoInput::kInputAll.ToNumber();
        });
        // The "R_" prefix makes the lookup visible: "Tower" comes out as "R_Tower", so an expected
        // name with the prefix shows that it went through getResourceName. A missing or
        // unprintable alias gives "R_?" instead of passing a null pointer to S.
        flow.OverridePackage("peltoResource", "getResourceName", [](i32 count, const Value* arguments, Value* results) {
            const char* alias = count > 0 ? arguments[0].ToString() : nullptr;
            results[0] = Value::Concat(S("R_"), S(alias != nullptr ? alias : "?"));
            return 1;
        });
        // Cleared last, so that what the start-up ticks logged and called does not count in the
        // tests' exact comparisons.
        flow.ClearTrace();
        flow.Host().GetLog().Clear();
    }

    // Runs the body at once, as the model. The MainAI object lives for this one call, while the
    // model's variables stay in the host: a scene list filled in one AsMain call is there for
    // createPlayerUser in the next.
    void AsMain(const std::function<void(MainAI&)>& body) {
        flow.RunAs(kMainAI, [&] {
            MainAI model;
            body(model);
        });
    }
    // Counts lines, not occurrences: a line that holds the text twice adds one. The log grows
    // until it is cleared, so a test that expects an exact number per row clears it first or looks
    // for a text unique to the row.
    int Count(const std::string& text) {
        int count = 0;
        for (const std::string& line : flow.Host().LogTexts()) {
            count += line.find(text) != std::string::npos ? 1 : 0;
        }
        return count;
    }
    // Reads a table variable through the script API, from index 0. Numbers come back as text too,
    // so user index 1 reads "1"; an item without text reads "nil".
    Texts Items(const char* variable) {
        Texts items;
        AsMain([&](MainAI& m) {
            const Value t = m.GetVariable(S(variable));
            const int size = static_cast<int>(OVXX::table.getSize(t).ToNumber());
            for (int i = 0; i < size; ++i) {
                const Value item = OVXX::table.getAt(t, N(static_cast<float>(i)));
                const char* text = item.ToString();
                items.push_back(text != nullptr ? text : "nil");
            }
        });
        return items;
    }
    // Session and stored booleans the save package answers, by entry name.
    void AnswerBools(const std::map<std::string, bool>& answers) {
        // Static because the lambda reads the map later, when the model asks, long after this call
        // has returned. Each call replaces the whole map, so a name answered true for one row is
        // false again in the next unless it is listed anew.
        static std::map<std::string, bool> sAnswers;
        sAnswers = answers;
        const auto answer = [](i32 count, const Value* arguments, Value* results) {
            // The entry name is the second argument. The dictionary in the first is ignored, so a
            // session entry and a stored entry of the same name get the same answer, and an
            // unlisted name gives false, not nil.
            const char* name = count > 1 ? arguments[1].ToString() : nullptr;
            const auto it = name != nullptr ? sAnswers.find(name) : sAnswers.end();
            results[0] = B(it != sAnswers.end() && it->second);
            return 1;
        };
        flow.OverridePackage("peltoSave", "getSessionBool", answer);
        flow.OverridePackage("peltoSave", "getStoredBool", answer);
    }
    // peltoInput.getInput answers (type, id) for every player.
    void AnswerInput(float type, float id) {
        // Static for the same reason as in AnswerBools: the override runs after this function has
        // returned, and a later call changes what it answers.
        static float sType = 0.0f;
        static float sId = 0.0f;
        sType = type;
        sId = id;
        flow.OverridePackage("peltoInput", "getInput", [](i32, const Value*, Value* results) {
            results[0] = N(sType);
            results[1] = N(sId);
            // The return value is the number of results written, here the input type and then the
            // id.
            return 2;
        });
    }
    // Each load under a resource name of its own.
    void LoadLevel(const std::string& text) {
        const std::string name = "LevelSettings" + std::to_string(++mLevels);
        flow.AddXMLResource(name, text);
        AsMain([&](MainAI& m) {
            // A failed ASSERT leaves just this lambda. The failure is recorded, but the calling
            // test goes on with whatever the document held before.
            ASSERT_TRUE(OVXX::xml.createFromResource(m.GetVariable(S("xCurLevelConfig")), S(name.c_str())).IsTrue());
        });
    }
    // Raised before use, so the first level of a test is "LevelSettings1".
    int mLevels = 0;

    FlowModelHost flow;
    float single = 0, coop = 0, versus = 0;
    float pad = 0, psmove = 0, kinect = 0, touch = 0, mouse = 0, all = 0;
};

}  // namespace

// A versus game gets one scene per player, named with "_Multi1" and "_Multi2"; the other game
// types get the plain name. nNbScenes must follow the length of the list.
TEST_F(MainAIMissionSetup, FillSceneNamesGivesOneSceneOrOnePerVersusPlayer) {
    LoadLevel("<Level><Scene Name=\"Tower\"/></Level>");
    ASSERT_TRUE(flow.SetVar(kMainAI, "bXMLsLoaded", Arg::Boolean(true)));
    struct Row {
        float gameType;
        Texts names;
        const char* scenes;
    };
    // The rows share one model and run in order. The fourth repeats the first after versus, so it
    // fails if the two versus names are still in the list or if the new name is merely appended.
    const Row rows[] = {
        {single, {"R_Tower"}, "n:1"},
        {coop, {"R_Tower"}, "n:1"},
        {versus, {"R_Tower_Multi1", "R_Tower_Multi2"}, "n:2"},
        {single, {"R_Tower"}, "n:1"},
    };
    for (const Row& row : rows) {
        ASSERT_TRUE(flow.SetVar(kMainAI, "nGameType", Arg::Number(row.gameType)));
        AsMain([](MainAI& m) { m.fillSceneNames(); });
        EXPECT_EQ(Items("tSceneName"), row.names) << row.gameType;
        EXPECT_EQ(flow.Var(kMainAI, "nNbScenes"), row.scenes) << row.gameType;
    }
    EXPECT_EQ(Count("Invalid Game Type"), 0);
    // An unknown game type is logged and read as non-versus.
    ASSERT_TRUE(flow.SetVar(kMainAI, "nGameType", Arg::Number(99)));
    AsMain([](MainAI& m) { m.fillSceneNames(); });
    EXPECT_EQ(Count("[GAME] Invalid Game Type!"), 1);
    EXPECT_EQ(Items("tSceneName"), Texts{"R_Tower"});
}

// On an error the list is emptied but nNbScenes keeps its value, so the two can disagree
// afterwards: no names, yet a count of 5.
TEST_F(MainAIMissionSetup, FillSceneNamesErrorsLeaveTheListEmpty) {
    struct Row {
        const char* what;
        bool loaded;
        const char* level;
        const char* error;
    };
    const Row rows[] = {
        {"XMLs not loaded", false, "<Level><Scene Name=\"Tower\"/></Level>", "XML Not Loaded"},
        {"no scene", true, "<Level><Sky Name=\"Tower\"/></Level>", "MainAI: no scene defined in the level settings"},
    };
    ASSERT_TRUE(flow.SetVar(kMainAI, "nGameType", Arg::Number(versus)));
    for (const Row& row : rows) {
        ASSERT_TRUE(flow.SetVar(kMainAI, "nNbScenes", Arg::Number(5)));
        // The old entry is put back for each row, so an empty list afterwards can only come from
        // that row's call. The count of 5 set above shows in the same way that nNbScenes was not
        // touched.
        AsMain([](MainAI& m) { OVXX::table.add(m.GetVariable(S("tSceneName")), S("Old")); });
        LoadLevel(row.level);
        ASSERT_TRUE(flow.SetVar(kMainAI, "bXMLsLoaded", Arg::Boolean(row.loaded)));
        flow.Host().GetLog().Clear();
        AsMain([](MainAI& m) { m.fillSceneNames(); });
        EXPECT_EQ(Count(row.error), 1) << row.what;
        EXPECT_EQ(Items("tSceneName"), Texts{}) << row.what;
        EXPECT_EQ(flow.Var(kMainAI, "nNbScenes"), "n:5") << row.what;
    }
}

TEST_F(MainAIMissionSetup, FillSceneNamesWithoutLevelSettingsLeavesTheListEmpty) {
    ASSERT_TRUE(flow.SetVar(kMainAI, "bXMLsLoaded", Arg::Boolean(true)));
    ASSERT_TRUE(flow.SetVar(kMainAI, "nNbScenes", Arg::Number(5)));
    AsMain([](MainAI& m) { OVXX::table.add(m.GetVariable(S("tSceneName")), S("Old")); });
    // Any document now has no root element, which reaches the branch for unreadable settings even
    // though bXMLsLoaded is true. No level needs to be loaded for it.
    flow.OverrideSlot(Slot::xml_getRootElement, [](i32, const Value*, Value* results) {
        results[0] = OVXX::kNil;
        return 1;
    });
    AsMain([](MainAI& m) { m.fillSceneNames(); });
    EXPECT_EQ(Count("MainAI: cannot load level settings"), 1);
    EXPECT_EQ(Items("tSceneName"), Texts{});
    EXPECT_EQ(flow.Var(kMainAI, "nNbScenes"), "n:5");
}

TEST_F(MainAIMissionSetup, CreatePlayerUserSetsUpTheUserItsModelsAndItsScene) {
    LoadLevel("<Level><Scene Name=\"Tower\"/></Level>");
    ASSERT_TRUE(flow.SetVar(kMainAI, "bXMLsLoaded", Arg::Boolean(true)));
    // The scenes are registered under their mapped names, since those are what fillSceneNames puts
    // in the list and createPlayerUser asks to preload.
    for (const char* scene : {"R_Tower", "R_Tower_Multi1", "R_Tower_Multi2"}) {
        flow.Host().AddScene(scene, true);
    }
    // Slot calls appear in the trace only when listed here, while events sent to models appear
    // without being asked for. The comparison at the end of each row therefore checks the order of
    // both together.
    flow.TraceSlots({Slot::application_createUser, Slot::hud_setCursorVisible, Slot::user_setViewport,
                     Slot::user_setBufferClearMode, Slot::user_setRenderingPriority, Slot::user_addAIModel,
                     Slot::user_preloadScene, Slot::input_enableMultiTouch});
    struct Row {
        const char* what;
        float gameType;
        int player;
        float input;
        bool tablet;
        bool autoMode;
        const char* viewport;
        const char* scene;  // null: no preloading
    };
    // The viewport reads left, top, width, height. Player 1 of a split screen starts at 0 and
    // player 2 at 0.5, each 0.5 wide, while a single player has the full width. In co-op player 2
    // still gets the right half but preloads nothing, as the list holds one scene name for that
    // game type.
    const Row rows[] = {
        {"single", single, 1, touch, false, false, "n:0, n:0, n:1, n:1", "R_Tower"},
        {"versus 1", versus, 1, pad, true, true, "n:0, n:0, n:0.5, n:1", "R_Tower_Multi1"},
        {"versus 2", versus, 2, psmove, false, false, "n:0.5, n:0, n:0.5, n:1", "R_Tower_Multi2"},
        {"co-op 2", coop, 2, mouse, true, false, "n:0.5, n:0, n:0.5, n:1", nullptr},
    };
    // The host numbers users as they are created and the main user is u0. Each row creates one
    // user, so the rows get u1 to u4.
    int id = 0;
    for (const Row& row : rows) {
        ASSERT_TRUE(flow.SetVar(kMainAI, "nGameType", Arg::Number(row.gameType)));
        // Must come after the game type is set and before createPlayerUser, which takes the
        // player's scene from this list.
        AsMain([](MainAI& m) { m.fillSceneNames(); });
        ASSERT_TRUE(flow.SetVar(kMainAI, "bAutoModeAvailable", Arg::Boolean(row.autoMode)));
        AnswerInput(row.input, 0);
        AnswerBools({{"bTabletMode", row.tablet}});
        flow.ClearTrace();
        const int player = row.player;
        AsMain([player](MainAI& m) { m.createPlayerUser(N(static_cast<float>(player))); });
        const std::string u = "u" + std::to_string(++id);
        Texts expected = {"call application.createUser()", "call hud.setCursorVisible(" + u + ", b:0)"};
        if (row.tablet) {
            expected.push_back("call input.enableMultiTouch(" + u + ", b:1)");
        }
        expected.push_back("call user.setViewport(" + u + ", " + row.viewport + ")");
        expected.push_back("call user.setBufferClearMode(" + u + ", n:0)");
        expected.push_back("call user.setRenderingPriority(" + u + ", n:127)");
        for (const char* model : {"CutsceneManager", "PlayerAI", "SoundManagerAI", "InGameCursorAI"}) {
            expected.push_back("call user.addAIModel(" + u + ", s:" + model + ")");
        }
        // Only pad and PSMove players get the vibration model. Its start event carries a player
        // index counted from 0, so player 2 is sent n:1.
        if (row.input == pad || row.input == psmove) {
            expected.push_back("call user.addAIModel(" + u + ", s:VibrationAI)");
            expected.push_back("send " + u + " VibrationAI.onInitPlayer(n:" + std::to_string(player - 1) + ")");
        }
        if (row.autoMode) {
            expected.push_back("call user.addAIModel(" + u + ", s:AutoModeAI)");
        }
        if (row.scene != nullptr) {
            // Some arguments in the middle of the preload call are left open, so the traced line
            // itself goes into the expected list to fix its position. Its user and scene at the
            // start and its last argument, 20, are checked separately.
            const Texts preload = flow.TraceTexts("call user.preloadScene");
            ASSERT_EQ(preload.size(), 1u) << row.what;
            expected.push_back(preload[0]);
            EXPECT_EQ(preload[0].find("call user.preloadScene(" + u + ", s:" + row.scene + ", "), 0u) << preload[0];
            EXPECT_NE(preload[0].find(", n:20)"), std::string::npos) << preload[0];
            EXPECT_EQ(Count(std::string("[LOADING] Start preloading scene ") + row.scene), 1) << row.what;
        }
        EXPECT_EQ(flow.TraceTexts(), expected) << row.what;
    }
    // Each player's user index and a result still to come.
    EXPECT_EQ(Items("tPlayers"), (Texts{"1", "2", "3", "4"}));
    EXPECT_EQ(Items("tPlayersResult"), (Texts{"-1", "-1", "-1", "-1"}));
    EXPECT_EQ(Count("[GAME] Error when trying to preload the scene."), 0);
}

TEST_F(MainAIMissionSetup, CreatePlayerUserLogsRefusedMultiTouchAndPreloading) {
    LoadLevel("<Level><Scene Name=\"Tower\"/></Level>");
    ASSERT_TRUE(flow.SetVar(kMainAI, "bXMLsLoaded", Arg::Boolean(true)));
    ASSERT_TRUE(flow.SetVar(kMainAI, "nGameType", Arg::Number(single)));
    AsMain([](MainAI& m) { m.fillSceneNames(); });
    AnswerBools({{"bTabletMode", true}});
    // One answer serves both slots: the device refuses multi-touch and the scene refuses to
    // preload. Tablet mode is answered true above because multi-touch is not requested without it.
    const auto refuse = [](i32, const Value*, Value* results) {
        results[0] = B(false);
        return 1;
    };
    flow.OverrideSlot(Slot::input_enableMultiTouch, refuse);
    flow.OverrideSlot(Slot::user_preloadScene, refuse);
    flow.TraceSlots({Slot::user_addAIModel});
    AsMain([](MainAI& m) { m.createPlayerUser(N(1)); });
    EXPECT_EQ(Count("[INPUTS] The device does not handle multitouch."), 1);
    EXPECT_EQ(Count("[GAME] Error when trying to preload the scene."), 1);
    // Set-up goes on after the refusals.
    EXPECT_EQ(flow.TraceTexts("call user.addAIModel").size(), 4u);
    EXPECT_EQ(Items("tPlayers"), Texts{"1"});
}

namespace {

// The camera group the resource package creates, and its first child.
struct CameraObjects {
    static inline Object* group = nullptr;
    static inline Object* camera = nullptr;
    // Aliases requested from the resource package, in order and including those that could not be
    // created.
    static inline std::vector<std::string> asked;
    // Aliases for which creation succeeds. These members are static and outlast a row, so each row
    // resets both lists.
    static inline std::vector<std::string> existing;
};

}  // namespace

TEST_F(MainAIMissionSetup, InitPlayerTagsTheCameraAndInitialisesThePlayersModels) {
    // The numbers show up in the trace: the camera, the child that gets the tag and the events,
    // reads "o8", and the group would read "o7".
    CameraObjects::group = flow.Host().AddObject(7);
    CameraObjects::camera = flow.Host().AddObject(8);
    flow.OverridePackage(
        "peltoResource", "createObjectWithAlias", [this](i32 count, const Value* arguments, Value* results) {
            const char* alias = count > 1 && arguments[1].ToString() != nullptr ? arguments[1].ToString() : "";
            CameraObjects::asked.push_back(alias);
            bool exists = false;
            for (const std::string& name : CameraObjects::existing) {
                exists = exists || name == alias;
            }
            results[0] = exists ? flow.Host().H(AIModelManager::kHandleObject, CameraObjects::group) : OVXX::kNil;
            return 1;
        });
    // A nil group gives a nil child, so a failed creation reaches the model as a nil camera rather
    // than as a valid object.
    flow.OverrideSlot(Slot::group_getSubObjectAt, [this](i32 count, const Value* arguments, Value* results) {
        const bool fromGroup = count > 0 && arguments[0].type != Value::kTypeNil;
        results[0] = fromGroup ? flow.Host().H(AIModelManager::kHandleObject, CameraObjects::camera) : OVXX::kNil;
        return 1;
    });
    // Set per row. With 2 users the model asks for the camera by its plain name, and with 3 it
    // asks for the split screen version, "Cam_Multi".
    static float sUsers = 2;
    flow.OverrideSlot(Slot::application_getUserCount, [](i32, const Value*, Value* results) {
        results[0] = N(sUsers);
        return 1;
    });
    flow.TraceSlots({Slot::scene_setObjectTagEx});
    struct Row {
        const char* what;
        const char* model;
        float users;
        std::vector<std::string> existing;
        Texts asked;
        const char* log;  // null: none
        bool created;
    };
    // An alias with a folder is tried whole first, then without the folder: "DLC01/Cam" fails,
    // then "Cam" is asked for. An alias without a folder gets one try, so the last row asks once.
    const Row rows[] = {
        {"single", "Cam", 2, {"Cam"}, {"Cam"}, nullptr, true},
        {"split screen", "Cam", 3, {"Cam_Multi"}, {"Cam_Multi"}, nullptr, true},
        {"prefix dropped",
         "DLC01/Cam",
         2,
         {"Cam"},
         {"DLC01/Cam", "Cam"},
         "[Camera] Successfully created Cam without \"DLC01/\" prefix....",
         true},
        {"missing", "DLC01/Cam", 2, {}, {"DLC01/Cam", "Cam"}, "[Camera] Unable to create camera Cam.", false},
        {"missing without prefix", "Cam", 2, {}, {"Cam"}, nullptr, false},
    };
    for (const Row& row : rows) {
        sUsers = row.users;
        CameraObjects::existing = row.existing;
        CameraObjects::asked.clear();
        ASSERT_TRUE(flow.SetVar(kMainAI, "sCurrentCameraModelName", Arg::Text(row.model)));
        flow.Host().GetLog().Clear();
        flow.ClearTrace();
        AsMain([&](MainAI& m) {
            const Value hUser = flow.Host().H(AIModelManager::kHandleUser, flow.MainUser());
            m.initPlayer(N(2), hUser, OVXX::kNil, S("M3"));
        });
        EXPECT_EQ(CameraObjects::asked, row.asked) << row.what;
        if (row.log != nullptr) {
            EXPECT_EQ(Count(row.log), 1) << row.what;
        }
        // A missing camera does not stop the set-up: the same five calls go out in the same order,
        // with nil in place of the object.
        const std::string o = row.created ? "o8" : "nil";
        EXPECT_EQ(flow.TraceTexts(),
                  (Texts{"call scene.setObjectTagEx(nil, " + o + ", s:Camera_Player2)",
                         "send " + o + " CameraController.onInitializeCameraController(n:2)",
                         "send u0 PlayerAI.onInitializePlayer(n:2)", "send u0 InGameCursorAI.onInitialize(n:2)",
                         "send u0 CutsceneManager.onLoadMission(n:2, s:M3)"}))
            << row.what;
    }
}

TEST_F(MainAIMissionSetup, ResetsAndStartOfTheMissionModels) {
    Scene* scene = flow.Host().AddScene("Tower", true);
    flow.MainUser()->SetScene(scene);
    flow.ClearTrace();
    AsMain([&](MainAI& m) {
        const Value hUser = flow.Host().H(AIModelManager::kHandleUser, flow.MainUser());
        m.resetPlayer(N(1), hUser);
        m.resetMissionModels();
    });
    const Texts resets = flow.TraceTexts();
    // The ranges and indexes below need six entries, so the test has to stop here if there are
    // fewer.
    ASSERT_EQ(resets.size(), 6u);
    EXPECT_EQ(Texts(resets.begin(), resets.begin() + 3),
              (Texts{"send u0 PlayerAI.onReset()", "send u0 CutsceneManager.onReset()",
                     "send u0 SoundManagerAI.onStopAllSound(b:1)"}));
    // Only the event is checked. The object it is sent to is left open, so the line is searched
    // instead of compared whole.
    EXPECT_NE(resets[3].find("CameraController.onReset()"), std::string::npos);
    EXPECT_EQ(Texts(resets.begin() + 4, resets.end()),
              (Texts{"send u0 MissionManagerAI.onReset()", "send u0 HUDInGame.onResetCurrentHUDInGame()"}));

    struct Row {
        float gameType;
        bool monetized;
        bool reload;
        Texts sends;
    };
    // With bMonetizedGameplay the freemium manager is started where the first row starts the
    // tutorial tips. The reload row starts the mission manager alone and leaves the menu interface
    // as it is.
    const Row rows[] = {
        {single,
         false,
         false,
         {"send u0 MissionManagerAI.onStart()", "send u0 HUDTipsTutoManager.onStart()",
          "send u0 MainMenuAI.onCloseInterface(n:12)"}},
        {versus,
         true,
         false,
         {"send u0 MissionManagerAI.onStart()", "send u0 FreemiumGameplayManagerAI.onStart()",
          "send u0 MainMenuAI.onCloseInterface(n:12)"}},
        {coop, false, true, {"send u0 MissionManagerAI.onStart()"}},
    };
    // The 12 comes back as the argument of onCloseInterface, which shows that the total loading
    // time is handed to the menu.
    ASSERT_TRUE(flow.SetVar(kMainAI, "nTotalLoadingTime", Arg::Number(12)));
    for (const Row& row : rows) {
        ASSERT_TRUE(flow.SetVar(kMainAI, "nGameType", Arg::Number(row.gameType)));
        ASSERT_TRUE(flow.SetVar(kMainAI, "bReload", Arg::Boolean(row.reload)));
        // Raised again before each start, so the b:0 checked below is the work of that row's call
        // and not left over from the one before.
        ASSERT_TRUE(flow.SetVar(kMainAI, "bWarnGameOver", Arg::Boolean(true)));
        AnswerBools({{"bMonetizedGameplay", row.monetized}});
        flow.ClearTrace();
        AsMain([](MainAI& m) { m.startMissionModels(); });
        EXPECT_EQ(flow.TraceTexts(), row.sends) << row.gameType;
        EXPECT_EQ(flow.Var(kMainAI, "bWarnGameOver"), "b:0");
    }
}

TEST_F(MainAIMissionSetup, InputNamesAndSettings) {
    flow.TraceSlots({Slot::hashtable_add});
    // No InputsSettings resource exists yet. The names must be added all the same, and only the
    // settings part reports a failure.
    AsMain([](MainAI& m) { m.loadInputSettings(); });
    // The table's keys are the input constants as text. The %g format drops the empty decimals, so
    // 3.0 gives "3", as the trace shows it.
    const auto key = [](float type) {
        char text[16];
        std::snprintf(text, sizeof text, "%g", static_cast<double>(type));
        return std::string(text);
    };
    // Checked separately because the loop below stops at the shorter list and would not notice a
    // missing or an extra entry.
    EXPECT_EQ(flow.TraceTexts("call hashtable.add").size(), 5u);
    std::vector<std::pair<float, const char*>> order = {
        {kinect, "Kinect"}, {mouse, "Mouse"}, {psmove, "PSMove"}, {pad, "Pad"}, {touch, "Touch"}};
    const Texts adds = flow.TraceTexts("call hashtable.add");
    for (size_t i = 0; i < order.size() && i < adds.size(); ++i) {
        EXPECT_NE(adds[i].find("s:" + key(order[i].first) + ", s:" + order[i].second + ")"), std::string::npos)
            << adds[i];
    }
    EXPECT_EQ(Count("[INPUT] Inputs settings loading failed."), 1);

    flow.AddXMLResource("InputsSettings", "<Inputs><Input Name=\"Pad\"/></Inputs>");
    flow.Host().GetLog().Clear();
    AsMain([](MainAI& m) { m.loadInputSettings(); });
    EXPECT_EQ(Count("[INPUT] Inputs settings loading failed."), 0);
    // The settings were loaded twice by now, yet the table still has five entries: the second load
    // does not double them.
    EXPECT_EQ(flow.Var(kMainAI, "htInputsNameById"), "ht:5");
}

TEST_F(MainAIMissionSetup, ShadersListOnlyWhenItsDataIsReferenced) {
    static bool sReferenced;
    sReferenced = false;
    // True for this one package name only, so a question about any other model is answered false
    // even while sReferenced is set.
    flow.OverrideSlot(Slot::application_isModelReferenced, [](i32 count, const Value* arguments, Value* results) {
        const char* name = count > 0 ? arguments[0].ToString() : nullptr;
        results[0] = B(sReferenced && name != nullptr && std::string(name) == "PKG_Data_Tablet_ShadersList");
        return 1;
    });
    AsMain([](MainAI& m) { m.loadShadersList(); });
    // While the package is not referenced no load is tried, so the absent resource is not
    // reported.
    EXPECT_EQ(Count("[SHADER] loading ShadersMobile.xml failed."), 0);
    sReferenced = true;
    AsMain([](MainAI& m) { m.loadShadersList(); });
    EXPECT_EQ(Count("[SHADER] loading ShadersMobile.xml failed."), 1);
    EXPECT_EQ(flow.Var(kMainAI, "sShadersList"), "s:");
    flow.AddXMLResource("ShadersMobile", "<Shaders List=\"Water;Sky\"/>");
    AsMain([](MainAI& m) { m.loadShadersList(); });
    // The log was not cleared, so this is still the failure from before: the successful load added
    // none.
    EXPECT_EQ(Count("[SHADER] loading ShadersMobile.xml failed."), 1);
    EXPECT_EQ(flow.Var(kMainAI, "sShadersList"), "s:Water;Sky");
}

TEST_F(MainAIMissionSetup, MissionRewardOfUnfinishedCampaignMissions) {
    flow.AddXMLResource("Missions",
                        "<Missions>"
                        "<Mission Name=\"Mission07\"><Reward><Description Text=\"Gold\"/>"
                        "<Icon Name=\"IconGold\"/></Reward></Mission>"
                        "<Mission Name=\"Mission08\"/></Missions>");
    static std::string sAskedKey;
    // The campaign dictionary is answered as 4 and any other as -1. getStoredBool below compares
    // its first argument with 4, so sAskedKey becomes "?" if the finished flag is looked up
    // elsewhere.
    flow.OverridePackage("peltoSave", "getStoredDictionary", [](i32 count, const Value* arguments, Value* results) {
        const char* name = count > 0 ? arguments[0].ToString() : nullptr;
        results[0] = N(name != nullptr && std::string(name) == "CampaignProgression" ? 4.0f : -1.0f);
        return 1;
    });
    static bool sFinished;
    sFinished = false;
    flow.OverridePackage("peltoSave", "getStoredBool", [](i32 count, const Value* arguments, Value* results) {
        const char* name = count > 1 ? arguments[1].ToString() : nullptr;
        sAskedKey = name != nullptr && arguments[0] == 4.0f ? name : "?";
        results[0] = B(sFinished);
        return 1;
    });
    // Reloads the document and steps to the Mission element at the index: 0 is Mission07, 1 is
    // Mission08. The name and the element are passed separately: the name decides which finished
    // flag is asked for, the element supplies the reward.
    const auto read = [&](const char* mission, int index) {
        AsMain([&](MainAI& m) {
            const Value document = m.GetVariable(S("xCurMissionConfig"));
            OVXX::xml.createFromResource(document, S("Missions"));
            Value element = OVXX::xml.getElementFirstChildWithName(OVXX::xml.getRootElement(document), S("Mission"));
            for (int i = 0; i < index; ++i) {
                element = OVXX::xml.getElementNextSiblingWithName(element, S("Mission"));
            }
            m.readMissionReward(S(mission), element);
        });
    };
    const auto texts = [&] {
        return flow.Var(kMainAI, "sRewardDescriptionText") + " " + flow.Var(kMainAI, "sRewardIconName");
    };
    ASSERT_TRUE(flow.SetVar(kMainAI, "bCampaignMission", Arg::Boolean(true)));
    read("Mission07", 0);
    EXPECT_EQ(sAskedKey, "bMission07Finished");
    EXPECT_EQ(texts(), "s:Gold s:IconGold");
    // Finished: the earlier texts stay.
    ASSERT_TRUE(flow.SetVar(kMainAI, "sRewardDescriptionText", Arg::Text("Before")));
    sFinished = true;
    // The "DLC_" in front is dropped before the key is built, so both names share the flag
    // "bMission07Finished".
    read("DLC_Mission07", 0);
    EXPECT_EQ(sAskedKey, "bMission07Finished");
    EXPECT_EQ(texts(), "s:Before s:IconGold");
    // Outside the campaign, or without a reward, both are emptied.
    sFinished = false;
    ASSERT_TRUE(flow.SetVar(kMainAI, "bCampaignMission", Arg::Boolean(false)));
    read("Mission07", 0);
    EXPECT_EQ(texts(), "s: s:");
    ASSERT_TRUE(flow.SetVar(kMainAI, "bCampaignMission", Arg::Boolean(true)));
    // Fills both texts again, so that the read of Mission08, which has no reward, has something to
    // empty.
    read("Mission07", 0);
    ASSERT_EQ(texts(), "s:Gold s:IconGold");
    read("Mission08", 1);
    EXPECT_EQ(texts(), "s: s:");
}

TEST_F(MainAIMissionSetup, PlayerNumberForSlot) {
    static float sSigned = 1;
    flow.OverridePackage("peltoUser", "isUserSignedIn", [](i32, const Value*, Value* results) {
        results[0] = B(sSigned != 0);
        return 1;
    });
    static float sAll = 0;
    sAll = all;
    flow.OverridePackage("peltoInput", "getPlayerId", [](i32 count, const Value* arguments, Value* results) {
        // Player 1 (id 1) for slot 5 asked over every input; -1 otherwise.
        const bool known = count > 1 && arguments[0] == sAll && arguments[1] == 5.0f;
        results[0] = N(known ? 1.0f : -1.0f);
        return 1;
    });
    struct Row {
        const char* what;
        float input;
        float id;
        bool signedIn;
        float slot;
        float expected;
    };
    // Where slot 5 is not the Kinect's own, its player id 1 gives player number 2, and the -1 of
    // slot 6 gives 0, meaning no player. A Kinect whose id equals the slot gives 1 even when
    // signed out. For another slot the Kinect rows need a signed-in user, whereas the pad row
    // gives 2 without one.
    const Row rows[] = {
        {"kinect, its slot", kinect, 5, false, 5, 1},
        {"kinect, other slot, signed out", kinect, 3, false, 5, 0},
        {"kinect, other slot, signed in", kinect, 3, true, 5, 2},
        {"kinect, unknown slot, signed in", kinect, 3, true, 6, 0},
        {"pad", pad, 0, false, 5, 2},
        {"pad, unknown slot", pad, 0, true, 6, 0},
    };
    for (const Row& row : rows) {
        AnswerInput(row.input, row.id);
        sSigned = row.signedIn ? 1.0f : 0.0f;
        // A value that no row expects, so a result that was never assigned cannot pass for an
        // answer.
        float result = -9;
        AsMain([&](MainAI& m) { result = m.getPlayerNumberForSlot(N(row.slot)).ToNumber(); });
        EXPECT_EQ(result, row.expected) << row.what;
    }
}
