// GFXDevice's texture units: sampler state from a material's addressing
// and filter bytes, texture coordinate generation and transform, the layer
// binders and the fixed-function emulation of the fragment stage.
//
//  [SECTION] Sampler state
//  [SECTION] Texture coordinates
//  [SECTION] Layer binders
//  [SECTION] Fixed-function emulation

#include <cmath>
#include <cstring>

#include "EngineCore/LowLevel/Core/Base/Log.h"
#include "EngineCore/LowLevel/Graphics/GFXDevice/GFXDevice.h"
#include "EngineCore/LowLevel/Graphics/GFXDevice/GFXRenderTarget.h"
#include "EngineCore/LowLevel/Graphics/GFXDevice/GLES2/GFXDeviceGLES2.h"
#include "EngineCore/LowLevel/Graphics/GFXMaterial.h"
#include "EngineCore/LowLevel/Graphics/GFXPixelMap.h"
#include "EngineCore/LowLevel/Graphics/GFXRenderMap.h"
#include "EngineCore/LowLevel/Graphics/GFXTexture.h"
#include "EngineCore/LowLevel/Graphics/GFXTextureClip.h"
#include "EngineCore/LowLevel/Movie/MOVMovie.h"

namespace {

// The shadow and swaying passes write some of these codes as bare numbers (23 and 29; 21, 27 and
// 30), so a change here has to be made there too.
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
// Units 0 to 3 own bytes 20 to 23 and 28 to 31. A higher unit would write into bytes of another
// use, hence the limit of four wherever these are indexed.
constexpr u32 kTexMatrixByte = 28;

}  // namespace

// [SECTION] Sampler state

void GFXDevice::ChooseSamplerState(u8 addressing, u8 filter, bool noMipmaps, bool clampRequired, bool linear,
                                   i32 anisotropy, float lodBias, GFXSamplerState* state) {
    // Repeat and mirror give way when the caller requires clamping, as it does for a layer that
    // reads the render target. An unknown addressing value leaves the wrap modes that came in.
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
    // The filter byte is a wish, limited by the device's linear switch and by the mip levels
    // present. Filter 2 gives code 28 with levels, 26 without, and 24 when linear filtering is off
    // but levels exist. Filters 0 and 3 also force anisotropy to 1; an unknown filter keeps the
    // incoming filters.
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
    // The bias shifts the choice of mip level, so it is dropped where no level is chosen: without
    // mipmaps and for filters 3 and 4.
    state->LodBias = mips && filter != 3 && filter != 4 ? lodBias : 0.0f;
}

bool GFXDevice::SetupTextureSampler(u8 addressing, u8 filter, bool noMipmaps, bool clampRequired, u32 unit) {
    GFXDeviceGLES2* driver = GFXDeviceGLES2::For(this);
    if (driver == nullptr || unit >= GFXDeviceGLES2::kTextureUnitCount) {
        return false;
    }
    TextureUnitState& u = driver->TextureUnits[unit];
    // Starts from the unit's present values, so whatever ChooseSamplerState leaves alone survives
    // the write back.
    GFXSamplerState state = {u.WrapS, u.WrapT, u.MinFilter, u.MagFilter, static_cast<i32>(u.MaxAnisotropy), 0.0f};
    ChooseSamplerState(addressing, filter, noMipmaps, clampRequired, LinearFiltering != 0, AnisotropyLevel,
                       TextureLodBias, &state);
    u.WrapS = state.WrapS;
    u.WrapT = state.WrapT;
    u.MinFilter = state.MinFilter;
    u.MagFilter = state.MagFilter;
    u.MaxAnisotropy = state.Anisotropy > 0 ? static_cast<u32>(state.Anisotropy) : 1u;
    // The unit keeps the bias as the bits of a float: -0.5f is stored as 0xBF000000.
    std::memcpy(&u.LodBias, &state.LodBias, sizeof(u.LodBias));
    return true;
}

// [SECTION] Texture coordinates

