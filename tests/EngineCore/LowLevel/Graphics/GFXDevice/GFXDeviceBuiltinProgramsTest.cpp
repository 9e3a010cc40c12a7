// The built-in text tables as the device reads them.

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "EngineCore/LowLevel/Graphics/GFXDevice/GFXDevice.h"
#include "EngineCore/LowLevel/Graphics/GFXDevice/GFXDeviceBuiltinPrograms.h"

namespace {

// The text tables are static and shared by all devices, so they are reset on both sides of a test;
// one that clears or replaces texts then cannot affect the next. The device itself is new for each
// test.
class BuiltinPrograms : public ::testing::Test {
protected:
    void SetUp() override { GFXDevice::ResetSpecialProgramTexts(); }
    void TearDown() override { GFXDevice::ResetSpecialProgramTexts(); }

    // A text counts from either table; the getters give an empty string, not null, where there is
    // none.
    bool HasVertex(u64 key) const {
        return mDevice.GetSpecialGLSLVertexProgram(key)[0] != '\0' ||
               mDevice.GetSpecialVertexProgramText(key)[0] != '\0';
    }
    bool HasFragment(u64 key) const {
        return mDevice.GetSpecialGLSLFragmentProgram(key)[0] != '\0' ||
               mDevice.GetSpecialFragmentProgramText(key)[0] != '\0';
    }
    GFXDevice mDevice;
};

TEST_F(BuiltinPrograms, SpecialVertexKeysWithAndWithoutText) {
    for (u64 key = 0; key <= 60; ++key) {
        // The keys with a text are 0 to 25, 52 to 55, 58 and 59; the gaps between them are checked
        // as well.
        const bool expected = key <= 25 || (key >= 52 && key <= 55) || key == 58 || key == 59;
        EXPECT_EQ(HasVertex(key), expected) << key;
    }
    // The low halves of these two keys are 5 and 0, which both have a text, so a lookup that
    // dropped the high half would find one.
    EXPECT_FALSE(HasVertex(0x100000005ull));
    EXPECT_FALSE(HasVertex(0xFFFFFFFF00000000ull));
    // The low-level ones are the water and the two position quads.
    for (u64 key : {3ull, 4ull, 54ull, 55ull}) {
        EXPECT_EQ(std::strncmp(mDevice.GetSpecialVertexProgramText(key), "!!ARBvp1.0", 10), 0) << key;
        EXPECT_STREQ(mDevice.GetSpecialGLSLVertexProgram(key), "") << key;
    }
}

TEST_F(BuiltinPrograms, SpecialFragmentKeysByRole) {
    // The copy program; its rectangle twin has nothing on this device.
    EXPECT_NE(std::strstr(mDevice.GetSpecialGLSLFragmentProgram(93), "texture2D(uFPTexture0"), nullptr);
    EXPECT_FALSE(HasFragment(94));
    // The projective receiver is low-level, with scalar comparisons only.
    const char* spot = mDevice.GetSpecialFragmentProgramText(33);
    EXPECT_EQ(std::strncmp(spot, "!!ARBfp1.0", 10), 0);
    EXPECT_NE(std::strstr(spot, "SLT rTmp2.x, rTmp1.x, rTmp1.z;"), nullptr);
    EXPECT_STREQ(mDevice.GetSpecialGLSLFragmentProgram(33), "");
    // Twins, occlusion and keys past the table.
    for (u64 key : {1ull, 3ull, 5ull, 7ull, 27ull, 54ull, 55ull, 67ull, 88ull, 90ull, 112ull, 113ull, 115ull, 117ull,
                    127ull, 1000ull, 0x100000000ull + 93}) {
        // The last key is 93 plus 2^32: the copy program must not be found through its low half.
        EXPECT_FALSE(HasFragment(key)) << key;
    }
    // A text is GLSL or low-level, never both.
    for (u64 key = 0; key < builtin_programs::kSpecialFragmentCount; ++key) {
        EXPECT_FALSE(mDevice.GetSpecialGLSLFragmentProgram(key)[0] != '\0' &&
                     mDevice.GetSpecialFragmentProgramText(key)[0] != '\0')
            << key;
    }
}

// The occlusion texts need rectangle textures and two limits this driver
// does not have; forced, each holds one sample block per kernel vector.
TEST_F(BuiltinPrograms, OcclusionTextsOnlyWithTheirCapabilities) {
    for (u64 key : {54ull, 55ull, 112ull, 113ull, 115ull, 117ull}) {
        EXPECT_STREQ(mDevice.GetSpecialFragmentProgramText(key), "") << key;
    }
    // These fields belong to the fixture's own device, so the forced values end with this test.
    mDevice.RectangleTextures = 1;
    mDevice.OcclusionProgramLimits[0] = 128;
    mDevice.OcclusionProgramLimits[1] = 30;
    // With the limits at 128 and 30, the 8, 16 and 24 sample texts are built and the 32 sample one
    // is not.
    const struct {
        u64 key;
        u32 samples;
        bool built;
    } cases[] = {{55, 8, true}, {113, 16, true}, {115, 24, true}, {117, 32, false}};
    for (const auto& c : cases) {
        const std::string text = mDevice.GetSpecialFragmentProgramText(c.key);
        EXPECT_EQ(!text.empty(), c.built) << c.key;
        if (!c.built) {
            continue;
        }
        EXPECT_EQ(text.rfind("!!ARBfp1.0\n", 0), 0u);
        // The kernel array is declared with 32 entries (9 to 40) in each text, however many it
        // uses. The highest index used therefore gives the sample count: for 8 samples, index 7
        // occurs and index 8 does not.
        EXPECT_NE(text.find("PARAM  uFPKernel[] = { program.local[9..40] };"), std::string::npos);
        EXPECT_NE(text.find("uFPKernel[" + std::to_string(c.samples - 1) + "].z"), std::string::npos) << c.key;
        EXPECT_EQ(text.find("uFPKernel[" + std::to_string(c.samples) + "]"), std::string::npos) << c.key;
        EXPECT_EQ(text.substr(text.size() - 4), "END\n");
    }
    // Key 54 stays empty even with the capabilities forced.
    EXPECT_STREQ(mDevice.GetSpecialFragmentProgramText(54), "");
    // The same key gave a text a moment ago, so the getter has to look at the device's present
    // state at each call.
    mDevice.ShaderLevel = 13;
    EXPECT_STREQ(mDevice.GetSpecialFragmentProgramText(55), "");
}

// Follows one key through the table: cleared it has no text, set it gives the new text, and reset
// brings back the built-in one in place of the override.
TEST_F(BuiltinPrograms, ClearedTableHasNoTextUntilReset) {
    GFXDevice::ClearSpecialProgramTexts();
    EXPECT_FALSE(HasFragment(93));
    // The first argument, true, selects the fragment side, as the getter below shows.
    GFXDevice::SetSpecialProgramText(true, 93, "void main() {}\n");
    EXPECT_STREQ(mDevice.GetSpecialGLSLFragmentProgram(93), "void main() {}\n");
    GFXDevice::ResetSpecialProgramTexts();
    EXPECT_STREQ(mDevice.GetSpecialGLSLFragmentProgram(93), builtin_programs::SpecialGLSLFragment(93));
}

}  // namespace
