// Bytes as an Ogg Vorbis file held in memory: open, read, seek, read.

#include <cstdint>
#include <vector>

#include "EngineCore/External/OGGMemoryStream.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 22)) {
        return 0;
    }
    OGGMemoryStream stream;
    if (!stream.Open(data, static_cast<u32>(size))) {
        return 0;
    }
    std::vector<u8> pcm(16384);
    // Bounded: at most a few hundred kilobytes of PCM per input.
    for (int i = 0; i < 32; ++i) {
        if (stream.Read(pcm.data(), static_cast<i32>(pcm.size())) <= 0) {
            break;
        }
    }
    const i32 total = stream.GetPCMSize();
    if (total > 0) {
        stream.SeekPCMBytes(total / 2);
        stream.Read(pcm.data(), static_cast<i32>(pcm.size()));
    }
    stream.Rewind();
    stream.GetDuration();
    stream.Close();
    return 0;
}
