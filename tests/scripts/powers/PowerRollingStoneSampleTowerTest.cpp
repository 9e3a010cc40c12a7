// The iron ball's paths over the sample tower: the dependency tool run over
// the tower's blocks (real colliders, the engine's rays and curves) gives
// the tables the pack carries, and a launch aimed at the tower finds a path
// while the blocks under it stand.

#include <gtest/gtest.h>

#include <cstdio>
#include <iterator>
#include <string>
#include <vector>

#include "../../../tools/packbuilder/SamplePack.h"
#include "EngineCore/HighLevel/AI/AIModelManager.h"
#include "EngineCore/HighLevel/AI/ScriptAPISlots.h"
#include "EngineCore/HighLevel/Game/Game.h"
#include "EngineCore/HighLevel/Object/Object.h"
#include "powers/IronBallPaths.h"
#include "scripts/ModelNames.h"
#include "support/PowerPlayfield.h"
#include "support/ScriptTestHost.h"

namespace {

using Triangles = std::vector<graphics_doubles::Triangle>;
using Strings = std::vector<std::string>;
using Value = OVXX::AIVariable;

constexpr int kStairs = static_cast<int>(std::size(sample_pack::kTowerStairBlocks));
constexpr size_t kPaths = std::size(sample_pack::kIronBallPaths);

// The twelve triangles of an axis-aligned box, facing out.
Triangles BoxTriangles(Vector3 lo, Vector3 hi) {
    // Corners 0 to 3 go round the face at lo.z and 4 to 7 repeat them at hi.z, so corner i + 4
    // lies straight across from corner i. The face table depends on this numbering.
    const Vector3 c[8] = {{lo.x, lo.y, lo.z}, {hi.x, lo.y, lo.z}, {hi.x, hi.y, lo.z}, {lo.x, hi.y, lo.z},
                          {lo.x, lo.y, hi.z}, {hi.x, lo.y, hi.z}, {hi.x, hi.y, hi.z}, {lo.x, hi.y, hi.z}};
    const int faces[6][4] = {{0, 1, 2, 3}, {5, 4, 7, 6}, {4, 0, 3, 7}, {1, 5, 6, 2}, {3, 2, 6, 7}, {4, 5, 1, 0}};
    Triangles out;
    for (const auto& f : faces) {
        // Both triangles share the diagonal from f[0] to f[2], and the corners are taken in
        // reverse so that the normals point out. On the first face, corners 0, 2, 1 give a normal
        // along -z, away from the box.
        out.push_back({c[f[0]], c[f[2]], c[f[1]]});
        out.push_back({c[f[0]], c[f[3]], c[f[2]]});
    }
    return out;
}

// A value without a string id becomes an empty string, so callers can compare ids without checking
// the type first.
std::string IdOf(const Value& value) {
    const Value id = OVXX::object.getIDString(value);
    return id.type == Value::kTypeString ? id.ToString() : "";
}

// Prints numbers in the short form the tool's lines use, 0.3 or -1, where std::to_string would
// give 0.300000.
std::string G(float number) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", static_cast<double>(number));
    return text;
}

