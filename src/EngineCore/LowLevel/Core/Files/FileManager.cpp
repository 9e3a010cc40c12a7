// FileManager: file requests served from packs and folders, preloading,
// validation and writes, advanced once a frame.
//
// [SECTION] Helpers
// [SECTION] Requests and queues
// [SECTION] Construction
// [SECTION] Packs
// [SECTION] Preloading
// [SECTION] Validation
// [SECTION] Writing
// [SECTION] Partial files
// [SECTION] Frame
// [SECTION] Maintenance and dump

#include "EngineCore/LowLevel/Core/Files/FileManager.h"

#include <unistd.h>

#include <cstring>

#include "EngineCore/LowLevel/Core/Files/File.h"
#include "EngineCore/LowLevel/Core/Files/FileHooks.h"
#include "EngineCore/LowLevel/Core/Base/Log.h"
#include "EngineCore/LowLevel/Core/Files/PakFile.h"
#include "EngineCore/LowLevel/Core/Threads/LockGuard.h"

namespace {

const char* const kSeparator = "========================================";

// An empty prefix matches nothing here, although strncmp over 0 bytes would call it equal. Without
// the length test an unset folder would count as found in front of every path.
bool StartsWithText(const char* text, const String& prefix) {
    const u32 length = prefix.GetTextLength();
    return length > 0 && std::strncmp(text, prefix.GetText(), length) == 0;
}

bool SameText(const String& a, const char* b) {
    return std::strcmp(a.GetText(), b) == 0;
}

}  // namespace

// [SECTION] Helpers

const char* FileManager::MakeKey(const char* path) {
    // The result points into the caller's text (or at a literal for null), so it lasts no longer
    // than that text.
    if (path == nullptr) {
        return "";
    }
    // The second root is tried before the root, which matters when one lies inside the other. With
    // root "/d/" and second root "/d/u/", "/d/u/a.txt" becomes "a.txt"; tried the other way round
    // it would become "u/a.txt".
    const String& second = FileHooks::SecondRootFolder();
    if (StartsWithText(path, second)) {
        return path + second.GetTextLength();
    }
    const String& root = FileHooks::RootFolder();
    if (StartsWithText(path, root)) {
        return path + root.GetTextLength();
    }
    return path;
}

// Gives the part of the path behind the mount name and its slash. With the mount name "sfx",
// "x/sfxold/sfx/a.wav" first hits "sfxold", which is passed over because an "o" follows, then
// "sfx/", and the result is "a.wav". A pack without a mount name sees the whole path.
const char* FileManager::CutForPack(const char* path, const String& mountName) {
    if (mountName.IsEmpty()) {
        return path;
    }
    const char* name = mountName.GetText();
    const u32 length = mountName.GetTextLength();
    for (const char* at = std::strstr(path, name); at != nullptr; at = std::strstr(at + 1, name)) {
        // Reading at[length] stays inside the text: strstr matched length characters, so this is
        // at worst the terminator.
        if (at[length] == '/') {
            return at + length + 1;
        }
    }
    return nullptr;
}

// [SECTION] Requests and queues

FileManager::Request::~Request() {
    // A request may be dropped in the middle of its work, so a stream still open is closed with
    // it.
    if (stream != nullptr) {
        std::fclose(stream);
        stream = nullptr;
    }
}

void FileManager::FreeRequest(Request* request) {
    MEM_DELETE(request);
}

// Takes the request over whatever happens: on true the queue holds it, on false it has been freed.
// The caller must not touch it after a false.
bool FileManager::PushOrFree(RequestQueue* queue, Mutex* lock, Request* request) {
    bool pushed = false;
    {
        LockGuard guard(*lock);
        pushed = queue->Push(request);
    }
    if (!pushed) {
        FreeRequest(request);
    }
    return pushed;
}

// Null when memory runs out; callers test for it. The path is copied, so the caller's text may go
// away.
FileManager::Request* FileManager::NewRequest(const char* path) {
    Request* request = MEM_NEW(kMemoryTagCache, Request);
    if (request != nullptr) {
        request->path.SetText(path);
    }
    return request;
}

// When this allocation fails mSlots stays null and Push refuses every request, so a queue without
// memory behaves like a full one.
FileManager::RequestQueue::RequestQueue() {
    const u32 bytes = kQueueCapacity * static_cast<u32>(sizeof(Request*));
    mSlots = static_cast<Request**>(MEM_ALLOC(bytes, kMemoryTagCache));
    if (mSlots != nullptr) {
        std::memset(mSlots, 0, bytes);
    }
}

FileManager::RequestQueue::~RequestQueue() {
    if (mSlots != nullptr) {
        Memory::Free(mSlots, kQueueCapacity * static_cast<u32>(sizeof(Request*)));
    }
}

// A ring of fixed size that takes no lock itself; a caller that shares the queue between threads
// must hold its lock. The relaxed count can be read elsewhere without tearing but orders no other
// memory.
bool FileManager::RequestQueue::Push(Request* request) {
    const u32 count = GetCount();
    if (mSlots == nullptr || count == kQueueCapacity) {
        return false;
    }
    // The first free slot lies count places behind the head and wraps round. In a ring of 8 with
    // the head at 6 and 3 entries, the new one goes to slot (6 + 3) % 8 = 1.
    mSlots[(mHead + count) % kQueueCapacity] = request;
    mCount.store(count + 1, std::memory_order_relaxed);
    return true;
}

// Only forgets the front request. Whoever pops must have read it with At(0) first and then owns
// the decision to free it.
void FileManager::RequestQueue::PopFront() {
    const u32 count = GetCount();
    if (count == 0) {
        return;
    }
    mSlots[mHead] = nullptr;
    mHead = (mHead + 1) % kQueueCapacity;
    mCount.store(count - 1, std::memory_order_relaxed);
}

// The newest (or oldest) queued request with the key.
FileManager::Request* FileManager::FindQueued(const RequestQueue& queue, const char* key, bool newest) {
    const u32 count = queue.GetCount();
    for (u32 n = 0; n < count; ++n) {
        // Newest first means walking back from the end: with 3 entries the order is 2, 1, 0.
        Request* request = queue.At(newest ? count - 1 - n : n);
        // A slot can be null, since RemoveCacheEntry empties slots in the middle of the write
        // queue.
        if (request != nullptr && SameText(request->path, key)) {
            return request;
        }
    }
    return nullptr;
}

