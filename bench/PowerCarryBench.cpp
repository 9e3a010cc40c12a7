// The bodies a tsunami wave carries: one frame of
// PowerTsunami_WaveAI.pushPhysicObjects over 64 carried ODE bodies in the
// flow host's scene, against the same heights, impulse arithmetic and
// dBodyAddForce calls written with glm on 64 bodies of a bare ODE world.
// The bodies sit above, in and under the water so that every branch runs.

#include <benchmark/benchmark.h>

#include <ode/ode.h>

#include <glm/glm.hpp>
#include <vector>

#include "EngineCore/HighLevel/AI/AIModelInstance.h"
#include "powers/PowerTsunami_WaveAI.h"
#include "support/PowerPlayfield.h"

namespace {

using Arg = PowerPlayfield::Arg;
using OVXX::N;
using OVXX::S;

constexpr const char* kWave = "PowerTsunami_WaveAI";
constexpr int kBodies = 64;
constexpr float kLevel = 5.0f;
constexpr float kDepth = 0.5f;
constexpr float kDamping = 6.0f;
constexpr float kFloorImpulse = 3.0f;
constexpr float kUpImpulse = 1.5f;
constexpr float kAcceleration = 6.0f;
constexpr float kDirX = 0.6f;
constexpr float kDirZ = 0.8f;
constexpr float kDt = 1.0f / 60.0f;

// Heights from 0.2 to 7.1: on the floor, in the water and above its band.
float HeightOf(int i) {
    return 0.2f + 0.11f * static_cast<float>(i);
}

struct CarryField {
    CarryField() {
        wave = field.flow.AddSceneObject(0x400);
        field.AttachModel(wave, kWave);
        for (int i = 0; i < kBodies; ++i) {
            Object* body = field.flow.AddSceneObject(0x1000 + static_cast<u32>(i));
            field.flow.PlaceObject(body, static_cast<float>(i % 8), HeightOf(i), static_cast<float>(i / 8));
            bodies.push_back(body);
        }
        field.flow.Tick();
        field.SetTable(wave, kWave, "vWaveDirection", {kDirX, kDirZ});
        field.SetVar(wave, kWave, "nWaveVelocity", Arg::Number(12));
        field.SetVar(wave, kWave, "nPhysicalObjectsAcceleration", Arg::Number(kAcceleration));
        field.SetVar(wave, kWave, "nDistToSurfStopVerticalImpulse", Arg::Number(kDepth));
        field.SetVar(wave, kWave, "nDampingToDisplacement", Arg::Number(kDamping));
        field.SetVar(wave, kWave, "nFloorVerticalImpulse", Arg::Number(kFloorImpulse));
        field.SetVar(wave, kWave, "nPhysicObjectsVerticalImpulse", Arg::Number(kUpImpulse));
        field.RunAs(wave, kWave, [this] {
            OVXX::scene.setOceanParameterA(OVXX::object.getScene(field.Handle(wave)), N(kLevel));
            for (Object* body : bodies) {
                const OVXX::AIVariable h = field.Handle(body);
                OVXX::dynamics.createSphereBody(h, N(0.5f));
                OVXX::dynamics.setIdle(h, OVXX::B(false));
            }
        });
        for (Object* body : bodies) {
            field.SendNow(wave, kWave, "onRegisterPhysicObject", {Arg::ObjectRef(body)});
        }
    }
    size_t Carried() { return field.Items(wave, kWave, "tPhysicObjectsTaken").size(); }

    PowerPlayfield::PhysicsScope physics;
    PowerPlayfield field;
    Object* wave = nullptr;
    std::vector<Object*> bodies;
};

void Ours_WavePush(benchmark::State& state) {
    CarryField c;
    if (c.Carried() != kBodies) {
        state.SkipWithError("the bodies were not taken");
        return;
    }
    c.field.RunAs(c.wave, kWave, [&] {
        PowerTsunami_WaveAI m;
        for (auto _ : state) {
            m.pushPhysicObjects();
        }
    });
    if (c.Carried() != kBodies) {
        state.SkipWithError("bodies left the list");
    }
    state.SetItemsProcessed(state.iterations() * kBodies);
}
BENCHMARK(Ours_WavePush)->Unit(benchmark::kMicrosecond);

void Peer_WavePush(benchmark::State& state) {
    dInitODE2(0);
    dWorldID world = dWorldCreate();
    std::vector<dBodyID> bodies;
    for (int i = 0; i < kBodies; ++i) {
        dBodyID b = dBodyCreate(world);
        dMass m;
        dMassSetSphere(&m, 1.0, 0.5);
        dBodySetMass(b, &m);
        dBodySetPosition(b, i % 8, HeightOf(i), i / 8);
        bodies.push_back(b);
    }
    for (auto _ : state) {
        const glm::vec2 push = glm::vec2(kDirX, kDirZ) * (kAcceleration * kDt);
        const float surface = kLevel - kDepth;
        for (dBodyID b : bodies) {
            if (!dBodyIsEnabled(b)) {
                continue;
            }
            const float y = static_cast<float>(dBodyGetPosition(b)[1]);
            float vy = kUpImpulse;
            if (y > surface) {
                vy = (surface - y) * kDamping * kDt;
            } else if (y < 1.0f) {
                vy = kFloorImpulse;
            }
            const glm::vec3 impulse(push.x, vy, push.y);
            dBodyAddForce(b, impulse.x, impulse.y, impulse.z);
        }
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kBodies);
    dWorldDestroy(world);
    dCloseODE();
}
BENCHMARK(Peer_WavePush)->Unit(benchmark::kMicrosecond);

}  // namespace
