#pragma once

// Sound fixtures: a sound resource that needs no device (its load fails
// for names ending in "broken"), and the bytes of sound bank files.

#include <string>
#include <utility>
#include <vector>

#include "EngineCore/LowLevel/Sound/SNDSound.h"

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

}  // namespace sound_fixtures
