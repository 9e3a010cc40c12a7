/*
 * Checks how progress trackers nest, cancel and report. A parent keeps a list of pushed trackers
 * without owning them; a cancel request goes to the innermost one, and popping copies that one's
 * flag up to the parent. Pushed trackers therefore have to stay alive while they are in the list,
 * also when the parent is destroyed or another thread cancels.
 */
#include "EngineCore/LowLevel/Core/System/ProgressTracker.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

#include "EngineCore/LowLevel/Core/Base/Memory.h"

namespace {

class CountingTracker : public ProgressTracker {
public:
    void Describe() {
        mTexts.Add("step");
        mFirstText = "loading";
        mNumber = 3;
        mThirdText = "x";
    }
    // True while even one field is set, so a false result after Reset proves that all four were
    // cleared.
    bool IsDescribed() const {
        return mTexts.GetCount() > 0 || !mFirstText.IsEmpty() || mNumber != 0 || !mThirdText.IsEmpty();
    }

    void Step(i32 current, i32 total) {
        mCurrent = current;
        mTotal = total;
        NotifyProgress();
    }
};

TEST(ProgressTrackerTest, NewTrackerIsEmptyAndResetKeepsIt) {
    ProgressTracker tracker;
    // The second pass sees the tracker as Reset left it.
    for (int pass = 0; pass < 2; ++pass) {
        EXPECT_EQ(tracker.GetCurrent(), 0);
        EXPECT_EQ(tracker.GetTotal(), 0);
        EXPECT_EQ(tracker.GetNestedCount(), 0u);
        EXPECT_EQ(tracker.GetParent(), nullptr);
        EXPECT_FALSE(tracker.IsCancelRequested());
        tracker.Reset();
    }
}

TEST(ProgressTrackerTest, CancelReachesInnermostAndPopCarriesItUp) {
    ProgressTracker outer;
    ProgressTracker first;
    ProgressTracker second;
    outer.PushNested(&first);
    outer.PushNested(&second);
    EXPECT_EQ(second.GetParent(), &outer);

    outer.Cancel();
    EXPECT_TRUE(second.IsCancelRequested());
    EXPECT_FALSE(first.IsCancelRequested());
    EXPECT_FALSE(outer.IsCancelRequested());

    outer.PopNested();
    EXPECT_TRUE(outer.IsCancelRequested());
    EXPECT_EQ(outer.GetNestedCount(), 1u);

    // Popping the uncancelled step copies its clear flag.
    outer.PopNested();
    EXPECT_FALSE(outer.IsCancelRequested());

    // With no nested step, Cancel marks the tracker and PopNested keeps it.
    outer.Cancel();
    outer.PopNested();
    EXPECT_TRUE(outer.IsCancelRequested());
}

TEST(ProgressTrackerTest, ResetEmptiesNestedListButKeepsParents) {
    ProgressTracker outer;
    ProgressTracker nested[6];
    for (ProgressTracker& n : nested) {
        outer.PushNested(&n);
    }
    EXPECT_EQ(outer.GetNestedCount(), 6u);
    outer.Cancel();
    outer.Reset();
    EXPECT_EQ(outer.GetNestedCount(), 0u);
    EXPECT_FALSE(outer.IsCancelRequested());
    for (ProgressTracker& n : nested) {
        EXPECT_EQ(n.GetParent(), &outer);
    }
    // Cancel marked the innermost step before Reset, and Reset neither clears that flag nor
    // carries it up to outer.
    EXPECT_TRUE(nested[5].IsCancelRequested());
}

TEST(ProgressTrackerTest, DestructorCancelsInnermostFirst) {
    // Declared outside the block because outer's destructor writes to it.
    ProgressTracker nested;
    {
        ProgressTracker outer;
        outer.PushNested(&nested);
    }
    EXPECT_TRUE(nested.IsCancelRequested());
}

TEST(ProgressTrackerTest, FailedGrowthStillSetsParent) {
    ProgressTracker outer;
    ProgressTracker nested;
    Memory::SetAllocHook([](u32, u32) { return false; });
    outer.PushNested(&nested);
    Memory::SetAllocHook(nullptr);
    EXPECT_EQ(nested.GetParent(), &outer);
    EXPECT_EQ(outer.GetNestedCount(), 0u);
}

TEST(ProgressTrackerTest, CallbacksFireInOrder) {
    // Static, so that lambdas without captures can reach it; the first callback gets no user
    // pointer to carry it.
    static std::vector<int>* order = nullptr;
    std::vector<int> calls;
    order = &calls;
    int data = 7;
    CountingTracker tracker;
    tracker.SetCallbacks([] { order->push_back(1); }, [](void* user) { order->push_back(*static_cast<int*>(user)); },
                         &data);
    tracker.Step(5, 3);  // current may exceed total
    EXPECT_EQ(calls, (std::vector<int>{1, 7}));
    EXPECT_EQ(tracker.GetCurrent(), 5);
    tracker.Describe();
    tracker.Reset();
    EXPECT_FALSE(tracker.IsDescribed());
    tracker.Step(1, 1);
    EXPECT_EQ(calls.size(), 4u);  // Reset keeps the callbacks
    // The vector ends with this test, while the static pointer would live on.
    order = nullptr;
}

TEST(ProgressTrackerTest, CancelFromAnotherThreadWhileNesting) {
    ProgressTracker outer;
    // Owned here until after the join, so a Cancel that reaches a step just being popped still
    // writes to a live tracker.
    std::vector<std::unique_ptr<ProgressTracker>> steps;
    for (int i = 0; i < 2000; ++i) {
        steps.push_back(std::make_unique<ProgressTracker>());
    }
    std::atomic<bool> done{false};
    std::thread canceller([&] {
        while (!done.load()) {
            outer.Cancel();
        }
    });
    for (auto& step : steps) {
        outer.PushNested(step.get());
    }
    for (size_t i = 0; i < steps.size(); ++i) {
        outer.PopNested();
    }
    done.store(true);
    canceller.join();
    // Which trackers end up cancelled depends on timing, so the list length is all that is
    // checked.
    EXPECT_EQ(outer.GetNestedCount(), 0u);
}

}  // namespace
