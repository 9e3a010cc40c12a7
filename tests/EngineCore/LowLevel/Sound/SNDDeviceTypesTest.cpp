/*
 * Covers what the device does for each type code, the text of its driver errors, what it logs on
 * opening, which sound data it accepts, and how its channels sound. The type tests use a device of
 * their own; the others open a loopback output with one or two channels, then render blocks and
 * measure frequency, level or energy. Settings that apply when a sound starts must be made before
 * the play call, and a few blocks are thrown away after a change so that its ramp is not measured.
 */
#include <AL/alc.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "EngineCore/LowLevel/Sound/SNDDeviceOpenAL.h"
#include "EngineCore/LowLevel/Sound/SNDSound.h"
#include "LoopbackFixture.h"
#include "support/LogRecorder.h"
#include "support/OggFixtures.h"
#include "support/SoundFixtures.h"
#include "support/VagWriter.h"
#include "support/WavWriter.h"

namespace {

using audio_probe::Signal;

// Names the fields one by one, so a capability added to the struct goes unchecked until it is
// added here.
bool CapsAreZero(const SNDCapabilities& c) {
    return c.musicChannelCount == 0 && c.captureSupported == 0 && c.canSuspend == 0 && c.streamsMusic == 0 &&
           c.decodesOggSounds == 0 && c.efxSupported == 0 && c.eax20Supported == 0 && c.eax30Supported == 0 &&
           c.eax40Supported == 0 && c.eax50Supported == 0 && c.asaSupported == 0;
}

TEST(SNDDeviceTypes, TypeCodesChooseTheBackEnd) {
    struct Case {
        u32 type;
        bool opens;
        // Buffers and streams answer true without a handle.
        bool accepts;
    };
    // Types 2 and 13 both open, yet only 13 accepts buffers and streams. The rest, unknown codes
    // included, fail to open without logging anything.
    const Case cases[] = {{0, false, false}, {2, true, false},   {3, false, false},   {12, false, false},
                          {13, true, true},  {14, false, false}, {255, false, false}, {0xFFFFFFFF, false, false}};
    const i16 pcm[4] = {1, 2, 3, 4};
    const std::vector<uint8_t> ogg = OggFixtures::MakeOggVorbis(22050, 1, 2205);
    for (const Case& c : cases) {
        SNDDeviceOpenAL device;
        ASSERT_TRUE(device.SetType(c.type));
        LogRecorder log;
        EXPECT_EQ(device.Init(), c.opens) << c.type;
        EXPECT_EQ(device.IsInitialized(), c.opens) << c.type;
        EXPECT_TRUE(log.Lines().empty()) << c.type;
        EXPECT_TRUE(CapsAreZero(device.GetCapabilities())) << c.type;
        // The type can still be changed after a failed Init, but not after one that succeeded.
        EXPECT_EQ(device.SetType(1), !c.opens) << "refused once initialised: " << c.type;
        u32 buffer = 7;
        EXPECT_EQ(device.CreateSoundBuffer(&buffer, reinterpret_cast<const u8*>(pcm), 8, true, 1, 22050), c.accepts);
        // The preset 7 tells the two outcomes apart: a refusal writes 0, while type 13 answers
        // true and leaves the variable alone.
        EXPECT_EQ(buffer, c.accepts ? 7u : 0u) << c.type;
        i32 stream = 9;
        EXPECT_EQ(device.CreateMusicStream(&stream, ogg.data(), static_cast<u32>(ogg.size())), c.accepts);
        // Unlike the buffer handle, the stream handle is left as it was on refusal too.
        EXPECT_EQ(stream, 9) << c.type;
        SNDSound sound;
        EXPECT_EQ(device.PlaySound(&sound, 1.0f, false, 0.0f, 0.0f, 1, nullptr, 0.0f, 1.0f), -1) << c.type;
        EXPECT_FALSE(device.PauseChannel(16, true));
        EXPECT_FALSE(device.IsChannelPlaying(16));
        EXPECT_FALSE(device.IsChannelPaused(16));
        EXPECT_EQ(device.GetChannelPlaybackProgress(16), 0.0f);
        EXPECT_EQ(device.GetMusicStreamDuration(1), 0.0f);
        EXPECT_EQ(device.GetSoundBufferDuration(1), 0.0f);
        device.SetSuspended(true);
        EXPECT_FALSE(device.IsSuspended()) << "no back-end, no suspend: " << c.type;
        // Null listener vectors are accepted here, as no back-end is there to take them.
        device.Update(nullptr, nullptr, nullptr);
        device.StopAll();
        device.Shutdown();
        EXPECT_FALSE(device.IsInitialized());
    }
}

TEST(SNDDeviceTypes, DriverErrorTable) {
    struct Case {
        i32 code;
        const char* line;
    };
    // A code without a text of its own is printed as a signed decimal number: 0x201 gives 513, and
    // -3 keeps its sign.
    const Case cases[] = {
        {0x200, "SND Driver Error : ALUT ran out of memory."},
        {0x203, "SND Driver Error : ALUT has not been initialised."},
        {0x204, "SND Driver Error : There is no current AL context."},
        {0x205, "SND Driver Error : There was already an AL error on entry to alutCreateBufferFromFileImage."},
        {0x206, "SND Driver Error : There was already an ALC error on entry to alutCreateBufferFromFileImage."},
        {0x20C, "SND Driver Error : There was an error generating an AL buffer."},
        {0x20D, "SND Driver Error : There was an error passing buffer data to AL."},
        {0x20F, "SND Driver Error : Unsupported file type."},
        {0x210, "SND Driver Error : Unsupported mode within an otherwise usable file type."},
        {0x211, "SND Driver Error : The sound data was corrupt or truncated."},
        {0xA001, "SND Driver Error : AL_INVALID_NAME"},
        {0xA002, "SND Driver Error : AL_INVALID_ENUM"},
        {0xA003, "SND Driver Error : AL_INVALID_VALUE"},
        {0xA004, "SND Driver Error : AL_INVALID_OPERATION"},
        {0xA005, "SND Driver Error : AL_OUT_OF_MEMORY"},
        {0, "SND Driver Error : 0"},
        {0x201, "SND Driver Error : 513"},
        {-3, "SND Driver Error : -3"},
    };
    for (const Case& c : cases) {
        // The longest line in the table has 92 characters, so nothing is cut short at this size.
        char line[160];
        SNDDeviceOpenAL::FormatDriverError(c.code, line, sizeof(line));
        EXPECT_STREQ(line, c.line);
    }
}

class SNDDeviceTypesLoopback : public LoopbackTest {};

TEST_F(SNDDeviceTypesLoopback, InitLogsTheDriverAndSetsTheCaps) {
    LogRecorder log;
    Open(1);
    const SNDCapabilities caps = mDevice->GetCapabilities();
    EXPECT_EQ(caps.musicChannelCount, 2);
    EXPECT_EQ(caps.canSuspend, 1);
    EXPECT_EQ(caps.streamsMusic, 1);
    EXPECT_EQ(caps.decodesOggSounds, 0);
    EXPECT_EQ(caps.efxSupported, 0);
    EXPECT_EQ(caps.asaSupported, 0);
    // The expected lines in logging order, each given by its start, since vendor, driver and
    // version depend on the host. That makes 12 lines, or 13 when capture is reported. The EAX
    // entries stop before the answer, whereas ASA and EFX must say No.
    std::vector<std::string> prefixes = {"--------------------------------------------", "SND Driver Vendor : ",
                                         "SND Driver : ", "SND Driver Version : ", "SND Output default specifier : "};
    if (caps.captureSupported != 0) {
        prefixes.push_back("SND Capture default specifier : ");
    }
    for (const char* line :
         {"--------------------------------------------", "SND ASA Support : No", "SND EFX Support : No",
          "SND EAX 2.0 Support : ", "SND EAX 3.0 Support : ", "SND EAX 4.0 Support : ", "SND EAX 5.0 Support : "}) {
        prefixes.push_back(line);
    }
    std::vector<std::string> sound;
    for (const LogRecorder::Line& line : log.Lines()) {
        // Lines of other categories are skipped, so they cannot upset the count or the order.
        if (line.category == 7) {
            sound.push_back(line.text);
        }
    }
    // This must stop the test on a mismatch, because the loop below indexes both lists with one
    // counter.
    ASSERT_EQ(sound.size(), prefixes.size());
    for (size_t i = 0; i < prefixes.size(); ++i) {
        // Searching backwards from position 0 can match only at the start of the line, so this is
        // a prefix test.
        EXPECT_EQ(sound[i].rfind(prefixes[i], 0), 0u) << sound[i];
    }
    // OpenAL Soft reports capture even with no capture back-end.
    EXPECT_EQ(caps.captureSupported, alcIsExtensionPresent(nullptr, "ALC_EXT_CAPTURE") == ALC_TRUE ? 1 : 0);
}

TEST_F(SNDDeviceTypesLoopback, BufferFailuresLogTheDriverError) {
    Open(1);
    const std::vector<uint8_t> wav = wav_writer::Tone(22050, 1, 2205);
    std::vector<uint8_t> mp3 = {0xFF, 0xFB, 0x90, 0x64, 0, 0, 0, 0, 0, 0, 0, 0};
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        const char* error;
    };
    // A null error means that only the presence of one driver error is checked, not its text.
    const Case cases[] = {
        {"mp3", mp3, nullptr},
        {"not a sound file", std::vector<uint8_t>(40, 'x'), "SND Driver Error : Unsupported file type."},
        {"WAV cut in its data", std::vector<uint8_t>(wav.begin(), wav.begin() + 30),
         "SND Driver Error : The sound data was corrupt or truncated."},
        {"WAV prefix of 4 bytes", std::vector<uint8_t>(wav.begin(), wav.begin() + 4), nullptr},
        {"RIFF WAVE with no chunk", std::vector<uint8_t>(wav.begin(), wav.begin() + 12),
         "SND Driver Error : The sound data was corrupt or truncated."},
        // freealut would read as far as these sizes say.
        {"WAV data chunk claiming more", wav_writer::WithDataChunkSize(wav, 0x7FFFFFF0),
         "SND Driver Error : The sound data was corrupt or truncated."},
        {"WAV format chunk claiming more", wav_writer::WithFormatChunkSize(wav, 0x7FFFFFF0),
         "SND Driver Error : The sound data was corrupt or truncated."},
        {"AU data past the image",
         {'.', 's', 'n', 'd', 0, 0, 0, 24, 0, 0, 1, 0, 0, 0, 0, 3, 0, 0, 0x56, 0x22, 0, 0, 0, 1},
         "SND Driver Error : The sound data was corrupt or truncated."},
    };
    for (const Case& c : cases) {
        // A new recorder for each case keeps the counts below to that case's own lines.
        LogRecorder log;
        u32 handle = 5;
        // The data is not raw, so channel count and rate are passed as 0 and have to come from the
        // bytes themselves.
        EXPECT_FALSE(mDevice->CreateSoundBuffer(&handle, c.bytes.data(), static_cast<u32>(c.bytes.size()), false, 0, 0))
            << c.what;
        EXPECT_EQ(handle, 0u);
        EXPECT_EQ(log.CountPrefix("SND Driver Error : "), 1) << c.what;
        if (c.error != nullptr) {
            EXPECT_EQ(log.Count(c.error), 1) << c.what;
        }
        const bool isMp3 = std::string(c.what) == "mp3";
        EXPECT_EQ(log.Count("MP3 files not supported anymore. Use OGG Vorbis instead."), isMp3 ? 1 : 0) << c.what;
        if (isMp3) {
            // Only the MP3 case logs a second line. Its hint has to precede the driver error, and
            // the two carry different categories.
            ASSERT_EQ(log.Lines().size(), 2u);
            EXPECT_EQ(log.Lines()[0].category, 7u);
            EXPECT_EQ(log.Lines()[1].category, 1u) << "the driver error comes second";
        }
    }
    u32 handle = 0;
    // The same WAV loads when whole, so the failures above come from the damage done to it. Its
    // 2205 samples at 22050 Hz last 0.1 seconds.
    ASSERT_TRUE(mDevice->CreateSoundBuffer(&handle, wav.data(), static_cast<u32>(wav.size()), false, 0, 0));
    EXPECT_NEAR(mDevice->GetSoundBufferDuration(handle), 0.1f, 1e-4f);
    mDevice->DeleteSoundBuffer(handle);
}

