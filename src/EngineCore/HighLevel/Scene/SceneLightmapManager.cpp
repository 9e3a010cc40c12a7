/*
 * Keeps one baked light map per scene object in a table keyed by object id, pairing the stored
 * image with the texture built from it. New maps, set by a caller or read by Load, go through
 * Place, which drops the object's old entry, checks the object, builds the texture and keeps the
 * image. The texture may be shrunk to the current size limit, but the image keeps its full size,
 * and that is what Save writes. Objects are found through the scene, so SetScene must precede
 * adding, pruning or saving.
 */
#include "EngineCore/HighLevel/Scene/SceneLightmapManager.h"

#include "EngineCore/HighLevel/AI/AILinks.h"
#include "EngineCore/HighLevel/Object/Object.h"
#include "EngineCore/HighLevel/Object/ObjectAttributes/ObjectShapeAttributes.h"
#include "EngineCore/HighLevel/Scene/Scene.h"
#include "EngineCore/Kernel/Kernel.h"
#include "EngineCore/Kernel/ResourceFactory.h"
#include "EngineCore/LowLevel/Core/Base/Log.h"
#include "EngineCore/LowLevel/Core/Base/Memory.h"
#include "EngineCore/LowLevel/Core/Files/File.h"
#include "EngineCore/LowLevel/Core/Image/ImageUtils.h"
#include "EngineCore/LowLevel/Graphics/GFXDevice/GFXDevice.h"
#include "EngineCore/LowLevel/Graphics/GFXMesh.h"
#include "EngineCore/LowLevel/Graphics/GFXMeshInstance.h"
#include "EngineCore/LowLevel/Graphics/GFXTexture.h"

namespace {

constexpr u32 kLogLoadSave = 3;
constexpr u32 kOptionMaxLightmapSize = 33;

// Answers null at any missing step, including an instance without a mesh, so callers can pass a
// null object and use GetMesh() on the result unchecked. The kind bit is tested before the cast
// because static_cast checks nothing at run time.
GFXMeshInstance* MeshInstanceOf(const Object* object) {
    if (object == nullptr || (object->GetAttributeKinds() & Object::kAttributeShape) == 0) {
        return nullptr;
    }
    const auto* shape = static_cast<const ObjectShapeAttributes*>(object->GetAttributes(Object::kAttributeShape));
    GFXMeshInstance* instance = shape != nullptr ? shape->GetMeshInstance() : nullptr;
    return instance != nullptr && instance->GetMesh() != nullptr ? instance : nullptr;
}

// Largest texture side for light maps; 0 means none, ~0u no limit known.
u32 TextureSizeLimit() {
    Kernel* kernel = Kernel::GetInstance();
    const GFXDevice* device = kernel->GetGraphicsDevice();
    u32 limit = device != nullptr && device->GetMaxTextureSize() != 0 ? device->GetMaxTextureSize() : ~0u;
    const Game* game = kernel->GetCurrentGame();
    AIGameLink* link = AIGameLink::Get();
    u32 option = 0;
    if (game != nullptr && link != nullptr && link->GetGameOption(game, kOptionMaxLightmapSize, &option)) {
        if (option == 0) {
            return 0;
        }
        // The option can only lower the limit. With a device maximum of 4096 and an option of
        // 3000, the rounded value 2048 wins; an option of 8192 leaves 4096 in place.
        const u32 rounded = SceneLightmapManager::RoundToPowerOfTwo(option);
        limit = rounded < limit ? rounded : limit;
    }
    return limit;
}

// The cast comes first so the product is computed in 64 bits: 65535 x 65535 x 3 is above 12
// billion and would wrap in 32. An unknown format gives 0.
u64 ImageSize(u8 format, u16 width, u16 height) {
    return static_cast<u64>(width) * height * SceneLightmapManager::GetBytesPerPixel(format);
}

}  // namespace

SceneLightmapManager::~SceneLightmapManager() {
    SceneLightmapManager::RemoveAll();
}

u32 SceneLightmapManager::GetBytesPerPixel(u8 format) {
    return format == kFormatRGB888 ? 3u : (format == kFormatRGB565 ? 2u : 0u);
}

