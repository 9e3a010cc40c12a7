// The shadow receiver, ocean, line and swaying quad draws on the software
// rasteriser, read back from the window.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "../GFXTextureHeadlessFixture.h"
#include "EngineCore/LowLevel/Graphics/GFXDevice/GLES2/GFXDeviceGLES2.h"
#include "EngineCore/LowLevel/Graphics/GFXVertexBuffer.h"
#include "support/DrawProgramTexts.h"
#include "support/PNGImage.h"

namespace {

using texture_fixture::HeadlessTextures;

// The state's fragment program step, which the shadow pass asks first.
class PassingBinder : public GFXProgramBinder {
public:
    // The four steps all report success, so the binder holds back no draw in these tests.
    bool CommitRenderState(GFXDevice*) override { return true; }
    bool PrepareVertexStage(GFXDevice*) override { return true; }
    bool PrepareFragmentStage(GFXDevice*) override { return true; }
    bool BindDrawProgram(GFXDevice*) override { return true; }
};

// A test opens a frame, draws, and calls EndFrame, which hands back the window as an image to
// check pixel by pixel. The device is given bare pointers to the binder and to buffers owned here,
// so anything a test hangs on the device has to be taken off again before the fixture object goes
// away.
class SceneDrawsHeadless : public HeadlessTextures {
protected:
    // The base SetUp runs first because the lines after it already use Device().
    void SetUp() override {
        HeadlessTextures::SetUp();
        InstallDrawProgramTexts();
        Device()->VertexProgramsEnabled = 1;
        Device()->FragmentProgramsEnabled = 1;
        Device()->SetProgramBinder(&mBinder);
    }
    // Undoes SetUp while the device is still there, so the base TearDown has to stay last. The
    // binder is a member of the fixture and dies with it, which is why the device must forget it
    // here.
    void TearDown() override {
        for (GFXVertexBuffer* b : mBuffers) {
            b->Release();
        }
        Device()->SetBoundVertexBuffer(nullptr);
        Device()->SetProgramBinder(nullptr);
        Device()->ReleaseShaderPrograms();
        RemoveDrawProgramTexts();
        HeadlessTextures::TearDown();
    }
    // Opens a frame cleared to the colour, with a pixel projection.
    static void BeginPixelFrame(u32 clear) {
        // The helper returns void because ASSERT_TRUE needs that; a failed assertion leaves this
        // helper, not the test that called it.
        GFXDevice* device = Device();
        device->ClearColor = clear;
        ASSERT_TRUE(device->BeginFrame(true, true, true));
        // One world unit is one pixel, with (0, 0) at the bottom left, so the tests can give
        // vertices in pixels. The depth range of -100 to 100 leaves room for rectangles at a z
        // other than 0.
        Matrix44::SetOrthographic(device->ProjectionMatrix, {0.0f, 0.0f},
                                  {static_cast<float>(kWidth), static_cast<float>(kHeight)}, -100.0f, 100.0f, false);
        device->ViewMatrix = Matrix44::Identity();
        device->WorldMatrix = Matrix44::Identity();
    }
    // The window is read while the frame is still open. Ending the frame and resetting the state
    // here lets one test open several frames in a row.
    static PNGImage EndFrame() {
        PNGImage image;
        EXPECT_TRUE(ReadWindow(Device(), &image));
        Device()->EndFrame();
        Device()->ResetRenderState();
        return image;
    }
    // Red, green, blue, alpha at (x, y), y up.
    static std::vector<int> At(const PNGImage& image, u32 x, u32 y) {
        // Image rows count from the top while y counts from the bottom, hence the flip: y = 0
        // reads row kHeight - 1.
        const u8* p = image.Pixel(x, kHeight - 1 - y);
        return {p[0], p[1], p[2], p[3]};
    }
    static void ExpectNear(const std::vector<int>& seen, const std::vector<int>& wanted, int tolerance,
                           const std::string& what) {
        // Only as many channels as wanted holds are compared, so a list of three leaves alpha
        // unchecked.
        for (size_t k = 0; k < wanted.size(); ++k) {
            EXPECT_NEAR(seen[k], wanted[k], tolerance) << what << " channel " << k;
        }
    }
    // Two counter-clockwise triangles over the pixel rectangle, at depth z.
    GFXVertexBuffer* Rectangle(float x0, float y0, float x1, float y1, float z = 0.0f) {
        GFXVertexBuffer* buffer = nullptr;
        // EXPECT is used, not ASSERT, because the method returns a value.
        EXPECT_TRUE(GFXVertexBuffer::Create(5, 0, 0, 6, &buffer));
        // The fixture keeps the reference and releases it in TearDown, so callers must not release
        // the buffer themselves.
        mBuffers.push_back(buffer);
        EXPECT_TRUE(buffer->Lock(GFXVertexBuffer::kLockWrite, 0, 6, 0));
        // Both triangles share the diagonal from (x0, y0) to (x1, y1) and turn the same way, so
        // culling treats them alike.
        const float corners[6][2] = {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y0}, {x1, y1}, {x0, y1}};
        const GFXVertexFormat& f = buffer->GetLayout();
        for (u32 i = 0; i < 6; ++i) {
            // Stride and offsets come from the buffer's own layout, so the loop holds if the
            // format places its fields elsewhere.
            u8* v = buffer->GetLockPointer() + static_cast<size_t>(i) * buffer->GetStride();
            const float p[3] = {corners[i][0], corners[i][1], z};
            std::memcpy(v + f.position, p, sizeof(p));
            // White with full alpha, so a program that multiplies by the vertex colour leaves the
            // other factor unchanged.
            std::memset(v + f.color, 0xFF, 4);
        }
        buffer->Unlock();
        return buffer;
    }

