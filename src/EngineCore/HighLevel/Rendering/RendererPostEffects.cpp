// Post-effect settings of the main view: the plan of slots and parameters
// from the scene and the camera, and the three calls into the render
// target's chain.
//
//  [SECTION] Scene slots
//  [SECTION] Camera slots
//  [SECTION] Writing the plan
//  [SECTION] Frame steps

#include "EngineCore/HighLevel/Rendering/RendererPostEffects.h"

#include <cmath>

#include "EngineCore/HighLevel/Object/Object.h"
#include "EngineCore/HighLevel/Object/ObjectAttributes/ObjectCameraAttributes.h"
#include "EngineCore/HighLevel/Rendering/Renderer.h"
#include "EngineCore/HighLevel/Scene/Scene.h"
#include "EngineCore/HighLevel/Scene/SceneEnvironment.h"
#include "EngineCore/LowLevel/Graphics/GFXDevice/GFXDevice.h"
#include "EngineCore/LowLevel/Graphics/GFXDevice/GFXRenderTarget.h"
#include "EngineCore/LowLevel/Graphics/GFXPixelMap.h"
#include "EngineCore/LowLevel/Graphics/GFXTexture.h"

namespace {

// The mark matters as much as the value: ApplyTo writes marked entries and leaves the target's
// value alone for the rest.
void Set(PostEffectPlan& out, u32 index, float value) {
    out.parameterSet[index] = true;
    out.parameters[index] = value;
}

// Values [first, first + count) of a scene slot to consecutive indices.
void SetRange(PostEffectPlan& out, const ScenePostEffect& slot, u32 first, u32 count, u32 index) {
    // The copy stops at the end of the slot's values. A slot with 3 values, first = 1 and count =
    // 4 copies values 1 and 2; the other two parameters stay unmarked.
    for (u32 i = 0; i < count && first + i < slot.valueCount; ++i) {
        Set(out, index + i, slot.values[first + i]);
    }
}

}  // namespace

// [SECTION] Scene slots

static void ComputeSceneSlots(const ScenePostEffects& scene, PostEffectPlan& out) {
    for (const ScenePostEffect& slot : scene.effects) {
        // Such a slot would index past the plan's enable array.
        if (slot.slot >= PostEffectPlan::kSlots) {
            continue;
        }
        // If two entries name the same slot, the later one decides the flag.
        out.enabled[slot.slot] = slot.on;
        // A slot that is off brings no parameters, so the target keeps the values it had for it.
        if (!slot.on) {
            continue;
        }
        // Each case maps a slot's values to its own block of the 70 parameters. The blocks must
        // not overlap each other or those of the camera slots: slot 4 fills 14 to 17, and the
        // camera's slot 5 starts at 18.
        switch (slot.slot) {
            case 0:
                SetRange(out, slot, 0, 5, 0);
                break;
            case 1:
                SetRange(out, slot, 0, 4, 5);
                break;
            case 2:
                SetRange(out, slot, 0, 4, 9);
                break;
            case 4:
                SetRange(out, slot, 0, 4, 14);
                break;
            case 6:
                // Values 1-4, 5-7, 8-9, then near and far.
                SetRange(out, slot, 0, 4, 23);
                // The value order differs from the parameter order here: values 4 to 6 land on 29
                // to 31, and values 7 and 8 on 27 and 28. Together the four calls fill 23 to 33
                // without a gap.
                SetRange(out, slot, 4, 3, 29);
                SetRange(out, slot, 7, 2, 27);
                SetRange(out, slot, 9, 2, 32);
                break;
            case 8:
                SetRange(out, slot, 0, 1, 38);
                // Values 1 to 3 go behind values 4 to 7, at 43 to 45 against 39 to 42. With the
                // first and last calls the slot covers 38 to 47.
                SetRange(out, slot, 1, 3, 43);
                SetRange(out, slot, 4, 4, 39);
                SetRange(out, slot, 8, 2, 46);
                break;
            case 9:
                SetRange(out, slot, 0, 1, 48);
                break;
            case 14:
                SetRange(out, slot, 0, 1, 66);
                break;
            case 15:
                SetRange(out, slot, 0, 3, 67);
                break;
            default:
                break;
        }
    }
    // Checked after the loop, when the flag of slot 15 is final.
    if (out.enabled[15]) {
        out.lut = scene.lut;
        out.previousLut = scene.previousLut;
    }
}

// [SECTION] Camera slots

