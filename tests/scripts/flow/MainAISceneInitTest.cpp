// MainAI's scene and player initialisation on the flow host: the objects
// created and tagged in every scene and the events that start them, the
// players' speed ratio, the tower and its camera, the level's night flag
// and the level managers' start. The models not landed (the tower, the
// character factory, the music, the mission and economy managers) are read
// in the trace.

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "EngineCore/HighLevel/AI/AIModelManager.h"
#include "EngineCore/HighLevel/Game/Game.h"
#include "EngineCore/HighLevel/Game/GamePlayer.h"
#include "EngineCore/HighLevel/Object/Object.h"
#include "flow/MainAI.h"
#include "scripts/ModelNames.h"
#include "support/AIProbeModel.h"
#include "support/FlowModelHost.h"

using Value = OVXX::AIVariable;
using Arg = ScriptTestHost::Arg;
using OVXX::B;
using OVXX::N;
using OVXX::S;
using ScriptAPI::Slot;
using Texts = std::vector<std::string>;

namespace {

// Pad deliberately has no CharactersSpeed, which is the case the speed test expects to count as
// 1.0. Touch at 0.8 is the slowest entry, and it is the ratio the entry tests expect, because the
// fixture gives its players touch input.
constexpr const char* kInputs = R"(<Inputs>
  <Touch><CharactersSpeed Speed="0.8"/></Touch>
  <Mouse><CharactersSpeed Speed="1.2"/></Mouse>
  <Pad/>
</Inputs>)";

// The LightSettings value has to match the name of a resource added to the host. The constructor
// adds Light_L01 for this purpose.
constexpr const char* kLevel = R"(<Level><Scene Name="L01" LightSettings="Light_L01" MusicNight="false"/></Level>)";
// CameraModelName is set to Other to show that it is ignored for this tower: the tests expect
// RT_L01_CameraMain instead. The speed, worker count and tag come back as the arguments of
// TowerAI.onInitializeTower.
constexpr const char* kMissionXml = R"(<Mission><Tower ModelName="RT_L01_Tower" CameraModelName="Other"
    AnimationSpeed="1.5" NumberOfWorkerPerState="3" ConstructionTag="Start"/></Mission>)";

// Fixture that attaches a MainAI to the flow host, loads default input, level and mission
// documents, and replaces the engine packages that the initialisation calls. The overrides capture
// nothing and reach the fixture through sSelf, so one fixture lives at a time. Tests set up
// players, run Initialization_onEnter or a single method, then compare created, the trace, the log
// and MainAI's variables.
class MainAISceneInit : public ::testing::Test {
protected:
    MainAISceneInit() {
        sSelf = this;
        // A quiet start: no tablet mode and a full splash that waits for its
        // intro, so the start-up posts nothing.
        flow.SetOSType(99);
        // The splash variable is set after the attach and before the first tick, so the start-up
        // already sees it. The trace is cleared after the two ticks, which keeps start-up events
        // out of what the tests compare.
        flow.Attach(kMainAI);
        flow.SetVar(kMainAI, "bShowSplashScreen", FlowModelHost::Arg::Boolean(true));
        flow.Tick();
        flow.Tick();
        flow.ClearTrace();
        // The script constants are read as the model sees them, so no test hard-codes their
        // numbers. This has to come before inputs is filled at the end of the constructor.
        AsMain([&](MainAI&) {
            coop = korvaConstants::kGameTypeMultiCoop.ToNumber();
            versus = korvaConstants::kGameTypeMultiVersus.ToNumber();
            single = korvaConstants::kGameTypeSingle.ToNumber();
            touch = peltoInput::kInputTouch.ToNumber();
            mouse = peltoInput::kInputMouse.ToNumber();
            pad = peltoInput::kInputPad.ToNumber();
        });
        // The resource name comes back unchanged, so the model names written in the XML and in the
        // code show up as they are in created and in the trace.
        flow.OverridePackage("peltoResource", "getResourceName", [](i32 count, const Value* arguments, Value* results) {
            results[0] = count > 0 ? arguments[0] : OVXX::kNil;
            return 1;
        });
        // Objects made by alias land in the scene asked for, numbered from 30.
        flow.OverridePackage(
            "peltoResource", "createObjectWithAlias", [](i32 count, const Value* arguments, Value* results) {
                const char* alias = count > 1 ? arguments[1].ToString() : nullptr;
                results[0] = sSelf->Create(count > 0 ? arguments[0] : OVXX::kNil, alias != nullptr ? alias : "nil");
                return 1;
            });
        // The argument indexes inputs from zero. A player outside the vector gets -1 as its input
        // kind. Two results are returned, and the second is a constant 0.
        flow.OverridePackage("korvaGame", "getPlayerInput", [](i32 count, const Value* arguments, Value* results) {
            const int player = count > 0 ? static_cast<int>(arguments[0].ToNumber()) : -1;
            results[0] = N(player >= 0 && player < static_cast<int>(sSelf->inputs.size()) ? sSelf->inputs[player] : -1);
            results[1] = N(0);
            return 2;
        });
        // Only bMonetizedGameplay can answer true, and only when the test has set monetized. Every
        // other session flag reads false.
        flow.OverridePackage("peltoSave", "getSessionBool", [](i32 count, const Value* arguments, Value* results) {
            const char* name = count > 1 ? arguments[1].ToString() : nullptr;
            results[0] = B(name != nullptr && std::string(name) == "bMonetizedGameplay" && sSelf->monetized);
            return 1;
        });
        // Session writes are traced for the night flag test, and tag calls for the one-scene test.
        // Without these two lines their lookups in the trace would have nothing to find.
        flow.TracePackage("peltoSave", "setSessionBool");
        flow.TraceSlots({Slot::scene_setObjectTagEx});
        AsMain([](MainAI& m) { m.fillInputNames(); });
        // These three documents are the starting point of every test. A test that needs others
        // calls Load again on the same variable, or Empty to take the document away.
        Load("xInputSettings", kInputs);
        Load("xCurLevelConfig", kLevel);
        Load("xCurMissionConfig", kMissionXml);
        flow.AddXMLResource("Light_L01", "<LightSettings><Settings/></LightSettings>");
        inputs = {touch, touch, touch};
    }
    // The pointer is cleared before the members are destroyed, so it does not outlive the fixture
    // it names.
    ~MainAISceneInit() override { sSelf = nullptr; }

