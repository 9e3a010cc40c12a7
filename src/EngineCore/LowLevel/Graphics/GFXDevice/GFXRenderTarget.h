#pragma once

// GFXRenderTarget: a render target with its viewport as fractions.

class GFXRenderTarget {
public:
    virtual ~GFXRenderTarget() = default;

    virtual void AddReference() {}
    virtual void Release() {}

    // x, y, width, height as fractions of the target.
    virtual void GetViewport(float* viewport) const {
        viewport[0] = 0.0f;
        viewport[1] = 0.0f;
        viewport[2] = 1.0f;
        viewport[3] = 1.0f;
    }
    virtual void SetViewport(const float* viewport) { (void)viewport; }
};
