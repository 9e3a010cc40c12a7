#pragma once

// Scene: its id, object lookup and the camera fields the kernel's render
// sets.

#include "EngineCore/LowLevel/Core/Base/Types.h"

class Object;
class SceneDynamicsManager;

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
    // The scene's dynamics manager (not owned), or null.
    SceneDynamicsManager* GetDynamicsManager() const { return mDynamicsManager; }
    void SetDynamicsManager(SceneDynamicsManager* manager) { mDynamicsManager = manager; }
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
    SceneDynamicsManager* mDynamicsManager = nullptr;
    u32 mLastFrame = 0;
    bool mUpdated = false;
};
