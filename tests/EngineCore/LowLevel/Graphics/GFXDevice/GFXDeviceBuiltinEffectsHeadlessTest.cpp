// Effect passes drawn with the built-in program texts where the stand-in
// texts of the pass tests have nothing to compare: the colour lookups.

#include <gtest/gtest.h>

#include "EngineCore/LowLevel/Graphics/GFXDevice/GFXDevice.h"
#include "GFXDeviceEffectHeadlessFixture.h"

namespace {

using effect_test::EffectPasses;
using effect_test::Image;
using effect_test::Rgba;

class BuiltinEffectsHeadless : public EffectPasses {
protected:
    void SetUp() override {
        EffectPasses::SetUp();
        GFXDevice::ResetSpecialProgramTexts();
    }
};

// A flat texture that says it has slices: this device keeps lookups 2D.
class LookupStandIn : public GFXTexture {
public:
    using GFXTexture::SetDepth;
};

// A 4 x 4 lookup whose texel (i, j) holds (i x 60 + base, j x 60, blue).
LookupStandIn* Lookup(std::vector<GFXTexture*>* keep, u8 base, u8 blue) {
    LookupStandIn* lookup = MEM_NEW(kMemoryTagNone, LookupStandIn);
    keep->push_back(lookup);
    const Image texels = Image::Make(4, 4, [base, blue](u32 x, u32 y) {
        return Rgba{static_cast<u8>(x * 60 + base), static_cast<u8>(y * 60), blue, 255};
    });
    EXPECT_TRUE(lookup->CreateRGBA(4, 4, 1, 0, 0, 0, texels.rgba.data(), 3, 1));
    lookup->SetDepth(4);
    return lookup;
}

TEST_F(BuiltinEffectsHeadless, ColorLookupGradesThroughItsTexelCentres) {
    // Red 64 and green 192 fall in the texel centres 1 and 2 of a 4-wide
    // lookup: coordinate = c x 3/4 + 1/8.
    GFXTexture* source = Texture(Image::Uniform(16, 16, {64, 192, 10, 255}));
    LookupStandIn* a = Lookup(&mTextures, 0, 200);
    LookupStandIn* b = Lookup(&mTextures, 10, 40);
    const struct {
        const GFXTexture* a;
        const GFXTexture* b;
        float weight;
        Rgba expected;
    } cases[] = {
        {a, nullptr, 1.0f, {60, 120, 200, 255}},
        {nullptr, b, 0.0f, {70, 120, 40, 255}},
        // Both: lerp(B, A, weight) at full strength.
        {a, b, 0.25f, {68, 120, 80, 255}},
    };
    for (const auto& c : cases) {
        Draw([&] { EXPECT_TRUE(mDevice->DrawColorLookupPass(source, 1.0f, c.a, c.b, c.weight, 0)); });
        const auto p = Window().At(8, 8);
        EXPECT_NEAR(p[0], c.expected.r, 1) << c.weight;
        EXPECT_NEAR(p[1], c.expected.g, 1) << c.weight;
        EXPECT_NEAR(p[2], c.expected.b, 1) << c.weight;
    }
}

}  // namespace
