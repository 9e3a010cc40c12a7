/*
 * Checks a Terrain end to end on small flat grids whose answers can be worked out by hand: height
 * and ray queries, neighbour lookup, layer and chunk removal, bounds upkeep, dependency collection
 * and copying. Most tests start from the fixture's grid builder, which adds chunks row by row,
 * gives each a box and samples, and builds the chunk tree last. Chunks draw their objects from an
 * ObjectFactory, so the fixture keeps one alive around every test body. The final test stands
 * outside the fixture because it has to destroy the factory while the terrain still exists.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>

#include "EngineCore/HighLevel/Object/Object.h"
#include "EngineCore/HighLevel/Object/ObjectFactory.h"
#include "EngineCore/HighLevel/Object/ObjectModel.h"
#include "EngineCore/HighLevel/Terrain/Terrain.h"
#include "EngineCore/LowLevel/Core/Base/Memory.h"

namespace {

// Holds the factory as a member, so it outlives the terrains, which are locals of the test bodies.
// GoogleTest builds a new fixture for each test, so no pooled object carries over from one to the
// next.
class TerrainObject : public ::testing::Test {
protected:
    // columns x rows flat chunks of 32 units around the origin, resolution 3.
    std::unique_ptr<Terrain> Flat(u32 columns, u32 rows, float height) {
        auto terrain = std::make_unique<Terrain>();
        // Half the total width to the left of the origin. Three columns start at -48, with chunk
        // edges at -48, -16, 16 and 48; two columns start at -32.
        const float x0 = -16.0f * static_cast<float>(columns);
        const float z0 = -16.0f * static_cast<float>(rows);
        // Rows are the outer loop, so chunk indices run along x first: in a 3 by 2 grid, chunk 4
        // is column 1 of row 1. The neighbour table and the tests that pick chunks by number
        // depend on this order.
        for (u32 z = 0; z < rows; ++z) {
            for (u32 x = 0; x < columns; ++x) {
                u32 index = 0;
                EXPECT_TRUE(terrain->AddChunk(index));
                TerrainChunk& chunk = terrain->GetChunkAt(index);
                const float cx = x0 + 32.0f * static_cast<float>(x);
                const float cz = z0 + 32.0f * static_cast<float>(z);
                // The box has no thickness: its lowest and highest y are both the fill height, in
                // agreement with the samples written below.
                chunk.SetBox({{cx, height, cz}, {cx + 32.0f, height, cz + 32.0f}});
                // The grid needs its size before the fill, which writes one height and a
                // straight-up normal to its samples.
                EXPECT_TRUE(chunk.heightGrid.Resize(3));
                chunk.heightGrid.Fill(height, {0.0f, 1.0f, 0.0f});
            }
        }
        // Comes after the loops so that the tree is built from chunks that already have their
        // boxes and heights.
        EXPECT_TRUE(terrain->BuildChunkTree());
        return terrain;
    }

    ObjectFactory objects;
};

// A terrain without chunks must refuse queries and leave the caller's outputs as they were. The 5
// and the 9s are markers that a stray write would change.
TEST_F(TerrainObject, NewTerrainAnswersNothing) {
    Terrain terrain;
    float height = 5.0f;
    Vector3 normal = {9, 9, 9};
    EXPECT_FALSE(terrain.GetHeightAt(0.0f, 0.0f, &height));
    EXPECT_FALSE(terrain.GetHeightAndNormalAt(0.0f, 0.0f, height, normal));
    // The call gives no result to check here, so the untouched normal below is the evidence that
    // it did nothing.
    terrain.GetNormalAt(0.0f, 0.0f, &normal);
    EXPECT_EQ(height, 5.0f);
    EXPECT_EQ(normal.x, 9.0f);
    // With no chunk to merge, the box has to come out as zeros rather than as the inverted
    // extremes a min/max loop would start from.
    terrain.ComputeBounds();
    EXPECT_EQ(terrain.GetChunkColumns(), 0u);
    EXPECT_EQ(terrain.GetChunkRows(), 0u);
    EXPECT_EQ(terrain.GetBoundingBox().max.x, 0.0f);
    EXPECT_EQ(terrain.GetBoundingBox().min.z, 0.0f);
}

TEST_F(TerrainObject, FourChunksMakeATwoByTwoGrid) {
    std::unique_ptr<Terrain> terrain = Flat(2, 2, 1.5f);
    EXPECT_EQ(terrain->GetChunkColumns(), 2u);
    EXPECT_EQ(terrain->GetChunkRows(), 2u);
    const Box& box = terrain->GetBoundingBox();
    EXPECT_EQ(box.min.x, -32.0f);
    EXPECT_EQ(box.min.z, -32.0f);
    EXPECT_EQ(box.max.x, 32.0f);
    EXPECT_EQ(box.max.z, 32.0f);

    // NaN makes every ordered comparison false, so a range check that only rejects x < min or x >
    // max would let it through. Both coordinates are tried, because each needs its own protection.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // The terrain's edges count as inside: 32 and -32 answer, while 32.001 and -32.01 do not.
    const struct {
        float x, z;
        bool answers;
    } points[] = {
        {32.0f, 0.0f, true}, {32.001f, 0.0f, false}, {-32.0f, -32.0f, true},  {0.0f, -32.01f, false},
        {nan, 0.0f, false},  {0.0f, nan, false},     {INFINITY, 0.0f, false},
    };
    for (const auto& p : points) {
        // Reset for each point, so that a refused query can be seen to leave -7 in place and no
        // height is carried over from the point before.
        float height = -7.0f;
        Vector3 normal = {0, 0, 0};
        EXPECT_EQ(terrain->GetHeightAt(p.x, p.z, &height), p.answers) << p.x << "," << p.z;
        EXPECT_EQ(terrain->GetHeightAndNormalAt(p.x, p.z, height, normal), p.answers) << p.x << "," << p.z;
        if (p.answers) {
            EXPECT_FLOAT_EQ(height, 1.5f);
            EXPECT_NEAR(normal.y, 1.0f, 1e-2f);
        } else {
            EXPECT_EQ(height, -7.0f);
        }
    }
}

TEST_F(TerrainObject, NeighboursAndTexturePaths) {
    std::unique_ptr<Terrain> terrain = Flat(3, 2, 0.0f);
    // The layout is 0 1 2 in row 0 and 3 4 5 in row 1. A neighbour is chunk + dx + 3 * dz,
    // provided column and row both stay on the grid; otherwise it is -1. Chunk 2 with dx 1 would
    // give 3 by plain arithmetic, but that is the start of the next row, so -1 is expected. Chunk
    // 2 with dx -1 and dz 1 gives 2 - 1 + 3 = 4.
    const struct {
        u32 chunk;
        i32 dx, dz, expected;
    } neighbours[] = {
        {0, -1, 0, -1}, {0, 1, 0, 1},   {2, 1, 0, -1}, {3, -1, 0, -1}, {3, 1, 0, 4},
        {5, 1, 0, -1},  {0, 0, -1, -1}, {0, 0, 1, 3},  {4, 0, 1, -1},  {4, 0, -1, 1},
        // Diagonals, and no neighbour of a chunk itself.
        {0, 1, 1, 4},   {0, -1, 1, -1}, {2, 1, 1, -1}, {2, -1, 1, 4},  {1, 1, 1, 5},
        {4, 1, -1, 2},  {4, -1, -1, 0}, {3, -1, -1, -1}, {5, 1, -1, -1}, {1, 1, -1, -1},
        {4, 1, 1, -1},  {3, 1, 1, -1},  {0, 0, 0, -1},
    };
    for (const auto& n : neighbours) {
        EXPECT_EQ(terrain->GetNeighbour(n.chunk, n.dx, n.dz), n.expected) << n.chunk << " " << n.dx << "," << n.dz;
    }
    // A path is stored with a closing slash, added only where it is lacking: "a" becomes "a/", and
    // "a/" does not become "a//". Code that joins file names to the path can then simply append.
    const struct {
        const char* in;
        const char* stored;
    } paths[] = {{"a", "a/"}, {"a/", "a/"}, {"", ""}};
    for (const auto& p : paths) {
        terrain->SetTexturePath(String(p.in));
        // EXPECT_STREQ treats a null pointer and an empty string as different, so a null text is
        // turned into an empty one before comparing.
        EXPECT_STREQ(terrain->GetTexturePath().GetText() ? terrain->GetTexturePath().GetText() : "", p.stored);
    }
}

// A chunk's vegetation table is keyed by layer index, so removing a layer has to drop its key and
// lower each later one. Otherwise the chunk's data would belong to the wrong layer.
TEST_F(TerrainObject, RemovingAVegetationLayerMovesLaterKeysDown) {
    std::unique_ptr<Terrain> terrain = Flat(2, 1, 0.0f);
    for (u32 l = 0; l < 3; ++l) {
        u32 index = 0;
        ASSERT_TRUE(terrain->AddVegetationLayer(index));
        // The loop counter is used as the table key further down, which only works if layers are
        // numbered in the order they are added.
        ASSERT_EQ(index, l);
        TerrainVegetationLayer* layer = terrain->GetVegetationLayer(index);
        // The link between layer and chunk is recorded on both sides: the layer lists chunk 1 and
        // has a mask for it, and the chunk has an entry under the layer's index.
        ASSERT_GE(layer->chunkIndices.Add(1u), 0);
        ASSERT_TRUE(layer->masks.AddKey(1u));
        TerrainChunk& chunk = terrain->GetChunkAt(1);
        ASSERT_TRUE(chunk.vegetation.AddKey(l));
        u32 at = 0;
        ASSERT_TRUE(chunk.vegetation.Find(l, &at));
        // The sort point's x carries the original layer number, so an entry can be recognised
        // after its key has changed.
        chunk.vegetation.GetValueAt(at).lastSortPoint = {static_cast<float>(l), 0, 0};
    }
    terrain->RemoveVegetationLayer(0);
    ASSERT_EQ(terrain->GetVegetationLayerCount(), 2u);
    const TerrainChunk& chunk = terrain->GetChunkAt(1);
    ASSERT_EQ(chunk.vegetation.GetCount(), 2u);
    for (u32 key = 0; key < 2; ++key) {
        u32 at = 0;
        ASSERT_TRUE(chunk.vegetation.Find(key, &at)) << key;
        // Former layers 1 and 2 now sit under keys 0 and 1, so key 0 must hold marker 1 and key 1
        // marker 2. Values that stayed behind while the keys moved would show up here.
        EXPECT_EQ(chunk.vegetation.GetValueAt(at).lastSortPoint.x, static_cast<float>(key + 1));
    }
}

TEST_F(TerrainObject, RemovingAMaterialLayerMovesLaterKeysDown) {
    std::unique_ptr<Terrain> terrain = Flat(2, 1, 0.0f);
    // Layers 0, 1 and 2 on chunk 1, layer 2 on chunk 0 too; each chunk's
    // value under a key is 10 + the layer.
    for (u32 l = 0; l < 3; ++l) {
        TerrainMaterialLayer* layer = terrain->AddMaterialLayer();
        ASSERT_NE(layer, nullptr);
        // Marks the layer with its original number, so the survivors can be told apart after
        // renumbering.
        layer->word0 = static_cast<u16>(l);
        // Chunk 1 is added before chunk 0, so layer 2 lists its chunks in descending order, and
        // the removal must cope with a list that is not sorted.
        for (u32 c : {1u, 0u}) {
            if (c == 0 && l != 2) {
                continue;
            }
            ASSERT_GE(layer->chunkIndices.Add(c), 0);
            ASSERT_TRUE(terrain->GetChunkAt(c).materialLayers.Add(l, static_cast<u8>(10 + l)));
        }
    }
    // Writes a chunk's table as "key:value " pairs in stored order, so that one string comparison
    // checks count, order and pairing together.
    const auto keys = [&](u32 c) {
        std::string text;
        const auto& table = terrain->GetChunkAt(c).materialLayers;
        for (u32 i = 0; i < table.GetCount(); ++i) {
            text += std::to_string(table.GetKeyAt(i)) + ":" + std::to_string(table.GetValueAt(i)) + " ";
        }
        return text;
    };
    // Index 3 equals the count, the first one out of range, and must change nothing.
    terrain->RemoveMaterialLayer(3);
    EXPECT_EQ(terrain->GetMaterialLayerCount(), 3u);
    terrain->RemoveMaterialLayer(0);
    ASSERT_EQ(terrain->GetMaterialLayerCount(), 2u);
    EXPECT_EQ(terrain->GetMaterialLayer(0)->word0, 1);
    EXPECT_EQ(terrain->GetMaterialLayer(1)->word0, 2);
    // Chunk 1 held 0:10 1:11 2:12. Layer 0 takes its entry along and the others drop by one,
    // giving 0:11 1:12. Chunk 0 had no entry for layer 0, yet its 2:12 must still become 1:12.
    EXPECT_EQ(keys(1), "0:11 1:12 ");
    EXPECT_EQ(keys(0), "1:12 ");
    // This is the former layer 2, now the last one, so no key needs to move: chunk 1 loses 1:12
    // and chunk 0 ends up empty.
    terrain->RemoveMaterialLayer(1);
    EXPECT_EQ(keys(1), "0:11 ");
    EXPECT_EQ(keys(0), "");
}

TEST_F(TerrainObject, RemovingAChunkOrALayerByIndexClosesTheGap) {
    std::unique_ptr<Terrain> terrain = Flat(3, 1, 0.0f);
    for (u32 l = 0; l < 3; ++l) {
        u32 index = 0;
        ASSERT_TRUE(terrain->AddHeightLayer(index));
        // Tags each layer with its original number, as the curve layers below are tagged, to show
        // which ones survive.
        terrain->GetHeightLayer(index)->byte0 = static_cast<u8>(l);
        ASSERT_GE(terrain->GetHeightLayer(index)->chunkIndices.Add(2u), 0);
        TerrainCurveLayer* curves = terrain->AddCurveLayer();
        ASSERT_NE(curves, nullptr);
        curves->byte0 = static_cast<u8>(l);
        ASSERT_NE(terrain->AddCurve(l), nullptr);
    }
    // Object pointer and left edge identify the last chunk once it has moved to another index.
    const Object* last = terrain->GetChunkAt(2).GetObject();
    const float lastX = terrain->GetChunkAt(2).boundsMin.x;

    // Past the count: nothing.
    terrain->RemoveChunk(3);
    terrain->RemoveHeightLayer(3);
    terrain->RemoveCurveLayer(3);
    EXPECT_EQ(terrain->GetChunkCount(), 3u);
    EXPECT_EQ(terrain->GetHeightLayerCount(), 3u);
    EXPECT_EQ(terrain->GetCurveLayerCount(), 3u);

    terrain->RemoveChunk(0);
    ASSERT_EQ(terrain->GetChunkCount(), 2u);
    // The old chunk 2 is now at index 1 and must have brought the same object and bounds with it,
    // not a newly made object.
    EXPECT_EQ(terrain->GetChunkAt(1).GetObject(), last);
    EXPECT_EQ(terrain->GetChunkAt(1).boundsMin.x, lastX);
    // The layers' chunk indices are not renumbered.
    EXPECT_EQ(terrain->GetHeightLayer(0)->chunkIndices[0], 2u);

    // The middle layer goes first and then the front one: tags 0 1 2 become 0 2 and then 2. The
    // survivor has therefore been moved down twice.
    for (u32 removed : {1u, 0u}) {
        terrain->RemoveHeightLayer(removed);
        terrain->RemoveCurveLayer(removed);
    }
    ASSERT_EQ(terrain->GetHeightLayerCount(), 1u);
    ASSERT_EQ(terrain->GetCurveLayerCount(), 1u);
    EXPECT_EQ(terrain->GetHeightLayer(0)->byte0, 2);
    EXPECT_EQ(terrain->GetCurveLayer(0)->byte0, 2);
    // The remaining curve layer must still own the curve added to it before the moves.
    EXPECT_NE(terrain->GetCurve(0, 0), nullptr);
}

TEST_F(TerrainObject, ClearForgetsTheSceneAndTheTextureFolder) {
    std::unique_ptr<Terrain> terrain = Flat(2, 2, 0.0f);
    // Aligned storage that merely supplies a non-null address. No Scene is constructed in it, so
    // the test relies on SetScene and Clear not reading through the pointer.
    alignas(16) static char place[16];
    terrain->SetScene(reinterpret_cast<Scene*>(place));
    terrain->SetTexturePath(String("Textures/Terrain"));
    ASSERT_NE(terrain->AddMaterialLayer(), nullptr);
    terrain->Clear();
    EXPECT_EQ(terrain->GetScene(), nullptr);
    EXPECT_EQ(terrain->GetTexturePath().GetTextLength(), 0u);
    EXPECT_EQ(terrain->GetChunkCount(), 0u);
    EXPECT_EQ(terrain->GetMaterialLayerCount(), 0u);
}

TEST_F(TerrainObject, AddedChunkHasABoxAndAnObject) {
    Terrain terrain;
    // Starts at 7 so that the 0 expected below must have been written by AddChunk.
    u32 index = 7;
    ASSERT_TRUE(terrain.AddChunk(index));
    EXPECT_EQ(index, 0u);
    const TerrainChunk& chunk = terrain.GetChunkAt(0);
    EXPECT_EQ(chunk.boundsMin.x, -16.0f);
    EXPECT_EQ(chunk.boundsMax.y, 16.0f);
    ASSERT_NE(chunk.GetObject(), nullptr);
    // Both bits of the mask have to be set; other attribute kinds may be present as well.
    EXPECT_EQ(chunk.GetObject()->GetAttributeKinds() & 0x90u, 0x90u);
    EXPECT_EQ(chunk.GetObject()->GetReferenceCount(), 1);
}

TEST_F(TerrainObject, ChunkBoundsKeepTheTopWhenTheHighestChunkLowers) {
    std::unique_ptr<Terrain> terrain = Flat(2, 1, 0.0f);
    // The steps build on each other, starting from two chunks at height 0. After step three the
    // real top is 1, but the box keeps 5, since lowering the highest chunk does not trigger a
    // recompute. In step four chunk 1 leaves the bottom at -2, which does trigger one, and the
    // outdated top goes with it: the box becomes 0.5 to 1.
    const struct {
        u32 chunk;
        float height;
        float boxLow, boxHigh;
    } steps[] = {
        {0, 5.0f, 0.0f, 5.0f},    // above the top: recomputed
        {1, -2.0f, -2.0f, 5.0f},  // below the bottom: recomputed
        {0, 1.0f, -2.0f, 5.0f},   // the highest chunk lowers: the top stays
        {1, 0.5f, 0.5f, 1.0f},    // it left the bottom: recomputed
    };
    for (const auto& step : steps) {
        // The samples must change first, because UpdateChunkBounds derives the chunk's own box
        // from them.
        terrain->GetChunkAt(step.chunk).heightGrid.Fill(step.height, {0.0f, 1.0f, 0.0f});
        terrain->UpdateChunkBounds(step.chunk);
        EXPECT_EQ(terrain->GetChunkAt(step.chunk).boundsMax.y, step.height);
        EXPECT_EQ(terrain->GetBoundingBox().min.y, step.boxLow) << step.chunk << " " << step.height;
        EXPECT_EQ(terrain->GetBoundingBox().max.y, step.boxHigh) << step.chunk << " " << step.height;
        // The tree must agree with the terrain even while the top is the retained one, not the
        // chunks' true maximum.
        EXPECT_EQ(terrain->GetChunkTree().GetBounds().max.y, terrain->GetBoundingBox().max.y);
    }
}

TEST_F(TerrainObject, CollectsNodeTexturesAndModelsOnce) {
    std::unique_ptr<Terrain> terrain = Flat(2, 2, 0.0f);
    // In a 2 by 2 grid node 0 is the root and nodes 1 to 4 are leaves. Both nodes get a name but
    // no loaded texture, which is why the root contributes nothing to the lists below.
    terrain->GetChunkTree().SetNodeTextureName(1, 0, String("tiles/leaf"));
    terrain->GetChunkTree().SetNodeTextureName(0, 1, String("tiles/root"));
    const struct {
        i32 type;
        bool flaggedOnly;
        u32 flags;
        u32 listed;
    } cases[] = {
        {Resource::kAllTypes, false, 0, 1},  // the non-root name; roots list loaded textures only
        {23, false, 0, 0},                   // height maps only
        {Resource::kAllTypes, true, 0, 0},   // never streamed names
        {Resource::kAllTypes, false, 0x80, 0},
    };
    for (const auto& c : cases) {
        terrain->SetFlags(c.flags);
        // A new list for each case, so that the counts do not add up across the table.
        ResourceReferenceList list;
        EXPECT_EQ(terrain->CollectDependencies(c.type, list, c.flaggedOnly, false), c.listed != 0);
        EXPECT_EQ(list.GetCount(), c.listed) << c.type << " " << c.flaggedOnly << " " << c.flags;
    }

    // One model is shared by two layers, and each layer is given its own reference. With the
    // test's own, the count goes from 1 to 3.
    ObjectModel* model = MEM_NEW(kMemoryTagObjects, ObjectModel);
    for (u32 l = 0; l < 2; ++l) {
        u32 index = 0;
        ASSERT_TRUE(terrain->AddVegetationLayer(index));
        terrain->GetVegetationLayer(index)->kind = TerrainVegetationLayer::kKindModel;
        terrain->GetVegetationLayer(index)->model = model;
        model->AddRef();
    }
    ObjectModelList models;
    EXPECT_TRUE(terrain->CollectModels(0xFFFFFFFFu, models));
    ASSERT_EQ(models.GetCount(), 1u);
    // The model is already listed, so the second pass adds nothing and reports that by returning
    // false.
    EXPECT_FALSE(terrain->CollectModels(0xFFFFFFFFu, models));
    EXPECT_EQ(models.GetCount(), 1u);
    terrain.reset();
    // Destroying the terrain gives back both layer references. The model list is still in scope,
    // so a count of 1 also shows that it holds no reference of its own.
    EXPECT_EQ(model->GetReferenceCount(), 1);
    model->Release();
}

TEST_F(TerrainObject, CopyTakesTheTerrainButNotItsSettingsOfTheMoment) {
    std::unique_ptr<Terrain> source = Flat(2, 2, 2.0f);
    // The settings are given distinctive values so that those the copy takes over can be told from
    // those it leaves at their defaults.
    source->SetFlags(0x42);
    source->SetColour(1, 0x01020304u);
    source->SetSettingWord(2, 5);
    source->SetTexturePath(String("textures"));
    source->SetLODSwitchThreshold(0.125f);
    source->SetSecondaryLODThreshold(9);
    // Written to the chunk, not to the tree. The copy's tree has to pick it up for leaf 4, which
    // stands for chunk 3 because node 0 is the root.
    source->GetChunkAt(3).textureName0.SetText("tiles/3");
    u32 index = 0;
    ASSERT_TRUE(source->AddVegetationLayer(index));
    ASSERT_TRUE(source->AddHeightLayer(index));
    TerrainCurveLayer* curves = source->AddCurveLayer();
    ASSERT_NE(curves, nullptr);
    curves->name.SetText("road");

    Terrain copy;
    ASSERT_TRUE(copy.CopyFrom(*source));
    EXPECT_EQ(copy.GetChunkCount(), 4u);
    EXPECT_EQ(copy.GetFlags(), 0x42u);
    EXPECT_EQ(copy.GetColour(1), 0x01020304u);
    EXPECT_EQ(copy.GetSettingWord(2), 5);
    EXPECT_EQ(copy.GetVegetationLayerCount(), 1u);
    EXPECT_EQ(copy.GetHeightLayerCount(), 1u);
    ASSERT_EQ(copy.GetCurveLayerCount(), 1u);
    EXPECT_STREQ(copy.GetCurveLayer(0)->name.GetText(), "road");
    // From here on come the settings that stay behind: the texture path, the secondary threshold
    // and the stored LOD switch threshold. The copied tree nevertheless runs with the source's
    // 0.125.
    EXPECT_TRUE(copy.GetTexturePath().IsEmpty());
    EXPECT_EQ(copy.GetSecondaryLODThreshold(), 1);
    EXPECT_EQ(copy.GetStoredLODSwitchThreshold(), 0.5f);
    EXPECT_EQ(copy.GetChunkTree().GetLODThreshold(), 0.125f) << "the tree takes the other's live threshold";
    const TerrainChunkTree& tree = copy.GetChunkTree();
    // One root and four leaves.
    ASSERT_EQ(tree.GetNodeCount(), 5u);
    for (u32 i = 0; i < 4; ++i) {
        EXPECT_EQ(copy.GetChunkAt(i).flags & TerrainChunk::kChangeFlags, 0u) << "the tree took the changes";
    }
    EXPECT_STREQ(tree.GetNode(4)->textureName0.GetText(), "tiles/3");
    float height = 0.0f;
    // The point (10, 10) lies in chunk 3, which covers 0 to 32 on both axes, so the answer depends
    // on that chunk's samples having been copied.
    EXPECT_TRUE(copy.GetHeightAt(10.0f, 10.0f, &height));
    EXPECT_FLOAT_EQ(height, 2.0f);
}

TEST_F(TerrainObject, VegetationLayerSettersReachTheLayer) {
    Terrain terrain;
    u32 index = 0;
    ASSERT_TRUE(terrain.AddVegetationLayer(index));
    terrain.SetVegetationLayerHidden(0, true);
    terrain.SetVegetationLayerParameterA(0, 40);
    terrain.SetVegetationLayerParameterB(0, 3);
    // Past the count: nothing.
    terrain.SetVegetationLayerHidden(1, true);
    terrain.SetVegetationLayerParameterA(1, 41);
    // The reference stays usable because no layer is added or removed afterwards, and the second
    // flag check reads the new value through it.
    const TerrainVegetationLayer& layer = *terrain.GetVegetationLayer(0);
    EXPECT_EQ(layer.flags, TerrainVegetationLayer::kFlagHidden);
    EXPECT_EQ(layer.parameterA, 40u);
    EXPECT_EQ(layer.parameterB, 3);
    terrain.SetVegetationLayerHidden(0, false);
    EXPECT_EQ(layer.flags, 0);
    EXPECT_EQ(terrain.GetVegetationLayerCount(), 1u);
}

TEST_F(TerrainObject, RaysHitTheSampledSurface) {
    std::unique_ptr<Terrain> terrain = Flat(2, 2, 1.0f);
    // Each row gives the start and end of a segment and the distance from its start. The first
    // falls from y 6 to the surface at 1, which is 5. The second descends at 45 degrees from (-20,
    // 11): it drops 10 while moving 10 along x, hence 10 times the root of 2.
    const struct {
        Segment segment;
        bool hits;
        float distance;
    } rays[] = {
        {{{5, 6, 5}, {5, -4, 5}}, true, 5.0f},    {{{-20, 11, 0}, {20, -29, 0}}, true, 10.0f * std::sqrt(2.0f)},
        {{{5, 6, 5}, {5, 2, 5}}, false, 0.0f},     // stops above
        {{{50, 6, 5}, {50, -4, 5}}, false, 0.0f},  // off the terrain
        {{{5, -6, 5}, {5, -4, 5}}, false, 0.0f},   // under it
    };
    for (const auto& ray : rays) {
        // The result is a squared distance, so its root is taken before comparing. It is checked
        // only for hits; nothing is asserted about it on a miss.
        float distanceSquared = -1.0f;
        EXPECT_EQ(terrain->IntersectRay(ray.segment, distanceSquared), ray.hits);
        if (ray.hits) {
            EXPECT_NEAR(std::sqrt(distanceSquared), ray.distance, 2e-3f);
        }
    }
}

}  // namespace

// A terrain that outlives the factory its chunk objects came from: the
// objects went with the factory, and the chunks neither read nor release
// them again.
TEST(TerrainChunkObject, ATerrainMayOutliveItsObjectFactory) {
    {
        auto terrain = std::make_unique<Terrain>();
        {
            // The inner scope makes the factory go first, the reverse of the order in the fixture
            // tests.
            ObjectFactory objects;
            for (int i = 0; i < 2; ++i) {
                u32 index = 0;
                ASSERT_TRUE(terrain->AddChunk(index));
            }
            ASSERT_NE(terrain->GetChunkAt(0).GetObject(), nullptr);
            // Shows that both chunk objects really came from this factory, without which the null
            // checks below would prove little.
            EXPECT_EQ(objects.GetPooledCount(), 2u);
        }
        EXPECT_EQ(terrain->GetChunkAt(0).GetObject(), nullptr);
        EXPECT_EQ(terrain->GetChunkAt(1).GetObject(), nullptr);
        // Resizing a chunk normally involves its object, so this must work without one. The
        // terrain's own destruction follows at the end of the scope, also with the objects gone.
        terrain->GetChunkAt(0).SetBox({{0.0f, 0.0f, 0.0f}, {32.0f, 4.0f, 32.0f}});
    }
}
