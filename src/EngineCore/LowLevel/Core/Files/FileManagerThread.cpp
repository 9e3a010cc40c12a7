/*
 * Runs the worker loop that finds, reads, checks, writes and refills files so that the main thread
 * need not wait on them. A preload goes through two stages: resolving sets its size and perhaps a
 * stream, and reading, in this pass or a later one, fills its data once a buffer of that size is
 * reserved. Validation and writing handle one current request at a time, while partial files are
 * topped up from a list. Results travel back through request flags, the write atomics and the
 * File's own fields, with a separate lock guarding each queue or current slot.
 */
#include "EngineCore/LowLevel/Core/Files/FileManagerThread.h"

// The file manager's worker thread: resolution and reading of preloads,
// validation, background writes and the refill of partial files.
//
// Sections: PathBuffer, loop, preloading, validation, writing, partial
// files.

#include <sys/stat.h>
#include <unistd.h>

#include <cstring>

#include "EngineCore/LowLevel/Core/Base/Log.h"
#include "EngineCore/LowLevel/Core/Files/File.h"
#include "EngineCore/LowLevel/Core/Files/FileHooks.h"
#include "EngineCore/LowLevel/Core/Files/FileManager.h"
#include "EngineCore/LowLevel/Core/Files/PakFile.h"
#include "EngineCore/LowLevel/Core/Threads/LockGuard.h"

// ---------------------------------------------------------------- PathBuffer

bool PathBuffer::Set(const char* text) {
    const size_t length = text != nullptr ? std::strlen(text) : 0;
    // The NUL needs a byte too, so 1,023 characters fit and 1,024 are refused before the old text
    // is touched.
    if (length >= kCapacity) {
        return false;
    }
    std::memcpy(mText, text, length);
    mText[length] = '\0';
    // The stored length counts the NUL: "abc" gives 4, and an empty or null text gives 1.
    mLength = static_cast<u32>(length) + 1;
    return true;
}

bool PathBuffer::AppendBytes(const char* text, u32 count) {
    // mLength already includes the NUL, so with mLength 1000 a count of 24 just fits and 25 is
    // refused. The sum is made in 64 bits so that a huge count cannot wrap round and pass.
    if (static_cast<u64>(mLength) + count > kCapacity) {
        return false;
    }
    // Writing starts on the old NUL; a new one is put behind the added bytes.
    std::memcpy(mText + mLength - 1, text, count);
    mLength += count;
    mText[mLength - 1] = '\0';
    return true;
}

bool PathBuffer::Append(const char* text) {
    // The scan stops after 1,025 characters. That count is already too big for AppendBytes, so an
    // overlong text is refused without being measured to its end. Null appends nothing and counts
    // as success.
    return text == nullptr || AppendBytes(text, static_cast<u32>(strnlen(text, kCapacity + 1)));
}

// ---------------------------------------------------------------- loop

i32 FileManager::Run() {
    while (mStop.load(std::memory_order_acquire) == 0) {
        // Without a turn the worker sleeps briefly and looks at mStop again, so a stop request is
        // noticed even when no frame passes are granted.
        if (!mFramePasses.TakeTurn()) {
            usleep(50);
            continue;
        }
        ProcessPreload();
        // mStop is read again before each further step, so shutdown waits for the step in progress
        // rather than the whole pass. EndPass still runs, which keeps it paired with TakeTurn.
        if (mStop.load(std::memory_order_acquire) == 0) {
            ProcessValidate();
        }
        if (mStop.load(std::memory_order_acquire) == 0) {
            ProcessWrite();
        }
        if (mStop.load(std::memory_order_acquire) == 0) {
            ProcessStreaming();
        }
        mFramePasses.EndPass();
        usleep(1000);
    }
    return 0;
}

// ---------------------------------------------------------------- preloading

void FileManager::ProcessPreload() {
    // Resolving comes first, so a request can get its size before the current preload is looked at
    // in the same pass.
    if (!mPreloadQueue.IsEmpty()) {
        ResolvePreloads();
    }
    if (mCurrentPreload.load() != nullptr) {
        ReadCurrentPreload();
    }
}

void FileManager::ResolvePreloads() {
    LockGuard guard(mPreloadQueueLock);
    for (u32 i = 0; i < mPreloadQueue.GetCount(); ++i) {
        Request* request = mPreloadQueue.At(i);
        // Size 0 means not yet resolved. A positive size or -1 for not found is final here, so
        // each later pass skips those requests.
        if (request == nullptr || request->size != 0 || (request->flags & kRequestCancelled) != 0) {
            continue;
        }
        // A file being written is resolved once it is on disk.
        if (IsInWriteQueue(request->path.GetText())) {
            // The size stays 0, so the next pass asks again.
            continue;
        }
        ResolveOnDisk(request);
        // Packs are searched when no candidate opened. An empty disk file also leaves size 0 and
        // takes this path.
        if (request->size == 0) {
            ResolveInPacks(request);
        }
    }
}

