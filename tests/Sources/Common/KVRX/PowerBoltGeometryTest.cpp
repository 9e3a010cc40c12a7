// Bolt renderer geometry, read back from the line renderer's runtime mesh:
// ribbons of quads, atlas cells, branchings, the turn toward the camera
// and the flicker.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "Common/KVRX/PowerBolt.h"
#include "Sources/Common/KVRX/BoltFixture.h"

using ScriptAPI::Slot;
using V3 = pEngine::Vector3;
using Value = OVXX::AIVariable;

namespace {

// Coordinates here reach 34, where neighbouring floats lie about 4e-6 apart; this leaves room for
// the rounding of a few rotations and sums, yet is far below any width or step tested.
constexpr float kTolerance = 1e-4f;

// Compares a position or normal as stored in the vertex buffer, three plain floats, with a vector.
// The text names the vertex, since most calls sit in loops.
void ExpectAt(const float (&actual)[3], const V3& expected, const std::string& what) {
    EXPECT_NEAR(actual[0], expected.x, kTolerance) << what;
    EXPECT_NEAR(actual[1], expected.y, kTolerance) << what;
    EXPECT_NEAR(actual[2], expected.z, kTolerance) << what;
}

// Writes a float with six significant digits, as the recorded calls show it, so that a computed
// value can be put into an expected call text: 0.3f becomes 0.3.
std::string Printed(float value) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", static_cast<double>(value));
    return text;
}

using BoltRendererGeometry = BoltFixture;

}  // namespace

// Height 34 in steps of 4: points at 34, 30, ... 6 and the target, 9 in
// all; every draw 0 picks cell 0 for ordinary segments, 12 for the last.
TEST_F(BoltRendererGeometry, ANinePointBoltIsEightQuadsOnTheRealMesh) {
    Place(lineRenderer, 10, 0, 5, 0);
    const auto bolt = New(AllSettings({{PowerBolt::kArgBoltHeight, N(34)}}));
    Start(*bolt);
    Update(*bolt);
    ASSERT_EQ(bolt->GetBolts()[0].points.size(), 9u);

    const std::vector<BoltFixture::Vertex> vertices = Vertices(0);
    // Four vertices for each of 8 segments and one more at the end. The indices checked below
    // reach 31 at most, so vertex 32 belongs to no triangle.
    ASSERT_EQ(vertices.size(), 33u);
    const std::vector<u32> indices = Indices(0);
    ASSERT_EQ(indices.size(), 48u);
    for (u32 i = 0; i < 8; ++i) {
        const std::vector<u32> quad(indices.begin() + 6 * i, indices.begin() + 6 * i + 6);
        // Within a quad, 0 and 1 are the upper edge and 2 and 3 the lower one, even numbers at +X.
        // The triangles 0-3-1 and 0-2-3 share the diagonal 0-3. For i = 1 the six indices are 4,
        // 7, 5, 4, 6, 7.
        EXPECT_EQ(quad, (std::vector<u32>{4 * i, 4 * i + 3, 4 * i + 1, 4 * i, 4 * i + 2, 4 * i + 3})) << i;
    }
    // The line renderer at (10, 0, 5) turned half a turn: the bolt lies on
    // its local Y axis, the ribbon 1 wide (segment 4 x image ratio 0.25).
    const float heights[9] = {34, 30, 26, 22, 18, 14, 10, 6, 0};
    for (u32 i = 0; i < 8; ++i) {
        const std::string segment = "segment " + std::to_string(i);
        ExpectAt(vertices[4 * i].position, {0.5f, heights[i], 0}, segment);
        ExpectAt(vertices[4 * i + 1].position, {-0.5f, heights[i], 0}, segment);
        ExpectAt(vertices[4 * i + 2].position, {0.5f, heights[i + 1], 0}, segment);
        ExpectAt(vertices[4 * i + 3].position, {-0.5f, heights[i + 1], 0}, segment);
        const bool last = i == 7;
        // Cell 0 lies in the top row, v from 1 down to 0.75; cell 12 is the first of the bottom
        // row, v from 0.25 to 0. Both are in column 0, hence the same u for every segment.
        const float top = last ? 0.25f : 1.0f;
        const float bottom = last ? 0.0f : 0.75f;
        EXPECT_FLOAT_EQ(vertices[4 * i].uv[0], 0.0f) << segment;
        EXPECT_FLOAT_EQ(vertices[4 * i + 1].uv[0], 0.25f) << segment;
        EXPECT_FLOAT_EQ(vertices[4 * i].uv[1], top) << segment;
        EXPECT_FLOAT_EQ(vertices[4 * i + 1].uv[1], top) << segment;
        EXPECT_FLOAT_EQ(vertices[4 * i + 2].uv[1], bottom) << segment;
        EXPECT_FLOAT_EQ(vertices[4 * i + 3].uv[1], bottom) << segment;
        for (u32 k = 0; k < 4; ++k) {
            ExpectAt(vertices[4 * i + k].normal, {0, 0, -1}, segment + " normal");
        }
    }
    EXPECT_TRUE(BuffersAreDynamic(0));
}

