// One frame of a 2D particle emitter with 200 live particles drawn as HUD
// sprites (Particle2DEmitter and 200 SpriteAI instances on the flow host,
// each sprite laying its component out), against the same layouts
// computed with glm and written straight to the HUD elements.

#include <benchmark/benchmark.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "EngineCore/HighLevel/AI/AIModelManager.h"
#include "EngineCore/HighLevel/AI/ScriptAPIFunctions.h"
#include "EngineCore/HighLevel/HUD/HUDElement.h"
#include "EngineCore/HighLevel/Object/Object.h"
#include "SDK/OVXXSDK.h"
#include "support/FlowModelHost.h"

namespace {

using Arg = FlowModelHost::Arg;
using ScriptAPI::Slot;
using Value = OVXX::AIVariable;

// EmitterScene replaces the host's script slots so that the emitter model reads its particles from
// a fixed array and its tile data from Variable(). The constructor creates the objects, installs
// the overrides, attaches the model, sends onCreate and onStart, and ticks until the start-up is
// over. One benchmark then times whole flow ticks. The other builds the same scene but stops
// ticking it, computing each layout with glm and writing it to the sprites' HUD components.
// Particle positions never change after construction.
constexpr int kParticles = 200;
constexpr float kViewportW = 1024.0f, kViewportH = 600.0f;

// The emitter, its fake particle system and a fake tile of four 32 x 32
// frames whose objects answer their variables.
struct EmitterScene {
    EmitterScene() {
        emitter = flow.AddSceneObject(0x20);
        manager = flow.AddSceneObject(0x21);
        tile = flow.AddSceneObject(0x22);
        animation = flow.AddSceneObject(0x23);
        for (u32 i = 0; i < 4; ++i) {
            // These four objects become the tile's entries, matching the nFrameCount of 4 that
            // Variable() reports.
            entries.push_back(flow.AddSceneObject(0x30 + i));
        }
        flow.PlaceObject(emitter, 500, 300, 50);
        for (int i = 0; i < kParticles; ++i) {
            // Lays the particles out 20 to a row, 40 apart: particle 45 gets x = 200 and y = 180.
            // The fourth number is the size, returned separately from the position.
            particles[i] = {static_cast<float>(i % 20) * 40.0f, 100.0f + static_cast<float>(i / 20) * 40.0f, 0.0f,
                            4.0f};
        }
        Answer(Slot::sfx_getParticleEmitterCount, 1.0f);
        Answer(Slot::sfx_getParticleEmitterAliveParticleCountAt, static_cast<float>(kParticles));
        Answer(Slot::application_getCurrentUserViewportWidth, kViewportW);
        Answer(Slot::application_getCurrentUserViewportHeight, kViewportH);
        // Like several overrides below, this one captures this, so the scene must stay at one
        // address while the flow can call it. An override returns how many results it wrote: three
        // here, none for the slots that only act.
        flow.OverrideSlot(Slot::sfx_getParticlePositionAt, [this](i32, const Value* a, Value* r) {
            // The modulo keeps an index past the end inside the array: 205 reads particle 5.
            const auto& p = particles[static_cast<size_t>(a[2].ToNumber()) % kParticles];
            r[0] = OVXX::N(p[0]);
            r[1] = OVXX::N(p[1]);
            r[2] = OVXX::N(p[2]);
            return 3;
        });
        flow.OverrideSlot(Slot::sfx_getParticleSizeAt, [this](i32, const Value* a, Value* r) {
            r[0] = OVXX::N(particles[static_cast<size_t>(a[2].ToNumber()) % kParticles][3]);
            return 1;
        });
        flow.OverrideSlot(Slot::sfx_setParticleEmitterSpeedFactorAt, [](i32, const Value*, Value*) { return 0; });
        flow.OverrideSlot(Slot::sfx_startAllParticleEmitters, [](i32, const Value*, Value*) { return 0; });
        flow.OverrideSlot(Slot::scene_createRuntimeObject, [this](i32, const Value*, Value* r) {
            // Numbering by the count of sprites so far gives each one a new number, well above
            // those of the fixed objects.
            Object* made = flow.AddSceneObject(0x1000 + static_cast<u32>(sprites.size()));
            sprites.push_back(made);
            r[0] = flow.Host().H(AIModelManager::kHandleObject, made);
            return 1;
        });
        flow.OverrideSlot(Slot::object_addAIModel, [this](i32, const Value* a, Value* r) {
            const HandleEntry* entry = flow.Host().GetManager()->ResolveHandle(a[0]);
            // The model is attached only if the handle resolves, and the script gets false
            // otherwise. The cast relies on the handle being one for an Object.
            r[0] = OVXX::B(entry != nullptr && flow.Attach(a[1].ToString(), static_cast<Object*>(entry->object)));
            return 1;
        });
        // Writes are dropped, so later reads through object_getAIVariable still get the fixed
        // answers from Variable().
        flow.OverrideSlot(Slot::object_setAIVariable, [](i32, const Value*, Value* r) {
            r[0] = OVXX::kNil;
            return 1;
        });
        flow.OverrideSlot(Slot::object_getAIVariable, [this](i32, const Value* a, Value* r) { return Variable(a, r); });
        // All overrides are in place before the model is attached, so its first script calls
        // already get the scene's answers.
        flow.Attach("Particle2DEmitter", emitter);
        flow.Tick();
        // "Spark" here and "Burst" below must match the keys that Variable() puts into htTiles and
        // htAnimationData.
        flow.SendTo(emitter, "Particle2DEmitter", "onCreate",
                    {Arg::ObjectRef(manager), Arg::Text("Spark"), Arg::Number(1)});
        flow.SendTo(emitter, "Particle2DEmitter", "onStart", {Arg::Text("Burst")});
        flow.Flush();
        // Sprites made, their animation played out; later frames only move
        // and lay them out.
        for (int i = 0; i < 60; ++i) {
            flow.Tick();
        }
    }
    void Answer(Slot slot, float value) {
        // The value is captured by copy because the override outlives this call.
        flow.OverrideSlot(slot, [value](i32, const Value*, Value* r) {
            r[0] = OVXX::N(value);
            return 1;
        });
    }
    // Gives 0 instead of reading through a missing entry or a null object.
    u32 Id(const Value& handle) {
        const HandleEntry* entry = flow.Host().GetManager()->ResolveHandle(handle);
        return entry != nullptr && entry->object != nullptr ? static_cast<const Object*>(entry->object)->GetID() : 0;
    }
    Value H(Object* o) { return flow.Host().H(AIModelManager::kHandleObject, o); }
    // Answers the variable reads of every object. The manager's and the tile's own tables are
    // matched by object and name; the remaining names are matched whatever the object, and
    // anything unknown, including a name that is not a string, reads as the number 0.
    i32 Variable(const Value* a, Value* r) {
        const u32 id = Id(a[0]);
        const std::string name = a[2].type == Value::kTypeString ? a[2].ToString() : "";
        if (id == manager->GetID() && name == "htTiles") {
            // The table has to be created into r[0] first, since add takes it from there as its
            // first argument. Each read builds a new table.
            AIAPI::hashtable::create(0, nullptr, r);
            const Value add[3] = {r[0], OVXX::S("Spark"), H(tile)};
            AIAPI::hashtable::add(3, add, nullptr);
            return 1;
        }
        if (id == tile->GetID() && name == "tTilesEntries") {
            AIAPI::table::create(0, nullptr, r);
            // Added in index order, so the frames keep the order in which they were created.
            for (Object* e : entries) {
                const Value add[2] = {r[0], H(e)};
                AIAPI::table::add(2, add, nullptr);
            }
            return 1;
        }
        if (id == tile->GetID() && name == "htAnimationData") {
            AIAPI::hashtable::create(0, nullptr, r);
            const Value add[3] = {r[0], OVXX::S("Burst"), H(animation)};
            AIAPI::hashtable::add(3, add, nullptr);
            return 1;
        }
        if (id == tile->GetID() && name == "sAtlasFile") {
            r[0] = OVXX::S("Atlas");
            return 1;
        }
        if (name == "nFrameCount") {
            r[0] = OVXX::N(4.0f);
        } else if (name == "nFramerate") {
            r[0] = OVXX::N(10.0f);
        } else if (name == "sizeX" || name == "sizeY") {
            r[0] = OVXX::N(32.0f);
        } else if (name == "uvScaleX" || name == "uvScaleY") {
            r[0] = OVXX::N(0.25f);
        } else {
            r[0] = OVXX::N(0.0f);
        }
        return 1;
    }

