#pragma once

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
// and the plug-in's language files, read with the prefix "TextData_":
//   Resources/XML/TextData_eng.xml    English texts by id
//   Resources/XML/TextData_fre.xml    French texts by id
//   Resources/XML/TextData_rus.xml    Russian texts of the menu screen
// and the menus' fonts, the sample font under three names:
//   Resources/Fonts/<name>.fnt        for the names of kMenuFontNames
// and the alias configuration MainAI loads into "xDefaultConfig":
//   Resources/XML/DefaultConfig.xml   the alias MainCamera for SampleCameraGroup,
//                                     RT_Fwk_Player for itself
// and the missions' events document (conditions, actions and objects):
//   Resources/XML/TriggerSettings.xml
// and the power settings the sample mission names (SamplePowers.h):
//   Resources/XML/PowersSettings.xml
// and the package configuration ContentManagerAI loads into "xPackagesXML"
// when the game references the model PKG_Data_KVRX_LowXML:
//   Resources/XML/ContentSettingsKVRX_Low.xml  the game KVRX_Low (main
//                                     model MainAI) requiring two packages
//                                     with models, which both require a third
// and the input settings MainAI loads into "xInputSettings":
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
// and the in-game menus' HUDs:
//   Resources/HUD/<name>.hud          from data/<name>.txt, for the names of
//                                     kMenuHUDs
// and the main user's music tracks and interface sound bank
// (SampleMusic.h), the tracks listed in the music section of
// MainUserScene and L01.

#include <array>
#include <string>
#include <utility>
#include <vector>

#include "EngineCore/LowLevel/Core/Base/Types.h"
#include "EngineCore/LowLevel/Core/Math/Quaternion.h"
#include "EngineCore/LowLevel/Core/Math/Vector.h"

