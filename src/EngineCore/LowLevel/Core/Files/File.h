#pragma once

// File: an in-memory file. OpenForRead loads the whole file (or, partial, a
// first piece) from the file manager's preloaded copies, its packs, the open
// hook or the disk under the root folders; typed readers and writers work at
// the position; a file opened for writing reaches the disk when it is
// closed.
//
// A partial file is refilled by the file manager's worker while more is to
// come: its owner holds Lock(true) while it reads or consumes the contents,
// the size, the offset or the stream flags.
//
// Binary mode stores values little-endian; text mode writes numbers as
// decimal text and reads them back as scanf's "%d" and "%f" would. Binary
// reads past the end of the data yield 0 and set a sticky overrun flag,
// cleared by the next open or by a reader that rewinds (ClearOverrun).
//
// Sections: open and close, typed reads, typed writes, chunks.

#include "EngineCore/LowLevel/Core/Containers/Array.h"
#include "EngineCore/LowLevel/Core/Files/Buffer.h"
#include "EngineCore/LowLevel/Core/Threads/Mutex.h"
#include "EngineCore/LowLevel/Core/Text/String.h"
#include "EngineCore/LowLevel/Core/Base/Types.h"
#include "EngineCore/LowLevel/Core/Math/Vector.h"

struct FileTime;

// A material layer as files store it: 20 bytes.
struct MaterialLayerInfo {
    u8 first;
    u8 second;
    u16 flags;
    float values[4];
};

class File {
public:
    // Host open hook: the path may be rewritten to a local copy whose data
    // starts at dataOffset; progress is in/out (1 whole file wanted, 0 a
    // first part; on return how much the host has).
    using OpenHook = bool (*)(String* path, Buffer* contents, float* progress, u32* dataOffset, u32* totalSize,
                              void* user);
    using CloseHook = void (*)(const String& path, void* user);

    enum StreamFlag : u8 {
        kStreamMoreToCome = 0x1,
        kStreamFromPack = 0x2,
        kStreamFromDisk = 0x4,
        kStreamFromHook = 0x8,
    };

    // Piece loaded by a partial open.
    static constexpr u32 kPartialPieceSize = 512u * 1024u;

    File();
    ~File();
    File(const File&) = delete;
    File& operator=(const File&) = delete;

    // ---- open and close
    bool OpenForRead(const char* path, u8 binary, const char* delimiters, u8 skipDelimiters, i32 reserved, u8 partial);
    bool OpenForWrite(const char* path, u8 binary, u32 initialCapacity);
    // Writes a file opened for writing; false when that write failed.
    bool Close();
    // Closes without writing: a file opened for writing leaves the disk as
    // it was.
    void Abandon();
    bool Lock(bool lock);

    static void SetOpenHook(OpenHook hook, void* user);
    static void SetCloseHook(CloseHook hook, void* user);
    static OpenHook GetOpenHook();
    static void* GetOpenHookUser();

    Buffer& GetBuffer() { return mContents; }
    const Buffer& GetBuffer() const { return mContents; }
    bool IsOpen() const { return mOpen != 0; }
    bool IsBinary() const { return mBinary != 0; }
    u32 GetPosition() const { return mPosition; }
    void SetPosition(u32 position) { mPosition = position; }
    u32 GetOffset() const { return mOffset; }
    u32 GetSize() const { return mSize; }
    u8 GetStreamFlags() const { return mStreamFlags; }
    u8 GetLastByte() const { return mLastByte; }
    bool HasOverrun() const { return mOverrun; }
    // For a reader that moves back before what overran: the reads that
    // follow start clean.
    void ClearOverrun() { mOverrun = false; }
    const String& GetWorkingPath() const { return mWorkingPath; }
    const String& GetRequestedPath() const { return mRequestedPath; }

