#include "EngineCore/LowLevel/Graphics/GFXTextureClip.h"

#include "EngineCore/LowLevel/Core/Base/Convert.h"
#include "EngineCore/LowLevel/Graphics/GFXTexture.h"

GFXTextureClip::~GFXTextureClip() {
    for (u32 i = 0; i < mFrames.GetCount(); ++i) {
        mFrames[i]->Release();
    }
}

bool GFXTextureClip::AddFrame(GFXTexture* texture) {
    if (texture == nullptr || mFrames.Add(texture) < 0) {
        return false;
    }
    texture->AddRef();
    return true;
}

GFXTexture* GFXTextureClip::GetTextureAtTime(const GFXTextureClip* clip, float time) {
    if (clip == nullptr || clip->mFrames.GetCount() == 0) {
        return nullptr;
    }
    const u32 frame = FloatToU32(time * clip->mFrameRate);
    return clip->mFrames[frame % clip->mFrames.GetCount()];
}
