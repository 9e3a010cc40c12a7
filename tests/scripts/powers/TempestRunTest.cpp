// The tempest's set-up, launch and run: its parts found among its
// children, the storm placed and turned along the launch direction in the
// camera's frame, the rumble's fade and the end of the run.

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "EngineCore/HighLevel/AI/ScriptAPISlots.h"
#include "PowerTraceValues.h"
#include "powers/PowerTempestAI.h"
#include "scripts/ModelNames.h"
#include "support/PowerPlayfield.h"

namespace {

using Arg = PowerPlayfield::Arg;
using ScriptAPI::Slot;
using Strings = std::vector<std::string>;
using Value = OVXX::AIVariable;

// A tempest of player 1 with its children as the sample lays them out:
// sensor 0x501 (box 4 x 2 x 6, its centre at the tempest), mesh 0x502, the
// particles' group 0x503 with two effects; the light manager 0x301, the
// camera 0x302 and the global particles made by alias. The active camera
// stands at `cameraAt`; the game clock is the host's.
class TempestRunRig {
public:
    // The constructor builds the whole scene before the model is attached, because the model looks
    // up its parts while it is being set up. Everything it may ask for, from tags and children to
    // slot answers and the tablet flag, must be in place by then.
    explicit TempestRunRig(bool tablet = false) {
        field.SetSessionBool("RunningVariables", "bTabletMode", tablet);
        // The traces print handles in decimal: 0x301 appears as o769 and the camera's 0x302 as
        // o770. In the same way the tempest 0x500 is o1280 and its sensor o1281.
        field.Tag("SceneManager", light = field.Make(0x301));
        field.Tag("Camera_Player1", camera = field.Make(0x302));
        activeCamera = field.Make(0x303);
        // The global particles do not exist until the alias is asked for. Its single effect,
        // 0x521, is the object the particle calls in the traces name as o1313.
        field.DefineAlias("PowerTempest_GlobalParticles", [this] {
            global = field.Make(0x520);
            field.SetSubObjects(global, {field.Make(0x521)});
            return global;
        });
        tempest = field.Make(0x500);
        sensor = field.Make(0x501);
        mesh = field.Make(0x502);
        particles = field.Make(0x503);
        locals = {field.Make(0x504), field.Make(0x505)};
        // The sensor, the mesh and the particles' group are direct children; the two effects sit
        // one level further down, inside the group.
        field.SetSubObjects(tempest, {sensor, mesh, particles});
        field.SetSubObjects(particles, locals);
        // An overridden slot fills the results and returns how many it wrote, here the three sides
        // of the box.
        field.flow.OverrideSlot(Slot::sensor_getBoxSizeAt, [](i32, const Value*, Value* r) {
            r[0] = Value::MakeNumber(4);
            r[1] = Value::MakeNumber(2);
            r[2] = Value::MakeNumber(6);
            return 3;
        });
        // The centre is worked out at each call, so it follows the tempest when a launch moves it.
        // This and other answers keep the rig's address, so a rig must stay where it was built.
        field.flow.OverrideSlot(Slot::sensor_getBoxCenterAt, [this](i32, const Value*, Value* r) {
            const PowerPlayfield::Vec p = field.Position(tempest);
            r[0] = Value::MakeNumber(p.x);
            r[1] = Value::MakeNumber(p.y);
            r[2] = Value::MakeNumber(p.z);
            return 3;
        });
        field.flow.OverrideSlot(Slot::user_getActiveCamera, [this](i32, const Value*, Value* r) {
            r[0] = field.Handle(activeCamera);
            return 1;
        });
        // The game's clock is tied to the host's, so RunFor moves both by the same amount.
        field.flow.OverridePackage("korvaGame", "getElapsedInGameTime", [this](i32, const Value*, Value* r) {
            r[0] = Value::MakeNumber(field.flow.GetTotalTime());
            return 1;
        });
        // The maps answer by their names, of no size.
        field.flow.OverrideSlot(Slot::pixelmap_getResourceHandle, [](i32 count, const Value* a, Value* r) {
            r[0] = count >= 1 ? a[0] : Value::MakeNil();
            return 1;
        });
        for (const Slot slot : {Slot::pixelmap_getWidth, Slot::pixelmap_getHeight}) {
            // With maps of no size, and with brushes and locks that report failure, no wind data
            // can be read from pixels. The tests then see just the wind of the launch.
            field.flow.OverrideSlot(slot, [](i32, const Value*, Value* r) {
                r[0] = Value::MakeNumber(0);
                return 1;
            });
        }
        for (const Slot slot : {Slot::pixelmap_createBrushFromTexture, Slot::pixelmap_lock}) {
            field.flow.OverrideSlot(slot, [](i32, const Value*, Value* r) {
                r[0] = Value::MakeBoolean(false);
                return 1;
            });
        }
        // Recording starts before the model is attached, otherwise the calls made during set-up
        // would be missing from the trace.
        field.flow.TraceSlots({Slot::object_setVisible, Slot::sensor_setIDAt, Slot::pixelmap_createBrushFromTexture,
                               Slot::sfx_startAllParticleEmitters, Slot::sfx_pauseAllParticleEmitters,
                               Slot::object_setTranslation});
        field.AttachModel(tempest, kPowerTempestAI);
        field.flow.Tick();
        // Sent once the model has had its first frame. The last two numbers, 10 and 20, are the
        // ends of the energy range the tick test interpolates in.
        field.SendNow(tempest, kPowerTempestAI, "onInitPower",
                      {Arg::Text("Tempest"), Arg::ObjectRef(field.powerManager), Arg::Number(3), Arg::Number(2),
                       Arg::Number(5), Arg::Number(10), Arg::Number(20)});
    }
    void Launch(float x, float y, float z, float dx, float dy, bool autoAim) {
        // The message is handled at once, so the position and the wind can be read straight after
        // a launch. The change to the running state still waits for a flush or a frame.
        field.SendNow(
            tempest, kPowerTempestAI, "onLaunchPower",
            {Arg::Number(x), Arg::Number(y), Arg::Number(z), Arg::Number(dx), Arg::Number(dy), Arg::Boolean(autoAim)});
    }
    std::vector<float> Wind() {
        std::vector<float> w;
        for (const std::string& item : field.Items(tempest, kPowerTempestAI, "vWindBoxDirection")) {
            // Items are printed with a type prefix such as "n:1.5"; skipping two characters leaves
            // the number.
            w.push_back(std::strtof(item.c_str() + 2, nullptr));
        }
        return w;
    }
    Strings Lines(const std::string& prefix) const { return field.Lines({prefix}); }

