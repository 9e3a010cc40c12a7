#pragma once

// CacheEntry: one file of the download cache, and CacheRootEntry: the
// entries of one application, sorted by name.
//
// A downloaded file is stored behind a "VDC2" header (all integers
// little-endian):
//   0  "VDC2"
//   4  u32 day stamp (day of the year the header was written)
//   8  u16 header length H (15 + the four text lengths)
//   10 u8 length + bytes of: entry name, Last-Modified, ETag,
//      Content-Length (decimal)
//   H-1 0x0A, then the content from H.
// A stored file is "SEC2" followed by the content (data offset 4).
// CacheFileHeader decodes and writes the fixed part of both.
//
// Sections: flags and kinds; progress; header files; validators; packs;
// chunks; root entry.

#include <atomic>
#include <cstdint>

#include "ClientCore/Cache/CacheFileHeader.h"

#include "EngineCore/LowLevel/Core/Base/Memory.h"
#include "EngineCore/LowLevel/Core/Base/Types.h"
#include "EngineCore/LowLevel/Core/Containers/Array.h"
#include "EngineCore/LowLevel/Core/Containers/HashTable.h"
#include "EngineCore/LowLevel/Core/Files/Buffer.h"
#include "EngineCore/LowLevel/Core/Text/String.h"
#include "EngineCore/LowLevel/Core/Threads/Mutex.h"

#include "EngineCore/LowLevel/Core/Files/FileManager.h"

class CacheEntry {
public:
    enum Flag : u32 {
        kFlagOpened = 0x1,            // content opened or validated
        kFlagKnownToFiles = 0x2,      // the file manager took its preload request
        kFlagHandedOver = 0x4,        // data handed to the file manager
        kFlagClosed = 0x8,            // closed by its reader
        kFlagPaused = 0x10,           //
        kFlagCancelled = 0x20,        //
        kFlagTotalKnown = 0x40,       //
        kFlagCopyComplete = 0x80,     // copy or upload complete
        kFlagComplete = 0x100,        // download complete
        kFlagValidatorsSeen = 0x200,  // response validators checked
        kFlagWriteHeader = 0x400,     // header file must be (re)written
        kFlagLocalFile = 0x800,       // local file without header
    };
    enum Kind : i16 {
        kKindPlain = 0,
        kKindPack = 1,
        kKindTemporary = 2,
        kKindStream = 3,
        kKindGamePack = 4,
    };

    static constexpr u32 kHeaderReadLimit = CacheFileHeader::kReadLimit;
    static constexpr u32 kMaxHeaderLength = CacheFileHeader::kMaxLength;
    static constexpr u32 kStoredDataOffset = CacheFileHeader::kMagicBytes;
    static constexpr i32 kReceivedUnknown = -1;
    static constexpr i32 kReceivedFailed = -2;

    CacheEntry();
    virtual ~CacheEntry();
    CacheEntry(const CacheEntry&) = delete;
    CacheEntry& operator=(const CacheEntry&) = delete;

    // ---- fields
    const String& GetName() const { return mName; }
    void SetName(const String& name) { mName.Set(name); }
    const String& GetLocalPath() const { return mLocalPath; }
    void SetLocalPath(const String& path) { mLocalPath.Set(path); }
    u32 GetFlags() const { return mFlags; }
    bool HasFlag(u32 flag) const { return (mFlags & flag) != 0; }
    void SetFlags(u32 flags) { mFlags |= flags; }
    void ClearFlags(u32 flags) { mFlags &= ~flags; }
    i16 GetKind() const { return mKind; }
    void SetKind(i16 kind) { mKind = kind; }
    bool IsPack() const { return mKind == kKindPack || mKind == kKindGamePack; }
    u32 GetDayStamp() const { return mDayStamp; }
    u16 GetDataOffset() const { return mDataOffset; }
    void SetDataOffset(u16 offset) { mDataOffset = offset; }
    const String& GetLastModified() const { return mLastModified; }
    const String& GetETag() const { return mETag; }
    const String& GetContentLength() const { return mContentLength; }
    void SetValidators(const String& lastModified, const String& eTag, const String& contentLength);

