/*
 * Calls the object functions of the script API by slot through a test host and compares their
 * results and log lines with the state of the engine objects behind them. Each test builds its own
 * host and objects, passes them as handles, and turns returned handles back into pointers, so
 * identity rests on the object and not on the handle number. A Host::Scope keeps handles and texts
 * alive across several calls. The event and AI tests share the global ai_probe recorder: they
 * reset it first, and a hook has to be removed before the locals it captures go away.
 */
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "EngineCore/HighLevel/AI/AIController.h"
#include "EngineCore/HighLevel/AI/AIMessageQueue.h"
#include "EngineCore/HighLevel/AI/AIModel.h"
#include "EngineCore/HighLevel/AI/AIModelInstance.h"
#include "EngineCore/HighLevel/AI/AIModelManager.h"
#include "EngineCore/HighLevel/AI/AIObjectTokens.h"
#include "EngineCore/HighLevel/AI/AIVariable.h"
#include "EngineCore/HighLevel/Animation/AnimBank.h"
#include "EngineCore/HighLevel/Game/Game.h"
#include "EngineCore/HighLevel/Game/GamePlayer.h"
#include "EngineCore/HighLevel/Object/Object.h"
#include "EngineCore/HighLevel/Object/ObjectAttributes/ObjectGroupAttributes.h"
#include "EngineCore/HighLevel/Object/ObjectAttributes/ObjectShapeAttributes.h"
#include "EngineCore/HighLevel/Object/ObjectFactory.h"
#include "EngineCore/HighLevel/Scene/Scene.h"
#include "EngineCore/HighLevel/Sound/SoundBank.h"
#include "EngineCore/Kernel/ResourceFactory.h"
#include "EngineCore/LowLevel/Core/Base/Memory.h"
#include "EngineCore/LowLevel/Core/Files/CRC32.h"
#include "EngineCore/LowLevel/Graphics/GFXMesh.h"
#include "EngineCore/LowLevel/Graphics/GFXMeshInstance.h"
#include "EngineCore/LowLevel/Graphics/GFXSkeleton.h"
#include "EngineCore/ScriptAPI/ScriptAPIArguments.h"
#include "support/AIProbeModel.h"
#include "support/GraphicsDoubles.h"
#include "support/LogRecorder.h"
#include "support/MathExpect.h"
#include "support/ScriptCallValues.h"
#include "support/ScriptTestHost.h"

using Value = OVXX::AIVariable;
using ScriptAPI::Slot;
using Host = ScriptTestHost;

namespace {

// Gives null both for a value that resolves to no entry and for an entry whose object is null.
// Tests that must tell nil from a dead handle therefore look at the value's type as well.
void* HandleObject(Host& host, const Value& value) {
    const HandleEntry* entry = host.GetManager()->ResolveHandle(value);
    return entry != nullptr ? entry->object : nullptr;
}

// Parent and child in one call: object.getParent(child) names parent.
bool IsParentOf(Host& host, Object* parent, Object* child) {
    // The parent passed in must not be null: a child without a parent reads back as no object, and
    // null would then count as a match.
    const Value read = host.Call(Slot::object_getParent, {host.H(kObject, child)}).results[0];
    return HandleObject(host, read) == parent;
}

}  // namespace

// ---- identity and state

TEST(ScriptAPIObjectIdentity, IDsEqualityKindsAndControllers) {
    Host host;
    Object* a = host.AddObject(255);
    Object* b = host.AddObject(0x1a2b);
    Host::Scope scope(host);
    const Value ha = host.H(kObject, a);
    const Value hb = host.H(kObject, b);
    // The ID is written as eight lowercase hex digits with leading zeros, so 255 gives 000000ff. A
    // nil object still yields a text, the one for ID 0.
    EXPECT_EQ(Text(host.Call(Slot::object_getIDString, {ha})), "000000ff");
    EXPECT_EQ(Text(host.Call(Slot::object_getIDString, {hb})), "00001a2b");
    EXPECT_EQ(Text(host.Call(Slot::object_getIDString, {Host::Nil()})), "00000000");

    struct EqualCase {
        Value first;
        Value second;
        bool equal;
    };
    // Equality is about the object named, not the handle: a second handle made for a equals the
    // first. Nil and handle 0 both name nothing, so they equal each other.
    const EqualCase equalCases[] = {
        {Host::Nil(), Host::Nil(), true},
        {ha, Host::Nil(), false},
        {ha, host.H(kObject, a), true},
        {ha, hb, false},
        {Value::MakeHandle(0), Host::Nil(), true},
    };
    for (const EqualCase& c : equalCases) {
        EXPECT_EQ(Boolean(host.Call(Slot::object_isEqualTo, {c.first, c.second})), c.equal);
    }

    // Kind masks: 0 asks for no attribute at all; -1 reads as 0.
    b->CreateAttributes(Object::kAttributeLight, false);
    struct KindCase {
        // A reference to ha or hb, which are locals of the test and outlive the table.
        const Value& object;
        float mask;
        bool kind;
    };
    // Object a has no attributes, so it matches mask 0 and nothing else here. Object b has just
    // the light attribute, bit 4: mask 6 (4 + 2) matches because one shared bit is enough, mask 2
    // shares none, and mask 0 fails because b does have an attribute.
    const KindCase kindCases[] = {
        {ha, 0, true}, {ha, -1, true}, {ha, 4, false}, {hb, 0, false}, {hb, -1, false}, {hb, 4, true}, {hb, 6, true},
        {hb, 2, false},
    };
    for (const KindCase& c : kindCases) {
        EXPECT_EQ(Boolean(host.Call(Slot::object_isKindOf, {c.object, Host::N(c.mask)})), c.kind) << c.mask;
    }

    // Controller types 0-5; 6 is none.
    EXPECT_FALSE(Boolean(host.Call(Slot::object_hasController, {ha, Host::N(0)})));
    ASSERT_NE(a->CreateAIController(), nullptr);
    ASSERT_NE(a->CreateSoundController(), nullptr);
    // Two controllers were created, yet three types answer true: 0, 1 and 5. Type 0 answered false
    // above while a had no controller, and it does so for b below.
    const bool expected[] = {true, true, false, false, false, true, false};
    for (int type = 0; type <= 6; ++type) {
        EXPECT_EQ(Boolean(host.Call(Slot::object_hasController, {ha, Host::N(static_cast<float>(type))})),
                  expected[type])
            << type;
    }
    EXPECT_FALSE(Boolean(host.Call(Slot::object_hasController, {hb, Host::N(0)})));
}

