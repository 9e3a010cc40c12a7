// RendererDebugDraw: the debug pass and the object overlays.
//
//  [SECTION] Helpers         object frames, materials, wire spheres
//  [SECTION] Pass            Draw: the steps in order
//  [SECTION] Kind overlays   the walks over the scene's kind lists
//  [SECTION] Object marks    one object of each kind
//  [SECTION] Selected        bounds, dynamics bodies, sound ranges

#include <cmath>

#include "EngineCore/HighLevel/Dynamics/DYNController.h"
#include "EngineCore/HighLevel/Object/Object.h"
#include "EngineCore/HighLevel/Object/ObjectAttributes/ObjectCameraAttributes.h"
#include "EngineCore/HighLevel/Object/ObjectAttributes/ObjectColliderAttributes.h"
#include "EngineCore/HighLevel/Object/ObjectAttributes/ObjectLightAttributes.h"
#include "EngineCore/HighLevel/Object/ObjectAttributes/ObjectPolygonAttributes.h"
#include "EngineCore/HighLevel/Object/ObjectAttributes/ObjectProjectorAttributes.h"
#include "EngineCore/HighLevel/Object/ObjectAttributes/ObjectSensorAttributes.h"
#include "EngineCore/HighLevel/Object/ObjectAttributes/ObjectSfxAttractor.h"
#include "EngineCore/HighLevel/Object/ObjectAttributes/ObjectSfxAttributes.h"
#include "EngineCore/HighLevel/Rendering/RendererDebugDraw.h"
#include "EngineCore/HighLevel/Rendering/SceneEditTool.h"
#include "EngineCore/HighLevel/Scene/Scene.h"
#include "EngineCore/HighLevel/Sound/SoundController.h"
#include "EngineCore/LowLevel/Core/Math/Frustum.h"
#include "EngineCore/LowLevel/Graphics/GFXDevice/GFXDevice.h"
#include "EngineCore/LowLevel/Graphics/GFXMaterial.h"
#include "EngineCore/LowLevel/Graphics/GFXMesh.h"
#include "EngineCore/LowLevel/Graphics/GFXParticleSystem.h"
#include "EngineCore/LowLevel/Graphics/GFXParticleSystemInstance.h"
#include "EngineCore/LowLevel/Graphics/GFXPolygonTrailInstance.h"

// [SECTION] Helpers

namespace {

// The rotation comes back as a copy, so a caller can pass it on by value or multiply it without
// touching the object's transform.
Quaternion GlobalRotation(const Object* object) {
    Quaternion q;
    object->GetTransform().GetGlobalRotation(q);
    return q;
}

Matrix44 Frame(const Vector3& position, const Quaternion& rotation, const Vector3& scale) {
    Matrix44 w;
    Matrix44::SetTranslationRotationScale(w, position, rotation, scale);
    return w;
}

Vector3 Uniform(float s) {
    return {s, s, s};
}

// Maps a gain to an opacity byte, truncating: 0.5 gives 127.5 and so 127. The negated test sends
// NaN to 0 along with zero and negative values, which matters because DrawSoundRanges can hand in
// 0/0. Values of 1 and above are cut to 255 before the cast, which could not hold them.
u8 OpacityFraction(float g) {
    if (!(g > 0.0f)) {
        return 0;
    }
    return g >= 1.0f ? 255 : static_cast<u8>(g * 255.0f);
}

// Colour writes on, depth test without writes, no skinning matrices.
void OverlayDepthState(GFXDevice* device) {
    device->SetColorWrite(true);
    device->SetDepthState(1, 0);
    device->DrawBones = nullptr;
    device->DrawBoneCount = 0;
}

}  // namespace

// The scale is the radius, so the circle mesh has to have radius 1 and lie in its own XY plane. A
// quarter turn about Y then carries it into YZ, one about X into XZ, and the identity leaves it in
// XY. Material and opacity are taken as the caller left them, so set both before the call.
void RendererDebugDraw::DrawWireSphere(const Vector3& centre, float radius) {
    Quaternion yz;
    Quaternion xz;
    Quaternion::SetFromAxisAngle(yz, {0.0f, -1.0f, 0.0f}, kPi * 0.5f);
    Quaternion::SetFromAxisAngle(xz, {1.0f, 0.0f, 0.0f}, kPi * 0.5f);
    const Quaternion turns[3] = {yz, xz, Quaternion::Identity()};
    for (const Quaternion& q : turns) {
        DrawMeshSubset(meshes[kMeshCircle], 0, Frame(centre, q, Uniform(radius)));
    }
}

// [SECTION] Pass

