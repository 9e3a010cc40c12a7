// Procedural meshes.

#include "EngineCore/LowLevel/Graphics/GFXMeshGenerator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <tuple>
#include <vector>

#include "EngineCore/LowLevel/Graphics/GFXMeshGeneratorModel.h"
#include "EngineCore/LowLevel/Graphics/GFXMeshSubset.h"
#include "GFXMeshFixture.h"

namespace {

using mesh_test::MeshFixture;
using MeshGenerator = MeshFixture;
using mesh_test::Near;
using mesh_test::ReadVertex;
using mesh_test::Vertex;

// Every test works on this one shared generator, so callbacks and progress counters set by one
// test can be seen by the next.
GFXMeshGenerator& Generator() {
    return GFXMeshGenerator::Get();
}

// Runs each builder once with small inputs and compares primitive code, vertex format and counts,
// then does the same for the builders that fill a whole mesh.
TEST_F(MeshGenerator, BuildersMakeTheirCounts) {
    const Vector3 zero = {0, 0, 0};
    const Vector3 one = {1, 1, 1};
    const Vector3 z = {0, 0, 1};
    // The expected counts can be worked out by hand. A box has 6 faces of 2 triangles, so 36
    // indices, and welds to 4 vertices a face, 24, because corners with different normals stay
    // apart. The cylinder's 144 is 48 triangles: 8 x 2 side cells of two, plus 8 for each end. The
    // cone has 6 side triangles, 18 indices, and its cap adds 6 more triangles for 36. The torus
    // has 5 x 4 cells of two triangles, 120.
    const struct Case {
        const char* name;
        // A std::function is needed because several of the lambdas capture the vectors above,
        // which a plain function pointer cannot hold.
        std::function<bool(GFXMeshSubset*)> build;
        u32 primitive;
        u32 before;  // vertices made, kept as the index count after welding
        i32 after;   // vertices after welding, -1 not checked
    } cases[] = {
        {"axes", [](GFXMeshSubset* s) { return Generator().BuildAxes(s); }, 3, 6, 6},
        {"unit line", [](GFXMeshSubset* s) { return Generator().BuildUnitLine(s); }, 3, 2, 2},
        {"box corners", [&](GFXMeshSubset* s) { return Generator().BuildBoxCorners(s, one, zero); }, 3, 48, 48},
        {"box", [&](GFXMeshSubset* s) { return Generator().BuildBox(s, one, zero); }, 0, 36, 24},
        {"circle", [](GFXMeshSubset* s) { return Generator().BuildCircle(s, 3.0f); }, 4, 33, 33},
        {"disc", [](GFXMeshSubset* s) { return Generator().BuildDisc(s, 2.0f); }, 0, 96, 33},
        {"sphere", [&](GFXMeshSubset* s) { return Generator().BuildSphere(s, zero, 1.0f, 20); }, 0, 2400, -1},
        {"cylinder", [&](GFXMeshSubset* s) { return Generator().BuildCylinder(s, 1.0f, 2.0f, z, zero, 8, 2, 1, 1); }, 0,
         144, -1},
        {"cone with cap", [&](GFXMeshSubset* s) { return Generator().BuildCone(s, 1.0f, 2.0f, z, zero, 6, 1, 1); }, 0,
         36, -1},
        {"cone", [&](GFXMeshSubset* s) { return Generator().BuildCone(s, 1.0f, 2.0f, z, zero, 6, 1, 0); }, 0, 18, -1},
        {"torus", [](GFXMeshSubset* s) { return Generator().BuildTorus(s, 2.0f, 0.5f, 5, 4); }, 0, 120, -1},
        {"plane",
         [&](GFXMeshSubset* s) {
             return Generator().BuildPlane(s, zero, {1, 0, 0}, {0, 1, 0}, 2.5f, 1.0f, 1.0f);
         },
         0, 36, 15},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        GFXMeshSubset subset;
        ASSERT_TRUE(test.build(&subset));
        EXPECT_EQ(subset.GetPrimitiveType(), test.primitive);
        const GFXVertexBuffer* vb = subset.GetVertexBuffer();
        ASSERT_NE(vb, nullptr);
        EXPECT_EQ(vb->GetFormatCode(), 1u);
        // Builders with primitive code 0 leave an index buffer, so the count before welding
        // survives as its index count. The others have no indices, and their vertex count itself
        // must match.
        if (test.primitive == 0) {
            ASSERT_NE(subset.GetIndexBuffer(), nullptr);
            EXPECT_EQ(subset.GetIndexBuffer()->GetCount(), test.before);
            EXPECT_EQ(subset.GetIndexBuffer()->GetIndexSize(), 2u);
            // Welding renumbers the vertices, so the largest index must stay strictly below the
            // new count or a draw would read past the buffer.
            EXPECT_LT(subset.GetIndexBuffer()->GetLargestIndex(), vb->GetCount());
        } else {
            EXPECT_EQ(subset.GetIndexBuffer(), nullptr);
            EXPECT_EQ(vb->GetCount(), test.before);
        }
        // The sign is tested before the cast, as -1 cast to u32 would become 4294967295 and never
        // match.
        if (test.after >= 0) {
            EXPECT_EQ(vb->GetCount(), static_cast<u32>(test.after));
        }
    }

    // Meshes: one new subset each.
    const struct MeshCase {
        const char* name;
        // These lambdas capture nothing, so they convert to a plain function pointer.
        bool (*build)(GFXMesh*);
        // Index count of the single subset: 1536 is 256 cells of 6, 12 is 4 triangles and 1110 is
        // 370 triangles.
        u32 before;
    } meshCases[] = {
        {"wave grid", [](GFXMesh* m) { return Generator().BuildWaveGrid(m); }, 1536},
        {"unit plane", [](GFXMesh* m) { return Generator().BuildUnitPlane(m); }, 12},
        {"table model", [](GFXMesh* m) { return Generator().BuildTableModel(m); }, 1110},
    };
    for (const MeshCase& test : meshCases) {
        SCOPED_TRACE(test.name);
        GFXMesh mesh;
        ASSERT_TRUE(test.build(&mesh));
        // Stops the test on a wrong count, since the next line uses subset 0 without a check.
        ASSERT_EQ(mesh.GetSubsetCount(), 1u);
        EXPECT_EQ(mesh.GetSubset(0)->GetIndexBuffer()->GetCount(), test.before);
        EXPECT_FALSE(test.build(nullptr));
    }
}

TEST_F(MeshGenerator, BoxFacesAndExtents) {
    GFXMeshSubset box;
    ASSERT_TRUE(Generator().BuildBox(&box, {1, 1, 1}, {0, 0, 0}));
    const GFXVertexBuffer* vb = box.GetVertexBuffer();
    // The corner (+,+,+) on the top and on the right face.
    bool top = false;
    bool right = false;
    for (u32 v = 0; v < vb->GetCount(); ++v) {
        // On a unit box around the origin every face lies 0.5 from the centre, so the dot product
        // of normal and position is 0.5; a normal turned inward would give -0.5.
        const Vertex vertex = ReadVertex(vb, v);
        // Outward flat normals.
        EXPECT_NEAR(Vector3::Dot(vertex.normal, vertex.position), 0.5f, 1e-5f);
        // Three faces share this corner, each with its own copy of the vertex, so the normal tells
        // which face a copy belongs to and the texture coordinates are then checked for that face.
        if (Near(vertex.position, {0.5f, 0.5f, 0.5f})) {
            top = top || (Near(vertex.normal, {0, 1, 0}) && vertex.u == 1.0f && vertex.v == 0.0f);
            right = right || (Near(vertex.normal, {1, 0, 0}) && vertex.u == 0.0f && vertex.v == 1.0f);
        }
    }
    EXPECT_TRUE(top);
    EXPECT_TRUE(right);

    GFXMeshSubset moved;
    // The size is the full extent around the centre: 2 wide at x 10 spans 9 to 11, 1 high spans
    // -0.5 to 0.5, and 4 deep spans -2 to 2.
    ASSERT_TRUE(Generator().BuildBox(&moved, {2, 1, 4}, {10, 0, 0}));
    moved.ComputeBoundingBox();
    EXPECT_TRUE(Near(moved.GetBoundingBox().min, {9, -0.5f, -2}));
    EXPECT_TRUE(Near(moved.GetBoundingBox().max, {11, 0.5f, 2}));

    // A subset built again drops its old indices first.
    ASSERT_TRUE(Generator().BuildCircle(&moved, 1.0f));
    // The box needed an index buffer and a circle has none, so null here can only come from the
    // rebuild.
    EXPECT_EQ(moved.GetIndexBuffer(), nullptr);
    EXPECT_EQ(moved.GetVertexBuffer()->GetCount(), 33u);
}

TEST_F(MeshGenerator, SkyBoxFacesInward) {
    GFXMesh mesh;
    ASSERT_TRUE(Generator().BuildSkyBox(&mesh, {2, 2, 2}));
    ASSERT_EQ(mesh.GetSubsetCount(), 6u);
    // The outward direction of each face, in the order the subsets are expected; changing the
    // builder's order breaks the match.
    const Vector3 faces[6] = {{0, 0, -1}, {1, 0, 0}, {0, 0, 1}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}};
    for (u32 s = 0; s < 6; ++s) {
        const GFXVertexBuffer* vb = mesh.GetSubset(s)->GetVertexBuffer();
        ASSERT_EQ(vb->GetCount(), 4u) << s;
        for (u32 v = 0; v < 4; ++v) {
            const Vertex vertex = ReadVertex(vb, v);
            // A size of 2 puts each wall 1 from the centre, so all four corners measure 1 along
            // the face's direction, while the normals point the opposite way, towards a viewer
            // inside.
            EXPECT_NEAR(Vector3::Dot(vertex.position, faces[s]), 1.0f, 1e-6f) << s;
            EXPECT_TRUE(Near(vertex.normal, -faces[s])) << s;
        }
    }
}