TEST(ScriptAPIObjectIdentity, FlagsWalkTheAncestorsAndSuspensionReachesDescendantsWhenAsked) {
    Host host;
    Object* root = host.AddObject(1);
    Object* child = host.AddObject(2);
    Object* grandchild = host.AddObject(3);
    Host::Scope scope(host);
    const Value hRoot = host.H(kObject, root);
    const Value hChild = host.H(kObject, child);
    const Value hGrand = host.H(kObject, grandchild);
    host.Call(Slot::object_setParent, {hChild, hRoot, Host::B(true)});
    host.Call(Slot::object_setParent, {hGrand, hChild, Host::B(true)});
    // Visibility is set on the whole chain, because a single hidden ancestor would make the
    // grandchild read as hidden. The reflection and refraction flags aren't set here: the first
    // check in the loop relies on new objects having them on.
    for (const Value& h : {hRoot, hChild, hGrand}) {
        host.Call(Slot::object_setVisible, {h, Host::B(true)});
    }

    struct Case {
        Slot set;
        Slot read;
    };
    const Case cases[] = {
        {Slot::object_setVisible, Slot::object_isVisible},
        {Slot::object_setCanBeReflected, Slot::object_canBeReflected},
        {Slot::object_setCanBeRefracted, Slot::object_canBeRefracted},
    };
    // Just the root's flag changes in this loop; the grandchild's own flag stays on. Its answer
    // follows the root's because the read combines the flags up the chain, so restoring the root
    // alone is enough to bring it back.
    for (const Case& c : cases) {
        EXPECT_TRUE(Boolean(host.Call(c.read, {hGrand})));
        host.Call(c.set, {hRoot, Host::B(false)});
        EXPECT_FALSE(Boolean(host.Call(c.read, {hGrand})));
        EXPECT_FALSE(Boolean(host.Call(c.read, {hRoot})));
        host.Call(c.set, {hRoot, Host::N(0)});  // 0 is true
        EXPECT_TRUE(Boolean(host.Call(c.read, {hGrand})));
        EXPECT_FALSE(Boolean(host.Call(c.read, {Host::Nil()})));
    }

    host.Call(Slot::object_setDebugListed, {hChild, Host::B(false)});
    EXPECT_FALSE(Boolean(host.Call(Slot::object_isDebugListed, {hChild})));
    // The stored bit has the reverse sense of the script call: 0x800 is set when the object is not
    // listed.
    EXPECT_NE(child->GetStateFlags() & 0x800u, 0u);
    EXPECT_TRUE(Boolean(host.Call(Slot::object_isDebugListed, {hRoot})));

    // The last argument decides whether descendants follow. With false the root alone is
    // suspended; with true the change passes through the child down to the grandchild.
    host.Call(Slot::object_setSuspended, {hRoot, Host::B(true), Host::B(false)});
    EXPECT_NE(root->GetStateFlags() & Object::kStateSuspended, 0u);
    EXPECT_EQ(child->GetStateFlags() & Object::kStateSuspended, 0u);
    host.Call(Slot::object_setSuspended, {hRoot, Host::B(true), Host::B(true)});
    EXPECT_NE(grandchild->GetStateFlags() & Object::kStateSuspended, 0u);
    // Nil reads as false, so this resumes the child and what lies below it. The change goes down
    // and never up: the root stays suspended.
    host.Call(Slot::object_setSuspended, {hChild, Host::Nil(), Host::B(true)});
    EXPECT_EQ(grandchild->GetStateFlags() & Object::kStateSuspended, 0u);
    EXPECT_NE(root->GetStateFlags() & Object::kStateSuspended, 0u);
}

TEST(ScriptAPIObjectIdentity, DistanceSettingsAreStoredAsGivenAndNonFiniteOnesRefused) {
    Host host;
    Object* object = host.AddObject(1);
    Host::Scope scope(host);
    const Value h = host.H(kObject, object);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Near 50 is larger than far 10, and the fade time is negative. The getters below return the
    // same numbers, so nothing is swapped or clamped on the way in.
    host.Call(Slot::object_setDistanceClippingThresholds, {h, Host::N(50), Host::N(10)});
    host.Call(Slot::object_setDistanceClippingFadeTime, {h, Host::N(-2)});
    EXPECT_EQ(object->GetFadeNearDistance(), 50.0f);
    EXPECT_EQ(object->GetFadeFarDistance(), 10.0f);
    EXPECT_EQ(object->GetFadeTime(), -2.0f);
    // The two values land in the activation and deactivation distances, in that order. The text
    // "30" is converted to a number first.
    host.Call(Slot::object_setUserValues, {h, host.S("30"), Host::N(40)});
    EXPECT_EQ(object->GetActivationDistance(), 30.0f);
    EXPECT_EQ(object->GetDeactivationDistance(), 40.0f);

    // The message counts the object itself as argument 1, so the NaN in the first threshold is
    // argument 2.
    const Host::CallResult refused = host.Call(Slot::object_setDistanceClippingThresholds, {h, Host::N(nan), Host::N(1)});
    EXPECT_EQ(refused.log,
              std::vector<std::string>{"object.setDistanceClippingThresholds : invalid argument 2 (not finite)"});
    // Here the first value, 1, is acceptable and the second is not. The activation distance still
    // reads 30 afterwards, so both values are checked before either is stored.
    host.Call(Slot::object_setUserValues, {h, Host::N(1), Host::N(std::numeric_limits<float>::infinity())});
    EXPECT_EQ(object->GetFadeNearDistance(), 50.0f);
    EXPECT_EQ(object->GetActivationDistance(), 30.0f);

    struct Case {
        Slot slot;
        u32 flag;
    };
    // Each switch maps to one state bit, whose name can differ from the script name: setPickable
    // drives the distance activation bit, and setUpdateOnlyInView the visibility activation bit.
    // Nil switches a bit off just as false would.
    for (const Case& c : {Case{Slot::object_enableDistanceClipping, Object::kStateDistanceFade},
                          Case{Slot::object_setPickable, Object::kStateDistanceActivated},
                          Case{Slot::object_setUpdateOnlyInView, Object::kStateVisibilityActivated}}) {
        host.Call(c.slot, {h, Host::B(true)});
        EXPECT_NE(object->GetStateFlags() & c.flag, 0u);
        host.Call(c.slot, {h, Host::Nil()});
        EXPECT_EQ(object->GetStateFlags() & c.flag, 0u);
    }
    // Activity is kept in the update flags and not in the state flags checked above, so it is
    // changed directly on the object.
    object->SetUpdateFlag(Object::kUpdateActive, false);
    EXPECT_FALSE(Boolean(host.Call(Slot::object_isActive, {h})));
    object->SetUpdateFlag(Object::kUpdateActive, true);
    EXPECT_TRUE(Boolean(host.Call(Slot::object_isActive, {h})));
}

