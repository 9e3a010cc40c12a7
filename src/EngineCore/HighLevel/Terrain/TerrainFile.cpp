// The terrain's part of a scene file, its seam stitching and its layer
// lists.
//
// Sections: layer lists, neighbours and stitching, reading, writing.

#include <cmath>

#include "EngineCore/HighLevel/Terrain/Terrain.h"
#include "EngineCore/HighLevel/Terrain/TerrainHeightMap.h"
#include "EngineCore/HighLevel/Terrain/TerrainLayerKeys.h"
#include "EngineCore/HighLevel/Terrain/TerrainRecordGuards.h"
#include "EngineCore/Kernel/Kernel.h"
#include "EngineCore/LowLevel/Core/Base/Log.h"
#include "EngineCore/LowLevel/Core/Base/Memory.h"
#include "EngineCore/LowLevel/Core/Files/File.h"
#include "EngineCore/LowLevel/Core/Math/Segment.h"
#include "EngineCore/LowLevel/Graphics/GFXParticleSystemUpdaterThread.h"
#include "EngineCore/LowLevel/Graphics/GFXTexture.h"

namespace {

// Each of these is the first file version that carries a field or section, so Load tests v >=
// constant. kVersionForcedLights is the exception: it is the last version for which Load switches
// chunk lights on itself, tested with v <=.
constexpr u8 kVersionBox = 11;
constexpr u8 kVersionTree = 12;
constexpr u8 kVersionFlags = 17;
constexpr u8 kVersionForcedLights = 21;
constexpr u8 kVersionEmissive = 26;
constexpr u8 kVersionColours = 4;
constexpr u8 kVersionQuads = 31;
constexpr u8 kVersionCurves = 32;
constexpr u8 kVersionWord0 = 34;
constexpr u8 kVersionWords = 38;
constexpr u32 kLogLoaded = 3;
// Smallest chunk record before and from the third name.
constexpr u32 kSmallestChunk = 59;
constexpr u32 kSmallestChunkWithThirdName = 63;
// kind, flags, colour, five floats and the entry count.
constexpr u32 kSmallestVegetationLayer = 28;

// Creates an item and hands it to the list, which then holds the owning pointer. The index is set
// to 0xFFFFFFFF up front, so a caller that ignores a false return still has no valid-looking
// index. When Add fails the new item is deleted here, so no half-added item is left behind.
template <typename T>
bool AddOwned(Array<T*, kMemoryTagTerrain>& list, u32& index) {
    index = 0xFFFFFFFFu;
    T* item = MEM_NEW(kMemoryTagTerrain, T);
    if (item == nullptr || list.Add(item) < 0) {
        MEM_DELETE(item);
        return false;
    }
    index = list.GetCount() - 1;
    return true;
}

// The part of one grid sample that has to agree on both sides of a seam.
struct SeamSample {
    float height;
    Vector3 normal;
};

// The grid accessors take q before p, so the swap is made here and callers can keep to (p, q)
// pairs. An empty grid reads as height 0 with a zero normal instead of being indexed.
SeamSample SampleAt(const TerrainHeightGrid& grid, u32 p, u32 q) {
    if (grid.GetSampleCount() == 0) {
        return {0.0f, {0.0f, 0.0f, 0.0f}};
    }
    return {grid.GetHeight(q, p), grid.GetNormal(q, p)};
}

}  // namespace

// [SECTION] Layer lists

bool Terrain::AddVegetationLayer(u32& index) {
    return AddOwned(mVegetationLayers, index);
}

void Terrain::RemoveVegetationLayer(u32 index) {
    if (index >= mVegetationLayers.GetCount()) {
        return;
    }
    // Chunks refer to vegetation layers by list index, so their keys are dealt with first, while
    // index still names this layer in the list.
    terrain_layer_keys::RemoveLayerKey(mChunks, mVegetationLayers, index, &TerrainChunk::vegetation);
    MEM_DELETE(mVegetationLayers[index]);
    mVegetationLayers.RemoveAt(index);
}

// Only the layers go; the keys held by chunks are not touched. CopyFrom removes the chunks before
// it calls this, so no key outlives its layer there.
void Terrain::RemoveAllVegetationLayers() {
    while (mVegetationLayers.GetCount() > 0) {
        const u32 last = mVegetationLayers.GetCount() - 1;
        MEM_DELETE(mVegetationLayers[last]);
        mVegetationLayers.RemoveAt(last);
    }
    mVegetationLayers.Clear(true);
}

