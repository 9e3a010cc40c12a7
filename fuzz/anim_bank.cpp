// Bytes as an animation bank file, every clip name resolving to a stub
// clip: load, save, load the saved bytes and save again; the two saves must
// match and every clip must be gone with the banks.

#include <cstdint>
#include <string>

#include "EngineCore/HighLevel/Animation/AnimBank.h"
#include "EngineCore/HighLevel/Animation/AnimClip.h"
#include "EngineCore/Kernel/ResourceFactory.h"
#include "EngineCore/LowLevel/Core/Base/Memory.h"
#include "EngineCore/LowLevel/Core/Files/File.h"
#include "support/MemoryFile.h"

namespace {

// A clip that loads without a file.
class StubClip : public AnimClip {
public:
    bool Load() override { return true; }
    static Resource* Create() { return MEM_NEW(kMemoryTagAnimations, StubClip); }
};

std::string LoadAndSave(const std::string& bytes, bool* loaded) {
    AnimBank bank;
    bank.SetName(String("fuzz/bank"));
    std::string saved;
    File in;
    *loaded = OpenMemoryFile(in, bytes) && bank.LoadFromFile(in);
    in.Close();
    File out;
    if (*loaded && OpenMemoryFile(out, "")) {
        if (!bank.SaveToFile(out)) {
            __builtin_trap();
        }
        saved = MemoryFileBytes(out);
    }
    return saved;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 16)) {
        return 0;
    }
    ResourceFactory factory;
    ResourceFactory::RegisterClass(AnimClip::kType, &StubClip::Create);
    bool loaded = false;
    const std::string first = LoadAndSave(std::string(reinterpret_cast<const char*>(data), size), &loaded);
    if (loaded) {
        bool again = false;
        if (LoadAndSave(first, &again) != first || !again) {
            __builtin_trap();
        }
    }
    if (factory.CountPersistentResources() != 0) {
        __builtin_trap();
    }
    ResourceFactory::RegisterClass(AnimClip::kType, nullptr);
    return 0;
}
