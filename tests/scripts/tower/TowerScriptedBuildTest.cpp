// TowerAI's build orders on a builder tower of two stairs of six blocks:
// construction tags, percentages, the advanced plan along the
// dependencies, the debug order and orders before the set-up.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "scripts/tower/TowerFixture.h"

namespace {

// Blocks are numbered through both stairs, so block b of stair s has index s * 6 + b.
class TowerScriptedBuildTest : public TowerFixture {
public:
    // Start blocks B0 and B6; B6 needs B0 at 2; B1 follows B0.
    void MakeTower() {
        Session("RunningVariables", "bTabletMode", true);
        Spec spec;
        spec.stairs = {6, 6};
        Make(spec);
        // Taken after Make but before Initialize, because the blocks are created during the
        // set-up. It is the offset of this tower's blocks when a test makes several.
        first = Blocks().size();
        Initialize("RT_Test_Tower",
                   "<Deps><Stairs>"
                   "<Stair StairId=\"0\"><Block BlockId=\"0\" StartBlock=\"true\">"
                   "<NextBlock StairId=\"0\" BlockId=\"1\"/></Block></Stair>"
                   "<Stair StairId=\"1\"><Block BlockId=\"0\" StartBlock=\"true\">"
                   "<ConstructionDependancy StairId=\"0\" BlockId=\"0\" MinStateToBuild=\"2\"/></Block></Stair>"
                   "</Stairs></Deps>");
        flow.Flush();
        flow.ClearTrace();
        ClearLog();
    }
    // Delivers the order and the orders the tower sends itself.
    void Order(const std::string& handler, const Arg& argument) {
        // Clears the trace first, so Forced lists only what this order caused.
        flow.ClearTrace();
        Send(tree.tower, "TowerAI", handler, {argument});
        for (int i = 0; i < 3; ++i) {
            flow.Flush();
        }
    }
    // The blocks ordered, "B<i> n:<state>".
    Texts Forced() {
        Texts lines;
        for (const std::string& line : Sends("TowerBlockAI.onForceBuild(")) {
            const size_t block = line.find(' ') + 1;
            const size_t open = line.find('(');
            // From "send B6 TowerBlockAI.onForceBuild(n:3)" this makes "B6 n:3": the word after
            // the verb, then the text between the brackets.
            lines.push_back(line.substr(block, line.find(' ', block) - block) + " " +
                            line.substr(open + 1, line.size() - open - 2));
        }
        return lines;
    }
    // i counts within the current tower; first shifts it to the builder's numbering.
    std::string Bn(size_t i, const std::string& state) { return "B" + std::to_string(first + i) + " " + state; }

