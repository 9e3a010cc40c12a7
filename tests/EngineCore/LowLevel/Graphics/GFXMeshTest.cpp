/*
 * Checks meshes along two paths: built in code and written to bytes, or assembled as file bytes
 * from MeshFileFields and read back. The first path pins the written format down to single bytes
 * and the second feeds older versions and damaged records to the reader. Buffers and skeletons are
 * reference counted: a test hands one to a subset or mesh, then drops its own reference, so later
 * checks depend on the mesh holding its own. Skeletons named in a file are found through the
 * resource factory, so they must be registered before the read. Segment tests, finalizing and
 * saving through real files use the same building steps.
 */
#include "EngineCore/LowLevel/Graphics/GFXMesh.h"

#include <gtest/gtest.h>

#include "EngineCore/LowLevel/Core/Files/CRC32.h"
#include "EngineCore/LowLevel/Graphics/GFXSkeleton.h"
#include "GFXMeshFixture.h"
#include "support/ByteHelpers.h"
#include "support/LogRecorder.h"
#include "support/MathExpect.h"

namespace {

using mesh_test::MeshFixture;
using Mesh = MeshFixture;

// A mesh released at the end of the scope.
struct Owned {
    // New fills the pointer with a mesh whose one reference belongs to this object. Do not copy an
    // Owned, because both copies would release that same reference.
    Owned() { GFXMesh::New(&mesh); }
    ~Owned() { mesh->Release(); }
    GFXMesh* operator->() const { return mesh; }
    GFXMesh& operator*() const { return *mesh; }
    GFXMesh* mesh = nullptr;
};

// Its box runs from 0 to {1, 1, 0} and its farthest corner is 1 from the origin, the numbers the
// byte test below expects.
const std::vector<Vector3> kTriangle = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};

// Only the vertex bytes are filled in; the other fields keep the defaults of MeshFileSubset until
// a test changes them.
MeshFileSubset TriangleSubset(const std::vector<Vector3>& positions = kTriangle) {
    MeshFileSubset subset;
    subset.vertexBytes = PositionVertices(positions);
    return subset;
}

// A skeleton registered with the factory under its name, one reference.
GFXSkeleton* RegisteredSkeleton(const char* name, u32 joints) {
    GFXSkeleton* skeleton = MEM_NEW(kMemoryTagMeshes, GFXSkeleton);
    // The name comes before registering, because files refer to a skeleton by name.
    skeleton->SetName(String(name));
    skeleton->SetFlag(Resource::kFlagPersistent);
    ResourceFactory::GetInstance()->RegisterResource(skeleton);
    for (u32 i = 0; i < joints; ++i) {
        // The joint at index i gets the key i + 1, so a skin joint added with key 2 must bind to
        // index 1. Key and index differ on purpose of the checks: a mixed-up pair would show.
        skeleton->AddJoint({i + 1, {}, Quaternion::Identity(), {1, 1, 1}});
    }
    return skeleton;
}

TEST_F(Mesh, OneTriangleEqualsItsHandAssembledBytes) {
    Owned mesh;
    GFXMeshSubset* subset = mesh->AddSubset();
    GFXVertexBuffer* vertices = MakeVertices(kTriangle);
    subset->SetVertexBuffer(vertices);
    vertices->Release();

    // Built field by field without the mesh's writer, so a change to the layout fails here even if
    // reader and writer change together.
    std::string expected;
    AppendLengthAndText(expected, "NcX");
    expected += '\x09';
    AppendU32LE(expected, 0);  // mesh flags
    // The sphere is centred on the origin with radius 1; the box goes from 0 to {1, 1, 0}.
    for (float f : {0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 1.0f, 1.0f, 0.0f}) {
        AppendFloatLE(expected, f);  // sphere, then box
    }
    AppendU32LE(expected, 1);
    AppendU32LE(expected, 0x20);  // no degenerate triangle
    AppendU32LE(expected, 0);
    AppendU32LE(expected, 0xFFFFFFFF);
    expected += '\x01';
    AppendU32LE(expected, 3);
    expected += std::string("\x20\x01", 2);
    expected += PositionVertices(kTriangle);
    // The subset's own box follows its vertices, lowest corner first and without a sphere.
    for (float f : {0.0f, 0.0f, 0.0f, 1.0f, 1.0f, 0.0f}) {
        AppendFloatLE(expected, f);
    }
    bool ok = false;
    EXPECT_EQ(UpperHex(WrittenBytes(*mesh, &ok)), UpperHex(expected));
    EXPECT_TRUE(ok);
}

