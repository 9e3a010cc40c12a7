#pragma once

// Object: the engine's scene object. Reference counted: the creator, the
// scene and the parent link each hold one reference, and the last Release
// hands the object back to the ObjectFactory. Its abilities come from up to
// ten attributes (one per kind bit) and five controllers, always called in
// a fixed order.
//
// Flag words:
//   attribute kinds  0x1 camera, 0x2 group, 0x4 light, 0x8 effects, 0x10
//                    shape, 0x20 sensor, 0x40 polygon, 0x80 collider,
//                    0x100 render map, 0x200 projector
//   state            0x1 visible, 0x2 activated by camera distance,
//                    0x4 runtime object, 0x8 distance fade, 0x20 has a
//                    parent, 0x1000 not drawn in reflections, 0x2000 not
//                    drawn in refractions, 0x4000 activated by visibility,
//                    0x10000 hangs on a parent joint, 0x20000 suspended
//                    (never active)
//   update           0x1 active, 0x2 waiting for destruction, 0x4 bounding
//                    volumes out of date
//   controllers      0x40 AI, 0x80 animation, 0x100 navigation, 0x200
//                    dynamics, 0x400 sound
//
// Sections: [LIFETIME] [ATTRIBUTES] [CONTROLLERS] [SCENE AND PARENT]
// [COPY] [SAVED FORM] [FRAME STEP] (the last two in ObjectFile.cpp and
// ObjectFrameStep.cpp; the merged copy in ObjectMergedCopy.cpp).

#include "EngineCore/LowLevel/Core/Base/Types.h"
#include "EngineCore/LowLevel/Core/Containers/Array.h"
#include "EngineCore/LowLevel/Core/Math/Transform.h"
#include "EngineCore/HighLevel/Object/ObjectModel.h"
#include "EngineCore/Kernel/Resource.h"

class AIController;
class AnimController;
class DYNController;
class File;
class GFXSkeletonPose;
class NAVController;
class ObjectAttributes;
class ObjectGroupAttributes;
class Scene;
class SoundController;

class Object {
public:
    enum : u32 {
        kAttributeCamera = 0x1,
        kAttributeGroup = 0x2,
        kAttributeLight = 0x4,
        kAttributeSfx = 0x8,
        kAttributeShape = 0x10,
        kAttributeSensor = 0x20,
        kAttributePolygon = 0x40,
        kAttributeCollider = 0x80,
        kAttributeRenderMap = 0x100,
        kAttributeProjector = 0x200,
        kAttributeAll = 0x7FFFFFFF,
        kAttributeKindCount = 10,
    };
    enum : u32 {
        kStateVisible = 0x1,
        kStateDistanceActivated = 0x2,
        kStateRuntime = 0x4,
        kStateDistanceFade = 0x8,
        kStateHasParent = 0x20,
        kStateNoReflection = 0x1000,
        kStateNoRefraction = 0x2000,
        kStateVisibilityActivated = 0x4000,
        kStateOnParentJoint = 0x10000,
        kStateSuspended = 0x20000,
        // What CopyStateBits takes from the other object.
        kStateCopiedBits = 0x1 | 0x2 | 0x4 | 0x8 | 0x10 | 0x800 | 0x1000 | 0x2000 | 0x4000 | 0x8000 | 0x20000,
    };
    enum : u32 {
        kUpdateActive = 0x1,
        kUpdateBeingDestroyed = 0x2,
        kUpdateBoundsDirty = 0x4,
    };
    enum : u32 {
        kControllerAI = 0x40,
        kControllerAnimation = 0x80,
        kControllerNavigation = 0x100,
        kControllerDynamics = 0x200,
        kControllerSound = 0x400,
    };

    // [LIFETIME]
    Object();
    // Drops attributes (detaching the children) and controllers, and leaves
    // the parent's group.
    ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    // 1 after construction; the last Release hands the object to the
    // current ObjectFactory.
    void AddRef() { ++mReferenceCount; }
    void Release();
    i32 GetReferenceCount() const { return mReferenceCount; }
    // Retains taken by native plug-ins, each holding one reference.
    u32 GetNativeRetainCount() const { return mNativeRetains; }
    void AddNativeRetain() {
        ++mNativeRetains;
        AddRef();
    }
    // False, nothing released, without a retain to match.
    bool ReleaseNativeRetain() {
        if (mNativeRetains == 0) {
            return false;
        }
        --mNativeRetains;
        Release();
        return true;
    }

