// File: an in-memory file loaded from preloaded copies, packs, the open hook
// or the disk, with typed reads and writes at the position, and chunks.
//
// [SECTION] Hooks and helpers
// [SECTION] Open and close
// [SECTION] Typed reads
// [SECTION] Typed writes
// [SECTION] Chunks
// [SECTION] File times

#include "EngineCore/LowLevel/Core/Files/File.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "EngineCore/LowLevel/Core/Base/Convert.h"
#include "EngineCore/LowLevel/Core/Base/Log.h"
#include "EngineCore/LowLevel/Core/Base/Memory.h"
#include "EngineCore/LowLevel/Core/Files/Compression.h"
#include "EngineCore/LowLevel/Core/Files/FileHooks.h"
#include "EngineCore/LowLevel/Core/Files/FileManager.h"
#include "EngineCore/LowLevel/Core/Files/FileUtils.h"
#include "EngineCore/LowLevel/Core/Text/Ascii.h"

// [SECTION] Hooks and helpers

namespace {

// The hooks and their user pointers are shared by all File objects. Each pointer is handed back to
// its hook on every call.
File::OpenHook gOpenHook = nullptr;
void* gOpenHookUser = nullptr;
File::CloseHook gCloseHook = nullptr;
void* gCloseHookUser = nullptr;

const char* RootFolder() {
    return FileHooks::RootFolder().GetText();
}

}  // namespace

// [SECTION] Open and close

File::File() {
    mLock.Init();
}

// Destroying a File that is open for writing saves it, because Close does; call Abandon first to
// drop the data. Close takes mLock, so the lock must be destroyed after it.
File::~File() {
    Close();
    mLock.Destroy();
}

void File::SetOpenHook(OpenHook hook, void* user) {
    gOpenHook = hook;
    gOpenHookUser = user;
}

void File::SetCloseHook(CloseHook hook, void* user) {
    gCloseHook = hook;
    gCloseHookUser = user;
}

File::OpenHook File::GetOpenHook() {
    return gOpenHook;
}

void* File::GetOpenHookUser() {
    return gOpenHookUser;
}

// Gives callers the same lock that Close and the hook path take around the contents and stream
// flags. Each Lock(true) needs a matching Lock(false).
bool File::Lock(bool lock) {
    if (lock) {
        mLock.Lock();
    } else {
        mLock.Unlock();
    }
    return true;
}

// With partial 0 the whole file is loaded and mSize is the number of bytes read. Otherwise just
// the piece at mOffset is loaded, while mSize is the length of the whole file, so mSize can exceed
// what mContents holds.
bool File::LoadFromDisk(const char* path, u8 partial) {
    if (partial == 0) {
        if (!mContents.LoadFile(path, 0, 0)) {
            return false;
        }
        mSize = mContents.GetSize();
        mStreamFlags |= kStreamFromDisk;
        return true;
    }
    u32 length = 0;
    if (!FileUtils::FileExists(path) || !FileUtils::GetFileSize(path, &length) ||
        !mContents.LoadFile(path, mOffset, kPartialPieceSize)) {
        return false;
    }
    mSize = length;
    // The flag is set without comparing lengths, so a file shorter than one piece also goes on the
    // streaming list. mOffset then points at the first byte not yet loaded.
    mStreamFlags |= kStreamMoreToCome | kStreamFromDisk;
    mOffset += mContents.GetSize();
    return true;
}

