// LightManager on a host scene with a sun light and a sky dome: its
// tables, the start-up switches, the light configurations, the blend and
// its reset, the linear and saw-tooth effects on the host clock, the debug
// handlers, the allocation-free blend frame and the light settings' bad
// input.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "EngineCore/HighLevel/AI/AIModelManager.h"
#include "EngineCore/HighLevel/Game/Game.h"
#include "EngineCore/HighLevel/Object/Object.h"
#include "EngineCore/HighLevel/Object/ObjectAttributes/ObjectShapeAttributes.h"
#include "EngineCore/LowLevel/Core/Base/Memory.h"
#include "EngineCore/LowLevel/Graphics/GFXMesh.h"
#include "flow/MainAI.h"
#include "support/AIProbeModel.h"
#include "support/FlowModelHost.h"
#include "support/ModelTables.h"
#include "tower/LightManager.h"

using Value = OVXX::AIVariable;
using Arg = ScriptTestHost::Arg;
using OVXX::B;
using OVXX::N;
using OVXX::S;
using ScriptAPI::Slot;
using Texts = std::vector<std::string>;
using FloatList = std::vector<float>;

namespace {

constexpr u32 kScene = 1;
// Tolerance for values that stay floats. Ambient colours and sky-dome overrides read back from the
// engine are compared to 1/255 instead.
constexpr float kEps = 1e-5f;

// The number arguments of a traced call, in order.
FloatList NumbersOf(const std::string& line) {
    FloatList out;
    // strtof stops at the comma or bracket after the number, so "n:0.4, n:0.6, n:0.8" gives three
    // floats, and a handle among the arguments is passed over. A text argument containing "n:"
    // would be read as a number, so use this for calls without texts.
    for (size_t at = line.find("n:"); at != std::string::npos; at = line.find("n:", at + 2)) {
        out.push_back(std::strtof(line.c_str() + at + 2, nullptr));
    }
    return out;
}

void ExpectNear(const FloatList& actual, const FloatList& expected, const std::string& what) {
    // A different length ends this helper before the loop could read past the shorter list. The
    // calling test goes on.
    ASSERT_EQ(actual.size(), expected.size()) << what;
    for (size_t i = 0; i < actual.size(); ++i) {
        EXPECT_NEAR(actual[i], expected[i], kEps) << what << " at " << i;
    }
}

// Two plain settings and the effects the powers send.
constexpr const char* kSettings = R"(<LightSettings>
  <Light LuminenceAdd="24.1"/>
  <Settings>
    <Setting Name="Storm">
      <Ambient Red="64" Green="128" Blue="192"/>
      <SunLight Red="32" Green="32" Blue="255"/>
      <FogColor Red="16" Green="48" Blue="80" Density="0.5"/>
      <Bloom Intensity="1.5"/>
      <SkyDome Red="128" Green="64" Blue="32" Intensity="0.75"/>
    </Setting>
    <Setting Name="Dark">
      <Ambient Red="0" Green="0" Blue="0"/>
      <SunLight Red="0" Green="0" Blue="0"/>
      <FogColor Red="0" Green="0" Blue="0" Density="1"/>
      <Bloom Intensity="0"/>
      <SkyDome Red="0" Green="0" Blue="0" Intensity="0.25"/>
    </Setting>
  </Settings>
  <Effets>
    <Linear Name="Tempest" To="Storm" Duration="2"/>
    <Linear Name="LightningBolt" To="Dark" Duration="1"/>
    <Linear Name="Tsunami" To="Storm" Duration="0.5"/>
    <SawTooth Name="Flashes" From="Storm" To="Dark" Number="4" FactorMin="0.5" SpeedIn="10" SpeedOut="5" Duration="2"/>
  </Effets>
</LightSettings>)";

class LightManagerTest : public ::testing::Test {
protected:
    // MainAI comes first because LoadSettings() puts the document into one of its variables. The
    // scene and sun then get the light that the model will capture as the level's own.
    LightManagerTest() {
        flow.Attach("MainAI");
        flow.Tick();
        // The time is static and outlives a test, so each test sets it back.
        sGameTime = 0.0f;
        // The effects take their time from this package call. Answering it from sGameTime lets a
        // test place the clock exactly, as the saw-tooth tests do with 10 seconds.
        flow.OverridePackage("korvaGame", "getElapsedInGameTime", [](i32, const Value*, Value* results) {
            results[0] = N(sGameTime);
            return 1;
        });
        manager = NewObject();
        sun = NewObject();
        sun->CreateAttributes(Object::kAttributeLight, false);
        // The model finds its sun by looking into the scene at onInit, so the object must be
        // tagged before the model is attached.
        Tag(sun, "LightDir01");
        // The answer belongs to one manager object. Restart() has to give it again for each new
        // one.
        flow.AnswerVariable("SceneManagerAI", "bDisableFog", Arg::Boolean(false), manager);
        // The level's own light.
        SceneCall(Slot::scene_setAmbientColor, {N(0.2f), N(0.2f), N(0.2f)});
        SceneCall(Slot::scene_setFogColor, {N(0.4f), N(0.6f), N(0.8f)});
        SceneCall(Slot::scene_setFogDensity, {N(0.125f)});
        SceneCall(Slot::scene_setBloomIntensity, {N(0.4f)});
        ObjectCall(sun, Slot::light_setColor, {N(1.0f), N(0.8f), N(0.6f)});
    }
    ~LightManagerTest() override {
        // The shape attribute goes first, while the mesh it was given still exists. After that the
        // fixture gives up its own reference.
        if (dome != nullptr) {
            dome->DestroyAttributes(Object::kAttributeShape, false);
            mesh->Release();
        }
    }

