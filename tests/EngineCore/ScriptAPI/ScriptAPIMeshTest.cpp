// The mesh family through the table: subsets, buffers, locks, elements,
// levels of detail, bulk copies, and the geometry operations.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "EngineCore/HighLevel/AI/AIModelManager.h"
#include "EngineCore/HighLevel/Game/Game.h"
#include "EngineCore/HighLevel/Game/GamePlayer.h"
#include "EngineCore/HighLevel/Object/Object.h"
#include "EngineCore/HighLevel/Object/ObjectAttributes/ObjectShapeAttributes.h"
#include "EngineCore/HighLevel/Object/ObjectFactory.h"
#include "EngineCore/HighLevel/Scene/Scene.h"
#include "EngineCore/Kernel/Kernel.h"
#include "EngineCore/LowLevel/Core/Base/Memory.h"
#include "EngineCore/LowLevel/Graphics/GFXIndexBuffer.h"
#include "EngineCore/LowLevel/Graphics/GFXMesh.h"
#include "EngineCore/LowLevel/Graphics/GFXPixelMap.h"
#include "EngineCore/LowLevel/Graphics/GFXVertexBuffer.h"
#include "support/GraphicsDoubles.h"
#include "support/KernelDoubles.h"
#include "support/ScriptTestHost.h"

using Value = OVXX::AIVariable;
using ScriptAPI::Slot;
using Host = ScriptTestHost;

namespace {

struct Point {
    float x, y, z;
};

// Drives the mesh functions by slot through the host, then checks the outcome twice over: through
// the script getters and directly on the native mesh that Last returns. Every mesh from NewMesh is
// recorded in mMeshes, which stands for one reference that the fixture must give back.
class ScriptAPIMesh : public ::testing::Test {
protected:
    // The body runs before the members are destroyed, so the meshes are released while the host
    // and its scope still exist. A test that releases a mesh itself must also take it out of
    // mMeshes, or it would be released twice.
    ~ScriptAPIMesh() override {
        for (GFXMesh* mesh : mMeshes) {
            mesh->Release();
        }
    }

    // An empty mesh and its handle.
    Value NewMesh() {
        GFXMesh* mesh = nullptr;
        EXPECT_TRUE(GFXMesh::New(&mesh));
        mMeshes.push_back(mesh);
        return mHost.H(AIModelManager::kHandleMesh, mesh);
    }
    // The mesh made most recently, so another NewMesh call changes what this returns. Needs at
    // least one NewMesh first, because back() on an empty vector is undefined.
    GFXMesh* Last() const { return mMeshes.back(); }

    // A subset of these positions (format 1) and, when given, 16-bit
    // indices; its number.
    u32 AddSubset(const Value& mesh, const std::vector<Point>& points, const std::vector<u32>& indices = {}) {
        // The count before the add is the number the new subset gets: with no subsets yet it is 0,
        // with one it is 1.
        const u32 subset = static_cast<u32>(Number(Slot::mesh_getSubsetCount, {mesh}));
        EXPECT_TRUE(Bool(Slot::mesh_addSubset, {mesh}));
        EXPECT_TRUE(Bool(Slot::mesh_createSubsetVertexData, {mesh, N(subset), N(points.size())}));
        // An empty list must skip the lock, since locking a vertex buffer with no vertices is
        // refused and the expectation below would fail.
        if (!points.empty()) {
            // Mode 2 is the lock used here for writing; PositionOf reads under mode 1.
            EXPECT_TRUE(Bool(Slot::mesh_lockSubsetVertexData, {mesh, N(subset), N(2)}));
            for (size_t i = 0; i < points.size(); ++i) {
                Call(Slot::mesh_setSubsetVertexPosition,
                     {mesh, N(subset), N(i), N(points[i].x), N(points[i].y), N(points[i].z)});
            }
            Call(Slot::mesh_unlockSubsetVertexData, {mesh, N(subset)});
        }
        if (!indices.empty()) {
            // Level 0 is the base index buffer. With the last argument left out the indices take 2
            // bytes; passing true there makes them 4 bytes wide.
            EXPECT_TRUE(Bool(Slot::mesh_createSubsetIndexData, {mesh, N(subset), N(0), N(indices.size())}));
            EXPECT_TRUE(Bool(Slot::mesh_lockSubsetIndexData, {mesh, N(subset), N(0), N(2)}));
            for (size_t i = 0; i < indices.size(); ++i) {
                Call(Slot::mesh_setSubsetIndexValue, {mesh, N(subset), N(0), N(i), N(indices[i])});
            }
            Call(Slot::mesh_unlockSubsetIndexData, {mesh, N(subset), N(0)});
        }
        return subset;
    }
    // Position of a vertex, read under a read lock.
    Point PositionOf(const Value& mesh, u32 subset, u32 vertex) {
        // Takes and drops its own lock, so callers unlock their write lock before asking for a
        // position.
        Call(Slot::mesh_lockSubsetVertexData, {mesh, N(subset), N(1)});
        const Host::CallResult r = Call(Slot::mesh_getSubsetVertexPosition, {mesh, N(subset), N(vertex)});
        Call(Slot::mesh_unlockSubsetVertexData, {mesh, N(subset)});
        return {r.results[0].GetNumber(), r.results[1].GetNumber(), r.results[2].GetNumber()};
    }

