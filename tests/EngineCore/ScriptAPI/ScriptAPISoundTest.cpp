// The sound family on a recording device, and once on OpenAL Soft's
// loopback output.

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "EngineCore/HighLevel/AI/AIModelManager.h"
#include "EngineCore/HighLevel/Object/Object.h"
#include "EngineCore/HighLevel/Sound/SoundBank.h"
#include "EngineCore/HighLevel/Sound/SoundController.h"
#include "EngineCore/Kernel/Kernel.h"
#include "EngineCore/LowLevel/Core/Base/Memory.h"
#include "EngineCore/LowLevel/Sound/SNDDeviceOpenAL.h"
#include "EngineCore/ScriptAPI/ScriptAPIArguments.h"
#include "support/KernelDoubles.h"
#include "support/RecordingSoundDevice.h"
#include "support/ScriptCallValues.h"
#include "support/ScriptTestHost.h"
#include "support/SoundFixtures.h"

using Value = OVXX::AIVariable;
using ScriptAPI::Slot;
using Host = ScriptTestHost;
using Calls = std::vector<std::string>;

namespace kd = kernel_doubles;

namespace {

// The kernel with a recording sound device as its only service.
class KernelWithSound {
public:
    // The maker is already installed when this body runs, because members are initialised first;
    // Init therefore picks it up and builds only the recording device.
    KernelWithSound() {
        maker.makeNothing = true;
        EXPECT_TRUE(Kernel::GetInstance()->Init(1));
        device = KernelRecordingSoundDevice();
    }
    // Shutdown runs before the members are destroyed, so the maker is still installed while the
    // kernel goes down.
    ~KernelWithSound() { Kernel::GetInstance()->Shutdown(); }
    // A copy would shut the kernel down a second time, and its installer would still point at the
    // first object's maker.
    KernelWithSound(const KernelWithSound&) = delete;
    KernelWithSound& operator=(const KernelWithSound&) = delete;

    // Must stay above the installer, which takes its address and has to be destroyed before it.
    RecordingSoundDeviceMaker maker;
    kd::ScopedServiceMaker installed{&maker};
    RecordingSoundDevice* device = nullptr;
};

// The caller owns the returned reference and has to release it.
SNDSound* NewSound(const char* name) {
    SNDSound* sound = static_cast<SNDSound*>(sound_fixtures::FakeSound::Create());
    sound->SetName(String(name));
    return sound;
}

// An object of the host with a sound controller on a bank holding sounds
// 0 ("a") and 5 ("b"), and a plain object beside it.
class ScriptAPISound : public ::testing::Test {
protected:
    void SetUp() override {
        // Reports already made are remembered outside the fixture, so one from an earlier test
        // could otherwise suppress a report expected here.
        ScriptAPI::ClearBadArgumentReports();
        device = kernel.device;
        ASSERT_NE(device, nullptr);
        a = NewSound("a");
        b = NewSound("b");
        bank = static_cast<SoundBank*>(SoundBank::Create());
        // The gap from 1 to 4 is deliberate: it gives the tests an index below the count of 6 that
        // holds no sound.
        bank->SetSound(0, a);
        bank->SetSound(5, b);
        object = host.AddObject(5, 1);
        // This position is what the expected device calls show as "at (1, 2, 3)" once
        // spatialisation is on.
        object->GetTransform().SetTranslation(Vector3{1.0f, 2.0f, 3.0f}, Transform::kSpaceGlobal);
        controller = object->CreateSoundController();
        controller->SetSoundBank(bank);
        plain = host.AddObject(6, 1);
    }
    void TearDown() override {
        // The objects go before the bank and sounds that the controller uses; the releases below
        // then give up the fixture's own references.
        host.DestroyObject(object);
        host.DestroyObject(plain);
        bank->Release();
        a->Release();
        b->Release();
    }
    Host::CallResult Call(Slot slot, std::vector<Value> arguments) {
        arguments.insert(arguments.begin(), host.H(kObject, object));
        return host.Call(slot, arguments);
    }
    // Also checks that the call returned exactly one result, so a missing or extra result fails
    // even if the value looks right.
    bool Boolean(Slot slot, std::vector<Value> arguments) {
        const Host::CallResult r = Call(slot, std::move(arguments));
        EXPECT_EQ(r.count, 1);
        return r.results[0].GetBoolean();
    }
    float Number(Slot slot, std::vector<Value> arguments) {
        const Host::CallResult r = Call(slot, std::move(arguments));
        EXPECT_EQ(r.count, 1);
        return r.results[0].ToNumber();
    }
    // The last argument is fixed at 0.5, yet the device calls expected below show start 0.
    void Play(float index, float volume, bool loop) { Call(Slot::sound_play, {N(index), N(volume), B(loop), N(0.5f)}); }
    // Bad-argument reports logged so far.
    int Reports(const std::string& function) const {
        int count = 0;
        for (const std::string& line : host.LogTexts()) {
            // Searching backwards from position 0 can match only at the start of the line, which
            // makes this a starts-with test. The count covers the whole log of the host and is not
            // reset by clearing the reports.
            count += line.rfind(function + " : invalid argument", 0) == 0 ? 1 : 0;
        }
        return count;
    }

