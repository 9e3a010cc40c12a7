#pragma once

// Helpers shared by the effect pass files (GFXDevice_Effect*.cpp): the
// driver of the device, the coordinate mode of a source texture, the
// parameter slots, texture units and the draw of the bracket's unit quad.
// Only the effect pass files include it.

#include <cmath>

#include "EngineCore/LowLevel/Graphics/GFXDevice/GFXDevice.h"
#include "EngineCore/LowLevel/Graphics/GFXDevice/GLES2/GFXDeviceGLES2.h"
#include "EngineCore/LowLevel/Graphics/GFXTexture.h"

namespace effect_pass {

// Texture sampling codes of the texture-unit records.
constexpr u32 kWrapRepeat = 19;
constexpr u32 kWrapMirror = 20;
constexpr u32 kWrapClamp = 21;
constexpr u32 kMinPoint = 23;
constexpr u32 kMinLinear = 26;
constexpr u32 kMagPoint = 29;
constexpr u32 kMagLinear = 30;
// The texture-state flag of a size that is not a power of two.
constexpr u8 kNotPowerOfTwo = 0x01;
constexpr u8 kFirstFragmentId = 5;
constexpr u8 kFirstVertexId = GFXDeviceGLES2::kVPCustom0;


// 1/x, or 0 when |x| is below 1e-6 or x is not a number.
inline float Recip(float x) {
    return std::fabs(x) >= 1e-6f ? 1.0f / x : 0.0f;
}

// x clamped to [low, high]; a value that is not finite takes low.
inline float Clamp(float x, float low, float high) {
    if (!std::isfinite(x) || x <= low) {
        return low;
    }
    return x > high ? high : x;
}

// A finite value, or the fallback.
inline float Finite(float x, float fallback) {
    return std::isfinite(x) ? x : fallback;
}

// Texel coordinates for a texture that is not a power of two on a device
// without full non-power-of-two support.
inline bool TexelMode(const GFXDevice* device, const GFXTexture* texture) {
    return (texture->GetStateFlags() & kNotPowerOfTwo) != 0 && device->Caps.NonPowerOfTwo == 0;
}

inline bool ProgramsEnabled(const GFXDevice* device) {
    return device->VertexProgramsEnabled != 0 && device->FragmentProgramsEnabled != 0;
}

// The fragment program first: a key without text then fails before any GL
// call; then the pair.
inline bool BindPair(GFXDevice* device, u64 vertexKey, u64 fragmentKey) {
    return device->CreateSpecialFragmentProgram(fragmentKey, 0) &&
           device->BindSpecialProgram(vertexKey, fragmentKey, 0);
}

inline void VertexParam(GFXDeviceGLES2* driver, u32 slot, float x, float y, float z, float w) {
    driver->SetVertexParam(slot, static_cast<u8>(kFirstVertexId + slot), x, y, z, w);
}

inline void FragmentParam(GFXDeviceGLES2* driver, u32 slot, float x, float y, float z, float w) {
    driver->SetFragmentParam(slot, static_cast<u8>(kFirstFragmentId + slot), x, y, z, w);
}

// Vertex slots 0 and 1: offset 0, scale 1 or the texture's size.
inline void ProtocolVertexParams(GFXDeviceGLES2* driver, const GFXTexture* texture, bool texel) {
    VertexParam(driver, 0, 0.0f, 0.0f, 0.0f, 0.0f);
    if (texel) {
        VertexParam(driver, 1, static_cast<float>(texture->GetWidth()), static_cast<float>(texture->GetHeight()), 1.0f,
                    1.0f);
    } else {
        VertexParam(driver, 1, 1.0f, 1.0f, 1.0f, 1.0f);
    }
}

inline void BindUnit(GFXDeviceGLES2* driver, u32 unit, const GFXTexture* texture) {
    TextureUnitState& state = driver->TextureUnits[unit];
    state.TextureName = texture != nullptr ? texture->GetDeviceHandle() : 0;
    state.TextureFlags = texture != nullptr ? texture->GetStateFlags() : 0;
    state.ChangeBits |= 1u;
    if (driver->TextureUnitsToBind < unit + 1) {
        driver->TextureUnitsToBind = unit + 1;
    }
}

inline void UnbindUnit(GFXDeviceGLES2* driver, u32 unit) {
    BindUnit(driver, unit, nullptr);
}

inline void Sampling(GFXDeviceGLES2* driver, u32 unit, bool point) {
    TextureUnitState& state = driver->TextureUnits[unit];
    state.MinFilter = point ? kMinPoint : kMinLinear;
    state.MagFilter = point ? kMagPoint : kMagLinear;
}

inline void Wrap(GFXDeviceGLES2* driver, u32 unit, u32 s, u32 t) {
    driver->TextureUnits[unit].WrapS = s;
    driver->TextureUnits[unit].WrapT = t;
}

// Triangle fan over the bound unit quad.
inline void DrawQuad(GFXDevice* device) {
    device->PrimitiveType = 2;
    device->DrawPrimitives();
}

// A packed 0xRRGGBBxx byte as a fraction.
inline float Channel(u32 color, u32 shift) {
    return static_cast<float>((color >> shift) & 0xFF) * (1.0f / 255.0f);
}

// Protocol steps 3 to 5 for one source texture: bind the pair (fragment
// key by the texture's coordinate mode) and set the vertex slots. Without
// programs a pass with a fixed-path fallback draws with none bound; the
// others answer false.
inline bool BindSource(GFXDevice* device, GFXDeviceGLES2* driver, u64 vertexKey, u64 normalisedKey, u64 texelKey,
                       const GFXTexture* texture, bool fallback) {
    const bool texel = TexelMode(device, texture);
    if (!ProgramsEnabled(device)) {
        if (!fallback) {
            return false;
        }
        device->UnbindPrograms();
        return true;
    }
    if (!BindPair(device, vertexKey, texel ? texelKey : normalisedKey)) {
        return false;
    }
    ProtocolVertexParams(driver, texture, texel);
    return true;
}

}  // namespace effect_pass
