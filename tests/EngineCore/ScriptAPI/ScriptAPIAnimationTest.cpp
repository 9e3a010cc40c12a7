/*
 * Calls the animation script functions through a test host and compares their results with the
 * layers, flags and clips of a real AnimController. The fixture builds one object with a
 * controller and a two-clip bank, and a bare object without one. Its Call helper puts the object
 * handle in front of the arguments, then Number or a direct look at a layer checks the outcome.
 * The cases centre on how script numbers are narrowed to layers, clips and modes, and on what
 * stays unchanged when a call is refused.
 */
#include <cmath>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "EngineCore/HighLevel/AI/AIModelManager.h"
#include "EngineCore/HighLevel/Animation/AnimBank.h"
#include "EngineCore/HighLevel/Animation/AnimChannel.h"
#include "EngineCore/HighLevel/Animation/AnimClip.h"
#include "EngineCore/HighLevel/Animation/AnimController.h"
#include "EngineCore/HighLevel/Animation/AnimTrack.h"
#include "EngineCore/HighLevel/Object/Object.h"
#include "EngineCore/ScriptAPI/ScriptAPIArguments.h"
#include "support/ScriptTestHost.h"

using Value = OVXX::AIVariable;
using ScriptAPI::Slot;
using Host = ScriptTestHost;

namespace {

// A clip whose one channel has keys at first and last.
AnimClip* MakeClip(const char* name, u32 first, u32 last) {
    // The clip is returned with its creation reference, so whoever calls this has to release it
    // once another owner holds it.
    AnimClip* clip = static_cast<AnimClip*>(AnimClip::Create());
    clip->SetName(String(name));
    const String channelName("root");
    EXPECT_TRUE(clip->AddChannelByName(channelName));
    // Channels are looked up by a key computed from the name, not by the name itself, so the same
    // text must be used for adding and for finding.
    AnimChannel* channel = clip->GetChannel(AnimClip::ChannelKeyOf(channelName));
    channel->AddTrack(AnimChannel::kKindTranslation);
    AnimTrack* track = channel->GetSourceTrack(AnimChannel::kKindTranslation);
    track->SetKeyType(AnimTrack::kKeyVector3);
    track->InsertVector3Key(first, Vector3{0.0f, 0.0f, 0.0f});
    track->InsertVector3Key(last, Vector3{1.0f, 0.0f, 0.0f});
    // Runs after both keys are in, so that the clip's range covers them: keys at 4 and 20 give the
    // range 4..20 that the tests expect.
    clip->UpdateKeyFrameRange();
    return clip;
}

// An object with a controller on a bank of clip 1 "walk" (4..20) and
// clip 2 "" (0..30); a second object without controller.
class ScriptAPIAnimation : public testing::Test {
protected:
    void SetUp() override {
        // A function's bad-argument warning is logged once, so reports left by an earlier test
        // would silence the ones counted here.
        ScriptAPI::ClearBadArgumentReports();
        mObject = mHost.AddObject(5, 1);
        mBare = mHost.AddObject(6, 1);
        mController = mObject->CreateAnimController();
        ASSERT_NE(mController, nullptr);
        AnimBank* bank = static_cast<AnimBank*>(AnimBank::Create());
        bank->SetClip(1, MakeClip("walk", 4, 20));
        bank->SetClip(2, MakeClip("", 0, 30));
        // The bank holds its clips' creation references now.
        bank->GetClip(1)->Release();
        // The releases come after SetClip, when the bank has its own references. Releasing earlier
        // could destroy a clip before the bank takes it.
        bank->GetClip(2)->Release();
        mController->SetAnimBank(bank);
        bank->Release();
        // A bank starts layer 0 on its first clip's range; start afresh.
        mController->SetPlaybackKeyFrameBegin(0, 0);
        // Layer 0 now has the range 0..1 with keyframe 1, the same values the tests expect on a
        // layer they have not touched.
        mController->SetPlaybackKeyFrameEnd(0, 1);
        mController->SetPlaybackKeyFrame(0, 1.0f);
    }

