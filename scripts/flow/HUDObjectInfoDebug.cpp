/*
 * Backs a debug overlay with a single state, idle, whose three callbacks do nothing, so the work
 * sits in two handlers. onStop writes a log line and leaves state and overlay as they are.
 * onDestroy removes the overlay instance from the linked user's HUD and then requests idle.
 */
#include "flow/HUDObjectInfoDebug.h"

#include "EngineCore/OVXX/CompiledModels.h"

using OVXX::AIVariable;
using OVXX::S;

const OVXX::StateDescriptor* HUDObjectInfoDebug::GetStates() {
    // Static storage keeps the returned pointer valid after the call. The entry with the empty
    // name closes the list, so a new state goes before it.
    static constexpr OVXX::StateDescriptor kStates[] = {OVXX_STATE_ENTRY(HUDObjectInfoDebug, idle),
                                                        {"", nullptr, nullptr, nullptr}};
    return kStates;
}

const OVXX::HandlerDescriptor* HUDObjectInfoDebug::GetHandlers() {
    static constexpr OVXX::HandlerDescriptor kHandlers[] = {
        {"onStop", &OVXX::Thunk<HUDObjectInfoDebug, &HUDObjectInfoDebug::onStop>},
        {"onDestroy", &OVXX::Thunk<HUDObjectInfoDebug, &HUDObjectInfoDebug::onDestroy>},
        {"", nullptr}};
    return kHandlers;
}

const OVXX::VariableDescriptor* HUDObjectInfoDebug::GetVariables() {
    static constexpr OVXX::VariableDescriptor kVariables[] = {{"", 0}};
    return kVariables;
}

OVXX_EXPORT_COMPILED_MODEL(HUDObjectInfoDebug)

int HUDObjectInfoDebug::onStop(int, const AIVariable*) {
    OVXX::log.message(S("[DEBUG] HUDObjectInfoDebug.onStop"));
    return 0;
}

int HUDObjectInfoDebug::idle_onEnter() {
    return 0;
}
int HUDObjectInfoDebug::idle_onLoop() {
    return 0;
}
int HUDObjectInfoDebug::idle_onLeave() {
    return 0;
}

// Removes the overlay instance and goes back to idle.
int HUDObjectInfoDebug::onDestroy(int, const AIVariable*) {
    OVXX::hud.destroyTemplateInstance(GetLinkedUser(), S("HUDObjectDebugInfo"));
    SendStateChange(S("idle"));
    return 0;
}
