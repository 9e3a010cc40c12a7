// Effect passes: the curves of visible shapes, polygon trails and particle
// systems, the last two in a far half (before the ocean) and a near half
// (after the transparent objects).
//
//  [SECTION] Curves
//  [SECTION] Shared pass state
//  [SECTION] Trails
//  [SECTION] Particles
//  [SECTION] Far and near halves

#include <cmath>

#include "EngineCore/HighLevel/Object/Object.h"
#include "EngineCore/HighLevel/Object/ObjectAttributes/ObjectCameraAttributes.h"
#include "EngineCore/HighLevel/Rendering/Renderer.h"
#include "EngineCore/LowLevel/Core/Math/Math.h"
#include "EngineCore/LowLevel/Core/Math/Transform.h"
#include "EngineCore/LowLevel/Graphics/GFXDevice/GFXDevice.h"
#include "EngineCore/LowLevel/Graphics/GFXDevice/GFXRenderTarget.h"
#include "EngineCore/LowLevel/Graphics/GFXParticleSystem.h"
#include "EngineCore/LowLevel/Graphics/GFXParticleSystemInstance.h"
#include "EngineCore/LowLevel/Graphics/GFXPolygonTrailInstance.h"
#include "EngineCore/LowLevel/Graphics/ShapeCurve.h"

// [SECTION] Curves

void Renderer::DrawCurves(Object* camera, bool mainView) {
    (void)camera;
    (void)mainView;
    // The tests run left to right, so the device is not used when null and a pass is not opened
    // for an empty list. When BeginCurves returns false the function leaves at once, and EndCurves
    // is called only after a successful begin.
    if (device == nullptr || curveItems.GetCount() == 0 || !device->BeginCurves()) {
        return;
    }
    for (u32 i = 0; i < curveItems.GetCount(); ++i) {
        const CurveItem& item = curveItems[i];
        if (item.object == nullptr || item.curve == nullptr) {
            continue;
        }
        const Transform& node = item.object->GetTransform();
        // Set again for each item, because every curve is placed by the transform of its own
        // object.
        device->SetWorldMatrices(node.GetGlobalMatrix(), &node.GetInverseGlobalMatrix());
        // 32 steps at full size, halves rounded down.
        const float level = Math::RoundHalfDown(32.0f * item.sizeFactor);
        // The step count is kept in 0 to 32: a factor of 0.5 gives 16, and 2.0 gives 64, which is
        // cut to 32. A factor of 1/64 gives 0.5, which rounds down to 0 steps. The test against
        // zero comes before the cast because converting a negative float to an unsigned integer is
        // undefined; it also turns NaN into 0.
        const u32 steps = level > 0.0f ? static_cast<u32>(level < 32.0f ? level : 32.0f) : 0u;
        ShapeCurve* curve = item.curve;
        (void)device->DrawCurvePath(curve->GetCurve(), curve->GetStartColor(), curve->GetEndColor(), steps, 0,
                                    item.opacity);
    }
    (void)device->EndCurves();
}

// [SECTION] Shared pass state

namespace {

// Colour on, depth tested but not written, no fog, no material, no lights.
void SetEffectPassState(GFXDevice* device) {
    device->SetColorWrite(true);
    // With depth writes off, far effects leave no depth behind that could reject the ocean drawn
    // after them, while nearer geometry already in the depth buffer still hides them.
    device->SetDepthState(1, 0);
    device->FogEnabled = 0;
    device->SetMaterial(nullptr);
    device->ClearLightLists();
}

}  // namespace

// [SECTION] Trails

bool Renderer::DrawTrailItems(const Array<DrawItem>& items) {
    if (device == nullptr || items.GetCount() == 0) {
        // True is also the result for an empty list and for a pass that did not begin, so it does
        // not tell a caller that something was drawn.
        return true;
    }
    SetEffectPassState(device);
    if (!device->BeginPolygonTrails()) {
        return true;
    }
    const Matrix44 identity = Matrix44::Identity();
    // One identity matrix serves the whole loop, so trail points must already be in world space;
    // the owning object's transform is not applied.
    device->SetWorldMatrices(identity, &identity);
    for (u32 i = 0; i < items.GetCount(); ++i) {
        // The cast is unchecked, so the lists passed here must hold nothing but trail instances or
        // null.
        auto* trail = static_cast<GFXPolygonTrailInstance*>(items[i].instance);
        if (trail == nullptr) {
            continue;
        }
        trail->ResetClock();
        (void)device->DrawPolygonTrail(trail, items[i].opacity);
    }
    (void)device->EndPolygonTrails();
    return true;
}

