#pragma once

// FFTransform: forward radix-2 FFT over a block of 8-bit or 16-bit PCM,
// in place on separate real and imaginary arrays, with twiddle factors
// from quarter-wave sine and cosine tables built once for the program.
// Results: the real part (2 Re X_k / n) or the magnitude (|X_0| / n,
// 2 |X_k| / n) of bins 0 to n/2 - 1.

#include "EngineCore/LowLevel/Core/Base/Types.h"

// The samples a transform reads.
struct FFTransformInput {
    // 1: the second sample of each interleaved pair; otherwise the first.
    u32 channel = 0;
    const u8* data = nullptr;
    i32 byteLength = 0;
    // 1 (signed 8-bit) or 2 (signed 16-bit little-endian).
    i32 bytesPerSample = 2;
    u8 interleaved = 0;
    // Byte offset of the next sample; advanced by Compute.
    i32 position = 0;
};

class FFTransform {
public:
    static constexpr u32 kTableSize = 2048;

    FFTransform();
    ~FFTransform();
    FFTransform(const FFTransform&) = delete;
    FFTransform& operator=(const FFTransform&) = delete;

    // Allocates the three arrays of capacity floats; a failed allocation
    // leaves that array null and the transform refuses to compute.
    bool Create(u32 sampleRate, i32 capacity);
    void Destroy();
    // False without arrays, when the block holds more samples than the
    // capacity, or when their count is not a power of two. Allocates
    // nothing.
    bool Compute(FFTransformInput& input, bool realOutput);

    const float* GetOutput() const { return mOutput; }
    i32 GetCount() const { return mCount; }
    i32 GetCapacity() const { return mCapacity; }
    u32 GetSampleRate() const { return mSampleRate; }

private:
    u32 mSampleRate = 0;
    i32 mCount = 0;
    i32 mCapacity = 0;
    // Blocks with their element count in the header.
    float* mOutput = nullptr;
    float* mRe = nullptr;
    float* mIm = nullptr;
};
