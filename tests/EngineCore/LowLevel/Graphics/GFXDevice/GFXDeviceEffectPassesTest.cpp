// Blur, bloom, colour, distortion and depth passes on the software
// rasteriser, read back from the window; their parameter clamps on the
// uniforms the programs receive; and a generated image through a blur
// pair, a wave and a map distortion against reference images.

#include <gtest/gtest.h>

#include <GLES2/gl2.h>

#include <cmath>
#include <limits>
#include <string>

#include "EngineCore/LowLevel/Core/Threads/Timer.h"
#include "EngineCore/LowLevel/Graphics/GFXDevice/GFXDevice.h"
#include "GFXDeviceEffectHeadlessFixture.h"
#include "support/FloatValues.h"
#include "support/GLRecorder.h"

namespace {

using effect_test::EffectPasses;
using effect_test::Image;
using effect_test::Rgba;
using effect_test::TestImage;

constexpr float kInf = std::numeric_limits<float>::infinity();

// Adds two helpers to the effect fixture: one reads back what a pass uploaded, which lets clamps
// be checked without judging pixels, and one makes flat test textures.
class EffectPassDraws : public EffectPasses {
protected:
    // The vec4 a pass gave to a fragment slot, read from its uniform.
    std::vector<float> FragmentUniform(const GLRecorder& recorder, u32 slot) const {
        // The fragment vec4 slots begin at entry 5 of the location table, so slot 0 reads entry 5
        // and slot 3 entry 8.
        const i32 location = mDriver->FragmentUniformLocations[5 + slot];
        auto found = recorder.uniforms.find(location);
        // A negative location, or a uniform not set while this recorder was listening, gives an
        // empty vector. Callers therefore assert a size of 4 before they index the result.
        return location >= 0 && found != recorder.uniforms.end() ? found->second : std::vector<float>{};
    }
    // A one-channel gray image.
    static Image Gray(u32 size, u8 value) { return Image::Uniform(size, size, {value, value, value, 255}); }
};

// ---- blurs and bloom ----

TEST_F(EffectPassDraws, BlurOfSpreadZeroIsTheIdentity) {
    const Image source = TestImage(128);
    GFXTexture* texture = Texture(source);
    for (bool vertical : {false, true}) {
        Draw([&] {
            // The last argument is the spread. At 0 the taps must add up to the source colour
            // again, which also shows that the weights sum to one.
            EXPECT_TRUE(vertical ? mDevice->DrawBlurPassV(texture, 0, 1.0f, 0.0f)
                                 : mDevice->DrawBlurPassH(texture, 0, 1.0f, 0.0f));
        });
        EXPECT_EQ(Differences(Window(), source, 1), 0u) << vertical;
    }
}

TEST_F(EffectPassDraws, BlurSpreadsAColumnSymmetrically) {
    // A one-texel white line makes the blurred window a direct picture of the kernel: each pixel's
    // value divided by 255 is the weight at that distance from column 64.
    const Image column = Image::Make(128, 128, [](u32 x, u32) {
        return x == 64 ? Rgba{255, 255, 255, 255} : Rgba{0, 0, 0, 255};
    });
    // The vertical pass needs a line lying across its own direction, because blurring a
    // full-height column along y would leave it unchanged.
    const Image row = Image::Make(128, 128, [](u32, u32 y) {
        return y == 64 ? Rgba{255, 255, 255, 255} : Rgba{0, 0, 0, 255};
    });
    GFXTexture* columnTexture = Texture(column);
    GFXTexture* rowTexture = Texture(row);
    Draw([&] { EXPECT_TRUE(mDevice->DrawBlurPassH(columnTexture, 0, 1.0f, 1.0f)); });
    Image window = Window();
    // 102 / 255 is a centre weight of 0.4, and the 45 on either side is about 0.18 each.
    EXPECT_NEAR(window.At(64, 30)[0], 102, 2);
    EXPECT_NEAR(window.At(63, 30)[0], 45, 2);
    EXPECT_NEAR(window.At(65, 30)[0], 45, 2);
    // The two sides must agree exactly, not just within the tolerance, so a kernel shifted by a
    // fraction of a texel fails here.
    EXPECT_EQ(window.At(63, 30)[0], window.At(65, 30)[0]);
    EXPECT_NEAR(window.At(61, 30)[0], 10, 1);  // the outer tap's last quarter texel
    // At spread 1 the kernel reaches three texels: 61 still gets some light, while 60, four texels
    // away, must stay black.
    EXPECT_EQ(window.At(60, 30)[0], 0);
    Draw([&] { EXPECT_TRUE(mDevice->DrawBlurPassV(rowTexture, 0, 1.0f, 1.0f)); });
    window = Window();
    EXPECT_NEAR(window.At(30, 64)[1], 102, 2);
    EXPECT_NEAR(window.At(30, 63)[1], 45, 2);
    EXPECT_NEAR(window.At(30, 65)[1], 45, 2);
}

TEST_F(EffectPassDraws, DepthAwareBlur) {
    const Image source = TestImage(128);
    GFXTexture* texture = Texture(source);
    // Packed depth: 0 on the left half, 1 (255 in red) on the right.
    GFXTexture* depth = Texture(Image::Make(128, 128, [](u32 x, u32) {
        // All four bytes are digits of the packed depth, so alpha is 0 here too instead of the
        // usual 255.
        return x < 64 ? Rgba{0, 0, 0, 0} : Rgba{255, 0, 0, 0};
    }));
    Draw([&] { EXPECT_TRUE(mDevice->DrawBlurPassH(texture, 0, 1.0f, 2.0f)); });
    const Image plain = Window();
    // The last argument is the depth range. A range of 0 switches the depth weighting off, so the
    // result equals the plain blur even across the depth step at column 64.
    Draw([&] { EXPECT_TRUE(mDevice->DrawDepthAwareBlurPassH(texture, 0, 1.0f, 2.0f, depth, 1.0f, 0.0f)); });
    EXPECT_EQ(Differences(Window(), plain, 1), 0u);
    // Without a depth texture the pass still draws and answers true. It has to give the plain
    // blur's colours exactly, hence the tolerance of 0.
    Draw([&] { EXPECT_TRUE(mDevice->DrawDepthAwareBlurPassH(texture, 0, 1.0f, 2.0f, nullptr, 1.0f, 0.5f)); });
    EXPECT_EQ(Differences(Window(), plain, 0), 0u);

    // Black near, white far: across a step larger than the range the far
    // taps get no weight, so each side keeps its own colour at the edge.
    const Image halves = Image::Make(128, 128, [](u32 x, u32) {
        return x < 64 ? Rgba{0, 0, 0, 255} : Rgba{255, 255, 255, 255};
    });
    GFXTexture* halvesTexture = Texture(halves);
    Draw([&] { EXPECT_TRUE(mDevice->DrawDepthAwareBlurPassH(halvesTexture, 0, 1.0f, 1.0f, depth, 1.0f, 0.5f)); });
    Image window = Window();
    EXPECT_NEAR(window.At(63, 10)[0], 0, 1);
    EXPECT_NEAR(window.At(64, 10)[0], 255, 1);
    // The control case: the plain blur does bleed over the same edge. With 0.4 in the centre,
    // about 0.3 of the weight lies on each side, so pixel 63 receives roughly 0.3 * 255 = 76, well
    // over the limit of 20.
    Draw([&] { EXPECT_TRUE(mDevice->DrawBlurPassH(halvesTexture, 0, 1.0f, 1.0f)); });
    window = Window();
    EXPECT_GT(window.At(63, 10)[0], 20);
    EXPECT_LT(window.At(64, 10)[0], 235);
}

TEST_F(EffectPassDraws, BloomExtractAndWeightedSum) {
    const Image source = TestImage(128);
    const Image second = Image::Make(128, 128, [](u32 x, u32 y) {
        return Rgba{static_cast<u8>(255 - x), static_cast<u8>((x * y) & 0xFF), 77, 255};
    });
    GFXTexture* a = Texture(source);
    GFXTexture* b = Texture(second);
    // The third argument blends the two inputs: 1 shows only the first texture and 0 only the
    // second. A threshold of 0 lets everything through.
    Draw([&] { EXPECT_TRUE(mDevice->DrawBloomExtractPass(a, b, 1.0f, 0.0f, 1.0f)); });
    EXPECT_EQ(Differences(Window(), source, 1), 0u);
    Draw([&] { EXPECT_TRUE(mDevice->DrawBloomExtractPass(a, b, 0.0f, 0.0f, 1.0f)); });
    EXPECT_EQ(Differences(Window(), second, 1), 0u);
    // The pass must leave nothing bound on its second unit, or later draws would inherit the
    // texture.
    EXPECT_EQ(mDriver->TextureUnits[1].TextureName, 0u);
    // A threshold keeps only the channels at or above it.
    GFXTexture* mid = Texture(Image::Uniform(4, 4, {200, 100, 0, 255}));
    // Red is 200 / 255 = 0.78 and passes the 0.5 threshold; green is 100 / 255 = 0.39 and drops to
    // 0. The test is made per channel, not on the pixel's brightness.
    Draw([&] { EXPECT_TRUE(mDevice->DrawBloomExtractPass(mid, b, 1.0f, 0.5f, 1.0f)); });
    EXPECT_NEAR(Window().At(5, 5)[0], 200, 1);
    EXPECT_EQ(Window().At(5, 5)[1], 0);

    // The last factor scales the first texture and the second is added whole, so a factor of 0
    // leaves just the second.
    Draw([&] { EXPECT_TRUE(mDevice->DrawAddTexturesPass(a, 0, 1.0f, b, 0.0f)); });
    EXPECT_EQ(Differences(Window(), second, 1), 0u);
    GFXTexture* small = Texture(Image::Uniform(4, 4, {100, 50, 20, 255}));
    GFXTexture* base = Texture(Image::Uniform(4, 4, {10, 10, 10, 255}));
    // Half of (100, 50, 20) plus (10, 10, 10) gives 60 in red and 35 in green.
    Draw([&] { EXPECT_TRUE(mDevice->DrawAddTexturesPass(small, 0, 1.0f, base, 0.5f)); });
    EXPECT_NEAR(Window().At(5, 5)[0], 60, 1);
    EXPECT_NEAR(Window().At(5, 5)[1], 35, 1);
    EXPECT_EQ(mDriver->TextureUnits[1].TextureName, 0u);
}

// ---- colour ----

TEST_F(EffectPassDraws, ContrastAndGamma) {
    const Image source = TestImage(128);
    GFXTexture* texture = Texture(source);
    Draw([&] { EXPECT_TRUE(mDevice->DrawContrastPass(texture, 0, 0.0f)); });
    EXPECT_EQ(Differences(Window(), source, 1), 0u);

    // Contrast stretches values about mid-gray. A gain of 2 at amount 1 fits the rows: 191 lies
    // 63.5 above 127.5 and lands at 254.5, while 64 falls to about 0. A NaN amount counts as no
    // change, so 100 stays 100.
    const struct {
        u8 in;
        float amount;
        u8 out;
        int tolerance;
    } contrast[] = {{128, 1.0f, 128, 1}, {191, 1.0f, 255, 1}, {64, 1.0f, 0, 1}, {100, kNaN, 100, 1}};
    for (const auto& c : contrast) {
        GFXTexture* gray = Texture(Gray(4, c.in));
        Draw([&] { EXPECT_TRUE(mDevice->DrawContrastPass(gray, 0, c.amount)); });
        EXPECT_NEAR(Window().At(9, 9)[0], c.out, c.tolerance) << int(c.in) << " " << c.amount;
    }

    // The curve is the value raised to 1 / gamma: 64 / 255 = 0.251, whose square root is 0.501, or
    // 128. Gamma 0 and 1e-7 must give white, although a literal 1 / gamma would be a huge exponent
    // and give black. For infinity the exponent is 0, which is white as well.
    const struct {
        u8 in;
        float gamma;
        u8 out;
        int tolerance;
    } gamma[] = {{64, 2.0f, 128, 2}, {64, 0.0f, 255, 0}, {64, 1.0f, 64, 1}, {64, 1e-7f, 255, 0}, {64, kInf, 255, 0}};
    for (const auto& c : gamma) {
        GFXTexture* gray = Texture(Gray(4, c.in));
        Draw([&] { EXPECT_TRUE(mDevice->DrawGammaPass(gray, c.gamma)); });
        EXPECT_NEAR(Window().At(9, 9)[1], c.out, c.tolerance) << c.gamma;
        EXPECT_EQ(mDriver->TextureUnits[0].MinFilter, 26u);
    }
}

TEST_F(EffectPassDraws, DesaturationAndLuminance) {
    const Image source = TestImage(128);
    GFXTexture* texture = Texture(source);
    // An amount of 0 with a white tint has to return the source, whatever its colours.
    Draw([&] { EXPECT_TRUE(mDevice->DrawTintedDesaturatePass(texture, 0.0f, 1.0f, 1.0f, 1.0f)); });
    EXPECT_EQ(Differences(Window(), source, 1), 0u);
    GFXTexture* colour = Texture(Image::Uniform(4, 4, {200, 100, 50, 255}));
    Draw([&] { EXPECT_TRUE(mDevice->DrawTintedDesaturatePass(colour, 1.0f, 1.0f, 1.0f, 1.0f)); });
    const auto grey = Window().At(3, 3);
    for (u32 c = 0; c < 3; ++c) {
        // Luma weights of about 0.3, 0.59 and 0.11 turn (200, 100, 50) into 59.8 + 58.7 + 5.7 =
        // 124. Equal weights would give 117 and fail.
        EXPECT_NEAR(grey[c], 124, 1);
    }
    // The tint multiplies the luminance per channel: 124 * 1, 124 * 0.5 = 62 and 124 * 0.
    Draw([&] { EXPECT_TRUE(mDevice->DrawTintedLuminancePass(colour, 0, 1.0f, 1.0f, 0.5f, 0.0f)); });
    const auto tinted = Window().At(3, 3);
    EXPECT_NEAR(tinted[0], 124, 1);
    EXPECT_NEAR(tinted[1], 62, 1);
    EXPECT_EQ(tinted[2], 0);
}

// The using declaration in the public section lets a test call SetDepth directly and so set the
// slice count by hand.
class VolumeStandIn : public GFXTexture {
public:
    using GFXTexture::SetDepth;
};

TEST_F(EffectPassDraws, ColorLookupChecksItsTexturesFirst) {
    GFXTexture* texture = Texture(TestImage(16));
    GFXTexture* flat = Texture(Image::Uniform(4, 4, {255, 0, 0, 255}));
    // This device makes no volume textures: a flat red texture that says it
    // has four slices stands in.
    VolumeStandIn* volume = MEM_NEW(kMemoryTagNone, VolumeStandIn);
    mTextures.push_back(volume);
    const Image red = Image::Uniform(4, 4, {255, 0, 0, 255});
    ASSERT_TRUE(volume->CreateRGBA(4, 4, 1, 0, 0, 0, red.rgba.data(), 3, 1));
    volume->SetDepth(4);
    ASSERT_TRUE(mDevice->BeginEffectPass());
    {
        // Created after the pass bracket has opened, so that the bracket's own driver calls are
        // not counted as calls of the refused passes.
        GLRecorder recorder(GLRecorder::kDriver);
        EXPECT_FALSE(mDevice->DrawColorLookupPass(texture, 1.0f, flat, nullptr, 1.0f, 0));
        // One valid lookup does not make up for a flat one: both given lookups are checked. In the
        // next two calls there is no lookup at all, then no source.
        EXPECT_FALSE(mDevice->DrawColorLookupPass(texture, 1.0f, volume, flat, 1.0f, 0));
        EXPECT_FALSE(mDevice->DrawColorLookupPass(texture, 1.0f, nullptr, nullptr, 1.0f, 0));
        EXPECT_FALSE(mDevice->DrawColorLookupPass(nullptr, 1.0f, volume, nullptr, 1.0f, 0));
        // Without a lookup program.
        GFXDevice::SetSpecialProgramText(true, 120, nullptr);
        EXPECT_FALSE(mDevice->DrawColorLookupPass(texture, 1.0f, volume, nullptr, 1.0f, 0));
        // Refusals must come before any driver work. A check made after the first bind would leave
        // a recorded call or a texture on a unit.
        EXPECT_TRUE(recorder.Calls().empty());
        EXPECT_EQ(mDriver->TextureUnits[0].TextureName, 0u);
        EXPECT_EQ(mDriver->TextureUnits[1].TextureName, 0u);
    }
    ASSERT_TRUE(mDevice->EndEffectPass());

    // With a stand-in program (the graded colour is the lookup's texel):
    // the pass alpha by which lookup textures are given.
    GFXDevice::SetSpecialProgramText(true, 120,
                                     "precision mediump float;\nuniform sampler2D uFPTexture1;\n"
                                     "uniform vec4 uFPCustom0;\nvarying vec2 vTexCoord0;\n"
                                     "void main() { gl_FragColor = vec4(texture2D(uFPTexture1, vTexCoord0).rgb,"
                                     " uFPCustom0.z); }\n");
    // The window is black and the lookup red, so the red read back is 255 * alpha. With only A the
    // alpha is strength * weight, and with only B strength * (1 - weight): B at weight 0 gives
    // 255, A at weight 0.5 gives 128. A NaN strength and a weight of -3 both end at 0.
    const struct {
        const GFXTexture* a;
        const GFXTexture* b;
        float strength, weight;
        u8 red;
    } cases[] = {
        {nullptr, volume, 1.0f, 1.0f, 0},  // only B, weight 1: alpha 0
        {nullptr, volume, 1.0f, 0.0f, 255}, {volume, nullptr, 1.0f, 0.5f, 128}, {volume, nullptr, 0.5f, 1.0f, 128},
        {volume, nullptr, kNaN, 1.0f, 0},   {volume, nullptr, 1.0f, -3.0f, 0},
    };
    for (const auto& c : cases) {
        Draw([&] { EXPECT_TRUE(mDevice->DrawColorLookupPass(texture, c.strength, c.a, c.b, c.weight, 0)); });
        EXPECT_NEAR(Window().At(40, 40)[0], c.red, 1) << c.strength << " " << c.weight;
        EXPECT_EQ(mDriver->TextureUnits[1].TextureName, 0u);
        EXPECT_EQ(mDriver->TextureUnits[0].MagFilter, 30u);
    }
}

// ---- distortion ----

TEST_F(EffectPassDraws, WaveWithoutStrengthCopiesAndKeepsItsBorder) {
    const Image source = TestImage(128);
    GFXTexture* texture = Texture(source);
    // A negative or NaN strength has to act as 0 and not reach the texture coordinates.
    for (float strength : {0.0f, -0.5f, kNaN}) {
        Draw([&] { EXPECT_TRUE(mDevice->DrawWaveDistortionPass(texture, 0, 1.0f, strength, 1.0f, 7.0f)); });
        EXPECT_EQ(Differences(Window(), source, 1), 0u) << strength;
    }
    // A speed of 0 keeps the phase at 0, so the picture does not depend on when the test runs.
    Draw([&] { EXPECT_TRUE(mDevice->DrawWaveDistortionPass(texture, 0, 1.0f, 0.05f, 0.0f, 10.0f)); });
    const Image window = Window();
    // Guards against the border checks below passing on a plain copy. Differences counts colour
    // channels, so one pixel can add up to three.
    EXPECT_GT(Differences(window, source, 8), 1000u);
    // Red follows x and green y: the edge columns keep their red and the
    // edge rows their green.
    for (u32 i = 0; i < 128; ++i) {
        // Only the displacement across each border has to vanish. Texels may still slide along it,
        // which is why green is not compared on the side columns, nor red on the top and bottom
        // rows.
        EXPECT_NEAR(window.At(0, i)[0], source.At(0, i)[0], 1) << i;
        EXPECT_NEAR(window.At(127, i)[0], source.At(127, i)[0], 1) << i;
        EXPECT_NEAR(window.At(i, 0)[1], source.At(i, 0)[1], 1) << i;
        EXPECT_NEAR(window.At(i, 127)[1], source.At(i, 127)[1], 1) << i;
    }
}

// The clock hook is a plain function that cannot capture anything, so the time it reports is kept
// in these two globals. It stands still until a test changes them.
i64 gPassSeconds = 0;
i32 gPassMicroseconds = 0;

void TestClock(i64* seconds, i32* microseconds) {
    *seconds = gPassSeconds;
    *microseconds = gPassMicroseconds;
}

TEST_F(EffectPassDraws, WaveParametersAreClampedAndFollowTheClock) {
    GFXTexture* texture = Texture(Gray(4, 9));
    gPassSeconds = 100;
    gPassMicroseconds = 0;
    // The order matters: the test clock goes in before the Reset, so the device clock starts at
    // 100 s, and the Update after the step of 250000 microseconds then shows 0.25 s elapsed. All
    // rows below rely on that value.
    Timer::SetClock(TestClock);
    mDevice->DeviceClock.Reset();
    gPassMicroseconds = 250000;
    mDevice->DeviceClock.Update();
    // The columns x, z and w are the expected uniform: frequency held to 0.1..1000, phase as speed
    // (0..10) * 2 pi * 0.25 s, and strength held to 0..1. A speed of 20 thus counts as 10 and
    // gives a phase of 15.708. Infinity is not cut to the upper limit: like NaN it takes the
    // lowest value.
    const struct {
        float strength, speed, frequency;
        float x, z, w;
    } cases[] = {
        {0.5f, 1.0f, 3.0f, 3.0f, 6.2831855f * 0.25f, 0.5f},
        {0.5f, 0.0f, 3.0f, 3.0f, 0.0f, 0.5f},
        {2.0f, 20.0f, 0.0f, 0.1f, 10.0f * 6.2831855f * 0.25f, 1.0f},
        {-1.0f, -1.0f, 5000.0f, 1000.0f, 0.0f, 0.0f},
        {kNaN, kNaN, kNaN, 0.1f, 0.0f, 0.0f},
        {kInf, kInf, kInf, 0.1f, 0.0f, 0.0f},
    };
    ASSERT_TRUE(mDevice->BeginEffectPass());
    for (const auto& c : cases) {
        // A new recorder for each row, so a uniform left from the previous row cannot satisfy this
        // one.
        GLRecorder recorder(GLRecorder::kDriver);
        ASSERT_TRUE(mDevice->DrawWaveDistortionPass(texture, 0, 1.0f, c.strength, c.speed, c.frequency));
        const std::vector<float> p = FragmentUniform(recorder, 0);
        ASSERT_EQ(p.size(), 4u);
        EXPECT_FLOAT_EQ(p[0], c.x) << c.frequency;
        // The frequency is given for both axes, so the second component repeats the first.
        EXPECT_FLOAT_EQ(p[1], c.x) << c.frequency;
        EXPECT_NEAR(p[2], c.z, 1e-5) << c.speed;
        EXPECT_FLOAT_EQ(p[3], c.w) << c.strength;
    }
    ASSERT_TRUE(mDevice->EndEffectPass());
    // Takes the test clock out again, then resets the device clock so that it does not carry a
    // start time from the fake one.
    Timer::SetClock(nullptr);
    mDevice->DeviceClock.Reset();
}

TEST_F(EffectPassDraws, MapDistortion) {
    // Two levels per texel on each axis: a shift of one texel shows as a change of 2, and the
    // maximum of 254 still fits a byte.
    const Image ramp = Image::Make(128, 128, [](u32 x, u32 y) {
        return Rgba{static_cast<u8>(x * 2), static_cast<u8>(y * 2), 0, 255};
    });
    GFXTexture* texture = Texture(ramp);
    // The neutral map byte is 127, not 128: 2 * 127 / 255 - 254 / 255 is exactly 0, so even a
    // strength of 0.5 must move nothing.
    GFXTexture* still = Texture(Image::Uniform(4, 4, {127, 127, 0, 255}));
    GFXTexture* full = Texture(Image::Uniform(4, 4, {255, 255, 0, 255}));
    Draw([&] { EXPECT_TRUE(mDevice->DrawMapDistortionPass(texture, 0, 1.0f, 0.5f, still, 0, 0, 1, 1, 0, 0)); });
    EXPECT_EQ(Differences(Window(), ramp, 1), 0u);
    Draw([&] { EXPECT_TRUE(mDevice->DrawMapDistortionPass(texture, 0, 1.0f, 0.0f, full, 0, 0, 1, 1, 1, 1)); });
    EXPECT_EQ(Differences(Window(), ramp, 1), 0u);
    // A map of 255 shifts by 1.004 x strength: 8 texels become 8.03.
    const float strength = 8.0f / 128.0f;
    Draw([&] { EXPECT_TRUE(mDevice->DrawMapDistortionPass(texture, 0, 1.0f, strength, full, 0, 0, 1, 1, 1, 1)); });
    const Image window = Window();
    for (u32 x : {0u, 20u, 100u}) {
        // At x = 20 the sample comes from 20 + 8.03 = 28.03, which the ramp shows as 56.06. The
        // largest x tested samples near 108, well inside the image, so no edge handling affects
        // the result.
        const float expected = 2.0f * (static_cast<float>(x) + 8.0f * (2.0f - 254.0f / 255.0f));
        EXPECT_NEAR(window.At(x, 50)[0], expected, 1.0f) << x;
        EXPECT_NEAR(window.At(50, x)[1], expected, 1.0f) << x;
    }
    EXPECT_EQ(mDriver->TextureUnits[1].TextureName, 0u);
    EXPECT_EQ(mDriver->TextureUnits[1].WrapS, 21u);
    EXPECT_FALSE(mDevice->DrawMapDistortionPass(texture, 0, 1.0f, strength, nullptr, 0, 0, 1, 1, 1, 1));
}

// ---- depth ----

class DepthPasses : public EffectPassDraws {
protected:
    // A depth texture cleared to d0 on its left half and d1 on its right.
    GFXTexture* DepthTexture(float d0, float d1) {
        GFXTexture* depth = nullptr;
        GFXTexture* color = RenderTexture(128, &depth);
        // EXPECT and not ASSERT, because ASSERT returns without a value and cannot be used in a
        // function that returns a pointer.
        EXPECT_TRUE(mDevice->SetTextureRenderTarget(color));
        // A depth clear obeys both the depth mask and the scissor box, so writing is turned on and
        // the scissor off before the whole buffer is set to d0.
        glDepthMask(GL_TRUE);
        glDisable(GL_SCISSOR_TEST);
        glClearDepthf(d0);
        glClear(GL_DEPTH_BUFFER_BIT);
        glEnable(GL_SCISSOR_TEST);
        // Limits the second clear to x from 64 to 127, so the left half keeps d0.
        glScissor(64, 0, 64, 128);
        glClearDepthf(d1);
        glClear(GL_DEPTH_BUFFER_BIT);
        // 1 is GL's own default clear depth; leaving d1 in place would carry over into later
        // clears that do not set a value.
        glClearDepthf(1.0f);
        EXPECT_TRUE(mDevice->SetDefaultRenderTarget());
        // The raw GL calls went past the driver, so its state is reset and committed before any
        // pass relies on it.
        mDriver->ResetState();
        mDriver->Commit();
        return depth;
    }
    // The bytes are digits in base 255, with divisors 255, 255^2, 255^3 and 255^4. For 0.01 the
    // first byte is 2 (0.01 * 255 = 2.55) and the second 140 (0.55 * 255), which already adds up
    // to 0.009996.
    static double Unpack(const u8* p) {
        return p[0] / 255.0 + p[1] / 65025.0 + p[2] / 16581375.0 + p[3] / 4228250625.0;
    }
};

TEST_F(DepthPasses, PackWritesLinearDepthInBase255Digits) {
    GFXTexture* depth = DepthTexture(0.0f, 0.5f);
    Draw([&] { EXPECT_TRUE(mDevice->DrawDepthPackPass(depth, 1.0f, 100.0f)); });
    const Image window = Window();
    // Depth 0 is the near plane, 1 / 100 of the far distance. Depth 0.5 is not halfway: the
    // distance is 100 / (100 - 0.5 * 99) = 1.98, and as a part of 100 that is 2 / 101.
    EXPECT_NEAR(Unpack(window.At(20, 20)), 0.01, 1e-5);
    EXPECT_NEAR(Unpack(window.At(100, 20)), 2.0 / 101.0, 1e-5);
    EXPECT_EQ(mDriver->TextureUnits[0].MagFilter, 30u);
}

TEST_F(DepthPasses, OutlineParameters) {
    GFXTexture* depth = Texture(Gray(64, 0));
    // Thickness is rounded to whole texels with halves going down (1.5 gives 1, 2.5 gives 2) and
    // is at least 1, also for NaN. Thresholds below 0.005 and NaN become 0.005. The fade is 1 /
    // (end - start), so 2 to 4 gives 0.5; an empty or tiny span gives 0 rather than a huge slope,
    // and a NaN start counts as 0.
    const struct {
        float thickness, threshold, fadeStart, fadeEnd;
        float texels, limit, fade;
    } cases[] = {
        {1.5f, 0.0f, 2.0f, 2.0f, 1.0f, 0.005f, 0.0f},   {1.6f, 0.1f, 2.0f, 4.0f, 2.0f, 0.1f, 0.5f},
        {0.2f, -1.0f, 0.0f, 1e-7f, 1.0f, 0.005f, 0.0f}, {2.5f, kNaN, kNaN, 10.0f, 2.0f, 0.005f, 0.1f},
        {kNaN, 0.2f, 0.0f, kInf, 1.0f, 0.2f, 0.0f},     {-4.0f, 0.2f, 0.0f, 1.0f, 1.0f, 0.2f, 1.0f},
    };
    ASSERT_TRUE(mDevice->BeginEffectPass());
    for (const auto& c : cases) {
        GLRecorder recorder(GLRecorder::kDriver);
        ASSERT_TRUE(mDevice->DrawDepthOutlinePass(0xFF8000FF, 0, 1.0f, c.threshold, c.thickness, c.fadeStart, c.fadeEnd,
                                                  depth, 1.0f, 100.0f));
        const std::vector<float> fade = FragmentUniform(recorder, 2);
        const std::vector<float> step = FragmentUniform(recorder, 3);
        ASSERT_EQ(fade.size(), 4u);
        ASSERT_EQ(step.size(), 4u);
        // The step is in texture coordinates, so it depends on the 64-texel depth texture and not
        // on the 128-pixel window: 2 texels are 0.03125.
        EXPECT_FLOAT_EQ(step[0], c.texels / 64.0f) << c.thickness;
        EXPECT_FLOAT_EQ(step[1], c.texels / 64.0f) << c.thickness;
        EXPECT_FLOAT_EQ(fade[3], c.limit) << c.threshold;
        EXPECT_FLOAT_EQ(fade[1], c.fade) << c.fadeStart << " " << c.fadeEnd;
        // No value is expected here, but the NaN and infinite rows must not leak into the uniform.
        EXPECT_TRUE(std::isfinite(fade[0]));
    }
    ASSERT_TRUE(mDevice->EndEffectPass());
}

TEST_F(DepthPasses, OutlineMarksTheFarSideOfASilhouette) {
    GFXTexture* depth = DepthTexture(0.2f, 0.9f);
    // Fade end equal to fade start: full alpha at every distance (alpha
    // blending stays on just below 1).
    Draw([&] {
        // The threshold of 0 acts as 0.005. The two halves are far beyond that, 0.7 apart as
        // stored and about 0.08 apart in linear depth, so the edge must be found.
        EXPECT_TRUE(mDevice->DrawDepthOutlinePass(0xFF0000FF, 1, 0.999f, 0.0f, 1.0f, 5.0f, 5.0f, depth, 1.0f, 100.0f));
    });
    const Image window = Window();
    EXPECT_NEAR(window.At(64, 60)[0], 255, 1);
    // Only the pixel on the far side is marked. If the near side were marked as well, the line
    // would be two pixels wide.
    EXPECT_EQ(window.At(63, 60)[0], 0);
    EXPECT_EQ(window.At(30, 60)[0], 0);
    EXPECT_EQ(window.At(100, 60)[0], 0);
}

TEST_F(DepthPasses, FocusStartZeroBlursEverything) {
    GFXTexture* blurred = Texture(Gray(16, 255));
    GFXTexture* depth = Texture(Gray(16, 0));
    // The blurred texture is blended over the black window, so full blur at alpha 0.5 reads as 255
    // * 0.5 = 128. Two distant pixels show that this holds across the window.
    Draw([&] { EXPECT_TRUE(mDevice->DrawDepthOfFieldPass(blurred, 1, 0.5f, depth, 1.0f, 100.0f, 0.0f, 0.9f)); });
    const Image window = Window();
    EXPECT_NEAR(window.At(5, 5)[0], 128, 1);
    EXPECT_NEAR(window.At(120, 90)[0], 128, 1);
    // A focus start nearer than the pixel: it is in focus and stays sharp.
    Draw([&] { EXPECT_TRUE(mDevice->DrawDepthOfFieldPass(blurred, 1, 0.5f, depth, 1.0f, 100.0f, 0.001f, 0.9f)); });
    // The pixel's depth of 0 lies below the focus start of 0.001, so the blurred texture gets no
    // weight and the cleared black remains.
    EXPECT_EQ(Window().At(5, 5)[0], 0);
    EXPECT_EQ(mDriver->TextureUnits[1].TextureName, 0u);
}

TEST_F(DepthPasses, PassesWithoutProgramsHereAnswerFalseSilently) {
    GFXTexture* color = Texture(Gray(16, 128));
    GFXTexture* depth = Texture(Gray(16, 0));
    const Matrix44 identity = Matrix44::Identity();
    ASSERT_TRUE(mDevice->BeginEffectPass());
    GLRecorder recorder(GLRecorder::kDriver);
    EXPECT_FALSE(mDevice->DrawMotionBlurPass(color, 0, 1.0f, depth, identity, identity));
    // 12 and 0 are included beside the multiples of 8 to show that an odd request is also refused
    // without a driver call.
    for (u32 samples : {8u, 16u, 24u, 32u, 12u, 0u}) {
        EXPECT_FALSE(mDevice->DrawAmbientOcclusionPass(0xFFFFFFFF, 0, 1.0f, 1.0f, 1.0f, 0.1f, 1.0f, 100.0f, samples,
                                                       depth, color, 1.0f, identity))
            << samples;
    }
    EXPECT_FALSE(mDevice->DrawDepthWritePass(depth));
    EXPECT_FALSE(mDevice->DrawColorDepthWritePass(color, depth));
    EXPECT_FALSE(mDevice->DrawMotionBlurPass(nullptr, 0, 1.0f, depth, identity, identity));
    // The recorder covers all the calls above, so none of them may bind or draw before it finds
    // that it has no program.
    EXPECT_TRUE(recorder.Calls().empty());
    EXPECT_EQ(mDriver->BoundFragmentProgram[1], 0u);
    ASSERT_TRUE(mDevice->EndEffectPass());
    // The occlusion pass must not create its noise texture on a call that ends in false.
    EXPECT_EQ(mDevice->NoiseTexture, nullptr);
}

TEST_F(DepthPasses, MissingTexturesAndDisabledPrograms) {
    GFXTexture* texture = Texture(Gray(4, 9));
    ASSERT_TRUE(mDevice->BeginEffectPass());
    GLRecorder recorder(GLRecorder::kDriver);
    EXPECT_FALSE(mDevice->DrawTextureQuad(nullptr, false));
    EXPECT_FALSE(mDevice->DrawBlurPassH(nullptr, 0, 1, 1));
    EXPECT_FALSE(mDevice->DrawAddTexturesPass(texture, 0, 1, nullptr, 1));
    EXPECT_FALSE(mDevice->DrawBloomExtractPass(texture, nullptr, 1, 0, 1));
    EXPECT_FALSE(mDevice->DrawDepthOfFieldPass(texture, 0, 1, nullptr, 1, 100, 0, 1));
    EXPECT_FALSE(mDevice->DrawDepthOutlinePass(0, 0, 1, 0, 1, 0, 0, nullptr, 1, 100));
    EXPECT_FALSE(mDevice->DrawDepthPackPass(nullptr, 1, 100));
    // The switch is put back before the bracket closes, so that EndEffectPass and the teardown run
    // with the device's own setting.
    const u8 saved = mDevice->FragmentProgramsEnabled;
    mDevice->FragmentProgramsEnabled = 0;
    EXPECT_FALSE(mDevice->DrawBlurPassV(texture, 0, 1, 1));
    EXPECT_FALSE(mDevice->DrawContrastPass(texture, 0, 1));
    EXPECT_FALSE(mDevice->DrawWaveDistortionPass(texture, 0, 1, 0, 0, 1));
    // All textures are valid in this group, so only the disabled programs can be the reason for
    // the false answers.
    EXPECT_FALSE(mDevice->DrawDepthOfFieldPass(texture, 0, 1, texture, 1, 100, 0, 1));
    mDevice->FragmentProgramsEnabled = saved;
    EXPECT_TRUE(recorder.Calls().empty());
    ASSERT_TRUE(mDevice->EndEffectPass());
}

// ---- reference images ----

TEST_F(EffectPassDraws, GeneratedImageMatchesItsReferences) {
    const std::string folder = "EngineCore/LowLevel/Graphics/GFXDevice/references/";
    GFXTexture* source = Texture(TestImage(128));
    GFXTexture* map = Texture(Image::Make(32, 32, [](u32 x, u32 y) {
        // The sine and cosine keep the map between 7 and 247, which fits a byte and swings evenly
        // around the neutral 127.
        const float fx = std::sin(static_cast<float>(x) * 0.4f);
        const float fy = std::cos(static_cast<float>(y) * 0.3f);
        return Rgba{static_cast<u8>(127.0f + 120.0f * fx), static_cast<u8>(127.0f + 120.0f * fy), 0, 255};
    }));
    std::string why;

    // As large as the window, so the second pass of the pair also reads texel for pixel.
    GFXTexture* half = RenderTexture(128);
    ASSERT_TRUE(mDevice->SetTextureRenderTarget(half));
    Draw([&] { EXPECT_TRUE(mDevice->DrawBlurPassH(source, 0, 1.0f, 2.0f)); });
    // The target has to be switched back before the next draw samples this texture: reading a
    // texture while rendering into it is undefined in GL.
    ASSERT_TRUE(mDevice->SetDefaultRenderTarget());
    Draw([&] { EXPECT_TRUE(mDevice->DrawBlurPassV(half, 0, 1.0f, 2.0f)); });
    // Window() returns the bottom row first, while the reference is compared top row first, hence
    // the flip.
    EXPECT_TRUE(MatchReference(folder + "effect-blur-pair.png", TopDown(Window()), &why)) << why;

    // Speed 0 again takes the clock out of the picture; any other speed would give a different
    // image on each run.
    Draw([&] { EXPECT_TRUE(mDevice->DrawWaveDistortionPass(source, 0, 1.0f, 0.03f, 0.0f, 12.0f)); });
    EXPECT_TRUE(MatchReference(folder + "effect-wave.png", TopDown(Window()), &why)) << why;

    Draw([&] { EXPECT_TRUE(mDevice->DrawMapDistortionPass(source, 0, 1.0f, 0.04f, map, 0, 0, 2, 2, 0, 0)); });
    EXPECT_TRUE(MatchReference(folder + "effect-map.png", TopDown(Window()), &why)) << why;
}

}  // namespace
