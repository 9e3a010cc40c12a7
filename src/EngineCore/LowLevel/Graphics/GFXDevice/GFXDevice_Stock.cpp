// GFXDevice's stock resources, made on first use: the 16 x 16 noise
// texture of the effect passes and the white texture. Both come from the
// process's resource factory, as the other graphics resources do, so a
// device brought up without a started kernel still has them.

#include <cmath>

#include "EngineCore/Kernel/ResourceFactory.h"
#include "EngineCore/LowLevel/Core/Base/Convert.h"
#include "EngineCore/LowLevel/Core/Math/Random.h"
#include "EngineCore/LowLevel/Graphics/GFXDevice/GFXDevice.h"
#include "EngineCore/LowLevel/Graphics/GFXTexture.h"

bool GFXDevice::EnsureNoiseTexture() {
    if (NoiseTexture != nullptr) {
        return true;
    }
    ResourceFactory* factory = ResourceFactory::GetInstance();
    Resource* made = factory != nullptr ? factory->CreateTemporaryResource(GFXTexture::kType) : nullptr;
    if (made == nullptr) {
        return false;
    }
    NoiseTexture = static_cast<GFXTexture*>(made);
    u8 texels[16 * 16 * 4];
    MakeNoiseTexels(texels);
    NoiseTexture->CreateRGBA(16, 16, 1, 0, 0, 0, texels, 3, 1);
    return true;
}

void GFXDevice::MakeNoiseTexels(u8 texels[16 * 16 * 4]) {
    // Seed 1 gives the same texture at every start; the caller's sequence
    // goes on afterwards.
    const i32 saved = Random::GetSeed();
    Random::SetSeed(1);
    for (u32 i = 0; i < 256; ++i) {
        const float x = 2.0f * Random::GetFloat() - 1.0f;
        const float y = 2.0f * Random::GetFloat() - 1.0f;
        const float q = x * x + y * y + 1e-10f;
        const float f = q > 1e-10f ? 1.0f / std::sqrt(q) : 0.0f;
        texels[4 * i] = SaturateCast<u8>(127.0f + 127.0f * x * f);
        texels[4 * i + 1] = SaturateCast<u8>(127.0f + 127.0f * y * f);
        texels[4 * i + 2] = 127;
        texels[4 * i + 3] = 0;
    }
    Random::SetSeed(saved);
}

bool GFXDevice::EnsureWhiteTexture() {
    if (WhiteTexture != nullptr) {
        return true;
    }
    ResourceFactory* factory = ResourceFactory::GetInstance();
    Resource* made = factory != nullptr ? factory->CreateTemporaryResource(GFXTexture::kType) : nullptr;
    if (made == nullptr) {
        return false;
    }
    WhiteTexture = static_cast<GFXTexture*>(made);
    // Without pixels the level is opaque white.
    WhiteTexture->CreateRGBA(4, 4, 1, 0, 0, 0, nullptr, 3, 1);
    return true;
}