// Lets the hook fill the contents or redirect the path. A progress of 0 or less on return means
// opened as it stands. Above 0, an unchanged path means the hook supplied the data itself, and a
// changed path names a local file to read. The lock is held throughout, the hook call included,
// since the hook writes directly into this File's members.
bool File::OpenThroughHook(u8 partial) {
    mLock.Lock();
    float progress = partial != 0 ? 0.0f : 1.0f;
    // Kept because the hook may rewrite mWorkingPath; comparing the two afterwards tells supplied
    // data from a redirect.
    const String asked = mWorkingPath;
    bool opened = false;
    if (gOpenHook(&mWorkingPath, &mContents, &progress, &mOffset, &mSize, gOpenHookUser)) {
        if (partial != 0) {
            mStreamFlags |= kStreamMoreToCome;
        } else {
            mStreamFlags &= static_cast<u8>(~kStreamMoreToCome);
        }
        if (progress <= 0.0f) {
            opened = true;
        } else if (mWorkingPath.Compare(asked, true) == 0) {
            mStreamFlags |= kStreamFromHook;
            mStreamFlags &= static_cast<u8>(~kStreamFromDisk);
            opened = true;
        } else {
            // A local copy whose data starts at the hook's offset.
            const char* local = mWorkingPath.GetText();
            bool read = false;
            u32 length = 0;
            if (FileUtils::FileExists(local) && FileUtils::GetFileSize(local, &length) && mOffset <= length) {
                read = mContents.LoadFile(local, mOffset, partial != 0 ? kPartialPieceSize : 0);
                if (read) {
                    // A partial read counts the bytes from the offset on: a length of 1000 with
                    // offset 200 gives 800. The test above for mOffset <= length keeps this from
                    // wrapping.
                    mSize = partial != 0 ? length - mOffset : mContents.GetSize();
                }
            }
            if (read) {
                mStreamFlags |= kStreamFromHook | kStreamFromDisk;
            } else {
                mStreamFlags &= static_cast<u8>(~(kStreamFromHook | kStreamFromDisk));
            }
            // A partial open succeeds even when the local copy could not be read, because its
            // contents may still arrive in later pieces.
            opened = read || (mStreamFlags & kStreamMoreToCome) != 0;
        }
        if ((mStreamFlags & kStreamMoreToCome) != 0) {
            mOffset += mContents.GetSize();
        }
    }
    mLock.Unlock();
    // Remembered so that Close knows to call the close hook.
    mThroughHook = opened ? 1 : 0;
    return opened;
}

// Resets the state left by an earlier use of this object; both open paths call it once the File is
// closed. The requested path keeps the caller's name for look-ups of preloaded data, while the
// working path may be replaced by the hook or the disk search.
void File::Restart(const char* path, u8 binary, u8 reading) {
    mBinary = binary;
    mReading = reading;
    mThroughHook = 0;
    mLastByte = 0;
    mPosition = 0;
    mOffset = 0;
    mSize = 0;
    mStreamFlags = 0;
    mOverrun = false;
    mContents.Reset(false);
    mRequestedPath.SetText(path);
    mWorkingPath.SetText(path);
}

// Tries the sources in a fixed order: preloaded copy, packs, open hook, disk. The first one that
// delivers wins, so a preloaded copy hides a newer file on disk. The delimiters matter to
// ReadString in text mode.
bool File::OpenForRead(const char* path, u8 binary, const char* delimiters, u8 skipDelimiters, i32 reserved,
                       u8 partial) {
    (void)reserved;
    if (path == nullptr || path[0] == '\0') {
        return false;
    }
    if (mOpen != 0) {
        mLock.Lock();
        // A File that is still receiving pieces is left as it is and reported as open. Restarting
        // it would throw away what has arrived. The flag is read under the lock because it can
        // change while the file streams in.
        const bool receiving = (mStreamFlags & kStreamMoreToCome) != 0;
        mLock.Unlock();
        if (receiving) {
            return true;
        }
        Close();
    }
    Restart(path, binary, 1);
    mDelimiters.SetText(delimiters != nullptr ? delimiters : "");
    mSkipDelimiters = skipDelimiters;

    FileManager* manager = FileHooks::GetFileManager();
    // A preloaded copy is served whole, also to a partial open: it is
    // released once read.
    bool opened = manager != nullptr && manager->GetPreloadedData(mRequestedPath, this, 0, 0);
    if (opened) {
        mSize = mContents.GetSize();
    } else if (manager != nullptr && manager->OpenFromPaks(mWorkingPath, &mContents, &mSize, 0, mOffset,
                                                           partial != 0 ? kPartialPieceSize : 0)) {
        opened = true;
        if (partial != 0) {
            mOffset += mContents.GetSize();
            mStreamFlags |= kStreamFromPack;
            // An entry served whole (older pack versions) has nothing more.
            if (mOffset < mSize) {
                mStreamFlags |= kStreamMoreToCome;
            }
        }
    } else {
        opened = gOpenHook != nullptr && OpenThroughHook(partial);
        if (!opened) {
            opened = OpenFromDisk(partial);
            // Satisfies a pending preload of the same path at once.
            if (opened && partial == 0 && manager != nullptr && manager->GetCacheBudget() != 0 &&
                FileHooks::StartMode() == 1) {
                manager->StoreFile(mRequestedPath, mContents.GetSize(), mContents.GetData(), 1);
            }
        }
    }
    mOpen = opened ? 1 : 0;
    // Only the manager can bring further pieces, so without one the File is not listed. mStreaming
    // records the listing, and Close uses it to take the File off again.
    if (opened && partial != 0 && (mStreamFlags & kStreamMoreToCome) != 0 && manager != nullptr) {
        mStreaming = 1;
        manager->AddStreamingFile(this);
    }
    return opened;
}