    // A 2 x 2 opaque white texture.
    GFXTexture* White() {
        // 2 x 2 texels of 4 bytes make the 16.
        const std::vector<u8> texels(16, 0xFF);
        GFXTexture* texture = NewTexture();
        EXPECT_TRUE(texture->CreateRGBA(2, 2, 1, 0, 0, 0, texels.data(), 3, 1));
        return texture;
    }

    PassingBinder mBinder;
    std::vector<GFXVertexBuffer*> mBuffers;
};

TEST_F(SceneDrawsHeadless, ShadowReceiverMultipliesTheFrameByTheShadowColour) {
    // A colour-encoded map: shadow (red 0) on its left texel, lit on its right.
    const u8 texels[16] = {0, 0, 0, 255, 255, 255, 255, 255, 0, 0, 0, 255, 255, 255, 255, 255};
    GFXTexture* map = NewTexture();
    ASSERT_TRUE(map->CreateRGBA(2, 2, 1, 0, 0, 0, texels, 3, 0));
    GFXDevice* device = Device();
    device->ShadowColorMaps[0] = map;
    device->ShadowColor = 0x8040FFFFu;
    // Object space to map coordinates: x / width, y / height.
    device->TextureMatrices[0] = Matrix44::Identity();
    // Only the two scales differ from identity. With the 128 pixel window that LitSpan walks, x =
    // 32 gives 32 / 128 = 0.25 and x = 96 gives 0.75, the centres of the two texels, so the
    // samples stay clear of the border between them.
    device->TextureMatrices[0].m[0] = 1.0f / kWidth;
    device->TextureMatrices[0].m[5] = 1.0f / kHeight;

    BeginPixelFrame(0xC8C8C8FFu);
    device->SetBoundVertexBuffer(Rectangle(0, 0, kWidth, kHeight));
    ASSERT_TRUE(device->BeginShadowReceivers(false));
    // Counted after the pass has begun, so the difference below is the receiver's own draw call.
    const u32 draws = device->DrawCallCount;
    EXPECT_TRUE(device->DrawShadowReceiver(nullptr, nullptr, -1.0f, 0.0f));
    EXPECT_EQ(device->DrawCallCount, draws + 1);
    EXPECT_TRUE(device->EndShadowReceivers());
    const PNGImage image = EndFrame();
    // The map and its matrix are taken off the device so that nothing drawn later picks them up.
    device->ShadowColorMaps[0] = nullptr;
    device->TextureMatrices[0] = Matrix44::Identity();

    // 200 x (128, 64, 255) / 255 in the shadow, 200 where lit.
    ExpectNear(At(image, 32, 64), {100, 50, 200}, 2, "shadowed");
    ExpectNear(At(image, 96, 64), {200, 200, 200}, 1, "lit");
}

