// CharacterAI's Ragdoll state: entry by sensor kind, the level of detail,
// the bodies switched on and followed, the carried object's twin, and the
// registration with the factory.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EngineCore/HighLevel/AI/AIModelManager.h"
#include "EngineCore/HighLevel/AI/ScriptAPIFunctions.h"
#include "RagdollUnit.h"
#include "characters/CharacterAI.h"
#include "support/LogRecorder.h"
#include "support/TraceLines.h"

using ScriptAPI::Slot;
using Arg = FlowModelHost::Arg;
using Value = OVXX::AIVariable;
using Texts = std::vector<std::string>;

// Each kind is tried with and without the jump argument. The last two rows are the kinds that must
// ignore the message altogether: no state change, no posted jump, no registration.
TEST(RagdollStateEntry, OnlyHumanSensorKindsFallAndAJumpFollows) {
    struct Row {
        const char* type;
        bool falls;
    };
    const Row rows[] = {{"Worker", true}, {"SuperWorker", true}, {"Priest", true},      {"SuperPriest", true},
                        {"Urn", true},    {"Supervisor", true},  {"SiegeTower", false}, {"Boat", false}};
    for (const Row& row : rows) {
        for (const bool jump : {false, true}) {
            SCOPED_TRACE(std::string(row.type) + (jump ? " with jump" : ""));
            RagdollUnit r(row.type, false);
            // Remembered rather than assumed, because the kinds that do not fall must stay in
            // whatever state they start in.
            const std::string before = r.State();
            r.flow.ClearTrace();
            r.Send("onActivateRagDoll", jump ? std::vector<Arg>{Arg::Boolean(true)} : std::vector<Arg>{});
            r.flow.Tick();
            EXPECT_EQ(r.State(), row.falls ? "Ragdoll" : before);
            // The jump is posted with a delay of 0.1, so the trace shows the post itself; one tick
            // need not deliver it.
            EXPECT_EQ(r.flow.TraceTexts("post 0.1 " + r.U() + " CharacterAI.onFakeJump").size(),
                      row.falls && jump ? 1u : 0u);
            EXPECT_EQ(r.flow.TraceTexts("send o256 CharacterFactoryAI.onRegisterRagdollCharacter").size(),
                      row.falls ? 1u : 0u);
        }
    }
}

// Two causes lead to the same result: the switch bRagdollOn is off, or the table of elements by
// level of detail is empty.
TEST(RagdollStateEntry, WithoutARagdollTheUnitTurnsIdle) {
    for (const bool emptyTable : {false, true}) {
        SCOPED_TRACE(emptyTable ? "no level of detail" : "ragdoll off");
        RagdollUnit r("Worker");
        if (emptyTable) {
            // The model built inside RunAsUnit works on this unit's variables, so emptying the
            // table through it changes what the unit finds when the message arrives.
            r.world.RunAsUnit(r.unit, [&] {
                CharacterAI model;
                OVXX::table.empty(model.GetVariable(OVXX::S("tRagdollElementByLoDIndex")));
            });
        } else {
            r.world.Set(r.unit, "bRagdollOn", Arg::Boolean(false));
        }
        r.flow.ClearTrace();
        r.Send("onActivateRagDoll");
        r.flow.Tick();
        r.flow.Tick();
        EXPECT_EQ(r.State(), "Idle");
        // The prefix ends in "on" to cover both registering and unregistering: a ragdoll that
        // never started must send neither.
        EXPECT_TRUE(r.flow.TraceTexts("send o256 CharacterFactoryAI.on").empty());
        EXPECT_TRUE(r.flow.TraceTexts("send " + r.U() + " CharacterWorkerAI.onStopAnim").empty());
    }
}

