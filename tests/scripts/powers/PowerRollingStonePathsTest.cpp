// Iron ball tower paths: how far a path is carried by the tower's blocks.

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "EngineCore/HighLevel/AI/ScriptAPISlots.h"
#include "powers/IronBallPaths.h"
#include "scripts/ModelNames.h"
#include "support/PowerPlayfield.h"
#include "support/ScriptTestHost.h"

namespace {

using Arg = PowerPlayfield::Arg;

// A tower of three blocks (their states answered), its tBlocks table kept
// in a holder object's table variable, and one path.
class PathRig {
public:
    // Makes the tower and its blocks without a model, so the tBlocks and nCurrentState reads that
    // the path code makes on them are met by the hook set below. The hook captures this, so a rig
    // has to stay where it was built and must not be copied or moved.
    PathRig() {
        tower = field.Make(field.NextId());
        for (Object*& b : blocks) {
            b = field.Make(field.NextId());
        }
        holder = field.MakeWithModel(field.NextId(), kRollingStonePathAI);
        path = field.MakeWithModel(field.NextId(), kRollingStonePathAI);
        field.flow.Tick();
        // The holder only lends its tBlockDependance variable as storage for the block handles. It
        // has nothing to do with the table of the same name on path, which holds block indexes.
        field.SetObjects(holder, kRollingStonePathAI, "tBlockDependance", {blocks[0], blocks[1], blocks[2]});
        field.answerVariable = [this](Object* object, const std::string& model, const std::string& variable,
                                      OVXX::AIVariable* result) {
            // The tower's tBlocks is answered with the holder's table, so the code under test
            // walks a real engine table. An index i in a path's table then means blocks[i].
            if (object == tower && model == "TowerAI" && variable == "tBlocks") {
                *result = OVXX::object.getAIVariable(field.Handle(holder), OVXX::S(kRollingStonePathAI),
                                                     OVXX::S("tBlockDependance"));
                return true;
            }
            for (int i = 0; i < 3; ++i) {
                // The states are read at the moment of the call, so a test can change them after
                // construction and the next Reach or Find sees the new values.
                if (object == blocks[i] && model == "TowerBlockAI" && variable == "nCurrentState") {
                    *result = OVXX::AIVariable::MakeNumber(states[i]);
                    return true;
                }
            }
            // False marks the variable as not answered here, which is how reads on the path and
            // list objects stay out of this hook.
            return false;
        };
    }

    // Opens a host scope because handles are valid only inside one. The result holds plain
    // numbers, so it can be used after the scope closes. The 2.0f is the lowest block state that
    // still carries a path; passing false gives the code a nil tower.
    iron_ball_paths::Reach Reach(bool withTower) {
        ScriptTestHost::Scope scope(field.flow.Host());
        return iron_ball_paths::GetPathReach(withTower ? field.Handle(tower) : OVXX::kNil, field.Handle(path), 2.0f);
    }

    // Takes no tower, so block states cannot change the answer: it is the first entry of
    // tMaxPathFactorPerBlock, or 0 when the table is empty.
    float Start() {
        ScriptTestHost::Scope scope(field.flow.Host());
        return iron_ball_paths::GetPathStartFactor(field.Handle(path));
    }

