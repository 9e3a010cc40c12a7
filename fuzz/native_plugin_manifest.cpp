// XML text as a native plug-in's "Manifest.xml" (the pack manifests of
// plugin_manifest are another format): parsed, then read with the strict
// certificate word off and on. A name and a library come back only
// together, and a library never leaves the plug-in's folder.

#include <cstddef>
#include <cstdint>
#include <string>

#include "EngineCore/HighLevel/Game/Game.h"
#include "EngineCore/HighLevel/XML/XMLObject.h"
#include "EngineCore/Kernel/Kernel.h"
#include "EngineCore/LowLevel/Core/Files/SafePath.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    XMLObject document;
    if (!document.Parse(text.c_str())) {
        return 0;
    }
    const String path("fuzz/Manifest.xml");
    Kernel* kernel = Kernel::GetInstance();
    for (u32 strict : {0u, 1u}) {
        kernel->SetStrictCertificateForTests(strict);
        String name;
        String library;
        if (ReadNativePluginManifest(document, path, &name, &library)) {
            if (library.IsEmpty() || !IsSafeRelativePath(library.GetText(), library.GetTextLength())) {
                __builtin_trap();
            }
        }
    }
    kernel->SetStrictCertificateForTests(0);
    return 0;
}
