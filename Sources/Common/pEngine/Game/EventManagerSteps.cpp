// The game steps of the event manager: initialisation, step switches and the
// per-frame pass over the current events.

#include "Common/pEngine/Game/Event.h"
#include "Common/pEngine/Game/EventCalls.h"
#include "Common/pEngine/Game/EventManager.h"

using Value = OVXX::AIVariable;
using event_calls::Text;

void EventManager::Init(const Value& missionXml, const Value& eventsXml) {
    // mCurrentEvents holds raw pointers to events owned through mEventsByGameStep, so a second
    // Init empties the list before those events are deleted.
    if (mInitialised) {
        mCurrentEvents.clear();
        mWaitingConditions.clear();
        DeleteEventsAndObjects();
    }
    // A refused XML returns before anything is loaded, so a first Init that fails leaves
    // mInitialised unset.
    if (!CheckEventsXML(eventsXml)) {
        event_calls::Warning({Text("[EVENT] EventManager: Error in the events XML, no events loaded.")});
        return;
    }
    LoadObjects(eventsXml);
    LoadMissionXML(missionXml, eventsXml);
    // Must follow both loads, because SetGameStep fills the current list from mEventsByGameStep.
    SetGameStep(1);
    mInitialised = true;
}

// Stops the events of the old step, rebuilds mCurrentEvents from group 0 plus the group of the new
// step, and resets the waiting conditions. Step 0 events are not stopped by a switch, but take(0)
// calls Start on them each time.
void EventManager::SetGameStep(u32 step) {
    mGameStep = step;
    for (const auto& [name, event] : mCurrentEvents) {
        if (event != nullptr && event->GetGameStep() != 0) {
            event->Stop();
        }
    }
    mCurrentEvents.clear();

    // Step 0 is one group: its events start and are announced once.
    const auto take = [this](u32 group) {
        const auto range = mEventsByGameStep.equal_range(group);
        for (auto entry = range.first; entry != range.second; ++entry) {
            Event* event = entry->second.get();
            event->Start();
            const std::string name = event->GetName();
            mCurrentEvents.emplace(name, event);
            Report("onAddCurrentEvent", &name);
        }
    };
    take(0);
    // For step 0 a second take would start and report the same group twice.
    if (step != 0) {
        take(step);
    }
    for (const auto& [name, condition] : mWaitingConditions) {
        if (condition != nullptr) {
            condition->ResetWaitValues();
        }
    }
    // Sent after the last onAddCurrentEvent, even when no event was added; it carries no name.
    Report("onEndAddCurrentEvent", nullptr);

    if (mEventLogEnabled) {
        event_calls::Message({Text("[EVENT] EventManager: new game step -> "), Value::MakeNumber(static_cast<float>(step)),
                              Text(". (Nb Events: "), Value::MakeNumber(static_cast<float>(mCurrentEvents.size())),
                              Text(").")});
        if (mCurrentEvents.empty()) {
            event_calls::Message({Text("[EVENT] EventManager: The current gamestep has no event.")});
        }
    }
}

u32 EventManager::NextGameStep() {
    SetGameStep(mGameStep + 1);
    return mGameStep;
}

void EventManager::Update() {
    for (auto entry = mCurrentEvents.begin(); entry != mCurrentEvents.end();) {
        Event* event = entry->second;
        // Update returning true means the event is done. A null entry is skipped and stays in the
        // list.
        if (event == nullptr || !event->Update()) {
            ++entry;
            continue;
        }
        // Copied because the erase below destroys the key, and the report goes out while the entry
        // still exists.
        const std::string name = entry->first;
        if (mEventLogEnabled) {
            event_calls::Message(
                {Text("[EVENT] EventManager: event "), Text(name), Text(" done, remove it from the current event list.")});
        }
        Report("onEventDone", &name);
        // erase returns the following entry, which is why the loop header has no increment.
        entry = mCurrentEvents.erase(entry);
    }
}
