/*
 * Builds and tears down an object's optional attributes and controllers, and keeps bit masks of
 * which ones exist. Attributes sit in slots indexed by kind bit, controllers in a pointer each,
 * and after such a change the scene is told so that it can update its lists of objects by kind.
 * Moves to another scene, parent or model are passed on to the attributes through hooks, and a
 * scene change also resets the controllers. Lifetime is reference counted: being in a scene holds
 * one reference, and the last release hands the object back to its factory. Copying first gives
 * both objects the same set of parts and then copies the values part by part.
 */
#include "EngineCore/HighLevel/Object/Object.h"

#include <atomic>

#include "EngineCore/HighLevel/AI/AIController.h"
#include "EngineCore/HighLevel/AI/AIModelManager.h"
#include "EngineCore/HighLevel/AI/AIObjectTokens.h"
#include "EngineCore/HighLevel/Animation/AnimController.h"
#include "EngineCore/HighLevel/Dynamics/DYNController.h"
#include "EngineCore/HighLevel/Object/NAVController.h"
#include "EngineCore/HighLevel/Object/ObjectAttributes/ObjectCameraAttributes.h"
#include "EngineCore/HighLevel/Object/ObjectAttributes/ObjectColliderAttributes.h"
#include "EngineCore/HighLevel/Object/ObjectAttributes/ObjectGroupAttributes.h"
#include "EngineCore/HighLevel/Object/ObjectAttributes/ObjectLightAttributes.h"
#include "EngineCore/HighLevel/Object/ObjectAttributes/ObjectPolygonAttributes.h"
#include "EngineCore/HighLevel/Object/ObjectAttributes/ObjectProjectorAttributes.h"
#include "EngineCore/HighLevel/Object/ObjectAttributes/ObjectRenderMapAttributes.h"
#include "EngineCore/HighLevel/Object/ObjectAttributes/ObjectSensorAttributes.h"
#include "EngineCore/HighLevel/Object/ObjectAttributes/ObjectSfxAttributes.h"
#include "EngineCore/HighLevel/Object/ObjectAttributes/ObjectShapeAttributes.h"
#include "EngineCore/HighLevel/Object/ObjectFactory.h"
#include "EngineCore/HighLevel/Object/ObjectModel.h"
#include "EngineCore/HighLevel/Object/ObjectSceneLink.h"
#include "EngineCore/HighLevel/Sound/SoundController.h"
#include "EngineCore/Kernel/Resource.h"
#include "EngineCore/LowLevel/Core/Base/Log.h"
#include "EngineCore/LowLevel/Core/Base/Memory.h"
#include "EngineCore/LowLevel/Graphics/GFXMeshInstance.h"
#include "EngineCore/LowLevel/Graphics/GFXSkeleton.h"
#include "EngineCore/LowLevel/Graphics/GFXSkeletonPose.h"

namespace {

// The parent while the object has one, else null.
const Object* NextUp(const Object* object) {
    // The flag decides, not the pointer, so walks up the hierarchy stop where kStateHasParent is
    // clear. SetParent changes both together.
    if ((object->GetStateFlags() & Object::kStateHasParent) == 0) {
        return nullptr;
    }
    return object->GetParent();
}

// Marks the whole subtree below the group, depth first; the object that owns the group is marked
// by the caller.
void InvalidateGroup(const ObjectGroupAttributes* group) {
    for (u32 i = 0; i < group->GetChildCount(); ++i) {
        Object* child = group->GetChildAt(i);
        child->SetUpdateFlag(Object::kUpdateBoundsDirty, true);
        if (child->GetGroupAttributes() != nullptr) {
            InvalidateGroup(child->GetGroupAttributes());
        }
    }
}

// Fits the AttributeMaker signature, which passes the kind bit so that one custom maker can serve
// several kinds. The built-in makers know their type from T and ignore it.
template <typename T>
ObjectAttributes* MakeAttributes(u32 kindBit) {
    (void)kindBit;
    return MEM_NEW(kMemoryTagObjects, T);
}

// One maker per kind bit, 0x1 first.
Object::AttributeMaker sAttributeMakers[Object::kAttributeKindCount] = {
    MakeAttributes<ObjectCameraAttributes>,     MakeAttributes<ObjectGroupAttributes>,
    MakeAttributes<ObjectLightAttributes>,      MakeAttributes<ObjectSfxAttributes>,
    MakeAttributes<ObjectShapeAttributes>,      MakeAttributes<ObjectSensorAttributes>,
    MakeAttributes<ObjectPolygonAttributes>,    MakeAttributes<ObjectColliderAttributes>,
    MakeAttributes<ObjectRenderMapAttributes>,  MakeAttributes<ObjectProjectorAttributes>,
};
// Shared by all objects. A null entry means the controller is built as its default class.
Object::ControllerMakers sControllerMakers;

// Slot of a single kind bit, or -1.
i32 SlotOfKind(u32 kindBit) {
    // A single bit has nothing in common with itself minus one: 0x4 & 0x3 is 0, so 0x4 passes and
    // gives slot 2, while 0x6 & 0x5 is 0x4 and is refused. Zero must be caught separately, as it
    // would pass that test and __builtin_ctz(0) is undefined.
    if (kindBit == 0 || (kindBit & (kindBit - 1)) != 0 || kindBit >= (1u << Object::kAttributeKindCount)) {
        return -1;
    }
    return __builtin_ctz(kindBit);
}

// The tag applies only to the default allocation. The Destroy methods free the result with
// MEM_DELETE whichever way it was made, so a custom maker has to return memory that MEM_DELETE can
// free.
template <typename T>
T* MakeController(T* (*maker)(), u32 tag) {
    return maker != nullptr ? maker() : MEM_NEW(tag, T);
}

}  // namespace

