#pragma once

// The sample pack's sources: this header and SamplePack.cpp assemble the
// pack (WritePack); each family builds its files in a source and header of
// its own, which this header includes:
//   SampleLevel       the sample scene, the main user's scene, the level
//                     L01 (ground, ocean, sky, terrain) and its object models
//   SampleTower       the sample tower and the iron ball's paths over it
//   SampleUnits       the wave spawner's paths and units, their clips,
//                     sounds and effects
//   SamplePowerObjects  the powers' objects and effects (SamplePowers.h:
//                     the power settings)
//   SampleSounds      the positioned sounds (SampleMusic.h: the music and
//                     interface sounds)
//   SampleHUD         the HUD templates and their tag checks, the HUD's
//                     animation objects, atlases, sheets and fonts
//   SampleMenus       the menus' HUD templates, the splash and its movie,
//                     the shop's catalogue
//   SampleMissions    the events document and the main model's documents
//                     (the sample mission, its level and waves among them)
//   SampleConfig      the language files, aliases, package and input
//                     settings and the AI models' files
// SampleBuild.h holds the helpers they share. Text the sample ships
// (documents, HUD templates, language files) is kept under data/ and read
// through DataPath (SamplePackFiles.h).
//
// The sample pack: the game file Games/<name>.gam naming the camera model
// SampleCamera as its user camera model, the sample HUD, and the sample
// scene, all written by the engine's own savers:
//   Scenes/Sample.scn                 a box shape object under a directional
//                                     light, on a dark blue background
//   Scenes/MainUserScene.scn          the main user's scene: the light
//                                     alone, so that during a mission the
//                                     main user's view (drawn after the
//                                     players', not cleared) adds only its HUD
//   Resources/Meshes/SampleBox.msh    the box (2 units, centred on the origin)
//   Resources/Materials/SampleBox.mat its lit orange material
//   Models/SampleCamera.mdo           a camera placed to see the box centred
//   Models/SampleCameraGroup.mdo      a group whose first child is that camera
//   Scenes/L01.scn                    the sample level: an island ground
//                                     under the sun light "LightDir01", a
//                                     camera of its own (the scene's active
//                                     one), "Player1" carrying the models of
//                                     kPlayerModels, the plane
//                                     "OceanPlane", the "SkyDome", the
//                                     scene's ocean around the island and
//                                     a group of boxes merged at load
//   Resources/Meshes/L01Ground.msh    the ground (16 x 16 units, its top at 0)
//   Resources/Materials/L01Ground.mat its lit green material
//   Resources/Meshes/L01OceanPlane.msh, Resources/Materials/L01OceanPlane.mat
//   Resources/Meshes/L01SkyDome.msh, Resources/Materials/L01SkyDome.mat
// and the level's object models, which MainAI and the scene manager create:
//   Models/RT_Fwk_SceneManager.mdo    an empty object carrying the models of
//                                     kSceneManagerModels
//   Models/RT_Fwk_TilesManager.mdo    an empty object carrying TilesManagerAI
//   Models/RT_L01_Tower.mdo and the   the sample tower (TowerModelFiles)
//                                     files it needs
//   Models/RT_L01_Tower_Base.mdo      a box under the tower, its mesh and
//                                     material beside the others
//   Models/RT_L01_CameraMain.mdo      a group whose first child is a camera
//                                     placed as the level's own, carrying
//                                     the models of kCameraModels; the
//                                     group plays the rig bank's intro
//   Models/RT_Fwk_Player.mdo          a group whose first child is the target
//                                     marker, its mesh and material beside
//                                     the others
//   Models/<model>.mdo                an empty object for each of
//                                     kPowerMarkers
//   Models/RT_CameraLookAtTarget.mdo  the camera's look-at target, running CameraTargetAI
// and their AI models, likewise:
//   Resources/AIModels/<model>.aim    for the names of kObjectAIModels
// and the level's light settings (a flow document, below).
// and the plug-in's language files, read with the prefix "TextData_",
// from data/ as they stand:
//   Resources/XML/TextData_<suffix>.xml  the texts by id, one file for
//                                     each of kLanguageSuffixes
// and the menus' fonts, the sample font under three names:
//   Resources/Fonts/<name>.fnt        for the names of kMenuFontNames
// and the alias configuration MainAI loads into "xDefaultConfig":
//   Resources/XML/DefaultConfig.xml   the alias MainCamera for SampleCameraGroup,
//                                     RT_Fwk_Player for itself
// and the missions' events document (conditions, actions and objects),
// from data/ as it stands:
//   Resources/XML/TriggerSettings.xml
// and the power settings the sample mission names (SamplePowers.h):
//   Resources/XML/PowersSettings.xml
// and the package configuration ContentManagerAI loads into "xPackagesXML"
// when the game references the model PKG_Data_KVRX_LowXML, from data/:
//   Resources/XML/ContentSettingsKVRX_Low.xml  the game KVRX_Low (main
//                                     model MainAI) requiring two packages
//                                     with models, which both require a third
// and the input settings MainAI loads into "xInputSettings", from data/:
//   Resources/XML/InputsSettings.xml  a characters' speed per input kind
// and the documents the main model's start-up, splash, mission start and
// loading read, from data/<name>.xml for the names of kFlowDocuments:
//   Resources/XML/<name>.xml
// and the splash HUDs:
//   Resources/HUD/<name>.hud          from data/<name>.txt, for the names of
//                                     kSplashHUDs
//   Resources/Movies/SampleClip.ogg   the splash screen's movie
// and the game's user AI models, from their compiled tables and
// ModelDefaults.txt, with the HUDs they show:
//   Resources/AIModels/<model>.aim    MainAI, DebugConsoleAI, FakePlatformAI,
//                                     LeaderBoardsAI, ContentManagerAI,
//                                     DownloadableContentAI, PauseAI,
//                                     GameOverAI, MissionManagerAI,
//                                     CrashPreventionAI, LoginAI, StartMenuAI
//   Resources/HUD/HUDRatingScreen.hud from data/HUDRatingScreen.txt
//   Resources/HUD/HUDEventDebug.hud   from data/HUDEventDebug.txt
// and the shop's screens:
//   Resources/HUD/<name>.hud          from data/<name>.txt, for the names of
//                                     kShopHUDs
// and the in-game menus' HUDs:
//   Resources/HUD/<name>.hud          from data/<name>.txt, for the names of
//                                     kMenuHUDs
// and the main user's music tracks and interface sound bank
// (SampleMusic.h), the tracks listed in the music section of
// MainUserScene and L01.

