// The scene frame: one scene drawn from one camera.
//
//  [SECTION] Scene frame   RenderSceneFrame: the 26 steps in their fixed order
//  [SECTION] Camera        SetupCamera: projection (UpdateCameraProjection), oblique near plane, frustum
//  [SECTION] Fog           ApplySceneFog: the scene's fog to the device and renderer
//  [SECTION] Background    DrawBackground: background texture and pixel map
//  [SECTION] Sky box       DrawSkyBox: six faces around the camera
//  [SECTION] Shadows       DrawShadows: the shadow manager's view pass

#include <cmath>

#include "EngineCore/HighLevel/Object/Object.h"
#include "EngineCore/HighLevel/Object/ObjectAttributes/ObjectCameraAttributes.h"
#include "EngineCore/HighLevel/Rendering/Renderer.h"
#include "EngineCore/HighLevel/Rendering/RendererDebugDraw.h"
#include "EngineCore/HighLevel/Rendering/RendererFrameTarget.h"
#include "EngineCore/HighLevel/Rendering/RendererShadows.h"
#include "EngineCore/HighLevel/Scene/Scene.h"
#include "EngineCore/HighLevel/Scene/SceneSectorManager.h"
#include "EngineCore/Kernel/Kernel.h"
#include "EngineCore/LowLevel/Core/Math/Frustum.h"
#include "EngineCore/LowLevel/Graphics/GFXDevice/GFXDevice.h"
#include "EngineCore/LowLevel/Graphics/GFXDevice/GLES2/GFXDeviceGLES2.h"
#include "EngineCore/LowLevel/Graphics/GFXMaterial.h"
#include "EngineCore/LowLevel/Graphics/GFXMesh.h"
#include "EngineCore/LowLevel/Graphics/GFXMeshSubset.h"
#include "EngineCore/LowLevel/Graphics/GFXPixelMap.h"
#include "EngineCore/LowLevel/Graphics/GFXTexture.h"

namespace {

// Null for a null object, so each step can reject a missing camera with a single test of the
// result.
ObjectCameraAttributes* CameraOf(Object* object) {
    return object != nullptr ? static_cast<ObjectCameraAttributes*>(object->GetAttributes(Object::kAttributeCamera))
                             : nullptr;
}

// Every draw of the frame passes only on the eye's lines of the
// interlace stencil: value 1 for the right eye, 0 for the left.
void SetInterlaceStencilTest(GFXDevice* device) {
    GFXDeviceGLES2* driver = GFXDeviceGLES2::For(device);
    if (driver == nullptr) {
        return;
    }
    driver->SetPendingState(GFXDeviceGLES2::kStencilTest, 1);
    driver->SetPendingState(GFXDeviceGLES2::kStencilCompare, GFXDeviceGLES2::kCompareEqual);
    // Stereo pass 2 draws where the stencil holds 1, and any other pass where it holds 0. The mask
    // of 1 limits the comparison to the lowest bit.
    driver->SetPendingState(GFXDeviceGLES2::kStencilReference, device->StereoPass == 2 ? 1 : 0);
    driver->SetPendingState(GFXDeviceGLES2::kStencilCompareMask, 1);
    // All three outcomes keep the stencil value. The pattern is written once per stereo frame, so
    // a draw that changed it would spoil the lines for later draws and for the second eye.
    driver->SetPendingState(GFXDeviceGLES2::kStencilFailOp, GFXDeviceGLES2::kStencilKeep);
    driver->SetPendingState(GFXDeviceGLES2::kStencilDepthFailOp, GFXDeviceGLES2::kStencilKeep);
    driver->SetPendingState(GFXDeviceGLES2::kStencilDepthPassOp, GFXDeviceGLES2::kStencilKeep);
}

}  // namespace

// [SECTION] Scene frame