    void AsMain(const std::function<void(MainAI&)>& body) {
        // Each call builds a new MainAI inside RunAs. Whatever one call must leave for the next
        // therefore has to be kept in the host's variables, as GetVariable and SetVar do, and not
        // in a member of the model.
        flow.RunAs(kMainAI, [&] {
            MainAI model;
            body(model);
        });
    }
    void Load(const char* variable, const std::string& text) {
        // Each load registers its text under a new name (Doc1, Doc2 and so on), so a second load
        // into the same variable cannot pick up an earlier text.
        const std::string name = "Doc" + std::to_string(++documents);
        flow.AddXMLResource(name, text);
        AsMain([&](MainAI& m) {
            // The assertion sits in a lambda, so a failure leaves the lambda and marks the test
            // failed, but the caller of Load carries on.
            ASSERT_TRUE(OVXX::xml.createFromResource(m.GetVariable(S(variable)), S(name.c_str())).IsTrue());
        });
    }
    // The document variable emptied, as a failed load leaves it.
    void Empty(const char* variable) {
        AsMain([&](MainAI& m) {
            const Value document = m.GetVariable(S(variable));
            OVXX::CallScriptAPI(Slot::xml_empty, 1, &document, nullptr);
        });
    }
    // The host scene of that number, made with a first object.
    Scene* HostScene(u32 number) {
        const std::string name = "HostScene" + std::to_string(number);
        Scene* scene = flow.Host().GetGame()->FindReferencedScene(Game::GetSceneKey(String(name.c_str())));
        if (scene == nullptr) {
            // Adding an object to a scene number is what brings the scene into being, hence the
            // second lookup. Ids start at 900, away from the created objects that count up from
            // 30: scene 2 is made with object 902.
            flow.Host().AddObject(900 + number, number);
            scene = flow.Host().GetGame()->FindReferencedScene(Game::GetSceneKey(String(name.c_str())));
        }
        return scene;
    }
    // Player users 1..n on the scenes given (scene numbers).
    void Players(const std::vector<u32>& scenes, int nbScenes, float gameType) {
        // User ids start at 1 because user 0 is the one that receives the events for MainAI and
        // the managers. Two players may share a scene, so the scene count is a separate argument:
        // a cooperative game passes scenes {1, 1} with a count of 1.
        for (size_t i = 0; i < scenes.size(); ++i) {
            GamePlayer* u = flow.AddUser(static_cast<u32>(i + 1));
            u->SetScene(HostScene(scenes[i]));
        }
        AsMain([&](MainAI& m) {
            for (size_t i = 0; i < scenes.size(); ++i) {
                // Ids are appended to tPlayers without emptying it first, so a second call in one
                // test would add to the players already there.
                OVXX::table.add(m.GetVariable(S("tPlayers")), N(static_cast<float>(i + 1)));
            }
        });
        ASSERT_TRUE(flow.SetVar(kMainAI, "nNbScenes", Arg::Number(static_cast<float>(nbScenes))));
        ASSERT_TRUE(flow.SetVar(kMainAI, "nGameType", Arg::Number(gameType)));
    }
    Value Create(const Value& hScene, const std::string& alias) {
        // The scene number is recovered from the scene's name: HostScene2 gives 2. A nil scene, or
        // a name of another form, leaves the number at 0; the object is then added under 0 without
        // being placed by SetScene.
        const char* name = hScene.type == Value::kTypeNil ? nullptr : OVXX::scene.getName(hScene).ToString();
        const std::string sceneName = name != nullptr ? name : "";
        u32 number = 0;
        std::sscanf(sceneName.c_str(), "HostScene%u", &number);
        Object* object = flow.Host().AddObject(nextId++, number);
        if (number != 0) {
            object->SetScene(HostScene(number));
        }
        // One line per object in order of creation, such as "o30 RT_Fwk_SceneManager in
        // HostScene1". The tests compare these lines, so both the order and the id are part of
        // what they check.
        created.push_back("o" + std::to_string(object->GetID()) + " " + alias + " in " + sceneName);
        // Only the first object is kept. On entering the initialisation that is the first scene's
        // manager, which also receives the CharacterFactoryAI events and is the object the
        // initialisation waits for.
        if (factory == nullptr) {
            factory = object;
        }
        return flow.Host().H(AIModelManager::kHandleObject, object);
    }
    void Enter() {
        // Trace and log are emptied first, so the tests see only what Initialization_onEnter
        // itself produces. The created list is not emptied.
        flow.ClearTrace();
        flow.Host().GetLog().Clear();
        AsMain([](MainAI& m) { m.Initialization_onEnter(); });
    }
    Texts Sends(const std::string& to = "") {
        Texts out;
        // The text given narrows the list by target and event: "u1 CutsceneManager" keeps that
        // user's cutscene events, and "o3" keeps the objects numbered in the thirties. An empty
        // text returns all sends.
        for (const std::string& line : flow.TraceTexts("send " + to)) {
            out.push_back(line);
        }
        return out;
    }
    Texts Items(const char* variable) {
        Texts items;
        AsMain([&](MainAI& m) {
            const Value t = m.GetVariable(S(variable));
            // The script table is read by position, counting from zero, and each item is turned
            // into the short text form used in the expectations, such as o:30.
            const int size = static_cast<int>(OVXX::table.getSize(t).ToNumber());
            for (int i = 0; i < size; ++i) {
                items.push_back(ai_probe::Describe(OVXX::table.getAt(t, N(static_cast<float>(i)))));
            }
        });
        return items;
    }
    int LogCount(const std::string& text) {
        int count = 0;
        for (const std::string& line : flow.Host().LogTexts()) {
            // Lines are counted, not occurrences: a line that holds the text twice adds one. Any
            // part of a line matches.
            count += line.find(text) != std::string::npos ? 1 : 0;
        }
        return count;
    }
    static std::string Key(u32 id) {
        char text[32];
        // The id is written as eight hexadecimal digits, so object 30 gives
        // 0000001e_CharacterFactoryAI and object 33 gives 00000021_CharacterFactoryAI. It must
        // match the keys MainAI puts in htWaitingObjectAIModel. The result takes 27 characters and
        // a terminator, which fits the 32 byte buffer.
        std::snprintf(text, sizeof text, "%08x_CharacterFactoryAI", id);
        return text;
    }

