// AnimController: the evaluation. Every active layer samples its clip at
// its current keyframe; the samples are blended onto the owner's transform
// (object channel) and onto the joints of its mesh's skeleton pose. The
// lists of samples live on the stack, at most one entry per layer.
//
// [SECTION] Active layers and sampling
// [SECTION] Blends
// [SECTION] Object channel
// [SECTION] Skeleton

#include <cstring>

#include "EngineCore/HighLevel/Animation/AnimBank.h"
#include "EngineCore/HighLevel/Animation/AnimChannel.h"
#include "EngineCore/HighLevel/Animation/AnimClip.h"
#include "EngineCore/HighLevel/Animation/AnimController.h"
#include "EngineCore/HighLevel/Animation/AnimTrack.h"
#include "EngineCore/LowLevel/Core/Math/Transform.h"
#include "EngineCore/LowLevel/Graphics/GFXMesh.h"
#include "EngineCore/LowLevel/Graphics/GFXMeshInstance.h"
#include "EngineCore/LowLevel/Graphics/GFXSkeleton.h"
#include "EngineCore/LowLevel/Graphics/GFXSkeletonPose.h"

namespace {

// This also keeps the blends from dividing by zero, as each weight that reaches Average or
// BlendRotations is at least this large.
constexpr float kMinWeight = 1e-6f;
// Keyframes per frame above which a layer reads baked tracks.
constexpr float kFastKeyFramesPerFrame = 0.99f;
// Shorter frames count as this long when GatherActive picks fast layers, so high frame rates do
// not change the choice. At speed 60 and dt 1/120 the product is still 60 x 1/60 = 1, above 0.99,
// and the layer reads baked tracks.
constexpr float kMinFrameTime = 1.0f / 60.0f;
// A mesh not drawn for longer keeps its pose unless forced.
constexpr float kMaxUndrawnSeconds = 1.0f;
constexpr u8 kPoseSourceController = 2;

// One layer's part in the current evaluation. Both pointers are borrowed, from the controller's
// layers and from its bank, so an entry must not outlive the call that gathered it.
struct Active {
    const AnimLayer* layer;
    const AnimClip* clip;
    bool fast;
};

template <class T>
struct Samples {
    // The two arrays run in parallel and are not initialised; only entries below count may be
    // read. Add does not check for room and relies on callers adding at most once per active
    // layer.
    float weight[AnimController::kLayerCount];
    T value[AnimController::kLayerCount];
    u32 count = 0;