bool Terrain::AddHeightLayer(u32& index) {
    return AddOwned(mHeightLayers, index);
}

void Terrain::RemoveHeightLayer(u32 index) {
    if (index >= mHeightLayers.GetCount()) {
        return;
    }
    // The list holds plain pointers, so the layer is deleted before its slot is removed. Unlike
    // vegetation layers, no chunk keys are updated here.
    MEM_DELETE(mHeightLayers[index]);
    mHeightLayers.RemoveAt(index);
}

void Terrain::RemoveAllHeightLayers() {
    for (u32 i = 0; i < mHeightLayers.GetCount(); ++i) {
        MEM_DELETE(mHeightLayers[i]);
    }
    mHeightLayers.Clear(true);
}

// [SECTION] Neighbours and stitching

i32 Terrain::GetNeighbour(u32 index, i32 dx, i32 dz) const {
    // Chunks are stored row by row, mChunkColumns to a row, and -1 stands for "no neighbour". The
    // zero column test also guards the modulo below.
    const u32 count = mChunks.GetCount();
    const u32 columns = mChunkColumns;
    if (index >= count || columns == 0) {
        return -1;
    }
    if (dx == 0 && dz == 0) {
        return -1;
    }
    const u32 column = index % columns;
    // Without the column tests a step sideways would wrap into another row: with 4 columns, chunk
    // 3 and dx = 1 would give chunk 4, the first of the next row. A step past the last row needs
    // no test here, because the range check at the end catches it.
    if ((dx > 0 && column + 1 >= columns) || (dx < 0 && column == 0) || (dz < 0 && index < columns)) {
        return -1;
    }
    // Only the signs of dx and dz count, so the result is at most one chunk away, diagonals
    // included. With 4 columns, chunk 5 with dx = 1 and dz = -1 has step -4 + 1 = -3 and gives
    // chunk 2. The signed 64-bit sum lets a negative result be seen instead of wrapping.
    const i64 step = (dz > 0 ? 1 : dz < 0 ? -1 : 0) * static_cast<i64>(columns) + (dx > 0 ? 1 : dx < 0 ? -1 : 0);
    const i64 neighbour = static_cast<i64>(index) + step;
    return neighbour >= 0 && neighbour < static_cast<i64>(count) ? static_cast<i32>(neighbour) : -1;
}

// Makes touching chunks agree along their common edges. Neighbouring grids each hold their own
// copy of the edge samples; both copies are replaced by the mean height and the normalised sum of
// the normals, so the chunks are modified in place.
void Terrain::StitchSeams() {
    struct Side {
        i32 dx, dz;
    };
    for (u32 i = 0; i < mChunks.GetCount(); ++i) {
        TerrainHeightGrid& grid = mChunks[i].heightGrid;
        const u32 n = grid.GetResolution();
        if (grid.GetSampleCount() == 0 || n == 0) {
            continue;
        }
        // The order must match the pairs table below, since neighbours[s] and pairs[s] are used
        // together: +x, -x, +z, -z.
        const Side sides[4] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
        i32 neighbours[4];
        for (u32 s = 0; s < 4; ++s) {
            neighbours[s] = GetNeighbour(i, sides[s].dx, sides[s].dz);
        }
        for (u32 a = 0; a < n; ++a) {
            for (u32 b = 0; b < n; ++b) {
                // This chunk's sample and the neighbour's, as (p, q) pairs.
                const struct {
                    // An inner sample matches no entry, an edge sample one and a corner two. With
                    // n = 33, the +x entry pairs this chunk's sample (32, a) with the neighbour's
                    // (0, a), and the -x entry is the mirror of that.
                    bool applies;
                    u32 p, q, np, nq;
                } pairs[4] = {
                    {b == n - 1, n - 1, a, 0, a},
                    {b == 0, 0, a, n - 1, a},
                    {a == n - 1, b, n - 1, b, 0},
                    {a == 0, b, 0, b, n - 1},
                };
                for (u32 s = 0; s < 4; ++s) {
                    if (!pairs[s].applies || neighbours[s] < 0) {
                        continue;
                    }
                    TerrainHeightGrid& other = mChunks[static_cast<u32>(neighbours[s])].heightGrid;
                    const bool empty = other.GetSampleCount() == 0;
                    // Samples are paired index by index, which only lines up when both grids have
                    // the same resolution. A neighbour with another resolution is left alone.
                    if (!empty && other.GetResolution() != n) {
                        continue;
                    }
                    const SeamSample mine = SampleAt(grid, pairs[s].p, pairs[s].q);
                    const SeamSample theirs = SampleAt(other, pairs[s].np, pairs[s].nq);
                    const Vector3 sum = mine.normal + theirs.normal;
                    const float length2 = sum.LengthSquared();
                    // Opposite or zero normals can cancel out, and dividing by a length near zero
                    // would give infinities or NaN. The result is then a zero normal, not a unit
                    // one.
                    const Vector3 normal =
                        length2 <= 1e-10f ? Vector3{0.0f, 0.0f, 0.0f} : sum * (1.0f / std::sqrt(length2));
                    const float height = (mine.height + theirs.height) * 0.5f;
                    grid.SetHeight(pairs[s].q, pairs[s].p, height);
                    grid.SetNormal(pairs[s].q, pairs[s].p, normal);
                    // Writing the same values to both sides closes the seam. The pair comes up
                    // again when the loop reaches the neighbour, but averaging two equal heights
                    // changes nothing. An empty grid has no samples to write to.
                    if (!empty) {
                        other.SetHeight(pairs[s].nq, pairs[s].np, height);
                        other.SetNormal(pairs[s].nq, pairs[s].np, normal);
                    }
                }
            }
        }
    }
}

