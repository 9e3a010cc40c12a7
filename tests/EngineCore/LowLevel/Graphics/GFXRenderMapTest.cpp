// GFXRenderMap on the software rasteriser: sizes, device objects, drawing
// into the map and its file.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "EngineCore/LowLevel/Graphics/GFXRenderMap.h"
#include "GFXTextureHeadlessFixture.h"
#include "support/ByteHelpers.h"
#include "support/GLRecorder.h"
#include "support/LogRecorder.h"
#include "support/TempDir.h"

namespace {

// Depth render buffers cannot be made.
class NoRenderBuffers : public GLRecorder {
public:
    NoRenderBuffers() : GLRecorder(kDriver) {}
    // Zero is never the name of a real GL object, so a caller sees that it got no buffer.
    void GenRenderbuffers(GLsizei count, GLuint* names) override {
        for (GLsizei i = 0; i < count; ++i) {
            names[i] = 0;
        }
    }
};

// Gives each test a temporary root folder with the RenderMaps directory in place. The fixture
// holds the maps that tests make, so a test that stops early at a failed ASSERT still has them
// released.
class RenderMaps : public texture_fixture::HeadlessTextures {
protected:
    void SetUp() override {
        HeadlessTextures::SetUp();
        Kernel::GetInstance()->SetRootFolder((mDir.Path().string() + "/").c_str());
        std::filesystem::create_directories(mDir.Path() / "Resources" / "RenderMaps");
    }
    // The maps go before the base class is torn down, since they may still hold textures and
    // framebuffers.
    void TearDown() override {
        for (GFXRenderMap* map : mMaps) {
            map->Release();
        }
        HeadlessTextures::TearDown();
    }
    // The map is released in TearDown, so a test must not release it itself. A name is needed only
    // for maps that are saved or loaded.
    GFXRenderMap* NewMap(const char* name = "") {
        GFXRenderMap* map = static_cast<GFXRenderMap*>(GFXRenderMap::Allocate());
        map->SetName(String(name));
        mMaps.push_back(map);
        return map;
    }
    std::filesystem::path MapPath(const std::string& name) const {
        return mDir.Path() / "Resources" / "RenderMaps" / (name + ".rmp");
    }
    static u32 Side(const GFXRenderMap* map) { return map->GetTexture()->GetWidth(); }

