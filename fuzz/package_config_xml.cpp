// Bytes as the package configuration of the game "KVRX_Low": parsed into an
// XML document by the engine, loaded by the content loader, finalized, then
// every content reachable from the game asked for its availability (with
// and without the resource check), its models, scenes and values, and its
// model collection. Every read content is closed, belongs to the game and
// is reached once; nothing loops or faults.

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "Common/KVRX/KorvaPlugin.h"
#include "Common/pEngine/Core/ContentManager.h"
#include "Common/pEngine/Core/ContentSettings.h"
#include "EngineCore/HighLevel/AI/AIModelManager.h"
#include "support/FuzzKernel.h"
#include "support/PluginEngineFixture.h"

namespace {

using Value = OVXX::AIVariable;
using pEngine::ContentSettings;
using pEngine::LogicalGame;
using pEngine::LogicalPackage;

constexpr const char* kGameName = "KVRX_Low";

// The fixture is built on the first call and never deleted, so every input runs against the same
// installed plug-in and no destructor runs at exit. State that an input leaves behind meets the
// next one, hence the resets and the log clearing in the entry point.
PluginEngineFixture& Engine() {
    static PluginEngineFixture* engine = [] {
        auto* made = new PluginEngineFixture;
        FuzzCheck(made->Install(KorvaPlugin::GetInstance()));
        return made;
    }();
    return *engine;
}

// Walks depth first from the game. The insert fails for a content met before, so a cycle or a
// child shared by two parents stops here instead of recursing without end. Afterwards the set
// holds the game and everything below it.
void Visit(const LogicalGame& game, LogicalPackage* content, const Value& table, std::set<LogicalPackage*>& seen) {
    FuzzCheck(seen.insert(content).second);
    FuzzCheck(content->GetOwnerGame() == &game);
    const std::string name = content->GetName();
    // The walk starts with the game itself, which is no package of its own; the caller checks that
    // it is finalized.
    if (content != &game) {
        FuzzCheck(content->IsFinalized());
        FuzzCheck(game.FindPackage(name) == content);
        FuzzCheck(game.GetPackageModelCount(name) == content->GetModelCount());
    }
    // The bound includes the count: with 2 models, i = 2 is one past the end and must give an
    // empty name.
    for (u32 i = 0; i <= content->GetModelCount(); ++i) {
        FuzzCheck(i < content->GetModelCount() || content->GetModelAt(i).empty());
    }
    // Also runs one past the end, where the value returned must still carry a type within the
    // enum's range.
    for (u32 i = 0; i <= content->GetEnvVarCount(); ++i) {
        const pEngine::EnvVar value = content->GetEnvVarAt(i);
        FuzzCheck(value.type >= pEngine::EnvVar::kBoolean && value.type <= pEngine::EnvVar::kString);
    }
    content->GetSceneAt(content->GetSceneCount());
    content->CollectAllModels(table);
    for (u32 i = 0; i < content->GetChildCount(); ++i) {
        LogicalPackage* child = content->GetChildAt(i);
        FuzzCheck(child != nullptr && child->GetParent() == content);
        Visit(game, child, table, seen);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    ScriptTestHost& host = Engine().Host();
    const std::string text(reinterpret_cast<const char*>(data), size);
    ContentSettings& settings = ContentSettings::GetInstance();
    {
        ScriptTestHost::Scope scope(host);
        const Value document = host.AnyOfKind(AIModelManager::kHandleXMLDocument);
        // Only a pointer is passed, so the text ends at its first zero byte and later input bytes
        // do not reach the parser.
        const Value arguments[] = {document, Value::MakeString(text.c_str())};
        host.CallInto(ScriptAPI::Slot::xml_createFromString, 2, arguments, nullptr);

        settings.Reset();
        settings.SetResourceCheck(true);
        settings.RegisterLoader("XMLLoader", std::make_unique<pEngine::ContentManager>(document, kGameName), true);
        settings.Load();
        settings.Finalize();
        LogicalGame* game = settings.FindGame(kGameName);
        if (game != nullptr) {
            FuzzCheck(game->IsFinalized());
            // Each package needs at least one byte of input, so 40 bytes can never yield more than
            // 40 packages.
            FuzzCheck(game->GetPackageCount() <= size);
            std::set<LogicalPackage*> seen;
            Visit(*game, game, host.AnyOfKind(AIModelManager::kHandleTable), seen);
            for (LogicalPackage* content : seen) {
                const std::string name = content->GetName();
                settings.SetResourceCheck(false);
                // With the resource check off, a loaded package must be available. With it on,
                // either answer is fine, but asking twice must give the same one.
                FuzzCheck(content == game || settings.IsPackageAvailable(kGameName, name));
                settings.SetResourceCheck(true);
                const bool available = settings.IsPackageAvailable(kGameName, name);
                FuzzCheck(available == settings.IsPackageAvailable(kGameName, name));
            }
            settings.IsGameAvailable(kGameName);
        }
        // Comes after the last use of the pointers collected in the set, which refer to contents
        // of these settings.
        settings.Reset();
    }
    host.GetLog().Clear();
    return 0;
}
