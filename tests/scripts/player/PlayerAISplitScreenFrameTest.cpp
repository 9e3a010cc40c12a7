// Split screen drawn on the headless device: for each half, the player's
// target (cast through the engine's camera and ray cast onto a wall) is
// marked, the half is drawn with its own viewport, and the marker must be
// under the cursor at both edges and the centre of the half.

#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "EngineCore/HighLevel/Game/GamePlayer.h"
#include "EngineCore/LowLevel/Graphics/GFXDevice/GFXRenderTarget.h"
#include "PlayerTestHost.h"
#include "scripts/powers/PowerFrameView.h"

using namespace player_test;
using graphics_doubles::Triangle;

namespace {

// The window's pixel of a whole-screen pointer position, top row first.
u32 Column(float x) {
    return static_cast<u32>((x + 1.0f) * 0.5f * PowerFrameView::kSize);
}
u32 Row(float y) {
    return static_cast<u32>((1.0f - y) * 0.5f * PowerFrameView::kSize);
}

struct Half {
    std::array<float, 4> viewport;
    std::vector<float> columns;  // whole-screen pointer x: both edges and the centre
};

TEST(PlayerAISplitScreenFrame, TheTargetIsDrawnUnderTheCursorInEachHalf) {
    const Half halves[] = {
        {{0.0f, 0.0f, 0.5f, 1.0f}, {-0.9f, -0.5f, -0.1f}},
        {{0.5f, 0.0f, 0.5f, 1.0f}, {0.1f, 0.5f, 0.9f}},
    };
    for (const Half& half : halves) {
        SCOPED_TRACE(half.viewport[0]);
        PowerPlayfield::PhysicsScope physics;
        PlayerTestHost host;
        // A wall facing the camera in the plane z = 0.
        const float s = 200.0f;
        Object* wall =
            host.AddCollider(0x800, {{{-s, -s, 0}, {s, -s, 0}, {s, s, 0}}, {{-s, -s, 0}, {s, s, 0}, {-s, s, 0}}}, 0);
        host.UseEngineRayCast();
        PowerFrameView view(host, {0.0f, 0.0f, 40.0f});
        ASSERT_TRUE(view.Ready());
        Object* marker = host.Make(0x900);
        view.GiveSphere(marker, 1.2f);
        view.Show(marker);

        // The player's user views through the frame's camera in its half.
        host.flow.OverrideSlot(Slot::camera_unprojectPoint, &AIAPI::camera::unprojectPoint);
        host.flow.OverrideSlot(Slot::user_getActiveCamera, [&](i32, const Value*, Value* r) {
            r[0] = host.Handle(view.camera);
            return 1;
        });
        host.viewport = half.viewport;
        host.users[1]->SetViewport(half.viewport.data());
        host.users[1]->SetActiveCamera(view.camera);
        // The user lets go of the camera before the view releases it.
        const struct Forget {
            GamePlayer* user;
            ~Forget() { user->SetActiveCamera(nullptr); }
        } forget{host.users[1]};
        host.Start();

        GFXRenderTarget* target = Kernel::GetInstance()->GetGraphicsDevice()->DefaultRenderTarget;
        const float whole[4] = {0.0f, 0.0f, 1.0f, 1.0f};
        for (const float y : {0.0f, 0.6f}) {
            for (const float x : half.columns) {
                SCOPED_TRACE(testing::Message() << "pointer " << x << ", " << y);
                // Outside drawing the target's viewport is the whole screen.
                target->SetViewport(whole);
                host.Pointer(x, y);
                const std::vector<float> aim = host.Items("vCurrentTarget");
                ASSERT_EQ(aim.size(), 3u);
                ASSERT_EQ(host.Var("hLastHitObject"), host.O(wall));

                target->SetViewport(half.viewport.data());
                marker->SetStateFlag(Object::kStateVisible, false);
                const PNGImage before = view.Draw();
                host.Place(marker, aim[0], aim[1], aim[2] + 1.0f);
                marker->SetStateFlag(Object::kStateVisible, true);
                const PNGImage after = view.Draw();
                EXPECT_GT(PowerFrameView::Differing(before, after, Column(x), Row(y), 1), 4)
                    << "no marker under the cursor";
            }
        }
        target->SetViewport(whole);
    }
}

}  // namespace
