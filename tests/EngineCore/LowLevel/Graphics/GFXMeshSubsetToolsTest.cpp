// Subset welding, normals, tangents and interpolation.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "EngineCore/LowLevel/Graphics/GFXMeshSubset.h"
#include "GFXMeshFixture.h"

namespace {

using mesh_test::MeshFixture;
using mesh_test::Near;
using mesh_test::ReadVertex;
using mesh_test::Vertex;

// Vertices in any format with position, normal and texture coordinates
// (elements the format lacks are skipped), one reference.
GFXVertexBuffer* MakeBuffer(const std::vector<Vertex>& vertices, u8 format = 1) {
    GFXVertexBuffer* buffer = nullptr;
    // A fatal assertion returns without a value and cannot be used in a function that returns a
    // pointer, so failure is recorded here and the null check below handles it.
    EXPECT_TRUE(GFXVertexBuffer::Create(format, 0, 0, static_cast<u32>(vertices.size()), &buffer));
    // An empty list still yields a buffer, one with zero vertices, which the welding tests need.
    // It is returned without being locked.
    if (buffer == nullptr || vertices.empty() || !buffer->Lock(GFXVertexBuffer::kLockWrite, 0, 0, false)) {
        return buffer;
    }
    const GFXVertexFormat& layout = buffer->GetLayout();
    for (u32 i = 0; i < vertices.size(); ++i) {
        // Elements are written at the offsets given by the layout, because formats differ in
        // stride and element order.
        u8* to = buffer->GetLockPointer() + i * buffer->GetStride();
        // A negative offset marks an element that the format does not have.
        if (layout.position >= 0) {
            std::memcpy(to + layout.position, &vertices[i].position, 12);
        }
        if (layout.normal >= 0) {
            std::memcpy(to + layout.normal, &vertices[i].normal, 12);
        }
        if (layout.texCoord0 >= 0) {
            const float uv[2] = {vertices[i].u, vertices[i].v};
            std::memcpy(to + layout.texCoord0, uv, 8);
        }
    }
    buffer->Unlock();
    return buffer;
}

// The normal and texture coordinates are fixed, so two vertices made here differ in position alone
// unless a test changes them afterwards.
Vertex At(float x, float y, float z) {
    return {{x, y, z}, {0.0f, 0.0f, 1.0f}, 0.0f, 0.0f};
}

// A unit cube of 8 shared corners and 12 outward triangles.
const std::vector<Vertex> kCubeCorners = {At(-1, -1, -1), At(1, -1, -1), At(1, 1, -1), At(-1, 1, -1),
                                          At(-1, -1, 1),  At(1, -1, 1),  At(1, 1, 1),  At(-1, 1, 1)};
// Two triangles per face, so the diagonals load the corners unevenly: corner 0 is in six
// triangles, corner 1 in four. Smooth normals depend on this.
const std::vector<u32> kCubeIndices = {0, 2, 1, 0, 3, 2, 4, 5, 6, 4, 6, 7, 0, 1, 5, 0, 5, 4,
                                       3, 6, 2, 3, 7, 6, 0, 4, 7, 0, 7, 3, 1, 2, 6, 1, 6, 5};

// The outward axis of the cube face a triangle lies on.
Vector3 CubeFaceNormal(const Vector3& a, const Vector3& b, const Vector3& c) {
    // Exact comparison works because the coordinates are exactly 1 or -1. The coordinate shared by
    // all three corners is then also the outward direction along that axis.
    if (a.x == b.x && b.x == c.x) {
        return {a.x, 0.0f, 0.0f};
    }
    if (a.y == b.y && b.y == c.y) {
        return {0.0f, a.y, 0.0f};
    }
    // Reached when neither x nor y is shared, which for a cube face leaves z.
    return {0.0f, 0.0f, a.z};
}

// Adds the step that the tests below share: turning plain vertex and index lists into a subset
// that owns its buffers.
class SubsetTools : public MeshFixture {
protected:
    // Fills subset with the vertices (and indices, when given).
    static void Fill(GFXMeshSubset& subset, const std::vector<Vertex>& vertices,
                     const std::vector<u32>* indices = nullptr, u8 format = 1) {
        GFXVertexBuffer* buffer = MakeBuffer(vertices, format);
        subset.SetVertexBuffer(buffer);
        // The subset now holds its own reference. Dropping the creator's one makes the buffer go
        // away with the subset.
        buffer->Release();
        if (indices != nullptr) {
            GFXIndexBuffer* ib = MeshFixture::MakeIndices(*indices);
            subset.SetIndexBuffer(ib);
            ib->Release();
        }
    }
};

// [SECTION] Welding

TEST_F(SubsetTools, WeldingMergesMatchingVerticesAndRenumbers) {
    const Vertex a = At(0, 0, 0);
    const Vertex b = At(1, 0, 0);
    const Vertex c = At(1, 1, 0);
    const Vertex d = At(0, 1, 0);
    // Shifts one component of the normal while the position stays that of a, so the outcome
    // depends on the normal tolerance alone. The cases place that tolerance between 0.0005, which
    // merges, and 0.002, which does not.
    auto normalApart = [](float delta) {
        Vertex moved = At(0, 0, 0);
        moved.normal.x += delta;
        return moved;
    };
    // Twelve distinct vertices, with 2, 5 and 9 equal.
    std::vector<Vertex> twelve;
    for (u32 i = 0; i < 12; ++i) {
        twelve.push_back(At(static_cast<float>(i), 2.0f * i, 0.0f));
    }
    twelve[5] = twelve[2];
    twelve[9] = twelve[2];
    std::vector<Vertex> lastMatches = {At(0, 0, 0), At(1, 0, 0), At(2, 0, 0), At(3, 0, 0), At(4, 0, 0), At(3, 0, 0)};
    const std::vector<Vertex> format4(4, At(0, 0, 0));

    // Welding also drops vertices that no index uses: the list 0, 1, 2 over four vertices leaves
    // three, and the format 4 case keeps two of its four equal vertices because only 1 and 3 are
    // used.
    const struct Case {
        const char* name;
        std::vector<Vertex> vertices;
        std::vector<u32> indices;  // empty: identity
        u8 format;
        u32 vertexCount;
        // The exact new numbers are compared, not just the grouping. A merged vertex does not
        // always take the place of its first copy: in the case of twelve, vertices 2, 5 and 9
        // become 7, which is 9 less the two removed before it, while in the quad the vertices 0
        // and 5 become 0.
        std::vector<u32> expected;  // before triangle reordering; empty: not checked
    } cases[] = {
        {"quad", {a, b, c, c, d, a}, {}, 1, 4, {0, 1, 2, 2, 3, 0}},
        {"normals 0.002 apart", {a, normalApart(0.002f), b}, {}, 1, 3, {0, 1, 2}},
        {"normals 0.0005 apart", {a, normalApart(0.0005f), b}, {}, 1, 2, {0, 0, 1}},
        {"2, 5 and 9 of twelve", twelve, {}, 1, 10, {0, 1, 7, 2, 3, 7, 4, 5, 6, 7, 8, 9}},
        {"last matches 3", lastMatches, {}, 1, 5, {0, 1, 2, 3, 4, 3}},
        {"format 4 never welds", format4, {3, 3, 1, 1, 3, 1}, 4, 2, {1, 1, 0, 0, 1, 0}},
        {"three indices, four vertices", {a, b, c, d}, {0, 1, 2}, 1, 3, {0, 1, 2}},
        {"equal vertices through a list", {a, a, b, a}, {0, 1, 2, 3, 1, 2}, 1, 2, {0, 0, 1, 0, 0, 1}},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        GFXMeshSubset subset;
        Fill(subset, test.vertices, test.indices.empty() ? nullptr : &test.indices, test.format);
        // WeldVertices refuses a subset without an index buffer, so an unindexed case first gets
        // the list 0, 1, 2 and so on.
        if (test.indices.empty()) {
            ASSERT_TRUE(subset.MakeIdentityIndexBuffer());
        }
        // Lines: no triangle reordering, so the indices keep their order.
        subset.SetPrimitiveType(GFXMeshSubset::kPrimitiveLineList);
        ASSERT_TRUE(subset.WeldVertices());
        EXPECT_EQ(subset.GetVertexBuffer()->GetCount(), test.vertexCount);
        // Each case leaves few vertices, so the welded list is stored with 2-byte indices.
        EXPECT_EQ(subset.GetIndexBuffer()->GetIndexSize(), 2u);
        const std::vector<u32> indices = Indices(subset.GetIndexBuffer());
        EXPECT_EQ(indices, test.expected);
        // Each index still reaches the data its corner had.
        const std::vector<u32> original =
            test.indices.empty() ? [&] {
                // For an unindexed case corner i started out as vertex i, so the identity list
                // stands in for the missing one.
                std::vector<u32> identity(test.vertices.size());
                for (u32 i = 0; i < identity.size(); ++i) {
                    identity[i] = i;
                }
                return identity;
            }()
                                 : test.indices;
        // Positions are read back for format 1. The format 4 case is covered by its expected
        // indices.
        for (u32 i = 0; i < indices.size() && test.format == 1; ++i) {
            EXPECT_TRUE(
                Near(ReadVertex(subset.GetVertexBuffer(), indices[i]).position, test.vertices[original[i]].position))
                << "corner " << i;
        }
    }
}

TEST_F(SubsetTools, WeldingRefusalsAndSkips) {
    {
        GFXMeshSubset subset;
        // Both vertices are equal, so they would merge if the weld ran. A count of 2 further down
        // therefore proves that it was skipped.
        Fill(subset, {At(0, 0, 0), At(0, 0, 0)});
        EXPECT_FALSE(subset.WeldVertices()) << "no index buffer";
        const std::vector<u32> two = {0, 1};
        GFXIndexBuffer* ib = MakeIndices(two);
        subset.SetIndexBuffer(ib);
        ib->Release();
        // Too short a list counts as success with nothing to do, unlike a missing list, which is a
        // failure.
        EXPECT_TRUE(subset.WeldVertices());
        EXPECT_EQ(subset.GetVertexBuffer()->GetCount(), 2u) << "two indices change nothing";
    }
    {
        // An index past the vertices: false, nothing changed.
        GFXMeshSubset subset;
        // Three vertices allow indices 0 to 2, so 3 is the first bad one. Vertices 0 and 1 are
        // equal, which would show up as a smaller count if merging began before the indices were
        // checked.
        const std::vector<u32> indices = {0, 1, 3};
        Fill(subset, {At(0, 0, 0), At(0, 0, 0), At(1, 0, 0)}, &indices);
        EXPECT_FALSE(subset.WeldVertices());
        EXPECT_EQ(subset.GetVertexBuffer()->GetCount(), 3u);
        EXPECT_EQ(Indices(subset.GetIndexBuffer()), indices);
    }
    {
        // No vertices to lock: the weld is skipped, the indices still narrowed.
        GFXMeshSubset subset;
        Fill(subset, {});
        // The list starts with 4-byte indices so that the narrowing to 2 bytes can be seen even
        // though no vertex exists.
        GFXIndexBuffer* ib = MakeIndices({0, 0, 0}, 4);
        subset.SetIndexBuffer(ib);
        ib->Release();
        EXPECT_TRUE(subset.WeldVertices());
        EXPECT_EQ(subset.GetIndexBuffer()->GetIndexSize(), 2u);
    }
    {
        // NaN positions match nothing, not even an equal NaN vertex.
        const float nan = std::numeric_limits<float>::quiet_NaN();
        GFXMeshSubset subset;
        // The equal pair at (1, 0, 0) is a control: it must still merge to index 2 while the two
        // NaN vertices keep numbers of their own.
        Fill(subset, {At(nan, 0, 0), At(nan, 0, 0), At(1, 0, 0), At(1, 0, 0)});
        ASSERT_TRUE(subset.MakeIdentityIndexBuffer());
        subset.SetPrimitiveType(GFXMeshSubset::kPrimitiveLineList);
        EXPECT_TRUE(subset.WeldVertices());
        EXPECT_EQ(subset.GetVertexBuffer()->GetCount(), 3u);
        EXPECT_EQ(Indices(subset.GetIndexBuffer()), (std::vector<u32>{0, 1, 2, 2}));
    }
    {
        // Huge positions still weld; infinite ones match nothing.
        const float inf = std::numeric_limits<float>::infinity();
        GFXMeshSubset subset;
        // The square of 1e30 is beyond the range of a float, so this pair guards against overflow
        // in the matching. The two infinite positions would pass a plain equality test, yet they
        // must stay apart as 1 and 2.
        Fill(subset, {At(1e30f, 0, 0), At(1e30f, 0, 0), At(inf, 0, 0), At(inf, 0, 0), At(0, 0, 0)});
        ASSERT_TRUE(subset.MakeIdentityIndexBuffer());
        subset.SetPrimitiveType(GFXMeshSubset::kPrimitiveLineList);
        EXPECT_TRUE(subset.WeldVertices());
        EXPECT_EQ(Indices(subset.GetIndexBuffer()), (std::vector<u32>{0, 0, 1, 2, 3}));
    }
}

// [SECTION] Normals

TEST_F(SubsetTools, SmoothNormalsSumTheFacesAroundEachVertex) {
    GFXMeshSubset subset;
    Fill(subset, kCubeCorners, &kCubeIndices);
    ASSERT_TRUE(subset.ComputeSmoothNormals());
    // Smoothing works on the shared corners and must not split them.
    ASSERT_EQ(subset.GetVertexBuffer()->GetCount(), 8u);
    for (u32 v = 0; v < 8; ++v) {
        // Each triangle using the vertex adds its face once.
        Vector3 sum = {0, 0, 0};
        // The expected normal is worked out independently from the face axes, one triangle at a
        // time.
        for (u32 t = 0; t < kCubeIndices.size(); t += 3) {
            const u32* corners = &kCubeIndices[t];
            if (corners[0] == v || corners[1] == v || corners[2] == v) {
                sum = sum + CubeFaceNormal(kCubeCorners[corners[0]].position, kCubeCorners[corners[1]].position,
                                           kCubeCorners[corners[2]].position);
            }
        }
        // Corner 1 lies in one triangle of the bottom z face, one of the low y face and two of the
        // high x face. Its sum is (2, -1, -1), so the normal leans towards x. Counting faces
        // instead of triangles would give a different result.
        EXPECT_TRUE(Near(ReadVertex(subset.GetVertexBuffer(), v).normal, Vector3::Normalize(sum))) << v;
    }

    // A vertex no corner uses keeps its normal.
    GFXMeshSubset spare;
    std::vector<Vertex> withSpare = kCubeCorners;
    // Index 8 does not occur in the cube's list. The normal is not of unit length, so normalizing
    // an unused vertex would be noticed as well.
    withSpare.push_back({{5, 5, 5}, {0.25f, 0.5f, 0.75f}, 0, 0});
    Fill(spare, withSpare, &kCubeIndices);
    ASSERT_TRUE(spare.ComputeSmoothNormals());
    EXPECT_TRUE(Near(ReadVertex(spare.GetVertexBuffer(), 8).normal, {0.25f, 0.5f, 0.75f}));
}

TEST_F(SubsetTools, FlatNormalsSplitTheCubeAndAngleSmoothingJoinsIt) {
    GFXMeshSubset subset;
    Fill(subset, kCubeCorners, &kCubeIndices);
    ASSERT_TRUE(subset.ComputeFlatNormals());
    // Six faces with four corners each. The two triangles of a face have the same normal and go on
    // sharing their diagonal, otherwise there would be 36 vertices.
    ASSERT_EQ(subset.GetVertexBuffer()->GetCount(), 24u);
    ASSERT_EQ(subset.GetIndexBuffer()->GetCount(), 36u);
    // Counts vertices per direction, in the order -x, +x, -y, +y, -z, +z.
    u32 perAxis[6] = {};
    for (u32 v = 0; v < 24; ++v) {
        const Vertex vertex = ReadVertex(subset.GetVertexBuffer(), v);
        // The corner's coordinate on its own face is 1 or -1, so the dot product with the outward
        // normal is 1. A triangle with its winding read the wrong way round would give -1.
        const Vector3& n = vertex.normal;
        // Outward: along the axis where the corner sits on the face.
        EXPECT_NEAR(Vector3::Dot(n, vertex.position), 1.0f, 1e-5f) << v;
        // A flat cube normal has one component of size 1 and two of 0, so 0.5 tells them apart
        // with room for rounding.
        const u32 axis = std::fabs(n.x) > 0.5f ? 0 : std::fabs(n.y) > 0.5f ? 1 : 2;
        const float value = axis == 0 ? n.x : axis == 1 ? n.y : n.z;
        ++perAxis[axis * 2 + (value > 0 ? 1 : 0)];
    }
    for (const u32 count : perAxis) {
        EXPECT_EQ(count, 4u);
    }

    // Right angles pass: cos of the single-precision angle is just below 0.
    ASSERT_TRUE(subset.SmoothNormalsWithinAngle(kPi / 2.0f));
    // Three vertices now share each corner position, one per face. Their normals add up to the
    // corner position itself, for example (1, 1, 1), which explains the comparison with the
    // normalized position. Here each face counts once, unlike the per-triangle sum of
    // ComputeSmoothNormals.
    for (u32 v = 0; v < 24; ++v) {
        const Vertex vertex = ReadVertex(subset.GetVertexBuffer(), v);
        EXPECT_TRUE(Near(vertex.normal, Vector3::Normalize(vertex.position))) << v;
    }
}

TEST_F(SubsetTools, FlatNormalsKeepEveryTextureCoordinate) {
    // Format 17 keeps its elements in another order.
    std::vector<Vertex> corners = kCubeCorners;
    // Gives each corner its own pair, such as roughly (0.3, 0.7) for corner 3, so a coordinate
    // that moved to another corner cannot go unnoticed.
    for (u32 i = 0; i < corners.size(); ++i) {
        corners[i].u = 0.1f * i;
        corners[i].v = 1.0f - 0.1f * i;
    }
    GFXMeshSubset subset;
    Fill(subset, corners, &kCubeIndices, 17);
    ASSERT_TRUE(subset.ComputeFlatNormals());
    const GFXVertexBuffer* vb = subset.GetVertexBuffer();
    ASSERT_EQ(vb->GetFormatCode(), 17u);
    ASSERT_EQ(vb->GetCount(), 24u);
    std::vector<u32> seen(corners.size());
    for (u32 v = 0; v < vb->GetCount(); ++v) {
        const Vertex vertex = ReadVertex(vb, v);
        // Texture coordinates are compared exactly because splitting a vertex should copy them,
        // not compute them again.
        const auto from = std::find_if(corners.begin(), corners.end(), [&](const Vertex& c) {
            return Near(c.position, vertex.position) && c.u == vertex.u && c.v == vertex.v;
        });
        // This must stop the test: the next line would otherwise index the counters with the end
        // position.
        ASSERT_NE(from, corners.end()) << v;
        ++seen[from - corners.begin()];
    }
    // Eight corners with three faces each account for all 24 vertices.
    for (const u32 count : seen) {
        EXPECT_EQ(count, 3u) << "one vertex per face around each corner";
    }
}

TEST_F(SubsetTools, NormalEdgeCases) {
    {
        // A degenerate triangle gives its corners the zero normal.
        GFXMeshSubset subset;
        // The first two vertices coincide, so one edge has no length and the cross product is
        // zero. The result must be a zero vector, not the NaN that dividing by its length would
        // give.
        Fill(subset, {At(0, 0, 0), At(0, 0, 0), At(1, 0, 0)});
        ASSERT_TRUE(subset.ComputeFlatNormals());
        for (u32 v = 0; v < 3; ++v) {
            EXPECT_TRUE(ReadVertex(subset.GetVertexBuffer(), v).normal.IsZero()) << v;
        }
    }
    {
        // Angle 0 (or less) changes nothing.
        GFXMeshSubset subset;
        // The two vertices share a position but have different normals, so any smoothing that did
        // run would blend them.
        Fill(subset, {{{0, 0, 0}, {1, 0, 0}, 0, 0}, {{0, 0, 0}, {0, 1, 0}, 0, 0}});
        for (const float angle : {0.0f, -1.0f}) {
            EXPECT_TRUE(subset.SmoothNormalsWithinAngle(angle));
            EXPECT_TRUE(Near(ReadVertex(subset.GetVertexBuffer(), 0).normal, {1, 0, 0}));
            EXPECT_TRUE(Near(ReadVertex(subset.GetVertexBuffer(), 1).normal, {0, 1, 0}));
        }
    }
    {
        // The vertex order does not change the result of angle smoothing.
        const std::vector<Vertex> vertices = {{{0, 0, 0}, {1, 0, 0}, 0, 0},
                                              {{0, 0, 0}, Vector3::Normalize({1, 1, 0}), 0, 0},
                                              {{0, 0, 0}, {0, 1, 0}, 0, 0},
                                              {{0, 0, 0}, {0, 0, 1}, 0, 0},
                                              {{2, 0, 0}, {0, 0, 1}, 0, 0}};
        // The same vertices from back to front. A pass that read normals it had already smoothed
        // would give different results for the two orders.
        std::vector<Vertex> reversed(vertices.rbegin(), vertices.rend());
        GFXMeshSubset forward;
        GFXMeshSubset backward;
        Fill(forward, vertices);
        Fill(backward, reversed);
        // 0.8 rad is just under 46 degrees. It takes in the 45 degrees between an axis and the
        // diagonal, but not the 90 degrees between two axes.
        ASSERT_TRUE(forward.SmoothNormalsWithinAngle(0.8f));
        ASSERT_TRUE(backward.SmoothNormalsWithinAngle(0.8f));
        for (u32 v = 0; v < vertices.size(); ++v) {
            // Vertex v of the first subset is vertex 4 - v of the reversed one.
            EXPECT_TRUE(Near(ReadVertex(forward.GetVertexBuffer(), v).normal,
                             ReadVertex(backward.GetVertexBuffer(), static_cast<u32>(vertices.size()) - 1 - v).normal))
                << v;
        }
        // Within 0.8 rad of (1, 0, 0): itself and the diagonal.
        EXPECT_TRUE(Near(ReadVertex(forward.GetVertexBuffer(), 0).normal,
                         Vector3::Normalize(Vector3{1, 0, 0} + Vector3::Normalize({1, 1, 0}))));
        // Vertex 3 is at right angles to the others at its position. Vertex 4 has the same normal
        // but lies elsewhere.
        EXPECT_TRUE(Near(ReadVertex(forward.GetVertexBuffer(), 3).normal, {0, 0, 1})) << "too far from the rest";
    }
}

// [SECTION] Tangents

TEST_F(SubsetTools, TangentsFollowTheTextureDirection) {
    const Vector3 up = {0, 0, 1};
    // The tangent points the way u grows across the triangle, and w gives the side on which v
    // grows. In the plain case up x tangent is +y, the way v grows, so w is 1. In the mirrored
    // case u grows towards -x, up x tangent is -y and w becomes -1. Collinear coordinates span no
    // area, so no direction exists: the tangent is zero and w stays 1.
    const struct Case {
        const char* name;
        float uv[3][2];
        Vector3 tangent;
        float w;
    } cases[] = {
        {"plain", {{0, 0}, {1, 0}, {0, 1}}, {1, 0, 0}, 1.0f},
        {"mirrored", {{0, 0}, {-1, 0}, {0, 1}}, {-1, 0, 0}, -1.0f},
        {"collinear", {{0, 0}, {1, 1}, {2, 2}}, {0, 0, 0}, 1.0f},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        GFXMeshSubset subset;
        // The edges run along x and y, so the texture coordinates alone decide the expected
        // result.
        Fill(subset, {{{0, 0, 0}, up, test.uv[0][0], test.uv[0][1]},
                      {{1, 0, 0}, up, test.uv[1][0], test.uv[1][1]},
                      {{0, 1, 0}, up, test.uv[2][0], test.uv[2][1]}});
        ASSERT_TRUE(subset.ComputeTangents());
        const GFXVertexBuffer* tangents = subset.GetTangentBuffer();
        ASSERT_NE(tangents, nullptr);
        // Tangents live in a buffer of their own, four floats or 16 bytes per vertex, and the main
        // vertex format does not change.
        EXPECT_EQ(tangents->GetFormatCode(), 4u);
        EXPECT_NE(subset.GetFlags() & GFXMeshSubset::kFlagTangents, 0u);
        for (u32 v = 0; v < 3; ++v) {
            float t[4];
            std::memcpy(t, tangents->GetData() + v * 16, 16);
            EXPECT_TRUE(Near({t[0], t[1], t[2]}, test.tangent)) << v;
            EXPECT_EQ(t[3], test.w) << v;
        }
    }
}

TEST_F(SubsetTools, ToolsRefuseMissingElementsAndStrayIndices) {
    // The helper lambdas capture nothing, which lets them convert to the plain function pointers
    // in the table. Anything they need has to come through the subset argument.
    auto colours = [](GFXMeshSubset& subset) { Fill(subset, {At(0, 0, 0), At(1, 0, 0), At(0, 1, 0)}, nullptr, 3); };
    auto positionsAndColours = [](GFXMeshSubset& subset) {
        Fill(subset, {At(0, 0, 0), At(1, 0, 0), At(0, 1, 0)}, nullptr, 5);
    };
    // Index 7 points past the three vertices. The first two are valid, so a tool that checks while
    // it writes could already have changed data when it meets the bad one.
    auto stray = [](GFXMeshSubset& subset) {
        const std::vector<u32> indices = {0, 1, 7};
        Fill(subset, {At(0, 0, 0), At(1, 0, 0), At(0, 1, 0)}, &indices);
    };
    auto strip = [](GFXMeshSubset& subset) {
        Fill(subset, {At(0, 0, 0), At(1, 0, 0), At(0, 1, 0)});
        subset.SetPrimitiveType(GFXMeshSubset::kPrimitiveTriangleStrip);
    };
    // Each row pairs one way to build an unsuitable subset with one tool that must refuse it.
    const struct Case {
        const char* name;
        void (*make)(GFXMeshSubset&);
        bool (*tool)(GFXMeshSubset&);
    } cases[] = {
        {"flat normals on colours", colours, [](GFXMeshSubset& s) { return s.ComputeFlatNormals(); }},
        {"smooth normals on colours", colours, [](GFXMeshSubset& s) { return s.ComputeSmoothNormals(); }},
        {"angle smoothing on colours", colours, [](GFXMeshSubset& s) { return s.SmoothNormalsWithinAngle(1.0f); }},
        {"shared smoothing on colours", colours, [](GFXMeshSubset& s) { return s.SmoothNormalsAtSharedPositions(); }},
        {"tangents without normals", positionsAndColours, [](GFXMeshSubset& s) { return s.ComputeTangents(); }},
        {"flat normals, stray index", stray, [](GFXMeshSubset& s) { return s.ComputeFlatNormals(); }},
        {"smooth normals, stray index", stray, [](GFXMeshSubset& s) { return s.ComputeSmoothNormals(); }},
        {"tangents, stray index", stray, [](GFXMeshSubset& s) { return s.ComputeTangents(); }},
        {"flat normals on a strip", strip, [](GFXMeshSubset& s) { return s.ComputeFlatNormals(); }},
        {"tangents on a strip", strip, [](GFXMeshSubset& s) { return s.ComputeTangents(); }},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        GFXMeshSubset subset;
        test.make(subset);
        const GFXVertexBuffer* before = subset.GetVertexBuffer();
        // The bytes are copied out before the tool runs, because a tool that edits the buffer in
        // place would leave the pointer unchanged.
        const std::vector<u8> bytes(before->GetData(), before->GetData() + before->GetCount() * before->GetStride());
        EXPECT_FALSE(test.tool(subset));
        // Stops the test if the buffer was replaced, since the old one may then be gone and must
        // not be read by the next comparison.
        ASSERT_EQ(subset.GetVertexBuffer(), before);
        EXPECT_TRUE(std::equal(bytes.begin(), bytes.end(), before->GetData()));
        // A refused tangent pass must not leave a half-made buffer behind either.
        EXPECT_EQ(subset.GetTangentBuffer(), nullptr);
    }
}

// [SECTION] Interpolation

TEST_F(SubsetTools, InterpolationBlendsByFactorOrBoundedStep) {
    // Blends a single vertex. The three switches after the factor select positions, normals and
    // tangents, in that order. The target starts at (9, 9, 9), so a blend that writes nothing
    // cannot pass by accident.
    auto run = [](const Vector3& from, const Vector3& to, float factor, float maxDistance) {
        GFXMeshSubset target;
        GFXMeshSubset a;
        GFXMeshSubset b;
        Fill(target, {At(9, 9, 9)});
        Fill(a, {{from, {1, 0, 0}, 0, 0}});
        Fill(b, {{to, {0, 1, 0}, 0, 0}});
        EXPECT_TRUE(GFXMeshSubset::InterpolateVertexData(&target, &a, &b, factor, true, true, false, maxDistance));
        return ReadVertex(target.GetVertexBuffer(), 0);
    };
    // A maximum distance of 0 selects the blend by factor, which is limited to 0..1: 1.7 gives the
    // end and -0.3 the start. A positive distance moves the position by at most that much: 0.5 out
    // of 2 gives 0.5, but with 0.3 to go it stops at the end. Normals follow the factor in both
    // modes and are not normalized, as (0.75, 0.25, 0) shows.
    const struct Case {
        float factor;
        float maxDistance;
        Vector3 to;
        Vector3 position;
        Vector3 normal;
    } cases[] = {
        {1.7f, 0.0f, {0, 0, 2}, {0, 0, 2}, {0, 1, 0}},
        {-0.3f, 0.0f, {0, 0, 2}, {0, 0, 0}, {1, 0, 0}},
        {0.25f, 0.0f, {0, 0, 2}, {0, 0, 0.5f}, {0.75f, 0.25f, 0}},
        {0.0f, 0.5f, {0, 0, 2}, {0, 0, 0.5f}, {1, 0, 0}},
        {0.0f, 0.5f, {0, 0, 0.3f}, {0, 0, 0.3f}, {1, 0, 0}},
        {0.0f, 0.5f, {0, 0, 0}, {0, 0, 0}, {1, 0, 0}},
    };
    for (const Case& test : cases) {
        const Vertex result = run({0, 0, 0}, test.to, test.factor, test.maxDistance);
        EXPECT_TRUE(Near(result.position, test.position)) << test.factor << " " << test.maxDistance;
        EXPECT_TRUE(Near(result.normal, test.normal)) << test.factor << " " << test.maxDistance;
    }
}

TEST_F(SubsetTools, InterpolationCountsAndTangents) {
    auto vertices = [](u32 count, float x) { return std::vector<Vertex>(count, At(x, 0, 0)); };
    GFXMeshSubset target;
    GFXMeshSubset a;
    GFXMeshSubset b;
    // The counts differ on purpose: 12, 10 and 8. The blend covers the smallest, so vertices 0 to
    // 7 become halfway 0.5 and the remaining four keep their 9.
    Fill(target, vertices(12, 9));
    Fill(a, vertices(10, 0));
    Fill(b, vertices(8, 1));
    ASSERT_TRUE(GFXMeshSubset::InterpolateVertexData(&target, &a, &b, 0.5f, true, false, false, 0.0f));
    for (u32 v = 0; v < 12; ++v) {
        EXPECT_FLOAT_EQ(ReadVertex(target.GetVertexBuffer(), v).position.x, v < 8 ? 0.5f : 9.0f) << v;
    }

    // Tangents only when all three have them; none missing blends them.
    auto tangentAt = [](const GFXMeshSubset& s, u32 v) {
        float t[4];
        std::memcpy(t, s.GetTangentBuffer()->GetData() + v * 16, 16);
        return std::vector<float>(t, t + 4);
    };
    GFXMeshSubset t3;
    GFXMeshSubset a3;
    GFXMeshSubset b3;
    Fill(t3, {{{0, 0, 0}, {0, 0, 1}, 0, 0}, {{1, 0, 0}, {0, 0, 1}, 1, 0}, {{0, 1, 0}, {0, 0, 1}, 0, 1}});
    Fill(a3, {{{0, 0, 0}, {0, 0, 1}, 0, 0}, {{1, 0, 0}, {0, 0, 1}, 1, 0}, {{0, 1, 0}, {0, 0, 1}, 0, 1}});
    // The u direction is reversed here, so the tangent of this subset is (-1, 0, 0) with w -1, the
    // exact opposite of the other two.
    Fill(b3, {{{0, 0, 0}, {0, 0, 1}, 0, 0}, {{1, 0, 0}, {0, 0, 1}, -1, 0}, {{0, 1, 0}, {0, 0, 1}, 0, 1}});
    ASSERT_TRUE(t3.ComputeTangents());
    ASSERT_TRUE(a3.ComputeTangents());
    EXPECT_TRUE(GFXMeshSubset::InterpolateVertexData(&t3, &a3, &b3, 0.5f, false, false, true, 0.0f))
        << "b has no tangents";
    // The call succeeds without b's tangents and leaves the target's own ones untouched.
    EXPECT_EQ(tangentAt(t3, 0), (std::vector<float>{1, 0, 0, 1}));
    ASSERT_TRUE(b3.ComputeTangents());
    EXPECT_TRUE(GFXMeshSubset::InterpolateVertexData(&t3, &a3, &b3, 0.5f, false, false, true, 0.0f));
    // Halfway between (1, 0, 0, 1) and (-1, 0, 0, -1) is zero in all four components. The blend is
    // plain per component, w included, and neither restores the length nor picks a sign.
    EXPECT_EQ(tangentAt(t3, 0), (std::vector<float>{0, 0, 0, 0}));
}

TEST_F(SubsetTools, InterpolationRefusals) {
    GFXMeshSubset target;
    GFXMeshSubset a;
    GFXMeshSubset b;
    GFXMeshSubset uvOnly;
    GFXMeshSubset empty;
    Fill(target, {At(9, 9, 9)});
    Fill(a, {At(0, 0, 0)});
    Fill(b, {At(1, 1, 1)});
    // This format passes MakeBuffer without an error, but it lacks the elements that the refusals
    // below ask for.
    Fill(uvOnly, {At(1, 1, 1)}, nullptr, 7);
    EXPECT_FALSE(GFXMeshSubset::InterpolateVertexData(&target, &a, nullptr, 0.5f, true, false, false, 0.0f));
    EXPECT_FALSE(GFXMeshSubset::InterpolateVertexData(&target, &a, &empty, 0.5f, true, false, false, 0.0f));
    // The target may not also be one of the sources.
    EXPECT_FALSE(GFXMeshSubset::InterpolateVertexData(&target, &target, &b, 0.5f, true, false, false, 0.0f));
    EXPECT_FALSE(GFXMeshSubset::InterpolateVertexData(&target, &a, &uvOnly, 0.5f, true, false, false, 0.0f));
    // The same source is refused for normals as it was for positions, so the check depends on
    // which switches are set.
    EXPECT_FALSE(GFXMeshSubset::InterpolateVertexData(&target, &a, &uvOnly, 0.5f, false, true, false, 0.0f));
    // None of the five refused calls may have written to the target.
    EXPECT_TRUE(Near(ReadVertex(target.GetVertexBuffer(), 0).position, {9, 9, 9}));
    // NaN factor counts as 0.
    EXPECT_TRUE(GFXMeshSubset::InterpolateVertexData(&target, &a, &b, std::numeric_limits<float>::quiet_NaN(), true,
                                                     false, false, 0.0f));
    // Exactly the start position. NaN fails ordinary range comparisons and, if it were used in the
    // blend, would turn the whole position into NaN.
    EXPECT_TRUE(Near(ReadVertex(target.GetVertexBuffer(), 0).position, {0, 0, 0}));
}

}  // namespace
