/*
 * Drives a HUD tree's sound calls against the in-memory ChannelDevice and compares the journal of
 * device calls, the channel list and the channel settings with what the steps should leave. A
 * fixture test gets its own kernel, bank and tree, but the tree plays nothing until SetSoundBank
 * is called, so the tests that expect a play call it first. Channel ids count up from 16 in the
 * order of successful plays, so the journal strings depend on the order of calls. The last test
 * swaps in the OpenAL device and measures rendered output instead.
 */
#include <cmath>
#include <cstdlib>
#include <vector>

#include "EngineCore/LowLevel/Sound/SNDDeviceOpenAL.h"
#include "HUDSoundTest.h"
#include "support/SoundFixtures.h"

using hud_test::ChannelDevice;

namespace {

using Strings = std::vector<std::string>;

class HUDSoundTest : public hud_test::SoundFixture {};

TEST_F(HUDSoundTest, PlayStartsOnceWithTheTreeSettings) {
    mTree.SetSoundBank(mBank);
    mTree.PlaySound(2, 0.5f, true);
    EXPECT_EQ(mDevice->calls, Strings({"play"}));
    EXPECT_EQ(mDevice->lastPlay.sound, mBank->GetSound(2));
    EXPECT_FLOAT_EQ(mDevice->lastPlay.volume, 0.5f);
    EXPECT_TRUE(mDevice->lastPlay.loop);
    EXPECT_FLOAT_EQ(mDevice->lastPlay.priority, 0.5f);
    EXPECT_EQ(mDevice->lastPlay.position, nullptr);
    EXPECT_FLOAT_EQ(mDevice->lastPlay.referenceDistance, 1.0f);
    // The list is indexed by sound index, so playing sound 2 makes entries 0, 1 and 2, where 0 and
    // 1 hold no channel.
    EXPECT_EQ(mTree.GetSoundChannelListSize(), 3u);
    EXPECT_TRUE(mTree.HasSoundChannel(2));
    // The device answers 0.25 for a playing channel, so this value shows that the tree passed on
    // the channel of sound 2.
    EXPECT_FLOAT_EQ(mTree.GetSoundPlaybackProgress(2), 0.25f);

    // A second play of a playing sound changes nothing.
    mTree.PlaySound(2, 1.0f, false);
    EXPECT_EQ(mDevice->calls, Strings({"play"}));
    EXPECT_FLOAT_EQ(mDevice->channels[16].volume, 0.5f);
    EXPECT_TRUE(mDevice->channels[16].loop);
}

TEST_F(HUDSoundTest, PausedSoundResumesWithTheNewVolumeAndLooping) {
    mTree.SetSoundBank(mBank);
    mTree.PlaySound(0, 0.5f, false);
    mTree.PauseSound(0);
    EXPECT_TRUE(mTree.IsSoundPaused(0));
    mTree.PlaySound(0, 0.75f, true);
    // The paused channel is kept: it is resumed first, then given the new volume and looping, and
    // no second "play" reaches the device.
    EXPECT_EQ(mDevice->calls, Strings({"play", "pause 16", "resume 16", "volume 16", "loop 16"}));
    EXPECT_FALSE(mTree.IsSoundPaused(0));
    EXPECT_FLOAT_EQ(mDevice->channels[16].volume, 0.75f);
    EXPECT_TRUE(mDevice->channels[16].loop);

    mTree.PauseSound(0);
    mTree.ResumeSound(0);
    mTree.SetSoundVolume(0, 3.0f);
    // The device stores the volume as it gets it, so the cut from 3.0 to 1.0 happens before the
    // call.
    EXPECT_FLOAT_EQ(mDevice->channels[16].volume, 1.0f);
    mTree.StopSound(0);
    EXPECT_FALSE(mTree.HasSoundChannel(0));
    EXPECT_EQ(mDevice->calls.back(), "stop 16");
}

TEST_F(HUDSoundTest, UpkeepClearsAnEndedChannelOneUpdateLater) {
    mTree.SetSoundBank(mBank);
    mTree.PlaySound(0, 1.0f, false);
    mDevice->channels[16].playing = false;  // the sound ended by itself
    // The tree learns of the end only in Update, so until then the entry still names channel 16.
    EXPECT_TRUE(mTree.HasSoundChannel(0));
    // A paused channel still counts as playing for the upkeep: only the
    // ended one goes.
    mTree.PlaySound(2, 1.0f, false);
    mTree.PauseSound(2);
    mTree.Update(0.016f);
    EXPECT_FALSE(mTree.HasSoundChannel(0));
    EXPECT_TRUE(mTree.HasSoundChannel(2));
    // Played again from the start.
    mTree.PlaySound(0, 1.0f, false);
    EXPECT_TRUE(mTree.HasSoundChannel(0));
    EXPECT_EQ(mDevice->calls.back(), "play");

    // While suspended the upkeep leaves every entry alone.
    mDevice->channels[18].playing = false;
    // Channel 18 is the second run of sound 0: 16 went to its first run and 17 to sound 2.
    mDevice->suspended = true;
    mTree.Update(0.016f);
    EXPECT_TRUE(mTree.HasSoundChannel(0));
}

TEST_F(HUDSoundTest, QueriesAndOutOfRangeIndexesNeverGrowTheList) {
    mTree.SetSoundBank(mBank);
    EXPECT_FALSE(mTree.HasSoundChannel(1));
    EXPECT_FALSE(mTree.IsSoundPaused(40000));
    EXPECT_EQ(mTree.GetSoundPlaybackProgress(2), 0.0f);
    EXPECT_EQ(mTree.GetSoundChannelListSize(), 0u);
    // Past the bank's indexes: ignored, also by the acting operations.
    mTree.PlaySound(3, 1.0f, false);
    mTree.PauseSound(65535);
    // The largest u32 wraps to 0 when one is added, so a range check on index + 1 would let it
    // through.
    mTree.StopSound(0xFFFFFFFFu);
    EXPECT_EQ(mTree.GetSoundChannelListSize(), 0u);
    // An index without a sound grows the list but plays nothing.
    mTree.PlaySound(1, 1.0f, false);
    // The bank's next index is 3, so 1 is in range although it holds no sound; the list grows to 1
    // + 1 = 2.
    EXPECT_EQ(mTree.GetSoundChannelListSize(), 2u);
    EXPECT_TRUE(mDevice->calls.empty());
}

TEST_F(HUDSoundTest, RefusedPlayLeavesNoChannelAndIsTriedAgain) {
    mTree.SetSoundBank(mBank);
    mDevice->refuse = true;
    mTree.PlaySound(0, 1.0f, false);
    EXPECT_FALSE(mTree.HasSoundChannel(0));
    mDevice->refuse = false;
    mTree.PlaySound(0, 1.0f, false);
    // The device journals a play before it refuses it, so the refused try and the second one both
    // show.
    EXPECT_EQ(mDevice->calls, Strings({"play", "play"}));
    EXPECT_TRUE(mTree.HasSoundChannel(0));
}

TEST_F(HUDSoundTest, BanksAreCountedAndReplacingOneStopsItsSounds) {
    // The fixture already holds a reference, so the counts are compared with this start value.
    const i32 refs = mBank->GetRefCount();
    mTree.SetSoundBank(mBank);
    EXPECT_EQ(mBank->GetRefCount(), refs + 1);
    mTree.PlaySound(0, 1.0f, true);
    mTree.SetSoundBank(mBank);  // the same bank: still playing
    EXPECT_TRUE(mTree.HasSoundChannel(0));
    EXPECT_EQ(mDevice->calls, Strings({"play"}));

    // Suspended: stopping everything keeps the list.
    mDevice->suspended = true;
    mTree.StopAllSounds();
    EXPECT_TRUE(mTree.HasSoundChannel(0));
    EXPECT_EQ(mTree.GetSoundChannelListSize(), 1u);
    mDevice->suspended = false;

    SoundBank* other = static_cast<SoundBank*>(SoundBank::Create());
    mTree.SetSoundBank(other);
    EXPECT_EQ(mDevice->calls.back(), "stop 16");
    EXPECT_EQ(mTree.GetSoundChannelListSize(), 0u);
    EXPECT_EQ(mBank->GetRefCount(), refs);
    mTree.Reset();  // lets the bank go
    // Only the reference from Create is left, which the test itself must release.
    EXPECT_EQ(other->GetRefCount(), 1);
    other->Release();
}

TEST_F(HUDSoundTest, WithoutABankNothingHappens) {
    mTree.PlaySound(0, 1.0f, false);
    mTree.StopAllSounds();
    EXPECT_FALSE(mTree.HasSoundChannel(0));
    EXPECT_TRUE(mDevice->calls.empty());
}

// The sound commands of an action act on its tree's sounds.
TEST_F(HUDSoundTest, ActionSoundCommands) {
    mTree.SetSoundBank(mBank);
    struct Case {
        u8 code;
        std::vector<float> numbers;
        Strings calls;  // what the run adds
    };
    // The rows share one tree and device, so their order matters: the first opens channel 16 and
    // the next three act on it. Arguments are floats: the index 2.9 is cut to 2, a volume of 255
    // is 1.0 and 51 is 51 / 255 = 0.2. Index 70000 lies outside the bank, so that row reaches no
    // device call.
    const Case cases[] = {
        {HUDAction::kCommandPlaySound, {0, 255}, {"play"}},
        {HUDAction::kCommandPauseSound, {0}, {"pause 16"}},
        {HUDAction::kCommandResumeSound, {0}, {"resume 16"}},
        {HUDAction::kCommandStopSound, {0}, {"stop 16"}},
        {HUDAction::kCommandPlaySoundLooping, {2.9f, 51}, {"play"}},
        {HUDAction::kCommandPlaySound, {70000, 255}, {}},
    };
    for (const Case& c : cases) {
        mDevice->calls.clear();
        HUDAction* action = mTree.CreateAction(nullptr);
        action->BeginCommand(c.code);
        for (float n : c.numbers) {
            action->PushArgument(HUDAction::kValueNumber, hud_test::FloatBits(n), nullptr);
        }
        action->EndCommand();
        bool done = false;
        action->Run(0.0f, done);
        EXPECT_TRUE(done);
        EXPECT_EQ(mDevice->calls, c.calls) << int(c.code);
        if (c.code == HUDAction::kCommandPlaySound && !c.calls.empty()) {
            EXPECT_EQ(mDevice->lastPlay.volume, 1.0f);
            EXPECT_FALSE(mDevice->lastPlay.loop);
        }
    }
    // The last row plays nothing, so lastPlay still holds the looping play of the row before it.
    EXPECT_EQ(mDevice->lastPlay.sound, mBank->GetSound(2));
    EXPECT_TRUE(mDevice->lastPlay.loop);
    EXPECT_NEAR(mDevice->lastPlay.volume, 0.2f, 1e-6f);
}

// The tree on OpenAL Soft's loopback output.
constexpr u32 kRate = 22050;
// The highest peak that still counts as silence, against more than 4000 expected while the tone
// plays.
constexpr int kSilence = 2;

class OpenALMaker : public kernel_doubles::Maker {
public:
    SNDDevice* MakeSoundDevice() override { return MEM_NEW(kMemoryTagSounds, SNDDeviceOpenAL); }
};

int Peak(SNDDeviceOpenAL* device, u32 frames) {
    return sound_fixtures::OutputPeak(device, frames);
}

TEST(HUDSoundOpenAL, TreeSoundPlaysThenStops) {
    OpenALMaker maker;
    // Must be in place before Init, which creates the sound device through it; the cast below
    // relies on that.
    kernel_doubles::ScopedServiceMaker installed(&maker);
    ASSERT_TRUE(Kernel::GetInstance()->Init(1));
    auto* device = static_cast<SNDDeviceOpenAL*>(Kernel::GetInstance()->GetSoundDevice());
    ASSERT_TRUE(device->InitLoopback(kRate));
    device->SetMasterVolume(1.0f);
    SNDSound* tone = sound_fixtures::MakeToneSound(kRate);
    ASSERT_NE(tone, nullptr);
    SoundBank* bank = static_cast<SoundBank*>(SoundBank::Create());
    bank->SetSound(0, tone);
    {
        // The inner block destroys the tree before the bank, the tone and the kernel are let go.
        HUDTree tree;
        tree.SetSoundBank(bank);
        tree.PlaySound(0, 1.0f, true);
        ASSERT_TRUE(tree.HasSoundChannel(0));
        EXPECT_GT(Peak(device, kRate / 8), 4000);
        tree.StopSound(0);
        EXPECT_FALSE(tree.HasSoundChannel(0));
        Peak(device, kRate / 10);  // the mixer settles
        EXPECT_LE(Peak(device, kRate / 4), kSilence);
    }
    bank->Release();
    tone->Release();
    Kernel::GetInstance()->Shutdown();
}

}  // namespace
