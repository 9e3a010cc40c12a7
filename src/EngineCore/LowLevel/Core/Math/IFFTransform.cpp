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
    : m_input(nullptr), m_real(nullptr), m_imaginary(nullptr), m_size(-1), m_peak(-1.0f), m_bufferBytes(0) {}

IFFTransform::~IFFTransform() {
    Release();
}

void IFFTransform::Release() {
    if (m_real != nullptr) {
        Memory::Free(m_real, m_bufferBytes);
        m_real = nullptr;
    }
    if (m_imaginary != nullptr) {
        Memory::Free(m_imaginary, m_bufferBytes);
        m_imaginary = nullptr;
    }
}

bool IFFTransform::SetSize(i32 n) {
    if (n <= 0 || (n & (n - 1)) != 0) {
        return false;
    }
    Release();
    m_size = n;
    const size_t bytes = static_cast<size_t>(n) * static_cast<size_t>(n) * sizeof(float);
    if (bytes > 0xFFFFFFFFu) {
        return false;
    }
    m_bufferBytes = static_cast<u32>(bytes);
    m_real = static_cast<float*>(MEM_ALLOC(m_bufferBytes, kMemoryTagNone));
    m_imaginary = static_cast<float*>(MEM_ALLOC(m_bufferBytes, kMemoryTagNone));
    // Start from zeros so a grid is never read uninitialised.
    if (m_real != nullptr) {
        std::memset(m_real, 0, m_bufferBytes);
    }
    if (m_imaginary != nullptr) {
        std::memset(m_imaginary, 0, m_bufferBytes);
    }
    return m_real != nullptr && m_imaginary != nullptr;
}

bool IFFTransform::SetInput(const float* input) {
    if (input == nullptr) {
        return false;
    }
    m_input = input;
    return true;
}

void IFFTransform::Butterflies(float* re, float* im, u32 stride, u32 log2Size) const {
    const u32 n = 1u << log2Size;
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
    if (m_real == nullptr || m_imaginary == nullptr || m_input == nullptr || m_size < 1) {
        return false;
    }
    const u32 n = static_cast<u32>(m_size);
    u32 bits = 0;
    while ((1u << bits) < n) {
        ++bits;
    }
    for (u32 r = 0; r < n; ++r) {
        const u32 sourceRow = ReverseBits(r, bits);
        for (u32 k = 0; k < n; ++k) {
            const float* source = m_input + 2 * (static_cast<size_t>(sourceRow) * n + ReverseBits(k, bits));
            m_real[r * n + k] = source[0];
            m_imaginary[r * n + k] = source[1];
        }
    }
    for (u32 r = 0; r < n; ++r) {
        Butterflies(m_real + r * n, m_imaginary + r * n, 1, bits);
    }
    for (u32 q = 0; q < n; ++q) {
        Butterflies(m_real + q, m_imaginary + q, n, bits);
    }
    for (u32 r = 0; r < n; ++r) {
        for (u32 q = (r & 1u); q < n; q += 2) {
            m_real[r * n + q] = -m_real[r * n + q];
        }
    }
    return true;
}

bool IFFTransform::Normalize(float range) {
    if (m_real == nullptr || m_size < 1) {
        return false;
    }
    const u32 count = static_cast<u32>(m_size) * static_cast<u32>(m_size);
    if (range == 0.0f) {
        float low = 1e7f;
        float high = -1e7f;
        for (u32 i = 0; i < count; ++i) {
            low = m_real[i] < low ? m_real[i] : low;
            high = m_real[i] > high ? m_real[i] : high;
        }
        const float a = std::fabs(low) > std::fabs(high) ? std::fabs(low) : std::fabs(high);
        if (a > m_peak) {
            m_peak = a;
        }
        range = m_peak + 1e-6f;
    }
    const float scale = 1.0f / (2.0f * range);
    for (u32 i = 0; i < count; ++i) {
        float v = (m_real[i] + range) * scale;
        v = v < 0.0f ? 0.0f : v;
        m_real[i] = v > 1.0f ? 1.0f : v;
    }
    return true;
}
