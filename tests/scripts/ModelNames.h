/*
 * Keeps the text of each model name in one place, so the tests that use it cannot drift apart in
 * spelling. The constants are inline, so every file that includes them shares one definition. They
 * are plain pointers, so == compares addresses; compare the text with strcmp or a std::string.
 */
#pragma once

// The names of the compiled models that several test files drive, one
// constant each (k and the model's name).

inline constexpr const char* kCutsceneManager = "CutsceneManager";
inline constexpr const char* kGenericPopupAI = "GenericPopupAI";
inline constexpr const char* kHUDInGame = "HUDInGame";
// Constants drop the underscore that the model name has, here "HUDInGameMiniGameBoat_PopUp", so
// take the text from the value and not from the identifier.
inline constexpr const char* kHUDInGameMiniGameBoatPopUp = "HUDInGameMiniGameBoat_PopUp";
inline constexpr const char* kHUDManagerAI = "HUDManagerAI";
inline constexpr const char* kHUDManagerInGameAI = "HUDManagerInGameAI";
inline constexpr const char* kHUDTipsTutoManager = "HUDTipsTutoManager";
inline constexpr const char* kInputManager = "InputManager";
inline constexpr const char* kItemFeedbackAI = "ItemFeedbackAI";
inline constexpr const char* kKorvaMenuAI = "KorvaMenuAI";
inline constexpr const char* kLoadingAI = "LoadingAI";
inline constexpr const char* kLoginAI = "LoginAI";
// stand_in has a constant of the same name and text. A file that sees both through a
// using-directive must qualify the one it means.
inline constexpr const char* kMainAI = "MainAI";
inline constexpr const char* kMainMenuAI = "MainMenuAI";
inline constexpr const char* kMissionManagerAI = "MissionManagerAI";
inline constexpr const char* kMusicAI = "MusicAI";
inline constexpr const char* kPauseAI = "PauseAI";
inline constexpr const char* kPowerBlizzardAI = "PowerBlizzardAI";
inline constexpr const char* kPowerBlizzardImpactAI = "PowerBlizzard_ImpactAI";
inline constexpr const char* kPowerBlizzardUnitAI = "PowerBlizzard_UnitAI";
inline constexpr const char* kPowerBoltAI = "PowerBoltAI";
inline constexpr const char* kPowerBoltManagerAI = "PowerBoltManagerAI";
inline constexpr const char* kPowerCrushStoneAI = "PowerCrush_StoneAI";
inline constexpr const char* kPowerFireballAI = "PowerFireballAI";
inline constexpr const char* kPowerFloodAI = "PowerFloodAI";
inline constexpr const char* kPowerRainAI = "PowerRainAI";
// Not every name ends in AI: this one and PowerTornado do not, while PowerBoltManagerAI does.
inline constexpr const char* kPowerRainManager = "PowerRainManager";
inline constexpr const char* kPowerRiftAI = "PowerRiftAI";
inline constexpr const char* kPowerRiftUnitAI = "PowerRift_UnitAI";
inline constexpr const char* kPowerTempestAI = "PowerTempestAI";
inline constexpr const char* kPowerTornado = "PowerTornado";
inline constexpr const char* kPowerTsunamiWaveAI = "PowerTsunami_WaveAI";
inline constexpr const char* kRollingStonePathAI = "RollingStonePathAI";
inline constexpr const char* kSaveAI = "SaveAI";
inline constexpr const char* kSoundManagerAI = "SoundManagerAI";
inline constexpr const char* kStartMenuAI = "StartMenuAI";
inline constexpr const char* kVideoManagerAI = "VideoManagerAI";
