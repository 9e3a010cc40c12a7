/*
 * Checks how mesh subsets and terrain chunks become static ODE geometry, and how that geometry
 * behaves in contacts and ray casts. Most tests build a mesh from triangle lists, put it on an
 * object and add the object to the scene, which makes one record for each usable subset; the
 * terrain tests fill height grids and then ask the manager to build. Results are read from the
 * records, from ODE itself, from the log and from reference counts. Colliders owns what the
 * helpers create, so a test adds no releases for objects and resources made through them.
 */
#include <gtest/gtest.h>

#include <ode/ode.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "DynamicsFixture.h"
#include "EngineCore/HighLevel/Dynamics/SceneDynamicsColliders.h"
#include "EngineCore/HighLevel/Object/ObjectAttributes/ObjectColliderAttributes.h"
#include "EngineCore/HighLevel/Object/ObjectAttributes/ObjectShapeAttributes.h"
#include "EngineCore/HighLevel/Terrain/Terrain.h"
#include "EngineCore/LowLevel/Core/Base/Memory.h"
#include "EngineCore/LowLevel/Core/Math/Transform.h"
#include "EngineCore/LowLevel/Graphics/GFXIndexBuffer.h"
#include "EngineCore/LowLevel/Graphics/GFXMaterial.h"
#include "EngineCore/LowLevel/Graphics/GFXMeshSubset.h"
#include "EngineCore/LowLevel/Graphics/GFXVertexBuffer.h"
#include "support/GraphicsDoubles.h"
#include "support/LogRecorder.h"

namespace {

using graphics_doubles::Triangle;
using graphics_doubles::TriangleMesh;
using Triangles = std::vector<Triangle>;

// A horizontal square of two triangles at height y, half side h.
Triangles Floor(float y, float h) {
    // Both triangles are wound so that their normal points to +y. The corners on the diagonal are
    // written twice, so a floor has 6 vertices; with h = 1 the first is (-1, y, -1) and the third
    // (1, y, 1).
    return {{{-h, y, -h}, {-h, y, h}, {h, y, h}}, {{-h, y, -h}, {h, y, h}, {h, y, -h}}};
}

// Adds mesh, material and terrain helpers to the physics scene. Objects are tracked in made and
// resources in held, and each list stands for one reference that tear-down gives back.
class Colliders : public DynamicsFixture {
protected:
    // The base class runs first, so the scene and the objects that use the meshes and materials
    // let go before the test drops its own references to them. The list is not emptied here.
    void TearDown() override {
        DynamicsFixture::TearDown();
        for (Resource* r : held) {
            r->Release();
        }
    }

    // An object with a shape of the mesh and a collider, placed, then
    // added to the scene (which builds its records).
    Object* Collider(GFXMesh* mesh, const Vector3& position, const Vector3& scale = {1, 1, 1},
                     const Quaternion* rotation = nullptr) {
        // The shape must have its mesh and the transform its final values before AddObject,
        // because the records take their vertices, scale and pose at that moment. A later move
        // reaches the geometry only through an update or a new build.
        Object* o = factory.CreateObject(Object::kAttributeShape | Object::kAttributeCollider, 0);
        made.push_back(o);
        auto* shape = static_cast<ObjectShapeAttributes*>(o->GetAttributes(Object::kAttributeShape));
        EXPECT_TRUE(shape->SetMesh(mesh));
        o->GetTransform().SetTranslation(position, Transform::kSpaceGlobal);
        if (rotation != nullptr) {
            o->GetTransform().SetRotation(*rotation, Transform::kSpaceGlobal);
        }
        o->GetTransform().SetScale(scale);
        o->UpdateTransformHierarchy(true);
        EXPECT_TRUE(scene->AddObject(o));
        return o;
    }
    // Each entry of subsets becomes one subset with its own vertices and no index buffer. An empty
    // entry gives a subset without vertices, which the builder has to skip.
    GFXMesh* Mesh(const std::vector<Triangles>& subsets, const char* name = "mesh") {
        GFXMesh* mesh = TriangleMesh::Make(subsets, name);
        held.push_back(mesh);
        return mesh;
    }
    // The extra byte is what the ray casts report as the surface, and what
    // RayCastCollidersWithSurface compares with the surface it is asked for.
    GFXMaterial* Material(u8 extra) {
        GFXMaterial* m = MEM_NEW(kMemoryTagResources, GFXMaterial);
        m->SetExtraByte(extra);
        held.push_back(m);
        return m;
    }
    static ObjectColliderAttributes* Attr(Object* o) {
        return static_cast<ObjectColliderAttributes*>(o->GetAttributes(Object::kAttributeCollider));
    }
    static GFXMeshInstance* Instance(Object* o) {
        return static_cast<ObjectShapeAttributes*>(o->GetAttributes(Object::kAttributeShape))->GetMeshInstance();
    }
    static const DYNColliderRecord* Record(Object* o, u32 i) { return Attr(o)->GetRecordAt(i); }
    // Indices are stored three to a triangle, so 6 indices count as 2 triangles.
    static u32 TriangleCount(const DYNColliderRecord* r) { return r->indices.GetCount() / 3; }