TEST_F(SNDDeviceTypesLoopback, RawAndVAGBuffers) {
    Open(1);
    const i16 pcm[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    const u8* bytes = reinterpret_cast<const u8*>(pcm);
    struct Case {
        const char* what;
        u32 size;
        u32 channels;
        u32 rate;
        float seconds;  // < 0: refused
    };
    // Only whole frames of 16-bit samples are kept. 14 bytes of stereo hold three frames of 4
    // bytes and the last 2 bytes are dropped; 3 bytes hold no frame and are refused. Three
    // channels are refused although 12 bytes would make two full frames.
    const Case cases[] = {
        {"mono", 16, 1, 8000, 8.0f / 8000},
        {"stereo cut to whole frames", 14, 2, 8000, 3.0f / 8000},
        {"mono odd byte", 15, 1, 8000, 7.0f / 8000},
        {"rate 0", 16, 1, 0, -1},
        {"no channels", 16, 0, 8000, -1},
        {"less than a frame", 3, 2, 8000, -1},
        {"three channels", 12, 3, 8000, -1},
    };
    for (const Case& c : cases) {
        LogRecorder log;
        u32 handle = 0;
        const bool made = mDevice->CreateSoundBuffer(&handle, bytes, c.size, true, c.channels, c.rate);
        EXPECT_EQ(made, c.seconds >= 0.0f) << c.what;
        if (made) {
            EXPECT_NEAR(mDevice->GetSoundBufferDuration(handle), c.seconds, 1e-6f) << c.what;
            mDevice->DeleteSoundBuffer(handle);
        }
    }
    // Whatever rate its header states.
    const std::vector<uint8_t> vag =
        vag_writer::Write(std::vector<vag_writer::Block>(5, vag_writer::Repeated(1, 4, 1)), 8000);
    u32 handle = 0;
    ASSERT_TRUE(mDevice->CreateSoundBuffer(&handle, vag.data(), static_cast<u32>(vag.size()), false, 0, 0));
    // Five blocks of 28 samples make 140, played at 44100 Hz. At the header's 8000 Hz they would
    // last 0.0175 seconds, far outside the tolerance.
    EXPECT_NEAR(mDevice->GetSoundBufferDuration(handle), 140.0f / 44100.0f, 1e-6f);
    mDevice->DeleteSoundBuffer(handle);
    const std::vector<uint8_t> empty = vag_writer::Write({});
    LogRecorder log;
    EXPECT_FALSE(mDevice->CreateSoundBuffer(&handle, empty.data(), static_cast<u32>(empty.size()), false, 0, 0));
    EXPECT_EQ(log.CountPrefix("SND Driver Error : "), 1) << "a VAG with no samples";
}

class SNDDeviceTypesTone : public LoopbackTest {
protected:
    void TearDown() override {
        // The tone goes before the base class takes down the device. It is null in a test that
        // never made one.
        if (mTone != nullptr) {
            mTone->Release();
        }
        LoopbackTest::TearDown();
    }
    // Tests call this after Open, since a device that is not open creates no buffer.
    void MakeTone() {
        mTone = sound_fixtures::MakeToneSound(kRate);
        ASSERT_NE(mTone, nullptr);
    }
    // The sound loops, so it lasts however many blocks a test renders. Without a position it plays
    // unplaced.
    i32 Play(float volume, const Vector3* at = nullptr, float rolloff = 0.0f) {
        return mDevice->PlaySound(mTone, volume, true, 0.0f, 0.0f, 1, at, rolloff, 1.0f);
    }
    SNDSound* mTone = nullptr;
};

TEST_F(SNDDeviceTypesTone, ToneVolumeAndMute) {
    Open(1);
    MakeTone();
    const i32 channel = Play(1.0f);
    ASSERT_EQ(channel, 16);
    Frames(3);
    const Signal full = Frames(30);
    EXPECT_NEAR(audio_probe::ZeroCrossingFrequency(full), 440.0, 2.0);
    // A clean sine has next to nothing at twice its frequency, so distortion from clipping or bad
    // resampling would show here.
    EXPECT_LT(audio_probe::ToneEnergy(full, 880.0), audio_probe::ToneEnergy(full, 440.0) * 1e-3);
    mDevice->StopChannel(channel);

    mDevice->SetSoundVolume(0.5f);
    const i32 half = Play(0.5f);
    Frames(6);
    // The two factors give 0.5 x 0.5 = 0.25, and 20 log10(0.25) is -12.04 dB.
    EXPECT_NEAR(audio_probe::RmsDb(Frames(30)), audio_probe::RmsDb(full) - 12.04, 0.5) << "0.5 x 0.5";
    mDevice->SetSoundVolume(1.0f);
    Frames(6);
    EXPECT_NEAR(audio_probe::RmsDb(Frames(30)), audio_probe::RmsDb(full) - 12.04, 0.5)
        << "a later sound volume leaves the playing channel";

    mDevice->SetMasterVolume(0.8f);
    // The mute must silence the output without going through the master volume, which still has to
    // read 0.8 below.
    mDevice->SetMuted(true);
    Frames(6);
    EXPECT_LT(audio_probe::Peak(Frames(10)), 8);
    EXPECT_EQ(mDevice->GetMasterVolume(), 0.8f) << "mute keeps the master volume";
    mDevice->SetMuted(false);
    Frames(6);
    EXPECT_GT(audio_probe::Peak(Frames(10)), 1000);
    mDevice->StopChannel(half);
}

TEST_F(SNDDeviceTypesTone, PositionsOnAStereoOutput) {
    Open(2);
    MakeTone();
    const Vector3 right = {3.0f, 0.0f, 0.0f};
    const float far[3] = {-100.0f, 0.0f, 0.0f};
    const float forward[3] = {0.0f, 0.0f, -1.0f};
    const float up[3] = {0.0f, 1.0f, 0.0f};
    struct Case {
        const char* what;
        bool positional;
        float rolloff;
        bool listenerFar;
        bool louderRight;
    };
    const Case cases[] = {
        {"at +x", true, 1.0f, false, true},
        {"rolloff 0 is listener-relative", true, 0.0f, true, true},
        {"positional off: no position", false, 1.0f, false, false},
    };
    for (const Case& c : cases) {
        // Set before Play, so that the sound starts under the case's own setting.
        mDevice->SetPositionalEnabled(c.positional);
        const i32 channel = Play(1.0f, &right, c.rolloff);
        ASSERT_GE(channel, 0);
        const float origin[3] = {0.0f, 0.0f, 0.0f};
        Signal heard;
        for (int i = 0; i < 24; ++i) {
            // The listener is placed anew before each block. The first 6 of the 24 blocks are left
            // out, so the 18 that are measured come after the ramps.
            mDevice->Update(c.listenerFar ? far : origin, forward, up);
            const Signal one = Render(kFrame);
            if (i >= 6) {
                heard.samples.insert(heard.samples.end(), one.samples.begin(), one.samples.end());
            }
        }
        // The signal is pieced together from bare samples, so its channel count has to be set
        // before the energy of each side can be taken.
        heard.channels = 2;
        const double left = audio_probe::ChannelEnergy(heard, 0);
        const double rightEnergy = audio_probe::ChannelEnergy(heard, 1);
        // Rules out silence first, for which the comparison of the two sides would mean nothing.
        EXPECT_GT(rightEnergy, 1e-4) << c.what;
        if (c.louderRight) {
            EXPECT_GT(rightEnergy, 2.0 * left) << c.what;
        } else {
            EXPECT_NEAR(rightEnergy / left, 1.0, 0.05) << c.what;
        }
        mDevice->StopChannel(channel);
        // Lets the stopped channel fade out, so that it does not leak into the next case.
        Frames(6);
    }
}

TEST_F(SNDDeviceTypesTone, PitchFloorStartOffsetAndDelete) {
    Open(1);
    MakeTone();
    const i32 channel = Play(1.0f);
    mDevice->SetChannelPitch(channel, 0.0f);
    Frames(6);
    // 440 / 32 is 13.75 Hz, so many more blocks are needed than elsewhere to catch enough zero
    // crossings.
    EXPECT_NEAR(audio_probe::ZeroCrossingFrequency(Frames(90)), 440.0 / 32.0, 2.0) << "pitch 0 plays at 1/32";
    mDevice->StopChannel(channel);

    const i32 half = mDevice->PlaySound(mTone, 1.0f, false, 0.0f, 0.5f, 1, nullptr, 0.0f, 1.0f);
    // Nothing has been rendered since the start, so the progress is still the requested offset.
    EXPECT_NEAR(mDevice->GetChannelPlaybackProgress(half), 0.5f, 0.01f);
    // Only the buffer is deleted. The sound object lives on until TearDown releases it.
    mDevice->DeleteSoundBuffer(mTone->GetBufferHandle());
    EXPECT_FALSE(mDevice->IsChannelPlaying(half)) << "deleting a buffer stops its channels";
}

}  // namespace

