/*
 * Checks how Sectorize builds a tree from the objects and terrain chunks of a scene. The fixture
 * makes a scene, adds boxes or a terrain with known bounds, and sets depth, item count, minimum
 * size and flags before building. CheckTree then tests the structure of any tree, and ExpectPlaced
 * tests that the content was given fitting sectors. The other tests use small scenes where the
 * root box, the split axis and the split position can be worked out by hand.
 */
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "EngineCore/HighLevel/Object/Object.h"
#include "EngineCore/HighLevel/Object/ObjectAttributes/ObjectShapeAttributes.h"
#include "EngineCore/HighLevel/Object/ObjectFactory.h"
#include "EngineCore/HighLevel/Scene/Scene.h"
#include "EngineCore/HighLevel/Scene/SceneSectorManager.h"
#include "EngineCore/HighLevel/Terrain/Terrain.h"
#include "EngineCore/LowLevel/Core/Base/Memory.h"
#include "support/GraphicsDoubles.h"
#include "support/LogRecorder.h"

namespace {

// Counts axes from 0, while a sector's splitAxis counts from 1 and uses 0 for no split.
float Axis(const Vector3& v, u32 axis) {
    return axis == 0 ? v.x : (axis == 1 ? v.y : v.z);
}

// Exact on purpose: a child's faces are copies of its parent's faces or of the split, so no
// rounding is expected. A NaN makes the boxes differ.
bool SameBox(const Box& a, const Box& b) {
    return a.min.x == b.min.x && a.min.y == b.min.y && a.min.z == b.min.z && a.max.x == b.max.x &&
           a.max.y == b.max.y && a.max.z == b.max.z;
}

// Shared faces count as inside. The tolerance works only near the origin: at 100 a float cannot
// resolve 1e-6, so the test is exact there.
bool Inside(const Box& inner, const Box& outer) {
    for (u32 a = 0; a < 3; ++a) {
        if (Axis(inner.min, a) + 1e-6f < Axis(outer.min, a) || Axis(inner.max, a) - 1e-6f > Axis(outer.max, a)) {
            return false;
        }
    }
    return true;
}

// Every rule a built tree keeps; "" when it keeps them all.
std::string CheckTree(const SceneSectorManager& m) {
    // Makes one pass in index order and returns the first broken rule. The checks build on each
    // other: an index is tested before it is used to fetch a sector.
    const u32 n = m.GetSectorCount();
    u32 leaves = 0;
    for (u32 i = 0; i < n; ++i) {
        const SceneSector& s = m.GetSectorAt(i);
        const std::string at = "sector " + std::to_string(i) + ": ";
        // Parents must come before their children. This rules out cycles and means that the
        // parent's depth has already been checked.
        if (i == 0 ? s.parent != -1 : (s.parent < 0 || static_cast<u32>(s.parent) >= i)) {
            return at + "parent";
        }
        if (i != 0 && s.depth != m.GetSectorAt(static_cast<u32>(s.parent)).depth + 1) {
            return at + "depth";
        }
        if (s.depth > m.GetMaximumDepth()) {
            return at + "deeper than the maximum";
        }
        if ((s.firstChild < 0) != (s.secondChild < 0)) {
            return at + "unpaired children";
        }
        // Looking at one child is enough, as the check above made sure that both are present or
        // both missing.
        if (s.firstChild < 0) {
            ++leaves;
            if (s.splitAxis != 0 || s.splitCoordinate != 0.0f) {
                return at + "a leaf with a split";
            }
            continue;
        }
        if (static_cast<u32>(s.firstChild) <= i || static_cast<u32>(s.secondChild) <= i ||
            static_cast<u32>(s.secondChild) >= n || static_cast<u32>(s.firstChild) >= n) {
            return at + "child index";
        }
        if (s.splitAxis < 1 || s.splitAxis > 3) {
            return at + "split axis";
        }
        const SceneSector& first = m.GetSectorAt(static_cast<u32>(s.firstChild));
        const SceneSector& second = m.GetSectorAt(static_cast<u32>(s.secondChild));
        if (first.parent != static_cast<i32>(i) || second.parent != static_cast<i32>(i)) {
            return at + "children point elsewhere";
        }
        // Rebuilds both children from the parent: x 0 to 100 split at 40 must give 40 to 100 for
        // the first child and 0 to 40 for the second.
        Box upper = s.box;
        Box lower = s.box;
        const u32 a = s.splitAxis - 1u;
        (a == 0 ? upper.min.x : (a == 1 ? upper.min.y : upper.min.z)) = s.splitCoordinate;
        (a == 0 ? lower.max.x : (a == 1 ? lower.max.y : lower.max.z)) = s.splitCoordinate;
        if (!SameBox(first.box, upper) || !SameBox(second.box, lower)) {
            return at + "children do not split the box";
        }
    }
    if (leaves != m.GetLeafCount()) {
        return "leaf count " + std::to_string(m.GetLeafCount()) + ", leaves " + std::to_string(leaves);
    }
    return "";
}

// Holds one scene and the objects a test adds to it. The sector manager belongs to the scene, so
// its pointer is valid only until TearDown.
class Sectorize : public ::testing::Test {
protected:
    void SetUp() override {
        scene = MEM_NEW(kMemoryTagObjects, Scene);
        scene->SetName(String("yard"));
        sectors = scene->GetSectorManager();
        ASSERT_NE(sectors, nullptr);
        // Small enough that the minimum size does not stop splits in most tests; those about that
        // limit set their own.
        sectors->SetMinimumSectorSize({1, 1, 1});
    }
    void TearDown() override {
        scene->Release();
        // The list holds the references from CreateObject, so objects taken out of the scene by a
        // test are released here too.
        for (Object* o : made) {
            o->Release();
        }
    }
    // Adds an object whose bounding box is the given box, with no transform set. The transform
    // must be updated before the bounding box, which Sectorize later relies on.
    Object* AddShape(const Box& box) {
        Object* o = factory.CreateObject(Object::kAttributeShape, 0);
        made.push_back(o);
        auto* shape = static_cast<ObjectShapeAttributes*>(o->GetAttributes(Object::kAttributeShape));
        GFXMesh* mesh = graphics_doubles::MakeBoxMesh(box);
        EXPECT_TRUE(shape->SetMesh(mesh));
        // Drops the reference from making the mesh, leaving the shape to keep it.
        mesh->Release();
        EXPECT_TRUE(scene->AddObject(o));
        o->UpdateTransformHierarchy(true);
        o->UpdateBoundingBox();
        return o;
    }
    // Cuts the terrain into a square grid of chunks that have its full height: x and z from -120
    // to 120 with 4 per side give chunks of 60 by 60. The count must not be zero, as it divides
    // the size.
    Terrain* AddTerrain(const Box& bounds, u32 chunksPerSide) {
        EXPECT_TRUE(scene->CreateTerrain());
        Terrain* t = scene->GetTerrain();
        t->SetBoundingBox(bounds);
        const float w = (bounds.max.x - bounds.min.x) / static_cast<float>(chunksPerSide);
        const float d = (bounds.max.z - bounds.min.z) / static_cast<float>(chunksPerSide);
        for (u32 i = 0; i < chunksPerSide; ++i) {
            for (u32 j = 0; j < chunksPerSide; ++j) {
                const Vector3 lo = {bounds.min.x + w * static_cast<float>(i), bounds.min.y,
                                    bounds.min.z + d * static_cast<float>(j)};
                t->AddChunk({lo, {lo.x + w, bounds.max.y, lo.z + d}});
            }
        }
        return t;
    }
    // Needs a built tree. Take it anew after another Sectorize, which replaces the sectors.
    const Box& Root() const { return sectors->GetSectorAt(0).box; }
    // Each content item lies in the deepest sector holding it.
    void ExpectPlaced() {
        for (Object* o : made) {
            const i32 s = o->GetSector();
            ASSERT_GE(s, 0);
            const SceneSector& sector = sectors->GetSectorAt(static_cast<u32>(s));
            EXPECT_TRUE(Inside(o->GetBoundingBox(), sector.box));
            if (!sector.IsLeaf()) {
                // An item in an inner sector must not fit either child, or it should have gone
                // further down.
                EXPECT_FALSE(Inside(o->GetBoundingBox(), sectors->GetSectorAt(static_cast<u32>(sector.firstChild)).box) ||
                             Inside(o->GetBoundingBox(), sectors->GetSectorAt(static_cast<u32>(sector.secondChild)).box));
            }
        }
        // Chunks are only tested for lying inside their sector, not for the deepest one. A scene
        // without terrain skips the loop.
        Terrain* t = scene->GetTerrain();
        for (u32 i = 0; t != nullptr && i < t->GetChunkCount(); ++i) {
            const i32 s = t->GetChunkAt(i).sector;
            ASSERT_GE(s, 0);
            EXPECT_TRUE(Inside(t->GetChunkAt(i).GetBox(), sectors->GetSectorAt(static_cast<u32>(s)).box));
        }
    }