TEST(ScriptAPIObjectIdentity, SceneHandlesOfObjectsInNoSceneReadAsInvalid) {
    Host host;
    Object* loose = host.AddObject(1);
    Object* placed = host.AddObject(2, 1);
    Scene* scene = host.AddScene("Field", true);
    placed->SetScene(scene);
    Host::Scope scope(host);
    const Value none = host.Call(Slot::object_getScene, {host.H(kObject, loose)}).results[0];
    // An object that exists but has no scene gives a value of handle type that resolves to
    // nothing. A nil object, checked further down, gives nil instead, so a caller can't test for a
    // missing scene by comparing with nil.
    EXPECT_EQ(none.type, Value::kTypeHandle);
    EXPECT_EQ(HandleObject(host, none), nullptr);
    const Value some = host.Call(Slot::object_getScene, {host.H(kObject, placed)}).results[0];
    EXPECT_EQ(HandleObject(host, some), scene);
    // Two reads of the same scene return different handle numbers. Handles must be compared by
    // what they resolve to, never by their words.
    EXPECT_NE(some.word, host.Call(Slot::object_getScene, {host.H(kObject, placed)}).results[0].word);
    EXPECT_EQ(host.Call(Slot::object_getScene, {Host::Nil()}).results[0].type, Value::kTypeNil);
    placed->SetScene(nullptr);
    EXPECT_EQ(Text(host.Call(Slot::object_getModelName, {host.H(kObject, loose)})), "");
}

// ---- hierarchy

TEST(ScriptAPIObjectHierarchy, ChildrenAreListedInOrderAndDetachingTheLastDropsTheGroup) {
    Host host;
    Object* parent = host.AddObject(1);
    Object* first = host.AddObject(2);
    Object* second = host.AddObject(3);
    Host::Scope scope(host);
    const Value hParent = host.H(kObject, parent);
    host.Call(Slot::object_setParent, {host.H(kObject, first), hParent, Host::B(true)});
    host.Call(Slot::object_setParent, {host.H(kObject, second), hParent, Host::B(true)});
    EXPECT_EQ(Number(host.Call(Slot::object_getChildCount, {hParent})), 2.0f);
    EXPECT_TRUE(IsParentOf(host, parent, first));
    struct Case {
        float index;
        Object* child;
    };
    // The index is brought into shape before the lookup: -1 reads as 0 and 1.9 loses its fraction
    // to become 1. With two children, index 2 is past the end and gives nil.
    for (const Case& c : {Case{-1, first}, Case{0, first}, Case{1.9f, second}, Case{2, nullptr}}) {
        const Host::CallResult r = host.Call(Slot::object_getChildAt, {hParent, Host::N(c.index)});
        ASSERT_EQ(r.count, 1);
        // For a missing child the value itself must be nil; comparing the resolved object with
        // null would also accept a dead handle.
        EXPECT_EQ(c.child == nullptr ? r.results[0].type == Value::kTypeNil : HandleObject(host, r.results[0]) == c.child,
                  true)
            << c.index;
    }

    // The same parent again: detached, then last.
    host.Call(Slot::object_setParent, {host.H(kObject, first), hParent, Host::B(true)});
    // The order was first, second. Detaching and appending turns it into second, first, so the
    // object is now found at index 1.
    EXPECT_EQ(HandleObject(host, host.Call(Slot::object_getChildAt, {hParent, Host::N(1)}).results[0]), first);

    // Nil detaches; the last child leaving takes the group attribute.
    host.Call(Slot::object_setParent, {host.H(kObject, first), Host::Nil(), Host::B(true)});
    // Mask 2 asks for the group attribute. The second child is still attached, so the parent keeps
    // it for now.
    EXPECT_TRUE(Boolean(host.Call(Slot::object_isKindOf, {hParent, Host::N(2)})));
    host.Call(Slot::object_setParent, {host.H(kObject, second), Host::Nil(), Host::B(true)});
    EXPECT_EQ(Number(host.Call(Slot::object_getChildCount, {hParent})), 0.0f);
    EXPECT_FALSE(Boolean(host.Call(Slot::object_isKindOf, {hParent, Host::N(2)})));
    EXPECT_EQ(host.Call(Slot::object_getParent, {host.H(kObject, second)}).results[0].type, Value::kTypeNil);
    EXPECT_EQ(host.Call(Slot::object_getChildAt, {hParent, Host::N(0)}).results[0].type, Value::kTypeNil);
}

TEST(ScriptAPIObjectHierarchy, ReparentingKeepsOrRereadsThePlacementAndRefusesCycles) {
    Host host;
    Object* parent = host.AddObject(1);
    Object* child = host.AddObject(2);
    Object* grandchild = host.AddObject(3);
    parent->GetTransform().SetTranslation({10, 0, 0}, Transform::kSpaceGlobal);
    parent->GetTransform().Update();
    child->GetTransform().SetTranslation({1, 2, 3}, Transform::kSpaceGlobal);
    child->GetTransform().Update();
    Host::Scope scope(host);
    const Value hParent = host.H(kObject, parent);
    const Value hChild = host.H(kObject, child);
    // True as the last argument keeps the global placement. With the parent at x = 10 and the
    // child at x = 1, the child's local x has to become -9 for the global one to stay 1.
    host.Call(Slot::object_setParent, {hChild, hParent, Host::B(true)});
    child->GetTransform().Update();
    EXPECT_TRUE(Vector3Near(child->GetGlobalPosition(), {1, 2, 3}, 1e-5f));

    // Again with true: still in place; with false the old global values
    // become local ones in the parent's space.
    host.Call(Slot::object_setParent, {hChild, hParent, Host::B(true)});
    child->GetTransform().Update();
    EXPECT_TRUE(Vector3Near(child->GetGlobalPosition(), {1, 2, 3}, 1e-5f));
    // With false the global (1, 2, 3) is taken over unchanged as the local position, so the
    // parent's offset is added on top: 10 + 1 = 11 for x, while y and z stay because the parent
    // has 0 there.
    host.Call(Slot::object_setParent, {hChild, hParent, Host::B(false)});
    child->GetTransform().Update();
    EXPECT_TRUE(Vector3Near(child->GetGlobalPosition(), {11, 2, 3}, 1e-5f));

    // The object itself as parent only detaches it.
    host.Call(Slot::object_setParent, {hChild, hChild, Host::B(true)});
    EXPECT_FALSE(IsParentOf(host, parent, child));
    EXPECT_EQ(child->GetStateFlags() & Object::kStateHasParent, 0u);

    // A parent inside the subtree: refused, the hierarchy stays a tree.
    host.Call(Slot::object_setParent, {host.H(kObject, grandchild), hChild, Host::B(true)});
    // Restores the chain parent, child, grandchild that the next call tries to close into a loop
    // by putting the parent under the grandchild.
    host.Call(Slot::object_setParent, {hChild, hParent, Host::B(true)});
    const Host::CallResult refused =
        host.Call(Slot::object_setParent, {hParent, host.H(kObject, grandchild), Host::B(true)});
    // The refusal is silent: no log line is written, so a script can notice it just by reading the
    // hierarchy back. The existing links above and below the child are untouched.
    EXPECT_TRUE(refused.log.empty());
    EXPECT_EQ(parent->GetStateFlags() & Object::kStateHasParent, 0u);
    EXPECT_TRUE(IsParentOf(host, child, grandchild));
    EXPECT_TRUE(IsParentOf(host, parent, child));

    // An invalid parent detaches.
    host.Call(Slot::object_setParent, {hChild, Value::MakeHandle(9999), Host::B(true)});
    EXPECT_EQ(child->GetStateFlags() & Object::kStateHasParent, 0u);
}

