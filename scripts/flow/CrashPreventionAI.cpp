// CrashPreventionAI: the crash flag around missions.
//
// [SECTION] Tables
// [SECTION] Model functions
// [SECTION] Handlers

#include "flow/CrashPreventionAI.h"

#include <string>

#include "EngineCore/OVXX/CompiledModels.h"
#include "ModelHelpers.h"

using OVXX::AIVariable;
using OVXX::B;
using OVXX::N;
using OVXX::S;
using OVXX::user;

namespace {

using namespace model_helpers;


// Given to postEvent as its delay argument, so the notification arrives this long after the
// configuration was lowered.
constexpr float kNotificationDelay = 1.5f;

// Queues the save on SaveAI. Both checkpoint handlers call it after changing the stored
// dictionary, so the written data holds the new flag.
void SaveNow(const AIVariable& hUser) {
    user.sendEvent(hUser, S("SaveAI"), S("onSaveEnvironement"), OVXX::kNil, OVXX::kNil);
}

}  // namespace

// [SECTION] Tables

const OVXX::StateDescriptor* CrashPreventionAI::GetStates() {
    // The entry with the empty name ends the table, so the model has no state. The array is
    // static, which keeps the returned pointer valid after the call.
    static constexpr OVXX::StateDescriptor kStates[] = {{"", nullptr, nullptr, nullptr}};
    return kStates;
}

const OVXX::HandlerDescriptor* CrashPreventionAI::GetHandlers() {
    using M = CrashPreventionAI;
    // Events find their handler by these strings, so renaming a method here also means renaming it
    // in whatever sends the event. The null entry ends the list and must stay last.
    static constexpr OVXX::HandlerDescriptor kHandlers[] = {
        {"onInit", &OVXX::Thunk<M, &M::onInit>},
        {"onMemoryCheck", &OVXX::Thunk<M, &M::onMemoryCheck>},
        {"onEndCheckpoint", &OVXX::Thunk<M, &M::onEndCheckpoint>},
        {"onInitVariables", &OVXX::Thunk<M, &M::onInitVariables>},
        {"onStartCheckpoint", &OVXX::Thunk<M, &M::onStartCheckpoint>},
        {"", nullptr}};
    return kHandlers;
}

const OVXX::VariableDescriptor* CrashPreventionAI::GetVariables() {
    // nDict is declared a number, yet it carries the dictionary value that onInitVariables stores
    // and both checkpoint handlers read back.
    static constexpr OVXX::VariableDescriptor kVariables[] = {
        {"nDict", kNumber}, {"bGameCrashed", kBoolean}, {"sCrashedMission", kString}, {"", 0}};
    return kVariables;
}

OVXX_EXPORT_COMPILED_MODEL(CrashPreventionAI)

// [SECTION] Model functions

void CrashPreventionAI::lowerGraphicConfiguration(const AIVariable& nSteps) {
    const AIVariable config = peltoSave::getStoredDictionary(S("Configuration"));
    const AIVariable current = peltoSave::getStoredNumber(config, S("nGraphicConfig"));
    // A value that is not a number counts as 0 here, as do the steps below, so the subtraction
    // works on plain floats.
    const float now = current.type == AIVariable::kTypeNumber ? current.GetNumber() : 0.0f;
    const float steps = nSteps.type == AIVariable::kTypeNumber ? nSteps.GetNumber() : 0.0f;
    // With 2 stored and one step the result is 1; with 0 stored, max(-1, 0) keeps it at 0. The
    // notification below is posted in both cases.
    peltoSave::setStoredNumber(config, S("nGraphicConfig"), OVXX::math.max(N(now - steps), N(0)));
    const AIVariable text = peltoTools::getLocalizedText(S("lbl_quality_change_after_crash"));
    user.postEvent(GetLinkedUser(), N(kNotificationDelay), S("NotificationPopupAI"), S("onShowNotification"),
                   S("debug"), text, N(3.0f), N(1.0f));
}

// [SECTION] Handlers

int CrashPreventionAI::onInit(int, const AIVariable*) {
    // Stored data is not read here. The model leaves its own name and a handler name with
    // StartMenuAI, and the dictionary is opened in onInitVariables once that call comes back.
    user.sendEvent(GetLinkedUser(), S("StartMenuAI"), S("onRegisterListenerSaveHasBeenInit"), S("CrashPreventionAI"),
                   S("onInitVariables"));
    return 0;
}

// Does nothing, but stays in the handler table so the event has a target.
int CrashPreventionAI::onMemoryCheck(int, const AIVariable*) {
    return 0;
}

int CrashPreventionAI::onInitVariables(int, const AIVariable*) {
    OVXX::log.message(S("[Crash Prevention] Save is ready, initializing variables"));
    const AIVariable dict = peltoSave::getStoredDictionary(S("CrashPrevention"));
    // Kept for onStartCheckpoint and onEndCheckpoint, which write through this variable; it has to
    // be set before either of them runs.
    SetVariable(S("nDict"), dict);
    // A flag of the wrong type reads as never written.
    const AIVariable flag = peltoSave::getStoredBool(dict, S("bCheckForCrash"));
    const bool crashed = flag.type == AIVariable::kTypeBoolean && flag.IsTrue();
    SetVariable(S("bGameCrashed"), B(crashed));
    if (crashed) {
        // The mission name is read just when the flag is set, because an ended mission leaves its
        // name behind in the dictionary.
        const AIVariable mission = peltoSave::getStoredString(dict, S("sCrashedMission"));
        SetVariable(S("sCrashedMission"), mission);
        OVXX::log.warning(S("[Crash Prevention] Last session crashed on mission "), GetVariable(S("sCrashedMission")),
                          S(", we should do something about it"));
        lowerGraphicConfiguration(N(1));
    }
    return 0;
}

// (sMission)
int CrashPreventionAI::onStartCheckpoint(int argumentCount, const AIVariable* arguments) {
    const AIVariable mission = Arg(argumentCount, arguments, 0);
    const AIVariable dict = GetVariable(S("nDict"));
    // Flag and name are both written before the save is queued, so a run that dies during the
    // mission leaves the pair on record for the next start.
    peltoSave::setStoredBool(dict, S("bCheckForCrash"), B(true));
    peltoSave::setStoredString(dict, S("sCrashedMission"), mission);
    SaveNow(GetLinkedUser());
    OVXX::log.message(S("[Crash Prevention] Starting monitoring "), mission);
    return 0;
}

int CrashPreventionAI::onEndCheckpoint(int, const AIVariable*) {
    // The mission name stays stored; with the flag false, onInitVariables does not look at it.
    peltoSave::setStoredBool(GetVariable(S("nDict")), S("bCheckForCrash"), B(false));
    SaveNow(GetLinkedUser());
    OVXX::log.message(S("[Crash Prevention] Game didn't crash, removing crash flag"));
    return 0;
}