bool GFXDevice::SetupTexCoords(u8 kind, const GFXTexCoordModifier& transform, float pivotU, float pivotV, u32 unit,
                               bool animated) {
    GFXDeviceGLES2* driver = GFXDeviceGLES2::For(this);
    // The descriptor has bytes for four units, so higher ones are refused even if the driver has
    // them.
    if (driver == nullptr || unit >= 4) {
        return false;
    }
    TextureUnitState& u = driver->TextureUnits[unit];
    // Generation: the descriptor's mode and the driver's planes (rows s, t).
    u8 mode = 0;
    u32 code = 0;
    Matrix44 planes = Matrix44::Identity();
    // Source axes of s and t by kind: 2 and 6 take x and y, 3 and 7 take y and z, 4 and 8 take x
    // and z. The entries for kinds 0, 1 and 5 are not read.
    static const u8 kAxes[9][2] = {{0, 0}, {0, 0}, {0, 1}, {1, 2}, {0, 2}, {0, 0}, {0, 1}, {1, 2}, {0, 2}};
    if (kind == 1) {
        mode = 1;
        code = kTexGenSphere;
    } else if (kind == 5) {
        mode = 3;
        code = kTexGenEye;
        // Eye space through the projection, then x and y * 0.5 + 0.5 and
        // the projective scale and offset; the rows are the planes.
        Matrix44 bias = Matrix44::Identity();
        // Turns -1 to 1 into 0 to 1, then applies scale and offset. With scale 0.5 and offset 0.25
        // the terms are 0.25 and 0.5, so -1 lands on 0.25 and 1 on 0.75. The constant sits in the
        // translation row and is multiplied by w, so it still holds after the perspective divide.
        bias.m[0] = 0.5f * ProjectiveScale[0];
        bias.m[5] = 0.5f * ProjectiveScale[1];
        bias.m[12] = 0.5f * ProjectiveScale[0] + ProjectiveOffset[0];
        bias.m[13] = 0.5f * ProjectiveScale[1] + ProjectiveOffset[1];
        Matrix44 chain;
        Matrix44::Multiply(chain, bias, ProjectionMatrix);
        for (u32 row = 0; row < 4; ++row) {
            for (u32 i = 0; i < 4; ++i) {
                // Transposed on purpose: with row vectors an output component comes from a column
                // of the matrix, while a plane is stored as a row whose dot product with the
                // vertex gives that component.
                planes.m[row * 4 + i] = chain.m[i * 4 + row];
            }
        }
    } else if (kind >= 2 && kind <= 8) {
        mode = 2;
        code = kTexGenObject;
        // Object coordinates, or world ones through the world matrix.
        const Matrix44 source = kind <= 4 ? WorldMatrix : Matrix44::Identity();
        planes = Matrix44::Identity();
        for (u32 row = 0; row < 2; ++row) {
            const u32 axis = kAxes[kind][row];
            for (u32 i = 0; i < 4; ++i) {
                // For kind 4 and t the axis is z, so elements 2, 6, 10 and 14 of the world matrix
                // form the plane and t becomes the world z of the vertex.
                planes.m[row * 4 + i] = source.m[i * 4 + axis];
            }
        }
    }
    // Kind 0 and kinds above 8 arrive here with mode 0, which means no generation.
    VertexDescriptor.d[kTexGenByte + unit] = mode;
    u.TexGenMode = code;
    if (mode == 2 || mode == 3) {
        u.TexGenMatrix = planes;
    }
    // Transform: none when neutral.
    const bool neutral = transform.OffsetU == 0.0f && transform.OffsetV == 0.0f && transform.ScaleU == 1.0f &&
                         transform.ScaleV == 1.0f && std::fabs(transform.Rotation) < 1e-6f;
    // An animated transform keeps its matrix even when it happens to be neutral, so the descriptor
    // byte does not flip while the animation passes through that point.
    if (neutral && !animated) {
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
    // Keeps the pivot in place under rotation. For a quarter turn about (0.5, 0.5) at scale 1 the
    // two terms are 1 and 0, and (0.5, 0.5) maps to (-0.5 + 1, 0.5 + 0), itself. Scaling works
    // from the origin, not from the pivot.
    m.m[12] = pivotU - (pivotU * c - pivotV * s) + transform.OffsetU;
    m.m[13] = pivotV - (pivotU * s + pivotV * c) + transform.OffsetV;
    u.TexModMatrix = m;
    u.TexModEnable = 1;
    VertexDescriptor.d[kTexMatrixByte + unit] = 1;
    return true;
}

// [SECTION] Layer binders

namespace {

constexpr u32 kLogRendering = 2;

// The casts are unchecked, so the kind must describe the object's real type. The time matters for
// texture clips only; a null object or a kind not listed gives null.
const GFXTexture* TextureOfKind(u8 kind, const Resource* object, float time) {
    if (object == nullptr) {
        return nullptr;
    }
    switch (kind) {
        case GFXMaterial::kKindTexture:
            return static_cast<const GFXTexture*>(object);
        case GFXMaterial::kKindTextureClip:
            return GFXTextureClip::GetTextureAtTime(static_cast<const GFXTextureClip*>(object), time);
        case GFXMaterial::kKindRenderMap:
            return static_cast<const GFXRenderMap*>(object)->GetTexture();
        case GFXMaterial::kKindPixelMap:
            return static_cast<const GFXPixelMap*>(object)->GetTexture();
        case GFXMaterial::kKindMovie:
            return const_cast<MOVMovie*>(static_cast<const MOVMovie*>(object))->GetFrameTexture();
        default:
            return nullptr;
    }
}

// Puts the texture on the unit when its name or format byte differs.
void PutTexture(TextureUnitState& unit, const GFXTexture* texture) {
    // A null texture means name 0, which makes this the way to empty a unit too. An unchanged unit
    // keeps its change bits.
    const u32 name = texture != nullptr ? texture->GetDeviceHandle() : 0;
    const u8 format = texture != nullptr ? (texture->GetStateFlags() & GFXTexture::kStateNotPowerOfTwo) : 0;
    if (unit.TextureName != name || unit.TextureFlags != format) {
        unit.TextureName = name;
        unit.TextureFlags = format;
        unit.ChangeBits |= 1u;
    }
}

}  // namespace

// A count of zero or less becomes 0 and a large one is cut to the driver's array, so loops up to
// this count stay inside TextureUnits.
u32 GFXDevice::GetTextureUnitCount() const {
    const i32 units = Caps.MaxTextureUnits;
    const i32 most = static_cast<i32>(GFXDeviceGLES2::kTextureUnitCount);
    return units <= 0 ? 0u : static_cast<u32>(units > most ? most : units);
}

const GFXTexture* GFXDevice::ResolveLayerTexture(u32 layer, bool* clampRequired) const {
    if (clampRequired != nullptr) {
        *clampRequired = false;
    }
    if (layer >= 4) {
        return nullptr;
    }
    // A texture set on the device for the layer wins over the material, and its flag byte is then
    // read as the kind. This path leaves the clamp request false.
    if (LayerTextures[layer] != nullptr) {
        return TextureOfKind(LayerTextureFlags[layer], LayerTextures[layer], DeviceTime);
    }
    const GFXMaterial* material = BoundMaterial;
    if (material == nullptr) {
        return nullptr;
    }
    const auto kind = material->GetLayerKind(static_cast<GFXMaterial::Layer>(layer));
    // A frame buffer layer reads the current render target and asks for clamping, even when there
    // is no target and the result is null.
    if (kind == GFXMaterial::kKindFrameBuffer) {
        if (clampRequired != nullptr) {
            *clampRequired = true;
        }
        return CurrentRenderTarget != nullptr ? CurrentRenderTarget->GetEffectTexture(0) : nullptr;
    }
    switch (layer) {
        case 0:
            return material->GetEffectMap0Texture(DeviceTime);
        case 1:
            return material->GetEffectMap1Texture(DeviceTime);
        case 2:
            return TextureOfKind(kind, material->GetLayerObject(GFXMaterial::kLayerNormalMap), DeviceTime);
        default:
            return TextureOfKind(kind, material->GetLayerObject(GFXMaterial::kLayerSpecularMap), DeviceTime);
    }
}

namespace {

// Resolve, bind, sampler, and for the effect maps the coordinates.
bool BindLayer(GFXDevice* device, u32 layer, u32 unit) {
    // Shared by the four layer binders. Callers advance to the next unit only on success.
    GFXDeviceGLES2* driver = GFXDeviceGLES2::For(device);
    if (driver == nullptr || unit >= device->GetTextureUnitCount()) {
        return false;
    }
    bool clamp = false;
    const GFXTexture* texture = device->ResolveLayerTexture(layer, &clamp);
    // White stands in for a missing texture, since multiplying by it changes nothing. The call
    // fails only if the white texture cannot be made either.
    if (texture == nullptr) {
        device->EnsureWhiteTexture();
        texture = device->WhiteTexture;
    }
    PutTexture(driver->TextureUnits[unit], texture);
    const GFXMaterial* material = device->BoundMaterial;
    const u8 addressing = material != nullptr ? material->GetTextureAddressMode() : 0;
    const u8 filter = material != nullptr ? material->GetTextureFilterMode() : 1;
    // A texture with fewer than two levels must not get a mipmapped filter: GL ES treats it as
    // incomplete and it samples as black.
    const bool noMipmaps = texture == nullptr || texture->GetMipCount() < 2;
    device->SetupTextureSampler(addressing, filter, noMipmaps, clamp, unit);
    // Only the two effect maps set up coordinates; the normal and specular layers leave the unit's
    // generation and transform as they are.
    if (layer < 2) {
        const TextureCoordinateModifier* block = nullptr;
        if (material != nullptr) {
            const u32 flag = layer == 0 ? GFXMaterial::kFlagEffectMap0Modifier : GFXMaterial::kFlagEffectMap1Modifier;
            if ((material->GetMaterialFlags() & flag) != 0) {
                block = layer == 0 ? material->GetEffectMap0Modifier() : material->GetEffectMap1Modifier();
            }
        }
        GFXTexCoordModifier transform = device->TexCoordModifiers[layer];
        // The render target's layer: the viewport's place within the target.
        const float w = static_cast<float>(driver->SurfaceWidth);
        const float h = static_cast<float>(driver->SurfaceHeight);
        if (clamp && w > 0.0f && h > 0.0f) {
            // Replaces the layer's own modifier. A viewport at x = 640, 640 wide, in a target 1280
            // wide gives offset 0.5 and scale 0.5, so coordinates 0 to 1 cover just the viewport's
            // part.
            transform = {static_cast<float>(device->ViewportX) / w, static_cast<float>(device->ViewportY) / h,
                         static_cast<float>(device->ViewportWidth) / w, static_cast<float>(device->ViewportHeight) / h,
                         0.0f};
        }
        device->SetupLayerTexCoords(block, transform, device->LayerPivots[layer][0], device->LayerPivots[layer][1],
                                    unit);
    }
    return texture != nullptr;
}

}  // namespace

bool GFXDevice::BindBaseLayer(u32 unit) { return BindLayer(this, 0, unit); }

bool GFXDevice::BindSecondLayer(u32 unit) { return BindLayer(this, 1, unit); }

bool GFXDevice::BindNormalMapLayer(u32 unit) { return BindLayer(this, 2, unit); }

bool GFXDevice::BindSpecularMapLayer(u32 unit) { return BindLayer(this, 3, unit); }

// Skips BindLayer because a lightmap has fixed sampling: clamped, one level, no bias. Without a
// bound lightmap it returns false, and SetupFixedFunctionStage then gives the unit to the next
// layer.
bool GFXDevice::BindLightmapLayer(u32 unit) {
    GFXDeviceGLES2* driver = GFXDeviceGLES2::For(this);
    if (driver == nullptr || unit >= GetTextureUnitCount() || BoundLightmapTexture == nullptr) {
        return false;
    }
    TextureUnitState& u = driver->TextureUnits[unit];
    PutTexture(u, BoundLightmapTexture);
    u.WrapS = u.WrapT = kWrapClamp;
    u.MinFilter = NearestLightmaps != 0 ? kMinNearest : kMinLinear;
    u.MagFilter = NearestLightmaps != 0 ? kMagNearest : kMagLinear;
    u.MaxAnisotropy = 1;
    u.LodBias = 0;
    SetupTexCoords(0, {0.0f, 0.0f, 1.0f, 1.0f, 0.0f}, 0.0f, 0.0f, unit);
    return true;
}

// Binds white with neutral coordinates but leaves the unit's wrap modes and filters alone; every
// texel is the same, so they make no difference.
bool GFXDevice::BindDefaultTexture(u32 unit) {
    GFXDeviceGLES2* driver = GFXDeviceGLES2::For(this);
    if (driver == nullptr || unit >= GetTextureUnitCount() || !EnsureWhiteTexture()) {
        return false;
    }
    PutTexture(driver->TextureUnits[unit], WhiteTexture);
    SetupTexCoords(0, {0.0f, 0.0f, 1.0f, 1.0f, 0.0f}, 0.0f, 0.0f, unit);
    return true;
}

void GFXDevice::UnbindTextureUnitsFrom(u32 unit) {
    GFXDeviceGLES2* driver = GFXDeviceGLES2::For(this);
    if (driver == nullptr) {
        return;
    }
    // Texture, generation and transform are cleared together, so nothing of an earlier material
    // stays on. The descriptor bytes exist for the first four units only.
    for (u32 u = unit; u < GetTextureUnitCount(); ++u) {
        PutTexture(driver->TextureUnits[u], nullptr);
        driver->TextureUnits[u].TexGenMode = 31;
        driver->TextureUnits[u].TexModEnable = 0;
        if (u < 4) {
            VertexDescriptor.d[kTexGenByte + u] = 0;
            VertexDescriptor.d[kTexMatrixByte + u] = 0;
        }
    }
}

bool GFXDevice::SetupLayerTexCoords(const TextureCoordinateModifier* block, const GFXTexCoordModifier& layer,
                                    float pivotU, float pivotV, u32 unit) {
    // Works on a copy, so the animation is applied afresh to the layer's values on each call and
    // does not pile up.
    GFXTexCoordModifier t = layer;
    bool animated = false;
    u8 kind = 0;
    if (block != nullptr) {
        // Modes above 8 are treated as 0, plain coordinates. The low four bits of the flags tell
        // whether anything is animated, and SetupTexCoords then keeps the matrix even at neutral
        // values.
        kind = block->mode <= 8 ? block->mode : 0;
        const u8 a = block->animated;
        animated = (a & 0xF) != 0;
        const float time = DeviceTime;
        if ((a & TextureCoordinateModifier::kAnimatedUScale) != 0) {
            // Scales multiply and offsets add: a layer scale of 0.5 and a curve value of 2 give 1,
            // an offset of 0.25 and a curve value of 0.5 give 0.75.
            t.ScaleU *= block->uScale.Evaluate(time);
        }
        if ((a & TextureCoordinateModifier::kAnimatedVScale) != 0) {
            t.ScaleV *= block->vScale.Evaluate(time);
        }
        if ((a & TextureCoordinateModifier::kAnimatedUOffset) != 0) {
            t.OffsetU += block->uOffset.Evaluate(time);
        }
        if ((a & TextureCoordinateModifier::kAnimatedVOffset) != 0) {
            t.OffsetV += block->vOffset.Evaluate(time);
        }
    }
    return SetupTexCoords(kind, t, pivotU, pivotV, unit, animated);
}

// [SECTION] Fixed-function emulation

namespace {

// Combiner operation of a unit (colour in code 1, alpha in code 7 of its
// environment codes): what the unit does with the previous result.
enum Combine : u32 { kCombineReplace = 1, kCombineModulate = 4, kCombineAdd = 5, kCombineInterpolate = 6 };
constexpr u32 kSlotOpacity = 37;

void SetCombine(TextureUnitState& unit, u32 color, u32 alpha) {
    unit.EnvironmentCodes[1] = color;
    unit.EnvironmentCodes[7] = alpha;
    // Bit 2 reports changed environment codes, apart from bit 1, which PutTexture sets for a
    // changed texture.
    unit.ChangeBits |= 2u;
}

}  // namespace

bool GFXDevice::SetupFixedFunctionStage() {
    GFXDeviceGLES2* driver = GFXDeviceGLES2::For(this);
    if (driver == nullptr) {
        return true;
    }
    const float opacity = PassOpacity * 255.0f;
    // Limited to 0 to 255 before the cast, as converting a negative or too large float to an
    // unsigned integer is undefined. The fraction is cut: an opacity of 0.5 gives 127.
    driver->SetPendingState(kSlotOpacity, opacity <= 0.0f ? 0u : (opacity >= 255.0f ? 255u : static_cast<u32>(opacity)));
    const u8* e = FragmentDescriptor.e;
    const u32 units = GetTextureUnitCount();
    u32 unit = 0;
    if (Caps.Multitexture != 0) {
        u8 mode = e[5];
        // An unsupported mode unbinds the textures and still returns true, so the caller goes on
        // without them.
        if (mode > 10) {
            Log::Warning(kLogRendering, "FFP : Material texture combinaison not currently supported");
            UnbindTextureUnitsFrom(0);
            return true;
        }
        // Needs at least two units, so that the lightmap cannot take the only one from the base
        // texture. Coming first, it replaces the alpha, and the layers after it multiply theirs
        // in.
        if (e[13] != 0 && units > 1 && BindLightmapLayer(unit)) {
            SetCombine(driver->TextureUnits[unit], kCombineModulate, kCombineReplace);
            ++unit;
        }
        // Two layers need two free units; else the base texture alone.
        if (mode >= 2 && unit + 2 > units) {
            mode = 1;
        }
        // The unit number moves on only when a bind succeeds, so the used units follow each other
        // without a gap.
        if (mode >= 1 && BindBaseLayer(unit)) {
            SetCombine(driver->TextureUnits[unit], kCombineModulate, kCombineModulate);
            ++unit;
        }
        if (mode >= 2 && BindSecondLayer(unit)) {
            const u32 color = mode == 2 || mode == 7 ? kCombineInterpolate : (mode == 4 ? kCombineAdd : kCombineModulate);
            SetCombine(driver->TextureUnits[unit], color, kCombineModulate);
            ++unit;
        }
    } else if (e[5] != 0 && BindBaseLayer(0)) {
        // Without multitexturing there is room for the base texture alone; lightmap and second
        // layer are left out.
        SetCombine(driver->TextureUnits[0], kCombineModulate, kCombineModulate);
        unit = 1;
    }
    // Starts at the first unit not used above, which removes what an earlier, larger material had
    // bound there.
    UnbindTextureUnitsFrom(unit);
    return true;
}
