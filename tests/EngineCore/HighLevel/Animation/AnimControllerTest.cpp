/*
 * Drives an animation controller through playback, throttling, chunk loading and the blending of
 * its eight layers, and checks the owner object's transform or a skeleton's pose. Clips and banks
 * are built in memory by helpers, or written as files for the tests that load by name; the
 * controller then holds the bank, and a layer picks its clip by index. An update evaluates the
 * layers at their current keyframes first and advances them afterwards, which the expected values
 * depend on. The skeleton tests add a skinned mesh to the owner and read the pose of its mesh
 * instance.
 */
#include "EngineCore/HighLevel/Animation/AnimController.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "EngineCore/HighLevel/Animation/AnimBank.h"
#include "EngineCore/HighLevel/Animation/AnimClip.h"
#include "EngineCore/HighLevel/Object/Object.h"
#include "EngineCore/HighLevel/Object/ObjectAttributes/ObjectCameraAttributes.h"
#include "EngineCore/HighLevel/Object/ObjectAttributes/ObjectGroupAttributes.h"
#include "EngineCore/HighLevel/Object/ObjectAttributes/ObjectShapeAttributes.h"
#include "EngineCore/LowLevel/Core/Base/Memory.h"
#include "EngineCore/LowLevel/Core/Files/File.h"
#include "EngineCore/LowLevel/Graphics/GFXMeshInstance.h"
#include "EngineCore/LowLevel/Graphics/GFXSkeleton.h"
#include "EngineCore/LowLevel/Graphics/GFXSkeletonPose.h"
#include "support/AnimFileWriter.h"
#include "support/ByteHelpers.h"
#include "support/GraphicsDoubles.h"
#include "support/LogRecorder.h"
#include "support/MathExpect.h"
#include "support/MemoryFile.h"
#include "support/TestResources.h"

namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInfinity = std::numeric_limits<float>::infinity();

using Vector3Keys = std::vector<std::pair<u32, Vector3>>;
using QuaternionKeys = std::vector<std::pair<u32, Quaternion>>;

// A channel's keys by kind; a kind without keys has no track.
struct ChannelSpec {
    ChannelSpec(const char* n, Vector3Keys t = {}, QuaternionKeys r = {}, Vector3Keys s = {})
        : name(n), translations(std::move(t)), rotations(std::move(r)), scales(std::move(s)) {}
    std::string name;
    Vector3Keys translations;
    QuaternionKeys rotations;
    Vector3Keys scales;
};

// A clip built in memory, with one reference.
AnimClip* MakeClip(const char* name, const std::vector<ChannelSpec>& channels) {
    AnimClip* clip = static_cast<AnimClip*>(AnimClip::Create());
    clip->SetName(String(name));
    for (const ChannelSpec& spec : channels) {
        const String channelName(spec.name.c_str());
        EXPECT_TRUE(clip->AddChannelByName(channelName));
        // Looked up after each insertion and dropped before the next, because adding a channel can
        // move the others.
        AnimChannel* channel = clip->GetChannel(AnimClip::ChannelKeyOf(channelName));
        if (!spec.translations.empty()) {
            channel->AddTrack(AnimChannel::kKindTranslation);
            AnimTrack* track = channel->GetSourceTrack(AnimChannel::kKindTranslation);
            // The key type is set before the keys go in, and the constant flag is worked out once
            // they are all there, since it depends on them.
            track->SetKeyType(AnimTrack::kKeyVector3);
            for (const auto& key : spec.translations) {
                track->InsertVector3Key(key.first, key.second);
            }
            track->UpdateConstantFlag();
        }
        if (!spec.rotations.empty()) {
            channel->AddTrack(AnimChannel::kKindRotation);
            AnimTrack* track = channel->GetSourceTrack(AnimChannel::kKindRotation);
            track->SetKeyType(AnimTrack::kKeyQuaternion);
            for (const auto& key : spec.rotations) {
                track->InsertQuaternionKey(key.first, key.second);
            }
            track->UpdateConstantFlag();
        }
        if (!spec.scales.empty()) {
            channel->AddTrack(AnimChannel::kKindScale);
            AnimTrack* track = channel->GetSourceTrack(AnimChannel::kKindScale);
            track->SetKeyType(AnimTrack::kKeyVector3);
            for (const auto& key : spec.scales) {
                track->InsertVector3Key(key.first, key.second);
            }
            track->UpdateConstantFlag();
        }
    }
    // Layers take their begin and end from this range, so it has to be computed after the last key
    // has been inserted.
    clip->UpdateKeyFrameRange();
    return clip;
}

// A bank named "hero" with one reference; the clips' references move in.
AnimBank* MakeBank(const std::vector<std::pair<u32, AnimClip*>>& clips) {
    AnimBank* bank = static_cast<AnimBank*>(AnimBank::Create());
    bank->SetName(String("hero"));
    for (const auto& entry : clips) {
        EXPECT_TRUE(bank->SetClip(entry.first, entry.second));
        // The bank keeps its own reference, so dropping this one leaves the bank as the clip's
        // holder; the pointer in the list lives on only through the bank.
        entry.second->Release();
    }
    return bank;
}

// The axis must have unit length and the angle is in radians. A quaternion holds half the angle: 1
// radian about z gives z = sin(0.5), about 0.479, and w = cos(0.5), about 0.878.
Quaternion AxisAngle(float x, float y, float z, float angle) {
    const float s = std::sin(angle * 0.5f);
    return {x * s, y * s, z * s, std::cos(angle * 0.5f)};
}

u32 Crc(const char* name) {
    return AnimClip::ChannelKeyOf(String(name));
}

std::string SavedChunk(const AnimController& controller) {
    File file;
    EXPECT_TRUE(OpenMemoryFile(file, ""));
    EXPECT_TRUE(controller.Save(file));
    return MemoryFileBytes(file);
}

bool LoadChunk(AnimController& controller, const std::string& bytes, u32 version, u32* position = nullptr) {
    File file;
    EXPECT_TRUE(OpenMemoryFile(file, bytes));
    const bool ok = controller.Load(file, version);
    if (position != nullptr) {
        *position = file.GetPosition();
    }
    return ok;
}

// Builds a chunk as the controller stores it: a size that leaves itself out, two names with their
// lengths, the flags, and the floats in the order minimum interval, maximum interval, fast ratio,
// slow ratio. With "hero", "Root" and four floats the body is 4 + 4 + 4 + 4 + 4 + 16 = 36 bytes.
// Fewer floats make a chunk whose settings are cut short.
std::string ChunkOf(const std::string& bank, const std::string& channel, u32 flags, std::vector<float> floats) {
    std::string body;
    AppendU32LE(body, static_cast<u32>(bank.size()));
    body += bank;
    AppendU32LE(body, static_cast<u32>(channel.size()));
    body += channel;
    AppendU32LE(body, flags);
    for (float f : floats) {
        AppendFloatLE(body, f);
    }
    std::string out;
    AppendU32LE(out, static_cast<u32>(body.size()));
    return out + body;
}

class AnimControllerTest : public ::testing::Test {
protected:
    void SetUp() override {
        controller = owner.CreateAnimController();
        ASSERT_NE(controller, nullptr);
    }
    // Gives the controller a bank and drops the test's reference.
    void Use(AnimBank* bank) {
        // Afterwards the controller's reference is what keeps the bank alive; giving the
        // controller another bank may free the first one with its clips.
        controller->SetAnimBank(bank);
        bank->Release();
    }

    Object owner;
    AnimController* controller = nullptr;
};