// The sample tower at the origin as the level has it: the ground (surface
// 0), the base (surface 1) and one collision box per block (surface 2),
// indexed as TowerAI's tBlocks (stair by stair); the two path objects with
// their curves through the pack's way points and the pack's tables.
class SampleTowerRig {
public:
    // Colliders, blocks and states share one index, and the hash table filled at the end maps each
    // collider to that same index. A change to the building order must keep all of them in step,
    // because the pack's tables refer to blocks by it.
    SampleTowerRig() {
        field.flow.AddSceneObject(0x4FF);
        scene = field.flow.Host().GetGame()->FindReferencedScene(Game::GetSceneKey(String("HostScene1")));
        field.AddCollider(0x700, BoxTriangles({-20, -1, -20}, {20, 0, 20}), 0);
        const float base = sample_pack::kTowerBaseSide / 2.0f;
        field.AddCollider(0x701, BoxTriangles({-base, 0, -base}, {base, sample_pack::kTowerBaseHeight, base}), 1);
        const float half = sample_pack::kTowerBlockSide / 2.0f;
        u32 id = 0x710;
        for (int s = 0; s < kStairs; ++s) {
            const int n = sample_pack::kTowerStairBlocks[s];
            const float floor = sample_pack::kTowerBaseHeight + static_cast<float>(s) * sample_pack::kTowerStairHeight;
            for (int b = 0; b < n; ++b) {
                // Centres each stair on x = 0. With three blocks the factors are -1, 0 and 1 times
                // the spacing; with two they would be -0.5 and 0.5.
                const float x =
                    (static_cast<float>(b) - static_cast<float>(n - 1) / 2.0f) * sample_pack::kTowerBlockSpacing;
                colliders.push_back(field.AddCollider(
                    id++,
                    BoxTriangles({x - half, floor, -half}, {x + half, floor + sample_pack::kTowerStairHeight, half}),
                    2));
                blocks.push_back(field.Make(field.NextId()));
            }
        }
        // Rays go to the engine's own cast against the boxes added above, so hits and normals come
        // from the geometry and not from canned answers.
        field.UseEngineRayCast();
        tower = field.MakeWithModel(field.NextId(), "TowerAI");
        list = field.MakeWithModel(field.NextId(), kRollingStonePathAI);
        for (const sample_pack::IronBallPath& p : sample_pack::kIronBallPaths) {
            Object* path = field.MakeWithModel(field.NextId(), kRollingStonePathAI);
            // The curve calls at the end of the constructor work on the object's shape, so the
            // attribute has to exist before them.
            path->CreateAttributes(Object::kAttributeShape, false);
            paths.push_back(path);
            field.SetTable(path, kRollingStonePathAI, "tBlockDependance",
                           std::vector<float>(p.blocks, p.blocks + p.stretchCount));
            field.SetTable(path, kRollingStonePathAI, "tMaxPathFactorPerBlock",
                           std::vector<float>(p.maxFactors, p.maxFactors + p.stretchCount));
        }
        field.flow.Tick();
        // A state of 4 is above the minimum of 2 that Find passes, so the whole tower stands until
        // a test lowers an entry.
        states.assign(blocks.size(), 4.0f);
        field.SetObjects(tower, "TowerAI", "tBlocks", blocks);
        field.SetObjects(list, kRollingStonePathAI, "tBlockDependance", paths);
        std::vector<float> grounds;
        for (const sample_pack::IronBallPath& p : sample_pack::kIronBallPaths) {
            grounds.push_back(p.groundPathFactor);
        }
        // Ground factors go into the list's second table in the same order as the paths in its
        // first, since the search pairs them by index.
        field.SetTable(list, kRollingStonePathAI, "tMaxPathFactorPerBlock", grounds);
        field.answerVariable = [this](Object* object, const std::string& model, const std::string& variable,
                                      Value* result) {
            // States are looked up on each call, so entries changed after construction take effect
            // in the next search.
            for (size_t i = 0; i < blocks.size(); ++i) {
                if (object == blocks[i] && model == "TowerBlockAI" && variable == "nCurrentState") {
                    *result = Value::MakeNumber(states[i]);
                    return true;
                }
            }
            return false;
        };
        ScriptTestHost::Scope scope(field.flow.Host());
        FlowModelHost& flow = field.flow;
        const Value ht = OVXX::object.getAIVariable(field.Handle(tower), OVXX::S("TowerAI"),
                                                    OVXX::S("htBlockIndexByCollisionBlockHashCode"));
        // The key is the id string of the collider, not of the block object, because a ray reports
        // the collider it hit. The first box of the bottom stair maps to 0.
        for (size_t i = 0; i < colliders.size(); ++i) {
            OVXX::hashtable.add(ht, OVXX::object.getIDString(field.Handle(colliders[i])),
                                OVXX::N(static_cast<float>(i)));
        }
        // The curves PathAI draws through the way points.
        for (size_t i = 0; i < kPaths; ++i) {
            const sample_pack::IronBallPath& p = sample_pack::kIronBallPaths[i];
            const Value h = field.Handle(paths[i]);
            flow.Host().Call(ScriptAPI::Slot::shape_addCurve, {h, Value::MakeNumber(3)});
            // Way points are added in pack order, which gives the curve its course from start to
            // end. The 0 names the curve added just before, the only one on this object.
            for (u32 k = 0; k < p.pointCount; ++k) {
                flow.Host().Call(ScriptAPI::Slot::shape_addCurvePoint,
                                 {h, Value::MakeNumber(0), Value::MakeNumber(p.points[k].x),
                                  Value::MakeNumber(p.points[k].y), Value::MakeNumber(p.points[k].z)});
            }
        }
    }

    // Makes a handle, so it may only be called while a host scope is open, as Tool and Find do.
    // The same holds for List.
    Value Scene() { return field.flow.Host().H(AIModelManager::kHandleScene, scene); }
    Value List(const char* variable) {
        return OVXX::object.getAIVariable(field.Handle(list), OVXX::S(kRollingStonePathAI), OVXX::S(variable));
    }

    // Returns the lines of this run alone, as the log is cleared before the tool starts.
    Strings Tool() {
        field.ClearLog();
        ScriptTestHost::Scope scope(field.flow.Host());
        iron_ball_paths::ComputeTowerDependance(field.Handle(tower), Scene(), List("tBlockDependance"),
                                                static_cast<float>(kPaths),
                                                static_cast<float>(sample_pack::kIronBallPathSteps));
        return field.Log(0);
    }

