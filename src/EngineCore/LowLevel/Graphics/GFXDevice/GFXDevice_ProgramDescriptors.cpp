// GFXDevice's generic program descriptors: the bytes the generic keys are
// packed from, filled from one draw's render state.
//
//  [SECTION] Shared values
//  [SECTION] Vertex descriptor
//  [SECTION] Fragment descriptor

#include "EngineCore/LowLevel/Graphics/GFXDevice/GFXDevice.h"

// [SECTION] Shared values

namespace {

// A colour moved toward an override's RGB and alpha by the override's
// alpha byte.
u32 Overridden(u32 color, u32 override) {
    // The lowest byte of a packed colour is its alpha, so an override byte of 128 gives a weight
    // of 128 / 255, about 0.502.
    const float weight = static_cast<float>(override & 0xFF) / 255.0f;
    // The smallest weight above zero is 1 / 255, so these two tests catch just alpha 255 and alpha
    // 0 and return an input untouched by rounding.
    if (weight > 0.999999f) {
        return override;
    }
    if (weight < 0.000001f) {
        return color;
    }
    u32 result = 0;
    // All four bytes are blended, alpha included. A byte of 0 moved toward 255 with alpha 128
    // gives 128 + 0.5, which truncates to 128.
    for (u32 shift = 0; shift < 32; shift += 8) {
        const float a = static_cast<float>((color >> shift) & 0xFF);
        const float b = static_cast<float>((override >> shift) & 0xFF);
        const float v = a + (b - a) * weight + 0.5f;
        // The 0.5 added above makes the cast round to nearest, and the cap at 255 keeps a channel
        // from spilling into the byte above it.
        result |= (v >= 255.0f ? 255u : static_cast<u32>(v)) << shift;
    }
    return result;
}

// Alpha is ignored: 0x000000FF counts as black, while 0x00000100 does not.
bool IsBlack(u32 color) { return color < 256; }

// Leading lights flagged 0x200, at most count.
u8 LeadingSquared(const u16* flags, u32 count) {
    // Counting stops at the first light without the flag, so flags of 0x200, 0x200, 0, 0x200 give
    // 2.
    u32 n = 0;
    // The count may exceed the listed lights, so the limit keeps the loop from reading flags past
    // the list.
    const u32 limit = count < GFXProgramInputs::kMaxListedLights ? count : GFXProgramInputs::kMaxListedLights;
    while (n < limit && (flags[n] & 0x200) != 0) {
        ++n;
    }
    return static_cast<u8>(n);
}

// Light totals and feature conditions worked out from one draw's inputs. Both fill methods start
// from it, so they agree on how many lights there are.
struct Derived {
    u32 lit;
    u32 any;
    bool perPixel;
    bool bump;
    bool normalMap;
    bool lightmap;
};

Derived Derive(const GFXProgramInputs& in, bool fragmentPrograms) {
    Derived d = {};
    d.lit = in.DirectionalLights + in.PointLights;
    d.any = d.lit + in.AmbientLights;
    // Without a material both flag words read as zero, so the flag tests fail whatever the inputs
    // hold.
    const u32 f = in.HasMaterial != 0 ? in.Flags : 0;
    const u32 f2 = in.HasMaterial != 0 ? in.Flags2 : 0;
    d.perPixel = d.any > 0 && fragmentPrograms && (f & 0x80000) != 0 && in.PerPixelAllowed != 0;
    d.bump = in.HasMaterial != 0 && in.CombineMode == 10 &&
             ((f & 0x4040002) != 0 || (f2 & 0xC) != 0 || in.SecondTexture != 0);
    // The strength used later is 1 - weight + weight * target. It reaches zero at weight 1 and
    // target 0, the case this second condition rules out.
    d.normalMap = ((f & 0x100004) != 0 || in.NormalMapTexture != 0) &&
                  (in.NormalStrengthWeight < 1.0f || in.NormalStrengthTarget > 0.0f);
    // Flag 0x800 together with 0x10000 selects the lightmap. 0x800 without 0x10000 selects vertex
    // colour in the vertex descriptor, so a draw gets one or the other.
    d.lightmap = in.HasMaterial != 0 && (f & 0x800) != 0 && (f & 0x10000) != 0 && in.OverridePass == 0 &&
                 in.SpecialGeometry == 0;
    return d;
}

}  // namespace