    u32 GetID() const { return mID; }
    void SetID(u32 id) { mID = id; }
    // Stamped from one counter at construction: an order of objects that
    // repeats run to run, unlike their addresses.
    u32 GetCreationSerial() const { return mCreationSerial; }
    u32 GetAttributeKinds() const { return mAttributeKinds; }
    u32 GetStateFlags() const { return mState; }
    u32 GetUpdateFlags() const { return mUpdate; }
    u32 GetControllerFlags() const { return mControllers; }
    void SetStateFlag(u32 flag, bool on) { mState = on ? (mState | flag) : (mState & ~flag); }
    void SetUpdateFlag(u32 flag, bool on) { mUpdate = on ? (mUpdate | flag) : (mUpdate & ~flag); }
    // State bit 0x20000, with recursive on every grouped descendant too.
    void SetSuspended(bool suspended, bool recursive);

    i32 GetSector() const { return mSector; }
    // Written by the scene's sector manager.
    void SetSector(i32 sector) { mSector = sector; }
    float GetActivationDistance() const { return mActivationDistance; }
    float GetDeactivationDistance() const { return mDeactivationDistance; }
    // Activation by distance: below activation while inactive, below
    // deactivation while active.
    void SetActivationDistances(float activation, float deactivation) {
        mActivationDistance = activation;
        mDeactivationDistance = deactivation;
    }
    float GetFadeNearDistance() const { return mFadeNearDistance; }
    float GetFadeFarDistance() const { return mFadeFarDistance; }
    float GetFadeTime() const { return mFadeTime; }
    float GetFadeFactor() const { return mFadeFactor; }
    void SetDistanceFade(float nearDistance, float farDistance, float fadeTime) {
        mFadeNearDistance = nearDistance;
        mFadeFarDistance = farDistance;
        mFadeTime = fadeTime;
    }

    Transform& GetTransform() { return mTransform; }
    const Transform& GetTransform() const { return mTransform; }
    const Box& GetBoundingBox() const { return mBoundingBox; }
    const Sphere& GetBoundingSphere() const { return mBoundingSphere; }
    float GetCenterDistance() const { return mCenterDistance; }

    // [ATTRIBUTES]
    // Makes an attribute of a kind bit; null when it cannot. Every kind has
    // its maker; tests install their own.
    using AttributeMaker = ObjectAttributes* (*)(u32 kindBit);
    // Installs the maker of one kind bit (null: the kind stays absent) and
    // answers the previous one.
    static AttributeMaker SetAttributeMaker(u32 kindBit, AttributeMaker maker);

    // Creates the requested kinds not yet present, in bit order; a kind that
    // cannot be made stays absent.
    void CreateAttributes(u32 kinds, bool updateBounds);
    // Deletes the requested kinds present; a set bit with no attribute is
    // just cleared.
    void DestroyAttributes(u32 kinds, bool updateBounds);
    void DropMissingAttributes();
    // The attribute of one kind bit, or null.
    ObjectAttributes* GetAttributes(u32 kindBit) const;
    // Null without a group attribute.
    ObjectGroupAttributes* GetGroupAttributes() const;
    // Adds the group attribute when absent; false when out of memory.
    bool CreateGroupAttributes();
    void DestroyGroupAttributes();

    // [CONTROLLERS]
    // Makers of the controllers other than AI (tests watch call order with
    // their own); a null entry makes the plain controller.
    struct ControllerMakers {
        AnimController* (*animation)() = nullptr;
        NAVController* (*navigation)() = nullptr;
        DYNController* (*dynamics)() = nullptr;
        SoundController* (*sound)() = nullptr;
    };
    static void SetControllerMakers(const ControllerMakers& makers);