// [SECTION] State, bank and copies

TEST_F(AnimControllerTest, StartsWithTheDocumentedState) {
    // 0x4 is the enabled bit: a controller is switched on from the start.
    EXPECT_EQ(controller->GetFlags(), 0x4u);
    EXPECT_EQ(controller->GetDirtyFlags(), 0u);
    EXPECT_EQ(controller->GetAnimBank(), nullptr);
    EXPECT_EQ(controller->GetObjectChannelCrc(), 0u);
    // Far above the intervals used in these tests, so the first throttled update evaluates.
    EXPECT_EQ(controller->GetTimeSinceEvaluation(), 9999.0f);
    EXPECT_EQ(controller->GetMinInterval(), 0.0f);
    EXPECT_EQ(controller->GetMaxInterval(), 0.1f);
    EXPECT_EQ(controller->GetFastSizeRatio(), 0.0f);
    EXPECT_EQ(controller->GetSlowSizeRatio(), 0.0f);
    for (u32 i = 0; i < AnimController::kLayerCount; ++i) {
        const AnimLayer* layer = controller->GetLayer(i);
        ASSERT_NE(layer, nullptr);
        // 0xD is the forward direction (0x1) plus ignore missing channels and stop at end (0x4 and
        // 0x8).
        EXPECT_EQ(layer->flags, 0xD);
        EXPECT_EQ(layer->playbackMode, 2u);
        EXPECT_EQ(layer->blendMode, 0u);
        EXPECT_EQ(layer->clipIndex, 0u);
        EXPECT_EQ(layer->currentKeyFrame, 1.0f);
        EXPECT_EQ(layer->speed, 60.0f);
        EXPECT_EQ(layer->weight, i == 0 ? 1.0f : 0.0f);
        EXPECT_EQ(layer->beginKeyFrame, 0u);
        EXPECT_EQ(layer->endKeyFrame, 1u);
        EXPECT_EQ(layer->translationScale, 1.0f);
    }
    EXPECT_EQ(controller->GetLayer(8), nullptr);
}

TEST_F(AnimControllerTest, BankStartsLayerZeroAndCopiesLeaveLayers) {
    AnimClip* walk = MakeClip("walk", {{"Root", {{5, {0, 0, 0}}, {40, {1, 0, 0}}}}});
    AnimClip* run = MakeClip("run", {{"Root", {{2, {0, 0, 0}}, {9, {1, 0, 0}}}}});
    AnimBank* bank = MakeBank({{7, walk}, {3, run}});
    // Set before there is a bank: the index 7 is stored, but the bank that comes later gives a
    // range to layer 0 only.
    controller->SetCurrentClip(1, 7);
    Use(bank);
    // Position 0 holds the lowest index: "run".
    const AnimLayer& layer0 = *controller->GetLayer(0);
    EXPECT_EQ(layer0.beginKeyFrame, 2u);
    EXPECT_EQ(layer0.endKeyFrame, 9u);
    EXPECT_EQ(layer0.currentKeyFrame, 2.0f);
    // The range comes from the clip at position 0, whose index is 3, while the layer's own clip
    // index stays 0.
    EXPECT_EQ(layer0.clipIndex, 0u);
    EXPECT_EQ(controller->GetLayer(1)->endKeyFrame, 1u) << "other layers keep their range";
    // Use released the test's reference and the controller holds the remaining one, so the local
    // pointer may still be read.
    EXPECT_EQ(bank->GetRefCount(), 1);

    controller->SetObjectChannel(String("Root"));
    controller->SetFlags(0x5);
    controller->SetPlaybackSpeed(0, 12.0f);
    Object other;
    AnimController* copy = other.CreateAnimController();
    ASSERT_TRUE(copy->CopyFrom(controller));
    EXPECT_EQ(copy->GetAnimBank(), bank);
    EXPECT_EQ(bank->GetRefCount(), 2);
    EXPECT_EQ(copy->GetFlags(), 0x5u);
    EXPECT_EQ(copy->GetObjectChannelCrc(), Crc("Root"));
    EXPECT_STREQ(copy->GetObjectChannel().GetText(), "Root");
    EXPECT_EQ(copy->GetMaxInterval(), 0.1f);
    EXPECT_EQ(copy->GetLayer(0)->speed, 60.0f) << "layers are not copied";
    EXPECT_EQ(copy->GetLayer(0)->beginKeyFrame, 2u) << "the bank's first clip range";
    EXPECT_EQ(copy->GetLayer(1)->clipIndex, 0u);
    EXPECT_FALSE(copy->CopyFrom(nullptr));

    // The same bank again changes nothing.
    controller->SetPlaybackKeyFrame(0, 5.0f);
    // Taking the bank afresh would put layer 0 back to keyframe 2; staying at 5 shows that the
    // same pointer is left alone.
    controller->SetAnimBank(bank);
    EXPECT_EQ(controller->GetLayer(0)->currentKeyFrame, 5.0f);
    other.DestroyAnimController();
    EXPECT_EQ(bank->GetRefCount(), 1);
}

// [SECTION] Advance

TEST_F(AnimControllerTest, AdvanceMovesEachModeByItsRule) {
    struct Case {
        const char* what;
        u32 mode;
        u32 begin, end;
        float current;
        float step;  // keyframes: dt 1 s at this speed
        bool forward;
        float expected;
        bool expectForward;
    };
    // Each case measures one step. Looping drops what goes past the end: 9.5 + 2 = 11.5 becomes 0,
    // not 1.5. A ping-pong folds it back: 9 + 3 = 12 becomes 10 - 2 = 8 and turns round. With a
    // step of 25 the fold gives 10 - 24 = -14, which is held at the begin, 0, and the layer runs
    // backward. When begin is above end, the result is begin itself. A step that is not finite
    // changes nothing.
    const Case cases[] = {
        {"loop drops the overshoot", 2, 0, 10, 9.5f, 2.0f, true, 0.0f, true},
        {"loop inside the range", 2, 0, 10, 3.0f, 2.0f, true, 5.0f, true},
        {"loop backward wraps to the end", 3, 0, 10, 0.5f, 2.0f, true, 10.0f, true},
        {"ping-pong reflects at the end", 4, 0, 10, 9.0f, 3.0f, true, 8.0f, false},
        {"ping-pong reflects at the begin", 4, 0, 10, 1.0f, 3.0f, false, 2.0f, true},
        {"ping-pong step longer than the range", 4, 0, 10, 9.0f, 25.0f, true, 0.0f, false},
        {"begin above end loops without hanging", 2, 10, 4, 12.0f, 1.0f, true, 10.0f, true},
        {"begin above end ping-pong stays in reach", 4, 10, 4, 12.0f, 1.0f, true, 10.0f, false},
        {"other modes leave the time", 5, 0, 10, 3.0f, 2.0f, true, 3.0f, true},
        {"infinite step leaves the time", 2, 0, 10, 3.0f, kInfinity, true, 3.0f, true},
        {"NaN step leaves the time", 4, 0, 10, 3.0f, kNaN, true, 3.0f, true},
    };
    for (const Case& c : cases) {
        AnimController layers;
        layers.SetPlaybackMode(0, c.mode);
        layers.SetPlaybackKeyFrameEnd(0, c.end);
        layers.SetPlaybackKeyFrameBegin(0, c.begin);
        layers.SetPlaybackKeyFrame(0, c.current);
        layers.SetPlaybackSpeed(0, c.step);
        if (!c.forward) {
            // A ping-pong turns back at its end.
            layers.SetPlaybackKeyFrame(0, static_cast<float>(c.end));
            // The direction has no setter here, so the layer is made to bounce: from the end at
            // 10, 0.5 more gives 10.5, which folds to 9.5 and turns it backward. The start
            // keyframe and the measured speed are then put back, and setting a keyframe keeps the
            // direction.
            layers.SetPlaybackSpeed(0, 0.5f);
            layers.Advance(1.0f);
            layers.SetPlaybackKeyFrame(0, c.current);
            layers.SetPlaybackSpeed(0, c.step);
        }
        layers.Advance(1.0f);
        const AnimLayer& layer = *layers.GetLayer(0);
        EXPECT_EQ(layer.currentKeyFrame, c.expected) << c.what;
        EXPECT_EQ((layer.flags & AnimLayer::kFlagForward) != 0, c.expectForward) << c.what;
        EXPECT_EQ(layer.flags & 0xF0, 0) << c.what;
    }
}