// [SECTION] Queries

bool Terrain::Covers(float x, float z) const {
    // NaN would pass the box test.
    if (!std::isfinite(x) || !std::isfinite(z) || mChunks.GetCount() == 0 || mChunkColumns == 0 ||
        mChunkTree.GetChunkSize() == 0) {
        return false;
    }
    // The edges of the box count as covered, and y plays no part.
    return x >= mBoundingBox.min.x && x <= mBoundingBox.max.x && z >= mBoundingBox.min.z && z <= mBoundingBox.max.z;
}

// Packs what the sampling functions need into a small value. It keeps a raw pointer to this
// terrain, so it must not be used after the terrain is gone; the methods here build a new one for
// each query.
TerrainGridLayout Terrain::Layout() const {
    TerrainGridLayout layout;
    layout.bounds = mBoundingBox;
    layout.columns = mChunkColumns;
    layout.rows = mChunkRows;
    layout.chunkSize = static_cast<float>(mChunkTree.GetChunkSize());
    layout.owner = this;
    // The lambda captures nothing and gets the terrain back through owner. A chunk number past the
    // end gives null, not a bad reference.
    layout.getGrid = [](const void* owner, u32 chunk) -> const TerrainHeightGrid* {
        const Terrain* terrain = static_cast<const Terrain*>(owner);
        return chunk < terrain->mChunks.GetCount() ? &terrain->mChunks[chunk].heightGrid : nullptr;
    };
    return layout;
}

bool Terrain::GetHeightAndNormalAt(float x, float z, float& height, Vector3& normal) const {
    // Outside the terrain both outputs keep the values the caller put in them.
    if (!Covers(x, z)) {
        return false;
    }
    const TerrainGridLayout layout = Layout();
    height = SampleTerrainHeight(layout, x, z, true);
    normal = SampleTerrainNormal(layout, x, z, true);
    return true;
}

bool Terrain::GetHeightAt(float x, float z, float* height) const {
    if (!Covers(x, z)) {
        return false;
    }
    // A null height turns the call into a plain test of whether the point is covered.
    if (height != nullptr) {
        *height = SampleTerrainHeight(Layout(), x, z, true);
    }
    return true;
}

void Terrain::GetNormalAt(float x, float z, Vector3* normal) const {
    if (Covers(x, z) && normal != nullptr) {
        *normal = SampleTerrainNormal(Layout(), x, z, true);
    }
}

