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

namespace {

constexpr float kFrame = 1.0f / 60.0f;
constexpr float kStep = 1.0f / 120.0f;
constexpr float kBoxSize = 0.5f;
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
    return {static_cast<float>(link) * kLink, 20.0f, static_cast<float>(chain) * 2.0f};
}

void Ours_HingeChains(benchmark::State& state) {
    SceneDynamicsManager::InitPhysicsLibrary();
    for (auto _ : state) {
        state.PauseTiming();
        ObjectFactory objects;
        Scene* scene = MEM_NEW(kMemoryTagObjects, Scene);
        std::vector<Object*> made;
        for (u32 chain = 0; chain < ChainCount(); ++chain) {
            Object* previous = nullptr;
            for (u32 link = 0; link < kChainLength; ++link) {
                Object* o = objects.CreateObject(0, 0);
                o->GetTransform().SetTranslation(BoxPosition(chain, link), Transform::kSpaceGlobal);
                scene->AddObject(o);
                made.push_back(o);
                DYNController* c = o->CreateDynamicsController();
                c->SetEnabled(true);
                c->SetCollisionsEnabled(true);
                c->SetAutoIdleEnabled(false);
                c->CreateBoxBody({kBoxSize, kBoxSize, kBoxSize});
                c->SetMass(1.0f);
                c->CreateHingeJoint(1, previous);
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
        benchmark::DoNotOptimize(made.back()->GetTransform().GetTranslation());

        state.PauseTiming();
        scene->Release();
        for (Object* o : made) {
            o->Release();
        }
        state.ResumeTiming();
    }
}

struct PeerWorld {
    dWorldID world;
    dJointGroupID contacts;
};

void PeerNearCallback(void* data, dGeomID g1, dGeomID g2) {
    PeerWorld* w = static_cast<PeerWorld*>(data);
    dBodyID b1 = dGeomGetBody(g1);
    dBodyID b2 = dGeomGetBody(g2);
    if (b1 == b2 || (b1 != nullptr && b2 != nullptr && dAreConnectedExcluding(b1, b2, dJointTypeContact))) {
        return;
    }
    dContact contact[16];
    const int n = dCollide(g1, g2, 16, &contact[0].geom, sizeof(dContact));
    for (int i = 0; i < n; ++i) {
        contact[i].surface.mode = dContactBounce | dContactSoftCFM | dContactApprox1_1 | dContactApprox1_2;
        contact[i].surface.mu = 1.0;
        contact[i].surface.mu2 = 0;
        contact[i].surface.bounce = 0;
        contact[i].surface.bounce_vel = 0;
        contact[i].surface.soft_cfm = 1e-5;
        contact[i].surface.soft_erp = 0;
        dJointID joint = dJointCreateContact(w->world, w->contacts, &contact[i]);
        dJointAttach(joint, b1, b2);
    }
}

void Peer_HingeChains(benchmark::State& state) {
    SceneDynamicsManager::InitPhysicsLibrary();
    for (auto _ : state) {
        state.PauseTiming();
        PeerWorld w;
        w.world = dWorldCreate();
        dWorldSetContactSurfaceLayer(w.world, 0.001);
        dWorldSetGravity(w.world, 0, -9.81, 0);
        dWorldSetQuickStepNumIterations(w.world, 10);
        dSpaceID space = dHashSpaceCreate(nullptr);
        w.contacts = dJointGroupCreate(0);
        std::vector<dBodyID> bodies;
        for (u32 chain = 0; chain < ChainCount(); ++chain) {
            dBodyID previous = nullptr;
            for (u32 link = 0; link < kChainLength; ++link) {
                const Vector3 at = BoxPosition(chain, link);
                dBodyID b = dBodyCreate(w.world);
                dMass m;
                dMassSetBoxTotal(&m, 1, kBoxSize, kBoxSize, kBoxSize);
                dBodySetMass(b, &m);
                dBodySetPosition(b, at.x, at.y, at.z);
                dGeomID g = dCreateBox(space, kBoxSize, kBoxSize, kBoxSize);
                dGeomSetBody(g, b);
                dJointID hinge = dJointCreateHinge(w.world, nullptr);
                dJointAttach(hinge, b, previous);
                dJointSetHingeAnchor(hinge, at.x - kLink * 0.5f, at.y, at.z);
                dJointSetHingeAxis(hinge, 0, 0, 1);
                bodies.push_back(b);
                previous = b;
            }
        }
        std::vector<float> poses(bodies.size() * 7);
        state.ResumeTiming();

        float accumulator = 0.0f;
        for (u32 frame = 0; frame < FrameCount(); ++frame) {
            accumulator += kFrame;
            while (!(kStep > accumulator)) {
                dSpaceCollide(space, &w, &PeerNearCallback);
                dWorldQuickStep(w.world, kStep);
                dJointGroupEmpty(w.contacts);
                for (size_t i = 0; i < bodies.size(); ++i) {
                    const dReal* p = dBodyGetPosition(bodies[i]);
                    const dReal* q = dBodyGetQuaternion(bodies[i]);
                    float* out = &poses[i * 7];
                    for (int k = 0; k < 3; ++k) {
                        out[k] = static_cast<float>(p[k]);
                    }
                    for (int k = 0; k < 4; ++k) {
                        out[3 + k] = static_cast<float>(q[k]);
                    }
                }
                accumulator -= kStep;
            }
        }
        benchmark::DoNotOptimize(poses.data());

        state.PauseTiming();
        dJointGroupDestroy(w.contacts);
        dSpaceDestroy(space);
        dWorldDestroy(w.world);
        state.ResumeTiming();
    }
}

}  // namespace

BENCHMARK(Ours_HingeChains)->Unit(benchmark::kMillisecond);
BENCHMARK(Peer_HingeChains)->Unit(benchmark::kMillisecond);
