/*
 * Keeps the notification icon, logs post, login and session requests, and answers a login
 * callback. No method here writes bEnabled, so the callback reports the value the model was given.
 * The handlers share no other data: the icon table is filled by one of them and not read by the
 * rest.
 */
#include "menu/FacebookAI.h"

#include "EngineCore/OVXX/CompiledModels.h"
#include "ModelHelpers.h"

using OVXX::AIVariable;
using OVXX::B;
using OVXX::S;

const OVXX::StateDescriptor* FacebookAI::GetStates() {
    static constexpr OVXX::StateDescriptor kStates[] = {{"", nullptr, nullptr, nullptr}};
    return kStates;
}

const OVXX::HandlerDescriptor* FacebookAI::GetHandlers() {
    static constexpr OVXX::HandlerDescriptor kHandlers[] = {
        {"onPost", &OVXX::Thunk<FacebookAI, &FacebookAI::onPost>},
        {"onLogin", &OVXX::Thunk<FacebookAI, &FacebookAI::onLogin>},
        {"onRestoreSession", &OVXX::Thunk<FacebookAI, &FacebookAI::onRestoreSession>},
        {"onSetFacebookIconData", &OVXX::Thunk<FacebookAI, &FacebookAI::onSetFacebookIconData>},
        {"onRegisterLoginCallback", &OVXX::Thunk<FacebookAI, &FacebookAI::onRegisterLoginCallback>},
        {"", nullptr}};
    return kHandlers;
}

const OVXX::VariableDescriptor* FacebookAI::GetVariables() {
    static constexpr OVXX::VariableDescriptor kVariables[] = {
        {"bEnabled", model_helpers::kBoolean}, {"tFacebookIconData", model_helpers::kTable}, {"", 0}};
    return kVariables;
}

OVXX_EXPORT_COMPILED_MODEL(FacebookAI)

int FacebookAI::onPost(int argumentCount, const AIVariable* arguments) {
    // Bounds check for the five log arguments: an index at or past the count gives nil, so a post
    // with two arguments logs three nils instead of reading beyond the array.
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
    // The variable's own table is changed in place, so no SetVariable follows. It has to be
    // emptied first because add appends: a second call would otherwise leave ten entries with the
    // old five in front.
    OVXX::table.empty(icon);
    for (int i = 0; i < 5; ++i) {
        OVXX::table.add(icon, model_helpers::Arg(count, arguments, i));
    }
    return 0;
}

int FacebookAI::onRestoreSession(int, const AIVariable*) {
    OVXX::log.message(S("[facebook] FacebookAI.onRestoreSession"));
    return 0;
}

// (sModel, sHandler): the callback is told once whether Facebook is enabled.
int FacebookAI::onRegisterLoginCallback(int count, const AIVariable* arguments) {
    const AIVariable sModel = model_helpers::Arg(count, arguments, 0);
    const AIVariable sHandler = model_helpers::Arg(count, arguments, 1);
    OVXX::log.message(S("[facebook] FacebookAI.onRegisterLoginCallback "), sModel, S("."), sHandler);
    // Both values must be strings, as they name the model and the handler to call. With anything
    // else the request is logged and no answer goes out.
    if (sModel.type == AIVariable::kTypeString && sHandler.type == AIVariable::kTypeString) {
        OVXX::user.sendEvent(GetLinkedUser(), sModel, sHandler, B(GetVariable(S("bEnabled")).IsTrue()));
    }
    return 0;
}

int FacebookAI::onLogin(int, const AIVariable*) {
    OVXX::log.message(S("[facebook] FacebookAI.onLogin"));
    return 0;
}
