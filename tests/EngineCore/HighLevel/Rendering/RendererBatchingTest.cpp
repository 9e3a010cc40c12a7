// Small-mesh batching: the batch buffers, what an append writes (world
// space vertices, re-based indices, UV transform, colours), when a run must
// be drawn, and the room check before an append.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "../../LowLevel/Graphics/GFXMeshInstanceFixture.h"
#include "EngineCore/HighLevel/Rendering/Renderer.h"
#include "EngineCore/LowLevel/Graphics/GFXDevice/GFXDevice.h"

namespace {

// A vertex in a fixed form for the tests. Vertices and Read convert it to and from the layout of a
// real buffer, so expectations do not depend on the order of fields in a format.
struct Vertex {
    Vector3 position;
    Vector3 normal;
    float uv[2];
    u32 color;  // bytes in memory order
};

// Feeds hand-made vertex and index buffers to the renderer's batch and reads back what the batch
// buffers hold, without drawing. Source buffers are kept in two lists and released in TearDown, so
// a test can pass a new buffer straight into an append.
class RendererBatching : public mesh_instance_test::InstanceFixture {
protected:
    void SetUp() override {
        InstanceFixture::SetUp();
        mRenderer = std::make_unique<Renderer>();
        // Each test makes the batch buffers it needs, with its capacities.
        mRenderer->ReleaseBatchBuffers();
        // AppendToBatch takes the world matrix from the device. Identity leaves positions as they
        // are until a test sets its own.
        Device()->WorldMatrix = Matrix44::Identity();
    }
    void TearDown() override {
        mRenderer->ReleaseBatchBuffers();
        mRenderer.reset();
        for (GFXVertexBuffer* buffer : mVertexBuffers) {
            buffer->Release();
        }
        for (GFXIndexBuffer* buffer : mIndexBuffers) {
            buffer->Release();
        }
        // The layout preference belongs to the device, so it is put back before the base fixture
        // is torn down.
        Device()->PrefersTexCoordFirstLayouts = 0;
        InstanceFixture::TearDown();
    }

    // Each field is copied to the offset that the buffer's layout gives, so one helper serves each
    // format used here. A negative colour offset means that the format has no colour, and the
    // value is then dropped.
    GFXVertexBuffer* Vertices(const std::vector<Vertex>& vertices, u8 format = 1) {
        GFXVertexBuffer* buffer = nullptr;
        EXPECT_TRUE(GFXVertexBuffer::Create(format, 0, 0, static_cast<u32>(vertices.size()), &buffer));
        EXPECT_TRUE(buffer->Lock(GFXVertexBuffer::kLockWrite, 0, 0, false));
        const GFXVertexFormat& f = buffer->GetLayout();
        for (u32 i = 0; i < vertices.size(); ++i) {
            u8* v = buffer->GetLockPointer() + i * buffer->GetStride();
            std::memcpy(v + f.position, &vertices[i].position, 12);
            std::memcpy(v + f.normal, &vertices[i].normal, 12);
            std::memcpy(v + f.texCoord0, vertices[i].uv, 8);
            if (f.color >= 0) {
                std::memcpy(v + f.color, &vertices[i].color, 4);
            }
        }
        buffer->Unlock();
        mVertexBuffers.push_back(buffer);
        return buffer;
    }
    // n vertices at (i, 2i, 3i) + base, normal (0, 0, 1), uv (i, -i).
    GFXVertexBuffer* Strip(u32 n, float base = 0.0f, u8 format = 1) {
        std::vector<Vertex> vertices;
        for (u32 i = 0; i < n; ++i) {
            const float f = static_cast<float>(i);
            // x equals the vertex number plus base, and the colour also counts up, so a vertex
            // found in the batch can be traced to its source. Vertex 2 has the colour 0x11223346.
            vertices.push_back({{base + f, base + 2 * f, base + 3 * f}, {0, 0, 1}, {f, -f}, 0x11223344u + i});
        }
        return Vertices(vertices, format);
    }
    GFXIndexBuffer* Indices(const std::vector<u32>& indices) {
        GFXIndexBuffer* buffer = MakeIndices(indices);
        mIndexBuffers.push_back(buffer);
        return buffer;
    }
    // Returns what AppendToBatch reports: 1 when the run can go on, 0 when it must be drawn now.
    // Since 0 also stands for a refusal, BatchCanTake is checked first. Tests that expect a
    // refusal call the renderer directly.
    u32 Append(GFXVertexBuffer* vertices, GFXIndexBuffer* indices = nullptr, GFXVertexBuffer* colors = nullptr,
               const float offset[2] = kNoOffset, const float scale[2] = kUnitScale) {
        EXPECT_TRUE(mRenderer->BatchCanTake(vertices, indices, colors));
        return mRenderer->AppendToBatch(vertices, indices, colors, offset, scale);
    }
    // The colour stays 0 for a format without one.
    static Vertex Read(const GFXVertexBuffer* buffer, u32 i) {
        const GFXVertexFormat& f = buffer->GetLayout();
        const u8* v = buffer->GetData() + i * buffer->GetStride();
        Vertex out = {};
        std::memcpy(&out.position, v + f.position, 12);
        std::memcpy(&out.normal, v + f.normal, 12);
        std::memcpy(out.uv, v + f.texCoord0, 8);
        if (f.color >= 0) {
            std::memcpy(&out.color, v + f.color, 4);
        }
        return out;
    }
    // Reads up to the draw count, not the capacity, so only indices written by the current run are
    // returned.
    static std::vector<u32> Filled(const GFXIndexBuffer* buffer) {
        std::vector<u32> out;
        for (u32 i = 0; i < buffer->GetDrawCount(); ++i) {
            out.push_back(buffer->GetIndex(i));
        }
        return out;
    }

