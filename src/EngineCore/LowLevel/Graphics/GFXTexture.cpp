#include "EngineCore/LowLevel/Graphics/GFXTexture.h"

#include "EngineCore/Kernel/Kernel.h"
#include "EngineCore/LowLevel/Core/Base/Log.h"
#include "EngineCore/LowLevel/Core/Base/Memory.h"
#include "EngineCore/LowLevel/Graphics/GFXDevice/GFXDevice.h"

namespace {

constexpr u32 kLogGeneral = 0;
constexpr u32 kLogGraphics = 2;

}  // namespace

GFXTexture::GFXTexture() : Resource(kType) {
    Kernel::GetInstance()->AddTexture(this);
}

GFXTexture::~GFXTexture() {
    Kernel::GetInstance()->RemoveTexture(this);
    FreePixels();
}

Resource* GFXTexture::Create() {
    GFXTexture* created = MEM_NEW(kMemoryTagTextures, GFXTexture);
    if (created == nullptr) {
        Log::Error(kLogGeneral, "Not enough memory to allocate texture");
    }
    return created;
}

bool GFXTexture::Load() {
    return false;
}

void GFXTexture::FreePixels() {
    if (mPixels != nullptr) {
        Memory::Free(mPixels, mWidth * mHeight * 4);
        mPixels = nullptr;
    }
    mWidth = 0;
    mHeight = 0;
}

bool GFXTexture::CreateRGBA(GFXTexture* texture, u32 width, u32 height, u32 depth, u32 usage, const void* pixels,
                            u32 pixelFormat, u32 mipmapLevels) {
    (void)usage;
    (void)mipmapLevels;
    if (texture == nullptr) {
        return false;
    }
    const GFXDevice* device = Kernel::GetInstance()->GetGraphicsDevice();
    if (device == nullptr || !device->IsInitialized()) {
        return false;
    }
    const u32 largest = device->GetMaxTextureSize();
    if (width == 0 || height == 0 || depth != 1 || pixelFormat != kPixelFormatRGBA ||
        (largest != 0 && (width > largest || height > largest)) || width > 0x4000 || height > 0x4000) {
        Log::WarningF(kLogGraphics, "Cannot create a %ux%u texture", width, height);
        return false;
    }
    // A texture made without pixels is all zero and gets its copy with its
    // first image: untouched memory costs nothing until then.
    u32* copy = nullptr;
    if (pixels != nullptr) {
        copy = static_cast<u32*>(MEM_ALLOC(width * height * 4, kMemoryTagTextures));
        if (copy == nullptr) {
            Log::Error(kLogGeneral, "Not enough memory to allocate texture");
            return false;
        }
        Memory::Copy(copy, pixels, width * height * 4);
    }
    texture->FreePixels();
    texture->mPixels = copy;
    texture->mWidth = width;
    texture->mHeight = height;
    texture->mDepth = depth;
    ++texture->mUploadCount;
    return true;
}

void GFXTexture::UpdateImage(GFXTexture* texture, const void* pixels, bool wholeImage) {
    if (texture == nullptr || pixels == nullptr || !wholeImage || texture->mWidth == 0) {
        return;
    }
    const u32 bytes = texture->mWidth * texture->mHeight * 4;
    if (texture->mPixels == nullptr) {
        texture->mPixels = static_cast<u32*>(MEM_ALLOC(bytes, kMemoryTagTextures));
        if (texture->mPixels == nullptr) {
            Log::Error(kLogGeneral, "Not enough memory to allocate texture");
            return;
        }
    }
    Memory::Copy(texture->mPixels, pixels, bytes);
    ++texture->mUploadCount;
}
