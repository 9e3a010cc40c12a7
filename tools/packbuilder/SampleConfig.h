#pragma once

// The game's configuration: the resource aliases, the language files, the
// package and input settings, and the AI models whose files the pack holds.

#include "SamplePackFiles.h"

namespace sample_pack {

// The resource alias configuration: one ResourcesName block, the camera
// alias and the power markers' aliases.
constexpr const char* kAliasConfigName = "DefaultConfig";
constexpr const char* kAliasConfigPath = "Resources/XML/DefaultConfig.xml";
constexpr const char* kCameraAlias = "MainCamera";
// The campaign's mission aliases "Mission01" to "Mission15": each names the
// sample mission, whose own alias reads back as "Mission01", but the second
// one, which names the second mission.
constexpr int kCampaignMissionCount = 15;
constexpr const char* kCampaignMissionName = "Mission01";
constexpr int kSecondMissionNumber = 2;
constexpr const char* kSecondMissionName = "Mission02";

// The endless missions the tablet's tower list can start: the first
// tower, easy and hard, on the sample mission's level. Each is a document
// of its own, aliased under its own name.
inline constexpr const char* kEndlessMissionNames[] = {
    "MissionEndless_L00_Easy",
    "MissionEndless_L00_Hard",
};

// The compiled models of the level's objects whose files the pack holds.
inline constexpr const char* kObjectAIModels[] = {
    "SceneManagerAI",
    "LightManager",
    "DecalManagerAI",
    "PowerManagerAI",
    "PowerFireballManagerAI",
    "PowerFireballAI",
    "DecalAI",
    "HUDAnimation",
    "PowerCrushAI",
    "PowerCrush_StoneAI",
    "PowerGeneric_ImpactSensorAI",
    "PowerRainManager",
    "PowerRainAI",
    "PowerBoltManagerAI",
    "PowerBoltAI",
    "LineRenderer",
    // The score keeper and its angel planes.
    "ScoreManagerAI",
    "AngelPlaneAI",
    "PowerFirewallAI",
    "PowerFirewall_UnitAI",
    "PowerMeteorsAI",
    "PowerMeteors_MeteorAI",
    // The rift and its units.
    "PowerRiftAI",
    "PowerRift_UnitAI",
    // The wave spawner, its paths and the units' shared model.
    "CharacterFactoryAI",
    "PathAI",
    "PathQueueManagerAI",
    "CharacterAI",
    // The units' effect pools and the pooled un-pop effect.
    "CharacterFxManager",
    "CharacterUnPopFxAI",
    // The priests' protection shield.
    "PriestProtectionAI",
    // The tower, its blocks and steps, and the level's merged group.
    "TowerAI",
    "TowerBlockAI",
    "BuildingStepAI",
    "PeltoUtil_MergeChildrenAtLoad",
    // The game camera and its tuning models.
    "CameraController",
    "CameraMouseController",
    "CameraPadController",
    "CameraKinectController",
    // The camera's look-at target.
    "CameraTargetAI",
    // The boat mini-game on the scene manager, and the harbour stones.
    "BoatMiniGameAI",
    "BoatMiniGame_StonesFeedBack",
    // The flood, its wave and its puddles.
    "PowerFloodAI",
    "PowerTsunami_WaveAI",
    "PowerTsunami_PuddlesAI",
    // The blizzard, its units and its ice-shatter impacts.
    "PowerBlizzardAI",
    "PowerBlizzard_UnitAI",
    "PowerBlizzard_ImpactAI",
    // The iron ball, its ball, impact object and crater, and its paths.
    "PowerRollingStoneAI",
    "PowerRollingStone_StoneAI",
    "PowerRollingStone_SensorImpact",
    "ObjectFadeAI",
    "RollingStonePathAI",
    // The tornado and the tempest.
    "PowerTornado",
    "PowerTempestAI",
    // The tile banks' manager, its tile, frame and animation objects, and
    // the HUD sprite that draws a tile.
    "TilesManagerAI",
    "TilesAI",
    "TilesEntryAI",
    "TilesAnimationAI",
    "SpriteAI",
};

// The language files (pack path, bytes), data/TextData_<suffix>.xml as
// they stand, one for each language the settings offer: one element per
// text, the id its name and the text its attribute "txt"; every file holds
// the ids of the English one. Empty, with *error set when error is given,
// when one cannot be read.
constexpr const char* kLanguageFilePrefix = "TextData_";
inline constexpr const char* kLanguageSuffixes[] = {"eng", "fre", "bre", "ita", "spa", "rus", "ger"};
PackFiles LanguageFiles(std::string* error = nullptr);

// The alias configuration file (pack path, bytes).
PackFiles AliasConfigFiles();

// The input settings: per input kind (the element named as MainAI names
// the kind), the speed ratio of the characters; data/InputsSettings.xml,
// empty (with *error set when error is given) when it cannot be read.
constexpr const char* kInputSettingsName = "InputsSettings";
constexpr const char* kInputSettingsPath = "Resources/XML/InputsSettings.xml";
PackFiles InputSettingsFiles(std::string* error = nullptr);
// The package configuration of the game, and the model whose reference
// tells the content manager to read it.
constexpr const char* kContentSettingsName = "ContentSettingsKVRX_Low";
constexpr const char* kContentSettingsPath = "Resources/XML/ContentSettingsKVRX_Low.xml";
constexpr const char* kContentDataModel = "PKG_Data_KVRX_LowXML";
// Referenced beside it: the flow attaches the economy and shop models (in
// tablet play).
constexpr const char* kMonetizedModel = "PKG_Main_Freemium_PeltoShop";
inline constexpr const char* kContentPackages[] = {"Menus", "Social", "Platform"};

// The package configuration file (pack path, bytes), data/<kContentSettingsName>.xml;
// empty, with *error set when error is given, when it cannot be read.
PackFiles ContentSettingsFiles(std::string* error = nullptr);

// The user AI models the game attaches to its default user: the main
// model, which attaches the others itself.
inline constexpr const char* kGameAIModels[] = {"MainAI"};
// The compiled models whose files the pack holds. One name a line, so that
// parallel additions merge cleanly.
inline constexpr const char* kUserAIModels[] = {
    "MainAI",
    "DebugConsoleAI",
    "FakePlatformAI",
    "LeaderBoardsAI",
    "ContentManagerAI",
    "DownloadableContentAI",
    "PauseAI",
    "GameOverAI",
    "MissionManagerAI",
    "LoadingAI",
    "SaveAI",
    "CrashPreventionAI",
    "LoginAI",
    "StartMenuAI",
    "FacebookAI",
    "StatisticsAI",
    "RateApplicationAI",
    "LumraAI",
    "AchievementsAI",
    "ChallengeAI",
    "HUDManagerAI",
    "MenuManagerAI",
    "HUDCursorAI",
    "MenuManagerXBox",
    "GiftManagerAI",
    "SponsorAI",
    "InputManager",
    "HUDAnimationFactory",
    "PlayerAI",
    // each player's rumble mixer
    "VibrationAI",
    "GenericPopupAI",
    // the menu screens, the notification popup and the stand-ins they attach
    "KorvaMenuAI",
    "NotificationPopupAI",
    "ChallengeHUDManagerAI",
    "WatermarkDebugVersionAI",
    "HUDObjectInfoDebug",
    // the main menu
    "MainMenuAI",
    "SoundManagerAI",
    // the in-game HUD: its loader and the HUD of play
    "HUDManagerInGameAI",
    "HUDInGame",
    // the main user's music and interface sounds
    "MusicAI",
    // the players' in-game cursors and the main user's touch echoes
    "InGameCursorAI",
    "TouchFXManagerAI",
    // the in-game tips and the item feedback overlays
    "HUDTipsTutoManager",
    "ItemFeedbackAI",
    // the in-game text pop-up's validate button
    "HUDKinectValidateButtonAI",
    // each player's cut-scenes and the full-screen videos
    "CutsceneManager",
    "VideoManagerAI",
    // the menus' scrolling banner
    "ScrollingLabelAI",
    // the platform's input tables and the help and options menu
    "InputEnums",
    "HelpOptionAI",
    // the boat mini-game's HUD and its offer pop-up
    "HUDMinigameBoatAI",
    "HUDInGameMiniGameBoat_PopUp",
    // the economy model
    "InAppManagerAI",
    // the economy manager and the items in play
    "FreemiumGameplayManagerAI",
    "UsableItemsManagerAI",
    // the shop screens
    "HUDPeltoShopAI",
    // the main menu's carousel drag
    "ScrollItems",
};

// The user AI models' files (pack path, bytes): each model's compiled
// tables with its defaults; empty, with *error set, when a model is not
// linked or its defaults are refused.
PackFiles UserModelFiles(std::string* error);
// The AI models of kObjectAIModels, likewise.
PackFiles ObjectAIModelFiles(std::string* error);

}  // namespace sample_pack
