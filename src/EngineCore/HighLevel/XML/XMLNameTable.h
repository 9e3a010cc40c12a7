#pragma once

// XMLNameTable: one shared copy of each short element and attribute name the
// parser reads, so the names of a large document take no string storage of
// their own. The table lives in static storage, is filled on the owner
// thread of the string pools only, and keeps its names unchanged until exit;
// once full, names are stored as usual.

#include "EngineCore/LowLevel/Core/Base/Convert.h"
#include "EngineCore/LowLevel/Core/Base/Types.h"

class XMLNameTable {
public:
    static constexpr u32 kMaxNameLength = 31;
    static constexpr u32 kMaxNames = 1024;

    // The table's NUL-terminated copy of length bytes, or null when the
    // name is empty or too long, the table is full, or the calling thread
    // is not the owner thread.
    static const char* Intern(const char* bytes, u32 length);

    // count (1 to 8) bytes as one little-endian word, the rest zero. Reads
    // only those bytes, with overlapping loads instead of a loop.
    static u64 PackShortName(const char* bytes, u32 count) {
        if (count >= 4) {
            const u32 shift = 8 * (count - 4);
            return static_cast<u64>(ReadU32LE(reinterpret_cast<const u8*>(bytes))) |
                   (static_cast<u64>(ReadU32LE(reinterpret_cast<const u8*>(bytes + count - 4))) << shift);
        }
        const u8* b = reinterpret_cast<const u8*>(bytes);
        const u32 middle = count >> 1;
        return static_cast<u64>(b[0]) | (static_cast<u64>(b[middle]) << (8 * middle)) |
               (static_cast<u64>(b[count - 1]) << (8 * (count - 1)));
    }
};
