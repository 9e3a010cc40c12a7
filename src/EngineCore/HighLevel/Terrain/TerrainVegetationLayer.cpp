/*
 * Reads, writes and copies one vegetation layer of a terrain: its parameters, an optional texture
 * or model, and a mask for each chunk it covers. Read follows the record's version, while Write
 * produces a single layout, that of version 37 on, so the two must agree field by field. The
 * layer's kind decides which resource, if any, is stored, loaded and shared. Chunk numbers are
 * held twice, in chunkIndices and as keys of masks, and the two are kept in step. Damaged records
 * are reported through the file's overrun flag rather than by Read's result.
 */
#include "EngineCore/HighLevel/Terrain/TerrainVegetationLayer.h"

#include "EngineCore/HighLevel/Model/ObjectModelFactory.h"
#include "EngineCore/HighLevel/Object/ObjectModel.h"
#include "EngineCore/HighLevel/Terrain/TerrainRecordGuards.h"
#include "EngineCore/Kernel/Kernel.h"
#include "EngineCore/Kernel/ResourceFactory.h"
#include "EngineCore/LowLevel/Core/Base/Log.h"
#include "EngineCore/LowLevel/Core/Files/File.h"
#include "EngineCore/LowLevel/Core/Files/SafePath.h"
#include "EngineCore/LowLevel/Graphics/GFXTexture.h"

// Sections: lifetime, reading, writing, copy.

namespace {

constexpr i32 kTextureType = 1;
// Each of these is the first version whose record holds the fields in question. They are file
// format: changing a value shifts every later field of older records.
constexpr u8 kVersionStored2 = 2;
constexpr u8 kVersionBillboard = 3;
constexpr u8 kVersionStored7 = 20;
constexpr u8 kVersionStored4 = 21;
constexpr u8 kVersionMasks = 27;
constexpr u8 kVersionStored9 = 29;
constexpr u8 kVersionStored0 = 33;
constexpr u8 kVersionLabel = 36;
constexpr u8 kVersionStored6 = 37;

// A string of at most `maximum` bytes; a longer one spoils the record.
void ReadBounded(File& file, String& out, u32 maximum) {
    out.Clear();
    // The length is peeked at and the position put back, because ReadString reads the length again
    // itself. An oversized length is thus caught before any text is read, and the output stays
    // empty.
    const u32 start = file.GetPosition();
    const u32 length = file.ReadUInt32();
    file.SetPosition(start);
    if (length > maximum) {
        terrain_records::MarkOverrun(file);
        return;
    }
    file.ReadString(out, maximum);
}

// Tells whether a resource name follows the parameters in the record. Write has to store a name
// for exactly these kinds, or all that follows would be read from the wrong place.
bool HasResource(u8 kind) {
    return kind == TerrainVegetationLayer::kKindBillboard || kind == TerrainVegetationLayer::kKindModel;
}

}  // namespace

// [SECTION] Lifetime

TerrainVegetationLayer::~TerrainVegetationLayer() {
    // The layer owns one reference to each resource it holds, taken when it was read or copied.
    if (texture != nullptr) {
        texture->Release();
    }
    if (model != nullptr) {
        model->Release();
    }
}

// Null means the layer has no entry for the chunk. Records older than version 27 carry no masks,
// so their chunks yield a mask as it was constructed. The pointer leads into the map and should
// not be kept while entries are added.
const TerrainLayerMask* TerrainVegetationLayer::FindMask(u32 chunk) const {
    u32 at = 0;
    return masks.Find(chunk, &at) ? &masks.GetValueAt(at) : nullptr;
}

// [SECTION] Reading

bool TerrainVegetationLayer::Read(File& file, u8 version) {
    kind = file.ReadUInt8();
    flags = file.ReadUInt8();
    colour = terrain_layers::ReadColour(file);
    size = file.ReadVector2();
    viewDistance = file.ReadFloat();
    billboardParam0 = file.ReadFloat();
    storedParam1 = file.ReadFloat();
    if (version >= kVersionStored2) {
        storedParam2 = file.ReadFloat();
        storedParam3 = file.ReadFloat();
    }
    if (version >= kVersionStored4) {
        storedParam4 = file.ReadFloat();
        storedParam5 = file.ReadFloat();
        if (version >= kVersionStored9) {
            // This field joined the record in version 37 but sits ahead of the four from version
            // 29. A version 30 record goes straight from storedParam5 to storedParam9.
            if (version >= kVersionStored6) {
                storedParam6 = file.ReadFloat();
            }
            storedParam9 = file.ReadFloat();
            storedParam10 = file.ReadFloat();
            storedParam11 = file.ReadFloat();
            storedParam12 = file.ReadFloat();
        }
        billboardParam1 = file.ReadFloat();
        billboardParam2 = file.ReadFloat();
        storedParam7 = file.ReadFloat();
        storedParam8 = file.ReadFloat();
        if (version >= kVersionStored0) {
            storedParam0 = file.ReadFloat();
        }
    } else if (version >= kVersionBillboard) {
        billboardParam1 = file.ReadFloat();
        billboardParam2 = file.ReadFloat();
        // Equality is enough: this branch sees only versions 3 to 20, and from 21 on the branch
        // above reads the pair. Version 19 therefore stops after the two billboard values.
        if (version == kVersionStored7) {
            storedParam7 = file.ReadFloat();
            storedParam8 = file.ReadFloat();
        }
    }
    if (HasResource(kind)) {
        ReadResource(file);
    }
    ReadEntries(file, version);
    if (version >= kVersionLabel) {
        ReadBounded(file, label, kMaxLabelLength);
    }
    return true;
}