bool RendererDebugDraw::Draw(Scene* drawnScene, Object* cameraObject) {
    // Stored before the first test because the overlays read the scene from this field and not
    // from a parameter; WalkKind, DrawEmptyObjects and the joint lines in DrawDynamicsBody depend
    // on it.
    scene = drawnScene;
    GFXDevice* device = GetDevice();
    SceneEditTool* tool = scene != nullptr ? scene->GetEditTool() : nullptr;
    if (device == nullptr || tool == nullptr) {
        // Even with nothing to overlay the queues are drained, so primitives queued by other code
        // do not pile up from one pass to the next.
        DrawQueues();
        return true;
    }
    tool->UpdateManipulatorSize();
    device->SetColorWrite(true);
    // Depth writes are on at this point. The kind walks turn them off again through
    // OverlayDepthState, so marks are tested against the scene but do not hide one another.
    device->SetDepthState(1, 1);
    device->EmissiveOverride = 0;
    device->AmbientOverride = 0;
    device->DiffuseOverride = 0;
    device->SpecularOverride = 0;
    device->DrawBones = nullptr;
    device->DrawBoneCount = 0;
    device->DeferredItems.Clear(false);
    device->FogEnabled = 0;

    DrawColliders(cameraObject);
    DrawRenderMaps();
    DrawNavigation();
    DrawTerrain(cameraObject);

    Object* highlight = tool->GetFaceHighlight();
    // The light setup of DrawColliders is repeated here because WalkKind returns before its
    // prelude when flag 8 is clear, and the marks drawn in between may have changed the device
    // state. The highlighted object is drawn whether or not the collider overlay is on.
    if (highlight != nullptr) {
        OverlayDepthState(device);
        SetHeadlight();
        device->AmbientColor = 0x302020FF;
        DrawColliderObject(cameraObject, highlight);
    }

    DrawCameras();
    DrawEmptyObjects();
    DrawLights();
    DrawSensors();
    DrawGroups();
    DrawPolygons();
    DrawSfx();
    DrawProjectors();

    // Fetched once before the loop so that the last selected object can be told apart from the
    // others by pointer.
    Object* last = tool->LastSelected(SceneEditTool::kAllKinds, false);
    for (Object* o = tool->FirstSelected(SceneEditTool::kAllKinds, false); o != nullptr;
         o = tool->NextSelected(o, SceneEditTool::kAllKinds, false)) {
        // An outline needs a shape, but the bounds, skeleton, body and sound marks below do not,
        // so they stay outside this test.
        if (o->GetAttributes(Object::kAttributeShape) != nullptr) {
            // Dimming wins over the distinction of the last object: a dimmed selection has one
            // colour throughout. Otherwise the last selected object gets 0x218851FF and the others
            // white.
            const u32 color = tool->GetDimSelection() ? 0x44444444 : (o == last ? 0x218851FF : 0xFFFFFFFF);
            renderer->DrawObjectOverlay(cameraObject, o, color, true, false, false, false, false, 3.0f, nullptr);
        }
        if (tool->IsFlagSet(19)) {
            DrawBounds(o);
        }
        if (tool->IsFlagSet(17) || tool->IsFlagSet(18)) {
            DrawSkeleton(o);
        }
        // Called without a test here, since both this and DrawSoundRanges return at once when the
        // object lacks the matching controller flag or controller.
        DrawDynamicsBody(o);
        DrawSoundRanges(o);
    }

    // Callbacks run before DrawQueues, so shapes they add show up in this same pass. The entry is
    // copied and the count read again on each turn, so a callback that changes the list does not
    // leave a reference into moved storage.
    for (u32 i = 0; i < callbacks.GetCount(); ++i) {
        const DebugCallback entry = callbacks[i];
        entry.callback(this, entry.argument);
    }

    DrawSectors();
    DrawTags();
    DrawManipulator();
    DrawRuler();
    DrawGuideShapes();
    // Must follow the overlays above: render maps, polygons, sensors, projectors, bounds and
    // dynamics bodies put their lines in the queue instead of drawing them. Whatever is queued
    // after this call waits for the next DrawQueues.
    DrawQueues();
    DrawSelectionRectangle();
    DrawMessage();
    DrawAxisIndicator();
    return true;
}

// [SECTION] Kind overlays

namespace {

// The tests run from cheap to costly: the object's own flag, then its chain of parents, then the
// view test. A visible child under a hidden parent therefore gets no mark.
bool PassesVisibility(Renderer* renderer, Object* camera, Object* object, bool cameraTest) {
    if ((object->GetStateFlags() & Object::kStateVisible) == 0) {
        return false;
    }
    if ((object->GetStateFlags() & Object::kStateHasParent) != 0 &&
        !Object::IsVisibleInHierarchy(object->GetParent())) {
        return false;
    }
    // The active camera sits at the eye, so its own mark would surround the viewer.
    if (cameraTest && object == camera) {
        return false;
    }
    return renderer->IsObjectInView(object);
}

// The walk of one kind: nothing unless the flag is set; the overlay depth
// state, then prelude(device), then perObject for each object shown.
template <typename Prelude, typename PerObject>
void WalkKind(RendererDebugDraw* self, u32 flag, u32 kindBit, Prelude prelude, PerObject perObject) {
    Scene* scene = self->scene;
    SceneEditTool* tool = scene != nullptr ? scene->GetEditTool() : nullptr;
    GFXDevice* device = self->GetDevice();
    if (tool == nullptr || device == nullptr || !tool->IsFlagSet(flag)) {
        return;
    }
    OverlayDepthState(device);
    prelude(device);
    // A null list means there is nothing of this kind to show; the loop condition checks it on
    // each turn, so no separate return is needed.
    const SceneObjectList* list = scene->FindAttributeKindSet(kindBit);
    // The camera to skip is the scene's active one, which need not be the cameraObject given to
    // Draw.
    Object* camera = scene->GetActiveCamera();
    for (u32 i = 0; list != nullptr && i < list->GetCount(); ++i) {
        Object* object = (*list)[i];
        if (object != nullptr && PassesVisibility(self->renderer, camera, object, true)) {
            perObject(object);
        }
    }
}

void NoPrelude(GFXDevice*) {}

}  // namespace

// The camera is captured for DrawObjectOverlay, which needs it for each object; it plays no part
// in choosing the objects, as WalkKind does that with the scene's active camera.
void RendererDebugDraw::DrawColliders(Object* cameraObject) {
    WalkKind(
        this, 8, Object::kAttributeCollider,
        [this](GFXDevice* device) {
            SetHeadlight();
            device->AmbientColor = 0x302020FF;
        },
        [this, cameraObject](Object* object) { DrawColliderObject(cameraObject, object); });
}

