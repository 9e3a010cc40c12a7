#pragma once

// SceneEditHost: an editing host for tests. It starts the kernel headless
// in run mode 0, makes a scene and gives it a SceneEditTool (the scene
// owns it), and feeds the tool pick rays, drags and rectangles. Objects it
// makes are placed, visible and in the scene; the host keeps one
// reference on each and drops them before the scene goes.

#include <vector>

#include "EngineCore/HighLevel/Rendering/SceneEditTool.h"
#include "EngineCore/LowLevel/Core/Math/Segment.h"
#include "support/FakeTerrain.h"
#include "support/GraphicsDoubles.h"

class GFXMesh;
class Object;
class Scene;

class SceneEditHost {
public:
    SceneEditHost();
    ~SceneEditHost();
    SceneEditHost(const SceneEditHost&) = delete;
    SceneEditHost& operator=(const SceneEditHost&) = delete;

    // False when the kernel, the scene or the tool could not be made.
    bool IsReady() const { return mReady; }
    Scene& GetScene() { return *mScene; }
    SceneEditTool& GetTool() { return *mTool; }

    // A visible object of the kinds at a global position, in the scene.
    Object* AddObject(u32 kinds, const Vector3& position);
    // The same, made a child of parent (which needs a group attribute).
    Object* AddChild(Object* parent, u32 kinds, const Vector3& position);
    // A shape object showing a mesh of one subset of these triangles
    // (object space), at position.
    Object* AddShape(const std::vector<graphics_doubles::Triangle>& triangles, const Vector3& position);
    // A shape object showing the mesh given (the object takes its own
    // reference).
    Object* AddShapeWithMesh(GFXMesh* mesh, const Vector3& position);
    // The scene's active camera at eye looking at target, square view; field
    // of view in radians.
    Object* AddCamera(const Vector3& eye, const Vector3& target, float fieldOfView = 0.5f);
    // Moves an object and brings its transform and bounds up to date.
    static void Place(Object* object, const Vector3& position);
    // Recomputes transforms and bounds of the scene's objects.
    void Refresh();

    // The scene's terrain, flat at y = height over n x n chunks of side
    // size from the origin; replaces any terrain.
    fake_terrain::FlatTerrain* UseFlatTerrain(float height, u32 n = 2, float size = 10.0f);

    // SetPickRay then UpdateHover.
    void Pick(const Vector3& from, const Vector3& to);
    void Pick(const Segment& ray) { Pick(ray.start, ray.end); }
    // A ray from the active camera's position through the point, length
    // times the distance to it.
    Segment RayThrough(const Vector3& point, float length = 4.0f) const;
    // A drag: the tool sees from, begins dragging, then sees to.
    void Drag(const Segment& from, const Segment& to);
    // The point in the active camera's projected screen coordinates
    // (x, y, depth).
    Vector3 Project(const Vector3& point) const;
    // Sets the rectangle and selects (1), deselects (0) or toggles (-1).
    void Rectangle(float x0, float y0, float x1, float y1, i32 action);
    // A rectangle of half size around the projection of a point.
    void RectangleAround(const Vector3& point, float half, i32 action);

private:
    Object* Keep(Object* object);

    bool mReady = false;
    bool mKernel = false;
    Scene* mScene = nullptr;
    SceneEditTool* mTool = nullptr;
    std::vector<Object*> mObjects;
};
