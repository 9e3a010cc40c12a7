#pragma once

// Renderer: draws scenes, movies, overlays and HUD trees into the current
// render target.

#include "EngineCore/LowLevel/Core/Base/Types.h"

class HUDTree;
class Scene;

class Renderer {
public:
    virtual ~Renderer() = default;

    virtual void RenderScene(Scene* scene, bool clear) {
        (void)scene;
        (void)clear;
    }
    virtual void RenderSceneStereo(Scene* scene, u32 maskA, u32 maskB, u32 mode, bool clear) {
        (void)scene;
        (void)maskA;
        (void)maskB;
        (void)mode;
        (void)clear;
    }
    virtual void DrawMovieFrame(void* movie) { (void)movie; }
    virtual void DrawOverlayMovieFrame(void* frame) { (void)frame; }
    virtual void DrawScreenOverlays(void* first, void* second, bool flag) {
        (void)first;
        (void)second;
        (void)flag;
    }
    virtual void AddHUDTree(HUDTree* tree) { (void)tree; }
};
