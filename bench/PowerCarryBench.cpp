// The bodies a tsunami wave carries: one frame of
// PowerTsunami_WaveAI.pushPhysicObjects over 64 carried ODE bodies in the
// flow host's scene, against the same heights, impulse arithmetic and
// dBodyAddForce calls written with glm on 64 bodies of a bare ODE world.
// The bodies sit above, in and under the water so that every branch runs.
//
// The tempest's wind (TempestWind): one frame of
// PowerTempestAI.applyWindToPhysicsObjects over 64 carried ODE bodies,
// against the same box projection written with glm, two pixel reads from a
// raw RGBA buffer and dBodySetLinearVel. The wind maps' reads answer from
// the same kind of buffer on both sides.
//
// The tornado's swirl (TornadoSwirl): one frame of
// PowerTornado.updateObjectsInTornado over 64 carried ODE bodies, against
// the same arithmetic with glm and dBodySetLinearVel.

#include <benchmark/benchmark.h>

#include <ode/ode.h>

#include <cmath>
#include <cstdint>
#include <glm/glm.hpp>
#include <string>
#include <vector>

#include "EngineCore/HighLevel/AI/AIModelInstance.h"
#include "EngineCore/HighLevel/AI/ScriptAPISlots.h"
#include "powers/PowerTempestAI.h"
#include "powers/PowerTornado.h"
#include "powers/PowerTsunami_WaveAI.h"
#include "support/PowerPlayfield.h"

namespace {

using Arg = PowerPlayfield::Arg;
using OVXX::N;
using OVXX::S;

constexpr const char* kWave = "PowerTsunami_WaveAI";
constexpr int kBodies = 64;
// The wave's settings go to both sides, into the model's variables and into the peer's arithmetic,
// so a change here keeps the two comparable.
constexpr float kLevel = 5.0f;
constexpr float kDepth = 0.5f;
constexpr float kDamping = 6.0f;
constexpr float kFloorImpulse = 3.0f;
constexpr float kUpImpulse = 1.5f;
constexpr float kAcceleration = 6.0f;
// The direction (0.6, 0.8) has length 1, so the horizontal push is as large as the acceleration
// alone makes it.
constexpr float kDirX = 0.6f;
constexpr float kDirZ = 0.8f;
// Used by the peer only: its push per frame is 6 / 60 = 0.1, which is (0.06, 0.08) along x and z.
constexpr float kDt = 1.0f / 60.0f;

// Heights from 0.2 to 7.1: on the floor, in the water and above its band.
float HeightOf(int i) {
    // In the peer's branches, bodies 0 to 7 lie below 1.0, 8 to 39 lie in the water, and 40 to 63
    // lie above the surface line of 5.0 - 0.5 = 4.5.
    return 0.2f + 0.11f * static_cast<float>(i);
}

// The peers' bare ODE world: kBodies unit-mass spheres of radius 0.5 at
// the places `at` gives, destroyed with the world.
class PeerWorld {
public:
    // `at` is called once for each index from 0 to kBodies - 1 and returns the body's place as a
    // glm::vec3.
    template <typename At>
    explicit PeerWorld(At&& at) {
        // ODE must be initialised before the world is created; the destructor undoes the two in
        // reverse order.
        dInitODE2(0);
        mWorld = dWorldCreate();
        for (int i = 0; i < kBodies; ++i) {
            dBodyID b = dBodyCreate(mWorld);
            dMass m;
            // The 1.0 is a density, so with radius 0.5 a body's mass is about 0.52.
            dMassSetSphere(&m, 1.0, 0.5);
            dBodySetMass(b, &m);
            const glm::vec3 p = at(i);
            dBodySetPosition(b, p.x, p.y, p.z);
            bodies.push_back(b);
        }
    }
    ~PeerWorld() {
        // Destroying the world destroys its bodies too, so the ids in `bodies` need no release of
        // their own and are dead after this.
        dWorldDestroy(mWorld);
        dCloseODE();
    }
    // A copy would destroy the same world a second time.
    PeerWorld(const PeerWorld&) = delete;
    PeerWorld& operator=(const PeerWorld&) = delete;

