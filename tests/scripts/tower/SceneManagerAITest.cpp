// SceneManagerAI on a host scene: its tables, the quality switches and the
// tower base of onInit, the physics, terrain and ocean set-up of
// onInitializeScene, the ocean's start and stop, and the terrain
// threshold popup.

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "EngineCore/HighLevel/AI/AIModelManager.h"
#include "EngineCore/HighLevel/Game/Game.h"
#include "EngineCore/HighLevel/Object/Object.h"
#include "flow/MainAI.h"
#include "support/AIProbeModel.h"
#include "support/FlowModelHost.h"
#include "support/ModelTables.h"
#include "tower/SceneManagerAI.h"

using Value = OVXX::AIVariable;
using Arg = ScriptTestHost::Arg;
using OVXX::B;
using OVXX::N;
using OVXX::S;
using ScriptAPI::Slot;
using Texts = std::vector<std::string>;

namespace {

// Each test runs one or more managers in a single host. Variables are set on the attached
// instance, a handler is called directly, and the outcome is read from the trace, the variables or
// sCreated. The host, its scene and MainAI stay the same for a whole test, so its rows have to
// clear what earlier ones left behind.
class SceneManagerAITest : public ::testing::Test {
protected:
    // The scene the test objects belong to.
    static constexpr u32 kScene = 1;

    SceneManagerAITest() {
        // Records the alias instead of creating anything, so a test can compare names alone. A
        // missing or null alias is kept as the text "nil", since a std::string can't be built from
        // a null pointer.
        flow.OverridePackage("peltoResource", "createObjectWithAlias", [](i32 count, const Value* arguments, Value*) {
            const char* alias = count > 1 ? arguments[1].ToString() : nullptr;
            sCreated.push_back(alias != nullptr ? alias : "nil");
            return 1;
        });
        flow.OverridePackage("peltoSave", "getSessionBool", [](i32 count, const Value* arguments, Value* results) {
            const char* name = count > 1 ? arguments[1].ToString() : nullptr;
            // True just for bTabletMode while sTablet is on. Any other flag asked for through this
            // function reads false, whatever was written with setSessionBool.
            results[0] = B(name != nullptr && std::string(name) == "bTabletMode" && sTablet);
            return 1;
        });
        // Static members outlive the fixture object, so they are reset here or one test would
        // start with the values of the one before.
        sCreated.clear();
        sTablet = false;
    }

    // MainAI on the main user, for its mission settings.
    void AttachMain() {
        flow.Attach("MainAI");
        flow.Tick();
    }
    // A new object in the host scene, which it knows as its scene.
    Object* NewObject() {
        // The id grows with each object, which keeps ids distinct within a test; LoadMission
        // relies on this too for its resource names.
        Object* object = flow.Host().AddObject(nextId++, kScene);
        Scene* scene = flow.Host().GetGame()->FindReferencedScene(Game::GetSceneKey(String("HostScene1")));
        EXPECT_NE(scene, nullptr);
        object->SetScene(scene);
        return object;
    }
    // A new manager object in the host scene with the model attached (its
    // onInit has run with the defaults); the trace is cleared.
    void NewManager() {
        // Later calls of As go to this new instance, as do SetVar, VarText and Items, which are
        // built on As. Earlier managers remain in the scene.
        manager = NewObject();
        instance = flow.Attach("SceneManagerAI", manager);
        // The empty run comes before the clearing, so anything the model does when it is first
        // entered stays out of sCreated and the trace.
        As([](SceneManagerAI&) {});
        sCreated.clear();
        flow.ClearTrace();
    }
    // The model object is built anew for each call and dropped afterwards. What has to last from
    // one call to the next therefore lives in the instance's variables, which is why a value from
    // SetVar is seen by a later handler.
    void As(const std::function<void(SceneManagerAI&)>& body) {
        flow.Host().RunAs(instance, [&] {
            SceneManagerAI model;
            body(model);
        });
    }
    void SetVar(const char* name, const Value& value) {
        As([&](SceneManagerAI& m) { m.SetVariable(S(name), value); });
    }
    std::string VarText(const char* name) {
        std::string text;
        As([&](SceneManagerAI& m) { text = ai_probe::Describe(m.GetVariable(S(name))); });
        return text;
    }
    // Turns the table into texts in index order, from 0 to size - 1, so a comparison checks its
    // length, order and values at once. An empty table gives an empty list.
    Texts Items(const char* name) {
        Texts items;
        As([&](SceneManagerAI& m) {
            const Value t = m.GetVariable(S(name));
            const int size = static_cast<int>(OVXX::table.getSize(t).ToNumber());
            for (int i = 0; i < size; ++i) {
                items.push_back(ai_probe::Describe(OVXX::table.getAt(t, N(static_cast<float>(i)))));
            }
        });
        return items;
    }
    void LoadMission(const std::string& text) {
        // nextId isn't advanced here, so the name is new only if an object was created since the
        // last load. In the quality test the first row's manager takes id 20, the first mission
        // becomes Mission21, and a further manager is made before the next load.
        const std::string name = "Mission" + std::to_string(nextId);
        flow.AddXMLResource(name, text);
        // Needs MainAI attached. The text is parsed into the XML object that MainAI already holds
        // in xCurMissionConfig, and this has to happen before the manager's handler that is to use
        // the mission.
        flow.RunAs("MainAI", [&] {
            MainAI m;
            ASSERT_TRUE(OVXX::xml.createFromResource(m.GetVariable(S("xCurMissionConfig")), S(name.c_str())).IsTrue());
        });
    }
    // Tags an object of the host scene.
    void Tag(Object* object, const char* tag) {
        ScriptTestHost::Scope scope(flow.Host());
        const Value o = flow.Host().H(AIModelManager::kHandleObject, object);
        // The scene is asked from the object itself, so the object must come from NewObject, which
        // sets it.
        const Value s = flow.Host().Call(Slot::object_getScene, {o}).results[0];
        flow.Host().Call(Slot::scene_setObjectTagEx, {s, o, flow.Host().S(tag)});
    }
    Texts Calls(const std::string& prefix) { return flow.TraceTexts("call " + prefix); }

