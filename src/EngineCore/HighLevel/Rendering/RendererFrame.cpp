// The renderer's frame entries: what the kernel's render step calls.
//
//  [SECTION] Target helpers      surface size and viewport of the current target
//  [SECTION] User view           RenderUserView: render maps, frame, scene, HUD, bars, fade
//  [SECTION] Stereo view         RenderStereoView: two eye views of one user
//  [SECTION] Full-screen movie   DrawFullScreenMovie: letterboxed movie frame
//  [SECTION] Render-map cameras  RenderCameraRenderMaps: cameras drawing into textures
//
// The scene frame itself (camera set-up and the ordered passes) is in
// RendererFrameScene.cpp.

#include <algorithm>

#include "EngineCore/HighLevel/Object/Object.h"
#include "EngineCore/HighLevel/Object/ObjectAttributes/ObjectCameraAttributes.h"
#include "EngineCore/HighLevel/Rendering/Renderer.h"
#include "EngineCore/HighLevel/Rendering/RendererFrameTarget.h"
#include "EngineCore/HighLevel/Rendering/RendererHUD.h"
#include "EngineCore/HighLevel/Rendering/RendererRenderMapPasses.h"
#include "EngineCore/HighLevel/Rendering/RendererScreenOverlay.h"
#include "EngineCore/HighLevel/Scene/Scene.h"
#include "EngineCore/HighLevel/Terrain/Terrain.h"
#include "EngineCore/Kernel/Kernel.h"
#include "EngineCore/LowLevel/Core/Base/Log.h"
#include "EngineCore/LowLevel/Graphics/GFXDevice/GFXDevice.h"
#include "EngineCore/LowLevel/Graphics/GFXDevice/GFXRenderTarget.h"
#include "EngineCore/LowLevel/Graphics/GFXDevice/GLES2/GFXDeviceGLES2.h"
#include "EngineCore/LowLevel/Graphics/GFXRenderMap.h"
#include "EngineCore/LowLevel/Graphics/GFXTexture.h"
#include "EngineCore/LowLevel/Movie/MOVMovie.h"

// [SECTION] Target helpers

namespace renderer_frame {

// The target set on the device wins, and DefaultRenderTarget stands in when none is set. The
// result is still null without a device or when both are null, so callers test it.
GFXRenderTarget* CurrentTarget(const GFXDevice* device) {
    if (device == nullptr) {
        return nullptr;
    }
    GFXRenderTarget* target = device->GetRenderTarget();
    return target != nullptr ? target : device->DefaultRenderTarget;
}

// Takes the pixel size from the target's own driver, or from GFXDeviceGLES2::Current when the
// target is missing or has no driver. With neither, width and height keep their initial values,
// and IsDrawable decides whether the result can be used. The viewport holds x, y, width and height
// as fractions of the surface, not pixels.
TargetState ReadTarget(const GFXDevice* device) {
    TargetState state;
    state.target = CurrentTarget(device);
    const GFXDeviceGLES2* surface =
        state.target != nullptr && state.target->driver != nullptr ? state.target->driver : GFXDeviceGLES2::Current;
    if (surface != nullptr) {
        state.width = static_cast<float>(surface->SurfaceWidth);
        state.height = static_cast<float>(surface->SurfaceHeight);
    }
    if (state.target != nullptr) {
        state.target->GetViewport(state.viewport);
    }
    return state;
}

// Guards the division in UpdateCameraProjection, whose divisor is viewport[2] times the width. A
// viewport narrower than a thousandth of the surface therefore counts as nothing to draw.
bool IsDrawable(const TargetState& state) {
    return state.target != nullptr && state.width > 0.0f && state.height > 0.0f && state.viewport[2] >= 0.001f;
}

}  // namespace renderer_frame

using renderer_frame::ReadTarget;
using renderer_frame::TargetState;

namespace {

// The corners are in overlay coordinates, where -1 to 1 spans the viewport on both axes. Callers
// must have a successful BeginOverlay open, and they close it themselves.
void DrawFilledQuad(GFXDevice* device, float x0, float y0, float x1, float y1, u32 colour) {
    const float lo[2] = {x0, y0};
    const float hi[2] = {x1, y1};
    device->DrawOverlayQuad(lo, hi, 0.0f, 1, colour, 0, nullptr, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 1.0f, 0, 0,
                            0);
}

// The cast relies on kAttributeCamera selecting camera attributes. A null object gives null, so
// callers can pass an absent active camera straight in.
ObjectCameraAttributes* CameraOf(Object* object) {
    return object != nullptr ? static_cast<ObjectCameraAttributes*>(object->GetAttributes(Object::kAttributeCamera))
                             : nullptr;
}

}  // namespace

