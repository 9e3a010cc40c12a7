// The sample worker read from the pack's models on the flow host: at its
// initialisation CharacterAI builds its five ragdolls from the figure's
// skeleton, and a killed or blasted worker falls into the largest one.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "EngineCore/HighLevel/AI/AIController.h"
#include "EngineCore/HighLevel/AI/AIModel.h"
#include "EngineCore/HighLevel/AI/AIModelInstance.h"
#include "EngineCore/HighLevel/AI/AIModelManager.h"
#include "EngineCore/HighLevel/Animation/AnimBank.h"
#include "EngineCore/HighLevel/Animation/AnimClip.h"
#include "EngineCore/HighLevel/Dynamics/DYNController.h"
#include "EngineCore/HighLevel/Model/ObjectModelFactory.h"
#include "EngineCore/HighLevel/Object/Object.h"
#include "EngineCore/HighLevel/Object/ObjectAttributes/ObjectGroupAttributes.h"
#include "EngineCore/HighLevel/Object/ObjectFactory.h"
#include "EngineCore/HighLevel/Sound/SoundBank.h"
#include "EngineCore/Kernel/Kernel.h"
#include "EngineCore/Kernel/ResourceFactory.h"
#include "EngineCore/LowLevel/Core/Files/CRC32.h"
#include "EngineCore/LowLevel/Graphics/GFXMaterial.h"
#include "EngineCore/LowLevel/Graphics/GFXMesh.h"
#include "EngineCore/LowLevel/Graphics/GFXParticleSystem.h"
#include "EngineCore/LowLevel/Graphics/GFXPolygonTrail.h"
#include "EngineCore/LowLevel/Graphics/GFXSkeleton.h"
#include "SDK/OVXXSDK.h"
#include "SamplePack.h"
#include "SamplePackHost.h"
#include "SampleSkeleton.h"
#include "characters/CharacterAI.h"
#include "support/FlowModelHost.h"

