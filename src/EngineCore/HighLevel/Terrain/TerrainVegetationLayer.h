#pragma once

// TerrainVegetationLayer: one kind of thing strewn over a terrain, a
// textured billboard (kind 0) or an object model (kind 1). Its instances
// live in the chunks under the layer's index; the layer keeps a mask per
// chunk and, each frame, the records the renderer draws.
//
// Record (current form): u8 kind, u8 flags, colour, 2 x f32 size, f32 view
// distance, f32 billboard 0, f32 stored 1..6, f32 stored 9..12, f32
// billboard 1..2, f32 stored 7..8, f32 stored 0, the resource name (kinds 0
// and 1), u16 n, n x (u16 chunk, mask), label. Older forms hold fewer
// fields (TerrainVegetationLayer.cpp).

#include "EngineCore/HighLevel/Terrain/TerrainLayers.h"
#include "EngineCore/LowLevel/Core/Base/Types.h"
#include "EngineCore/LowLevel/Core/Containers/Array.h"
#include "EngineCore/LowLevel/Core/Math/Matrix44.h"
#include "EngineCore/LowLevel/Core/Math/Vector.h"
#include "EngineCore/LowLevel/Core/Text/String.h"

class File;
class GFXTexture;
class ObjectModel;

struct VegetationDrawRecord {
    Matrix44 matrix;
    u32 colour;
};
static_assert(sizeof(Matrix44) == 64, "a draw record's matrix is 16 floats");

class TerrainVegetationLayer {
public:
    enum : u8 { kKindBillboard = 0, kKindModel = 1 };
    enum : u8 { kFlagHidden = 0x2, kFlagInReflections = 0x4, kFlagInRefractions = 0x8 };
    static constexpr u32 kMaxNameLength = 1024;
    static constexpr u32 kMaxLabelLength = 4096;

    TerrainVegetationLayer() = default;
    ~TerrainVegetationLayer();
    TerrainVegetationLayer(const TerrainVegetationLayer&) = delete;
    TerrainVegetationLayer& operator=(const TerrainVegetationLayer&) = delete;

    // True. Counts beyond the bytes left set the file's overrun flag;
    // unsafe names are refused with a warning; a repeated chunk keeps its
    // first mask.
    bool Read(File& file, u8 version);
    bool Write(File& file);
    // Into a freshly made layer: one more reference on the texture or
    // model; parameters A and B and the draw records keep their defaults.
    bool CopyFrom(const TerrainVegetationLayer& other);
    const TerrainLayerMask* FindMask(u32 chunk) const;

    u8 kind = kKindBillboard;
    u8 flags = 0;
    u8 parameterB = 1;
    GFXTexture* texture = nullptr;
    ObjectModel* model = nullptr;
    u32 colour = 0x808080FFu;
    Vector2 size = {1.0f, 1.0f};
    float storedParam0 = 0.7f;
    float viewDistance = 0.0f;
    float billboardParam0 = 0.0f;
    float storedParam1 = 0.5f;
    float storedParam2 = 0.0f;
    float storedParam3 = 1.0f;
    float storedParam4 = 0.0f;
    float storedParam5 = 0.0f;
    float storedParam6 = 1.0f;
    float billboardParam1 = 0.2f;
    float billboardParam2 = 1.0f;
    TerrainChunkIndexList chunkIndices;
    TerrainLayerMaskTable masks;
    float storedParam7 = 0.0f;
    float storedParam8 = 0.0f;
    float storedParam9 = -10000.0f;
    float storedParam10 = 10000.0f;
    float storedParam11 = 0.0f;
    float storedParam12 = 0.0f;
    u32 parameterA = 1000000;
    Array<VegetationDrawRecord, kMemoryTagTerrain> drawRecords;
    String label;

private:
    void ReadResource(File& file);
    void ReadEntries(File& file, u8 version);
};
