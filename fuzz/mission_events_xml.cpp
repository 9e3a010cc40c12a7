// Bytes as a mission's two documents: the text before the marker
// mission_xml::kSplitMarker is the mission document, the rest the events
// document (no marker: no events document text). Both are loaded by the
// event manager's Init over a fixed world of two users, each in a scene
// with a Probe object tagged "door" (and "gate" in the first), then step 2
// is entered, a waited event is sent, three updates run and the manager is
// cleared. Nothing may crash or hang, and every object reference the
// manager took must be released.

#include <cstdint>
#include <string>

#include "Common/KVRX/KorvaPlugin.h"
#include "Common/pEngine/Game/EventManager.h"
#include "EngineCore/HighLevel/AI/AIModelManager.h"
#include "EngineCore/HighLevel/Game/Game.h"
#include "EngineCore/HighLevel/Game/GamePlayer.h"
#include "EngineCore/HighLevel/Scene/Scene.h"
#include "support/AIProbeModel.h"
#include "support/FuzzKernel.h"
#include "support/MissionXmlBuilder.h"
#include "support/PluginEngineFixture.h"

using ScriptAPI::Slot;
using Value = OVXX::AIVariable;

namespace {

struct World {
    World() {
        FuzzCheck(engine.Install(KorvaPlugin::GetInstance()));
        ai_probe::Reset();
        ScriptTestHost& host = engine.Host();
        for (u32 p = 0; p < 2; ++p) {
            GamePlayer* user = host.AddUser(p);
            Object* door = host.AddObject(10 + p, p + 1);
            FuzzCheck(host.Attach(door, ai_probe::kName) != nullptr);
            const std::string name = "HostScene" + std::to_string(p + 1);
            Scene* scene = host.GetGame()->FindReferencedScene(Game::GetSceneKey(String(name.c_str())));
            FuzzCheck(scene != nullptr);
            FuzzCheck(scene->SetObjectTag(String("door"), 10 + p));
            if (p == 0) {
                FuzzCheck(host.Attach(host.AddObject(30, 1), ai_probe::kName) != nullptr);
                FuzzCheck(scene->SetObjectTag(String("gate"), 30));
            }
            user->SetSceneKey(scene->GetID());
            scenes.push_back(scene);
        }
        engine.Record(Slot::object_retainNativePointer);
        engine.Record(Slot::object_releaseNativePointer);
    }
    ~World() {
        EventManager::DestroyInstance();
        for (Scene* scene : scenes) {
            scene->RemoveTag(String("door"));
            scene->RemoveTag(String("gate"));
        }
    }

    PluginEngineFixture engine;
    std::vector<Scene*> scenes;
};

Value Document(ScriptTestHost& host, const std::string& text) {
    const Value document = host.AnyOfKind(AIModelManager::kHandleXMLDocument);
    host.Call(Slot::xml_createFromString, {document, host.S(text)});
    return document;
}

size_t Count(const std::vector<std::string>& calls, const char* prefix) {
    size_t count = 0;
    for (const std::string& call : calls) {
        count += call.rfind(prefix, 0) == 0 ? 1 : 0;
    }
    return count;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static World world;
    ScriptTestHost& host = world.engine.Host();
    const std::string input(reinterpret_cast<const char*>(data), size);
    const size_t marker = input.find(mission_xml::kSplitMarker);
    const std::string mission = input.substr(0, marker);
    const std::string events =
        marker == std::string::npos ? std::string() : input.substr(marker + std::string(mission_xml::kSplitMarker).size());

    // The world's log would keep every warning of every input.
    host.GetLog().Clear();
    world.engine.ClearCalls();
    EventManager* manager = EventManager::GetInstance();
    {
        ScriptTestHost::Scope scope(host);
        manager->Init(Document(host, mission), Document(host, events));
        manager->SetGameStep(2);
        manager->SendEvent("onObjectiveReached", 0, {});
        for (int i = 0; i < 3; ++i) {
            manager->Update();
        }
    }
    manager->Clear();
    FuzzCheck(manager->GetObjectsByName().empty() && manager->GetEventsByGameStep().empty());
    const auto& calls = world.engine.Calls();
    FuzzCheck(Count(calls, "object.retainNativePointer") == Count(calls, "object.releaseNativePointer"));
    host.RunFrames(1);
    return 0;
}
