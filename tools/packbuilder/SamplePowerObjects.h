#pragma once

// The powers' objects: launchers, units, impacts and their meshes,
// particle systems, textures and clips (the settings are SamplePowers.h).

#include "SamplePackFiles.h"

namespace sample_pack {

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
// The ball round the rain's cloud (8 m over the target) the drops leave.
constexpr float kRainCloudRadius = 2.0f;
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
// unit, a group carrying PowerBlizzard_UnitAI whose only child is its
// sphere sensor (carrying PowerGeneric_ImpactSensorAI); the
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
constexpr const char* kShardsParticlesName = "PowerBlizzard_Shards";
constexpr const char* kSnowParticlesName = "PowerBlizzard_Snow";
constexpr const char* kGustParticlesName = "PowerBlizzard_Gust";
constexpr float kBlizzardUnitRadius = 1.5f;
constexpr float kIceBlockSide = 1.2f;
constexpr float kTowerIceBlockSide = 4.0f;
constexpr float kShatterRadius = 2.5f;
constexpr u32 kIceColor = 0xB4DCFFB4;
// The icy cyan of the fronts' flurry (0xRRGGBB), which no other power,
// the field or the gesture cursor has.
constexpr u32 kFlurryColor = 0x78EBFF;
// The units, ice blocks, impact and fronts (Models/<model>.mdo), the two
// blocks' meshes and materials, and the shards, snow and gust particle
// systems.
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

}  // namespace sample_pack
