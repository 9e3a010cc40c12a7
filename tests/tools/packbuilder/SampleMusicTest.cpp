// The main user's music tracks and interface sounds, decoded back by the
// engine and measured; the flow's scenes list the tracks.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "EngineCore/HighLevel/AI/AIModel.h"
#include "EngineCore/HighLevel/Model/ObjectModelFactory.h"
#include "EngineCore/HighLevel/Object/ObjectFactory.h"
#include "EngineCore/HighLevel/Scene/Scene.h"
#include "EngineCore/HighLevel/Scene/SceneFactory.h"
#include "EngineCore/HighLevel/Scene/SceneMusicPlayer.h"
#include "EngineCore/Kernel/Kernel.h"
#include "EngineCore/Kernel/ResourceFactory.h"
#include "EngineCore/LowLevel/Core/Base/Memory.h"
#include "EngineCore/LowLevel/Core/Files/File.h"
#include "EngineCore/LowLevel/Graphics/GFXMaterial.h"
#include "EngineCore/LowLevel/Graphics/GFXMesh.h"
#include "EngineCore/LowLevel/Sound/SNDDevice.h"
#include "EngineCore/LowLevel/Sound/SNDMusic.h"
#include "EngineCore/LowLevel/Sound/SNDVAG.h"
#include "SampleMusic.h"
#include "SamplePack.h"
#include "SamplePackFiles.h"
#include "support/AudioProbe.h"
#include "support/KernelDoubles.h"
#include "support/LogRecorder.h"
#include "support/TempDir.h"

