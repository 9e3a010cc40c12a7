#pragma once

// Sound fixtures: a sound resource that needs no device (its load fails
// for names ending in "broken"), and the bytes of sound bank files.

#include <string>
#include <utility>
#include <vector>

#include "EngineCore/LowLevel/Sound/SNDSound.h"

class SNDDeviceOpenAL;

namespace sound_fixtures {

class FakeSound : public SNDSound {
public:
    static Resource* Create();
    bool Load() override;
    static int loads;
};

// Registers FakeSound for the sound type while alive.
class ScopedFakeSounds {
public:
    ScopedFakeSounds();
    ~ScopedFakeSounds();
    ScopedFakeSounds(const ScopedFakeSounds&) = delete;
    ScopedFakeSounds& operator=(const ScopedFakeSounds&) = delete;
};

// A sound bank file: the "NcX" header of a version, the count, then per
// entry the index (version 2 and later) and the name.
std::string SoundBankBytes(u8 version, const std::vector<std::pair<u32, std::string>>& entries);

// Half a second of a 440 Hz tone at the given rate, named "tone"; null
// (with a failure recorded) when the sound refuses the samples.
SNDSound* MakeToneSound(u32 rate);

// The loudest sample of the next frames of a loopback device's output.
int OutputPeak(SNDDeviceOpenAL* device, u32 frames);

}  // namespace sound_fixtures