TEST_F(Mesh, BuiltInCodeRoundTripsAsVersion9) {
    Owned mesh;
    GFXSkeleton* skeleton = RegisteredSkeleton("bones", 3);
    GFXMeshSubset* a = mesh->AddSubset();
    GFXVertexBuffer* vertices = MakeVertices({{0, 0, 0}, {2, 0, 0}, {0, 2, 0}, {2, 2, 1}}, 2);
    GFXIndexBuffer* indices = MakeIndices({0, 1, 2, 2, 1, 3});
    GFXIndexBuffer* level = MakeIndices({0, 1, 2}, 4);
    GFXVertexBuffer* tangents = nullptr;
    // Four tangents for four vertices. The counts must match, since the reader drops tangents
    // whose count differs, as BadRecordsAreLeftOut shows.
    ASSERT_TRUE(GFXVertexBuffer::Create(4, 0, 0, 4, &tangents));
    a->SetVertexBuffer(vertices);
    a->SetIndexBuffer(indices);
    a->AddLOD(level, 0.5f);
    a->SetTangentBuffer(tangents);
    a->AddSkinJoint(2);
    a->AddSkinJoint(3);
    GFXMeshSubset* b = mesh->AddSubset();
    b->SetVertexBuffer(vertices);
    b->SetPrimitiveType(GFXMeshSubset::kPrimitiveLineList);
    // Adding a joint and clearing it again must leave no trace: the subset read back below has no
    // skinned flag.
    b->AddSkinJoint(9);
    b->ClearSkinJoints();
    // Setting the skeleton binds the joints added before it. Key 3 finds index 2, and key 2 finds
    // index 1.
    mesh->SetSkeleton(skeleton);
    EXPECT_EQ(a->GetJoint(1).index, 2u);
    // Both subsets share the vertex buffer, and this drops only the test's reference to it.
    for (auto* buffer : {vertices, tangents}) {
        buffer->Release();
    }
    indices->Release();
    level->Release();

    const std::string bytes = WrittenBytes(*mesh);
    Owned back;
    ASSERT_TRUE(ReadBytes(*back, bytes));
    // The file holds only the skeleton's name, so getting the same pointer shows that the
    // registered one was found and not a new one made.
    EXPECT_EQ(back->GetSkeleton(), skeleton);
    EXPECT_EQ(back->GetFlags(), 1u);
    ASSERT_EQ(back->GetSubsetCount(), 2u);
    const GFXMeshSubset* ra = back->GetSubset(0);
    EXPECT_EQ(ra->GetFlags(), GFXMeshSubset::kFlagIndexed | GFXMeshSubset::kFlagLODs | GFXMeshSubset::kFlagSkinned |
                                  GFXMeshSubset::kFlagTangents | GFXMeshSubset::kFlagNoDegenerate);
    EXPECT_EQ(Indices(ra->GetIndexBuffer()), (std::vector<u32>{0, 1, 2, 2, 1, 3}));
    ASSERT_EQ(ra->GetLODCount(), 1u);
    EXPECT_EQ(ra->GetLOD(0).threshold, 0.5f);
    EXPECT_EQ(ra->GetLOD(0).indices->GetIndexSize(), 4u);
    EXPECT_EQ(ra->GetVertexBuffer()->GetFormatCode(), 2u);
    EXPECT_EQ(ra->GetTangentBuffer()->GetCount(), 4u);
    EXPECT_EQ(ra->GetJoint(0).index, 1u) << "bound when the skeleton was set";
    EXPECT_TRUE(Vector3Near(ra->GetBoundingBox().max, {2, 2, 1}, 0.0f));
    EXPECT_EQ(back->GetSubset(1)->GetFlags() & GFXMeshSubset::kFlagSkinned, 0u);
    EXPECT_EQ(back->GetSubset(1)->GetPrimitiveType(), GFXMeshSubset::kPrimitiveLineList);
    // The farthest corner is {2, 2, 1}, and the square root of 4 + 4 + 1 is 3.
    EXPECT_NEAR(back->GetBoundingSphere().radius, 3.0f, 1e-6f);
    EXPECT_EQ(WrittenBytes(*back), bytes) << "a second save writes the same bytes";
    EXPECT_EQ(back->GetContentMemorySize(), mesh->GetContentMemorySize());
    skeleton->Release();
}

