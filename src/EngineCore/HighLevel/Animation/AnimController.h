#pragma once

// AnimController: an object's animation controller. It plays clips of one
// animation bank on eight layers (clip, keyframe range, speed, playback
// mode, weight, blend mode each), advances them every frame and, unless
// the distance throttle skips the frame, blends them onto the owner: the
// object channel drives the owner's transform, the channels named after
// the joints of the owner's skeleton drive its mesh's skeleton pose
// (AnimControllerBlend.cpp).
//
// Controller flags: 0x1 pose the skeleton even when its mesh was not drawn
// lately, 0x2 joints ignore scale channels, 0x4 enabled. Layer flags: 0x1
// ping-pong moving forward, 0x2 stopped, 0x4 ignore missing channels, 0x8
// stop at end.
//
// Chunk: bank name (String, empty for none), object channel name (String,
// from object file version 30), flags (u32) and min interval, max interval,
// fast size ratio, slow size ratio (floats, from version 37).
//
// Update, Reset and CopyFrom are virtual so tests can watch the object's
// call order.

#include "EngineCore/Kernel/Resource.h"
#include "EngineCore/LowLevel/Core/Base/Types.h"
#include "EngineCore/LowLevel/Core/Math/BoundingVolume.h"
#include "EngineCore/LowLevel/Core/Text/String.h"

class AnimBank;
class File;
class GFXMeshInstance;
class Object;
class ObjectCameraAttributes;
class ObjectShapeAttributes;
class Transform;

struct AnimLayer {
    enum : u8 {
        kFlagForward = 0x1,
        kFlagStopped = 0x2,
        kFlagIgnoreMissingChannels = 0x4,
        kFlagStopAtEnd = 0x8,
    };
    enum : u32 {
        kModeOnceForward = 0,
        kModeOnceBackward = 1,
        kModeLoopForward = 2,
        kModeLoopBackward = 3,
        kModePingPong = 4,
    };
    enum : u32 { kBlendWeighted = 0, kBlendAdditive = 1 };

    u8 flags = kFlagForward | kFlagIgnoreMissingChannels | kFlagStopAtEnd;
    u32 playbackMode = kModeLoopForward;
    u32 blendMode = kBlendWeighted;
    u32 clipIndex = 0;
    float currentKeyFrame = 1.0f;
    float speed = 60.0f;
    float weight = 0.0f;
    u32 beginKeyFrame = 0;
    u32 endKeyFrame = 1;
    float translationScale = 1.0f;
};

// What the controller reads and writes of its owner object, and of the
// camera object the throttle measures from. The object folder includes
// this one, not the other way round: SetOwner fills the table where the
// object's type is complete (see AnimOwnerAccess below).
struct AnimOwnerLink {
    Transform* (*transform)(Object* owner);
    const Box* (*boundingBox)(const Object* owner);
    // The shape attribute's mesh instance, or null.
    GFXMeshInstance* (*meshInstance)(const Object* owner);
    // Flags the owner's bounds, and its ancestors', out of date.
    void (*invalidateBounds)(Object* owner);
    // The camera's global position and view factor 1 / (2 tan(fov));
    // false when the object has no camera attribute.
    bool (*camera)(Object* camera, Vector3& position, float& viewFactor);
};

class AnimController {
public:
    enum : u32 {
        kFlagAlwaysPoseSkeleton = 0x1,
        kFlagIgnoreScaleChannels = 0x2,
        kFlagEnabled = 0x4,
    };
    static constexpr u32 kLayerCount = 8;
    static constexpr i32 kBankType = 10;

    AnimController();
    // Releases the bank.
    virtual ~AnimController();
    AnimController(const AnimController&) = delete;
    AnimController& operator=(const AnimController&) = delete;

    Object* GetOwner() const { return mOwner; }
    // A template so that this folder needs no object header: the object,
    // which includes this one, sets itself as owner where its type (and its
    // shape and camera attributes) are complete.
    template <class Owner>
    void SetOwner(Owner* owner);

    // The same bank changes nothing. A bank with clips starts layer 0 on
    // the range of its first clip; no other layer changes.
    void SetAnimBank(AnimBank* bank);
    AnimBank* GetAnimBank() const { return mBank; }

    u32 GetFlags() const { return mFlags; }
    void SetFlags(u32 flags) { mFlags = flags; }
    u32 GetDirtyFlags() const { return mDirty; }
    // Null above layer 7.
    const AnimLayer* GetLayer(u32 layer) const { return layer < kLayerCount ? &mLayers[layer] : nullptr; }

