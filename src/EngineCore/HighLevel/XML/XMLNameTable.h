#pragma once

// XMLNameTable: one shared copy of each short element and attribute name the
// parser reads, so the names of a large document take no string storage of
// their own. The table lives in static storage, is filled on the owner
// thread of the string pools only, and keeps its names unchanged until exit;
// once full, names are stored as usual.

#include "EngineCore/LowLevel/Core/Base/Types.h"
#include "EngineCore/LowLevel/Core/Text/ShortBytes.h"

class XMLNameTable {
public:
    static constexpr u32 kMaxNameLength = 31;
    static constexpr u32 kMaxNames = 1024;

    // The table's NUL-terminated copy of length bytes, or null when the
    // name is empty or too long, the table is full, or the calling thread
    // is not the owner thread.
    static const char* Intern(const char* bytes, u32 length);

    // count (1 to 8) bytes as one little-endian word, the rest zero.
    static u64 PackShortName(const char* bytes, u32 count) { return ShortBytes::PackWord(bytes, count); }
};
