// 100 chains of 10 boxes, each box hinged to the one before it and the
// first to the world, swinging under gravity for 600 frames of 1/60 s:
// through a scene's dynamics manager (controllers, joint records, contacts,
// read-back and the objects' transforms), against the same bodies and
// hinges made and stepped with ODE's own API at 1/120 s, with every body's
// pose read after each sub-step.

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
constexpr float kStep = 1.0f / 120.0f;
constexpr float kBoxSize = 0.5f;
// The distance between box centres. With sides of 0.5 it leaves a gap of 0.1, so neighbours do not
// touch while the chain is straight.
constexpr float kLink = 0.6f;
constexpr u32 kChainLength = 10;

u32 ChainCount() {
    return static_cast<u32>(BenchSize(100, 10));
}

u32 FrameCount() {
    return static_cast<u32>(BenchSize(600, 30));
}

// Chains lie along X, 2 m apart in Z, 20 m up; box 0 hangs on the world.
Vector3 BoxPosition(u32 chain, u32 link) {
    // Link 4 of chain 3 starts at (2.4, 20, 6). The hinges turn about Z, which keeps each chain in
    // its own plane, 2 m from the next.
    return {static_cast<float>(link) * kLink, 20.0f, static_cast<float>(chain) * 2.0f};
}

void Ours_HingeChains(benchmark::State& state) {
    SceneDynamicsManager::InitPhysicsLibrary();
    for (auto _ : state) {
        // Each pass swings a newly built set of chains, since the one before ended in another
        // pose; the building is not timed.
        state.PauseTiming();
        ObjectFactory objects;
        Scene* scene = MEM_NEW(kMemoryTagObjects, Scene);
        std::vector<Object*> made;
        for (u32 chain = 0; chain < ChainCount(); ++chain) {
            // Null for the first box of a chain, which is how CreateHingeJoint is told to hinge it
            // to the world.
            Object* previous = nullptr;
            for (u32 link = 0; link < kChainLength; ++link) {
                Object* o = objects.CreateObject(0, 0);
                o->GetTransform().SetTranslation(BoxPosition(chain, link), Transform::kSpaceGlobal);
                scene->AddObject(o);
                made.push_back(o);
                DYNController* c = o->CreateDynamicsController();
                c->SetEnabled(true);
                c->SetCollisionsEnabled(true);
                // Turned off so that a slow box does not go idle and make later frames cheaper
                // than earlier ones.
                c->SetAutoIdleEnabled(false);
                c->CreateBoxBody({kBoxSize, kBoxSize, kBoxSize});
                c->SetMass(1.0f);
                // The same number, 1, goes to all three hinge calls, so the anchor and the axis
                // reach the joint made here. Every controller can use it again, as the joint is
                // created on the controller itself.
                c->CreateHingeJoint(1, previous);
                // Given relative to the box, half a link back. For box 1 at x = 0.6 that is x =
                // 0.3, midway between its centre and that of box 0; for box 0 it is -0.3. The peer
                // passes the same point in world coordinates.
                c->SetHingeJointAnchor(1, {-kLink * 0.5f, 0.0f, 0.0f});
                c->SetHingeJointAxis(1, {0.0f, 0.0f, 1.0f});
                previous = o;
            }
        }
        SceneDynamicsManager* manager = scene->GetDynamicsManager();
        state.ResumeTiming();

        for (u32 frame = 0; frame < FrameCount(); ++frame) {
            manager->Update(kFrame);
        }
        // Reads the end of the last chain, whose pose depends on all the hinges before it.
        benchmark::DoNotOptimize(made.back()->GetTransform().GetTranslation());

        state.PauseTiming();
        // The scene is let go before the references held in made, and the factory outlives both as
        // a local of the loop body.
        scene->Release();
        for (Object* o : made) {
            o->Release();
        }
        state.ResumeTiming();
    }
}

void Peer_HingeChains(benchmark::State& state) {
    // ODE has to be started even when a filter selects only this benchmark.
    SceneDynamicsManager::InitPhysicsLibrary();
    for (auto _ : state) {
        state.PauseTiming();
        ODEPeerWorld w = MakeODEPeerWorld(true);
        dSpaceID space = w.space;
        std::vector<dBodyID> bodies;
        for (u32 chain = 0; chain < ChainCount(); ++chain) {
            dBodyID previous = nullptr;
            for (u32 link = 0; link < kChainLength; ++link) {
                const Vector3 at = BoxPosition(chain, link);
                dBodyID b = dBodyCreate(w.world);
                dMass m;
                // Takes the total mass, not a density, so each box weighs 1 whatever its size, as
                // SetMass(1.0f) asks for on the other side.
                dMassSetBoxTotal(&m, 1, kBoxSize, kBoxSize, kBoxSize);
                dBodySetMass(b, &m);
                dBodySetPosition(b, at.x, at.y, at.z);
                dGeomID g = dCreateBox(space, kBoxSize, kBoxSize, kBoxSize);
                dGeomSetBody(g, b);
                dJointID hinge = dJointCreateHinge(w.world, nullptr);
                // A null second body ties the hinge to the static world. Attaching has to come
                // before the anchor and axis, because ODE stores those relative to the attached
                // bodies.
                dJointAttach(hinge, b, previous);
                dJointSetHingeAnchor(hinge, at.x - kLink * 0.5f, at.y, at.z);
                dJointSetHingeAxis(hinge, 0, 0, 1);
                bodies.push_back(b);
                previous = b;
            }
        }
        // Seven floats for each body, 7000 for the full 1,000 boxes, allocated while the clock is
        // stopped.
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

BENCHMARK(Ours_HingeChains)->Unit(benchmark::kMillisecond);
BENCHMARK(Peer_HingeChains)->Unit(benchmark::kMillisecond);
