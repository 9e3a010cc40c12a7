/*
 * Loads the curves that lead over a tower, works out how far along each one the standing blocks
 * still carry, and picks the curve point nearest to an aimed position. LoadIronBallPaths fills two
 * tables kept in step by index, the path objects and their ground factors, and FindPathOnTower
 * later reads both with one index. For each path the search takes its upper limit from
 * GetPathReach and its lower one from GetPathStartFactor, samples the curve between them, and
 * casts a single ray under the winner. ComputeTowerDependance stands apart and only writes to the
 * log. No state is kept here: everything lives in the tables and objects passed in.
 */
#include "powers/IronBallPaths.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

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
    // Tested first, because the range check below would reject -1 along with the other negative
    // values.
    if (dep == -1.0f) {
        return true;
    }
    // Only a whole index inside the table passes: with 6 blocks, 0 to 5 do, while 2.5, 6 and a
    // value that is not a number count as not carried. This must come before the getAt.
    if (!(dep >= 0.0f) || dep != std::floor(dep) || dep >= static_cast<float>(power_common::TableSize(tBlocks))) {
        return false;
    }
    const AIVariable block = OVXX::table.getAt(tBlocks, N(dep));
    if (block.type != AIVariable::kTypeHandle) {
        return false;
    }
    const AIVariable state = OVXX::object.getAIVariable(block, S("TowerBlockAI"), S("nCurrentState"));
    // With a minimum of 2, a block in state 2 still carries and one in state 1 does not. A block
    // without a numeric state carries nothing.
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
    // The two tables run in parallel, entry i of both describing stretch i, so entries beyond the
    // shorter one have no partner.
    const int count = std::min(power_common::TableSize(tDep), power_common::TableSize(tMax));
    for (int i = 0; i < count; ++i) {
        const AIVariable dep = OVXX::table.getAt(tDep, N(static_cast<float>(i)));
        const AIVariable max = OVXX::table.getAt(tMax, N(static_cast<float>(i)));
        // Stops instead of skipping, since a gap low down cuts off everything above it. With
        // blocks {0, 3, 5} and end factors {0.2, 0.6, 1.0}, losing block 3 gives the reach (0.2,
        // 0) even if block 5 still stands.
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
    // This is the factor where the path's first stretch ends, so the search begins above that
    // stretch.
    return Number(OVXX::table.getFirst(tMax));
}

namespace {

int StepCount(float nNbPathStep) {
    // Written as a negation so that a value that is not a number also gives 1 step; the result is
    // used as a divisor and must not be 0.
    if (!(nNbPathStep >= 1.0f)) {
        return 1;
    }
    return nNbPathStep >= static_cast<float>(kMaxPathSteps) ? kMaxPathSteps : SaturateCast<int>(nNbPathStep);
}

std::string Printed(float value) {
    char text[32];
    // "%g" keeps six significant digits and drops trailing zeros, so 0.25 prints as "0.25" and 1
    // as "1"; any float fits the buffer.
    std::snprintf(text, sizeof(text), "%g", static_cast<double>(value));
    return text;
}

}  // namespace

Found FindPathOnTower(const AIVariable& hTower, const AIVariable& tPathTab, const AIVariable& tGroundPathFactors,
                      float nNbPath, float nNbPathStep, float nMinimumBlockState, const AIVariable& hScene, float nX,
                      float nY, float nZ) {
    Found best;
    const int steps = StepCount(nNbPathStep);
    const float step = 1.0f / static_cast<float>(steps);
    // nNbPath may ask for more paths than the table holds; the smaller count keeps getAt in range.
    const int paths = std::min(OVXX::ToCount(N(nNbPath)), power_common::TableSize(tPathTab));
    // The largest finite float, so the first sample at any smaller squared distance becomes the
    // best so far.
    float bestDistance = 3.4028235e38f;
    int bestIndex = -1;
    for (int i = 0; i < paths; ++i) {
        const AIVariable hPath = OVXX::table.getAt(tPathTab, N(static_cast<float>(i)));
        const Reach reach = GetPathReach(hTower, hPath, nMinimumBlockState);
        // A last block of -1 means that nothing is carried or that the last carried stretch rests
        // on no block; either way the path is left out.
        if (reach.lastBlock == -1.0f) {
            continue;
        }
        float t = GetPathStartFactor(hPath);
        OVXX::log.message(
            S(("Path " + std::to_string(i) + " from path factor " + Printed(t) + " to " + Printed(reach.maxFactor))
                  .c_str()));
        // One sample more than the steps covers a start below 0.
        for (int k = 0; k <= steps + 1 && t < reach.maxFactor; ++k) {
            const OVXX::AIResults<7> p = OVXX::shape.evaluateCurve(hPath, N(0), N(t));
            const float dx = Number(p[0]) - nX;
            const float dy = Number(p[1]) - nY;
            const float dz = Number(p[2]) - nZ;
            // The squared distance orders the samples just as the real one would, so no square
            // root is taken.
            const float d = dx * dx + dy * dy + dz * dz;
            if (d < bestDistance) {
                bestDistance = d;
                bestIndex = i;
                best.hPath = hPath;
                best.factor = t;
                best.point[0] = Number(p[0]);
                best.point[1] = Number(p[1]);
                best.point[2] = Number(p[2]);
            }
            // With 4 steps, a start of 0.2 and a reach of 0.8, the samples are 0.2, 0.45 and 0.7;
            // 0.95 ends the loop. The grid hangs on the start factor, so it differs from path to
            // path.
            t += step;
        }
    }
    // Leaves before the ray is cast, as there is no chosen point to cast it from.
    if (bestIndex < 0) {
        return Found{};
    }
    // Starting 0.5 above the curve point keeps a surface level with the curve, or slightly over
    // it, in the way of the downward ray. Only the winner needs a normal, so the ray is cast once,
    // after the search.
    const OVXX::AIResults<9> hit = OVXX::scene.castRayCollidersEx(hScene, N(best.point[0]), N(best.point[1] + 0.5f),
                                                                  N(best.point[2]), N(0), N(-1), N(0), N(100));
    best.normal[0] = Number(hit[6]);
    best.normal[1] = Number(hit[7]);
    best.normal[2] = Number(hit[8]);
    // Looked up by path index, which works only while both tables were filled side by side.
    best.groundFactor = power_common::NumberAt(tGroundPathFactors, bestIndex);
    best.found = true;
    return best;
}