// Queued, started but not done, or current.
bool FileManager::IsWaiting(const RequestQueue& queue, const RequestTable& table, const Request* current,
                            const char* key) {
    if (FindQueued(queue, key, false) != nullptr) {
        return true;
    }
    // Not queued any more, so the table decides. A request that is done but still current counts
    // as waiting until Update lets go of it; a key in neither place is not waiting.
    u32 index = 0;
    if (!table.Find(String(key), &index)) {
        return false;
    }
    const Request* request = table.GetValueAt(index);
    return request == current || (request->flags & kRequestDone) == 0;
}

// The done entry of the key; the current request belongs to the worker.
FileManager::Request* FileManager::FindFinished(const RequestTable& table, const Request* current, const String& key) {
    // The counterpart of IsWaiting: a table entry is either waiting or finished, never both,
    // because the two test the same two conditions the opposite way.
    u32 index = 0;
    if (!table.Find(key, &index)) {
        return nullptr;
    }
    Request* request = table.GetValueAt(index);
    return request == current || (request->flags & kRequestDone) == 0 ? nullptr : request;
}

// Removes the key from the table; its request, or null.
FileManager::Request* FileManager::TakeFromTable(RequestTable& table, const String& key) {
    u32 index = 0;
    if (!table.Find(key, &index)) {
        return nullptr;
    }
    // The pointer is taken before RemoveAt, which invalidates the index. The request itself is not
    // freed; that is left to the caller.
    Request* request = table.GetValueAt(index);
    table.RemoveAt(index);
    return request;
}

// [SECTION] Construction

FileManager::FileManager() {
    // Only sets the thread up. It does not run until the first request or partial file calls
    // StartWorker, by which time the locks below exist.
    SetName("FileManagerThread");
    SetPriority(-0.5f);
    SetProcessorHint(1);
    mMainPackLock.Init();
    mWorkerPackLock.Init();
    mPreloadQueueLock.Init();
    mCurrentPreloadLock.Init();
    mCurrentValidateLock.Init();
    mCurrentWriteLock.Init();
    mStreamingLock.Init();
    mWriteQueueLock.Init();
}

FileManager::~FileManager() {
    // Everything below is shared with the worker, so nothing may be freed until it has seen mStop
    // and ended. The wait polls once a millisecond.
    mStop.store(1, std::memory_order_release);
    while (IsRunning()) {
        usleep(1000);
    }
    // Packs still listed at this point are deleted here, so their owners must have handed them
    // over or removed them before.
    CloseAllPaks(true);

    mCurrentValidate.store(nullptr);
    for (u32 i = 0; i < mValidated.GetCount(); ++i) {
        FreeRequest(mValidated.GetValueAt(i));
    }
    mValidated.Clear(true);
    for (; !mValidateQueue.IsEmpty(); mValidateQueue.PopFront()) {
        FreeRequest(mValidateQueue.At(0));
    }

    {
        LockGuard guard(mPreloadQueueLock);
        // The current preload is also an entry of the table, so the pointer is cleared before the
        // table frees what it points to.
        mCurrentPreload.store(nullptr);
        FreePreloadTable();
        for (; !mPreloadQueue.IsEmpty(); mPreloadQueue.PopFront()) {
            Request* request = mPreloadQueue.At(0);
            // Requests marked kRequestNotOwned belong to someone else and are only dropped from
            // the queue.
            if (request != nullptr && (request->flags & kRequestNotOwned) == 0) {
                FreeRequest(request);
            }
        }
    }
    mRejected.Clear(true);

    {
        LockGuard guard(mCurrentWriteLock);
        // UpdateWrites pops a request when it makes it current, so this one is no longer in the
        // write queue and has to be freed on its own.
        Request* current = mCurrentWrite.exchange(nullptr);
        if (current != nullptr && (current->flags & kRequestNotOwned) == 0) {
            FreeRequest(current);
        }
        for (; !mWriteQueue.IsEmpty(); mWriteQueue.PopFront()) {
            Request* request = mWriteQueue.At(0);
            if (request != nullptr && (request->flags & kRequestNotOwned) == 0) {
                FreeRequest(request);
            }
        }
    }

    ClearStreamingFiles(true);
    mPacks.Free();

    // The locks go last: the steps above still take several of them.
    mMainPackLock.Destroy();
    mWorkerPackLock.Destroy();
    mPreloadQueueLock.Destroy();
    mCurrentPreloadLock.Destroy();
    mCurrentValidateLock.Destroy();
    mCurrentWriteLock.Destroy();
    mStreamingLock.Destroy();
    mWriteQueueLock.Destroy();
}

void FileManager::StartWorker() {
    // Once mStop is set no new thread is started, so a late request cannot bring the worker back
    // while the destructor waits for it to end.
    if (mStop.load(std::memory_order_acquire) == 0) {
        Start();
    }
}

// [SECTION] Packs

void FileManager::AddPak(PakFile* pack) {
    if (pack == nullptr) {
        return;
    }
    {
        // Changing the list takes both locks, so holding either one is enough to walk it. The
        // three functions that change it take them in the same order, main before worker; the
        // opposite order could deadlock.
        LockGuard mainGuard(mMainPackLock);
        LockGuard workerGuard(mWorkerPackLock);
        mPacks.Add(pack);
    }

    // The new pack may hide files of older ones: drop every copy.
    SetCurrentPreload(nullptr);
    // FreePreloadTable relies on the current preload having been forgotten just before, or the
    // pointer would be left at a freed request.
    FreePreloadTable();
    mLoadedBytes = 0;
}

// Unlists the pack without deleting it, so the caller has it back afterwards. Unlike AddPak this
// leaves the preloaded copies in place, even those read from the pack. A pack that is not listed
// is ignored.
void FileManager::RemovePak(PakFile* pack) {
    LockGuard mainGuard(mMainPackLock);
    LockGuard workerGuard(mWorkerPackLock);
    for (u32 i = 0; i < mPacks.GetCount(); ++i) {
        if (mPacks[i] == pack) {
            mPacks.RemoveAt(i);
            break;
        }
    }
}

void FileManager::RemovePakAt(u32 index) {
    LockGuard mainGuard(mMainPackLock);
    LockGuard workerGuard(mWorkerPackLock);
    // Tested under the locks, as the list may have shrunk since the caller chose the index.
    if (index < mPacks.GetCount()) {
        mPacks.RemoveAt(index);
    }
}

void FileManager::CloseAllPaks(bool destroy) {
    // With false nothing happens at all: the packs stay listed and open.
    if (!destroy) {
        return;
    }
    while (GetPakCount() > 0) {
        PakFile* pack = mPacks[0];
        // Unlisted before it is deleted, so that a visitor that gets the lock afterwards cannot
        // meet a deleted pack.
        RemovePakAt(0);
        MEM_DELETE(pack);
    }
}