void RendererDebugDraw::DrawRenderMaps() {
    WalkKind(
        this, 9, Object::kAttributeRenderMap,
        [this](GFXDevice* device) {
            SetHeadlight();
            device->AmbientColor = 0x202030FF;
        },
        [this](Object* object) { DrawRenderMapObject(object); });
}

void RendererDebugDraw::DrawCameras() {
    WalkKind(this, 1, Object::kAttributeCamera, NoPrelude, [this](Object* object) { DrawCameraObject(object); });
}

void RendererDebugDraw::DrawLights() {
    WalkKind(this, 3, Object::kAttributeLight, NoPrelude, [this](Object* object) { DrawLightObject(object); });
}

void RendererDebugDraw::DrawSensors() {
    WalkKind(this, 6, Object::kAttributeSensor, NoPrelude, [this](Object* object) { DrawSensorObject(object); });
}

void RendererDebugDraw::DrawGroups() {
    WalkKind(this, 2, Object::kAttributeGroup, NoPrelude, [this](Object* object) { DrawGroupObject(object); });
}

void RendererDebugDraw::DrawPolygons() {
    WalkKind(this, 7, Object::kAttributePolygon, NoPrelude, [this](Object* object) { DrawPolygonObject(object); });
}

void RendererDebugDraw::DrawSfx() {
    WalkKind(this, 4, Object::kAttributeSfx, NoPrelude, [this](Object* object) { DrawSfxObject(object); });
}

void RendererDebugDraw::DrawProjectors() {
    WalkKind(this, 10, Object::kAttributeProjector, NoPrelude, [this](Object* object) { DrawProjectorObject(object); });
}

void RendererDebugDraw::DrawEmptyObjects() {
    SceneEditTool* tool = scene != nullptr ? scene->GetEditTool() : nullptr;
    GFXDevice* device = GetDevice();
    if (tool == nullptr || device == nullptr || !tool->IsFlagSet(0)) {
        return;
    }
    OverlayDepthState(device);
    // Objects without attributes belong to no kind list, so this walk goes over the whole scene
    // instead of using WalkKind. The first null entry ends it.
    for (u32 i = 0; i < scene->GetObjectCount(); ++i) {
        Object* object = scene->GetObjectAt(i);
        if (object == nullptr) {
            break;
        }
        // With cameraTest false the null camera is not compared with anything.
        if (object->GetAttributeKinds() == 0 && PassesVisibility(renderer, nullptr, object, false)) {
            DrawEmptyObject(object);
        }
    }
}

// [SECTION] Object marks

void RendererDebugDraw::DrawColliderObject(Object* cameraObject, Object* object) {
    const ObjectColliderAttributes* collider =
        static_cast<ObjectColliderAttributes*>(object->GetAttributes(Object::kAttributeCollider));
    // A collider that exists but is disabled is drawn with the outline argument set. Without a
    // collider the result is false, a case that can arise for the face highlight, which Draw
    // passes in without checking its kind.
    const bool outline =
        collider != nullptr && (collider->GetEnabledState() & ObjectColliderAttributes::kStateEnabled) == 0;
    renderer->DrawObjectOverlay(cameraObject, object, 0x804040FF, outline, false, true, false, false, 3.0f, nullptr);
}

void RendererDebugDraw::DrawRenderMapObject(Object* object) {
    const Vector3& scale = object->GetTransform().GetScale();
    const Matrix44& global = object->GetTransform().GetGlobalMatrix();
    // The scale serves as half size, and the corners run around the rectangle so that neighbours
    // share an edge. Scale (2, 1, 1) gives (-2,-1), (-2,1), (2,1), (2,-1), a rectangle 4 wide and
    // 2 high in local space, before the global matrix is applied.
    const Vector3 local[4] = {
        {-scale.x, -scale.y, 0.0f}, {-scale.x, scale.y, 0.0f}, {scale.x, scale.y, 0.0f}, {scale.x, -scale.y, 0.0f}};
    Vector3 corners[4];
    for (u32 i = 0; i < 4; ++i) {
        Matrix44::TransformPoint(corners[i], global, local[i]);
    }
    for (u32 i = 0; i < 4; ++i) {
        // The modulo closes the loop: corner 3 connects to (3 + 1) % 4 = 0.
        AddLine(corners[i], corners[(i + 1) % 4], 0x2020FF80);
    }
}

void RendererDebugDraw::DrawCameraObject(Object* object) {
    GFXDevice* device = GetDevice();
    GFXMaterial* black = materials[kMatBlack];
    const Matrix44 w = Frame(object->GetGlobalPosition(), GlobalRotation(object), Uniform(0.5f));
    device->ClearLightLists();
    device->SetMaterial(black);
    if (black != nullptr) {
        // The material is shared by all users of its slot, so both changes are undone after the
        // mesh. Leaving them in place would make later draws with it half transparent.
        black->SetOpacity(127);
        black->SetFlag0x20(false);
    }
    GFXMesh* camera = meshes[kMeshCamera];
    // The camera mesh may have several subsets, unlike the other marks, which draw subset 0 alone.
    // A missing mesh skips the loop but still reaches the restore below.
    for (u32 s = 0; camera != nullptr && s < camera->GetSubsetCount(); ++s) {
        DrawMeshSubset(camera, s, w);
    }
    if (black != nullptr) {
        black->SetFlag0x20(true);
        black->SetOpacity(255);
    }
}

