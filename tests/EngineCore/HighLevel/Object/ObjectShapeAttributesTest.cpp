/*
 * Checks an object's shape attributes: the mesh instance and curves behind its bounds, segment
 * hits, saved chunk, resource list, reset and copying. Mesh instances come from a maker the
 * fixture replaces with a double, whose static fields set the outcome of loads and saves and
 * record what was read. Most tests give the shape a small hand-built mesh through Show and then
 * compare results with values that can be worked out on paper. Save and Load are driven through
 * memory files, so flags and lengths can be checked byte by byte.
 */
#include "EngineCore/HighLevel/Object/ObjectAttributes/ObjectShapeAttributes.h"

#include <gtest/gtest.h>

#include <string>

#include "EngineCore/HighLevel/Object/Object.h"
#include "EngineCore/LowLevel/Core/Files/File.h"
#include "EngineCore/LowLevel/Graphics/GFXSkeleton.h"
#include "EngineCore/LowLevel/Graphics/GFXSkeletonPose.h"
#include "support/ByteHelpers.h"
#include "support/GraphicsDoubles.h"
#include "support/LogRecorder.h"
#include "support/MathExpect.h"
#include "support/MemoryFile.h"
#include "support/ObjectRecordBytes.h"

using namespace graphics_doubles;

namespace {

// Stands in for a maker that cannot produce an instance, so Load's handling of a null result can
// be tested.
GFXMeshInstance* FailToMake() {
    return nullptr;
}

class ObjectShape : public ::testing::Test {
protected:
    void SetUp() override {
        // The double's fields are static and outlive a test, so they are cleared before each one;
        // otherwise a failing result or a load count would leak into the next.
        PayloadMeshInstance::Clear();
        mPrevious = ObjectShapeAttributes::SetMeshInstanceMaker(&PayloadMeshInstance::Make);
        object.CreateAttributes(Object::kAttributeShape, false);
        shape = static_cast<ObjectShapeAttributes*>(object.GetAttributes(Object::kAttributeShape));
        ASSERT_NE(shape, nullptr);
    }
    void TearDown() override { ObjectShapeAttributes::SetMeshInstanceMaker(mPrevious); }

    // Returns what Save writes. Saving is not a pure read: it can also clear a flag on the shape,
    // as SaveWritesFlagsAndInstanceData shows.
    std::string Saved() {
        File file;
        EXPECT_TRUE(OpenMemoryFile(file, ""));
        EXPECT_TRUE(shape->Save(file));
        return MemoryFileBytes(file);
    }
    bool LoadBytes(const std::string& bytes, u32 version, u32* position = nullptr) {
        File file;
        EXPECT_TRUE(OpenMemoryFile(file, bytes));
        const bool ok = shape->Load(file, version);
        if (position != nullptr) {
            *position = file.GetPosition();
        }
        return ok;
    }
    // Gives the shape a mesh and drops the test's reference.
    void Show(GFXMesh* mesh) {
        // The shape takes a reference of its own, so after the Release it alone keeps the mesh
        // alive, and the mesh pointer stays usable for as long as the shape shows it.
        ASSERT_TRUE(shape->SetMesh(mesh));
        mesh->Release();
    }