// Ordinary segments choose among the 12 cells of the first three rows, the last segment among the
// 4 of the bottom row. The draws are the two ends of [0, 1) and its middle: 0.5 gives 0.5 x 12 =
// 6, column 2 of row 1, and 12 + 0.5 x 4 = 14, column 2 of row 3.
TEST_F(BoltRendererGeometry, AtlasCellsKeepOrdinaryAndLastSegmentsApart) {
    const auto bolt = New(Settings());
    Start(*bolt);
    struct Case {
        float draw;
        float ordinary[4];  // uMin, uMax, vTop, vBottom
        float last[4];
    };
    const Case cases[] = {
        {0.0f, {0, 0.25f, 1, 0.75f}, {0, 0.25f, 0.25f, 0}},                   // cells 0 and 12
        {0.5f, {0.5f, 0.75f, 0.75f, 0.5f}, {0.5f, 0.75f, 0.25f, 0}},           // cells 6 and 14
        {0.999999f, {0.75f, 1, 0.5f, 0.25f}, {0.75f, 1, 0.25f, 0}},            // cells 11 and 15
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.draw);
        engine.ScriptRandom({c.draw});
        // Each case builds into the same subset 1. The sizes of 9 and 12 hold every time, so a
        // build replaces the old geometry and does not add to it.
        bolt->BuildBoltGeometry(1, {{0, 8, 0}, {0, 4, 0}, {0, 0, 0}}, 0.5f, 0.5f);
        const std::vector<BoltFixture::Vertex> v = Vertices(1);
        ASSERT_EQ(v.size(), 9u);
        EXPECT_EQ(Indices(1).size(), 12u);
        for (u32 segment = 0; segment < 2; ++segment) {
            const float* cell = segment == 0 ? c.ordinary : c.last;
            const u32 q = 4 * segment;
            EXPECT_FLOAT_EQ(v[q].uv[0], cell[0]);
            EXPECT_FLOAT_EQ(v[q + 1].uv[0], cell[1]);
            EXPECT_FLOAT_EQ(v[q + 2].uv[0], cell[0]);
            EXPECT_FLOAT_EQ(v[q + 3].uv[0], cell[1]);
            EXPECT_FLOAT_EQ(v[q].uv[1], cell[2]);
            EXPECT_FLOAT_EQ(v[q + 1].uv[1], cell[2]);
            EXPECT_FLOAT_EQ(v[q + 2].uv[1], cell[3]);
            EXPECT_FLOAT_EQ(v[q + 3].uv[1], cell[3]);
        }
    }
}

// The only segment is also the last one, so it takes an end image: a draw of 0.5 gives cell 14,
// with u from 0.5 and v from 0.25 to 0.
TEST_F(BoltRendererGeometry, ATwoPointBoltIsOneQuadWithAnEndImage) {
    const auto bolt = New(Settings());
    Start(*bolt);
    engine.ScriptRandom({0.5f});
    bolt->BuildBoltGeometry(2, {{0, 3, 0}, {0, 0, 0}}, 2.0f, 6.0f);
    const std::vector<BoltFixture::Vertex> v = Vertices(2);
    ASSERT_EQ(v.size(), 5u);
    EXPECT_EQ(Indices(2), (std::vector<u32>{0, 3, 1, 0, 2, 3}));
    // Width at the start: interpolate(2, 6, 0) = 2.
    ExpectAt(v[0].position, {1, 3, 0}, "vertex 0");
    // The lower edge has the width of the segment's start too, 2 and not 6, so x is -1 here.
    ExpectAt(v[3].position, {-1, 0, 0}, "vertex 3");
    EXPECT_FLOAT_EQ(v[0].uv[1], 0.25f);
    EXPECT_FLOAT_EQ(v[2].uv[1], 0.0f);
    EXPECT_FLOAT_EQ(v[0].uv[0], 0.5f);
}