static void ComputeCameraSlots(const ObjectCameraAttributes& camera, float nearDistance, float farDistance,
                               PostEffectPlan& out) {
    const ObjectCameraPostEffects& e = camera.GetPostEffects();
    const float range = farDistance - nearDistance;
    // Near and far that coincide give a factor of 0 instead of a division by zero, so the scaled
    // distances below become 0.
    const float inverseRange = std::fabs(range) < 1e-6f ? 0.0f : 1.0f / range;

    out.enabled[3] = e.effect3Factor > 0.001f;
    if (out.enabled[3]) {
        Set(out, 13, e.effect3Factor);
    }

    // Depth blur needs a sharp range inside (near, far).
    const float sharp = nearDistance + 0.001f;
    bool hasRange = true;
    float start = 0.0f;
    // A focus range that begins beyond the near plane is used as it is. One that begins nearer is
    // cut to just past near, provided it ends before far. Otherwise the whole depth is in focus
    // and there is nothing to blur. With near = 1 and far = 101, a range of 0.5 to 51 starts at
    // 1.001, while 0.5 to 200 turns the effect off.
    if (e.depthBlurFocusRangeMin > sharp) {
        start = e.depthBlurFocusRangeMin;
    } else if (farDistance - 0.001f > e.depthBlurFocusRangeMax) {
        start = sharp;
    } else {
        hasRange = false;
    }
    const float end = e.depthBlurFocusRangeMax > sharp ? e.depthBlurFocusRangeMax : sharp;
    out.enabled[5] = e.depthBlurFactor > 0.001f && hasRange;
    if (out.enabled[5]) {
        Set(out, 18, e.depthBlurFactor);
        // Distances are scaled so that near is 0 and far is 1: with near = 1 and far = 101, a
        // focus of 21 to 51 becomes 0.2 to 0.5. The end is not capped, so a focus end beyond far
        // gives more than 1.
        Set(out, 19, (start - nearDistance) * inverseRange);
        Set(out, 20, (end - nearDistance) * inverseRange);
        Set(out, 21, nearDistance);
        Set(out, 22, farDistance);
    }

    // This flag was set by ComputeSceneSlots, so the scene's slots must be computed first. Without
    // a camera slot 6 can still be on, and the target then keeps the projection it already had.
    if (out.enabled[6]) {
        out.matrixBSet = true;
        out.matrixB = camera.GetProjection();
    }

    // The product is tested, so two weak factors can switch the effect off together: 0.05 times
    // 0.01 is 0.0005, below the threshold.
    out.enabled[7] = e.effect7Factor * e.effect7ParameterB > 0.001f;
    if (out.enabled[7]) {
        Set(out, 34, e.effect7Factor);
        Set(out, 35, e.effect7ParameterB);
        Set(out, 36, e.effect7ParameterC);
        Set(out, 37, e.effect7ParameterD);
    }

    out.enabled[10] = e.motionBlurFactor > 0.001f;
    if (out.enabled[10]) {
        Set(out, 51, e.motionBlurFactor);
        out.matrixASet = true;
        out.matrixA = camera.GetViewProjection();
    }

    // Map type 1 is a texture, type 5 a pixel map's texture.
    Resource* map = nullptr;
    Resource* held = camera.GetPostEffect11Map();
    if (held != nullptr && camera.GetPostEffect11MapKind() == ObjectCameraAttributes::kMapTexture) {
        map = held;
    } else if (held != nullptr && camera.GetPostEffect11MapKind() == ObjectCameraAttributes::kMapPixelMap) {
        // The cast relies on the kind stored with the map. A map of any other kind leaves the
        // pointer null, which turns slot 11 off below.
        map = static_cast<GFXPixelMap*>(held)->GetTexture();
    }
    out.enabled[11] = e.effect11Factor * e.effect11ParameterB > 0.001f && map != nullptr;
    if (out.enabled[11]) {
        Set(out, 54, e.effect11Factor);
        Set(out, 55, e.effect11ParameterB);
        Set(out, 56, e.effect11MapOffset.x);
        Set(out, 57, e.effect11MapOffset.y);
        Set(out, 58, e.effect11MapScale.x);
        Set(out, 59, e.effect11MapScale.y);
        // Parameters are floats throughout, so the channel numbers are converted.
        Set(out, 60, static_cast<float>(e.effect11Channels[0]));
        Set(out, 61, static_cast<float>(e.effect11Channels[1]));
        out.map = map;
    }

    Resource* mesh = camera.GetPostEffect13Mesh();
    out.enabled[13] = mesh != nullptr && e.effect13Enabled != 0;
    if (out.enabled[13]) {
        Set(out, 62, e.effect13Flag != 0 ? 1.0f : 0.0f);
        // Color bytes are scaled to the range 0 to 1: 51 becomes 0.2.
        Set(out, 63, static_cast<float>(e.effect13Color[0]) / 255.0f);
        Set(out, 64, static_cast<float>(e.effect13Color[1]) / 255.0f);
        Set(out, 65, static_cast<float>(e.effect13Color[2]) / 255.0f);
        out.mesh = mesh;
    }
}