const char* FileManager::CutForPackAt(const char* path, const PakFile* pack) {
    return CutForPack(path, pack->GetMountName());
}

bool FileManager::IsFileInPaks(const String& path) {
    LockGuard guard(mMainPackLock);
    return VisitPacks(path.GetText(), false, [](PakFile* pack, const char* seen) { return pack->HasFile(seen) != 0; });
}

// The path is both input and output: on success it is replaced by the path as the serving pack
// sees it, for instance without the part up to the mount name. On failure it keeps its text.
bool FileManager::OpenFromPaks(String& path, Buffer* destination, u32* size, i32 reserved, u32 offset, u32 pieceSize) {
    (void)reserved;
    if (destination == nullptr) {
        return false;
    }
    // The pack's path is collected here first, because seen can point into the text of path, which
    // must not change while the packs are being visited.
    String served;
    bool found = false;
    {
        LockGuard guard(mMainPackLock);
        found = VisitPacks(path.GetText(), false, [&](PakFile* pack, const char* seen) {
            if (!pack->OpenFile(seen, destination, size, offset, pieceSize)) {
                return false;
            }
            served.SetText(seen);
            return true;
        });
    }
    if (found) {
        path = served;
    }
    return found;
}

// 0 stands both for a file in no pack and for an empty one; callers that must tell them apart need
// IsFileInPaks.
u32 FileManager::GetPackedFileSize(const String& path) {
    u32 unpacked = 0;
    LockGuard guard(mMainPackLock);
    VisitPacks(path.GetText(), false, [&](PakFile* pack, const char* seen) {
        u32 stored = 0;
        return pack->GetEntrySizes(seen, &stored, &unpacked);
    });
    return unpacked;
}

// Builds a number that names a packed file by place, not by content: adding or removing packs can
// shift slots, so a key holds only while the list stays as it is. 0 means no key.
u32 FileManager::GetPackedFileKey(const String& path) {
    // Slot + 1 in the high byte, entry index below.
    constexpr u32 kIndexBits = 24;
    u32 key = 0;
    LockGuard guard(mMainPackLock);
    VisitPacks(path.GetText(), false, [&](PakFile* pack, const char* seen) {
        const i32 entry = pack->FindPrimaryEntryIndex(String(seen));
        if (entry < 0) {
            return false;
        }
        // The visitor is handed the pack but not its slot, so the slot is searched for again; the
        // lock held here keeps the list still.
        u32 slot = 0;
        while (slot < mPacks.GetCount() && mPacks[slot] != pack) {
            ++slot;
        }
        // Both parts must fit or they would run into each other. Slot 2 with entry 5 gives (3 <<
        // 24) | 5 = 0x03000005. Slots up to 254 fit; beyond that, or for an entry of 2^24 or more,
        // the key stays 0 although the file was found.
        if (slot + 1 < (1u << (32 - kIndexBits)) && static_cast<u32>(entry) < (1u << kIndexBits)) {
            key = ((slot + 1) << kIndexBits) | static_cast<u32>(entry);
        }
        return true;
    });
    return key;
}

// [SECTION] Preloading

void FileManager::SetCurrentPreload(Request* request) {
    // Taking the lock waits for whoever is using the current request under it. Once this returns,
    // a caller may free the old request, provided users read the pointer again after locking.
    LockGuard guard(mCurrentPreloadLock);
    mCurrentPreload.store(request);
}

// Frees the owned copies and empties the table; the caller has forgotten
// the current preload.
void FileManager::FreePreloadTable() {
    for (u32 i = 0; i < mPreloaded.GetCount(); ++i) {
        Request* request = mPreloaded.GetValueAt(i);
        if ((request->flags & kRequestNotOwned) == 0) {
            FreeRequest(request);
        }
    }
    // mLoadedBytes is not touched here; both AddPak and ClearAll set it to 0 themselves after the
    // call.
    mPreloaded.Clear(true);
}

// Expects a key that MakeKey has already cut, not a full path.
FileManager::Request* FileManager::FindPreloadCopy(const String& key) const {
    return FindFinished(mPreloaded, mCurrentPreload.load(), key);
}

// A file already loaded is loaded again: its finished copy is dropped and a new request queued. A
// file that is queued or being read is left alone and reported as true. False means that the queue
// is full or memory ran out.
bool FileManager::AddPreloadRequest(const String& path) {
    StartWorker();
    const String key(MakeKey(path.GetText()));
    if (FindPreloadCopy(key) != nullptr) {
        ReleasePreloadedKey(key);
        mRejected.Remove(key);
    }
    // A queued request cancelled earlier is wanted again.
    Request* queued = nullptr;
    {
        LockGuard guard(mPreloadQueueLock);
        queued = FindQueued(mPreloadQueue, key.GetText(), true);
        if (queued != nullptr) {
            // UpdatePreloads discards a cancelled request when it reaches the front, so clearing
            // the mark under the queue lock in time is enough to revive it.
            queued->flags &= ~static_cast<u32>(kRequestCancelled);
        }
    }
    if (queued != nullptr || IsFileWaitingForPreload(key)) {
        return true;
    }
    // An early way out that spares the allocation; Push tests the capacity again under the lock.
    if (mPreloadQueue.GetCount() >= kQueueCapacity) {
        return false;
    }
    Request* request = NewRequest(key.GetText());
    if (request == nullptr) {
        return false;
    }
    return PushOrFree(&mPreloadQueue, &mPreloadQueueLock, request);
}

// Like the other queries by path, this accepts the path with or without a root folder in front,
// since MakeKey cuts it off.
bool FileManager::IsFilePreloaded(const String& path) const {
    return FindPreloadCopy(String(MakeKey(path.GetText()))) != nullptr;
}

bool FileManager::IsFileWaitingForPreload(const String& path) const {
    return IsWaiting(mPreloadQueue, mPreloaded, mCurrentPreload.load(), MakeKey(path.GetText()));
}

bool FileManager::IsFileRejected(const String& path) const {
    return mRejected.Find(String(MakeKey(path.GetText())), nullptr);
}

FileManager::Request* FileManager::FindInPreloadQueue(const String& path) {
    return FindQueued(mPreloadQueue, MakeKey(path.GetText()), true);
}

// The request stays with the table. The pointer is good only until the copy is released, evicted
// or replaced by a new preload.
FileManager::Request* FileManager::GetPreloadedFile(const String& path) const {
    return FindPreloadCopy(String(MakeKey(path.GetText())));
}

