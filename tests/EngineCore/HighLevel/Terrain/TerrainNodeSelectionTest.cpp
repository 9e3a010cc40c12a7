/*
 * Tests how a terrain's chunk tree chooses the nodes to draw and which textures they use. Update
 * takes the cameras, cuts the quadtree by comparing size over distance with the switch threshold,
 * builds the chosen meshes, assigns textures, and leaves sorted draw entries that the tests read
 * back. One fixture supplies named textures and a file manager whose loads stay pending, so a test
 * can hold a node incomplete and look at the fallback and the completeness figure. The other runs
 * a kernel with a test game, whose option sets the texture quality.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "EngineCore/HighLevel/Terrain/TerrainSceneLink.h"
#include "EngineCore/LowLevel/Core/Base/Memory.h"
#include "EngineCore/LowLevel/Core/Files/FileHooks.h"
#include "EngineCore/LowLevel/Core/Files/FileManager.h"
#include "TerrainTreeFixture.h"
#include "support/KernelDoubles.h"
#include "support/MemoryFile.h"

namespace {

// Every file is waiting in the preload queue: loads never finish or fail.
class WaitingFiles : public FileManager {
public:
    bool IsFileWaitingForPreload(const String&) const override { return true; }
};
// The hook is a plain function without an object, so the manager it returns is kept in a static.
// It is null until UseWaitingFiles sets it.
WaitingFiles* sWaiting = nullptr;
FileManager* WaitingManager() {
    return sWaiting;
}

// A scene link naming every scene the same.
class NamedScenes : public TerrainSceneLink {
public:
    const String& GetSceneName(const Scene*) override { return name; }
    const TerrainSectorLookup* GetSectorLookup(const Scene*) override { return nullptr; }
    String name;
};

// Owns what a test installs or creates through it, so the shared file hooks and the texture
// references are given back when the test ends.
class TerrainNodeSelection : public terrain_tree::Fixture {
protected:
    ~TerrainNodeSelection() override {
        // Runs before the members go away, so the hook cannot hand out mWaitingFiles after its
        // destruction. A test that left the hooks alone has nothing to restore.
        if (mHooked) {
            FileHooks::Install(mPrevious);
            sWaiting = nullptr;
        }
        for (Resource* r : mTextures) {
            r->Release();
        }
    }
    // Replaces one hook and keeps the rest as installed. Call it once per test: a second call
    // would save the replacement as the previous state.
    void UseWaitingFiles() {
        mPrevious = FileHooks::GetInstalled();
        FileHooks hooks = mPrevious;
        hooks.fileManager = &WaitingManager;
        FileHooks::Install(hooks);
        sWaiting = &mWaitingFiles;
        mHooked = true;
    }
    // Marked loaded and registered under its name, the texture is found by a node's load without a
    // file. The reference from Allocate stays with the fixture until the destructor.
    GFXTexture* AddTexture(const std::string& name) {
        Resource* texture = GFXTexture::Allocate();
        texture->SetName(String(name.c_str()));
        texture->SetFlag(Resource::kFlagLoaded);
        resources.RegisterResource(texture);
        mTextures.push_back(texture);
        return static_cast<GFXTexture*>(texture);
    }
    static void Update(Terrain& terrain, Object* camera) { terrain.GetChunkTree().Update(&camera, 1); }
    // Gives the level of each drawn node in draw order; 0 is a leaf, and in the 8 x 8 terrain 3 is
    // the root.
    static std::vector<int> Levels(const TerrainChunkTree& tree) {
        std::vector<int> levels;
        for (u32 e = 0; e < tree.GetDrawEntryCount(); ++e) {
            levels.push_back(tree.GetNode(static_cast<u32>(tree.GetDrawEntry(e).node))->level);
        }
        return levels;
    }

    WaitingFiles mWaitingFiles;
    FileHooks mPrevious;
    bool mHooked = false;
    std::vector<Resource*> mTextures;
};

TEST_F(TerrainNodeSelection, TheCutFollowsDistanceAndThreshold) {
    struct Case {
        const char* name;
        Vector3 eye;
        float threshold;
        std::vector<int> levels;
    };
    // In the near case the root's 128-wide children have a half diagonal of 90.5 and lie 134.9
    // from the eye, a ratio of 0.671. That passes 0.5, so they replace the root. Their own
    // children reach at most 0.412, so the cut stops at level 2. From 1000 up the root itself
    // comes to about 0.18 and stays whole.
    const Case cases[] = {
        {"far", {128, 1000, 128}, 0.5f, {3}},
        {"near", {128, 100, 128}, 0.5f, {2, 2, 2, 2}},
        {"threshold 0", {128, 1000, 128}, 0.0f, std::vector<int>(64, 0)},
        {"threshold 1.5", {128, 1, 128}, 1.5f, {3}},
        // At the root's centre r is 0: refined only at 0.
        {"centre", {128, 0, 128}, 0.5f, {3}},
    };
    for (const Case& c : cases) {
        auto terrain = MakeTerrain(8, 8, 32.0f);
        terrain->SetLODSwitchThreshold(c.threshold);
        Object* camera = Camera(c.eye);
        EXPECT_FLOAT_EQ(Lens(camera)->GetInverseDoubleTangent(), 0.5f);
        Update(*terrain, camera);
        EXPECT_EQ(Levels(terrain->GetChunkTree()), c.levels) << c.name;
        EXPECT_EQ(terrain->GetChunkTree().GetDrawEntry(0).visible, 1) << c.name;
        EXPECT_FLOAT_EQ(terrain->GetTextureCompleteness(), 1.0f) << c.name << ": no names, all complete";
    }
    // From 100 up the children's ratio is 0.671, the grandchildren's at
    // most 0.412; a node whose children are all too coarse is drawn itself.
    auto terrain = MakeTerrain(8, 8, 32.0f);
    // Just above and then just below the children's 0.671, so the cut flips from the root to its
    // four children.
    terrain->SetLODSwitchThreshold(0.672f);
    Update(*terrain, Camera({128, 100, 128}));
    EXPECT_EQ(Levels(terrain->GetChunkTree()), std::vector<int>{3});
    terrain->SetLODSwitchThreshold(0.67f);
    Update(*terrain, Camera({128, 100, 128}));
    EXPECT_EQ(Levels(terrain->GetChunkTree()), (std::vector<int>{2, 2, 2, 2}));
    // Slightly under 0.412, so the nearest grandchildren qualify and the level 2 nodes are split
    // further.
    terrain->SetLODSwitchThreshold(0.41f);
    Update(*terrain, Camera({128, 100, 128}));
    EXPECT_GT(terrain->GetChunkTree().GetDrawEntryCount(), 4u);
}

TEST_F(TerrainNodeSelection, VisibleEntriesComeFirstNearerFirst) {
    struct Case {
        u8 visibleA, visibleB;
        float a, b;
        int expected;
    };
    // Visibility outweighs distance: a visible entry at 9 sorts before a hidden one at 1. With
    // equal visibility the smaller distance comes first, among hidden entries too, and a tie gives
    // 0.
    const Case cases[] = {{1, 0, 9, 1, -1}, {0, 1, 1, 9, 1}, {1, 1, 1, 2, -1}, {0, 0, 3, 2, 1}, {1, 1, 2, 2, 0}};
    for (const Case& c : cases) {
        TerrainDrawEntry a;
        TerrainDrawEntry b;
        a.visible = c.visibleA;
        b.visible = c.visibleB;
        a.distanceSquared = c.a;
        b.distanceSquared = c.b;
        EXPECT_EQ(TerrainDrawEntry::Compare(a, b), c.expected);
    }
    // Looking along -z from the middle: the high-z half is behind.
    auto terrain = MakeTerrain(8, 8, 32.0f);
    // Threshold 0 refines down to the 64 chunks, so the halves before and behind the camera both
    // have entries.
    terrain->SetLODSwitchThreshold(0.0f);
    Update(*terrain, Camera({128, 5, 128}, false));
    const TerrainChunkTree& tree = terrain->GetChunkTree();
    ASSERT_EQ(tree.GetDrawEntryCount(), 64u);
    u32 visible = 0;
    // Counts the leading visible entries; the loop below then proves that no visible one follows a
    // hidden one.
    while (visible < 64 && tree.GetDrawEntry(visible).visible != 0) {
        ++visible;
    }
    EXPECT_GT(visible, 0u);
    EXPECT_LT(visible, 64u);
    for (u32 e = 0; e < 64; ++e) {
        const TerrainDrawEntry& entry = tree.GetDrawEntry(e);
        EXPECT_EQ(entry.visible != 0, e < visible) << e;
        // Distances start over where the hidden group begins, so that one pair is not compared.
        if (e > 0 && e != visible) {
            EXPECT_LE(tree.GetDrawEntry(e - 1).distanceSquared, entry.distanceSquared) << e;
        }
        // Every entry, visible or not, got its mesh.
        EXPECT_EQ(tree.GetNode(static_cast<u32>(entry.node))->flags & TerrainChunkNode::kFlagBuildMesh, 0u) << e;
    }
}

TEST_F(TerrainNodeSelection, QualityDecidesWhichInnerLevelsHoldTextures) {
    auto terrain = MakeTerrain(2, 2, 32.0f);
    TerrainChunkTree& tree = terrain->GetChunkTree();
    struct Case {
        u8 quality;
        std::vector<int> own;
    };
    // An inner level holds textures when it divides evenly by 5 - quality: by 5 at quality 0, by 2
    // at 3 and by 1 at 4.
    const Case cases[] = {{0, {5, 10}}, {3, {2, 4, 6, 8, 10}}, {4, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}}};
    for (const Case& c : cases) {
        tree.SetTextureQuality(c.quality);
        std::vector<int> own;
        for (int level = 1; level <= 10; ++level) {
            TerrainChunkNode inner;
            inner.parent = 0;
            inner.level = static_cast<u8>(level);
            if (tree.HoldsOwnTextures(inner)) {
                own.push_back(level);
            }
        }
        EXPECT_EQ(own, c.own) << int{c.quality};
        TerrainChunkNode root;
        // Level 7 is a multiple of neither 5 nor 2, yet a node without a parent holds its textures
        // at these qualities too.
        root.level = 7;
        EXPECT_TRUE(tree.HoldsOwnTextures(root));
        TerrainChunkNode leaf;
        leaf.parent = 0;
        leaf.chunk = 0;
        EXPECT_TRUE(tree.HoldsOwnTextures(leaf));
    }
    // A lower quality releases the textures it excludes and failed slots.
    auto big = MakeTerrain(4, 4, 32.0f);
    TerrainChunkTree& bigTree = big->GetChunkTree();
    GFXTexture* shared = AddTexture("t");
    const u32 levelOne = static_cast<u32>(bigTree.GetNode(0)->children[0]);
    ASSERT_EQ(bigTree.GetNode(levelOne)->level, 1);
    for (const u32 node : {0u, levelOne}) {
        // The tree releases what it drops, so each node slot needs a reference of its own.
        shared->AddRef();
        bigTree.GetNode(node)->texture0 = shared;
        bigTree.GetNode(node)->textureName0.SetText("t");
    }
    const u32 leaf = static_cast<u32>(bigTree.GetNode(levelOne)->children[0]);
    shared->AddRef();
    bigTree.GetNode(leaf)->texture1 = shared;
    bigTree.GetNode(leaf)->flags |= TerrainChunkNode::kFlagTexture0Failed;
    bigTree.SetTextureQuality(4);
    // Level 1 divides by 5 - 4 = 1, so that node keeps its texture; the leaf loses its own because
    // of the failed slot.
    bigTree.ApplyTextureQuality();
    EXPECT_NE(bigTree.GetNode(levelOne)->texture0, nullptr);
    EXPECT_EQ(bigTree.GetNode(leaf)->texture1, nullptr) << "a node with a failed slot drops all three";
    bigTree.SetTextureQuality(0);
    bigTree.ApplyTextureQuality();
    EXPECT_EQ(bigTree.GetNode(levelOne)->texture0, nullptr);
    EXPECT_NE(bigTree.GetNode(0)->texture0, nullptr) << "roots keep theirs";
    // One reference belongs to the fixture and one to the root; the leaf and the level 1 node gave
    // theirs back.
    EXPECT_EQ(shared->GetRefCount(), 2);
}

TEST_F(TerrainNodeSelection, TheFallbackStretchesTheNearestCompleteAncestor) {
    // Pending files keep the named nodes incomplete without marking their slots as failed.
    UseWaitingFiles();
    auto terrain = MakeTerrain(4, 4, 32.0f);
    TerrainChunkTree& tree = terrain->GetChunkTree();
    tree.SetTextureQuality(4);
    GFXTexture* rootColour = AddTexture("root");
    tree.SetNodeTextureName(0, 0, String("root"));
    // The root's texture is already registered, so it is assigned even though files are waiting.
    ASSERT_TRUE(tree.LoadNodeTextures(0));
    ASSERT_EQ(tree.GetNode(0)->texture0, rootColour);
    // Level 1 and the leaves name textures that never arrive.
    for (u32 i = 1; i < tree.GetNodeCount(); ++i) {
        tree.SetNodeTextureName(i, 0, String(("n" + std::to_string(i)).c_str()));
    }
    terrain->SetLODSwitchThreshold(0.0f);
    Update(*terrain, Camera({64, 1000, 64}));
    ASSERT_EQ(tree.GetDrawEntryCount(), 16u);
    EXPECT_FLOAT_EQ(terrain->GetTextureCompleteness(), 0.0f) << "all sixteen wait";
    // The leaf of chunk 5 (x 1, z 1) in the root's first child.
    for (u32 e = 0; e < tree.GetDrawEntryCount(); ++e) {
        TerrainDrawEntry& entry = tree.GetDrawEntry(e);
        const TerrainChunkNode& node = *tree.GetNode(static_cast<u32>(entry.node));
        if (node.chunk != 5) {
            continue;
        }
        // The leaf's level 1 parent still waits, while the root above it is complete and lends its
        // texture. The result is the node just below the lender, not the lender itself.
        EXPECT_EQ(tree.ApplyTextureFallback(e), node.parent) << "the highest incomplete ancestor";
        EXPECT_EQ(entry.texture0, rootColour);
        // The leaf spans 32 to 64 of the root's 128 units on both axes, so offset and scale are
        // both 32 / 128 = 0.25.
        EXPECT_FLOAT_EQ(entry.uvOffset[0], 0.25f);
        EXPECT_FLOAT_EQ(entry.uvOffset[1], 0.25f);
        EXPECT_FLOAT_EQ(entry.uvScale[0], 0.25f);
        EXPECT_FLOAT_EQ(entry.uvScale[1], 0.25f);
    }
    // A root entry has no fallback.
    terrain->SetLODSwitchThreshold(1.5f);
    Update(*terrain, Camera({64, 1000, 64}));
    ASSERT_EQ(tree.GetDrawEntryCount(), 1u);
    EXPECT_EQ(tree.ApplyTextureFallback(0), -1);
}

TEST_F(TerrainNodeSelection, AnAncestorOfNoSizeGivesTheNeutralTransform) {
    auto terrain = MakeTerrain(2, 2, 32.0f);
    TerrainChunkTree& tree = terrain->GetChunkTree();
    AddTexture("root");
    tree.SetNodeTextureName(0, 0, String("root"));
    ASSERT_TRUE(tree.LoadNodeTextures(0));
    terrain->SetLODSwitchThreshold(0.0f);
    UseWaitingFiles();
    tree.SetNodeTextureName(1, 0, String("leaf"));
    Update(*terrain, Camera({32, 500, 32}));
    // Flattened after the update, so the cut was made with the real bounds. Offset and scale are
    // fractions of the ancestor's width; with a width of 0 the entry gets offset 0 and scale 1
    // instead.
    tree.GetNode(0)->bounds = {{5, 0, 5}, {5, 0, 5}};
    for (u32 e = 0; e < tree.GetDrawEntryCount(); ++e) {
        if (tree.GetDrawEntry(e).node == 1) {
            EXPECT_EQ(tree.ApplyTextureFallback(e), -1);
            EXPECT_EQ(tree.GetDrawEntry(e).uvOffset[0], 0.0f);
            EXPECT_EQ(tree.GetDrawEntry(e).uvOffset[1], 0.0f);
            EXPECT_EQ(tree.GetDrawEntry(e).uvScale[0], 1.0f);
            EXPECT_EQ(tree.GetDrawEntry(e).uvScale[1], 1.0f);
        }
    }
}

TEST_F(TerrainNodeSelection, CompletenessCountsTheWaitingEntries) {
    // Ten roots side by side, each one chunk.
    auto terrain = MakeTerrain(1, 10, 32.0f);
    TerrainChunkTree& tree = terrain->GetChunkTree();
    ASSERT_EQ(tree.GetRootCount(), 10u);
    EXPECT_FLOAT_EQ(terrain->GetTextureCompleteness(), 0.0f) << "before the first frame";
    // The other seven roots name no texture and count as complete, hence 0.7 below. These three
    // still count as waiting in the frame in which their load fails.
    for (const u32 root : {2u, 5u, 7u}) {
        tree.SetNodeTextureName(root, 0, String("missing"));
    }
    terrain->SetLODSwitchThreshold(1.5f);
    Object* camera = Camera({16, 500, 160});
    Update(*terrain, camera);
    EXPECT_FLOAT_EQ(terrain->GetTextureCompleteness(), 0.7f);
    // Failed now: no longer counted.
    Update(*terrain, camera);
    EXPECT_FLOAT_EQ(terrain->GetTextureCompleteness(), 1.0f);

    // Loads that assign: one per frame.
    auto second = MakeTerrain(1, 10, 32.0f);
    TerrainChunkTree& other = second->GetChunkTree();
    for (u32 root = 0; root < 10; ++root) {
        const std::string name = "r" + std::to_string(root);
        AddTexture(name);
        other.SetNodeTextureName(root, 0, String(name.c_str()));
    }
    second->SetLODSwitchThreshold(1.5f);
    // An update assigns one texture, so after frame 1 nine of ten wait: 1 - 9 / 10 = 0.1, then 0.2
    // and 0.3.
    for (u32 frame = 1; frame <= 3; ++frame) {
        Update(*second, camera);
        u32 loaded = 0;
        for (u32 root = 0; root < 10; ++root) {
            loaded += other.GetNode(root)->texture0 != nullptr ? 1u : 0u;
        }
        EXPECT_EQ(loaded, frame);
        EXPECT_FLOAT_EQ(second->GetTextureCompleteness(), 1.0f - static_cast<float>(10 - frame) / 10.0f);
    }

    // An empty cut is complete.
    auto empty = MakeTerrain(2, 2, 32.0f);
    File file;
    // Four zero bytes load as a tree with nothing to draw, in place of the one MakeTerrain built.
    ASSERT_TRUE(OpenMemoryFile(file, std::string(4, '\0')));
    ASSERT_TRUE(empty->GetChunkTree().Load(file, 39, empty.get()));
    Update(*empty, camera);
    EXPECT_EQ(empty->GetChunkTree().GetDrawEntryCount(), 0u);
    // With no entries the share of waiting ones would be 0 / 0; the result is defined as 1.
    EXPECT_FLOAT_EQ(empty->GetTextureCompleteness(), 1.0f);
}

TEST_F(TerrainNodeSelection, ASteadyFrameAllocatesNothing) {
    auto terrain = MakeTerrain(8, 8, 32.0f);
    Object* camera = Camera({40, 60, 40});
    Object* second = Camera({200, 300, 200});
    Object* cameras[2] = {camera, second};
    // Two updates come first so that meshes are built and lists have grown before the counters are
    // read.
    terrain->GetChunkTree().Update(cameras, 2);
    terrain->GetChunkTree().Update(cameras, 2);
    const i32 count = Memory::GetAllocationCount();
    const u32 bytes = Memory::GetAllocatedBytes();
    terrain->GetChunkTree().Update(cameras, 2);
    EXPECT_EQ(Memory::GetAllocationCount(), count);
    EXPECT_EQ(Memory::GetAllocatedBytes(), bytes);
    // Shows that the measured frame really selected nodes and did not stay flat by doing nothing.
    EXPECT_GT(terrain->GetChunkTree().GetDrawEntryCount(), 1u);
}

TEST_F(TerrainNodeSelection, NothingHappensWithoutCameras) {
    auto terrain = MakeTerrain(2, 2, 32.0f);
    // A call without cameras leaves the draw list empty and does not advance the frame count.
    terrain->GetChunkTree().Update(nullptr, 0);
    EXPECT_EQ(terrain->GetChunkTree().GetDrawEntryCount(), 0u);
    EXPECT_EQ(terrain->GetChunkTree().GetFramesSinceLoad(), 0u);
    EXPECT_FALSE(terrain->GetChunkTree().SelectNode(0)) << "no cameras of this frame";
    // An object without a camera attribute is no camera.
    Object* plain = objects.CreateObject(Object::kAttributeShape, 0);
    terrain->GetChunkTree().Update(&plain, 1);
    EXPECT_EQ(terrain->GetChunkTree().GetDrawEntryCount(), 0u);
    plain->Release();
}

TEST_F(TerrainNodeSelection, TheTextureFolderIsTheScenesFolder) {
    TerrainSceneLink* previous = TerrainSceneLink::Get();
    NamedScenes link;
    // The link is a local object installed for the whole process, so the previous one must be back
    // before the test returns. An ASSERT in between could leave early and skip that step.
    TerrainSceneLink::Install(&link);
    u8 placeholder = 0;
    struct Case {
        const char* scene;
        const char* folder;
    };
    for (const Case c : {Case{"Levels/Forest/L01", "Levels/Forest/"}, Case{"L01", ""}}) {
        auto terrain = MakeTerrain(2, 2, 32.0f);
        // NamedScenes ignores its argument, so any non-null address works here. The scene is
        // cleared again at the end of the loop, before the terrain is destroyed.
        terrain->SetScene(reinterpret_cast<Scene*>(&placeholder));
        link.name.SetText(c.scene);
        Update(*terrain, Camera({32, 100, 32}));
        // The folder runs up to and including the last slash; a name without a slash gives an
        // empty folder.
        EXPECT_STREQ(terrain->GetChunkTree().GetTextureFolder().GetText(), c.folder) << c.scene;
        // Set once: a later name does not change it.
        link.name.SetText("Other/L02");
        Update(*terrain, Camera({32, 100, 32}));
        // Staying unchanged is checked for a non-empty folder; for the name without a slash the
        // test makes no claim about the second update.
        if (c.folder[0] != 0) {
            EXPECT_STREQ(terrain->GetChunkTree().GetTextureFolder().GetText(), c.folder);
        }
        terrain->SetScene(nullptr);
    }
    TerrainSceneLink::Install(previous);
}

}  // namespace

namespace {

namespace kd = kernel_doubles;

// The quality comes from engine option 9 of the kernel's first game.
class TerrainQualityOption : public terrain_tree::Fixture {
protected:
    void SetUp() override {
        // The maker is installed while the members are constructed, before SetUp, so Init can
        // build the test services. The cast to kd::Games relies on that.
        mKernel = Kernel::GetInstance();
        ASSERT_TRUE(mKernel->Init(1));
        static_cast<kd::Games*>(mKernel->GetGameFactory())->games = {&game};
    }
    void TearDown() override {
        // The game belongs to the fixture, so it leaves the factory's list before the kernel shuts
        // down.
        static_cast<kd::Games*>(mKernel->GetGameFactory())->games.clear();
        mKernel->Shutdown();
    }
    kd::Maker mMaker;
    // Declared after mMaker because it is given its address; members are destroyed in reverse, so
    // the maker outlives its installation.
    kd::ScopedServiceMaker mInstalled{&mMaker};
    kd::DoubleGame game{"game"};
    Kernel* mKernel = nullptr;
};

TEST_F(TerrainQualityOption, AChangeReleasesTheTexturesTheNewQualityExcludes) {
    auto terrain = MakeTerrain(4, 4, 32.0f);
    TerrainChunkTree& tree = terrain->GetChunkTree();
    Object* camera = Camera({64, 1000, 64});
    // Update reads the option itself, so the test changes the option and does not set the quality
    // on the tree.
    game.options[Game::kOptionTerrainTextureQuality] = 9;
    tree.Update(&camera, 1);
    EXPECT_EQ(tree.GetTextureQuality(), 4) << "5 and above read as 4";
    const u32 levelOne = static_cast<u32>(tree.GetNode(0)->children[0]);
    auto* texture = static_cast<GFXTexture*>(GFXTexture::Allocate());
    tree.GetNode(levelOne)->textureName0.SetText("t");
    // The reference from Allocate passes to the node, so the pointer must not be followed once the
    // tree has dropped the texture.
    tree.GetNode(levelOne)->texture0 = texture;
    tree.Update(&camera, 1);
    EXPECT_EQ(tree.GetNode(levelOne)->texture0, texture) << "unchanged quality";
    game.options[Game::kOptionTerrainTextureQuality] = 0;
    // Level 1 does not divide by 5, so going from quality 4 to 0 releases this node's texture.
    tree.Update(&camera, 1);
    EXPECT_EQ(tree.GetTextureQuality(), 0);
    EXPECT_EQ(tree.GetNode(levelOne)->texture0, nullptr);
}

}  // namespace