namespace {

using Arg = ScriptTestHost::Arg;
using Strings = std::vector<std::string>;
using Value = OVXX::AIVariable;
using ScriptAPI::Slot;

using sample_host::WriteFiles;

// The classes the unit's model and its resources load through, registered
// while the fixture lives.
struct Classes {
    Classes() { Register(true); }
    ~Classes() { Register(false); }
    // One list serves both directions: on gives each type its create function, off gives it null,
    // so a new type needs a single entry here.
    static void Register(bool on) {
        ResourceFactory::RegisterClass(GFXMesh::kResourceType,
                                       on ? static_cast<ResourceFactory::CreateFunction>(&GFXMesh::New) : nullptr);
        ResourceFactory::RegisterClass(GFXSkeleton::kResourceType, on ? &GFXSkeleton::Allocate : nullptr);
        ResourceFactory::RegisterClass(
            GFXMaterial::kResourceType,
            on ? static_cast<ResourceFactory::CreateFunction>(&GFXMaterial::Create) : nullptr);
        ResourceFactory::RegisterClass(GFXParticleSystem::kResourceType, on ? &GFXParticleSystem::Allocate : nullptr);
        ResourceFactory::RegisterClass(GFXPolygonTrail::kResourceType, on ? &GFXPolygonTrail::Allocate : nullptr);
        ResourceFactory::RegisterClass(AnimClip::kType, on ? &AnimClip::Create : nullptr);
        ResourceFactory::RegisterClass(AnimBank::kType, on ? &AnimBank::Create : nullptr);
        ResourceFactory::RegisterClass(SoundBank::kType, on ? &SoundBank::Create : nullptr);
    }
};

// The element keys of a ragdoll of n elements, torso first.
Strings KeysFor(int n) {
    // Each size takes the first n keys, so the order matters: 3 gives the torso and both thighs,
    // and 5 adds PRihgtArm and PLeftAM. The keys are compared as exact text with those in the
    // unit's table and must be spelled as they are there. n may not exceed 9.
    const Strings all = {"Pbip",     "PLeftUpLeg", "PRightUpLeg",    "PRihgtArm",   "PLeftAM",
                         "PLeftLeg", "PRightLeg",  "PRightForceArm", "PLeftForceAM"};
    return Strings(all.begin(), all.begin() + n);
}

// Each test gets its own host and worker: SetUp writes the pack's files, creates the unit and runs
// one frame. The helpers step the unit, run code as its CharacterAI and turn script handles back
// into objects, so the tests can compare the script's tables with the bodies in the engine.
class CharacterRagdollSamplePack : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        const sample_pack::PackFiles models = sample_pack::UnitModelFiles(&error);
        ASSERT_FALSE(models.empty()) << error;
        // Both sets of files are written before the unit is created, because its models are loaded
        // from them.
        WriteFiles(models);
        const sample_pack::PackFiles aiModels = sample_pack::ObjectAIModelFiles(&error);
        ASSERT_FALSE(aiModels.empty()) << error;
        WriteFiles(aiModels);
        // The anchor only serves to reach the scene: creating a runtime object takes a scene
        // handle, and object_getScene gets one from an object already in it.
        anchor = flow.AddSceneObject(900);
        flow.PlaceObject(anchor, 0.0f, 0.0f, 0.0f);
        ScriptTestHost::Scope scope(flow.Host());
        const Value scene = flow.Host().Call(Slot::object_getScene, {Handle(anchor)}).results[0];
        const Value made =
            flow.Host().Call(Slot::scene_createRuntimeObject, {scene, flow.Host().S("RT_Worker_A")}).results[0];
        unit = ObjectOf(made);
        // A fatal failure in SetUp keeps the test body from running, so the tests can use unit and
        // its controller without checking them again.
        ASSERT_NE(unit, nullptr);
        ASSERT_NE(unit->GetAIController(), nullptr);
        Step();
    }

    // One frame of the host, then the unit's models.
    void Step() {
        // The host's tick does not stand in for the unit's controller, which is updated by hand
        // after it.
        flow.Tick();
        if (unit != nullptr) {
            unit->GetAIController()->Update();
        }
    }
    Value Handle(Object* object) { return flow.Host().H(AIModelManager::kHandleObject, object); }
    Object* ObjectOf(const Value& handle) {
        // A value that is not a handle, or a handle that does not resolve, gives null, so the
        // result needs a check before use. Pass object handles only: the entry's pointer is cast
        // without a look at its kind.
        const HandleEntry* entry =
            handle.type == Value::kTypeHandle ? flow.Host().GetManager()->ResolveHandle(handle) : nullptr;
        return entry != nullptr ? static_cast<Object*>(entry->object) : nullptr;
    }
    // Runs body with the unit's CharacterAI running.
    void AsUnit(const std::function<void()>& body) {
        // The pack's model, loaded with the unit, not the host's.
        AIModelInstance* instance = nullptr;
        const AIController* controller = unit->GetAIController();
        for (u32 i = 0; i < controller->GetInstanceCount(); ++i) {
            const AIModel* model = controller->GetInstanceAt(i)->GetModel();
            if (model != nullptr && model->GetShortName().EqualsCString("CharacterAI")) {
                instance = controller->GetInstanceAt(i);
            }
        }
        // This leaves AsUnit without running body, but the caller goes on: Elements then returns
        // an empty list.
        ASSERT_NE(instance, nullptr);
        ScriptTestHost::Scope scope(flow.Host());
        flow.Host().RunAs(instance, body);
    }

    struct Element {
        std::string key;
        Object* object = nullptr;
    };
    // The elements of the unit's ragdoll of n elements, in table order.
    std::vector<Element> Elements(int n) {
        std::vector<Element> out;
        AsUnit([&] {
            // This local object reads the unit's variables only because the code runs through
            // AsUnit.
            CharacterAI model;
            // Two tables are involved: the unit's own gives the ragdoll stored under the size as
            // text, "9" for 9, and that ragdoll's CharacterRagdollAI holds the table of its
            // bodies.
            const Value ragdoll = OVXX::hashtable.get(model.GetVariable(OVXX::S("htRagdollObjectByNbRagdollElem")),
                                                      OVXX::S(std::to_string(n).c_str()));
            const Value bodies =
                OVXX::object.getAIVariable(ragdoll, OVXX::S("CharacterRagdollAI"), OVXX::S("htRagDollObjects"));
            // Without a table of bodies the value is nil; it counts as 0 and the list comes out
            // empty.
            const i32 count = bodies.type == Value::kTypeNil ? 0 : OVXX::ToCount(OVXX::hashtable.getSize(bodies));
            for (i32 i = 0; i < count; ++i) {
                const Value key = OVXX::hashtable.getKeyAt(bodies, OVXX::N(static_cast<float>(i)));
                // A key without text becomes "?", so the entry is still listed and the comparison
                // of keys shows it.
                out.push_back({key.ToString() != nullptr ? key.ToString() : "?",
                               ObjectOf(OVXX::hashtable.getAt(bodies, OVXX::N(static_cast<float>(i))))});
            }
        });
        return out;
    }
    // The sub-object at those child indexes.
    static Object* PartOf(Object* object, const std::vector<u32>& path) {
        // The path {0, 0} means the first child of the first child. A missing group or an index
        // past the end makes object null, and it stays null for the remaining steps. An empty path
        // returns the object itself.
        for (const u32 index : path) {
            const ObjectGroupAttributes* group = object != nullptr ? object->GetGroupAttributes() : nullptr;
            object = group != nullptr && index < group->GetChildCount() ? group->GetChildAt(index) : nullptr;
        }
        return object;
    }
    static Strings KeysOf(const std::vector<Element>& elements) {
        Strings keys;
        for (const Element& e : elements) {
            keys.push_back(e.key);
        }
        return keys;
    }
    // Both tests compare this with an empty list, so a failure prints the offending lines
    // themselves.
    Strings RagdollLog() {
        Strings lines;
        for (const std::string& line : flow.Host().LogTexts()) {
            if (line.find("[Ragdoll]") != std::string::npos || line.find("Invalid joint") != std::string::npos) {
                lines.push_back(line);
            }
        }
        return lines;
    }

    // The factories runtime objects are made from, when the process has
    // none; made before the host, so they outlive the objects it holds.
    std::unique_ptr<ObjectFactory> objects =
        ObjectFactory::GetCurrent() == nullptr ? std::make_unique<ObjectFactory>() : nullptr;
    std::unique_ptr<ObjectModelFactory> objectModels =
        ObjectModelFactory::GetCurrent() == nullptr ? std::make_unique<ObjectModelFactory>() : nullptr;
    // Members are built from top to bottom and destroyed in reverse, so the classes are registered
    // before the host exists and withdrawn after it is gone.
    Classes classes;
    FlowModelHost flow;
    // Both objects are held by the host; the fixture only points to them.
    Object* anchor = nullptr;
    Object* unit = nullptr;
};

}  // namespace