// [SECTION] User view

bool Renderer::RenderUserView(Scene* viewScene, bool clear) {
    Kernel* kernel = Kernel::GetInstance();
    if (kernel->IsStopRequested() || device == nullptr || !device->IsInitialized()) {
        return false;
    }
    // A target without pixels, or a view without width, has nothing to
    // draw: the device is left as it is.
    if (!renderer_frame::IsDrawable(ReadTarget(device))) {
        return false;
    }

    if (viewScene != nullptr) {
        viewScene->UpdateObjectTransforms();
        Object* active = viewScene->GetActiveCamera();
        // The terrain loop below works only from the extra cameras, so a scene with terrain and an
        // empty list gets its active camera added. Once the list has an entry, nothing more is
        // added here.
        if (viewScene->GetTerrain() != nullptr && active != nullptr && viewScene->GetExtraCameraCount() == 0) {
            viewScene->AddExtraCamera(active);
        }
    }

    // These pass switches are renderer members that outlive a view. UpdateCameraProjection reads
    // the reflection and refraction flags, and ApplySceneFog does nothing while fogSetByPass is
    // set, so they must be cleared before any camera or fog work below.
    reflectionPass = 0;
    refractionPass = 0;
    fogSetByPass = 0;
    fogSwitchA = 0;
    fogSwitchB = 0;
    fogSwitchC = 0;
    fogValueA = 0.0f;
    fogValueB = 1.0f;
    fogValueC = 0.0f;
    scene = viewScene;

    // The terrain's frame: the cut, its meshes and textures, and the
    // vegetation records, from the cameras' frusta of this frame.
    if (Terrain* terrain = viewScene != nullptr ? viewScene->GetTerrain() : nullptr) {
        // Each extra camera's projection is refreshed before UpdateVegetation gets the list,
        // because the vegetation records are built from those frusta. A camera that cannot be
        // updated is not dropped from the list.
        for (u32 c = 0; c < viewScene->GetExtraCameraCount(); ++c) {
            (void)UpdateCameraProjection(viewScene->GetExtraCameraAt(c));
        }
        terrain->UpdateVegetation(viewScene->GetExtraCameras(), viewScene->GetExtraCameraCount());
    }

    // A hidden view counts as handled, so the result is true. The exit comes after the transform
    // and terrain updates, which therefore go on while nothing is drawn.
    if (screenOverlay != nullptr && screenOverlay->HidesView()) {
        return true;
    }

    const u32 savedClearColor = device->ClearColor;
    const u32 clearColor = scene != nullptr ? scene->GetEnvironment().BackgroundColor : defaultClearColor;
    device->ClearColor = clearColor;
    // The off-screen work runs before the view's own BeginFrame, because RenderCameraRenderMaps
    // may draw into a corner of this same target and copy the pixels out. Moved later, it would
    // overwrite the finished view.
    RenderCameraRenderMaps();
    if (hud != nullptr) {
        hud->DrawOffscreenOutputs();
    }
    if (renderMapPasses != nullptr) {
        renderMapPasses->Run();
    }

    // Set a second time because the off-screen steps above run with the same device and may leave
    // another colour there.
    device->ClearColor = clearColor;
    if (!device->BeginFrame(clear, clear, clear)) {
        device->ClearColor = savedClearColor;
        return true;
    }

    // A HUD that covers the screen makes the scene pass pointless, so it is skipped and the HUD
    // alone is drawn. The same happens to a scene without an active camera.
    if (scene != nullptr && scene->GetActiveCamera() != nullptr && (hud == nullptr || !hud->CoversScreen())) {
        RenderSceneFrame(scene->GetActiveCamera(), nullptr, nullptr);
    }
    if (hud != nullptr) {
        // The argument is true only outside stereo. During the two eye passes it is false, and
        // RenderStereoView calls the HUD's Clear itself once both eyes are done.
        hud->Draw(device->StereoPass == 0);
    }

    if (screenOverlay != nullptr && screenOverlay->bars != 0 && device->BeginOverlay(false, 1.0f)) {
        // Overlay height and width both run over 2 units, so a bar from 0.8 to 1.0 takes a tenth
        // of the view. Value 1 puts bars at top and bottom, value 2 at left and right; another
        // non-zero value draws none.
        if (screenOverlay->bars == 1) {
            DrawFilledQuad(device, -1.0f, 0.8f, 1.0f, 1.0f, 0x000000FF);
            DrawFilledQuad(device, -1.0f, -1.0f, 1.0f, -0.8f, 0x000000FF);
        } else if (screenOverlay->bars == 2) {
            DrawFilledQuad(device, -1.0f, -1.0f, -0.8f, 1.0f, 0x000000FF);
            DrawFilledQuad(device, 0.8f, -1.0f, 1.0f, 1.0f, 0x000000FF);
        }
        device->EndOverlay();
    }
    // The fade comes last so that it also covers the HUD and the bars.
    if (screenOverlay != nullptr && screenOverlay->mode == 1) {
        device->DrawFade(screenOverlay->fadeColour, screenOverlay->fadeOpacity);
    }

    device->ResetRenderState();
    return true;
}

