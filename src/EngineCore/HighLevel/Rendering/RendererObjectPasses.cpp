#include "EngineCore/HighLevel/Rendering/Renderer.h"

bool Renderer::ResetWorldAndFogState(Object* camera, bool mainView) {
    (void)camera;
    (void)mainView;
    return true;
}

bool Renderer::DrawOpaqueObjects(Object* camera, bool mainView) {
    (void)camera;
    (void)mainView;
    return true;
}

bool Renderer::DrawTransparentObjects(Object* camera, bool mainView) {
    (void)camera;
    (void)mainView;
    return true;
}