TEST_F(MeshGenerator, RoundShapes) {
    GFXMeshSubset circle;
    ASSERT_TRUE(Generator().BuildCircle(&circle, 3.0f));
    // The circle takes 32 steps but has 33 vertices: the last repeats the first to close the line,
    // so vertices 0 and 32 are both at (3, 0, 0).
    EXPECT_TRUE(Near(ReadVertex(circle.GetVertexBuffer(), 32).position, {3, 0, 0}));
    EXPECT_TRUE(Near(ReadVertex(circle.GetVertexBuffer(), 0).position, {3, 0, 0}));

    // Rim points: at the radius around a coordinate axis, closer around a
    // diagonal one (the ring frame is not rescaled).
    const struct {
        Vector3 axis;
        // Bounds on the farthest vertex for a radius of 2. Equal bounds demand exactly 2 within
        // the tolerance, while 0 to 1.9 only demands that the diagonal case falls clearly short.
        float least;
        float most;
    } axes[] = {{{0, 0, 1}, 2.0f, 2.0f}, {Vector3::Normalize({1, 1, 1}), 0.0f, 1.9f}};
    for (const auto& test : axes) {
        GFXMeshSubset cylinder;
        ASSERT_TRUE(Generator().BuildCylinder(&cylinder, 2.0f, 3.0f, test.axis, {0, 0, 0}, 8, 2, 1, 1));
        const GFXVertexBuffer* vb = cylinder.GetVertexBuffer();
        float farthest = 0.0f;
        for (u32 v = 0; v < vb->GetCount(); ++v) {
            const Vector3 p = ReadVertex(vb, v).position;
            // Removes the part of p along the axis, leaving its offset from the axis line. This
            // relies on a unit axis and a cylinder centred on the origin: with axis z, (2, 0, 1.5)
            // has 1.5 along the axis, and the remainder (2, 0, 0) is 2 long.
            const Vector3 off = p - test.axis * Vector3::Dot(p, test.axis);
            // Taking the maximum keeps vertices nearer the axis from affecting the result.
            farthest = std::fmax(farthest, off.Length());
        }
        EXPECT_GE(farthest, test.least - 1e-5f);
        EXPECT_LE(farthest, test.most + 1e-5f);
    }

    // Zero counts are refused: the angle steps divide by them.
    GFXMeshSubset refused;
    EXPECT_FALSE(Generator().BuildSphere(&refused, {0, 0, 0}, 1.0f, 0));
    EXPECT_FALSE(Generator().BuildCylinder(&refused, 1.0f, 1.0f, {0, 0, 1}, {0, 0, 0}, 0, 1, 1, 1));
    EXPECT_FALSE(Generator().BuildCylinder(&refused, 1.0f, 1.0f, {0, 0, 1}, {0, 0, 0}, 4, 0, 1, 1));
    EXPECT_FALSE(Generator().BuildCone(&refused, 1.0f, 1.0f, {0, 0, 1}, {0, 0, 0}, 4, 0, 1));
    EXPECT_FALSE(Generator().BuildTorus(&refused, 1.0f, 0.5f, 0, 4));
    EXPECT_FALSE(Generator().BuildPlane(&refused, {0, 0, 0}, {1, 0, 0}, {0, 1, 0}, 1.0f, 1.0f, 0.0f));
    // At a cell size of 1, a plane of 1e9 by 1e9 would need about 1e18 cells, far beyond a 32-bit
    // count.
    EXPECT_FALSE(Generator().BuildPlane(&refused, {0, 0, 0}, {1, 0, 0}, {0, 1, 0}, 1e9f, 1e9f, 1.0f))
        << "too many cells";
    // One subset serves all the refused calls, so a null vertex buffer shows that none of them
    // left a partial result.
    EXPECT_EQ(refused.GetVertexBuffer(), nullptr);
}

