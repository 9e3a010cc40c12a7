/*
 * Manages a terrain chunk's object reference, its record in the scene file, its copying and the
 * draw order of its vegetation. The object pointer travels with a token, and reading, writing,
 * copying, sorting and releasing reach it through GetObject, which answers null once the token no
 * longer resolves to it. Read and Write must keep the same field order, with Read also accepting
 * older layouts. Damaged sizes are reported by marking the file as overrun, not by Read's result.
 * SortVegetation reorders one layer's instances in place and remembers the camera point, so that
 * later calls can skip needless sorts.
 */
#include "EngineCore/HighLevel/Terrain/TerrainChunk.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "EngineCore/HighLevel/AI/AIObjectTokens.h"
#include "EngineCore/HighLevel/Object/Object.h"
#include "EngineCore/HighLevel/Terrain/TerrainRecordGuards.h"
#include "EngineCore/Kernel/Kernel.h"
#include "EngineCore/LowLevel/Core/Base/Log.h"
#include "EngineCore/LowLevel/Core/Files/File.h"
#include "EngineCore/LowLevel/Core/Files/SafePath.h"
#include "EngineCore/LowLevel/Core/Math/Transform.h"

// Sections: lifetime, record, copy, vegetation order.

namespace {

// A list header is two 32-bit values, the layer key and the instance count.
constexpr u32 kEntryHeaderBytes = 8;
// Bytes of one stored instance: 12 for the offset, 4 for the colour and the rest for the signed
// axis bytes. Read uses this to bound counts, so it must change together with ReadInstance and
// Write.
constexpr u32 kInstanceBytes = 25;
// The older layout has one byte more, a scale stored ahead of the colour.
constexpr u32 kOldInstanceBytes = 26;

Vector3 GlobalPosition(const Object* object) {
    // A chunk without an object yields the origin, which is what Write then stores as its
    // position.
    Vector3 position = {0.0f, 0.0f, 0.0f};
    if (object != nullptr) {
        object->GetTransform().GetGlobalTranslation(position);
    }
    return position;
}

// A name from the file, refused before it can become a path. A length
// over the maximum spoils the record: the reader cannot step over it.
void ReadName(File& file, String& name) {
    name.Clear();
    // The length is only peeked at: the position is put back because ReadString reads the length
    // again itself.
    const u32 start = file.GetPosition();
    const u32 length = file.ReadUInt32();
    file.SetPosition(start);
    if (length > TerrainChunk::kMaxNameLength) {
        terrain_records::MarkOverrun(file);
        return;
    }
    file.ReadString(name, TerrainChunk::kMaxNameLength);
    // The string has been read in full by now, so an unsafe name costs only itself and the rest of
    // the record stays readable.
    if (!name.IsEmpty() && !IsSafeRelativePath(name.GetText(), name.GetTextLength())) {
        Log::Warning(terrain_records::kLogTerrain,
                     "Terrain chunk texture name refused: it is not a safe relative path");
        name.Clear();
    }
}

VegetationInstance ReadInstance(File& file, u8 version) {
    VegetationInstance instance;
    instance.offset = file.ReadVector3();
    for (i8& axis : instance.axes) {
        // The cast keeps the bit pattern, so a stored 0xFF becomes -1.
        axis = static_cast<i8>(file.ReadUInt8());
    }
    if (version >= TerrainChunk::kVersionShortInstances) {
        instance.colour = file.ReadUInt32();
    } else {
        const u8 scale = file.ReadUInt8();
        // The separate scale byte replaces the colour's low byte, giving the newer layout: scale
        // 0x40 with colour 0x11223344 becomes 0x11223340.
        instance.colour = (file.ReadUInt32() & 0xFFFFFF00u) | scale;
    }
    // The key is not part of the file; SortVegetation fills it in.
    instance.sortKey = 0.0f;
    return instance;
}

bool IsFinite(const Vector3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// Horizontal direction, zero when too short.
Vector3 FlatDirection(const Vector3& from, const Vector3& to) {
    return Vector3::Normalize({to.x - from.x, 0.0f, to.z - from.z});
}

}  // namespace

// [SECTION] Lifetime

TerrainChunk::~TerrainChunk() {
    ReleaseObject();
    materialLayers.Clear(true);
    vegetation.Clear(true);
    textureName0.Clear();
    textureName1.Clear();
    textureName2.Clear();
    heightGrid.Clear();
}

TerrainChunk::TerrainChunk(TerrainChunk&& other) noexcept
    : flags(other.flags),
      boundsMin(other.boundsMin),
      boundsMax(other.boundsMax),
      heightGrid(std::move(other.heightGrid)),
      textureName0(std::move(other.textureName0)),
      textureName1(std::move(other.textureName1)),
      textureName2(std::move(other.textureName2)),
      vegetation(std::move(other.vegetation)),
      materialLayers(std::move(other.materialLayers)),
      sector(other.sector),
      mObject(other.mObject),
      mObjectToken(other.mObjectToken) {
    // The reference moves along with the pointer, without AddRef. Were the source not emptied,
    // both destructors would release the same reference.
    other.mObject = nullptr;
    other.mObjectToken = 0;
}

TerrainChunk& TerrainChunk::operator=(TerrainChunk&& other) noexcept {
    if (this != &other) {
        // The reference held so far must be given back before the pointer is overwritten, or it
        // would leak.
        ReleaseObject();
        flags = other.flags;
        boundsMin = other.boundsMin;
        boundsMax = other.boundsMax;
        heightGrid = std::move(other.heightGrid);
        textureName0 = std::move(other.textureName0);
        textureName1 = std::move(other.textureName1);
        textureName2 = std::move(other.textureName2);
        vegetation = std::move(other.vegetation);
        materialLayers = std::move(other.materialLayers);
        sector = other.sector;
        mObject = other.mObject;
        mObjectToken = other.mObjectToken;
        other.mObject = nullptr;
        other.mObjectToken = 0;
    }
    return *this;
}

void TerrainChunk::SetObject(Object* object) {
    if (object == mObject) {
        return;
    }
    if (object != nullptr) {
        // The new object is referenced before the old one is released, in case the old one was all
        // that kept it alive.
        object->AddRef();
    }
    ReleaseObject();
    mObject = object;
    mObjectToken = AIObjectTokens::Find(object);
}

// With a token of 0 no lookup is made and the stored pointer is returned as it is.
Object* TerrainChunk::GetObject() const {
    // An object destroyed under the chunk (its factory went first) has
    // lost its token.
    if (mObject != nullptr && mObjectToken != 0 && AIObjectTokens::Resolve(mObjectToken) != mObject) {
        return nullptr;
    }
    return mObject;
}

void TerrainChunk::ReleaseObject() {
    // Going through GetObject avoids calling Release on an object that has already been destroyed.
    if (Object* object = GetObject()) {
        object->Release();
    }
    mObject = nullptr;
    mObjectToken = 0;
}

// [SECTION] Record

bool TerrainChunk::Read(File& file, u8 version) {
    flags = file.ReadUInt32();
    const Vector3 position = file.ReadVector3();
    // The position moves only an object the chunk already has; otherwise it is read just to keep
    // the file position in step.
    if (GetObject() != nullptr) {
        GetObject()->GetTransform().SetTranslation(position, Transform::kSpaceGlobal);
    }
    boundsMin = file.ReadVector3();
    boundsMax = file.ReadVector3();
    // Write stores the flags whole, so the change bits are masked off here and a loaded chunk does
    // not start out as changed.
    flags &= ~static_cast<u32>(kChangeFlags);
    heightGrid.Read(file);
    ReadName(file, textureName0);
    ReadName(file, textureName1);
    if (version >= kVersionThirdName) {
        ReadName(file, textureName2);
    } else {
        // Older records have no third name. Reading one would eat into the vegetation data, and
        // without the clear a reused chunk would keep its previous name.
        textureName2.Clear();
    }

    vegetation.Clear(false);
    const u32 lists = file.ReadUInt32();
    // Each list takes at least its 8-byte header, so 100 bytes left can hold no more than 12
    // lists. A larger number is damage and stops the read before the loop.
    if (lists > file.GetBytesLeft() / kEntryHeaderBytes) {
        terrain_records::MarkOverrun(file);
        // The result is true even here; a caller learns of the damage from the file's overrun
        // state.
        return true;
    }
    const u32 instanceBytes = version >= kVersionShortInstances ? kInstanceBytes : kOldInstanceBytes;
    bool warnedRepeat = false;
    bool warnedOffset = false;
    for (u32 l = 0; l < lists && !file.HasOverrun(); ++l) {
        const u32 layer = file.ReadUInt32();
        const u32 count = file.ReadUInt32();
        // Checked before Reserve, so a damaged count cannot ask for a huge allocation. With 60
        // bytes left and 25 per instance, at most 2 fit.
        if (count > file.GetBytesLeft() / instanceBytes) {
            terrain_records::MarkOverrun(file);
            return true;
        }
        VegetationInstanceList* list = nullptr;
        u32 index = 0;
        // The first list of a layer wins. For a repeated one list stays null, and the warning is
        // given once per chunk.
        if (vegetation.Find(layer, &index)) {
            if (!warnedRepeat) {
                Log::WarningF(terrain_records::kLogTerrain,
                              "Terrain chunk repeats vegetation layer %u: its instances are dropped", layer);
                warnedRepeat = true;
            }
        } else if (vegetation.Add(layer, VegetationInstanceList()) && vegetation.Find(layer, &index)) {
            // Looked up again after Add so that the instances go straight into the list inside the
            // map.
            list = &vegetation.GetValueAt(index);
            list->instances.Reserve(count);
        }
        // Instances are read even when there is no list to keep them, because the next list's
        // header follows directly after them.
        for (u32 i = 0; i < count; ++i) {
            const VegetationInstance instance = ReadInstance(file, version);
            if (list == nullptr) {
                continue;
            }
            // A non-finite offset could give a NaN sort key, and std::sort has undefined behaviour
            // when its comparison is not a consistent ordering.
            if (!IsFinite(instance.offset)) {
                if (!warnedOffset) {
                    Log::Warning(terrain_records::kLogTerrain,
                                 "Terrain chunk vegetation instance with a non-finite offset dropped");
                    warnedOffset = true;
                }
                continue;
            }
            list->instances.Add(instance);
        }
    }
    return true;
}

bool TerrainChunk::Write(File& file) {
    Kernel::GetInstance()->CallProgressCallback();
    // Always the newest layout, with three names and no separate scale byte, so the file must
    // carry a version for which Read expects both.
    file.WriteUInt32(flags);
    file.WriteVector3(GlobalPosition(GetObject()));
    file.WriteVector3(boundsMin);
    file.WriteVector3(boundsMax);
    heightGrid.Write(file);
    file.WriteString(textureName0);
    file.WriteString(textureName1);
    file.WriteString(textureName2);
    file.WriteUInt32(vegetation.GetCount());
    for (u32 l = 0; l < vegetation.GetCount(); ++l) {
        const VegetationInstanceList& list = vegetation.GetValueAt(l);
        file.WriteUInt32(vegetation.GetKeyAt(l));
        file.WriteUInt32(list.instances.GetCount());
        for (u32 i = 0; i < list.instances.GetCount(); ++i) {
            const VegetationInstance& instance = list.instances[i];
            file.WriteVector3(instance.offset);
            for (i8 axis : instance.axes) {
                file.WriteInt8(axis);
            }
            // The sort key is left out, as it depends on the camera and is recomputed by each
            // sort.
            file.WriteUInt32(instance.colour);
        }
    }
    return true;
}

// [SECTION] Copy

bool TerrainChunk::CopyFrom(const TerrainChunk& other) {
    if (this == &other) {
        return true;
    }
    flags = other.flags;
    // The object itself is not shared: only its global position is carried over, and only when
    // both chunks have one.
    if (GetObject() != nullptr && other.GetObject() != nullptr) {
        GetObject()->GetTransform().SetTranslation(GlobalPosition(other.GetObject()), Transform::kSpaceGlobal);
    }
    boundsMin = other.boundsMin;
    boundsMax = other.boundsMax;
    // A failure is noted in ok but does not stop the copy; what can be copied still is.
    bool ok = heightGrid.CopyFrom(other.heightGrid);
    textureName0.Set(other.textureName0);
    textureName1.Set(other.textureName1);
    textureName2.Set(other.textureName2);
    vegetation.Clear(true);
    for (u32 l = 0; l < other.vegetation.GetCount(); ++l) {
        const u32 key = other.vegetation.GetKeyAt(l);
        u32 index = 0;
        if (!vegetation.Add(key, VegetationInstanceList()) || !vegetation.Find(key, &index)) {
            ok = false;
            continue;
        }
        const Array<VegetationInstance, kMemoryTagTerrain>& from = other.vegetation.GetValueAt(l).instances;
        Array<VegetationInstance, kMemoryTagTerrain>& to = vegetation.GetValueAt(index).instances;
        // The call stands before "&& ok" so that it runs even after an earlier failure; the other
        // way round it would be skipped. The same holds for Add below.
        ok = to.Reserve(from.GetCount()) && ok;
        for (u32 i = 0; i < from.GetCount(); ++i) {
            VegetationInstance instance = from[i];
            // The copied list has not been sorted for any camera yet, so the old key is dropped.
            instance.sortKey = 0.0f;
            ok = to.Add(instance) >= 0 && ok;
        }
    }
    return ok;
}

// [SECTION] Vegetation order

void TerrainChunk::SortVegetation(const Vector3& camera, u32 listIndex) {
    if (GetObject() == nullptr || listIndex >= vegetation.GetCount()) {
        return;
    }
    const Vector3 c = GlobalPosition(GetObject());
    VegetationInstanceList& list = vegetation.GetValueAt(listIndex);
    // A camera exactly at the origin bypasses the checks below and always sorts.
    if (!camera.IsZero()) {
        const float dx = boundsMin.x - boundsMax.x;
        const float dz = boundsMin.z - boundsMax.z;
        // The squared horizontal diagonal of the box sets the scale for near and far: a 32 by 32
        // chunk gives 1024 + 1024 = 2048, about 45 units.
        const float diagonal2 = dx * dx + dz * dz;
        const float distance2 = (camera.x - c.x) * (camera.x - c.x) + c.y * c.y + (camera.z - c.z) * (camera.z - c.z);
        const float mx = camera.x - list.lastSortPoint.x;
        const float mz = camera.z - list.lastSortPoint.z;
        const float moved2 = mx * mx + mz * mz;
        if (distance2 < diagonal2) {
            // Close to the chunk even small steps can change the order, so only a move of 0.01
            // units or less (0.0001 squared) skips the sort.
            if (moved2 <= 0.0001f) {
                return;
            }
        } else {
            // Farther out the order depends mainly on the direction of view. The old order is kept
            // while that direction has turned less than about 26 degrees (cosine 0.9) and the
            // camera has moved no more than one diagonal. A direction too short to normalise gives
            // a dot product of 0 and so forces a sort.
            const float turn = Vector3::Dot(FlatDirection(c, camera), FlatDirection(c, list.lastSortPoint));
            if (turn >= 0.9f && moved2 <= diagonal2) {
                return;
            }
        }
    }
    VegetationInstance* items = list.instances.GetItems();
    const u32 count = list.instances.GetCount();
    for (u32 i = 0; i < count; ++i) {
        // Offsets are relative to the object's position, so c is added to bring them into world
        // space. All keys must be fresh before sorting, since the comparison reads nothing else.
        items[i].sortKey = (camera - (c + items[i].offset)).LengthSquared();
    }
    // Larger keys come first, so the farthest instance leads: keys 4, 25, 9 end up as 25, 9, 4.
    // Instances with equal keys may change places.
    std::sort(items, items + count,
              [](const VegetationInstance& a, const VegetationInstance& b) { return a.sortKey > b.sortKey; });
    // Stored only when a sort was made. Small moves that were skipped thus add up against the same
    // point until they pass the limit.
    list.lastSortPoint = camera;
}
