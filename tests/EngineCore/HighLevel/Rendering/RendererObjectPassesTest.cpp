// The opaque and transparent object passes, seen through a binding that
// records the device's draw state at each draw: overrides and fades, fog
// flags, depth pre-passes, outlines, bindings and batched runs.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "../../LowLevel/Graphics/GFXMeshInstanceFixture.h"
#include "EngineCore/HighLevel/Object/ObjectFactory.h"
#include "EngineCore/HighLevel/Rendering/Renderer.h"
#include "EngineCore/LowLevel/Core/Math/Math.h"
#include "EngineCore/LowLevel/Graphics/GFXDevice/GFXDevice.h"

namespace {

// The device's draw state when a draw binds its program.
struct DrawState {
    // The pointers own nothing and serve only for comparison by address after the pass. Counts are
    // copied as numbers because the pass gives its references back and empties the batch buffer
    // before a test can look: the run of 18 vertices further down reads 0 in use once the pass has
    // returned.
    const GFXMaterial* material;
    const GFXVertexBuffer* vertices;
    const GFXIndexBuffer* indices;
    const GFXVertexBuffer* colors;
    const GFXVertexBuffer* tangents;
    i32 vertexReferences;
    u32 drawnVertices;
    u32 drawnIndices;
    Matrix44 world;
    u32 emissive, ambient, diffuse, specular;
    float specularFactors[2];
    float opacity[2], alphaReference[2], blendFactor[2];
    float normalMapFade;
    GFXDevice::UVTransform uv[2];
    // Holds on, distance, height and minimum, in that order. The fog test compares index by index
    // with its own table, so the order here, in CommitRenderState and in that table has to change
    // together.
    u8 fog[4];
    u8 perPixel;
    float drawOpacity;
    float depthBias;
    u8 outline, reverseCulling;
    float lineWidth;
    u8 colorWrite, depthTest, depthWrite;
    u8 projectors;
};

// CommitRenderState does the recording: it appends one copy of the state per call, so draws lists
// the calls in drawing order. The other three hooks only report success, so the passes can run
// without this binder choosing or building a program.
class StateBinder : public GFXProgramBinder {
public:
    bool CommitRenderState(GFXDevice* d) override {
        DrawState s = {};
        s.material = d->BoundMaterial;
        s.vertices = d->BoundVertexBuffer;
        s.indices = d->BoundIndexBuffer;
        s.colors = d->BoundColorStream;
        s.tangents = d->BoundTangentStream;
        // A draw may have no vertex or index buffer bound, so each count falls back to 0 for null.
        // A batched run of unindexed meshes, for example, is recorded with a null index buffer and
        // drawnIndices 0.
        s.vertexReferences = d->BoundVertexBuffer != nullptr ? d->BoundVertexBuffer->GetRefCount() : 0;
        s.drawnVertices = d->BoundVertexBuffer != nullptr ? d->BoundVertexBuffer->GetCountInUse() : 0;
        s.drawnIndices = d->BoundIndexBuffer != nullptr ? d->BoundIndexBuffer->GetDrawCount() : 0;
        s.world = d->WorldMatrix;
        s.emissive = d->EmissiveOverride;
        s.ambient = d->AmbientOverride;
        s.diffuse = d->DiffuseOverride;
        s.specular = d->SpecularOverride;
        s.specularFactors[0] = d->SpecularFactors[0];
        s.specularFactors[1] = d->SpecularFactors[1];
        s.opacity[0] = d->OpacityOverrideValue;
        s.opacity[1] = d->OpacityOverrideAmount;
        s.alphaReference[0] = d->AlphaReferenceOverrideValue;
        s.alphaReference[1] = d->AlphaReferenceOverrideAmount;
        s.blendFactor[0] = d->BlendFactorOverrideValue;
        s.blendFactor[1] = d->BlendFactorOverrideAmount;
        s.normalMapFade = d->NormalMapFade;
        s.uv[0] = d->EffectMapUV[0];
        s.uv[1] = d->EffectMapUV[1];
        s.fog[0] = d->FogEnabled;
        s.fog[1] = d->DistanceFogEnabled;
        s.fog[2] = d->HeightFogEnabled;
        s.fog[3] = d->FogByMinimum;
        s.perPixel = d->PerPixelLightingAllowed;
        s.drawOpacity = d->DrawOpacity;
        s.depthBias = d->DepthBias;
        s.outline = d->OutlineDraw;
        s.reverseCulling = d->ReverseCulling;
        s.lineWidth = d->LineWidth;
        // One colour channel is enough here to tell a depth-only draw, recorded as 0, from a
        // colour draw, recorded as 1.
        s.colorWrite = d->ColorWriteR;
        s.depthTest = d->DepthTestEnabled;
        s.depthWrite = d->DepthWriteEnabled;
        s.projectors = d->ProjectorsEnabled;
        draws.push_back(s);
        return true;
    }
    bool PrepareVertexStage(GFXDevice*) override { return true; }
    bool PrepareFragmentStage(GFXDevice*) override { return true; }
    bool BindDrawProgram(GFXDevice*) override { return true; }

