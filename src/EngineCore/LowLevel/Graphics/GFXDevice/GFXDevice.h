#pragma once

// GFXDevice: the graphics device operations the kernel uses.

#include "EngineCore/LowLevel/Core/Containers/Array.h"
#include "EngineCore/LowLevel/Core/Base/Types.h"

class GFXRenderTarget;

struct GFXDisplayMode {
    u16 width;
    u16 height;
};

class GFXDevice {
public:
    virtual ~GFXDevice() = default;

    virtual bool IsInitialized() const { return false; }
    virtual bool IsContextLost() const { return false; }
    // Presents the frame.
    virtual void EndFrame() {}
    // Makes the target current; answers the previous one.
    virtual GFXRenderTarget* SetRenderTarget(GFXRenderTarget* target) {
        (void)target;
        return nullptr;
    }
    virtual GFXRenderTarget* GetRenderTarget() const { return nullptr; }
    // Rebuilds every live vertex buffer, index buffer and texture.
    virtual void RebuildResources() {}
    virtual void Shutdown() {}
    // Appends the display modes (here one: the current window size).
    virtual void GetDisplayModes(Array<GFXDisplayMode>* modes) const { (void)modes; }
    // The window surface's size; 0 and 0 without a window.
    virtual void GetScreenSize(u16* width, u16* height) const {
        *width = 0;
        *height = 0;
    }
};