bool Renderer::RenderSceneFrame(Object* camera, const Plane* nearClip, const Plane* farClip) {
    // Reports a step's number just before its work, when a hook is set. Steps 4, 5, 15, 16 and 25
    // depend on the view, so a listener must accept gaps in the numbers; a failed camera set-up
    // reports step 1 alone.
    const auto step = [this](u32 number) {
        if (frameStepHook != nullptr) {
            frameStepHook(frameStepUser, number);
        }
    };
    step(1);
    // SetupCamera rejects an object without camera attributes, which is why lens is used below
    // without a null test.
    if (device == nullptr || scene == nullptr || !SetupCamera(camera, nearClip, farClip)) {
        return false;
    }
    ObjectCameraAttributes* lens = CameraOf(camera);
    step(2);
    // A camera with a render map draws into a texture and is not a main view. It gets no shadows,
    // background picture, interlace test or tool drawing.
    const bool mainView = lens->GetRenderMap() == nullptr;
    const bool toolView = mainView && Kernel::GetInstance()->GetStartMode() == 0;

    step(3);
    if (SceneSectorManager* sectors = scene->GetSectorManager()) {
        Frustum planes;
        // Copies the renderer's own planes rather than the lens's, because SetupCamera may have
        // replaced near and far with the caller's clip planes. Sector visibility then follows the
        // same limits.
        for (u32 i = 0; i < Frustum::kPlaneCount; ++i) {
            planes.planes[i] = frustum[i];
        }
        sectors->StampVisibleSectors(planes);
    }
    if (mainView) {
        step(4);
        // Runs under the same condition as DrawShadows, which returns at once for a view that is
        // not the main one.
        CollectShadowObjects(camera);
        UpdatePostEffects(camera, mainView);
    }
    if (mainView && (stereoMode == 3 || stereoMode == 4)) {
        step(5);
        SetInterlaceStencilTest(device);
    }
    step(6);
    CollectVisibleSet(camera, mainView);
    step(7);
    device->AmbientColor = scene->GetEnvironment().AmbientColor;
    step(8);
    ApplySceneFog(camera);
    step(9);
    DrawBackground(camera, mainView);
    step(10);
    DrawTerrainPass(camera, mainView);
    step(11);
    ResetWorldAndFogState(camera, mainView);
    step(12);
    DrawOpaqueObjects(camera, mainView);
    step(13);
    RunOpaqueStageEffects(camera, mainView);
    step(14);
    // Drawn after the opaque objects and before the transparent ones, so transparent surfaces have
    // the sky behind them to blend with.
    DrawSkyBox(camera);
    if (toolView && debugDraw != nullptr) {
        step(15);
        debugDraw->DrawGrid(scene);
    }
    if (mainView) {
        // Only the report is conditional here. DrawShadows is called for every view and tests
        // mainView itself.
        step(16);
    }
    DrawShadows(camera, mainView);
    step(17);
    DrawCurves(camera, mainView);
    step(18);
    DrawFarEffects(camera, mainView);
    step(19);
    DrawOcean(camera, mainView);
    step(20);
    DrawTransparentObjects(camera, mainView);
    step(21);
    DrawTerrainLayers(camera, mainView);
    step(22);
    DrawNearEffects(camera, mainView);
    step(23);
    ApplyPostEffects(camera, mainView);
    step(24);
    // Ends the scene's ambient light with the frame, so it does not carry over into the HUD and
    // overlays that follow.
    device->AmbientColor = 0;
    if (toolView) {
        step(25);
        // Puts back the camera's plain matrices for whatever is drawn after the frame, as the
        // passes, or a near clip plane in SetupCamera, may have left others on the device.
        device->SetViewProjection(lens->GetView(), &lens->GetCameraWorld());
        device->ProjectionMatrix = lens->GetProjection();
    }
    step(26);
    return true;
}

// [SECTION] Camera

bool Renderer::UpdateCameraProjection(Object* camera) {
    ObjectCameraAttributes* lens = CameraOf(camera);
    if (lens == nullptr || device == nullptr) {
        return false;
    }
    const renderer_frame::TargetState state = renderer_frame::ReadTarget(device);
    if (!renderer_frame::IsDrawable(state)) {
        return false;
    }
    // This is height over width in pixels of the viewport, not width over height. A full 1280 by
    // 720 view gives 0.5625, and its left half gives 720 / (0.5 * 1280) = 1.125. IsDrawable has
    // already ruled out a zero divisor.
    float aspect = (state.height * state.viewport[3]) / (state.viewport[2] * state.width);
    if (device->AspectCorrection > 0.0f) {
        aspect /= device->AspectCorrection;
    }

    const bool mirrored = reflectionPass != 0 || refractionPass != 0;
    i32 rotation = 0;
    // Mirror passes take the screen rotation in every case. Other views take it only when they are
    // not render maps and the platform does not turn the output itself; the rest stay at 0.
    if (mirrored || (lens->GetRenderMap() == nullptr && device->PlatformRotatesOutput == 0)) {
        rotation = device->ScreenRotation;
    }
    // A mirrored image turns the opposite way, so a quarter turn changes sign: 90 becomes -90.
    // Rotations of 0 and 180 need no change, and refraction keeps its sign because it does not
    // mirror.
    if (reflectionPass != 0 && device->PlatformRotatesOutput != 0 && (rotation == 90 || rotation == -90)) {
        rotation = -rotation;
    }
    lens->UpdateProjection(aspect, rotation);
    return true;
}