    // Members are destroyed in reverse order, so the scope and the host are gone before the kernel
    // shuts down.
    KernelWithSound kernel;
    sound_fixtures::ScopedFakeSounds fakeSounds;
    Host host;
    Host::Scope scope{host};
    RecordingSoundDevice* device = nullptr;
    SNDSound* a = nullptr;
    SNDSound* b = nullptr;
    SoundBank* bank = nullptr;
    Object* object = nullptr;
    Object* plain = nullptr;
    SoundController* controller = nullptr;
};

TEST_F(ScriptAPISound, PlaysTheBanksSoundsByIndex) {
    // No sound at 2, and 6 is past the count.
    Play(2, 1, false);
    Play(6, 1, false);
    // Take returns the calls recorded since the last Take and empties the record, so each check
    // sees only what happened in between.
    EXPECT_EQ(device->Take(), Calls{});
    EXPECT_EQ(controller->GetChannelCount(), 0u) << "neither grew the array";

    // Negative indexes are 0.
    Play(-3, 0.5f, true);
    // Without spatialisation the call has no position and carries rolloff 0 and distance 1,
    // whatever the controller's settings are.
    EXPECT_EQ(device->Take(), (Calls{"play a volume 0.5 loop 1 start 0 flag 1 at none rolloff 0 distance 1"}));
    EXPECT_TRUE(Boolean(Slot::sound_isPlaying, {N(0)}));
    EXPECT_FALSE(Boolean(Slot::sound_isPaused, {N(0)}));
    EXPECT_FLOAT_EQ(Number(Slot::sound_getPlaybackProgress, {N(0)}), 0.16f);

    // Spatialised: at the owner, with its distances.
    Call(Slot::sound_enableSpatialization, {B(true)});
    Call(Slot::sound_setSpatializationRolloffFactor, {N(0.25f)});
    Call(Slot::sound_setSpatializationReferenceDistance, {N(4)});
    Play(5, 1, false);
    // Sound "a" is still looping on channel 16, so each setting is sent to it at once. Sound "b"
    // starts afterwards and gets both values and the owner's position in its play call.
    EXPECT_EQ(device->Take(), (Calls{"rolloff 16 0.25", "distance 16 4",
                                     "play b volume 1 loop 0 start 0 flag 1 at (1, 2, 3) rolloff 0.25 distance 4"}));

    EXPECT_EQ(Call(Slot::sound_getName, {N(5)}).results[0].ToString(), std::string("b"));
    EXPECT_EQ(Call(Slot::sound_getName, {N(-1)}).results[0].ToString(), std::string("a"));
    // 2 is a gap in the bank, 6 is the count itself, and 1e10 does not fit in 32 bits; each gives
    // an empty name.
    for (float index : {2.0f, 6.0f, 1e10f}) {
        EXPECT_EQ(Call(Slot::sound_getName, {N(index)}).results[0].ToString(), std::string("")) << index;
    }
}

TEST_F(ScriptAPISound, PlayPauseResumeAndStop) {
    Play(0, 0.5f, true);
    device->Take();
    // Playing again changes nothing.
    Play(0, 0.9f, false);
    // The new volume 0.9 and the switched-off looping are both ignored while the sound plays.
    EXPECT_EQ(device->Take(), Calls{});

    // Paused, then played: resumed with the new volume and looping, and
    // the owner's position when spatialised.
    Call(Slot::sound_pause, {N(0)});
    EXPECT_TRUE(Boolean(Slot::sound_isPaused, {N(0)}));
    EXPECT_TRUE(Boolean(Slot::sound_isPlaying, {N(0)})) << "a paused sound counts as playing";
    Play(0, 0.9f, false);
    // The channel is resumed before its volume and looping are changed, and it keeps number 16
    // because no new play is started.
    EXPECT_EQ(device->Take(), (Calls{"pause 16", "resume 16", "volume 16 0.9", "loop 16 0"}));
    Call(Slot::sound_enableSpatialization, {B(true)});
    Call(Slot::sound_pause, {N(0)});
    Play(0, 0.3f, true);
    // Enabling spatialisation made no device call itself; the position reaches channel 16 only
    // when the paused sound is played again.
    EXPECT_EQ(device->Take(), (Calls{"pause 16", "resume 16", "volume 16 0.3", "loop 16 1", "position 16 (1, 2, 3)"}));

    // Resume of a playing sound plays it again (the device restarts it).
    Call(Slot::sound_resume, {N(0)});
    EXPECT_EQ(device->Take(), (Calls{"resume 16"}));

    Call(Slot::sound_setVolume, {N(0), N(0.25f)});
    Call(Slot::sound_setPlaybackProgress, {N(0), N(0.5f)});
    Call(Slot::sound_stop, {N(0)});
    EXPECT_EQ(device->Take(), (Calls{"volume 16 0.25", "seek 16 0.5", "stop 16"}));
    // An explicit stop forgets the channel at once, unlike a sound that ends by itself, which is
    // remembered until the next update.
    EXPECT_EQ(controller->GetChannel(0), -1);
    EXPECT_FALSE(Boolean(Slot::sound_isPlaying, {N(0)}));
    EXPECT_FLOAT_EQ(Number(Slot::sound_getPlaybackProgress, {N(0)}), 0.0f);

    // Nothing to act on: no calls.
    for (Slot slot : {Slot::sound_pause, Slot::sound_resume, Slot::sound_stop}) {
        Call(slot, {N(0)});
        // Sound 0 was played and stopped, while 5 was never played; both must be ignored in the
        // same way.
        Call(slot, {N(5)});
    }
    Call(Slot::sound_setPitch, {N(0), N(2)});
    EXPECT_EQ(device->Take(), Calls{});
}

TEST_F(ScriptAPISound, PitchAndTheNewChannel) {
    // Before play there is no channel: the pitch is not kept.
    Call(Slot::sound_setPitch, {N(0), N(3)});
    Play(0, 1, false);
    Call(Slot::sound_setPitch, {N(0), N(0)});
    // Only the pitch set after the play appears; the earlier 3 is lost. Pitch 0 is passed on as it
    // is, and the device decides what to make of it.
    EXPECT_EQ(device->Take(),
              (Calls{"play a volume 1 loop 0 start 0 flag 1 at none rolloff 0 distance 1", "pitch 16 0"}));
    // A NaN pitch is 1, reported once.
    Call(Slot::sound_setPitch, {N(0), N(kNaN)});
    // The second NaN still reaches the device as 1; only its report is held back.
    Call(Slot::sound_setPitch, {N(0), N(kNaN)});
    EXPECT_EQ(device->Take(), (Calls{"pitch 16 1", "pitch 16 1"}));
    EXPECT_EQ(Reports("sound.setPitch"), 1);
}

TEST_F(ScriptAPISound, VolumesTheDeviceCanTake) {
    // Negative volumes become 0 silently, values above 1 pass unchanged, and values that are not
    // finite become 0 with a report. Infinity therefore silences the sound instead of making it as
    // loud as possible.
    const struct {
        float given;
        const char* played;
        bool reported;
    } cases[] = {
        {0.75f, "0.75", false}, {2.0f, "2", false}, {-0.5f, "0", false},
        {kNaN, "0", true},      {INFINITY, "0", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.given);
        // Lets NaN and infinity each produce their own reports, though both concern the same
        // argument.
        ScriptAPI::ClearBadArgumentReports();
        // The log keeps growing through the loop, so only the difference belongs to this row.
        const int before = Reports("sound.play") + Reports("sound.setVolume");
        Play(0, c.given, false);
        Call(Slot::sound_setVolume, {N(0), N(c.given)});
        const Calls calls = device->Take();
        ASSERT_EQ(calls.size(), 2u);
        // Cutting at " loop" leaves just the name and volume, for example "play a volume 0.75".
        EXPECT_EQ(calls[0].substr(0, calls[0].find(" loop")), std::string("play a volume ") + c.played);
        // The channel is asked for because a play after a stop gets a new number, so 16 holds only
        // for the first row.
        EXPECT_EQ(calls[1], "volume " + std::to_string(controller->GetChannel(0)) + " " + c.played);
        // A bad volume counts twice, once for play and once for setVolume, since each function
        // reports for itself.
        EXPECT_EQ(Reports("sound.play") + Reports("sound.setVolume") - before, c.reported ? 2 : 0);
        // Without the stop, the next row's play would find the sound still playing and make no
        // call.
        Call(Slot::sound_stop, {N(0)});
        device->Take();
    }
}

TEST_F(ScriptAPISound, ProgressIgnoresNaN) {
    Play(0, 1, false);
    device->Take();
    Call(Slot::sound_setPlaybackProgress, {N(0), N(kNaN)});
    // Unlike pitch and volume, a bad progress has no substitute value: the call is dropped and
    // playback stays where it was.
    EXPECT_EQ(device->Take(), Calls{});
    EXPECT_EQ(Reports("sound.setPlaybackProgress"), 1);
    Call(Slot::sound_setPlaybackProgress, {N(0), N(2)});
    EXPECT_EQ(device->Take(), (Calls{"seek 16 2"})) << "the device keeps it within the data";
}

TEST_F(ScriptAPISound, EndedSoundsAreForgottenAtTheNextUpdate) {
    Play(0, 1, false);
    device->Take();
    // Ends the sound on the device only; the controller still holds channel 16.
    device->Finish(16);
    // This answer follows the device, while play goes by the remembered channel. Until the next
    // update a sound can thus be reported as not playing and still refuse to start.
    EXPECT_FALSE(Boolean(Slot::sound_isPlaying, {N(0)}));
    Play(0, 1, false);
    EXPECT_EQ(device->Take(), Calls{}) << "still remembered until the update";
    controller->Update(1.0f / 60.0f);
    EXPECT_EQ(controller->GetChannel(0), -1);
    Play(0, 1, false);
    EXPECT_EQ(device->Take(), (Calls{"play a volume 1 loop 0 start 0 flag 1 at none rolloff 0 distance 1"}));
    // The new play gets the next channel number, which shows that it is not the old channel
    // continuing.
    EXPECT_EQ(controller->GetChannel(0), 17);

    // No free channel: -1 is kept and the next play tries again.
    Call(Slot::sound_stop, {N(0)});
    // Makes the device turn down the next play, as if it had no channel left.
    device->refuse = true;
    Play(0, 1, false);
    EXPECT_EQ(controller->GetChannel(0), -1);
    device->refuse = false;
    Play(0, 1, false);
    // No update is needed in between, because -1 already means there is no channel. The refused
    // play used up no number, so this one gets 18.
    EXPECT_EQ(controller->GetChannel(0), 18);
}

TEST_F(ScriptAPISound, SpatialisationSettings) {
    EXPECT_FALSE(Boolean(Slot::sound_isSpatializationEnabled, {}));
    // Both settings start at 1 on a new controller.
    EXPECT_FLOAT_EQ(Number(Slot::sound_getSpatializationRolloffFactor, {}), 1.0f);
    EXPECT_FLOAT_EQ(Number(Slot::sound_getSpatializationReferenceDistance, {}), 1.0f);

    // Not spatialised: the values are stored, no channel changes.
    Play(0, 1, true);
    device->Take();
    Call(Slot::sound_setSpatializationRolloffFactor, {N(3)});
    EXPECT_EQ(device->Take(), Calls{});
    EXPECT_FLOAT_EQ(Number(Slot::sound_getSpatializationRolloffFactor, {}), 3.0f);

    // Spatialised: a change within 1e-6 does nothing, others reach the
    // playing channels.
    Call(Slot::sound_enableSpatialization, {B(true)});
    EXPECT_TRUE(Boolean(Slot::sound_isSpatializationEnabled, {}));
    // The nearest floats lie about 4.8e-7 above 3 and 1, so they differ from the stored values but
    // stay within 1e-6.
    Call(Slot::sound_setSpatializationRolloffFactor, {N(3.0000005f)});
    Call(Slot::sound_setSpatializationReferenceDistance, {N(1.0000005f)});
    // This also covers the enabling above: the stored rolloff of 3 is not sent to the channel that
    // is already playing.
    EXPECT_EQ(device->Take(), Calls{});
    Call(Slot::sound_setSpatializationRolloffFactor, {N(0.5f)});
    Call(Slot::sound_setSpatializationReferenceDistance, {N(7)});
    EXPECT_EQ(device->Take(), (Calls{"rolloff 16 0.5", "distance 16 7"}));

    // Not finite: refused and reported.
    Call(Slot::sound_setSpatializationRolloffFactor, {N(kNaN)});
    Call(Slot::sound_setSpatializationReferenceDistance, {N(INFINITY)});
    EXPECT_EQ(device->Take(), Calls{});
    // The refused values leave the last good ones, 0.5 and 7, in place.
    EXPECT_FLOAT_EQ(Number(Slot::sound_getSpatializationRolloffFactor, {}), 0.5f);
    EXPECT_FLOAT_EQ(Number(Slot::sound_getSpatializationReferenceDistance, {}), 7.0f);
    EXPECT_EQ(Reports("sound.setSpatializationRolloffFactor"), 1);
    EXPECT_EQ(Reports("sound.setSpatializationReferenceDistance"), 1);
}

TEST_F(ScriptAPISound, WithoutASoundControllerEverythingFails) {
    // Three ways to have no controller: an object without one, nil, and a number that is no
    // object.
    const Value handles[] = {host.H(kObject, plain), Host::Nil(), N(12345)};
    for (const Value& h : handles) {
        EXPECT_FALSE(host.Call(Slot::sound_isPlaying, {h, N(0)}).results[0].GetBoolean());
        EXPECT_FALSE(host.Call(Slot::sound_isPaused, {h, N(0)}).results[0].GetBoolean());
        EXPECT_FALSE(host.Call(Slot::sound_isSpatializationEnabled, {h}).results[0].GetBoolean());
        EXPECT_EQ(host.Call(Slot::sound_getPlaybackProgress, {h, N(0)}).results[0].ToNumber(), 0.0f);
        // 0, not the default 1.
        EXPECT_EQ(host.Call(Slot::sound_getSpatializationRolloffFactor, {h}).results[0].ToNumber(), 0.0f);
        EXPECT_EQ(host.Call(Slot::sound_getSpatializationReferenceDistance, {h}).results[0].ToNumber(), 0.0f);
        const Host::CallResult name = host.Call(Slot::sound_getName, {h, N(0)});
        ASSERT_EQ(name.count, 1);
        // The name is an empty string and not nil, so a script always gets a string back.
        EXPECT_EQ(name.results[0].type, Value::kTypeString);
        EXPECT_STREQ(name.results[0].ToString(), "");
        host.Call(Slot::sound_play, {h, N(0), N(1), B(false), N(0)});
    }
    EXPECT_EQ(device->Take(), Calls{});
}

// ---- OpenAL Soft's loopback output

constexpr u32 kRate = 22050;
// Peaks up to this count as silence, so the checks do not demand samples of exactly 0; an audible
// tone has to exceed 2000.
constexpr int kSilence = 2;

class LoopbackMaker : public kd::Maker {
public:
    // Keeps the other services from being made, so the kernel runs with just the OpenAL device
    // from the override below.
    LoopbackMaker() { makeNothing = true; }
    SNDDevice* MakeSoundDevice() override { return MEM_NEW(kMemoryTagSounds, SNDDeviceOpenAL); }
};

class ScriptAPISoundLoopback : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(Kernel::GetInstance()->Init(1));
        // The cast holds because the installed maker creates exactly this type.
        mDevice = static_cast<SNDDeviceOpenAL*>(Kernel::GetInstance()->GetSoundDevice());
        // A loopback device renders only when frames are requested. Playback time therefore
        // advances with the frames a test takes, not with the clock, which makes the progress
        // checks repeatable.
        ASSERT_TRUE(mDevice->InitLoopback(kRate));
        mDevice->SetMasterVolume(1.0f);
        mTone = sound_fixtures::MakeToneSound(kRate);
        ASSERT_NE(mTone, nullptr);
        mBank = static_cast<SoundBank*>(SoundBank::Create());
        mBank->SetSound(0, mTone);
    }
    void TearDown() override {
        // Null when SetUp stopped early, or when a test has already given up its references.
        if (mBank != nullptr) {
            mBank->Release();
        }
        if (mTone != nullptr) {
            mTone->Release();
        }
        // Comes last, so that the bank and tone are released while the sound device still exists.
        Kernel::GetInstance()->Shutdown();
    }
    // The peak of the next frames of the output.
    int Peak(u32 frames) { return sound_fixtures::OutputPeak(mDevice, frames); }

    LoopbackMaker mMaker;
    kd::ScopedServiceMaker mInstalled{&mMaker};
    SNDDeviceOpenAL* mDevice = nullptr;
    SNDSound* mTone = nullptr;
    SoundBank* mBank = nullptr;
};

