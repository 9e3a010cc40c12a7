#pragma once

// Scene: its id, object lookup and the camera fields the kernel's render
// sets.

#include "EngineCore/LowLevel/Core/Base/Types.h"

class Object;
class SceneNavigationMesh;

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
    // The navigation mesh objects move over; null when none. Not owned.
    SceneNavigationMesh* GetNavigationMesh() const { return mNavigationMesh; }
    void SetNavigationMesh(SceneNavigationMesh* mesh) { mNavigationMesh = mesh; }
    // One step of background loading.
    virtual void UpdatePreloading() {}
    // The frame's update; a second call with the same frame number does
    // nothing, so a scene shared by users is updated once.
    void Update(float frameTime, u32 frame) {
        if (mUpdated && frame == mLastFrame) {
            return;
        }
        mUpdated = true;
        mLastFrame = frame;
        UpdateContent(frameTime);
    }

protected:
    // Dynamics and objects.
    virtual void UpdateContent(float frameTime) { (void)frameTime; }

private:
    u32 mID = 0;
    u32 mLastFrame = 0;
    bool mUpdated = false;
    SceneNavigationMesh* mNavigationMesh = nullptr;
};
