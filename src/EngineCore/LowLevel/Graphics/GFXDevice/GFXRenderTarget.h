#pragma once

// GFXRenderTarget: the window as a place to draw: its platform handles, its
// driver record, the viewport as fractions of the surface and the state of
// the post effects. Reference-counted; the last Release tears the window
// down.

#include "EngineCore/LowLevel/Core/Base/Types.h"

class GFXDeviceGLES2;
class GFXPixelBuffer;

class GFXRenderTarget {
public:
    static constexpr u32 kEffectCount = 16;

    GFXRenderTarget();
    virtual ~GFXRenderTarget();
    GFXRenderTarget(const GFXRenderTarget&) = delete;
    GFXRenderTarget& operator=(const GFXRenderTarget&) = delete;

    virtual void AddReference() { ++referenceCount; }
    // Drops a reference; the last one destroys the target.
    virtual void Release();

    // x, y, width, height as fractions of the target.
    virtual void GetViewport(float* viewport) const;
    virtual void SetViewport(const float* viewport);

    // Stores the window position when it differs; true.
    bool SetViewportPosition(u16 x, u16 y);
    // A size other than the surface's becomes the surface size and the
    // effect resources are rebuilt; false without a driver or for the same
    // size.
    bool SetViewportSize(u16 width, u16 height);
    // Reads a rectangle of the surface into the buffer, rows bottom-up as GL
    // gives them, clipped to the surface; false for a null buffer or
    // without the OpenGL ES 2 driver.
    bool ReadPixels(GFXPixelBuffer* buffer, i32 x, i32 y, i32 width, i32 height);
    // Releases every effect object; with rebuild, decides again which post
    // effects the device supports. False when no effect can run.
    bool ReleaseEffectResources(bool rebuild);

    u32 referenceCount = 1;
    float viewportRect[4] = {0.0f, 0.0f, 1.0f, 1.0f};
    u64 display = 0;
    u64 window = 0;
    u16 viewportX = 0;
    u16 viewportY = 0;
    GFXDeviceGLES2* driver = nullptr;
    u8 windowOptions[2] = {0, 0};
    u64 screenContext = 0;
    u32 effectFlags = 3;
    bool effectSupported[kEffectCount] = {};
    bool effectEnabled[kEffectCount] = {};
};