TEST_F(ScriptAPISoundLoopback, ScriptsPlayPitchSeekAndSilence) {
    Host host;
    Object* object = host.AddObject(5, 1);
    object->CreateSoundController()->SetSoundBank(mBank);
    Host::Scope scope(host);
    const Value h = host.H(kObject, object);
    auto progress = [&] { return host.Call(Slot::sound_getPlaybackProgress, {h, N(0)}).results[0].ToNumber(); };

    // There is no channel yet, so this pitch must be lost; the progress check below would notice
    // if it were kept.
    host.Call(Slot::sound_setPitch, {h, N(0), N(4)});
    host.Call(Slot::sound_play, {h, N(0), N(1), B(true), N(0)});
    EXPECT_TRUE(host.Call(Slot::sound_isPlaying, {h, N(0)}).results[0].GetBoolean());
    EXPECT_GT(Peak(kRate / 10), 2000) << "heard";
    // A tenth of a second of a half-second sound at pitch 1, not 4.
    EXPECT_NEAR(progress(), 0.2f, 0.03f);

    // Pitch 0 plays at 1/32 of the speed.
    host.Call(Slot::sound_setPitch, {h, N(0), N(0)});
    const float before = progress();
    Peak(kRate / 10);
    // The expected step is 0.00625 with a tolerance of 0.005, so a sound that stands still fails
    // as well.
    EXPECT_NEAR(progress() - before, 0.2f / 32.0f, 0.005f);
    host.Call(Slot::sound_setPitch, {h, N(0), N(1)});

    host.Call(Slot::sound_setPlaybackProgress, {h, N(0), N(0.5f)});
    EXPECT_NEAR(progress(), 0.5f, 0.01f);
    // Resuming a playing sound starts it again.
    host.Call(Slot::sound_resume, {h, N(0)});
    // Progress was about 0.5 just before, so a value near 0 can only come from a restart.
    EXPECT_LT(progress(), 0.02f);

    // A NaN volume plays at gain 0.
    host.Call(Slot::sound_setVolume, {h, N(0), N(kNaN)});
    Peak(kRate / 10);
    // The sound is still looping here, so the silence comes from the gain and not from its end.
    EXPECT_LE(Peak(kRate / 10), kSilence);
    host.Call(Slot::sound_setVolume, {h, N(0), N(1)});
    Peak(kRate / 10);
    EXPECT_GT(Peak(kRate / 10), 2000);
    // Nor does the device hand OpenAL a negative gain, which it would
    // refuse and keep the old one.
    mDevice->SetChannelVolume(object->GetSoundController()->GetChannel(0), -1.0f);
    Peak(kRate / 10);
    EXPECT_LE(Peak(kRate / 10), kSilence);

    host.Call(Slot::sound_stop, {h, N(0)});
    EXPECT_FALSE(host.Call(Slot::sound_isPlaying, {h, N(0)}).results[0].GetBoolean());
    Peak(kRate / 10);
    EXPECT_LE(Peak(kRate / 10), kSilence);
    // The object goes while the host, the bank and the device still exist.
    host.DestroyObject(object);
}