namespace sample_pack {

using PackFiles = std::vector<std::pair<std::string, std::vector<u8>>>;

constexpr const char* kSceneName = "Sample";
constexpr const char* kBoxName = "SampleBox";
constexpr const char* kCameraModelName = "SampleCamera";
constexpr const char* kCameraGroupModelName = "SampleCameraGroup";
// The camera rig's intro (its bank's clip 0, channel "Cam01_Intro"): half
// a turn round the tower at that radius and height, looking at a point of
// the tower's axis, in 240 key frames (4 s at 60 a second).
constexpr const char* kCameraRigBankName = "SampleCameraRig";
constexpr const char* kCameraIntroClipName = "Cam01_Intro";
constexpr const char* kCameraIntroChannel = "Cam01_Intro";
constexpr float kCameraIntroRadius = 20.0f;
constexpr float kCameraIntroHeight = 9.0f;
constexpr float kCameraIntroTargetHeight = 2.0f;
constexpr u32 kCameraIntroSteps = 8;
constexpr u32 kCameraIntroLastKeyFrame = 240;

constexpr const char* kScenePath = "Scenes/Sample.scn";
// The main user's scene, the splash's and the menu's.
constexpr const char* kMainUserSceneName = "MainUserScene";
constexpr const char* kMainUserScenePath = "Scenes/MainUserScene.scn";
// The sample mission's level scene.
constexpr const char* kLevelSceneName = "L01";
constexpr const char* kLevelScenePath = "Scenes/L01.scn";
constexpr const char* kGroundName = "L01Ground";
constexpr const char* kGroundMeshPath = "Resources/Meshes/L01Ground.msh";
constexpr const char* kGroundMaterialPath = "Resources/Materials/L01Ground.mat";
constexpr const char* kMeshPath = "Resources/Meshes/SampleBox.msh";
constexpr const char* kMaterialPath = "Resources/Materials/SampleBox.mat";
constexpr const char* kCameraModelPath = "Models/SampleCamera.mdo";
constexpr const char* kCameraGroupModelPath = "Models/SampleCameraGroup.mdo";

// The resource alias configuration: one ResourcesName block, the camera
// alias and the power markers' aliases.
constexpr const char* kAliasConfigName = "DefaultConfig";
constexpr const char* kAliasConfigPath = "Resources/XML/DefaultConfig.xml";
constexpr const char* kCameraAlias = "MainCamera";
// The campaign's mission aliases "Mission01" to "Mission15": each names the
// sample mission, whose own alias reads back as "Mission01".
constexpr int kCampaignMissionCount = 15;
constexpr const char* kCampaignMissionName = "MissionIntro1";

// 0xRRGGBBAA. The fragment stage doubles lit colours, so the box is
// authored at half its intended orange: its three faces in view (lit at
// about 0.77, 0.51 and 0.38 of the light) come out near F08F29, B66B1E
// and 985919.
constexpr u32 kBackgroundColor = 0x1A2A4CFF;
constexpr u32 kAmbientColor = 0x404040FF;
constexpr u32 kBoxDiffuseColor = 0x784614FF;
constexpr u32 kBoxAmbientColor = 0x784614FF;
constexpr u32 kLightColor = 0xFFFFFFFF;
constexpr float kBoxSide = 2.0f;
constexpr u32 kGroundDiffuseColor = 0x2F5A24FF;
constexpr float kGroundSide = 16.0f;
constexpr float kGroundThickness = 0.5f;
// Surface ids of the level's colliders (their material's extra byte), which
// the player's pointer ray reports: the ground and the tower's boxes.
constexpr u8 kGroundSurface = 0;
constexpr u8 kTowerSurface = 1;

// The level's tagged objects, by scene object id.
constexpr u32 kLevelGroundID = 1;
constexpr u32 kLevelLightID = 2;
constexpr u32 kLevelCameraID = 3;
constexpr u32 kLevelPlayerID = 4;
constexpr u32 kLevelOceanPlaneID = 5;
constexpr u32 kLevelSkyDomeID = 6;
constexpr const char* kSunLightTag = "LightDir01";
// The level's collider surfaces the rift reads under a unit's point or
// the cursor: the tower base's front face (surface 1, a wall) and two
// raised steps on the workers' paths (surfaces 3 and 4). Each is a box
// shape with a collider, its mesh and material named after it, the
// material's extra byte its surface.
struct LevelCollider {
    u32 id;
    const char* name;
    u8 surface;
    Vector3 centre;
    Vector3 size;
    u32 color;
};
inline constexpr LevelCollider kLevelColliders[] = {
    {40, "L01TowerFace", 1, {0.0f, 0.75f, 2.55f}, {5.0f, 1.5f, 0.1f}, 0x50483CFF},
    {41, "L01RaisedStep", 3, {-5.5f, 0.15f, 2.0f}, {1.5f, 0.3f, 1.5f}, 0x4A5A30FF},
    {42, "L01HighStep", 4, {5.5f, 0.3f, 3.0f}, {1.5f, 0.6f, 1.5f}, 0x5A5A38FF},
};
constexpr const char* kPlayerTag = "Player1";
constexpr const char* kOceanPlaneTag = "OceanPlane";
constexpr const char* kSkyDomeTag = "SkyDome";
constexpr const char* kOceanPlaneName = "L01OceanPlane";
constexpr const char* kSkyDomeName = "L01SkyDome";
constexpr u32 kOceanPlaneColor = 0x1E4A78FF;
constexpr u32 kSkyDomeColor = 0x8CB4DCFF;
constexpr float kSkyDomeRadius = 90.0f;
// The scene's ocean: its surface just under the ground's top, a 16 x 16
// grid of 8-unit cells (finer grids cost the software rasteriser of the
// headless runs seconds a frame).
constexpr float kOceanLevel = -0.3f;
constexpr u16 kOceanGridSize = 16;
constexpr float kOceanCellSize = 8.0f;
constexpr float kOceanPatchSize = 64.0f;
constexpr u32 kOceanWaterColor = 0x1E5A8CFF;
// What the water reflects: a sea blue at half strength.
constexpr u32 kOceanColor = 0x2E6EA07F;

// The level's object models.
constexpr const char* kSceneManagerModel = "RT_Fwk_SceneManager";
constexpr const char* kTilesManagerModel = "RT_Fwk_TilesManager";
constexpr const char* kTowerModel = "RT_L01_Tower";
constexpr const char* kTowerBaseModel = "RT_L01_Tower_Base";
constexpr const char* kLevelCameraModel = "RT_L01_CameraMain";
// The player object the player model makes by alias (the alias is the
// model's name) when a scene has no "Player1": a group whose first child
// is the target marker, a small flat box.
constexpr const char* kPlayerModel = "RT_Fwk_Player";
constexpr const char* kPlayerMarkerMesh = "RT_Fwk_PlayerMarker";
constexpr u32 kPlayerMarkerColor = 0xF0D040FF;
constexpr float kPlayerMarkerSide = 0.6f;
constexpr float kPlayerMarkerHeight = 0.1f;
constexpr u32 kTowerBaseColor = 0x50483CFF;
// The base's size; it stands on the ground, centred on the origin.
constexpr float kTowerBaseSide = 5.0f;
constexpr float kTowerBaseHeight = 1.5f;
// The AI models the scene manager object carries, in order. One name a
// line.
inline constexpr const char* kSceneManagerModels[] = {
    "SceneManagerAI",
    "CharacterFactoryAI",
    // The units' effect pools.
    "CharacterFxManager",
    "LightManager",
    "DecalManagerAI",
    "BoatMiniGameAI",
};
// The AI models the level's "Player1" object carries, in order.
inline constexpr const char* kPlayerModels[] = {
    "PowerManagerAI",
    "ScoreManagerAI",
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
// The tile bank objects made by alias: (alias and model name, its model).
struct TileObjectModel {
    const char* model;
    const char* ai;
};
inline constexpr TileObjectModel kTileObjectModels[] = {
    {"RT_Fwk_Tiles", "TilesAI"},
    {"RT_Fwk_TilesEntry", "TilesEntryAI"},
    {"RT_Fwk_TilesAnimation", "TilesAnimationAI"},
    {"RT_Fwk_HUDSprite", "SpriteAI"},
};
// The in-game cursor's tile bank atlas: eight 32-pixel frames in a row.
constexpr const char* kCursorFeedbacksAtlas = "CursorFeedbacksAtlas";
// The AI models the camera of RT_L01_CameraMain carries, in order, and the
// object model of its look-at target (an empty object).
inline constexpr const char* kCameraModels[] = {
    "CameraController",
    "CameraMouseController",
    "CameraPadController",
    "CameraKinectController",
};
constexpr const char* kCameraTargetModel = "RT_CameraLookAtTarget";
// The arcanes the sample's player plays: Fire, Water and Air, the Player1
// instance's nNbPlayingArcanes.
constexpr float kPlayingArcanes = 3.0f;
// The powers the power manager creates by alias for the arcanes the sample
// plays, and the empty marker models they stand for until the powers' own
// objects come.
// (None left: the tornado and the tempest have their own objects.)
struct PowerMarker {
    const char* alias;
    const char* model;
};
inline constexpr std::array<PowerMarker, 0> kPowerMarkers{};

// The fireball power's objects. The launcher stands under the power's
// alias and carries kFireballLauncherModels; it creates the fireballs by
// the names of PowerFireballManagerAI's tFireballUnitNameLevel (the first
// for its pool, the others fixed). A fireball is a group with the sphere's
// mesh and body, carrying kFireballModels, whose children are, in order,
// its sensor, its heat-wave plane, its impact effect and its trail (effect
// objects of one particle system each).
constexpr const char* kFireballLauncherAlias = "Fireball";
constexpr const char* kFireballLauncherModel = "RT_Power_Fireball";
inline constexpr const char* kFireballLauncherModels[] = {"PowerFireballManagerAI"};
inline constexpr const char* kFireballUnits[] = {"PowerFireball_Level1", "PowerFireball_Level2",
                                                 "PowerFireball_Level3"};
inline constexpr const char* kFireballModels[] = {"PowerFireballAI"};
constexpr const char* kFireballMeshName = "PowerFireball";
constexpr const char* kHeatWaveName = "PowerFireball_HeatWave";
constexpr float kFireballRadius = 0.6f;
constexpr float kHeatWaveSide = 3.0f;
constexpr u32 kFireballColor = 0xE05A14FF;
// The particle systems of the fireball's impact effect and trail.
constexpr const char* kImpactParticlesName = "PowerFireball_Impact";
constexpr const char* kTrailParticlesName = "PowerFireball_Trail";
constexpr u32 kHeatWaveColor = 0xFFB46440;
// The decal projectors DecalManagerAI creates by its sImpactDecalModelName
// and sBurningDecalModelName, each carrying kDecalModels and projecting the
// generated scorch texture (kScorchTextureSide pixels a side, black at the
// centre fading to transparent at the rim).
constexpr const char* kImpactDecalModel = "DecalImpact";
constexpr const char* kBurningDecalModel = "DecalBurning";
inline constexpr const char* kDecalModels[] = {"DecalAI"};
constexpr const char* kScorchTextureName = "DecalScorch";
constexpr u16 kScorchTextureSide = 64;
constexpr float kDecalSide = 3.0f;
constexpr float kDecalDepth = 2.0f;
// The angel plane the score keeper creates by its sAngelPlaneModelName: a
// small emissive quad (mesh and material kAngelPlaneMeshName) carrying
// kAngelPlaneModels.
constexpr const char* kAngelPlaneAlias = "AngelPlane";
constexpr const char* kAngelPlaneModel = "RT_AngelPlane";
constexpr const char* kAngelPlaneMeshName = "AngelPlane";
inline constexpr const char* kAngelPlaneModels[] = {"AngelPlaneAI"};
constexpr float kAngelPlaneSide = 0.5f;
constexpr u32 kAngelPlaneColor = 0xFFF0C8FF;

// The crush, rain and bolt launchers the power manager creates by alias,
// each an empty group carrying its launcher model (the crush's with its
// impact sensor as child 0). The sample plays Rain and Bolt; the crush is
// an Earth power, cast only in tests.
struct PowerLauncher {
    const char* alias;
    const char* model;
    const char* carried;
    bool played;
};
inline constexpr PowerLauncher kPowerLaunchers[] = {
    {"Crush", "RT_Power_Crush", "PowerCrushAI", false},
    {"Rain", "RT_Power_Rain", "PowerRainManager", true},
    {"Bolt", "RT_Power_Bolt", "PowerBoltManagerAI", true},
    // The fire arcane's trail and ultimate.
    {"Firewall", "RT_Power_Firewall", "PowerFirewallAI", true},
    {"MeteorShower", "RT_Power_MeteorShower", "PowerMeteorsAI", true},
    // The water arcane's ultimate, its child 0 the box sensor around the
    // tower (FloodPowerFiles holds its wave and puddles).
    {"Flood", "RT_Power_Flood", "PowerFloodAI", true},
    // The water arcane's trail (BlizzardPowerFiles holds its pooled parts).
    {"Blizzard", "RT_Power_Blizzard", "PowerBlizzardAI", true},
};
constexpr float kCrushSensorRadius = 2.5f;
// The crush's stones (PowerCrushAI's sCrushStoneModelName), kCrushStones of
// them in its pool: a group with the falling sensor carrying
// PowerCrush_StoneAI, whose child 0 is the whole stone (mesh and dust
// burst) and child 1 the group of kStonePieces pieces, each a mesh, a box
// body and a particle burst.
constexpr const char* kCrushStoneModel = "PowerCrush_Stone";
constexpr const char* kCrushStoneMeshName = "PowerCrush_Stone";
constexpr const char* kCrushPieceMeshName = "PowerCrush_StonePiece";
constexpr const char* kCrushDustParticlesName = "PowerCrush_Dust";
constexpr u32 kStonePieces = 5;
// The powers' impact sphere: one sphere sensor (radius
// kImpactSensorRadius) carrying PowerGeneric_ImpactSensorAI, for the
// power objects that find the units their impact touches.
constexpr const char* kImpactSensorModel = "PowerGeneric_ImpactSensor";
// The model the fireball's, fire units' and meteor's sensor children carry.
constexpr const char* kImpactSensorAI = "PowerGeneric_ImpactSensorAI";
constexpr float kImpactSensorRadius = 3.0f;
constexpr float kStoneSide = 2.0f;
constexpr u32 kStoneColor = 0x7A7268FF;
// The rain units (PowerRainManager's tPowerRainUnitNameLevel): a group
// carrying PowerRainAI whose child 0 is its sensor (id kRainSensorID) and
// child 1 the effect whose emitters 0 and 1 are the rain and the cloud;
// and the splash (PowerRainAI's sPlockModelName), a particle burst.
inline constexpr const char* kRainUnits[] = {"PowerRain_Level1", "PowerRain_Level2", "PowerRain_Level3"};
constexpr u8 kRainSensorID = 12;
constexpr float kRainRadius = 4.0f;
constexpr const char* kRainParticlesName = "PowerRain_Drops";
constexpr const char* kCloudParticlesName = "PowerRain_Cloud";
constexpr const char* kSplashModel = "PowerRain_Plock";
constexpr const char* kSplashParticlesName = "PowerRain_Splash";
// The bolt units (PowerBoltManagerAI's tUnitModelNamesLevel): a group
// carrying PowerBoltAI whose children are, in order, its sensor, its
// explosion, the renderer (a shape carrying LineRenderer whose two
// subsets wear the bolt and branching materials over their generated
// atlases) and its light.
inline constexpr const char* kBoltUnits[] = {"PowerBolt_Level1", "PowerBolt_Level2", "PowerBolt_Level3"};
constexpr float kBoltRadius = 2.0f;
constexpr const char* kBoltExplosionParticlesName = "PowerBolt_Explosion";
constexpr const char* kBoltRendererMeshName = "PowerBolt_Renderer";
constexpr const char* kBoltsMaterialName = "PowerBolt_Bolts";
constexpr const char* kBranchingMaterialName = "PowerBolt_Branching";
// The atlases: kBoltsAtlasLines images of a bolt one above the other, and
// kBranchingAtlasImages images of a branch side by side, each image
// kAtlasImageSide pixels a side.
constexpr u32 kBoltsAtlasLines = 4;
constexpr u32 kBranchingAtlasImages = 4;
constexpr u32 kAtlasImageSide = 32;
constexpr u32 kBoltLightColor = 0xB4C8FFFF;

// The fire units (PowerFirewallAI's tFirewallUnitModelNames): a group
// carrying PowerFirewall_UnitAI whose child 0 is its flames and child 1
// its box sensor. The meteors (PowerMeteorsAI's sMeteorUnitModelName): a
// group with a sphere body carrying PowerMeteors_MeteorAI whose children
// are the rock, the trail and the sensor; the explosions
// (sExplosionModelName): a burst whose child 0 is the heat wave.
inline constexpr const char* kFireUnits[] = {"PowerFirewall_Unit_Level1", "PowerFirewall_Unit_Level2",
                                             "PowerFirewall_Unit_Level3"};
constexpr float kFireUnitSide = 1.5f;
constexpr const char* kFlamesParticlesName = "PowerFirewall_Flames";
constexpr const char* kMeteorModel = "PowerMeteors_Meteor";
constexpr const char* kMeteorMeshName = "PowerMeteors_Rock";
constexpr float kMeteorRadius = 0.8f;
constexpr u32 kMeteorColor = 0x5A3C28FF;
constexpr const char* kMeteorTrailParticlesName = "PowerMeteors_Trail";
constexpr const char* kExplosionModel = "PowerMeteors_Explosion";
constexpr const char* kExplosionParticlesName = "PowerMeteors_Explosion";
constexpr const char* kHeatWaveParticlesName = "PowerMeteors_HeatWave";

// The rift, the earth arcane's trail (cast only in tests): its launcher
// under kRiftLauncherAlias, a group carrying PowerRiftAI whose child 0 is
// the wall effect; the rift unit (PowerRiftAI's sRiftUnitModelName, pooled
// nPoolSize times), a group carrying PowerRift_UnitAI whose children are,
// in order, its rock particles, its dust, its box sensor and its ground
// effect, whose child 0 holds kRiftGroundMeshes ground meshes that play
// the rise (clip 0) and sink (clip 1) clips of kRiftGroundBankName; the
// rock (PowerRift_UnitAI's sMeshParticleModelName), a group whose child 0
// wears the rock's mesh.
constexpr const char* kRiftLauncherAlias = "Rift";
constexpr const char* kRiftLauncherModel = "RT_Power_Rift";
constexpr const char* kRiftUnitModel = "PowerRift_Unit";
constexpr const char* kRiftRockModel = "PowerRift_Rock";
constexpr const char* kRiftGroundMeshName = "PowerRift_Ground";
constexpr const char* kRiftRockMeshName = "PowerRift_RockMesh";
constexpr const char* kRiftWallParticlesName = "PowerRift_OnWall";
constexpr const char* kRiftRockParticlesName = "PowerRift_Rocks";
constexpr const char* kRiftDustParticlesName = "PowerRift_Dust";
constexpr const char* kRiftGroundBankName = "PowerRift_Ground";
inline constexpr const char* kRiftGroundClipNames[] = {"PowerRift_Rise", "PowerRift_Sink"};
constexpr const char* kRiftGroundChannel = "RiftGround";
constexpr u32 kRiftGroundMeshes = 3;
// Last key frames of the clips (60 a second): a 0.4 s rise, a 0.5 s sink.
inline constexpr u32 kRiftGroundClipLastKeys[] = {24, 30};
constexpr float kRiftGroundSide = 1.2f;
constexpr float kRiftGroundDepth = 1.0f;
constexpr float kRiftRockSide = 0.3f;
constexpr float kRiftSensorSide = 2.0f;
constexpr u32 kRiftGroundColor = 0x6B5A45FF;

// Where the box's centre is and where the camera stands.
Vector3 BoxCentre();
Vector3 CameraPosition();
// Where the level's own camera stands, looking at the origin.
Vector3 LevelCameraPosition();
// The turn that points a camera's -Z from `from` to `to`, its X axis
// level (no roll).
Quaternion LookRotation(const Vector3& from, const Vector3& to);

// The scene, mesh, material, camera model and camera group model files
// (pack path, bytes); empty, with *error set, when one cannot be written.
PackFiles SceneFiles(std::string* error);
// The level's object models and the tower base's mesh and material (pack
// path, bytes); empty, with *error set, when one cannot be written.
PackFiles LevelModelFiles(std::string* error);

// The power objects' models (the fireball launcher, the fireballs, the
// decal projectors), their meshes, materials and the scorch texture (pack
// path, bytes); empty, with *error set, when one cannot be written:
//   Models/<model>.mdo                kFireballLauncherModel, each of
//                                     kFireballUnits, kImpactDecalModel and
//                                     kBurningDecalModel
//   Resources/Meshes/<name>.msh, Resources/Materials/<name>.mat
//                                     kFireballMeshName and kHeatWaveName
//   Resources/Particles/<name>.par    kImpactParticlesName and
//                                     kTrailParticlesName
//   Resources/Textures/DecalScorch.tga
//   Models/RT_AngelPlane.mdo          after the decals' models, and its
//                                     mesh and material after the texture
PackFiles PowerModelFiles(std::string* error);
// The crush, rain and bolt objects (pack path, bytes); empty, with *error
// set, when one cannot be written:
//   Models/<model>.mdo                each kPowerLaunchers model,
//                                     kCrushStoneModel, each of kRainUnits,
//                                     kSplashModel and each of kBoltUnits
//   Resources/Meshes/<name>.msh, Resources/Materials/<name>.mat
//                                     the stone, its piece and the bolt
//                                     renderer; the bolt and branching
//                                     materials
//   Resources/Particles/<name>.par    dust, drops, cloud, splash, explosion
//   Resources/Textures/<name>.tga     the bolt and branching atlases
PackFiles PonctualPowerFiles(std::string* error);
// The fire units, the meteor and the explosion (Models/<model>.mdo), the
// rock's mesh and material, and the flames, trail, explosion and heat-wave
// particle systems.
PackFiles FirePowerFiles(std::string* error);
// The rift's launcher, unit and rock (Models/<model>.mdo), the ground's and
// the rock's meshes and materials, the wall, rock and dust particle
// systems, the ground clips and their bank.
PackFiles RiftPowerFiles(std::string* error);
// The flood's wave (PowerFloodAI's sWaveModelName): a group carrying
// PowerTsunami_WaveAI whose children are, in order, the wave mesh with its
// box sensor, the bubbles, the parent of kFoamEffects foam effects and
// the group of carried scene objects (empty); its puddles
// (sPuddlesModelName): a ring mesh around the tower carrying
// PowerTsunami_PuddlesAI.
constexpr const char* kWaveModel = "PowerTsunami_Wave";
constexpr const char* kPuddlesModel = "PowerTsunami_Puddles";
constexpr const char* kWaveMeshName = "PowerTsunami_WaveMesh";
constexpr const char* kPuddlesMeshName = "PowerTsunami_PuddleRing";
constexpr const char* kBubblesParticlesName = "PowerTsunami_Bubbles";
constexpr const char* kFoamParticlesName = "PowerTsunami_Foam";
constexpr u32 kFoamEffects = 3;
constexpr float kFloodSensorSide = 24.0f;
constexpr float kWaveWidth = 30.0f;
constexpr float kWaveHeight = 2.5f;
constexpr float kWaveDepth = 3.0f;
constexpr u32 kWaveColor = 0x3C82C8C8;
constexpr float kPuddlesRadius = 9.0f;
constexpr u32 kPuddlesColor = 0x46708CFF;
// The wave and the puddles (Models/<model>.mdo), their meshes and
// materials, and the bubbles and foam particle systems.
PackFiles FloodPowerFiles(std::string* error);
// The blizzard's pooled parts (PowerBlizzardAI's aliases): per level a
// unit, a group carrying PowerBlizzard_UnitAI whose child 0 is its sphere
// sensor (carrying PowerGeneric_ImpactSensorAI) and child 1 its frost; the
// ice block and the siege tower's, icy boxes; the ice-shatter impact, a
// sphere sensor with the shard burst carrying PowerBlizzard_ImpactAI; per
// level a front, an effect whose emitters 0 and 1 are the snow and the gust.
inline constexpr const char* kBlizzardUnits[] = {"PowerBlizzard_Unit_Level1", "PowerBlizzard_Unit_Level2",
                                                 "PowerBlizzard_Unit_Level3"};
inline constexpr const char* kBlizzardFronts[] = {"PowerBlizzard_Front_Level1", "PowerBlizzard_Front_Level2",
                                                  "PowerBlizzard_Front_Level3"};
constexpr const char* kIceBlockModel = "PowerBlizzard_IceBlock";
constexpr const char* kTowerIceBlockModel = "PowerBlizzard_TowerIceBlock";
constexpr const char* kBlizzardImpactModel = "PowerBlizzard_Impact";
constexpr const char* kFrostParticlesName = "PowerBlizzard_Frost";
constexpr const char* kShardsParticlesName = "PowerBlizzard_Shards";
constexpr const char* kSnowParticlesName = "PowerBlizzard_Snow";
constexpr const char* kGustParticlesName = "PowerBlizzard_Gust";
constexpr float kBlizzardUnitRadius = 1.5f;
constexpr float kIceBlockSide = 1.2f;
constexpr float kTowerIceBlockSide = 4.0f;
constexpr float kShatterRadius = 2.5f;
constexpr u32 kIceColor = 0xB4DCFFB4;
// The units, ice blocks, impact and fronts (Models/<model>.mdo), the two
// blocks' meshes and materials, and the frost, shards, snow and gust
// particle systems.
PackFiles BlizzardPowerFiles(std::string* error);
// The iron ball, the earth arcane's ultimate (cast only in tests): its
// launcher under kIronBallLauncherAlias, a group carrying
// PowerRollingStoneAI; the ball group (PowerRollingStoneAI's
// sStoneModelName) carrying PowerRollingStone_StoneAI with three sphere
// sensors (the contact sensor 0, the look-ahead 200 and the obstacle 201),
// whose child 0 is the ball (sphere mesh, body, landing clip 0 of
// kIronBallBankName moving its kIronBallChannel) and child 1 the trail;
// the impact object (sImpactModelName), a sphere sensor with the burst
// carrying PowerRollingStone_SensorImpact; the crater (sCraterModelName),
// a flat decal mesh carrying ObjectFadeAI.
constexpr const char* kIronBallLauncherAlias = "IronBall";
constexpr const char* kIronBallLauncherModel = "RT_Power_IronBall";
constexpr const char* kIronBallStoneModel = "PowerRollingStone_Stone";
constexpr const char* kIronBallImpactModel = "PowerRollingStone_Impact";
constexpr const char* kIronBallCraterModel = "PowerRollingStone_Crater";
constexpr const char* kIronBallMeshName = "PowerRollingStone_Ball";
constexpr const char* kIronBallCraterMeshName = "PowerRollingStone_CraterMesh";
constexpr const char* kIronBallTrailParticlesName = "PowerRollingStone_Trail";
constexpr const char* kIronBallBurstParticlesName = "PowerRollingStone_Burst";
constexpr const char* kIronBallBankName = "PowerRollingStone_Landing";
constexpr const char* kIronBallClipName = "PowerRollingStone_Landing";
constexpr const char* kIronBallChannel = "Dummy01";
// The landing clip's last key frame (60 a second): a 0.5 s settle.
constexpr u32 kIronBallClipLastKey = 30;
// The ball's radius (PowerRollingStone_StoneAI's nSphereRadius).
constexpr float kIronBallRadius = 0.5f;
constexpr float kIronBallLookAheadRadius = 1.0f;
constexpr float kIronBallObstacleRadius = 0.8f;
constexpr float kIronBallImpactRadius = 3.0f;
constexpr float kIronBallCraterSide = 3.0f;
constexpr u32 kIronBallColor = 0x505860FF;
constexpr u32 kIronBallCraterColor = 0x3C3228C0;
// The launcher, ball, impact object and crater (Models/<model>.mdo), the
// landing clip and its bank, the ball's and the crater's meshes and
// materials, and the trail and burst particle systems.
PackFiles IronBallPowerFiles(std::string* error);
// The air arcane's trail and ultimate, created by alias: the tornado, a
// group carrying PowerTornado whose child 0 is its sphere sensor (running
// PowerGeneric_ImpactSensorAI), with one funnel per level (PowerTornado's
// tTornadoMeshModelNameLevel), a mesh whose children are its rings; the
// tempest, a group carrying PowerTempestAI whose children are, in order,
// its box sensor (running PowerGeneric_ImpactSensorAI), its mesh and the
// group of its local wind particles, with the group of particles over the
// scene (sGlobalParticlesModelName). The wind maps (sVelocityXZMapName,
// sVelocityYMapName) are kTempestMapSide-square pixel maps the tempest
// draws its textures into: a vortex around the centre, the top view's red
// and green its horizontal components, the side view's red its rise.
struct AirLauncher {
    const char* alias;
    const char* model;
    const char* carried;
};
inline constexpr AirLauncher kAirLaunchers[] = {
    {"Tornado", "RT_Power_Tornado", "PowerTornado"},
    {"Tempest", "RT_Power_Tempest", "PowerTempestAI"},
};
inline constexpr const char* kTornadoLevels[] = {"PowerTornado_Level1", "PowerTornado_Level2", "PowerTornado_Level3"};
inline constexpr u32 kTornadoRings[] = {3, 4, 5};
constexpr const char* kTornadoFunnelMeshName = "PowerTornado_Funnel";
constexpr const char* kTornadoRingMeshName = "PowerTornado_Ring";
constexpr float kTornadoSensorRadius = 2.5f;
constexpr const char* kTempestMeshName = "PowerTempest_Box";
constexpr const char* kTempestWindParticlesName = "PowerTempest_Wind";
constexpr const char* kTempestDustParticlesName = "PowerTempest_Dust";
constexpr const char* kTempestGlobalParticlesModel = "PowerTempest_GlobalParticles";
constexpr float kTempestBoxWidth = 12.0f;
constexpr float kTempestBoxHeight = 6.0f;
constexpr float kTempestBoxDepth = 16.0f;
constexpr const char* kTempestTopTexture = "FX_Tempest_Top";
constexpr const char* kTempestSideTexture = "FX_Tempest_Side";
constexpr const char* kTempestTopMap = "PM_Tempest_Top";
constexpr const char* kTempestSideMap = "PM_Tempest_Side";
constexpr u16 kTempestMapSide = 64;
// A wind texture's bytes (uncompressed 32-bit TGA): the top or side view.
std::vector<u8> TempestTextureBytes(bool top);
// The launchers, funnels and the tempest's particle object
// (Models/<model>.mdo), their meshes, materials and particle systems, the
// two wind textures and the two pixel maps (Resources/PixelMaps/<name>.pmp).
PackFiles AirPowerFiles(std::string* error);
// An atlas's bytes (uncompressed 32-bit TGA): `images` images of a
// jagged bright line on clear, stacked (columns 1) or side by side.
std::vector<u8> AtlasTextureBytes(u32 images, bool sideBySide);
// The scorch texture's bytes: an uncompressed 32-bit TGA.
std::vector<u8> ScorchTextureBytes();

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

// The HUD animation factory's pool object "RT_Fwk_HUDAnimation": an empty
// object running HUDAnimation whose animation bank holds two clips of its
// own channel, clip 0 moving from the origin kHUDAnimationClipDistance
// units along x, clip 1 along z, over kHUDAnimationClipLastKey keyframes.
// Models/RT_Fwk_HUDAnimation.mdo, Resources/AnimBanks/<bank>.anb and
// Resources/AnimClips/<clip>.ani for both clips; empty, with *error set,
// when one cannot be written.
constexpr const char* kHUDAnimationObjectModel = "RT_Fwk_HUDAnimation";
constexpr const char* kHUDAnimationBankName = "RT_Fwk_HUDAnimation";
constexpr const char* kHUDAnimationClipNames[] = {"RT_Fwk_HUDAnimation_X", "RT_Fwk_HUDAnimation_Z"};
constexpr const char* kHUDAnimationChannel = "HUDAnimation";
constexpr float kHUDAnimationClipDistance = 100.0f;
constexpr u32 kHUDAnimationClipLastKey = 30;
PackFiles HUDAnimationFiles(std::string* error);

// The auto-play's selection arrow "RT_AutoMode_FXSelected": a group whose
// first sub-object plays clip 0 of its own bank, a bob of
// kAutoModeArrowBob units up and back over kAutoModeArrowLastKey
// keyframes. Models/RT_AutoMode_FXSelected.mdo, Resources/AnimBanks/<bank>.anb
// and Resources/AnimClips/<clip>.ani; empty, with *error set, when one
// cannot be written.
constexpr const char* kAutoModeArrowModel = "RT_AutoMode_FXSelected";
constexpr const char* kAutoModeArrowBank = "RT_AutoMode_FXSelected_Bank";
constexpr const char* kAutoModeArrowClip = "RT_AutoMode_FXSelected_Bob";
constexpr const char* kAutoModeArrowChannel = "AutoModeArrow";
constexpr float kAutoModeArrowBob = 0.5f;
constexpr u32 kAutoModeArrowLastKey = 30;
PackFiles AutoModeArrowFiles(std::string* error);

// The language files (pack path, bytes): one element per text, the id its
// name and the text its attribute "txt".
constexpr const char* kLanguageFilePrefix = "TextData_";
PackFiles LanguageFiles();

// Diogenes: the scrolling banner's font outside Russian.
constexpr const char* kMenuFontNames[] = {"Dalek_Stroke", "Basic_Comical_NC", "Basic_Comical_Stroke_NC", "Diogenes"};

// The alias configuration file (pack path, bytes).
PackFiles AliasConfigFiles();
// "Resources/Textures/CursorFeedbacksAtlas.tga": the in-game cursor's tile
// bank atlas, 256 x 32, the trail's eight frames side by side.
PackFiles CursorFeedbacksAtlasFiles();
// The special font of the controller glyphs that the texts' $name$
// variables insert (codes 1-28), a bitmap font of 16 x 16 cells:
// "Resources/Fonts/<kSpecialFontName>.fnt" and its texture
// "Resources/Textures/<kSpecialFontName>.tga", 256 x 256, white on
// transparent, where cells 1-26 hold the letters A-Z and cells 27 and 28
// M (move) and T (trigger), each in a box; every other cell is empty.
constexpr const char* kSpecialFontName = "SpecialCharacters";
constexpr u32 kSpecialFontCell = 16;
PackFiles SpecialFontFiles();

// The HUD sprites' tile bank ("HUDSprites", tile kHUDSpritesTile) and its
// atlas "Resources/Textures/HUDSpritesAtlas.tga", 128 x 64: the four
// 32-pixel frames of "Sparkle" (a growing star) along the top row, those of
// "Spin" (a turning bar) along the bottom row.
constexpr const char* kHUDSpritesAtlas = "HUDSpritesAtlas";
constexpr const char* kHUDSpritesTile = "Spark";
PackFiles HUDSpritesAtlasFiles();

// The shop's icon atlas "Resources/Textures/ShopIconsAtlas.tga", 256 x 64:
// four 64-pixel icons side by side (a scroll, a coin, a chest, a star), the
// texture the shop's pack and icon data name for the popups' item icons.
constexpr const char* kShopIconsAtlas = "ShopIconsAtlas";
PackFiles ShopIconsAtlasFiles();

// The tablet in-game HUD's GUI sheets, the textures the atlases
// InGameArcane1, InGameArcane2 and InGameTabletCenter cut: generated grids,
// cell k numbered k (columns from the left, rows from the top), tinted by
// the arcane of its sprites (Fire, Water, Earth, Air). "HUDInGameArcane1GUI"
// is 512 x 512, 8 x 8 cells of 64 (the two arcane slots' 11 sprites per
// arcane in cells 0-43); "HUDInGameTabletCenterGUI" 256 x 256, 2 x 2 cells
// of 128 (one ultimate-ready sprite per arcane).
constexpr const char* kInGameArcaneSheet = "HUDInGameArcane1GUI";
constexpr const char* kInGameTabletCenterSheet = "HUDInGameTabletCenterGUI";
PackFiles InGameHUDSheetFiles();

// The arcane screen's pictures "Resources/Textures/Arcane<name>.tga", one
// per arcane (Fire, Water, Earth, Air), two cells wide and four high
// (kArcaneMenuCell pixels a cell): the plain look (a dimmed disc of the
// arcane's colour) in the top and bottom rows' left cell, the chosen look
// (the full colour in a white ring) half a cell right in the two middle
// rows, where the screen's buttons cut them.
inline constexpr const char* kArcaneMenuTextures[] = {"ArcaneFire", "ArcaneWater", "ArcaneEarth", "ArcaneAir"};
constexpr u16 kArcaneMenuCell = 64;
PackFiles ArcaneMenuTextureFiles();

// The events document of the missions: conditions "Always" (true) and
// "ObjectiveReached" (waits for the event "onObjectiveReached"), actions
// "AnnounceObjective" (MissionManagerAI.onReceiveEvent on the player's
// user, the event name "ObjectiveReached") and "ShowBox" (Probe.onX on the
// object SampleBox), the object SampleBox of player 1, the scene's object
// tagged "SampleBox", and the object Player1 of player 0, the object tagged
// "Player1".
constexpr const char* kTriggerSettingsName = "TriggerSettings";
constexpr const char* kTriggerSettingsPath = "Resources/XML/TriggerSettings.xml";
PackFiles TriggerSettingsFiles();
// The input settings: per input kind (the element named as MainAI names
// the kind), the speed ratio of the characters.
constexpr const char* kInputSettingsName = "InputsSettings";
constexpr const char* kInputSettingsPath = "Resources/XML/InputsSettings.xml";
PackFiles InputSettingsFiles();
// The package configuration of the game, and the model whose reference
// tells the content manager to read it.
constexpr const char* kContentSettingsName = "ContentSettingsKVRX_Low";
constexpr const char* kContentSettingsPath = "Resources/XML/ContentSettingsKVRX_Low.xml";
constexpr const char* kContentDataModel = "PKG_Data_KVRX_LowXML";
inline constexpr const char* kContentPackages[] = {"Menus", "Social", "Platform"};

// The package configuration file (pack path, bytes).
PackFiles ContentSettingsFiles();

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
};
constexpr const char* kRatingScreenName = "HUDRatingScreen";
constexpr const char* kEventDebugName = "HUDEventDebug";

// The user AI models' files (pack path, bytes): each model's compiled
// tables with its defaults; empty, with *error set, when a model is not
// linked or its defaults are refused.
PackFiles UserModelFiles(std::string* error);
// The AI models of kObjectAIModels, likewise.
PackFiles ObjectAIModelFiles(std::string* error);
// "Resources/HUD/HUDRatingScreen.hud"; empty, with *error set, when its
// text cannot be read or is refused.
PackFiles RatingScreenFiles(std::string* error);
// "Resources/HUD/HUDEventDebug.hud", likewise.
PackFiles EventDebugFiles(std::string* error);

// The in-game menus' HUD templates: the pause menu, the results screen
// of a single game, the loading menu, the loading screen after a demo and
// the start screen, the endless menu, the campaign's mission screens and
// the results screen of a versus game.
// clang-format off
inline constexpr const char* kMenuHUDs[] = {
    "HUDMenuPause", "HUDMenuGOSingle",   "HUDMenuLoading1", "HUDFakeLoading",
    "HUDMenuStart", "HUDMenuMainTablet", "HUDCursor",       "HUDMenuEndlessTablet",
    // the tablet mission screens of the three chapters
    "HUDMenuMissionTablet1", "HUDMenuMissionTablet2", "HUDMenuMissionTablet3",
    // the boat mini-game's in-game template
    "BoatMiniGameTablet",
    // the results screen of a versus game
    "HUDMenuGOMulti",
    // the second loading menu
    "HUDMenuLoading2",
    // the touch echoes' circles, the in-game cursor and the tablet frames
    "HUDTabletCursor",
    "HUDInGameCursor",
    "HUDInGameFeedback",
};
// clang-format on
// The ratio band templates HUDManagerAI picks by mode and screen shape.
inline constexpr const char* kBandHUDs[] = {"HUDBandsVerticalTablet", "HUDBandsVerticalTabletBlack",
                                            "HUDBandsHorizontalTablet", "HUDBandsHorizontalTabletBlack", "HUDBands43"};
// "Resources/HUD/<name>.hud" for each of kBandHUDs, likewise.
PackFiles BandHUDFiles(std::string* error);
// The popup HUD templates: the menu popups, the in-game text popup and the
// dimmed background.
inline constexpr const char* kPopupHUDs[] = {"HUDPopupMenuTablet", "HUDPopupInGameTablet", "HUDPopupBackground"};
// "Resources/HUD/<name>.hud" for each of kPopupHUDs, likewise.
PackFiles PopupHUDFiles(std::string* error);
// The in-game HUD templates: the single-player tablet HUD of play that
// HUDInGame draws its powers and score on; the versus tablet HUD with the
// malus containers, score groups and QTE labels; the boat mini-game's
// tablet score, power reload and pop-up result text; the change-arcane
// button with its two looks.
inline constexpr const char* kInGameHUDs[] = {"HUDInGameHud",
                                              "HUDInGameMulti",
                                              "HUDMiniGameScoreTablet",
                                              "HUDMiniGamePowerTablet",
                                              "HUDMiniGameBoatPopUpTablet",
                                              "HUDInGameChangeArcane",
                                              // the in-game HUD's placements and the
                                              // single-player tablet HUDs they place
                                              "HUDInGameSingleTablet",
                                              "HUDInGameArcane1",
                                              "HUDInGameArcane2",
                                              "HUDInGameTabletCenter",
                                              "HUDInGamePassifConso",
                                              "HUDMiniGameTablet",
                                              // the tips HUD and the item feedback overlays' look
                                              "HUDTipsTuto",
                                              "FreemiumFeedback"};
// "Resources/HUD/<name>.hud" for each of kInGameHUDs, likewise.
PackFiles InGameHUDFiles(std::string* error);
// The menu screens' HUD templates: the notification popup, the tablet
// loading screens, pause, results and settings screens, the dark mask and
// the tablet endless, consumable and arcane screens, each from
// data/<name>.txt.
inline constexpr const char* kMenuScreenHUDs[] = {
    "HUDNotificationTablet",
    "HUDMenuLoadingTablet1",
    "HUDMenuLoadingTablet2",
    "HUDMenuPauseTablet",
    "HUDMenuGOSingleTablet",
    "HUDMenuSettingsTablet",
    "HUDDarkMask",
    // the tablet endless set-up, consumable carousel and arcane screens
    "HUDMenuEndlessDLCTablet",
    "HUDMenuSurvivalRecapTablet",
    "HUDMenuConsoTablet",
    "HUDMenuArcanesTablet",
    // the main screen's achievements and social service screens and the
    // help and options menu
    "HUDMenuAchievementTablet",
    "HUDMenuScoreloopTablet",
    "HUDMenuHelpOptionsTablet",
    // the help and options menu's settings, statistics, controls,
    // how-to-play and credits screens
    "HUDMenuStatisticsTablet",
    "HUDMenuControlsTablet",
    "HUDMenuHowToPlayTablet",
    "HUDMenuCreditsTablet",
    // the tablet passive item carousel
    "HUDMenuPassifTablet",
};
// The tablet menu screens without a template of their own: each is the
// least screen of data/HUDMenuLeastTablet.txt (a container and its command
// bar).
inline constexpr const char* kLeastTabletHUDs[] = {
    "HUDMenuHighScoreTablet", "HUDMenuChallengeTablet", "HUDMenuPuzzleTablet01", "HUDMenuPuzzleTablet02",
    "HUDMenuPuzzleTablet03",
};
// The last command the notification popup's Hide and InstantHide actions
// end with: it moves the notification queue on.
inline constexpr const char kNotificationEndCommand[] =
    "command <23><8,2>13<2,19>NotificationPopupAI<2,21>onPopupHasDisappeared";
// "Resources/HUD/<name>.hud" for each of kMenuScreenHUDs and
// kLeastTabletHUDs; empty, with *error set, when a text cannot be read or
// is refused, or when an action of the notification popup that ends a
// notification does not end with kNotificationEndCommand.
PackFiles MenuScreenHUDFiles(std::string* error);

// The splash HUD templates: the tablet splash (a transparent container
// with a small corner logo) and the studio logo of the full splash.
inline constexpr const char* kSplashHUDs[] = {"HUDSplashScreenTablet", "HUDPeltoScreen"};
// "Resources/HUD/<name>.hud" for each of kSplashHUDs; empty, with *error
// set, when a text cannot be read or is refused.
PackFiles SplashHUDFiles(std::string* error);

// The splash screen's movie: 64 x 64 colour bars, one colour a second for
// kSampleClipSeconds, with a 440 Hz mono tone.
inline constexpr const char* kSampleClipName = "SampleClip";
inline constexpr const char* kSampleClipPath = "Resources/Movies/SampleClip.ogg";
inline constexpr int kSampleClipSeconds = 4;
inline constexpr int kSampleClipRate = 25;  // frames a second
inline constexpr double kSampleClipToneHz = 440.0;
// The bars' Y'CbCr colours, in the order they show: red, green, blue,
// yellow.
inline constexpr unsigned char kSampleClipBars[kSampleClipSeconds][3] = {
    {81, 90, 240}, {145, 54, 34}, {41, 240, 110}, {210, 16, 146}};
// kSampleClipPath; empty, with *error set, when the encoders fail.
PackFiles SampleClipFiles(std::string* error);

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
// sample mission with its level (scene L01) and the level's light settings.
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
    "MissionIntro1",
    "LevelIntro1",
    "LightSettings_L01",
    // the wave spawner's settings of the sample mission
    "WavesIntro1",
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
};
// "Resources/XML/<name>.xml" for each of kFlowDocuments; empty, with
// *error set, when one cannot be read.
PackFiles FlowDocumentFiles(std::string* error);

