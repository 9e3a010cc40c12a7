#pragma once

// TerrainChunk: everything a terrain stores per cell: flags, a world box,
// the scene object placing the cell (one reference held), the height grid,
// three texture names, the vegetation instances of each vegetation layer on
// the cell and the material layers covering it.
//
// Record (little-endian): u32 flags, 3 x f32 global position of the object,
// 3 x f32 box minimum, 3 x f32 box maximum, the height grid record, three
// names (the third from version 18), u32 K, then K entries: u32 layer, u32
// M, M instances. Instance from version 30 (25 bytes): 3 x f32 offset,
// 9 x i8 axes, u32 colour (scale in the low byte); before (26 bytes): the
// same with a u8 scale before the colour, whose low byte it replaces.

#include "EngineCore/HighLevel/Terrain/TerrainHeightGrid.h"
#include "EngineCore/LowLevel/Core/Base/Types.h"
#include "EngineCore/LowLevel/Core/Containers/Array.h"
#include "EngineCore/LowLevel/Core/Containers/HashTable.h"
#include "EngineCore/LowLevel/Core/Math/Vector.h"
#include "EngineCore/LowLevel/Core/Text/String.h"

class File;
class Object;

struct VegetationInstance {
    // Relative to the chunk position.
    Vector3 offset;
    // x, y and z axes, each component * 127.
    i8 axes[9];
    // 0xRRGGBBAA; the low byte is the scale (0..255 for 0..1).
    u32 colour;
    // Squared camera distance at the last sort.
    float sortKey;
};

struct VegetationInstanceList {
    Vector3 lastSortPoint = {0.0f, 0.0f, 0.0f};
    // Back to front as of the last sort.
    Array<VegetationInstance, kMemoryTagTerrain> instances;
};

class TerrainChunk {
public:
    // Run-time change bits, cleared when a chunk is read.
    enum : u32 {
        kFlagGeometryChanged = 0x2,
        kFlagTexture0Changed = 0x4,
        kFlagTexture1Changed = 0x8,
        kFlagTexture2Changed = 0x10,
        kChangeFlags = 0x1E,
    };
    // The version written, and the first versions with a third name and
    // 25-byte instances.
    static constexpr u8 kWrittenVersion = 39;
    static constexpr u8 kVersionThirdName = 18;
    static constexpr u8 kVersionShortInstances = 30;
    // Longest name accepted from a file.
    static constexpr u32 kMaxNameLength = 1024;

    TerrainChunk() = default;
    ~TerrainChunk();
    TerrainChunk(TerrainChunk&& other) noexcept;
    TerrainChunk& operator=(TerrainChunk&& other) noexcept;
    TerrainChunk(const TerrainChunk&) = delete;
    TerrainChunk& operator=(const TerrainChunk&) = delete;

    // The chunk's scene object, null once it is destroyed (its factory
    // gone first); setting one takes a reference and drops the previous
    // one.
    Object* GetObject() const;
    void SetObject(Object* object);

    // True. Bad counts set the file's overrun flag; unsafe names are left
    // empty, repeated layers and non-finite offsets dropped, with warnings.
    bool Read(File& file, u8 version);
    // True; calls the kernel's progress callback once.
    bool Write(File& file);
    // All but the sort keys and the material layers; false when something
    // could not be held.
    bool CopyFrom(const TerrainChunk& other);
    // Reorders list listIndex (in key order) back to front from the camera
    // point when the camera moved or turned enough since its last sort.
    void SortVegetation(const Vector3& camera, u32 listIndex);

    void SetGeometryChanged(bool on) { SetFlag(kFlagGeometryChanged, on); }
    void SetTexture0Changed(bool on) { SetFlag(kFlagTexture0Changed, on); }
    void SetTexture1Changed(bool on) { SetFlag(kFlagTexture1Changed, on); }
    void SetTexture2Changed(bool on) { SetFlag(kFlagTexture2Changed, on); }

    // The chunk's box as one value.
    Box GetBox() const { return {boundsMin, boundsMax}; }
    void SetBox(const Box& box) {
        boundsMin = box.min;
        boundsMax = box.max;
    }

    u32 flags = 0;
    Vector3 boundsMin = {0.0f, 0.0f, 0.0f};
    Vector3 boundsMax = {0.0f, 0.0f, 0.0f};
    TerrainHeightGrid heightGrid;
    String textureName0;
    String textureName1;
    String textureName2;
    SortedHashTable<u32, VegetationInstanceList, kMemoryTagTerrain> vegetation;
    SortedHashTable<u32, u8, kMemoryTagTerrain> materialLayers;
    // The scene sector holding the box; -1 outside every sector.
    i32 sector = -1;

private:
    void SetFlag(u32 bit, bool on) { flags = on ? (flags | bit) : (flags & ~bit); }
    void ReleaseObject();

    Object* mObject = nullptr;
    u32 mObjectToken = 0;
};
