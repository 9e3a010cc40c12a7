#pragma once

// Font resource files (type 4) as bytes: the resource header, the kind and
// script word, the flags, then a bitmap font's texture name and widths or
// a dynamic font's page size and font file, as the version has them.

#include <string>
#include <vector>

#include "EngineCore/LowLevel/Core/Base/Types.h"

struct FontFileFields {
    std::string tag = "NcX";
    u8 version = 3;
    u8 kind = 1;
    u8 script = 0;
    u32 flags = 0;
    // Kinds 1 and 2.
    std::string textureName;
    // 256 bytes from version 2 on; empty writes 255 each.
    std::vector<u8> widths;
    // Kind 3: the page size from version 3 on, then the data after its size
    // (dataSize, when set, replaces the written size).
    u16 pageSize = 512;
    std::string fontData;
    bool overrideDataSize = false;
    u32 dataSize = 0;
};

std::string FontFileBytes(const FontFileFields& fields);

// DejaVu Sans from fonts-dejavu-core; empty when it cannot be read.
const char* DejaVuSansPath();
std::string DejaVuSansBytes();
