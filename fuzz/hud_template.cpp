// Bytes as a HUD template file: loaded, instantiated under "p" in a tree,
// one update run, saved to memory; then the instance is destroyed and the
// template released. Nothing may stay behind: no tree item, no object
// token, no registered resource.

#include <cstdint>
#include <string>

#include "EngineCore/HighLevel/AI/AIObjectTokens.h"
#include "EngineCore/HighLevel/HUD/HUDTemplate.h"
#include "EngineCore/HighLevel/HUD/HUDTree.h"
#include "EngineCore/Kernel/ResourceFactory.h"
#include "EngineCore/LowLevel/Core/Files/File.h"
#include "support/MemoryFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 16)) {
        return 0;
    }
    if (AIObjectTokens::GetCount() != 0) {
        __builtin_trap();  // an earlier input left an object behind
    }
    {
        ResourceFactory factory;
        HUDTemplate* source = static_cast<HUDTemplate*>(HUDTemplate::Create());
        source->SetName(String("fuzz/template"));
        {
            MemoryOpenScope scope(std::string(reinterpret_cast<const char*>(data), size));
            source->Load();
        }
        HUDTree tree;
        tree.InstantiateTemplate(source, "p");
        tree.Update(0.016f);
        File out;
        if (OpenMemoryFile(out, "")) {
            source->WriteFile(out);
        }
        tree.DestroyTemplateInstance("p");
        if (tree.GetComponentCount() != 0 || tree.GetActionCount() != 0 || tree.GetTimerCount() != 0 ||
            tree.GetRunningActionCount() != 0) {
            __builtin_trap();
        }
        tree.CheckIntegrity();
        source->Release();
        if (factory.CountPersistentResources() != 0 || factory.CountTemporaryResources() != 0) {
            __builtin_trap();
        }
    }
    if (AIObjectTokens::GetCount() != 0) {
        __builtin_trap();
    }
    return 0;
}