// The disk: the working path, then under the root folder.
bool File::OpenFromDisk(u8 partial) {
    if (LoadFromDisk(mWorkingPath.GetText(), partial)) {
        return true;
    }
    const char* root = RootFolder();
    const u32 rootLength = static_cast<u32>(std::strlen(root));
    if (rootLength == 0) {
        return false;
    }
    bool opened = false;
    // When the path does not contain the root, the root is put in front of it. When it does, the
    // code below looks for the file in folders nearer to the root.
    const i32 at = mWorkingPath.Find(root, 0, -1, true, false);
    String candidate;
    if (at < 0) {
        candidate.SetText(root);
        candidate.Append(mWorkingPath);
        opened = LoadFromDisk(candidate.GetText(), partial);
    } else {
        // Drop leading folders of the part after the root, one by one.
        const char* rest = mWorkingPath.GetText() + at + rootLength;
        // With root "data/" and path "data/a/b/c.txt", the attempts are "data/b/c.txt" and then
        // "data/c.txt". The loop ends at the first file that loads or when no slash is left.
        for (const char* slash = std::strchr(rest, '/'); !opened && slash != nullptr; slash = std::strchr(rest, '/')) {
            rest = slash + 1;
            candidate.SetText(root);
            candidate.AppendText(rest);
            opened = LoadFromDisk(candidate.GetText(), partial);
        }
    }
    // From here on mWorkingPath names the file that was really read; mRequestedPath still holds
    // the caller's name.
    if (opened) {
        mWorkingPath = candidate;
    }
    return opened;
}

// Prepares an empty buffer that collects the writes; the data reaches the disk in Close. The
// initial capacity is a hint that saves regrowth, and failing to reserve it does not fail the
// open.
bool File::OpenForWrite(const char* path, u8 binary, u32 initialCapacity) {
    if (mOpen != 0) {
        Close();
    }
    if (path == nullptr || path[0] == '\0') {
        return false;
    }
    Restart(path, binary, 0);
    // Later reads must see the new data, not an old preloaded copy.
    if (FileManager* manager = FileHooks::GetFileManager()) {
        manager->ReleasePreloadedFile(mRequestedPath);
    }
    u32 capacity = initialCapacity;
    // Halves the request after each failure and gives up at the eighth: 1024 is tried as 1024, 512
    // and so on down to 8. Later writes grow the buffer as they need.
    for (u32 failures = 0; capacity > 0 && !mContents.Reserve(capacity);) {
        if (++failures >= 8) {
            break;
        }
        capacity /= 2;
    }
    // The old file stays until Close replaces it.
    mOpen = FileUtils::CanCreateFile(0, path) ? 1 : 0;
    return mOpen != 0;
}

// Saves a written file, frees the contents and open chunks, and tells the close hook. The File
// ends up closed even when saving fails, so the return value and the log are what is left to show
// it. Closing a File that is not open succeeds.
bool File::Close() {
    if (mOpen == 0) {
        return true;
    }
    // Off the refill list first: the worker no longer touches this File.
    if (mStreaming != 0) {
        if (FileManager* manager = FileHooks::GetFileManager()) {
            manager->RemoveStreamingFile(this);
        }
        mStreaming = 0;
    }
    mLock.Lock();
    mStreamFlags &= static_cast<u8>(~kStreamMoreToCome);
    bool written = true;
    // Must come before the Reset below, which frees the bytes being saved.
    if (mReading == 0 && !mContents.SaveToFile(mWorkingPath.GetText())) {
        Log::WarningF(3, "Could not write file '%s'", mWorkingPath.GetText());
        written = false;
    }
    mContents.Reset(true);
    if (mThroughHook != 0 && gCloseHook != nullptr) {
        gCloseHook(mWorkingPath, gCloseHookUser);
    }
    mChunks.Free();
    mOpen = 0;
    mLock.Unlock();
    return written;
}

// Drops written data without saving, so the file on disk stays as it was. A File open for reading
// has nothing to drop and goes through the normal Close, which also ends its streaming and calls
// the hook.
void File::Abandon() {
    if (mOpen != 0 && mReading == 0) {
        mContents.Reset(true);
        mChunks.Free();
        mOpen = 0;
        return;
    }
    Close();
}

// [SECTION] Typed reads