TEST(ScriptAPIObjectHierarchy, ParentJointsAreFoundByTheCrcOfTheirName) {
    Host host;
    Object* parent = host.AddObject(1);
    Object* child = host.AddObject(2);
    Object* plainParent = host.AddObject(3);
    Object* orphan = host.AddObject(4);
    parent->CreateAttributes(Object::kAttributeShape, false);
    GFXSkeleton* skeleton = MEM_NEW(kMemoryTagMeshes, GFXSkeleton);
    for (const char* name : {"Hip", "Spine", "Hand"}) {
        // A joint is given the CRC-32 of its name and not the name itself. The lookup therefore
        // has to hash the same bytes, which is why "hand" doesn't find "Hand" further down.
        ASSERT_TRUE(skeleton->AddJoint(
            GFXSkeleton::Joint(CRC32::ComputeText(name, 0), {0, 1, 0}, Quaternion::Identity(), {1, 1, 1})));
    }
    skeleton->ComputeBindPose();
    GFXMesh* mesh = graphics_doubles::MakeBoxMesh({{0, 0, 0}, {1, 1, 1}});
    mesh->SetFlags(GFXMesh::kFlagSkinned);
    mesh->SetSkeleton(skeleton);
    // The mesh keeps its own reference to the skeleton, so the one from creation is given back
    // here. The same is done with the mesh once the shape holds it.
    skeleton->Release();
    auto* shape = static_cast<ObjectShapeAttributes*>(parent->GetAttributes(Object::kAttributeShape));
    ASSERT_TRUE(shape->SetMesh(mesh));
    mesh->Release();

    Host::Scope scope(host);
    const Value hChild = host.H(kObject, child);
    host.Call(Slot::object_setParent, {hChild, host.H(kObject, parent), Host::B(true)});
    // The orphan is attached and then detached again, so it reaches the refused cases as an object
    // that had a parent but has none now.
    host.Call(Slot::object_setParent, {host.H(kObject, orphan), host.H(kObject, plainParent), Host::B(true)});
    host.Call(Slot::object_setParent, {host.H(kObject, orphan), Host::Nil(), Host::B(true)});
    const Value hPlainChild = host.H(kObject, host.AddObject(5));
    host.Call(Slot::object_setParent, {hPlainChild, host.H(kObject, plainParent), Host::B(true)});

    EXPECT_TRUE(Boolean(host.Call(Slot::object_setParentJoint, {hChild, host.S("Hand")})));
    // The unsigned CRC is stored in a signed field, so the expected value is cast the same way
    // before comparing.
    EXPECT_EQ(child->GetParentJoint(), static_cast<i32>(CRC32::ComputeText("Hand", 0)));
    EXPECT_NE(child->GetStateFlags() & Object::kStateOnParentJoint, 0u);
    struct Case {
        Value object;
        Value name;
    };
    // Each row fails for its own reason: a joint that doesn't exist, a name in the wrong case, a
    // nil name, an object without a parent, a parent without a skeleton, and no object at all.
    const Case refused[] = {
        {hChild, host.S("Foot")},
        {hChild, host.S("hand")},
        {hChild, Host::Nil()},
        {host.H(kObject, orphan), host.S("Hand")},
        {hPlainChild, host.S("Hand")},
        {Host::Nil(), host.S("Hand")},
    };
    for (const Case& c : refused) {
        EXPECT_FALSE(Boolean(host.Call(Slot::object_setParentJoint, {c.object, c.name})));
    }
    // A refused call leaves the joint set earlier in place instead of clearing it.
    EXPECT_EQ(child->GetParentJoint(), static_cast<i32>(CRC32::ComputeText("Hand", 0)));
    host.Call(Slot::object_clearParentJoint, {hChild});
    // -1 is the value for no joint; the state bit is cleared along with it.
    EXPECT_EQ(child->GetParentJoint(), -1);
    EXPECT_EQ(child->GetStateFlags() & Object::kStateOnParentJoint, 0u);
}

// ---- native pointers

