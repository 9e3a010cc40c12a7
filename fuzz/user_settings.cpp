// Saved user settings (also downloaded ones) as the game reads them back:
// the bytes are unscrambled, parsed by the engine's xml functions into a
// document and loaded as a dictionary set; the set is written again,
// parsed and loaded into a second set. What the writer writes must parse,
// and both loads must hold the same dictionaries, names and entries
// (floats as "%g" keeps them).

#include <cstdint>
#include <cstring>
#include <string>

#include "Common/KVRX/KorvaPlugin.h"
#include "Common/pEngine/Core/EngineCall.h"
#include "Common/pEngine/Core/SettingsScrambler.h"
#include "Common/pEngine/Core/UserSettings.h"
#include "EngineCore/HighLevel/AI/AIModelManager.h"
#include "support/FuzzKernel.h"
#include "support/PluginEngineFixture.h"

namespace {

using pEngine::UserSettingsDictionary;
using pEngine::UserSettingsDictionarySet;
using Value = OVXX::AIVariable;

PluginEngineFixture& Engine() {
    static PluginEngineFixture* engine = [] {
        auto* made = new PluginEngineFixture;
        FuzzCheck(made->Install(KorvaPlugin::GetInstance()));
        return made;
    }();
    return *engine;
}

// A new document holding the text; nil when it does not parse.
Value Parse(ScriptTestHost& host, const std::string& text) {
    const Value document = host.AnyOfKind(AIModelManager::kHandleXMLDocument);
    const Value arguments[] = {document, Value::MakeString(text.c_str())};
    Value parsed;
    const bool ok = pEngine::CallEngine(ScriptAPI::Slot::xml_createFromString, 2, arguments, &parsed) == 1 &&
                    parsed.type == Value::kTypeBoolean && parsed.GetBoolean();
    return ok ? document : Value::MakeNil();
}

std::string ValueText(const UserSettingsDictionary& d, const std::string& name) {
    float number = 0.0f;
    bool flag = false;
    std::string text;
    if (d.GetNumber(name, number)) {
        char printed[Value::kNumberTextSize];
        Value::PrintNumber(number, printed);
        return printed;
    }
    if (d.GetBool(name, flag)) {
        return flag ? "true" : "false";
    }
    d.GetString(name, text);
    return text;
}

bool SameDictionaries(const UserSettingsDictionarySet& a, const UserSettingsDictionarySet& b) {
    if (a.GetRoots() != b.GetRoots() || a.GetDictionaryCount() != b.GetDictionaryCount()) {
        return false;
    }
    for (u32 i = 0; i < a.GetDictionaryCount(); ++i) {
        const UserSettingsDictionary& x = *a.GetDictionary(i);
        const UserSettingsDictionary& y = *b.GetDictionary(i);
        if (x.GetNested() != y.GetNested() || x.GetEntries().size() != y.GetEntries().size()) {
            return false;
        }
        auto left = x.GetEntries().begin();
        auto right = y.GetEntries().begin();
        for (; left != x.GetEntries().end(); ++left, ++right) {
            if (left->first != right->first || left->second.type != right->second.type ||
                ValueText(x, left->first) != ValueText(y, right->first)) {
                return false;
            }
        }
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    ScriptTestHost& host = Engine().Host();
    {
        ScriptTestHost::Scope scope(host);
        pEngine::SettingsScrambler::InitDecodeTable();
        const std::string text =
            pEngine::SettingsScrambler::Decode(std::string(reinterpret_cast<const char*>(data), size));
        const Value first = Parse(host, text);
        if (first.type != Value::kTypeNil) {
            UserSettingsDictionarySet loaded;
            FuzzCheck(loaded.LoadFromXml(first));
            const std::string written = loaded.ToXml();
            const Value second = Parse(host, written);
            FuzzCheck(second.type != Value::kTypeNil);
            UserSettingsDictionarySet again;
            FuzzCheck(again.LoadFromXml(second));
            FuzzCheck(SameDictionaries(loaded, again));
            FuzzCheck(again.ToXml() == written);
        }
    }
    host.GetLog().Clear();
    return 0;
}
