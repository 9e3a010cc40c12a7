// Whole frames of a real terrain on the software rasteriser: two roots of
// 4 x 4 chunks whose nodes name one solid ETC1 texture per level (roots
// red, level 1 green, leaves blue), loaded frame by frame (the roots at
// once, the others read ahead from disk) until the cut is complete: from far above only the roots are drawn; from low
// beyond the far end leaves come first, then level 1, then the other root. And node textures streamed from a pack
// through the file manager's loader thread.

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "EngineCore/HighLevel/Object/Object.h"
#include "EngineCore/HighLevel/Object/ObjectAttributes/ObjectCameraAttributes.h"
#include "EngineCore/HighLevel/Rendering/Renderer.h"
#include "EngineCore/HighLevel/Scene/Scene.h"
#include "EngineCore/LowLevel/Core/Base/Memory.h"
#include "EngineCore/LowLevel/Core/Files/FileManager.h"
#include "EngineCore/LowLevel/Core/Files/PakFile.h"
#include "EngineCore/LowLevel/Core/Math/Quaternion.h"
#include "EngineCore/LowLevel/Graphics/GFXTexture.h"
#include "RendererSceneHeadlessFixture.h"
#include "support/ImageFixtures.h"
#include "support/PNGImage.h"
#include "support/PackWriter.h"
#include "support/TempDir.h"
#include "support/TerrainTrees.h"

namespace {

using renderer_headless::kTerrainChunk;

class TerrainFrame : public renderer_headless::SceneFixture {
protected:
    TempDir mDir;
    std::string mRoot;
    String mPreviousRoot;

    void SetUp() override {
        SceneFixture::SetUp();
        ASSERT_TRUE(mScene->CreateTerrain());
        mScene->EditEnvironment().BackgroundColor = 0x000000FF;
        mScene->EditEnvironment().AmbientColor = 0xFFFFFFFF;
        Terrain* terrain = mScene->GetTerrain();
        // 4 x 8 chunks: two roots of 4 x 4 along z.
        for (u32 z = 0; z < 8; ++z) {
            for (u32 x = 0; x < 4; ++x) {
                u32 index = 0;
                ASSERT_TRUE(terrain->AddChunk(index));
                TerrainChunk& chunk = terrain->GetChunkAt(index);
                const float x0 = static_cast<float>(x) * kTerrainChunk;
                const float z0 = static_cast<float>(z) * kTerrainChunk;
                chunk.SetBox({{x0, 0.0f, z0}, {x0 + kTerrainChunk, 0.0f, z0 + kTerrainChunk}});
                chunk.GetObject()->GetTransform().SetTranslation({x0 + kTerrainChunk / 2, 0.0f, z0 + kTerrainChunk / 2},
                                                                 Transform::kSpaceGlobal);
                chunk.GetObject()->UpdateTransformHierarchy(true);
                ASSERT_TRUE(chunk.heightGrid.Resize(3));
                chunk.heightGrid.Fill(0.0f, {0.0f, 1.0f, 0.0f});
            }
        }
        terrain->SetNodeMeshQuads(10);
        terrain->SetColour(0, 0x000000FF);
        terrain->SetColour(1, 0xFFFFFFFF);
        terrain->SetColour(2, 0x000000FF);
        terrain->SetColour(3, 0x000000FF);
        terrain->SetSecondaryLODThreshold(0);
        ASSERT_TRUE(terrain->BuildChunkTree());
        TerrainChunkTree& tree = terrain->GetChunkTree();
        ASSERT_EQ(tree.GetRootCount(), 2u);
        tree.SetTextureQuality(4);
        // One flat ETC1 block each (individual mode, table 0, every pixel on
        // the same modifier): (240, 2, 2), (2, 240, 2) and (2, 2, 240).
        mPreviousRoot.Set(Kernel::GetInstance()->GetRootFolder());
        mRoot = mDir.Path().string() + "/";
        Kernel::GetInstance()->SetRootFolder(String(mRoot.c_str()));
        Solid("red", {0xEE, 0x00, 0x00});
        Solid("green", {0x00, 0xEE, 0x00});
        Solid("blue", {0x00, 0x00, 0xEE});
        const char* names[3] = {"blue", "green", "red"};
        for (u32 i = 0; i < tree.GetNodeCount(); ++i) {
            tree.SetNodeTextureName(i, 0, String(names[tree.GetNode(i)->level]));
        }
    }

