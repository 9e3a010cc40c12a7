#include "menu/SponsorAI.h"

#include "EngineCore/OVXX/CompiledModels.h"

using OVXX::AIVariable;
using OVXX::S;

const OVXX::StateDescriptor* SponsorAI::GetStates() {
    static constexpr OVXX::StateDescriptor kStates[] = {{"", nullptr, nullptr, nullptr}};
    return kStates;
}

const OVXX::HandlerDescriptor* SponsorAI::GetHandlers() {
    static constexpr OVXX::HandlerDescriptor kHandlers[] = {
        {"onMainMenuEnter", &OVXX::Thunk<SponsorAI, &SponsorAI::onMainMenuEnter>}, {"", nullptr}};
    return kHandlers;
}

const OVXX::VariableDescriptor* SponsorAI::GetVariables() {
    static constexpr OVXX::VariableDescriptor kVariables[] = {{"", 0}};
    return kVariables;
}

OVXX_EXPORT_COMPILED_MODEL(SponsorAI)

int SponsorAI::onMainMenuEnter(int, const AIVariable*) {
    OVXX::log.message(S("[SPONSOR] SponsorAI.onMainMenuEnter"));
    return 0;
}