    // Null until created.
    AIController* GetAIController() const { return mAIController; }
    AnimController* GetAnimController() const { return mAnimController; }
    NAVController* GetNavigationController() const { return mNavigationController; }
    DYNController* GetDynamicsController() const { return mDynamicsController; }
    SoundController* GetSoundController() const { return mSoundController; }
    // Each create makes the controller when absent (null when out of
    // memory); each destroy deletes it when present.
    AIController* CreateAIController();
    void DestroyAIController();
    AnimController* CreateAnimController();
    void DestroyAnimController();
    NAVController* CreateNavigationController();
    void DestroyNavigationController();
    DYNController* CreateDynamicsController();
    void DestroyDynamicsController();
    SoundController* CreateSoundController();
    void DestroySoundController();

    // [SCENE AND PARENT]
    // Null when in no scene. A scene holds one reference on its objects:
    // setting a scene takes it, clearing the scene releases it.
    Scene* GetScene() const { return mScene; }
    void SetScene(Scene* scene);
    // Valid while the state bit 0x20 is set.
    Object* GetParent() const { return mParent; }
    i32 GetParentJoint() const { return mParentJoint; }
    // Joint id (CRC-32 of its name) of the parent's skeleton, -1 for none.
    // Follows that joint (CRC-32 of its name; -1 none) of the parent's
    // skeleton pose when the parent has one.
    void SetParentJoint(i32 joint);
    // True when this object is on other's parent chain.
    bool IsAncestorOf(const Object* other) const;

    // Flags the object's bounds for recomputation, and with upward its
    // ancestors, with downward everything grouped below it.
    static void InvalidateHierarchy(Object* object, bool upward, bool downward);
    // Walks the object and its ancestors while they have parents.
    static bool CanBeReflected(const Object* object);
    static bool CanBeRefracted(const Object* object);
    static bool IsVisibleInHierarchy(const Object* object);

    // The model this object was made from, or null. The object holds one
    // reference on it unless it is the model's default object.
    ObjectModel* GetModel() const { return mModel; }
    void SetModel(ObjectModel* model);
    // Links the object to a new unnamed model of its own kinds made from
    // a copy of it (the creation reference is the object's; a previous
    // model is released). False, nothing changed, when no model is made.
    bool CreateModelFromSelf();

    // Resources the object keeps alive and saves by name, one reference
    // each; entries may be null.
    u32 GetReferencedResourceCount() const { return mResources.GetCount(); }
    Resource* GetReferencedResourceAt(u32 index) const {
        return index < mResources.GetCount() ? mResources[index] : nullptr;
    }
    // Appends resource with a reference of its own; false when it is null,
    // listed already or the array cannot grow.
    bool AddReferencedResource(Resource* resource);
    // Releases them, last first, and empties the array.
    void ReleaseReferencedResources();

    // [COPY]
    // Copies settings, flags, transform, controllers, attributes and
    // referenced resources of other (with withModel its model link too); id, scene, parent, joint,
    // sector and sphere stay this object's, and the node comes out
    // unparented and dirty.
    void CopyFrom(const Object& other, bool withModel);
    void CopyStateBits(const Object& other);
    // Called on a group object: bakes the children's meshes, in this
    // object's space, into one new mesh that copy shows, with the
    // children's sensors and, when every child has one, a collider; copy
    // takes this object's placement. runtime: copy needs a runtime id and
    // gets a temporary mesh, else a mesh resource named meshName. False,
    // nothing created, for a source that cannot be merged (ObjectMergedCopy.cpp).
    bool BuildMergedCopy(Object* copy, const String& meshName, bool runtime);

    // [SAVED FORM]
    enum : u8 { kFileVersion = 50 };
    // The 8-byte record header: kinds u32, version byte, byte 0, u16 0.
    struct FileHeader {
        u32 kinds = 0;
        u8 version = 0;
    };
    // Reads a header; versions up to 7 store a kind number, mapped to its
    // bit. False (logged) when the bytes run out.
    static bool ReadHeader(File& file, FileHeader& header);
    // Writes a header of the current version for these kinds.
    static bool WriteHeader(File& file, u32 kinds);
    // Writes the record (header and body) at the current version, first
    // dropping attribute bits without an attribute. False when a write or
    // a part's save fails.
    bool Save(File& file);
    // Reads a record: the header, attributes remade from its kinds, then
    // the body. False, after a logged error, for a truncated or malformed
    // record; the object then holds what was read up to the fault.
    bool Load(File& file);
    // Reads a record body of this version. Controllers and referenced
    // resources are replaced; the model link only when a name is stored.
    bool LoadBody(File& file, u32 version);

