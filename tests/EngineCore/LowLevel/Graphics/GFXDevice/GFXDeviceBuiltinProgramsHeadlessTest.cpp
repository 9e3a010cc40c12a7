// The built-in special programs compiled and linked by Mesa with each
// vertex program the device pairs them with.

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "EngineCore/LowLevel/Graphics/GFXDevice/GFXDevice.h"
#include "EngineCore/LowLevel/Graphics/GFXDevice/GFXDeviceBuiltinPrograms.h"
#include "support/GLHeadless.h"
#include "support/LogRecorder.h"

namespace {

class BuiltinProgramsHeadless : public HeadlessGLTest {
protected:
    // Programs are released before and after each test, so that none made from other texts is
    // reused here and none made here is left behind.
    void SetUp() override {
        HeadlessGLTest::SetUp();
        GFXDevice::ResetSpecialProgramTexts();
        sDevice->ReleaseShaderPrograms();
    }
    void TearDown() override { sDevice->ReleaseShaderPrograms(); }

    // Both stages have to exist before the pair can be linked. The chain stops at the first
    // failure, so false does not tell which of the three steps failed.
    bool Linked(u64 vertexKey, u64 fragmentKey) {
        return sDevice->CreateSpecialVertexProgram(vertexKey, 0) &&
               sDevice->CreateSpecialFragmentProgram(fragmentKey, 0) &&
               sDevice->LinkSpecialProgram(GFXProgramPairKey::Make(vertexKey, fragmentKey));
    }
};

// One row stands for several links: fragment 60 with vertices 7 and 5 is linked twice, once with
// each.
struct Partners {
    u64 fragment;
    std::vector<u64> vertices;
};

// Every fragment key with a text and the vertex programs it is drawn with.
const Partners kPartners[] = {
    {0, {58}},
    {2, {58}},
    {4, {58}},
    {6, {1, 2}},
    {8, {1, 2}},
    {10, {1, 2}},
    {12, {58}},
    {14, {58}},
    {16, {58}},
    {20, {58}},
    {28, {58}},
    {30, {8}},
    {32, {10, 18, 19, 20, 21}},
    {33, {10, 18, 21}},
    {34, {12}},
    {37, {14}},
    {40, {16}},
    {43, {11, 22, 23, 24, 25}},
    {44, {11, 22, 25}},
    {45, {13}},
    {48, {15}},
    {51, {17}},
    {56, {58}},
    {58, {3}},
    {59, {4}},
    {60, {7, 5}},
    {62, {52, 59, 5}},
    {63, {52}},
    {64, {9, 59, 54}},
    {65, {0}},
    {66, {6}},
    {70, {10, 18}},
    {71, {10, 21}},
    {72, {11, 22}},
    {73, {11, 25}},
    {84, {7}},
    {86, {4}},
    {87, {58}},
    {89, {58}},
    {91, {1, 2}},
    {93, {58, 53}},
    {95, {53}},
    {103, {5, 7, 55}},
    {104, {58}},
    {106, {10, 19}},
    {107, {11, 23}},
    {108, {10}},
    {109, {10, 20}},
    {110, {11}},
    {111, {11, 24}},
    {118, {58}},
    {120, {58}},
    {122, {58}},
    {126, {8}},
};

// Links each pair of the table, then compares the table with the device's texts in both
// directions, so a program text added or removed without a change to the table fails here.
TEST_F(BuiltinProgramsHeadless, EverySpecialFragmentLinksWithItsVertexPartners) {
    std::set<u64> covered;
    for (const Partners& p : kPartners) {
        covered.insert(p.fragment);
        for (u64 v : p.vertices) {
            EXPECT_TRUE(Linked(v, p.fragment)) << "vertex " << v << " fragment " << p.fragment;
        }
    }
    // No fragment text is left out of the table above.
    for (u64 key = 0; key < builtin_programs::kSpecialFragmentCount; ++key) {
        // A key has a text if either the GLSL or the low-level getter gives a non-empty string.
        // The comparison works both ways: a row whose fragment has no text fails just as a text
        // without a row does.
        const bool hasText = sDevice->GetSpecialGLSLFragmentProgram(key)[0] != '\0' ||
                             sDevice->GetSpecialFragmentProgramText(key)[0] != '\0';
        EXPECT_EQ(hasText, covered.count(key) == 1) << key;
    }
    // Every vertex text is linked by some pair.
    for (u64 key = 0; key < builtin_programs::kSpecialVertexCount; ++key) {
        const bool hasText = sDevice->GetSpecialGLSLVertexProgram(key)[0] != '\0' ||
                             sDevice->GetSpecialVertexProgramText(key)[0] != '\0';
        // Searches the rows for the vertex key, since the table is ordered by fragment. A key
        // found in no row must have no text either.
        bool used = false;
        for (const Partners& p : kPartners) {
            for (u64 v : p.vertices) {
                used = used || v == key;
            }
        }
        EXPECT_EQ(hasText, used) << key;
    }
}

// These keys have a low-level text and an empty GLSL one. The translation is checked by itself
// before the program is created, so a failure shows whether translating or compiling went wrong.
TEST_F(BuiltinProgramsHeadless, LowLevelTextsTranslateAndCompile) {
    for (u64 key : {3ull, 4ull, 54ull, 55ull}) {
        ASSERT_STRNE(sDevice->GetSpecialVertexProgramText(key), "") << key;
        EXPECT_STREQ(sDevice->GetSpecialGLSLVertexProgram(key), "") << key;
        EXPECT_STRNE(sDevice->TranslateProgramToGLSL(key, sDevice->GetSpecialVertexProgramText(key)), "") << key;
        EXPECT_TRUE(sDevice->CreateSpecialVertexProgram(key, 0)) << key;
    }
    for (u64 key : {8ull, 10ull, 33ull, 44ull, 87ull, 89ull, 118ull}) {
        ASSERT_STRNE(sDevice->GetSpecialFragmentProgramText(key), "") << key;
        EXPECT_STREQ(sDevice->GetSpecialGLSLFragmentProgram(key), "") << key;
        EXPECT_STRNE(sDevice->TranslateProgramToGLSL(key, sDevice->GetSpecialFragmentProgramText(key)), "") << key;
        EXPECT_TRUE(sDevice->CreateSpecialFragmentProgram(key, 0)) << key;
    }
}

// A key without a text has to be refused quietly: creation returns false and the recorder, which
// is in place before the first call, sees no line.
TEST_F(BuiltinProgramsHeadless, RectangleAndOcclusionKeysGiveNoProgramAndNoMessage) {
    LogRecorder log;
    // The last key has 93 in its low 32 bits, and 93 does have a text. It is refused only if the
    // key is compared at its full 64 bits.
    for (u64 key : {1ull, 27ull, 54ull, 55ull, 67ull, 88ull, 90ull, 94ull, 112ull, 113ull, 115ull, 117ull, 119ull,
                    121ull, 127ull, 0x100000000ull + 93}) {
        EXPECT_FALSE(sDevice->CreateSpecialFragmentProgram(key, 0)) << key;
    }
    // The same check for vertex programs: 0x100000005 would pass for key 5 if it were cut to 32
    // bits.
    for (u64 key : {26ull, 51ull, 56ull, 57ull, 60ull, 0x100000005ull}) {
        EXPECT_FALSE(sDevice->CreateSpecialVertexProgram(key, 0)) << key;
    }
    EXPECT_TRUE(log.Lines().empty());
}

}  // namespace
