// The device's vertex rings (growth steps and prefills, seen on the GL
// recorder) and its quad and ellipse caches.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "../GFXDriverFixture.h"
#include "EngineCore/LowLevel/Core/Math/Random.h"
#include "EngineCore/LowLevel/Graphics/GFXVertexBuffer.h"

namespace {

using Strings = std::vector<std::string>;
using RingTest = DriverFixture;

// Returns u and v alternately, two floats per vertex, read from the buffer's own memory and not
// from GL. The range is not checked, so first + count must stay within the buffer's vertex count.
std::vector<float> TexCoords(const GFXVertexBuffer* buffer, u32 first, u32 count) {
    std::vector<float> out;
    for (u32 i = first; i < first + count; ++i) {
        float uv[2];
        // Vertex i starts at i * stride, and the layout gives the byte offset of its coordinates.
        // The copy avoids reading floats through a cast byte pointer.
        std::memcpy(uv, buffer->GetData() + i * buffer->GetStride() + buffer->GetLayout().texCoord0, 8);
        out.push_back(uv[0]);
        out.push_back(uv[1]);
    }
    return out;
}

// Each ring grows in its own way, so the requests are chosen just at and just past a step.
TEST_F(RingTest, OverlayAndLineRingsGrowInSteps) {
    GFXDevice* device = Device();
    mRecorder.KeepOnly({"glBufferSubData"});
    ASSERT_TRUE(device->EnsureOverlayVertices(4096));
    // 4096 vertices of 20 bytes are 81920 bytes.
    EXPECT_EQ(mRecorder.Calls(), (Strings{"glBufferSubData(GL_ARRAY_BUFFER, 0, 81920)"}));
    mRecorder.Clear();
    ASSERT_TRUE(device->EnsureOverlayVertices(100));
    EXPECT_TRUE(mRecorder.Calls().empty());
    ASSERT_TRUE(device->EnsureOverlayVertices(5000));
    const GFXVertexBuffer* overlay = device->Rings[GFXDevice::kRingOverlay].Buffer;
    // A request for 5000 grows 4096 by one step of 1024. The prefill below starts at byte 81920,
    // where the old vertices end, and covers 904 vertices (18080 bytes), up to the 5000 asked for.
    EXPECT_EQ(overlay->GetCount(), 5120u);
    EXPECT_EQ(overlay->GetFormatCode(), 20u);
    EXPECT_EQ(overlay->GetUsage(), 1u);
    // The resize sends the whole buffer, then the prefill its new vertices.
    EXPECT_EQ(mRecorder.Calls(), (Strings{"glBufferSubData(GL_ARRAY_BUFFER, 0, 102400)",
                                          "glBufferSubData(GL_ARRAY_BUFFER, 81920, 18080)"}));

    ASSERT_TRUE(device->EnsureLineVertices(20));
    ASSERT_TRUE(device->EnsureLineVertices(21));
    // The step of 256 is added to the current size and not rounded to a multiple: 20 + 256 is 276.
    // For 600 one step gives only 532, so two are taken, to 788.
    EXPECT_EQ(device->Rings[GFXDevice::kRingLine].Buffer->GetCount(), 276u);
    ASSERT_TRUE(device->EnsureLineVertices(600));
    EXPECT_EQ(device->Rings[GFXDevice::kRingLine].Buffer->GetCount(), 788u);
    ASSERT_TRUE(device->EnsureParticleVertices(12));
    ASSERT_TRUE(device->EnsureParticleVertices(13));
    // The particle ring has no step and grows to exactly the count requested.
    EXPECT_EQ(device->Rings[GFXDevice::kRingParticle].Buffer->GetCount(), 13u);
}

TEST_F(RingTest, QuadRingsGetTextureCoordinatesButNotPartQuads) {
    GFXDevice* device = Device();
    // 15 vertices hold two quads of six, with three left over.
    ASSERT_TRUE(device->EnsureParticleVertices(15));
    const GFXVertexBuffer* particles = device->Rings[GFXDevice::kRingParticle].Buffer;
    // Without quad primitives a quad is two triangles, so corners 0, 1, 2, 3 are followed by 0 and
    // 2 again.
    const std::vector<float> quad = {0, 0, 1, 0, 1, 1, 0, 1, 0, 0, 1, 1};
    std::vector<float> two = quad;
    two.insert(two.end(), quad.begin(), quad.end());
    EXPECT_EQ(TexCoords(particles, 0, 12), two);
    EXPECT_EQ(TexCoords(particles, 12, 3), std::vector<float>(6, 0.0f));

    // Has to be set before the ring is filled: a quad now takes four vertices, so 10 hold two
    // quads and leave two vertices at zero.
    device->Caps.QuadPrimitives = 1;
    ASSERT_TRUE(device->EnsureSwayingQuadVertices(10));
    EXPECT_EQ(TexCoords(device->Rings[GFXDevice::kRingSwayingQuad].Buffer, 0, 10),
              (std::vector<float>{0, 0, 1, 0, 1, 1, 0, 1, 0, 0, 1, 0, 1, 1, 0, 1, 0, 0, 0, 0}));

    // The scratch ring is white; the trail ring is made without a lock.
    ASSERT_TRUE(device->EnsureScratchVertices(2));
    const GFXVertexBuffer* scratch = device->Rings[GFXDevice::kRingScratch].Buffer;
    EXPECT_EQ(scratch->GetFormatCode(), 8u);
    // Byte 44 is where the second vertex begins and 24 is the offset of its colour within it.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(scratch->GetData()) + 44 + 24, 4), "\xFF\xFF\xFF\xFF");
    mRecorder.KeepOnly({"glBufferSubData"});
    mRecorder.Clear();
    ASSERT_TRUE(device->EnsureTrailVertices(2048));
    EXPECT_TRUE(mRecorder.Calls().empty());
}

TEST_F(RingTest, QuadCacheSharesCloseRectanglesAndRefusesOthers) {
    GFXDevice* device = Device();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Bad {
        float x, y, w, h;
    };
    // The first rectangle leaves the unit range on the right, as 0.5 + 0.6 is 1.1, and the second
    // on the left. NaN compares false with everything, so a check written as "refuse if too large"
    // would let it through.
    for (const Bad& b : std::vector<Bad>{{0.5f, 0, 0.6f, 0.1f}, {-0.1f, 0, 0.5f, 0.5f}, {nan, 0, 0.5f, 0.5f},
                                         {0, 0, inf, 0.5f}, {0, 0, 0.5f, nan}}) {
        EXPECT_EQ(device->GetQuadBuffer(b.x, b.y, b.w, b.h), nullptr) << b.x << " " << b.w << " " << b.h;
    }
    GFXVertexBuffer* a = device->GetQuadBuffer(0.25f, 0.5f, 0.5f, 0.25f);
    ASSERT_NE(a, nullptr);
    // In units of 1/65535 the x values are 16383.75 here, 16383.82 after the tiny shift and
    // 16385.75 after the larger one, so the first two share an entry and the third gets its own.
    EXPECT_EQ(device->GetQuadBuffer(0.25f + 1e-6f, 0.5f, 0.5f, 0.25f), a);
    EXPECT_NE(device->GetQuadBuffer(0.25f + 2.0f / 65535.0f, 0.5f, 0.5f, 0.25f), a);
    ASSERT_EQ(a->GetCount(), 5u);
    // The texture coordinates run from x to x + w and y to y + h, and the fifth vertex repeats the
    // first.
    EXPECT_EQ(TexCoords(a, 0, 5), (std::vector<float>{0.25f, 0.5f, 0.75f, 0.5f, 0.75f, 0.75f, 0.25f, 0.75f, 0.25f, 0.5f}));
    float corner[3];
    std::memcpy(corner, a->GetData() + 2 * 20, 12);
    // Positions span the unit square whatever the rectangle is; only the texture coordinates
    // depend on it.
    EXPECT_EQ(std::vector<float>(corner, corner + 3), (std::vector<float>{1, 1, 0}));

    // A full cache hands out nothing new, and keeps what it holds.
    for (u32 i = 0; device->QuadBufferCache.GetCount() < GFXDevice::kMaxCachedBuffers; ++i) {
        ASSERT_NE(device->GetQuadBuffer(float(i) / 4096.0f, 0, 0.1f, 0.1f), nullptr);
    }
    EXPECT_EQ(device->GetQuadBuffer(0.9f, 0.9f, 0.05f, 0.05f), nullptr);
    EXPECT_EQ(device->GetQuadBuffer(0.25f, 0.5f, 0.5f, 0.25f), a);
}

TEST_F(RingTest, EllipseFansAreKeyedExactly) {
    GFXDevice* device = Device();
    GFXVertexBuffer* fan = device->GetEllipseBuffer(0.0f, 0.0f, 1.0f, 0.5f, 32);
    ASSERT_NE(fan, nullptr);
    // 32 segments need a centre, 32 rim points and a last point that closes the rim.
    EXPECT_EQ(fan->GetCount(), 34u);
    EXPECT_EQ(device->GetEllipseBuffer(0.0f, 0.0f, 1.0f, 0.5f, 32), fan);
    EXPECT_EQ(TexCoords(fan, 0, 2), (std::vector<float>{0.5f, 0.25f, 1.0f, 0.25f}));
    float p[3];
    // Vertex 0 is the centre and vertex 1 lies at angle zero, so vertex 9 is 8 of 32 segments
    // round, at (0.5, 1.0).
    std::memcpy(p, fan->GetData() + 9 * 20, 12);  // a quarter turn
    EXPECT_NEAR(p[0], 0.5f, 1e-6);
    EXPECT_NEAR(p[1], 1.0f, 1e-6);
    EXPECT_EQ(device->GetEllipseBuffer(0.0f, 0.0f, 1.0f, 0.5f, 0), nullptr);
    EXPECT_EQ(device->GetEllipseBuffer(std::nanf(""), 0.0f, 1.0f, 0.5f, 8), nullptr);
    // These two shared one key when it was folded by XOR.
    GFXVertexBuffer* a = device->GetEllipseBuffer(16.0f / 8192, 0.0f, 0.5f - 16.0f / 8192, 0.5f, 8);
    GFXVertexBuffer* b = device->GetEllipseBuffer(0.0f, 1.0f / 8192, 0.5f, 0.5f - 1.0f / 8192, 8);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_NE(a, b);
    EXPECT_EQ(b->GetCount(), 10u);
}

}  // namespace

