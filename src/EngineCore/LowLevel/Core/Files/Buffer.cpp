/*
 * Keeps a run of bytes in one heap block that is edited in place, searched, XORed with a key and
 * exchanged with files. The block's header word repeats its capacity, and that word is the size
 * handed back when the block is freed. Growth in the editing methods goes through GrowTo to
 * SetCapacity, which takes the new block before releasing the old one, so a refused allocation
 * leaves the contents as they were. A successful growth moves the bytes, so pointers into the old
 * block become invalid. The file half builds on two stream helpers, ReadFileAt and GetFileLength,
 * and saving goes through a temporary file.
 */
#include "EngineCore/LowLevel/Core/Files/Buffer.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>

#include "EngineCore/LowLevel/Core/Base/Log.h"
#include "EngineCore/LowLevel/Core/Base/Memory.h"

// Sections: block management; editing; search and scrambling; files.

Buffer::~Buffer() {
    Reset(true);
}

// ---- block management ----

bool Buffer::SetCapacity(u32 capacity) {
    if (capacity == mCapacity) {
        return true;
    }
    if (capacity == 0) {
        Reset(true);
        return true;
    }
    u8* block = static_cast<u8*>(MEM_ALLOC_WITH_HEADER(capacity, capacity, kMemoryTagBuffers));
    if (block == nullptr) {
        Log::WarningF(0, "Not enough memory to allocate buffer (%d bytes requested)", static_cast<i32>(capacity));
        return false;
    }
    // Shrinking cuts the tail: 100 bytes put into a capacity of 60 keep their first 60, and the
    // size becomes 60.
    const u32 kept = mSize < capacity ? mSize : capacity;
    Memory::Copy(block, mData, kept);
    if (mData != nullptr) {
        Memory::FreeWithHeader(mData, Memory::GetHeaderWord(mData));
    }
    mData = block;
    mCapacity = capacity;
    mSize = kept;
    return true;
}

bool Buffer::Reserve(u32 capacity) {
    if (capacity > 0 && mCapacity < capacity) {
        return SetCapacity(capacity);
    }
    return true;
}

bool Buffer::ShrinkToFit() {
    if (mData == nullptr) {
        return true;
    }
    // For an empty buffer that still owns a block this asks for capacity 0, which frees the block.
    return SetCapacity(mSize);
}

// Without freeMemory only the size drops, so the block is reused by the next writes.
void Buffer::Reset(bool freeMemory) {
    mSize = 0;
    if (freeMemory && mData != nullptr) {
        Memory::FreeWithHeader(mData, Memory::GetHeaderWord(mData));
        mData = nullptr;
        mCapacity = 0;
    }
}

// Grows to exactly the capacity asked for, with no slack, so a run of small appends reallocates
// each time unless Reserve was called first.
bool Buffer::GrowTo(u32 capacity) {
    return mCapacity >= capacity || SetCapacity(capacity);
}

// ---- editing ----

bool Buffer::Append(u32 count, const void* source) {
    if (count == 0) {
        return true;
    }
    // Comparing with the room left below UINT32_MAX keeps mSize + count from wrapping to a small
    // number that GrowTo would accept.
    if (count > UINT32_MAX - mSize || !GrowTo(mSize + count)) {
        return false;
    }
    // A null source only extends the size; the new bytes are left unset for the caller to fill. A
    // real source must lie outside this buffer, because growth has already freed the old block by
    // now.
    if (source != nullptr) {
        Memory::Copy(mData + mSize, source, count);
    }
    mSize += count;
    return true;
}

bool Buffer::Write(u32 count, const void* source, u32 position) {
    if (source == nullptr) {
        return count == 0;
    }
    if (position == mSize) {
        return Append(count, source);
    }
    if (count > UINT32_MAX - position || !GrowTo(position + count)) {
        return false;
    }
    Memory::Copy(mData + position, source, count);
    // Overwriting inside the contents leaves the size alone; only a write that runs past the end
    // extends it. With size 10, 4 bytes at 8 give size 12.
    if (position + count > mSize) {
        mSize = position + count;
    }
    return true;
}

bool Buffer::Insert(u32 count, const void* source, u32 position) {
    if (source == nullptr) {
        return count == 0;
    }
    if (position == mSize) {
        return Append(count, source);
    }
    if (position > mSize || count > UINT32_MAX - mSize || !GrowTo(mSize + count)) {
        return false;
    }
    // The tail must move before the new bytes land on it, and the two ranges can overlap, hence
    // Move. Inserting 3 bytes at 4 into 10 shifts bytes 4 to 9 up to 7 to 12.
    Memory::Move(mData + position + count, mData + position, mSize - position);
    Memory::Copy(mData + position, source, count);
    mSize += count;
    return true;
}

// Opens a gap without filling it: the caller writes the count bytes at position afterwards.
bool Buffer::InsertSpace(u32 count, u32 position) {
    if (count == 0) {
        return true;
    }
    if (position > mSize || count > UINT32_MAX - mSize || !GrowTo(mSize + count)) {
        return false;
    }
    if (mSize != 0 && position != mSize) {
        Memory::Move(mData + position + count, mData + position, mSize - position);
    }
    mSize += count;
    return true;
}