// Each segment has one width for both its edges, taken at i / 3 of the way: 3, 2, 1. The ribbon
// narrows in steps at the joints, and the end width of 0 is never reached.
TEST_F(BoltRendererGeometry, WidthsRunFromStartToEndAcrossTheSegments) {
    const auto bolt = New(Settings());
    Start(*bolt);
    bolt->BuildBoltGeometry(1, {{0, 12, 0}, {0, 8, 0}, {0, 4, 0}, {0, 0, 0}}, 3.0f, 0.0f);
    const std::vector<BoltFixture::Vertex> v = Vertices(1);
    ASSERT_EQ(v.size(), 13u);
    for (u32 i = 0; i < 3; ++i) {
        const float w = 3.0f - static_cast<float>(i);  // interpolate(3, 0, i / 3)
        EXPECT_NEAR(v[4 * i].position[0] - v[4 * i + 1].position[0], w, kTolerance) << i;
        EXPECT_NEAR(v[4 * i + 2].position[0] - v[4 * i + 3].position[0], w, kTolerance) << i;
    }
}

TEST_F(BoltRendererGeometry, FewerThanTwoPointsBuildNothing) {
    const auto bolt = New(Settings());
    Start(*bolt);
    for (const std::vector<V3>& points : {std::vector<V3>{}, std::vector<V3>{{1, 2, 3}}}) {
        // Cleared in each turn, after the start, so that the one line counted below can only come
        // from this build.
        engine.Host().GetLog().Clear();
        bolt->BuildBoltGeometry(1, points, 1.0f, 1.0f);
        const auto& lines = engine.Host().GetLog().Lines();
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0].level, LogRecorder::kError);
        EXPECT_EQ(lines[0].text, "Not enough points");
        // The points are refused before the mesh is touched: the subset gets no buffers at all.
        EXPECT_FALSE(HasBuffers(1));
    }
}

// The recording starts after the construction, so the list holds just what start and update do.
// Each build sets both of its buffers, and a rebuilt branching sets them anew.
TEST_F(BoltRendererGeometry, BuffersAreMadeDynamicIndexBufferFirst) {
    const auto bolt = New(Settings());
    engine.Record(Slot::mesh_setSubsetIndexBufferDynamic);
    engine.Record(Slot::mesh_setSubsetVertexBufferDynamic);
    Start(*bolt);
    Update(*bolt);
    // The main bolt, then one branching (draws of 0: the fewest), chosen
    // again the same frame since its timer of 0 ran out.
    const std::vector<std::string> branching = {"mesh.setSubsetIndexBufferDynamic(h:16,n:4,n:0,b:1)",
                                                "mesh.setSubsetVertexBufferDynamic(h:16,n:4,b:1)"};
    EXPECT_EQ(engine.Calls(), (std::vector<std::string>{"mesh.setSubsetIndexBufferDynamic(h:16,n:0,n:0,b:1)",
                                                        "mesh.setSubsetVertexBufferDynamic(h:16,n:0,b:1)",
                                                        branching[0], branching[1], branching[0], branching[1]}));
    EXPECT_TRUE(BuffersAreDynamic(0));
    // Subset 4 is the first branching: with 4 bolts, subsets 0 to 3 belong to the bolts.
    EXPECT_TRUE(BuffersAreDynamic(4));
    for (const BoltFixture::Vertex& v : Vertices(4)) {
        ExpectAt(v.normal, {0, 0, -1}, "branching normal");
    }
}