bool File::ReadBytes(void* out, u32 count) {
    // Summed in 64 bits: position 0xFFFFFFFF plus 4 would wrap to 3 in 32 bits and pass the test.
    if (static_cast<u64>(mPosition) + count <= mContents.GetSize()) {
        // std::memcpy: fields are 1 to 16 bytes, and a call per field
        // dominated reading records field by field.
        std::memcpy(out, mContents.GetData() + mPosition, count);
        mPosition += count;
        return true;
    }
    std::memset(out, 0, count);
    mOverrun = true;
    mPosition = static_cast<u64>(mPosition) + count > 0xFFFFFFFFu ? 0xFFFFFFFFu : mPosition + count;
    return false;
}

bool File::IsDelimiter(u8 c) const {
    const char* set = mDelimiters.GetText();
    // strchr also finds the terminating NUL of the set, so without the first test a zero byte
    // would count as a delimiter.
    return c != 0 && std::strchr(set, c) != nullptr;
}

// The end looks different in each mode. Binary gives 0 and sets mOverrun through ReadBytes; text
// gives 0xFF, keeps the position and leaves mOverrun alone.
u8 File::ReadChar() {
    if (mBinary != 0) {
        u8 value = 0;
        ReadBytes(&value, 1);
        mLastByte = value;
        return value;
    }
    if (mPosition >= mContents.GetSize()) {
        mLastByte = 0xFF;
        return 0xFF;
    }
    mLastByte = mContents.GetData()[mPosition++];
    return mLastByte;
}

// As "%d": white space, an optional sign, digits. No digits gives 0.
i64 File::ParseInteger() {
    const u32 size = mContents.GetSize();
    // At the end of the text the result is 0 and mOverrun stays unset, so missing numbers in text
    // mode go unmarked.
    if (mPosition >= size) {
        return 0;
    }
    const ParsedDecimal parsed = ParseDecimal(mContents.GetData() + mPosition, size - mPosition);
    mPosition += parsed.digitsEnd;
    return parsed.value;
}

// As "%f", over a bounded copy of the text at the position.
float File::ParseFloat() {
    const u8* data = mContents.GetData();
    const u32 size = mContents.GetSize();
    u32 p = mPosition;
    while (p < size && IsSpace(data[p])) {
        ++p;
    }
    char text[64];
    u32 n = 0;
    // Takes up to 63 characters, leaving room for the NUL, and stops at white space, a zero byte
    // or the end of the contents. The contents need not end in a NUL, which is why the parser
    // works on a copy.
    while (n + 1 < sizeof(text) && p + n < size && !IsSpace(data[p + n]) && data[p + n] != 0) {
        text[n] = static_cast<char>(data[p + n]);
        ++n;
    }
    text[n] = '\0';
    char* end = text;
    const float value = ParseFloatC(text, &end);
    // Moves to where the parser stopped, not to the end of the copied word, so characters it did
    // not use are read next.
    mPosition = p + static_cast<u32>(end - text);
    return value;
}

u8 File::ReadUInt8() {
    if (mBinary != 0) {
        return ReadChar();
    }
    // Text numbers keep their low 8 bits: "300" gives 44.
    mLastByte = static_cast<u8>(ParseInteger());
    return mLastByte;
}

// Binary: width bytes, little-endian. Text: a decimal number, wrapped.
u32 File::ReadInteger(u32 width) {
    if (mBinary == 0) {
        return static_cast<u32>(ParseInteger());
    }
    // Zeroed first, so a 2-byte value is extended with zeros; the cast in ReadInt16 then restores
    // the sign. Bytes FF FF give 0x0000FFFF and so -1. Width must not exceed 4.
    u8 bytes[4] = {0, 0, 0, 0};
    ReadBytes(bytes, width);
    return ReadU32LE(bytes);
}

i16 File::ReadInt16() {
    return static_cast<i16>(ReadInteger(2));
}

u16 File::ReadUInt16() {
    return static_cast<u16>(ReadInteger(2));
}

i32 File::ReadInt32() {
    return static_cast<i32>(ReadInteger(4));
}

u32 File::ReadUInt32() {
    return ReadInteger(4);
}

float File::ReadFloat() {
    if (mBinary == 0) {
        return ParseFloat();
    }
    // The value is read as an integer, which fixes the byte order, and its bits are then copied
    // unchanged into the float.
    const u32 bits = ReadInteger(4);
    float value;
    std::memcpy(&value, &bits, sizeof(value));
    return value;
}

Vector2 File::ReadVector2() {
    Vector2 v;
    v.x = ReadFloat();
    v.y = ReadFloat();
    return v;
}

Vector3 File::ReadVector3() {
    Vector3 v;
    v.x = ReadFloat();
    v.y = ReadFloat();
    v.z = ReadFloat();
    return v;
}

Vector4 File::ReadVector4() {
    Vector4 v;
    v.x = ReadFloat();
    v.y = ReadFloat();
    v.z = ReadFloat();
    v.w = ReadFloat();
    return v;
}

