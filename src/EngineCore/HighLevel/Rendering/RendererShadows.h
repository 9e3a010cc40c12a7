#pragma once

// RendererShadows: dynamic shadows. The visible set fills the caster,
// receiver and light lists each main view; the scene frame then renders
// the shadows of the view.

#include "EngineCore/LowLevel/Core/Base/Types.h"
#include "EngineCore/LowLevel/Core/Containers/Array.h"

class Object;
class Renderer;

class RendererShadows {
public:
    RendererShadows() = default;
    ~RendererShadows();
    RendererShadows(const RendererShadows&) = delete;
    RendererShadows& operator=(const RendererShadows&) = delete;

    void SetRenderer(Renderer* owner) { renderer = owner; }

    // ---- settings (game options 2, 16-20, 36-39) ----
    // Off empties the three lists (storage kept).
    void SetEnabled(bool on);
    bool IsEnabled() const { return enabled != 0; }
    void SetBufferCount(u16 count);
    void SetBufferSize(u16 size);
    void SetScreenSpaceBlur(bool on) { softRequested = on ? 1 : 0; }
    void SetPCFSampleCount(u32 samples);
    void SetStableProjection(bool on) { stableProjection = on ? 1 : 0; }
    void SetDepthBias(float bias) { depthBias = bias; }
    void SetScreenSpaceBlurPassCount(u32 count);
    void SetScreenSpaceBlurBufferDownScaleU(u32 scale);
    void SetScreenSpaceBlurBufferDownScaleV(u32 scale);
    void SetReceiverVariant(bool on) { receiverVariant = on ? 1 : 0; }

    // ---- per view ----
    void ClearLists();
    void RenderShadows(Object* camera);

    Renderer* renderer = nullptr;
    Array<Object*> casters;
    Array<Object*> receivers;
    Array<Object*> lights;
    float maxDistance = 1000.0f;
    float fadeStart = 700.0f;
    float depthBias = 0.0f;
    float minScreenSize = 0.03f;
    u8 enabled = 1;
    u8 softRequested = 1;
    u8 stableProjection = 0;
    u8 receiverVariant = 0;
    u8 requestedCascadeCount = 3;
    u8 requestedPCFSamples = 4;
    u16 requestedBufferSize = 512;
    u8 blurDownScaleU = 1;
    u8 blurDownScaleV = 1;
    u8 blurPassCount = 1;
};
