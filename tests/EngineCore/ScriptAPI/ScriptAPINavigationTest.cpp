// The navigation family on a 5 x 5 grid whose middle column is missing, so
// its nodes form two clusters; walkers move by their controller's update.

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <limits>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "EngineCore/HighLevel/AI/AIModelManager.h"
#include "EngineCore/HighLevel/Object/NAVController.h"
#include "EngineCore/HighLevel/Object/Object.h"
#include "EngineCore/HighLevel/Object/ObjectFactory.h"
#include "EngineCore/HighLevel/Scene/Scene.h"
#include "EngineCore/HighLevel/Scene/SceneNavigationMesh.h"
#include "EngineCore/ScriptAPI/ScriptAPIArguments.h"
#include "support/ScriptTestHost.h"

using ScriptAPI::Slot;
using Value = OVXX::AIVariable;
using Host = ScriptTestHost;

namespace {

// Seconds of walking simulated per controller update.
constexpr float kDt = 0.1f;

// Twenty nodes, ten on each side of the gap at x 2, give one cluster a walker can cross and one it
// can't reach. The mesh is declared before the scene that points to it, so it is destroyed after
// it.
class ScriptAPINavigation : public testing::Test {
protected:
    void SetUp() override {
        ScriptAPI::ClearBadArgumentReports();
        for (int z = 0; z < 5; ++z) {
            for (int x = 0; x < 5; ++x) {
                if (x != 2) {
                    mesh.AddNode({static_cast<float>(x), 0.0f, static_cast<float>(z)}, -1);
                }
            }
        }
        ASSERT_TRUE(mesh.Rebuild());
        // The tests about targets mean nothing if the two halves are joined, so this is checked
        // before they run.
        ASSERT_EQ(mesh.GetClusterCount(), 2u);
        scene.SetNavigationMesh(&mesh);
    }
    void TearDown() override {
        for (Object* object : made) {
            // An object leaves its scene before its reference is released, and the mesh is
            // detached last, once no walker is left in the scene.
            object->SetScene(nullptr);
            object->Release();
        }
        scene.SetNavigationMesh(nullptr);
    }
    // Ids count up from 1 within a test, and each object is noted in made so that TearDown can
    // release it. With inScene false the object merely marks a position for the script functions
    // to search from.
    Object* NewObject(float x, float z, bool inScene = true) {
        Object* object = objects.CreateObject(0, static_cast<u32>(made.size() + 1));
        made.push_back(object);
        if (inScene) {
            object->SetScene(&scene);
        }
        object->GetTransform().SetTranslation({x, 0.0f, z}, Transform::kSpaceGlobal);
        return object;
    }
    // Searches by position, so the tests don't depend on the order in which the mesh numbers its
    // nodes. Exact comparison works because the coordinates are small whole numbers. Returns -1
    // when there is no such node, as at x 2.
    i32 NodeAt(float x, float z) const {
        for (u32 i = 0; i < mesh.GetNodeCount(); ++i) {
            const Vector3& p = mesh.GetNavigationNode(i).position;
            if (p.x == x && p.z == z) {
                return static_cast<i32>(i);
            }
        }
        return -1;
    }
    // A walker standing on the node at (x, z), placed through the script.
    Object* Walker(float x, float z) {
        // Starts a little off the node, so standing on it afterwards is the work of the script
        // call.
        Object* walker = NewObject(x + 0.1f, z + 0.1f);
        Object* spot = NewObject(x, z, false);
        Host::Scope scope(host);
        // EXPECT and not ASSERT, because ASSERT needs a function that returns void.
        EXPECT_TRUE(Call(Slot::navigation_setNearestNode, {Obj(walker), Obj(spot)}).IsTrue());
        EXPECT_EQ(Nav(walker)->GetCurrentNode(), NodeAt(x, z));
        return walker;
    }
    // Null until setNearestNode has given the object a controller.
    static NAVController* Nav(const Object* object) { return object->GetNavigationController(); }
    Value Obj(Object* object) { return host.H(AIModelManager::kHandleObject, object); }
    Value SceneHandle() { return host.H(AIModelManager::kHandleScene, &scene); }
    // Keeps the first result alone; tests of functions with several results use host.Call
    // directly.
    Value Call(Slot slot, const std::vector<Value>& arguments) {
        const Host::CallResult r = host.Call(slot, arguments);
        return r.count > 0 ? r.results[0] : Value::MakeNil();
    }
    std::set<u32> DisabledNodes() const {
        std::set<u32> disabled;
        for (u32 i = 0; i < mesh.GetNodeCount(); ++i) {
            if ((mesh.GetNavigationNode(i).flags & NAVMesh::kNodeDisabled) != 0) {
                disabled.insert(i);
            }
        }
        return disabled;
    }

