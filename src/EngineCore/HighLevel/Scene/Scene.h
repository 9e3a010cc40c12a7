#pragma once

// Scene: its key (the CRC-32 of its name), name and loaded state, object
// lookup, the active camera, the ids of the users present in it, and the
// calls a game makes to load, preload, clear and update it. Reference
// counted: the last Release deletes it (it must come from MEM_NEW).

#include "EngineCore/Kernel/Resource.h"
#include "EngineCore/LowLevel/Core/Base/Memory.h"
#include "EngineCore/LowLevel/Core/Base/Types.h"
#include "EngineCore/LowLevel/Core/Containers/Array.h"
#include "EngineCore/LowLevel/Core/Text/String.h"

class Object;
class SceneDynamicsManager;
class SceneNavigationMesh;

class Scene : public RefCounted {
public:
    ~Scene() override = default;
    void Release() override {
        if (--mRefCount <= 0) {
            Scene* self = this;
            MEM_DELETE(self);
        }
    }

    // The scene key.
    u32 GetID() const { return mID; }
    void SetID(u32 id) { mID = id; }
    const String& GetName() const { return mName; }
    void SetName(const String& name) { mName.Set(name); }
    bool IsLoaded() const { return mLoaded; }
    void SetLoaded(bool loaded) { mLoaded = loaded; }

    // The scene's object with that id, or null.
    virtual Object* FindObject(u32 objectId) {
        (void)objectId;
        return nullptr;
    }
    // Adds the object (it keeps its id); with recursive, removal takes its
    // group children too.
    virtual void AddObject(Object* object) { (void)object; }
    virtual void RemoveObject(Object* object, bool recursive) {
        (void)object;
        (void)recursive;
    }
    // Clears the active bit of every active object and deactivates it.
    virtual void DeactivateObjects() {}

    // Takes a reference on the camera and releases the previous one.
    virtual void SetActiveCamera(Object* camera) { (void)camera; }
    virtual Object* GetActiveCamera() const { return nullptr; }
    virtual void ClearExtraCameras() {}
    virtual void AddExtraCamera(Object* camera) { (void)camera; }
    // The navigation mesh objects move over; null when none. Not owned.
    SceneNavigationMesh* GetNavigationMesh() const { return mNavigationMesh; }
    void SetNavigationMesh(SceneNavigationMesh* mesh) { mNavigationMesh = mesh; }

    // Ids of the users present, each once, in order of arrival.
    void ClearUserIDs() { mUserIDs.Clear(false); }
    void AddUserID(u32 id) {
        if (!HasUserID(id)) {
            mUserIDs.Add(id);
        }
    }
    void RemoveUserID(u32 id) {
        for (u32 i = 0; i < mUserIDs.GetCount(); ++i) {
            if (mUserIDs[i] == id) {
                mUserIDs.RemoveAt(i);
                return;
            }
        }
    }
    bool HasUserID(u32 id) const {
        for (u32 i = 0; i < mUserIDs.GetCount(); ++i) {
            if (mUserIDs[i] == id) {
                return true;
            }
        }
        return false;
    }
    u32 GetUserIDCount() const { return mUserIDs.GetCount(); }
    u32 GetUserIDAt(u32 index) const { return index < mUserIDs.GetCount() ? mUserIDs[index] : 0; }

    // Reads the scene's file; false when it fails or is loaded already.
    virtual bool Load() { return false; }
    // Unloads the content (and with objects its objects); not loaded after.
    virtual void Clear(bool withObjects) {
        (void)withObjects;
        mLoaded = false;
    }
    // Back to the initial state of a cleared scene.
    virtual void Reset() {}
    // Starts its objects, sectors and music again.
    virtual void Reinitialize() {}

    // Starts loading in the background, with extra resources by name (may
    // be null); false when loaded or preloading already.
    virtual bool StartPreload(const Array<String>* resources, float speed) {
        (void)resources;
        (void)speed;
        return false;
    }

    // The scene's dynamics manager (not owned), or null.
    SceneDynamicsManager* GetDynamicsManager() const { return mDynamicsManager; }
    void SetDynamicsManager(SceneDynamicsManager* manager) { mDynamicsManager = manager; }

    // One step of background loading.
    virtual void UpdatePreloading() {}
    // 1 when loaded, 0 before its file is read, else the loaded share.
    virtual float GetPreloadProgress() const { return mLoaded ? 1.0f : 0.0f; }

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
    SceneNavigationMesh* mNavigationMesh = nullptr;
    bool mLoaded = false;
    String mName;
    Array<u32, kMemoryTagObjects> mUserIDs;
};
