#pragma once

// The sample tower and the iron ball's paths over it.

#include "SamplePackFiles.h"

namespace sample_pack {

// The sample tower (TowerModelFiles), in the tower's own space:
//   Models/RT_L01_Tower.mdo           a group carrying TowerAI whose children
//                                     are the stairs (per stair its state
//                                     groups: kTowerStateGroups - 1 looks, the
//                                     collision row last (colliders), one box
//                                     per block),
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
// The collision row's material: its extra byte is the surface id the
// blocks' colliders report (the tower base's face reports kTowerSurface).
constexpr const char* kTowerCollisionMaterial = "RT_L01_Tower_Collision";
constexpr u8 kTowerBlockSurface = 2;
constexpr u32 kTowerCapColor = 0x6E3C28FF;
constexpr u32 kTowerPropColor = 0x3C6E28FF;
// The building steps: one per block, the start block's active at once
// (nStairsIndex, nBlockIndex from 1, bEnableSensorOnInit,
// bWillActuallyEnterBlock). They stand on the base's top in two rows at
// the workers' path ends (SampleUnits' kSamplePaths): the first stair's
// before the tower's face, where P1 ends, the top stair's behind it, where
// P2 ends; each row under its block's column.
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
// The rows' distance from the blocks' axis and the steps' sensor radius.
constexpr float kTowerStepRow = 1.5f;
constexpr float kTowerStepRadius = 0.7f;
// Where the step stands, in the tower's space.
Vector3 TowerStepPosition(const TowerStep& step);

// The sample mission's construction tag (Mission01's Tower element).
constexpr const char* kTowerConstructionTag = "(0;0;3),(0;1;2),(0;2;2)";
constexpr const char* kTowerDependenciesPath = "Resources/XML/RT_L01_Tower.xml";
// The floor height of stair s in the tower's space.
float TowerFloorHeight(int stair);
// The dependencies document: block (0, 0) starts, each block needs the one
// before it finished, the top stair needs the lower one finished below it.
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

}  // namespace sample_pack