    Host::CallResult Call(Slot slot, std::vector<Value> arguments, Object* object = nullptr) {
        // The object is argument 1 for the script function, so the first value passed by a test is
        // argument 2. That is why a refused layer is reported as "invalid argument 2".
        arguments.insert(arguments.begin(),
                         mHost.H(AIModelManager::kHandleObject, object != nullptr ? object : mObject));
        return mHost.Call(slot, arguments);
    }
    float Number(Slot slot, std::vector<Value> arguments, Object* object = nullptr) {
        // The results are checked for count and type before the value is returned, so a getter
        // that answers nil or nothing fails here rather than reading as some number.
        const Host::CallResult r = Call(slot, std::move(arguments), object);
        EXPECT_EQ(r.count, 1);
        EXPECT_EQ(r.results[0].type, Value::kTypeNumber);
        return r.results[0].GetNumber();
    }
    // The bad-argument warnings logged so far.
    std::vector<std::string> Warnings() {
        std::vector<std::string> lines;
        // The host's log also holds other messages, so only lines with the fixed middle part of a
        // bad-argument warning are kept, in the order they were logged.
        for (const std::string& line : mHost.LogTexts()) {
            if (line.find(" : invalid argument ") != std::string::npos) {
                lines.push_back(line);
            }
        }
        return lines;
    }
    const AnimLayer& Layer(u32 layer) const { return *mController->GetLayer(layer); }

    // The host is declared before the scope that refers to it. Members are destroyed in reverse
    // order, so the scope closes while the host still exists.
    Host mHost;
    Host::Scope mScope{mHost};
    Object* mObject = nullptr;
    Object* mBare = nullptr;
    AnimController* mController = nullptr;
};

TEST_F(ScriptAPIAnimation, CurrentClipRestartsOnlyOnANewClipTheBankHas) {
    // Clip 0 on a new layer is the clip it plays: nothing moves.
    Call(Slot::animation_setCurrentClip, {Host::N(3), Host::N(0)});
    EXPECT_EQ(Layer(3).currentKeyFrame, 1.0f);
    EXPECT_EQ(Layer(3).endKeyFrame, 1u);
    EXPECT_EQ(mController->GetDirtyFlags() & 0x1, 0u);

    // Clip 1 differs from the layer's clip 0 and is in the bank, so the layer takes its range
    // 4..20 and starts at 4.
    Call(Slot::animation_setCurrentClip, {Host::N(1), Host::N(1)});
    EXPECT_EQ(Layer(1).beginKeyFrame, 4u);
    EXPECT_EQ(Layer(1).endKeyFrame, 20u);
    EXPECT_EQ(Layer(1).currentKeyFrame, 4.0f);

    // The clip already playing is not restarted.
    Call(Slot::animation_setPlaybackKeyFrame, {Host::N(1), Host::N(12.5f)});
    // The keyframe was moved to 12.5 first. A restart would put it back to 4, so reading 12.5
    // shows that selecting the same clip again does nothing.
    Call(Slot::animation_setCurrentClip, {Host::N(1), Host::N(1)});
    EXPECT_EQ(Number(Slot::animation_getPlaybackKeyFrame, {Host::N(1)}), 12.5f);

    // A clip the bank lacks is stored, clears the stop and keeps the range
    // and the keyframe.
    mController->SetPlaybackMode(1, AnimLayer::kModeOnceForward);
    mController->Advance(1.0f);
    mController->Advance(1.0f);
    ASSERT_NE(Layer(1).flags & AnimLayer::kFlagStopped, 0) << "a once playback stopped at its end";
    // The stop position is remembered, since the check below wants the keyframe untouched,
    // wherever the playback ended.
    const float stoppedAt = Layer(1).currentKeyFrame;
    Call(Slot::animation_setCurrentClip, {Host::N(1), Host::N(9)});
    EXPECT_EQ(Number(Slot::animation_getCurrentClip, {Host::N(1)}), 9.0f);
    EXPECT_EQ(Layer(1).flags & AnimLayer::kFlagStopped, 0);
    EXPECT_EQ(Layer(1).beginKeyFrame, 4u);
    EXPECT_EQ(Layer(1).endKeyFrame, 20u);
    EXPECT_EQ(Layer(1).currentKeyFrame, stoppedAt);
}

// Each setter moves the keyframe to its own new limit without comparing the two limits. From 4,
// begin 10 raises it to 10, then end 8 lowers it to 8, and the layer is left with begin 10 above
// end 8.
TEST_F(ScriptAPIAnimation, RangeEndsPullTheCurrentKeyFrameIn) {
    Call(Slot::animation_setPlaybackKeyFrame, {Host::N(2), Host::N(4)});
    Call(Slot::animation_setPlaybackKeyFrameBegin, {Host::N(2), Host::N(10)});
    EXPECT_EQ(Number(Slot::animation_getPlaybackKeyFrame, {Host::N(2)}), 10.0f);
    Call(Slot::animation_setPlaybackKeyFrameEnd, {Host::N(2), Host::N(8)});
    EXPECT_EQ(Number(Slot::animation_getPlaybackKeyFrame, {Host::N(2)}), 8.0f);
    EXPECT_EQ(Number(Slot::animation_getPlaybackKeyFrameBegin, {Host::N(2)}), 10.0f);
    EXPECT_EQ(Number(Slot::animation_getPlaybackKeyFrameEnd, {Host::N(2)}), 8.0f);

    // A fraction is kept, outside the range too.
    Call(Slot::animation_setPlaybackKeyFrame, {Host::N(3), Host::N(41.25f)});
    // The destination layer comes first and the source second: layer 4 receives the 41.25 of layer
    // 3. No clamping to the range happens on the way.
    Call(Slot::animation_copyPlaybackKeyFrame, {Host::N(4), Host::N(3)});
    EXPECT_EQ(Layer(4).currentKeyFrame, 41.25f);
    // Either layer out of range copies nothing.
    Call(Slot::animation_copyPlaybackKeyFrame, {Host::N(5), Host::N(11)});
    // One call has a bad source, 11, and the other a bad destination, 9. Layer 5 therefore still
    // has its starting keyframe.
    Call(Slot::animation_copyPlaybackKeyFrame, {Host::N(9), Host::N(3)});
    EXPECT_EQ(Layer(5).currentKeyFrame, 1.0f);
}

// A layer number is cut to a whole number and then to its low byte: 256 becomes 0, while 264
// becomes 8 and is refused. Since -1 lands on layer 0, negatives are not wrapped, as a low byte of
// 255 would be refused.
TEST_F(ScriptAPIAnimation, LayerNumbersKeepTheirLowByteAndStopAtSeven) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        float layer;
        int stored;  // the layer that takes the speed, -1 none
    };
    const Case cases[] = {{256, 0}, {264, -1}, {8, -1}, {7.9f, 7}, {-1, 0}, {nan, 0}, {1e10f, -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.layer);
        for (u32 l = 0; l < AnimController::kLayerCount; ++l) {
            // Every layer goes back to 60 before each case, so a 12 can only come from the call
            // under test.
            mController->SetPlaybackSpeed(l, 60.0f);
        }
        Call(Slot::animation_setPlaybackSpeed, {Host::N(c.layer), Host::N(12)});
        for (u32 l = 0; l < AnimController::kLayerCount; ++l) {
            // The whole set of layers is compared, which also catches a write that lands on a
            // second layer.
            EXPECT_EQ(Layer(l).speed, static_cast<int>(l) == c.stored ? 12.0f : 60.0f) << "layer " << l;
        }
        // A refused layer reads as speed 0 but as translation scale 1, the neutral value for a
        // factor. An untouched layer has scale 1 too, so the next check holds for every case.
        EXPECT_EQ(Number(Slot::animation_getPlaybackSpeed, {Host::N(c.layer)}), c.stored >= 0 ? 12.0f : 0.0f);
        EXPECT_EQ(Number(Slot::animation_getPlaybackTranslationScale, {Host::N(c.layer)}), 1.0f);
    }
    // Three of the cases are refused by each function, yet each one appears once. The lines follow
    // the order in which the functions first met layer 264.
    EXPECT_EQ(Warnings(),
              (std::vector<std::string>{"animation.setPlaybackSpeed : invalid argument 2 (out of range)",
                                        "animation.getPlaybackSpeed : invalid argument 2 (out of range)",
                                        "animation.getPlaybackTranslationScale : invalid argument 2 (out of range)"}))
        << "one warning for each function refusing a layer";
}