// [SECTION] Stereo view

bool Renderer::RenderStereoView(Scene* viewScene, float eyeSeparation, float stereoValue, u8 mode, bool clear) {
    if (device == nullptr) {
        return false;
    }
    stereoMode = mode;
    // Modes 3 and 4 share the whole target between the eyes, line by line through the stencil.
    // Modes 1 and 2 instead give each eye half of the viewport.
    const bool interleaved = mode == 3 || mode == 4;
    if (interleaved) {
        if (clear) {
            const u32 clearColor =
                viewScene != nullptr ? viewScene->GetEnvironment().BackgroundColor : defaultClearColor;
            device->ClearColor = clearColor;
            device->Clear(true, true, true, true, clearColor, true, true, true, true);
        }
        if (viewScene != nullptr) {
            // The pattern is written after the clear, which would otherwise wipe it.
            // SetInterlaceStencilTest later compares against it in each eye's scene frame.
            device->WriteInterlaceStencil(mode == 3 ? 1 : 0);
        }
    }

    GFXRenderTarget* target = renderer_frame::CurrentTarget(device);
    float savedViewport[4] = {0.0f, 0.0f, 1.0f, 1.0f};
    if (target != nullptr) {
        target->GetViewport(savedViewport);
    }
    Object* camera = viewScene != nullptr ? viewScene->GetActiveCamera() : nullptr;
    ObjectCameraAttributes* lens = CameraOf(camera);
    Vector3 savedTranslation = {0.0f, 0.0f, 0.0f};
    float savedAspect = 1.0f;
    if (lens != nullptr) {
        savedTranslation = camera->GetTransform().GetTranslation();
        savedAspect = lens->GetAspectRatioFactor();
        // Offsets the change that a halved viewport makes to the aspect in UpdateCameraProjection.
        // On a 1000 by 500 target the full view gives 0.5; the left half gives 500 / (0.5 * 1000)
        // = 1.0, and 1.0 * 0.5 is 0.5 again. Half the height gives 0.25, which the factor 2 brings
        // back.
        const float factor = mode == 1 ? 0.5f : mode == 2 ? 2.0f : 1.0f;
        lens->SetAspectRatioFactor(savedAspect * factor);
        lens->SetStereoFocalDistance(stereoValue);
        if (hud != nullptr) {
            hud->overlayScale = factor;
        }
    }
    // In the interleaved modes the clear has already been done above. Clearing again for an eye
    // would destroy the stencil pattern or the lines the other eye has drawn.
    const bool clearEyes = clear && !interleaved;

    device->SetStereoPass(1);
    if (target != nullptr && (mode == 1 || mode == 2)) {
        const float left[4] = {0.0f, 0.0f, 0.5f, 1.0f};
        const float top[4] = {0.0f, 0.5f, 1.0f, 0.5f};
        target->SetViewport(mode == 1 ? left : top);
    }
    if (lens != nullptr) {
        // The lens offset and the camera shift have opposite signs. With a separation of 0.06 the
        // camera moves by -0.03 along its own x axis while the lens gets +0.03.
        lens->SetStereoEyeOffset(0.5f * eyeSeparation);
        camera->GetTransform().Translate({-0.5f * eyeSeparation, 0.0f, 0.0f}, Transform::kSpaceLocal);
    }
    const bool leftDrawn = RenderUserView(viewScene, clearEyes);

    if (lens != nullptr) {
        lens->SetStereoEyeOffset(-0.5f * eyeSeparation);
        // The camera still stands at the left eye, so a full separation takes it to the right one:
        // -0.03 + 0.06 = +0.03.
        camera->GetTransform().Translate({eyeSeparation, 0.0f, 0.0f}, Transform::kSpaceLocal);
    }
    device->SetStereoPass(2);
    if (target != nullptr && (mode == 1 || mode == 2)) {
        const float right[4] = {0.5f, 0.0f, 0.5f, 1.0f};
        const float bottom[4] = {0.0f, 0.0f, 1.0f, 0.5f};
        target->SetViewport(mode == 1 ? right : bottom);
    }
    // Kept as a separate call rather than joined with &&, so the right eye is drawn even when the
    // left one reports false.
    const bool rightDrawn = RenderUserView(viewScene, clearEyes);

    if (lens != nullptr) {
        lens->SetStereoEyeOffset(0.0f);
        // The stored translation is written back instead of undoing the two shifts, so rounding
        // cannot make the camera drift over many frames. The hierarchy, listeners and bounding box
        // are then brought up to date with it.
        camera->GetTransform().SetTranslation(savedTranslation, Transform::kSpaceParent);
        lens->SetAspectRatioFactor(savedAspect);
        lens->SetStereoFocalDistance(0.0f);
        camera->UpdateTransformHierarchy(true);
        camera->NotifyTransformChanged();
        camera->UpdateBoundingBox();
    }
    if (hud != nullptr) {
        hud->overlayScale = 1.0f;
    }
    device->SetStereoPass(0);
    if (target != nullptr) {
        target->SetViewport(savedViewport);
    }
    if (hud != nullptr) {
        hud->Clear();
    }
    stereoMode = 0;
    return leftDrawn && rightDrawn;
}

