#pragma once

// The sample pack on the flow host: pack files written under the kernel's
// root folder, the flow documents as XML resources, the host scene the
// player plays in, and the objects the level makes by alias (the scene
// manager with the models the sample model carries, the sample paths with
// their points and models).

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "EngineCore/HighLevel/Game/Game.h"
#include "EngineCore/HighLevel/Object/Object.h"
#include "EngineCore/Kernel/Kernel.h"
#include "SamplePack.h"
#include "support/FlowModelHost.h"

namespace sample_host {

// Pack files written under the kernel's root folder, where the engine's
// loaders find them.
inline void WriteFiles(const sample_pack::PackFiles& files) {
    const std::filesystem::path root(Kernel::GetInstance()->GetRootFolder().GetText());
    for (const auto& [path, bytes] : files) {
        std::filesystem::create_directories((root / path).parent_path());
        std::ofstream(root / path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
}

// The pack's flow documents and input settings, each under its name
// ("Resources/XML/<name>.xml").
inline bool AddFlowDocuments(FlowModelHost& flow, std::string* error) {
    bool all = true;
    for (const sample_pack::PackFiles& files :
         {sample_pack::FlowDocumentFiles(error), sample_pack::InputSettingsFiles()}) {
        all = all && !files.empty();
        for (const auto& [path, bytes] : files) {
            const std::string name = path.substr(14, path.size() - 14 - 4);
            flow.AddXMLResource(name, std::string(bytes.begin(), bytes.end()));
        }
    }
    return all;
}

// The host scene the player plays in, made with a first object.
inline Scene* LevelScene(FlowModelHost& flow) {
    const String name("HostScene1");
    Scene* scene = flow.Host().GetGame()->FindReferencedScene(Game::GetSceneKey(name));
    if (scene == nullptr) {
        flow.Host().AddObject(901, 1);
        scene = flow.Host().GetGame()->FindReferencedScene(Game::GetSceneKey(name));
    }
    return scene;
}

// An object for a runtime model alias, in the level scene; the scene
// manager runs those of its models `attach` keeps (all when empty).
inline Object* CreateByAlias(FlowModelHost& flow, u32& nextId, const std::string& alias,
                             const std::function<bool(const char*)>& attach = nullptr) {
    Object* object = flow.Host().AddObject(nextId++, 1);
    object->SetScene(LevelScene(flow));
    if (alias == sample_pack::kSceneManagerModel) {
        for (const char* model : sample_pack::kSceneManagerModels) {
            if (!attach || attach(model)) {
                flow.Attach(model, object);
            }
        }
    }
    for (const sample_pack::SamplePathModel& path : sample_pack::kSamplePaths) {
        if (alias == path.model) {
            for (u32 i = 0; i < path.pointCount; ++i) {
                Object* point = flow.AddSceneObject(nextId++);
                flow.PlaceObject(point, path.points[i].x, path.points[i].y, path.points[i].z);
                flow.AddChild(object, point);
            }
            for (const char* model : sample_pack::kPathModels) {
                flow.Attach(model, object);
            }
        }
    }
    return object;
}

}  // namespace sample_host
