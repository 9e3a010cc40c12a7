#pragma once

// Byte writers for two manager sections of scene files: the light maps
// (version 1 raw, version 2 zlib level 9) and the music list.

#include <string>
#include <vector>

#include "EngineCore/LowLevel/Core/Base/Types.h"

struct LightmapEntryBytes {
    u32 objectId = 0;
    u8 format = 0;
    u16 width = 0;
    u16 height = 0;
    // The image; empty writes a data size of 0.
    std::string pixels;
};

std::string LightmapSectionBytes(const std::vector<LightmapEntryBytes>& entries, u8 version = 2);
// A width x height image of the format (0: 3 bytes a pixel, 1: 2) whose
// bytes follow a pattern picked by seed.
std::string LightmapPattern(u8 format, u16 width, u16 height, u32 seed);

std::string MusicSectionBytes(const std::vector<std::string>& names);
