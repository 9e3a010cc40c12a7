// [SECTION] Life cycle and bank
// [SECTION] Layer setters
// [SECTION] Frame step and throttle
// [SECTION] Advance
// [SECTION] Chunk and resources

#include "EngineCore/HighLevel/Animation/AnimController.h"

#include <cmath>

#include "EngineCore/HighLevel/Animation/AnimBank.h"
#include "EngineCore/HighLevel/Animation/AnimClip.h"
#include "EngineCore/HighLevel/Animation/AnimFileFields.h"
#include "EngineCore/Kernel/Kernel.h"
#include "EngineCore/Kernel/ResourceFactory.h"
#include "EngineCore/LowLevel/Core/Base/Log.h"
#include "EngineCore/LowLevel/Core/Files/File.h"
#include "EngineCore/LowLevel/Core/Math/Math.h"

namespace {

constexpr u32 kLogLoadSave = 3;
constexpr u8 kLayerLowFlags = 0x0F;
// Object file versions that changed the chunk.
constexpr u32 kVersionBankOnly = 29;
// Each version constant is the last one of an older form, so Load tests the old case with <=. A
// version 36 chunk ends after the object channel name, and version 37 is the first that also holds
// flags and throttle settings.
constexpr u32 kVersionChannelOnly = 36;
constexpr u32 kVersionForcedFlags = 40;
constexpr u32 kVersionEnabledFlag = 48;
constexpr u32 kForcedFlags = AnimController::kFlagIgnoreScaleChannels | AnimController::kFlagEnabled;

// Only the low four bits can change: the upper ones are carried over from the old value, and a
// flag above 0x08 has no effect. With the default flags 0x0D, turning on kFlagStopped (0x2) gives
// 0x0F, and turning it off again gives 0x0D.
void SetLayerFlag(AnimLayer& layer, u8 flag, bool on) {
    const u8 low = on ? static_cast<u8>(layer.flags | flag) : static_cast<u8>(layer.flags & ~flag);
    layer.flags = static_cast<u8>((layer.flags & ~kLayerLowFlags) | (low & kLayerLowFlags));
}

// A step longer than the range would leave it after the reflection.
float ClampToRange(float value, float begin, float end) {
    // The lower bound is tested last, so begin wins if a layer's range is reversed.
    value = value > end ? end : value;
    return value < begin ? begin : value;
}

}  // namespace

// [SECTION] Life cycle and bank

AnimController::AnimController() {
    // Layers start with weight 0, which the evaluation skips. Giving layer 0 full weight makes a
    // fresh controller play as soon as it has a bank and an owner.
    mLayers[0].weight = 1.0f;
}

AnimController::~AnimController() {
    SetAnimBank(nullptr);
}

// The controller holds one reference on its bank, taken and dropped only here. The destructor,
// Load and CopyFrom all go through this method, so the count stays balanced.
void AnimController::SetAnimBank(AnimBank* bank) {
    if (bank == mBank) {
        return;
    }
    if (mBank != nullptr) {
        mBank->Release();
    }
    mBank = bank;
    if (bank == nullptr) {
        return;
    }
    bank->AddRef();
    // An empty bank, or a null first clip, leaves the range of layer 0 as it was. The layer's clip
    // index, speed and mode are kept in either case.
    if (bank->GetClipCount() > 0 && bank->GetClipAt(0) != nullptr) {
        const AnimClip* first = bank->GetClipAt(0);
        AnimLayer& layer = mLayers[0];
        layer.beginKeyFrame = first->GetFirstKeyFrame();
        layer.endKeyFrame = first->GetLastKeyFrame();
        layer.currentKeyFrame = static_cast<float>(layer.beginKeyFrame);
    }
}

// Name and key must change together: ApplyObjectChannel tests the name to see whether a channel is
// set, but looks the channel up in each clip by the key.
void AnimController::SetObjectChannel(const String& name) {
    mObjectChannelName.Set(name);
    mObjectChannelCrc = AnimClip::ChannelKeyOf(name);
}

bool AnimController::CopyFrom(const AnimController* other) {
    if (other == nullptr) {
        return false;
    }
    // Copying from itself counts as success and changes nothing.
    if (other == this) {
        return true;
    }
    // When the bank differs, this also moves layer 0 to the range of the new bank's first clip,
    // although the other controller's layers are not copied.
    SetAnimBank(other->mBank);
    mObjectChannelName.Set(other->mObjectChannelName);
    mObjectChannelCrc = other->mObjectChannelCrc;
    mFlags = other->mFlags;
    mMinInterval = other->mMinInterval;
    mMaxInterval = other->mMaxInterval;
    mFastSizeRatio = other->mFastSizeRatio;
    mSlowSizeRatio = other->mSlowSizeRatio;
    return true;
}