TEST(ScriptAPIObjectNative, RetainsGiveTokensNotAddressesAndReleasesMustMatch) {
    Host host;
    ObjectFactory factory;
    // Made by a factory with a reference owned by the test, so the counts below can be followed
    // exactly and the object's end depends on the releases made here.
    Object* object = factory.CreateObject(0, 77);
    ASSERT_NE(object, nullptr);
    Host::Scope scope(host);
    const Value h = host.H(kObject, object);
    const Host::CallResult retained = host.Call(Slot::object_retainNativePointer, {h});
    ASSERT_EQ(retained.count, 1);
    const Value token = retained.results[0];
    EXPECT_EQ(token.type, Value::kTypeHandle);
    // The script receives a number from the token table, which maps the object to that number, so
    // no address reaches it. The retain adds one reference to the one from creation, giving 2.
    EXPECT_EQ(token.word, AIObjectTokens::Find(object));
    EXPECT_EQ(object->GetReferenceCount(), 2);
    // Nil yields no result at all, which differs from one result that is nil.
    EXPECT_EQ(host.Call(Slot::object_retainNativePointer, {Host::Nil()}).count, 0);

    const Value back = host.Call(Slot::object_getHandleFromNativePointer, {token}).results[0];
    EXPECT_EQ(HandleObject(host, back), object);
    // A plain handle number, 0 and non-handles name no object.
    for (const Value& other : {h, Value::MakeHandle(0), Host::N(1), Host::Nil()}) {
        EXPECT_EQ(host.Call(Slot::object_getHandleFromNativePointer, {other}).results[0].type, Value::kTypeNil);
    }
    // A plain handle releases nothing and warns.
    LogRecorder log;
    host.Call(Slot::object_releaseNativePointer, {h});
    EXPECT_EQ(object->GetReferenceCount(), 2);
    EXPECT_EQ(log.Count("object.releaseNativePointer : no matching retain"), 1);

    // The last reference goes with the release: the handles read as dead.
    object->Release();
    // The test's own reference was just given back, taking the count from 2 to 1. This release
    // removes the last one, and the object is destroyed.
    host.Call(Slot::object_releaseNativePointer, {token});
    EXPECT_EQ(HandleObject(host, h), nullptr);
    EXPECT_EQ(HandleObject(host, back), nullptr);
    EXPECT_EQ(host.Call(Slot::object_getHandleFromNativePointer, {token}).results[0].type, Value::kTypeNil);
    // The token died with the object, so releasing it again finds no retain. The count of 2 is
    // this warning plus the one from the plain handle above.
    host.Call(Slot::object_releaseNativePointer, {token});
    EXPECT_EQ(log.Count("object.releaseNativePointer : no matching retain"), 2);
}

// ---- events

TEST(ScriptAPIObjectEvents, QueuedEventsCarryTheAcceptedValuesAndReachTheShortName) {
    ai_probe::Reset();
    Host host;
    Object* object = host.AddObject(7);
    Object* other = host.AddObject(8);
    GamePlayer* user = host.AddUser(1);
    ASSERT_NE(host.Attach(object, ai_probe::kName), nullptr);
    {
        Host::Scope scope(host);
        const Host::CallResult r =
            host.Call(Slot::object_sendEvent, {host.H(kObject, object), host.S("Probe"), host.S("onX"), Host::N(1),
                                               host.H(AIModelManager::kHandleUser, user), host.S("s")});
        // A user handle can't travel in an event. The value is dropped with a log line and the
        // rest is still sent, so the event arrives as onX(n:1,s:s).
        EXPECT_EQ(r.log, std::vector<std::string>{
                             "object.sendEvent: Unsupported handle argument type : only use object handles"});
        // The number after the object is the delay, 0.5. Two values are dropped, the handle that
        // resolves to nothing and the value of type 0x42, each with its own line. Nil is a proper
        // value and is kept, which leaves onY(o:8,nil,b:1). The model is named by a path, but its
        // last part is enough to reach Probe.
        const Host::CallResult odd =
            host.Call(Slot::object_postEvent, {host.H(kObject, object), Host::N(0.5f), host.S("Folder/Probe"),
                                               host.S("onY"), Value::MakeHandle(9999), Value::Make(0x42, 0, nullptr),
                                               host.H(kObject, other), Host::Nil(), Host::B(true)});
        EXPECT_EQ(odd.log, (std::vector<std::string>{
                               "Unsupported handle argument type : only use object handles",
                               "Unsupported argument : please contact support (because it should be)"}));
        host.Call(Slot::object_sendEvent, {Host::Nil(), host.S("Probe"), host.S("onX")});
    }
    // Sending just queues: no handler has run yet. The scope has also ended by now, so the queued
    // events must hold their values without relying on its handles and texts.
    EXPECT_TRUE(ai_probe::Events().empty());
    host.RunFrames(1, 0.1f);
    EXPECT_EQ(ai_probe::Events(), std::vector<std::string>{"onX(n:1,s:s)"});
    // One frame of 0.1 has passed, which was enough for onX but not for the delay of 0.5. Six more
    // bring the total to 0.7, past the delay of onY.
    host.RunFrames(6, 0.1f);
    EXPECT_EQ(ai_probe::Events(), (std::vector<std::string>{"onX(n:1,s:s)", "onY(o:8,nil,b:1)"}));
}

TEST(ScriptAPIObjectEvents, ImmediateEventsRunNestedEvenOnDisabledInstancesAndKeepTheCallersValues) {
    ai_probe::Reset();
    Host host;
    Object* caller = host.AddObject(1);
    Object* target = host.AddObject(2);
    AIModelInstance* callerInstance = host.Attach(caller, ai_probe::kName);
    AIModelInstance* targetInstance = host.Attach(target, ai_probe::kName);
    ASSERT_NE(callerInstance, nullptr);
    ASSERT_NE(targetInstance, nullptr);
    // An immediate event is expected to run even though its target is switched off.
    targetInstance->SetEnabled(false);

    host.RunAs(callerInstance, [&] {
        // One outermost call: the caller's handles and texts live until
        // it ends.
        Host::Scope scope(host);
        const Value hTarget = host.H(kObject, target);
        const Value hCaller = host.H(kObject, caller);
        // Copied into the string pool before the nested call. If ending the nested handler reset
        // the pool, the "nested" text or a later one could overwrite these bytes, and the
        // comparison below would fail.
        const char* text = Value::StringPoolCopy("kept");
        ai_probe::Calls().clear();
        ai_probe::SetHook([&](OVXX::AIModel*, const std::string& handler, int, const Value*) {
            if (handler == "onX") {
                // Handles and texts made by the nested handler.
                host.Call(Slot::object_getParent, {host.H(kObject, target)});
                Value::StringPoolCopy("nested");
            }
        });
        // No frame is run before the check: the handler has finished by the time this call
        // returns. "Pkg/Probe" reaches the model through the last part of its path.
        host.Call(Slot::object_sendEventImmediate,
                  {hTarget, host.S("Pkg/Probe"), host.S("onX"), host.S("a"), hCaller, Host::Nil()});
        // The hook captures locals by reference, so it is removed once the call it was meant for
        // is over.
        ai_probe::SetHook(nullptr);
        EXPECT_EQ(ai_probe::Events(), std::vector<std::string>{"onX(s:a,o:1,nil)"});
        EXPECT_EQ(HandleObject(host, hTarget), target);
        EXPECT_EQ(HandleObject(host, hCaller), caller);
        EXPECT_STREQ(text, "kept");

        // Past 64 values the first 64 pass, with a warning.
        std::vector<Value> many = {hTarget, host.S("Probe"), host.S("onY")};
        // The object, model and handler name in front don't count towards the limit. Of the
        // numbers 0 to 69, the first 64 are 0 to 63.
        for (int i = 0; i < 70; ++i) {
            many.push_back(Host::N(static_cast<float>(i)));
        }
        ai_probe::Calls().clear();
        const Host::CallResult r = host.Call(Slot::object_sendEventImmediate, many);
        ASSERT_EQ(ai_probe::Events().size(), 1u);
        // The closing bracket in the search text matters: it shows that 63 is the last value
        // passed, not just one of them.
        EXPECT_NE(ai_probe::Events()[0].find("n:63)"), std::string::npos);
        EXPECT_EQ(r.log, std::vector<std::string>{"object.sendEventImmediate: only the first 64 arguments are passed"});

        // No model, no handler name, no instance: nothing runs.
        ai_probe::Calls().clear();
        // In turn, a model the object doesn't have, an empty handler name and a nil model name.
        // Each call returns without running a handler.
        host.Call(Slot::object_sendEventImmediate, {hTarget, host.S("Missing"), host.S("onX")});
        host.Call(Slot::object_sendEventImmediate, {hTarget, host.S("Probe"), host.S("")});
        host.Call(Slot::object_sendEventImmediate, {hTarget, Host::Nil(), host.S("onX")});
        EXPECT_TRUE(ai_probe::Events().empty());
    });
}

