// Generated vertex and fragment program texts: golden texts for a few keys
// (checked in under programs/), the skin palette budget, the texture unit
// count and the bounded writer.
//
// KORVA_WRITE_GOLDEN=1 rewrites the golden files from the generators.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "EngineCore/LowLevel/Graphics/GFXDevice/GFXDevice.h"
#include "support/PNGImage.h"

namespace {

std::string GoldenPath(u64 key, bool fragment) {
    char name[64];
    std::snprintf(name, sizeof(name), "G%08x%08x.%s", static_cast<u32>(key >> 32), static_cast<u32>(key),
                  fragment ? "fps" : "vps");
    return ReferencePath(std::string("EngineCore/LowLevel/Graphics/GFXDevice/programs/") + name);
}

void ExpectGolden(u64 key, bool fragment, const std::string& text) {
    const std::string path = GoldenPath(key, fragment);
    if (std::getenv("KORVA_WRITE_GOLDEN") != nullptr) {
        std::ofstream(path, std::ios::binary) << text;
    }
    std::ifstream in(path, std::ios::binary);
    ASSERT_TRUE(in.good()) << path;
    std::stringstream golden;
    golden << in.rdbuf();
    EXPECT_EQ(text, golden.str()) << path;
}

class ProgramGenerator : public ::testing::Test {
protected:
    void SetUp() override {
        mDevice.Caps.MaxTextureUnits = 4;
        mDevice.Caps.MaxVertexUniformVectors = 256;
    }
    std::string Vertex(u64 key, u16* matrices = nullptr) {
        return mDevice.GenerateGenericVertexProgram(key, matrices, 3);
    }
    std::string Fragment(u64 key) { return mDevice.GenerateGenericFragmentProgram(key, 99); }
    static bool Has(const std::string& text, const std::string& line) {
        return text.find(line + "\n") != std::string::npos;
    }
    GFXDevice mDevice;
};

TEST_F(ProgramGenerator, GoldenTexts) {
    for (u64 key : {0x0ull, 0x8ull, 0x200004ull}) {
        ExpectGolden(key, false, Vertex(key));
    }
    for (u64 key : {0x0ull, 0x101ull, 0x100028101ull}) {
        ExpectGolden(key, true, Fragment(key));
    }
}

TEST_F(ProgramGenerator, SkinPaletteFollowsTheUniformBudget) {
    struct Case {
        i32 vectors;
        u64 key;
        u16 matrices;
        const char* line;
    } cases[] = {
        {200, 0x4, 64, "PARAM uVPSkinMatrices[] = { program.local[2..193] };"},
        {96, 0x4, 30, "PARAM uVPSkinMatrices[] = { program.local[2..91] };"},
        // One directional light with its inverse transpose: 96 - 6 - 3 - 2.
        {96, 0xC, 28, "PARAM uVPSkinMatrices[] = { program.local[2..85] };"},
        {8, 0x4, 0, nullptr},
        {256, 0x0, 0, nullptr},
    };
    for (const Case& c : cases) {
        mDevice.Caps.MaxVertexUniformVectors = c.vectors;
        u16 matrices = 99;
        const std::string text = Vertex(c.key, &matrices);
        EXPECT_EQ(matrices, c.matrices) << c.vectors;
        if (c.line != nullptr) {
            EXPECT_TRUE(Has(text, c.line)) << text;
        } else {
            EXPECT_EQ(text.find("uVPSkinMatrices[]"), std::string::npos);
        }
    }
}

TEST_F(ProgramGenerator, TextureUnitsBoundTheCoordinateOutputs) {
    mDevice.Caps.MaxTextureUnits = 2;
    const std::string text = Vertex(0);
    EXPECT_TRUE(Has(text, "OUTPUT vTexCoord0 = result.texcoord[0];"));
    EXPECT_TRUE(Has(text, "OUTPUT vTexCoord1 = result.texcoord[1];"));
    EXPECT_EQ(text.find("vTexCoord2"), std::string::npos);
    mDevice.Caps.MaxTextureUnits = 8;
    EXPECT_TRUE(Has(Vertex(0), "MOV vTexCoord3.xy, aTexCoord0;"));
    EXPECT_EQ(Vertex(0).find("vTexCoord4"), std::string::npos);
}

TEST_F(ProgramGenerator, VertexKeyEdges) {
    // Weight count 1 skins by one bone without the weight; 5-7 are four.
    const std::string one = Vertex(0x1);
    EXPECT_TRUE(Has(one, "MOV rObjPos.xyz, rTmp2;"));
    EXPECT_EQ(one.find("aWeight.x"), std::string::npos);
    EXPECT_EQ(Vertex(0x7), Vertex(0x4));
    // Bit 31 with bit 28: the clip position goes out, never the eye one.
    const std::string clip = Vertex(0x90000000);
    EXPECT_TRUE(Has(clip, "MOV vEyePos, rTmp1;"));
    EXPECT_EQ(clip.find("MOV vEyePos, rEyePos;"), std::string::npos);
    // Per-pixel lighting: no light parameters, the base colour alone.
    const std::string perPixel = Vertex(0x108);
    EXPECT_EQ(perPixel.find("uVPLight"), std::string::npos);
    EXPECT_TRUE(Has(perPixel, "MOV vNormal, rTmp3;"));
    // Both fogs: bit 30 takes the smaller term.
    EXPECT_TRUE(Has(Vertex(0x3000000), "MAX vFogCoord.x, rTmp1.y, rTmp1.x;"));
    EXPECT_TRUE(Has(Vertex(0x43000000), "MIN vFogCoord.x, rTmp1.y, rTmp1.x;"));
    // Option bit 1 clear: normalisation without NRM.
    const std::string noNrm = mDevice.GenerateGenericVertexProgram(0x8, nullptr, 1);
    EXPECT_EQ(noNrm.find("NRM"), std::string::npos);
    EXPECT_TRUE(Has(noNrm, "RSQ rTmp3.w, rTmp3.w;"));
}

TEST_F(ProgramGenerator, FragmentKeyEdges) {
    const std::string white = Fragment(0);
    EXPECT_TRUE(Has(white, "MOV rOut0, uFPConstant1.w;"));
    EXPECT_TRUE(Has(white, "MUL rOut0.w, rOut0.w, uFPAlphaParams.w;"));
    EXPECT_TRUE(Has(white, "MUL rOut0.xyz, rOut0, uFPConstant1.x;"));
    // Lightmap: sampled on unit 0, the base through rBaseUV on unit 1,
    // multiplied in (with the vertex colour when bit 8 is set).
    const std::string lightmap = Fragment(0x200101);
    EXPECT_TRUE(Has(lightmap, "TEX  rLightMap, fragment.texcoord[0], texture[0], 2D;"));
    EXPECT_TRUE(Has(lightmap, "MOV rBaseUV, fragment.texcoord[1];"));
    EXPECT_TRUE(Has(lightmap, "TEX rOut0, rBaseUV, texture[1], 2D;"));
    EXPECT_TRUE(Has(lightmap, "ADD_SAT rTmp2.xyz, vColor, rLightMap;"));
    EXPECT_TRUE(Has(lightmap, "MUL rOut0.xyz, rOut0, rTmp2;"));
    EXPECT_TRUE(Has(Fragment(0x200001), "MUL rOut0.xyz, rOut0, rLightMap;"));
    // Squared falloff never below the ambient level; the rest reach 0.
    const std::string points = Fragment(0x80000000101ull | (2ull << 35));
    EXPECT_TRUE(Has(points, "MAX rTmp2.z, rTmp2.z, uFPAlphaParams.z;"));
    EXPECT_TRUE(Has(points, "MOV_SAT rTmp2.z, rTmp2.z;"));
    // Bit 13 wins over 11 and 12; bit 11 alone writes two colours.
    const std::string normal = Fragment(0x3900);
    EXPECT_TRUE(Has(normal, "MAD result.color.xyz, rEyeSpaceNormal, uFPConstant1.y, uFPConstant1.y;"));
    EXPECT_EQ(normal.find("result.color["), std::string::npos);
    const std::string target = Fragment(0x900);
    EXPECT_TRUE(Has(target, "MOV result.color[0], rOut0;"));
    EXPECT_TRUE(Has(target, "MOV result.color[1], rTmp2;"));
    // Code 9 with fog: the overlay first, then the fog.
    const std::string overlay = Fragment(0x309);
    EXPECT_LT(overlay.find("LRP rOut0.xyz, rOut0.w, rOut0, rOverlayMap;"),
              overlay.find("LRP rOut0.xyz, rTmp2.x, rOut0, uFPFogParams;"));
    EXPECT_TRUE(Has(Fragment(0x40000101), "DSC rOut0.w, uFPAlphaParams.x;"));
}

TEST(ProgramTextWriter, AnOverflowEmptiesTheText) {
    char buffer[16];
    ProgramTextWriter fits(buffer, sizeof(buffer));
    fits.Line("0123456789abcd");
    EXPECT_STREQ(fits.Finish(), "0123456789abcd\n");
    ProgramTextWriter full(buffer, sizeof(buffer));
    full.Line("0123");
    full.LineF("%s", "0123456789a");
    EXPECT_TRUE(full.Failed());
    full.Line("x");
    EXPECT_STREQ(full.Finish(), "");
    ProgramTextWriter longLine(buffer, sizeof(buffer));
    longLine.LineF("%s", std::string(300, 'x').c_str());
    EXPECT_TRUE(longLine.Failed());
}

}  // namespace