    void Add(float w, const T& v) {
        weight[count] = w;
        value[count] = v;
        ++count;
    }
};

// The layers that take part, in index order.
u32 GatherActive(const AnimBank& bank, const AnimLayer* layers, float dt, Active (&out)[AnimController::kLayerCount]) {
    const float frame = dt > kMinFrameTime ? dt : kMinFrameTime;
    u32 count = 0;
    for (u32 i = 0; i < AnimController::kLayerCount; ++i) {
        const AnimLayer& layer = layers[i];
        // The weight test is negated so that a NaN weight is skipped as well.
        if ((layer.flags & AnimLayer::kFlagStopped) != 0 || !(layer.weight >= kMinWeight)) {
            continue;
        }
        const AnimClip* clip = bank.GetClip(layer.clipIndex);
        if (clip == nullptr || clip->GetChannelCount() == 0) {
            continue;
        }
        // Speed is signed here, so a layer with negative speed is never fast. A speed of 30 gives
        // 0.5 at 60 frames per second and reads source tracks; at dt 0.04 it gives 1.2 and prefers
        // baked ones.
        out[count++] = {&layer, clip, layer.speed * frame > kFastKeyFramesPerFrame};
    }
    return count;
}

// A fast layer reads the baked track of a kind where there is one.
const AnimTrack* ChooseTrack(const AnimChannel& channel, u32 kind, bool fast) {
    const u16 bit = static_cast<u16>(1u << kind);
    if (fast && (channel.GetBakedKinds() & bit) != 0) {
        return channel.GetBakedTrack(kind);
    }
    // Null means that this kind has no track to read, and the samplers turn it into false. A slow
    // layer gets null even when a baked track of the kind exists.
    return (channel.GetSourceKinds() & bit) != 0 ? channel.GetSourceTrack(kind) : nullptr;
}

// A constant track gives its first key as it stands.
bool SampleVector3(const AnimTrack* track, float keyFrame, Vector3& out) {
    if (track == nullptr) {
        return false;
    }
    if (track->IsConstant() && track->GetKeyType() == AnimTrack::kKeyVector3 && track->GetKeyCount() > 0) {
        float v[3];
        // The value starts 4 bytes into the key, so x, y and z are read at offsets 4, 8 and 12.
        // The copy avoids reading floats through a pointer that may not be aligned for them.
        std::memcpy(v, track->GetKeyData() + 4, sizeof(v));
        out = {v[0], v[1], v[2]};
        return true;
    }
    return track->EvaluateVector3(keyFrame, out);
}

bool SampleQuaternion(const AnimTrack* track, float keyFrame, Quaternion& out) {
    if (track == nullptr) {
        return false;
    }
    if (track->IsConstant() && track->GetKeyType() == AnimTrack::kKeyQuaternion && track->GetKeyCount() > 0) {
        float q[4];
        // Same layout as for vectors, with four floats from offset 4.
        std::memcpy(q, track->GetKeyData() + 4, sizeof(q));
        out = {q[0], q[1], q[2], q[3]};
        return true;
    }
    return track->EvaluateQuaternion(keyFrame, out);
}

// [SECTION] Blends

// One entry whatever its weight; more: each weighted by its share.
Vector3 Average(const Samples<Vector3>& s) {
    // A lone layer of weight 0.25 therefore applies in full; weights only matter relative to each
    // other.
    if (s.count == 1) {
        return s.value[0];
    }
    float total = 0.0f;
    for (u32 i = 0; i < s.count; ++i) {
        total += s.weight[i];
    }
    // Callers must not pass an empty list, as the total would be 0. Weights 0.5 and 0.25 give a
    // total of 0.75 and shares of 2/3 and 1/3, so the weights need not add up to 1.
    const float inverse = 1.0f / total;
    Vector3 sum = {0.0f, 0.0f, 0.0f};
    for (u32 i = 0; i < s.count; ++i) {
        sum += s.value[i] * (s.weight[i] * inverse);
    }
    return sum;
}

// Slerps in list order, step i by w_i over the weights so far, so that each
// rotation's share is its weight over the total.
Quaternion BlendRotations(const Samples<Quaternion>& s) {
    // Needs at least one entry; callers check count first.
    Quaternion q = s.value[0];
    float sofar = s.weight[0];
    for (u32 i = 1; i < s.count; ++i) {
        sofar += s.weight[i];
        // With weights 0.5, 0.25 and 0.25 the steps are 0.25 / 0.75 = 1/3 and 0.25 / 1 = 1/4. The
        // first rotation keeps 2/3 x 3/4 = 1/2, which is its weight.
        q = AnimTrack::Slerp(q, s.value[i], s.weight[i] / sofar);
    }
    return q;
}

// Weights are not normalised here: an offset of 4 at weight 0.5 adds 2 whatever the other layers
// do. An empty list gives zero, so the caller can add the result without a test.
Vector3 SumAdditive(const Samples<Vector3>& s) {
    Vector3 sum = {0.0f, 0.0f, 0.0f};
    for (u32 i = 0; i < s.count; ++i) {
        sum += s.value[i] * s.weight[i];
    }
    return sum;
}

}  // namespace

// [SECTION] Object channel

bool AnimController::ApplyObjectChannel(float dt, bool force) {
    (void)force;
    // Having no object channel is a normal state, not a failure, hence true.
    if (mObjectChannelName.IsEmpty() || mBank == nullptr || mOwner == nullptr || mLink == nullptr) {
        return true;
    }
    Active active[kLayerCount];
    const u32 count = GatherActive(*mBank, mLayers, dt, active);
    Samples<Vector3> translations;
    Samples<Quaternion> rotations;
    Samples<Vector3> scales;
    bool found = false;
    for (u32 i = 0; i < count; ++i) {
        const AnimChannel* channel = active[i].clip->GetChannel(mObjectChannelCrc);
        // A channel without source tracks counts as missing, whether or not it has baked ones.
        if (channel == nullptr || channel->GetSourceTrackCount() == 0) {
            continue;
        }
        found = true;
        const AnimLayer& layer = *active[i].layer;
        const float at = layer.currentKeyFrame;
        Vector3 v;
        Quaternion q;
        // Each kind is collected on its own, since a channel may lack some of them. A layer then
        // has no say in the kinds it lacks, and the others share the full weight.
        if (SampleVector3(ChooseTrack(*channel, AnimChannel::kKindTranslation, active[i].fast), at, v)) {
            translations.Add(layer.weight, v);
        }
        if (SampleQuaternion(ChooseTrack(*channel, AnimChannel::kKindRotation, active[i].fast), at, q)) {
            rotations.Add(layer.weight, q);
        }
        if (SampleVector3(ChooseTrack(*channel, AnimChannel::kKindScale, active[i].fast), at, v)) {
            scales.Add(layer.weight, v);
        }
    }
    // When no active clip has the channel, the owner's transform is left alone, so it can still be
    // placed by other means.
    if (!found) {
        return true;
    }
    Transform& transform = *mLink->transform(mOwner);
    // A kind that no layer supplied keeps the value the transform already has.
    if (translations.count != 0) {
        transform.SetTranslation(Average(translations), Transform::kSpaceParent);
    }
    if (rotations.count != 0) {
        transform.SetRotation(BlendRotations(rotations), Transform::kSpaceParent);
    }
    if (scales.count != 0) {
        transform.SetScale(Average(scales));
    }
    return true;
}

// [SECTION] Skeleton