// Each ragdoll holds the elements of its size at the figure's joints
// (torso and limbs with their masses), joined child to parent, asleep.
TEST_F(CharacterRagdollSamplePack, TheWorkersRagdollsAreBuiltFromTheFiguresSkeleton) {
    EXPECT_EQ(RagdollLog(), Strings{});
    EXPECT_EQ(flow.VarOf(unit, "CharacterAI", "bRagdollOn"), "b:1");
    EXPECT_EQ(flow.ItemsOf(unit, "CharacterAI", "tRagdollElementByLoDIndex"),
              (Strings{"n:1", "n:3", "n:5", "n:7", "n:9"}));
    struct Case {
        int n;
        float torsoMass;
    };
    // The torso gives up mass as limbs join it: from one element to three it drops from 25 to 19,
    // and those 6 are what two thighs weigh at the 3 checked below.
    for (const Case& c : {Case{1, 25.0f}, Case{3, 19.0f}, Case{5, 15.0f}, Case{7, 12.0f}, Case{9, 10.0f}}) {
        SCOPED_TRACE(c.n);
        const std::vector<Element> elements = Elements(c.n);
        Strings keys = KeysOf(elements);
        Strings expected = KeysFor(c.n);
        // The table may list its elements in another order, so both sides are sorted; a missing,
        // extra or doubled key still shows.
        std::sort(keys.begin(), keys.end());
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(keys, expected);
        u32 joints = 0;
        for (const Element& e : elements) {
            ASSERT_NE(e.object, nullptr) << e.key;
            const DYNController* body = e.object->GetDynamicsController();
            ASSERT_NE(body, nullptr) << e.key;
            // An unused ragdoll rests outside the simulation: idle, not enabled and without
            // gravity. The next test expects enabled and gravity to be set once the worker falls.
            EXPECT_FALSE(body->HasState(DYNController::kStateEnabled)) << e.key;
            EXPECT_FALSE(body->HasState(DYNController::kStateGravity)) << e.key;
            EXPECT_TRUE(body->HasState(DYNController::kStateIdle)) << e.key;
            joints += body->GetJointCount();
            if (e.key == "Pbip") {
                EXPECT_FLOAT_EQ(body->GetMass(), c.torsoMass);
            }
            // The thigh weighs the same in each size that has one; the ragdoll of one element
            // never gets here.
            if (e.key == "PLeftUpLeg") {
                EXPECT_FLOAT_EQ(body->GetMass(), 3.0f);
            }
        }
        // Joining n bodies into one tree takes n - 1 joints, 8 for nine elements. The sum fits
        // only if each joint is held by one of its two bodies; counted at both ends it would be
        // 16.
        EXPECT_EQ(joints, static_cast<u32>(c.n - 1));
    }
    // The thighs hang on the torso at the hip joints of the skeleton.
    const std::vector<Element> full = Elements(9);
    Object* torso = nullptr;
    Object* leftThigh = nullptr;
    for (const Element& e : full) {
        torso = e.key == "Pbip" ? e.object : torso;
        leftThigh = e.key == "PLeftUpLeg" ? e.object : leftThigh;
    }
    ASSERT_NE(torso, nullptr);
    ASSERT_NE(leftThigh, nullptr);
    // Joints are found by the CRC32 of their name. This one is held by the thigh, the child, and
    // names the torso as the other object.
    const DYNController::Joint* hip =
        leftThigh->GetDynamicsController()->FindJoint(CRC32::ComputeText("Chest_LeftLeg", 0));
    ASSERT_NE(hip, nullptr);
    EXPECT_EQ(hip->kind, DYNController::kJointUniversal);
    EXPECT_EQ(hip->otherObjectID, torso->GetID());
    const std::array<float, 3> at = flow.PositionOf(leftThigh);
    // These numbers come from the sample skeleton's hip, so moving that joint means changing them
    // too.
    EXPECT_NEAR(at[0], 0.1f, 1e-4f);
    EXPECT_NEAR(at[1], 0.85f, 1e-4f);
}