u32 SceneLightmapManager::RoundToPowerOfTwo(u32 value) {
    if (value == 0) {
        return 0;
    }
    u32 below = 1;
    // Comparing with value / 2 finds the largest power of two not above value without overflowing.
    // For 100 that is 64, with 128 above; 128 is 28 away and 64 is 36 away, so 128 is returned.
    // For 96 both are 32 away and the strict comparison picks 64.
    while (below <= value / 2) {
        below *= 2;
    }
    // From 0x80000000 up there is no higher power of two in 32 bits, and the doubling below would
    // give 0.
    if (below == value || below == 0x80000000u) {
        return below;
    }
    const u32 above = below * 2;
    return above - value < value - below ? above : below;
}

const LightmapEntry* SceneLightmapManager::GetEntry(u32 objectId) const {
    u32 at = 0;
    return mEntries.Find(objectId, &at) ? &mEntries.GetValueAt(at) : nullptr;
}

Object* SceneLightmapManager::FindUsableObject(u32 objectId) const {
    Object* object = mScene != nullptr ? mScene->GetObjectByID(objectId) : nullptr;
    return MeshInstanceOf(object) != nullptr ? object : nullptr;
}

// LightmapEntry has no destructor, so this has to run before an entry leaves the table, or its
// image and texture reference leak. Nulling the fields makes a second call do nothing.
void SceneLightmapManager::FreeEntry(LightmapEntry& entry) {
    if (entry.pixels != nullptr) {
        Memory::Free(entry.pixels, entry.pixelsSize);
        entry.pixels = nullptr;
        entry.pixelsSize = 0;
    }
    if (entry.texture != nullptr) {
        entry.texture->Release();
        entry.texture = nullptr;
    }
}

// [ENTRIES] ------------------------------------------------------------

bool SceneLightmapManager::SetLightmap(u32 objectId, u8 format, u16 width, u16 height, const u8* pixels) {
    return Place(objectId, format, width, height, pixels, nullptr);
}

