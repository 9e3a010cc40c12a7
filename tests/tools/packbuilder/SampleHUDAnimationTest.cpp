// The HUD animation factory's pool object read back through the engine's
// loaders: it runs HUDAnimation and plays a bank of two clips of its own
// channel, one along x, one along z.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "EngineCore/HighLevel/AI/AIController.h"
#include "EngineCore/HighLevel/AI/AIModel.h"
#include "EngineCore/HighLevel/AI/AIModelInstance.h"
#include "EngineCore/HighLevel/Animation/AnimBank.h"
#include "EngineCore/HighLevel/Animation/AnimClip.h"
#include "EngineCore/HighLevel/Animation/AnimController.h"
#include "EngineCore/HighLevel/Model/ObjectModelFactory.h"
#include "EngineCore/HighLevel/Object/Object.h"
#include "EngineCore/HighLevel/Object/ObjectFactory.h"
#include "EngineCore/HighLevel/Object/ObjectModel.h"
#include "EngineCore/Kernel/Kernel.h"
#include "EngineCore/Kernel/ResourceFactory.h"
#include "SamplePack.h"
#include "support/LogRecorder.h"
#include "support/TempDir.h"

namespace {

// Runs each test on a fresh folder of pack files. SetUp registers creators for the AI model, clip
// and bank types, points the kernel's root folder at mDir and writes the files there, so the
// loaders find them by their pack paths. TearDown undoes the global part, the creators and the
// root folder, because both outlive the fixture.
class SampleHUDAnimation : public ::testing::Test {
protected:
    void SetUp() override {
        ResourceFactory::RegisterClass(AIModel::kType, &AIModel::Create);
        ResourceFactory::RegisterClass(AnimClip::kType, &AnimClip::Create);
        ResourceFactory::RegisterClass(AnimBank::kType, &AnimBank::Create);
        Kernel* kernel = Kernel::GetInstance();
        // Read before the next line replaces it, so that TearDown can put the same folder back.
        mPreviousRoot.Set(kernel->GetRootFolder());
        kernel->SetRootFolder(String((mDir.Path().string() + "/").c_str()));
        std::string error;
        sample_pack::PackFiles files = sample_pack::HUDAnimationFiles(&error);
        // A failed ASSERT here leaves SetUp and skips the test body, but TearDown still runs and
        // restores the global state.
        ASSERT_EQ(files.size(), 4u) << error;
        const sample_pack::PackFiles ai = sample_pack::ObjectAIModelFiles(&error);
        ASSERT_FALSE(ai.empty()) << error;
        // The object AI model files join the four animation files, so one loop writes both sets.
        files.insert(files.end(), ai.begin(), ai.end());
        for (const auto& [path, bytes] : files) {
            // The pack paths hold folders, which must exist before the file is written. Folders
            // already made for an earlier file are no error.
            std::filesystem::create_directories(std::filesystem::path(mDir.File(path)).parent_path());
            mDir.Write(path, std::string(bytes.begin(), bytes.end()));
        }
    }
    void TearDown() override {
        ResourceFactory::RegisterClass(AIModel::kType, nullptr);
        ResourceFactory::RegisterClass(AnimClip::kType, nullptr);
        ResourceFactory::RegisterClass(AnimBank::kType, nullptr);
        Kernel::GetInstance()->SetRootFolder(mPreviousRoot);
    }

    TempDir mDir;
    LogRecorder mLog;
    ResourceFactory mResources;
    ObjectFactory mObjects;
    ObjectModelFactory mModels;

private:
    String mPreviousRoot;
};

TEST_F(SampleHUDAnimation, ThePoolObjectRunsTheAnimationModelAndPlaysTwoClips) {
    ObjectModel* model = mModels.GetModel(String(sample_pack::kHUDAnimationObjectModel));
    ASSERT_NE(model, nullptr);
    Object* object = mObjects.CreateObjectFromModel(model, 0);
    // Released before the null check on the object, so the test's reference is given up even when
    // the creation failed.
    model->Release();
    ASSERT_NE(object, nullptr);

    const AIController* controller = object->GetAIController();
    ASSERT_NE(controller, nullptr);
    ASSERT_EQ(controller->GetInstanceCount(), 1u);
    EXPECT_STREQ(controller->GetInstanceAt(0)->GetModel()->GetName().GetText(), "HUDAnimation");

    const AnimController* animation = object->GetAnimController();
    ASSERT_NE(animation, nullptr);
    const AnimBank* bank = animation->GetAnimBank();
    ASSERT_NE(bank, nullptr);
    ASSERT_EQ(bank->GetClipCount(), 2u);
    const u32 key = AnimClip::ChannelKeyOf(String(sample_pack::kHUDAnimationChannel));
    const float d = sample_pack::kHUDAnimationClipDistance;
    // The order matters: clip 0 must end at (d, 0, 0) and clip 1 at (0, 0, d), so a bank with its
    // clips swapped fails.
    const Vector3 ends[2] = {{d, 0.0f, 0.0f}, {0.0f, 0.0f, d}};
    for (u32 i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        AnimClip* clip = bank->GetClip(i);
        ASSERT_NE(clip, nullptr);
        EXPECT_EQ(clip->GetFirstKeyFrame(), 0u);
        EXPECT_EQ(clip->GetLastKeyFrame(), sample_pack::kHUDAnimationClipLastKey);
        // Both clips are looked up by the same key, since both move the one channel.
        const AnimChannel* channel = clip->GetChannel(key);
        ASSERT_NE(channel, nullptr);
        const AnimTrack* track = channel->GetSourceTrack(AnimChannel::kKindTranslation);
        ASSERT_NE(track, nullptr);
        Vector3 at;
        ASSERT_TRUE(track->EvaluateVector3(0.0f, at));
        EXPECT_EQ(at.x, 0.0f);
        EXPECT_EQ(at.z, 0.0f);
        // The track is evaluated at key frame numbers, so the last key given as a float asks for
        // the clip's end.
        ASSERT_TRUE(track->EvaluateVector3(static_cast<float>(sample_pack::kHUDAnimationClipLastKey), at));
        // Exact comparison holds because d comes from the constant the pack is built with, and the
        // end is a key itself.
        EXPECT_EQ(at.x, ends[i].x);
        EXPECT_EQ(at.y, ends[i].y);
        EXPECT_EQ(at.z, ends[i].z);
    }
    EXPECT_STREQ(animation->GetObjectChannel().GetText(), sample_pack::kHUDAnimationChannel);
    object->Release();
}

}  // namespace
