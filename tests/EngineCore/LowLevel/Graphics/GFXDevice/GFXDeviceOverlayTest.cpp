// Overlay draws on the GL recorder's fake: which buffer each draw takes
// (cached quads and discs, the ring and its wrap), the blending rule, the
// vertices written for quads, outlines, shapes and text.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "../GFXDriverFixture.h"
#include "EngineCore/Kernel/ResourceFactory.h"
#include "EngineCore/LowLevel/Graphics/GFXFont.h"
#include "EngineCore/LowLevel/Graphics/GFXMaterial.h"
#include "EngineCore/LowLevel/Graphics/GFXTexture.h"
#include "EngineCore/LowLevel/Graphics/GFXVertexBuffer.h"
#include "support/OverlayFonts.h"
#include "support/OverlayProgramTexts.h"
#include "support/SpecialProgramTexts.h"

namespace {

using Strings = std::vector<std::string>;
using D = GFXDeviceGLES2;

// Holds only the four values the tests compare. Written() copies each pair with one eight-byte
// memcpy, so x and y, and u and v, must stay adjacent. The closed-outline test compares whole
// structs with memcmp, so a field added here would need filling too.
struct OverlayVertex {
    float x, y, u, v;
};

// Every test gets a device with program texts and texture limits but no open bracket; a test calls
// BeginOverlay itself. Tests may return with the bracket still open, because TearDown closes it.
class OverlayTest : public DriverFixture {
protected:
    // The base set-up comes first since everything after it uses Device() or mRecorder. The
    // program texts must be in place before a test opens a bracket, as BeginOverlay returns false
    // without them.
    void SetUp() override {
        DriverFixture::SetUp();
        InstallSpecialProgramTexts();
        InstallOverlayProgramTexts();
        // Textures need a size limit; odd sizes a limited support.
        Device()->Caps.MaxTextureUnits = 8;
        Device()->Caps.MaxTextureSize = 4096;
        Device()->Caps.NonPowerOfTwoLimited = 1;
        Device()->Caps.MaxTextureSizeLimited = 4096;
        mRecorder.KeepOnly({"gl"});
    }
    // Textures and the font go first, then the bracket, the programs and the rings, and the base
    // fixture last because all the calls before it need the device. EndOverlay also runs here
    // after tests that closed the bracket themselves or never got one open, so it has to accept
    // that.
    void TearDown() override {
        for (GFXTexture* t : mTextures) {
            t->Release();
        }
        if (mFont != nullptr) {
            mFont->Release();
        }
        Device()->EndOverlay();
        Device()->ReleaseShaderPrograms();
        RemoveSpecialProgramTexts();
        Device()->ReleaseRingsAndCaches();
        DriverFixture::TearDown();
    }

    GFXDevice* Dev() { return Device(); }
    // This is a reference to the live ring, so First and End change with the next ring draw. Tests
    // that compare before and after copy End into a local first.
    const DynamicVertexRing& Ring() { return Dev()->Rings[GFXDevice::kRingOverlay]; }
    // The last range the ring wrote, vertex by vertex.
    std::vector<OverlayVertex> Written() {
        // A draw from a cached buffer leaves the ring's range alone, so after one this still
        // returns the vertices of the last draw that used the ring. A text with several pages
        // leaves only its last batch here.
        const DynamicVertexRing& ring = Ring();
        const GFXVertexBuffer* b = ring.Buffer;
        std::vector<OverlayVertex> out;
        for (u32 i = ring.First; i < ring.End; ++i) {
            // The ring's vertices are wider than OverlayVertex: four of them take 80 bytes in the
            // wrap test, so 20 bytes each. That is why the copy goes by stride and layout offsets
            // instead of taking the range as one block.
            const u8* at = b->GetData() + i * b->GetStride();
            OverlayVertex v;
            std::memcpy(&v.x, at + b->GetLayout().position, 8);
            std::memcpy(&v.u, at + b->GetLayout().texCoord0, 8);
            out.push_back(v);
        }
        return out;
    }
    GFXTexture* Texture(u16 width, u16 height, bool alpha) {
        GFXTexture* t =
            static_cast<GFXTexture*>(ResourceFactory::GetInstance()->CreateTemporaryResource(GFXTexture::kType));
        // All texels are 0xFF, so whether a texture blends depends on its format and not on what
        // is in it. The buffer has four bytes a texel for both formats, 64 bytes for a 4 by 4
        // texture.
        std::vector<u8> texels(width * height * 4, 0xFF);
        // The driver makes odd sizes only with full support.
        const u8 full = Dev()->Caps.NonPowerOfTwo;
        Dev()->Caps.NonPowerOfTwo = 1;
        if (alpha) {
            t->CreateRGBA(width, height, 1, 0, 0, 0, texels.data(), 3, 1);
        } else {
            t->CreateRGB(width, height, 1, 0, 0, 0, texels.data(), 1, 1);
        }
        // The capability goes back to its earlier value because the draw reads it again: the same
        // odd texture is drawn with and without full support in the texel mode test.
        Dev()->Caps.NonPowerOfTwo = full;
        mTextures.push_back(t);
        return t;
    }
    // The defaults describe an opaque white, filled, unrotated and uncropped quad with the whole
    // texture range, which is drawn from the cached buffer. A test that wants ring vertices
    // changes one field, such as a crop or, for an outline, the rotation.
    static GFXDevice::OverlayQuad Quad(const float* min, const float* max) {
        GFXDevice::OverlayQuad q = {};
        q.min = min;
        q.max = max;
        q.filled = 1;
        q.color = 0xFFFFFFFF;
        q.width = 1.0f;
        q.height = 1.0f;
        q.clampU = q.clampV = 1;
        q.filterMode = 4;
        return q;
    }
    // The text is left-aligned with all letters visible, since visibleEnd is exclusive and 0xFFFF
    // lies past the short texts. With 0xFFFF as cursor a short text gives one draw call, its glyph
    // batch, and no cursor line.
    static GFXDevice::OverlayTextStyle Style(GFXFont* font) {
        GFXDevice::OverlayTextStyle s = {};
        s.font = font;
        s.color = 0x808080FF;
        s.textHeight = 1.0f;
        s.horizontalAlignment = 1;
        s.verticalAlignment = 1;
        s.cursor = 0xFFFF;
        s.visibleEnd = 0xFFFF;
        return s;
    }
    // Reads the value the driver has noted for a state slot, which lets a test check a state
    // without searching the recorded calls.
    u32 Pending(u32 slot) const { return mDriver.PendingState[slot]; }

