#pragma once

// GFXDevice: the graphics device operations the kernel uses.

class GFXRenderTarget;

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
};
