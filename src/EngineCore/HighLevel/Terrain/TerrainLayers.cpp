/*
 * Writes and copies the three layer kinds field by field, with the chunk masks handled by two
 * helpers that the material and height layers share. The chunk index list drives the masks: it
 * sets which chunks are written and in what order, and the table only supplies the weights. Each
 * Write puts its fields out in the order of the record, which differs from the member order, so
 * reordering the calls changes the format. The copies go on after a failed allocation and report
 * it at the end, so a false result leaves a partly filled layer.
 */
#include "EngineCore/HighLevel/Terrain/TerrainLayers.h"

#include "EngineCore/HighLevel/Terrain/TerrainHeightMap.h"
#include "EngineCore/LowLevel/Core/Base/Memory.h"
#include "EngineCore/LowLevel/Core/Files/File.h"

// Sections: shared helpers, material layer, curve layer, height layer.

// [SECTION] Shared helpers

namespace terrain_layers {

// Appends to the target and never clears it, so masks the target already holds survive the call.
// The result gathers failures over the whole loop.
bool CopyMasks(const TerrainChunkIndexList& fromIndices, const TerrainLayerMaskTable& fromMasks,
               TerrainChunkIndexList& indices, TerrainLayerMaskTable& masks) {
    bool ok = true;
    for (u32 i = 0; i < fromIndices.GetCount(); ++i) {
        const u32 chunk = fromIndices[i];
        // A chunk that already has a mask is skipped, so the source indices 5, 7, 5 end up as 5,
        // 7.
        if (masks.Find(chunk, nullptr)) {
            continue;
        }
        // The index goes in before the key. If only the key fails, the index stays without a mask,
        // and WriteMasks later writes an empty one for it.
        if (indices.Add(chunk) < 0 || !masks.AddKey(chunk)) {
            ok = false;
            continue;
        }
        u32 from = 0;
        u32 to = 0;
        // A source index without a mask fails the first lookup, and the new key keeps its default
        // mask of size 0, which means full weight.
        if (fromMasks.Find(chunk, &from) && masks.Find(chunk, &to)) {
            // CopyFrom stands left of the && so that it still runs for this chunk after an earlier
            // one has failed.
            ok = masks.GetValueAt(to).CopyFrom(fromMasks.GetValueAt(from)) && ok;
        }
    }
    return ok;
}

// Masks whose chunk is not in the index list are not written.
bool WriteMasks(File& file, const TerrainChunkIndexList& indices, TerrainLayerMaskTable& masks) {
    file.WriteUInt16(static_cast<u16>(indices.GetCount()));
    TerrainLayerMask empty;
    for (u32 i = 0; i < indices.GetCount(); ++i) {
        file.WriteUInt16(static_cast<u16>(indices[i]));
        u32 at = 0;
        if (masks.Find(indices[i], &at)) {
            // Write may collapse a mask of all 255 to size 0, so saving can change the table; this
            // is why the table is not const here.
            masks.GetValueAt(at).Write(file);
        } else {
            empty.Write(file);
        }
    }
    return true;
}

void WriteColour(File& file, u32 rgba) {
    file.WriteUInt32(rgba);
}

u32 ReadColour(File& file) {
    return file.ReadUInt32();
}

}  // namespace terrain_layers

// [SECTION] Material layer

bool TerrainMaterialLayer::Write(File& file) {
    file.WriteUInt8(byte0);
    file.WriteUInt8(byte2);
    file.WriteUInt8(flags);
    file.WriteString(textureName0);
    file.WriteString(textureName1);
    file.WriteVector2(vector0);
    file.WriteVector2(vector1);
    // value0 comes last in the record, after both ranges, although it is declared before them.
    for (float value : {value1, value2, value3, value4, rangeAMin, rangeAMax, rangeBMin, rangeBMax, value0}) {
        file.WriteFloat(value);
    }
    file.WriteUInt16(word0);
    terrain_layers::WriteMasks(file, chunkIndices, masks);
    file.WriteString(label);
    terrain_layers::WriteColour(file, colour);
    return true;
}

// The masks are merged by CopyMasks, not replaced, so a target that already had a mask for a chunk
// would keep its old weights.
bool TerrainMaterialLayer::CopyFrom(const TerrainMaterialLayer& other) {
    byte0 = other.byte0;
    flags = other.flags;
    byte2 = other.byte2;
    textureName0.Set(other.textureName0);
    textureName1.Set(other.textureName1);
    colour = other.colour;
    vector0 = other.vector0;
    vector1 = other.vector1;
    value0 = other.value0;
    rangeAMin = other.rangeAMin;
    rangeAMax = other.rangeAMax;
    rangeBMin = other.rangeBMin;
    rangeBMax = other.rangeBMax;
    value1 = other.value1;
    value2 = other.value2;
    value3 = other.value3;
    value4 = other.value4;
    word0 = other.word0;
    label.Set(other.label);
    return terrain_layers::CopyMasks(other.chunkIndices, other.masks, chunkIndices, masks);
}

// The pointer leads into the table itself, so use it before the table is changed again.
const TerrainLayerMask* TerrainMaterialLayer::FindMask(u32 chunk) const {
    u32 at = 0;
    return masks.Find(chunk, &at) ? &masks.GetValueAt(at) : nullptr;
}