    void TearDown() override {
        Kernel::GetInstance()->SetRootFolder(mPreviousRoot);
        SceneFixture::TearDown();
    }

    // A 4 x 4 ETC1 texture file of one colour under the root's textures.
    void Solid(const char* name, const std::vector<u8>& colour) {
        const ImageFixtures::Bytes block = {colour[0], colour[1], colour[2], 0, 0, 0, 0, 0};
        const ImageFixtures::Bytes etc = ImageFixtures::MakePVR3(4, 4, 6, 1, 0, block);
        std::filesystem::create_directories(mDir.Path() / "Resources" / "Textures");
        mDir.Write(std::string("Resources/Textures/") + name + ".etc", std::string(etc.begin(), etc.end()));
    }

    // Frames from a camera looking along -z, turned down by `pitch`, until
    // the cut's textures are complete; the last frame read back.
    void Render(const Vector3& eye, float pitch, PNGImage& image) {
        ASSERT_FALSE(HasFatalFailure());
        Quaternion down;
        Quaternion::SetFromEulerAngles(down, pitch, 0.0f, 0.0f);
        Object* camera = Add(mFactory.CreateObject(Object::kAttributeCamera, 0), eye, down);
        Lens(camera)->SetFieldOfView(0.6f);
        mScene->SetActiveCamera(camera);
        Terrain* terrain = mScene->GetTerrain();
        // The roots load at once; other nodes through the loader thread.
        FileManager* files = Kernel::GetInstance()->GetFileManager();
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        for (u32 frame = 0; std::chrono::steady_clock::now() < limit; ++frame) {
            mScene->ClearExtraCameras();
            ASSERT_TRUE(mRenderer->RenderUserView(mScene, true));
            if (terrain->GetTextureCompleteness() >= 1.0f && frame > 0) {
                break;
            }
            if (files != nullptr) {
                files->Update();
            }
            usleep(200);
        }
        // One more frame with every entry showing its own texture.
        mScene->ClearExtraCameras();
        ASSERT_TRUE(mRenderer->RenderUserView(mScene, true));
        EXPECT_FLOAT_EQ(terrain->GetTextureCompleteness(), 1.0f);
        ASSERT_TRUE(ReadWindow(Device(), &image));
    }