    // A colliding terrain of one chunk per entry: G samples per side over
    // the given width, heights all h, the chunk's box centred on position
    // (the chunks have no object).
    Terrain* MakeTerrain(u32 flags, const std::vector<u8>& resolutions, float width = 100.0f, float h = 0.0f,
                         const Vector3& position = {0, 0, 0}) {
        // Only the terrain data is prepared here. No collider exists until the test calls Reset or
        // RebuildTerrainColliders, which leaves room to change heights, bounds or the chunk's
        // object first.
        EXPECT_TRUE(scene->CreateTerrain());
        Terrain* t = scene->GetTerrain();
        t->SetFlags(flags);
        for (u8 g : resolutions) {
            // The box is 2 high whatever the heights are. Width 100 at (10, 2, 30) gives x from
            // -40 to 60, y from 1 to 3 and z from -20 to 80.
            const Vector3 half = {width / 2, 1, width / 2};
            const i32 index = t->AddChunk({position - half, position + half});
            TerrainChunk& chunk = t->GetChunkAt(static_cast<u32>(index));
            EXPECT_TRUE(chunk.heightGrid.Resize(g));
            chunk.heightGrid.Fill(h, {0, 1, 0});
        }
        return t;
    }

    // Holds one reference for each mesh and material made by the helpers. Clear it after a
    // tear-down by hand, or the next one releases the same resources again.
    std::vector<Resource*> held;
};

// [BUILDING] ------------------------------------------------------------

TEST_F(Colliders, TwoTriangleSubsetsGiveTwoRecordsInTheTable) {
    // The geometry carries the object as its user data, so a hit can be traced back to it. It has
    // no body, which makes it fixed for ODE: bodies collide with it but it does not move.
    Object* o = Collider(Mesh({Floor(0, 1), Floor(1, 1)}), {0, 0, 0});
    ASSERT_EQ(Attr(o)->GetRecordCount(), 2u);
    EXPECT_EQ(Record(o, 0)->index, 0u);
    EXPECT_EQ(Record(o, 1)->index, 1u);
    EXPECT_EQ(Record(o, 0)->object, o);
    EXPECT_EQ(manager->GetColliderCount(), 2u);
    EXPECT_TRUE(manager->HoldsCollider(Attr(o)->GetRecordAt(1)));
    EXPECT_EQ(dGeomGetData(Record(o, 0)->geometry), o);
    EXPECT_EQ(dGeomGetBody(Record(o, 0)->geometry), nullptr);
}

TEST_F(Colliders, StripSubsetWarnsAndOtherSubsetsStillBuild) {
    GFXMesh* mesh = Mesh({Floor(0, 1), Floor(1, 1)});
    // Only subset 0 is changed. The refusal has to stay with that subset, so the single record
    // left carries index 1: the index is the number of the subset in the mesh, not the position in
    // the record list.
    mesh->GetSubset(0)->SetPrimitiveType(1);
    LogRecorder log;
    Object* o = Collider(mesh, {0, 0, 0});
    EXPECT_EQ(log.Count("Cannot build collision mesh from non triangle mesh primitives"), 1);
    bool category1 = false;
    // Count compares the text alone, so this loop makes sure that the text and category 1 belong
    // to the same line.
    for (const auto& line : log.Lines()) {
        category1 |= line.text == "Cannot build collision mesh from non triangle mesh primitives" && line.category == 1;
    }
    EXPECT_TRUE(category1);
    ASSERT_EQ(Attr(o)->GetRecordCount(), 1u);
    EXPECT_EQ(Record(o, 0)->index, 1u);
}

TEST_F(Colliders, NullAreaTrianglesAreDroppedUnlessTheSubsetIsFlagged) {
    Triangles ten;
    for (int i = 0; i < 9; ++i) {
        // The nine sound triangles each have area 0.5 and start 3 units apart along x. The flat
        // one goes in at position 4, in the middle of the list, so the triangles after it must
        // also survive the drop.
        const float x = static_cast<float>(i) * 3.0f;
        ten.push_back({{x, 0, 0}, {x, 0, 1}, {x + 1, 0, 0}});
    }
    ten.insert(ten.begin() + 4, Triangle{{0, 0, 0}, {1, 1, 1}, {2, 2, 2}});  // collinear
    {
        LogRecorder log;
        Object* o = Collider(Mesh({ten}, "rocks"), {0, 0, 0});
        ASSERT_EQ(Attr(o)->GetRecordCount(), 1u);
        EXPECT_EQ(TriangleCount(Record(o, 0)), 9u);
        EXPECT_EQ(log.Count("1 null area polygon(s) detected in collision mesh 'rocks' : ignored."), 1);
    }
    {
        // Flag 0x20 comes from a clean subset; the triangle made flat
        // afterwards is then kept.
        GFXMesh* mesh = Mesh({Floor(0, 1)}, "flagged");
        GFXMeshSubset* subset = mesh->GetSubset(0);
        // The flag is worked out from the vertices as they are now. It has to be set before the
        // edit below, because the test depends on it still being set when the triangle has lost
        // its area.
        subset->RefreshNonDegenerateFlag();
        ASSERT_NE(subset->GetFlags() & GFXMeshSubset::kFlagNoDegenerate, 0u);
        GFXVertexBuffer* vb = subset->GetVertexBuffer();
        ASSERT_TRUE(vb->Lock(GFXVertexBuffer::kLockWrite, 0, 0, false));
        const float flat[3] = {-1, 0, -1};
        // Overwrites the position of vertex 2, (1, 0, 1), with that of vertex 0, (-1, 0, -1). The
        // first triangle then has two equal corners and no area, yet both triangles are expected
        // in the record and no count is logged.
        std::memcpy(vb->GetLockPointer() + vb->GetStride() * 2u, flat, sizeof flat);
        vb->Unlock();
        LogRecorder log;
        Object* o = Collider(mesh, {0, 0, 0});
        ASSERT_EQ(Attr(o)->GetRecordCount(), 1u);
        EXPECT_EQ(TriangleCount(Record(o, 0)), 2u);
        EXPECT_EQ(log.CountPrefix("1 null area"), 0);
    }
}

TEST_F(Colliders, IndexBufferIsUsedAndBadTrianglesAreCountedOnce) {
    // Four vertices; indices: one good triangle, one naming vertex 9, one
    // good again, then two stray indices.
    GFXMesh* mesh = Mesh({{{{0, 0, 0}, {0, 0, 1}, {1, 0, 0}}, {{1, 0, 1}, {0, 0, 0}, {0, 0, 0}}}}, "indexed");
    GFXIndexBuffer* ib = nullptr;
    ASSERT_TRUE(GFXIndexBuffer::New(&ib));
    // Eleven indices make three whole triangles, and the last two are left over. The mesh has 6
    // vertices, so the 9 in the second triangle is out of range, while 1, 3, 2 is good and must be
    // kept although it follows a refused one.
    const std::vector<u32> indices = {0, 1, 2, 0, 9, 2, 1, 3, 2, 0, 1};
    ASSERT_TRUE(ib->Resize(static_cast<u32>(indices.size())));
    ASSERT_TRUE(ib->Lock(GFXIndexBuffer::kLockWrite, 0, 0, false));
    for (u32 i = 0; i < indices.size(); ++i) {
        ib->SetLockedIndex(i, indices[i]);
    }
    ib->Unlock();
    mesh->GetSubset(0)->SetIndexBuffer(ib);
    // Drops the creator's reference once the subset has the buffer; from here on the buffer lives
    // through the subset.
    ib->Release();
    // A non-finite corner is refused the same way.
    GFXVertexBuffer* vb = mesh->GetSubset(0)->GetVertexBuffer();
    ASSERT_TRUE(vb->Lock(GFXVertexBuffer::kLockWrite, 0, 0, false));
    const float bad[3] = {NAN, 0, 0};
    std::memcpy(vb->GetLockPointer() + vb->GetStride() * 5u, bad, sizeof bad);
    vb->Unlock();

    LogRecorder log;
    Object* o = Collider(mesh, {0, 0, 0});
    ASSERT_EQ(Attr(o)->GetRecordCount(), 1u);
    const DYNColliderRecord* r = Record(o, 0);
    ASSERT_EQ(TriangleCount(r), 2u);
    // The kept indices are the original vertex numbers: leaving out the bad triangle closes the
    // gap in the index list but does not renumber the vertices.
    const std::vector<u32> kept(r->indices.GetItems(), r->indices.GetItems() + 6);
    EXPECT_EQ(kept, (std::vector<u32>{0, 1, 2, 1, 3, 2}));
    EXPECT_EQ(log.Count("1 invalid polygon(s) detected in collision mesh 'indexed' : ignored."), 1);
}

TEST_F(Colliders, WithoutIndexBufferTrianglesRunThroughTheVertices) {
    Object* o = Collider(Mesh({Floor(0, 1)}), {0, 0, 0});
    const DYNColliderRecord* r = Record(o, 0);
    const std::vector<u32> kept(r->indices.GetItems(), r->indices.GetItems() + r->indices.GetCount());
    // Vertices 0 and 4, and likewise 2 and 3 or their like, are not merged when positions
    // coincide; the numbers simply count up, three for each triangle.
    EXPECT_EQ(kept, (std::vector<u32>{0, 1, 2, 3, 4, 5}));
}

TEST_F(Colliders, ObjectWithoutShapeOrMeshOrTrianglesGetsNothing) {
    // Three ways to end up with no record: no shape attribute, a shape without a mesh, and a mesh
    // whose only triangle has its corners on one line. Adding such objects to the scene must still
    // succeed.
    Object* bare = factory.CreateObject(Object::kAttributeCollider, 0);
    made.push_back(bare);
    EXPECT_TRUE(scene->AddObject(bare));
    Object* noMesh = factory.CreateObject(Object::kAttributeShape | Object::kAttributeCollider, 0);
    made.push_back(noMesh);
    EXPECT_TRUE(scene->AddObject(noMesh));
    // Every triangle flat: the subset keeps none.
    Object* flat = Collider(Mesh({{{{0, 0, 0}, {1, 0, 0}, {2, 0, 0}}}}), {0, 0, 0});
    EXPECT_EQ(Attr(bare)->GetRecordCount(), 0u);
    EXPECT_EQ(Attr(noMesh)->GetRecordCount(), 0u);
    EXPECT_EQ(Attr(flat)->GetRecordCount(), 0u);
    EXPECT_EQ(manager->GetColliderCount(), 0u);
    // A subset without vertices is skipped; the next one still builds.
    Object* partial = Collider(Mesh({{}, Floor(0, 1)}), {0, 0, 0});
    ASSERT_EQ(Attr(partial)->GetRecordCount(), 1u);
    EXPECT_EQ(Record(partial, 0)->index, 1u);
}

TEST_F(Colliders, ResetWorldDropsRecordsStillListed) {
    Object* o = Collider(Mesh({Floor(0, 1), Floor(1, 1)}), {0, 0, 0});
    // Each record holds one reference to its object. With two records the count must fall by
    // exactly 2 when they go, otherwise the object would leak or be freed too early.
    const i32 withRecords = o->GetReferenceCount();
    manager->ResetWorld();
    EXPECT_EQ(manager->GetColliderCount(), 0u);
    EXPECT_EQ(Attr(o)->GetRecordCount(), 0u);
    EXPECT_EQ(o->GetReferenceCount(), withRecords - 2);
    // The object builds again in the new world.
    manager->AddCollider(o);
    EXPECT_EQ(manager->GetColliderCount(), 2u);
}

TEST_F(Colliders, ScaledObjectGetsScaledVerticesAndUnscaledPose) {
    // A turn of 0.5 radians about y, written x, y, z, w with the sine and cosine of the half angle
    // 0.25.
    const Quaternion turn = {0.0f, std::sin(0.25f), 0.0f, std::cos(0.25f)};
    Object* o = Collider(Mesh({Floor(1, 1)}), {5, 6, 7}, {2, 3, 4}, &turn);
    const DYNColliderRecord* r = Record(o, 0);
    // An ODE pose holds only position and rotation, so the scale has to be multiplied into the
    // vertices. The first corner (-1, 1, -1) times (2, 3, 4) gives (-2, 3, -4), with neither turn
    // nor translation in it.
    EXPECT_DOUBLE_EQ(r->vertices[0], -2.0);
    EXPECT_DOUBLE_EQ(r->vertices[1], 3.0);
    EXPECT_DOUBLE_EQ(r->vertices[2], -4.0);
    const dReal* p = dGeomGetPosition(r->geometry);
    EXPECT_NEAR(p[0], 5, 1e-5);
    EXPECT_NEAR(p[1], 6, 1e-5);
    EXPECT_NEAR(p[2], 7, 1e-5);
    dQuaternion q;
    dGeomGetQuaternion(r->geometry, q);
    // ODE orders a quaternion w, x, y, z, so q[0] is the cosine and q[2] the y part. The absolute
    // values are compared because a quaternion and its negative are the same rotation.
    EXPECT_NEAR(std::fabs(q[0]), std::cos(0.25f), 1e-5);
    EXPECT_NEAR(std::fabs(q[2]), std::sin(0.25f), 1e-5);
}

TEST_F(Colliders, AddingAgainReplacesAndRemovingReleasesEveryReference) {
    Object* o = Collider(Mesh({Floor(0, 1), Floor(1, 1)}), {0, 0, 0});
    const i32 withRecords = o->GetReferenceCount();
    // Building again must first remove the old two records with their references. Otherwise the
    // table would show 4 and the object would hold two references too many.
    manager->AddCollider(o);
    EXPECT_EQ(Attr(o)->GetRecordCount(), 2u);
    EXPECT_EQ(manager->GetColliderCount(), 2u);
    EXPECT_EQ(o->GetReferenceCount(), withRecords);
    manager->RemoveCollider(o, Attr(o));
    EXPECT_EQ(Attr(o)->GetRecordCount(), 0u);
    EXPECT_EQ(manager->GetColliderCount(), 0u);
    EXPECT_EQ(o->GetReferenceCount(), withRecords - 2);
}

TEST_F(Colliders, MovingAndSwitchingActOnlyOnListedRecords) {
    Object* a = Collider(Mesh({Floor(0, 1)}), {0, 0, 0});
    Object* b = Collider(Mesh({Floor(0, 1)}), {0, 0, 0});
    DYNColliderRecord* ra = Attr(a)->GetRecordAt(0);
    DYNColliderRecord* rb = Attr(b)->GetRecordAt(0);
    a->GetTransform().SetTranslation({3, 0, 0}, Transform::kSpaceGlobal);
    b->GetTransform().SetTranslation({4, 0, 0}, Transform::kSpaceGlobal);
    // Both objects have moved, but only the record of a is updated. The geometry of b staying at x
    // = 0 shows that the update touches the given record alone and that SetTranslation does not
    // move the geometry by itself.
    manager->UpdateColliderTransform(ra);
    EXPECT_NEAR(dGeomGetPosition(ra->geometry)[0], 3, 1e-6);
    EXPECT_NEAR(dGeomGetPosition(rb->geometry)[0], 0, 1e-6);
    manager->SetColliderGeometryEnabled(ra, false);
    EXPECT_EQ(dGeomIsEnabled(ra->geometry), 0);
    EXPECT_NE(dGeomIsEnabled(rb->geometry), 0);
    // A record no longer in the table is left alone.
    DYNColliderRecord stray;
    manager->SetColliderGeometryEnabled(&stray, false);
    manager->UpdateColliderTransform(&stray);
    EXPECT_EQ(manager->GetColliderCount(), 2u);
}

TEST_F(Colliders, DisabledColliderBuildsSwitchedOffRecords) {
    // Built by hand instead of with Collider, because the collider must be disabled before
    // AddObject makes the records. The later switch to enabled then has to reach geometry that
    // already exists.
    Object* o = factory.CreateObject(Object::kAttributeShape | Object::kAttributeCollider, 0);
    made.push_back(o);
    static_cast<ObjectShapeAttributes*>(o->GetAttributes(Object::kAttributeShape))->SetMesh(Mesh({Floor(0, 1)}));
    Attr(o)->SetDisabled(true);
    EXPECT_TRUE(scene->AddObject(o));
    ASSERT_EQ(Attr(o)->GetRecordCount(), 1u);
    EXPECT_EQ(dGeomIsEnabled(Record(o, 0)->geometry), 0);
    Attr(o)->SetDisabled(false);
    EXPECT_NE(dGeomIsEnabled(Record(o, 0)->geometry), 0);
}

// [TERRAIN] -------------------------------------------------------------

TEST_F(Colliders, TerrainChunkGrid) {
    MakeTerrain(Terrain::kFlagCollisions, {5}, 100.0f, 0.0f, {10, 2, 30});
    Terrain* t = scene->GetTerrain();
    // Heights by sample number = column x 5 + row.
    for (u32 k = 0; k < 25; ++k) {
        // The first argument of SetHeight counts along z and the second along x, so k = 5 is the
        // sample one step along x in the first z row.
        t->GetChunkAt(0).heightGrid.SetHeight(k % 5, k / 5, static_cast<float>(k));
    }
    manager->RebuildTerrainColliders();
    const DYNColliderRecord* r = manager->FindTerrainChunkCollider(0);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->object, nullptr);
    // 5 x 5 vertices of 3 numbers give 75, and 4 x 4 cells of 2 triangles give 32 x 3 = 96
    // indices.
    ASSERT_EQ(r->vertices.GetCount(), 75u);
    EXPECT_EQ(r->indices.GetCount(), 96u);
    const double steps[5] = {-50, -25, 0, 25, 50};
    for (u32 i = 0; i < 5; ++i) {
        for (u32 j = 0; j < 5; ++j) {
            // Vertices run along x first, while the height samples run along z first, so the two
            // numbers are swapped. Vertex 1 (i = 0, j = 1) lies at x = -25, z = -50 and has height
            // 5. Positions are relative to the centre of the chunk's box, in steps of 100 / 4 =
            // 25.
            const dReal* v = &r->vertices[(i * 5 + j) * 3];
            EXPECT_EQ(v[0], steps[j]);
            EXPECT_EQ(v[2], steps[i]);
            EXPECT_EQ(v[1], static_cast<double>(j * 5 + i));
        }
    }
    const std::vector<u32> first(r->indices.GetItems(), r->indices.GetItems() + 12);
    // The first cell has corners 0, 1, 5 and 6 and is split along the diagonal 0 to 6. The next
    // six indices are the same plus 5, so the cells advance along z first.
    EXPECT_EQ(first, (std::vector<u32>{0, 6, 1, 6, 0, 5, 5, 11, 6, 11, 5, 10}));
    const dReal* p = dGeomGetPosition(r->geometry);
    EXPECT_EQ(p[0], 10);
    EXPECT_EQ(p[1], 2);
    EXPECT_EQ(p[2], 30);
}

