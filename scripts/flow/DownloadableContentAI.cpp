/*
 * Passes one request on to two other models of the linked user: the menu model is told to start
 * its additional-content menu, and the main model to load the matching navigation graph. The
 * single state does nothing on enter, loop or leave, so all the work happens in the event handler,
 * which keeps no variables.
 */
#include "flow/DownloadableContentAI.h"

#include "EngineCore/OVXX/CompiledModels.h"

using OVXX::AIVariable;
using OVXX::S;
using OVXX::user;

const OVXX::StateDescriptor* DownloadableContentAI::GetStates() {
    // The three callbacks are the enter, loop and leave functions, in that order; the empty entry
    // ends the table.
    static constexpr OVXX::StateDescriptor kStates[] = {
        {"Idle", &OVXX::Thunk<DownloadableContentAI, &DownloadableContentAI::Idle_onEnter>,
         &OVXX::Thunk<DownloadableContentAI, &DownloadableContentAI::Idle_onLoop>,
         &OVXX::Thunk<DownloadableContentAI, &DownloadableContentAI::Idle_onLeave>},
        {"", nullptr, nullptr, nullptr}};
    return kStates;
}

const OVXX::HandlerDescriptor* DownloadableContentAI::GetHandlers() {
    static constexpr OVXX::HandlerDescriptor kHandlers[] = {
        {"onInitDLCMenu", &OVXX::Thunk<DownloadableContentAI, &DownloadableContentAI::onInitDLCMenu>}, {"", nullptr}};
    return kHandlers;
}

const OVXX::VariableDescriptor* DownloadableContentAI::GetVariables() {
    static constexpr OVXX::VariableDescriptor kVariables[] = {{"", 0}};
    return kVariables;
}

OVXX_EXPORT_COMPILED_MODEL(DownloadableContentAI)

int DownloadableContentAI::Idle_onEnter() {
    return 0;
}

int DownloadableContentAI::Idle_onLoop() {
    return 0;
}

int DownloadableContentAI::Idle_onLeave() {
    return 0;
}

int DownloadableContentAI::onInitDLCMenu(int, const AIVariable*) {
    // Both events are queued, the menu's first, and the handler returns without waiting for
    // either.
    user.sendEvent(GetLinkedUser(), S("KorvaMenuAI"), S("onStartDLCMenu"));
    user.sendEvent(GetLinkedUser(), S("MainAI"), S("onLoadNavigationGraphForDLC"));
    return 0;
}