// [SECTION] Vertex descriptor

bool GFXDevice::FillGenericVertexDescriptor(const GFXProgramInputs& in) {
    u8* d = VertexDescriptor.d;
    const Derived x = Derive(in, FragmentProgramsEnabled != 0);
    const u32 f = in.HasMaterial != 0 ? in.Flags : 0;
    const u32 f2 = in.HasMaterial != 0 ? in.Flags2 : 0;
    // With per-pixel lighting the light counts belong to the fragment descriptor, so they are
    // zeroed here and d[8] records the choice.
    if (x.any > 0 && x.perPixel) {
        d[1] = d[2] = d[3] = 0;
        d[8] = 1;
    } else if (x.any > 0) {
        // The vertex key gives each of these counts two bits and packs them unmasked, so a count
        // has to stay at 3 or below to keep out of the next field.
        d[1] = static_cast<u8>(in.DirectionalLights);
        d[2] = static_cast<u8>(in.PointLights);
        d[3] = static_cast<u8>(in.AmbientLights);
        d[8] = 0;
        d[4] = LeadingSquared(in.PointFlags, in.PointLights);
        d[5] = LeadingSquared(in.AmbientFlags, in.AmbientLights);
    } else {
        d[1] = d[2] = d[3] = 0;
    }
    const bool vc = in.HasMaterial != 0 && (f & 0x800) != 0 && (f & 0x10000) == 0 && in.OverridePass == 0 &&
                    in.SpecialGeometry == 0;
    const bool va = (f2 & 0x20) != 0 || (in.HasMaterial != 0 && in.CombineMode == 3);
    // Vertex colour and vertex alpha are set separately, but both need the geometry to supply a
    // colour stream.
    d[6] = vc && in.ColorStream != 0;
    d[7] = va && in.ColorStream != 0;
    // Tangents are passed when something will read them: parallax, or a per-pixel normal map lit
    // by a directional or point light. The fragment descriptor tests this byte again.
    d[9] = in.TangentStream != 0 && (x.bump || (x.lit > 0 && x.perPixel && x.normalMap));
    d[10] = x.lightmap && in.LightmapTexture != 0 && in.LightmapStream != 0 && in.TextureUnits > 1;
    // Fog switched on with zero density counts as no fog, which clears d[11] to d[13] together.
    const bool fog = in.FogOn != 0 && in.FogDensity > 0.0f;
    d[11] = fog && in.DistanceFog != 0;
    d[12] = fog && in.HeightFog != 0;
    d[13] = fog && in.DistanceFog != 0 && in.HeightFog != 0 && in.FogByMinimum != 0;
    d[14] = in.HasSecondUV != 0;
    // Directional lights alone do not set this byte; point and ambient lights do when shaded per
    // pixel. A depth request turns it off in every case.
    d[15] = in.RequestDepth == 0 &&
            (x.bump || in.SpecialGeometry != 0 || (in.PointLights + in.AmbientLights > 0 && x.perPixel));
    const bool fresnel = in.HasMaterial != 0 && in.FresnelAlpha != 0 && in.OverridePass == 0;
    // F bit 31 (fresnel, opaque at edges) reads the normal too.
    d[16] = ((f & 0xC0000000u) != 0 || fresnel || (in.SpecialGeometry != 0 && in.SpecialGeometryNormal != 0) ||
             in.RequestNormalOnly != 0)
                ? 1
                : in.RequestNormalSecond != 0;
    const u32 specular = in.HasMaterial != 0 ? Overridden(in.Specular, in.SpecularOverride) : 0;
    // Specular is tested after the override is applied. Per-pixel draws leave it to the fragment
    // descriptor.
    d[17] = x.lit > 0 && !IsBlack(specular) && !x.perPixel;
    d[18] = in.RequestDepth != 0;
    if (in.HasWeights == 0) {
        d[0] = 0;
        Skinned = 0;
        HardwareSkinned = 0;
    } else {
        Skinned = 1;
        // Each bone takes three uniform vectors, and 32 more are set aside. 18 bones need 54 and
        // pass when the device has more than 86 vectors; 19 bones need 57 and fall back.
        const bool hardware = VertexProgramsEnabled != 0 && in.ForbidHardwareSkinning == 0 &&
                              3 * in.BoneCount <= 54 && 3 * in.BoneCount + 32 < in.VertexUniformVectors;
        HardwareSkinned = hardware;
        // Without hardware skinning the vertex program is keyed as unskinned, while Skinned still
        // records that the geometry has weights.
        d[0] = hardware ? in.BoneInfluences : 0;
    }
    return true;
}

