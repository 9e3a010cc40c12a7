// The tornado: its set-up by the power manager, the units its sensor
// touches, the bodies it catches and swirls up its funnel, the end of its
// run and its way back to rest. Its parts are written as its set-up and
// launch would leave them; bodies and the sensor's state are stood in for.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "EngineCore/HighLevel/AI/ScriptAPIFunctions.h"
#include "EngineCore/HighLevel/AI/ScriptAPISlots.h"
#include "PowerTraceValues.h"
#include "powers/PowerTornado.h"
#include "scripts/ModelNames.h"
#include "support/PowerPlayfield.h"

namespace {

using Arg = PowerPlayfield::Arg;
using ScriptAPI::Slot;
using Strings = std::vector<std::string>;
using Value = OVXX::AIVariable;

// A tornado of player 1 (air: arcane 3) with its sensor 0x501, its target
// 0x600, the current mesh 0x502 and the player's camera 0x302.
class TornadoRig {
public:
    // The handles are set before onInitPower is sent, and the trace and log are cleared last, so a
    // test that counts lines sees its own and none from set-up. Objects appear in traces by
    // decimal id: 0x500 reads as o1280, 0x502 as o1282, 0x700 as o1792.
    TornadoRig() {
        field.Tag("Camera_Player1", camera = field.Make(0x302));
        tornado = field.MakeWithModel(0x500, kPowerTornado);
        sensor = field.Make(0x501);
        mesh = field.Make(0x502);
        target = field.Make(0x600);
        field.flow.Tick();
        field.SetVar(tornado, kPowerTornado, "hImpactSensor", Arg::ObjectRef(sensor));
        field.SetVar(tornado, kPowerTornado, "hTarget", Arg::ObjectRef(target));
        field.SendNow(tornado, kPowerTornado, "onInitPower",
                      {Arg::Text("Tornado"), Arg::ObjectRef(field.powerManager), Arg::Number(3), Arg::Number(2),
                       Arg::Number(5), Arg::Number(10), Arg::Number(20), Arg::Number(30)});
        // The has-controller question is answered from the rig's set of ids. A test can therefore
        // take a body's dynamics away by erasing its id while the object itself lives on.
        field.flow.OverrideSlot(Slot::object_hasController, [this](i32 count, const Value* a, Value* r) {
            r[0] = Value::MakeBoolean(count >= 1 && bodies.count(Id(a[0])) != 0);
            return 1;
        });
        // Reads the member at call time, so a test can switch the sensor off or on between two
        // registrations.
        field.flow.OverrideSlot(Slot::sensor_isActiveAt, [this](i32, const Value*, Value* r) {
            r[0] = Value::MakeBoolean(active);
            return 1;
        });
        field.flow.TraceSlots({Slot::dynamics_setLinearVelocity, Slot::object_setVisible});
        field.flow.Tick();
        field.flow.ClearTrace();
        field.ClearLog();
    }
    // Turns a handle into its number by parsing the id string as hexadecimal. Anything but a
    // handle gives 0, so a nil argument finds no match among the bodies.
    static u32 Id(const Value& v) {
        if (v.type != Value::kTypeHandle) {
            return 0;
        }
        Value id;
        AIAPI::object::getIDString(1, &v, &id);
        return id.type == Value::kTypeString ? static_cast<u32>(std::strtoul(id.ToString(), nullptr, 16)) : 0;
    }
    // With withBody false the object is made and placed as usual, but its id stays out of the set,
    // so it counts as having no dynamics controller.
    Object* Body(float x, float y, float z, bool withBody = true) {
        Object* o = field.Make(field.NextId());
        field.Place(o, x, y, z);
        if (withBody) {
            bodies.insert(Id(field.Handle(o)));
        }
        return o;
    }
    // Without a unit the message carries false and nil, as for a loose object. A null first
    // argument is sent as nil to reach the handler's refusal.
    void Register(Object* o, Object* unit = nullptr) {
        field.SendNow(tornado, kPowerTornado, "onRegisterPhysicObject",
                      {o != nullptr ? Arg::ObjectRef(o) : Arg::Nil(), Arg::Boolean(unit != nullptr),
                       unit != nullptr ? Arg::ObjectRef(unit) : Arg::Nil()});
    }
    // Runs one frame's update directly, without the state machine. A fresh PowerTornado will do,
    // because what the tornado knows lives in the script variables of the object that RunAs
    // selects.
    void Swirl() {
        field.RunAs(tornado, kPowerTornado, [] {
            PowerTornado m;
            m.updateObjectsInTornado();
        });
    }
    void ChangeTo(const char* state) {
        field.RunAs(tornado, kPowerTornado, [state] {
            PowerTornado m;
            m.SendStateChange(OVXX::S(state));
        });
        // The flush lets the requested state change take effect, so callers can check the new
        // state's messages and variables straight away.
        field.flow.Flush();
    }
    int Carried() { return field.HashSize(tornado, kPowerTornado, "htPhysicsObjectTaken"); }
    Strings Lines(const std::string& prefix) const { return field.Lines({prefix}); }