    PowerPlayfield field;
    Object* light = nullptr;
    Object* camera = nullptr;
    Object* activeCamera = nullptr;
    Object* global = nullptr;
    Object* tempest = nullptr;
    Object* sensor = nullptr;
    Object* mesh = nullptr;
    Object* particles = nullptr;
    std::vector<Object*> locals;
};

TEST(TempestRunSetup, TheSensorMeshParticlesMapsAndLightManagerAreFoundAtInit) {
    TempestRunRig rig;
    PowerPlayfield& f = rig.field;
    EXPECT_EQ(f.Var(rig.tempest, kPowerTempestAI, "hImpactSensor"), "o:1281");
    EXPECT_EQ(rig.Lines("send o1281"), (Strings{"send o1281 PowerGeneric_ImpactSensorAI.onInitByPower(o1280, b:1)"}));
    // The identifier 7 written to the sensor is the same number that later appears in the messages
    // to characters, such as onReleaseFromAir(n:7).
    EXPECT_EQ(rig.Lines("call sensor.setIDAt"), (Strings{"call sensor.setIDAt(o1281, n:0, n:7)"}));
    EXPECT_EQ(f.Items(rig.tempest, kPowerTempestAI, "tLoadedBoxSize"), (Strings{"n:4", "n:2", "n:6"}));
    EXPECT_EQ(rig.Lines("call object.setVisible"), (Strings{"call object.setVisible(o1282, b:0)"}));
    // Creating a brush fails in this rig, and the second map must still be tried after the first
    // one.
    EXPECT_EQ(rig.Lines("call pixelmap.createBrushFromTexture"),
              (Strings{"call pixelmap.createBrushFromTexture(s:PM_Tempest_Top, s:myTexture, s:FX_Tempest_Top)",
                       "call pixelmap.createBrushFromTexture(s:PM_Tempest_Side, s:myTexture, s:FX_Tempest_Side)"}));
    // The list holds the two effects inside the group, 0x504 and 0x505, not the group itself.
    EXPECT_EQ(f.Items(rig.tempest, kPowerTempestAI, "tLocalParticles"), (Strings{"o1284", "o1285"}));
    EXPECT_EQ(f.Var(rig.tempest, kPowerTempestAI, "hGlobalParticles"), "o:1312");
    EXPECT_EQ(f.Var(rig.tempest, kPowerTempestAI, "hLightManager"), "o:769");
}

TEST(TempestRunSetup, InTabletModeTheWindMapsAreLeftAlone) {
    TempestRunRig tablet(true);
    EXPECT_TRUE(tablet.Lines("call pixelmap.").empty());
    // Leaving out the maps must not cut the rest of the set-up short: the particles are still
    // found.
    EXPECT_EQ(tablet.field.Items(tablet.tempest, kPowerTempestAI, "tLocalParticles").size(), 2u);
}

TEST(TempestRunLaunch, TheWindBlowsAlongTheLaunchDirectionInTheCamerasFrame) {
    const struct {
        const char* name;
        // The camera's direction is a unit vector towards the origin. From (0, 10, -20) the
        // distance is the root of 100 + 400, about 22.36, so the level part is 20 / 22.36, or
        // 0.894. It is not stretched back to 1, so a steeper camera gives a weaker wind. Straight
        // above, the level part is 0 and the wind must be zero, not NaN.
        std::array<float, 3> cameraAt;
        std::array<float, 3> at;
        std::array<float, 2> direction;
        // With auto aim the wind ignores the camera. It runs at right angles to the line from the
        // tower's axis to the launch point, with the height left out and at full length: at (10,
        // 5, 0) it is (0, 0, -1).
        bool autoAim;
        std::array<float, 3> wind;
    } rows[] = {
        // Looking toward the origin from -z: forward is +z, sideways -x.
        {"forward", {0, 10, -20}, {2, 0, 3}, {0, 1}, false, {0, 0, 20 / std::sqrt(500.0f)}},
        {"sideways", {0, 10, -20}, {2, 0, 3}, {1, 0}, false, {-20 / std::sqrt(500.0f), 0, 0}},
        {"no direction", {0, 10, -20}, {2, 0, 3}, {0, 0}, false, {0, 0, 0}},
        {"a camera straight above", {0, 30, 0}, {2, 0, 3}, {1, 1}, false, {0, 0, 0}},
        {"around the tower's axis", {0, 10, -20}, {10, 5, 0}, {1, 0}, true, {0, 0, -1}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        TempestRunRig rig;
        // The camera is placed first, because the launch reads its position just once, when it
        // works out the wind.
        rig.field.Place(rig.activeCamera, row.cameraAt[0], row.cameraAt[1], row.cameraAt[2]);
        rig.Launch(row.at[0], row.at[1], row.at[2], row.direction[0], row.direction[1], row.autoAim);
        ExpectNear(rig.Wind(), {row.wind[0], row.wind[1], row.wind[2]}, 1e-4f);
        const PowerPlayfield::Vec p = rig.field.Position(rig.tempest);
        // The storm must stand at the launch point in every row, also in those where the wind is
        // zero.
        ExpectNear({p.x, p.y, p.z}, {row.at[0], row.at[1], row.at[2]}, 1e-4f);
    }
}

TEST(TempestRunLaunch, TheStormIsTurnedSoItsWindBoxSpansFromItsCornerAroundItsCentre) {
    for (const bool autoAim : {false, true}) {
        SCOPED_TRACE(autoAim);
        TempestRunRig rig;
        PowerPlayfield& f = rig.field;
        // A value other than zero makes this test cover the added side too, not just the sensor's
        // own box.
        f.SetVar(rig.tempest, kPowerTempestAI, "nSideAdd", Arg::Number(1));
        f.Place(rig.activeCamera, 0, 10, -20);
        rig.Launch(10, 5, 0, 1, 0, autoAim);
        // The box's centre (the tempest) is the middle of the wind box; its
        // Z axis points along the wind when aimed by hand.
        const std::vector<std::string> c = f.Items(rig.tempest, kPowerTempestAI, "vBottomLeftBackVertex");
        ASSERT_EQ(c.size(), 3u);
        std::array<float, 3> middle{};
        std::array<float, 3> corner{};
        std::array<float, 3> z{};
        f.RunAs(rig.tempest, kPowerTempestAI, [&] {
            // The model object reads the variables of whichever object is current, so it is made
            // inside RunAs and used nowhere else.
            PowerTempestAI m;
            // Box coordinates run from 0 to 1 along each side. The stored corner must map to (0,
            // 0, 0) and the tempest's own position to 0.5 on all three axes, whichever way the box
            // is turned.
            middle = m.getBoxCoordinates(10, 5, 0);
            corner = m.getBoxCoordinates(std::strtof(c[0].c_str() + 2, nullptr), std::strtof(c[1].c_str() + 2, nullptr),
                                         std::strtof(c[2].c_str() + 2, nullptr));
            const OVXX::AIResults<3> az = OVXX::object.getZAxis(f.Handle(rig.tempest), 0);
            z = {az[0].ToNumber(), az[1].ToNumber(), az[2].ToNumber()};
        });
        ExpectNear({middle[0], middle[1], middle[2]}, {0.5f, 0.5f, 0.5f}, 1e-4f);
        ExpectNear({corner[0], corner[1], corner[2]}, {0, 0, 0}, 1e-4f);
        if (!autoAim) {
            const std::vector<float> w = rig.Wind();
            // The wind is shorter than 1 because of the camera's tilt, about 0.894 here, so it is
            // divided by its length before it is compared with the unit axis.
            const float length = std::sqrt(w[0] * w[0] + w[1] * w[1] + w[2] * w[2]);
            ExpectNear({z[0], z[1], z[2]}, {w[0] / length, w[1] / length, w[2] / length}, 1e-4f);
        }
    }
}

TEST(TempestRunLaunch, ALaunchSoundsScalesCountsStartsTheSensorAndParticlesAndRuns) {
    TempestRunRig rig;
    PowerPlayfield& f = rig.field;
    f.SetTable(rig.tempest, kPowerTempestAI, "tRangeScale", {1.5f, 3});
    // A ratio left over from an earlier run. The launch must set it to 0 before it works out the
    // scale: at 0 the range of 1.5 to 3 gives 1.5, while 0.7 would give 2.55.
    f.SetVar(rig.tempest, kPowerTempestAI, "nCurrentQTERatio", Arg::Number(0.7f));
    f.SetVar(rig.tempest, kPowerTempestAI, "nPowerCount", Arg::Number(2));
    // The set-up has already sent a message to the sensor; clearing it leaves just the launch in
    // the trace.
    f.flow.ClearTrace();
    rig.Launch(2, 0, 3, 0, 1, false);
    EXPECT_EQ(f.Var(rig.tempest, kPowerTempestAI, "nCurrentQTERatio"), "n:0");
    EXPECT_EQ(f.Var(rig.tempest, kPowerTempestAI, "nCurrentScale"), "n:1.5");
    EXPECT_EQ(f.Var(rig.tempest, kPowerTempestAI, "nAimedScale"), "n:1.5");
    EXPECT_EQ(f.Var(rig.tempest, kPowerTempestAI, "nPowerCount"), "n:3");
    EXPECT_EQ(rig.Lines("send u1 SoundManagerAI"),
              (Strings{"send u1 SoundManagerAI.onPlaySound(s:00000500, n:2, b:1, n:0, n:0, n:0)"}));
    EXPECT_EQ(rig.Lines("send o1281"),
              (Strings{"send o1281 PowerGeneric_ImpactSensorAI.onStartImpact(n:2, n:0, n:3)"}));
    // The global effect starts first, then the two local ones in the order in which they were
    // found.
    EXPECT_EQ(rig.Lines("call sfx.startAllParticleEmitters"),
              (Strings{"call sfx.startAllParticleEmitters(o1313)", "call sfx.startAllParticleEmitters(o1284)",
                       "call sfx.startAllParticleEmitters(o1285)"}));
    // The launch only asks for the state; the flush carries the change out.
    f.flow.Flush();
    EXPECT_EQ(f.State(rig.tempest, kPowerTempestAI), "running");
}

TEST(TempestRunRumble, TheRumbleFadesOverItsLastSecondsAndStopsOnce) {
    TempestRunRig rig;
    PowerPlayfield& f = rig.field;
    // The rumble lasts 2 s, of which the last one is the fade, inside a storm of 5 s. That gives
    // three parts to look at: full force until 1 s, fading until 2 s, then silence while the storm
    // goes on.
    f.SetVar(rig.tempest, kPowerTempestAI, "nTempestDuration", Arg::Number(5));
    f.SetVar(rig.tempest, kPowerTempestAI, "nVibrationDuration", Arg::Number(2));
    f.SetVar(rig.tempest, kPowerTempestAI, "nVibrationTimeToFade", Arg::Number(1));
    f.SetTable(rig.tempest, kPowerTempestAI, "tVibrationConstantData", {0.4f, 0.8f});
    rig.Launch(2, 0, 3, 0, 1, false);
    // At 0.9 s the fade has not begun, so no change of force may have been sent.
    f.flow.RunFor(0.9f);
    EXPECT_TRUE(rig.Lines("send u1 VibrationAI.onChangeConstantEffectForce").empty());
    f.flow.RunFor(0.6f);
    const Strings changes = rig.Lines("send u1 VibrationAI.onChangeConstantEffectForce");
    ASSERT_FALSE(changes.empty());
    for (const std::string& line : changes) {
        EXPECT_EQ(line.rfind("send u1 VibrationAI.onChangeConstantEffectForce(s:Tempest1, ", 0), 0u) << line;
        const std::vector<float> n = Numbers(line);
        ASSERT_EQ(n.size(), 2u);
        // Both forces are scaled by the same factor. They start at 0.4 and 0.8, so the second
        // stays twice the first throughout the fade, and the first never rises above 0.4.
        EXPECT_NEAR(n[1], 2 * n[0], 1e-5f);
        EXPECT_LE(n[0], 0.4f);
    }
    // At 2.5 s the rumble is over, and the frames since its end must not have sent the stop again.
    f.flow.RunFor(1.0f);
    EXPECT_EQ(rig.Lines("send u1 VibrationAI.onStopConstantEffect"),
              (Strings{"send u1 VibrationAI.onStopConstantEffect(s:Tempest1)"}));
    EXPECT_EQ(f.Var(rig.tempest, kPowerTempestAI, "bVibrationOn"), "b:0");
    EXPECT_EQ(f.Var(rig.tempest, kPowerTempestAI, "nVibrationFadeFactor"), "n:0");
    EXPECT_EQ(f.State(rig.tempest, kPowerTempestAI), "running");
}

TEST(TempestRunEnd, LeavingTheRunEndsThePowerReleasesTheCarriedAndStopsEverything) {
    TempestRunRig rig;
    PowerPlayfield& f = rig.field;
    f.SetVar(rig.tempest, kPowerTempestAI, "nTempestDuration", Arg::Number(2));
    // The rumble is set to outlast the storm, 8 s against 2 s, so it is still on when the run ends
    // and leaving the state has to stop it.
    f.SetVar(rig.tempest, kPowerTempestAI, "nVibrationDuration", Arg::Number(8));
    f.SetVar(rig.tempest, kPowerTempestAI, "nVibrationTimeToFade", Arg::Number(1));
    f.SetVar(rig.tempest, kPowerTempestAI, "nCamFxRandomShakeFadeTime", Arg::Number(1));
    f.SetVar(rig.tempest, kPowerTempestAI, "nCamFxRandomShakeAmortizement", Arg::Number(0.8f));
    rig.Launch(2, 0, 3, 0, 1, false);
    f.flow.Flush();
    // The carried character is put straight into the table. Its key differs from the object's own
    // number, and the release below goes to o1792, which is 0x700: the stored handle is used, not
    // the key.
    f.RunAs(rig.tempest, kPowerTempestAI, [&] {
        PowerTempestAI m;
        OVXX::hashtable.add(m.GetVariable(OVXX::S("htCharacterInTempest")), OVXX::S("00001000"),
                            f.Handle(f.Make(0x700)));
    });
    // The trace is cleared just before the storm's 2 s are up, so the 0.2 s that follow hold the
    // end of the run and little else.
    f.flow.RunFor(1.9f);
    f.flow.ClearTrace();
    f.flow.RunFor(0.2f);
    EXPECT_EQ(f.State(rig.tempest, kPowerTempestAI), "idle");
    // The whole list is compared, so the order counts too: the camera shake, the sensor and the
    // power manager come first, then the mesh is hidden and the carried character released, and
    // sounds, particles, light and rumble are stopped last.
    EXPECT_EQ(f.Lines({"send ", "call object.setVisible", "call sfx.pause"}),
              (Strings{
                  "send o770 CameraController.onRandomShakeAmortized(s:PowerStorm, n:1, n:0.8)",
                  "send o1281 PowerGeneric_ImpactSensorAI.onStopImpact()",
                  "send o2304 PowerManagerAI.onEndPower(s:Tempest, n:1)",
                  "call object.setVisible(o1282, b:0)",
                  "send o1792 CharacterAI.onReleaseFromAir(n:7)",
                  "send u1 SoundManagerAI.onStopSound(s:00000500, n:2)",
                  "send u1 SoundManagerAI.onStopSound(s:00000500, n:3)",
                  "call sfx.pauseAllParticleEmitters(o1313)",
                  "call sfx.pauseAllParticleEmitters(o1284)",
                  "call sfx.pauseAllParticleEmitters(o1285)",
                  "send o769 LightManager.onStopEffect(s:Tempest)",
                  "send u1 VibrationAI.onStopConstantEffect(s:Tempest1)",
              }));
    // The release is a message to the character; it does not take the entry out of the table.
    EXPECT_EQ(f.HashSize(rig.tempest, kPowerTempestAI, "htCharacterInTempest"), 1);
    EXPECT_TRUE(f.Log(1).empty());
}

TEST(TempestRunTicks, TicksRunOnTheInterpolatedPeriodAndEnergyWithABlastAfterEach) {
    TempestRunRig rig;
    PowerPlayfield& f = rig.field;
    f.SetVar(rig.tempest, kPowerTempestAI, "nTempestDuration", Arg::Number(10));
    // The period shrinks as the ratio rises: 1 s at ratio 0 and 0.5 s at ratio 1.
    f.SetTable(rig.tempest, kPowerTempestAI, "tRangeTimeBetweenTick", {1.0f, 0.5f});
    f.SetTable(rig.tempest, kPowerTempestAI, "tVibrationTickData", {0.5f, 0.25f, 0.3f});
    Object* weak = f.AddUnit(0x700, {2, 0, 3}, {0, 0, 0, 1});
    // The two units differ in the last value, 1 and 15. With an energy of 15 for the tick, the
    // weak one is hit for 1 and leaves 14. That no longer covers the strong one's 15, so it is
    // protected by its shield and takes nothing from the energy.
    Object* strong = f.AddUnit(0x701, {2, 0, 3}, {0, 0, 0, 15});
    rig.Launch(2, 0, 3, 0, 1, false);
    f.flow.Tick();
    // Halfway: a period of 0.75 s and an energy of 15 (10 to 20).
    f.SetVar(rig.tempest, kPowerTempestAI, "nCurrentQTERatio", Arg::Number(0.5f));
    for (Object* unit : {weak, strong}) {
        f.SendNow(rig.tempest, kPowerTempestAI, "onAddHitCharacter",
                  {Arg::Text(PowerPlayfield::IDString(unit == weak ? 0x700 : 0x701)), Arg::ObjectRef(unit)});
    }
    f.flow.ClearTrace();
    f.flow.RunFor(0.7f);
    // The prefix covers both units, whose numbers are 1792 and 1793. At 0.7 s the period of 0.75 s
    // has not passed, so neither may have been told anything.
    EXPECT_TRUE(f.Lines({"send o179"}).empty());
    f.flow.RunFor(0.1f);
    EXPECT_EQ(
        f.Lines({"send o179", "send u1 VibrationAI.onAddBlast"}),
        (Strings{"send o1792 CharacterAI.onHit(n:1, n:7, n:1, o1280)", "send o1793 CharacterAI.onProtectByShield(n:7)",
                 "send u1 VibrationAI.onAddBlastEffect(n:0.5, n:0.25, n:0.3)"}));
    // 15 minus the 1 spent on the weak unit; trying the units in the other order would have left
    // 0.
    EXPECT_EQ(f.Number(rig.tempest, kPowerTempestAI, "nCurrentEnergy"), 14.0f);
    EXPECT_TRUE(f.Log(1).empty()) << testing::PrintToString(f.Log(1));
}

TEST(TempestRunLaunch, ASecondLaunchWhileRunningReplacesAndReaimsTheStorm) {
    TempestRunRig rig;
    PowerPlayfield& f = rig.field;
    f.SetVar(rig.tempest, kPowerTempestAI, "nTempestDuration", Arg::Number(10));
    // The camera now stands on the +z side, so forward is -z and sideways is +x, the reverse of
    // the launch table's directions.
    f.Place(rig.activeCamera, 0, 10, 20);
    rig.Launch(2, 0, 3, 0, 1, false);
    f.flow.RunFor(0.5f);
    ASSERT_EQ(f.State(rig.tempest, kPowerTempestAI), "running");
    ExpectNear(rig.Wind(), {0, 0, -0.894427f}, 1e-4f);
    // The second launch arrives in the running state. It must move the storm, work out the wind
    // anew and count as a launch, without first passing through idle.
    rig.Launch(-3, 0, 1, 1, 0, false);
    f.flow.Tick();
    EXPECT_EQ(f.State(rig.tempest, kPowerTempestAI), "running");
    const PowerPlayfield::Vec p = f.Position(rig.tempest);
    ExpectNear({p.x, p.y, p.z}, {-3, 0, 1}, 1e-4f);
    ExpectNear(rig.Wind(), {0.894427f, 0, 0}, 1e-4f);
    EXPECT_EQ(f.Var(rig.tempest, kPowerTempestAI, "nPowerCount"), "n:2");
}

TEST(TempestRunDebug, ASampleOutsideTheBoxIsReported) {
    TempestRunRig rig;
    PowerPlayfield& f = rig.field;
    // A box of no size: every sample falls outside.
    f.flow.OverrideSlot(Slot::sensor_getBoxSizeAt, [](i32, const Value*, Value* r) {
        r[0] = r[1] = r[2] = Value::MakeNumber(0);
        return 3;
    });
    // With nothing added to the sides, the sensor's zero size is not made up for.
    f.SetVar(rig.tempest, kPowerTempestAI, "nSideAdd", Arg::Number(0));
    f.SetVar(rig.tempest, kPowerTempestAI, "bDisplayDebug", Arg::Boolean(true));
    // One sample along each axis keeps the check down to a single point per pass.
    f.SetTable(rig.tempest, kPowerTempestAI, "vNbSample", {1, 1, 1});
    rig.Launch(2, 0, 3, 0, 1, false);
    // Messages from the launch are dropped, so the warnings read below come from the frames that
    // follow.
    f.ClearLog();
    f.flow.Tick();
    f.flow.Tick();
    const std::vector<std::string> warnings = f.Log(1);
    ASSERT_FALSE(warnings.empty());
    // The number of warnings is left open, but each must be this one, so a different problem would
    // still fail the test.
    for (const std::string& line : warnings) {
        EXPECT_EQ(line, "displayDebugVelocity: problem, sample not in the box");
    }
}

}  // namespace
