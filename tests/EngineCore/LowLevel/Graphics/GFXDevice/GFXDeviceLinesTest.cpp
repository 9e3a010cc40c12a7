// Curves, the grid and swaying quad batches on the GL recorder's fake:
// vertices, colours, ring placement, caps and the states they leave.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "../GFXDriverFixture.h"
#include "EngineCore/LowLevel/Graphics/GFXDevice/GFXRenderTarget.h"
#include "EngineCore/LowLevel/Graphics/GFXVertexBuffer.h"
#include "support/DrawProgramTexts.h"

namespace {

// Checks what the device's curve, grid and swaying quad draws hand to GL, with a recorder standing
// in for the driver. A test draws, compares the recorded calls as text and reads vertices back
// from the ring buffer's own memory. Successive draws share a ring, so the first vertex a check
// expects depends on the draws made before it in the same test. Curves and swaying quads go
// between a begin and an end call, while the grid needs no such bracket. Recorded calls and
// uniforms are cleared wherever a check must see one draw alone.
struct LineVertex {
    float position[3];
    std::vector<int> color;
    float uv[2];
};

// Adds a 320 x 240 render target and the draw program texts to the driver fixture. The device
// holds a bare pointer to mTarget, which is a member here, so the pointer must be cleared before
// the fixture object goes away.
class LineDraws : public DriverFixture {
protected:
    // The base set-up runs first, because the lines after it already use mDriver and Device().
    void SetUp() override {
        DriverFixture::SetUp();
        InstallDrawProgramTexts();
        mTarget.driver = &mDriver;
        mDriver.SurfaceWidth = 320;
        mDriver.SurfaceHeight = 240;
        Device()->CurrentRenderTarget = &mTarget;
        Device()->Caps.MaxTextureUnits = 4;
        Device()->Caps.MaxTextureSize = 4096;
    }
    // The base tear-down comes last: detaching the target and releasing the programs still go
    // through the device.
    void TearDown() override {
        Device()->CurrentRenderTarget = nullptr;
        mTarget.driver = nullptr;
        Device()->ReleaseShaderPrograms();
        RemoveDrawProgramTexts();
        DriverFixture::TearDown();
    }
    // Answers one vertex by its absolute index in the ring, not by its place within a draw. For
    // the second vertex of a draw that started at 25, pass 26.
    LineVertex At(u32 ring, u32 index) const {
        const GFXVertexBuffer* buffer = Device()->Rings[ring].Buffer;
        const GFXVertexFormat& f = buffer->GetLayout();
        const u8* v = buffer->GetData() + static_cast<size_t>(index) * buffer->GetStride();
        LineVertex out;
        std::memcpy(out.position, v + f.position, sizeof(out.position));
        out.color = {v[f.color], v[f.color + 1], v[f.color + 2], v[f.color + 3]};
        // uv is filled only when the layout has a texCoord0 offset. For a layout without one it
        // holds no meaningful value, so a test must not compare it.
        if (f.texCoord0 >= 0) {
            std::memcpy(out.uv, v + f.texCoord0, sizeof(out.uv));
        }
        return out;
    }
    // The record is allocated with new and belongs to the caller, which deletes it at the end of
    // the test. Colours are packed with red in the highest byte and alpha in the lowest.
    static GFXDevice::CurveRecord* NewCurve(u8 type, const std::vector<Vector3>& points, u32 start, u32 end) {
        GFXDevice::CurveRecord* record = new GFXDevice::CurveRecord;
        record->Path.SetType(type);
        for (const Vector3& p : points) {
            record->Path.AddPoint(p);
        }
        record->StartColor = start;
        record->EndColor = end;
        return record;
    }
    // One curve in a bracket of its own; the draws it made.
    std::vector<std::string> DrawCurveOnce(GFXDevice::CurveRecord& record, u32 samples, float alphaScale = 1.0f,
                                           u8 additive = 0) {
        // The recorder is cleared after BeginCurves, so calls made on opening the bracket don't
        // count. It isn't cleared afterwards, so a caller can still look up the blend calls of
        // this curve once the function has returned.
        EXPECT_TRUE(Device()->BeginCurves());
        mRecorder.Clear();
        EXPECT_TRUE(Device()->DrawCurve(record, samples, additive, alphaScale));
        std::vector<std::string> draws = mRecorder.CallsStartingWith("glDrawArrays");
        EXPECT_TRUE(Device()->EndCurves());
        return draws;
    }
    // Must match the recorder's spelling of a call to the letter, spaces included, as the checks
    // compare whole strings.
    static std::string Draw(const char* mode, u32 first, u32 count) {
        return std::string("glDrawArrays(") + mode + ", " + std::to_string(first) + ", " + std::to_string(count) + ")";
    }

