// The tsunami wave's own run: its parts and run time, the travel at
// constant height, the fades of the mesh and the scums, the vibration's
// rise and fall, and the reset.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "EngineCore/HighLevel/AI/ScriptAPIFunctions.h"
#include "EngineCore/HighLevel/AI/ScriptAPISlots.h"
#include "scripts/ModelNames.h"
#include "support/PowerPlayfield.h"

namespace {

using Arg = PowerPlayfield::Arg;
using ScriptAPI::Slot;
using Value = OVXX::AIVariable;

// The object's id, 0 for anything else.
u32 Id(const Value& v) {
    if (v.type != Value::kTypeHandle) {
        return 0;
    }
    Value id;
    AIAPI::object::getIDString(1, &v, &id);
    // The id text is read as hexadecimal, so the result compares directly with the number given to
    // Make, such as 0x404. Traces print the same id in decimal, as o1028.
    return id.type == Value::kTypeString ? static_cast<u32>(std::strtoul(id.ToString(), nullptr, 16)) : 0;
}

// A wave of player 1 with its mesh, bubbles, two scums (the first with
// one emitter at rate 0.5, the second with none) and, unless left out,
// its objects to move. It runs 40 + 20 units at 10 a second along
// (1, 0), fading over 1 s; its vibration peaks at 0.6 and 0.8.
class WaveRunRig {
public:
    // With the defaults a run lasts (40 + 20) / 10 = 6 s, the length that the frame tables below
    // rely on.
    explicit WaveRunRig(bool withObjectsToMove = true, float velocity = 10, float fade = 1) {
        wave = field.Make(0x400);
        mesh = field.Make(0x401);
        bubbles = field.Make(0x402);
        parent = field.Make(0x403);
        scums = {field.Make(0x404), field.Make(0x405)};
        field.SetSubObjects(parent, scums);
        // The order matters: the set-up takes mesh, bubbles, scum parent and objects to move by
        // their place in this list, and the fourth may be absent.
        std::vector<Object*> parts = {mesh, bubbles, parent};
        if (withObjectsToMove) {
            moving = field.Make(0x406);
            parts.push_back(moving);
        }
        field.SetSubObjects(wave, parts);
        // The overrides are in place before onInitPower is sent, since that is when the emitter
        // counts and rates are read.
        field.flow.OverrideSlot(Slot::sfx_getParticleEmitterCount, [](i32 count, const Value* a, Value* r) {
            r[0] = Value::MakeNumber(count >= 1 && Id(a[0]) == 0x404 ? 1.0f : 0.0f);
            return 1;
        });
        field.flow.OverrideSlot(Slot::sfx_getParticleEmitterRateFactorAt, [](i32, const Value*, Value* r) {
            r[0] = Value::MakeNumber(0.5f);
            return 1;
        });
        field.flow.TraceSlots({Slot::sfx_pauseAllParticleEmitters, Slot::sfx_stopAllParticleEmitters,
                               Slot::sfx_setParticleEmitterRateFactorAt, Slot::sensor_setIDAt});
        field.AttachModel(wave, kPowerTsunamiWaveAI);
        field.SetVar(wave, kPowerTsunamiWaveAI, "nStartDistanceToTower", Arg::Number(40));
        field.SetVar(wave, kPowerTsunamiWaveAI, "nStopDistanceToTower", Arg::Number(20));
        field.SetVar(wave, kPowerTsunamiWaveAI, "nWaveVelocity", Arg::Number(velocity));
        field.SetVar(wave, kPowerTsunamiWaveAI, "nFadeDuration", Arg::Number(fade));
        field.SetTable(wave, kPowerTsunamiWaveAI, "tVibrationMaxData", {0.6f, 0.8f});
        // Cleared before the tick and onInitPower, so the warnings they raise are still in the log
        // when a test counts them.
        field.ClearLog();
        field.flow.Tick();
        field.SendNow(
            wave, kPowerTsunamiWaveAI, "onInitPower",
            {Arg::Text("Flood"), Arg::Nil(), Arg::ObjectRef(field.powerManager), Arg::Number(1), Arg::Number(1)});
    }
    void Start() {
        // The direction is written by hand instead of through onPlaceWave, so the run starts at x
        // = 0 and its x is simply speed times time. The height of 3 lets the tests see that it is
        // kept.
        field.SetTable(wave, kPowerTsunamiWaveAI, "vWaveDirection", {1, 0});
        field.Place(wave, 0, 3, 0);
        field.SendNow(wave, kPowerTsunamiWaveAI, "onStart", {Arg::Number(7), Arg::Number(3), Arg::Number(0)});
        // The flush lets the wave enter "running"; clearing the trace afterwards leaves only what
        // the run's own frames do.
        field.flow.Flush();
        field.flow.ClearTrace();
    }
    // Gives the last force message for user 1, or "" when none was sent since the trace was last
    // cleared.
    std::string Vibration() const {
        const std::vector<std::string> lines = field.Lines({"send u1 VibrationAI.onChangeConstantEffectForce"});
        return lines.empty() ? "" : lines.back();
    }

