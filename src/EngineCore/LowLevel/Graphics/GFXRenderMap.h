#pragma once

// GFXRenderMap: a resource (type 22) that the renderer draws a view into.
// What a material binds of it is the texture it renders into; the map's
// size, cameras and passes belong to the class that implements it.

#include "EngineCore/Kernel/Resource.h"
#include "EngineCore/LowLevel/Core/Base/Types.h"

class GFXTexture;

class GFXRenderMap : public Resource {
public:
    static constexpr i32 kResourceType = 22;

    GFXRenderMap() : Resource(kResourceType) {}

    // The texture the map renders into, or null.
    virtual GFXTexture* GetTexture() const = 0;
};