    GFXRenderTarget mTarget;
};

TEST_F(LineDraws, LinearCurveColoursItsPoints) {
    GFXDevice::CurveRecord* curve =
        NewCurve(Curve::kLinear, {{0, 0, 0}, {1, 0, 0}, {1, 2, 0}}, 0xFF0000FFu, 0x0000FFFFu);
    // A linear curve ignores the 32 samples: three points give three vertices.
    EXPECT_EQ(DrawCurveOnce(*curve, 32), std::vector<std::string>{Draw("GL_LINE_STRIP", 0, 3)});
    const u32 r = GFXDevice::kRingLine;
    EXPECT_EQ(At(r, 0).color, (std::vector<int>{255, 0, 0, 255}));
    // Colours are spread by point number, not by length. The middle point is 1 of 2 steps along,
    // and 255 / 2 = 127.5 is cut to 127. By length it would lie at 1 / 3 and give 170 and 85.
    EXPECT_EQ(At(r, 1).color, (std::vector<int>{127, 0, 127, 255}));
    EXPECT_EQ(At(r, 2).color, (std::vector<int>{0, 0, 255, 255}));
    EXPECT_EQ(At(r, 2).position[1], 2.0f);
    EXPECT_EQ(mRecorder.CallsStartingWith("glBlendFunc"),
              std::vector<std::string>{"glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA)"});
    // EndCurves has closed the dynamic range; a flag left set here would mean the bracket leaks it
    // into later draws.
    EXPECT_EQ(Device()->DynamicRangeFlags[GFXDevice::kRangeLine], 0u);

    // The next curve follows in the ring; additive blends with ONE. Alpha
    // scale 0 keeps the start alpha all along.
    curve->StartColor = 0xFFFFFF80u;
    curve->EndColor = 0xFFFFFF00u;
    EXPECT_EQ(DrawCurveOnce(*curve, 32, 0.0f, 1), std::vector<std::string>{Draw("GL_LINE_STRIP", 3, 3)});
    EXPECT_EQ(mRecorder.CallsStartingWith("glBlendFunc"),
              std::vector<std::string>{"glBlendFunc(GL_SRC_ALPHA, GL_ONE)"});
    // Vertices 0 to 2 still belong to the first curve. Without the alpha scale of 0, the alpha
    // would fall from 0x80 towards 0 along these three.
    for (u32 i = 3; i < 6; ++i) {
        EXPECT_EQ(At(r, i).color[3], 0x80) << i;
    }
    delete curve;
}

// Four points make three spans, and n samples a span give 3 * n + 1 vertices, the last one closing
// the curve.
TEST_F(LineDraws, CatmullRomCurveSamplesByArcLength) {
    GFXDevice::CurveRecord* curve =
        NewCurve(Curve::kCatmullRom, {{0, 0, 0}, {1, 0, 0}, {4, 1, 0}, {5, 5, 2}}, 0xFFFFFFFFu, 0xFFFFFFFFu);
    // 3 * 8 + 1 = 25 vertices.
    EXPECT_EQ(DrawCurveOnce(*curve, 8), std::vector<std::string>{Draw("GL_LINE_STRIP", 0, 25)});
    for (u32 i = 0; i < 25; ++i) {
        Vector3 p;
        // The positions are compared exactly, so the parameter has to be computed as the draw does
        // it: i / 24, running from 0 at the first vertex to 1 at the last. A different order of
        // the arithmetic could differ in the last bit.
        curve->Path.Evaluate(p, static_cast<float>(i) / 24.0f, true);
        const LineVertex v = At(GFXDevice::kRingLine, i);
        EXPECT_EQ(v.position[0], p.x) << i;
        EXPECT_EQ(v.position[1], p.y) << i;
        EXPECT_EQ(v.position[2], p.z) << i;
    }
    // 0 samples a span counts as 1: a vertex a point.
    EXPECT_EQ(DrawCurveOnce(*curve, 0), std::vector<std::string>{Draw("GL_LINE_STRIP", 25, 4)});
    // A huge sample count is capped before the ring grows.
    EXPECT_EQ(DrawCurveOnce(*curve, 0x7FFFFFFFu),
              std::vector<std::string>{Draw("GL_LINE_STRIP", 0, GFXDevice::kMaxCurveVertices)});
    delete curve;
}

// Each case must succeed, because having nothing to draw is not an error, and must leave the ring
// as it was.
TEST_F(LineDraws, CurvesThatDrawNothing) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* what;
        u8 type;
        u32 points;
        // Alpha is the low byte, so 0xFF000000 and 0x00FF0000 are both fully transparent although
        // their colour bytes are not zero.
        u32 start, end;
        float alphaScale;
    };
    const Case cases[] = {
        {"transparent colours", Curve::kLinear, 3, 0xFF000000u, 0x00FF0000u, 1.0f},
        {"one point", Curve::kLinear, 1, 0xFFFFFFFFu, 0xFFFFFFFFu, 1.0f},
        {"type above 3", 4, 3, 0xFFFFFFFFu, 0xFFFFFFFFu, 1.0f},
        {"alpha scale not finite", Curve::kBSpline, 3, 0xFFFFFFFFu, 0xFFFFFFFFu, nan},
    };
    // One bracket serves all the cases, so a curve that is skipped must also leave it usable for
    // the next.
    ASSERT_TRUE(Device()->BeginCurves());
    for (const Case& c : cases) {
        std::vector<Vector3> points;
        for (u32 i = 0; i < c.points; ++i) {
            points.push_back({static_cast<float>(i), 0.0f, 0.0f});
        }
        GFXDevice::CurveRecord* curve = NewCurve(c.type, points, c.start, c.end);
        mRecorder.Clear();
        // Taken just before the draw: if End moved without a draw call, ring space would have been
        // reserved for nothing.
        const u32 end = Device()->Rings[GFXDevice::kRingLine].End;
        EXPECT_TRUE(Device()->DrawCurve(*curve, 8, 0, c.alphaScale)) << c.what;
        EXPECT_TRUE(mRecorder.CallsStartingWith("glDrawArrays").empty()) << c.what;
        EXPECT_EQ(Device()->Rings[GFXDevice::kRingLine].End, end) << c.what;
        // The unknown type is held to less than the others: it must not draw or take ring space,
        // but calls that set state are accepted.
        if (c.type != 4) {
            // Not even a state change.
            EXPECT_TRUE(mRecorder.Calls().empty()) << c.what;
        }
        delete curve;
    }
    EXPECT_TRUE(Device()->EndCurves());
}