    static constexpr float kNoOffset[2] = {0.0f, 0.0f};
    static constexpr float kUnitScale[2] = {1.0f, 1.0f};
    std::unique_ptr<Renderer> mRenderer;
    std::vector<GFXVertexBuffer*> mVertexBuffers;
    std::vector<GFXIndexBuffer*> mIndexBuffers;
};

// [SECTION] Buffers

TEST_F(RendererBatching, BuffersFollowTheDeviceLayoutAndStartEmpty) {
    // With the preference at 0, slots 0 and 1 are filled, which are formats 1 and 15. With 1 they
    // are slots 3 and 4, formats 17 and 18. Slot 2 stays null in both cases.
    const struct {
        u8 reversed;
        u32 filled[2];  // slots in use
    } cases[] = {{0, {0, 1}}, {1, {3, 4}}};
    const u8 formats[Renderer::kBatchFormatSlots] = {1, 15, 8, 17, 18};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reversed);
        // The preference decides which slots are created, so it has to be set before the buffers
        // are made.
        Device()->PrefersTexCoordFirstLayouts = c.reversed;
        ASSERT_TRUE(mRenderer->CreateBatchBuffers());
        ASSERT_NE(mRenderer->batchIndexBuffer, nullptr);
        EXPECT_EQ(mRenderer->batchIndexBuffer->GetIndexSize(), 2u);
        EXPECT_EQ(mRenderer->batchIndexBuffer->GetCount(), 2048u);
        EXPECT_EQ(mRenderer->batchIndexBuffer->GetDrawCount(), 0u);
        for (u32 slot = 0; slot < Renderer::kBatchFormatSlots; ++slot) {
            GFXVertexBuffer* buffer = mRenderer->batchVertexBuffers[slot];
            const bool used = slot == c.filled[0] || slot == c.filled[1];
            ASSERT_EQ(buffer != nullptr, used) << "slot " << slot;
            if (used) {
                EXPECT_EQ(buffer->GetFormatCode(), formats[slot]);
                EXPECT_EQ(buffer->GetCount(), 2048u);
                EXPECT_EQ(buffer->GetCountInUse(), 0u);
                EXPECT_EQ(buffer->GetUsage(), GFXVertexBuffer::kUsageDynamic);
            }
        }
        // A second call makes nothing new.
        GFXIndexBuffer* indices = mRenderer->batchIndexBuffer;
        ASSERT_TRUE(mRenderer->CreateBatchBuffers());
        EXPECT_EQ(mRenderer->batchIndexBuffer, indices);
        // Releasing must also null the pointers. Otherwise the next row would find buffers present
        // and keep the slots of the old layout.
        mRenderer->ReleaseBatchBuffers();
        EXPECT_EQ(mRenderer->batchIndexBuffer, nullptr);
        for (GFXVertexBuffer* buffer : mRenderer->batchVertexBuffers) {
            EXPECT_EQ(buffer, nullptr);
        }
    }
}