// [SECTION] Fragment descriptor

bool GFXDevice::FillGenericFragmentDescriptor(const GFXProgramInputs& in) {
    // Bytes 9 and 10 of VertexDescriptor are read below, so FillGenericVertexDescriptor has to run
    // first with the same inputs.
    u8* e = FragmentDescriptor.e;
    const Derived x = Derive(in, FragmentProgramsEnabled != 0);
    const bool material = in.HasMaterial != 0;
    const u32 f = material ? in.Flags : 0;
    const u32 f2 = material ? in.Flags2 : 0;
    const bool base = in.BaseTexture != 0 || (f & 1) != 0 || (f & 0x2020000) != 0 || (f2 & 2) != 0 ||
                      (f & 0x8000000) != 0 || (f2 & 0x10) != 0;
    // The second layer needs a texture unit of its own, so a device with one unit drops it.
    const bool second =
        (in.SecondTexture != 0 || (f & 0x4040002) != 0 || (f2 & 0xC) != 0) && in.TextureUnits > 1;
    const u32 specular = material ? Overridden(in.Specular, in.SpecularOverride) : 0;
    const u32 diffuse = material ? Overridden(in.Diffuse, in.DiffuseOverride) : 0;
    const bool specularLit = x.lit > 0 && !IsBlack(specular);
    // Unlike the vertex side, this also looks at the colours: if both specular and diffuse are
    // black after their overrides, no per-pixel lighting is requested.
    const bool pp = (specularLit || (x.any > 0 && !IsBlack(diffuse))) && (f & 0x80000) != 0 &&
                    in.PerPixelAllowed != 0;
    if (pp) {
        // The fragment key has three bits for the directional count and four for each of the
        // others, so the limits are 7, 15 and 15.
        e[0] = static_cast<u8>(in.DirectionalLights);
        e[1] = static_cast<u8>(in.PointLights);
        e[2] = static_cast<u8>(in.AmbientLights);
        e[3] = LeadingSquared(in.PointFlags, in.PointLights);
        e[4] = LeadingSquared(in.AmbientFlags, in.AmbientLights);
    } else {
        e[0] = e[1] = e[2] = 0;
    }
    const u8 mode = material ? in.CombineMode : 0;
    u8 combine = 0;
    if (base) {
        combine = mode;
        // Parallax (10) needs the tangent frame of the vertex stage.
        if (mode >= 2 && mode <= 10) {
            if (!second || (mode == 3 && in.FeedsColorAttribute == 0) || (mode == 7 && in.OverridePass != 0) ||
                (mode == 10 && VertexDescriptor.d[9] == 0)) {
                combine = 1;
            }
        }
    }
    e[5] = combine;
    e[6] = 1;
    e[7] = in.FeedsColorAttribute != 0 && ((f2 & 0x20) != 0 || mode == 3);
    e[8] = in.FogOn != 0 && in.FogDensity > 0.0f;
    // When fixed function does the alpha test, the program must not be keyed for one as well.
    e[9] = in.FixedFunctionAlphaTest != 0 ? 0 : in.AlphaTest != 0;
    e[10] = specularLit && (in.SpecularMapTexture != 0 || (f & 0x200008) != 0) && in.TextureUnits > 2 && pp;
    // The normal map reads the tangent frame the vertex stage passes.
    const bool nm = (in.NormalMapTexture != 0 || (f & 0x100004) != 0) && in.TextureUnits > 2 && pp &&
                    in.TangentStream != 0 && VertexDescriptor.d[9] != 0;
    float w = 1.0f;
    bool strength = false;
    if (nm && in.NormalStrengthWeight > 0.0f) {
        const float s = in.NormalStrengthWeight;
        // Weight 0.5 and target 0.2 give 1 - 0.5 + 0.1 = 0.6, which keeps the normal map and sets
        // e[24]. Weight 1 and target 0 give 0, which drops the map altogether.
        w = 1.0f - s + s * in.NormalStrengthTarget;
        e[11] = w > 0.0f;
        strength = true;
    } else {
        e[11] = nm;
    }
    static constexpr u8 kTwoChannelFormats[] = {3, 5, 7, 9, 12, 13, 20, 21, 26, 27, 28};
    bool twoChannel = false;
    for (u8 code : kTwoChannelFormats) {
        twoChannel = twoChannel || (material && in.NormalMapFormat == code);
    }
    e[12] = e[11] != 0 && (f & 0x100004) != 0 && twoChannel;
    e[13] = VertexDescriptor.d[10] != 0 && in.LightmapTexture != 0 && in.LightmapStream != 0 &&
            in.TextureUnits > 1 && in.OverridePass == 0;
    e[14] = pp && (f & 0x10) != 0;
    e[15] = pp && specularLit;
    // This byte and the next depend on their map being active, so a leftover flag does not split
    // one program into two keys.
    e[16] = e[11] != 0 && (f & 0x800000) != 0;
    e[17] = e[10] != 0 && (f & 0x1000000) != 0;
    // Bits 28 and 29 form one number: flags of 0x20000000 give 2 and set e[18], 3 sets e[28], and
    // 0 or 1 set neither.
    const u32 alphaMode = (f >> 28) & 3;
    e[18] = base && alphaMode == 2;
    e[28] = base && alphaMode == 3;
    e[19] = (f & 0x40000000) != 0;
    e[20] = material && in.FresnelAlpha != 0 && in.OverridePass == 0;
    e[21] = (f & 0x80000000u) != 0;
    e[22] = 0;
    float v = 1.0f;
    if (second) {
        v = material ? in.EffectMap1Factor : 0.0f;
        if (in.SecondLayerOverrideWeight > 0.0f) {
            // Weight 0.25 toward an override of 0 from a factor of 1 gives 0.75, which is below
            // 0.99 and sets e[23].
            v = in.SecondLayerOverrideWeight * in.SecondLayerOverride + (1.0f - in.SecondLayerOverrideWeight) * v;
        }
        e[23] = v < 0.99f;
    } else {
        e[23] = 0;
    }
    e[24] = strength && w < 0.99f;
    e[25] = base && (f & 0x100) != 0 && material && in.ModifierKind[0] == 5;
    e[26] = second && (f & 0x200) != 0 && material && in.ModifierKind[1] == 5;
    e[27] = base && (f2 & 0x10) != 0 && in.BaseLayerEffect != 0;
    e[29] = in.RequestNormalOnly != 0;
    e[30] = in.RequestNormalSecond != 0;
    e[31] = in.RequestDepth != 0;
    // The two factors are kept beside the bytes and out of the key, so they can change from draw
    // to draw without needing another program.
    FragmentDescriptor.SecondLayerFactor = v;
    FragmentDescriptor.NormalMapStrength = w;
    return true;
}