// Walks the segment in even steps and looks for the first step that goes from above the surface to
// on or below it, then narrows that step by halving. distanceSquared is measured from
// segment.start and is only written on a hit.
bool Terrain::IntersectRay(const Segment& segment, float& distanceSquared) const {
    const float chunkSize = static_cast<float>(mChunkTree.GetChunkSize());
    const u32 n = mChunks.GetCount() > 0 ? mChunks[0].heightGrid.GetResolution() : 0u;
    const Vector3 direction = segment.end - segment.start;
    const float length = std::sqrt(direction.LengthSquared());
    // A resolution below 2 would make n - 1 zero or wrap it around. Writing the length test as
    // !(length > 0) refuses NaN as well as zero.
    if (n < 2 || chunkSize <= 0.0f || !(length > 0.0f) || !std::isfinite(length)) {
        return false;
    }
    // Half the distance between two samples, using the first chunk's resolution for the whole
    // terrain. A chunk size of 64 with 33 samples a side has samples 2 apart, so the step is 1.
    const float step = 0.5f * chunkSize / static_cast<float>(n - 1);
    constexpr float kMaxSteps = 1048576.0f;
    // The cap is applied while the value is still a float, so a very long segment can't overflow
    // the cast to u32. Beyond 1048576 steps the steps grow longer instead of more numerous.
    const u32 steps = static_cast<u32>(std::fmin(std::ceil(length / step), kMaxSteps));
    // Height above the surface at parameter t; false off the terrain.
    auto above = [&](float t, float& diff) {
        const Vector3 p = segment.start + direction * t;
        float height = 0.0f;
        if (!GetHeightAt(p.x, p.z, &height)) {
            return false;
        }
        diff = p.y - height;
        return true;
    };
    float previous = 0.0f;
    bool known = above(0.0f, previous);
    for (u32 i = 1; i <= steps; ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(steps);
        float diff = 0.0f;
        const bool now = above(t, diff);
        // Both ends of the step must lie over the terrain. A segment that starts below the
        // surface, or comes in from the side below it, is no hit until it has risen above the
        // surface and gone down through it again.
        if (known && now && previous > 0.0f && diff <= 0.0f) {
            float t0 = static_cast<float>(i - 1) / static_cast<float>(steps);
            float t1 = t;
            // t0 stays above the surface while t1 is the far end. Halving stops once they are
            // within 0.001 units, which takes 10 rounds for a step of length 1 (1/1024), or after
            // 64 rounds if float precision gets in the way.
            for (int k = 0; k < 64 && (t1 - t0) * length > 1e-3f; ++k) {
                const float mid = 0.5f * (t0 + t1);
                float d = 0.0f;
                // A midpoint that is off the terrain is treated like one below the surface and
                // pulls t1 in.
                if (above(mid, d) && d > 0.0f) {
                    t0 = mid;
                } else {
                    t1 = mid;
                }
            }
            distanceSquared = (direction * t1).LengthSquared();
            return true;
        }
        known = now;
        previous = diff;
    }
    return false;
}

// [SECTION] Reading

void Terrain::WaitForQueries() {
    // Callers use this before they touch chunks, so the particle updater's thread is idle while
    // the chunk array or its grids change. With no updater there is nothing to wait for.
    if (GFXParticleSystemUpdaterThread* updater = Kernel::GetInstance()->GetParticleUpdater()) {
        updater->WaitIdle();
    }
}

void Terrain::RemoveChunk(u32 index) {
    if (index >= mChunks.GetCount()) {
        return;
    }
    WaitForQueries();
    mChunks.RemoveAt(index);
}

void Terrain::RemoveAllChunks() {
    WaitForQueries();
    mChunks.Clear(true);
}

