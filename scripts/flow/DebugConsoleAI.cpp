/*
 * Turns each event it receives into one "[DEBUG]" line in the engine log and changes nothing else.
 * Events reach the methods through the handler table, which pairs an event name with a thunk, and
 * each handler reads its values by position with Arg, prints them and returns 0. The handlers
 * share no state and need no order of calls. The two declared variables are neither read nor
 * written by these handlers.
 */
#include "flow/DebugConsoleAI.h"

#include "EngineCore/OVXX/CompiledModels.h"
#include "ModelHelpers.h"

using OVXX::AIVariable;
using OVXX::S;

namespace {

using namespace model_helpers;

}  // namespace

const OVXX::StateDescriptor* DebugConsoleAI::GetStates() {
    // Just the terminating entry: the model has no states and acts when an event arrives.
    static constexpr OVXX::StateDescriptor kStates[] = {{"", nullptr, nullptr, nullptr}};
    return kStates;
}

const OVXX::HandlerDescriptor* DebugConsoleAI::GetHandlers() {
    // The strings are the event names senders use, so they must stay in step with the senders. The
    // entry with the null function ends the list.
    static constexpr OVXX::HandlerDescriptor kHandlers[] = {
        {"onInGame", &OVXX::Thunk<DebugConsoleAI, &DebugConsoleAI::onInGame>},
        {"onPrintPluginDebug", &OVXX::Thunk<DebugConsoleAI, &DebugConsoleAI::onPrintPluginDebug>},
        {"onSwitchPrintConsole", &OVXX::Thunk<DebugConsoleAI, &DebugConsoleAI::onSwitchPrintConsole>},
        {"onReceiveSelectedObject", &OVXX::Thunk<DebugConsoleAI, &DebugConsoleAI::onReceiveSelectedObject>},
        {"onUpdateCharacterFactory", &OVXX::Thunk<DebugConsoleAI, &DebugConsoleAI::onUpdateCharacterFactory>},
        {"", nullptr}};
    return kHandlers;
}

const OVXX::VariableDescriptor* DebugConsoleAI::GetVariables() {
    // The type is given here as the plain number 1 for both variables; the empty name ends the
    // table.
    static constexpr OVXX::VariableDescriptor kVariables[] = {{"nSavingError", 1}, {"nLoadingError", 1}, {"", 0}};
    return kVariables;
}

OVXX_EXPORT_COMPILED_MODEL(DebugConsoleAI)

// (bInGame)
int DebugConsoleAI::onInGame(int argumentCount, const AIVariable* arguments) {
    OVXX::log.message(S("[DEBUG] DebugConsoleAI.onInGame: "), Arg(argumentCount, arguments, 0));
    return 0;
}

// (nLine, sText)
int DebugConsoleAI::onPrintPluginDebug(int argumentCount, const AIVariable* arguments) {
    // Line number and text are logged as separate values with a space between them, so neither has
    // to be converted to a string first.
    OVXX::log.message(S("[DEBUG] DebugConsoleAI.onPrintPluginDebug: "), Arg(argumentCount, arguments, 0), S(" "),
                      Arg(argumentCount, arguments, 1));
    return 0;
}

// (hFactory)
int DebugConsoleAI::onUpdateCharacterFactory(int argumentCount, const AIVariable* arguments) {
    OVXX::log.message(S("[DEBUG] DebugConsoleAI.onUpdateCharacterFactory: "), Arg(argumentCount, arguments, 0));
    return 0;
}

// ()
int DebugConsoleAI::onSwitchPrintConsole(int, const AIVariable*) {
    OVXX::log.message(S("[DEBUG] DebugConsoleAI.onSwitchPrintConsole"));
    return 0;
}

// (hObject)
int DebugConsoleAI::onReceiveSelectedObject(int argumentCount, const AIVariable* arguments) {
    OVXX::log.message(S("[DEBUG] DebugConsoleAI.onReceiveSelectedObject: "), Arg(argumentCount, arguments, 0));
    return 0;
}