    Host::CallResult Call(Slot slot, const std::vector<Value>& arguments) { return mHost.Call(slot, arguments); }
    float Number(Slot slot, const std::vector<Value>& arguments) {
        const Host::CallResult r = Call(slot, arguments);
        EXPECT_EQ(r.count, 1);
        return r.results[0].GetNumber();
    }
    // True only for a real boolean true. False covers both a boolean false and a result of another
    // type such as nil, so EXPECT_FALSE on this does not tell those two apart.
    bool Bool(Slot slot, const std::vector<Value>& arguments) {
        const Host::CallResult r = Call(slot, arguments);
        EXPECT_EQ(r.count, 1);
        return r.results[0].type == Value::kTypeBoolean && r.results[0].GetBoolean();
    }
    // Script numbers are floats, so counts and indices go through a float. Whole numbers stay
    // exact up to 16777216, well above the largest counts that these tests expect to succeed.
    template <class T>
    static Value N(T value) {
        return Host::N(static_cast<float>(value));
    }
    static bool IsNil(const Value& value) { return value.type == Value::kTypeNil; }

    Host mHost;
    // Must stay below mHost: it is built from the host and, as members are destroyed in reverse
    // order, it closes before the host goes away.
    Host::Scope mScope{mHost};
    std::vector<GFXMesh*> mMeshes;
};

// The corners run counter-clockwise in the z = 0 plane, so both triangles face +z: (1,0,0) x
// (1,1,0) = (0,0,1).
const std::vector<Point> kQuad = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
// Two triangles sharing vertices 0 and 2. Writing out one vertex per index therefore turns 4
// vertices into 6, which is how the tests below recognise an expanded subset.
const std::vector<u32> kQuadIndices = {0, 1, 2, 0, 2, 3};

TEST_F(ScriptAPIMesh, TheLightningBoltIdiomBuildsOneSubset) {
    const Value mesh = NewMesh();
    // A copy, not a reference, so the comparison after the unlock sees the bounds as they were
    // before vertex 3 was moved to (1, -2, 3.5).
    const Box before = Last()->GetBoundingBox();
    ASSERT_TRUE(Bool(Slot::mesh_addSubset, {mesh}));
    ASSERT_TRUE(Bool(Slot::mesh_createSubsetVertexData, {mesh, N(0), N(4)}));
    ASSERT_TRUE(Bool(Slot::mesh_createSubsetIndexData, {mesh, N(0), N(0), N(6)}));
    const GFXMeshSubset* subset = Last()->GetSubset(0);
    EXPECT_EQ(subset->GetVertexBuffer()->GetCount(), 4u);
    // 32 bytes is what a position of three floats, a normal of three floats and one pair of
    // texture coordinates take: 12 + 12 + 8.
    EXPECT_EQ(subset->GetVertexBuffer()->GetStride(), 32);
    EXPECT_EQ(subset->GetIndexBuffer()->GetIndexSize(), 2);
    EXPECT_EQ(Number(Slot::mesh_getSubsetVertexCount, {mesh, N(0)}), 4.0f);
    EXPECT_EQ(Number(Slot::mesh_getSubsetIndexCount, {mesh, N(0), N(0)}), 6.0f);
    EXPECT_EQ(Number(Slot::mesh_getSubsetLODIndexCount, {mesh, N(0), N(0)}), 6.0f);

    ASSERT_TRUE(Bool(Slot::mesh_lockSubsetVertexData, {mesh, N(0), N(2)}));
    Call(Slot::mesh_setSubsetVertexPosition, {mesh, N(0), N(3), N(1), N(-2), N(3.5f)});
    // A normal of length 2 on purpose: reading back 2 shows that the value is stored as given and
    // not normalised.
    Call(Slot::mesh_setSubsetVertexNormal, {mesh, N(0), N(3), N(0), N(2), N(0)});
    Call(Slot::mesh_setSubsetVertexTexCoord, {mesh, N(0), N(3), N(0), N(0.25f), N(0.75f)});
    const Host::CallResult position = Call(Slot::mesh_getSubsetVertexPosition, {mesh, N(0), N(3)});
    ASSERT_EQ(position.count, 3);
    EXPECT_EQ(position.results[2].GetNumber(), 3.5f);
    EXPECT_EQ(Call(Slot::mesh_getSubsetVertexNormal, {mesh, N(0), N(3)}).results[1].GetNumber(), 2.0f);
    EXPECT_EQ(Call(Slot::mesh_getSubsetVertexTexCoord, {mesh, N(0), N(3), N(0)}).results[1].GetNumber(), 0.75f);
    Call(Slot::mesh_unlockSubsetVertexData, {mesh, N(0)});
    // Unlocking leaves the bounds alone.
    EXPECT_EQ(std::memcmp(&before, &Last()->GetBoundingBox(), sizeof(Box)), 0);
    EXPECT_EQ(Last()->GetSubset(0)->GetVertexBuffer()->GetPosition(3)[1], -2.0f);

    // Only subset 0 exists, so removing number 5 must change nothing, and the count stays 1.
    Call(Slot::mesh_removeSubset, {mesh, N(5)});
    EXPECT_EQ(Number(Slot::mesh_getSubsetCount, {mesh}), 1.0f);
    Call(Slot::mesh_removeSubset, {mesh, N(0)});
    EXPECT_EQ(Number(Slot::mesh_getSubsetCount, {mesh}), 0.0f);
}

// Level 0 is the base index buffer and level n from 1 up is entry n - 1 of the subset's list, so
// script level 1 is GetLOD(0) here. A level can be created only when the one before it has an
// entry, which keeps the list free of gaps.
TEST_F(ScriptAPIMesh, LevelsOfDetailAreNumberedAfterTheBaseBuffer) {
    const Value mesh = NewMesh();
    AddSubset(mesh, kQuad);
    // Refused because the base buffer does not exist yet; the same level is accepted two lines
    // down, once it does.
    EXPECT_FALSE(Bool(Slot::mesh_createSubsetIndexData, {mesh, N(0), N(1), N(6)}));
    ASSERT_TRUE(Bool(Slot::mesh_createSubsetIndexData, {mesh, N(0), N(0), N(6)}));
    ASSERT_TRUE(Bool(Slot::mesh_createSubsetIndexData, {mesh, N(0), N(1), N(3)}));
    const GFXMeshSubset* subset = Last()->GetSubset(0);
    ASSERT_EQ(subset->GetLODCount(), 1u);
    EXPECT_NEAR(subset->GetLOD(0).threshold, 0.6667f, 1e-4f);
    // Kept only to compare addresses. The next call replaces this buffer, so the pointer must not
    // be read through afterwards.
    const GFXIndexBuffer* first = subset->GetLOD(0).indices;
    // Creating a level that exists replaces its buffer in place: the list stays at one entry while
    // the count becomes 9 and the index size 4 bytes.
    ASSERT_TRUE(Bool(Slot::mesh_createSubsetIndexData, {mesh, N(0), N(1), N(9), Host::B(true)}));
    EXPECT_EQ(subset->GetLODCount(), 1u);
    EXPECT_NE(subset->GetLOD(0).indices, first);
    EXPECT_EQ(subset->GetLOD(0).indices->GetIndexSize(), 4);
    EXPECT_EQ(Number(Slot::mesh_getSubsetIndexCount, {mesh, N(0), N(1)}), 9.0f);
    // Level 3 would leave level 2 missing, so it is refused; level 2 itself then succeeds.
    EXPECT_FALSE(Bool(Slot::mesh_createSubsetIndexData, {mesh, N(0), N(3), N(3)}));
    ASSERT_TRUE(Bool(Slot::mesh_createSubsetIndexData, {mesh, N(0), N(2), N(3)}));
    EXPECT_NEAR(subset->GetLOD(1).threshold, 0.4f, 1e-6f);

    // Destroying level 1 keeps its entry; creating it again fills it.
    Call(Slot::mesh_destroySubsetIndexData, {mesh, N(0), N(1)});
    EXPECT_EQ(subset->GetLODCount(), 2u);
    EXPECT_EQ(subset->GetLOD(0).indices, nullptr);
    EXPECT_EQ(Number(Slot::mesh_getSubsetIndexCount, {mesh, N(0), N(1)}), 0.0f);
    EXPECT_FALSE(Bool(Slot::mesh_lockSubsetIndexData, {mesh, N(0), N(1), N(2)}));
    ASSERT_TRUE(Bool(Slot::mesh_createSubsetIndexData, {mesh, N(0), N(1), N(12)}));
    EXPECT_EQ(subset->GetLODCount(), 2u);
    EXPECT_EQ(Number(Slot::mesh_getSubsetIndexCount, {mesh, N(0), N(1)}), 12.0f);

    // Dropping the base buffer clears the indexed flag but leaves the two level entries in the
    // list, as the last check of this test confirms.
    Call(Slot::mesh_destroySubsetIndexData, {mesh, N(0), N(0)});
    EXPECT_EQ(subset->GetIndexBuffer(), nullptr);
    EXPECT_EQ(subset->GetFlags() & GFXMeshSubset::kFlagIndexed, 0u);
    // Past the levels: nothing.
    Call(Slot::mesh_destroySubsetIndexData, {mesh, N(0), N(7)});
    EXPECT_EQ(subset->GetLODCount(), 2u);
}

TEST_F(ScriptAPIMesh, IndexValuesAndElementsAreCheckedBeforeMemory) {
    const Value mesh = NewMesh();
    AddSubset(mesh, kQuad, kQuadIndices);
    // Mode 3 lets the loop below write an index and read it back under the same lock.
    ASSERT_TRUE(Bool(Slot::mesh_lockSubsetIndexData, {mesh, N(0), N(0), N(3)}));
    struct Case {
        float value;
        float stored;
    };
    // What a 16-bit buffer keeps of a script number: 70000 wraps to 70000 - 65536 = 4464, a
    // negative number becomes 0 instead of wrapping, and 65535, the largest value that fits, is
    // stored unchanged. That last case is what index 1 still holds after the unlock.
    for (const Case c : {Case{70000, 4464}, Case{-3, 0}, Case{65535, 65535}}) {
        Call(Slot::mesh_setSubsetIndexValue, {mesh, N(0), N(0), N(1), N(c.value)});
        EXPECT_EQ(Number(Slot::mesh_getSubsetIndexValue, {mesh, N(0), N(0), N(1)}), c.stored) << c.value;
    }
    // Past the count, an unknown level or subset: nothing, nil, one report.
    const std::vector<std::vector<Value>> outside = {
        {mesh, N(0), N(0), N(6)}, {mesh, N(0), N(1), N(0)}, {mesh, N(3), N(0), N(0)}, {Host::Nil(), N(0), N(0), N(0)}};
    for (const std::vector<Value>& arguments : outside) {
        // The getter's arguments also serve the setter, which takes the value to store as one more
        // argument at the end.
        std::vector<Value> set = arguments;
        set.push_back(N(9));
        Call(Slot::mesh_setSubsetIndexValue, set);
        const Host::CallResult r = Call(Slot::mesh_getSubsetIndexValue, arguments);
        ASSERT_EQ(r.count, 1);
        EXPECT_TRUE(IsNil(r.results[0]));
    }
    Call(Slot::mesh_unlockSubsetIndexData, {mesh, N(0), N(0)});
    // The same valid index now reads as nil, because script access needs the lock. The native read
    // that follows shows the stored value is still there.
    EXPECT_TRUE(IsNil(Call(Slot::mesh_getSubsetIndexValue, {mesh, N(0), N(0), N(1)}).results[0]));
    EXPECT_EQ(Last()->GetSubset(0)->GetIndexBuffer()->GetIndex(1), 65535u);

    // Elements need the lock, a vertex in range and the element.
    for (const std::vector<Value>& arguments : std::vector<std::vector<Value>>{
             {mesh, N(0), N(1)}, {mesh, N(0), N(4)}, {mesh, N(1), N(0)}}) {
        const Host::CallResult r = Call(Slot::mesh_getSubsetVertexPosition, arguments);
        // A failed read still returns three values, so a script that unpacks x, y and z gets three
        // nils instead of fewer results.
        ASSERT_EQ(r.count, 3);
        EXPECT_TRUE(IsNil(r.results[0]) && IsNil(r.results[2]));
        // Only the first case asks for vertex 1, and it must fail for lack of a lock. Taking the
        // lock right after it means that the other two fail for their own reasons: vertex 4 is
        // past the last one, 3, and subset 1 does not exist. Reordering the cases would break
        // this.
        if (arguments[2].GetNumber() == 1.0f) {
            Call(Slot::mesh_lockSubsetVertexData, {mesh, N(0), N(2)});
        }
    }
    // The subset has one set of texture coordinates, number 0, so set 1 gives two nils even with
    // the lock held. Writing to set 7 below is ignored in the same way.
    const Host::CallResult second = Call(Slot::mesh_getSubsetVertexTexCoord, {mesh, N(0), N(0), N(1)});
    ASSERT_EQ(second.count, 2);
    EXPECT_TRUE(IsNil(second.results[0]));
    Call(Slot::mesh_setSubsetVertexTexCoord, {mesh, N(0), N(0), N(7), N(1), N(1)});
    Call(Slot::mesh_unlockSubsetVertexData, {mesh, N(0)});
    int reports = 0;
    for (const std::string& line : mHost.LogTexts()) {
        reports += line.find("invalid argument") != std::string::npos ? 1 : 0;
    }
    // A lower bound, so the test does not depend on how many of the refused calls above are
    // reported.
    EXPECT_GE(reports, 3);
}

TEST_F(ScriptAPIMesh, EmptyLocksAndHugeCountsAreRefused) {
    const Value mesh = NewMesh();
    Call(Slot::mesh_addSubset, {mesh});
    // Creating a buffer with no vertices succeeds; it is the lock on it that is refused and
    // logged.
    ASSERT_TRUE(Bool(Slot::mesh_createSubsetVertexData, {mesh, N(0), N(0)}));
    const Host::CallResult locked = Call(Slot::mesh_lockSubsetVertexData, {mesh, N(0), N(2)});
    EXPECT_FALSE(locked.results[0].GetBoolean());
    EXPECT_NE(std::find(locked.log.begin(), locked.log.end(), "Locking an empty vertex buffer"), locked.log.end());
    ASSERT_TRUE(Bool(Slot::mesh_createSubsetIndexData, {mesh, N(0), N(0), N(0)}));
    const Host::CallResult indices = Call(Slot::mesh_lockSubsetIndexData, {mesh, N(0), N(0), N(2)});
    EXPECT_FALSE(indices.results[0].GetBoolean());
    EXPECT_NE(std::find(indices.log.begin(), indices.log.end(), "Locking an empty index buffer"), indices.log.end());

    // 1048576 is the largest vertex count accepted, as the last line of the test shows, and this
    // is one more. The index count below is 2 to the power of 32, which would wrap to 0 in 32
    // bits, so it has to be refused before it is narrowed.
    EXPECT_FALSE(Bool(Slot::mesh_createSubsetVertexData, {mesh, N(0), N(1048577.0f)}));
    EXPECT_FALSE(Bool(Slot::mesh_createSubsetIndexData, {mesh, N(0), N(0), N(4294967296.0f)}));
    EXPECT_EQ(Number(Slot::mesh_getSubsetVertexCount, {mesh, N(0)}), 0.0f);
    EXPECT_TRUE(Bool(Slot::mesh_createSubsetVertexData, {mesh, N(0), N(1048576.0f)}));
}

TEST_F(ScriptAPIMesh, UsageChangesOnlyWhenItDiffers) {
    const Value mesh = NewMesh();
    AddSubset(mesh, kQuad, kQuadIndices);
    // Remembered to show that switching the usage changes this same buffer object, so native
    // pointers to it stay valid.
    const GFXVertexBuffer* vertices = Last()->GetSubset(0)->GetVertexBuffer();
    EXPECT_FALSE(Bool(Slot::mesh_isSubsetVertexBufferDynamic, {mesh, N(0)}));
    Call(Slot::mesh_setSubsetVertexBufferDynamic, {mesh, N(0), Host::B(true)});
    EXPECT_TRUE(Bool(Slot::mesh_isSubsetVertexBufferDynamic, {mesh, N(0)}));
    EXPECT_EQ(Last()->GetSubset(0)->GetVertexBuffer(), vertices);
    Call(Slot::mesh_setSubsetIndexBufferDynamic, {mesh, N(0), N(0), Host::B(true)});
    EXPECT_TRUE(Bool(Slot::mesh_isSubsetIndexBufferDynamic, {mesh, N(0), N(0)}));
    // A level that does not exist answers false, not nil.
    EXPECT_FALSE(Bool(Slot::mesh_isSubsetIndexBufferDynamic, {mesh, N(0), N(1)}));
    // The content survives.
    EXPECT_EQ(PositionOf(mesh, 0, 2).y, 1.0f);
    EXPECT_EQ(Last()->GetSubset(0)->GetIndexBuffer()->GetIndex(5), 3u);
}

TEST_F(ScriptAPIMesh, ResourceHandlesNeverLoad) {
    const Host::CallResult r = Call(Slot::mesh_getResourceHandle, {mHost.S("Ship")});
    ASSERT_EQ(r.count, 1);
    EXPECT_TRUE(IsNil(r.results[0]));
    // Looks the name up directly, to show that the failed request left no resource registered as a
    // side effect.
    EXPECT_EQ(ResourceFactory::GetInstance()->FindResource(GFXMesh::kResourceType, String("Ship")), nullptr);
}

TEST_F(ScriptAPIMesh, BulkCopiesReadNativeBuffersByStride) {
    const Value mesh = NewMesh();
    AddSubset(mesh, kQuad);
    // Two vertices, 16 bytes apart.
    std::vector<float> source = {5, 6, 7, 0, 8, 9, 10, 0};
    auto buffer = [&](u32 bytes) {
        // The handle carries its own byte length next to the pointer, so a test can declare fewer
        // bytes than the vector holds. It does not own the memory: source must outlive the calls.
        return Value::Make(Value::kTypeHandle, bytes, reinterpret_cast<const char*>(source.data()));
    };
    Call(Slot::mesh_lockSubsetVertexData, {mesh, N(0), N(2)});
    // First vertex 1, count 2, stride 17. The stride acts as 16: the second vertex is read at byte
    // 16 and ends at 16 + 12 = 28, exactly the length given. A true stride of 17 would need 29
    // bytes. Vertex 2 getting x = 8 confirms the offset.
    Call(Slot::mesh_setSubsetVertexPositions, {mesh, N(0), N(1), N(2), N(17), buffer(28)});
    // One byte short of the 28 that two vertices at stride 16 need, so the copy is refused with a
    // single log line.
    const Host::CallResult shortCopy =
        Call(Slot::mesh_setSubsetVertexNormals, {mesh, N(0), N(0), N(2), N(16), buffer(27)});
    EXPECT_EQ(shortCopy.log.size(), 1u);
    // Stride 0: the same normal everywhere; past the vertices: refused.
    Call(Slot::mesh_setSubsetVertexNormals, {mesh, N(0), N(0), N(4), N(0), buffer(12)});
    // Vertices 3 and 4 are asked for but the subset ends at 3. The whole copy is refused, not cut
    // short: vertex 3 keeps x = 0, where a partial copy would have made it 5.
    Call(Slot::mesh_setSubsetVertexPositions, {mesh, N(0), N(3), N(2), N(0), buffer(32)});
    Call(Slot::mesh_unlockSubsetVertexData, {mesh, N(0)});
    EXPECT_EQ(PositionOf(mesh, 0, 1).z, 7.0f);
    EXPECT_EQ(PositionOf(mesh, 0, 2).x, 8.0f);
    EXPECT_EQ(PositionOf(mesh, 0, 3).x, 0.0f);
    Call(Slot::mesh_lockSubsetVertexData, {mesh, N(0), N(1)});
    EXPECT_EQ(Call(Slot::mesh_getSubsetVertexNormal, {mesh, N(0), N(3)}).results[1].GetNumber(), 6.0f);
    Call(Slot::mesh_unlockSubsetVertexData, {mesh, N(0)});
}

TEST_F(ScriptAPIMesh, NormalsRoundTheAngleAndExpandBelowTheWholeSubset) {
    struct Case {
        float angle;
        bool indexed;
    };
    // The switch lies between 178.5 and 178.6 degrees. From 178.6 up the indices and the 4 shared
    // vertices stay; at 178.5 and below the subset is expanded to one vertex per index, 6 in all,
    // and its index buffer goes away.
    for (const Case c : {Case{180, true}, Case{178.6f, true}, Case{178.5f, false}, Case{30, false}, Case{0, false}}) {
        const Value mesh = NewMesh();
        AddSubset(mesh, kQuad, kQuadIndices);
        Call(Slot::mesh_computeSubsetVertexNormals, {mesh, N(0), N(c.angle)});
        EXPECT_EQ(Number(Slot::mesh_getSubsetVertexCount, {mesh, N(0)}), c.indexed ? 4.0f : 6.0f) << c.angle;
        EXPECT_EQ(Last()->GetSubset(0)->GetIndexBuffer() != nullptr, c.indexed) << c.angle;
        Call(Slot::mesh_lockSubsetVertexData, {mesh, N(0), N(1)});
        // The quad is flat, so the normal is (0, 0, 1) whether or not the vertices are shared.
        EXPECT_NEAR(Call(Slot::mesh_getSubsetVertexNormal, {mesh, N(0), N(0)}).results[2].GetNumber(), 1.0f, 1e-5f);
        Call(Slot::mesh_unlockSubsetVertexData, {mesh, N(0)});
    }
    // Another kind of subset is left as it is.
    const Value strip = NewMesh();
    AddSubset(strip, kQuad, kQuadIndices);
    Last()->GetSubset(0)->SetPrimitiveType(GFXMeshSubset::kPrimitiveTriangleStrip);
    // At 30 degrees a triangle list would grow to 6 vertices, so a count of 4 shows that the strip
    // was skipped.
    Call(Slot::mesh_computeSubsetVertexNormals, {strip, N(0), N(30)});
    Call(Slot::mesh_computeSubsetVertexTangents, {strip, N(0)});
    EXPECT_EQ(Number(Slot::mesh_getSubsetVertexCount, {strip, N(0)}), 4.0f);
    EXPECT_EQ(Last()->GetSubset(0)->GetTangentBuffer(), nullptr);

    const Value mesh = NewMesh();
    AddSubset(mesh, kQuad, kQuadIndices);
    Call(Slot::mesh_computeSubsetVertexTangents, {mesh, N(0)});
    EXPECT_NE(Last()->GetSubset(0)->GetFlags() & GFXMeshSubset::kFlagTangents, 0u);
}

TEST_F(ScriptAPIMesh, ExpandingOrDroppingIndicesLeavesNoIndexing) {
    const Value expanded = NewMesh();
    AddSubset(expanded, kQuad, kQuadIndices);
    Call(Slot::mesh_createSubsetIndexData, {expanded, N(0), N(1), N(3)});
    // Passing true writes out one vertex per index and then drops the indices, so 6 indices become
    // 6 vertices and the base index count reads 0.
    Call(Slot::mesh_setSubsetIndexed, {expanded, N(0), Host::B(true)});
    EXPECT_EQ(Number(Slot::mesh_getSubsetVertexCount, {expanded, N(0)}), 6.0f);
    EXPECT_EQ(Number(Slot::mesh_getSubsetIndexCount, {expanded, N(0), N(0)}), 0.0f);
    EXPECT_EQ(PositionOf(expanded, 0, 5).y, 1.0f);  // vertex 3

    const Value dropped = NewMesh();
    AddSubset(dropped, kQuad, kQuadIndices);
    // Gives the subset a level of detail as well, so the flag check at the end covers more than
    // the base buffer.
    Call(Slot::mesh_createSubsetIndexData, {dropped, N(0), N(1), N(3)});
    // Passing false discards the indices without expanding: the 4 vertices stay as they were, and
    // both the indexed and the level-of-detail flags are cleared.
    Call(Slot::mesh_setSubsetIndexed, {dropped, N(0), Host::B(false)});
    EXPECT_EQ(Number(Slot::mesh_getSubsetVertexCount, {dropped, N(0)}), 4.0f);
    EXPECT_EQ(Last()->GetSubset(0)->GetIndexBuffer(), nullptr);
    EXPECT_EQ(Last()->GetSubset(0)->GetFlags() & (GFXMeshSubset::kFlagIndexed | GFXMeshSubset::kFlagLODs), 0u);
}

TEST_F(ScriptAPIMesh, BlendsWriteTheSharedVerticesOnly) {
    // Points with the same x and y counting up from 0, so x alone shows which mesh a blended
    // vertex came from.
    auto line = [](u32 count, float x) {
        std::vector<Point> points;
        for (u32 i = 0; i < count; ++i) {
            points.push_back({x, static_cast<float>(i), 0});
        }
        return points;
    };
    const Value a = NewMesh();
    AddSubset(a, line(10, 0));
    const Value b = NewMesh();
    AddSubset(b, line(20, 10));
    const Value target = NewMesh();
    // The three subsets have 10, 20 and 15 vertices, so only the first 10 are shared. Vertex 9 is
    // the last one written and vertex 10 must keep its x of -1.
    AddSubset(target, line(15, -1));
    struct Case {
        float factor;
        float x;
    };
    // The factor is clamped to 0 to 1. Between x = 0 and x = 10, 0.5 gives 5, 1.5 counts as 1 and
    // gives 10, and -1 counts as 0 and gives 0.
    for (const Case c : {Case{0.5f, 5}, Case{1.5f, 10}, Case{-1, 0}}) {
        Call(Slot::mesh_interpolateSubsetVertexPositions, {target, N(0), a, N(0), b, N(0), N(c.factor)});
        EXPECT_EQ(PositionOf(target, 0, 9).x, c.x) << c.factor;
        EXPECT_EQ(PositionOf(target, 0, 10).x, -1.0f);
    }
    // A missing subset or handle does nothing.
    Call(Slot::mesh_interpolateSubsetVertexPositions, {target, N(0), a, N(3), b, N(0), N(1)});
    Call(Slot::mesh_interpolateSubsetVertexPositions, {target, N(0), Host::Nil(), N(0), b, N(0), N(1)});
    // The last blend left x at 0, and a factor of 1 would have made it 10, so 0 shows that neither
    // call wrote anything.
    EXPECT_EQ(PositionOf(target, 0, 0).x, 0.0f);

    // Moving toward: 10 away moves by 1, 0.5 away lands on the target.
    const Value from = NewMesh();
    AddSubset(from, {{0, 0, 0}, {0, 0, 0}});
    const Value to = NewMesh();
    AddSubset(to, {{10, 0, 0}, {0, 0.5f, 0}});
    const Value moved = NewMesh();
    // Starts at 7 to show that the result is computed from the second mesh, not from the target's
    // own positions.
    AddSubset(moved, {{7, 7, 7}, {7, 7, 7}});
    Call(Slot::mesh_moveSubsetVertexPositionsToward, {moved, N(0), from, N(0), to, N(0), N(1)});
    EXPECT_EQ(PositionOf(moved, 0, 0).x, 1.0f);
    EXPECT_EQ(PositionOf(moved, 0, 1).y, 0.5f);
    // A negative step counts as 0, so the target receives the starting position instead of moving
    // away from the goal.
    Call(Slot::mesh_moveSubsetVertexPositionsToward, {moved, N(0), from, N(0), to, N(0), N(-2)});
    EXPECT_EQ(PositionOf(moved, 0, 0).x, 0.0f);
}

TEST_F(ScriptAPIMesh, BoundsFollowTheVerticesOrTheGivenBox) {
    const Value tiny = NewMesh();
    AddSubset(tiny, {{0.001f, 0, 0}, {0, -0.0005f, 0}});
    Call(Slot::mesh_updateBoundingVolumes, {tiny});
    // The vertices lie at most 0.001 from the origin, yet the radius is 0.01: smaller spheres are
    // raised to that size.
    EXPECT_NEAR(Last()->GetBoundingSphere().radius, 0.01f, 1e-7f);

    const Value mesh = NewMesh();
    AddSubset(mesh, kQuad);
    // The first three numbers are the minimum and the last three the maximum. They are stored as
    // given even when inverted, as here, and the mesh's bounding sphere changes with them.
    Call(Slot::mesh_setSubsetBoundingBox, {mesh, N(0), N(5), N(5), N(5), N(-1), N(-2), N(-3)});
    const Box& box = Last()->GetSubset(0)->GetBoundingBox();
    EXPECT_EQ(box.min.x, 5.0f);
    EXPECT_EQ(box.max.z, -3.0f);
    EXPECT_EQ(Last()->GetBoundingSphere().radius, 17320506.0f);
    // Recomputes from the vertices and so discards the box set by hand. The radius of sqrt(2) is
    // the distance from the origin to corner (1, 1, 0), not the box's half diagonal of about
    // 0.707.
    Call(Slot::mesh_updateBoundingVolumes, {mesh});
    EXPECT_EQ(Last()->GetSubset(0)->GetBoundingBox().max.y, 1.0f);
    EXPECT_NEAR(Last()->GetBoundingSphere().radius, std::sqrt(2.0f), 1e-5f);
}

TEST_F(ScriptAPIMesh, FreedMeshesAndPixelMapsLeaveTheirHandlesDead) {
    const Value mesh = NewMesh();
    AddSubset(mesh, kQuad);
    Last()->Release();
    // The reference is already given back, so the destructor must not find this mesh in the list.
    mMeshes.pop_back();
    EXPECT_EQ(Number(Slot::mesh_getSubsetCount, {mesh}), 0.0f);
    EXPECT_EQ(Number(Slot::mesh_getSubsetVertexCount, {mesh, N(0)}), 0.0f);

    Resource* map = GFXPixelMap::Allocate();
    ASSERT_NE(map, nullptr);
    const Value handle = mHost.H(AIModelManager::kHandlePixelMap, static_cast<GFXPixelMap*>(map));
    // A live map without pixels answers 0, which is what makes the nil after its release a sign of
    // a dead handle.
    EXPECT_EQ(Call(Slot::pixelmap_getWidth, {handle}).results[0].GetNumber(), 0.0f);
    map->Release();
    EXPECT_TRUE(IsNil(Call(Slot::pixelmap_getWidth, {handle}).results[0]));
}

}  // namespace

