#pragma once

// Helpers the terrain record readers share.

#include "EngineCore/LowLevel/Core/Files/File.h"

namespace terrain_records {

// Log category of the terrain readers.
constexpr u32 kLogTerrain = 0;

// A record claims more than the file holds: leave the position at the end
// and set the file's overrun flag, as a read past the end would.
inline void MarkOverrun(File& file) {
    file.SetPosition(file.GetBuffer().GetSize());
    (void)file.ReadUInt8();
}

}  // namespace terrain_records