    // Static because the two package overrides in the constructor capture nothing and so can't
    // reach a fixture object.
    static inline Texts sCreated;
    static inline bool sTablet = false;

    FlowModelHost flow;
    u32 nextId = 20;
    Object* manager = nullptr;
    AIModelInstance* instance = nullptr;
};

}  // namespace

TEST_F(SceneManagerAITest, Tables) {
    ExpectModelTables<SceneManagerAI>({0, 5, 16});
}

TEST_F(SceneManagerAITest, InitAppliesTheQualitySwitchesAndCreatesTheTowerBase) {
    // Calls to slots that aren't listed here don't count in the comparisons below.
    flow.TraceSlots({Slot::application_setOption, Slot::scene_setFogDensity, Slot::scene_setPostEffect2Parameters,
                     Slot::scene_setBloomIntensity});
    flow.TracePackage("peltoSave", "setSessionBool");
    const char* kTower = "<Mission><Tower ModelName=\"RT_L01_Tower\"/></Mission>";
    const char* kL04 = "<Mission><Tower ModelName=\"RT_L04_Tower\"/></Mission>";
    struct Row {
        const char* what;
        const char* mission;  // null: no mission settings
        bool veryLow, physicsOff, fogOff, base, tablet;
        float shader;
        // The order is that of the name list in the loop below: animation, tower effects, physics,
        // ragdoll. Switching physics off gives 0, 0, 1, 1, so the ragdoll flag follows the physics
        // one, while the very low version turns on all four.
        Texts flags;  // the four debug flags written, in order
        Texts options;
        Texts scene;  // fog and post-effect calls
        Texts created;
    };
    const Texts off = {"b:0", "b:0", "b:0", "b:0"};
    // Option 11 carries the shader quality, but the very low version forces it to 0: the second
    // row sets 2 and expects n:0. Option 9 carries the terrain quality, 3 throughout. The first
    // row asks for a base and gets none, as it has no tower name to build on. With a mission the
    // alias is the model name plus "_Base"; the L04 tower on a tablet gets "_BaseLow" even though
    // bCreateTowerBase is false, and gets nothing elsewhere.
    const Row rows[] = {
        {"no mission",
         nullptr,
         true,
         false,
         true,
         true,
         true,
         0,
         {"b:1", "b:1", "b:1", "b:1"},
         {"call application.setOption(n:11, n:0)", "call application.setOption(n:9, n:3)"},
         {},
         {}},
        {"very low",
         kTower,
         true,
         false,
         false,
         false,
         false,
         2,
         {"b:1", "b:1", "b:1", "b:1"},
         {"call application.setOption(n:11, n:0)", "call application.setOption(n:9, n:3)"},
         {"call scene.setFogDensity(", "call scene.setPostEffect2Parameters(", "call scene.setBloomIntensity("},
         {}},
        {"base",
         kTower,
         false,
         false,
         false,
         true,
         false,
         2,
         off,
         {"call application.setOption(n:11, n:2)", "call application.setOption(n:9, n:3)"},
         {},
         {"RT_L01_Tower_Base"}},
        {"physics off, fog off",
         kTower,
         false,
         true,
         true,
         false,
         false,
         2,
         {"b:0", "b:0", "b:1", "b:1"},
         {"call application.setOption(n:11, n:2)", "call application.setOption(n:9, n:3)"},
         {"call scene.setFogDensity("},
         {}},
        {"L04 tablet",
         kL04,
         false,
         false,
         false,
         false,
         true,
         1,
         off,
         {"call application.setOption(n:11, n:1)", "call application.setOption(n:9, n:3)"},
         {},
         {"RT_L04_Tower_BaseLow"}},
        {"L04 elsewhere",
         kL04,
         false,
         false,
         false,
         false,
         false,
         1,
         off,
         {"call application.setOption(n:11, n:1)", "call application.setOption(n:9, n:3)"},
         {},
         {}},
    };
    for (const Row& row : rows) {
        // The row without mission settings comes first, before MainAI.
        if (row.mission != nullptr) {
            // MainAI is attached once, at the first row that has a mission, and kept for the later
            // ones.
            if (flow.Instance("MainAI") == nullptr) {
                AttachMain();
            }
            LoadMission(row.mission);
        }
        // NewManager has already run onInit with the defaults and cleared its traces. The row's
        // switches are set after that, and onInit is then called by hand, so what is checked below
        // comes from this second run.
        NewManager();
        sTablet = row.tablet;
        SetVar("bVeryVeryLowVersion", B(row.veryLow));
        SetVar("bPhysicsDisable", B(row.physicsOff));
        SetVar("bDisableFog", B(row.fogOff));
        SetVar("bCreateTowerBase", B(row.base));
        SetVar("nShaderQuality", N(row.shader));
        SetVar("nTerrainQuality", N(3));
        As([](SceneManagerAI& m) { m.onInit(0, nullptr); });

        Texts flags;
        // The outer loop goes by name, so the result has a fixed order whatever order the model
        // wrote the flags in. A flag written twice gives an extra entry and fails the comparison.
        for (const char* name : {"bAnimationDisable", "bDisableTowerFx", "bPhysicsDisable", "bRagdollDisable"}) {
            for (const std::string& line : flow.TraceTexts("pkg peltoSave.setSessionBool")) {
                // The comma after the name makes the whole name match, not just the start of a
                // longer one.
                if (line.find(std::string("s:") + name + ",") != std::string::npos) {
                    // Takes three characters after the last space: a line ending in ", b:1)" gives
                    // "b:1" without the bracket.
                    flags.push_back(line.substr(line.rfind(' ') + 1, 3));
                }
            }
        }
        EXPECT_EQ(flags, row.flags) << row.what;
        EXPECT_EQ(Calls("application.setOption"), row.options) << row.what;
        Texts scene;
        for (const std::string& line : flow.TraceTexts("call scene.")) {
            // Cuts the line after the opening bracket, so that this comparison covers which calls
            // were made and in what order. Their arguments are checked after the loop.
            scene.push_back(line.substr(0, line.find('(') + 1));
        }
        EXPECT_EQ(scene, row.scene) << row.what;
        EXPECT_EQ(sCreated, row.created) << row.what;
        // The very low version overwrites these two variables. The "very low" row sets bDisableFog
        // to false and still expects b:1.
        if (row.veryLow) {
            EXPECT_EQ(VarText("nDynamicFrequency"), "n:0") << row.what;
            EXPECT_EQ(VarText("bDisableFog"), "b:1") << row.what;
        }
    }
    // The very-low row's scene calls carry zeros.
    LoadMission(kTower);
    NewManager();
    SetVar("bVeryVeryLowVersion", B(true));
    As([](SceneManagerAI& m) { m.onInit(0, nullptr); });
    const Texts zeros = flow.TraceTexts("call scene.");
    // Three calls must exist before they are indexed. They come in the order of the "very low"
    // row: fog, post effect, bloom.
    ASSERT_EQ(zeros.size(), 3u);
    // The closing bracket ties the match to the last argument and to a full zero, so a value such
    // as n:0.5 doesn't pass.
    EXPECT_NE(zeros[0].find(", n:0)"), std::string::npos) << zeros[0];
    EXPECT_NE(zeros[1].find(", n:0, n:0, n:0, n:0)"), std::string::npos) << zeros[1];
    EXPECT_NE(zeros[2].find(", n:0)"), std::string::npos) << zeros[2];
}

