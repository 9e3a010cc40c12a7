// The OpenGL ES 2 driver's resource calls on the recorder's fake: texture
// levels by format, refusals that leave nothing behind, buffer objects and
// render buffers.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EngineCore/LowLevel/Graphics/GFXDevice/GFXDevice.h"
#include "EngineCore/LowLevel/Graphics/GFXDevice/GLES2/GFXDeviceGLES2.h"
#include "support/GLRecorder.h"

namespace {

using Strings = std::vector<std::string>;

// Drives the OpenGL ES 2 driver's texture, buffer and render buffer calls and compares the GL
// calls they record, often as whole lists in exact order. Set-up wires a device and a driver
// together by hand: the driver points at the device, and the static Current and ActiveDriverId
// point back at the driver. Tests then change fields of the device, such as a capability,
// Initialised or DriverId, to provoke refusals. The device's lists of active names show what is
// alive, so a creation must add an entry and a destroy or refusal must leave none behind.
class DriverResourcesTest : public ::testing::Test {
protected:
    void SetUp() override {
        // These two are static and outlive the test, so their values are kept for TearDown before
        // being replaced.
        mSavedDriver = GFXDeviceGLES2::ActiveDriverId;
        mSavedCurrent = GFXDeviceGLES2::Current;
        GFXDeviceGLES2::ActiveDriverId = 3;
        GFXDeviceGLES2::Current = &mDriver;
        // Has to equal ActiveDriverId, or the device does not forward its calls; the last test
        // sets it to 0 to show this.
        mDevice.DriverId = 3;
        mDevice.Initialised = 1;
        // The dynamic buffer capabilities are not set here, so a vertex buffer of usage 1 is
        // refused, and the index buffer test turns its own on first.
        GFXCapabilities& caps = mDevice.Caps;
        caps.MaxTextureSize = 4096;
        caps.Multitexture = 1;
        caps.Mipmaps = 1;
        caps.NonPowerOfTwo = 1;
        caps.DepthTexture = 1;
        caps.Framebuffers = 1;
        caps.StaticVertexBuffers = 1;
        caps.StaticIndexBuffers = 1;
        mDriver.Device = &mDevice;
        mDriver.ResetState();
        // Lets all GL calls through. Several tests compare the full list without clearing first,
        // so nothing from set-up may remain in it after this point.
        mRecorder.KeepOnly({"gl"});
    }
    void TearDown() override {
        // mDriver is destroyed with the fixture, so Current must not keep pointing at it.
        GFXDeviceGLES2::ActiveDriverId = mSavedDriver;
        GFXDeviceGLES2::Current = mSavedCurrent;
    }

