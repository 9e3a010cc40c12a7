#include "menu/FacebookAI.h"

#include "EngineCore/OVXX/CompiledModels.h"
#include "ModelHelpers.h"

using OVXX::AIVariable;
using OVXX::S;

const OVXX::StateDescriptor* FacebookAI::GetStates() {
    static constexpr OVXX::StateDescriptor kStates[] = {{"", nullptr, nullptr, nullptr}};
    return kStates;
}

const OVXX::HandlerDescriptor* FacebookAI::GetHandlers() {
    static constexpr OVXX::HandlerDescriptor kHandlers[] = {
        {"onPost", &OVXX::Thunk<FacebookAI, &FacebookAI::onPost>},
        {"onSetFacebookIconData", &OVXX::Thunk<FacebookAI, &FacebookAI::onSetFacebookIconData>},
        {"", nullptr}};
    return kHandlers;
}

const OVXX::VariableDescriptor* FacebookAI::GetVariables() {
    static constexpr OVXX::VariableDescriptor kVariables[] = {{"tFacebookIconData", model_helpers::kTable}, {"", 0}};
    return kVariables;
}

OVXX_EXPORT_COMPILED_MODEL(FacebookAI)

int FacebookAI::onPost(int argumentCount, const AIVariable* arguments) {
    const auto at = [&](int i) { return i < argumentCount ? arguments[i] : OVXX::kNil; };
    OVXX::log.message(S("[facebook] FacebookAI.onPost(link: "), at(0), S(", name: "), at(1), S(", caption: "), at(2),
                      S(", description: "), at(3), S(", picture: "), at(4), S(")"));
    OVXX::log.message(S("[facebook] Not enabled, please call onLogin first"));
    return 0;
}

// The Facebook icon of notifications: UV scale (u, v), UV offset (u, v)
// and image name, in that order.
int FacebookAI::onSetFacebookIconData(int count, const AIVariable* arguments) {
    const AIVariable icon = GetVariable(S("tFacebookIconData"));
    OVXX::table.empty(icon);
    for (int i = 0; i < 5; ++i) {
        OVXX::table.add(icon, model_helpers::Arg(count, arguments, i));
    }
    return 0;
}
