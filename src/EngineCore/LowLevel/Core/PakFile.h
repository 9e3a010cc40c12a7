#pragma once

// PakFile: one opened pack archive. Open checks the header and directory
// and builds a table from the CRC-32 of each stored path to its entry;
// OpenFile serves an entry whole (unscrambled, checked, decompressed) or,
// from version 5, in raw pieces. Close takes the pack out of the kernel's
// file manager.

#include <cstdio>

#include "EngineCore/LowLevel/Core/Buffer.h"
#include "EngineCore/LowLevel/Core/Mutex.h"
#include "EngineCore/LowLevel/Core/PakFormat.h"
#include "EngineCore/LowLevel/Core/ProgressTracker.h"
#include "EngineCore/LowLevel/Core/String.h"
#include "EngineCore/LowLevel/Core/Types.h"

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
    // pluginFolder: emptied when the pack holds no plug-in (may be null).
    bool Open(const String& path, bool alternateCheckBase, String* gameName, const String& gameSuffix, u32 baseOffset,
              String* pluginFolder, bool loadIntoMemory);
    bool OpenFromMemory(const Buffer& source, bool alternateCheckBase, String* gameName, const String& gameSuffix,
                        u32 baseOffset, String* pluginFolder);
    void Close();

    void SetEnabled(bool enabled) { enabled_ = enabled; }
    bool IsEnabled() const { return enabled_; }

    const PakEntry* FindEntry(u32 key) const;
    u32 GetEntryCount() const { return count_; }
    // Entries in key order.
    const PakEntry* GetEntry(u32 index) const { return index < count_ ? &entries_[index] : nullptr; }
    // The entry's CRC-32 when it is a primary copy, else 0.
    u32 HasFile(const String& path) const;
    bool GetEntrySizes(const String& path, u32* storedSize, u32* unpackedSize) const;
    // Whole entry when start and length are 0 (or the version serves no
    // pieces); else a raw piece.
    bool OpenFile(const String& path, Buffer* destination, u32* sizeOut, u32 start, u32 length);
    // The file manager worker's read into buffers it has sized: the stored
    // bytes go into work, the result into destination; neither grows. Logs
    // nothing.
    bool ReadEntryInto(const PathBuffer& path, Buffer* work, Buffer* destination, u32 start, u32 length);

    static bool CheckPackFile(const String& path, bool alternateCheckBase, u32 baseOffset, bool checkEntries);

    u8 GetVersion() const { return version_; }
    const String& GetPath() const { return path_; }
    const String& GetMountName() const { return mountName_; }
    void SetMountName(const String& name) { mountName_ = name; }
    // Manifest keys of native plug-ins found by Open, in directory order.
    u32 GetManifestCount() const { return manifestCount_; }
    u32 GetManifestKey(u32 index) const { return manifests_[index]; }

    static void SetExtractPlugins(bool on);
    static bool GetExtractPlugins();
    static void SetPluginsPreinstalled(bool on);
    static bool ArePluginsPreinstalled();

private:
    struct Source;

    struct GameLookup;

    bool OpenFrom(Source& source, bool alternateCheckBase, GameLookup* game, String* pluginFolder, bool inMemory);
    bool AddRecords(const u8* directory, u32 directorySize, u32 entryCount, u64 dataAreaSize, GameLookup* game,
                    bool inMemory);
    const PakEntry* Lookup(const char* path) const;
    bool ReadStored(const PakEntry& entry, u32 start, u32 count, u8* out);
    void FreeTable();

    FILE* stream_ = nullptr;
    u8 version_ = 6;
    u8 key_[PakFormat::kKeySize] = {};
    u32 baseOffset_ = 0;
    u64 dataStart_ = 0;
    u64 fileSize_ = 0;
    u32 dataOffset_ = 0;
    bool enabled_ = false;
    u32* keys_ = nullptr;
    PakEntry* entries_ = nullptr;
    u32 count_ = 0;
    u32 capacity_ = 0;
    u32* manifests_ = nullptr;
    u32 manifestCount_ = 0;
    u32 manifestCapacity_ = 0;
    String path_;
    String mountName_;
    Buffer memory_;
    Mutex readLock_;
};