// The built-in receivers on a colour-encoded map of depth 0 on its left
// texel and about 1 on its right, over a surface at depth 0.5: the left
// half is in shadow. The plain receiver (32) and the projective one (33,
// translated from its low-level text) agree on the sense of the test.
TEST_F(SceneDrawsHeadless, BuiltinReceiversShadeWhereTheMapIsNearer) {
    // From here on the draws use the built-in program texts instead of those SetUp installed.
    GFXDevice::ResetSpecialProgramTexts();
    const u8 texels[16] = {0, 0, 0, 0, 255, 255, 255, 255, 0, 0, 0, 0, 255, 255, 255, 255};
    GFXTexture* map = NewTexture();
    ASSERT_TRUE(map->CreateRGBA(2, 2, 1, 0, 0, 0, texels, 3, 0));
    GFXDevice* device = Device();
    device->ShadowColorMaps[0] = map;
    device->ShadowColor = 0x8040FFFFu;
    device->TextureMatrices[0] = Matrix44::Identity();
    device->TextureMatrices[0].m[0] = 1.0f / kWidth;
    device->TextureMatrices[0].m[5] = 1.0f / kHeight;
    const float spot[3] = {1.0f, 1.0f, 1.0f};
    for (const bool projective : {false, true}) {
        BeginPixelFrame(0xC8C8C8FFu);
        // The texture matrix leaves z alone, so the surface reaches the comparison at 0.5: behind
        // the left texel's 0 and therefore shadowed, in front of the right texel's value near 1
        // and therefore lit.
        device->SetBoundVertexBuffer(Rectangle(0, 0, kWidth, kHeight, 0.5f));
        ASSERT_TRUE(device->BeginShadowReceivers(false));
        const u32 draws = device->DrawCallCount;
        // The projective program needs both a spot vector and a scale above 0; a null spot with
        // scale -1 selects the plain one.
        EXPECT_TRUE(device->DrawShadowReceiver(nullptr, projective ? spot : nullptr, projective ? 1.0f : -1.0f, 0.0f));
        EXPECT_EQ(device->DrawCallCount, draws + 1);
        EXPECT_TRUE(device->EndShadowReceivers());
        const PNGImage image = EndFrame();
        const std::string what = projective ? "projective " : "plain ";
        // Both programs must give the same numbers: 200 x 128 / 255 is about 100, 200 x 64 / 255
        // about 50, and blue is multiplied by 1.
        ExpectNear(At(image, 32, 64), {100, 50, 200}, 2, what + "shadowed");
        ExpectNear(At(image, 96, 64), {200, 200, 200}, 1, what + "lit");
    }
    device->ShadowColorMaps[0] = nullptr;
    device->TextureMatrices[0] = Matrix44::Identity();
}