    Host host;
    ObjectFactory objects;
    SceneNavigationMesh mesh;
    Scene scene;
    std::vector<Object*> made;
};

}  // namespace

TEST_F(ScriptAPINavigation, SettersAndFailureResults) {
    Object* walker = Walker(0, 0);
    Object* bare = NewObject(1, 1);
    Host::Scope scope(host);

    host.Call(Slot::navigation_setSpeedLimit, {Obj(walker), Host::N(-5)});
    // A negative limit is kept as 0.
    EXPECT_EQ(Call(Slot::navigation_getSpeedLimit, {Obj(walker)}).ToNumber(), 0.0f);
    host.Call(Slot::navigation_setSpeedLimit, {Obj(walker), Host::N(std::numeric_limits<float>::quiet_NaN())});
    EXPECT_EQ(Call(Slot::navigation_getSpeedLimit, {Obj(walker)}).ToNumber(), 0.0f);
    host.Call(Slot::navigation_setSpeedLimit, {Obj(walker), Host::N(3)});
    EXPECT_EQ(Call(Slot::navigation_getSpeedLimit, {Obj(walker)}).ToNumber(), 3.0f);

    // Without a controller: the getters' failure values.
    EXPECT_EQ(Call(Slot::navigation_getPathMaxLength, {Obj(bare)}).ToNumber(), 3.4028235e38f);
    EXPECT_EQ(Call(Slot::navigation_getNode, {Obj(bare)}).type, Value::kTypeNil);
    EXPECT_EQ(Call(Slot::navigation_getSpeedLimit, {Obj(bare)}).ToNumber(), 0.0f);
    const Host::CallResult velocity = host.Call(Slot::navigation_getVelocity, {Obj(bare)});
    ASSERT_EQ(velocity.count, 3);
    EXPECT_EQ(velocity.results[2].ToNumber(), 0.0f);
    EXPECT_FALSE(Call(Slot::navigation_setTargetNode, {Obj(bare), Host::N(1)}).IsTrue());
    // A refused target must not create a controller as a side effect; that is left to
    // setNearestNode.
    EXPECT_EQ(Nav(bare), nullptr);

    // Height offset raises the walker at once; a non-finite one is refused.
    const float y = walker->GetTransform().GetTranslation().y;
    host.Call(Slot::navigation_setHeightOffset, {Obj(walker), Host::N(2)});
    EXPECT_FLOAT_EQ(walker->GetTransform().GetTranslation().y, y + 2.0f);
    host.Call(Slot::navigation_setHeightOffset, {Obj(walker), Host::N(std::numeric_limits<float>::infinity())});
    EXPECT_FLOAT_EQ(walker->GetTransform().GetTranslation().y, y + 2.0f);
    EXPECT_EQ(Call(Slot::navigation_getHeightOffset, {Obj(walker)}).ToNumber(), 2.0f);
}

