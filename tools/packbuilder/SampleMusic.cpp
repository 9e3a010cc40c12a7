/*
 * Synthesises the music and interface sounds in memory and hands them back as pack entries. Music
 * goes from TrackFrequency to TrackSamples to an Ogg encoder, and interface sounds are short Ogg
 * tones plus one VAG square wave, whose names are also recorded in a sound bank. The file builders
 * return either a complete list or an empty one with *error set, and they write through error
 * without testing it, so it must point to a string. ListMusic enters the same track names in a
 * scene at the same indexes, so kTracks ties scenes and files together.
 */
#include "SampleMusic.h"

#include <cmath>
#include <vector>

#include "EngineCore/HighLevel/Scene/Scene.h"
#include "EngineCore/HighLevel/Scene/SceneMusicPlayer.h"
#include "EngineCore/HighLevel/Sound/SoundBank.h"
#include "EngineCore/LowLevel/Core/Files/File.h"
#include "EngineCore/LowLevel/Sound/SNDMusic.h"
#include "EngineCore/LowLevel/Sound/SNDSound.h"
#include "support/MemoryFile.h"
#include "support/OggFixtures.h"
#include "support/VagWriter.h"

namespace sample_music {
namespace {

constexpr double kTwoPi = 6.283185307179586;

// Releases a reference-counted engine object at scope exit.
template <typename T>
struct Released {
    T* object;
    explicit Released(T* made) : object(made) {}
    ~Released() {
        if (object != nullptr) {
            object->Release();
        }
    }
    // A copy would release the same reference a second time, so the holder stays unique.
    Released(const Released&) = delete;
    Released& operator=(const Released&) = delete;
};

// The track must be below kTrackCount, as the table is read without a check. For track 0, frame
// 50000 gives 50000 / 22050 = 2, the third note, 659 Hz.
float TrackFrequency(u32 track, u32 frame) {
    if (track != 0) {
        return kTrackTones[track];
    }
    constexpr u32 notes = sizeof(kMenuArpeggio) / sizeof(kMenuArpeggio[0]);
    return kMenuArpeggio[(frame / kArpeggioNoteFrames) % notes];
}

// The track's samples, both channels alike. The phase runs on across the
// arpeggio's notes, so a note change makes no click.
std::vector<float> TrackSamples(u32 track) {
    // 4 seconds at 44100 Hz make 176400 frames, or eight arpeggio notes: two full passes. Half a
    // second of 659 Hz is 329.5 cycles, so one pass ends on a half cycle and only the pair closes
    // the loop. Check this again when changing the notes or the length.
    const u32 frames = kMusicRate * kMusicSeconds;
    std::vector<float> samples(static_cast<size_t>(frames) * kMusicChannels);
    double phase = 0.0;
    for (u32 i = 0; i < frames; ++i) {
        const float value = kMusicAmplitude * static_cast<float>(std::sin(phase));
        for (u32 c = 0; c < kMusicChannels; ++c) {
            samples[static_cast<size_t>(i) * kMusicChannels + c] = value;
        }
        phase += kTwoPi * TrackFrequency(track, i) / kMusicRate;
        // One subtraction is enough because a step is far below a full turn at these frequencies.
        if (phase >= kTwoPi) {
            phase -= kTwoPi;
        }
    }
    return samples;
}

// The VAG sound: a square wave, half a period of +nibble, half of -nibble,
// under predictor 0.
std::vector<u8> VAGSoundBytes() {
    // 44100 / 441 / 2 gives 50 samples per half period. The negative nibble is the four-bit two's
    // complement: 16 - 6 = 10, which reads back as -6.
    const u32 half = static_cast<u32>(static_cast<float>(kVAGRate) / kVAGFrequency / 2.0f);
    const u8 low = static_cast<u8>((16 - kVAGNibble) & 0x0F);
    std::vector<vag_writer::Block> blocks;
    // Blocks hold 28 samples, so 11025 frames round up to 394 blocks, 11032 samples. The wave is
    // computed from the running index i, not the place in the block, so its 50-sample halves carry
    // across block borders.
    for (u32 start = 0; start < kVAGFrames; start += 28) {
        vag_writer::Block block;
        block.shift = kVAGShift;
        block.predictor = 0;
        for (u32 i = start; i < start + 28; ++i) {
            block.nibbles.push_back((i / half) % 2 == 0 ? kVAGNibble : low);
        }
        blocks.push_back(block);
    }
    const std::vector<uint8_t> bytes = vag_writer::Write(blocks, kVAGRate, true);
    return std::vector<u8>(bytes.begin(), bytes.end());
}

}  // namespace

std::string InterfaceSoundName(u32 index) {
    if (index < kInterfaceSoundCount) {
        return std::string("UI_") + kInterfaceSounds[index];
    }
    return index == kVAGSoundIndex ? kVAGSoundName : "";
}

sample_pack::PackFiles MusicFiles(std::string* error) {
    sample_pack::PackFiles files;
    for (u32 track = 0; track < kTrackCount; ++track) {
        const std::vector<uint8_t> ogg =
            OggFixtures::MakeOggFromSamples(kMusicRate, kMusicChannels, TrackSamples(track));
        if (ogg.empty()) {
            *error = std::string("cannot make the music ") + kTracks[track];
            return {};
        }
        files.push_back(
            {std::string("Resources/Musics/") + kTracks[track] + ".mus", std::vector<u8>(ogg.begin(), ogg.end())});
    }
    return files;
}

// The bank slot, the sound's name and the .snd file name all come from the same index through
// InterfaceSoundName, which keeps them matched. The loop includes kVAGSoundIndex itself, so the
// VAG sound takes the slot after the last tone.
sample_pack::PackFiles InterfaceSoundFiles(std::string* error) {
    Released<SoundBank> bank(static_cast<SoundBank*>(SoundBank::Create()));
    if (bank.object == nullptr) {
        *error = "cannot make the interface sound bank";
        return {};
    }
    bank.object->SetName(String(kInterfaceBankName));
    sample_pack::PackFiles files;
    for (u32 i = 0; i <= kVAGSoundIndex; ++i) {
        const std::string name = InterfaceSoundName(i);
        std::vector<u8> bytes;
        if (i == kVAGSoundIndex) {
            bytes = VAGSoundBytes();
        } else {
            // Twelve steps double the pitch: sound 0 is 330 Hz and sound 12 is 660 Hz.
            const float frequency = kFirstInterfaceFrequency * std::pow(2.0f, static_cast<float>(i) / 12.0f);
            const std::vector<uint8_t> tone = OggFixtures::MakeOggTone(kInterfaceRate, 1, kInterfaceFrames, frequency);
            bytes.assign(tone.begin(), tone.end());
        }
        Released<SNDSound> sound(static_cast<SNDSound*>(SNDSound::Create()));
        if (bytes.empty() || sound.object == nullptr) {
            *error = "cannot make the interface sound " + name;
            return {};
        }
        sound.object->SetName(String(name.c_str()));
        if (!bank.object->SetSound(i, sound.object)) {
            *error = "cannot add the interface sound " + name;
            return {};
        }
        files.push_back({"Resources/Sounds/" + name + ".snd", std::move(bytes)});
    }
    File file;
    if (!OpenMemoryFile(file, "") || !bank.object->WriteFile(file)) {
        *error = "cannot write the interface sound bank";
        return {};
    }
    const std::string bankBytes = MemoryFileBytes(file);
    // The bank can be serialised only once its slots are filled, yet it is listed ahead of its
    // sounds.
    files.insert(files.begin(), {std::string("Resources/SoundBanks/") + kInterfaceBankName + ".snb",
                                 std::vector<u8>(bankBytes.begin(), bankBytes.end())});
    return files;
}

// A scene outside kMusicScenes is left untouched and counts as success. If a track cannot be made,
// the tracks set before it stay in the player.
bool ListMusic(Scene& scene, const char* sceneName, std::string* error) {
    bool listed = false;
    for (const char* name : kMusicScenes) {
        listed = listed || std::string(name) == sceneName;
    }
    if (!listed) {
        return true;
    }
    SceneMusicPlayer* player = scene.GetMusicPlayer();
    if (player == nullptr) {
        *error = std::string("the scene ") + sceneName + " has no music player";
        return false;
    }
    for (u32 track = 0; track < kTrackCount; ++track) {
        Released<SNDMusic> music(static_cast<SNDMusic*>(SNDMusic::Create()));
        if (music.object == nullptr) {
            *error = std::string("cannot make the music ") + kTracks[track];
            return false;
        }
        music.object->SetName(String(kTracks[track]));
        player->SetMusic(track, music.object);
    }
    return true;
}

}  // namespace sample_music
