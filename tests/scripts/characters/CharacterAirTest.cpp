// CharacterAI's air, blast and velocity reactions: the tornado and tempest
// catch, register and drop units; blasts, the fake jump and set velocities
// push the ragdoll bodies and a loose carried object.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "EngineCore/HighLevel/AI/AIModelManager.h"
#include "RagdollUnit.h"
#include "characters/CharacterAI.h"
#include "support/LogRecorder.h"

using ScriptAPI::Slot;
using Arg = FlowModelHost::Arg;
using Texts = std::vector<std::string>;

namespace {

// The power numbers the handlers receive. In trace texts they appear as n:7 and n:11.
constexpr float kTempest = 7, kTornado = 11;

// Shows the object and every parent up to the unit (or hides the object).
void SetVisible(RagdollUnit& r, Object* o, bool visible) {
    o->SetStateFlag(Object::kStateVisible, visible);
    // Hiding clears only the object's own flag and leaves the parents as they are. The tests
    // therefore show the unit first and then set the stone, so that a hidden stone still hangs on
    // a visible unit.
    if (visible) {
        for (Object* p : {r.unit, UnitWorld::Part(r.unit, {0})}) {
            p->SetStateFlag(Object::kStateVisible, true);
        }
    }
}

// Keeps the sent and posted messages in trace order and drops the other lines. rfind with position
// 0 matches only at the start of the line.
Texts Messages(const Texts& lines) {
    Texts out;
    for (const std::string& line : lines) {
        if (line.rfind("send ", 0) == 0 || line.rfind("post ", 0) == 0) {
            out.push_back(line);
        }
    }
    return out;
}

}  // namespace

