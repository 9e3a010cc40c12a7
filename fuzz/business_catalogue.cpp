// Bytes as the remote catalogue's outside texts: a required and a current
// version text, a date text and a catalogue document whose children hold
// scrambled documents. The versions are compared, the date against a fixed
// today, and each of the four kinds (and an unknown one) is read from the
// document as GetDownloadedXml reads a loaded catalogue. Nothing may
// crash, hang or read out of bounds.
//
// Input: the four texts separated by NUL bytes (missing ones are empty).

#include <cstdint>
#include <string>
#include <vector>

#include "Common/KVRX/KorvaPlugin.h"
#include "EngineCore/HighLevel/AI/AIModelManager.h"
#include "PeltoShop/RemoteCatalogue.h"
#include "support/FuzzKernel.h"
#include "support/PluginEngineFixture.h"

using Value = OVXX::AIVariable;
using ScriptAPI::Slot;

namespace {

PluginEngineFixture& Engine() {
    static PluginEngineFixture* engine = [] {
        auto* made = new PluginEngineFixture;
        FuzzCheck(made->Install(KorvaPlugin::GetInstance()));
        return made;
    }();
    return *engine;
}

std::vector<std::string> Split(const uint8_t* data, size_t size) {
    std::vector<std::string> parts(1);
    for (size_t i = 0; i < size; ++i) {
        if (data[i] == 0 && parts.size() < 4) {
            parts.emplace_back();
        } else {
            parts.back().push_back(static_cast<char>(data[i]));
        }
    }
    parts.resize(4);
    return parts;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    ScriptTestHost& host = Engine().Host();
    const std::vector<std::string> parts = Split(data, size);
    RemoteCatalogue::SetTodayForTests(5, 3, 2013);
    {
        ScriptTestHost::Scope scope(host);
        RemoteCatalogue::IsCurrentVersionAtLeast(parts[0].c_str(), parts[1].c_str());
        RemoteCatalogue::IsDateBeforeToday(host.S(parts[2]));
        for (const char* element :
             {"EcoModel", "PackDescription", "HUDConfig", "Promos", "NotEmptyTagJustToAvoidACrash"}) {
            const Value target = host.AnyOfKind(AIModelManager::kHandleXMLDocument);
            host.Call(Slot::xml_createFromString, {target, host.S(parts[3])});
            const std::string required = RemoteCatalogue::GetMinVersion(target);
            RemoteCatalogue::IsCurrentVersionAtLeast(required.c_str(), parts[1].c_str());
            RemoteCatalogue::DecodeDocument(target, "xmlBusinessFuzz", element);
        }
    }
    RemoteCatalogue::ResetForTests();
    host.GetLog().Clear();
    return 0;
}
