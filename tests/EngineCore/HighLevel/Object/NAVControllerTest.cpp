/*
 * Checks how a navigation controller accepts targets, gains speed, reserves mesh nodes, waits for
 * occupied ones and moves its owner. The fixture attaches a fake mesh to a scene, and Walker()
 * makes an object there and hands back its controller. A travel test builds the mesh, calls
 * PlaceOnNode, sets a target and then steps Update with a fixed time, so speeds and positions can
 * be worked out by hand. Controllers share the mesh's reserved flags, which is how one of them
 * blocks another.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "EngineCore/HighLevel/Object/NAVController.h"
#include "EngineCore/HighLevel/Object/Object.h"
#include "EngineCore/HighLevel/Object/ObjectFactory.h"
#include "EngineCore/HighLevel/Scene/Scene.h"
#include "EngineCore/LowLevel/Core/Files/File.h"
#include "support/FakeNavigationMesh.h"
#include "support/MemoryFile.h"

namespace {

constexpr u16 kReserved = SceneNavigationMesh::kNodeReserved;

// Walker() records its objects in mMade as raw pointers, so nothing but TearDown gives their
// references back. An object made in another way must be added to mMade or released by the test.
class NAVControllerTest : public ::testing::Test {
protected:
    void SetUp() override { mScene.SetNavigationMesh(&mMesh); }
    void TearDown() override {
        for (Object* object : mMade) {
            // Leaving the scene comes before the release, and both happen while the scene and mesh
            // members still exist.
            object->SetScene(nullptr);
            object->Release();
        }
    }
    // An object in the scene with a navigation controller.
    NAVController* Walker(bool inScene = true) {
        Object* object = mObjects.CreateObject(0, 0);
        mMade.push_back(object);
        if (inScene) {
            object->SetScene(&mScene);
        }
        return object->CreateNavigationController();
    }
    static Vector3 At(const NAVController* nav) { return nav->GetOwner()->GetTransform().GetTranslation(); }
    // Updates until the trip ends (target -1) or the steps run out.
    static int Travel(NAVController* nav, float dt, int steps) {
        // A result below steps proves that the trip ended. A result equal to steps can also mean
        // that the updates ran out, so callers compare with "less than".
        int n = 0;
        while (nav->GetTargetNode() != -1 && n < steps) {
            nav->Update(dt);
            ++n;
        }
        return n;
    }

    ObjectFactory mObjects;
    FakeNavigationMesh mMesh;
    Scene mScene;
    std::vector<Object*> mMade;
};

TEST_F(NAVControllerTest, TargetsAreCheckedAgainstTheRegion) {
    mMesh.BuildGrid(3, 1, 2.0f, 0.0f, 0);
    // The grid takes nodes 0 to 2 in region 0, so this node is number 3. It is a valid node, and
    // only its region 7 can get it refused.
    const i32 island = mMesh.AddNode(Vector3{0.0f, 0.0f, 50.0f}, 7);
    NAVController* nav = Walker();
    nav->PlaceOnNode(0);
    EXPECT_EQ(nav->GetRegion(), 0);
    struct Case {
        const char* what;
        i32 node;
        bool accepted;
    };
    const Case cases[] = {
        {"another region", island, false},
        {"past the mesh", 100000, false},
        {"negative", -7, false},
        {"same region", 2, true},
        {"none", -1, true},
    };
    // The rows share one controller. The refused ones run first, while there is no target yet, so
    // reading -1 shows that nothing was stored; the last row then clears target 2 again.
    for (const Case& c : cases) {
        EXPECT_EQ(nav->SetCurrentNode(c.node), c.accepted) << c.what;
        EXPECT_EQ(nav->GetTargetNode(), c.accepted ? c.node : -1) << c.what;
    }

    // The current target again: true, nothing changes.
    ASSERT_TRUE(nav->SetCurrentNode(2));
    // One update gives a speed above zero, so a repeated target that restarted the trip would show
    // up as a changed speed.
    nav->Update(0.5f);
    const float speed = nav->GetSpeed();
    ASSERT_GT(speed, 0.0f);
    EXPECT_TRUE(nav->SetCurrentNode(2));
    EXPECT_EQ(nav->GetSpeed(), speed);
    EXPECT_EQ(nav->GetPath().GetCount(), 2u) << "target and next node";

    // Placing on a node outside the mesh does nothing.
    nav->PlaceOnNode(100000);
    EXPECT_EQ(nav->GetCurrentNode(), 0);

    // Without a scene the target is refused outright.
    NAVController* outside = Walker(false);
    EXPECT_FALSE(outside->SetCurrentNode(1));
    outside->PlaceOnNode(1);
    EXPECT_EQ(outside->GetCurrentNode(), -1);
}

TEST_F(NAVControllerTest, TravelsAndReservesNodes) {
    // A diagonal line: every point of the way lies on x = z.
    for (int i = 0; i < 6; ++i) {
        mMesh.AddNode(Vector3{i * 1.5f, 1.0f, i * 1.5f}, 0);
        if (i > 0) {
            mMesh.Link(i - 1, i);
        }
    }
    NAVController* nav = Walker();
    nav->PlaceOnNode(0);
    EXPECT_TRUE(mMesh.TestNodeFlag(0, kReserved));
    EXPECT_EQ(At(nav).y, 1.0f);
    ASSERT_TRUE(nav->SetCurrentNode(5));
    // Each update adds half of 8 x 0.05, that is 0.2, so the limit of 2 is reached after ten
    // updates. The way is about 10.6 long and takes roughly 111 updates, well inside the 200
    // allowed.
    nav->SetSpeedLimit(2.0f);
    nav->SetAcceleration(8.0f);
    float lastX = 0.0f;
    for (int step = 0; step < 200 && nav->GetTargetNode() != -1; ++step) {
        nav->Update(0.05f);
        const Vector3 at = At(nav);
        EXPECT_FLOAT_EQ(at.x, at.z) << "step " << step;
        EXPECT_FLOAT_EQ(at.y, 1.0f) << "step " << step;
        EXPECT_GE(at.x, lastX - 1e-5f) << "step " << step;
        lastX = at.x;
        // It holds exactly the node it stands on and the one it heads for.
        int reserved = 0;
        for (i32 n = 0; n < 6; ++n) {
            reserved += mMesh.TestNodeFlag(n, kReserved) ? 1 : 0;
        }
        // Before a next node is chosen, or when it equals the current one, the controller stands
        // still and a single reservation is expected.
        const bool moving = nav->GetNextNode() != -1 && nav->GetNextNode() != nav->GetCurrentNode();
        EXPECT_EQ(reserved, moving ? 2 : 1) << "step " << step;
        EXPECT_TRUE(mMesh.TestNodeFlag(nav->GetCurrentNode(), kReserved)) << "step " << step;
    }
    EXPECT_EQ(nav->GetTargetNode(), -1);
    EXPECT_EQ(nav->GetCurrentNode(), 5);
    EXPECT_EQ(nav->GetSpeed(), 0.0f);
    EXPECT_EQ(nav->GetPreviousNode(), 4);

    // Reset gives every reservation back and the defaults.
    nav->Reset();
    for (i32 n = 0; n < 6; ++n) {
        EXPECT_FALSE(mMesh.TestNodeFlag(n, kReserved)) << n;
    }
    EXPECT_EQ(nav->GetCurrentNode(), -1);
    EXPECT_EQ(nav->GetSpeedLimit(), 10.0f);
    EXPECT_EQ(nav->GetAcceleration(), 1.0f);
}

TEST_F(NAVControllerTest, SpeedReachesTheLimitAfterLimitOverHalfTheAcceleration) {
    // The test covers about 102 units, so 199 units of grid keep the arrival at the target from
    // disturbing the speed.
    mMesh.BuildGrid(200, 1, 1.0f, 0.0f, 0);
    NAVController* nav = Walker();
    nav->PlaceOnNode(0);
    ASSERT_TRUE(nav->SetCurrentNode(199));
    // 20 s with the defaults (limit 10, acceleration 1), in steps of 1/8 s.
    for (int step = 1; step <= 160; ++step) {
        nav->Update(0.125f);
        // An update adds half of acceleration 1 x 1/8 s, that is 1/16. These are powers of two, so
        // the sums are exact floats and can be compared without a tolerance; 160 x 1/16 gives 10.
        ASSERT_EQ(nav->GetSpeed(), step * 0.0625f) << "step " << step;
    }
    EXPECT_EQ(nav->GetSpeed(), 10.0f);
    nav->Update(0.125f);
    EXPECT_EQ(nav->GetSpeed(), 10.0f);
    EXPECT_FLOAT_EQ(nav->GetVelocity().x, 10.0f);
    // Each step first speeds up, then moves: 1/8 s x 1/16 x (1 + ... + 160),
    // then one step at the limit.
    EXPECT_NEAR(At(nav).x, 100.625f + 1.25f, 1e-3f);
}

TEST_F(NAVControllerTest, TheOwnerEndsOnTheNodeItReaches) {
    // Nodes at x 0, 1, 2 and 3. Speed 0.75 from the first update (limit
    // 0.75, acceleration 100): steps of 0.375 at dt 0.5.
    mMesh.BuildGrid(4, 1, 1.0f, 0.0f, 0);
    NAVController* nav = Walker();
    nav->SetHeightOffset(0.5f);
    nav->PlaceOnNode(0);
    nav->SetSpeedLimit(0.75f);
    // One update would add 0.5 x 100 x 0.5 = 25, so the limit cuts the speed to 0.75 at once and
    // no ramp enters the sums below.
    nav->SetAcceleration(100.0f);
    ASSERT_TRUE(nav->SetCurrentNode(2));
    // Progress 0.375, 0.75, then node 1 and 0.125, 0.5, 0.875; the sixth
    // update reaches node 2 with 0.25 of its step left.
    for (int i = 0; i < 6; ++i) {
        nav->Update(0.5f);
    }
    EXPECT_EQ(nav->GetCurrentNode(), 2);
    // The progress is 0.875 + 0.375 = 1.25 here, yet the owner stands at 2.0 and not at 2.25: what
    // is left of the step is dropped at the target.
    EXPECT_EQ(At(nav).x, 2.0f);
    EXPECT_EQ(At(nav).y, 0.5f);
    // Reaching the node does not clear the target; the following update does.
    nav->Update(0.5f);
    EXPECT_EQ(nav->GetTargetNode(), -1);
    EXPECT_EQ(At(nav).x, 2.0f);

    // From node 1 toward node 3, which another controller holds: node 2
    // is reached at the third update (0.375, 0.75, then 1.125), and the
    // owner waits on it.
    nav->PlaceOnNode(1);
    Walker()->PlaceOnNode(3);
    ASSERT_TRUE(nav->SetCurrentNode(3));
    for (int i = 0; i < 3; ++i) {
        nav->Update(0.5f);
    }
    EXPECT_EQ(nav->GetCurrentNode(), 2);
    EXPECT_EQ(nav->GetSpeed(), 0.0f) << "waiting for node 3";
    EXPECT_EQ(At(nav).x, 2.0f);
    EXPECT_EQ(At(nav).y, 0.5f);
}

TEST_F(NAVControllerTest, ShortPathLimitKeepsOnlyTheStart) {
    mMesh.BuildGrid(4, 1, 2.0f, 0.0f, 0);
    NAVController* nav = Walker();
    nav->PlaceOnNode(0);
    // The limit is shorter than the first segment of 2, so no node beyond the start fits into the
    // path.
    nav->SetPathMaxLength(1.0f);
    ASSERT_TRUE(nav->SetCurrentNode(3));
    nav->Update(0.1f);
    EXPECT_EQ(nav->GetTargetNode(), 0) << "the cut path ends where it starts";
    EXPECT_EQ(nav->GetPath().GetCount(), 0u);
    nav->Update(0.1f);
    EXPECT_EQ(nav->GetTargetNode(), -1);
    EXPECT_EQ(At(nav).x, 0.0f);

    // A limit of one and a half segments stops at the first node.
    nav->SetPathMaxLength(3.0f);
    ASSERT_TRUE(nav->SetCurrentNode(3));
    nav->Update(0.1f);
    EXPECT_EQ(nav->GetTargetNode(), 1);
}

TEST_F(NAVControllerTest, SecondControllerWaitsThenDropsItsPath) {
    mMesh.BuildGrid(3, 1, 2.0f, 0.0f, 0);
    NAVController* first = Walker();
    NAVController* second = Walker();
    first->PlaceOnNode(0);
    second->PlaceOnNode(2);
    ASSERT_TRUE(first->SetCurrentNode(1));
    ASSERT_TRUE(second->SetCurrentNode(1));
    // The first controller must update before the second one, because this is what reserves node 1
    // and makes the other wait.
    first->Update(0.25f);
    EXPECT_EQ(first->GetNextNode(), 1);
    // Four updates of 0.25 s make exactly 1 s, and the path is still kept at that point. The fifth
    // goes past the timeout.
    for (int step = 1; step <= 4; ++step) {
        second->Update(0.25f);
        EXPECT_EQ(second->GetSpeed(), 0.0f);
        EXPECT_EQ(second->GetVelocity().LengthSquared(), 0.0f);
        EXPECT_EQ(second->GetPath().GetCount(), 1u) << "still waiting at " << step * 0.25f << " s";
    }
    second->Update(0.25f);
    EXPECT_EQ(second->GetPath().GetCount(), 0u) << "dropped after the 1 s timeout";
    EXPECT_EQ(second->GetCurrentNode(), 2);
    EXPECT_TRUE(mMesh.TestNodeFlag(2, kReserved));
}

TEST_F(NAVControllerTest, NoPathRetriesEachFrame) {
    // Both nodes are in region 0 but are not linked, so the target is accepted and it is the path
    // search that fails.
    mMesh.AddNode(Vector3{0.0f, 0.0f, 0.0f}, 0);
    mMesh.AddNode(Vector3{5.0f, 0.0f, 0.0f}, 0);
    NAVController* nav = Walker();
    nav->PlaceOnNode(0);
    ASSERT_TRUE(nav->SetCurrentNode(1));
    for (int i = 0; i < 3; ++i) {
        nav->Update(0.1f);
    }
    // One search for each update; the target survives the failures, which lets a later link be
    // used without setting it again.
    EXPECT_EQ(mMesh.findPathCalls, 3);
    EXPECT_EQ(nav->GetTargetNode(), 1);
    EXPECT_EQ(nav->GetCurrentNode(), 0);
    EXPECT_EQ(At(nav).x, 0.0f);
    nav->Update(0.0f);
    EXPECT_EQ(mMesh.findPathCalls, 3) << "no step for no time";

    // Once linked, the way is found.
    mMesh.Link(0, 1);
    EXPECT_LT(Travel(nav, 0.5f, 100), 100);
    EXPECT_EQ(nav->GetCurrentNode(), 1);
}

TEST_F(NAVControllerTest, HeightOffsetMovesAnOwnerInAScene) {
    mMesh.BuildGrid(2, 1, 2.0f, 3.0f, 0);
    NAVController* nav = Walker();
    nav->PlaceOnNode(1);
    EXPECT_EQ(At(nav).y, 3.0f);
    nav->SetHeightOffset(2.0f);
    EXPECT_EQ(At(nav).y, 5.0f);
    // The offset replaces the old one and does not add to it: the height stays 3 + 2 = 5.
    nav->SetHeightOffset(2.0f);
    EXPECT_EQ(At(nav).y, 5.0f);
    // Travelling keeps the offset.
    ASSERT_TRUE(nav->SetCurrentNode(0));
    Travel(nav, 0.5f, 100);
    EXPECT_EQ(At(nav).y, 5.0f);
    EXPECT_EQ(At(nav).x, 0.0f) << "on the target node";

    NAVController* outside = Walker(false);
    // Without a scene the value is stored, but the owner does not move.
    outside->SetHeightOffset(2.0f);
    EXPECT_EQ(At(outside).y, 0.0f);
    EXPECT_EQ(outside->GetHeightOffset(), 2.0f);
}

TEST_F(NAVControllerTest, ChunkIsEmpty) {
    NAVController nav;
    File out;
    ASSERT_TRUE(OpenMemoryFile(out, ""));
    ASSERT_TRUE(nav.Save(out));
    // The chunk is a four-byte size of zero with nothing after it.
    EXPECT_EQ(MemoryFileBytes(out), std::string(4, '\0'));

    File in;
    // The length is passed because the text holds zero bytes, at which a plain C string would end.
    // The size 3 makes Load skip 4 + 3 = 7 bytes and stop before the Z.
    ASSERT_TRUE(OpenMemoryFile(in, std::string("\x03\0\0\0abcZ", 8)));
    EXPECT_TRUE(nav.Load(in));
    EXPECT_EQ(in.GetPosition(), 7u);
    File bad;
    ASSERT_TRUE(OpenMemoryFile(bad, std::string("\x09\0\0\0abc", 7)));
    EXPECT_FALSE(nav.Load(bad)) << "a chunk past the end";
}

}  // namespace
