#include "menu/RateApplicationAI.h"

#include "EngineCore/OVXX/CompiledModels.h"

using OVXX::AIVariable;
using OVXX::S;

const OVXX::StateDescriptor* RateApplicationAI::GetStates() {
    static constexpr OVXX::StateDescriptor kStates[] = {{"", nullptr, nullptr, nullptr}};
    return kStates;
}

const OVXX::HandlerDescriptor* RateApplicationAI::GetHandlers() {
    static constexpr OVXX::HandlerDescriptor kHandlers[] = {
        {"onShowRatingPopup", &OVXX::Thunk<RateApplicationAI, &RateApplicationAI::onShowRatingPopup>}, {"", nullptr}};
    return kHandlers;
}

const OVXX::VariableDescriptor* RateApplicationAI::GetVariables() {
    static constexpr OVXX::VariableDescriptor kVariables[] = {{"", 0}};
    return kVariables;
}

OVXX_EXPORT_COMPILED_MODEL(RateApplicationAI)

int RateApplicationAI::onShowRatingPopup(int, const AIVariable*) {
    OVXX::log.message(S("[RATE] RateApplicationAI.onShowRatingPopup"));
    return 0;
}