    std::vector<DrawState> draws;
};

// A test builds meshes with Instance, wraps them with Item, and passes the items to DrawOpaque or
// DrawTransparent, which return what the binder recorded. The items refer to objects, materials
// and instances by pointer, so the fixture keeps the instances and objects alive until TearDown.
class ObjectPasses : public mesh_instance_test::InstanceFixture {
protected:
    void SetUp() override {
        InstanceFixture::SetUp();
        mRenderer = std::make_unique<Renderer>();
        // Each test makes the batch buffers it needs, with its capacities.
        mRenderer->ReleaseBatchBuffers();
        mRenderer->device = Device();
        // The outline draw uses passMaterialB, so it is swapped for a material of this fixture
        // that a test can recognise by its address. The previous pointer is kept and put back in
        // TearDown before the renderer is destroyed.
        mSavedOutline = mRenderer->passMaterialB;
        mRenderer->passMaterialB = MakeMaterial("");
        Device()->SetProgramBinder(&mBinder);
        Device()->WorldMatrix = Matrix44::Identity();
        // With 1 the device allows the depth pre-pass; the pre-pass test sets 0 for its row
        // without one. A test that counts transparent draws therefore has to rule the extra draw
        // out itself, through the material's depth-write flag or a mesh of fewer than eight
        // vertices.
        Device()->Caps.NotNvidia = 1;
    }
    void TearDown() override {
        // The binder is a member of the fixture and dies with it, so the device must let go of it
        // first. The lists are then emptied before the instances and objects that their items
        // point to are destroyed.
        Device()->SetProgramBinder(nullptr);
        mRenderer->opaqueItems.Clear(true);
        mRenderer->transparentItems.Clear(true);
        mRenderer->passMaterialB = mSavedOutline;
        mRenderer->ReleaseBatchBuffers();
        mRenderer.reset();
        mInstances.clear();
        for (Object* object : mObjects) {
            object->Release();
        }
        // FormatsWithoutABatchBufferAreDrawnAlone sets this to 1. It is cleared here rather than
        // in that test, so it is also undone when an ASSERT there returns early.
        Device()->PrefersTexCoordFirstLayouts = 0;
        InstanceFixture::TearDown();
    }

    // An instance of a fresh mesh with one subset of `vertices` format-1
    // vertices, drawn with `material`.
    GFXMeshInstance* Instance(GFXMaterial* material, u32 vertices = 6, u8 format = 1) {
        // The number of instances made so far gives every mesh of a test its own name: mesh0,
        // mesh1 and so on. This works because each call adds exactly one instance to the list.
        const std::string name = "mesh" + std::to_string(mInstances.size());
        GFXMesh* mesh = MakeMesh(name.c_str(), {format}, vertices);
        auto instance = std::make_unique<GFXMeshInstance>();
        instance->SetMesh(mesh);
        instance->SetSubsetMaterial(0, material);
        mInstances.push_back(std::move(instance));
        // The raw pointer stays valid while more instances are added: when the vector grows it
        // moves the unique_ptrs, not the instances they own. The pointer ends with
        // mInstances.clear() in TearDown.
        return mInstances.back().get();
    }
    // Material and format code are read from the instance's subset 0 at this moment, so the item
    // agrees with the mesh it draws. A later change of the subset's material would not reach an
    // item already made. Every call creates a new object, even for an instance used before, and
    // TearDown releases it.
    DrawItem Item(GFXMeshInstance* instance, float size, u8 kind = 0, float fade = 1.0f) {
        Object* object = ObjectFactory::GetCurrent()->CreateObject(0, 0);
        mObjects.push_back(object);
        GFXMaterial* material = instance->GetSubsetMaterial(0);
        const u8 format = instance->GetMesh()->GetSubset(0)->GetVertexBuffer()->GetFormatCode();
        return {kind, format, 0, object, material, instance, 0, 1.0f, size, fade};
    }
    std::vector<DrawState> DrawOpaque(const std::vector<DrawItem>& items, bool mainView = true) {
        return Draw(items, false, mainView);
    }
    std::vector<DrawState> DrawTransparent(const std::vector<DrawItem>& items) { return Draw(items, true, false); }
    // Fills the chosen list in the order given, so neighbours in items are neighbours in the pass,
    // which the batching tests rely on. Old records are dropped first, and the result is a copy,
    // so a second pass in the same test leaves an earlier result intact.
    std::vector<DrawState> Draw(const std::vector<DrawItem>& items, bool transparent, bool mainView) {
        Array<DrawItem>& list = transparent ? mRenderer->transparentItems : mRenderer->opaqueItems;
        list.Clear(false);
        for (const DrawItem& item : items) {
            list.Add(item);
        }
        mBinder.draws.clear();
        EXPECT_TRUE(transparent ? mRenderer->DrawTransparentObjects(nullptr, mainView)
                                : mRenderer->DrawOpaqueObjects(nullptr, mainView));
        return mBinder.draws;
    }

