// The scene's frame work against plain peers:
// - SensorContacts: 2,000 sphere sensors on AI objects, nudged every frame,
//   their touching pairs found (our transforms, sweep and contact table)
//   against ODE's hash space finding the same pairs with dSpaceCollide over
//   2,000 sphere geometries moved by dGeomSetPosition.
// - Activation: 10,000 objects activated by their distance to the camera
//   (a scene update) against a std::vector loop doing the same hysteresis
//   tests with glm.

#include <benchmark/benchmark.h>

#include <ode/ode.h>

#include <cmath>
#include <glm/glm.hpp>
#include <memory>
#include <vector>

#include "EngineCore/HighLevel/AI/AILinks.h"
#include "EngineCore/HighLevel/Game/Game.h"
#include "EngineCore/HighLevel/Game/GameAILink.h"
#include "EngineCore/HighLevel/Object/Object.h"
#include "EngineCore/HighLevel/Object/ObjectAttributes/ObjectSensorAttributes.h"
#include "EngineCore/HighLevel/Object/ObjectFactory.h"
#include "EngineCore/HighLevel/Scene/Scene.h"
#include "EngineCore/Kernel/Kernel.h"
#include "EngineCore/LowLevel/Core/Base/Memory.h"
#include "support/BenchSize.h"

namespace {

// Positions from a fixed linear congruential sequence.
struct Sequence {
    u32 state = 12345;
    float Next(float range) {
        state = state * 1664525u + 1013904223u;
        return static_cast<float>(state >> 8) / 16777216.0f * range;
    }
};

// Objects go back to the current factory when released: one for both
// worlds, made first so that it goes last.
ObjectFactory& Factory() {
    static ObjectFactory factory;
    return factory;
}

// [SENSORS] About three neighbours within reach per sphere.
constexpr float kSensorCube = 28.0f;

struct SensorWorld {
    SensorWorld() {
        const u32 count = static_cast<u32>(BenchSize(2000, 200));
        ObjectFactory& factory = Factory();
        // The scene reaches the game's queue through the link the kernel
        // installs.
        AIGameLink::Set(&link);
        game = std::make_unique<Game>();
        Kernel::GetInstance()->SetCurrentGame(game.get());
        scene = MEM_NEW(kMemoryTagObjects, Scene);
        dInitODE2(0);
        space = dHashSpaceCreate(nullptr);
        Sequence random;
        for (u32 i = 0; i < count; ++i) {
            const Vector3 at = {random.Next(kSensorCube), random.Next(kSensorCube), random.Next(kSensorCube)};
            Object* o = factory.CreateObject(Object::kAttributeSensor, 0);
            auto* sensors = static_cast<ObjectSensorAttributes*>(o->GetAttributes(Object::kAttributeSensor));
            i32 index = -1;
            sensors->AddSensor(index);
            o->CreateAIController();
            scene->AddObject(o);
            o->GetTransform().SetTranslation(at, Transform::kSpaceGlobal);
            objects.push_back(o);
            positions.push_back(at);
            dGeomID sphere = dCreateSphere(space, 1.0);
            dGeomSetPosition(sphere, at.x, at.y, at.z);
            spheres.push_back(sphere);
        }
        scene->UpdateObjectTransforms();
        // Collects the sensor objects once; the frames below reuse them.
        scene->Update(0.0f, -1);
    }
    ~SensorWorld() {
        dSpaceDestroy(space);
        dCloseODE();
        for (Object* o : objects) {
            o->Release();
        }
        scene->Release();
        Kernel::GetInstance()->SetCurrentGame(nullptr);
        AIGameLink::Set(nullptr);
    }
    // Every object moves a little, one way on even frames and back on odd.
    float Nudge() {
        step = step > 0.0f ? -0.01f : 0.01f;
        return step;
    }