TEST_F(ScriptAPINavigation, SetNearestNodeCreatesTheControllerAndPlacesTheObject) {
    Object* object = NewObject(0, 0);
    Object* spot = NewObject(3.2f, 1.9f, false);
    Host::Scope scope(host);

    // Nil asks to leave the mesh. An object without a controller has nothing to leave, so this
    // succeeds and creates none.
    EXPECT_TRUE(Call(Slot::navigation_setNearestNode, {Obj(object), Host::Nil()}).IsTrue());
    EXPECT_EQ(Nav(object), nullptr);

    ASSERT_TRUE(Call(Slot::navigation_setNearestNode, {Obj(object), Obj(spot)}).IsTrue());
    ASSERT_NE(Nav(object), nullptr);
    // The spot at (3.2, 1.9) is about 0.22 from the node at (3, 2), closer than to any other.
    const i32 node = NodeAt(3, 2);
    EXPECT_EQ(Call(Slot::navigation_getNode, {Obj(object)}).ToNumber(), static_cast<float>(node));
    EXPECT_FALSE(Call(Slot::navigation_isNodeFree, {SceneHandle(), Host::N(static_cast<float>(node))}).IsTrue());

    host.Call(Slot::navigation_setHeightOffset, {Obj(object), Host::N(1.5f)});
    // This node lies across the gap. Placing is not walking, so it may change cluster; the height
    // becomes the node's 0 plus the 1.5 offset, and the node left behind is free again.
    spot->GetTransform().SetTranslation({0.0f, 0.0f, 4.0f}, Transform::kSpaceGlobal);
    ASSERT_TRUE(Call(Slot::navigation_setNearestNode, {Obj(object), Obj(spot)}).IsTrue());
    const Vector3 at = object->GetTransform().GetTranslation();
    EXPECT_FLOAT_EQ(at.x, 0.0f);
    EXPECT_FLOAT_EQ(at.y, 1.5f);
    EXPECT_FLOAT_EQ(at.z, 4.0f);
    EXPECT_TRUE(Call(Slot::navigation_isNodeFree, {SceneHandle(), Host::N(static_cast<float>(node))}).IsTrue());

    // Nil again: the controller leaves the mesh.
    EXPECT_TRUE(Call(Slot::navigation_setNearestNode, {Obj(object), Host::Nil()}).IsTrue());
    EXPECT_EQ(Call(Slot::navigation_getNode, {Obj(object)}).type, Value::kTypeNil);
}

TEST_F(ScriptAPINavigation, TargetsOfTheClusterOnly) {
    Object* walker = Walker(0, 0);
    Host::Scope scope(host);
    const i32 target = NodeAt(1, 4);
    ASSERT_TRUE(Call(Slot::navigation_setTargetNode, {Obj(walker), Host::N(static_cast<float>(target))}).IsTrue());
    // The path is read after an update, which gives the controller the chance to plan it.
    Nav(walker)->Update(kDt);
    const u32 count = static_cast<u32>(Call(Slot::navigation_getPathNodeCount, {Obj(walker)}).ToNumber());
    ASSERT_GT(count, 0u);
    // The path is listed from its end: index 0 is the target. An index of -1 reads as 0, and an
    // index equal to the count is past the end and gives nil.
    EXPECT_EQ(Call(Slot::navigation_getPathNodeAt, {Obj(walker), Host::N(0)}).ToNumber(), static_cast<float>(target));
    EXPECT_EQ(Call(Slot::navigation_getPathNodeAt, {Obj(walker), Host::N(-1)}).ToNumber(), static_cast<float>(target));
    EXPECT_EQ(Call(Slot::navigation_getPathNodeAt, {Obj(walker), Host::N(static_cast<float>(count))}).type,
              Value::kTypeNil);

    // The same target again keeps the path.
    EXPECT_TRUE(Call(Slot::navigation_setTargetNode, {Obj(walker), Host::N(static_cast<float>(target))}).IsTrue());
    EXPECT_EQ(Call(Slot::navigation_getPathNodeCount, {Obj(walker)}).ToNumber(), static_cast<float>(count));

    struct Case {
        const char* what;
        Value node;
    };
    // The mesh has 20 nodes, so 20 is the first number past it. 4294967295 has no exact float and
    // becomes 4294967296, which must not wrap round to a valid node.
    const Case refused[] = {{"other cluster", Host::N(static_cast<float>(NodeAt(4, 4)))},
                            {"past the mesh", Host::N(static_cast<float>(mesh.GetNodeCount()))},
                            {"past the signed range", Host::N(4294967295.0f)}};
    for (const Case& c : refused) {
        SCOPED_TRACE(c.what);
        // Sets a good target before each case, so the checks below show that a refused call also
        // drops the target that was there.
        ASSERT_TRUE(Call(Slot::navigation_setTargetNode, {Obj(walker), Host::N(static_cast<float>(target))}).IsTrue());
        EXPECT_FALSE(Call(Slot::navigation_setTargetNode, {Obj(walker), c.node}).IsTrue());
        EXPECT_EQ(Call(Slot::navigation_getTargetNode, {Obj(walker)}).type, Value::kTypeNil);
        EXPECT_EQ(Call(Slot::navigation_getPathNodeCount, {Obj(walker)}).ToNumber(), 0.0f);
    }
}

