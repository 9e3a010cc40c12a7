// The rift: its pool, launch, trail along the finger, wall pause, ground
// test, end and reset. Units are real PowerRift_UnitAI objects made by
// the rift's creation; the cursor's normal and surface id and the ground
// ray are the rig's.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "EngineCore/HighLevel/AI/ScriptAPIFunctions.h"
#include "EngineCore/HighLevel/AI/ScriptAPISlots.h"
#include "EngineCore/HighLevel/Game/Game.h"
#include "EngineCore/HighLevel/Object/Object.h"
#include "PowerTraceValues.h"
#include "scripts/ModelNames.h"
#include "support/PowerPlayfield.h"

namespace {

using Arg = PowerPlayfield::Arg;
using ScriptAPI::Slot;
using Value = OVXX::AIVariable;
using Vec = PowerPlayfield::Vec;

// Drives one real rift model on a small playfield and checks what it sends, lays and keeps. A test
// picks these settings, RiftRig turns them into a power with a filled pool, and Launch or Run
// starts it. Moving the target and ticking then plays the finger, frame by frame. Laid, Starts and
// Ends read the trace since it was last cleared, so where a test clears it decides what they
// count.
struct RiftSettings {
    // The power in the host's scene, its ground rays cast by the engine.
    bool engineRays = false;
    // A float, because the model's variable is a number and the tests also give it negative and
    // fractional sizes.
    float pool = 6;
    // One entry per power level, counted from 0, so level 1 reads the second. The same holds for
    // budgets.
    std::vector<float> spacings = {2, 2, 2};
    // The distance a launch may spend at each level before it ends.
    std::vector<float> budgets = {10, 10, 10};
    // Seconds a unit stays out before it returns to the pool. With 4, a run of 4.5 seconds brings
    // every unit back.
    float unitDuration = 4;
};

// A rift 0x500 for player 1 (earth: arcane 2, slot 1, fury 2, energies
// 7, 8, 9) with its wall effect 0x501, its target 0x600 and the units it
// made. The cursor normal is (0, 1, 0) over surface 0; the ground ray
// misses.
class RiftRig {
public:
    explicit RiftRig(const RiftSettings& s = {}) {
        // The target plays the cursor: Launch passes it to the power, and Move places it. Ids are
        // written in hex here but traced in decimal, so 0x600 shows as o1536, the power 0x500 as
        // o1280, its wall effect 0x501 as o1281 and the camera 0x302 as o770.
        target = field.Make(0x600);
        field.Tag("Camera_Player1", field.Make(0x302));
        // Called once for each unit the rift creates. Recording them in creation order lets a test
        // name the first unit taken as units[0], the next as units[1] and so on.
        field.DefineAlias("PowerRift_Unit", [this] {
            Object* unit = field.Make(field.NextId());
            Object* rocks = field.Make(field.NextId());
            Object* dust = field.Make(field.NextId());
            Object* sensor = field.Make(field.NextId());
            Object* ground = field.Make(field.NextId());
            // The sub-objects are set before the model is attached, so the unit's handlers find
            // all four from the start.
            field.SetSubObjects(unit, {rocks, dust, sensor, ground});
            field.SetSubObjects(ground, {field.Make(field.NextId())});
            field.AttachModel(unit, kPowerRiftUnitAI);
            units.push_back(unit);
            return unit;
        });
        field.DefineAlias("PowerRift_Rock", [this] {
            Object* rock = field.Make(field.NextId());
            field.SetSubObjects(rock, {field.Make(field.NextId())});
            return rock;
        });
        // Stands in for the cursor's variables. It reads normal and surface at the time of the
        // call, so a test can change them between frames. A variable of another name gives nil.
        field.flow.OverrideSlot(Slot::user_getAIVariable, [this](i32 count, const Value* arguments, Value* results) {
            const std::string variable = count > 2 && arguments[2].ToString() != nullptr ? arguments[2].ToString() : "";
            results[0] = Value::MakeNil();
            if (variable == "vObjectHitNormal") {
                AIAPI::table::create(0, nullptr, results);
                for (const float v : {normal.x, normal.y, normal.z}) {
                    // The table made in results[0] is passed back as the first argument, so each
                    // pass appends one component in the order x, y, z.
                    const Value add[2] = {results[0], Value::MakeNumber(v)};
                    AIAPI::table::add(2, add, nullptr);
                }
            } else if (variable == "nObjectHitID") {
                results[0] = Value::MakeNumber(surface);
            }
            return 1;
        });
        // Without this override the slot keeps the engine's own ray, which then needs real
        // colliders in the power's scene.
        if (!s.engineRays) {
            OverrideGround();
        }
        power = field.Make(0x500);
        if (s.engineRays) {
            // The host's scene, made by its first scene object.
            field.flow.AddSceneObject(0x4FF);
            power->SetScene(field.flow.Host().GetGame()->FindReferencedScene(Game::GetSceneKey(String("HostScene1"))));
        }
        wall = field.Make(0x501);
        field.SetSubObjects(power, {wall});
        field.AttachModel(power, kPowerRiftAI);
        // The pool size has to be set before the first tick, because that tick creates the units.
        // The tables have three entries, one each for levels 0, 1 and 2, with differing values so
        // that a trace line shows which level was read.
        field.SetVar(power, kPowerRiftAI, "nPoolSize", Arg::Number(s.pool));
        field.SetTable(power, kPowerRiftAI, "tDistanceBetweenUnitLevel", s.spacings);
        field.SetTable(power, kPowerRiftAI, "tPowerDistanceLevel", s.budgets);
        field.SetTable(power, kPowerRiftAI, "tScaleLevel", {1, 2, 3});
        field.SetTable(power, kPowerRiftAI, "tRiftForceLevel", {30, 40, 50});
        field.SetTable(power, kPowerRiftAI, "tSensorEdgeSizeLevel", {2, 3, 4});
        field.SetTable(power, kPowerRiftAI, "tRockTimeToRiseLevel", {0.4f, 0.5f, 0.6f});
        field.SetTable(power, kPowerRiftAI, "tVibrationLeftLevel", {0.3f, 0.4f, 0.5f});
        field.SetTable(power, kPowerRiftAI, "tVibrationRightLevel", {0.6f, 0.7f, 0.8f});
        field.SetVar(power, kPowerRiftAI, "nDisplacementToTower", Arg::Number(1));
        field.SetVar(power, kPowerRiftAI, "nFxOnWallDisplacement", Arg::Number(0.5f));
        field.SetVar(power, kPowerRiftAI, "nCamFxRandomShakeFadeTime", Arg::Number(0.5f));
        field.SetVar(power, kPowerRiftAI, "nCamFxRandomShakeAmplitude", Arg::Number(0.2f));
        field.SetVar(power, kPowerRiftAI, "nCamFxRandomShakeFrequency", Arg::Number(20));
        field.SetVar(power, kPowerRiftAI, "nCamFxRandomShakeFadeAmortizement", Arg::Number(0.8f));
        field.flow.Tick();
        // Reaches the units just created by the tick above; before it the list is empty and no
        // duration would be set.
        for (Object* unit : units) {
            field.SetVar(unit, kPowerRiftUnitAI, "nUnitDuration", Arg::Number(s.unitDuration));
        }
        field.SendNow(power, kPowerRiftAI, "onInitPower",
                      {Arg::Text("Rift"), Arg::ObjectRef(field.powerManager), Arg::Number(2), Arg::Number(1),
                       Arg::Number(2), Arg::Number(7), Arg::Number(8), Arg::Number(9)});
        field.flow.Tick();
        // The binding messages are saved here because the trace is cleared just below. Tests then
        // start with an empty trace and log.
        bindings = field.Lines({"send "}, "PowerRift_UnitAI.onInitByPower(");
        field.flow.TraceSlots({Slot::sfx_startAllParticleEmitters, Slot::sfx_pauseAllParticleEmitters});
        field.flow.ClearTrace();
        field.ClearLog();
    }
    // The ground under (x, z) is ground(x, z); the rays are recorded.
    void OverrideGround() {
        // Replaces the ray with the ground function. Arguments 1 to 3 are the start point, 4 to 6
        // the direction and 7 the length, and all are recorded as one string per ray. The results
        // are the object hit, a distance and the surface id.
        field.flow.OverrideSlot(Slot::scene_castRayColliders, [this](i32 count, const Value* a, Value* r) {
            std::string ray;
            for (int i = 1; i < count; ++i) {
                ray += (i > 1 ? ", " : "") + Num(a[i].ToNumber());
            }
            rays.push_back(ray);
            // The check that ground is set comes first, because calling an empty std::function
            // throws. Unset ground therefore counts as a miss, as does a negative surface.
            const bool hit = count >= 4 && ground && ground(a[1].ToNumber(), a[3].ToNumber()) >= 0;
            r[0] = hit ? field.Handle(target) : Value::MakeNil();
            r[1] = Value::MakeNumber(hit ? 1.0f : 0.0f);
            r[2] = Value::MakeNumber(hit ? ground(a[1].ToNumber(), a[3].ToNumber()) : 0.0f);
            return 3;
        });
    }
    // The target is placed before the message because the launch unit is laid inside this call, at
    // the point where the target then stands.
    void Launch(float level, Vec at = {}) {
        Move(at);
        field.SendNow(power, kPowerRiftAI, "onLaunchPower", {Arg::Number(level), Arg::ObjectRef(target)});
    }
    // Launched and running, the launch's trace cleared.
    void Run(float level = 0, Vec at = {}) {
        // The launch leaves the power idle, and the change to running arrives on the next tick.
        // The second tick runs a frame with the finger still, which lays and spends nothing.
        Launch(level, at);
        field.flow.Tick();
        field.flow.Tick();
        // A failed ASSERT leaves only this function, not the calling test, which goes on with its
        // own checks.
        ASSERT_EQ(State(), "running");
        field.flow.ClearTrace();
        rays.clear();
    }
    void Move(Vec at) { field.Place(target, at.x, at.y, at.z); }
    std::string State() { return field.State(power, kPowerRiftAI); }
    // The distance counted against the level's budget. It includes distance for which no unit
    // could be laid.
    float Spent() { return field.Number(power, kPowerRiftAI, "nCurrentDistance"); }
    // The units' start points ("x, y, z"), in order.
    std::vector<std::string> Laid() const {
        std::vector<std::string> points;
        for (const std::string& line : Starts()) {
            // Cuts arguments two to four out of the onStart line. For "(n:1, n:3, n:0, n:4, n:0,
            // ...", open is at n:1, and after four separators end is at the fifth argument. The
            // text from the second argument up to the separator before end is "n:3, n:0, n:4".
            const size_t open = line.find("(n:") + 1;
            size_t end = open;
            for (int comma = 0; comma < 4; ++comma) {
                end = line.find(", ", end) + 2;
            }
            const size_t first = line.find(", ", open) + 2;
            points.push_back(line.substr(first, end - 2 - first));
        }
        return points;
    }
    // Matches calls as they run, not as they are queued, so a unit counts once it has really
    // started.
    std::vector<std::string> Starts() const { return field.Lines({"now "}, " PowerRift_UnitAI.onStart("); }
    std::vector<std::string> Pool() { return field.Items(power, kPowerRiftAI, "tRiftUnitPool"); }
    // Finds the end notice when it is posted, without waiting for its delay of 0.6 to pass.
    std::vector<std::string> Ends() const { return field.Lines({"post "}, "PowerManagerAI.onEndPower"); }