// A refused, empty or unresolved name leaves the layer without its resource but does not end the
// record: the name's bytes are consumed, so the entries after it are still read correctly.
void TerrainVegetationLayer::ReadResource(File& file) {
    String name;
    ReadBounded(file, name, kMaxNameLength);
    // The overrun test keeps a name cut short by the end of the file from being looked up.
    if (name.IsEmpty() || file.HasOverrun()) {
        return;
    }
    if (!IsSafeRelativePath(name.GetText(), name.GetTextLength())) {
        Log::Warning(terrain_records::kLogTerrain,
                     "Terrain vegetation resource name refused: it is not a safe relative path");
        return;
    }
    String path;
    ResourceFactory::ResolveStoredName(name, path);
    Kernel* kernel = Kernel::GetInstance();
    if (kind == kKindBillboard) {
        ResourceFactory* factory = kernel->GetResourceFactory();
        Resource* found = factory != nullptr ? factory->GetResource(kTextureType, path) : nullptr;
        texture = static_cast<GFXTexture*>(found);
    } else {
        ObjectModelFactory* factory = kernel->GetObjectModelFactory();
        model = factory != nullptr ? factory->GetModel(path) : nullptr;
    }
}

void TerrainVegetationLayer::ReadEntries(File& file, u8 version) {
    const u32 count = file.ReadUInt16();
    // The smallest size of an entry: two bytes for the chunk and, with masks, at least one more.
    // It bounds the count before the loop: with 10 bytes left and 3 per entry, a count of 4 is
    // refused.
    const u32 entryBytes = version >= kVersionMasks ? 3u : 2u;
    if (count > file.GetBytesLeft() / entryBytes) {
        terrain_records::MarkOverrun(file);
        return;
    }
    TerrainLayerMask scratch;
    for (u32 i = 0; i < count && !file.HasOverrun(); ++i) {
        const u32 chunk = file.ReadUInt16();
        u32 at = 0;
        // The first entry for a chunk wins. Later ones add neither an index nor a key, which keeps
        // chunkIndices free of duplicates.
        const bool repeated = masks.Find(chunk, &at);
        if (!repeated) {
            if (chunkIndices.Add(chunk) < 0) {
                // This value marks an entry that could not be stored. Reading goes on, so the
                // fields after the entries stay aligned.
                at = 0xFFFFFFFFu;
            } else if (!masks.AddKey(chunk) || !masks.Find(chunk, &at)) {
                // The index just added is taken back when its key cannot be stored, so that no
                // chunk is listed without a mask.
                chunkIndices.RemoveAt(chunkIndices.GetCount() - 1);
                at = 0xFFFFFFFFu;
            }
        }
        if (version < kVersionMasks) {
            continue;
        }
        // A repeated or dropped entry still consumes its mask.
        if (repeated || at == 0xFFFFFFFFu) {
            scratch.Read(file);
        } else {
            masks.GetValueAt(at).Read(file);
        }
    }
}

// [SECTION] Writing

bool TerrainVegetationLayer::Write(File& file) {
    file.WriteUInt8(kind);
    file.WriteUInt8(flags);
    terrain_layers::WriteColour(file, colour);
    file.WriteVector2(size);
    // These 17 floats follow the order in which Read takes them for version 37 and later, which is
    // why the numbers jump. A new parameter needs the same place in both methods and a version
    // test in Read.
    for (float value : {viewDistance, billboardParam0, storedParam1, storedParam2, storedParam3, storedParam4,
                        storedParam5, storedParam6, storedParam9, storedParam10, storedParam11, storedParam12,
                        billboardParam1, billboardParam2, storedParam7, storedParam8, storedParam0}) {
        file.WriteFloat(value);
    }
    if (kind == kKindBillboard) {
        // A missing resource is written as an empty name, since Read expects a string for this
        // kind. ReadResource then takes the empty name as no resource.
        file.WriteString(texture != nullptr ? texture->GetName() : String());
    } else if (kind == kKindModel) {
        file.WriteString(model != nullptr ? model->GetName() : String());
    }
    terrain_layers::WriteMasks(file, chunkIndices, masks);
    file.WriteString(label);
    return true;
}

// [SECTION] Copy

bool TerrainVegetationLayer::CopyFrom(const TerrainVegetationLayer& other) {
    kind = other.kind;
    flags = other.flags;
    colour = other.colour;
    size = other.size;
    storedParam0 = other.storedParam0;
    viewDistance = other.viewDistance;
    billboardParam0 = other.billboardParam0;
    storedParam1 = other.storedParam1;
    storedParam2 = other.storedParam2;
    storedParam3 = other.storedParam3;
    storedParam4 = other.storedParam4;
    storedParam5 = other.storedParam5;
    storedParam6 = other.storedParam6;
    billboardParam1 = other.billboardParam1;
    billboardParam2 = other.billboardParam2;
    storedParam7 = other.storedParam7;
    storedParam8 = other.storedParam8;
    storedParam9 = other.storedParam9;
    storedParam10 = other.storedParam10;
    storedParam11 = other.storedParam11;
    storedParam12 = other.storedParam12;
    label.Set(other.label);
    if (kind == kKindBillboard && other.texture != nullptr) {
        texture = other.texture;
        texture->AddRef();
    } else if (kind == kKindModel && other.model != nullptr) {
        model = other.model;
        model->AddRef();
    }
    return terrain_layers::CopyMasks(other.chunkIndices, other.masks, chunkIndices, masks);
}
