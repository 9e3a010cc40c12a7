// One rift unit: its creation, start, life (fade, sink clip, end), rock
// meshes following the rock particles, hits on the rift's shared energy
// and reset. The rift is a real PowerRiftAI holding the energy.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "EngineCore/HighLevel/AI/ScriptAPIFunctions.h"
#include "EngineCore/HighLevel/AI/ScriptAPISlots.h"
#include "PowerTraceValues.h"
#include "powers/PowerRift_UnitAI.h"
#include "scripts/ModelNames.h"
#include "support/PowerPlayfield.h"

namespace {

using Arg = PowerPlayfield::Arg;
using ScriptAPI::Slot;
using Value = OVXX::AIVariable;
using Vec = PowerPlayfield::Vec;

// The constructor writes capacity, duration and fade into the unit once, so a later change to them
// in the rig has no effect. The other three are read through the rig whenever the model asks, so a
// test may change them between frames.
struct RiftUnitSettings {
    // Number of rock meshes made at creation. Zero or less makes none, and the unit then drops its
    // handle to the rock emitter too.
    float capacity = 0;
    bool animated = true;
    // Key frames of the sink clip.
    float sinkMin = 10;
    // With the defaults the clip spans 40 - 10 = 30 key frames. The creation test expects 0.5 s
    // for it, so 60 key frames pass per second.
    float sinkMax = 40;
    // In seconds. With 4 here, a fade of 1 and a clip of 0.5 s, the opacity starts to drop after 3
    // s and the sink clip starts after 3.5 s.
    float duration = 4;
    float fade = 1;
};

// A unit 0x800 with rock particles 0x801, dust 0x802, sensor 0x803 and
// ground effect 0x804, whose child 0x805 holds the meshes 0x806-0x808; the
// rift 0x500 (no pool) for player 1, earth arcane 2 in slot 1, fury 2.
class RiftUnitRig {
public:
    // Builds the object tree and the engine answers first, then attaches the models, so that what
    // the models ask for while they are created is already answered and traced. The overrides
    // capture this, so a rig must stay where it was built: a copied or moved one would still be
    // answered from the old object.
    explicit RiftUnitRig(const RiftUnitSettings& s = {}) : settings(s) {
        rift = field.Make(0x500);
        field.SetVar(rift, kPowerRiftAI, "nPoolSize", Arg::Number(0));
        // The traces print ids in decimal: 0x800 appears as o2048, its four children as o2049 to
        // o2052, the ground meshes as o2054 to o2056 and the rift 0x500 as o1280.
        unit = field.Make(0x800);
        rocks = field.Make(0x801);
        dust = field.Make(0x802);
        sensor = field.Make(0x803);
        ground = field.Make(0x804);
        meshGroup = field.Make(0x805);
        for (u32 id = 0x806; id <= 0x808; ++id) {
            meshes.push_back(field.Make(id));
        }
        // Rocks, dust, sensor, ground: the second unit of the shared energy test lists its
        // children in the same order, and the creation test checks which handle each of them ends
        // up in.
        field.SetSubObjects(unit, {rocks, dust, sensor, ground});
        field.SetSubObjects(ground, {meshGroup});
        field.SetSubObjects(meshGroup, meshes);
        // Stands in for the rock model. A made rock is a parent with one mesh child; the child is
        // remembered because the unit sets the opacity on it, while position, scale and spin go to
        // the parent. Ids come from NextId, so tests name rocks through Made and O instead of
        // fixed numbers.
        field.DefineAlias("PowerRift_Rock", [this] {
            Object* rock = field.Make(field.NextId());
            Object* mesh = field.Make(field.NextId());
            field.SetSubObjects(rock, {mesh});
            rockMeshes.push_back(mesh);
            return rock;
        });
        // The same answer goes to whatever object is asked about. The number an override returns
        // is how many results it wrote to r.
        field.flow.OverrideSlot(Slot::object_hasController, [this](i32, const Value*, Value* r) {
            r[0] = Value::MakeBoolean(settings.animated);
            return 1;
        });
        field.flow.OverrideSlot(Slot::animation_getClipKeyFrameRangeMin, [this](i32, const Value*, Value* r) {
            r[0] = Value::MakeNumber(settings.sinkMin);
            return 1;
        });
        field.flow.OverrideSlot(Slot::animation_getClipKeyFrameRangeMax, [this](i32, const Value*, Value* r) {
            r[0] = Value::MakeNumber(settings.sinkMax);
            return 1;
        });
        // Read afresh on each call, so a test changes the number of live particles between two
        // frames just by setting alive.
        field.flow.OverrideSlot(Slot::sfx_getParticleEmitterAliveParticleCountAt, [this](i32, const Value*, Value* r) {
            r[0] = Value::MakeNumber(alive);
            return 1;
        });
        // The third argument is the particle index. Particle 2 lies at (2, 12, 22), so a mesh that
        // follows the wrong particle shows up on all three axes.
        field.flow.OverrideSlot(Slot::sfx_getParticlePositionAt, [](i32 count, const Value* a, Value* r) {
            const float i = count >= 3 ? a[2].ToNumber() : 0.0f;
            r[0] = Value::MakeNumber(i);
            r[1] = Value::MakeNumber(10 + i);
            r[2] = Value::MakeNumber(20 + i);
            return 3;
        });
        // Sizes grow with the index: 0.5, 1, 1.5 and so on, which gives each particle its own mesh
        // scale.
        field.flow.OverrideSlot(Slot::sfx_getParticleSizeAt, [](i32 count, const Value* a, Value* r) {
            r[0] = Value::MakeNumber(0.5f * ((count >= 3 ? a[2].ToNumber() : 0.0f) + 1.0f));
            return 1;
        });
        // Game time is the flow's own clock, so a time that a test computes from GetTotalTime can
        // be compared with what the unit reads.
        field.flow.OverridePackage("korvaGame", "getElapsedInGameTime", [this](i32, const Value*, Value* r) {
            r[0] = Value::MakeNumber(field.flow.GetTotalTime());
            return 1;
        });
        // Only calls that change something are listed, none of the getters overridden above. The
        // start test compares all traced calls with an exact list, so a slot added here can alter
        // what that test sees. Opacity is not traced; tests read it from the object.
        field.flow.TraceSlots({Slot::sensor_setIDAt, Slot::animation_setEnabled, Slot::animation_setCurrentClip,
                               Slot::animation_setPlaybackMode, Slot::animation_setPlaybackKeyFrame,
                               Slot::object_lookAtWithUp, Slot::object_setScale, Slot::sensor_setBoxSizeAt,
                               Slot::sensor_setBoxCenterAt, Slot::sfx_setParticleEmitterSizeFactorAt,
                               Slot::sfx_stopAllParticleEmitters, Slot::sfx_startAllParticleEmitters,
                               Slot::sfx_pauseAllParticleEmitters, Slot::object_setVisible,
                               Slot::object_setUniformScale, Slot::object_rotate, Slot::object_setTranslation});
        // Three values for each rock, one for each axis of its spin. The clamp matters for a
        // negative capacity: -3 must become 0 before the cast to size_t, which is not defined for
        // a negative float. A capacity of 3 queues 9 values.
        field.flow.QueueRandom(std::vector<float>(static_cast<size_t>(std::fmax(s.capacity, 0.0f)) * 3, 1.0f));
        field.AttachModel(rift, kPowerRiftAI);
        field.AttachModel(unit, kPowerRiftUnitAI);
        // The unit's data is set once it has its model, but before the first frame and before
        // onInitByPower, so both find the values of this test.
        field.SetVar(unit, kPowerRiftUnitAI, "nInitial3DparticlesCapacity", Arg::Number(s.capacity));
        field.SetVar(unit, kPowerRiftUnitAI, "nUnitDuration", Arg::Number(s.duration));
        field.SetVar(unit, kPowerRiftUnitAI, "nTimeToFade", Arg::Number(s.fade));
        field.SetVar(unit, kPowerRiftUnitAI, "nMeshScaleFromParticle", Arg::Number(1.5f));
        field.SetVar(unit, kPowerRiftUnitAI, "nRandomAngularVelocity", Arg::Number(90));
        field.SetVar(unit, kPowerRiftUnitAI, "nGroundEffectStartDisplacementBase", Arg::Number(0.5f));
        field.flow.Tick();
        field.SendNow(unit, kPowerRiftUnitAI, "onInitByPower",
                      {Arg::ObjectRef(rift), Arg::ObjectRef(field.powerManager), Arg::Number(2), Arg::Number(1),
                       Arg::Text("Rift"), Arg::Number(2)});
        // What creation and set-up traced is kept aside for the creation test. Trace and log are
        // then emptied, so that other tests see nothing but what they cause themselves.
        init = field.flow.TraceTexts();
        field.flow.ClearTrace();
        field.ClearLog();
    }
    // onStart at (5, 1, 7), up (0, 1, 0), scale 2, force 40, edge 3,
    // rise 0.4, count 3; with the previous unit's x and z when linked.
    void Start(bool linked, float prevX = 1, float prevZ = 2) {
        // The count is the first argument, ahead of the position. The unit handles the message at
        // once but is still idle when Start returns; it is running after the next Tick.
        std::vector<Arg> a = {Arg::Number(3),  Arg::Number(5), Arg::Number(1),   Arg::Number(7),
                              Arg::Number(0),  Arg::Number(1), Arg::Number(0),   Arg::Number(2),
                              Arg::Number(40), Arg::Number(3), Arg::Number(0.4f)};
        // A first unit gets 11 arguments and a linked one 13. The last two are left out, not sent
        // as nil, when there is no previous unit.
        if (linked) {
            a.push_back(Arg::Number(prevX));
            a.push_back(Arg::Number(prevZ));
        }
        field.SendNow(unit, kPowerRiftUnitAI, "onStart", a);
    }
    // The energy lies in the rift and not in the unit, so this sets what all units of the rift can
    // still spend.
    void SetEnergy(float energy) { field.SetVar(rift, kPowerRiftAI, "nCurrentEnergy", Arg::Number(energy)); }
    float Energy() { return field.Number(rift, kPowerRiftAI, "nCurrentEnergy"); }
    // The unit under test takes the touch unless another one is passed in by. The 10 is the ID
    // that set-up gives the impact sensor; it comes back in onHit and is the key under which a
    // siege tower keeps its last hit time.
    void Touch(Object* character, Object* by = nullptr) {
        field.SendNow(by != nullptr ? by : unit, kPowerRiftUnitAI, "onCharacterCollision",
                      {Arg::ObjectRef(character), Arg::Number(10)});
    }
    std::string State() { return field.State(unit, kPowerRiftUnitAI); }
    // The opening bracket is part of the search text, so that a function whose name merely starts
    // the same way is not picked up.
    std::vector<std::string> Calls(const std::string& function) const {
        return field.Lines({"call " + function + "("});
    }