    std::vector<dBodyID> bodies;

private:
    dWorldID mWorld = nullptr;
};

// Our side: one frame of `frame` on the model `Model` of the field's
// carrier, each iteration, with every body carried before and after.
template <typename Model, typename Field, typename Frame>
void RunOurs(benchmark::State& state, Field& f, Object* carrier, const char* model, Frame frame, const char* lost) {
    // With fewer bodies taken, a frame would do less work than the item count below claims, so the
    // run is refused.
    if (f.Carried() != kBodies) {
        state.SkipWithError("the bodies were not taken");
        return;
    }
    // The whole timed loop runs inside one RunAs call, so entering and leaving the model's context
    // is not part of a frame's time.
    f.field.RunAs(carrier, model, [&] {
        Model m;
        for (auto _ : state) {
            frame(m);
        }
    });
    // A body dropped during the run would have made the later frames cheaper, so the count is
    // checked again before the result stands.
    if (f.Carried() != kBodies) {
        state.SkipWithError(lost);
    }
    // Gives a rate per body, counted the same way in the peers.
    state.SetItemsProcessed(state.iterations() * kBodies);
}

// Builds the wave and its bodies in a fixed order: objects are added and placed, the model's
// variables are set, sphere bodies are created, and only then is each body registered with the
// wave.
struct CarryField {
    CarryField() {
        wave = field.flow.AddSceneObject(0x400);
        field.AttachModel(wave, kWave);
        for (int i = 0; i < kBodies; ++i) {
            Object* body = field.flow.AddSceneObject(0x1000 + static_cast<u32>(i));
            // Eight by eight in x and z: body 19 stands at x = 3, z = 2, height 2.29. The peer
            // uses the same formula.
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
        // The engine calls are made as the wave's own model. Radius 0.5 matches PeerWorld's
        // spheres, and idle is cleared because a new ODE body starts enabled as well.
        field.RunAs(wave, kWave, [this] {
            OVXX::scene.setOceanParameterA(OVXX::object.getScene(field.Handle(wave)), N(kLevel));
            for (Object* body : bodies) {
                const OVXX::AIVariable h = field.Handle(body);
                OVXX::dynamics.createSphereBody(h, N(0.5f));
                OVXX::dynamics.setIdle(h, OVXX::B(false));
            }
        });
        for (Object* body : bodies) {
            // Registration goes through the model's own event handler, one event a body, which
            // fills the list that Carried counts.
            field.SendNow(wave, kWave, "onRegisterPhysicObject", {Arg::ObjectRef(body)});
        }
    }
    size_t Carried() { return field.Items(wave, kWave, "tPhysicObjectsTaken").size(); }

    // Declared before `field`, so the physics scope is set up first and torn down last.
    PowerPlayfield::PhysicsScope physics;
    PowerPlayfield field;
    Object* wave = nullptr;
    std::vector<Object*> bodies;
};

// The field is built anew each time the library calls this function, so no run inherits bodies
// pushed by an earlier one.
void Ours_WavePush(benchmark::State& state) {
    CarryField f;
    RunOurs<PowerTsunami_WaveAI>(
        state, f, f.wave, kWave, [](auto& m) { m.pushPhysicObjects(); }, "bodies left the list");
}
BENCHMARK(Ours_WavePush)->Unit(benchmark::kMicrosecond);

void Peer_WavePush(benchmark::State& state) {
    PeerWorld world([](int i) { return glm::vec3(static_cast<float>(i % 8), HeightOf(i), static_cast<float>(i / 8)); });
    const std::vector<dBodyID>& bodies = world.bodies;
    for (auto _ : state) {
        // The horizontal push is the same for every body, so it is worked out once a frame.
        const glm::vec2 push = glm::vec2(kDirX, kDirZ) * (kAcceleration * kDt);
        const float surface = kLevel - kDepth;
        // The loop never steps the world. Forces pile up on the bodies but their positions stay,
        // so each body takes the same branch in every frame.
        for (dBodyID b : bodies) {
            // New ODE bodies are enabled and nothing here disables them, so this test costs time
            // but skips none.
            if (!dBodyIsEnabled(b)) {
                continue;
            }
            const float y = static_cast<float>(dBodyGetPosition(b)[1]);
            // The default is the lift for a body in the water. Above the surface line the impulse
            // pulls back down in proportion to the distance: body 45 at 5.15 gets (4.5 - 5.15) * 6
            // / 60 = -0.065. Below 1.0 the stronger floor impulse replaces it.
            float vy = kUpImpulse;
            if (y > surface) {
                vy = (surface - y) * kDamping * kDt;
            } else if (y < 1.0f) {
                vy = kFloorImpulse;
            }
            // The second component of the 2D push is the world's z.
            const glm::vec3 impulse(push.x, vy, push.y);
            dBodyAddForce(b, impulse.x, impulse.y, impulse.z);
        }
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kBodies);
}
BENCHMARK(Peer_WavePush)->Unit(benchmark::kMicrosecond);

// ---- the tempest's wind ----

constexpr const char* kTempest = "PowerTempestAI";
// Side of the square map in texels. The size slots report it and both readers use it as the row
// stride.
constexpr int kMap = 64;

// A 64 x 64 vortex of red and green around the centre, blue 0.
std::vector<uint8_t> WindMap() {
    std::vector<uint8_t> rgba(static_cast<size_t>(kMap * kMap * 4));
    for (int y = 0; y < kMap; ++y) {
        for (int x = 0; x < kMap; ++x) {
            // The centre falls between texels, so no offset is zero. The 1 added to the length
            // weakens the swirl close to the centre.
            const float dx = static_cast<float>(x) - 31.5f;
            const float dy = static_cast<float>(y) - 31.5f;
            const float l = std::sqrt(dx * dx + dy * dy) + 1.0f;
            uint8_t* p = &rgba[static_cast<size_t>((y * kMap + x) * 4)];
            // Red and green hold the offset turned by 90 degrees, with 127.5 standing for no wind.
            // At x = 63, y = 0 the length is 45.5 and both bytes are 215. The swing stays below
            // 127, so the values fit a byte.
            p[0] = static_cast<uint8_t>(127.5f - 127.0f * dy / l);
            p[1] = static_cast<uint8_t>(127.5f + 127.0f * dx / l);
            p[2] = 0;
            p[3] = 255;
        }
    }
    return rgba;
}

// Points spread inside the wind box (6 x 4 x 8 from the corner at the
// origin, edges along -x, y and z).
glm::vec3 WindPoint(int i) {
    // For 64 bodies x runs from -0.1 to -5.77, y from 0.2 to 0.5 and z from 0.3 to 7.23, all
    // within the box, so the peer's inside test passes for each.
    return {-0.1f - 0.09f * static_cast<float>(i % 64), 0.2f + 0.05f * static_cast<float>(i % 7),
            0.3f + 0.11f * static_cast<float>(i % 64)};
}

// Sets up the tempest with its sensor and pixel map calls answered from here, then creates the
// sphere bodies and registers them. The pixel override captures `this`, so the object must stay
// where it was built.
struct WindField {
    WindField() : map(WindMap()) {
        tempest = field.flow.AddSceneObject(0x400);
        field.AttachModel(tempest, kTempest);
        sensor = field.flow.AddSceneObject(0x401);
        for (int i = 0; i < kBodies; ++i) {
            Object* body = field.flow.AddSceneObject(0x1000 + static_cast<u32>(i));
            const glm::vec3 p = WindPoint(i);
            field.flow.PlaceObject(body, p.x, p.y, p.z);
            bodies.push_back(body);
        }
        field.flow.Tick();
        field.SetVar(tempest, kTempest, "hImpactSensor", PowerPlayfield::Arg::ObjectRef(sensor));
        field.SetVar(tempest, kTempest, "nSideAdd", Arg::Number(1));
        field.SetTable(tempest, kTempest, "vBottomLeftBackVertex", {0, 0, 0});
        // The peer's fixed speed of 6 is the lower end of this range.
        field.SetTable(tempest, kTempest, "tRangeWindForce", {6, 10});
        using Value = OVXX::AIVariable;
        field.flow.OverrideSlot(ScriptAPI::Slot::sensor_getBoxSizeAt, [](i32, const Value*, Value* r) {
            // Widened by nSideAdd = 1 on both sides, 4, 2 and 6 become the 6, 4 and 8 of the
            // peer's extents. An override returns the number of results it wrote to r.
            r[0] = Value::MakeNumber(4);
            r[1] = Value::MakeNumber(2);
            r[2] = Value::MakeNumber(6);
            return 3;
        });
        field.flow.OverrideSlot(ScriptAPI::Slot::pixelmap_getResourceHandle, [](i32, const Value*, Value* r) {
            r[0] = Value::MakeNumber(1);
            return 1;
        });
        for (const ScriptAPI::Slot slot : {ScriptAPI::Slot::pixelmap_getWidth, ScriptAPI::Slot::pixelmap_getHeight}) {
            field.flow.OverrideSlot(slot, [](i32, const Value*, Value* r) {
                r[0] = Value::MakeNumber(kMap);
                return 1;
            });
        }
        // Arguments 1 and 2 are the column and row; with fewer than three arguments texel (0, 0)
        // is read. The index is not range checked, so both must lie in 0 to kMap - 1. Channels go
        // back as 0 to 255, while the peer's reader divides by 255 itself.
        field.flow.OverrideSlot(ScriptAPI::Slot::pixelmap_getPixel, [this](i32 count, const Value* a, Value* r) {
            const int x = count >= 3 ? static_cast<int>(a[1].ToNumber()) : 0;
            const int y = count >= 3 ? static_cast<int>(a[2].ToNumber()) : 0;
            const uint8_t* p = &map[static_cast<size_t>((y * kMap + x) * 4)];
            for (int i = 0; i < 4; ++i) {
                r[i] = Value::MakeNumber(p[i]);
            }
            return 4;
        });
        field.RunAs(tempest, kTempest, [this] {
            for (Object* body : bodies) {
                const OVXX::AIVariable h = field.Handle(body);
                OVXX::dynamics.createSphereBody(h, N(0.5f));
                OVXX::dynamics.setIdle(h, OVXX::B(false));
            }
        });
        for (Object* body : bodies) {
            field.SendNow(tempest, kTempest, "onRegisterPhysicObject", {Arg::ObjectRef(body)});
        }
    }
    // This model's bodies are counted in a hash table, where the wave's are in a list.
    int Carried() { return field.HashSize(tempest, kTempest, "htPhysicsObjectTaken"); }