// [SECTION] Indices

TEST_F(RendererBatching, IndicesAreRebasedOrExpandedByHowTheRunStarted) {
    ASSERT_TRUE(mRenderer->CreateBatchBuffers());
    // Indexed first: a later non-indexed entry gets sequential indices.
    GFXVertexBuffer* quad = Strip(4);
    GFXIndexBuffer* quadIndices = Indices({0, 1, 2, 0, 2, 3});
    GFXVertexBuffer* triangle = Strip(3, 10.0f);
    // The first quad keeps its indices, the second has 4 added because four vertices are already
    // there, and the triangle gets 8, 9, 10. That makes 4 + 4 + 3 = 11 vertices.
    EXPECT_EQ(Append(quad, quadIndices), 1u);
    EXPECT_EQ(Append(quad, quadIndices), 1u);
    EXPECT_EQ(Append(triangle), 1u);
    ASSERT_EQ(mRenderer->currentBatchIndexBuffer, mRenderer->batchIndexBuffer);
    EXPECT_EQ(Filled(mRenderer->batchIndexBuffer), (std::vector<u32>{0, 1, 2, 0, 2, 3, 4, 5, 6, 4, 6, 7, 8, 9, 10}));
    EXPECT_EQ(mRenderer->currentBatchVertexBuffer->GetCountInUse(), 11u);
    // Vertex 8 is the first one of the triangle, whose base is 10.
    EXPECT_EQ(Read(mRenderer->currentBatchVertexBuffer, 8).position.x, 10.0f);
    // Closing empties the buffers but keeps them. It also forgets the current ones, so that the
    // next append decides afresh whether the run is indexed.
    mRenderer->CloseBatch();
    EXPECT_EQ(mRenderer->batchIndexBuffer->GetDrawCount(), 0u);
    EXPECT_EQ(mRenderer->batchVertexBuffers[0]->GetCountInUse(), 0u);
    EXPECT_EQ(mRenderer->currentBatchVertexBuffer, nullptr);

    // Non-indexed first: indexed entries are copied in index order.
    EXPECT_EQ(Append(triangle), 1u);
    EXPECT_EQ(Append(quad, quadIndices), 1u);
    EXPECT_EQ(mRenderer->currentBatchIndexBuffer, nullptr);
    GFXVertexBuffer* batch = mRenderer->currentBatchVertexBuffer;
    // The triangle gives 3 vertices and the quad one for each of its 6 indices, not one for each
    // of its 4 vertices.
    ASSERT_EQ(batch->GetCountInUse(), 9u);
    const u32 order[6] = {0, 1, 2, 0, 2, 3};
    for (u32 j = 0; j < 6; ++j) {
        // In a strip with base 0, x is the source index, so reading x from slot 3 onwards shows
        // the order in which vertices were copied.
        EXPECT_EQ(Read(batch, 3 + j).position.x, static_cast<float>(order[j])) << j;
    }
    mRenderer->CloseBatch();
}

// [SECTION] Vertices

