// GFXTexture's creation, update, statistics and restore on a started kernel
// whose device forwards to the OpenGL ES 2 driver on the recorder's fake.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EngineCore/Kernel/Kernel.h"
#include "EngineCore/LowLevel/Core/Base/Memory.h"
#include "EngineCore/LowLevel/Graphics/GFXIndexBuffer.h"
#include "GFXTextureFixture.h"
#include "support/LogRecorder.h"

namespace {

using Strings = std::vector<std::string>;
using texture_fixture::TextureCreate;

// Runs one Create for each row with the S3TC capability set to suit, then checks what was stored
// and how many bytes were counted. For example, 100 × 60 RGB pixels at 3 bytes make 18000. A row
// that must fail expects zero in every stored value.
TEST_F(TextureCreate, SizesLevelsFlagsAndFormatsFollowTheCapabilities) {
    struct Case {
        const char* what;
        u32 format;
        u16 width;
        u16 height;
        u8 mipCount;
        bool s3tc;
        bool ok;
        u32 storedFormat;
        u8 levels;
        u8 flags;
        u32 contentBytes;
    };
    const Case cases[] = {
        {"0x0 fails in the device", 3, 0, 0, 0, true, false, 0, 0, 0, 0},
        {"1x1 is a power of two", 3, 1, 1, 0, true, true, 3, 1, 0, 4},
        {"NPOT RGB with pixels: one level", 1, 100, 60, 0, true, true, 1, 1, 0x01, 18000},
        {"full chain of 8x4", 3, 8, 4, 0, true, true, 3, 4, 0, 128 + 32 + 8 + 2},
        {"DXT5 without S3TC is RGBA8", 13, 8, 8, 1, false, true, 3, 1, 0, 256},
        {"DXT5 with S3TC stays", 13, 8, 8, 1, true, true, 13, 1, 0, 48},
        {"format 27 of 256x256", 27, 256, 256, 1, true, true, 27, 1, 0, 131072},
        {"above the largest size", 3, 4096, 4, 1, true, false, 0, 0, 0, 0},
        {"format 2 has no upload", 2, 4, 4, 1, true, false, 0, 0, 0, 0},
    };
    // 524288 bytes, more than any successful row reads; the largest of those, format 27 at 256 ×
    // 256, takes 131072.
    std::vector<u8> pixels(256 * 256 * 4 * 2, 0x40);
    for (const Case& c : cases) {
        // Has to be set before Create, which chooses there between keeping the blocks and decoding
        // them.
        Device()->Caps.TextureS3TC = c.s3tc ? 1 : 0;
        GFXTexture* texture = NewTexture();
        // Taken after the texture object exists, so the difference measured below is due to Create
        // alone.
        const u32 before = Memory::GetGraphicsAllocatedBytes();
        EXPECT_EQ(texture->Create(c.format, 0, 0, c.width, c.height, 1, pixels.data(), c.mipCount, 0), c.ok)
            << c.what;
        EXPECT_EQ(texture->GetPixelFormat(), c.storedFormat) << c.what;
        EXPECT_EQ(texture->GetMipCount(), c.levels) << c.what;
        if (c.ok) {
            EXPECT_EQ(texture->GetStateFlags() & 0x01, c.flags) << c.what;
        }
        EXPECT_EQ(texture->GetContentMemorySize(), c.contentBytes) << c.what;
        // The global counter must move by the texture's own figure, otherwise the statistics drift
        // with each texture made.
        EXPECT_EQ(Memory::GetGraphicsAllocatedBytes() - before, c.contentBytes) << c.what;
        EXPECT_EQ(texture->GetDeviceHandle() != 0, c.ok) << c.what;
        // The object itself lives until TearDown, so the bytes have to be given back by Unload and
        // not by destruction.
        texture->Unload();
        EXPECT_EQ(Memory::GetGraphicsAllocatedBytes(), before) << c.what;
    }
    EXPECT_EQ(Device()->ActiveTextures.GetCount(), 0u);
}

TEST_F(TextureCreate, MipLevelsAreBuiltOnTheCPUAndDXTIsDecodedWithoutS3TC) {
    // A 4x4 RGBA image: left half black, right half white.
    std::vector<u8> pixels(4 * 4 * 4);
    // The remainder of i by 4 is the column, so columns 0 and 1 are black in each row.
    for (u32 i = 0; i < 16; ++i) {
        const u8 v = (i % 4) < 2 ? 0 : 255;
        pixels[i * 4 + 0] = v;
        pixels[i * 4 + 1] = v;
        pixels[i * 4 + 2] = v;
        pixels[i * 4 + 3] = 255;
    }
    // Needed before Create, because the test inspects the pixels through the copy kept in memory.
    Device()->Caps.KeepTextureCopies = 1;
    GFXTexture* texture = NewTexture();
    ASSERT_TRUE(texture->Create(3, 0, 0, 4, 4, 1, pixels.data(), 0, 0));
    // One upload for each level: 4x4, 2x2 and 1x1.
    EXPECT_EQ(mRecorder.CallsStartingWith("glTexImage2D").size(), 3u);
    // Levels lie one after another in the copy: level 1 starts at byte 64 and level 2 at 64 + 16 =
    // 80.
    ASSERT_EQ(texture->GetCpuCopySize(), 64u + 16u + 4u);
    const u8* copy = texture->GetCpuCopy();
    EXPECT_EQ(copy[64 + 0], 0);    // level 1, left pixel
    EXPECT_EQ(copy[64 + 4], 255);  // level 1, right pixel
    // Two black and two white pixels average 510 / 4 = 127.5, which is rounded down.
    EXPECT_EQ(copy[80], 127);      // level 2: the average

    // One DXT1 block, colour 0 pure red, all indices 0.
    Device()->Caps.TextureS3TC = 0;
    // Colour 0 is stored low byte first, so 0x00, 0xF8 reads as 0xF800: the five red bits set,
    // green and blue zero.
    const u8 block[8] = {0x00, 0xF8, 0x00, 0x00, 0, 0, 0, 0};
    GFXTexture* dxt = NewTexture();
    ASSERT_TRUE(dxt->Create(11, 0, 0, 4, 4, 1, block, 1, 0));
    EXPECT_EQ(dxt->GetPixelFormat(), 1u);
    // Sixteen pixels of three bytes: format 1 is RGB, so the decoded block drops alpha.
    ASSERT_EQ(dxt->GetCpuCopySize(), 48u);
    // Five red bits widen to 248 when shifted and to 255 when the high bits are repeated; either
    // is accepted.
    EXPECT_GE(dxt->GetCpuCopy()[0], 248);
    EXPECT_EQ(dxt->GetCpuCopy()[1], 0);
    EXPECT_EQ(dxt->GetCpuCopy()[2], 0);
}

TEST_F(TextureCreate, CreateRGBAByUsage) {
    Device()->Caps.KeepTextureCopies = 1;
    GFXTexture* white = NewTexture();
    ASSERT_TRUE(white->CreateRGBA(2, 2, 1, 0, 0, 0, nullptr, 3, 0));
    ASSERT_EQ(white->GetCpuCopySize(), 16u);
    // With no pixels and no usage flags, the 2x2 texture is filled with opaque white, 4 × 4 = 16
    // bytes.
    for (u32 i = 0; i < 16; ++i) {
        EXPECT_EQ(white->GetCpuCopy()[i], 0xFF);
    }
    GFXTexture* target = NewTexture();
    mRecorder.Clear();
    ASSERT_TRUE(target->CreateRGBA(64, 64, 1, GFXTexture::kUsageRenderTarget, 0, 0, nullptr, 1, 0));
    // A render target gets storage only: the null pointer shows that no white fill was uploaded.
    EXPECT_EQ(mRecorder.CallsStartingWith("glTexImage2D"),
              Strings{"glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 64, 64, 0, GL_RGBA, GL_UNSIGNED_BYTE, null)"});
    // Even with copies switched on, a render target keeps none.
    EXPECT_EQ(target->GetCpuCopy(), nullptr);
    GFXTexture* depth = NewTexture();
    EXPECT_FALSE(depth->CreateRGBA(64, 64, 1, GFXTexture::kUsageDepthBuffer, 0, 0, nullptr, 3, 0));

    // Makes IsInitialized answer false, so creation must fail and log the reason once.
    Device()->ready = false;
    LogRecorder log;
    EXPECT_FALSE(NewTexture()->CreateRGBA(2, 2, 1, 0, 0, 0, nullptr, 3, 0));
    EXPECT_EQ(log.CountPrefix("Graphic device not initialized"), 1);
}

TEST_F(TextureCreate, UpdateImageByLevels) {
    std::vector<u8> pixels(8 * 8 * 4 * 2, 0x11);
    GFXTexture* texture = NewTexture();
    ASSERT_TRUE(texture->Create(3, 1, 0, 8, 8, 1, pixels.data(), 0, 0));
    ASSERT_EQ(texture->GetMipCount(), 4u);
    struct Case {
        u16 x;
        u16 width;
        u16 levels;
        bool ok;
        Strings uploads;
    };
    // A width or height of 0 means the full size, and 0 levels means all of them. The offset
    // halves with each level's size only where it can: x = 3 with all levels is refused, while x =
    // 2 with one level goes through.
    const std::vector<Case> cases = {
        {2, 0, 1, true, {"glTexSubImage2D(GL_TEXTURE_2D, 0, 2, 0, 8, 8, GL_RGBA, GL_UNSIGNED_BYTE)"}},
        {0, 4, 1, true, {"glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 4, 8, GL_RGBA, GL_UNSIGNED_BYTE)"}},
        {3, 0, 0, false, {}},
        {0, 0, 2, true,
         {"glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 8, 8, GL_RGBA, GL_UNSIGNED_BYTE)",
          "glTexSubImage2D(GL_TEXTURE_2D, 1, 0, 0, 4, 4, GL_RGBA, GL_UNSIGNED_BYTE)"}},
        {0, 0, 0, true,
         {"glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 8, 8, GL_RGBA, GL_UNSIGNED_BYTE)",
          "glTexSubImage2D(GL_TEXTURE_2D, 1, 0, 0, 4, 4, GL_RGBA, GL_UNSIGNED_BYTE)",
          "glTexSubImage2D(GL_TEXTURE_2D, 2, 0, 0, 2, 2, GL_RGBA, GL_UNSIGNED_BYTE)",
          "glTexSubImage2D(GL_TEXTURE_2D, 3, 0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE)"}},
    };
    for (const Case& c : cases) {
        mRecorder.Clear();
        EXPECT_EQ(texture->UpdateImage(pixels.data(), c.x, 0, c.width, 0, c.levels), c.ok);
        // Compares the complete list of uploads. For the refused row it is empty, so no level may
        // be sent before the refusal.
        EXPECT_EQ(mRecorder.CallsStartingWith("glTexSubImage2D"), c.uploads);
    }
    // Block formats and empty textures refuse.
    GFXTexture* dxt = NewTexture();
    ASSERT_TRUE(dxt->Create(11, 0, 0, 4, 4, 1, pixels.data(), 1, 0));
    EXPECT_FALSE(dxt->UpdateImage(pixels.data(), 0, 0, 0, 0, 1));
    // A texture that was never created has no storage to update.
    EXPECT_FALSE(NewTexture()->UpdateImage(pixels.data(), 0, 0, 0, 0, 1));
}

TEST_F(TextureCreate, ReleaseAndRestoreBringBackTheKeptBytes) {
    Device()->Caps.KeepTextureCopies = 1;
    std::vector<u8> pixels(4 * 4 * 4, 0x5A);
    GFXTexture* texture = NewTexture();
    ASSERT_TRUE(texture->Create(3, 0, 0, 4, 4, 1, pixels.data(), 1, 0));
    GFXTexture* depth = NewTexture();
    // Format 16 with the second argument 3 ends up in a renderbuffer and not in a GL texture, so
    // the two objects cover both kinds of device storage.
    ASSERT_TRUE(depth->Create(16, 3, 0, 32, 32, 1, nullptr, 1, 0));
    EXPECT_EQ(Device()->ActiveRenderBuffers.GetCount(), 1u);
    // The total while both exist. Restoring must arrive at the same figure, neither losing bytes
    // nor counting them twice.
    const u32 bytes = Memory::GetGraphicsAllocatedBytes();

    texture->ReleaseDeviceTexture();
    depth->ReleaseDeviceTexture();
    EXPECT_EQ(texture->GetDeviceHandle(), 0u);
    EXPECT_EQ(Device()->ActiveTextures.GetCount(), 0u);
    EXPECT_EQ(Device()->ActiveRenderBuffers.GetCount(), 0u);
    // Drops the uploads made by Create, leaving only those made by the restore.
    mRecorder.Clear();
    texture->RestoreDeviceTexture();
    depth->RestoreDeviceTexture();
    EXPECT_NE(texture->GetDeviceHandle(), 0u);
    // The word "data" stands for a pointer that isn't null, so the kept bytes went up again. The
    // depth buffer adds no call here.
    EXPECT_EQ(mRecorder.CallsStartingWith("glTexImage2D"),
              Strings{"glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 4, 4, 0, GL_RGBA, GL_UNSIGNED_BYTE, data)"});
    EXPECT_EQ(mRecorder.CallsStartingWith("glRenderbufferStorage").size(), 1u);
    EXPECT_EQ(Memory::GetGraphicsAllocatedBytes(), bytes);
}

TEST_F(TextureCreate, ContextLossRebuildsTexturesAndIndexBuffersWithTheirBytes) {
    Device()->Caps.KeepTextureCopies = 1;
    EXPECT_TRUE(Device()->IsContextLost());
    std::vector<u8> pixels(8 * 8 * 4, 0x33);
    GFXTexture* texture = NewTexture();
    ASSERT_TRUE(texture->Create(3, 0, 0, 8, 8, 1, pixels.data(), 0, 0));
    GFXIndexBuffer* indices = nullptr;
    // Six indices of two bytes each, which is where the 12 bytes uploaded below come from.
    ASSERT_TRUE(GFXIndexBuffer::Create(2, GFXIndexBuffer::kUsageStatic, 0, 6, &indices));
    const uintptr_t oldBuffer = indices->GetDeviceHandle();
    const u32 oldTexture = texture->GetDeviceHandle();
    ASSERT_NE(oldBuffer, 0u);

    // Widens the fixture's filter to all GL calls; the buffer calls checked below would otherwise
    // not be recorded.
    mRecorder.KeepOnly({"gl"});
    mRecorder.Clear();
    LogRecorder log;
    EXPECT_EQ(Kernel::GetInstance()->HandleGraphicContextLoss(), 1);
    EXPECT_EQ(log.CountPrefix("Handling graphic context loss..."), 1);
    EXPECT_NE(texture->GetDeviceHandle(), 0u);
    // A different handle shows the texture was really created anew and not just left in place.
    EXPECT_NE(texture->GetDeviceHandle(), oldTexture);
    EXPECT_NE(indices->GetDeviceHandle(), 0u);
    EXPECT_NE(indices->GetDeviceHandle(), oldBuffer);
    EXPECT_EQ(mRecorder.CallsStartingWith("glDeleteTextures").size(), 1u);
    EXPECT_EQ(mRecorder.CallsStartingWith("glDeleteBuffers").size(), 1u);
    // The texture's four levels come back with data, the indices' 12 bytes
    // are uploaded again.
    const Strings uploads = mRecorder.CallsStartingWith("glTexImage2D");
    // An 8x8 texture has the levels 8, 4, 2 and 1.
    ASSERT_EQ(uploads.size(), 4u);
    EXPECT_EQ(uploads[3], "glTexImage2D(GL_TEXTURE_2D, 3, GL_RGBA, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, data)");
    EXPECT_EQ(mRecorder.CallsStartingWith("glBufferSubData"),
              Strings{"glBufferSubData(GL_ELEMENT_ARRAY_BUFFER, 0, 12)"});
    // Still one entry in each list, so rebuilding neither registers an object twice nor loses it.
    EXPECT_EQ(Device()->ActiveTextures.GetCount(), 1u);
    EXPECT_EQ(Device()->ActiveIndexBuffers.GetCount(), 1u);
    // Released by hand, because the fixture tracks only textures.
    indices->Release();

    // Without kept copies the context is never lost.
    Device()->Caps.KeepTextureCopies = 0;
    mRecorder.Clear();
    Kernel::GetInstance()->HandleGraphicContextLoss();
    // The filter still lets all GL calls through, so an empty list means the handler touched
    // nothing on the device.
    EXPECT_TRUE(mRecorder.Calls().empty());
}

}  // namespace