    PowerPlayfield field;
    Object* tower = nullptr;
    Object* blocks[3] = {nullptr, nullptr, nullptr};
    // Indexed like blocks. The default of 3 lies above the minimum of 2, so the tower stands until
    // a test lowers a state.
    float states[3] = {3, 3, 3};
    Object* holder = nullptr;
    Object* path = nullptr;
};

// Walks a path's stretches from the bottom and expects the reach to end before the first one whose
// block fails. With deps {0, 1, 2}, maxima {0.2, 0.5, 0.9} and states {3, 3, 0}, blocks 0 and 1
// pass and block 2 does not, which leaves factor 0.5 and last block 1.
TEST(PowerRollingStonePaths, ReachStopsAtTheFirstStretchItsBlockNoLongerCarries) {
    struct Row {
        const char* name;
        std::vector<float> deps;
        std::vector<float> maxima;
        std::vector<float> states;
        bool tower;
        float maxFactor;
        // Holds the block index of the last stretch that carried, and -1 either when no stretch
        // carried or when the last one needed no block.
        float lastBlock;
        float start;
    };
    // Index -1 stands for a stretch that needs no block: in the first row it carries to 0.3
    // although block 0 is destroyed. An index that names no block, such as 7 or 0.5, ends the walk
    // like a fallen block. The start factor is the first maximum even when the reach is 0, as in
    // the cut and no tower rows.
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
        // A new rig for each row keeps states, tables and log lines of one row out of the next.
        PathRig rig;
        rig.field.SetTable(rig.path, kRollingStonePathAI, "tBlockDependance", row.deps);
        rig.field.SetTable(rig.path, kRollingStonePathAI, "tMaxPathFactorPerBlock", row.maxima);
        for (int i = 0; i < 3; ++i) {
            rig.states[i] = row.states[i];
        }
        const iron_ball_paths::Reach reach = rig.Reach(row.tower);
        EXPECT_FLOAT_EQ(reach.maxFactor, row.maxFactor);
        EXPECT_FLOAT_EQ(reach.lastBlock, row.lastBlock);
        EXPECT_FLOAT_EQ(rig.Start(), row.start);
        // Bad indexes, unequal tables and a nil tower are ordinary input here: they shorten the
        // reach but must write nothing to log 1.
        EXPECT_TRUE(rig.field.Log(1).empty());
    }
}

// The path here is an object without the path model, so it has no tables to read. The answer must
// be the same as for empty tables, factor 0 and last block -1, and a nil path must give a start
// factor of 0.
TEST(PowerRollingStonePaths, APathObjectWithoutItsModelReachesNothing) {
    PathRig rig;
    Object* bare = rig.field.Make(rig.field.NextId());
    // The rig's own Reach uses its modelled path, so this test makes the call itself and needs its
    // own scope for the handles.
    ScriptTestHost::Scope scope(rig.field.flow.Host());
    const iron_ball_paths::Reach reach =
        iron_ball_paths::GetPathReach(rig.field.Handle(rig.tower), rig.field.Handle(bare), 2.0f);
    EXPECT_FLOAT_EQ(reach.maxFactor, 0.0f);
    EXPECT_FLOAT_EQ(reach.lastBlock, -1.0f);
    EXPECT_FLOAT_EQ(iron_ball_paths::GetPathStartFactor(OVXX::kNil), 0.0f);
}