void File::ReadColor(u8* color) {
    if (mBinary != 0) {
        ReadBytes(color, 4);
        return;
    }
    // In text mode a color is one decimal number whose lowest byte is the first component: "513"
    // gives 1, 2, 0, 0. WriteColor produces the same form.
    WriteU32LE(color, ReadUInt32());
}

void File::ReadUInt16Array8(u16* values) {
    for (u32 i = 0; i < 8; ++i) {
        values[i] = ReadUInt16();
    }
}

// The order of the fields must match WriteMaterialLayerInfo, since nothing in the data marks them.
void File::ReadMaterialLayerInfo(MaterialLayerInfo* info) {
    info->first = ReadUInt8();
    info->second = ReadUInt8();
    info->flags = ReadUInt16();
    for (float& value : info->values) {
        value = ReadFloat();
    }
}

// Binary strings are a 32-bit byte count followed by the bytes. Text strings run to the next
// delimiter, or to the end of the contents when no delimiters are set. The maximum applies to the
// binary form alone; a count above it gives an empty string and leaves the position just after the
// count.
void File::ReadString(String& out, u32 maximum) {
    out.Clear();
    const u32 size = mContents.GetSize();
    if (mBinary != 0) {
        const u32 count = ReadUInt32();
        if (count == 0 || count > maximum || mOverrun) {
            return;
        }
        if (static_cast<u64>(mPosition) + count > size) {
            mOverrun = true;
            mPosition = size;
            return;
        }
        const u8* bytes = mContents.GetData() + mPosition;
        // A string whose first byte is zero is returned empty, but its bytes are still skipped
        // below so that the next field lines up.
        if (bytes[0] != 0) {
            out.AppendBytes(count, bytes);
        }
        mPosition += count;
        return;
    }
    if (mDelimiters.IsEmpty()) {
        if (mPosition < size) {
            out.AppendBytes(size - mPosition, mContents.GetData() + mPosition);
            mPosition = size;
        }
        return;
    }
    // Decides whether empty fields are seen. For "a,,b" with delimiter "," skipping gives "a" and
    // "b"; without it the result is "a", an empty string and "b".
    if (mSkipDelimiters != 0) {
        while (mPosition < size && IsDelimiter(mContents.GetData()[mPosition])) {
            ++mPosition;
        }
        if (mPosition >= size) {
            mLastByte = 0xFF;
            return;
        }
    }
    const u32 start = mPosition;
    while (mPosition < size && !IsDelimiter(mContents.GetData()[mPosition])) {
        ++mPosition;
    }
    if (mPosition > start) {
        out.AppendBytes(mPosition - start, mContents.GetData() + start);
    }
    if (mPosition < size) {
        ++mPosition;  // past the delimiter
    }
}

// Returns bytes, not elements, and takes what is left when the request is larger: 3 elements of 4
// bytes with 10 bytes left give 10, which cuts the last element. A short read does not set
// mOverrun.
u32 File::ReadData(void* destination, u32 elementSize, u32 count) {
    const u64 wanted = static_cast<u64>(elementSize) * count;
    const u32 size = mContents.GetSize();
    const u32 left = mPosition < size ? size - mPosition : 0;
    const u32 n = wanted < left ? static_cast<u32>(wanted) : left;
    if (destination == nullptr || n == 0) {
        return 0;
    }
    Memory::Copy(destination, mContents.GetData() + mPosition, n);
    mPosition += n;
    return n;
}

// Reads a 32-bit stored length and then a zlib stream, which must unpack to exactly elementSize *
// count bytes. On failure the destination is zeroed where its size fits 32 bits. The position
// moves past the block either way, so the fields after it can still be read.
bool File::ReadCompressed(void* destination, u32 elementSize, u32 count) {
    const u64 capacity = static_cast<u64>(elementSize) * count;
    const u32 stored = ReadUInt32();
    const u32 size = mContents.GetSize();
    const u32 left = mPosition < size ? size - mPosition : 0;
    const bool fits = !mOverrun && stored <= left && capacity <= 0xFFFFFFFFu && destination != nullptr;
    u32 produced = static_cast<u32>(capacity);
    // A stored length of 0 fails without setting mOverrun; WriteCompressed leaves that mark when
    // it could not compress.
    const bool ok = fits && stored > 0 &&
                    Compression::Uncompress(mContents.GetData() + mPosition, stored, destination, &produced) &&
                    produced == capacity;
    if (!fits) {
        mOverrun = true;
    }
    if (!ok && destination != nullptr && capacity <= 0xFFFFFFFFu) {
        std::memset(destination, 0, static_cast<size_t>(capacity));
    }
    mPosition += stored < left ? stored : left;
    return ok;
}

