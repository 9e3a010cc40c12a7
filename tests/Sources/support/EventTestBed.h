#pragma once

// EventTestBed: the mission event manager as a game run meets it. The
// plug-in is installed on a PluginEngineFixture, user 0 runs the
// "MissionManagerAI" stand-in, and the event manager is destroyed when the
// bed starts and ends. Every handler event that plug-in code sends through
// user.sendEvent or object.sendEvent is traced, receiver or not, as
//
//   send u0 MissionManagerAI.onReceiveEvent(s:E)
//   send o7 Probe.onX(n:1,b:1)
//
// (users and objects by id, arguments as ai_probe::Describe gives them),
// then delivered as the engine would.
//
//   EventTestBed bed;
//   Object* door = bed.AddProbeObject(7);
//   { ScriptTestHost::Scope scope(bed.Host()); ... manager calls ... }
//   bed.Sends()  // {"send o7 Probe.onX()"}
//   bed.Host().RunFrames(1); ai_probe::Events()  // {"onX()"}

#include <string>
#include <vector>

#include "Sources/support/RecordingSocialDriver.h"
#include "support/PluginEngineFixture.h"

class GamePlayer;
class Object;

namespace event_stand_in {

constexpr const char* kMissionManager = "MissionManagerAI";

// Registers "MissionManagerAI" (handlers onReceiveEvent, onAddCurrentEvent,
// onEndAddCurrentEvent, onEventDone; XML variables xEventsXML and
// xMissionXML) unless it is registered, and empties
// its calls, recorded as "MissionManagerAI.<handler>(<arguments>)".
void Reset();
const std::vector<std::string>& Calls();

}  // namespace event_stand_in

class EventTestBed {
public:
    enum Setup {
        kWithUser,      // user 0 exists and runs the mission stand-in
        kWithoutUser,   // no user
        kGamePlugins,   // with user 0; the plug-in registered with the game,
                        // which then sends it its engine events
    };
    explicit EventTestBed(Setup setup = kWithUser);
    ~EventTestBed();
    EventTestBed(const EventTestBed&) = delete;
    EventTestBed& operator=(const EventTestBed&) = delete;

    PluginEngineFixture& Engine() { return mEngine; }
    ScriptTestHost& Host() { return mEngine.Host(); }
    GamePlayer* User() const { return mUser; }

    // A new object of that id running the "Probe" model.
    Object* AddProbeObject(u32 id);

    // The traced sends, in order.
    const std::vector<std::string>& Sends() const { return mSends; }
    void ClearSends() {
        mSends.clear();
        mSendLogPositions.clear();
    }
    // The texts of the engine log lines recorded since the last clear.
    std::vector<std::string> LogLines() const;
    void ClearLog();
    // The event log lines ("[EVENT]..." and those starting with a tab) and
    // the sends since the last clear of both,
    // in the order they happened.
    std::vector<std::string> Timeline() const;
    void Clear() {
        ClearSends();
        ClearLog();
    }

private:
    static i32 TraceUserSend(i32 count, const OVXX::AIVariable* arguments, OVXX::AIVariable* results);
    static i32 TraceObjectSend(i32 count, const OVXX::AIVariable* arguments, OVXX::AIVariable* results);
    void Trace(const OVXX::AIVariable* arguments, i32 count);

    static EventTestBed* sCurrent;

    // Game runs get a recording social driver (no thread beside the test).
    ScopedSocialDriverFactory mSocial{ScopedSocialDriverFactory::kRecording};
    PluginEngineFixture mEngine;
    GamePlayer* mUser = nullptr;
    ScriptAPIFunction mUserSend = nullptr;
    ScriptAPIFunction mObjectSend = nullptr;
    std::vector<std::string> mSends;
    // The number of log lines when each send happened.
    std::vector<size_t> mSendLogPositions;
    size_t mLogStart = 0;
    std::string mContentsDirectory;
};
