// TowerBlockAI's construction meshes on builder towers: the start and end
// meshes made at set-up per tower kind, their failures, the transition read
// back from the vertex buffers, their release and the dynamic switch.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "EngineCore/HighLevel/Object/ObjectAttributes/ObjectGroupAttributes.h"
#include "scripts/tower/TowerFixture.h"
#include "tower/TowerBlockAI.h"

using ScriptAPI::Slot;
using Vertex = TowerTreeBuilder::Vertex;
using Subset = TowerTreeBuilder::Subset;

namespace {

// The normal defaults to straight up. It matters for towers whose blocks grow inward, where the
// start position depends on it.
Vertex V(float x, float y, float z, float nx = 0.0f, float ny = 1.0f, float nz = 0.0f) {
    return {x, y, z, nx, ny, nz};
}

// Writes positions only, without normals. %g drops trailing zeros and keeps six digits, so tiny
// rounding errors from the mesh arithmetic vanish and the result can be compared as text.
std::string Points(const Subset& vertices) {
    std::string text;
    for (const Vertex& v : vertices) {
        char item[64];
        std::snprintf(item, sizeof item, "(%g, %g, %g)", v.x, v.y, v.z);
        text += item;
    }
    return text;
}

// Fixture for tests that read vertices back from the meshes of one block. MakeBlock gives the
// state objects known vertices and a tower name; Entry reaches the meshes made from them, and
// Shown reads the visible object that a transition writes to.
class TowerBlockMeshesTest : public TowerFixture {
public:
    TowerBlockMeshesTest() {
        flow.OverrideSlot(Slot::object_getModelName, [this](i32 count, const Value* a, Value* r) {
            // Answers for the current tower only and passes other objects on to the real function.
            // The text lives in a member, so the pointer stays valid until the next MakeBlock.
            if (count >= 1 && ObjectOf(a[0]) == tree.tower) {
                r[0] = Value::MakeString(mTowerName.c_str());
                return 1;
            }
            return AIAPI::object::getModelName(count, a, r);
        });
    }
    // One stair of one block whose four state objects hold the subsets,
    // set up (not in tablet mode) on a floor at that height.
    void MakeBlock(const std::string& towerName, float floor, const std::vector<Subset>& subsets) {
        // Set before anything is built, so the tower has its name by the time set-up asks for it.
        mTowerName = towerName;
        Spec spec;
        spec.stairs = {1};
        // Built in separate steps because the meshes must be in place before the tower is attached
        // and initialised: set-up derives the start and end meshes from them.
        tree = builder.Build(spec);
        for (int k = 0; k < 4; ++k) {
            // All four states get the same subsets, so one row of expected values serves for each
            // of them.
            builder.SetMesh(tree.states[0][static_cast<size_t>(k)][0], subsets);
        }
        tower = builder.AttachTower(tree);
        flow.Tick();
        first = Blocks().size();
        ClearLog();
        // Runs after the tower is built and just before set-up, for tests that must tell the mesh
        // calls of set-up from those made while building.
        if (beforeInitialize) {
            beforeInitialize();
        }
        char document[200];
        std::snprintf(document, sizeof document,
                      "<Deps><Stairs><Stair StairId=\"0\"><Block BlockId=\"0\"><FloorHeight Value=\"%g\"/></Block>"
                      "</Stair></Stairs></Deps>",
                      floor);
        Initialize(towerName, document);
        flow.ClearTrace();
    }
    Object* Block() { return Blocks()[first]; }
    Object* StateObject(int state) { return tree.states[0][static_cast<size_t>(state - 1)][0]; }
    // The table holds three items for each state, counted from 0: start object, end object, then
    // the greatest distance dMax. State 1 has items 0, 1 and 2, state 2 has 3, 4 and 5; only the
    // first two of each three are objects.
    Object* Entry(int i) {
        ScriptTestHost::Scope scope(flow.Host());
        const Value at[2] = {Get(Block(), "TowerBlockAI", "tBlockStatesData"),
                             Value::MakeNumber(static_cast<float>(i))};
        Value item;
        AIAPI::table::getAt(2, at, &item);
        return ObjectOf(item);
    }
    u32 SubsetsOf(const Object* o) {
        ScriptTestHost::Scope scope(flow.Host());
        const Value m = flow.Host().Call(Slot::shape_getMesh, {H(o)}).results[0];
        return static_cast<u32>(flow.Host().Call(Slot::mesh_getSubsetCount, {m}).results[0].ToNumber());
    }
    void Run(const std::function<void(TowerBlockAI&)>& body) {
        flow.Host().RunAs(builder.InstanceOf(Block(), "TowerBlockAI"), [&] {
            TowerBlockAI m;
            body(m);
        });
    }
    // applyTransition on the step to state 1 (its object shown).
    void Transition(float ratio) {
        // Puts in place by hand what a running step would have set, so that one ratio can be
        // applied without any frames. Only the transition to state 1 can be tried this way.
        SetObject(Block(), "TowerBlockAI", "hBlockOn", StateObject(1));
        SetVar(Block(), "TowerBlockAI", "nTargetedState", Value::MakeNumber(1));
        Run([&](TowerBlockAI& m) { m.applyTransition(Value::MakeNumber(ratio)); });
    }
    std::string Shown(u32 subset) { return Points(builder.Vertices(StateObject(1), subset)); }
    bool Dynamic(const Object* o) {
        ScriptTestHost::Scope scope(flow.Host());
        const Value m = flow.Host().Call(Slot::shape_getMesh, {H(o)}).results[0];
        // Looks at subset 0 alone, taken as a sign for the whole mesh.
        return flow.Host().Call(Slot::mesh_isSubsetVertexBufferDynamic, {m, ScriptTestHost::N(0)}).results[0].IsTrue();
    }