TEST_F(AnimControllerTest, OnceModesStopOnTheAdvanceAfterTheEnd) {
    for (const bool stopAtEnd : {true, false}) {
        AnimController layers;
        layers.SetPlaybackMode(0, AnimLayer::kModeOnceForward);
        layers.SetPlaybackKeyFrameEnd(0, 20);
        layers.SetPlaybackKeyFrame(0, 15.0f);
        layers.SetPlaybackSpeed(0, 10.0f);
        layers.SetPlaybackStopAtEnd(0, stopAtEnd);
        // 15 + 10 = 25 is held at 20. The stop comes only with the next advance, which finds the
        // layer already at its end.
        layers.Advance(1.0f);
        EXPECT_EQ(layers.GetLayer(0)->currentKeyFrame, 20.0f);
        EXPECT_EQ(layers.GetLayer(0)->flags & AnimLayer::kFlagStopped, 0) << "reaching the end does not stop";
        layers.Advance(1.0f);
        EXPECT_EQ(layers.GetLayer(0)->currentKeyFrame, 20.0f);
        EXPECT_EQ((layers.GetLayer(0)->flags & AnimLayer::kFlagStopped) != 0, stopAtEnd);
    }
    AnimController backward;
    backward.SetPlaybackMode(0, AnimLayer::kModeOnceBackward);
    backward.SetPlaybackKeyFrameEnd(0, 20);
    backward.SetPlaybackKeyFrameBegin(0, 4);
    backward.SetPlaybackKeyFrame(0, 6.0f);
    backward.SetPlaybackSpeed(0, 10.0f);
    // 6 - 10 = -4 is held at the begin, 4. Stopping at the end is on by default, so no setter is
    // needed for this layer to stop on the second advance.
    backward.Advance(1.0f);
    EXPECT_EQ(backward.GetLayer(0)->currentKeyFrame, 4.0f);
    backward.Advance(1.0f);
    EXPECT_NE(backward.GetLayer(0)->flags & AnimLayer::kFlagStopped, 0);
    // A new mode or keyframe restarts a stopped layer.
    backward.SetPlaybackMode(0, AnimLayer::kModeOnceBackward);
    EXPECT_EQ(backward.GetLayer(0)->flags & AnimLayer::kFlagStopped, 0);
}

// [SECTION] Setters

TEST_F(AnimControllerTest, SettersClampAndIgnoreLayersAboveSeven) {
    // Weights are clamped to the range 0 to 1, infinities to the nearer bound, and NaN becomes 0,
    // which switches the layer off instead of spreading through the blend.
    const std::pair<float, float> weights[] = {{1.5f, 1.0f}, {-0.2f, 0.0f}, {0.4f, 0.4f}, {kNaN, 0.0f},
                                               {kInfinity, 1.0f}, {-kInfinity, 0.0f}};
    for (const auto& w : weights) {
        controller->SetPlaybackWeight(2, w.first);
        EXPECT_EQ(controller->GetLayer(2)->weight, w.second) << w.first;
    }
    controller->SetPlaybackKeyFrameEnd(0, 30);
    controller->SetPlaybackKeyFrame(0, 25.0f);
    // Lowering the end pulls the keyframe from 25 to 12. The begin of 16 is then accepted although
    // it lies above that end, and it has the last word on the keyframe.
    controller->SetPlaybackKeyFrameEnd(0, 12);
    EXPECT_EQ(controller->GetLayer(0)->currentKeyFrame, 12.0f) << "an end below pulls the keyframe down";
    controller->SetPlaybackKeyFrameBegin(0, 16);
    EXPECT_EQ(controller->GetLayer(0)->currentKeyFrame, 16.0f) << "a begin above pushes it up";
    EXPECT_EQ(controller->GetLayer(0)->beginKeyFrame, 16u);

    controller->SetPlaybackIgnoreMissingChannels(0, false);
    controller->SetPlaybackStopAtEnd(0, false);
    EXPECT_EQ(controller->GetLayer(0)->flags, 0x1);
    controller->SetPlaybackBlendMode(0, 3);
    controller->SetPlaybackTranslationScale(0, 0.5f);
    EXPECT_EQ(controller->GetLayer(0)->blendMode, 3u);
    EXPECT_EQ(controller->GetLayer(0)->translationScale, 0.5f);

    AnimController untouched;
    // Index 8 is the first beyond the last layer: each call must return before it touches the
    // layer array or marks a layer dirty.
    untouched.SetCurrentClip(8, 4);
    untouched.SetPlaybackSpeed(8, 1.0f);
    untouched.SetPlaybackWeight(8, 1.0f);
    untouched.SetPlaybackKeyFrameBegin(8, 9);
    untouched.SetPlaybackKeyFrameEnd(8, 9);
    untouched.SetPlaybackKeyFrame(8, 9.0f);
    untouched.CopyPlaybackKeyFrame(8, 0);
    untouched.SetPlaybackMode(8, 0);
    untouched.SetPlaybackBlendMode(8, 1);
    untouched.SetPlaybackIgnoreMissingChannels(8, false);
    untouched.SetPlaybackStopAtEnd(8, false);
    untouched.SetPlaybackTranslationScale(8, 2.0f);
    EXPECT_EQ(untouched.GetDirtyFlags(), 0u);
    EXPECT_EQ(SavedChunk(untouched), SavedChunk(AnimController()));
}

