/*
 * Lets tests work with sounds without asset files. It offers a fake resource that counts its
 * loads, sound bank bytes built in memory, a generated tone and a peak reading of rendered output.
 * The factory creates the fakes while a ScopedFakeSounds is alive, and its constructor restarts
 * the count.
 */
#include "support/SoundFixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "EngineCore/Kernel/ResourceFactory.h"
#include "EngineCore/LowLevel/Core/Base/Memory.h"
#include "EngineCore/LowLevel/Sound/SNDDeviceOpenAL.h"
#include "support/ByteHelpers.h"

namespace sound_fixtures {

int FakeSound::loads = 0;

Resource* FakeSound::Create() {
    return MEM_NEW(kMemoryTagSounds, FakeSound);
}

bool FakeSound::Load() {
    ++loads;
    return !GetName().EndsWith(String("broken"));
}

ScopedFakeSounds::ScopedFakeSounds() {
    ResourceFactory::RegisterClass(SNDSound::kType, &FakeSound::Create);
    FakeSound::loads = 0;
}

// Leaves the sound type with a null creator, whatever was registered before the scope.
ScopedFakeSounds::~ScopedFakeSounds() {
    ResourceFactory::RegisterClass(SNDSound::kType, nullptr);
}

std::string SoundBankBytes(u8 version, const std::vector<std::pair<u32, std::string>>& entries) {
    std::string out;
    AppendLengthAndText(out, "NcX");
    out.push_back(static_cast<char>(version));
    AppendU32LE(out, static_cast<u32>(entries.size()));
    for (const auto& [index, name] : entries) {
        if (version >= 2) {
            AppendU32LE(out, index);
        }
        AppendLengthAndText(out, name);
    }
    return out;
}

SNDSound* MakeToneSound(u32 rate) {
    SNDSound* tone = static_cast<SNDSound*>(SNDSound::Create());
    tone->SetName(String("tone"));
    // Half a second, mono: at 44100 Hz that is 22050 samples, about 100 per cycle.
    std::vector<i16> samples(rate / 2);
    for (size_t i = 0; i < samples.size(); ++i) {
        samples[i] = static_cast<i16>(12000.0 * std::sin(2.0 * M_PI * 440.0 * static_cast<double>(i) / rate));
    }
    if (!tone->SetPCM(samples.data(), static_cast<u32>(samples.size()), 1, rate)) {
        // ADD_FAILURE doesn't end the test, so callers still have to handle the null.
        ADD_FAILURE() << "the tone's samples were refused";
        tone->Release();
        return nullptr;
    }
    return tone;
}

int OutputPeak(SNDDeviceOpenAL* device, u32 frames) {
    std::vector<i16> out(frames);
    EXPECT_TRUE(device->RenderSamples(out.data(), frames));
    int peak = 0;
    for (i16 s : out) {
        // As an int, -32768 has the magnitude 32768, which an i16 can't hold.
        peak = std::max(peak, std::abs(static_cast<int>(s)));
    }
    return peak;
}

}  // namespace sound_fixtures
