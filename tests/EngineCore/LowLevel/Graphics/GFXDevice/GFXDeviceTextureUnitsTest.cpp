// Texture unit setup: sampler codes from the material bytes, coordinate
// generation by modifier kind and the layer transform.

#include <gtest/gtest.h>

#include "../GFXDriverFixture.h"

namespace {

// Checks how texture units are set up and how bone matrices reach the vertex registers, first as a
// pure function and then through a device whose driver writes land in mDriver. The sampler table
// calls the static chooser directly, so each row is independent of device state. The other tests
// set public fields on the device, call one setup method and compare the recorded unit, register
// or VertexDescriptor bytes. Device fields keep their values from one call to the next within a
// test, so each loop relies on every setup call overwriting what the previous case left.
TEST(TextureSampler, AddressingAndFilterBytesGiveTheirCodes) {
    struct Case {
        u8 addressing;
        u8 filter;
        bool noMipmaps;
        bool clamp;
        bool linear;
        GFXSamplerState want;
    };
    // Start values 0 show the fields a byte leaves unchanged.
    const Case cases[] = {
        {0, 0, false, false, true, {19, 19, 24, 29, 1, 0.5f}},
        {0, 0, true, false, true, {19, 19, 23, 29, 1, 0.0f}},
        {0, 1, false, true, true, {21, 21, 27, 30, 8, 0.5f}},  // a render-target layer clamps
        {1, 1, true, false, true, {21, 21, 26, 30, 8, 0.0f}},
        {1, 1, false, false, false, {21, 21, 24, 29, 8, 0.5f}},
        {2, 2, false, false, true, {20, 20, 28, 30, 8, 0.5f}},
        {2, 2, true, true, true, {21, 21, 26, 30, 8, 0.0f}},  // one level: linear without mipmaps
        {2, 2, true, false, false, {20, 20, 23, 29, 8, 0.0f}},
        {0, 3, false, false, true, {19, 19, 23, 29, 1, 0.0f}},
        {0, 4, false, false, true, {19, 19, 26, 30, 8, 0.0f}},
        {0, 4, false, false, false, {19, 19, 23, 29, 8, 0.0f}},
        {7, 9, false, false, true, {0, 0, 0, 0, 8, 0.5f}},
    };
    // The constant arguments are an anisotropy of 8 and a mipmap bias of 0.5. The bias comes
    // through only where the chosen filter uses mipmaps: filter 1 keeps 0.5, but gives 0.0 once
    // noMipmaps is set. Filters 0 and 3 force the anisotropy to 1. In the last row neither byte is
    // known, so the wraps and filters stay at 0 while anisotropy and bias are still passed on.
    for (const Case& c : cases) {
        GFXSamplerState state = {};
        GFXDevice::ChooseSamplerState(c.addressing, c.filter, c.noMipmaps, c.clamp, c.linear, 8, 0.5f, &state);
        // The row number comes from the address of the element, so the loop variable has to stay a
        // reference; a copy would not lie inside the array.
        const int row = static_cast<int>(&c - cases);
        EXPECT_EQ(state.WrapS, c.want.WrapS) << row;
        EXPECT_EQ(state.WrapT, c.want.WrapT) << row;
        EXPECT_EQ(state.MinFilter, c.want.MinFilter) << row;
        EXPECT_EQ(state.MagFilter, c.want.MagFilter) << row;
        EXPECT_EQ(state.Anisotropy, c.want.Anisotropy) << row;
        EXPECT_EQ(state.LodBias, c.want.LodBias) << row;
    }
}

class TextureUnitsTest : public DriverFixture {};

TEST_F(TextureUnitsTest, SamplerSetupWritesTheUnit) {
    GFXDevice* device = Device();
    device->AnisotropyLevel = 4;
    // Addressing 2 and filter 2 without mipmaps or clamping give 20, 26 and 30, and the device's
    // own AnisotropyLevel supplies the 4.
    ASSERT_TRUE(device->SetupTextureSampler(2, 2, true, false, 3));
    const TextureUnitState& unit = mDriver.TextureUnits[3];
    EXPECT_EQ(unit.WrapS, 20u);
    EXPECT_EQ(unit.MinFilter, 26u);
    EXPECT_EQ(unit.MagFilter, 30u);
    EXPECT_EQ(unit.MaxAnisotropy, 4u);
    // The unit count itself is the first index out of range, and it is refused.
    EXPECT_FALSE(device->SetupTextureSampler(0, 0, false, false, GFXDeviceGLES2::kTextureUnitCount));
}

TEST_F(TextureUnitsTest, ModifierKindsGiveTheirModesAndPlanes) {
    GFXDevice* device = Device();
    device->WorldMatrix = Matrix44::Identity();
    for (u32 i = 0; i < 16; ++i) {
        // The elements become 1 to 16, all different, so a plane built from the wrong column or
        // from the transposed matrix cannot match by chance.
        device->WorldMatrix.m[i] = static_cast<float>(i + 1);
    }
    const GFXTexCoordModifier neutral = {0.0f, 0.0f, 1.0f, 1.0f, 0.0f};
    struct Case {
        u8 kind;
        u8 mode;
        u32 code;
        u8 axes[2];  // plane source columns; 9 for none
        bool world;
    };
    const Case cases[] = {
        {0, 0, 0, {9, 9}, false},  {1, 1, 32, {9, 9}, false}, {2, 2, 35, {0, 1}, true},
        {3, 2, 35, {1, 2}, true},  {4, 2, 35, {0, 2}, true},  {5, 3, 36, {9, 9}, false},
        {6, 2, 35, {0, 1}, false}, {7, 2, 35, {1, 2}, false}, {8, 2, 35, {0, 2}, false},
    };
    // All kinds go through unit 1 in turn. Kind 5 sits between two plane kinds, so its mode and
    // code must replace those of kind 4.
    for (const Case& c : cases) {
        ASSERT_TRUE(device->SetupTexCoords(c.kind, neutral, 0.0f, 0.0f, 1));
        EXPECT_EQ(device->VertexDescriptor.d[21], c.mode) << int(c.kind);
        EXPECT_EQ(mDriver.TextureUnits[1].TexGenMode, c.code) << int(c.kind);
        // Kinds without planes are checked for mode and code only; their matrix is left out of the
        // comparison.
        if (c.axes[0] == 9) {
            continue;
        }
        const Matrix44 source = c.world ? device->WorldMatrix : Matrix44::Identity();
        for (u32 row = 0; row < 2; ++row) {
            for (u32 i = 0; i < 4; ++i) {
                // Each plane gathers one column index across the four groups of the source. For
                // kind 3, row 0 takes column 1 of the world matrix: elements 1, 5, 9 and 13, which
                // hold 2, 6, 10 and 14. Kind 7 takes the same column from the identity and gives
                // 0, 1, 0, 0.
                EXPECT_EQ(mDriver.TextureUnits[1].TexGenMatrix.m[row * 4 + i], source.m[i * 4 + c.axes[row]])
                    << int(c.kind) << " " << row << " " << i;
            }
        }
    }
}

TEST_F(TextureUnitsTest, OnlyANonNeutralTransformSetsTheTextureMatrix) {
    GFXDevice* device = Device();
    struct Case {
        GFXTexCoordModifier transform;
        u8 matrix;
    };
    // The fields are two offsets, two scales and a rotation. A rotation of 5e-7 still counts as
    // neutral while 1e-5 does not, so the comparison has a tolerance between the two.
    const Case cases[] = {
        {{0.0f, 0.0f, 1.0f, 1.0f, 0.0f}, 0},  {{0.0f, 0.0f, 1.0f, 1.0f, 5e-7f}, 0},
        {{0.25f, 0.0f, 1.0f, 1.0f, 0.0f}, 1}, {{0.0f, 0.0f, 2.0f, 1.0f, 0.0f}, 1},
        {{0.0f, 0.0f, 1.0f, 1.0f, 1e-5f}, 1},
    };
    for (const Case& c : cases) {
        // The 7 is neither expected result, so a call that leaves the byte alone fails even when
        // the transform is neutral.
        device->VertexDescriptor.d[28] = 7;
        ASSERT_TRUE(device->SetupTexCoords(0, c.transform, 0.5f, 0.5f, 0));
        EXPECT_EQ(device->VertexDescriptor.d[28], c.matrix);
        EXPECT_EQ(mDriver.TextureUnits[0].TexModEnable, c.matrix);
    }
    // A quarter turn about the centre maps (1, 0.5) to (0.5, 1), then the offset.
    ASSERT_TRUE(device->SetupTexCoords(0, {0.25f, 0.0f, 1.0f, 1.0f, 1.57079633f}, 0.5f, 0.5f, 0));
    const Matrix44& m = mDriver.TextureUnits[0].TexModMatrix;
    // Points multiply as row vectors, with the translation in elements 12 and 13. The rotated
    // point (0.5, 1) plus the offset (0.25, 0) gives (0.75, 1).
    const float u = 1.0f * m.m[0] + 0.5f * m.m[4] + m.m[12];
    const float v = 1.0f * m.m[1] + 0.5f * m.m[5] + m.m[13];
    EXPECT_NEAR(u, 0.75f, 1e-5f);
    EXPECT_NEAR(v, 1.0f, 1e-5f);
}

}  // namespace

