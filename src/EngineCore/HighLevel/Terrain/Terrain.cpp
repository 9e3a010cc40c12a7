#include "EngineCore/HighLevel/Terrain/Terrain.h"

#include <new>

#include "EngineCore/LowLevel/Core/Base/Log.h"
#include "EngineCore/HighLevel/Object/Object.h"
#include "EngineCore/LowLevel/Core/Files/File.h"

bool Terrain::Load(File& file) {
    mData.Reset(false);
    const u32 count = file.GetBytesLeft();
    if (count == 0) {
        return true;
    }
    if (!mData.Append(count, file.GetBuffer().GetData() + file.GetPosition())) {
        Log::Error(0, "Cannot allocate memory for the terrain");
        return false;
    }
    file.SetPosition(file.GetPosition() + count);
    return true;
}

bool Terrain::Save(File& file) const {
    return mData.GetSize() == 0 || file.WriteData(mData.GetData(), 1, mData.GetSize());
}

void Terrain::SetTexturePath(const String& folder) {
    mTexturePath.Set(folder);
    // An empty folder would become "/", the root.
    const u32 length = mTexturePath.GetTextLength();
    if (length > 0 && mTexturePath.GetText()[length - 1] != '/') {
        mTexturePath.AppendChar('/');
    }
}

// [SECTION] Drawing records

Terrain::LayerRecord* Terrain::AddLayerRecord() {
    LayerRecord* record = new (std::nothrow) LayerRecord();
    if (record == nullptr) {
        return nullptr;
    }
    if (mLayerRecords.Add(record) < 0) {
        delete record;
        return nullptr;
    }
    return record;
}

void Terrain::ClearLayerRecords() {
    for (u32 i = 0; i < mLayerRecords.GetCount(); ++i) {
        delete mLayerRecords[i];
    }
    mLayerRecords.Clear(true);
}

// ---- editing

bool Terrain::FindNearestChunk(i32& index, const Vector3& point) const {
    index = -1;
    float best = 0.0f;
    for (u32 i = 0; i < mChunks.GetCount(); ++i) {
        Vector3 position = mChunks[i].GetBox().Center();
        if (const Object* object = GetChunkObject(i)) {
            object->GetTransform().GetGlobalTranslation(position);
        }
        const float distance = (position - point).LengthSquared();
        if (index < 0 || distance < best) {
            best = distance;
            index = static_cast<i32>(i);
        }
    }
    return index >= 0;
}

bool Terrain::BuildGroundQuad(const Vector2& centre, const Vector2& size, TerrainGroundVertexList& vertices) {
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
    if (item != nullptr && list.Add(item) < 0) {
        MEM_DELETE(item);
        item = nullptr;
    }
    return item;
}

}  // namespace

TerrainMaterialLayer* Terrain::AddMaterialLayer() { return AddOwned(mMaterialLayers); }

void Terrain::ClearMaterialLayers() {
    for (u32 i = 0; i < mMaterialLayers.GetCount(); ++i) {
        MEM_DELETE(mMaterialLayers[i]);
    }
    mMaterialLayers.Clear(true);
}

TerrainCurveLayer* Terrain::AddCurveLayer() { return AddOwned(mCurveLayers); }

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
    if (record != nullptr && point < record->GetPointCount()) {
        record->RemovePoint(point);
    }
}
