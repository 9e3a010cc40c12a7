#pragma once

// The main user's music and interface sounds, generated:
//   Resources/Musics/<track>.mus      kTrackCount music tracks, Ogg Vorbis
//                                     stereo at kMusicRate, kMusicSeconds
//                                     loops of whole cycles (no seam): track
//                                     0 the arpeggio kMenuArpeggio, each
//                                     other track the steady tone of
//                                     kTrackTones
//   Resources/SoundBanks/SoundBank_FX_MainUserSounds.snb
//                                     the interface bank: the sounds of
//                                     kInterfaceSounds at indexes 0-22, the
//                                     VAG sound at kVAGSoundIndex
//   Resources/Sounds/<sound>.snd      the interface sounds: Ogg Vorbis mono
//                                     tones at kInterfaceRate, sound i a
//                                     semitone above sound i - 1 from
//                                     kFirstInterfaceFrequency; the VAG
//                                     sound a square wave of
//                                     kVAGFrequency at kVAGRate
// The scenes of kMusicScenes list the tracks at indexes 0 to
// kTrackCount - 1 in their music section.

#include <string>

#include "SamplePack.h"

class Scene;

namespace sample_music {

// By index: the menu, game over, day game, atmospheres 1-3, night game,
// harbour by day and at night.
inline constexpr const char* kTracks[] = {
    "Music_Menu",         "Music_GameOver",    "Music_InGame", "Music_Atmosphere01", "Music_Atmosphere02",
    "Music_Atmosphere03", "Music_InGameNight", "Music_Harbor", "Music_HarborNight",
};
constexpr u32 kTrackCount = sizeof(kTracks) / sizeof(kTracks[0]);
constexpr u32 kMusicRate = 44100;
constexpr u32 kMusicChannels = 2;
constexpr u32 kMusicSeconds = 4;
constexpr float kMusicAmplitude = 0.3f;
// Track 0's notes in turn, kArpeggioNoteFrames each, over and over.
inline constexpr float kMenuArpeggio[] = {440.0f, 554.0f, 659.0f, 554.0f};
constexpr u32 kArpeggioNoteFrames = kMusicRate / 2;
// Whole hertz: a whole number of cycles in the loop. Track 0's entry is
// unused.
inline constexpr float kTrackTones[kTrackCount] = {0.0f,   262.0f, 294.0f, 330.0f, 349.0f,
                                                   392.0f, 494.0f, 523.0f, 587.0f};
// The scenes the flow enters.
inline constexpr const char* kMusicScenes[] = {sample_pack::kMainUserSceneName, sample_pack::kLevelSceneName};

constexpr const char* kInterfaceBankName = "SoundBank_FX_MainUserSounds";
// By bank index, the names the music model plays them by.
inline constexpr const char* kInterfaceSounds[] = {
    "PartyBegin",         "NewWave",        "EndlessFinish",     "EndlessFinishLoop", "MissionWin",
    "MissionWinLoop",     "MissionLoose",   "MissionLooseLoop",  "MiniGameAlert",     "MiniGameSuccess",
    "MiniGameLoose",      "NewHighScore",   "StartAtmosphere01", "ToAtmosphere01",    "ToAtmosphere02",
    "ToAtmosphere03",     "Menu_Select",    "Menu_Move",         "Menu_Transition",   "Multiplier",
    "MultiplierSubtitle", "ScoreAnimation", "StartButton",
};
constexpr u32 kInterfaceSoundCount = sizeof(kInterfaceSounds) / sizeof(kInterfaceSounds[0]);
constexpr u32 kInterfaceRate = 22050;
constexpr u32 kInterfaceFrames = kInterfaceRate / 5;
constexpr float kFirstInterfaceFrequency = 330.0f;
constexpr u32 kVAGSoundIndex = kInterfaceSoundCount;
constexpr const char* kVAGSoundName = "UI_VAGTone";
constexpr u32 kVAGRate = 44100;
// 100 samples a period at 44100 Hz.
constexpr float kVAGFrequency = 441.0f;
constexpr u32 kVAGFrames = kVAGRate / 4;
// The square wave's nibble (and its negative) under shift kVAGShift:
// samples of +-(kVAGNibble << 12 >> kVAGShift).
constexpr u8 kVAGNibble = 6;
constexpr u8 kVAGShift = 2;

// The sound resource at a bank index: "UI_<name>" for the Ogg sounds,
// kVAGSoundName at kVAGSoundIndex, "" past it.
std::string InterfaceSoundName(u32 index);

// The tracks' files; empty, with *error set, when one cannot be made.
sample_pack::PackFiles MusicFiles(std::string* error);
// The interface bank and its sounds, likewise.
sample_pack::PackFiles InterfaceSoundFiles(std::string* error);
// Lists the tracks in the scene's music section when sceneName is one of
// kMusicScenes; false, with *error set, when the scene has no music
// player.
bool ListMusic(Scene& scene, const char* sceneName, std::string* error);

}  // namespace sample_music