void RendererDebugDraw::DrawEmptyObject(Object* object) {
    GFXDevice* device = GetDevice();
    Object* camera = scene->GetActiveCamera();
    const Vector3 position = object->GetGlobalPosition();
    const Vector3 eye = camera != nullptr ? camera->GetGlobalPosition() : Vector3{0.0f, 0.0f, 0.0f};
    // Growing the box with distance and view height keeps its size on screen steady: one mesh unit
    // covers about 1.5 percent of the view height. At distance 10 and view height 1 the scale is
    // 0.15.
    float f = (eye - position).Length() * 0.015f * RendererDebugDraw::ViewHeight(camera);
    // The floor keeps the matrix from collapsing when the eye is at the object or when there is no
    // camera, since ViewHeight then returns 0 and the product is 0.
    f = f < 0.001f ? 0.001f : f;
    const Matrix44 w = Frame(position, GlobalRotation(object), Uniform(f));
    device->ClearLightLists();
    GFXMaterial* yellow = materials[kMatYellowGlow];
    device->SetMaterial(yellow);
    if (yellow != nullptr) {
        yellow->SetOpacity(127);
    }
    DrawMeshSubset(meshes[kMeshBox], 0, w);
    if (yellow != nullptr) {
        yellow->SetOpacity(255);
    }
}

void RendererDebugDraw::DrawLightObject(Object* object) {
    const ObjectLightAttributes* light =
        static_cast<ObjectLightAttributes*>(object->GetAttributes(Object::kAttributeLight));
    if (light == nullptr) {
        return;
    }
    GFXDevice* device = GetDevice();
    // Bit 0 of the light's flags picks between the two colours. The material is shared, so its
    // opacity is put back to 255 at the end, also for light types that draw nothing.
    GFXMaterial* material = materials[(light->GetFlags() & 0x1) != 0 ? kMatYellowGlow : kMatOrangeGlow];
    device->SetMaterial(material);
    if (material != nullptr) {
        material->SetOpacity(127);
    }
    device->ClearLightLists();
    const Vector3 position = object->GetGlobalPosition();
    if (light->GetType() == 1) {
        // Type 1 shows its reach as a wire sphere that follows the scaled range, plus a ball of
        // fixed scale 0.2 that marks the position however large the range is.
        DrawWireSphere(position, light->GetScaledRange());
        DrawMeshSubset(meshes[kMeshSphere], 0, Frame(position, Quaternion::Identity(), Uniform(0.2f)));
    } else if (light->GetType() == 2) {
        const Quaternion q = GlobalRotation(object);
        // Type 2 is an arrow along the object's local -z, at a fixed size. The negative z scale
        // turns the mesh round: a shaft of unit length starting at its origin runs from the
        // position to 0.7 along -z, where the head takes over and adds 0.3, for a total of 1.
        const Matrix44 shaft = Frame(position, q, {0.1f, 0.1f, -0.7f});
        DrawMeshSubset(meshes[kMeshCylinder], 0, shaft);
        Matrix44 head;
        Matrix44::SetTranslationRotation(head, position, q);
        Vector3 along;
        // The offset is turned while the matrix holds rotation alone. After ScaleRows the z row
        // would carry the factor -0.3 and the offset of -0.7 would come out as 0.21 on the wrong
        // side.
        Matrix44::RotateVector(along, head, {0.0f, 0.0f, -0.7f});
        head.SetRow(3, position + along);
        Matrix44::ScaleRows(head, {0.2f, 0.2f, -0.3f});
        DrawMeshSubset(meshes[kMeshCone], 0, head);
    }
    if (material != nullptr) {
        material->SetOpacity(255);
    }
}