// [SECTION] Layer setters

void AnimController::SetCurrentClip(u32 layer, u32 clipIndex) {
    AnimLayer* l = Layer(layer);
    // Setting the same index again does not restart the clip. To rewind it, call
    // SetPlaybackKeyFrame, which also clears the stopped flag.
    if (l == nullptr || l->clipIndex == clipIndex) {
        return;
    }
    l->clipIndex = clipIndex;
    SetLayerFlag(*l, AnimLayer::kFlagForward, true);
    SetLayerFlag(*l, AnimLayer::kFlagStopped, false);
    // The index is stored even when there is no bank or no such clip. The layer then keeps its old
    // range and keyframe, and GatherActive leaves it out until the lookup succeeds.
    const AnimClip* clip = mBank != nullptr ? mBank->GetClip(clipIndex) : nullptr;
    if (clip != nullptr) {
        l->beginKeyFrame = clip->GetFirstKeyFrame();
        l->endKeyFrame = clip->GetLastKeyFrame();
        l->currentKeyFrame = static_cast<float>(l->beginKeyFrame);
    }
    // This bit makes the next Update skip the throttle, so a new clip shows at once even on a
    // small or distant object. Update clears it after evaluating.
    mDirty |= 0x1;
}

void AnimController::SetPlaybackSpeed(u32 layer, float speed) {
    if (AnimLayer* l = Layer(layer)) {
        // The unit is keyframes per second, as Advance multiplies it by dt: 60 at dt 1/60 moves
        // one keyframe. The speed also decides whether the layer reads baked tracks.
        l->speed = speed;
    }
}

void AnimController::SetPlaybackWeight(u32 layer, float weight) {
    if (AnimLayer* l = Layer(layer)) {
        // Written so that NaN fails the first test and gives 0.
        l->weight = weight > 0.0f ? (weight < 1.0f ? weight : 1.0f) : 0.0f;
    }
}

void AnimController::SetPlaybackKeyFrameBegin(u32 layer, u32 keyFrame) {
    if (AnimLayer* l = Layer(layer)) {
        l->beginKeyFrame = keyFrame;
        const float begin = static_cast<float>(keyFrame);
        // The current keyframe is only pulled up into the range. With begin set to 10, a current
        // keyframe of 5 becomes 10 and one of 20 stays.
        if (l->currentKeyFrame < begin) {
            l->currentKeyFrame = begin;
        }
    }
}

void AnimController::SetPlaybackKeyFrameEnd(u32 layer, u32 keyFrame) {
    if (AnimLayer* l = Layer(layer)) {
        l->endKeyFrame = keyFrame;
        const float end = static_cast<float>(keyFrame);
        if (l->currentKeyFrame > end) {
            l->currentKeyFrame = end;
        }
    }
}

void AnimController::SetPlaybackKeyFrame(u32 layer, float keyFrame) {
    if (AnimLayer* l = Layer(layer)) {
        // The value is taken as given, without clamping to the layer's range.
        l->currentKeyFrame = keyFrame;
        SetLayerFlag(*l, AnimLayer::kFlagStopped, false);
    }
}

void AnimController::CopyPlaybackKeyFrame(u32 layer, u32 fromLayer) {
    // The source index is checked here and the target index in SetPlaybackKeyFrame. Going through
    // that setter also clears the target's stopped flag, so a finished layer plays again.
    if (fromLayer < kLayerCount) {
        SetPlaybackKeyFrame(layer, mLayers[fromLayer].currentKeyFrame);
    }
}

void AnimController::SetPlaybackMode(u32 layer, u32 mode) {
    if (AnimLayer* l = Layer(layer)) {
        // A value outside the five modes is stored too. Advance then matches no case and the layer
        // holds its keyframe.
        l->playbackMode = mode;
        SetLayerFlag(*l, AnimLayer::kFlagStopped, false);
    }
}

void AnimController::SetPlaybackBlendMode(u32 layer, u32 mode) {
    if (AnimLayer* l = Layer(layer)) {
        // ApplySkeleton treats every value other than kBlendWeighted as additive.
        // ApplyObjectChannel does not read the blend mode.
        l->blendMode = mode;
    }
}

void AnimController::SetPlaybackIgnoreMissingChannels(u32 layer, bool ignore) {
    if (AnimLayer* l = Layer(layer)) {
        SetLayerFlag(*l, AnimLayer::kFlagIgnoreMissingChannels, ignore);
    }
}

void AnimController::SetPlaybackStopAtEnd(u32 layer, bool stop) {
    if (AnimLayer* l = Layer(layer)) {
        SetLayerFlag(*l, AnimLayer::kFlagStopAtEnd, stop);
    }
}