    // Ids come from one rising counter, so no two objects share one. With inScene false the object
    // belongs to no scene, the case in which onInit must do nothing.
    Object* NewObject(bool inScene = true) {
        Object* object = flow.Host().AddObject(nextId++, inScene ? kScene : 0);
        if (inScene) {
            object->SetScene(flow.Host().GetGame()->FindReferencedScene(Game::GetSceneKey(String("HostScene1"))));
        }
        return object;
    }
    // Call this before Load(), which is where the model looks the dome up by its tag. The mesh
    // needs a subset because the material overrides are read back from subset 0.
    void AddSkyDome() {
        ASSERT_TRUE(GFXMesh::New(&mesh));
        mesh->AddSubset();
        dome = NewObject();
        dome->CreateAttributes(Object::kAttributeShape, false);
        auto* shape = static_cast<ObjectShapeAttributes*>(dome->GetAttributes(Object::kAttributeShape));
        ASSERT_TRUE(shape->SetMesh(mesh));
        Tag(dome, "SkyDome");
    }
    Value H(Object* object) { return flow.Host().H(AIModelManager::kHandleObject, object); }
    ScriptTestHost::CallResult ObjectCall(Object* object, Slot slot, std::vector<Value> arguments) {
        ScriptTestHost::Scope scope(flow.Host());
        arguments.insert(arguments.begin(), H(object));
        return flow.Host().Call(slot, arguments);
    }
    // The scene is reached through the current manager object, so these calls need a manager that
    // is in a scene.
    ScriptTestHost::CallResult SceneCall(Slot slot, std::vector<Value> arguments = {}) {
        ScriptTestHost::Scope scope(flow.Host());
        arguments.insert(arguments.begin(), flow.Host().Call(Slot::object_getScene, {H(manager)}).results[0]);
        return flow.Host().Call(slot, arguments);
    }
    void Tag(Object* object, const char* tag) {
        ScriptTestHost::Scope scope(flow.Host());
        const Value s = flow.Host().Call(Slot::object_getScene, {H(object)}).results[0];
        flow.Host().Call(Slot::scene_setObjectTagEx, {s, H(object), flow.Host().S(tag)});
    }
    // A new resource name for each document keeps an earlier text from being found again. Load()
    // reads the configurations from MainAI's variable, and onInit reads LuminenceAdd from it when
    // it switches the bloom off, so this must come before both.
    void LoadSettings(const std::string& text) {
        const std::string name = "LightSettings" + std::to_string(nextId++);
        flow.AddXMLResource(name, text);
        flow.RunAs("MainAI", [&] {
            MainAI m;
            ASSERT_TRUE(OVXX::xml.createFromResource(m.GetVariable(S("xLightSettings")), S(name.c_str())).IsTrue());
        });
    }
    // Attaches the model (its onInit runs with the defaults); with
    // variables given, sets them and runs onInit again.
    void Start(const std::vector<std::pair<const char*, Value>>& variables = {}) {
        instance = flow.Attach("LightManager", manager);
        As([](LightManager&) {});
        // Variables can be set only on an attached instance, after its first onInit has run with
        // the defaults. The second onInit is the one that acts on them, for example by switching
        // the bloom off.
        if (!variables.empty()) {
            As([&](LightManager& m) {
                for (const auto& [name, value] : variables) {
                    m.SetVariable(S(name), value);
                }
                m.onInit(0, nullptr);
            });
        }
    }
    // A new manager object with the model started on it.
    void Restart(const std::vector<std::pair<const char*, Value>>& variables = {}) {
        // A new object gives the model fresh variables. The scene and the sun are shared, however,
        // and keep whatever an earlier manager wrote to them.
        manager = NewObject();
        flow.AnswerVariable("SceneManagerAI", "bDisableFog", Arg::Boolean(false), manager);
        Start(variables);
    }
    void Load() {
        As([](LightManager& m) { m.onLoad(0, nullptr); });
    }
    // The LightManager built here holds nothing of its own from call to call. What lasts lies in
    // the instance's variables, so each helper can make a new one inside the run.
    void As(const std::function<void(LightManager&)>& body) {
        flow.Host().RunAs(instance, [&] {
            LightManager model;
            body(model);
        });
    }
    // The handler runs at once and is not posted. A state change it asks for still waits for the
    // next flush or frame, which is why tests call Tick() or Frame() before they read State(). Any
    // handler name other than onAddEffect is taken as the stop.
    void Send(const char* handler, const char* name) {
        As([&](LightManager& m) {
            const Value argument = S(name);
            if (std::string(handler) == "onAddEffect") {
                m.onAddEffect(1, &argument);
            } else {
                m.onStopEffect(1, &argument);
            }
        });
    }
    std::string VarText(const char* name) {
        std::string text;
        As([&](LightManager& m) { text = ai_probe::Describe(m.GetVariable(S(name))); });
        return text;
    }
    float Num(const char* name) {
        float value = 0.0f;
        As([&](LightManager& m) { value = m.GetVariable(S(name)).ToNumber(); });
        return value;
    }
    Texts Items(const char* name) {
        Texts items;
        As([&](LightManager& m) {
            const Value t = m.GetVariable(S(name));
            const int size = static_cast<int>(OVXX::table.getSize(t).ToNumber());
            for (int i = 0; i < size; ++i) {
                items.push_back(ai_probe::Describe(OVXX::table.getAt(t, N(static_cast<float>(i)))));
            }
        });
        return items;
    }
    // The tables are flat, so first is a position and not a row number: the third configuration
    // starts at 2 * 16 = 32. Without a count one whole row is read.
    FloatList Values(const char* table, int first, int count = LightManager::kRowLength) {
        FloatList row;
        As([&](LightManager& m) {
            const Value t = m.GetVariable(S(table));
            for (int i = 0; i < count; ++i) {
                row.push_back(OVXX::table.getAt(t, N(static_cast<float>(first + i))).ToNumber());
            }
        });
        return row;
    }
    float Index(const char* name) {
        // -2 is no table position, so it shows up if the body never ran.
        float at = -2.0f;
        As([&](LightManager& m) {
            at = OVXX::hashtable.get(m.GetVariable(S("htConfigIndexByName")), S(name)).ToNumber();
        });
        return at;
    }
    std::string State() {
        ScriptTestHost::Scope scope(flow.Host());
        const char* text = flow.Host()
                               .Call(Slot::object_getAIState, {H(manager), flow.Host().S("LightManager")})
                               .results[0]
                               .ToString();
        return text != nullptr ? text : "";
    }
    // One frame of dt seconds of game time too.
    void Frame(float dt) {
        // The time moves before the tick, so the model already sees the new time in this frame.
        // Calling flow.Tick() alone leaves the game time where it was.
        sGameTime += dt;
        flow.Tick(dt);
    }
    // The traced calls of the slot's name, as their number arguments.
    std::vector<FloatList> Calls(const std::string& name) {
        std::vector<FloatList> calls;
        // The opening bracket belongs to the search text, so that a slot whose name merely begins
        // the same way is not counted.
        for (const std::string& line : flow.TraceTexts("call " + name + "(")) {
            calls.push_back(NumbersOf(line));
        }
        return calls;
    }
    int LogCount(const std::string& text) {
        int count = 0;
        for (const std::string& line : flow.Host().LogTexts()) {
            count += line.find(text) != std::string::npos ? 1 : 0;
        }
        return count;
    }
    void TraceLight() {
        // Only the slots listed here appear in Calls(). A new light-writing slot must be added, or
        // an expectation that it was not called would pass without checking anything. Tests call
        // this after Load() to keep the set-up's writes out.
        flow.TraceSlots({Slot::scene_setAmbientColor, Slot::light_setColor, Slot::scene_setFogColor,
                         Slot::scene_setFogDensity, Slot::scene_setBloomIntensity,
                         Slot::shape_overrideMeshMaterialAmbient, Slot::shape_overrideMeshMaterialEmissive,
                         Slot::shape_overrideMeshSubsetMaterialFactorsC});
    }

    // Static because the package override is a lambda without captures.
    static inline float sGameTime = 0.0f;

    FlowModelHost flow;
    u32 nextId = 20;
    Object* manager = nullptr;
    Object* sun = nullptr;
    Object* dome = nullptr;
    GFXMesh* mesh = nullptr;
    AIModelInstance* instance = nullptr;
};

// The level's own light as the host scene reads it back.
const FloatList kAmbient = {0.2f, 0.2f, 0.2f};
const FloatList kSun = {1.0f, 0.8f, 0.6f};
const FloatList kFog = {0.4f, 0.6f, 0.8f};

// Joins several calls into one list, so a single comparison also checks how many there were: two
// colour writes would give six numbers where three are expected.
FloatList Cat(const std::vector<FloatList>& parts) {
    FloatList out;
    for (const FloatList& p : parts) {
        out.insert(out.end(), p.begin(), p.end());
    }
    return out;
}

}  // namespace

TEST_F(LightManagerTest, Tables) {
    ExpectModelTables<LightManager>({4, 8, 31});
}