// Taking away the text of vertex program 52 makes both users of the line ring fail. A failed begin
// must clear its own range flag, as no end call follows it here.
TEST_F(LineDraws, BeginCurvesWithoutTheProgramLeavesNoRange) {
    GFXDevice::SetSpecialProgramText(false, 52, nullptr);
    EXPECT_FALSE(Device()->BeginCurves());
    EXPECT_EQ(Device()->DynamicRangeFlags[GFXDevice::kRangeLine], 0u);
    const u32 minor = 0x808080FFu;
    EXPECT_FALSE(Device()->DrawGrid(1.0f, 2, &minor, &minor, 0));
    EXPECT_EQ(Device()->DynamicRangeFlags[GFXDevice::kRangeLine], 0u);
}

// The grid is a list of separate lines: 16 vertices for each step out from the centre, then 10 for
// five half axes. The steps come first, so the axes start at 16 * n within a draw.
TEST_F(LineDraws, GridLinesAxesAndColours) {
    const u32 minor = 0x404040FFu;
    const u32 major = 0xC0C0C0FFu;
    const u32 r = GFXDevice::kRingLine;
    mRecorder.Clear();
    // With a count of 0 only the axes remain, which is 10 vertices.
    ASSERT_TRUE(Device()->DrawGrid(2.0f, 0, &minor, &major, 1));
    EXPECT_EQ(mRecorder.CallsStartingWith("glDrawArrays"), std::vector<std::string>{Draw("GL_LINES", 0, 10)});
    // Coloured axes: -x and -z major, +x red, +z blue, +y green.
    const std::vector<int> colours[5] = {
        {0xC0, 0xC0, 0xC0, 255}, {0xC0, 0xC0, 0xC0, 255}, {255, 0, 0, 255}, {0, 0, 255, 255}, {0, 255, 0, 255}};
    // Line i takes vertices 2 * i and 2 * i + 1, and both ends carry one colour, so there is no
    // gradient along an axis.
    for (u32 i = 0; i < 5; ++i) {
        EXPECT_EQ(At(r, 2 * i).color, colours[i]) << i;
        EXPECT_EQ(At(r, 2 * i + 1).color, colours[i]) << i;
    }
    EXPECT_EQ(Device()->DynamicRangeFlags[GFXDevice::kRangeLine], 0u);
    // The grid leaves its own states behind.
    EXPECT_EQ(mDriver.PendingState[GFXDeviceGLES2::kDepthTest], 1u);
    EXPECT_EQ(mDriver.PendingState[GFXDeviceGLES2::kBlendEnable], 1u);
    EXPECT_EQ(mDriver.PendingState[GFXDeviceGLES2::kVertexColorEnable], 1u);

    // n = 20, spacing 0.5: every tenth line major, the half extent 10; the
    // plain axes end with a transparent pair at the origin.
    mRecorder.Clear();
    ASSERT_TRUE(Device()->DrawGrid(0.5f, 20, &minor, &major, 0));
    // 16 * 20 + 10 = 330 vertices, placed behind the 10 of the first grid.
    EXPECT_EQ(mRecorder.CallsStartingWith("glDrawArrays"), std::vector<std::string>{Draw("GL_LINES", 10, 330)});
    for (u32 m = 1; m <= 20; ++m) {
        // The first of the 16 vertices of step m: m = 1 starts at 10, m = 2 at 26. Steps 10 and 20
        // take the major colour.
        const LineVertex v = At(r, 10 + 16 * (m - 1));
        const std::vector<int> wanted = m % 10 == 0 ? colours[0] : std::vector<int>{0x40, 0x40, 0x40, 255};
        EXPECT_EQ(v.color, wanted) << m;
        // The first half line: (0, 0, w) to (g, 0, w).
        const LineVertex e = At(r, 10 + 16 * (m - 1) + 1);
        // The half extent g is 20 * 0.5 = 10 and stays the same for all steps; only the offset w =
        // 0.5 * m moves.
        EXPECT_EQ(e.position[0], 10.0f) << m;
        EXPECT_EQ(e.position[2], 0.5f * static_cast<float>(m)) << m;
    }
    // Past the 10 old vertices and the 320 of the steps, 5 is the far end of the third axis line,
    // +x. Without coloured axes it takes the major colour instead of red.
    const LineVertex plusX = At(r, 10 + 320 + 5);
    EXPECT_EQ(plusX.position[0], 10.0f);
    EXPECT_EQ(plusX.color, colours[0]);
    EXPECT_EQ(At(r, 10 + 329).color, (std::vector<int>{0, 0, 0, 0}));
    EXPECT_EQ(At(r, 10 + 329).position[1], 0.0f);

    // A count past the cap is capped; a spacing that is not finite draws
    // nothing.
    mRecorder.Clear();
    ASSERT_TRUE(Device()->DrawGrid(0.01f, 100000, &minor, &major, 0));
    EXPECT_EQ(mRecorder.CallsStartingWith("glDrawArrays"),
              std::vector<std::string>{Draw("GL_LINES", 0, 16 * GFXDevice::kMaxGridLines + 10)});
    mRecorder.Clear();
    EXPECT_TRUE(Device()->DrawGrid(std::numeric_limits<float>::infinity(), 4, &minor, &major, 0));
    EXPECT_TRUE(mRecorder.CallsStartingWith("glDrawArrays").empty());
}

