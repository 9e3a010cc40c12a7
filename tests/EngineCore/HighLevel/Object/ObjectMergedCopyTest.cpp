/*
 * Builds small groups of shape children and checks the single object that BuildMergedCopy makes of
 * them. Child meshes are baked into the group's space and packed into subsets, with winding,
 * normals, sensors and colliders carried along, while the copy takes the group's own transform. A
 * typical test hangs meshes under the group with AddChild, merges into the fixture's copy and
 * reads the result through CopyMesh. The mesh class must be registered with the resource factory
 * before a merge, which SetUp does. The last tests cover mesh names, object ids and the
 * arrangements that are refused without leaving anything behind.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "EngineCore/HighLevel/Object/Object.h"
#include "EngineCore/HighLevel/Object/ObjectAttributes/ObjectGroupAttributes.h"
#include "EngineCore/HighLevel/Object/ObjectAttributes/ObjectSensorAttributes.h"
#include "EngineCore/HighLevel/Object/ObjectAttributes/ObjectShapeAttributes.h"
#include "EngineCore/HighLevel/Object/ObjectFactory.h"
#include "EngineCore/Kernel/ResourceFactory.h"
#include "EngineCore/LowLevel/Graphics/GFXIndexBuffer.h"
#include "EngineCore/LowLevel/Graphics/GFXMesh.h"
#include "EngineCore/LowLevel/Graphics/GFXMeshInstance.h"
#include "EngineCore/LowLevel/Graphics/GFXMeshSubset.h"
#include "EngineCore/LowLevel/Graphics/GFXVertexBuffer.h"
#include "support/MathExpect.h"

namespace {

// Vertex format 1: position, normal, first texture coordinates.
constexpr u8 kFormat = 1;
// An id that the merge accepts when its last argument is true; an ordinary id such as 7 is refused
// there.
constexpr u32 kRuntimeId = 0x80000001u;

// Fields follow the buffer's layout: position at byte 0, normal at 12, texture coordinates at 24
// and 28.
struct Vertex {
    Vector3 position;
    Vector3 normal;
    float u, v;
};

// A mesh of one subset; indices of indexSize bytes when any are given.
GFXMesh* MakeMesh(const std::vector<Vertex>& vertices, const std::vector<u32>& indices = {}, u8 indexSize = 2,
                  u32 zeroVertices = 0) {
    // The mesh is returned with one reference that the caller must release or hand to AddChild.
    GFXMesh* mesh = nullptr;
    GFXMesh::New(&mesh);
    GFXMeshSubset* subset = mesh->AddSubset();
    // zeroVertices sets the buffer's size without supplying data, which makes large vertex counts
    // cheap to set up. If vertices are given as well, they must not outnumber it, since the loop
    // below writes all of them.
    const u32 count = zeroVertices != 0 ? zeroVertices : static_cast<u32>(vertices.size());
    GFXVertexBuffer* buffer = nullptr;
    EXPECT_TRUE(GFXVertexBuffer::Create(kFormat, 0, 0, count, &buffer));
    if (!vertices.empty()) {
        EXPECT_TRUE(buffer->Lock(GFXVertexBuffer::kLockWrite, 0, 0, false));
        for (size_t i = 0; i < vertices.size(); ++i) {
            // Steps by the buffer's stride rather than by the size of Vertex, so the writes follow
            // the buffer's own spacing.
            u8* at = buffer->GetLockPointer() + i * buffer->GetStride();
            std::memcpy(at, &vertices[i].position, 12);
            std::memcpy(at + 12, &vertices[i].normal, 12);
            std::memcpy(at + 24, &vertices[i].u, 4);
            std::memcpy(at + 28, &vertices[i].v, 4);
        }
        buffer->Unlock();
    }
    subset->SetVertexBuffer(buffer);
    // The subset holds the buffer from here on, so the reference from Create is given up. The
    // index buffer below is handled the same way.
    buffer->Release();
    if (!indices.empty()) {
        GFXIndexBuffer* ib = nullptr;
        EXPECT_TRUE(GFXIndexBuffer::Create(indexSize, 0, 0, static_cast<u32>(indices.size()), &ib));
        EXPECT_TRUE(ib->Lock(GFXIndexBuffer::kLockWrite, 0, 0, false));
        for (size_t i = 0; i < indices.size(); ++i) {
            ib->SetLockedIndex(static_cast<u32>(i), indices[i]);
        }
        ib->Unlock();
        subset->SetIndexBuffer(ib);
        ib->Release();
    }
    return mesh;
}

// A right triangle in the z = 0 plane with normals along +z. Its three positions differ, so a test
// can tell from a position which vertex ended up where.
const std::vector<Vertex> kTriangle = {
    {{0, 0, 0}, {0, 0, 1}, 0.0f, 0.0f},
    {{1, 0, 0}, {0, 0, 1}, 1.0f, 0.0f},
    {{0, 1, 0}, {0, 0, 1}, 0.0f, 1.0f},
};

Vector3 PositionOf(const GFXVertexBuffer* buffer, u32 i) {
    Vector3 p;
    // Widened before multiplying, so the byte offset is not computed in 32 bits. The copy by bytes
    // needs no alignment of the buffer data.
    std::memcpy(&p, buffer->GetData() + static_cast<size_t>(i) * buffer->GetStride(), 12);
    return p;
}

Vector3 NormalOf(const GFXVertexBuffer* buffer, u32 i) {
    Vector3 n;
    // Skips the twelve bytes of the position.
    std::memcpy(&n, buffer->GetData() + static_cast<size_t>(i) * buffer->GetStride() + 12, 12);
    return n;
}

// Returns 32-bit values whatever the buffer's index size, so one expected list serves both 2-byte
// and 4-byte buffers.
std::vector<u32> IndicesOf(const GFXIndexBuffer* buffer) {
    std::vector<u32> out;
    for (u32 i = 0; i < buffer->GetCount(); ++i) {
        out.push_back(buffer->GetIndex(i));
    }
    return out;
}

// Holds one group to merge from and one empty object to merge into. Both are plain references
// owned by the fixture, so a test that wants a fresh pair releases them and calls SetUp again.
class MergedCopy : public ::testing::Test {
public:  // the refusal table's arrangers reach in
    void SetUp() override {
        // Lets the resource factory create meshes by type; TearDown takes the registration back by
        // passing null.
        ResourceFactory::RegisterClass(GFXMesh::kResourceType, &GFXMesh::New);
        group = objects.CreateObject(Object::kAttributeGroup, 1);
        copy = objects.CreateObject(0, kRuntimeId);
    }
    void TearDown() override {
        copy->Release();
        group->Release();
        ResourceFactory::RegisterClass(GFXMesh::kResourceType, nullptr);
    }

    // A shape child of the group showing mesh (the child keeps the only
    // reference); null mesh: a shape without instance.
    Object* AddChild(GFXMesh* mesh, const Vector3& translation = {0, 0, 0}, const Vector3& scale = {1, 1, 1},
                     u32 extraKinds = 0) {
        // The counter is not reset by SetUp, so children made after a rebuild within one test
        // still get new ids.
        Object* child = objects.CreateObject(Object::kAttributeShape | extraKinds, 100 + childCount++);
        if (mesh != nullptr) {
            auto* shape = static_cast<ObjectShapeAttributes*>(child->GetAttributes(Object::kAttributeShape));
            EXPECT_TRUE(shape->SetMesh(mesh));
            mesh->Release();
        }
        child->GetTransform().SetTranslation(translation, Transform::kSpaceParent);
        if (scale.x != 1 || scale.y != 1 || scale.z != 1) {
            child->GetTransform().SetScale(scale);
        }
        EXPECT_TRUE(group->GetGroupAttributes()->AddChild(child, false, -1));
        // The group keeps the child alive after this. The returned pointer is borrowed and valid
        // only while the child stays in the group.
        child->Release();
        return child;
    }
    // Borrowed pointer to the merged mesh, or null when the copy has no shape or its shape has no
    // mesh instance.
    GFXMesh* CopyMesh() const {
        const auto* shape = static_cast<ObjectShapeAttributes*>(copy->GetAttributes(Object::kAttributeShape));
        return shape != nullptr && shape->GetMeshInstance() != nullptr ? shape->GetMeshInstance()->GetMesh()
                                                                         : nullptr;
    }

    ResourceFactory resources;
    ObjectFactory objects;
    Object* group = nullptr;
    Object* copy = nullptr;
    u32 childCount = 0;
};

TEST_F(MergedCopy, SubsetsFillUpTo65534VerticesAndIndicesShift) {
    // 40,000 + 25,534 is exactly 65,534, so the first two children share subset 0. The single
    // vertex of the third no longer fits and opens subset 1.
    AddChild(MakeMesh({}, {}, 2, 40000));
    AddChild(MakeMesh({}, {}, 2, 25534));
    AddChild(MakeMesh({}, {}, 2, 1));
    AddChild(MakeMesh(kTriangle, {0, 1, 2}, 2));
    AddChild(MakeMesh(kTriangle, {2, 0, 1}, 4));
    AddChild(nullptr);  // a shape without a mesh instance adds nothing
    ASSERT_TRUE(group->BuildMergedCopy(copy, String(), true));

    GFXMesh* mesh = CopyMesh();
    ASSERT_NE(mesh, nullptr);
    ASSERT_EQ(mesh->GetSubsetCount(), 3u);
    EXPECT_EQ(mesh->GetSubset(0)->GetVertexBuffer()->GetCount(), 65534u) << "exactly 65,534 still fits";
    EXPECT_EQ(mesh->GetSubset(1)->GetVertexBuffer()->GetCount(), 1u);
    EXPECT_EQ(mesh->GetSubset(1)->GetIndexBuffer(), nullptr);
    // The indexed children start a subset of their own, although their six vertices would have
    // fitted behind the lone vertex of subset 1. Indexed and unindexed geometry are not mixed.
    const GFXMeshSubset* indexed = mesh->GetSubset(2);
    EXPECT_EQ(indexed->GetVertexBuffer()->GetCount(), 6u);
    ASSERT_NE(indexed->GetIndexBuffer(), nullptr);
    EXPECT_EQ(indexed->GetIndexBuffer()->GetIndexSize(), 2u) << "the first child's index size";
    // The second triangle's vertices start at 3, so its indices 2, 0, 1 become 5, 3, 4.
    EXPECT_EQ(IndicesOf(indexed->GetIndexBuffer()), (std::vector<u32>{0, 1, 2, 5, 3, 4}));
    EXPECT_EQ(resources.CountTemporaryResources(), 1u) << "runtime copies get a temporary mesh";
}

TEST_F(MergedCopy, MirroredChildrenKeepTheirWinding) {
    for (u8 indexSize : {u8{2}, u8{4}}) {
        SCOPED_TRACE(indexSize);
        // Each round needs an empty copy and a group without the previous children, so the pair is
        // replaced before merging again.
        group->Release();
        copy->Release();
        SetUp();
        AddChild(MakeMesh(kTriangle, {0, 1, 2, 0, 2, 1}, indexSize));
        // One negative scale mirrors the child and would turn its triangles inside out.
        AddChild(MakeMesh(kTriangle, {0, 1, 2, 1, 2, 0}, indexSize), {0, 0, 0}, {-1, 1, 1});
        ASSERT_TRUE(group->BuildMergedCopy(copy, String(), true));
        const GFXMeshSubset* subset = CopyMesh()->GetSubset(0);
        // The first and third index of each mirrored triangle are swapped, then shifted by 3: 0,
        // 1, 2 becomes 2, 1, 0 and then 5, 4, 3, while 1, 2, 0 becomes 3, 5, 4. The unmirrored
        // child's indices stay as they were.
        EXPECT_EQ(IndicesOf(subset->GetIndexBuffer()), (std::vector<u32>{0, 1, 2, 0, 2, 1, 5, 4, 3, 3, 5, 4}));
        EXPECT_EQ(subset->GetIndexBuffer()->GetIndexSize(), indexSize);
    }

    // Without indices the first and third vertex change places.
    group->Release();
    copy->Release();
    SetUp();
    AddChild(MakeMesh(kTriangle));
    AddChild(MakeMesh(kTriangle), {0, 0, 0}, {1, -1, 1});
    ASSERT_TRUE(group->BuildMergedCopy(copy, String(), true));
    const GFXVertexBuffer* vertices = CopyMesh()->GetSubset(0)->GetVertexBuffer();
    ASSERT_EQ(vertices->GetCount(), 6u);
    EXPECT_TRUE(Vector3Near(PositionOf(vertices, 0), {0, 0, 0}, 0));
    EXPECT_TRUE(Vector3Near(PositionOf(vertices, 2), {0, 1, 0}, 0)) << "the unmirrored child stays";
    // The triangle's third corner (0, 1, 0), mirrored in y, now comes first, and its first corner
    // comes last.
    EXPECT_TRUE(Vector3Near(PositionOf(vertices, 3), {0, -1, 0}, 1e-6f));
    EXPECT_TRUE(Vector3Near(PositionOf(vertices, 4), {1, 0, 0}, 1e-6f));
    EXPECT_TRUE(Vector3Near(PositionOf(vertices, 5), {0, 0, 0}, 1e-6f));
}

TEST_F(MergedCopy, ScaledChildrenKeepUnitNormals) {
    std::vector<Vertex> slanted = kTriangle;
    // A unit vector that is not along an axis (0.36 + 0.64 = 1), so that both a wrong length and a
    // changed direction would show.
    slanted[1].normal = {0.6f, 0.0f, 0.8f};
    AddChild(MakeMesh(slanted), {0, 0, 0}, {2, 2, 2});
    AddChild(MakeMesh(slanted), {0, 0, 0}, {1, 3, 0.5f});
    ASSERT_TRUE(group->BuildMergedCopy(copy, String(), true));
    const GFXVertexBuffer* vertices = CopyMesh()->GetSubset(0)->GetVertexBuffer();
    ASSERT_EQ(vertices->GetCount(), 6u);
    for (u32 i = 0; i < 6; ++i) {
        const Vector3 n = NormalOf(vertices, i);
        // Baking the scale into the vertices must not stretch the normals. This covers the evenly
        // scaled child as well as the one scaled by (1, 3, 0.5).
        EXPECT_NEAR(std::sqrt(n.x * n.x + n.y * n.y + n.z * n.z), 1.0f, 1e-5f) << i;
    }
    // An even scale leaves the direction alone, so the first child's normal must come back as it
    // was, while its position doubles to (2, 0, 0).
    EXPECT_TRUE(Vector3Near(NormalOf(vertices, 1), {0.6f, 0.0f, 0.8f}, 1e-5f));
    EXPECT_TRUE(Vector3Near(PositionOf(vertices, 1), {2, 0, 0}, 1e-6f));
}

TEST_F(MergedCopy, CopyTakesTheGroupsPlacementAndDrawsChildrenWhereTheyWere) {
    Object* parent = objects.CreateObject(Object::kAttributeGroup, 2);
    // Gives the group a world position that differs from its local one, so that taking the wrong
    // one for the copy would be noticed.
    parent->GetTransform().SetTranslation({0, 0, 7}, Transform::kSpaceParent);
    ASSERT_TRUE(parent->GetGroupAttributes()->AddChild(group, false, -1));
    Quaternion turn;
    Quaternion::SetFromAxisAngle(turn, {0, 0, 1}, kPi / 2);
    group->GetTransform().SetTranslation({5, 0, 0}, Transform::kSpaceParent);
    group->GetTransform().SetRotation(turn, Transform::kSpaceParent);
    group->GetTransform().SetScale({2, 2, 2});
    Object* child = AddChild(MakeMesh(kTriangle), {1, 0, 0});
    Quaternion::SetFromAxisAngle(turn, {1, 0, 0}, kPi / 3);
    child->GetTransform().SetRotation(turn, Transform::kSpaceParent);
    // The global matrices read below must already include the parent, the group and the child.
    parent->UpdateTransformHierarchy(true);
    // Records where the child draws its vertices before the merge; the copy is compared with these
    // points at the end.
    std::vector<Vector3> world;
    for (const Vertex& v : kTriangle) {
        Vector3 p;
        Matrix44::TransformPoint(p, child->GetTransform().GetGlobalMatrix(), v.position);
        world.push_back(p);
    }

    ASSERT_TRUE(group->BuildMergedCopy(copy, String(), true));
    // The group's local translation, not its world position (5, 0, 7). The copy is meant to stand
    // beside the group under the same parent.
    EXPECT_TRUE(Vector3Near(copy->GetTransform().GetTranslation(), {5, 0, 0}, 0));
    EXPECT_TRUE(Vector3Near(copy->GetTransform().GetScale(), {2, 2, 2}, 0));
    EXPECT_NE(copy->GetTransform().GetFlags() & Transform::kHasScale, 0u);
    // Under the group's parent, the copy draws each vertex where it was.
    ASSERT_TRUE(parent->GetGroupAttributes()->AddChild(copy, false, -1));
    // The copy has just been attached, so its global matrix has to be computed before it is used.
    parent->UpdateTransformHierarchy(true);
    const GFXVertexBuffer* vertices = CopyMesh()->GetSubset(0)->GetVertexBuffer();
    for (u32 i = 0; i < 3; ++i) {
        Vector3 p;
        // The child's offset and turn are already in the vertices: vertex 0 is baked at (1, 0, 0).
        // The copy's own matrix adds the group's placement, which must therefore not be baked in
        // too.
        Matrix44::TransformPoint(p, copy->GetTransform().GetGlobalMatrix(), PositionOf(vertices, i));
        EXPECT_TRUE(Vector3Near(p, world[i], 1e-5f)) << i;
    }
    // Detaches the group and the copy before the parent goes; their own references are still
    // released by TearDown.
    parent->GetGroupAttributes()->RemoveAllChildren(false);
    parent->Release();
}

TEST_F(MergedCopy, SensorsComeAlongAndCollidersOnlyFromEveryChild) {
    Quaternion turn;
    Quaternion::SetFromAxisAngle(turn, {0, 0, 1}, kPi / 4);
    // The group's turn must not appear in the merged sensors, which are stored relative to the
    // group.
    group->GetTransform().SetRotation(turn, Transform::kSpaceParent);
    Object* first = AddChild(MakeMesh(kTriangle), {2, 0, 0}, {1, 1, 1}, Object::kAttributeSensor | Object::kAttributeCollider);
    Object* second = AddChild(MakeMesh(kTriangle), {0, 0, 0}, {1, 1, 1}, Object::kAttributeSensor | Object::kAttributeCollider);
    Quaternion::SetFromAxisAngle(turn, {0, 0, 1}, kPi / 3);
    second->GetTransform().SetRotation(turn, Transform::kSpaceParent);
    auto* sphere = static_cast<ObjectSensorAttributes*>(first->GetAttributes(Object::kAttributeSensor));
    auto* box = static_cast<ObjectSensorAttributes*>(second->GetAttributes(Object::kAttributeSensor));
    i32 index = -1;
    ASSERT_TRUE(sphere->AddSensor(index));
    sphere->SetSensorSphere(0, {{1, 0, 0}, 0.5f});
    ASSERT_TRUE(box->AddSensor(index));
    box->SetSensorShapeType(0, SensorRecord::kShapeBox);
    box->SetSensorBox(0, {{0, 0, 0}, {1, 2, 1}});

    ASSERT_TRUE(group->BuildMergedCopy(copy, String(), true));
    EXPECT_NE(copy->GetAttributes(Object::kAttributeCollider), nullptr);
    const auto* sensors = static_cast<ObjectSensorAttributes*>(copy->GetAttributes(Object::kAttributeSensor));
    ASSERT_NE(sensors, nullptr);
    ASSERT_EQ(sensors->GetSensorCount(), 2u);
    // The child's offset 2 plus the sphere's centre 1 gives x = 3. The group's 45 degree turn has
    // no part in it.
    EXPECT_TRUE(Vector3Near(sensors->GetSensorAt(0)->first, {3, 0, 0}, 1e-5f)) << "in the group's space";
    EXPECT_FLOAT_EQ(sensors->GetSensorAt(0)->radius, 0.5f);
    const SensorRecord* moved = sensors->GetSensorAt(1);
    // Turning the two stored corners alone could leave them out of order, so first must still be
    // the minimum and second the maximum on each axis.
    EXPECT_LE(moved->first.x, moved->second.x);
    EXPECT_LE(moved->first.y, moved->second.y);
    EXPECT_LE(moved->first.z, moved->second.z);
    // Both corners moved: the box bounds the child's turned box.
    Matrix44 local;
    // Leads from the child's space to the world and back into the group's space, which cancels the
    // group's own turn.
    Matrix44::Multiply(local, group->GetTransform().GetInverseGlobalMatrix(), second->GetTransform().GetGlobalMatrix());
    Box expected = {};
    for (u32 corner = 0; corner < 8; ++corner) {
        Vector3 p;
        // Bits 0, 1 and 2 of the counter choose the far side in x, y and z: corner 3 is (1, 2, 0).
        Matrix44::TransformPoint(p, local, {(corner & 1) ? 1.0f : 0.0f, (corner & 2) ? 2.0f : 0.0f, (corner & 4) ? 1.0f : 0.0f});
        if (corner == 0) {
            // The first corner seeds the box, so its zero-initialised contents do not count as a
            // point.
            expected = {p, p};
        }
        expected.AddPoint(p);
    }
    EXPECT_TRUE(Vector3Near(moved->first, expected.min, 1e-5f));
    EXPECT_TRUE(Vector3Near(moved->second, expected.max, 1e-5f));
    // The width of a 1 by 2 rectangle turned by 60 degrees: 1 * cos 60 + 2 * sin 60, about 2.232.
    EXPECT_NEAR(moved->second.x - moved->first.x, 0.5f + 2.0f * std::sin(kPi / 3), 1e-5f);

    // Without colliders anywhere: none on the copy.
    Object* plain = objects.CreateObject(0, kRuntimeId + 1);
    // Colliders are taken from both children, since a group where just some children have one is
    // refused.
    first->DestroyAttributes(Object::kAttributeCollider, false);
    second->DestroyAttributes(Object::kAttributeCollider, false);
    ASSERT_TRUE(group->BuildMergedCopy(plain, String(), true));
    EXPECT_EQ(plain->GetAttributes(Object::kAttributeCollider), nullptr);
    plain->Release();
}

TEST_F(MergedCopy, RuntimeIdsAndMeshNames) {
    AddChild(MakeMesh(kTriangle));
    Object* ordinary = objects.CreateObject(0, 7);
    EXPECT_FALSE(group->BuildMergedCopy(ordinary, String(), true)) << "runtime copies need a runtime id";
    EXPECT_FALSE(group->BuildMergedCopy(ordinary, String(), false)) << "a mesh name is required";
    EXPECT_FALSE(group->BuildMergedCopy(ordinary, String("../out"), false));
    // None of the three refusals may leave attributes on the target, which is then used again for
    // the merge that succeeds.
    EXPECT_EQ(ordinary->GetAttributeKinds(), 0u);
    ASSERT_TRUE(group->BuildMergedCopy(ordinary, String("merged"), false));
    Resource* mesh = resources.FindResource(GFXMesh::kResourceType, String("merged"));
    ASSERT_NE(mesh, nullptr);
    const auto* shape = static_cast<ObjectShapeAttributes*>(ordinary->GetAttributes(Object::kAttributeShape));
    // The name must lead to the very mesh that the copy shows, not to a second one.
    EXPECT_EQ(shape->GetMeshInstance()->GetMesh(), mesh);
    EXPECT_EQ(resources.CountTemporaryResources(), 0u);
    ordinary->Release();
}

// Each row makes one arrangement that cannot be merged, and the target and the resource factory
// must look untouched afterwards.
TEST_F(MergedCopy, RefusedBeforeAnythingIsCreated) {
    struct Case {
        const char* what;
        // A plain function pointer, so the lambdas capture nothing and get the fixture as an
        // argument.
        void (*arrange)(MergedCopy&);
    };
    const Case cases[] = {
        {"no children", [](MergedCopy&) {}},
        {"a light on the group",
         [](MergedCopy& t) {
             t.AddChild(MakeMesh(kTriangle));
             // The child beside it could be merged by itself, which leaves the light as the reason
             // for the refusal.
             t.group->CreateAttributes(Object::kAttributeLight, false);
         }},
        {"a child with a controller",
         [](MergedCopy& t) { t.AddChild(MakeMesh(kTriangle))->CreateAnimController(); }},
        {"a camera child",
         [](MergedCopy& t) { t.AddChild(MakeMesh(kTriangle), {0, 0, 0}, {1, 1, 1}, Object::kAttributeCamera); }},
        {"a group child",
         [](MergedCopy& t) { t.AddChild(MakeMesh(kTriangle), {0, 0, 0}, {1, 1, 1}, Object::kAttributeGroup); }},
        {"a child without shape",
         [](MergedCopy& t) {
             Object* bare = t.objects.CreateObject(0, 50);
             t.group->GetGroupAttributes()->AddChild(bare, false, -1);
             bare->Release();
         }},
        {"two of three with colliders",
         [](MergedCopy& t) {
             // Colliders must be on all children or on none; here the middle child lacks one.
             t.AddChild(MakeMesh(kTriangle), {0, 0, 0}, {1, 1, 1}, Object::kAttributeCollider);
             t.AddChild(MakeMesh(kTriangle));
             t.AddChild(MakeMesh(kTriangle), {0, 0, 0}, {1, 1, 1}, Object::kAttributeCollider);
         }},
        {"a skinned mesh",
         [](MergedCopy& t) {
             GFXMesh* mesh = MakeMesh(kTriangle);
             mesh->SetFlags(GFXMesh::kFlagSkinned);
             t.AddChild(mesh);
         }},
        {"a shape with curves",
         [](MergedCopy& t) {
             Object* child = t.AddChild(MakeMesh(kTriangle));
             static_cast<ObjectShapeAttributes*>(child->GetAttributes(Object::kAttributeShape))->AddCurve();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        group->Release();
        copy->Release();
        SetUp();
        c.arrange(*this);
        EXPECT_FALSE(group->BuildMergedCopy(copy, String(), true));
        // The named form is tried as well, so both ways of creating a mesh are shown to stop
        // early.
        EXPECT_FALSE(group->BuildMergedCopy(copy, String("named"), false));
        EXPECT_EQ(copy->GetAttributeKinds(), 0u);
        // The resource factory lives through all rows, so a mesh left behind by one row would also
        // show up in the next.
        EXPECT_EQ(resources.CountTemporaryResources(), 0u);
        EXPECT_EQ(resources.FindResource(GFXMesh::kResourceType, String("named")), nullptr);
    }
}

}  // namespace