// Half a second of tone whose load finishes after a number of polls.
class LoadingTone : public SNDSound {
public:
    // The samples are set right away; only the answers about the pending load are simulated, so
    // the tone can play as soon as it reports being ready.
    explicit LoadingTone(u32 pollsToFinish) : pollsLeft(pollsToFinish) {
        SetName(String("late"));
        std::vector<i16> samples(kRate / 2);
        for (size_t i = 0; i < samples.size(); ++i) {
            // A square wave with a period of 50 samples, 22050 / 50 = 441 Hz. Its height of 12000
            // is far above the 2000 that the tests take as heard.
            samples[i] = static_cast<i16>(i % 50 < 25 ? 12000 : -12000);
        }
        EXPECT_TRUE(SetPCM(samples.data(), static_cast<u32>(samples.size()), 1, kRate));
    }
    // Derived from the counter, so a test can make the sound load again just by setting pollsLeft.
    bool HasPendingLoad() const override { return pollsLeft > 0; }
    // Returns false once for each poll left and true on the call after that: starting at 5, calls
    // one to five count down and the sixth succeeds.
    bool FinishPendingLoad() override {
        ++polls;
        if (pollsLeft == 0) {
            return true;
        }
        --pollsLeft;
        return false;
    }

    // Public so that the test can change it between plays.
    u32 pollsLeft;
    u32 polls = 0;
};

