#pragma once

// The iron ball's tower paths: how far a path over the tower can still be
// used. A path object carries RollingStonePathAI: per stretch from the
// bottom up, the index of the tower block carrying it (in TowerAI's
// tBlocks; -1 for none) and the path factor where the stretch ends. The
// walk stops at the first stretch whose block is gone or below the
// minimum state.

#include "SDK/OVXXSDK.h"

namespace iron_ball_paths {

struct Reach {
    // End factor of the last carried stretch (0 when none is).
    float maxFactor = 0.0f;
    // That stretch's block, -1 when it rests on no block or none is carried.
    float lastBlock = -1.0f;
};

// The reach of hPath on hTower; (0, -1) without a tower. The walk stops at
// the shorter of the path's two tables and at any entry that is not a
// number.
Reach GetPathReach(const OVXX::AIVariable& hTower, const OVXX::AIVariable& hPath, float nMinimumBlockState);

// Entry 0 of the path's tMaxPathFactorPerBlock (0 when missing).
float GetPathStartFactor(const OVXX::AIVariable& hPath);

// The usable path point nearest to an aimed point.
struct Found {
    OVXX::AIVariable hPath = OVXX::kNil;
    float factor = 0.0f;
    float groundFactor = 0.0f;
    bool found = false;
    // The point and the surface normal under it (a ray down from 0.5 above).
    float point[3] = {0.0f, 0.0f, 0.0f};
    float normal[3] = {0.0f, 0.0f, 0.0f};
};

// Samples at most this many points per path.
constexpr int kMaxPathSteps = 4096;

// Each path of tPathTab (nNbPath of them) whose reach ends on a block is
// sampled by steps of 1 / nNbPathStep from its start factor up to, not
// including, its reach; the strictly nearest sample wins (the earlier path
// and the smaller factor on ties). The step count is a whole number in
// [1, kMaxPathSteps]. Logs "Path <i> from path factor <t> to <max>" per
// path searched.
Found FindPathOnTower(const OVXX::AIVariable& hTower, const OVXX::AIVariable& tPathTab,
                      const OVXX::AIVariable& tGroundPathFactors, float nNbPath, float nNbPathStep,
                      float nMinimumBlockState, const OVXX::AIVariable& hScene, float nX, float nY, float nZ);

// At most this many paths are reserved for.
constexpr int kMaxReservedPaths = 64;

// The paths of the tower's dependency XML (TowerAI.xDependancies): every
// "PathModel" child of the root's "IronBallPaths" element, in order, is
// created from its "ModelName" alias in hScene, sent PathAI.onCreateCurve
// and appended to tPathTab, its "GroundPathFactor" (string.toNumber) to
// tGroundPathFactors. An alias that fails appends nil. Returns the number
// of paths in tPathTab.
int LoadIronBallPaths(const OVXX::AIVariable& hTower, const OVXX::AIVariable& hScene, const OVXX::AIVariable& tPathTab,
                      const OVXX::AIVariable& tGroundPathFactors);

// The developer tool: logs, per path, the tower block under each of its
// nNbPathStep + 1 samples (rays down onto block colliders, surface 2) as
// "Dependance block: <block>. Max Path Factor: <factor>" lines, the block
// indices read from TowerAI.htBlockIndexByCollisionBlockHashCode. The
// previous factor is carried from one path to the next.
void ComputeTowerDependance(const OVXX::AIVariable& hTower, const OVXX::AIVariable& hScene,
                            const OVXX::AIVariable& tPathTab, float nNbPath, float nNbPathStep);

}  // namespace iron_ball_paths
