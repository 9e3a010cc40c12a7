// The tornado from its set-up to its end: the ring stacks and the launch,
// its travel along the surface with the ring chain, and its run, fade-out
// and end frame by frame. Ring stacks are made by the pack's aliases
// (stood in for); rays and the sensor's state are stood in for.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "EngineCore/HighLevel/AI/ScriptAPIFunctions.h"
#include "EngineCore/HighLevel/AI/ScriptAPISlots.h"
#include "EngineCore/HighLevel/Game/Game.h"
#include "EngineCore/HighLevel/Object/Object.h"
#include "powers/PowerTornado.h"
#include "scripts/ModelNames.h"
#include "support/PowerPlayfield.h"

namespace {

using Arg = PowerPlayfield::Arg;
using ScriptAPI::Slot;
using Strings = std::vector<std::string>;
using Value = OVXX::AIVariable;
using V3 = PowerPlayfield::Vec;

// Indexed by level, so the order must match the stacks of the rig.
const char* const kLevels[] = {"PowerTornado_Level1", "PowerTornado_Level2", "PowerTornado_Level3"};

// Items have the form "n:2.5": the two leading characters are skipped and strtof stops at the
// first character that is no part of a number, such as a closing bracket. The item needs at least
// two characters.
float NumberOf(const std::string& item) {
    return std::strtof(item.c_str() + 2, nullptr);
}

std::vector<float> Numbers(const Strings& items) {
    std::vector<float> numbers;
    for (const std::string& item : items) {
        numbers.push_back(NumberOf(item));
    }
    return numbers;
}

struct TornadoRay {
    bool hit = false;
    float distance = 0.0f;
    V3 normal;
};

// A tornado of player 1 (arcane 3) with its sensor 0x501 and target
// 0x600; level l's stack has rings[l] rings, ring j at height j + 1 in its
// group, each with a particle child except ring 1.
class TornadoRunBaseRig {
public:
    // The vector needs three counts, one for each level; 0 is allowed and leaves that level's
    // group without rings.
    explicit TornadoRunBaseRig(std::vector<int> rings = {3, 4, 5}) : counts(rings) {
        field.Tag("Camera_Player1", camera = field.Make(0x302));
        stacks.resize(3);
        // Made beforehand: the alias only hands the stack over.
        for (int l = 0; l < 3; ++l) {
            Object* mesh = field.Make(field.NextId());
            Object* group = field.Make(field.NextId());
            field.SetSubObjects(mesh, {group});
            std::vector<Object*> children;
            for (int j = 0; j < counts[l]; ++j) {
                Object* ring = field.Make(field.NextId());
                field.Place(ring, 0, static_cast<float>(j + 1), 0);
                // Because ring 1 has no effect, effects does not run parallel to rings: with three
                // rings, effects[0] belongs to ring 0 and effects[1] to ring 2.
                if (j != 1) {
                    Object* effect = field.Make(field.NextId());
                    field.SetSubObjects(ring, {effect});
                    stacks[l].effects.push_back(effect);
                }
                children.push_back(ring);
            }
            field.SetSubObjects(group, children);
            stacks[l].group = group;
            stacks[l].rings = children;
            field.DefineAlias(kLevels[l], [mesh] { return mesh; });
        }
        field.flow.OverrideSlot(Slot::user_getAIVariable, [this](i32 count, const Value* a, Value* r) {
            r[0] = Value::MakeNil();
            if (count > 2 && std::string(a[2].ToString()) == "vObjectHitNormal") {
                AIAPI::table::create(0, nullptr, r);
                for (const float v : {hitNormal.x, hitNormal.y, hitNormal.z}) {
                    const Value add[2] = {r[0], Value::MakeNumber(v)};
                    AIAPI::table::add(2, add, nullptr);
                }
            }
            return 1;
        });
        field.flow.OverrideSlot(Slot::sensor_isActiveAt, [this](i32, const Value*, Value* r) {
            r[0] = Value::MakeBoolean(active);
            return 1;
        });
        field.flow.OverrideSlot(Slot::scene_castRayCollidersEx, [this](i32 count, const Value* a, Value* r) {
            // The list is emptied on each cast, so rays holds the numbers of the last cast only,
            // without the first argument.
            rays.clear();
            for (int i = 1; i < count; ++i) {
                rays.push_back(a[i].ToNumber());
            }
            // Nine results in all: 0 is the object hit, 1 the distance and 6 to 8 the normal.
            // Those in between stay 0.
            for (int i = 0; i < 9; ++i) {
                r[i] = Value::MakeNumber(0);
            }
            // The camera serves only as some object that is not nil; a hit needs a handle here.
            r[0] = ray.hit ? field.Handle(camera) : Value::MakeNil();
            r[1] = ray.hit || ray.distance > 0.0f ? Value::MakeNumber(ray.distance) : Value::MakeNil();
            r[6] = Value::MakeNumber(ray.normal.x);
            r[7] = Value::MakeNumber(ray.normal.y);
            r[8] = Value::MakeNumber(ray.normal.z);
            return 9;
        });
        // Traces print ids in decimal: 0x500 appears as o1280 and 0x501 as o1281.
        tornado = field.MakeWithModel(0x500, kPowerTornado);
        sensor = field.Make(0x501);
        field.SetSubObjects(tornado, {sensor});
        target = field.Make(0x600);
        // Tracing starts before the set-up message, otherwise the calls that hide the stacks would
        // be missing from initLines.
        field.flow.TraceSlots({Slot::object_setVisible, Slot::sfx_stopAllParticleEmitters,
                               Slot::sfx_startAllParticleEmitters, Slot::sfx_pauseAllParticleEmitters});
        field.flow.Tick();
        field.SendNow(tornado, kPowerTornado, "onInitPower",
                      {Arg::Text("Tornado"), Arg::ObjectRef(field.powerManager), Arg::Number(3), Arg::Number(2),
                       Arg::Number(5), Arg::Number(10), Arg::Number(20), Arg::Number(30)});
        // The set-up's lines are put aside and the trace and log cleared, so tests find only what
        // they cause themselves.
        initLines = field.Lines({"send ", "call object.setVisible"});
        field.flow.ClearTrace();
        field.ClearLog();
    }
    void Set(const char* name, float v) { field.SetVar(tornado, kPowerTornado, name, Arg::Number(v)); }
    void Launch(float level) {
        field.SendNow(tornado, kPowerTornado, "onLaunchPower", {Arg::Number(level), Arg::ObjectRef(target)});
    }
    // Calls the script's methods directly, in the tornado's own context. The PowerTornado is made
    // anew for each call, so values pass between calls through the model's variables, which is why
    // Set before Run has an effect. body is captured by reference and has to finish before Run
    // returns.
    void Run(const std::function<void(PowerTornado&)>& body) {
        field.RunAs(tornado, kPowerTornado, [&body] {
            PowerTornado m;
            body(m);
        });
    }
    std::string State() { return field.State(tornado, kPowerTornado); }
    std::vector<float> Vector(const char* name) { return Numbers(field.Items(tornado, kPowerTornado, name)); }
    float RotationY(Object* o) {
        float y = 0.0f;
        Run([&](PowerTornado&) { y = power_y(o); });
        return y;
    }
    // Must be called within Run, as RotationY does, so that the rotation is asked for from inside
    // a script. Of the three angles the second is returned.
    float power_y(Object* o) {
        const OVXX::AIResults<3> r = OVXX::object.getRotation(field.Handle(o), OVXX::N(0));
        return r[1].ToNumber();
    }