void RendererDebugDraw::DrawSensorObject(Object* object) {
    const ObjectSensorAttributes* sensors =
        static_cast<ObjectSensorAttributes*>(object->GetAttributes(Object::kAttributeSensor));
    if (sensors == nullptr) {
        return;
    }
    GFXDevice* device = GetDevice();
    GFXMaterial* purple = materials[kMatPurpleGlow];
    const Transform& node = object->GetTransform();
    const Vector3 position = object->GetGlobalPosition();
    const Quaternion rotation = GlobalRotation(object);
    const auto opacity = [purple](u8 value) {
        if (purple != nullptr) {
            purple->SetOpacity(value);
        }
    };
    for (u32 i = 0; i < sensors->GetSensorCount(); ++i) {
        const SensorRecord* record = sensors->GetSensorAt(i);
        if (record->shape < SensorRecord::kShapeSphere || record->shape > SensorRecord::kShapeCapsule) {
            return;
        }
        OverlayDepthState(device);
        device->ClearLightLists();
        device->SetMaterial(purple);
        // The active flag adds a faint solid fill to boxes and spheres; their wire shape is drawn
        // in either state.
        const bool active = (record->flags & SensorRecord::kFlagActive) != 0;
        if (record->shape == SensorRecord::kShapeBox) {
            Box box;
            sensors->GetSensorScaledBox(box, i);
            const Vector3 extent = box.max - box.min;
            const Vector3 h = extent * 0.5f;
            // The centre is computed in the object's space. It is turned without the object's
            // translation, which the line after the conversion adds.
            Vector3 c = (box.min + box.max) * 0.5f;
            node.LocalToGlobal(c, false, true, false, true);
            c = c + position;
            Matrix44 turn;
            Matrix44::SetTranslationRotation(turn, c, rotation);
            Vector3 corner[8];
            for (u32 k = 0; k < 8; ++k) {
                // Bit 0 of k selects x, bit 1 selects z and bit 2 selects y. For k = 6 the corner
                // is (-h.x, +h.y, +h.z).
                const Vector3 local = {(k & 1) != 0 ? h.x : -h.x, (k & 4) != 0 ? h.y : -h.y, (k & 2) != 0 ? h.z : -h.z};
                Matrix44::TransformPoint(corner[k], turn, local);
            }
            // Corners 0-3 the face of -y, 4-7 that of +y, each a loop
            // (x, z): (-,-) (+,-) (+,+) (-,+).
            static const u32 kLoop[4] = {0, 1, 3, 2};
            for (u32 face = 0; face < 2; ++face) {
                for (u32 k = 0; k < 4; ++k) {
                    // The loop table visits corners as 0, 1, 3, 2 because plain counting would
                    // cross the face diagonally. On the upper face the last edge runs from 4 + 2 =
                    // 6 back to 4.
                    AddLine(corner[face * 4 + kLoop[k]], corner[face * 4 + kLoop[(k + 1) % 4]], 0xFF00FF80);
                }
            }
            for (u32 k = 0; k < 4; ++k) {
                // Joins each lower corner to the one above it, which completes the twelve edges.
                AddLine(corner[kLoop[k]], corner[4 + kLoop[k]], 0xFF00FF80);
            }
            if (active) {
                opacity(63);
                // The mesh takes the full extent where the corners used half of it, so fill and
                // lines coincide for a mesh that spans -0.5 to 0.5 on each axis.
                DrawMeshSubset(meshes[kMeshSolidBox], 0, Frame(c, rotation, extent));
            }
        } else if (record->shape == SensorRecord::kShapeCapsule) {
            opacity(127);
            const Vector3& s = node.GetScale();
            Vector3 z;
            node.GetGlobalZAxis(z);
            // The cylinder starts half its length up the global z axis and is scaled by -s.z, so a
            // mesh running from its origin along z ends the same distance on the other side. With
            // s.z = 2 it goes from +1 to -1 around the position. The radius comes from s.x; s.y
            // has no effect.
            DrawMeshSubset(meshes[kMeshCylinder], 0, Frame(position + z * (0.5f * s.z), rotation, {s.x, s.x, -s.z}));
        } else {
            Sphere sphere = {};
            sensors->GetSensorWorldCenter(sphere, i);
            opacity(127);
            DrawWireSphere(sphere.center, sphere.radius);
            if (active) {
                opacity(63);
                DrawMeshSubset(meshes[kMeshSphere], 0, Frame(sphere.center, Quaternion::Identity(),
                                                             Uniform(sphere.radius)));
            }
        }
        // Restored for each sensor, so the next turn or the next overlay starts from an opaque
        // material.
        opacity(255);
    }
}

void RendererDebugDraw::DrawGroupObject(Object* object) {
    GFXDevice* device = GetDevice();
    GFXMaterial* green = materials[kMatGreenGlow];
    const Vector3 position = object->GetGlobalPosition();
    device->ClearLightLists();
    device->SetMaterial(green);
    if (green != nullptr) {
        green->SetOpacity(127);
    }
    // Wire and ball share the scale 0.1 so that they coincide, the ball at half the opacity of the
    // circles. The object's own scale is left out, so groups have one size of mark.
    DrawWireSphere(position, 0.1f);
    if (green != nullptr) {
        green->SetOpacity(63);
    }
    Matrix44 w;
    Matrix44::SetTranslationRotation(w, position, Quaternion::Identity());
    Matrix44::ScaleUniform(w, 0.1f);
    DrawMeshSubset(meshes[kMeshSphere], 0, w);
    if (green != nullptr) {
        green->SetOpacity(255);
    }
}

void RendererDebugDraw::DrawPolygonObject(Object* object) {
    const ObjectPolygonAttributes* polygon =
        static_cast<ObjectPolygonAttributes*>(object->GetAttributes(Object::kAttributePolygon));
    if (polygon == nullptr) {
        return;
    }
    const Matrix44& global = object->GetTransform().GetGlobalMatrix();
    for (u32 i = 0; i < polygon->GetTriangleCount(); ++i) {
        const ObjectPolygonAttributes::Triangle& t = polygon->GetTriangleAt(i);
        Vector3 a;
        Vector3 b;
        Vector3 c;
        Matrix44::TransformPoint(a, global, t.corners[0]);
        Matrix44::TransformPoint(b, global, t.corners[1]);
        Matrix44::TransformPoint(c, global, t.corners[2]);
        // Three lines are queued per triangle, and an edge shared by two triangles is queued
        // twice: 100 triangles cost 300 entries in the world queue.
        AddLine(a, b, 0x640064FF);
        AddLine(b, c, 0x640064FF);
        AddLine(a, c, 0x640064FF);
    }
}

