// One effectIn frame of LightManager (the blend toward a configuration with
// a sky dome, the intensity pair on) through the compiled model on the
// flow host, against the same blend written as plain C++ over arrays that
// makes the same engine setter calls on the same scene, sun and dome.

#include <benchmark/benchmark.h>

#include <array>
#include <memory>
#include <string>

#include "EngineCore/HighLevel/AI/AIModelManager.h"
#include "EngineCore/HighLevel/Game/Game.h"
#include "EngineCore/HighLevel/Object/Object.h"
#include "EngineCore/HighLevel/Object/ObjectAttributes/ObjectShapeAttributes.h"
#include "EngineCore/LowLevel/Graphics/GFXMesh.h"
#include "flow/MainAI.h"
#include "support/FlowModelHost.h"
#include "tower/LightManager.h"

namespace {

using Value = OVXX::AIVariable;
using OVXX::N;
using OVXX::S;

// Both benchmarks start from a Level, which sets up a scene with manager, sun and dome and holds a
// LightManager effect at its midpoint. The first calls the model's own loop handler. The second
// reads the model's start and target tables into arrays once, then blends them with Blend and
// passes the results to the engine setters. Because the factor stands still, every frame repeats
// the same work.
constexpr const char* kSettings = R"(<LightSettings><Settings>
  <Setting Name="Storm">
    <Ambient Red="64" Green="128" Blue="192"/><SunLight Red="32" Green="32" Blue="255"/>
    <FogColor Red="16" Green="48" Blue="80" Density="0.5"/><Bloom Intensity="1.5"/>
    <SkyDome Red="128" Green="64" Blue="32" Intensity="0.75"/>
  </Setting></Settings>
  <Effets><Linear Name="Tempest" To="Storm" Duration="2"/></Effets>
</LightSettings>)";

// A level scene with its manager (LightManager started, an effect half-way
// in and held there), sun light and sky dome.
struct Level {
    Level() {
        flow.AddXMLResource("BenchLight", kSettings);
        flow.Attach("MainAI");
        flow.Tick();
        // The settings are parsed into MainAI's xLightSettings before the LightManager is attached
        // and initialised further down.
        flow.RunAs("MainAI", [] {
            MainAI m;
            OVXX::xml.createFromResource(m.GetVariable(S("xLightSettings")), S("BenchLight"));
        });
        manager = InScene(20);
        sun = InScene(21);
        // The sun and the dome get their attributes and tags before onInit and onLoad run, so the
        // handlers meet a finished scene.
        sun->CreateAttributes(Object::kAttributeLight, false);
        Tag(sun, "LightDir01");
        GFXMesh::New(&mesh);
        mesh->AddSubset();
        dome = InScene(22);
        dome->CreateAttributes(Object::kAttributeShape, false);
        static_cast<ObjectShapeAttributes*>(dome->GetAttributes(Object::kAttributeShape))->SetMesh(mesh);
        Tag(dome, "SkyDome");
        flow.AnswerVariable("SceneManagerAI", "bDisableFog", FlowModelHost::Arg::Boolean(false), manager);
        instance = flow.Attach("LightManager", manager);
        flow.Host().RunAs(instance, [] {
            LightManager m;
            // Set ahead of onInit so that the intensity pair is already on when the effect begins.
            m.SetVariable(S("bSkyDomeUseEffectIntensity"), OVXX::B(true));
            m.onInit(0, nullptr);
            m.onLoad(0, nullptr);
            // Has to match the Linear effect's Name in kSettings, which leads to the Storm
            // setting.
            const Value name = S("Tempest");
            m.onAddEffect(1, &name);
        });
        // One tick passes after the effect is added; only then is the factor pinned at 0.5 and the
        // speed set to 0, which holds the blend halfway.
        flow.Tick();
        flow.Host().RunAs(instance, [] {
            LightManager m;
            m.SetVariable(S("nFactor"), N(0.5f));
            m.SetVariable(S("nSpeed"), N(0.0f));
        });
    }
    // The dome's shape attributes use the mesh, so they go first and the reference from
    // GFXMesh::New is released after them. The body runs before the members are destroyed, so the
    // host still exists here.
    ~Level() {
        dome->DestroyAttributes(Object::kAttributeShape, false);
        mesh->Release();
    }
    Object* InScene(u32 id) {
        Object* object = flow.Host().AddObject(id, 1);
        object->SetScene(flow.Host().GetGame()->FindReferencedScene(Game::GetSceneKey(String("HostScene1"))));
        return object;
    }
    // The scene is looked up from the object itself, so the object must already have been placed
    // by InScene.
    void Tag(Object* object, const char* tag) {
        ScriptTestHost::Scope scope(flow.Host());
        const Value o = flow.Host().H(AIModelManager::kHandleObject, object);
        const Value s = flow.Host().Call(ScriptAPI::Slot::object_getScene, {o}).results[0];
        flow.Host().Call(ScriptAPI::Slot::scene_setObjectTagEx, {s, o, flow.Host().S(tag)});
    }

