#pragma once

// Names read from data before they become paths.

#include "EngineCore/LowLevel/Core/Base/Types.h"

// A relative path that stays below the folder it is appended to: not
// empty, not absolute (no leading "/", no drive such as "C:"), no ".."
// segment, no NUL and no backslash.
bool IsSafeRelativePath(const char* text, u32 length);