// With adopt, the buffer must come from MEM_ALLOC and have exactly the image's size, because
// FreeEntry later hands pixelsSize to Memory::Free. When adopt is null or the call fails, pixels
// still belongs to the caller.
bool SceneLightmapManager::Place(u32 objectId, u8 format, u16 width, u16 height, const u8* pixels, u8** adopt) {
    // Runs before the checks, so a refused map still clears the old one, and Add below never meets
    // an existing key.
    RemoveLightmap(objectId);
    const u32 bytesPerPixel = GetBytesPerPixel(format);
    Object* object = FindUsableObject(objectId);
    // The side limit also keeps the 32-bit sizes below from wrapping: 8192 x 8192 x 3 is
    // 201326592.
    if (object == nullptr || bytesPerPixel == 0 || width > kMaxStoredSide || height > kMaxStoredSide) {
        return false;
    }
    LightmapEntry fresh;
    fresh.format = format;
    fresh.width = width;
    fresh.height = height;
    if (!mEntries.Add(objectId, fresh)) {
        return false;
    }
    u32 at = 0;
    // Add only answers true or false, so Find is needed to reach the stored copy; changes to fresh
    // would no longer reach the table.
    mEntries.Find(objectId, &at);
    LightmapEntry& entry = mEntries.GetValueAt(at);
    GFXMeshInstance* instance = MeshInstanceOf(object);
    const u32 size = static_cast<u32>(ImageSize(format, width, height));

    ResourceFactory* factory = Kernel::GetInstance()->GetResourceFactory();
    Resource* made = factory != nullptr ? factory->CreateTemporaryResource(GFXTexture::kType) : nullptr;
    GFXTexture* texture = made != nullptr && made->GetType() == GFXTexture::kType ? static_cast<GFXTexture*>(made) : nullptr;
    if (texture == nullptr && made != nullptr) {
        made->Release();
    }
    if (texture != nullptr && pixels != nullptr && size != 0) {
        // The texture takes three-byte pixels.
        const u8* rgb = pixels;
        u8* expanded = nullptr;
        const u32 rgbSize = width * height * 3u;
        if (format == kFormatRGB565) {
            expanded = static_cast<u8*>(MEM_ALLOC(rgbSize, kMemoryTagTextures));
            if (expanded != nullptr) {
                ImageUtils::RGB565ToRGB(width, height, 3, reinterpret_cast<const u16*>(pixels), expanded);
            }
            rgb = expanded;
        }
        const u32 limit = TextureSizeLimit();
        bool created = false;
        if (rgb == nullptr) {
            // No memory to expand: no texture.
        } else if (limit == 0) {
            // A limit of 0 turns light-map textures off: the instance's texture is cleared, while
            // the image is still kept below.
            instance->SetLightmapTexture(nullptr);
        } else if (width <= limit && height <= limit) {
            created = texture->CreateRGB(width, height, 1, GFXTexture::kUsageStatic, 0, 0, rgb, ImageUtils::kFormatRGB, 1);
        } else {
            const u32 w = width < limit ? width : limit;
            const u32 h = height < limit ? height : limit;
            u8* small = static_cast<u8*>(MEM_ALLOC(w * h * 3u, kMemoryTagTextures));
            if (small != nullptr && ImageUtils::Downsample(width, height, 3, rgb, w, h, small, 0)) {
                created = texture->CreateRGB(static_cast<u16>(w), static_cast<u16>(h), 1, GFXTexture::kUsageStatic, 0,
                                             0, small, ImageUtils::kFormatRGB, 1);
            }
            if (small != nullptr) {
                Memory::Free(small, w * h * 3u);
            }
        }
        if (expanded != nullptr) {
            Memory::Free(expanded, rgbSize);
        }
        if (created) {
            instance->SetLightmapTexture(texture);
            entry.texture = texture;
            // The creation reference now belongs to the entry; the null keeps the Release below
            // from dropping it.
            texture = nullptr;
        }
    }
    if (texture != nullptr) {
        texture->Release();
    }

    // The image is kept whatever the kernel type, so a save writes it back.
    if (pixels != nullptr && size != 0 && adopt != nullptr && *adopt == pixels) {
        // The loader's buffer becomes the copy, saving one pass over it.
        entry.pixels = *adopt;
        entry.pixelsSize = size;
        *adopt = nullptr;
    } else if (pixels != nullptr && size != 0) {
        entry.pixels = static_cast<u8*>(MEM_ALLOC(size, kMemoryTagTextures));
        if (entry.pixels != nullptr) {
            Memory::Copy(entry.pixels, pixels, size);
            entry.pixelsSize = size;
        }
    }
    return true;
}

// The entry's memory and texture go first, because RemoveAt takes away the only pointers to them.
void SceneLightmapManager::RemoveLightmap(u32 objectId) {
    u32 at = 0;
    if (mEntries.Find(objectId, &at)) {
        FreeEntry(mEntries.GetValueAt(at));
        mEntries.RemoveAt(at);
    }
}

void SceneLightmapManager::RemoveAll() {
    for (u32 i = 0; i < mEntries.GetCount(); ++i) {
        FreeEntry(mEntries.GetValueAt(i));
    }
    mEntries.Clear(true);
}

void SceneLightmapManager::RemoveUnused() {
    u32 i = 0;
    while (i < mEntries.GetCount()) {
        // With no scene set, no object is found and every entry is dropped.
        const GFXMeshInstance* instance = MeshInstanceOf(FindUsableObject(mEntries.GetKeyAt(i)));
        bool used = false;
        if (instance != nullptr && (instance->GetFlags() & GFXMeshInstance::kFlagLightmapUVs) != 0) {
            const u32 subsets = instance->GetMesh()->GetSubsetCount();
            for (u32 s = 0; s < subsets && !used; ++s) {
                used = instance->GetSubsetLightmapUVs(s) != nullptr;
            }
        }
        if (used) {
            ++i;
        } else {
            FreeEntry(mEntries.GetValueAt(i));
            // The next entry moves into position i, so i is not advanced here.
            mEntries.RemoveAt(i);
        }
    }
}

// [SECTION] ------------------------------------------------------------