TEST_F(LightManagerTest, InitSwitchesShadowsBloomAndSaturation) {
    flow.TraceSlots({Slot::application_setOption, Slot::scene_setAmbientColor});
    SceneCall(Slot::scene_setPostEffect2Parameters, {N(0.5f), N(0.25f), N(0.75f), N(1.0f)});
    // The expected values are read back from the scene, so the test compares like with like even
    // if the engine alters what was set.
    const FloatList saturation = SceneCall(Slot::scene_getPostEffect2Parameters).Numbers();
    LoadSettings(kSettings);
    Start();
    // The defaults: shadows on in the switch-on order, bloom and saturation
    // kept.
    std::vector<FloatList> options = Calls("application.setOption");
    // The list is pairs of option and value in the order of the calls: 16 to 1, 17 to 1024, 20 to
    // 1, 19 to 4, 18 to 0.
    ExpectNear(Cat(options), {16, 1, 17, 1024, 20, 1, 19, 4, 18, 0}, "shadows on");
    EXPECT_TRUE(Calls("scene.setAmbientColor").empty());
    ExpectNear(Values("tSceneSaturation", 0, 4), saturation, "captured saturation");
    EXPECT_EQ(VarText("bDisableFog"), "b:0");
    EXPECT_EQ(VarText("hSunLight"), "o:" + std::to_string(sun->GetID()));

    struct Row {
        const char* what;
        const char* settings;  // null: the bloom switched off is 0
        FloatList ambient;     // before
        FloatList compensated;  // empty: no ambient written
    };
    // Switching the bloom off is made up for in the ambient light. 24.1 / 241 adds 0.1, so grey
    // 0.2 becomes 0.3. The colour 0.2, 0.4, 0.6 has its middle at 0.4, and raising that to 0.5
    // multiplies all three by 1.25. Without a Light element 30 is used, about 0.1245. A Light
    // element without the attribute adds 0, yet the unchanged colour is still written. With the
    // bloom already at 0 nothing is written.
    const Row rows[] = {
        {"grey, LuminenceAdd 24.1", kSettings, {0.2f, 0.2f, 0.2f}, {0.3f, 0.3f, 0.3f}},
        {"colour keeps its hue", kSettings, {0.2f, 0.4f, 0.6f}, {0.25f, 0.5f, 0.75f}},
        {"no Light element: 30/241",
         "<L><Settings/></L>",
         {0.2f, 0.2f, 0.2f},
         {0.2f + 30.0f / 241.0f, 0.2f + 30.0f / 241.0f, 0.2f + 30.0f / 241.0f}},
        {"Light without LuminenceAdd", "<L><Light/></L>", {0.2f, 0.4f, 0.6f}, {0.2f, 0.4f, 0.6f}},
        {"bloom already 0", nullptr, {0.2f, 0.2f, 0.2f}, {}},
    };
    for (const Row& row : rows) {
        LoadSettings(row.settings != nullptr ? row.settings : kSettings);
        SceneCall(Slot::scene_setAmbientColor, {N(row.ambient[0]), N(row.ambient[1]), N(row.ambient[2])});
        // The row before has left the bloom at 0, which would skip the compensation, so it is set
        // up again here.
        SceneCall(Slot::scene_setBloomIntensity, {N(row.settings != nullptr ? 0.4f : 0.0f)});
        flow.AnswerVariable("SceneManagerAI", "bDisableFog", Arg::Boolean(true), manager);
        flow.ClearTrace();
        As([](LightManager& m) {
            m.SetVariable(S("bDisableBloom"), B(true));
            m.SetVariable(S("bDisableShadow"), B(true));
            m.SetVariable(S("bDisableSaturation"), B(true));
            m.onInit(0, nullptr);
        });
        // Switching the shadows off takes one option, while switching them on takes five.
        ExpectNear(Cat(Calls("application.setOption")), {16, 0}, row.what);
        EXPECT_NEAR(SceneCall(Slot::scene_getBloomIntensity).results[0].ToNumber(), 0.0f, kEps) << row.what;
        ExpectNear(SceneCall(Slot::scene_getPostEffect2Parameters).Numbers(), {0, 0, 0, 0}, row.what);
        const std::vector<FloatList> written = Calls("scene.setAmbientColor");
        if (row.compensated.empty()) {
            EXPECT_TRUE(written.empty()) << row.what;
        } else {
            ASSERT_EQ(written.size(), 1u) << row.what;
            ExpectNear(written[0], row.compensated, row.what);
        }
        EXPECT_EQ(VarText("bDisableFog"), "b:1") << row.what;
    }
}

TEST_F(LightManagerTest, InitWithoutSceneDoesNothing) {
    // The tagged sun is in the scene, but this manager is not. Without a scene of its own the
    // model finds no sun and sets no option, not even for the bloom it was told to disable.
    manager = NewObject(false);
    flow.TraceSlots({Slot::application_setOption, Slot::scene_setBloomIntensity});
    Start({{"bDisableBloom", B(true)}});
    EXPECT_EQ(flow.TraceTexts("call "), Texts{});
    EXPECT_EQ(VarText("hSunLight"), "nil");
}

TEST_F(LightManagerTest, LoadReadsTheConfigurationsAndAddsTheScenesOwn) {
    // Colours in the document are divided by 256 and not by 255, so a full 255 becomes 0.99609375.
    const float k256 = 1.0f / 256.0f;
    // A row has 16 values: ambient, sun and fog colour, fog density, bloom, sky-dome colour,
    // sky-dome intensity and the dome's weight. The level's own row has -1 for the four sky-dome
    // values, which means none, and weight 0.
    const FloatList inGame = Cat({kAmbient, kSun, kFog, {0.125f, 0.4f, -1, -1, -1, -1, 0}});
    const FloatList storm = {64 * k256, 128 * k256, 192 * k256, 32 * k256, 32 * k256, 0.99609375f,
                             16 * k256, 48 * k256,  80 * k256,  0.5f,      1.5f,      128 * k256,
                             64 * k256, 32 * k256,  0.75f,      1.0f};
    const char* grey = R"(<Setting Name="Grey"><Ambient Red="128" Green="128" Blue="128"/>
        <SunLight Red="0" Green="0" Blue="0"/><FogColor Red="0" Green="0" Blue="0" Density="1"/>
        <SkyDome Red="10" Green="20" Blue="30" Intensity="0.5"/></Setting>)";
    const FloatList greySky = {10 * k256, 20 * k256, 30 * k256, 0.5f};
    struct Expect {
        const char* name;
        float index;
        FloatList row;
    };
    struct Row {
        const char* what;
        std::string settings;
        int rows;
        std::vector<Expect> expect;
        int warnings;
    };
    const auto doc = [](const std::string& settings) { return "<L><Settings>" + settings + "</Settings></L>"; };
    // A derived setting starts from the level's light and goes the given share of the way to its
    // source. At 50 % ambient is 0.2 + 0.3 * 0.5 = 0.35 and density 0.125 + 0.875 * 0.5 = 0.5625,
    // and its own Ambient element is not used. At 150 % the same sum gives 0.65, and the sun falls
    // below zero. The sky-dome values are copied whole, and the share becomes the weight. A
    // missing Density or Bloom takes the level's value, but a missing SunLight gives 0.
    const std::vector<Row> rows = {
        {"two plain settings", kSettings, 3, {{"Storm", 0, storm}, {"InGame", 32, inGame}}, 0},
        {"no Density, no Bloom: the start values",
         doc(R"(<Setting Name="P"><Ambient Red="0" Green="0" Blue="0"/><FogColor Red="0" Green="0" Blue="0"/>
                <SkyDome Red="0" Green="0" Blue="0" Intensity="0"/></Setting>)"),
         2,
         {{"P", 0, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0.125f, 0.4f, 0, 0, 0, 0, 1}}, {"InGame", 16, inGame}},
         0},
        {"derived at 50 % from a later setting",
         doc(std::string(R"(<Setting Name="Half" SettingFrom="Grey" Percentage="50"><Ambient Red="255"/></Setting>)") +
             grey),
         3,
         {{"Half", 0, Cat({{0.35f, 0.35f, 0.35f, 0.5f, 0.4f, 0.3f, 0.2f, 0.3f, 0.4f, 0.5625f, 0.4f}, greySky, {0.5f}})},
          {"Grey", 16, Cat({{0.5f, 0.5f, 0.5f, 0, 0, 0, 0, 0, 0, 1, 0.4f}, greySky, {1}})},
          {"InGame", 32, inGame}},
         0},
        {"Percentage absent is 100, 150 extrapolates",
         doc(std::string(grey) + R"(<Setting Name="Full" SettingFrom="Grey"/>)" +
             R"(<Setting Name="More" SettingFrom="Grey" Percentage="150"/>)"),
         4,
         {{"Full", 16, Cat({{0.5f, 0.5f, 0.5f, 0, 0, 0, 0, 0, 0, 1, 0.4f}, greySky, {1}})},
          {"More", 32,
           Cat({{0.65f, 0.65f, 0.65f, -0.5f, -0.4f, -0.3f, -0.2f, -0.3f, -0.4f, 1.4375f, 0.4f}, greySky, {1.5f}})}},
         0},
        {"a repeated name keeps the later position",
         doc(std::string(grey) + R"(<Setting Name="Grey" SettingFrom="Grey"/>)"),
         3,
         {{"Grey", 16, Cat({{0.5f, 0.5f, 0.5f, 0, 0, 0, 0, 0, 0, 1, 0.4f}, greySky, {1}})}, {"InGame", 32, inGame}},
         0},
        {"an unknown source stores the scene's light",
         doc(std::string(R"(<Setting Name="X" SettingFrom="Nope"/>)") + grey),
         3,
         {{"X", 0, inGame},
          {"Grey", 16, Cat({{0.5f, 0.5f, 0.5f, 0, 0, 0, 0, 0, 0, 1, 0.4f}, greySky, {1}})},
          {"InGame", 32, inGame}},
         1},
        {"no settings", "<L/>", 1, {{"InGame", 0, inGame}}, 0},
    };
    for (const Row& row : rows) {
        LoadSettings(row.settings);
        // The variable is set to 10 on purpose: rows must still be 16 values long.
        Restart({{"nNbElementsPerConfig", N(10)}});
        // Cleared after the restart, so that the warnings counted below come from Load() alone.
        flow.Host().GetLog().Clear();
        Load();
        // One row for each Setting element, repeated names included, and one more for the level's
        // own light, which is stored last under "InGame".
        EXPECT_EQ(Items("tConfigTable").size(), static_cast<size_t>(16 * row.rows)) << row.what;
        for (const Expect& e : row.expect) {
            EXPECT_EQ(Index(e.name), e.index) << row.what << " " << e.name;
            ExpectNear(Values("tConfigTable", static_cast<int>(e.index)), e.row, std::string(row.what) + " " + e.name);
        }
        EXPECT_EQ(LogCount("derives from the unknown setting"), row.warnings) << row.what;
        // Load() also captures the level's light as the side a blend starts from, in the same
        // layout as a configuration row.
        ExpectNear(Values("tFromConfig", 0), Cat({kAmbient, kSun, kFog, {0.125f, 0.4f, -1, -1, -1, -1, 0}}), row.what);
        EXPECT_EQ(VarText("hSkyDome"), "nil") << row.what;
    }
    // The sky dome is found by its tag.
    AddSkyDome();
    Restart();
    Load();
    EXPECT_EQ(VarText("hSkyDome"), "o:" + std::to_string(dome->GetID()));
}