// Fills the file's buffer from a finished copy. With a cache budget of 0 a copy serves one read
// and is then dropped, even if only a piece was wanted; with a budget it stays and its use is
// counted for EvictOne. A length of 0 asks for everything from the offset on.
bool FileManager::GetPreloadedData(const String& path, File* file, u32 offset, u32 length) {
    if (file == nullptr || mPreloaded.GetCount() == 0) {
        return false;
    }
    const String key(MakeKey(path.GetText()));
    Request* request = FindPreloadCopy(key);
    if (request == nullptr || (request->flags & kRequestFailed) != 0) {
        return false;
    }
    Buffer& contents = file->GetBuffer();
    const u32 held = request->data.GetSize();
    // A one-shot copy wanted whole is handed over rather than copied.
    if (mCacheBudget == 0 && (request->flags & kRequestNotOwned) == 0 && offset == 0 &&
        (length == 0 || length >= held)) {
        // Read before the swap: afterwards request->data is the buffer the file had, and its
        // capacity says nothing about the bytes that were counted.
        const u32 capacity = request->data.GetCapacity();
        contents.Reset(true);
        contents.Swap(request->data);
        mLoadedBytes = mLoadedBytes >= capacity ? mLoadedBytes - capacity : 0;
        ReleasePreloadedKey(key);
        return true;
    }
    contents.Reset(false);
    // A piece is cut to what is there. With 100 bytes held, offset 90 and length 20, rest is 10
    // and 10 bytes are copied. An offset at or past the end leaves the buffer empty and still
    // returns true.
    if (offset < held) {
        const u32 rest = held - offset;
        const u32 count = length == 0 || length > rest ? rest : length;
        if (!contents.Append(count, request->data.GetData() + offset)) {
            return false;
        }
    }
    if (mCacheBudget != 0) {
        // The count stops at 255. It only ranks copies against each other, so the exact number
        // beyond that does not matter.
        if (request->useCount < 255) {
            ++request->useCount;
        }
    } else {
        ReleasePreloadedKey(key);
    }
    return true;
}

// True only when a queued request was marked. The request stays in its slot until UpdatePreloads
// reaches it, and AddPreloadRequest can revive it before then.
bool FileManager::CancelPreload(const String& path) {
    if (path.IsEmpty()) {
        return false;
    }
    const char* key = MakeKey(path.GetText());
    Request* current = mCurrentPreload.load();
    // The file being read is no longer in the queue. It is let go as the current one, and the
    // result is false because no queued request was cancelled.
    if (current != nullptr && SameText(current->path, key)) {
        SetCurrentPreload(nullptr);
        return false;
    }
    LockGuard guard(mPreloadQueueLock);
    Request* request = FindQueued(mPreloadQueue, key, false);
    if (request != nullptr) {
        request->flags |= kRequestCancelled;
        // Memory reserved ahead is given back at once instead of when the request reaches the
        // front, so other files can use the budget meanwhile.
        const u32 capacity = request->data.GetCapacity();
        if ((request->flags & kRequestNotOwned) == 0 && mLoadedBytes >= capacity) {
            mLoadedBytes -= capacity;
            request->data.Reset(true);
        }
    }
    return request != nullptr;
}

bool FileManager::ReleasePreloadedFile(const String& path) {
    // An empty path names no file but asks for room: one little-used copy is evicted if there is
    // one.
    if (path.IsEmpty()) {
        return EvictOne();
    }
    return ReleasePreloadedKey(String(MakeKey(path.GetText())));
}

bool FileManager::ReleasePreloadedKey(const String& key) {
    Request* current = mCurrentPreload.load();
    // If the copy is still the current one, it is let go through the lock first, so that it is not
    // freed while someone works on it under that lock.
    if (current != nullptr && SameText(current->path, key.GetText())) {
        SetCurrentPreload(nullptr);
    }
    Request* request = TakeFromTable(mPreloaded, key);
    if (request == nullptr) {
        return false;
    }
    if ((request->flags & kRequestNotOwned) == 0) {
        const u32 capacity = request->data.GetCapacity();
        // The counter is unsigned; subtracting more than it holds would wrap to a huge value and
        // make the cache look full.
        if (mLoadedBytes >= capacity) {
            mLoadedBytes -= capacity;
        }
        FreeRequest(request);
    }
    return true;
}

// Evicts the done, owned copy used least (copies never used stay); the
// first copy used once goes at once.
bool FileManager::EvictOne() {
    // Without a budget copies are consumed by their first read, so there is nothing to rank.
    if (mCacheBudget == 0 || mPreloaded.GetCount() == 0) {
        return false;
    }
    const Request* current = mCurrentPreload.load();
    i32 chosen = -1;
    u32 fewest = 0xFFFFFFFFu;
    for (u32 i = 0; i < mPreloaded.GetCount(); ++i) {
        const Request* request = mPreloaded.GetValueAt(i);
        // Skipped are requests still being read, requests whose memory belongs to others, and
        // copies that have not served a read yet, which would have been loaded for nothing.
        if (request == current || (request->flags & kRequestDone) == 0 || (request->flags & kRequestNotOwned) != 0 ||
            request->useCount == 0) {
            continue;
        }
        if (request->useCount == 1) {
            chosen = static_cast<i32>(i);
            break;
        }
        // On a tie the later entry wins. Use counts of 0, 3, 2, 2 choose index 3; counts of 3, 1,
        // 2 choose index 1 straight away and never look at the last.
        if (request->useCount <= fewest) {
            fewest = request->useCount;
            chosen = static_cast<i32>(i);
        }
    }
    if (chosen < 0) {
        return false;
    }
    // A copy of the key is needed, as the table's own is destroyed when ReleasePreloadedKey
    // removes the entry.
    const String key(mPreloaded.GetKeyAt(static_cast<u32>(chosen)));
    return ReleasePreloadedKey(key);
}

bool FileManager::StoreFile(const String& path, u32 size, const void* data, u32 useCount) {
    const String key(MakeKey(path.GetText()));
    // The lock is taken here and not in StoreFileLocked, because UpdatePreloads calls that one
    // with the lock already held.
    LockGuard guard(mPreloadQueueLock);
    return StoreFileLocked(key, size, data, useCount);
}

