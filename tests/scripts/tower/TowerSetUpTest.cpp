// TowerAI's set-up on builder towers: the three tower models' tables, the
// blocks made and initialised in index order, the dependencies document
// and its warnings, the building steps, the effect pools and the small
// set-up handlers.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "scripts/tower/TowerFixture.h"
#include "support/ModelTables.h"
#include "tower/BuildingStepAI.h"
#include "tower/TowerAI.h"
#include "tower/TowerBlockAI.h"

using ScriptAPI::Slot;

namespace {

using TowerSetUpTest = TowerFixture;

// Every state, handler and variable the other models and the data use, by
// name, with the spellings the senders use.
TEST_F(TowerSetUpTest, TablesBindEveryNameOfTheThreeModels) {
    ExpectModelTables<TowerAI>({0, 23, 34});
    ExpectModelTables<TowerBlockAI>({5, 17, 37});
    ExpectModelTables<BuildingStepAI>({2, 4, 7});

    // The scan stops at an entry whose name is null or empty, so each table passed in has to end
    // with such an entry. The generic parameter lets the same lambda read handler and variable
    // tables.
    auto has = [](const auto* table, const std::string& name) {
        for (; table->name != nullptr && table->name[0] != '\0'; ++table) {
            if (name == table->name) {
                return true;
            }
        }
        return false;
    };
    // The spelling "Chraracter" is part of the interface: names are compared whole, so tidying it
    // here or in the tower's table alone would fail this test.
    for (const char* name : {"onAddChraracterNeededForState", "onAddChraracterNeededForRangeState", "onInitializeTower",
                             "onBlockProgressUpdate", "onTriggerFXDestructionAtContact"}) {
        EXPECT_TRUE(has(TowerAI::GetHandlers(), name)) << name;
    }
    for (const char* name : {"tBlocks", "htBlockIndexByCollisionBlockHashCode", "xDependancies",
                             "bUseDifferentFinishTower", "nTowerAdvancement"}) {
        EXPECT_TRUE(has(TowerAI::GetVariables(), name)) << name;
    }
    for (const char* name : {"onTriggerFxDestruction", "onAddCharacterNeededForState", "onCustomInit"}) {
        EXPECT_TRUE(has(TowerBlockAI::GetHandlers(), name)) << name;
    }
    // The tower and its blocks spell this event differently, "Chraracter" on the tower and
    // "Character" on the block, so a name taken from one table cannot be used for the other.
    EXPECT_FALSE(has(TowerBlockAI::GetHandlers(), "onAddChraracterNeededForState"));
    // States are compared by position as well as by name, so reordering the block's state table
    // fails here even when the five names are all still present.
    const char* states[] = {"Idle", "Animate", "PopProps", "AnimateForced", "AnimateInstant"};
    for (int i = 0; i < 5; ++i) {
        EXPECT_STREQ(TowerBlockAI::GetStates()[i].name, states[i]);
    }
    for (const char* name : {"nCurrentState", "tBlockStates", "tNextBlocks", "tTriggeringSensors"}) {
        EXPECT_TRUE(has(TowerBlockAI::GetVariables(), name)) << name;
    }
    EXPECT_STREQ(BuildingStepAI::GetStates()[0].name, "Idle");
    EXPECT_STREQ(BuildingStepAI::GetStates()[1].name, "Active");
}

// Stairs of 3, 2 and 4: the blocks are made under the tower in index
// order and initialised, then the document's events follow block by block,
// the loading progress, and the block count to every block.
TEST_F(TowerSetUpTest, BlocksAreMadeInIndexOrderAndTheDocumentFollowsTheirInit) {
    // A block's flat index is the number of blocks in the stairs before it plus its id in its own
    // stair. Here stair 0 holds 0 to 2, stair 1 holds 3 and 4, and stair 2 holds 5 to 8, so stair
    // 2 block 3 is 5 + 3 = 8.
    Spec spec;
    spec.stairs = {3, 2, 4};
    Make(spec);
    // Clearing the trace after Make leaves only what Initialize causes, which the exact list of
    // sends below depends on.
    flow.ClearTrace();
    Initialize("RT_Test_Tower",
               "<Deps><Stairs>"
               "<Stair StairId=\"0\"><Block BlockId=\"1\">"
               "<ConstructionDependancy StairId=\"0\" BlockId=\"0\" MinStateToBuild=\"2\"/>"
               "<ConstructionDependancy StairId=\"2\" BlockId=\"3\" MinStateToBuild=\"1\"/>"
               "<FinalStateDependancy StairId=\"1\" BlockId=\"1\" MinStateToBuild=\"4\"/>"
               "<FinalStateDependancy StairId=\"1\" BlockId=\"0\" MinStateToBuild=\"3\"/>"
               "<FinalStateChanceToBuild Value=\"0.5\"/>"
               "<NextBlock StairId=\"1\" BlockId=\"0\"/><NextBlock StairId=\"2\" BlockId=\"1\"/>"
               "</Block></Stair>"
               "<Stair StairId=\"2\"><Block BlockId=\"1\"><FloorHeight Value=\"7.5\"/>"
               "<EnergyToDamage Value=\"30\"/></Block></Stair>"
               "</Stairs><IronBallPaths/></Deps>");

    // The tower keeps the size of each stair and their sum, 3 + 2 + 4 = 9.
    EXPECT_EQ(Items(tree.tower, "TowerAI", "tBlockByStair"), (Texts{"n:3", "n:2", "n:4"}));
    EXPECT_EQ(Number(tree.tower, "TowerAI", "nBlockCount"), 9.0f);
    EXPECT_EQ(Var(tree.tower, "TowerAI", "bLoaded"), "b:1");
    EXPECT_EQ(Var(tree.tower, "TowerAI", "nBlockBuilt"), "n:0");
    ASSERT_EQ(Blocks().size(), 9u);
    Texts blocks;
    for (const Object* b : Blocks()) {
        blocks.push_back(O(b));
        EXPECT_EQ(b->GetParent(), tree.tower);
    }
    // The tower's own list has to hold the same objects in the same order as the fixture's list,
    // since the flat index is used to look blocks up in it.
    EXPECT_EQ(Items(tree.tower, "TowerAI", "tBlocks"), blocks);
    EXPECT_EQ(Items(tree.tower, "TowerAI", "tStairs"),
              (Texts{O(tree.stairs[0]), O(tree.stairs[1]), O(tree.stairs[2])}));
    // EnergyToDamage stays in the tower's table and causes no send to the block. Stair 2 block 1
    // is index 5 + 1 = 6, and blocks without the element hold 0.
    EXPECT_EQ(Items(tree.tower, "TowerAI", "tNeededEnergyToDamage"),
              (Texts{"n:0", "n:0", "n:0", "n:0", "n:0", "n:0", "n:30", "n:0", "n:0"}));

    // After the tower, onCustomInit carries the stair, the block's id in that stair and the flat
    // index. Within a block the order of the sends is fixed: construction dependencies, final
    // state dependency, chance, floor height, next blocks. B1 has no FloorHeight element and still
    // gets one with 0, while blocks the document does not name get none.
    const Texts expected = {
        "send B0 TowerBlockAI.onCustomInit(T, n:0, n:0, n:0, n:1, n:2, b:0)",
        "send B1 TowerBlockAI.onCustomInit(T, n:0, n:1, n:1, n:1, n:2, b:0)",
        "send B2 TowerBlockAI.onCustomInit(T, n:0, n:2, n:2, n:1, n:2, b:0)",
        "send B3 TowerBlockAI.onCustomInit(T, n:1, n:0, n:3, n:1, n:2, b:0)",
        "send B4 TowerBlockAI.onCustomInit(T, n:1, n:1, n:4, n:1, n:2, b:0)",
        "send B5 TowerBlockAI.onCustomInit(T, n:2, n:0, n:5, n:1, n:2, b:0)",
        "send B6 TowerBlockAI.onCustomInit(T, n:2, n:1, n:6, n:1, n:2, b:0)",
        "send B7 TowerBlockAI.onCustomInit(T, n:2, n:2, n:7, n:1, n:2, b:0)",
        "send B8 TowerBlockAI.onCustomInit(T, n:2, n:3, n:8, n:1, n:2, b:0)",
        "send B1 TowerBlockAI.onAddBlockDeps(B0, n:2)",
        "send B1 TowerBlockAI.onAddBlockDeps(B8, n:1)",
        "send B1 TowerBlockAI.onAddFinalStateBlockDeps(B4, n:4)",
        "send B1 TowerBlockAI.onAddChanceToBuildFinalState(n:0.5)",
        "send B1 TowerBlockAI.onAddFloorHeight(n:0)",
        "send B1 TowerBlockAI.onAddNextBlock(B3)",
        "send B1 TowerBlockAI.onAddNextBlock(B6)",
        "send B6 TowerBlockAI.onAddFloorHeight(n:7.5)",
        "send u0 MainAI.onSetMissionLoadingProgress(n:1)",
        "send B0 TowerBlockAI.onAddNumberOfBlock(n:9)",
        "send B1 TowerBlockAI.onAddNumberOfBlock(n:9)",
        "send B2 TowerBlockAI.onAddNumberOfBlock(n:9)",
        "send B3 TowerBlockAI.onAddNumberOfBlock(n:9)",
        "send B4 TowerBlockAI.onAddNumberOfBlock(n:9)",
        "send B5 TowerBlockAI.onAddNumberOfBlock(n:9)",
        "send B6 TowerBlockAI.onAddNumberOfBlock(n:9)",
        "send B7 TowerBlockAI.onAddNumberOfBlock(n:9)",
        "send B8 TowerBlockAI.onAddNumberOfBlock(n:9)",
    };
    Texts sends;
    // The sends with collision ids are left out of this comparison. Their effect, the table from
    // id to index, is checked in the test of the steps further down.
    for (const std::string& line : Sends()) {
        if (line.find("onAddCollisionBlockHashCode") == std::string::npos) {
            sends.push_back(line);
        }
    }
    EXPECT_EQ(sends, expected);
    // The blocks handled them in that order: the first pair only is read.
    EXPECT_EQ(Items(Blocks()[1], "TowerBlockAI", "tBlockDeps"), (Texts{O(Blocks()[0]), "n:2", O(Blocks()[8]), "n:1"}));
    // The document gives B1 two FinalStateDependancy elements, but only the first, on stair 1
    // block 1, arrives: 3 + 1 = 4 gives B4 with state 4.
    EXPECT_EQ(Items(Blocks()[1], "TowerBlockAI", "tFinalStateBlockDeps"), (Texts{O(Blocks()[4]), "n:4"}));
    EXPECT_EQ(Items(Blocks()[1], "TowerBlockAI", "tNextBlocks"), (Texts{O(Blocks()[3]), O(Blocks()[6])}));
    EXPECT_EQ(Number(Blocks()[1], "TowerBlockAI", "nChanceToBuildFinalState"), 0.5f);
    EXPECT_EQ(Number(Blocks()[6], "TowerBlockAI", "nFloorHeight"), 7.5f);
    // The blocks are sent the count, 9, but the last index is one less, 8.
    EXPECT_EQ(Number(Blocks()[8], "TowerBlockAI", "nLastBlockId"), 8.0f);
    // nBlockId is the flat index and not the id within the stair: this block is number 1 of stair
    // 2.
    EXPECT_EQ(Number(Blocks()[6], "TowerBlockAI", "nBlockId"), 6.0f);
}

// The tower's children decide the effects and the alternative finish; the
// pools are filled with the three aliases, children of the tower.
TEST_F(TowerSetUpTest, ChildrenOfTheTowerSetTheEffectsTheFinishAndThePools) {
    std::vector<std::string> made;
    // The replacement notes each alias asked for and returns a fresh object, so the pools fill
    // without real effect resources. A call without a usable alias is noted as "nil" and would
    // show up in the comparison below.
    flow.OverridePackage("peltoResource", "createObjectWithAlias", [&](i32 count, const Value* a, Value* r) {
        made.push_back(count >= 2 && a[1].ToString() != nullptr ? a[1].ToString() : "nil");
        r[0] = H(builder.NewObject());
        return 1;
    });
    // disableFX is the expected text of the last argument of onCustomInit.
    struct Row {
        const char* what;
        bool dummies;
        bool finish;
        const char* disableFX;
    };
    // The third child turns the effects on, and the fourth brings the alternative finish as well.
    // A finish without the dummy stairs is not among the cases.
    const Row rows[] = {{"two children", false, false, "b:1"},
                        {"three children", true, false, "b:0"},
                        {"four children", true, true, "b:0"}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        Spec spec;
        spec.stairs = {1};
        spec.dummyStairs = row.dummies;
        spec.finishTower = row.finish;
        // The override outlives each row and keeps adding to the same vector. Without this the
        // second row would compare 18 names with the expected 9.
        made.clear();
        Make(spec);
        flow.ClearTrace();
        // The height has to be read before Initialize, which moves the finish tower; read
        // afterwards it would already include the 5000.
        const float finishY = row.finish ? Y(tree.finish) : 0.0f;
        Initialize();
        const Texts init = Sends("onCustomInit");
        ASSERT_FALSE(init.empty());
        // The closing bracket is added to the expected value so that it can only match the last
        // argument. The first flag of another argument list position would not end in "b:1)".
        EXPECT_NE(init.back().find(std::string(row.disableFX) + ")"), std::string::npos) << init.back();
        EXPECT_EQ(Var(tree.tower, "TowerAI", "bUseDifferentFinishTower"), row.finish ? "b:1" : "b:0");
        if (row.finish) {
            // Until it is needed the finish tower is invisible, lifted by 5000 and suspended, and
            // its light is suspended separately.
            EXPECT_FALSE(Visible(tree.finish));
            EXPECT_FLOAT_EQ(Y(tree.finish), finishY + 5000.0f);
            EXPECT_NE(tree.finish->GetStateFlags() & Object::kStateSuspended, 0u);
            EXPECT_NE(tree.finishLight->GetStateFlags() & Object::kStateSuspended, 0u);
        }
        // The construction pool is filled completely first, then the two destruction pools in
        // turn, one object each per round: 3 + 3 * 2 = 9 objects. The list is the same for the row
        // with effects disabled, so the pools do not depend on that flag.
        EXPECT_EQ(made, (Texts{"RT_Building_FX_Pop", "RT_Building_FX_Pop", "RT_Building_FX_Pop", "RT_Damaging_FX_Pop",
                               "RT_Damaging_FX_AtImpact_Pop", "RT_Damaging_FX_Pop", "RT_Damaging_FX_AtImpact_Pop",
                               "RT_Damaging_FX_Pop", "RT_Damaging_FX_AtImpact_Pop"}));
        for (const char* pool : {"tConstructionFXPool", "tDestructionFXPool", "tDestructionFXAtContactPool"}) {
            const Texts items = Items(tree.tower, "TowerAI", pool);
            EXPECT_EQ(items.size(), 3u) << pool;
            for (const std::string& item : items) {
                EXPECT_EQ(item.substr(0, 1), "o") << pool;
            }
        }
    }
}

TEST_F(TowerSetUpTest, TheMergeSwitchComesFromTheSceneManagerOrStays) {
    Spec spec;
    spec.stairs = {1};
    Make(spec);
    // The variable is set to true before Initialize, so finding true afterwards shows that the
    // set-up left it alone.
    ASSERT_TRUE(SetVar(tree.tower, "TowerAI", "bHasToMergeTower", Value::MakeBoolean(true)));
    Initialize();
    EXPECT_EQ(Var(tree.tower, "TowerAI", "bHasToMergeTower"), "b:1") << "kept without a scene manager";

    // With a scene manager its bMergeTower is copied, true or false.
    Object* manager = builder.NewObject();
    // The manager is tagged only now, after the first half has run, because the first half needs a
    // scene in which none is found.
    builder.Tag(manager, "SceneManager");
    // The answer is the opposite of the value set on the tower below, so a copy can be told from a
    // value that was merely kept.
    flow.AnswerVariable("SceneManagerAI", "bMergeTower", Arg::Boolean(false), manager);
    // Make builds a new tower, so the variable has to be set to true again before its Initialize.
    Make(spec);
    ASSERT_TRUE(SetVar(tree.tower, "TowerAI", "bHasToMergeTower", Value::MakeBoolean(true)));
    Initialize();
    EXPECT_EQ(Var(tree.tower, "TowerAI", "bHasToMergeTower"), "b:0");
}

// Faulty entries of the document are skipped with their warnings and the
// rest applied; ids that are negative, fractional or no numbers are
// refused like ids past the end, and a dependency closing a cycle is
// dropped.
TEST_F(TowerSetUpTest, FaultyDocumentEntriesAreSkippedWithTheirWarnings) {
    // Stair 0 holds the flat indices 0 to 2 and stair 1 holds 3 and 4, so the one valid NextBlock,
    // stair 1 block 1, is B4.
    Spec spec;
    spec.stairs = {3, 2};
    Make(spec);
    ClearLog();
    flow.ClearTrace();
    // A refused stair is skipped with all its blocks for a single warning, and a refused block
    // with all its children: the FloorHeight of 1 under block 3 reaches nobody. A refused child
    // costs only itself, so block 0 keeps its last NextBlock after five bad entries.
    Initialize("RT_Test_Tower",
               "<Deps><Stairs>"
               "<Stair StairId=\"5\"><Block BlockId=\"0\"/></Stair>"
               "<Stair StairId=\"0\">"
               "<Block BlockId=\"3\" StartBlock=\"true\"><FloorHeight Value=\"1\"/></Block>"
               "<Block BlockId=\"0\" StartBlock=\"1\">"
               "<ConstructionDependancy StairId=\"1\" BlockId=\"9\" MinStateToBuild=\"1\"/>"
               "<ConstructionDependancy StairId=\"0\" BlockId=\"-1\" MinStateToBuild=\"1\"/>"
               "<FinalStateDependancy StairId=\"7\" BlockId=\"0\" MinStateToBuild=\"3\"/>"
               "<NextBlock StairId=\"1\" BlockId=\"2\"/><NextBlock StairId=\"x\" BlockId=\"0\"/>"
               "<NextBlock StairId=\"1\" BlockId=\"1\"/></Block>"
               "<Block BlockId=\"2\" StartBlock=\"true\"/>"
               "<Block BlockId=\"-1\"/><Block BlockId=\"0.5\"/><Block BlockId=\"abc\"/>"
               "<Block BlockId=\"1\"><ConstructionDependancy StairId=\"0\" BlockId=\"2\" MinStateToBuild=\"1\"/>"
               "</Block>"
               "</Stair>"
               "<Stair StairId=\"-1\"/><Stair StairId=\"0.5\"/>"
               "<Stair StairId=\"1\"><Block BlockId=\"1\">"
               "<ConstructionDependancy StairId=\"0\" BlockId=\"0\" MinStateToBuild=\"2\"/></Block></Stair>"
               "</Stairs></Deps>");
    // ... and a cycle: (0, 2) needs (0, 1), (0, 1) needs (0, 2).
    EXPECT_EQ(Logged(LogRecorder::kWarning),
              (Texts{
                  "Trying to add parameters on an unexisting stair 5... aborting",
                  "Trying to add parameters on an unexisting block 3 of stair 0. This stair has only 3 actual "
                  "blocks... aborting",
                  "Trying to create a buggy dependancy on block 0 of stair 0 from block 9 of stair 1... aborting",
                  "Trying to create a buggy dependancy on block 0 of stair 0 from block -1 of stair 0... aborting",
                  "Trying to create a buggy final state dependancy on block 0 of stair 0 from block 0 of stair "
                  "7... aborting",
                  "Trying to create a NextBlock on block 0 of stair 0 to block 2 of stair 1... aborting",
                  "Trying to create a NextBlock on block 0 of stair 0 to block 0 of stair x... aborting",
                  "Trying to add parameters on an unexisting block -1 of stair 0. This stair has only 3 actual "
                  "blocks... aborting",
                  "Trying to add parameters on an unexisting block 0.5 of stair 0. This stair has only 3 actual "
                  "blocks... aborting",
                  "Trying to add parameters on an unexisting block abc of stair 0. This stair has only 3 actual "
                  "blocks... aborting",
                  "Trying to add parameters on an unexisting stair -1... aborting",
                  "Trying to add parameters on an unexisting stair 0.5... aborting",
              }));
    // Blocks come in document order, 0, 2, 1 and then 4, not in index order; only the block counts
    // at the end run by index. B1's dependency on B2 is sent, as B2 has none of its own in this
    // document.
    EXPECT_EQ(Sends("TowerBlockAI.onAdd"), (Texts{
                                               "send B0 TowerBlockAI.onAddFloorHeight(n:0)",
                                               "send B0 TowerBlockAI.onAddNextBlock(B4)",
                                               "send B2 TowerBlockAI.onAddFloorHeight(n:0)",
                                               "send B1 TowerBlockAI.onAddBlockDeps(B2, n:1)",
                                               "send B1 TowerBlockAI.onAddFloorHeight(n:0)",
                                               "send B4 TowerBlockAI.onAddBlockDeps(B0, n:2)",
                                               "send B4 TowerBlockAI.onAddFloorHeight(n:0)",
                                               "send B0 TowerBlockAI.onAddNumberOfBlock(n:5)",
                                               "send B1 TowerBlockAI.onAddNumberOfBlock(n:5)",
                                               "send B2 TowerBlockAI.onAddNumberOfBlock(n:5)",
                                               "send B3 TowerBlockAI.onAddNumberOfBlock(n:5)",
                                               "send B4 TowerBlockAI.onAddNumberOfBlock(n:5)",
                                           }));
    // Block 3 of stair 0 names index 3 before its number is refused; "1"
    // is not "true".
    EXPECT_EQ(Items(tree.tower, "TowerAI", "tStartBlocks"), (Texts{O(Blocks()[3]), O(Blocks()[2])}));
    // Warnings do not stop the loading: the tower still counts as loaded.
    EXPECT_EQ(Var(tree.tower, "TowerAI", "bLoaded"), "b:1");
}

// Which edge closes a cycle is not decided by the order of the document: block 3 on block 1 comes
// first in it and is still the one dropped. Followed from block 1, the chain goes to 2, then to 3,
// and the edge from 3 leads back to 1. A block that depends on itself is a cycle of one.
TEST_F(TowerSetUpTest, DependencyCyclesLoseTheirClosingEdge) {
    Spec spec;
    spec.stairs = {4};
    Make(spec);
    ClearLog();
    flow.ClearTrace();
    // 1 -> 2 -> 3 -> 1, and 0 -> 0.
    Initialize("RT_Test_Tower",
               "<Deps><Stairs><Stair StairId=\"0\">"
               "<Block BlockId=\"3\"><ConstructionDependancy StairId=\"0\" BlockId=\"1\" MinStateToBuild=\"1\"/>"
               "</Block>"
               "<Block BlockId=\"1\"><ConstructionDependancy StairId=\"0\" BlockId=\"2\" MinStateToBuild=\"1\"/>"
               "</Block>"
               "<Block BlockId=\"2\"><ConstructionDependancy StairId=\"0\" BlockId=\"3\" MinStateToBuild=\"4\"/>"
               "<ConstructionDependancy StairId=\"0\" BlockId=\"0\" MinStateToBuild=\"1\"/></Block>"
               "<Block BlockId=\"0\"><ConstructionDependancy StairId=\"0\" BlockId=\"0\" MinStateToBuild=\"1\"/>"
               "</Block>"
               "</Stair></Stairs></Deps>");
    // The warnings do come in document order, block 3 before block 0.
    EXPECT_EQ(Logged(LogRecorder::kWarning),
              (Texts{"Dropping the dependancy of block 3 of stair 0 on block 1 of stair 0: it closes a cycle",
                     "Dropping the dependancy of block 0 of stair 0 on block 0 of stair 0: it closes a cycle"}));
    // Only the closing edges are lost. Block 2 keeps its dependency on block 0, although block 0
    // had one on itself dropped.
    EXPECT_EQ(Sends("onAddBlockDeps"),
              (Texts{"send B1 TowerBlockAI.onAddBlockDeps(B2, n:1)", "send B2 TowerBlockAI.onAddBlockDeps(B3, n:4)",
                     "send B2 TowerBlockAI.onAddBlockDeps(B0, n:1)"}));
}

// A missing document: the DLC01/ name falls back to the name without its
// prefix (or the tablet's resource name); without the prefix the tower is
// built with no document.
TEST_F(TowerSetUpTest, AMissingDocumentFallsBackWithoutItsDLCPrefix) {
    // The same tablet name is returned whatever is asked for, so it can only appear in a row where
    // the set-up really takes the tablet path.
    flow.OverridePackage("peltoResource", "getResourceName", [](i32, const Value*, Value* r) {
        r[0] = Value::MakeString("RT_L01_Tower_Tablet");
        return 1;
    });
    // The pack has no DLC01/ folder: those names never load.
    flow.OverrideSlot(Slot::xml_createFromResource, [](i32 count, const Value* a, Value* r) {
        // Only names that start with the prefix are answered with false; every other name goes on
        // to the real loader, which finds the documents added by the rows.
        const char* name = count >= 2 ? a[1].ToString() : nullptr;
        if (name != nullptr && std::string(name).rfind("DLC01/", 0) == 0) {
            r[0] = Value::MakeBoolean(false);
            return 1;
        }
        return AIAPI::xml::createFromResource(count, a, r);
    });
    // The accented letter is written as one byte, as in Latin-1, and not as the two bytes of
    // UTF-8. The escape ends before the "m" because that is no hexadecimal digit.
    const std::string problem = "probl\xE8me lors du chargement des dependances de block ";
    // The block has no values of its own, but each block read from a document gets one floor
    // height event, which is how the rows tell whether a document was applied.
    const char* kDocument = "<Deps><Stairs><Stair StairId=\"0\"><Block BlockId=\"0\"/></Stair></Stairs></Deps>";
    struct Row {
        const char* what;
        bool tablet;
        const char* written;  // null: none
        const char* name;
        Texts warnings;
        Texts messages;
        Texts errors;
        size_t floorEvents;
    };
    // A first failure is a warning in each row. The second attempt, without the prefix, logs a
    // message when it succeeds and an error when it fails; a name that had no prefix gets no
    // second attempt, so it ends with the warning alone. The missing space before "without"
    // belongs to the expected text.
    const Row rows[] = {
        {"prefix dropped",
         false,
         "RT_L01_Tower",
         "DLC01/RT_L01_Tower",
         {problem + "DLC01/RT_L01_Tower.xml"},
         {"successfully created RT_L01_Towerwithout DLC01/ prefix...."},
         {},
         1},
        {"tablet name",
         true,
         "RT_L01_Tower_Tablet",
         "DLC01/RT_L01_Tower",
         {problem + "DLC01/RT_L01_Tower.xml"},
         {"successfully created RT_L01_Tower_Tabletwithout DLC01/ prefix...."},
         {},
         1},
        {"both missing",
         false,
         nullptr,
         "DLC01/RT_L09_Tower",
         {problem + "DLC01/RT_L09_Tower.xml"},
         {},
         {problem + "RT_L09_Tower.xml"},
         0},
        {"no prefix", false, nullptr, "RT_L08_Tower", {problem + "RT_L08_Tower.xml"}, {}, {}, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // The mode is written in each row, true or false, so that the tablet row does not carry
        // over into the ones after it.
        Session("RunningVariables", "bTabletMode", row.tablet);
        if (row.written != nullptr) {
            // Documents added by a row stay available to the later ones. That is why the two rows
            // that expect nothing to be found use names, L09 and L08, that no row has written.
            flow.AddXMLResource(row.written, kDocument);
        }
        Spec spec;
        spec.stairs = {1};
        Make(spec);
        ClearLog();
        flow.ClearTrace();
        Initialize(row.name);
        EXPECT_EQ(Logged(LogRecorder::kWarning), row.warnings);
        Texts messages;
        // Other messages may be logged during the set-up, so only the lines about the fallback are
        // compared.
        for (const std::string& line : Logged(LogRecorder::kMessage)) {
            if (line.rfind("successfully", 0) == 0) {
                messages.push_back(line);
            }
        }
        EXPECT_EQ(messages, row.messages);
        EXPECT_EQ(Logged(LogRecorder::kError), row.errors);
        EXPECT_EQ(Sends("onAddFloorHeight").size(), row.floorEvents);
        // A tower without any document still finishes loading.
        EXPECT_EQ(Var(tree.tower, "TowerAI", "bLoaded"), "b:1");
    }
}

// Steps go to their block's tTriggeringSensors; a step naming no block (or
// an id no block can have) gets the warning; the collision blocks' ids map
// to their indices after the next flush.
TEST_F(TowerSetUpTest, StepsAttachToTheirBlocksAndCollisionIdsMapToIndices) {
    Spec spec;
    spec.stairs = {2, 1};
    // Each pair is a stair and a block, and here the block counts from 1: {0, 1} belongs to B0,
    // {0, 2} to B1 and {1, 1} to B2. That makes {0, 0} invalid, unlike in the document, where
    // block 0 is the first.
    spec.steps = {{0, 1}, {1, 1}, {0, 7}, {0, 0}, {-1, 1}, {0, 1.5f}, {0, 2}};
    Make(spec);
    ClearLog();
    Initialize("RT_Test_Tower", "<Deps/>");
    EXPECT_EQ(Items(Blocks()[0], "TowerBlockAI", "tTriggeringSensors"), (Texts{O(tree.steps[0])}));
    EXPECT_EQ(Items(Blocks()[1], "TowerBlockAI", "tTriggeringSensors"), (Texts{O(tree.steps[6])}));
    EXPECT_EQ(Items(Blocks()[2], "TowerBlockAI", "tTriggeringSensors"), (Texts{O(tree.steps[1])}));
    // The sensor number in the text is the step's index from 0, so the "2 th sensor" is the third
    // entry, {0, 7}. The block is quoted as the step gives it, still counted from 1.
    EXPECT_EQ(Logged(LogRecorder::kWarning),
              (Texts{"Trying to create a buggy triggering sensor ( 2 th sensor ) on Block 7 of stair 0",
                     "Trying to create a buggy triggering sensor ( 3 th sensor ) on Block 0 of stair 0",
                     "Trying to create a buggy triggering sensor ( 4 th sensor ) on Block 1 of stair -1",
                     "Trying to create a buggy triggering sensor ( 5 th sensor ) on Block 1.5 of stair 0"}));
    EXPECT_TRUE(Items(tree.tower, "TowerAI", "tSensorBuild").empty());
    // Collision rows: state group 4 of each stair.
    EXPECT_EQ(Entries(tree.tower, "TowerAI", "htBlockIndexByCollisionBlockHashCode"),
              (Texts{TowerTreeBuilder::IDString(tree.states[0][4][0]) + "=n:0",
                     TowerTreeBuilder::IDString(tree.states[0][4][1]) + "=n:1",
                     TowerTreeBuilder::IDString(tree.states[1][4][0]) + "=n:2"}));
    // Out-of-range pairs are not recorded.
    Send(tree.tower, "TowerAI", "onAddCollisionBlockHashCode", {Arg::Text("0000abcd"), Arg::Number(1), Arg::Number(1)});
    // The event takes the id, the stair and the block, with the block counted from 0. Stair 1 has
    // a single block, so the pair 1, 1 above is refused, while 0, 1 is recorded as index 1.
    Send(tree.tower, "TowerAI", "onAddCollisionBlockHashCode", {Arg::Text("0000abce"), Arg::Number(0), Arg::Number(1)});
    flow.Flush();
    const Texts entries = Entries(tree.tower, "TowerAI", "htBlockIndexByCollisionBlockHashCode");
    // Three entries come from the set-up and one from the valid event. The size is asserted
    // because back() on an empty list would be undefined.
    ASSERT_EQ(entries.size(), 4u);
    EXPECT_EQ(entries.back(), "0000abce=n:1");
}

TEST_F(TowerSetUpTest, PlayersAreRecordedAndOnlyTheFirstStartFinalizesTheBlocks) {
    Spec spec;
    spec.stairs = {2};
    Make(spec);
    Initialize();
    Send(tree.tower, "TowerAI", "onAddPlayer", {Arg::Number(1)});
    Send(tree.tower, "TowerAI", "onAddPlayer", {Arg::Number(2)});
    flow.Flush();
    EXPECT_EQ(Items(tree.tower, "TowerAI", "tPlayersID"), (Texts{"n:1", "n:2"}));
    // The height is taken after the set-up and before the start, to show that finalizing the
    // blocks does not lower the collision block a second time.
    const float down = Y(tree.states[0][4][0]);
    flow.ClearTrace();
    Send(tree.tower, "TowerAI", "onStart");
    // The second start must add no onFinalizeInit; the expected list has exactly one per block.
    Send(tree.tower, "TowerAI", "onStart");
    flow.Flush();
    // The first flush handles the starts, and the second gives the events they send to the blocks
    // their turn.
    flow.Flush();
    EXPECT_EQ(Sends("onFinalizeInit"),
              (Texts{"send B0 TowerBlockAI.onFinalizeInit()", "send B1 TowerBlockAI.onFinalizeInit()"}));
    EXPECT_EQ(Var(tree.tower, "TowerAI", "bFirstInit"), "b:1");
    EXPECT_FLOAT_EQ(Y(tree.states[0][4][0]), down) << "set-up already moved the collision block down";
}

// An empty stair makes no block and shifts no index; a tower without
// blocks still finishes its set-up, with an advancement of 0.
TEST_F(TowerSetUpTest, EmptyStairsMakeNoBlocks) {
    // The block of the last stair keeps stair id 2 but takes flat index 2, directly after the two
    // blocks of stair 0.
    Spec spec;
    spec.stairs = {2, 0, 1};
    Make(spec);
    flow.ClearTrace();
    Initialize();
    EXPECT_EQ(Sends("onCustomInit"), (Texts{"send B0 TowerBlockAI.onCustomInit(T, n:0, n:0, n:0, n:1, n:2, b:0)",
                                            "send B1 TowerBlockAI.onCustomInit(T, n:0, n:1, n:1, n:1, n:2, b:0)",
                                            "send B2 TowerBlockAI.onCustomInit(T, n:2, n:0, n:2, n:1, n:2, b:0)"}));

    spec.stairs = {};
    Make(spec);
    flow.ClearTrace();
    Initialize();
    EXPECT_EQ(Sends("TowerBlockAI"), Texts{});
    // The loading progress is reported even with no blocks, so the mission's loading does not wait
    // for a tower that has none.
    EXPECT_EQ(Sends("MainAI"), (Texts{"send u0 MainAI.onSetMissionLoadingProgress(n:1)"}));
    EXPECT_EQ(Var(tree.tower, "TowerAI", "bLoaded"), "b:1");
    // With a block count of 0, dividing by the count would give no number at all, so the expected
    // 0 pins down the result for an empty tower.
    Send(tree.tower, "TowerAI", "onComputeTowerAdvancement");
    flow.Flush();
    EXPECT_EQ(Var(tree.tower, "TowerAI", "nTowerAdvancement"), "n:0");
}

}  // namespace