// Reads the sections in file order, with the version byte deciding which fields exist. A refused
// count does not return at once: the remaining sections are still stepped through, and the single
// check at the end clears the terrain and returns false.
bool Terrain::Load(File& file) {
    WaitForQueries();
    const u8 v = file.ReadUInt8();
    bool refused = false;
    if (file.BeginReadChunk()) {
        u32 count = 0;
        if (v >= kVersionBox) {
            mBoundingBox.min = file.ReadVector3();
            mBoundingBox.max = file.ReadVector3();
            count = file.ReadUInt16();
            mChunkColumns = file.ReadUInt16();
            mChunkRows = file.ReadUInt16();
            if (v >= kVersionQuads) {
                mNodeMeshQuads = file.ReadUInt8();
            }
            if (v >= kVersionWord0) {
                mSettingWords[0] = file.ReadUInt16();
            }
            if (v >= kVersionWords) {
                mSettingWords[1] = file.ReadUInt16();
                mSettingWords[2] = file.ReadUInt16();
            }
        } else {
            count = file.ReadUInt16();
        }
        const u32 smallest = v >= TerrainChunk::kVersionThirdName ? kSmallestChunkWithThirdName : kSmallestChunk;
        // The count comes from the file, so it is checked against the bytes left before memory is
        // reserved. With 590 bytes left and a minimum of 59 per chunk, a count of 11 is refused.
        // Reserve includes the chunks already held because new ones are added behind them.
        if (count > file.GetBytesLeft() / smallest || !mChunks.Reserve(mChunks.GetCount() + count)) {
            refused = true;
        }
        for (u32 i = 0; i < count && !refused && !file.HasOverrun(); ++i) {
            u32 index = 0;
            if (!AddChunk(index)) {
                // The section end moves past the records left.
                break;
            }
            mChunks[index].Read(file, v);
        }
        // Files older than version 11 store no box, so it has to be worked out once the chunks are
        // in.
        if (v < kVersionBox) {
            ComputeBounds();
        }
        file.EndReadChunk();
    }
    if (file.BeginReadChunk()) {
        file.EndReadChunk();
    }
    if (file.BeginReadChunk()) {
        if (v >= kVersionColours) {
            // Colour 0 comes first in the section but only exists from version 26. Older files
            // begin with colour 1, and colour 0 keeps the value it had.
            if (v >= kVersionEmissive) {
                mColours[0] = terrain_layers::ReadColour(file);
            }
            for (u32 c = 1; c < 4; ++c) {
                mColours[c] = terrain_layers::ReadColour(file);
            }
        }
        file.EndReadChunk();
    }
    if (file.BeginReadChunk()) {
        const u32 count = file.ReadUInt16();
        // Same check as for the chunks: each layer takes at least 28 bytes, so a count that can't
        // fit in the bytes left is refused before any layer is created.
        if (count > file.GetBytesLeft() / kSmallestVegetationLayer) {
            refused = true;
        }
        for (u32 i = 0; i < count && !refused && !file.HasOverrun(); ++i) {
            u32 index = 0;
            if (!AddVegetationLayer(index)) {
                break;
            }
            TerrainVegetationLayer& layer = *mVegetationLayers[index];
            if (!layer.Read(file, v) || file.HasOverrun()) {
                break;
            }
            // The file lists chunks per layer, while chunks keep the layers they carry, so the
            // relation is turned round here. This needs the chunks to be loaded already. Chunk
            // numbers out of range are skipped, and the Find keeps a repeated number from adding
            // the key twice.
            for (u32 k = 0; k < layer.chunkIndices.GetCount(); ++k) {
                const u32 c = layer.chunkIndices[k];
                if (c < mChunks.GetCount() && !mChunks[c].vegetation.Find(index, nullptr)) {
                    mChunks[c].vegetation.AddKey(index);
                }
            }
        }
        file.EndReadChunk();
    }
    if (v >= kVersionCurves && file.BeginReadChunk()) {
        file.EndReadChunk();
    }
    if (v >= kVersionTree) {
        // The box is brought up to date before the tree is loaded or built.
        ComputeBounds();
        if (file.BeginReadChunk()) {
            const bool loaded = mChunkTree.Load(file, v, this);
            file.EndReadChunk();
            // A stored tree that can't be used is rebuilt from the terrain. After an overrun that
            // would be wasted work, because the whole load is rejected below.
            if (!loaded && !file.HasOverrun()) {
                mChunkTree.Build(this);
            }
        }
    } else {
        // Files before version 12 have no tree section, so the tree is always built.
        BuildChunkTree();
    }
    if (v >= kVersionFlags) {
        mFlags = file.ReadUInt32();
    }
    // Must come before the next step, which derives a second flag from this one.
    if (v <= kVersionForcedLights) {
        mFlags |= kFlagChunkLights;
    }
    // Up to version 38 per-pixel lighting follows the chunk lights flag, whatever the file stored
    // for it. A version 20 file ends up with both flags set; a version 30 file without chunk
    // lights has per-pixel lighting cleared.
    if (v < kVersionWords + 1) {
        mFlags =
            (mFlags & kFlagChunkLights) != 0 ? (mFlags | kFlagPerPixelLighting) : (mFlags & ~kFlagPerPixelLighting);
    }
    // Failure leaves an empty terrain, not a partly loaded one or the previous content.
    if (refused || file.HasOverrun()) {
        Log::ErrorF(terrain_records::kLogTerrain, "Trying to load corrupted resource file '%s'",
                    file.GetRequestedPath().GetText());
        Clear();
        return false;
    }
    Log::MessageF(kLogLoaded, "Terrain loaded (%d chunks, %d nodes, %d levels)", static_cast<int>(mChunks.GetCount()),
                  static_cast<int>(mChunkTree.GetNodeCount()), static_cast<int>(mChunkTree.GetDepth()));
    return true;
}

