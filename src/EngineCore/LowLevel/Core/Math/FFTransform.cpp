/*
 * Turns a block of PCM samples into a half spectrum, reusing arrays that Create allocates and
 * Destroy frees. Compute converts the samples to floats, runs the butterfly stages in natural
 * input order, undoes the bit-reversed order that leaves, and writes real parts or magnitudes to
 * mOutput. The twiddle tables are shared by all instances and filled by the first constructor, so
 * Compute can read them without a lock. Each call overwrites the work arrays, so one instance
 * serves one calculation at a time.
 */
#include "EngineCore/LowLevel/Core/Math/FFTransform.h"

#include <cmath>
#include <cstring>
#include <mutex>

#include "EngineCore/LowLevel/Core/Base/Log.h"
#include "EngineCore/LowLevel/Core/Base/Memory.h"

namespace {

float gSinTable[FFTransform::kTableSize];
float gCosTable[FFTransform::kTableSize];
std::once_flag gTablesBuilt;

// Entry k holds the angle k * pi / 4096, so the 2048 entries cover 0 up to, but not including, pi
// / 2. Compute folds the second quarter back into this range.
void BuildTables() {
    for (u32 k = 0; k < FFTransform::kTableSize; ++k) {
        gSinTable[k] = static_cast<float>(std::sin(k * M_PI / 4096.0));
        gCosTable[k] = static_cast<float>(std::cos(k * M_PI / 4096.0));
    }
}

u32 ReverseBits(u32 value, u32 bits) {
    u32 result = 0;
    for (u32 i = 0; i < bits; ++i) {
        result = (result << 1) | ((value >> i) & 1u);
    }
    return result;
}

float* AllocArray(i32 count) {
    // The element count goes into the header because FreeArray rebuilds the byte size from it.
    // Create's limit of 1 << 24 elements keeps bytes at 64 MiB or less, well inside a u32.
    const u32 bytes = static_cast<u32>(count) * static_cast<u32>(sizeof(float));
    auto* block = static_cast<float*>(MEM_ALLOC_WITH_HEADER(bytes, static_cast<u32>(count), kMemoryTagSounds));
    if (block != nullptr) {
        std::memset(block, 0, bytes);
    }
    return block;
}

void FreeArray(float*& block) {
    if (block != nullptr) {
        Memory::FreeWithHeader(block, Memory::GetHeaderWord(block) * static_cast<u32>(sizeof(float)));
        block = nullptr;
    }
}

// Fast inverse square root with one Newton step.
float InverseSqrt(float m) {
    // The result is approximate, so magnitudes are too. For m = 0 it is large but finite, which
    // makes the caller's 1 / InverseSqrt(m) a tiny number instead of a division by zero.
    u32 bits;
    std::memcpy(&bits, &m, 4);
    bits = 1597463172u - (bits >> 1);
    float y;
    std::memcpy(&y, &bits, 4);
    return y * (1.5f - 0.5f * m * y * y);
}

}  // namespace

FFTransform::FFTransform() {
    std::call_once(gTablesBuilt, BuildTables);
}

FFTransform::~FFTransform() {
    Destroy();
}

bool FFTransform::Create(u32 sampleRate, i32 capacity) {
    // Old arrays go first, so a refused capacity leaves null pointers and Compute returns false.
    Destroy();
    mSampleRate = sampleRate;
    if (capacity <= 0 || capacity > (1 << 24)) {
        Log::WarningF(0, "FFTransform: capacity %d refused", capacity);
        return false;
    }
    mCapacity = capacity;
    mOutput = AllocArray(capacity);
    mRe = AllocArray(capacity);
    mIm = AllocArray(capacity);
    return mOutput != nullptr && mRe != nullptr && mIm != nullptr;
}

void FFTransform::Destroy() {
    FreeArray(mOutput);
    FreeArray(mRe);
    FreeArray(mIm);
}