// [SECTION] Particles

bool Renderer::DrawParticleItems(const Array<DrawItem>& items, Object* camera, bool mainView) {
    if (device == nullptr || items.GetCount() == 0) {
        return true;
    }
    // Set again even though trails come first in each half, because an empty trail list returns
    // before touching the state.
    SetEffectPassState(device);
    // The frame so far, copied at most once a frame (game option 34).
    GFXTexture* frameTexture = nullptr;
    GFXRenderTarget* target = device->GetRenderTarget();
    // The texture stays null outside the main view, with the option off or with no render target,
    // and BeginParticles then receives null. It has to be fetched before the pass begins, since it
    // is an argument of that call.
    if (mainView && particlesUseFrameTexture != 0 && target != nullptr) {
        frameTexture = target->GetFrameTexture(false);
    }
    const auto* lens = camera != nullptr
                           ? static_cast<ObjectCameraAttributes*>(camera->GetAttributes(Object::kAttributeCamera))
                           : nullptr;
    // Without a camera, or without camera attributes on it, both clip distances are passed as 0.
    const float nearDistance = lens != nullptr ? lens->GetNearClipDistance() : 0.0f;
    const float farDistance = lens != nullptr ? lens->GetFarClipDistance() : 0.0f;
    if (!device->BeginParticles(frameTexture, nearDistance, farDistance, false)) {
        return true;
    }
    const Matrix44 identity = Matrix44::Identity();
    for (u32 i = 0; i < items.GetCount(); ++i) {
        const DrawItem& item = items[i];
        auto* emitter = static_cast<GFXParticleSystemInstance*>(item.instance);
        const GFXParticleSystem* system = emitter != nullptr ? emitter->GetParticleSystem() : nullptr;
        // This one test covers a null instance as well as an instance without a system, so the
        // emitter can be dereferenced below.
        if (system == nullptr) {
            continue;
        }
        emitter->ResetClock();
        const u32 flags = system->GetSystemFlags();
        if ((flags & GFXParticleSystem::kFlagLocalSpace) != 0 && item.object != nullptr) {
            const Transform& node = item.object->GetTransform();
            device->SetWorldMatrices(node.GetGlobalMatrix(), &node.GetInverseGlobalMatrix());
        } else {
            // The identity has to be set again per item, since a local-space system earlier in the
            // list leaves its object's matrices on the device. A local-space system without an
            // object also ends up here.
            device->SetWorldMatrices(identity, &identity);
        }
        // The global switch applies only to systems with an amount for it.
        const bool option51 = system->GetRotationSpeed() != 0 && particleOption51 != 0;
        (void)device->DrawParticles(emitter->GetParticles(), emitter->GetParticleCount(), system->GetTexture(),
                                    (flags & GFXParticleSystem::kFlagAdditive) != 0,
                                    (flags & GFXParticleSystem::kFlagLocalSpace) != 0, item.opacity,
                                    (flags & GFXParticleSystem::kFlagHorizontal) != 0, option51,
                                    (flags & GFXParticleSystem::kFlagAlignToVelocity) != 0,
                                    (flags & GFXParticleSystem::kFlagStretchByVelocity) != 0,
                                    system->GetSoftFadeDistance(), system->GetFrameColumns(), system->GetFrameRows());
    }
    (void)device->EndParticles();
    return true;
}

// [SECTION] Far and near halves

void Renderer::DrawFarEffects(Object* camera, bool mainView) {
    (void)DrawTrailItems(farTrailItems);
    (void)DrawParticleItems(farParticleItems, camera, mainView);
}

// Trails go first, so particles blend over them within a half: neither writes depth, and call
// order alone decides the layering. The camera and view flag matter only to the particles.
void Renderer::DrawNearEffects(Object* camera, bool mainView) {
    (void)DrawTrailItems(nearTrailItems);
    (void)DrawParticleItems(nearParticleItems, camera, mainView);
}