TEST_F(SceneManagerAITest, InitializeSceneSetsPhysicsTerrainAndMerging) {
    AttachMain();
    flow.TraceSlots({Slot::scene_setDynamicsTimeStep, Slot::scene_setDynamicsIterationsPerStep,
                     Slot::scene_setTerrainLODSwitchThreshold, Slot::scene_setTerrainSecondaryLODThreshold});
    struct Row {
        const char* what;
        float os;
        float frequency;
        bool day, merge, mergeIfDay;
        const char* step;  // the step's argument, null: no call
        const char* merged;
    };
    // With OS type 23 the step is 0.01 whatever the frequency, as the rows with 30 and 0 show.
    // With type 7 it is 1 / frequency, so 50 gives 0.02, and a frequency of 0 gives no step call
    // but a warning. bMergeTower turns on in the first row, by day with bMergeTowerIfItIsDay set;
    // it stays off in the third, where it isn't day, and a value that is already true is kept in
    // the last.
    const Row rows[] = {
        {"this platform", 23, 30, true, false, true, "n:0.01", "b:1"},
        {"very low elsewhere", 7, 0, true, false, false, nullptr, "b:0"},
        {"other platform", 7, 50, false, false, true, "n:0.02", "b:0"},
        {"merging kept", 23, 0, true, true, false, "n:0.01", "b:1"},
    };
    for (const Row& row : rows) {
        NewManager();
        flow.SetOSType(row.os);
        SetVar("nDynamicFrequency", N(row.frequency));
        SetVar("bMergeTower", B(row.merge));
        SetVar("bMergeTowerIfItIsDay", B(row.mergeIfDay));
        SetVar("nTerrainLoDThreshold", N(0.75f));
        SetVar("nDynamicIterationPerStep", N(6));
        // The log is shared by the rows, so an earlier warning would otherwise be found again by
        // the search below.
        flow.Host().GetLog().Clear();
        As([&](SceneManagerAI& m) {
            // The handler takes a pointer to its arguments, so the value needs a name and must
            // live until the call returns.
            const Value day = B(row.day);
            m.onInitializeScene(1, &day);
        });
        const Texts calls = flow.TraceTexts("call ");
        Texts names;
        for (const std::string& line : calls) {
            // Skips the five characters of "call ", keeps the slot's name and adds the text after
            // the last space. The closing bracket stays on, which is why the expected texts end in
            // one: "scene.setDynamicsIterationsPerStep n:6)".
            names.push_back(line.substr(5, line.find('(') - 5) + " " + line.substr(line.rfind(' ') + 1));
        }
        Texts expected;
        // The step call comes first when there is one; the other three calls follow in the same
        // order in all rows.
        if (row.step != nullptr) {
            expected.push_back(std::string("scene.setDynamicsTimeStep ") + row.step + ")");
        }
        expected.insert(expected.end(),
                        {"scene.setDynamicsIterationsPerStep n:6)", "scene.setTerrainLODSwitchThreshold n:0.75)",
                         "scene.setTerrainSecondaryLODThreshold n:1)"});
        EXPECT_EQ(names, expected) << row.what;
        EXPECT_EQ(VarText("bMergeTower"), row.merged) << row.what;
        EXPECT_EQ(VarText("bIsDay"), row.day ? "b:1" : "b:0") << row.what;
        EXPECT_EQ(VarText("nCurrentTerrainLoDThreshold"), "n:0.75") << row.what;
        bool warned = false;
        for (const std::string& line : flow.Host().LogTexts()) {
            warned = warned || line.find("no physics frequency") != std::string::npos;
        }
        // The warning and the step call exclude each other: a row without a step must warn, and a
        // row with one must not.
        EXPECT_EQ(warned, row.step == nullptr) << row.what;
    }
}