namespace {

// The blend as the test expects it, with the factor held between 0 and 1: a factor of 1.5 gives
// exactly b.
float Lerp(float a, float b, float f) {
    const float c = f < 0 ? 0 : (f > 1 ? 1 : f);
    return a + (b - a) * c;
}

FloatList LerpAll(const FloatList& a, const FloatList& b, float f) {
    FloatList out;
    for (size_t i = 0; i < a.size(); ++i) {
        out.push_back(Lerp(a[i], b[i], f));
    }
    return out;
}

FloatList Slice(const FloatList& row, size_t first, size_t count) {
    return FloatList(row.begin() + static_cast<std::ptrdiff_t>(first),
                     row.begin() + static_cast<std::ptrdiff_t>(first + count));
}

}  // namespace

TEST_F(LightManagerTest, BlendWritesTheSceneSunAndSkyDome) {
    AddSkyDome();
    LoadSettings(kSettings);
    Restart();
    Load();
    const FloatList storm = Values("tConfigTable", 0);
    const FloatList from = Values("tFromConfig", 0);
    TraceLight();
    struct Case {
        float f;
        float weight;
    };
    // weight = the aim's weight (1) x f squared, the last factor unclamped.
    const Case cases[] = {{0, 0}, {1, 1}, {1.5f, 1.5f}, {-0.5f, 0}, {0.5f, 0.25f}};
    // Colours, density and bloom use the held factor, so 1.5 must write Storm itself. The dome's
    // weight multiplies the held factor by the raw one: 1 * 1.5 = 1.5, 0 * -0.5 = 0 and 0.5 * 0.5
    // = 0.25. nFactor keeps the raw value in all cases.
    for (const Case& c : cases) {
        flow.ClearTrace();
        As([&](LightManager& m) {
            m.setAimedConfiguration(S("Storm"));
            m.applyFactor(c.f);
        });
        const std::string what = "f " + std::to_string(c.f);
        EXPECT_NEAR(Num("nFactor"), c.f, kEps) << what;
        // Checks that the slot was written exactly once. The empty list for no call avoids reading
        // a missing element, and the length check then reports it.
        const auto one = [&](const std::string& name) {
            const std::vector<FloatList> calls = Calls(name);
            EXPECT_EQ(calls.size(), 1u) << what << " " << name;
            return calls.empty() ? FloatList{} : calls[0];
        };
        ExpectNear(one("scene.setAmbientColor"), LerpAll(Slice(from, 0, 3), Slice(storm, 0, 3), c.f), what);
        ExpectNear(one("light.setColor"), LerpAll(Slice(from, 3, 3), Slice(storm, 3, 3), c.f), what);
        ExpectNear(one("scene.setFogColor"), LerpAll(Slice(from, 6, 3), Slice(storm, 6, 3), c.f), what);
        ExpectNear(one("scene.setFogDensity"), {Lerp(from[9], storm[9], c.f)}, what);
        ExpectNear(one("scene.setBloomIntensity"), {Lerp(from[10], storm[10], c.f)}, what);
        // The level's own light has no sky-dome colour: the aim's is written.
        ExpectNear(one("shape.overrideMeshMaterialAmbient"), Cat({Slice(storm, 11, 3), {c.weight}}), what);
        // Both dome switches are off by default: the ambient override is used, and the intensity
        // pair is left alone.
        EXPECT_TRUE(Calls("shape.overrideMeshMaterialEmissive").empty()) << what;
        EXPECT_TRUE(Calls("shape.overrideMeshSubsetMaterialFactorsC").empty()) << what;
    }
    // At f = 1 the host scene and sun read back the aimed row (to the byte).
    As([](LightManager& m) { m.applyFactor(1); });
    const FloatList ambient = SceneCall(Slot::scene_getAmbientColor).Numbers();
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_NEAR(ambient[i], storm[i], 1.0f / 255.0f) << i;
    }
    EXPECT_NEAR(SceneCall(Slot::scene_getFogDensity).results[0].ToNumber(), storm[9], kEps);
    // Read from subset 0, the one AddSkyDome() gave the mesh. The override's fourth number is its
    // weight, which at factor 1 is the full 1.
    const FloatList override = ObjectCall(dome, Slot::shape_getMeshSubsetMaterialAmbientOverride, {N(0)}).Numbers();
    ASSERT_EQ(override.size(), 4u);
    EXPECT_NEAR(override[0], storm[11], 1.0f / 255.0f);
    EXPECT_NEAR(override[3], 1.0f, 1.0f / 255.0f);

    // Emissive instead of ambient, and the intensity pair.
    As([](LightManager& m) {
        m.SetVariable(S("bSkyDomeUseEmissive"), B(true));
        m.SetVariable(S("bSkyDomeUseEffectIntensity"), B(true));
        // After this the starting side has neither a sky-dome colour nor an intensity, so the
        // aim's values are written as they are and only the weight follows the factor.
        m.resetFromConfiguration();
        m.setAimedConfiguration(S("Storm"));
    });
    flow.ClearTrace();
    As([](LightManager& m) { m.applyFactor(0.5f); });
    EXPECT_TRUE(Calls("shape.overrideMeshMaterialAmbient").empty());
    ExpectNear(Cat(Calls("shape.overrideMeshMaterialEmissive")), Cat({Slice(storm, 11, 3), {0.25f}}), "emissive");
    // From -1 the aim's intensity, at the same weight.
    ExpectNear(Cat(Calls("shape.overrideMeshSubsetMaterialFactorsC")), {0, storm[14], 0.25f}, "intensity");
}