// [SECTION] Typed writes

bool File::WriteBytes(const void* source, u32 count) {
    if (count == 0) {
        return true;
    }
    if (static_cast<u64>(mPosition) + count > 0xFFFFFFFFu) {
        return false;
    }
    // Buffers grow exactly; a file written piece by piece would copy its
    // whole contents on every write, so its capacity doubles instead.
    const u32 needed = mPosition + count;
    if (needed > mContents.GetCapacity()) {
        const u64 doubled = static_cast<u64>(mContents.GetCapacity()) * 2;
        u32 target = doubled > 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<u32>(doubled);
        // The first write gets at least 256 bytes. With capacity 256 full, 4 more bytes need 260
        // and reserve 512. The result of Reserve can be ignored because Write reports its own
        // failure.
        target = target < 256 ? 256 : target;
        mContents.Reserve(target > needed ? target : needed);
    }
    if (!mContents.Write(count, source, mPosition)) {
        return false;
    }
    mPosition += count;
    return true;
}

bool File::WriteText(const char* format, ...) {
    char text[64];
    va_list arguments;
    va_start(arguments, format);
    const int length = std::vsnprintf(text, sizeof(text), format, arguments);
    va_end(arguments);
    if (length < 0) {
        return false;
    }
    // vsnprintf returns the full length even when it had to cut the text, so the count is limited
    // to the 63 characters that are really there.
    const u32 n = static_cast<u32>(length) < sizeof(text) ? static_cast<u32>(length) : sizeof(text) - 1;
    return WriteBytes(text, n);
}

bool File::WriteUInt8(u8 value) {
    return mBinary != 0 ? WriteBytes(&value, 1) : WriteText("%u", value);
}

bool File::WriteInt8(i8 value) {
    const u8 byte = static_cast<u8>(value);
    // Text mode writes the raw character, not a decimal number as WriteUInt8 does.
    if (mBinary != 0 || byte != 0) {
        return WriteBytes(&byte, 1);
    }
    return true;  // "%c" of 0 writes nothing
}

// Binary: the low width bytes, little-endian. Text: decimal.
bool File::WriteInteger(u32 bits, u32 width, bool isSigned) {
    if (mBinary == 0) {
        return isSigned ? WriteText("%d", static_cast<i32>(bits)) : WriteText("%u", bits);
    }
    u8 bytes[4];
    WriteU32LE(bytes, bits);
    return WriteBytes(bytes, width);
}

bool File::WriteUInt16(u16 value) {
    return WriteInteger(value, 2, false);
}

bool File::WriteInt16(i16 value) {
    // Widening through i32 keeps the sign for text mode: -1 prints as "-1", while binary mode
    // writes the low two bytes FF FF.
    return WriteInteger(static_cast<u32>(static_cast<i32>(value)), 2, true);
}

bool File::WriteUInt32(u32 value) {
    return WriteInteger(value, 4, false);
}

bool File::WriteInt32(i32 value) {
    return WriteInteger(static_cast<u32>(value), 4, true);
}

bool File::WriteFloat(float value) {
    if (mBinary == 0) {
        char text[kFloatTextSize];
        // PrintFloatFixed fills the buffer and returns the length while the arguments are
        // evaluated, so the text is ready when WriteBytes starts.
        return WriteBytes(text, PrintFloatFixed(value, 3, text, sizeof(text)));
    }
    u8 bytes[4];
    WriteF32LE(bytes, value);
    return WriteBytes(bytes, 4);
}

// Text mode separates the floats by " ".
bool File::WriteFloats(const float* values, u32 count) {
    bool ok = true;
    for (u32 i = 0; i < count; ++i) {
        // The earlier result stands last in the chain, so after one failure the remaining values
        // are still tried and the final answer is false.
        ok = (i == 0 || mBinary != 0 || WriteBytes(" ", 1)) && WriteFloat(values[i]) && ok;
    }
    return ok;
}

bool File::WriteVector2(const Vector2& value) {
    const float values[2] = {value.x, value.y};
    return WriteFloats(values, 2);
}

bool File::WriteVector3(const Vector3& value) {
    const float values[3] = {value.x, value.y, value.z};
    return WriteFloats(values, 3);
}

bool File::WriteVector4(const Vector4& value) {
    const float values[4] = {value.x, value.y, value.z, value.w};
    return WriteFloats(values, 4);
}

