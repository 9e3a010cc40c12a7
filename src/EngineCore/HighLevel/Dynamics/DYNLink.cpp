/*
 * Keeps a single pointer to the installed link and falls back to a static one that answers null or
 * zero, so callers can use what Get returns without a null check.
 */
#include "EngineCore/HighLevel/Dynamics/DYNLink.h"

namespace {

class NoDynamicsLink : public DYNLink {
public:
    Transform* GetTransform(Object* object) override {
        (void)object;
        return nullptr;
    }
    u32 GetObjectID(const Object* object) override {
        (void)object;
        return 0;
    }
    Object* FindObject(const Object* owner, u32 objectId) override {
        (void)owner;
        (void)objectId;
        return nullptr;
    }
    u32 GetControllerCount(const Scene* scene) override {
        (void)scene;
        return 0;
    }
    DYNController* GetControllerAt(const Scene* scene, u32 index) override {
        (void)scene;
        (void)index;
        return nullptr;
    }
};

NoDynamicsLink sNoLink;
DYNLink* sInstalledLink = nullptr;

}  // namespace

DYNLink* DYNLink::Get() {
    return sInstalledLink != nullptr ? sInstalledLink : &sNoLink;
}

// Stores the pointer without a lock and takes no ownership, so the link must outlive its use here.
void DYNLink::Install(DYNLink* link) {
    sInstalledLink = link;
}
