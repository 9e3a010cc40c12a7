// The gesture listener base: how it ties itself to a player's manager,
// registers gestures and runs the manager's update.

#include <gtest/gtest.h>

#include "Common/pEngine/Game/AbstractGesture.h"
#include "Common/pEngine/Game/GestureListener.h"
#include "Common/pEngine/Game/GestureManager.h"
#include "Sources/support/FrameworkTestBed.h"

namespace {

class RecordingListener : public GestureListener {
public:
    RecordingListener(u32 player, GestureManager* manager) : GestureListener(player, nullptr, manager) {}
    void OnGestureDetected(u32 player, AbstractGesture* gesture) override {
        seen.emplace_back(player, gesture->GetId());
    }
    void OnPostureDetected(u32, u32, const std::vector<u32>&) override {}

    std::vector<std::pair<u32, u32>> seen;
};

// Counts the gestures alive, to see who frees them.
int gAlive = 0;

class CountedGesture : public GestureButtonPressed {
public:
    CountedGesture(u32 player, u32 id, u32 button) : GestureButtonPressed(player, id, button) { ++gAlive; }
    ~CountedGesture() override { --gAlive; }
};

}  // namespace

TEST(GestureListener, BecomesTheManagersListenerAndDrivesItsUpdate) {
    FrameworkTestBed bed(FrameworkTestBed::kWithLog);
    GestureManager manager(1, kTouch, 4);
    RecordingListener listener(1, &manager);
    EXPECT_EQ(manager.GetListener(), &listener);
    EXPECT_EQ(listener.GetGestureManager(), &manager);
    EXPECT_EQ(listener.GetPlayer(), 1u);

    bed.ClearLines();
    listener.RegisterGesture(kTouch, new GestureButtonPressed(1, 7, 21));
    EXPECT_EQ(bed.Lines(), std::vector<std::string>{"info: [INPUT] Registering gesture 7 for input type 5"});
    // The new gesture starts blocked.
    EXPECT_FALSE(manager.IsGestureAllowed(7));
    manager.OnButtonDown(21);
    listener.Update();
    EXPECT_TRUE(listener.seen.empty());
    // The update cleared the press.
    EXPECT_FALSE(manager.GetInputState().GetButton(21).pressed);
    EXPECT_TRUE(manager.GetInputState().GetButton(21).down);

    manager.AllowGesture(7, true);
    manager.OnButtonUp(21);
    manager.OnButtonDown(21);
    listener.Update();
    EXPECT_EQ(listener.seen, (std::vector<std::pair<u32, u32>>{{1, 7}}));
    listener.Update();
    EXPECT_EQ(listener.seen.size(), 1u);
}

TEST(GestureListener, ItsEndLeavesTheManagerAlone) {
    FrameworkTestBed bed;
    gAlive = 0;
    {
        GestureManager manager(0, kTouch, 4);
        const void* gone = nullptr;
        {
            RecordingListener listener(0, &manager);
            listener.RegisterGesture(kTouch, new CountedGesture(0, 8, 20));
            gone = &listener;
        }
        // Not detached, and the manager still holds the gesture.
        EXPECT_EQ(static_cast<const void*>(manager.GetListener()), gone);
        EXPECT_EQ(gAlive, 1);
        manager.SetListener(nullptr);
        manager.AllowGesture(8, true);
        manager.OnButtonDown(20);
        manager.Update();
    }
    EXPECT_EQ(gAlive, 0);

    // Without a manager a registered gesture is freed and updates do nothing.
    RecordingListener alone(0, nullptr);
    alone.RegisterGesture(kTouch, new CountedGesture(0, 8, 20));
    EXPECT_EQ(gAlive, 0);
    alone.Update();
}