    // ---- typed reads
    u8 ReadUInt8();
    u8 ReadChar();
    i16 ReadInt16();
    u16 ReadUInt16();
    i32 ReadInt32();
    u32 ReadUInt32();
    float ReadFloat();
    Vector2 ReadVector2();
    Vector3 ReadVector3();
    Vector4 ReadVector4();
    void ReadColor(u8* color);
    void ReadUInt16Array8(u16* values);
    void ReadMaterialLayerInfo(MaterialLayerInfo* info);
    // maximum: longest accepted binary count.
    void ReadString(String& out, u32 maximum = 0xFFFFFFFFu);
    // Bytes copied (at most the bytes left).
    u32 ReadData(void* destination, u32 elementSize, u32 count);
    // u32 compressed size, then zlib data that must inflate to exactly
    // elementSize x count bytes; on failure the destination is zeroed.
    bool ReadCompressed(void* destination, u32 elementSize, u32 count);

    // ---- typed writes
    bool WriteUInt8(u8 value);
    bool WriteInt8(i8 value);
    bool WriteUInt16(u16 value);
    bool WriteInt16(i16 value);
    bool WriteUInt32(u32 value);
    bool WriteInt32(i32 value);
    bool WriteFloat(float value);
    bool WriteVector2(const Vector2& value);
    bool WriteVector3(const Vector3& value);
    bool WriteVector4(const Vector4& value);
    bool WriteColor(const u8* color);
    bool WriteUInt16Array8(const u16* values);
    bool WriteMaterialLayerInfo(const MaterialLayerInfo& info);
    bool WriteString(const String& text);
    bool WriteData(const void* source, u32 elementSize, u32 count);
    bool WriteCompressed(const void* source, u32 elementSize, u32 count);

    // ---- chunks: a u32 size in front of each section, nestable
    bool BeginWriteChunk();
    bool EndWriteChunk();
    bool BeginReadChunk();
    bool EndReadChunk();
    u32 GetChunkSize() const;
    // Where reading must stop: the nearest end of the open chunks and of
    // the contents.
    u32 GetReadLimit() const;
    // Bytes from the position to the read limit; 0 past it.
    u32 GetBytesLeft() const {
        const u32 limit = GetReadLimit();
        return mPosition < limit ? limit - mPosition : 0;
    }
    // True when a chunk starts at the position and lies inside the read
    // limit; the position does not move.
    bool NextChunkFits() const;

private:
    friend class FileManager;  // refills partial files under the lock

    struct Chunk {
        u32 start;
        u32 size;
    };

    void Restart(const char* path, u8 binary, u8 reading);
    bool LoadFromDisk(const char* path, u8 partial);
    bool OpenFromDisk(u8 partial);
    bool OpenThroughHook(u8 partial);
    bool ReadBytes(void* out, u32 count);
    bool WriteBytes(const void* source, u32 count);
    bool WriteInteger(u32 bits, u32 width, bool isSigned);
    bool WriteFloats(const float* values, u32 count);
    bool WriteText(const char* format, ...) __attribute__((format(printf, 2, 3)));
    u32 ReadInteger(u32 width);
    i64 ParseInteger();
    float ParseFloat();
    bool IsDelimiter(u8 c) const;

    Buffer mContents;
    String mWorkingPath;
    String mRequestedPath;
    u32 mPosition = 0;
    u32 mOffset = 0;
    u32 mSize = 0;
    u8 mBinary = 0;
    u8 mOpen = 0;
    u8 mThroughHook = 0;
    u8 mReading = 0;
    u8 mSkipDelimiters = 1;
    u8 mLastByte = 0;
    u8 mStreamFlags = 0;
    bool mOverrun = false;
    u8 mStreaming = 0;  // listed for refilling by the kernel's file manager
    String mDelimiters;
    Array<Chunk, kMemoryTagMisc> mChunks;
    Mutex mLock;
};

// File time comparisons: -1, 0 or 1 for earlier, equal or later (the day
// of the week is ignored); with a tolerance, fields that differ by no more
// than the tolerance's field count as equal.
i32 CompareFileTimes(const FileTime& a, const FileTime& b);
i32 CompareFileTimesWithTolerance(const FileTime& a, const FileTime& b, const FileTime& tolerance);
// Seconds from a to b (positive when b is later), by the calendar.
i64 FileTimeDifferenceInSeconds(const FileTime& a, const FileTime& b);
// Letters A-Z and a-z, digits and "_" only (true when empty).
bool IsIdentifierText(const String& text);