TEST_F(Mesh, OlderFilesRecomputeTheirBounds) {
    struct Case {
        u8 version;
        std::vector<Vector3> positions;
        float radius;
        Vector3 boxMax;
    };
    // The recomputed radius is the greatest distance from the origin: {3, 4, 0} gives 5 and {-6,
    // 0, 8} gives 10. In the second case both corners are only 0.005 away, and the radius comes
    // out as its lower limit of 0.01.
    const Case cases[] = {
        {2, {{3, 4, 0}}, 5.0f, {3, 4, 0}},
        {2, {{0.005f, 0, 0}, {0, -0.003f, 0.004f}}, 0.01f, {0.005f, 0, 0.004f}},
        {8, {{-6, 0, 8}, {1, 1, 1}}, 10.0f, {1, 1, 8}},
        // Version 9 keeps what it stores.
        {9, {{3, 4, 0}}, 77.0f, {-1, -1, -1}},
    };
    for (const Case& c : cases) {
        MeshFileFields fields;
        fields.version = c.version;
        fields.sentinelRecords = c.version >= 8;
        // The stored bounds do not fit the vertices on purpose, so they can pass for neither a
        // recomputed sphere nor a recomputed box.
        fields.sphereCenter = {1, 2, 3};
        fields.sphereRadius = 77.0f;
        fields.boxMax = {-1, -1, -1};
        fields.subsets.push_back(TriangleSubset(c.positions));
        Owned mesh;
        ASSERT_TRUE(ReadBytes(*mesh, MeshFileBytes(fields))) << int(c.version);
        EXPECT_NEAR(mesh->GetBoundingSphere().radius, c.radius, 1e-6f) << int(c.version);
        EXPECT_TRUE(Vector3Near(mesh->GetBoundingBox().max, c.boxMax, 1e-6f)) << int(c.version);
        // Recomputed spheres sit at the origin, while version 9 keeps the stored centre.
        const Vector3 center = c.version == 9 ? Vector3{1, 2, 3} : Vector3{0, 0, 0};
        EXPECT_TRUE(Vector3Near(mesh->GetBoundingSphere().center, center, 0.0f)) << int(c.version);
    }
}

