/*
 * Formats the text into a fixed buffer, asks the engine for the user, then sends that user the
 * event. Without a user the text is dropped.
 */
#include "Common/pEngine/Core/DebugPrint.h"

#include <cstdarg>
#include <cstdio>

#include "Common/pEngine/Core/EngineCall.h"

namespace pEngine {

void DebugPrint(int line, const char* format, ...) {
    if (format == nullptr) {
        return;
    }
    char message[256];
    va_list arguments;
    va_start(arguments, format);
    // Cuts and terminates within the buffer: a text of 300 characters keeps its first 255.
    std::vsnprintf(message, sizeof(message), format, arguments);
    va_end(arguments);

    const OVXX::AIVariable index = OVXX::AIVariable::MakeNumber(0.0f);
    OVXX::AIVariable user;
    if (CallEngine(ScriptAPI::Slot::application_getUserAt, 1, &index, &user) == 0) {
        return;
    }
    const OVXX::AIVariable event[] = {
        user, OVXX::AIVariable::MakeString("DebugConsoleAI"), OVXX::AIVariable::MakeString("onPrintPluginDebug"),
        OVXX::AIVariable::MakeNumber(static_cast<float>(line)), OVXX::AIVariable::MakeString(message)};
    CallEngine(ScriptAPI::Slot::user_sendEvent, 5, event, nullptr);
}

}  // namespace pEngine
