#pragma once

// SceneDynamicsManager: start and end of the physics library, and a
// scene's collision geometries of static colliders. The geometry
// operations do nothing until the physics world is built; tests install
// their own manager.

// Collision geometries are the physics library's geometry pointers.
struct dxGeom;
using DYNGeometryHandle = dxGeom*;

class Object;
class ObjectColliderAttributes;
class Scene;

class SceneDynamicsManager {
public:
    SceneDynamicsManager() = default;
    virtual ~SceneDynamicsManager() = default;
    SceneDynamicsManager(const SceneDynamicsManager&) = delete;
    SceneDynamicsManager& operator=(const SceneDynamicsManager&) = delete;

    // Initialises ODE once (no flags); false when the library is not the
    // double-precision build this engine converts to.
    static bool InitPhysicsLibrary();
    static void ClosePhysicsLibrary();
    static bool IsPhysicsLibraryOpen();

    // The owning scene.
    Scene* GetScene() const { return mScene; }
    void SetScene(Scene* scene) { mScene = scene; }
    // Empties the physics world (scene reset).
    virtual void ResetWorld() {}
    // Back to the initial state of the world's settings (scene restart).
    virtual void Reset() {}
    // Steps the physics world by the frame's time (called first by the
    // scene's update).
    virtual void Update(float frameTime) { (void)frameTime; }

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

private:
    Scene* mScene = nullptr;
};
