#pragma once

// The missions: the events document and the main model's documents
// under data/, the sample mission, its level and its waves among them.

#include "SamplePackFiles.h"

namespace sample_pack {

// The events document of the missions: conditions "Always" (true) and
// "ObjectiveReached" (waits for the event "onObjectiveReached"), actions
// "AnnounceObjective" (MissionManagerAI.onReceiveEvent on the player's
// user, the event name "ObjectiveReached") and "ShowBox" (Probe.onX on the
// object SampleBox), the object SampleBox of player 1, the scene's object
// tagged "SampleBox". Beside them the document holds the tower's
// "TowerBuilt", the camera's intro (cut-scene mode, the rig's clip 0, back
// to the tower) and the sample mission's text pop-up, victory and defeat.
// data/TriggerSettings.xml as it stands; empty, with *error set when error
// is given, when it cannot be read.
constexpr const char* kTriggerSettingsName = "TriggerSettings";
constexpr const char* kTriggerSettingsPath = "Resources/XML/TriggerSettings.xml";
PackFiles TriggerSettingsFiles(std::string* error = nullptr);

// The downloadable content's button navigation graphs, under its folder
// (DLC01/Resources/XML/), which MainAI loads once the content settings are.
inline constexpr const char* kContentFolder = "DLC01";
inline constexpr const char* kContentNavigationGraphs[] = {
    "Graph_MenuEndless_DLC",
    "Graph_MenuMultiCoop_DLC",
    "Graph_MenuMultiVersus_DLC",
};

// The main model's documents, data/<name>.xml as they stand: the default
// session settings (demo mode off), the version file (the tablet game) and
// the files it names (the graphic configuration list of three
// configurations, each with its integrated twin, the continue settings), the
// resource-name configurations, the default configuration's integrated
// twin, the tablet menus' navigation graph, the preload settings, the
// sample mission with its level (scene L01) and the level's light settings,
// the second mission (the same level) and both missions' waves.
inline constexpr const char* kFlowDocuments[] = {
    "DefaultSessionUserSettingsKVRX_Low",
    "VersionUserSettingsDovovoviruPremium",
    "XMLNameConfig_Low",
    "XMLNameConfig_DLCIntegrated_Low",
    "GraphicConfigListTablet",
    "GraphicConfigTabletLow",
    "GraphicConfigTabletLow_DLCIntegrated",
    // the list's two other configurations and their integrated twins
    "GraphicConfigTabletMedium",
    "GraphicConfigTabletMedium_DLCIntegrated",
    "GraphicConfigTabletHigh",
    "GraphicConfigTabletHigh_DLCIntegrated",
    "DefaultConfigDLCIntegratedLow",
    "FreemiumGameplayItems",
    "Graph_MenusTablet",
    "PreloadModelsSettings",
    "Mission01",
    "LevelIntro1",
    "LightSettings_L01",
    // the wave spawner's settings of the sample mission
    "WavesIntro1",
    // the second campaign mission, on the same level, and its waves
    "Mission02",
    "WavesIntro2",
    // the boat mini-game's settings of the sample mission
    "BoatMiniGameSettings",
    // the in-game HUD's tablet arcane GUI atlas
    "InGameArcane1",
    // the in-game HUD sets HUDManagerInGameAI loads, and the tablet GUI
    // atlases of the second arcane and the centre panel
    "InGameHUDConfig",
    "InGameArcane2",
    "InGameTabletCenter",
    // the stored settings the first save creates, named by the version file
    "DefaultStoredUserSettingsKVRX_Low",
    // the in-game cursor's tile bank (TilesManagerAI)
    "CursorFeedbacks",
    // the tips and tutorial messages HUDTipsTutoManager loads
    "TipsTuto",
    // the credits the help and options menu reads at the menus' set-up
    "Credits",
    // the HUD sprites' tile bank: two four-frame animations (SpriteAI)
    "HUDSprites",
    // the store's settings by platform, and the one this build names
    "EcoModelXMLNames",
    "StoreProducts",
    // the shop's icon regions in its sheet HUDPeltoShopIconGUI (HUDPeltoShopAI)
    "PeltoShopIcon",
    // the endless games on the first tower, each under its own name
    "MissionEndless_L00_Easy",
    "MissionEndless_L00_Hard",
};
// "Resources/XML/<name>.xml" for each of kFlowDocuments; empty, with
// *error set, when one cannot be read.
PackFiles FlowDocumentFiles(std::string* error);

}  // namespace sample_pack