    // A copy, because the overrides read it long after the constructor's argument, possibly a
    // temporary, is gone.
    RiftUnitSettings settings;
    PowerPlayfield field;
    Object* rift = nullptr;
    Object* unit = nullptr;
    Object* rocks = nullptr;
    Object* dust = nullptr;
    Object* sensor = nullptr;
    Object* ground = nullptr;
    Object* meshGroup = nullptr;
    // The three meshes under the ground effect, which carry the clips and the fade. The meshes of
    // the flying rocks are in rockMeshes, in the order the rocks were made.
    std::vector<Object*> meshes;
    std::vector<Object*> rockMeshes;
    std::vector<std::string> init;
    float alive = 0;
};

// Checks what creation and onInitByPower leave behind, both in the unit's variables and as an
// ordered list of calls. The rows vary the number of rocks and whether the ground meshes have an
// animation.
TEST(PowerRiftUnit, CreationBindsTheSensorAndReadsTheSinkClip) {
    const struct {
        const char* name;
        float capacity;
        bool animated;
        size_t rocks;
        float animDuration;
    } rows[] = {
        {"no rocks, animated", 0, true, 0, 0.5f},
        {"negative capacity", -3, true, 0, 0.5f},
        {"three rocks, still ground", 3, false, 3, 0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        RiftUnitSettings s;
        s.capacity = row.capacity;
        s.animated = row.animated;
        RiftUnitRig rig(s);
        PowerPlayfield& f = rig.field;
        EXPECT_EQ(f.Items(rig.unit, kPowerRiftUnitAI, "tMeshParticlesTable").size(), row.rocks);
        // The spins lie in one flat table, three numbers for each rock: 3 rocks give 9 entries.
        EXPECT_EQ(f.Items(rig.unit, kPowerRiftUnitAI, "tMeshParticleAngularVelocity").size(), row.rocks * 3);
        // Variables print a handle as o: and the decimal id, so 0x801 reads o:2049. Without rocks
        // the handle stays nil, which keeps later steps from driving the rock emitter.
        EXPECT_EQ(f.Var(rig.unit, kPowerRiftUnitAI, "h3DParticlesFX"), row.rocks > 0 ? "o:2049" : "nil");
        EXPECT_EQ(f.Var(rig.unit, kPowerRiftUnitAI, "hDustParticlesFX"), "o:2050");
        EXPECT_EQ(f.Var(rig.unit, kPowerRiftUnitAI, "hImpactSensor"), "o:2051");
        EXPECT_EQ(f.Var(rig.unit, kPowerRiftUnitAI, "hGroundEffect"), "o:2052");
        EXPECT_EQ(f.Var(rig.unit, kPowerRiftUnitAI, "bIsAnimate"), row.animated ? "b:1" : "b:0");
        // (40 - 10) / 60 = 0.5 s for an animated ground. Without an animation the length is 0 and
        // there is no sink clip to wait for.
        EXPECT_FLOAT_EQ(f.Number(rig.unit, kPowerRiftUnitAI, "nAnimDuration"), row.animDuration);
        // The order is part of the check: the new rocks are hidden, the sensor gets its ID, the
        // sensor's own model is told its owner, and last the clips of an animated ground are
        // switched off.
        std::vector<std::string> expected;
        for (size_t i = 0; i < row.rocks; ++i) {
            expected.push_back("call object.setVisible(" + f.O(f.Made("PowerRift_Rock")[i]) + ", b:0)");
        }
        expected.push_back("call sensor.setIDAt(o2051, n:0, n:10)");
        expected.push_back("send o2051 PowerGeneric_ImpactSensorAI.onInitByPower(o2048)");
        if (row.animated) {
            for (const char* mesh : {"o2054", "o2055", "o2056"}) {
                expected.push_back(std::string("call animation.setEnabled(") + mesh + ", b:0)");
            }
        }
        // The set-up trace holds more than this test is about, so four kinds of line are picked
        // out with their order kept. The hiding of the ground effect is taken out below.
        std::vector<std::string> seen;
        for (const std::string& line : rig.init) {
            if (line.rfind("call object.setVisible", 0) == 0 || line.rfind("call sensor", 0) == 0 ||
                line.rfind("call animation", 0) == 0 || line.rfind("send o2051", 0) == 0) {
                seen.push_back(line);
            }
        }
        // The unit parks when its idle state starts.
        seen.erase(std::remove(seen.begin(), seen.end(), "call object.setVisible(o2052, b:0)"), seen.end());
        EXPECT_EQ(seen, expected);
        EXPECT_EQ(f.Var(rig.unit, kPowerRiftUnitAI, "hPowerRift"), "o:1280");
        EXPECT_EQ(f.Var(rig.unit, kPowerRiftUnitAI, "sPowerName"), "s:Rift");
        EXPECT_EQ(f.Var(rig.unit, kPowerRiftUnitAI, "nFuryBonusPerHit"), "n:2");
    }
}

// Compares the whole list of calls and messages of one start, so an extra, missing or swapped step
// fails. The state change itself is checked last, as it takes effect one frame later.
TEST(PowerRiftUnit, AStartPlacesFacesRisesAndRestartsItsEmitters) {
    // A first unit turns towards the origin. A later one turns towards the previous unit's x and z
    // at its own height: with x 1 and z 2 given and the unit at y = 1, the target is (1, 1, 2).
    const struct {
        const char* name;
        bool linked;
        std::string look;
    } rows[] = {
        {"first unit of a launch", false, "call object.lookAtWithUp(o2048, n:0, n:0, n:0, n:0, n:1, n:0, n:0, n:1)"},
        {"later unit", true, "call object.lookAtWithUp(o2048, n:1, n:1, n:2, n:0, n:1, n:0, n:0, n:1)"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        RiftUnitSettings s;
        // One rock keeps the rock emitter in play, so that both o2049 and o2050 must be restarted
        // below.
        s.capacity = 1;
        RiftUnitRig rig(s);
        rig.Start(row.linked);
        std::vector<std::string> expected = {
            "call object.setTranslation(o2048, n:5, n:1, n:7, n:0)",
            row.look,
            "call object.setScale(o2052, n:2, n:2, n:2)",
        };
        // All meshes are enabled before the first of them gets its clip, hence two loops over the
        // same ids. Clip 0 is the one played at the start; the sink clip is number 1.
        for (const char* mesh : {"o2054", "o2055", "o2056"}) {
            expected.push_back(std::string("call animation.setEnabled(") + mesh + ", b:1)");
        }
        for (const char* mesh : {"o2054", "o2055", "o2056"}) {
            expected.push_back(std::string("call animation.setCurrentClip(") + mesh + ", n:0, n:0)");
            expected.push_back(std::string("call animation.setPlaybackMode(") + mesh + ", n:0, n:0)");
            expected.push_back(std::string("call animation.setPlaybackKeyFrame(") + mesh + ", n:0, n:0)");
        }
        // The box is a cube with the edge 3 passed to Start. Its centre is raised by half of that,
        // 1.5, so the box stands on the ground instead of reaching below it.
        expected.push_back("call sensor.setBoxSizeAt(o2051, n:0, n:3, n:3, n:3)");
        expected.push_back("call sensor.setBoxCenterAt(o2051, n:0, n:0, n:1.5, n:0, n:2)");
        // The scale of 2 goes to the emitters as their size factor. Each one is stopped before it
        // is started, so a pooled unit does not carry on with the emission of its previous life.
        for (const char* fx : {"o2049", "o2050"}) {
            expected.push_back(std::string("call sfx.setParticleEmitterSizeFactorAt(") + fx + ", n:0, n:2)");
            expected.push_back(std::string("call sfx.stopAllParticleEmitters(") + fx + ")");
            expected.push_back(std::string("call sfx.startAllParticleEmitters(") + fx + ")");
        }
        expected.push_back("send o2051 PowerGeneric_ImpactSensorAI.onStartImpact(n:5, n:1, n:7, n:0.4)");
        EXPECT_EQ(rig.field.Lines({"call", "send"}), expected);
        PowerPlayfield& f = rig.field;
        EXPECT_EQ(f.Items(rig.unit, kPowerRiftUnitAI, "tObjectUp"), (std::vector<std::string>{"n:0", "n:1", "n:0"}));
        // The base displacement 0.5 times the scale 2 gives 1.
        EXPECT_EQ(f.Var(rig.unit, kPowerRiftUnitAI, "nCurrentGroundEffectStartDisplacement"), "n:1");
        EXPECT_EQ(f.Var(rig.unit, kPowerRiftUnitAI, "nProjectionForce"), "n:40");
        EXPECT_EQ(f.Var(rig.unit, kPowerRiftUnitAI, "nPowerCount"), "n:3");
        // A life ends at opacity 0, so a start has to set it back to 1 or a reused unit would stay
        // invisible.
        for (Object* mesh : rig.meshes) {
            EXPECT_EQ(f.Opacity(mesh), 1.0f);
        }
        // The request to run is taken up in the next frame, not inside onStart.
        EXPECT_EQ(rig.State(), "idle");
        f.flow.Tick();
        EXPECT_EQ(rig.State(), "running");
    }
}

// Steps through one whole life frame by frame with the default 4 s, a fade of 1 s and a clip of
// 0.5 s. It compares the opacity with the unit's own clock and pins down the frame in which the
// sink clip starts.
TEST(PowerRiftUnit, ALifeFadesSinksOnceAndEndsAfterItsDuration) {
    RiftUnitRig rig;
    rig.Start(false);
    PowerPlayfield& f = rig.field;
    // Enters the running state. The trace is cleared after it, so that the clip 0 calls of the
    // start do not count as the sink clip.
    f.flow.Tick();
    f.flow.ClearTrace();
    // The times are those of the flow's clock, which also counts the set-up frames, so the unit's
    // running time lags a little. That is why the last row waits until 4.05 and not 4, and why the
    // opacities here are compared loosely, within 0.02.
    const struct {
        float until;
        float opacity;
        const char* state;
    } rows[] = {{1.0f, 1.0f, "running"},
                {2.99f, 1.0f, "running"},
                {3.5f, 0.5f, "running"},
                {3.9f, 0.1f, "running"},
                {4.05f, 0.0f, "idle"}};
    // Running time after the frame that started the sink clip; before holds the value one frame
    // earlier. Together they bracket the moment of the switch. A negative value means it has not
    // happened yet.
    float sinkAt = -1.0f;
    float before = 0.0f;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.until);
        while (f.flow.GetTotalTime() < row.until + 0.01f) {
            const float t0 = rig.State() == "running" ? f.Number(rig.unit, kPowerRiftUnitAI, "nRunningTime") : -1.0f;
            const size_t clips = rig.Calls("animation.setCurrentClip").size();
            f.flow.Tick();
            // The number of clip calls is compared before and after the frame. Once sinkAt is set,
            // later frames leave it alone, so it keeps the first switch.
            if (sinkAt < 0.0f && rig.Calls("animation.setCurrentClip").size() > clips) {
                sinkAt = f.Number(rig.unit, kPowerRiftUnitAI, "nRunningTime");
                before = t0;
            }
        }
        EXPECT_EQ(rig.State(), row.state);
        // The exact check uses the unit's own time: after 3 s the opacity is what is left of the 4
        // s, so 3.25 s gives 0.75. Past the end it is held at 0.
        const float t = f.Number(rig.unit, kPowerRiftUnitAI, "nRunningTime");
        const float expected = t > 3.0f ? std::fmax(4.0f - t, 0.0f) : 1.0f;
        EXPECT_NEAR(f.Opacity(rig.meshes[0]), expected, 1e-4f);
        EXPECT_NEAR(f.Opacity(rig.meshes[2]), row.opacity, 0.02f);
    }
    // The sink clip: on every mesh, once, on the first frame past 3.5 s.
    EXPECT_EQ(rig.Calls("animation.setCurrentClip"),
              (std::vector<std::string>{"call animation.setCurrentClip(o2054, n:0, n:1)",
                                        "call animation.setCurrentClip(o2055, n:0, n:1)",
                                        "call animation.setCurrentClip(o2056, n:0, n:1)"}));
    // The life of 4 s less the clip of 0.5 s gives 3.5 s. The frame that switches must lie past it
    // and the frame before must not; the small margin absorbs float rounding.
    EXPECT_GT(sinkAt, 3.5f + 1e-6f);
    EXPECT_LE(before, 3.5f + 1e-6f);
    // The end: the rift takes the unit back, emitters pause, the clips stop,
    // the ground hides and the unit waits above the scene.
    EXPECT_EQ(f.Lines({"send o1280"}), (std::vector<std::string>{"send o1280 PowerRiftAI.onEndUnit(o2048)"}));
    // This unit has no rocks, so the dust emitter is the one left to pause.
    EXPECT_EQ(rig.Calls("sfx.pauseAllParticleEmitters"),
              (std::vector<std::string>{"call sfx.pauseAllParticleEmitters(o2050)"}));
    EXPECT_EQ(rig.Calls("animation.setEnabled").size(), 3u);
    EXPECT_EQ(rig.Calls("object.setVisible"), (std::vector<std::string>{"call object.setVisible(o2052, b:0)"}));
    const Vec parked = f.Position(rig.unit);
    EXPECT_EQ(parked.y, 2000.0f);
    EXPECT_EQ(parked.x, 0.0f);
    EXPECT_EQ(parked.z, 0.0f);
}

// Limits of the two times. The first Tick already runs one frame of 1/60 s, so a life of 4 with a
// fade of 5 shows (4 - 1/60) / 5, about 0.797. A fade of 0 or less means full opacity, with no
// division by it; a life of 0 or less shows opacity 0 and is over one frame later.
TEST(PowerRiftUnit, FadesAndDurationsFromTheData) {
    const struct {
        const char* name;
        float duration;
        float fade;
        float firstOpacity;
        const char* afterOneFrame;
    } rows[] = {
        {"a fade longer than the life starts faded", 4, 5, (4.0f - 1.0f / 60.0f) / 5.0f, "running"},
        {"no fade", 4, 0, 1.0f, "running"},
        {"negative fade", 4, -2, 1.0f, "running"},
        {"no life", 0, 1, 0.0f, "idle"},
        {"negative life", -1, 1, 0.0f, "idle"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        RiftUnitSettings s;
        s.duration = row.duration;
        s.fade = row.fade;
        RiftUnitRig rig(s);
        rig.Start(false);
        rig.field.flow.Tick();
        EXPECT_NEAR(rig.field.Opacity(rig.meshes[1]), row.firstOpacity, 1e-5f);
        rig.field.flow.Tick();
        EXPECT_EQ(rig.State(), row.afterOneFrame);
    }
}

// Follows the rock meshes through three particle counts: one more than was made at creation, then
// fewer, then far more than the cap of meshes allows.
TEST(PowerRiftUnit, RockMeshesFollowTheLiveParticlesUpToTheCap) {
    RiftUnitSettings s;
    s.capacity = 2;
    RiftUnitRig rig(s);
    rig.field.SetVar(rig.unit, kPowerRiftUnitAI, "nRandomAngularVelocity", Arg::Number(90));
    PowerPlayfield& f = rig.field;
    // Spins at the start: 6, 12, 18 for rock 0, 30, 36, 42 for rock 1.
    f.flow.QueueRandom({6, 12, 18, 30, 36, 42});
    rig.Start(false);
    rig.alive = 3;
    f.flow.Tick();
    const std::vector<Object*>& made = f.Made("PowerRift_Rock");
    // Two rocks come from the capacity. The third is made in the running frame, when a third live
    // particle has no mesh yet.
    ASSERT_EQ(made.size(), 3u);
    EXPECT_EQ(f.Items(rig.unit, kPowerRiftUnitAI, "tMeshParticleAngularVelocity").size(), 9u);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        // Particle i lies at (i, 10 + i, 20 + i), so each rock must have gone to the particle of
        // its own index.
        const Vec p = f.Position(made[i]);
        EXPECT_EQ(p.x, static_cast<float>(i));
        EXPECT_EQ(p.y, 10.0f + i);
        EXPECT_EQ(p.z, 20.0f + i);
        // size (i + 1) / 2, times 2 and the factor 1.5
        const std::string scale = "call object.setUniformScale(" + f.O(made[i]) + ", " + Num(1.5f * (i + 1)) + ")";
        EXPECT_EQ(rig.Calls("object.setUniformScale")[i], scale);
        EXPECT_EQ(f.Opacity(rig.rockMeshes[i]), 1.0f);
    }
    // A rock turns by its speed times the frame time: 6 gives 0.1 in one frame. Six random values
    // were queued, enough for rocks 0 and 1, so the turn of the third rock is counted but its
    // numbers are not checked.
    const float dt = 1.0f / 60.0f;
    const std::vector<std::string> turns = rig.Calls("object.rotate");
    ASSERT_EQ(turns.size(), 3u);
    EXPECT_EQ(turns[0], "call object.rotate(" + f.O(made[0]) + ", " + Num(6 * dt) + ", " + Num(12 * dt) + ", " +
                            Num(18 * dt) + ", n:0)");
    EXPECT_EQ(turns[1], "call object.rotate(" + f.O(made[1]) + ", " + Num(30 * dt) + ", " + Num(36 * dt) + ", " +
                            Num(42 * dt) + ", n:0)");

    // Fewer particles: the surplus meshes hide every frame.
    rig.alive = 1;
    f.flow.ClearTrace();
    f.flow.Tick();
    f.flow.Tick();
    // One live particle in each of two frames.
    EXPECT_EQ(rig.Calls("object.setUniformScale").size(), 2u);
    const std::vector<std::string> hidden = {"call object.setVisible(" + f.O(made[1]) + ", b:0)",
                                             "call object.setVisible(" + f.O(made[2]) + ", b:0)"};
    // The live rock may be shown in the same frames, so the lines that hide something are picked
    // out first.
    std::vector<std::string> hides;
    for (const std::string& line : rig.Calls("object.setVisible")) {
        if (line.find("b:0") != std::string::npos) {
            hides.push_back(line);
        }
    }
    EXPECT_EQ(hides, (std::vector<std::string>{hidden[0], hidden[1], hidden[0], hidden[1]}));

    // Far more particles than the cap: 64 meshes, the rest shown bare.
    rig.alive = 500;
    f.flow.ClearTrace();
    f.flow.Tick();
    // The table grows to the cap within a single frame and no further. The remaining 500 - 64 =
    // 436 particles go without a mesh, and the empty log below shows that this is a normal case
    // and not a warning.
    EXPECT_EQ(f.Items(rig.unit, kPowerRiftUnitAI, "tMeshParticlesTable").size(),
              static_cast<size_t>(PowerRift_UnitAI::kMaxRockMeshes));
    EXPECT_EQ(rig.Calls("object.setUniformScale").size(), static_cast<size_t>(PowerRift_UnitAI::kMaxRockMeshes));
    EXPECT_TRUE(f.Log(1).empty());
}

// Five particles are alive, but a capacity of 0 switches the rock meshes off as a whole: none is
// made on demand, unlike in the test above, where the capacity was 2.
TEST(PowerRiftUnit, WithoutRocksTheFrameTouchesNoMesh) {
    RiftUnitRig rig;
    rig.alive = 5;
    rig.Start(false);
    rig.field.flow.Tick();
    rig.field.flow.Tick();
    EXPECT_TRUE(rig.field.Made("PowerRift_Rock").empty());
    EXPECT_TRUE(rig.Calls("object.setUniformScale").empty());
    EXPECT_TRUE(rig.Calls("object.rotate").empty());
}

// A touch costs the character's resistance, and it hits when the energy covers it. Equality is
// enough: 4 against 4 hits and leaves 0. A blocked touch costs nothing. The notice depends on the
// resistance alone and comes with a hit as well as with a block.
TEST(PowerRiftUnitHits, EachTouchPaysOutOfTheRiftsEnergy) {
    const struct {
        const char* name;
        float resist;
        float energy;
        std::string kind;
        bool hit;
        bool notice;
    } rows[] = {
        {"resistance above the energy", 5, 4, "CharacterWorker", false, false},
        {"resistance equal to the energy", 4, 4, "CharacterWorker", true, false},
        {"urn carrier", 1, 4, "CharacterUrn", true, false},
        {"very resistant, hit", 600, 1000, "CharacterWorker", true, true},
        {"very resistant, blocked", 600, 100, "CharacterWorker", false, true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        RiftUnitRig rig;
        PowerPlayfield& f = rig.field;
        f.flow.TracePackage("peltoEventManager");
        rig.Start(false);
        f.flow.Tick();
        rig.SetEnergy(row.energy);
        // The third of the four resistances is the one for arcane 2. The character 0x700 appears
        // as o1792.
        Object* who = f.AddUnit(0x700, {5, 1, 7}, {0, 0, row.resist, 0}, row.kind);
        f.flow.ClearTrace();
        rig.Touch(who);
        f.flow.Tick();
        EXPECT_FLOAT_EQ(rig.Energy(), row.hit ? row.energy - row.resist : row.energy);
        std::vector<std::string> expected;
        if (row.notice) {
            expected.push_back("pkg peltoEventManager.sendEventToEventManager(s:onResistToArcane, n:1, s:Earth)");
        }
        if (row.hit) {
            // The hit is delivered at once, while the messages to the manager are sent. It names
            // the unit o2048 as its source and ends with the projection force 40 that Start passed
            // on.
            expected.push_back("now o1792 CharacterAI.onHit(n:1, n:10, n:3, o2048, n:40)");
            // An urn carrier is hit like others, but the manager is also told to curse the power,
            // and that before the fury message.
            if (row.kind == "CharacterUrn") {
                expected.push_back("send o2304 PowerManagerAI.onCursePower(s:Rift)");
            }
            expected.push_back("send o2304 PowerManagerAI.onIncreaseFury(n:2, n:1)");
        } else {
            expected.push_back("send o1792 CharacterAI.onPlayResistAnim(n:10, b:1, n:2)");
            expected.push_back("send o1792 CharacterAI.onProtectByShield(n:10)");
        }
        EXPECT_EQ(f.Lines({"pkg", "now o1792", "send o1792", "send o2304"}), expected);
    }
}

// The energy is shared, and a character has no protection against a second unit of the same rift.
// With 5 to spend and a resistance of 2 the touches leave 3, then 1; the third fails because 2 is
// more than 1.
TEST(PowerRiftUnitHits, TwoUnitsHitOneCharacterTwiceWhileTheEnergyLasts) {
    RiftUnitRig rig;
    PowerPlayfield& f = rig.field;
    Object* second = f.Make(0x810);
    // The second unit borrows the first one's ground effect, as this test does not look at the
    // visuals. It is set up but never started: a touch is judged without a start.
    f.SetSubObjects(second, {f.Make(0x811), f.Make(0x812), f.Make(0x813), rig.ground});
    f.AttachModel(second, kPowerRiftUnitAI);
    f.flow.Tick();
    f.SendNow(second, kPowerRiftUnitAI, "onInitByPower",
              {Arg::ObjectRef(rig.rift), Arg::ObjectRef(f.powerManager), Arg::Number(2), Arg::Number(1),
               Arg::Text("Rift"), Arg::Number(2)});
    rig.SetEnergy(5);
    Object* worker = f.AddUnit(0x700, {0, 0, 0}, {0, 0, 2, 0});
    f.flow.ClearTrace();
    rig.Touch(worker);
    rig.Touch(worker, second);
    rig.Touch(worker);
    EXPECT_EQ(rig.Energy(), 1.0f);
    EXPECT_EQ(f.Lines({"now o1792"}).size(), 2u);
    EXPECT_EQ(f.Lines({"send o2304"}).size(), 2u);
    // Both come from the third, blocked touch: the resist animation and the shield.
    EXPECT_EQ(f.Lines({"send o1792"}).size(), 2u);
}

// A tower remembers when each sensor ID last hit it. A touch within its period of 2 s changes
// nothing: no hit, no fury, no resist animation and no energy spent. The notice for a high
// resistance is still given.
TEST(PowerRiftUnitHits, ASiegeTowerWithinItsInvulnerabilityTakesNothing) {
    const struct {
        const char* name;
        bool entry;
        float sinceHit;
        float resist;
        bool hit;
    } rows[] = {
        {"never hit by the rift", false, 0, 3, true},
        {"hit long ago", true, 5, 3, true},
        {"hit within its period", true, 1, 3, false},
        {"within its period, very resistant", true, 1, 600, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        RiftUnitRig rig;
        PowerPlayfield& f = rig.field;
        f.flow.TracePackage("peltoEventManager");
        // Moves the clock on, so that a hit 5 s ago still lies at a positive time.
        f.flow.RunFor(10.0f);
        rig.SetEnergy(1000);
        Object* tower = f.AddUnit(0x720, {0, 0, 0}, {0, 0, row.resist, 0}, "CharacterWoodTowerAI");
        // Plays the tower's script variables. Returning false says that the variable is not
        // answered here, which applies to other objects, models and names.
        f.answerVariable = [&, tower](Object* object, const std::string& model, const std::string& variable,
                                      Value* result) {
            if (object != tower || model != "CharacterWoodTowerAI") {
                return false;
            }
            if (variable == "nInvicibilityDuration") {
                *result = Value::MakeNumber(2);
            } else if (variable == "htPowerLastHitTime") {
                // A new table is built for each read, so the last hit time is always sinceHit
                // before the moment of reading. The key is the sensor ID 10 as text; with no entry
                // the tower counts as never hit.
                AIAPI::hashtable::create(0, nullptr, result);
                if (row.entry) {
                    const Value add[3] = {*result, Value::MakeString("10"),
                                          Value::MakeNumber(f.flow.GetTotalTime() - row.sinceHit)};
                    AIAPI::hashtable::add(3, add, nullptr);
                }
            } else {
                return false;
            }
            return true;
        };
        f.flow.ClearTrace();
        rig.Touch(tower);
        // The tower 0x720 appears as o1824.
        EXPECT_EQ(f.Lines({"now o1824 CharacterAI.onHit"}).size(), row.hit ? 1u : 0u);
        EXPECT_EQ(f.Lines({"send o2304"}).size(), row.hit ? 1u : 0u);
        EXPECT_EQ(f.Lines({"send o1824"}).size(), 0u);
        EXPECT_EQ(rig.Energy(), row.hit ? 1000.0f - row.resist : 1000.0f);
        EXPECT_EQ(f.Lines({"pkg peltoEventManager"}).size(), row.resist > 500 ? 1u : 0u);
    }
}

// Nil, a number and a text that looks like an object name: none of them is an object, so the
// handler must return before it reads a resistance or spends energy.
TEST(PowerRiftUnitHits, TouchesOfNoCharacterAreIgnored) {
    RiftUnitRig rig;
    rig.SetEnergy(4);
    rig.field.flow.ClearTrace();
    for (const Arg& who : {Arg::Nil(), Arg::Number(3), Arg::Text("o1792")}) {
        rig.field.SendNow(rig.unit, kPowerRiftUnitAI, "onCharacterCollision", {who, Arg::Number(10)});
    }
    EXPECT_EQ(rig.Energy(), 4.0f);
    // Only the three deliveries themselves.
    EXPECT_EQ(rig.field.Lines({"send", "now o"}).size(), 3u);
}

// Resets a unit in the middle of its life. One rock is made so that both emitters have to be
// handled.
TEST(PowerRiftUnit, AResetStopsEmittersHidesAndEndsTheRun) {
    RiftUnitSettings s;
    s.capacity = 1;
    RiftUnitRig rig(s);
    rig.Start(false);
    rig.field.flow.Tick();
    rig.field.flow.ClearTrace();
    rig.field.Send(rig.unit, kPowerRiftUnitAI, "onReset");
    rig.field.flow.Tick();
    EXPECT_EQ(rig.State(), "idle");
    // The first four lines are the reset itself, which ends by giving the unit back to the rift.
    // The pauses and the hiding of the ground come from the idle state that follows, as they do
    // after a normal end.
    EXPECT_EQ(
        rig.field.Lines({"call sfx", "call object.setVisible", "send o1280"}),
        (std::vector<std::string>{"call sfx.stopAllParticleEmitters(o2049)", "call sfx.stopAllParticleEmitters(o2050)",
                                  "call object.setVisible(o2048, b:0)", "send o1280 PowerRiftAI.onEndUnit(o2048)",
                                  "call sfx.pauseAllParticleEmitters(o2049)",
                                  "call sfx.pauseAllParticleEmitters(o2050)", "call object.setVisible(o2052, b:0)"}));
}

}  // namespace
