#pragma once

// IFFTransform: unscaled two-dimensional inverse DFT of an N x N complex
// grid (N a power of two), followed by a checkerboard sign flip of the
// real part, and a mapping of the real result into [0, 1]. The input grid
// (row-major pairs of real, imaginary floats) is the caller's; the two
// output grids are owned.

#include "EngineCore/LowLevel/Core/Base/Types.h"

class IFFTransform {
public:
    IFFTransform();
    ~IFFTransform();
    IFFTransform(const IFFTransform&) = delete;
    IFFTransform& operator=(const IFFTransform&) = delete;

    // False unless n is a power of two; false also when an output cannot be allocated.
    bool SetSize(i32 n);
    // False for null (the previous input stays).
    bool SetInput(const float* input);
    // value[r][q] = sum over k, l of input[k][l] * e^(+2 pi i (r k + q l) / N), then the real part
    // is negated where r + q is even. False without a real output.
    bool Transform();
    // (v + range) / (2 range) clamped to [0, 1]; range 0 uses the largest |value| seen so far.
    bool Normalize(float range);

    float GetValue(i32 row, i32 column) const { return mReal[row * mSize + column]; }
    const float* GetInput() const { return mInput; }
    i32 GetSize() const { return mSize; }
    const float* GetReal() const { return mReal; }
    const float* GetImaginary() const { return mImaginary; }
    void Release();

private:
    // In-place radix-2 butterflies over count elements spaced by stride.
    void Butterflies(float* re, float* im, u32 stride, u32 log2Size) const;

    const float* mInput;
    float* mReal;
    float* mImaginary;
    i32 mSize;
    float mPeak;
    u32 mBufferBytes;
};