TEST_F(Mesh, EveryVersionReadsItsFields) {
    for (u8 version = 1; version <= 9; ++version) {
        MeshFileFields fields;
        fields.version = version;
        fields.sentinelRecords = version % 2 == 0;
        MeshFileSubset subset = TriangleSubset();
        // The bits announce which records follow: 0x1 the index list, 0x2 the levels, 0x4 the
        // joints and 0x10 the tangents. With all four set, a field misread in some version shifts
        // what comes after it.
        subset.flags = 0x1 | 0x2 | 0x4 | 0x10;
        subset.indices.indices = {0, 1, 2};
        // 16 bytes for each of the three vertices.
        subset.tangentBytes = std::string(3 * 16, '\0');
        subset.obsoleteName = "old name";
        // The level lists the corners backwards and in 4-byte indices, so it cannot be mistaken
        // for the main list.
        subset.levels = {{0.5f, {{2, 1, 0}, 4}}};
        subset.jointNames = {"hip", ""};
        fields.subsets.push_back(subset);
        Owned mesh;
        ASSERT_TRUE(ReadBytes(*mesh, MeshFileBytes(fields))) << int(version);
        const GFXMeshSubset* read = mesh->GetSubset(0);
        ASSERT_NE(read, nullptr);
        EXPECT_EQ(Indices(read->GetIndexBuffer()), (std::vector<u32>{0, 1, 2})) << int(version);
        // Tangents come through from version 8 on and joints from version 6 on; older files still
        // read, without them.
        EXPECT_EQ(read->GetTangentBuffer() != nullptr, version >= 8) << int(version);
        EXPECT_EQ(Indices(read->GetLOD(0).indices), (std::vector<u32>{2, 1, 0})) << int(version);
        ASSERT_EQ(read->GetJointCount(), version >= 6 ? 2u : 0u) << int(version);
        if (version >= 6) {
            // A name read from version 6 hashes as version 7 stores it.
            EXPECT_EQ(read->GetJoint(0).nameHash, CRC32::ComputeText("hip", 0)) << int(version);
            // An empty joint name gives the hash 0.
            EXPECT_EQ(read->GetJoint(1).nameHash, 0u) << int(version);
        }
    }
}

TEST_F(Mesh, SkeletonsAndEmptyMeshes) {
    // 19 joints skin on the CPU, 18 do not.
    for (u32 joints : {18u, 19u}) {
        LogRecorder log;
        Owned mesh;
        mesh->SetName(String("hero"));
        // The empty first subset moves the tested one to position 1, so the warning must name the
        // right subset.
        mesh->AddSubset();
        GFXMeshSubset* subset = mesh->AddSubset();
        for (u32 i = 0; i < joints; ++i) {
            subset->AddSkinJoint(i);
        }
        // The skeleton has no joints of its own, so the number in the warning comes from the
        // subset's skin joints.
        GFXSkeleton* skeleton = MEM_NEW(kMemoryTagMeshes, GFXSkeleton);
        mesh->SetSkeleton(skeleton);
        skeleton->Release();
        EXPECT_EQ(log.Count("Detected 19 skeleton joints for subset 1 of mesh 'hero', skinning will be performed on "
                            "the CPU"),
                  joints == 19 ? 1 : 0);
        // Skin joints that match nothing in the skeleton are not reported, so 18 joints leave the
        // log empty.
        EXPECT_EQ(log.Lines().size(), joints == 19 ? 1u : 0u);
        EXPECT_EQ(mesh->GetFlags(), 1u);
        // Flag 0x1 follows the skeleton: set while there is one and cleared when it is taken away.
        mesh->SetSkeleton(nullptr);
        EXPECT_EQ(mesh->GetFlags(), 0u);
    }

    // Stored skeleton names: found, missing, unsafe.
    GFXSkeleton* bones = RegisteredSkeleton("bones", 1);
    struct Case {
        const char* name;
        bool found;
        const char* warning;
    };
    const Case cases[] = {
        {"bones", true, nullptr},
        {"missing", false, "Could not load skeleton"},
        {"../bones", false, "Bad resource file name"},
        {"", false, nullptr},
    };
    for (const Case& c : cases) {
        MeshFileFields fields;
        // 0x1 claims a skeleton and 0x100 is an unrelated bit that must survive. When the name
        // leads nowhere the reader clears only 0x1, so 0x101 becomes 0x100, and the mesh still
        // loads.
        fields.flags = 0x1 | 0x100;
        fields.skeletonName = c.name;
        fields.subsets.push_back(TriangleSubset());
        LogRecorder log;
        Owned mesh;
        ASSERT_TRUE(ReadBytes(*mesh, MeshFileBytes(fields))) << c.name;
        EXPECT_EQ(mesh->GetSkeleton(), c.found ? bones : nullptr) << c.name;
        EXPECT_EQ(mesh->GetFlags(), c.found ? 0x101u : 0x100u) << c.name;
        if (c.warning != nullptr) {
            EXPECT_EQ(log.Count(c.warning), 1) << c.name;
        }
        if (c.found) {
            // One reference belongs to this test and one to the mesh. The mesh goes at the end of
            // each round, which brings the count back to 1 after the loop.
            EXPECT_EQ(bones->GetRefCount(), 2);
        }
    }
    EXPECT_EQ(bones->GetRefCount(), 1);
    bones->Release();

    LogRecorder log;
    MeshFileFields fields;
    // The file claims a sphere and a box though it has no subsets, and both must read back as
    // zero.
    fields.sphereRadius = 4.0f;
    fields.boxMax = {1, 1, 1};
    Owned empty;
    empty->SetName(String("nothing"));
    ASSERT_TRUE(ReadBytes(*empty, MeshFileBytes(fields)));
    EXPECT_EQ(log.Count("Mesh 'nothing' has no subsets"), 1);
    EXPECT_EQ(empty->GetBoundingSphere().radius, 0.0f);
    EXPECT_TRUE(Vector3Near(empty->GetBoundingBox().max, {0, 0, 0}, 0.0f));
}