    struct Stack {
        Object* group = nullptr;
        std::vector<Object*> rings;
        std::vector<Object*> effects;
    };
    std::vector<int> counts;
    PowerPlayfield field;
    Object* camera = nullptr;
    Object* tornado = nullptr;
    Object* sensor = nullptr;
    Object* target = nullptr;
    std::vector<Stack> stacks;
    Strings initLines;
    V3 hitNormal{0, 1, 0};
    bool active = true;
    TornadoRay ray;
    std::vector<float> rays;
};

// ---- rings and launch ----

TEST(TornadoRings, SetUpListsEveryLevelsRingsInOneTable) {
    // entry is the sum of the counts of the lower levels: for {5, 7, 9} level 2 starts at 5 + 7 =
    // 12. The other rows put an empty level in between (5 + 0 = 5) and at the front (0), where a
    // fixed number of rings per level would give a wrong index.
    const struct {
        std::vector<int> counts;
        int level;
        int entry;  // of ring 0 of that level
    } rows[] = {{{5, 7, 9}, 2, 12}, {{5, 0, 7}, 2, 5}, {{0, 3, 2}, 1, 0}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.entry);
        TornadoRunBaseRig rig(row.counts);
        PowerPlayfield& f = rig.field;
        std::vector<float> counts(row.counts.begin(), row.counts.end());
        EXPECT_EQ(rig.Vector("tTornadoNbRings"), counts);
        const Strings rings = f.Items(rig.tornado, kPowerTornado, "tRingsTables");
        // This has to be an ASSERT, since the next line indexes the list with row.entry.
        ASSERT_EQ(rings.size(), static_cast<size_t>(row.counts[0] + row.counts[1] + row.counts[2]));
        EXPECT_EQ(rings[row.entry], f.O(rig.stacks[row.level].rings[0]));
        std::string found;
        // getRingEntry must find the same ring from level and ring number as the flat index does.
        // The two are compared by ID string, so the id is cut from the item "o123" and turned into
        // a number first.
        rig.Run([&](PowerTornado& m) {
            const Value ring = m.getRingEntry(m.GetVariable(OVXX::S("tRingsTables")), static_cast<float>(row.level), 0);
            found = OVXX::object.getIDString(ring).ToString();
        });
        EXPECT_EQ(found, PowerPlayfield::IDString(static_cast<u32>(std::stoul(rings[row.entry].substr(1)))));
        // Heights in the group, ring by ring.
        std::vector<float> heights;
        // Heights start again at 1 for each level, so {0, 3, 2} gives 1, 2, 3, 1, 2.
        for (int l = 0; l < 3; ++l) {
            for (int j = 0; j < row.counts[l]; ++j) {
                heights.push_back(static_cast<float>(j + 1));
            }
        }
        EXPECT_EQ(rig.Vector("tRingAltitude"), heights);
        EXPECT_EQ(f.Items(rig.tornado, kPowerTornado, "tTornadoMeshes"),
                  (Strings{f.O(rig.stacks[0].group), f.O(rig.stacks[1].group), f.O(rig.stacks[2].group)}));
        EXPECT_EQ(f.Var(rig.tornado, kPowerTornado, "hImpactSensor"), "o:1281");
        // No stack is chosen until a launch names a level.
        EXPECT_EQ(f.Var(rig.tornado, kPowerTornado, "hCurrentTornadoRings"), "nil");
    }
}

TEST(TornadoRings, SetUpBindsTheSensorAndHidesTheStacks) {
    TornadoRunBaseRig rig;
    PowerPlayfield& f = rig.field;
    // Whole lists are compared, so the order counts too: the sensor is bound first, then the
    // groups are hidden from level 0 to level 2.
    EXPECT_EQ(rig.initLines, (Strings{"send o1281 PowerGeneric_ImpactSensorAI.onInitByPower(o1280, b:1)",
                                      "call object.setVisible(" + f.O(rig.stacks[0].group) + ", b:0)",
                                      "call object.setVisible(" + f.O(rig.stacks[1].group) + ", b:0)",
                                      "call object.setVisible(" + f.O(rig.stacks[2].group) + ", b:0)"}));
}