    size_t first = 0;
    std::function<void()> beforeInitialize;

private:
    std::string mTowerName;
};

// The tower's name decides how the start mesh is made from the end mesh, and which of the flags
// for popping and radial growth are set.
TEST_F(TowerBlockMeshesTest, StartAndEndMeshesFollowTheTowerKind) {
    struct Row {
        const char* what;
        const char* tower;
        float floor;
        std::vector<Subset> subsets;
        std::vector<std::string> starts;  // per subset
        const char* dMax;
        const char* pop;
        const char* radial;
    };
    // The vertex (5, 8, 2) starts at (4, 3, 2), one unit in and five down, so its path is sqrt(1 +
    // 25) long.
    const float l03 = std::sqrt(26.0f);
    // Straight growth drops each vertex to the floor: (1, 7, 2) starts at y = 1, which gives dMax
    // 7 - 1 = 6. On level 3 the start also moves one unit against the normal, but the vertex whose
    // normal points up keeps its x and z. Popping starts where it ends, so dMax is 0. In the
    // staged kind the third subset starts at the centre and one unit lower, (3, 9, 3) from (0, 8,
    // 0); the longest path is the 6 of the second subset.
    const Row rows[] = {
        {"straight up from the floor",
         "RT_Test_Tower",
         1,
         {{V(1, 7, 2), V(-1, 1, 0)}},
         {"(1, 1, 2)(-1, 1, 0)"},
         "n:6",
         "b:0",
         "b:0"},
        {"one unit inward on level 3",
         "RT_L03_Tower",
         3,
         {{V(5, 8, 2, 1, 0, 0), V(0, 3, 0, 0, 2, 0)}},
         {"(4, 3, 2)(0, 3, 0)"},
         nullptr,
         "b:0",
         "b:0"},
        {"popping", "DLC01_RT_L04_Tower", 0, {{V(1, 7, 2), V(3, 4, 5)}}, {"(1, 7, 2)(3, 4, 5)"}, "n:0", "b:1", "b:0"},
        {"staged subsets",
         "RT_Staged_Tower",
         0,
         {{V(1, 4, 1)}, {V(2, 6, 2)}, {V(3, 9, 3)}},
         {"(1, 0, 1)", "(2, 0, 2)", "(0, 8, 0)"},
         "n:6",
         "b:0",
         "b:1"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        MakeBlock(row.tower, row.floor, row.subsets);
        EXPECT_EQ(Logged(LogRecorder::kWarning), Texts{});
        const Texts items = Items(Block(), "TowerBlockAI", "tBlockStatesData");
        // Four states with three items each; fewer would mean that set-up stopped early.
        ASSERT_EQ(items.size(), 12u);
        for (int s = 0; s < 4; ++s) {
            for (int e = 0; e < 2; ++e) {
                const Object* o = Entry(3 * s + e);
                ASSERT_NE(o, nullptr);
                // The made objects hang on the block but stay hidden: they only supply vertices to
                // the object that is shown.
                EXPECT_EQ(o->GetParent(), Block());
                EXPECT_FALSE(Visible(o));
                EXPECT_EQ(SubsetsOf(o), row.subsets.size());
            }
            // dMax is compared as text where it is a whole number. The square root needs a
            // tolerance, so its text is turned back into a number after the "n:" mark is cut off.
            if (row.dMax != nullptr) {
                EXPECT_EQ(items[static_cast<size_t>(3 * s + 2)], row.dMax);
            } else {
                EXPECT_NEAR(std::stof(items[static_cast<size_t>(3 * s + 2)].substr(2)), l03, 1e-4f);
            }
        }
        for (size_t j = 0; j < row.subsets.size(); ++j) {
            // Only state 1 is compared, as the other states were given the same vertices.
            EXPECT_EQ(Points(builder.Vertices(Entry(0), static_cast<u32>(j))), row.starts[j]) << j;
            EXPECT_EQ(Points(builder.Vertices(Entry(1), static_cast<u32>(j))), Points(row.subsets[j])) << j;
        }
        EXPECT_EQ(Var(Block(), "TowerBlockAI", "bPop"), row.pop);
        EXPECT_EQ(Var(Block(), "TowerBlockAI", "bHasRadialTransformation"), row.radial);
        EXPECT_EQ(Var(Block(), "TowerBlockAI", "bAnimateConstruction"), "b:1");
    }
}

// States are set up in order, and the first one without a mesh ends the work. What was made before
// it stays in the table.
TEST_F(TowerBlockMeshesTest, AStateWithoutMeshStopsTheSetUpKeepingEarlierStates) {
    const Object* missing = nullptr;
    flow.OverrideSlot(Slot::shape_getMesh, [&](i32 count, const Value* a, Value* r) {
        // Does nothing while missing is null, so building the tower still gets its meshes; it
        // takes effect once the object has been picked.
        if (count >= 1 && missing != nullptr && ObjectOf(a[0]) == missing) {
            r[0] = Value::MakeNil();
            return 1;
        }
        return AIAPI::shape::getMesh(count, a, r);
    });
    Spec spec;
    spec.stairs = {1};
    tree = builder.Build(spec);
    // Index 2 is state 3, so two complete states come before the failure.
    missing = tree.states[0][2][0];
    tower = builder.AttachTower(tree);
    flow.Tick();
    first = Blocks().size();
    ClearLog();
    Initialize("RT_Test_Tower",
               "<Deps><Stairs><Stair StairId=\"0\"><Block BlockId=\"0\"><FloorHeight Value=\"0\"/></Block></Stair>"
               "</Stairs></Deps>");
    EXPECT_EQ(Logged(LogRecorder::kWarning), Texts{"probleme , mesh non valide pour ce blocBK_0_0"});
    // One bad state turns the animation off for the whole block, including the two states whose
    // meshes were completed.
    EXPECT_EQ(Var(Block(), "TowerBlockAI", "bAnimateConstruction"), "b:0");
    // States 1 and 2 complete, the two objects of state 3.
    EXPECT_EQ(Items(Block(), "TowerBlockAI", "tBlockStatesData").size(), 8u);
}

TEST_F(TowerBlockMeshesTest, ARefusedLockUnlocksTheThreeSubsetsAndStops) {
    int locks = 0;
    int unlocks = 0;
    bool armed = false;
    // Counting starts with set-up; locks and unlocks made while the test meshes were built would
    // shift the number of the lock to refuse.
    beforeInitialize = [&] { armed = true; };
    flow.OverrideSlot(Slot::mesh_lockSubsetVertexData, [&](i32 count, const Value* a, Value* r) {
        // The third lock of the set-up: the end mesh of state 1.
        if (armed && ++locks == 3) {
            // Reports a failed lock without calling the real function, so this subset was never
            // locked at all.
            r[0] = Value::MakeBoolean(false);
            return 1;
        }
        return AIAPI::mesh::lockSubsetVertexData(count, a, r);
    });
    flow.OverrideSlot(Slot::mesh_unlockSubsetVertexData, [&](i32 count, const Value* a, Value* r) {
        unlocks += armed ? 1 : 0;
        return AIAPI::mesh::unlockSubsetVertexData(count, a, r);
    });
    MakeBlock("RT_Staged_Tower", 0, {{V(1, 2, 3)}});
    EXPECT_EQ(Logged(LogRecorder::kWarning), Texts{"Unable to lock Vertex Buffer."});
    EXPECT_EQ(Var(Block(), "TowerBlockAI", "bAnimateConstruction"), "b:0");
    // Two locks were granted and the third refused, yet three unlocks follow: the failure path
    // releases all three subsets alike and does not work out which lock failed.
    EXPECT_EQ(unlocks, 3);
    EXPECT_EQ(Items(Block(), "TowerBlockAI", "tBlockStatesData").size(), 2u) << "no dMax, no later state";
}

TEST_F(TowerBlockMeshesTest, TheTransitionMovesEverySubsetByItsStage) {
    // One subset: dMax 6, so at 0.5 the top vertex is 3 above its start.
    MakeBlock("RT_Test_Tower", 1, {{V(1, 7, 2), V(-1, 2, 0)}});
    Transition(0.5f);
    // A vertex rises by ratio * dMax and stops at its own end. At 0.5 that is 3: the first goes
    // from 1 to 4, while the second would also reach 4 but stops at its final 2.
    EXPECT_EQ(Shown(0), "(1, 4, 2)(-1, 2, 0)");
    Transition(1.0f);
    EXPECT_EQ(Shown(0), "(1, 7, 2)(-1, 2, 0)");

    struct Row {
        float ratio;
        const char* s0;
        const char* s1;
        const char* s2;
    };
    // The first half of the ratio belongs to subset 0 and the second half to the others. At 0.75
    // their half is half done: subset 1 has risen 0.5 * 6 = 3, and subset 2 is midway between (0,
    // 8, 0) and (3, 9, 3), at (1.5, 8.5, 1.5).
    const Row rows[] = {
        {0.0f, "(1, 0, 1)", "(2, 0, 2)", "(0, 8, 0)"},
        {0.5f, "(1, 4, 1)", "(2, 0, 2)", "(0, 8, 0)"},
        {0.75f, "(1, 4, 1)", "(2, 3, 2)", "(1.5, 8.5, 1.5)"},
        {1.0f, "(1, 4, 1)", "(2, 6, 2)", "(3, 9, 3)"},
    };
    MakeBlock("RT_Staged_Tower", 0, {{V(1, 4, 1)}, {V(2, 6, 2)}, {V(3, 9, 3)}});
    for (const Row& row : rows) {
        SCOPED_TRACE(row.ratio);
        Transition(row.ratio);
        EXPECT_EQ(Shown(0), row.s0);
        EXPECT_EQ(Shown(1), row.s1);
        EXPECT_EQ(Shown(2), row.s2);
    }

    // Released, the meshes move nothing.
    Transition(0.5f);
    // Empties the table of start and end meshes while the shown mesh stays in its pose for 0.5.
    Run([](TowerBlockAI& m) { m.destroyConstructionMeshes(); });
    EXPECT_EQ(Items(Block(), "TowerBlockAI", "tBlockStatesData"), Texts{});
    // Without the made meshes both calls must leave the pose alone. Otherwise the ratio 1 would
    // have taken subset 1 up to (2, 6, 2), so its y of 0 is the telling value.
    Transition(0.0f);
    Transition(1.0f);
    EXPECT_EQ(Shown(0), "(1, 4, 1)");
    EXPECT_EQ(Shown(1), "(2, 0, 2)");
}

TEST_F(TowerBlockMeshesTest, AStepRunsOnDynamicBuffersAndCompletesItsMesh) {
    MakeBlock("RT_Staged_Tower", 0, {{V(1, 4, 1)}, {V(2, 6, 2)}});
    // Lets the step end in Idle; with props it would pass through PopProps first.
    SetVar(Block(), "TowerBlockAI", "bDisableTowerProps", Value::MakeBoolean(true));
    ScriptTestHost::Scope scope(flow.Host());
    flow.Host().RunAs(builder.InstanceOf(Block(), "TowerBlockAI"), [&] {
        TowerBlockAI m;
        m.changeState(Value::MakeNumber(1), Value::MakeBoolean(false));
    });
    flow.Flush();
    EXPECT_EQ(State(Block(), "TowerBlockAI"), "Animate");
    // The vertices are rewritten while the step runs, so its buffer is dynamic for that time and
    // is switched back when the step is over, as checked below.
    EXPECT_TRUE(Dynamic(StateObject(1)));
    // A staged tower counts as radial, so its step lasts 1.0 s and 0.5 s is the end of the first
    // stage.
    flow.RunFor(0.5f);
    EXPECT_EQ(Shown(0), "(1, 4, 1)") << "the first half raises subset 0";
    EXPECT_NE(Shown(1), "(2, 6, 2)");
    // Brings the total to 1.1 s, just past the end of the step, when the last subset must sit
    // exactly on its final position.
    flow.RunFor(0.6f);
    EXPECT_EQ(State(Block(), "TowerBlockAI"), "Idle");
    EXPECT_FALSE(Dynamic(StateObject(1)));
    EXPECT_EQ(Shown(1), "(2, 6, 2)");
}

}  // namespace
