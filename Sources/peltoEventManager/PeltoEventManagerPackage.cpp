/*
 * Checks script arguments and forwards the calls to the one EventManager, which holds the game
 * step and the events. The scripts initialise it from two XML variables of the mission model, then
 * update it, move the step and send or stop events. Calls that need a certain argument type and
 * don't get it leave the manager untouched, while a step that can't be read counts as 0. Text
 * steps go through a strict number reader of their own.
 */
#include "peltoEventManager/PeltoEventManagerPackage.h"

#include <cstdlib>
#include <string>
#include <vector>

#include "Common/pEngine/Core/ScriptArgs.h"
#include "Common/pEngine/Core/ScriptResults.h"
#include "Common/pEngine/Game/EventCalls.h"
#include "Common/pEngine/Game/EventManager.h"

using ScriptAPI::Slot;
using Value = OVXX::AIVariable;
using event_calls::Text;

namespace {

constexpr const char* kMissionModel = "MissionManagerAI";

// The same six characters that isspace accepts in the C locale, compared directly, so the locale
// plays no part and negative char values do no harm.
bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// A decimal number in full, blanks around it allowed (no hexadecimal, no
// infinity): its value; false otherwise.
bool ReadDecimal(const char* text, float& number) {
    const char* c = text;
    while (IsBlank(*c)) {
        ++c;
    }
    const char* start = c;
    if (*c == '+' || *c == '-') {
        ++c;
    }
    // One digit on either side of the point is enough: "5." and ".5" pass, while "." and "+" fail.
    bool digits = false;
    while (*c >= '0' && *c <= '9') {
        ++c;
        digits = true;
    }
    if (*c == '.') {
        ++c;
        while (*c >= '0' && *c <= '9') {
            ++c;
            digits = true;
        }
    }
    if (digits && (*c == 'e' || *c == 'E')) {
        const char* exponent = c + 1;
        if (*exponent == '+' || *exponent == '-') {
            ++exponent;
        }
        // The exponent is taken only if it has a digit. In "2e" the position stays on the 'e', and
        // the check for the end of the text below then refuses the whole string.
        if (*exponent >= '0' && *exponent <= '9') {
            c = exponent;
            while (*c >= '0' && *c <= '9') {
                ++c;
            }
        }
    }
    if (!digits) {
        return false;
    }
    // Keeps the sign and the number without the blanks, so strtof sees only characters checked
    // above. " 1.5e2 " leaves "1.5e2", which gives 150.
    const std::string kept(start, c);
    while (IsBlank(*c)) {
        ++c;
    }
    // Leftover text refuses the whole string: "12abc" is not read as 12.
    if (*c != '\0') {
        return false;
    }
    // The form is checked but not the size: "1e99" passes and strtof makes it infinity, so the
    // range is left to FloatToU32.
    number = std::strtof(kept.c_str(), nullptr);
    return true;
}

// A number, or a string holding a decimal number, truncated to unsigned
// (negative gives 0); anything else 0.
u32 StepOf(const pEngine::ScriptArgs& in, i32 i) {
    if (in.IsNumber(i)) {
        return FloatToU32(in.At(i).GetNumber());
    }
    float number = 0.0f;
    // The string test must come first because ReadDecimal reads through its pointer at once. "2.9"
    // gives step 2.
    if (in.IsString(i) && ReadDecimal(in.Text(i), number)) {
        return FloatToU32(number);
    }
    return 0;
}

// Reads from the current user, so the XML must be held in that user's MissionManagerAI model.
Value MissionVariable(const char* variable) {
    return event_calls::Call(Slot::application_getCurrentUserAIVariable, {Text(kMissionModel), Text(variable)});
}

}  // namespace

i32 PeltoEventManagerPackage::ClearEventManager(i32, const Value*, Value*) {
    EventManager::GetInstance()->Clear();
    return 0;
}

i32 PeltoEventManagerPackage::InitEventManager(i32, const Value*, Value*) {
    const Value mission = MissionVariable("xMissionXML");
    const Value events = MissionVariable("xEventsXML");
    // Both variables must be handles before the manager is touched, so a failed call leaves its
    // earlier state as it was. The mission is tested first, and if both are missing just that one
    // is reported.
    if (mission.type != Value::kTypeHandle) {
        event_calls::Warning(
            {Text("[EVENT] initEventManager: The Mission XML File cannot be retrieved from the MissionManagerAI")});
        return 0;
    }
    if (events.type != Value::kTypeHandle) {
        event_calls::Warning(
            {Text("[EVENT] initEventManager: The Events XML File cannot be retrieved from the MissionManagerAI")});
        return 0;
    }
    EventManager::GetInstance()->Init(mission, events);
    return 0;
}