TEST_F(AnimControllerTest, ANewClipRestartsTheLayerAndForcesTheNextEvaluation) {
    // A throttle that skips the frames after the first.
    ASSERT_TRUE(LoadChunk(*controller, ChunkOf("", "Root", 0x4, {10.0f, 20.0f, 0.5f, 0.1f}), 50));
    Use(MakeBank({{0, MakeClip("idle", {{"Root", {{0, {0, 0, 0}}, {10, {10, 0, 0}}}}})},
                  {4, MakeClip("jump", {{"Root", {{20, {0, 5, 0}}, {30, {0, 15, 0}}}}})}}));
    // The throttle weighs the object's bounding box against its distance from the camera, so the
    // box has to be ready before the first update.
    owner.UpdateBoundingBox();
    Object camera;
    camera.CreateAttributes(Object::kAttributeCamera, false);
    camera.GetTransform().SetTranslation({100.0f, 0.0f, 0.0f}, Transform::kSpaceGlobal);
    camera.GetTransform().Update();

    // Evaluates because the time since the last evaluation starts at 9999, then resets it; the
    // intervals of 10 to 20 seconds now block updates of 0.01 seconds.
    controller->Update(0.01f, &camera, false);  // the first throttled update evaluates
    controller->SetPlaybackKeyFrame(0, 5.0f);
    controller->Update(0.01f, &camera, false);
    EXPECT_TRUE(Vector3Near(owner.GetTransform().GetTranslation(), {0, 0, 0}, 1e-5f)) << "skipped by the throttle";

    controller->SetCurrentClip(0, 0);
    EXPECT_EQ(controller->GetDirtyFlags(), 0u) << "the layer's own index changes nothing";
    // Changing the clip takes over its range 20 to 30, puts the keyframe at 20 and sets the
    // layer's bit in the dirty flags, bit 0 for layer 0. The next update sees the bit, ignores the
    // throttle and clears it.
    controller->SetCurrentClip(0, 4);
    const AnimLayer& layer = *controller->GetLayer(0);
    EXPECT_EQ(layer.beginKeyFrame, 20u);
    EXPECT_EQ(layer.endKeyFrame, 30u);
    EXPECT_EQ(layer.currentKeyFrame, 20.0f);
    EXPECT_EQ(controller->GetDirtyFlags(), 1u);
    controller->Update(0.01f, &camera, false);
    EXPECT_TRUE(Vector3Near(owner.GetTransform().GetTranslation(), {0, 5, 0}, 1e-5f)) << "forced";
    EXPECT_EQ(controller->GetDirtyFlags(), 0u);

    // An index the bank lacks keeps the range and adds nothing.
    controller->SetCurrentClip(0, 99);
    EXPECT_EQ(layer.beginKeyFrame, 20u);
    EXPECT_EQ(layer.endKeyFrame, 30u);
    // A marker position: the dirty bit forces an evaluation, but layer 0 finds no clip 99, so the
    // transform is not written. The bit is cleared all the same, or later updates would be forced
    // as well.
    owner.GetTransform().SetTranslation({7, 7, 7}, Transform::kSpaceParent);
    controller->Update(0.01f, &camera, false);
    EXPECT_TRUE(Vector3Near(owner.GetTransform().GetTranslation(), {7, 7, 7}, 0.0f));
    EXPECT_EQ(controller->GetDirtyFlags(), 0u);
}

// [SECTION] Frame step and throttle

TEST_F(AnimControllerTest, ThrottleEvaluatesByApparentSize) {
    struct Case {
        float size;
        float interval;  // 0: every frame
    };
    // With intervals 0 to 0.5 and ratios 0.5 and 0.1, size 0.3 lies halfway and gets 0.25 seconds.
    // Size 0.05 is below the slow ratio and waits the full 0.5; size 0.8 is above the fast ratio
    // and is evaluated every frame.
    const Case cases[] = {{0.3f, 0.25f}, {0.05f, 0.5f}, {0.8f, 0.0f}};
    for (const Case& c : cases) {
        Object animated;
        AnimController* anim = animated.CreateAnimController();
        ASSERT_TRUE(LoadChunk(*anim, ChunkOf("", "Root", 0x4, {0.0f, 0.5f, 0.5f, 0.1f}), 50));
        // x equals the keyframe, so the translation tells at which keyframe the last evaluation
        // took place. 6000 keyframes are far more than the test plays, so the layer never loops.
        AnimBank* bank = MakeBank({{0, MakeClip("move", {{"Root", {{0, {0, 0, 0}}, {6000, {6000, 0, 0}}}}})}});
        anim->SetAnimBank(bank);
        bank->Release();
        animated.UpdateBoundingBox();

        Object camera;
        camera.CreateAttributes(Object::kAttributeCamera, false);
        const float viewFactor = static_cast<ObjectCameraAttributes*>(camera.GetAttributes(Object::kAttributeCamera))
                                     ->GetInverseDoubleTangent();
        const Box& box = animated.GetBoundingBox();
        // The apparent size is the box diagonal times the view factor over the distance; solving
        // for the distance puts the camera where the object has the size of the case.
        const float distance = (box.max - box.min).Length() * viewFactor / c.size;
        camera.GetTransform().SetTranslation({distance, 0.0f, 0.0f}, Transform::kSpaceGlobal);
        camera.GetTransform().Update();

        // 60 keyframes per second at 0.05 s frames: 3 keyframes a frame.
        std::vector<int> evaluated;
        // No keyframe gives -1, so the evaluation in frame 0, with x = 0, is noticed too.
        float last = -1.0f;
        for (int frame = 0; frame < 24; ++frame) {
            anim->Update(0.05f, &camera, false);
            const float x = animated.GetTransform().GetTranslation().x;
            if (x != last) {
                evaluated.push_back(frame);
                last = x;
            }
        }
        EXPECT_EQ(anim->GetLayer(0)->currentKeyFrame, 24 * 3.0f) << "playback advances every frame";
        std::vector<int> expected;
        // The interval in frames, with 0.5 added so that the division rounds instead of cutting
        // off: 0.25 / 0.05 gives 5, and evaluations in frames 0, 5, 10, 15 and 20.
        const int every = c.interval == 0.0f ? 1 : static_cast<int>(c.interval / 0.05f + 0.5f);
        for (int frame = 0; frame < 24; frame += every) {
            expected.push_back(frame);
        }
        EXPECT_EQ(evaluated, expected) << "size " << c.size;

        // Without a camera every update evaluates.
        anim->Update(0.05f, nullptr, false);
        // The 24 updates advanced the layer to 72, and this one evaluates there before it moves on
        // to 75.
        EXPECT_EQ(animated.GetTransform().GetTranslation().x, 24 * 3.0f);
        anim->Update(0.05f, nullptr, false);
        EXPECT_EQ(animated.GetTransform().GetTranslation().x, 25 * 3.0f);
    }
}

TEST_F(AnimControllerTest, DisabledOrBanklessControllersDoNothing) {
    AnimController ownerless;
    AnimBank* bank = MakeBank({{0, MakeClip("move", {{"Root", {{0, {0, 0, 0}}, {60, {60, 0, 0}}}}})}});
    ownerless.SetAnimBank(bank);
    ownerless.Update(1.0f, nullptr, true);
    EXPECT_EQ(ownerless.GetLayer(0)->currentKeyFrame, 0.0f) << "no owner";

    controller->SetObjectChannel(String("Root"));
    controller->Update(1.0f, nullptr, true);
    EXPECT_EQ(controller->GetLayer(0)->currentKeyFrame, 1.0f) << "no bank";
    controller->SetAnimBank(bank);
    bank->Release();
    controller->SetFlags(0x3);
    controller->Update(1.0f, nullptr, true);
    EXPECT_EQ(controller->GetLayer(0)->currentKeyFrame, 0.0f) << "disabled";
    EXPECT_TRUE(Vector3Near(owner.GetTransform().GetTranslation(), {0, 0, 0}, 0.0f));
    controller->SetFlags(0x4);
    controller->SetPlaybackKeyFrame(0, 30.0f);
    controller->Update(0.5f, nullptr, false);
    EXPECT_TRUE(Vector3Near(owner.GetTransform().GetTranslation(), {30, 0, 0}, 1e-4f)) << "evaluated, then advanced";
    EXPECT_EQ(controller->GetLayer(0)->currentKeyFrame, 0.0f) << "30 + 30 reaches the end and loops";
}

// [SECTION] Chunk and resources