TEST_F(ScriptAPINavigation, ATargetDisabledAfterPlanningIsStillReached) {
    Object* walker = Walker(0, 0);
    Host::Scope scope(host);
    const i32 target = NodeAt(1, 3);
    ASSERT_TRUE(Call(Slot::navigation_setTargetNode, {Obj(walker), Host::N(static_cast<float>(target))}).IsTrue());
    Nav(walker)->Update(kDt);
    // Disabled after the update that planned the path. The walk already under way is expected to
    // go on to its end.
    host.Call(Slot::navigation_enableNode, {SceneHandle(), Host::N(static_cast<float>(target)), Host::B(false)});
    EXPECT_FALSE(Call(Slot::navigation_isNodeEnabled, {SceneHandle(), Host::N(static_cast<float>(target))}).IsTrue());
    // The target becomes -1 on arrival. The limit of 1000 updates, 100 simulated seconds, turns a
    // stuck walker into a failure instead of an endless loop.
    for (int i = 0; i < 1000 && Nav(walker)->GetTargetNode() != -1; ++i) {
        Nav(walker)->Update(kDt);
    }
    EXPECT_EQ(Call(Slot::navigation_getNode, {Obj(walker)}).ToNumber(), static_cast<float>(target));
    EXPECT_EQ(Call(Slot::navigation_getTargetNode, {Obj(walker)}).type, Value::kTypeNil);
    EXPECT_EQ(Call(Slot::navigation_getSpeed, {Obj(walker)}).ToNumber(), 0.0f);
}

TEST_F(ScriptAPINavigation, NodeQueriesReadNumericStrings) {
    // Takes the position from node 3 itself, so the walker occupies that number wherever the node
    // lies.
    Object* walker = Walker(mesh.GetNavigationNode(3).position.x, mesh.GetNavigationNode(3).position.z);
    ASSERT_EQ(Nav(walker)->GetCurrentNode(), 3);
    Host::Scope scope(host);
    // False means the blanks were ignored and occupied node 3 was asked about. "3x" and true both
    // fall back to node 0, which is free.
    EXPECT_FALSE(Call(Slot::navigation_isNodeFree, {SceneHandle(), host.S(" 3 ")}).IsTrue());
    EXPECT_TRUE(Call(Slot::navigation_isNodeFree, {SceneHandle(), host.S("3x")}).IsTrue());   // node 0
    EXPECT_TRUE(Call(Slot::navigation_isNodeFree, {SceneHandle(), Host::B(true)}).IsTrue());  // node 0
    // A node that does not exist is not free. Its translation below still has three results, each
    // nil, so scripts always unpack the same number.
    EXPECT_FALSE(Call(Slot::navigation_isNodeFree, {SceneHandle(), Host::N(100)}).IsTrue());
    EXPECT_TRUE(Call(Slot::navigation_isNodeOnBorder, {SceneHandle(), Host::N(0)}).IsTrue());
    const Host::CallResult past = host.Call(Slot::navigation_getNodeTranslation, {SceneHandle(), Host::N(100)});
    ASSERT_EQ(past.count, 3);
    EXPECT_EQ(past.results[0].type, Value::kTypeNil);
    const Host::CallResult at = host.Call(Slot::navigation_getNodeTranslation, {SceneHandle(), host.S("3")});
    ASSERT_EQ(at.count, 3);
    EXPECT_EQ(at.results[0].ToNumber(), mesh.GetNavigationNode(3).position.x);
    EXPECT_EQ(at.results[2].ToNumber(), mesh.GetNavigationNode(3).position.z);
}