namespace {

// Scenes beside the host's game; the factory outlives the host, which
// outlives the scenes.
class ScriptAPIMeshShapes : public ::testing::Test {
protected:
    // The user lets go of its scene before the scenes are released, so it does not keep a pointer
    // to a freed one. The mesh goes last, after the scenes whose shapes use it.
    void TearDown() override {
        if (mUser != nullptr) {
            mUser->SetScene(nullptr);
        }
        for (Scene* scene : mScenes) {
            scene->Release();
        }
        mMesh->Release();
    }
    Object* ShapeIn(Scene* scene) {
        Object* o = mFactory.CreateObject(Object::kAttributeShape, 0);
        auto* shape = static_cast<ObjectShapeAttributes*>(o->GetAttributes(Object::kAttributeShape));
        EXPECT_TRUE(shape->SetMesh(mMesh));
        EXPECT_TRUE(scene->AddObject(o));
        // Drops the creator's reference; the scene keeps the object alive, so the returned pointer
        // is good only as long as the scene holds it.
        o->Release();
        o->SetUpdateFlag(Object::kUpdateBoundsDirty, false);
        return o;
    }
    Scene* NewScene() {
        mScenes.push_back(MEM_NEW(kMemoryTagObjects, Scene));
        return mScenes.back();
    }

