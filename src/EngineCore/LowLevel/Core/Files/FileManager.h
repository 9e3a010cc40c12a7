#pragma once

// FileManager: the kernel's owner of everything about files beyond one open
// File. It keeps the opened packs and routes look-ups to them, preloads files
// in the background, checks downloaded packs (validation), writes data to
// disk in the background and refills partial files. It is also the worker
// thread "FileManagerThread", started by the first request; the worker's
// body is in FileManagerThread.cpp.
//
// Every operation but the worker's runs on the main thread. Paths are made
// relative first (see MakeKey); tables and queues compare keys exactly.
//
// Locks, outermost first: streaming list, current write, a File's lock,
// preload queue or current preload (never both), main pack, worker pack, a
// pack's own read lock. The write queue lock and the current validate lock
// are never held with another lock taken inside them.
//
// Sections: requests, packs, preloading, validation, writing, partial
// files, frame and maintenance, worker.

#include <atomic>
#include <cstdio>

#include "EngineCore/LowLevel/Core/Base/Memory.h"
#include "EngineCore/LowLevel/Core/Base/Types.h"
#include "EngineCore/LowLevel/Core/Containers/Array.h"
#include "EngineCore/LowLevel/Core/Containers/HashTable.h"
#include "EngineCore/LowLevel/Core/Files/Buffer.h"
#include "EngineCore/LowLevel/Core/Files/FileManagerThread.h"
#include "EngineCore/LowLevel/Core/Text/String.h"
#include "EngineCore/LowLevel/Core/Threads/FramePassGate.h"
#include "EngineCore/LowLevel/Core/Threads/Mutex.h"
#include "EngineCore/LowLevel/Core/Threads/Thread.h"

class File;
class PakFile;

class FileManager : public Thread {
public:
    // ---- requests
    enum RequestFlag : u32 {
        kRequestFailed = 0x1,    // not found, empty, too large, check failed, write failed
        kRequestDone = 0x2,      // data complete, check finished, write finished
        kRequestNotOwned = 0x4,  // belongs to its creator; never freed here
        kRequestHasData = 0x8,   // data waiting to be written
        kRequestCancelled = 0x10,
    };

    struct Request {
        String path;  // key, or for writes the full path
        u32 flags = 0;
        Buffer data;
        Buffer storedData;      // a pack entry's stored bytes while they are expanded
        u32 appendOrValue = 0;  // writes: 0 replaces, else appends; validation: pack base offset
        FILE* stream = nullptr;
        i32 size = 0;  // 0 unresolved, -1 found nowhere
        u32 storedSize = 0;
        u32 useCount = 0;
        bool inFlight = false;  // counted in the reserved-in-flight number

        ~Request();
    };

    static constexpr u32 kQueueCapacity = 128;
    static constexpr u32 kMaxPreloadSize = 0x100000;
    static constexpr u32 kPartialPieceSize = 0x80000;
    static constexpr u32 kMaxReservedInFlight = 8;
    static constexpr u32 kReadPieceSize = 0x40000;

    FileManager();
    ~FileManager() override;

    // Frees a request made by the manager (closes its stream).
    static void FreeRequest(Request* request);

    // Path without the second root folder or, else, the root folder in front.
    static const char* MakeKey(const char* path);
    // What a pack with this mount name sees of path: the part after the
    // first "<mount>/", the whole path for no mount name, or null.
    static const char* CutForPack(const char* path, const String& mountName);

    // ---- packs
    // The manager owns registered packs: it destroys them with itself.
    void AddPak(PakFile* pack);
    void RemovePak(PakFile* pack);
    void RemovePakAt(u32 index);
    PakFile* GetPak(u32 index) const { return mPacks[index]; }
    u32 GetPakCount() const { return mPacks.GetCount(); }
    void CloseAllPaks(bool destroy);
    // The queries preloading polls are virtual so a scripted fake can
    // answer them.
    virtual bool IsFileInPaks(const String& path);
    // Reads path from the packs into destination (whole entry when pieceSize
    // is 0); on success path becomes the pack-relative path.
    bool OpenFromPaks(String& path, Buffer* destination, u32* size, i32 reserved, u32 offset, u32 pieceSize);
    u32 GetPackedFileSize(const String& path);
    // A key naming the packed file: made from the pack's slot and the
    // entry's index, stable while the packs stay; 0 when no enabled pack
    // holds the file.
    u32 GetPackedFileKey(const String& path);