TEST_F(ScriptAPINavigation, BoxCornersInAnyOrderDisableTheSameNodes) {
    Host::Scope scope(host);
    // The upper bounds 3 and 2 fall exactly on nodes, which tests that the box includes its edges,
    // while the lower ones fall between nodes. The heights -1 and 1 enclose the mesh, which lies
    // at 0.
    const float lo[3] = {0.5f, -1.0f, 0.5f};
    const float hi[3] = {3.0f, 1.0f, 2.0f};
    std::set<u32> first;
    // Each bit of mask swaps the two corners on one axis, so eight passes cover all orders. Mask 1
    // passes x as 3 then 0.5 and leaves y and z in order.
    for (int mask = 0; mask < 8; ++mask) {
        SCOPED_TRACE(mask);
        std::vector<Value> call = {SceneHandle()};
        for (int axis = 0; axis < 3; ++axis) {
            call.push_back(Host::N((mask >> axis & 1) != 0 ? hi[axis] : lo[axis]));
        }
        for (int axis = 0; axis < 3; ++axis) {
            call.push_back(Host::N((mask >> axis & 1) != 0 ? lo[axis] : hi[axis]));
        }
        call.push_back(Host::B(false));
        host.Call(Slot::navigation_enableNodesInBox, call);
        const std::set<u32> disabled = DisabledNodes();
        if (mask == 0) {
            first = disabled;
            // x 1 and 3, z 1 and 2: bounds included.
            EXPECT_EQ(first, (std::set<u32>{static_cast<u32>(NodeAt(1, 1)), static_cast<u32>(NodeAt(1, 2)),
                                            static_cast<u32>(NodeAt(3, 1)), static_cast<u32>(NodeAt(3, 2))}));
        }
        EXPECT_EQ(disabled, first);
        // The same box with the flag reversed enables the nodes again, which also clears the mesh
        // for the next mask.
        call.back() = Host::B(true);
        host.Call(Slot::navigation_enableNodesInBox, call);
        EXPECT_TRUE(DisabledNodes().empty());
    }
    // A non-finite corner changes nothing.
    host.Call(Slot::navigation_enableNodesInBox,
              {SceneHandle(), Host::N(-10), Host::N(-10), Host::N(-10), Host::N(10), Host::N(10),
               Host::N(std::numeric_limits<float>::quiet_NaN()), Host::B(false)});
    EXPECT_TRUE(DisabledNodes().empty());
}

TEST_F(ScriptAPINavigation, RandomTargetsStayInTheClusterAndSkipItsLastNode) {
    Object* walker = Walker(4, 0);
    const i32 region = Nav(walker)->GetRegion();
    ASSERT_GE(region, 0);
    // The walker's region number is also the index of its cluster.
    const SceneNavigationMesh::NavigationCluster& list = mesh.GetCluster(static_cast<u32>(region));
    const u32 last = list[list.GetCount() - 1];
    Host::Scope scope(host);
    std::set<i32> seen;
    // If all ten nodes were drawn evenly, 300 draws would miss the last one about twice in 10^14
    // runs, so its absence is no accident. More than three different targets show that the choice
    // does vary.
    for (int i = 0; i < 300; ++i) {
        ASSERT_TRUE(Call(Slot::navigation_setRandomTargetNode, {Obj(walker)}).IsTrue());
        const i32 target = Nav(walker)->GetTargetNode();
        EXPECT_EQ(mesh.GetNodeRegion(target), region);
        EXPECT_NE(static_cast<u32>(target), last);
        seen.insert(target);
    }
    EXPECT_GT(seen.size(), 3u);

    // Nearest target: the spot's node when it is in the cluster.
    Object* spot = NewObject(3.1f, 3.9f, false);
    ASSERT_TRUE(Call(Slot::navigation_setNearestTargetNode, {Obj(walker), Obj(spot)}).IsTrue());
    // The spot at (3.1, 3.9) is nearest to (3, 4), on the walker's side of the gap.
    EXPECT_EQ(Nav(walker)->GetTargetNode(), NodeAt(3, 4));
}