// Prepares both the device matrices and the renderer's frustum for one camera. nearClip changes
// the projection and the culling planes, while farClip changes the culling planes only. A false
// result means that the frame must not be drawn.
bool Renderer::SetupCamera(Object* camera, const Plane* nearClip, const Plane* farClip) {
    ObjectCameraAttributes* lens = CameraOf(camera);
    if (lens == nullptr || device == nullptr) {
        return false;
    }
    if (scene != nullptr && scene->GetSectorManager() != nullptr) {
        scene->GetSectorManager()->UpdateObjectSector(camera);
    }
    if (!UpdateCameraProjection(camera)) {
        return false;
    }

    device->SetViewProjection(lens->GetView(), &lens->GetCameraWorld());
    if (nearClip == nullptr) {
        device->ProjectionMatrix = lens->GetProjection();
    } else {
        // GL's clip depth starts at -1.
        Matrix44 oblique;
        // Builds a matrix from the plane and the camera's view-projection, then applies it after
        // the normal projection, so that geometry is cut at the given plane instead of the lens's
        // near distance.
        Matrix44::SetObliqueClip(oblique, lens->GetViewProjection(), *nearClip, false);
        // Element 6 is the share of clip y that goes into clip z. With the image flipped, y
        // changes sign, so this share must change too for the plane to cut at the same place: 0.25
        // becomes -0.25.
        if (device->FlipProjection != 0) {
            oblique.m[4 * 1 + 2] = -oblique.m[4 * 1 + 2];
        }
        Matrix44 projection;
        Matrix44::Multiply(projection, oblique, lens->GetProjection());
        device->ProjectionMatrix = projection;
    }

    const Frustum& planes = lens->GetFrustum();
    for (u32 i = 0; i < Frustum::kPlaneCount; ++i) {
        frustum[i] = planes.planes[i];
    }
    // The given planes replace the lens's own, so objects are culled against the same limits that
    // the pass draws with. This must follow the copy loop, which would overwrite them.
    if (nearClip != nullptr) {
        frustum[Frustum::kNear] = *nearClip;
    }
    if (farClip != nullptr) {
        frustum[Frustum::kFar] = *farClip;
    }
    return true;
}

// [SECTION] Fog

void Renderer::ApplySceneFog(Object* camera) {
    // A pass that sets its own fog raises fogSetByPass, and the scene's values must not replace
    // it. RenderUserView lowers the flag at the start of each view.
    if (fogSetByPass != 0 || scene == nullptr || device == nullptr) {
        return;
    }
    const SceneEnvironment& environment = scene->GetEnvironment();
    device->FogDensity = environment.FogDensity;
    device->FogColor = environment.FogColor;
    if (const ObjectCameraAttributes* lens = CameraOf(camera)) {
        // The fog range follows the clip distances of the camera being drawn, so it can differ
        // between a render map and the main view. Without camera attributes the device keeps its
        // previous range.
        device->FogStart = lens->GetNearClipDistance();
        device->FogEnd = lens->GetFarClipDistance();
    }
    device->HeightFogParams[0] = environment.FogParameterA;
    device->HeightFogParams[1] = environment.FogParameterB;
    device->HeightFogParams[2] = environment.FogParameterC;
    // Each of the three lowest bits drives one switch: flags 0x5 turn on A and C and leave B off.
    fogSwitchA = (environment.FogFlags & 0x1) != 0 ? 1 : 0;
    fogSwitchB = (environment.FogFlags & 0x2) != 0 ? 1 : 0;
    fogSwitchC = (environment.FogFlags & 0x4) != 0 ? 1 : 0;
    // The same three parameters also go to HeightFogParams above, so a change to one set has to be
    // made in the other.
    fogValueA = environment.FogParameterA;
    fogValueB = environment.FogParameterB;
    fogValueC = environment.FogParameterC;
}

// [SECTION] Background

bool Renderer::DrawBackground(Object* camera, bool mainView) {
    (void)camera;
    if (!mainView || scene == nullptr || device == nullptr) {
        return false;
    }
    const SceneEnvironment& environment = scene->GetEnvironment();
    GFXTexture* texture = environment.BackgroundTexture;
    GFXTexture* pixelMapTexture =
        environment.BackgroundPixelMap != nullptr ? environment.BackgroundPixelMap->GetTexture() : nullptr;
    if (texture == nullptr && pixelMapTexture == nullptr) {
        return false;
    }
    // Overlay drawing may change the device's matrices. They are saved here and written back
    // below, because the terrain and object passes that follow rely on the ones from SetupCamera.
    const Matrix44 view = device->ViewMatrix;
    const Matrix44 second = device->ViewMatrix2;
    const Matrix44 projection = device->ProjectionMatrix;
    device->SetColorWrite(true);
    device->SetDepthState(1, 0);
    if (device->BeginOverlay(false, 1.0f)) {
        const float lo[2] = {-1.0f, -1.0f};
        const float hi[2] = {1.0f, 1.0f};
        if (texture != nullptr) {
            device->DrawOverlayQuad(lo, hi, 0.0f, 1, 0x808080FF, 0, texture, 0.0f, 0.0f, 0.0f, 0.0f,
                                    environment.BackgroundTextureUVOffset[0], environment.BackgroundTextureUVOffset[1],
                                    environment.BackgroundTextureUVScale[0], environment.BackgroundTextureUVScale[1],
                                    environment.BackgroundTextureAddressingU, environment.BackgroundTextureAddressingV,
                                    environment.BackgroundTextureFiltering);
        }
        // Comes after the background texture, so when both are set the pixel map lies on top.
        if (pixelMapTexture != nullptr) {
            device->DrawOverlayQuad(lo, hi, 0.0f, 1, 0x808080FF, 1, pixelMapTexture, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                                    0.0f, 1.0f, 1.0f, 1, 1, 1);
        }
        device->EndOverlay();
    }
    device->ViewMatrix = view;
    device->ViewMatrix2 = second;
    device->ProjectionMatrix = projection;
    return true;
}