// [SECTION] Writing

bool Terrain::Save(File& file) {
    // Saving changes the live terrain: the box is recomputed, edge samples are averaged and each
    // grid's storage bits are set. The order of sections has to stay in step with Load.
    WaitForQueries();
    file.WriteUInt8(kFileVersion);
    file.BeginWriteChunk();
    ComputeBounds();
    StitchSeams();
    file.WriteVector3(mBoundingBox.min);
    file.WriteVector3(mBoundingBox.max);
    // Counts are stored in 16 bits, so a list must not hold more than 65535 entries.
    file.WriteUInt16(static_cast<u16>(mChunks.GetCount()));
    file.WriteUInt16(mChunkColumns);
    file.WriteUInt16(mChunkRows);
    file.WriteUInt8(mNodeMeshQuads);
    for (u16 word : mSettingWords) {
        file.WriteUInt16(word);
    }
    for (u32 i = 0; i < mChunks.GetCount(); ++i) {
        TerrainHeightGrid& grid = mChunks[i].heightGrid;
        const u8 storage = grid.GetStorage();
        // The terrain-wide flag decides the border normals bit for every grid, and the other
        // storage bits are kept. It is set before Write so that the chunk is written with it.
        grid.SetStorage((mFlags & kFlagBorderNormals) != 0
                            ? static_cast<u8>(storage | TerrainHeightGrid::kStorageBorderNormals)
                            : static_cast<u8>(storage & ~TerrainHeightGrid::kStorageBorderNormals));
        mChunks[i].Write(file);
    }
    file.EndWriteChunk();

    file.BeginWriteChunk();
    file.WriteUInt16(static_cast<u16>(mHeightLayers.GetCount()));
    for (u32 i = 0; i < mHeightLayers.GetCount(); ++i) {
        mHeightLayers[i]->Write(file);
    }
    file.EndWriteChunk();

    file.BeginWriteChunk();
    for (u32 colour : mColours) {
        terrain_layers::WriteColour(file, colour);
    }
    file.WriteUInt16(static_cast<u16>(mMaterialLayers.GetCount()));
    for (u32 i = 0; i < mMaterialLayers.GetCount(); ++i) {
        mMaterialLayers[i]->Write(file);
    }
    file.EndWriteChunk();

    file.BeginWriteChunk();
    file.WriteUInt16(static_cast<u16>(mVegetationLayers.GetCount()));
    for (u32 i = 0; i < mVegetationLayers.GetCount(); ++i) {
        mVegetationLayers[i]->Write(file);
    }
    file.EndWriteChunk();

    file.BeginWriteChunk();
    file.WriteUInt16(static_cast<u16>(mCurveLayers.GetCount()));
    for (u32 i = 0; i < mCurveLayers.GetCount(); ++i) {
        mCurveLayers[i]->Write(file);
    }
    file.EndWriteChunk();

    file.BeginWriteChunk();
    mChunkTree.Save(file);
    file.EndWriteChunk();
    // The flags come last and outside any section, which is where Load picks them up.
    file.WriteUInt32(mFlags);
    return true;
}

// [SECTION] Collection and copy

namespace {

constexpr i32 kTextureType = 1;

bool Wants(i32 filter, i32 type) {
    return filter == Resource::kAllTypes || filter == type;
}

bool Flagged(const Resource* resource, bool flaggedOnly) {
    return !flaggedOnly || resource->TestFlag4();
}

}  // namespace