    iron_ball_paths::Found Find(Vector3 aim) {
        field.ClearLog();
        ScriptTestHost::Scope scope(field.flow.Host());
        iron_ball_paths::Found found = iron_ball_paths::FindPathOnTower(
            field.Handle(tower), List("tBlockDependance"), List("tMaxPathFactorPerBlock"), static_cast<float>(kPaths),
            static_cast<float>(sample_pack::kIronBallPathSteps), 2.0f, Scene(), aim.x, aim.y, aim.z);
        // Turns the found handle into an index while the scope is still open. It stays -1 when
        // nothing was found, which is the value the launch rows use for no path.
        foundPath = -1;
        for (size_t i = 0; found.found && i < paths.size(); ++i) {
            if (IdOf(found.hPath) == IdOf(field.Handle(paths[i]))) {
                foundPath = static_cast<int>(i);
            }
        }
        return found;
    }

    // Declared before field, so it is constructed first and destroyed last, and covers the field's
    // whole life.
    PowerPlayfield::PhysicsScope physics;
    PowerPlayfield field;
    ::Scene* scene = nullptr;
    std::vector<Object*> colliders;
    std::vector<Object*> blocks;
    std::vector<float> states;
    Object* tower = nullptr;
    Object* list = nullptr;
    std::vector<Object*> paths;
    int foundPath = -1;
};

// Ties the pack's tables to the tower's shape: the tool must print exactly the stretches the pack
// carries. Changing block sizes, stairs or way points moves these limits, and the tables then have
// to follow.
TEST(PowerRollingStoneSampleTower, TheDependencyToolGivesThePacksTables) {
    SampleTowerRig rig;
    Strings expected;
    for (size_t i = 0; i < kPaths; ++i) {
        const sample_pack::IronBallPath& p = sample_pack::kIronBallPaths[i];
        expected.push_back("Path Number " + std::to_string(i) + ": ");
        for (u32 k = 0; k < p.stretchCount; ++k) {
            expected.push_back("Dependance block: " + G(p.blocks[k]) + ". Max Path Factor: " + G(p.maxFactors[k]));
        }
        expected.push_back("End Path " + std::to_string(i));
        expected.push_back("");
    }
    EXPECT_EQ(rig.Tool(), expected);
    EXPECT_TRUE(rig.field.Log(1).empty()) << testing::PrintToString(rig.field.Log(1));
}

TEST(PowerRollingStoneSampleTower, ALaunchAtTheTowerFindsAPathWhileItsBlocksStand) {
    // Blocks 3 to 5 are the top stair's, left to right.
    struct Row {
        const char* name;
        Vector3 aim;
        std::vector<int> destroyed;
        int path;
        // The point lies over the aimed block.
        bool overTheAim;
    };
    // In the third row block 3 is down, so the left path's reach ends early and the nearest sample
    // left belongs to the right path, away from the aim. Destroying block 0 changes nothing
    // because neither path rests on it. With 3 and 5 both down no path is left.
    const Row rows[] = {
        {"the top's left block: the left path", {-1.6f, 5.5f, 0.0f}, {}, 0, true},
        {"the top's right block: the right path", {1.6f, 5.5f, 0.0f}, {}, 1, true},
        {"the left path cut: the right one", {-1.6f, 5.5f, 0.0f}, {3}, 1, false},
        {"a lower block down carries nothing of the paths", {-1.6f, 5.5f, 0.0f}, {0}, 0, true},
        {"both paths cut: none", {0.0f, 5.5f, 0.0f}, {3, 5}, -1, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        SampleTowerRig rig;
        for (const int b : row.destroyed) {
            rig.states[static_cast<size_t>(b)] = 0.0f;
        }
        const iron_ball_paths::Found found = rig.Find(row.aim);
        ASSERT_EQ(found.found, row.path >= 0);
        EXPECT_EQ(rig.foundPath, row.path);
        EXPECT_TRUE(rig.field.Log(1).empty()) << testing::PrintToString(rig.field.Log(1));
        // Without a path the remaining fields have no pack entry to be compared with, and -1 must
        // not be used as an index.
        if (row.path < 0) {
            continue;
        }
        const sample_pack::IronBallPath& p = sample_pack::kIronBallPaths[row.path];
        // The range is half open, as in the search itself: the first maximum is where sampling
        // starts and may be returned, the last one is the end and may not.
        EXPECT_GE(found.factor, p.maxFactors[0]);
        EXPECT_LT(found.factor, p.maxFactors[p.stretchCount - 1]);
        EXPECT_FLOAT_EQ(found.groundFactor, p.groundPathFactor);
        // The path point lies on the top, the block's top face under it.
        if (row.overTheAim) {
            // Half a block side is the distance from a block's centre to its edge, so the point
            // found has to lie above the block aimed at.
            EXPECT_NEAR(found.point[0], row.aim.x, sample_pack::kTowerBlockSide / 2.0f);
        }
        // The sum is the height of the tower's top face. A path point must lie above it for the
        // ray down to meet that face, whose normal is straight up.
        EXPECT_GT(found.point[1], sample_pack::kTowerBaseHeight + kStairs * sample_pack::kTowerStairHeight);
        EXPECT_NEAR(found.normal[0], 0.0f, 1e-4f);
        EXPECT_NEAR(found.normal[1], 1.0f, 1e-4f);
        EXPECT_NEAR(found.normal[2], 0.0f, 1e-4f);
    }
}

}  // namespace
