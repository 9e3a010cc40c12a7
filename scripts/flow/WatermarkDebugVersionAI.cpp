/*
 * Publishes the model's tables to the engine and has a single handler, which tests bWatermark once
 * and writes one of two debug log lines.
 */
#include "flow/WatermarkDebugVersionAI.h"

#include "EngineCore/OVXX/CompiledModels.h"
#include "ModelHelpers.h"

using OVXX::AIVariable;
using OVXX::S;

const OVXX::StateDescriptor* WatermarkDebugVersionAI::GetStates() {
    // The model has no states, so the table holds just the entry with the empty name that closes
    // it.
    static constexpr OVXX::StateDescriptor kStates[] = {{"", nullptr, nullptr, nullptr}};
    return kStates;
}

const OVXX::HandlerDescriptor* WatermarkDebugVersionAI::GetHandlers() {
    static constexpr OVXX::HandlerDescriptor kHandlers[] = {
        {"onStart", &OVXX::Thunk<WatermarkDebugVersionAI, &WatermarkDebugVersionAI::onStart>}, {"", nullptr}};
    return kHandlers;
}

const OVXX::VariableDescriptor* WatermarkDebugVersionAI::GetVariables() {
    // The name must stay the same as the string onStart passes to GetVariable.
    static constexpr OVXX::VariableDescriptor kVariables[] = {{"bWatermark", model_helpers::kBoolean}, {"", 0}};
    return kVariables;
}

OVXX_EXPORT_COMPILED_MODEL(WatermarkDebugVersionAI)

int WatermarkDebugVersionAI::onStart(int, const AIVariable*) {
    if (GetVariable(S("bWatermark")).IsTrue()) {
        OVXX::log.message(S("[DEBUG] WatermarkDebugVersionAI.onStart: debug version watermark on"));
    } else {
        OVXX::log.message(S("[DEBUG] WatermarkDebugVersionAI.onStart: no watermark"));
    }
    return 0;
}
