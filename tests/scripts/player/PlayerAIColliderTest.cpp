// The player's target on real colliders: a ground of surface 0 with a step
// in it and a tower of surface 1, cast through by the engine's ray cast.

#include <gtest/gtest.h>

#include "PlayerTestHost.h"

using namespace player_test;
using graphics_doubles::Triangle;

namespace {

// A horizontal square at height y, half side h, centred on (cx, cz).
std::vector<Triangle> Square(float cx, float cz, float h, float y) {
    return {{{cx - h, y, cz - h}, {cx - h, y, cz + h}, {cx + h, y, cz + h}},
            {{cx - h, y, cz - h}, {cx + h, y, cz + h}, {cx + h, y, cz - h}}};
}

// The physics library outlives the host.
class PlayerAIColliders : public ::testing::Test {
protected:
    PowerPlayfield::PhysicsScope physics;
    PlayerTestHost host;
};

}  // namespace

TEST_F(PlayerAIColliders, TheTargetLandsOnTheGroundTheStepAndTheTower) {
    // Ground at y 0 over x in [-10, 5], z in [-7.5, 7.5]; a step at y 2
    // over x in [5, 10]; the tower's top at y 20 around (-5, -5).
    std::vector<Triangle> ground = Square(-2.5f, 0, 7.5f, 0);
    for (const Triangle& t : Square(7.5f, 0, 2.5f, 2)) {
        ground.push_back(t);
    }
    Object* groundObject = host.AddCollider(0x800, ground, 0);
    Object* tower = host.AddCollider(0x801, Square(-5, -5, 1, 20), 1);
    host.UseEngineRayCast();
    host.Start();
    const struct {
        float x, y;
        Object* object;
        float surface;
        std::vector<float> target;
    } rows[] = {
        // Screen (x, y) looks at ground (10x, -10y) from height 50.
        {0.2f, 0.3f, groundObject, 0, {2, 0, -3}},
        {0.8f, 0.1f, groundObject, 0, {8, 2, -1}},
        {-0.5f, 0.5f, tower, 1, {-5, 20, -5}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.x);
        host.Pointer(row.x, row.y);
        EXPECT_EQ(host.Var("hLastHitObject"), host.O(row.object));
        EXPECT_EQ(host.Number("nObjectHitID"), row.surface);
        const std::vector<float> target = host.Items("vCurrentTarget");
        ASSERT_EQ(target.size(), 3u);
        for (int i = 0; i < 3; ++i) {
            EXPECT_NEAR(target[i], row.target[i], 1e-3f);
        }
        EXPECT_EQ(host.Items("vObjectHitNormal"), (std::vector<float>{0, 1, 0}));
    }
    // Past the ground's corner nothing is hit: the target stays on the tower.
    host.Pointer(0.99f, -0.99f);
    EXPECT_EQ(host.Var("hLastHitObject"), "nil");
    const std::vector<float> kept = host.Items("vCurrentTarget");
    ASSERT_EQ(kept.size(), 3u);
    EXPECT_NEAR(kept[1], 20.0f, 1e-3f);
}
