// Iron ball tower paths: how far a path is carried by the tower's blocks.

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "powers/IronBallPaths.h"
#include "support/PowerPlayfield.h"
#include "support/ScriptTestHost.h"

namespace {

using Arg = PowerPlayfield::Arg;

constexpr const char* kPath = "RollingStonePathAI";

// A tower of three blocks (their states answered), its tBlocks table kept
// in a holder object's table variable, and one path.
class PathRig {
public:
    PathRig() {
        tower = field.Make(field.NextId());
        for (Object*& b : blocks) {
            b = field.Make(field.NextId());
        }
        holder = field.MakeWithModel(field.NextId(), kPath);
        path = field.MakeWithModel(field.NextId(), kPath);
        field.flow.Tick();
        field.SetObjects(holder, kPath, "tBlockDependance", {blocks[0], blocks[1], blocks[2]});
        field.answerVariable = [this](Object* object, const std::string& model, const std::string& variable,
                                      OVXX::AIVariable* result) {
            if (object == tower && model == "TowerAI" && variable == "tBlocks") {
                *result = OVXX::object.getAIVariable(field.Handle(holder), OVXX::S(kPath), OVXX::S("tBlockDependance"));
                return true;
            }
            for (int i = 0; i < 3; ++i) {
                if (object == blocks[i] && model == "TowerBlockAI" && variable == "nCurrentState") {
                    *result = OVXX::AIVariable::MakeNumber(states[i]);
                    return true;
                }
            }
            return false;
        };
    }

    iron_ball_paths::Reach Reach(bool withTower) {
        ScriptTestHost::Scope scope(field.flow.Host());
        return iron_ball_paths::GetPathReach(withTower ? field.Handle(tower) : OVXX::kNil, field.Handle(path), 2.0f);
    }

    float Start() {
        ScriptTestHost::Scope scope(field.flow.Host());
        return iron_ball_paths::GetPathStartFactor(field.Handle(path));
    }

    PowerPlayfield field;
    Object* tower = nullptr;
    Object* blocks[3] = {nullptr, nullptr, nullptr};
    float states[3] = {3, 3, 3};
    Object* holder = nullptr;
    Object* path = nullptr;
};

TEST(PowerRollingStonePaths, ReachStopsAtTheFirstStretchItsBlockNoLongerCarries) {
    struct Row {
        const char* name;
        std::vector<float> deps;
        std::vector<float> maxima;
        std::vector<float> states;
        bool tower;
        float maxFactor;
        float lastBlock;
        float start;
    };
    const Row rows[] = {
        {"no block, then a destroyed one: skipped", {-1, 0}, {0.3f, 0.6f}, {0, 3, 3}, true, 0.3f, -1, 0.3f},
        {"all blocks standing", {0, 1, 2}, {0.2f, 0.5f, 0.9f}, {3, 3, 3}, true, 0.9f, 2, 0.2f},
        {"a block at exactly the minimum state carries", {0, 1}, {0.2f, 0.5f}, {2, 2, 3}, true, 0.5f, 1, 0.2f},
        {"first stretch cut", {0, 1}, {0.2f, 0.5f}, {1, 3, 3}, true, 0, -1, 0.2f},
        {"a cut above keeps the stretches below", {0, 1, 2}, {0.2f, 0.5f, 0.9f}, {3, 3, 0}, true, 0.5f, 1, 0.2f},
        {"no tower", {0, 1}, {0.2f, 0.5f}, {3, 3, 3}, false, 0, -1, 0.2f},
        {"tables of unequal length: the shorter", {0, 1, 2}, {0.2f, 0.5f}, {3, 3, 3}, true, 0.5f, 1, 0.2f},
        {"empty tables", {}, {}, {3, 3, 3}, true, 0, -1, 0},
        {"a block index outside the tower cuts", {0, 7}, {0.2f, 0.5f}, {3, 3, 3}, true, 0.2f, 0, 0.2f},
        {"a fractional or negative index cuts", {0, 0.5f, -2}, {0.2f, 0.5f, 0.7f}, {3, 3, 3}, true, 0.2f, 0, 0.2f},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        PathRig rig;
        rig.field.SetTable(rig.path, kPath, "tBlockDependance", row.deps);
        rig.field.SetTable(rig.path, kPath, "tMaxPathFactorPerBlock", row.maxima);
        for (int i = 0; i < 3; ++i) {
            rig.states[i] = row.states[i];
        }
        const iron_ball_paths::Reach reach = rig.Reach(row.tower);
        EXPECT_FLOAT_EQ(reach.maxFactor, row.maxFactor);
        EXPECT_FLOAT_EQ(reach.lastBlock, row.lastBlock);
        EXPECT_FLOAT_EQ(rig.Start(), row.start);
        EXPECT_TRUE(rig.field.Log(1).empty());
    }
}

TEST(PowerRollingStonePaths, APathObjectWithoutItsModelReachesNothing) {
    PathRig rig;
    Object* bare = rig.field.Make(rig.field.NextId());
    ScriptTestHost::Scope scope(rig.field.flow.Host());
    const iron_ball_paths::Reach reach =
        iron_ball_paths::GetPathReach(rig.field.Handle(rig.tower), rig.field.Handle(bare), 2.0f);
    EXPECT_FLOAT_EQ(reach.maxFactor, 0.0f);
    EXPECT_FLOAT_EQ(reach.lastBlock, -1.0f);
    EXPECT_FLOAT_EQ(iron_ball_paths::GetPathStartFactor(OVXX::kNil), 0.0f);
}

}  // namespace