// Opens folder + rest; a regular file becomes the request's stream.
bool FileManager::TryCandidate(Request* request, const char* folder, const char* rest) {
    // The two parts are joined with no separator added, so a folder must bring its own trailing
    // slash. A path too long for the buffer counts as a candidate that does not exist.
    if (!mCandidate.Set(folder) || !mCandidate.Append(rest)) {
        return false;
    }
    FILE* stream = std::fopen(mCandidate.GetText(), "rb");
    if (stream == nullptr) {
        return false;
    }
    struct stat status;
    // On Linux fopen can open a folder for reading, so a successful open does not yet prove that
    // this is a regular file.
    if (fstat(fileno(stream), &status) != 0 || !S_ISREG(status.st_mode)) {
        std::fclose(stream);
        return false;
    }
    const u64 length = GetFileLength(stream);
    // The request owns its stream. An earlier one is closed before being replaced, or its handle
    // would leak.
    if (request->stream != nullptr) {
        std::fclose(request->stream);
    }
    request->stream = stream;
    // The size is signed because -1 means not found. A 3 GB file is therefore recorded as
    // 2,147,483,647 instead of turning negative.
    request->size = length > 0x7FFFFFFFu ? 0x7FFFFFFF : static_cast<i32>(length);
    return true;
}

// Second root (start mode 0), root, then both without the key's first
// folder, then the key itself.
void FileManager::ResolveOnDisk(Request* request) {
    const char* key = request->path.GetText();
    const char* root = FileHooks::RootFolder().GetText();
    const String& secondFolder = FileHooks::SecondRootFolder();
    // A null second folder makes both of its attempts below drop out.
    const char* second = FileHooks::StartMode() == 0 && !secondFolder.IsEmpty() ? secondFolder.GetText() : nullptr;
    if (second != nullptr && TryCandidate(request, second, key)) {
        return;
    }
    if (TryCandidate(request, root, key)) {
        return;
    }
    // For the key "a/b.txt" the full key is tried under both roots first, then "b.txt" under both,
    // and last "a/b.txt" as it stands.
    const char* slash = std::strchr(key, '/');
    if (slash != nullptr) {
        if (second != nullptr && TryCandidate(request, second, slash + 1)) {
            return;
        }
        if (TryCandidate(request, root, slash + 1)) {
            return;
        }
    }
    TryCandidate(request, "", key);
}

void FileManager::ResolveInPacks(Request* request) {
    u32 stored = 0;
    u32 unpacked = 0;
    bool found = false;
    {
        // The pack lock is held just for the lookup. ReadCurrentPreload takes it again, so the
        // packs may have changed by then.
        LockGuard guard(mWorkerPackLock);
        found = VisitPacks(request->path.GetText(), true, [&](PakFile* pack, const char* seen) {
            return pack->GetEntrySizes(seen, &stored, &unpacked);
        });
    }
    // An entry that unpacks to nothing is treated as not found, and so is any result that arrives
    // after a stop request. The -1 keeps later passes from searching again.
    if (!found || unpacked == 0 || mStop.load(std::memory_order_acquire) != 0) {
        request->size = -1;
        return;
    }
    // A stored size other than 0 is what later sends ReadCurrentPreload to the packs instead of
    // the stream.
    request->storedSize = stored;
    request->size = unpacked > 0x7FFFFFFFu ? 0x7FFFFFFF : static_cast<i32>(unpacked);
}