namespace {

class SkinPaletteTest : public DriverFixture {};

// Each bone takes three consecutive registers, so bone 17 ends at 2 + 51 + 2 = 55. The parameter
// ids advance in step with the registers, starting from kVPSkinMatrices.
TEST_F(SkinPaletteTest, EighteenBonesFill54RowsFromRegister2) {
    GFXDevice* device = Device();
    Matrix44 bones[18];
    for (u32 b = 0; b < 18; ++b) {
        for (u32 i = 0; i < 16; ++i) {
            // With 16 elements to a bone, the step of 100 keeps every value unique across the
            // whole palette.
            bones[b].m[i] = static_cast<float>(100 * b + i);
        }
    }
    device->DrawBones = bones;
    device->DrawBoneCount = 18;
    ASSERT_TRUE(device->UploadSkinMatrices());
    for (u32 b = 0; b < 18; ++b) {
        for (u32 m = 0; m < 3; ++m) {
            const u32 r = 2 + 3 * b + m;
            EXPECT_EQ(mDriver.VertexParamIds[r], GFXDeviceGLES2::kVPSkinMatrices + 3 * b + m);
            // A register holds one element from each group of four: bone 1 with m = 2 gives 102,
            // 106, 110 and 114. Elements 3, 7, 11 and 15 are not expected in any register.
            const float want[4] = {bones[b].m[m], bones[b].m[4 + m], bones[b].m[8 + m], bones[b].m[12 + m]};
            for (u32 i = 0; i < 4; ++i) {
                EXPECT_EQ(mDriver.VertexParams[r][i], want[i]) << b << " " << m << " " << i;
            }
        }
    }
    // Register 56 lies just past the palette and must not carry the id that would come next.
    EXPECT_NE(mDriver.VertexParamIds[2 + 54], GFXDeviceGLES2::kVPSkinMatrices + 54);
    // The bone array is local to this test, so the device's pointer to it is cleared before the
    // array goes away.
    device->DrawBones = nullptr;
    device->DrawBoneCount = 0;
}

}  // namespace
