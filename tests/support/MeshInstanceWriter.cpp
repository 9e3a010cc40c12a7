/*
 * Builds the bytes of a stored mesh instance by appending its fields in one fixed order, each
 * behind a test of the version number. Write drives the rest: Blocks lists vertex buffers through
 * BlockBytes, and Chunk puts a byte length in front of a finished part. The order of the tests is
 * the byte layout, so moving one changes the output of several versions. Counts, strides and data
 * are written as given, without a check that they agree.
 */
#include "support/MeshInstanceWriter.h"

#include <cstring>

#include "support/ByteHelpers.h"

namespace mesh_instance_bytes {

namespace {

void U8(std::string& out, u8 value) {
    out.push_back(static_cast<char>(value));
}
// Low byte first, so 0x1234 becomes 34 12.
void U16(std::string& out, u16 value) {
    U8(out, static_cast<u8>(value));
    U8(out, static_cast<u8>(value >> 8));
}
// The length covers the content alone, not its own four bytes; empty content still gives four zero
// bytes.
std::string Chunk(const std::string& content) {
    std::string out;
    AppendU32LE(out, static_cast<u32>(content.size()));
    return out + content;
}
std::string Blocks(const std::vector<Block>& blocks) {
    std::string out;
    AppendU32LE(out, static_cast<u32>(blocks.size()));
    for (const Block& block : blocks) {
        if (!block.present) {
            U8(out, 0);
            continue;
        }
        U8(out, 255);
        out += BlockBytes(block);
    }
    return out;
}

}  // namespace

Block Colors(u32 count, u8 r, u8 g, u8 b, u8 a) {
    Block block;
    block.count = count;
    for (u32 i = 0; i < count; ++i) {
        block.data +=
            std::string{static_cast<char>(r), static_cast<char>(g), static_cast<char>(b), static_cast<char>(a)};
    }
    return block;
}

// Each vertex is two floats, hence the stride of 8. Vertex 2 gets (1.0, 0.5), and from vertex 5 on
// the second coordinate is negative.
Block LightmapUVs(u32 count) {
    Block block;
    block.count = count;
    block.stride = 8;
    block.format = 7;
    for (u32 i = 0; i < count; ++i) {
        AppendFloatLE(block.data, static_cast<float>(i) * 0.5f);
        AppendFloatLE(block.data, 1.0f - static_cast<float>(i) * 0.25f);
    }
    return block;
}

std::string BlockBytes(const Block& block) {
    std::string out;
    // The older form starts directly with the count, so it is five bytes shorter.
    if (!block.older) {
        AppendU32LE(out, 0xFFFFFFFFu);
        U8(out, 1);
    }
    AppendU32LE(out, block.count);
    U8(out, block.stride);
    U8(out, block.format);
    return out + block.data;
}

// Version 1 yields nothing but the bare colour blocks; version 4 yields the options, a materials
// chunk and a colours chunk.
std::string Write(const Instance& instance, u32 version) {
    std::string out;
    if (version >= 2) {
        AppendU32LE(out, instance.options);
    }
    if (version == 9 || version == 10) {
        AppendFloatLE(out, instance.opacityFloat);
        AppendFloatLE(out, 0.0f);
    }
    if (version >= 11) {
        U8(out, instance.opacity);
    }
    if (version >= 11 && version <= 13) {
        U16(out, 0);
    }
    if (version == 14) {
        U8(out, 0);
    }
    if (version >= 46) {
        U16(out, instance.lightLayerMask);
    }
    if (version >= 48) {
        U16(out, instance.projectorLayerMask);
    }
    if (version >= 5) {
        std::string name;
        AppendLengthAndText(name, instance.mesh);
        out += Chunk(name);
    }
    // Materials are collected in their own string first because Chunk needs the final size before
    // the first byte goes out.
    if (version >= 4) {
        std::string materials;
        AppendU32LE(materials, static_cast<u32>(instance.materials.size()));
        for (const MaterialEntry& entry : instance.materials) {
            if (!entry.present) {
                U8(materials, 0);
                continue;
            }
            U8(materials, 255);
            AppendLengthAndText(materials, entry.name);
        }
        out += Chunk(materials);
        out += Chunk(Blocks(instance.colors));
    } else {
        out += Blocks(instance.colors);
    }
    if (version >= 23) {
        out += Chunk(Blocks(instance.lightmapUVs));
    }
    return out;
}

}  // namespace mesh_instance_bytes