// Checks the model's tables first and then the mesh built from them, so a damaged table shows up
// as such and not just as a wrong shape.
TEST_F(MeshGenerator, TableModelStartsWithItsRowsAndFitsItsExtents) {
    using namespace generator_model;
    // The first six columns of the opening rows: three position indices, then three normal
    // indices.
    const u8 first[4][6] = {{17, 5, 1, 0, 0, 0}, {1, 6, 2, 0, 0, 0}, {2, 7, 3, 0, 0, 0}, {28, 36, 34, 1, 1, 1}};
    for (u32 t = 0; t < 4; ++t) {
        for (u32 k = 0; k < 6; ++k) {
            EXPECT_EQ(kTriangles[t][k], first[t][k]) << t;
        }
    }
    EXPECT_TRUE(Near({kNormals[0][0], kNormals[0][1], kNormals[0][2]}, {1, 0, 0}));
    EXPECT_TRUE(Near({kNormals[1][0], kNormals[1][1], kNormals[1][2]}, {-1, 0, 0}));
    for (const auto& triangle : kTriangles) {
        for (u32 k = 0; k < 3; ++k) {
            // Position and normal indices have separate limits, and an index at or above its limit
            // would read past the end of its table.
            EXPECT_LT(triangle[k], kPositionCount);
            EXPECT_LT(triangle[3 + k], kNormalCount);
            EXPECT_EQ(triangle[6 + k], 0u);
        }
    }
    for (const auto& p : kPositions) {
        EXPECT_LE(std::fabs(p[0]), 0.130f);
        EXPECT_LE(std::fabs(p[1]), 0.294f);
        EXPECT_LE(std::fabs(p[2]), 0.5f);
    }
    for (const auto& n : kNormals) {
        // Compares the squared length with 1, which needs no square root.
        EXPECT_NEAR(n[0] * n[0] + n[1] * n[1] + n[2] * n[2], 1.0f, 1e-3f);
    }

    GFXMesh mesh;
    ASSERT_TRUE(Generator().BuildTableModel(&mesh));
    GFXMeshSubset* subset = mesh.GetSubset(0);
    subset->ComputeBoundingBox();
    const Box& box = subset->GetBoundingBox();
    // The built mesh is the table at twice its size, raised by 0.3 in y: 0.130 becomes 0.26, 0.294
    // becomes 0.588 and 0.5 becomes 1, so y must lie within -0.288 and 0.888. Each check is
    // one-sided, so a smaller mesh also passes.
    EXPECT_GE(box.min.x, -0.26f - 1e-5f);
    EXPECT_LE(box.max.x, 0.26f + 1e-5f);
    EXPECT_GE(box.min.y, 0.3f - 0.588f - 1e-5f);
    EXPECT_LE(box.max.y, 0.3f + 0.588f + 1e-5f);
    EXPECT_GE(box.min.z, -1.0f - 1e-5f);
    EXPECT_LE(box.max.z, 1.0f + 1e-5f);
}

