// Bytes as an animation clip file: load, save, load the saved bytes and
// save again; the two saves must match.

#include <cstdint>
#include <string>

#include "EngineCore/HighLevel/Animation/AnimClip.h"
#include "EngineCore/LowLevel/Core/Files/File.h"
#include "support/MemoryFile.h"

namespace {

// The clip's saved bytes, or "" when the bytes do not load.
std::string LoadAndSave(const std::string& bytes, bool* loaded) {
    AnimClip clip;
    clip.SetName(String("fuzz/clip"));
    std::string saved;
    File in;
    *loaded = OpenMemoryFile(in, bytes) && clip.LoadFromFile(in);
    in.Close();
    File out;
    if (*loaded && OpenMemoryFile(out, "")) {
        if (!clip.SaveToFile(out)) {
            __builtin_trap();
        }
        saved = MemoryFileBytes(out);
    }
    return saved;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Clips bake on load: a few kilobytes already make thousands of keys.
    if (size > (1u << 13)) {
        return 0;
    }
    bool loaded = false;
    const std::string first = LoadAndSave(std::string(reinterpret_cast<const char*>(data), size), &loaded);
    if (loaded) {
        bool again = false;
        if (LoadAndSave(first, &again) != first || !again) {
            __builtin_trap();
        }
    }
    return 0;
}