// [LIFETIME] ------------------------------------------------------------

Object::Object() {
    // fetch_add returns the value before the addition, so the first object gets serial 1. Relaxed
    // order is enough because the number only has to be distinct, not to order other memory
    // accesses; serials repeat only once the 32-bit counter wraps.
    static std::atomic<u32> sNextSerial{1};
    mCreationSerial = sNextSerial.fetch_add(1, std::memory_order_relaxed);
    mTransform.Invalidate();
    // AI messages name objects by token.
    AIObjectTokens::Register(this);
}

Object::~Object() {
    // A default object going before its model leaves the model without
    // one rather than pointing at a freed object. (Any other object's
    // model may go with the release below.)
    ObjectModel* defaultOf = mModel != nullptr && mModel->GetDefaultObject() == this ? mModel : nullptr;
    // Runs while the attributes still exist, since they are told of the change. For a default
    // object no reference is released here, so the model pointer kept above can still be used on
    // the next lines.
    SetModel(nullptr);
    if (defaultOf != nullptr) {
        defaultOf->SetDefaultObject(nullptr);
    }
    DestroyAttributes(kAttributeAll, false);
    ReleaseReferencedResources();
    DestroyAIController();
    DestroyAnimController();
    DestroyNavigationController();
    DestroyDynamicsController();
    DestroySoundController();
    AIObjectTokens::Unregister(this);
    AIModelManager::ForgetHandles(this);
    if (mParent != nullptr && mParent->GetGroupAttributes() != nullptr) {
        mParent->GetGroupAttributes()->RemoveChild(this, false);
    }
}

// The caller must treat the pointer as dead afterwards, because the last reference destroys the
// object. When no factory claims it, the object stays in memory with a count of zero.
void Object::Release() {
    if (--mReferenceCount > 0) {
        return;
    }
    // Back to the factory that made it: with two factories alive, another
    // one would free a slot of a pool it does not own.
    ObjectFactory* factory = ObjectFactory::FindOwner(this);
    if (factory == nullptr) {
        Log::Error(0, "Object released without an object factory: not destroyed");
        return;
    }
    factory->DestroyObject(this);
}

// Sets the flag on this object first, then, if recursive, on the whole subtree. The child count is
// read once, so the group must not gain or lose children during the walk.
void Object::SetSuspended(bool suspended, bool recursive) {
    SetStateFlag(kStateSuspended, suspended);
    const ObjectGroupAttributes* group = GetGroupAttributes();
    if (!recursive || group == nullptr) {
        return;
    }
    const u32 count = group->GetChildCount();
    for (u32 i = 0; i < count; ++i) {
        Object* child = group->GetChildAt(i);
        if (child != nullptr) {
            child->SetSuspended(suspended, true);
        }
    }
}

// [ATTRIBUTES] ----------------------------------------------------------