i32 PeltoEventManagerPackage::NextGameStep(i32, const Value*, Value* results) {
    pEngine::ScriptResults out(results);
    // Moves the step on and returns the manager's answer, so a script can't use this call merely
    // to look at the step.
    out.Number(static_cast<float>(EventManager::GetInstance()->NextGameStep()));
    return out.Done();
}

i32 PeltoEventManagerPackage::SetGameStep(i32 argc, const Value* args, Value*) {
    const pEngine::ScriptArgs in(argc, args);
    // A missing or unreadable argument is not refused: it becomes 0 and is set as the step.
    EventManager::GetInstance()->SetGameStep(StepOf(in, 0));
    return 0;
}

i32 PeltoEventManagerPackage::UpdateEventManager(i32, const Value*, Value*) {
    EventManager::GetInstance()->Update();
    return 0;
}

i32 PeltoEventManagerPackage::StopEvent(i32 argc, const Value* args, Value*) {
    const pEngine::ScriptArgs in(argc, args);
    if (!in.IsString(0)) {
        event_calls::Warning({Text("[EVENT] Stop Event: the argument is not a string (should be a name)")});
        return 0;
    }
    EventManager::GetInstance()->StopEvent(in.Text(0));
    return 0;
}

i32 PeltoEventManagerPackage::SendEventToEventManager(i32 argc, const Value* args, Value*) {
    const pEngine::ScriptArgs in(argc, args);
    if (!in.IsString(0)) {
        event_calls::Warning(
            {Text("[EVENT] send Event to Event Manager: the first argument is not a string (should be a event name)")});
        return 0;
    }
    // A user id must be a real number; unlike a game step, a text such as "3" is refused here.
    if (!in.IsNumber(1)) {
        event_calls::Warning(
            {Text("[EVENT] send Event to Event Manager: the second argument is not a number (should be a User ID)")});
        return 0;
    }
    // Copies whatever follows the name and the user id: four arguments give two parameters, two
    // give an empty list. The range is valid only with at least two arguments, so the type checks
    // above must stay ahead of it. The descriptors list up to two parameters, but no limit is set
    // here.
    const std::vector<Value> parameters(args + 2, args + in.Count());
    EventManager::GetInstance()->SendEvent(in.Text(0), in.UInt(1), parameters);
    return 0;
}

i32 PeltoEventManagerPackage::EnableEventLog(i32 argc, const Value* args, Value*) {
    const pEngine::ScriptArgs in(argc, args);
    // Any other type is ignored without a warning, so a call with no argument keeps the current
    // setting.
    if (in.IsBoolean(0)) {
        EventManager::GetInstance()->EnableEventLog(in.At(0).GetBoolean());
    }
    return 0;
}

namespace {

constexpr const char* kSendDescription = "Send a event to the event manager (for WaitEventValues)";

// The three sendEventToEventManager rows differ only in their argument lists and share one
// handler, which works from the count it receives.
constexpr ScriptPackageFunction kFunctions[] = {
    {"clearEventManager", &PeltoEventManagerPackage::ClearEventManager, "", "",
     "Clear the event manager. Release static handles and empty all data.", 0},
    {"initEventManager", &PeltoEventManagerPackage::InitEventManager, "", "",
     "Initialise the event manager with the mission XML and event XML found in the MissionManagerAI\n"
     "The scene has to be loaded in order to retrieve objects by their tag",
     0},
    {"nextGameStep", &PeltoEventManagerPackage::NextGameStep, "nGameStepNum", "",
     "go to the next game step of the mission", 0},
    {"setGameStep", &PeltoEventManagerPackage::SetGameStep, "", "nGameStepNum", "set the game step of the mission", 0},
    {"updateEventManager", &PeltoEventManagerPackage::UpdateEventManager, "", "",
     "Check all the events and triggers the action when condition are reached", 0},
    {"stopEvent", &PeltoEventManagerPackage::StopEvent, "", "sEventName", "remove the event from the current game step",
     0},
    {"sendEventToEventManager", &PeltoEventManagerPackage::SendEventToEventManager, "", "sEventName, nPlayerID",
     kSendDescription, 0},
    {"sendEventToEventManager", &PeltoEventManagerPackage::SendEventToEventManager, "",
     "sEventName, nPlayerID, oEventParameter1", kSendDescription, 0},
    {"sendEventToEventManager", &PeltoEventManagerPackage::SendEventToEventManager, "",
     "sEventName, nPlayerID, oEventParameter1, oEventParameter2", kSendDescription, 0},
    {"enableEventLog", &PeltoEventManagerPackage::EnableEventLog, "", "bEnable", "", 0},
    {nullptr, nullptr, nullptr, nullptr, nullptr, 0}};

}  // namespace

PeltoEventManagerPackage::PeltoEventManagerPackage() : PluginPackage("peltoEventManager", kFunctions, pEngine::kNoConstants) {}