TEST(ScriptAPIObjectEvents, ImmediateEventsFreeTheTextsOfTheirArgumentsAfterTheHandler) {
    ai_probe::Reset();
    Host host;
    Object* target = host.AddObject(1);
    ASSERT_NE(host.Attach(target, ai_probe::kName), nullptr);
    // Past the pooled sizes, a text argument is a counted heap block.
    const std::string longText(300, 'x');
    // Each send opens and closes its own scope, so whatever is temporary has to be gone when the
    // lambda returns.
    const auto send = [&] {
        Host::Scope scope(host);
        host.Call(Slot::object_sendEventImmediate,
                  {host.H(kObject, target), host.S("Probe"), host.S("onX"), host.S(longText), host.S("a")});
    };
    send();
    // Counted after one send, so that storage set up once and then kept doesn't look like a leak.
    // Two more sends must leave the number unchanged; a text block lost per send would raise it by
    // 2.
    const i32 before = Memory::GetAllocationCount();
    send();
    send();
    EXPECT_EQ(Memory::GetAllocationCount(), before);
    // Proves that the handler ran three times; otherwise equal counts could also come from sends
    // that did nothing.
    EXPECT_EQ(ai_probe::Events().size(), 3u);
}

TEST(ScriptAPIObjectEvents, ImmediateEventsSentBackToTheCallerNestAtMost32DeepAcrossFamilies) {
    ai_probe::Reset();
    Host host;
    Object* object = host.AddObject(1);
    GamePlayer* player = host.AddUser(1);
    AIModelInstance* instance = host.Attach(object, ai_probe::kName);
    ASSERT_NE(instance, nullptr);
    ASSERT_NE(host.Attach(player, ai_probe::kName), nullptr);
    // Counts handler runs over the whole chain and doesn't go down again, so it ends as the depth
    // reached.
    int depth = 0;
    // The handler sends onX back to its own instance, alternating with the
    // user's: one counter limits both.
    ai_probe::SetHook([&](OVXX::AIModel*, const std::string& handler, int, const Value*) {
        if (handler == "onX") {
            ++depth;
            // The outer call starts at the object, so odd depths send to the user and even ones to
            // the object. The hook has no stop of its own; the chain ends just because a send is
            // refused.
            if (depth % 2 == 0) {
                host.Call(Slot::object_sendEventImmediate, {host.H(kObject, object), host.S("Probe"), host.S("onX")});
            } else {
                host.Call(Slot::user_sendEventImmediate,
                          {host.H(AIModelManager::kHandleUser, player), host.S("Probe"), host.S("onX")});
            }
        }
    });
    LogRecorder log;
    host.RunAs(instance, [&] {
        host.Call(Slot::object_sendEventImmediate, {host.H(kObject, object), host.S("Probe"), host.S("onX")});
    });
    ai_probe::SetHook(nullptr);
    // The outermost send counts as level 1. The handler at depth 32 tries one more send, which is
    // refused, and since each handler sends once, unwinding adds no further attempts. That leaves
    // exactly one warning, whichever family logs it.
    EXPECT_EQ(depth, 32);
    EXPECT_EQ(log.Count("object.sendEventImmediate: too many nested immediate events") +
                  log.Count("user.sendEventImmediate ( ) : too many nested immediate events"),
              1);

    // The counter is back to 0: a plain call runs again.
    ai_probe::Calls().clear();
    // Works if each level gave back its count on the way out; a counter left at the limit would
    // refuse this call too.
    host.Call(Slot::object_sendEventImmediate, {host.H(kObject, object), host.S("Probe"), host.S("onY")});
    EXPECT_EQ(ai_probe::Events(), std::vector<std::string>{"onY()"});
}

// ---- AI models and variables

