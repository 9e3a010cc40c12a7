// The crush stone: its pieces, the fall onto a victim or a point, the
// contacts that burst it, the burst itself and the fade.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "EngineCore/HighLevel/AI/ScriptAPISlots.h"
#include "PowerTraceValues.h"
#include "scripts/ModelNames.h"
#include "support/PowerPlayfield.h"

namespace {

using Arg = PowerPlayfield::Arg;
using ScriptAPI::Slot;
using Vec = PowerPlayfield::Vec;

// One stone of five pieces, initialised for player 1 by a power object
// without a model (its notices land in the trace).
class StoneRig {
public:
    // The physics flag goes into the session before the stone's model is attached, so the model
    // already finds it set at its init. The object ids appear in decimal in the expected traces:
    // the camera 0x302 is o770 and the power 0x500 is o1280.
    explicit StoneRig(bool physicsDisabled = false, const std::vector<Slot>& traced = {}) {
        field.SetSessionBool("DebugConfiguration", "bPhysicsDisable", physicsDisabled);
        camera = field.Make(0x302);
        field.Tag("Camera_Player1", camera);
        power = field.Make(0x500);
        stone = field.Make(0x510);
        whole = field.Make(0x511);
        parent = field.Make(0x512);
        // Piece i stands at (i, 0.5, -i), so no two pieces share a place and a stored list of
        // places also shows the order of the pieces. Piece 3, for example, gives 3, 0.5, -3.
        for (int i = 0; i < 5; ++i) {
            Object* piece = field.Make(0x520 + static_cast<u32>(i));
            field.Place(piece, static_cast<float>(i), 0.5f, -static_cast<float>(i));
            pieces.push_back(piece);
        }
        field.SetSubObjects(stone, {whole, parent});
        field.SetSubObjects(parent, pieces);
        field.AttachModel(stone, kPowerCrushStoneAI);
        // Tracing starts before onInitPower is sent, because the init test compares the slot calls
        // which that event makes.
        if (!traced.empty()) {
            field.flow.TraceSlots(traced);
        }
        field.flow.Tick();
        field.SendNow(stone, kPowerCrushStoneAI, "onInitPower", {Arg::Number(1), Arg::ObjectRef(power)});
    }

    // A unit 2 high standing at the point: its mesh is child 0 of its
    // child 0, or the unit itself for a siege tower.
    Object* Victim(Vec at, const std::string& kind = "CharacterWorker", float bottom = 0.0f, float top = 2.0f) {
        Object* unit = field.AddUnit(field.NextId(), at, {0, 0, 4, 0}, kind);
        Object* body = field.Make(field.NextId());
        Object* mesh = field.Make(field.NextId());
        field.SetSubObjects(unit, {body});
        field.SetSubObjects(body, {mesh});
        // The mesh of a CharacterWoodTowerAI is given no box here, so a stone that measured the
        // wrong object would burst at another height.
        field.SetBoundingBox(kind == "CharacterWoodTowerAI" ? unit : mesh, {at.x - 0.5f, bottom, at.z - 0.5f},
                             {at.x + 0.5f, top, at.z + 0.5f});
        return unit;
    }
    // A null victim is sent as nil, which makes it a launch at a bare point. The closing 7 comes
    // back as the third argument of CharacterAI.onHit, so the burst test can tell that the stone
    // passes it on.
    void Launch(Object* victim, float sensorId, Vec point) {
        field.SendNow(stone, kPowerCrushStoneAI, "onLaunch",
                      {victim != nullptr ? Arg::ObjectRef(victim) : Arg::Nil(), Arg::Number(sensorId),
                       Arg::Number(point.x), Arg::Number(point.y), Arg::Number(point.z), Arg::Number(7)});
    }
    // Ticks until the stone is in the state (at most frames); ticks taken
    // or -1.
    int TickUntil(const std::string& state, int frames) {
        // The state is read after each tick and not before the first, so a stone already in the
        // state yields 1, never 0. A result of 1 therefore means "by the next frame", and the -1
        // fails a greater-than-zero check.
        for (int i = 1; i <= frames; ++i) {
            field.flow.Tick();
            if (field.State(stone, kPowerCrushStoneAI) == state) {
                return i;
            }
        }
        return -1;
    }
    std::string S() const { return field.O(stone); }

