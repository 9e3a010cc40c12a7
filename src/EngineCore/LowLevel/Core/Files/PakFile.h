#pragma once

// PakFile: one opened pack archive. Open checks the header and directory
// and builds a table from the CRC-32 of each stored path to its entry;
// OpenFile serves an entry whole (unscrambled, checked, decompressed) or,
// from version 5, in raw pieces. Close takes the pack out of the kernel's
// file manager.

#include <cstdio>

#include "EngineCore/LowLevel/Core/Files/Buffer.h"
#include "EngineCore/LowLevel/Core/Threads/Mutex.h"
#include "EngineCore/LowLevel/Core/Files/PakFormat.h"
#include "EngineCore/LowLevel/Core/System/ProgressTracker.h"
#include "EngineCore/LowLevel/Core/Text/String.h"
#include "EngineCore/LowLevel/Core/Base/Types.h"

struct PakEntry {
    char* path;  // owned, NUL-terminated
    u32 pathLength;
    u32 offset;  // from the start of the data area
    u32 storedSize;
    u32 unpackedSize;
    u32 crc;
    u16 flags;
};

class PathBuffer;

class PakFile : public ProgressTracker {
public:
    PakFile();
    ~PakFile() override;

    // gameName: in, the folder prefix whose length is skipped; out, the
    // name of the first path ending in the suffix (may be null).
    // pluginFolder (may be null): emptied when the pack holds no plug-in;
    // else the native plug-ins are written below it and it becomes the
    // folder that holds them.
    bool Open(const String& path, bool alternateCheckBase, String* gameName, const String& gameSuffix, u32 baseOffset,
              String* pluginFolder, bool loadIntoMemory);
    bool OpenFromMemory(const Buffer& source, bool alternateCheckBase, String* gameName, const String& gameSuffix,
                        u32 baseOffset, String* pluginFolder);
    void Close();

    void SetEnabled(bool enabled) { mEnabled = enabled; }
    bool IsEnabled() const { return mEnabled; }

    // The first entry in directory order when names share the key.
    const PakEntry* FindEntry(u32 key) const;
    u32 GetEntryCount() const { return mCount; }
    // Entries in key order.
    const PakEntry* GetEntry(u32 index) const { return index < mCount ? &mEntries[index] : nullptr; }
    // The entry's CRC-32 when it is a primary copy, else 0.
    u32 HasFile(const String& path) const;
    // Index (key order) of the primary copy of the path, or -1.
    i32 FindPrimaryEntryIndex(const String& path) const;
    bool GetEntrySizes(const String& path, u32* storedSize, u32* unpackedSize) const;
    // Whole entry when start and length are 0 (or the version serves no
    // pieces); else a raw piece.
    bool OpenFile(const String& path, Buffer* destination, u32* sizeOut, u32 start, u32 length);
    // The file manager worker's read into buffers it has sized: the stored
    // bytes go into work, the result into destination; neither grows. Logs
    // nothing.
    bool ReadEntryInto(const PathBuffer& path, Buffer* work, Buffer* destination, u32 start, u32 length);

    static bool CheckPackFile(const String& path, bool alternateCheckBase, u32 baseOffset, bool checkEntries);

    u8 GetVersion() const { return mVersion; }
    const String& GetPath() const { return mPath; }
    const String& GetMountName() const { return mMountName; }
    void SetMountName(const String& name) { mMountName = name; }
    // Manifest keys of native plug-ins found by Open, in directory order.
    u32 GetManifestCount() const { return mManifestCount; }
    u32 GetManifestKey(u32 index) const { return mManifests[index]; }

    static void SetExtractPlugins(bool on);
    static bool GetExtractPlugins();
    static void SetPluginsPreinstalled(bool on);
    static bool ArePluginsPreinstalled();

private:
    struct Source;

    struct GameLookup;

    bool OpenFrom(Source& source, bool alternateCheckBase, GameLookup* game, bool inMemory);
    // Writes the native plug-ins of the remembered manifests into the
    // plug-in folder and removes their files from the table
    // (PakPlugins.cpp).
    void InstallPlugins(String* pluginFolder, const String& gameName, bool alternateCheckBase);
    void RemoveEntryAt(u32 index);
    bool AddRecords(const u8* directory, u32 directorySize, u32 entryCount, u64 dataAreaSize, GameLookup* game,
                    bool inMemory);
    const PakEntry* Lookup(const char* path) const;
    bool ReadStored(const PakEntry& entry, u32 start, u32 count, u8* out);
    void FreeTable();

    FILE* mStream = nullptr;
    u8 mVersion = 6;
    u8 mKey[PakFormat::kKeySize] = {};
    u32 mBaseOffset = 0;
    u64 mDataStart = 0;
    u64 mFileSize = 0;
    u32 mDataOffset = 0;
    bool mEnabled = false;
    u32* mKeys = nullptr;
    PakEntry* mEntries = nullptr;
    u32 mCount = 0;
    u32 mCapacity = 0;
    u32* mManifests = nullptr;
    u32 mManifestCount = 0;
    u32 mManifestCapacity = 0;
    String mPath;
    String mMountName;
    Buffer mMemory;
    Mutex mReadLock;
};
