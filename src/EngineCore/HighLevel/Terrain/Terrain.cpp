#include "EngineCore/HighLevel/Terrain/Terrain.h"

#include <new>

#include "EngineCore/LowLevel/Core/Base/Log.h"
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
