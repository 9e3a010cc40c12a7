// JPEG texture files: the header is read at once, the picture decoded at
// power-of-two sides on a worker thread; the texture is created when the
// resource factory's polling (or Unload) finds the thread stopped.

#include "EngineCore/Kernel/Kernel.h"
#include "EngineCore/Kernel/ResourceFactory.h"
#include "EngineCore/LowLevel/Core/Base/Log.h"
#include "EngineCore/LowLevel/Core/Base/Memory.h"
#include "EngineCore/LowLevel/Core/Image/ImageCodecThreads.h"
#include "EngineCore/LowLevel/Core/Image/ImageUtils.h"
#include "EngineCore/LowLevel/Core/Text/String.h"
#include "EngineCore/LowLevel/Graphics/GFXTexture.h"
#include "EngineCore/LowLevel/Graphics/GFXTexture_Loaders.h"

using namespace texture_loaders;

void GFXTexture::DestroyPendingDecoder() {
    if (mPendingDecoder != nullptr) {
        MEM_DELETE(mPendingDecoder);
        mPendingDecoder = nullptr;
    }
}

bool GFXTexture::LoadJPG(const String& path) {
    File file;
    const u8* bytes = nullptr;
    u32 size = 0;
    if (!OpenWhole(path, &file, &bytes, &size)) {
        return false;
    }
    u32 pictureWidth = 0;
    u32 pictureHeight = 0;
    const bool header = size > 0 && (bytes[0] == 0xD8 || bytes[0] == 0xFF) &&
                        ImageUtils::GetJPGInfo(bytes, size, &pictureWidth, &pictureHeight);
    if (!header) {
        file.Close();
        return false;
    }
    const u32 width = RoundUpToPowerOfTwo(pictureWidth);
    const u32 height = RoundUpToPowerOfTwo(pictureHeight);
    if (!CheckSize(path, width, height, 1)) {
        file.Close();
        return false;
    }
    DestroyPendingDecoder();
    mPendingDecoder = MEM_NEW(kMemoryTagTextures, JPGDecompressorThread);
    u8* input = mPendingDecoder != nullptr ? static_cast<u8*>(MEM_ALLOC(size, kMemoryTagTextures)) : nullptr;
    const u32 outputSize = width * height * 3;
    u8* output = input != nullptr ? static_cast<u8*>(MEM_ALLOC(outputSize, kMemoryTagTextures)) : nullptr;
    if (output == nullptr) {
        if (input != nullptr) {
            Memory::Free(input, size);
        }
        DestroyPendingDecoder();
        file.Close();
        return false;
    }
    Memory::Copy(input, bytes, size);
    file.Close();
    mPendingDecoder->SetWork(input, size, output, outputSize, width, height);
    // Under a fixed frame step the texture is decoded at once, in the frame
    // that loads it.
    if (!Kernel::GetInstance()->IsFixedFrameStep() && mPendingDecoder->Start()) {
        ResourceFactory::GetInstance()->AddPendingResource(this);
        return true;
    }
    mPendingDecoder->Run();
    return FinishPendingLoad();
}

bool GFXTexture::FinishPendingLoad() {
    if (mPendingDecoder == nullptr) {
        return true;
    }
    if (mPendingDecoder->IsRunning()) {
        return false;
    }
    // Detached first: Create unloads, which would wait on it again.
    JPGDecompressorThread* decoder = mPendingDecoder;
    mPendingDecoder = nullptr;
    if (decoder->GetResult() == 0) {
        u32 size = 0;
        u8* pixels = decoder->TakeDestination(&size);
        Create(1, kUsageStatic, 1, static_cast<u16>(decoder->GetWidth()), static_cast<u16>(decoder->GetHeight()), 1,
               pixels, 0, 0);
        Memory::Free(pixels, size);
    } else {
        Log::WarningF(kLogLoadSave, "Could not decode texture '%s'", GetName().GetText());
    }
    MEM_DELETE(decoder);
    return true;
}