// Reuses the target and program texts of the line tests, and adds a quad maker and a look at the
// uniforms.
class SwayDraws : public LineDraws {
protected:
    static GFXDevice::SwayingQuad Quad(float x, u32 colour) {
        GFXDevice::SwayingQuad q;
        q.Transform = Matrix44::Identity();
        // Element 12 is the x translation, as vectors are rows multiplied from the left.
        q.Transform.m[12] = x;
        q.Color = colour;
        return q;
    }
    std::vector<float> Uniform(const std::string& name) {
        // A name the recorder has never located answers an empty list, and so does one not written
        // since the uniforms were cleared. Tests use this to show that a constant was left out.
        if (mRecorder.uniformLocations.count(name) == 0) {
            return {};
        }
        return mRecorder.uniforms[mRecorder.uniformLocations[name]];
    }
};

// A quad takes 6 vertices and a batch must hold whole quads, so 1024 vertices fit 170 quads, or
// 1020 vertices. 400 quads go out as 170, 170 and 60, and each batch that no longer fits restarts
// the ring at 0.
TEST_F(SwayDraws, BatchesOfTheRing) {
    std::vector<GFXDevice::SwayingQuad> quads(400, Quad(0.0f, 0xFFFFFFFFu));
    ASSERT_TRUE(Device()->BeginSwayingQuads());
    EXPECT_EQ(Device()->Rings[GFXDevice::kRingSwayingQuad].Buffer->GetCount(), 1024u);
    mRecorder.Clear();
    EXPECT_TRUE(Device()->DrawSwayingQuads(quads.data(), 400, nullptr, 0.0f, 0.0f, 0.0f, 2));
    EXPECT_EQ(mRecorder.CallsStartingWith("glDrawArrays"),
              (std::vector<std::string>{Draw("GL_TRIANGLES", 0, 1020), Draw("GL_TRIANGLES", 0, 1020),
                                        Draw("GL_TRIANGLES", 0, 360)}));
    // A small batch goes behind the last one.
    mRecorder.Clear();
    EXPECT_TRUE(Device()->DrawSwayingQuads(quads.data(), 2, nullptr, 0.0f, 0.0f, 0.0f, 2));
    // The last batch ended at 360, and 2 * 6 = 12 more vertices still fit behind it.
    EXPECT_EQ(mRecorder.CallsStartingWith("glDrawArrays"), std::vector<std::string>{Draw("GL_TRIANGLES", 360, 12)});
    EXPECT_TRUE(Device()->DrawSwayingQuads(quads.data(), 0, nullptr, 0.0f, 0.0f, 0.0f, 2));
    EXPECT_TRUE(Device()->EndSwayingQuads());
    EXPECT_EQ(Device()->BoundVertexBuffer, nullptr);
    EXPECT_EQ(Device()->DynamicRangeFlags[GFXDevice::kRangeSwayingQuad], 0u);
}