    static inline MainAISceneInit* sSelf = nullptr;

    FlowModelHost flow;
    int documents = 0;
    u32 nextId = 30;
    Texts created;
    Object* factory = nullptr;  // the first object created: a scene manager
    std::vector<float> inputs;
    bool monetized = false;
    float single = 0, coop = 0, versus = 0, touch = 0, mouse = 0, pad = 0;
};

}  // namespace

// The reference run, with one player in one scene. It fixes the complete order: music, scene
// manager, tower, players added, lights and factory, speed ratio, then camera, player and cutscene
// events, and the mission manager last. Changing the order in MainAI shows here first.
TEST_F(MainAISceneInit, OnEnterWithOneScene) {
    Players({1}, 1, single);
    Enter();
    EXPECT_EQ(LogCount("-------------------------------------------------------"), 2);
    EXPECT_EQ(LogCount("-- INITIALIZATION"), 1);
    EXPECT_EQ(LogCount("-- Scene and player objects creation and initialization"), 1);
    EXPECT_EQ(created, (Texts{"o30 RT_Fwk_SceneManager in HostScene1", "o31 RT_L01_Tower in HostScene1",
                              "o32 RT_Fwk_TilesManager in HostScene1", "o33 RT_L01_CameraMain in HostScene1"}));
    // The values trace back to the default documents: b:0 from MusicNight, 1.5, 3 and Start from
    // the Tower element, and 0.8 from the touch speed. The camera controller event goes to nil on
    // this host, although o33 was created with the camera's model name.
    EXPECT_EQ(Sends(),
              (Texts{"send u0 MusicAI.onLaunchInGame(b:0)", "send o30 SceneManagerAI.onInitializeScene(b:1)",
                     "send o31 TowerAI.onInitializeTower(n:1.5, n:3, s:Start, s:RT_L01_Tower)",
                     "send o31 TowerAI.onAddPlayer(n:1)", "send o30 CharacterFactoryAI.onAddPlayer(n:1)",
                     "send o30 LightManager.onLoad()", "send o30 CharacterFactoryAI.onLoadLevel()",
                     "send o30 CharacterFactoryAI.onSetInputSpeedRatio(n:0.8)",
                     "send nil CameraController.onInitializeCameraController(n:1)",
                     "send u1 PlayerAI.onInitializePlayer(n:1)", "send u1 InGameCursorAI.onInitialize(n:1)",
                     "send u1 CutsceneManager.onLoadMission(n:1, o30)", "send u0 MissionManagerAI.onLoadLevel()"}));
    Texts tags;
    for (const std::string& line : flow.TraceTexts("call scene.setObjectTagEx(")) {
        // Cuts each traced call after its first argument and the comma and space behind it,
        // leaving the object and the tag. The closing parenthesis of the call stays, which is why
        // the expected texts end with one.
        tags.push_back(line.substr(line.find(", ") + 2));
    }
    EXPECT_EQ(tags, (Texts{"o30, s:SceneManager)", "o31, s:TowerManager)", "o32, s:TilesManager)",
                           "nil, s:Camera_Player1)"}));
    EXPECT_EQ(flow.Keys(kMainAI, "htWaitingObjectAIModel"), Texts{Key(30)});
    EXPECT_EQ(flow.Var(kMainAI, "nMissionsToLoad"), "n:1");
    EXPECT_EQ(Items("tSceneManagers"), Texts{"o:30"});
    EXPECT_EQ(flow.Var(kMainAI, "bInitSafeZoneWaitingListener"), "b:0");
    EXPECT_EQ(flow.Var(kMainAI, "sCurrentCameraModelName"), "s:RT_L01_CameraMain");
    // The character factory's report ends the wait.
    AsMain([&](MainAI& m) {
        // The object comes first and the model name second. Together they name the same entry as
        // Key(30), so the report removes exactly the entry that was added on entering.
        const Value arguments[2] = {flow.Host().H(AIModelManager::kHandleObject, factory), S("CharacterFactoryAI")};
        m.onObjectInitialized(2, arguments);
    });
    EXPECT_EQ(flow.Keys(kMainAI, "htWaitingObjectAIModel"), Texts{});
}