TEST_F(SceneManagerAITest, OceanIsRecordedAndCalmedOrRemoved) {
    // The getters return fixed values that differ from one another wherever a mix-up could matter,
    // so the record checked below shows which getter each value came from.
    flow.OverrideSlot(Slot::scene_getOceanParameterA, [](i32, const Value*, Value* r) {
        r[0] = N(3);
        return 1;
    });
    flow.OverrideSlot(Slot::scene_getOceanParameterB, [](i32, const Value*, Value* r) {
        r[0] = N(0.5f);
        return 1;
    });
    flow.OverrideSlot(Slot::scene_getOceanHeight, [](i32, const Value*, Value* r) {
        r[0] = N(1.5f);
        return 1;
    });
    flow.OverrideSlot(Slot::scene_getOceanColorParameterA, [](i32, const Value*, Value* r) {
        r[0] = N(0.25f);
        r[1] = N(0.5f);
        r[2] = N(0.75f);
        return 3;
    });
    flow.TraceSlots({Slot::scene_setOceanParameterB, Slot::scene_setOceanHeight, Slot::scene_setOceanParameterF,
                     Slot::scene_setOceanVectorParameterA, Slot::scene_setOceanVectorParameterB,
                     Slot::scene_setOceanSwitch, Slot::scene_setOceanParameterM, Slot::scene_destroyOcean,
                     Slot::object_setVisible});
    // Drops "call " and the first argument, and keeps the rest without the closing bracket, as in
    // "scene.setOceanVectorParameterB n:-0.1, n:-0.1". A call with a single argument, such as
    // destroyOcean, leaves the name alone. The trace is cleared on the way out, so each use covers
    // what happened since the one before.
    const auto ocean = [&]() {
        Texts out;
        for (const std::string& line : flow.TraceTexts("call ")) {
            const size_t open = line.find('(');
            const size_t comma = line.find(", ");
            out.push_back(line.substr(5, open - 5) +
                          (comma == std::string::npos ? "" : " " + line.substr(comma + 2, line.size() - comma - 3)));
        }
        flow.ClearTrace();
        return out;
    };
    Object* oceanPlane = nullptr;
    // The scene's "OceanPlane", a new one or none.
    const auto NewPlane = [&](bool make) {
        // The scene is shared by all passes. The plane of the pass before gives up its tag first,
        // or a pass without a plane would still find the old one.
        if (oceanPlane != nullptr) {
            Tag(oceanPlane, "");
        }
        oceanPlane = make ? NewObject() : nullptr;
        if (make) {
            Tag(oceanPlane, "OceanPlane");
        }
    };
    for (const bool plane : {true, false}) {
        NewManager();
        NewPlane(plane);
        flow.ClearTrace();
        As([](SceneManagerAI& m) { m.onInitializeScene(0, nullptr); });
        // The ocean is calmed, with parameter B and the height at 0, before the other parameters
        // are set. The plane is hidden last, and without a plane that call is missing.
        Texts expected = {"scene.setOceanParameterB n:0",
                          "scene.setOceanHeight n:0",
                          "scene.setOceanParameterF n:0.05",
                          "scene.setOceanVectorParameterB n:-0.1, n:-0.1",
                          "scene.setOceanVectorParameterA n:-0.1, n:-0.1",
                          "scene.setOceanSwitch b:1",
                          "scene.setOceanParameterM n:0.1"};
        if (plane) {
            expected.push_back("object.setVisible b:0");
        }
        EXPECT_EQ(ocean(), expected) << plane;
        // The record holds parameter B, the height, two pairs of vector values and the three
        // colour values, in that order. It has 0.5 and 1.5 although the setters were just called
        // with 0, so it keeps the ocean's values from before the calming.
        EXPECT_EQ(Items("tDefaultOceanParameters"),
                  (Texts{"n:0.5", "n:1.5", "n:-0.1", "n:-0.1", "n:-0.1", "n:-0.1", "n:0.25", "n:0.5", "n:0.75"}));
        // This is the result of getOceanParameterA, 3; the 1.5 from getOceanHeight is in the table
        // instead.
        EXPECT_EQ(VarText("nDefaultOceanHeight"), "n:3");

        // Stopping writes the same zeros and vectors as the set-up, but leaves the switch and
        // parameters F and M as they are.
        As([](SceneManagerAI& m) { m.onStopOcean(0, nullptr); });
        EXPECT_EQ(ocean(), (Texts{"scene.setOceanParameterB n:0", "scene.setOceanHeight n:0",
                                  "scene.setOceanVectorParameterB n:-0.1, n:-0.1",
                                  "scene.setOceanVectorParameterA n:-0.1, n:-0.1"}));
        // Starting brings back 0.5 and 1.5, the first two recorded values. The argument decides
        // whether the two vector pairs are written as well: false leaves them out, true adds them
        // after the height.
        As([](SceneManagerAI& m) {
            const Value without = B(false);
            m.onStartOcean(1, &without);
        });
        EXPECT_EQ(ocean(), (Texts{"scene.setOceanParameterB n:0.5", "scene.setOceanHeight n:1.5"}));
        As([](SceneManagerAI& m) {
            const Value with = B(true);
            m.onStartOcean(1, &with);
        });
        EXPECT_EQ(ocean(), (Texts{"scene.setOceanParameterB n:0.5", "scene.setOceanHeight n:1.5",
                                  "scene.setOceanVectorParameterB n:-0.1, n:-0.1",
                                  "scene.setOceanVectorParameterA n:-0.1, n:-0.1"}));
    }

    // Without ocean: the plane's height (0 without one), (0, 0), the ocean
    // released, and the start and stop inert.
    for (const bool plane : {true, false}) {
        NewManager();
        NewPlane(plane);
        if (plane) {
            ScriptTestHost::Scope scope(flow.Host());
            // The three coordinates differ, so the expected -4 proves that the height comes from
            // the second one.
            flow.Host().Call(Slot::object_setTranslation,
                             {flow.Host().H(AIModelManager::kHandleObject, oceanPlane), N(1), N(-4), N(2), N(0)});
        }
        // Has to be set before onInitializeScene, which picks between recording the ocean and
        // destroying it.
        SetVar("bDisableOcean", B(true));
        flow.ClearTrace();
        As([](SceneManagerAI& m) { m.onInitializeScene(0, nullptr); });
        EXPECT_EQ(ocean(), Texts{"scene.destroyOcean"}) << plane;
        EXPECT_EQ(Items("tDefaultOceanParameters"), (Texts{"n:0", "n:0"}));
        EXPECT_EQ(VarText("nDefaultOceanHeight"), plane ? "n:-4" : "n:0");
        // Both handlers run before the trace is read, and even a start with true must not make one
        // of the traced calls once the ocean is gone.
        As([](SceneManagerAI& m) {
            const Value with = B(true);
            m.onStopOcean(0, nullptr);
            m.onStartOcean(1, &with);
        });
        EXPECT_EQ(ocean(), Texts{}) << plane;
    }
}