void PostEffectPlan::Compute(const ScenePostEffects& scene, const ObjectCameraAttributes* camera, float nearDistance,
                             float farDistance, PostEffectPlan& out) {
    // The plan starts from its defaults, so nothing from an earlier use of the same object carries
    // over.
    out = PostEffectPlan();
    // The scene goes first because the camera step reads slot 6 and sets the flags of slots 3, 5,
    // 7, 10, 11 and 13 itself, replacing what the scene put there.
    ComputeSceneSlots(scene, out);
    if (camera != nullptr) {
        ComputeCameraSlots(*camera, nearDistance, farDistance, out);
    }
}

// [SECTION] Writing the plan

void PostEffectPlan::ApplyTo(GFXRenderTarget* target) const {
    if (target == nullptr) {
        return;
    }
    for (u32 slot = 0; slot < kSlots; ++slot) {
        if (slot != kUntouchedSlot) {
            target->SetEffectEnabled(slot, enabled[slot] ? 1 : 0);
        }
    }
    for (u32 i = 0; i < kParameters; ++i) {
        // Writing an unmarked entry would overwrite the target's value with the plan's default of
        // 0.
        if (parameterSet[i]) {
            target->SetEffectParameterFloat(i, parameters[i]);
        }
    }
    // A matrix that was not filled in is still the identity, so it must not reach the target.
    if (matrixASet) {
        target->currentViewProjection = matrixA;
    }
    if (matrixBSet) {
        target->occlusionProjection = matrixB;
    }
    // Slots 11 and 13 give their resource back when off; the LUTs stay.
    target->SetEffectReference(GFXRenderTarget::kDistortionMap, enabled[11] ? map : nullptr);
    target->SetEffectReference(GFXRenderTarget::kWarpMesh, enabled[13] ? mesh : nullptr);
    if (enabled[15]) {
        target->SetEffectReference(GFXRenderTarget::kLookupA, lut);
        target->SetEffectReference(GFXRenderTarget::kLookupB, previousLut);
    }
}

// [SECTION] Frame steps

namespace {

ObjectCameraAttributes* LensOf(Object* camera) {
    return camera != nullptr ? static_cast<ObjectCameraAttributes*>(camera->GetAttributes(Object::kAttributeCamera))
                             : nullptr;
}

}  // namespace

void Renderer::UpdatePostEffects(Object* camera, bool mainView) {
    GFXRenderTarget* target = device != nullptr ? device->GetRenderTarget() : nullptr;
    // Other views return before any write, so the target keeps the settings of the last main view.
    if (!mainView || target == nullptr || scene == nullptr) {
        return;
    }
    const ObjectCameraAttributes* lens = LensOf(camera);
    // Without a camera both distances are 0, and the scene's slots are computed with these zeros
    // too.
    const float nearDistance = lens != nullptr ? lens->GetNearClipDistance() : 0.0f;
    const float farDistance = lens != nullptr ? lens->GetFarClipDistance() : 0.0f;
    ScenePostEffects sceneSlots;
    ScenePostEffects::Compute(scene->GetEnvironment(), nearDistance, farDistance, sceneSlots);
    PostEffectPlan plan;
    PostEffectPlan::Compute(sceneSlots, lens, nearDistance, farDistance, plan);
    // The plan must be in the target before PrepareFrame runs. The two steps below pass no
    // settings of their own and rely on what was written here.
    plan.ApplyTo(target);
    (void)target->PrepareFrame();
}

void Renderer::RunOpaqueStageEffects(Object* camera, bool mainView) {
    (void)camera;
    GFXRenderTarget* target = device != nullptr ? device->GetRenderTarget() : nullptr;
    // Needs no scene check, since the step just forwards to the target and its stored settings.
    if (mainView && target != nullptr) {
        (void)target->ApplyMidFrameEffects();
    }
}

void Renderer::ApplyPostEffects(Object* camera, bool mainView) {
    (void)camera;
    GFXRenderTarget* target = device != nullptr ? device->GetRenderTarget() : nullptr;
    // The same main-view test as in UpdatePostEffects keeps secondary views from running the
    // chain.
    if (mainView && target != nullptr) {
        (void)target->ApplyPostEffects();
    }
}