void Buffer::RemoveFront(u32 count) {
    if (count >= mSize) {
        mSize = 0;
        return;
    }
    Memory::Move(mData, mData + count, mSize - count);
    mSize -= count;
}

// The end is exclusive: removing 2 to 5 from 10 bytes moves the last 5 down to index 2 and leaves
// 7. The capacity is unchanged.
bool Buffer::RemoveRange(u32 start, u32 end) {
    if (start > end || end > mSize) {
        return false;
    }
    Memory::Move(mData + start, mData + end, mSize - end);
    mSize -= end - start;
    return true;
}

// Replaces the destination's contents rather than appending to them. The buffer itself is refused
// as destination.
bool Buffer::CopyRangeTo(u32 start, u32 end, Buffer* destination) const {
    if (destination == nullptr || destination == this || start > end || end > mSize) {
        return false;
    }
    const u32 count = end - start;
    if (!destination->GrowTo(count)) {
        return false;
    }
    Memory::Copy(destination->mData, mData + start, count);
    destination->mSize = count;
    return true;
}

void Buffer::Swap(Buffer& other) {
    const u32 capacity = mCapacity;
    const u32 size = mSize;
    u8* data = mData;
    mCapacity = other.mCapacity;
    mSize = other.mSize;
    mData = other.mData;
    other.mCapacity = capacity;
    other.mSize = size;
    other.mData = data;
}

bool Buffer::Set(const Buffer& other) {
    if (&other == this) {
        return true;
    }
    // Equal sizes reuse the present block; otherwise the new block is exactly as large as the
    // other's contents.
    if (other.mSize != mSize) {
        // Allocate before freeing so a refusal leaves this buffer as it was.
        Buffer copy;
        if (!copy.SetCapacity(other.mSize)) {
            return false;
        }
        Reset(true);
        mData = copy.mData;
        mCapacity = copy.mCapacity;
        // The block now belongs to this buffer, so the local must forget it or its destructor
        // would free it.
        copy.mData = nullptr;
        copy.mCapacity = 0;
    }
    Memory::Copy(mData, other.mData, other.mSize);
    mSize = other.mSize;
    return true;
}

// ---- search and scrambling ----

i32 Buffer::Find(u32 patternLength, const void* pattern, u32 start) const {
    if (pattern == nullptr || start >= mSize || mSize < patternLength) {
        return -1;
    }
    const u8* bytes = static_cast<const u8*>(pattern);
    const u32 length = patternLength == 0 ? 1 : patternLength;
    if (length > mSize - start) {
        return -1;
    }
    // The last index where a whole match still fits: 10 bytes and a pattern of 3 give 7. The
    // length check above guarantees it is not below start.
    const u32 last = mSize - length;
    for (u32 i = start; i <= last; ++i) {
        const void* hit = std::memchr(mData + i, bytes[0], last - i + 1);
        if (hit == nullptr) {
            return -1;
        }
        // Jumps straight to the candidate memchr found; if the full comparison fails, the loop
        // resumes one byte later, so overlapping candidates are still tried.
        i = static_cast<u32>(static_cast<const u8*>(hit) - mData);
        if (std::memcmp(mData + i, bytes, length) == 0) {
            // The result is signed, so a match beyond INT32_MAX cannot be expressed and is
            // answered as not found.
            return i <= static_cast<u32>(INT32_MAX) ? static_cast<i32>(i) : -1;
        }
    }
    return -1;
}

// Running it twice with the same arguments restores the bytes. keyOffset lets data be processed in
// pieces: with a 4-byte key, offset 6 starts at key[2].
void Buffer::XorWithKey(u32 keyLength, const u8* key, u32 start, u32 count, u32 keyOffset) {
    if (key == nullptr || keyLength == 0 || start > mSize) {
        return;
    }
    if (count > mSize - start) {
        count = mSize - start;
    }
    u32 k = keyOffset % keyLength;
    for (u32 i = 0; i < count; ++i) {
        mData[start + i] ^= key[k];
        if (++k == keyLength) {
            k = 0;
        }
    }
}

// ---- files ----

size_t ReadFileAt(void* destination, size_t elementSize, size_t count, FILE* stream, u64 offset) {
    if (stream == nullptr || offset > static_cast<u64>(INT64_MAX)) {
        return 0;
    }
    if (fseeko(stream, static_cast<off_t>(offset), SEEK_SET) != 0) {
        return 0;
    }
    // Answers whole elements read, not bytes, and leaves the stream positioned after them.
    return std::fread(destination, elementSize, count, stream);
}

u64 GetFileLength(FILE* stream) {
    if (stream == nullptr) {
        return 0;
    }
    const off_t position = ftello(stream);
    if (position < 0 || fseeko(stream, 0, SEEK_END) != 0) {
        return 0;
    }
    const off_t end = ftello(stream);
    // Puts the caller's position back, so measuring does not disturb reading in progress. A result
    // of 0 means either an empty file or a failure.
    fseeko(stream, position, SEEK_SET);
    return end < 0 ? 0 : static_cast<u64>(end);
}