TEST_F(RendererBatching, VerticesMoveToWorldSpace) {
    ASSERT_TRUE(mRenderer->CreateBatchBuffers());
    const float s = 0.6f;
    const float c = 0.8f;
    // The translation sits in the last row of the matrix. With w = 2 only the translation is
    // halved: x is 1 + 5 / 2 = 3.5, not (1 + 5) / 2. Scale 2 turns the normal into (1.2, 0, 1.6),
    // which must return to length 1. The rotation gives position (2.6, 2, 1.8) and normal (0.96,
    // 0, 0.28).
    const struct {
        const char* name;
        Matrix44 world;
        Vector3 position;  // of (1, 2, 3)
        Vector3 normal;    // of (0.6, 0, 0.8)
    } cases[] = {
        {"translation", {{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 5, 6, 7, 1}}, {6, 8, 10}, {0.6f, 0, 0.8f}},
        {"translation over w 2", {{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 5, 6, 7, 2}}, {3.5f, 5, 6.5f}, {0.6f, 0, 0.8f}},
        {"scale 2 renormalises", {{2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 2, 0, 1, 0, 0, 1}}, {3, 4, 6}, {0.6f, 0, 0.8f}},
        {"rotation about y keeps lengths",
         {{c, 0, -s, 0, 0, 1, 0, 0, s, 0, c, 0, 0, 0, 0, 1}},
         {c * 1 + s * 3, 2, -s * 1 + c * 3},
         {c * 0.6f + s * 0.8f, 0, -s * 0.6f + c * 0.8f}},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        Device()->WorldMatrix = k.world;
        GFXVertexBuffer* source = Vertices({{{1, 2, 3}, {0.6f, 0, 0.8f}, {0.25f, 0.5f}, 0}});
        EXPECT_EQ(Append(source), 1u);
        const Vertex out = Read(mRenderer->currentBatchVertexBuffer, 0);
        EXPECT_NEAR(out.position.x, k.position.x, 1e-5f);
        EXPECT_NEAR(out.position.y, k.position.y, 1e-5f);
        EXPECT_NEAR(out.position.z, k.position.z, 1e-5f);
        EXPECT_NEAR(out.normal.x, k.normal.x, 1e-6f);
        EXPECT_NEAR(out.normal.y, k.normal.y, 1e-6f);
        EXPECT_NEAR(out.normal.z, k.normal.z, 1e-6f);
        // Each row needs its own run, since the check reads vertex 0 of the batch.
        mRenderer->CloseBatch();
    }
    // A pure translation copies normals bit for bit, even unnormalised ones.
    Device()->WorldMatrix = cases[0].world;
    // Normalising would bring the 3 down to about 1, and adding terms could turn -0 into 0. The
    // comparison is by bytes because == treats the two zeros as equal.
    const Vector3 odd = {3.0f, -0.0f, 1e-30f};
    EXPECT_EQ(Append(Vertices({{{0, 0, 0}, odd, {0, 0}, 0}})), 1u);
    const Vertex out = Read(mRenderer->currentBatchVertexBuffer, 0);
    EXPECT_EQ(std::memcmp(&out.normal, &odd, sizeof(odd)), 0);
    mRenderer->CloseBatch();
}

TEST_F(RendererBatching, TextureCoordinatesTakeTheUVTransformOnlyWhenActive) {
    ASSERT_TRUE(mRenderer->CreateBatchBuffers());
    // -0 and a denormal change under 0 + uv * 1; an inactive transform
    // must copy them.
    const float uv[2] = {-0.0f, 1e-40f};
    // The transform counts as neutral when offset and scale are within 1e-6 of (0, 0) and (1, 1).
    // An offset of 5e-7 is therefore ignored, while a scale of 1.000002 is applied. One active
    // component is enough: in the last row the whole transform runs because of the scale.
    const struct {
        const char* name;
        float offset[2];
        float scale[2];
        bool copied;
        float expected[2];
    } cases[] = {
        {"(0, 0) and (1, 1)", {0, 0}, {1, 1}, true, {}},
        {"within 1e-6 of neutral", {5e-7f, 0}, {1, 1.0000005f}, true, {}},
        {"offset", {0.5f, 0.25f}, {1, 1}, false, {0.5f, 0.25f}},
        {"scale", {0, 0}, {2, 1.000002f}, false, {0.0f, 1e-40f * 1.000002f}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Append(Vertices({{{0, 0, 0}, {0, 0, 1}, {uv[0], uv[1]}, 0}}), nullptr, nullptr, c.offset, c.scale),
                  1u);
        const Vertex out = Read(mRenderer->currentBatchVertexBuffer, 0);
        if (c.copied) {
            // A byte comparison tells -0 from 0, which is the difference between copying and
            // calculating here.
            EXPECT_EQ(std::memcmp(out.uv, uv, sizeof(uv)), 0);
        } else {
            // For the offset row, -0 * 1 + 0.5 gives 0.5, and the denormal vanishes beside 0.25.
            EXPECT_FLOAT_EQ(out.uv[0], c.expected[0]);
            EXPECT_FLOAT_EQ(out.uv[1], c.expected[1]);
        }
        mRenderer->CloseBatch();
    }
}

