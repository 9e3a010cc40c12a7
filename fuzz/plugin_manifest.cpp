// Bytes as a native plug-in manifest file: end marker, certificate and
// signature record walk, with signed keys resolved by a fake table.

#include <cstddef>
#include <cstdint>
#include <initializer_list>

#include "EngineCore/LowLevel/Core/Files/PluginManifest.h"

namespace {

// Keys not divisible by 3 exist; keys divisible by 5 cannot be read.
class FakeEntries : public PluginManifest::EntrySource {
public:
    bool HasEntry(u32 key) override { return key % 3 != 0; }
    bool ReadEntry(u32 key, Buffer* content) override {
        content->Reset(false);
        return key % 5 != 0 && content->Append(4, &key);
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 20)) {
        return 0;
    }
    FakeEntries entries;
    for (bool alternate : {false, true}) {
        for (i32 kind : {0, 1}) {
            PluginManifest manifest;
            if (!manifest.Parse(data, static_cast<u32>(size))) {
                return 0;
            }
            if (manifest.GetManifestSize() > size || manifest.GetSignature().GetSize() > size) {
                __builtin_trap();
            }
            manifest.CheckValidity(&entries, alternate, kind);
            if (manifest.GetSignature().GetSize() > size) {
                __builtin_trap();
            }
        }
    }
    return 0;
}
