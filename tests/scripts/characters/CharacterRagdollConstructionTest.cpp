// CharacterRagdollAI: the elements, joints, masses and bodies a ragdoll
// builds from a unit's skeleton.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "EngineCore/HighLevel/AI/AIController.h"
#include "EngineCore/HighLevel/AI/AIModelInstance.h"
#include "EngineCore/HighLevel/AI/AIModelManager.h"
#include "EngineCore/HighLevel/AI/ScriptAPIFunctions.h"
#include "EngineCore/HighLevel/Object/Object.h"
#include "RagdollRig.h"
#include "characters/CharacterRagdollAI.h"
#include "support/LogRecorder.h"
#include "support/ModelTables.h"
#include "support/TraceLines.h"

using ScriptAPI::Slot;
using Arg = FlowModelHost::Arg;
using Value = OVXX::AIVariable;
using Texts = std::vector<std::string>;

namespace {

constexpr const char* kCharacterRagdollAI = "CharacterRagdollAI";

// A ragdoll object (0x200) and a mesh (0x100) with the stick skeleton;
// "Dummy" runtime objects are scene objects from 0x1000 on, kept in order.
struct RagdollBench {
    // Declared first, so it is destroyed last: the skeleton, built on one of its objects, goes
    // before it. The raw object pointers below are not deleted by the bench.
    FlowModelHost flow;
    Object* mesh = nullptr;
    Object* ragdoll = nullptr;
    // Index i is the i-th element built and its ID is 0x1000 + i. The third element is 0x1002,
    // which traces show in decimal as o4098.
    std::vector<Object*> dummies;
    std::unique_ptr<StickSkeleton> skeleton;

    // The joints named in without are left out of the skeleton. The mesh has to exist before the
    // skeleton is built on it. The slot override captures this, so a bench must stay where it was
    // constructed.
    explicit RagdollBench(const std::vector<std::string>& without = {}) {
        mesh = flow.AddSceneObject(0x100);
        skeleton = std::make_unique<StickSkeleton>(mesh, StickSkeleton::Body("P", without));
        ragdoll = flow.AddSceneObject(0x200);
        flow.Attach(kCharacterRagdollAI, ragdoll);
        flow.OverrideSlot(Slot::scene_createRuntimeObject, [this](i32 count, const Value* arguments, Value* results) {
            // With fewer than two arguments the second one is not read. The null test comes before
            // the comparison because building a std::string from a null pointer is undefined. Any
            // other runtime object goes on to the real API function.
            const char* name = count >= 2 ? arguments[1].ToString() : nullptr;
            if (name == nullptr || std::string(name) != "Dummy") {
                return AIAPI::scene::createRuntimeObject(count, arguments, results);
            }
            // The ID is taken from the list size before the push, so IDs run on without gaps and
            // build order can be read from them.
            Object* d = flow.AddSceneObject(0x1000 + static_cast<u32>(dummies.size()));
            dummies.push_back(d);
            results[0] = flow.Host().H(AIModelManager::kHandleObject, d);
            return 1;
        });
    }
    // Sends the set-up message and runs one frame, so the ragdoll is built when this returns.
    // Tracing, log recording and changes to the model's variables have to be in place before the
    // call. The text "P" must match the prefix the skeleton was made with, since it goes in front
    // of each start joint's name: "bip" is looked up as "Pbip".
    void Setup(float elements, float quality = 3) {
        flow.SendTo(
            ragdoll, kCharacterRagdollAI, "onSetupRagdoll",
            {Arg::ObjectRef(mesh), Arg::Number(elements), Arg::Number(quality), Arg::Number(7), Arg::Text("P")});
        flow.Tick();
    }
    std::string O(const Object* o) const { return "o:" + std::to_string(o->GetID()); }
};

}  // namespace

TEST(CharacterRagdollTables, TablesPassTheCheck) {
    ExpectModelTables<CharacterRagdollAI>({0, 1, 7});
}

