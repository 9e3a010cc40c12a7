// Terrain drawing on a real 2x2 terrain: the per-node trace (material,
// coordinate modifier, lightmap transform), sector visibility, and the
// vegetation layers: draw limits, begin/end of billboard layers, reflection
// and refraction filters, records that are not finite.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "EngineCore/HighLevel/Object/Object.h"
#include "EngineCore/HighLevel/Object/ObjectAttributes/ObjectCameraAttributes.h"
#include "EngineCore/HighLevel/Object/ObjectAttributes/ObjectShapeAttributes.h"
#include "EngineCore/HighLevel/Object/ObjectFactory.h"
#include "EngineCore/HighLevel/Object/ObjectModel.h"
#include "EngineCore/HighLevel/Rendering/Renderer.h"
#include "EngineCore/HighLevel/Scene/Scene.h"
#include "EngineCore/Kernel/ResourceFactory.h"
#include "EngineCore/LowLevel/Core/Base/Memory.h"
#include "EngineCore/LowLevel/Graphics/GFXMaterial.h"
#include "EngineCore/LowLevel/Graphics/GFXMesh.h"
#include "EngineCore/LowLevel/Graphics/GFXMeshInstance.h"
#include "support/GraphicsDoubles.h"
#include "support/RendererFakeDevices.h"
#include "support/RendererSteps.h"
#include "support/TerrainTrees.h"

namespace {

using renderer_fakes::EffectRecordingDevice;

// What a chunk draw leaves on the device when it binds its program.
struct ChunkDraw {
    // Pointers are kept for comparison only; the tests never read through them after the draw.
    const void* colourTexture;
    // Holds 0xFF when the draw had no modifier, which keeps that case apart from the modes 0 and
    // 15 that the tests expect.
    u8 modifierKind;
    float modifierScaleU;
    u8 lightmapActive;
    float lightmapOffsetU;
    const void* material;
    Matrix44 world;
    float opacity;
};

// Records the device state at each CommitRenderState call, so the size of draws is the number of
// draws that reached the binder. The hooks all report success, which leaves nothing here to stop a
// draw.
class TraceBinder : public GFXProgramBinder {
public:
    bool CommitRenderState(GFXDevice* d) override {
        ChunkDraw c = {};
        const GFXMaterial* m = d->BoundMaterial;
        c.material = m;
        // Must be read during the draw: the renderer reuses one pass material for the chunks and
        // empties this layer after the last one, so a look afterwards would find null.
        c.colourTexture = m != nullptr ? m->GetLayerObject(GFXMaterial::kLayerEffectMap0) : nullptr;
        const TextureCoordinateModifier* mod = m != nullptr ? m->GetEffectMap0Modifier() : nullptr;
        c.modifierKind = mod != nullptr ? mod->mode : 0xFF;
        c.modifierScaleU = mod != nullptr ? mod->uScale.wave.base : 0.0f;
        c.lightmapActive = d->LightmapUVActive;
        c.lightmapOffsetU = d->LightmapUVOffset[0];
        c.world = d->WorldMatrix;
        draws.push_back(c);
        return true;
    }
    bool PrepareVertexStage(GFXDevice*) override { return true; }
    bool PrepareFragmentStage(GFXDevice*) override { return true; }
    bool BindDrawProgram(GFXDevice*) override { return true; }
    std::vector<ChunkDraw> draws;
};

// Sets up a renderer by hand on a recording device, with a real scene and a 2 x 2 terrain, so
// tests can call single drawing steps without a whole frame. Members are destroyed in reverse
// order of declaration: the renderer goes before the resource factory, the binder and, last, the
// device it points to.
class TerrainDrawing : public ::testing::Test {
protected:
    void SetUp() override {
        renderer.device = &device;
        device.SetProgramBinder(&binder);
        scene = MEM_NEW(kMemoryTagObjects, Scene);
        renderer.scene = scene;
        ASSERT_TRUE(scene->CreateTerrain());
        terrain = scene->GetTerrain();
        ResourceFactory::RegisterClass(GFXMesh::kResourceType, &GFXMesh::New);
        built = terrain_trees::Build(*terrain, 2, 10.0f);
        // The renderer made its own when an earlier test left the material
        // class registered; it releases whichever it holds.
        if (renderer.passMaterialD == nullptr) {
            ASSERT_TRUE(GFXMaterial::Create(&renderer.passMaterialD));
        }
        if (renderer.missingMaterial == nullptr) {
            ASSERT_TRUE(GFXMaterial::Create(&renderer.missingMaterial));
        }
        // A box wide enough to hold the whole terrain, so nothing is culled unless a test sets a
        // narrower one.
        SetBoxFrustum(renderer, {{-100, -100, -100}, {100, 100, 100}});
        camera = factory.CreateObject(Object::kAttributeCamera, 0);
        camera->GetTransform().SetTranslation({10, 50, 10}, Transform::kSpaceGlobal);
        camera->UpdateTransformHierarchy(true);
        // The frame's selection: every leaf, with its mesh.
        terrain->UpdateVegetation(&camera, 1);
    }
    void TearDown() override {
        // The binder is destroyed before the device, so the device must let go of it here. The
        // bindings below are cleared for the same reason, while the terrain and its resources
        // still exist.
        device.SetProgramBinder(nullptr);
        device.SetMaterial(nullptr);
        device.SetVertexBuffer(nullptr);
        device.SetIndexBuffer(nullptr);
        device.SetDrawStreams(nullptr, nullptr, nullptr, nullptr);
        terrain->RemoveAllVegetationLayers();
        built.Release();
        camera->Release();
        // The renderer outlives this function, so its scene pointer is cleared before the scene is
        // released.
        renderer.scene = nullptr;
        scene->Release();
    }