    // ---- preloading
    virtual bool AddPreloadRequest(const String& path);
    virtual bool IsFilePreloaded(const String& path) const;
    virtual bool IsFileWaitingForPreload(const String& path) const;
    virtual bool IsFileRejected(const String& path) const;
    Request* FindInPreloadQueue(const String& path);
    Request* GetPreloadedFile(const String& path) const;
    // Copies a preloaded copy (from offset, at most length bytes; 0: all the
    // rest) into the File's contents. A one-shot copy (no cache budget)
    // wanted whole moves its block into the File instead.
    bool GetPreloadedData(const String& path, File* file, u32 offset, u32 length);
    virtual bool CancelPreload(const String& path);
    // An empty path evicts one copy under the cache budget.
    virtual bool ReleasePreloadedFile(const String& path);
    // Gives a pending preload (or a preloaded copy) its data (null: only its
    // reservation).
    bool StoreFile(const String& path, u32 size, const void* data, u32 useCount);

    // ---- validation
    bool AddValidateRequest(const String& path, u32 baseOffset);
    bool IsFileValidated(const String& path) const;
    bool IsFileWaitingForValidate(const String& path) const;
    Request* GetValidatedFile(const String& path) const;
    Request* FindInValidateQueue(const String& path);
    bool CancelValidate(const String& path);
    bool ReleaseValidatedFile(const String& path);
    bool RemoveRejected(const String& path);

    // ---- writing
    // A request with flags 0: its creator fills data and appendOrValue, then
    // sets kRequestHasData. False when the queue is full or memory is short.
    bool QueueWriteRequest(const String& path);
    bool QueueWriteData(const String& path, const Buffer& data);
    // A request owned by the caller (a cache entry).
    bool QueueCacheEntry(Request* request);
    Request* FindWriteRequest(const String& path);
    // Callable from either thread.
    bool IsInWriteQueue(const char* path);
    bool RemoveCacheEntry(const String& path);

    // ---- partial files (called by File)
    void AddStreamingFile(File* file);
    void RemoveStreamingFile(File* file);
    void RemoveStreamingFileAt(u32 index);
    void ClearStreamingFiles(bool freeMemory);

    // ---- frame and maintenance
    virtual void Update();
    void ClearAll();
    void Dump();

    // The most bytes preloaded copies may keep; 0 (the default, which
    // nothing in the engine changes) makes copies one-shot.
    void SetCacheBudget(u32 bytes) { mCacheBudget = bytes; }
    u32 GetCacheBudget() const { return mCacheBudget; }
    u32 GetLoadedBytes() const { return mLoadedBytes; }
    u32 GetReservedInFlight() const { return mReservedInFlight; }

    // Locked, the worker makes one pass when RunFramePass asks for it (a
    // host's fixed game clock: preloads then land in the same frames on
    // any machine).
    void SetFrameLocked(bool locked) { mFramePasses.SetLocked(locked); }
    void RunFramePass() { mFramePasses.RunPass(*this); }

    // ---- worker (FileManagerThread.cpp)
    i32 Run() override;
    void ProcessPreload();
    void ProcessValidate();
    void ProcessWrite();
    void ProcessStreaming();

private:
    // A fixed ring of request pointers; emptied slots stay as null.
    class RequestQueue {
    public:
        RequestQueue();
        ~RequestQueue();
        RequestQueue(const RequestQueue&) = delete;
        RequestQueue& operator=(const RequestQueue&) = delete;

        bool Push(Request* request);
        void PopFront();
        // 0 = oldest.
        Request*& At(u32 index) { return mSlots[(mHead + index) % kQueueCapacity]; }
        Request* At(u32 index) const { return mSlots[(mHead + index) % kQueueCapacity]; }
        u32 GetCount() const { return mCount.load(std::memory_order_relaxed); }
        bool IsEmpty() const { return GetCount() == 0; }