TEST(RagdollStateEntry, LevelOfDetailFromPowerAndFactoryQualities) {
    struct Row {
        Arg power;    // the power's nRagdollQuality; nil: the variable is absent
        bool thrown;  // hCurrentRagdollPower set
        float factory;
        float lod;
        float elements;
    };
    const Row rows[] = {
        {Arg::Nil(), false, 1, 4, 9},    {Arg::Nil(), true, 1, 4, 9},           {Arg::Number(0.5f), true, 1, 2, 5},
        {Arg::Nil(), false, 0.5f, 2, 5}, {Arg::Number(0.6f), true, 0.5f, 1, 3}, {Arg::Nil(), false, 0, 0, 1},
        {Arg::Number(3), true, 1, 4, 9}, {Arg::Number(-1), true, 1, 0, 1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::to_string(row.factory) + " " + std::to_string(row.lod));
        RagdollUnit r("Worker");
        r.world.level.Set("nNextCharacterRagdollQuality", Arg::Number(row.factory));
        if (row.thrown) {
            r.world.Set(r.unit, "hCurrentRagdollPower", Arg::ObjectRef(r.power));
        }
        // For a nil row the slot is left alone, so the real lookup runs and finds no such
        // variable.
        if (row.power.kind != Arg::kNil) {
            ScriptTestHost& host = r.flow.Host();
            const Object* power = r.power;
            const float q = row.power.number;
            // The lambda outlives this block, being kept by the flow host. It therefore copies
            // power and q; host is captured by reference, which refers to the host itself and not
            // to the local name.
            r.flow.OverrideSlot(Slot::object_getAIVariable, [&host, power, q](i32 count, const Value* arguments,
                                                                              Value* results) {
                // The count is checked before the arguments are touched. Just the pair of this
                // power and this variable name is answered here; other reads go on to the real
                // function at the end, because the scripts use the same slot for them.
                const HandleEntry* e = count >= 3 ? host.GetManager()->ResolveHandle(arguments[0]) : nullptr;
                const char* name = count >= 3 ? arguments[2].ToString() : nullptr;
                if (e != nullptr && e->object == power && name != nullptr && std::string(name) == "nRagdollQuality") {
                    results[0] = Value::MakeNumber(q);
                    return 1;
                }
                return AIAPI::object::getAIVariable(count, arguments, results);
            });
        }
        r.Send("onActivateRagDoll");
        r.flow.Tick();
        EXPECT_EQ(r.State(), "Ragdoll");
        EXPECT_EQ(r.Var("nCurrentLoDIndex"), Num(row.lod));
        EXPECT_EQ(r.Var("nCurrentNbRagdollElements"), Num(row.elements));
        // The level also serves as the index of the chosen ragdoll, so level 0 takes the first
        // entry.
        EXPECT_EQ(r.Var("hCurrentRagdollDaddy"), r.O(r.world.ragdolls.at(static_cast<size_t>(row.lod))));
    }
}

