// The mesh instance's stored form: options, opacity, the two layer masks,
// then four chunks (mesh name, materials, vertex colours, light-map
// coordinates). Older versions lack some fields; see Load.

#include <cstring>

#include "EngineCore/Kernel/Kernel.h"
#include "EngineCore/Kernel/Resource.h"
#include "EngineCore/Kernel/ResourceFactory.h"
#include "EngineCore/LowLevel/Core/Base/Log.h"
#include "EngineCore/LowLevel/Core/Files/File.h"
#include "EngineCore/LowLevel/Graphics/GFXDevice/GFXDevice.h"
#include "EngineCore/LowLevel/Graphics/GFXMaterial.h"
#include "EngineCore/LowLevel/Graphics/GFXMesh.h"
#include "EngineCore/LowLevel/Graphics/GFXMeshInstance.h"
#include "EngineCore/LowLevel/Graphics/GFXMeshSubset.h"
#include "EngineCore/LowLevel/Graphics/GFXVertexBuffer.h"

namespace {

constexpr u32 kLogLoadSave = 3;
constexpr i32 kResourceMesh = 2;
constexpr i32 kResourceMaterial = 3;
constexpr u8 kEntryPresent = 255;

// Opens a chunk that lies inside what may be read; a chunk announcing
// more is left closed, the file placed at the limit.
bool OpenChunk(File& file) {
    const u32 left = file.GetBytesLeft();
    if (left < 4) {
        file.SetPosition(file.GetReadLimit());
        return false;
    }
    const u32 at = file.GetPosition();
    if (!file.BeginReadChunk()) {
        return false;
    }
    // The size field takes 4 of the bytes left, so with 20 left a chunk of 16 passes and one of 17
    // is refused. The file is then put at the old limit, so nothing more is read from the middle
    // of the damaged data.
    if (file.GetChunkSize() > left - 4) {
        file.EndReadChunk();
        file.SetPosition(at + left);
        return false;
    }
    return true;
}

// A string of at most the bytes left; false when it does not fit.
bool ReadName(File& file, String& name) {
    name.Clear();
    const u32 left = file.GetBytesLeft();
    if (left < 4) {
        return false;
    }
    const u32 at = file.GetPosition();
    const u32 length = file.ReadUInt32();
    // Subtracting on this side cannot wrap, because left is at least 4 here; 4 + length could wrap
    // for a huge stored length.
    if (length > left - 4) {
        file.SetPosition(at + left);
        return false;
    }
    // ReadString starts from the length field, so the file goes back to it, now with a checked
    // length as the bound. The position set afterwards finds the next field however many bytes
    // ReadString consumed.
    file.SetPosition(at);
    file.ReadString(name, length);
    file.SetPosition(at + 4 + length);
    return true;
}

// The resource of that type under the current resource folder, with the
// factory's reference; null for an unsafe name or a missing resource.
Resource* FindResource(i32 type, const String& name) {
    if (!Resource::IsSafeName(name)) {
        Log::Warning(kLogLoadSave, "Bad resource file name");
        return nullptr;
    }
    ResourceFactory* factory = ResourceFactory::GetInstance();
    if (factory == nullptr) {
        return nullptr;
    }
    String fullName;
    ResourceFactory::ResolveStoredName(name, fullName);
    Resource* resource = factory->GetResource(type, fullName);
    // Callers cast the result to GFXMesh or GFXMaterial without a check of their own, so a
    // resource of another type must not get out. On success the reference passes to the caller.
    if (resource != nullptr && resource->GetType() != type) {
        resource->Release();
        return nullptr;
    }
    return resource;
}

const char* MeshName(const GFXMesh* mesh) {
    return mesh != nullptr ? mesh->GetName().GetText() : "";
}

u8 OpacityFromFloat(float value) {
    // The negated test also sends a NaN to 0, which must not reach the cast to u8. The cast
    // truncates: 0.5 gives 127.5 and so 127, and 255 comes only from values of 1 and up.
    if (!(value > 0.0f)) {
        return 0;
    }
    if (value >= 1.0f) {
        return 255;
    }
    return static_cast<u8>(value * 255.0f);
}

}  // namespace