// Two paths over the rig's tower: path i runs along x (10 units per unit
// of factor) at z = offsets[i]; the ray down answers a fixed normal.
class SearchRig : public PathRig {
public:
    SearchRig() {
        // NextId hands out consecutive ids and path took the last one, so one less than the next
        // id is the path's. The call itself uses up an id: if path has n, this takes n + 1 and
        // second gets n + 2, which the search test relies on.
        pathId = field.NextId() - 1;
        second = field.MakeWithModel(field.NextId(), kRollingStonePathAI);
        list = field.MakeWithModel(field.NextId(), kRollingStonePathAI);
        field.flow.Tick();
        // The list object reuses the path model's two tables for another purpose: tBlockDependance
        // holds the path handles and tMaxPathFactorPerBlock the ground factor of each path,
        // matched by index.
        field.SetObjects(list, kRollingStonePathAI, "tBlockDependance", {path, second});
        field.SetTable(list, kRollingStonePathAI, "tMaxPathFactorPerBlock", {0.25f, 0.75f});
        // Both paths start at factor 0.1 and reach 0.6 while blocks 0 and 1 stand, so only their z
        // offsets set them apart.
        for (Object* p : {path, second}) {
            field.SetTable(p, kRollingStonePathAI, "tBlockDependance", {0, 1});
            field.SetTable(p, kRollingStonePathAI, "tMaxPathFactorPerBlock", {0.1f, 0.6f});
        }
        // Replaces the engine's curve with a straight line. The third argument is the path factor,
        // so 0.3 gives x = 3. The first three of the seven results are the point, and the other
        // four stay 0. Each call is counted, which lets the tests check how many samples a search
        // takes.
        field.flow.OverrideSlot(ScriptAPI::Slot::shape_evaluateCurve,
                                [this](i32 count, const OVXX::AIVariable* arguments, OVXX::AIVariable* results) {
                                    ++evaluations;
                                    const float t = count > 2 ? arguments[2].ToNumber() : 0.0f;
                                    // Handles are compared through their id strings, and whatever
                                    // is not the first path takes the second offset.
                                    const bool first =
                                        count > 0 && IdOf(arguments[0]) == PowerPlayfield::IDString(pathId);
                                    results[0] = OVXX::AIVariable::MakeNumber(t * 10.0f);
                                    results[1] = OVXX::AIVariable::MakeNumber(0);
                                    results[2] = OVXX::AIVariable::MakeNumber(first ? offsets[0] : offsets[1]);
                                    for (int i = 3; i < 7; ++i) {
                                        results[i] = OVXX::AIVariable::MakeNumber(0);
                                    }
                                    return 7;
                                });
        // Records the ray's arguments as text and answers without any collider. The scene in
        // argument 0 is left out of the text. Results 6 to 8 are the normal, given three different
        // values so that swapped components would show.
        field.flow.OverrideSlot(ScriptAPI::Slot::scene_castRayCollidersEx,
                                [this](i32 count, const OVXX::AIVariable* arguments, OVXX::AIVariable* results) {
                                    std::string ray;
                                    for (int i = 1; i < count; ++i) {
                                        ray += (i > 1 ? " " : "") + std::to_string(arguments[i].ToNumber());
                                    }
                                    rays.push_back(ray);
                                    for (int i = 0; i < 9; ++i) {
                                        results[i] = OVXX::AIVariable::MakeNumber(0);
                                    }
                                    results[6] = OVXX::AIVariable::MakeNumber(0.1f);
                                    results[7] = OVXX::AIVariable::MakeNumber(0.9f);
                                    results[8] = OVXX::AIVariable::MakeNumber(0.2f);
                                    return 9;
                                });
    }

    // Gives an empty string when the engine returns no string id, so a search that finds nothing
    // leaves foundId empty.
    static std::string IdOf(const OVXX::AIVariable& value) {
        const OVXX::AIVariable id = OVXX::object.getIDString(value);
        return id.type == OVXX::AIVariable::kTypeString ? id.ToString() : "";
    }

    // Runs one search over both paths. With the default of 10 steps the samples lie 0.1 apart in
    // factor, or 1 unit in x. The log is cleared first, so that it afterwards holds the lines of
    // this search alone.
    iron_ball_paths::Found Find(float x, float y, float z, float steps = 10.0f) {
        field.ClearLog();
        ScriptTestHost::Scope scope(field.flow.Host());
        const OVXX::AIVariable tPaths =
            OVXX::object.getAIVariable(field.Handle(list), OVXX::S(kRollingStonePathAI), OVXX::S("tBlockDependance"));
        const OVXX::AIVariable tGround = OVXX::object.getAIVariable(field.Handle(list), OVXX::S(kRollingStonePathAI),
                                                                    OVXX::S("tMaxPathFactorPerBlock"));
        // The first 2.0f is the number of paths and the one after steps is the minimum block
        // state. The scene is nil because the ray is answered by the override.
        const iron_ball_paths::Found found = iron_ball_paths::FindPathOnTower(field.Handle(tower), tPaths, tGround,
                                                                              2.0f, steps, 2.0f, OVXX::kNil, x, y, z);
        // Handles live as long as the call: the path is named inside it.
        foundId = IdOf(found.hPath);
        return found;
    }

