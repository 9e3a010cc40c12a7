// The draw path on the GL recorder's fake: vertex streams, the constants of
// the linked program, the device's draw of its bound geometry with its
// primitive types and dynamic ranges.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "../GFXDriverFixture.h"
#include "EngineCore/LowLevel/Core/Math/Matrix44.h"
#include "EngineCore/LowLevel/Graphics/GFXIndexBuffer.h"
#include "EngineCore/LowLevel/Graphics/GFXVertexBuffer.h"
#include "support/LogRecorder.h"

namespace {

using Strings = std::vector<std::string>;

class DrawTest : public DriverFixture {
protected:
    void SetUp() override {
        DriverFixture::SetUp();
        // Vertex uniform id i at location 100 + i, fragment id i at 300 + i.
        for (i32 i = 0; i < 73; ++i) {
            mVertexLocations[i] = 100 + i;
        }
        for (i32 i = 0; i < 141; ++i) {
            mFragmentLocations[i] = 300 + i;
        }
        mDriver.CurrentProgram = 9;
        mDriver.VertexUniformLocations = mVertexLocations;
        mDriver.FragmentUniformLocations = mFragmentLocations;
        for (TextureUnitState& unit : mDriver.TextureUnits) {
            unit.TexGenMode = 31;
        }
    }
    GFXVertexBuffer* Bind(u8 format, u32 count) {
        GFXVertexBuffer* buffer = nullptr;
        EXPECT_TRUE(GFXVertexBuffer::Create(format, 0, 0, count, &buffer));
        Device()->SetBoundVertexBuffer(buffer);
        buffer->Release();
        Device()->BindVertexAttributes();
        mRecorder.Clear();
        return buffer;
    }
    // The vec4s last uploaded to a location.
    std::vector<float> Uniform(i32 location) { return mRecorder.uniforms[location]; }
    std::vector<std::string> Uploads() { return mRecorder.CallsStartingWith("glUniform4fv"); }