void FileManager::ReadCurrentPreload() {
    // If another thread holds the lock, the read is left for the next pass instead of stalling the
    // worker.
    if (!mCurrentPreloadLock.TryLock()) {
        return;
    }
    Request* request = mCurrentPreload.load();
    // The buffer's capacity must equal the resolved size exactly. Until that block is reserved the
    // request is left untouched, and a done request is not read twice.
    if (request != nullptr && (request->flags & kRequestDone) == 0 && request->size > 0 &&
        request->data.GetCapacity() == static_cast<u32>(request->size)) {
        Buffer& data = request->data;
        if (request->storedSize == 0) {
            // Straight into the reserved block; never past it.
            while (request->stream != nullptr && data.GetSize() < data.GetCapacity()) {
                const u32 room = data.GetCapacity() - data.GetSize();
                // The last piece shrinks to the room left, so a read cannot run past the reserved
                // block.
                const u32 want = room < kReadPieceSize ? room : kReadPieceSize;
                const size_t got =
                    ReadFileAt(data.GetData() + data.GetSize(), 1, want, request->stream, data.GetSize());
                // The file ended or failed early. With 10 bytes reserved and 7 read, the size
                // check below marks the request as failed.
                if (got == 0) {
                    break;
                }
                data.SetSize(data.GetSize() + static_cast<u32>(got));
            }
        } else {
            LockGuard guard(mWorkerPackLock);
            VisitPacks(request->path.GetText(), true, [&](PakFile* pack, const char* seen) {
                return mPackPath.Set(seen) && pack->ReadEntryInto(mPackPath, &request->storedData, &data, 0, 0);
            });
        }
        if (request->stream != nullptr) {
            std::fclose(request->stream);
            request->stream = nullptr;
        }
        // A pack taken away since the size was read, or a short read, leaves
        // the copy incomplete: it fails rather than passing for the file.
        if (data.GetSize() != data.GetCapacity()) {
            request->flags |= kRequestFailed;
        }
        // Done is set after the data and the failed flag are settled, and for failures as well, so
        // a bad request is not retried in each pass.
        request->flags |= kRequestDone;
    }
    mCurrentPreloadLock.Unlock();
}

// ---------------------------------------------------------------- validation

void FileManager::ProcessValidate() {
    // This first look avoids taking the lock when there is nothing to do. The pointer is loaded
    // again under the lock because it may have changed in between.
    if (mCurrentValidate.load() == nullptr || !mCurrentValidateLock.TryLock()) {
        return;
    }
    Request* request = mCurrentValidate.load();
    if (request != nullptr && (request->flags & kRequestDone) == 0) {
        if (PakFile::CheckPackFile(request->path, false, request->appendOrValue, true)) {
            // Success clears the failed flag, so one left from before cannot survive a good check.
            request->flags &= ~static_cast<u32>(kRequestFailed);
        } else {
            request->flags |= kRequestFailed;
        }
        request->flags |= kRequestDone;
    }
    mCurrentValidateLock.Unlock();
}

// ---------------------------------------------------------------- writing

void FileManager::ProcessWrite() {
    if (mCurrentWrite.load() == nullptr) {
        return;
    }
    LockGuard guard(mCurrentWriteLock);
    Request* request = mCurrentWrite.load();
    // A finished write stays current until mWriteFinished is reset. Without this test the next
    // pass would write it again, and an append would add its data twice.
    if (request != nullptr && mWriteFinished.load(std::memory_order_acquire) == 0) {
        // The request's flags are the main thread's: Update reports the
        // outcome, so an owner may poll them at any time.
        bool failed = false;
        // A request without data or without a path skips the write and is reported as finished,
        // not as failed.
        if ((request->flags & kRequestHasData) != 0 && !request->path.IsEmpty()) {
            // Replacing goes through a temporary file and a rename.
            const char* path = request->path.GetText();
            failed = !(request->appendOrValue != 0 ? request->data.AppendToFile(path) : request->data.SaveToFile(path));
            if (failed) {
                Log::WarningF(3, "Could not write file '%s'", path);
            }
        }
        mWriteFailed.store(failed ? 1 : 0, std::memory_order_relaxed);
        // The release store comes last: a thread that reads 1 here with acquire also sees the
        // matching mWriteFailed.
        mWriteFinished.store(1, std::memory_order_release);
    }
}

// ---------------------------------------------------------------- partial files

void FileManager::ProcessStreaming() {
    // The count is a cheap hint that saves taking the lock; the list itself is read under it.
    if (mStreamingCount.load(std::memory_order_relaxed) == 0) {
        return;
    }
    LockGuard guard(mStreamingLock);
    for (u32 i = 0; i < mStreaming.GetCount();) {
        File* file = mStreaming[i];
        if (file != nullptr && file->mOpen != 0) {
            RefillFile(file);
        }
        // The flags are read again because RefillFile may just have cleared kStreamMoreToCome.
        if (file == nullptr || file->mOpen == 0 || (file->mStreamFlags & File::kStreamMoreToCome) == 0) {
            // The index stays put, since another entry now stands at i; moving on would skip it.
            mStreaming.RemoveAt(i);
        } else {
            ++i;
        }
    }
    mStreamingCount.store(mStreaming.GetCount(), std::memory_order_relaxed);
}

