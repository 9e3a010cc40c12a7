// Bytes as a resource alias configuration: parsed into an XML document by
// the engine, loaded by the alias manager, then every alias and every name
// looked up both through the manager and through the peltoResource
// package. Every key must find the text stored for it, and each map's
// values must be keys of the other.

#include <cstdint>
#include <string>

#include "Common/KVRX/KorvaPlugin.h"
#include "Common/pEngine/Core/ResourceNameAliases.h"
#include "EngineCore/HighLevel/AI/AIModelManager.h"
#include "support/FuzzKernel.h"
#include "support/PluginEngineFixture.h"

namespace {

using Value = OVXX::AIVariable;
using pEngine::OrvexResourceNameManager;

PluginEngineFixture& Engine() {
    static PluginEngineFixture* engine = [] {
        auto* made = new PluginEngineFixture;
        FuzzCheck(made->Install(KorvaPlugin::GetInstance()));
        return made;
    }();
    return *engine;
}

const ScriptPackageFunction* PackageFunction(const char* name) {
    const KorvaPlugin& plugin = KorvaPlugin::GetInstance();
    for (u32 p = 0; p < plugin.GetPackageCount(); ++p) {
        const ScriptPackage* package = plugin.GetPackageAt(p);
        if (package == nullptr || std::string(package->GetName()) != "peltoResource") {
            continue;
        }
        for (u32 f = 0; f < package->GetFunctionCount(); ++f) {
            if (std::string(package->GetFunctionAt(f)->name) == name) {
                return package->GetFunctionAt(f);
            }
        }
    }
    return nullptr;
}

// The manager's answer for the key is its stored text, and so is the package's.
void CheckLookup(const ScriptPackageFunction* function, bool byName, const std::string& key,
                 const std::string& stored) {
    const OrvexResourceNameManager* manager = OrvexResourceNameManager::FindInstance();
    const Value keyValue = Value::MakeString(key.c_str());
    const Value found = byName ? manager->GetResourceAlias(keyValue) : manager->GetResourceName(keyValue);
    FuzzCheck(found.type == Value::kTypeString && found.text != nullptr && stored == found.text);
    Value result;
    FuzzCheck(function->function(1, &keyValue, &result) == 1);
    FuzzCheck(result.type == Value::kTypeString && result.text == found.text);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    ScriptTestHost& host = Engine().Host();
    static const ScriptPackageFunction* getName = PackageFunction("getResourceName");
    static const ScriptPackageFunction* getAlias = PackageFunction("getResourceAlias");
    FuzzCheck(getName != nullptr && getAlias != nullptr);
    const std::string text(reinterpret_cast<const char*>(data), size);
    {
        ScriptTestHost::Scope scope(host);
        const Value document = host.AnyOfKind(AIModelManager::kHandleXMLDocument);
        const Value arguments[] = {document, Value::MakeString(text.c_str())};
        host.CallInto(ScriptAPI::Slot::xml_createFromString, 2, arguments, nullptr);

        OrvexResourceNameManager* manager = OrvexResourceNameManager::GetInstance();
        manager->LoadConfigIfSet(document);
        for (const auto& [alias, name] : manager->GetAliasToName()) {
            CheckLookup(getName, false, alias, *name);
            FuzzCheck(manager->FindResourceAlias(*name) != nullptr);
        }
        for (const auto& [name, alias] : manager->GetNameToAlias()) {
            CheckLookup(getAlias, true, name, *alias);
            FuzzCheck(manager->FindResourceName(*alias) != nullptr);
        }
        FuzzCheck(manager->GetAliasToName().size() <= size && manager->GetNameToAlias().size() <= size);
    }
    OrvexResourceNameManager::DestroyInstance();
    host.GetLog().Clear();
    return 0;
}
