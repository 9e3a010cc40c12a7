#pragma once

// XMLNameTable: one shared copy of each short element and attribute name the
// parser reads, so the names of a large document take no string storage of
// their own. The table lives in static storage, is filled on the owner
// thread of the string pools only, and keeps its names unchanged until exit;
// once full, names are stored as usual.

#include "EngineCore/LowLevel/Core/Types.h"

class XMLNameTable {
public:
    static constexpr u32 kMaxNameLength = 31;
    static constexpr u32 kMaxNames = 1024;

    // The table's NUL-terminated copy of length bytes, or null when the
    // name is empty or too long, the table is full, or the calling thread
    // is not the owner thread.
    static const char* Intern(const char* bytes, u32 length);
};