namespace {

// The first eight texels of seed 1 (checked against a Park-Miller
// sequence computed apart).
const char* const kNoiseHead = "18337f00fc6a7f008d007f0008ad7f00aff47f0001937f00c8177f0000877f00";

TEST_F(RingTest, NoiseTextureIsMadeOnce) {
    GFXDevice* device = Device();
    ASSERT_TRUE(device->EnsureNoiseTexture());
    GFXTexture* noise = device->NoiseTexture;
    ASSERT_NE(noise, nullptr);
    ASSERT_TRUE(device->EnsureNoiseTexture());
    EXPECT_EQ(device->NoiseTexture, noise);
}

TEST(NoiseTexture, TexelsAreUnitDirectionsAndTheGeneratorGoesOn) {
    // Seeding twice with 77 makes the next number known. If making the texels moved the shared
    // generator, the second Next() would differ from the first.
    Random::SetSeed(77);
    const i32 first = Random::Next();
    Random::SetSeed(77);
    u8 texels[16 * 16 * 4];
    GFXDevice::MakeNoiseTexels(texels);
    EXPECT_EQ(Random::Next(), first) << "the caller's sequence is untouched";
    for (u32 i = 0; i < 256; ++i) {
        EXPECT_EQ(texels[4 * i + 2], 127u) << i;
        EXPECT_EQ(texels[4 * i + 3], 0u) << i;
        // Undoes the byte encoding: 127 stands for 0, 254 for 1 and 0 for -1. One byte step is
        // about 0.008, so the length is compared with a tolerance.
        const float x = (float(texels[4 * i]) - 127.0f) / 127.0f;
        const float y = (float(texels[4 * i + 1]) - 127.0f) / 127.0f;
        EXPECT_NEAR(std::sqrt(x * x + y * y), 1.0f, 0.02f) << i;
    }
    std::string head;
    // 32 bytes are eight texels. Two digits per byte, with leading zeros kept, give a string that
    // lines up with the expected one.
    for (u32 i = 0; i < 32; ++i) {
        char hex[3];
        std::snprintf(hex, sizeof(hex), "%02x", texels[i]);
        head += hex;
    }
    EXPECT_EQ(head, kNoiseHead);
}

}  // namespace