    FlowModelHost flow;
    Object* manager = nullptr;
    Object* sun = nullptr;
    Object* dome = nullptr;
    GFXMesh* mesh = nullptr;
    AIModelInstance* instance = nullptr;
};

// Clamps the factor to 0..1 before interpolating: 0.25 to 0.75 at 0.5 gives 0.5, and a factor of
// 1.5 gives y.
float Blend(float x, float y, float f) {
    const float c = f < 0.0f ? 0.0f : (f > 1.0f ? 1.0f : f);
    return x + (y - x) * c;
}

}  // namespace

static void Ours_EffectInFrame(benchmark::State& state) {
    Level level;
    // The loop runs inside a single RunAs, so entering the model's context is not counted per
    // frame.
    level.flow.Host().RunAs(level.instance, [&] {
        LightManager m;
        for (auto _ : state) {
            m.effectIn_onLoop();
        }
    });
}
BENCHMARK(Ours_EffectInFrame);

static void Peer_EffectInFrame(benchmark::State& state) {
    Level level;
    // As used below: 0-2 ambient, 3-5 sun, 6-8 fog colour, 9 fog density, 10 bloom, 11-13 dome
    // colour, 14 dome factor, 15 dome intensity.
    std::array<float, 16> from{};
    std::array<float, 16> to{};
    level.flow.Host().RunAs(level.instance, [&] {
        LightManager m;
        for (int i = 0; i < 16; ++i) {
            from[i] = OVXX::table.getAt(m.GetVariable(S("tFromConfig")), N(static_cast<float>(i))).ToNumber();
            to[i] = OVXX::table.getAt(m.GetVariable(S("tConfigTable")), N(static_cast<float>(i))).ToNumber();
        }
        const Value scene = OVXX::object.getScene(m.GetLinkedObject());
        const Value sun = m.GetVariable(S("hSunLight"));
        const Value dome = m.GetVariable(S("hSkyDome"));
        float factor = 0.5f;
        for (auto _ : state) {
            // Multiplying by 0 keeps the cost of the frame time call in the loop while the factor
            // stays at 0.5.
            const float f = factor + OVXX::application.getLastFrameTime().ToNumber() * 0.0f;
            factor = f;
            const auto at = [&](int i) { return N(Blend(from[i], to[i], f)); };
            OVXX::scene.setAmbientColor(scene, at(0), at(1), at(2));
            OVXX::light.setColor(sun, at(3), at(4), at(5));
            OVXX::scene.setFogColor(scene, at(6), at(7), at(8));
            OVXX::scene.setFogDensity(scene, at(9));
            OVXX::scene.setBloomIntensity(scene, at(10));
            // The factor counts twice, once in the blend and once as a weight: from 0 to 0.75 at
            // 0.5 gives 0.375 * 0.5 = 0.1875.
            const float w = Blend(from[15], to[15], f) * f;
            // A -1 in slot 11 marks a side without a dome colour. The other side's colour is then
            // taken whole, since blending with -1 would distort it.
            const bool noFrom = from[11] == -1.0f;
            const bool noTo = to[11] == -1.0f;
            const auto sky = [&](int i) { return N(noFrom ? to[i] : (noTo ? from[i] : Blend(from[i], to[i], f))); };
            OVXX::shape.overrideMeshMaterialAmbient(dome, sky(11), sky(12), sky(13), N(w));
            const float x = from[14];
            const float y = to[14];
            // Slot 14 follows the same rule on its own: -1 against 0.8 gives 0.8, not a value in
            // between.
            const float value = x == -1.0f ? y : (y == -1.0f ? x : Blend(x, y, f));
            OVXX::shape.overrideMeshSubsetMaterialFactorsC(dome, N(0.0f), N(value), N(w));
        }
    });
}
BENCHMARK(Peer_EffectInFrame);
