#pragma once

// MissionTestBed: an EventTestBed with a mission's world. Users 0 to
// users - 1 each see their own host scene (user 0 "HostScene1", user 1
// "HostScene2", ...); in each, a Probe object tagged "door" (id 10 + p)
// and, in user 0's, one tagged "gate" (id 30). The mission documents are
// loaded into the "MissionManagerAI" variables of user 0.
//
//   MissionTestBed bed(2);
//   ScriptTestHost::Scope scope(bed.Host());
//   const auto [mission, events] = bed.Documents(missionText, eventsText);
//   EventManager::GetInstance()->Init(mission, events);

#include <string>
#include <utility>
#include <vector>

#include "Sources/support/EventTestBed.h"

class Scene;
class MissionTestBed : public EventTestBed {
public:
    explicit MissionTestBed(u32 users = 1);
    ~MissionTestBed();

    Object* Door(u32 player) const { return mDoors[player]; }
    Object* Gate() const { return mGate; }

    // Within an open scope: the two documents of the mission model's
    // variables, filled from the texts (a text that does not parse leaves
    // its document empty). Handles valid until the scope closes.
    std::pair<OVXX::AIVariable, OVXX::AIVariable> Documents(const std::string& mission, const std::string& events);
    // The model's variable (an XML document handle), within an open scope.
    OVXX::AIVariable Variable(const char* name);
    // Sets the Probe variable of the object, within an open scope.
    void SetProbe(Object* object, const char* variable, const OVXX::AIVariable& value);

private:
    Object* mDoors[4] = {};
    Object* mGate = nullptr;
    std::vector<Scene*> mScenes;
    u32 mResources = 0;
};