Object::AttributeMaker Object::SetAttributeMaker(u32 kindBit, AttributeMaker maker) {
    // Changes the table for all objects, but only for attributes created later. The old maker is
    // returned so that a caller can put it back; null means either that the kind had no maker or
    // that kindBit is not one valid bit. Setting a null maker makes CreateAttributes skip the
    // kind.
    const i32 slot = SlotOfKind(kindBit);
    if (slot < 0) {
        return nullptr;
    }
    AttributeMaker previous = sAttributeMakers[slot];
    sAttributeMakers[slot] = maker;
    return previous;
}

// Adds the kinds that are not there yet and leaves existing attributes alone. The loop ends once
// nothing is missing: with kinds 0x5 and 0x1 already present, 0x4 is missing, slot 0 is skipped,
// slot 2 is filled and the loop stops at i = 3. A kind whose maker is null or returns null keeps
// its bit clear, so callers that depend on it have to check.
void Object::CreateAttributes(u32 kinds, bool updateBounds) {
    for (u32 i = 0; (kinds & ~mAttributeKinds) != 0 && i < kAttributeKindCount; ++i) {
        const u32 bit = 1u << i;
        if ((kinds & bit) == 0 || (mAttributeKinds & bit) != 0 || sAttributeMakers[i] == nullptr) {
            continue;
        }
        ObjectAttributes* attributes = sAttributeMakers[i](bit);
        if (attributes == nullptr) {
            continue;
        }
        // Slot, bit and owner are all set before OnAttach, so code run from that hook can already
        // reach the attribute through the object.
        mAttributes[i] = attributes;
        mAttributeKinds |= bit;
        attributes->SetOwner(this);
        attributes->OnAttach();
    }
    // Once after the loop rather than per kind, so the scene sees the finished mask. It also runs
    // when nothing was added.
    NotifyKindsChanged();
    if (updateBounds) {
        UpdateBoundingBox();
    }
}

// Clears a set bit even when its slot is null, which DropMissingAttributes and
// CreateGroupAttributes rely on. Kinds that are not present are ignored, so passing kAttributeAll
// removes whatever there is.
void Object::DestroyAttributes(u32 kinds, bool updateBounds) {
    for (u32 i = 0; (kinds & mAttributeKinds) != 0 && i < kAttributeKindCount; ++i) {
        const u32 bit = 1u << i;
        if ((kinds & bit) == 0 || (mAttributeKinds & bit) == 0) {
            continue;
        }
        // Unlisted before deletion: the group's children look at it.
        ObjectAttributes* attributes = mAttributes[i];
        mAttributes[i] = nullptr;
        mAttributeKinds &= ~bit;
        MEM_DELETE(attributes);
    }
    NotifyKindsChanged();
    if (updateBounds) {
        UpdateBoundingBox();
    }
}

// Restores the rule that a set kind bit has an attribute behind it. The bounding box is not
// recomputed here.
void Object::DropMissingAttributes() {
    for (u32 i = 0; i < kAttributeKindCount; ++i) {
        const u32 bit = 1u << i;
        if ((mAttributeKinds & bit) != 0 && mAttributes[i] == nullptr) {
            DestroyAttributes(bit, false);
        }
    }
}

// Takes exactly one kind bit: a combined mask such as 0x3 gives null even when both kinds exist.
// Callers cast the result to the class of the kind, so a custom maker must return that class or
// one derived from it.
ObjectAttributes* Object::GetAttributes(u32 kindBit) const {
    const i32 slot = SlotOfKind(kindBit);
    return slot >= 0 && (mAttributeKinds & kindBit) != 0 ? mAttributes[slot] : nullptr;
}

ObjectGroupAttributes* Object::GetGroupAttributes() const {
    return static_cast<ObjectGroupAttributes*>(GetAttributes(kAttributeGroup));
}

// Makes sure there is a group and reports whether there is one now; false means that the maker was
// missing or failed.
bool Object::CreateGroupAttributes() {
    if (GetGroupAttributes() == nullptr) {
        // Without this, CreateAttributes would take the stale bit for an existing group and create
        // nothing.
        DestroyAttributes(kAttributeGroup, false);  // a set bit without attribute
        CreateAttributes(kAttributeGroup, false);
    }
    return GetGroupAttributes() != nullptr;
}

void Object::DestroyGroupAttributes() {
    DestroyAttributes(kAttributeGroup, false);
}

// [CONTROLLERS] ---------------------------------------------------------