TEST_F(ScriptAPISoundLoopback, ALoadingSoundIsWaitedForAtMostTwoSeconds) {
    Host host;
    LoadingTone* late = MEM_NEW(kMemoryTagSounds, LoadingTone, 5);
    mBank->SetSound(1, late);
    Object* object = host.AddObject(5, 1);
    SoundController* controller = object->CreateSoundController();
    controller->SetSoundBank(mBank);
    Host::Scope scope(host);
    const Value h = host.H(kObject, object);
    const std::string warning = "Sound 'late' is still loading : not played";

    // Finished within the wait: played.
    host.Call(Slot::sound_play, {h, N(1), N(1), B(false), N(0)});
    // Five unfinished polls and the one that succeeds.
    EXPECT_EQ(late->polls, 6u);
    EXPECT_TRUE(host.Call(Slot::sound_isPlaying, {h, N(1)}).results[0].GetBoolean());
    EXPECT_GT(Peak(kRate / 10), 2000);
    host.Call(Slot::sound_stop, {h, N(1)});

    // Never finished: the wait ends, nothing plays, one warning.
    late->pollsLeft = 1000000;
    late->polls = 0;
    host.Call(Slot::sound_play, {h, N(1), N(1), B(false), N(0)});
    EXPECT_GT(late->polls, 1u);
    // One poll per millisecond for two seconds and one more make 2001. The lower bound is loose,
    // since the number of polls that fit in the wait depends on timing.
    EXPECT_LE(late->polls, 2001u);
    // Giving up leaves no channel behind, so a later play can try again without waiting for an
    // update.
    EXPECT_EQ(controller->GetChannel(1), -1);
    EXPECT_FALSE(host.Call(Slot::sound_isPlaying, {h, N(1)}).results[0].GetBoolean());
    EXPECT_EQ(host.GetLog().Count(warning), 1);
    Peak(kRate / 10);
    EXPECT_LE(Peak(kRate / 10), kSilence);

    // Loaded by the next play, which tries again.
    late->pollsLeft = 0;
    host.Call(Slot::sound_play, {h, N(1), N(1), B(false), N(0)});
    // Any real channel number will do here; what matters is that it is no longer -1.
    EXPECT_GE(controller->GetChannel(1), 16);
    EXPECT_GT(Peak(kRate / 10), 2000);
    // Still the one warning from the failed play; the successful one adds none.
    EXPECT_EQ(host.GetLog().Count(warning), 1);
    host.DestroyObject(object);
    // Gives up the test's own reference; the bank keeps the sound until TearDown releases it.
    late->Release();
}