class AnimControllerFileTest : public test_resources::ResourceFixture {
protected:
    // The base fixture goes first, as the files below are written through it. Both classes are
    // registered because loading a bank also loads the clips it names. Index 1 holds "walk",
    // keyframes 3 to 12, and is the bank's first clip.
    void SetUp() override {
        ResourceFixture::SetUp();
        ResourceFactory::RegisterClass(AnimClip::kType, &AnimClip::Create);
        ResourceFactory::RegisterClass(AnimBank::kType, &AnimBank::Create);
        WriteResource("AnimClips/walk.ani", anim_files::SimpleClip("Root", 3, 12));
        WriteResource("AnimClips/run.ani", anim_files::SimpleClip("Root", 0, 6));
        WriteResource("AnimBanks/hero.anb", anim_files::BankFile(2, {{1, "walk"}, {5, "run"}}));
    }
    void TearDown() override {
        ResourceFactory::RegisterClass(AnimClip::kType, nullptr);
        ResourceFactory::RegisterClass(AnimBank::kType, nullptr);
        ResourceFixture::TearDown();
    }
};

TEST_F(AnimControllerFileTest, ChunkRoundTripsAndFollowsTheVersion) {
    Object owner;
    AnimController* saved = owner.CreateAnimController();
    ASSERT_TRUE(LoadChunk(*saved, ChunkOf("hero", "Root", 0x1, {0.25f, 0.75f, 0.6f, 0.2f}), 50));
    ASSERT_NE(saved->GetAnimBank(), nullptr);
    EXPECT_STREQ(saved->GetAnimBank()->GetName().GetText(), "hero");
    EXPECT_EQ(saved->GetLayer(0)->beginKeyFrame, 3u) << "the bank's first clip";
    const std::string bytes = SavedChunk(*saved);
    EXPECT_EQ(bytes, ChunkOf("hero", "Root", 0x1, {0.25f, 0.75f, 0.6f, 0.2f}));

    Object other;
    AnimController* loaded = other.CreateAnimController();
    u32 position = 0;
    ASSERT_TRUE(LoadChunk(*loaded, bytes, 50, &position));
    EXPECT_EQ(position, bytes.size());
    // Both controllers name "hero" and get the same object: the factory hands out the bank it has
    // already loaded.
    EXPECT_EQ(loaded->GetAnimBank(), saved->GetAnimBank());
    EXPECT_EQ(loaded->GetObjectChannelCrc(), Crc("Root"));
    EXPECT_EQ(loaded->GetFlags(), 0x1u);
    EXPECT_EQ(loaded->GetMinInterval(), 0.25f);
    EXPECT_EQ(loaded->GetMaxInterval(), 0.75f);
    EXPECT_EQ(loaded->GetFastSizeRatio(), 0.6f);
    EXPECT_EQ(loaded->GetSlowSizeRatio(), 0.2f);

    struct Case {
        u32 version;
        u32 storedFlags;
        u32 startFlags;
        u32 expected;
        bool channelRead;
        bool settingsRead;
    };
    // Below version 30 the object channel is not read, below 37 neither the flags nor the
    // settings, so the flags the controller had are kept. Old versions then get bits added: 0x2
    // and 0x4 up to at least version 40, only 0x4 in 45 and 48, none from 49 on. Version 29 starts
    // with 0x1 and ends with 0x1 + 0x2 + 0x4 = 0x7; version 49 takes the stored 0 as it is.
    const Case cases[] = {
        {29, 0x0, 0x1, 0x7, false, false}, {30, 0x0, 0x4, 0x6, true, false}, {36, 0x0, 0x0, 0x6, true, false},
        {37, 0x1, 0x0, 0x7, true, true},   {40, 0x0, 0x0, 0x6, true, true},  {45, 0x0, 0x0, 0x4, true, true},
        {48, 0x2, 0x0, 0x6, true, true},   {49, 0x0, 0x4, 0x0, true, true},  {50, 0x3, 0x4, 0x3, true, true},
    };
    for (const Case& c : cases) {
        AnimController anim;
        anim.SetFlags(c.startFlags);
        const std::string chunk = ChunkOf("hero", "Root", c.storedFlags, {0.5f, 1.5f, 0.6f, 0.2f});
        u32 at = 0;
        ASSERT_TRUE(LoadChunk(anim, chunk, c.version, &at)) << c.version;
        EXPECT_EQ(at, chunk.size()) << "the rest of the chunk is skipped, v" << c.version;
        EXPECT_NE(anim.GetAnimBank(), nullptr) << c.version;
        EXPECT_EQ(anim.GetFlags(), c.expected) << c.version;
        EXPECT_EQ(anim.GetObjectChannelCrc(), c.channelRead ? Crc("Root") : 0u) << c.version;
        EXPECT_EQ(anim.GetMaxInterval(), c.settingsRead ? 1.5f : 0.1f) << c.version;
    }
}

TEST_F(AnimControllerFileTest, BadChunksAndNamesFailCleanly) {
    LogRecorder log;
    AnimController anim;
    std::string truncated = ChunkOf("hero", "Root", 0x4, {0, 0, 0, 0});
    truncated.resize(truncated.size() - 1);
    EXPECT_FALSE(LoadChunk(anim, truncated, 50)) << "the chunk does not fit";
    // The literal ends at its zero byte, so a single byte arrives, too little for the four-byte
    // size.
    EXPECT_FALSE(LoadChunk(anim, "\x01\x00", 50));

    // A name longer than its chunk: no bank, the chunk skipped.
    std::string longName;
    // The size of 8 is right, four bytes of length and four of "hero", so the chunk as a whole can
    // still be passed over; only the name length reaches beyond it. That is why the load returns
    // true and the position ends up behind the chunk.
    AppendU32LE(longName, 8);
    AppendU32LE(longName, 0x7FFFFFF0);
    longName += "hero";
    u32 at = 0;
    EXPECT_TRUE(LoadChunk(anim, longName, 50, &at));
    EXPECT_EQ(at, longName.size());
    EXPECT_EQ(anim.GetAnimBank(), nullptr);
    EXPECT_TRUE(log.Contains("Malformed animation controller chunk: bank name"));

    // Settings cut short keep the flags' version rule.
    std::string shortSettings = ChunkOf("hero", "Root", 0x0, {});
    anim.SetFlags(0);
    // The stored flags are 0 and the floats are missing. Version 45 adds 0x4, and that must happen
    // when the settings cannot be read as well.
    EXPECT_TRUE(LoadChunk(anim, shortSettings, 45));
    EXPECT_EQ(anim.GetFlags(), 0x4u);
    EXPECT_TRUE(log.Contains("Malformed animation controller chunk: settings"));

    // A bank name may not climb out of its folder, be absolute or hold a backslash. The chunk
    // still loads, just without a bank, and the three names leave at least three messages.
    for (const char* name : {"../hero", "/abs/hero", "a\\b"}) {
        EXPECT_TRUE(LoadChunk(anim, ChunkOf(name, "", 0x4, {0, 0, 0, 0}), 50));
        EXPECT_EQ(anim.GetAnimBank(), nullptr) << name;
    }
    EXPECT_GE(log.Count("Bad resource file name"), 3);
    // A bank the factory cannot load leaves none.
    EXPECT_TRUE(LoadChunk(anim, ChunkOf("missing", "", 0x4, {0, 0, 0, 0}), 50));
    EXPECT_EQ(anim.GetAnimBank(), nullptr);
}