    u32 pathId = 0;
    std::string foundId;
    Object* second = nullptr;
    Object* list = nullptr;
    // Read on each curve evaluation, so a test sets them after building the rig and before calling
    // Find.
    float offsets[2] = {0.0f, 0.0f};
    int evaluations = 0;
    std::vector<std::string> rays;
};

// Each path is sampled at factors 0.1, 0.2, 0.3, 0.4 and 0.5, which is x = 1 to 5. An aim at x =
// 3.2 is 0.2 away from the sample at 3 and 0.8 from the one at 4, so factor 0.3 wins.
TEST(PowerRollingStonePaths, SearchTakesTheNearestSampleBelowTheReach) {
    struct Row {
        const char* name;
        float aim[3];
        float offsets[2];
        int path;
        float factor;
    };
    // In the second row the aim's z of 4 is 1 away from the second path and 4 from the first. An
    // aim at x = 9 would pick x = 6 if the reach of 0.6 were sampled, so the expected 0.5 proves
    // that the upper end is left out.
    const Row rows[] = {
        {"nearest sample on the first path", {3.2f, 0, 0}, {0, 5}, 0, 0.3f},
        {"nearer on the second path", {3.2f, 0, 4}, {0, 5}, 1, 0.3f},
        {"equal distances: the earlier path", {3.2f, 0, 0}, {0, 0}, 0, 0.3f},
        {"the reach itself is not sampled", {9, 0, 0}, {0, 0}, 0, 0.5f},
        {"the start is the first sample", {-4, 0, 0}, {0, 0}, 0, 0.1f},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        SearchRig rig;
        rig.offsets[0] = row.offsets[0];
        rig.offsets[1] = row.offsets[1];
        const iron_ball_paths::Found found = rig.Find(row.aim[0], row.aim[1], row.aim[2]);
        ASSERT_TRUE(found.found);
        // The second path's id is two above the first's, because the rig's constructor used up the
        // id in between.
        EXPECT_EQ(rig.foundId, PowerPlayfield::IDString(row.path == 0 ? rig.pathId : rig.pathId + 2));
        EXPECT_NEAR(found.factor, row.factor, 1e-5f);
        EXPECT_FLOAT_EQ(found.groundFactor, row.path == 0 ? 0.25f : 0.75f);
        EXPECT_NEAR(found.point[0], row.factor * 10.0f, 1e-4f);
        EXPECT_FLOAT_EQ(found.point[2], row.offsets[row.path]);
        EXPECT_FLOAT_EQ(found.normal[0], 0.1f);
        EXPECT_FLOAT_EQ(found.normal[1], 0.9f);
        EXPECT_FLOAT_EQ(found.normal[2], 0.2f);
        // One ray for the whole search: the ground is probed under the winning sample alone, not
        // under every candidate.
        ASSERT_EQ(rig.rays.size(), 1u);
        // The text before the first space is x, which carries rounding from the sampling and is
        // checked with a tolerance above. The rest is exact: the ray starts 0.5 above the point,
        // goes straight down and is 100 long.
        EXPECT_EQ(rig.rays[0].substr(rig.rays[0].find(' ')),
                  " 0.500000 " + std::to_string(row.offsets[row.path]) + " 0.000000 -1.000000 0.000000 100.000000");
        // Five samples on each of two paths; the winning point is not evaluated a second time.
        EXPECT_EQ(rig.evaluations, 10);
        EXPECT_EQ(rig.field.Log(0), (std::vector<std::string>{"Path 0 from path factor 0.1 to 0.6",
                                                              "Path 1 from path factor 0.1 to 0.6"}));
    }
}