void Object::SetControllerMakers(const ControllerMakers& makers) {
    // Controllers that already exist stay as they are. The AI controller does not go through these
    // makers.
    sControllerMakers = makers;
}

// Returns the existing controller if there is one, so repeated calls are harmless. Written out
// apart from the macro below because it has no replaceable maker and is bound with SetObject
// instead of SetOwner.
AIController* Object::CreateAIController() {
    if (mAIController == nullptr) {
        mAIController = MEM_NEW(kMemoryTagAI, AIController);
        // A failed allocation leaves pointer and mask agreeing that there is no controller.
        if (mAIController == nullptr) {
            mControllers &= ~static_cast<u32>(kControllerAI);
            return nullptr;
        }
        mAIController->SetObject(this);
        mControllers |= kControllerAI;
        NotifyKindsChanged();
    }
    return mAIController;
}

// Can be called without a controller, as the destructor does. Pointer and mask are cleared before
// the notification, so the scene sees the object without it.
void Object::DestroyAIController() {
    MEM_DELETE(mAIController);
    mAIController = nullptr;
    mControllers &= ~static_cast<u32>(kControllerAI);
    NotifyKindsChanged();
}

// Defines one Create and Destroy pair with the same contract as the AI pair: create on first
// request, null on failure, mask bit in step with the pointer. The maker argument is the name of a
// member of sControllerMakers, and tag is used only when that member is null.
#define OBJECT_CONTROLLER_PAIR(Name, Type, member, bit, maker, tag) \
    Type* Object::Create##Name() {                                  \
        if (member == nullptr) {                                    \
            member = MakeController<Type>(sControllerMakers.maker, tag); \
            if (member == nullptr) {                                \
                mControllers &= ~static_cast<u32>(bit);             \
                return nullptr;                                     \
            }                                                       \
            member->SetOwner(this);                                 \
            mControllers |= bit;                                    \
            NotifyKindsChanged();                                   \
        }                                                           \
        return member;                                              \
    }                                                               \
    void Object::Destroy##Name() {                                  \
        MEM_DELETE(member);                                         \
        member = nullptr;                                           \
        mControllers &= ~static_cast<u32>(bit);                     \
        NotifyKindsChanged();                                       \
    }

OBJECT_CONTROLLER_PAIR(AnimController, AnimController, mAnimController, kControllerAnimation, animation,
                       kMemoryTagAnimations)
OBJECT_CONTROLLER_PAIR(NavigationController, NAVController, mNavigationController, kControllerNavigation,
                       navigation, kMemoryTagNavigation)
OBJECT_CONTROLLER_PAIR(DynamicsController, DYNController, mDynamicsController, kControllerDynamics, dynamics,
                       kMemoryTagDynamics)
OBJECT_CONTROLLER_PAIR(SoundController, SoundController, mSoundController, kControllerSound, sound,
                       kMemoryTagSounds)
#undef OBJECT_CONTROLLER_PAIR

// [SCENE AND PARENT] ----------------------------------------------------

void Object::NotifyKindsChanged() {
    // Call it after masks and pointers have their new values. Outside a scene there are no lists
    // to update; they are not caught up from here later, so entering a scene has to list the
    // object by itself.
    if (mScene != nullptr) {
        ObjectSceneLink::Get()->UpdateObjectKindLists(mScene, this);
    }
}

// The order matters: the first hook runs with mScene still the old scene, the second with the new
// one.
void Object::SetScene(Scene* scene) {
    if (scene == mScene) {
        return;
    }
    const bool wasInScene = mScene != nullptr;
    OnSceneChanging(scene);
    mScene = scene;
    OnSceneChanged();
    // One reference while in any scene: a move between scenes keeps it.
    if (!wasInScene) {
        AddRef();
    } else if (scene == nullptr) {
        // Last, because it may destroy this object; no member may be touched after it.
        Release();
    }
}

void Object::OnSceneChanging(Scene* newScene) {
    for (ObjectAttributes* attributes : mAttributes) {
        if (attributes != nullptr) {
            attributes->OnSceneChanging(newScene);
        }
    }
    // Must happen before mScene changes: Reset gives back the nodes reserved in the mesh of the
    // owner's scene, and afterwards that would be the new scene's mesh, leaving the old nodes
    // reserved.
    if (mNavigationController != nullptr) {
        mNavigationController->Reset();
    }
}