// The caller holds the preload queue lock.
bool FileManager::StoreFileLocked(const String& key, u32 size, const void* data, u32 useCount) {
    // Gives an existing request its memory and, if data is not null, its contents; it never
    // creates a request. A queued request goes before a finished copy. With null data only the
    // room is reserved, to be filled later.
    Request* request = FindQueued(mPreloadQueue, key.GetText(), true);
    if (request == nullptr) {
        request = FindPreloadCopy(key);
    }
    if (request == nullptr || (useCount != 0 && mCacheBudget == 0)) {
        return false;
    }
    // The limit is exclusive: a file of exactly mMaxPreloadSize bytes fails too. The mark makes
    // UpdatePreloads put a queued request on the rejected list.
    if (size == 0 || size >= mMaxPreloadSize) {
        request->flags |= kRequestFailed;
        return false;
    }
    // Besides resetting the ranking this protects the request in the loop below: it may be a
    // finished copy in the table, and EvictOne passes over copies with a count of 0.
    request->useCount = 0;
    // The sum is made in 64 bits so that it cannot wrap. With a budget of 100, 80 loaded and a
    // size of 30, 110 is too much; evicting a copy of 25 leaves 55 + 30 = 85, which fits. With a
    // budget of 0 EvictOne gives up at once and the loop ends.
    while (static_cast<u64>(mLoadedBytes) + size > mCacheBudget) {
        if (!EvictOne()) {
            break;
        }
    }
    // Refused only when the budget is already used up. If 80 of 100 are loaded and nothing can be
    // evicted, a file of 30 is still taken and the total goes to 110. A refusal clears the failed
    // mark, so a queued request is tried again on a later frame.
    if (mCacheBudget != 0 && mLoadedBytes >= mCacheBudget) {
        request->flags &= ~static_cast<u32>(kRequestFailed);
        return false;
    }
    // Taken before the buffer changes, so that the request's old share is replaced in the total
    // rather than added to. If SetCapacity fails the total stays untouched.
    const u32 oldCapacity = request->data.GetCapacity();
    request->data.Reset(false);
    if (!request->data.SetCapacity(size)) {
        return false;
    }
    mLoadedBytes = (mLoadedBytes >= oldCapacity ? mLoadedBytes - oldCapacity : 0) + size;
    request->useCount = useCount;
    if (data != nullptr) {
        request->flags |= kRequestDone;
        request->data.Append(size, data);
    } else {
        // Room without contents is not a finished copy: with the mark cleared, FindFinished hides
        // it until the data has been read.
        request->flags &= ~static_cast<u32>(kRequestDone);
    }
    request->flags &= ~static_cast<u32>(kRequestFailed);
    return true;
}

void FileManager::AddRejected(const String& key) {
    // Used as a set: lookups, removal and the dump look at the key, and the value 1 is never read.
    mRejected.Add(key, 1);
}

// [SECTION] Validation

void FileManager::SetCurrentValidate(Request* request) {
    // Same rule as for the current preload: the pointer changes under its lock, so whoever holds
    // the lock sees it stand still.
    LockGuard guard(mCurrentValidateLock);
    mCurrentValidate.store(request);
}

// Runs like AddPreloadRequest: a finished result is dropped so that the file is checked afresh, a
// cancelled request is revived, and a waiting one is left alone. The validate queue has no lock in
// this code, so the calls that touch it must come from one thread.
bool FileManager::AddValidateRequest(const String& path, u32 baseOffset) {
    StartWorker();
    const String key(MakeKey(path.GetText()));
    if (IsFileValidated(key)) {
        ReleaseValidatedFile(key);
        mRejected.Remove(key);
    }
    Request* queued = FindQueued(mValidateQueue, key.GetText(), true);
    if (queued != nullptr) {
        queued->flags &= ~static_cast<u32>(kRequestCancelled);
    }
    if (queued != nullptr || IsFileWaitingForValidate(key)) {
        return true;
    }
    // Null covers both a full queue and a lack of memory.
    Request* request = mValidateQueue.GetCount() < kQueueCapacity ? NewRequest(key.GetText()) : nullptr;
    if (request == nullptr) {
        return false;
    }
    // For validation this field carries the base offset.
    request->appendOrValue = baseOffset;
    if (!mValidateQueue.Push(request)) {
        FreeRequest(request);
        return false;
    }
    return true;
}

bool FileManager::IsFileValidated(const String& path) const {
    return GetValidatedFile(path) != nullptr;
}

bool FileManager::IsFileWaitingForValidate(const String& path) const {
    return IsWaiting(mValidateQueue, mValidated, mCurrentValidate.load(), MakeKey(path.GetText()));
}

FileManager::Request* FileManager::GetValidatedFile(const String& path) const {
    return FindFinished(mValidated, mCurrentValidate.load(), String(MakeKey(path.GetText())));
}

FileManager::Request* FileManager::FindInValidateQueue(const String& path) {
    return FindQueued(mValidateQueue, MakeKey(path.GetText()), true);
}

bool FileManager::CancelValidate(const String& path) {
    if (path.IsEmpty()) {
        return false;
    }
    // As with preloads, the current request is only let go and reported as false, while a queued
    // one is marked and freed by UpdateValidation when it reaches the front.
    const char* key = MakeKey(path.GetText());
    Request* current = mCurrentValidate.load();
    if (current != nullptr && SameText(current->path, key)) {
        SetCurrentValidate(nullptr);
        return false;
    }
    Request* request = FindQueued(mValidateQueue, key, false);
    if (request != nullptr) {
        request->flags |= kRequestCancelled;
    }
    return request != nullptr;
}

bool FileManager::ReleaseValidatedFile(const String& path) {
    // An empty path does nothing here, unlike in ReleasePreloadedFile, where it evicts a copy.
    if (path.IsEmpty()) {
        return false;
    }
    const String key(MakeKey(path.GetText()));
    Request* current = mCurrentValidate.load();
    if (current != nullptr && SameText(current->path, key.GetText())) {
        SetCurrentValidate(nullptr);
    }
    Request* request = TakeFromTable(mValidated, key);
    FreeRequest(request);
    return request != nullptr;
}

bool FileManager::RemoveRejected(const String& path) {
    return mRejected.Remove(String(MakeKey(path.GetText())));
}

// [SECTION] Writing

bool FileManager::QueueWriteRequest(const String& path) {
    // Queues a place in the order of writes without any data. UpdateWrites does not start the
    // request until kRequestHasData is set on it, so the caller has to find it, fill it and then
    // set the flag. True also when the file is already queued or being written.
    StartWorker();
    if (IsInWriteQueue(path.GetText())) {
        return true;
    }
    if (mWriteQueue.GetCount() >= kQueueCapacity) {
        return false;
    }
    // The path is kept as given, root folder included, and not cut to a key as for preloads.
    Request* request = NewRequest(path.GetText());
    if (request == nullptr) {
        Log::WarningF(3, "Could not queue the write of '%s'", path.GetText());
        return false;
    }
    return PushOrFree(&mWriteQueue, &mWriteQueueLock, request);
}