bool FFTransform::Compute(FFTransformInput& input, bool realOutput) {
    if (mOutput == nullptr || mRe == nullptr || mIm == nullptr) {
        return false;
    }
    i32 n = 0;
    if (input.data != nullptr && input.byteLength > 0 && input.bytesPerSample > 0) {
        // The count comes from the whole byteLength, whatever position is: 4096 bytes of
        // interleaved 16-bit data give 2048 samples, hence n = 1024.
        n = input.byteLength / input.bytesPerSample;
        if (input.interleaved != 0) {
            n /= 2;
        }
    }
    if (n > mCapacity) {
        return false;
    }
    // An empty block succeeds without touching mOutput or mCount, which keep their earlier
    // contents.
    if (n == 0) {
        return true;
    }
    if ((n & (n - 1)) != 0) {
        Log::WarningF(0, "FFTransform: %d samples is not a power of two", n);
        return false;
    }
    mCount = n;
    u32 bits = 0;
    while ((1 << bits) < n) {
        ++bits;
    }
    const i32 width = input.bytesPerSample;
    const i32 offset = input.channel == 1 ? width : 0;
    const i32 stride = input.interleaved != 0 ? 2 * width : width;
    for (i32 i = 0; i < n; ++i) {
        const i64 at = static_cast<i64>(input.position) + offset;
        // A slot that cannot be read keeps -1. With 8 bytes of 16-bit mono and position 4, n is 4:
        // two samples are read and the last two slots become -1.
        float value = -1.0f;
        // Reads stay within byteLength.
        if (at >= 0 && at + width <= input.byteLength) {
            if (width == 1) {
                value = static_cast<float>(static_cast<i8>(input.data[at]));
            } else if (width == 2) {
                value =
                    static_cast<float>(static_cast<i16>(static_cast<u16>(input.data[at] | (input.data[at + 1] << 8))));
            }
        }
        mRe[i] = value;
        mIm[i] = 0.0f;
        if (realOutput) {
            mOutput[i] = value;
        }
        input.position += stride;
    }
    // Blocks shrink from n to 2 elements, and the twiddles are taken in bit-reversed order to
    // match the natural-order input.
    for (u32 s = 0; s < bits; ++s) {
        const i32 half = n >> (s + 1);
        for (i32 b = 0; b < n; b += 2 * half) {
            // Every butterfly of a block shares one twiddle: i >> (bits - 1 - s)
            // is b / half for each i of the block, so it is found once here.
            const u32 p = ReverseBits(static_cast<u32>(b) >> (bits - 1 - s), bits);
            // theta = 2 pi p / n; its table index truncate(theta / (pi / 2) x 2048)
            // in exact integers: 8192 p / n, less 2048 past the quarter.
            const u64 scaled = (static_cast<u64>(p) * 4u * kTableSize) / static_cast<u64>(n);
            float c;
            float sn;
            // For n = 8 and p = 3, scaled is 3072, past the quarter, so q is 1024: cos 135 degrees
            // is -sin 45 and sin 135 is cos 45.
            if (scaled < kTableSize) {
                c = gCosTable[scaled];
                sn = gSinTable[scaled];
            } else {
                u64 q = scaled - kTableSize;
                q = q < kTableSize ? q : kTableSize - 1;
                c = -gSinTable[q];
                sn = gCosTable[q];
            }
            for (i32 i = b; i < b + half; ++i) {
                const i32 j = i + half;
                const float tr = mRe[j] * c + mIm[j] * sn;
                const float ti = mIm[j] * c - mRe[j] * sn;
                mRe[j] = mRe[i] - tr;
                mIm[j] = mIm[i] - ti;
                mRe[i] = mRe[i] + tr;
                mIm[i] = mIm[i] + ti;
            }
        }
    }
    for (i32 i = 0; i < n; ++i) {
        const i32 r = static_cast<i32>(ReverseBits(static_cast<u32>(i), bits));
        // Swapping only when i < r handles each pair once; a second swap would undo the first. For
        // n = 8, 1 trades with 4 and 3 with 6.
        if (i < r) {
            float t = mRe[i];
            mRe[i] = mRe[r];
            mRe[r] = t;
            t = mIm[i];
            mIm[i] = mIm[r];
            mIm[r] = t;
        }
    }
    const float scale = 2.0f / static_cast<float>(n);
    for (i32 k = 0; k < n / 2; ++k) {
        if (realOutput) {
            mOutput[k] = scale * mRe[k];
        } else {
            const float m = mRe[k] * mRe[k] + mIm[k] * mIm[k];
            const float magnitude = 1.0f / InverseSqrt(m);
            // Bin 0 has no mirrored partner, so it is not doubled here. A constant signal of 100
            // gives about 100 in this mode, but 200 in real mode.
            mOutput[k] = k == 0 ? magnitude / static_cast<float>(n) : scale * magnitude;
        }
    }
    return true;
}
