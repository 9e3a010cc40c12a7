/*
 * Keeps one process-wide link through which objects reach their scene. Get returns whatever
 * Install stored last, or a fallback whose queries answer null, whose add and remove answer false
 * and whose updates do nothing. Callers can therefore use the result of Get without a null check.
 */
#include "EngineCore/HighLevel/Object/ObjectSceneLink.h"

namespace {

class NoSceneLink : public ObjectSceneLink {
public:
    void UpdateObjectKindLists(Scene* scene, Object* object) override {
        (void)scene;
        (void)object;
    }
    NAVMesh* GetNavigationMesh(const Scene* scene) override {
        (void)scene;
        return nullptr;
    }
    SceneDynamicsManager* GetDynamicsManager(const Scene* scene) override {
        (void)scene;
        return nullptr;
    }
    Object* GetObjectByID(const Scene* scene, u32 objectId) override {
        (void)scene;
        (void)objectId;
        return nullptr;
    }
    bool AddObject(Scene* scene, Object* object) override {
        (void)scene;
        (void)object;
        return false;
    }
    bool RemoveObject(Scene* scene, Object* object, bool recursive) override {
        (void)scene;
        (void)object;
        (void)recursive;
        return false;
    }
    void UpdateObjectSector(Scene* scene, Object* object) override {
        (void)scene;
        (void)object;
    }
    ParticleSceneQueries* GetParticleSceneQueries(Scene* scene) override {
        (void)scene;
        return nullptr;
    }
};

NoSceneLink sNoSceneLink;
ObjectSceneLink* sInstalledLink = nullptr;

}  // namespace

ObjectSceneLink* ObjectSceneLink::Get() {
    return sInstalledLink != nullptr ? sInstalledLink : &sNoSceneLink;
}

// Only the pointer is stored and nothing here deletes it, so the link must stay alive until
// another one, or null, is installed.
void ObjectSceneLink::Install(ObjectSceneLink* link) {
    sInstalledLink = link;
}