#include <string>

#include "SamplePackFiles.h"

#include "SampleConfig.h"
#include "SampleHUD.h"
#include "SampleLevel.h"
#include "SampleMenus.h"
#include "SampleMissions.h"
#include "SamplePowerObjects.h"
#include "SampleSounds.h"
#include "SampleTower.h"
#include "SampleUnits.h"

namespace sample_pack {

// The game file: version 17, the identifier, the options of a new game,
// SampleCamera as the user camera model, the main model as its only user
// AI model, the scenes MainUserScene and L01, and the reference to
// kContentDataModel.
std::vector<u8> GameFile(u32 identifier);

// Writes "<folder>/app/native/KVRX_Low.vdk" holding Games/<game>.gam, the
// sample HUD, the sample scene's files, the level's models, the power
// objects' models and their AI models, the wave spawner's objects, the
// sounds, the music, the language files, the alias
// configuration, the package configuration, the input settings, the user AI
// models and their HUDs, the in-game menus' HUDs, the splash HUDs, the main
// model's documents, the shop's catalogue, the checked power settings, and
// `parts` part files
// beside it (.s01, .s02, ...).
// Returns the pack path; empty, with *error set, on failure.
std::string WritePack(const std::string& folder, u32 identifier, u32 parts, const std::string& game,
                      std::string* error);

}  // namespace sample_pack