// [SECTION] Sky box

bool Renderer::DrawSkyBox(Object* camera) {
    ObjectCameraAttributes* lens = CameraOf(camera);
    if (scene == nullptr || device == nullptr || lens == nullptr || skyMaterial == nullptr || skyBoxMesh == nullptr) {
        return false;
    }
    const SceneEnvironment& environment = scene->GetEnvironment();
    bool anyFace = false;
    for (GFXTexture* face : environment.SkyBoxTextures) {
        anyFace = anyFace || face != nullptr;
    }
    // Leaves before any device state is touched when the scene has no sky texture at all. A partly
    // filled set goes on, and the loop below skips the empty faces.
    if (!anyFace) {
        return false;
    }

    const Matrix44 savedProjection = device->ProjectionMatrix;
    // Only the sky uses the far projection. The saved one must return at the end, or the passes
    // after the sky would draw with the wrong depth range.
    device->ProjectionMatrix = lens->GetFarProjection();
    const float farDistance = lens->GetFarClipDistance();
    // The box grows with the far distance: a far clip of 500 scales it by 500. A distance within a
    // millionth of 1 is taken as exactly 1.
    const float scale = std::fabs(farDistance - 1.0f) < 1e-6f ? 1.0f : farDistance;
    Matrix44 world = Matrix44::Identity();
    world.m[0] = scale;
    world.m[5] = scale;
    world.m[10] = scale;
    // The box is centred on the camera, so moving never brings a face nearer; only turning changes
    // what is seen.
    const Vector3 position = camera->GetGlobalPosition();
    world.m[12] = position.x;
    world.m[13] = position.y;
    world.m[14] = position.z;
    device->SetWorldMatrices(world, nullptr);

    skyMaterial->SetEmissiveColor(environment.SkyBoxColor);
    device->SetColorWrite(true);
    device->SetDepthState(1, 0);
    // Drops the buffers and the four texture layers left by the opaque pass, so each face starts
    // from a known state.
    device->SetVertexBuffer(nullptr);
    device->SetIndexBuffer(nullptr);
    for (u32 layer = 0; layer < 4; ++layer) {
        device->SetLayerTexture(layer, nullptr, 0);
    }
    device->FogEnabled = (skyMaterial->GetMaterialFlags() & GFXMaterial::kFlag0x400) != 0 ? 1 : 0;

    for (u32 i = 0; i < SceneEnvironment::kSkyBoxFaceCount; ++i) {
        GFXTexture* face = environment.SkyBoxTextures[i];
        // Texture and mesh subset are paired by index, so the subsets of skyBoxMesh must be in the
        // order of SkyBoxTextures. If either is missing, that face alone is left out.
        GFXMeshSubset* subset = skyBoxMesh->GetSubset(i);
        if (face == nullptr || subset == nullptr) {
            continue;
        }
        // One material serves all faces, so its texture has to be changed before SetMaterial hands
        // it to the device for this draw.
        skyMaterial->SetEffectMap0Texture(face);
        device->SetMaterial(skyMaterial);
        device->SetVertexBuffer(subset->GetVertexBuffer());
        device->SetIndexBuffer(subset->GetIndexBuffer());
        device->PrimitiveType = subset->GetPrimitiveType();
        device->DrawBoundGeometry(0, 0, 15, 1.0f, 0.0f, 1.0f);
    }
    // The shared material outlives this call, so it must not go on pointing at a texture that
    // belongs to the scene.
    skyMaterial->SetEffectMap0Texture(nullptr);
    device->ProjectionMatrix = savedProjection;
    return true;
}

// [SECTION] Shadows

void Renderer::DrawShadows(Object* camera, bool mainView) {
    if (!mainView || shadows == nullptr || scene == nullptr) {
        return;
    }
    // The variant is chosen anew for each main view and must be set before RenderShadows, since
    // scenes can differ in their shadow option.
    shadows->SetReceiverVariant(scene->GetEnvironment().ShadowOption == 1);
    shadows->RenderShadows(camera);
}
