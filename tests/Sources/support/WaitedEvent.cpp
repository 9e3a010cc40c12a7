/*
 * Builds an event condition with a single wait value, starts it at once and stops it on
 * destruction, so a test can ask whether one event has arrived.
 */
#include "Sources/support/WaitedEvent.h"

#include <span>

#include "Common/pEngine/Game/Event.h"
#include "Common/pEngine/Game/EventConditionValue.h"
#include "Common/pEngine/Game/EventManager.h"

WaitedEvent::WaitedEvent(const std::string& name, u32 player, const std::vector<OVXX::AIVariable>& expected) {
    ConditionValueTable values;
    ConditionWaitValues waits;
    auto wait = std::make_unique<WaitEventValue>(name, player, std::span<const OVXX::AIVariable>(expected));
    // The raw pointer is taken before the move below. waits only points at the object that values
    // owns, and both tables go to the same condition.
    waits[name] = wait.get();
    // The key must match the "w" handed to the condition.
    values["w"] = std::move(wait);
    mCondition = std::make_unique<EventCondition>(EventManager::GetInstance(), std::move(values), std::move(waits),
                                                  EventActions(), "w", "Wait_" + name, player);
    mCondition->Start();
}

WaitedEvent::~WaitedEvent() {
    mCondition->Stop();
}

bool WaitedEvent::Came() const {
    return mCondition->Evaluate();
}

void WaitedEvent::Reset() {
    mCondition->ResetWaitValues();
}