// Unlike the navigation controller, these controllers are reset once the object already belongs to
// the new scene, or to none.
void Object::OnSceneChanged() {
    for (ObjectAttributes* attributes : mAttributes) {
        if (attributes != nullptr) {
            attributes->OnSceneChanged();
        }
    }
    if (mAIController != nullptr) {
        mAIController->ResetAll();
    }
    if (mAnimController != nullptr) {
        mAnimController->Reset();
    }
    if (mDynamicsController != nullptr) {
        mDynamicsController->Reset();
    }
    if (mSoundController != nullptr) {
        mSoundController->StopAll();
    }
}

void Object::SetParent(Object* parent, bool keepGlobal) {
    if (parent == mParent) {
        return;
    }
    // Has to come before mParent changes, since the joint is detached from the pose found through
    // the current parent.
    if ((mState & kStateOnParentJoint) != 0) {
        SetParentJoint(-1);
    }
    mParent = parent;
    SetStateFlag(kStateHasParent, parent != nullptr);
    mTransform.SetParent(parent != nullptr ? &parent->mTransform : nullptr, keepGlobal);
    if (parent != nullptr) {
        AddRef();
    }
    OnParentChanged();
    // Kept to the end because this may destroy the object, and the hooks above still need it.
    if (parent == nullptr) {
        Release();
    }
}

// The transform is brought up to date first, so that the bounding box and the attribute hooks work
// with the placement under the new parent.
void Object::OnParentChanged() {
    mTransform.Invalidate();
    mTransform.Update();
    UpdateBoundingBox();
    for (ObjectAttributes* attributes : mAttributes) {
        if (attributes != nullptr) {
            attributes->OnParentChanged();
        }
    }
}

// Here joint is a key that FindJoint turns into an index in the parent's skeleton, with -1 for
// none. Other negative values are valid keys too, as the cast to u32 keeps their bits. The key is
// stored and the flag set even if there is no pose or the skeleton lacks the joint; in that case
// nothing is attached.
void Object::SetParentJoint(i32 joint) {
    if (joint == mParentJoint) {
        return;
    }
    GFXSkeletonPose* pose = ParentSkeletonPose();
    if (pose != nullptr) {
        const GFXSkeleton* skeleton = pose->GetSkeleton();
        if (mParentJoint != -1) {
            // The index is looked up again because only the key is stored. The old joint lets go
            // of the transform before the new one takes it.
            const i32 old = skeleton->FindJoint(static_cast<u32>(mParentJoint));
            if (old >= 0) {
                pose->DetachNode(static_cast<u32>(old), &mTransform);
            }
        }
        if (joint != -1) {
            const i32 found = skeleton->FindJoint(static_cast<u32>(joint));
            if (found >= 0) {
                pose->AttachNode(static_cast<u32>(found), &mTransform);
            }
        }
    }
    mParentJoint = joint;
    SetStateFlag(kStateOnParentJoint, joint != -1);
}

// Follows parent, shape attributes, mesh instance and pose, and gives null as soon as one is
// missing. A pose without a skeleton counts as none, which lets SetParentJoint use the skeleton
// unchecked.
GFXSkeletonPose* Object::ParentSkeletonPose() const {
    if ((mState & kStateHasParent) == 0 || mParent == nullptr) {
        return nullptr;
    }
    const auto* shape = static_cast<const ObjectShapeAttributes*>(mParent->GetAttributes(kAttributeShape));
    const GFXMeshInstance* instance = shape != nullptr ? shape->GetMeshInstance() : nullptr;
    GFXSkeletonPose* pose = instance != nullptr ? instance->GetSkeletonPose() : nullptr;
    return pose != nullptr && pose->GetSkeleton() != nullptr ? pose : nullptr;
}

// The walk starts at the parent of other, so an object is not its own ancestor. A null other gives
// false.
bool Object::IsAncestorOf(const Object* other) const {
    for (const Object* up = other != nullptr ? NextUp(other) : nullptr; up != nullptr; up = NextUp(up)) {
        if (up == this) {
            return true;
        }
    }
    return false;
}

// Only sets dirty flags and computes no bounds. Upward marks the chain of parents but not their
// other children; downward marks all descendants.
void Object::InvalidateHierarchy(Object* object, bool upward, bool downward) {
    object->SetUpdateFlag(kUpdateBoundsDirty, true);
    if (upward) {
        for (Object* up = const_cast<Object*>(NextUp(object)); up != nullptr; up = const_cast<Object*>(NextUp(up))) {
            up->SetUpdateFlag(kUpdateBoundsDirty, true);
        }
    }
    if (downward && object->GetGroupAttributes() != nullptr) {
        InvalidateGroup(object->GetGroupAttributes());
    }
}