// [SECTION] Curve layer

bool TerrainCurveLayer::Write(File& file) const {
    file.WriteString(name);
    file.WriteUInt8(byte0);
    file.WriteUInt8(flags);
    file.WriteString(textureName0);
    file.WriteString(textureName1);
    file.WriteFloat(value0);
    terrain_layers::WriteColour(file, colour);
    file.WriteFloat(value1);
    file.WriteFloat(value2);
    file.WriteUInt16(static_cast<u16>(curves.GetCount()));
    for (u32 c = 0; c < curves.GetCount(); ++c) {
        const Curve* curve = curves[c];
        file.WriteUInt8(curve->GetType());
        // Only the type and the point positions of a curve are stored.
        file.WriteUInt16(static_cast<u16>(curve->GetPointCount()));
        for (u32 p = 0; p < curve->GetPointCount(); ++p) {
            file.WriteVector3(curve->GetPoint(p).position);
        }
    }
    file.WriteUInt16(static_cast<u16>(chunkIndices.GetCount()));
    for (u32 i = 0; i < chunkIndices.GetCount(); ++i) {
        file.WriteUInt16(static_cast<u16>(chunkIndices[i]));
    }
    return true;
}

bool TerrainCurveLayer::CopyFrom(const TerrainCurveLayer& other) {
    name.Set(other.name);
    byte0 = other.byte0;
    flags = other.flags;
    textureName0.Set(other.textureName0);
    textureName1.Set(other.textureName1);
    colour = other.colour;
    value0 = other.value0;
    value1 = other.value1;
    value2 = other.value2;
    ClearCurves();
    bool ok = true;
    for (u32 c = 0; c < other.curves.GetCount(); ++c) {
        Curve* copy = MEM_NEW(kMemoryTagTerrain, Curve, *other.curves[c]);
        // A copy that the array cannot take is deleted here because nothing else would own it. The
        // loop then goes on with the next curve.
        if (copy == nullptr || curves.Add(copy) < 0) {
            MEM_DELETE(copy);
            ok = false;
        }
    }
    chunkIndices = other.chunkIndices;
    // The assignment gives no result of its own, so a shorter list is the sign that the indices
    // could not be held.
    return ok && chunkIndices.GetCount() == other.chunkIndices.GetCount();
}

void TerrainCurveLayer::ClearCurves() {
    for (u32 c = 0; c < curves.GetCount(); ++c) {
        MEM_DELETE(curves[c]);
    }
    curves.Clear(true);
}

// [SECTION] Height layer

namespace {

// A missing map is the single byte 0. Otherwise the type byte is followed by the name alone, so
// the heights themselves are not part of the layer record.
void WriteHeightMapReference(File& file, const TerrainHeightMap* map) {
    if (map == nullptr) {
        file.WriteUInt8(0);
        return;
    }
    file.WriteUInt8(static_cast<u8>(TerrainHeightMap::kType));
    file.WriteString(map->GetName());
}

// Hands the pointer back so that taking a reference and storing it is one step; null passes
// through.
TerrainHeightMap* Retained(TerrainHeightMap* map) {
    if (map != nullptr) {
        map->AddRef();
    }
    return map;
}

}  // namespace

// The fixed part is 3 bytes, 6 floats and the 8 floats of extra, 59 bytes in all, followed by the
// two map references and the masks.
bool TerrainHeightLayer::Write(File& file) {
    file.WriteUInt8(byte1);
    file.WriteUInt8(byte2);
    file.WriteUInt8(byte0);
    for (float value : {value0, value1, rangeAMin, rangeAMax, rangeBMin, rangeBMax}) {
        file.WriteFloat(value);
    }
    for (float value : extra) {
        file.WriteFloat(value);
    }
    WriteHeightMapReference(file, heightMap0);
    WriteHeightMapReference(file, heightMap1);
    return terrain_layers::WriteMasks(file, chunkIndices, masks);
}

bool TerrainHeightLayer::CopyFrom(const TerrainHeightLayer& other) {
    byte0 = other.byte0;
    byte1 = other.byte1;
    byte2 = other.byte2;
    value0 = other.value0;
    value1 = other.value1;
    rangeAMin = other.rangeAMin;
    rangeAMax = other.rangeAMax;
    rangeBMin = other.rangeBMin;
    rangeBMax = other.rangeBMax;
    for (u32 i = 0; i < 8; ++i) {
        extra[i] = other.extra[i];
    }
    // The old references must go before the pointers are overwritten, or they could no longer be
    // released.
    ReleaseHeightMaps();
    heightMap0 = Retained(other.heightMap0);
    heightMap1 = Retained(other.heightMap1);
    return terrain_layers::CopyMasks(other.chunkIndices, other.masks, chunkIndices, masks);
}

// Each pointer is set to null after its release, so the destructor finds nothing left to release
// if this ran before.
void TerrainHeightLayer::ReleaseHeightMaps() {
    if (heightMap0 != nullptr) {
        heightMap0->Release();
        heightMap0 = nullptr;
    }
    if (heightMap1 != nullptr) {
        heightMap1->Release();
        heightMap1 = nullptr;
    }
}
