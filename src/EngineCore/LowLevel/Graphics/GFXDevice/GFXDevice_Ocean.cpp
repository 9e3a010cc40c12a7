// GFXDevice's ocean draw: one subset of the ocean mesh with its five
// texture units, the screen-space projections of the reflection and
// refraction lookups and the constants of the ocean programs.
//
//  [SECTION] Helpers
//  [SECTION] Draw

#include <cmath>
#include <cstring>

#include "EngineCore/LowLevel/Graphics/GFXDevice/GFXDevice.h"
#include "EngineCore/LowLevel/Graphics/GFXDevice/GLES2/GFXDeviceGLES2.h"
#include "EngineCore/LowLevel/Graphics/GFXMaterial.h"
#include "EngineCore/LowLevel/Graphics/GFXTexture.h"

namespace {

using D = GFXDeviceGLES2;

constexpr u32 kTexGenObject = 36;
constexpr u8 kTexGen0Row0 = 12;     // uVPTexGen<unit>Row<row> is 12 + 4 row + unit
constexpr u8 kFirstFragmentId = 5;  // uFPCustom0
// Base-2 logarithm of e. Since 2^(d * 1.442695) = e^d, a density multiplied by it gives the same
// falloff through a base-2 exponential as the raw density gives through a base-e one.
constexpr float kLog2E = 1.442695f;

// [SECTION] Helpers

// a applied first, then b (row vectors).
Matrix44 Then(const Matrix44& a, const Matrix44& b) {
    // Multiply takes the matrix that acts last as its first operand, so the arguments are swapped
    // here and chains of Then read in the order they are applied.
    Matrix44 out;
    Matrix44::Multiply(out, b, a);
    return out;
}

// The matrices keep their translation in m[12] to m[14]. Transposed, each run of four floats holds
// all the coefficients of one output coordinate, the translation fourth (m[12] moves to t[3]), so
// a run can be uploaded as one constant.
Matrix44 Transposed(const Matrix44& m) {
    Matrix44 t;
    for (u32 r = 0; r < 4; ++r) {
        for (u32 c = 0; c < 4; ++c) {
            t.m[4 * c + r] = m.m[4 * r + c];
        }
    }
    return t;
}

// Clip x, y to texture space, y mirrored or not.
Matrix44 ClipToTexture(bool mirrored) {
    // The offsets sit in the row multiplied by w, so the mapping holds before the perspective
    // divide: x = -w gives 0 and x = w gives w, hence 0 to 1 after dividing. Mirrored, y = -w
    // gives 1 instead of 0.
    Matrix44 s = Matrix44::Identity();
    s.m[0] = 0.5f;
    s.m[5] = mirrored ? -0.5f : 0.5f;
    s.m[12] = 0.5f;
    s.m[13] = 0.5f;
    return s;
}

float Channel(u32 rgba, u32 shift) {
    return static_cast<float>((rgba >> shift) & 0xFFu) / 255.0f;
}

void BindUnit(TextureUnitState& unit, const GFXTexture* texture, u32 wrap, u32 minFilter, u32 magFilter,
              u32 anisotropy) {
    // A null texture yields name 0 and counts as not a power of two. Of a real texture's state
    // flags only that one bit is kept.
    unit.TextureName = texture != nullptr ? texture->GetDeviceHandle() : 0u;
    unit.TextureFlags = texture != nullptr ? (texture->GetStateFlags() & GFXTexture::kStateNotPowerOfTwo)
                                           : GFXTexture::kStateNotPowerOfTwo;
    // Set on every call, without comparing the old values with the new ones.
    unit.ChangeBits |= 1u;
    unit.WrapS = wrap;
    unit.WrapT = wrap;
    unit.MinFilter = minFilter;
    unit.MagFilter = magFilter;
    unit.MaxAnisotropy = anisotropy;
}

// Code 28 is chosen only for a texture with two or more mip levels. A null texture or one with a
// single level gets 26, the code GFXDevice_Overlay.cpp names kMinLinear.
u32 DetailFilter(const GFXTexture* texture) {
    return texture != nullptr && texture->GetMipCount() >= 2 ? 28u : 26u;
}

}  // namespace

// [SECTION] Draw

