#include "menu/FacebookAI.h"

#include "EngineCore/OVXX/CompiledModels.h"

using OVXX::AIVariable;
using OVXX::S;

const OVXX::StateDescriptor* FacebookAI::GetStates() {
    static constexpr OVXX::StateDescriptor kStates[] = {{"", nullptr, nullptr, nullptr}};
    return kStates;
}

const OVXX::HandlerDescriptor* FacebookAI::GetHandlers() {
    static constexpr OVXX::HandlerDescriptor kHandlers[] = {{"onPost", &OVXX::Thunk<FacebookAI, &FacebookAI::onPost>},
                                                            {"", nullptr}};
    return kHandlers;
}

const OVXX::VariableDescriptor* FacebookAI::GetVariables() {
    static constexpr OVXX::VariableDescriptor kVariables[] = {{"", 0}};
    return kVariables;
}

OVXX_EXPORT_COMPILED_MODEL(FacebookAI)

int FacebookAI::onPost(int, const AIVariable*) {
    OVXX::log.message(S("[facebook] Not enabled, please call onLogin first"));
    return 0;
}
