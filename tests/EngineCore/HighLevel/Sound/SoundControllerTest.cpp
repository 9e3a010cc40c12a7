/*
 * Checks that a sound controller turns calls on bank indexes into the right calls on the sound
 * device. A recording device stands behind the kernel: it notes each call as text, and Take
 * returns the notes and empties them, so a test compares just what happened since the last Take.
 * The controller remembers one device channel per index, with -1 for none, and most of the checks
 * follow when that channel is set, kept or forgotten. The last two tests cover the saved chunk and
 * the controller's place in its owning object.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EngineCore/HighLevel/Object/Object.h"
#include "EngineCore/HighLevel/Object/ObjectFactory.h"
#include "EngineCore/HighLevel/Sound/SoundBank.h"
#include "EngineCore/HighLevel/Sound/SoundController.h"
#include "EngineCore/Kernel/ResourceFactory.h"
#include "EngineCore/LowLevel/Core/Base/Memory.h"
#include "EngineCore/LowLevel/Core/Files/File.h"
#include "support/ByteHelpers.h"
#include "support/KernelDoubles.h"
#include "support/MemoryFile.h"
#include "support/RecordingSoundDevice.h"
#include "support/SoundFixtures.h"

namespace kd = kernel_doubles;

namespace {

using Calls = std::vector<std::string>;

class SoundControllerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Init comes first because the device, the resource factory and the object factory used
        // below are the kernel's. The cast of the device holds because mInstalled was constructed
        // before SetUp ran.
        ASSERT_TRUE(Kernel::GetInstance()->Init(1));
        ResourceFactory::RegisterClass(SoundBank::kType, &SoundBank::Create);
        mDevice = static_cast<RecordingSoundDevice*>(Kernel::GetInstance()->GetSoundDevice());
        ResourceFactory* factory = ResourceFactory::GetInstance();
        mBank = static_cast<SoundBank*>(factory->NewResource(SoundBank::kType, String("bank")));
        mSoundA = static_cast<SNDSound*>(factory->GetResource(SNDSound::kType, String("a")));
        mSoundB = static_cast<SNDSound*>(factory->GetResource(SNDSound::kType, String("b")));
        mBank->SetSound(0, mSoundA);
        // Leaves indexes 1 and 2 empty inside the bank's range, which the index tests rely on.
        mBank->SetSound(3, mSoundB);
        mObjects = Kernel::GetInstance()->GetObjectFactory();
        mOwner = mObjects->CreateObject(0, 0);
        mOwner->GetTransform().SetTranslation(Vector3{1.0f, 2.0f, 3.0f}, Transform::kSpaceGlobal);
        mController = mOwner->CreateSoundController();
        mController->SetSoundBank(mBank);
    }
    void TearDown() override {
        // The owner goes first, and its controller with it, since the controller holds a reference
        // to the bank. The kernel is shut down last because the objects and resources came from
        // it.
        mOwner->Release();
        mBank->Release();
        mSoundA->Release();
        mSoundB->Release();
        ResourceFactory::RegisterClass(SoundBank::kType, nullptr);
        Kernel::GetInstance()->Shutdown();
    }

    RecordingSoundDeviceMaker mMaker;
    // Declared after mMaker because it takes its address, and destroyed before it for the same
    // reason.
    kd::ScopedServiceMaker mInstalled{&mMaker};
    sound_fixtures::ScopedFakeSounds mFakeSounds;
    RecordingSoundDevice* mDevice = nullptr;
    SoundBank* mBank = nullptr;
    SNDSound* mSoundA = nullptr;
    SNDSound* mSoundB = nullptr;
    ObjectFactory* mObjects = nullptr;  // the kernel's
    Object* mOwner = nullptr;
    // Belongs to mOwner, so the tests do not release it.
    SoundController* mController = nullptr;
};

TEST_F(SoundControllerTest, StartsAtTheListenerOrAtTheOwner) {
    mController->Play(0, 0.5f, false, 1.0f);
    EXPECT_EQ(mDevice->Take(),
              (Calls{"play a volume 0.5 loop 0 start 0 flag 1 at none rolloff 0 distance 1"}));
    // The recording device hands out channel numbers from 16 upwards, so a 17 or 18 in a later
    // check means that a new channel was started.
    EXPECT_EQ(mController->GetChannel(0), 16);

    // Spatialised: at the owner's global position, with its settings.
    Object* parent = mObjects->CreateObject(Object::kAttributeGroup, 0);
    parent->GetTransform().SetTranslation(Vector3{10.0f, 0.0f, 0.0f}, Transform::kSpaceGlobal);
    // Both settings are made before spatialisation is switched on. The other way round, index 0
    // still has channel 16, and the setters would send their own calls to it.
    mController->SetRolloffFactor(0.25f);
    mController->SetReferenceDistance(4.0f);
    mController->SetSpatialized(true);
    // The owner's (1, 2, 3) now counts from the parent at (10, 0, 0), so the sound must start at
    // (11, 2, 3). A controller that used the local position would report (1, 2, 3).
    mOwner->GetTransform().SetParent(&parent->GetTransform(), false);
    mController->Play(3, 1.0f, true, 1.0f);
    EXPECT_EQ(mDevice->Take(), (Calls{"play b volume 1 loop 1 start 0 flag 1 at (11, 2, 3) rolloff 0.25 distance 4"}));
    // Detached before the parent is released, so that the owner's transform does not refer to an
    // object that is gone.
    mOwner->GetTransform().SetParent(nullptr, true);
    parent->Release();
}

TEST_F(SoundControllerTest, PlayingPausingAndFinishing) {
    // A looping sound played twice: the second call does nothing.
    mController->Play(0, 0.5f, true, 1.0f);
    mDevice->Take();
    mController->Play(0, 0.9f, false, 1.0f);
    // Neither the new volume nor the changed loop setting reaches a channel that is already
    // playing.
    EXPECT_EQ(mDevice->Take(), Calls{});

    // Paused, then played with another volume: resumed with it.
    mController->Pause(0);
    mController->Play(0, 0.9f, false, 1.0f);
    EXPECT_EQ(mDevice->Take(), (Calls{"pause 16", "resume 16", "volume 16 0.9", "loop 16 0"}));
    mController->SetSpatialized(true);
    mController->Pause(0);
    mController->Play(0, 0.3f, true, 1.0f);
    // A spatialised sound also gets its position on resuming, as the owner may have moved during
    // the pause.
    EXPECT_EQ(mDevice->Take(), (Calls{"pause 16", "resume 16", "volume 16 0.3", "loop 16 1", "position 16 (1, 2, 3)"}));
    EXPECT_TRUE(mController->IsPlaying(0));
    EXPECT_FALSE(mController->IsPaused(0));

    // Finished: Play does nothing until the update forgets the channel.
    mDevice->Finish(16);
    // Channel 16 is still remembered although the device has finished it. Update notices this and
    // sets the index back to -1, after which Play can start channel 17.
    mController->Play(0, 0.3f, false, 1.0f);
    EXPECT_EQ(mDevice->Take(), Calls{});
    mController->Update(0.016f);
    EXPECT_EQ(mController->GetChannel(0), -1);
    mController->Play(0, 0.3f, false, 1.0f);
    EXPECT_EQ(mController->GetChannel(0), 17);

    mController->Stop(0);
    EXPECT_EQ(mController->GetChannel(0), -1);
    // The record also holds the start of channel 17, so the check looks at the last call alone.
    EXPECT_EQ(mDevice->Take().back(), "stop 17");
}

TEST_F(SoundControllerTest, IndexesOutsideTheBank) {
    // Sounds at 0 and 3, next index 4.
    mController->Play(4, 1.0f, false, 1.0f);
    mController->Play(2, 1.0f, false, 1.0f);
    EXPECT_EQ(mController->GetChannelCount(), 0u) << "Play grows only for a sound";
    mController->Pause(4);
    EXPECT_EQ(mController->GetChannelCount(), 0u);
    // Index 2 is empty but lies below the next index 4, so Pause grows the channels to 2 + 1 = 3
    // and fills them with -1. Index 4 is outside the bank and changes nothing.
    mController->Pause(2);
    EXPECT_EQ(mController->GetChannelCount(), 3u);
    EXPECT_EQ(mController->GetChannel(2), -1);
    EXPECT_FALSE(mController->IsPlaying(7)) << "queries do not grow";
    EXPECT_EQ(mController->GetPlaybackProgress(7), 0.0f);
    EXPECT_EQ(mController->GetChannelCount(), 3u);
    EXPECT_EQ(mDevice->Take(), Calls{});

    // Channel operations reach only remembered channels.
    mController->Play(3, 1.0f, false, 1.0f);
    mDevice->Take();
    mController->SetVolume(3, 0.5f);
    mController->SetPitch(3, 2.0f);
    mController->SetPlaybackProgress(3, 0.25f);
    // Index 0 has not been played and holds -1, so this call and the Resume must not show up in
    // the record.
    mController->SetVolume(0, 0.5f);
    mController->Resume(0);
    EXPECT_EQ(mDevice->Take(), (Calls{"volume 16 0.5", "pitch 16 2", "seek 16 0.25"}));
    // The answer is the device's, not the 0.25 that was just set: the recording device reports
    // 0.16 for this channel.
    EXPECT_FLOAT_EQ(mController->GetPlaybackProgress(3), 0.16f);

    // Without a bank nothing happens.
    mController->SetSoundBank(nullptr);
    mController->Play(0, 1.0f, false, 1.0f);
    // Channel 16 was not stopped, but without a bank the query answers false.
    EXPECT_FALSE(mController->IsPlaying(3));
    EXPECT_EQ(mDevice->Take(), Calls{});
}

TEST_F(SoundControllerTest, SpatialisationAndDistances) {
    mController->Play(0, 1.0f, true, 1.0f);
    mDevice->Take();
    mController->OnTransformChanged();
    mController->SetRolloffFactor(0.5f);
    // The rolloff of 0.5 is stored even though no call is made, and the tolerance check below
    // starts from it.
    EXPECT_EQ(mDevice->Take(), Calls{}) << "not spatialised: nothing follows";

    // Switched on while playing: the channel keeps its start settings, but
    // now follows the owner and takes later changes.
    mController->SetSpatialized(true);
    EXPECT_EQ(mDevice->Take(), Calls{});
    mOwner->GetTransform().SetTranslation(Vector3{5.0f, 0.0f, 0.0f}, Transform::kSpaceGlobal);
    mController->OnTransformChanged();
    // Still a different float from the stored one: near 1 neighbouring floats are about 1.2e-7
    // apart, so adding 5e-7 does change the value. It is the tolerance that holds the call back,
    // not rounding.
    mController->SetRolloffFactor(0.5f + 5e-7f);
    mController->SetReferenceDistance(1.0f + 5e-7f);
    EXPECT_EQ(mDevice->Take(), (Calls{"position 16 (5, 0, 0)"})) << "values within 1e-6 reach no channel";
    mController->SetRolloffFactor(2.0f);
    mController->SetReferenceDistance(3.0f);
    EXPECT_EQ(mDevice->Take(), (Calls{"rolloff 16 2", "distance 16 3"}));

    // A suspended device gets no update, position or distance call.
    mDevice->suspended = true;
    // With the channel finished, an Update that asked the device would set the index to -1. The
    // check for 16 below shows that it did not ask.
    mDevice->Finish(16);
    mDevice->queries = 0;
    mController->Update(0.016f);
    mController->OnTransformChanged();
    mController->SetRolloffFactor(4.0f);
    mController->SetReferenceDistance(6.0f);
    EXPECT_EQ(mDevice->Take(), Calls{});
    EXPECT_EQ(mDevice->queries, 0);
    EXPECT_EQ(mController->GetChannel(0), 16);
    EXPECT_EQ(mController->GetRolloffFactor(), 4.0f) << "stored all the same";
    EXPECT_EQ(mController->GetReferenceDistance(), 6.0f);
}

TEST_F(SoundControllerTest, NoChannelBankChangesAndStopAll) {
    // The device gives none: -1 is kept and the next Play tries again.
    mDevice->refuse = true;
    mController->Play(0, 1.0f, false, 1.0f);
    EXPECT_EQ(mController->GetChannel(0), -1);
    mDevice->refuse = false;
    mController->Play(0, 1.0f, false, 1.0f);
    EXPECT_EQ(mController->GetChannel(0), 16);
    // The refused attempt was recorded as well, which makes two calls for one started channel.
    EXPECT_EQ(mDevice->Take().size(), 2u);

    // Another bank keeps the remembered channels, now its indexes'.
    SoundBank* other = static_cast<SoundBank*>(SoundBank::Create());
    other->SetSound(0, mSoundB);
    mController->SetSoundBank(other);
    EXPECT_EQ(other->GetRefCount(), 2);
    EXPECT_EQ(mBank->GetRefCount(), 1);
    EXPECT_EQ(mController->GetChannel(0), 16);
    // The index now means sound b, yet channel 16 is still playing a. Play looks at the remembered
    // channel of the index, not at which sound started it.
    mController->Play(0, 1.0f, false, 1.0f);
    EXPECT_EQ(mDevice->Take(), Calls{}) << "index 0 still plays";
    mController->SetSoundBank(mBank);
    // The controller has gone back to mBank, so this drops the last reference to the other bank.
    other->Release();

    mController->Play(3, 1.0f, false, 1.0f);
    mDevice->Take();
    mController->StopAll();
    EXPECT_EQ(mDevice->Take(), (Calls{"stop 16", "stop 17"}));
    EXPECT_EQ(mController->GetChannel(0), -1);
    EXPECT_EQ(mController->GetChannel(3), -1);

    // The object stops them when it changes scene.
    mController->Play(0, 1.0f, false, 1.0f);
    mDevice->Take();
    Scene scene;
    mOwner->SetScene(&scene);
    // The owner leaves before the local scene is destroyed. One stop for two scene changes shows
    // that a stopped channel is forgotten and not stopped again.
    mOwner->SetScene(nullptr);
    EXPECT_EQ(mDevice->Take(), (Calls{"stop 18"}));
}

TEST_F(SoundControllerTest, ChunksByVersion) {
    mController->SetSpatialized(true);
    mController->SetReferenceDistance(2.5f);
    mController->SetRolloffFactor(0.75f);
    File out;
    ASSERT_TRUE(OpenMemoryFile(out, ""));
    ASSERT_TRUE(mController->Save(out));
    std::string expected;
    // The size does not count its own 4 bytes: 4 for the name's length, 4 for "bank" and 12 for
    // flags, distance and rolloff make 20, and the whole chunk is 24 bytes long.
    AppendU32LE(expected, 4 + 4 + 12);
    AppendLengthAndText(expected, "bank");
    AppendU32LE(expected, SoundController::kFlagSpatialized);
    AppendFloatLE(expected, 2.5f);
    AppendFloatLE(expected, 0.75f);
    const std::string saved = MemoryFileBytes(out);
    EXPECT_EQ(saved, expected);

    struct Case {
        u32 version;
        u32 flags;
        float distance;
        float rolloff;
    };
    // Version 41 takes the bank from the chunk and leaves the other values at their defaults;
    // version 42 reads them too. The same bytes serve both cases.
    for (const Case& c : {Case{41, 0, 1.0f, 1.0f}, Case{42, 2, 2.5f, 0.75f}}) {
        SoundController loaded;
        File in;
        // The extra text makes reading past the chunk possible, so the position check below can
        // detect it.
        ASSERT_TRUE(OpenMemoryFile(in, saved + "next"));
        ASSERT_TRUE(loaded.Load(in, c.version));
        // The chunk holds just the name, and the factory finds the bank that is already loaded
        // under it.
        EXPECT_EQ(loaded.GetSoundBank(), mBank);
        EXPECT_EQ(loaded.GetFlags(), c.flags);
        EXPECT_EQ(loaded.GetReferenceDistance(), c.distance);
        EXPECT_EQ(loaded.GetRolloffFactor(), c.rolloff);
        // This matters for version 41, which leaves the last 12 bytes unread and must skip them by
        // the chunk's size, or whatever follows would be read from the wrong place.
        EXPECT_EQ(in.GetPosition(), saved.size()) << "the whole chunk is consumed";
    }

    // A chunk that does not fit fails; a bad name inside one only leaves
    // the controller without a bank.
    struct Bad {
        const char* what;
        std::string bytes;
        bool loads;
    };
    std::string longName;
    AppendU32LE(longName, 8);
    // The name claims 100 bytes inside a chunk of 8. The chunk itself is complete, so loading
    // succeeds without a bank.
    AppendU32LE(longName, 100);
    AppendU32LE(longName, 0);
    std::string unsafe;
    AppendU32LE(unsafe, 4 + 4);
    AppendLengthAndText(unsafe, "../x");
    // An explicit length is needed for the short size because the text contains a null; it gives 2
    // bytes where the size takes 4. Cutting one byte off the saved chunk leaves 19 of the 20 bytes
    // that it announces.
    const Bad bad[] = {
        {"empty file", "", false},
        {"short size", std::string("\x01\x00", 2), false},
        {"chunk beyond the file", saved.substr(0, saved.size() - 1), false},
        {"name beyond the chunk", longName, true},
        {"unsafe name", unsafe, true},
    };
    for (const Bad& b : bad) {
        SoundController loaded;
        File in;
        ASSERT_TRUE(OpenMemoryFile(in, b.bytes));
        EXPECT_EQ(loaded.Load(in, 50), b.loads) << b.what;
        EXPECT_EQ(loaded.GetSoundBank(), nullptr) << b.what;
    }
}

TEST_F(SoundControllerTest, ObjectRecordsKeepTheController) {
    mController->SetSpatialized(true);
    File out;
    ASSERT_TRUE(OpenMemoryFile(out, ""));
    ASSERT_TRUE(mOwner->Save(out));
    const std::string bytes = MemoryFileBytes(out);

    Object* copy = mObjects->CreateObject(0, 0);
    File in;
    ASSERT_TRUE(OpenMemoryFile(in, bytes));
    ASSERT_TRUE(copy->Load(in));
    ASSERT_NE(copy->GetSoundController(), nullptr);
    EXPECT_EQ(copy->GetSoundController()->GetSoundBank(), mBank);
    EXPECT_TRUE(copy->GetSoundController()->IsSpatialized());

    // A bank that no longer loads: the controller is dropped.
    mController->SetSoundBank(nullptr);
    File again;
    ASSERT_TRUE(OpenMemoryFile(again, ""));
    ASSERT_TRUE(mOwner->Save(again));
    File back;
    ASSERT_TRUE(OpenMemoryFile(back, MemoryFileBytes(again)));
    // The copy still has the controller from the first load, so loading must remove it and clear
    // its flag, not merely skip creating one.
    ASSERT_TRUE(copy->Load(back));
    EXPECT_EQ(copy->GetSoundController(), nullptr);
    EXPECT_EQ(copy->GetControllerFlags() & Object::kControllerSound, 0u);

    // Copies take bank, spatialisation and distances.
    mController->SetSoundBank(mBank);
    mController->SetRolloffFactor(3.0f);
    copy->CopyFrom(*mOwner, false);
    ASSERT_NE(copy->GetSoundController(), nullptr);
    EXPECT_EQ(copy->GetSoundController()->GetSoundBank(), mBank);
    EXPECT_EQ(copy->GetSoundController()->GetRolloffFactor(), 3.0f);
    copy->Release();

    ResourceReferenceList list;
    EXPECT_TRUE(mController->CollectResources(Resource::kAllTypes, list, false));
    // The bank comes first, followed by its two sounds in index order.
    ASSERT_EQ(list.GetCount(), 3u);
    EXPECT_EQ(list[0].type, SoundBank::kType);
    EXPECT_STREQ(list[0].name.GetText(), "bank");
    EXPECT_STREQ(list[2].name.GetText(), "b");
    EXPECT_FALSE(mController->CollectResources(SoundBank::kType, list, false)) << "listed already";

    // The owner collects its sound controller's resources too.
    ResourceReferenceList owned;
    EXPECT_TRUE(mOwner->CollectResources(Resource::kAllTypes, owned, false, false));
    // The owner may list other resources too, so the check asks for at least one entry, with the
    // bank in front.
    ASSERT_GE(owned.GetCount(), 1u);
    EXPECT_EQ(owned[0].type, SoundBank::kType);
    EXPECT_STREQ(owned[0].name.GetText(), "bank");
}

}  // namespace