// The height field's progress, as (step, total, current) at each call.
std::vector<std::tuple<i32, i32, i32>> gProgress;
// Kept at namespace scope because the callbacks capture nothing and need somewhere to record.
u32 gProgressCalls = 0;

TEST_F(MeshGenerator, HeightFieldReportsItsProgress) {
    GFXMeshGenerator& generator = Generator();
    // The first expected report is all zeros, so the shared generator's counters are cleared
    // first; the callbacks are set afterwards, so nothing done by Reset is recorded.
    generator.Reset();
    gProgress.clear();
    gProgressCalls = 0;
    generator.SetCallbacks([] { ++gProgressCalls; },
                           [](void*) {
                               // The values are read back from the generator, as the callback's
                               // own argument is not used.
                               const GFXMeshGenerator& g = GFXMeshGenerator::Get();
                               gProgress.emplace_back(g.GetStep(), g.GetTotal(), g.GetCurrent());
                           },
                           nullptr);
    const u8 samples[3] = {0, 4, 8};
    GFXMesh mesh;
    ASSERT_TRUE(generator.BuildHeightField(&mesh, {1, 1, 1}, 3, 1, samples, 3, 2));
    // Removed before the checks, so the refused builds further down and later tests do not add to
    // the records.
    generator.SetCallbacks(nullptr, nullptr, nullptr);

    // Step, total and current change one at a time, with a report after each, so mixed states are
    // expected: (1, 3, 3) has the new step with the old total, and (1, 4, 3) the new total with
    // the old current. Setting a value to what it already was still reports, hence the repeated
    // (0, 3, 0).
    const std::vector<std::tuple<i32, i32, i32>> expected = {{0, 0, 0}, {0, 3, 0}, {0, 3, 0}, {0, 3, 1}, {0, 3, 2},
                                                             {0, 3, 3}, {1, 3, 3}, {1, 4, 3}, {1, 4, 0}, {1, 4, 1},
                                                             {1, 4, 2}, {1, 4, 3}, {1, 4, 4}};
    EXPECT_EQ(gProgress, expected);
    EXPECT_EQ(gProgressCalls, expected.size()) << "the progress callback comes with each";

    // Patches of at most 2 x 2 cells: 2 + 1 cells.
    ASSERT_EQ(mesh.GetSubsetCount(), 2u);
    // Two cells of 6 indices make 12, and the one cell left over from the width of 3 makes 6.
    EXPECT_EQ(mesh.GetSubset(0)->GetIndexBuffer()->GetCount(), 12u);
    EXPECT_EQ(mesh.GetSubset(1)->GetIndexBuffer()->GetCount(), 6u);
    // Corner (x 1, z 0) averages samples 0 and 1 (clamped rows): 2 high,
    // centred on the map.
    bool found = false;
    const GFXVertexBuffer* vb = mesh.GetSubset(0)->GetVertexBuffer();
    for (u32 v = 0; v < vb->GetCount(); ++v) {
        // Three cells centred on the origin put the corners at x -1.5, -0.5, 0.5 and 1.5, so
        // corner 1 is at -0.5; one row puts z at -0.5 and 0.5. Samples 0 and 4 average to 2.
        found = found || Near(ReadVertex(vb, v).position, {-0.5f, 2.0f, -0.5f});
    }
    EXPECT_TRUE(found);

    const struct {
        u32 width;
        u32 depth;
        const u8* samples;
        // Must cover width times depth: 2 samples for 3 x 1 cells are refused. 0x10000 x 0x10000
        // is 2^32, which wraps to 0 in 32 bits and would then seem covered by 3 samples, so that
        // row guards against a wrapped product.
        u64 count;
        u32 patch;
    } refused[] = {{0, 1, samples, 3, 2}, {3, 0, samples, 3, 2}, {3, 1, nullptr, 3, 2},
                   {3, 1, samples, 3, 0}, {3, 1, samples, 2, 2}, {0x10000, 0x10000, samples, 3, 2}};
    for (const auto& test : refused) {
        GFXMesh empty;
        EXPECT_FALSE(generator.BuildHeightField(&empty, {1, 1, 1}, test.width, test.depth, test.samples, test.count,
                                                test.patch));
        // A refusal must come before any subset is added, leaving the mesh empty.
        EXPECT_EQ(empty.GetSubsetCount(), 0u);
    }
    EXPECT_FALSE(generator.BuildHeightField(nullptr, {1, 1, 1}, 3, 1, samples, 3, 2));
}

}  // namespace
