// Bytes as a sound bank file: load, save into memory, load the saved bytes
// and save again; the two saves must match, and nothing may stay loaded.

#include <cstdint>
#include <string>

#include "EngineCore/HighLevel/Sound/SoundBank.h"
#include "EngineCore/Kernel/ResourceFactory.h"
#include "EngineCore/LowLevel/Core/Files/File.h"
#include "support/MemoryFile.h"
#include "support/SoundFixtures.h"

namespace {

// The bank's file as saved, or "" when the bytes do not load.
std::string LoadAndSave(const std::string& bytes, bool* loaded) {
    SoundBank* bank = static_cast<SoundBank*>(SoundBank::Create());
    bank->SetName(String("fuzz/bank"));
    {
        MemoryOpenScope scope(bytes);
        *loaded = bank->Load();
    }
    std::string saved;
    File out;
    if (*loaded && OpenMemoryFile(out, "")) {
        if (!bank->WriteFile(out)) {
            __builtin_trap();
        }
        saved = MemoryFileBytes(out);
    }
    // Every index is below the next index, which stays under the limit.
    const SoundBank::SoundTable& sounds = bank->GetSounds();
    for (u32 i = 0; i < sounds.GetCount(); ++i) {
        if (sounds.GetKeyAt(i) >= bank->GetNextIndex() || bank->GetNextIndex() > SoundBank::kIndexLimit) {
            __builtin_trap();
        }
    }
    bank->Release();
    return saved;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 16)) {
        return 0;
    }
    ResourceFactory factory;
    sound_fixtures::ScopedFakeSounds sounds;
    bool loaded = false;
    const std::string first = LoadAndSave(std::string(reinterpret_cast<const char*>(data), size), &loaded);
    if (loaded) {
        bool again = false;
        // The saved file, header and all, as the reader sees it on disk.
        if (LoadAndSave(first, &again) != first || !again) {
            __builtin_trap();
        }
    }
    if (factory.CountPersistentResources() != 0) {
        __builtin_trap();
    }
    return 0;
}