// [SECTION] Saving

void GFXMeshInstance::TrimToSubsets() {
    // Cuts the lists from the end, so kept entries keep their index: with 3 subsets and 5
    // materials, entries 4 and 3 go. Shorter lists are not padded, and without a mesh there is no
    // count to cut to.
    if (mMesh == nullptr) {
        return;
    }
    const u32 subsets = mMesh->GetSubsetCount();
    while (mMaterials.GetCount() > subsets) {
        GFXMaterial* material = mMaterials[mMaterials.GetCount() - 1];
        if (material != nullptr) {
            // Uncounted before the release, since this may be the last reference to the material.
            // It undoes the CountMaterial(material, 1) of LoadMaterials.
            CountMaterial(material, -1);
            material->Release();
        }
        mMaterials.RemoveLast();
    }
    BufferList* lists[2] = {&mVertexColors, &mLightmapUVs};
    for (BufferList* list : lists) {
        while (list->GetCount() > subsets) {
            GFXVertexBuffer* buffer = (*list)[list->GetCount() - 1];
            if (buffer != nullptr) {
                buffer->Release();
            }
            list->RemoveLast();
        }
    }
}

// Saving changes the instance: with a mesh set, entries past its subset count are gone afterwards,
// even if writing fails. Each chunk call stands before && ok and so runs after an earlier failure
// too. The fixed part is 4 + 1 + 2 + 2 = 9 bytes, in the order Load reads from version 48 on.
bool GFXMeshInstance::Save(File& file) {
    DropUnusedVertexData();
    TrimToSubsets();
    bool ok = file.WriteUInt32(mOptions) && file.WriteUInt8(mOpacity) && file.WriteUInt16(mLightLayerMask) &&
              file.WriteUInt16(mProjectorLayerMask);
    ok = SaveMeshName(file) && ok;
    ok = SaveMaterials(file) && ok;
    ok = SaveVertexColors(file) && ok;
    ok = SaveLightmapUVs(file) && ok;
    return ok;
}

// Without a mesh the chunk is still written, with an empty name; LoadMeshName warns about that but
// does not fail.
bool GFXMeshInstance::SaveMeshName(File& file) {
    const String empty;
    return file.BeginWriteChunk() && file.WriteString(mMesh != nullptr ? mMesh->GetName() : empty) &&
           file.EndWriteChunk();
}

// Writes the count, then for each entry the byte 255 and a name, or the byte 0. A material without
// a name is stored as an empty slot, because Load has only the name to find it by. Slots are never
// skipped, since the position ties a material to its subset.
bool GFXMeshInstance::SaveMaterials(File& file) {
    if (!file.BeginWriteChunk()) {
        return false;
    }
    bool ok = file.WriteUInt32(mMaterials.GetCount());
    for (u32 i = 0; i < mMaterials.GetCount(); ++i) {
        const GFXMaterial* material = mMaterials[i];
        if (material != nullptr && !material->GetName().IsEmpty()) {
            ok = file.WriteUInt8(kEntryPresent) && file.WriteString(material->GetName()) && ok;
        } else {
            ok = file.WriteUInt8(0) && ok;
        }
    }
    return file.EndWriteChunk() && ok;
}

// A null entry is normal and leaves the result true. A buffer that is present but empty or cannot
// be locked makes the result false, though the rest of the list is still written.
bool GFXMeshInstance::SaveBufferList(File& file, BufferList& list, const char* warning) {
    if (!file.BeginWriteChunk()) {
        return false;
    }
    bool ok = file.WriteUInt32(list.GetCount());
    for (u32 i = 0; i < list.GetCount(); ++i) {
        GFXVertexBuffer* buffer = list[i];
        // A block that cannot be written leaves the byte 0 for its entry,
        // so the chunk stays readable.
        if (buffer != nullptr && buffer->GetCount() > 0 && buffer->Lock(GFXVertexBuffer::kLockRead, 0, 0, false)) {
            // The lock was only a trial, made before the byte 255 promises a block, and is given
            // back ahead of buffer->Save.
            buffer->Unlock();
            ok = file.WriteUInt8(kEntryPresent) && buffer->Save(file) && ok;
        } else {
            if (buffer != nullptr) {
                Log::Warning(kLogLoadSave, warning);
                ok = false;
            }
            ok = file.WriteUInt8(0) && ok;
        }
    }
    return file.EndWriteChunk() && ok;
}