// Only the low byte is stored: 258 is 256 + 2 and gives mode 2, and 513 is 512 + 1 and gives blend
// mode 1.
TEST_F(ScriptAPIAnimation, ModesAndFlagsKeepTheirByte) {
    Call(Slot::animation_setPlaybackMode, {Host::N(0), Host::N(258)});
    EXPECT_EQ(Layer(0).playbackMode, 2u);
    Call(Slot::animation_setPlaybackBlendMode, {Host::N(0), Host::N(513)});
    EXPECT_EQ(Layer(0).blendMode, 1u);
    Call(Slot::animation_setPlaybackIgnoreMissingChannels, {Host::N(6), Host::B(false)});
    EXPECT_EQ(Layer(6).flags, AnimLayer::kFlagForward | AnimLayer::kFlagStopAtEnd);
    // Any value but nil and false reads as true.
    Call(Slot::animation_setPlaybackStopAtEnd, {Host::N(6), Host::N(0)});
    EXPECT_NE(Layer(6).flags & AnimLayer::kFlagStopAtEnd, 0);

    Call(Slot::animation_setIgnoreScaleChannels, {Host::B(true)});
    Call(Slot::animation_setEnabled, {Host::B(false)});
    // Comparing the full flag word shows both effects at once: the enabled bit is gone, and
    // setting one flag has not disturbed the other.
    EXPECT_EQ(mController->GetFlags(), static_cast<u32>(AnimController::kFlagIgnoreScaleChannels));
    Call(Slot::animation_setEnabled, {mHost.S("")});
    EXPECT_EQ(mController->GetFlags(),
              static_cast<u32>(AnimController::kFlagIgnoreScaleChannels | AnimController::kFlagEnabled));
}