TEST(ScriptAPIObjectAI, ModelsAreAddedOnceResolvedAgainstTheRunningModelAndMatchedByTheirNames) {
    ai_probe::Reset();
    Host host;
    Object* object = host.AddObject(1);
    Object* unit = host.AddObject(2);
    // Two models share the short name Probe, one at the top and one in the folder Units, so the
    // checks below can tell which of them a name picks.
    ASSERT_NE(host.GetModel(ai_probe::kName), nullptr);
    ASSERT_NE(host.GetModel("Units/Probe"), nullptr);
    AIModelInstance* unitInstance = host.Attach(unit, "Units/Probe");
    ASSERT_NE(unitInstance, nullptr);
    {
        Host::Scope scope(host);
        const Value h = host.H(kObject, object);
        EXPECT_EQ(Number(host.Call(Slot::object_getAIModelCount, {h})), 0.0f);
        // The second add also answers true but doesn't attach a second instance, as the count of 1
        // shows.
        for (int i = 0; i < 2; ++i) {
            EXPECT_TRUE(Boolean(host.Call(Slot::object_addAIModel, {h, host.S("Probe")})));
        }
        EXPECT_EQ(Number(host.Call(Slot::object_getAIModelCount, {h})), 1.0f);
        // A name that climbs out of its folder, an unknown one and an empty one are refused, and
        // the model already attached stays.
        for (const char* refused : {"../Probe", "Missing", ""}) {
            EXPECT_FALSE(Boolean(host.Call(Slot::object_addAIModel, {h, host.S(refused)}))) << refused;
        }
        EXPECT_EQ(Number(host.Call(Slot::object_getAIModelCount, {h})), 1.0f);
        host.Call(Slot::object_removeAIModel, {h, host.S("Probe")});
        EXPECT_EQ(Number(host.Call(Slot::object_getAIModelCount, {h})), 0.0f);
    }
    // Inside a model of folder Units a bare name means Units/<name>.
    host.RunAs(unitInstance, [&] {
        Host::Scope scope(host);
        const Value h = host.H(kObject, object);
        // The object has no model at this point, so the name read back next shows what this call
        // resolved "Probe" to.
        EXPECT_TRUE(Boolean(host.Call(Slot::object_addAIModel, {h, host.S("Probe")})));
        EXPECT_EQ(Text(host.Call(Slot::object_getAIModelNameAt, {h, Host::N(0)})), "Units/Probe");
    });

    Host::Scope scope(host);
    const Value h = host.H(kObject, object);
    struct Case {
        const char* name;
        bool has;
    };
    // The object now has Units/Probe. The check compares with the last part of the name, so
    // "Probe" matches and the full path does not. Case, length and trailing spaces must agree
    // exactly.
    for (const Case& c : {Case{"Probe", true}, Case{"Units/Probe", false}, Case{"probe", false}, Case{"Prob", false},
                          Case{"Probe ", false}}) {
        EXPECT_EQ(Boolean(host.Call(Slot::object_hasAIModel, {h, host.S(c.name)})), c.has) << c.name;
    }
    // With one model, index 1 is past the end and gives an empty text, while -1 is read as 0.
    EXPECT_EQ(Text(host.Call(Slot::object_getAIModelNameAt, {h, Host::N(1)})), "");
    EXPECT_EQ(Text(host.Call(Slot::object_getAIModelNameAt, {h, Host::N(-1)})), "Units/Probe");
    // Removal compares the resource name.
    host.Call(Slot::object_removeAIModel, {h, host.S("Probe")});
    // Nothing was removed, although hasAIModel accepts "Probe": the resource is called
    // Units/Probe, and removal wants that name.
    EXPECT_EQ(Number(host.Call(Slot::object_getAIModelCount, {h})), 1.0f);
    // Passing back the name the API itself reports is what makes the removal work.
    host.Call(Slot::object_removeAIModel, {h, host.Call(Slot::object_getAIModelNameAt, {h, Host::N(0)}).results[0]});
    EXPECT_EQ(Number(host.Call(Slot::object_getAIModelCount, {h})), 0.0f);
    EXPECT_EQ(Text(host.Call(Slot::object_getAIState, {h, host.S("Probe")})), "");
}

TEST(ScriptAPIObjectAI, AnInstanceRunningAnywhereOnTheStackIsNotRemoved) {
    ai_probe::Reset();
    Host host;
    Object* a = host.AddObject(1);
    Object* b = host.AddObject(2);
    AIModelInstance* outer = host.Attach(a, ai_probe::kName);
    ASSERT_NE(host.Attach(b, ai_probe::kName), nullptr);
    ASSERT_NE(outer, nullptr);
    // a runs, sends onX to b at once, and b's handler removes a's model.
    ai_probe::SetHook([&](OVXX::AIModel*, const std::string& handler, int, const Value*) {
        if (handler == "onX") {
            // Instance a isn't the innermost one here, but its call is still open further down the
            // stack. Removing it would take it away under its own running code, so the request is
            // refused; the next line tries the same with b, whose handler is running right now.
            host.Call(Slot::object_removeAIModel, {host.H(kObject, a), host.S("Probe")});
            host.Call(Slot::object_removeAIModel, {host.H(kObject, b), host.S("Probe")});
        }
    });
    host.RunAs(outer, [&] {
        host.Call(Slot::object_sendEventImmediate, {host.H(kObject, b), host.S("Probe"), host.S("onX")});
    });
    ai_probe::SetHook(nullptr);
    // Both controllers still have their instance, so neither request was carried out later when
    // the calls ended.
    EXPECT_EQ(a->GetAIController()->GetInstanceCount(), 1u);
    EXPECT_EQ(b->GetAIController()->GetInstanceCount(), 1u);
}