TEST_F(Colliders, TerrainChunkSitsAtItsObjectWhenItHasOne) {
    MakeTerrain(Terrain::kFlagCollisions, {3}, 20.0f, 0.0f, {1, 1, 1});
    Object* o = factory.CreateObject(0, 0);
    o->GetTransform().SetTranslation({-4, 5, 6}, Transform::kSpaceGlobal);
    ASSERT_GT(scene->GetTerrain()->GetChunkCount(), 0u);
    // With an object set, the geometry takes the object's position (-4, 5, 6) and not the centre
    // (1, 1, 1) of the chunk's box.
    scene->GetTerrain()->GetChunkAt(0).SetObject(o);
    o->Release();  // the chunk holds its own reference
    manager->RebuildTerrainColliders();
    const DYNColliderRecord* r = manager->FindTerrainChunkCollider(0);
    ASSERT_NE(r, nullptr);
    const dReal* p = dGeomGetPosition(r->geometry);
    EXPECT_EQ(p[0], -4);
    EXPECT_EQ(p[1], 5);
    EXPECT_EQ(p[2], 6);
}

TEST_F(Colliders, TerrainChunksNeedTheFlagAndAUsableGrid) {
    MakeTerrain(0, {5, 1, 0, 4});
    // Only chunk 0 is usable once the flag is on. Grids of 1 and 0 samples per side have no cell,
    // and chunk 3 has a sound grid but an infinite box. That leaves one collider and three log
    // lines.
    scene->GetTerrain()->GetChunkAt(3).boundsMax.x = std::numeric_limits<float>::infinity();
    manager->Reset();
    EXPECT_EQ(manager->GetTerrainChunkColliderCount(), 0u) << "no collision flag";

    scene->GetTerrain()->SetFlags(Terrain::kFlagCollisions);
    LogRecorder log;
    manager->Reset();
    EXPECT_EQ(manager->GetTerrainChunkColliderCount(), 1u);
    EXPECT_NE(manager->FindTerrainChunkCollider(0), nullptr);
    EXPECT_EQ(log.CountPrefix("Terrain chunk"), 3);
}