void RendererDebugDraw::DrawSfxObject(Object* object) {
    const ObjectSfxAttributes* sfx = static_cast<ObjectSfxAttributes*>(object->GetAttributes(Object::kAttributeSfx));
    if (sfx == nullptr) {
        return;
    }
    GFXDevice* device = GetDevice();
    GFXMaterial* blue = materials[kMatBlueGlow];
    const auto opacity = [blue](u8 value) {
        if (blue != nullptr) {
            blue->SetOpacity(value);
        }
    };
    // Bound once for the whole method; from here on the draws differ in opacity, not in material.
    device->SetMaterial(blue);
    const Transform& node = object->GetTransform();
    const Quaternion global = GlobalRotation(object);
    const Vector3& scale = node.GetScale();
    // Takes its point by value, so the converted copy is returned and the stored offset stays as
    // it was.
    const auto toGlobal = [&node](Vector3 p) {
        node.LocalToGlobal(p, true, true, true, true);
        return p;
    };

    for (u32 e = 0; e < sfx->GetParticleSystemCount(); ++e) {
        const GFXParticleSystemInstance* emitter = sfx->GetParticleSystemAt(e);
        const GFXParticleSystem* system = emitter != nullptr ? emitter->GetParticleSystem() : nullptr;
        if (system == nullptr) {
            continue;
        }
        const Vector3 p = toGlobal(emitter->GetOffsetPosition());
        OverlayDepthState(device);
        device->ClearLightLists();
        opacity(127);
        DrawWireSphere(p, 0.1f);
        const Quaternion& stored = emitter->GetOffsetRotation();
        Quaternion r;
        // For a unit quaternion (x, y, z, -w) is the conjugate with its sign flipped, which stands
        // for the inverse rotation. A quarter turn about z, (0, 0, 0.707, 0.707), becomes (0, 0,
        // 0.707, -0.707), a quarter turn the other way. The inverse is then combined with the
        // object's rotation.
        Quaternion::Multiply(r, Quaternion{stored.x, stored.y, stored.z, -stored.w}, global);
        // Both parameters are read whatever the shape is: the cone uses the angle, while the
        // sphere, line, disc and ring use the radius through spread.
        const float angle = system->GetShapeParameter(0);
        const float radius = system->GetShapeParameter(1);
        const Vector3 spread = {radius * scale.x, radius * scale.y, radius * scale.z};
        switch (system->GetEmitterShape()) {
            case GFXParticleSystem::kShapeCone: {
                // Integer division gives 31, fainter than the 127 of the wire marks because the
                // cone is a solid mesh.
                opacity(127 / 4);
                // The tangent of the angle is the cone's radius at unit height: an angle of pi / 4
                // gives 1. Close to a right angle it grows without bound, for example to about
                // 1256 at 1.57, so it is capped at 100.
                float t = std::tan(angle);
                t = t > 100.0f ? 100.0f : t;
                Matrix44 w;
                Matrix44::SetTranslationRotation(w, p, r);
                Vector3 along;
                // The cone is moved one unit along local -z, so with its base at the mesh origin
                // and a height of 1 its tip lies on the emitter and it opens towards -z. As in the
                // light arrow, the turn has to come before the rows are scaled.
                Matrix44::RotateVector(along, w, {0.0f, 0.0f, -1.0f});
                w.SetRow(3, p + along);
                Matrix44::ScaleRows(w, {t, t, 1.0f});
                DrawMeshSubset(meshes[kMeshCone], 0, w);
                break;
            }
            case GFXParticleSystem::kShapeSphere: {
                Quaternion yz;
                Quaternion xz;
                Quaternion::SetFromAxisAngle(yz, {0.0f, -1.0f, 0.0f}, kPi * 0.5f);
                Quaternion::SetFromAxisAngle(xz, {1.0f, 0.0f, 0.0f}, kPi * 0.5f);
                // The turns of DrawWireSphere are repeated here because that method takes a single
                // radius, while spread can differ per axis.
                for (const Quaternion& q : {yz, xz, Quaternion::Identity()}) {
                    DrawMeshSubset(meshes[kMeshCircle], 0, Frame(p, q, spread));
                }
                break;
            }
            case GFXParticleSystem::kShapeLine:
                // Zero scale in y and z flattens the circle into a segment reaching spread.x to
                // either side of the emitter along its local x axis.
                DrawMeshSubset(meshes[kMeshCircle], 0, Frame(p, r, {spread.x, 0.0f, 0.0f}));
                break;
            case GFXParticleSystem::kShapeDisc:
            case GFXParticleSystem::kShapeRing:
                DrawMeshSubset(meshes[kMeshCircle], 0, Frame(p, r, spread));
                break;
            default:
                break;
        }
        for (u32 a = 0; a < sfx->GetAttractorCount(); ++a) {
            const ObjectSfxAttractor* attractor = sfx->GetAttractorAt(a);
            if (attractor != nullptr) {
                DrawMeshSubset(meshes[kMeshAxes], 0,
                               Frame(toGlobal(attractor->localPoints[0]), Quaternion::Identity(), Uniform(0.1f)));
            }
        }
        const ParticleStepSettings& settings = emitter->GetSettings();
        if ((settings.options & ParticleStepSettings::kOptionKillBox) != 0) {
            // The matrix starts from the identity and takes nothing from the object, so the box
            // limits are used as world coordinates. Limits (0,0,0) and (4,2,2) give scale (4,2,2)
            // and centre (2,1,1).
            Matrix44 w = Matrix44::Identity();
            Matrix44::ScaleRows(w, settings.killBoxMax - settings.killBoxMin);
            w.SetRow(3, (settings.killBoxMin + settings.killBoxMax) * 0.5f);
            DrawMeshSubset(meshes[kMeshBracketBox], 0, w);
        }
        opacity(255);
    }

    for (u32 t = 0; t < sfx->GetPolygonTrailCount(); ++t) {
        const GFXPolygonTrailInstance* trail = sfx->GetPolygonTrailAt(t);
        if (trail == nullptr) {
            continue;
        }
        const Vector3 first = toGlobal(trail->GetFirstPoint());
        const Vector3 second = toGlobal(trail->GetSecondPoint());
        opacity(127);
        Matrix44 w = Matrix44::Identity();
        // No rotation is needed if the segment mesh runs from its origin to (1,1,1): scaling by
        // the difference moves its far end onto the second point. From (1,0,0) to (3,2,0) the
        // scale is (2,2,0), and the far end lands on (3,2,0). Row 3 is written last so that the
        // scaling cannot affect it.
        Matrix44::ScaleRows(w, second - first);
        w.SetRow(3, first);
        DrawMeshSubset(meshes[kMeshSegment], 0, w);
        opacity(255);
    }
}