TEST_F(SwayDraws, IdentityInstanceSpansTheUnitQuad) {
    const GFXDevice::SwayingQuad quad = Quad(0.0f, 0x11223344u);
    ASSERT_TRUE(Device()->BeginSwayingQuads());
    EXPECT_TRUE(Device()->DrawSwayingQuads(&quad, 1, nullptr, 0.0f, 0.0f, 0.0f, 2));
    EXPECT_TRUE(Device()->EndSwayingQuads());
    // Two triangles from four corners, in the order 0 1 2 and 3 0 2. The quad stands on y = 0 and
    // is centred in x, so its transform places the middle of the bottom edge.
    const float corners[6][2] = {{-0.5f, 0}, {0.5f, 0}, {0.5f, 1}, {-0.5f, 1}, {-0.5f, 0}, {0.5f, 1}};
    const float uvs[6][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}, {0, 0}, {1, 1}};
    // First still names the start of the last batch after the bracket has ended, so the vertices
    // can be read back here.
    const u32 first = Device()->Rings[GFXDevice::kRingSwayingQuad].First;
    for (u32 i = 0; i < 6; ++i) {
        const LineVertex v = At(GFXDevice::kRingSwayingQuad, first + i);
        EXPECT_EQ(v.position[0], corners[i][0]) << i;
        EXPECT_EQ(v.position[1], corners[i][1]) << i;
        EXPECT_EQ(v.position[2], 0.0f) << i;
        EXPECT_EQ(v.uv[0], uvs[i][0]) << i;
        EXPECT_EQ(v.uv[1], uvs[i][1]) << i;
        EXPECT_EQ(v.color, (std::vector<int>{0x11, 0x22, 0x33, 0x44})) << i;
    }
}

