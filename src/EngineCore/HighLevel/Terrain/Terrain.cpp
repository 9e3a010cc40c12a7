/*
 * Builds, edits and frees the pieces a terrain holds: its chunks, material layers, curve layers
 * and curves. Chunks live by value in their array, while layers and curves are raw pointers that
 * the lists own, so removal frees the item first and then closes its slot. Chunk edits set change
 * bits and then ask the chunk tree to sync, and the tree is built only after the bounds and grid
 * size have been recomputed from the chunk boxes. Out-of-range indices are turned away quietly, so
 * callers need no checks of their own.
 */
#include "EngineCore/HighLevel/Terrain/Terrain.h"

#include "EngineCore/HighLevel/Object/Object.h"
#include "EngineCore/HighLevel/Object/ObjectFactory.h"
#include "EngineCore/HighLevel/Terrain/TerrainLayerKeys.h"
#include "EngineCore/Kernel/Kernel.h"
#include "EngineCore/LowLevel/Core/Base/Log.h"
#include "EngineCore/LowLevel/Core/Files/File.h"
#include "EngineCore/LowLevel/Core/Files/FileManager.h"

// [SECTION] Chunks

bool Terrain::AddChunk(u32& index) {
    // Set before anything can fail, so a caller that ignores the result still holds an index that
    // matches no chunk.
    index = 0xFFFFFFFFu;
    TerrainChunk* chunk = mChunks.AddDefault();
    if (chunk == nullptr) {
        return false;
    }
    chunk->flags = 0;
    chunk->SetBox({{-16.0f, -16.0f, -16.0f}, {16.0f, 16.0f, 16.0f}});
    ObjectFactory* factory = Kernel::GetInstance()->GetObjectFactory();
    if (factory == nullptr) {
        factory = ObjectFactory::GetCurrent();
    }
    // Without a factory, or when creation fails, the chunk is still added and simply has no
    // object; the result stays true.
    Object* object = factory != nullptr ? factory->CreateObject(kChunkObjectKinds, 0) : nullptr;
    if (object != nullptr) {
        // SetObject takes the chunk's own reference, so the one from creation is dropped right
        // after. Releasing first could destroy the object before the chunk holds it.
        chunk->SetObject(object);
        object->Release();
    }
    index = mChunks.GetCount() - 1;
    return true;
}

void Terrain::ComputeBounds() {
    if (mChunks.GetCount() == 0) {
        mBoundingBox = {};
        mChunkColumns = 0;
        mChunkRows = 0;
        return;
    }
    // The first chunk counts as one column and one row; each later growth of the box along x or z
    // adds another. Chunks spanning x -16..16, 16..48 and 48..80 move hi.x from 16 to 48 to 80 and
    // give 3 columns. The count therefore relies on chunks arriving in an order where every new
    // column or row extends the box.
    mBoundingBox = mChunks[0].GetBox();
    u32 columns = 1;
    u32 rows = 1;
    Vector3& lo = mBoundingBox.min;
    Vector3& hi = mBoundingBox.max;
    for (u32 i = 1; i < mChunks.GetCount(); ++i) {
        const TerrainChunk& c = mChunks[i];
        // The half-unit slack keeps rounding in the boxes from counting as a new column: with hi.x
        // at 16, a chunk reaching 16.3 changes neither the count nor the box.
        if (c.boundsMax.x > hi.x + 0.5f) {
            hi.x = c.boundsMax.x;
            ++columns;
        }
        if (c.boundsMin.x < lo.x - 0.5f) {
            lo.x = c.boundsMin.x;
            ++columns;
        }
        // Height takes no part in the grid count, so it needs no slack and follows the boxes
        // exactly.
        if (c.boundsMax.y > hi.y) {
            hi.y = c.boundsMax.y;
        }
        if (c.boundsMin.y < lo.y) {
            lo.y = c.boundsMin.y;
        }
        if (c.boundsMax.z > hi.z + 0.5f) {
            hi.z = c.boundsMax.z;
            ++rows;
        }
        if (c.boundsMin.z < lo.z - 0.5f) {
            lo.z = c.boundsMin.z;
            ++rows;
        }
    }
    // The counts are stored in 16 bits; clamping keeps a larger one from wrapping to a small
    // number.
    mChunkColumns = static_cast<u16>(columns > 0xFFFFu ? 0xFFFFu : columns);
    mChunkRows = static_cast<u16>(rows > 0xFFFFu ? 0xFFFFu : rows);
}

bool Terrain::BuildChunkTree() {
    ComputeBounds();
    return mChunkTree.Build(this);
}

void Terrain::SetChunkGeometryChanged(u32 index, bool on) {
    if (index >= mChunks.GetCount()) {
        return;
    }
    mChunks[index].SetGeometryChanged(on);
    if (on) {
        mChunkTree.SyncTextureNames();
    }
}

void Terrain::SetChunkTextureChanged(u32 index, u32 slot, bool on) {
    if (index >= mChunks.GetCount() || slot > 2) {
        return;
    }
    TerrainChunk& chunk = mChunks[index];
    const String* names[3] = {&chunk.textureName0, &chunk.textureName1, &chunk.textureName2};
    if (slot == 0) {
        chunk.SetTexture0Changed(on);
    } else if (slot == 1) {
        chunk.SetTexture1Changed(on);
    } else {
        chunk.SetTexture2Changed(on);
    }
    // The preloaded file goes whether the bit is set or cleared, and before the tree is told of
    // the change.
    if (!names[slot]->IsEmpty()) {
        if (FileManager* files = Kernel::GetInstance()->GetFileManager()) {
            files->ReleasePreloadedFile(*names[slot]);
        }
    }
    if (on) {
        mChunkTree.SyncTextureNames();
    }
}

