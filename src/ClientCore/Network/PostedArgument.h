#pragma once

// One argument of an event the host posts to the AI of a user: type 1
// number, 2 string (a null text is sent as no text), 3 boolean; other
// types go as nil. Pointer-wide, unlike the device's 8-byte records.

#include "EngineCore/LowLevel/Core/Base/Types.h"

struct PostedArgument {
    u8 type = 0;
    union {
        float number;
        const char* text;
        u8 boolean;
    } value = {0.0f};
};
