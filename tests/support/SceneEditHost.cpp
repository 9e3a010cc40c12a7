/*
 * Sets up a kernel, a scene and an edit tool, then drives the tool through rays, drags and screen
 * rectangles. New objects are recorded for release, added to the scene and placed, so that their
 * transforms and bounds are current when the tool looks for them. The rectangle helper around a
 * point depends on an active camera, whose view projection turns the point into the coordinates
 * the tool's corners take. Construction can stop part-way, so readiness must be checked before the
 * scene or tool is used.
 */
#include "support/SceneEditHost.h"

#include "EngineCore/HighLevel/Object/Object.h"
#include "EngineCore/HighLevel/Object/ObjectAttributes/ObjectCameraAttributes.h"
#include "EngineCore/HighLevel/Object/ObjectAttributes/ObjectGroupAttributes.h"
#include "EngineCore/HighLevel/Object/ObjectAttributes/ObjectShapeAttributes.h"
#include "EngineCore/HighLevel/Object/ObjectFactory.h"
#include "EngineCore/HighLevel/Scene/Scene.h"
#include "EngineCore/Kernel/Kernel.h"
#include "EngineCore/LowLevel/Core/Base/Memory.h"
#include "EngineCore/LowLevel/Core/Math/Matrix44.h"
#include "support/GraphicsDoubles.h"

namespace {

// Its address serves as the scene's terrain maker while the flat terrain is created.
Terrain* MakeFlatTerrain() { return MEM_NEW(kMemoryTagTerrain, fake_terrain::FlatTerrain); }

}  // namespace

// An early return leaves mReady false and keeps what was made so far in the members, for the
// destructor to take down.
SceneEditHost::SceneEditHost() {
    mKernel = Kernel::GetInstance()->Init(0);
    if (!mKernel) {
        return;
    }
    mScene = MEM_NEW(kMemoryTagObjects, Scene);
    mTool = MEM_NEW(kMemoryTagObjects, SceneEditTool);
    if (mScene == nullptr || mTool == nullptr) {
        return;
    }
    mTool->SetScene(mScene);
    mScene->SetEditTool(mTool, &SceneEditTool::Destroy);
    mReady = true;
}

SceneEditHost::~SceneEditHost() {
    if (mScene != nullptr) {
        // The tool goes first: it drops its clipboard and deleted objects.
        mScene->SetEditTool(nullptr, nullptr);
        // The scene has let go of the tool through the destroy function it was given, so the
        // pointer is cleared to keep the check below from destroying it twice.
        mTool = nullptr;
    }
    for (Object* object : mObjects) {
        object->Release();
    }
    mObjects.clear();
    if (mScene != nullptr) {
        mScene->Release();
    }
    // Still set only when the tool was made but the scene was not, so no scene ever owned it.
    if (mTool != nullptr) {
        SceneEditTool::Destroy(mTool);
    }
    if (mKernel) {
        Kernel::GetInstance()->Shutdown();
    }
}

// Records the reference that comes with creation, for the destructor to release. Null is passed on
// unrecorded, so callers can test the result.
Object* SceneEditHost::Keep(Object* object) {
    if (object != nullptr) {
        mObjects.push_back(object);
    }
    return object;
}

void SceneEditHost::Place(Object* object, const Vector3& position) {
    object->GetTransform().SetTranslation(position, Transform::kSpaceGlobal);
    // Transforms come before the bounds, so that the box is worked out at the new position.
    object->UpdateTransformHierarchy(true);
    object->UpdateBoundingBox();
}

void SceneEditHost::Refresh() { mScene->UpdateObjectTransforms(); }

Object* SceneEditHost::AddObject(u32 kinds, const Vector3& position) {
    Object* object = Keep(ObjectFactory::GetCurrent()->CreateObject(kinds, 0));
    if (object == nullptr) {
        return nullptr;
    }
    object->SetStateFlag(Object::kStateVisible, true);
    mScene->AddObject(object);
    Place(object, position);
    return object;
}

Object* SceneEditHost::AddChild(Object* parent, u32 kinds, const Vector3& position) {
    Object* object = AddObject(kinds, position);
    if (object != nullptr && parent != nullptr && parent->GetGroupAttributes() != nullptr) {
        parent->GetGroupAttributes()->AddChild(object, true, -1);
        // The parent has changed since the first placing, so the global position is set again.
        Place(object, position);
    }
    return object;
}

