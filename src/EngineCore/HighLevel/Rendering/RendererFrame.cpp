#include "EngineCore/HighLevel/Rendering/Renderer.h"

#include "EngineCore/LowLevel/Graphics/GFXDevice/GFXDevice.h"

// Opens the frame (clearing to black when asked) and closes its render
// state; scenes are not drawn yet.
bool Renderer::RenderUserView(Scene* viewScene, bool clear) {
    scene = viewScene;
    if (device == nullptr || !device->IsInitialized()) {
        return false;
    }
    device->ClearColor = defaultClearColor;
    if (device->BeginFrame(clear, clear, clear)) {
        device->ResetRenderState();
    }
    return true;
}

bool Renderer::RenderStereoView(Scene* viewScene, float eyeSeparation, float stereoValue, u8 mode, bool clear) {
    (void)eyeSeparation;
    (void)stereoValue;
    (void)mode;
    return RenderUserView(viewScene, clear);
}

void Renderer::DrawFullScreenMovie(MOVMovie* movie) {
    (void)movie;
}

bool Renderer::RenderCameraRenderMaps() {
    return true;
}

bool Renderer::RenderSceneFrame(Object* camera, const Plane* nearClip, const Plane* farClip) {
    (void)camera;
    (void)nearClip;
    (void)farClip;
    return false;
}

bool Renderer::SetupCamera(Object* camera, const Plane* nearClip, const Plane* farClip) {
    (void)camera;
    (void)nearClip;
    (void)farClip;
    return false;
}

void Renderer::ApplySceneFog(Object* camera) {
    (void)camera;
}

bool Renderer::DrawBackground(Object* camera, bool mainView) {
    (void)camera;
    (void)mainView;
    return false;
}

bool Renderer::DrawSkyBox(Object* camera) {
    (void)camera;
    return false;
}

void Renderer::DrawShadows(Object* camera, bool mainView) {
    (void)camera;
    (void)mainView;
}