    EffectRecordingDevice device;
    TraceBinder binder;
    ResourceFactory resources;
    Renderer renderer;
    ObjectFactory factory;
    Scene* scene = nullptr;
    Terrain* terrain = nullptr;
    terrain_trees::Built built;
    Object* camera = nullptr;
};

TEST_F(TerrainDrawing, PerChunkTrace) {
    ASSERT_EQ(terrain->GetChunkTree().GetDrawEntryCount(), 4u);
    // Chunk 1 is the only one with a scale other than 1, so it alone should get a coordinate
    // modifier and a lightmap transform. Chunk 2 has an offset without a scale and must come out
    // like the plain chunks.
    TerrainDrawEntry* stretched = terrain_trees::EntryOf(*terrain, 1);
    ASSERT_NE(stretched, nullptr);
    stretched->uvScale[0] = 2.0f;
    stretched->uvOffset[0] = 0.25f;
    terrain_trees::EntryOf(*terrain, 2)->uvOffset[0] = 0.5f;  // scale 1: the offset is ignored
    // Borrows chunk 3's colour texture as the lightmap of chunk 1. Draws are still told apart
    // correctly, because the trace looks only at the colour layer.
    GFXTexture* lightmap = built.textures[3];
    stretched->texture2 = lightmap;
    terrain->SetFlags(Terrain::kFlagLightmapTransform);
    terrain->SetColour(2, 0x11223344);

    EXPECT_TRUE(renderer.DrawTerrain(camera, true));
    ASSERT_EQ(binder.draws.size(), 4u);
    // The order of the chunks is left open. Each draw is matched to a chunk by its texture; four
    // draws with no chunk seen twice means that every chunk was drawn exactly once.
    std::vector<bool> seen(4, false);
    for (const ChunkDraw& d : binder.draws) {
        u32 i = 0;
        while (i < 4 && d.colourTexture != built.textures[i]) {
            ++i;
        }
        ASSERT_LT(i, 4u) << "each draw shows a chunk's own texture";
        EXPECT_FALSE(seen[i]);
        seen[i] = true;
        EXPECT_EQ(d.material, renderer.passMaterialD);
        EXPECT_EQ(d.modifierKind, i == 1 ? 15 : 0) << i;
        EXPECT_EQ(d.lightmapActive, i == 1 ? 0x5 : 0) << i;
        // Element 12 is the x translation, so this shows that the draw used the matrix of its own
        // chunk's object and not one left from the chunk before.
        EXPECT_FLOAT_EQ(d.world.m[12], built.objects[i]->GetTransform().GetGlobalMatrix().m[12]);
        if (i == 1) {
            EXPECT_FLOAT_EQ(d.modifierScaleU, 2.0f);
            EXPECT_FLOAT_EQ(d.lightmapOffsetU, 0.25f);
        }
    }
    EXPECT_EQ(device.LightmapUVActive, 0) << "reset after the chunk";
    // Terrain colour 2, set above, ends up as the diffuse colour of the shared pass material.
    EXPECT_EQ(renderer.passMaterialD->GetDiffuseColor(), 0x11223344u);
    EXPECT_EQ(renderer.passMaterialD->GetLayerObject(GFXMaterial::kLayerEffectMap0), nullptr)
        << "textures dropped after the last chunk";
}

TEST_F(TerrainDrawing, EntriesOutsideTheNodesAreSkipped) {
    // One index past the nodes and one negative: both entries must be passed over without ending
    // the loop, leaving two of the four draws.
    terrain->GetChunkTree().GetDrawEntry(0).node = 99;
    terrain->GetChunkTree().GetDrawEntry(1).node = -1;
    EXPECT_TRUE(renderer.DrawTerrain(camera, true));
    EXPECT_EQ(binder.draws.size(), 2u);
}

TEST_F(TerrainDrawing, ChunksOutsideTheFrustumAreSkipped) {
    // The box reaches only to 4 on x and z while a chunk is 10 wide, so it touches just the chunk
    // at the origin corner.
    SetBoxFrustum(renderer, {{-1, -100, -1}, {4, 100, 4}});
    EXPECT_TRUE(renderer.DrawTerrain(camera, true));
    EXPECT_EQ(binder.draws.size(), 1u);
}

TEST_F(TerrainDrawing, NoTerrainDrawsNothing) {
    scene->DestroyTerrain();
    EXPECT_TRUE(renderer.DrawTerrain(camera, true));
    renderer.DrawTerrainLayers(camera, true);
    EXPECT_TRUE(binder.draws.empty());
    // Not even the begin and end calls of a layer may reach the device.
    EXPECT_TRUE(device.calls.empty());
    // TearDown removes the vegetation layers through the terrain pointer, so the test must leave a
    // live terrain behind.
    ASSERT_TRUE(scene->CreateTerrain());
    terrain = scene->GetTerrain();
}

class TerrainLayers : public TerrainDrawing {
protected:
    // A vegetation layer whose draw records (as the frame's pass leaves
    // them) are translated by their index.
    TerrainVegetationLayer* Layer(u8 kind, u8 flags, u32 records, u32 limit) {
        u32 index = 0;
        EXPECT_TRUE(terrain->AddVegetationLayer(index));
        TerrainVegetationLayer* layer = terrain->GetVegetationLayer(index);
        layer->kind = kind;
        layer->flags = flags;
        // parameterA is the limit on records drawn. parameterB and the three billboard parameters
        // come back in the device's call text as "mode=" and "values=".
        layer->parameterA = limit;
        layer->parameterB = 3;
        layer->billboardParam0 = 1.5f;
        layer->billboardParam1 = 0.0f;
        layer->billboardParam2 = 0.0f;
        for (u32 i = 0; i < records; ++i) {
            // The index is stored twice, as the record's second field and as the x translation, so
            // a test can tell from either which records were drawn and in what order.
            VegetationDrawRecord record = {Matrix44::Identity(), i};
            record.matrix.m[12] = static_cast<float>(i);
            layer->drawRecords.Add(record);
        }
        return layer;
    }
    // A model whose default object shows a mesh of `subsets` triangles.
    ObjectModel* Model(u32 subsets) {
        Object* o = factory.CreateObject(Object::kAttributeShape, 0);
        auto* shape = static_cast<ObjectShapeAttributes*>(o->GetAttributes(Object::kAttributeShape));
        // One triangle per subset, so each instance costs as many draws as there are subsets.
        std::vector<std::vector<graphics_doubles::Triangle>> parts(subsets, {{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}});
        GFXMesh* mesh = graphics_doubles::TriangleMesh::Make(parts);
        EXPECT_TRUE(shape->SetMesh(mesh));
        // Drops the creator's reference; the shape keeps the mesh alive from here on.
        mesh->Release();
        ObjectModel* model = MEM_NEW(kMemoryTagObjects, ObjectModel);
        model->SetDefaultObject(o);
        return model;
    }
};

TEST_F(TerrainLayers, MeshLayerDrawsTheLastInstancesDownwardsPerSubset) {
    TerrainVegetationLayer* layer = Layer(TerrainVegetationLayer::kKindModel, 0, 10, 4);
    layer->model = Model(2);
    renderer.DrawTerrainLayers(camera, true);
    std::vector<float> order;
    for (const ChunkDraw& d : binder.draws) {
        order.push_back(d.world.m[12]);
    }
    // With 10 records and a limit of 4, records 9 down to 6 are drawn. The whole run is repeated
    // for the second subset, so the subsets are the outer loop; a single subset could not show
    // this.
    EXPECT_EQ(order, (std::vector<float>{9, 8, 7, 6, 9, 8, 7, 6}));
}

TEST_F(TerrainLayers, MeshLayerSkipsInstancesThatAreNotFinite) {
    TerrainVegetationLayer* layer = Layer(TerrainVegetationLayer::kKindModel, 0, 3, 10);
    layer->model = Model(1);
    // Only element 5 is spoiled. The x translation stays 1, so a wrongly drawn record would show
    // up as 1 between 2 and 0. The limit of 10 exceeds the 3 records and must not cause reads past
    // them.
    layer->drawRecords[1].matrix.m[5] = std::numeric_limits<float>::quiet_NaN();
    renderer.DrawTerrainLayers(camera, true);
    ASSERT_EQ(binder.draws.size(), 2u);
    EXPECT_FLOAT_EQ(binder.draws[0].world.m[12], 2.0f);
    EXPECT_FLOAT_EQ(binder.draws[1].world.m[12], 0.0f);
}

namespace {

// At namespace scope because the hook is a plain function with nowhere else to keep its count.
u32 gAllocations = 0;

bool CountAllocation(u32, u32) {
    ++gAllocations;
    return true;
}

}  // namespace

// The particle records are gathered in the renderer's own array: once it
// has room, a frame of particle layers allocates nothing.
TEST_F(TerrainLayers, ParticleLayersOfASteadyFrameAllocateNothing) {
    Layer(TerrainVegetationLayer::kKindBillboard, 0, 40, 30);
    Layer(TerrainVegetationLayer::kKindBillboard, 0, 10, 10);
    // A first frame outside the count, in which the renderer's array may grow. It gives 30 records
    // from the first layer, cut by its limit, and 10 from the second: 40 in all.
    renderer.DrawTerrainLayers(camera, true);
    ASSERT_EQ(device.layerValues.size(), 40u);
    gAllocations = 0;
    Memory::SetAllocHook(&CountAllocation);
    for (int frame = 0; frame < 3; ++frame) {
        renderer.DrawTerrainLayers(camera, true);
    }
    // Removed before the checks, so that a failing one cannot leave the hook set for later tests.
    Memory::SetAllocHook(nullptr);
    EXPECT_EQ(gAllocations, 0u);
    // The device's list is not cleared between frames: 40 from the first frame plus 3 times 40.
    EXPECT_EQ(device.layerValues.size(), 160u) << "every frame drew both layers";
}

TEST_F(TerrainLayers, ParticleLayerTakesTheLastRecordsAndAlwaysBeginsAndEnds) {
    Layer(TerrainVegetationLayer::kKindBillboard, 0, 5, 2);
    Layer(TerrainVegetationLayer::kKindBillboard, 0, 5, 0);
    renderer.DrawTerrainLayers(camera, true);
    // The second layer has a limit of 0, so it sends no records but is still begun and ended.
    EXPECT_EQ(device.calls, (std::vector<std::string>{"begin layer", "layer count=2 values=1.5,0,0 mode=3", "end layer",
                                                      "begin layer", "end layer"}));
    // The last two of five records, in ascending order, unlike mesh layers, which count downwards.
    EXPECT_EQ(device.layerValues, (std::vector<u32>{3, 4}));

    // 200 records and parameterA 50: the last (nearest) 50.
    terrain->RemoveAllVegetationLayers();
    // The device keeps adding to both lists, so they are emptied before the second half.
    device.calls.clear();
    device.layerValues.clear();
    Layer(TerrainVegetationLayer::kKindBillboard, 0, 200, 50);
    renderer.DrawTerrainLayers(camera, true);
    ASSERT_EQ(device.layerValues.size(), 50u);
    EXPECT_EQ(device.layerValues.front(), 150u);
    EXPECT_EQ(device.layerValues.back(), 199u);
}

TEST_F(TerrainLayers, ReflectionAndRefractionViewsDrawOnlyTheirLayers) {
    using L = TerrainVegetationLayer;
    // Each layer gets its own parameterB, which serves as its name in the recorded calls. The
    // hidden layer's value, 2, appears in none of the expected lists.
    Layer(L::kKindBillboard, 0, 1, 1)->parameterB = 0;
    Layer(L::kKindBillboard, L::kFlagInReflections, 1, 1)->parameterB = 4;
    Layer(L::kKindBillboard, L::kFlagInRefractions, 1, 1)->parameterB = 8;
    Layer(L::kKindBillboard, L::kFlagHidden | 0xC, 1, 1)->parameterB = 2;
    struct Case {
        u8 reflection, refraction;
        std::vector<u32> modes;
    };
    // The main view also draws the layers flagged for reflections or refractions; the flags narrow
    // only the other two views.
    const Case cases[] = {{0, 0, {0, 4, 8}}, {1, 0, {4}}, {0, 1, {8}}};
    for (const Case& c : cases) {
        renderer.reflectionPass = c.reflection;
        renderer.refractionPass = c.refraction;
        device.calls.clear();
        renderer.DrawTerrainLayers(camera, c.reflection == 0 && c.refraction == 0);
        std::vector<u32> modes;
        for (const std::string& call : device.calls) {
            // Begin and end calls carry no mode and are skipped. From "layer count=1
            // values=1.5,0,0 mode=4" the text after the five characters of "mode=" gives 4.
            const size_t at = call.find("mode=");
            if (at != std::string::npos) {
                modes.push_back(static_cast<u32>(std::stoul(call.substr(at + 5))));
            }
        }
        // The casts make a failure print numbers; a u8 would be streamed as a character.
        EXPECT_EQ(modes, c.modes) << int(c.reflection) << int(c.refraction);
    }
}

}  // namespace