TEST_F(SceneDrawsHeadless, OceanShowsItsSurfaceColour) {
    // Zeroing the record leaves depthTexture null and refraction off, so the first draw runs
    // without a depth map.
    GFXDevice::OceanDraw ocean = {};
    ocean.nearDistance = 1.0f;
    ocean.farDistance = 100.0f;
    ocean.waveScale = 1.0f;
    ocean.surfaceColor = 0x3366CCFFu;
    BeginPixelFrame(0x000000FFu);
    Device()->SetBoundVertexBuffer(Rectangle(16, 16, 112, 112));
    EXPECT_TRUE(Device()->DrawOcean(ocean));
    PNGImage image = EndFrame();
    ExpectNear(At(image, 64, 64), {0x33, 0x66, 0xCC}, 2, "opaque");
    // The rectangle starts at 16, so (8, 8) must still hold the exact clear colour; hence the
    // tolerance of 0.
    ExpectNear(At(image, 8, 8), {0, 0, 0}, 0, "outside");

    // With a depth texture the surface blends by its opacity.
    GFXTexture* depth = NewTexture();
    ASSERT_TRUE(depth->CreateRGBA(4, 4, 1, 0, 0, 0, nullptr, 3, 1));
    ocean.depthTexture = depth;
    // The last byte is the opacity: 0x80 is 128 / 255, so white over the black clear colour comes
    // out at 128.
    ocean.surfaceColor = 0xFFFFFF80u;
    BeginPixelFrame(0x000000FFu);
    Device()->SetBoundVertexBuffer(Rectangle(16, 16, 112, 112));
    EXPECT_TRUE(Device()->DrawOcean(ocean));
    image = EndFrame();
    ExpectNear(At(image, 64, 64), {128, 128, 128}, 2, "blended");
}

// The built-in water with a depth map: over a far scene (depth 1, left
// half) the water is thick and opaque; where the scene is at the near
// plane (right half) it is in front of the water and the surface vanishes.
// With refraction the thick water takes the refraction colour.
TEST_F(SceneDrawsHeadless, BuiltinWaterFadesOverTheSceneDepth) {
    GFXDevice::ResetSpecialProgramTexts();
    // Red alone carries the depth, 255 on the left texel and 0 on the right; the other channels
    // are the same in both.
    const u8 texels[16] = {255, 0, 0, 255, 0, 0, 0, 255, 255, 0, 0, 255, 0, 0, 0, 255};
    GFXTexture* depth = NewTexture();
    ASSERT_TRUE(depth->CreateRGBA(2, 2, 1, 0, 0, 0, texels, 3, 1));
    for (const bool refraction : {false, true}) {
        GFXDevice::OceanDraw ocean = {};
        ocean.nearDistance = 1.0f;
        ocean.farDistance = 100.0f;
        ocean.waveScale = 1.0f;
        ocean.depthFadeDistance = 0.5f;
        ocean.depthTexture = depth;
        ocean.surfaceColor = 0xFFFFFFFFu;
        ocean.refraction = refraction;
        ocean.refractionColor = 0x20C040FFu;
        ocean.refractionValue = 50.0f;
        // Doubled, 0.5 becomes a weight of 1, so the thick water shows the refraction colour with
        // none of the white surface left in it.
        ocean.valueJ = refraction ? 0.5f : 0.0f;  // the refraction weight doubles with refraction
        BeginPixelFrame(0x000000FFu);
        Device()->SetBoundVertexBuffer(Rectangle(0, 0, kWidth, kHeight));
        EXPECT_TRUE(Device()->DrawOcean(ocean));
        const PNGImage image = EndFrame();
        const std::vector<int> thick = refraction ? std::vector<int>{0x20, 0xC0, 0x40} : std::vector<int>{255, 255, 255};
        ExpectNear(At(image, 32, 64), thick, 2, refraction ? "refracted" : "thick");
        // The right half must show the black clear colour in both passes, since refraction may not
        // bring back water that lies behind the scene.
        ExpectNear(At(image, 96, 64), {0, 0, 0}, 2, "in front");
    }
}

TEST_F(SceneDrawsHeadless, RedSegmentReadsRedAlongItsPixels) {
    GFXDevice::CurveRecord curve;
    curve.Path.SetType(Curve::kLinear);
    // y = 20.5 is the centre of pixel row 20, so the line falls on that row alone and rounding
    // cannot move it to a neighbour.
    curve.Path.AddPoint({10.0f, 20.5f, 0.0f});
    curve.Path.AddPoint({110.0f, 20.5f, 0.0f});
    // Equal end colours make the blend along the curve constant, so each sample can be compared
    // exactly.
    curve.StartColor = 0xFF0000FFu;
    curve.EndColor = 0xFF0000FFu;
    BeginPixelFrame(0x000000FFu);
    ASSERT_TRUE(Device()->BeginCurves());
    EXPECT_TRUE(Device()->DrawCurve(curve, 32, 0, 1.0f));
    EXPECT_TRUE(Device()->EndCurves());
    const PNGImage image = EndFrame();
    // Samples run from 12 to 100, inside the ends at 10 and 110, so how the end pixels are filled
    // does not matter. Row 24 shows that the line has not grown thick.
    for (u32 x = 12; x < 108; x += 8) {
        EXPECT_EQ(At(image, x, 20), (std::vector<int>{255, 0, 0, 255})) << x;
        EXPECT_EQ(At(image, x, 24), (std::vector<int>{0, 0, 0, 255})) << x;
    }
}