    GameAILink link;
    std::unique_ptr<Game> game;
    Scene* scene = nullptr;
    std::vector<Object*> objects;
    std::vector<Vector3> positions;
    dSpaceID space = nullptr;
    std::vector<dGeomID> spheres;
    float step = 0.01f;
};

SensorWorld& Sensors() {
    static SensorWorld world;
    return world;
}

void Ours_SensorContacts(benchmark::State& state) {
    SensorWorld& world = Sensors();
    for (auto _ : state) {
        const float d = world.Nudge();
        for (size_t i = 0; i < world.objects.size(); ++i) {
            world.positions[i].x += d;
            world.objects[i]->GetTransform().SetTranslation(world.positions[i], Transform::kSpaceGlobal);
        }
        world.scene->UpdateObjectTransforms();
        world.scene->UpdateSensorCollisions();
        benchmark::DoNotOptimize(world.scene->GetSensorContacts().GetCount());
    }
    state.counters["pairs"] = static_cast<double>(world.scene->GetSensorContacts().GetCount());
}
BENCHMARK(Ours_SensorContacts);

void CountTouching(void* data, dGeomID a, dGeomID b) {
    dContactGeom contact;
    if (dCollide(a, b, 1, &contact, sizeof contact) > 0) {
        ++*static_cast<u32*>(data);
    }
}

void Peer_SensorContacts(benchmark::State& state) {
    SensorWorld& world = Sensors();
    std::vector<Vector3> positions = world.positions;
    u32 pairs = 0;
    for (auto _ : state) {
        const float d = world.Nudge();
        for (size_t i = 0; i < world.spheres.size(); ++i) {
            positions[i].x += d;
            dGeomSetPosition(world.spheres[i], positions[i].x, positions[i].y, positions[i].z);
        }
        pairs = 0;
        dSpaceCollide(world.space, &pairs, &CountTouching);
        benchmark::DoNotOptimize(pairs);
    }
    state.counters["pairs"] = static_cast<double>(pairs);
}
BENCHMARK(Peer_SensorContacts);

// [ACTIVATION] Objects spread over a 200 m square around the camera, half
// of them within their activation distance.
constexpr float kActivationSpread = 200.0f;

struct ActivationWorld {
    ActivationWorld() {
        const u32 count = static_cast<u32>(BenchSize(10000, 500));
        ObjectFactory& factory = Factory();
        scene = MEM_NEW(kMemoryTagObjects, Scene);
        camera = factory.CreateObject(Object::kAttributeCamera, 0);
        scene->AddObject(camera);
        scene->SetActiveCamera(camera);
        Sequence random;
        for (u32 i = 0; i < count; ++i) {
            const Vector3 at = {random.Next(kActivationSpread) - 0.5f * kActivationSpread, 0.0f,
                                random.Next(kActivationSpread) - 0.5f * kActivationSpread};
            Object* o = factory.CreateObject(0, 0);
            o->SetStateFlag(Object::kStateDistanceActivated, true);
            o->SetActivationDistances(80.0f, 90.0f);
            scene->AddObject(o);
            o->GetTransform().SetTranslation(at, Transform::kSpaceGlobal);
            objects.push_back(o);
            peer.push_back({glm::vec3(at.x, at.y, at.z), 80.0f, 90.0f, true});
        }
        scene->UpdateObjectTransforms();
    }
    ~ActivationWorld() {
        for (Object* o : objects) {
            o->Release();
        }
        camera->Release();
        scene->Release();
    }

    struct PeerObject {
        glm::vec3 center;
        float activation;
        float deactivation;
        bool active;
    };
    Scene* scene = nullptr;
    Object* camera = nullptr;
    std::vector<Object*> objects;
    std::vector<PeerObject> peer;
};

ActivationWorld& Activation() {
    static ActivationWorld world;
    return world;
}

void Ours_Activation(benchmark::State& state) {
    ActivationWorld& world = Activation();
    for (auto _ : state) {
        world.scene->Update(0.016f, -1);
    }
    benchmark::DoNotOptimize(world.objects.front()->GetUpdateFlags());
}
BENCHMARK(Ours_Activation);

void Peer_Activation(benchmark::State& state) {
    ActivationWorld& world = Activation();
    const glm::vec3 eye(0.0f);
    for (auto _ : state) {
        for (ActivationWorld::PeerObject& o : world.peer) {
            const float d = glm::length(o.center - eye);
            o.active = d < (o.active ? o.deactivation : o.activation);
        }
        benchmark::ClobberMemory();
    }
    benchmark::DoNotOptimize(world.peer.front().active);
}
BENCHMARK(Peer_Activation);

}  // namespace