namespace {

TEST_F(SNDDeviceTypesTone, AllChannelsPauseAndTakeOneGain) {
    Open(1);
    MakeTone();
    const i32 first = Play(1.0f);
    const i32 second = Play(1.0f);
    Frames(6);
    const double both = audio_probe::RmsDb(Frames(20));
    mDevice->PauseAllChannels(true);
    EXPECT_TRUE(mDevice->IsChannelPaused(first));
    EXPECT_TRUE(mDevice->IsChannelPaused(second));
    // The first two hold 16 and 17, so the new one must get 18. It is stopped at once, as it is
    // not paused and would be heard in the silence check.
    EXPECT_EQ(Play(1.0f), second + 1) << "paused channels stay taken";
    mDevice->StopChannel(second + 1);
    Frames(6);
    EXPECT_LT(audio_probe::Peak(Frames(6)), 8);
    mDevice->PauseAllChannels(false);
    mDevice->SetSoundVolume(0.1f);
    // Halving the gain of both channels lowers the mix by 6.02 dB. Had the sound volume of 0.1
    // been applied as well, the drop would be about 26 dB.
    mDevice->SetAllChannelsGain(0.5f);
    Frames(6);
    EXPECT_NEAR(audio_probe::RmsDb(Frames(20)), both - 6.02, 0.5) << "the gain as it is, unscaled";
    mDevice->SetMusicParameter(0.3f);
    // The value passed in is not kept: the getter still answers 0.
    EXPECT_EQ(mDevice->GetMusicParameter(), 0.0f);
}

}  // namespace