namespace {

// Reads the file at path from the File's offset into the room left in its
// contents. True when the end of the file was reached with room left.
bool RefillFromDisk(const char* path, Buffer& contents, u32* offset, u32* size, bool growSize) {
    FILE* stream = std::fopen(path, "rb");
    // A file that cannot be opened counts as ended, so a plain disk stream stops instead of being
    // retried in each pass.
    if (stream == nullptr) {
        return true;
    }
    const u64 length = GetFileLength(stream);
    // Sizes are kept in 32 bits, so a longer file is held at the largest value. With growSize a
    // known size of 500 survives a local copy that has reached just 200 bytes; without it the size
    // becomes 200.
    const u32 clamped = length > 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<u32>(length);
    *size = growSize && *size > clamped ? *size : clamped;
    bool reachedEnd = false;
    while (contents.GetSize() < contents.GetCapacity()) {
        const u32 room = contents.GetCapacity() - contents.GetSize();
        const u32 want = room < FileManager::kReadPieceSize ? room : FileManager::kReadPieceSize;
        const size_t got = ReadFileAt(contents.GetData() + contents.GetSize(), 1, want, stream, *offset);
        // The end shows only as a read of 0 bytes. If 100 remaining bytes exactly fill the room,
        // this pass returns false, and a later one with room finds the end.
        if (got == 0) {
            reachedEnd = true;
            break;
        }
        contents.SetSize(contents.GetSize() + static_cast<u32>(got));
        *offset += static_cast<u32>(got);
    }
    std::fclose(stream);
    return reachedEnd;
}

}  // namespace

// The File's lock is taken before its contents are looked at; a busy File
// waits for the next pass.
void FileManager::RefillFile(File* file) {
    const u8 flags = file->mStreamFlags;
    const bool fromPack = (flags & File::kStreamFromPack) != 0;
    const bool fromDisk = (flags & File::kStreamFromDisk) != 0;
    const bool fromHook = (flags & File::kStreamFromHook) != 0;
    const u8 moreToCome = File::kStreamMoreToCome;
    const File::OpenHook hook = File::GetOpenHook();
    Buffer& contents = file->mContents;

    // True when the disk and hook bits are both set or both clear. Disk alone or hook alone is
    // handled further down.
    if (!fromPack && fromDisk == fromHook) {
        // A local copy the host is still downloading.
        if (hook == nullptr) {
            return;
        }
        LockGuard guard(mCurrentWriteLock);
        // The File's lock comes last and is only tried, so the worker does not wait for a busy
        // File while it holds the streaming and write locks.
        if (file->mLock.TryLock()) {
            float progress = 0.0f;
            u32 dataOffset = 1;  // not 0: the host must not redirect the path
            // The hook works on a copy, so mRequestedPath stays as it is.
            String requested(file->mRequestedPath);
            const bool known =
                hook(&requested, &contents, &progress, &dataOffset, &file->mSize, File::GetOpenHookUser());
            if (known && progress > 0.0f && (file->mStreamFlags & File::kStreamFromDisk) != 0 &&
                contents.GetSize() < contents.GetCapacity()) {
                const bool reachedEnd =
                    RefillFromDisk(file->mWorkingPath.GetText(), contents, &file->mOffset, &file->mSize, true);
                // While a download runs, the end of the local copy is just how far it has come. At
                // progress 0.4 the flag stays set; it is cleared once progress is 1.0 and no bytes
                // remain.
                if (reachedEnd && progress >= 1.0f) {
                    file->mStreamFlags &= static_cast<u8>(~moreToCome);
                }
            }
            file->mLock.Unlock();
        }
        return;
    }

    if (!file->mLock.TryLock()) {
        return;
    }
    // Full contents are left alone with the flag still set, so reading resumes once there is room.
    if (contents.GetSize() < contents.GetCapacity()) {
        const u32 room = contents.GetCapacity() - contents.GetSize();
        if (fromPack) {
            const u32 before = contents.GetSize();
            String path(file->mWorkingPath);
            u32 size = 0;
            // The growth of contents tells how much arrived: from 0 to 1,000 bytes moves an offset
            // of 4,096 to 5,096. A call that fails or adds nothing ends the stream.
            if (OpenFromPaks(path, &contents, &size, 0, file->mOffset, room) && contents.GetSize() > before) {
                file->mOffset += contents.GetSize() - before;
            } else {
                file->mStreamFlags &= static_cast<u8>(~moreToCome);
            }
        } else if (fromDisk) {
            if (RefillFromDisk(file->mWorkingPath.GetText(), contents, &file->mOffset, &file->mSize, false)) {
                file->mStreamFlags &= static_cast<u8>(~moreToCome);
            }
        } else if (hook != nullptr) {
            float progress = 0.0f;
            u32 dataOffset = 1;
            // This branch does not itself clear kStreamMoreToCome, so the file stays listed until
            // the flag is cleared elsewhere or mOpen becomes 0.
            hook(&file->mWorkingPath, &contents, &progress, &dataOffset, &file->mSize, File::GetOpenHookUser());
        }
    }
    file->mLock.Unlock();
}