TEST_F(AnimControllerFileTest, CollectsTheBankAndItsClips) {
    AnimController anim;
    ResourceReferenceList list;
    EXPECT_FALSE(anim.CollectResources(Resource::kAllTypes, list, false));
    ASSERT_TRUE(LoadChunk(anim, ChunkOf("hero", "", 0x4, {0, 0, 0, 0}), 50));
    ASSERT_TRUE(anim.CollectResources(Resource::kAllTypes, list, false));
    ASSERT_EQ(list.GetCount(), 3u);
    EXPECT_EQ(list[0].type, 10);
    EXPECT_STREQ(list[0].name.GetText(), "hero");
    EXPECT_EQ(list[1].type, 9);
    EXPECT_EQ(list[2].type, 9);
    EXPECT_FALSE(anim.CollectResources(Resource::kAllTypes, list, false)) << "nothing new";

    ResourceReferenceList clipsOnly;
    // The type filter decides what is listed, not where the search goes: the bank is left out but
    // its clips are still reached.
    EXPECT_TRUE(anim.CollectResources(9, clipsOnly, false));
    EXPECT_EQ(clipsOnly.GetCount(), 2u);
    ResourceReferenceList flagged;
    anim.CollectResources(10, flagged, true);
    EXPECT_EQ(flagged.GetCount(), 0u) << "the bank is not flagged";

    // Through the object, and through its saved record.
    Object object;
    object.CreateAnimController()->CopyFrom(&anim);
    ResourceReferenceList viaObject;
    EXPECT_TRUE(object.CollectResources(Resource::kAllTypes, viaObject, false, false));
    EXPECT_EQ(viaObject.GetCount(), 3u);

    File file;
    ASSERT_TRUE(OpenMemoryFile(file, ""));
    ASSERT_TRUE(object.Save(file));
    const std::string record = MemoryFileBytes(file);
    Object reloaded;
    File in;
    ASSERT_TRUE(OpenMemoryFile(in, record));
    ASSERT_TRUE(reloaded.Load(in));
    ASSERT_NE(reloaded.GetAnimController(), nullptr);
    EXPECT_EQ(reloaded.GetAnimController()->GetAnimBank(), anim.GetAnimBank());
    EXPECT_NE(reloaded.GetControllerFlags() & Object::kControllerAnimation, 0u);
}

// [SECTION] Object channel

TEST_F(AnimControllerTest, ObjectChannelDrivesTheOwnersTransform) {
    // At keyframe 5 of 10 the tracks of "Root" are halfway: translation (5, 10, 15), half a radian
    // about z and scale 2. The "Hips" channel is in the clip as well, so picking the wrong channel
    // would show as (5, 5, 5).
    const Quaternion turn = AxisAngle(0, 0, 1, 1.0f);
    Use(MakeBank({{0, MakeClip("move", {{"Root",
                                          {{0, {0, 0, 0}}, {10, {10, 20, 30}}},
                                          {{0, Quaternion::Identity()}, {10, turn}},
                                          {{0, {1, 1, 1}}, {10, {3, 3, 3}}}},
                                         {"Hips", {{0, {5, 5, 5}}, {10, {5, 5, 5}}}}})}}));
    controller->SetPlaybackKeyFrame(0, 5.0f);

    // The call returns true although no layer has this channel; the transform is left as it was,
    // without even a scale flag.
    controller->SetObjectChannel(String("Tail"));
    EXPECT_TRUE(controller->ApplyObjectChannel(1.0f / 60.0f, false));
    EXPECT_TRUE(Vector3Near(owner.GetTransform().GetTranslation(), {0, 0, 0}, 0.0f)) << "no layer has the channel";
    EXPECT_EQ(owner.GetTransform().GetFlags() & Transform::kHasScale, 0u);

    controller->SetObjectChannel(String("Root"));
    EXPECT_TRUE(controller->ApplyObjectChannel(1.0f / 60.0f, false));
    EXPECT_TRUE(Vector3Near(owner.GetTransform().GetTranslation(), {5, 10, 15}, 1e-5f));
    EXPECT_TRUE(SameRotation(owner.GetTransform().GetRotation(), AxisAngle(0, 0, 1, 0.5f), 1e-5f));
    EXPECT_TRUE(Vector3Near(owner.GetTransform().GetScale(), {2, 2, 2}, 1e-5f));
    EXPECT_NE(owner.GetTransform().GetFlags() & Transform::kHasScale, 0u);

    // A second layer of weight 1 on a constant channel: the average.
    Use(MakeBank({{0, MakeClip("move", {{"Root", {{0, {0, 0, 0}}, {10, {10, 20, 30}}}}})},
                  {1, MakeClip("hold", {{"Root", {{0, {1, 2, 3}}}}})}}));
    controller->SetPlaybackKeyFrame(0, 5.0f);
    // Layer 0 gives (5, 10, 15) at its keyframe and layer 1 holds (1, 2, 3); equal weights make
    // (3, 6, 9).
    controller->SetCurrentClip(1, 1);
    controller->SetPlaybackWeight(1, 1.0f);
    controller->ApplyObjectChannel(1.0f / 60.0f, false);
    EXPECT_TRUE(Vector3Near(owner.GetTransform().GetTranslation(), {3, 6, 9}, 1e-5f));
}

// [SECTION] Skeleton

class AnimSkeletonTest : public AnimControllerTest {
protected:
    static constexpr u32 kJoints = 3;

    void SetUp() override {
        AnimControllerTest::SetUp();
        GFXSkeleton* skeleton = MEM_NEW(kMemoryTagMeshes, GFXSkeleton);
        const char* names[kJoints] = {"Hips", "Spine", "Head"};
        for (u32 i = 0; i < kJoints; ++i) {
            // Each joint gets its own translation, rotation and scale, so a value taken from the
            // wrong joint shows up: joint 1 has (1, 1, 0), 0.2 radians about x and scale (2, 1,
            // 1).
            bind[i] = {Crc(names[i]),
                       {static_cast<float>(i), 1.0f, 0.0f},
                       AxisAngle(1, 0, 0, 0.1f * static_cast<float>(i + 1)),
                       {1.0f + static_cast<float>(i), 1.0f, 1.0f}};
            ASSERT_TRUE(skeleton->AddJoint(bind[i]));
        }
        GFXMesh* mesh = graphics_doubles::MakeBoxMesh({{0, 0, 0}, {1, 1, 1}});
        // The mesh is flagged as skinned and has its skeleton before the shape takes it, so that
        // the instance made for it comes with a pose. With a plain mesh ApplySkeleton returns
        // false, as the last test shows.
        mesh->SetFlags(GFXMesh::kFlagSkinned);
        mesh->SetSkeleton(skeleton);
        skeleton->Release();
        owner.CreateAttributes(Object::kAttributeShape, false);
        auto* shape = static_cast<ObjectShapeAttributes*>(owner.GetAttributes(Object::kAttributeShape));
        ASSERT_TRUE(shape->SetMesh(mesh));
        mesh->Release();
        // Both pointers belong to the shape's mesh instance and are good only while the shape
        // keeps this mesh.
        instance = shape->GetMeshInstance();
        ASSERT_NE(instance, nullptr);
        pose = instance->GetSkeletonPose();
        ASSERT_NE(pose, nullptr);
    }

    // Clip keys for the Hips at keyframes 0 and 10; sampled at 0.
    static ChannelSpec Hips(const Vector3& t, const Quaternion& r, const Vector3& s) {
        // Both keys hold the same value, so the result does not depend on the keyframe, and the
        // clip gets a range of 0 to 10.
        return ChannelSpec("Hips", {{0, t}, {10, t}}, {{0, r}, {10, r}}, {{0, s}, {10, s}});
    }
    // Layer i on clip index i with a weight, sampled at keyframe 0.
    void Play(u32 layer, float weight, u32 blendMode = 0) {
        // The clip goes first because taking a new one resets the keyframe to the clip's begin.
        controller->SetCurrentClip(layer, layer);
        controller->SetPlaybackWeight(layer, weight);
        controller->SetPlaybackBlendMode(layer, blendMode);
        controller->SetPlaybackKeyFrame(layer, 0.0f);
    }