    PowerPlayfield field;
    Object* camera = nullptr;
    Object* tornado = nullptr;
    Object* sensor = nullptr;
    Object* mesh = nullptr;
    Object* target = nullptr;
    // Ids rather than pointers, so the lookup works from the handle a script call passes.
    std::set<u32> bodies;
    bool active = true;
};

TEST(PowerTornadoSetup, InitPowerKeepsTheNamesAndAppendsTheThreeEnergies) {
    TornadoRig rig;
    PowerPlayfield& f = rig.field;
    EXPECT_EQ(f.Var(rig.tornado, kPowerTornado, "sPowerName"), "s:Tornado");
    EXPECT_EQ(f.Var(rig.tornado, kPowerTornado, "hPowerManager"), "o:2304");
    EXPECT_EQ(f.Var(rig.tornado, kPowerTornado, "nArcaneID"), "n:3");
    EXPECT_EQ(f.Var(rig.tornado, kPowerTornado, "nArcaneNum"), "n:2");
    EXPECT_EQ(f.Var(rig.tornado, kPowerTornado, "nFuryBonusPerHit"), "n:5");
    EXPECT_EQ(f.Var(rig.tornado, kPowerTornado, "nPlayerId"), "n:1");
    EXPECT_EQ(f.Items(rig.tornado, kPowerTornado, "tEnergyTable"), (Strings{"n:10", "n:20", "n:30"}));
    // Levels count from 0: with energies 10, 20 and 30, level 2 picks the third, 30.
    f.SetVar(rig.tornado, kPowerTornado, "nCurrentLevel", Arg::Number(2));
    f.RunAs(rig.tornado, kPowerTornado, [] {
        PowerTornado m;
        EXPECT_FLOAT_EQ(m.getCurrentLevelEnergy(), 30.0f);
    });

    // The button is set first, so the false read after onStop must come from the handler and not
    // from a default.
    f.SetVar(rig.tornado, kPowerTornado, "bButtonOn", Arg::Boolean(true));
    f.SendNow(rig.tornado, kPowerTornado, "onStop");
    EXPECT_EQ(f.Var(rig.tornado, kPowerTornado, "bButtonOn"), "b:0");
}

TEST(PowerTornadoContacts, AUnitTouchingTwicePlaysOneResistAnimationAndOnlyARegisteredOneIsStopped) {
    TornadoRig rig;
    PowerPlayfield& f = rig.field;
    Object* unit = f.Make(0x700);
    Object* struck = f.Make(0x701);
    f.SendNow(rig.tornado, kPowerTornado, "onCharacterCollision", {Arg::ObjectRef(unit)});
    f.SendNow(rig.tornado, kPowerTornado, "onCharacterCollision", {Arg::ObjectRef(unit)});
    f.SendNow(rig.tornado, kPowerTornado, "onCharacterCollision", {Arg::ObjectRef(struck)});
    EXPECT_EQ(rig.Lines("send o17"), (Strings{"send o1792 CharacterAI.onPlayResistAnim(n:11, b:0, n:3)",
                                              "send o1793 CharacterAI.onPlayResistAnim(n:11, b:0, n:3)"}));
    // Two entries after three touches: the table holds a unit once, and that is also what keeps
    // the second touch from playing the animation again.
    EXPECT_EQ(f.HashSize(rig.tornado, kPowerTornado, "htCharacterHit"), 2);
    // The tick struck the second and took it out of the list.
    f.RunAs(rig.tornado, kPowerTornado, [] {
        PowerTornado m;
        // The key is the object's id as eight hexadecimal digits, so 0x701 is found under
        // 00000701.
        OVXX::hashtable.remove(m.GetVariable(OVXX::S("htCharacterHit")), OVXX::S("00000701"));
    });

    f.flow.ClearTrace();
    f.SendNow(rig.tornado, kPowerTornado, "onCharacterCollisionEnd", {Arg::ObjectRef(unit)});
    f.SendNow(rig.tornado, kPowerTornado, "onCharacterCollisionEnd", {Arg::ObjectRef(struck)});
    // The unit's entry went with its first end of contact, so this repeat finds nothing and sends
    // nothing. The struck unit is likewise silent, being already out of the table.
    f.SendNow(rig.tornado, kPowerTornado, "onCharacterCollisionEnd", {Arg::ObjectRef(unit)});
    EXPECT_EQ(rig.Lines("send o17"), (Strings{"send o1792 CharacterAI.onStopResistAnim(n:11)"}));
    EXPECT_EQ(f.HashSize(rig.tornado, kPowerTornado, "htCharacterHit"), 0);

    // A tower the tick keeps as a target comes back.
    f.SendNow(rig.tornado, kPowerTornado, "onAddHitCharacter",
              {Arg::Text(PowerPlayfield::IDString(0x701)), Arg::ObjectRef(struck)});
    EXPECT_EQ(f.HashSize(rig.tornado, kPowerTornado, "htCharacterHit"), 1);
}

TEST(PowerTornadoCapture, NilAndBodilessObjectsAreRefusedAndALateUnitIsReleasedButCarried) {
    TornadoRig rig;
    PowerPlayfield& f = rig.field;
    Object* unit = f.Make(0x700);
    // With a nil object the handler stops before it looks at the unit: it logs, and no release is
    // sent. A real object without a body, tried next, does release its unit.
    rig.Register(nullptr, unit);
    EXPECT_EQ(f.Log(1), (Strings{"onRegisterPhysicObject::Object Nil"}));
    EXPECT_TRUE(rig.Lines("send o1792").empty());

    f.ClearLog();
    rig.Register(rig.Body(0, 0, 0, false), unit);
    EXPECT_EQ(f.Log(1), (Strings{"onRegisterPhysicObject::Object has no dynamics controller"}));
    EXPECT_EQ(rig.Lines("send o1792"), (Strings{"send o1792 CharacterAI.onReleaseFromAir(n:11)"}));
    EXPECT_EQ(rig.Carried(), 0);

    // The sensor is off late in the fade: released at once, still carried.
    f.ClearLog();
    f.flow.ClearTrace();
    rig.active = false;
    Object* body = rig.Body(0, 0, 0);
    rig.Register(body, unit);
    EXPECT_EQ(rig.Lines("send o1792"), (Strings{"send o1792 CharacterAI.onReleaseFromAir(n:11)"}));
    EXPECT_EQ(rig.Carried(), 1);
    EXPECT_EQ(f.HashSize(rig.tornado, kPowerTornado, "htCharacterInTornado"), 1);
    // The same body is registered again with the sensor back on. The count stays at 1 and nothing
    // is logged, so a duplicate is neither a second entry nor an error.
    rig.active = true;
    rig.Register(body, unit);
    EXPECT_EQ(rig.Carried(), 1);
    EXPECT_TRUE(f.Log(1).empty());

    // At most 64: the next is refused and its unit released.
    for (int i = 1; i < PowerTornado::kMaxCarried; ++i) {
        rig.Register(rig.Body(0, 0, 0));
    }
    ASSERT_EQ(rig.Carried(), 64);
    f.flow.ClearTrace();
    rig.Register(rig.Body(0, 0, 0), unit);
    EXPECT_EQ(rig.Carried(), 64);
    // Exactly one line also proves that the bodies which filled the table were taken without a
    // complaint.
    EXPECT_EQ(f.Log(1).size(), 1u);
    EXPECT_EQ(rig.Lines("send o1792"), (Strings{"send o1792 CharacterAI.onReleaseFromAir(n:11)"}));
}

TEST(PowerTornadoMotion, BodiesSwirlArePulledToTheFunnelRiseAndLeaveAtTheTop) {
    // Angular speed 2, pull gain 0.5, top radius 6 at height 10, rising at
    // 3, thrown out at half speed.
    const struct {
        const char* name;
        float base[3];
        // World position; the swirl works from the offset to the base. In the raised row, (1, 7,
        // 5) less (1, 2, 1) gives height 5 and a distance of 4 along z.
        float body[3];
        float maxAltitude;
        // First row: at height 5 of 10 the funnel is 6 * 5 / 10 = 3 wide. The body, 4 out, circles
        // at 2 * 4 = 8, giving z -8. It is 1 too far out, so the pull is 0.5 * 1 * 8 = 4 inward,
        // giving x -4, and it rises at 3. At 2 out the sign flips: circling 4, pushed out by 0.5 *
        // 1 * 4 = 2.
        float velocity[3];
        // False when the body is let go at or above the top. It then gets half the circling and
        // rising speed and no pull: 8 * 0.5 = 4 and 3 * 0.5 = 1.5. A funnel of height 0 lets go
        // even of a body below its base, so the radius never needs a division by that height.
        bool stays;
    } rows[] = {
        {"4 from the axis at height 5", {0, 0, 0}, {4, 5, 0}, 10, {-4, 3, -8}, true},
        {"the same along z from a raised base", {1, 2, 1}, {1, 7, 5}, 10, {8, 3, -4}, true},
        {"inside the funnel: pushed out", {0, 0, 0}, {2, 5, 0}, 10, {2, 3, -4}, true},
        {"on the axis", {0, 0, 0}, {0, 5, 0}, 10, {0, 3, 0}, true},
        {"exactly at the top", {0, 0, 0}, {4, 10, 0}, 10, {0, 1.5f, -4}, false},
        {"above the top", {0, 0, 0}, {4, 12, 0}, 10, {0, 1.5f, -4}, false},
        {"no funnel height, below the base", {0, 0, 0}, {4, -1, 0}, 0, {0, 1.5f, -4}, false},
        {"no funnel height, at the base", {0, 0, 0}, {4, 0, 0}, 0, {0, 1.5f, -4}, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // A new rig for each row, so bodies carried or released in one row cannot show up in the
        // next one's counts.
        TornadoRig rig;
        PowerPlayfield& f = rig.field;
        f.SetVar(rig.tornado, kPowerTornado, "nAngularSpeed", Arg::Number(2));
        f.SetVar(rig.tornado, kPowerTornado, "nDampingDistCoeff", Arg::Number(0.5f));
        f.SetVar(rig.tornado, kPowerTornado, "nCurrentTopRadius", Arg::Number(6));
        f.SetVar(rig.tornado, kPowerTornado, "nCurrentMaxAltitude", Arg::Number(row.maxAltitude));
        f.SetVar(rig.tornado, kPowerTornado, "nUpVelocity", Arg::Number(3));
        f.SetVar(rig.tornado, kPowerTornado, "nVelocityOutFactor", Arg::Number(0.5f));
        f.Place(rig.tornado, row.base[0], row.base[1], row.base[2]);
        Object* unit = f.Make(0x700);
        Object* body = rig.Body(row.body[0], row.body[1], row.body[2]);
        rig.Register(body, unit);
        f.flow.ClearTrace();
        rig.Swirl();
        const Strings set = rig.Lines("call dynamics.setLinearVelocity");
        // Asserted rather than expected, because the next line reads the first element.
        ASSERT_EQ(set.size(), 1u);
        const std::vector<float> v = Numbers(set[0]);
        ASSERT_EQ(v.size(), 4u);
        for (int i = 0; i < 3; ++i) {
            EXPECT_NEAR(v[static_cast<size_t>(i)], row.velocity[i], 1e-4f) << "item " << i;
        }
        EXPECT_EQ(v[3], 0.0f);
        EXPECT_EQ(rig.Carried(), row.stays ? 1 : 0);
        EXPECT_EQ(rig.Lines("send o1792"),
                  row.stays ? Strings{} : Strings{"send o1792 CharacterAI.onReleaseFromAir(n:11)"});
        if (row.stays) {
            // Set, not added: the next frame gives the same velocity.
            f.flow.ClearTrace();
            rig.Swirl();
            // Whole trace lines are compared. The body is not moved between the two updates, so a
            // velocity that built up from frame to frame would change the text.
            EXPECT_EQ(rig.Lines("call dynamics.setLinearVelocity"), set);
        }
    }
}

TEST(PowerTornadoMotion, ABodyGoneOrWithoutDynamicsIsDroppedAndItsUnitReleased) {
    TornadoRig rig;
    PowerPlayfield& f = rig.field;
    // Height 10 keeps a body at height 1 below the top, so the third one stays and any drop must
    // come from a lost body.
    f.SetVar(rig.tornado, kPowerTornado, "nCurrentMaxAltitude", Arg::Number(10));
    Object* unitA = f.Make(0x700);
    Object* unitB = f.Make(0x701);
    Object* lost = rig.Body(1, 1, 1);
    Object* gone = rig.Body(1, 1, 1);
    Object* kept = rig.Body(1, 1, 1);
    rig.Register(lost, unitA);
    rig.Register(gone, unitB);
    rig.Register(kept);
    // Two different losses: this object still exists but has no controller, while the next is
    // destroyed outright. Both must leave the tables without getting a velocity, and both units
    // must be released.
    rig.bodies.erase(TornadoRig::Id(f.Handle(lost)));
    f.flow.DestroyObject(gone);
    f.flow.ClearTrace();
    rig.Swirl();
    EXPECT_EQ(rig.Carried(), 1);
    EXPECT_EQ(rig.Lines("call dynamics.setLinearVelocity").size(), 1u);
    EXPECT_EQ(rig.Lines("send o17"), (Strings{"send o1792 CharacterAI.onReleaseFromAir(n:11)",
                                              "send o1793 CharacterAI.onReleaseFromAir(n:11)"}));
    EXPECT_EQ(f.HashSize(rig.tornado, kPowerTornado, "htCharacterInTornado"), 0);
}

TEST(PowerTornadoRest, LeavingTheRunSavesTheTargetFadesTheShakeAndStopsTheStoredRumble) {
    TornadoRig rig;
    PowerPlayfield& f = rig.field;
    f.Place(rig.target, 3, 1, 4);
    f.SetTable(rig.tornado, kPowerTornado, "tTargetPosition", {0, 0, 0});
    f.SetVar(rig.tornado, kPowerTornado, "nCamFxRandomShakeFadeTime", Arg::Number(0.5f));
    f.SetVar(rig.tornado, kPowerTornado, "nCamFxRandomShakeAmortizement", Arg::Number(0.8f));
    // Set before the run starts, since the rumble's key is the power name followed by the count at
    // that moment: Tornado and 4 make Tornado4. A key rebuilt on leaving would read Tornado0 and
    // miss the running effect.
    f.SetVar(rig.tornado, kPowerTornado, "nPowerCount", Arg::Number(4));
    rig.ChangeTo("running");
    // A reset meanwhile zeroed the count; the stored key still stops it.
    f.SetVar(rig.tornado, kPowerTornado, "nPowerCount", Arg::Number(0));
    f.SetVar(rig.tornado, kPowerTornado, "nPowerTime", Arg::Number(2));
    f.flow.ClearTrace();
    rig.ChangeTo("FadeOut");
    EXPECT_EQ(f.Items(rig.tornado, kPowerTornado, "tTargetPosition"), (Strings{"n:3", "n:1", "n:4"}));
    // The prefix takes in all sends, so an extra message or a changed order fails too.
    EXPECT_EQ(f.Lines({"send "}),
              (Strings{"send o770 CameraController.onRandomShakeAmortized(s:PowerTornado, n:0.5, n:0.8)",
                       "send u1 VibrationAI.onStopConstantEffect(s:Tornado4)"}));
    EXPECT_EQ(f.Var(rig.tornado, kPowerTornado, "nPowerTime"), "n:0");
}

TEST(PowerTornadoRest, TheSoundsTailEndsInIdleUnlessANewLaunchRuns) {
    TornadoRig rig;
    PowerPlayfield& f = rig.field;
    f.SetVar(rig.tornado, kPowerTornado, "hCurrentTornadoRings", Arg::ObjectRef(rig.mesh));
    rig.ChangeTo("tornadoSfxDying");
    EXPECT_EQ(rig.Lines("post "), (Strings{"post 3 o1280 PowerTornado.onTornadoIdle()"}));
    // Checked just before and just after the 3 second post: 2.9 is still in the tail, and 0.2 more
    // passes the mark.
    f.flow.RunFor(2.9f);
    EXPECT_EQ(f.State(rig.tornado, kPowerTornado), "tornadoSfxDying");
    f.flow.RunFor(0.2f);
    EXPECT_EQ(f.State(rig.tornado, kPowerTornado), "idle");
    // The trace has not been cleared since the rig was built, so this also shows that the mesh is
    // hidden once and not earlier.
    EXPECT_EQ(rig.Lines("call object.setVisible"), (Strings{"call object.setVisible(o1282, b:0)"}));

    // A launch before the tail's end keeps the tornado running.
    rig.ChangeTo("tornadoSfxDying");
    f.SetVar(rig.tornado, kPowerTornado, "bTornadoOn", Arg::Boolean(true));
    f.SetVar(rig.tornado, kPowerTornado, "bButtonOn", Arg::Boolean(true));
    // Far longer than the time run below, so the run cannot end by itself and hide what the late
    // idle message does.
    f.SetVar(rig.tornado, kPowerTornado, "nPowerDuration", Arg::Number(100));
    rig.ChangeTo("running");
    // Passes the 3 seconds of the second post, so its onTornadoIdle arrives during the new run and
    // must leave the state alone.
    f.flow.RunFor(3.1f);
    EXPECT_EQ(f.State(rig.tornado, kPowerTornado), "running");
}

}  // namespace