TEST(TornadoRings, ALaunchTakesTheLevelsValuesAndTheSurfaceUnderTheTarget) {
    TornadoRunBaseRig rig;
    PowerPlayfield& f = rig.field;
    // A slanted normal of length 1 (0.36 + 0.64), so it can be told from the rig's default (0, 1,
    // 0).
    rig.hitNormal = {0.6f, 0.8f, 0};
    // Two launches in a row: the power count adds up to 2, while the level's values are those of
    // the second launch.
    rig.Launch(1);
    rig.Launch(2);
    EXPECT_EQ(f.Var(rig.tornado, kPowerTornado, "nPowerCount"), "n:2");
    // Three numbers for each of level 2's five rings, all at rest.
    EXPECT_EQ(rig.Vector("vTornadoVelocity"), std::vector<float>(15, 0.0f));
    EXPECT_EQ(rig.Vector("vTornadoNormalMove"), (std::vector<float>{0.6f, 0.8f, 0}));
    EXPECT_EQ(f.Var(rig.tornado, kPowerTornado, "nCurrentNbRings"), "n:5");
    // Var prints an object as "o:123" and O as "o123", so the prefix is rebuilt here.
    EXPECT_EQ(f.Var(rig.tornado, kPowerTornado, "hCurrentTornadoRings"), "o:" + f.O(rig.stacks[2].group).substr(1));
    EXPECT_EQ(f.Number(rig.tornado, kPowerTornado, "nCurrentTopRadius"), 6.0f);
    EXPECT_EQ(f.Number(rig.tornado, kPowerTornado, "nCurrentMaxAltitude"), 12.0f);
    EXPECT_EQ(f.Number(rig.tornado, kPowerTornado, "nCurrentTimeBetweenTicks"), 0.6f);
    EXPECT_EQ(f.Number(rig.tornado, kPowerTornado, "nCurrentTornadoMaxVelocity"), 8.0f);
    EXPECT_EQ(f.Lines({"send o1281"}), (Strings{"send o1281 PowerGeneric_ImpactSensorAI.onChangeRadius(n:2.5)",
                                                "send o1281 PowerGeneric_ImpactSensorAI.onChangeRadius(n:3)"}));
    EXPECT_EQ(f.Var(rig.tornado, kPowerTornado, "bButtonOn"), "b:1");
    // A level past the tables iterates nothing.
    rig.Launch(7);
    EXPECT_EQ(f.Var(rig.tornado, kPowerTornado, "nCurrentNbRings"), "n:0");
    EXPECT_TRUE(rig.Vector("vTornadoVelocity").empty());
    // Two frames with no rings at all: the run must go on and both logs stay empty.
    f.flow.Tick();
    f.flow.Tick();
    EXPECT_EQ(rig.State(), "running");
    EXPECT_TRUE(f.Log(1).empty()) << testing::PrintToString(f.Log(1));
    EXPECT_TRUE(f.Log(2).empty()) << testing::PrintToString(f.Log(2));
}

TEST(TornadoRings, RingEffectsSpinAndRestartOnce) {
    TornadoRunBaseRig rig;
    PowerPlayfield& f = rig.field;
    // The level, ring count and speed are set by hand instead of by a launch, so rotateRings is
    // tested without the run's other steps.
    rig.Set("nCurrentLevel", 0);
    rig.Set("nCurrentNbRings", 3);
    rig.Set("nAngularSpeed", 2);
    // Ring 2's effect is measured as a difference from its earlier angle, whereas ring 0's is
    // checked against a start at 0.
    const float before = rig.RotationY(rig.stacks[0].effects[1]);
    rig.Run([](PowerTornado& m) { m.rotateRings(); });
    // One frame at 2 radians per second turns 0.0333 radians, about 1.91 degrees.
    const float turn = (1.0f / 60.0f) * 2.0f * 180.0f / 3.14159274f;
    EXPECT_NEAR(rig.RotationY(rig.stacks[0].effects[0]), turn, 1e-3f);
    EXPECT_NEAR(rig.RotationY(rig.stacks[0].effects[1]) - before, turn, 1e-3f);
    // Ring 1 has no particle child: its own rotation stays.
    EXPECT_NEAR(rig.RotationY(rig.stacks[0].rings[1]), 0.0f, 1e-6f);

    f.flow.ClearTrace();
    // The second call in a row must do nothing: the expected list has one stop and start pair each
    // for the tornado, ring 0's effect and ring 2's effect. The stop comes before the start, so
    // the emitters begin afresh.
    rig.Run([](PowerTornado& m) {
        m.startTornadoSfx();
        m.startTornadoSfx();
    });
    const std::string self = "o1280";
    const std::string e0 = f.O(rig.stacks[0].effects[0]);
    const std::string e2 = f.O(rig.stacks[0].effects[1]);
    EXPECT_EQ(
        f.Lines({"call sfx."}),
        (Strings{"call sfx.stopAllParticleEmitters(" + self + ")", "call sfx.startAllParticleEmitters(" + self + ")",
                 "call sfx.stopAllParticleEmitters(" + e0 + ")", "call sfx.startAllParticleEmitters(" + e0 + ")",
                 "call sfx.stopAllParticleEmitters(" + e2 + ")", "call sfx.startAllParticleEmitters(" + e2 + ")"}));
    f.flow.ClearTrace();
    // Pausing follows the same rule: after the first call there is nothing left to pause, so each
    // emitter owner shows up once.
    rig.Run([](PowerTornado& m) {
        m.pauseTornadoSfx();
        m.pauseTornadoSfx();
    });
    EXPECT_EQ(f.Lines({"call sfx."}), (Strings{"call sfx.pauseAllParticleEmitters(" + self + ")",
                                               "call sfx.pauseAllParticleEmitters(" + e0 + ")",
                                               "call sfx.pauseAllParticleEmitters(" + e2 + ")"}));
}

// ---- travel ----

void ExpectNear(V3 actual, V3 expected, const char* what) {
    SCOPED_TRACE(what);
    EXPECT_NEAR(actual.x, expected.x, 1e-5f);
    EXPECT_NEAR(actual.y, expected.y, 1e-5f);
    EXPECT_NEAR(actual.z, expected.z, 1e-5f);
}

// A table that is too short gives NAN, which is near no number, so the comparison fails instead of
// reading past the end.
V3 First3(const std::vector<float>& v) {
    return v.size() >= 3 ? V3{v[0], v[1], v[2]} : V3{NAN, NAN, NAN};
}