// A quad of 64 x 64 pixels standing at (64, 32).
GFXDevice::SwayingQuad PixelQuad() {
    GFXDevice::SwayingQuad quad;
    // Elements 0 and 5 scale the unit quad to 64 pixels, 12 and 13 move it. The quad is centred on
    // its x, so it covers columns 32 to 95, and it rises from y = 32.
    quad.Transform = Matrix44::Identity();
    quad.Transform.m[0] = 64.0f;
    quad.Transform.m[5] = 64.0f;
    quad.Transform.m[12] = 64.0f;
    quad.Transform.m[13] = 32.0f;
    quad.Color = 0xFFFFFFFFu;
    return quad;
}

TEST_F(SceneDrawsHeadless, SwayingQuadsKeepTexelsAboveTheAlphaReference) {
    // Left texel alpha 0.4, right texel 0.6, both green.
    const u8 texels[8] = {0, 255, 0, 102, 0, 255, 0, 153};
    GFXTexture* texture = NewTexture();
    ASSERT_TRUE(texture->CreateRGBA(2, 1, 1, 0, 0, 0, texels, 3, 1));
    const GFXDevice::SwayingQuad quad = PixelQuad();
    BeginPixelFrame(0x000000FFu);
    ASSERT_TRUE(Device()->BeginSwayingQuads());
    EXPECT_TRUE(Device()->DrawSwayingQuads(&quad, 1, texture, 0.5f, 0.0f, 0.0f, 3));
    EXPECT_TRUE(Device()->EndSwayingQuads());
    const PNGImage image = EndFrame();
    // x = 48 lies a quarter of the way across the quad, at the centre of the left texel, and x =
    // 80 at the centre of the right one. A discarded texel must leave the clear colour exactly as
    // it was.
    ExpectNear(At(image, 48, 64), {0, 0, 0}, 0, "discarded");
    // A kept texel is still blended by its alpha: 255 x 0.6 over black is 153.
    ExpectNear(At(image, 80, 64), {0, 153, 0}, 2, "kept");
}

// The first and last lit columns of a row, -1 when none.
std::pair<int, int> LitSpan(const PNGImage& image, u32 y) {
    int first = -1;
    int last = -1;
    for (u32 x = 0; x < 128; ++x) {
        const u8* p = image.Pixel(x, 127 - y);
        // Half brightness on red tells the white quad from the black background. Gaps between the
        // first and last lit columns go unnoticed.
        if (p[0] > 128) {
            first = first < 0 ? static_cast<int>(x) : first;
            last = static_cast<int>(x);
        }
    }
    return {first, last};
}

TEST_F(SceneDrawsHeadless, SwayMovesTheTopRowOnly) {
    const GFXDevice::SwayingQuad quad = PixelQuad();
    GFXTexture* white = White();
    std::pair<int, int> bottom[2];
    std::pair<int, int> top[2];
    // The two frames differ in the device time alone, so any change in the top row comes from the
    // sway.
    const float times[2] = {0.25f, 1.5f};
    for (u32 i = 0; i < 2; ++i) {
        BeginPixelFrame(0x000000FFu);
        Device()->DeviceTime = times[i];
        ASSERT_TRUE(Device()->BeginSwayingQuads());
        EXPECT_TRUE(Device()->DrawSwayingQuads(&quad, 1, white, 0.0f, 8.0f, 1.0f, 3));
        EXPECT_TRUE(Device()->EndSwayingQuads());
        const PNGImage image = EndFrame();
        // Row 33 lies just above the foot of the quad at 32 and row 90 just below its top at 96.
        bottom[i] = LitSpan(image, 33);
        top[i] = LitSpan(image, 90);
    }
    // The foot keeps its 64 columns, 32 to 95, at both times.
    EXPECT_EQ(bottom[0], std::make_pair(32, 95));
    EXPECT_EQ(bottom[0], bottom[1]);
    // An empty row gives -1. Without these two checks a top row that vanished in one frame would
    // pass as one that moved.
    EXPECT_GE(top[0].first, 0);
    EXPECT_GE(top[1].first, 0);
    EXPECT_NE(top[0], top[1]);
}

