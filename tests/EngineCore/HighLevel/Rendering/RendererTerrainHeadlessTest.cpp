// Terrain on the software rasteriser: a real 2x2 terrain of textured chunks
// under a directional light, drawn by the whole user view, alone and with
// a particle layer of upright quads, against their reference images.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "EngineCore/HighLevel/Object/Object.h"
#include "EngineCore/HighLevel/Object/ObjectAttributes/ObjectCameraAttributes.h"
#include "EngineCore/HighLevel/Object/ObjectAttributes/ObjectLightAttributes.h"
#include "EngineCore/HighLevel/Object/ObjectAttributes/ObjectShapeAttributes.h"
#include "EngineCore/HighLevel/Object/ObjectFactory.h"
#include "EngineCore/HighLevel/Rendering/Renderer.h"
#include "EngineCore/HighLevel/Scene/Scene.h"
#include "EngineCore/LowLevel/Core/Math/Quaternion.h"
#include "EngineCore/LowLevel/Graphics/GFXDevice/GFXDeviceLights.h"
#include "EngineCore/LowLevel/Graphics/GFXIndexBuffer.h"
#include "EngineCore/LowLevel/Graphics/GFXMesh.h"
#include "EngineCore/LowLevel/Graphics/GFXMeshSubset.h"
#include "EngineCore/LowLevel/Graphics/GFXVertexBuffer.h"
#include "RendererSceneHeadlessFixture.h"
#include "support/GLHeadless.h"
#include "support/PNGImage.h"
#include "support/TerrainTrees.h"

namespace {

using renderer_headless::kTerrainChunk;

class TerrainHeadless : public renderer_headless::SceneFixture {
protected:
    void SetUp() override {
        SceneFixture::SetUp();
        ASSERT_TRUE(mScene->CreateTerrain());
    }
    void TearDown() override {
        mBuilt.Release();
        SceneFixture::TearDown();
    }

    // An 8 x 8 checker of two colours (0xRRGGBB), 2 x 2 squares.
    GFXTexture* Checker(u32 a, u32 b) {
        auto* texture =
            static_cast<GFXTexture*>(ResourceFactory::GetInstance()->CreateTemporaryResource(GFXTexture::kType));
        mResources.push_back(texture);
        std::vector<u8> texels(8 * 8 * 3);
        for (u32 y = 0; y < 8; ++y) {
            for (u32 x = 0; x < 8; ++x) {
                const u32 c = ((x / 4) + (y / 4)) % 2 == 0 ? a : b;
                u8* t = &texels[(y * 8 + x) * 3];
                t[0] = static_cast<u8>(c >> 16);
                t[1] = static_cast<u8>(c >> 8);
                t[2] = static_cast<u8>(c);
            }
        }
        EXPECT_TRUE(texture->CreateRGB(8, 8, 1, 0, 0, 0, texels.data(), 1, 1));
        return texture;
    }

    // The 2x2 terrain of checkered chunks, its camera and a sun.
    void BuildLitTerrain() {
        mScene->EditEnvironment().BackgroundColor = 0x182838FF;
        mScene->EditEnvironment().AmbientColor = 0x404040FF;
        Terrain* terrain = mScene->GetTerrain();
        mBuilt = terrain_trees::Build(*terrain, 2, kTerrainChunk);
        terrain->SetFlags(Terrain::kFlagChunkLights | Terrain::kFlagPerPixelLighting);
        terrain->SetColour(0, 0x101010FF);
        terrain->SetColour(1, 0x404040FF);
        terrain->SetColour(2, 0xFFFFFFFF);
        terrain->SetColour(3, 0x000000FF);
        // The references were drawn with the material's byte parameter 0.
        terrain->SetSecondaryLODThreshold(0);
        // Each leaf shows a checker of its own; the frame builds the meshes.
        const u32 colours[4][2] = {
            {0xC04030, 0x602018}, {0x30C040, 0x186020}, {0x3040C0, 0x182060}, {0xC0C030, 0x606018}};
        TerrainChunkTree& tree = terrain->GetChunkTree();
        for (u32 i = 0; i < 4; ++i) {
            TerrainChunkNode* leaf = tree.GetNode(static_cast<u32>(terrain_trees::LeafOf(*terrain, i)));
            ASSERT_NE(leaf, nullptr);
            leaf->texture0->Release();
            leaf->texture0 = Checker(colours[i][0], colours[i][1]);
            leaf->texture0->AddRef();
        }

        Quaternion down;
        Quaternion::SetFromEulerAngles(down, 0.785f, 0.0f, 0.0f);
        Object* camera = Add(mFactory.CreateObject(Object::kAttributeCamera, 0), {10.0f, 18.0f, 28.0f}, down);
        static_cast<ObjectCameraAttributes*>(camera->GetAttributes(Object::kAttributeCamera))->SetFieldOfView(0.6f);
        mScene->SetActiveCamera(camera);
        Quaternion sunward;
        Quaternion::SetFromEulerAngles(sunward, -1.1f, 0.6f, 0.0f);
        AddSun({10.0f, 20.0f, 10.0f}, sunward, 0xF0E0C0FF);
    }