// Checks the object and every parent above it, and stops at the first that differs from wanted. A
// mask of several bits counts as set when one of them is: state 0x1 with mask 0x3 passes for
// wanted true. A null object gives true, as there is nothing to contradict it.
bool Object::ChainHasAllStateBits(const Object* object, u32 mask, bool wanted) {
    for (const Object* o = object; o != nullptr; o = NextUp(o)) {
        if (((o->mState & mask) != 0) != wanted) {
            return false;
        }
    }
    return true;
}

// One kStateNoReflection in the chain is enough to exclude the object, so setting it on a group
// covers everything below.
bool Object::CanBeReflected(const Object* object) {
    return ChainHasAllStateBits(object, kStateNoReflection, false);
}

bool Object::CanBeRefracted(const Object* object) {
    return ChainHasAllStateBits(object, kStateNoRefraction, false);
}

// The object and all its parents must be visible, so hiding a group hides its members without
// touching their own flags.
bool Object::IsVisibleInHierarchy(const Object* object) {
    return ChainHasAllStateBits(object, kStateVisible, true);
}

// Each resource is listed once and holds one reference however often it is added. False means
// null, already listed or not stored, and in none of these cases is a reference taken.
bool Object::AddReferencedResource(Resource* resource) {
    if (resource == nullptr) {
        return false;
    }
    for (u32 i = 0; i < mResources.GetCount(); ++i) {
        if (mResources[i] == resource) {
            return false;
        }
    }
    if (mResources.Add(resource) < 0) {
        return false;
    }
    // Taken only after the array has accepted the entry, otherwise a failed Add would leave a
    // reference that nobody releases.
    resource->AddRef();
    return true;
}

// Gives back the one reference that AddReferencedResource took for each entry. The list is empty
// afterwards, so a second call does nothing.
void Object::ReleaseReferencedResources() {
    for (u32 i = mResources.GetCount(); i > 0; --i) {
        if (mResources[i - 1] != nullptr) {
            mResources[i - 1]->Release();
        }
    }
    mResources.Clear(true);
}

// [COPY] ----------------------------------------------------------------

void Object::CopyStateBits(const Object& other) {
    // Takes the copied bits from other and keeps the rest. If the mask were 0x0F, own state 0x35
    // and other state 0x5A would give 0x30 | 0x0A = 0x3A.
    mState = (mState & ~static_cast<u32>(kStateCopiedBits)) | (other.mState & kStateCopiedBits);
}

// The first half creates or destroys controllers until both objects have the same set; those on
// both sides are kept, not rebuilt. The second half copies their values.
void Object::CopyControllers(const Object& other) {
    if ((other.mAIController != nullptr) != (mAIController != nullptr)) {
        // Create returns a pointer and Destroy returns nothing, so the cast to void gives both
        // branches of the conditional the same type.
        other.mAIController != nullptr ? static_cast<void>(CreateAIController()) : DestroyAIController();
    }
    if ((other.mAnimController != nullptr) != (mAnimController != nullptr)) {
        other.mAnimController != nullptr ? static_cast<void>(CreateAnimController()) : DestroyAnimController();
    }
    if ((other.mNavigationController != nullptr) != (mNavigationController != nullptr)) {
        other.mNavigationController != nullptr ? static_cast<void>(CreateNavigationController())
                                               : DestroyNavigationController();
    }
    if ((other.mDynamicsController != nullptr) != (mDynamicsController != nullptr)) {
        other.mDynamicsController != nullptr ? static_cast<void>(CreateDynamicsController())
                                             : DestroyDynamicsController();
    }
    if ((other.mSoundController != nullptr) != (mSoundController != nullptr)) {
        other.mSoundController != nullptr ? static_cast<void>(CreateSoundController()) : DestroySoundController();
    }
    // Checked again because the creation above may have failed.
    if (mAIController != nullptr && other.mAIController != nullptr) {
        mAIController->CopyFrom(other.mAIController);
    }
    if (mAnimController != nullptr && other.mAnimController != nullptr) {
        mAnimController->CopyFrom(other.mAnimController);
    }
    if (mNavigationController != nullptr && other.mNavigationController != nullptr) {
        mNavigationController->CopyFrom(other.mNavigationController);
    }
    if (mDynamicsController != nullptr && other.mDynamicsController != nullptr) {
        mDynamicsController->CopyFrom(other.mDynamicsController);
    }
    if (mSoundController != nullptr && other.mSoundController != nullptr) {
        mSoundController->CopyFrom(other.mSoundController);
    }
}