// The shop's catalogue of the main pack, "Resources/XML/xmlBusiness" +
// kBusinessEcoModelType + ".xml" (the version file's "sEcoModelType"): a
// "Business" root whose children, one per document kind, hold
// data/Business/<child>.xml scrambled under the game's default key.
inline constexpr const char* kBusinessEcoModelType = "Premium";
inline constexpr const char* kBusinessCatalogueName = "xmlBusinessPremium";
inline constexpr const char* kBusinessCatalogueChildren[] = {"EcoModel", "PackDescription", "HUDConfig", "Promos"};
// The catalogue's text; "" with *error set when a document cannot be read.
std::string BusinessCatalogueText(std::string* error);
// Its one file; empty, with *error set, on failure.
PackFiles BusinessCatalogueFiles(std::string* error);

// The text description of data/<name>.txt; "" with *error set when it
// cannot be read.
std::string MenuHUDText(const std::string& name, std::string* error);
// The tag manifest, data/HUDTagManifest.txt: per model ("model NAME"), the
// literal tags it names in the sample templates ("TEMPLATE TAG"); "" with
// *error set when it cannot be read.
std::string TagManifestText(std::string* error);
// True when the text of the template of that name declares a component
// for every tag the manifest lists for it; otherwise false with *error
// naming the template, the tag and its model, or the manifest line that
// is not one of the two forms.
bool CheckTemplateTags(const std::string& name, const std::string& text, const std::string& manifest,
                       std::string* error);