TEST_F(SwayDraws, FilterModesAlphaReferenceAndSwayParameters) {
    const GFXDevice::SwayingQuad quad = Quad(0.0f, 0xFFFFFFFFu);
    ASSERT_TRUE(Device()->BeginSwayingQuads());
    const u32 filters[5][2] = {{24, 29}, {27, 30}, {28, 30}, {23, 29}, {26, 30}};
    // Each mode is followed by mode 7, so keeping the filters is tested from several different
    // states.
    for (u8 mode = 0; mode < 5; ++mode) {
        EXPECT_TRUE(Device()->DrawSwayingQuads(&quad, 1, nullptr, 0.0f, 0.0f, 0.0f, mode));
        EXPECT_EQ(mDriver.TextureUnits[0].MinFilter, filters[mode][0]) << int(mode);
        EXPECT_EQ(mDriver.TextureUnits[0].MagFilter, filters[mode][1]) << int(mode);
        // Mode 7 keeps them.
        EXPECT_TRUE(Device()->DrawSwayingQuads(&quad, 1, nullptr, 0.0f, 0.0f, 0.0f, 7));
        EXPECT_EQ(mDriver.TextureUnits[0].MinFilter, filters[mode][0]) << int(mode);
        EXPECT_EQ(mDriver.TextureUnits[0].MagFilter, filters[mode][1]) << int(mode);
    }

    // No sway: no sway parameters, the alpha reference still goes.
    mRecorder.uniforms.clear();
    // The numbers after the null pointer are the alpha reference, the sway strength and the sway
    // rate. A strength of 0 turns the sway off even though the rate is 3.
    EXPECT_TRUE(Device()->DrawSwayingQuads(&quad, 1, nullptr, 0.5f, 0.0f, 3.0f, 2));
    EXPECT_TRUE(Uniform("uVPCustom0").empty());
    EXPECT_TRUE(Uniform("uVPCustom1").empty());
    EXPECT_EQ(Uniform("uFPAlphaParams"), (std::vector<float>{0.5f, 0.0f, 0.0f, 0.0f}));
    EXPECT_EQ(mDriver.BoundVertexProgram[0], 0u);

    // Sway: the phase follows the device time.
    Device()->DeviceTime = 3.0f;
    mRecorder.uniforms.clear();
    EXPECT_TRUE(Device()->DrawSwayingQuads(&quad, 1, nullptr, 0.5f, 1.5f, 2.0f, 2));
    // The phase is time times rate, 3 * 2 = 6, followed by the strength of 1.5.
    EXPECT_EQ(Uniform("uVPCustom0"), (std::vector<float>{6.0f, 1.5f, 0.0f, 1.0f}));
    EXPECT_EQ(Uniform("uVPCustom1"), (std::vector<float>{1.0f, -0.16161616f, 0.0083333f, -0.00019841f}));
    EXPECT_EQ(Uniform("uVPCustom2"), (std::vector<float>{-0.5f, 0.041666664f, -0.0013888889f, 0.000024801588f}));
    EXPECT_NE(mDriver.BoundVertexProgram[0], 0u);

    // The layer after a swaying one stands still: its strength is zeroed
    // once, then nothing is written.
    mRecorder.uniforms.clear();
    EXPECT_TRUE(Device()->DrawSwayingQuads(&quad, 1, nullptr, 0.5f, 0.0f, 2.0f, 2));
    EXPECT_EQ(Uniform("uVPCustom0"), (std::vector<float>{0.0f, 0.0f, 0.0f, 1.0f}));
    // Cleared again so that the next check can tell a repeated write of zeros from no write at
    // all.
    mRecorder.uniforms.clear();
    EXPECT_TRUE(Device()->DrawSwayingQuads(&quad, 1, nullptr, 0.5f, 0.0f, 2.0f, 2));
    EXPECT_TRUE(Uniform("uVPCustom0").empty());
    EXPECT_TRUE(Device()->EndSwayingQuads());
    Device()->DeviceTime = 0.0f;
}

// Here the missing text is that of fragment program 65. After the failed begin, a draw still
// answers true but sends nothing, so a caller that goes on regardless does no harm to the GL state
// checked here.
TEST_F(SwayDraws, BeginNeedsTheProgram) {
    GFXDevice::SetSpecialProgramText(true, 65, nullptr);
    EXPECT_FALSE(Device()->BeginSwayingQuads());
    EXPECT_EQ(Device()->BoundVertexBuffer, nullptr);
    EXPECT_EQ(Device()->DynamicRangeFlags[GFXDevice::kRangeSwayingQuad], 0u);
    const GFXDevice::SwayingQuad quad = Quad(0.0f, 0xFFFFFFFFu);
    mRecorder.Clear();
    EXPECT_TRUE(Device()->DrawSwayingQuads(&quad, 1, nullptr, 0.0f, 0.0f, 0.0f, 2));
    EXPECT_TRUE(mRecorder.CallsStartingWith("glDrawArrays").empty());
}

}  // namespace
