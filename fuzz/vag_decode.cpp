// Bytes as a VAG file image, decoded into blocks of capacities 0, 1, 55,
// 57 and 8 x size: nothing is written past a capacity.

#include <cstdint>
#include <vector>

#include "EngineCore/LowLevel/Sound/SNDVAG.h"
#include "support/FuzzKernel.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 20)) {
        return 0;
    }
    const u32 bytes = static_cast<u32>(size);
    for (const u32 capacity : {0u, 1u, 55u, 57u, bytes * 8}) {
        std::vector<u8> out(capacity + 16, 0xA5);
        u32 written = 0xFFFFFFFF;
        FuzzCheck(DecodeVAG(data, bytes, capacity, out.data(), &written));
        FuzzCheck(written <= capacity && written % 2 == 0);
        for (u32 i = capacity; i < capacity + 16; ++i) {
            FuzzCheck(out[i] == 0xA5);
        }
    }
    return 0;
}
