// HUDTree scheduling: starting, stopping, finishing and pausing actions,
// and the per-frame update of timers and running actions.

#include <cmath>

#include "EngineCore/HighLevel/HUD/HUDTree.h"
#include "EngineCore/Kernel/Kernel.h"

namespace {

i32 IndexOf(const Array<HUDAction*, kMemoryTagHUD>& list, const HUDAction* action) {
    for (u32 i = 0; i < list.GetCount(); ++i) {
        if (list[i] == action) {
            return static_cast<i32>(i);
        }
    }
    return -1;
}

void RemoveFirst(Array<HUDAction*, kMemoryTagHUD>& list, const HUDAction* action) {
    const i32 at = IndexOf(list, action);
    if (at >= 0) {
        list.RemoveAt(static_cast<u32>(at));
    }
}

}  // namespace

// Membership in mActions is tested before the flag is read, so a pointer the tree does not list
// gives false without being dereferenced.
bool HUDTree::IsActionRunning(const HUDAction* action) const {
    return action != nullptr && mActions.Contains(action) && action->listedRunning != 0;
}

bool HUDTree::IsActionStopPending(const HUDAction* action) const {
    return action != nullptr && IndexOf(mDeferredStops, action) >= 0;
}

bool HUDTree::StartAction(HUDAction* action) {
    if (!mActions.Contains(action) || action->listedRunning != 0) {
        return false;
    }
    if (mRunning.Add(action) < 0) {
        return false;
    }
    // Set only once the add succeeded, so that the flag keeps matching membership of mRunning;
    // Reset then gives the action a fresh start.
    action->listedRunning = 1;
    action->Reset();
    return true;
}

void HUDTree::StopAction(HUDAction* action, bool deferred) {
    if (!mActions.Contains(action)) {
        return;
    }
    // A deferred stop leaves the action in mRunning with its flag set, so StartAction still
    // refuses it until Update takes it off. One entry per action is enough.
    if (deferred) {
        if (IndexOf(mDeferredStops, action) < 0) {
            mDeferredStops.Add(action);
        }
        return;
    }
    // A stop already waiting is dropped too, otherwise it would end a later start of the same
    // action.
    RemoveFirst(mDeferredStops, action);
    RemoveFirst(mRunning, action);
    action->listedRunning = 0;
}

void HUDTree::FinishAction(HUDAction* action, bool deferred) {
    if (!mActions.Contains(action)) {
        return;
    }
    action->Finish();
    StopAction(action, deferred);
}

void HUDTree::StopAllActions(bool deferred) {
    if (deferred) {
        for (u32 i = 0; i < mRunning.GetCount(); ++i) {
            if (IndexOf(mDeferredStops, mRunning[i]) < 0) {
                mDeferredStops.Add(mRunning[i]);
            }
        }
        return;
    }
    while (mRunning.GetCount() != 0) {
        RemoveFirst(mDeferredStops, mRunning[0]);
        mRunning[0]->listedRunning = 0;
        mRunning.RemoveAt(0);
    }
}

void HUDTree::FinishAllActions(bool deferred) {
    for (u32 i = 0; i < mRunning.GetCount(); ++i) {
        mRunning[i]->Finish();
    }
    StopAllActions(deferred);
}

void HUDTree::SetRunningPaused(u8 paused) {
    for (u32 i = 0; i < mRunning.GetCount(); ++i) {
        mRunning[i]->paused = paused;
    }
}

bool HUDTree::Update(float dt) {
    if (Kernel::GetInstance()->IsStopRequested()) {
        return false;
    }
    // A NaN, infinite or negative step counts as zero: timers and actions are still visited, but
    // no time passes for them.
    if (!std::isfinite(dt) || dt < 0.0f) {
        dt = 0.0f;
    }
    UpdateSoundChannels();
    // Timers go before the actions, so an action started by one can have its first Run in this
    // same frame. StartAction refuses an action already running, which therefore is not reset when
    // its timer fires again.
    for (u32 i = 0; i < mTimers.GetCount(); ++i) {
        HUDTimer* timer = mTimers.GetAt(i);
        if (timer->Update(dt)) {
            StartAction(timer->action);
        }
    }
    u32 index = 0;
    while (index < mRunning.GetCount()) {
        HUDAction* action = mRunning[index];
        const i32 pending = mDeferredStops.GetCount() != 0 ? IndexOf(mDeferredStops, action) : -1;
        if (pending >= 0) {
            mDeferredStops.RemoveAt(static_cast<u32>(pending));
            action->listedRunning = 0;
            mRunning.RemoveAt(index);
            // The index stays put, because the removal moved the following action into this slot.
            continue;
        }
        // Actions live in blocks of their own: ask for the next one's
        // record while this one runs.
        if (index + 1 < mRunning.GetCount()) {
            __builtin_prefetch(mRunning[index + 1]);
        }
        bool done = true;
        const bool ok = action->Run(dt, done);
        // The run may have moved the list (an action stopped or destroyed
        // at once): go on from wherever this action now is.
        if (index >= mRunning.GetCount() || mRunning[index] != action) {
            // Only the address is compared here, as the action may no longer exist.
            const i32 at = IndexOf(mRunning, action);
            if (at < 0) {
                continue;
            }
            index = static_cast<u32>(at);
        }
        // A failed run ends the action just as a finished one does. Since done starts as true, an
        // action goes on only by setting it to false.
        if (ok && !done) {
            ++index;
        } else {
            action->listedRunning = 0;
            mRunning.RemoveAt(index);
        }
    }
    // Catches stops queued during the loop for actions already passed: if the action at index 2
    // defers a stop of the one at index 0, it is taken off here and not run next frame.
    for (u32 i = 0; i < mDeferredStops.GetCount(); ++i) {
        RemoveFirst(mRunning, mDeferredStops[i]);
        mDeferredStops[i]->listedRunning = 0;
    }
    mDeferredStops.Clear(false);
    return true;
}