    ObjectFactory factory;
    Scene* scene = nullptr;
    SceneSectorManager* sectors = nullptr;
    // In the order of the AddShape calls, so made[0] is the first shape of a test.
    std::vector<Object*> made;
};

TEST_F(Sectorize, GeneratedScenesKeepTheTreeRules) {
    struct Case {
        u32 seed;
        u32 objects;
        bool terrain;
        u32 flags;
        u16 depth;
        u16 items;
    };
    // The flags cover the values 0 to 3, with and without terrain, and the item limit is both zero
    // and above zero.
    const Case cases[] = {
        {1, 40, false, 0, 6, 0}, {2, 40, false, 0x2, 8, 0}, {3, 60, false, 0x2, 10, 3},
        {4, 30, true, 0, 6, 0},  {5, 30, true, 0x1, 7, 2},  {6, 50, true, 0x3, 9, 0},
    };
    for (const Case& c : cases) {
        // Starts a new scene for each case. TearDown releases the objects but keeps the list, so
        // it has to be cleared or they would be released twice. The last scene is left for the
        // fixture's own TearDown.
        TearDown();
        made.clear();
        SetUp();
        // A fixed seed repeats the scene on one standard library. The distributions may give other
        // numbers on another, so the checks below are rules and not exact trees.
        std::mt19937 random(c.seed);
        std::uniform_real_distribution<float> where(-100.0f, 100.0f);
        std::uniform_real_distribution<float> size(0.5f, 12.0f);
        if (c.terrain) {
            AddTerrain({{-120, -5, -120}, {120, 5, 120}}, 4);
        }
        for (u32 i = 0; i < c.objects; ++i) {
            // Scaling y to -20 to 20 makes the scene flat and wide. Values in braces are drawn
            // from left to right, which keeps the order of random numbers fixed.
            const Vector3 lo = {where(random), where(random) * 0.2f, where(random)};
            AddShape({lo, {lo.x + size(random), lo.y + size(random), lo.z + size(random)}});
        }
        sectors->SetFlags(c.flags);
        sectors->SetMaximumDepth(c.depth);
        sectors->SetMaximumContainedItems(c.items);
        sectors->SetMinimumSectorSize({4, 4, 4});
        LogRecorder log;
        ASSERT_TRUE(sectors->Sectorize());
        EXPECT_EQ(CheckTree(*sectors), "") << "seed " << c.seed;
        // A single sector would pass the tree rules without testing any split.
        EXPECT_GT(sectors->GetSectorCount(), 1u) << "seed " << c.seed;
        ExpectPlaced();
        EXPECT_TRUE(log.Contains("Scene 'yard' successfully sectorized (" + std::to_string(sectors->GetSectorCount()) +
                                 " sectors)"));
        for (u32 i = 0; i < sectors->GetSectorCount(); ++i) {
            EXPECT_TRUE(sectors->GetSectorAt(i).visibility.IsEmpty()) << "a sectorized tree has no sets";
        }
    }
}

TEST_F(Sectorize, DepthZeroAndNoContent) {
    LogRecorder log;
    ASSERT_TRUE(sectors->Sectorize());
    ASSERT_EQ(sectors->GetSectorCount(), 1u);
    EXPECT_TRUE(SameBox(Root(), Box{})) << "no content: the all-zero root, not widened";
    EXPECT_TRUE(log.Contains("Scene 'yard' successfully sectorized (1 sectors)"));

    // Far larger than the minimum size, so only the depth of 0 can keep the root whole.
    AddShape({{0, 0, 0}, {100, 100, 100}});
    sectors->SetMaximumDepth(0);
    ASSERT_TRUE(sectors->Sectorize());
    EXPECT_EQ(sectors->GetSectorCount(), 1u);
    EXPECT_EQ(sectors->GetLeafCount(), 1u);
    EXPECT_EQ(made[0]->GetSector(), 0);

    SceneSectorManager alone;
    EXPECT_FALSE(alone.Sectorize()) << "no scene";
}

TEST_F(Sectorize, RootBox) {
    // A flat terrain: y widened to the minimum size around its height.
    sectors->SetMinimumSectorSize({16, 16, 16});
    // The terrain has no height, so growing by a tenth adds nothing; widening to 16 around y = 5
    // then gives -3 to 13.
    AddTerrain({{0, 5, 0}, {64, 5, 64}}, 2);
    ASSERT_TRUE(sectors->Sectorize());
    EXPECT_EQ(Root().min.y, -3.0f);
    EXPECT_EQ(Root().max.y, 13.0f);
    EXPECT_EQ(Root().max.x, 64.0f);

    // Terrain grows by a tenth of its height; a far object widens y only
    // with flag 0x1, everything without it.
    scene->GetTerrain()->SetBoundingBox({{0, 0, 0}, {64, 10, 64}});
    AddShape({{500, 50, 500}, {501, 51, 501}});
    sectors->SetFlags(SceneSectorManager::kFlagTerrainVerticalOnly);
    // The height of 10 grows by 1 on both sides, to -1 and 11, and the object raises the top to
    // 51. Its x and z at 500 are ignored.
    EXPECT_TRUE(SameBox(sectors->ComputeRootBox(), Box{{0, -1, 0}, {64, 51, 64}}));
    sectors->SetFlags(0);
    EXPECT_TRUE(SameBox(sectors->ComputeRootBox(), Box{{0, -1, 0}, {501, 51, 501}}));

    // The bounds clamp after the growth.
    sectors->SetBounds({{-10, -10, -10}, {100, 20, 100}});
    // Only faces outside the bounds move: the top goes from 51 to 20 and x and z from 501 to 100,
    // while -1 is already within -10.
    EXPECT_TRUE(SameBox(sectors->ComputeRootBox(), Box{{0, -1, 0}, {100, 20, 100}}));
}

TEST_F(Sectorize, ATerrainWithoutChunksFallsBackToTheObjects) {
    ASSERT_TRUE(scene->CreateTerrain());
    // Much larger than the object, so it would show in the result if a terrain without chunks were
    // counted. The object's box also comes back without any growth.
    scene->GetTerrain()->SetBoundingBox({{-500, -500, -500}, {500, 500, 500}});
    AddShape({{0, 0, 0}, {20, 30, 40}});
    EXPECT_TRUE(SameBox(sectors->ComputeRootBox(), Box{{0, 0, 0}, {20, 30, 40}}));
}

TEST_F(Sectorize, BalancedSplits) {
    sectors->SetFlags(SceneSectorManager::kFlagBalancedSplit);
    sectors->SetMaximumDepth(4);
    // Corners on x: 0, 10, 30, 40, 90, 100; the nearest to 50 is 40.
    AddShape({{0, 0, 0}, {10, 1, 1}});
    AddShape({{30, 0, 0}, {40, 1, 1}});
    AddShape({{90, 0, 0}, {100, 1, 1}});
    ASSERT_TRUE(sectors->Sectorize());
    EXPECT_EQ(CheckTree(*sectors), "");
    const SceneSector& root = sectors->GetSectorAt(0);
    // An ASSERT, because the coordinates and children read below mean something only if this split
    // was made.
    ASSERT_EQ(root.splitAxis, SceneSector::kAxisX);
    EXPECT_EQ(root.splitCoordinate, 40.0f);
    // x 40-100 holds one object: split at its corner 90; x 40-90 is empty
    // and stays a leaf; x 90-100 has its corners on its faces.
    const SceneSector& upper = sectors->GetSectorAt(static_cast<u32>(root.firstChild));
    // The middle of 40 to 100 is 70. The corners 40 and 100 lie on the faces and cannot split it,
    // which leaves 90.
    ASSERT_EQ(upper.splitAxis, SceneSector::kAxisX);
    EXPECT_EQ(upper.splitCoordinate, 90.0f);
    EXPECT_TRUE(sectors->GetSectorAt(static_cast<u32>(upper.firstChild)).IsLeaf());
    EXPECT_TRUE(sectors->GetSectorAt(static_cast<u32>(upper.secondChild)).IsLeaf());
    // The third shape covers x 90 to 100, the upper side of that split and so the first child.
    EXPECT_EQ(made[2]->GetSector(), upper.firstChild);
}

TEST_F(Sectorize, ACornerNearAFaceBlocksTheSplit) {
    sectors->SetFlags(SceneSectorManager::kFlagBalancedSplit);
    // Corners on x 0, 1, 99, 100: the nearest to 50 is 1, 1% in.
    AddShape({{0, 0, 0}, {1, 1, 1}});
    AddShape({{99, 0, 0}, {100, 1, 1}});
    ASSERT_TRUE(sectors->Sectorize());
    // Both 1 and 99 are 49 away from the middle and equally near a face. One sector means that no
    // middle split or other axis is tried in their place.
    EXPECT_EQ(sectors->GetSectorCount(), 1u);
}

TEST_F(Sectorize, ABalancedSplitOfAFlatAxisIsRefused) {
    // The chunk's corners lie on the x and z faces, so the split falls to
    // y, which has no extent: no split rather than one at NaN.
    sectors->SetFlags(SceneSectorManager::kFlagBalancedSplit);
    // A minimum of 0 on y keeps the root from being widened there, so the sector stays flat at y =
    // 5.
    sectors->SetMinimumSectorSize({1, 0, 1});
    AddTerrain({{0, 5, 0}, {64, 5, 64}}, 1);
    ASSERT_TRUE(sectors->Sectorize());
    EXPECT_EQ(sectors->GetSectorCount(), 1u);
    // With no split, the chunk belongs to the root.
    EXPECT_EQ(scene->GetTerrain()->GetChunkAt(0).sector, 0);
}

TEST_F(Sectorize, ContainedItemsAndMinimumSize) {
    sectors->SetMaximumContainedItems(3);
    // Unit cubes at x 0, 10 and 20. The limit is inclusive: a sector is split only when it holds
    // more than 3.
    for (int i = 0; i < 3; ++i) {
        AddShape({{10.0f * i, 0, 0}, {10.0f * i + 1, 1, 1}});
    }
    ASSERT_TRUE(sectors->Sectorize());
    EXPECT_EQ(sectors->GetSectorCount(), 1u) << "3 items stay a leaf";
    AddShape({{30, 0, 0}, {31, 1, 1}});
    ASSERT_TRUE(sectors->Sectorize());
    EXPECT_GT(sectors->GetSectorCount(), 1u) << "4 are split";

    // A 20-unit sector with minimum size 16: the lower half (10) is too
    // small.
    for (Object* o : made) {
        // Takes the objects out of the scene only; the list still holds them for TearDown.
        scene->RemoveObject(o, false);
    }
    AddShape({{0, 0, 0}, {20, 20, 20}});
    sectors->SetMaximumContainedItems(0);
    sectors->SetMinimumSectorSize({16, 16, 16});
    ASSERT_TRUE(sectors->Sectorize());
    EXPECT_EQ(sectors->GetSectorCount(), 1u);
    // Half of 20 is 10, which is not below the minimum, so a half of exactly the minimum size is
    // allowed.
    sectors->SetMinimumSectorSize({10, 10, 10});
    ASSERT_TRUE(sectors->Sectorize());
    EXPECT_GT(sectors->GetSectorCount(), 1u);
}

TEST_F(Sectorize, AxisTies) {
    struct Case {
        Vector3 size;
        u8 axis;
    };
    // The longest axis wins. On a tie the later one does: y before x, and z before both.
    const Case cases[] = {
        {{40, 40, 20}, SceneSector::kAxisY}, {{40, 40, 40}, SceneSector::kAxisZ}, {{40, 20, 40}, SceneSector::kAxisZ},
        {{40, 20, 20}, SceneSector::kAxisX}, {{20, 40, 40}, SceneSector::kAxisZ}, {{20, 40, 20}, SceneSector::kAxisY},
    };
    // Only the root may split, so its axis is the whole result.
    sectors->SetMaximumDepth(1);
    Object* o = nullptr;
    for (const Case& c : cases) {
        if (o != nullptr) {
            // The old shape must go first, or the root box would cover both and have other
            // proportions.
            scene->RemoveObject(o, false);
        }
        o = AddShape({{0, 0, 0}, c.size});
        ASSERT_TRUE(sectors->Sectorize());
        EXPECT_EQ(sectors->GetSectorAt(0).splitAxis, c.axis) << c.size.x << " " << c.size.y << " " << c.size.z;
    }
}

TEST_F(Sectorize, TerrainSplitsHorizontallyFirst) {
    // Extents are 64, 200 and 32. By length alone y would win, but with terrain the longer of x
    // and z is taken first.
    AddTerrain({{0, 0, 0}, {64, 200, 32}}, 2);
    sectors->SetMaximumDepth(1);
    ASSERT_TRUE(sectors->Sectorize());
    EXPECT_EQ(sectors->GetSectorAt(0).splitAxis, SceneSector::kAxisX) << "x over the taller y";
    ExpectPlaced();
}

}  // namespace
