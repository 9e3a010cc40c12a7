/*
 * Checks what a loaded sector tree answers: which sector holds a point or box, which sectors are
 * related, and what visibility sets and frustum stamps hide. The trees are built by hand as
 * section bytes and loaded, so the expected indices follow from the order in which sectors are
 * pushed. Lookups go down from the root, with the first child on the upper side of a split. An
 * index of -1 stands for no sector, and such an object or camera is not culled.
 */
#include <gtest/gtest.h>

#include <string>

#include "EngineCore/HighLevel/Object/Object.h"
#include "EngineCore/HighLevel/Object/ObjectFactory.h"
#include "EngineCore/HighLevel/Scene/Scene.h"
#include "EngineCore/HighLevel/Scene/SceneSectorManager.h"
#include "EngineCore/LowLevel/Core/Base/Memory.h"
#include "EngineCore/LowLevel/Core/Files/File.h"
#include "EngineCore/LowLevel/Core/Math/Frustum.h"
#include "support/MemoryFile.h"
#include "support/SectorSectionWriter.h"

namespace {

// Root (0,0,0)-(10,10,10) split on x at 5: 1 is x 5-10, 2 is x 0-5; 1 is
// split on y at 5: 3 is y 5-10, 4 is y 0-5.
SectorSectionBytes FiveSectors() {
    // Leaves are 2, 3 and 4. Parent and child numbers are positions in the vector, so the order of
    // the push_back calls must not change.
    SectorSectionBytes section;
    SectorRecordBytes s;
    s.box = {{0, 0, 0}, {10, 10, 10}};
    s.firstChild = 1;
    s.secondChild = 2;
    s.splitAxis = 1;
    s.splitCoordinate = 5;
    section.sectors.push_back(s);
    SectorRecordBytes upper;
    upper.parent = 0;
    upper.box = {{5, 0, 0}, {10, 10, 10}};
    upper.firstChild = 3;
    upper.secondChild = 4;
    upper.splitAxis = 2;
    upper.splitCoordinate = 5;
    section.sectors.push_back(upper);
    SectorRecordBytes lower;
    lower.parent = 0;
    lower.box = {{0, 0, 0}, {5, 10, 10}};
    section.sectors.push_back(lower);
    SectorRecordBytes top;
    top.parent = 1;
    top.box = {{5, 5, 0}, {10, 10, 10}};
    section.sectors.push_back(top);
    SectorRecordBytes bottom = top;
    bottom.box = {{5, 0, 0}, {10, 5, 10}};
    section.sectors.push_back(bottom);
    return section;
}

// The frustum of an axis-aligned box: six planes facing in.
Frustum BoxFrustum(const Box& box) {
    // A point is inside a plane when normal times point plus distance is not negative. For max.x =
    // 4 the first plane gives 1 at x = 3 and -1 at x = 5.
    Frustum f;
    f.planes[0] = {-1, 0, 0, box.max.x};
    f.planes[1] = {1, 0, 0, -box.min.x};
    f.planes[2] = {0, 1, 0, -box.min.y};
    f.planes[3] = {0, -1, 0, box.max.y};
    f.planes[4] = {0, 0, -1, box.max.z};
    f.planes[5] = {0, 0, 1, -box.min.z};
    return f;
}

// Gives each test a freshly loaded tree of five sectors and a factory for objects. A failed load
// in SetUp keeps the test body from running.
class SectorLookups : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(LoadSection(tree, FiveSectors().Write(42))); }
    SceneSectorManager tree;
    ObjectFactory factory;
};

TEST_F(SectorLookups, AnEmptyTreeFindsNothingAndLeavesObjectsAlone) {
    SceneSectorManager empty;
    EXPECT_EQ(empty.FindSector({0, 0, 0}), -1);
    Object* o = factory.CreateObject(0, 0);
    // A value that no lookup made: it must still be there after the update, as an empty tree
    // writes nothing, not even -1.
    o->SetSector(7);
    const Box box = {{1, 1, 1}, {2, 2, 2}};
    empty.UpdateObjectSector(o, &box);
    EXPECT_EQ(o->GetSector(), 7);
    o->Release();
}

