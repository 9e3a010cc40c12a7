#include "powers/IronBallPaths.h"

#include <algorithm>
#include <cmath>

#include "powers/PowerCommon.h"

using OVXX::AIVariable;
using OVXX::N;
using OVXX::S;
using power_common::Number;

namespace iron_ball_paths {

namespace {

AIVariable PathTable(const AIVariable& hPath, const char* variable) {
    return OVXX::object.getAIVariable(hPath, S("RollingStonePathAI"), S(variable));
}

// A stretch is carried by no block (-1) or by a block of the tower still
// standing at the minimum state or above.
bool IsCarried(const AIVariable& tBlocks, float dep, float nMinimumBlockState) {
    if (dep == -1.0f) {
        return true;
    }
    if (!(dep >= 0.0f) || dep != std::floor(dep) || dep >= static_cast<float>(power_common::TableSize(tBlocks))) {
        return false;
    }
    const AIVariable block = OVXX::table.getAt(tBlocks, N(dep));
    if (block.type != AIVariable::kTypeHandle) {
        return false;
    }
    const AIVariable state = OVXX::object.getAIVariable(block, S("TowerBlockAI"), S("nCurrentState"));
    return state.type == AIVariable::kTypeNumber && state.GetNumber() >= nMinimumBlockState;
}

}  // namespace

Reach GetPathReach(const AIVariable& hTower, const AIVariable& hPath, float nMinimumBlockState) {
    Reach reach;
    const AIVariable tDep = PathTable(hPath, "tBlockDependance");
    const AIVariable tMax = PathTable(hPath, "tMaxPathFactorPerBlock");
    if (hTower.type != AIVariable::kTypeHandle) {
        return reach;
    }
    const AIVariable tBlocks = OVXX::object.getAIVariable(hTower, S("TowerAI"), S("tBlocks"));
    const int count = std::min(power_common::TableSize(tDep), power_common::TableSize(tMax));
    for (int i = 0; i < count; ++i) {
        const AIVariable dep = OVXX::table.getAt(tDep, N(static_cast<float>(i)));
        const AIVariable max = OVXX::table.getAt(tMax, N(static_cast<float>(i)));
        if (dep.type != AIVariable::kTypeNumber || max.type != AIVariable::kTypeNumber ||
            !IsCarried(tBlocks, dep.GetNumber(), nMinimumBlockState)) {
            break;
        }
        reach.maxFactor = max.GetNumber();
        reach.lastBlock = dep.GetNumber();
    }
    return reach;
}

float GetPathStartFactor(const AIVariable& hPath) {
    const AIVariable tMax = PathTable(hPath, "tMaxPathFactorPerBlock");
    if (power_common::TableSize(tMax) == 0) {
        return 0.0f;
    }
    return Number(OVXX::table.getFirst(tMax));
}

}  // namespace iron_ball_paths