int LoadIronBallPaths(const AIVariable& hTower, const AIVariable& hScene, const AIVariable& tPathTab,
                      const AIVariable& tGroundPathFactors) {
    const AIVariable x = OVXX::object.getAIVariable(hTower, S("TowerAI"), S("xDependancies"));
    if (x.type == AIVariable::kTypeNil) {
        // No tower model: no paths.
        return power_common::TableSize(tPathTab);
    }
    const AIVariable list = OVXX::xml.getElementFirstChildWithName(OVXX::xml.getRootElement(x), S("IronBallPaths"));
    if (list.type != AIVariable::kTypeNil) {
        // This count only sizes the reservation; the loop below is not bound by it and adds every
        // "PathModel", beyond 64 too.
        const int n = std::min(OVXX::ToCount(OVXX::xml.getElementChildCount(list)), kMaxReservedPaths);
        OVXX::table.reserve(tPathTab, N(static_cast<float>(n)));
        OVXX::table.reserve(tGroundPathFactors, N(static_cast<float>(n)));
        for (AIVariable e = OVXX::xml.getElementFirstChildWithName(list, S("PathModel"));
             e.type != AIVariable::kTypeNil; e = OVXX::xml.getElementNextSiblingWithName(e, S("PathModel"))) {
            const AIVariable name =
                OVXX::xml.getAttributeValue(OVXX::xml.getElementAttributeWithName(e, S("ModelName")));
            const AIVariable factor = OVXX::string.toNumber(
                OVXX::xml.getAttributeValue(OVXX::xml.getElementAttributeWithName(e, S("GroundPathFactor"))));
            const AIVariable hPath = peltoResource::createObjectWithAlias(hScene, name);
            // The curve has to be created before FindPathOnTower or ComputeTowerDependance
            // evaluates it.
            OVXX::object.sendEvent(hPath, S("PathAI"), S("onCreateCurve"));
            // Both adds run for every element, even when the path could not be created; skipping
            // one would shift the later ground factors onto the wrong paths.
            OVXX::table.add(tPathTab, hPath);
            OVXX::table.add(tGroundPathFactors, factor);
        }
    }
    return power_common::TableSize(tPathTab);
}

void ComputeTowerDependance(const AIVariable& hTower, const AIVariable& hScene, const AIVariable& tPathTab,
                            float nNbPath, float nNbPathStep) {
    const AIVariable ht = OVXX::object.getAIVariable(hTower, S("TowerAI"), S("htBlockIndexByCollisionBlockHashCode"));
    const int steps = StepCount(nNbPathStep);
    const int paths = std::min(OVXX::ToCount(N(nNbPath)), power_common::TableSize(tPathTab));
    float previous = 0.0f;
    for (int i = 0; i < paths; ++i) {
        const AIVariable hPath = OVXX::table.getAt(tPathTab, N(static_cast<float>(i)));
        OVXX::log.message(S(("Path Number " + std::to_string(i) + ": ").c_str()));
        // -1 stands for no block, the same mark that IsCarried accepts in tBlockDependance.
        float current = -1.0f;
        for (int k = 0; k <= steps; ++k) {
            // Divided afresh for each sample instead of summed, so no rounding error builds up and
            // the last sample is exactly 1.
            const float t = static_cast<float>(k) / static_cast<float>(steps);
            const OVXX::AIResults<7> p = OVXX::shape.evaluateCurve(hPath, N(0), N(t));
            const OVXX::AIResults<9> hit =
                OVXX::scene.castRayCollidersEx(hScene, p[0], N(Number(p[1]) + 0.2f), p[2], N(0), N(-1), N(0), N(100));
            // Hits on other surfaces leave the current block as it is, so a gap between two blocks
            // is counted with the stretch before it.
            if (hit[2].type == AIVariable::kTypeNumber && hit[2].GetNumber() == 2.0f) {
                const float b = Number(OVXX::hashtable.get(ht, OVXX::object.getIDString(hit[0])));
                if (b != current) {
                    // A change of block closes the old stretch at the sample before. With 4 steps
                    // and block 3 first met at 0.5, this logs block -1 up to 0.25, and the line
                    // after the loop logs block 3 up to 1.
                    OVXX::log.message(S(
                        ("Dependance block: " + Printed(current) + ". Max Path Factor: " + Printed(previous)).c_str()));
                    current = b;
                }
            }
            // Set after the check, so that the log line above still sees the factor of the sample
            // before.
            previous = t;
        }
        OVXX::log.message(S(("Dependance block: " + Printed(current) + ". Max Path Factor: 1").c_str()));
        OVXX::log.message(S(("End Path " + std::to_string(i)).c_str()));
        OVXX::log.message(S(""));
    }
}

}  // namespace iron_ball_paths