namespace {

using audio_probe::Signal;

// The whole file decoded by the engine; no samples when it does not decode.
Signal DecodeOgg(const std::vector<u8>& ogg) {
    Signal signal;
    u32 channels = 0, rate = 0, decoded = 0;
    const u32 size = static_cast<u32>(ogg.size());
    // The info call comes first because the decoded size it reports sizes the buffer for the real
    // decode. A channel count of zero is refused here as well, since the helpers below use the
    // channel count as their stride through the samples.
    if (!SNDDevice::GetOggInfo(ogg.data(), size, &channels, &rate, nullptr, &decoded) || channels == 0) {
        return signal;
    }
    // The decoded size counts bytes. The buffer gets 128 more than reported, and the decoder is
    // given the whole buffer size as its limit.
    std::vector<u8> pcm(decoded + 128);
    u32 length = 0;
    bool overflow = true;
    if (!SNDDevice::DecodeOggToPCM(ogg.data(), size, static_cast<u32>(pcm.size()), pcm.data(), &length, &overflow)) {
        return signal;
    }
    signal.channels = channels;
    signal.rate = rate;
    // The length is in bytes and a sample takes two, so a four-second stereo track at 44100 Hz
    // gives 705600 bytes and 352800 samples. The copy is measured by the resized vector, which
    // keeps an odd last byte from being written past its end.
    signal.samples.resize(length / 2);
    std::memcpy(signal.samples.data(), pcm.data(), signal.samples.size() * 2);
    return signal;
}

// Frames [from, to) of the signal.
Signal Slice(const Signal& signal, u32 from, u32 to) {
    Signal part;
    part.channels = signal.channels;
    part.rate = signal.rate;
    // Samples are interleaved, so frame numbers are scaled by the channel count: frames 2205 to
    // 19845 of a stereo signal are samples 4410 to 39690. Nothing is clamped, so the caller must
    // keep from <= to <= Frames().
    part.samples.assign(signal.samples.begin() + static_cast<std::ptrdiff_t>(from) * signal.channels,
                        signal.samples.begin() + static_cast<std::ptrdiff_t>(to) * signal.channels);
    return part;
}

// The largest step between neighbouring samples of channel 0, the step
// from the last frame back to the first (the loop's seam) apart.
int LargestStep(const Signal& signal) {
    int largest = 0;
    // Starts at the second frame, so a signal of one frame or none gives 0. The 16-bit samples are
    // promoted to int before the subtraction, so even a full-scale jump does not overflow.
    for (u32 i = 1; i < signal.Frames(); ++i) {
        largest = std::max(largest,
                           std::abs(signal.samples[i * signal.channels] - signal.samples[(i - 1) * signal.channels]));
    }
    return largest;
}

// Needs at least one frame: with none, Frames() - 1 would wrap and the index would leave the
// samples. The track test asserts the frame count before it calls this.
int SeamStep(const Signal& signal) {
    return std::abs(signal.samples[0] - signal.samples[(signal.Frames() - 1) * signal.channels]);
}

// The steepest step of a sine of that frequency at the tracks' amplitude.
double SineStep(double frequency) {
    // A sine of amplitude A changes by at most 2 * pi * f / rate * A from one frame to the next,
    // at its zero crossing. For 440 Hz at 44100 frames a second that is about 0.063 of the
    // amplitude; 32767 turns the result into 16-bit sample units.
    return 2.0 * M_PI * frequency / sample_music::kMusicRate * sample_music::kMusicAmplitude * 32767.0;
}

// Each track is checked from its header, then decoded for length, channel balance, pitch and
// smoothness. The pitches gathered on the way are compared with each other only after the last
// track. A four-second loop closes smoothly when its frequency times four is a whole number, as
// 440 Hz does with 1760 cycles.
TEST(SampleMusic, TracksAreStereoLoopsOfWholeCyclesAtDistinctPitches) {
    std::string error;
    const sample_pack::PackFiles files = sample_music::MusicFiles(&error);
    ASSERT_EQ(files.size(), sample_music::kTrackCount) << error;
    ASSERT_EQ(sample_music::kTrackCount, 9u);
    std::vector<double> pitches;
    for (u32 track = 0; track < sample_music::kTrackCount; ++track) {
        const std::string path = std::string("Resources/Musics/") + sample_music::kTracks[track] + ".mus";
        const std::vector<u8>* ogg = FileAt(files, path);
        ASSERT_NE(ogg, nullptr) << path;
        float seconds = 0.0f;
        ASSERT_TRUE(
            SNDDevice::GetOggInfo(ogg->data(), static_cast<u32>(ogg->size()), nullptr, nullptr, &seconds, nullptr));
        EXPECT_FLOAT_EQ(seconds, 4.0f) << path;
        const Signal heard = DecodeOgg(*ogg);
        ASSERT_EQ(heard.channels, 2u) << path;
        ASSERT_EQ(heard.rate, 44100u) << path;
        ASSERT_EQ(heard.Frames(), 4u * 44100u) << path;
        // The tolerance is 5 percent of the left channel's energy, so a right channel that is
        // silent while the left one sounds fails.
        EXPECT_NEAR(audio_probe::ChannelEnergy(heard, 0), audio_probe::ChannelEnergy(heard, 1),
                    0.05 * audio_probe::ChannelEnergy(heard, 0))
            << path << ": both channels sound";

        // The highest frequency in the track sets the bound for its steps further down, because a
        // sine's steps grow with its frequency. In the arpeggio the lower notes are therefore held
        // to the highest note's bound.
        double highest = 0.0;
        if (track == 0) {
            // The arpeggio: each half second one note, the middle of it
            // measured.
            for (u32 note = 0; note < 8; ++note) {
                // Eight notes of 22050 frames fill the 176400 frames of the track, so the
                // four-note figure is heard twice.
                const double expected = sample_music::kMenuArpeggio[note % 4];
                const u32 start = note * 22050;
                // 2205 frames, 50 ms, are cut from each side so that the change of note does not
                // disturb the count of zero crossings. Note 1 starts at frame 22050 and is
                // measured over frames 24255 to 41895, which is 0.4 seconds.
                const Signal middle = Slice(heard, start + 2205, start + 22050 - 2205);
                EXPECT_NEAR(audio_probe::ZeroCrossingFrequency(middle), expected, 2.0) << "note " << note;
                highest = std::max(highest, expected);
            }
            // Fixed values stand for the arpeggio in the comparison of pitches, so every other
            // track has to differ from each of these three notes and not just from one average.
            pitches.insert(pitches.end(), {440.0, 554.0, 659.0});
        } else {
            const double expected = sample_music::kTrackTones[track];
            const double measured = audio_probe::ZeroCrossingFrequency(heard);
            EXPECT_NEAR(measured, expected, 2.0) << path;
            // Pitch alone does not show the shape of the wave. Requiring a hundred times more
            // energy at the tone than at its octave rejects a track with a strong second harmonic.
            EXPECT_GT(audio_probe::ToneEnergy(heard, expected), 100.0 * audio_probe::ToneEnergy(heard, 2 * expected))
                << path;
            pitches.push_back(measured);
            highest = expected;
        }
        // A sine's own steps bound every step, the notes' changes and the
        // loop's seam included: a phase jump would step far more. The
        // codec is least exact at the stream's ends, so the seam has more
        // room.
        EXPECT_LT(LargestStep(heard), 1.5 * SineStep(highest)) << path;
        EXPECT_LT(SeamStep(heard), 4.0 * SineStep(highest)) << path << ": the loop's seam";
    }
    // The inner loop starts after i, so each pair is compared once and no pitch with itself. Three
    // arpeggio notes and eight single tones make 11 pitches and 55 pairs.
    for (size_t i = 0; i < pitches.size(); ++i) {
        for (size_t j = i + 1; j < pitches.size(); ++j) {
            EXPECT_GT(std::abs(pitches[i] - pitches[j]), 10.0) << pitches[i] << " and " << pitches[j];
        }
    }
}

// Reads the little-endian integers and length-prefixed strings the engine
// writes.
struct MusicReader {
    // Held by reference, so the vector must outlive the reader.
    const std::vector<u8>& bytes;
    size_t at = 0;
    // Once false it is never set back, so a caller can read a whole run of fields and test it once
    // at the end.
    bool ok = true;
    u32 U32() {
        if (at + 4 > bytes.size()) {
            ok = false;
            return 0;
        }
        // The bytes 18 00 00 00 (hexadecimal) read as 24. The top byte is widened to u32 before
        // its shift, since as an int a value of 128 or more would be shifted into the sign bit.
        const u32 value =
            bytes[at] | (bytes[at + 1] << 8) | (bytes[at + 2] << 16) | (static_cast<u32>(bytes[at + 3]) << 24);
        at += 4;
        return value;
    }
    std::string Text() {
        const u32 length = U32();
        // Covers both a length that could not be read and one that runs past the end. A length of
        // zero is valid and also returns an empty string, so failure shows in ok and not in the
        // text.
        if (!ok || at + length > bytes.size()) {
            ok = false;
            return {};
        }
        std::string text(bytes.begin() + static_cast<std::ptrdiff_t>(at),
                         bytes.begin() + static_cast<std::ptrdiff_t>(at + length));
        at += length;
        return text;
    }
};

// The bank is read field by field in the order it is stored, and the names found there then lead
// to the sound files. A name in the bank without a file of its own therefore fails too.
TEST(SampleMusic, TheInterfaceBankHoldsItsOggSoundsThenTheVAGSound) {
    std::string error;
    const sample_pack::PackFiles files = sample_music::InterfaceSoundFiles(&error);
    ASSERT_EQ(files.size(), 1u + 24u) << error;
    const std::vector<u8>* bank = FileAt(files, "Resources/SoundBanks/SoundBank_FX_MainUserSounds.snb");
    ASSERT_NE(bank, nullptr);
    MusicReader in{*bank};
    in.Text();   // the format tag
    in.at += 1;  // the version
    ASSERT_EQ(in.U32(), 24u);
    std::vector<std::string> names;
    for (u32 i = 0; i < 24; ++i) {
        EXPECT_EQ(in.U32(), i);
        names.push_back(in.Text());
    }
    // A bank cut short would have returned zeros and empty names above, which ok reveals. The
    // position check after it proves that nothing follows the last entry.
    EXPECT_TRUE(in.ok);
    EXPECT_EQ(in.at, bank->size());
    EXPECT_EQ(names[0], "UI_PartyBegin");
    EXPECT_EQ(names[16], "UI_Menu_Select");
    EXPECT_EQ(names[22], "UI_StartButton");
    EXPECT_EQ(names[23], sample_music::kVAGSoundName);
    // Valid indexes are 0 to 23, so 24 is the first one past the end and has to give an empty
    // name.
    EXPECT_EQ(sample_music::InterfaceSoundName(24), "");

    // Stops before index 23, the VAG sound, which has its own decoder and is measured after the
    // loop.
    for (u32 i = 0; i < 23; ++i) {
        const std::vector<u8>* ogg = FileAt(files, "Resources/Sounds/" + names[i] + ".snd");
        ASSERT_NE(ogg, nullptr) << names[i];
        EXPECT_LE(ogg->size(), 102400u) << names[i] << ": no big-file warning";
        const Signal heard = DecodeOgg(*ogg);
        ASSERT_EQ(heard.channels, 1u) << names[i];
        ASSERT_EQ(heard.rate, 22050u) << names[i];
        EXPECT_EQ(heard.Frames(), 22050u / 5) << names[i];
        // Each sound lies a semitone above the one before: index 0 is 330 Hz, index 12 is 660 Hz
        // and index 22 about 1176 Hz. A sound lasts only 0.2 seconds, 66 cycles at 330 Hz, so the
        // tolerance is wider than for the tracks: 3.65 Hz at the bottom and about 7.9 Hz at the
        // top.
        const double expected = 330.0 * std::pow(2.0, i / 12.0);
        EXPECT_NEAR(audio_probe::ZeroCrossingFrequency(heard), expected, 2.0 + expected * 0.005) << names[i];
    }

    // The VAG sound decodes, whatever its header's rate, to 44100 Hz mono:
    // a square wave of 441 Hz.
    const std::vector<u8>* vag = FileAt(files, std::string("Resources/Sounds/") + sample_music::kVAGSoundName + ".snd");
    ASSERT_NE(vag, nullptr);
    ASSERT_GE(vag->size(), 64u);
    EXPECT_EQ(std::string(vag->begin(), vag->begin() + 4), "VAGp");
    const u32 size = static_cast<u32>(vag->size());
    // A 16-byte VAG block holds 28 samples, or 56 bytes of PCM, which is 3.5 times its size. Eight
    // times the file leaves room even if the decoder doubles the rate.
    std::vector<u8> pcm(8u * size);
    u32 written = 0;
    ASSERT_TRUE(DecodeVAG(vag->data(), size, static_cast<u32>(pcm.size()), pcm.data(), &written));
    Signal heard;
    // Set by hand because DecodeVAG hands back only the number of bytes written.
    heard.rate = 44100;
    heard.samples.resize(written / 2);
    std::memcpy(heard.samples.data(), pcm.data(), heard.samples.size() * 2);
    // A quarter of a second is 11025 frames, but the format stores whole blocks of 28. Rounded up
    // that is 394 blocks or 11032 frames, so up to 27 extra frames are accepted.
    EXPECT_GE(heard.Frames(), 44100u / 4);
    EXPECT_LT(heard.Frames(), 44100u / 4 + 28);
    EXPECT_NEAR(audio_probe::ZeroCrossingFrequency(heard), 441.0, 2.0);
    EXPECT_EQ(audio_probe::Peak(heard), 6144);
}

// A music resource that only checks its file is an Ogg stream: the list
// loads without a sound device.
class ListedMusic : public SNDMusic {
public:
    static Resource* Create() { return MEM_NEW(kMemoryTagSounds, ListedMusic); }
    bool Load() override {
        File file;
        if (!OpenFile(file, true, nullptr, false)) {
            return false;
        }
        // The size is tested first so that a shorter file is never compared past its end. The
        // result is kept in a variable because the buffer has to be read before the file is
        // closed.
        const bool ogg = file.GetSize() > 4 && std::memcmp(file.GetBuffer().GetData(), "OggS", 4) == 0;
        file.Close();
        return ogg;
    }
};

// The kernel's own factories: the scene's music list loads through the
// kernel's resource factory.
class SampleSceneMusic : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(Kernel::GetInstance()->Init(1));
        ResourceFactory::RegisterClass(GFXMesh::kResourceType, &GFXMesh::New);
        ResourceFactory::RegisterClass(GFXMaterial::kResourceType, &GFXMaterial::Create);
        ResourceFactory::RegisterClass(AIModel::kType, &AIModel::Create);
        // ListedMusic is registered under the type of SNDMusic, so the scene's loader creates it
        // without knowing the difference.
        ResourceFactory::RegisterClass(SNDMusic::kType, &ListedMusic::Create);
        Kernel* kernel = Kernel::GetInstance();
        // Saved before the root is changed, so that TearDown can give it back to the tests that
        // follow.
        mPreviousRoot.Set(kernel->GetRootFolder());
        kernel->SetRootFolder(String(mDir.Path().string().c_str()));
        std::string error;
        for (const sample_pack::PackFiles& files :
             {sample_pack::SceneFiles(&error), sample_pack::ObjectAIModelFiles(&error),
              sample_music::MusicFiles(&error)}) {
            ASSERT_FALSE(files.empty()) << error;
            for (const auto& [path, bytes] : files) {
                // The pack paths contain folders, which must exist before the file is written.
                // Folders already made for an earlier file are no error.
                std::filesystem::create_directories(std::filesystem::path(mDir.File(path)).parent_path());
                mDir.Write(path, std::string(bytes.begin(), bytes.end()));
            }
        }
    }
    void TearDown() override {
        ResourceFactory::RegisterClass(SNDMusic::kType, nullptr);
        ResourceFactory::RegisterClass(AIModel::kType, nullptr);
        Kernel::GetInstance()->SetRootFolder(mPreviousRoot);
        Kernel::GetInstance()->Shutdown();
    }

    // The order of these two matters: mInstalled holds a pointer to mMaker, so mMaker has to be
    // built before it and destroyed after it.
    kernel_doubles::Maker mMaker;
    kernel_doubles::ScopedServiceMaker mInstalled{&mMaker};
    TempDir mDir;
    LogRecorder mLog;