void UseFrameTime(TornadoRunBaseRig& rig, float dt) {
    rig.field.flow.OverrideSlot(Slot::application_getLastFrameTime, [dt](i32, const Value*, Value* r) {
        r[0] = Value::MakeNumber(dt);
        return 1;
    });
}

TEST(TornadoTravel, OneStepAlongTheSurfaceTowardTheTarget) {
    // Each row is one step from the origin. The first target is about 0.42 away, inside 0.5, so
    // the tornado is set onto it, its speed cleared and no ray cast. From rest the speed becomes
    // 0.6, and 0.6 x 0.1 s moves it 0.06. For the normal, a ray distance of 1 takes over the hit's
    // normal and 4 gives -u, the direction back from the target, even without a hit. With no
    // distance, or a normal as short as 9e-7, the old one is kept.
    const struct {
        const char* name;
        V3 target;
        V3 n;
        V3 v;
        TornadoRay ray;
        V3 position;
        V3 velocity;
        V3 normal;
        bool cast;
    } rows[] = {
        {"within 0.5: onto the target",
         {0.3f, 0, 0.3f},
         {0, 1, 0},
         {1, 0, 0},
         {},
         {0.3f, 0, 0.3f},
         {},
         {0, 1, 0},
         false},
        {"along the normal: stays", {0, 5, 0}, {0, 1, 0}, {0, 0, 0}, {true, 10, {}}, {}, {}, {0, 1, 0}, true},
        {"from rest, far hit: normal -u",
         {10, 0, 0},
         {0, 1, 0},
         {},
         {true, 4, {0, 1, 0}},
         {0.06f, 0, 0},
         {0.6f, 0, 0},
         {-1, 0, 0},
         true},
        {"far without a hit: normal -u",
         {10, 0, 0},
         {0, 1, 0},
         {},
         {false, 4, {}},
         {0.06f, 0, 0},
         {0.6f, 0, 0},
         {-1, 0, 0},
         true},
        {"no hit: normal kept", {10, 0, 0}, {0, 1, 0}, {}, {}, {0.06f, 0, 0}, {0.6f, 0, 0}, {0, 1, 0}, true},
        {"near hit: its normal",
         {10, 0, 0},
         {0, 1, 0},
         {},
         {true, 1, {0, 0.8f, 0.6f}},
         {0.06f, 0, 0},
         {0.6f, 0, 0},
         {0, 0.8f, 0.6f},
         true},
        {"near hit, tiny normal: kept",
         {10, 0, 0},
         {0, 1, 0},
         {},
         {true, 1, {0, 9e-7f, 0}},
         {0.06f, 0, 0},
         {0.6f, 0, 0},
         {0, 1, 0},
         true},
        // Moving straight away: k = 10 x 0.2, w = -1 + 2 x 0.1.
        {"moving away: backs off first",
         {10, 0, 0},
         {0, 1, 0},
         {-1, 0, 0},
         {},
         {-0.08f, 0, 0},
         {-0.8f, 0, 0},
         {0, 1, 0},
         true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        TornadoRunBaseRig rig;
        UseFrameTime(rig, 0.1f);
        // No launch here: it would overwrite the velocity and the normal that each row sets.
        rig.Set("nCurrentLevel", 0);
        rig.Set("nCurrentNbRings", 3);
        rig.Set("nSpringConstant", 10);
        rig.Set("nSpringMultiplier", 0.2f);
        // Nine numbers for three rings; the first three are the tornado's own velocity.
        rig.field.SetTable(rig.tornado, kPowerTornado, "vTornadoVelocity",
                           {row.v.x, row.v.y, row.v.z, 0, 0, 0, 0, 0, 0});
        rig.field.SetTable(rig.tornado, kPowerTornado, "vTornadoNormalMove", {row.n.x, row.n.y, row.n.z});
        rig.field.Place(rig.tornado, 0, 0, 0);
        rig.ray = row.ray;
        // Emptied so that a cast recorded below can only come from this move.
        rig.rays.clear();
        rig.Run([&row](PowerTornado& m) { m.moveTornado(row.target.x, row.target.y, row.target.z); });
        ExpectNear(rig.field.Position(rig.tornado), row.position, "position");
        ExpectNear(First3(rig.Vector("vTornadoVelocity")), row.velocity, "velocity");
        ExpectNear(First3(rig.Vector("vTornadoNormalMove")), row.normal, "normal");
        // Ring 0 stands at the new base.
        ExpectNear(rig.field.Position(rig.stacks[0].rings[0]), row.position, "ring 0");
        EXPECT_EQ(!rig.rays.empty(), row.cast);
        // Picked by the start of the row's name, so renaming that row would drop this check
        // without a failure. The new place P' is (0.06, 0, 0) and the start P the origin: the ray
        // begins at (0.06, 2, 0) and points to (0.5, 0, 0), which gives the direction (0.44, -2,
        // 0).
        if (row.cast && std::string(row.name).find("from rest") == 0) {
            // From P' + 2n toward P + 0.5u, 150 long.
            const std::vector<float> expected = {0.06f, 2, 0, 0.44f, -2, 0, 150};
            ASSERT_EQ(rig.rays.size(), expected.size());
            for (size_t i = 0; i < expected.size(); ++i) {
                EXPECT_NEAR(rig.rays[i], expected[i], 1e-5f) << i;
            }
        }
    }
}

TEST(TornadoTravel, TheRingsChaseTheOneBelowWithoutOvershooting) {
    // First row, ring 1: it is 1 away from ring 0, so 4 x -1 x 0.1 s = -0.4, halved by the damping
    // to -0.2, and 1 - 0.2 x 0.1 = 0.98. Ring 2 is measured from ring 1's place before this step:
    // 2 away gives -0.4 and 2.96. Measured from 0.98 it would be -0.404, outside the tolerance. In
    // the second row the speeds -10 and -20 bring the rings exactly to 0 and 1.
    const struct {
        const char* name;
        float coeff;
        float damping;
        V3 ring1;
        V3 ring2;
        float v1;
        float v2;
    } rows[] = {
        {"a step of the chase", 4, 0.5f, {0.98f, 7, 0}, {2.96f, 8, 0}, -0.2f, -0.4f},
        {"an overshoot lands on the point", 100, 0, {0, 7, 0}, {1, 8, 0}, -10, -20},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        TornadoRunBaseRig rig;
        UseFrameTime(rig, 0.1f);
        rig.Set("nCurrentLevel", 0);
        rig.Set("nCurrentNbRings", 3);
        rig.Set("nSpringCoeff", row.coeff);
        rig.Set("nDampingMove", row.damping);
        // Every number starts at 7, so a component the chain leaves alone can be recognised
        // afterwards.
        rig.field.SetTable(rig.tornado, kPowerTornado, "vTornadoVelocity", {7, 7, 7, 7, 7, 7, 7, 7, 7});
        rig.field.Place(rig.stacks[0].rings[1], 1, 0, 0);
        rig.field.Place(rig.stacks[0].rings[2], 3, 0, 0);
        rig.Run([](PowerTornado& m) { m.updateRingsChain(0, 5, 0); });
        // Ring 0 takes the base as it is, at y 5. The others stand at base plus their own
        // altitude: 5 + 2 = 7 and 5 + 3 = 8.
        ExpectNear(rig.field.Position(rig.stacks[0].rings[0]), {0, 5, 0}, "ring 0");
        ExpectNear(rig.field.Position(rig.stacks[0].rings[1]), row.ring1, "ring 1");
        ExpectNear(rig.field.Position(rig.stacks[0].rings[2]), row.ring2, "ring 2");
        const std::vector<float> v = rig.Vector("vTornadoVelocity");
        ASSERT_EQ(v.size(), 9u);
        // Ring 0's velocity belongs to the tornado's travel and is not touched. For the other
        // rings x and z are rewritten and y keeps its 7, since their height is set and not chased.
        EXPECT_EQ(v[0], 7.0f);
        EXPECT_NEAR(v[3], row.v1, 1e-5f);
        EXPECT_EQ(v[4], 7.0f);
        EXPECT_EQ(v[5], 0.0f);
        EXPECT_NEAR(v[6], row.v2, 1e-5f);
        EXPECT_EQ(v[7], 7.0f);
    }
}

// With one ring at level 0, the next entry of the shared ring table is already level 1's first
// ring. It is put at (9, 9, 9) to show that the chain stops at the current level's count.
TEST(TornadoTravel, WithOneRingOnlyRingZeroMoves) {
    TornadoRunBaseRig rig({1, 4, 5});
    UseFrameTime(rig, 0.1f);
    rig.Launch(0);
    rig.field.Place(rig.stacks[1].rings[0], 9, 9, 9);
    rig.Run([](PowerTornado& m) { m.updateRingsChain(2, 0, 3); });
    ExpectNear(rig.field.Position(rig.stacks[0].rings[0]), {2, 0, 3}, "ring 0");
    ExpectNear(rig.field.Position(rig.stacks[1].rings[0]), {9, 9, 9}, "next level's ring");
    EXPECT_EQ(rig.Vector("vTornadoVelocity"), std::vector<float>(3, 0.0f));
}

// ---- run, fade-out and end ----

// Launched through the queue at level 0 (three rings) at a target at
// (3, 0, 4), with a carried unit whose body is 0x700.
class TornadoRunRig : public TornadoRunBaseRig {
public:
    TornadoRunRig() {
        // Unit 0x701 appears in traces as o1793. The body is an object of its own at the same
        // place as the target, so the first frame starts with no distance to cover.
        unit = field.AddUnit(0x701, {3, 0, 4}, {0, 0, 0, 0});
        body = field.Make(0x700);
        field.Place(body, 3, 0, 4);
        field.Place(target, 3, 0, 4);
        // Only the body has a controller. The type is compared as well as the value, so a plain
        // number equal to the handle does not pass.
        field.flow.OverrideSlot(Slot::object_hasController, [this](i32 count, const Value* a, Value* r) {
            r[0] = Value::MakeBoolean(count >= 1 && field.Handle(body).ToNumber() == a[0].ToNumber() &&
                                      a[0].type == Value::kTypeHandle);
            return 1;
        });
        field.flow.TraceSlots({Slot::object_setVisible});
    }
    // Queued, unlike Launch: nothing happens until the next tick, which also enters the run and
    // plays its first frame.
    void LaunchQueued(float level = 0) {
        field.Send(tornado, kPowerTornado, "onLaunchPower", {Arg::Number(level), Arg::ObjectRef(target)});
    }
    // Registers the body as taken, with its unit, so a later fade-out or reset has something to
    // release.
    void Carry() {
        field.SendNow(tornado, kPowerTornado, "onRegisterPhysicObject",
                      {Arg::ObjectRef(body), Arg::Boolean(true), Arg::ObjectRef(unit)});
    }
    Strings Sent() { return field.Lines({"send "}); }
    Object* unit = nullptr;
    Object* body = nullptr;
};

TEST(TornadoRun, EnteringTheRunStartsItsEffectsInOrder) {
    TornadoRunRig rig;
    PowerPlayfield& f = rig.field;
    // A left-over tick time that the run must not keep: after the first frame it reads 0.45 +
    // 1/60, about 0.467, and not 0.5 plus a frame.
    rig.Set("nTickTime", 0.5f);
    rig.LaunchQueued(1);
    f.flow.Tick();
    ASSERT_EQ(rig.State(), "running");
    const Strings sent = rig.Sent();
    // The list is compared whole, so an added, missing or moved message fails. The numbers 3, 0, 4
    // are the target's position.
    const Strings expected = {
        "send o1281 PowerGeneric_ImpactSensorAI.onChangeRadius(n:2.5)",
        "send o770 CameraController.onRandomShake(s:PowerTornado, n:0.15, n:20)",
        "send o1281 PowerGeneric_ImpactSensorAI.onStartImpact(n:3, n:0, n:4)",
        "send u1 VibrationAI.onAddConstantEffect(s:Tornado1, n:0.3, n:0.3)",
        "send u1 SoundManagerAI.onPlaySound(s:00000500, n:1, b:1, n:3, n:0, n:4)",
        // The first frame: at the target, so no speed on top of the level's values.
        "send u1 VibrationAI.onChangeConstantEffectForce(s:Tornado1, n:0.3, n:0.3)",
    };
    EXPECT_EQ(sent, expected);
    // Of the three stacks only level 1's may be shown.
    EXPECT_EQ(f.Lines({"call object.setVisible"}),
              Strings{"call object.setVisible(" + f.O(rig.stacks[1].group) + ", b:1)"});
    ExpectNear(f.Position(rig.tornado), {3, 0, 4}, "tornado");
    ExpectNear(f.Position(rig.stacks[1].group), {3, 0, 4}, "rings");
    EXPECT_NEAR(f.Number(rig.tornado, kPowerTornado, "nTickTime"), 0.45f + 1.0f / 60.0f, 1e-5f);
    EXPECT_EQ(f.Var(rig.tornado, kPowerTornado, "bTornadoOn"), "b:1");
    EXPECT_EQ(f.Var(rig.tornado, kPowerTornado, "bSfxPlaying"), "b:1");
    // The fade-in's first frame sets every ring to 0.
    for (Object* ring : rig.stacks[1].rings) {
        EXPECT_EQ(f.Opacity(ring), 0.0f);
    }
}

TEST(TornadoRun, WithoutFadeInRingsAfterTheFirstShowAtOnce) {
    TornadoRunRig rig;
    PowerPlayfield& f = rig.field;
    rig.Set("nFadeInDuration", 0);
    // 0.25 is neither 0 nor 1, so it shows that ring 0's opacity is left as it was while rings 1
    // and 2 go to 1.
    f.SetOpacity(rig.stacks[0].rings[0], 0.25f);
    rig.LaunchQueued();
    f.flow.Tick();
    f.flow.Tick();
    EXPECT_EQ(f.Opacity(rig.stacks[0].rings[0]), 0.25f);
    EXPECT_EQ(f.Opacity(rig.stacks[0].rings[1]), 1.0f);
    EXPECT_EQ(f.Opacity(rig.stacks[0].rings[2]), 1.0f);
}

TEST(TornadoRun, TheRumbleGrowsWithTheSpeed) {
    // The share r is speed over maximum, held to at most 1. A maximum of 0.001 reaches that cap
    // and gives 0.4 and 0.6; a maximum of 0 has to give r = 0, and so 0.2 and 0.2, instead of a
    // division by zero.
    const struct {
        const char* name;
        float maxVelocity;
    } rows[] = {{"the level's speed", 6}, {"a tiny maximum: full speed", 0.001f}, {"no maximum: factor 0", 0}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        TornadoRunRig rig;
        PowerPlayfield& f = rig.field;
        rig.LaunchQueued();
        f.flow.Tick();
        // Set after the launch has been handled, because a launch writes the level's own maximum
        // into this variable.
        rig.Set("nCurrentTornadoMaxVelocity", row.maxVelocity);
        f.Place(rig.target, 20, 0, 4);
        for (int i = 0; i < 5; ++i) {
            f.flow.Tick();
        }
        const Strings forces = f.Lines({"send u1 VibrationAI.onChangeConstantEffectForce"});
        // One message from the tick that entered the run and one from each of the five that
        // follow.
        ASSERT_EQ(forces.size(), 6u);
        // The first three numbers of the table are the tornado's velocity, so their length is the
        // speed the last message was built from.
        const float s = std::sqrt([&] {
            const std::vector<float> v = rig.Vector("vTornadoVelocity");
            return v[0] * v[0] + v[1] * v[1] + v[2] * v[2];
        }());
        EXPECT_GT(s, 0.0f);
        const float r = row.maxVelocity > 0 ? std::fmin(s / row.maxVelocity, 1.0f) : 0.0f;
        // The line ends in two numbers, as in "(s:Tornado1, n:0.3, n:0.3)". The first is cut out
        // up to its comma; the second runs from the last "n:" on, and the closing bracket ends the
        // parsing.
        const size_t at = forces.back().find("n:");
        const std::vector<float> values = Numbers({forces.back().substr(at, forces.back().find(',', at) - at),
                                                   forces.back().substr(forces.back().rfind("n:"))});
        EXPECT_NEAR(values[0], 0.2f + 0.2f * r, 1e-5f);
        EXPECT_NEAR(values[1], 0.2f + 0.4f * r, 1e-5f);
        EXPECT_EQ(forces.back().find("(s:Tornado1, "), forces.back().find('('));
    }
}

TEST(TornadoRun, LettingGoEndsTheRunTheNextFrame) {
    TornadoRunRig rig;
    PowerPlayfield& f = rig.field;
    rig.LaunchQueued();
    for (int i = 0; i < 3; ++i) {
        f.flow.Tick();
    }
    // The stop is queued; two ticks later the run must have given way to the fade-out and the
    // rumble been stopped once.
    f.Send(rig.tornado, kPowerTornado, "onStop");
    f.flow.Tick();
    f.flow.Tick();
    EXPECT_EQ(rig.State(), "FadeOut");
    EXPECT_EQ(f.Lines({"send u1 VibrationAI.onStopConstantEffect"}),
              Strings{"send u1 VibrationAI.onStopConstantEffect(s:Tornado1)"});
}

TEST(TornadoRun, TheFadeOutStopsTheHitsAfterItsRatio) {
    // Ratio 0: only the first fade-out frame (time 0) ticks; ratio 1: every
    // frame but the last, past the fade's end, which stops the sensor.
    for (const float ratio : {0.0f, 1.0f}) {
        SCOPED_TRACE(ratio);
        TornadoRunRig rig;
        PowerPlayfield& f = rig.field;
        rig.Set("nFadeOutRatioToStopSensor", ratio);
        rig.Set("nFadeOutDuration", 0.5f);
        rig.LaunchQueued();
        f.flow.Tick();
        // With 100 s between ticks nTickTime does not start over during the test, so a larger
        // value after a frame means the frame counted towards the hits. Set after the launch,
        // which writes the level's own value.
        rig.Set("nCurrentTimeBetweenTicks", 100);
        f.Send(rig.tornado, kPowerTornado, "onStop");
        int frames = 0;
        int advanced = 0;
        // The count of 200 keeps the loop from hanging if the fade-out does not end. A fade of 0.5
        // s takes about 30 frames.
        while (rig.State() != "tornadoSfxDying" && frames < 200) {
            const float before = f.Number(rig.tornado, kPowerTornado, "nTickTime");
            f.flow.Tick();
            if (rig.State() == "FadeOut") {
                ++frames;
                // Only frames that end in the fade-out are counted, so the last frames of the run
                // do not add to either number.
                advanced += f.Number(rig.tornado, kPowerTornado, "nTickTime") > before ? 1 : 0;
            }
        }
        EXPECT_GT(frames, 25);
        const size_t stops = f.Lines({"send o1281 PowerGeneric_ImpactSensorAI.onStopImpact"}).size();
        // Each fade-out frame either advances the tick time or sends a stop: with ratio 0 that is
        // 1 and frames - 1, with ratio 1 it is frames - 1 and 1.
        if (ratio == 0.0f) {
            EXPECT_EQ(advanced, 1);
            EXPECT_EQ(stops, static_cast<size_t>(frames - 1));
        } else {
            EXPECT_EQ(advanced, frames - 1);
            EXPECT_EQ(stops, 1u);
        }
    }
}

TEST(TornadoRun, TheFadeOutEndsThePowerOnceAndReleasesWhatItCarries) {
    TornadoRunRig rig;
    PowerPlayfield& f = rig.field;
    // The short duration lets the run end by itself, without onStop. Run and fade take about 0.4
    // s, so after 0.6 s the power is in its tail.
    rig.Set("nPowerDuration", 0.1f);
    rig.Set("nFadeOutDuration", 0.3f);
    rig.Set("nFadeOutTimeToPauseSfx", 0.1f);
    rig.LaunchQueued();
    f.flow.Tick();
    // Carried only once the run is under way; the trace is then cleared, so the launch's messages
    // do not mix with those of the end.
    rig.Carry();
    f.flow.ClearTrace();
    f.flow.RunFor(0.6f);
    EXPECT_EQ(rig.State(), "tornadoSfxDying");
    // o2304 is the power manager. Comparing with a list of one line proves that the end is
    // reported once and that nothing else is sent to it.
    EXPECT_EQ(f.Lines({"send o2304"}), Strings{"send o2304 PowerManagerAI.onEndPower(s:Tornado, n:1)"});
    EXPECT_EQ(f.Lines({"send o1793"}), Strings{"send o1793 CharacterAI.onReleaseFromAir(n:11)"});
    EXPECT_EQ(f.Lines({"send u1 SoundManagerAI.onStopSound"}),
              Strings{"send u1 SoundManagerAI.onStopSound(s:00000500, n:1)"});
    EXPECT_EQ(f.Var(rig.tornado, kPowerTornado, "bTornadoOn"), "b:0");
    EXPECT_EQ(f.Var(rig.tornado, kPowerTornado, "bSfxPlaying"), "b:0");
    for (Object* ring : rig.stacks[0].rings) {
        EXPECT_EQ(f.Opacity(ring), 0.0f);
    }
    // The tail: idle 3 s later, the rings at rest and hidden.
    f.flow.RunFor(2.8f);
    EXPECT_EQ(rig.State(), "tornadoSfxDying");
    f.flow.RunFor(0.4f);
    EXPECT_EQ(rig.State(), "idle");
    // The third ring is back at its set-up place, height 3 in its group.
    ExpectNear(f.Position(rig.stacks[0].rings[2]), {0, 3, 0}, "ring 2 at rest");
    EXPECT_TRUE(f.Log(1).empty()) << testing::PrintToString(f.Log(1));
    EXPECT_TRUE(f.Log(2).empty()) << testing::PrintToString(f.Log(2));
}

TEST(TornadoRun, ARelaunchDuringTheTailKeepsRunning) {
    TornadoRunRig rig;
    PowerPlayfield& f = rig.field;
    rig.Set("nPowerDuration", 0.1f);
    rig.Set("nFadeOutDuration", 0.1f);
    rig.LaunchQueued();
    f.flow.RunFor(0.5f);
    ASSERT_EQ(rig.State(), "tornadoSfxDying");
    // The second run must not end by itself within the test. The 3.5 s below are longer than the 3
    // s tail, so a tail that went on counting through the relaunch would show up as idle.
    rig.Set("nPowerDuration", 100);
    rig.LaunchQueued();
    f.flow.RunFor(3.5f);
    EXPECT_EQ(rig.State(), "running");
    // This one report belongs to the first run; the second is still going.
    EXPECT_EQ(f.Lines({"send o2304"}).size(), 1u);
}

TEST(TornadoRun, AResetMidRunRestsTheRingsAndReleasesWithoutEndingThePower) {
    TornadoRunRig rig;
    PowerPlayfield& f = rig.field;
    rig.LaunchQueued();
    f.flow.Tick();
    rig.Carry();
    // The target is moved away and two frames pass, so the rings have left their rest places
    // before the reset has to bring them back.
    f.Place(rig.target, 9, 0, 9);
    f.flow.Tick();
    f.flow.Tick();
    f.flow.ClearTrace();
    f.Send(rig.tornado, kPowerTornado, "onReset");
    f.flow.Tick();
    EXPECT_EQ(rig.State(), "idle");
    EXPECT_EQ(f.Var(rig.tornado, kPowerTornado, "nPowerCount"), "n:0");
    EXPECT_EQ(f.HashSize(rig.tornado, kPowerTornado, "htPhysicsObjectTaken"), 0);
    for (int j = 0; j < 3; ++j) {
        ExpectNear(f.Position(rig.stacks[0].rings[j]), {0, static_cast<float>(j + 1), 0}, "ring at rest");
    }
    const Strings sent = rig.Sent();
    // Looks for a line anywhere in the list: what matters here is that each message was sent, not
    // in which order.
    const auto has = [&sent](const std::string& line) {
        return std::find(sent.begin(), sent.end(), line) != sent.end();
    };
    EXPECT_TRUE(has("send o1281 PowerGeneric_ImpactSensorAI.onStopImpact()"));
    EXPECT_TRUE(has("send o1793 CharacterAI.onReleaseFromAir(n:11)"));
    EXPECT_TRUE(has("send u1 SoundManagerAI.onStopSound(s:00000500, n:1)"));
    EXPECT_TRUE(has("send u1 VibrationAI.onStopConstantEffect(s:Tornado1)"));
    // Unlike a fade-out, a reset tells the power manager nothing.
    EXPECT_TRUE(f.Lines({"send o2304"}).empty());
    EXPECT_EQ(f.Lines({"call object.setVisible"}),
              Strings{"call object.setVisible(" + f.O(rig.stacks[0].group) + ", b:0)"});
    // The next launch is the first again.
    f.flow.ClearTrace();
    // The effect is added anew and at level 0's starting force of 0.2, which shows that the reset
    // also cleared the count of launches.
    rig.LaunchQueued();
    f.flow.Tick();
    EXPECT_EQ(f.Lines({"send u1 VibrationAI.onAddConstantEffect"}),
              Strings{"send u1 VibrationAI.onAddConstantEffect(s:Tornado1, n:0.2, n:0.2)"});
}

// Real colliders: ground at y 0 up to x 5, a step at y 2 beyond, with its
// face at x 5.
TEST(TornadoTravel, OnThePlayfieldTheTornadoFollowsItsTargetUpTheStep) {
    // Declared before the rig and therefore destroyed after it, so physics is still there while
    // the rig is taken down.
    PowerPlayfield::PhysicsScope physics;
    TornadoRunRig rig;
    PowerPlayfield& f = rig.field;
    using graphics_doubles::Triangle;
    // Two triangles each for the ground, the top of the step and its face. The face closes the gap
    // between y 0 and y 2 at x 5, so a ray going forward meets a wall there.
    const std::vector<Triangle> ground = {
        {{-10, 0, -7.5f}, {-10, 0, 7.5f}, {5, 0, 7.5f}}, {{-10, 0, -7.5f}, {5, 0, 7.5f}, {5, 0, -7.5f}},
        {{5, 2, -7.5f}, {5, 2, 7.5f}, {10, 2, 7.5f}},    {{5, 2, -7.5f}, {10, 2, 7.5f}, {10, 2, -7.5f}},
        {{5, 0, -7.5f}, {5, 2, -7.5f}, {5, 2, 7.5f}},    {{5, 0, -7.5f}, {5, 2, 7.5f}, {5, 0, 7.5f}},
    };
    // The host's scene, made by its first scene object.
    f.flow.AddSceneObject(0x4FF);
    Scene* scene = f.flow.Host().GetGame()->FindReferencedScene(Game::GetSceneKey(String("HostScene1")));
    rig.tornado->SetScene(scene);
    // Its manager is bound again from the tornado's new scene.
    f.SetVar(rig.tornado, kPowerTornado, "hPowerManager", Arg::ObjectRef(f.powerManager));
    f.AddCollider(0x7F0, ground, 0);
    f.UseEngineRayCast();
    // The 600 frames below are 10 s, so the run is made far longer than that.
    rig.Set("nPowerDuration", 100);
    f.Place(rig.target, 0, 0, 0);
    rig.LaunchQueued();
    f.flow.Tick();
    // Moved only after the run has begun at the origin: the tornado then has to cross the ground
    // and climb the face to reach a target on the step.
    f.Place(rig.target, 8, 2, 0);
    std::string trail;
    for (int i = 0; i < 600; ++i) {
        f.flow.Tick();
        // Every 20th frame's place is noted, 30 in all, and handed to the check as its label, so a
        // failure prints the path taken.
        if (i % 20 == 0) {
            const V3 p = f.Position(rig.tornado);
            trail += std::to_string(p.x) + "," + std::to_string(p.y) + " ";
        }
    }
    ExpectNear(f.Position(rig.tornado), {8, 2, 0}, trail.c_str());
    EXPECT_EQ(rig.State(), "running");
    EXPECT_TRUE(f.Log(1).empty()) << testing::PrintToString(f.Log(1));
}

TEST(TornadoRun, BadValuesSkipTheTravelOrEndTheFadeOut) {
    {
        // A target that is not finite: the tornado stays for the frame.
        TornadoRunRig rig;
        PowerPlayfield& f = rig.field;
        rig.Set("nPowerDuration", 100);
        rig.LaunchQueued();
        f.flow.Tick();
        // One coordinate that is not a number is enough. If it reached the travel, the position
        // would become NAN and the check below would fail, as NAN is near nothing.
        f.Place(rig.target, NAN, 0, 4);
        f.flow.Tick();
        f.flow.Tick();
        ExpectNear(f.Position(rig.tornado), {3, 0, 4}, "tornado");
        EXPECT_EQ(rig.State(), "running");
    }
    {
        // No fade-out time: fade 0, and the fade-out ends in its first frame.
        TornadoRunRig rig;
        PowerPlayfield& f = rig.field;
        // A fade computed as time over duration would divide by zero here; the expected opacity is
        // 0.
        rig.Set("nFadeOutDuration", 0);
        rig.LaunchQueued();
        f.flow.Tick();
        f.Send(rig.tornado, kPowerTornado, "onStop");
        // Stops at the first state after the run, so that the fade-out is seen in its very first
        // frame, with the rings already at 0.
        while (rig.State() == "running") {
            f.flow.Tick();
        }
        EXPECT_EQ(rig.State(), "FadeOut");
        for (Object* ring : rig.stacks[0].rings) {
            EXPECT_EQ(f.Opacity(ring), 0.0f);
        }
        // One more frame is enough to leave the fade-out, and the end of the power must still be
        // reported exactly once.
        f.flow.Tick();
        EXPECT_EQ(rig.State(), "tornadoSfxDying");
        EXPECT_EQ(f.Lines({"send o2304 PowerManagerAI.onEndPower"}).size(), 1u);
        EXPECT_TRUE(f.Log(1).empty()) << testing::PrintToString(f.Log(1));
    }
}

}  // namespace
