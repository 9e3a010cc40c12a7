/*
 * Wraps the engine calls the event code makes: two log writers share one helper that passes its
 * pieces as arguments, and Call reduces a result list to one value.
 */
#include "Common/pEngine/Game/EventCalls.h"

#include <cstdio>

namespace event_calls {
namespace {

// More results than any function used here writes.
constexpr i32 kResultRoom = 8;

void Write(ScriptAPI::Slot slot, std::initializer_list<OVXX::AIVariable> pieces) {
    pEngine::CallEngine(slot, static_cast<i32>(pieces.size()), pieces.begin(), nullptr);
}

}  // namespace

void Message(std::initializer_list<OVXX::AIVariable> pieces) {
    Write(ScriptAPI::Slot::log_message, pieces);
}

void Warning(std::initializer_list<OVXX::AIVariable> pieces) {
    Write(ScriptAPI::Slot::log_warning, pieces);
}

OVXX::AIVariable Call(ScriptAPI::Slot slot, std::initializer_list<OVXX::AIVariable> arguments) {
    OVXX::AIVariable results[kResultRoom];
    // The return value is read as the number of results, so results[0] is touched only when one
    // was written.
    if (pEngine::CallEngine(slot, static_cast<i32>(arguments.size()), arguments.begin(), results) < 1) {
        return OVXX::AIVariable::MakeNil();
    }
    return results[0];
}

std::string PlayerText(u32 player) {
    // Room to spare: the largest 32-bit number, 4294967295, takes 10 digits and the terminator.
    char text[16];
    std::snprintf(text, sizeof(text), "%u", player);
    return text;
}

}  // namespace event_calls