// Size 0 means everything from offset to the end, and then a short read is a failure. With a given
// size a short read succeeds: asking for 1000 bytes where 600 remain leaves a size of 600.
bool Buffer::ReadFromStream(FILE* stream, u64 offset, u32 size) {
    if (stream == nullptr) {
        return false;
    }
    // Dropping the size first means Reserve has no old bytes to copy, but the previous contents
    // are gone even when the read fails.
    mSize = 0;
    u32 count = size;
    if (size == 0) {
        const u64 length = GetFileLength(stream);
        if (length <= offset || length - offset > UINT32_MAX) {
            return false;
        }
        count = static_cast<u32>(length - offset);
    }
    if (!Reserve(count)) {
        return false;
    }
    mSize = count;
    u32 done = 0;
    while (done < count) {
        const u32 piece = count - done < kReadPieceSize ? count - done : kReadPieceSize;
        const size_t read = ReadFileAt(mData + done, 1, piece, stream, offset + done);
        if (read == 0) {
            break;
        }
        done += static_cast<u32>(read);
    }
    if (done == count) {
        return true;
    }
    if (size == 0 || done == 0) {
        // A piece wholly past the end of the file is not an error when the
        // size was given; only the whole-file read reports it.
        Reset(true);
        return size != 0;
    }
    mSize = done;
    return true;
}

bool Buffer::LoadFile(const char* path, u64 offset, u32 size) {
    if (path == nullptr) {
        return false;
    }
    FILE* stream = std::fopen(path, "rb");
    if (stream == nullptr) {
        return false;
    }
    const bool result = ReadFromStream(stream, offset, size);
    std::fclose(stream);
    return result;
}

namespace {

// write may accept only part of the bytes, so the loop advances by what was taken, and it retries
// when a signal interrupts the call.
bool WriteAll(int descriptor, const u8* bytes, u32 count) {
    while (count > 0) {
        const ssize_t written = ::write(descriptor, bytes, count);
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        bytes += written;
        count -= static_cast<u32>(written);
    }
    return true;
}

// Tells apart saves made by the same process. Relaxed order is enough because only distinct values
// matter.
std::atomic<u32> sTempCounter{0};

}  // namespace

// Writes a temporary file beside the target and renames it over the target, so readers of path see
// either the old contents or the complete new ones.
bool Buffer::SaveToFile(const char* path) const {
    if (path == nullptr || path[0] == '\0') {
        return false;
    }
    const size_t pathLength = std::strlen(path);
    // Covers the longest suffix: two dots, two numbers of up to 10 digits, ".tmp" and the
    // terminator make 27.
    constexpr size_t kSuffixRoom = 32;
    if (pathLength > 4096) {
        return false;
    }
    const u32 nameSize = static_cast<u32>(pathLength + kSuffixRoom);
    char* tempName = static_cast<char*>(MEM_ALLOC(nameSize, kMemoryTagBuffers));
    if (tempName == nullptr) {
        return false;
    }
    // A fresh name, created exclusively: never follows a planted link.
    int descriptor = -1;
    for (u32 attempt = 0; attempt < 16 && descriptor < 0; ++attempt) {
        std::snprintf(tempName, nameSize, "%s.%d.%u.tmp", path, static_cast<int>(getpid()),
                      sTempCounter.fetch_add(1, std::memory_order_relaxed));
        descriptor = ::open(tempName, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        // Only a name already taken is worth another attempt; other errors would repeat.
        if (descriptor < 0 && errno != EEXIST) {
            break;
        }
    }
    bool ok = descriptor >= 0;
    if (ok) {
        struct stat old;
        // The rename replaces the old file, so its permission bits are carried over to the new one
        // first.
        if (::stat(path, &old) == 0 && S_ISREG(old.st_mode)) {
            ::fchmod(descriptor, old.st_mode & 07777);
        }
        // The data must reach storage before the rename, or a crash could leave the target name on
        // an incomplete file.
        ok = WriteAll(descriptor, mData, mSize) && ::fsync(descriptor) == 0;
        // close stands first so that the descriptor is released even after a failed write.
        ok = ::close(descriptor) == 0 && ok;
        ok = ok && ::rename(tempName, path) == 0;
        if (!ok) {
            ::unlink(tempName);
        }
    }
    Memory::Free(tempName, nameSize);
    return ok;
}

bool Buffer::AppendToFile(const char* path) const {
    if (path == nullptr) {
        return false;
    }
    FILE* stream = std::fopen(path, "ab");
    if (stream == nullptr) {
        return false;
    }
    bool ok = mSize == 0 || std::fwrite(mData, 1, mSize, stream) == mSize;
    // fclose flushes what fwrite only buffered, so its result decides success too, and it must run
    // even when ok is false.
    ok = std::fclose(stream) == 0 && ok;
    return ok;
}
