#include "flow/HUDObjectInfoDebug.h"

#include "EngineCore/OVXX/CompiledModels.h"

using OVXX::AIVariable;
using OVXX::S;

const OVXX::StateDescriptor* HUDObjectInfoDebug::GetStates() {
    static constexpr OVXX::StateDescriptor kStates[] = {{"", nullptr, nullptr, nullptr}};
    return kStates;
}

const OVXX::HandlerDescriptor* HUDObjectInfoDebug::GetHandlers() {
    static constexpr OVXX::HandlerDescriptor kHandlers[] = {
        {"onStop", &OVXX::Thunk<HUDObjectInfoDebug, &HUDObjectInfoDebug::onStop>}, {"", nullptr}};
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