    // Declared first, so it is constructed before the device and the driver and destroyed after
    // them.
    GLRecorder mRecorder{GLRecorder::kFake};
    GFXDevice mDevice;
    GFXDeviceGLES2 mDriver;
    i32 mSavedDriver = 0;
    GFXDeviceGLES2* mSavedCurrent = nullptr;
};

TEST_F(DriverResourcesTest, EachFormatGetsItsGLFormatTypeAndLevelSizes) {
    struct Case {
        u32 format;
        u32 width;
        u32 height;
        u32 levels;
        Strings uploads;
    };
    // Compressed sizes follow from the format. Format 19 takes 4 bits a pixel: 8 x 8 x 4 / 8 = 32
    // bytes; format 18 takes 2: 16 x 16 x 2 / 8 = 64. Block formats round up to 4 x 4 blocks, so 2
    // x 2 in format 11 still takes one block of 8 bytes, and format 13 needs two 16-byte blocks at
    // 8 x 4 and one at 4 x 2. The depth formats 16 and 17 upload null even though pixels are
    // passed in.
    const std::vector<Case> cases = {
        {19, 8, 8, 1, {"glCompressedTexImage2D(GL_TEXTURE_2D, 0, GL_COMPRESSED_RGB_PVRTC_4BPPV1_IMG, 8, 8, 0, 32, data)"}},
        {18, 16, 16, 1, {"glCompressedTexImage2D(GL_TEXTURE_2D, 0, GL_COMPRESSED_RGB_PVRTC_2BPPV1_IMG, 16, 16, 0, 64, data)"}},
        {11, 2, 2, 1, {"glCompressedTexImage2D(GL_TEXTURE_2D, 0, GL_COMPRESSED_RGB_S3TC_DXT1_EXT, 2, 2, 0, 8, data)"}},
        {13, 8, 4, 2,
         {"glCompressedTexImage2D(GL_TEXTURE_2D, 0, GL_COMPRESSED_RGBA_S3TC_DXT5_EXT, 8, 4, 0, 32, data)",
          "glCompressedTexImage2D(GL_TEXTURE_2D, 1, GL_COMPRESSED_RGBA_S3TC_DXT5_EXT, 4, 2, 0, 16, data)"}},
        {23, 4, 4, 1, {"glCompressedTexImage2D(GL_TEXTURE_2D, 0, GL_ETC1_RGB8_OES, 4, 4, 0, 8, data)"}},
        {1, 4, 2, 2,
         {"glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, 4, 2, 0, GL_RGB, GL_UNSIGNED_BYTE, data)",
          "glTexImage2D(GL_TEXTURE_2D, 1, GL_RGB, 2, 1, 0, GL_RGB, GL_UNSIGNED_BYTE, data)"}},
        {5, 2, 2, 1, {"glTexImage2D(GL_TEXTURE_2D, 0, GL_BGRA_EXT, 2, 2, 0, GL_BGRA_EXT, GL_UNSIGNED_BYTE, data)"}},
        {22, 2, 2, 1,
         {"glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, 2, 2, 0, GL_RGB, GL_UNSIGNED_SHORT_5_6_5, data)"}},
        {27, 2, 2, 1,
         {"glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 2, 2, 0, GL_RGBA, GL_UNSIGNED_SHORT_4_4_4_4, data)"}},
        {16, 2, 2, 1,
         {"glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT, 2, 2, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_SHORT, null)"}},
        {17, 2, 2, 1,
         {"glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_STENCIL_OES, 2, 2, 0, GL_DEPTH_STENCIL_OES, "
          "GL_UNSIGNED_INT_24_8_OES, null)"}},
    };
    // Shared by all cases; the largest upload in the table needs 64 bytes.
    std::vector<u8> pixels(4096, 0x7F);
    for (const Case& c : cases) {
        mRecorder.Clear();
        u32 handle = 0;
        ASSERT_TRUE(mDriver.CreateTexture(&handle, c.format, c.width, c.height, c.levels, 0, 0, pixels.data(),
                                          c.format, nullptr, nullptr))
            << c.format;
        EXPECT_NE(handle, 0u);
        // A format uses either plain or compressed uploads, so joining the two lists does not
        // disturb the order of the levels.
        Strings uploads = mRecorder.CallsStartingWith("glTexImage2D");
        for (const std::string& call : mRecorder.CallsStartingWith("glCompressedTexImage2D")) {
            uploads.push_back(call);
        }
        EXPECT_EQ(uploads, c.uploads) << c.format;
        // Destroying inside the loop is what brings the active list back to 0 for the check after
        // it.
        mDriver.DestroyTexture(&handle, nullptr, nullptr);
        EXPECT_EQ(handle, 0u);
    }
    EXPECT_EQ(mDevice.ActiveTextures.GetCount(), 0u);
    // The levels are 4 x 4, 2 x 2 and 1 x 1. Each still fills one 8-byte block, so the chain takes
    // 3 x 8 = 24 bytes.
    EXPECT_EQ(GFXDeviceGLES2::ChainByteSize(11, 4, 4, 3), 24u);
}

TEST_F(DriverResourcesTest, NonPowerOfTwoGetsOneNearestLevelAndCreationLeavesTheTextureBoundOnUnit0) {
    std::vector<u8> pixels(100 * 60 * 4, 0x10);
    u32 handle = 0;
    // Five levels are asked for, but 100 x 60 is not a power of two, so a single level is uploaded
    // and the call still succeeds.
    ASSERT_TRUE(mDriver.CreateTexture(&handle, 3, 100, 60, 5, 0, 0, pixels.data(), 3, nullptr, nullptr));
    // Unpack alignment 1 matches tightly packed rows: an RGB row of 2 pixels is 6 bytes, which the
    // default alignment of 4 would step over as 8. ES 2 samples a texture of such a size correctly
    // only with clamped edges and a filter without mipmaps. The list ends without an unbind, so
    // the texture stays bound.
    const Strings expected = {
        "glGenTextures(1) = " + std::to_string(handle),
        "glActiveTexture(GL_TEXTURE0)",
        "glBindTexture(GL_TEXTURE_2D, " + std::to_string(handle) + ")",
        "glPixelStorei(GL_UNPACK_ALIGNMENT, 1)",
        "glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 100, 60, 0, GL_RGBA, GL_UNSIGNED_BYTE, data)",
        "glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST)",
        "glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST)",
        "glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE)",
        "glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE)",
    };
    EXPECT_EQ(mRecorder.Calls(), expected);
    ASSERT_EQ(mDevice.ActiveTextures.GetCount(), 1u);
    EXPECT_EQ(mDevice.ActiveTextures[0], handle);

    mRecorder.Clear();
    u32 mipped = 0;
    // Null pixels still reserve storage for all three levels, 4 x 4, 2 x 2 and 1 x 1. With more
    // than one level the minifying filter becomes a mipmap one.
    ASSERT_TRUE(mDriver.CreateTexture(&mipped, 3, 4, 4, 3, 0, 0, nullptr, 3, nullptr, nullptr));
    EXPECT_EQ(mRecorder.CallsStartingWith("glTexImage2D").size(), 3u);
    EXPECT_EQ(mRecorder.CallsStartingWith("glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER")[0],
              "glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST_MIPMAP_NEAREST)");
}

TEST_F(DriverResourcesTest, RefusedTexturesLeaveNoNameBehind) {
    std::vector<u8> pixels(64, 0);
    u32 kept = 0;
    // A live texture beside the refused ones: its entry must be the one left in the active list
    // after each refusal.
    ASSERT_TRUE(mDriver.CreateTexture(&kept, 3, 2, 2, 1, 0, 0, pixels.data(), 3, nullptr, nullptr));

    struct Case {
        const char* what;
        u32 format;
        u32 pixelsFormat;
        bool depthTexture;
        bool generated;
    };
    // Apart from the second case, the pixels have the texture's own format, so a mismatch can't be
    // what refuses them. The second shows that pixels are not converted from one format to
    // another.
    const Case cases[] = {
        {"format 2", 2, 2, true, true},
        {"pixels of another format", 3, 1, true, true},
        {"depth without DepthTexture", 16, 16, false, true},
        {"format above 30", 31, 31, true, true},
    };
    for (const Case& c : cases) {
        mDevice.Caps.DepthTexture = c.depthTexture ? 1 : 0;
        mRecorder.Clear();
        u32 handle = 0;
        EXPECT_FALSE(mDriver.CreateTexture(&handle, c.format, 2, 2, 1, 0, 0, pixels.data(), c.pixelsFormat, nullptr,
                                           nullptr))
            << c.what;
        EXPECT_EQ(handle, 0u) << c.what;
        // These refusals come after the name is generated, so it has to be deleted once, and
        // before any level is uploaded.
        EXPECT_EQ(mRecorder.CallsStartingWith("glDeleteTextures").size(), 1u) << c.what;
        EXPECT_TRUE(mRecorder.CallsStartingWith("glTexImage2D").empty()) << c.what;
        ASSERT_EQ(mDevice.ActiveTextures.GetCount(), 1u) << c.what;
        EXPECT_EQ(mDevice.ActiveTextures[0], kept);
    }
    mDevice.Caps.DepthTexture = 1;

    // Refused before any name is made.
    const struct {
        u32 width;
        u32 height;
        u32 levels;
    } early[] = {{0, 0, 1}, {0, 4, 1}, {4, 4, 0}, {8192, 4, 1}};
    // Covers sizes of zero, zero levels, and a width of 8192 against the MaxTextureSize of 4096
    // from set-up.
    for (const auto& c : early) {
        mRecorder.Clear();
        u32 handle = 0;
        EXPECT_FALSE(mDriver.CreateTexture(&handle, 3, c.width, c.height, c.levels, 0, 0, nullptr, 3, nullptr,
                                           nullptr));
        EXPECT_TRUE(mRecorder.Calls().empty());
    }
    mDevice.Caps.Mipmaps = 0;
    u32 handle = 0;
    // The size is a power of two, so the second level is the reason for the refusal now that
    // mipmaps are off.
    EXPECT_FALSE(mDriver.CreateTexture(&handle, 3, 4, 4, 2, 0, 0, nullptr, 3, nullptr, nullptr));
    mDevice.Caps.NonPowerOfTwo = 0;
    // One level keeps the missing mipmaps out of it; the width of 6 is what is refused.
    EXPECT_FALSE(mDriver.CreateTexture(&handle, 3, 6, 4, 1, 0, 0, nullptr, 3, nullptr, nullptr));

    mRecorder.failing.insert("glGenTextures");
    // Switched back on, and the request is for one 4 x 4 level, so the failing glGenTextures is
    // left as the reason.
    mDevice.Caps.NonPowerOfTwo = 1;
    EXPECT_FALSE(mDriver.CreateTexture(&handle, 3, 4, 4, 1, 0, 0, nullptr, 3, nullptr, nullptr));
    EXPECT_EQ(mDevice.ActiveTextures.GetCount(), 1u);

    // Destroying 0, or twice, is harmless.
    mRecorder.Clear();
    u32 zero = 0;
    mDriver.DestroyTexture(&zero, nullptr, nullptr);
    mDriver.DestroyTexture(&kept, nullptr, nullptr);
    // The call before set the handle to 0, so of the three destroys just one reaches GL.
    mDriver.DestroyTexture(&kept, nullptr, nullptr);
    EXPECT_EQ(mRecorder.CallsStartingWith("glDeleteTextures").size(), 1u);
    EXPECT_EQ(mDevice.ActiveTextures.GetCount(), 0u);
}

TEST_F(DriverResourcesTest, UpdateTextureTakesRGBRGBAAndBGRAOnly) {
    const u8 pixels[16] = {};
    struct Case {
        u32 name;
        i32 level;
        u32 format;
        bool ok;
        const char* upload;
    };
    // Level -1 is uploaded as level 0. Name 5 was never created here, so the driver does not check
    // it against its active list, but it does refuse name 0. Format 22 can be created yet not
    // updated.
    const Case cases[] = {
        {5, -1, 3, true, "glTexSubImage2D(GL_TEXTURE_2D, 0, 1, 2, 3, 4, GL_RGBA, GL_UNSIGNED_BYTE)"},
        {5, 2, 1, true, "glTexSubImage2D(GL_TEXTURE_2D, 2, 1, 2, 3, 4, GL_RGB, GL_UNSIGNED_BYTE)"},
        {5, 0, 5, true, "glTexSubImage2D(GL_TEXTURE_2D, 0, 1, 2, 3, 4, GL_BGRA_EXT, GL_UNSIGNED_BYTE)"},
        {5, 0, 22, false, nullptr},
        {0, 0, 3, false, nullptr},
    };
    for (const Case& c : cases) {
        mRecorder.Clear();
        // Position and size are four different numbers, so a swapped pair would show up in the
        // recorded text.
        EXPECT_EQ(mDriver.UpdateTexture(c.name, c.level, 1, 2, 3, 4, pixels, c.format), c.ok);
        const Strings uploads = mRecorder.CallsStartingWith("glTexSubImage2D");
        if (c.upload != nullptr) {
            EXPECT_EQ(uploads, Strings{c.upload});
        } else {
            EXPECT_TRUE(uploads.empty());
        }
    }
}

TEST_F(DriverResourcesTest, BuffersFollowTheirCapabilitiesAndDiscardOrphansTheStore) {
    u32 handle = 0;
    // Usage 1 needs a capability that set-up leaves off, and the refusal comes before a name is
    // generated.
    EXPECT_FALSE(mDriver.CreateVertexBuffer(&handle, 64, 1));
    EXPECT_TRUE(mRecorder.Calls().empty());

    ASSERT_TRUE(mDriver.CreateVertexBuffer(&handle, 64, 0));
    const std::string name = std::to_string(handle);
    EXPECT_EQ(mRecorder.Calls(), (Strings{"glGenBuffers(1) = " + name, "glBindBuffer(GL_ARRAY_BUFFER, " + name + ")",
                                          "glBufferData(GL_ARRAY_BUFFER, 64, null, GL_STATIC_DRAW)",
                                          "glBindBuffer(GL_ARRAY_BUFFER, 0)"}));
    EXPECT_EQ(mDevice.ActiveVertexBuffers.GetCount(), 1u);

    // The fake answers the driver's size and usage queries from these values, and the update
    // passes them on to glBufferData when it renews the store.
    mRecorder.bufferParameters[GL_BUFFER_SIZE] = 64;
    mRecorder.bufferParameters[GL_BUFFER_USAGE] = GL_STATIC_DRAW;
    const u8 data[8] = {};
    mRecorder.Clear();
    // The store is renewed at its full 64 bytes before the 8 new bytes go in at offset 8. In the
    // reverse order glBufferData would throw away the data just written.
    ASSERT_TRUE(mDriver.UpdateVertexBuffer(handle, 8, 8, data, true));
    EXPECT_EQ(mRecorder.Calls(),
              (Strings{"glBindBuffer(GL_ARRAY_BUFFER, " + name + ")",
                       "glGetBufferParameteriv(GL_ARRAY_BUFFER, GL_BUFFER_SIZE)",
                       "glGetBufferParameteriv(GL_ARRAY_BUFFER, GL_BUFFER_USAGE)",
                       "glBufferData(GL_ARRAY_BUFFER, 64, null, GL_STATIC_DRAW)",
                       "glBufferSubData(GL_ARRAY_BUFFER, 8, 8)", "glBindBuffer(GL_ARRAY_BUFFER, 0)"}));
    mRecorder.Clear();
    EXPECT_FALSE(mDriver.UpdateVertexBuffer(handle, 0, 8, nullptr, false));
    EXPECT_FALSE(mDriver.UpdateVertexBuffer(0, 0, 8, data, false));
    EXPECT_TRUE(mRecorder.Calls().empty());

    // With the capability on, usage 1 is accepted and becomes GL_STREAM_DRAW, where usage 0 gave
    // GL_STATIC_DRAW.
    mDevice.Caps.DynamicIndexBuffers = 1;
    u32 index = 0;
    ASSERT_TRUE(mDriver.CreateIndexBuffer(&index, 32, 1));
    EXPECT_EQ(mRecorder.CallsStartingWith("glBufferData"),
              Strings{"glBufferData(GL_ELEMENT_ARRAY_BUFFER, 32, null, GL_STREAM_DRAW)"});
    EXPECT_EQ(mDevice.ActiveIndexBuffers.GetCount(), 1u);
    mDriver.DestroyIndexBuffer(&index);
    mDriver.DestroyVertexBuffer(&handle);
    mDriver.DestroyVertexBuffer(&handle);
    EXPECT_EQ(index, 0u);
    EXPECT_EQ(mDevice.ActiveIndexBuffers.GetCount(), 0u);
    EXPECT_EQ(mDevice.ActiveVertexBuffers.GetCount(), 0u);
    // One delete for the index buffer and one for the vertex buffer; the repeated destroy found a
    // handle of 0.
    EXPECT_EQ(mRecorder.CallsStartingWith("glDeleteBuffers").size(), 2u);

    mDevice.Initialised = 0;
    // Static index buffers are still enabled, so the device's Initialised flag alone causes this
    // refusal.
    EXPECT_FALSE(mDriver.CreateIndexBuffer(&index, 32, 0));
}

TEST_F(DriverResourcesTest, DepthRenderBuffersNeedFramebuffers) {
    u32 handle = 0;
    ASSERT_TRUE(mDriver.CreateRenderBuffer(&handle, 64, 32));
    const std::string name = std::to_string(handle);
    // The binding goes back to 0 at the end, unlike texture creation, which leaves its texture
    // bound.
    EXPECT_EQ(mRecorder.Calls(),
              (Strings{"glGenRenderbuffers(1) = " + name, "glBindRenderbuffer(GL_RENDERBUFFER, " + name + ")",
                       "glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT16, 64, 32)",
                       "glBindRenderbuffer(GL_RENDERBUFFER, 0)"}));
    EXPECT_EQ(mDevice.ActiveRenderBuffers.GetCount(), 1u);
    mDriver.DestroyRenderBuffer(&handle);
    EXPECT_EQ(handle, 0u);
    EXPECT_EQ(mDevice.ActiveRenderBuffers.GetCount(), 0u);
    mDevice.Caps.Framebuffers = 0;
    EXPECT_FALSE(mDriver.CreateRenderBuffer(&handle, 64, 32));
}

TEST_F(DriverResourcesTest, TheDeviceForwardsOnlyToTheCurrentGLES2Driver) {
    uintptr_t index = 0;
    ASSERT_TRUE(mDevice.CreateIndexBuffer(&index, 2, 16, 0, 0));
    EXPECT_NE(index, 0u);
    mDevice.Initialised = 0;
    mRecorder.Clear();
    mDevice.DestroyIndexBuffer(&index);
    // The handle is cleared even though no GL call is made. DestroyFramebuffer differs here: on a
    // device that is not ready it keeps the handle.
    EXPECT_EQ(index, 0u);
    EXPECT_TRUE(mRecorder.Calls().empty());
    // Initialised is restored first, so the refusal below comes from the driver id, 0 against the
    // active 3.
    mDevice.Initialised = 1;
    mDevice.DriverId = 0;
    u32 texture = 0;
    EXPECT_FALSE(mDevice.CreateTexture(&texture, 3, 2, 2, 1, 0, 0, nullptr, 3, nullptr, nullptr));
    EXPECT_TRUE(mRecorder.Calls().empty());
}

}  // namespace
