// The sample pack's special font: a bitmap font whose texture holds a
// boxed letter in each of the controller glyph cells 1-28 and nothing
// elsewhere, loaded by the engine as a bitmap font of that texture.

#include <gtest/gtest.h>

#include <string>

#include "SamplePack.h"
#include "support/FontFileWriter.h"

namespace {

// The alpha of the texture's pixel (x, y), y from the top.
u8 Alpha(const std::vector<u8>& tga, u32 x, u32 y) {
    const u32 width = tga[12] | (tga[13] << 8);
    return tga[18 + (static_cast<size_t>(y) * width + x) * 4 + 3];
}

// The lit pixels of the cell.
int Lit(const std::vector<u8>& tga, u32 code) {
    const u32 cell = sample_pack::kSpecialFontCell;
    const u32 x0 = (code % 16) * cell;
    const u32 y0 = (code / 16) * cell;
    int lit = 0;
    for (u32 y = 0; y < cell; ++y) {
        for (u32 x = 0; x < cell; ++x) {
            lit += Alpha(tga, x0 + x, y0 + y) != 0 ? 1 : 0;
        }
    }
    return lit;
}

}  // namespace

TEST(SampleSpecialFont, BoxedLettersFillTheGlyphCellsOnly) {
    const sample_pack::PackFiles files = sample_pack::SpecialFontFiles();
    ASSERT_EQ(files.size(), 2u);
    EXPECT_EQ(files[0].first, std::string("Resources/Fonts/") + sample_pack::kSpecialFontName + ".fnt");
    FontFileFields font;
    font.kind = 1;
    font.textureName = sample_pack::kSpecialFontName;
    const std::string expected = FontFileBytes(font);
    EXPECT_EQ(std::string(files[0].second.begin(), files[0].second.end()), expected);

    EXPECT_EQ(files[1].first, std::string("Resources/Textures/") + sample_pack::kSpecialFontName + ".tga");
    const std::vector<u8>& tga = files[1].second;
    ASSERT_EQ(tga.size(), 18u + 256u * 256u * 4u);
    EXPECT_EQ(tga[12] | (tga[13] << 8), 256);
    EXPECT_EQ(tga[14] | (tga[15] << 8), 256);
    // Outside the glyph codes nothing is drawn.
    for (const u32 code : {0u, 29u, 32u, 65u, 255u}) {
        EXPECT_EQ(Lit(tga, code), 0) << code;
    }
    // The box (52 pixels) and a letter in each glyph cell: cell 1's A has
    // its apex in the middle column and an open top corner; cell 9's I
    // has 11 pixels.
    for (u32 code = 1; code <= 28; ++code) {
        EXPECT_GT(Lit(tga, code), 52) << code;
    }
    EXPECT_EQ(Lit(tga, 9), 52 + 11);
    const u32 cell = sample_pack::kSpecialFontCell;
    EXPECT_NE(Alpha(tga, cell + 1, 1), 0);  // the box's corner
    EXPECT_NE(Alpha(tga, cell + 7, 4), 0);  // A's apex
    EXPECT_EQ(Alpha(tga, cell + 5, 4), 0);  // beside it
    EXPECT_NE(Alpha(tga, cell + 5, 7), 0);  // A's bar
    EXPECT_EQ(Alpha(tga, cell + 3, 7), 0);  // between box and letter
}
