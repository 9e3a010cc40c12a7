// The auto-play's selection arrow read back through the engine's loaders:
// a group whose first sub-object plays clip 0 of its own bank.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "EngineCore/HighLevel/Animation/AnimBank.h"
#include "EngineCore/HighLevel/Animation/AnimClip.h"
#include "EngineCore/HighLevel/Animation/AnimController.h"
#include "EngineCore/HighLevel/Model/ObjectModelFactory.h"
#include "EngineCore/HighLevel/Object/Object.h"
#include "EngineCore/HighLevel/Object/ObjectAttributes/ObjectGroupAttributes.h"
#include "EngineCore/HighLevel/Object/ObjectFactory.h"
#include "EngineCore/HighLevel/Object/ObjectModel.h"
#include "EngineCore/Kernel/Kernel.h"
#include "EngineCore/Kernel/ResourceFactory.h"
#include "SamplePack.h"
#include "support/LogRecorder.h"
#include "support/TempDir.h"

namespace {

// Writes the arrow's pack files to a temporary folder, makes that folder the kernel's root and
// reads the files back through the model and object factories. The test then follows one runtime
// object from its group to the child, its controller, bank, clip, channel and track, and samples a
// position there. The loader registrations and the root folder are global state, so TearDown puts
// them back for the tests that follow.
class SampleAutoModeArrow : public ::testing::Test {
protected:
    void SetUp() override {
        ResourceFactory::RegisterClass(AnimClip::kType, &AnimClip::Create);
        ResourceFactory::RegisterClass(AnimBank::kType, &AnimBank::Create);
        Kernel* kernel = Kernel::GetInstance();
        mPreviousRoot.Set(kernel->GetRootFolder());
        kernel->SetRootFolder(String((mDir.Path().string() + "/").c_str()));
        std::string error;
        const sample_pack::PackFiles files = sample_pack::AutoModeArrowFiles(&error);
        // A failure here skips the test body but still runs TearDown, where resetting the
        // factories that were not yet made does nothing.
        ASSERT_EQ(files.size(), 3u) << error;
        for (const auto& [path, bytes] : files) {
            // The pack paths carry folders, which must exist before the write; a folder already
            // made for an earlier file is no error.
            std::filesystem::create_directories(std::filesystem::path(mDir.File(path)).parent_path());
            mDir.Write(path, std::string(bytes.begin(), bytes.end()));
        }
        // Made after the files, so the writer's model is not the one read.
        mModels = std::make_unique<ObjectModelFactory>();
        mObjects = std::make_unique<ObjectFactory>();
    }
    void TearDown() override {
        ResourceFactory::RegisterClass(AnimClip::kType, nullptr);
        ResourceFactory::RegisterClass(AnimBank::kType, nullptr);
        // Objects are made from models, so their factory goes first, the reverse of the order in
        // SetUp.
        mObjects.reset();
        mModels.reset();
        Kernel::GetInstance()->SetRootFolder(mPreviousRoot);
    }

    // Declared first and so destroyed last: the folder outlives the resource factory below.
    TempDir mDir;
    LogRecorder mLog;
    ResourceFactory mResources;
    std::unique_ptr<ObjectModelFactory> mModels;
    std::unique_ptr<ObjectFactory> mObjects;

private:
    String mPreviousRoot;
};

}  // namespace

TEST_F(SampleAutoModeArrow, TheFirstSubObjectPlaysClipZeroOfItsBank) {
    ObjectModel* model = mModels->GetModel(String(sample_pack::kAutoModeArrowModel));
    ASSERT_NE(model, nullptr);
    // A runtime object made from it, destroyed before the model goes.
    Object* arrow = mObjects->CreateObjectFromModel(model, 0);
    ASSERT_NE(arrow, nullptr);
    const ObjectGroupAttributes* group = arrow->GetGroupAttributes();
    ASSERT_NE(group, nullptr);
    // Exactly one child, so index 0 is the whole group; the checks for null before each step keep
    // a broken link from being dereferenced.
    ASSERT_EQ(group->GetChildCount(), 1u);
    const Object* child = group->GetChildAt(0);
    ASSERT_NE(child, nullptr);
    const AnimController* animation = child->GetAnimController();
    ASSERT_NE(animation, nullptr);
    const AnimBank* bank = animation->GetAnimBank();
    ASSERT_NE(bank, nullptr);
    ASSERT_EQ(bank->GetClipCount(), 1u);
    AnimClip* clip = bank->GetClip(0);
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->GetLastKeyFrame(), sample_pack::kAutoModeArrowLastKey);
    // Channels are found by a key computed from the name, not by the name itself.
    const AnimChannel* channel = clip->GetChannel(AnimClip::ChannelKeyOf(String(sample_pack::kAutoModeArrowChannel)));
    ASSERT_NE(channel, nullptr);
    const AnimTrack* track = channel->GetSourceTrack(AnimChannel::kKindTranslation);
    ASSERT_NE(track, nullptr);
    Vector3 at;
    // Samples at half the last key, halved before the cast to float; the height there must equal
    // the bob constant exactly, with no tolerance.
    ASSERT_TRUE(track->EvaluateVector3(static_cast<float>(sample_pack::kAutoModeArrowLastKey / 2), at));
    EXPECT_EQ(at.y, sample_pack::kAutoModeArrowBob);
    mObjects->DestroyObject(arrow);
    // Gives back the reference taken by GetModel, after the object made from the model is gone.
    model->Release();
}