TEST_F(MainAISceneInit, OnEnterInACooperativeGame) {
    // Two players share scene 1, so one set of scene objects is expected and each player is added
    // to it in turn, tower first and then factory, before the lights and the level load. The speed
    // ratio is sent once for the scene, not once per player.
    Players({1, 1}, 1, coop);
    Enter();
    const Texts sends = Sends("o3");
    EXPECT_EQ(sends, (Texts{"send o30 SceneManagerAI.onInitializeScene(b:1)",
                            "send o31 TowerAI.onInitializeTower(n:1.5, n:3, s:Start, s:RT_L01_Tower)",
                            "send o31 TowerAI.onAddPlayer(n:1)", "send o30 CharacterFactoryAI.onAddPlayer(n:1)",
                            "send o31 TowerAI.onAddPlayer(n:2)", "send o30 CharacterFactoryAI.onAddPlayer(n:2)",
                            "send o30 LightManager.onLoad()", "send o30 CharacterFactoryAI.onLoadLevel()",
                            "send o30 CharacterFactoryAI.onSetInputSpeedRatio(n:0.8)"}));
    // Both players start on the one scene's manager.
    EXPECT_EQ(Sends("u1 CutsceneManager"), Texts{"send u1 CutsceneManager.onLoadMission(n:1, o30)"});
    EXPECT_EQ(Sends("u2 CutsceneManager"), Texts{"send u2 CutsceneManager.onLoadMission(n:2, o30)"});
    // Missions are counted per scene that was set up, not per player: two cutscene managers load
    // here, but the count is 1.
    EXPECT_EQ(flow.Var(kMainAI, "nMissionsToLoad"), "n:1");
}