TEST(CharacterAirTornado, CatchesWalkingHumansAndSiegeTowers) {
    struct Row {
        const char* what;
        const char* type;
        const char* state;
        float power;
        bool construct;
        bool caught;
    };
    // A human is caught only while walking, by the tornado, and when not building. The siege tower
    // is caught from Idle.
    const Row rows[] = {
        {"walking worker", "Worker", "Walking", kTornado, false, true},
        {"walking priest", "Priest", "Walking", kTornado, false, true},
        {"another power", "Worker", "Walking", kTempest, false, false},
        {"building", "Worker", "Walking", kTornado, true, false},
        {"idle worker", "Worker", "Idle", kTornado, false, false},
        {"frozen worker", "Worker", "frozen", kTornado, false, false},
        {"siege tower", "SiegeTower", "Idle", kTornado, false, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        RagdollUnit r(row.type, false);
        r.world.Set(r.unit, "nFrozenDuration", Arg::Number(100));  // frozen through the test
        r.Enter(row.state);
        r.world.Set(r.unit, "bConstruct", Arg::Boolean(row.construct));
        // Drops what entering the state traced, so only the reaction to the tornado is compared.
        r.flow.ClearTrace();
        r.flow.SendTo(r.unit, "CharacterAI", "onEnterTornado", {Arg::Number(row.power), Arg::ObjectRef(r.power)});
        r.flow.Flush();
        const std::string u = r.U();
        const std::string k = r.kind;
        const std::string p = r.O(r.power);
        // Stays empty for the rows that are not caught: no message may be posted, and the state
        // must not change.
        Texts expected;
        if (row.caught && std::string(row.type) == "SiegeTower") {
            // The tower is hit at once and registers 0.1 later, with no launch number. A human
            // registers at once and its hit follows after 6.
            expected = {"post 0 " + u + " " + k + ".onHit(n:11, b:0)",
                        "post 0.1 " + u + " " + k + ".onRegisterInTornado(" + p + ")"};
        } else if (row.caught) {
            // The hit comes back through CharacterAI with the launch, which
            // passes it to the kind unless the unit was launched again.
            const std::string launch = r.flow.VarOf(r.unit, "CharacterAI", "nCharacterIndex");
            expected = {"post 6 " + u + " CharacterAI.onTornadoHit(n:11, " + launch + ")",
                        "post 0 " + u + " CharacterAI.onRegisterInTornado(" + p + ")"};
        }
        EXPECT_EQ(r.flow.TraceTexts("post "), expected);
        const bool human = std::string(row.type) != "SiegeTower";
        // Only a caught human goes to Ragdoll; the tower stays in the state it was in.
        EXPECT_EQ(r.State(), row.caught && human ? "Ragdoll" : row.state);
    }
}

// Registers a unit that has a root body and a carried stone, and checks which bodies are handed to
// the power and which follow-up messages the unit sends itself.
TEST(CharacterAirRegistration, RootBodyAndCarriedObjectByPower) {
    struct Row {
        const char* what;
        const char* type;
        bool tornado;
        bool visible;
        bool animated;
        bool twin;     // the twin is registered
        bool animate;  // onRagdollAnimateSecondaryObject
        bool idle;     // the super worker's onIdle
    };
    // The two powers treat an animated stone differently. The tornado takes the twin whenever the
    // stone is visible, and asks for the animation only when it is hidden and animated. The
    // tempest takes the twin only when the stone is visible and not animated, and asks for the
    // animation whenever it is animated. onIdle is sent only for the super worker in the tempest.
    const Row rows[] = {
        {"tornado loose", "Worker", true, true, false, true, false, false},
        {"tornado visible animated", "Worker", true, true, true, true, false, false},
        {"tornado hidden animated", "Worker", true, false, true, false, true, false},
        {"tornado hidden", "Worker", true, false, false, false, false, false},
        {"tornado super worker", "SuperWorker", true, true, false, true, false, false},
        {"tempest loose", "Worker", false, true, false, true, false, false},
        {"tempest visible animated", "Worker", false, true, true, false, true, false},
        {"tempest hidden animated", "Worker", false, false, true, false, true, false},
        {"tempest hidden", "Worker", false, false, false, false, false, false},
        {"tempest super worker", "SuperWorker", false, true, false, true, false, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        RagdollUnit r(row.type, true, true);
        r.world.Set(r.unit, "bSecObjectUseAnimation", Arg::Boolean(row.animated));
        SetVisible(r, r.unit, true);
        // Must follow the call for the unit, which sets the parents' flags.
        SetVisible(r, r.stone, row.visible);
        r.flow.ClearTrace();
        if (row.tornado) {
            r.Send("onRegisterInTornado", {Arg::ObjectRef(r.power)});
        } else {
            r.Send("onRegisterInTempest", {Arg::ObjectRef(r.power), Arg::Number(kTempest)});
        }
        const std::string u = r.U();
        const std::string p = r.O(r.power);
        const std::string model = row.tornado ? "PowerTornado" : "PowerTempestAI";
        // The root body is always registered, and first, together with true and the unit. The twin
        // follows with no further arguments. The vectors are compared whole, so an extra message
        // or a changed order fails.
        Texts expected = {"send " + p + " " + model + ".onRegisterPhysicObject(" + r.Body("bip") + ", b:1, " + u + ")"};
        if (row.twin) {
            expected.push_back("send " + p + " " + model + ".onRegisterPhysicObject(" + r.O(r.twin) + ")");
        }
        if (row.idle) {
            expected.push_back("send " + u + " CharacterSuperWorkerAI.onIdle()");
        }
        if (row.animate) {
            expected.push_back("send " + u + " " + r.kind + ".onRagdollAnimateSecondaryObject()");
        }
        EXPECT_EQ(Messages(r.flow.TraceTexts()), expected);
        EXPECT_EQ(r.Var("bCarriedByPower"), "b:1");
        // The last label tells the two handlers apart even where their messages would look alike.
        EXPECT_EQ(r.Labels().back(), row.tornado ? "s:RegisterInTornado" : "s:RegisterInTempest");
    }
}

TEST(CharacterAirRegistration, WithoutARootBodyTheUnitIsHitNowAndAtItsRelease) {
    for (const bool tornado : {true, false}) {
        SCOPED_TRACE(tornado ? "tornado" : "tempest");
        RagdollUnit r("Worker");
        // Switching the ragdoll off leaves no root body to register, so the unit is hit instead.
        r.world.Set(r.unit, "bRagdollOn", Arg::Boolean(false));
        r.flow.ClearTrace();
        if (tornado) {
            r.Send("onRegisterInTornado", {Arg::ObjectRef(r.power)});
        } else {
            r.Send("onRegisterInTempest", {Arg::ObjectRef(r.power), Arg::Number(kTempest)});
        }
        // onRegisterInTornado receives only the power object, so its hit carries nil. The tempest
        // also gets its number and passes on 7.
        const std::string hit = "send " + r.U() + " CharacterWorkerAI.onHit(" + (tornado ? "nil" : "n:7") + ")";
        EXPECT_EQ(Messages(r.flow.TraceTexts()), Texts{hit});
        EXPECT_EQ(r.Var("bCarriedByPower"), "b:1");
        // The first release sends one message and clears the carried flag. The second finds it
        // cleared and sends none, but still writes its label.
        for (int release = 0; release < 2; ++release) {
            r.flow.ClearTrace();
            r.Send("onReleaseFromAir", {Arg::Number(kTempest)});
            EXPECT_EQ(Messages(r.flow.TraceTexts()).size(), release == 0 ? 1u : 0u);
            EXPECT_EQ(r.Var("bCarriedByPower"), "b:0");
            EXPECT_EQ(r.Labels().back(), "s:ReleaseFromAir 7");
        }
    }
}

// While bConstruct is set neither power registers the unit or marks it as carried, so the release
// that follows has nothing to send.
TEST(CharacterAirRegistration, ABuildingWorkerIsLeftAlone) {
    RagdollUnit r("Worker");
    r.world.Set(r.unit, "bConstruct", Arg::Boolean(true));
    r.flow.ClearTrace();
    r.Send("onRegisterInTornado", {Arg::ObjectRef(r.power)});
    r.Send("onRegisterInTempest", {Arg::ObjectRef(r.power), Arg::Number(kTempest)});
    EXPECT_TRUE(Messages(r.flow.TraceTexts()).empty());
    EXPECT_EQ(r.Var("bCarriedByPower"), "b:0");
    r.Send("onReleaseFromAir", {Arg::Number(kTornado)});
    EXPECT_TRUE(Messages(r.flow.TraceTexts()).empty());
}

TEST(CharacterAirVelocity, BlastPushesTheRootBodyAndALooseTwin) {
    struct Row {
        const char* what;
        bool ragdoll;
        bool visible;
        float force;
        Texts root;  // x, y, z
        bool twin;
    };
    // Each component is (direction + random) * force. With force 10 the root gets x = (1 + 0.05) *
    // 10 = 10.5, y = (0 - 0.05) * 10 = -0.5 and z = (-1 + 0.1) * 10 = -9. A force that is not
    // finite counts as 0, and the negative factors then give -0. Without a ragdoll not even the
    // visible stone's twin is pushed.
    const Row rows[] = {
        {"loose stone", true, true, 10, {"n:10.5", "n:-0.5", "n:-9"}, true},
        {"hidden stone", true, false, 10, {"n:10.5", "n:-0.5", "n:-9"}, false},
        {"no ragdoll", false, true, 10, {}, false},
        {"force not finite", true, false, NAN, {"n:0", "n:-0", "n:-0"}, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        RagdollUnit r("Worker", true, true);
        r.world.Set(r.unit, "bRagdollOn", Arg::Boolean(row.ragdoll));
        SetVisible(r, r.unit, true);
        SetVisible(r, r.stone, row.visible);
        r.flow.TraceSlots({Slot::dynamics_setLinearVelocity, Slot::dynamics_setAngularVelocity});
        // Used in order: three values for the root body, three for the twin's velocity and three
        // for its spin. One more or one fewer draw in the handler would shift all that follow.
        r.flow.QueueRandom({0.05f, -0.05f, 0.1f, 0.02f, 0.04f, -0.06f, 1, 2, 3});
        r.flow.ClearTrace();
        r.Send("onHitByBlast", {Arg::Number(1), Arg::Number(0), Arg::Number(-1), Arg::Number(row.force)});
        Texts expected;
        if (!row.root.empty()) {
            expected.push_back("call dynamics.setLinearVelocity(" + r.Body("bip") + ", " + row.root[0] + ", " +
                               row.root[1] + ", " + row.root[2] + ", n:0)");
        }
        if (row.twin) {
            const std::string t = r.O(r.twin);
            // The twin gets half the force: (1 + 0.02) * 5 = 5.1, (0 + 0.04) * 5 = 0.2 and (-1 -
            // 0.06) * 5 = -5.3.
            expected.push_back("call dynamics.setLinearVelocity(" + t + ", n:5.1, n:0.2, n:-5.3, n:0)");
            expected.push_back("call dynamics.setAngularVelocity(" + t + ", n:1, n:2, n:3, n:0)");
        }
        EXPECT_EQ(TraceLines(r.flow, {"call "}), expected);
    }
}

TEST(CharacterAirVelocity, JumpTempestAndSetVelocityReachEveryBody) {
    struct Row {
        const char* what;
        const char* handler;
        std::vector<Arg> arguments;
        const char* first;  // the first body's velocity
        bool acts;
    };
    // The fake jump uses the random values 1, 2, 3 directly. The tempest adds them to its
    // arguments: 4 + 1, 5 + 2 and 6 + 3 give 5, 7, 9. A set velocity uses no random part, and a
    // component that is not finite becomes 0 while the others are kept.
    const Row rows[] = {
        {"fake jump", "onFakeJump", {}, "n:1, n:2, n:3", true},
        {"tempest",
         "onEnterTempest",
         {Arg::Number(kTempest), Arg::Number(4), Arg::Number(5), Arg::Number(6)},
         "n:5, n:7, n:9",
         true},
        {"not the tempest",
         "onEnterTempest",
         {Arg::Number(kTornado), Arg::Number(4), Arg::Number(5), Arg::Number(6)},
         "",
         false},
        {"set velocity", "onSetVelocity", {Arg::Number(4), Arg::Number(5), Arg::Number(6)}, "n:4, n:5, n:6", true},
        {"set velocity not finite",
         "onSetVelocity",
         {Arg::Number(NAN), Arg::Number(INFINITY), Arg::Number(6)},
         "n:0, n:0, n:6",
         true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        RagdollUnit r("Worker", true, true);
        SetVisible(r, r.unit, true);
        SetVisible(r, r.stone, true);
        r.flow.TraceSlots({Slot::dynamics_setLinearVelocity});
        r.flow.QueueRandom({1, 2, 3});
        r.flow.ClearTrace();
        r.Send(row.handler, row.arguments);
        const Texts lines = TraceLines(r.flow, {"call "});
        // The tornado's number sent to the tempest handler must move nothing.
        if (!row.acts) {
            EXPECT_TRUE(lines.empty());
            continue;
        }
        // Nine bodies of the current ragdoll, then the loose twin.
        ASSERT_EQ(lines.size(), 10u);
        EXPECT_EQ(lines[0], "call dynamics.setLinearVelocity(" + r.Body("bip") + ", " + row.first + ", n:0)");
        // Checks only that the last call goes to the twin. Its velocity is left open, since values
        // are queued for the first body alone.
        EXPECT_EQ(lines[9].rfind("call dynamics.setLinearVelocity(" + r.O(r.twin) + ",", 0), 0u);
    }
}

TEST(CharacterAirVelocity, NoRagdollNoPush) {
    RagdollUnit r("Worker", false);
    // With no current ragdoll there are no bodies to push, for any of the three handlers. The
    // tempest is sent its own number, so it is the missing ragdoll that stops it and not the check
    // of the power.
    r.world.Set(r.unit, "hCurrentRagdollDaddy", Arg::Nil());
    r.flow.TraceSlots({Slot::dynamics_setLinearVelocity});
    r.flow.ClearTrace();
    r.Send("onFakeJump");
    r.Send("onSetVelocity", {Arg::Number(1), Arg::Number(1), Arg::Number(1)});
    r.Send("onEnterTempest", {Arg::Number(kTempest), Arg::Number(1), Arg::Number(1), Arg::Number(1)});
    EXPECT_TRUE(TraceLines(r.flow, {"call "}).empty());
}

// States no expectation of its own: it passes when the sweep over CharacterAI's handler table and
// the tick after it both return. The unit has a ragdoll and a carried stone, so the handlers have
// bodies to act on.
TEST(CharacterAirSweep, HostileArgumentsNeverCrash) {
    RagdollUnit r("Worker", true, true);
    r.flow.SweepHandlers("CharacterAI", CharacterAI::GetHandlers(), r.unit);
    // Runs on whatever state the swept handlers left behind.
    r.flow.Tick();
}