// Both paths rest on block 0 first, so destroying it cuts each at its first stretch. The reach of
// 0 lies below the start of 0.1, and the search must pass over such paths before it evaluates a
// curve, casts a ray or logs a range.
TEST(PowerRollingStonePaths, NothingUsableFindsNothingAndCastsNoRay) {
    SearchRig rig;
    rig.states[0] = 0;
    const iron_ball_paths::Found found = rig.Find(1, 0, 0);
    EXPECT_FALSE(found.found);
    EXPECT_EQ(found.hPath.type, OVXX::AIVariable::kTypeNil);
    EXPECT_FLOAT_EQ(found.factor, 0.0f);
    EXPECT_FLOAT_EQ(found.groundFactor, 0.0f);
    EXPECT_TRUE(rig.rays.empty());
    EXPECT_EQ(rig.evaluations, 0);
    EXPECT_TRUE(rig.field.Log(0).empty());
}

// A step count of n spaces the samples 1/n apart in factor. At 1 step only the start at 0.1 fits
// below the reach of 0.6, giving one sample per path. At 4096 steps the span of 0.5 holds 2048
// samples per path.
TEST(PowerRollingStonePaths, AStepCountOutsideOneTo4096IsClamped) {
    struct Row {
        float steps;
        int evaluations;
    };
    // NaN needs its own row because it compares false with both limits, yet it must end up as 1
    // step. The 1e9 row must cost no more than the 4096 one, since the count bounds the work done
    // per launch.
    for (const Row& row : {Row{0, 2}, Row{-3, 2}, Row{NAN, 2}, Row{1e9f, 2 * 2048}, Row{4096, 2 * 2048}}) {
        SCOPED_TRACE(row.steps);
        SearchRig rig;
        const iron_ball_paths::Found found = rig.Find(1, 0, 0, row.steps);
        EXPECT_TRUE(found.found);
        // Rounding at the end of the range can add or drop one sample on each path, hence a
        // tolerance of 2.
        EXPECT_NEAR(rig.evaluations, row.evaluations, 2);
    }
}

