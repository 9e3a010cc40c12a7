// The lightning bolt's run: the light's flicker, the strike of one caught
// unit per frame (cheapest, then nearest, then earliest), the shield and
// notices, the challenge's first 0.2 s, and the end of the run.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "BoltRig.h"
#include "EngineCore/HighLevel/AI/ScriptAPISlots.h"
#include "scripts/ModelNames.h"
#include "support/PowerPlayfield.h"

namespace {

using Arg = PowerPlayfield::Arg;
using ScriptAPI::Slot;
using Vec = PowerPlayfield::Vec;

// A bolt of player 1 (air: arcane 3, slot 2, fury 4 per strike) with its
// sensor, explosion, renderer and light, aimed at the origin.
class StrikeRig : public BoltRig {
public:
    // The first argument asks for the light; the slots in traced are the engine calls that show up
    // as "call" lines in the trace.
    explicit StrikeRig(const std::vector<Slot>& traced = {}) : BoltRig(true, traced, true) {}
    // Launched at the origin with that energy; the units are caught before
    // the first frame.
    void Launch(float energy, const std::vector<Object*>& caught = {}) {
        // The order matters. The launch itself sets nCurrentEnergy from the level and empties the
        // table of caught units, so the test's energy and its catches have to come after it.
        field.SendNow(bolt, kPowerBoltAI, "onLaunchPower", {Arg::Number(0), Arg::ObjectRef(target), Arg::Number(4)});
        field.SetVar(bolt, kPowerBoltAI, "nCurrentEnergy", Arg::Number(energy));
        for (Object* unit : caught) {
            Catch(unit);
        }
        field.flow.ClearTrace();
    }
    // Calls the collision handler directly, so a test decides exactly when and in which order
    // units are caught.
    void Catch(Object* unit) {
        field.SendNow(bolt, kPowerBoltAI, "onCharacterCollision", {Arg::ObjectRef(unit), Arg::Number(21)});
    }
    // The resistance goes into the fourth entry, index 3, which is the one that a bolt of arcane 3
    // reads as the unit's cost.
    Object* Unit(u32 id, Vec at, float resist, const std::string& kind = "CharacterWorker") {
        return field.AddUnit(id, at, {0, 0, 0, resist}, kind);
    }
    // One frame's strike lines: hits and shields.
    std::vector<std::string> Frame(float dt = 1.0f / 60.0f) {
        // Clearing first makes the result cover this frame alone. Unit ids from 0x800 print as
        // o2048 and up, so the prefixes match units but not the bolt's parts (o129x) or the power
        // manager (o2304). A dt of 0 runs the state without moving its clock.
        field.flow.ClearTrace();
        field.flow.Tick(dt);
        return field.Lines({"send o20", "send o21"});
    }
    std::string Hit(const Object* unit) const { return "send " + field.O(unit) + " CharacterAI.onHit(n:1, n:2, n:4)"; }
    std::string Shield(const Object* unit) const {
        return "send " + field.O(unit) + " CharacterAI.onProtectByShield(n:2)";
    }
    float Energy() { return field.Number(bolt, kPowerBoltAI, "nCurrentEnergy"); }
};

// With 25 energy the two units costing 10 go first, the one at distance 2 before the one at 5,
// leaving 15 and then 5. The strong unit is the nearest and was caught first, but cost outranks
// both. It gets no shield while a cheaper unit can still be struck; after that it is shielded in
// each frame, which costs no energy and keeps it in the table.
TEST(BoltStrike, OneUnitPerFrameCheapestAndNearestFirstThenTheRestIsShielded) {
    StrikeRig rig;
    Object* strong = rig.Unit(0x800, {1, 0, 0}, 30);
    Object* far = rig.Unit(0x801, {5, 0, 0}, 10);
    Object* near = rig.Unit(0x802, {2, 0, 0}, 10);
    rig.Launch(25, {strong, far, near});
    EXPECT_EQ(rig.Frame(), (std::vector<std::string>{rig.Hit(near)}));
    EXPECT_EQ(rig.Energy(), 15.0f);
    EXPECT_EQ(rig.Frame(), (std::vector<std::string>{rig.Hit(far)}));
    EXPECT_EQ(rig.Energy(), 5.0f);
    for (int frame = 0; frame < 3; ++frame) {
        EXPECT_EQ(rig.Frame(), (std::vector<std::string>{rig.Shield(strong)}));
    }
    EXPECT_EQ(rig.Energy(), 5.0f);
    EXPECT_EQ(rig.field.HashSize(rig.bolt, kPowerBoltAI, "htCharacterHit"), 1);
}

// In the first row both units cost 5 at distance 1, so the lower id wins although it was caught
// last. In the second, the unit made without resistances costs 0 and goes first despite being 9
// away and having the highest id.
TEST(BoltStrike, TiesKeepTheEarlierPositionAndAUnitWithoutResistancesCountsZero) {
    const struct {
        const char* name;
        bool plain;  // the second unit has no resistance table
        std::vector<u32> order;
    } rows[] = {
        // Caught 0x801 first; keys stay sorted, so 0x800 is the earlier.
        {"equal resistance and distance", false, {0x800, 0x801}},
        {"no resistance table", true, {0x803, 0x800}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        StrikeRig rig;
        Object* b = rig.Unit(0x801, {-1, 0, 0}, 5);
        Object* a = rig.Unit(0x800, {1, 0, 0}, 5);
        Object* plain = nullptr;
        if (row.plain) {
            plain = rig.field.Make(0x803);
            rig.field.Place(plain, 9, 0, 0);
        }
        rig.Launch(100, row.plain ? std::vector<Object*>{b, a, plain} : std::vector<Object*>{b, a});
        for (const u32 id : row.order) {
            const std::vector<std::string> lines = rig.Frame();
            ASSERT_FALSE(lines.empty());
            EXPECT_EQ(lines[0], "send o" + std::to_string(id) + " CharacterAI.onHit(n:1, n:2, n:4)");
        }
    }
}

// Each row catches a worker or an urn carrier in a bolt that is already running and checks the
// whole chain of sends in trace order: the hit, the challenge, the renderer's new target at the
// unit's position, the curse for an urn carrier, and the fury.
TEST(BoltStrike, AStrikeSendsItsReportsInOrderAndTheChallengeOnlyFromTwoTenths) {
    const struct {
        const char* name;
        float time;
        const char* kind;
        bool challenge;
    } rows[] = {
        {"at 0.1", 0.1f, "CharacterWorker", false},
        {"at exactly 0.2", 0.2f, "CharacterWorker", true},
        {"an urn carrier", 0.5f, "CharacterUrn", true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        StrikeRig rig;
        rig.Launch(50);
        // Brings the bolt into its running state first, so that the time set below is not lost to
        // the start of the run.
        rig.Frame();
        Object* unit = rig.Unit(0x800, {1, 2, 3}, 10, row.kind);
        rig.Catch(unit);
        rig.field.SetVar(rig.bolt, kPowerBoltAI, "nTime", Arg::Number(row.time));
        // A zero step keeps nTime where it was put; a normal frame would carry the 0.2 row past
        // the boundary it is there to test.
        rig.Frame(0.0f);
        std::vector<std::string> want = {rig.Hit(unit)};
        if (row.challenge) {
            want.push_back("send u0 ChallengeAI.onUpdateChallenge(s:ACDC, n:1)");
        }
        want.push_back("send " + rig.field.O(rig.renderer) + " LineRenderer.onNewTarget(n:1, n:2, n:3)");
        if (std::string(row.kind) == "CharacterUrn") {
            want.push_back("send o2304 PowerManagerAI.onCursePower(s:Bolt)");
        }
        want.push_back("send o2304 PowerManagerAI.onIncreaseFury(n:4, n:2)");
        EXPECT_EQ(rig.field.Lines({"send o2048", "send u0", "send " + rig.field.O(rig.renderer), "send o2304"}), want);
    }
}

// Both units cost far more than the 10 energy, yet a frame gives one notice, not one for each
// unit. The notice comes again in the next frame, as nothing is struck and both stay caught.
TEST(BoltStrike, AStrongUnitIsNoticedOncePerFrame) {
    StrikeRig rig;
    Object* a = rig.Unit(0x800, {1, 0, 0}, 600);
    Object* b = rig.Unit(0x801, {2, 0, 0}, 700);
    rig.Launch(10, {a, b});
    for (int frame = 0; frame < 3; ++frame) {
        rig.Frame();
        EXPECT_EQ(rig.field.Lines({"pkg "}),
                  (std::vector<std::string>{"pkg peltoEventManager.sendEventToEventManager(s:onResistToArcane, n:1, "
                                            "s:Air)"}));
    }
}

// The angle is nTime times the frequency of 180 degrees per second, and the colour is scaled by
// 0.6 + 0.4 * cos(angle). At 1 s that is 180 degrees and a factor of 0.2, so (0.2, 0.4, 1) becomes
// (0.04, 0.08, 0.2); at 0.5 s the cosine is 0 and the factor 0.6.
TEST(BoltStrike, TheLightPulsesBetweenAFifthAndAllOfItsColour) {
    const struct {
        float time;
        const char* colour;
    } rows[] = {
        {2.0f, "(o1300, n:0.2, n:0.4, n:1)"},      // 360 degrees
        {1.0f, "(o1300, n:0.04, n:0.08, n:0.2)"},  // 180 degrees
        {0.5f, "(o1300, n:0.12, n:0.24, n:0.6)"},  // 90 degrees
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.time);
        StrikeRig rig({Slot::light_setColor});
        rig.field.SetVar(rig.bolt, kPowerBoltAI, "nLightBoltFrequency", Arg::Number(180));
        // Longer than the usual 1.2 s, so that the row at 2 s is still inside the run.
        rig.field.SetVar(rig.bolt, kPowerBoltAI, "nBoltDuration", Arg::Number(10));
        rig.Launch(0);
        rig.Frame();
        rig.field.SetVar(rig.bolt, kPowerBoltAI, "nTime", Arg::Number(row.time));
        rig.Frame(0.0f);
        EXPECT_EQ(rig.field.Lines({"call light.setColor"}),
                  (std::vector<std::string>{"call light.setColor" + std::string(row.colour)}));
    }
}

// The bolt lasts 1.2 s: it must still run at 1.1 s and be idle at 1.3 s. The cheap unit takes all
// 5 energy in the first frame, which shows that the run ends by time and not by lack of energy.
TEST(BoltStrike, TheRunEndsAfterItsDurationStoppingEveryEffectInOrder) {
    StrikeRig rig({Slot::light_setActive, Slot::light_setColor, Slot::sfx_stopAllParticleEmitters});
    Object* cheap = rig.Unit(0x800, {1, 0, 0}, 5);
    Object* strong = rig.Unit(0x801, {1, 0, 0}, 50);
    rig.Launch(5, {cheap, strong});
    rig.field.flow.RunFor(1.1f);
    // Spent after the first frame: still running, drawing and flickering.
    EXPECT_EQ(rig.field.State(rig.bolt, kPowerBoltAI), "running");
    // 1.1 s at 60 frames per second is about 66 frames, each setting the colour, so more than 60
    // calls prove that the flicker went on after the energy was gone.
    EXPECT_GT(rig.field.Lines({"call light.setColor"}).size(), 60u);
    rig.field.flow.ClearTrace();
    rig.field.flow.RunFor(0.2f);
    EXPECT_EQ(rig.field.State(rig.bolt, kPowerBoltAI), "idle");
    const std::string id = PowerPlayfield::IDString(0x510);
    // The last prefix names the full message because the strong unit is also sent shields until
    // the end, and those would get between the lines compared here.
    EXPECT_EQ(rig.field.Lines({"send o770", "send o1299", "send o769", "send u1 VibrationAI", "call light.setActive",
                               "call sfx", "send o1297", "send o1280", "send o2049 CharacterAI.onStopResistAnim"}),
              (std::vector<std::string>{
                  "send o770 CameraController.onRandomShakeAmortized(s:PowerBolt" + id + ", n:0.5, n:0.8)",
                  "send o1299 LineRenderer.onStop()",
                  "send o769 LightManager.onStopEffect(s:LightningBolt)",
                  "send u1 VibrationAI.onStopConstantEffect(s:Bolt4)",
                  "call light.setActive(o1300, b:0)",
                  "call sfx.stopAllParticleEmitters(o1298)",
                  "send o1297 PowerGeneric_ImpactSensorAI.onStopImpact()",
                  "send o1280 PowerBoltManagerAI.onEndBolt(s:" + id + ")",
                  "send o2049 CharacterAI.onStopResistAnim(n:2)",
              }));
    // The struck unit left the table long before, so the end of the run has no resist animation to
    // stop on it.
    EXPECT_TRUE(rig.field.Lines({"send o2048"}).empty());
}

}  // namespace