    FlowModelHost flow;
    Object* emitter = nullptr;
    Object* manager = nullptr;
    Object* tile = nullptr;
    Object* animation = nullptr;
    std::vector<Object*> entries;
    std::vector<Object*> sprites;
    std::array<std::array<float, 4>, kParticles> particles{};
};

}  // namespace

static void Ours_EmitterFrame(benchmark::State& state) {
    EmitterScene scene;
    for (auto _ : state) {
        scene.flow.Tick();
    }
    // Reports how many sprites the scene has created, which shows whether the emitter really
    // produced its particles.
    state.counters["sprites"] = static_cast<double>(scene.sprites.size());
}
BENCHMARK(Ours_EmitterFrame);

static void Peer_EmitterFrame(benchmark::State& state) {
    EmitterScene scene;
    std::vector<HUDElement*> elements;
    for (int i = 0; i < kParticles; ++i) {
        // The components are looked up once, outside the timed loop, and the pointers are kept;
        // the loop skips any that came back null.
        elements.push_back(scene.flow.Component("Sprite" + std::to_string(i)));
    }
    // The far-away start makes every particle count as moved on the first frame. The positions are
    // fixed, so from the second frame on the movement is 0.
    std::vector<glm::vec3> last(kParticles, glm::vec3(-100000.0f));
    // The same point at which the scene placed the emitter.
    const glm::vec3 at(500.0f, 300.0f, 50.0f);
    const float threshold = 32.0f * FlowModelHost::kFrame;
    const glm::vec2 frame(32.0f, 32.0f);
    const glm::vec2 viewport(kViewportW, kViewportH);
    int replays = 0;
    for (auto _ : state) {
        for (int i = 0; i < kParticles; ++i) {
            const auto& p = scene.particles[i];
            const glm::vec3 position(p[0], p[1], p[2]);
            const glm::vec3 moved = glm::abs(position - last[i]);
            const glm::vec3 near = glm::abs(position - at);
            // One axis is enough for either test. Particles 100 to 119 have y = 300, the emitter's
            // own y, so they pass the nearness test whatever their x, but only on the first frame
            // have they also moved.
            if (glm::any(glm::greaterThan(moved, glm::vec3(threshold))) &&
                glm::any(glm::lessThan(near, glm::vec3(threshold)))) {
                ++replays;
            }
            last[i] = position;
            // For particle 0 at (0, 100) with size 4, s is 8, half is 128 and the centre is (128,
            // 228). In percent of the 1024 x 600 viewport the size is 25 by about 42.7 and the
            // place is (12.5, 38). The setters below turn these into fractions, 0.25 and 0.125
            // across.
            const float s = 2.0f * p[3];
            const glm::vec2 half = frame * 0.5f * s;
            const glm::vec2 centre = glm::vec2(position) + half;
            const glm::vec2 size = s * frame * 100.0f / viewport;
            const glm::vec2 place = centre * 100.0f / viewport;
            if (HUDElement* e = elements[i]) {
                e->SetSize(size.x / 100.0f, size.y / 100.0f);
                e->position[0] = place.x / 100.0f;
                e->position[1] = place.y / 100.0f;
                e->rotation = 0.0f;
            }
        }
        benchmark::DoNotOptimize(replays);
        benchmark::DoNotOptimize(elements.data());
    }
}
BENCHMARK(Peer_EmitterFrame);
