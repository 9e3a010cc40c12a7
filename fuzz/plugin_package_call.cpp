// Bytes as a few calls of the plug-in's script package functions inside
// one outermost call, on a host with the plug-in installed: any package,
// descriptor, argument count, type bytes (invalid ones too), values and
// handles (live, dead, of every kind). No call may crash, answer more
// results than its descriptor names or write past the count it returns.
//
// Input: a call count byte (1-4), then per call a package byte (modulo the
// package count), a descriptor byte (modulo its function count; a package
// without functions skips the call), an argc byte (0-16), a result-array
// byte (odd: none) and the arguments as ScriptAPICallDecoder reads them.

#include <cstdint>
#include <vector>

#include "Common/KVRX/KorvaPlugin.h"
#include "Common/KVRX/QueueManager.h"
#include "Common/pEngine/Core/GraphNavigation.h"
#include "Common/pEngine/Core/ResourceNameAliases.h"
#include "Common/pEngine/Game/EventManager.h"
#include "support/PluginEngineFixture.h"
#include "support/ScriptAPICallDecoder.h"

namespace {

constexpr uint8_t kSentinel = 0x7F;
constexpr int32_t kResultSlots = 32;

// Names in a descriptor text such as "nX, sY"; "" has none.
int32_t CountNames(const char* text) {
    int32_t count = 0;
    bool inName = false;
    for (const char* c = text; c != nullptr && *c != '\0'; ++c) {
        if (*c == ',') {
            inName = false;
        } else if (*c != ' ' && !inName) {
            inName = true;
            ++count;
        }
    }
    return count;
}

PluginEngineFixture& Engine() {
    static PluginEngineFixture* engine = [] {
        auto* made = new PluginEngineFixture;
        FuzzCheck(made->Install(KorvaPlugin::GetInstance()));
        return made;
    }();
    return *engine;
}

void RunCall(ScriptAPICallDecoder& decoder, ScriptTestHost& host) {
    const KorvaPlugin& plugin = KorvaPlugin::GetInstance();
    const ScriptPackage* package = plugin.GetPackageAt(decoder.Byte() % plugin.GetPackageCount());
    const uint32_t which = decoder.Byte();
    const int32_t argc = decoder.Byte() % 17;
    const bool noResults = (decoder.Byte() & 1) != 0;
    std::vector<OVXX::AIVariable> arguments;
    for (int32_t i = 0; i < argc; ++i) {
        arguments.push_back(decoder.Argument(host));
    }
    if (package == nullptr || package->GetFunctionCount() == 0) {
        return;
    }
    const ScriptPackageFunction* descriptor = package->GetFunctionAt(which % package->GetFunctionCount());
    OVXX::AIVariable results[kResultSlots];
    for (OVXX::AIVariable& r : results) {
        r.type = kSentinel;
    }
    const int32_t count = descriptor->function(argc, arguments.empty() ? nullptr : arguments.data(),
                                               noResults ? nullptr : results);
    FuzzCheck(count >= 0 && count <= CountNames(descriptor->results));
    for (int32_t i = noResults ? 0 : count; i < kResultSlots; ++i) {
        FuzzCheck(results[i].type == kSentinel);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    ScriptTestHost& host = Engine().Host();
    ScriptAPICallDecoder decoder(data, size);
    {
        ScriptTestHost::Scope scope(host);
        const uint32_t calls = decoder.Byte() % 4 + 1;
        for (uint32_t c = 0; c < calls && !decoder.AtEnd(); ++c) {
            RunCall(decoder, host);
        }
        // The path queues retain the host's objects.
        QueueManager::DestroyInstance();
    }
    host.GetLog().Clear();
    // Each input is a game of its own.
    pEngine::GraphNavigation::DestroyInstance();
    pEngine::OrvexResourceNameManager::DestroyInstance();
    EventManager::DestroyInstance();
    return 0;
}