// [SECTION] Full-screen movie

void Renderer::DrawFullScreenMovie(MOVMovie* movie) {
    if (device == nullptr || movie == nullptr) {
        return;
    }
    GFXRenderTarget* target = renderer_frame::CurrentTarget(device);
    float savedViewport[4] = {0.0f, 0.0f, 1.0f, 1.0f};
    if (target != nullptr) {
        target->GetViewport(savedViewport);
        const float whole[4] = {0.0f, 0.0f, 1.0f, 1.0f};
        target->SetViewport(whole);
    }
    // Both ways out after this point must call this, or later views would draw into the whole
    // target instead of their own viewport.
    const auto restore = [&] {
        if (target != nullptr) {
            target->SetViewport(savedViewport);
        }
    };
    if (!device->BeginOverlay(false, 1.0f)) {
        restore();
        return;
    }
    device->SetColorWrite(true);
    device->SetDepthState(0, 0);
    // Fills the target first, so the areas beside or above the movie do not show old pixels, and a
    // movie without a frame yet leaves a plain picture.
    DrawFilledQuad(device, -1.0f, -1.0f, 1.0f, 1.0f, 0x000000FF);

    GFXTexture* frame = movie->GetFrameTexture();
    if (frame != nullptr) {
        const TargetState state = ReadTarget(device);
        const float movieWidth = movie->GetFrameWidth();
        const float movieHeight = movie->GetFrameHeight();
        const float textureWidth = static_cast<float>(frame->GetWidth());
        const float textureHeight = static_cast<float>(frame->GetHeight());
        const float pixelAspect = device->AspectCorrection;
        if (movieWidth > 0.0f && movieHeight > 0.0f && textureWidth > 0.0f && textureHeight > 0.0f &&
            state.width > 0.0f && state.height > 0.0f && pixelAspect > 0.0f) {
            const float movieAspect = movieWidth / movieHeight;
            const float targetAspect = state.width / state.height;
            float halfWidth = 1.0f;
            float halfHeight = 1.0f;
            // The axis that would overflow is shrunk and the other stays at 1. With pixelAspect 1,
            // a 4:3 movie on a 16:9 target gets halfWidth 1.333 / 1.778 = 0.75, and a 2.4:1 movie
            // there gets halfHeight 1.778 / 2.4 = 0.74.
            if (movieAspect > targetAspect) {
                halfHeight = (1.0f / movieAspect) * targetAspect * pixelAspect;
            } else if (movieAspect < targetAspect) {
                halfWidth = (1.0f / targetAspect) * movieAspect / pixelAspect;
            }
            const float lo[2] = {-halfWidth, -halfHeight};
            const float hi[2] = {halfWidth, halfHeight};
            // The texture can be larger than the picture in it, so the last coordinates stop at
            // the movie's edge: a 640 wide movie in a 1024 wide texture ends at 0.625.
            device->DrawOverlayQuad(lo, hi, 0.0f, 1, 0x7F7F7FFF, 0, frame, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                                    movieWidth / textureWidth, movieHeight / textureHeight, 1, 1, 0);
        } else {
            Log::Warning(2, "Renderer::DrawFullScreenMovie ( ) : movie frame without size, not drawn");
        }
    }
    device->EndOverlay();
    restore();
}

