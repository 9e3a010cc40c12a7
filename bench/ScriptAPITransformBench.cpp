// Two script API calls through the published table against plain glm:
// object.transformPoint from local to global space on a 4-deep hierarchy
// (clean nodes) against the same chain of glm matrices, and
// scene.castRaySensors over 2,000 sphere-sensor objects against a
// brute-force loop of glm::intersectRaySphere.

#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#define GLM_ENABLE_EXPERIMENTAL
#include <glm/glm.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/gtx/intersect.hpp>

#include "EngineCore/HighLevel/AI/AIModelManager.h"
#include "EngineCore/HighLevel/AI/ScriptAPISlots.h"
#include "EngineCore/HighLevel/Object/Object.h"
#include "EngineCore/HighLevel/Object/ObjectAttributes/ObjectSensorAttributes.h"
#include "EngineCore/HighLevel/Object/ObjectFactory.h"
#include "EngineCore/HighLevel/Scene/Scene.h"
#include "EngineCore/LowLevel/Core/Base/Memory.h"
#include "support/ScriptTestHost.h"

namespace {

using OVXX::AIVariable;
using ScriptAPI::Slot;

// Times two script calls against glm code that answers the same question from the same input.
// Chain and Field make that input from fixed seeds, so both sides of a pair get identical
// placements or sphere centres. The engine side turns them into real objects, opens a
// ScriptTestHost scope and calls by slot with argument arrays filled before the loop; the glm side
// works on the plain vectors alone. Setup stays outside the timed loops.
constexpr int kDepth = 4;
constexpr int kSensors = 2000;

struct Placement {
    glm::vec3 translation;
    glm::quat rotation;
    float scale;
};

// Element 0 is the root and each later element is placed under the one before it. The scale is 1
// plus or minus at most 0.25, so it stays between 0.75 and 1.25 and never collapses or mirrors a
// level.
std::vector<Placement> Chain() {
    std::mt19937 random(7);
    std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
    std::vector<Placement> chain;
    for (int i = 0; i < kDepth; ++i) {
        chain.push_back({{unit(random) * 4, unit(random) * 4, unit(random) * 4},
                         glm::normalize(glm::quat(unit(random), unit(random), unit(random), unit(random))),
                         1.0f + 0.25f * unit(random)});
    }
    return chain;
}

void Ours_TransformPoint(benchmark::State& state) {
    ObjectFactory factory;
    ScriptTestHost host;
    std::vector<Object*> objects;
    for (u32 i = 0; i < kDepth; ++i) {
        objects.push_back(host.AddObject(i + 1));
    }
    ScriptTestHost::Scope scope(host);
    const std::vector<Placement> chain = Chain();
    AIVariable leaf;
    for (u32 i = 0; i < kDepth; ++i) {
        const AIVariable h = host.H(AIModelManager::kHandleObject, objects[i]);
        // The root has no parent. Object i hangs under object i - 1, so three links make the chain
        // and object 3 is the leaf kept after the loop.
        if (i > 0) {
            host.Call(Slot::object_setParent, {h, host.H(AIModelManager::kHandleObject, objects[i - 1]),
                                               ScriptTestHost::B(false)});
        }
        const Placement& p = chain[i];
        host.Call(Slot::object_setTranslation, {h, ScriptTestHost::N(p.translation.x), ScriptTestHost::N(p.translation.y),
                                                ScriptTestHost::N(p.translation.z), ScriptTestHost::N(1)});
        host.Call(Slot::object_setRotationQuaternion,
                  {h, ScriptTestHost::N(p.rotation.x), ScriptTestHost::N(p.rotation.y), ScriptTestHost::N(p.rotation.z),
                   ScriptTestHost::N(p.rotation.w), ScriptTestHost::N(1)});
        host.Call(Slot::object_setUniformScale, {h, ScriptTestHost::N(p.scale)});
        leaf = h;
    }
    // Run once from the root before timing, so that the timed calls do not pay for the changes
    // made above.
    objects[0]->UpdateTransformHierarchy(true);
    AIVariable arguments[] = {leaf,
                              AIVariable::MakeNumber(0.5f),
                              AIVariable::MakeNumber(-1.0f),
                              AIVariable::MakeNumber(2.0f),
                              AIVariable::MakeNumber(2.0f),
                              AIVariable::MakeNumber(0.0f)};
    AIVariable results[32];
    for (auto _ : state) {
        // The 6 is the length of the arguments array and must follow it. The point in it, (0.5,
        // -1, 2), is the one the glm side transforms.
        host.CallInto(Slot::object_transformPoint, 6, arguments, results);
        benchmark::DoNotOptimize(results[0].word);
    }
}
BENCHMARK(Ours_TransformPoint);

void Peer_TransformPoint(benchmark::State& state) {
    const std::vector<Placement> chain = Chain();
    std::vector<glm::mat4> locals;
    for (const Placement& p : chain) {
        // With column vectors the rightmost factor acts first: scale, then rotation, then
        // translation.
        locals.push_back(glm::translate(glm::mat4(1.0f), p.translation) * glm::mat4_cast(p.rotation) *
                         glm::scale(glm::mat4(1.0f), glm::vec3(p.scale)));
    }
    glm::vec4 point = {0.5f, -1.0f, 2.0f, 1.0f};
    // Makes the compiler treat the point as unknown, so the result cannot be worked out at compile
    // time.
    benchmark::DoNotOptimize(point);
    for (auto _ : state) {
        // Multiplied from the root down, giving L0 * L1 * L2 * L3, which takes a point from the
        // leaf's space out through each parent. The cost is three matrix products and one
        // matrix-vector product.
        glm::mat4 m = locals[0];
        for (int i = 1; i < kDepth; ++i) {
            m = m * locals[i];
        }
        glm::vec4 out = m * point;
        benchmark::DoNotOptimize(out);
    }
}
BENCHMARK(Peer_TransformPoint);

// The ray runs along +z from z = -200 to z = 200, past both ends of the field, whose centres lie
// within 150 of the origin on z. The direction has unit length, which glm::intersectRaySphere
// expects and which makes its distances comparable with length.
struct SensorField {
    std::vector<glm::vec3> centres;
    glm::vec3 start = {0.0f, 0.5f, -200.0f};
    glm::vec3 direction = {0.0f, 0.0f, 1.0f};
    float length = 400.0f;
};

SensorField Field() {
    std::mt19937 random(11);
    std::uniform_real_distribution<float> spread(-150.0f, 150.0f);
    SensorField field;
    for (int i = 0; i < kSensors; ++i) {
        // The height is cut to a tenth, at most 15 either way, so the spheres form a flat slab
        // around the height of the ray.
        field.centres.push_back({spread(random), spread(random) * 0.1f, spread(random)});
    }
    return field;
}

void Ours_CastRaySensors(benchmark::State& state) {
    ObjectFactory factory;
    ScriptTestHost host;
    Scene* scene = MEM_NEW(kMemoryTagObjects, Scene);
    const SensorField field = Field();
    for (const glm::vec3& c : field.centres) {
        Object* o = factory.CreateObject(Object::kAttributeSensor, 0);
        auto* sensors = static_cast<ObjectSensorAttributes*>(o->GetAttributes(Object::kAttributeSensor));
        i32 index = -1;
        sensors->AddSensor(index);
        // A sphere of radius 1 at the object's own origin: moving the object to c puts the sphere
        // where the glm side tests it, with the same radius.
        sensors->SetSensorSphere(static_cast<u32>(index), {{0.0f, 0.0f, 0.0f}, 1.0f});
        o->GetTransform().SetTranslation({c.x, c.y, c.z}, Transform::kSpaceGlobal);
        // The transform comes first, because the bounding box has to be worked out at the final
        // position before the scene takes the object.
        o->UpdateTransformHierarchy(true);
        o->UpdateBoundingBox();
        scene->AddObject(o);
        o->Release();
    }
    {
        // The inner block ends this scope before the scene is released below.
        ScriptTestHost::Scope scope(host);
        AIVariable arguments[] = {host.H(AIModelManager::kHandleScene, scene),
                                        AIVariable::MakeNumber(field.start.x),
                                        AIVariable::MakeNumber(field.start.y),
                                        AIVariable::MakeNumber(field.start.z),
                                        AIVariable::MakeNumber(field.direction.x),
                                        AIVariable::MakeNumber(field.direction.y),
                                        AIVariable::MakeNumber(field.direction.z),
                                        AIVariable::MakeNumber(field.length)};
        AIVariable results[32];
        int calls = 0;
        for (auto _ : state) {
            host.CallInto(Slot::scene_castRaySensors, 8, arguments, results);
            benchmark::DoNotOptimize(results[1].word);
            // Each hit appends a handle: empty the table now and then.
            if (++calls == 4096) {
                // Paused so that emptying the handle table is not counted as casting time.
                state.PauseTiming();
                host.GetManager()->ClearHandles();
                // The scene's own handle went with the rest, so the argument has to be made anew
                // before the next call.
                arguments[0] = host.H(AIModelManager::kHandleScene, scene);
                calls = 0;
                state.ResumeTiming();
            }
        }
    }
    scene->Release();
}
BENCHMARK(Ours_CastRaySensors);

void Peer_CastRaySensors(benchmark::State& state) {
    const SensorField field = Field();
    for (auto _ : state) {
        float best = 3.4028235e38f;
        int hit = -1;
        for (size_t i = 0; i < field.centres.size(); ++i) {
            float distance = 0.0f;
            // The distance means something only when the intersection succeeds, so that is tested
            // first. A sphere centred on the ray at z = -100 is 100 from the start and is entered
            // at 99; it replaces a hit at 120 and gives way to one at 50. At equal distances the
            // earlier sphere stays.
            if (glm::intersectRaySphere(field.start, field.direction, field.centres[i], 1.0f, distance) &&
                distance < best && distance <= field.length) {
                best = distance;
                hit = static_cast<int>(i);
            }
        }
        benchmark::DoNotOptimize(hit);
        benchmark::DoNotOptimize(best);
    }
}
BENCHMARK(Peer_CastRaySensors);

}  // namespace