TEST_F(Colliders, ResetRebuildsChunksAndRebuildReplaces) {
    MakeTerrain(Terrain::kFlagCollisions, {3, 3});
    manager->Reset();
    ASSERT_EQ(manager->GetTerrainChunkColliderCount(), 2u);
    const DYNColliderRecord* before = manager->FindTerrainChunkCollider(1);
    // Building a chunk that already has a collider replaces it, so the count stays at 2.
    manager->BuildTerrainChunkCollider(1);
    EXPECT_EQ(manager->GetTerrainChunkColliderCount(), 2u);
    EXPECT_NE(manager->FindTerrainChunkCollider(1), nullptr);
    (void)before;
    // ResetWorld only empties the chunk table, while Reset also builds the chunks again from the
    // terrain.
    manager->ResetWorld();
    EXPECT_EQ(manager->GetTerrainChunkColliderCount(), 0u);
    manager->Reset();
    EXPECT_EQ(manager->GetTerrainChunkColliderCount(), 2u);
}

// [CONTACTS] ------------------------------------------------------------

TEST_F(Colliders, BoxComesToRestOnMeshAndOnTerrainChunk) {
    struct Case {
        const char* name;
        bool terrain;
    };
    for (const Case& c : {Case{"mesh", false}, Case{"terrain", true}}) {
        SCOPED_TRACE(c.name);
        // Each case gets a fresh scene by hand. TearDown leaves made and held filled, so both are
        // cleared before SetUp; without that the next tear-down would release the same pointers
        // twice.
        TearDown();
        made.clear();
        held.clear();
        SetUp();
        if (c.terrain) {
            MakeTerrain(Terrain::kFlagCollisions, {5}, 40.0f, 0.0f);
            manager->Reset();
            ASSERT_EQ(manager->GetTerrainChunkColliderCount(), 1u);
        } else {
            Collider(Mesh({Floor(0, 20)}), {0, 0, 0});
        }
        Object* boxObject = nullptr;
        DYNController* box = Make({0.3f, 3.0f, 0.2f}, &boxObject);
        box->CreateBoxBody({1, 1, 1});
        box->SetMass(1.0f);
        box->SetEnabled(true);
        box->SetCollisionsEnabled(true);
        // 300 steps of 1/60 are 5 seconds, enough to fall from y = 3 and settle. A box of side 1
        // on a floor at y = 0 rests with its centre at 0.5. The height is read from the object, so
        // the step must also carry the body's pose over to it.
        for (int i = 0; i < 300; ++i) {
            manager->Update(1.0f / 60.0f);
        }
        EXPECT_NEAR(Position(boxObject).y, 0.5f, 0.05f);
        EXPECT_NEAR(BodyVelocity(box).y, 0.0f, 0.05f);
    }
}