bool GFXDevice::DrawOcean(const OceanDraw& o) {
    // Sets state and units first, then picks a program pair, then uploads the constants that pair
    // reads, then draws. Each exit returns true, so a caller cannot tell a skipped or reduced draw
    // from a full one.
    GFXDeviceGLES2* driver = GFXDeviceGLES2::For(this);
    if (driver == nullptr) {
        return true;
    }
    driver->ResetState();
    ConstantOption = o.constantOption ? 1 : 0;
    ConstantOption2 = 0;
    DepthBias = 0.0f;
    ApplyViewport(1.0f);
    // The general state is committed before the ocean's own blend, depth and cull values are set,
    // so for a slot written by both the ocean's value is the later one.
    CommitRenderState();
    BindVertexAttributes();
    CommitTransformConstants();

    const bool depth = o.depthTexture != nullptr;
    // Blending depends on the depth texture: without it the ocean is drawn solid, and the two
    // blend factors below are set but have no effect.
    driver->SetPendingState(D::kBlendEnable, depth ? 1 : 0);
    driver->SetPendingState(D::kBlendSource, D::kBlendSourceAlpha);
    driver->SetPendingState(D::kBlendDestination, D::kBlendOneMinusSourceAlpha);
    driver->SetPendingState(D::kAlphaTestEnable, 0);
    driver->SetPendingState(D::kDepthWrite, 1);
    driver->SetPendingState(D::kDepthTest, 1);
    driver->SetPendingState(D::kCullEnable, 0);

    const i32 maxAnisotropy = Caps.MaxAnisotropy;
    // Limits the device value to 0 to 16: 32 becomes 16, and zero or a negative value becomes 0.
    const u32 anisotropy = maxAnisotropy > 16 ? 16u : (maxAnisotropy > 0 ? static_cast<u32>(maxAnisotropy) : 0u);
    const GFXTexture* refraction = o.refractionTexture;
    // OpenGL ES 2.0 samples a texture whose size is not a power of two only with clamped edges, so
    // such a refraction texture gets wrap code 21 instead of 20.
    const bool clampRefraction =
        refraction == nullptr || (refraction->GetStateFlags() & GFXTexture::kStateNotPowerOfTwo) != 0;
    TextureUnitState* units = driver->TextureUnits;
    BindUnit(units[0], o.reflectionTexture, 20, 26, 30, anisotropy);
    BindUnit(units[1], refraction, clampRefraction ? 21 : 20, 26, 30, anisotropy);
    BindUnit(units[2], o.detailTextureA, 19, DetailFilter(o.detailTextureA), 30, anisotropy);
    BindUnit(units[3], o.detailTextureB, 19, DetailFilter(o.detailTextureB), 30, 1);
    BindUnit(units[4], o.depthTexture, 21, 23, 29, 1);
    // Only ever raised, so units an earlier draw asked for beyond the fifth stay in the count.
    if (driver->TextureUnitsToBind < 5) {
        driver->TextureUnitsToBind = 5;
    }

    const u64 vertexKey = depth ? 4 : 3;
    // The refraction flag selects a program only when there is a depth texture; without one the
    // key is 58 either way.
    const u64 fragmentKey = depth ? (o.refraction ? 86 : 59) : 58;
    PrimitiveType = 0;
    // The chain stops at its first failure, so no program is created while either kind is
    // disabled.
    const bool programs = VertexProgramsEnabled != 0 && FragmentProgramsEnabled != 0 &&
                          CreateSpecialVertexProgram(vertexKey, 0) && CreateSpecialFragmentProgram(fragmentKey, 0);
    if (!programs) {
        // The state's generic programs, texture unit 0 modulated.
        std::memset(driver->BoundVertexProgram, 0, sizeof(driver->BoundVertexProgram));
        std::memset(driver->BoundFragmentProgram, 0, sizeof(driver->BoundFragmentProgram));
        static const u32 kEnvironment[6] = {3, 9, 6, 6, 4, 6};
        std::memcpy(units[0].EnvironmentCodes, kEnvironment, sizeof(kEnvironment));
        DrawPrimitives();
        return true;
    }
    // The constants below belong to this pair, so if it cannot be bound the mesh is drawn without
    // them.
    if (!BindSpecialProgram(vertexKey, fragmentKey, 0)) {
        DrawPrimitives();
        return true;
    }

    // Object space to the screen's texture space, reflection mirrored.
    Matrix44 region = Matrix44::Identity();
    // Narrows the 0 to 1 screen range to the rendered part of the target: with size 0.5 and origin
    // 0.25, 0 maps to 0.25 and 1 to 0.75.
    region.m[0] = RenderRegionSize[0];
    region.m[5] = RenderRegionSize[1];
    region.m[12] = RenderRegionOrigin[0];
    region.m[13] = RenderRegionOrigin[1];
    const Matrix44 clip = Then(Then(WorldMatrix, ViewMatrix), ProjectionMatrix);
    const Matrix44 a = Transposed(Then(Then(clip, ClipToTexture(true)), region));
    const Matrix44 b = Transposed(Then(Then(clip, ClipToTexture(false)), region));
    units[0].TexGenMode = kTexGenObject;
    units[1].TexGenMode = kTexGenObject;
    units[0].TexGenMatrix = a;
    units[1].TexGenMatrix = b;

    u32 k = 0;
    for (u32 unit = 0; unit < 2; ++unit) {
        const Matrix44& m = unit == 0 ? a : b;
        for (u32 row = 0; row < 4; ++row, ++k) {
            const float* r = m.m + 4 * row;
            // k counts upload slots one after another, while the id interleaves the units: unit 1
            // row 0 is slot 4 with id 13, and unit 1 row 3 is slot 7 with id 25.
            driver->SetVertexParam(k, static_cast<u8>(kTexGen0Row0 + 4 * row + unit), r[0], r[1], r[2], r[3]);
        }
    }
    const float last = WorldMatrix.m[15];
    // Divides the world translation by its homogeneous w. A w close to zero gives a zero position
    // instead of an infinite one.
    const float s = std::fabs(last) < 0.000001f ? 0.0f : 1.0f / last;
    const float wave = o.waveScale;
    float w = 0.001f;
    // Uses 2 / wave but never less than 0.001: 4 gives 0.5, while 4000 would give 0.0005 and keeps
    // 0.001. Negative, near-zero and non-finite scales keep 0.001 as well.
    if (std::isfinite(wave) && !(std::fabs(wave * 0.5f) < 0.000001f) && !(2.0f / wave < 0.001f)) {
        w = 2.0f / wave;
    }
    driver->SetVertexParam(k++, D::kVPCustom0, WorldMatrix.m[12] * s, WorldMatrix.m[13] * s, WorldMatrix.m[14] * s, w);
    driver->SetVertexParam(k++, D::kVPCustom0 + 1, o.valueE, o.valueF, 0.0f, 1.0f);
    driver->SetVertexParam(k++, D::kVPCustom0 + 2, -o.scrollA[0], -o.scrollA[1], 0.0f, 0.0f);
    driver->SetVertexParam(k++, D::kVPCustom0 + 3, -o.scrollB[0], -o.scrollB[1], 0.0f, 0.0f);
    // Each height fog option switches one component: off means 0, -99999 and 0 for y, z and w. The
    // first parameter is passed on regardless.
    driver->SetVertexParam(
        k++, D::kVPCustom0 + 4, HeightFogParams[0], HeightFogOptions[0] != 0 ? HeightFogParams[1] : 0.0f,
        HeightFogOptions[1] != 0 ? -HeightFogParams[2] : -99999.0f, HeightFogOptions[2] != 0 ? 1.0f : 0.0f);

    u32 f = 0;
    // Slot and id advance together, slot 0 with id 5, slot 4 with id 9, so the order of the calls
    // below decides which constant each value lands in.
    auto fragment = [driver, &f](float x, float y, float z, float w4) {
        driver->SetFragmentParam(f, static_cast<u8>(kFirstFragmentId + f), x, y, z, w4);
        ++f;
    };
    fragment(CameraPosition.x, CameraPosition.y, CameraPosition.z, 1.0f);
    // The low byte is inverted: 255 becomes 0 and 0 becomes 1.
    fragment(Channel(o.surfaceColor, 24), Channel(o.surfaceColor, 16), Channel(o.surfaceColor, 8),
             1.0f - Channel(o.surfaceColor, 0));
    fragment(o.valueG, o.valueH, o.valueK, 1.0f);
    fragment(o.valueI, o.refraction ? 2.0f * o.valueJ : o.valueJ, 0.0f, 1.0f);
    const float n = o.nearDistance;
    const float fa = o.farDistance;
    const float fade = o.depthFadeDistance;
    // x + y * d equals 1/n at d = 0 and 1/fa at d = 1, so its reciprocal turns a stored depth into
    // a distance: with n = 1 and fa = 100, y is -0.99 and d = 1 gives 100. Near must be nonzero
    // and differ from far. A fade distance that is tiny, negative or not finite becomes the steep
    // factor 9999.
    fragment(1.0f / n, -(fa - n) / (n * fa), 1.0f / (fa - n),
             std::isfinite(fade) && fade > 0.000001f ? 1.0f / fade : 9999.0f);
    if (depth) {
        const float x = static_cast<float>(ViewportX);
        const float y = static_cast<float>(ViewportY);
        const float vw = static_cast<float>(ViewportWidth);
        const float vh = static_cast<float>(ViewportHeight);
        // Centre and half size of the viewport, which take -1 to 1 coordinates to pixels: 1280 by
        // 720 at the origin gives 640, 360 for both.
        fragment(x + vw / 2.0f, y + vh / 2.0f, 0.0f, 0.0f);
        fragment(vw / 2.0f, vh / 2.0f, 1.0f, 1.0f);
        if (o.refraction) {
            fragment(Channel(o.refractionColor, 24), Channel(o.refractionColor, 16), Channel(o.refractionColor, 8),
                     o.refractionValue * kLog2E);
        }
    }
    const bool fog = BoundMaterial != nullptr && (BoundMaterial->GetMaterialFlags() & GFXMaterial::kFlag0x400) != 0;
    // The id is fixed at 13 while the slot is the next free one: 5 without depth, 7 with depth, 8
    // with refraction too. Only in the last case does it match the running numbering, so it cannot
    // go through the lambda. Without the material flag the density is 0 and the colour is still
    // sent.
    driver->SetFragmentParam(f, static_cast<u8>(kFirstFragmentId + 8), Channel(FogColor, 24), Channel(FogColor, 16),
                             Channel(FogColor, 8), fog ? FogDensity * kLog2E : 0.0f);

    DrawPrimitives();
    return true;
}