    PowerPlayfield field;
    Object* wave = nullptr;
    Object* mesh = nullptr;
    Object* bubbles = nullptr;
    Object* parent = nullptr;
    std::vector<Object*> scums;
    Object* moving = nullptr;
};

TEST(TsunamiWaveRun, InitTakesThePartsAndScumRatesPausesThemAndTimesTheRun) {
    WaveRunRig rig;
    // Var prints an object as "o:" and its decimal id, while Items and the trace leave the colon
    // out.
    EXPECT_EQ(rig.field.Var(rig.wave, kPowerTsunamiWaveAI, "hWaveObject"), "o:" + std::to_string(0x401));
    EXPECT_EQ(rig.field.Var(rig.wave, kPowerTsunamiWaveAI, "hBubblesBigAreaFX"), "o:" + std::to_string(0x402));
    EXPECT_EQ(rig.field.Var(rig.wave, kPowerTsunamiWaveAI, "hScumsFXParent"), "o:" + std::to_string(0x403));
    EXPECT_EQ(rig.field.Var(rig.wave, kPowerTsunamiWaveAI, "hObjectsToMove"), "o:" + std::to_string(0x406));
    EXPECT_EQ(rig.field.Items(rig.wave, kPowerTsunamiWaveAI, "tScumFXTable"),
              (std::vector<std::string>{"o1028", "o1029"}));
    // One emitter at 0.5; none reads 1.
    EXPECT_EQ(rig.field.Items(rig.wave, kPowerTsunamiWaveAI, "tScumInitialEmissionRate"),
              (std::vector<std::string>{"n:0.5", "n:1"}));
    // The matching lines come back in the order they were traced, so this also fixes the sequence:
    // both scums paused, then the sensor given its id, then the sensor told which power owns it.
    EXPECT_EQ(
        rig.field.Lines({"call sfx.pause", "call sensor", "send o1025"}),
        (std::vector<std::string>{"call sfx.pauseAllParticleEmitters(o1028)",
                                  "call sfx.pauseAllParticleEmitters(o1029)", "call sensor.setIDAt(o1025, n:0, n:5)",
                                  "send o1025 PowerGeneric_ImpactSensorAI.onInitByPower(o1024)"}));
    // (40 + 20) / 10 = 6 seconds.
    EXPECT_EQ(rig.field.Var(rig.wave, kPowerTsunamiWaveAI, "nWaveDuration"), "n:6");
    EXPECT_TRUE(rig.field.Log(1).empty());
}

TEST(TsunamiWaveRun, TheWaveTravelsFadesInAndOutAndRumblesInItsMiddle) {
    WaveRunRig rig;
    rig.Start();
    // Times are absolute. The force fills the middle half of the 6 s run: it climbs from 1.5 s to
    // its peak at 3 s and is back to 0 at 4.5 s, so 2.25 s gives (2.25 - 1.5) / 1.5 = 0.5.
    const struct {
        float t;
        float opacity;
        float force;  // share of the peak
    } frames[] = {
        {0.25f, 0.25f, 0}, {0.5f, 0.5f, 0}, {1.0f, 1, 0},      {1.25f, 1, 0}, {1.5f, 1, 0},
        {2.25f, 1, 0.5f},  {3.0f, 1, 1},    {3.75f, 1, 0.5f},  {4.5f, 1, 0},  {5.0f, 1, 0},
        // The fade out divides by the run less the fade in: 5 s here.
        {5.25f, 0.15f, 0}, {5.5f, 0.1f, 0}, {5.75f, 0.05f, 0}, {6.0f, 0, 0},
    };
    float t = 0.0f;
    for (const auto& frame : frames) {
        SCOPED_TRACE(frame.t);
        // Cleared for each frame, so Vibration() cannot return a message left from an earlier one.
        // A force message is expected on every frame, even when both forces are 0.
        rig.field.flow.ClearTrace();
        // Tick takes a step and the table holds absolute times, hence the difference.
        rig.field.flow.Tick(frame.t - t);
        t = frame.t;
        EXPECT_NEAR(rig.field.Opacity(rig.mesh), frame.opacity, 1e-5f);
        const PowerPlayfield::Vec at = rig.field.Position(rig.wave);
        EXPECT_NEAR(at.x, 10.0f * frame.t, 1e-4f);
        EXPECT_EQ(at.y, 3.0f);
        EXPECT_EQ(at.z, 0.0f);
        char want[128];
        // "Wave3" carries the count of 3 passed to onStart. %g keeps six digits, which hides the
        // float rounding: 0.6f * 0.5f prints as 0.3.
        std::snprintf(want, sizeof want, "send u1 VibrationAI.onChangeConstantEffectForce(s:Wave3, n:%g, n:%g)",
                      static_cast<double>(0.6f * frame.force), static_cast<double>(0.8f * frame.force));
        EXPECT_EQ(rig.Vibration(), want);
        EXPECT_EQ(rig.field.State(rig.wave, kPowerTsunamiWaveAI), "running");
        if (frame.t == 0.5f) {
            // The scums follow: the first at half its rate, the second at
            // half of 1.
            EXPECT_EQ(rig.field.Lines({"call sfx.setParticleEmitterRateFactorAt"}),
                      (std::vector<std::string>{"call sfx.setParticleEmitterRateFactorAt(o1028, n:0, n:0.25)",
                                                "call sfx.setParticleEmitterRateFactorAt(o1029, n:0, n:0.5)"}));
        }
        // The fade out begins at 6 - 1 = 5 s, and on that very frame the emitters of both scums
        // are paused, one line each.
        if (frame.t == 5.0f) {
            EXPECT_EQ(rig.field.Lines({"call sfx.pause"}).size(), 2u);
        }
    }
    // Past the run: idle at the next flush.
    rig.field.flow.Tick(0.25f);
    // At exactly 6 s the wave was still "running" with opacity 0; only a frame beyond the end asks
    // for idle, and the flush carries it out.
    rig.field.flow.Flush();
    EXPECT_EQ(rig.field.State(rig.wave, kPowerTsunamiWaveAI), "idle");
}

TEST(TsunamiWaveRun, ARunTwiceTheFadeFadesInAndOutWithoutAJump) {
    WaveRunRig rig(true, 10, 3);
    rig.Start();
    // With a 3 s fade the divisor of the fade out, 6 - 3, equals the fade itself, so the opacity
    // falls evenly from 1: at 4.5 s it is 1.5 / 3 = 0.5.
    const struct {
        float t;
        float opacity;
    } frames[] = {{1.5f, 0.5f}, {3.0f, 1}, {3.75f, 0.75f}, {4.5f, 0.5f}, {5.25f, 0.25f}, {6.0f, 0}};
    float t = 0.0f;
    for (const auto& frame : frames) {
        SCOPED_TRACE(frame.t);
        rig.field.flow.Tick(frame.t - t);
        t = frame.t;
        EXPECT_NEAR(rig.field.Opacity(rig.mesh), frame.opacity, 1e-5f);
    }
}

TEST(TsunamiWaveRun, ABadSpeedEndsAtOnceAndABadFadeMeansNoFades) {
    // A speed of 0 or less gives no usable run time, so it warns once and the run ends without
    // moving. A fade of 0, or one as long as the 6 s run, silently switches both fades off.
    const struct {
        const char* name;
        float velocity;
        float fade;
        size_t warnings;
        bool endsAtOnce;
    } rows[] = {
        {"speed 0", 0, 1, 1, true},
        {"negative speed", -3, 1, 1, true},
        {"fade 0", 10, 0, 0, false},
        {"fade as long as the run", 10, 6, 0, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        WaveRunRig rig(true, row.velocity, row.fade);
        EXPECT_EQ(rig.field.Log(1).size(), row.warnings);
        rig.Start();
        rig.field.flow.Tick(0.25f);
        // Two frames, so that a run asking to end on its first one has left "running" by the
        // check.
        rig.field.flow.Tick(0.25f);
        EXPECT_EQ(rig.field.State(rig.wave, kPowerTsunamiWaveAI), row.endsAtOnce ? "idle" : "running");
        if (!row.endsAtOnce) {
            EXPECT_EQ(rig.field.Opacity(rig.mesh), 1.0f);
            // Reaches 5.5 s, late enough to show that the fade out is off too, yet still inside
            // the 6 s run.
            rig.field.flow.RunFor(5.0f);
            EXPECT_EQ(rig.field.Opacity(rig.mesh), 1.0f);
        } else {
            EXPECT_EQ(rig.field.Position(rig.wave).x, 0.0f);
        }
    }
}

TEST(TsunamiWaveRun, AResetStopsTheScumsAndTheSensorAndTellsTheObjectsToMove) {
    // The objects to move are optional, so the reset has to work with and without them.
    for (const bool withObjects : {false, true}) {
        SCOPED_TRACE(withObjects ? "objects to move" : "none");
        WaveRunRig rig(withObjects);
        // Drops the pauses and messages of the set-up. The wave was never started, so the reset is
        // shown to work from idle as well.
        rig.field.flow.ClearTrace();
        rig.field.SendNow(rig.wave, kPowerTsunamiWaveAI, "onReset");
        rig.field.flow.Tick();
        std::vector<std::string> want = {"call sfx.stopAllParticleEmitters(o1028)",
                                         "call sfx.stopAllParticleEmitters(o1029)",
                                         "send o1025 PowerGeneric_ImpactSensorAI.onStopImpact()"};
        if (withObjects) {
            want.push_back("send o1030 PowerTsunami_MovingObjectsAI.onReset()");
        }
        // The prefix "send o" takes messages to objects and leaves out those to the user, which
        // begin "send u1".
        EXPECT_EQ(rig.field.Lines({"call sfx", "send o"}), want);
        EXPECT_EQ(rig.field.State(rig.wave, kPowerTsunamiWaveAI), "idle");
    }
}

}  // namespace
