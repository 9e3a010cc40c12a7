// Bytes as a dynamics controller chunk, loaded at record versions 30, 49
// and 50: what loads saves, loads again and saves the same bytes. Then the
// chunk describes one body in a scene, on a static box it touches, built
// and stepped once (an update of three sub-steps); ODE must never stop the
// process.

#include <cstdint>
#include <string>

#include "EngineCore/HighLevel/Dynamics/DYNController.h"
#include "EngineCore/HighLevel/Dynamics/SceneDynamicsManager.h"
#include "EngineCore/HighLevel/Object/Object.h"
#include "EngineCore/HighLevel/Object/ObjectFactory.h"
#include "EngineCore/HighLevel/Scene/Scene.h"
#include "EngineCore/LowLevel/Core/Base/Memory.h"
#include "EngineCore/LowLevel/Core/Files/File.h"
#include "support/FuzzKernel.h"
#include "support/MemoryFile.h"

namespace {

bool Load(DYNController& c, const std::string& bytes, u32 version) {
    File file;
    return OpenMemoryFile(file, bytes) && c.Load(file, version);
}

std::string Save(const DYNController& c) {
    File file;
    FuzzCheck(OpenMemoryFile(file, "") && c.Save(file));
    return MemoryFileBytes(file);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 16)) {
        return 0;
    }
    static const bool open = SceneDynamicsManager::InitPhysicsLibrary();
    FuzzCheck(open);
    static ObjectFactory& objects = *new ObjectFactory;
    const std::string bytes(reinterpret_cast<const char*>(data), size);

    bool any = false;
    for (u32 version : {30u, 49u, 50u}) {
        DYNController first;
        if (!Load(first, bytes, version)) {
            continue;
        }
        any = true;
        const std::string saved = Save(first);
        DYNController second;
        FuzzCheck(Load(second, saved, 50));
        FuzzCheck(Save(second) == saved);
    }
    if (!any) {
        return 0;
    }

    Scene* scene = MEM_NEW(kMemoryTagObjects, Scene);
    Object* object = objects.CreateObject(0, 0);
    Object* ground = objects.CreateObject(0, 0);
    if (scene != nullptr && object != nullptr && ground != nullptr && scene->AddObject(object) &&
        scene->AddObject(ground)) {
        DYNController* box = ground->CreateDynamicsController();
        if (box != nullptr) {
            box->CreateBoxBody({10.0f, 1.0f, 10.0f});
            box->SetMass(DYNController::kStaticMass);
            box->SetEnabled(true);
            box->SetCollisionsEnabled(true);
        }
        DYNController* c = object->CreateDynamicsController();
        if (c != nullptr && Load(*c, bytes, 50) && scene->GetDynamicsManager() != nullptr) {
            scene->GetDynamicsManager()->Update(SceneDynamicsManager::kDefaultStepTime * 3.5f);
        }
    }
    if (scene != nullptr) {
        scene->Release();
    }
    for (Object* o : {object, ground}) {
        if (o != nullptr) {
            o->Release();
        }
    }
    FuzzCheck(objects.GetPooledCount() == 0);
    return 0;
}
