// GFXDevice's texture units: sampler state from a material's addressing
// and filter bytes, and texture coordinate generation and transform.

#include <cmath>
#include <cstring>

#include "EngineCore/LowLevel/Graphics/GFXDevice/GFXDevice.h"
#include "EngineCore/LowLevel/Graphics/GFXDevice/GLES2/GFXDeviceGLES2.h"

namespace {

constexpr u32 kWrapRepeat = 19;
constexpr u32 kWrapMirror = 20;
constexpr u32 kWrapClamp = 21;
constexpr u32 kMinNearest = 23;
constexpr u32 kMinNearestMipNearest = 24;
constexpr u32 kMinLinear = 26;
constexpr u32 kMinLinearMipNearest = 27;
constexpr u32 kMinLinearMipLinear = 28;
constexpr u32 kMagNearest = 29;
constexpr u32 kMagLinear = 30;
constexpr u32 kTexGenSphere = 32;
constexpr u32 kTexGenObject = 35;
constexpr u32 kTexGenEye = 36;
// Descriptor bytes of unit u: generation mode, texture matrix.
constexpr u32 kTexGenByte = 20;
constexpr u32 kTexMatrixByte = 28;

}  // namespace

void GFXDevice::ChooseSamplerState(u8 addressing, u8 filter, bool noMipmaps, bool clampRequired, bool linear,
                                   i32 anisotropy, float lodBias, GFXSamplerState* state) {
    switch (addressing) {
        case 0:
            state->WrapS = state->WrapT = clampRequired ? kWrapClamp : kWrapRepeat;
            break;
        case 1:
            state->WrapS = state->WrapT = kWrapClamp;
            break;
        case 2:
            state->WrapS = state->WrapT = clampRequired ? kWrapClamp : kWrapMirror;
            break;
        default:
            break;
    }
    const bool mips = !noMipmaps;
    const u32 pointMin = mips ? kMinNearestMipNearest : kMinNearest;
    const u32 mag = linear ? kMagLinear : kMagNearest;
    state->Anisotropy = anisotropy;
    switch (filter) {
        case 0:
            state->MinFilter = pointMin;
            state->MagFilter = kMagNearest;
            state->Anisotropy = 1;
            break;
        case 1:
            state->MinFilter = linear ? (mips ? kMinLinearMipNearest : kMinLinear) : pointMin;
            state->MagFilter = mag;
            break;
        case 2:
            state->MinFilter = linear ? (mips ? kMinLinearMipLinear : kMinLinear) : pointMin;
            state->MagFilter = mag;
            break;
        case 3:
            state->MinFilter = kMinNearest;
            state->MagFilter = kMagNearest;
            state->Anisotropy = 1;
            break;
        case 4:
            state->MinFilter = linear ? kMinLinear : kMinNearest;
            state->MagFilter = mag;
            break;
        default:
            break;
    }
    state->LodBias = mips && filter != 3 && filter != 4 ? lodBias : 0.0f;
}

bool GFXDevice::SetupTextureSampler(u8 addressing, u8 filter, bool noMipmaps, bool clampRequired, u32 unit) {
    GFXDeviceGLES2* driver = GFXDeviceGLES2::For(this);
    if (driver == nullptr || unit >= GFXDeviceGLES2::kTextureUnitCount) {
        return false;
    }
    TextureUnitState& u = driver->TextureUnits[unit];
    GFXSamplerState state = {u.WrapS, u.WrapT, u.MinFilter, u.MagFilter, static_cast<i32>(u.MaxAnisotropy), 0.0f};
    ChooseSamplerState(addressing, filter, noMipmaps, clampRequired, LinearFiltering != 0, AnisotropyLevel,
                       TextureLodBias, &state);
    u.WrapS = state.WrapS;
    u.WrapT = state.WrapT;
    u.MinFilter = state.MinFilter;
    u.MagFilter = state.MagFilter;
    u.MaxAnisotropy = state.Anisotropy > 0 ? static_cast<u32>(state.Anisotropy) : 1u;
    std::memcpy(&u.LodBias, &state.LodBias, sizeof(u.LodBias));
    return true;
}

bool GFXDevice::SetupTexCoords(u8 kind, const GFXTexCoordModifier& transform, float pivotU, float pivotV,
                               u32 unit) {
    GFXDeviceGLES2* driver = GFXDeviceGLES2::For(this);
    if (driver == nullptr || unit >= 4) {
        return false;
    }
    TextureUnitState& u = driver->TextureUnits[unit];
    // Generation: the descriptor's mode and the driver's planes (rows s, t).
    u8 mode = 0;
    u32 code = 0;
    Matrix44 planes = Matrix44::Identity();
    static const u8 kAxes[9][2] = {{0, 0}, {0, 0}, {0, 1}, {1, 2}, {0, 2}, {0, 0}, {0, 1}, {1, 2}, {0, 2}};
    if (kind == 1) {
        mode = 1;
        code = kTexGenSphere;
    } else if (kind == 5) {
        mode = 3;
        code = kTexGenEye;
    } else if (kind >= 2 && kind <= 8) {
        mode = 2;
        code = kTexGenObject;
        // Object coordinates, or world ones through the world matrix.
        const Matrix44 source = kind <= 4 ? WorldMatrix : Matrix44::Identity();
        planes = Matrix44::Identity();
        for (u32 row = 0; row < 2; ++row) {
            const u32 axis = kAxes[kind][row];
            for (u32 i = 0; i < 4; ++i) {
                planes.m[row * 4 + i] = source.m[i * 4 + axis];
            }
        }
    }
    VertexDescriptor.d[kTexGenByte + unit] = mode;
    u.TexGenMode = code;
    if (mode == 2) {
        u.TexGenMatrix = planes;
    }
    // Transform: none when neutral.
    const bool neutral = transform.OffsetU == 0.0f && transform.OffsetV == 0.0f && transform.ScaleU == 1.0f &&
                         transform.ScaleV == 1.0f && std::fabs(transform.Rotation) < 1e-6f;
    if (neutral) {
        VertexDescriptor.d[kTexMatrixByte + unit] = 0;
        u.TexModEnable = 0;
        return true;
    }
    // Row vectors: scale, rotate about the pivot, then offset.
    const float c = std::cos(transform.Rotation);
    const float s = std::sin(transform.Rotation);
    Matrix44 m = Matrix44::Identity();
    m.m[0] = transform.ScaleU * c;
    m.m[1] = transform.ScaleU * s;
    m.m[4] = -transform.ScaleV * s;
    m.m[5] = transform.ScaleV * c;
    m.m[12] = pivotU - (pivotU * c - pivotV * s) + transform.OffsetU;
    m.m[13] = pivotV - (pivotU * s + pivotV * c) + transform.OffsetV;
    u.TexModMatrix = m;
    u.TexModEnable = 1;
    VertexDescriptor.d[kTexMatrixByte + unit] = 1;
    return true;
}