    // Appends the {type, name} of every resource the object uses (its
    // model's unless skipModels, its controllers', attributes' and
    // referenced resources', with their own dependencies) not listed yet.
    // typeFilter 0x7FFFFFFF takes every type; flaggedOnly keeps resources
    // whose flag 0x4 is set. True when anything was appended.
    bool CollectResources(i32 typeFilter, ResourceReferenceList& list, bool flaggedOnly, bool skipModels) const;
    // Appends the models the object and its attributes use, each model's
    // default object visited once per list. True when one was appended.
    bool CollectModels(u32 kindMask, ObjectModelList& models) const;

    // [FRAME STEP]
    // The node's world position: its translation when unparented, else
    // computed when dirty, else the cached matrix's translation row.
    Vector3 GetGlobalPosition() const;
    // Recomputes box, sphere and centre distance; clears update bit 0x4.
    void UpdateBoundingBox();
    // Updates the global transforms of the object and its group
    // descendants, children first, notifying what moved; true when
    // anything moved.
    bool UpdateTransformHierarchy(bool force);
    void NotifyTransformChanged();
    // Fades the factor in inside the near distance and out beyond the far
    // one over the fade time (with state bit 0x8).
    void UpdateDistanceFade(float distance, float dt);
    void Activate();
    void Deactivate();
    void UpdateControllers(float dt, Object* cameraObject);
    void Reset();

private:
    friend class ObjectGroupAttributes;

    // Links or unlinks the parent; only the group attribute calls it. The
    // parent link holds one reference on the object.
    void SetParent(Object* parent, bool keepGlobal);
    void CopyControllers(const Object& other);
    void CopyAttributes(const Object& other);
    // Replaces the referenced resources by other's, one reference each.
    void CopyResourceReferences(const Object& other);
    // Keeps the scene's kind sets in step with the attribute and
    // controller bits.
    void NotifyKindsChanged();
    void OnSceneChanging(Scene* newScene);
    void OnSceneChanged();
    void OnParentChanged();
    // The parent's skinned pose, or null.
    GFXSkeletonPose* ParentSkeletonPose() const;
    // The walk of UpdateTransformHierarchy below this object.
    bool UpdateChildren(bool parentMoved);
    // False as soon as an object on the chain lacks every bit of mask.
    static bool ChainHasAllStateBits(const Object* object, u32 mask, bool wanted);

    u32 mAttributeKinds = 0;
    u32 mState = 0;
    u32 mUpdate = kUpdateActive;
    i32 mReferenceCount = 1;
    u32 mNativeRetains = 0;
    u32 mID = 0;
    u32 mCreationSerial = 0;
    i32 mSector = -1;
    float mActivationDistance = 100.0f;
    float mDeactivationDistance = 100.0f;
    float mFadeNearDistance = 100.0f;
    float mFadeFarDistance = 125.0f;
    float mFadeTime = 0.5f;
    float mFadeTimer = 0.0f;
    float mFadeFactor = 0.0f;
    ObjectModel* mModel = nullptr;
    Object* mParent = nullptr;
    Scene* mScene = nullptr;
    Transform mTransform;
    Box mBoundingBox = {};
    Sphere mBoundingSphere = {};
    float mCenterDistance = 0.0f;
    i32 mParentJoint = -1;
    ObjectAttributes* mAttributes[kAttributeKindCount] = {};
    u32 mControllers = 0;
    AIController* mAIController = nullptr;
    AnimController* mAnimController = nullptr;
    NAVController* mNavigationController = nullptr;
    DYNController* mDynamicsController = nullptr;
    SoundController* mSoundController = nullptr;
    Array<Resource*, kMemoryTagObjects> mResources;
};
