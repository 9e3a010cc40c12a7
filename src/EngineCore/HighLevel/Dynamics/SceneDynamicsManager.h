#pragma once

// SceneDynamicsManager: a scene's physics world (ODE world, hash space,
// contact group and query ray), its step settings and the per-update
// lists of the scene's dynamics controllers; it also starts and ends the
// physics library. Update steps the world at a fixed step and hands each
// controller its turn before, during and after the sub-steps; the contact
// callback turns overlapping geometries into contact joints.
//
// Static colliders: triangle meshes without a body, built from the
// meshes of objects with a collider and a shape, and from the chunks of
// the scene's terrain; the ray casts query them (any thread may call
// RayHitsAnyCollider, under the collider lock).
//
// Without an open physics library no world is made and Update does
// nothing; tests may install their own manager.

#include "EngineCore/LowLevel/Core/Base/Types.h"
#include "EngineCore/LowLevel/Core/Containers/Array.h"
#include "EngineCore/LowLevel/Core/Math/Vector.h"
#include "EngineCore/LowLevel/Core/Threads/Mutex.h"
#include "EngineCore/LowLevel/Graphics/GFXColliderRayTest.h"

struct dxGeom;
// One static triangle mesh (SceneDynamicsColliders.h); colliders list
// the records built for their object.
struct DYNColliderRecord;
using DYNColliderHandle = DYNColliderRecord*;
struct dxJointGroup;
struct dxSpace;
struct dxWorld;

class DYNController;
class Object;
class ObjectColliderAttributes;
class Scene;

class SceneDynamicsManager : public GFXColliderRayTest {
public:
    static constexpr float kDefaultStepTime = 1.0f / 120.0f;
    static constexpr u32 kDefaultIterations = 10;

    // Defaults, then ResetWorld.
    SceneDynamicsManager();
    // Destroys the bodies it built, the ray, the contact group, the space
    // and the world.
    virtual ~SceneDynamicsManager();
    SceneDynamicsManager(const SceneDynamicsManager&) = delete;
    SceneDynamicsManager& operator=(const SceneDynamicsManager&) = delete;

    // Initialises ODE once (no flags), with its data for this thread and
    // its messages in the engine log; false when the library is not the
    // double-precision build this engine converts to.
    static bool InitPhysicsLibrary();
    // Destroys the worlds of the live managers (their colliders and built
    // bodies with them) before the library goes.
    static void ClosePhysicsLibrary();
    static bool IsPhysicsLibraryOpen();
    // Changes each time the library opens or closes.
    static u32 GetPhysicsLibraryGeneration();
    // Whether the caller is the thread that opened the library.
    static bool IsPhysicsLibraryThread();

    // The owning scene.
    Scene* GetScene() const { return mScene; }
    void SetScene(Scene* scene) { mScene = scene; }
    // A fresh empty world (scene reset): lists emptied, colliders cleared,
    // the bodies built in the old world destroyed.
    virtual void ResetWorld();
    // Settings back to their defaults (scene restart); the world keeps its
    // bodies and takes the default gravity.
    virtual void Reset();

    float GetStepTime() const { return mStepTime; }
    // NaN and infinities are refused with a warning.
    void SetStepTime(float seconds);
    u32 GetIterationsPerStep() const { return mIterations; }
    // 0 becomes 1, above 100 becomes 100.
    void SetIterationsPerStep(u32 iterations);
    const Vector3& GetGravity() const { return mGravity; }
    // Passed to the world only when it differs; a non-finite value is
    // refused with a warning.
    void SetGravity(const Vector3& gravity);

    // Advances the world by frameTime (at most 1 s) in fixed steps, at
    // most 1000 of them (then the rest of the time is dropped, warned once).
    virtual void Update(float frameTime);

    float GetTimeAccumulator() const { return mTimeAccumulator; }
    // Sub-steps run by the last update that stepped, or 0.
    u32 GetLastStepCount() const { return mLastStepCount; }
    u32 GetActiveControllerCount() const { return mActive.GetCount(); }
    dxWorld* GetWorld() const { return mWorld; }
    dxSpace* GetSpace() const { return mSpace; }
    dxGeom* GetRay() const { return mRay; }

    // The surface of a contact between the bodies of two controllers,
    // either of which may be null (a geometry without a body): friction
    // and bounce threshold the smaller, bounce and softness the larger.
    // False when they make no contact: no controller, or every one idle.
    struct ContactSurface {
        float friction = 0.0f;
        float bounce = 0.0f;
        float bounceThreshold = 0.0f;
        float softness = 0.0f;
    };
    static bool CombineSurfaces(const DYNController* c1, const DYNController* c2, ContactSurface& out);