TEST_F(MainAISceneInit, OnEnterWithTwoScenes) {
    Players({1, 2}, 2, versus);
    Enter();
    // Each scene its own manager, tower and tiles manager.
    EXPECT_EQ(Texts(created.begin(), created.begin() + 6),
              (Texts{"o30 RT_Fwk_SceneManager in HostScene1", "o31 RT_L01_Tower in HostScene1",
                     "o32 RT_Fwk_TilesManager in HostScene1", "o33 RT_Fwk_SceneManager in HostScene2",
                     "o34 RT_L01_Tower in HostScene2", "o35 RT_Fwk_TilesManager in HostScene2"}));
    EXPECT_EQ(Sends("o33 SceneManagerAI"), Texts{"send o33 SceneManagerAI.onInitializeScene(b:1)"});
    EXPECT_EQ(Sends("o34 TowerAI.onAddPlayer"), Texts{"send o34 TowerAI.onAddPlayer(n:2)"});
    EXPECT_EQ(Sends("o33 CharacterFactoryAI.onAddPlayer"), Texts{"send o33 CharacterFactoryAI.onAddPlayer(n:2)"});
    // The level settings are applied once for each scene, so the music event is sent twice in a
    // versus game.
    EXPECT_EQ(Sends("u0 MusicAI").size(), 2u);
    EXPECT_EQ(flow.Keys(kMainAI, "htWaitingObjectAIModel"), (Texts{Key(30), Key(33)}));
    EXPECT_EQ(flow.Var(kMainAI, "nMissionsToLoad"), "n:2");
    // Only the last scene's manager is kept.
    EXPECT_EQ(Items("tSceneManagers"), Texts{"o:33"});
    // Each player on its own scene's manager.
    EXPECT_EQ(Sends("u1 CutsceneManager"), Texts{"send u1 CutsceneManager.onLoadMission(n:1, o30)"});
    EXPECT_EQ(Sends("u2 CutsceneManager"), Texts{"send u2 CutsceneManager.onLoadMission(n:2, o33)"});
}

TEST_F(MainAISceneInit, AHugeSceneCountSetsUpTheScenesThereAreAndStops) {
    // Players sets the count to 2, and the next step overwrites it, so only two of the scenes
    // asked for really exist.
    Players({1, 2}, 2, versus);
    // Beyond the integers: converted with saturation, then cut to the
    // 16 scenes a game may have; scenes past the players' are nil.
    ASSERT_TRUE(flow.SetVar(kMainAI, "nNbScenes", Arg::Number(1e10f)));
    Enter();
    EXPECT_EQ(Texts(created.begin(), created.begin() + 6),
              (Texts{"o30 RT_Fwk_SceneManager in HostScene1", "o31 RT_L01_Tower in HostScene1",
                     "o32 RT_Fwk_TilesManager in HostScene1", "o33 RT_Fwk_SceneManager in HostScene2",
                     "o34 RT_L01_Tower in HostScene2", "o35 RT_Fwk_TilesManager in HostScene2"}));
    EXPECT_EQ(flow.Var(kMainAI, "nMissionsToLoad"), "n:2");
    // Of the 16 scenes left after the cut, two belong to players, and each of the other 14 is
    // logged once and skipped. They do not add to nMissionsToLoad, which stays at 2.
    EXPECT_EQ(LogCount("[LOADING] MainAI.SceneSettings: scene nil"), 14);
}

