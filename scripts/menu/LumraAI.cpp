/*
 * Answers two reward events with one log line each, reading none of their arguments and keeping no
 * states or variables. MainMenuAI sends onOfferReward by name while it sets up the tablet main
 * screen, so that entry of the handler table must keep its spelling.
 */
#include "menu/LumraAI.h"

#include "EngineCore/OVXX/CompiledModels.h"

using OVXX::AIVariable;
using OVXX::S;

const OVXX::StateDescriptor* LumraAI::GetStates() {
    static constexpr OVXX::StateDescriptor kStates[] = {{"", nullptr, nullptr, nullptr}};
    return kStates;
}

const OVXX::HandlerDescriptor* LumraAI::GetHandlers() {
    static constexpr OVXX::HandlerDescriptor kHandlers[] = {
        {"onOfferReward", &OVXX::Thunk<LumraAI, &LumraAI::onOfferReward>},
        {"onFlushLumraAchievement", &OVXX::Thunk<LumraAI, &LumraAI::onFlushLumraAchievement>},
        {"", nullptr}};
    return kHandlers;
}

const OVXX::VariableDescriptor* LumraAI::GetVariables() {
    static constexpr OVXX::VariableDescriptor kVariables[] = {{"", 0}};
    return kVariables;
}

OVXX_EXPORT_COMPILED_MODEL(LumraAI)

int LumraAI::onFlushLumraAchievement(int, const AIVariable*) {
    OVXX::log.message(S("[LUMRA] LumraAI.onFlushLumraAchievement"));
    return 0;
}

int LumraAI::onOfferReward(int, const AIVariable*) {
    OVXX::log.message(S("[LUMRA] LumraAI.onOfferReward"));
    return 0;
}
