// RendererRenderMapPasses: planar reflection and refraction passes.
//
// [SECTION] life
// [SECTION] selection
// [SECTION] one pass
// [SECTION] run

#include "EngineCore/HighLevel/Rendering/RendererRenderMapPasses.h"

#include <cmath>

#include "EngineCore/HighLevel/Object/Object.h"
#include "EngineCore/HighLevel/Object/ObjectAttributes/ObjectCameraAttributes.h"
#include "EngineCore/HighLevel/Object/ObjectAttributes/ObjectRenderMapAttributes.h"
#include "EngineCore/HighLevel/Object/ObjectFactory.h"
#include "EngineCore/HighLevel/Rendering/Renderer.h"
#include "EngineCore/HighLevel/Rendering/RendererOcclusion.h"
#include "EngineCore/HighLevel/Scene/Scene.h"
#include "EngineCore/LowLevel/Core/Math/Quaternion.h"
#include "EngineCore/LowLevel/Core/Math/Transform.h"
#include "EngineCore/LowLevel/Graphics/GFXDevice/GFXDevice.h"
#include "EngineCore/LowLevel/Graphics/GFXDevice/GFXRenderTarget.h"
#include "EngineCore/LowLevel/Graphics/GFXRenderMap.h"
#include "EngineCore/LowLevel/Graphics/GFXTexture.h"

namespace {

// Render-to-texture targets are not drawn upside down on this device.
constexpr u8 kTextureTargetFlip = 0;

ObjectCameraAttributes* CameraOf(const Object* object) {
    return object != nullptr ? static_cast<ObjectCameraAttributes*>(object->GetAttributes(Object::kAttributeCamera))
                             : nullptr;
}

bool IsParented(const Object* object) {
    // The flag and the pointer must both agree before the parent is followed. The object itself
    // must not be null.
    return (object->GetStateFlags() & Object::kStateHasParent) != 0 && object->GetParent() != nullptr;
}

bool IsFadedOut(const Object* object) {
    // The walk covers the object and its chain of parents, so one faded-out ancestor hides
    // everything below it.
    for (const Object* o = object; o != nullptr; o = IsParented(o) ? o->GetParent() : nullptr) {
        // The negated comparison also treats a fade factor that is not a number as faded out.
        if ((o->GetStateFlags() & Object::kStateDistanceFade) != 0 && !(o->GetFadeFactor() >= 1e-6f)) {
            return true;
        }
    }
    return false;
}

Vector3 Reflect(const Vector3& v, const Vector3& n) {
    // Mirrors a direction at a plane through the origin and needs a normal of length 1. For v =
    // (1, -1, 0) and n = (0, 1, 0) the dot product is -1 and the result is (1, 1, 0).
    return v - n * (2.0f * Vector3::Dot(v, n));
}

// Post effects run on the target when one of its effects is on and the
// device has not suspended them.
bool PostEffectsOn(const GFXDevice* device, const GFXRenderTarget* target) {
    // A null target gives false, so a true result also tells Run that it may use the target.
    if (target == nullptr || device->PostEffectsSuspended != 0) {
        return false;
    }
    for (bool on : target->effectEnabled) {
        if (on) {
            return true;
        }
    }
    return false;
}

GFXRenderMap* MapWithTexture(Resource* resource) {
    // A null resource, another resource type and a map without a texture all come back as null,
    // which lets RunPass make a single check.
    GFXRenderMap* map = dynamic_cast<GFXRenderMap*>(resource);
    return map != nullptr && map->GetTexture() != nullptr ? map : nullptr;
}

}  // namespace

// [SECTION] life

RendererRenderMapPasses::RendererRenderMapPasses() {
    // Without a current factory no camera is created here; Run tests for that before it uses the
    // camera.
    if (ObjectFactory* factory = ObjectFactory::GetCurrent()) {
        passCamera = factory->CreateObject(Object::kAttributeCamera, 0);
    }
}

RendererRenderMapPasses::~RendererRenderMapPasses() {
    if (passCamera != nullptr) {
        passCamera->Release();
        passCamera = nullptr;
    }
    surfaces.Free();
    spare.Free();
}

// [SECTION] selection

