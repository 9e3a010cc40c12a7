// A tap on the playfield through the input manager and the real gesture
// layer: one ponctual launch, aimed at the tapped ground point.

#include <gtest/gtest.h>

#include <cmath>

#include "PlayerTestHost.h"
#include "scripts/ModelNames.h"

using namespace player_test;

namespace {

}  // namespace

TEST(PlayerAIEndToEnd, ATapLaunchesThePonctualPowerAtTheTappedGround) {
    PlayerTestHost host(false);
    Object* ground = host.Make(0x600);
    // The ground is the plane y = 0 under the straight-down camera.
    host.flow.OverrideSlot(Slot::scene_castRayCollidersEx, [&host, ground](i32 count, const Value* a, Value* r) {
        for (int i = 0; i < 9; ++i) {
            r[i] = Value::MakeNil();
        }
        if (count < 8 || a[5].ToNumber() >= 0.0f) {
            return 9;
        }
        const float t = -a[2].ToNumber() / a[5].ToNumber();
        r[0] = host.Handle(ground);
        r[1] = Value::MakeNumber(t);
        r[2] = Value::MakeNumber(0.0f);
        for (int i = 0; i < 3; ++i) {
            r[3 + i] = Value::MakeNumber(a[1 + i].ToNumber() + t * a[4 + i].ToNumber());
        }
        r[7] = Value::MakeNumber(1.0f);
        return 9;
    });
    FlowModelHost& flow = host.flow;
    ASSERT_NE(flow.Attach(kInputManager), nullptr);
    flow.Tick();
    flow.RunAs(kInputManager, [] {
        korvaGame::setCurrentPlayerCount(OVXX::N(1.0f));
        korvaGame::setGamePhase(korvaGame::kGamePhaseRunning);
        peltoInput::setGestureListener(OVXX::S("PlayerAI"));
    });
    flow.Send(kInputManager, "onEnable", {Arg::Boolean(true)});
    host.Start();

    // One HUD row a frame, as the HUD posts them.
    const auto change = [&](float taps, float x, float y) {
        std::vector<Arg> a = {Arg::Number(taps), Arg::Number(x), Arg::Number(y)};
        for (int i = 0; i < 12; ++i) {
            a.push_back(Arg::Number(0));
        }
        flow.Send(kInputManager, "onTouchSequenceChange", a);
        flow.Tick();
    };
    flow.Send(kInputManager, "onTouchSequenceBegin");
    change(1, 0.2f, 0.3f);
    change(1, 0.2f, 0.3f);
    change(0, 0.2f, 0.3f);
    flow.Send(kInputManager, "onTouchSequenceEnd");
    for (int i = 0; i < 6; ++i) {
        flow.Tick();
    }

    EXPECT_EQ(host.Events("onLaunchPower"),
              (Texts{"now " + host.PO() + " PowerManagerAI.onLaunchPower(n:0, " + host.PO() + ", nil, nil)"}));
    const std::vector<float> cursor = host.Items("vCursorScreenPosition");
    ASSERT_EQ(cursor.size(), 2u);
    const std::vector<float> target = host.Items("vCurrentTarget");
    ASSERT_EQ(target.size(), 3u);
    // The target is the ground under the cursor, which is where the finger
    // was.
    EXPECT_NEAR(target[0], 10.0f * cursor[0], 1e-3f);
    EXPECT_NEAR(target[1], 0.0f, 1e-3f);
    EXPECT_NEAR(target[2], -10.0f * cursor[1], 1e-3f);
    EXPECT_NEAR(cursor[0], 0.2f, 1e-3f);
    EXPECT_NEAR(cursor[1], 0.3f, 1e-3f);
    EXPECT_EQ(host.Var("hLastHitObject"), host.O(ground));
}