TEST_F(SceneManagerAITest, TerrainThresholdStepsAreClampedAndShown) {
    NewManager();
    flow.TraceSlots({Slot::scene_setTerrainLODSwitchThreshold});
    SetVar("nCurrentTerrainLoDThreshold", N(0.9f));
    struct Row {
        float delta;
        const char* value;
    };
    // The rows build on each other, since one manager serves them all: 0.9 + 0.25 = 1.15 is cut to
    // 1, 1 - 2 = -1 is raised to 0, and 0 + 0.5 stays 0.5. Changing their order changes the
    // expected values.
    const Row rows[] = {{0.25f, "1"}, {-2.0f, "0"}, {0.5f, "0.5"}};
    for (const Row& row : rows) {
        flow.ClearTrace();
        As([&](SceneManagerAI& m) {
            const Value delta = N(row.delta);
            m.onIncreaseTerrainLODThreshold(1, &delta);
        });
        EXPECT_EQ(VarText("nCurrentTerrainLoDThreshold"), std::string("n:") + row.value);
        // Read without a filter, so the popup message counts too: first the slot call, then the
        // message, and nothing else. Both must show the clamped value, not the plain sum.
        const Texts trace = flow.TraceTexts();
        ASSERT_EQ(trace.size(), 2u) << row.delta;
        EXPECT_NE(trace[0].find(std::string(", n:") + row.value + ")"), std::string::npos) << trace[0];
        EXPECT_EQ(trace[1].find("send u0 GenericPopupAI.onCreatePopup("), 0u) << trace[1];
        EXPECT_NE(trace[1].find(std::string(", s:Current Terrain LoD Switch Threshold: ") + row.value + ", n:1, n:3)"),
                  std::string::npos)
            << trace[1];
    }
}