    // Layer setters; a layer above 7 is ignored.
    // A new index restarts the layer on the clip's range (when the bank
    // has it) and forces the next evaluation.
    void SetCurrentClip(u32 layer, u32 clipIndex);
    void SetPlaybackSpeed(u32 layer, float speed);
    // Clamped to [0, 1]; NaN gives 0.
    void SetPlaybackWeight(u32 layer, float weight);
    void SetPlaybackKeyFrameBegin(u32 layer, u32 keyFrame);
    void SetPlaybackKeyFrameEnd(u32 layer, u32 keyFrame);
    // Also clears the stopped flag.
    void SetPlaybackKeyFrame(u32 layer, float keyFrame);
    void CopyPlaybackKeyFrame(u32 layer, u32 fromLayer);
    void SetPlaybackMode(u32 layer, u32 mode);
    void SetPlaybackBlendMode(u32 layer, u32 mode);
    void SetPlaybackIgnoreMissingChannels(u32 layer, bool ignore);
    void SetPlaybackStopAtEnd(u32 layer, bool stop);
    void SetPlaybackTranslationScale(u32 layer, float scale);

    // The clip channel that drives the owner's transform; empty for none.
    void SetObjectChannel(const String& name);
    const String& GetObjectChannel() const { return mObjectChannelName; }
    u32 GetObjectChannelCrc() const { return mObjectChannelCrc; }

    float GetTimeSinceEvaluation() const { return mTimeSinceEvaluation; }
    float GetMinInterval() const { return mMinInterval; }
    float GetMaxInterval() const { return mMaxInterval; }
    float GetFastSizeRatio() const { return mFastSizeRatio; }
    float GetSlowSizeRatio() const { return mSlowSizeRatio; }

    // The frame step: evaluation (unless the throttle skips it), then the
    // advance. Nothing without flag 0x4, a bank or an owner.
    virtual void Update(float dt, Object* cameraObject, bool force);
    // Moves every layer's current keyframe by dt x speed.
    void Advance(float dt);
    // Blends the object channel onto the owner's transform.
    bool ApplyObjectChannel(float dt, bool force);
    // Blends the joint channels onto the pose of the owner's mesh; false
    // when there is no pose to drive.
    bool ApplySkeleton(float dt, bool force);

    bool Save(File& file) const;
    // Reads the chunk of an object file version; false only when the
    // chunk does not fit the file.
    bool Load(File& file, u32 version);
    // Bank, object channel, flags and throttle; not the layers. False for
    // null.
    virtual bool CopyFrom(const AnimController* other);
    // Adds {10, bank name} and the bank's clips; true when anything was
    // added.
    bool CollectResources(i32 typeFilter, ResourceReferenceList& list, bool flaggedOnly) const;
    virtual bool Reset() { return true; }

private:
    // Whether the throttle lets this frame evaluate.
    bool ThrottleAllows(float dt, Object* cameraObject);
    AnimLayer* Layer(u32 layer) { return layer < kLayerCount ? &mLayers[layer] : nullptr; }

    Object* mOwner = nullptr;
    const AnimOwnerLink* mLink = nullptr;
    AnimBank* mBank = nullptr;
    u32 mFlags = kFlagEnabled;
    u32 mDirty = 0;
    AnimLayer mLayers[kLayerCount];
    u32 mObjectChannelCrc = 0;
    String mObjectChannelName;
    float mTimeSinceEvaluation = 9999.0f;
    float mMinInterval = 0.0f;
    float mMaxInterval = 0.1f;
    float mFastSizeRatio = 0.0f;
    float mSlowSizeRatio = 0.0f;
};

// The owner link of an object type. Shape and Camera are template
// parameters only so that their names resolve where SetOwner is
// instantiated (the object's source, which includes both headers).
template <class Owner, class Shape = ObjectShapeAttributes, class Camera = ObjectCameraAttributes>
struct AnimOwnerAccess {
    static Transform* GetTransform(Object* owner) { return &static_cast<Owner*>(owner)->GetTransform(); }
    static const Box* GetBoundingBox(const Object* owner) {
        return &static_cast<const Owner*>(owner)->GetBoundingBox();
    }
    static GFXMeshInstance* GetMeshInstance(const Object* owner) {
        const Shape* shape =
            dynamic_cast<const Shape*>(static_cast<const Owner*>(owner)->GetAttributes(Owner::kAttributeShape));
        return shape != nullptr ? shape->GetMeshInstance() : nullptr;
    }
    static void InvalidateBounds(Object* owner) { Owner::InvalidateHierarchy(static_cast<Owner*>(owner), true, false); }
    static bool GetCamera(Object* camera, Vector3& position, float& viewFactor) {
        const Camera* attributes =
            dynamic_cast<const Camera*>(static_cast<Owner*>(camera)->GetAttributes(Owner::kAttributeCamera));
        if (attributes == nullptr) {
            return false;
        }
        static_cast<Owner*>(camera)->GetTransform().GetGlobalTranslation(position);
        viewFactor = attributes->GetInverseDoubleTangent();
        return true;
    }
    static constexpr AnimOwnerLink kLink = {&GetTransform, &GetBoundingBox, &GetMeshInstance, &InvalidateBounds,
                                            &GetCamera};
};

template <class Owner>
void AnimController::SetOwner(Owner* owner) {
    mOwner = owner;
    mLink = owner != nullptr ? &AnimOwnerAccess<Owner>::kLink : nullptr;
}