// All kinds are matched before the first value is copied, so an attribute's CopyFrom can already
// find the other kinds on this object. Attributes present on both sides are reused.
void Object::CopyAttributes(const Object& other) {
    for (u32 i = 0; i < kAttributeKindCount; ++i) {
        const u32 bit = 1u << i;
        if ((other.mAttributeKinds & bit) != 0) {
            CreateAttributes(bit, false);
        } else {
            DestroyAttributes(bit, false);
        }
    }
    for (ObjectAttributes* attributes : mAttributes) {
        if (attributes != nullptr) {
            attributes->CopyFrom(other);
        }
    }
}

// An object holds a counted reference to its model unless it is that model's default object. The
// same test guards Release and AddRef, so the default object must not be switched while this
// object uses the model, or the count goes out of balance.
void Object::SetModel(ObjectModel* model) {
    if (model == mModel) {
        return;
    }
    if (mModel != nullptr && mModel->GetDefaultObject() != this) {
        mModel->Release();
    }
    mModel = model;
    if (model != nullptr && model->GetDefaultObject() != this) {
        model->AddRef();
    }
    mTransform.Invalidate();
    // By now mModel is the new model, or null, and that is what the hooks see.
    for (ObjectAttributes* attributes : mAttributes) {
        if (attributes != nullptr) {
            attributes->OnModelChanged();
        }
    }
}

// Replaces the model with a new unnamed one that has this object's attribute kinds and is filled
// from it. On failure the object keeps its old model.
bool Object::CreateModelFromSelf() {
    ObjectModel* model = ObjectModel::CreateUnnamed(mAttributeKinds);
    if (model == nullptr) {
        return false;
    }
    if (model->GetDefaultObject() == nullptr) {
        model->Release();
        return false;
    }
    if (mModel != nullptr && mModel->GetDefaultObject() != this) {
        mModel->Release();
    }
    // No AddRef here, unlike in SetModel: the reference that came with the new model passes to
    // this object.
    mModel = model;
    model->SetFromObject(this);
    return true;
}

void Object::CopyFrom(const Object& other, bool withModel) {
    // More than a shortcut: copying from itself would empty the resource list before reading it.
    if (&other == this) {
        return;
    }
    // Done before the attributes are copied, so whatever they do on a model change is followed by
    // the values from other. Without withModel the object keeps its own model.
    if (withModel) {
        SetModel(other.mModel);
    }
    mUpdate = other.mUpdate;
    mActivationDistance = other.mActivationDistance;
    mDeactivationDistance = other.mDeactivationDistance;
    mFadeNearDistance = other.mFadeNearDistance;
    mFadeFarDistance = other.mFadeFarDistance;
    mFadeTime = other.mFadeTime;
    mFadeTimer = other.mFadeTimer;
    mFadeFactor = other.mFadeFactor;
    mBoundingBox = other.mBoundingBox;
    // The node's local values and options; its links stay this object's,
    // so a parented original gives an unparented, dirty copy.
    const Transform& from = other.mTransform;
    mTransform.SetOptions(from.GetFlags());
    mTransform.SetTranslation(from.GetTranslation(), Transform::kSpaceParent);
    mTransform.SetRotation(from.GetRotation(), Transform::kSpaceParent);
    mTransform.SetScale(from.GetScale());
    mTransform.SetShear(from.GetShear());
    mTransform.Invalidate();
    // Scene and parent pointers are not copied. Parts are created or removed in the next two
    // calls, which also update the kind lists if this object is in a scene.
    CopyStateBits(other);
    CopyControllers(other);
    CopyAttributes(other);
    CopyResourceReferences(other);
}

// Resources shared by both objects survive the release, because other still holds its own
// references. The two must therefore be different objects, which CopyFrom ensures.
void Object::CopyResourceReferences(const Object& other) {
    ReleaseReferencedResources();
    for (u32 i = 0; i < other.mResources.GetCount(); ++i) {
        AddReferencedResource(other.mResources[i]);
    }
}
