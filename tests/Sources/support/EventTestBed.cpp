#include "Sources/support/EventTestBed.h"

#include <gtest/gtest.h>

#include "Common/KVRX/KorvaPlugin.h"
#include "Common/pEngine/Game/EventManager.h"
#include "EngineCore/HighLevel/AI/AIModelManager.h"
#include "EngineCore/HighLevel/Game/Game.h"
#include "EngineCore/HighLevel/Object/Object.h"
#include "support/AIProbeModel.h"
#include "support/ScriptTestHost.h"

namespace event_stand_in {
namespace {

std::vector<std::string> gCalls;

// Writes one call with its arguments joined by commas, so two arguments described as s:E and n:1
// on onEventDone give "MissionManagerAI.onEventDone(s:E,n:1)".
int Note(const char* handler, int count, const OVXX::AIVariable* arguments) {
    std::string call = std::string(kMissionManager) + "." + handler + "(";
    for (int i = 0; i < count; ++i) {
        call += (i > 0 ? "," : "") + ai_probe::Describe(arguments[i]);
    }
    gCalls.push_back(call + ")");
    return 0;
}

class MissionManagerAI : public OVXX::AIModel {
public:
    int onReceiveEvent(int n, const OVXX::AIVariable* a) { return Note("onReceiveEvent", n, a); }
    int onAddCurrentEvent(int n, const OVXX::AIVariable* a) { return Note("onAddCurrentEvent", n, a); }
    int onEndAddCurrentEvent(int n, const OVXX::AIVariable* a) { return Note("onEndAddCurrentEvent", n, a); }
    int onEventDone(int n, const OVXX::AIVariable* a) { return Note("onEventDone", n, a); }
};

// The model has no states, so the table holds just the entry with an empty name and null
// functions.
const OVXX::StateDescriptor* NoStates() {
    static constexpr OVXX::StateDescriptor kStates[] = {{"", nullptr, nullptr, nullptr}};
    return kStates;
}

const OVXX::VariableDescriptor* NoVariables() {
    static constexpr OVXX::VariableDescriptor kVariables[] = {{"", 0}};
    return kVariables;
}

// By name length, then bytes.
const OVXX::HandlerDescriptor* Handlers() {
    // The lengths here run 11, 14, 17 and 20, with the empty entry last. A new handler has to be
    // inserted at its place in that order, not appended.
    static constexpr OVXX::HandlerDescriptor kHandlers[] = {
        {"onEventDone", &OVXX::Thunk<MissionManagerAI, &MissionManagerAI::onEventDone>},
        {"onReceiveEvent", &OVXX::Thunk<MissionManagerAI, &MissionManagerAI::onReceiveEvent>},
        {"onAddCurrentEvent", &OVXX::Thunk<MissionManagerAI, &MissionManagerAI::onAddCurrentEvent>},
        {"onEndAddCurrentEvent", &OVXX::Thunk<MissionManagerAI, &MissionManagerAI::onEndAddCurrentEvent>},
        {"", nullptr}};
    return kHandlers;
}

}  // namespace

void Reset() {
    // Registration comes before the constructor's Attach, which asks for the model by this name.
    ScriptTestHost::RegisterCompiledModel<MissionManagerAI>(kMissionManager, &NoStates, &Handlers, &NoVariables);
    gCalls.clear();
}

const std::vector<std::string>& Calls() {
    return gCalls;
}

}  // namespace event_stand_in

EventTestBed* EventTestBed::sCurrent = nullptr;

EventTestBed::EventTestBed(Setup setup) : mContentsDirectory(KorvaPlugin::GetInstance().GetContentsDirectory()) {
    // Drops a manager left by earlier code, so that the bed starts without its events.
    EventManager::DestroyInstance();
    EXPECT_EQ(sCurrent, nullptr) << "one event test bed at a time";
    sCurrent = this;
    if (setup == kGamePlugins) {
        EXPECT_TRUE(Host().GetGame()->RegisterNativePlugins());
    } else {
        EXPECT_TRUE(mEngine.Install(KorvaPlugin::GetInstance()));
    }
    ai_probe::Reset();
    event_stand_in::Reset();
    if (setup != kWithoutUser) {
        // The user is added before the sends are overridden, so events sent during this setup are
        // not in Sends().
        mUser = Host().AddUser(0);
        EXPECT_NE(Host().Attach(mUser, event_stand_in::kMissionManager), nullptr);
    }
    // Fetched after the install has filled the table and before the overrides go in. Fetched
    // later, they could be the trace functions themselves, which would then call themselves
    // without end.
    mUserSend = mEngine.Table().GetFunction(ScriptAPI::Slot::user_sendEvent);
    mObjectSend = mEngine.Table().GetFunction(ScriptAPI::Slot::object_sendEvent);
    mEngine.Override(ScriptAPI::Slot::user_sendEvent, &TraceUserSend);
    mEngine.Override(ScriptAPI::Slot::object_sendEvent, &TraceObjectSend);
    // Moves the start past the lines logged by the setup.
    ClearLog();
}