// Always a new request: data handed over is never dropped because an
// earlier write of the same path is still queued.
bool FileManager::QueueWriteData(const String& path, const Buffer& data) {
    StartWorker();
    if (mWriteQueue.GetCount() >= kQueueCapacity) {
        return false;
    }
    Request* request = NewRequest(path.GetText());
    // The bytes are copied into the request, so the caller may change or free its buffer as soon
    // as this returns.
    if (request == nullptr || !request->data.Append(data.GetSize(), data.GetData())) {
        Log::WarningF(3, "Could not queue the write of '%s'", path.GetText());
        if (request != nullptr) {
            FreeRequest(request);
        }
        return false;
    }
    // Set before the push: once queued, the request can be taken up, and without the flag it would
    // block the queue at the front.
    request->flags = kRequestHasData;
    return PushOrFree(&mWriteQueue, &mWriteQueueLock, request);
}

// Queues a request that stays the caller's. It must be filled already and must live until the
// write is over, which UpdateWrites reports by setting kRequestDone on it. When the queue refuses
// it, nothing is freed.
bool FileManager::QueueCacheEntry(Request* request) {
    if (request == nullptr) {
        return false;
    }
    StartWorker();
    if (mWriteQueue.GetCount() >= kQueueCapacity) {
        return false;
    }
    // Marks left from an earlier write are cleared, or the caller would take the new write for
    // finished at once.
    request->flags &= ~static_cast<u32>(kRequestDone | kRequestFailed);
    request->flags |= kRequestNotOwned | kRequestHasData;
    LockGuard guard(mWriteQueueLock);
    return mWriteQueue.Push(request);
}

FileManager::Request* FileManager::FindWriteRequest(const String& path) {
    // Newest first, so of several writes to one path the latest is found. The path must match
    // exactly as it was queued, and the write already under way is not searched.
    for (u32 i = mWriteQueue.GetCount(); i-- > 0;) {
        Request* request = mWriteQueue.At(i);
        if (request != nullptr && SameText(request->path, path.GetText())) {
            return request;
        }
    }
    return nullptr;
}

bool FileManager::IsInWriteQueue(const char* path) {
    if (path == nullptr) {
        return false;
    }
    const char* key = MakeKey(path);
    bool found = false;
    // ForgetCurrentWrite and UpdateWrites change the current write under this lock too, so its
    // path can be read here without the request being freed meanwhile.
    LockGuard guard(mWriteQueueLock);
    const Request* current = mCurrentWrite.load();
    // Both sides are cut to keys, so a path with the root folder and one without it count as the
    // same file.
    if (current != nullptr && std::strcmp(MakeKey(current->path.GetText()), key) == 0) {
        found = true;
    }
    for (u32 i = 0; i < mWriteQueue.GetCount() && !found; ++i) {
        const Request* request = mWriteQueue.At(i);
        found = request != nullptr && std::strcmp(MakeKey(request->path.GetText()), key) == 0;
    }
    return found;
}

// The caller holds the current write lock.
void FileManager::ForgetCurrentWrite(bool freeOwned) {
    Request* current = nullptr;
    {
        LockGuard guard(mWriteQueueLock);
        // Unpublished under the queue lock and freed only afterwards: IsInWriteQueue, which reads
        // the request under that lock, meets either a live request or null. The locks are nested
        // in the same order as in UpdateWrites, current write before queue.
        current = mCurrentWrite.exchange(nullptr);
    }
    // Reset for the next write; a value left at 1 would make UpdateWrites take that write for
    // finished before it had begun.
    mWriteFinished.store(0, std::memory_order_release);
    if (freeOwned && current != nullptr && (current->flags & kRequestNotOwned) == 0) {
        FreeRequest(current);
    }
}

// Drops the write under way if it has this path, then the oldest queued one. The result speaks
// only for the queue: it is false when nothing but the current write matched.
bool FileManager::RemoveCacheEntry(const String& path) {
    Request* current = mCurrentWrite.load();
    if (current != nullptr && SameText(current->path, path.GetText())) {
        LockGuard guard(mCurrentWriteLock);
        ForgetCurrentWrite(true);
    }
    for (u32 i = 0; i < mWriteQueue.GetCount(); ++i) {
        Request* request = mWriteQueue.At(i);
        if (request == nullptr || !SameText(request->path, path.GetText())) {
            continue;
        }
        {
            LockGuard guard(mWriteQueueLock);
            // The ring cannot close a gap in the middle, so the slot is emptied in place. The
            // searches skip null slots and UpdateWrites pops them at the front.
            mWriteQueue.At(i) = nullptr;
        }
        if ((request->flags & kRequestNotOwned) == 0) {
            FreeRequest(request);
        }
        return true;
    }
    return false;
}

// [SECTION] Partial files

void FileManager::AddStreamingFile(File* file) {
    // The list holds plain pointers, so a file must be removed from it before it is destroyed.
    // Adding one twice lists it once.
    if (file == nullptr) {
        return;
    }
    {
        LockGuard guard(mStreamingLock);
        // Room for a whole piece is made up front.
        file->GetBuffer().Reserve(mPartialPieceSize);
        bool listed = false;
        for (u32 i = 0; i < mStreaming.GetCount() && !listed; ++i) {
            listed = mStreaming[i] == file;
        }
        if (!listed) {
            mStreaming.Add(file);
        }
        // The atomic count follows the list at each change, so it can be read without taking the
        // lock.
        mStreamingCount.store(mStreaming.GetCount(), std::memory_order_relaxed);
    }
    StartWorker();
}

void FileManager::RemoveStreamingFile(File* file) {
    LockGuard guard(mStreamingLock);
    for (u32 i = 0; i < mStreaming.GetCount(); ++i) {
        // The search stops at the first hit, which is enough because AddStreamingFile lists a file
        // only once. An unlisted file is ignored.
        if (mStreaming[i] == file) {
            mStreaming.RemoveAt(i);
            break;
        }
    }
    mStreamingCount.store(mStreaming.GetCount(), std::memory_order_relaxed);
}

void FileManager::RemoveStreamingFileAt(u32 index) {
    LockGuard guard(mStreamingLock);
    // The index is tested under the lock; one that is out of range removes nothing.
    if (index < mStreaming.GetCount()) {
        mStreaming.RemoveAt(index);
    }
    mStreamingCount.store(mStreaming.GetCount(), std::memory_order_relaxed);
}

