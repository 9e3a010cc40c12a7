/*
 * Builds terrain and height map records as byte strings, with all numbers put low byte first
 * through the small writers U8 to Text. TerrainFileBytes gathers each section's content in a
 * string of its own, calling ChunkBytes and through it GridBytes for every chunk, and Section then
 * puts the size in front. The version chooses which fields exist. A spoiled count changes the
 * number that is written, while the data after it still follows the vectors, except in a grid,
 * where the records can follow the count.
 */
#include "support/TerrainWriter.h"

#include <cstring>

namespace terrain_writer {

namespace {

void U8(std::string& out, u8 value) {
    out.push_back(static_cast<char>(value));
}

// 0x1234 comes out as 34 12.
void U16(std::string& out, u16 value) {
    U8(out, static_cast<u8>(value & 0xFF));
    U8(out, static_cast<u8>(value >> 8));
}

void U32(std::string& out, u32 value) {
    for (int i = 0; i < 4; ++i) {
        U8(out, static_cast<u8>((value >> (8 * i)) & 0xFF));
    }
}

// The bit pattern is copied and not converted: 1.0f is 0x3F800000 and comes out as 00 00 80 3F.
void F32(std::string& out, float value) {
    u32 bits = 0;
    std::memcpy(&bits, &value, 4);
    U32(out, bits);
}

// The length comes first and no terminating zero follows the text.
void Text(std::string& out, const std::string& text) {
    U32(out, static_cast<u32>(text.size()));
    out += text;
}

// A sample is inner when it touches no edge of the n x n grid. For n = 4, index 5 is row 1, column
// 1 and inner, while index 3 lies on the edge. The early return also keeps n = 0 away from the
// modulo.
bool IsInner(u32 index, u32 n) {
    if (n < 3) {
        return false;
    }
    const u32 zi = index % n;
    const u32 xi = index / n;
    return zi > 0 && zi < n - 1 && xi > 0 && xi < n - 1;
}

}  // namespace

std::string GridBytes(const Grid& grid) {
    std::string out;
    U8(out, grid.normalForm);
    U8(out, grid.resolution);
    U8(out, grid.spacing);
    U8(out, grid.storage);
    U8(out, grid.reserved);
    const bool steps8 = (grid.storage & 0x1) != 0;
    // When both step bits are set, the u8 steps win.
    const bool steps16 = !steps8 && (grid.storage & 0x2) != 0;
    if (steps8 || steps16) {
        F32(out, grid.base);
    }
    const u32 n = grid.resolution;
    // The stated count and the records written can differ. With resolution 3 and spoiledCount 5,
    // five records follow a count of 5; with records = 9 as well, nine records follow it.
    const u32 stated = grid.spoiledCount >= 0 ? static_cast<u32>(grid.spoiledCount) : n * n;
    const u32 count = grid.records >= 0 ? static_cast<u32>(grid.records) : stated;
    // The unspoiled count fits, as a u8 resolution gives at most 255 * 255 = 65025.
    U16(out, static_cast<u16>(stated));
    const bool borderOnly = (grid.storage & 0x8) != 0;
    for (u32 i = 0; i < count; ++i) {
        if (steps8) {
            U8(out, static_cast<u8>(i < grid.steps.size() ? grid.steps[i] : 0));
        } else if (steps16) {
            U16(out, static_cast<u16>(i < grid.steps.size() ? grid.steps[i] : 0));
        } else {
            F32(out, i < grid.heights.size() ? grid.heights[i] : 0.0f);
        }
        // An inner sample still has its height written and leaves out just the normal, so records
        // differ in length within one grid.
        if (borderOnly && IsInner(i, n)) {
            continue;
        }
        // Samples without a given normal point straight up.
        const std::array<i8, 3> normal = i < grid.normals.size() ? grid.normals[i] : std::array<i8, 3>{0, 127, 0};
        U8(out, static_cast<u8>(normal[0]));
        if (grid.normalForm == 0) {
            U8(out, static_cast<u8>(normal[1]));
        }
        U8(out, static_cast<u8>(normal[2]));
    }
    return out;
}

std::string MaskBytes(u8 size, const std::vector<u8>& weights) {
    std::string out;
    U8(out, size);
    for (u8 w : weights) {
        U8(out, w);
    }
    return out;
}

std::string ChunkBytes(const Chunk& chunk, u8 version) {
    std::string out;
    U32(out, chunk.flags);
    for (float v : chunk.position) {
        F32(out, v);
    }
    for (float v : chunk.boundsMin) {
        F32(out, v);
    }
    for (float v : chunk.boundsMax) {
        F32(out, v);
    }
    out += GridBytes(chunk.grid);
    Text(out, chunk.names[0]);
    Text(out, chunk.names[1]);
    if (version >= 18) {
        Text(out, chunk.names[2]);
    }
    // Only this number is spoiled; the lists written below are those in the vector.
    U32(out,
        chunk.spoiledListCount >= 0 ? static_cast<u32>(chunk.spoiledListCount) : static_cast<u32>(chunk.lists.size()));
    for (const List& list : chunk.lists) {
        U32(out, list.layer);
        U32(out,
            list.spoiledCount >= 0 ? static_cast<u32>(list.spoiledCount) : static_cast<u32>(list.instances.size()));
        // An instance is 12 bytes of offset, 9 of axes and 4 of colour, with one more byte in
        // front of the colour before version 30.
        for (const Instance& instance : list.instances) {
            for (float v : instance.offset) {
                F32(out, v);
            }
            for (i8 a : instance.axes) {
                U8(out, static_cast<u8>(a));
            }
            if (version >= 30) {
                U32(out, instance.colour);
            } else {
                // The scale byte first; the colour's own low byte is ignored.
                U8(out, static_cast<u8>(instance.colour & 0xFF));
                // 0x5A fills the ignored byte so that a reader taking it by mistake shows up.
                // Colour 0x11223380 gives 80, then 5A 33 22 11.
                U32(out, (instance.colour & 0xFFFFFF00u) | 0x5Au);
            }
        }
    }
    return out;
}

std::string HeightMapBody(u16 width, u16 height, const std::vector<float>& samples, u16 extraWord, u8 extraByte0,
                          u8 extraByte1, int spoiledCount) {
    std::string out;
    U16(out, width);
    U16(out, height);
    U16(out, extraWord);
    U8(out, extraByte0);
    U8(out, extraByte1);
    U32(out, spoiledCount >= 0 ? static_cast<u32>(spoiledCount) : static_cast<u32>(samples.size()));
    for (float v : samples) {
        F32(out, v);
    }
    return out;
}

std::string HeightMapFile(const std::string& body, u8 version) {
    std::string out;
    // The header takes 8 bytes: a length of 3, the three letters and the version.
    Text(out, "NcP");
    U8(out, version);
    return out + body;
}

namespace {

// The size covers the content alone, not its own four bytes.
std::string Section(const std::string& content) {
    std::string out;
    U32(out, static_cast<u32>(content.size()));
    return out + content;
}

}  // namespace

std::string TerrainFileBytes(const TerrainFile& file) {
    const u8 v = file.version;
    std::string out;
    U8(out, v);
    std::string chunks;
    const u16 count =
        file.spoiledChunkCount >= 0 ? static_cast<u16>(file.spoiledChunkCount) : static_cast<u16>(file.chunks.size());
    // Before version 11 the chunk count is the section's only lead-in.
    if (v >= 11) {
        for (float f : file.boundsMin) {
            F32(chunks, f);
        }
        for (float f : file.boundsMax) {
            F32(chunks, f);
        }
        U16(chunks, count);
        U16(chunks, file.columns);
        U16(chunks, file.rows);
        if (v >= 31) {
            U8(chunks, file.quads);
        }
        if (v >= 34) {
            U16(chunks, file.words[0]);
        }
        if (v >= 38) {
            U16(chunks, file.words[1]);
            U16(chunks, file.words[2]);
        }
    } else {
        U16(chunks, count);
    }
    for (const Chunk& chunk : file.chunks) {
        chunks += ChunkBytes(chunk, v);
    }
    out += Section(chunks);
    // This section has no field in TerrainFile and is the same two zero bytes in every version.
    out += Section(std::string(2, '\0'));
    std::string colours;
    if (v >= 4) {
        // Before version 26 the loop skips colours[0], so version 20 writes three colours and
        // version 26 four. Before version 4 the section holds just the u16 below.
        for (u32 c = v >= 26 ? 0 : 1; c < 4; ++c) {
            U32(colours, file.colours[c]);
        }
    }
    U16(colours, 0);
    out += Section(colours);
    out += Section(file.vegetation.empty() ? std::string(2, '\0') : file.vegetation);
    if (v >= 32) {
        out += Section(file.curves.empty() ? std::string(2, '\0') : file.curves);
    }
    if (v >= 12) {
        // An empty tree needs four zero bytes, where the vegetation and curve sections need two.
        out += Section(file.tree.empty() ? std::string(4, '\0') : file.tree);
    }
    if (v >= 17) {
        // The flags follow the last section directly, with no size in front.
        U32(out, file.flags);
    }
    return out;
}

}  // namespace terrain_writer