// [SECTION] Render-map cameras

bool Renderer::RenderCameraRenderMaps() {
    // Having nothing to render is not a failure: every path of this method returns true.
    if (scene == nullptr || device == nullptr || !device->IsInitialized()) {
        return true;
    }
    GFXRenderTarget* target = renderer_frame::CurrentTarget(device);
    if (target == nullptr) {
        return true;
    }
    const SceneObjectList& cameras = scene->GetKindSet(0);
    for (u32 i = 0; i < cameras.GetCount(); ++i) {
        Object* camera = cameras[i];
        ObjectCameraAttributes* lens =
            (camera->GetAttributeKinds() & Object::kAttributeCamera) != 0 ? CameraOf(camera) : nullptr;
        Resource* mapResource = lens != nullptr ? lens->GetRenderMap() : nullptr;
        // The type test is what makes the cast to GFXRenderMap below valid. Cameras without a
        // render map are left to the normal view.
        if (mapResource == nullptr || mapResource->GetType() != GFXRenderMap::kResourceType) {
            continue;
        }
        const bool parented = (camera->GetStateFlags() & Object::kStateHasParent) != 0;
        if ((camera->GetStateFlags() & Object::kStateVisible) == 0 ||
            (parented && !Object::IsVisibleInHierarchy(camera->GetParent()))) {
            continue;
        }
        auto* renderMap = static_cast<GFXRenderMap*>(mapResource);
        if (renderMap->GetTexture() == nullptr) {
            continue;
        }
        // Read anew for each camera, since the viewport in it is what gets restored at the end of
        // the loop body.
        const TargetState state = ReadTarget(device);
        renderMap->Resize(static_cast<u16>(state.width), static_cast<u16>(state.height));
        // Fetched again because Resize may have replaced or lost the texture tested above.
        GFXTexture* texture = renderMap->GetTexture();
        if (texture == nullptr) {
            continue;
        }
        // The order matters: the texture is bound only when the map has a framebuffer and the
        // device supports them. A false result means drawing stays on the current target and the
        // pixels are copied afterwards.
        const bool direct = renderMap->GetFramebuffer() != 0 && device->Caps.Framebuffers != 0 &&
                            device->SetTextureRenderTarget(texture);

        const float savedAspect = lens->GetAspectRatioFactor();
        const float savedEyeOffset = lens->GetStereoEyeOffset();
        if (direct) {
            const float whole[4] = {0.0f, 0.0f, 1.0f, 1.0f};
            target->SetViewport(whole);
            // The factor is the inverse of the aspect computed for a whole viewport, so the two
            // cancel: on 800 by 600, 600 / 800 * (800 / 600) = 1. A height near zero gives 0
            // instead of a division by zero.
            lens->SetAspectRatioFactor(savedAspect * (state.height < 1e-6f ? 0.0f : state.width / state.height));
        } else {
            // Picks a corner with as many pixels as the texture: 512 texels on a 1024 wide surface
            // give 0.5. A texture larger than the surface is limited to the full viewport.
            const float w = state.width > 0.0f ? static_cast<float>(texture->GetWidth()) / state.width : 1.0f;
            const float h = state.height > 0.0f ? static_cast<float>(texture->GetHeight()) / state.height : 1.0f;
            const float corner[4] = {0.0f, 0.0f, std::min(1.0f, w), std::min(1.0f, h)};
            target->SetViewport(corner);
        }
        // A map is drawn without any eye shift, even when this runs inside an eye pass of
        // RenderStereoView that has set one on this camera.
        lens->SetStereoEyeOffset(0.0f);

        if (device->BeginFrame(true, true, true)) {
            // The flip applies to this scene frame only. SetupCamera reads it, so it has to be set
            // before the call and cleared before the main view is drawn.
            device->FlipProjection = device->RenderTargetFlip;
            RenderSceneFrame(camera, nullptr, nullptr);
            device->FlipProjection = 0;
            device->ResetRenderState();
            if (direct) {
                device->SetDefaultRenderTarget();
            } else {
                target->CopyToTexture(texture);
            }
        } else if (direct) {
            // The texture was bound before BeginFrame was tried, so a refused frame must unbind it
            // too, or the following draws would land in the map.
            device->SetDefaultRenderTarget();
        }

        target->SetViewport(state.viewport);
        lens->SetAspectRatioFactor(savedAspect);
        lens->SetStereoEyeOffset(savedEyeOffset);
    }
    return true;
}