TEST_F(MainAISceneInit, ANilSceneIsSkipped) {
    // Calls SceneSettings directly with a nil scene. It has to stop before it creates an object or
    // counts a mission, and its only sign is the log line.
    AsMain([](MainAI& m) { m.SceneSettings(OVXX::kNil, N(1), N(1)); });
    EXPECT_EQ(created, Texts{});
    EXPECT_EQ(LogCount("[LOADING] MainAI.SceneSettings: scene nil"), 1);
    EXPECT_EQ(flow.Var(kMainAI, "nMissionsToLoad"), "n:0");
}

// The ratio is the smallest speed among the players' inputs, and an input without a known speed
// counts as 1.0. With mouse and pad the smaller of 1.2 and 1.0 gives 1.0. No players, or no
// document, also gives 1.0, and only the lack of a document logs an error.
TEST_F(MainAISceneInit, SpeedRatioIsTheSlowestInput) {
    struct Row {
        const char* what;
        std::vector<float> inputs;
        int players;
        const char* inputsDocument;  // null: none loaded
        float ratio;
        int errors;
    };
    // The row without a document comes last because emptying xInputSettings lasts for the rest of
    // the test. A row placed after it would need to load kInputs again.
    const Row rows[] = {
        {"0.8 and 1.2", {touch, mouse}, 2, kInputs, 0.8f, 0},
        {"no CharactersSpeed", {pad}, 1, kInputs, 1.0f, 0},
        {"unknown input kind", {-7}, 1, kInputs, 1.0f, 0},
        {"1.2 and no CharactersSpeed", {mouse, pad}, 2, kInputs, 1.0f, 0},
        {"no players", {}, 0, kInputs, 1.0f, 0},
        {"no input settings", {touch}, 1, nullptr, 1.0f, 1},
    };
    for (const Row& row : rows) {
        inputs = row.inputs;
        AsMain([&](MainAI& m) {
            const Value players = m.GetVariable(S("tPlayers"));
            // The player table outlives each AsMain call, so it is emptied before the row's
            // players are added.
            OVXX::table.empty(players);
            for (int i = 0; i < row.players; ++i) {
                OVXX::table.add(players, N(static_cast<float>(i + 1)));
            }
        });
        // A non-null document is not loaded here: it only says that the one loaded by the
        // constructor stays in place.
        if (row.inputsDocument == nullptr) {
            Empty("xInputSettings");
        }
        flow.Host().GetLog().Clear();
        // Starts at a value that no row expects, so a call that did not set it would fail the
        // comparison.
        float ratio = -1.0f;
        AsMain([&](MainAI& m) { ratio = m.loadInputSettingsForScene().ToNumber(); });
        EXPECT_FLOAT_EQ(ratio, row.ratio) << row.what;
        EXPECT_EQ(LogCount("MainAI.loadInputSettingsForScene: cannot load inputs settings"), row.errors) << row.what;
    }
}

