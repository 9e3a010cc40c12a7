#include "support/SoundFixtures.h"

#include "EngineCore/Kernel/ResourceFactory.h"
#include "EngineCore/LowLevel/Core/Base/Memory.h"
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

}  // namespace sound_fixtures