    size_t first = 0;
};

TEST_F(TowerScriptedBuildTest, TagsAndPercentagesForceTheirBlocks) {
    struct Row {
        const char* what;
        const char* handler;
        Arg order;
        std::vector<std::pair<size_t, const char*>> forced;
        Texts warnings;
    };
    const std::string invalid = "[TOWER] in ConstructionTag (0;1;2;3),(0),(0;1 : ";
    // An item is (stair;block;state), and the state is 3 when left out. The index is limited over
    // the whole tower, not per stair: (1;9;2) gives 15, cut to 11, and (-1;-3;1) gives -9, raised
    // to 0, but (0;7;1) stays 7, a block of stair 1. A percentage picks whole blocks shared
    // between the stairs: 40 of 12 blocks is 4.8, so 4 blocks, and 25 gives 3. At 150 nothing is
    // ordered and nothing is logged.
    const Row rows[] = {
        {"spaces", "onBuildTowerWithTag", Arg::Text(" ( 0 ; 1 ) , (1;0;3)"), {{1, "n:3"}, {6, "n:3"}}, {}},
        {"faulty items",
         "onBuildTowerWithTag",
         Arg::Text("(0;1;2;3),(0),(0;1"),
         {},
         {invalid + "0;1;2;3, tag not valid", invalid + "0, tag not valid", invalid + ", tag not valid"}},
        {"one item", "onBuildTowerWithTag", Arg::Text("(0;1;2)"), {{1, "n:2"}}, {}},
        {"empty", "onBuildTowerWithTag", Arg::Text(" "), {}, {"[TOWER] ConstructionTag  not valid"}},
        {"a number", "onBuildTowerWithTag", Arg::Text("40"), {{0, "n:4"}, {1, "n:4"}, {6, "n:4"}, {7, "n:4"}}, {}},
        {"past the end, below 0",
         "onBuildTowerWithTag",
         Arg::Text("(1;9;2),(-1;-3;1),(0;7;1)"),
         {{11, "n:2"}, {0, "n:1"}, {7, "n:1"}},
         {}},
        {"state clamped", "onBuildTowerBlock", Arg::Number(2), {{2, "n:3"}}, {}},
        {"25 %", "onBuildTowerPercentage", Arg::Number(25), {{0, "n:4"}, {1, "n:4"}, {6, "n:4"}}, {}},
        {"150 %", "onBuildTowerPercentage", Arg::Number(150), {}, {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // Each row gets a fresh tower, so no block keeps a state from the row before; this also
        // clears the log.
        MakeTower();
        // This handler takes three numbers and Order passes only one, so it is sent by hand. The 9
        // is cut to state 3.
        if (std::string(row.handler) == "onBuildTowerBlock") {
            flow.ClearTrace();
            Send(tree.tower, "TowerAI", row.handler, {row.order, Arg::Number(0), Arg::Number(9)});
            flow.Flush();
        } else {
            Order(row.handler, row.order);
        }
        Texts expected;
        for (const auto& [block, state] : row.forced) {
            expected.push_back(Bn(block, state));
        }
        EXPECT_EQ(Forced(), expected);
        EXPECT_EQ(Logged(LogRecorder::kWarning), row.warnings);
    }

    MakeTower();
    Order("onBuildTowerPercentage", Arg::Number(100));
    Texts all;
    for (size_t b = 0; b < 12; ++b) {
        all.push_back(Bn(b, "n:4"));
    }
    EXPECT_EQ(Forced(), all);
}

TEST_F(TowerScriptedBuildTest, TheAdvancedPlanFollowsStartBlocksDependenciesAndNextBlocks) {
    MakeTower();
    Order("onBuildTowerWithTag", Arg::Text("advanced20amortizement100"));
    // 9 states: B0 to 3 (two of them for B6's dependency), then B6 and B1;
    // ordered as the plan's hashtable keeps them.
    EXPECT_EQ(Forced(), (Texts{Bn(0, "n:3"), Bn(1, "n:1"), Bn(6, "n:2")}));
    Texts plan;
    // Other messages are logged as well, so only those beginning with "[TOWER]" are compared.
    for (const std::string& line : Logged(LogRecorder::kMessage)) {
        if (line.rfind("[TOWER]", 0) == 0) {
            plan.push_back(line);
        }
    }
    // Twelve blocks with 4 states each make 48; 20 percent of that is 9.6, cut to 9.
    EXPECT_EQ(plan, Texts{"[TOWER] onBuildTowerAdvancedPercentage ( 20, 100 ) -> 9 states to build"});
    EXPECT_EQ(Entries(tree.tower, "TowerAI", "htStartBlockBuild"), Texts{});

    // The start blocks are spent.
    ClearLog();
    Order("onBuildTowerAdvancedPercentage", Arg::Text("advanced20amortizement100"));
    EXPECT_EQ(Forced(), Texts{});
    EXPECT_EQ(Logged(LogRecorder::kWarning), Texts{"[TOWER] no starts blocks has been defined, aborting!!!"});

    struct Row {
        const char* order;
        const char* warning;
    };
    // Without the word after it, even the 60 is not accepted as a percentage. With the word but no
    // number behind it, the second value is the one reported.
    const Row rows[] = {{"advanced60", "[TOWER] Could not find a parsable percentage, aborting!!!"},
                        {"advanced60amortizement", "[TOWER] Could not find a parsable amortizement, aborting!!!"}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.order);
        // A plan uses up the start blocks, so each row needs a new tower to reach its own warning.
        MakeTower();
        Order("onBuildTowerAdvancedPercentage", Arg::Text(row.order));
        EXPECT_EQ(Forced(), Texts{});
        EXPECT_EQ(Logged(LogRecorder::kWarning), Texts{row.warning});
    }
}

TEST_F(TowerScriptedBuildTest, APlanWhoseStartBlocksComeBackEnds) {
    // B0 and B1 list themselves as next blocks, so every finished start
    // block is appended again: the plan is bounded and stops at state 4.
    Session("RunningVariables", "bTabletMode", true);
    Spec spec;
    spec.stairs = {2};
    Make(spec);
    // MakeTower fixes the stairs and the document, so this test repeats its steps with its own,
    // including the offset.
    first = Blocks().size();
    Initialize("RT_Test_Tower",
               "<Deps><Stairs><Stair StairId=\"0\">"
               "<Block BlockId=\"0\" StartBlock=\"true\"><NextBlock StairId=\"0\" BlockId=\"0\"/></Block>"
               "<Block BlockId=\"1\" StartBlock=\"true\"><NextBlock StairId=\"0\" BlockId=\"1\"/></Block>"
               "</Stair></Stairs></Deps>");
    flow.Flush();
    Order("onBuildTowerAdvancedPercentage", Arg::Text("advanced100amortizement0"));
    const Texts forced = Forced();
    // Each block is ordered once, at its highest state, however often it came back into the plan.
    EXPECT_EQ(forced, (Texts{Bn(0, "n:4"), Bn(1, "n:4")}));
}

TEST_F(TowerScriptedBuildTest, TheDebugOrderRaisesEveryBlockButTheTopOne) {
    MakeTower();
    for (int i = 0; i < 3; ++i) {
        Order("onDebugBuildTower", Arg::Boolean(false));
        flow.Flush();
    }
    for (size_t b = 0; b < 12; ++b) {
        // Three orders bring eleven blocks to 3, one state per order, while the top block, index
        // 11, stays at 0.
        EXPECT_EQ(Number(Blocks()[first + b], "TowerBlockAI", "nCurrentState"), b == 11 ? 0.0f : 3.0f) << b;
    }
    Order("onDebugBuildTower", Arg::Boolean(true));
    // The space after the number keeps the filter to this one block. Only the last send to it is
    // compared, as earlier ones may be of other kinds.
    EXPECT_EQ(Sends("B" + std::to_string(first + 11) + " ").back(),
              "send B" + std::to_string(first + 11) + " TowerBlockAI.onForceBuild(n:1, b:1)");
}

TEST_F(TowerScriptedBuildTest, BeforeTheSetUpATagIsStoredAndOtherOrdersDropped) {
    MakeTower();
    // The blocks already exist; clearing the flag alone makes the tower treat itself as not yet
    // set up.
    SetVar(tree.tower, "TowerAI", "bLoaded", Value::MakeBoolean(false));
    Order("onBuildTowerWithTag", Arg::Text("(0;2;1),(0;3)"));
    Order("onBuildTowerPercentage", Arg::Number(50));
    Send(tree.tower, "TowerAI", "onBuildTowerBlock", {Arg::Number(0), Arg::Number(0), Arg::Number(1)});
    flow.Flush();
    EXPECT_EQ(Forced(), Texts{});
    // The tag is kept as written, and the two orders dropped after it do not overwrite it.
    EXPECT_EQ(Var(tree.tower, "TowerAI", "sLoadedConstructionTag"), "s:(0;2;1),(0;3)");
    SetVar(tree.tower, "TowerAI", "bLoaded", Value::MakeBoolean(true));
    // onStart carries out the stored tag. (0;2;1) orders block 2 at state 1, and (0;3), having no
    // state, orders block 3 at 3.
    Order("onStart", Arg());
    EXPECT_EQ(Forced(), (Texts{Bn(2, "n:1"), Bn(3, "n:3")}));
}

}  // namespace