TEST_F(MainAISceneInit, MissionTowerAndItsCamera) {
    struct Row {
        const char* what;
        std::string tower;  // the Tower element's attributes
        int continues;      // nNbUseOfContinue
        const char* camera;
        const char* init;  // TowerAI.onInitializeTower's arguments
        int errors;
    };
    // The rows share MainAI's variables, so their order matters. The tower without a camera logs
    // an error and leaves the camera name alone, and the expected Cam7 is what the row before it
    // stored. Attributes absent from the Tower element are passed on as nil.
    const Row rows[] = {
        {"known tower",
         R"(ModelName="RT_L01_Tower" CameraModelName="Other" AnimationSpeed="2" NumberOfWorkerPerState="4" ConstructionTag="T")",
         0, "s:RT_L01_CameraMain", "n:2, n:4, s:T, s:RT_L01_Tower", 0},
        {"L00", R"(ModelName="RT_L00_Tower")", 0, "s:RT_L00_CameraMain", "nil, nil, nil, s:RT_L00_Tower", 0},
        {"L02", R"(ModelName="RT_L02_Tower")", 0, "s:RT_L02_CameraMain", "nil, nil, nil, s:RT_L02_Tower", 0},
        {"other tower with a camera", R"(ModelName="RT_L07_Tower" CameraModelName="Cam7")", 0, "s:Cam7",
         "nil, nil, nil, s:RT_L07_Tower", 0},
        {"other tower without camera", R"(ModelName="RT_L08_Tower" ConstructionTag="T")", 0, "s:Cam7",
         "nil, nil, s:T, s:RT_L08_Tower", 1},
        {"continue tag replaces the construction tag", R"(ModelName="RT_L01_Tower" ConstructionTag="T")", 2,
         "s:RT_L01_CameraMain", "nil, nil, s:Rebuilt, s:RT_L01_Tower", 0},
        {"continue falls back to Default", R"(ModelName="RT_L02_Tower" ConstructionTag="T")", 1, "s:RT_L02_CameraMain",
         "nil, nil, s:Default1, s:RT_L02_Tower", 0},
    };
    AsMain([](MainAI& m) {
        const Value settings = m.GetVariable(S("htContinueSettings"));
        // Entries are named by tower model and a number. RT_L01_Tower has its own entry, so its
        // tag becomes Rebuilt. RT_L02_Tower has none, so the Default1 entry is used. When
        // nNbUseOfContinue is 0 the construction tag is kept, as the first row shows.
        OVXX::hashtable.add(settings, S("RT_L01_Tower1"), S("Rebuilt"));
        OVXX::hashtable.add(settings, S("Default1"), S("Default1"));
    });
    Scene* scene = HostScene(1);
    ASSERT_NE(scene, nullptr);
    for (const Row& row : rows) {
        Load("xCurMissionConfig", "<Mission><Tower " + row.tower + "/></Mission>");
        ASSERT_TRUE(flow.SetVar(kMainAI, "nNbUseOfContinue", Arg::Number(static_cast<float>(row.continues))));
        flow.ClearTrace();
        flow.Host().GetLog().Clear();
        std::string tower;
        AsMain([&](MainAI& m) {
            // This object exists only to obtain a script handle for the scene through
            // object.getScene. It takes a number from nextId, so the ids of the towers differ from
            // row to row.
            Object* any = flow.Host().AddObject(nextId++, 1);
            any->SetScene(scene);
            tower = ai_probe::Describe(
                m.createMissionTower(OVXX::object.getScene(flow.Host().H(AIModelManager::kHandleObject, any))));
        });
        EXPECT_EQ(flow.Var(kMainAI, "sCurrentCameraModelName"), row.camera) << row.what;
        const Texts sends = Sends();
        ASSERT_EQ(sends.size(), 1u) << row.what;
        // The text searched for ends with the closing parenthesis, so the whole argument list has
        // to match while the tower's id is left open. The size assertion before it guards the
        // access to the first element.
        EXPECT_NE(sends[0].find(std::string("TowerAI.onInitializeTower(") + row.init + ")"), std::string::npos)
            << sends[0];
        EXPECT_EQ(LogCount("MainAI : No camera model defined for this mission!!!"), row.errors) << row.what;
        EXPECT_EQ(tower.substr(0, 2), "o:") << row.what;
    }
    // No mission settings: no tower.
    Empty("xCurMissionConfig");
    flow.Host().GetLog().Clear();
    std::string none;
    // The nil scene is not what is tested: the log line shows that the call ended because the
    // mission settings were empty.
    AsMain([&](MainAI& m) { none = ai_probe::Describe(m.createMissionTower(OVXX::kNil)); });
    EXPECT_EQ(none, "nil");
    EXPECT_EQ(LogCount("MainAI: cannot load mission settings"), 1);
}

TEST_F(MainAISceneInit, NightLevels) {
    struct Row {
        const char* what;
        const char* scene;
        bool night;
        bool siege;
    };
    // The attributes are read without regard to case, as TRUE and True both count as true. An
    // absent MusicNight or ShowSiegeFactories reads as false.
    const Row rows[] = {
        {"TRUE", R"(<Scene LightSettings="Light_L01" MusicNight="TRUE" ShowSiegeFactories="True"/>)", true, true},
        {"false", R"(<Scene LightSettings="Light_L01" MusicNight="false"/>)", false, false},
        {"absent", R"(<Scene LightSettings="Light_L01"/>)", false, false},
    };
    for (const Row& row : rows) {
        Load("xCurLevelConfig", std::string("<Level>") + row.scene + "</Level>");
        // Emptied for every row, so that the root element found at the end can only come from this
        // row's call and not from an earlier load.
        Empty("xLightSettings");
        flow.ClearTrace();
        bool siege = false;
        bool day = false;
        AsMain([&](MainAI& m) {
            // The first result tells whether siege factories are shown. The second is the day
            // flag, the opposite of night: MusicNight="TRUE" sends b:1 to the music and returns
            // false here.
            const OVXX::AIResults<2> r = m.loadLevelSceneSettings();
            siege = r[0].IsTrue();
            day = r[1].IsTrue();
        });
        const std::string flag = row.night ? "b:1" : "b:0";
        EXPECT_EQ(Sends(), Texts{"send u0 MusicAI.onLaunchInGame(" + flag + ")"}) << row.what;
        const Texts session = flow.TraceTexts("pkg peltoSave.setSessionBool(");
        ASSERT_EQ(session.size(), 1u) << row.what;
        EXPECT_NE(session[0].find("s:bLevelNight, " + flag + ")"), std::string::npos) << session[0];
        EXPECT_EQ(day, !row.night) << row.what;
        EXPECT_EQ(siege, row.siege) << row.what;
        // The light settings named by the level are loaded.
        AsMain([&](MainAI& m) {
            EXPECT_NE(OVXX::xml.getRootElement(m.GetVariable(S("xLightSettings"))).type, Value::kTypeNil) << row.what;
        });
    }
}