void RendererRenderMapPasses::SelectSurfaces(Object* camera) {
    surfaces.Clear(false);
    Scene* scene = renderer->scene;
    // The ocean's surface goes first and skips the visibility, fade, view and occlusion tests
    // below.
    if (scene->HasOcean() && scene->GetOceanReflectionObject() != nullptr) {
        surfaces.Add(scene->GetOceanReflectionObject());
    }
    RendererOcclusion* occlusion = renderer->occlusion;
    ObjectCameraAttributes* cameraAtt = CameraOf(camera);
    for (u32 i = 0; i < scene->GetObjectCount(); ++i) {
        Object* object = scene->GetObjectAt(i);
        // The ocean's surface was handled above; adding it again would run both of its passes
        // twice.
        if (object == nullptr || object == scene->GetOceanReflectionObject() ||
            object->GetAttributes(Object::kAttributeRenderMap) == nullptr) {
            continue;
        }
        // The object's own flag is tested first and its parents' visibility after it. The view
        // test comes last and depends on the camera frustum that Run copies into the renderer
        // before this call.
        if ((object->GetStateFlags() & Object::kStateVisible) == 0 ||
            (IsParented(object) && !Object::IsVisibleInHierarchy(object->GetParent())) || IsFadedOut(object) ||
            !renderer->IsObjectInView(object)) {
            continue;
        }
        if (occlusion != nullptr && occlusion->enabled != 0 && occlusion->IsOccluded(cameraAtt, object)) {
            continue;
        }
        surfaces.Add(object);
    }
}

// [SECTION] one pass