    Object object;
    ObjectShapeAttributes* shape = nullptr;
    ObjectShapeAttributes::MeshInstanceMaker mPrevious = nullptr;
};

TEST_F(ObjectShape, BoundingBoxes) {
    Box box = {{7.0f, 7.0f, 7.0f}, {7.0f, 7.0f, 7.0f}};
    EXPECT_FALSE(shape->GetBoundingBox(box)) << "no mesh, no curve";
    // Unlike the effects attributes, a shape without content sets the box to zeros when it returns
    // false.
    EXPECT_TRUE(Vector3Near(box.min, {0, 0, 0}, 0.0f) && Vector3Near(box.max, {0, 0, 0}, 0.0f));

    // Setting a null mesh succeeds and still creates an instance; other tests rely on this to get
    // an instance without geometry.
    ASSERT_TRUE(shape->SetMesh(nullptr));
    EXPECT_FALSE(shape->GetBoundingBox(box)) << "an instance without a mesh has no box";

    // Curves alone, wholly at negative coordinates.
    ShapeCurve* curve = shape->AddCurve();
    ASSERT_NE(curve, nullptr);
    curve->GetCurve().AddPoint({-4.0f, -3.0f, -2.0f});
    curve->GetCurve().AddPoint({-1.0f, -5.0f, -0.5f});
    ASSERT_TRUE(shape->GetBoundingBox(box));
    // A box grown from the origin would wrongly reach up to 0 here, so all-negative points prove
    // that the first point starts the box.
    EXPECT_TRUE(Vector3Near(box.min, {-4.0f, -5.0f, -2.0f}, 1e-6f));
    EXPECT_TRUE(Vector3Near(box.max, {-1.0f, -3.0f, -0.5f}, 1e-6f));

    // Mesh box joined by the curve, under a translated and scaled owner.
    Show(MakeBoxMesh({{0.0f, 0.0f, 0.0f}, {1.0f, 1.0f, 1.0f}}));
    object.GetTransform().SetTranslation({10.0f, 0.0f, 0.0f}, Transform::kSpaceParent);
    object.GetTransform().SetScale({2.0f, 2.0f, 2.0f});
    object.GetTransform().Update();
    ASSERT_TRUE(shape->GetBoundingBox(box));
    // The joined local box runs from (-4, -5, -2) to (1, 1, 1). Scaled by 2 and moved by 10 in x,
    // that is (2, -10, -4) to (12, 2, 2).
    EXPECT_TRUE(Vector3Near(box.min, {2.0f, -10.0f, -4.0f}, 1e-5f));
    EXPECT_TRUE(Vector3Near(box.max, {12.0f, 2.0f, 2.0f}, 1e-5f));

    // A quarter turn about Z: the world box bounds the turned corners.
    shape->RemoveCurveAt(0);
    // There is no curve at 5, so the call does nothing.
    shape->RemoveCurveAt(5);
    EXPECT_EQ(shape->GetCurveCount(), 0u);
    Quaternion quarter;
    Quaternion::SetFromAxisAngle(quarter, {0.0f, 0.0f, 1.0f}, kPi / 2.0f);
    object.GetTransform().SetRotation(quarter, Transform::kSpaceParent);
    object.GetTransform().SetScale({1.0f, 2.0f, 3.0f});
    object.GetTransform().Update();
    ASSERT_TRUE(shape->GetBoundingBox(box));
    Vector3 corner = {1.0f, 1.0f, 1.0f};
    // The expected corner comes from the transform itself, so the test does not depend on the
    // direction of the turn or on the order in which scale and rotation apply.
    object.GetTransform().LocalToGlobal(corner, true, true, true, true);
    Vector3 origin = {0.0f, 0.0f, 0.0f};
    object.GetTransform().LocalToGlobal(origin, true, true, true, true);
    // After a quarter turn the edges are still parallel to the axes, so two opposite corners are
    // enough to bound all eight. Seeding with the origin corner keeps any other point out of the
    // box.
    Box expected = {origin, origin};
    expected.AddPoint(corner);
    EXPECT_TRUE(Vector3Near(box.min, expected.min, 1e-5f));
    EXPECT_TRUE(Vector3Near(box.max, expected.max, 1e-5f));
}

TEST_F(ObjectShape, PoseBoxJoinsWhenNotZeroAndOptionsMakeACube) {
    GFXSkeleton* skeleton = MEM_NEW(kMemoryTagMeshes, GFXSkeleton);
    ASSERT_TRUE(skeleton->AddJoint({1, {0.0f, 1.0f, 0.0f}, Quaternion::Identity(), {1.0f, 1.0f, 1.0f}}));
    GFXMesh* mesh = MakeBoxMesh({{1.0f, 1.0f, 1.0f}, {2.0f, 2.0f, 2.0f}});
    // The flag and the skeleton are set before the mesh is shown, because the instance is expected
    // to have a pose as soon as it has the mesh.
    mesh->SetFlags(GFXMesh::kFlagSkinned);
    mesh->SetSkeleton(skeleton);
    skeleton->Release();
    Show(mesh);
    GFXSkeletonPose* pose = shape->GetMeshInstance()->GetSkeletonPose();
    ASSERT_NE(pose, nullptr);

    // The pose computed its joints' box; six zeros stand for none.
    pose->SetBoundingBox({});
    Box box;
    ASSERT_TRUE(shape->GetBoundingBox(box));
    EXPECT_TRUE(Vector3Near(box.min, {1.0f, 1.0f, 1.0f}, 0.0f)) << "a pose box of six zeros does not join";
    // This box sticks out of the mesh box below in x and above in y, so each end of the result
    // needs both: x from 0.5 to 2, y from 1 to 3.
    pose->SetBoundingBox({{0.5f, 1.5f, 1.5f}, {1.5f, 3.0f, 1.5f}});
    ASSERT_TRUE(shape->GetBoundingBox(box));
    EXPECT_TRUE(Vector3Near(box.min, {0.5f, 1.0f, 1.0f}, 0.0f));
    EXPECT_TRUE(Vector3Near(box.max, {2.0f, 3.0f, 2.0f}, 0.0f));

    // Options 0x2 and 0x10: the cube around a unit cube at the origin.
    for (u32 option : {0x2u, 0x10u}) {
        Show(MakeBoxMesh({{-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}}));
        shape->GetMeshInstance()->SetOptions(option);
        ASSERT_TRUE(shape->GetBoundingBox(box));
        // Half the diagonal of the unit cube: the square root of 3 x 0.25 is about 0.8660254. A
        // cube of that half size holds the mesh however it is turned about its centre.
        EXPECT_TRUE(Vector3Near(box.min, {-0.8660254f, -0.8660254f, -0.8660254f}, 1e-6f)) << option;
        EXPECT_TRUE(Vector3Near(box.max, {0.8660254f, 0.8660254f, 0.8660254f}, 1e-6f)) << option;
    }
}

TEST_F(ObjectShape, SegmentsReportSquaredWorldDistances) {
    // Subset 0: a square at z = 0 (two triangles); subset 1: the same
    // square at z = 0 again, and one at z = 1.
    const Triangle lower = {{-1, -1, 0}, {1, -1, 0}, {1, 1, 0}};
    const Triangle upper = {{-1, -1, 1}, {1, -1, 1}, {1, 1, 1}};
    Show(TriangleMesh::Make({{lower}, {lower, upper}}));
    object.GetTransform().SetScale({2.0f, 2.0f, 2.0f});
    object.GetTransform().Update();

    // Local segment (0.5, -0.5, 5) -> (0.5, -0.5, -5): hits at local
    // distances 4 and 5, world ones twice as far.
    const Segment world = {{1.0f, -1.0f, 10.0f}, {1.0f, -1.0f, -10.0f}};
    Array<u32> subsets;
    Array<float> distances;
    Array<u32> triangles;
    ASSERT_TRUE(shape->IntersectSegment(world, subsets, &distances, triangles));
    ASSERT_EQ(subsets.GetCount(), 3u);
    const u32 wantSubsets[] = {0, 1, 1};
    // Triangle numbers start again at 0 in each subset, so a hit is identified by subset and
    // triangle together.
    const u32 wantTriangles[] = {0, 0, 1};
    // In the world the lower triangle lies 10 from the start and the upper one, at z = 2, lies 8
    // away, giving squares of 100 and 64. Hits are listed in mesh order, not by distance.
    const float wantDistances[] = {100.0f, 100.0f, 64.0f};
    for (u32 i = 0; i < 3; ++i) {
        EXPECT_EQ(subsets[i], wantSubsets[i]);
        EXPECT_EQ(triangles[i], wantTriangles[i]);
        EXPECT_NEAR(distances[i], wantDistances[i], 1e-3f) << "4 x the local " << wantDistances[i] / 4.0f;
    }

    // Starting values no hit could produce, so the checks below prove that all three outputs were
    // written.
    u32 subset = 99;
    float distance = -1.0f;
    u32 triangle = 99;
    ASSERT_TRUE(shape->IntersectSegmentNearest(world, subset, &distance, &triangle));
    EXPECT_EQ(subset, 1u);
    EXPECT_EQ(triangle, 1u);
    EXPECT_NEAR(distance, 64.0f, 1e-3f);

    // From below the squares show their back faces: nothing is hit.
    const Segment below = {{1.0f, -1.0f, -10.0f}, {1.0f, -1.0f, 10.0f}};
    // The distance and triangle outputs are optional and may be null; the subset is not.
    EXPECT_FALSE(shape->IntersectSegmentNearest(below, subset, nullptr, nullptr));

    // A miss leaves every output alone.
    const Segment away = {{50.0f, 50.0f, 10.0f}, {50.0f, 50.0f, -10.0f}};
    EXPECT_FALSE(shape->IntersectSegment(away, subsets, &distances, triangles));
    // The three entries come from the earlier hit, so the arrays are not emptied when a segment
    // misses.
    EXPECT_EQ(subsets.GetCount(), 3u);
    EXPECT_EQ(distances.GetCount(), 3u);
    subset = 7;
    distance = 7.0f;
    EXPECT_FALSE(shape->IntersectSegmentNearest(away, subset, &distance, &triangle));
    EXPECT_EQ(subset, 7u);
    EXPECT_EQ(distance, 7.0f);

    // Equal hits keep the first found.
    Show(TriangleMesh::Make({{lower}, {lower}}));
    // Both subsets hold the same triangle at the same distance. A later hit must be strictly
    // nearer to replace the one already found.
    ASSERT_TRUE(shape->IntersectSegmentNearest(world, subset, nullptr, nullptr));
    EXPECT_EQ(subset, 0u);

    shape->ClearMeshInstance();
    EXPECT_FALSE(shape->IntersectSegment(world, subsets, nullptr, triangles)) << "no instance";
}

TEST_F(ObjectShape, SaveWritesFlagsAndInstanceData) {
    // No instance could be made: the chunk still loads, without 0x2; a
    // 0x4 without curves is cleared by the save.
    ObjectShapeAttributes::SetMeshInstanceMaker(&FailToMake);
    // The byte 0x06 asks for an instance (0x2) and says there are curves (0x4). With no instance
    // made, 0x2 is dropped and 0x4 stays until the next save.
    EXPECT_TRUE(LoadBytes(ChunkBytes("\x06"), 50));
    EXPECT_EQ(shape->GetMeshInstance(), nullptr);
    EXPECT_EQ(shape->GetFlags(), 0x04);
    // A length of 1, low byte first, then a flags byte of zero.
    EXPECT_EQ(UpperHex(Saved()), "0100000000");
    EXPECT_EQ(shape->GetFlags(), 0x00);
    ObjectShapeAttributes::SetMeshInstanceMaker(&PayloadMeshInstance::Make);

    // Curves are not saved: they reload as the flag alone.
    shape->AddCurve()->GetCurve().AddPoint({1.0f, 2.0f, 3.0f});
    ASSERT_TRUE(shape->SetMesh(nullptr));
    PayloadMeshInstance::payload = 0xA1B2C3D4;
    const std::string saved = Saved();
    // The length 5 covers the flags byte and the four payload bytes, which are stored low byte
    // first. The curve adds the 0x4 flag but no data, so a reader cannot restore it.
    EXPECT_EQ(UpperHex(saved), "0500000006D4C3B2A1");
    Object other;
    other.CreateAttributes(Object::kAttributeShape, false);
    auto* reloaded = static_cast<ObjectShapeAttributes*>(other.GetAttributes(Object::kAttributeShape));
    // Zeroed so that the value checked below can have come only from the file.
    PayloadMeshInstance::payload = 0;
    File in;
    ASSERT_TRUE(OpenMemoryFile(in, saved));
    ASSERT_TRUE(reloaded->Load(in, 50));
    EXPECT_EQ(reloaded->GetFlags(), 0x06);
    EXPECT_EQ(reloaded->GetCurveCount(), 0u);
    EXPECT_NE(reloaded->GetMeshInstance(), nullptr);
    EXPECT_EQ(PayloadMeshInstance::payload, 0xA1B2C3D4u);
    EXPECT_EQ(PayloadMeshInstance::lastVersion, 50u);

    // A failing instance save is reported, with the chunk still closed.
    LogRecorder log;
    PayloadMeshInstance::saveResult = false;
    File out;
    ASSERT_TRUE(OpenMemoryFile(out, ""));
    EXPECT_FALSE(shape->Save(out));
    EXPECT_EQ(log.Count("Could not save mesh instance data"), 1);
    // Just the flags byte is in the chunk, and the length in front was still filled in as 1, so a
    // reader can step over it.
    EXPECT_EQ(UpperHex(MemoryFileBytes(out)), "0100000006");
}

TEST_F(ObjectShape, LoadByVersion) {
    LogRecorder log;
    // Version 20 has no flags byte: an instance is always made and loaded.
    u32 position = 0;
    // The instance takes the first four bytes as 0x44332211, low byte first. The fifth is left
    // over, yet the file ends up at 4 + 5 = 9.
    EXPECT_TRUE(LoadBytes(ChunkBytes(LiteralBytes("\x11\x22\x33\x44\x55")), 20, &position));
    EXPECT_NE(shape->GetMeshInstance(), nullptr);
    EXPECT_EQ(shape->GetFlags(), 0x02);
    EXPECT_EQ(PayloadMeshInstance::payload, 0x44332211u);
    EXPECT_EQ(PayloadMeshInstance::lastVersion, 20u);
    EXPECT_EQ(position, 9u) << "the unread tail is skipped";

    // An empty chunk changes nothing.
    const GFXMeshInstance* kept = shape->GetMeshInstance();
    EXPECT_TRUE(LoadBytes(ChunkBytes(""), 50));
    EXPECT_EQ(shape->GetMeshInstance(), kept);
    EXPECT_EQ(PayloadMeshInstance::loads, 1u);

    // Flags without 0x2 drop nothing, and load nothing.
    EXPECT_TRUE(LoadBytes(ChunkBytes("\x04"), 50));
    EXPECT_EQ(shape->GetMeshInstance(), kept);
    EXPECT_EQ(PayloadMeshInstance::loads, 1u);

    // A failing instance load inside the chunk (a missing mesh) keeps the
    // instance; one that runs out of data leaves no instance.
    PayloadMeshInstance::loadResult = false;
    // The double reports failure, but its four bytes were there to read, so the chunk itself is
    // sound: Load logs the problem and still succeeds.
    EXPECT_TRUE(LoadBytes(ChunkBytes(LiteralBytes("\x02\x01\x02\x03\x04")), 50));
    EXPECT_NE(shape->GetMeshInstance(), nullptr);
    EXPECT_EQ(log.Count("Could not load mesh instance data"), 1);
    log.Clear();
    // Here the flag promises instance data and the chunk ends right after it. That is treated as a
    // damaged file: Load fails, and both the instance and its flag are removed.
    EXPECT_FALSE(LoadBytes(ChunkBytes("\x02"), 50));
    EXPECT_EQ(shape->GetMeshInstance(), nullptr);
    EXPECT_EQ(shape->GetFlags() & ObjectShapeAttributes::kFlagMeshInstance, 0);
    EXPECT_EQ(log.Count("Could not load mesh instance data"), 1);

    // Chunks that overrun what may be read are refused.
    EXPECT_FALSE(LoadBytes(LiteralBytes("\x09\x00\x00\x00\x02"), 50));
    EXPECT_FALSE(LoadBytes(LiteralBytes("\x01\x00"), 50));
}

TEST_F(ObjectShape, CollectsMeshSkeletonMaterialsAndTheirDependencies) {
    GFXSkeleton* skeleton = MEM_NEW(kMemoryTagMeshes, GFXSkeleton);
    skeleton->SetName(String("bones"));
    GFXMesh* mesh = MakeBoxMesh({{0, 0, 0}, {1, 1, 1}}, 2, "body");
    mesh->SetFlags(GFXMesh::kFlagSkinned);
    mesh->SetSkeleton(skeleton);
    skeleton->Release();
    Show(mesh);
    TexturedMaterial* skin = TexturedMaterial::Make("skin", "skin_tex");
    TexturedMaterial* cloth = TexturedMaterial::Make("cloth", "cloth_tex");
    TexturedMaterial* extra = TexturedMaterial::Make("extra", "extra_tex");
    GFXMeshInstance* instance = shape->GetMeshInstance();
    // Subset 1 is assigned before subset 0 on purpose: the expected lists have cloth before skin,
    // so materials are listed by subset and not in order of assignment.
    ASSERT_TRUE(instance->SetSubsetMaterial(1, skin));
    ASSERT_TRUE(instance->SetSubsetMaterial(0, cloth));
    EXPECT_FALSE(instance->SetSubsetMaterial(4, extra)) << "past the subsets: refused, not listed";
    skin->Release();
    cloth->Release();
    extra->Release();

    // Joins type and name of each entry in list order, so that one string comparison covers
    // content, order and duplicates.
    const auto listed = [](const ResourceReferenceList& list) {
        std::string out;
        for (u32 i = 0; i < list.GetCount(); ++i) {
            out += std::to_string(list[i].type) + ":" + list[i].name.GetText() + " ";
        }
        return out;
    };
    const struct {
        i32 filter;
        bool flaggedOnly;
        const char* expected;
    } cases[] = {
        {Resource::kAllTypes, false, "2:body 11:bones 3:cloth 1:cloth_tex 3:skin 1:skin_tex "},
        {3, false, "3:cloth 3:skin "},
        {1, false, "1:cloth_tex 1:skin_tex "},
        {11, false, "11:bones "},
        {Resource::kAllTypes, true, "2:body 1:cloth_tex 1:skin_tex "},
    };
    // Only the mesh is flagged here. In the flagged row skeleton and materials disappear, while
    // the textures reached through those materials remain.
    mesh->SetFlag(Resource::kFlagSelected);
    for (const auto& c : cases) {
        ResourceReferenceList list;
        EXPECT_TRUE(shape->CollectResources(c.filter, list, c.flaggedOnly, false));
        EXPECT_EQ(listed(list), c.expected) << c.filter << " " << c.flaggedOnly;
        // A second pass adds nothing.
        EXPECT_FALSE(shape->CollectResources(c.filter, list, c.flaggedOnly, false));
    }
    ResourceReferenceList none;
    EXPECT_FALSE(shape->CollectResources(20, none, false, false));
    shape->ClearMeshInstance();
    EXPECT_FALSE(shape->CollectResources(Resource::kAllTypes, none, false, false));
}

TEST_F(ObjectShape, ResetPutsThePoseBackAndCopiesKeepOwnInstance) {
    GFXSkeleton* skeleton = MEM_NEW(kMemoryTagMeshes, GFXSkeleton);
    const Quaternion bindRotation = {0.0f, 0.0f, 0.6f, 0.8f};
    // The bind pose has a scale of 2 so that the reset's unit scale cannot be mistaken for the
    // stored one.
    ASSERT_TRUE(skeleton->AddJoint({7, {1.0f, 2.0f, 3.0f}, bindRotation, {2.0f, 2.0f, 2.0f}}));
    GFXMesh* mesh = MakeBoxMesh({{0, 0, 0}, {1, 1, 1}});
    mesh->SetFlags(GFXMesh::kFlagSkinned);
    mesh->SetSkeleton(skeleton);
    skeleton->Release();
    Show(mesh);
    GFXSkeletonPose* pose = shape->GetMeshInstance()->GetSkeletonPose();
    ASSERT_NE(pose, nullptr);
    EXPECT_EQ(shape->GetMeshInstance()->GetFlags() & GFXMeshInstance::kFlagSkinned, GFXMeshInstance::kFlagSkinned);
    // Every part of the joint is moved away from the bind pose first, so each check after the
    // reset would fail if that part had been left alone. The joint is addressed by its place, 0,
    // not by the 7 it was added with.
    pose->SetJoint(0, {{9.0f, 9.0f, 9.0f}, Quaternion::Identity(), {5.0f, 5.0f, 5.0f}});
    pose->SetSource(1);
    object.Reset();
    EXPECT_TRUE(Vector3Near(pose->GetJoint(0).translation, {1.0f, 2.0f, 3.0f}, 0.0f));
    EXPECT_TRUE(SameRotation(pose->GetJoint(0).rotation, bindRotation, 0.0f));
    EXPECT_TRUE(Vector3Near(pose->GetJoint(0).scale, {1.0f, 1.0f, 1.0f}, 0.0f)) << "unit scale";
    EXPECT_EQ(pose->GetMode(), 2);
    EXPECT_NE(pose->GetFlags() & GFXSkeletonPose::kFlagValuesPending, 0);

    // Copying from a shape without instance keeps this one's.
    Object bare;
    bare.CreateAttributes(Object::kAttributeShape, false);
    // Compared by address, so replacing the instance with an equal one would fail the test.
    const GFXMeshInstance* own = shape->GetMeshInstance();
    EXPECT_TRUE(shape->CopyFrom(bare));
    EXPECT_EQ(shape->GetMeshInstance(), own);

    // Copying the other way copies mesh and options, not curves.
    shape->GetMeshInstance()->SetOptions(0x10);
    shape->AddCurve();
    Object copy;
    copy.CopyFrom(object, false);
    auto* copied = static_cast<ObjectShapeAttributes*>(copy.GetAttributes(Object::kAttributeShape));
    ASSERT_NE(copied, nullptr);
    ASSERT_NE(copied->GetMeshInstance(), nullptr);
    // The mesh is shared by pointer, whereas the instance and its pose are separate, so posing the
    // copy does not move the original.
    EXPECT_EQ(copied->GetMeshInstance()->GetMesh(), mesh);
    EXPECT_EQ(copied->GetMeshInstance()->GetOptions(), 0x10u);
    EXPECT_NE(copied->GetMeshInstance()->GetSkeletonPose(), pose) << "a pose of its own";
    EXPECT_EQ(copied->GetCurveCount(), 0u);
}

}  // namespace
