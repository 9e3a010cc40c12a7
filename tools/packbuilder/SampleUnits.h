#pragma once

// The wave spawner's objects: the paths, the unit kinds with their clips,
// sounds and effects.

#include <string_view>

#include "SamplePackFiles.h"

namespace sample_pack {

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
// follows in that child; a boat's hull holds its stones at its child 0.
// The siege tower's group is its animated body, whose kSiegeTowerParts
// parts (the core, the roof post, two stages of eight and the roof) carry
// box bodies, switched off until the tower breaks; the builder refuses a
// CharacterWoodTowerAI whose tAllChannelName does not name one channel per
// part.
inline constexpr u32 kSiegeTowerParts = 19;
struct SamplePathModel {
    const char* name;
    const char* model;
    u32 pointCount;
    Vector3 points[6];
};
// The workers' paths end on the tower base's top, over a row of building
// steps (SampleTower's kTowerSteps): P1 climbs at its left and runs before
// the tower's face, P2 climbs at its right and runs behind it.
inline constexpr SamplePathModel kSamplePaths[] = {
    {"P1",
     "RT_Path_P1",
     6,
     {{-7.5f, 0.0f, 5.0f},
      {-6.0f, 0.0f, 3.0f},
      {-4.5f, 0.0f, 1.5f},
      {-2.3f, 1.5f, 1.5f},
      {0.0f, 1.5f, 1.5f},
      {2.2f, 1.5f, 1.5f}}},
    {"P2",
     "RT_Path_P2",
     6,
     {{7.5f, 0.0f, 6.0f},
      {6.0f, 0.0f, 4.0f},
      {4.5f, 0.0f, -1.5f},
      {2.3f, 1.5f, -1.5f},
      {0.0f, 1.5f, -1.5f},
      {-2.2f, 1.5f, -1.5f}}},
    {"T1", "RT_Path_T1", 4, {{0.0f, 0.0f, 7.5f}, {2.0f, 0.0f, 7.0f}, {4.0f, 0.0f, 6.0f}, {6.0f, 0.0f, 4.5f}}},
    // The boats' course, at sea level behind the tower, to the harbour.
    {"B1",
     "RT_Path_B1",
     4,
     {{7.0f, -0.3f, -15.0f}, {4.0f, -0.3f, -12.0f}, {0.0f, -0.3f, -10.0f}, {-3.0f, -0.3f, -8.5f}}},
};
// The sample path of that name ("P1", "B1"...), or null.
constexpr const SamplePathModel* FindSamplePath(std::string_view name) {
    for (const SamplePathModel& path : kSamplePaths) {
        if (name == path.name) {
            return &path;
        }
    }
    return nullptr;
}
// The priests' and urn carriers' stand positions of a path, on
// PathQueueManagerAI: tPriestPathFactorStandPosition (ascending),
// tPriestBlockIndexStandPosition and tPathBlocksIndex. A stand on block -1
// stands before the path's first block, so it is usable from the start.
// P1's urn carrier stops near the path's start, away from where the
// sample's early powers fall (a struck urn curses the power).
struct SamplePathStands {
    const char* model;
    u32 standCount;
    float factors[2];
    float blocks[2];
    u32 pathBlockCount;
    float pathBlocks[2];
};
inline constexpr SamplePathStands kSamplePathStands[] = {
    {"RT_Path_P1", 2, {0.1f, 0.2f}, {-1.0f, -1.0f}, 1, {0.0f}},
    {"RT_Path_P2", 2, {0.45f, 0.6f}, {-1.0f, -1.0f}, 1, {0.0f}},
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

}  // namespace sample_pack
