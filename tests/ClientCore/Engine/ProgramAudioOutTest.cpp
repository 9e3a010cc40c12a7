/*
 * Checks the program's audio output from its setting to the finished wave file. The first test
 * parses arguments and the environment and resolves the path; the next ones drive the writer
 * alone, feeding it frame times and reading the closed file back byte by byte. The last puts a
 * real OpenAL device behind the kernel, renders a tone through the writer and measures it in the
 * file. The environment variable and the kernel outlive a test, so the tests that use them undo
 * their changes at the end.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "ClientCore/Engine/Program.h"
#include "ClientCore/Engine/ProgramAudioOut.h"
#include "EngineCore/Kernel/Kernel.h"
#include "EngineCore/LowLevel/Core/Base/Memory.h"
#include "EngineCore/LowLevel/Sound/SNDDeviceOpenAL.h"
#include "EngineCore/LowLevel/Sound/SNDSound.h"
#include "ProgramArgs.h"
#include "support/AudioProbe.h"
#include "support/KernelDoubles.h"
#include "support/SoundFixtures.h"
#include "support/TempDir.h"

namespace {

// Reads a little-endian value from the highest byte down, so the byte at the offset ends up
// lowest: 44 AC 00 00 gives 0xAC44, or 44100. The cast to u8 keeps bytes of 0x80 and above from
// being sign-extended. There is no bounds check, so callers check the size first.
u32 U32At(const std::string& bytes, size_t at) {
    u32 v = 0;
    for (int i = 3; i >= 0; --i) {
        v = (v << 8) | static_cast<u8>(bytes[at + static_cast<size_t>(i)]);
    }
    return v;
}
u32 U16At(const std::string& bytes, size_t at) {
    return static_cast<u8>(bytes[at]) | (static_cast<u8>(bytes[at + 1]) << 8);
}

// Keeps what parsing prints to stderr out of the test output. The captured text is dropped, but it
// must still be fetched, since that ends the capture and googletest allows one at a time.
bool ParseQuietly(std::vector<std::string> args, ProgramSettings* settings) {
    ::testing::internal::CaptureStderr();
    const bool parsed = Parse(std::move(args), settings);
    ::testing::internal::GetCapturedStderr();
    return parsed;
}

TEST(ProgramAudioOut, SettingFromOptionOrEnvironment) {
    ProgramSettings settings;
    ASSERT_TRUE(ParseQuietly({"--audio-out", "run.wav"}, &settings));
    EXPECT_STREQ(settings.audioOut, "run.wav");
    char path[4096];
    ASSERT_TRUE(ParseQuietly({"--data", "/run", "--audio-out", "audio.wav"}, &settings));
    ASSERT_TRUE(ResolveAudioOutPath(settings, path, sizeof(path)));
    EXPECT_STREQ(path, "/run/audio.wav") << "relative: in the data folder";
    ASSERT_TRUE(ParseQuietly({"--data", "/run", "--audio-out", "/tmp/a.wav"}, &settings));
    ASSERT_TRUE(ResolveAudioOutPath(settings, path, sizeof(path)));
    EXPECT_STREQ(path, "/tmp/a.wav");
    EXPECT_FALSE(ResolveAudioOutPath(settings, path, 4)) << "too long";
    EXPECT_FALSE(ParseQuietly({"--audio-out", ""}, &settings)) << "empty";
    EXPECT_FALSE(ParseQuietly({"--audio-out"}, &settings)) << "no value";
    setenv("KORVA_AUDIO_OUT", "env.wav", 1);
    // A fresh object, so the name found below can't be left over from the parses above.
    ProgramSettings fromEnvironment;
    ASSERT_TRUE(ParseQuietly({}, &fromEnvironment));
    EXPECT_STREQ(fromEnvironment.audioOut, "env.wav");
    unsetenv("KORVA_AUDIO_OUT");
    ::testing::internal::CaptureStdout();
    PrintProgramHelp(stdout);
    const std::string help = ::testing::internal::GetCapturedStdout();
    EXPECT_NE(help.find("--audio-out FILE"), std::string::npos);
    EXPECT_NE(help.find("KORVA_AUDIO_OUT"), std::string::npos);
}

TEST(ProgramAudioOut, UnwritablePathsAreRefused) {
    TempDir dir;
    ProgramAudioOut out;
    EXPECT_FALSE(out.Open(""));
    EXPECT_FALSE(out.Open(nullptr));
    EXPECT_FALSE(out.Open(dir.File("missing/run.wav").c_str())) << "no such folder";
    EXPECT_FALSE(out.IsOpen());
    EXPECT_TRUE(std::filesystem::is_empty(dir.Path())) << "nothing left behind";
}

TEST(ProgramAudioOut, FrameTimesBecomeAWaveFileRenamedAtTheEnd) {
    TempDir dir;
    const std::string path = dir.File("run.wav");
    ProgramAudioOut out;
    ASSERT_TRUE(out.Open(path.c_str()));
    const std::string temporary = out.GetTemporaryPath();
    // Sharing a folder keeps both names on one file system, where a rename need not copy the data.
    EXPECT_EQ(std::filesystem::path(temporary).parent_path(), dir.Path()) << "in the same folder";
    // 1/60 s frames: 735 frames each, and a fraction carried.
    for (int i = 0; i < 60; ++i) {
        out.Render(nullptr, 1.0f / 60.0f);
    }
    // Each step is 762.93 frames long. Dropping the fraction every time would give 7 * 762 = 5334
    // instead of 5340, outside the tolerance of one frame.
    for (int i = 0; i < 7; ++i) {
        out.Render(nullptr, 0.0173f);
    }
    // A negative time must add nothing; counted, it would take 44100 frames away.
    out.Render(nullptr, -1.0f);
    const u64 expected = 44100 + static_cast<u64>(7 * 0.0173 * 44100);
    EXPECT_NEAR(static_cast<double>(out.GetFrames()), static_cast<double>(expected), 1.0);
    EXPECT_FALSE(std::filesystem::exists(path)) << "written under the temporary name";
    ASSERT_TRUE(out.Close());
    EXPECT_FALSE(std::filesystem::exists(temporary));
    const std::string bytes = TempDir::Read(path);
    // A 44-byte header, then 4 bytes a frame: two channels of 16 bits.
    ASSERT_EQ(bytes.size(), 44 + out.GetFrames() * 4);
    EXPECT_EQ(bytes.substr(0, 4), "RIFF");
    // The RIFF size leaves out its own tag and size field, 8 bytes.
    EXPECT_EQ(U32At(bytes, 4), bytes.size() - 8);
    EXPECT_EQ(bytes.substr(8, 8), "WAVEfmt ");
    EXPECT_EQ(U16At(bytes, 20), 1u);
    EXPECT_EQ(U16At(bytes, 22), 2u);
    EXPECT_EQ(U32At(bytes, 24), 44100u);
    EXPECT_EQ(U16At(bytes, 34), 16u);
    EXPECT_EQ(bytes.substr(36, 4), "data");
    EXPECT_EQ(U32At(bytes, 40), out.GetFrames() * 4);
}

// Makes the kernel's sound device an OpenAL one, which the static_cast in the test below relies
// on.
class OpenALMaker : public kernel_doubles::Maker {
public:
    SNDDevice* MakeSoundDevice() override { return MEM_NEW(kMemoryTagSounds, SNDDeviceOpenAL); }
};

TEST(ProgramAudioOut, TheDevicesSoundReachesTheFile) {
    OpenALMaker maker;
    kernel_doubles::ScopedServiceMaker installed(&maker);
    ASSERT_TRUE(Kernel::GetInstance()->Init(1));
    auto* device = static_cast<SNDDeviceOpenAL*>(Kernel::GetInstance()->GetSoundDevice());
    ASSERT_TRUE(ProgramAudioOut::OpenDevice(device));
    EXPECT_TRUE(device->Init()) << "the client's own start finds it open";
    device->SetMasterVolume(1.0f);
    SNDSound* tone = sound_fixtures::MakeToneSound(44100);
    ASSERT_NE(tone, nullptr);
    ASSERT_GE(device->PlaySound(tone, 1.0f, true, 0.0f, 0.0f, 1, nullptr, 0.0f, 1.0f), 16);

    TempDir dir;
    const std::string path = dir.File("tone.wav");
    {
        // No Close() here: leaving the scope has to finish the file under its final name before it
        // is read.
        ProgramAudioOut out;
        ASSERT_TRUE(out.Open(path.c_str()));
        for (int i = 0; i < 36; ++i) {
            out.Render(device, 1.0f / 60.0f);
        }
    }
    const std::string bytes = TempDir::Read(path);
    ASSERT_GT(bytes.size(), 44u);
    audio_probe::Signal signal;
    signal.channels = 2;
    signal.rate = 44100;
    // Past the mixer's first 0.1 s, where the tone fades in.
    const size_t skipped = 44 + 4410 * 4;
    // Also keeps the unsigned subtraction below from wrapping. Of the 0.6 s rendered, about 0.5 s
    // is left, some 220 periods at 440 Hz.
    ASSERT_GT(bytes.size(), skipped);
    signal.samples.resize((bytes.size() - skipped) / 2);
    std::memcpy(signal.samples.data(), bytes.data() + skipped, signal.samples.size() * 2);
    EXPECT_NEAR(audio_probe::ZeroCrossingFrequency(signal, 0), 440.0, 2.0);
    EXPECT_NEAR(audio_probe::ChannelEnergy(signal, 0), audio_probe::ChannelEnergy(signal, 1), 1e-3);
    tone->Release();
    Kernel::GetInstance()->Shutdown();
}

}  // namespace
