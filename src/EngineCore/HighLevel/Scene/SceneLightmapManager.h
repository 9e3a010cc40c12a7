#pragma once

// SceneLightmapManager: one baked light map per scene object, as a small
// RGB image kept with the texture made from it. The texture goes to the
// object's mesh instance; the image is what the scene file stores.
//
// Image formats: 0 is RGB 8:8:8 (three bytes per pixel), 1 is RGB 5:6:5
// (one little-endian u16 per pixel, expanded to 8:8:8 for the texture).
//
// Light-map section (little-endian): u8 version (2; 1 in older files), u32
// count, then per entry u32 object id, u8 format, u16 width, u16 height,
// u32 data size and, when the size is not 0, the image: raw in version 1;
// u32 compressed size and that many zlib bytes in version 2.

#include "EngineCore/LowLevel/Core/Base/Types.h"
#include "EngineCore/LowLevel/Core/Containers/HashTable.h"

class File;
class GFXTexture;
class Object;
class Scene;

struct LightmapEntry {
    u8 format = 0;
    u16 width = 0;
    u16 height = 0;
    // The image as given, or null.
    u8* pixels = nullptr;
    u32 pixelsSize = 0;
    // One reference held by the entry, or null.
    GFXTexture* texture = nullptr;
};

class SceneLightmapManager {
public:
    static constexpr u8 kFormatRGB888 = 0;
    static constexpr u8 kFormatRGB565 = 1;
    static constexpr u8 kSectionVersion = 2;
    // Largest side a stored image may have.
    static constexpr u32 kMaxStoredSide = 8192;
    static constexpr u32 kEntryHeaderSize = 13;

    SceneLightmapManager() = default;
    virtual ~SceneLightmapManager();
    SceneLightmapManager(const SceneLightmapManager&) = delete;
    SceneLightmapManager& operator=(const SceneLightmapManager&) = delete;

    Scene* GetScene() const { return mScene; }
    void SetScene(Scene* scene) { mScene = scene; }

    // Replaces the object's light map. False, with the old one removed,
    // when the object is missing or has no mesh instance with a mesh; a
    // texture that cannot be made still answers true.
    bool SetLightmap(u32 objectId, u8 format, u16 width, u16 height, const u8* pixels);
    void RemoveLightmap(u32 objectId);
    // Drops every light map.
    virtual void RemoveAll();
    // Drops the entries whose object is gone or has no light-map
    // coordinates for any subset of its mesh.
    void RemoveUnused();

    u32 GetCount() const { return mEntries.GetCount(); }
    u32 GetObjectIdAt(u32 position) const { return mEntries.GetKeyAt(position); }
    const LightmapEntry* GetEntry(u32 objectId) const;

    // Bytes per pixel of a format; 0 when unknown.
    static u32 GetBytesPerPixel(u8 format);
    // Option value rounded to the nearest power of two (a tie goes down).
    static u32 RoundToPowerOfTwo(u32 value);

    // The section's content at the file's position. Load skips, with a
    // warning, the entries it cannot use; false when the section is cut.
    bool Load(File& file);
    // Runs RemoveUnused first.
    bool Save(File& file);

private:
    using EntryTable = SortedHashTable<u32, LightmapEntry, kMemoryTagTextures>;

    // With adopt pointing at pixels, the entry takes that buffer as its
    // copy and *adopt becomes null.
    bool Place(u32 objectId, u8 format, u16 width, u16 height, const u8* pixels, u8** adopt);
    Object* FindUsableObject(u32 objectId) const;
    static void FreeEntry(LightmapEntry& entry);

    Scene* mScene = nullptr;
    EntryTable mEntries;
};
