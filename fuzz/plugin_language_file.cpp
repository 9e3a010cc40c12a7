// Bytes as one of the plug-in's language files: written as the XML
// resource "FuzzText_fre", loaded into a document with
// LocalizedTexts::LoadLocalizationFile, then every stored id looked up.
// Every id is an element name, so it appears in the bytes; no text keeps a
// "&quot;"; a lookup gives the stored text, an unknown id itself.

#include <cstdint>
#include <string>

#include "Common/KVRX/KorvaPlugin.h"
#include "Common/pEngine/Core/LocalizedTexts.h"
#include "EngineCore/HighLevel/AI/AIModelManager.h"
#include "support/FuzzKernel.h"
#include "support/PluginEngineFixture.h"

namespace {

PluginEngineFixture& Engine() {
    static PluginEngineFixture* engine = [] {
        auto* made = new PluginEngineFixture;
        FuzzCheck(made->Install(KorvaPlugin::GetInstance()));
        return made;
    }();
    return *engine;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 16)) {
        return 0;
    }
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    ScriptTestHost& host = Engine().Host();
    host.AddXMLResource("FuzzText_fre", bytes);
    pEngine::LocalizedTexts::ResetForTests();
    {
        ScriptTestHost::Scope scope(host);
        const OVXX::AIVariable document = host.AnyOfKind(AIModelManager::kHandleXMLDocument);
        const bool loaded = pEngine::LocalizedTexts::LoadLocalizationFile(host.S("FuzzText_"), host.S("fre"), document);
        FuzzCheck(loaded || pEngine::LocalizedTexts::GetTexts().empty());
        for (const auto& [id, text] : pEngine::LocalizedTexts::GetTexts()) {
            FuzzCheck(!id.empty() && bytes.find(id) != std::string::npos);
            FuzzCheck(text.find("&quot;") == std::string::npos);
            FuzzCheck(pEngine::LocalizedTexts::GetText(id) == text);
        }
        const std::string unknown = "\x01unknown";
        FuzzCheck(pEngine::LocalizedTexts::GetTexts().count(unknown) != 0 ||
                  pEngine::LocalizedTexts::GetText(unknown) == unknown);
    }
    pEngine::LocalizedTexts::ResetForTests();
    host.GetLog().Clear();
    return 0;
}