// "Resources/HUD/<name>.hud" for each of kMenuHUDs; empty, with *error
// set, when a text cannot be read or is refused.
PackFiles MenuHUDFiles(std::string* error);

// The wave spawner's objects, created by the names the sample level
// document gives (no alias needed):
//   Models/RT_Path_<name>.mdo         a path: an empty group carrying
//                                     kPathModels whose children, in order,
//                                     are its way points (kSamplePaths, and
//                                     kCutScenePaths under their aliases)
//   Models/RT_<type>_A.mdo, _B.mdo    the two looks of each of kUnitKinds: a
//                                     stick figure (below) carrying the
//                                     kind's model, then CharacterAI
//   Models/EmptyRagdoll.mdo           an empty object, carrying
//                                     kRagdollAIModel once it is linked
//   Models/Dummy.mdo                  an empty group, and
//   Models/DummyStandPosition.mdo     a small marker, the path queues'
//                                     debug stand positions
//   Resources/Meshes/<name>.msh, Resources/Materials/<name>.mat
//                                     the figures' meshes, the material
//                                     MAT_<type> of each type, the marker's
//   Resources/Skeletons/<name>.ske    the figure's and the carried stone's
//                                     skeletons (SampleSkeleton.h)
//   Resources/AIModels/<model>.aim    each kind model (its compiled tables
//                                     and defaults once linked, its name
//                                     only until then) and a linked
//                                     kRagdollAIModel
// A unit object is a group with sensor 0 a sphere of the kind's sensor ID
// (a supervisor's sensor 1 its whip area). Its child 0 is a group holding
// the figure at 0, skinned over kUnitSkeletonJoints; a worker's, super
// worker's and urn carrier's child 1 is the carried group (the stone or urn
// at its child 0, its physics twin; a worker's and urn carrier's group is
// the stone skinned over kStoneSkeletonJoints). The figure and the twin
// carry box bodies that stay off, without gravity. A super worker's
// child 3 is the hammer (child 2 empty), a priest's child 1 the staff. A
// supervisor's child 1 is the whip group (whip, strap) and child 2 the
// flogging effect. A boat's and siege tower's child 0 holds a group of its
// hull parts (a boat's: the hull, then two oars), which a boat's sail
// follows in that child. The siege tower's group is its animated body, whose
// kSiegeTowerParts parts (the core, the roof post, two stages of eight and
// the roof) carry box bodies, switched off until the tower breaks; the
// builder refuses a CharacterWoodTowerAI whose tAllChannelName does not
// name one channel per part.
inline constexpr u32 kSiegeTowerParts = 19;
struct SamplePathModel {
    const char* name;
    const char* model;
    u32 pointCount;
    Vector3 points[6];
};
inline constexpr SamplePathModel kSamplePaths[] = {
    {"P1",
     "RT_Path_P1",
     5,
     {{-7.5f, 0.0f, 5.0f}, {-6.0f, 0.0f, 3.0f}, {-5.0f, 0.0f, 1.0f}, {-4.0f, 0.0f, 0.5f}, {-2.5f, 0.0f, 0.5f}}},
    {"P2",
     "RT_Path_P2",
     5,
     {{7.5f, 0.0f, 6.0f}, {6.0f, 0.0f, 4.0f}, {5.0f, 0.0f, 2.0f}, {4.0f, 0.0f, 0.5f}, {2.5f, 0.0f, 0.5f}}},
    {"T1", "RT_Path_T1", 4, {{0.0f, 0.0f, 7.5f}, {2.0f, 0.0f, 7.0f}, {4.0f, 0.0f, 6.0f}, {6.0f, 0.0f, 4.5f}}},
};
// The level's cut-scene paths, which the cut-scene manager creates by
// alias (each model's name is its alias) when the mission loads: a swing
// round the tower and a run down to its foot.
inline constexpr SamplePathModel kCutScenePaths[] = {
    {"TowerSwing",
     "RT_Path_CutTowerSwing",
     5,
     {{-12.0f, 8.0f, 12.0f}, {-6.0f, 9.0f, 15.0f}, {0.0f, 10.0f, 16.0f}, {6.0f, 9.0f, 15.0f}, {12.0f, 8.0f, 12.0f}}},
    {"TowerFoot", "RT_Path_CutTowerFoot", 3, {{0.0f, 12.0f, 20.0f}, {0.0f, 6.0f, 12.0f}, {0.0f, 2.0f, 6.0f}}},
};
inline constexpr const char* kPathModels[] = {"PathAI", "PathQueueManagerAI"};
struct UnitKind {
    const char* type;
    const char* kindModel;
    u8 sensorID;
    u32 color;
};
inline constexpr UnitKind kUnitKinds[] = {
    {"Worker", "CharacterWorkerAI", 20, 0xC8A064FF},
    {"SuperWorker", "CharacterSuperWorkerAI", 20, 0xB47828FF},
    {"Supervisor", "CharacterSupervisorAI", 25, 0x8C3228FF},
    {"Priest", "CharacterPriestAI", 21, 0xE6E6DCFF},
    {"SuperPriest", "CharacterSuperPriestAI", 21, 0xDCC83CFF},
    {"Urn", "CharacterUrn", 23, 0x6E5AA0FF},
    {"SiegeTower", "CharacterWoodTowerAI", 24, 0x785A3CFF},
    {"Boat", "CharacterBoatAI", 22, 0x5A4632FF},
};
inline constexpr const char* kUnitLooks[] = {"_A", "_B"};
// The unit kinds' presentation: every figure and carried part plays the
// clip bank kUnitClipBankName (clip k spans [100k, 100k + 20 + k], no
// movement); each unit object's sound bank kUnitSoundBankName holds
// kUnitSoundCount tones, a semitone apart from kFirstUnitToneFrequency; the
// urn (the carried group) has the emitters kUrnParticleNames (glow and
// sparks while carried, shards and dust when broken); the bolt
// death wears kUnitElectrifyMaterial (ModelDefaults.txt's
// sWorkmanEletrifyMat).
constexpr const char* kUnitClipBankName = "UnitClips";
constexpr u32 kUnitClipCount = 35;
// The clip indices the unit kinds play on their figures and carried parts
// (walking, waiting, victory, defeat, flood, resistance, protection,
// flogging, tower work and the berserker run, the urn, the deaths and the
// carried objects' falls): the builder refuses a bank that misses one.
inline constexpr u32 kUnitKindClips[] = {0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15, 16, 17,
                                         18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32, 33, 34};