    PowerPlayfield field;
    Object* target = nullptr;
    Object* power = nullptr;
    Object* wall = nullptr;
    std::vector<Object*> units;
    std::vector<std::string> bindings;
    std::vector<std::string> rays;
    // Points straight up by default. The wall effect is shifted along this normal, so a wall test
    // turns it sideways.
    Vec normal = {0, 1, 0};
    // A surface of 1 is treated as a wall and pauses the trail; 0 lets it run.
    float surface = 0;
    // The ground's surface under (x, z); negative: a miss.
    std::function<float(float, float)> ground;
};

TEST(PowerRift, CreationFillsThePoolAndInitialisationBindsEveryUnit) {
    RiftRig rig;
    PowerPlayfield& f = rig.field;
    ASSERT_EQ(rig.units.size(), 6u);
    EXPECT_EQ(rig.Pool().size(), 6u);
    // The pool keeps creation order, so the first unit made is at its front.
    EXPECT_EQ(rig.Pool().front(), f.O(rig.units.front()));
    EXPECT_EQ(f.Var(rig.power, kPowerRiftAI, "hRiftOnWallFX"), "o:1281");
    ASSERT_EQ(rig.bindings.size(), 6u);
    for (size_t i = 0; i < 6; ++i) {
        EXPECT_EQ(rig.bindings[i],
                  "send " + f.O(rig.units[i]) + " PowerRift_UnitAI.onInitByPower(o1280, o2304, n:2, n:1, s:Rift, n:2)");
    }
    EXPECT_EQ(f.Items(rig.power, kPowerRiftAI, "tEnergyLevel"), (std::vector<std::string>{"n:7", "n:8", "n:9"}));
    EXPECT_EQ(f.Var(rig.power, kPowerRiftAI, "nPlayerID"), "n:1");
    // A second initialisation replaces the energies.
    f.SendNow(rig.power, kPowerRiftAI, "onInitPower",
              {Arg::Text("Rift"), Arg::ObjectRef(f.powerManager), Arg::Number(2), Arg::Number(1), Arg::Number(2),
               Arg::Number(1), Arg::Number(2), Arg::Number(3)});
    EXPECT_EQ(f.Items(rig.power, kPowerRiftAI, "tEnergyLevel"), (std::vector<std::string>{"n:1", "n:2", "n:3"}));
}

TEST(PowerRift, ALaunchLaysItsFirstUnitAtOnceThenRuns) {
    RiftRig rig;
    PowerPlayfield& f = rig.field;
    // Level 1 picks the second entry of each table, hence the blast 0.4 and 0.7 and, at the end of
    // onStart, scale 2, force 40, edge 3 and rise time 0.5.
    rig.Launch(1, {3, 0, 4});
    const std::string id = PowerPlayfield::IDString(0x500);
    const std::string unit = f.O(rig.units[0]);
    const std::vector<std::string> lines = f.Lines({"now o", "send u", "post"});
    ASSERT_EQ(lines.size(), 4u) << testing::PrintToString(f.flow.TraceTexts());
    EXPECT_EQ(lines[0], "now o1280 PowerRiftAI.onLaunchPower(n:1, o1536)");
    EXPECT_EQ(lines[1], "send u1 VibrationAI.onAddBlastEffect(n:0.4, n:0.7, n:0.05)");
    // The launch's start message ends with the rise time. Units of the trail carry two more
    // values, the x and z of the unit before them.
    EXPECT_EQ(lines[2],
              "now " + unit + " PowerRift_UnitAI.onStart(n:1, n:3, n:0, n:4, n:0, n:1, n:0, n:2, n:40, n:3, n:0.5)");
    EXPECT_EQ(lines.back(), "send u1 SoundManagerAI.onPlaySound(s:" + id + ", n:6, b:0, n:3, n:0, n:4)");
    EXPECT_EQ(f.Items(rig.power, kPowerRiftAI, "vFirstUnitPosition"), (std::vector<std::string>{"n:3", "n:0", "n:4"}));
    EXPECT_EQ(f.Items(rig.power, kPowerRiftAI, "vPreviousUnitPosition"),
              (std::vector<std::string>{"n:3", "n:0", "n:4"}));
    EXPECT_EQ(f.Var(rig.power, kPowerRiftAI, "nCurrentEnergy"), "n:8");
    EXPECT_EQ(f.Var(rig.power, kPowerRiftAI, "nCurrentDistancePower"), "n:10");
    EXPECT_EQ(f.Var(rig.power, kPowerRiftAI, "nCurrentDistanceBetweenUnit"), "n:2");
    EXPECT_EQ(f.Var(rig.power, kPowerRiftAI, "nPowerCount"), "n:1");
    // The unit has moved from the pool to the active table: one active and five pooled still make
    // six.
    EXPECT_EQ(f.HashSize(rig.power, kPowerRiftAI, "htActiveRiftUnit"), 1);
    EXPECT_EQ(rig.Pool().size(), 5u);
    const Vec p = f.Position(rig.power);
    EXPECT_EQ(p.x, 3.0f);
    EXPECT_EQ(p.z, 4.0f);
    // Only the launch unit exists so far; the trail begins once the state changes on a later tick.
    EXPECT_EQ(rig.State(), "idle");

    // running, posted with no delay: the rumble under its own key, the
    // shake, the looping sound.
    f.flow.ClearTrace();
    f.flow.Tick();
    EXPECT_EQ(rig.State(), "running");
    EXPECT_EQ(f.Lines({"send u1", "send o770"}),
              (std::vector<std::string>{"send u1 VibrationAI.onAddConstantEffect(s:Rift1, n:0.2, n:0.1)",
                                        "send o770 CameraController.onRandomShake(s:Rift, n:0.2, n:20)",
                                        "send u1 SoundManagerAI.onPlaySound(s:" + id + ", n:7, b:1, n:3, n:0, n:4)"}));
    // The key is the power's name followed by the launch count, so two launches of one rift do not
    // share a rumble.
    EXPECT_EQ(f.Var(rig.power, kPowerRiftAI, "sRumbleKey"), "s:Rift1");
    EXPECT_EQ(f.Var(rig.power, kPowerRiftAI, "hCamera"), "o:770");
    EXPECT_EQ(rig.Spent(), 0.0f);
}

TEST(PowerRiftTrail, UnitsFollowTheFingerOneSpacingApartWithinTheBudget) {
    struct Row {
        const char* name;
        // Runs after a level 0 launch at the origin, with spacing 2 and a budget of 10.
        std::function<void(RiftRig&)> act;
        // Excludes the launch unit, whose trace lines Run has already cleared.
        std::vector<std::string> laid;
        float spent;
        const char* state;
    };
    const Row rows[] = {
        {"a finger held still lays nothing",
         [](RiftRig& r) {
             for (int i = 0; i < 5; ++i) {
                 r.field.flow.Tick();
             }
         },
         {},
         0,
         "running"},
        {"a drag of 7 in one frame lays three units 2 apart",
         [](RiftRig& r) {
             r.Move({7, 0, 0});
             r.field.flow.Tick();
             // A drag of 7 passes the marks at 2, 4 and 6. The remaining 1 is carried over towards
             // the next unit, while all 7 are spent.
             EXPECT_EQ(r.field.Number(r.power, kPowerRiftAI, "nCurrentDistanceUnit"), 1.0f);
             // Each faces the unit before it.
             const std::vector<std::string> starts = r.Starts();
             ASSERT_EQ(starts.size(), 3u);
             EXPECT_NE(starts[0].find(", n:0, n:0)"), std::string::npos) << starts[0];
             EXPECT_NE(starts[1].find(", n:2, n:0)"), std::string::npos) << starts[1];
             EXPECT_NE(starts[2].find(", n:4, n:0)"), std::string::npos) << starts[2];
             const Vec p = r.field.Position(r.power);
             EXPECT_EQ(p.x, 7.0f);
         },
         {"n:2, n:0, n:0", "n:4, n:0, n:0", "n:6, n:0, n:0"},
         7,
         "running"},
        {"a drag past the budget is cut where it ends",
         [](RiftRig& r) {
             r.Move({15, 0, 0});
             r.field.flow.Tick();
             // The frame that exhausts the budget leaves the power where it was instead of moving
             // it to the finger. The ticks after it let the state fall back to idle. Of the 15
             // dragged, 10 are spent, and the point at 10 gets no unit.
             EXPECT_EQ(r.field.Position(r.power).x, 0.0f);
             r.field.flow.Tick();
             r.field.flow.Tick();
         },
         {"n:2, n:0, n:0", "n:4, n:0, n:0", "n:6, n:0, n:0", "n:8, n:0, n:0"},
         10,
         "idle"},
        {"over a wall the rift pauses; leaving it lays one unit charged with the straight distance",
         [](RiftRig& r) {
             r.surface = 1;
             r.normal = {1, 0, 0};
             r.Move({3, 1, 0});
             r.field.flow.Tick();
             Vec w = r.field.Position(r.wall);
             // The effect stands off the wall by 0.5 along the normal (1, 0, 0), so a finger at x
             // 3 puts it at 3.5 and one at 4 puts it at 4.5.
             EXPECT_EQ(w.x, 3.5f);
             EXPECT_EQ(w.y, 1.0f);
             r.Move({4, 1, 0});
             r.field.flow.Tick();
             w = r.field.Position(r.wall);
             EXPECT_EQ(w.x, 4.5f);
             EXPECT_EQ(r.field.Var(r.power, kPowerRiftAI, "bOnPause"), "b:1");
             EXPECT_EQ(r.Spent(), 0.0f);
             EXPECT_TRUE(r.Laid().empty());
             // Two frames over the wall start the emitters once: the effect follows the finger but
             // is not restarted.
             EXPECT_EQ(r.field.Lines({"call sfx.startAllParticleEmitters(o1281)"}).size(), 1u);
             r.surface = 0;
             // From the origin to (3, 0, 4) is 5 in a straight line. The path over the wall is not
             // charged, and one unit is laid at the finger instead of one every 2. Nothing is
             // carried over.
             r.Move({3, 0, 4});
             r.field.flow.Tick();
             EXPECT_EQ(r.field.Var(r.power, kPowerRiftAI, "bOnPause"), "b:0");
             EXPECT_EQ(r.field.Lines({"call sfx.pauseAllParticleEmitters(o1281)"}).size(), 1u);
             EXPECT_EQ(r.field.Number(r.power, kPowerRiftAI, "nCurrentDistanceUnit"), 0.0f);
             EXPECT_EQ(r.field.Position(r.power).z, 4.0f);
         },
         {"n:3, n:0, n:4"},
         5,
         "running"},
        {"leaving a wall past the budget ends the power",
         [](RiftRig& r) {
             r.surface = 1;
             r.Move({0, 0, 12});
             r.field.flow.Tick();
             r.surface = 0;
             r.field.flow.Tick();
             // The straight distance of 12 exceeds the budget, so no unit is laid and the spent
             // distance becomes 11, one past the budget of 10, not 12.
             EXPECT_EQ(r.Spent(), 11.0f);
             r.field.flow.Tick();
             r.field.flow.Tick();
         },
         {},
         11,
         "idle"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Each row gets its own rig, so no pool, distance or pause carries over.
        RiftRig rig;
        rig.Run();
        row.act(rig);
        EXPECT_EQ(rig.Laid(), row.laid);
        EXPECT_EQ(rig.Spent(), row.spent);
        EXPECT_EQ(rig.State(), row.state);
        // A blast rumble for each unit laid.
        EXPECT_EQ(rig.field.Lines({"send u1 VibrationAI.onAddBlastEffect(n:0.3, n:0.6, n:0.05)"}).size(),
                  row.laid.size());
    }
}

TEST(PowerRiftTrail, WithEveryUnitBackEachFrameLaysOneAtTheFinger) {
    RiftSettings s;
    // Units return quickly here, so the pool fills up again while the launch is still running and
    // the finger stands still.
    s.unitDuration = 0.25f;
    s.budgets = {7, 7, 7};
    RiftRig rig(s);
    rig.Run(0, {1, 0, 1});
    PowerPlayfield& f = rig.field;
    std::vector<float> spent;
    // The frame limit stops the test from hanging if the launch does not end.
    for (int frame = 0; frame < 240 && rig.State() == "running"; ++frame) {
        const size_t before = rig.Laid().size();
        const float start = rig.Spent();
        f.flow.Tick();
        ASSERT_LE(rig.Laid().size(), before + 1u) << frame;
        if (rig.Laid().size() > before) {
            // The unit laid is out of the pool again.
            EXPECT_EQ(rig.Pool().size(), 5u);
            // Each such unit costs one spacing of 2 although the finger has not moved, so a still
            // finger uses up the budget too.
            EXPECT_EQ(rig.Spent(), start + 2.0f);
            spent.push_back(rig.Spent());
        }
    }
    // At 6 the budget of 7 is not yet used up, so a fourth unit is laid and brings the total to 8,
    // which ends the launch. These small whole numbers are exact as floats, so comparing for
    // equality works.
    EXPECT_EQ(spent, (std::vector<float>{2, 4, 6, 8}));
    EXPECT_EQ(rig.State(), "idle");
    for (const std::string& point : rig.Laid()) {
        EXPECT_EQ(point, "n:1, n:0, n:1");
    }
}

TEST(PowerRiftGround, RaisedGroundLowersTheUnitAndSetsItBackTowardTheTower) {
    const struct {
        const char* name;
        float surface;  // negative: a miss
        std::string at;
    } rows[] = {
        {"a miss", -1, "n:4, n:2, n:3"},
        {"surface 2", 2, "n:4, n:2, n:3"},
        {"surface 3", 3, "n:3.2, n:1.5, n:2.4"},
        {"surface 4", 4, "n:3.2, n:0.8, n:2.4"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        RiftRig rig;
        const float surface = row.surface;
        rig.ground = [surface](float, float) { return surface; };
        rig.Launch(0, {4, 2, 3});
        // The ray starts one above the cursor and points straight down for 3, so it covers heights
        // from 3 to 0. Exactly one is cast for the launch unit.
        EXPECT_EQ(rig.rays, (std::vector<std::string>{"n:4, n:3, n:3, n:0, n:-1, n:0, n:3"}));
        EXPECT_EQ(rig.Laid(), (std::vector<std::string>{row.at}));
        // The stored first position stays at the cursor's point even when the unit itself is
        // lowered and set back.
        EXPECT_EQ(rig.field.Items(rig.power, kPowerRiftAI, "vFirstUnitPosition"),
                  (std::vector<std::string>{"n:4", "n:2", "n:3"}));
        EXPECT_EQ(rig.field.Lines({"send u1 VibrationAI.onAddBlastEffect(n:0.3, n:0.6, n:0.05)"}).size(), 1u);
    }
}

// A square collider at height y, half side h, centred on (cx, cz).
std::vector<graphics_doubles::Triangle> Square(float cx, float cz, float h, float y) {
    // Two triangles share the diagonal from the low corner to the high one. Both are wound so that
    // their normals point up, towards a ray coming from above.
    return {{{cx - h, y, cz - h}, {cx - h, y, cz + h}, {cx + h, y, cz + h}},
            {{cx - h, y, cz - h}, {cx + h, y, cz + h}, {cx + h, y, cz - h}}};
}

TEST(PowerRiftGround, TheEnginesRayReadsTheSurfacesOfRealColliders) {
    // Declared outside the loop so that it outlives every rig built in it.
    PowerPlayfield::PhysicsScope physics;
    const struct {
        const char* name;
        Vec at;
        std::string laid;
    } rows[] = {
        {"flat ground", {0, 0, -4}, "n:0, n:0, n:-4"},
        {"a step of surface 3", {4, 0.5f, 3}, "n:3.2, n:0, n:2.4"},
        {"a step of surface 4", {-4, 0.5f, 3}, "n:-3.2, n:-0.7, n:2.4"},
        {"above the ray's reach", {4, 5, 3}, "n:4, n:5, n:3"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        RiftSettings s;
        s.engineRays = true;
        RiftRig rig(s);
        // The colliders must exist before Launch, which casts its ray at once.
        rig.field.AddCollider(0x7F0, Square(0, -4, 2, 0), 0);
        rig.field.AddCollider(0x7F1, Square(4, 3, 1, 0.3f), 3);
        rig.field.AddCollider(0x7F2, Square(-4, 3, 1, 0.3f), 4);
        rig.Launch(0, row.at);
        EXPECT_EQ(rig.Laid(), (std::vector<std::string>{row.laid}));
        EXPECT_TRUE(rig.field.Log(1).empty()) << testing::PrintToString(rig.field.Log(1));
    }
}

TEST(PowerRift, LeavingRunningStopsEverythingInOrderAndReportsTheLength) {
    const struct {
        const char* name;
        Vec drag;
        // The length is measured between the first and last units, not to the finger. A drag of 5
        // from z 4 lays units at z 6 and 8, which gives 4. With the launch unit alone it is 0.
        std::string length;
    } rows[] = {{"two more units", {3, 0, 9}, "n:4"}, {"only the launch unit", {3, 0, 4}, "n:0"}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        RiftRig rig;
        rig.Run(0, {3, 0, 4});
        rig.Move(row.drag);
        rig.field.flow.Tick();
        // Send queues the message, so clearing the trace next loses nothing of the stop itself,
        // which is handled by the ticks that follow.
        rig.field.Send(rig.power, kPowerRiftAI, "onStop");
        rig.field.flow.ClearTrace();
        rig.field.flow.Tick();
        rig.field.flow.Tick();
        EXPECT_EQ(rig.State(), "idle");
        const std::string id = PowerPlayfield::IDString(0x500);
        // The whole list is compared, so both the order and the absence of any further message are
        // checked. The length goes to user 0, while sound and rumble go to user 1. The wall
        // emitters are paused even though this launch never met a wall.
        EXPECT_EQ(rig.field.Lines({"send u", "post", "send o770", "call sfx"}),
                  (std::vector<std::string>{"send u1 SoundManagerAI.onStopSound(s:" + id + ", n:7)",
                                            "post 0.6 o2304 PowerManagerAI.onEndPower(s:Rift, n:1)",
                                            "send o770 CameraController.onRandomShakeAmortized(s:Rift, n:0.5, n:0.8)",
                                            "send u1 VibrationAI.onStopConstantEffect(s:Rift1)",
                                            "send u0 ChallengeAI.onUpdateChallenge(s:riftLength, " + row.length + ")",
                                            "call sfx.pauseAllParticleEmitters(o1281)"}));
    }
}

TEST(PowerRift, AResetResetsOnlyPooledUnitsAndActiveOnesComeBack) {
    RiftRig rig;
    rig.Run();
    rig.Move({7, 0, 0});
    rig.field.flow.Tick();
    // One launch unit and three for the drag of 7 are out, which leaves two of six.
    ASSERT_EQ(rig.Pool().size(), 2u);
    const std::vector<std::string> pooled = rig.Pool();
    rig.field.flow.ClearTrace();
    rig.field.Send(rig.power, kPowerRiftAI, "onReset");
    rig.field.flow.Tick();
    EXPECT_EQ(rig.State(), "idle");
    // The four active units get no reset. They run out their own duration and come back through
    // onEndUnit.
    EXPECT_EQ(rig.field.Lines({"send "}, "PowerRift_UnitAI.onReset()"),
              (std::vector<std::string>{"send " + pooled[0] + " PowerRift_UnitAI.onReset()",
                                        "send " + pooled[1] + " PowerRift_UnitAI.onReset()"}));
    EXPECT_EQ(rig.Ends(), (std::vector<std::string>{"post 0.6 o2304 PowerManagerAI.onEndPower(s:Rift, n:1)"}));
    // A reset does not turn the launch count back, so the next launch still gets a new key.
    EXPECT_EQ(rig.field.Var(rig.power, kPowerRiftAI, "nPowerCount"), "n:1");
    // Unknown ends change nothing.
    rig.field.SendNow(rig.power, kPowerRiftAI, "onEndUnit", {Arg::ObjectRef(rig.target)});
    rig.field.SendNow(rig.power, kPowerRiftAI, "onEndUnit", {Arg::Number(3)});
    rig.field.SendNow(rig.power, kPowerRiftAI, "onEndUnit", {Arg::Nil()});
    EXPECT_EQ(rig.Pool().size(), 2u);
    // Longer than the unit duration of 4, so the four active units have all ended by then.
    rig.field.flow.RunFor(4.5f);
    EXPECT_EQ(rig.Pool().size(), 6u);
    EXPECT_EQ(rig.field.HashSize(rig.power, kPowerRiftAI, "htActiveRiftUnit"), 0);
    // A unit reported twice enters the pool once.
    rig.field.SendNow(rig.power, kPowerRiftAI, "onEndUnit", {Arg::ObjectRef(rig.units[0])});
    EXPECT_EQ(rig.Pool().size(), 6u);
    EXPECT_TRUE(rig.field.Log(1).empty());
}

TEST(PowerRift, ARelaunchTakesTheRemainingUnitsAndEndsEachLaunchUnderItsOwnKey) {
    RiftRig rig;
    rig.Run();
    rig.Move({5, 0, 0});
    rig.field.flow.Tick();
    ASSERT_EQ(rig.Pool().size(), 3u);
    // Launched while the first is still running. Its unit is taken from the three left in the
    // pool, and the first launch's units stay out.
    rig.Launch(0, {0, 0, 8});
    // The launch unit of the second launch faces the origin.
    EXPECT_EQ(rig.Starts().back(), "now " + rig.field.O(rig.units[3]) +
                                       " PowerRift_UnitAI.onStart(n:2, n:0, n:0, n:8, n:0, n:1, n:0, n:1, n:30, n:2, "
                                       "n:0.4)");
    rig.field.flow.Tick();
    rig.field.flow.Tick();
    EXPECT_EQ(rig.Pool().size(), 2u);
    EXPECT_EQ(rig.State(), "running");
    rig.field.Send(rig.power, kPowerRiftAI, "onStop");
    rig.field.flow.RunFor(1.0f);
    // The second launch ends the first, and onStop ends the second. Each notice carries its own
    // count, so the manager can tell them apart.
    EXPECT_EQ(rig.Ends(), (std::vector<std::string>{"post 0.6 o2304 PowerManagerAI.onEndPower(s:Rift, n:1)",
                                                    "post 0.6 o2304 PowerManagerAI.onEndPower(s:Rift, n:2)"}));
    EXPECT_EQ(rig.field.Lines({"send u1 VibrationAI.on"}, "ConstantEffect"),
              (std::vector<std::string>{"send u1 VibrationAI.onStopConstantEffect(s:Rift1)",
                                        "send u1 VibrationAI.onAddConstantEffect(s:Rift2, n:0.2, n:0.1)",
                                        "send u1 VibrationAI.onStopConstantEffect(s:Rift2)"}));
}

TEST(PowerRiftBadInput, AnEmptyPoolWarnsPerUnitAndTheNextUnitFollowsTheLastLaid) {
    RiftSettings s;
    s.pool = 2;
    RiftRig rig(s);
    rig.Run();
    rig.Move({7, 0, 0});
    rig.field.flow.Tick();
    // The launch takes one of the two units and the mark at 2 takes the other. The marks at 4 and
    // 6 find the pool empty.
    EXPECT_EQ(rig.Laid(), (std::vector<std::string>{"n:2, n:0, n:0"}));
    // The vector is built as two equal messages, one for each mark missed.
    EXPECT_EQ(rig.field.Log(1), std::vector<std::string>(
                                    2, "PowerRiftAI.putARiftUnit: no more rift unit in the pool, increase its size"));
    // The missed marks are still charged, so an empty pool does not lengthen the trail. No blast
    // is sent for them, which leaves just the one for the unit laid.
    EXPECT_EQ(rig.Spent(), 7.0f);
    EXPECT_EQ(rig.field.Lines({"send u1 VibrationAI.onAddBlastEffect"}).size(), 1u);
    // One unit back: the next goes one spacing on from the last laid.
    rig.field.Send(rig.units[0], kPowerRiftUnitAI, "onReset");
    rig.field.flow.Tick();
    ASSERT_EQ(rig.Pool().size(), 1u);
    rig.Move({9, 0, 0});
    rig.field.flow.Tick();
    // The carried 1 plus the 2 just dragged passes one more spacing. The unit goes to 4, the last
    // laid point at 2 plus the spacing of 2, not to 8, where the fourth mark of an unbroken trail
    // would be.
    EXPECT_EQ(rig.Laid().back(), "n:4, n:0, n:0");
}

TEST(PowerRiftBadInput, LaunchesThatCannotTrailLayAtMostTheirFirstUnitAndEnd) {
    const struct {
        const char* name;
        float level;
        bool nilTarget;
        std::vector<float> spacings;
        // How many units the launch lays in total, including its first, as the trace is not
        // cleared after it.
        size_t laid;
        // A missing target is logged at level 2 and lays nothing. Settings that cannot be used are
        // logged at level 1 and still give the first unit.
        int logLevel;
        std::string message;
    } rows[] = {
        {"nil target", 0, true, {2, 2, 2}, 0, 2, "PowerRiftAI.onLaunchPower: hTarget should not be nil"},
        {"level 3", 3, false, {2, 2, 2}, 1, 1, "PowerRiftAI.onLaunchPower: no settings for level 3, laying one unit"},
        {"level -1",
         -1,
         false,
         {2, 2, 2},
         1,
         1,
         "PowerRiftAI.onLaunchPower: no settings for level -1, laying one unit"},
        {"spacing 0",
         0,
         false,
         {0, 2, 2},
         1,
         1,
         "PowerRiftAI.onLaunchPower: the unit spacing should be above 0, laying one unit"},
        {"negative spacing",
         0,
         false,
         {-1, 2, 2},
         1,
         1,
         "PowerRiftAI.onLaunchPower: the unit spacing should be above 0, laying one unit"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        RiftSettings s;
        s.spacings = row.spacings;
        RiftRig rig(s);
        if (row.nilTarget) {
            rig.field.SendNow(rig.power, kPowerRiftAI, "onLaunchPower", {Arg::Number(row.level), Arg::Nil()});
        } else {
            rig.Launch(row.level);
        }
        // Three long moves, each far beyond a spacing, would lay units if a trail were running.
        for (const Vec at : {Vec{9, 0, 0}, Vec{0, 0, 9}, Vec{9, 0, 9}}) {
            rig.Move(at);
            rig.field.flow.Tick();
        }
        EXPECT_EQ(rig.Laid().size(), row.laid);
        EXPECT_EQ(rig.field.Log(row.logLevel), (std::vector<std::string>{row.message}));
        EXPECT_EQ(rig.State(), "idle");
        rig.field.flow.RunFor(1.0f);
        // Even a launch without a target is counted and reports its end once, so the manager is
        // not left waiting for it.
        EXPECT_EQ(rig.Ends(), (std::vector<std::string>{"post 0.6 o2304 PowerManagerAI.onEndPower(s:Rift, n:1)"}));
    }
}

TEST(PowerRiftBadInput, PoolSizesAreClampedToCounts) {
    const struct {
        float pool;
        size_t units;
    } rows[] = {{-2, 0}, {2.5f, 2}, {300, 256}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.pool);
        RiftSettings s;
        s.pool = row.pool;
        RiftRig rig(s);
        EXPECT_EQ(rig.Pool().size(), row.units);
    }
}

}  // namespace