TEST_F(ScriptAPIAnimation, ClipQueriesReadTheLowByteOfTheIndex) {
    struct Case {
        float clip;
        float first;
        float last;
        std::string name;
    };
    // 257 reads clip 1 because of its low byte. Clips 2 and 3 both have an empty name, so only the
    // range tells a nameless clip from a missing one.
    const Case cases[] = {{1, 4, 20, "walk"}, {257, 4, 20, "walk"}, {2, 0, 30, ""}, {3, 0, 0, ""}, {-1, 0, 0, ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.clip);
        EXPECT_EQ(Number(Slot::animation_getClipKeyFrameRangeMin, {Host::N(c.clip)}), c.first);
        EXPECT_EQ(Number(Slot::animation_getClipKeyFrameRangeMax, {Host::N(c.clip)}), c.last);
        const Host::CallResult name = Call(Slot::animation_getClipName, {Host::N(c.clip)});
        ASSERT_EQ(name.results[0].type, Value::kTypeString);
        EXPECT_EQ(std::string(name.results[0].ToString()), c.name);
    }
    // Clip 257 is its own clip for the layer.
    Call(Slot::animation_setCurrentClip, {Host::N(0), Host::N(257)});
    // Unlike the queries above, the layer keeps the number whole. Narrowing it would select clip 1
    // and change the range to 4..20, but the end stays at 1.
    EXPECT_EQ(Number(Slot::animation_getCurrentClip, {Host::N(0)}), 257.0f);
    EXPECT_EQ(Layer(0).endKeyFrame, 1u) << "the bank has no clip 257";
}

TEST_F(ScriptAPIAnimation, ObjectChannelTakesTheTextAndItsKey) {
    struct Case {
        Value value;
        std::string name;
    };
    const Case cases[] = {{mHost.S("root"), "root"}, {Host::N(1.5f), "1.5"}, {Host::Nil(), ""}, {mHost.S(""), ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A known name is set before each case, so the nil and empty cases have to clear it rather
        // than merely find it empty.
        mController->SetObjectChannel(String("before"));
        Call(Slot::animation_setObjectChannel, {c.value});
        // An empty String may return a null text, and building a std::string from null is
        // undefined, hence the test for null.
        EXPECT_EQ(
            std::string(mController->GetObjectChannel().GetText() != nullptr ? mController->GetObjectChannel().GetText()
                                                                             : ""),
            c.name);
        // The key must change together with the name. An empty name has key 0, and any other name
        // has the key that ChannelKeyOf computes from it.
        EXPECT_EQ(mController->GetObjectChannelCrc(),
                  c.name.empty() ? 0u : AnimClip::ChannelKeyOf(String(c.name.c_str())));
    }
}

// The setters must not create a controller as a side effect, and the getters fall back to fixed
// values: 1 for a scale, 0 for a weight or range, and false for a flag.
TEST_F(ScriptAPIAnimation, AnObjectWithoutControllerIsLeftAlone) {
    Call(Slot::animation_setCurrentClip, {Host::N(0), Host::N(1)}, mBare);
    Call(Slot::animation_setPlaybackWeight, {Host::N(0), Host::N(0.5f)}, mBare);
    Call(Slot::animation_setObjectChannel, {mHost.S("root")}, mBare);
    Call(Slot::animation_setEnabled, {Host::B(false)}, mBare);
    EXPECT_EQ(mBare->GetAnimController(), nullptr);
    EXPECT_EQ(Number(Slot::animation_getPlaybackTranslationScale, {Host::N(0)}, mBare), 1.0f);
    EXPECT_EQ(Number(Slot::animation_getPlaybackWeight, {Host::N(0)}, mBare), 0.0f);
    EXPECT_EQ(Number(Slot::animation_getClipKeyFrameRangeMax, {Host::N(1)}, mBare), 0.0f);
    const Host::CallResult flag = Call(Slot::animation_getIgnoreScaleChannels, {}, mBare);
    EXPECT_EQ(flag.results[0].type, Value::kTypeBoolean);
    EXPECT_FALSE(flag.results[0].GetBoolean());
    EXPECT_TRUE(Warnings().empty()) << "a valid object without controller is not a bad argument";
}

}  // namespace
