/*
 * Feeds vorbisfile from a block of memory and hands back PCM. Open records the block and registers
 * the static callbacks; vorbisfile then calls them with the stream object, and they move
 * mPosition, while Read and the seeks work on mFile. A non-null mInfo marks an open stream, and
 * the decoding and query methods test it first. PCM sizes and positions are in bytes, two per
 * sample and channel.
 */
#include "EngineCore/External/OGGMemoryStream.h"

#include <climits>
#include <cstring>

#include "EngineCore/LowLevel/Core/Base/Log.h"

namespace {

constexpr u32 kLogCategory = 3;

// Saturates instead of wrapping, because the rates and byte totals passed in can be wider than 32
// bits.
i32 ClampToI32(i64 value) {
    if (value > INT32_MAX) {
        return INT32_MAX;
    }
    return value < INT32_MIN ? INT32_MIN : static_cast<i32>(value);
}

}  // namespace

OGGMemoryStream::OGGMemoryStream() {
    Reset();
}

OGGMemoryStream::~OGGMemoryStream() {
    Close();
}

bool OGGMemoryStream::Open(const void* data, u32 size) {
    // An open stream is closed even when the new arguments are then refused.
    Close();
    if (data == nullptr || size == 0) {
        return false;
    }
    mData = static_cast<const u8*>(data);
    mSize = size;
    mPosition = 0;
    mCallbacks.read_func = ReadCallback;
    mCallbacks.seek_func = SeekCallback;
    mCallbacks.close_func = CloseCallback;
    mCallbacks.tell_func = TellCallback;
    // The stream passes itself as the data source, which is why each callback can cast its void
    // pointer back. No initial bytes are given, as the cursor starts at 0.
    const int result = ov_open_callbacks(this, &mFile, nullptr, 0, mCallbacks);
    if (result != 0) {
        Log::WarningF(kLogCategory, "Ogg: cannot open the stream (%d)", result);
        // vorbisfile has already cleared its decoder state.
        Reset();
        return false;
    }
    mInfo = ov_info(&mFile, -1);
    mComment = ov_comment(&mFile, -1);
    if (mInfo == nullptr) {
        Close();
        return false;
    }
    return true;
}

i32 OGGMemoryStream::Close() {
    i32 result = 0;
    if (mInfo != nullptr) {
        result = ov_clear(&mFile);
    }
    // Reset must follow ov_clear, which needs the contents of mFile to free the decoder's memory.
    Reset();
    return result;
}

void OGGMemoryStream::Reset() {
    std::memset(&mFile, 0, sizeof(mFile));
    mData = nullptr;
    mSize = 0;
    mPosition = 0;
    std::memset(&mCallbacks, 0, sizeof(mCallbacks));
    mInfo = nullptr;
    mComment = nullptr;
}

i32 OGGMemoryStream::GetChannels() const {
    return mInfo != nullptr ? mInfo->channels : 0;
}

i32 OGGMemoryStream::GetRate() const {
    return mInfo != nullptr ? ClampToI32(mInfo->rate) : 0;
}

i32 OGGMemoryStream::GetBitrateNominal() const {
    return mInfo != nullptr ? ClampToI32(mInfo->bitrate_nominal) : 0;
}

i32 OGGMemoryStream::GetBitrateLower() const {
    return mInfo != nullptr ? ClampToI32(mInfo->bitrate_lower) : 0;
}

i32 OGGMemoryStream::GetBitrateUpper() const {
    return mInfo != nullptr ? ClampToI32(mInfo->bitrate_upper) : 0;
}