TEST_F(Mesh, SegmentsHitFrontFacesThroughTheBuffers) {
    // Subset 0: a square at z = 0 of two indexed triangles facing +z;
    // subset 1: one triangle at z = 1 facing +z; subset 2: a line list.
    Owned mesh;
    GFXMeshSubset* square = mesh->AddSubset();
    GFXVertexBuffer* corners = MakeVertices({{-1, -1, 0}, {1, -1, 0}, {1, 1, 0}, {-1, 1, 0}});
    GFXIndexBuffer* indices = MakeIndices({0, 1, 2, 0, 2, 3});
    square->SetVertexBuffer(corners);
    square->SetIndexBuffer(indices);
    GFXMeshSubset* upper = mesh->AddSubset();
    GFXVertexBuffer* triangle = MakeVertices({{-1, -1, 1}, {1, -1, 1}, {1, 1, 1}});
    upper->SetVertexBuffer(triangle);
    GFXMeshSubset* lines = mesh->AddSubset();
    // The line list shares the upper triangle's vertices, so a segment through that triangle would
    // report subset 2 as well if primitive types were ignored.
    lines->SetVertexBuffer(triangle);
    lines->SetPrimitiveType(GFXMeshSubset::kPrimitiveLineList);
    for (auto* buffer : {corners, triangle}) {
        buffer->Release();
    }
    indices->Release();
    // Must follow the last vertex change, because segments are first held against the bounding
    // sphere.
    mesh->UpdateBoundingVolumes();

    // Down through the diagonal of the square: both of its triangles.
    const Segment down = {{0.5f, -0.5f, 5}, {0.5f, -0.5f, -5}};
    Array<u32> subsets;
    Array<float> distances;
    Array<u32> triangles;
    ASSERT_TRUE(mesh->IntersectSegment(down, subsets, &distances, &triangles));
    // At x = 0.5 and y = -0.5 the segment meets triangle 0 of the square, on the side where x
    // exceeds y, and the upper triangle on the same side. Its other square triangle is missed.
    ASSERT_EQ(subsets.GetCount(), 2u);
    EXPECT_EQ(subsets[0], 0u);
    EXPECT_EQ(triangles[0], 0u);
    // Distances are squared: from z = 5 down to 0 is 5, so 25, and down to 1 is 4, so 16. The
    // farther hit stands first, since results follow subset order and not distance.
    EXPECT_NEAR(distances[0], 25.0f, 1e-4f);
    EXPECT_EQ(subsets[1], 1u);
    EXPECT_EQ(triangles[1], 0u);
    EXPECT_NEAR(distances[1], 16.0f, 1e-4f);

    const Segment diagonal = {{0.0f, 0.0f, 5}, {0.0f, 0.0f, -5}};
    Array<u32> only;
    // Without a triangle array a subset is listed once, however many of its triangles are hit. The
    // origin lies on the square's shared diagonal and on the upper triangle's edge, so edges count
    // as hits.
    ASSERT_TRUE(mesh->IntersectSegment(diagonal, only, nullptr, nullptr));
    ASSERT_EQ(only.GetCount(), 2u) << "each hit subset once";
    EXPECT_EQ(only[0], 0u);
    EXPECT_EQ(only[1], 1u);
    Array<u32> perTriangle;
    Array<u32> hitTriangles;
    // Asking for triangles changes the result to one entry per triangle: two from the square and
    // one from the upper, so the subset array repeats 0.
    ASSERT_TRUE(mesh->IntersectSegment(diagonal, perTriangle, nullptr, &hitTriangles));
    EXPECT_EQ(perTriangle.GetCount(), 3u) << "the shared edge hits both square triangles";

    // Back faces, misses and segments outside the sphere find nothing.
    const Segment up = {{0.5f, -0.5f, -5}, {0.5f, -0.5f, 5}};
    const Segment beside = {{5, 5, 5}, {5, 5, -5}};
    const Segment short_ = {{0.5f, -0.5f, 5}, {0.5f, -0.5f, 3}};
    // The first meets the faces from behind. The second passes about 7 units from the axis, and
    // the third ends at z = 3; both stay outside the sphere, whose radius is the square root of 3.
    for (const Segment& s : {up, beside, short_}) {
        Array<u32> none;
        EXPECT_FALSE(mesh->IntersectSegment(s, none, nullptr, nullptr));
        EXPECT_EQ(none.GetCount(), 0u);
    }
}