    ObjectFactory mFactory;
    Host mHost;
    std::vector<Scene*> mScenes;
    GFXMesh* mMesh = graphics_doubles::TriangleMesh::Make({{{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}}}, "shown");
    GamePlayer* mUser = nullptr;
};

TEST_F(ScriptAPIMeshShapes, OnlyShapesInScenesAUserHasOpenAreFlagged) {
    Scene* open = NewScene();
    Scene* closed = NewScene();
    Object* seen = ShapeIn(open);
    Object* unseen = ShapeIn(closed);
    mUser = mHost.AddUser(mHost.GetGame()->GetCurrentUserId());
    mUser->SetScene(open);
    // Cleared again after the scene is opened, so that a set flag later can only come from the
    // mesh call.
    seen->SetUpdateFlag(Object::kUpdateBoundsDirty, false);
    Host::Scope scope(mHost);
    const Value mesh = mHost.H(AIModelManager::kHandleMesh, mMesh);
    for (const std::vector<Value>& call : {std::vector<Value>{mesh},
                                           std::vector<Value>{mesh, Host::N(0), Host::N(0), Host::N(0), Host::N(0),
                                                              Host::N(1), Host::N(1), Host::N(1)}}) {
        // The argument count picks the function: the handle alone recomputes the bounds, while
        // eight arguments set subset 0's box.
        mHost.Call(call.size() == 1 ? Slot::mesh_updateBoundingVolumes : Slot::mesh_setSubsetBoundingBox, call);
        EXPECT_NE(seen->GetUpdateFlags() & Object::kUpdateBoundsDirty, 0u);
        EXPECT_EQ(unseen->GetUpdateFlags() & Object::kUpdateBoundsDirty, 0u);
        // Reset so that the second function has to raise the flag itself.
        seen->SetUpdateFlag(Object::kUpdateBoundsDirty, false);
    }
}

}  // namespace

