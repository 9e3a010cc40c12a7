/*
 * Fakes texture creation with a device that accepts every request, and builds textures of a chosen
 * size.
 */
#include "support/HUDMediaFakes.h"

#include "EngineCore/LowLevel/Core/Base/Memory.h"
#include "EngineCore/LowLevel/Graphics/GFXTexture.h"

// Every texture gets handle 1, so handles can't tell textures apart.
bool TextureMakingDevice::CreateTexture(u32* handle, u32, u32, u32, u32, u32, u32, const void*, u32, u32*, u32*) {
    *handle = 1;
    return true;
}

void TextureMakingDevice::DestroyTexture(u32* handle, u32*, u32*) {
    *handle = 0;
}

GFXTexture* MakeSizedTexture(u16 width, u16 height, u32 format) {
    GFXTexture* texture = MEM_NEW(kMemoryTagTextures, GFXTexture);
    if (texture != nullptr && !texture->Create(format, 0, 0, width, height, 1, nullptr, 1, 0)) {
        // Frees the half-made texture before reporting null.
        texture->Release();
        return nullptr;
    }
    return texture;
}