TEST_F(Mesh, SavingAnEmptyIndexBufferKeepsTheStoredFile) {
    std::filesystem::create_directories(mDir.Path() / "Resources" / "Meshes");
    GFXMesh* mesh = static_cast<GFXMesh*>(ResourceFactory::GetInstance()->NewResource(GFXMesh::kResourceType,
                                                                                      String("rock")));
    ASSERT_NE(mesh, nullptr);
    GFXMeshSubset* subset = mesh->AddSubset();
    GFXVertexBuffer* vertices = MakeVertices(kTriangle);
    subset->SetVertexBuffer(vertices);
    vertices->Release();
    ASSERT_TRUE(mesh->Save());
    const std::string stored = ReadMeshFile("rock");
    EXPECT_EQ(stored, WrittenBytes(*mesh));

    GFXIndexBuffer* empty = nullptr;
    // This index buffer holds no data, which is what makes the second save fail.
    ASSERT_TRUE(GFXIndexBuffer::New(&empty));
    subset->SetIndexBuffer(empty);
    empty->Release();
    // Changes the mesh in memory, so a save that wrote anything before failing would leave
    // different bytes in the file.
    subset->SetPrimitiveType(4);
    LogRecorder log;
    EXPECT_FALSE(mesh->Save());
    EXPECT_EQ(log.Count("Could not lock index buffer data while attempting to save it"), 1);
    EXPECT_EQ(ReadMeshFile("rock"), stored);
    // Let go before the factory is asked again. The type 0 expected below is the stored one and
    // not the 4 set in memory, so the mesh must come from its file.
    mesh->Release();

    // The factory makes meshes and loads them from their files.
    Resource* loaded = ResourceFactory::GetInstance()->GetResource(GFXMesh::kResourceType, String("rock"));
    GFXMesh* rock = dynamic_cast<GFXMesh*>(loaded);
    ASSERT_NE(rock, nullptr);
    ASSERT_EQ(rock->GetSubsetCount(), 1u);
    EXPECT_EQ(rock->GetSubset(0)->GetPrimitiveType(), 0u);
    // Reloading must replace the contents: adding to them would give two subsets.
    EXPECT_TRUE(rock->Reload());
    EXPECT_EQ(rock->GetSubsetCount(), 1u);
    rock->Release();
}

