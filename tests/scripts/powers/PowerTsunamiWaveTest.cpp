// The tsunami wave: placing and starting it, the camera sway and rumble
// of a run, its water level, its hits on units and tower blocks, and the
// physics bodies it carries. The wave's parts are written as its
// set-up would leave them.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "EngineCore/HighLevel/AI/ScriptAPIFunctions.h"
#include "EngineCore/HighLevel/AI/ScriptAPISlots.h"
#include "PowerTraceValues.h"
#include "powers/PowerTsunami_WaveAI.h"
#include "scripts/ModelNames.h"
#include "support/PowerPlayfield.h"

namespace {

using Arg = PowerPlayfield::Arg;
using ScriptAPI::Slot;
using Value = OVXX::AIVariable;

// A wave of player 1's flood (water: arcane 1) with its parts: mesh 0x401,
// bubbles 0x402, the scums' parent 0x403 with two scums, carried objects
// 0x406; the tower and the player's camera tagged. Bodies are stood in
// for: objects marked as bodies have a dynamics controller, idle ones
// report so, and impulses and speed limits are kept.
class WaveRig {
public:
    WaveRig() {
        // Both tags exist before the wave's model is made and first ticked.
        field.Tag("TowerManager", tower = field.Make(0x300));
        field.Tag("Camera_Player1", camera = field.Make(0x302));
        flood = field.Make(0x500);
        wave = field.MakeWithModel(0x400, kPowerTsunamiWaveAI);
        mesh = field.Make(0x401);
        bubbles = field.Make(0x402);
        scumParent = field.Make(0x403);
        scums = {field.Make(0x404), field.Make(0x405)};
        moving = field.Make(0x406);
        // The parts are written after this tick, so nothing the model does on it can overwrite
        // them.
        field.flow.Tick();
        field.SetVar(wave, kPowerTsunamiWaveAI, "hWaveObject", Arg::ObjectRef(mesh));
        field.SetVar(wave, kPowerTsunamiWaveAI, "hBubblesBigAreaFX", Arg::ObjectRef(bubbles));
        field.SetVar(wave, kPowerTsunamiWaveAI, "hScumsFXParent", Arg::ObjectRef(scumParent));
        field.SetVar(wave, kPowerTsunamiWaveAI, "hObjectsToMove", Arg::ObjectRef(moving));
        field.SetObjects(wave, kPowerTsunamiWaveAI, "tScumFXTable", scums);
        // The scale runs from 1 at ratio 0 to 2 at ratio 1, so a ratio of 0.5 gives 1.5.
        field.SetTable(wave, kPowerTsunamiWaveAI, "tRangeWaveScale", {1, 2});
        field.SetVar(wave, kPowerTsunamiWaveAI, "nStartDistanceToTower", Arg::Number(40));
        field.SendNow(wave, kPowerTsunamiWaveAI, "onInitPower",
                      {Arg::Text("Flood"), Arg::ObjectRef(flood), Arg::ObjectRef(field.powerManager), Arg::Number(1),
                       Arg::Number(1)});
        // The overrides hold a pointer to this rig, so it must stay where it was built while the
        // field is in use. They look at the sets and the level on each call, which lets a test
        // change a body's condition in the middle of a run.
        field.flow.OverrideSlot(Slot::object_hasController, [this](i32 count, const Value* a, Value* r) {
            r[0] = Value::MakeBoolean(count >= 1 && bodies.count(Id(a[0])) != 0);
            return 1;
        });
        field.flow.OverrideSlot(Slot::dynamics_isIdle, [this](i32 count, const Value* a, Value* r) {
            // As the engine's: an object without a body reads idle.
            r[0] = Value::MakeBoolean(count >= 1 && (idle.count(Id(a[0])) != 0 || bodies.count(Id(a[0])) == 0));
            return 1;
        });
        // Impulses are kept per object in the order they come, so a test can check how many were
        // given as well as their size. The returned 0 says that the call yields no results.
        field.flow.OverrideSlot(Slot::dynamics_addLinearImpulse, [this](i32 count, const Value* a, Value*) {
            if (count >= 4) {
                impulses[Id(a[0])].push_back({a[1].ToNumber(), a[2].ToNumber(), a[3].ToNumber()});
            }
            return 0;
        });
        // Only the latest limit is kept. An object that was never given one has no entry, which
        // the last test relies on.
        field.flow.OverrideSlot(Slot::dynamics_setMaxLinearSpeed, [this](i32 count, const Value* a, Value*) {
            if (count >= 2) {
                speedLimit[Id(a[0])] = a[1].ToNumber();
            }
            return 0;
        });
        field.flow.OverrideSlot(Slot::scene_getOceanParameterA, [this](i32, const Value*, Value* r) {
            r[0] = Value::MakeNumber(level);
            return 1;
        });
        field.flow.TracePackage("peltoEventManager");
        field.flow.TraceSlots({Slot::object_setScale, Slot::sfx_setParticleEmitterSizeFactorAt,
                               Slot::sfx_stopAllParticleEmitters, Slot::sfx_startAllParticleEmitters,
                               Slot::sfx_setParticleEmitterBoundingBoxEnabledAt,
                               Slot::sfx_setParticleEmitterBoundingBoxAt, Slot::sensor_setBoxSizeAt,
                               Slot::sensor_setBoxCenterAt, Slot::object_setVisible, Slot::object_lookAt});
        // One more tick and then a clean trace and log, so each test sees only what it causes
        // itself.
        field.flow.Tick();
        field.flow.ClearTrace();
        field.ClearLog();
    }
    // The object's id, 0 for anything else.
    static u32 Id(const Value& v) {
        if (v.type != Value::kTypeHandle) {
            return 0;
        }
        Value id;
        AIAPI::object::getIDString(1, &v, &id);
        // The id text is hexadecimal. The result matches the numbers given to Make and the keys of
        // the sets and maps below.
        return id.type == Value::kTypeString ? static_cast<u32>(std::strtoul(id.ToString(), nullptr, 16)) : 0;
    }
    // Sends onStart at once, then flushes, because the change to "running" is only carried out
    // there. The defaults are energy 7, count 3 and ratio 0, which means scale 1.
    void Start(float energy = 7, float count = 3, float ratio = 0) {
        field.SendNow(wave, kPowerTsunamiWaveAI, "onStart",
                      {Arg::Number(energy), Arg::Number(count), Arg::Number(ratio)});
        field.flow.Flush();
    }
    std::string State() { return field.State(wave, kPowerTsunamiWaveAI); }
    std::vector<std::string> Lines(const std::string& prefix) const { return field.Lines({prefix}); }

