/*
 * Checks how a Terrain turns into bytes and back, using files held in memory. Input comes from the
 * support code's terrain writer or from an earlier save. It goes through the fixture's load helper
 * and is judged by the terrain's getters, the log and the bytes of a new save. The cases run from
 * a fixed dump of an empty terrain, through older versions and round trips, to data that must be
 * refused or repaired. A save changes the terrain it is given, so the order of edits, saves and
 * comparisons matters.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "EngineCore/HighLevel/Object/ObjectFactory.h"
#include "EngineCore/HighLevel/Terrain/Terrain.h"
#include "EngineCore/LowLevel/Core/Files/File.h"
#include "support/ByteHelpers.h"
#include "support/LogRecorder.h"
#include "support/MemoryFile.h"
#include "support/TerrainWriter.h"

namespace tw = terrain_writer;

namespace {

// The rows hold 1 + 4 + 24 + 13 + 6 + 22 + 6 + 6 + 8 + 4 = 94 bytes, the size checked before the
// text is compared. Hex letters must be upper case to match UpperHex.
constexpr const char* kEmptyGolden =
    "27"
    "25000000"
    "000000000000000000000000000000000000000000000000"
    "00000000000020000400040004"
    "020000000000"
    "12000000FF000000FF404040FF808080FF0000000000"
    "020000000000"
    "020000000000"
    "0400000000000000"
    "00000000";

class TerrainFileForm : public ::testing::Test {
protected:
    // The terrain is not const because a save writes the averaged seams back into it. The checks
    // are EXPECT since gtest's ASSERT macros cannot be used in a function that returns a value.
    static std::string Saved(Terrain& terrain) {
        File file;
        EXPECT_TRUE(OpenMemoryFile(file, ""));
        EXPECT_TRUE(terrain.Save(file));
        return MemoryFileBytes(file);
    }
    static bool Loaded(Terrain& terrain, const std::string& bytes, u32* left = nullptr) {
        File file;
        EXPECT_TRUE(OpenMemoryFile(file, bytes));
        const bool ok = terrain.Load(file);
        // The count is handed out after a failed load too. Callers preset it to 1, so reading 0
        // proves both that it was written and that the loader consumed the whole file.
        if (left != nullptr) {
            *left = file.GetBytesLeft();
        }
        return ok;
    }
    // Two chunks of 32 side by side along x, resolution 3, heights h0 and h1.
    static tw::TerrainFile TwoChunks(u8 version, float h0, float h1) {
        tw::TerrainFile file;
        file.version = version;
        file.boundsMin[0] = -32.0f;
        file.boundsMin[2] = -16.0f;
        file.boundsMax[0] = 32.0f;
        file.boundsMax[2] = 16.0f;
        file.columns = 2;
        file.rows = 1;
        for (int c = 0; c < 2; ++c) {
            tw::Chunk chunk;
            chunk.boundsMin[0] = c == 0 ? -32.0f : 0.0f;
            chunk.boundsMax[0] = c == 0 ? 0.0f : 32.0f;
            chunk.grid.resolution = 3;
            // Nine samples are 3 x 3, all at one height, so different h0 and h1 leave a step at
            // the shared edge x = 0.
            chunk.grid.heights.assign(9, c == 0 ? h0 : h1);
            file.chunks.push_back(chunk);
        }
        return file;
    }

    // Built with the fixture, so it exists before a test body makes its first Terrain and outlives
    // the Terrains local to that body.
    ObjectFactory objects;
};

TEST_F(TerrainFileForm, EmptyTerrainSavesTheGoldenAndReadsBackEmpty) {
    Terrain terrain;
    const std::string bytes = Saved(terrain);
    EXPECT_EQ(bytes.size(), 94u);
    EXPECT_EQ(UpperHex(bytes), kEmptyGolden);
    Terrain back;
    LogRecorder log;
    u32 left = 1;
    ASSERT_TRUE(Loaded(back, bytes, &left));
    EXPECT_EQ(left, 0u);
    EXPECT_EQ(back.GetChunkCount(), 0u);
    EXPECT_EQ(back.GetChunkTree().GetChunkSize(), 0u);
    float height = 0.0f;
    EXPECT_FALSE(back.GetHeightAt(0.0f, 0.0f, &height));
    EXPECT_EQ(log.Count("Terrain loaded (0 chunks, 0 nodes, 0 levels)"), 1);
}

TEST_F(TerrainFileForm, EveryVersionLoadsWhatItHolds) {
    // The versions lie on both sides of each limit tested below: 12, 26, 31, 34, 38 and the step
    // from 38 to 39. A change to a limit in the loader needs a version on either side of it here.
    const u8 versions[] = {10, 25, 30, 32, 38, 39};
    for (u8 v : versions) {
        tw::TerrainFile spec = TwoChunks(v, 1.0f, 1.0f);
        spec.colours[0] = 0x11111111u;
        spec.colours[1] = 0x22222222u;
        spec.quads = 16;
        spec.words[0] = 5;
        spec.words[2] = 7;
        spec.flags = 0x10;
        // The explicit length 2 keeps the zero byte, which a plain C string would stop at. The
        // text after it has to be passed over by the loader, or the check for 0 bytes left fails.
        spec.curves = std::string("\x05\x00", 2) + "skipped";
        Terrain terrain;
        u32 left = 1;
        ASSERT_TRUE(Loaded(terrain, tw::TerrainFileBytes(spec), &left)) << int(v);
        EXPECT_EQ(left, 0u) << int(v);
        EXPECT_EQ(terrain.GetChunkCount(), 2u) << int(v);
        EXPECT_EQ(terrain.GetChunkColumns(), 2u) << int(v);
        EXPECT_EQ(terrain.GetChunkRows(), 1u) << int(v);
        EXPECT_EQ(terrain.GetBoundingBox().max.x, 32.0f) << int(v);
        EXPECT_EQ(terrain.GetColour(0), v >= 26 ? 0x11111111u : 0x000000FFu) << int(v);
        EXPECT_EQ(terrain.GetColour(1), 0x22222222u) << int(v);
        EXPECT_EQ(terrain.GetNodeMeshQuads(), v >= 31 ? 16 : 32) << int(v);
        EXPECT_EQ(terrain.GetSettingWord(0), v >= 34 ? 5 : 1024) << int(v);
        EXPECT_EQ(terrain.GetSettingWord(2), v >= 38 ? 7 : 1024) << int(v);
        // Up to version 38 the loader adds bit 0x100 to the stored flags, so 0x10 becomes 0x110;
        // version 39 takes the word as stored.
        EXPECT_EQ(terrain.GetFlags(), v <= 38 ? 0x110u : 0x10u) << int(v);
        // Before version 12 the tree is built; after, it is as stored (none).
        EXPECT_EQ(terrain.GetChunkTree().GetNodeCount(), v < 12 ? 2u : 0u) << int(v);
        float height = 0.0f;
        EXPECT_TRUE(terrain.GetHeightAt(-10.0f, 0.0f, &height)) << int(v);
        EXPECT_FLOAT_EQ(height, 1.0f) << int(v);
    }
}

TEST_F(TerrainFileForm, CurrentRoundTripKeepsWhatIsStored) {
    tw::TerrainFile spec = TwoChunks(39, 1.0f, 1.0f);
    Terrain terrain;
    ASSERT_TRUE(Loaded(terrain, tw::TerrainFileBytes(spec)));
    // The written file holds no tree and a version 39 load does not build one, so without this
    // call the saved terrain would have 0 nodes instead of the 2 expected after loading.
    ASSERT_TRUE(terrain.BuildChunkTree());
    // Bit 0x100 is clear in this value, so the round trip also shows that a current file does not
    // get the bit that older versions gain on load.
    terrain.SetFlags(0x12345610u);
    terrain.SetColour(2, 0xABCDEF01u);
    terrain.SetSettingWord(1, 99);
    u32 index = 0;
    ASSERT_TRUE(terrain.AddVegetationLayer(index));
    terrain.GetVegetationLayer(index)->kind = 2;
    terrain.GetVegetationLayer(index)->label.SetText("reeds");
    ASSERT_GE(terrain.GetVegetationLayer(index)->chunkIndices.Add(1u), 0);
    ASSERT_TRUE(terrain.GetVegetationLayer(index)->masks.AddKey(1u));
    ASSERT_TRUE(terrain.GetChunkAt(1).vegetation.AddKey(0u));
    // Height, material and curve layers are added to show that they do not come back: the loaded
    // terrain must report 0 of each, while the vegetation layer survives.
    ASSERT_TRUE(terrain.AddHeightLayer(index));
    ASSERT_NE(terrain.AddMaterialLayer(), nullptr);
    ASSERT_NE(terrain.AddCurveLayer(), nullptr);
    const std::string bytes = Saved(terrain);

    Terrain back;
    LogRecorder log;
    ASSERT_TRUE(Loaded(back, bytes));
    EXPECT_EQ(log.Count("Terrain loaded (2 chunks, 2 nodes, 1 levels)"), 1);
    EXPECT_EQ(back.GetFlags(), 0x12345610u);
    EXPECT_EQ(back.GetColour(2), 0xABCDEF01u);
    EXPECT_EQ(back.GetSettingWord(1), 99);
    ASSERT_EQ(back.GetVegetationLayerCount(), 1u);
    EXPECT_STREQ(back.GetVegetationLayer(0)->label.GetText(), "reeds");
    EXPECT_TRUE(back.GetChunkAt(1).vegetation.Find(0, nullptr)) << "the layer's chunk gets its key";
    EXPECT_EQ(back.GetHeightLayerCount(), 0u);
    EXPECT_EQ(back.GetMaterialLayerCount(), 0u);
    EXPECT_EQ(back.GetCurveLayerCount(), 0u);
    EXPECT_EQ(back.GetChunkTree().GetNodeCount(), 2u);
    // Saving again gives the same bytes, less the three layer lists.
    Terrain expected;
    ASSERT_TRUE(Loaded(expected, bytes));
    EXPECT_EQ(UpperHex(Saved(back)), UpperHex(Saved(expected)));
    // The loaded terrain has none of these layers, so the original must drop them before the two
    // can save to equal bytes.
    terrain.RemoveAllHeightLayers();
    terrain.ClearMaterialLayers();
    terrain.ClearCurveLayers();
    // A load builds the roots' meshes and loads their textures.
    ::TerrainChunkTree& tree = terrain.GetChunkTree();
    for (u32 r = 0; r < tree.GetRootCount(); ++r) {
        tree.BuildNodeMesh(static_cast<u32>(tree.GetRoot(r)));
        tree.LoadNodeTextures(static_cast<u32>(tree.GetRoot(r)));
    }
    EXPECT_EQ(UpperHex(Saved(back)), UpperHex(Saved(terrain)));
}

TEST_F(TerrainFileForm, SavingStitchesTheSeams) {
    tw::TerrainFile spec = TwoChunks(39, 1.0f, 3.0f);
    Terrain terrain;
    ASSERT_TRUE(Loaded(terrain, tw::TerrainFileBytes(spec)));
    // The two normals lean towards +x and -x by the same amount. Their sum is (0, 2s, 0), which
    // normalises to straight up, the value expected on the seam.
    const float s = 1.0f / std::sqrt(2.0f);
    terrain.GetChunkAt(0).heightGrid.Fill(1.0f, {s, s, 0.0f});
    terrain.GetChunkAt(1).heightGrid.Fill(3.0f, {-s, s, 0.0f});
    const std::string bytes = Saved(terrain);
    Terrain back;
    ASSERT_TRUE(Loaded(back, bytes));
    // The saved terrain is checked as well as the reloaded one, because stitching has to change
    // the samples in memory and not just the bytes written.
    for (const Terrain* t : {&terrain, &back}) {
        const TerrainHeightGrid& left = t->GetChunkAt(0).heightGrid;
        const TerrainHeightGrid& right = t->GetChunkAt(1).heightGrid;
        for (u32 a = 0; a < 3; ++a) {
            // With resolution 3, column 2 is the left chunk's last and meets the right chunk's
            // column 0. Both take the mean, (1 + 3) / 2 = 2.
            EXPECT_FLOAT_EQ(left.GetHeight(a, 2), 2.0f) << a;
            EXPECT_FLOAT_EQ(right.GetHeight(a, 0), 2.0f) << a;
            EXPECT_FLOAT_EQ(left.GetHeight(a, 0), 1.0f) << "inner samples stay";
            const Vector3 l = left.GetNormal(a, 2);
            const Vector3 r = right.GetNormal(a, 0);
            EXPECT_NEAR(l.x, r.x, 1e-6f);
            EXPECT_NEAR(l.y, r.y, 1e-6f);
            EXPECT_NEAR(l.x, 0.0f, 1e-2f);
            EXPECT_NEAR(l.y, 1.0f, 1e-2f);
        }
    }
}

TEST_F(TerrainFileForm, CorruptDataFailsAndClears) {
    const std::string good = tw::TerrainFileBytes(TwoChunks(39, 1.0f, 1.0f));
    tw::TerrainFile tooMany = TwoChunks(39, 1.0f, 1.0f);
    tooMany.spoiledChunkCount = 60000;
    tw::TerrainFile badTree = TwoChunks(39, 1.0f, 1.0f);
    badTree.tree = std::string("\x01\x00\x00\x00\xFF\xFF", 6);  // 65535 nodes in 2 bytes
    // The first two cases cut the file near its end and near its start; the other two keep its
    // length plausible but claim more chunks or nodes than there are bytes for.
    const std::string cases[] = {good.substr(0, good.size() - 40), good.substr(0, 30), tw::TerrainFileBytes(tooMany),
                                 tw::TerrainFileBytes(badTree)};
    for (const std::string& bytes : cases) {
        Terrain terrain;
        LogRecorder log;
        EXPECT_FALSE(Loaded(terrain, bytes)) << bytes.size();
        EXPECT_EQ(log.CountPrefix("Trying to load corrupted resource file '"), 1) << bytes.size();
        // A load that stops halfway must not leave the chunks or nodes read so far.
        EXPECT_EQ(terrain.GetChunkCount(), 0u);
        EXPECT_EQ(terrain.GetChunkTree().GetNodeCount(), 0u);
    }
}

TEST_F(TerrainFileForm, AnInvalidTreeIsRebuiltFromTheChunks) {
    tw::TerrainFile spec = TwoChunks(39, 1.0f, 1.0f);
    // One root, one leaf naming chunk 9.
    spec.tree = std::string("\x01\x00\x00\x00\x01\x00", 6);
    AppendU32LE(spec.tree, 0xFFFFFFFFu);
    AppendU32LE(spec.tree, 9);
    AppendU32LE(spec.tree, 0);
    Terrain terrain;
    LogRecorder log;
    // This tree can be read in full but names a chunk beyond the two that exist. The load
    // therefore succeeds, unlike the node count above that overruns the file, and the tree is
    // replaced by one with 2 nodes.
    ASSERT_TRUE(Loaded(terrain, tw::TerrainFileBytes(spec)));
    EXPECT_EQ(log.CountPrefix("Terrain quadtree section discarded"), 1);
    EXPECT_EQ(terrain.GetChunkTree().GetNodeCount(), 2u);
}

}  // namespace