    TempDir mDir;
    std::vector<GFXRenderMap*> mMaps;
};

TEST_F(RenderMaps, SidesArePowersOfTwoWithinTheDesiredSizeAndSquare) {
    struct Case {
        u16 desiredWidth, desiredHeight, width, height;
        u32 side;
    };
    // Each side is the smaller of desired and requested size, rounded down to a power of two, and
    // the smaller side then serves for both. For 300x200 within 256x256 that is 256 and 200, then
    // 256 and 128, so 128. A request of 0x0 still gives a side of 1.
    for (const Case& c : {Case{256, 256, 300, 200, 128}, Case{256, 256, 0, 0, 1}, Case{64, 512, 1024, 600, 64},
                          Case{256, 256, 1000, 1000, 256}, Case{256, 256, 5, 3, 2}, Case{16, 256, 512, 512, 16}}) {
        GFXRenderMap* map = NewMap();
        map->SetDesiredSize(c.desiredWidth, c.desiredHeight);
        ASSERT_TRUE(map->Resize(c.width, c.height)) << c.width << "x" << c.height;
        EXPECT_EQ(Side(map), c.side) << c.width << "x" << c.height;
        EXPECT_EQ(map->GetTexture()->GetHeight(), c.side);
    }
}

TEST_F(RenderMaps, TheSameSideAgainCreatesAndLogsNothing) {
    GFXRenderMap* map = NewMap();
    LogRecorder log;
    ASSERT_TRUE(map->ResizeToDesired());
    EXPECT_TRUE(log.Contains("Resized RenderMap : 256x256 (desired : 256x256)"));
    ASSERT_NE(map->GetFramebuffer(), 0u);
    ASSERT_NE(map->GetDepthTexture(), nullptr);
    const GFXTexture* texture = map->GetTexture();
    const u32 framebuffer = map->GetFramebuffer();
    log.Clear();
    // The recorder starts after the first resize, so it sees only the calls of the second. 300x400
    // is limited to 256x256, the side the map already has.
    GLRecorder recorder(GLRecorder::kDriver);
    ASSERT_TRUE(map->Resize(300, 400));
    EXPECT_TRUE(recorder.Calls().empty());
    EXPECT_TRUE(log.Lines().empty());
    EXPECT_EQ(map->GetTexture(), texture);
    EXPECT_EQ(map->GetFramebuffer(), framebuffer);
}

TEST_F(RenderMaps, WhatIsDrawnIntoTheMapReadsBack) {
    GFXRenderMap* map = NewMap();
    ASSERT_TRUE(map->Resize(64, 64));
    GFXDevice* device = Device();
    ASSERT_TRUE(device->SetTextureRenderTarget(map->GetTexture()));
    // The colour is packed with red in the top byte: 0x20C040FF reads back as 0x20, 0xC0, 0x40.
    // Alpha is not compared.
    ASSERT_TRUE(device->Clear(true, true, false, true, 0x20C040FF, true, true, true, true));
    ASSERT_TRUE(device->SetDefaultRenderTarget());
    const std::vector<u8> rgba = Read(map->GetTexture());
    ASSERT_EQ(rgba.size(), 64u * 64u * 4u);
    // These are the byte offsets of the first pixel, the first pixel of row 32 and the last pixel:
    // 0, 8192 and 16380.
    for (size_t i : {size_t{0}, rgba.size() / 2, rgba.size() - 4}) {
        EXPECT_EQ(rgba[i], 0x20);
        EXPECT_EQ(rgba[i + 1], 0xC0);
        EXPECT_EQ(rgba[i + 2], 0x40);
    }
}

TEST_F(RenderMaps, WithoutDepthTheMapKeepsItsColourTexture) {
    // With depth textures off, a depth render buffer is what remains, and the recorder below makes
    // that fail too.
    Device()->Caps.DepthTexture = 0;
    GFXRenderMap* map = NewMap();
    LogRecorder log;
    {
        // The failing recorder lives only for this block, so the later resize of the plain map
        // does not meet it.
        NoRenderBuffers failing;
        EXPECT_TRUE(map->Resize(32, 32));
    }
    EXPECT_TRUE(log.Contains("Could not create RenderMap depth texture"));
    EXPECT_EQ(map->GetDepthTexture(), nullptr);
    EXPECT_EQ(map->GetFramebuffer(), 0u);
    ASSERT_NE(map->GetTexture(), nullptr);
    EXPECT_EQ(Side(map), 32u);

    // Without framebuffers only the colour texture is made.
    Device()->Caps.Framebuffers = 0;
    GFXRenderMap* plain = NewMap();
    EXPECT_TRUE(plain->Resize(16, 16));
    EXPECT_EQ(plain->GetDepthTexture(), nullptr);
    EXPECT_EQ(plain->GetFramebuffer(), 0u);
    Device()->Caps.Framebuffers = 1;
}

TEST_F(RenderMaps, TheFileRoundTripsAndLoadingMakesNoDeviceObjects) {
    GFXRenderMap* map = NewMap("view");
    map->SetValue(0xA1B2C3D4u);
    map->SetDesiredSize(64, 512);
    ASSERT_TRUE(map->Save());
    const std::string bytes = TempDir::Read(MapPath("view").string());
    ASSERT_GE(bytes.size(), 8u);
    // The file ends in the value and the two desired sides, all little-endian: D4C3B2A1, then 4000
    // for 64 and 0002 for 512.
    EXPECT_EQ(UpperHex(bytes.substr(bytes.size() - 8)), "D4C3B2A140000002");

    // A second map with the same name reads the same file, so its values can only have come from
    // there.
    GFXRenderMap* loaded = NewMap("view");
    ASSERT_TRUE(loaded->Load());
    EXPECT_EQ(loaded->GetValue(), 0xA1B2C3D4u);
    EXPECT_EQ(loaded->GetDesiredWidth(), 64);
    EXPECT_EQ(loaded->GetDesiredHeight(), 512);
    EXPECT_EQ(loaded->GetFramebuffer(), 0u);
    // The loaded sizes now limit the request: 1024x600 becomes 64x512, and the square side is 64.
    ASSERT_TRUE(loaded->Resize(1024, 600));
    EXPECT_EQ(Side(loaded), 64u);

    // A truncated file and a missing one fail and change nothing.
    std::ofstream(MapPath("short"), std::ios::binary) << bytes.substr(0, bytes.size() - 3);
    // Three bytes less cuts off the height and half of the width. The width must still be the
    // default 256, not a partly read number.
    GFXRenderMap* truncated = NewMap("short");
    EXPECT_FALSE(truncated->Load());
    EXPECT_EQ(truncated->GetDesiredWidth(), 256);
    EXPECT_FALSE(NewMap("missing")->Load());
}

TEST_F(RenderMaps, TheFactoryMakesRenderMaps) {
    Resource* made = ResourceFactory::GetInstance()->CreateTemporaryResource(GFXRenderMap::kResourceType);
    ASSERT_NE(made, nullptr);
    // The cast checks the real type of the object, not just that the factory returned something.
    GFXRenderMap* map = dynamic_cast<GFXRenderMap*>(made);
    ASSERT_NE(map, nullptr);
    EXPECT_TRUE(map->HasFlag(Resource::kFlagSavable));
    // The texture object exists before any resize.
    EXPECT_NE(map->GetTexture(), nullptr);
    // From here TearDown releases the factory's map like the others.
    mMaps.push_back(map);
}

}  // namespace
