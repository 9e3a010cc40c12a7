#pragma once

// The positioned sounds' emitter and its generated tones (the music and
// interface sounds are SampleMusic.h).

#include "SamplePackFiles.h"

namespace sample_pack {

// The positioned sounds' emitter model SoundManagerAI creates by its alias
// "RT_Sound_Manager": an empty object whose sound bank kToneBankName holds
// kToneCount generated tones at indexes 0 to kToneCount - 1, tone i a
// semitone above tone i - 1 from kFirstToneFrequency, kToneSeconds long.
constexpr const char* kSoundEmitterModel = "RT_Sound_Manager";
constexpr const char* kToneBankName = "SoundBank_FX_Powers";
constexpr u32 kToneCount = 27;
constexpr float kFirstToneFrequency = 220.0f;
constexpr float kToneSeconds = 0.25f;
constexpr u32 kToneRate = 22050;
// "PowerTone00" to "PowerTone26".
std::string ToneName(u32 index);
// Models/RT_Sound_Manager.mdo, Resources/SoundBanks/<bank>.snb and
// Resources/Sounds/<tone>.snd for each tone (Ogg Vorbis); empty, with
// *error set, when one cannot be written.
PackFiles SoundFiles(std::string* error);

}  // namespace sample_pack