    // For an object with both a collider and a shape: replaces its
    // records by one per triangle-list subset of the shape's mesh, each
    // listed by the collider (ObjectColliderAttributes::AddRecord).
    virtual void AddCollider(Object* object);
    // Destroys every record the collider lists and drops the object
    // reference each held. The collider is passed: while it is being
    // destroyed its object no longer lists it.
    virtual void RemoveCollider(Object* object, ObjectColliderAttributes* collider);
    // Nothing for a record this manager does not hold.
    virtual void SetColliderGeometryEnabled(DYNColliderHandle record, bool enabled);
    // Moves the record's geometry to its object's global position and
    // rotation; nothing for a record this manager does not hold.
    virtual void UpdateColliderTransform(DYNColliderHandle record);
    // Empties the collider table (the records stay with their objects)
    // and destroys every terrain chunk record.
    void ClearColliders();
    u32 GetColliderCount() const { return mColliders.GetCount(); }
    bool HoldsCollider(DYNColliderHandle record) const;

    // Terrain chunk records, for a terrain with the collision flag.
    void BuildTerrainChunkCollider(u32 chunkIndex);
    void RemoveTerrainChunkCollider(u32 chunkIndex);
    void RebuildTerrainColliders();
    u32 GetTerrainChunkColliderCount() const { return mChunks.GetCount(); }
    // The record of a chunk index, or null.
    const DYNColliderRecord* FindTerrainChunkCollider(u32 chunkIndex) const;

    // Nearest hit along the segment among the switched-on collider
    // records. False, with nothing written, without a ray or a record;
    // false with distance = segment length when nothing is hit. The
    // surface is the hit subset material's extra byte, else 0.
    bool RayCastColliders(const Vector3& start, const Vector3& end, Object** object, Vector3& point,
                          Vector3& normal, float& distance, u8& surface);
    // The same among the records whose surface equals the given byte.
    bool RayCastCollidersWithSurface(const Vector3& start, const Vector3& end, Object** object, Vector3& point,
                                     Vector3& normal, float& distance, u8 surface);
    // The same among the terrain chunk records; surface is 0 on a hit.
    bool RayCastTerrainChunks(const Vector3& start, const Vector3& end, u32& chunkIndex, Vector3& point,
                              Vector3& normal, float& distance, u8& surface);
    // Any thread: a ray of the calling thread, outside the space.
    bool RayHitsAnyCollider(const Vector3& origin, const Vector3& direction, float length, Vector3& normal) override;

    // Controllers with a body in this world: the world's end takes the
    // bodies first. Called by the controllers.
    void AddBuiltController(DYNController* controller);
    void ForgetBuiltController(DYNController* controller);

private:
    bool CollectControllers();
    void PrepareStep(float frameTime);
    void DestroyWorld();
    static void OnNearGeometries(void* data, dxGeom* g1, dxGeom* g2);
    // Collider table (sorted by address), under the collider lock.
    i32 FindColliderSlot(const DYNColliderRecord* record) const;
    void InsertCollider(DYNColliderRecord* record);
    // Chunk table (sorted by chunk index), under the chunk lock.
    i32 FindChunkSlot(u32 chunkIndex) const;
    // Which table a cast walks and what it keeps.
    enum class CastTable { kColliders, kColliderSurface, kChunks };
    struct CastHit;
    bool CastNearest(const Vector3& start, const Vector3& end, CastTable table, u8 wantedSurface, CastHit& hit);
    void PutRayAtRest();

    Scene* mScene = nullptr;
    float mTimeAccumulator = 0.0f;
    float mStepTime = kDefaultStepTime;
    u32 mIterations = kDefaultIterations;
    Vector3 mGravity = {0.0f, -9.81f, 0.0f};
    u32 mLastStepCount = 0;
    // The step cap has been reported.
    bool mStepCapWarned = false;
    u32 mCollectStamp = 0;
    Array<DYNController*, kMemoryTagDynamics> mActive;
    Array<DYNController*, kMemoryTagDynamics> mBodyBuilds;
    Array<DYNController*, kMemoryTagDynamics> mJointBuilds;
    Array<DYNController*, kMemoryTagDynamics> mBuilt;
    dxWorld* mWorld = nullptr;
    dxSpace* mSpace = nullptr;
    dxJointGroup* mContactGroup = nullptr;
    dxGeom* mRay = nullptr;
    Array<DYNColliderRecord*, kMemoryTagDynamics> mColliders;
    Array<DYNColliderRecord*, kMemoryTagDynamics> mChunks;
    mutable Mutex mColliderLock;
    mutable Mutex mChunkLock;
    // The live managers, for ClosePhysicsLibrary.
    static SceneDynamicsManager* sFirstLive;
    SceneDynamicsManager* mNextLive = nullptr;
    SceneDynamicsManager* mPreviousLive = nullptr;
};