bool File::WriteColor(const u8* color) {
    if (mBinary != 0) {
        return WriteBytes(color, 4);
    }
    // The four bytes become one number, lowest byte first: 1, 2, 0, 0 is written as "513".
    return WriteUInt32(ReadU32LE(color));
}

bool File::WriteUInt16Array8(const u16* values) {
    bool ok = true;
    for (u32 i = 0; i < 8; ++i) {
        ok = (i == 0 || mBinary != 0 || WriteBytes(" ", 1)) && WriteUInt16(values[i]) && ok;
    }
    return ok;
}

bool File::WriteMaterialLayerInfo(const MaterialLayerInfo& info) {
    const char* separator = mBinary != 0 ? "" : " ";
    // In binary mode the separator has length 0, which WriteBytes accepts as success, so one chain
    // serves both modes. Unlike WriteFloats, it stops at the first failure.
    const u32 n = mBinary != 0 ? 0 : 1;
    bool ok = WriteUInt8(info.first) && WriteBytes(separator, n) && WriteUInt8(info.second) &&
              WriteBytes(separator, n) && WriteUInt16(info.flags);
    for (float value : info.values) {
        ok = ok && WriteBytes(separator, n) && WriteFloat(value);
    }
    return ok;
}

// Text mode writes neither a length nor a delimiter. A caller that wants ReadString to split the
// strings again has to write the delimiters itself.
bool File::WriteString(const String& text) {
    const u32 length = text.GetTextLength();
    if (mBinary != 0 && !WriteUInt32(length)) {
        return false;
    }
    return WriteBytes(text.GetText(), length);
}

bool File::WriteData(const void* source, u32 elementSize, u32 count) {
    if (source == nullptr || elementSize == 0 || count == 0) {
        return true;
    }
    const u64 n = static_cast<u64>(elementSize) * count;
    return n <= 0xFFFFFFFFu && WriteBytes(source, static_cast<u32>(n));
}

bool File::WriteCompressed(const void* source, u32 elementSize, u32 count) {
    const u64 n = static_cast<u64>(elementSize) * count;
    if (source == nullptr || n == 0) {
        return true;
    }
    // Incompressible data grows slightly under zlib, so the scratch block is larger than the
    // input: 1000000 bytes get 1001032. Since this size is checked against 32 bits, the smaller n
    // fits as well.
    const u64 scratchSize = n + n / 1000 + 32;
    u8* scratch = scratchSize <= 0xFFFFFFFFu
                      ? static_cast<u8*>(MEM_ALLOC(static_cast<u32>(scratchSize), kMemoryTagBuffers))
                      : nullptr;
    u32 length = static_cast<u32>(scratchSize);
    bool ok = scratch != nullptr && Compression::Compress(source, static_cast<u32>(n), scratch, &length);
    if (ok) {
        ok = WriteUInt32(length) && WriteBytes(scratch, length);
    } else {
        // Writes the zero length that ReadCompressed takes as a failed block, then yields false
        // whatever the write returned.
        ok = WriteUInt32(0) && false;
    }
    if (scratch != nullptr) {
        Memory::Free(scratch, static_cast<u32>(scratchSize));
    }
    return ok;
}

// [SECTION] Chunks

bool File::BeginWriteChunk() {
    if (mChunks.Add({mPosition, 0}) < 0) {
        return false;
    }
    const u8 zero[4] = {0, 0, 0, 0};
    return WriteBytes(zero, 4);
}

bool File::EndWriteChunk() {
    const u32 count = mChunks.GetCount();
    if (count == 0) {
        return false;
    }
    const Chunk chunk = mChunks[count - 1];
    mChunks.RemoveAt(count - 1);
    // The position can have been moved back into or before the size field; the size below would
    // then wrap.
    if (mPosition < chunk.start + 4) {
        return false;
    }
    // The size leaves out its own four bytes. A chunk begun at 100 with 20 bytes of data ends at
    // 124, and 20 is stored at 100.
    const u32 size = mPosition - chunk.start - 4;
    u8 bytes[4];
    WriteU32LE(bytes, size);
    // Written directly into the buffer, because WriteBytes would put it at the current position.
    if (!mContents.Write(4, bytes, chunk.start)) {
        return false;
    }
    mPosition = chunk.start + 4 + size;
    return true;
}

// At the end of the contents ReadBytes supplies zeros, so the chunk is pushed with size 0 and
// mOverrun is set. The return value just tells whether the chunk could be pushed.
bool File::BeginReadChunk() {
    const u32 start = mPosition;
    u8 bytes[4];
    ReadBytes(bytes, 4);
    return mChunks.Add({start, ReadU32LE(bytes)}) >= 0;
}