void Terrain::SetTexturePath(const String& folder) {
    mTexturePath.Set(folder);
    // An empty folder would become "/", the root.
    const u32 length = mTexturePath.GetTextLength();
    // The length test also guards the index: with length 0, length - 1 would wrap around.
    if (length > 0 && mTexturePath.GetText()[length - 1] != '/') {
        mTexturePath.AppendChar('/');
    }
}

// ---- editing

bool Terrain::FindNearestChunk(i32& index, const Vector3& point) const {
    index = -1;
    float best = 0.0f;
    for (u32 i = 0; i < mChunks.GetCount(); ++i) {
        // The box centre is only the fallback; a chunk with an object has it overwritten by the
        // object's global position.
        Vector3 position = mChunks[i].GetBox().Center();
        if (const Object* object = mChunks[i].GetObject()) {
            object->GetTransform().GetGlobalTranslation(position);
        }
        const float distance = (position - point).LengthSquared();
        // A negative index means nothing is chosen yet, so the first chunk is taken whatever best
        // holds. Squared distances order the same as real ones, and on a tie the lower index
        // stays.
        if (index < 0 || distance < best) {
            best = distance;
            index = static_cast<i32>(i);
        }
    }
    return index >= 0;
}

bool Terrain::BuildGroundQuad(const Vector2& centre, const Vector2& size, TerrainGroundVertexList& vertices) {
    // The first component of centre and size runs along world z, the second along x. Centre (10,
    // 20) with size (4, 6) spans x 17..23 and z 8..12.
    const float x0 = centre.y - size.y * 0.5f;
    const float x1 = centre.y + size.y * 0.5f;
    const float z0 = centre.x - size.x * 0.5f;
    const float z1 = centre.x + size.x * 0.5f;
    const TerrainGroundVertex quad[4] = {
        {{x0, 0.0f, z0}, {-1.0f, -1.0f}},
        {{x1, 0.0f, z0}, {-1.0f, 1.0f}},
        {{x1, 0.0f, z1}, {1.0f, 1.0f}},
        {{x0, 0.0f, z1}, {1.0f, -1.0f}},
    };
    for (const TerrainGroundVertex& vertex : quad) {
        if (vertices.Add(vertex) < 0) {
            break;
        }
    }
    return vertices.GetCount() != 0;
}

namespace {

// A new T appended to list; null (nothing kept) when either fails.
template <typename T>
T* AddOwned(Array<T*, kMemoryTagTerrain>& list) {
    T* item = MEM_NEW(kMemoryTagTerrain, T);
    // The list stores plain pointers, so an item it could not take has no owner and must be freed
    // here.
    if (item != nullptr && list.Add(item) < 0) {
        MEM_DELETE(item);
        item = nullptr;
    }
    return item;
}

}  // namespace

TerrainMaterialLayer* Terrain::AddMaterialLayer() {
    return AddOwned(mMaterialLayers);
}

void Terrain::RemoveMaterialLayer(u32 index) {
    if (index >= mMaterialLayers.GetCount()) {
        return;
    }
    // Runs while the layer is still in the list, because the helper is handed both the list and
    // the index.
    terrain_layer_keys::RemoveLayerKey(mChunks, mMaterialLayers, index, &TerrainChunk::materialLayers);
    MEM_DELETE(mMaterialLayers[index]);
    mMaterialLayers.RemoveAt(index);
}

void Terrain::ClearMaterialLayers() {
    for (u32 i = 0; i < mMaterialLayers.GetCount(); ++i) {
        MEM_DELETE(mMaterialLayers[i]);
    }
    mMaterialLayers.Clear(true);
}

TerrainCurveLayer* Terrain::AddCurveLayer() {
    return AddOwned(mCurveLayers);
}

void Terrain::RemoveCurveLayer(u32 index) {
    if (index >= mCurveLayers.GetCount()) {
        return;
    }
    // Unlike the removal of a material layer, this renumbers no keys in the chunks.
    MEM_DELETE(mCurveLayers[index]);
    mCurveLayers.RemoveAt(index);
}

void Terrain::ClearCurveLayers() {
    for (u32 i = 0; i < mCurveLayers.GetCount(); ++i) {
        MEM_DELETE(mCurveLayers[i]);
    }
    mCurveLayers.Clear(true);
}

Curve* Terrain::AddCurve(u32 layer) {
    TerrainCurveLayer* record = GetCurveLayer(layer);
    if (record == nullptr) {
        return nullptr;
    }
    return AddOwned(record->curves);
}

Curve* Terrain::GetCurve(u32 layer, u32 curve) const {
    const TerrainCurveLayer* record = GetCurveLayer(layer);
    // The null test must come first, since a layer index past the count yields no record to read
    // curves from.
    return record != nullptr && curve < record->curves.GetCount() ? record->curves[curve] : nullptr;
}

void Terrain::RemoveCurve(u32 layer, u32 curve) {
    TerrainCurveLayer* record = GetCurveLayer(layer);
    if (record == nullptr || curve >= record->curves.GetCount()) {
        return;
    }
    MEM_DELETE(record->curves[curve]);
    record->curves.RemoveAt(curve);
}

void Terrain::RemoveCurvePoint(u32 layer, u32 curve, u32 point) {
    Curve* record = GetCurve(layer, curve);
    // GetCurve already answers null for a bad layer or curve index, leaving only the point to
    // check.
    if (record != nullptr && point < record->GetPointCount()) {
        record->RemovePoint(point);
    }
}