    // Texture() puts each texture here and TearDown releases it, so a test must not release one
    // itself.
    std::vector<GFXTexture*> mTextures;
    // Released by TearDown when set. A test that makes a further font, as the paged one does,
    // keeps its own pointer and releases it.
    GFXFont* mFont = nullptr;
};

// The shared square is centred on the origin, so a rotation about its centre adds no translation
// to the world matrix.
const float kLow[2] = {-0.5f, -0.5f};
const float kHigh[2] = {0.5f, 0.5f};

TEST_F(OverlayTest, BracketSetsTheModeAndEndClosesIt) {
    GFXDevice* d = Dev();
    // Lights filed and a material bound before the bracket do not reach it.
    const GFXLightRecord light = {GFXLightRecord::kTypePoint, 0, {0, 0, 0}, 1.0f, 0xFFFFFFFF};
    d->AddLight(&light);
    GFXMaterial* material = nullptr;
    ASSERT_TRUE(GFXMaterial::Create(&material));
    d->SetBoundMaterial(material);
    ASSERT_TRUE(d->BeginOverlay(false, 1.0f));
    // The light was filed in the point list just before the bracket, so a count of 0 shows that
    // BeginOverlay emptied the list and not that it was never filled.
    EXPECT_EQ(d->LightSets[0][kLightListPoint].GetCount(), 0u);
    EXPECT_EQ(d->DynamicRangeFlags[GFXDevice::kRangeOverlay], 1u);
    EXPECT_EQ(d->BoundVertexBuffer, Ring().Buffer);
    EXPECT_GE(Ring().Buffer->GetCount(), 4096u);
    EXPECT_EQ(Pending(38), 1u);
    EXPECT_EQ(Pending(D::kDepthTest), 0u);
    EXPECT_EQ(Pending(D::kBlendEnable), 1u);
    EXPECT_EQ(Pending(25), 0x8000000u);
    EXPECT_EQ(Pending(27), 0x100u);
    ASSERT_TRUE(d->EndOverlay());
    EXPECT_EQ(d->DynamicRangeFlags[GFXDevice::kRangeOverlay], 0u);
    EXPECT_EQ(d->BoundVertexBuffer, nullptr);
    EXPECT_EQ(d->BoundMaterial, nullptr);
    // The test's own reference goes only after the check that EndOverlay has unbound the material,
    // so the device does not point at it when it is released.
    material->Release();
    EXPECT_EQ(Pending(38), 0u);
    EXPECT_EQ(mDriver.CurrentProgram, 0u);
}

TEST_F(OverlayTest, BeginFailsWithoutTheOverlayPrograms) {
    RemoveSpecialProgramTexts();
    EXPECT_FALSE(Dev()->BeginOverlay(false, 1.0f));
}

TEST_F(OverlayTest, FadeAndPlainQuadsDrawTheCachedQuadAndUploadNothing) {
    GFXDevice* d = Dev();
    ASSERT_TRUE(d->DrawFade(0x80FF4000, 0.5f));  // makes the cached quad
    mRecorder.Clear();
    ASSERT_TRUE(d->DrawFade(0x80FF4000, 0.5f));
    ASSERT_TRUE(d->BeginOverlay(false, 1.0f));
    mRecorder.Clear();
    // End is taken before the two draws. If it is unchanged afterwards, neither the filled quad
    // nor the outline went through the ring.
    const u32 end = Ring().End;
    ASSERT_TRUE(d->DrawOverlayQuad(Quad(kLow, kHigh)));
    GFXDevice::OverlayQuad outline = Quad(kLow, kHigh);
    outline.filled = 0;
    ASSERT_TRUE(d->DrawOverlayQuad(outline));
    // The prefix glBuffer matches both glBufferData and glBufferSubData, so an empty list rules
    // out full and partial uploads alike.
    EXPECT_TRUE(mRecorder.CallsStartingWith("glBuffer").empty());
    // Both draws start at vertex 0: the fan takes four corners and the line strip a fifth vertex,
    // which it needs to come back to the first corner.
    EXPECT_EQ(mRecorder.CallsStartingWith("glDrawArrays"),
              (Strings{"glDrawArrays(GL_TRIANGLE_FAN, 0, 4)", "glDrawArrays(GL_LINE_STRIP, 0, 5)"}));
    EXPECT_EQ(Ring().End, end);
    EXPECT_EQ(d->BoundVertexBuffer, Ring().Buffer) << "the ring is bound again";
    // The fade's colour: red, green and blue halved, alpha from the opacity.
    d->EndOverlay();
    ASSERT_TRUE(d->DrawFade(0xFF000000, 1.0f));
    // Opacity 1 gives alpha 0xFF whatever the alpha byte of the colour passed in, here 00. Red
    // 0xFF halves to 127.5 and is cut to 0x7F. A fully opaque fade also turns blending off.
    EXPECT_EQ(Pending(D::kEmissiveColor), 0x7F0000FFu);
    EXPECT_EQ(Pending(D::kBlendEnable), 0u);
    ASSERT_TRUE(d->DrawFade(0xFFFFFF00, 0.5f));
    EXPECT_EQ(Pending(D::kEmissiveColor), 0x7F7F7F7Fu);
    ASSERT_TRUE(d->DrawFade(0xFFFFFF00, -3.0f));
    // A negative opacity is clamped to 0. Without the clamp, -3 times 255 could wrap into some
    // visible alpha when cut to a byte.
    EXPECT_EQ(Pending(D::kEmissiveColor) & 0xFF, 0u);
}

TEST_F(OverlayTest, RotatedOutlineWritesFiveRingVertices) {
    GFXDevice* d = Dev();
    ASSERT_TRUE(d->BeginOverlay(false, 1.0f));
    mRecorder.Clear();
    GFXDevice::OverlayQuad q = Quad(kLow, kHigh);
    q.filled = 0;
    // The rotation alone moves the outline from the cached buffer to the ring; the same outline
    // without it uploads nothing in the test above.
    q.rotation = 0.3f;
    ASSERT_TRUE(d->DrawOverlayQuad(q));
    const std::vector<OverlayVertex> v = Written();
    ASSERT_EQ(v.size(), 5u);
    // The comparison is exact because the fifth vertex must close the strip on the very same
    // point; a rounding difference could leave a gap at the corner.
    EXPECT_EQ(v[4].x, v[0].x);
    EXPECT_EQ(v[4].y, v[0].y);
    EXPECT_EQ(mRecorder.CallsStartingWith("glDrawArrays"),
              (Strings{"glDrawArrays(GL_LINE_STRIP, " + std::to_string(Ring().First) + ", 5)"}));
    // The world matrix turns about the centre (0, 0).
    EXPECT_NEAR(d->WorldMatrix.m[12], 0.0f, 1e-6f);
    // Elements 0 and 1 hold the cosine and sine of the turn, so atan2 gives the angle back. The
    // absolute value accepts a turn in either direction.
    EXPECT_NEAR(std::fabs(std::atan2(d->WorldMatrix.m[1], d->WorldMatrix.m[0])), 0.3f, 1e-5f);
}

TEST_F(OverlayTest, RingRestartsAtZeroWhenADrawDoesNotFitAndKeepsItsEnd) {
    GFXDevice* d = Dev();
    ASSERT_TRUE(d->BeginOverlay(false, 1.0f));
    DynamicVertexRing& ring = d->Rings[GFXDevice::kRingOverlay];
    const u32 size = ring.Buffer->GetCount();
    ring.End = size - 4;  // 4 more would reach the end
    mRecorder.Clear();
    GFXDevice::OverlayQuad q = Quad(kLow, kHigh);
    // The crop keeps this quad out of the cache, so each draw writes four vertices to the ring.
    q.cropLeft = 0.25f;
    ASSERT_TRUE(d->DrawOverlayQuad(q));
    EXPECT_EQ(ring.First, 0u);
    EXPECT_EQ(ring.End, 4u);
    EXPECT_EQ(mRecorder.CallsStartingWith("glBufferData").size(), 1u) << "a restart orphans the buffer";
    mRecorder.Clear();
    ASSERT_TRUE(d->DrawOverlayQuad(q));
    EXPECT_EQ(ring.First, 4u);
    EXPECT_EQ(ring.End, 8u);
    EXPECT_TRUE(mRecorder.CallsStartingWith("glBufferData").empty());
    // The second quad is appended: it starts at vertex 4, and at 20 bytes a vertex that is offset
    // 80 and size 80. Only a restart may replace the whole buffer, since earlier draws may still
    // be reading the range before it.
    EXPECT_EQ(mRecorder.CallsStartingWith("glBufferSubData"),
              (Strings{"glBufferSubData(GL_ARRAY_BUFFER, 80, 80)"}));
    // The end persists across brackets.
    d->EndOverlay();
    ASSERT_TRUE(d->BeginOverlay(false, 1.0f));
    // Opening a bracket must not rewind the ring. Starting again at 0 would overwrite vertices of
    // the previous bracket's draws without orphaning the buffer first.
    EXPECT_EQ(ring.End, 8u);
    ASSERT_TRUE(d->DrawOverlayQuad(q));
    EXPECT_EQ(ring.First, 8u);
}

TEST_F(OverlayTest, CropCutsTheQuadAndItsTextureAlike) {
    GFXDevice* d = Dev();
    ASSERT_TRUE(d->BeginOverlay(false, 1.0f));
    const float low[2] = {-1.0f, -1.0f};
    const float high[2] = {1.0f, 1.0f};
    GFXDevice::OverlayQuad q = Quad(low, high);
    q.cropLeft = 0.25f;
    q.cropTop = 0.5f;
    ASSERT_TRUE(d->DrawOverlayQuad(q));
    const std::vector<OverlayVertex> v = Written();
    ASSERT_EQ(v.size(), 4u);
    // The quad is 2 wide, so a left crop of 0.25 moves its left edge by 0.5, from -1 to -0.5, and
    // u from 0 to 0.25. The top crop of 0.5 takes 1 off the height: y goes from 1 to 0, and v from
    // 1 to 0.5.
    EXPECT_FLOAT_EQ(v[0].x, -0.5f);
    EXPECT_FLOAT_EQ(v[0].u, 0.25f);
    EXPECT_FLOAT_EQ(v[2].x, 1.0f);
    EXPECT_FLOAT_EQ(v[2].y, 0.0f);
    EXPECT_FLOAT_EQ(v[2].v, 0.5f);
    EXPECT_EQ(d->PrimitiveType, 2u);
}

// In mode 0 a quad blends if its alpha is below 255, its texture has an alpha channel, or it is an
// outline. Modes 1, 2 and 7 blend even for an opaque white filled quad.
TEST_F(OverlayTest, BlendingFollowsAlphaTextureAndMode) {
    GFXDevice* d = Dev();
    ASSERT_TRUE(d->BeginOverlay(false, 1.0f));
    GFXTexture* rgba = Texture(4, 4, true);
    GFXTexture* rgb = Texture(4, 4, false);
    struct Case {
        const char* name;
        u32 color;
        u8 mode;
        GFXTexture* texture;
        u8 filled;
        u32 blend;
        u32 source;
        u32 destination;
    };
    // Mode 7 keeps the factors the mode 2 case left.
    const Case cases[] = {
        {"opaque white", 0xFFFFFFFF, 0, nullptr, 1, 0, 0, 0},
        {"alpha 254", 0xFFFFFFFE, 0, nullptr, 1, 1, D::kBlendSourceAlpha, D::kBlendOneMinusSourceAlpha},
        {"RGBA8 texture", 0xFFFFFFFF, 0, rgba, 1, 1, D::kBlendSourceAlpha, D::kBlendOneMinusSourceAlpha},
        {"RGB8 texture", 0xFFFFFFFF, 0, rgb, 1, 0, 0, 0},
        {"outline", 0xFFFFFFFF, 0, nullptr, 0, 1, D::kBlendSourceAlpha, D::kBlendOneMinusSourceAlpha},
        {"multiply", 0xFFFFFFFF, 1, nullptr, 1, 1, D::kBlendZero, D::kBlendSourceColor},
        {"additive", 0xFFFFFFFF, 2, nullptr, 1, 1, D::kBlendSourceAlpha, D::kBlendOne},
        {"mode 7", 0xFFFFFFFF, 7, nullptr, 1, 1, D::kBlendSourceAlpha, D::kBlendOne},
    };
    for (const Case& c : cases) {
        GFXDevice::OverlayQuad q = Quad(kLow, kHigh);
        q.color = c.color;
        q.blendMode = c.mode;
        q.texture = c.texture;
        q.filled = c.filled;
        ASSERT_TRUE(d->DrawOverlayQuad(q)) << c.name;
        EXPECT_EQ(Pending(D::kBlendEnable), c.blend) << c.name;
        // With blending off the factors have no effect, so they are not compared and the zeros in
        // those rows are only fillers.
        if (c.blend != 0) {
            EXPECT_EQ(Pending(D::kBlendSource), c.source) << c.name;
            EXPECT_EQ(Pending(D::kBlendDestination), c.destination) << c.name;
        }
    }
}

// Needs no device, so it does not use the fixture. The sweep checks each number from 0 to 39, so a
// format missing from the list must report no alpha. A null texture has none either, which lets an
// untextured opaque quad draw without blending.
TEST(OverlayTexture, HasAlphaByPixelFormat) {
    const u8 withAlpha[] = {3, 5, 7, 9, 12, 13, 20, 21, 26, 27, 28};
    for (u32 format = 0; format < 40; ++format) {
        bool expected = false;
        for (u8 f : withAlpha) {
            expected = expected || f == format;
        }
        EXPECT_EQ(GFXTexture::FormatHasAlpha(format), expected) << format;
    }
    EXPECT_FALSE(GFXTexture::FormatHasAlpha(23)) << "ETC1";
    EXPECT_FALSE(GFXTexture::FormatHasAlpha(11)) << "DXT1";
    EXPECT_FALSE(GFXTexture::HasAlpha(nullptr));
}

TEST_F(OverlayTest, TexelModeOnlyForNonPowerOfTwoWithoutFullSupport) {
    GFXDevice* d = Dev();
    ASSERT_TRUE(d->BeginOverlay(false, 1.0f));
    GFXTexture* odd = Texture(6, 10, true);
    GFXTexture* even = Texture(8, 16, true);
    // Checks the premise of the table: a 6 by 10 texture must carry the flag, or the rows for it
    // would prove nothing.
    ASSERT_NE(odd->GetStateFlags() & GFXTexture::kStateNotPowerOfTwo, 0);
    struct Case {
        GFXTexture* texture;
        u8 fullSupport;
        u8 mode;
        u64 fragment;
    };
    // Texel mode picks the program one above the normal one: 61 instead of 60 in mode 0, and 85
    // instead of 84 in mode 1. Full support, a power-of-two size or no texture at all keeps the
    // normal program.
    const Case cases[] = {{odd, 0, 0, 61}, {odd, 0, 1, 85}, {odd, 1, 0, 60}, {even, 0, 1, 84}, {nullptr, 0, 0, 60}};
    for (const Case& c : cases) {
        d->Caps.NonPowerOfTwo = c.fullSupport;
        GFXDevice::OverlayQuad q = Quad(kLow, kHigh);
        q.texture = c.texture;
        q.blendMode = c.mode;
        // The crop sends the quad to the ring, so Written() returns this draw's vertices. With a 6
        // texel width it also gives the expected u, 0.5 times 6.
        q.cropLeft = 0.5f;
        ASSERT_TRUE(d->DrawOverlayQuad(q));
        EXPECT_EQ(mDriver.BoundFragmentProgram[1], c.fragment);
        if (c.fragment == 61) {
            // Texel coordinates: u from half the width.
            EXPECT_FLOAT_EQ(Written()[0].u, 3.0f);
            EXPECT_FLOAT_EQ(Written()[2].v, 10.0f);
        }
    }
}

// A corner or angle that is not finite counts as nothing to draw and not as a failure, so the
// calls return true and only the recorder shows that they were skipped.
TEST_F(OverlayTest, NonFiniteCornersDrawNothing) {
    GFXDevice* d = Dev();
    ASSERT_TRUE(d->BeginOverlay(false, 1.0f));
    mRecorder.Clear();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const float bad[2] = {nan, 0.0f};
    const float huge[2] = {inf, 1.0f};
    GFXDevice::OverlayQuad q = Quad(bad, kHigh);
    EXPECT_TRUE(d->DrawOverlayQuad(q));
    q = Quad(kLow, huge);
    EXPECT_TRUE(d->DrawOverlayQuad(q));
    EXPECT_TRUE(d->DrawOverlayRoundedQuad(q, 0.1f));
    EXPECT_TRUE(d->DrawOverlayEllipse(Quad(kLow, kHigh), nan, 1.0f));
    EXPECT_TRUE(d->DrawOverlayEllipse(Quad(kLow, kHigh), 0.0f, inf));
    GFXDevice::OverlayTextStyle s = Style(nullptr);
    mFont = MakeCellFont(0.5f);
    s.font = mFont;
    EXPECT_TRUE(d->DrawOverlayText(bad, kHigh, 0.0f, "abc", s));
    q = Quad(kLow, kHigh);
    // The corners are finite here, so the quad is drawn. NaN equals nothing, not even itself, so a
    // cache that compares values could never find such an entry again; the cache must stay empty.
    q.u = nan;
    EXPECT_TRUE(d->DrawOverlayQuad(q));  // the ring, not the cache
    EXPECT_EQ(d->QuadBufferCache.GetCount(), 0u);
    // The one draw is the quad with the NaN texture coordinate; the six calls before it left none.
    EXPECT_EQ(mRecorder.CallsStartingWith("glDrawArrays").size(), 1u);
}

TEST_F(OverlayTest, LineWritesTwoVerticesAsLines) {
    GFXDevice* d = Dev();
    ASSERT_TRUE(d->BeginOverlay(false, 1.0f));
    const float from[2] = {-0.25f, 0.5f};
    const float to[2] = {0.75f, -0.5f};
    // The last argument is the blend mode: 2 is additive as for quads, hence the destination
    // factor One. The colour arrives unchanged, while a fade halves it.
    ASSERT_TRUE(d->DrawOverlayLine(from, to, 0x11223344, 2));
    const std::vector<OverlayVertex> v = Written();
    ASSERT_EQ(v.size(), 2u);
    EXPECT_EQ(v[0].x, -0.25f);
    EXPECT_EQ(v[1].y, -0.5f);
    EXPECT_EQ(d->PrimitiveType, 3u);
    EXPECT_EQ(Pending(D::kEmissiveColor), 0x11223344u);
    EXPECT_EQ(Pending(D::kBlendDestination), D::kBlendOne);
}

// [SECTION] Shapes

TEST_F(OverlayTest, RoundedRectangleOnWideViewportHasCircularEnds) {
    GFXDevice* d = Dev();
    ASSERT_TRUE(d->BeginOverlay(false, 1.0f));
    // The factor is set before the draw because it squeezes the corner radius in x: 0.1 times
    // 0.5625 gives 0.05625.
    d->AspectFactor = 0.5625f;
    const float low[2] = {-0.5f, -0.1f};
    const float high[2] = {0.5f, 0.1f};
    GFXDevice::OverlayQuad q = Quad(low, high);
    ASSERT_TRUE(d->DrawOverlayRoundedQuad(q, 0.5f));
    const std::vector<OverlayVertex> v = Written();
    // The fan has a centre, four arcs of nine vertices and a closing copy of the first rim vertex:
    // 1 + 36 + 1 = 38. The first arc is vertices 1 to 9, from the right edge up to the top edge.
    ASSERT_EQ(v.size(), 38u);
    EXPECT_EQ(d->PrimitiveType, 2u);
    EXPECT_FLOAT_EQ(v[0].x, 0.0f);
    EXPECT_FLOAT_EQ(v[0].u, 0.5f);
    // ry = 0.1, rx = 0.05625: the right end is a half ellipse about
    // (0.44375, 0), a half circle in pixels.
    EXPECT_FLOAT_EQ(v[1].x, 0.5f);
    EXPECT_NEAR(v[1].y, 0.0f, 1e-6f);
    EXPECT_NEAR(v[9].x, 0.44375f, 1e-3f);
    EXPECT_NEAR(v[9].y, 0.1f, 1e-3f);
    for (const OverlayVertex& p : v) {
        // Each vertex right of the arc centre has to satisfy the ellipse equation with radii
        // 0.05625 and 0.1. Vertices further left belong to the other end and are passed over.
        if (p.x > 0.44375f) {
            const float dx = (p.x - 0.44375f) / 0.05625f;
            EXPECT_NEAR(dx * dx + p.y / 0.1f * p.y / 0.1f, 1.0f, 0.01f);
        }
    }
    EXPECT_NEAR(v[37].x, v[1].x, 1e-5f);
    EXPECT_NEAR(v[37].y, v[1].y, 1e-5f);

    // Radius 0 collapses every arc onto its corner: a rectangle outline.
    q.filled = 0;
    ASSERT_TRUE(d->DrawOverlayRoundedQuad(q, 0.0f));
    const std::vector<OverlayVertex> o = Written();
    // The outline has no centre vertex: 36 on the arcs and one to close it. The nine vertices of
    // an arc share a corner, so k / 9 picks it; k = 20 gives 2, the lower left corner.
    ASSERT_EQ(o.size(), 37u);
    EXPECT_EQ(d->PrimitiveType, 4u);
    const float corners[4][2] = {{0.5f, 0.1f}, {-0.5f, 0.1f}, {-0.5f, -0.1f}, {0.5f, -0.1f}};
    for (u32 k = 0; k < 36; ++k) {
        EXPECT_FLOAT_EQ(o[k].x, corners[k / 9][0]) << k;
        EXPECT_FLOAT_EQ(o[k].y, corners[k / 9][1]) << k;
    }
    EXPECT_FLOAT_EQ(o[36].x, 0.5f);
    EXPECT_FLOAT_EQ(o[36].y, 0.1f);

    // No width: nothing at all.
    const u32 end = Ring().End;
    // The right edge equals the left one, -0.5, so the width is zero. The call still succeeds but
    // must not take any ring space.
    const float flat[2] = {-0.5f, -0.1f};
    EXPECT_TRUE(d->DrawOverlayRoundedQuad(Quad(low, flat), 0.1f));
    EXPECT_EQ(Ring().End, end);
}

TEST_F(OverlayTest, EllipseArcsCropsAndClosedOutline) {
    GFXDevice* d = Dev();
    ASSERT_TRUE(d->BeginOverlay(false, 1.0f));
    const float low[2] = {-0.4f, -0.2f};
    const float high[2] = {0.4f, 0.2f};
    GFXDevice::OverlayQuad q = Quad(low, high);

    // Upper half disc: 34 vertices, none below the centre.
    ASSERT_TRUE(d->DrawOverlayEllipse(q, 0.0f, kPi));
    std::vector<OverlayVertex> v = Written();
    // A fan of 34 is the centre and 33 rim points, that is 32 segments, whatever part of the
    // ellipse the angles cover.
    ASSERT_EQ(v.size(), 34u);
    for (const OverlayVertex& p : v) {
        // The small tolerance is needed because the sine of pi as a float is not exactly zero and
        // may fall just below it.
        EXPECT_GE(p.y, -1e-6f);
    }
    EXPECT_NEAR(v[33].x, -0.4f, 1e-5f);

    // Crop top 0.5 presses the upper half onto y = 0.
    q.cropTop = 0.5f;
    ASSERT_TRUE(d->DrawOverlayEllipse(q, 0.0f, 2.0f * kPi));
    v = Written();
    // Vertices above the cut are moved onto it and not dropped, so the count stays at 34. The cut
    // lies at half the height, y = 0, where v is 0.5.
    ASSERT_EQ(v.size(), 34u);
    u32 below = 0;
    for (const OverlayVertex& p : v) {
        EXPECT_LE(p.y, 1e-6f);
        EXPECT_LE(p.v, 0.5f + 1e-6f);
        below += p.y < -0.1f;
    }
    // Makes sure the lower half was not flattened as well. With 32 even steps, rim points 19 to 29
    // lie below -0.1, eleven in all.
    EXPECT_GT(below, 8u);
    q.cropTop = 0.0f;

    // A closed outline from pi/2 to 5 pi/2.
    q.filled = 0;
    ASSERT_TRUE(d->DrawOverlayEllipse(q, kPi / 2.0f, 5.0f * kPi / 2.0f));
    v = Written();
    ASSERT_EQ(v.size(), 34u);
    EXPECT_EQ(d->PrimitiveType, 4u);
    // The last vertex has to be a bitwise copy of the first. Computing it from 5 pi/2 could round
    // differently from pi/2 and leave the outline open.
    EXPECT_EQ(std::memcmp(&v[33], &v[0], sizeof(OverlayVertex)), 0);
    EXPECT_NEAR(v[0].y, 0.2f, 1e-6f);
    // An open arc has 33.
    ASSERT_TRUE(d->DrawOverlayEllipse(q, 0.0f, 1.0f));
    EXPECT_EQ(Written().size(), 33u);
}

TEST_F(OverlayTest, FullEllipseTakesTheCachedDiscUnlessRotated) {
    GFXDevice* d = Dev();
    ASSERT_TRUE(d->BeginOverlay(false, 1.0f));
    GFXDevice::OverlayQuad q = Quad(kLow, kHigh);
    ASSERT_TRUE(d->DrawOverlayEllipse(q, 0.0f, 2.0f * kPi));
    mRecorder.Clear();
    // The first ellipse filled the cache and was cleared from the records, so what follows belongs
    // to the second draw alone: no upload, no ring space, and still one cache entry.
    const u32 end = Ring().End;
    ASSERT_TRUE(d->DrawOverlayEllipse(q, 0.0f, 2.0f * kPi));
    EXPECT_TRUE(mRecorder.CallsStartingWith("glBuffer").empty());
    EXPECT_EQ(mRecorder.CallsStartingWith("glDrawArrays"), (Strings{"glDrawArrays(GL_TRIANGLE_FAN, 0, 34)"}));
    EXPECT_EQ(Ring().End, end);
    EXPECT_EQ(d->EllipseBufferCache.GetCount(), 1u);
    q.rotation = 0.3f;
    ASSERT_TRUE(d->DrawOverlayEllipse(q, 0.0f, 2.0f * kPi));
    // The turned ellipse writes its 34 vertices to the ring. The sum holds because this bracket
    // has used far too little of the ring for a restart.
    EXPECT_EQ(Ring().End, end + 34);
    EXPECT_EQ(d->BoundVertexBuffer, Ring().Buffer);
}

// [SECTION] Text

class OverlayTextTest : public OverlayTest {
protected:
    void SetUp() override {
        OverlayTest::SetUp();
        mFont = MakeCellFont(1.0f);
        ASSERT_NE(mFont, nullptr);
        ASSERT_TRUE(Dev()->BeginOverlay(false, 1.0f));
        Dev()->AspectFactor = 0.5f;
    }
    // Glyph quads of the last page: six vertices each.
    std::vector<std::vector<OverlayVertex>> Quads() {
        const std::vector<OverlayVertex> v = Written();
        std::vector<std::vector<OverlayVertex>> out;
        // Within a glyph's six vertices the tests rely on index 0 being the lower left corner, 1
        // the upper left and 2 the upper right. A cursor line does not disturb the result, since
        // it comes from the cached outline.
        for (size_t i = 0; i + 6 <= v.size(); i += 6) {
            out.emplace_back(v.begin() + i, v.begin() + i + 6);
        }
        return out;
    }
    // A letter that is hidden or on another page keeps its place as a quad of zeros, which has no
    // area. So the index of a quad still matches its glyph. A real glyph at the origin has other
    // corners that are not zero.
    static bool Degenerate(const std::vector<OverlayVertex>& q) {
        for (const OverlayVertex& v : q) {
            if (v.x != 0 || v.y != 0 || v.u != 0 || v.v != 0) {
                return false;
            }
        }
        return true;
    }
    // Box (0, 0)-(1, 0.5) at aspect 0.5: line height 0.5, a glyph 0.25
    // across, four glyphs a line.
    const float mLow[2] = {0.0f, 0.0f};
    const float mHigh[2] = {1.0f, 0.5f};
};

TEST_F(OverlayTextTest, GlyphQuadsTakeTheirCellsAndTheWorldMatrixTheBox) {
    GFXDevice* d = Dev();
    GFXDevice::OverlayTextStyle s = Style(mFont);
    ASSERT_TRUE(d->DrawOverlayText(mLow, mHigh, 0.0f, "!A", s));
    const auto quads = Quads();
    ASSERT_EQ(quads.size(), 2u);
    // '!' is 33: column 1, row 2.
    const std::vector<OverlayVertex>& q = quads[0];
    // A cell is 1/16 of the texture each way. Rows count from the top while v grows upwards, so
    // row 2 runs from 1 - 3/16 at its bottom to 1 - 2/16 at its top.
    EXPECT_FLOAT_EQ(q[0].u, 1.0f / 16.0f);
    EXPECT_FLOAT_EQ(q[2].u, 2.0f / 16.0f);
    EXPECT_FLOAT_EQ(q[0].v, 1.0f - 3.0f / 16.0f);
    EXPECT_FLOAT_EQ(q[1].v, 1.0f - 2.0f / 16.0f);
    // Positions relative to the box corner: x 0 to 0.25, y 0 to 0.5.
    EXPECT_FLOAT_EQ(q[0].x, 0.0f);
    EXPECT_FLOAT_EQ(q[2].x, 0.25f);
    EXPECT_FLOAT_EQ(q[2].y, 0.5f);
    EXPECT_FLOAT_EQ(quads[1][0].x, 0.25f);
    EXPECT_EQ(d->PrimitiveType, 0u);
    EXPECT_EQ(mRecorder.CallsStartingWith("glDrawArrays").size(), 1u);
}

TEST_F(OverlayTextTest, VisibleRangeAndCarriageReturns) {
    GFXDevice* d = Dev();
    GFXDevice::OverlayTextStyle s = Style(mFont);
    const float high[2] = {4.0f, 0.5f};
    // The range includes its first index and excludes its end, so 2 to 5 shows c, d and e. The box
    // is 4 wide so that all six letters stay on one line.
    s.visibleFirst = 2;
    s.visibleEnd = 5;
    ASSERT_TRUE(d->DrawOverlayText(mLow, high, 0.0f, "abcdef", s));
    auto quads = Quads();
    ASSERT_EQ(quads.size(), 6u);
    for (u32 i = 0; i < 6; ++i) {
        EXPECT_EQ(Degenerate(quads[i]), i < 2 || i >= 5) << i;
    }
    EXPECT_FLOAT_EQ(quads[2][0].x, 0.5f) << "the third letter keeps its place";

    // Letter, carriage return, letter: two quads, side by side.
    s.visibleFirst = 0;
    s.visibleEnd = 0xFFFF;
    s.cursor = 2;  // the byte after the carriage return: the second letter
    mRecorder.Clear();
    ASSERT_TRUE(d->DrawOverlayText(mLow, high, 0.0f, "a\rb", s));
    quads = Quads();
    ASSERT_GE(quads.size(), 2u);
    // The carriage return gives no quad and no advance, so 'b' follows 'a' directly at 0.25,
    // although the cursor still counts the byte.
    EXPECT_FLOAT_EQ(quads[1][0].x, 0.25f);
    for (size_t i = 2; i < quads.size(); ++i) {
        EXPECT_TRUE(Degenerate(quads[i]));
    }
    EXPECT_EQ(quads.size(), 2u);
    // The cursor stands before 'b', a vertical line at x 0.25.
    EXPECT_FLOAT_EQ(d->WorldMatrix.m[12], 0.25f);
    // A zero x scale flattens the outline to a vertical line.
    EXPECT_FLOAT_EQ(d->WorldMatrix.m[0], 0.0f);
}

TEST_F(OverlayTextTest, AlignmentsPlaceTheExtremeColumns) {
    GFXDevice* d = Dev();
    GFXDevice::OverlayTextStyle s = Style(mFont);
    // "ab": width 1.0 glyph units = 0.5 across in a box 1 wide.
    struct Case {
        u8 align;
        float left;
        float right;
    };
    // The text leaves 0.5 of the box free: alignment 0 puts half of it on the left, 2 all of it.
    // Justify, 3, leaves a single line at the left because it is also the last, and the unknown
    // value 9 falls back to left.
    const Case cases[] = {{0, 0.25f, 0.75f}, {1, 0.0f, 0.5f}, {2, 0.5f, 1.0f}, {3, 0.0f, 0.5f}, {9, 0.0f, 0.5f}};
    for (const Case& c : cases) {
        s.horizontalAlignment = c.align;
        ASSERT_TRUE(d->DrawOverlayText(mLow, mHigh, 0.0f, "ab", s));
        const auto quads = Quads();
        ASSERT_EQ(quads.size(), 2u);
        EXPECT_FLOAT_EQ(quads[0][0].x, c.left) << int(c.align);
        EXPECT_FLOAT_EQ(quads[1][2].x, c.right) << int(c.align);
    }
}

TEST_F(OverlayTextTest, JustifyStretchesWrappedLinesButNotTheLast) {
    GFXDevice* d = Dev();
    GFXDevice::OverlayTextStyle s = Style(mFont);
    s.horizontalAlignment = 3;
    s.textHeight = 0.25f;  // K = 0.25: a glyph 0.125 across
    // The box is 2.4 glyphs wide: "aa", "b" and "c" on three lines.
    const float high[2] = {0.3f, 1.0f};
    ASSERT_TRUE(d->DrawOverlayText(mLow, high, 0.0f, "aa b c", s));
    const auto quads = Quads();
    ASSERT_GE(quads.size(), 4u);
    float firstRight = 0.0f;
    float lastRight = 0.0f;
    float firstY = quads[0][0].y;
    for (const auto& q : quads) {
        if (Degenerate(q)) {
            continue;
        }
        // Glyphs of one line share their lower edge exactly, so comparing y finds the first line.
        // Unstretched, "aa" would end at 0.25 and not at 0.3.
        if (q[0].y == firstY) {
            firstRight = std::max(firstRight, q[2].x);
        }
        lastRight = q[2].x;
    }
    EXPECT_NEAR(firstRight, 0.3f, 1e-5f) << "the first line fills the box";
    EXPECT_LT(lastRight, 0.3f - 1e-3f) << "the last line stays left-aligned";
}

TEST_F(OverlayTextTest, RightToLeftReversesRunsAndWidensQuads) {
    GFXDevice* d = Dev();
    GFXDevice::OverlayTextStyle s = Style(mFont);
    s.rightToLeft = 1;
    const float high[2] = {4.0f, 0.5f};
    ASSERT_TRUE(d->DrawOverlayText(mLow, high, 0.0f, "12 ab", s));
    const auto quads = Quads();
    ASSERT_EQ(quads.size(), 5u);
    // The letters are reversed while the digits of a number keep their order.
    const char expected[] = "ba 12";
    for (u32 i = 0; i < 5; ++i) {
        const u32 c = static_cast<u8>(expected[i]);
        EXPECT_FLOAT_EQ(quads[i][0].u, static_cast<float>(c % 16) / 16.0f) << i;
        // Each quad grows by 0.01 on all four sides, so neighbours overlap by 0.02. The texture
        // column stays that of the plain cell.
        EXPECT_FLOAT_EQ(quads[i][0].x, 0.25f * static_cast<float>(i) - 0.01f) << i;
        EXPECT_FLOAT_EQ(quads[i][2].x, 0.25f * static_cast<float>(i + 1) + 0.01f) << i;
        EXPECT_FLOAT_EQ(quads[i][0].y, -0.01f) << i;
        EXPECT_FLOAT_EQ(quads[i][2].y, 0.51f) << i;
    }
}

TEST_F(OverlayTextTest, TopMarginCutsGlyphAndCellAlike) {
    GFXDevice* d = Dev();
    GFXDevice::OverlayTextStyle s = Style(mFont);
    s.topMargin = 0.25f;  // cut at y1 - 0.125: the glyph keeps 3/4
    ASSERT_TRUE(d->DrawOverlayText(mLow, mHigh, 0.0f, "A", s));
    const auto quads = Quads();
    ASSERT_EQ(quads.size(), 1u);
    EXPECT_FLOAT_EQ(quads[0][1].y, 0.375f);
    // 'A' is 65: row 4; the top of its cell comes down by a quarter cell.
    EXPECT_FLOAT_EQ(quads[0][1].v, 1.0f - 4.0f / 16.0f - 0.25f / 16.0f);
    // The lower edge keeps its v, which shows that the glyph is cut off at the top and not
    // squeezed into the smaller height.
    EXPECT_FLOAT_EQ(quads[0][0].v, 1.0f - 5.0f / 16.0f);
}

TEST_F(OverlayTextTest, EmptyTextWithCursorDrawsOnlyTheCentredCursor) {
    GFXDevice* d = Dev();
    GFXDevice::OverlayTextStyle s = Style(mFont);
    s.horizontalAlignment = 0;
    s.textHeight = 0.5f;
    s.cursor = 0;
    mRecorder.Clear();
    ASSERT_TRUE(d->DrawOverlayText(mLow, mHigh, 0.0f, "", s));
    // No glyph batch is sent for an empty text; the single draw is the cursor line. It is 0.5
    // times 0.5 = 0.25 high, which leaves 0.125 below and above it.
    EXPECT_EQ(mRecorder.CallsStartingWith("glDrawArrays").size(), 1u);
    EXPECT_EQ(d->PrimitiveType, 4u);
    // The cached outline scaled to the cursor line: x 0.5, y 0.125 to 0.375.
    EXPECT_FLOAT_EQ(d->WorldMatrix.m[12], 0.5f);
    EXPECT_FLOAT_EQ(d->WorldMatrix.m[0], 0.0f);
    EXPECT_FLOAT_EQ(d->WorldMatrix.m[13], 0.125f);
    EXPECT_FLOAT_EQ(d->WorldMatrix.m[5], 0.25f);
    // Null text draws nothing; no font fails.
    mRecorder.Clear();
    // Null text draws no cursor either, although the style still asks for one at 0, and the call
    // succeeds. A missing font is an error and returns false.
    EXPECT_TRUE(d->DrawOverlayText(mLow, mHigh, 0.0f, nullptr, s));
    s.font = nullptr;
    EXPECT_FALSE(d->DrawOverlayText(mLow, mHigh, 0.0f, "x", s));
    EXPECT_TRUE(mRecorder.CallsStartingWith("glDrawArrays").empty());
}

TEST_F(OverlayTextTest, CursorOnAnEmptyLineFollowsAlignmentAndRotation) {
    GFXDevice* d = Dev();
    GFXDevice::OverlayTextStyle s = Style(mFont);
    s.textHeight = 0.5f;  // two lines of 0.25 in the box
    s.horizontalAlignment = 2;
    s.cursor = 3;  // after "ab\n": the empty second line
    ASSERT_TRUE(d->DrawOverlayText(mLow, mHigh, 0.0f, "ab\n", s));
    // The empty line has no width, so right alignment puts the cursor on the box's right edge. Two
    // lines of 0.25 fill the box, so the second starts at y = 0.
    EXPECT_FLOAT_EQ(d->WorldMatrix.m[12], 1.0f);
    EXPECT_FLOAT_EQ(d->WorldMatrix.m[13], 0.0f);
    EXPECT_FLOAT_EQ(d->WorldMatrix.m[5], 0.25f);
    // Turned by pi about the box centre, the line goes to the left edge.
    ASSERT_TRUE(d->DrawOverlayText(mLow, mHigh, kPi, "ab\n", s));
    // The box centre is (0.5, 0.25), so half a turn takes the cursor's foot from (1, 0) to (0,
    // 0.5).
    EXPECT_NEAR(d->WorldMatrix.m[12], 0.0f, 1e-5f);
    EXPECT_NEAR(d->WorldMatrix.m[13], 0.5f, 1e-5f);
}

TEST_F(OverlayTextTest, PagedFontDrawsOneBatchPerPage) {
    GFXDevice* d = Dev();
    GFXFont* paged = MakeTwoPageFont(64);
    ASSERT_NE(paged, nullptr);
    GFXDevice::OverlayTextStyle s = Style(paged);
    s.utf8 = 1;
    mRecorder.Clear();
    const float high[2] = {2.0f, 0.5f};
    ASSERT_TRUE(d->DrawOverlayText(mLow, high, 0.0f, TwoPageText(), s));
    const Strings draws = mRecorder.CallsStartingWith("glDrawArrays");
    ASSERT_EQ(draws.size(), 2u);
    // Each batch has six vertices for both glyphs, 12 in all, even though only one glyph is on its
    // page. Only the count is matched, since the start depends on the ring.
    EXPECT_NE(draws[0].find(", 12)"), std::string::npos) << draws[0];
    EXPECT_NE(draws[1].find(", 12)"), std::string::npos) << draws[1];
    // The second batch holds the second glyph; the first glyph is a
    // degenerate quad there.
    const auto quads = Quads();
    ASSERT_EQ(quads.size(), 2u);
    EXPECT_TRUE(Degenerate(quads[0]));
    EXPECT_FALSE(Degenerate(quads[1]));
    paged->Release();
}

TEST_F(OverlayTextTest, LongTextIsCappedBeforeTheRingGrows) {
    GFXDevice* d = Dev();
    GFXDevice::OverlayTextStyle s = Style(mFont);
    const std::string text(100000, 'x');
    ASSERT_TRUE(d->DrawOverlayText(mLow, mHigh, 0.0f, text.c_str(), s));
    // The bounds grow with the byte cap and not with the 100000 letters passed in. Without the
    // cap, one long string would enlarge both buffers to match.
    EXPECT_LE(Ring().Buffer->GetCount(), 12u * GFXDevice::kMaxOverlayTextBytes + 1024u);
    EXPECT_LE(d->GlyphBuffer.GetCount(), 2u * GFXDevice::kMaxOverlayTextBytes + 1u);
}

}  // namespace