    GFXSkeleton::Joint bind[kJoints];
    GFXMeshInstance* instance = nullptr;
    GFXSkeletonPose* pose = nullptr;
};

TEST_F(AnimSkeletonTest, LayersBlendByWeightAndMode) {
    const Quaternion q0 = AxisAngle(0, 0, 1, 0.4f);
    const Quaternion q1 = AxisAngle(0, 1, 0, 1.2f);
    const Quaternion q2 = AxisAngle(1, 0, 0, 2.0f);
    const Vector3 t0 = {1, 2, 3};
    const Vector3 t1 = {3, 6, 9};
    const Vector3 t2 = {10, 0, 0};
    struct Case {
        const char* what;
        std::vector<float> weights;
        std::vector<u32> modes;
        Vector3 translation;
        Quaternion rotation;
    };
    // Half of the way from the bind translation (0, 1, 0) to (1, 2, 3): (0.5, 1.5, 1.5).
    const Vector3 additive = bind[0].translation + (t0 - bind[0].translation) * 0.5f;
    // Weights count relative to their sum, so a single layer at 0.3 applies in full. Expected
    // rotations blend the layers in one after another, each with its weight over the sum so far:
    // 0.25 / 0.5 = 0.5 for the second and 0.5 / 1 = 0.5 for the third, hence the nested Slerp; the
    // translation comes to (6, 2, 3). An additive layer alone moves the translation away from the
    // bind pose by its weight, while the rotation is expected to stay that of the bind pose.
    const Case cases[] = {
        {"one layer applies in full", {0.3f}, {0}, t0, q0},
        {"two equal layers average", {1.0f, 1.0f}, {0, 0}, (t0 + t1) * 0.5f, AnimTrack::Slerp(q0, q1, 0.5f)},
        // Weights 1, 1, 2 scaled into the setter's range.
        {"weights 1, 1, 2 share by weight",
         {0.25f, 0.25f, 0.5f},
         {0, 0, 0},
         t0 * 0.25f + t1 * 0.25f + t2 * 0.5f,
         AnimTrack::Slerp(AnimTrack::Slerp(q0, q1, 0.5f), q2, 0.5f)},
        {"additive alone adds to the bind pose", {0.5f}, {1}, additive, bind[0].rotation},
    };
    const Vector3 ts[] = {t0, t1, t2};
    const Quaternion qs[] = {q0, q1, q2};
    for (const Case& c : cases) {
        std::vector<std::pair<u32, AnimClip*>> clips;
        for (u32 i = 0; i < c.weights.size(); ++i) {
            clips.emplace_back(i, MakeClip("layer", {Hips(ts[i], qs[i], {2, 2, 2})}));
        }
        Use(MakeBank(clips));
        for (u32 i = 0; i < AnimController::kLayerCount; ++i) {
            // A case may use fewer layers than the one before it, so no weight may be left over.
            controller->SetPlaybackWeight(i, 0.0f);
        }
        for (u32 i = 0; i < c.weights.size(); ++i) {
            Play(i, c.weights[i], c.modes[i]);
        }
        ASSERT_TRUE(controller->ApplySkeleton(1.0f / 60.0f, true)) << c.what;
        const GFXSkeletonPose::JointValues& hips = pose->GetJoint(0);
        EXPECT_TRUE(Vector3Near(hips.translation, c.translation, 1e-5f)) << c.what;
        EXPECT_TRUE(SameRotation(hips.rotation, c.rotation, 1e-5f)) << c.what;
        // Joints without channels in layers that ignore them keep their values.
        EXPECT_TRUE(Vector3Near(pose->GetJoint(1).translation, bind[1].translation, 0.0f)) << c.what;
        // bind[1] has scale (2, 1, 1), but the pose holds scale 1 for a joint that no layer has
        // written.
        EXPECT_TRUE(Vector3Near(pose->GetJoint(1).scale, {1, 1, 1}, 0.0f)) << c.what;
    }
}

TEST_F(AnimSkeletonTest, MissingChannelsScaleFlagAndTranslationScale) {
    const Vector3 t = {4, 4, 4};
    const Quaternion q = AxisAngle(0, 1, 0, 1.0f);
    // Layer 0 has the Hips only; layer 1 has Hips and Spine.
    Use(MakeBank({{0, MakeClip("a", {Hips(t, q, {3, 3, 3})})},
                  {1, MakeClip("b", {Hips(t, q, {3, 3, 3}), {"Spine", {{0, t}, {10, t}}, {{0, q}, {10, q}}, {}}})}}));
    Play(0, 1.0f);
    Play(1, 1.0f);
    // Layer 0 now answers with the bind pose, at its full weight, for joints it has no channel
    // for. For the Spine that gives the mean of (1, 1, 0) and (4, 4, 4), which is (2.5, 2.5, 2).
    controller->SetPlaybackIgnoreMissingChannels(0, false);
    ASSERT_TRUE(controller->ApplySkeleton(0.0f, true));
    const GFXSkeletonPose::JointValues& spine = pose->GetJoint(1);
    EXPECT_TRUE(Vector3Near(spine.translation, (bind[1].translation + t) * 0.5f, 1e-5f)) << "halfway to the bind pose";
    EXPECT_TRUE(SameRotation(spine.rotation, AnimTrack::Slerp(bind[1].rotation, q, 0.5f), 1e-5f));
    // Layer 1 has a Spine channel but no scale track in it, which is not the same as a missing
    // channel: it supplies the bind scale for that part alone.
    EXPECT_TRUE(Vector3Near(spine.scale, bind[1].scale, 1e-5f)) << "no scale track: bind scale from both";
    // The Head: layer 0 stands in with the bind pose, layer 1 ignores it.
    EXPECT_TRUE(Vector3Near(pose->GetJoint(2).translation, bind[2].translation, 1e-6f));
    EXPECT_TRUE(Vector3Near(pose->GetJoint(2).scale, bind[2].scale, 1e-6f));
    EXPECT_TRUE(Vector3Near(pose->GetJoint(0).scale, {3, 3, 3}, 1e-5f));

    controller->SetFlags(controller->GetFlags() | AnimController::kFlagIgnoreScaleChannels);
    // The factor applies to translations read from a track, (4, 4, 4) to (2, 2, 2), and not to the
    // bind values that stand in for a missing channel.
    controller->SetPlaybackTranslationScale(0, 0.5f);
    controller->SetPlaybackTranslationScale(1, 0.5f);
    owner.GetTransform().SetTranslation({0, 0, 0}, Transform::kSpaceParent);
    ASSERT_TRUE(controller->ApplySkeleton(0.0f, true));
    for (u32 j = 0; j < kJoints; ++j) {
        EXPECT_TRUE(Vector3Near(pose->GetJoint(j).scale, bind[j].scale, 0.0f)) << "bind scale, joint " << j;
    }
    EXPECT_TRUE(Vector3Near(pose->GetJoint(0).translation, t * 0.5f, 1e-5f)) << "translations scaled";
    EXPECT_TRUE(Vector3Near(pose->GetJoint(2).translation, bind[2].translation, 1e-6f)) << "bind stays unscaled";
}