// Killed, the worker's CharacterAI enters its ragdoll: the nine bodies
// wake and the skeleton follows them; a blast pushes the root body.
TEST_F(CharacterRagdollSamplePack, AKilledOrBlastedWorkerFallsIntoItsNineElements) {
    // Launched: the pool keeps its units suspended until then.
    {
        ScriptTestHost::Scope scope(flow.Host());
        flow.Host().Call(Slot::object_setSuspended, {Handle(unit), Value::MakeBoolean(false), Value::MakeBoolean(true)},
                         true);
    }
    flow.SendTo(unit, "CharacterAI", "onActivateRagDoll", {Arg::Boolean(false)});
    // The message gets three frames to take effect before the state is read.
    for (int i = 0; i < 3; ++i) {
        Step();
    }
    EXPECT_EQ(flow.StateOf(unit, "CharacterAI"), "Ragdoll");
    EXPECT_EQ(flow.VarOf(unit, "CharacterAI", "nCurrentNbRagdollElements"), "n:9");
    const std::vector<Element> elements = Elements(9);
    // A short or empty list would let the loop below pass with bodies missing, so the count is
    // settled first.
    ASSERT_EQ(elements.size(), 9u);
    for (const Element& e : elements) {
        const DYNController* body = e.object->GetDynamicsController();
        EXPECT_TRUE(body->HasState(DYNController::kStateEnabled)) << e.key;
        EXPECT_TRUE(body->HasState(DYNController::kStateGravity)) << e.key;
    }
    Object* root = nullptr;
    for (const Element& e : elements) {
        root = e.key == "Pbip" ? e.object : root;
    }
    ASSERT_NE(root, nullptr);
    // The figure's root joint stands where the root body is.
    flow.PlaceObject(root, 0.5f, 0.7f, -0.25f);
    // The skeleton takes over the moved body's place during a frame, so the joint can only be read
    // after this step.
    Step();
    // The joint is asked of the shape two levels down, not of the unit itself.
    Object* figure = PartOf(unit, {0, 0});
    ASSERT_NE(figure, nullptr);
    std::vector<float> joint;
    {
        ScriptTestHost::Scope scope(flow.Host());
        // The joint has the same name as the torso's element key, which ties the root body to the
        // skeleton.
        joint = flow.Host()
                    .Call(Slot::shape_getSkeletonJointTranslation,
                          {Handle(figure), flow.Host().S("Pbip"), Value::MakeNumber(0.0f)})
                    .Numbers();
    }
    // Has to be fatal, since the lines below index three numbers.
    ASSERT_EQ(joint.size(), 3u);
    EXPECT_NEAR(joint[0], 0.5f, 1e-3f);
    EXPECT_NEAR(joint[1], 0.7f, 1e-3f);
    EXPECT_NEAR(joint[2], -0.25f, 1e-3f);

    // The blast points along x with a last argument of 10, and the root body's speed along x has
    // to come within 1 of that.
    flow.SendTo(unit, "CharacterAI", "onHitByBlast",
                {Arg::Number(1.0f), Arg::Number(0.0f), Arg::Number(0.0f), Arg::Number(10.0f)});
    flow.Flush();
    // The velocity is read after Flush and before the next Step, so no further frame has had a
    // chance to change it.
    const Vector3 v = root->GetDynamicsController()->GetLinearVelocity();
    EXPECT_GE(v.x, 9.0f);
    EXPECT_LE(v.x, 11.0f);
    Step();
    // Read last, so that it covers the fall, the moved root and the blast.
    EXPECT_EQ(RagdollLog(), Strings{});
}