// The priests' protection shields: kShieldModelPrefix (the priests'
// sProtectionNamePrefix) followed by each suffix names a model (no alias is
// configured, so the alias is the name) carrying PriestProtectionAI: a
// glowing sphere of kShieldRadius around the priest (child 0), its resist
// flash (child 1, effect map kUnPopRingMapName), sensor 0 with
// kShieldSensorID.
constexpr const char* kShieldModelPrefix = "PriestProtection";
inline constexpr const char* kShieldSuffixes[] = {"Fire", "Water", "Earth", "Air", "All"};
constexpr float kShieldRadius = 1.1f;
constexpr u8 kShieldSensorID = 26;
constexpr u32 UnitClipFirstKeyFrame(u32 k) {
    return 100 * k;
}
constexpr u32 UnitClipLastKeyFrame(u32 k) {
    return 100 * k + 20 + k;
}
constexpr const char* kUnitSoundBankName = "SoundBank_Units";
constexpr u32 kUnitSoundCount = 14;
constexpr float kFirstUnitToneFrequency = 330.0f;
inline constexpr const char* kUrnParticleNames[] = {"UrnGlow", "UrnSparks", "UrnShards", "UrnDust"};
// The boat: its object plays the units' sound bank (sound 0 when struck, 1
// when moored) and carries the wake trail kBoatWakeTrailName across its
// stern, started by the boat when it sets off.
constexpr const char* kBoatWakeTrailName = "BoatWake";
constexpr const char* kUnitElectrifyMaterial = "WorkmanElectrify";
constexpr u32 kUnitElectrifyColor = 0xA0D2FFFF;
constexpr u8 kWhipAreaSensorID = 29;
constexpr float kUnitSensorRadius = 0.6f;
constexpr float kWhipAreaRadius = 2.5f;
constexpr float kFigureHeight = 1.6f;
// The figure's resting body: a box around it.
constexpr Vector3 kFigureBodySize = {0.4f, 1.6f, 0.4f};
constexpr const char* kRagdollModel = "EmptyRagdoll";
constexpr const char* kRagdollAIModel = "CharacterRagdollAI";
constexpr const char* kPathDummyModel = "Dummy";
constexpr const char* kStandPositionModel = "DummyStandPosition";
// ---- the showcase row of the sample level ----
// One unit of each walking kind and a siege tower in a row in front of the
// tower, tagged "Showcase_<type>", each a unit object of the kind's layout (above; root
// id kLevelShowcaseID + i * kShowcaseIDStride, its parts after it)
// carrying its kind model, not CharacterAI: CharacterAI keeps a unit
// hidden and suspended until the factory launches it on a path, and a
// suspended object receives no event, so the sample mission starts the
// row and hits it through the kind models. The worker and super worker,
// whose reset hides the unit object itself, also carry
// kShowcaseShowModel, through which the mission shows them.
struct ShowcaseUnit {
    const char* type;
    const char* tag;
    Vector3 position;
};
inline constexpr ShowcaseUnit kShowcaseUnits[] = {
    {"Worker", "Showcase_Worker", {-3.75f, 0.0f, 5.5f}},
    {"SuperWorker", "Showcase_SuperWorker", {-2.25f, 0.0f, 5.5f}},
    {"Urn", "Showcase_Urn", {-0.75f, 0.0f, 5.5f}},
    {"Priest", "Showcase_Priest", {0.75f, 0.0f, 5.5f}},
    {"SuperPriest", "Showcase_SuperPriest", {2.25f, 0.0f, 5.5f}},
    {"Supervisor", "Showcase_Supervisor", {3.75f, 0.0f, 5.5f}},
    // Last: its parts run past the stride.
    {"SiegeTower", "Showcase_SiegeTower", {6.0f, 0.0f, 5.5f}},
};
constexpr u32 kLevelShowcaseID = 100;
constexpr u32 kShowcaseIDStride = 20;
constexpr const char* kShowcaseShowModel = "ObjectFadeAI";