private:
    String mPreviousRoot;
};

TEST_F(SampleSceneMusic, TheFlowsScenesListTheTracksAtTheirIndexes) {
    struct Case {
        const char* scene;
        u32 tracks;
    };
    // The sample mission's scene is expected to list no tracks, so for it only the load and the
    // count are checked.
    const Case cases[] = {{"MainUserScene", 9}, {"L01", 9}, {"Sample", 0}};
    for (const Case& c : cases) {
        Scene* scene = Kernel::GetInstance()->GetSceneFactory()->GetScene(String(c.scene));
        ASSERT_NE(scene, nullptr) << c.scene;
        ASSERT_TRUE(scene->Load()) << c.scene;
        const SceneMusicPlayer* player = scene->GetMusicPlayer();
        ASSERT_NE(player, nullptr);
        ASSERT_EQ(player->GetMusicCount(), c.tracks) << c.scene;
        for (u32 i = 0; i < c.tracks; ++i) {
            EXPECT_EQ(player->GetIndexAt(i), i) << c.scene;
            const SNDMusic* music = player->GetMusic(static_cast<i32>(i));
            ASSERT_NE(music, nullptr) << c.scene << " " << i;
            const std::string name = music->GetName().GetText();
            // Only the end of the name is compared, so a folder in front of the track's name does
            // not matter.
            EXPECT_EQ(name.substr(name.size() - std::strlen(sample_music::kTracks[i])), sample_music::kTracks[i])
                << c.scene << " " << i;
        }
        // Done last in the loop, after the player and the music reached through the scene have
        // been read.
        scene->Release();
    }
    // Read once after the loop, so a logged line that names a track fails the test whichever scene
    // caused it.
    for (const auto& line : mLog.Lines()) {
        EXPECT_EQ(line.text.find("Music_"), std::string::npos) << line.text;
    }
}

}  // namespace
