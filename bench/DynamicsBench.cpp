// 500 boxes falling onto a static box for 600 frames of 1/60 s, through a
// scene's dynamics manager (controllers, contacts, read-back and the
// objects' transforms), against the same world driven with ODE's own API:
// bodies, a hash space, a contact group, a near callback and
// dWorldQuickStep at 1/120 s, with every body's pose read after each
// sub-step.

#include <benchmark/benchmark.h>

#include <ode/ode.h>

#include <vector>

#include "EngineCore/HighLevel/Dynamics/DYNController.h"
#include "EngineCore/HighLevel/Dynamics/SceneDynamicsManager.h"
#include "EngineCore/HighLevel/Object/Object.h"
#include "EngineCore/HighLevel/Object/ObjectFactory.h"
#include "EngineCore/HighLevel/Scene/Scene.h"
#include "EngineCore/LowLevel/Core/Base/Memory.h"
#include "EngineCore/LowLevel/Core/Math/Transform.h"
#include "support/BenchSize.h"
#include "support/ODEPeer.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;
// Two sub-steps fit in a frame, so 600 frames are 1200 sub-steps over 10 s. Only the peer is
// handed this value; the manager is given just the frame time.
constexpr float kStep = 1.0f / 120.0f;
constexpr float kBoxSize = 0.5f;

u32 BoxCount() {
    return static_cast<u32>(BenchSize(500, 50));
}

u32 FrameCount() {
    return static_cast<u32>(BenchSize(600, 30));
}

// Boxes in layers of 10 x 10, 0.8 m apart, from 2 m up.
Vector3 BoxPosition(u32 i) {
    // The full 500 boxes fill layers 0 to 4. Box 237 is in layer 2, row 3, column 7, at about
    // (1.6, 3.6, -1.6). With sides of 0.5 the boxes start 0.3 apart, so there are no contacts
    // between them at first.
    const u32 layer = i / 100;
    const u32 row = (i / 10) % 10;
    const u32 column = i % 10;
    return {static_cast<float>(column) * 0.8f - 4.0f, 2.0f + static_cast<float>(layer) * 0.8f,
            static_cast<float>(row) * 0.8f - 4.0f};
}

void Ours_FallingBoxes(benchmark::State& state) {
    SceneDynamicsManager::InitPhysicsLibrary();
    for (auto _ : state) {
        // A run moves every box, so each pass needs a new world; building it and taking it down
        // are kept off the clock.
        state.PauseTiming();
        ObjectFactory objects;
        Scene* scene = MEM_NEW(kMemoryTagObjects, Scene);
        std::vector<Object*> made;
        // Makes an object, places it and adds it to the scene before its controller is created.
        // The body is left to the caller, as the ground and the boxes differ in size and mass.
        auto add = [&](const Vector3& at) {
            Object* o = objects.CreateObject(0, 0);
            o->GetTransform().SetTranslation(at, Transform::kSpaceGlobal);
            scene->AddObject(o);
            made.push_back(o);
            DYNController* c = o->CreateDynamicsController();
            c->SetEnabled(true);
            c->SetCollisionsEnabled(true);
            return c;
        };
        // The slab is 1 m thick and centred on the origin, so its top is at 0.5. The lowest boxes
        // have their undersides at 1.75 and fall 1.25 m before the first contact.
        DYNController* ground = add({0.0f, 0.0f, 0.0f});
        ground->CreateBoxBody({40.0f, 1.0f, 40.0f});
        ground->SetMass(DYNController::kStaticMass);
        for (u32 i = 0; i < BoxCount(); ++i) {
            DYNController* c = add(BoxPosition(i));
            c->CreateBoxBody({kBoxSize, kBoxSize, kBoxSize});
            c->SetMass(1.0f);
        }
        SceneDynamicsManager* manager = scene->GetDynamicsManager();
        state.ResumeTiming();

        for (u32 frame = 0; frame < FrameCount(); ++frame) {
            manager->Update(kFrame);
        }
        // Reads back the last box's transform, so the result of the simulation is seen to be used.
        benchmark::DoNotOptimize(made.back()->GetTransform().GetTranslation());

        state.PauseTiming();
        // The scene goes first, then the reference that each object has had since CreateObject.
        // The factory is a local of the loop body and is still alive while these releases run.
        scene->Release();
        for (Object* o : made) {
            o->Release();
        }
        state.ResumeTiming();
    }
}

void Peer_FallingBoxes(benchmark::State& state) {
    // Called here too, because a benchmark filter can run the peer alone and ODE has to be started
    // before its first call.
    SceneDynamicsManager::InitPhysicsLibrary();
    for (auto _ : state) {
        state.PauseTiming();
        ODEPeerWorld w = MakeODEPeerWorld(false);
        dSpaceID space = w.space;
        std::vector<dBodyID> bodies;
        // Side serves for both X and Z, and height for Y, which covers the flat ground and the
        // cubes alike.
        auto add = [&](const Vector3& at, dReal side, dReal height, dReal mass) {
            dBodyID b = dBodyCreate(w.world);
            dMass m;
            dMassSetBoxTotal(&m, mass, side, height, side);
            dBodySetMass(b, &m);
            dBodySetPosition(b, at.x, at.y, at.z);
            dGeomID g = dCreateBox(space, side, height, side);
            dGeomSetBody(g, b);
            bodies.push_back(b);
            return b;
        };
        // A kinematic body acts as if its mass were infinite, so the mass of 1 passed here has no
        // effect on the ground, which stays in place.
        dBodySetKinematic(add({0.0f, 0.0f, 0.0f}, 40, 1, 1));
        for (u32 i = 0; i < BoxCount(); ++i) {
            add(BoxPosition(i), kBoxSize, kBoxSize, 1);
        }
        // Seven floats a body. The ground is in the list too, so the full run has 501 * 7 = 3507.
        // Allocated before the clock resumes.
        std::vector<float> poses(bodies.size() * 7);
        state.ResumeTiming();

        StepODEPeerWorld(w, bodies, FrameCount(), kFrame, kStep, poses);
        benchmark::DoNotOptimize(poses.data());

        state.PauseTiming();
        DestroyODEPeerWorld(w);
        state.ResumeTiming();
    }
}

}  // namespace

BENCHMARK(Ours_FallingBoxes)->Unit(benchmark::kMillisecond);
BENCHMARK(Peer_FallingBoxes)->Unit(benchmark::kMillisecond);