// "RT_Worker_A" and the like.
std::string UnitModelName(const UnitKind& kind, const char* look);
// Empty, with *error set, when one cannot be written.
PackFiles UnitModelFiles(std::string* error);

// The units' effects (CharacterEffectFiles), which CharacterFxManager on
// the scene manager pools by alias (each alias its model's own name):
//   Models/RT_Depop_Charac.mdo, Models/RT_SpecialDepop_Charac_Low.mdo
//                                     an un-pop effect: a group of one
//                                     burst particle system of the model's
//                                     name, carrying CharacterUnPopFxAI,
//                                     whose child 0 is a group holding the
//                                     ring (a flat plane whose material
//                                     scrolls its effect map)
//   Models/RT_Char_BerserkerFX.mdo    the berserker effect: a group of one
//                                     steady particle system of its name
//                                     whose child 0 carries the trail
//                                     kBerserkerTrailName
//   Resources/Particles/<name>.par, Resources/Trails/<name>.tra,
//   Resources/Meshes/<ring>.msh, Resources/Materials/<ring>.mat and its
//   effect map Resources/Textures/<ring map>.tga
inline constexpr const char* kUnPopFxModels[] = {"RT_Depop_Charac", "RT_SpecialDepop_Charac_Low"};
constexpr const char* kBerserkerFxModel = "RT_Char_BerserkerFX";
constexpr const char* kUnPopRingName = "RT_Depop_Charac_Ring";
constexpr const char* kUnPopRingMapName = "RT_Depop_Charac_RingMap";
constexpr const char* kBerserkerTrailName = "RT_Char_BerserkerFX_Trail";
constexpr float kUnPopRingSide = 1.2f;
constexpr u16 kUnPopRingTextureSide = 32;
// Empty, with *error set, when one cannot be written.
PackFiles CharacterEffectFiles(std::string* error);

