#pragma once

// DYNLink: what the dynamics ask of objects and scenes, which live in
// folders that include this one and not the other way round. The scene
// installs its implementation when the first scene is made; with none
// installed objects have no transform, no id and no scene, and scenes
// have no controllers.

#include "EngineCore/LowLevel/Core/Base/Types.h"
#include "EngineCore/LowLevel/Core/Math/Vector.h"

class DYNController;
class GFXMeshInstance;
class Object;
class ObjectColliderAttributes;
class Scene;
class Transform;
struct DYNColliderRecord;

// A terrain chunk as its collision mesh is built from it: the chunk's
// position, its width along X, its samples per side and its heights
// (sample number = column x resolution + row), read in place: heightStride
// bytes from one height to the next.
struct DYNTerrainChunk {
    Vector3 position = {0.0f, 0.0f, 0.0f};
    float width = 0.0f;
    u32 resolution = 0;
    const float* heights = nullptr;
    u32 heightCount = 0;
    u32 heightStride = 4;
};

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

    // Static colliders. Without an implementation objects have no
    // collider, no mesh and scenes no terrain.
    virtual void AddObjectReference(Object* object) { (void)object; }
    virtual void ReleaseObject(Object* object) { (void)object; }
    // The object's collider attribute, or null.
    virtual ObjectColliderAttributes* GetCollider(Object* object) {
        (void)object;
        return nullptr;
    }
    // Whether the collider's geometries are switched on.
    virtual bool AreColliderGeometriesEnabled(const ObjectColliderAttributes* collider) {
        (void)collider;
        return false;
    }
    virtual u32 GetColliderRecordCount(const ObjectColliderAttributes* collider) {
        (void)collider;
        return 0;
    }
    virtual DYNColliderRecord* GetColliderRecordAt(const ObjectColliderAttributes* collider, u32 index) {
        (void)collider;
        (void)index;
        return nullptr;
    }
    virtual void AddColliderRecord(ObjectColliderAttributes* collider, DYNColliderRecord* record) {
        (void)collider;
        (void)record;
    }
    virtual void RemoveColliderRecord(ObjectColliderAttributes* collider, DYNColliderRecord* record) {
        (void)collider;
        (void)record;
    }
    // The mesh instance of the object's shape attribute, or null.
    virtual GFXMeshInstance* GetMeshInstance(Object* object) {
        (void)object;
        return nullptr;
    }
    // The chunk count of the scene's terrain when it takes part in
    // collisions, else 0.
    virtual u32 GetCollidingTerrainChunkCount(const Scene* scene) {
        (void)scene;
        return 0;
    }
    virtual bool GetTerrainChunk(const Scene* scene, u32 index, DYNTerrainChunk& out) {
        (void)scene;
        (void)index;
        (void)out;
        return false;
    }

    // The installed link, else one answering as above.
    static DYNLink* Get();
    // Null puts the default back.
    static void Install(DYNLink* link);
};
