/*
 * Loads, saves, resizes and samples a rectangular map of float heights kept as a resource. Load
 * checks the file's count against its size before it touches the members, and Save writes the same
 * fields in the same order. GetHeightAt maps each coordinate through SpanOf and blends four
 * samples. The size and the array can disagree after a failed Reload or Resize, so GetHeightAt
 * tests the sample count before it indexes.
 */
#include "EngineCore/HighLevel/Terrain/TerrainHeightMap.h"

#include <cfloat>
#include <cmath>

#include "EngineCore/LowLevel/Core/Base/Convert.h"
#include "EngineCore/LowLevel/Core/Base/Log.h"
#include "EngineCore/LowLevel/Core/Base/Memory.h"
#include "EngineCore/LowLevel/Core/Files/File.h"

namespace {

constexpr u32 kLogLoadSave = 3;

// Index and weight along one side: i0 = floor(t * size) within 0..size-1
// (below 0 and NaN give 0), i1 the next within size - 1, weight 1 when
// both are the last.
struct MapSpan {
    u32 i0;
    u32 i1;
    float weight;
};

// Scales by size, not size - 1, so the last sample is held over the final 1 / size of the range:
// for size 4, t = 0.6 gives samples 2 and 3 with weight 0.4, while t = 0.9 gives sample 3 alone.
// The size must not be 0, since size - 1 would wrap.
MapSpan SpanOf(float t, u32 size) {
    const float scaled = t > 0.0f ? t * static_cast<float>(size) : 0.0f;
    const u32 whole = SaturateCast<u32>(std::floor(scaled));
    MapSpan span;
    span.i0 = whole < size - 1 ? whole : size - 1;
    span.i1 = span.i0 + 1 < size - 1 ? span.i0 + 1 : size - 1;
    span.weight = span.i0 == span.i1 ? 1.0f : scaled - static_cast<float>(span.i0);
    return span;
}

}  // namespace

bool TerrainHeightMap::Create(TerrainHeightMap** out) {
    TerrainHeightMap* map = MEM_NEW(kMemoryTagTerrain, TerrainHeightMap);
    if (map == nullptr) {
        Log::Error(kLogLoadSave, "Not enough memory to allocate height map.");
        return false;
    }
    *out = map;
    return true;
}

// Turns Create's false into null for callers that expect a pointer.
Resource* TerrainHeightMap::CreateResource() {
    TerrainHeightMap* map = nullptr;
    return Create(&map) ? map : nullptr;
}

TerrainHeightMap::TerrainHeightMap() : Resource(kType) {
    SetFlag(kFlagSavable);
}

TerrainHeightMap::~TerrainHeightMap() {
    mHeights.Clear(true);
}

// The loading mark is set first and taken back on each way out; a new early return has to do the
// same.
bool TerrainHeightMap::Load() {
    SetLoading(true);
    File file;
    u8 version = 0;
    if (!BeginLoad(file, &version, kVersion)) {
        SetLoading(false);
        return false;
    }
    const u16 width = file.ReadUInt16();
    const u16 height = file.ReadUInt16();
    const u16 word = file.ReadUInt16();
    const u8 byte0 = file.ReadUInt8();
    const u8 byte1 = file.ReadUInt8();
    // Checked below against the bytes left divided by 4, because count * 4 can overflow 32 bits:
    // 0x40000001 would come out as 4.
    const u32 count = file.ReadUInt32();
    // The count must match the size and fit in the file: sampling indexes
    // by the size.
    if (file.HasOverrun() || count > file.GetBytesLeft() / 4 || count != static_cast<u32>(width) * height) {
        Log::WarningF(kLogLoadSave, "Trying to load corrupted resource file '%s'", GetName().GetText());
        file.Close();
        SetLoading(false);
        return false;
    }
    mWidth = width;
    mHeight = height;
    mExtraWord = word;
    mExtraByte0 = byte0;
    mExtraByte1 = byte1;
    // The samples are the file's alone, whatever the map held.
    mHeights.Clear(false);
    mHeights.Reserve(count);
    for (u32 i = 0; i < count; ++i) {
        const float value = file.ReadFloat();
        mHeights.Add(value);
    }
    file.Close();
    SetLoading(false);
    return true;
}

bool TerrainHeightMap::Reload() {
    // Emptied before the file is opened, so unlike a plain Load a failed reload loses the samples,
    // and GetHeightAt then answers 1.0.
    mHeights.Clear(false);
    return Load();
}

bool TerrainHeightMap::Save() {
    File file;
    if (!BeginSave(file, kVersion)) {
        return false;
    }
    file.WriteUInt16(mWidth);
    file.WriteUInt16(mHeight);
    file.WriteUInt16(mExtraWord);
    file.WriteUInt8(mExtraByte0);
    file.WriteUInt8(mExtraByte1);
    file.WriteUInt32(mHeights.GetCount());
    if (mHeights.GetCount() > 0) {
        file.WriteData(mHeights.GetItems(), 4, mHeights.GetCount());
    }
    file.Close();
    // Reached only after the data is written; when BeginSave fails the map keeps its modified
    // state.
    SetModified(false);
    return true;
}

float TerrainHeightMap::GetHeightAt(float u, float v) const {
    const u32 width = mWidth;
    const u32 height = mHeight;
    if (width == 0 || height == 0 || mHeights.GetCount() < width * height) {
        return 1.0f;
    }
    const MapSpan x = SpanOf(u, width);
    const MapSpan z = SpanOf(v, height);
    const float tx = x.weight;
    const float tz = z.weight;
    const float* h = mHeights.GetItems();
    // Blends along x within the two rows, then between the rows along z.
    return (1.0f - tz) * ((1.0f - tx) * h[x.i0 + z.i0 * width] + tx * h[x.i1 + z.i0 * width]) +
           tz * ((1.0f - tx) * h[x.i0 + z.i1 * width] + tx * h[x.i1 + z.i1 * width]);
}

void TerrainHeightMap::Fill(float value) {
    if (static_cast<u32>(mWidth) + mHeight == 0) {
        return;
    }
    for (u32 i = 0; i < mHeights.GetCount(); ++i) {
        mHeights[i] = value;
    }
}

void TerrainHeightMap::GetMinMax(float& least, float& most) const {
    least = FLT_MAX;
    most = -FLT_MAX;
    for (u32 i = 0; i < mHeights.GetCount(); ++i) {
        least = mHeights[i] < least ? mHeights[i] : least;
        most = mHeights[i] > most ? mHeights[i] : most;
    }
}

bool TerrainHeightMap::Resize(u16 width, u16 height) {
    if (width == mWidth && height == mHeight) {
        return true;
    }
    // Fits in 32 bits even for 65535 * 65535.
    const u32 count = static_cast<u32>(width) * height;
    mHeights.Clear(true);
    if (!mHeights.Reserve(count)) {
        return false;
    }
    for (u32 i = 0; i < count; ++i) {
        mHeights.Add(0.0f);
    }
    // The new size is stored once its samples exist, all of them 0.0; earlier heights are not
    // carried over.
    mWidth = width;
    mHeight = height;
    return true;
}
