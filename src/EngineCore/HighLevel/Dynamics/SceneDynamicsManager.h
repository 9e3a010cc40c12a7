#pragma once

// SceneDynamicsManager: a scene's physics world (ODE world, hash space,
// contact group and query ray), its step settings and the per-update
// lists of the scene's dynamics controllers; it also starts and ends the
// physics library. Update steps the world at a fixed step and hands each
// controller its turn before, during and after the sub-steps; the contact
// callback turns overlapping geometries into contact joints.
//
// Without an open physics library no world is made and Update does
// nothing. The collider operations do nothing until static colliders are
// built; tests install their own manager.

#include "EngineCore/LowLevel/Core/Base/Types.h"
#include "EngineCore/LowLevel/Core/Containers/Array.h"
#include "EngineCore/LowLevel/Core/Math/Vector.h"

// Collision geometries are the physics library's geometry pointers.
struct dxGeom;
using DYNGeometryHandle = dxGeom*;
struct dxJointGroup;
struct dxSpace;
struct dxWorld;

class DYNController;
class Object;
class ObjectColliderAttributes;
class Scene;

class SceneDynamicsManager {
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
    static void ClosePhysicsLibrary();
    static bool IsPhysicsLibraryOpen();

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
    // NaN is refused with a warning.
    void SetStepTime(float seconds);
    u32 GetIterationsPerStep() const { return mIterations; }
    // 0 becomes 1, above 100 becomes 100.
    void SetIterationsPerStep(u32 iterations);
    const Vector3& GetGravity() const { return mGravity; }
    // Passed to the world only when it differs; a non-finite value is
    // refused with a warning.
    void SetGravity(const Vector3& gravity);

    // Advances the world by frameTime (at most 1 s) in fixed steps.
    virtual void Update(float frameTime);

    float GetTimeAccumulator() const { return mTimeAccumulator; }
    // Sub-steps run by the last update that stepped, or 0.
    u32 GetLastStepCount() const { return mLastStepCount; }
    u32 GetActiveControllerCount() const { return mActive.GetCount(); }
    dxWorld* GetWorld() const { return mWorld; }
    dxSpace* GetSpace() const { return mSpace; }
    DYNGeometryHandle GetRay() const { return mRay; }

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
    // geometries by ones built from the shape's mesh, each registered
    // through ObjectColliderAttributes::AddGeometry.
    virtual void AddCollider(Object* object);
    // Destroys every geometry the collider lists, each unregistered
    // through ObjectColliderAttributes::RemoveGeometry. The collider is
    // passed: while it is being destroyed its object no longer lists it.
    virtual void RemoveCollider(Object* object, ObjectColliderAttributes* collider);
    // Nothing for a geometry this manager does not hold.
    virtual void SetGeometryEnabled(DYNGeometryHandle geometry, bool enabled);
    // Moves the geometry to its object's global position and rotation.
    virtual void UpdateGeometryTransform(DYNGeometryHandle geometry);

    // Controllers with a body in this world: the world's end takes the
    // bodies first. Called by the controllers.
    void AddBuiltController(DYNController* controller);
    void ForgetBuiltController(DYNController* controller);

private:
    bool CollectControllers();
    void PrepareStep(float frameTime);
    void DestroyWorld();
    static void OnNearGeometries(void* data, dxGeom* g1, dxGeom* g2);

    Scene* mScene = nullptr;
    float mTimeAccumulator = 0.0f;
    float mStepTime = kDefaultStepTime;
    u32 mIterations = kDefaultIterations;
    Vector3 mGravity = {0.0f, -9.81f, 0.0f};
    u32 mLastStepCount = 0;
    u32 mCollectStamp = 0;
    Array<DYNController*, kMemoryTagDynamics> mActive;
    Array<DYNController*, kMemoryTagDynamics> mBodyBuilds;
    Array<DYNController*, kMemoryTagDynamics> mJointBuilds;
    Array<DYNController*, kMemoryTagDynamics> mBuilt;
    dxWorld* mWorld = nullptr;
    dxSpace* mSpace = nullptr;
    dxJointGroup* mContactGroup = nullptr;
    dxGeom* mRay = nullptr;
};