// Main bolt of 9 points (height 34), branchings from points 2 to 6 of
// lengths 1 to 3; a draw of 0 takes point 2, the longest.
TEST_F(BoltRendererGeometry, EqualAngleLimitsLeanBranchingsByMinusTheMinimum) {
    SetVariable("nBranchingAngleFromVerticalMin", 30.0f);
    SetVariable("nBranchingAngleFromVerticalMax", 30.0f);
    const auto bolt = New(AllSettings({{PowerBolt::kArgBoltHeight, N(34)}}));
    Start(*bolt);
    Update(*bolt);
    ASSERT_EQ(bolt->GetBranchingCount(), 1);
    EXPECT_EQ(bolt->GetUsedBranchingIndices(), std::set<i32>{2});
    const std::vector<BoltFixture::Vertex> v = Vertices(4);
    // A branching is one quad without the additional vertex that bolts carry.
    ASSERT_EQ(v.size(), 4u);
    EXPECT_EQ(Indices(4), (std::vector<u32>{0, 3, 1, 0, 2, 3}));
    // d = 3 x (sin -30, -cos -30, 0) from point 2 (height 26); width 3 / 4.
    const float s = std::sin(-30.0f * 0.017453292f);
    const float c = std::cos(-30.0f * 0.017453292f);
    const V3 d{3 * s, -3 * c, 0};
    // With s = -0.5 and c = 0.866 this is (-0.325, 0.1875, 0), so vertex 0 lies at (0.325,
    // 25.8125, 0).
    const V3 side = V3{-c, -s, 0} * 0.375f;  // normalised d x (0, 0, 1), times w / 2
    const V3 from{0, 26, 0};
    ExpectAt(v[0].position, from - side, "vertex 0");
    ExpectAt(v[1].position, from + side, "vertex 1");
    ExpectAt(v[2].position, from + d - side, "vertex 2");
    ExpectAt(v[3].position, from + d + side, "vertex 3");
    EXPECT_FLOAT_EQ(v[0].uv[0], 0.0f);
    EXPECT_FLOAT_EQ(v[1].uv[0], 0.25f);
    // A branching image takes the full height of its texture, v from 1 to 0; the images lie side
    // by side, four of them, and a draw of 0 takes the first.
    EXPECT_FLOAT_EQ(v[0].uv[1], 1.0f);
    EXPECT_FLOAT_EQ(v[3].uv[1], 0.0f);
}

// The index is 2 + floor(draw x 5), and the length falls evenly from 3 at index 2 to 1 at index 6.
// For a draw of 0.5 that is index 4, halfway, and so 3 - 0.5 x 2 = 2.
TEST_F(BoltRendererGeometry, BranchingLengthsShrinkTowardTheHighestIndex) {
    const auto bolt = New(AllSettings({{PowerBolt::kArgBoltHeight, N(34)},
                                       {PowerBolt::kArgMinBranchings, N(1)},
                                       {PowerBolt::kArgMaxBranchings, N(1)}}));
    struct Case {
        float draw;
        i32 index;
        float length;
    };
    // Indices 2 to 6, lengths 3 down to 1.
    const Case cases[] = {{0.0f, 2, 3.0f}, {0.5f, 4, 2.0f}, {0.999999f, 6, 1.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.draw);
        // Straight walks; every draw in [0, 1) is c.draw.
        MidpointRandom random{{c.draw}};
        bolt->SetRandomSource(&MidpointRandom::Draw, &random);
        Start(*bolt);
        Update(*bolt);
        // One bolt serves all the cases, so a count of 1 also shows that the used indices are
        // emptied before each new choice.
        ASSERT_EQ(bolt->GetUsedBranchingIndices().size(), 1u);
        const std::vector<BoltFixture::Vertex> v = Vertices(4);
        ASSERT_EQ(v.size(), 4u);
        // Difference between the middles of the lower and the upper edge. The width cancels out,
        // which leaves the vector along the branching.
        const float dx = (v[2].position[0] + v[3].position[0] - v[0].position[0] - v[1].position[0]) / 2;
        const float dy = (v[2].position[1] + v[3].position[1] - v[0].position[1] - v[1].position[1]) / 2;
        EXPECT_NEAR(std::sqrt(dx * dx + dy * dy), c.length, kTolerance);
        EXPECT_EQ(*bolt->GetUsedBranchingIndices().begin(), c.index);
    }
}

// The width depends on the length, so with length 0 all four corners fall on point 2 of the main
// bolt. The comparison also fails on NaN, so normalising the zero direction must not leak one into
// the vertices.
TEST_F(BoltRendererGeometry, ABranchingOfLengthZeroIsAPoint) {
    SetVariable("nBranchingSegmentLengthMin", 0.0f);
    SetVariable("nBranchingSegmentLengthMax", 0.0f);
    const auto bolt = New(AllSettings({{PowerBolt::kArgBoltHeight, N(34)}}));
    Start(*bolt);
    Update(*bolt);
    const std::vector<BoltFixture::Vertex> v = Vertices(4);
    ASSERT_EQ(v.size(), 4u);
    for (const BoltFixture::Vertex& vertex : v) {
        ExpectAt(vertex.position, {0, 26, 0}, "collapsed");
    }
}