TEST_F(MainAISceneInit, LevelManagersStartEconomyOnlyInMonetizedPlay) {
    Players({1}, 1, single);
    // The initialisation runs first because startLevelManagers passes on objects made by it: o30,
    // the scene manager, and o31, the tower, appear in the expected onInitObjects event.
    Enter();
    ASSERT_TRUE(flow.SetVar(kMainAI, "sNextMissionName", Arg::Text("Mission07")));
    struct Row {
        bool monetized;
        bool campaign;
        Texts sends;
    };
    // The mission manager is started in every row. The three other events need monetized play, and
    // bCampaignMission then chooses between Campaign and Endless as the first argument of the
    // faith configuration.
    const Row rows[] = {
        {false, true, {"send u0 MissionManagerAI.onLoadLevel()"}},
        {true,
         true,
         {"send u0 MissionManagerAI.onLoadLevel()",
          "send u0 FreemiumGameplayManagerAI.onLoadFaithConfig(s:Campaign, s:Mission07)",
          "send u0 UsableItemsManagerAI.onInitObjects(nil, o30, o31)", "send u0 TouchFXManagerAI.onReset()"}},
        {true,
         false,
         {"send u0 MissionManagerAI.onLoadLevel()",
          "send u0 FreemiumGameplayManagerAI.onLoadFaithConfig(s:Endless, s:Mission07)",
          "send u0 UsableItemsManagerAI.onInitObjects(nil, o30, o31)", "send u0 TouchFXManagerAI.onReset()"}},
    };
    for (const Row& row : rows) {
        monetized = row.monetized;
        ASSERT_TRUE(flow.SetVar(kMainAI, "bCampaignMission", Arg::Boolean(row.campaign)));
        flow.ClearTrace();
        AsMain([](MainAI& m) { m.startLevelManagers(); });
        EXPECT_EQ(Sends(), row.sends) << row.monetized << row.campaign;
    }
}

TEST_F(MainAISceneInit, InitializationWaitsForTheFactoryThenEndsLoading) {
    Players({1}, 1, single);
    // The state is entered through the state machine here, not by a direct call as in Enter, so
    // the update that follows the entry is tested as well.
    AsMain([](MainAI& m) { m.SendStateChange(S("Initialization")); });
    flow.Tick();
    ASSERT_EQ(flow.State(kMainAI), "Initialization");
    ASSERT_NE(factory, nullptr);
    EXPECT_EQ(flow.Keys(kMainAI, "htWaitingObjectAIModel"), Texts{Key(factory->GetID())});
    // Half a second passes with the factory still in the waiting table. The state must not change
    // in that time, which shows that it waits for the report and not for a delay.
    flow.RunFor(0.5f);
    EXPECT_EQ(flow.State(kMainAI), "Initialization");
    // The character factory reports itself, as it will once it lands.
    flow.Send(kMainAI, "onObjectInitialized", {Arg::ObjectRef(factory), Arg::Text("CharacterFactoryAI")});
    // The loop is limited to 60 ticks, so a wait that does not end fails the state check below
    // instead of hanging the test.
    for (int i = 0; i < 60 && flow.State(kMainAI) == "Initialization"; ++i) {
        flow.Tick();
    }
    EXPECT_EQ(flow.State(kMainAI), "EndLoading");
    EXPECT_EQ(flow.Var(kMainAI, "sNextStateAfterEndLoading"), "s:GameRunning");
}