TEST_F(LightManagerTest, BlendBackFromASkyDomeColourAndTheFallbacks) {
    AddSkyDome();
    LoadSettings(kSettings);
    Restart();
    Load();
    const FloatList storm = Values("tConfigTable", 0);
    // The sky dome wears Storm's colour at full weight; the capture reads it
    // (the ambient override, also in emissive mode) with the pair's first
    // value.
    As([](LightManager& m) {
        m.setAimedConfiguration(S("Storm"));
        m.applyFactor(1);
        // Set before the capture to show that the colour still comes from the ambient override,
        // although blends would now write the emissive one.
        m.SetVariable(S("bSkyDomeUseEmissive"), B(true));
        m.captureCurrentLight();
    });
    const FloatList captured = Values("tFromConfig", 0);
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_NEAR(captured[11 + i], storm[11 + i], 1.0f / 255.0f) << i;
    }
    // The level's row has -1 here. A dome that wears an override yields a real intensity, so a
    // later blend has a value to start from.
    EXPECT_NE(captured[14], -1.0f);
    EXPECT_EQ(captured[15], 0.0f);
    As([](LightManager& m) { m.SetVariable(S("bSkyDomeUseEmissive"), B(false)); });

    // Toward "InGame" (no sky colour, weight 0): the captured colour, off.
    TraceLight();
    // The aim has no sky colour, so there is nothing to blend toward and the captured colour stays
    // for every factor. The aim's weight is 0, and the written weight is therefore 0 throughout,
    // even at the start.
    for (const float f : {0.0f, 0.5f, 1.0f}) {
        flow.ClearTrace();
        As([&](LightManager& m) {
            m.setAimedConfiguration(S("InGame"));
            m.applyFactor(f);
        });
        ExpectNear(Cat(Calls("shape.overrideMeshMaterialAmbient")), Cat({Slice(captured, 11, 3), {0}}),
                   "to InGame " + std::to_string(f));
    }
    // With no sky colour on either side the aim's -1 is written (the engine
    // clamps it to 0), at the aim's weight.
    As([](LightManager& m) { m.resetFromConfiguration(); });
    flow.ClearTrace();
    As([](LightManager& m) {
        m.setAimedConfiguration(S("InGame"));
        m.applyFactor(1);
    });
    ExpectNear(Cat(Calls("shape.overrideMeshMaterialAmbient")), {-1, -1, -1, 0}, "both -1");
}

TEST_F(LightManagerTest, DisabledFogAndBloomAreNeverBlendedAndResetRestoresTheLevel) {
    AddSkyDome();
    LoadSettings(kSettings);
    flow.AnswerVariable("SceneManagerAI", "bDisableFog", Arg::Boolean(true), manager);
    Start({{"bDisableBloom", B(true)}});
    Load();
    // Storm takes 0 to 15 and Dark 16 to 31, so the level's own row starts at 32.
    const FloatList inGame = Values("tConfigTable", 32);
    EXPECT_EQ(inGame[10], 0.0f);  // the bloom switched off at start-up
    TraceLight();
    As([](LightManager& m) {
        m.setAimedConfiguration(S("Storm"));
        m.applyFactor(1);
    });
    EXPECT_TRUE(Calls("scene.setFogColor").empty());
    EXPECT_TRUE(Calls("scene.setFogDensity").empty());
    EXPECT_TRUE(Calls("scene.setBloomIntensity").empty());
    // The ambient write shows that the blend did run, and that only the fog and bloom parts were
    // left out.
    EXPECT_EQ(Calls("scene.setAmbientColor").size(), 1u);

    // onReset from a running effect: the level's light (fog too), the
    // overrides off, the stack empty and idle.
    Send("onAddEffect", "Tempest");
    // Set by hand so that the reset has a saw-tooth name to clear. No saw-tooth effect exists for
    // Tempest's start at this point.
    As([](LightManager& m) { m.SetVariable(S("sCurrentSawToothEffect"), S("Flashes")); });
    flow.Tick();
    ASSERT_EQ(State(), "effectIn");
    flow.ClearTrace();
    As([](LightManager& m) { m.onReset(0, nullptr); });
    // A frame of no length applies the queued return to idle without moving any effect along.
    flow.Tick(0);
    ExpectNear(Cat(Calls("scene.setAmbientColor")), Slice(inGame, 0, 3), "reset ambient");
    ExpectNear(Cat(Calls("light.setColor")), Slice(inGame, 3, 3), "reset sun");
    // The fog is written back even though it is disabled for blending, whereas the disabled bloom
    // is not touched.
    ExpectNear(Cat(Calls("scene.setFogColor")), Slice(inGame, 6, 3), "reset fog");
    ExpectNear(Cat(Calls("scene.setFogDensity")), {inGame[9]}, "reset density");
    EXPECT_TRUE(Calls("scene.setBloomIntensity").empty());
    ExpectNear(Cat(Calls("shape.overrideMeshMaterialAmbient")), {0, 0, 0, 0}, "reset override");
    ExpectNear(Cat(Calls("shape.overrideMeshSubsetMaterialFactorsC")), {0, 0, 0}, "reset pair");
    EXPECT_EQ(State(), "idle");
    EXPECT_EQ(Items("tCurrentRunningEffect"), Texts{});
    EXPECT_EQ(VarText("sCurrentSawToothEffect"), "s:");
    // A power's late stop finds the stack empty.
    flow.ClearTrace();
    // The stop finds its effect already gone. It must not start a way out, which would write the
    // light again.
    Send("onStopEffect", "Tempest");
    flow.Tick();
    EXPECT_EQ(State(), "idle");
    EXPECT_TRUE(Calls("scene.setAmbientColor").empty());
}

namespace {

// Three plain settings and linear effects of 2, 1 and 0.5 s; Storm starts
// the saw-tooth toward Dark.
constexpr const char* kEffects = R"(<LightSettings>
  <Settings>
    <Setting Name="Storm"><Ambient Red="64" Green="64" Blue="64"/><SkyDome Red="0" Green="0" Blue="0" Intensity="0"/></Setting>
    <Setting Name="Dark"><Ambient Red="0" Green="0" Blue="0"/><SkyDome Red="0" Green="0" Blue="0" Intensity="0"/></Setting>
    <Setting Name="Dusk"><Ambient Red="128" Green="64" Blue="0"/><SkyDome Red="0" Green="0" Blue="0" Intensity="0"/></Setting>
  </Settings>
  <Effets>
    <Linear Name="Calm" To="Dark" Duration="2"/>
    <Linear Name="MeteorInOut" To="Dusk" Duration="1"/>
    <Linear Name="Tempest" To="Storm" Duration="0.5"/>
    <SawTooth Name="Flashes" From="Storm" To="Dark" Number="4" FactorMin="0.5" SpeedIn="10" SpeedOut="5" Duration="2"/>
  </Effets>
</LightSettings>)";