    std::unique_ptr<Renderer> mRenderer;
    GFXMaterial* mSavedOutline = nullptr;
    StateBinder mBinder;
    std::vector<std::unique_ptr<GFXMeshInstance>> mInstances;
    std::vector<Object*> mObjects;
};

// [SECTION] Overrides and fades

TEST_F(ObjectPasses, OverrideRecordsAndSizeFadesReachTheDevice) {
    // Used in rows that check another fade at sizes from 0.03 to 0.04, where the specular fade is
    // part-way as well and its exact colour is beside the point.
    constexpr u32 kAny = 0xFFFFFFFFu;
    struct Case {
        const char* name;
        float size;
        bool record;
        u32 recordSpecular;
        float uvScale[2];
        bool needsTangents;
        // expected; specular kAny is not checked
        u32 specular;
        float normalMapFade;
        u8 perPixel;
        u8 uvScaleActive;
    };
    // The rows pin three size rules. The specular override fades towards opaque black between 0.05
    // and 0.02, so 0.035 is half way: (0.05 - 0.035) / 0.03 = 0.5. The normal-map fade runs from 0
    // at 0.05 to 1 at 0.03, giving 0.5 at 0.04. Per-pixel lighting needs a size above 0.03, so
    // 0.03 itself is refused and 0.031 passes. The fades apply without an override record too: the
    // row at 0.02 has none, yet expects 0x000000FF.
    const Case cases[] = {
        {"no record, large", 0.5f, false, 0, {1, 1}, false, 0, 0.0f, 1, 0},
        {"record, UV scale (1, 1.000002)", 0.5f, true, 0, {1, 1.000002f}, false, 0, 0.0f, 1, 1},
        {"record, UV scale (1, 1)", 0.5f, true, 0, {1, 1}, false, 0, 0.0f, 1, 0},
        {"no specular override at the upper size", 0.05f, true, 0, {1, 1}, false, 0, 0.0f, 1, 0},
        {"no specular override half way", 0.035f, true, 0, {1, 1}, false, 0x0000007Fu, 0.0f, 1, 0},
        {"no specular override below the lower size", 0.01f, true, 0, {1, 1}, false, 0x000000FFu, 0.0f, 0, 0},
        {"override alpha 255 half way goes towards black",
         0.035f,
         true,
         0xFF8040FFu,
         {1, 1},
         false,
         0x804121FFu,
         0.0f,
         1,
         0},
        {"override alpha 255 kept at the upper size", 0.05f, true, 0xFF8040FFu, {1, 1}, false, 0xFF8040FFu, 0.0f, 1, 0},
        {"per-pixel threshold is exclusive", 0.03f, false, 0, {1, 1}, false, kAny, 0.0f, 0, 0},
        {"per-pixel just above the threshold", 0.031f, false, 0, {1, 1}, false, kAny, 0.0f, 1, 0},
        {"normal-map fade below the lower size", 0.02f, false, 0, {1, 1}, true, 0x000000FFu, 1.0f, 0, 0},
        {"normal-map fade at the lower size", 0.03f, false, 0, {1, 1}, true, kAny, 1.0f, 0, 0},
        {"normal-map fade half way", 0.04f, false, 0, {1, 1}, true, kAny, 0.5f, 1, 0},
        {"normal-map fade at the upper size", 0.05f, false, 0, {1, 1}, true, 0, 0.0f, 1, 0},
        {"normal-map fade above", 0.06f, false, 0, {1, 1}, true, 0, 0.0f, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each row gets its own material and instance, so the effect-map mode or override record
        // of one row cannot carry over into the next.
        GFXMaterial* material = MakeMaterial("");
        material->SetSpecularColor(0x204060FF);
        if (c.needsTangents) {
            // Mode 10 is what makes the pass bind a tangent stream in this test; rows that leave
            // the mode alone expect a null stream and a normal-map fade of 0.
            material->SetEffectMapMode(10);
        }
        GFXMeshInstance* instance = Instance(material);
        if (c.record) {
            ASSERT_TRUE(instance->EnsureSubsetOverride(0));
            instance->SetSubsetColorOverride0(0, 0x11111180);
            instance->SetSubsetColorOverride1(0, 0x22222280);
            instance->SetSubsetColorOverride2(0, 0x33333380);
            instance->SetSubsetColorOverride3(0, c.recordSpecular);
            instance->SetSubsetOpacityOverride(0, 0.25f, 0.5f);
            instance->SetSubsetAlphaReferenceOverride(0, 0.125f, 1.0f);
            instance->SetSubsetBlendFactorOverride(0, 0.75f, 0.25f);
            instance->SetSubsetSpecularFactors(0, 0.2f, 0.4f);
            // A transform counts as active as soon as one component differs from its neutral
            // value, however slightly: a V scale of 1.000002 raises ScaleActive while exactly 1
            // does not, and the rotation of 1e-6 set on map 1 below still raises RotationActive.
            instance->SetSubsetEffectMap0UVScale(0, c.uvScale[0], c.uvScale[1]);
            instance->SetSubsetEffectMap1UVOffset(0, 0.0f, 0.5f);
            instance->SetSubsetEffectMap1UVRotation(0, 0.5f, 0.5f, 1e-6f);
        }
        const std::vector<DrawState> draws = DrawOpaque({Item(instance, c.size)});
        ASSERT_EQ(draws.size(), 1u);
        const DrawState& d = draws[0];
        EXPECT_EQ(d.material, material);
        if (c.specular != kAny) {
            EXPECT_EQ(d.specular, c.specular);
        }
        EXPECT_NEAR(d.normalMapFade, c.normalMapFade, 1e-6f);
        EXPECT_EQ(d.tangents != nullptr, c.needsTangents);
        EXPECT_EQ(d.perPixel, c.perPixel);
        EXPECT_EQ(d.uv[0].ScaleActive, c.uvScaleActive);
        EXPECT_EQ(d.uv[0].OffsetActive, 0u);
        EXPECT_EQ(d.drawOpacity, 1.0f);
        if (c.record) {
            EXPECT_EQ(d.emissive, 0x11111180u);
            EXPECT_EQ(d.ambient, 0x22222280u);
            EXPECT_EQ(d.diffuse, 0x33333380u);
            // The factors are compared as fractions of a byte: 0.2 is 51/255 and 0.4 is 102/255.
            EXPECT_FLOAT_EQ(d.specularFactors[0], 51.0f / 255.0f);
            EXPECT_FLOAT_EQ(d.specularFactors[1], 102.0f / 255.0f);
            EXPECT_EQ(d.opacity[0], 0.25f);
            EXPECT_EQ(d.opacity[1], 0.5f);
            EXPECT_EQ(d.alphaReference[0], 0.125f);
            EXPECT_EQ(d.alphaReference[1], 1.0f);
            EXPECT_EQ(d.blendFactor[0], 0.75f);
            EXPECT_EQ(d.blendFactor[1], 0.25f);
            EXPECT_EQ(d.uv[0].Scale[1], c.uvScale[1]);
            EXPECT_EQ(d.uv[1].OffsetActive, 1u);
            EXPECT_EQ(d.uv[1].ScaleActive, 0u);
            EXPECT_EQ(d.uv[1].RotationActive, 1u);
        } else {
            // Without a record the device must hold neutral values: colour overrides of 0, and
            // value and amount pairs whose amount is 0. Opacity and blend factor then rest at
            // value 1, the alpha reference at 0.
            EXPECT_EQ(d.emissive, 0u);
            EXPECT_EQ(d.ambient, 0u);
            EXPECT_EQ(d.diffuse, 0u);
            EXPECT_EQ(d.specularFactors[0], 0.0f);
            EXPECT_EQ(d.opacity[0], 1.0f);
            EXPECT_EQ(d.opacity[1], 0.0f);
            EXPECT_EQ(d.alphaReference[0], 0.0f);
            EXPECT_EQ(d.alphaReference[1], 0.0f);
            EXPECT_EQ(d.blendFactor[0], 1.0f);
            EXPECT_EQ(d.blendFactor[1], 0.0f);
            EXPECT_EQ(d.uv[1].OffsetActive + d.uv[1].ScaleActive + d.uv[1].RotationActive, 0);
        }
    }
}

// Checks the lerp behind the half-way specular colour on its own. The result is not a plain
// halving: the numbers fit a weight of 127/255 with the step cut towards zero, so 0x80 loses 63
// and becomes 0x41, and 0x40 loses 31 and becomes 0x21. Weights within about a millionth of 0 or 1
// give the end colours exactly, while 0.999 stops one short at 0xFE.
TEST_F(ObjectPasses, SpecularFadeMatchesTheColourLerp) {
    EXPECT_EQ(Math::LerpColor(0xFF8040FF, 0x000000FF, 0.5f), 0x804121FFu);
    EXPECT_EQ(Math::LerpColor(0xFF8040FF, 0x000000FF, 1e-7f), 0xFF8040FFu);
    EXPECT_EQ(Math::LerpColor(0xFF8040FF, 0x000000FF, 0.9999995f), 0x000000FFu);
    EXPECT_EQ(Math::LerpColor(0x00000000, 0xFFFFFFFF, 0.999f), 0xFEFEFEFEu);
}

// [SECTION] Fog

TEST_F(ObjectPasses, FogFlagsFollowTheSceneSwitchesAndTheMaterial) {
    // Height fog alone applies only to a box whose bottom lies strictly below the fog top: 0.5
    // passes, 1.0 does not. Once distance fog is on as well, the bottom no longer matters, and a
    // box starting at 5 keeps its height flag. The minimum flag needs both kinds of fog, and a
    // material that receives no fog clears all four.
    const struct {
        const char* name;
        u8 distance, height, minimum;
        bool receives;
        float bottom;  // of the subset box; the height-fog top is 1
        u8 fog[4];     // on, distance, height, minimum
    } cases[] = {
        {"height only, below the top", 0, 1, 1, true, 0.5f, {1, 0, 1, 0}},
        {"height only, at the top", 0, 1, 1, true, 1.0f, {0, 0, 0, 0}},
        {"height only, material without fog", 0, 1, 0, false, 0.5f, {0, 0, 0, 0}},
        {"distance only", 1, 0, 1, true, 5.0f, {1, 1, 0, 0}},
        {"both, combined", 1, 1, 1, true, 5.0f, {1, 1, 1, 1}},
        {"both, not combined", 1, 1, 0, true, 5.0f, {1, 1, 1, 0}},
        {"both, material without fog", 1, 1, 1, false, 5.0f, {0, 0, 0, 0}},
        {"none", 0, 0, 1, true, 0.0f, {0, 0, 0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        GFXMaterial* material = MakeMaterial("");
        material->SetFlag0x400(c.receives);
        GFXMeshInstance* instance = Instance(material);
        // Only the bottom varies; the box always reaches up to 9, well above the fog top. That
        // shows the decision rests on the lowest point rather than on the centre or the top.
        instance->GetMesh()->GetSubset(0)->SetBoundingBox({{0, c.bottom, 0}, {1, 9, 1}});
        mRenderer->fogSwitchA = c.distance;
        mRenderer->fogSwitchB = c.height;
        mRenderer->fogSwitchC = c.minimum;
        // This is the height-fog top that the bottoms in the table are measured against.
        mRenderer->fogValueA = 1.0f;
        const std::vector<DrawState> draws = DrawOpaque({Item(instance, 0.5f)});
        ASSERT_EQ(draws.size(), 1u);
        for (u32 k = 0; k < 4; ++k) {
            EXPECT_EQ(draws[0].fog[k], c.fog[k]) << "flag " << k;
        }
    }
}

// The two fog flags come out opposite to each other: with the height switch off, FogEnabled is 1
// and HeightFogEnabled 0; with it on, FogEnabled is 0 and HeightFogEnabled 1. The translation of 4
// is planted once, before the loop, so it is the first round that shows the world matrix being
// reset.
TEST_F(ObjectPasses, ResetWorldAndFogStateClearsTheWorldAndSetsFogByTheHeightSwitch) {
    GFXDevice* device = Device();
    device->WorldMatrix.m[12] = 4.0f;
    for (u8 height : {0, 1}) {
        mRenderer->fogSwitchB = height;
        EXPECT_TRUE(mRenderer->ResetWorldAndFogState(nullptr, true));
        EXPECT_EQ(device->WorldMatrix.m[12], 0.0f);
        EXPECT_EQ(device->WorldMatrix2.m[0], 1.0f);
        EXPECT_EQ(device->ColorWriteR, 1u);
        EXPECT_EQ(device->FogEnabled, height == 0 ? 1u : 0u);
        EXPECT_EQ(device->HeightFogEnabled, height);
    }
}

// [SECTION] Transparent pass

TEST_F(ObjectPasses, DepthPrePassNeedsDepthWritesEightVerticesTheFlagAndTheDevice) {
    // The first row meets all the conditions and each later row breaks exactly one, so a failing
    // row names the condition at fault. Eight vertices are enough and seven are not.
    const struct {
        const char* name;
        bool writesDepth;
        u32 vertices;
        bool flag2;
        u8 nvidia;
        bool prePass;
    } cases[] = {
        {"all conditions", true, 8, true, 0, true},    {"seven vertices", true, 7, true, 0, false},
        {"no flags2 bit", true, 8, false, 0, false},   {"device without pre-pass", true, 8, true, 1, false},
        {"no depth writes", false, 8, true, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The table says whether the device is the kind without a pre-pass, while the capability
        // flag means the opposite, hence the inversion.
        Device()->Caps.NotNvidia = c.nvidia == 0 ? 1 : 0;
        GFXMaterial* material = MakeMaterial("");
        material->SetFlag0x20(c.writesDepth);
        material->SetFlag2_0x1(c.flag2);
        GFXMeshInstance* instance = Instance(material, c.vertices);
        instance->SetOpacity(128);
        const std::vector<DrawState> draws = DrawTransparent({Item(instance, 0.5f, 0, 0.5f)});
        ASSERT_EQ(draws.size(), c.prePass ? 2u : 1u);
        // The colour draw is the last one in both outcomes. After a pre-pass it tests depth but no
        // longer writes it, since the first draw has already laid the depth down; without a
        // pre-pass it writes depth itself if the material does.
        const DrawState& colour = draws.back();
        EXPECT_EQ(colour.colorWrite, 1u);
        EXPECT_EQ(colour.depthTest, 1u);
        EXPECT_EQ(colour.depthWrite, c.writesDepth && !c.prePass ? 1u : 0u);
        // The item's fade and the instance's opacity byte multiply: 0.5 * 128 / 255 is about
        // 0.251.
        EXPECT_FLOAT_EQ(colour.drawOpacity, 0.5f * 128.0f / 255.0f);
        if (c.prePass) {
            EXPECT_EQ(draws[0].colorWrite, 0u);
            EXPECT_EQ(draws[0].depthWrite, 1u);
            EXPECT_EQ(draws[0].projectors, 0u);
        }
    }
}

// An outlined entry gives two draws, the object and then its outline. The outline drops the colour
// overrides in both passes, but the opacity and alpha-reference pairs set for the object stay on
// the device for it in the opaque pass and are back at amount 0 in the transparent one.
TEST_F(ObjectPasses, OutlinesClearTheFactorPairsOnlyInTheTransparentPass) {
    GFXMaterial* material = MakeMaterial("");
    material->SetFlag0x400000(true);
    // With depth writes off, and only six vertices, no depth pre-pass can add a third draw to the
    // transparent round.
    material->SetFlag0x20(false);
    // For this value of 3 the test expects the object at depth bias -3 and its outline at bias -2
    // with line width 4.
    material->SetParameterB(3);
    GFXMeshInstance* instance = Instance(material);
    ASSERT_TRUE(instance->EnsureSubsetOverride(0));
    instance->SetSubsetColorOverride0(0, 0x112233FF);
    instance->SetSubsetOpacityOverride(0, 0.5f, 0.5f);
    instance->SetSubsetAlphaReferenceOverride(0, 0.25f, 1.0f);
    for (bool transparent : {false, true}) {
        SCOPED_TRACE(transparent ? "transparent" : "opaque");
        const std::vector<DrawState> draws =
            transparent ? DrawTransparent({Item(instance, 0.5f)}) : DrawOpaque({Item(instance, 0.5f)});
        ASSERT_EQ(draws.size(), 2u);
        EXPECT_EQ(draws[0].emissive, 0x112233FFu);
        EXPECT_EQ(draws[0].depthBias, -3.0f);
        const DrawState& outline = draws[1];
        EXPECT_EQ(outline.material, mRenderer->passMaterialB);
        EXPECT_EQ(outline.outline, 1u);
        EXPECT_EQ(outline.reverseCulling, 1u);
        EXPECT_EQ(outline.lineWidth, 4.0f);
        EXPECT_EQ(outline.depthBias, -2.0f);
        EXPECT_EQ(outline.emissive, 0u);
        EXPECT_EQ(outline.opacity[1], transparent ? 0.0f : 0.5f);
        EXPECT_EQ(outline.alphaReference[1], transparent ? 0.0f : 1.0f);
    }
}

// [SECTION] Bindings

TEST_F(ObjectPasses, BindingsCarryOverBetweenEntriesAndAreReleasedAtTheEnd) {
    GFXMaterial* material = MakeMaterial("");
    GFXMaterial* other = MakeMaterial("");
    GFXMeshInstance* a = Instance(material);
    GFXMeshInstance* b = Instance(other);
    GFXVertexBuffer* vertices = a->GetMesh()->GetSubset(0)->GetVertexBuffer();
    // Both counts are taken before the pass, so they are the baseline it has to return to.
    const i32 references = vertices->GetRefCount();
    const i32 materialReferences = material->GetRefCount();
    const std::vector<DrawState> draws = DrawOpaque({Item(a, 0.5f), Item(a, 0.5f), Item(b, 0.5f)});
    ASSERT_EQ(draws.size(), 3u);
    EXPECT_EQ(draws[0].vertices, vertices);
    // While bound, the vertex buffer carries exactly one extra reference. The second entry draws
    // the same instance and still sees one, so a binding that carries over is not counted twice.
    EXPECT_EQ(draws[0].vertexReferences, references + 1);
    EXPECT_EQ(draws[1].vertexReferences, references + 1);
    EXPECT_EQ(draws[2].material, other);
    // Nothing is left bound, listed or overridden.
    GFXDevice* device = Device();
    EXPECT_EQ(vertices->GetRefCount(), references);
    EXPECT_EQ(material->GetRefCount(), materialReferences);
    EXPECT_EQ(device->BoundVertexBuffer, nullptr);
    EXPECT_EQ(device->BoundIndexBuffer, nullptr);
    EXPECT_EQ(device->BoundColorStream, nullptr);
    EXPECT_EQ(device->BoundTangentStream, nullptr);
    EXPECT_EQ(device->BoundMaterial, nullptr);
    EXPECT_EQ(device->PerPixelLightingAllowed, device->PerPixelLightingSupported);
    EXPECT_EQ(device->EmissiveOverride, 0u);
    EXPECT_EQ(mRenderer->batchOpen, 0u);
}

// Each binding point holds its own reference. Setting the same vertex buffer twice adds one, and
// binding it as colour stream as well adds a second. Releasing the colour stream and setting a
// null vertex buffer gives both back.
TEST_F(ObjectPasses, RebindingTheBoundValueKeepsItsReferences) {
    GFXDevice* device = Device();
    GFXMaterial* material = MakeMaterial("");
    GFXMeshInstance* instance = Instance(material);
    GFXVertexBuffer* vertices = instance->GetMesh()->GetSubset(0)->GetVertexBuffer();
    const i32 references = vertices->GetRefCount();
    EXPECT_TRUE(device->SetVertexBuffer(vertices));
    EXPECT_TRUE(device->SetVertexBuffer(vertices));
    EXPECT_EQ(vertices->GetRefCount(), references + 1);
    EXPECT_TRUE(device->SetColorStream(vertices));
    EXPECT_EQ(vertices->GetRefCount(), references + 2);
    EXPECT_TRUE(device->ReleaseSecondVertexBuffer());
    EXPECT_EQ(device->BoundColorStream, nullptr);
    EXPECT_TRUE(device->SetVertexBuffer(nullptr));
    EXPECT_EQ(vertices->GetRefCount(), references);
}

// [SECTION] Batched runs

TEST_F(ObjectPasses, RunsShareAMaterialAndAreDrawnOnceInWorldSpace) {
    ASSERT_TRUE(mRenderer->CreateBatchBuffers());
    GFXMaterial* material = MakeMaterial("");
    GFXMaterial* other = MakeMaterial("");
    const u8 batchable = DrawItem::kKindBatchable;
    std::vector<DrawItem> items;
    for (u32 i = 0; i < 3; ++i) {
        GFXMeshInstance* instance = Instance(material);
        ASSERT_TRUE(instance->EnsureSubsetOverride(0));
        // The overrides differ on purpose, to show that they do not split a run. Adding i to the
        // packed colour carries out of the low byte: 0x102030FF, 0x10203100, 0x10203101.
        instance->SetSubsetColorOverride0(0, 0x102030FF + i);
        items.push_back(Item(instance, 0.5f, batchable));
    }
    items.push_back(Item(Instance(other), 0.5f, batchable));
    // A translation left on the device must not move the run, whose vertices are already in world
    // space; the first draw below therefore expects 0 here again.
    Device()->WorldMatrix.m[12] = 2.0f;
    const std::vector<DrawState> draws = DrawOpaque(items);
    ASSERT_EQ(draws.size(), 2u);
    // The run: the batch buffer, identity world, no instance overrides.
    EXPECT_EQ(draws[0].vertices, mRenderer->batchVertexBuffers[0]);
    // Three instances of six vertices each.
    EXPECT_EQ(draws[0].drawnVertices, 18u);
    EXPECT_EQ(draws[0].indices, nullptr);
    EXPECT_EQ(draws[0].world.m[12], 0.0f);
    EXPECT_EQ(draws[0].material, material);
    EXPECT_EQ(draws[0].emissive, 0u);
    // Another material closes the run and is drawn alone.
    EXPECT_EQ(draws[1].material, other);
    EXPECT_EQ(draws[1].vertices,
              items[3].material == other
                  ? static_cast<GFXMeshInstance*>(items[3].instance)->GetMesh()->GetSubset(0)->GetVertexBuffer()
                  : nullptr);
    // A finished run leaves the batch buffer empty and no current buffer selected, so the next
    // pass starts from nothing.
    EXPECT_EQ(mRenderer->batchVertexBuffers[0]->GetCountInUse(), 0u);
    EXPECT_EQ(mRenderer->currentBatchVertexBuffer, nullptr);

    // Option 40 off: every entry on its own.
    mRenderer->SetBatchingEnabled(false);
    EXPECT_EQ(DrawOpaque(items).size(), 4u);
}

// Runs are split where the opacity byte changes, not where the fade does. Entries with bytes 200
// and 200 form one run although their fades are 1 and 0.5, and the run is drawn with the fade of
// its last entry: 0.5 * 200 / 255, about 0.392. The second run likewise gives 0.25 * 100 / 255,
// about 0.098.
TEST_F(ObjectPasses, TransparentRunsKeepOneOpacityByte) {
    ASSERT_TRUE(mRenderer->CreateBatchBuffers());
    GFXMaterial* material = MakeMaterial("");
    material->SetFlag0x20(false);  // no depth pre-pass
    const u8 batchable = DrawItem::kKindBatchable;
    const u8 opacities[4] = {200, 200, 100, 100};
    const float fades[4] = {1.0f, 0.5f, 1.0f, 0.25f};
    std::vector<DrawItem> items;
    for (u32 i = 0; i < 4; ++i) {
        GFXMeshInstance* instance = Instance(material);
        instance->SetOpacity(opacities[i]);
        items.push_back(Item(instance, 0.5f, batchable, fades[i]));
    }
    const std::vector<DrawState> draws = DrawTransparent(items);
    ASSERT_EQ(draws.size(), 2u);
    EXPECT_EQ(draws[0].drawnVertices, 12u);
    EXPECT_FLOAT_EQ(draws[0].drawOpacity, 0.5f * 200.0f / 255.0f);
    EXPECT_FLOAT_EQ(draws[1].drawOpacity, 0.25f * 100.0f / 255.0f);
}

TEST_F(ObjectPasses, AnEntryTheRunCannotHoldClosesItFirst) {
    // The capacities have to be set before CreateBatchBuffers, which makes the buffers with them.
    // At four vertices per entry all 22 entries need only 88 vertices, so it is the index limit of
    // 400 that ends the run.
    mRenderer->batchVertexCapacity = 400;
    mRenderer->batchIndexCapacity = 400;
    ASSERT_TRUE(mRenderer->CreateBatchBuffers());
    GFXMaterial* material = MakeMaterial("");
    const u8 batchable = DrawItem::kKindBatchable;
    auto indexed = [&](u32 count) {
        GFXMeshInstance* instance = Instance(material, 4);
        std::vector<u32> list;
        for (u32 i = 0; i < count; ++i) {
            // The remainder keeps every index within the four vertices, whatever the length of the
            // list.
            list.push_back(i % 4);
        }
        GFXIndexBuffer* indices = MakeIndices(list);
        instance->GetMesh()->GetSubset(0)->SetIndexBuffer(indices);
        indices->Release();
        return Item(instance, 0.5f, batchable);
    };
    std::vector<DrawItem> items;
    for (u32 i = 0; i < 20; ++i) {
        items.push_back(indexed(6));
    }
    items.push_back(indexed(300));
    items.push_back(indexed(6));
    const std::vector<DrawState> draws = DrawOpaque(items);
    // Twenty entries of 6 indices fill 120. The entry of 300 would bring that to 420, above 400,
    // so the run is drawn first and the large entry then goes through the batch buffer by itself.
    // The last entry is drawn from its own index buffer.
    ASSERT_EQ(draws.size(), 3u);
    EXPECT_EQ(draws[0].indices, mRenderer->batchIndexBuffer);
    EXPECT_EQ(draws[0].drawnIndices, 120u);
    EXPECT_EQ(draws[1].indices, mRenderer->batchIndexBuffer);
    EXPECT_EQ(draws[1].drawnIndices, 300u);
    EXPECT_NE(draws[2].indices, mRenderer->batchIndexBuffer);
}

TEST_F(ObjectPasses, InstanceColoursBindTheColourStreamOrTheColourBatch) {
    ASSERT_TRUE(mRenderer->CreateBatchBuffers());
    GFXMaterial* material = MakeMaterial("");
    const u8 kind = DrawItem::kKindBatchable | DrawItem::kKindColorStream;
    std::vector<DrawItem> items;
    std::vector<GFXVertexBuffer*> colors;
    for (u32 i = 0; i < 2; ++i) {
        GFXMeshInstance* instance = Instance(material);
        colors.push_back(MakeColors(6, 1, 2, 3, static_cast<u8>(10 + i)));
        ASSERT_TRUE(instance->SetSubsetVertexColors(0, colors.back()));
        // Gives back the reference that came with MakeColors. The pointer kept in colors is used
        // only for comparison by address.
        colors.back()->Release();
        items.push_back(Item(instance, 0.5f, kind));
    }
    // Alone: the instance's colours beside the subset's vertices.
    mRenderer->SetBatchingEnabled(false);
    std::vector<DrawState> draws = DrawOpaque(items);
    ASSERT_EQ(draws.size(), 2u);
    EXPECT_EQ(draws[1].colors, colors[1]);
    // Batched: format 1 with colours goes to the format-15 batch, which is
    // both the vertex buffer and the colour stream.
    mRenderer->SetBatchingEnabled(true);
    draws = DrawOpaque(items);
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0].vertices, mRenderer->batchVertexBuffers[1]);
    EXPECT_EQ(draws[0].colors, mRenderer->batchVertexBuffers[1]);
    EXPECT_EQ(draws[0].drawnVertices, 12u);
}

TEST_F(ObjectPasses, FormatsWithoutABatchBufferAreDrawnAlone) {
    // Must be set before the batch buffers are made, since it decides which formats get one. With
    // it on, format 15 has none, so three batchable entries that share a material still end up as
    // three draws from their own vertex buffers.
    Device()->PrefersTexCoordFirstLayouts = 1;
    ASSERT_TRUE(mRenderer->CreateBatchBuffers());
    GFXMaterial* material = MakeMaterial("");
    const u8 batchable = DrawItem::kKindBatchable;
    std::vector<DrawItem> items;
    for (u32 i = 0; i < 3; ++i) {
        items.push_back(Item(Instance(material, 6, 15), 0.5f, batchable));
    }
    const std::vector<DrawState> draws = DrawOpaque(items);
    ASSERT_EQ(draws.size(), 3u);
    for (u32 i = 0; i < 3; ++i) {
        EXPECT_EQ(draws[i].vertices,
                  static_cast<GFXMeshInstance*>(items[i].instance)->GetMesh()->GetSubset(0)->GetVertexBuffer());
    }
}

}  // namespace