bool GFXMeshInstance::SaveVertexColors(File& file) {
    return SaveBufferList(file, mVertexColors, "Could not save mesh instance vertex colors.");
}

bool GFXMeshInstance::SaveLightmapUVs(File& file) {
    return SaveBufferList(file, mLightmapUVs, "Could not save mesh instance lightmap UVs.");
}

// [SECTION] Loading

bool GFXMeshInstance::Load(File& file, u32 version) {
    // The version decides which fixed fields exist, and a field it lacks keeps the value the
    // instance had. Version 12 reads options (4 bytes), opacity (1) and two bytes it ignores;
    // version 47 reads the first mask but not the second.
    bool ok = true;
    if (version >= 2) {
        u32 options = file.ReadUInt32();
        if (version <= 32) {
            // Only bits 1 and 4 are taken over from these versions: a stored 0x1F becomes 0x12.
            options &= 0x12u;
        }
        mOptions = options;
    }
    if (version == 9 || version == 10) {
        const float opacity = file.ReadFloat();
        file.ReadFloat();
        mOpacity = OpacityFromFloat(opacity);
    }
    if (version >= 11) {
        mOpacity = file.ReadUInt8();
    }
    if (version >= 11 && version <= 13) {
        file.ReadUInt8();
        file.ReadUInt8();
    }
    if (version == 14) {
        file.ReadUInt8();
    }
    if (version >= 46) {
        mLightLayerMask = file.ReadUInt16();
    }
    if (version >= 48) {
        mProjectorLayerMask = file.ReadUInt16();
    }
    // Checked before the chunks, so a cut header leaves the mesh and the lists as they were.
    if (file.HasOverrun()) {
        Log::Warning(kLogLoadSave, "Truncated mesh instance");
        return false;
    }
    if (version >= 5) {
        // The mesh has to come before the colours, because LoadBufferList compares them with the
        // subsets of mMesh.
        ok = LoadMeshName(file, version) && ok;
    }
    ok = LoadMaterials(file, version) && ok;
    ok = LoadVertexColors(file, version) && ok;
    ok = LoadLightmapUVs(file, version) && ok;

    if (version <= 23) {
        // Old data: grey vertex colours switch colours on in their material
        // (a shared resource, so for every user).
        for (u32 i = 0; i < mMaterials.GetCount() && i < mVertexColors.GetCount(); ++i) {
            GFXMaterial* material = mMaterials[i];
            GFXVertexBuffer* colors = mVertexColors[i];
            if (material == nullptr || colors == nullptr ||
                (material->GetMaterialFlags() & GFXMaterial::kFlagLit) != 0) {
                continue;
            }
            bool anyColor = false;
            // The fourth byte of a vertex is not looked at: 0, 0, 0, 255 counts as no colour. The
            // scan stops at the first hit, and a failed lock leaves the material unchanged.
            if (colors->Lock(GFXVertexBuffer::kLockRead, 0, 0, false)) {
                const u8* data = colors->GetLockPointer();
                for (u32 v = 0; v < colors->GetCount() && !anyColor; ++v) {
                    const u8* c = data + static_cast<size_t>(v) * colors->GetStride();
                    anyColor = c[0] != 0 || c[1] != 0 || c[2] != 0;
                }
                colors->Unlock();
            }
            if (anyColor) {
                material->SetFlag0x800(true);
                material->SetFlag0x10000Mode(1);
                material->SetModified(true);
            }
        }
        DropUnusedVertexData();
    }

    Kernel* kernel = Kernel::GetInstance();
    const GFXDevice* device = kernel != nullptr ? kernel->GetGraphicsDevice() : nullptr;
    if (mMesh != nullptr && device != nullptr && device->PrebuildInstanceVertexBuffers != 0) {
        for (u32 i = 0; i < mMesh->GetSubsetCount(); ++i) {
            GetSubsetVertexBuffer(i);
        }
    }
    if (file.HasOverrun()) {
        Log::Warning(kLogLoadSave, "Truncated mesh instance");
        ok = false;
    }
    return ok;
}

