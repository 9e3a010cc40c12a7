#include <string>
#include <vector>

#include "HUDTestSupport.h"
#include "support/LogRecorder.h"

using hud_test::AddObjectCommand;
using hud_test::AddWait;

namespace {

class HUDSchedulingTest : public hud_test::KernelFixture {
protected:
    // The running actions by tag, in list order.
    std::vector<std::string> Running() const {
        std::vector<std::string> tags;
        for (const char* tag : {"a", "b", "c", "self", "long"}) {
            if (HUDAction* action = mTree.GetActionByTag(tag); action != nullptr && action->IsRunning()) {
                tags.push_back(tag);
            }
        }
        return tags;
    }
    HUDAction* Waiter(const char* tag, float milliseconds) {
        HUDAction* action = mTree.CreateAction(tag);
        AddWait(action, milliseconds);
        return action;
    }
    void Step(float dt) {
        EXPECT_TRUE(mTree.Update(dt));
        LogRecorder log;
        EXPECT_TRUE(mTree.CheckIntegrity());
    }

    HUDTree mTree;
};

// The scheduling edge cases as one trace: each row is a step and the running
// actions after it.
TEST_F(HUDSchedulingTest, RunningListTrace) {
    HUDAction* a = Waiter("a", 100.0f);
    HUDAction* b = Waiter("b", 300.0f);
    HUDAction* self = mTree.CreateAction("self");
    AddObjectCommand(self, HUDAction::kCommandStopAction, self);  // stops itself, deferred
    AddWait(self, 1000.0f);
    HUDAction* c = Waiter("c", 1000.0f);
    HUDAction* longer = Waiter("long", 1000.0f);

    EXPECT_TRUE(mTree.StartAction(a));
    EXPECT_TRUE(mTree.StartAction(b));
    EXPECT_TRUE(mTree.StartAction(self));
    EXPECT_FALSE(mTree.StartAction(a));  // a second start: refused, not rewound
    EXPECT_FALSE(mTree.StartAction(nullptr));
    EXPECT_EQ(Running(), (std::vector<std::string>{"a", "b", "self"}));

    Step(0.1f);  // a yields its last time; self ran once and left
    EXPECT_EQ(Running(), (std::vector<std::string>{"a", "b"}));
    EXPECT_TRUE(mTree.StartAction(longer));
    EXPECT_NEAR(b->commandTime, 0.1f, 1e-6f);
    EXPECT_NEAR(self->commandTime, 0.1f, 1e-6f);  // it still finished its run

    mTree.StopAction(b, true);  // queued before the update: removed unrun
    Step(0.1f);                 // a ends; b, first behind it, is stopped
    EXPECT_EQ(Running(), std::vector<std::string>{"long"});
    EXPECT_NEAR(b->commandTime, 0.1f, 1e-6f);       // not run, not rewound
    EXPECT_NEAR(longer->commandTime, 0.1f, 1e-6f);  // still run in that update
    mTree.StopAction(longer, false);

    // Paused actions keep their place; one started later runs unpaused.
    EXPECT_TRUE(mTree.StartAction(b));
    mTree.PauseAllActions();
    EXPECT_TRUE(mTree.StartAction(c));
    Step(0.1f);
    EXPECT_EQ(b->commandTime, 0.0f);
    EXPECT_NEAR(c->commandTime, 0.1f, 1e-6f);
    mTree.ResumeAllActions();
    Step(0.1f);
    EXPECT_NEAR(b->commandTime, 0.1f, 1e-6f);

    // Immediate stops; finishing plays to the end at once.
    mTree.FinishAction(c, true);
    EXPECT_EQ(c->programCounter, 0u);
    EXPECT_TRUE(c->IsRunning());  // until the end of the next update
    Step(0.0f);
    EXPECT_EQ(Running(), std::vector<std::string>{"b"});
    mTree.StopAllActions(false);
    EXPECT_EQ(mTree.GetRunningActionCount(), 0u);
}

TEST_F(HUDSchedulingTest, TimersTickOncePerUpdate) {
    HUDAction* a = Waiter("a", 100.0f);
    HUDTimer* timer = mTree.CreateTimer("t");
    EXPECT_EQ(timer->tickTime, 1.0f);
    timer->action = a;
    Step(5.0f);  // stopped: nothing
    EXPECT_EQ(timer->elapsed, 0.0f);
    timer->Start();
    Step(2.5f);  // tick 1.0 with dt 2.5: one tick, back to 0
    EXPECT_EQ(timer->elapsed, 0.0f);
    EXPECT_TRUE(a->IsRunning());  // started and already run once
    EXPECT_NEAR(a->commandTime, 0.1f, 1e-6f);
    Step(0.4f);
    EXPECT_NEAR(timer->elapsed, 0.4f, 1e-6f);
    timer->Pause();
    Step(0.4f);
    EXPECT_NEAR(timer->elapsed, 0.4f, 1e-6f);
    timer->Start();  // a paused timer resumes
    EXPECT_NEAR(timer->elapsed, 0.4f, 1e-6f);
    timer->Stop();
    timer->Start();  // a stopped one restarts
    EXPECT_EQ(timer->elapsed, 0.0f);

    // A tick on a running action does not rewind it; a destroyed action
    // ticks without effect.
    timer->tickTime = 0.0f;
    ASSERT_TRUE(mTree.StartAction(a));
    Step(0.05f);
    EXPECT_NEAR(a->commandTime, 0.05f, 1e-6f);
    mTree.DestroyAction(a);
    EXPECT_TRUE(mTree.Update(0.05f));
    LogRecorder log;
    EXPECT_FALSE(mTree.CheckIntegrity());
    EXPECT_EQ(log.Count("Timer 0 is referencing an action that has been destroyed"), 1);
    timer->action = nullptr;
}

TEST_F(HUDSchedulingTest, StopRequestLeavesEverythingAlone) {
    HUDAction* a = Waiter("a", 100.0f);
    HUDTimer* timer = mTree.CreateTimer(nullptr);
    timer->Start();
    mTree.StartAction(a);
    Kernel::GetInstance()->RequestStop();
    EXPECT_FALSE(mTree.Update(0.5f));
    EXPECT_EQ(timer->elapsed, 0.0f);
    EXPECT_EQ(a->commandTime, 0.0f);
    Kernel::GetInstance()->CancelStopRequest();
    EXPECT_TRUE(mTree.Update(0.05f));
    EXPECT_NEAR(a->commandTime, 0.05f, 1e-6f);
}

TEST_F(HUDSchedulingTest, DestroyedRunningActionsLeaveBothLists) {
    HUDAction* a = Waiter("a", 100.0f);
    HUDAction* b = Waiter("b", 100.0f);
    mTree.StartAction(a);
    mTree.StartAction(b);
    mTree.StopAction(a, true);
    mTree.DestroyAction(a);
    EXPECT_EQ(mTree.GetRunningActionCount(), 1u);
    EXPECT_FALSE(mTree.IsActionStopPending(a));
    Step(0.05f);
    EXPECT_NEAR(b->commandTime, 0.05f, 1e-6f);
    mTree.FinishAllActions(false);
    EXPECT_EQ(b->commandTime, 0.0f);
    EXPECT_EQ(mTree.GetRunningActionCount(), 0u);
}

// Finishes nested through command 68 stop at depth 16.
TEST_F(HUDSchedulingTest, NestedFinishesStopAtTheirDepth) {
    std::vector<HUDAction*> chain;
    for (int i = 0; i < 20; ++i) {
        chain.push_back(mTree.CreateAction(("a" + std::to_string(i)).c_str()));
    }
    for (int i = 0; i + 1 < 20; ++i) {
        AddObjectCommand(chain[i], HUDAction::kCommandFinishAction, chain[i + 1]);
    }
    mTree.StartAction(chain[0]);
    LogRecorder log;
    EXPECT_TRUE(mTree.Update(0.1f));
    EXPECT_EQ(log.CountPrefix("HUD : could not finish action"), 1);
    EXPECT_EQ(log.Count("HUD : could not finish action 'a17'"), 1);
    EXPECT_EQ(mTree.GetRunningActionCount(), 0u);
}

// A steady frame of waits and timers allocates nothing.
TEST_F(HUDSchedulingTest, SteadyUpdateAllocatesNothing) {
    for (int i = 0; i < 500; ++i) {
        HUDAction* action = mTree.CreateAction(nullptr);
        AddWait(action, 1.0e9f);
        mTree.StartAction(action);
    }
    for (int i = 0; i < 100; ++i) {
        HUDTimer* timer = mTree.CreateTimer(nullptr);
        timer->tickTime = 0.05f;
        timer->action = mTree.GetActionAt(static_cast<u32>(i));
        timer->Start();
    }
    mTree.Update(0.016f);
    const i32 count = Memory::GetAllocationCount();
    const u32 bytes = Memory::GetAllocatedBytes();
    for (int frame = 0; frame < 100; ++frame) {
        mTree.Update(0.016f);
    }
    EXPECT_EQ(Memory::GetAllocationCount(), count);
    EXPECT_EQ(Memory::GetAllocatedBytes(), bytes);
    EXPECT_EQ(mTree.GetRunningActionCount(), 500u);
}

}  // namespace