// Compares whole call sequences for three phases: entering, one followed frame, and leaving.
// Swapping two calls in the state's code fails this test even if the final values are the same.
TEST(RagdollStateBodies, EnterFollowLeaveInOrder) {
    RagdollUnit r("Worker", true, true);
    r.world.level.Set("nNextCharacterRagdollQuality", Arg::Number(0.3f));  // 3 elements
    // Set beforehand so that the last expectation can show that leaving the state clears it.
    r.world.Set(r.unit, "bInTempest", Arg::Boolean(true));
    // Calls show up as "call" lines for the slots named here; a slot added to an expected sequence
    // has to be added here too.
    r.flow.TraceSlots({Slot::dynamics_setEnabled, Slot::dynamics_setCollisionsEnabled, Slot::dynamics_setGravityEnabled,
                       Slot::dynamics_setIdle, Slot::dynamics_setPositionLimitsEnabled, Slot::object_setTranslation,
                       Slot::object_setRotation, Slot::sensor_setActiveAt,
                       Slot::shape_setSkeletonJointCustomTranslation, Slot::shape_setSkeletonJointCustomRotation});
    r.flow.ClearTrace();
    // No tick follows before the entry sequence is compared, so the whole entry has to happen
    // while the message is being sent.
    r.Send("onActivateRagDoll");
    const std::string u = r.U();
    const std::string m = r.O(r.mesh);
    const std::string s = r.O(r.stone);
    const std::string t = r.O(r.twin);
    // Bodies of the 3-element ragdoll, in its table order.
    const Texts joints = r.Joints(r.world.ragdolls.at(1));
    // An assertion that ends the test, because the loops below index joints up to 2.
    ASSERT_EQ(joints, (Texts{"Pbip", "PLeftUpLeg", "PRightUpLeg"}));
    const std::string body[3] = {r.O(r.dummies.at(1)), r.O(r.dummies.at(2)), r.O(r.dummies.at(3))};
    // Bind positions with the unit at a height of 50000: the hip joint adds 1, and each upper leg
    // then takes off 0.1 and goes 0.2 to its side, giving 50000.9.
    const char* at[3] = {"n:0, n:50001, n:0", "n:0.2, n:50000.9, n:0", "n:-0.2, n:50000.9, n:0"};
    // The same five calls serve for switching on and off. The idle flag runs opposite to the
    // others: a body that is enabled is not idle.
    const auto physics = [](const std::string& o, bool on) {
        const std::string b = on ? "b:1" : "b:0";
        return Texts{"call dynamics.setEnabled(" + o + ", " + b + ")",
                     "call dynamics.setCollisionsEnabled(" + o + ", " + b + ")",
                     "call dynamics.setGravityEnabled(" + o + ", " + b + ")",
                     "call dynamics.setIdle(" + o + ", " + (on ? "b:0" : "b:1") + ")",
                     "call dynamics.setPositionLimitsEnabled(" + o + ", " + b + ")"};
    };
    // The animation and the sensor are stopped before the first body is touched.
    Texts enter = {"send " + u + " CharacterWorkerAI.onStopAnim()", "call sensor.setActiveAt(" + u + ", n:0, b:0)"};
    for (int i = 0; i < 3; ++i) {
        const Texts p = physics(body[i], true);
        enter.insert(enter.end(), p.begin(), p.end());
        enter.push_back("call object.setTranslation(" + body[i] + ", " + at[i] + ", n:0)");
        // The expected text has "n:-0" since the comparison is on strings: negative zero equals
        // zero as a number but prints differently.
        enter.push_back("call object.setRotation(" + body[i] + ", n:-0, n:-0, n:-0, n:0)");
    }
    // The twin differs from the bodies in its order: it is placed first and then switched on,
    // while each body is switched on and then placed. Its place is the stone joint's offset (0.5,
    // 1.5, 0.25) from the same height of 50000.
    enter.push_back("call object.setTranslation(" + t + ", n:0.5, n:50001.5, n:0.25, n:0)");
    enter.push_back("call object.setRotation(" + t + ", n:-0, n:-0, n:-0, n:0)");
    const Texts tp = physics(t, true);
    enter.insert(enter.end(), tp.begin(), tp.end());
    // Registration comes last, once the bodies and the twin are in place.
    enter.push_back("send o256 CharacterFactoryAI.onRegisterRagdollCharacter(" + u + ")");
    EXPECT_EQ(TraceLines(r.flow, {"call ", "send " + u + " CharacterWorkerAI", "send o256"}), enter);

    // Each frame the skeleton takes the bodies' places, the stone its twin's.
    r.flow.ClearTrace();
    // Nothing moves the bodies between entry and this tick, so the joints receive the very
    // positions the bodies were given on entering.
    r.flow.Tick();
    Texts loop;
    for (int i = 0; i < 3; ++i) {
        loop.push_back("call shape.setSkeletonJointCustomTranslation(" + m + ", s:" + joints[i] + ", " + at[i] +
                       ", n:0, n:1)");
        loop.push_back("call shape.setSkeletonJointCustomRotation(" + m + ", s:" + joints[i] +
                       ", n:-0, n:-0, n:-0, n:0, n:1)");
    }
    loop.push_back("call shape.setSkeletonJointCustomTranslation(" + s +
                   ", s:ch_workman_neutral_StoneBloc, n:0.5, n:50001.5, n:0.25, n:0, n:1)");
    loop.push_back("call shape.setSkeletonJointCustomRotation(" + s +
                   ", s:ch_workman_neutral_StoneBloc, n:-0, n:-0, n:-0, n:0, n:1)");
    EXPECT_EQ(TraceLines(r.flow, {"call "}), loop);

    r.flow.ClearTrace();
    // Changing to another state runs the leaving code, which is what the rest of the test
    // compares.
    r.Enter("Idle");
    const auto release = [](const std::string& o, const std::string& joint) {
        return Texts{
            "call shape.setSkeletonJointCustomTranslation(" + o + ", s:" + joint + ", n:0, n:0, n:0, n:2, n:0)",
            "call shape.setSkeletonJointCustomRotation(" + o + ", s:" + joint + ", n:0, n:0, n:0, n:2, n:0)"};
    };
    Texts leave;
    for (int i = 0; i < 3; ++i) {
        // Each body is taken out of physics before its own joint is released, and then the next
        // body follows, in the table order used on entering.
        const Texts p = physics(body[i], false);
        leave.insert(leave.end(), p.begin(), p.end());
        const Texts rl = release(m, joints[i]);
        leave.insert(leave.end(), rl.begin(), rl.end());
    }
    // The stone's joint is released both before and after its twin leaves physics, so the same two
    // lines are expected twice.
    const Texts stone = release(s, "ch_workman_neutral_StoneBloc");
    leave.insert(leave.end(), stone.begin(), stone.end());
    const Texts tq = physics(t, false);
    leave.insert(leave.end(), tq.begin(), tq.end());
    leave.insert(leave.end(), stone.begin(), stone.end());
    leave.push_back("send o256 CharacterFactoryAI.onUnregisterRagdollCharacter(" + u + ")");
    // Moves of objects are traced but filtered out here, so this comparison says nothing about
    // them.
    EXPECT_EQ(TraceLines(r.flow, {"call shape.", "call dynamics.", "send o256"}), leave);
    EXPECT_EQ(r.Var("bInTempest"), "b:0");
}

