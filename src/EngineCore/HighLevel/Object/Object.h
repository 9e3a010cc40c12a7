#pragma once

// Object: the engine's scene object. Reference counted: the creator, the
// scene and the parent link each hold one reference, and the last Release
// hands the object back to the ObjectFactory.
//
// Flag words:
//   attribute kinds  0x2 group attribute present
//   state            0x1 visible, 0x2 activated by camera distance,
//                    0x4 runtime object, 0x8 distance fade, 0x20 has a
//                    parent, 0x1000 not drawn in reflections, 0x2000 not
//                    drawn in refractions, 0x10000 hangs on a parent joint,
//                    0x20000 suspended
//   update           0x1 active, 0x2 waiting for destruction, 0x4 bounding
//                    volumes out of date

#include "EngineCore/LowLevel/Core/Math/Transform.h"
#include "EngineCore/LowLevel/Core/Base/Types.h"

class AIController;
class ObjectGroupAttributes;
class Scene;

class Object {
public:
    enum : u32 { kAttributeGroup = 0x2 };
    enum : u32 {
        kStateVisible = 0x1,
        kStateHasParent = 0x20,
        kStateNoReflection = 0x1000,
        kStateNoRefraction = 0x2000,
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

    // Controller flags word.
    enum : u32 { kControllerAI = 0x40 };

    Object();
    // Detaches the children and leaves the parent's group.
    ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    u32 GetAttributeKinds() const { return mAttributeKinds; }
    u32 GetStateFlags() const { return mState; }
    u32 GetUpdateFlags() const { return mUpdate; }
    void SetStateFlag(u32 flag, bool on) { mState = on ? (mState | flag) : (mState & ~flag); }
    void SetUpdateFlag(u32 flag, bool on) { mUpdate = on ? (mUpdate | flag) : (mUpdate & ~flag); }

    // Valid while the state bit 0x20 is set.
    Object* GetParent() const { return mParent; }
    // Null without a group attribute.
    ObjectGroupAttributes* GetGroupAttributes() const { return mGroup; }
    // Adds the group attribute when absent; false when out of memory.
    bool CreateGroupAttributes();
    void DestroyGroupAttributes();

    // Reference counting: 1 after construction; the last Release hands the
    // object to the current ObjectFactory.
    void AddRef() { ++mReferenceCount; }
    void Release();
    i32 GetReferenceCount() const { return mReferenceCount; }

    // Null when in no scene. A scene holds one reference on its objects:
    // setting a scene takes it, clearing the scene releases it.
    Scene* GetScene() const { return mScene; }
    void SetScene(Scene* scene);

    // True when this object is on other's parent chain.
    bool IsAncestorOf(const Object* other) const;
    // State bit 0x20000, with recursive on every grouped descendant too.
    void SetSuspended(bool suspended, bool recursive);

    // Copies settings, flags, transform and controllers of other; id,
    // scene, parent, joint and sector stay this object's.
    void CopyFrom(const Object& other);
    void CopyStateBits(const Object& other);

    i32 GetSector() const { return mSector; }
    i32 GetParentJoint() const { return mParentJoint; }
    float GetActivationDistance() const { return mActivationDistance; }
    float GetDeactivationDistance() const { return mDeactivationDistance; }
    float GetFadeNearDistance() const { return mFadeNearDistance; }
    float GetFadeFarDistance() const { return mFadeFarDistance; }
    float GetFadeTime() const { return mFadeTime; }
    float GetFadeFactor() const { return mFadeFactor; }

    u32 GetID() const { return mID; }
    void SetID(u32 id) { mID = id; }
    u32 GetControllerFlags() const { return mControllers; }
    // Null until the first AI model is added.
    AIController* GetAIController() const { return mAIController; }
    // The object's controller, made on first use; null when out of memory.
    AIController* CreateAIController();
    void DestroyAIController();

    Transform& GetTransform() { return mTransform; }
    const Transform& GetTransform() const { return mTransform; }

    // Flags the object's bounds for recomputation, and with upward its
    // ancestors, with downward everything grouped below it.
    static void InvalidateHierarchy(Object* object, bool upward, bool downward);
    // Walks the object and its ancestors while they have parents.
    static bool CanBeReflected(const Object* object);
    static bool CanBeRefracted(const Object* object);
    static bool IsVisibleInHierarchy(const Object* object);

private:
    friend class ObjectGroupAttributes;

    // Links or unlinks the parent; the group attribute keeps its list.
    void SetParent(Object* parent, bool keepGlobal);
    void CopyControllers(const Object& other);
    // False as soon as an object on the chain lacks every bit of mask.
    static bool ChainHasAllStateBits(const Object* object, u32 mask, bool wanted);

    u32 mAttributeKinds = 0;
    u32 mState = 0;
    u32 mUpdate = kUpdateActive;
    i32 mReferenceCount = 1;
    u32 mID = 0;
    i32 mSector = -1;
    float mActivationDistance = 100.0f;
    float mDeactivationDistance = 100.0f;
    float mFadeNearDistance = 100.0f;
    float mFadeFarDistance = 125.0f;
    float mFadeTime = 0.5f;
    float mFadeTimer = 0.0f;
    float mFadeFactor = 0.0f;
    Object* mParent = nullptr;
    Scene* mScene = nullptr;
    Transform mTransform;
    i32 mParentJoint = -1;
    u32 mControllers = 0;
    AIController* mAIController = nullptr;
    ObjectGroupAttributes* mGroup = nullptr;
};