TEST_F(BoltRendererGeometry, FlickerStartsAtTheFullFactor) {
    // The colour arguments are divided by 256: 128, 64 and 32 give 0.5, 0.25 and 0.125.
    const auto bolt = New(AllSettings({{PowerBolt::kArgEmissiveRed, N(128)},
                                       {PowerBolt::kArgEmissiveGreen, N(64)},
                                       {PowerBolt::kArgEmissiveBlue, N(32)}}));
    engine.Record(Slot::shape_overrideMeshMaterialEmissive);
    Start(*bolt);
    // A frame of no length keeps the elapsed time at 0, where the cosine is 1 and the factor is
    // 0.3 x (1 + 1) / 2 = 0.3.
    engine.SetFrameClock(0.0f, 0.0f);
    Update(*bolt);
    engine.SetFrameClock(0.0f, 0.001f);
    Update(*bolt);
    // The second update adds its millisecond before it computes the flicker, so the cosine is
    // taken at 0.7 and the factor is about 0.265.
    const float later = 0.3f * (std::cos(0.001f * 700.0f) + 1.0f) * 0.5f;
    EXPECT_EQ(engine.Calls(), (std::vector<std::string>{
                                  "shape.overrideMeshMaterialEmissive(o:7,n:0.5,n:0.25,n:0.125,n:0.3)",
                                  "shape.overrideMeshMaterialEmissive(o:7,n:0.5,n:0.25,n:0.125,n:" + Printed(later) +
                                      ")"}));
}

// The turn is the camera's own 30 degrees plus 180. The line renderer's former 75 degrees do not
// count, and neither does the place of the camera.
TEST_F(BoltRendererGeometry, TheLineRendererFacesTheCameraAboutY) {
    Place(lineRenderer, 2, 0, -3, 75);
    Place(camera, 0, 5, 20, 30);
    const auto bolt = New(Settings());
    engine.Record(Slot::object_setRotation);
    engine.ScriptRandom({0.5f, 0.25f});
    Start(*bolt);
    EXPECT_EQ(engine.Calls(), std::vector<std::string>{"object.setRotation(o:7,n:0,n:210,n:0,n:0)"});
    const V3 right = bolt->GetRendererRight();
    const V3 forward = bolt->GetRendererForward();
    // Both axes must be of length 1, level and at right angles, since start offsets are measured
    // along them in world units.
    EXPECT_NEAR(right.Length(), 1.0f, kTolerance);
    EXPECT_NEAR(forward.Length(), 1.0f, kTolerance);
    EXPECT_NEAR(right.y, 0.0f, kTolerance);
    EXPECT_NEAR(forward.y, 0.0f, kTolerance);
    EXPECT_NEAR(V3::Dot(right, forward), 0.0f, kTolerance);
    // 210 degrees about Y.
    const float a = 210.0f * 0.017453292f;
    EXPECT_NEAR(right.x, std::cos(a), kTolerance);
    EXPECT_NEAR(right.z, -std::sin(a), kTolerance);
    // The start: draws 0.5 (sideways) and 0.25 (depth), 30 above.
    const V3 expected = V3{2, 0, -3} + right * 0.5f + V3{0, 30, 0} - forward * 0.25f;
    EXPECT_NEAR(bolt->GetBoltStart().x, expected.x, kTolerance);
    EXPECT_NEAR(bolt->GetBoltStart().y, expected.y, kTolerance);
    EXPECT_NEAR(bolt->GetBoltStart().z, expected.z, kTolerance);
}

TEST_F(BoltRendererGeometry, SubBoltsAreBuiltInTheLineRenderersSpace) {
    Place(lineRenderer, 10, 0, 5, 0);
    const auto bolt = New(Settings());
    Start(*bolt);
    // This update gives the main bolt its points before the target comes; the next one builds the
    // sub-bolt that starts on them.
    Update(*bolt);
    AddTarget(*bolt, 14, 0, 5);
    Update(*bolt);
    const std::vector<V3>& points = bolt->GetBolts()[1].points;
    // Also guards the arithmetic below: with fewer than two points, size() - 2 would wrap round to
    // a huge index.
    ASSERT_GE(points.size(), 2u);
    const std::vector<BoltFixture::Vertex> v = Vertices(1);
    ASSERT_EQ(v.size(), 4 * (points.size() - 1) + 1);
    // Half a turn about Y: the target 4 to the world's +X is 4 to local -X.
    const size_t last = 4 * (points.size() - 2);
    // The sub-bolt is 0.5 wide. Its ribbon spreads along local X however the segment slants, so
    // both edges keep the target's height of 0.
    ExpectAt(v[last + 2].position, {-4 + 0.25f, 0, 0}, "target, right edge");
    ExpectAt(v[last + 3].position, {-4 - 0.25f, 0, 0}, "target, left edge");
}