TEST_F(ScriptAPISoundLoopback, ABankReplacedWhileItsSoundPlays) {
    Host host;
    Object* object = host.AddObject(5, 1);
    SoundController* controller = object->CreateSoundController();
    controller->SetSoundBank(mBank);
    Host::Scope scope(host);
    const Value h = host.H(kObject, object);
    // Looped, so that the sound cannot end by itself and the later silence has to come from the
    // channel being stopped.
    host.Call(Slot::sound_play, {h, N(0), N(1), B(true), N(0)});
    ASSERT_GT(Peak(kRate / 10), 2000);

    // The old bank and its looping tone go away with their last
    // references: the channel is stopped before the buffer is deleted.
    SNDSound* other = sound_fixtures::MakeToneSound(kRate);
    ASSERT_NE(other, nullptr);
    SoundBank* replacement = static_cast<SoundBank*>(SoundBank::Create());
    replacement->SetSound(0, other);
    // The replacement bank holds its own reference to the sound.
    other->Release();
    // The controller lets go of the old bank here and holds the new one, so the test can release
    // its reference to the replacement right after.
    controller->SetSoundBank(replacement);
    replacement->Release();
    mBank->Release();
    mTone->Release();
    // Cleared so that TearDown does not release them a second time.
    mBank = nullptr;
    mTone = nullptr;
    EXPECT_FALSE(host.Call(Slot::sound_isPlaying, {h, N(0)}).results[0].GetBoolean());
    Peak(kRate / 10);
    EXPECT_LE(Peak(kRate / 10), kSilence);

    // Forgotten at the next update, then the new bank's sound plays.
    controller->Update(1.0f / 60.0f);
    EXPECT_EQ(controller->GetChannel(0), -1);
    host.Call(Slot::sound_play, {h, N(0), N(1), B(false), N(0)});
    EXPECT_TRUE(host.Call(Slot::sound_isPlaying, {h, N(0)}).results[0].GetBoolean());
    // Not looped, but a tenth of a second is well within the tone, so it is still audible.
    EXPECT_GT(Peak(kRate / 10), 2000);
    host.DestroyObject(object);
}

}  // namespace
