// TowerBlockAI's set-up on builder towers: its state objects, dummies and
// effect positions, the session switches, the name and debug label, the
// collision switch and the set-up handlers.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "scripts/tower/TowerFixture.h"

using ScriptAPI::Slot;

namespace {

using TowerBlockSetUpTest = TowerFixture;

// The block at (2, 5) of a tower whose third stair has six blocks.
struct Variant {
    // The first flag feeds the tablet session switch, the second the props switch, and the third
    // decides whether the builder makes dummy stairs. Those three inputs settle the five texts and
    // the warning that follow.
    const char* what;
    bool tablet;
    bool noProps;
    bool dummies;
    TowerFixture::Texts
        expected;  // bAnimateConstruction, bDisableTowerProps, bDisableFX, tDummyBlock size, positions size
    bool warned;
};

TEST_F(TowerBlockSetUpTest, OnCustomInitFindsTheBlocksObjectsAsTheSessionSays) {
    const Variant rows[] = {
        {"desktop", false, false, true, {"b:1", "b:0", "b:0", "4", "12"}, false},
        {"tablet", true, false, true, {"b:0", "b:1", "b:0", "4", "12"}, false},
        {"no props", false, true, true, {"b:1", "b:1", "b:0", "4", "12"}, false},
        {"no dummy stairs", false, false, false, {"b:1", "b:0", "b:1", "0", "0"}, true},
    };
    for (const Variant& row : rows) {
        SCOPED_TRACE(row.what);
        // Both switches are written in each row, also when false, so a value from the row before
        // cannot carry over.
        Session("RunningVariables", "bTabletMode", row.tablet);
        Session("DebugConfiguration", "bDisableTowerProps", row.noProps);
        Spec spec;
        // Blocks are numbered through the stairs in order, so (2, 5) comes after 1 + 1 + 5 = 7
        // others: it is index 7 of the 8 blocks, and nBlockId below is 7.
        spec.stairs = {1, 1, 6};
        spec.dummyStairs = row.dummies;
        Make(spec);
        // Earlier rows leave their blocks in the list, so this row's blocks start at the size
        // taken before Initialize.
        const size_t first = Blocks().size();
        ClearLog();
        Initialize("RT_Test_Tower", "<Deps/>");
        ASSERT_EQ(Blocks().size(), first + 8);
        const Object* block = Blocks()[first + 7];
        const Texts got = {Var(block, "TowerBlockAI", "bAnimateConstruction"),
                           Var(block, "TowerBlockAI", "bDisableTowerProps"), Var(block, "TowerBlockAI", "bDisableFX"),
                           std::to_string(Items(block, "TowerBlockAI", "tDummyBlock").size()),
                           std::to_string(Items(block, "TowerBlockAI", "tConstructionFXPositions").size())};
        // Four dummies with three coordinates each give the 12 positions. Tablet mode turns
        // animation off and the props off together, while missing dummy stairs leave both tables
        // empty and switch the effects off.
        EXPECT_EQ(got, row.expected);
        // Each of the 8 blocks looks for its own dummies and logs its own warning, so the count is
        // 8 and not 1.
        EXPECT_EQ(CountLogged("[TOWER] IMPORTANT. Could not find dummy stairs. Some features will be disabled."),
                  row.warned ? 8 : 0);

        // Five state groups: five state objects (the last the collision
        // block), four states, five zero counts; all hidden, none reflected.
        Texts states;
        for (int k = 0; k < 5; ++k) {
            // The tree is indexed by stair, then state, then block. Index 4 is the collision
            // block, which is stored with the states but not counted in nStateCount.
            const Object* state = tree.states[2][static_cast<size_t>(k)][5];
            states.push_back(O(state));
            EXPECT_FALSE(Visible(state)) << k;
            EXPECT_NE(state->GetStateFlags() & Object::kStateNoReflection, 0u) << k;
        }
        EXPECT_EQ(Items(block, "TowerBlockAI", "tBlockStates"), states);
        EXPECT_EQ(Var(block, "TowerBlockAI", "nStateCount"), "n:4");
        EXPECT_EQ(Items(block, "TowerBlockAI", "tCharacterAddNeededPerState"),
                  (Texts{"n:0", "n:0", "n:0", "n:0", "n:0"}));
        EXPECT_EQ(Var(block, "TowerBlockAI", "sBlocName"), "s:BK_2_5");
        EXPECT_EQ(Var(block, "TowerBlockAI", "nBlockId"), "n:7");
        EXPECT_EQ(Var(block, "TowerBlockAI", "hTowerManager"), O(tree.tower));
        EXPECT_EQ(Var(block, "TowerBlockAI", "nNBWorkerPerState"), "n:2");
        if (row.dummies) {
            Texts dummies;
            // The dummies use the same stair, state, block order but have four groups, as the
            // collision block has no dummy.
            for (int k = 0; k < 4; ++k) {
                dummies.push_back(O(tree.dummies[2][static_cast<size_t>(k)][5]));
            }
            EXPECT_EQ(Items(block, "TowerBlockAI", "tDummyBlock"), dummies);
        }
    }
}

TEST_F(TowerBlockSetUpTest, EffectPositionsRepeatTheReferenceDummysGlobalPosition) {
    Spec spec;
    spec.stairs = {2};
    Make(spec);
    {
        ScriptTestHost::Scope scope(flow.Host());
        // Only block 1's dummy in group 0 is moved, and before Initialize, because set-up is when
        // the position is read. The other three dummies stay where the builder put them, so
        // finding 3, 4, 5 four times shows that all four triples come from this one.
        flow.Host().Call(Slot::object_setTranslation,
                         {H(tree.dummies[0][0][1]), Value::MakeNumber(3.0f), Value::MakeNumber(4.0f),
                          Value::MakeNumber(5.0f), Value::MakeNumber(0.0f)});
    }
    Initialize("RT_Test_Tower", "<Deps/>");
    Texts positions;
    for (int k = 0; k < 4; ++k) {
        positions.insert(positions.end(), {"n:3", "n:4", "n:5"});
    }
    EXPECT_EQ(Items(Blocks()[1], "TowerBlockAI", "tConstructionFXPositions"), positions);
}

TEST_F(TowerBlockSetUpTest, NilSpeedAndWorkersReadAsOne) {
    Spec spec;
    spec.stairs = {1};
    Make(spec);
    // A bare object with the model attached gets onCustomInit straight from the test, so nil can
    // stand where the tower would pass the speed and the workers per state.
    Object* block = builder.NewObject();
    flow.Attach("TowerBlockAI", block);
    flow.Tick();
    Send(block, "TowerBlockAI", "onCustomInit",
         {Arg::ObjectRef(tree.tower), Arg::Number(0), Arg::Number(0), Arg::Number(0), Arg::Nil(), Arg::Nil(),
          Arg::Boolean(false)});
    flow.Flush();
    EXPECT_EQ(Var(block, "TowerBlockAI", "nNBWorkerPerState"), "n:1");
    EXPECT_EQ(Var(block, "TowerBlockAI", "nAnimationSpeed"), "n:1");
}

TEST_F(TowerBlockSetUpTest, TheDebugLabelNamesTheBlock) {
    // The switch has to be on before Initialize, since the label is made during set-up.
    Session("DebugConfiguration", "bShowDebugTower", true);
    flow.TraceSlots({Slot::hud_newComponent, Slot::hud_setLabelText, Slot::hud_setComponentPosition,
                     Slot::hud_setComponentSize, Slot::hud_setComponentZOrder});
    Spec spec;
    spec.stairs = {1, 1, 6};
    Make(spec);
    flow.ClearTrace();
    Initialize("RT_Test_Tower", "<Deps/>");
    const Object* block = Blocks()[7];
    EXPECT_EQ(Var(block, "TowerBlockAI", "sDebugTextTag"), "s:debugbloc_2_5");
    Texts calls;
    for (const std::string& line : flow.TraceTexts("call hud.")) {
        // Collecting starts at the first call that mentions this block's tag and then takes
        // whatever follows, because later calls need not repeat the tag. The arguments are cut
        // out, leaving the call's name.
        if (line.find("debugbloc_2_5") != std::string::npos || !calls.empty()) {
            calls.push_back(line.substr(0, line.find('(')) + line.substr(line.find(')')));
            if (calls.size() == 5) {
                break;
            }
        }
    }
    ASSERT_EQ(calls.size(), 5u);
    const Texts all = flow.TraceTexts("call hud.");
    // Looks through all traced hud calls, not just the five collected above. The texts searched
    // for end in the closing bracket, so they match the last arguments of a call.
    auto has = [&](const std::string& text) {
        for (const std::string& line : all) {
            if (line.find(text) != std::string::npos) {
                return true;
            }
        }
        return false;
    };
    EXPECT_TRUE(has("n:4, s:debugbloc_2_5)"));
    EXPECT_TRUE(has(", s:BK_2_5)"));
    EXPECT_TRUE(has(", n:51, n:70)"));
    EXPECT_TRUE(has(", n:25, n:6)"));
    EXPECT_TRUE(has(", n:130)"));
}

TEST_F(TowerBlockSetUpTest, TheCollisionBlockMovesOnlyWhenItsSwitchChanges) {
    Spec spec;
    spec.stairs = {1};
    Make(spec);
    const Object* collision = tree.states[0][4][0];
    // The height is read before Initialize because set-up switches the collision off and lowers
    // the object by 100.
    const float modelled = Y(collision);
    Initialize("RT_Test_Tower", "<Deps/>");
    const Object* block = Blocks()[0];
    EXPECT_FLOAT_EQ(Y(collision), modelled - 100.0f);
    EXPECT_EQ(Var(block, "TowerBlockAI", "bcollisionenabled"), "b:0");
    Send(block, "TowerBlockAI", "onEnableCollision", {Arg::Boolean(true)});
    // The repeated switch must change nothing: if each message moved the object, it would end 100
    // above its modelled height.
    Send(block, "TowerBlockAI", "onEnableCollision", {Arg::Boolean(true)});
    flow.Flush();
    EXPECT_FLOAT_EQ(Y(collision), modelled);
    // Together these two messages lower the object by a single step of 100; a second move for the
    // same switch value would leave it at 200 below.
    Send(block, "TowerBlockAI", "onFinalizeInit");
    Send(block, "TowerBlockAI", "onEnableCollision", {Arg::Boolean(false)});
    flow.Flush();
    EXPECT_FLOAT_EQ(Y(collision), modelled - 100.0f);
}

TEST_F(TowerBlockSetUpTest, SetUpHandlersFillTheBlocksTables) {
    Spec spec;
    spec.stairs = {3};
    Make(spec);
    Initialize("RT_Test_Tower", "<Deps/>");
    const Object* block = Blocks()[0];
    ClearLog();
    // The first number is the amount and the second a state counted from 1, so (2, 5) writes 2
    // into the fifth entry and (1, 1) writes 1 into the first. States 6 and 0 lie outside the five
    // entries and leave the table as it was, without a warning.
    Send(block, "TowerBlockAI", "onAddCharacterNeededForState", {Arg::Number(2), Arg::Number(5)});
    Send(block, "TowerBlockAI", "onAddCharacterNeededForState", {Arg::Number(2), Arg::Number(6)});
    Send(block, "TowerBlockAI", "onAddCharacterNeededForState", {Arg::Number(3), Arg::Number(0)});
    Send(block, "TowerBlockAI", "onAddCharacterNeededForState", {Arg::Number(1), Arg::Number(1)});
    Send(block, "TowerBlockAI", "onAddFinalStateBlockDeps", {Arg::ObjectRef(Blocks()[1]), Arg::Number(3)});
    // The table is flat, with a block and its state side by side. A second pair is still stored,
    // but it brings the warning expected below.
    Send(block, "TowerBlockAI", "onAddFinalStateBlockDeps", {Arg::ObjectRef(Blocks()[2]), Arg::Number(4)});
    Send(block, "TowerBlockAI", "onAddNumberOfBlock", {Arg::Number(12)});
    flow.Flush();
    EXPECT_EQ(Items(block, "TowerBlockAI", "tCharacterAddNeededPerState"), (Texts{"n:1", "n:0", "n:0", "n:0", "n:2"}));
    EXPECT_EQ(Items(block, "TowerBlockAI", "tFinalStateBlockDeps"),
              (Texts{O(Blocks()[1]), "n:3", O(Blocks()[2]), "n:4"}));
    EXPECT_EQ(Logged(LogRecorder::kWarning),
              (Texts{"Multi dependency is not implemented. Only first one will be used."}));
    // Ids start at 0, so 12 blocks make 11 the last id.
    EXPECT_EQ(Var(block, "TowerBlockAI", "nLastBlockId"), "n:11");
}

}  // namespace