// Adds the models used by vegetation layers, then lets each model add its own. The result is true
// if anything was added at either level.
bool Terrain::CollectModels(u32 kindMask, ObjectModelList& models) {
    bool any = false;
    for (u32 i = 0; i < mVegetationLayers.GetCount(); ++i) {
        const TerrainVegetationLayer& layer = *mVegetationLayers[i];
        if (layer.kind != TerrainVegetationLayer::kKindModel || layer.model == nullptr) {
            continue;
        }
        // Several layers may share a model, so the list is searched first and the model is added
        // once.
        bool listed = false;
        for (u32 m = 0; m < models.GetCount() && !listed; ++m) {
            listed = models[m] == layer.model;
        }
        if (!listed && models.Add(layer.model) >= 0) {
            any = true;
        }
        // The call stands left of || so that it runs even when any is already true. The other way
        // round, collection would stop after the first find. CollectDependencies follows the same
        // pattern.
        any = layer.model->CollectModels(kindMask, models) || any;
    }
    return any;
}

bool Terrain::CollectDependencies(i32 typeFilter, ResourceReferenceList& list, bool flaggedOnly,
                                  bool skipLayerResources) {
    bool any = false;
    const TerrainChunkTree& tree = mChunkTree;
    // Root nodes are asked for the texture objects they hold, which can be tested for the flag.
    // The remaining nodes are handled below by texture name.
    if (Wants(typeFilter, kTextureType)) {
        for (u32 r = 0; r < tree.GetRootCount(); ++r) {
            const TerrainChunkNode* node = tree.GetNode(static_cast<u32>(tree.GetRoot(r)));
            for (u32 slot = 0; node != nullptr && slot < 3; ++slot) {
                const GFXTexture* texture = node->Texture(slot);
                if (texture != nullptr && Flagged(texture, flaggedOnly)) {
                    any = AddResourceReference(list, kTextureType, texture->GetName()) || any;
                }
            }
        }
    }
    // Only names are at hand here, with no object to test, so the pass is left out when flagged
    // resources are asked for. Nodes with a negative parent are roots and were covered above.
    if ((mFlags & kFlagSkipNodeTextures) == 0 && !flaggedOnly && Wants(typeFilter, kTextureType)) {
        for (u32 i = 0; i < tree.GetNodeCount(); ++i) {
            const TerrainChunkNode& node = *tree.GetNode(i);
            if (node.parent < 0) {
                continue;
            }
            for (u32 slot = 0; slot < 3; ++slot) {
                if (!node.TextureName(slot).IsEmpty()) {
                    any = AddResourceReference(list, kTextureType, node.TextureName(slot)) || any;
                }
            }
        }
    }
    if (!skipLayerResources) {
        // The type test sits in the loop condition, so an unwanted type skips the loop altogether.
        for (u32 i = 0; i < mHeightLayers.GetCount() && Wants(typeFilter, TerrainHeightMap::kType); ++i) {
            for (const TerrainHeightMap* map : {mHeightLayers[i]->heightMap0, mHeightLayers[i]->heightMap1}) {
                if (map != nullptr && Flagged(map, flaggedOnly)) {
                    any = AddResourceReference(list, TerrainHeightMap::kType, map->GetName()) || any;
                }
            }
        }
        // Material layers are listed by texture name, so they too are left out when only flagged
        // resources are wanted.
        for (u32 i = 0; i < mMaterialLayers.GetCount() && !flaggedOnly && Wants(typeFilter, kTextureType); ++i) {
            for (const String* name : {&mMaterialLayers[i]->textureName0, &mMaterialLayers[i]->textureName1}) {
                if (!name->IsEmpty()) {
                    any = AddResourceReference(list, kTextureType, *name) || any;
                }
            }
        }
    }
    // Vegetation is collected even when skipLayerResources is set; that switch only covers height
    // and material layers.
    for (u32 i = 0; i < mVegetationLayers.GetCount(); ++i) {
        const TerrainVegetationLayer& layer = *mVegetationLayers[i];
        if (layer.kind == TerrainVegetationLayer::kKindBillboard && layer.texture != nullptr &&
            Flagged(layer.texture, flaggedOnly) && Wants(typeFilter, kTextureType)) {
            any = AddResourceReference(list, kTextureType, layer.texture->GetName()) || any;
        } else if (layer.kind == TerrainVegetationLayer::kKindModel && layer.model != nullptr) {
            any = layer.model->CollectResources(typeFilter, list, flaggedOnly, flaggedOnly) || any;
        }
    }
    return any;
}

