/*
 * Drives the OpenAL device on a loopback output, where sound is produced only as frames are
 * rendered, and judges it by the peak of those frames. The fixture starts the kernel with a maker
 * that supplies this device, opens the loopback and makes a tone lasting half a second. After a
 * change the tests render and discard kSettle frames before they measure. The last two tests build
 * a device of their own, without the kernel, to check the states in which nothing is open.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <vector>

#include "EngineCore/HighLevel/Object/Object.h"
#include "EngineCore/HighLevel/Object/ObjectFactory.h"
#include "EngineCore/HighLevel/Sound/SoundBank.h"
#include "EngineCore/HighLevel/Sound/SoundController.h"
#include "EngineCore/LowLevel/Core/Base/Memory.h"
#include "EngineCore/LowLevel/Sound/SNDDeviceOpenAL.h"
#include "EngineCore/LowLevel/Sound/SNDSound.h"
#include "support/KernelDoubles.h"
#include "support/LogRecorder.h"
#include "support/SoundFixtures.h"

namespace kd = kernel_doubles;

namespace {

// The tone and the output share this rate, so a time turns straight into frames: the tone of half
// a second is 11025 of them.
constexpr u32 kRate = 22050;
// The 16-bit output is dithered: silence peaks at a step or two.
constexpr int kSilence = 2;
// Frames the mixer takes to settle after a change (gain ramps, fades).
constexpr u32 kSettle = kRate / 10;

class OpenALMaker : public kd::Maker {
public:
    SNDDevice* MakeSoundDevice() override { return MEM_NEW(kMemoryTagSounds, SNDDeviceOpenAL); }
};

// The kernel's device on OpenAL Soft's loopback output, and a 440 Hz tone.
class SNDDeviceOpenALTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(Kernel::GetInstance()->Init(1));
        // The cast holds because the installed maker creates this very type.
        mDevice = static_cast<SNDDeviceOpenAL*>(Kernel::GetInstance()->GetSoundDevice());
        ASSERT_TRUE(mDevice->InitLoopback(kRate));
        mTone = sound_fixtures::MakeToneSound(kRate);
        ASSERT_NE(mTone, nullptr);
    }
    void TearDown() override {
        // The tone is released while the kernel and its device still exist. It is null when a test
        // has already released it, or when SetUp stopped before making it.
        if (mTone != nullptr) {
            mTone->Release();
        }
        Kernel::GetInstance()->Shutdown();
    }
    // The peak of the next frames of the output.
    int Peak(u32 frames) { return sound_fixtures::OutputPeak(mDevice, frames); }

    OpenALMaker mMaker;
    // Declared after mMaker, whose address it takes, so it is built later and destroyed earlier.
    // As a member it is in place before SetUp starts the kernel.
    kd::ScopedServiceMaker mInstalled{&mMaker};
    SNDDeviceOpenAL* mDevice = nullptr;
    SNDSound* mTone = nullptr;
};

TEST_F(SNDDeviceOpenALTest, ControllerToneThenSilence) {
    EXPECT_NEAR(mTone->GetDuration(), 0.5f, 1e-4f);
    SoundBank* bank = static_cast<SoundBank*>(SoundBank::Create());
    bank->SetSound(0, mTone);
    Object* owner = Kernel::GetInstance()->GetObjectFactory()->CreateObject(0, 0);
    SoundController* controller = owner->CreateSoundController();
    controller->SetSoundBank(bank);
    mDevice->SetMasterVolume(1.0f);

    EXPECT_LE(Peak(512), kSilence) << "silent before";
    controller->Play(0, 1.0f, true, 1.0f);
    EXPECT_EQ(controller->GetChannel(0), 16);
    // Longer than the sound: it loops.
    int quiet = 0;
    // Eight blocks of an eighth of a second cover about one second, twice the length of the tone.
    // Without looping the later blocks would fall below 4000.
    for (int block = 0; block < 8; ++block) {
        quiet += Peak(kRate / 8) < 4000 ? 1 : 0;
    }
    EXPECT_EQ(quiet, 0);
    controller->Update(0.016f);
    EXPECT_TRUE(controller->IsPlaying(0));

    controller->Stop(0);
    // Called only to render the fade-out, so that its frames do not count in the next peak.
    Peak(kSettle);
    EXPECT_LE(Peak(kRate / 4), kSilence);
    controller->Update(0.016f);
    EXPECT_FALSE(controller->IsPlaying(0));

    owner->Release();
    bank->Release();
}

TEST_F(SNDDeviceOpenALTest, ChannelsRotateFromSixteen) {
    ASSERT_EQ(mDevice->GetChannelCount(), 32u);
    // Sounds use channels 16 to 31 of the 32. They loop here, so none ends by itself and the
    // seventeenth request finds no room.
    for (i32 expected = 16; expected < 32; ++expected) {
        EXPECT_EQ(mDevice->PlaySound(mTone, 1.0f, true, 0.0f, 0.0f, 1, nullptr, 0.0f, 1.0f), expected);
    }
    EXPECT_EQ(mDevice->PlaySound(mTone, 1.0f, false, 0.0f, 0.0f, 1, nullptr, 0.0f, 1.0f), -1)
        << "looping channels are never free";
    // This makes 18 the only free channel, so the next sound must land there wherever the search
    // starts.
    mDevice->StopChannel(18);
    EXPECT_FALSE(mDevice->IsChannelPlaying(18));
    EXPECT_EQ(mDevice->PlaySound(mTone, 1.0f, false, 0.0f, 0.5f, 1, nullptr, 0.0f, 1.0f), 18);
    EXPECT_NEAR(mDevice->GetChannelPlaybackProgress(18), 0.5f, 0.01f) << "started at half";

    // Paused keeps its channel; resumed plays on.
    EXPECT_TRUE(mDevice->PauseChannel(18, true));
    EXPECT_TRUE(mDevice->IsChannelPaused(18));
    EXPECT_TRUE(mDevice->IsChannelPlaying(18));
    EXPECT_TRUE(mDevice->PauseChannel(18, false));
    EXPECT_FALSE(mDevice->IsChannelPaused(18));
    mDevice->SetChannelPlaybackProgress(18, 0.25f);
    EXPECT_NEAR(mDevice->GetChannelPlaybackProgress(18), 0.25f, 0.01f);

    // Out of range and negative channels are ignored.
    EXPECT_FALSE(mDevice->IsChannelPlaying(-1));
    // 40 lies past the last channel, 31.
    EXPECT_FALSE(mDevice->PauseChannel(40, true));
    mDevice->StopAll();
    for (i32 c = 16; c < 32; ++c) {
        EXPECT_FALSE(mDevice->IsChannelPlaying(c)) << c;
    }
}

TEST_F(SNDDeviceOpenALTest, VolumesMuteAndSuspend) {
    // The master volume is clamped to the range 0 to 1, at both ends.
    mDevice->SetMasterVolume(1.7f);
    EXPECT_EQ(mDevice->GetMasterVolume(), 1.0f);
    mDevice->SetMasterVolume(-0.2f);
    EXPECT_EQ(mDevice->GetMasterVolume(), 0.0f);
    mDevice->SetMasterVolume(1.0f);

    mDevice->PlaySound(mTone, 1.0f, true, 0.0f, 0.0f, 1, nullptr, 0.0f, 1.0f);
    EXPECT_GT(Peak(2048), 4000);
    mDevice->SetMuted(true);
    Peak(kSettle);
    EXPECT_LE(Peak(2048), kSilence) << "muted";
    mDevice->SetMuted(false);
    Peak(kSettle);
    EXPECT_GT(Peak(2048), 4000);

    LogRecorder log;
    mDevice->SetSuspended(true);
    // Repeating the current state does nothing, which is why one line is logged and not two.
    mDevice->SetSuspended(true);
    EXPECT_EQ(log.Count("Audio device suspended"), 1);
    EXPECT_TRUE(mDevice->IsSuspended());
    EXPECT_EQ(mDevice->PlaySound(mTone, 1.0f, false, 0.0f, 0.0f, 1, nullptr, 0.0f, 1.0f), -1);
    EXPECT_FALSE(mDevice->IsChannelPlaying(16)) << "suspended: channels do not answer";
    mDevice->SetMasterVolume(0.3f);
    EXPECT_EQ(mDevice->GetMasterVolume(), 1.0f) << "unchanged while suspended";
    mDevice->SetSuspended(false);
    EXPECT_EQ(log.Count("Audio device resumed"), 1);
    // The looping tone survives the suspension on its channel.
    EXPECT_TRUE(mDevice->IsChannelPlaying(16));
}

// A sound freed while the device is suspended gives its buffer back when
// the device resumes, stopping the channel still holding it.
TEST_F(SNDDeviceOpenALTest, SoundDeletedWhileSuspendedGoesOnResume) {
    mDevice->SetMasterVolume(1.0f);
    SNDSound* other = sound_fixtures::MakeToneSound(kRate);
    ASSERT_NE(other, nullptr);
    // Taken now because the sound may not be touched after its release, while the checks below
    // still need the buffer's name.
    const u32 handle = other->GetBufferHandle();
    ASSERT_NE(handle, 0u);
    const i32 channel = mDevice->PlaySound(other, 1.0f, true, 0.0f, 0.0f, 1, nullptr, 0.0f, 1.0f);
    ASSERT_EQ(channel, 16);

    mDevice->SetSuspended(true);
    other->Release();
    mDevice->SetSuspended(false);
    // A duration of 0 is the answer for a name that has no buffer, so it shows that the delete was
    // carried out.
    EXPECT_EQ(mDevice->GetSoundBufferDuration(handle), 0.0f) << "the buffer was deleted";
    EXPECT_FALSE(mDevice->IsChannelPlaying(channel));
    Peak(kSettle);
    EXPECT_LE(Peak(2048), kSilence);
    EXPECT_NEAR(mDevice->GetSoundBufferDuration(mTone->GetBufferHandle()), 0.5f, 1e-4f) << "other buffers stay";
}

// Buffers belong to the device that made them: after a shutdown neither a
// delete queued while suspended nor a sound still holding an old handle
// touches the buffers of the device opened next, which reuses the names.
TEST_F(SNDDeviceOpenALTest, SoundDeletedWhileSuspendedBeforeShutdownSparesTheNextDevice) {
    SNDSound* queued = sound_fixtures::MakeToneSound(kRate);
    ASSERT_NE(queued, nullptr);
    mDevice->SetSuspended(true);
    // The delete can only be queued here, and the shutdown comes before any resume could run it.
    queued->Release();
    mDevice->Shutdown();
    EXPECT_EQ(mTone->GetBufferHandle(), 0u) << "its buffer went with the device";

    ASSERT_TRUE(mDevice->InitLoopback(kRate));
    // Two sounds, as many as the closed device had, so that both of its buffer names can come
    // round again.
    SNDSound* fresh[2] = {sound_fixtures::MakeToneSound(kRate), sound_fixtures::MakeToneSound(kRate)};
    ASSERT_NE(fresh[0], nullptr);
    ASSERT_NE(fresh[1], nullptr);
    // A resume carries out queued deletes, so one left over from the closed device would strike a
    // fresh buffer here.
    mDevice->SetSuspended(true);
    mDevice->SetSuspended(false);
    mTone->Release();
    // Cleared so that TearDown does not release the tone a second time.
    mTone = nullptr;
    for (SNDSound* sound : fresh) {
        ASSERT_NE(sound->GetBufferHandle(), 0u);
        EXPECT_NEAR(mDevice->GetSoundBufferDuration(sound->GetBufferHandle()), 0.5f, 1e-4f);
        sound->Release();
    }
}

TEST(SNDDeviceOpenAL, UninitialisedDeviceIsSilent) {
    SNDDeviceOpenAL device;
    EXPECT_TRUE(device.SetType(0));
    LogRecorder log;
    EXPECT_FALSE(device.Init()) << "type 0: no sound";
    EXPECT_EQ(log.Lines().size(), 0u);
    EXPECT_FALSE(device.IsInitialized());
    // Starts at a value other than 0 so that the reset by the failed call can be seen.
    u32 handle = 7;
    const i16 pcm[4] = {1, 2, 3, 4};
    EXPECT_FALSE(device.CreateSoundBuffer(&handle, reinterpret_cast<const u8*>(pcm), 8, true, 1, kRate));
    EXPECT_EQ(handle, 0u);
    SNDSound sound;
    EXPECT_EQ(device.PlaySound(&sound, 1.0f, false, 0.0f, 0.0f, 1, nullptr, 0.0f, 1.0f), -1);
    EXPECT_FALSE(device.IsChannelPlaying(16));
    EXPECT_FALSE(device.PauseChannel(16, true));
    EXPECT_EQ(device.GetChannelPlaybackProgress(16), 0.0f);
    device.StopAll();
    device.Shutdown();
}

TEST(SNDDeviceOpenAL, DefaultOutputOpensOrStaysSilentWithOneWarning) {
    // CI chooses the null driver; without a driver the open fails.
    SNDDeviceOpenAL device;
    LogRecorder log;
    const bool opened = device.Init();
    EXPECT_EQ(device.IsInitialized(), opened);
    EXPECT_EQ(log.Count("OpenAL could not be initialized."), opened ? 0 : 1);
    // SetType is called either way, but its answer matters only when the device opened. An
    // unopened one may still accept a type.
    EXPECT_FALSE(device.SetType(0) && opened) << "refused once initialised";
    device.Shutdown();
    EXPECT_FALSE(device.IsInitialized());
}

}  // namespace