void FileManager::ClearStreamingFiles(bool freeMemory) {
    LockGuard guard(mStreamingLock);
    // The files are only unlisted. They are neither closed nor freed, and belong to their owners
    // as before.
    mStreaming.Clear(freeMemory);
    mStreamingCount.store(0, std::memory_order_relaxed);
}

// [SECTION] Frame

void FileManager::Update() {
    // Each of the three steps first settles its current request if that is finished and then picks
    // the next one, so each kind has at most one request under way. They follow one another on the
    // calling thread.
    UpdatePreloads();
    UpdateValidation();
    UpdateWrites();
}

void FileManager::UpdatePreloads() {
    // Reserve memory for resolved requests, at most 8 ahead of reading.
    // The front one is always taken up: it is read next, and eight later
    // requests resolved before it must not hold it back for ever.
    for (u32 i = 0; i < mPreloadQueue.GetCount() && (i == 0 || mReservedInFlight < mMaxReservedInFlight); ++i) {
        // Locked anew for each request rather than for the whole loop, so that other users of the
        // queue can get in between.
        LockGuard guard(mPreloadQueueLock);
        Request* request = mPreloadQueue.At(i);
        // A size of 0 means that the size is not known yet. A capacity equal to the size means
        // that the room is already there, so a request is not reserved twice.
        if (request != nullptr && request->size != 0 && (request->flags & (kRequestCancelled | kRequestFailed)) == 0 &&
            request->data.GetCapacity() != static_cast<u32>(request->size)) {
            // A negative size is turned into a failure here; the choice of the next preload below
            // then moves the path to the rejected list.
            if (request->size < 0) {
                request->flags |= kRequestFailed;
            } else if (StoreFileLocked(request->path, static_cast<u32>(request->size), nullptr, 0)) {
                // A request with a stored size needs a second buffer for the stored form. Either
                // both buffers are there afterwards or neither: if the second cannot be had, the
                // first is given back and taken out of the total.
                if (request->storedSize != 0 && !request->storedData.SetCapacity(request->storedSize)) {
                    // Tried again next frame.
                    const u32 capacity = request->data.GetCapacity();
                    mLoadedBytes = mLoadedBytes >= capacity ? mLoadedBytes - capacity : 0;
                    request->data.Reset(true);
                } else if (!request->inFlight) {
                    // The flag makes sure that a request is counted once, even when its memory is
                    // reserved more than once, so that the single decrement on leaving the queue
                    // balances it.
                    request->inFlight = true;
                    ++mReservedInFlight;
                }
            }
        }
    }

    // Finish the current preload; it stays as a preloaded copy.
    Request* current = mCurrentPreload.load();
    // TryLock keeps the frame from waiting: if the lock is held, the request is looked at again
    // next frame.
    if (current != nullptr && mCurrentPreloadLock.TryLock()) {
        if ((current->flags & kRequestDone) != 0) {
            // The stored form has done its work once the contents are complete. Only the pointer
            // is cleared next; the request stays in the table and from then on counts as finished.
            current->storedData.Reset(true);
            mCurrentPreload.store(nullptr);
        }
        mCurrentPreloadLock.Unlock();
    }

    // Choose the next preload.
    if (mCurrentPreload.load() != nullptr || mPreloadQueue.IsEmpty()) {
        return;
    }
    Request* next = nullptr;
    {
        LockGuard guard(mPreloadQueueLock);
        // Only the front is looked at. Null, cancelled and failed requests are cleared away until
        // one is ready; one still without its size or memory ends the search, so files are read in
        // the order they were asked for.
        while (next == nullptr && !mPreloadQueue.IsEmpty()) {
            Request* request = mPreloadQueue.At(0);
            if (request == nullptr) {
                mPreloadQueue.PopFront();
                continue;
            }
            const bool cancelled = (request->flags & kRequestCancelled) != 0;
            const bool failed = (request->flags & kRequestFailed) != 0;
            // Ready means that the memory has been reserved in full: a file of 4096 bytes needs a
            // capacity of exactly 4096.
            const bool ready = request->size > 0 && request->data.GetCapacity() == static_cast<u32>(request->size);
            if (!cancelled && !failed && !ready) {
                break;
            }
            mPreloadQueue.PopFront();
            if (request->inFlight) {
                request->inFlight = false;
                --mReservedInFlight;
            }
            if (cancelled || failed) {
                // Only a failure puts the path on the rejected list. A cancelled file was merely
                // not wanted any more.
                if (!cancelled) {
                    AddRejected(request->path);
                }
                if ((request->flags & kRequestNotOwned) == 0) {
                    FreeRequest(request);
                }
                continue;
            }
            // An older copy under the same key is released before the new one goes in, so that the
            // table holds one request per key and the old memory is given back.
            ReleasePreloadedKey(request->path);
            mPreloaded.Add(request->path, request);
            next = request;
        }
    }
    // Made current last, when the request has left the queue and is in the table, so that it is
    // never shown half moved.
    if (next != nullptr) {
        SetCurrentPreload(next);
    }
}

void FileManager::UpdateValidation() {
    Request* current = mCurrentValidate.load();
    if (current != nullptr && mCurrentValidateLock.TryLock()) {
        const u32 flags = current->flags;
        // The flags are copied and the lock let go before acting on them, since both
        // SetCurrentValidate and ReleaseValidatedFile take this same lock.
        mCurrentValidateLock.Unlock();
        if ((flags & kRequestDone) != 0) {
            if ((flags & kRequestFailed) != 0) {
                // A copy, because ReleaseValidatedFile frees the request that holds the path.
                const String key(current->path);
                AddRejected(key);
                ReleaseValidatedFile(key);
            } else {
                SetCurrentValidate(nullptr);
            }
        }
    }
    // Goes on past cancelled and failed requests until one becomes current or the queue is empty,
    // so dead requests cost no extra frames.
    while (mCurrentValidate.load() == nullptr && !mValidateQueue.IsEmpty()) {
        Request* request = mValidateQueue.At(0);
        mValidateQueue.PopFront();
        if (request == nullptr) {
            continue;
        }
        if ((request->flags & kRequestCancelled) != 0) {
            FreeRequest(request);
            continue;
        }
        if ((request->flags & kRequestFailed) != 0) {
            AddRejected(request->path);
            FreeRequest(request);
            continue;
        }
        u32 index = 0;
        // A result left over for the same key is freed, so that the table keeps one request per
        // key.
        if (mValidated.Find(request->path, &index)) {
            FreeRequest(mValidated.GetValueAt(index));
            mValidated.RemoveAt(index);
        }
        if (!mValidated.Add(request->path, request)) {
            FreeRequest(request);
            continue;
        }
        SetCurrentValidate(request);
    }
}