TEST_F(RendererBatching, ColourComesFromTheStreamElseTheVertex) {
    ASSERT_TRUE(mRenderer->CreateBatchBuffers());
    // Format 1 with a colour stream goes to the format-15 batch.
    GFXVertexBuffer* colors = MakeColors(3, 1, 2, 3, 4);
    // Handing the stream to the fixture's list gets it released in TearDown.
    mVertexBuffers.push_back(colors);
    EXPECT_EQ(Append(Strip(3), nullptr, colors), 1u);
    ASSERT_EQ(mRenderer->currentBatchVertexBuffer, mRenderer->batchVertexBuffers[1]);
    const u8 expected[4] = {1, 2, 3, 4};
    u32 packed;
    // The expected value is built from bytes in memory order, as the batch stores them, so the
    // check does not depend on the byte order of the machine.
    std::memcpy(&packed, expected, 4);
    EXPECT_EQ(Read(mRenderer->currentBatchVertexBuffer, 2).color, packed);
    mRenderer->CloseBatch();
    // Format 15 without a stream keeps its own colours.
    EXPECT_EQ(Append(Strip(3, 0.0f, 15)), 1u);
    ASSERT_EQ(mRenderer->currentBatchVertexBuffer, mRenderer->batchVertexBuffers[1]);
    // This is the strip's own colour for vertex 2, 0x11223344 + 2, carried over unchanged.
    EXPECT_EQ(Read(mRenderer->currentBatchVertexBuffer, 2).color, 0x11223346u);
    mRenderer->CloseBatch();
}

// [SECTION] Room

TEST_F(RendererBatching, RunIsDrawnOnceFewerThan256SlotsAreLeft) {
    ASSERT_TRUE(mRenderer->CreateBatchBuffers());
    // Both rows add 32 slots per append, and 56 * 32 = 1,792 leaves exactly 256 of the 2,048. In
    // the indexed row the vertices reach only 56 * 4 = 224, so the index count alone must end the
    // run.
    const struct {
        const char* name;
        bool indexed;
        u32 appends;  // of 32 vertices (or 32 indices over 4 vertices)
    } cases[] = {{"vertices", false, 56}, {"indices", true, 56}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        GFXVertexBuffer* vertices = Strip(c.indexed ? 4 : 32);
        std::vector<u32> list;
        for (u32 i = 0; i < 32; ++i) {
            // The indices repeat 0 to 3 so that they stay within the four vertices of the indexed
            // case.
            list.push_back(i % 4);
        }
        GFXIndexBuffer* indices = c.indexed ? Indices(list) : nullptr;
        // The first 55 appends reach 1,760 slots and must each let the run continue.
        for (u32 i = 1; i < c.appends; ++i) {
            ASSERT_EQ(Append(vertices, indices), 1u) << i;
        }
        // The 56th brings the fill to 1,792.
        EXPECT_EQ(Append(vertices, indices), 0u);
        // The fill is read from the buffer that limits this case: indices for an indexed run,
        // vertices otherwise.
        const u32 filled = c.indexed ? mRenderer->batchIndexBuffer->GetDrawCount()
                                     : mRenderer->currentBatchVertexBuffer->GetCountInUse();
        EXPECT_EQ(filled, 1792u);
        mRenderer->CloseBatch();
        // The next entry starts a new run.
        EXPECT_EQ(Append(vertices, indices), 1u);
        mRenderer->CloseBatch();
    }
}