bool File::EndReadChunk() {
    const u32 count = mChunks.GetCount();
    if (count == 0) {
        return false;
    }
    const Chunk chunk = mChunks[count - 1];
    mChunks.RemoveAt(count - 1);
    // Jumps to the chunk's end however much of it was read, which lets a reader skip data it does
    // not know. Start 100 and size 20 give 124.
    const u64 end = static_cast<u64>(chunk.start) + chunk.size + 4;
    mPosition = end > 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<u32>(end);
    return true;
}

u32 File::GetChunkSize() const {
    const u32 count = mChunks.GetCount();
    return count > 0 ? mChunks[count - 1].size : 0;
}

// The position that reads should not pass: the smallest of the contents' end and the ends of the
// open chunks. If an outer chunk ends at 124 and an inner one claims 150, the limit is 124.
u32 File::GetReadLimit() const {
    u64 limit = mContents.GetSize();
    for (u32 i = 0; i < mChunks.GetCount(); ++i) {
        const u64 end = static_cast<u64>(mChunks[i].start) + mChunks[i].size + 4;
        limit = end < limit ? end : limit;
    }
    return static_cast<u32>(limit);
}

// Looks at the next chunk's size without moving the position. With the limit at 124 and the
// position at 110, 14 bytes are left, so a size of up to 10 fits.
bool File::NextChunkFits() const {
    const u32 start = mPosition;
    const u32 limit = GetReadLimit();
    // Checked in this order so that the unsigned subtractions cannot wrap and the four size bytes
    // exist before they are read.
    if (mOverrun || start > limit || limit - start < 4) {
        return false;
    }
    return ReadU32LE(mContents.GetData() + start) <= limit - start - 4;
}

// [SECTION] File times

namespace {

// Ordered from the largest unit to the smallest, so the first field that differs decides a
// comparison.
void TimeFields(const FileTime& t, u16* fields) {
    fields[0] = t.year;
    fields[1] = t.month;
    fields[2] = t.day;
    fields[3] = t.hour;
    fields[4] = t.minute;
    fields[5] = t.second;
    fields[6] = t.reserved;
}

// Days since 1970-01-01 of a civil date (month 0-11).
i64 DaysFromCivil(i64 year, i64 month, i64 day) {
    year -= month < 2 ? 1 : 0;
    // Division truncates toward zero, so negative years are shifted first to round down: January
    // of year 0 becomes year -1 and belongs to era -1.
    const i64 era = (year >= 0 ? year : year - 399) / 400;
    const i64 yearOfEra = year - era * 400;
    const i64 m = month + 1;
    // Gives the days before each month counted from March: April is month 1, and (153 + 2) / 5 =
    // 31.
    const i64 dayOfYear = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + day - 1;
    const i64 dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146097 + dayOfEra - 719468;
}

i64 SecondsOf(const FileTime& t) {
    return DaysFromCivil(t.year, t.month, t.day) * 86400 + t.hour * 3600 + t.minute * 60 + t.second;
}

}  // namespace

i32 CompareFileTimes(const FileTime& a, const FileTime& b) {
    const FileTime none = {};
    return CompareFileTimesWithTolerance(a, b, none);
}

// Returns 1 when a is later, -1 when b is later and 0 when each field lies within its own
// tolerance. Nothing carries between fields: 10:59 against 11:00 gives -1 even with a minute
// tolerance of 1, because the hours already differ by more than their tolerance of 0.
i32 CompareFileTimesWithTolerance(const FileTime& a, const FileTime& b, const FileTime& tolerance) {
    u16 fa[7];
    u16 fb[7];
    u16 ft[7];
    TimeFields(a, fa);
    TimeFields(b, fb);
    TimeFields(tolerance, ft);
    for (u32 i = 0; i < 7; ++i) {
        const i32 difference = static_cast<i32>(fa[i]) - static_cast<i32>(fb[i]);
        if (difference > ft[i]) {
            return 1;
        }
        if (-difference > ft[i]) {
            return -1;
        }
    }
    return 0;
}

// Positive when b is later than a. The reserved field is not counted.
i64 FileTimeDifferenceInSeconds(const FileTime& a, const FileTime& b) {
    return SecondsOf(b) - SecondsOf(a);
}

// An empty text passes, so callers that need a name must check for that themselves.
bool IsIdentifierText(const String& text) {
    const char* p = text.GetText();
    for (u32 i = 0; i < text.GetTextLength(); ++i) {
        const u8 c = static_cast<u8>(p[i]);
        if (!IsIdentifierChar(c)) {
            return false;
        }
    }
    return true;
}
