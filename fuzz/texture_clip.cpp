// Bytes as a texture clip file (its frames asked of the factory, whose
// texture loads read the same bytes) and as a cube texture file; the clip
// answers a frame for any time.

#include <cmath>

#include "EngineCore/LowLevel/Graphics/GFXTextureClip.h"
#include "support/FuzzTextures.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static FuzzKernel<FuzzTextureMaker> engine;
    if (size > (1u << 16)) {
        return 0;
    }
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    MemoryOpenScope scope(bytes);
    GFXTextureClip* clip = static_cast<GFXTextureClip*>(GFXTextureClip::Allocate());
    if (clip != nullptr) {
        clip->SetName(String("fuzz"));
        if (clip->Load()) {
            for (float time : {0.0f, 0.5f, -3.25f, 1e30f, INFINITY, NAN}) {
                GFXTexture* frame = GFXTextureClip::GetTextureAtTime(clip, time);
                FuzzCheck((frame == nullptr) == (clip->GetFrameCount() == 0));
            }
        }
        clip->Release();
    }
    GFXTextureCube* cube = static_cast<GFXTextureCube*>(GFXTextureCube::Allocate());
    if (cube != nullptr) {
        cube->SetName(String("fuzz"));
        cube->Load();
        cube->Release();
    }
    while (ResourceFactory::GetInstance()->ProcessPendingResources()) {
    }
    return 0;
}