TEST_F(SectorLookups, PointsAndBoxes) {
    struct PointCase {
        const char* name;
        Vector3 p;
        i32 sector;
    };
    // The root's faces belong to it, and a point on a split goes to the first child. So (5, 1, 1)
    // enters sector 1 by x, then sector 4 because y is below 5.
    const PointCase points[] = {
        {"root corner", {0, 0, 0}, 2},
        {"far root corner", {10, 10, 10}, 3},
        {"on the x split: first child", {5, 1, 1}, 4},
        {"on both splits", {5, 5, 5}, 3},
        {"just outside", {10.001f, 1, 1}, -1},
    };
    for (const PointCase& c : points) {
        EXPECT_EQ(tree.FindSector(c.p), c.sector) << c.name;
    }
    struct BoxCase {
        const char* name;
        Box box;
        i32 sector;
    };
    // A box ends in the deepest sector that holds it whole, so one that crosses a split stays with
    // the parent. Unlike a point, a box from 4 to 5 that only touches the split from below fits
    // the second child.
    const BoxCase boxes[] = {
        {"past the root by less than 1e-6", {{-5e-7f, 1, 1}, {1, 2, 2}}, 2},
        {"past the root by 1e-3", {{-1e-3f, 1, 1}, {1, 2, 2}}, -1},
        {"across the x split", {{4.9f, 1, 1}, {5.1f, 2, 2}}, 0},
        {"touching the x split from above", {{5, 1, 1}, {6, 2, 2}}, 4},
        {"touching the x split from below", {{4, 1, 1}, {5, 2, 2}}, 2},
        {"across the y split", {{6, 4, 1}, {7, 6, 2}}, 1},
        {"the whole root", {{0, 0, 0}, {10, 10, 10}}, 0},
    };
    for (const BoxCase& c : boxes) {
        Object* o = factory.CreateObject(0, 0);
        // Neither a sector of this tree nor -1, so a lookup that wrote nothing would fail in all
        // cases.
        o->SetSector(99);
        tree.UpdateObjectSector(o, &c.box);
        EXPECT_EQ(o->GetSector(), c.sector) << c.name;
        i32 chunk = 99;
        // Terrain chunks keep a plain index, not an object, but must be placed by the same rules.
        tree.UpdateSectorIndex(chunk, c.box);
        EXPECT_EQ(chunk, c.sector) << c.name;
        o->Release();
    }
}