TEST(ScriptAPIObjectAI, VariablesTakeOnlyValuesThatSuitTheirType) {
    ai_probe::Reset();
    Host host;
    Object* object = host.AddObject(1);
    Object* target = host.AddObject(12);
    AIModelInstance* instance = host.Attach(object, ai_probe::kName);
    ASSERT_NE(instance, nullptr);
    Host::Scope scope(host);
    const Value h = host.H(kObject, object);
    // Gives hObj a value before the table runs, so the rejected text "x" can be seen to leave the
    // object with ID 12 in place.
    host.Call(Slot::object_setAIVariable, {h, host.S("Probe"), host.S("hObj"), host.H(kObject, target)});
    struct Case {
        const char* variable;
        Value value;
        bool ok;
        const char* reads;
    };
    // The rows depend on their order, because each reads back what earlier rows left behind. "12"
    // converts to a number, but "12a" doesn't convert as a whole, so nCount stays 12. A number
    // becomes text for sName, while bFlag takes booleans alone and nCount refuses them. Nil
    // empties a handle variable, and an unknown variable reads as nil.
    const Case cases[] = {
        {"nCount", host.S("12"), true, "n:12"},  {"nCount", host.S("12a"), false, "n:12"},
        {"nCount", Host::B(true), false, "n:12"}, {"sName", Host::N(2.5f), true, "s:2.5"},
        {"bFlag", Host::N(1), false, "b:0"},      {"bFlag", Host::B(true), true, "b:1"},
        {"hObj", host.S("x"), false, "o:12"},     {"hObj", Host::Nil(), true, "nil"},
        {"Missing", Host::N(1), false, "nil"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Boolean(host.Call(Slot::object_setAIVariable, {h, host.S("Probe"), host.S(c.variable), c.value})),
                  c.ok)
            << c.variable << " " << c.reads;
        const Host::CallResult r = host.Call(Slot::object_getAIVariable, {h, host.S("Probe"), host.S(c.variable)});
        ASSERT_EQ(r.count, 1);
        EXPECT_EQ(ai_probe::Describe(r.results[0]), c.reads) << c.variable;
    }
    EXPECT_TRUE(Boolean(host.Call(Slot::object_hasAIVariable, {h, host.S("Probe"), host.S("nCount")})));
    EXPECT_FALSE(Boolean(host.Call(Slot::object_hasAIVariable, {h, host.S("Probe"), host.S("Missing")})));
    // Unlike an immediate event, the variable functions don't reduce a path to its last part:
    // "Pkg/Probe" matches no model here.
    EXPECT_FALSE(Boolean(host.Call(Slot::object_hasAIVariable, {h, host.S("Pkg/Probe"), host.S("nCount")})));

    // A table is deep-copied: changing the source later leaves the variable.
    const Value table = host.AnyOfKind(AIModelManager::kHandleTable);
    // The handle was requested as a table, so the object behind it is an AIVariableArray and the
    // cast from the untyped pointer is valid.
    auto* source = static_cast<AIVariableArray*>(HandleObject(host, table));
    AIVariable item;
    item.SetNumber(5);
    source->Add(item);
    EXPECT_TRUE(Boolean(host.Call(Slot::object_setAIVariable, {h, host.S("Probe"), host.S("tList"), table})));
    source->Add(item);
    // The model holds the variable names and the instance the values; the index found in the model
    // picks the value in the instance.
    const AIVariable& list = instance->GetVariables()[static_cast<u32>(instance->GetModel()->FindVariable(String("tList")))];
    ASSERT_NE(list.table, nullptr);
    EXPECT_NE(list.table, source);
    // The source has grown since the call, so a count of 1 shows that the variable has an array of
    // its own with the content from that moment.
    EXPECT_EQ(list.table->GetCount(), 1u);
    EXPECT_EQ(Text(host.Call(Slot::object_getAIState, {h, host.S("Probe")})), "");
}

namespace {

// Bank resources registered under their names while it lives.
class Banks {
public:
    // The classes are registered first, because NewResource can create a bank just for a type the
    // factory knows. A failed creation leaves a null pointer, which the test checks before it goes
    // on.
    Banks() {
        ResourceFactory::RegisterClass(AnimBank::kType, &AnimBank::Create);
        ResourceFactory::RegisterClass(SoundBank::kType, &SoundBank::Create);
        mAnim = ResourceFactory::GetInstance()->NewResource(AnimBank::kType, String("Walk"));
        mSound = ResourceFactory::GetInstance()->NewResource(SoundBank::kType, String("Steps"));
    }
    // Gives back the creation references, skipping a bank that was never made, and then takes the
    // creators out of the factory so that later tests start without them.
    ~Banks() {
        if (mAnim != nullptr) {
            mAnim->Release();
        }
        if (mSound != nullptr) {
            mSound->Release();
        }
        ResourceFactory::RegisterClass(AnimBank::kType, nullptr);
        ResourceFactory::RegisterClass(SoundBank::kType, nullptr);
    }
    Resource* mAnim;
    Resource* mSound;
};

}  // namespace

TEST(ScriptAPIObjectAI, BanksGiveTheControllerAndAnEmptyOrUnknownNameRemovesIt) {
    Host host;
    Banks banks;
    ASSERT_NE(banks.mAnim, nullptr);
    ASSERT_NE(banks.mSound, nullptr);
    Object* object = host.AddObject(1);
    Host::Scope scope(host);
    const Value h = host.H(kObject, object);
    struct Case {
        Slot slot;
        const char* known;
        u32 controller;
    };
    for (const Case& c : {Case{Slot::object_setAnimBank, "Walk", Object::kControllerAnimation},
                          Case{Slot::object_setSoundBank, "Steps", Object::kControllerSound}}) {
        EXPECT_TRUE(Boolean(host.Call(c.slot, {h, host.S(c.known)})));
        EXPECT_NE(object->GetControllerFlags() & c.controller, 0u);
        // The empty name is a valid request to remove the controller, so it answers true.
        EXPECT_TRUE(Boolean(host.Call(c.slot, {h, host.S("")})));
        EXPECT_EQ(object->GetControllerFlags() & c.controller, 0u);
        // Puts the controller back first; otherwise the check after the unknown name would pass
        // without showing a removal.
        EXPECT_TRUE(Boolean(host.Call(c.slot, {h, host.S(c.known)})));
        // An unknown name answers false and still has an effect: the controller that was there is
        // removed. A false result therefore doesn't mean that nothing changed.
        EXPECT_FALSE(Boolean(host.Call(c.slot, {h, host.S("Unknown")})));
        EXPECT_EQ(object->GetControllerFlags() & c.controller, 0u);
        EXPECT_TRUE(Boolean(host.Call(c.slot, {h, Host::Nil()})));
        // Without an object the answer is false even for a bank that exists.
        EXPECT_FALSE(Boolean(host.Call(c.slot, {Host::Nil(), host.S(c.known)})));
    }
}

TEST(ScriptAPIObjectHierarchy, AParentInAnotherSceneTakesTheObjectThere) {
    Host host;
    ObjectFactory factory;
    Scene* first = MEM_NEW(kMemoryTagObjects, Scene);
    Scene* second = MEM_NEW(kMemoryTagObjects, Scene);
    // The test owns the reference from creation for each object and scene, and adding an object to
    // a scene doesn't use it up.
    Object* child = factory.CreateObject(0, 0);
    Object* parent = factory.CreateObject(0, 0);
    ASSERT_TRUE(first->AddObject(child));
    ASSERT_TRUE(second->AddObject(parent));
    {
        Host::Scope scope(host);
        host.Call(Slot::object_setParent, {host.H(kObject, child), host.H(kObject, parent), Host::B(true)});
        // The child was added to the first scene, and no call here moves it by hand; setParent
        // changed the scene along with the parent.
        EXPECT_EQ(child->GetScene(), second);
        EXPECT_EQ(HandleObject(host, host.Call(Slot::object_getScene, {host.H(kObject, child)}).results[0]), second);
        EXPECT_TRUE(IsParentOf(host, parent, child));
        // Separates the two objects before the scenes and then the objects are released.
        host.Call(Slot::object_setParent, {host.H(kObject, child), Host::Nil(), Host::B(true)});
    }
    // The scenes go first. The objects live on through the test's own references, which are given
    // back last.
    first->Release();
    second->Release();
    child->Release();
    parent->Release();
}
