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

}  // namespace iron_ball_paths