bool GFXMeshInstance::LoadMeshName(File& file, u32 version) {
    (void)version;
    if (!OpenChunk(file)) {
        Log::Warning(kLogLoadSave, "Truncated mesh instance mesh name");
        return false;
    }
    String name;
    bool ok = ReadName(file, name);
    if (!ok) {
        Log::Warning(kLogLoadSave, "Truncated mesh instance mesh name");
    } else if (name.IsEmpty()) {
        Log::Warning(kLogLoadSave, "Trying to load a mesh instance with empty mesh name");
    } else {
        Resource* mesh = FindResource(kResourceMesh, name);
        if (mesh != nullptr) {
            SetMesh(static_cast<GFXMesh*>(mesh));
            // Gives back the reference that FindResource handed over; kept, it would hold the mesh
            // alive for good.
            mesh->Release();
        } else {
            Log::Warning(kLogLoadSave, "Trying to load a mesh instance with unknown mesh name");
            ok = false;
        }
    }
    file.EndReadChunk();
    return ok;
}

bool GFXMeshInstance::LoadMaterials(File& file, u32 version) {
    // Cleared ahead of the version test, so data older than version 4 ends with an empty list.
    ClearMaterials();
    if (version < 4) {
        return true;
    }
    if (!OpenChunk(file)) {
        Log::Warning(kLogLoadSave, "Truncated mesh instance materials");
        return false;
    }
    bool ok = file.GetBytesLeft() >= 4;
    u32 count = ok ? file.ReadUInt32() : 0;
    // One byte per entry at least.
    if (count > file.GetBytesLeft()) {
        // A count of 1000 with 20 bytes left becomes 20, so a damaged count cannot make Reserve
        // ask for a huge block. The entries that are there still load, but the result is false.
        count = file.GetBytesLeft();
        ok = false;
    }
    if (!mMaterials.Reserve(count)) {
        count = 0;
        ok = false;
    }
    for (u32 i = 0; i < count; ++i) {
        if (file.GetBytesLeft() < 1) {
            ok = false;
            break;
        }
        GFXMaterial* material = nullptr;
        if (file.ReadUInt8() == kEntryPresent) {
            String name;
            if (!ReadName(file, name)) {
                ok = false;
                break;
            }
            if (name.IsEmpty()) {
                Log::Warning(kLogLoadSave, "Null material name, discarding it.");
            } else {
                // A missing material is not a failure: its slot is filled with null, so that later
                // materials stay on their own subsets.
                material = static_cast<GFXMaterial*>(FindResource(kResourceMaterial, name));
                if (material == nullptr) {
                    Log::WarningF(kLogLoadSave, "Invalid material '%s', discarding it.", name.GetText());
                }
            }
        }
        // The list takes over the reference from FindResource, so nothing is released here.
        CountMaterial(material, 1);
        mMaterials.Add(material);
    }
    if (!ok) {
        Log::Warning(kLogLoadSave, "Truncated mesh instance materials");
    }
    file.EndReadChunk();
    return ok;
}

