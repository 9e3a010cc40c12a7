#pragma once

// GFXRenderMap: a resource (type 22) that the renderer draws a view into: a
// square colour texture that becomes a render target, a depth buffer and the
// framebuffer joining them, made at the size asked for by Resize.
//
// File (after the resource header): u32 value, u16 desired width, u16
// desired height.

#include "EngineCore/Kernel/Resource.h"
#include "EngineCore/LowLevel/Core/Base/Types.h"

class GFXTexture;

class GFXRenderMap : public Resource {
public:
    static constexpr i32 kResourceType = 22;
    static constexpr u8 kVersion = 1;

    // Builds a map with its colour texture resource; null (logged) when
    // memory runs out. The resource factory's entry for type 22.
    static Resource* Allocate();

    GFXRenderMap();
    ~GFXRenderMap() override;

    void Release() override { DropReference(); }
    bool CollectDependencies(i32, ResourceReferenceList&, bool, u8) override { return false; }
    bool Load() override;
    bool Reload() override { return Load(); }
    bool Save() override;

    // Makes the device objects match the size: each side rounded down to a
    // power of two (0 -> 1), limited to the desired size, then the smaller
    // of the two. False when the colour texture cannot be made; a missing
    // depth buffer or framebuffer only warns.
    bool Resize(u16 width, u16 height);
    bool ResizeToDesired() { return Resize(mDesiredWidth, mDesiredHeight); }

    // The texture the map renders into, or null.
    virtual GFXTexture* GetTexture() const { return mColorTexture; }
    GFXTexture* GetDepthTexture() const { return mDepthTexture; }
    u32 GetFramebuffer() const { return mFramebuffer; }
    u32 GetValue() const { return mValue; }
    void SetValue(u32 value) { mValue = value; }
    u16 GetDesiredWidth() const { return mDesiredWidth; }
    u16 GetDesiredHeight() const { return mDesiredHeight; }
    void SetDesiredSize(u16 width, u16 height) {
        mDesiredWidth = width;
        mDesiredHeight = height;
    }

private:
    void DestroyDeviceObjects();

    u32 mValue = 0;
    u16 mDesiredWidth = 256;
    u16 mDesiredHeight = 256;
    GFXTexture* mColorTexture = nullptr;
    GFXTexture* mDepthTexture = nullptr;
    u32 mFramebuffer = 0;
};