void Terrain::UpdateChunkBounds(u32 index) {
    if (index >= mChunks.GetCount()) {
        return;
    }
    WaitForQueries();
    TerrainChunk& chunk = mChunks[index];
    // Read before it is overwritten, because the test below needs to know whether this chunk held
    // the lowest point.
    const float oldLow = chunk.boundsMin.y;
    const float low = chunk.heightGrid.GetMinHeight();
    const float high = chunk.heightGrid.GetMaxHeight();
    chunk.boundsMin.y = low;
    chunk.boundsMax.y = high;
    // The full recomputation runs if the chunk now reaches below or above the box, or if it
    // touched the box floor and has risen. With a floor at 2, a chunk whose low goes from 2 to 5
    // may have been the only one holding it there. The tree is given the new box so the two agree.
    if (low < mBoundingBox.min.y || (oldLow == mBoundingBox.min.y && low > oldLow) || high > mBoundingBox.max.y) {
        ComputeBounds();
        mChunkTree.SetBounds(mBoundingBox);
    }
}

// Replaces everything here with copies of the other terrain's content. The other terrain must be a
// different object, because the lists here are emptied before its lists are read. A failure does
// not stop the copy; it shows up in the result only.
bool Terrain::CopyFrom(const Terrain& other) {
    WaitForQueries();
    bool ok = true;
    mChunkTree.Clear();
    RemoveAllChunks();
    mBoundingBox = other.mBoundingBox;
    mChunkColumns = other.mChunkColumns;
    mChunkRows = other.mChunkRows;
    mNodeMeshQuads = other.mNodeMeshQuads;
    for (u32 w = 0; w < 3; ++w) {
        mSettingWords[w] = other.mSettingWords[w];
    }
    mFlags = other.mFlags;
    RemoveAllHeightLayers();
    for (u32 i = 0; i < other.mHeightLayers.GetCount(); ++i) {
        u32 index = 0;
        // The old ok is tested last, so an earlier failure doesn't keep later layers from being
        // copied, and once false it stays false.
        ok = AddHeightLayer(index) && mHeightLayers[index]->CopyFrom(*other.mHeightLayers[i]) && ok;
    }
    ClearMaterialLayers();
    for (u32 c = 0; c < 4; ++c) {
        mColours[c] = other.mColours[c];
    }
    for (u32 i = 0; i < other.mMaterialLayers.GetCount(); ++i) {
        TerrainMaterialLayer* layer = AddMaterialLayer();
        ok = layer != nullptr && layer->CopyFrom(*other.mMaterialLayers[i]) && ok;
    }
    RemoveAllVegetationLayers();
    for (u32 i = 0; i < other.mVegetationLayers.GetCount(); ++i) {
        u32 index = 0;
        ok = AddVegetationLayer(index) && mVegetationLayers[index]->CopyFrom(*other.mVegetationLayers[i]) && ok;
    }
    ClearCurveLayers();
    for (u32 i = 0; i < other.mCurveLayers.GetCount(); ++i) {
        TerrainCurveLayer* layer = AddCurveLayer();
        ok = layer != nullptr && layer->CopyFrom(*other.mCurveLayers[i]) && ok;
    }
    for (u32 i = 0; i < other.mChunks.GetCount(); ++i) {
        u32 index = 0;
        ok = AddChunk(index) && mChunks[index].CopyFrom(other.mChunks[i]) && ok;
    }
    // The tree is tied to this terrain, not the source, before its content is copied, and the
    // chunks are already in place by then.
    mChunkTree.SetTerrain(this);
    ok = mChunkTree.CopyFrom(other.mChunkTree) && ok;
    for (u32 j = 0; j < mChunks.GetCount(); ++j) {
        // Runs after the tree copy because it may pass a new box to the tree. Each chunk's
        // geometry and its three texture slots are then marked as changed.
        UpdateChunkBounds(j);
        SetChunkGeometryChanged(j, true);
        for (u32 slot = 0; slot < 3; ++slot) {
            SetChunkTextureChanged(j, slot, true);
        }
    }
    mChunkTree.SyncTextureNames();
    return ok;
}
