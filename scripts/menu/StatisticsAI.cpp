#include "menu/StatisticsAI.h"

#include "EngineCore/OVXX/CompiledModels.h"

const OVXX::StateDescriptor* StatisticsAI::GetStates() {
    static constexpr OVXX::StateDescriptor kStates[] = {{"", nullptr, nullptr, nullptr}};
    return kStates;
}

const OVXX::HandlerDescriptor* StatisticsAI::GetHandlers() {
    static constexpr OVXX::HandlerDescriptor kHandlers[] = {{"", nullptr}};
    return kHandlers;
}

const OVXX::VariableDescriptor* StatisticsAI::GetVariables() {
    static constexpr OVXX::VariableDescriptor kVariables[] = {{"", 0}};
    return kVariables;
}

OVXX_EXPORT_COMPILED_MODEL(StatisticsAI)