void AnimController::SetPlaybackTranslationScale(u32 layer, float scale) {
    if (AnimLayer* l = Layer(layer)) {
        // Used for translations sampled onto skeleton joints; the object channel is not scaled by
        // it.
        l->translationScale = scale;
    }
}

// [SECTION] Frame step and throttle

void AnimController::Update(float dt, Object* cameraObject, bool force) {
    if ((mFlags & kFlagEnabled) == 0 || mBank == nullptr || mOwner == nullptr || mLink == nullptr) {
        return;
    }
    // A forced frame does not call ThrottleAllows, so its dt is not added to the waiting time.
    // That makes no difference, as the time is reset to 0 below.
    force = force || (mDirty & 0x1) != 0;
    if (force || ThrottleAllows(dt, cameraObject)) {
        ApplyObjectChannel(dt, force);
        ApplySkeleton(dt, force);
        mTimeSinceEvaluation = 0.0f;
        mDirty &= ~0x1u;
    }
    // Advancing comes after the evaluation, so a keyframe just set is shown before playback moves
    // on. It also runs on throttled frames, so skipped evaluations do not slow the animation down.
    Advance(dt);
}

bool AnimController::ThrottleAllows(float dt, Object* cameraObject) {
    // With no camera, or with max interval not clearly above min interval, there is nothing to
    // throttle and each frame evaluates. The negated test also lets NaN intervals through to
    // evaluation.
    if (cameraObject == nullptr || !(mMaxInterval > mMinInterval + 1e-6f)) {
        return true;
    }
    mTimeSinceEvaluation += dt;
    Vector3 c = {};
    float viewFactor = 0.0f;
    if (!mLink->camera(cameraObject, c, viewFactor)) {
        return true;
    }
    const Box& box = *mLink->boundingBox(mOwner);
    const Vector3 m = box.Center();
    const float s = (box.max - box.min).Length();
    const float d = (m - c).Length();
    // Approximate share of the view the owner fills: the diagonal of its bounding box over its
    // distance from the camera, times the view factor. The next line clamps it to [0, 1] and turns
    // NaN into 0.
    float r = s * Math::SafeInverse(d) * viewFactor;
    r = r > 0.0f ? (r < 1.0f ? r : 1.0f) : 0.0f;
    float interval = 0.0f;
    // Large objects get the short interval, small ones the long one. With the default ratios, both
    // 0, this branch is taken for every size and the interval is the minimum.
    if (r >= mFastSizeRatio) {
        interval = mMinInterval;
    } else if (r <= mSlowSizeRatio) {
        interval = mMaxInterval;
    } else {
        // Linear between the two ratios. With intervals 0 and 0.1, slow ratio 0.1, fast ratio 0.5
        // and r = 0.3, f is 0.5 and the interval 0.05 seconds.
        const float f = (r - mSlowSizeRatio) * Math::SafeInverse(mFastSizeRatio - mSlowSizeRatio);
        interval = mMaxInterval - f * (mMaxInterval - mMinInterval);
    }
    return !(interval > mTimeSinceEvaluation);
}

// [SECTION] Advance

void AnimController::Advance(float dt) {
    for (AnimLayer& layer : mLayers) {
        const float step = dt * layer.speed;
        // An infinite or NaN step would stick in the keyframe for good, so the layer sits this
        // frame out.
        if (!std::isfinite(step)) {
            continue;
        }
        const float begin = static_cast<float>(layer.beginKeyFrame);
        const float end = static_cast<float>(layer.endKeyFrame);
        float& current = layer.currentKeyFrame;
        switch (layer.playbackMode) {
            case AnimLayer::kModeOnceForward:
                // The stop is set one call after the end is reached. The step that gets there
                // clamps to exactly end, which makes this equality reliable; the next Update can
                // then show the end keyframe before the layer is stopped and dropped from the
                // blend. Without kFlagStopAtEnd the layer stays active and holds its last
                // keyframe.
                if (current == end) {
                    SetLayerFlag(layer, AnimLayer::kFlagStopped, (layer.flags & AnimLayer::kFlagStopAtEnd) != 0);
                } else {
                    current = current + step < end ? current + step : end;
                }
                break;
            case AnimLayer::kModeOnceBackward:
                if (current == begin) {
                    SetLayerFlag(layer, AnimLayer::kFlagStopped, (layer.flags & AnimLayer::kFlagStopAtEnd) != 0);
                } else {
                    current = current - step > begin ? current - step : begin;
                }
                break;
            case AnimLayer::kModeLoopForward:
                current += step;
                // The overshoot is dropped, not carried over: in the range 0 to 30, a step of 1
                // from 29.5 goes to 0, not 0.5.
                if (current >= end) {
                    current = begin;
                }
                break;
            case AnimLayer::kModeLoopBackward:
                current -= step;
                if (current <= begin) {
                    current = end;
                }
                break;
            case AnimLayer::kModePingPong:
                if ((layer.flags & AnimLayer::kFlagForward) != 0) {
                    current += step;
                    if (current >= end) {
                        layer.flags &= static_cast<u8>(~AnimLayer::kFlagForward);
                        // The overshoot is reflected back into the range. From 29.5 with end 30
                        // and step 1, 30.5 becomes 29.5. From 0 with step 80, the reflection gives
                        // -20 and the clamp 0.
                        current = ClampToRange(end - (current - end), begin, end);
                    }
                } else {
                    current -= step;
                    if (current <= begin) {
                        layer.flags |= AnimLayer::kFlagForward;
                        current = ClampToRange(begin + (begin - current), begin, end);
                    }
                }
                break;
            default:
                break;
        }
    }
}

