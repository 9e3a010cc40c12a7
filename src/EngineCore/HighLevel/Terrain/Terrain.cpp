#include "EngineCore/HighLevel/Terrain/Terrain.h"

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
