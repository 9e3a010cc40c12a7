#include "EngineCore/HighLevel/Scene/SceneDynamicsLink.h"

#include "EngineCore/HighLevel/Dynamics/DYNLink.h"
#include "EngineCore/HighLevel/Object/Object.h"
#include "EngineCore/HighLevel/Scene/Scene.h"

namespace {

// The dynamics set follows the ten attribute sets, AI and animation.
constexpr u32 kDynamicsKindSet = 12;

class SceneDynamicsLink : public DYNLink {
public:
    Transform* GetTransform(Object* object) override { return &object->GetTransform(); }
    u32 GetObjectID(const Object* object) override { return object->GetID(); }
    Object* FindObject(const Object* owner, u32 objectId) override {
        const Scene* scene = owner->GetScene();
        return scene != nullptr ? scene->GetObjectByID(objectId) : nullptr;
    }
    u32 GetControllerCount(const Scene* scene) override { return scene->GetKindSet(kDynamicsKindSet).GetCount(); }
    DYNController* GetControllerAt(const Scene* scene, u32 index) override {
        const SceneObjectList& set = scene->GetKindSet(kDynamicsKindSet);
        return index < set.GetCount() ? set[index]->GetDynamicsController() : nullptr;
    }
    DYNController* GetController(Object* object) override { return object->GetDynamicsController(); }
};

SceneDynamicsLink sLink;

}  // namespace

void InstallSceneDynamicsLink() {
    DYNLink::Install(&sLink);
}