    i32 mVertexLocations[73];
    i32 mFragmentLocations[141];
};

TEST_F(DrawTest, StreamsBindAndUnbindInOrder) {
    GFXVertexBuffer* buffer = Bind(10, 3);
    const std::string b = std::to_string(buffer->GetDeviceBuffer());
    mRecorder.KeepOnly({"glBindBuffer", "glVertexAttrib", "glEnableVertex", "glDisableVertex", "glDraw"});
    Device()->PrimitiveType = 0;
    ASSERT_TRUE(Device()->DrawPrimitives());
    EXPECT_EQ(mRecorder.Calls(), (Strings{
                                     "glBindBuffer(GL_ARRAY_BUFFER, " + b + ")",
                                     "glVertexAttribPointer(1, 3, GL_FLOAT, 0, 48, 12)",
                                     "glEnableVertexAttribArray(1)",
                                     "glBindBuffer(GL_ARRAY_BUFFER, " + b + ")",
                                     "glVertexAttribPointer(5, 2, GL_FLOAT, 0, 48, 24)",
                                     "glEnableVertexAttribArray(5)",
                                     "glBindBuffer(GL_ARRAY_BUFFER, " + b + ")",
                                     "glVertexAttribPointer(6, 2, GL_FLOAT, 0, 48, 32)",
                                     "glEnableVertexAttribArray(6)",
                                     "glBindBuffer(GL_ARRAY_BUFFER, " + b + ")",
                                     "glVertexAttribPointer(7, 4, GL_UNSIGNED_BYTE, 0, 48, 44)",
                                     "glEnableVertexAttribArray(7)",
                                     "glBindBuffer(GL_ARRAY_BUFFER, " + b + ")",
                                     "glVertexAttribPointer(6, 4, GL_UNSIGNED_BYTE, 1, 48, 40)",
                                     "glEnableVertexAttribArray(6)",
                                     "glBindBuffer(GL_ARRAY_BUFFER, " + b + ")",
                                     "glVertexAttribPointer(0, 3, GL_FLOAT, 0, 48, 0)",
                                     "glEnableVertexAttribArray(0)",
                                     "glDrawArrays(GL_TRIANGLES, 0, 3)",
                                     "glDisableVertexAttribArray(6)",
                                     "glDisableVertexAttribArray(1)",
                                     "glDisableVertexAttribArray(5)",
                                     "glDisableVertexAttribArray(6)",
                                     "glDisableVertexAttribArray(7)",
                                     "glDisableVertexAttribArray(0)",
                                 }));
}

TEST_F(DrawTest, NoLinkedProgramNoCall) {
    Bind(5, 3);
    for (int missing = 0; missing < 3; ++missing) {
        mDriver.CurrentProgram = missing == 0 ? 0 : 9;
        mDriver.VertexUniformLocations = missing == 1 ? nullptr : mVertexLocations;
        mDriver.FragmentUniformLocations = missing == 2 ? nullptr : mFragmentLocations;
        mRecorder.Clear();
        mDriver.DrawArrays(GL_TRIANGLES, 0, 3);
        mDriver.DrawIndexBuffer(GL_TRIANGLES, 0, 3, GL_UNSIGNED_SHORT, 4);
        EXPECT_TRUE(mRecorder.Calls().empty()) << missing;
    }
}

TEST_F(DrawTest, OnlyDrawParametersUploadAndStayInTheirBanks) {
    Bind(5, 3);
    const u32 rows = 5;
    mDriver.SetVertexParam(0, 12, 1, 1, 1, 1);  // texture rows come from the units
    mDriver.SetVertexParam(1, 11, 2, 0, 0, 0);
    mDriver.SetVertexParam(2, 36, 3, 0, 0, 0);
    mDriver.SetVertexParam(3, 64, 4, 0, 0, 0);
    mDriver.SetVertexParam(4, 71, 5, 0, 0, 0);
    mDriver.SetVertexParam(5, 40, 6, 0, 0, 0);  // a light: not a draw parameter
    for (u32 r = 0; r < rows; ++r) {
        mDriver.SetVertexParam(10 + r, static_cast<u8>(72 + r), float(r), 0, 0, 0);
    }
    mDriver.SetFragmentParam(0, 2, 9, 9, 9, 9);
    mDriver.SetFragmentParam(1, 5, 7, 0, 0, 0);
    mDriver.SetFragmentParam(2, 200, 7, 0, 0, 0);  // no such uniform
    const float reference = 0.25f;
    u32 bits;
    std::memcpy(&bits, &reference, 4);
    mDriver.SetPendingState(GFXDeviceGLES2::kAlphaReference, bits);
    mRecorder.KeepOnly({"glUniform4fv"});
    Device()->DrawPrimitives();
    // Transforms and material colours first (ids 0-10, 37-39), then the
    // draw's own entries.
    const Strings all = mRecorder.Calls();
    const Strings own(all.begin() + 14, all.end());
    EXPECT_EQ(own, (Strings{"glUniform4fv(111, 1)", "glUniform4fv(136, 1)", "glUniform4fv(164, 1)",
                            "glUniform4fv(171, 1)", "glUniform4fv(172, 5)", "glUniform4fv(302, 1)",
                            "glUniform4fv(305, 1)"}));
    EXPECT_EQ(Uniform(172), (std::vector<float>{0, 0, 0, 0, 1, 0, 0, 0, 2, 0, 0, 0, 3, 0, 0, 0, 4, 0, 0, 0}));
    EXPECT_EQ(Uniform(302), (std::vector<float>{0.25f, 9, 9, 9}));

    // Both banks read NaN until written again; nothing stays dirty.
    for (u32 k = 0; k < 256; ++k) {
        EXPECT_TRUE(std::isnan(mDriver.VertexParams[k][0]) && std::isnan(mDriver.FragmentParams[k][3])) << k;
    }
    mRecorder.Clear();
    Device()->DrawPrimitives();
    EXPECT_EQ(mRecorder.Calls().size(), 14u + 1u) << "the transforms and the alpha reference only";

    // A palette near the end of the bank stops at the bank.
    mDriver.SetVertexParam(254, 72, 1, 0, 0, 0);
    mDriver.SetVertexParam(255, 120, 1, 0, 0, 0);
    mRecorder.Clear();
    Device()->DrawPrimitives();
    EXPECT_EQ(mRecorder.CallsStartingWith("glUniform4fv(172"), (Strings{"glUniform4fv(172, 2)"}));
}

TEST_F(DrawTest, TransformsMatchAnIndependentProduct) {
    Bind(5, 3);
    GFXDevice* device = Device();
    Matrix44 world = {{2, 0, 0, 0, 0, 1, 0, 0, 0, 0, 3, 0, 1, 2, 3, 1}};
    Matrix44 view = {{0, 0, -1, 0, 0, 1, 0, 0, 1, 0, 0, 0, 4, -2, 7, 1}};
    Matrix44 projection = {{1.5f, 0, 0, 0, 0, 2, 0, 0, 0, 0, -1.01f, -1, 0, 0, -0.2f, 0}};
    device->WorldMatrix = world;
    device->ViewMatrix = view;
    device->ProjectionMatrix = projection;
    device->CommitTransformConstants();
    Device()->DrawPrimitives();
    // Row vectors: MV = world * view, MVP = MV * projection.
    auto product = [](const Matrix44& a, const Matrix44& b) {
        Matrix44 out = {};
        for (int r = 0; r < 4; ++r) {
            for (int c = 0; c < 4; ++c) {
                for (int k = 0; k < 4; ++k) {
                    out.m[4 * r + c] += a.m[4 * r + k] * b.m[4 * k + c];
                }
            }
        }
        return out;
    };
    const Matrix44 mv = product(world, view);
    const Matrix44 mvp = product(mv, projection);
    for (int i = 0; i < 4; ++i) {
        const std::vector<float> gotMV = Uniform(100 + i);
        const std::vector<float> gotMVP = Uniform(107 + i);
        ASSERT_EQ(gotMV.size(), 4u);
        for (int r = 0; r < 4; ++r) {
            EXPECT_NEAR(gotMV[r], mv.m[4 * r + i], 1e-5) << i;
            EXPECT_NEAR(gotMVP[r], mvp.m[4 * r + i], 1e-5) << i;
        }
    }
    // The IT uniforms are the inverse's rows: row i times MV column j is the identity.
    for (int i = 0; i < 3; ++i) {
        const std::vector<float> it = Uniform(104 + i);
        ASSERT_EQ(it.size(), 4u);
        for (int j = 0; j < 4; ++j) {
            float dot = 0;
            for (int k = 0; k < 4; ++k) {
                dot += it[k] * mv.m[4 * k + j];
            }
            EXPECT_NEAR(dot, i == j ? 1.0f : 0.0f, 1e-5) << i << " " << j;
        }
    }
}

TEST_F(DrawTest, LightsTurnWithTheViewAndStopAtSix) {
    Bind(5, 3);
    mDriver.SetPendingState(GFXDeviceGLES2::kLightingEnable, 1);
    mDriver.SetPendingState(GFXDeviceGLES2::kDiffuseColor, 0xFF8000FF);
    mDriver.DirectionalLights[0] = {0xFFFFFFFF, {0, 0, 1}};
    mDriver.DirectionalLights[1] = {0x80808000, {1, 0, 0}};
    mDriver.DirectionalLightCount = 2;
    for (u32 i = 0; i < 5; ++i) {
        mDriver.PointLights[i] = {0xFFFFFFFF, {float(i), 0, 0}, 0.5f};
    }
    mDriver.PointLightCount = 5;
    Device()->DrawPrimitives();
    EXPECT_EQ(Uniform(140), (std::vector<float>{-0.0f, -0.0f, -1, 0}));
    EXPECT_EQ(Uniform(141), (std::vector<float>{0, 0, 0, 0})) << "half vector of a light facing the eye";
    EXPECT_EQ(Uniform(142), (std::vector<float>{1, 128.0f / 255.0f, 0, 0}));
    const std::vector<float> half = Uniform(145);
    ASSERT_EQ(half.size(), 4u);
    EXPECT_NEAR(half[0], -std::sqrt(0.5f), 1e-6);
    EXPECT_NEAR(half[2], std::sqrt(0.5f), 1e-6);
    // Lights 2-5 are the first four point lights; the fifth has no slot.
    EXPECT_EQ(Uniform(163), (std::vector<float>{3, 0, 0, 0.5f}));
    EXPECT_TRUE(Uniform(164).empty()) << "a seventh light would land on uVPCustom0";
}

TEST_F(DrawTest, DrawPrimitivesMapsTypesAndCounts) {
    GFXDevice* device = Device();
    Bind(5, 7);
    mRecorder.KeepOnly({"glDraw"});
    const char* modes[] = {"GL_TRIANGLES", "GL_TRIANGLE_STRIP", "GL_TRIANGLE_FAN", "GL_LINES", "GL_LINE_STRIP"};
    for (u32 type = 0; type < 5; ++type) {
        mRecorder.Clear();
        device->PrimitiveType = type;
        device->DrawPrimitives();
        EXPECT_EQ(mRecorder.Calls(), (Strings{std::string("glDrawArrays(") + modes[type] + ", 0, 7)"}));
    }
    EXPECT_EQ(device->DrawCallCount, 5u);
    EXPECT_EQ(device->TriangleCount, 10u);
    EXPECT_EQ(device->VertexCount, 35u);
    LogRecorder log;
    mRecorder.Clear();
    device->PrimitiveType = 5;
    device->DrawPrimitives();
    EXPECT_TRUE(mRecorder.Calls().empty());
    EXPECT_EQ(log.Count("Unknown Primitive Type"), 1);
    EXPECT_EQ(device->DrawCallCount, 5u);

    device->PrimitiveType = 0;
    GFXIndexBuffer* wide = MakeIndices({0, 1, 2, 2, 1, 3}, 4);
    device->SetBoundIndexBuffer(wide);
    device->DrawPrimitives();
    EXPECT_EQ(log.Count("Bad Index Size"), 1);
    EXPECT_EQ(device->DrawCallCount, 5u);
    EXPECT_TRUE(mRecorder.Calls().empty());

    GFXIndexBuffer* narrow = MakeIndices({0, 1, 2, 2, 1, 3, 3, 1}, 2);
    device->SetBoundIndexBuffer(narrow);
    device->DrawPrimitives();
    EXPECT_EQ(mRecorder.Calls(), (Strings{"glDrawElements(GL_TRIANGLES, 8, GL_UNSIGNED_SHORT, 0)"}));
    EXPECT_EQ(device->DrawCallCount, 6u);
    EXPECT_EQ(device->TriangleCount, 12u);
    EXPECT_EQ(device->VertexCount, 42u);
    wide->Release();
    narrow->Release();
    device->SetBoundIndexBuffer(nullptr);
}

TEST_F(DrawTest, RangeFlagsPickTheirRings) {
    GFXDevice* device = Device();
    ASSERT_TRUE(device->EnsureOverlayVertices(64));
    ASSERT_TRUE(device->EnsureParticleVertices(60));
    ASSERT_TRUE(device->EnsureTrailVertices(30));
    ASSERT_TRUE(device->EnsureLineVertices(20));
    device->Rings[GFXDevice::kRingOverlay].First = 4;
    device->Rings[GFXDevice::kRingOverlay].End = 10;
    device->Rings[GFXDevice::kRingParticle].First = 6;
    device->Rings[GFXDevice::kRingParticle].End = 18;
    device->Rings[GFXDevice::kRingTrail].First = 2;
    device->Rings[GFXDevice::kRingTrail].End = 5;
    device->Rings[GFXDevice::kRingLine].First = 8;
    device->Rings[GFXDevice::kRingLine].End = 9;
    mRecorder.KeepOnly({"glDraw"});
    struct Case {
        u32 ring;
        std::vector<u32> flags;
        std::string draw;
    };
    const std::vector<Case> cases = {
        {GFXDevice::kRingOverlay, {GFXDevice::kRangeOverlay}, "glDrawArrays(GL_TRIANGLES, 4, 6)"},
        {GFXDevice::kRingOverlay, {GFXDevice::kRangeOverlay, GFXDevice::kRangeLine}, "glDrawArrays(GL_TRIANGLES, 4, 6)"},
        // The overlay range needs the overlay bound; the line range does not.
        {GFXDevice::kRingParticle, {GFXDevice::kRangeOverlay, GFXDevice::kRangeLine}, "glDrawArrays(GL_TRIANGLES, 8, 1)"},
        {GFXDevice::kRingParticle, {GFXDevice::kRangeParticle, GFXDevice::kRangeTrail}, "glDrawArrays(GL_TRIANGLES, 6, 12)"},
        {GFXDevice::kRingOverlay, {GFXDevice::kRangeParticle, GFXDevice::kRangeTrail}, "glDrawArrays(GL_TRIANGLES, 2, 3)"},
        {GFXDevice::kRingLine, {}, "glDrawArrays(GL_TRIANGLES, 0, 20)"},
    };
    for (const Case& c : cases) {
        std::memset(device->DynamicRangeFlags, 0, sizeof(device->DynamicRangeFlags));
        for (u32 flag : c.flags) {
            device->DynamicRangeFlags[flag] = 1;
        }
        device->SetBoundVertexBuffer(device->Rings[c.ring].Buffer);
        device->BindVertexAttributes();
        mRecorder.Clear();
        device->DrawPrimitives();
        EXPECT_EQ(mRecorder.Calls(), Strings{c.draw}) << c.ring;
    }
    std::memset(device->DynamicRangeFlags, 0, sizeof(device->DynamicRangeFlags));
}

}  // namespace
