#pragma once

// GFXPixelMap: a resource (type 24) whose pixels the host can write
// directly: Lock enters direct access, SetPixel and SetPixels write while
// locked, Unlock leaves it and uploads the changed area when asked. The
// pixel storage and the upload belong to the class that implements it.

#include "EngineCore/Kernel/Resource.h"
#include "EngineCore/LowLevel/Core/Base/Types.h"

class GFXTexture;

class GFXPixelMap : public Resource {
public:
    static constexpr i32 kResourceType = 24;

    GFXPixelMap() : Resource(kResourceType) {}

    // Nonzero when direct access began.
    virtual i32 Lock() = 0;
    virtual void Unlock(bool upload) = 0;
    virtual void SetPixel(u16 x, u16 y, u32 colour) = 0;
    virtual void SetPixels(const void* pixels) = 0;
    // The texture the pixels are uploaded to, or null.
    virtual GFXTexture* GetTexture() const { return nullptr; }
};