    PowerPlayfield field;
    Object* camera = nullptr;
    Object* power = nullptr;
    Object* stone = nullptr;
    Object* whole = nullptr;
    Object* parent = nullptr;
    std::vector<Object*> pieces;
};

// Each piece gets sixteen mask bits with only bit 1 on, then sixteen category bits with only bit 0
// on, and the stone is hidden last: 5 times 32 calls plus one makes 161 lines. The whole list is
// compared, so another order or an extra call of a traced slot fails the test.
TEST(PowerCrushStone, InitKeepsThePiecesInChildOrderAndHidesTheStone) {
    StoneRig rig(false,
                 {Slot::dynamics_setCollisionMaskBit, Slot::dynamics_setCollisionCategoryBit, Slot::object_setVisible});
    std::vector<std::string> pieces;
    std::vector<std::string> places;
    std::vector<std::string> expected;
    for (size_t i = 0; i < rig.pieces.size(); ++i) {
        const std::string p = rig.field.O(rig.pieces[i]);
        pieces.push_back(p);
        // Places are kept as one flat list of x, y, z per piece: piece 2 fills items 6 to 8,
        // counted from 0, with 2, 0.5, -2. The orientations also take three items per piece, hence
        // the 15 below.
        for (const float v : {static_cast<float>(i), 0.5f, -static_cast<float>(i)}) {
            places.push_back(Num(v));
        }
        for (int bit = 0; bit < 16; ++bit) {
            expected.push_back("call dynamics.setCollisionMaskBit(" + p + ", " + Num(static_cast<float>(bit)) +
                               ", b:" + (bit == 1 ? "1" : "0") + ")");
        }
        for (int bit = 0; bit < 16; ++bit) {
            expected.push_back("call dynamics.setCollisionCategoryBit(" + p + ", " + Num(static_cast<float>(bit)) +
                               ", b:" + (bit == 0 ? "1" : "0") + ")");
        }
    }
    expected.push_back("call object.setVisible(" + rig.S() + ", b:0)");
    EXPECT_EQ(rig.field.Lines({"call"}), expected);
    EXPECT_EQ(rig.field.Items(rig.stone, kPowerCrushStoneAI, "tBrokenPieces"), pieces);
    EXPECT_EQ(rig.field.Items(rig.stone, kPowerCrushStoneAI, "tPiecesInitialPlaces"), places);
    EXPECT_EQ(rig.field.Items(rig.stone, kPowerCrushStoneAI, "tPiecesInitialOrientation").size(), 15u);
    EXPECT_EQ(rig.field.Var(rig.stone, kPowerCrushStoneAI, "hWholeStone"), "o:" + std::to_string(0x511));
}

TEST(PowerCrushStone, TheStoneBurstsAboveItsVictimOrJustAboveTheBarePoint) {
    const struct {
        const char* name;
        bool victim;
        const char* kind;
        float bottom;
        float top;
        float altitude;
        float burstY;  // above the point
        int frames;    // at most
    } rows[] = {
        {"a unit 2 high", true, "CharacterWorker", 0, 2, 25, 1.6f, 60},
        {"a mesh below 0 measured from 0", true, "CharacterWorker", -1, 2, 25, 1.6f, 60},
        {"a siege tower measures itself", true, "CharacterWoodTowerAI", 0, 5, 25, 4.0f, 60},
        {"no victim", false, "", 0, 0, 25, 0.5f, 60},
        {"start altitude 0, victim", true, "CharacterWorker", 0, 2, 0, 1.6f, 1},
        {"a victim without a mesh box", true, "CharacterWorker", 3.4e38f, -3.4e38f, 25, 0.0f, 60},
        {"start altitude 0, no victim", false, "", 0, 0, 0, 0.5f, 1},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        StoneRig rig;
        // The altitude has to be set before the launch, because onLaunch itself lifts the stone to
        // it; the start position is read below with no tick in between.
        rig.field.SetVar(rig.stone, kPowerCrushStoneAI, "nStartAltitude", Arg::Number(row.altitude));
        Object* victim = row.victim ? rig.Victim({2, 0, 3}, row.kind, row.bottom, row.top) : nullptr;
        rig.Launch(victim, 21, {2, 0, 3});
        const Vec start = rig.field.Position(rig.stone);
        EXPECT_FLOAT_EQ(start.y, row.altitude);
        // One tick takes the launched stone into falling whatever its altitude, and the burst
        // needs at least one more. From altitude 0 the stone starts below its burst height, so it
        // reaches 1.6 or 0.5 by being set there, not by falling.
        ASSERT_EQ(rig.TickUntil("falling", 2), 1);
        const int frames = rig.TickUntil("exploding", row.frames + 1);
        EXPECT_GE(frames, 1);
        EXPECT_LE(frames, row.frames + 1);
        const Vec at = rig.field.Position(rig.stone);
        EXPECT_FLOAT_EQ(at.x, 2.0f);
        EXPECT_FLOAT_EQ(at.y, row.burstY);
        EXPECT_FLOAT_EQ(at.z, 3.0f);
    }
}

// The three queued random numbers become vRotationSpeed in the order they are drawn. The launch
// sound is placed at height 25, where the fall starts, not at the victim. The victim then moves 4
// along x in mid-fall and the stone still comes down on it, so the goal is read again during the
// fall and not fixed at the launch.
TEST(PowerCrushStone, TheStoneFallsTumblingAtSeededSpeedsAndHomesOnItsVictim) {
    StoneRig rig;
    Object* victim = rig.Victim({0, 0, 0});
    rig.field.flow.QueueRandom({30, -60, 90});
    rig.Launch(victim, 21, {0, 0, 0});
    rig.field.flow.Tick();
    EXPECT_EQ(rig.field.Items(rig.stone, kPowerCrushStoneAI, "vRotationSpeed"),
              (std::vector<std::string>{"n:30", "n:-60", "n:90"}));
    EXPECT_EQ(rig.field.Lines({"send u1 SoundManagerAI"}),
              (std::vector<std::string>{"send u1 SoundManagerAI.onPlaySound(s:" + PowerPlayfield::IDString(0x510) +
                                        ", n:4, b:0, n:0, n:25, n:0)"}));
    rig.field.flow.RunFor(0.3f);
    rig.field.Place(victim, 4, 0, 0);
    ASSERT_GT(rig.TickUntil("exploding", 120), 0);
    const Vec at = rig.field.Position(rig.stone);
    EXPECT_FLOAT_EQ(at.x, 4.0f);
    EXPECT_FLOAT_EQ(at.y, 1.6f);
}

// The launch point is the origin and the victim stands at x 3, so a burst at x 3 shows that the
// stone keeps the victim's last place and does not return to the point. The height does change:
// 0.5 as for a launch without victim, not 1.6. With nobody left to hit, neither a hit nor a kill
// notice may go out.
TEST(PowerCrushStone, AVictimThatVanishesInFlightLeavesTheStoneOnItsLastPlace) {
    StoneRig rig;
    Object* victim = rig.Victim({3, 0, 0});
    rig.Launch(victim, 21, {0, 0, 0});
    rig.field.flow.RunFor(0.2f);
    rig.field.flow.DestroyObject(victim);
    rig.field.flow.ClearTrace();
    ASSERT_GT(rig.TickUntil("exploding", 120), 0);
    const Vec at = rig.field.Position(rig.stone);
    EXPECT_FLOAT_EQ(at.x, 3.0f);
    EXPECT_FLOAT_EQ(at.y, 0.5f);
    // One more tick gives a message sent after the burst the chance to reach the trace before its
    // absence is checked.
    rig.field.flow.Tick();
    EXPECT_TRUE(rig.field.Lines({"send o"}, "CharacterAI.onHit").empty());
    EXPECT_TRUE(rig.field.Lines({"send o"}, "onKill").empty());
}

TEST(PowerCrushStone, AVictimThatIsNoObjectMakesABarePointLaunch) {
    StoneRig rig;
    // The event is built by hand because the Launch helper can put only an object or nil in the
    // victim's place. The text counts as no victim even though sensor id 21 comes with it, so the
    // burst is 0.5 above the given point (1, 0, 2).
    rig.field.SendNow(
        rig.stone, kPowerCrushStoneAI, "onLaunch",
        {Arg::Text("00000800"), Arg::Number(21), Arg::Number(1), Arg::Number(0), Arg::Number(2), Arg::Number(7)});
    ASSERT_GT(rig.TickUntil("exploding", 120), 0);
    const Vec at = rig.field.Position(rig.stone);
    EXPECT_FLOAT_EQ(at.x, 1.0f);
    EXPECT_FLOAT_EQ(at.y, 0.5f);
    EXPECT_FLOAT_EQ(at.z, 2.0f);
    rig.field.flow.Tick();
    EXPECT_TRUE(rig.field.Lines({"send o"}, "CharacterAI.onHit").empty());
}

// With a victim, both the touched object and the sensor id must match the launch, and a shield in
// the way does not stop the stone. Without one, only sensor id 26 bursts it, and the touched unit
// is then sent onStartResistEffect.
TEST(PowerCrushStone, OnlyTheVictimsOwnSensorOrAShieldWithoutVictimBurstsTheStone) {
    const float shield = 26;
    const struct {
        const char* name;
        bool victim;
        bool sameObject;
        Arg sensorId;
        bool bursts;
        bool resisted;
    } rows[] = {
        {"the victim's sensor", true, true, Arg::Number(21), true, false},
        {"another sensor of the victim", true, true, Arg::Number(22), false, false},
        {"the same sensor id on another unit", true, false, Arg::Number(21), false, false},
        {"a priest shield under a victim's stone", true, false, Arg::Number(shield), false, false},
        {"a priest shield without victim", false, false, Arg::Number(shield), true, true},
        {"a unit without victim", false, false, Arg::Number(21), false, false},
        {"a sensor id that is not a number", true, true, Arg::Text("x"), false, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        StoneRig rig;
        Object* victim = row.victim ? rig.Victim({0, 0, 0}) : nullptr;
        Object* other = rig.Victim({1, 0, 0});
        // Rows without a victim are launched with 21 as well, so the row "a unit without victim"
        // touches the stone with the launch's own sensor id and still must not burst it.
        rig.Launch(victim, 21, {0, 0, 0});
        // The stone has to be falling before the contact arrives. It is then near the top of its
        // fall, so a burst on the single tick after the contact can only come from the contact.
        rig.field.flow.Tick();
        rig.field.flow.ClearTrace();
        rig.field.SendNow(rig.stone, kPowerCrushStoneAI, "onSensorCollisionBegin",
                          {Arg::Number(0), Arg::ObjectRef(row.sameObject ? victim : other), row.sensorId});
        rig.field.flow.Tick();
        EXPECT_EQ(rig.field.State(rig.stone, kPowerCrushStoneAI), row.bursts ? "exploding" : "falling");
        EXPECT_EQ(rig.field.Lines({"send o"}, "PriestProtectionAI"),
                  row.resisted ? std::vector<std::string>{"send " + rig.field.O(other) +
                                                          " PriestProtectionAI.onStartResistEffect(n:2)"}
                               : std::vector<std::string>{});
    }
}

// From altitude 0 the burst comes one tick after falling begins, and the trace is cleared between
// the two, so the list holds the burst alone: six lines for camera, rumble, whole stone and sound,
// six for each of the five pieces, then hit and kill notice, 38 in all. setCollisionsEnabled is
// traced but not listed, so a piece that began to collide right at the burst would fail the test.
TEST(PowerCrushStone, TheBurstShakesRumblesBreaksAndHitsInOrder) {
    StoneRig rig(false, {Slot::sfx_stopAllParticleEmitters, Slot::sfx_startAllParticleEmitters,
                         Slot::shape_setMeshOpacity, Slot::dynamics_setEnabled, Slot::dynamics_setIdle,
                         Slot::dynamics_setLinearVelocity, Slot::dynamics_setCollisionsEnabled});
    Object* victim = rig.Victim({0, 0, 0});
    rig.field.SetVar(rig.stone, kPowerCrushStoneAI, "nStartAltitude", Arg::Number(0));
    rig.Launch(victim, 21, {0, 0, 0});
    rig.field.flow.Tick();
    rig.field.flow.ClearTrace();
    ASSERT_EQ(rig.TickUntil("exploding", 3), 1);
    const std::string s = rig.S();
    const std::string w = rig.field.O(rig.whole);
    std::vector<std::string> expected = {
        "send o770 CameraController.onAddAmortizedCameraMovement(n:0, n:-0.3, n:0, n:8, n:0.4, n:0.8)",
        "send u1 VibrationAI.onAddBlastEffect(n:0.6, n:0.6, n:0.3)",
        "call sfx.stopAllParticleEmitters(" + w + ")",
        "call sfx.startAllParticleEmitters(" + w + ")",
        "call shape.setMeshOpacity(" + w + ", n:0)",
        "send u1 SoundManagerAI.onPlaySound(s:" + PowerPlayfield::IDString(0x510) + ", n:5, b:0, n:0, n:1.6, n:0)",
    };
    // Each piece is enabled and taken out of idle before it gets its upward velocity of 4. It
    // turns opaque in the same burst in which the whole stone goes to opacity 0, so one replaces
    // the other without a gap.
    for (Object* piece : rig.pieces) {
        const std::string p = rig.field.O(piece);
        for (const std::string& call :
             {"sfx.stopAllParticleEmitters(" + p + ")", "sfx.startAllParticleEmitters(" + p + ")",
              "dynamics.setEnabled(" + p + ", b:1)", "dynamics.setIdle(" + p + ", b:0)",
              "shape.setMeshOpacity(" + p + ", n:1)", "dynamics.setLinearVelocity(" + p + ", n:0, n:4, n:0, n:2)"}) {
            expected.push_back("call " + call);
        }
    }
    expected.push_back("send " + rig.field.O(victim) + " CharacterAI.onHit(n:1, n:1, n:7, " + s + ", n:40)");
    expected.push_back("send o1280 PowerCrushAI.onKillCharacter()");
    EXPECT_EQ(rig.field.Lines({"send", "call"}), expected);

    // Fade after nTimeBeforeFade, linearly over nFadingDuration, then the
    // end notice and back to idle; hidden a second after the burst.
    EXPECT_NEAR(rig.TickUntil("fading", 120), 90, 1);
    // The pieces collide from nTimeBeforeEnableCollision on.
    EXPECT_EQ(rig.field.Lines({"call dynamics.setCollisionsEnabled"}, "b:1").size(), 5u);
    // An opacity of 0.5 after half a second means a full fade of one second. The first and the
    // last piece are both read to show that the pieces fade together and not one after the other.
    rig.field.flow.RunFor(0.5f);
    EXPECT_NEAR(rig.field.Opacity(rig.pieces[0]), 0.5f, 0.02f);
    EXPECT_NEAR(rig.field.Opacity(rig.pieces[4]), 0.5f, 0.02f);
    // Clearing here drops the kill notice of the burst, so the end notice must be the only event
    // left for the power, and the five b:0 calls counted below come from the rest of the fade or
    // the return to idle.
    rig.field.flow.ClearTrace();
    EXPECT_GT(rig.TickUntil("idle", 60), 0);
    rig.field.flow.Tick();
    EXPECT_EQ(rig.field.Lines({"send o1280"}),
              (std::vector<std::string>{"send o1280 PowerCrushAI.onStoneEnded(" + s + ")"}));
    EXPECT_EQ(rig.field.Lines({"call dynamics.setCollisionsEnabled"}, "b:0").size(), 5u);
}

// The urn notice replaces onKillCharacter and does not come on top of it: the trace is never
// cleared here, so the list holds everything sent to the power since the rig was built. The
// launcher answers this notice with a curse, so the two must not be mixed up.
TEST(PowerCrushStone, AnUrnVictimIsReportedAsAnUrn) {
    StoneRig rig;
    Object* urn = rig.Victim({0, 0, 0}, "CharacterUrn");
    rig.field.SetVar(rig.stone, kPowerCrushStoneAI, "nStartAltitude", Arg::Number(0));
    rig.Launch(urn, 21, {0, 0, 0});
    rig.TickUntil("exploding", 3);
    rig.field.flow.Tick();
    EXPECT_EQ(rig.field.Lines({"send o1280"}), (std::vector<std::string>{"send o1280 PowerCrushAI.onKillAnUrn()"}));
}

// Without physics the wait of about 90 frames before the fade is gone: one tick carries the stone
// from falling through the burst to fading, the next one to idle. Only the motion of the pieces is
// left out. The end notice must still come, because the launcher puts a stone back into its pool
// on that notice.
TEST(PowerCrushStone, WithPhysicsOffThePiecesStayFrozenAndTheVictimIsStillHit) {
    StoneRig rig(true, {Slot::dynamics_setEnabled, Slot::dynamics_setLinearVelocity});
    Object* victim = rig.Victim({0, 0, 0});
    rig.field.SetVar(rig.stone, kPowerCrushStoneAI, "nStartAltitude", Arg::Number(0));
    rig.Launch(victim, 21, {0, 0, 0});
    rig.field.flow.Tick();
    rig.field.flow.ClearTrace();
    // Burst, fade and idle follow frame by frame.
    EXPECT_EQ(rig.TickUntil("fading", 3), 1);
    EXPECT_EQ(rig.TickUntil("idle", 2), 1);
    EXPECT_EQ(rig.field.Lines({"send u1 VibrationAI"}).size(), 1u);
    EXPECT_TRUE(rig.field.Lines({"call dynamics.setEnabled"}, "b:1").empty());
    EXPECT_TRUE(rig.field.Lines({"call dynamics.setLinearVelocity"}).empty());
    EXPECT_EQ(rig.field.Opacity(rig.pieces[0]), 0.0f);
    EXPECT_EQ(rig.field.Lines({"send o"}, "CharacterAI.onHit").size(), 1u);
    EXPECT_EQ(rig.field.Lines({"send o1280"}, "onStoneEnded").size(), 1u);
}

// A fade of 0 or less is over on the tick after it starts. Velocities of 0 and NaN are raised to
// 0.1 per second with one warning; without such a floor the stone would never arrive and never
// report its end.
TEST(PowerCrushStone, ANonPositiveFadeEndsAtOnceAndASlowFallIsClamped) {
    const struct {
        const char* name;
        float fading;
        float velocity;
        size_t warnings;
    } rows[] = {{"fade 0", 0, 30, 0}, {"fade -1", -1, 30, 0}, {"velocity 0", 1, 0, 1}, {"velocity nan", 1, NAN, 1}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        StoneRig rig;
        rig.field.SetVar(rig.stone, kPowerCrushStoneAI, "nFadingDuration", Arg::Number(row.fading));
        rig.field.SetVar(rig.stone, kPowerCrushStoneAI, "nVelocity", Arg::Number(row.velocity));
        rig.field.SetVar(rig.stone, kPowerCrushStoneAI, "nStartAltitude", Arg::Number(0.4f));
        rig.field.ClearLog();
        rig.Launch(nullptr, -1, {0, 0, 0});
        // NaN compares false with 0, so that row takes the lower branch together with velocity 0.
        if (row.velocity > 0.0f) {
            ASSERT_GT(rig.TickUntil("fading", 200), 0);
            EXPECT_EQ(rig.TickUntil("idle", 2), 1);
        } else {
            // 0.4 units at 0.1 per second.
            rig.field.flow.RunFor(3.9f);
            // The fall should last 0.4 / 0.1 = 4 seconds, so the stone is still falling at 3.9.
            // The whole altitude is covered although 0.4 already lies below the 0.5 at which a
            // stone without victim bursts.
            EXPECT_EQ(rig.field.State(rig.stone, kPowerCrushStoneAI), "falling");
            EXPECT_GT(rig.TickUntil("exploding", 20), 0);
        }
        EXPECT_EQ(rig.field.Log(1).size(), row.warnings);
    }
}

// Physics off brings the stone to idle within a few ticks, well before the hide that is due a
// second after the burst. If that old hide still acted after a new launch, the stone would vanish
// in mid-air. The second launch starts from 25, so its own hide is not due within the 1.1 seconds
// watched.
TEST(PowerCrushStone, OnlyAnIdleStoneOfTheSameLaunchIsHiddenAfterTheBurst) {
    for (const bool relaunch : {false, true}) {
        SCOPED_TRACE(relaunch ? "launched again" : "left idle");
        StoneRig rig(true, {Slot::object_setVisible});
        rig.field.SetVar(rig.stone, kPowerCrushStoneAI, "nStartAltitude", Arg::Number(0));
        rig.Launch(nullptr, -1, {0, 0, 0});
        ASSERT_GT(rig.TickUntil("idle", 6), 0);
        if (relaunch) {
            rig.field.SetVar(rig.stone, kPowerCrushStoneAI, "nStartAltitude", Arg::Number(25));
            rig.Launch(nullptr, -1, {0, 0, 0});
        }
        // Whatever the launches did to the visibility is dropped here, so a call seen from now on
        // can only be the delayed hide.
        rig.field.flow.ClearTrace();
        rig.field.flow.RunFor(1.1f);
        EXPECT_EQ(rig.field.Lines({"call object.setVisible"}),
                  relaunch ? std::vector<std::string>{}
                           : std::vector<std::string>{"call object.setVisible(" + rig.S() + ", b:0)"});
    }
}

// The trace is not cleared and three seconds outlast the fall, so the power must get neither a
// kill nor an end notice. On its own reset the launcher takes flying stones back itself, so an end
// notice would come for a stone that is already in the pool.
TEST(PowerCrushStone, AResetStopsTheFallSilently) {
    StoneRig rig;
    rig.Launch(nullptr, -1, {0, 0, 0});
    rig.field.flow.RunFor(0.2f);
    rig.field.SendNow(rig.stone, kPowerCrushStoneAI, "onReset");
    rig.field.flow.RunFor(3.0f);
    EXPECT_EQ(rig.field.State(rig.stone, kPowerCrushStoneAI), "idle");
    EXPECT_TRUE(rig.field.Lines({"send o1280"}).empty());
}

}  // namespace
