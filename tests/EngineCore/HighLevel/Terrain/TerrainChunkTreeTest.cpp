/*
 * Tests the quadtree over a terrain's chunks: building, saving, loading, copying, passing on chunk
 * changes and assigning sectors. Grid lays out square chunks in rows, BuildChunkTree puts leaves
 * over them, and inner nodes group four children. A leaf shares its chunk's Object, while an inner
 * node has one of its own. Links between nodes are indices into one node array, so the loading
 * tests patch or build the bytes by hand to show that a section with bad links is thrown away as a
 * whole, with the reason logged.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "EngineCore/HighLevel/Object/Object.h"
#include "EngineCore/HighLevel/Object/ObjectFactory.h"
#include "EngineCore/HighLevel/Terrain/Terrain.h"
#include "EngineCore/HighLevel/Terrain/TerrainChunkTree.h"
#include "EngineCore/LowLevel/Core/Files/File.h"
#include "support/ByteHelpers.h"
#include "support/LogRecorder.h"
#include "support/MemoryFile.h"

namespace {

// The fixture has the name of the class under test and hides it in the test bodies, so the
// engine's class is written ::TerrainChunkTree throughout.
class TerrainChunkTree : public ::testing::Test {
protected:
    // columns x rows chunks of 32 units from the origin, chunk x + z * columns.
    std::unique_ptr<Terrain> Grid(u32 columns, u32 rows) {
        auto terrain = std::make_unique<Terrain>();
        for (u32 z = 0; z < rows; ++z) {
            for (u32 x = 0; x < columns; ++x) {
                u32 index = 0;
                EXPECT_TRUE(terrain->AddChunk(index));
                const float x0 = 32.0f * static_cast<float>(x);
                const float z0 = 32.0f * static_cast<float>(z);
                terrain->GetChunkAt(index).SetBox({{x0, -1.0f, z0}, {x0 + 32.0f, 1.0f, z0 + 32.0f}});
            }
        }
        terrain->ComputeBounds();
        return terrain;
    }

    // The tree is not const because Save also refreshes the inner nodes' bounds from their
    // children.
    static std::string Saved(::TerrainChunkTree& tree) {
        File file;
        EXPECT_TRUE(OpenMemoryFile(file, ""));
        EXPECT_TRUE(tree.Save(file));
        return MemoryFileBytes(file);
    }

    // Chunks covered by the tree's leaves, each once per leaf.
    static std::vector<int> LeafChunks(const ::TerrainChunkTree& tree) {
        std::vector<int> chunks;
        for (u32 i = 0; i < tree.GetNodeCount(); ++i) {
            if (tree.GetNode(i)->IsLeaf()) {
                chunks.push_back(tree.GetNode(i)->chunk);
            }
        }
        return chunks;
    }

    ObjectFactory objects;
};

TEST_F(TerrainChunkTree, BuildsRootsOverSquareBlocks) {
    struct Case {
        u32 columns, rows, roots, nodes, depth;
    };
    // A block's side is the smaller of the two chunk counts, and each whole block gets a root. 8 x
    // 8 is one block with 64 + 16 + 4 + 1 = 85 nodes in 4 levels; 4 x 16 is four blocks with 16 +
    // 4 + 1 = 21 nodes apiece. 2 x 1 gives two roots that are leaves. A node count of 0 skips the
    // node, depth and log checks.
    const Case cases[] = {{8, 8, 1, 85, 4}, {4, 16, 4, 84, 3}, {3, 8, 2, 0, 0}, {2, 1, 2, 2, 1}};
    for (const Case& c : cases) {
        std::unique_ptr<Terrain> terrain = Grid(c.columns, c.rows);
        ASSERT_EQ(terrain->GetChunkColumns(), c.columns);
        ASSERT_EQ(terrain->GetChunkRows(), c.rows);
        LogRecorder log;
        ASSERT_TRUE(terrain->BuildChunkTree());
        const ::TerrainChunkTree& tree = terrain->GetChunkTree();
        EXPECT_EQ(tree.GetRootCount(), c.roots) << c.columns << "x" << c.rows;
        EXPECT_EQ(tree.GetChunkSize(), 32u);
        if (c.nodes != 0) {
            EXPECT_EQ(tree.GetNodeCount(), c.nodes) << c.columns << "x" << c.rows;
            EXPECT_EQ(tree.GetDepth(), c.depth) << c.columns << "x" << c.rows;
            EXPECT_EQ(log.Count("Terrain quadtree built : " + std::to_string(c.nodes) +
                                " nodes (total depth : " + std::to_string(c.depth) + ")"),
                      1);
        }
    }
    // 3 x 8: blocks of three cover rows 0-5, with one warning.
    LogRecorder log;
    std::unique_ptr<Terrain> terrain = Grid(3, 8);
    ASSERT_TRUE(terrain->BuildChunkTree());
    EXPECT_EQ(log.CountPrefix("Terrain quadtree blocks of 3 chunks"), 1);
    for (int chunk : LeafChunks(terrain->GetChunkTree())) {
        EXPECT_LT(chunk, 18) << "rows 6 and 7 belong to no node";
    }
}

TEST_F(TerrainChunkTree, NodesFollowTheSplitOrder) {
    std::unique_ptr<Terrain> terrain = Grid(2, 2);
    Object* chunkObject = terrain->GetChunkAt(3).GetObject();
    ASSERT_NE(chunkObject, nullptr);
    // Taken before the build, so that the leaf's reference and its release by Clear stand out from
    // those already there.
    const i32 before = chunkObject->GetReferenceCount();
    ASSERT_TRUE(terrain->BuildChunkTree());
    const ::TerrainChunkTree& tree = terrain->GetChunkTree();
    ASSERT_EQ(tree.GetNodeCount(), 5u);
    const TerrainChunkNode* root = tree.GetNode(0);
    // Low z low x, high z low x, low z high x, high both.
    const int expected[4] = {0, 2, 1, 3};
    // Chunk indices are x + 2 * z. The split steps through z first and x second, which gives 0, 2,
    // 1, 3.
    for (u32 c = 0; c < 4; ++c) {
        const TerrainChunkNode* child = tree.GetNode(static_cast<u32>(root->children[c]));
        ASSERT_NE(child, nullptr);
        EXPECT_EQ(child->chunk, expected[c]);
        EXPECT_EQ(child->parent, 0);
        EXPECT_EQ(child->level, 0);
        EXPECT_EQ(child->object, terrain->GetChunkAt(static_cast<u32>(expected[c])).GetObject());
    }
    EXPECT_EQ(root->level, 1);
    EXPECT_EQ(root->bounds.min.x, 0.0f);
    EXPECT_EQ(root->bounds.max.z, 64.0f);
    ASSERT_NE(root->object, nullptr);
    // Starts off zero so that the expected y of 0 must come from the call. The root's own object
    // sits at the centre of its bounds: (0 + 64) / 2 = 32.
    Vector3 at = {1, 1, 1};
    root->object->GetTransform().GetGlobalTranslation(at);
    EXPECT_EQ(at.x, 32.0f);
    EXPECT_EQ(at.y, 0.0f);
    EXPECT_EQ(at.z, 32.0f);
    EXPECT_EQ(chunkObject->GetReferenceCount(), before + 1) << "the leaf holds one more reference";
    terrain->GetChunkTree().Clear();
    EXPECT_EQ(chunkObject->GetReferenceCount(), before);
    EXPECT_EQ(terrain->GetChunkTree().GetNodeCount(), 0u);
}

TEST_F(TerrainChunkTree, BuildWithoutChunksFails) {
    Terrain terrain;
    EXPECT_FALSE(terrain.BuildChunkTree());
    EXPECT_EQ(terrain.GetChunkTree().GetNodeCount(), 0u);
    ::TerrainChunkTree tree;
    EXPECT_FALSE(tree.Build(nullptr));
}

TEST_F(TerrainChunkTree, SaveAndLoadKeepTheNodes) {
    std::unique_ptr<Terrain> terrain = Grid(2, 2);
    ASSERT_TRUE(terrain->BuildChunkTree());
    ::TerrainChunkTree& tree = terrain->GetChunkTree();
    tree.SetNodeTextureName(0, 2, String("top/light"));
    tree.GetNode(0)->flags = 0x1C;
    tree.GetNode(0)->bounds = {};  // rewritten from the children on save
    const std::string bytes = Saved(tree);
    // u16 R, u16 root, u16 N, inner record (12 + 24 + names + 16), four leaves.
    ASSERT_EQ(bytes.size(), 6u + 12u + 24u + 4u + 4u + 4u + 9u + 16u + 4u * 12u);
    EXPECT_EQ(UpperHex(bytes.substr(0, 6)), "010000000500");
    EXPECT_EQ(tree.GetNode(0)->bounds.max.x, 64.0f);

    std::unique_ptr<Terrain> other = Grid(2, 2);
    File file;
    ASSERT_TRUE(OpenMemoryFile(file, bytes));
    ASSERT_TRUE(other->GetChunkTree().Load(file, 39, other.get()));
    EXPECT_EQ(file.GetBytesLeft(), 0u);
    const ::TerrainChunkTree& back = other->GetChunkTree();
    ASSERT_EQ(back.GetNodeCount(), 5u);
    EXPECT_EQ(back.GetDepth(), 2);
    EXPECT_STREQ(back.GetNode(0)->textureName2.GetText(), "top/light");
    for (u32 i = 1; i < 5; ++i) {
        EXPECT_EQ(back.GetNode(i)->flags, TerrainChunkNode::kFlagBuildMesh) << i;
    }
    // The root's mesh was built at load and its light map, found nowhere,
    // failed: the failure bits read were dropped first.
    EXPECT_EQ(back.GetNode(0)->flags, TerrainChunkNode::kFlagTexture2Failed);
    EXPECT_EQ(back.GetNode(1)->object, other->GetChunkAt(0).GetObject());
    std::string reloaded = bytes;
    // The flags follow the parent and the chunk index, 8 bytes into the root's record, which
    // starts at 6. What was set to 0x1C has become 0x10 through the failed light map, and the
    // other bytes must match.
    reloaded[6 + 8] = 0x10;
    EXPECT_EQ(Saved(other->GetChunkTree()), reloaded);

    // Version 17 inner records carry two names.
    std::string v17 = bytes;
    // Cuts out the third name, a 4-byte length and the 9 characters of top/light, which comes
    // after the two empty names.
    v17.erase(6 + 12 + 24 + 4 + 4, 4 + 9);
    std::unique_ptr<Terrain> old = Grid(2, 2);
    File oldFile;
    ASSERT_TRUE(OpenMemoryFile(oldFile, v17));
    ASSERT_TRUE(old->GetChunkTree().Load(oldFile, 17, old.get()));
    EXPECT_EQ(oldFile.GetBytesLeft(), 0u);
    EXPECT_TRUE(old->GetChunkTree().GetNode(0)->textureName2.IsEmpty());
    EXPECT_EQ(old->GetChunkTree().GetNodeCount(), 5u);
}

TEST_F(TerrainChunkTree, BrokenSectionsAreDiscarded) {
    std::unique_ptr<Terrain> terrain = Grid(2, 2);
    ASSERT_TRUE(terrain->BuildChunkTree());
    const std::string good = Saved(terrain->GetChunkTree());
    // Offsets into the record: root at 2, the inner node's children after
    // its names, each leaf's parent and chunk.
    const size_t inner = 6;
    // The three names are empty in this tree, so each takes just its 4-byte length; with text in
    // them the offsets from here on would shift.
    const size_t children = inner + 12 + 24 + 4 + 4 + 4;
    const size_t firstLeaf = children + 16;
    // Takes the bytes by value, so good stays intact for the next case, and writes the value low
    // byte first.
    auto patch = [](std::string bytes, size_t at, i32 value) {
        for (int i = 0; i < 4; ++i) {
            bytes[at + i] = static_cast<char>((static_cast<u32>(value) >> (8 * i)) & 0xFF);
        }
        return bytes;
    };
    // The tree has nodes 0 to 4 and chunks 0 to 3, so child 9, root 7 and chunk 4 are out of
    // range. In the second case the root's second child becomes node 1, which is already its
    // first.
    const struct {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"child index out of range", patch(good, children, 9)},
        {"a node is reached twice", patch(patch(good, children + 4, 1), firstLeaf + 12, 0)},  // shared child
        {"a child does not point back to its parent", patch(good, firstLeaf, 3)},
        {"chunk index out of range", patch(good, firstLeaf + 4, 4)},
        {"root index out of range", good.substr(0, 2) + std::string("\x07\x00", 2) + good.substr(4)},
        {"the section ends early", good.substr(0, good.size() - 3)},
    };
    for (const auto& c : cases) {
        std::unique_ptr<Terrain> other = Grid(2, 2);
        LogRecorder log;
        File file;
        ASSERT_TRUE(OpenMemoryFile(file, c.bytes));
        EXPECT_FALSE(other->GetChunkTree().Load(file, 39, other.get())) << c.what;
        EXPECT_EQ(other->GetChunkTree().GetNodeCount(), 0u) << c.what;
        EXPECT_EQ(log.CountPrefix("Terrain quadtree section discarded"), 1) << c.what;
        EXPECT_EQ(log.Count(std::string("Terrain quadtree section discarded: ") + c.what), 1) << c.what;
    }
}

TEST_F(TerrainChunkTree, DeepAndCyclicTreesAreRefused) {
    // A chain of inner nodes each with three leaves and the next inner
    // node: 40 levels deep, then one made cyclic.
    auto chain = [](u32 levels, bool cycle) {
        std::string bytes;
        // Each level adds an inner node at index 4 * l and three leaves after it. The plain chain
        // ends in one more leaf, so 3 levels make 13 nodes; the cyclic one has no such leaf, and 5
        // levels make 20.
        const u32 nodes = levels * 4 + (cycle ? 0 : 1);
        bytes += std::string("\x01\x00\x00\x00", 4);
        bytes += std::string{static_cast<char>(nodes & 0xFF), static_cast<char>(nodes >> 8)};
        for (u32 l = 0; l < levels; ++l) {
            const u32 self = l * 4;
            // 0xFFFFFFFF is -1, no parent. In the cyclic chain the root instead names the last
            // inner node as its parent, node 16 for 5 levels. The links back then agree, and the
            // error found is the second visit to a node.
            AppendU32LE(bytes, l == 0 ? (cycle ? (levels - 1) * 4 : 0xFFFFFFFFu) : (l - 1) * 4);
            AppendU32LE(bytes, 0xFFFFFFFFu);
            AppendU32LE(bytes, 0);
            bytes += std::string(24, '\0');
            bytes += std::string(12, '\0');
            const u32 next = l + 1 < levels ? self + 4 : (cycle ? 0 : self + 4);
            for (u32 c : {self + 1, self + 2, self + 3, next}) {
                AppendU32LE(bytes, c);
            }
            for (int leaf = 0; leaf < 3; ++leaf) {
                AppendU32LE(bytes, self);
                // Every leaf names chunk 0, the one chunk of Grid(1, 1). Several leaves on one
                // chunk are accepted, as the three-level chain shows.
                AppendU32LE(bytes, 0);
                AppendU32LE(bytes, 0);
            }
        }
        if (!cycle) {
            AppendU32LE(bytes, (levels - 1) * 4);
            AppendU32LE(bytes, 0);
            AppendU32LE(bytes, 0);
        }
        return bytes;
    };
    const struct {
        u32 levels;
        bool cycle;
        const char* why;
    } cases[] = {{40, false, "the tree is too deep"}, {5, true, "a node is reached twice"}};
    for (const auto& c : cases) {
        std::unique_ptr<Terrain> terrain = Grid(1, 1);
        LogRecorder log;
        File file;
        ASSERT_TRUE(OpenMemoryFile(file, chain(c.levels, c.cycle)));
        EXPECT_FALSE(terrain->GetChunkTree().Load(file, 39, terrain.get()));
        EXPECT_EQ(log.Count(std::string("Terrain quadtree section discarded: ") + c.why), 1) << c.why;
    }
    // The same chain within the depth limit loads.
    std::unique_ptr<Terrain> terrain = Grid(1, 1);
    File file;
    ASSERT_TRUE(OpenMemoryFile(file, chain(3, false)));
    EXPECT_TRUE(terrain->GetChunkTree().Load(file, 39, terrain.get()));
    // The result is 2 even though the longest path in this chain runs through three inner nodes
    // and a leaf.
    EXPECT_EQ(terrain->GetChunkTree().GetDepth(), 2) << "depth follows child 0, a leaf";
}

TEST_F(TerrainChunkTree, CopyTakesTheLiveThreshold) {
    std::unique_ptr<Terrain> source = Grid(2, 2);
    ASSERT_TRUE(source->BuildChunkTree());
    source->GetChunkTree().SetLODThreshold(0.25f);
    std::unique_ptr<Terrain> target = Grid(2, 2);
    // The copied leaves take their objects from the target's chunks, so the tree must know its
    // terrain before CopyFrom.
    target->GetChunkTree().SetTerrain(target.get());
    ASSERT_TRUE(target->GetChunkTree().CopyFrom(source->GetChunkTree()));
    const ::TerrainChunkTree& copy = target->GetChunkTree();
    EXPECT_EQ(copy.GetLODThreshold(), 0.25f);
    ASSERT_EQ(copy.GetNodeCount(), 5u);
    EXPECT_EQ(copy.GetDepth(), 2);
    EXPECT_EQ(copy.GetNode(1)->object, target->GetChunkAt(0).GetObject());
    EXPECT_NE(copy.GetNode(0)->object, source->GetChunkTree().GetNode(0)->object);
}

TEST_F(TerrainChunkTree, ChunkChangesReachTheLeafAndItsAncestors) {
    std::unique_ptr<Terrain> terrain = Grid(4, 4);
    ASSERT_TRUE(terrain->BuildChunkTree());
    ::TerrainChunkTree& tree = terrain->GetChunkTree();
    for (u32 i = 0; i < tree.GetNodeCount(); ++i) {
        // Set on every node so that a cleared bit shows how far the change travelled.
        tree.GetNode(i)->flags = TerrainChunkNode::kFailureFlags;
    }
    terrain->GetChunkAt(5).textureName1.SetText("tiles/5");
    terrain->SetChunkTextureChanged(5, 1, true);
    EXPECT_EQ(terrain->GetChunkAt(5).flags & TerrainChunk::kChangeFlags, 0u) << "the tree took the change";
    u32 leaf = 0;
    for (u32 i = 0; i < tree.GetNodeCount(); ++i) {
        if (tree.GetNode(i)->chunk == 5) {
            leaf = i;
        }
    }
    EXPECT_STREQ(tree.GetNode(leaf)->textureName1.GetText(), "tiles/5");
    u32 marked = 0;
    for (i32 at = static_cast<i32>(leaf); at >= 0; at = tree.GetNode(static_cast<u32>(at))->parent) {
        // The change to texture 1 clears 0x08 and leaves the other failure bits: 0x1C becomes
        // 0x14, on the leaf and on the nodes above it.
        EXPECT_EQ(tree.GetNode(static_cast<u32>(at))->flags, 0x14u) << at;
        ++marked;
    }
    EXPECT_EQ(marked, 3u);
    // The root's children are nodes 1 to 4, and those of node 1 are 5 to 8. Chunk 5 is at x = 1, z
    // = 1, the high corner of the first block, so it comes fourth.
    EXPECT_EQ(leaf, 8u);
    EXPECT_EQ(tree.GetNode(2)->flags, TerrainChunkNode::kFailureFlags) << "other blocks unchanged";
}

class FixedSector : public TerrainSectorLookup {
public:
    // The answer depends on the box alone, so the sector shows which box was passed: chunk 0 ends
    // at x = 32 and gets 3, while the root and chunk 1 end at 64 and get 7.
    void UpdateSectorIndex(i32& sector, const Box& box) const override { sector = box.max.x > 40.0f ? 7 : 3; }
};

TEST_F(TerrainChunkTree, EveryNodeObjectTakesItsSector) {
    std::unique_ptr<Terrain> terrain = Grid(2, 2);
    ASSERT_TRUE(terrain->BuildChunkTree());
    FixedSector sectors;
    terrain->GetChunkTree().UpdateObjectSectors(sectors);
    const ::TerrainChunkTree& tree = terrain->GetChunkTree();
    EXPECT_EQ(tree.GetNode(0)->object->GetSector(), 7);
    EXPECT_EQ(tree.GetNode(1)->object->GetSector(), 3);
    EXPECT_EQ(tree.GetNode(3)->object->GetSector(), 7);
}

}  // namespace