    // Pixels whose strongest channel is red, green or blue (dark ones
    // skipped).
    static void Count(const PNGImage& image, u32 counts[3]) {
        counts[0] = counts[1] = counts[2] = 0;
        for (u32 y = 0; y < kSize; ++y) {
            for (u32 x = 0; x < kSize; ++x) {
                const u8* p = image.Pixel(x, y);
                if (p[0] > 100 && p[1] < 60 && p[2] < 60) {
                    ++counts[0];
                } else if (p[1] > 100 && p[0] < 60 && p[2] < 60) {
                    ++counts[1];
                } else if (p[2] > 100 && p[0] < 60 && p[1] < 60) {
                    ++counts[2];
                }
            }
        }
    }
};

TEST_F(TerrainFrame, AFarCameraSeesTheRootsTextures) {
    PNGImage image;
    Render({20.0f, 150.0f, 40.0f}, 1.5707963f, image);
    EXPECT_EQ(mScene->GetTerrain()->GetChunkTree().GetDrawEntryCount(), 2u) << "the two roots";
    u32 counts[3];
    Count(image, counts);
    EXPECT_GT(counts[0], 2000u);
    EXPECT_EQ(counts[1], 0u);
    EXPECT_EQ(counts[2], 0u);
    std::string why;
    EXPECT_TRUE(MatchReference("EngineCore/HighLevel/Rendering/references/terrain-lod-far.png", image, &why)) << why;
}

// From beyond the far end, looking back and down: leaves near, level 1
// nodes farther, the other root farthest.
TEST_F(TerrainFrame, ANearCameraSeesFinerLevelsUnderIt) {
    PNGImage image;
    Render({20.0f, 12.0f, 90.0f}, 0.5f, image);
    std::vector<int> levels(3, 0);
    const TerrainChunkTree& tree = mScene->GetTerrain()->GetChunkTree();
    for (u32 e = 0; e < tree.GetDrawEntryCount(); ++e) {
        ++levels[tree.GetNode(static_cast<u32>(tree.GetDrawEntry(e).node))->level];
    }
    EXPECT_GT(levels[0], 0);
    EXPECT_GT(levels[1], 0);
    EXPECT_EQ(levels[2], 1);
    u32 counts[3];
    Count(image, counts);
    EXPECT_GT(counts[2], 500u) << "leaves";
    EXPECT_GT(counts[1], 100u) << "level 1";
    EXPECT_GT(counts[0], 20u) << "the far root";
    // Low in the view, the nearest ground: a leaf.
    const u8* near = image.Pixel(kSize / 2, kSize * 2 / 3);
    EXPECT_GT(near[2], 100);
    std::string why;
    EXPECT_TRUE(MatchReference("EngineCore/HighLevel/Rendering/references/terrain-lod-near.png", image, &why)) << why;
}

// Node textures read ahead by the file manager's loader thread from a
// pack: one request at a time, shared by two leaves through the pack key.
TEST_F(TerrainFrame, PackedTexturesStreamThroughTheLoaderThread) {
    TempDir dir;
    Kernel* kernel = Kernel::GetInstance();
    const String previousRoot = kernel->GetRootFolder();
    const std::string root = dir.Path().string() + "/";
    kernel->SetRootFolder(String(root.c_str()));
    const ImageFixtures::Bytes block = {0x88, 0x88, 0x88, 0, 0, 0, 0, 0};
    const ImageFixtures::Bytes etc = ImageFixtures::MakePVR3(4, 4, 6, 1, 0, block);
    PackWriter writer(5);
    writer.AddFile("Resources/Textures/grass.etc", std::vector<u8>(etc.begin(), etc.end()));
    ASSERT_TRUE(writer.WriteTo(dir.File("textures.vdk")));
    PakFile* pack = MEM_NEW(kMemoryTagMisc, PakFile);
    ASSERT_TRUE(pack->Open(String(dir.File("textures.vdk").c_str()), false, nullptr, "", 0, nullptr, false));
    FileManager* files = kernel->GetFileManager();
    ASSERT_NE(files, nullptr);
    files->AddPak(pack);
    pack->SetEnabled(true);

    TerrainChunkTree& tree = mScene->GetTerrain()->GetChunkTree();
    const u32 first = static_cast<u32>(tree.GetNode(0)->children[0]);
    const u32 second = static_cast<u32>(tree.GetNode(0)->children[1]);
    tree.SetNodeTextureName(first, 0, String("grass"));
    tree.SetNodeTextureName(second, 0, String("grass"));
    const std::string path = root + "Resources/Textures/grass.etc";
    const u32 key = files->GetPackedFileKey(String(path.c_str()));
    EXPECT_NE(key, 0u);

    bool assigned = false;
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!assigned && std::chrono::steady_clock::now() < limit) {
        assigned = tree.LoadNodeTextures(first);
        if (!assigned) {
            EXPECT_STREQ(tree.GetPendingPreloadName().GetText(), "grass");
            files->Update();
            usleep(500);
        }
    }
    ASSERT_TRUE(assigned);
    ASSERT_NE(tree.GetNode(first)->texture0, nullptr);
    EXPECT_EQ(tree.GetNode(first)->textureKey0, key);
    EXPECT_EQ(tree.GetNode(first)->flags & TerrainChunkNode::kFailureFlags, 0u);
    EXPECT_TRUE(tree.GetPendingPreloadName().IsEmpty());
    EXPECT_TRUE(tree.LoadNodeTextures(second));
    EXPECT_EQ(tree.GetNode(second)->texture0, tree.GetNode(first)->texture0);
    EXPECT_EQ(tree.GetTextureKeyUsers(key), 2u);
    tree.Clear();
    kernel->SetRootFolder(previousRoot);
}

}  // namespace