namespace {

// A started kernel whose device records its index buffer objects.
class ScriptAPIMeshDevice : public ::testing::Test {
protected:
    // The members are built before SetUp runs, so the recording device maker is already installed
    // when the kernel starts. TearDown shuts the kernel down while the maker still exists.
    void SetUp() override { ASSERT_TRUE(Kernel::GetInstance()->Init(0)); }
    void TearDown() override { Kernel::GetInstance()->Shutdown(); }
    // The cast holds only because the installed maker supplies the device; call it between SetUp
    // and TearDown.
    static graphics_doubles::RecordingDevice* Device() {
        return static_cast<graphics_doubles::RecordingDevice*>(Kernel::GetInstance()->GetGraphicsDevice());
    }

    graphics_doubles::RecordingDeviceMaker mMaker;
    kernel_doubles::ScopedServiceMaker mInstalled{&mMaker};
};

TEST_F(ScriptAPIMeshDevice, OnlyWriteLocksUploadAndTheSameUsageIsKept) {
    GFXMesh* made = nullptr;
    ASSERT_TRUE(GFXMesh::New(&made));
    {
        // The inner block ends the scope and the host before the mesh is released and before
        // TearDown shuts the kernel down.
        Host host;
        Host::Scope scope(host);
        const Value mesh = host.H(AIModelManager::kHandleMesh, made);
        host.Call(Slot::mesh_addSubset, {mesh});
        host.Call(Slot::mesh_createSubsetIndexData, {mesh, Host::N(0), Host::N(0), Host::N(6)});
        ASSERT_NE(made->GetSubset(0)->GetIndexBuffer(), nullptr);
        const Box before = made->GetBoundingBox();
        // Both counts are taken after the index buffer exists, so its own creation is left out of
        // the differences checked below.
        const size_t created = Device()->created.size();
        const size_t uploads = Device()->uploads.size();

        // Mode 1 is a read lock: nothing can have changed, so unlocking must send nothing to the
        // device. The mode 2 lock below ends in exactly one upload.
        host.Call(Slot::mesh_lockSubsetIndexData, {mesh, Host::N(0), Host::N(0), Host::N(1)});
        host.Call(Slot::mesh_unlockSubsetIndexData, {mesh, Host::N(0), Host::N(0)});
        EXPECT_EQ(Device()->uploads.size(), uploads);
        host.Call(Slot::mesh_lockSubsetIndexData, {mesh, Host::N(0), Host::N(0), Host::N(2)});
        host.Call(Slot::mesh_setSubsetIndexValue, {mesh, Host::N(0), Host::N(0), Host::N(0), Host::N(3)});
        host.Call(Slot::mesh_unlockSubsetIndexData, {mesh, Host::N(0), Host::N(0)});
        EXPECT_EQ(Device()->uploads.size(), uploads + 1);
        EXPECT_EQ(std::memcmp(&before, &made->GetBoundingBox(), sizeof(Box)), 0);

        // The buffer is already not dynamic, so no device object is made. Switching to dynamic
        // makes exactly one, and the 3 written earlier is carried over.
        host.Call(Slot::mesh_setSubsetIndexBufferDynamic, {mesh, Host::N(0), Host::N(0), Host::B(false)});
        EXPECT_EQ(Device()->created.size(), created);
        host.Call(Slot::mesh_setSubsetIndexBufferDynamic, {mesh, Host::N(0), Host::N(0), Host::B(true)});
        EXPECT_EQ(Device()->created.size(), created + 1);
        EXPECT_EQ(made->GetSubset(0)->GetIndexBuffer()->GetIndex(0), 3u);
    }
    made->Release();
}

}  // namespace