void RendererDebugDraw::DrawProjectorObject(Object* object) {
    const ObjectProjectorAttributes* projector =
        static_cast<ObjectProjectorAttributes*>(object->GetAttributes(Object::kAttributeProjector));
    if (projector == nullptr) {
        return;
    }
    const Plane* p = projector->GetFrustum().planes;
    Vector3 corner[8];
    // Each entry shares one plane with the next, and the last with the first, so consecutive
    // corners are joined by an edge and the loops below trace outlines instead of diagonals.
    // Corners 0-3 lie on plane 5 and corners 4-7 on plane 4.
    const u32 sides[4][2] = {{1, 2}, {0, 2}, {0, 3}, {1, 3}};
    // A corner whose planes do not meet in one point stays at the origin.
    for (u32 i = 0; i < 4; ++i) {
        corner[i] = {0.0f, 0.0f, 0.0f};
        corner[i + 4] = {0.0f, 0.0f, 0.0f};
        SceneEditTool::IntersectThreePlanes(p[sides[i][0]], p[sides[i][1]], p[5], corner[i]);
        SceneEditTool::IntersectThreePlanes(p[sides[i][0]], p[sides[i][1]], p[4], corner[i + 4]);
    }
    const Vector3 position = object->GetGlobalPosition();
    const u32 color = 0x20FF2080;
    for (u32 i = 0; i < 4; ++i) {
        // These lines stop at the midpoint between the object and corners 0-3. From the origin
        // towards (4, 2, -10) the line ends at (2, 1, -5).
        AddLine(position, (position + corner[i]) * 0.5f, color);
    }
    for (u32 i = 0; i < 4; ++i) {
        AddLine(corner[i], corner[(i + 1) % 4], color);
    }
    for (u32 i = 0; i < 4; ++i) {
        AddLine(corner[4 + i], corner[4 + (i + 1) % 4], color);
    }
    for (u32 i = 0; i < 4; ++i) {
        AddLine(corner[i], corner[i + 4], color);
    }
}

// [SECTION] Selected

void RendererDebugDraw::DrawBounds(Object* object) {
    GFXDevice* device = GetDevice();
    const Sphere& sphere = object->GetBoundingSphere();
    // An object with a radius near zero gets no sphere, but its box lines below are still queued.
    if (sphere.radius >= 1e-6f) {
        OverlayDepthState(device);
        device->ClearLightLists();
        GFXMaterial* blue = materials[kMatBlueGlow];
        if (blue != nullptr) {
            blue->SetOpacity(255);
        }
        device->SetMaterial(blue);
        DrawWireSphere(sphere.center, sphere.radius);
    }
    const Box& box = object->GetBoundingBox();
    const Vector3& a = box.min;
    const Vector3& b = box.max;
    // The x and z pairs go round the box in order, so neighbours form an edge. Two rings at the
    // lowest and highest y plus four uprights make twelve lines. They are queued as they stand,
    // without the object's transform, so the box stays aligned with the world axes.
    const float xz[4][2] = {{a.x, a.z}, {b.x, a.z}, {b.x, b.z}, {a.x, b.z}};
    for (float y : {a.y, b.y}) {
        for (u32 k = 0; k < 4; ++k) {
            const u32 n = (k + 1) % 4;
            AddLine({xz[k][0], y, xz[k][1]}, {xz[n][0], y, xz[n][1]}, 0x008080FF);
        }
    }
    for (u32 k = 0; k < 4; ++k) {
        AddLine({xz[k][0], a.y, xz[k][1]}, {xz[k][0], b.y, xz[k][1]}, 0x008080FF);
    }
}

namespace {

// The axis arrives as a number in a float: 0 is x, 1 is y and anything else is z. The exact
// comparison works because small whole numbers are represented exactly.
Vector3 CapsuleAxis(float code, float halfLength) {
    if (code == 0.0f) {
        return {halfLength, 0.0f, 0.0f};
    }
    return code == 1.0f ? Vector3{0.0f, halfLength, 0.0f} : Vector3{0.0f, 0.0f, halfLength};
}

}  // namespace

