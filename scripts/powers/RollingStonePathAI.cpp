/*
 * Registers a model that is pure data: its state and handler lists hold nothing but the closing
 * empty entry, so it runs no code of its own, and its two tables are there for others to read.
 */
#include "powers/RollingStonePathAI.h"

#include "EngineCore/OVXX/CompiledModels.h"
#include "ModelHelpers.h"

const OVXX::StateDescriptor* RollingStonePathAI::GetStates() {
    static constexpr OVXX::StateDescriptor kStates[] = {{"", nullptr, nullptr, nullptr}};
    return kStates;
}

const OVXX::HandlerDescriptor* RollingStonePathAI::GetHandlers() {
    static constexpr OVXX::HandlerDescriptor kHandlers[] = {{"", nullptr}};
    return kHandlers;
}

const OVXX::VariableDescriptor* RollingStonePathAI::GetVariables() {
    static constexpr OVXX::VariableDescriptor kVariables[] = {
        {"tBlockDependance", model_helpers::kTable}, {"tMaxPathFactorPerBlock", model_helpers::kTable}, {"", 0}};
    return kVariables;
}

OVXX_EXPORT_COMPILED_MODEL(RollingStonePathAI)
