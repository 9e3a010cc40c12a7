#pragma once

// Writes a mesh instance's stored form of any version, field by field, as
// the versions had it: for goldens, old data and fuzz seeds.

#include <string>
#include <vector>

#include "EngineCore/LowLevel/Core/Base/Types.h"

namespace mesh_instance_bytes {

// A vertex-buffer block; absent entries write the byte 0.
struct Block {
    bool present = true;
    bool older = false;  // no signature and no version byte
    u32 count = 0;
    u8 stride = 4;
    u8 format = 3;
    std::string data;  // count x stride bytes
};

// An entry of the materials chunk: absent writes the byte 0.
struct MaterialEntry {
    bool present = true;
    std::string name;
};

struct Instance {
    u32 options = 0;
    float opacityFloat = 1.0f;  // versions 9-10
    u8 opacity = 255;
    u16 lightLayerMask = 1;
    u16 projectorLayerMask = 1;
    std::string mesh;
    std::vector<MaterialEntry> materials;
    std::vector<Block> colors;
    std::vector<Block> lightmapUVs;
};

// Colours of count vertices, every vertex the bytes r, g, b, a.
Block Colors(u32 count, u8 r, u8 g, u8 b, u8 a);
// count light-map coordinates (i * 0.5, 1 - i * 0.25).
Block LightmapUVs(u32 count);
std::string BlockBytes(const Block& block);
std::string Write(const Instance& instance, u32 version);

}  // namespace mesh_instance_bytes