// Loading fills two tables side by side, the created path objects and their ground factors, and
// returns the number of PathModel elements. Entry i of one belongs to entry i of the other, so
// order and length must agree.
TEST(PowerRollingStonePaths, LoadingCreatesThePathModelsOfTheTowerXmlInOrder) {
    struct Row {
        const char* name;
        const char* xml;
        std::vector<std::string> aliases;
        std::vector<std::string> grounds;
    };
    // In the last row the alias Missing is not defined. Its entry is kept as nil with its ground
    // factor of 0.5, and the count is still 2; dropping it would pair PathA with the wrong factor.
    const Row rows[] = {
        {"three paths, other children skipped",
         "<Tower><IronBallPaths><PathModel ModelName=\"PathA\" GroundPathFactor=\"0.25\"/><Other/>"
         "<PathModel ModelName=\"PathB\" GroundPathFactor=\"0.5\"/>"
         "<PathModel ModelName=\"PathC\" GroundPathFactor=\"0.75\"/></IronBallPaths></Tower>",
         {"PathA", "PathB", "PathC"},
         {"n:0.25", "n:0.5", "n:0.75"}},
        {"no IronBallPaths element", "<Tower><Blocks/></Tower>", {}, {}},
        {"an alias that fails gives nil",
         "<Tower><IronBallPaths><PathModel ModelName=\"Missing\" GroundPathFactor=\"0.5\"/>"
         "<PathModel ModelName=\"PathA\" GroundPathFactor=\"0.1\"/></IronBallPaths></Tower>",
         {"", "PathA"},
         {"n:0.5", "n:0.1"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        PowerPlayfield field;
        for (const char* alias : {"PathA", "PathB", "PathC"}) {
            field.DefineAlias(alias, [&field] { return field.Make(field.NextId()); });
        }
        Object* tower = field.MakeWithModel(field.NextId(), "TowerAI");
        Object* list = field.MakeWithModel(field.NextId(), kRollingStonePathAI);
        // Starts at a value the loader should not return, so a count that was not set cannot pass
        // for the 0 of the row without paths.
        int count = -1;
        {
            ScriptTestHost::Scope scope(field.flow.Host());
            const OVXX::AIVariable x =
                OVXX::object.getAIVariable(field.Handle(tower), OVXX::S("TowerAI"), OVXX::S("xDependancies"));
            ASSERT_TRUE(OVXX::xml.createFromString(x, OVXX::S(row.xml)).IsTrue());
            const OVXX::AIVariable tPaths = OVXX::object.getAIVariable(field.Handle(list), OVXX::S(kRollingStonePathAI),
                                                                       OVXX::S("tBlockDependance"));
            const OVXX::AIVariable tGround = OVXX::object.getAIVariable(
                field.Handle(list), OVXX::S(kRollingStonePathAI), OVXX::S("tMaxPathFactorPerBlock"));
            count = iron_ball_paths::LoadIronBallPaths(field.Handle(tower), OVXX::kNil, tPaths, tGround);
        }
        EXPECT_EQ(count, static_cast<int>(row.aliases.size()));
        std::vector<std::string> paths;
        std::vector<std::string> curves;
        // Builds the expected table and messages from the aliases. A failed alias adds a nil to
        // the table but no message, as there is no object to send onCreateCurve to.
        for (const std::string& alias : row.aliases) {
            if (alias.empty()) {
                paths.push_back("nil");
                continue;
            }
            // Each alias occurs at most once in a row, so the first object made from it is the one
            // the table must hold.
            ASSERT_FALSE(field.Made(alias).empty());
            paths.push_back(field.O(field.Made(alias).front()));
            curves.push_back("send " + paths.back() + " PathAI.onCreateCurve()");
        }
        EXPECT_EQ(field.Items(list, kRollingStonePathAI, "tBlockDependance"), paths);
        EXPECT_EQ(field.Items(list, kRollingStonePathAI, "tMaxPathFactorPerBlock"), row.grounds);
        EXPECT_EQ(field.Lines({"send o"}, "PathAI.onCreateCurve"), curves);
    }
}

// The cap limits only the space reserved in advance. All 70 paths must still be loaded and
// counted, with the tables growing past 64 by themselves.
TEST(PowerRollingStonePaths, TheReservationIsCappedAt64Paths) {
    PowerPlayfield field;
    field.DefineAlias("PathA", [&field] { return field.Make(field.NextId()); });
    Object* tower = field.MakeWithModel(field.NextId(), "TowerAI");
    Object* list = field.MakeWithModel(field.NextId(), kRollingStonePathAI);
    std::string xml = "<Tower><IronBallPaths>";
    for (int i = 0; i < 70; ++i) {
        xml += "<PathModel ModelName=\"PathA\" GroundPathFactor=\"0.5\"/>";
    }
    xml += "</IronBallPaths></Tower>";
    // Tracing has to be switched on before the load, or the reserve calls would leave no lines to
    // check.
    field.flow.TraceSlots({ScriptAPI::Slot::table_reserve});
    int count = -1;
    {
        ScriptTestHost::Scope scope(field.flow.Host());
        const OVXX::AIVariable x =
            OVXX::object.getAIVariable(field.Handle(tower), OVXX::S("TowerAI"), OVXX::S("xDependancies"));
        ASSERT_TRUE(OVXX::xml.createFromString(x, OVXX::S(xml.c_str())).IsTrue());
        count = iron_ball_paths::LoadIronBallPaths(
            field.Handle(tower), OVXX::kNil,
            OVXX::object.getAIVariable(field.Handle(list), OVXX::S(kRollingStonePathAI), OVXX::S("tBlockDependance")),
            OVXX::object.getAIVariable(field.Handle(list), OVXX::S(kRollingStonePathAI),
                                       OVXX::S("tMaxPathFactorPerBlock")));
    }
    EXPECT_EQ(count, 70);
    const std::vector<std::string> reserves = field.Lines({"call table.reserve"});
    // One reservation for the path table and one for the ground factor table.
    ASSERT_EQ(reserves.size(), 2u);
    EXPECT_NE(reserves[0].find(", n:64)"), std::string::npos) << reserves[0];
}

// With 10 steps the samples lie at x = 0, 1, 2 and so on. The lower block is last hit at x = 3, so
// its stretch ends at factor 0.3. The upper block follows from x = 4, and its stretch runs on to 1
// because the open ground after x = 6 starts no new one.
TEST(PowerRollingStonePaths, TheDependencyToolPrintsTheBlocksUnderEachPath) {
    PowerPlayfield field;
    Object* tower = field.MakeWithModel(field.NextId(), "TowerAI");
    Object* list = field.MakeWithModel(field.NextId(), kRollingStonePathAI);
    Object* first = field.Make(field.NextId());
    Object* second = field.Make(field.NextId());
    Object* lower = field.Make(field.NextId());
    Object* upper = field.Make(field.NextId());
    // Both paths run along x, 10 units per unit of factor: the lower block
    // lies under x < 3.5, the upper one under x < 6.5, then open ground.
    field.flow.OverrideSlot(ScriptAPI::Slot::shape_evaluateCurve,
                            [](i32 count, const OVXX::AIVariable* arguments, OVXX::AIVariable* results) {
                                const float t = count > 2 ? arguments[2].ToNumber() : 0.0f;
                                results[0] = OVXX::AIVariable::MakeNumber(t * 10.0f);
                                for (int i = 1; i < 7; ++i) {
                                    results[i] = OVXX::AIVariable::MakeNumber(0);
                                }
                                return 7;
                            });
    field.flow.OverrideSlot(ScriptAPI::Slot::scene_castRayCollidersEx,
                            [&](i32 count, const OVXX::AIVariable* arguments, OVXX::AIVariable* results) {
                                const float x = count > 1 ? arguments[1].ToNumber() : 0.0f;
                                for (int i = 0; i < 9; ++i) {
                                    results[i] = OVXX::AIVariable::MakeNumber(0);
                                }
                                // Beyond x = 6.5 the ray still names the upper block and only
                                // result 2 changes from 2 to 0. The tool therefore has to go by
                                // that surface value to tell a block from the ground.
                                results[0] = field.Handle(x < 3.5f ? lower : upper);
                                results[2] = OVXX::AIVariable::MakeNumber(x < 6.5f ? 2.0f : 0.0f);
                                return 9;
                            });
    field.SetObjects(list, kRollingStonePathAI, "tBlockDependance", {first, second});
    {
        ScriptTestHost::Scope scope(field.flow.Host());
        // The tool turns a hit collider into a block index through this table, keyed by the
        // collider's id string. The values 4 and 7 match no position in this test, so seeing them
        // in the output proves that they came from the table.
        const OVXX::AIVariable ht = OVXX::object.getAIVariable(field.Handle(tower), OVXX::S("TowerAI"),
                                                               OVXX::S("htBlockIndexByCollisionBlockHashCode"));
        OVXX::hashtable.add(ht, OVXX::object.getIDString(field.Handle(lower)), OVXX::N(4));
        OVXX::hashtable.add(ht, OVXX::object.getIDString(field.Handle(upper)), OVXX::N(7));
        field.ClearLog();
        iron_ball_paths::ComputeTowerDependance(
            field.Handle(tower), OVXX::kNil,
            OVXX::object.getAIVariable(field.Handle(list), OVXX::S(kRollingStonePathAI), OVXX::S("tBlockDependance")),
            2, 10);
    }
    EXPECT_EQ(field.Log(0), (std::vector<std::string>{"Path Number 0: ", "Dependance block: -1. Max Path Factor: 0",
                                                      "Dependance block: 4. Max Path Factor: 0.3",
                                                      "Dependance block: 7. Max Path Factor: 1", "End Path 0", "",
                                                      "Path Number 1: ", "Dependance block: -1. Max Path Factor: 1",
                                                      "Dependance block: 4. Max Path Factor: 0.3",
                                                      "Dependance block: 7. Max Path Factor: 1", "End Path 1", ""}));
}

}  // namespace
