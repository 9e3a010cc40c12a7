#pragma once

// Renderer: draws scenes, movies, overlays and HUD trees into the current
// render target.

#include "EngineCore/LowLevel/Core/Base/Types.h"

class HUDTree;
class Scene;

class Renderer {
public:
    virtual ~Renderer() = default;

    // Opens the frame on the kernel's device (clearing colour, depth and
    // stencil to black when asked) and closes its render state; scenes are
    // not drawn yet.
    virtual void RenderScene(Scene* scene, bool clear);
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

    // ---- settings a game's options configure; no-ops until the renderer
    // keeps them ----
    virtual void SetShadowsEnabled(bool on) { (void)on; }
    virtual void SetShadowBufferCount(u32 count) { (void)count; }
    virtual void SetShadowBufferSize(u32 size) { (void)size; }
    virtual void SetShadowScreenSpaceBlur(bool on) { (void)on; }
    virtual void SetShadowFilterSamples(u32 samples) { (void)samples; }
    virtual void SetShadowBlurPassCount(u32 count) { (void)count; }
    virtual void SetShadowBlurDownscaleU(u32 scale) { (void)scale; }
    virtual void SetShadowBlurDownscaleV(u32 scale) { (void)scale; }
    virtual void SetShadowFlag20(bool flag) { (void)flag; }
    virtual void SetShadowValue36(u32 value) { (void)value; }
    virtual void SetFlag21(bool flag) { (void)flag; }
    virtual void SetFlag34(bool flag) { (void)flag; }
    virtual void SetFlag40(bool flag) { (void)flag; }
    virtual void SetFlag45(bool flag) { (void)flag; }
};
