#pragma once

// What the texture fuzz targets share: a started kernel whose device takes
// every texture and reads each upload's whole level chain (so a buffer
// shorter than its chain shows up under AddressSanitizer), and a load of
// the input as a file of a given ending.

#include <cstdint>
#include <string>

#include "EngineCore/Kernel/ResourceFactory.h"
#include "EngineCore/LowLevel/Core/Text/String.h"
#include "EngineCore/LowLevel/Graphics/GFXDevice/GLES2/GFXDeviceGLES2.h"
#include "EngineCore/LowLevel/Graphics/GFXTexture.h"
#include "FuzzKernel.h"
#include "support/MemoryFile.h"

class FuzzTextureDevice : public FuzzReadyDevice {
public:
    FuzzTextureDevice() {
        Caps.MaxTextureSize = 2048;
        Caps.Mipmaps = 1;
        Caps.NonPowerOfTwo = 1;
        Caps.TextureS3TC = 1;
        Caps.TextureETC1 = 1;
        Caps.DepthTexture = 1;
        Caps.RgbFormat = 1;
        Caps.RgbaFormat = 3;
        Caps.Color16Format = 22;
    }
    bool CreateTexture(u32* handle, u32 format, u32 width, u32 height, u32 levels, u32 usage, u32 createOptions,
                       const void* pixels, u32 pixelsFormat, u32* driverWord0, u32* driverWord1) override {
        (void)usage;
        (void)createOptions;
        (void)driverWord0;
        (void)driverWord1;
        FuzzCheck(pixelsFormat == format || (format >= 14 && format <= 17));
        FuzzCheck(width <= 2048 && height <= 2048 && levels >= 1 && levels <= 12);
        if (pixels != nullptr) {
            const u64 bytes = GFXDeviceGLES2::ChainByteSize(format, width, height, levels);
            const volatile u8* data = static_cast<const u8*>(pixels);
            u32 sum = 0;
            for (u64 i = 0; i < bytes; ++i) {
                sum += data[i];
            }
            lastSum = sum;
        }
        *handle = ++nextName;
        return true;
    }
    void DestroyTexture(u32* handle, u32*, u32*) override { *handle = 0; }
    bool CreateRenderBuffer(u32* handle, u32, u32) override {
        *handle = ++nextName;
        return true;
    }
    void DestroyRenderBuffer(u32* handle) override { *handle = 0; }

    u32 nextName = 0;
    u32 lastSum = 0;
};

class FuzzTextureMaker : public KernelServiceMaker {
public:
    GFXDevice* MakeGraphicsDevice() override { return MEM_NEW(kMemoryTagNone, FuzzTextureDevice); }
};

inline FuzzTextureDevice* FuzzDevice() {
    return static_cast<FuzzTextureDevice*>(Kernel::GetInstance()->GetGraphicsDevice());
}

// Loads the bytes as a file with that ending; waits for a background
// decode and takes it.
inline bool FuzzLoadTexture(const uint8_t* data, size_t size, const char* path) {
    GFXTexture* texture =
        static_cast<GFXTexture*>(ResourceFactory::GetInstance()->CreateTemporaryResource(GFXTexture::kType));
    if (texture == nullptr) {
        return false;
    }
    bool loaded = false;
    // The scope serves these bytes while it lives.
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    {
        MemoryOpenScope scope(bytes);
        loaded = texture->LoadFromFile(String(path));
    }
    texture->Unload();
    while (ResourceFactory::GetInstance()->ProcessPendingResources()) {
    }
    texture->Release();
    return loaded;
}