    PowerPlayfield field;
    Object* tower = nullptr;
    Object* camera = nullptr;
    Object* flood = nullptr;
    Object* wave = nullptr;
    Object* mesh = nullptr;
    Object* bubbles = nullptr;
    Object* scumParent = nullptr;
    std::vector<Object*> scums;
    Object* moving = nullptr;
    // Ids that report a dynamics controller. Taking one out again plays a body that was lost.
    std::set<u32> bodies;
    // Bodies at rest. An id missing from bodies reads idle even when it is not listed here.
    std::set<u32> idle;
    struct Vec3 {
        float x, y, z;
    };
    std::map<u32, std::vector<Vec3>> impulses;
    std::map<u32, float> speedLimit;
    // The ocean height the model reads; a test may change it between pushes.
    float level = 0.0f;
};

TEST(PowerTsunamiWave, PlacingPutsItBeforeTheTowerFacingItWithTheBubblesRestarted) {
    WaveRig rig;
    PowerPlayfield& f = rig.field;
    // (0.6, 0.8) has length 1, so distances along it come out as whole, easily checked numbers.
    f.SendNow(rig.wave, kPowerTsunamiWaveAI, "onPlaceWave", {Arg::Number(0.6f), Arg::Number(0.8f)});
    EXPECT_EQ(f.Items(rig.wave, kPowerTsunamiWaveAI, "vWaveDirection"), (std::vector<std::string>{"n:0.6", "n:0.8"}));
    const PowerPlayfield::Vec p = f.Position(rig.wave);
    // The wave starts nStartDistanceToTower before the origin, against its direction: -0.6 * 40 =
    // -24 and -0.8 * 40 = -32. Travelling along the direction then brings it to the tower.
    ExpectNear({p.x, p.y, p.z}, {-24, 0, -32});
    EXPECT_EQ(rig.Lines("call object.lookAt"),
              (std::vector<std::string>{"call object.lookAt(o1024, n:0, n:0, n:0, n:0, n:1)"}));
    // The order is the point: the emitters are stopped before they are started again, which is
    // what makes it a restart. The bounding box is then enabled on emitter 0.
    EXPECT_EQ(f.Lines({"call sfx."}), (std::vector<std::string>{
                                          "call sfx.stopAllParticleEmitters(o1026)",
                                          "call sfx.startAllParticleEmitters(o1026)",
                                          "call sfx.setParticleEmitterBoundingBoxEnabledAt(o1026, n:0, b:1)",
                                      }));
    EXPECT_EQ(rig.Lines("send o1030"),
              (std::vector<std::string>{"send o1030 PowerTsunami_MovingObjectsAI.onSetVisible(b:1)"}));
}

TEST(PowerTsunamiWave, StartingRunsWithItsScaleSwaysTheCameraAndRumbles) {
    WaveRig rig;
    PowerPlayfield& f = rig.field;
    f.SendNow(rig.wave, kPowerTsunamiWaveAI, "onPlaceWave", {Arg::Number(0.6f), Arg::Number(0.8f)});
    // The delay does not show among the arguments of the camera messages; it is the 0.3 in the
    // "post 0.3" prefix searched for below.
    f.SetVar(rig.wave, kPowerTsunamiWaveAI, "nCamFxDelay", Arg::Number(0.3f));
    f.SetVar(rig.wave, kPowerTsunamiWaveAI, "nCamFxRollingAngle", Arg::Number(3));
    f.SetVar(rig.wave, kPowerTsunamiWaveAI, "nCamFxFrequency", Arg::Number(2));
    f.SetVar(rig.wave, kPowerTsunamiWaveAI, "nCamFxFadeTime", Arg::Number(1));
    f.SetVar(rig.wave, kPowerTsunamiWaveAI, "nCamFxAmortizement", Arg::Number(0.8f));
    f.SetVar(rig.wave, kPowerTsunamiWaveAI, "nCamFxHorizontalAmplitude", Arg::Number(0.5f));
    f.SetVar(rig.wave, kPowerTsunamiWaveAI, "nCamFxVerticalAmplitude", Arg::Number(0.3f));
    // Set to 1 beforehand, so the 0 read after the start proves that the start itself wrote it.
    f.SetOpacity(rig.mesh, 1);
    f.flow.ClearTrace();
    rig.Start(7, 3, 0.5f);
    EXPECT_EQ(rig.State(), "running");
    EXPECT_EQ(f.Var(rig.wave, kPowerTsunamiWaveAI, "nCurrentEnergy"), "n:7");
    EXPECT_EQ(f.Var(rig.wave, kPowerTsunamiWaveAI, "nPowerCount"), "n:3");
    EXPECT_EQ(f.Var(rig.wave, kPowerTsunamiWaveAI, "nQTERatio"), "n:0.5");
    // 1 + 0.5 * (2 - 1) = 1.5, applied to the mesh here and to the emitter size of each scum
    // below.
    EXPECT_EQ(rig.Lines("call object.setScale"),
              (std::vector<std::string>{"call object.setScale(o1025, n:1.5, n:1.5, n:1.5)"}));
    EXPECT_EQ(rig.Lines("call sfx.setParticleEmitterSizeFactorAt"),
              (std::vector<std::string>{"call sfx.setParticleEmitterSizeFactorAt(o1028, n:0, n:1.5)",
                                        "call sfx.setParticleEmitterSizeFactorAt(o1029, n:0, n:1.5)"}));
    // The camera's axes are the world's: a = 0.6, b = 0.8.
    const std::vector<std::string> posts = rig.Lines("post 0.3 o770 CameraController.");
    // An ASSERT, because the lines below index the three posts and would read past the end if one
    // were missing.
    ASSERT_EQ(posts.size(), 3u);
    EXPECT_NE(posts[0].find("onAddAmortizedRollMovement("), std::string::npos);
    // The roll is -a times the angle: -0.6 * 3 = -1.8. Frequency 2, fade time 1 and amortizement
    // 0.8 follow it in all three messages.
    ExpectNear(Numbers(posts[0]), {-1.8f, 2, 1, 0.8f});
    EXPECT_NE(posts[1].find("onAddAmortizedPitchMovement("), std::string::npos);
    // The pitch is b times the angle: 0.8 * 3 = 2.4.
    ExpectNear(Numbers(posts[1]), {2.4f, 2, 1, 0.8f});
    EXPECT_NE(posts[2].find("onAddAmortizedCameraMovement("), std::string::npos);
    // The sway goes against the wave: -0.6 * 0.5 = -0.3 and -0.8 * 0.5 = -0.4 for the two
    // horizontal parts, with the vertical amplitude of 0.3 passed unchanged between them.
    ExpectNear(Numbers(posts[2]), {-0.3f, 0.3f, -0.4f, 2, 1, 0.8f});
    // The rumble is registered with no force at all; the frames of the run change it later under
    // the same name, which ends in the power count.
    EXPECT_EQ(rig.Lines("send u1 VibrationAI"),
              (std::vector<std::string>{"send u1 VibrationAI.onAddConstantEffect(s:Wave3, n:0, n:0)"}));
    // The mesh is made visible below but begins fully transparent, so the fade in has no sudden
    // first frame.
    EXPECT_FLOAT_EQ(f.Opacity(rig.mesh), 0.0f);
    EXPECT_EQ(rig.Lines("send o1025"),
              (std::vector<std::string>{"send o1025 PowerGeneric_ImpactSensorAI.onStartImpact()"}));
    EXPECT_EQ(rig.Lines("call object.setVisible"), (std::vector<std::string>{"call object.setVisible(o1025, b:1)"}));
    EXPECT_EQ(rig.Lines("call sfx.startAllParticleEmitters"),
              (std::vector<std::string>{"call sfx.startAllParticleEmitters(o1028)",
                                        "call sfx.startAllParticleEmitters(o1029)"}));
    EXPECT_EQ(f.Var(rig.wave, kPowerTsunamiWaveAI, "bFadeIn"), "b:1");
    EXPECT_EQ(f.Var(rig.wave, kPowerTsunamiWaveAI, "bFadeOut"), "b:0");
}

TEST(PowerTsunamiWave, TheWaterLevelCarriesTheWaveItsScumsItsSensorBoxAndTheBubbleKillBox) {
    WaveRig rig;
    PowerPlayfield& f = rig.field;
    // Both objects stand away from x = z = 0, so a level change that touched more than the height
    // would show.
    f.Place(rig.wave, 3, 0, 4);
    f.Place(rig.scumParent, 5, 0, 6);
    // Three different sizes, so the test can tell that only the middle one, the height, is
    // replaced by the water level while 8 and 2 are kept.
    f.flow.OverrideSlot(Slot::sensor_getBoxSizeAt, [](i32, const Value*, Value* r) {
        r[0] = Value::MakeNumber(8);
        r[1] = Value::MakeNumber(1);
        r[2] = Value::MakeNumber(2);
        return 3;
    });
    f.SendNow(rig.wave, kPowerTsunamiWaveAI, "onSetAltitude", {Arg::Number(5), Arg::Boolean(true)});
    PowerPlayfield::Vec w = f.Position(rig.wave);
    // The wave lies 0.01 above the level: 5 + 0.01.
    ExpectNear({w.x, w.y, w.z}, {3, 5.01f, 4}, 1e-4f);
    PowerPlayfield::Vec s = f.Position(rig.scumParent);
    // With the flag true the scums' parent stands 1.8 above the level. In the second call, with
    // false and level 0, it lies at 0.01 like the wave.
    ExpectNear({s.x, s.y, s.z}, {5, 6.8f, 6}, 1e-4f);
    EXPECT_EQ(rig.Lines("call sensor.setBoxSizeAt"),
              (std::vector<std::string>{"call sensor.setBoxSizeAt(o1025, n:0, n:8, n:5, n:2)"}));
    // The centre drops by half the new height, -5 / 2 = -2.5, which puts the top of the box at the
    // wave's own height and lets it reach 5 down.
    EXPECT_EQ(rig.Lines("call sensor.setBoxCenterAt"),
              (std::vector<std::string>{"call sensor.setBoxCenterAt(o1025, n:0, n:0, n:-2.5, n:0, n:2)"}));
    // Only the upper bound follows the water, 5 here and 0 after the second call. The floor of -10
    // and the sides of 1000 stay fixed.
    EXPECT_EQ(
        rig.Lines("call sfx.setParticleEmitterBoundingBoxAt"),
        (std::vector<std::string>{
            "call sfx.setParticleEmitterBoundingBoxAt(o1026, n:0, n:-1000, n:-10, n:-1000, n:1000, n:5, n:1000)"}));
    f.SendNow(rig.wave, kPowerTsunamiWaveAI, "onSetAltitude", {Arg::Number(0), Arg::Boolean(false)});
    EXPECT_NEAR(f.Position(rig.wave).y, 0.01f, 1e-5f);
    EXPECT_NEAR(f.Position(rig.scumParent).y, 0.01f, 1e-5f);
    // The trace still holds the line of the first call, so the last one is taken.
    EXPECT_EQ(rig.Lines("call sfx.setParticleEmitterBoundingBoxAt").back(),
              "call sfx.setParticleEmitterBoundingBoxAt(o1026, n:0, n:-1000, n:-10, n:-1000, n:1000, n:0, n:1000)");
}

TEST(PowerTsunamiWave, UnitsAreHitWhileTheEnergyCoversTheirWaterResistance) {
    // A unit is hit when the energy is at least its resistance, and the hit costs exactly that
    // much: 7 - 3 leaves 4, and 3 - 3 leaves 0 and still hits. A unit that is too strong costs
    // nothing. The notice depends on the resistance and not on the outcome: 501 raises it with and
    // without a hit, 3 never does.
    const struct {
        const char* name;
        float energy;
        float resist;
        bool hit;
        float left;
        bool notice;
        const char* kind;
    } rows[] = {
        {"weaker", 7, 3, true, 4, false, "CharacterWorker"},
        {"equal", 3, 3, true, 0, false, "CharacterWorker"},
        {"stronger", 2, 3, false, 2, false, "CharacterWorker"},
        {"resistant and paid for", 600, 501, true, 99, true, "CharacterWorker"},
        {"resistant", 100, 501, false, 100, true, "CharacterWorker"},
        {"urn carrier", 7, 3, true, 4, false, "CharacterUrn"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        WaveRig rig;
        PowerPlayfield& f = rig.field;
        f.SetVar(rig.wave, kPowerTsunamiWaveAI, "nWaveForce", Arg::Number(20));
        f.SendNow(rig.wave, kPowerTsunamiWaveAI, "onPlaceWave", {Arg::Number(0.6f), Arg::Number(0.8f)});
        rig.Start(row.energy, 3, 0);
        // The water resistance is the entry at index 1; the other arcanes are left at 0.
        Object* unit = f.AddUnit(0x700, {0, 0, 0}, {0, row.resist, 0, 0}, row.kind);
        // Forgets the messages caused by placing, starting and adding the unit, so the counts
        // below belong to the collision.
        f.flow.ClearTrace();
        f.SendNow(rig.wave, kPowerTsunamiWaveAI, "onCharacterCollision", {Arg::ObjectRef(unit), Arg::Number(5)});
        EXPECT_FLOAT_EQ(f.Number(rig.wave, kPowerTsunamiWaveAI, "nCurrentEnergy"), row.left);
        // What was spent is tracked beside what is left, and the two always add up to the starting
        // energy in these rows.
        EXPECT_FLOAT_EQ(f.Number(rig.wave, kPowerTsunamiWaveAI, "nEnergySpent"), row.energy - row.left);
        // o1792 is 0x700. The 3 is the count given to onStart, 20 is nWaveForce, and 0.6 and 0.8
        // are the wave's direction. A unit that is not hit gets no message of any kind.
        EXPECT_EQ(
            rig.Lines("send o1792"),
            row.hit ? std::vector<std::string>{"send o1792 CharacterAI.onHit(n:1, n:5, n:3, o1024, n:20, n:0.6, n:0.8)"}
                    : std::vector<std::string>{});
        EXPECT_EQ(f.Lines({"pkg peltoEventManager"}).size(), row.notice ? 1u : 0u);
        if (row.notice) {
            EXPECT_EQ(f.Lines({"pkg peltoEventManager"})[0],
                      "pkg peltoEventManager.sendEventToEventManager(s:onResistToArcane, n:1, s:Water)");
        }
        // Hitting the urn carrier also reports a curse to the power manager, once. Wrapping kind
        // in a string compares the text and not the pointers.
        EXPECT_EQ(rig.Lines("send o2304 PowerManagerAI.onCursePower").size(),
                  std::string(row.kind) == "CharacterUrn" ? 1u : 0u);
    }
}

TEST(PowerTsunamiWave, BlocksAreDamagedOncePerRunForFreeAndARatioChangeRescalesAndRefillsTheEnergy) {
    WaveRig rig;
    PowerPlayfield& f = rig.field;
    f.SendNow(rig.wave, kPowerTsunamiWaveAI, "onPlaceWave", {Arg::Number(0.6f), Arg::Number(0.8f)});
    rig.Start(7, 3, 0);
    // Three contacts with block 3 in one run must lead to a single damage message.
    for (int i = 0; i < 3; ++i) {
        f.SendNow(rig.wave, kPowerTsunamiWaveAI, "onHitBlock",
                  {Arg::Number(3), Arg::Number(0), Arg::Number(0), Arg::Number(0)});
    }
    f.SendNow(rig.wave, kPowerTsunamiWaveAI, "onHitBlock",
              {Arg::Number(12), Arg::Number(0), Arg::Number(0), Arg::Number(0)});
    // Block 12 still gets its own message, so the memory of past hits is kept per block. Both
    // messages carry the full 7, since damaging the first block took nothing from the energy.
    EXPECT_EQ(rig.Lines("send o768"),
              (std::vector<std::string>{
                  "send o768 TowerAI.onDamageBlock(n:3, n:7, n:1, n:5, n:3, o1024, n:0.6, n:0, n:0.8)",
                  "send o768 TowerAI.onDamageBlock(n:12, n:7, n:1, n:5, n:3, o1024, n:0.6, n:0, n:0.8)"}));
    EXPECT_FLOAT_EQ(f.Number(rig.wave, kPowerTsunamiWaveAI, "nCurrentEnergy"), 7.0f);

    // Spend 3, then a ratio of 1: scale 2 and 30 - 3 left.
    Object* unit = f.AddUnit(0x700, {0, 0, 0}, {0, 3, 0, 0});
    f.SendNow(rig.wave, kPowerTsunamiWaveAI, "onCharacterCollision", {Arg::ObjectRef(unit), Arg::Number(5)});
    f.flow.ClearTrace();
    // The new energy is not added to the old. It replaces it, less what the run has already spent:
    // 30 - 3 = 27, although 4 were left before the call.
    f.SendNow(rig.wave, kPowerTsunamiWaveAI, "onSetQTERatio", {Arg::Number(1), Arg::Number(30)});
    EXPECT_FLOAT_EQ(f.Number(rig.wave, kPowerTsunamiWaveAI, "nCurrentEnergy"), 27.0f);
    EXPECT_EQ(rig.Lines("call object.setScale"),
              (std::vector<std::string>{"call object.setScale(o1025, n:2, n:2, n:2)"}));
    // A smaller energy can leave less than before.
    f.SendNow(rig.wave, kPowerTsunamiWaveAI, "onSetQTERatio", {Arg::Number(0.5f), Arg::Number(5)});
    // The 3 already spent are taken off again: 5 - 3 = 2.
    EXPECT_FLOAT_EQ(f.Number(rig.wave, kPowerTsunamiWaveAI, "nCurrentEnergy"), 2.0f);

    // Leaving the run names the blocks hit and forgets them.
    f.ClearLog();
    // RunAs runs the code as the wave's own script. The fresh model object works on the wave's
    // stored variables and state, which is why a temporary one is enough here.
    f.RunAs(rig.wave, kPowerTsunamiWaveAI, [] {
        PowerTsunami_WaveAI model;
        model.SendStateChange(OVXX::S("idle"));
    });
    // The request for idle takes effect only here, and leaving "running" does the clean-up checked
    // below.
    f.flow.Flush();
    EXPECT_EQ(rig.State(), "idle");
    // One line for each block in the order first hit, although block 3 was touched three times.
    EXPECT_EQ(f.Log(0), (std::vector<std::string>{"Tsunami has hit Block 3. ", "Tsunami has hit Block 12. "}));
    EXPECT_TRUE(f.Items(rig.wave, kPowerTsunamiWaveAI, "tHasAlreadyCollidedWith").empty());
    // The stop has to use the name given at the start, "Wave3", or the rumble would go on.
    EXPECT_EQ(rig.Lines("send u1 VibrationAI"),
              (std::vector<std::string>{"send u1 VibrationAI.onStopConstantEffect(s:Wave3)"}));
    // The next run can damage block 3 again.
    rig.Start(7, 4, 0);
    f.SendNow(rig.wave, kPowerTsunamiWaveAI, "onHitBlock",
              {Arg::Number(3), Arg::Number(0), Arg::Number(0), Arg::Number(0)});
    // The trace was last cleared after the first run's hits, so this is the only damage message in
    // it. It carries the new count of 4.
    EXPECT_EQ(rig.Lines("send o768"),
              (std::vector<std::string>{
                  "send o768 TowerAI.onDamageBlock(n:3, n:7, n:1, n:5, n:4, o1024, n:0.6, n:0, n:0.8)"}));
}

TEST(PowerTsunamiWave, CarriedBodiesAreHeldUnderTheSurfaceLiftedOffTheFloorAndDroppedWhenIdle) {
    WaveRig rig;
    PowerPlayfield& f = rig.field;
    // This speed becomes the limit of each body taken, so the 12 is expected again after the
    // registration.
    f.SetVar(rig.wave, kPowerTsunamiWaveAI, "nWaveVelocity", Arg::Number(12));
    // Given as a change per second and spread over 60 frames: 6 / 60 = 0.1 along the wave's
    // direction on each push.
    f.SetVar(rig.wave, kPowerTsunamiWaveAI, "nPhysicalObjectsAcceleration", Arg::Number(6));
    f.SetVar(rig.wave, kPowerTsunamiWaveAI, "nDistToSurfStopVerticalImpulse", Arg::Number(0.5f));
    f.SetVar(rig.wave, kPowerTsunamiWaveAI, "nDampingToDisplacement", Arg::Number(6));
    f.SetVar(rig.wave, kPowerTsunamiWaveAI, "nFloorVerticalImpulse", Arg::Number(3));
    f.SetVar(rig.wave, kPowerTsunamiWaveAI, "nPhysicObjectsVerticalImpulse", Arg::Number(1.5f));
    f.SendNow(rig.wave, kPowerTsunamiWaveAI, "onPlaceWave", {Arg::Number(0.6f), Arg::Number(0.8f)});
    rig.Start();
    rig.level = 5;
    // The level is 5 and the band 0.5, so bodies above 4.5 are pulled back: from 6 that is (4.5 -
    // 6) * 6 / 60 = -0.15. Near the floor the full floor impulse of 3 is used, and in between the
    // ordinary 1.5. Neither of these two is divided by the frame rate.
    const struct {
        const char* name;
        float y;
        bool body;
        bool idle;
        float vy;  // NAN: not taken or dropped
    } rows[] = {
        {"above the surface band", 6, true, false, (4.5f - 6) * 6 / 60},
        {"on the floor", 0.5f, true, false, 3},
        {"in the water", 2, true, false, 1.5f},
        {"at rest", 2, true, true, NAN},
        {"no body", 2, false, false, NAN},
        {"body lost after the registration", 2, true, false, NAN},
    };
    std::vector<Object*> objects;
    for (const auto& row : rows) {
        // NextId is expected to count up from 0x1000, so row i has the id 0x1000 + i. Taking an id
        // before this loop would shift every key used below.
        Object* o = f.Make(f.NextId());
        f.Place(o, 0, row.y, 0);
        if (row.body) {
            rig.bodies.insert(0x1000 + static_cast<u32>(objects.size()));
        }
        objects.push_back(o);
    }
    // A nil object is refused with a log line, and the registrations after it go on as usual.
    f.SendNow(rig.wave, kPowerTsunamiWaveAI, "onRegisterPhysicObject", {Arg::Nil()});
    for (Object* o : objects) {
        f.SendNow(rig.wave, kPowerTsunamiWaveAI, "onRegisterPhysicObject", {Arg::ObjectRef(o)});
    }
    EXPECT_EQ(f.Log(1),
              (std::vector<std::string>{"TsunamiWave::onRegisterPhysicObject: Object Nil",
                                        "TsunamiWave::onRegisterPhysicObject: Object has no dynamics controller"}));
    // Six objects less the one without a body; the nil was never added.
    EXPECT_EQ(f.Items(rig.wave, kPowerTsunamiWaveAI, "tPhysicObjectsTaken").size(), 5u);
    // The first four rows are the bodies ahead of the one refused, and each got the wave's speed
    // as its limit.
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_FLOAT_EQ(rig.speedLimit[0x1000 + static_cast<u32>(i)], 12.0f);
    }
    // Both changes come after the registration, so the push has to test every body again instead
    // of trusting the list.
    rig.idle.insert(0x1003);
    rig.bodies.erase(0x1005);
    // Called by hand with no frame run since the start, so each moving body must have exactly one
    // impulse.
    f.RunAs(rig.wave, kPowerTsunamiWaveAI, [] { PowerTsunami_WaveAI().pushPhysicObjects(); });
    for (size_t i = 0; i < std::size(rows); ++i) {
        SCOPED_TRACE(rows[i].name);
        // Indexing the map adds an empty entry for a body that was never pushed, which is what the
        // empty check then finds.
        const auto& got = rig.impulses[0x1000 + static_cast<u32>(i)];
        if (std::isnan(rows[i].vy)) {
            EXPECT_TRUE(got.empty());
            continue;
        }
        ASSERT_EQ(got.size(), 1u);
        // The horizontal part is the direction times 0.1 and is the same at every height; only the
        // vertical part depends on the row.
        ExpectNear({got[0].x, got[0].y, got[0].z}, {0.6f * 0.1f, rows[i].vy, 0.8f * 0.1f}, 1e-5f);
    }
    // The resting body left the list with the default limit back.
    EXPECT_EQ(f.Items(rig.wave, kPowerTsunamiWaveAI, "tPhysicObjectsTaken").size(), 3u);
    EXPECT_FLOAT_EQ(rig.speedLimit[0x1003], 9999.0f);

    // A low water: both heights under 1, the surface test comes first.
    rig.impulses.clear();
    // The band now begins at 1.2 - 0.5 = 0.7. A body at 0.9 is above that and also near the floor;
    // it gets (0.7 - 0.9) * 6 / 60 = -0.02, not the floor's 3.
    rig.level = 1.2f;
    f.Place(objects[2], 0, 0.9f, 0);
    f.RunAs(rig.wave, kPowerTsunamiWaveAI, [] { PowerTsunami_WaveAI().pushPhysicObjects(); });
    ASSERT_EQ(rig.impulses[0x1002].size(), 1u);
    EXPECT_NEAR(rig.impulses[0x1002][0].y, (0.7f - 0.9f) * 6 / 60, 1e-5f);

    // The end of the run gives the others their limit back.
    f.RunAs(rig.wave, kPowerTsunamiWaveAI, [] { PowerTsunami_WaveAI().SendStateChange(OVXX::S("idle")); });
    f.flow.Flush();
    EXPECT_TRUE(f.Items(rig.wave, kPowerTsunamiWaveAI, "tPhysicObjectsTaken").empty());
    // Only the three still carried are checked; the resting body had its limit back when it was
    // dropped.
    for (u32 id : {0x1000u, 0x1001u, 0x1002u}) {
        EXPECT_FLOAT_EQ(rig.speedLimit[id], 9999.0f);
    }
}

TEST(PowerTsunamiWave, AtMostSixtyFourBodiesAreCarried) {
    WaveRig rig;
    PowerPlayfield& f = rig.field;
    rig.Start();
    // One more than the wave can carry. All 65 have a body, so the last can only be refused for
    // lack of room.
    for (u32 i = 0; i < 65; ++i) {
        Object* o = f.Make(f.NextId());
        rig.bodies.insert(0x1000 + i);
        f.SendNow(rig.wave, kPowerTsunamiWaveAI, "onRegisterPhysicObject", {Arg::ObjectRef(o)});
    }
    EXPECT_EQ(f.Items(rig.wave, kPowerTsunamiWaveAI, "tPhysicObjectsTaken").size(), 64u);
    // A single warning: the first 64 registrations log nothing at this level.
    EXPECT_EQ(f.Log(1), (std::vector<std::string>{"TsunamiWave::onRegisterPhysicObject: already carrying 64 objects"}));
    // 0x1040 is 0x1000 + 64, the refused body. Its speed limit must stay untouched, since nothing
    // would restore it later. count is used because indexing would create the entry.
    EXPECT_EQ(rig.speedLimit.count(0x1040), 0u);
}

}  // namespace
