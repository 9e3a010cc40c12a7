#pragma once

// OGGMemoryStream: decodes an Ogg Vorbis file held in memory to 16-bit
// little-endian PCM (channels interleaved) through vorbisfile. The caller
// keeps the data alive while the stream is open. One thread at a time.

#include <vorbis/vorbisfile.h>

#include "EngineCore/LowLevel/Core/Base/Types.h"

class OGGMemoryStream {
public:
    OGGMemoryStream();
    ~OGGMemoryStream();
    OGGMemoryStream(const OGGMemoryStream&) = delete;
    OGGMemoryStream& operator=(const OGGMemoryStream&) = delete;

    bool Open(const void* data, u32 size);
    // vorbisfile's clear result (0 when nothing was open).
    i32 Close();
    bool IsOpen() const { return mInfo != nullptr; }

    // 0 when closed.
    i32 GetChannels() const;
    i32 GetRate() const;
    i32 GetBitrateNominal() const;
    i32 GetBitrateLower() const;
    i32 GetBitrateUpper() const;
    const vorbis_comment* GetComment() const { return mComment; }

    // Bytes decoded: fewer at the end of the stream, -1 on a stream error.
    i32 Read(void* destination, i32 byteCount);
    // Total PCM bytes, -1 when closed.
    i32 GetPCMSize();
    i32 GetPCMPosition();
    bool SeekPCMBytes(i32 byteOffset);
    bool Rewind();
    f32 GetTimePosition();
    f32 GetDuration();

    // vorbisfile callbacks over the memory cursor; the data source is the
    // stream. Seek origins: 0 start, 1 current, 2 end.
    static size_t ReadCallback(void* destination, size_t size, size_t count, void* stream);
    static int SeekCallback(void* stream, ogg_int64_t offset, int origin);
    static int CloseCallback(void* stream);
    static long TellCallback(void* stream);

private:
    // Zeroes the decoder state, the cursor and the callbacks.
    void Reset();

    OggVorbis_File mFile;
    const u8* mData;
    u32 mSize;
    u32 mPosition;
    ov_callbacks mCallbacks;
    vorbis_info* mInfo;
    vorbis_comment* mComment;
};
