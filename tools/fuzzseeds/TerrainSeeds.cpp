// Seeds of the terrain record target: a selector byte (0 grid, 1 mask,
// 2 chunk then a version byte, 3 height map body), then the record (see
// fuzz/terrain_records.cpp).

#include <filesystem>
#include <string>
#include <vector>

#include "support/PackWriter.h"
#include "support/TerrainWriter.h"

// Builds terrain records with the terrain_writer helpers and writes each to its own file, with
// Write putting the selector byte in front. Grid and Chunk fill in consistent records, and
// WriteTerrainSeeds varies their storage and version, then spoils copies so that counts and data
// disagree. The folder is created before the first Write, which does not create it itself. Each
// Write call stands to the left of "&& ok", so a failure is remembered without stopping the files
// after it.
bool WriteTerrainSeeds(const std::filesystem::path& folder);

namespace tw = terrain_writer;

namespace {

bool Write(const std::filesystem::path& folder, const std::string& name, char selector, const std::string& record) {
    const std::string bytes = std::string(1, selector) + record;
    return WriteBytesToFile((folder / name).string(), std::vector<u8>(bytes.begin(), bytes.end()));
}

tw::Grid Grid(u8 n, u8 storage, u8 form) {
    tw::Grid grid;
    grid.normalForm = form;
    grid.resolution = n;
    grid.storage = storage;
    grid.base = -1.5f;
    // Values depend only on k, so a rerun gives the same bytes. With n = 5 the last k is 24: its
    // step is 168 and its height 4 * 300 - 40 = 1160.
    for (u32 k = 0; k < static_cast<u32>(n) * n; ++k) {
        grid.steps.push_back(k * 7 % 250);
        grid.heights.push_back(static_cast<float>(k % 5) * 300.0f - 40.0f);
        // The subtractions are unsigned and wrap below zero; the cast to i8 brings back the small
        // negative value, so k = 0 gives -30 and k = 39 gives 20 - 39 = -19.
        grid.normals.push_back({static_cast<i8>(k % 60 - 30), 100, static_cast<i8>(20 - k % 40)});
    }
    return grid;
}

tw::Chunk Chunk() {
    tw::Chunk chunk;
    chunk.flags = 0x21 | 0x1E;
    chunk.position[0] = 16;
    chunk.position[2] = 48;
    chunk.grid = Grid(5, 0x1, 1);
    chunk.names[0] = "terrain/c0.tga";
    chunk.names[1] = "terrain/n0.tga";
    chunk.names[2] = "terrain/l0.tga";
    tw::Instance instance;
    instance.offset[0] = 3;
    instance.colour = 0x80FF40C0u;
    chunk.lists.push_back({4, {instance, instance}, -1});
    instance.offset[2] = -9;
    chunk.lists.push_back({1, {instance}, -1});
    return chunk;
}

}  // namespace

bool WriteTerrainSeeds(const std::filesystem::path& folder) {
    std::filesystem::create_directories(folder);
    bool ok = true;
    ok = Write(folder, "grid_steps8.bin", 0, tw::GridBytes(Grid(3, 0x1, 1))) && ok;
    ok = Write(folder, "grid_steps16_three_bytes.bin", 0, tw::GridBytes(Grid(4, 0x2, 0))) && ok;
    ok = Write(folder, "grid_f32_border_normals.bin", 0, tw::GridBytes(Grid(5, 0x8, 1))) && ok;
    // Nine nodes are built, but 5 is no square number, so no resolution fits it.
    tw::Grid spoiled = Grid(3, 0x1, 1);
    spoiled.spoiledCount = 5;
    ok = Write(folder, "grid_count_not_square.bin", 0, tw::GridBytes(spoiled)) && ok;
    spoiled.spoiledCount = 60000;
    spoiled.records = 9;
    ok = Write(folder, "grid_count_past_end.bin", 0, tw::GridBytes(spoiled)) && ok;

    ok = Write(folder, "mask_empty.bin", 1, tw::MaskBytes(0, {})) && ok;
    ok = Write(folder, "mask_4x4.bin", 1,
               tw::MaskBytes(4, std::vector<u8>{0, 10, 20, 255, 1, 2, 3, 4, 5, 6, 7, 8, 9, 254, 128, 64})) &&
         ok;
    // Side 9 calls for 81 bytes, as side 4 above takes 16, but only 40 are given.
    ok = Write(folder, "mask_short.bin", 1, tw::MaskBytes(9, std::vector<u8>(40, 7))) && ok;

    const tw::Chunk chunk = Chunk();
    // The number goes both into the leading version byte and into ChunkBytes, so the byte and the
    // layout behind it agree.
    for (u8 version : {17, 18, 29, 30, 39}) {
        ok = Write(folder, "chunk_v" + std::to_string(version) + ".bin", 2,
                   std::string(1, static_cast<char>(version)) + tw::ChunkBytes(chunk, version)) &&
             ok;
    }
    tw::Chunk bad = Chunk();
    bad.names[1] = "../../etc/passwd";
    bad.lists.push_back({4, {}, -1});
    // This list really holds two instances; the list added just above holds none.
    bad.lists[0].spoiledCount = 0x7FFFFFFF;
    ok = Write(folder, "chunk_bad_counts.bin", 2, std::string(1, 39) + tw::ChunkBytes(bad, 39)) && ok;

    ok = Write(folder, "heightmap_2x2.bin", 3, tw::HeightMapBody(2, 2, {0, 1, 2, 3})) && ok;
    ok = Write(folder, "heightmap_empty.bin", 3, tw::HeightMapBody(0, 0, {})) && ok;
    ok = Write(folder, "heightmap_bad_count.bin", 3, tw::HeightMapBody(3, 3, {1, 2}, 1, 0, 0, 9)) && ok;
    return ok;
}
