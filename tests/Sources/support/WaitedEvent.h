#pragma once

// WaitedEvent: a started mission condition that waits for one event of the
// event manager, as a mission's events document would make it. It comes
// true once the manager hands it an event of its name and player whose
// arguments equal the expected ones; it stops waiting when destroyed.
//
//   WaitedEvent unblocked("onPowerUnblocked", 1);
//   ... native code sends ...
//   EXPECT_TRUE(unblocked.Came());

#include <memory>
#include <string>
#include <vector>

#include "EngineCore/OVXX/AIVariable.h"

class EventCondition;

class WaitedEvent {
public:
    WaitedEvent(const std::string& name, u32 player, const std::vector<OVXX::AIVariable>& expected = {});
    ~WaitedEvent();
    WaitedEvent(const WaitedEvent&) = delete;
    WaitedEvent& operator=(const WaitedEvent&) = delete;

    bool Came() const;
    // Waits again from false.
    void Reset();

private:
    std::unique_ptr<EventCondition> mCondition;
};
