#include "EngineCore/HighLevel/Rendering/RendererShadows.h"

#include <algorithm>

RendererShadows::~RendererShadows() {
    casters.Free();
    receivers.Free();
    lights.Free();
}

void RendererShadows::SetEnabled(bool on) {
    enabled = on ? 1 : 0;
    if (!on) {
        ClearLists();
    }
}

void RendererShadows::SetBufferCount(u16 count) {
    requestedCascadeCount = count == 0 ? 1 : (count > 2 ? 2 : static_cast<u8>(count));
}

void RendererShadows::SetBufferSize(u16 size) {
    requestedBufferSize = size < 128 ? 128 : size;
}

void RendererShadows::SetPCFSampleCount(u32 samples) {
    requestedPCFSamples = samples > 7 ? 8 : (samples > 3 ? 4 : 0);
}

void RendererShadows::SetScreenSpaceBlurPassCount(u32 count) {
    blurPassCount = static_cast<u8>(std::min<u32>(count, 8));
}

void RendererShadows::SetScreenSpaceBlurBufferDownScaleU(u32 scale) {
    blurDownScaleU = static_cast<u8>(std::min<u32>(scale, 3));
}

void RendererShadows::SetScreenSpaceBlurBufferDownScaleV(u32 scale) {
    blurDownScaleV = static_cast<u8>(std::min<u32>(scale, 3));
}

void RendererShadows::ClearLists() {
    casters.Clear(false);
    receivers.Clear(false);
    lights.Clear(false);
}

void RendererShadows::RenderShadows(Object*) {}