bool SceneLightmapManager::Load(File& file) {
    if (file.GetBytesLeft() < 5) {
        Log::Error(kLogLoadSave, "Truncated light-map section");
        return false;
    }
    const u8 version = file.ReadUInt8();
    if (version != 1 && version != 2) {
        Log::ErrorF(kLogLoadSave, "Unknown light-map section version %u", static_cast<u32>(version));
        return false;
    }
    const u32 count = file.ReadUInt32();
    // Dividing avoids the overflow that a multiplication by count could have. With 100 bytes left
    // at most 7 entries can follow, because 7 x 13 is 91.
    if (count > file.GetBytesLeft() / kEntryHeaderSize) {
        Log::ErrorF(kLogLoadSave, "Bad light-map count %u", count);
        return false;
    }
    for (u32 i = 0; i < count; ++i) {
        // The count check allowed for headers only; the images read since then have used up bytes
        // too.
        if (file.GetBytesLeft() < kEntryHeaderSize) {
            Log::Error(kLogLoadSave, "Truncated light-map section");
            return false;
        }
        const u32 objectId = file.ReadUInt32();
        const u8 format = file.ReadUInt8();
        const u16 width = file.ReadUInt16();
        const u16 height = file.ReadUInt16();
        const u32 dataSize = file.ReadUInt32();
        if (dataSize == 0) {
            continue;
        }
        u32 stored = dataSize;
        if (version == 2) {
            if (file.GetBytesLeft() < 4) {
                Log::Error(kLogLoadSave, "Truncated light-map section");
                return false;
            }
            stored = file.ReadUInt32();
        }
        if (stored > file.GetBytesLeft()) {
            Log::Error(kLogLoadSave, "Truncated light-map section");
            return false;
        }
        const u32 dataStart = file.GetPosition();
        // The exact match matters because the buffer is sized by dataSize, while Place works out
        // how much to read from width, height and format.
        const bool valid = GetBytesPerPixel(format) != 0 && width <= kMaxStoredSide && height <= kMaxStoredSide &&
                           dataSize == ImageSize(format, width, height) && stored != 0;
        u8* buffer = valid ? static_cast<u8*>(MEM_ALLOC(dataSize, kMemoryTagTextures)) : nullptr;
        bool read = false;
        if (buffer != nullptr) {
            if (version == 1) {
                read = file.ReadData(buffer, 1, dataSize) == dataSize;
            } else {
                // ReadCompressed starts at the compressed size, so the position goes back over the
                // four bytes already read.
                file.SetPosition(dataStart - 4);
                read = file.ReadCompressed(buffer, 1, dataSize);
            }
        }
        if (read) {
            // An id seen twice keeps the last map, since Place removes the earlier one. An adopted
            // buffer comes back null and is not freed below; a refused one is still here and is.
            Place(objectId, format, width, height, buffer, &buffer);
        } else {
            Log::WarningF(kLogLoadSave, "Skipped the light map of object %u", objectId);
        }
        if (buffer != nullptr) {
            Memory::Free(buffer, dataSize);
        }
        // The position is set from the entry's start, so a skipped or partly read image does not
        // shift the next entry.
        file.SetPosition(dataStart + stored);
    }
    return true;
}

bool SceneLightmapManager::Save(File& file) {
    // Must come before the count is written, which has to match the number of entries that follow.
    RemoveUnused();
    bool ok = file.WriteUInt8(kSectionVersion) && file.WriteUInt32(mEntries.GetCount());
    for (u32 i = 0; ok && i < mEntries.GetCount(); ++i) {
        const LightmapEntry& entry = mEntries.GetValueAt(i);
        const u32 size = entry.pixels != nullptr ? entry.pixelsSize : 0;
        ok = file.WriteUInt32(mEntries.GetKeyAt(i)) && file.WriteUInt8(entry.format) &&
             file.WriteUInt16(entry.width) && file.WriteUInt16(entry.height) && file.WriteUInt32(size);
        // A failed compression does not end the save: Load reads the stored size as 0, warns, and
        // goes on with the next entry.
        if (ok && size != 0 && !file.WriteCompressed(entry.pixels, 1, size)) {
            // A compressed size of 0 went out in place of the data.
            Log::WarningF(kLogLoadSave, "Could not compress the light map of object %u", mEntries.GetKeyAt(i));
        }
    }
    return ok;
}
