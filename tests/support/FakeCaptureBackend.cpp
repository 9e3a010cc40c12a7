/*
 * Stands in for a sound capture device: Open notes the rate asked for, the Queue functions store
 * sample blocks, and Read hands them out oldest first.
 */
#include "support/FakeCaptureBackend.h"

#include <cmath>

// Refused rates are recorded in tried as well, and leave rate at 0.
bool FakeCaptureBackend::Open(u32 asked, u32) {
    tried.push_back(asked);
    open = openRates.empty() || openRates.count(asked) != 0;
    rate = open ? asked : 0;
    return open;
}

// Returns 0 until started or when nothing is queued. Each call uses up a whole block: reading 400
// samples from a block of 500 drops the last 100.
u32 FakeCaptureBackend::Read(i16* out, u32 maxSamples) {
    if (!started || blocks.empty()) {
        return 0;
    }
    std::vector<i16>& block = blocks.front();
    const u32 count = block.size() < maxSamples ? static_cast<u32>(block.size()) : maxSamples;
    for (u32 i = 0; i < count; ++i) {
        out[i] = block[i];
    }
    blocks.pop_front();
    return count;
}

void FakeCaptureBackend::QueueSine(u32 count, float amplitude, float period) {
    std::vector<i16> block(count);
    for (u32 i = 0; i < count; ++i) {
        // Rounds to the nearest sample value instead of truncating towards zero.
        block[i] = static_cast<i16>(std::lround(amplitude * std::sin(6.2831853f * static_cast<float>(i) / period)));
    }
    blocks.push_back(block);
}

void FakeCaptureBackend::QueueSilence(u32 count) {
    blocks.emplace_back(count, 0);
}

void FakeCaptureBackend::QueueFullScale(u32 count) {
    std::vector<i16> block(count);
    for (u32 i = 0; i < count; ++i) {
        block[i] = (i & 1) != 0 ? -32768 : 32767;
    }
    blocks.push_back(block);
}

void FakeCaptureBackend::QueueCosine(u32 count, float amplitude, float period) {
    std::vector<i16> block(count);
    for (u32 i = 0; i < count; ++i) {
        block[i] = static_cast<i16>(std::lround(amplitude * std::cos(6.283185307179586 * i / period)));
    }
    blocks.push_back(block);
}