TEST_F(AnimSkeletonTest, UndrawnMeshesKeepTheirPoseUnlessForced) {
    const Vector3 t = {4, 4, 4};
    Use(MakeBank({{0, MakeClip("a", {Hips(t, Quaternion::Identity(), {1, 1, 1}),
                                     {"Root", {{0, {0, 0, 0}}, {100, {100, 0, 0}}}}})}}));
    controller->SetObjectChannel(String("Root"));
    controller->SetPlaybackKeyFrame(0, 0.0f);
    // Undrawn for this long, the mesh counts as out of sight, and an unforced update leaves its
    // pose alone.
    instance->SetClock(-1.5f);  // drawn 1.5 s ago
    const Vector3 before = pose->GetJoint(0).translation;

    controller->SetPlaybackKeyFrame(0, 30.0f);
    controller->Update(1.0f / 60.0f, nullptr, false);
    EXPECT_TRUE(Vector3Near(pose->GetJoint(0).translation, before, 0.0f)) << "the pose is kept";
    EXPECT_EQ(pose->GetMode(), 0) << "not driven by the controller";
    EXPECT_TRUE(Vector3Near(owner.GetTransform().GetTranslation(), {30, 0, 0}, 1e-4f)) << "the object still moves";
    EXPECT_FALSE(controller->ApplySkeleton(0.0f, false));

    EXPECT_TRUE(controller->ApplySkeleton(0.0f, true)) << "forced";
    EXPECT_TRUE(Vector3Near(pose->GetJoint(0).translation, t, 1e-5f));
    pose->ResetToBindPose();
    controller->SetFlags(controller->GetFlags() | AnimController::kFlagAlwaysPoseSkeleton);
    EXPECT_TRUE(controller->ApplySkeleton(0.0f, false)) << "flag 0x1";
    instance->SetClock(0.0f);
    // Assigning the enabled bit alone also removes the always-pose flag, so the clock is what
    // decides here.
    controller->SetFlags(AnimController::kFlagEnabled);
    EXPECT_TRUE(controller->ApplySkeleton(0.0f, false)) << "drawn just now";
}

TEST_F(AnimSkeletonTest, FastLayersReadBakedTracks) {
    // Source keys 0 -> 10 straight; baked keys replaced by a marker so the
    // two are told apart.
    AnimClip* clip = MakeClip("a", {ChannelSpec("Hips", {{0, {0, 0, 0}}, {5, {5, 0, 0}}, {10, {10, 0, 0}}})});
    AnimChannel* channel = clip->GetChannel(Crc("Hips"));
    // Key 1 is the one at keyframe 5. It is swapped for x = 50, baked, and swapped back, so the
    // source says 5 there and the baked track 50. Three keys are needed, because a track of two is
    // not baked.
    channel->GetSourceTrack(1)->RemoveKey(1);
    channel->GetSourceTrack(1)->InsertVector3Key(5, {50, 0, 0});
    channel->Bake();
    ASSERT_NE(channel->GetBakedTrack(1), nullptr);
    channel->GetSourceTrack(1)->RemoveKey(1);
    channel->GetSourceTrack(1)->InsertVector3Key(5, {5, 0, 0});
    Use(MakeBank({{0, clip}}));
    controller->SetPlaybackKeyFrame(0, 5.0f);
    struct Case {
        float speed;
        float x;
    };
    // At 30 keyframes per second the layer reads the source, at 60 the baked track. The keyframe
    // is still 5 in the second round because ApplySkeleton does not advance the layer.
    for (const Case& c : {Case{30.0f, 5.0f}, Case{60.0f, 50.0f}}) {
        controller->SetPlaybackSpeed(0, c.speed);
        ASSERT_TRUE(controller->ApplySkeleton(1.0f / 60.0f, true));
        EXPECT_EQ(pose->GetJoint(0).translation.x, c.x) << "speed " << c.speed;
    }
    // Rotation has no baked track: the source stands at any speed.
    EXPECT_TRUE(SameRotation(pose->GetJoint(0).rotation, bind[0].rotation, 0.0f));
}

TEST_F(AnimSkeletonTest, DrivesThePoseAndMarksTheBounds) {
    Object parent;
    ASSERT_TRUE(parent.CreateGroupAttributes());
    ASSERT_TRUE(parent.GetGroupAttributes()->AddChild(&owner, false, -1));
    Use(MakeBank({{0, MakeClip("a", {Hips({4, 4, 4}, Quaternion::Identity(), {1, 1, 1})})}}));
    // Both flags are cleared first, so finding them set later is the work of the update; the mark
    // has to travel from the owner up to its group.
    owner.SetUpdateFlag(Object::kUpdateBoundsDirty, false);
    parent.SetUpdateFlag(Object::kUpdateBoundsDirty, false);
    pose->SetSource(1);
    controller->Update(1.0f / 60.0f, nullptr, true);
    EXPECT_EQ(pose->GetMode(), 0) << "an update ends the access";
    EXPECT_EQ(pose->GetFlags() & GFXSkeletonPose::kFlagValuesPending, 0) << "the pose took its values";
    EXPECT_TRUE(Vector3Near(pose->GetJoint(0).translation, {4, 4, 4}, 1e-5f));
    EXPECT_NE(owner.GetUpdateFlags() & Object::kUpdateBoundsDirty, 0u);
    EXPECT_NE(parent.GetUpdateFlags() & Object::kUpdateBoundsDirty, 0u);

    // No active layer: nothing changes but the pose is still updated.
    controller->SetPlaybackWeight(0, kNaN);
    // With NaN stored as weight 0 no layer is active, so this joint set by hand must survive; the
    // call still returns true and has the pose take in what is pending.
    pose->SetJoint(0, {{9, 9, 9}, Quaternion::Identity(), {1, 1, 1}});
    EXPECT_TRUE(controller->ApplySkeleton(0.0f, true));
    EXPECT_TRUE(Vector3Near(pose->GetJoint(0).translation, {9, 9, 9}, 0.0f));
    EXPECT_EQ(pose->GetFlags() & GFXSkeletonPose::kFlagValuesPending, 0);
    // The owner belongs to the fixture and outlives the local group, so it is taken out before the
    // group is destroyed.
    parent.GetGroupAttributes()->RemoveChild(&owner, false);
}

// Adds what ApplySkeleton needs one piece at a time: shape attributes, then a mesh. Even a forced
// call returns false while a piece is missing or the mesh has no skeleton.
TEST_F(AnimControllerTest, SkeletonNeedsAShapeWithAPose) {
    Use(MakeBank({{0, MakeClip("a", {{"Hips", {{0, {1, 1, 1}}}}})}}));
    EXPECT_FALSE(controller->ApplySkeleton(0.0f, true)) << "no shape";
    owner.CreateAttributes(Object::kAttributeShape, false);
    EXPECT_FALSE(controller->ApplySkeleton(0.0f, true)) << "no mesh";
    auto* shape = static_cast<ObjectShapeAttributes*>(owner.GetAttributes(Object::kAttributeShape));
    GFXMesh* mesh = graphics_doubles::MakeBoxMesh({{0, 0, 0}, {1, 1, 1}});
    ASSERT_TRUE(shape->SetMesh(mesh));
    mesh->Release();
    EXPECT_FALSE(controller->ApplySkeleton(0.0f, true)) << "not skinned";
    // A clip without channels is skipped, and the update still advances.
    Use(MakeBank({{0, MakeClip("empty", {})}}));
    controller->SetObjectChannel(String("Hips"));
    controller->Update(0.5f, nullptr, true);
    EXPECT_TRUE(Vector3Near(owner.GetTransform().GetTranslation(), {0, 0, 0}, 0.0f));
}

}  // namespace