// Runs entry, one frame and leaving for each kind, with the carried object either following its
// own animation or handed to physics. A super worker's object is moved as a whole, whereas the
// other two kinds move the stone's joint.
TEST(RagdollStateBodies, CarriedObjectsByKind) {
    for (const char* type : {"Urn", "SuperWorker", "Worker"}) {
        for (const bool animated : {false, true}) {
            SCOPED_TRACE(std::string(type) + (animated ? " animated" : ""));
            RagdollUnit r(type, true, true);
            r.world.Set(r.unit, "bSecObjectUseAnimation", Arg::Boolean(animated));
            r.flow.TraceSlots({Slot::dynamics_setEnabled, Slot::object_setTranslation, Slot::animation_setObjectChannel,
                               Slot::shape_getSkeletonJointTranslation, Slot::object_getTranslation,
                               Slot::object_setTranslation, Slot::shape_setSkeletonJointCustomTranslation});
            r.flow.ClearTrace();
            r.Send("onActivateRagDoll");
            r.flow.Tick();
            r.Enter("Idle");
            const std::string s = r.O(r.stone);
            const std::string t = r.O(r.twin);
            // The bracket and the comma pin the handle as the complete first argument; a bare
            // "o25" would also be found in "o256".
            const Texts onStone = Matching(r.flow.TraceTexts(), "(" + s + ",");
            const Texts onTwin = Matching(r.flow.TraceTexts(), "(" + t + ",");
            const std::string k = r.kind;
            if (animated) {
                // Never in physics; the joint release on leaving is kept.
                EXPECT_TRUE(onTwin.empty());
                // The one line is the release of the joint's translation on leaving. The super
                // worker has none, as its carried object is not driven through a joint.
                EXPECT_EQ(onStone.size(), k == "CharacterSuperWorkerAI" ? 0u : 1u);
                continue;
            }
            // Exactly one switch on and one switch off, in that order, over the whole cycle.
            EXPECT_EQ(Matching(onTwin, "setEnabled"),
                      (Texts{"call dynamics.setEnabled(" + t + ", b:1)", "call dynamics.setEnabled(" + t + ", b:0)"}));
            if (k == "CharacterSuperWorkerAI") {
                // The carried object is taken off its animation channel, which would otherwise
                // compete with the places written from the twin.
                EXPECT_EQ(Matching(onStone, "setObjectChannel"),
                          Texts{"call animation.setObjectChannel(" + s + ", s:None)"});
                // Read once on entering; each frame then places it from its twin.
                EXPECT_EQ(Matching(onStone, "object.getTranslation").size(), 1u);
                // One write for the one tick; a second would mean that entering or leaving moves
                // the object as well.
                EXPECT_EQ(Matching(onStone, "object.setTranslation").size(), 1u);
                EXPECT_TRUE(Matching(onStone, "SkeletonJoint").empty());
            } else {
                EXPECT_EQ(
                    Matching(onStone, "getSkeletonJointTranslation"),
                    Texts{"call shape.getSkeletonJointTranslation(" + s + ", s:ch_workman_neutral_StoneBloc, n:0)"});
                // One frame followed, then released twice on leaving.
                EXPECT_EQ(Matching(onStone, "setSkeletonJointCustomTranslation").size(), 3u);
            }
        }
    }
}

// SiegeTower stands for the kinds that must ignore the switch.
TEST(RagdollStateSwitch, EnableRagdollForTheHumanKindsOnly) {
    for (const char* type : {"Worker", "SuperWorker", "Priest", "SuperPriest", "Urn", "Supervisor", "SiegeTower"}) {
        SCOPED_TRACE(type);
        RagdollUnit r(type, false);
        const bool human = std::string(type) != "SiegeTower";
        // Starts from off, so that a true flag afterwards can come from the message alone.
        r.world.Set(r.unit, "bRagdollOn", Arg::Boolean(false));
        // Created after the unit and anew for each kind, so the count leaves out the set-up and
        // earlier kinds.
        LogRecorder log;
        r.Send("onEnableRagdoll", {Arg::Boolean(true)});
        EXPECT_EQ(r.Var("bRagdollOn"), human ? "b:1" : "b:0");
        EXPECT_EQ(log.Count("Ragdoll: true"), human ? 1 : 0);
        // A change of quality must leave the switch as it was, on for the human kinds and off for
        // the tower.
        r.Send("onChangeRagdollQuality");
        EXPECT_EQ(r.Var("bRagdollOn"), human ? "b:1" : "b:0");
    }
}