// [CASTS] ---------------------------------------------------------------

TEST_F(Colliders, RayCasts) {
    // Two floors at y = 1 and y = 2 (the upper one with material byte 7
    // on its only subset), a switched-off floor at y = 3 and a terrain
    // chunk at y = -1.
    Object* low = Collider(Mesh({Floor(0, 5)}), {0, 1, 0});
    Object* high = Collider(Mesh({Floor(0, 5)}), {0, 2, 0});
    Object* off = Collider(Mesh({Floor(0, 5)}), {0, 3, 0});
    // The material is set on this object's mesh instance, so the other floors keep surface 0.
    Instance(high)->SetSubsetMaterial(0, Material(7));
    Attr(off)->SetDisabled(true);
    MakeTerrain(Terrain::kFlagCollisions, {3}, 20.0f, 0.0f, {0, -1, 0});
    manager->Reset();
    ASSERT_EQ(manager->GetTerrainChunkColliderCount(), 1u);

    struct Case {
        const char* name;
        Vector3 start, end;
        int kind;  // 0 colliders, 1 with surface, 2 terrain
        u8 surfaceIn;
        bool hit;
        Object* object;
        float distance;
        u8 surface;
    };
    // The distances follow from the heights: from y = 10 the upper floor is 8 away, the lower one
    // 9 and the terrain 11. A miss reports the length of the segment, 6 or 20, while the zero
    // length cast expects the starting value -1. The terrain case passes through both floors, so
    // that cast must ignore mesh colliders.
    const Case cases[] = {
        {"zero length", {0, 10, 0}, {0, 10, 0}, 0, 0, false, nullptr, -1, 0},
        {"short of the surface", {0, 10, 0}, {0, 4, 0}, 0, 0, false, nullptr, 6, 0},
        {"nearest from above, off floor skipped", {0, 10, 0}, {0, -10, 0}, 0, 0, true, high, 8, 7},
        {"nearest between the floors", {0, 1.5f, 0}, {0, -10, 0}, 0, 0, true, low, 0.5f, 0},
        {"surface 7", {0, 10, 0}, {0, -10, 0}, 1, 7, true, high, 8, 7},
        {"surface 0 passes the upper floor", {0, 10, 0}, {0, -10, 0}, 1, 0, true, low, 9, 0},
        {"surface nobody carries", {0, 10, 0}, {0, -10, 0}, 1, 9, false, nullptr, 20, 0},
        {"terrain", {1, 10, 1}, {1, -10, 1}, 2, 0, true, nullptr, 11, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Object* object = nullptr;
        Vector3 point = {0, 0, 0};
        Vector3 normal = {0, 0, 0};
        float distance = -1;
        // No case expects 99, so a hit that fails to write the surface or the chunk is noticed.
        u8 surface = 99;
        u32 chunk = 99;
        bool hit = false;
        if (c.kind == 0) {
            hit = manager->RayCastColliders(c.start, c.end, &object, point, normal, distance, surface);
        } else if (c.kind == 1) {
            hit = manager->RayCastCollidersWithSurface(c.start, c.end, &object, point, normal, distance,
                                                       c.surfaceIn);
            // This cast takes the surface as input and does not return one, so the requested value
            // is filled in for the shared check below.
            surface = hit ? c.surfaceIn : 0;
        } else {
            hit = manager->RayCastTerrainChunks(c.start, c.end, chunk, point, normal, distance, surface);
        }
        EXPECT_EQ(hit, c.hit);
        EXPECT_NEAR(distance, c.distance, 1e-4f);
        if (c.hit) {
            EXPECT_EQ(object, c.object);
            EXPECT_EQ(surface, c.surface);
            EXPECT_NEAR(std::fabs(normal.y), 1.0f, 1e-5f);
            EXPECT_NEAR(point.y, c.start.y + (c.end.y > c.start.y ? c.distance : -c.distance), 1e-4f);
            if (c.kind == 2) {
                EXPECT_EQ(chunk, 0u);
            }
        }
        // At rest after every cast.
        EXPECT_EQ(dGeomRayGetLength(manager->GetRay()), 0);
    }
}

TEST_F(Colliders, EqualDistanceKeepsTheEarlierRecord) {
    Object* a = Collider(Mesh({Floor(0, 1)}), {0, 0, 0});
    Object* b = Collider(Mesh({Floor(0, 1)}), {0, 0, 0});
    // The order that decides a tie is that of the record addresses, not of creation, so the
    // pointers are compared to learn which comes first. Both floors are hit at distance 1, and a
    // later record replaces the hit only if it is nearer.
    Object* earlier = Record(a, 0) < Record(b, 0) ? a : b;
    Object* object = nullptr;
    Vector3 point, normal;
    float distance = 0;
    u8 surface = 0;
    ASSERT_TRUE(manager->RayCastColliders({0.2f, 1, 0.1f}, {0.2f, -1, 0.1f}, &object, point, normal, distance,
                                          surface));
    EXPECT_EQ(object, earlier);
}

TEST_F(Colliders, RayAtRestMakesNoContactInTheNextStep) {
    Collider(Mesh({Floor(-50, 1)}), {0, 0, 0});
    DYNController* ball = Ball({0, 0, 0}, 1.0f, 1.0f);
    // Without damping, gravity is the only thing that changes the ball's speed, so the check at
    // the end can expect exactly one step of it.
    ball->SetLinearDamping({0, 0, 0});
    Object* object = nullptr;
    Vector3 point, normal;
    float distance = 0;
    u8 surface = 0;
    // The segment runs through the ball.
    EXPECT_TRUE(manager->RayCastColliders({0, 5, 0}, {0, -60, 0}, &object, point, normal, distance, surface));
    manager->Update(kStep);
    EXPECT_EQ(ball->GetLastContactCount(), 0u);
    EXPECT_NEAR(BodyVelocity(ball).y, -9.81f * kStep, 1e-3f);
}

TEST_F(Colliders, RayHitsAnyColliderGivesTheNormalAndSkipsSwitchedOff) {
    Object* o = Collider(Mesh({Floor(0, 5)}), {0, 1, 0});
    Vector3 normal = {0, 0, 0};
    // Takes a start, a direction and a length instead of two end points. The floor is 5 - 1 = 4
    // away, so length 10 reaches it and 3 does not; a length that is not a number counts as no
    // hit.
    EXPECT_TRUE(manager->RayHitsAnyCollider({0, 5, 0}, {0, -1, 0}, 10, normal));
    EXPECT_NEAR(std::fabs(normal.y), 1.0f, 1e-5f);
    EXPECT_FALSE(manager->RayHitsAnyCollider({0, 5, 0}, {0, -1, 0}, 3, normal)) << "too short";
    EXPECT_FALSE(manager->RayHitsAnyCollider({0, 5, 0}, {0, -1, 0}, NAN, normal));
    Attr(o)->SetDisabled(true);
    EXPECT_FALSE(manager->RayHitsAnyCollider({0, 5, 0}, {0, -1, 0}, 10, normal));
}

}  // namespace
