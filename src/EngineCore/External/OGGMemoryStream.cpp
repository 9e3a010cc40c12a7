#include "EngineCore/External/OGGMemoryStream.h"

#include <climits>
#include <cstring>

#include "EngineCore/LowLevel/Core/Log.h"

namespace {

constexpr u32 kLogCategory = 3;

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
    Close();
    if (data == nullptr || size == 0) {
        return false;
    }
    data_ = static_cast<const u8*>(data);
    size_ = size;
    position_ = 0;
    callbacks_.read_func = ReadCallback;
    callbacks_.seek_func = SeekCallback;
    callbacks_.close_func = CloseCallback;
    callbacks_.tell_func = TellCallback;
    const int result = ov_open_callbacks(this, &file_, nullptr, 0, callbacks_);
    if (result != 0) {
        Log::WarningF(kLogCategory, "Ogg: cannot open the stream (%d)", result);
        // vorbisfile has already cleared its decoder state.
        Reset();
        return false;
    }
    info_ = ov_info(&file_, -1);
    comment_ = ov_comment(&file_, -1);
    if (info_ == nullptr) {
        Close();
        return false;
    }
    return true;
}

i32 OGGMemoryStream::Close() {
    i32 result = 0;
    if (info_ != nullptr) {
        result = ov_clear(&file_);
    }
    Reset();
    return result;
}

void OGGMemoryStream::Reset() {
    std::memset(&file_, 0, sizeof(file_));
    data_ = nullptr;
    size_ = 0;
    position_ = 0;
    std::memset(&callbacks_, 0, sizeof(callbacks_));
    info_ = nullptr;
    comment_ = nullptr;
}

i32 OGGMemoryStream::GetChannels() const {
    return info_ != nullptr ? info_->channels : 0;
}

i32 OGGMemoryStream::GetRate() const {
    return info_ != nullptr ? ClampToI32(info_->rate) : 0;
}

i32 OGGMemoryStream::GetBitrateNominal() const {
    return info_ != nullptr ? ClampToI32(info_->bitrate_nominal) : 0;
}

i32 OGGMemoryStream::GetBitrateLower() const {
    return info_ != nullptr ? ClampToI32(info_->bitrate_lower) : 0;
}

i32 OGGMemoryStream::GetBitrateUpper() const {
    return info_ != nullptr ? ClampToI32(info_->bitrate_upper) : 0;
}

i32 OGGMemoryStream::Read(void* destination, i32 byteCount) {
    if (info_ == nullptr || destination == nullptr || byteCount <= 0) {
        return 0;
    }
    char* out = static_cast<char*>(destination);
    i32 done = 0;
    while (done < byteCount) {
        int section = 0;
        const long got = ov_read(&file_, out + done, byteCount - done, 0, 2, 1, &section);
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
    if (info_ == nullptr) {
        return -1;
    }
    const ogg_int64_t samples = ov_pcm_total(&file_, -1);
    if (samples < 0) {
        return -1;
    }
    return ClampToI32(static_cast<i64>(samples) * info_->channels * 2);
}

i32 OGGMemoryStream::GetPCMPosition() {
    if (info_ == nullptr) {
        return 0;
    }
    return ClampToI32(static_cast<i64>(ov_pcm_tell(&file_)) * info_->channels * 2);
}

bool OGGMemoryStream::SeekPCMBytes(i32 byteOffset) {
    if (info_ == nullptr || info_->channels <= 0) {
        return false;
    }
    ov_pcm_seek(&file_, byteOffset / info_->channels / 2);
    return true;
}

bool OGGMemoryStream::Rewind() {
    return info_ != nullptr && ov_pcm_seek(&file_, 0) == 0;
}

f32 OGGMemoryStream::GetTimePosition() {
    return info_ != nullptr ? static_cast<f32>(ov_time_tell(&file_)) : 0.0f;
}

f32 OGGMemoryStream::GetDuration() {
    return info_ != nullptr ? static_cast<f32>(ov_time_total(&file_, -1)) : 0.0f;
}

size_t OGGMemoryStream::ReadCallback(void* destination, size_t size, size_t count, void* stream) {
    OGGMemoryStream* self = static_cast<OGGMemoryStream*>(stream);
    if (size == 0 || count == 0 || self->data_ == nullptr) {
        return 0;
    }
    // Whole items only, as fread counts them.
    const size_t left = self->size_ - self->position_;
    const size_t items = count < left / size ? count : left / size;
    std::memcpy(destination, self->data_ + self->position_, items * size);
    self->position_ += static_cast<u32>(items * size);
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
            target = offset > static_cast<i64>(self->size_) ? self->size_ : self->position_ + offset;
            break;
        case 2:
            target = self->size_;
            break;
        default:
            return -1;
    }
    if (target < 0) {
        target = 0;
    }
    self->position_ = target > self->size_ ? self->size_ : static_cast<u32>(target);
    return 0;
}

int OGGMemoryStream::CloseCallback(void*) {
    return 1;
}

long OGGMemoryStream::TellCallback(void* stream) {
    return static_cast<long>(static_cast<OGGMemoryStream*>(stream)->position_);
}
