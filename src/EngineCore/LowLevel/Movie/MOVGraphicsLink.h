#pragma once

// MOVGraphicsLink: what the movies ask of the graphics resources and
// device. The graphics folder includes this one, so the service maker
// installs the link; with none installed no texture is made and the
// overlay's window clear does nothing.

#include "EngineCore/LowLevel/Core/Base/Types.h"

class GFXTexture;

struct MOVGraphicsLink {
    // A temporary updatable texture in the device's colour format (RGBA)
    // made from width x height x 4 bytes, or null.
    GFXTexture* (*createTexture)(u16 width, u16 height, const u8* pixels) = nullptr;
    // Uploads the whole texture again from the pixels.
    void (*updateTexture)(GFXTexture* texture, const u8* pixels, u16 width, u16 height) = nullptr;
    void (*releaseTexture)(GFXTexture* texture) = nullptr;
    // The device's largest texture edge; 0 when unknown.
    u32 (*maxTextureSize)() = nullptr;
    // The game window turns transparent black: colour writes on, clear
    // colour 0, clear colour, depth and stencil, present.
    void (*clearWindow)() = nullptr;
};

// Null removes it.
void MOVSetGraphicsLink(const MOVGraphicsLink* link);
const MOVGraphicsLink* MOVGetGraphicsLink();