struct Step {
    // The state after the frame's queued change has been applied. The last step of a run therefore
    // already shows the state that ended it.
    std::string state;
    float factor;
};

}  // namespace

class LightManagerEffects : public LightManagerTest {
protected:
    LightManagerEffects() {
        LoadSettings(kEffects);
        Restart();
        Load();
        // The lists are static because the math.random override has no captures. They are cleared
        // so that no draw of an earlier test remains.
        sDraws.clear();
        sUnits.clear();
        // math.random: low + u (high - low), u from the queue (then 0), the
        // bounds recorded.
        flow.OverrideSlot(Slot::math_random, [](i32 count, const Value* arguments, Value* results) {
            const float low = count > 0 ? arguments[0].ToNumber() : 0.0f;
            const float high = count > 1 ? arguments[1].ToNumber() : 0.0f;
            sDraws.push_back({low, high});
            // The draw has just been recorded, so the n-th draw takes the n-th unit. Once the
            // units run out, each draw gives its low bound. The count runs on over later starts of
            // a saw-tooth, so a second set of teeth does not begin again at the first unit. Set
            // sUnits before the effect starts.
            const float u = sDraws.size() <= sUnits.size() ? sUnits[sDraws.size() - 1] : 0.0f;
            results[0] = N(low + u * (high - low));
            return 1;
        });
    }
    // Frames of dt until the model is idle (at most max), each frame's
    // state (its queued change applied) and factor after it.
    std::vector<Step> Run(float dt, int max = 64) {
        std::vector<Step> steps;
        // The limit ends a run whose model never becomes idle, such as one that is meant to stop
        // in the saw-tooth state.
        for (int i = 0; i < max; ++i) {
            Frame(dt);
            flow.Flush();
            steps.push_back({State(), Num("nFactor")});
            // Any state outside the three effect states ends the run, and that frame is included
            // in the result.
            if (steps.back().state != "effectIn" && steps.back().state != "effectOut" &&
                steps.back().state != "sawToothEffect") {
                break;
            }
        }
        return steps;
    }
    static FloatList Factors(const std::vector<Step>& steps) {
        FloatList out;
        for (const Step& s : steps) {
            out.push_back(s.factor);
        }
        return out;
    }

    static inline std::vector<std::pair<float, float>> sDraws;
    static inline std::vector<float> sUnits;
};

TEST_F(LightManagerEffects, LinearEffectReachesItsTargetAndLeavesIt) {
    Send("onAddEffect", "Calm");
    // With 0.5 s frames the 2 s effect rises by 0.25 a frame and stands at 1 on the fourth. The
    // sum must exceed 2 s before it ends, hence a fifth frame.
    std::vector<Step> in = Run(0.5f);
    // Done on the first frame whose summed times exceed 2 s.
    ASSERT_EQ(in.size(), 5u);
    ExpectNear(Factors(in), {0.25f, 0.5f, 0.75f, 1, 1}, "in");
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(in[i].state, "effectIn") << i;
    }
    EXPECT_EQ(in[4].state, "idle");
    EXPECT_EQ(Num("nAimedConfigIndex"), Index("Dark"));
    // Out: done on the frame that reaches 2 s.
    Send("onStopEffect", "Calm");
    // The way out needs no extra frame: it ends on the fourth, at exactly 2 s. Changing either
    // comparison shifts these counts by one.
    std::vector<Step> out = Run(0.5f);
    ASSERT_EQ(out.size(), 4u);
    ExpectNear(Factors(out), {0.25f, 0.5f, 0.75f, 1}, "out");
    EXPECT_EQ(out[3].state, "idle");
    // With the stack empty there is no effect to return to, so the aim is the level's own row.
    EXPECT_EQ(Num("nAimedConfigIndex"), Index("InGame"));
    EXPECT_EQ(Items("tCurrentRunningEffect"), Texts{});
}

TEST_F(LightManagerEffects, StackedEffectsReturnToTheOneBelow) {
    Send("onAddEffect", "Calm");
    Run(0.5f);
    Send("onAddEffect", "MeteorInOut");
    // 1 s in frames of 0.25 s makes four frames, plus the one that goes past the end.
    EXPECT_EQ(Run(0.25f).size(), 5u);
    EXPECT_EQ(Items("tCurrentRunningEffect"), (Texts{"s:Calm", "s:MeteorInOut"}));
    // Stopping the newest: back to Calm's target at MeteorInOut's speed.
    Send("onStopEffect", "MeteorInOut");
    const std::vector<Step> back = Run(0.25f);
    // Four frames, which is MeteorInOut's 1 s. Calm's 2 s would take eight, as its own stop does
    // below.
    EXPECT_EQ(back.size(), 4u);
    EXPECT_EQ(Num("nAimedConfigIndex"), Index("Dark"));
    EXPECT_EQ(Items("tCurrentRunningEffect"), Texts{"s:Calm"});
    EXPECT_EQ(State(), "idle");
    // Then Calm: back to the level's light at its own speed.
    Send("onStopEffect", "Calm");
    EXPECT_EQ(Run(0.25f).size(), 8u);
    EXPECT_EQ(Num("nAimedConfigIndex"), Index("InGame"));
    EXPECT_EQ(State(), "idle");
}

TEST_F(LightManagerEffects, StopsUnderTheTopChangeNoLight) {
    TraceLight();
    struct Row {
        const char* what;
        std::vector<const char*> added;
        const char* stopped;
        Texts stack;
    };
    // The light follows the newest effect. Removing one below it changes only the stack, and with
    // two copies of Calm the lower goes, so the visible one is left undisturbed. Names that are
    // not running change nothing at all.
    const Row rows[] = {
        {"the lower of two", {"Calm", "MeteorInOut"}, "Calm", {"s:MeteorInOut"}},
        {"the same effect twice: the lower copy", {"Calm", "Calm"}, "Calm", {"s:Calm"}},
        {"not running", {"Calm"}, "MeteorInOut", {"s:Calm"}},
        {"not an effect", {"Calm"}, "Nothing", {"s:Calm"}},
    };
    for (const Row& row : rows) {
        As([](LightManager& m) { m.onReset(0, nullptr); });
        for (const char* name : row.added) {
            Send("onAddEffect", name);
        }
        Run(0.5f);
        const float aim = Num("nAimedConfigIndex");
        flow.ClearTrace();
        Send("onStopEffect", row.stopped);
        // One more frame gives a wrongly queued way out the chance to change the state and write
        // the light.
        Frame(0.5f);
        EXPECT_EQ(flow.TraceTexts("call "), Texts{}) << row.what;
        EXPECT_EQ(Items("tCurrentRunningEffect"), row.stack) << row.what;
        EXPECT_EQ(State(), "idle") << row.what;
        EXPECT_EQ(Num("nAimedConfigIndex"), aim) << row.what;
    }
    // An unknown effect is not started.
    As([](LightManager& m) { m.onReset(0, nullptr); });
    Send("onAddEffect", "Nothing");
    Frame(0.5f);
    EXPECT_EQ(Items("tCurrentRunningEffect"), Texts{});
    EXPECT_EQ(State(), "idle");
}

TEST_F(LightManagerEffects, AddingDuringEffectOutFinishesItFirst) {
    Send("onAddEffect", "Calm");
    Send("onAddEffect", "MeteorInOut");
    Run(0.5f);
    // The way out takes MeteorInOut's 1 s, so after the next frame of 0.25 s it is only a quarter
    // done.
    Send("onStopEffect", "MeteorInOut");
    Frame(0.25f);
    ASSERT_EQ(State(), "effectOut");
    Send("onAddEffect", "Calm");
    Frame(0.25f);
    EXPECT_EQ(State(), "effectIn");
    // MeteorInOut has left the stack although its way out was cut short, and the new Calm lies on
    // top of the old one.
    EXPECT_EQ(Items("tCurrentRunningEffect"), (Texts{"s:Calm", "s:Calm"}));
    EXPECT_EQ(Num("nAimedConfigIndex"), Index("Dark"));
}