    // ---- progress
    i32 GetReceived() const { return mReceived; }
    i32 GetTotal() const { return mTotal; }
    void SetReceived(i32 received) { mReceived = received; }
    void SetTotal(i32 total) { mTotal = total; }
    // Stores both; flag 0x40 follows finished.
    void SetDownloadCounts(i32 received, i32 total, bool finished);
    i32 GetCopyDone() const { return mCopyDone; }
    i32 GetCopyTotal() const { return mCopyTotal; }
    void SetCopyTotal(i32 total) { mCopyTotal = total; }
    // Stores the bytes done; flag 0x80 follows complete.
    void SetCopyCounts(i32 done, bool complete);
    // 1 complete; -2/-1 failed/unknown; 0 without total; else done/total
    // capped at 0.99.
    float GetCopyProgress() const;
    // -1 cancelled or unknown; 0-0.99 loading; 1 complete; -2 failed. With
    // withPack a complete pack is opened (0.99 until it is). Completed bytes
    // still in memory are first handed to the file manager (header stamped
    // with today when it must be written).
    float GetLoadProgress(bool withPack, u32 today);
    // The same without side effects (for threads other than the main one).
    float PeekLoadProgress() const;

    // ---- header files
    // Reads the VDC2 header of the local file: data offset, validators and
    // day stamp. False for anything malformed.
    bool ReadHeaderFile();
    // Local or temporary entries, or a file beginning with "SEC2".
    bool IsStoredFile();
    // The VDC2 header for this entry's name and validators.
    void BuildHeader(u32 day, Buffer* header) const;
    // Builds the header (data offset = its length); with queue, hands it
    // and the first chunk (or the old content) to the file manager.
    bool WriteHeaderFile(u32 day, bool queue);

    // ---- validators
    // Compares the response's Last-Modified, ETag and Content-Length with
    // the stored ones, then stores the new ones.
    bool CheckHeader(const char* responseHeader);

    // ---- packs
    // Opens a complete pack from its cache file and registers it with the
    // file manager, or checks that a plain file is written.
    bool LoadPackFromCache();

    // ---- chunks (guarded by the entry's mutex)
    void Lock() { mMutex.Lock(); }
    void Unlock() { mMutex.Unlock(); }
    u32 GetChunkCount() const { return mChunks.GetCount(); }
    Buffer* GetChunk(u32 index) { return mChunks[index]; }
    // Appends an empty chunk of the capacity; null without memory.
    Buffer* AddChunk(u32 capacity);
    void RemoveChunkAt(u32 index);
    void FreeChunks();
    // Empties the first chunk and frees the others.
    void ResetChunks();
    u32 GetChunkBytes() const;
    u32 GetChunkCapacity() const;

    // ---- write job: the entry's own file-manager request
    FileManager::Request* GetWriteJob() const { return mWriteJob; }
    // Hands the first chunk to the file manager when the write job is free
    // (appendValue 0 creates the file); true when it was queued.
    bool QueueFirstChunk(u32 appendValue);
    // Releases the write job (the file manager forgets its path first).
    void ReleaseWriteJob();
    // True while bytes still wait in memory or in the file manager's queue.
    bool HasPendingWrite();

protected:
    String mName;

private:
    String mLocalPath;
    std::atomic<u32> mFlags{kFlagWriteHeader};
    i16 mKind = kKindPlain;
    u32 mDayStamp = 0;
    u16 mDataOffset = 0;
    String mLastModified;
    String mETag;
    String mContentLength;
    Array<Buffer*, kMemoryTagCache> mChunks;
    FileManager::Request* mWriteJob = nullptr;
    Mutex mMutex;
    std::atomic<i32> mReceived{kReceivedUnknown};
    std::atomic<i32> mTotal{0};
    i32 mCopyDone = kReceivedUnknown;
    i32 mCopyTotal = 0;
};

class CacheRootEntry : public CacheEntry {
public:
    CacheRootEntry() = default;
    ~CacheRootEntry() override;

    CacheEntry* FindEntry(const String& name) const;
    CacheEntry* GetEntry(const String& name) const { return FindEntry(name); }
    u32 GetEntryCount() const { return mEntries.GetCount(); }
    CacheEntry* GetEntryAt(u32 index) const;
    // Takes ownership; false when the name is taken or memory is short.
    bool AddEntry(const String& name, CacheEntry* entry);
    // Takes the entry out of the table (the caller owns it); null when
    // absent.
    CacheEntry* TakeEntry(const String& name);

private:
    SortedHashTable<String, CacheEntry*, kMemoryTagCache> mEntries;
};

// Decimal text to u32; false on anything but digits or on overflow.
bool ParseContentLength(const String& text, u32* value);