Object* SceneEditHost::AddShapeWithMesh(GFXMesh* mesh, const Vector3& position) {
    Object* object = AddObject(Object::kAttributeShape, position);
    if (object == nullptr) {
        return nullptr;
    }
    auto* shape = static_cast<ObjectShapeAttributes*>(object->GetAttributes(Object::kAttributeShape));
    shape->SetMesh(mesh);
    // The first placing came before the mesh was set; this one brings the bounds up to date with
    // it.
    Place(object, position);
    return object;
}

Object* SceneEditHost::AddShape(const std::vector<graphics_doubles::Triangle>& triangles, const Vector3& position) {
    GFXMesh* mesh = graphics_doubles::TriangleMesh::Make({triangles});
    Object* object = AddShapeWithMesh(mesh, position);
    // Drops the reference from Make, leaving the object's own to keep the mesh alive.
    mesh->Release();
    return object;
}

Object* SceneEditHost::AddCamera(const Vector3& eye, const Vector3& target, float fieldOfView) {
    Object* camera = AddObject(Object::kAttributeCamera, eye);
    if (camera == nullptr) {
        return nullptr;
    }
    camera->GetTransform().LookAt(target, {0.0f, 1.0f, 0.0f}, 1.0f, Transform::kSpaceGlobal);
    auto* attributes = static_cast<ObjectCameraAttributes*>(camera->GetAttributes(Object::kAttributeCamera));
    attributes->SetFieldOfView(fieldOfView);
    // The world transform is brought up to date after LookAt and before the projection, so the
    // view projection that Project reads matches the new aim.
    camera->UpdateTransformHierarchy(true);
    attributes->UpdateProjection(1.0f, 0);
    camera->UpdateBoundingBox();
    mScene->SetActiveCamera(camera);
    return camera;
}

fake_terrain::FlatTerrain* SceneEditHost::UseFlatTerrain(float height, u32 n, float size) {
    // Swapping in empty makers hands back the current ones, which are kept for restoring; the copy
    // differs only in its terrain maker.
    Scene::ManagerMakers makers = Scene::SetManagerMakers({});
    Scene::ManagerMakers flat = makers;
    flat.terrain = &MakeFlatTerrain;
    Scene::SetManagerMakers(flat);
    const bool made = mScene->CreateTerrain();
    // Restored before the result is checked, so a failed creation does not leave the flat maker in
    // place.
    Scene::SetManagerMakers(makers);
    if (!made) {
        return nullptr;
    }
    auto* terrain = static_cast<fake_terrain::FlatTerrain*>(mScene->GetTerrain());
    terrain->height = height;
    fake_terrain::AddChunks(*terrain, n, size);
    return terrain;
}

void SceneEditHost::Pick(const Vector3& from, const Vector3& to) {
    mTool->SetPickRay({from, to});
    mTool->UpdateHover();
}

Segment SceneEditHost::RayThrough(const Vector3& point, float length) const {
    Vector3 eye = {0.0f, 0.0f, 0.0f};
    if (const Object* camera = mScene->GetActiveCamera()) {
        camera->GetTransform().GetGlobalTranslation(eye);
    }
    // The length is a factor, not a distance: from eye z 10 through a point at z 0, 4 ends the ray
    // at z -30. Without a camera the ray starts at the origin.
    return {eye, eye + (point - eye) * length};
}

// BeginDrag sits between the two rays so that the drag starts on the first. The drag is left open
// on return.
void SceneEditHost::Drag(const Segment& from, const Segment& to) {
    mTool->SetPickRay(from);
    mTool->BeginDrag();
    mTool->SetPickRay(to);
}

Vector3 SceneEditHost::Project(const Vector3& point) const {
    Vector3 out = {0.0f, 0.0f, 0.0f};
    const Object* camera = mScene->GetActiveCamera();
    if (camera == nullptr) {
        return out;
    }
    const auto* attributes = static_cast<const ObjectCameraAttributes*>(camera->GetAttributes(Object::kAttributeCamera));
    Matrix44::TransformCoord(out, attributes->GetViewProjection(), point);
    return out;
}

void SceneEditHost::Rectangle(float x0, float y0, float x1, float y1, i32 action) {
    mTool->SetRectangleCorner1(x0, y0);
    mTool->SetRectangleCorner2(x1, y1);
    // Any negative action toggles, 0 deselects and any other value selects.
    if (action < 0) {
        mTool->ToggleInRectangle();
    } else {
        mTool->SelectInRectangle(action != 0);
    }
}

void SceneEditHost::RectangleAround(const Vector3& point, float half, i32 action) {
    const Vector3 p = Project(point);
    // Half is in projected units: a point at (0.2, 0.1) with half 0.05 gives corners (0.15, 0.05)
    // and (0.25, 0.15).
    Rectangle(p.x - half, p.y - half, p.x + half, p.y + half, action);
}