    private:
        Request** mSlots = nullptr;
        u32 mHead = 0;
        std::atomic<u32> mCount{0};  // peeked without the lock
    };

    using RequestTable = SortedHashTable<String, Request*, kMemoryTagCache>;

    Request* NewRequest(const char* path);
    // Pushes under the lock; a request the queue refuses is freed.
    bool PushOrFree(RequestQueue* queue, Mutex* lock, Request* request);
    static Request* FindQueued(const RequestQueue& queue, const char* key, bool newest);
    static bool IsWaiting(const RequestQueue& queue, const RequestTable& table, const Request* current,
                          const char* key);
    static Request* FindFinished(const RequestTable& table, const Request* current, const String& key);
    static Request* TakeFromTable(RequestTable& table, const String& key);
    static const char* CutForPackAt(const char* path, const PakFile* pack);
    template <typename Visit>
    bool VisitPacks(const char* path, bool stopWhenAsked, Visit visit);
    void ForgetCurrentWrite(bool freeOwned);
    void StartWorker();
    void SetCurrentPreload(Request* request);
    void SetCurrentValidate(Request* request);
    Request* FindPreloadCopy(const String& key) const;
    bool StoreFileLocked(const String& key, u32 size, const void* data, u32 useCount);
    bool ReleasePreloadedKey(const String& key);
    bool EvictOne();
    void AddRejected(const String& key);
    void FreePreloadTable();
    void UpdatePreloads();
    void UpdateValidation();
    void UpdateWrites();

    // Worker helpers.
    void ResolvePreloads();
    void ReadCurrentPreload();
    bool TryCandidate(Request* request, const char* folder, const char* rest);
    void ResolveOnDisk(Request* request);
    void ResolveInPacks(Request* request);
    void RefillFile(File* file);

    RequestTable mPreloaded;
    RequestQueue mPreloadQueue;
    RequestTable mValidated;
    RequestQueue mValidateQueue;
    RequestQueue mWriteQueue;
    Array<File*, kMemoryTagCache> mStreaming;
    std::atomic<u32> mStreamingCount{0};
    SortedHashTable<String, u8, kMemoryTagCache> mRejected;
    Array<PakFile*, kMemoryTagCache> mPacks;

    Mutex mMainPackLock;
    Mutex mWorkerPackLock;
    Mutex mPreloadQueueLock;
    Mutex mCurrentPreloadLock;
    Mutex mCurrentValidateLock;
    Mutex mCurrentWriteLock;
    Mutex mStreamingLock;
    Mutex mWriteQueueLock;

    std::atomic<Request*> mCurrentPreload{nullptr};
    std::atomic<Request*> mCurrentValidate{nullptr};
    std::atomic<Request*> mCurrentWrite{nullptr};
    std::atomic<u8> mWriteFinished{0};
    std::atomic<u8> mWriteFailed{0};
    std::atomic<u8> mStop{0};
    FramePassGate mFramePasses;

    u32 mLoadedBytes = 0;
    u32 mReservedInFlight = 0;
    u32 mCacheBudget = 0;
    u32 mMaxPreloadSize = kMaxPreloadSize;
    u32 mPartialPieceSize = kPartialPieceSize;
    u32 mMaxReservedInFlight = kMaxReservedInFlight;

    // Worker-only state.
    PathBuffer mCandidate;
    PathBuffer mPackPath;
};

// Newest pack first; a pack with a mount name sees only paths holding
// "<mount>/", cut after it, and older packs see the cut path too. The caller
// holds a pack lock; visit(pack, path) answers true to stop.
template <typename Visit>
bool FileManager::VisitPacks(const char* path, bool stopWhenAsked, Visit visit) {
    const char* current = path;
    for (u32 i = mPacks.GetCount(); i-- > 0;) {
        if (stopWhenAsked && mStop.load(std::memory_order_acquire) != 0) {
            return false;
        }
        const char* cut = CutForPackAt(current, mPacks[i]);
        if (cut == nullptr) {
            continue;
        }
        current = cut;
        if (visit(mPacks[i], current)) {
            return true;
        }
    }
    return false;
}