    PowerPlayfield::PhysicsScope physics;
    PowerPlayfield field;
    std::vector<uint8_t> map;
    Object* tempest = nullptr;
    Object* sensor = nullptr;
    std::vector<Object*> bodies;
};

void Ours_TempestWind(benchmark::State& state) {
    WindField f;
    RunOurs<PowerTempestAI>(
        state, f, f.tempest, kTempest, [](auto& m) { m.applyWindToPhysicsObjects(); }, "bodies left the box");
}
BENCHMARK(Ours_TempestWind)->Unit(benchmark::kMicrosecond);

void Peer_TempestWind(benchmark::State& state) {
    const std::vector<uint8_t> map = WindMap();
    PeerWorld world([](int i) { return WindPoint(i); });
    const std::vector<dBodyID>& bodies = world.bodies;
    const glm::vec3 corner(0.0f);
    const glm::vec3 ax(1, 0, 0), ay(0, 1, 0), az(0, 0, 1);
    const glm::vec3 extents(6, 4, 8);
    const float speed = 6.0f;
    // Maps 0 to 1 onto texels 0 to 63, rounding down: 0.5 gives 31 and 1 gives 63. The coordinates
    // must already have passed the inside test, or the index leaves the map.
    const auto read = [&map](float u, float v, int channel) {
        const int x = static_cast<int>(u * (kMap - 1));
        const int y = static_cast<int>(v * (kMap - 1));
        return static_cast<float>(map[static_cast<size_t>((y * kMap + x) * 4 + channel)]) / 255.0f;
    };
    for (auto _ : state) {
        for (dBodyID b : bodies) {
            const dReal* at = dBodyGetPosition(b);
            const glm::vec3 d = glm::vec3(at[0], at[1], at[2]) - corner;
            // The box runs from the corner along -x, hence the negated axis: a body at x = -0.1
            // has u = 0.1 / 6, about 0.017.
            const float u = glm::dot(d, -ax) / extents.x;
            const float v = glm::dot(d, ay) / extents.y;
            const float w = glm::dot(d, az) / extents.z;
            // Written as a negated "inside" so that a NaN coordinate is skipped too.
            if (!(u >= 0 && u <= 1 && v >= 0 && v <= 1 && w >= 0 && w <= 1)) {
                continue;
            }
            // Red and green at (u, w) give the x and z parts, red at (u, v) gives y. Subtracting
            // 0.5 makes them signed. No byte divided by 255 is exactly 0.5, so the vector is never
            // zero and can be normalised.
            const glm::vec3 local =
                glm::normalize(glm::vec3(read(u, w, 0) - 0.5f, read(u, v, 0) - 0.5f, read(u, w, 1) - 0.5f));
            const glm::vec3 g = (ax * local.x + ay * local.y + az * local.z) * speed;
            // The velocity is set, not added, and the world is not stepped, so the bodies keep
            // their places and every frame repeats the same work.
            dBodySetLinearVel(b, g.x, g.y, g.z);
        }
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kBodies);
}
BENCHMARK(Peer_TempestWind)->Unit(benchmark::kMicrosecond);

// ---- the tornado's swirl ----

constexpr const char* kTornado = "PowerTornado";
constexpr float kAngular = 2.0f;
constexpr float kUp = 3.0f;
constexpr float kPull = 0.5f;
constexpr float kTopRadius = 6.0f;
constexpr float kTop = 1000.0f;  // out of reach: every body stays

glm::vec3 SwirlPoint(int i) {
    // An 8 by 8 grid from -3.5 to 3.5 in x and z, so no body stands on the axis; the nearest is
    // about 0.71 away. Heights run from 0.5 to 6.8.
    return {static_cast<float>(i % 8) - 3.5f, 0.5f + 0.1f * static_cast<float>(i), static_cast<float>(i / 8) - 3.5f};
}

struct SwirlField {
    SwirlField() {
        tornado = field.flow.AddSceneObject(0x400);
        field.AttachModel(tornado, kTornado);
        for (int i = 0; i < kBodies; ++i) {
            Object* body = field.flow.AddSceneObject(0x1000 + static_cast<u32>(i));
            const glm::vec3 p = SwirlPoint(i);
            field.flow.PlaceObject(body, p.x, p.y, p.z);
            bodies.push_back(body);
        }
        field.flow.Tick();
        // The same five constants drive the peer's arithmetic.
        field.SetVar(tornado, kTornado, "nAngularSpeed", Arg::Number(kAngular));
        field.SetVar(tornado, kTornado, "nUpVelocity", Arg::Number(kUp));
        field.SetVar(tornado, kTornado, "nDampingDistCoeff", Arg::Number(kPull));
        field.SetVar(tornado, kTornado, "nCurrentTopRadius", Arg::Number(kTopRadius));
        field.SetVar(tornado, kTornado, "nCurrentMaxAltitude", Arg::Number(kTop));
        field.RunAs(tornado, kTornado, [this] {
            for (Object* body : bodies) {
                const OVXX::AIVariable h = field.Handle(body);
                OVXX::dynamics.createSphereBody(h, N(0.5f));
                OVXX::dynamics.setIdle(h, OVXX::B(false));
            }
        });
        for (Object* body : bodies) {
            field.SendNow(tornado, kTornado, "onRegisterPhysicObject", {Arg::ObjectRef(body)});
        }
    }
    int Carried() { return field.HashSize(tornado, kTornado, "htPhysicsObjectTaken"); }