// The sample tower (TowerModelFiles), in the tower's own space:
//   Models/RT_L01_Tower.mdo           a group carrying TowerAI whose children
//                                     are the stairs (per stair its state
//                                     groups: kTowerStateGroups - 1 looks, the
//                                     collision row last, one box per block),
//                                     the building steps (BuildingStepAI with
//                                     their values), the dummy stairs (a
//                                     dummy per look and block holding one
//                                     hidden prop with its light) and the
//                                     alternative finished tower (its light
//                                     first)
//   Models/RT_TowerBlockDummy.mdo     an empty object carrying TowerBlockAI
//   Models/<effect>.mdo               an effect object of one particle
//                                     system, for each of kTowerEffectModels
//   Resources/Meshes/<name>.msh       each look's box (the top stair's of two
//                                     subsets), the prop and the finished
//                                     tower; Resources/Materials/<name>.mat
//   Resources/Particles/<effect>.par
//   Resources/XML/RT_L01_Tower.xml    the dependencies document
constexpr const char* kTowerBlockModel = "RT_TowerBlockDummy";
inline constexpr const char* kTowerEffectModels[] = {"RT_Building_FX_Pop", "RT_Damaging_FX_Pop",
                                                     "RT_Damaging_FX_AtImpact_Pop"};
// Blocks per stair, and the state groups of every stair.
inline constexpr int kTowerStairBlocks[] = {3, 3};
constexpr int kTowerStateGroups = 5;
// A block's footprint and full height; stair s stands on the base, s
// stair heights up; blocks run along x, kTowerBlockSpacing apart.
constexpr float kTowerBlockSide = 1.4f;
constexpr float kTowerStairHeight = 2.0f;
constexpr float kTowerBlockSpacing = 1.6f;
constexpr u32 kTowerColor = 0x8C7A5AFF;
constexpr u32 kTowerCapColor = 0x6E3C28FF;
constexpr u32 kTowerPropColor = 0x3C6E28FF;
// The building steps: one before each block, the start block's active at
// once (nStairsIndex, nBlockIndex from 1, bEnableSensorOnInit,
// bWillActuallyEnterBlock).
struct TowerStep {
    float stair;
    float block;
    bool enableOnInit;
    bool willEnter;
};
inline constexpr TowerStep kTowerSteps[] = {
    {0, 1, true, true},  {0, 2, false, true}, {0, 3, false, true},
    {1, 1, false, true}, {1, 2, false, true}, {1, 3, false, true},
};
// The level's merged group: an object of L01 carrying
// PeltoUtil_MergeChildrenAtLoad, whose kMergeGroupBoxes children are
// sample boxes (kBoxName, ids kLevelMergeGroupID + 1 on), drawn as one
// object once merged.
constexpr u32 kLevelMergeGroupID = 7;
constexpr u32 kMergeGroupBoxes = 4;
// The level's "Player1" is a group whose first child is the target marker
// (an id past the harbour stones', below the colliders').
constexpr u32 kLevelPlayerMarkerID = 30;
constexpr Vector3 kMergeGroupPosition = {5.0f, 1.0f, -5.0f};
// The harbour stones of the boat mini-game: a group of L01 tagged
// kHarbourStonesTag carrying BoatMiniGame_StonesFeedBack, whose
// kHarbourStones children are sample boxes (ids kLevelHarbourStonesID + 1
// on) in a row along the shore; the model hides them when it starts.
constexpr u32 kLevelHarbourStonesID = 12;
constexpr u32 kHarbourStones = 5;
constexpr const char* kHarbourStonesTag = "MiniGameStones_Feedback";
constexpr Vector3 kHarbourStonesPosition = {-4.0f, 0.25f, -7.0f};
// The flood's boats: a group of L01 tagged kStaticBoatsTag, at sea beyond
// the island, whose two children (ids kLevelStaticBoatsID + 1 on) are
// sample boxes; the flood moves the group with the water.
constexpr u32 kLevelStaticBoatsID = 50;
constexpr const char* kStaticBoatsTag = "StaticBoats";
constexpr Vector3 kStaticBoatsPosition = {0.0f, -0.3f, 12.0f};
// The sample mission's construction tag (MissionIntro1's Tower element).
constexpr const char* kTowerConstructionTag = "(0;0;3),(0;1;2),(1;0)";
constexpr const char* kTowerDependenciesPath = "Resources/XML/RT_L01_Tower.xml";
// The floor height of stair s in the tower's space.
float TowerFloorHeight(int stair);
// The dependencies document: block (0, 0) starts, each block needs the one
// before it, the top stair needs the lower one finished below it.
std::string TowerDependenciesText();
// The tower's files (pack path, bytes); empty, with *error set, when one
// cannot be written.
PackFiles TowerModelFiles(std::string* error);