TEST_F(LightManagerEffects, SawToothTeethAreDrawnPlayedAndEnd) {
    sGameTime = 10.0f;
    // (time, peak) draws per tooth: tooth 0 falls before the start.
    sUnits = {0.3f, 0.0f, 0.5f, 0.5f, 0.5f, 0.2f, 0.5f, 0.8f};
    As([](LightManager& m) { m.startSawToothEffect(S("Flashes")); });
    ASSERT_EQ(sDraws.size(), 8u);
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(sDraws[2 * i].first, i * 0.5f - 0.25f, kEps) << i;
        EXPECT_NEAR(sDraws[2 * i].second, i * 0.5f + 0.25f, kEps) << i;
        EXPECT_NEAR(sDraws[2 * i + 1].first, 0.5f, kEps) << i;
        EXPECT_NEAR(sDraws[2 * i + 1].second, 1.0f, kEps) << i;
    }
    ExpectNear(Values("tSawTeethTimeAndFactorPerEffect", 0, 8), {9.9f, 0.5f, 10.5f, 0.75f, 11.0f, 0.6f, 11.5f, 0.9f},
               "teeth");
    // The index is a position in the flat list of time and peak pairs. Tooth 0 lies before the
    // start and is skipped, so the next one is tooth 1 at position 2.
    EXPECT_EQ(Num("nNextSawToothIndex"), 2.0f);
    EXPECT_EQ(Num("nAimedConfigIndex"), Index("Dark"));
    EXPECT_EQ(VarText("sCurrentSawToothEffect"), "s:Flashes");
    // The light at the start is captured, and the teeth rise from it toward Dark and fall back to
    // it.
    const FloatList captured = Values("tFromConfig", 0);

    float top = 0.0f;
    // 200 frames are 5 s, well beyond the last tooth at 11.5, so the run ends through the idle
    // state and not through the limit.
    std::vector<Step> steps = Run(0.025f, 200);
    for (const Step& s : steps) {
        top = std::fmax(top, s.factor);
    }
    EXPECT_EQ(steps.back().state, "idle");
    EXPECT_EQ(steps.back().factor, 0.0f);
    // The highest factor seen is the highest drawn peak of the teeth played: a rise is held at the
    // peak even when a frame would carry it past.
    EXPECT_NEAR(top, 0.9f, kEps);
    EXPECT_GT(sGameTime, 11.5f);
    // The light is the captured one again.
    ExpectNear(Slice(SceneCall(Slot::scene_getAmbientColor).Numbers(), 0, 3), Slice(captured, 0, 3), "captured");
}

TEST_F(LightManagerEffects, ToothPeaksAndTakeOver) {
    sGameTime = 10.0f;
    // Tooth 1 at 10.74 (peak 0.9), tooth 2 at 10.76 (peak 0.6) while
    // tooth 1 still rises; teeth 0 and 3 in the past and far ahead.
    sUnits = {0.0f, 0.0f, 0.98f, 0.8f, 0.02f, 0.2f, 0.9f, 0.0f};
    As([](LightManager& m) { m.startSawToothEffect(S("Flashes")); });
    ExpectNear(Values("tSawTeethTimeAndFactorPerEffect", 2, 4), {10.74f, 0.9f, 10.76f, 0.6f}, "teeth");
    // A frame of no length applies the queued state, which the loop below tests before its first
    // step.
    Frame(0.0f);
    struct Seen {
        float time;
        float current;
        float state;
        float factor;
    };
    std::vector<Seen> seen;
    // 80 steps of 0.01 s end near 10.8, after tooth 2 has begun and long before tooth 3 at 11.7.
    for (int i = 0; i < 80 && State() == "sawToothEffect"; ++i) {
        Frame(0.01f);
        seen.push_back({sGameTime, Num("nCurrentSawToothIndex"), Num("nCurrentSawToothState"), Num("nFactor")});
    }
    bool tookOver = false;
    for (size_t i = 0; i < seen.size(); ++i) {
        // Positions again: 4 is tooth 2 and 2 is tooth 1. Once the later tooth has taken over, its
        // own lower peak of 0.6 holds, even if the factor had already risen above that.
        if (seen[i].current == 4.0f) {
            tookOver = true;
            EXPECT_LE(seen[i].factor, 0.6f + kEps) << seen[i].time;
        }
        if (seen[i].current == 2.0f) {
            EXPECT_LE(seen[i].factor, 0.9f + kEps) << seen[i].time;
        }
    }
    EXPECT_TRUE(tookOver);
}

TEST_F(LightManagerEffects, ReachingALinkedTargetStartsTheSawToothAgain) {
    Send("onAddEffect", "Tempest");
    // Two frames of 0.25 s reach Tempest's 0.5 s and the third goes past it. Flashes starts from
    // Storm, the setting Tempest has just reached, so the model goes on into the saw-tooth instead
    // of idle.
    std::vector<Step> in = Run(0.25f, 3);
    EXPECT_EQ(in.back().state, "sawToothEffect");
    // Four teeth with a time and a peak each.
    EXPECT_EQ(sDraws.size(), 8u);
    EXPECT_EQ(VarText("sCurrentSawToothEffect"), "s:Flashes");
    // A newer effect, then its stop: back at Storm, the teeth again.
    Send("onAddEffect", "MeteorInOut");
    // No saw-tooth starts from Dusk, so this one ends in idle.
    EXPECT_EQ(Run(0.25f).back().state, "idle");
    Send("onStopEffect", "MeteorInOut");
    // The way back lasts MeteorInOut's 1 s, four frames, and reaching Storm again starts the teeth
    // once more.
    std::vector<Step> back = Run(0.25f, 4);
    EXPECT_EQ(back.back().state, "sawToothEffect");
    // The second start draws all four teeth anew instead of replaying the first set.
    EXPECT_EQ(sDraws.size(), 16u);
    EXPECT_EQ(Items("tCurrentRunningEffect"), Texts{"s:Tempest"});
}

