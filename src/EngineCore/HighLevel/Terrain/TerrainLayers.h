#pragma once

// Layer records a terrain keeps beside its vegetation layers: material
// layers (two texture names, a colour, ranges and per-chunk masks), curve
// layers (named 3D curves) and height layers (two height maps and masks).
// Terrains only get them by copying; the terrain file reader skips them,
// so only writing and copying are provided.
//
// Material record: u8 byte0, u8 byte2, u8 flags, two names, 2 x 2 f32
// vectors, f32 value1..value4, f32 range A min/max and B min/max, f32
// value0, u16 word0, u16 n, n x (u16 chunk, mask), label, colour.
// Curve record: name, u8 byte0, u8 flags, two names, f32 value0, colour,
// f32 value1, f32 value2, u16 c, c x (u8 type, u16 p, p x 3 f32), u16 m,
// m x u16 chunk.

#include "EngineCore/HighLevel/Terrain/TerrainLayerMask.h"
#include "EngineCore/LowLevel/Core/Base/Types.h"
#include "EngineCore/LowLevel/Core/Containers/Array.h"
#include "EngineCore/LowLevel/Core/Containers/HashTable.h"
#include "EngineCore/LowLevel/Core/Math/Curve.h"
#include "EngineCore/LowLevel/Core/Math/Vector.h"
#include "EngineCore/LowLevel/Core/Text/String.h"

class File;
class TerrainHeightMap;

using TerrainChunkIndexList = Array<u32, kMemoryTagTerrain>;
using TerrainLayerMaskTable = SortedHashTable<u32, TerrainLayerMask, kMemoryTagTerrain>;

namespace terrain_layers {

// Copies the indices and, for each, the other's mask (an empty mask when it
// has none). False when something could not be held.
bool CopyMasks(const TerrainChunkIndexList& fromIndices, const TerrainLayerMaskTable& fromMasks,
               TerrainChunkIndexList& indices, TerrainLayerMaskTable& masks);
// u16 n, then per index the u16 chunk and its mask (empty when missing).
bool WriteMasks(File& file, const TerrainChunkIndexList& indices, TerrainLayerMaskTable& masks);
// A colour written low byte first.
void WriteColour(File& file, u32 rgba);
u32 ReadColour(File& file);

}  // namespace terrain_layers

class TerrainMaterialLayer {
public:
    TerrainMaterialLayer() = default;
    TerrainMaterialLayer(const TerrainMaterialLayer&) = delete;
    TerrainMaterialLayer& operator=(const TerrainMaterialLayer&) = delete;

    bool Write(File& file);
    // Into a freshly made layer; false when something could not be held.
    bool CopyFrom(const TerrainMaterialLayer& other);
    // The mask of a chunk; null when the layer has none for it.
    const TerrainLayerMask* FindMask(u32 chunk) const;

    u8 byte0 = 0;
    u8 flags = 0;
    u8 byte2 = 0;
    String textureName0;
    String textureName1;
    u32 colour = 0xFFFFFFFFu;
    Vector2 vector0 = {0.0f, 0.0f};
    Vector2 vector1 = {1.0f, 1.0f};
    float value0 = 0.0f;
    float rangeAMin = -10000.0f;
    float rangeAMax = 10000.0f;
    float rangeBMin = 0.0f;
    float rangeBMax = 0.0f;
    float value1 = 0.0f;
    float value2 = 1.0f;
    float value3 = 0.0f;
    float value4 = 0.0f;
    u16 word0 = 0;
    TerrainChunkIndexList chunkIndices;
    TerrainLayerMaskTable masks;
    String label;
};

class TerrainCurveLayer {
public:
    TerrainCurveLayer() = default;
    ~TerrainCurveLayer() { ClearCurves(); }
    TerrainCurveLayer(const TerrainCurveLayer&) = delete;
    TerrainCurveLayer& operator=(const TerrainCurveLayer&) = delete;

    bool Write(File& file) const;
    // Into a freshly made layer, curves deep; false when something could
    // not be held.
    bool CopyFrom(const TerrainCurveLayer& other);
    void ClearCurves();

    u8 byte0 = 0;
    u8 flags = 0;
    String textureName0;
    String textureName1;
    u32 colour = 0xFFFFFFFFu;
    float value0 = 0.0f;
    float value1 = 2.0f;
    float value2 = 8.0f;
    // Owned.
    Array<Curve*, kMemoryTagTerrain> curves;
    TerrainChunkIndexList chunkIndices;
    String name;
    // Width the edit tool draws around the curves; neither stored nor
    // copied.
    float width = 1.0f;
};

class TerrainHeightLayer {
public:
    TerrainHeightLayer() = default;
    ~TerrainHeightLayer() { ReleaseHeightMaps(); }
    TerrainHeightLayer(const TerrainHeightLayer&) = delete;
    TerrainHeightLayer& operator=(const TerrainHeightLayer&) = delete;

    bool Write(File& file);
    // Into a freshly made layer, with new references on the height maps.
    bool CopyFrom(const TerrainHeightLayer& other);
    void ReleaseHeightMaps();

    u8 byte0 = 0;
    u8 byte1 = 0;
    u8 byte2 = 0;
    float value0 = 1.0f;
    float value1 = 0.5f;
    float rangeAMin = 1.17549435e-38f;
    float rangeAMax = 3.40282347e+38f;
    float rangeBMin = 1.17549435e-38f;
    float rangeBMax = 3.40282347e+38f;
    float extra[8] = {};
    // One reference each.
    TerrainHeightMap* heightMap0 = nullptr;
    TerrainHeightMap* heightMap1 = nullptr;
    TerrainChunkIndexList chunkIndices;
    TerrainLayerMaskTable masks;
};