// [SECTION] Chunk and resources

bool AnimController::Save(File& file) const {
    // The fields must stay in the order in which Load reads them. The chain stops at the first
    // failed write and returns false.
    const String empty;
    return file.BeginWriteChunk() && file.WriteString(mBank != nullptr ? mBank->GetName() : empty) &&
           file.WriteString(mObjectChannelName) && file.WriteUInt32(mFlags) && file.WriteFloat(mMinInterval) &&
           file.WriteFloat(mMaxInterval) && file.WriteFloat(mFastSizeRatio) && file.WriteFloat(mSlowSizeRatio) &&
           file.EndWriteChunk();
}

bool AnimController::Load(File& file, u32 version) {
    // The old bank goes first, so a chunk that does not fit, or one whose bank cannot be found,
    // leaves the controller without a bank.
    SetAnimBank(nullptr);
    if (!file.NextChunkFits()) {
        return false;
    }
    file.BeginReadChunk();
    String name;
    if (!anim_file::ReadName(file, name)) {
        Log::Warning(kLogLoadSave, "Malformed animation controller chunk: bank name");
        file.EndReadChunk();
        // A malformed chunk still counts as loaded: the damage is logged, the chunk is closed and
        // the caller can read on.
        return true;
    }
    if (!name.IsEmpty()) {
        ResourceFactory* factory = ResourceFactory::GetInstance();
        String fullName;
        ResourceFactory::ResolveStoredName(name, fullName);
        Resource* found = factory != nullptr ? factory->GetResource(kBankType, fullName) : nullptr;
        if (found != nullptr) {
            // SetAnimBank takes its own reference, so the one that came with the lookup is
            // released next. A resource of another type casts to null and leaves no bank.
            SetAnimBank(dynamic_cast<AnimBank*>(found));
            found->Release();
        }
    }
    if (version <= kVersionBankOnly) {
        mFlags |= kForcedFlags;
        file.EndReadChunk();
        return true;
    }
    if (!anim_file::ReadName(file, name)) {
        Log::Warning(kLogLoadSave, "Malformed animation controller chunk: object channel");
    } else {
        SetObjectChannel(name);
        if (version > kVersionChannelOnly) {
            // Five values of 4 bytes each: the flags and four floats. Checking them together means
            // the settings are replaced as a whole or not at all.
            if (file.GetBytesLeft() >= 20) {
                mFlags = file.ReadUInt32();
                mMinInterval = file.ReadFloat();
                mMaxInterval = file.ReadFloat();
                mFastSizeRatio = file.ReadFloat();
                mSlowSizeRatio = file.ReadFloat();
            } else {
                Log::Warning(kLogLoadSave, "Malformed animation controller chunk: settings");
            }
        }
    }
    // Older files get flags added to whatever is set by now. Stored flags 0x1 become 0x7 in
    // version 38 and 0x5 in version 45; from version 49 they stay as stored.
    if (version <= kVersionForcedFlags) {
        mFlags |= kForcedFlags;
    } else if (version <= kVersionEnabledFlag) {
        mFlags |= kFlagEnabled;
    }
    file.EndReadChunk();
    return true;
}

bool AnimController::CollectResources(i32 typeFilter, ResourceReferenceList& list, bool flaggedOnly) const {
    if (mBank == nullptr) {
        return false;
    }
    bool added = false;
    // With flaggedOnly set, the bank itself is listed only if its TestFlag4 holds. Its
    // dependencies are asked for in either case.
    if ((typeFilter == Resource::kAllTypes || typeFilter == kBankType) && !(flaggedOnly && !mBank->TestFlag4())) {
        added = AddResourceReference(list, kBankType, mBank->GetName());
    }
    // The call stands before "|| added" on purpose: the other way round, adding the bank would
    // short-circuit it and the dependencies would not be collected.
    return mBank->CollectDependencies(typeFilter, list, flaggedOnly, 0) || added;
}