TEST_F(Mesh, FinalizingIndexesEverySubsetWithVertices) {
    Owned mesh;
    GFXMeshSubset* plain = mesh->AddSubset();
    GFXVertexBuffer* vertices = MakeVertices({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}, {2, 0, 0}, {0, 2, 0}});
    plain->SetVertexBuffer(vertices);
    vertices->Release();
    GFXMeshSubset* indexed = mesh->AddSubset();
    vertices = MakeVertices(kTriangle);
    indexed->SetVertexBuffer(vertices);
    vertices->Release();
    GFXIndexBuffer* own = MakeIndices({2, 1, 0});
    indexed->SetIndexBuffer(own);
    own->Release();
    // Two ways of having nothing to index: no vertex buffer at all here, and a buffer with zero
    // vertices next.
    GFXMeshSubset* bare = mesh->AddSubset();
    GFXMeshSubset* emptied = mesh->AddSubset();
    vertices = MakeVertices({});
    emptied->SetVertexBuffer(vertices);
    vertices->Release();
    // Building the subsets may have marked the mesh, so the mark is cleared to show that
    // finalizing sets it.
    mesh->SetModified(false);

    mesh->FinalizeSubsets();
    EXPECT_TRUE(mesh->IsModified());
    ASSERT_NE(plain->GetIndexBuffer(), nullptr);
    EXPECT_EQ(plain->GetIndexBuffer()->GetIndexSize(), 2u);
    EXPECT_EQ(Indices(plain->GetIndexBuffer()), (std::vector<u32>{0, 1, 2, 3, 4, 5}));
    // The test's reference is already gone, but the pointer stays valid because the subset holds
    // the buffer.
    EXPECT_EQ(indexed->GetIndexBuffer(), own) << "an indexed subset keeps its own list";
    EXPECT_EQ(Indices(own), (std::vector<u32>{2, 1, 0}));
    EXPECT_EQ(bare->GetIndexBuffer(), nullptr);
    EXPECT_EQ(emptied->GetIndexBuffer(), nullptr) << "no vertices, nothing to index";

    Owned none;
    none->SetModified(false);
    // Finalizing marks a mesh as modified even when it has no subsets to work on.
    none->FinalizeSubsets();
    EXPECT_TRUE(none->IsModified());
}

