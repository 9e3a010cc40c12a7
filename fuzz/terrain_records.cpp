// Bytes as a terrain record. The first byte picks the reader: 0 a height
// grid, 1 a layer mask, 2 a chunk record (the next byte is its version), 3
// a height map body (after a resource header). The record is read, sampled
// at a few points, copied and written back; what is written must read back
// whole. A mask writes the same bytes again; grids round their heights on
// each write, so only their reading back is checked.

#include <cmath>
#include <cstdint>
#include <string>

#include "EngineCore/HighLevel/Object/Object.h"
#include "EngineCore/HighLevel/Object/ObjectFactory.h"
#include "EngineCore/HighLevel/Terrain/TerrainChunk.h"
#include "EngineCore/HighLevel/Terrain/TerrainHeightGrid.h"
#include "EngineCore/HighLevel/Terrain/TerrainHeightMap.h"
#include "EngineCore/HighLevel/Terrain/TerrainLayerMask.h"
#include "EngineCore/LowLevel/Core/Files/File.h"
#include "support/FuzzKernel.h"
#include "support/MemoryFile.h"
#include "support/TerrainWriter.h"

namespace {

// Drops the input's first byte and hands the rest to one of four readers, picked by that byte
// modulo 4, so 7 means a height map. Grid, Mask and Chunk go through memory files and compare a
// second reading with the first, while HeightMap runs the resource's own Load and Reload. A grid
// or height map may refuse its bytes, which just ends the run; a mask or chunk must accept
// whatever it gets. These points cover corners, the inside, the outside and NaN.
const float kPoints[][2] = {{0.0f, 0.0f}, {0.5f, 0.25f}, {1.0f, 1.0f}, {-1.0f, 2.0f}, {NAN, 0.5f}};

void Check(bool ok) {
    if (!ok) {
        __builtin_trap();
    }
}

// Works for each record type with a Write(File&) that reports success; a failed write traps here,
// so callers always get a complete record.
template <typename Record>
std::string Written(Record& record) {
    File file;
    Check(OpenMemoryFile(file, "") && record.Write(file));
    return MemoryFileBytes(file);
}

void Grid(const std::string& bytes) {
    TerrainHeightGrid grid;
    File file;
    Check(OpenMemoryFile(file, bytes));
    if (!grid.Read(file)) {
        return;
    }
    for (const auto& p : kPoints) {
        (void)grid.SampleHeight(p[0], p[1]);
        (void)grid.SampleNormal(p[0], p[1]);
    }
    TerrainHeightGrid copy;
    Check(copy.CopyFrom(grid));
    copy.ComputeNormals(false);
    const std::string first = Written(grid);
    TerrainHeightGrid back;
    File again;
    // No overrun and no bytes left together show that Read takes exactly what Write produced.
    Check(OpenMemoryFile(again, first) && back.Read(again) && !again.HasOverrun() && again.GetBytesLeft() == 0);
    Check(back.GetResolution() == grid.GetResolution() && back.GetSampleCount() == grid.GetSampleCount());
}

void Mask(const std::string& bytes) {
    TerrainLayerMask mask;
    File file;
    Check(OpenMemoryFile(file, bytes) && mask.Read(file));
    for (const auto& p : kPoints) {
        const float w = mask.Sample(p[0], p[1]);
        // A NaN weight fails both comparisons, so it traps too.
        Check(w >= 0.0f && w <= 1.0f);
    }
    TerrainLayerMask copy;
    Check(copy.CopyFrom(mask));
    // Saving the copy rather than the original puts CopyFrom under the byte comparison below as
    // well.
    const std::string first = Written(copy);
    TerrainLayerMask back;
    File again;
    Check(OpenMemoryFile(again, first) && back.Read(again) && !again.HasOverrun());
    Check(Written(back) == first);
}

void Chunk(const std::string& bytes, u8 version) {
    // Never deleted, so no destructor runs for it at exit.
    static ObjectFactory& objects = *new ObjectFactory;
    TerrainChunk chunk;
    TerrainChunk copy;
    TerrainChunk back;
    for (TerrainChunk* c : {&chunk, &copy, &back}) {
        Object* object = objects.CreateObject(0, 0);
        if (object == nullptr) {
            return;
        }
        c->SetObject(object);
        // Drops the creation reference; the chunk's own hold must keep the object alive from here.
        object->Release();
    }
    File file;
    Check(OpenMemoryFile(file, bytes) && chunk.Read(file, version));
    for (u32 i = 0; i < chunk.vegetation.GetCount(); ++i) {
        chunk.SortVegetation({3.0f, 1.0f, -7.0f}, i);
    }
    Check(copy.CopyFrom(chunk));
    const std::string first = Written(copy);
    File again;
    // Read with the version Write emits, not the input's, which may differ.
    Check(OpenMemoryFile(again, first) && back.Read(again, TerrainChunk::kWrittenVersion) && !again.HasOverrun() &&
          again.GetBytesLeft() == 0);
    Check(back.vegetation.GetCount() == copy.vegetation.GetCount());
}

void HeightMap(const std::string& body) {
    // Must outlive both Load and Reload, as each needs the bytes served.
    MemoryOpenScope scope(terrain_writer::HeightMapFile(body));
    TerrainHeightMap* map = nullptr;
    Check(TerrainHeightMap::Create(&map));
    map->SetName(String("fuzz/map"));
    if (map->Load()) {
        for (const auto& p : kPoints) {
            (void)map->GetHeightAt(p[0], p[1]);
        }
        float least = 0.0f;
        float most = 0.0f;
        map->GetMinMax(least, most);
        Check(map->Reload());
    }
    map->Release();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // An empty input has no selector byte, and size - 1 would wrap.
    if (size < 1 || size > (1u << 18)) {
        return 0;
    }
    const std::string rest(reinterpret_cast<const char*>(data) + 1, size - 1);
    switch (data[0] % 4) {
        case 0:
            Grid(rest);
            break;
        case 1:
            Mask(rest);
            break;
        case 2:
            // The version byte is required; after it, an empty record is still tried.
            if (!rest.empty()) {
                Chunk(rest.substr(1), static_cast<u8>(rest[0]));
            }
            break;
        default:
            HeightMap(rest);
            break;
    }
    return 0;
}