TEST_F(SceneDrawsHeadless, GridCurveAndSwayingLayerMatchTheirReference) {
    GFXDevice* device = Device();
    device->ClearColor = 0x202830FFu;
    ASSERT_TRUE(device->BeginFrame(true, true, true));
    Matrix44::SetPerspective(device->ProjectionMatrix, 0.6f, 0.6f, 0.5f, 100.0f, false);
    // The camera's frame, looking down its -z at the origin; the view is
    // its inverse.
    Matrix44 camera;
    Matrix44::SetFacing(camera, {6.0f, 5.0f, 9.0f}, {0.0f, 0.5f, 0.0f}, {0.0f, 1.0f, 0.0f}, {1.0f, 1.0f, 1.0f});
    // The view matrix takes world space into the camera's frame, so the camera's placement has to
    // be inverted before use.
    ASSERT_TRUE(Matrix44::InvertFrom(device->ViewMatrix, camera));
    device->WorldMatrix = Matrix44::Identity();
    // A fixed time puts the sway at the same point in each run, which a comparison with a stored
    // image depends on.
    device->DeviceTime = 2.0f;

    const u32 minor = 0x606060FFu;
    const u32 major = 0xC0C0C0FFu;
    EXPECT_TRUE(device->DrawGrid(0.5f, 12, &minor, &major, 1));

    GFXDevice::CurveRecord curve;
    curve.Path.SetType(Curve::kCatmullRom);
    // Four control points for the Catmull-Rom path; the colour runs from yellow at the start to
    // magenta at the end.
    for (const Vector3& p : {Vector3{-4, 0.2f, -3}, Vector3{-1, 2, -1}, Vector3{1, 0.5f, 1}, Vector3{4, 2.5f, 2}}) {
        curve.Path.AddPoint(p);
    }
    curve.StartColor = 0xFFFF00FFu;
    curve.EndColor = 0xFF00FFFFu;
    ASSERT_TRUE(device->BeginCurves());
    EXPECT_TRUE(device->DrawCurve(curve, 32, 0, 1.0f));
    EXPECT_TRUE(device->EndCurves());

    std::vector<GFXDevice::SwayingQuad> quads;
    for (int i = 0; i < 5; ++i) {
        GFXDevice::SwayingQuad q;
        q.Transform = Matrix44::Identity();
        q.Transform.m[12] = -2.0f + static_cast<float>(i);
        q.Transform.m[14] = 2.0f;
        // Shifting by 25 adds 2 to the red byte for each step of i, from 0x40 for the first quad
        // to 0x48 for the last, without carrying into other channels.
        q.Color = 0x40C040FFu + (static_cast<u32>(i) << 25);
        quads.push_back(q);
    }
    GFXTexture* white = White();
    ASSERT_TRUE(device->BeginSwayingQuads());
    EXPECT_TRUE(device->DrawSwayingQuads(quads.data(), static_cast<u32>(quads.size()), white, 0.0f, 0.3f, 1.0f, 4));
    EXPECT_TRUE(device->EndSwayingQuads());

    // Grid, curve and quads were all drawn into this one frame, so the single image checks them
    // together, including how they overlap.
    const PNGImage image = EndFrame();
    std::string why;
    EXPECT_TRUE(MatchReference("EngineCore/LowLevel/Graphics/GFXDevice/references/lines-and-sway.png", image, &why))
        << why;
}

}  // namespace
