/*
 * Reads Ogg Vorbis data held in memory, either for its format alone or decoded whole to PCM. Both
 * methods check the signature first and then open an OGGMemoryStream of their own, so nothing is
 * kept between calls. A caller can size the buffer for DecodeOggToPCM from the decodedBytes that
 * GetOggInfo reports.
 */
#include <cstring>

#include "EngineCore/External/OGGMemoryStream.h"
#include "EngineCore/LowLevel/Core/Files/Buffer.h"
#include "EngineCore/LowLevel/Sound/SNDDevice.h"

namespace {

constexpr u32 kChunkBytes = 32768;

bool IsOgg(const u8* bytes, u32 size) {
    return bytes != nullptr && size > 3 && std::memcmp(bytes, "OggS", 4) == 0;
}

}  // namespace

bool SNDDevice::GetOggInfo(const u8* bytes, u32 size, u32* channels, u32* rate, float* duration, u32* decodedBytes) {
    if (!IsOgg(bytes, size)) {
        return false;
    }
    OGGMemoryStream stream;
    if (!stream.Open(bytes, size)) {
        return false;
    }
    const i32 total = stream.GetPCMSize();
    if (channels != nullptr) {
        *channels = static_cast<u32>(stream.GetChannels());
    }
    if (rate != nullptr) {
        *rate = static_cast<u32>(stream.GetRate());
    }
    if (duration != nullptr) {
        *duration = stream.GetDuration();
    }
    // A negative size is reported as 0, since the cast alone would turn -1 into 4294967295.
    if (decodedBytes != nullptr) {
        *decodedBytes = total > 0 ? static_cast<u32>(total) : 0;
    }
    stream.Close();
    return true;
}

bool SNDDevice::DecodeOggToPCM(const u8* bytes, u32 size, u32 capacity, u8* output, u32* length, bool* overflow) {
    u32 done = 0;
    bool over = false;
    bool opened = false;
    if (IsOgg(bytes, size)) {
        OGGMemoryStream stream;
        Buffer chunk;
        opened = stream.Open(bytes, size);
        if (opened && chunk.SetCapacity(kChunkBytes)) {
            for (;;) {
                const i32 read = stream.Read(chunk.GetData(), static_cast<i32>(kChunkBytes));
                if (read <= 0) {
                    break;
                }
                const u32 got = static_cast<u32>(read);
                // done never passes capacity, so capacity - done cannot wrap: with capacity 100000
                // and done 98304, a chunk of up to 1696 bytes still fits.
                if (output == nullptr || got > capacity - done || done > capacity) {
                    over = true;
                } else {
                    std::memcpy(output + done, chunk.GetData(), got);
                    done += got;
                }
            }
        }
        stream.Close();
    }
    if (length != nullptr) {
        *length = done;
    }
    if (overflow != nullptr) {
        *overflow = over;
    }
    return opened && !over;
}
