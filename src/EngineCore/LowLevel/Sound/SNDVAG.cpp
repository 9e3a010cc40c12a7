/*
 * Expands 16-byte ADPCM blocks into 16-bit PCM, building each sample from a scaled nibble plus a
 * weighted sum of the two samples before it. That history lives outside the block loop, so blocks
 * must be decoded in order from the first. Decoding ends at an end block, at the last whole block
 * or when the output is full, and the byte count is stored on each of these ways out.
 */
#include "EngineCore/LowLevel/Sound/SNDVAG.h"

#include "EngineCore/LowLevel/Core/Base/Convert.h"

namespace {

constexpr u32 kFirstBlock = 64;
constexpr u32 kBlockBytes = 16;
constexpr u8 kEndFlags = 7;

// Predictor coefficients; an index above 4 has none and uses the first.
constexpr double kCoefficients[5][2] = {{0.0, 0.0},
                                        {60.0 / 64.0, 0.0},
                                        {115.0 / 64.0, -52.0 / 64.0},
                                        {98.0 / 64.0, -55.0 / 64.0},
                                        {122.0 / 64.0, -60.0 / 64.0}};

}  // namespace

bool DecodeVAG(const u8* bytes, u32 size, u32 capacity, u8* out, u32* written) {
    if (written != nullptr) {
        *written = 0;
    }
    if (capacity == 0 || bytes == nullptr || out == nullptr || written == nullptr) {
        return true;
    }
    double s1 = 0.0;
    double s2 = 0.0;
    u32 done = 0;
    // The 64-bit position keeps at + kBlockBytes from wrapping when size is near the 32-bit limit.
    for (u64 at = kFirstBlock; at + kBlockBytes <= size && done < capacity; at += kBlockBytes) {
        const u8* block = bytes + at;
        // The flags are tested before the nibbles, so an end block yields no samples.
        if (block[1] == kEndFlags) {
            break;
        }
        const u32 shift = block[0] & 0x0F;
        const u32 predictor = block[0] >> 4;
        const double c1 = predictor <= 4 ? kCoefficients[predictor][0] : 0.0;
        const double c2 = predictor <= 4 ? kCoefficients[predictor][1] : 0.0;
        for (u32 i = 0; i < 28; ++i) {
            // Each sample is checked on its own: the capacity need not be a
            // multiple of a block's output.
            if (capacity - done < 2) {
                *written = done;
                return true;
            }
            const u8 pair = block[2 + i / 2];
            const u32 nibble = (i % 2 == 0) ? (pair & 0x0F) : (pair >> 4);
            // Placing the nibble in the top four bits gives it a sign: 0xF becomes -4096, and a
            // shift of 12 turns that into -1.
            const i16 top = static_cast<i16>(static_cast<u16>(nibble << 12));
            const double sample = static_cast<double>(static_cast<i32>(top) >> shift);
            const double x = sample + s1 * c1 + s2 * c2;
            const i32 value = SaturateCast<i32>(x + 0.5);
            out[done] = static_cast<u8>(value & 0xFF);
            out[done + 1] = static_cast<u8>((value >> 8) & 0xFF);
            done += 2;
            s2 = s1;
            // The history keeps the unrounded value, so rounding errors do not build up through
            // the filter.
            s1 = x;
        }
    }
    *written = done;
    return true;
}