void RendererDebugDraw::DrawDynamicsBody(Object* object) {
    const DYNController* body = object->GetDynamicsController();
    if ((object->GetControllerFlags() & Object::kControllerDynamics) == 0 || body == nullptr) {
        return;
    }
    const u16 state = body->GetStateFlags();
    // Green means enabled and not idle; a body that is disabled or idle is red. Both colours have
    // alpha 0x88, so the shapes are translucent.
    const u32 g = (state & DYNController::kStateEnabled) != 0 && (state & DYNController::kStateIdle) == 0
                      ? 0x40FF4088
                      : 0xFF404088;
    const Transform& node = object->GetTransform();
    const Quaternion rotation = GlobalRotation(object);
    const Vector3 o = body->GetBodyOffset();
    const auto turned = [&node](Vector3 p, bool shear) {
        node.LocalToGlobal(p, true, true, false, shear);
        return p;
    };
    // size.x is the radius, size.y the distance between the centres of the two end spheres, and
    // size.z the axis code. Size (0.5, 2, 1) puts spheres of radius 0.5 at -1 and +1 on y, for a
    // total length of 3. The ends are converted separately, so the cylinder follows the object's
    // turn.
    const auto capsule = [&](const Vector3& centre, const Vector3& size) {
        const Vector3 half = CapsuleAxis(size.z, size.y * 0.5f);
        const Vector3 a = turned(centre - half, true);
        const Vector3 b = turned(centre + half, true);
        AddCylinder(a, b, size.x, g);
        AddSphere(a, size.x, g);
        AddSphere(b, size.x, g);
    };
    const Vector3& size = body->GetShapeSize();
    switch (body->GetBodyType()) {
        case DYNController::kBodySphere:
            AddSphere(turned(o, false), size.x, g);
            break;
        case DYNController::kBodyBox:
            AddOrientedBox(turned(o, false), rotation, size, g);
            AddOrientedBracketBox(turned(o, false), rotation, size, g);
            break;
        case DYNController::kBodyCapsule:
            capsule(o, size);
            break;
        case DYNController::kBodyComposite:
            for (u32 i = 0; i < body->GetCompositeGeometryCount(); ++i) {
                const DYNController::CompositeGeometry& part = body->GetCompositeGeometryAt(i);
                // A part's offset is relative to the body offset, so the two are added in the
                // object's space before the conversion. Parts use the same kind codes as whole
                // bodies.
                const Vector3 at = o + part.offset;
                if (part.kind == DYNController::kBodySphere) {
                    AddSphere(turned(at, true), part.size.x, g);
                } else if (part.kind == DYNController::kBodyBox) {
                    AddOrientedBox(turned(at, true), node.GetRotation(), part.size, g);
                    AddOrientedBracketBox(turned(at, true), node.GetRotation(), part.size, g);
                } else if (part.kind == DYNController::kBodyCapsule) {
                    capsule(at, part.size);
                }
            }
            break;
        default:
            break;
    }

    const Vector3 position = object->GetGlobalPosition();
    for (u32 i = 0; i < body->GetJointCount(); ++i) {
        // Joints are reached through their keys, and a key that finds nothing is skipped. Values
        // 0-2 hold the anchor in the object's space.
        const DYNController::Joint* joint = body->FindJoint(body->GetJointKeyAt(i));
        if (joint == nullptr) {
            continue;
        }
        const float* v = joint->values;
        const Vector3 anchor = turned({v[0], v[1], v[2]}, true);
        if (joint->kind == DYNController::kJointBall) {
            AddLine(position, anchor, 0x40FF40FF);
            // An ID of 0 stands for no second object. If the ID is set but the scene does not know
            // the object, the line from this object to the anchor still appears.
            Object* other = joint->otherObjectID != 0 && scene != nullptr ? scene->GetObjectByID(joint->otherObjectID)
                                                                          : nullptr;
            if (other != nullptr) {
                AddLine(anchor, other->GetGlobalPosition(), 0x40FF40FF);
            }
        } else if (joint->kind == DYNController::kJointHinge2) {
            const Box& box = object->GetBoundingBox();
            // Half the diagonal of the bounding box sets the size of the mark, so it suits small
            // and large objects alike. A box of 2 by 1 by 2 has diagonal 3, so c is 1.5, the
            // ball's radius 0.075, and an axis of unit length is drawn 0.5 long.
            const float c = (box.max - box.min).Length() * 0.5f;
            AddSphere(anchor, c / 20.0f, 0x40FF40FF);
            for (u32 axis = 0; axis < 2; ++axis) {
                // The two axes follow the anchor: values 3-5 and values 6-8. They are directions,
                // so the translation is left out when they are converted.
                Vector3 d = {v[3 + 3 * axis], v[4 + 3 * axis], v[5 + 3 * axis]};
                node.LocalToGlobal(d, false, true, false, true);
                AddLine(anchor, anchor + d * (c / 3.0f), 0x40FF40FF);
            }
        }
    }
}

void RendererDebugDraw::DrawSoundRanges(Object* object) {
    const SoundController* sound = object->GetSoundController();
    if ((object->GetControllerFlags() & Object::kControllerSound) == 0 || sound == nullptr || !sound->IsSpatialized()) {
        return;
    }
    GFXDevice* device = GetDevice();
    device->ClearLightLists();
    OverlayDepthState(device);
    GFXMaterial* cyan = materials[kMatCyanGlow];
    device->SetMaterial(cyan);
    const float d = sound->GetReferenceDistance();
    const float k = sound->GetRolloffFactor();
    const Vector3 position = object->GetGlobalPosition();
    // Draws eight spheres at the distances where the gain falls to 1, 1/2, 1/3 and so on to 1/8,
    // with the gain as opacity.
    for (u32 i = 0; i < 8; ++i) {
        // With d = 2 and k = 0.5 the radii are 2, 6, 10 and so on. A rolloff close to 0 would
        // divide by almost nothing, so the radius then stays at d and the spheres coincide.
        const float r = std::fabs(k) < 1e-6f ? d : d + static_cast<float>(i) * d / k;
        // The inverse distance formula; with r from above it reduces to 1 / (1 + i). For d = 2, k
        // = 0.5 and r = 6 it gives 2 / (2 + 4 * 0.5) = 0.5, an opacity of 127.
        const float g = d / (d + (r - d) * k);
        if (cyan != nullptr) {
            cyan->SetOpacity(OpacityFraction(g));
        }
        DrawWireSphere(position, r);
    }
    if (cyan != nullptr) {
        cyan->SetOpacity(255);
    }
}
