#pragma once

// The keys the host's keyboard events carry: the platform's back key and
// the keyboard keys the game reads. A keyboard event (kDomainKeyboard)
// holds the key's engine code in its value.

#include <cstdint>

#include "Platform/PlatformEvents.h"

namespace Platform {

// The platform's back key: the engine's Escape code.
constexpr int32_t kKeyBack = 34;

// The engine code of a key name ("back", "escape", "enter", "space",
// "up", "down", "left", "right", the letters a d p q r s w z, the digits 1
// and 2), or -1.
int32_t FindKeyByName(const char* name);
// The name of an engine code of the table, or null.
const char* GetKeyName(int32_t code);

// The engine code of an X11 keysym (Escape is the back key; letters in
// either case), or -1 for a key the game does not read.
int32_t KeyOfX11Keysym(uint64_t keysym);

// The keyboard event of a key going down or up.
inline Event KeyboardEvent(int32_t code, bool down) {
    Event event;
    event.domain = kDomainKeyboard;
    event.code = down ? kKeyboardKeyDown : kKeyboardKeyUp;
    event.value = code;
    return event;
}

}  // namespace Platform
