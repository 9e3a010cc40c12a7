#pragma once

// Field readers shared by the clip and bank files, bounded by the bytes
// left in the file.

#include "EngineCore/LowLevel/Core/Files/File.h"
#include "EngineCore/LowLevel/Core/Text/String.h"
#include "EngineCore/LowLevel/Core/Base/Types.h"

namespace anim_file {

// A String record (u32 count, then the characters); false when it does not
// fit the bytes left.
inline bool ReadName(File& file, String& out) {
    out.Clear();
    const u32 left = file.GetBytesLeft();
    if (left < 4) {
        return false;
    }
    const u32 at = file.GetPosition();
    const u32 count = file.ReadUInt32();
    if (count > left - 4) {
        return false;
    }
    file.SetPosition(at);
    file.ReadString(out, count);
    return file.GetPosition() == at + 4 + count;
}

// The resource file tag of a file format byte.
inline const char* FormatTag(u8 format) {
    return format == 1 ? "NcP" : (format == 2 ? "NcI" : "NcX");
}

}  // namespace anim_file
