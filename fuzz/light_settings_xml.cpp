// Bytes as a level's light settings ("LightFuzz", MainAI's xLightSettings),
// read by LightManager on the flow host in a scene with a sun light and a
// sky dome: onInit, onLoad, every linear effect added and stopped over a
// few frames, the first saw-tooth played to its end (or a frame cap) and
// onReset. Nothing may crash or hang, every configuration row is 16
// numbers long and the model ends idle with an empty stack.
//
// Each input runs in a flow host of its own: a game start to a game stop.

#include <cstdint>
#include <string>
#include <vector>

#include "EngineCore/HighLevel/AI/AIModelManager.h"
#include "EngineCore/HighLevel/Game/Game.h"
#include "EngineCore/HighLevel/Object/Object.h"
#include "EngineCore/HighLevel/Object/ObjectAttributes/ObjectShapeAttributes.h"
#include "EngineCore/LowLevel/Graphics/GFXMesh.h"
#include "flow/MainAI.h"
#include "support/FlowModelHost.h"
#include "support/FuzzKernel.h"
#include "tower/LightManager.h"

namespace {

using Value = OVXX::AIVariable;
using OVXX::N;
using OVXX::S;

// At 0.05 s a frame, each added or stopped effect gets 0.4 s, and the saw-tooth is cut off after
// 20 s.
constexpr int kFramesPerStep = 8;
constexpr int kSawToothFrames = 400;

// The object needs its scene before Tag is called on it, because Tag asks the object for the scene
// in which to set the tag.
Object* InScene(FlowModelHost& flow, uint32_t id) {
    Object* object = flow.Host().AddObject(id, 1);
    object->SetScene(flow.Host().GetGame()->FindReferencedScene(Game::GetSceneKey(String("HostScene1"))));
    return object;
}

void Tag(FlowModelHost& flow, Object* object, const char* tag) {
    ScriptTestHost::Scope scope(flow.Host());
    const Value o = flow.Host().H(AIModelManager::kHandleObject, object);
    const Value s = flow.Host().Call(ScriptAPI::Slot::object_getScene, {o}).results[0];
    flow.Host().Call(ScriptAPI::Slot::scene_setObjectTagEx, {s, o, flow.Host().S(tag)});
}

// The keys of one of the model's hashtables.
std::vector<std::string> Keys(FlowModelHost& flow, AIModelInstance* instance, const char* name) {
    std::vector<std::string> keys;
    flow.Host().RunAs(instance, [&] {
        LightManager m;
        const Value map = m.GetVariable(S(name));
        const int size = static_cast<int>(OVXX::hashtable.getSize(map).ToNumber());
        for (int i = 0; i < size; ++i) {
            const char* key = OVXX::hashtable.getKeyAt(map, N(static_cast<float>(i))).ToString();
            keys.push_back(key != nullptr ? key : "");
        }
    });
    return keys;
}

// A null state comes back as an empty string, which matches neither "idle" nor "sawToothEffect".
std::string State(FlowModelHost& flow, Object* manager) {
    ScriptTestHost::Scope scope(flow.Host());
    const char* state =
        flow.Host()
            .Call(ScriptAPI::Slot::object_getAIState,
                  {flow.Host().H(AIModelManager::kHandleObject, manager), flow.Host().S("LightManager")})
            .results[0]
            .ToString();
    return state != nullptr ? state : "";
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FlowModelHost flow;
    flow.AddXMLResource("LightFuzz", std::string(reinterpret_cast<const char*>(data), size));
    flow.Attach("MainAI");
    flow.Tick();
    flow.RunAs("MainAI", [] {
        MainAI m;
        // The settings go into MainAI before LightManager is attached and its onInit and onLoad
        // are called, since those read them.
        OVXX::xml.createFromResource(m.GetVariable(S("xLightSettings")), S("LightFuzz"));
    });
    // A static, so the override below can use it without capturing anything. It survives between
    // inputs and is therefore set back to zero on each run.
    static float sGameTime = 0.0f;
    sGameTime = 0.0f;
    flow.OverridePackage("korvaGame", "getElapsedInGameTime", [](int32_t, const Value*, Value* results) {
        results[0] = N(sGameTime);
        return 1;
    });
    Object* manager = InScene(flow, 20);
    Object* sun = InScene(flow, 21);
    sun->CreateAttributes(Object::kAttributeLight, false);
    Tag(flow, sun, "LightDir01");
    GFXMesh* mesh = nullptr;
    Object* dome = nullptr;
    // If no mesh can be made, dome stays null and the run goes on without a sky dome. The
    // reference from New is held until the end of the function.
    if (GFXMesh::New(&mesh)) {
        mesh->AddSubset();
        dome = InScene(flow, 22);
        dome->CreateAttributes(Object::kAttributeShape, false);
        static_cast<ObjectShapeAttributes*>(dome->GetAttributes(Object::kAttributeShape))->SetMesh(mesh);
        Tag(flow, dome, "SkyDome");
    }
    flow.AnswerVariable("SceneManagerAI", "bDisableFog", FlowModelHost::Arg::Boolean(false), manager);

    AIModelInstance* instance = flow.Attach("LightManager", manager);
    FuzzCheck(instance != nullptr);
    flow.Host().RunAs(instance, [] {
        LightManager m;
        // Both flags are set before onInit, so the two handlers already run with them.
        m.SetVariable(S("bDisableBloom"), OVXX::B(true));
        m.SetVariable(S("bSkyDomeUseEffectIntensity"), OVXX::B(true));
        m.onInit(0, nullptr);
        m.onLoad(0, nullptr);
        // tConfigTable is one flat list, a row after each other row, so its size must divide by
        // the row length. There may be more rows than names: with 16 values a row, 48 values make
        // 3 rows, which is fine for 2 names in the hashtable.
        const int values = static_cast<int>(OVXX::table.getSize(m.GetVariable(S("tConfigTable"))).ToNumber());
        const int rows = static_cast<int>(OVXX::hashtable.getSize(m.GetVariable(S("htConfigIndexByName"))).ToNumber());
        FuzzCheck(values % LightManager::kRowLength == 0 && values / LightManager::kRowLength >= rows);
    });
    const auto frames = [&](int count) {
        for (int i = 0; i < count; ++i) {
            // The game clock moves before the tick and by the same 0.05 s, so the model sees a
            // time that agrees with its frame step.
            sGameTime += 0.05f;
            flow.Tick(0.05f);
        }
    };
    const auto send = [&](const char* handler, const std::string& name) {
        flow.Host().RunAs(instance, [&] {
            LightManager m;
            const Value argument = S(name.c_str());
            // Just the first letter of handler is looked at: "add" starts the effect and any other
            // word stops it.
            if (handler[0] == 'a') {
                m.onAddEffect(1, &argument);
            } else {
                m.onStopEffect(1, &argument);
            }
        });
    };
    // The names are taken once, before the first effect is added, so the stop loop goes through
    // exactly the names that were added.
    const std::vector<std::string> linear = Keys(flow, instance, "htLinearEffectsIndexByName");
    for (const std::string& name : linear) {
        send("add", name);
        frames(kFramesPerStep);
    }
    // Stops in the reverse order of adding, so the effect added last is the first to go.
    for (auto it = linear.rbegin(); it != linear.rend(); ++it) {
        send("stop", *it);
        frames(kFramesPerStep);
    }
    const std::vector<std::string> saw = Keys(flow, instance, "htSawEffectsIndexByName");
    if (!saw.empty()) {
        flow.Host().RunAs(instance, [&] { LightManager().startSawToothEffect(S(saw[0].c_str())); });
        // Ends when the model leaves the state by itself or at the frame cap. If the start did not
        // enter the state, no frame is run.
        for (int i = 0; i < kSawToothFrames && State(flow, manager) == "sawToothEffect"; ++i) {
            frames(1);
        }
    }
    // Reset has to work from wherever the effects ended, including a saw-tooth stopped by the cap.
    // The flush comes before the state is read, so that pending events are handled first.
    flow.Host().RunAs(instance, [] { LightManager().onReset(0, nullptr); });
    flow.Flush();
    FuzzCheck(State(flow, manager) == "idle");
    flow.Host().RunAs(instance, [] {
        LightManager m;
        FuzzCheck(OVXX::table.getSize(m.GetVariable(S("tCurrentRunningEffect"))).ToNumber() == 0.0f);
    });
    if (dome != nullptr) {
        // The dome's shape attributes, which use the mesh, are destroyed before the reference from
        // New is given up.
        dome->DestroyAttributes(Object::kAttributeShape, false);
        mesh->Release();
    }
    return 0;
}
