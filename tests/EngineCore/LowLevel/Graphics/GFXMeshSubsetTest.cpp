/*
 * Drives one mesh subset at a time through its buffers, detail levels, skin joints, copying, index
 * expansion and degenerate check, and compares the results with small hand-made meshes. The flags
 * word is the state shared by these tests: setters and clearers must keep its bits in step with
 * what the subset holds. Buffers are reference counted. The creator holds one reference, a subset
 * adds its own, and the tests release theirs either straight after the hand-over or at the end,
 * once the counts have been compared.
 */
#include "EngineCore/LowLevel/Graphics/GFXMeshSubset.h"

#include <gtest/gtest.h>

#include "EngineCore/LowLevel/Core/Files/CRC32.h"
#include "EngineCore/LowLevel/Graphics/GFXMeshSubsetTree.h"
#include "EngineCore/LowLevel/Graphics/GFXSkeleton.h"
#include "GFXMeshFixture.h"
#include "support/LogRecorder.h"
#include "support/MathExpect.h"

namespace {

using mesh_test::MeshFixture;
using MeshSubset = MeshFixture;

TEST_F(MeshSubset, LevelsOfDetailPickTheDeepestAboveTheValue) {
    GFXMeshSubset subset;
    // With no index buffer and no levels there is nothing to fall back on, so the lookup gives
    // null.
    EXPECT_EQ(subset.GetLODIndexBuffer(0.1f), nullptr);
    GFXIndexBuffer* base = MakeIndices({0, 1, 2});
    GFXIndexBuffer* levels[3] = {MakeIndices({0}), MakeIndices({1}), MakeIndices({2})};
    subset.SetIndexBuffer(base);
    EXPECT_EQ(subset.GetFlags(), u32(GFXMeshSubset::kFlagIndexed));
    EXPECT_EQ(subset.GetLODIndexBuffer(0.1f), base) << "no levels";
    const float thresholds[3] = {0.667f, 0.4f, 0.286f};
    // A null buffer is ignored rather than stored as an empty level, so the count stays 0.
    subset.AddLOD(nullptr, 0.9f);
    EXPECT_EQ(subset.GetLODCount(), 0u);
    // Levels go in with falling thresholds. A level qualifies when the value is strictly below its
    // threshold, and the last one that qualifies wins: 0.3 is below 0.667 and 0.4 but not below
    // 0.286, so level 1 is picked, while exactly 0.4 still gives level 0.
    for (u32 i = 0; i < 3; ++i) {
        subset.AddLOD(levels[i], thresholds[i]);
    }
    EXPECT_NE(subset.GetFlags() & GFXMeshSubset::kFlagLODs, 0u);
    const struct {
        float value;
        GFXIndexBuffer* expected;
    } cases[] = {{1.0f, base}, {0.667f, base}, {0.5f, levels[0]}, {0.4f, levels[0]},
                 {0.3f, levels[1]}, {0.1f, levels[2]}};
    for (const auto& c : cases) {
        EXPECT_EQ(subset.GetLODIndexBuffer(c.value), c.expected) << c.value;
    }

    // The buffer already stored keeps its threshold; another one replaces
    // both; past the end nothing happens.
    subset.SetLOD(0, levels[0], 0.1f);
    EXPECT_EQ(subset.GetLOD(0).threshold, 0.667f);
    subset.SetLOD(0, levels[2], 0.9f);
    EXPECT_EQ(subset.GetLOD(0).indices, levels[2]);
    EXPECT_EQ(subset.GetLOD(0).threshold, 0.9f);
    // Replacing the buffer in slot 0 dropped the subset's reference to the old one, which leaves
    // the one held by this test. levels[2] now sits in slots 0 and 2.
    EXPECT_EQ(levels[0]->GetRefCount(), 1);
    // Index 3 equals the count, so this is the first index out of range. SetLOD does not append.
    subset.SetLOD(3, levels[0], 0.5f);
    EXPECT_EQ(subset.GetLODCount(), 3u);
    subset.ClearLODs();
    EXPECT_EQ(subset.GetFlags() & GFXMeshSubset::kFlagLODs, 0u);
    // The buffer was stored in two slots, so clearing must give back both references to reach 1
    // again.
    EXPECT_EQ(levels[2]->GetRefCount(), 1);
    // Setting null releases the base list and also clears the indexed flag.
    subset.SetIndexBuffer(nullptr);
    EXPECT_EQ(subset.GetFlags(), 0u);
    EXPECT_EQ(base->GetRefCount(), 1);
    base->Release();
    for (GFXIndexBuffer* level : levels) {
        level->Release();
    }
}

TEST_F(MeshSubset, IdentityIndicesAndBoxes) {
    // The two counts sit on either side of the switch in index width. With 65536 vertices the
    // highest index is 65535, which would still fit in 16 bits, yet the width follows the vertex
    // count and becomes 4 bytes.
    for (u32 count : {65535u, 65536u}) {
        GFXMeshSubset subset;
        GFXVertexBuffer* vertices = nullptr;
        ASSERT_TRUE(GFXVertexBuffer::Create(7, 0, 0, count, &vertices));
        subset.SetVertexBuffer(vertices);
        // The subset took its own reference in SetVertexBuffer, so the buffer outlives this
        // release.
        vertices->Release();
        ASSERT_TRUE(subset.MakeIdentityIndexBuffer());
        GFXIndexBuffer* indices = subset.GetIndexBuffer();
        ASSERT_NE(indices, nullptr);
        EXPECT_EQ(indices->GetIndexSize(), count < 65536 ? 2u : 4u);
        EXPECT_EQ(indices->GetCount(), count);
        EXPECT_EQ(indices->GetIndex(count - 1), count - 1);
        // One reference means that the subset is the sole owner of the list it made, and that the
        // getter hands out a plain pointer that must not be released.
        EXPECT_EQ(indices->GetRefCount(), 1);
        EXPECT_TRUE(subset.MakeIdentityIndexBuffer());
        EXPECT_EQ(subset.GetIndexBuffer(), indices) << "an indexed subset keeps its list";
    }
    GFXMeshSubset empty;
    // Without a vertex buffer there is no count to number, so the call fails.
    EXPECT_FALSE(empty.MakeIdentityIndexBuffer());

    // No vertices keep the box; one vertex gives a point box.
    const Box kept = {{-1, -2, -3}, {4, 5, 6}};
    empty.SetBoundingBox(kept);
    EXPECT_TRUE(empty.ComputeBoundingBox());
    EXPECT_TRUE(Vector3Near(empty.GetBoundingBox().min, kept.min, 0.0f));
    EXPECT_TRUE(Vector3Near(empty.GetBoundingBox().max, kept.max, 0.0f));
    GFXVertexBuffer* one = MakeVertices({{1, 2, 3}});
    empty.SetVertexBuffer(one);
    one->Release();
    EXPECT_TRUE(empty.ComputeBoundingBox());
    EXPECT_TRUE(Vector3Near(empty.GetBoundingBox().min, {1, 2, 3}, 0.0f));
    EXPECT_TRUE(Vector3Near(empty.GetBoundingBox().max, {1, 2, 3}, 0.0f));
}

TEST_F(MeshSubset, JointsHashAndBind) {
    EXPECT_EQ(CRC32::Compute(0, "", 0), 0u) << "the empty name hashes to 0";
    GFXSkeleton* skeleton = MEM_NEW(kMemoryTagMeshes, GFXSkeleton);
    const u32 hip = CRC32::ComputeText("hip", 0);
    const u32 knee = CRC32::ComputeText("knee", 0);
    // The order of adding sets the joint index: hip becomes 0 and knee becomes 1.
    ASSERT_TRUE(skeleton->AddJoint({hip, {}, Quaternion::Identity(), {1, 1, 1}}));
    ASSERT_TRUE(skeleton->AddJoint({knee, {}, Quaternion::Identity(), {1, 1, 1}}));
    GFXMeshSubset subset;
    // The subset lists its joints in another order than the skeleton, with an unknown hash between
    // them, so binding has to search by hash and cannot rely on position.
    subset.AddSkinJoint(knee);
    subset.AddSkinJoint(0x1234);
    subset.AddSkinJoint(hip);
    EXPECT_NE(subset.GetFlags() & GFXMeshSubset::kFlagSkinned, 0u);
    subset.BindSkinJoints(skeleton);
    EXPECT_EQ(subset.GetJoint(0).index, 1u);
    EXPECT_EQ(subset.GetJoint(1).index, 255u) << "unknown joints stay unbound";
    EXPECT_EQ(subset.GetJoint(2).index, 0u);
    subset.ClearSkinJoints();
    EXPECT_EQ(subset.GetFlags(), 0u);
    skeleton->Release();
}

TEST_F(MeshSubset, CopyTakesBuffersButNoLevelsOrCulling) {
    GFXMeshSubset source;
    GFXVertexBuffer* vertices = MakeVertices({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
    GFXIndexBuffer* indices = MakeIndices({0, 1, 2});
    GFXIndexBuffer* level = MakeIndices({2, 1, 0});
    source.SetVertexBuffer(vertices);
    source.SetIndexBuffer(indices);
    source.AddLOD(level, 0.5f);
    source.AddSkinJoint(42);
    source.SetBoundingBox({{0, 0, 0}, {1, 1, 0}});
    // Culling data is built so that the copy has something to leave out.
    ASSERT_TRUE(source.BuildCullingData(32));
    EXPECT_NE(source.GetFlags() & GFXMeshSubset::kFlagCulling, 0u);

    GFXMeshSubset copy;
    EXPECT_FALSE(copy.CopyFrom(nullptr));
    ASSERT_TRUE(copy.CopyFrom(&source));
    // The level flag is carried over although the levels are not, while the culling flag is
    // dropped. Code that reads the flag on a copy must still cope with a level count of 0.
    EXPECT_EQ(copy.GetFlags(), GFXMeshSubset::kFlagIndexed | GFXMeshSubset::kFlagLODs | GFXMeshSubset::kFlagSkinned);
    EXPECT_EQ(copy.GetLODCount(), 0u);
    EXPECT_EQ(copy.GetCullingData(), nullptr);
    EXPECT_EQ(copy.GetLODIndexBuffer(0.1f), copy.GetIndexBuffer()) << "a level flag without levels: the base";
    ASSERT_NE(copy.GetIndexBuffer(), nullptr);
    // The copy gets new buffers with equal contents, so later changes to one subset's data do not
    // reach the other.
    EXPECT_NE(copy.GetIndexBuffer(), indices);
    EXPECT_EQ(Indices(copy.GetIndexBuffer()), (std::vector<u32>{0, 1, 2}));
    ASSERT_NE(copy.GetVertexBuffer(), nullptr);
    EXPECT_NE(copy.GetVertexBuffer(), vertices);
    EXPECT_EQ(0, std::memcmp(copy.GetVertexBuffer()->GetData(), vertices->GetData(), 3 * 32));
    EXPECT_EQ(copy.GetJoint(0).nameHash, 42u);
    EXPECT_TRUE(Vector3Near(copy.GetBoundingBox().max, {1, 1, 0}, 0.0f));
    // Three 2-byte indices make 6 bytes and three 32-byte vertices make 96. The source adds 6 for
    // its level. Its culling data still exists here but is not part of the sum.
    EXPECT_EQ(copy.GetContentMemorySize(), 6u + 96u);
    EXPECT_EQ(source.GetContentMemorySize(), 6u + 96u + 6u);

    source.FreeCullingData();
    EXPECT_EQ(source.GetFlags() & GFXMeshSubset::kFlagCulling, 0u);
    vertices->Release();
    indices->Release();
    level->Release();
}

TEST_F(MeshSubset, ExpandIndicesKeepsWholeVerticesOfEveryFormat) {
    for (u8 format = 1; format <= 19; ++format) {
        const GFXVertexFormat* layout = GFXVertexBuffer::GetFormat(format);
        ASSERT_NE(layout, nullptr) << int(format);
        GFXVertexBuffer* vertices = nullptr;
        ASSERT_TRUE(GFXVertexBuffer::Create(format, 1, 0, 3, &vertices));
        ASSERT_TRUE(vertices->Lock(GFXVertexBuffer::kLockWrite, 0, 0, false));
        // The fill ignores the meaning of the elements. Because 7 is odd, the byte pattern repeats
        // only after 256 bytes, so a vertex copied from a wrong offset or cut short shows up in
        // the comparison.
        for (u32 b = 0; b < 3u * layout->stride; ++b) {
            vertices->GetLockPointer()[b] = static_cast<u8>(b * 7 + 1);
        }
        vertices->Unlock();
        GFXMeshSubset subset;
        subset.SetVertexBuffer(vertices);
        // Vertex 2 is used twice and must be written out twice. Four indices are not a whole
        // number of triangles, yet all four are expanded.
        GFXIndexBuffer* indices = MakeIndices({2, 0, 2, 1});
        subset.SetIndexBuffer(indices);
        GFXIndexBuffer* level = MakeIndices({0, 1, 2});
        subset.AddLOD(level, 0.5f);
        subset.ExpandIndices();
        GFXVertexBuffer* expanded = subset.GetVertexBuffer();
        // The test still holds its reference to the old buffer, so the two addresses can be
        // compared and the old data read below.
        ASSERT_NE(expanded, vertices);
        EXPECT_EQ(expanded->GetCount(), 4u);
        EXPECT_EQ(expanded->GetFormatCode(), format);
        EXPECT_EQ(expanded->GetUsage(), 1u);
        // Output vertex i is a copy of source vertex from[i], so the drawing order survives
        // without a list.
        const u32 from[4] = {2, 0, 2, 1};
        for (u32 i = 0; i < 4; ++i) {
            EXPECT_EQ(0, std::memcmp(expanded->GetData() + i * layout->stride,
                                     vertices->GetData() + from[i] * layout->stride, layout->stride))
                << int(format) << " vertex " << i;
        }
        // The levels index the old vertex numbering and would be wrong for the new buffer, so they
        // go together with the base list and both flags.
        EXPECT_EQ(subset.GetIndexBuffer(), nullptr);
        EXPECT_EQ(subset.GetLODCount(), 0u);
        EXPECT_EQ(subset.GetFlags(), 0u);
        vertices->Release();
        indices->Release();
        level->Release();
    }

    // Not a triangle list, or not indexed: nothing happens.
    GFXMeshSubset strip;
    GFXVertexBuffer* vertices = MakeVertices({{0, 0, 0}});
    GFXIndexBuffer* indices = MakeIndices({0, 0, 0});
    strip.SetVertexBuffer(vertices);
    strip.ExpandIndices();
    EXPECT_EQ(strip.GetVertexBuffer(), vertices);
    strip.SetIndexBuffer(indices);
    // A strip reuses corners between neighbouring triangles, and the expansion leaves both of its
    // buffers as they were.
    strip.SetPrimitiveType(GFXMeshSubset::kPrimitiveTriangleStrip);
    strip.ExpandIndices();
    EXPECT_EQ(strip.GetVertexBuffer(), vertices);
    EXPECT_EQ(strip.GetIndexBuffer(), indices);
    vertices->Release();
    indices->Release();
}

TEST_F(MeshSubset, DegenerateFlagFollowsTheTriangles) {
    struct Case {
        std::vector<Vector3> positions;
        std::vector<u32> indices;  // empty: not indexed
        bool clean;
    };
    // The rejected cases are a repeated index (0, 1, 1), three points on one line, and a triangle
    // with legs of 0.001. The last has an area of 0.0000005, so very small triangles count as
    // degenerate even though their corners differ. One bad triangle is enough to lose the flag.
    const Case cases[] = {
        {{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {}, true},
        {{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {0, 1, 2, 2, 1, 0}, true},
        {{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {0, 1, 2, 0, 1, 1}, false},
        {{{0, 0, 0}, {1, 0, 0}, {2, 0, 0}}, {}, false},
        {{{0, 0, 0}, {0.001f, 0, 0}, {0, 0.001f, 0}}, {}, false},
    };
    for (const Case& c : cases) {
        GFXMeshSubset subset;
        GFXVertexBuffer* vertices = MakeVertices(c.positions);
        subset.SetVertexBuffer(vertices);
        vertices->Release();
        // Without a list the vertices themselves are taken three at a time as triangles.
        if (!c.indices.empty()) {
            GFXIndexBuffer* indices = MakeIndices(c.indices);
            subset.SetIndexBuffer(indices);
            indices->Release();
        }
        subset.RefreshNonDegenerateFlag();
        EXPECT_EQ((subset.GetFlags() & GFXMeshSubset::kFlagNoDegenerate) != 0, c.clean) << c.indices.size();
    }
}

}  // namespace
