#pragma once

// Terrain records written byte by byte, apart from the engine's writers:
// height grids (every storage, both normal forms), layer masks, chunk
// records of versions 17 to 39 and height map bodies. Counts can be
// spoiled to build bad input.

#include <array>
#include <string>
#include <vector>

#include "EngineCore/LowLevel/Core/Base/Types.h"

namespace terrain_writer {

struct Grid {
    // 0: three normal bytes; other: x and z.
    u8 normalForm = 1;
    u8 resolution = 0;
    u8 spacing = 1;
    // 0x1 u8 steps, 0x2 u16 steps, else f32 heights; 0x8 border normals only.
    u8 storage = 0;
    u8 reserved = 0;
    float base = 0.0f;
    // One value a sample: the f32 heights, or the steps when storage has
    // 0x1 or 0x2.
    std::vector<float> heights;
    std::vector<u32> steps;
    // Per sample; the inner ones are skipped with 0x8.
    std::vector<std::array<i8, 3>> normals;
    // Written as S when not negative, in place of N * N; the records
    // written follow S unless records is not negative.
    int spoiledCount = -1;
    int records = -1;
};

struct Instance {
    float offset[3] = {0.0f, 0.0f, 0.0f};
    i8 axes[9] = {127, 0, 0, 0, 127, 0, 0, 0, 127};
    u32 colour = 0xFFFFFFFFu;
};

struct List {
    u32 layer = 0;
    std::vector<Instance> instances;
    int spoiledCount = -1;
};

struct Chunk {
    u32 flags = 0;
    float position[3] = {0.0f, 0.0f, 0.0f};
    float boundsMin[3] = {-16.0f, -16.0f, -16.0f};
    float boundsMax[3] = {16.0f, 16.0f, 16.0f};
    Grid grid;
    std::string names[3];
    std::vector<List> lists;
    int spoiledListCount = -1;
};

// The grid record; samples beyond the values given are written as 0.
std::string GridBytes(const Grid& grid);
// u8 size, then the weights as given (fewer than size * size spoils it).
std::string MaskBytes(u8 size, const std::vector<u8>& weights);
// A chunk record as a terrain file of that version holds it: the third
// name from 18, 25-byte instances from 30 (26 before, scale byte first).
std::string ChunkBytes(const Chunk& chunk, u8 version);
// A height map resource body (after the header): width, height, extras,
// n (the sample count unless spoiled) and the samples.
std::string HeightMapBody(u16 width, u16 height, const std::vector<float>& samples, u16 extraWord = 1,
                          u8 extraByte0 = 0, u8 extraByte1 = 0, int spoiledCount = -1);
// The resource file: "NcP" header, version byte, then the body.
std::string HeightMapFile(const std::string& body, u8 version = 0);

// A terrain's part of a scene file. Sections are written as the version
// holds them: the box, grid and settings in the chunks section from 11 (the
// mesh quads from 31, the words from 34 and 38), the emissive colour from
// 26, the curve section from 32, the tree section from 12, the flags from 17.
struct TerrainFile {
    u8 version = 39;
    float boundsMin[3] = {0.0f, 0.0f, 0.0f};
    float boundsMax[3] = {0.0f, 0.0f, 0.0f};
    u16 columns = 0;
    u16 rows = 0;
    u8 quads = 32;
    u16 words[3] = {1024, 1024, 1024};
    std::vector<Chunk> chunks;
    // Emissive, ambient, diffuse, specular.
    u32 colours[4] = {0x000000FFu, 0x404040FFu, 0x808080FFu, 0x000000FFu};
    // Contents of the vegetation, curve and tree sections (empty: a count
    // of 0, and a tree of no roots and no nodes).
    std::string vegetation;
    std::string curves;
    std::string tree;
    u32 flags = 0;
    int spoiledChunkCount = -1;
};

std::string TerrainFileBytes(const TerrainFile& file);

}  // namespace terrain_writer