EventTestBed::~EventTestBed() {
    // Its references are released while the engine still answers.
    EventManager::DestroyInstance();
    KorvaPlugin::GetInstance().SetContentsDirectory(mContentsDirectory.c_str());
    sCurrent = nullptr;
}

Object* EventTestBed::AddProbeObject(u32 id) {
    Object* object = Host().AddObject(id);
    EXPECT_NE(Host().Attach(object, ai_probe::kName), nullptr);
    return object;
}

// Goes through sCurrent because mEngine is const inside a const method, so the bed asked must be
// the current one.
std::vector<std::string> EventTestBed::LogLines() const {
    std::vector<std::string> lines;
    const auto& recorded = sCurrent->mEngine.Host().GetLog().Lines();
    for (size_t i = mLogStart; i < recorded.size(); ++i) {
        lines.push_back(recorded[i].text);
    }
    return lines;
}

void EventTestBed::ClearLog() {
    // Nothing is erased: only the start index moves, which keeps the positions stored with earlier
    // sends meaningful.
    mLogStart = Host().GetLog().Lines().size();
}

// Names the receiver by id when its handle resolves to a live user or object, and otherwise
// describes the raw argument. Arguments 0 to 2 are receiver, model and handler; the rest are the
// event's own. A missing or non-string name becomes "?", so a call without arguments gives "send
// ?.?()".
void EventTestBed::Trace(const OVXX::AIVariable* arguments, i32 count) {
    std::string line = "send ";
    if (count > 0) {
        AIModelManager* manager = AIModelManager::GetCurrent();
        const HandleEntry* entry = manager != nullptr ? manager->ResolveHandle(arguments[0]) : nullptr;
        // The mask leaves just the kind bits of the entry, which decide the type that the untyped
        // object pointer may be cast to.
        const u32 kind = entry != nullptr ? (entry->kind & AIModelManager::kHandleKindMask) : 0;
        if (entry != nullptr && entry->object != nullptr && kind == AIModelManager::kHandleUser) {
            line += "u" + std::to_string(Host().GetUserID(static_cast<const GamePlayer*>(entry->object)));
        } else if (entry != nullptr && entry->object != nullptr && kind == AIModelManager::kHandleObject) {
            line += "o" + std::to_string(static_cast<const Object*>(entry->object)->GetID());
        } else {
            line += ai_probe::Describe(arguments[0]);
        }
    }
    line += ' ';
    line += count > 1 && arguments[1].type == OVXX::AIVariable::kTypeString ? arguments[1].ToString() : "?";
    line += '.';
    line += count > 2 && arguments[2].type == OVXX::AIVariable::kTypeString ? arguments[2].ToString() : "?";
    line += '(';
    for (i32 i = 3; i < count; ++i) {
        line += (i > 3 ? "," : "") + ai_probe::Describe(arguments[i]);
    }
    mSends.push_back(line + ")");
    // Pushed together with the line above, as Timeline reads both lists by the same index.
    mSendLogPositions.push_back(Host().GetLog().Lines().size());
}

namespace {

// The event code's lines: "[EVENT]..." and their tabbed continuations.
bool IsEventLine(const std::string& text) {
    return text.rfind("[EVENT]", 0) == 0 || text.rfind("\t", 0) == 0;
}

}  // namespace

std::vector<std::string> EventTestBed::Timeline() const {
    const auto& recorded = sCurrent->mEngine.Host().GetLog().Lines();
    std::vector<std::string> timeline;
    size_t send = 0;
    // Runs one step past the last line, so that sends made after it are still output.
    for (size_t i = mLogStart; i <= recorded.size(); ++i) {
        while (send < mSends.size() && mSendLogPositions[send] <= i) {
            timeline.push_back(mSends[send++]);
        }
        if (i < recorded.size() && IsEventLine(recorded[i].text)) {
            timeline.push_back(recorded[i].text);
        }
    }
    return timeline;
}

i32 EventTestBed::TraceUserSend(i32 count, const OVXX::AIVariable* arguments, OVXX::AIVariable* results) {
    // Traced before forwarding, so the send stands ahead of the lines that its delivery logs.
    sCurrent->Trace(arguments, count);
    return sCurrent->mUserSend != nullptr ? sCurrent->mUserSend(count, arguments, results) : 0;
}

i32 EventTestBed::TraceObjectSend(i32 count, const OVXX::AIVariable* arguments, OVXX::AIVariable* results) {
    sCurrent->Trace(arguments, count);
    return sCurrent->mObjectSend != nullptr ? sCurrent->mObjectSend(count, arguments, results) : 0;
}
