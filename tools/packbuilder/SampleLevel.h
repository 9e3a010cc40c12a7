#pragma once

// The sample scene, the main user's scene and the level L01: their names,
// colours, object ids and tags, the level's colliders, ocean and object models.

#include "SamplePackFiles.h"

namespace sample_pack {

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
// the cursor: the tower base's front face (surface 1, a wall), two raised
// steps on the workers' paths (surfaces 3 and 4), and the harbour's sea
// past the ground's edge behind the tower, where the boats sail (surface
// 0, as the ground: the pointing ray finds the boats' water there, just
// under the ocean plane, saved hidden so that it is not drawn through the
// ocean). Each is a box shape with a collider, its mesh and material named
// after it, the material's extra byte its surface.
struct LevelCollider {
    u32 id;
    const char* name;
    u8 surface;
    Vector3 centre;
    Vector3 size;
    u32 color;
    // Saved hidden: a surface the rays meet that no pass draws.
    bool hidden = false;
};
inline constexpr LevelCollider kLevelColliders[] = {
    {40, "L01TowerFace", 1, {0.0f, 0.75f, 2.55f}, {5.0f, 1.5f, 0.1f}, 0x50483CFF},
    {41, "L01RaisedStep", 3, {-5.5f, 0.15f, 2.0f}, {1.5f, 0.3f, 1.5f}, 0x4A5A30FF},
    {42, "L01HighStep", 4, {5.5f, 0.3f, 3.0f}, {1.5f, 0.6f, 1.5f}, 0x5A5A38FF},
    {43, "L01HarbourSea", 0, {0.0f, -0.45f, -14.0f}, {24.0f, 0.2f, 12.0f}, 0x1E4A78FF, true},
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

// The AI models the camera of RT_L01_CameraMain carries, in order, and the
// object model of its look-at target (an empty object).
inline constexpr const char* kCameraModels[] = {
    "CameraController",
    "CameraMouseController",
    "CameraPadController",
    "CameraKinectController",
};
constexpr const char* kCameraTargetModel = "RT_CameraLookAtTarget";
// The number of arcanes the sample's player plays (the two the menus
// choose), the Player1 instance's nNbPlayingArcanes.
constexpr float kPlayingArcanes = 2.0f;
// The powers the power manager creates by alias for the arcanes the sample
// plays, and the empty marker models they stand for until the powers' own
// objects come.
// (None left: the tornado and the tempest have their own objects.)
struct PowerMarker {
    const char* alias;
    const char* model;
};
inline constexpr std::array<PowerMarker, 0> kPowerMarkers{};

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

}  // namespace sample_pack