TEST_F(RendererBatching, EntriesThatWouldPassTheCapacityAreRefused) {
    ASSERT_TRUE(mRenderer->CreateBatchBuffers());
    GFXVertexBuffer* small = Strip(1);
    GFXIndexBuffer* manyIndices = Indices(std::vector<u32>(300, 0));
    GFXIndexBuffer* fewIndices = Indices({0, 0, 0});
    // A run nearly full of indices cannot take 300 more.
    for (u32 i = 0; i < 590; ++i) {
        // 590 appends of 3 indices give 1,770, just under the 1,792 at which a run should be
        // drawn. They use 590 vertices, so only the index buffer is close to its end.
        mRenderer->AppendToBatch(small, fewIndices, nullptr, kNoOffset, kUnitScale);
    }
    ASSERT_EQ(mRenderer->batchIndexBuffer->GetDrawCount(), 1770u);
    EXPECT_TRUE(mRenderer->BatchCanTake(small, fewIndices, nullptr));
    // 1,770 + 300 = 2,070 is more than 2,048, while the 3 indices tried above reach only 1,773.
    EXPECT_FALSE(mRenderer->BatchCanTake(small, manyIndices, nullptr));
    // Refused appends write nothing.
    EXPECT_EQ(mRenderer->AppendToBatch(small, manyIndices, nullptr, kNoOffset, kUnitScale), 0u);
    EXPECT_EQ(mRenderer->batchIndexBuffer->GetDrawCount(), 1770u);
    mRenderer->CloseBatch();
    // Alone it fits; more indices than the buffer holds never do.
    EXPECT_TRUE(mRenderer->BatchCanTake(small, manyIndices, nullptr));
    // One index more than the capacity of 2,048, so closing the run does not help.
    GFXIndexBuffer* tooMany = Indices(std::vector<u32>(2049, 0));
    EXPECT_FALSE(mRenderer->BatchCanTake(small, tooMany, nullptr));
    // A non-indexed run expands indexed entries: their index count counts
    // as vertices.
    EXPECT_EQ(Append(Strip(3)), 1u);
    // The 2,046 indices would fit an empty buffer. After the 3 vertices already in the run they
    // need 2,049 slots, although the source holds a single vertex.
    GFXIndexBuffer* big = Indices(std::vector<u32>(2046, 0));
    EXPECT_FALSE(mRenderer->BatchCanTake(small, big, nullptr));
    mRenderer->CloseBatch();
}

TEST_F(RendererBatching, FormatsWithoutABatchBufferCannotOpenARun) {
    // With this preference only the buffers for formats 17 and 18 are made, so sources in formats
    // 1 and 15 have nowhere to go.
    Device()->PrefersTexCoordFirstLayouts = 1;
    ASSERT_TRUE(mRenderer->CreateBatchBuffers());
    const struct {
        u8 format;
        bool colorStream;
        bool batched;
    } cases[] = {{15, false, false}, {1, false, false}, {17, false, true}, {17, true, true}, {18, false, true}};
    GFXVertexBuffer* colors = MakeColors(3);
    mVertexBuffers.push_back(colors);
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "format " << int(c.format) << " colours " << c.colorStream);
        GFXVertexBuffer* source = Strip(3, 0.0f, c.format);
        // The check and the append must agree: what BatchCanTake turns down, AppendToBatch must
        // refuse as well.
        EXPECT_EQ(mRenderer->BatchCanTake(source, nullptr, c.colorStream ? colors : nullptr), c.batched);
        EXPECT_EQ(mRenderer->AppendToBatch(source, nullptr, c.colorStream ? colors : nullptr, kNoOffset, kUnitScale),
                  c.batched ? 1u : 0u);
        // A refused entry must not leave a run open, so the current buffer stays null.
        EXPECT_EQ(mRenderer->currentBatchVertexBuffer != nullptr, c.batched);
        // This also runs after a refused row, so closing has to work when no run is open.
        mRenderer->CloseBatch();
    }
}

}  // namespace