    PowerPlayfield::PhysicsScope physics;
    PowerPlayfield field;
    Object* tornado = nullptr;
    std::vector<Object*> bodies;
};

void Ours_TornadoSwirl(benchmark::State& state) {
    SwirlField f;
    RunOurs<PowerTornado>(
        state, f, f.tornado, kTornado, [](auto& m) { m.updateObjectsInTornado(); }, "bodies left the funnel");
}
BENCHMARK(Ours_TornadoSwirl)->Unit(benchmark::kMicrosecond);

void Peer_TornadoSwirl(benchmark::State& state) {
    PeerWorld world([](int i) { return SwirlPoint(i); });
    const std::vector<dBodyID>& bodies = world.bodies;
    const glm::vec3 base(0.0f);
    for (auto _ : state) {
        for (dBodyID b : bodies) {
            const dReal* at = dBodyGetPosition(b);
            const glm::vec3 o(at[0], at[1], at[2]);
            // Points from the body to the axis in the x, z plane. For a body at (3, 2, 4) it is
            // (-3, -4), with length 5.
            const glm::vec2 d(base.x - o.x, base.z - o.z);
            const float dist = glm::length(d);
            // A body on the axis has no direction; the zero vector avoids a division by zero.
            const glm::vec2 n = dist > 0.0f ? d / dist : glm::vec2(0.0f);
            const float w = dist * kAngular;
            // The direction turned by 90 degrees, scaled by distance times angular speed: the body
            // above has w = 10 and vt = (8, -6).
            glm::vec2 vt(-w * n.y, w * n.x);
            const float s = glm::length(vt);
            const float height = o.y - base.y;
            const float ratio = height / kTop;
            // The finite test covers a top altitude of zero; with kTop at 1000 both conditions
            // hold here.
            if (height < kTop && std::isfinite(ratio)) {
                // The funnel's radius grows linearly to kTopRadius at the top. Outside it the term
                // pulls inwards, inside it pushes out. The body above, at height 2, has radius
                // 0.012 there and gets 10 * 0.5 * 4.988 = 24.94 towards the axis.
                vt += n * (s * kPull * (dist - kTopRadius * ratio));
            }
            dBodySetLinearVel(b, vt.x, kUp, vt.y);
        }
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kBodies);
}
BENCHMARK(Peer_TornadoSwirl)->Unit(benchmark::kMicrosecond);

}  // namespace