void RendererRenderMapPasses::RunPass(Object* camera, ObjectRenderMapAttributes* att, const Plane& plane,
                                      bool reflection, const View& view) {
    GFXRenderMap* map = MapWithTexture(reflection ? att->GetReflectionMap() : att->GetRefractionMap());
    ObjectCameraAttributes* passAtt = CameraOf(passCamera);
    if (map == nullptr || passAtt == nullptr) {
        return;
    }
    const Transform& cameraNode = camera->GetTransform();
    Vector3 p;
    cameraNode.GetGlobalTranslation(p);
    const Vector3 n = plane.Normal();
    const float side = plane.Distance(p);
    // The eye must be in front of the plane. On or behind it neither pass runs, and the negated
    // test also stops a distance that is not a number. Nothing has been changed on the device yet.
    if (!(side > 1e-6f)) {
        return;
    }
    // The reflection keeps the side the camera is on and the refraction the opposite one. A
    // surface at y = 2 is (0, 1, 0, -2); flipped it is (0, -1, 0, 2), which is positive below the
    // surface.
    const Plane nearPlane = reflection ? plane : Plane{-plane.a, -plane.b, -plane.c, -plane.d};
    const ObjectRenderMapAttributes::Pass& settings = reflection ? att->GetReflection() : att->GetRefraction();
    // Positive up to the clip offset above the surface: with an offset of 50, a point 10 above
    // gives 40 and a point 60 above gives -10. It is passed on for reflections alone.
    const Plane farPlane = {-plane.a, -plane.b, -plane.c, att->GetReflectionClipOffset() - plane.d};

    GFXDevice* device = renderer->device;
    GFXRenderTarget* target = device->GetRenderTarget();
    bool direct = false;
    if (device->Caps.Framebuffers != 0) {
        map->ResizeToDesired();
        // Checked again because the resize above may have changed the texture or framebuffer. If
        // drawing straight into the texture is not possible, the pass draws into the current
        // target and copies the picture afterwards.
        if (map->GetTexture() != nullptr && map->GetFramebuffer() != 0) {
            direct = device->SetTextureRenderTarget(map->GetTexture());
        }
    }
    if (!direct) {
        map->Resize(static_cast<u16>(view.windowW), static_cast<u16>(view.windowH));
    }
    float saved[4] = {0.0f, 0.0f, 1.0f, 1.0f};
    if (target != nullptr) {
        target->GetViewport(saved);
        float viewport[4] = {0.0f, 0.0f, 1.0f, 1.0f};
        const GFXTexture* texture = map->GetTexture();
        // The fallback draws into just the part of the window that the texture covers, capped at
        // the whole window: a texture 512 wide in a window 1024 wide gives 0.5. A direct pass uses
        // the full viewport.
        if (!direct && texture != nullptr && view.windowW > 0.0f && view.windowH > 0.0f) {
            viewport[2] = std::fmin(1.0f, static_cast<float>(texture->GetWidth()) / view.windowW);
            viewport[3] = std::fmin(1.0f, static_cast<float>(texture->GetHeight()) / view.windowH);
        }
        target->SetViewport(viewport);
    }

    // The pass camera.
    Transform& node = passCamera->GetTransform();
    Quaternion rotation;
    if (reflection) {
        Vector3 x;
        Vector3 y;
        Vector3 z;
        cameraNode.GetGlobalXAxis(x);
        cameraNode.GetGlobalYAxis(y);
        cameraNode.GetGlobalZAxis(z);
        const Vector3 mx = Vector3::Normalize(Reflect(x, n));
        // Mirroring all three axes turns a right-handed set into a left-handed one, or the
        // reverse, which no rotation can express. Negating y restores the handedness so that a
        // quaternion can be built; the picture is then vertically flipped.
        const Vector3 my = -Vector3::Normalize(Reflect(y, n));
        const Vector3 mz = Vector3::Normalize(Reflect(z, n));
        Quaternion::SetFromAxes(rotation, mx, my, mz);
        // Moves the eye by twice its distance along the normal to the mirrored position. For an
        // eye at y = 5 and a surface at y = 2, side is 3 and the new height is -1.
        node.SetTranslation(p - n * (2.0f * side), Transform::kSpaceGlobal);
        node.SetRotation(rotation, Transform::kSpaceGlobal);
        passCamera->UpdateTransformHierarchy(true);
    } else {
        // The refraction sees the scene from the camera's own position and rotation; the flipped
        // plane and the map's settings make the difference.
        cameraNode.GetGlobalRotation(rotation);
        node.SetTranslation(p, Transform::kSpaceGlobal);
        node.SetRotation(rotation, Transform::kSpaceGlobal);
        node.Update();
        passCamera->NotifyTransformChanged();
        passCamera->UpdateBoundingBox();
        passCamera->UpdateTransformHierarchy(true);
    }
    const ObjectCameraAttributes* cameraAtt = CameraOf(camera);
    passAtt->SetFieldOfView(cameraAtt->GetFieldOfView());
    passAtt->SetStereoEyeOffset(cameraAtt->GetStereoEyeOffset());
    passAtt->SetStereoFocalDistance(cameraAtt->GetStereoFocalDistance());
    // A direct pass fills the whole texture, so the viewport's ratio alone corrects the aspect;
    // the fallback also has to take the window's shape into account.
    passAtt->SetAspectRatioFactor((direct ? view.scaleRatio : view.viewAspectInverse) *
                                  cameraAtt->GetAspectRatioFactor());
    passAtt->SetFarClipDistance(settings.viewDistance);

    // Set ahead of BeginFrame so that the frame starts with the map's own color.
    device->ClearColor = settings.clearColor;
    if (device->BeginFrame(true, true, true)) {
        device->FlipProjection = kTextureTargetFlip;
        device->FogColor = settings.fogColor;
        device->FogDensity = settings.fogDensity;
        const u32 fogFlag =
            reflection ? ObjectRenderMapAttributes::kFlagReflectionFog : ObjectRenderMapAttributes::kFlagRefractionFog;
        // One of the switches A and B is on in each pass: the map's fog flag selects B, and
        // without it A is on. C stays off both ways.
        renderer->fogSwitchB = (att->GetFlags() & fogFlag) != 0 ? 1 : 0;
        renderer->fogSwitchA = renderer->fogSwitchB != 0 ? 0 : 1;
        renderer->fogSwitchC = 0;
        renderer->fogValueA = settings.fogParameterA;
        renderer->fogValueB = 1.0f;
        renderer->fogValueC = 0.0f;
        // These marks must be up for the whole nested frame; DrawOcean, for one, returns when
        // either is set.
        renderer->reflectionPass = reflection ? 1 : 0;
        renderer->refractionPass = reflection ? 0 : 1;
        renderer->fogSetByPass = 1;
        passAtt->SetRenderMap(map);

        renderer->RenderSceneFrame(passCamera, &nearPlane, reflection ? &farPlane : nullptr);

        // The map is attached for the nested frame alone, and the marks are cleared again so that
        // the view's own frame is not taken for a pass.
        passAtt->SetRenderMap(nullptr);
        renderer->reflectionPass = 0;
        renderer->refractionPass = 0;
        renderer->fogSetByPass = 0;
        device->FlipProjection = 0;
        device->ResetRenderState();
        // A direct pass already has its picture in the texture and just needs the default target
        // back. The fallback copies the picture before the viewport is restored below.
        if (direct) {
            device->SetDefaultRenderTarget();
        } else if (target != nullptr) {
            target->CopyToTexture(map->GetTexture());
        }
    } else if (direct) {
        device->SetDefaultRenderTarget();
    }
    // Reached whether or not the frame started, so the next pass and the main view find the
    // viewport they left.
    if (target != nullptr) {
        target->SetViewport(saved);
    }
}