i32 OGGMemoryStream::Read(void* destination, i32 byteCount) {
    if (mInfo == nullptr || destination == nullptr || byteCount <= 0) {
        return 0;
    }
    char* out = static_cast<char*>(destination);
    i32 done = 0;
    while (done < byteCount) {
        int section = 0;
        // ov_read may return far fewer bytes than asked, hence the loop. The arguments 0, 2, 1
        // select little-endian, 16-bit, signed samples.
        const long got = ov_read(&mFile, out + done, byteCount - done, 0, 2, 1, &section);
        if (got == 0) {
            break;
        }
        if (got < 0) {
            return -1;
        }
        done += static_cast<i32>(got);
    }
    return done;
}

i32 OGGMemoryStream::GetPCMSize() {
    if (mInfo == nullptr) {
        return -1;
    }
    const ogg_int64_t samples = ov_pcm_total(&mFile, -1);
    if (samples < 0) {
        return -1;
    }
    // The total counts samples per channel: 44100 samples in stereo make 44100 * 2 * 2 = 176400
    // bytes. The product is formed in 64 bits before clamping.
    return ClampToI32(static_cast<i64>(samples) * mInfo->channels * 2);
}

i32 OGGMemoryStream::GetPCMPosition() {
    if (mInfo == nullptr) {
        return 0;
    }
    return ClampToI32(static_cast<i64>(ov_pcm_tell(&mFile)) * mInfo->channels * 2);
}

bool OGGMemoryStream::SeekPCMBytes(i32 byteOffset) {
    if (mInfo == nullptr || mInfo->channels <= 0) {
        return false;
    }
    // Rounds down to a whole sample across the channels: in stereo, byte 1001 becomes sample 250,
    // which starts at byte 1000.
    ov_pcm_seek(&mFile, byteOffset / mInfo->channels / 2);
    return true;
}

bool OGGMemoryStream::Rewind() {
    return mInfo != nullptr && ov_pcm_seek(&mFile, 0) == 0;
}

f32 OGGMemoryStream::GetTimePosition() {
    return mInfo != nullptr ? static_cast<f32>(ov_time_tell(&mFile)) : 0.0f;
}

f32 OGGMemoryStream::GetDuration() {
    return mInfo != nullptr ? static_cast<f32>(ov_time_total(&mFile, -1)) : 0.0f;
}

size_t OGGMemoryStream::ReadCallback(void* destination, size_t size, size_t count, void* stream) {
    OGGMemoryStream* self = static_cast<OGGMemoryStream*>(stream);
    if (size == 0 || count == 0 || self->mData == nullptr) {
        return 0;
    }
    // Whole items only, as fread counts them.
    const size_t left = self->mSize - self->mPosition;
    // Dividing avoids overflow in size * count. With 10 bytes left, a request for 5 items of 4
    // bytes yields 2 items and leaves 2 bytes unread.
    const size_t items = count < left / size ? count : left / size;
    std::memcpy(destination, self->mData + self->mPosition, items * size);
    self->mPosition += static_cast<u32>(items * size);
    return items;
}

int OGGMemoryStream::SeekCallback(void* stream, ogg_int64_t offset, int origin) {
    OGGMemoryStream* self = static_cast<OGGMemoryStream*>(stream);
    i64 target;
    switch (origin) {
        case 0:
            target = offset;
            break;
        case 1:
            // An offset beyond the whole block goes straight to the end, so the addition cannot
            // overflow.
            target = offset > static_cast<i64>(self->mSize) ? self->mSize : self->mPosition + offset;
            break;
        case 2:
            target = self->mSize;
            break;
        default:
            return -1;
    }
    if (target < 0) {
        target = 0;
    }
    // Keeps mPosition within mSize, which the unsigned subtraction in ReadCallback relies on. With
    // size 100, moving 20 on from 90 stops at 100.
    self->mPosition = target > self->mSize ? self->mSize : static_cast<u32>(target);
    return 0;
}

int OGGMemoryStream::CloseCallback(void*) {
    // Nothing is released here, since the caller owns the bytes.
    return 1;
}

long OGGMemoryStream::TellCallback(void* stream) {
    return static_cast<long>(static_cast<OGGMemoryStream*>(stream)->mPosition);
}