    terrain_trees::Built mBuilt;
};

TEST_F(TerrainHeadless, LitTwoByTwoTerrainMatchesItsReference) {
    BuildLitTerrain();
    ASSERT_TRUE(mRenderer->RenderUserView(mScene, true));
    PNGImage image;
    ASSERT_TRUE(ReadWindow(Device(), &image));

    // Background above the far edge; each chunk in its own colours.
    const u8* sky = image.Pixel(kSize / 2, 2);
    EXPECT_NEAR(sky[0], 0x18, 2);
    EXPECT_NEAR(sky[2], 0x38, 2);
    std::set<u32> hues;
    for (u32 y = 0; y < kSize; y += 2) {
        for (u32 x = 0; x < kSize; x += 2) {
            const u8* p = image.Pixel(x, y);
            const int hi = std::max({p[0], p[1], p[2]});
            if (hi < 40) {
                continue;
            }
            // The dominant channels of the pixel, as a 3-bit hue.
            hues.insert((p[0] * 3 > hi * 2 ? 4u : 0u) | (p[1] * 3 > hi * 2 ? 2u : 0u) | (p[2] * 3 > hi * 2 ? 1u : 0u));
        }
    }
    for (u32 hue : {4u, 2u, 1u, 6u}) {
        EXPECT_EQ(hues.count(hue), 1u) << hue;
    }
    std::string why;
    EXPECT_TRUE(MatchReference("EngineCore/HighLevel/Rendering/references/terrain-2x2.png", image, &why)) << why;
}

// Magenta quads of a texture whose one clear texel the alpha test cuts
// out, standing in a 3 x 3 grid over the terrain.
TEST_F(TerrainHeadless, ParticleLayerQuadsStandOnTheTerrain) {
    BuildLitTerrain();
    const u8 texels[16] = {255, 0, 255, 255, 200, 0, 200, 255, 255, 0, 255, 0, 255, 64, 255, 255};
    auto* texture =
        static_cast<GFXTexture*>(ResourceFactory::GetInstance()->CreateTemporaryResource(GFXTexture::kType));
    mResources.push_back(texture);
    ASSERT_TRUE(texture->CreateRGBA(2, 2, 1, 0, 0, 0, texels, 3, 1));
    // A billboard layer 3 wide and 4 high with nine instances; the frame's
    // vegetation pass turns them into draw records.
    Terrain* terrain = mScene->GetTerrain();
    u32 index = 0;
    ASSERT_TRUE(terrain->AddVegetationLayer(index));
    TerrainVegetationLayer* layer = terrain->GetVegetationLayer(index);
    layer->kind = TerrainVegetationLayer::kKindBillboard;
    texture->AddRef();
    layer->texture = texture;
    layer->billboardParam0 = 0.5f;  // alpha reference; no sway
    layer->billboardParam1 = 0.0f;
    layer->billboardParam2 = 0.0f;
    layer->parameterB = 3;  // nearest, no mipmap
    layer->parameterA = 100;
    layer->size = {3.0f, 4.0f};
    layer->viewDistance = 1000.0f;
    for (u32 i = 0; i < 9; ++i) {
        const Vector3 at = {4.0f + 6.0f * static_cast<float>(i % 3), 0.0f, 4.0f + 6.0f * static_cast<float>(i / 3)};
        TerrainChunk& chunk =
            terrain->GetChunkAt(static_cast<u32>(at.x / kTerrainChunk) + 2 * static_cast<u32>(at.z / kTerrainChunk));
        u32 slot = 0;
        if (!chunk.vegetation.Find(index, &slot)) {
            ASSERT_TRUE(chunk.vegetation.AddKey(index));
            ASSERT_TRUE(chunk.vegetation.Find(index, &slot));
        }
        Vector3 q = {0.0f, 0.0f, 0.0f};
        chunk.GetObject()->GetTransform().GetGlobalTranslation(q);
        const VegetationInstance quad = {at - q, {127, 0, 0, 0, 127, 0, 0, 0, 127}, 0xFFFFFFFFu, 0.0f};
        ASSERT_GE(chunk.vegetation.GetValueAt(slot).instances.Add(quad), 0);
    }

    ASSERT_TRUE(mRenderer->RenderUserView(mScene, true));
    PNGImage image;
    ASSERT_TRUE(ReadWindow(Device(), &image));
    EXPECT_EQ(layer->drawRecords.GetCount(), 9u);

    u32 magenta = 0;
    for (u32 y = 0; y < kSize; ++y) {
        for (u32 x = 0; x < kSize; ++x) {
            const u8* p = image.Pixel(x, y);
            magenta += p[0] > 180 && p[2] > 180 && p[1] < 90 ? 1u : 0u;
        }
    }
    EXPECT_GT(magenta, 500u) << "the quads are drawn";
    std::string why;
    EXPECT_TRUE(MatchReference("EngineCore/HighLevel/Rendering/references/terrain-particle-layer.png", image, &why))
        << why;
}

}  // namespace
