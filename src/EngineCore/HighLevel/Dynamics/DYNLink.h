#pragma once

// DYNLink: what the dynamics ask of objects and scenes, which live in
// folders that include this one and not the other way round. The scene
// installs its implementation when the first scene is made; with none
// installed objects have no transform, no id and no scene, and scenes
// have no controllers.

#include "EngineCore/LowLevel/Core/Base/Types.h"

class DYNController;
class Object;
class Scene;
class Transform;

class DYNLink {
public:
    virtual ~DYNLink() = default;

    // Callers pass an object, never null.
    virtual Transform* GetTransform(Object* object) = 0;
    virtual u32 GetObjectID(const Object* object) = 0;
    // The object of that id in the scene of owner, or null.
    virtual Object* FindObject(const Object* owner, u32 objectId) = 0;
    // The controllers of the scene's objects that have one, in the order
    // of the scene's dynamics set.
    virtual u32 GetControllerCount(const Scene* scene) = 0;
    virtual DYNController* GetControllerAt(const Scene* scene, u32 index) = 0;
    // The object's controller, or null.
    virtual DYNController* GetController(Object* object) {
        (void)object;
        return nullptr;
    }

    // The installed link, else one answering as above.
    static DYNLink* Get();
    // Null puts the default back.
    static void Install(DYNLink* link);
};