bool AnimController::ApplySkeleton(float dt, bool force) {
    if (mBank == nullptr || mOwner == nullptr || mLink == nullptr) {
        return false;
    }
    GFXMeshInstance* instance = mLink->meshInstance(mOwner);
    if (instance == nullptr) {
        return false;
    }
    // Saves the joint work for meshes out of sight. Update still advances the layers, so the pose
    // picks up at the right keyframe once the mesh is drawn again.
    if (!force && (mFlags & kFlagAlwaysPoseSkeleton) == 0 && instance->GetElapsedTime() > kMaxUndrawnSeconds) {
        return false;
    }
    GFXSkeletonPose* pose = instance->GetSkeletonPose();
    if (instance->GetMesh() == nullptr || (instance->GetFlags() & GFXMeshInstance::kFlagSkinned) == 0 ||
        pose == nullptr || pose->GetSkeleton() == nullptr) {
        return false;
    }
    // Done only after all the checks, so a call that returns false leaves the pose untouched.
    pose->SetSource(kPoseSourceController);
    Active active[kLayerCount];
    const u32 count = GatherActive(*mBank, mLayers, dt, active);
    const GFXSkeleton& skeleton = *pose->GetSkeleton();
    // The smaller count keeps the index valid for both the skeleton's joints and the pose's.
    const u32 joints = pose->GetJointCount() < skeleton.GetJointCount() ? pose->GetJointCount()
                                                                         : skeleton.GetJointCount();
    const bool noScale = (mFlags & kFlagIgnoreScaleChannels) != 0;
    // With no active layer no joint is written, but the pose is still updated and the result is
    // still true.
    for (u32 j = 0; count != 0 && j < joints; ++j) {
        const GFXSkeleton::Joint& bind = skeleton.GetJoint(j);
        Samples<Vector3> translations;
        Samples<Quaternion> rotations;
        Samples<Vector3> scales;
        Samples<Vector3> addedTranslations;
        Samples<Vector3> addedScales;
        bool driven = false;
        for (u32 i = 0; i < count; ++i) {
            const AnimLayer& layer = *active[i].layer;
            const AnimChannel* channel = active[i].clip->GetChannel(bind.nameCrc);
            // Without the ignore flag, a layer lacking the channel takes part with the bind pose.
            // For two layers of weight 0.5, one of them without the channel, the joint ends up
            // halfway between the other's sample and the bind pose; with the flag it follows the
            // other layer fully.
            if (channel == nullptr && (layer.flags & AnimLayer::kFlagIgnoreMissingChannels) != 0) {
                continue;
            }
            Vector3 t = bind.translation;
            Quaternion r = bind.rotation;
            Vector3 s = bind.scale;
            if (channel != nullptr) {
                const float at = layer.currentKeyFrame;
                const bool fast = active[i].fast;
                if (SampleVector3(ChooseTrack(*channel, AnimChannel::kKindTranslation, fast), at, t)) {
                    // Only sampled translations are scaled; the bind translation used as a
                    // fallback is not.
                    t = t * layer.translationScale;
                } else {
                    // The bind value is set again because a failed sampler may have written to its
                    // output.
                    t = bind.translation;
                }
                if (!SampleQuaternion(ChooseTrack(*channel, AnimChannel::kKindRotation, fast), at, r)) {
                    r = bind.rotation;
                }
                if (!noScale && !SampleVector3(ChooseTrack(*channel, AnimChannel::kKindScale, fast), at, s)) {
                    s = bind.scale;
                }
            }
            driven = true;
            if (layer.blendMode == AnimLayer::kBlendWeighted) {
                translations.Add(layer.weight, t);
                rotations.Add(layer.weight, r);
                if (!noScale) {
                    scales.Add(layer.weight, s);
                }
            } else {
                // Additive layers contribute their difference from the bind pose. With bind x 10,
                // sampled x 12 and weight 0.5, the joint moves by 1 on top of the weighted result.
                addedTranslations.Add(layer.weight, t - bind.translation);
                if (!noScale) {
                    addedScales.Add(layer.weight, s - bind.scale);
                }
            }
        }
        // A joint that no layer drives is not written and keeps the values it has in the pose.
        if (!driven) {
            continue;
        }
        GFXSkeletonPose::JointValues values;
        // When only additive layers drive the joint, the bind translation is the base that their
        // offsets are added to.
        values.translation = (translations.count != 0 ? Average(translations) : bind.translation) +
                             SumAdditive(addedTranslations);
        values.rotation = rotations.count != 0 ? BlendRotations(rotations) : bind.rotation;
        // With scale channels ignored both lists are empty, so this comes out as the bind scale.
        values.scale = (scales.count != 0 ? Average(scales) : bind.scale) + SumAdditive(addedScales);
        pose->SetJoint(j, values);
    }
    // Runs once, after all joints are set. The bounds are flagged after that because moving joints
    // can change the space the mesh takes up.
    pose->Update();
    mLink->invalidateBounds(mOwner);
    return true;
}