TEST_F(LightManagerTest, DebugDisplayAndToggles) {
    LoadSettings(kSettings);
    SceneCall(Slot::scene_setPostEffect2Parameters, {N(0.5f), N(0.25f), N(0.75f), N(1.0f)});
    const FloatList saturation = SceneCall(Slot::scene_getPostEffect2Parameters).Numbers();
    Restart();
    Load();

    // Without a sky dome lines 7 and 8 still come, with the engine's zeros.
    flow.Host().GetLog().Clear();
    As([](LightManager& m) { m.onDisplayCurrentValues(0, nullptr); });
    Texts lines;
    // Each text is cut at the class name, so whatever the log puts in front of it does not matter.
    for (const std::string& line : flow.Host().LogTexts()) {
        const size_t at = line.find("LightManager::");
        if (at != std::string::npos) {
            lines.push_back(line.substr(at));
        }
    }
    ASSERT_EQ(lines.size(), 8u);
    EXPECT_EQ(lines[0], "LightManager::onDisplayCurrentValues! ");
    EXPECT_EQ(lines[1], "LightManager::Ambient : 0.2/0.2/0.2");
    EXPECT_EQ(lines[5], "LightManager::Bloom : 0.4");
    EXPECT_EQ(lines[3], "LightManager::Fog : 0.4/0.6/0.8");
    EXPECT_EQ(lines[4], "LightManager::FogDensity : 0.125");
    EXPECT_EQ(lines[6], "LightManager::SkyDome Ambient : 0/0/0/0");
    EXPECT_EQ(lines[7], "LightManager::SkyDome Intensity effect : 1/0");
    EXPECT_EQ(lines[2], "LightManager::SunLight : 1/0.8/0.6");

    // The toggles leave a running effect alone.
    Send("onAddEffect", "Tempest");
    flow.Tick();
    ASSERT_EQ(State(), "effectIn");
    flow.TraceSlots({Slot::application_setOption});
    struct Toggle {
        const char* handler;
        FloatList options;
        const char* popup;
    };
    // Each handler is called twice, off and then on again. The order matters, since every row
    // starts from the state the row before has left.
    const Toggle toggles[] = {
        {"onEnableShadows", {16, 0}, "Shadows disabled"},
        {"onEnableShadows", {16, 1, 17, 1024, 20, 1, 19, 4, 18, 0}, "Shadows enabled"},
        {"onEnableSaturation", {}, "Saturation false"},
        {"onEnableSaturation", {}, "Saturation true"},
    };
    for (const Toggle& t : toggles) {
        flow.ClearTrace();
        As([&](LightManager& m) {
            if (std::string(t.handler) == "onEnableShadows") {
                m.onEnableShadows(0, nullptr);
            } else {
                m.onEnableSaturation(0, nullptr);
            }
        });
        // The saturation rows expect an empty list: saturation is a matter of the scene and sets
        // no application option.
        ExpectNear(Cat(Calls("application.setOption")), t.options, t.popup);
        const Texts sends = flow.TraceTexts("send ");
        ASSERT_EQ(sends.size(), 1u) << t.popup;
        EXPECT_EQ(sends[0].find("send u0 GenericPopupAI.onCreatePopup("), 0u) << sends[0];
        EXPECT_NE(sends[0].find(std::string(", s:") + t.popup + ", n:1, n:3)"), std::string::npos) << sends[0];
        if (std::string(t.popup) == "Saturation false") {
            ExpectNear(SceneCall(Slot::scene_getPostEffect2Parameters).Numbers(), {0, 0, 0, 0}, t.popup);
        }
        if (std::string(t.popup) == "Saturation true") {
            // The second toggle brings back the values captured when the model started, not a
            // default.
            ExpectNear(SceneCall(Slot::scene_getPostEffect2Parameters).Numbers(), saturation, t.popup);
        }
        flow.Flush();
        // The flush would apply any state change a toggle had queued, and the running effect must
        // still be there.
        EXPECT_EQ(State(), "effectIn") << t.popup;
    }
    EXPECT_EQ(VarText("bDisableShadow"), "b:0");
    EXPECT_EQ(VarText("bDisableSaturation"), "b:0");
}

TEST_F(LightManagerTest, AnEffectInFrameWithASkyDomeAllocatesNothing) {
    AddSkyDome();
    LoadSettings(kSettings);
    Restart({{"bSkyDomeUseEffectIntensity", B(true)}});
    Load();
    Send("onAddEffect", "Tempest");
    // This short frame applies the queued change into effectIn. Tempest lasts 2 s here, so the
    // effect is still running when the two loop calls below are made.
    flow.Tick(0.01f);
    ASSERT_EQ(State(), "effectIn");
    i32 before = 0;
    i32 after = 0;
    u32 bytesBefore = 0;
    u32 bytesAfter = 0;
    As([&](LightManager& m) {
        m.effectIn_onLoop();  // warm
        // The counters are read inside the same run, directly around the second call, so the
        // allocations of the test host itself fall outside the measured part.
        before = Memory::GetAllocationCount();
        bytesBefore = Memory::GetAllocatedBytes();
        m.effectIn_onLoop();
        after = Memory::GetAllocationCount();
        bytesAfter = Memory::GetAllocatedBytes();
    });
    EXPECT_EQ(after, before);
    EXPECT_EQ(bytesAfter, bytesBefore);
}

TEST_F(LightManagerTest, BadLightSettings) {
    const char* settings =
        R"(<Settings><Setting Name="Storm"><Ambient Red="64" Green="x" Blue="-3"/></Setting></Settings>)";
    // Zero, Negative and Missing stand for durations that cannot be divided by. Lost and NoFrom
    // name a setting that does not exist, each with an effect after it, to show that a dropped one
    // does not disturb its followers.
    const std::string doc = std::string("<L>") + settings + R"(<Effets>
        <Linear Name="Zero" To="Storm" Duration="0"/>
        <Linear Name="Negative" To="Storm" Duration="-1"/>
        <Linear Name="Missing" To="Storm"/>
        <Linear Name="Lost" To="Nowhere" Duration="1"/>
        <Linear Name="After" To="Storm" Duration="1"/>
        <SawTooth Name="NoFrom" From="Nowhere" To="Storm" Number="2" Duration="1"/>
        <SawTooth Name="Huge" From="InGame" To="Storm" Number="100000" FactorMin="0.5" SpeedIn="1" SpeedOut="1" Duration="2"/>
        <SawTooth Name="Past" From="Storm" To="InGame" Number="1" FactorMin="0.5" SpeedIn="1" SpeedOut="1" Duration="2"/>
      </Effets></L>)";
    LoadSettings(doc);
    Restart();
    // Every tooth drawn at its window's low end.
    flow.QueueRandom({});
    flow.Host().GetLog().Clear();
    // Taken before the load, to show afterwards that the settings' bad input has left MainAI's own
    // table as it was.
    const std::vector<std::string> inputNames = flow.Keys("MainAI", "htInputsNameById");
    Load();
    EXPECT_EQ(LogCount("linear effect Lost aims at no configuration, dropped"), 1);
    EXPECT_EQ(LogCount("saw-tooth effect NoFrom names no configuration, dropped"), 1);
    EXPECT_EQ(flow.Keys("MainAI", "htInputsNameById"), inputNames);  // MainAI untouched
    // The later effects keep their places.
    Texts linear = Items("tLinearEffectsSettings");
    // Two values, target and duration, for each of the four effects kept. Lost leaves no gap, so
    // After stands at 6 and 7.
    ASSERT_EQ(linear.size(), 8u);
    EXPECT_EQ(linear[6], "s:Storm");
    EXPECT_EQ(linear[7], "n:1");
    // Huge is capped at 256 teeth, Past follows it.
    EXPECT_EQ(Items("tSawTeethTimeAndFactorPerEffect").size(), 2u * (256 + 1));
    // Past starts at 512, which is 256 teeth of two values. The start positions are worked out
    // from the capped number and not from the 100000 in the document.
    EXPECT_EQ(Items("tSawTeethTimeAndFactorIndex"), (Texts{"n:0", "n:512"}));

    for (const char* instant : {"Zero", "Negative", "Missing"}) {
        As([](LightManager& m) { m.onReset(0, nullptr); });
        flow.Flush();
        Send("onAddEffect", instant);
        // One frame at 60 a second is enough: an effect without a positive duration reaches factor
        // 1 at once.
        Frame(1.0f / 60.0f);
        flow.Flush();
        EXPECT_EQ(Num("nFactor"), 1.0f) << instant;
        // Storm links the saw-tooth Past, whose one tooth is drawn in the past.
        EXPECT_EQ(State(), "idle") << instant;
        // Past has one tooth in 2 s, whose window begins 1 s before the start, and the draw takes
        // that low end. No tooth is left to play, so the model becomes idle in the same step, but
        // the name shows that the saw-tooth was started.
        EXPECT_EQ(VarText("sCurrentSawToothEffect"), "s:Past") << instant;
    }
    Send("onAddEffect", "Lost");
    flow.Flush();
    // Missing is left over from the last round of the loop. The dropped effect is unknown and adds
    // nothing.
    EXPECT_EQ(Items("tCurrentRunningEffect"), Texts{"s:Missing"});
}
