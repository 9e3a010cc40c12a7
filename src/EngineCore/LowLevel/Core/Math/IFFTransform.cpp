/*
 * Computes a two-dimensional inverse transform by one-dimensional passes over rows and then
 * columns, and can squeeze the real grid into [0, 1]. SetSize allocates the grids and SetInput
 * stores the caller's pointer; both must succeed before Transform. Normalize then works in place
 * on the real grid, so the unmapped values are gone until Transform runs again. The input is read
 * afresh on each Transform and is not modified.
 */
#include "EngineCore/LowLevel/Core/Math/IFFTransform.h"

#include <cmath>
#include <cstddef>
#include <cstring>

#include "EngineCore/LowLevel/Core/Base/Memory.h"

namespace {

u32 ReverseBits(u32 value, u32 bits) {
    u32 result = 0;
    for (u32 i = 0; i < bits; ++i) {
        result = (result << 1) | ((value >> i) & 1u);
    }
    return result;
}

}  // namespace

IFFTransform::IFFTransform()
    : mInput(nullptr), mReal(nullptr), mImaginary(nullptr), mSize(-1), mPeak(-1.0f), mBufferBytes(0) {}

IFFTransform::~IFFTransform() {
    Release();
}

void IFFTransform::Release() {
    if (mReal != nullptr) {
        // Memory::Free is given the size of the allocation, so SetSize must release the grids
        // before it changes mBufferBytes.
        Memory::Free(mReal, mBufferBytes);
        mReal = nullptr;
    }
    if (mImaginary != nullptr) {
        Memory::Free(mImaginary, mBufferBytes);
        mImaginary = nullptr;
    }
}

bool IFFTransform::SetSize(i32 n) {
    if (n <= 0 || (n & (n - 1)) != 0) {
        return false;
    }
    Release();
    mSize = n;
    const size_t bytes = static_cast<size_t>(n) * static_cast<size_t>(n) * sizeof(float);
    // With a 64-bit size_t, n = 16384 needs 1 GiB and passes, while 32768 needs exactly 2^32
    // bytes, one more than a u32 holds.
    if (bytes > 0xFFFFFFFFu) {
        return false;
    }
    mBufferBytes = static_cast<u32>(bytes);
    mReal = static_cast<float*>(MEM_ALLOC(mBufferBytes, kMemoryTagNone));
    mImaginary = static_cast<float*>(MEM_ALLOC(mBufferBytes, kMemoryTagNone));
    // Start from zeros so a grid is never read uninitialised.
    if (mReal != nullptr) {
        std::memset(mReal, 0, mBufferBytes);
    }
    if (mImaginary != nullptr) {
        std::memset(mImaginary, 0, mBufferBytes);
    }
    return mReal != nullptr && mImaginary != nullptr;
}

bool IFFTransform::SetInput(const float* input) {
    if (input == nullptr) {
        return false;
    }
    // Only the pointer is kept: the buffer must stay alive until Transform has run and hold 2 * n
    // * n floats.
    mInput = input;
    return true;
}

void IFFTransform::Butterflies(float* re, float* im, u32 stride, u32 log2Size) const {
    const u32 n = 1u << log2Size;
    // This is e^(i pi), the root for h = 1. That stage uses just the factor 1, but the half-angle
    // step below starts from this value.
    float c = -1.0f;
    float s = 0.0f;
    for (u32 h = 1; h < n; h <<= 1) {
        float ur = 1.0f;
        float ui = 0.0f;
        for (u32 j = 0; j < h; ++j) {
            for (u32 i = j; i < n; i += 2 * h) {
                float& ar = re[i * stride];
                float& ai = im[i * stride];
                float& br = re[(i + h) * stride];
                float& bi = im[(i + h) * stride];
                const float tr = ur * br - ui * bi;
                const float ti = ur * bi + ui * br;
                br = ar - tr;
                bi = ai - ti;
                ar += tr;
                ai += ti;
            }
            // ui still needs the old ur, so the new real part waits in a temporary.
            const float nextR = ur * c - ui * s;
            ui = ur * s + ui * c;
            ur = nextR;
        }
        // Half-angle root for the next stage: e^(+i pi / 2h).
        s = std::sqrt((1.0f - c) * 0.5f);
        c = std::sqrt((1.0f + c) * 0.5f);
    }
}

bool IFFTransform::Transform() {
    if (mReal == nullptr || mImaginary == nullptr || mInput == nullptr || mSize < 1) {
        return false;
    }
    const u32 n = static_cast<u32>(mSize);
    u32 bits = 0;
    while ((1u << bits) < n) {
        ++bits;
    }
    for (u32 r = 0; r < n; ++r) {
        // The butterflies expect bit-reversed input, so rows and columns are both permuted while
        // copying. For n = 8, output row 1 is read from input row 4.
        const u32 sourceRow = ReverseBits(r, bits);
        for (u32 k = 0; k < n; ++k) {
            const float* source = mInput + 2 * (static_cast<size_t>(sourceRow) * n + ReverseBits(k, bits));
            mReal[r * n + k] = source[0];
            mImaginary[r * n + k] = source[1];
        }
    }
    for (u32 r = 0; r < n; ++r) {
        Butterflies(mReal + r * n, mImaginary + r * n, 1, bits);
    }
    for (u32 q = 0; q < n; ++q) {
        // Elements of a column lie n floats apart, hence the stride.
        Butterflies(mReal + q, mImaginary + q, n, bits);
    }
    for (u32 r = 0; r < n; ++r) {
        for (u32 q = (r & 1u); q < n; q += 2) {
            mReal[r * n + q] = -mReal[r * n + q];
        }
    }
    return true;
}

bool IFFTransform::Normalize(float range) {
    if (mReal == nullptr || mSize < 1) {
        return false;
    }
    const u32 count = static_cast<u32>(mSize) * static_cast<u32>(mSize);
    if (range == 0.0f) {
        float low = 1e7f;
        float high = -1e7f;
        for (u32 i = 0; i < count; ++i) {
            low = mReal[i] < low ? mReal[i] : low;
            high = mReal[i] > high ? mReal[i] : high;
        }
        const float a = std::fabs(low) > std::fabs(high) ? std::fabs(low) : std::fabs(high);
        // The peak only grows and outlives a call, so successive grids share one scale instead of
        // each being stretched to fill the range.
        if (a > mPeak) {
            mPeak = a;
        }
        // The small addition prevents division by zero: an all-zero grid with no earlier peak maps
        // to 0.5.
        range = mPeak + 1e-6f;
    }
    const float scale = 1.0f / (2.0f * range);
    for (u32 i = 0; i < count; ++i) {
        float v = (mReal[i] + range) * scale;
        v = v < 0.0f ? 0.0f : v;
        mReal[i] = v > 1.0f ? 1.0f : v;
    }
    return true;
}