TEST_F(SectorLookups, RelatedSectors) {
    struct Case {
        i32 a, b;
        bool related;
    };
    // Two sectors are related when they are the same or one is an ancestor of the other: 0 and 3
    // are, through 1, while the siblings 3 and 4 are not. No sector at all is related to
    // everything.
    const Case cases[] = {
        {-1, 3, true}, {3, -1, true}, {2, 2, true},  {1, 2, false}, {3, 4, false},
        {0, 3, true},  {3, 0, true},  {3, 2, false}, {1, 4, true},
        // Outside the table of five: as none.
        {5, 2, true},  {2, 99, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(tree.AreSectorsRelated(c.a, c.b), c.related) << c.a << " " << c.b;
    }
    // Objects keep their sectors when the tree goes: nothing is pruned.
    EXPECT_TRUE(SceneSectorManager().AreSectorsRelated(1, 2));
}

TEST_F(SectorLookups, AnObjectInASceneFollowsItsBoundingBox) {
    Scene* scene = MEM_NEW(kMemoryTagObjects, Scene);
    SceneSectorManager* sectors = scene->GetSectorManager();
    ASSERT_NE(sectors, nullptr);
    ASSERT_TRUE(LoadSection(*sectors, FiveSectors().Write(42)));
    Object* o = factory.CreateObject(0, 0);
    ASSERT_TRUE(scene->AddObject(o));
    // The order matters: the new position has to reach the transform hierarchy before the bounding
    // box is computed from it, and the box update is what moves the object to another sector.
    o->GetTransform().SetTranslation({2, 2, 2}, Transform::kSpaceGlobal);
    o->UpdateTransformHierarchy(true);
    o->UpdateBoundingBox();
    EXPECT_EQ(o->GetSector(), 2) << "the unit box around (2, 2, 2)";
    o->GetTransform().SetTranslation({8, 8, 8}, Transform::kSpaceGlobal);
    o->UpdateTransformHierarchy(true);
    o->UpdateBoundingBox();
    // The box around (8, 8, 8) lies above both splits, so the walk goes from 0 to 1 to 3.
    EXPECT_EQ(o->GetSector(), 3);
    o->Release();
    scene->Release();
}

TEST(SectorVisibilitySets, SizesAndBits) {
    SceneSectorPVS set;
    // Sets exist from 8 sectors up. The size is the count divided by 8, rounded up: 8 needs one
    // byte and 9 needs two.
    EXPECT_FALSE(set.Allocate(7));
    EXPECT_TRUE(set.IsEmpty());
    ASSERT_TRUE(set.Allocate(8));
    EXPECT_EQ(set.GetByteCount(), 1u);
    // Allocating again without Free replaces the old set, and the new bytes must be zero.
    ASSERT_TRUE(set.Allocate(9));
    EXPECT_EQ(set.GetByteCount(), 2u);
    EXPECT_EQ(set.GetBytes()[0], 0);
    EXPECT_EQ(set.GetBytes()[1], 0);
    // Bit 1 of byte 1 is sector 8 + 1 = 9. Testing bit 1 as well shows that the byte index is not
    // ignored.
    set.GetBytes()[1] = 0x02;
    EXPECT_TRUE(set.TestBit(9));
    EXPECT_FALSE(set.TestBit(8));
    EXPECT_FALSE(set.TestBit(1));
    EXPECT_FALSE(set.TestBit(17)) << "past the set";
    set.Free();
    EXPECT_TRUE(set.IsEmpty());
    EXPECT_FALSE(set.TestBit(9));
}

// Nine sectors: a depth-2 tree of 7 with sector 3 split once more. Sector
// 1 sees 0, 1, 3 and 4; sector 2 sees only 0; sector 5 has no set; the
// others see everything.
SectorSectionBytes NineSectorsWithSets() {
    SectorSectionBytes section = MakeBalancedSectorTree({{0, 0, 0}, {8, 8, 8}}, 2);
    // This reference points into the vector and is last used before the push_back calls, which may
    // move the sectors.
    SectorRecordBytes& three = section.sectors[3];
    three.firstChild = 7;
    three.secondChild = 8;
    three.splitAxis = 3;
    three.splitCoordinate = 0.5f * (three.box.min.z + three.box.max.z);
    SectorRecordBytes a;
    a.parent = 3;
    a.box = three.box;
    a.box.min.z = three.splitCoordinate;
    SectorRecordBytes b = a;
    b.box = three.box;
    b.box.max.z = three.splitCoordinate;
    section.sectors.push_back(a);
    section.sectors.push_back(b);
    for (SectorRecordBytes& s : section.sectors) {
        // Nine bits set: eight in the first byte and sector 8 in the second.
        s.visibility = {0xFF, 0x01};
    }
    // 0x1B is binary 00011011, which sets bits 0, 1, 3 and 4.
    section.sectors[1].visibility = {0x1B, 0x00};
    section.sectors[2].visibility = {0x01, 0x00};
    section.sectors[5].visibility.clear();
    section.flags = SceneSectorManager::kFlagHasVisibilitySets | 0x80;
    return section;
}

TEST(SectorVisibilitySets, RenderersReadTheSetsInOppositeDirections) {
    SceneSectorManager m;
    ASSERT_TRUE(LoadSection(m, NineSectorsWithSets().Write(42)));
    ASSERT_EQ(m.GetSectorCount(), 9u);
    struct Case {
        i32 camera, other;
        bool objectHidden;  // the camera's set lacks the other
        bool chunkHidden;   // the other's set lacks the camera
    };
    // Sectors 1 and 8 show the difference: the set of 1 lacks 8, so the object is hidden, but the
    // set of 8 has 1, so the chunk is not. Sector 5 has no set and therefore hides nothing when
    // its own set is asked.
    const Case cases[] = {
        {1, 3, false, false}, {1, 2, true, true},   {2, 1, true, true},    {1, 8, true, false},
        {5, 2, false, true},  {2, 5, true, false},  {-1, 2, false, false}, {1, -1, false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(m.IsObjectHiddenBySets(c.camera, c.other), c.objectHidden) << c.camera << " " << c.other;
        EXPECT_EQ(m.IsChunkHiddenBySets(c.camera, c.other), c.chunkHidden) << c.camera << " " << c.other;
    }
    // The volume covers only x 0 to 4 of the tree, so (6, 1, 1) lies in a sector but still gives
    // no camera sector.
    m.SetVisibilityVolume({{0, 0, 0}, {4, 8, 8}});
    EXPECT_EQ(m.FindCameraSector({6, 1, 1}), -1) << "outside the volume culls nothing";
    EXPECT_EQ(m.FindCameraSector({1, 1, 1}), m.FindSector({1, 1, 1}));
    EXPECT_NE(m.FindCameraSector({1, 1, 1}), -1);
    EXPECT_EQ(m.FindCameraSector({-1, 1, 1}), -1);
}

TEST(SectorVisibilitySets, CopyAndClear) {
    SceneSectorManager m;
    ASSERT_TRUE(LoadSection(m, NineSectorsWithSets().Write(42)));
    SceneSectorManager copy;
    copy.CopyFrom(m);
    ASSERT_EQ(copy.GetSectorCount(), 9u);
    EXPECT_EQ(copy.GetFlags(), m.GetFlags());
    EXPECT_EQ(copy.GetLeafCount(), m.GetLeafCount());
    for (u32 i = 0; i < 9; ++i) {
        const SceneSector& a = m.GetSectorAt(i);
        const SceneSector& b = copy.GetSectorAt(i);
        EXPECT_EQ(b.parent, a.parent);
        EXPECT_EQ(b.firstChild, a.firstChild);
        EXPECT_EQ(b.depth, a.depth);
        EXPECT_EQ(b.stamp, 0);
        ASSERT_EQ(b.visibility.GetByteCount(), a.visibility.GetByteCount()) << i;
        if (!a.visibility.IsEmpty()) {
            // The copy must own its bytes; with shared ones, clearing one manager would free the
            // sets of the other.
            EXPECT_NE(b.visibility.GetBytes(), a.visibility.GetBytes());
            EXPECT_EQ(b.visibility.GetBytes()[0], a.visibility.GetBytes()[0]);
            EXPECT_EQ(b.visibility.GetBytes()[1], a.visibility.GetBytes()[1]);
        }
    }
    // Counted after the copy is complete, so the difference below comes from Clear alone. Sector 5
    // has no set, which leaves eight sets plus one array.
    const i32 blocks = Memory::GetAllocationCount();
    copy.Clear();
    EXPECT_EQ(copy.GetSectorCount(), 0u);
    EXPECT_EQ(copy.GetLeafCount(), 0u);
    EXPECT_EQ(copy.GetFlags(), 0x80u) << "flag 0x4 cleared, the others kept";
    EXPECT_EQ(Memory::GetAllocationCount(), blocks - 9) << "eight sets and the array freed";
}

TEST(SectorStamps, StampWalk) {
    SceneSectorManager m;
    // Without a tree the walk fails and the stamp counter does not move, so the first real walk
    // gives 1.
    EXPECT_FALSE(m.StampVisibleSectors(BoxFrustum({{0, 0, 0}, {1, 1, 1}})));
    EXPECT_EQ(m.GetVisibilityStamp(), 0);

    ASSERT_TRUE(LoadSection(m, FiveSectors().Write(42)));
    const Frustum everything = BoxFrustum({{-1, -1, -1}, {11, 11, 11}});
    ASSERT_TRUE(m.StampVisibleSectors(everything));
    EXPECT_EQ(m.GetVisibilityStamp(), 1);
    for (u32 i = 0; i < 5; ++i) {
        EXPECT_EQ(m.GetSectorAt(i).stamp, 1) << i;
        EXPECT_FALSE(m.IsObjectOutsideStamp(static_cast<i32>(i)));
    }
    // Only x below 4 is seen: sector 1 and its children keep stamp 1.
    ASSERT_TRUE(m.StampVisibleSectors(BoxFrustum({{-1, -1, -1}, {4, 11, 11}})));
    EXPECT_EQ(m.GetVisibilityStamp(), 2);
    // Only the root and sector 2, x 0 to 5, reach below x = 4. A sector counts as seen when its
    // stamp equals the manager's, so old stamps need no clearing.
    const u8 expected[5] = {2, 1, 2, 1, 1};
    for (u32 i = 0; i < 5; ++i) {
        EXPECT_EQ(m.GetSectorAt(i).stamp, expected[i]) << i;
    }
    EXPECT_TRUE(m.IsObjectOutsideStamp(3));
    EXPECT_FALSE(m.IsObjectOutsideStamp(2));
    EXPECT_FALSE(m.IsObjectOutsideStamp(-1)) << "objects outside the tree skip the stamp test";

    // Two walks are done and these 254 make 256, which brings the 8-bit counter back to 0.
    for (int i = 2; i < 256; ++i) {
        m.StampVisibleSectors(everything);
    }
    EXPECT_EQ(m.GetVisibilityStamp(), 0) << "the 256th wraps";
    // The sectors take the wrapped value too, so a seen sector still matches the manager.
    EXPECT_EQ(m.GetSectorAt(4).stamp, 0);
}

TEST(SectorSettings, DepthAboveTheLimitIsUsedAsTheLimit) {
    SceneSectorManager m;
    m.SetMaximumDepth(31);
    EXPECT_EQ(m.GetMaximumDepth(), SceneSectorManager::kMaximumDepthLimit);
    // A value below the limit is taken as it is, also after a capped one.
    m.SetMaximumDepth(3);
    EXPECT_EQ(m.GetMaximumDepth(), 3);
}

}  // namespace