// The callers open and close the chunk, so this can also read old colour lists that lie in none. A
// block that fails to load, or has the wrong format or stride, becomes a null entry with a warning
// and leaves the result true; false means that the list was cut short or could not be reserved.
bool GFXMeshInstance::LoadBufferList(File& file, BufferList& list, u8 flag, bool colors) {
    bool ok = file.GetBytesLeft() >= 4;
    u32 count = ok ? file.ReadUInt32() : 0;
    if (count > file.GetBytesLeft()) {
        count = file.GetBytesLeft();
        ok = false;
    }
    if (!list.Reserve(count)) {
        return false;
    }
    const u8 wantFormat = colors ? 3 : 7;
    const u8 wantStride = colors ? 4 : 8;
    for (u32 i = 0; i < count; ++i) {
        if (file.GetBytesLeft() < 1) {
            ok = false;
            break;
        }
        GFXVertexBuffer* buffer = nullptr;
        if (file.ReadUInt8() == kEntryPresent) {
            bool read = GFXVertexBuffer::New(&buffer) && buffer->Load(file);
            read = read && buffer->GetFormatCode() == wantFormat && buffer->GetStride() == wantStride;
            if (!read) {
                if (buffer != nullptr) {
                    buffer->Release();
                    buffer = nullptr;
                }
                if (colors) {
                    Log::WarningF(kLogLoadSave, "Could not load mesh instance vertex colors (%s.msh)", MeshName(mMesh));
                } else {
                    Log::Warning(kLogLoadSave, "Could not load mesh instance lightmap UVs.");
                }
            }
        }
        // Colours go one to one with a subset's vertices, so a differing count is forced to the
        // subset's. With 2 subsets, entry 2 has nothing to colour and becomes null. Without a mesh
        // there is nothing to compare with.
        if (colors && buffer != nullptr && mMesh != nullptr) {
            if (i < mMesh->GetSubsetCount()) {
                const GFXVertexBuffer* vertices = mMesh->GetSubset(i)->GetVertexBuffer();
                if (vertices != nullptr && vertices->GetCount() != buffer->GetCount()) {
                    buffer->Resize(vertices->GetCount());
                    Log::WarningF(kLogLoadSave, "Invalid mesh instance vertex colors : fixed (%s.msh)",
                                  MeshName(mMesh));
                }
            } else {
                buffer->Release();
                buffer = nullptr;
                Log::WarningF(kLogLoadSave, "Invalid mesh instance vertex colors : discarded (%s.msh)",
                              MeshName(mMesh));
            }
        }
        // A block of no vertices (left so by the repair too) could never be
        // saved again: the entry stays empty, as a save writes it.
        if (buffer != nullptr && buffer->GetCount() == 0) {
            buffer->Release();
            buffer = nullptr;
            if (colors) {
                Log::WarningF(kLogLoadSave, "Could not load mesh instance vertex colors (%s.msh)", MeshName(mMesh));
            } else {
                Log::Warning(kLogLoadSave, "Could not load mesh instance lightmap UVs.");
            }
        }
        list.Add(buffer);
        // Set as soon as one entry is added, a null one included; a stored count of 0 does not set
        // it.
        mFlags |= flag;
        if (file.HasOverrun()) {
            ok = false;
            break;
        }
    }
    return ok;
}

bool GFXMeshInstance::LoadVertexColors(File& file, u32 version) {
    ClearVertexColors();
    // Before version 4 the colours lie directly in the file, so opening and ending a chunk both
    // depend on the version.
    if (version >= 4 && !OpenChunk(file)) {
        Log::Warning(kLogLoadSave, "Truncated mesh instance vertex colors");
        return false;
    }
    const bool ok = LoadBufferList(file, mVertexColors, kFlagVertexColors, true);
    if (!ok) {
        Log::Warning(kLogLoadSave, "Truncated mesh instance vertex colors");
    }
    if (version >= 4) {
        file.EndReadChunk();
    }
    return ok;
}

bool GFXMeshInstance::LoadLightmapUVs(File& file, u32 version) {
    // Up to version 22 no such chunk is read; opening one would take whatever follows the colours
    // for its size.
    if (version <= 22) {
        return true;
    }
    ClearLightmapUVs();
    if (!OpenChunk(file)) {
        Log::Warning(kLogLoadSave, "Truncated mesh instance lightmap UVs");
        return false;
    }
    const bool ok = LoadBufferList(file, mLightmapUVs, kFlagLightmapUVs, false);
    if (!ok) {
        Log::Warning(kLogLoadSave, "Truncated mesh instance lightmap UVs");
    }
    file.EndReadChunk();
    return ok;
}
