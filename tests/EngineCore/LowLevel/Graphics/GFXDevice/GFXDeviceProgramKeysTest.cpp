// Generic program keys and descriptors: every key field at its bits, every
// descriptor rule over a table of draw states.

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>

#include "EngineCore/LowLevel/Graphics/GFXDevice/GFXDevice.h"

namespace {

// Checks the two steps that turn a draw's state into program keys: filling the vertex and fragment
// descriptors from the inputs, and packing their bytes into 64-bit keys. The packing tests set one
// descriptor byte at a time and compare the whole key, so a stray bit elsewhere fails too. The
// rule table starts from one common textured draw, applies a small change and compares both keys.
// The last test covers what keys don't show: the blended factors and the bytes a fill must leave
// alone. Packing gives key 0 when the matching program capability is off.
struct KeyCase {
    u8 byte;
    u8 value;
    u64 key;
};

TEST(ProgramKeys, VertexFieldsPackAtTheirBits) {
    // A row holds the index into d, the value and the key. For example d[1] = 3 gives 3 << 3 =
    // 0x18, and d[5] = 3 gives 3 << 36 = 0x3000000000. Bytes 19, 24 and 27 add no bits, so draws
    // that differ just there share a program.
    const KeyCase cases[] = {
        {0, 4, 0x4},          {1, 3, 0x18},         {2, 3, 0x60},          {6, 1, 0x80},
        {8, 1, 0x100},        {20, 3, 0x600},       {28, 1, 0x800},        {21, 3, 0x3000},
        {29, 1, 0x4000},      {22, 3, 0x18000},     {30, 1, 0x20000},      {23, 3, 0xC0000},
        {31, 1, 0x100000},    {9, 1, 0x200000},     {10, 1, 0x400000},     {7, 1, 0x800000},
        {11, 1, 0x1000000},   {12, 1, 0x2000000},   {14, 1, 0x4000000},    {17, 1, 0x8000000},
        {15, 1, 0x10000000},  {16, 1, 0x20000000},  {13, 1, 0x40000000},   {18, 1, 0x80000000},
        {3, 1, 0x100000000},  {3, 3, 0x300000000},  {4, 3, 0xC00000000},   {5, 3, 0x3000000000},
        {19, 1, 0},           {24, 1, 0},           {27, 1, 0},
    };
    GFXDevice device;
    device.Caps.VertexPrograms = 1;
    for (const KeyCase& c : cases) {
        // Starts from zero in each round, so the key holds the one field under test.
        GenericVertexDescriptor d = {};
        d.d[c.byte] = c.value;
        // The cast prints the index as a number; a u8 would be streamed as a character.
        EXPECT_EQ(device.MakeGenericVertexProgramKey(d), c.key) << "d" << int(c.byte);
    }
    // The ambient count alone lives in the high word, and the printed name
    // shows it there.
    GenericVertexDescriptor ambient = {};
    ambient.d[3] = 1;
    const u64 key = device.MakeGenericVertexProgramKey(ambient);
    char name[32];
    // The key is printed as two 32-bit halves, high word first, to match %08x. 0x100000000 becomes
    // 00000001 and 00000000.
    std::snprintf(name, sizeof(name), "G%08x%08x.vps", static_cast<u32>(key >> 32), static_cast<u32>(key));
    EXPECT_STREQ(name, "G0000000100000000.vps");
    // The descriptor still has d[3] set, so the 0 comes from the missing capability and not from
    // an empty descriptor.
    device.Caps.VertexPrograms = 0;
    EXPECT_EQ(device.MakeGenericVertexProgramKey(ambient), 0u);
}

TEST(ProgramKeys, FragmentFieldsPackAtTheirBits) {
    // Most rows use the field's largest value, which shows its width: e[5] = 63 fills bits 0 to 5,
    // e[0] = 7 bits 32 to 34, and e[4] = 15 bits 47 to 50, the highest in use.
    const KeyCase cases[] = {
        {5, 10, 0xA},              {5, 63, 0x3F},              {7, 1, 0x40},           {27, 1, 0x80},
        {6, 1, 0x100},             {8, 1, 0x200},              {28, 1, 0x400},         {30, 1, 0x800},
        {31, 1, 0x1000},           {29, 1, 0x2000},            {10, 1, 0x4000},        {11, 1, 0x8000},
        {14, 1, 0x10000},          {15, 1, 0x20000},           {16, 1, 0x40000},       {17, 1, 0x80000},
        {25, 1, 0x100000},         {13, 1, 0x200000},          {12, 1, 0x400000},      {18, 1, 0x800000},
        {19, 1, 0x1000000},        {20, 1, 0x2000000},         {21, 1, 0x4000000},     {22, 1, 0x8000000},
        {23, 1, 0x10000000},       {24, 1, 0x20000000},        {9, 1, 0x40000000},     {26, 1, 0x80000000},
        {0, 7, 0x700000000},       {1, 15, 0x7800000000},      {2, 15, 0x78000000000}, {3, 15, 0x780000000000},
        {4, 15, 0x7800000000000},
    };
    GFXDevice device;
    device.Caps.FragmentPrograms = 1;
    for (const KeyCase& c : cases) {
        GenericFragmentDescriptor d = {};
        d.e[c.byte] = c.value;
        EXPECT_EQ(device.MakeGenericFragmentProgramKey(d), c.key) << "e" << int(c.byte);
    }
    GenericFragmentDescriptor d = {};
    d.e[0] = 1;
    device.Caps.FragmentPrograms = 0;
    EXPECT_EQ(device.MakeGenericFragmentProgramKey(d), 0u);
}

// A lit, textured draw: white diffuse and specular, base layer, eight
// units, per-pixel lighting allowed, no lights yet.
GFXProgramInputs TexturedDraw() {
    GFXProgramInputs in = {};
    in.HasMaterial = 1;
    in.Flags = 0x1;
    in.CombineMode = 1;
    in.Diffuse = 0xFFFFFFFF;
    in.Specular = 0xFFFFFFFF;
    // At full strength e[23] stays clear; a factor below 0.99 would set it once a second layer is
    // combined.
    in.EffectMap1Factor = 1.0f;
    in.PerPixelAllowed = 1;
    in.TextureUnits = 8;
    in.VertexUniformVectors = 256;
    return in;
}

// One draw: the change is applied to the inputs of TexturedDraw, and both keys are those expected
// afterwards.
struct DescriptorCase {
    const char* name;
    std::function<void(GFXProgramInputs&)> change;
    u64 vertexKey;
    u64 fragmentKey;
};

TEST(ProgramDescriptors, EveryRuleOverATableOfDraws) {
    const DescriptorCase cases[] = {
        {"textured, unlit", [](GFXProgramInputs&) {}, 0x0, 0x101},
        {"no material: lights still counted",
         [](GFXProgramInputs& in) {
             // Two directional lights still give d[1] = 2, so 2 << 3 = 0x10. Without a material
             // the combine code in the low bits of the fragment key is 0, and the specular bit
             // d[17] stays clear.
             in.HasMaterial = 0;
             in.DirectionalLights = 2;
         },
         0x10, 0x100},
        {"per-vertex lights with specular",
         [](GFXProgramInputs& in) {
             // 0x8 for one directional light, 2 << 5 = 0x40 for two point lights and 0x8000000 for
             // specular.
             in.DirectionalLights = 1;
             in.PointLights = 2;
         },
         0x8000048, 0x101},
        {"per pixel moves the counts to the fragment key",
         [](GFXProgramInputs& in) {
             // Flag 0x80000 asks for per-pixel lighting. The light counts leave the vertex key and
             // become e[0] = 1 (0x100000000) and e[1] = 1 (0x800000000). The point light also sets
             // d[15], which a directional light alone does not.
             in.Flags |= 0x80000;
             in.DirectionalLights = 1;
             in.PointLights = 1;
         },
         0x10000100, 0x900020101},
        {"per pixel not allowed stays per vertex",
         [](GFXProgramInputs& in) {
             in.Flags |= 0x80000;
             in.PerPixelAllowed = 0;
             in.DirectionalLights = 1;
         },
         0x8000008, 0x101},
        {"black specular per vertex clears d17",
         [](GFXProgramInputs& in) {
             // The low byte does not count as colour, so this value is black although it is not
             // zero.
             in.Specular = 0x000000FF;
             in.DirectionalLights = 1;
         },
         0x8, 0x101},
        {"white specular with a specular map per pixel",
         [](GFXProgramInputs& in) {
             // The map adds e[10] (0x4000) and white specular adds e[15] (0x20000). The next row
             // repeats the flags with black specular and loses both bits.
             in.Flags |= 0x80000 | 0x200008;
             in.DirectionalLights = 1;
         },
         0x100, 0x100024101},
        {"black specular clears e10 and e15",
         [](GFXProgramInputs& in) {
             in.Flags |= 0x80000 | 0x200008;
             in.Specular = 0x000000FF;
             in.DirectionalLights = 1;
         },
         0x100, 0x100000101},
        {"specular override to black",
         [](GFXProgramInputs& in) {
             // The override wins over the white specular of the base draw.
             in.SpecularOverride = 0x000000FF;
             in.DirectionalLights = 1;
         },
         0x8, 0x101},
        {"falloff flags 0x200, none, 0x200 count 1",
         [](GFXProgramInputs& in) {
             // Light 2 has the flag as well, but the count ends at light 1, which lacks it. So
             // d[4] = 1 adds 1 << 34 = 0x400000000, next to 3 << 5 = 0x60 for the three lights.
             in.PointLights = 3;
             in.PointFlags[0] = 0x200;
             in.PointFlags[2] = 0x200;
         },
         0x408000060, 0x101},
        {"ambient falloff counts",
         [](GFXProgramInputs& in) {
             // d[3] = 2 gives 0x200000000 and d[5] = 2 gives 0x2000000000. Ambient lights alone do
             // not set the specular bit.
             in.AmbientLights = 2;
             in.AmbientFlags[0] = 0x200;
             in.AmbientFlags[1] = 0x200;
         },
         0x2200000000, 0x101},
        {"per-pixel falloff counts go to e3 and e4",
         [](GFXProgramInputs& in) {
             // e[1] to e[4] are 1 each, at bits 35, 39, 43 and 47, which together make
             // 0x888800000000.
             in.Flags |= 0x80000;
             in.PointLights = 1;
             in.AmbientLights = 1;
             in.PointFlags[0] = 0x200;
             in.AmbientFlags[0] = 0x200;
         },
         0x10000100, 0x888800020101},
        {"fog by minimum",
         [](GFXProgramInputs& in) {
             // The two fogs and the minimum rule set d[11], d[12] and d[13], and the fragment key
             // gains e[8] = 0x200.
             in.FogOn = 1;
             in.FogDensity = 0.5f;
             in.DistanceFog = 1;
             in.HeightFog = 1;
             in.FogByMinimum = 1;
         },
         0x43000000, 0x301},
        {"fog without density",
         [](GFXProgramInputs& in) {
             // The density stays 0 from the base draw, which turns the fog off in both keys.
             in.FogOn = 1;
             in.DistanceFog = 1;
         },
         0x0, 0x101},
        {"vertex colour and alpha from the colour stream",
         [](GFXProgramInputs& in) {
             in.Flags |= 0x800;
             in.Flags2 = 0x20;
             in.ColorStream = 1;
             in.FeedsColorAttribute = 1;
         },
         0x800080, 0x141},
        {"combine 2 without a second layer is 1",
         [](GFXProgramInputs& in) { in.CombineMode = 2; }, 0x0, 0x101},
        {"combine 2 with a second layer",
         [](GFXProgramInputs& in) {
             // Code 2 is kept because the second texture is there; the row above falls back to 1
             // without it.
             in.CombineMode = 2;
             in.SecondTexture = 1;
         },
         0x0, 0x102},
        {"combine 3 without a colour attribute is 1",
         [](GFXProgramInputs& in) {
             in.CombineMode = 3;
             in.SecondTexture = 1;
         },
         0x0, 0x101},
        {"combine 7 in the override pass is 1",
         [](GFXProgramInputs& in) {
             in.CombineMode = 7;
             in.SecondTexture = 1;
             in.OverridePass = 1;
         },
         0x0, 0x101},
        {"second layer strength below 0.99",
         [](GFXProgramInputs& in) {
             // 0.5 is below the 0.99 limit, so e[23] adds 0x10000000.
             in.CombineMode = 2;
             in.SecondTexture = 1;
             in.EffectMap1Factor = 0.5f;
         },
         0x0, 0x10000102},
        {"alpha test", [](GFXProgramInputs& in) { in.AlphaTest = 1; }, 0x0, 0x40000101},
        {"alpha test by fixed function",
         [](GFXProgramInputs& in) {
             // The fixed-function test takes over, so the fragment program needs no test and e[9]
             // stays clear.
             in.AlphaTest = 1;
             in.FixedFunctionAlphaTest = 1;
         },
         0x0, 0x101},
        {"depth request", [](GFXProgramInputs& in) { in.RequestDepth = 1; }, 0x80000000, 0x1101},
        {"normal-only request", [](GFXProgramInputs& in) { in.RequestNormalOnly = 1; }, 0x20000000, 0x2101},
        {"fresnel colour",
         [](GFXProgramInputs& in) { in.FresnelAlpha = 0x80; }, 0x20000000, 0x2000101},
        {"second UV set", [](GFXProgramInputs& in) { in.HasSecondUV = 1; }, 0x4000000, 0x101},
        {"lightmap",
         [](GFXProgramInputs& in) {
             in.Flags |= 0x800 | 0x10000;
             in.LightmapTexture = 1;
             in.LightmapStream = 1;
         },
         0x400000, 0x200101},
        {"projective base",
         [](GFXProgramInputs& in) {
             in.Flags |= 0x100;
             in.ModifierKind[0] = 5;
         },
         0x0, 0x100101},
        {"normal map per pixel with tangents",
         [](GFXProgramInputs& in) {
             // Tangents and a directional light together set d[9] (0x200000) and e[11] (0x8000).
             in.Flags |= 0x80000 | 0x100004;
             in.DirectionalLights = 1;
             in.TangentStream = 1;
         },
         0x200100, 0x100028101},
        {"fresnel opaque at edges passes the normal",
         [](GFXProgramInputs& in) { in.Flags |= 0x80000000u; }, 0x20000000, 0x4000101},
        {"normal map without the vertex tangent frame",
         [](GFXProgramInputs& in) {
             // Same flags and tangents as the normal map row above, but with an ambient light
             // alone: both d[9] and e[11] stay clear.
             in.Flags |= 0x80000 | 0x100004;
             in.AmbientLights = 1;
             in.TangentStream = 1;
         },
         0x10000100, 0x8000000101},
        {"parallax without tangents is 1",
         [](GFXProgramInputs& in) {
             // The code falls back to 1 in the fragment key, yet the vertex key still gets d[15].
             in.CombineMode = 10;
             in.SecondTexture = 1;
         },
         0x10000000, 0x101},
        {"parallax with tangents",
         [](GFXProgramInputs& in) {
             in.CombineMode = 10;
             in.SecondTexture = 1;
             in.TangentStream = 1;
         },
         0x10200000, 0x10A},
        {"four bones skinned in hardware",
         [](GFXProgramInputs& in) {
             in.HasWeights = 1;
             in.BoneInfluences = 4;
             // 18 bones is the most that is skinned in hardware here. The next row has one more,
             // and its weight count d[0] drops to 0.
             in.BoneCount = 18;
         },
         0x4, 0x101},
        {"19 bones skinned on the processor",
         [](GFXProgramInputs& in) {
             in.HasWeights = 1;
             in.BoneInfluences = 4;
             in.BoneCount = 19;
         },
         0x0, 0x101},
    };
    for (const DescriptorCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A new device for each row, because a fill keeps the texture stage's bytes and state
        // could otherwise carry over to the next row.
        GFXDevice device;
        device.Caps.VertexPrograms = 1;
        device.Caps.FragmentPrograms = 1;
        device.VertexProgramsEnabled = 1;
        device.FragmentProgramsEnabled = 1;
        GFXProgramInputs in = TexturedDraw();
        c.change(in);
        ASSERT_TRUE(device.FillGenericVertexDescriptor(in));
        ASSERT_TRUE(device.FillGenericFragmentDescriptor(in));
        EXPECT_EQ(device.MakeGenericVertexProgramKey(device.VertexDescriptor), c.vertexKey);
        EXPECT_EQ(device.MakeGenericFragmentProgramKey(device.FragmentDescriptor), c.fragmentKey);
        if (in.HasWeights != 0) {
            // Skinned is set for both ways of skinning; HardwareSkinned tells them apart.
            EXPECT_EQ(device.Skinned, 1);
            EXPECT_EQ(device.HardwareSkinned, in.BoneCount <= 18 ? 1 : 0);
        }
    }
}

TEST(ProgramDescriptors, FactorsAndTextureStageBytes) {
    GFXDevice device;
    device.Caps.VertexPrograms = 1;
    device.Caps.FragmentPrograms = 1;
    device.FragmentProgramsEnabled = 1;
    // The texture stage's bytes survive the fill.
    device.VertexDescriptor.d[20] = 3;
    device.VertexDescriptor.d[31] = 1;
    GFXProgramInputs in = TexturedDraw();
    in.Flags |= 0x80000 | 0x100004;
    in.DirectionalLights = 1;
    in.TangentStream = 1;
    in.NormalStrengthWeight = 0.5f;
    in.NormalStrengthTarget = 0.0f;
    in.CombineMode = 2;
    in.SecondTexture = 1;
    in.EffectMap1Factor = 0.2f;
    in.SecondLayerOverride = 1.0f;
    in.SecondLayerOverrideWeight = 0.5f;
    device.FillGenericVertexDescriptor(in);
    device.FillGenericFragmentDescriptor(in);
    EXPECT_EQ(device.VertexDescriptor.d[20], 3);
    EXPECT_EQ(device.VertexDescriptor.d[31], 1);
    // Halfway from the layer's own 0.2 to the override 1.0: 0.2 + (1.0 - 0.2) * 0.5 = 0.6.
    EXPECT_FLOAT_EQ(device.FragmentDescriptor.SecondLayerFactor, 0.6f);
    // Weight 0.5 towards target 0 leaves half of full strength.
    EXPECT_FLOAT_EQ(device.FragmentDescriptor.NormalMapStrength, 0.5f);
    EXPECT_EQ(device.FragmentDescriptor.e[11], 1);
    // Both flags follow from the blended factors: 0.6 is below 0.99 for the second layer, and the
    // normal map is at half strength.
    EXPECT_EQ(device.FragmentDescriptor.e[23], 1);
    EXPECT_EQ(device.FragmentDescriptor.e[24], 1);
}

}  // namespace