// The iron ball's tower paths (IronBallPathFiles), listed in that order
// under the dependencies document's "IronBallPaths": each a group carrying
// kIronBallPathModels whose children, in order, are its way points from the
// ground in front of the tower up its face and over the top stair (the
// tower stands at the origin, so its space is the level's); its model name
// is its alias. The ball rolls down toward factor 0. The tables are the
// dependency tool's output over the sample tower, kIronBallPathSteps
// samples a path: per stretch from the bottom up, the carrying block's
// index in TowerAI's tBlocks (-1 for none) and the factor where the stretch
// ends. The ground factor is about where the path meets the tower's base
// (the way point in front of its edge, by arc length).
struct IronBallPath {
    const char* model;
    float groundPathFactor;
    u32 pointCount;
    Vector3 points[5];
    u32 stretchCount;
    float blocks[4];
    float maxFactors[4];
};
inline constexpr const char* kIronBallPathModels[] = {"RollingStonePathAI", "PathAI"};
constexpr int kIronBallPathSteps = 20;
inline constexpr IronBallPath kIronBallPaths[] = {
    {"RT_L01_IronBallPath_A",
     0.35f,
     5,
     {{-1.6f, 0.5f, 6.0f}, {-1.6f, 2.0f, 2.8f}, {-1.6f, 6.0f, 1.2f}, {-1.6f, 6.0f, 0.0f}, {-0.4f, 6.0f, -0.2f}},
     3,
     {-1.0f, 3.0f, 4.0f},
     {0.8f, 0.95f, 1.0f}},
    {"RT_L01_IronBallPath_B",
     0.35f,
     5,
     {{1.6f, 0.5f, 6.0f}, {1.6f, 2.0f, 2.8f}, {1.6f, 6.0f, 1.2f}, {1.6f, 6.0f, 0.0f}, {0.4f, 6.0f, -0.2f}},
     3,
     {-1.0f, 5.0f, 4.0f},
     {0.8f, 0.95f, 1.0f}},
};
// The path objects' files (pack path, bytes); empty, with *error set, when
// one cannot be written.
PackFiles IronBallPathFiles(std::string* error);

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

// The path of a checked-in file under tools/packbuilder/data/.
std::string DataPath(const std::string& relative);

}  // namespace sample_pack
