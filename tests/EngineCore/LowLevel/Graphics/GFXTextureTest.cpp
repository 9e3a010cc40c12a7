/*
 * Takes one temporary texture from the factory through its life and uses the upload counter to
 * show which calls reach the device: refused creates leave it at 0, and a create and an update add
 * one each.
 */
#include <vector>

#include "GFXFontFixture.h"

namespace {

using font_test::FontFixture;

TEST_F(FontFixture, TexturesFromRGBAPixels) {
    Resource* resource = Factory()->CreateTemporaryResource(GFXTexture::kType);
    GFXTexture* texture = dynamic_cast<GFXTexture*>(resource);
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->GetUploadCount(), 0u);

    std::vector<u32> pixels(8 * 4, 0x11223344u);
    // The limit refuses a width of 16 but still admits the 8x4 picture used below.
    Device()->SetMaxTextureSize(8);
    EXPECT_FALSE(texture->CreateRGBA(16, 4, 1, 0, 0, 0, pixels.data(), GFXTexture::kPixelFormatRGBA, 1));
    Device()->ready = false;
    EXPECT_FALSE(texture->CreateRGBA(8, 4, 1, 0, 0, 0, pixels.data(), GFXTexture::kPixelFormatRGBA, 1));
    Device()->ready = true;
    EXPECT_EQ(texture->GetUploadCount(), 0u);

    ASSERT_TRUE(texture->CreateRGBA(8, 4, 1, 0, 0, 0, pixels.data(), GFXTexture::kPixelFormatRGBA, 1));
    EXPECT_EQ(texture->GetWidth(), 8u);
    EXPECT_EQ(texture->GetHeight(), 4u);
    EXPECT_EQ(texture->GetPixels()[31], 0x11223344u);
    EXPECT_EQ(texture->GetUploadCount(), 1u);

    pixels[5] = 0xFFFFFFFFu;
    EXPECT_TRUE(texture->UpdateImage(pixels.data(), 0, 0, 0, 0, 1));
    EXPECT_EQ(texture->GetPixels()[5], 0xFFFFFFFFu);
    EXPECT_EQ(texture->GetUploadCount(), 2u);
    EXPECT_EQ(Kernel::GetInstance()->GetLiveTextures().GetCount(), 1u);
    // This drops the only reference, so the texture must leave both the kernel's live list and the
    // factory's count.
    texture->Release();
    EXPECT_EQ(Kernel::GetInstance()->GetLiveTextures().GetCount(), 0u);
    EXPECT_EQ(Factory()->CountTemporaryResources(), 0u);
}

}  // namespace
