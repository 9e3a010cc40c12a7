#pragma once

// AIValueType: the type byte of script values, one list for both values:
// OVXX::AIVariable (what compiled scripts pass) and ::AIVariable (what the
// engine keeps). The first four codes mean the same in both and values move
// between them by copying the byte; tables, objects, hashtables and xml
// exist in engine variables only, handles in script values only.

#include "EngineCore/LowLevel/Core/Base/Types.h"

enum AIValueType : u8 {
    kAIValueNil = 0,
    kAIValueNumber = 1,
    kAIValueString = 2,
    kAIValueBoolean = 3,
    // Engine variables only.
    kAIValueTable = 4,
    kAIValueObject = 5,
    kAIValueHashTable = 6,
    kAIValueXML = 7,
    // Script values only: a 1-based index into the game's handle table.
    kAIValueHandle = 0x80,
};
