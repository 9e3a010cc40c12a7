#pragma once

// A capture back-end for tests: it opens at the rates it is told (all by
// default) and hands out the blocks queued on it, one block per read.

#include <deque>
#include <set>
#include <vector>

#include "EngineCore/LowLevel/Sound/SNDCaptureBackend.h"

class FakeCaptureBackend : public SNDCaptureBackend {
public:
    bool IsSupported() const override { return supported; }
    bool Open(u32 rate, u32 bufferSamples) override;
    void Close() override { open = false; }
    void Start() override { started = open; }
    void Stop() override { started = false; }
    u32 Read(i16* out, u32 maxSamples) override;

    // Blocks to feed: a sine of amplitude (0 to 32767) and period in
    // samples, silence, and alternating full-scale samples.
    void QueueSine(u32 count, float amplitude, float period);
    void QueueSilence(u32 count);
    void QueueFullScale(u32 count);
    // A cosine of amplitude and period in samples.
    void QueueCosine(u32 count, float amplitude, float period);
    void QueueBlock(const std::vector<i16>& block) { blocks.push_back(block); }

    bool supported = true;
    std::set<u32> openRates;  // empty: every rate opens
    std::vector<u32> tried;   // rates asked for, in order
    bool open = false;
    bool started = false;
    u32 rate = 0;
    std::deque<std::vector<i16>> blocks;
};
