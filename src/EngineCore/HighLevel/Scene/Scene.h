#pragma once

// Scene: its id, object lookup and the camera fields the kernel's render
// sets.

#include "EngineCore/LowLevel/Core/Base/Types.h"

class Object;

class Scene {
public:
    virtual ~Scene() = default;
    u32 GetID() const { return mID; }
    void SetID(u32 id) { mID = id; }
    // The scene's object with that id, or null.
    virtual Object* FindObject(u32 objectId) {
        (void)objectId;
        return nullptr;
    }
    // Takes a reference on the camera and releases the previous one.
    virtual void SetActiveCamera(Object* camera) { (void)camera; }
    virtual void ClearExtraCameras() {}
    virtual void AddExtraCamera(Object* camera) { (void)camera; }

private:
    u32 mID = 0;
};