TEST_F(Mesh, BadRecordsAreLeftOut) {
    // Each case spoils one record of a good subset and states what must remain of it. A null
    // warningPrefix means that no message is checked.
    struct Case {
        const char* what;
        MeshFileSubset subset;
        const char* warningPrefix;
        bool vertices;
        bool indexed;
        u32 levels;
        u32 joints;
        bool tangents;
    };
    MeshFileSubset base = TriangleSubset();
    base.flags = 0x1;
    base.indices.indices = {0, 1, 2};
    std::vector<Case> cases;
    {
        Case c{"index past the vertices", base, "Index buffer refers past", true, false, 0, 0, false};
        // With three vertices the largest valid index is 2. Only the index list is dropped, and
        // the vertices stay.
        c.subset.indices.indices = {0, 1, 3};
        cases.push_back(c);
    }
    {
        Case c{"index size 3", base, "Refused index buffer record", true, false, 0, 0, false};
        c.subset.indices.indexSize = 3;
        cases.push_back(c);
    }
    {
        Case c{"stride not the format's", base, "Refused vertex buffer record", false, false, 0, 0, false};
        c.subset.stride = 36;
        // The data is as long as the stride claims, 108 bytes, so the reader can step over the
        // refused record. Without vertices the index list goes too, though it was valid by itself.
        c.subset.vertexBytes = std::string(3 * 36, '\0');
        cases.push_back(c);
    }
    {
        Case c{"unknown format", base, "Refused vertex buffer record", false, false, 0, 0, false};
        c.subset.format = 21;
        c.subset.stride = 32;
        cases.push_back(c);
    }
    {
        Case c{"tangent count", base, nullptr, true, true, 0, 0, false};
        c.subset.flags |= 0x10;
        // Two tangents for three vertices: they are left out and the rest of the subset stays.
        c.subset.tangentBytes = std::string(2 * 16, '\0');
        cases.push_back(c);
    }
    {
        Case c{"empty and bad levels", base, "Index buffer refers past", true, true, 1, 0, false};
        c.subset.flags |= 0x2;
        // The empty first level and the third, whose index 5 is past the vertices, are dropped.
        // The middle one remains, so one level is expected.
        c.subset.levels = {{0.6f, {{}, 2}}, {0.5f, {{0, 1, 2}, 2}}, {0.4f, {{5, 1, 2}, 2}}};
        cases.push_back(c);
    }
    {
        Case c{"256 joints", base, "Subset with 256 skin joints", true, true, 0, 0, false};
        c.subset.flags |= 0x4;
        // 255 joints are the most a subset takes. One more drops the whole list instead of
        // shortening it, hence 0 expected joints here and 255 in the next case.
        c.subset.jointNames.assign(256, "j");
        cases.push_back(c);
    }
    {
        Case c{"255 joints", base, nullptr, true, true, 0, 255, false};
        c.subset.flags |= 0x4;
        c.subset.jointNames.assign(255, "j");
        cases.push_back(c);
    }
    for (const Case& c : cases) {
        MeshFileFields fields;
        // The good subset behind the spoiled one reads correctly only if the reader consumed
        // exactly the bytes of the bad record.
        fields.subsets = {c.subset, TriangleSubset()};
        LogRecorder log;
        Owned mesh;
        ASSERT_TRUE(ReadBytes(*mesh, MeshFileBytes(fields))) << c.what;
        ASSERT_EQ(mesh->GetSubsetCount(), 2u) << c.what << ": the next subset still reads";
        const GFXMeshSubset* s = mesh->GetSubset(0);
        EXPECT_EQ(s->GetVertexBuffer() != nullptr, c.vertices) << c.what;
        EXPECT_EQ(s->GetIndexBuffer() != nullptr, c.indexed) << c.what;
        EXPECT_EQ((s->GetFlags() & GFXMeshSubset::kFlagIndexed) != 0, c.indexed) << c.what;
        EXPECT_EQ(s->GetLODCount(), c.levels) << c.what;
        EXPECT_EQ(s->GetJointCount(), c.joints) << c.what;
        EXPECT_EQ(s->GetTangentBuffer() != nullptr, c.tangents) << c.what;
        EXPECT_EQ((s->GetFlags() & GFXMeshSubset::kFlagTangents) != 0, c.tangents) << c.what;
        if (c.warningPrefix != nullptr) {
            EXPECT_GE(log.CountPrefix(c.warningPrefix), 1) << c.what;
        }
        ASSERT_NE(mesh->GetSubset(1)->GetVertexBuffer(), nullptr) << c.what;
    }

    // Files cut short or claiming more than they hold fail whole.
    MeshFileFields fields;
    MeshFileSubset big = base;
    big.flags |= 0x2;
    big.levels = {{0.5f, {{0, 1, 2}, 2}}};
    fields.subsets = {big};
    const std::string whole = MeshFileBytes(fields);
    // Cuts at each length from 0 to one byte short of the whole. The levels added above make the
    // cuts fall inside that record too. A failed read must also leave no half-read subset in the
    // mesh.
    for (size_t cut = 0; cut < whole.size(); ++cut) {
        LogRecorder log;
        Owned mesh;
        EXPECT_FALSE(ReadBytes(*mesh, whole.substr(0, cut))) << cut;
        EXPECT_EQ(mesh->GetSubsetCount(), 0u) << cut;
    }
    std::string many = whole;
    // The offset is 4 + 3 for the length and text of the header, 1 for the version, 4 for the
    // flags and 40 for ten floats, 52 in all. It is the lowest byte of the count, so the file now
    // claims 127 subsets and holds one.
    many[52] = '\x7F';  // the subset count, after header, flags and bounds
    LogRecorder log;
    Owned mesh;
    EXPECT_FALSE(ReadBytes(*mesh, many));
    EXPECT_EQ(log.CountPrefix("Mesh file '' claims"), 1);
}

}  // namespace
