#pragma once

// The engine calls of the mission event code: its log lines, written in
// pieces joined with nothing between them, and single-result calls.
//
//   event_calls::Warning({Text("[EVENT] Object "), Text(name), player});

#include <initializer_list>
#include <string>

#include "Common/pEngine/Core/EngineCall.h"
#include "EngineCore/OVXX/AIVariable.h"

namespace event_calls {

// log.message and log.warning of the pieces: texts as they are, numbers
// "%g", booleans "true" or "false", nil "nil".
void Message(std::initializer_list<OVXX::AIVariable> pieces);
void Warning(std::initializer_list<OVXX::AIVariable> pieces);

// The first result of the engine function; nil when it gives none.
OVXX::AIVariable Call(ScriptAPI::Slot slot, std::initializer_list<OVXX::AIVariable> arguments);

// A string value on the text, valid while the text lives.
inline OVXX::AIVariable Text(const char* text) {
    return OVXX::AIVariable::MakeString(text);
}
inline OVXX::AIVariable Text(const std::string& text) {
    return OVXX::AIVariable::MakeString(text.c_str());
}
// A player number as "%u" prints it.
std::string PlayerText(u32 player);

}  // namespace event_calls