namespace {

// The calls made on the element whose body call names o (in build order).
Texts CallsOn(const Texts& lines, const std::string& o) {
    Texts out;
    for (const std::string& line : lines) {
        // The opening parenthesis accepts the object only as first argument, so a joint call is
        // listed under its child and not under its parent. The comma or closing parenthesis after
        // it keeps o409 from matching o4096.
        if (line.find("(" + o + ",") != std::string::npos || line.find("(" + o + ")") != std::string::npos) {
            out.push_back(line);
        }
    }
    return out;
}

// Traces write an object as "o" and its decimal ID: 0x200 becomes o512.
std::string Obj(u32 id) {
    return "o" + std::to_string(id);
}

}  // namespace

// Elements come in pairs after the torso, so an even count builds as many as the odd count below
// it: 4 builds three. The torso's mass, though, follows the odd count above: for 4 it is 15, the
// same as for 5. Each row checks the table keys, the masses and the joints, the last two with
// their order.
TEST(CharacterRagdollBuild, ElementsJointsAndMassesByElementCount) {
    struct Row {
        float n;
        Texts keys;    // start joints, in build order
        Texts joints;  // "name child parent" by key
        std::vector<float> masses;
    };
    // The spellings, odd ones included, are the names the model asks the skeleton for and uses as
    // table keys. Changing one here breaks the lookup of its element.
    const Texts k9 = {"bip",      "LeftUpLeg", "RightUpLeg",    "RihgtArm",   "LeftAM",
                      "RightLeg", "LeftLeg",   "RightForceArm", "LeftForceAM"};
    // Works because a smaller ragdoll's elements are the first ones of a larger ragdoll's build
    // order. The count may not exceed the nine names.
    const auto first = [&](size_t count) { return Texts(k9.begin(), k9.begin() + static_cast<long>(count)); };
    // The right leg's joint is made before the left one's, although the left thigh is built first.
    // Joints therefore can't be matched to elements by index and are looked up by name instead.
    const Texts j3 = {"Chest_RightLeg RightUpLeg bip", "Chest_LeftLeg LeftUpLeg bip"};
    Texts j5 = j3;
    j5.insert(j5.end(), {"Chest_RightArm RihgtArm bip", "Chest_LeftArm LeftAM bip"});
    // Lower legs hang from the thighs and, below, forearms from the upper arms; the first four
    // joints have the torso, bip, as parent.
    Texts j7 = j5;
    j7.insert(j7.end(), {"Chest_RightDownLeg RightLeg RightUpLeg", "Chest_LeftDownLeg LeftLeg LeftUpLeg"});
    Texts j9 = j7;
    j9.insert(j9.end(), {"Chest_RightForeArm RightForceArm RihgtArm", "Chest_LeftForeArm LeftForceAM LeftAM"});
    // The torso takes over the weight of the parts that are left out. With 3 elements it is 10 + 2
    // x (2 + 1.5 + 1) = 19 for the missing arms, lower legs and forearms; with 9 it is the bare
    // 10. In the odd rows the masses add up to 25, for example 15 + 3 + 3 + 2 + 2.
    const Row rows[] = {
        {1, first(1), {}, {25}},
        {2, first(1), {}, {19}},
        {3, first(3), j3, {19, 3, 3}},
        {4, first(3), j3, {15, 3, 3}},
        {5, first(5), j5, {15, 3, 3, 2, 2}},
        {6, first(5), j5, {12, 3, 3, 2, 2}},
        {7, first(7), j7, {12, 3, 3, 2, 2, 1.5, 1.5}},
        {8, first(7), j7, {10, 3, 3, 2, 2, 1.5, 1.5}},
        {9, first(9), j9, {10, 3, 3, 2, 2, 1.5, 1.5, 1, 1}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE("N = " + std::to_string(static_cast<int>(row.n)));
        RagdollBench b;
        b.flow.TraceSlots(
            {Slot::dynamics_createCapsuleBody, Slot::dynamics_setMass, Slot::dynamics_createUniversalJoint});
        b.Setup(row.n);
        // Stops here on a wrong count, because the loops below index the dummies by the row's
        // size.
        ASSERT_EQ(b.dummies.size(), row.keys.size());
        std::map<std::string, std::string> byKey;
        Texts keys;
        for (size_t i = 0; i < row.keys.size(); ++i) {
            keys.push_back("P" + row.keys[i]);
            byKey[row.keys[i]] = Obj(b.dummies[i]->GetID());
            // Ties the i-th start joint to the i-th object created, which is what checks the build
            // order.
            EXPECT_EQ(b.flow.AtOf(b.ragdoll, kCharacterRagdollAI, "htRagDollObjects", "P" + row.keys[i]),
                      Obj(b.dummies[i]->GetID()));
        }
        // The order in which the table lists its keys is not part of the check, so both lists are
        // sorted before they are compared.
        Texts got = b.flow.KeysOf(b.ragdoll, kCharacterRagdollAI, "htRagDollObjects");
        std::sort(got.begin(), got.end());
        std::sort(keys.begin(), keys.end());
        EXPECT_EQ(got, keys);
        Texts masses;
        // Each row has as many masses as start joints, so this index stays within the dummies.
        for (size_t i = 0; i < row.masses.size(); ++i) {
            masses.push_back("call dynamics.setMass(" + Obj(b.dummies[i]->GetID()) + ", " + Num(row.masses[i]) + ")");
        }
        const Texts lines = b.flow.TraceTexts();
        // Comparing the whole list also catches a second setMass on the same element or a call out
        // of order.
        EXPECT_EQ(Matching(lines, "setMass"), masses);
        Texts joints;
        for (const std::string& j : row.joints) {
            // Splits the text at its two spaces. In "Chest_RightLeg RightUpLeg bip" they are at 14
            // and 25, so the joint name is the first 14 characters, the child the 10 from 15 on
            // and the parent the rest.
            const size_t a = j.find(' ');
            const size_t c = j.find(' ', a + 1);
            joints.push_back("call dynamics.createUniversalJoint(" + byKey[j.substr(a + 1, c - a - 1)] + ", " +
                             byKey[j.substr(c + 1)] + ", s:" + j.substr(0, a) + ")");
        }
        EXPECT_EQ(Matching(lines, "createUniversalJoint"), joints);
    }
}

// Nine elements are built so that all eight joints exist, and four are checked in full: a thigh,
// an upper arm, a lower leg and a forearm. Each must get its axes, limits and anchor in a fixed
// order after it is created.
TEST(CharacterRagdollBuild, JointsTakeTheSkeletonAxesLimitsAndAnchor) {
    RagdollBench b;
    b.flow.TraceSlots(
        {Slot::dynamics_createUniversalJoint, Slot::dynamics_setUniversalJointAxis1,
         Slot::dynamics_setUniversalJointAxis2, Slot::dynamics_setUniversalJointAnchor,
         Slot::dynamics_setUniversalJointAxis1AngleLimitMin, Slot::dynamics_setUniversalJointAxis1AngleLimitMax,
         Slot::dynamics_setUniversalJointAxis2AngleLimitMin, Slot::dynamics_setUniversalJointAxis2AngleLimitMax,
         Slot::dynamics_setUniversalJointAxis1AngleLimitERP, Slot::dynamics_setUniversalJointAxis1AngleLimitCFM,
         Slot::dynamics_setUniversalJointAxis2AngleLimitERP, Slot::dynamics_setUniversalJointAxis2AngleLimitCFM});
    b.Setup(9);
    // The stick skeleton's joints keep the identity rotation: X, Y and Z
    // axes are the world's.
    struct Row {
        const char* joint;
        u32 child;
        u32 parent;
        const char* axis1;
        const char* axis2;
        const char* limits;  // axis 1 min, max, axis 2 min, max
        const char* anchor;
    };
    // Child and parent are indexes in build order: 7 and 3 are the right forearm and the right
    // upper arm. The forearm's first axis is Z where the other rows have Y, so a joint that took
    // the wrong axis shows up.
    const Row rows[] = {
        {"Chest_RightLeg", 2, 0, "n:0, n:1, n:0", "n:1, n:0, n:0", "-40 100 -40 20", "n:-0.2, n:0.9, n:0"},
        {"Chest_LeftArm", 4, 0, "n:0, n:1, n:0", "n:1, n:0, n:0", "-80 20 -80 80", "n:0.3, n:1.6, n:0"},
        {"Chest_LeftDownLeg", 6, 1, "n:0, n:1, n:0", "n:1, n:0, n:0", "-130 0 -20 5", "n:0.2, n:0.45, n:0"},
        {"Chest_RightForeArm", 7, 3, "n:0, n:0, n:1", "n:1, n:0, n:0", "-130 0 -90 30", "n:-0.6, n:1.6, n:0"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.joint);
        const std::string c = Obj(b.dummies.at(row.child)->GetID());
        // Every setter names its joint by the child object and the joint's name, so this pair
        // opens the arguments of all the lines below except the creation.
        const std::string at = c + ", s:" + row.joint;
        float l[4] = {};
        // Reads the four limits from one text: "-40 100 -40 20" gives -40 and 100 for axis 1, -40
        // and 20 for axis 2. The array starts at zero, so a limit missing from the text would
        // count as 0.
        std::sscanf(row.limits, "%f %f %f %f", &l[0], &l[1], &l[2], &l[3]);
        const Texts expected = {
            "call dynamics.createUniversalJoint(" + c + ", " + Obj(b.dummies.at(row.parent)->GetID()) +
                ", s:" + row.joint + ")",
            "call dynamics.setUniversalJointAxis1(" + at + ", " + row.axis1 + ", n:0)",
            "call dynamics.setUniversalJointAxis2(" + at + ", " + row.axis2 + ", n:0)",
            "call dynamics.setUniversalJointAxis1AngleLimitMin(" + at + ", " + Num(l[0]) + ")",
            "call dynamics.setUniversalJointAxis1AngleLimitMax(" + at + ", " + Num(l[1]) + ")",
            "call dynamics.setUniversalJointAxis2AngleLimitMin(" + at + ", " + Num(l[2]) + ")",
            "call dynamics.setUniversalJointAxis2AngleLimitMax(" + at + ", " + Num(l[3]) + ")",
            "call dynamics.setUniversalJointAxis1AngleLimitERP(" + at + ", n:0.6)",
            "call dynamics.setUniversalJointAxis1AngleLimitCFM(" + at + ", n:0.2)",
            "call dynamics.setUniversalJointAxis2AngleLimitERP(" + at + ", n:0.6)",
            "call dynamics.setUniversalJointAxis2AngleLimitCFM(" + at + ", n:0.2)",
            "call dynamics.setUniversalJointAnchor(" + at + ", " + row.anchor + ", n:0)",
        };
        // In the setters a comma follows the joint's name, in the creation call a closing
        // parenthesis. Searching for the two forms separately gives the setters here and the
        // single creation below.
        EXPECT_EQ(Matching(b.flow.TraceTexts(), std::string("s:") + row.joint + ","),
                  Texts(expected.begin() + 1, expected.end()));
        EXPECT_EQ(Matching(b.flow.TraceTexts(), std::string("s:") + row.joint + ")"), Texts{expected[0]});
    }
}

// Quality selects the body's shape: 1 a sphere, 2 a box, 3 a capsule. Whatever the shape, the
// calls that follow on each element are the same and in the same order, and they leave it disabled
// and idle.
TEST(CharacterRagdollBuild, BodiesByQualityAsleepAndFiltered) {
    // Torso: 0.5 long on Y; a left thigh: 0.45 long on Z.
    struct Row {
        float quality;
        bool guardBound;
        const char* torsoBody;
        const char* thighBody;
    };
    // The sizes follow from the element's length. The sphere gets 0.8 of it (0.5 gives 0.4), the
    // box's long side 0.9 (0.45 gives 0.405) and the capsule 0.97 (0.5 gives 0.485). The box's
    // long side lies on the element's axis, and the capsule's last argument is 1 for the torso on
    // Y and 2 for the thigh on Z.
    const Row rows[] = {
        {1, true, "createSphereBody(%s, n:0.4)", "createSphereBody(%s, n:0.36)"},
        {2, true, "createBoxBody(%s, n:0.2, n:0.45, n:0.2)", "createBoxBody(%s, n:0.2, n:0.2, n:0.405)"},
        {3, true, "createCapsuleBody(%s, n:0.1, n:0.485, n:1)", "createCapsuleBody(%s, n:0.1, n:0.4365, n:2)"},
        {3, false, "createCapsuleBody(%s, n:0.1, n:0.485, n:1)", "createCapsuleBody(%s, n:0.1, n:0.4365, n:2)"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE("quality " + std::to_string(static_cast<int>(row.quality)) + (row.guardBound ? "" : " unbound"));
        RagdollBench b;
        // A slot that isn't listed here leaves no line in the trace, so a new call on the elements
        // goes unnoticed until its slot is added.
        b.flow.TraceSlots({Slot::dynamics_createSphereBody, Slot::dynamics_createBoxBody,
                           Slot::dynamics_createCapsuleBody, Slot::dynamics_setMass, Slot::dynamics_setOffset,
                           Slot::dynamics_setLinearDamping, Slot::dynamics_setAngularDamping,
                           Slot::dynamics_setFriction, Slot::dynamics_setEnabled, Slot::dynamics_setCollisionsEnabled,
                           Slot::dynamics_setGravityEnabled, Slot::dynamics_setIdle, Slot::dynamics_setCollisionMaskBit,
                           Slot::dynamics_setCollisionCategoryBit, Slot::dynamics_setPositionLimitsEnabled,
                           Slot::object_setParent});
        b.flow.TracePackage("peltoTools", "createUniformGuardBox");
        // Read after tracing is switched on, so the pointer put back later is the one bound at
        // that moment.
        const OVXX::PluginFunction saved = peltoTools::createUniformGuardBoxFn;
        if (!row.guardBound) {
            peltoTools::createUniformGuardBoxFn = nullptr;
        }
        b.Setup(3, row.quality);
        // The pointer is global. It is restored before the ASSERT, which can leave the test early
        // and would otherwise pass the null on to later tests.
        peltoTools::createUniformGuardBoxFn = saved;
        ASSERT_EQ(b.dummies.size(), 3u);
        const Texts lines = b.flow.TraceTexts();
        // Builds the complete list of calls expected on one element, in order, and compares it
        // with the trace. The body text serves as a format and must hold exactly one %s, for the
        // object.
        const auto expect = [&](const std::string& o, const char* body, const char* mass, const char* offset,
                                const char* dampings) {
            char text[128];
            std::snprintf(text, sizeof text, body, o.c_str());
            Texts e = {"call object.setParent(" + o + ", " + Obj(b.ragdoll->GetID()) + ", b:1)",
                       std::string("call dynamics.") + text, "call dynamics.setMass(" + o + ", " + mass + ")",
                       "call dynamics.setOffset(" + o + ", " + offset + ")"};
            float d[3] = {};
            // Linear damping, angular damping and friction, in that order: "0.5 7 1" gives the
            // thigh 0.5, 7 and 1.
            std::sscanf(dampings, "%f %f %f", &d[0], &d[1], &d[2]);
            e.push_back("call dynamics.setLinearDamping(" + o + ", " + Num(d[0]) + ")");
            e.push_back("call dynamics.setAngularDamping(" + o + ", " + Num(d[1]) + ")");
            e.push_back("call dynamics.setFriction(" + o + ", " + Num(d[2]) + ")");
            for (const char* f : {"setEnabled", "setCollisionsEnabled", "setGravityEnabled"}) {
                e.push_back(std::string("call dynamics.") + f + "(" + o + ", b:0)");
            }
            e.push_back("call dynamics.setIdle(" + o + ", b:1)");
            // The mask has only bit 0 on and the category has bits 1 to 15. No bit is on in both,
            // so one element's mask meets none of another element's category bits.
            for (int bit = 0; bit < 16; ++bit) {
                e.push_back("call dynamics.setCollisionMaskBit(" + o + ", " + Num(static_cast<float>(bit)) +
                            ", b:" + (bit == 0 ? "1" : "0") + ")");
            }
            for (int bit = 0; bit < 16; ++bit) {
                e.push_back("call dynamics.setCollisionCategoryBit(" + o + ", " + Num(static_cast<float>(bit)) +
                            ", b:" + (bit != 0 ? "1" : "0") + ")");
            }
            // Without the package function only this line drops out; the call after it is still
            // expected.
            if (row.guardBound) {
                e.push_back("pkg peltoTools.createUniformGuardBox(" + o + ")");
            }
            e.push_back("call dynamics.setPositionLimitsEnabled(" + o + ", b:0)");
            EXPECT_EQ(CallsOn(lines, o), e);
        };
        // The offset is half the length along the element's axis: 0.25 of 0.5 on Y for the torso,
        // 0.225 of 0.45 on Z for the thigh. The masses are those of a ragdoll of three.
        expect(Obj(b.dummies[0]->GetID()), row.torsoBody, "n:19", "n:0, n:0.25, n:0", "0 10 5");
        expect(Obj(b.dummies[1]->GetID()), row.thighBody, "n:3", "n:0, n:0, n:0.225", "0.5 7 1");
    }
}

// A start joint that the skeleton lacks costs one log line and its own element; the others are
// still built. Joints are stricter, since the first failure ends the chain.
TEST(CharacterRagdollBuild, AMissingStartJointStopsTheJointChain) {
    for (const float n : {3.0f, 5.0f}) {
        SCOPED_TRACE(n);
        RagdollBench b({"RightUpLeg"});
        b.flow.TraceSlots({Slot::dynamics_createUniversalJoint});
        // Has to exist before the set-up for the message to be counted.
        LogRecorder log;
        b.Setup(n);
        EXPECT_EQ(log.Count("[Ragdoll] Invalid joint name: PRightUpLeg"), 1);
        Texts keys = b.flow.KeysOf(b.ragdoll, kCharacterRagdollAI, "htRagDollObjects");
        std::sort(keys.begin(), keys.end());
        Texts want = {"Pbip", "PLeftUpLeg"};
        // The arms come after the missing thigh in build order and are present all the same, which
        // is why the test also runs with five elements.
        if (n == 5.0f) {
            want.insert(want.end(), {"PLeftAM", "PRihgtArm"});
        }
        std::sort(want.begin(), want.end());
        EXPECT_EQ(keys, want);
        // The right thigh is nil: its joint fails and no later one is tried.
        EXPECT_EQ(
            Matching(b.flow.TraceTexts(), "createUniversalJoint"),
            Texts{"call dynamics.createUniversalJoint(nil, " + Obj(b.dummies[0]->GetID()) + ", s:Chest_RightLeg)"});
    }
}

// A count outside 1 to 9 is brought to the nearer end, so 12 gives 9 and -3 gives 1. One that is
// not a number, be it NaN, a text or nil, gives 1. Each case is reported once.
TEST(CharacterRagdollBuild, HostileCountsAndWeightsAreMadeSound) {
    struct Row {
        Arg n;
        size_t elements;
    };
    const Row rows[] = {{Arg::Number(0), 1},   {Arg::Number(-3), 1}, {Arg::Number(12), 9},
                        {Arg::Number(NAN), 1}, {Arg::Text("x"), 1},  {Arg::Nil(), 1}};
    for (const Row& row : rows) {
        RagdollBench b;
        LogRecorder log;
        b.flow.SendTo(b.ragdoll, kCharacterRagdollAI, "onSetupRagdoll",
                      {Arg::ObjectRef(b.mesh), row.n, Arg::Number(3), Arg::Number(1), Arg::Text("P")});
        b.flow.Tick();
        EXPECT_EQ(b.dummies.size(), row.elements);
        EXPECT_EQ(log.CountPrefix("[Ragdoll] CharacterRagdollAI.onSetupRagdoll: element count"), 1);
    }
    // No skeleton: every element's start joint is unknown, nothing is built.
    RagdollBench b;
    LogRecorder log;
    // With nil for the mesh, three elements are asked for and three lookups fail. The table must
    // stay empty too, and not hold keys without an object.
    b.flow.SendTo(b.ragdoll, kCharacterRagdollAI, "onSetupRagdoll",
                  {Arg::Nil(), Arg::Number(3), Arg::Number(3), Arg::Number(1), Arg::Text("P")});
    b.flow.Tick();
    EXPECT_TRUE(b.dummies.empty());
    EXPECT_EQ(log.CountPrefix("[Ragdoll] Invalid joint name: "), 3);
    EXPECT_TRUE(b.flow.KeysOf(b.ragdoll, kCharacterRagdollAI, "htRagDollObjects").empty());
}

// The sweep takes the handlers from the model's own table, so one added there is covered without a
// change here. The frame afterwards lets the model run with whatever the sweep left in its
// variables.
TEST(CharacterRagdollSweep, HostileArgumentsNeverCrash) {
    RagdollBench b;
    b.flow.SweepHandlers(kCharacterRagdollAI, CharacterRagdollAI::GetHandlers(), b.ragdoll);
    b.flow.Tick();
}

TEST(CharacterRagdollBuild, AWeightThatIsNotANumberCountsOne) {
    RagdollBench b;
    ScriptTestHost& host = b.flow.Host();
    // The default weights belong to this instance, so it must be found before RunAs can work on
    // it.
    AIModelInstance* instance = b.ragdoll->GetAIController()->FindInstance(host.GetModel(kCharacterRagdollAI));
    ASSERT_NE(instance, nullptr);
    {
        ScriptTestHost::Scope scope(host);
        // Inside RunAs the temporary model object reads and writes the instance's variables. The
        // table it returns is the instance's own, so the two entries changed here are what the
        // later set-up reads.
        host.RunAs(instance, [] {
            CharacterRagdollAI model;
            const Value weights = model.GetVariable(OVXX::S("tWeightByRagdollElem"));
            OVXX::table.setAt(weights, OVXX::N(2), OVXX::N(NAN));
            OVXX::table.setAt(weights, OVXX::N(3), OVXX::S("x"));
        });
    }
    b.flow.TraceSlots({Slot::dynamics_setMass});
    LogRecorder log;
    b.Setup(3);
    // Torso 10 + 2 x (1 + 1 + 1), thighs 3.
    EXPECT_EQ(Matching(b.flow.TraceTexts(), "setMass(" + Obj(b.dummies.at(0)->GetID())),
              Texts{"call dynamics.setMass(" + Obj(b.dummies.at(0)->GetID()) + ", n:16)"});
    // One message for each bad entry, although each weight counts for a left and a right part.
    // With sound weights the torso would be 19; two entries replaced by 1 make it 16.
    EXPECT_EQ(log.CountPrefix("[Ragdoll] CharacterRagdollAI.GetElementMass: weight "), 2);
}