// [SECTION] run

bool RendererRenderMapPasses::Run() {
    // Each exit of this method returns true, whether or not a pass was drawn.
    if (renderer == nullptr || renderer->scene == nullptr || renderer->device == nullptr || passCamera == nullptr) {
        return true;
    }
    GFXDevice* device = renderer->device;
    Object* camera = renderer->scene->GetActiveCamera();
    const ObjectCameraAttributes* cameraAtt = CameraOf(camera);
    // Without framebuffer support no pass runs at all. The copy path in RunPass therefore serves
    // maps that have no framebuffer or whose texture the device refuses as a target.
    if (device->Caps.Framebuffers == 0 || cameraAtt == nullptr) {
        return true;
    }
    // The view's own frame sets the projection up only after the passes: a
    // camera not drawn yet would cull with no frustum.
    renderer->UpdateCameraProjection(camera);
    for (u32 i = 0; i < 6; ++i) {
        renderer->frustum[i] = cameraAtt->GetFrustum().planes[i];
    }
    GFXRenderTarget* target = device->GetRenderTarget();
    float viewport[4] = {0.0f, 0.0f, 1.0f, 1.0f};
    if (target != nullptr) {
        target->GetViewport(viewport);
    }
    u16 w = 0;
    u16 h = 0;
    device->GetScreenSize(&w, &h);
    View view;
    view.windowW = static_cast<float>(w);
    view.windowH = static_cast<float>(h);
    const float sx = viewport[2];
    const float sy = viewport[3];
    const bool full = std::fabs(viewport[0]) < 1e-6f && std::fabs(viewport[1]) < 1e-6f &&
                      std::fabs(sx - 1.0f) < 1e-6f && std::fabs(sy - 1.0f) < 1e-6f;
    // Height over width of the visible area in pixels. A full 1920 by 1080 window gives 0.5625 and
    // a scale ratio of 1; a viewport of half the width gives 1.125 and a ratio of 2.
    view.viewAspectInverse = sx > 0.0f && view.windowW > 0.0f ? (sy * view.windowH) / (sx * view.windowW) : 1.0f;
    view.scaleRatio = std::fabs(sx) < 1e-6f ? 0.0f : sy / sx;

    SelectSurfaces(camera);
    if (surfaces.GetCount() == 0) {
        return true;
    }
    // The passes can draw over the target. With a partial viewport and post effects on, the frame
    // so far is fetched before them and drawn back after the last one.
    const bool keepFrame = !full && PostEffectsOn(device, target);
    if (keepFrame) {
        target->GetFrameTexture(true);
    }
    for (u32 i = 0; i < surfaces.GetCount(); ++i) {
        auto* att = static_cast<ObjectRenderMapAttributes*>(surfaces[i]->GetAttributes(Object::kAttributeRenderMap));
        if (att != nullptr) {
            Plane plane;
            att->GetReflectionPlane(plane);
            RunPass(camera, att, plane, true, view);
            RunPass(camera, att, plane, false, view);
        }
        // The nested frames work with the pass camera, so the main camera's planes are put back
        // before the next surface and before the view's own frame.
        for (u32 k = 0; k < 6; ++k) {
            renderer->frustum[k] = cameraAtt->GetFrustum().planes[k];
        }
    }
    if (keepFrame) {
        const float whole[4] = {0.0f, 0.0f, 1.0f, 1.0f};
        // The kept frame covers the entire target, so it is drawn with a full viewport before the
        // view's partial one returns.
        target->SetViewport(whole);
        target->DrawEffectTexture();
        target->SetViewport(viewport);
    }
    return true;
}