void FileManager::UpdateWrites() {
    if (mCurrentWrite.load() != nullptr) {
        // The acquire load comes before the result is read: whatever was written before a release
        // store of this flag is then visible, mWriteFailed included.
        if (mWriteFinished.load(std::memory_order_acquire) == 0) {
            return;
        }
        LockGuard guard(mCurrentWriteLock);
        Request* current = mCurrentWrite.load();
        if (current != nullptr) {
            // With kRequestHasData cleared, an entry that belongs to a caller would not be written
            // again by mistake; QueueCacheEntry sets the flag anew.
            current->flags &= ~static_cast<u32>(kRequestHasData | kRequestFailed);
            if (mWriteFailed.load(std::memory_order_relaxed) != 0) {
                current->flags |= kRequestFailed;
            }
            // Only a request that outlives the write needs the done mark. An owned one is freed a
            // few lines below, so nobody could read it.
            if ((current->flags & kRequestNotOwned) != 0) {
                current->flags |= kRequestDone;
            }
        }
        ForgetCurrentWrite(true);
    }
    if (mWriteQueue.IsEmpty()) {
        return;
    }
    // Both locks are held while the request moves from the queue to current, so IsInWriteQueue
    // cannot look in between and miss it.
    LockGuard currentGuard(mCurrentWriteLock);
    LockGuard queueGuard(mWriteQueueLock);
    // Slots emptied by RemoveCacheEntry are passed over first; the test below reads flags through
    // the front pointer and must not meet null.
    while (!mWriteQueue.IsEmpty() && mWriteQueue.At(0) == nullptr) {
        mWriteQueue.PopFront();
    }
    // A front request still being filled holds back every later one.
    if (!mWriteQueue.IsEmpty() && (mWriteQueue.At(0)->flags & kRequestHasData) != 0) {
        mCurrentWrite.store(mWriteQueue.At(0));
        mWriteQueue.PopFront();
    }
}

// [SECTION] Maintenance and dump

void FileManager::ClearAll() {
    // Drops all work and all results, but keeps the packs, the rejected paths and the thread. The
    // current requests are forgotten first, since those of preloading and validation are also
    // table entries that are freed further down.
    SetCurrentPreload(nullptr);
    SetCurrentValidate(nullptr);
    {
        LockGuard guard(mCurrentWriteLock);
        // The current write is in no queue or table, so it is freed here if it is owned.
        ForgetCurrentWrite(true);
    }
    ClearStreamingFiles(false);

    FreePreloadTable();
    {
        LockGuard guard(mPreloadQueueLock);
        for (; !mPreloadQueue.IsEmpty(); mPreloadQueue.PopFront()) {
            Request* request = mPreloadQueue.At(0);
            if (request != nullptr && (request->flags & kRequestNotOwned) == 0) {
                FreeRequest(request);
            }
        }
    }

    for (u32 i = 0; i < mValidated.GetCount(); ++i) {
        Request* request = mValidated.GetValueAt(i);
        if ((request->flags & kRequestNotOwned) == 0) {
            FreeRequest(request);
        }
    }
    mValidated.Clear(false);
    for (; !mValidateQueue.IsEmpty(); mValidateQueue.PopFront()) {
        FreeRequest(mValidateQueue.At(0));
    }

    {
        LockGuard guard(mWriteQueueLock);
        for (; !mWriteQueue.IsEmpty(); mWriteQueue.PopFront()) {
            Request* request = mWriteQueue.At(0);
            if (request != nullptr && (request->flags & kRequestNotOwned) == 0) {
                FreeRequest(request);
            }
        }
    }
    // The requests that had memory reserved are gone, so both counters start again from zero; a
    // leftover in-flight count would hold back later reservations.
    mReservedInFlight = 0;
    mLoadedBytes = 0;
}

namespace {

void DumpTitle(const char* title) {
    Log::Message(0, kSeparator);
    Log::Message(0, title);
    Log::Message(0, kSeparator);
}

void DumpPreload(const FileManager::Request* request) {
    // Adds up capacities rather than sizes, so the dump shows the memory held, including room
    // reserved for data that has not been read.
    const u32 bytes = request->data.GetCapacity() + request->storedData.GetCapacity();
    Log::MessageF(0, "%s\t\t\tAlloc size : %d", request->path.GetText(), static_cast<i32>(bytes));
}

}  // namespace

void FileManager::Dump() {
    DumpTitle("Waiting for Preload :");
    {
        // Held while the queue is printed, so that no request is taken out and freed in the middle
        // of the walk.
        LockGuard guard(mPreloadQueueLock);
        for (u32 i = 0; i < mPreloadQueue.GetCount(); ++i) {
            if (const Request* request = mPreloadQueue.At(i)) {
                DumpPreload(request);
            }
        }
    }
    if (mCurrentPreload.load() != nullptr) {
        DumpTitle("Current :");
        LockGuard guard(mCurrentPreloadLock);
        // Read again under the lock, as the request may have been let go since the test above.
        if (const Request* request = mCurrentPreload.load()) {
            DumpPreload(request);
        }
    }
    DumpTitle("Preloaded file :");
    for (u32 i = 0; i < mPreloaded.GetCount(); ++i) {
        const Request* request = mPreloaded.GetValueAt(i);
        // The current preload is in the table as well and has already been printed, so it is left
        // out here.
        if (request != mCurrentPreload.load()) {
            DumpPreload(request);
        }
    }
    DumpTitle("Waiting for Validate :");
    for (u32 i = 0; i < mValidateQueue.GetCount(); ++i) {
        // Null slots are passed over, as in the other walks over a queue.
        if (const Request* request = mValidateQueue.At(i)) {
            Log::Message(0, request->path.GetText());
        }
    }
    if (mCurrentValidate.load() != nullptr) {
        DumpTitle("Current :");
        LockGuard guard(mCurrentValidateLock);
        if (const Request* request = mCurrentValidate.load()) {
            Log::Message(0, request->path.GetText());
        }
    }
    DumpTitle("Validated file :");
    for (u32 i = 0; i < mValidated.GetCount(); ++i) {
        const Request* request = mValidated.GetValueAt(i);
        if (request != mCurrentValidate.load()) {
            Log::Message(0, request->path.GetText());
        }
    }
    DumpTitle("Rejected file :");
    for (u32 i = 0; i < mRejected.GetCount(); ++i) {
        Log::MessageF(0, "%s", mRejected.GetKeyAt(i).GetText());
    }
}
