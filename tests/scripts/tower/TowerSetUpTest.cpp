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

    auto has = [](const auto* table, const std::string& name) {
        for (; table->name != nullptr && table->name[0] != '\0'; ++table) {
            if (name == table->name) {
                return true;
            }
        }
        return false;
    };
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
    EXPECT_FALSE(has(TowerBlockAI::GetHandlers(), "onAddChraracterNeededForState"));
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

TEST_F(TowerSetUpTest, StairsOfThreeTwoAndFourMakeNineBlocksInIndexOrder) {
    Spec spec;
    spec.stairs = {3, 2, 4};
    Make(spec);
    flow.ClearTrace();
    Initialize("RT_Test_Tower", "<Deps><Stairs/></Deps>");

    EXPECT_EQ(Items(tree.tower, "TowerAI", "tBlockByStair"), (Texts{"n:3", "n:2", "n:4"}));
    EXPECT_EQ(Number(tree.tower, "TowerAI", "nBlockCount"), 9.0f);
    ASSERT_EQ(Blocks().size(), 9u);
    {
        Texts blocks;
        for (const Object* b : Blocks()) {
            blocks.push_back(O(b));
            EXPECT_EQ(b->GetParent(), tree.tower);
        }
        EXPECT_EQ(Items(tree.tower, "TowerAI", "tBlocks"), blocks);
    }
}

}  // namespace
