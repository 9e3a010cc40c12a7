// The per-draw steps without a binder: render-state groups, the vertex
// stage's fog registers and skinning, the fragment stage's registers.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "../GFXDriverFixture.h"
#include "EngineCore/LowLevel/Graphics/GFXDevice/GFXRenderTarget.h"
#include "EngineCore/LowLevel/Graphics/GFXMaterial.h"
#include "EngineCore/LowLevel/Graphics/GFXTexture.h"

namespace {

using D = GFXDeviceGLES2;

// The driver's state slots are plain u32 values, and float states are stored as their bits.
// Copying the bytes recovers the float without breaking aliasing rules.
float Float(u32 bits) {
    float f;
    std::memcpy(&f, &bits, sizeof(f));
    return f;
}

// Tests set device and material fields, call one step such as CommitRenderState or
// PrepareVertexStage, and then read what arrived in mDriver: pending states, parameter registers,
// streams and texture units. Most checks therefore concern values handed to the driver and not
// pixels.
class DrawStateTest : public DriverFixture {
protected:
    void SetUp() override {
        // The base fixture goes up first and comes down last, because Device() and mDriver are
        // used in between.
        DriverFixture::SetUp();
        GFXDevice* device = Device();
        // The capabilities are set by hand, so the choices the device bases on them are the same
        // for each test.
        device->Caps.MaxTextureUnits = 8;
        device->Caps.VertexPrograms = 1;
        device->Caps.FragmentPrograms = 1;
        device->Caps.MaxVertexUniformVectors = 256;
        device->Caps.MaxTextureSize = 1024;
        device->VertexProgramsEnabled = 1;
        device->FragmentProgramsEnabled = 1;
        device->DepthWriteEnabled = 1;
        // Clears what the setup may have left in the driver, so that the states a test reads come
        // from its own calls.
        mDriver.ResetState();
        ASSERT_TRUE(GFXMaterial::Create(&mMaterial));
        device->SetBoundMaterial(mMaterial);
    }
    void TearDown() override {
        GFXDevice* device = Device();
        // The device drops the material and the streams before the fixture releases its own
        // reference to the material further down.
        device->SetBoundMaterial(nullptr);
        device->SetDrawStreams(nullptr, nullptr, nullptr, nullptr);
        device->ResetInstanceOverrides();
        device->ClearLightLists();
        // Tests point this at arrays on their own stack, which are gone by now.
        device->DrawBones = nullptr;
        device->DrawBoneCount = 0;
        device->ReleaseShaderPrograms(false);
        mMaterial->Release();
        DriverFixture::TearDown();
    }
    void AddLights(const std::vector<GFXLightRecord>& lights) {
        // The lights are copied into the fixture first, so the addresses given to the lists
        // outlive the caller's temporary vector. A second call reassigns mLights and may move its
        // elements, so clear the lists before calling again.
        mLights = lights;
        for (const GFXLightRecord& light : mLights) {
            // Anything that is not directional goes to the point list.
            Device()->LightLists[light.Type == GFXLightRecord::kTypeDirectional ? kLightListDirectional
                                                                                   : kLightListPoint]
                .Add(&light);
        }
    }
    u32 State(u32 slot) const { return mDriver.PendingState[slot]; }

    GFXMaterial* mMaterial = nullptr;
    std::vector<GFXLightRecord> mLights;
};

// [SECTION] Render-state groups

TEST_F(DrawStateTest, RenderStateGroupsFollowMaterialLightsAndFog) {
    struct Expect {
        // Source and destination are compared only when blend is 1, and fogColor only when fog is
        // 1; the zeros in the other rows are fillers and say nothing about the driver.
        u32 cull, face, blend, source, destination, alphaTest, depthWrite, fog, fogColor, lighting;
    };
    struct Case {
        const char* name;
        // A std::function and not a plain pointer, since the light rows capture the local sun by
        // reference.
        std::function<void(GFXDevice*, GFXMaterial*)> setup;
        Expect want;
    };
    const u32 kBack = D::kCullBack, kFront = D::kCullFront, kAlpha = D::kBlendSourceAlpha,
              kInverse = D::kBlendOneMinusSourceAlpha, kOne = D::kBlendOne;
    const GFXLightRecord sun = {GFXLightRecord::kTypeDirectional, 0, {0.0f, -1.0f, 0.0f}, 0.0f, 0xFFFFFFFFu};
    const std::vector<Case> cases = {
        {"opaque", [](GFXDevice*, GFXMaterial*) {}, {1, kBack, 0, 0, 0, 0, 1, 0, 0, 0}},
        {"two-sided", [](GFXDevice*, GFXMaterial* m) { m->SetFlag0x80(true); }, {0, kBack, 0, 0, 0, 0, 1, 0, 0, 0}},
        {"mirrored world",
         [](GFXDevice* d, GFXMaterial*) { d->WorldMatrix.m[0] = -1.0f; },
         {1, kFront, 0, 0, 0, 0, 1, 0, 0, 0}},
        {"mirrored, inverted culling",
         [](GFXDevice* d, GFXMaterial*) {
             // One negative axis mirrors the mesh and reverses its winding, which alone swaps the
             // culled face to front, as the row above expects. Reversed culling swaps it once
             // more, back to back faces.
             d->WorldMatrix.m[0] = -1.0f;
             d->ReverseCulling = 1;
         },
         {1, kBack, 0, 0, 0, 0, 1, 0, 0, 0}},
        {"two-sided, inverted culling",
         [](GFXDevice* d, GFXMaterial* m) {
             // The two-sided flag alone turns culling off. With reversed culling the same flag
             // leaves culling on and removes the front faces.
             m->SetFlag0x80(true);
             d->ReverseCulling = 1;
         },
         {1, kFront, 0, 0, 0, 0, 1, 0, 0, 0}},
        {"translucent", [](GFXDevice*, GFXMaterial* m) { m->SetOpacity(128); }, {1, kBack, 1, kAlpha, kInverse, 0, 1, 0, 0, 0}},
        {"translucent, alpha reference",
         [](GFXDevice*, GFXMaterial* m) {
             // Opacity is a byte, so 128 is about half and turns blending on. The alpha test joins
             // only because a reference is set too; the row above, without one, expects it off.
             m->SetOpacity(128);
             m->SetAlphaReference(51);
         },
         {1, kBack, 1, kAlpha, kInverse, 1, 1, 0, 0, 0}},
        {"translucent additive",
         [](GFXDevice*, GFXMaterial* m) {
             // Additive blending changes the destination factor to one. The source factor stays
             // alpha while the material is translucent, and is one for the opaque material of the
             // next row.
             m->SetOpacity(128);
             m->SetAdditiveBlending(true);
         },
         {1, kBack, 1, kAlpha, kOne, 0, 1, 0, 0, 0}},
        {"opaque additive", [](GFXDevice*, GFXMaterial* m) { m->SetAdditiveBlending(true); }, {1, kBack, 1, kOne, kOne, 0, 1, 0, 0, 0}},
        {"opacity override below 1",
         [](GFXDevice* d, GFXMaterial*) {
             // The material itself is opaque here; the override alone has to bring the opacity
             // below 1 and start blending.
             d->OpacityOverrideValue = 0.5f;
             d->OpacityOverrideAmount = 1.0f;
         },
         {1, kBack, 1, kAlpha, kInverse, 0, 1, 0, 0, 0}},
        {"override pass",
         [](GFXDevice* d, GFXMaterial* m) {
             // AdditivePass makes a translucent material add to the target, though its own
             // additive flag is not set, and stops depth writes.
             m->SetOpacity(128);
             d->AdditivePass = 1;
         },
         {1, kBack, 1, kAlpha, kOne, 0, 0, 0, 0, 0}},
        {"no depth-write flag", [](GFXDevice*, GFXMaterial* m) { m->SetFlag0x20(false); }, {1, kBack, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"distance fog",
         [](GFXDevice* d, GFXMaterial*) {
             d->FogEnabled = 1;
             d->DistanceFogEnabled = 1;
             // The density matters as much as the switch: a later row enables fog but leaves the
             // density at 0 and expects it off.
             d->FogDensity = 0.25f;
             d->FogColor = 0x336699FFu;
         },
         {1, kBack, 0, 0, 0, 0, 1, 1, 0x336699FFu, 0}},
        {"fog in the override pass is black",
         [](GFXDevice* d, GFXMaterial*) {
             d->FogEnabled = 1;
             d->FogDensity = 0.25f;
             d->FogColor = 0x336699FFu;
             // The colour's red, green and blue are replaced by 0 and its alpha is FF. The
             // material is opaque in this row, so blending stays off even though the pass still
             // disables depth writes.
             d->AdditivePass = 1;
         },
         {1, kBack, 0, 0, 0, 0, 0, 1, 0x000000FFu, 0}},
        {"fog of density 0 is off",
         [](GFXDevice* d, GFXMaterial*) { d->FogEnabled = 1; },
         {1, kBack, 0, 0, 0, 0, 1, 0, 0, 0}},
        {"height fog without vertex programs is off",
         [](GFXDevice* d, GFXMaterial*) {
             d->FogEnabled = 1;
             d->HeightFogEnabled = 1;
             d->FogDensity = 0.25f;
             // The density is above 0 and height fog is on, so the lack of vertex programs is what
             // turns the fog off.
             d->VertexProgramsEnabled = 0;
         },
         {1, kBack, 0, 0, 0, 0, 1, 0, 0, 0}},
        {"vertex lights", [&](GFXDevice* d, GFXMaterial*) { d->LightLists[0].Add(&sun); }, {1, kBack, 0, 0, 0, 0, 1, 0, 0, 1}},
        {"per-pixel lights leave the vertex lights off",
         [&](GFXDevice* d, GFXMaterial* m) {
             // The light is in the list as in the row before, yet the driver's lighting switch
             // stays 0, because the material is lit per pixel and the device allows it.
             d->LightLists[0].Add(&sun);
             m->SetPerPixelLighting(true);
             d->PerPixelLightingAllowed = 1;
         },
         {1, kBack, 0, 0, 0, 0, 1, 0, 0, 0}},
    };
    GFXDevice* device = Device();
    for (const Case& c : cases) {
        // A fresh material per row keeps one row's setters from reaching the next.
        GFXMaterial* material = nullptr;
        ASSERT_TRUE(GFXMaterial::Create(&material));
        device->SetBoundMaterial(material);
        // Resets the device fields that the rows change. A new row that touches another field
        // needs its reset added here, or it will alter the rows after it.
        device->WorldMatrix = Matrix44::Identity();
        device->ReverseCulling = 0;
        device->AdditivePass = 0;
        device->OpacityOverrideValue = device->OpacityOverrideAmount = 0.0f;
        device->FogEnabled = device->DistanceFogEnabled = device->HeightFogEnabled = 0;
        device->FogDensity = 0.0f;
        device->VertexProgramsEnabled = 1;
        device->PerPixelLightingAllowed = 0;
        device->ClearLightLists();
        // Comes before the row's setup, so a state left by the previous row cannot pass for a
        // fresh one.
        mDriver.ResetState();
        c.setup(device, material);
        ASSERT_TRUE(device->CommitRenderState()) << c.name;
        const Expect& w = c.want;
        EXPECT_EQ(State(D::kCullEnable), w.cull) << c.name;
        EXPECT_EQ(State(D::kCullFace), w.face) << c.name;
        EXPECT_EQ(State(D::kBlendEnable), w.blend) << c.name;
        if (w.blend != 0) {
            EXPECT_EQ(State(D::kBlendSource), w.source) << c.name;
            EXPECT_EQ(State(D::kBlendDestination), w.destination) << c.name;
        }
        EXPECT_EQ(State(D::kAlphaTestEnable), w.alphaTest) << c.name;
        if (w.alphaTest != 0) {
            EXPECT_EQ(State(D::kAlphaTestCompare), static_cast<u32>(D::kCompareGreater)) << c.name;
            // The reference is a byte: 51 / 255 = 0.2.
            EXPECT_FLOAT_EQ(Float(State(D::kAlphaReference)), 0.2f) << c.name;
        }
        EXPECT_EQ(State(D::kDepthWrite), w.depthWrite) << c.name;
        EXPECT_EQ(State(D::kFogEnable), w.fog) << c.name;
        if (w.fog != 0) {
            EXPECT_EQ(State(D::kFogColor), w.fogColor) << c.name;
        }
        EXPECT_EQ(State(D::kLightingEnable), w.lighting) << c.name;
        EXPECT_EQ(State(D::kDepthCompare), static_cast<u32>(D::kCompareLessEqual)) << c.name;
        device->ClearLightLists();
        device->SetBoundMaterial(nullptr);
        material->Release();
    }
}

TEST_F(DrawStateTest, BaseTextureAlphaChoosesBlendingOrAlphaTest) {
    GFXDevice* device = Device();
    ResourceFactory* factory = Kernel::GetInstance()->GetResourceFactory();
    auto* opaque = static_cast<GFXTexture*>(factory->CreateTemporaryResource(GFXTexture::kType));
    auto* alpha = static_cast<GFXTexture*>(factory->CreateTemporaryResource(GFXTexture::kType));
    ASSERT_TRUE(opaque != nullptr && alpha != nullptr);
    const u8 texels[4 * 4 * 4] = {};
    ASSERT_TRUE(opaque->Create(1, 0, 0, 4, 4, 1, nullptr, 1, 0));
    ASSERT_TRUE(alpha->CreateRGBA(4, 4, 1, 0, 0, 0, texels, 3, 1));
    // The table below rests on these two facts: one texture without alpha and one with it.
    ASSERT_FALSE(GFXTexture::HasAlpha(opaque));
    ASSERT_TRUE(GFXTexture::HasAlpha(alpha));
    struct Case {
        GFXTexture* texture;
        // For a texture with alpha, mode 0 blends and tests while mode 1 only tests. With the
        // opaque texture neither mode changes anything.
        u8 alphaMode;
        u32 blend;
        u32 alphaTest;
    };
    const Case cases[] = {
        {opaque, 0, 0, 0},  // opacity exactly 1 on an opaque texture
        {alpha, 0, 1, 1},  // blended, depth-written: tested at the reference too
        {alpha, 1, 0, 1},
        {opaque, 1, 0, 0},
    };
    // Set for all rows, so the rows with the opaque texture also show that a reference alone does
    // not start the alpha test.
    mMaterial->SetAlphaReference(51);
    for (const Case& c : cases) {
        mMaterial->SetEffectMap0Texture(c.texture);
        mMaterial->SetTextureAlphaMode(c.alphaMode);
        ASSERT_TRUE(device->CommitRenderState());
        EXPECT_EQ(State(D::kBlendEnable), c.blend) << &c - cases;
        EXPECT_EQ(State(D::kAlphaTestEnable), c.alphaTest) << &c - cases;
        // The opacity is still 1, so any blending seen here comes from the texture and not from
        // the material.
        EXPECT_EQ(device->PassOpacity, 1.0f);
    }
    // A device layer override stands before the material's layer.
    device->SetLayerTexture(0, alpha, GFXMaterial::kKindTexture);
    mMaterial->SetEffectMap0Texture(opaque);
    mMaterial->SetTextureAlphaMode(0);
    ASSERT_TRUE(device->CommitRenderState());
    EXPECT_EQ(State(D::kBlendEnable), 1u);
    // Both the override and the material let go of the textures before the test releases them.
    device->SetLayerTexture(0, nullptr, 0);
    mMaterial->SetEffectMap0Texture(nullptr);
    opaque->Release();
    alpha->Release();
}

TEST_F(DrawStateTest, TransformsReachTheDriverAndFlipNegatesTheProjectionsSecondRow) {
    GFXDevice* device = Device();
    for (u32 i = 0; i < 16; ++i) {
        // Each element has a different value, so a transposed or shifted matrix cannot compare
        // equal.
        device->ProjectionMatrix.m[i] = static_cast<float>(i + 1);
        device->WorldMatrix.m[i] = static_cast<float>(i) * 0.5f;
    }
    ASSERT_TRUE(device->CommitRenderState());
    EXPECT_EQ(std::memcmp(&mDriver.ProjectionMatrix, &device->ProjectionMatrix, sizeof(Matrix44)), 0);
    EXPECT_EQ(std::memcmp(&mDriver.WorldMatrix, &device->WorldMatrix, sizeof(Matrix44)), 0);
    device->FlipProjection = 1;
    ASSERT_TRUE(device->CommitTransformConstants());
    for (u32 i = 0; i < 16; ++i) {
        // Elements 4 to 6 change sign, so 5, 6 and 7 arrive as -5, -6 and -7, while element 7
        // keeps its 8. The comparison uses the device's own matrix, so the flip must not be
        // written back into it.
        const float want = i >= 4 && i < 7 ? -device->ProjectionMatrix.m[i] : device->ProjectionMatrix.m[i];
        EXPECT_EQ(mDriver.ProjectionMatrix.m[i], want) << i;
    }
    device->FlipProjection = 0;
}

TEST_F(DrawStateTest, DepthBiasAndMaterialColours) {
    GFXDevice* device = Device();
    device->DepthBias = -2.0f;
    // Worked out per channel with the device ambient below: red 0x10 + 0x80 = 0x90; green 0x20 +
    // 128 * 127 / 255, rounded to 0x40, = 0x60; blue 0x30 + 0 = 0x30; alpha 0x40 + 0x80 = 0xC0. No
    // channel saturates with these values.
    mMaterial->SetEmissiveColor(0x10203040u);
    mMaterial->SetAmbientColor(0x80808080u);
    device->AmbientColor = 0xFF7F00FFu;
    mMaterial->SetShininess(0);
    const GFXLightRecord sun = {GFXLightRecord::kTypeDirectional, 0, {0.0f, -1.0f, 0.0f}, 0.0f, 0xFFFFFFFFu};
    device->LightLists[kLightListDirectional].Add(&sun);
    ASSERT_TRUE(device->CommitRenderState());
    EXPECT_EQ(State(D::kPolygonOffsetFill), 1u);
    // The bias is kept in the state slot as float bits, hence the conversion.
    EXPECT_EQ(Float(State(D::kPolygonOffset)), -2.0f);
    EXPECT_EQ(State(27), 256u);
    // Emissive plus ambient x the device ambient, per channel with saturation.
    EXPECT_EQ(State(D::kEmissiveColor), 0x906030C0u);
    EXPECT_EQ(State(D::kSpecularPower), 1u) << "shininess is at least 1";
    device->DepthBias = 0.0f;
    // The bias is back at 0, so the switch can stay on only because of the outline. Slot 27
    // differs between the two causes, 256 before and 512 now.
    device->OutlineDraw = 1;
    ASSERT_TRUE(device->CommitRenderState());
    EXPECT_EQ(State(D::kPolygonOffsetFill), 1u) << "outlines keep the bias switch";
    EXPECT_EQ(State(27), 512u);
    device->OutlineDraw = 0;
    // With neither cause left, the commit has to write the switch off and not merely leave the
    // slot alone.
    ASSERT_TRUE(device->CommitRenderState());
    EXPECT_EQ(State(D::kPolygonOffsetFill), 0u);
}

// [SECTION] Vertex stage

TEST_F(DrawStateTest, FogRegistersOfTheGenericVertexStage) {
    GFXDevice* device = Device();
    for (u32 i = 0; i < 16; ++i) {
        // Elements hold their index plus 1, which makes it plain below which ones were copied to a
        // register.
        device->WorldMatrix.m[i] = static_cast<float>(i + 1);
    }
    device->HeightFogParams[0] = 3.0f;
    device->HeightFogParams[1] = 0.5f;
    device->HeightFogParams[2] = 10.0f;
    device->FogEnabled = 1;
    device->FogDensity = 0.1f;
    device->DistanceFogEnabled = 1;
    ASSERT_TRUE(device->SetupGenericVertexStage());
    // A reset register reads as NaN, so isnan means that nothing was written to it since the last
    // reset.
    EXPECT_TRUE(std::isnan(mDriver.VertexParams[0][0])) << "distance fog alone leaves register 0 unwritten";
    EXPECT_EQ(mDriver.VertexParamIds[1], D::kVPHeightFogParams);
    // Without height fog the first parameter is sent as 0 and not as the 3 stored on the device.
    // The third is sent negated, 10 becoming -10, in both modes of the setup.
    EXPECT_EQ(mDriver.VertexParams[1][0], 0.0f);
    EXPECT_EQ(mDriver.VertexParams[1][1], 0.5f);
    EXPECT_EQ(mDriver.VertexParams[1][2], -10.0f);
    mDriver.ResetParams();
    device->HeightFogEnabled = 1;
    ASSERT_TRUE(device->SetupGenericVertexStage());
    EXPECT_EQ(mDriver.VertexParamIds[0], D::kVPModelMatrixRow1);
    // Elements 1, 5, 9 and 13 of the world matrix. Their dot product with (x, y, z, 1) is the
    // vertex's world-space y, which height fog is measured by.
    const float column[4] = {2.0f, 6.0f, 10.0f, 14.0f};
    for (u32 i = 0; i < 4; ++i) {
        EXPECT_EQ(mDriver.VertexParams[0][i], column[i]) << i;
    }
    EXPECT_EQ(mDriver.VertexParams[1][0], 3.0f);
    // Clears the registers filled by the height fog, otherwise the check for no writes would see
    // old values.
    mDriver.ResetParams();
    device->FogEnabled = 0;
    ASSERT_TRUE(device->SetupGenericVertexStage());
    EXPECT_TRUE(std::isnan(mDriver.VertexParams[1][0])) << "no fog writes nothing";
}

// Format 10 vertices (position, normal, two coordinate sets, weights,
// indices) of one full influence each.
GFXVertexBuffer* SkinnedVertices(u32 count, u8 index) {
    // The caller receives a reference and has to release it. Vertex v lies at (1, 2, v), so the
    // expected x after skinning is 1 plus the bone's shift.
    GFXVertexBuffer* buffer = nullptr;
    EXPECT_TRUE(GFXVertexBuffer::Create(10, 0, 0, count, &buffer));
    EXPECT_TRUE(buffer->Lock(GFXVertexBuffer::kLockWrite, 0, 0));
    const GFXVertexFormat& f = buffer->GetLayout();
    for (u32 v = 0; v < count; ++v) {
        u8* at = buffer->GetLockPointer() + static_cast<size_t>(v) * buffer->GetStride();
        const float position[3] = {1.0f, 2.0f, static_cast<float>(v)};
        const float normal[3] = {0.0f, 0.0f, 1.0f};
        const float uv[2] = {0.25f, 0.75f};
        std::memcpy(at + f.position, position, sizeof(position));
        std::memcpy(at + f.normal, normal, sizeof(normal));
        std::memcpy(at + f.texCoord0, uv, sizeof(uv));
        // Byte 255 is a weight of 1, so the vertex follows this one bone completely.
        at[f.skinWeights] = 255;
        at[f.skinJoints] = index;
    }
    buffer->Unlock();
    buffer->ComputeMaxInfluences();
    return buffer;
}

TEST_F(DrawStateTest, NineteenBonesSkinOnTheProcessor) {
    GFXDevice* device = Device();
    Matrix44 bones[19];
    for (u32 b = 0; b < 19; ++b) {
        bones[b] = Matrix44::Identity();
        bones[b].m[12] = static_cast<float>(b);  // translate x by b
    }
    device->DrawBones = bones;
    struct Case {
        u32 bones;
        u8 index;
        bool hardware;
        bool processor;
        // Read back only in the processor rows; in the palette row the vertices in the buffer are
        // not changed.
        float x;  // skinned x of the first vertex
    };
    const Case cases[] = {
        {18, 17, true, false, 1.0f},   // the palette: the vertices stay
        {19, 18, false, true, 19.0f},  // bone 18 moves x by 18
        {19, 40, false, true, 1.0f},   // an index past the bones is the identity
    };
    for (const Case& c : cases) {
        GFXVertexBuffer* vertices = SkinnedVertices(3, c.index);
        device->SetBoundVertexBuffer(vertices);
        // The test gives up its reference but goes on using the pointer, so it relies on the bound
        // slot keeping the buffer alive until another is bound.
        vertices->Release();
        device->DrawBoneCount = c.bones;
        ASSERT_TRUE(device->PrepareVertexStage()) << c.bones;
        EXPECT_EQ(device->HardwareSkinned, c.hardware ? 1 : 0) << c.bones;
        EXPECT_EQ(device->ProcessorSkinned, c.processor ? 1 : 0) << c.bones;
        if (c.processor) {
            const GFXVertexBuffer* scratch = device->Rings[GFXDevice::kRingScratch].Buffer;
            ASSERT_NE(scratch, nullptr);
            const VertexStream& position = mDriver.VertexStreams[D::kStreamPosition];
            EXPECT_EQ(position.Buffer, scratch->GetDeviceBuffer());
            // Skinned vertices are appended to a shared ring, so the stream has to start at this
            // draw's first vertex, converted to bytes.
            EXPECT_EQ(position.Offset, device->ScratchSkinFirst * scratch->GetStride());
            const u8* at = scratch->GetData() + static_cast<size_t>(device->ScratchSkinFirst) * scratch->GetStride();
            float p[3];
            float uv[2];
            std::memcpy(p, at + scratch->GetLayout().position, sizeof(p));
            std::memcpy(uv, at + scratch->GetLayout().texCoord0, sizeof(uv));
            // Bone 18 gives 1 + 18 = 19. Index 40 is outside the 19 bones and leaves x at 1, so
            // the array is not read beyond its end.
            EXPECT_EQ(p[0], c.x) << c.index;
            EXPECT_EQ(p[1], 2.0f);
            EXPECT_EQ(uv[1], 0.75f) << "coordinates travel with the skinned vertices";
            // The vertices are already skinned, so no weight stream is bound and the vertex
            // program does not move them again.
            EXPECT_EQ(mDriver.VertexStreams[D::kStreamWeights].Buffer, 0u);
        } else {
            // On the palette path register 2 is the first of the skin matrices, and the weights
            // come straight from the mesh's own buffer.
            EXPECT_EQ(mDriver.VertexParamIds[2], D::kVPSkinMatrices);
            EXPECT_EQ(mDriver.VertexStreams[D::kStreamWeights].Buffer, vertices->GetDeviceBuffer());
        }
        // Undoes the row's bindings and registers, so that the next row sees only its own.
        device->UnbindPrograms();
        mDriver.ResetParams();
    }
    device->SetBoundVertexBuffer(nullptr);
}

TEST_F(DrawStateTest, SkinningRingRestartsAndOversizedDrawsSkip) {
    GFXDevice* device = Device();
    // An identity bone is enough: this test follows the positions in the ring and not the skinned
    // values.
    Matrix44 bone = Matrix44::Identity();
    device->DrawBones = &bone;
    device->DrawBoneCount = 1;
    const u32 ring = GFXDevice::kScratchSkinVertices;
    // Half the ring per draw: the first ends in the middle, and the second would end exactly at
    // the ring's size, which already counts as full.
    GFXVertexBuffer* vertices = SkinnedVertices(ring / 2, 0);
    device->SetBoundVertexBuffer(vertices);
    vertices->Release();
    device->ScratchRingOffset = 0;
    ASSERT_TRUE(device->SkinVerticesOnCPU());
    EXPECT_EQ(device->ScratchSkinFirst, 0u);
    EXPECT_EQ(device->ScratchRingOffset, ring / 2);
    // The second half would reach the ring's end: back to 0.
    ASSERT_TRUE(device->SkinVerticesOnCPU());
    EXPECT_EQ(device->ScratchSkinFirst, 0u);
    // From offset 10 half a ring still fits, so the draw is placed there without a restart.
    device->ScratchRingOffset = 10;
    ASSERT_TRUE(device->SkinVerticesOnCPU());
    EXPECT_EQ(device->ScratchSkinFirst, 10u);

    // One vertex more than the whole ring, so restarting at 0 cannot help either.
    GFXVertexBuffer* big = SkinnedVertices(ring + 1, 0);
    device->SetBoundVertexBuffer(big);
    big->Release();
    // Cleared by hand after the successful calls above, so the check shows that a refused call
    // does not set it.
    device->ProcessorSkinned = 0;
    EXPECT_FALSE(device->SkinVerticesOnCPU()) << "beyond the scratch ring: not skinned";
    EXPECT_EQ(device->ProcessorSkinned, 0);
    // With no skinned copy, the attributes are bound from the mesh's own buffer.
    ASSERT_TRUE(device->BindVertexAttributes());
    EXPECT_EQ(mDriver.VertexStreams[D::kStreamPosition].Buffer, big->GetDeviceBuffer());
    device->SetBoundVertexBuffer(nullptr);
}

// [SECTION] Fragment stage

TEST_F(DrawStateTest, PerPixelLightsFillFragmentRegisters5To12) {
    GFXDevice* device = Device();
    GFXVertexBuffer* vertices = nullptr;
    ASSERT_TRUE(GFXVertexBuffer::Create(5, 0, 0, 3, &vertices));
    device->SetBoundVertexBuffer(vertices);
    vertices->Release();
    mMaterial->SetPerPixelLighting(true);
    mMaterial->SetDiffuseColor(0xFF8000FFu);
    device->PerPixelLightingAllowed = 1;
    // With an identity view, view space equals world space, so the light vectors in the table can
    // be compared with the inputs directly.
    device->ViewMatrix = Matrix44::Identity();
    device->FogColor = 0xFF0000FFu;
    device->FogDensity = 1.0f;
    AddLights({
        {GFXLightRecord::kTypeDirectional, 0, {0.0f, 0.0f, -2.0f}, 0.0f, 0xFFFFFFFFu},
        {GFXLightRecord::kTypeDirectional, 0, {1.0f, 0.0f, 0.0f}, 0.0f, 0x808080FFu},
        {GFXLightRecord::kTypePoint, 0, {1.0f, 2.0f, 3.0f}, 0.25f, 0xFFFFFFFFu},
    });
    // The steps run in the order of a draw: states first, then the vertex stage, then the fragment
    // stage whose registers are checked.
    ASSERT_TRUE(device->CommitRenderState());
    ASSERT_TRUE(device->PrepareVertexStage());
    ASSERT_TRUE(device->PrepareFragmentStage());
    // The descriptor counts the lights by kind: two directional and one point light.
    EXPECT_EQ(device->FragmentDescriptor.e[0], 2);
    EXPECT_EQ(device->FragmentDescriptor.e[1], 1);
    EXPECT_NE(mDriver.BoundFragmentProgram[0], 0u);
    // Register, uniform id (15 + 4 x light + part), value.
    struct Row {
        // A directional light fills three registers: direction as part 0, half vector as part 1
        // and colour as part 2. A point light fills two: position as part 3 and colour as part 2.
        // The second light's colour is thus 15 + 4 * 1 + 2 = 21, and the point light's position 15
        // + 4 * 2 + 3 = 26.
        u32 reg;
        u8 id;
        float v[4];
    };
    // Light directions are negated and normalised: (0, 0, -2) becomes (0, 0, 1), and (1, 0, 0)
    // becomes (-1, 0, 0). Adding the view axis (0, 0, 1) to the latter and normalising gives the
    // half vector (-s, 0, s).
    const float s = 1.0f / std::sqrt(2.0f);
    const Row rows[] = {
        {0, 2, {0.0f, 0.0f, 0.0f, 1.0f}},
        {2, 1, {1.0f, 0.0f, 0.0f, 1.442695f}},
        {5, 15, {0.0f, 0.0f, 1.0f, 0.0f}},
        {6, 16, {0.0f, 0.0f, 1.0f, 0.0f}},
        {7, 17, {1.0f, 128.0f / 255.0f, 0.0f, 0.0f}},
        {8, 19, {-1.0f, 0.0f, 0.0f, 0.0f}},
        {9, 20, {-s, 0.0f, s, 0.0f}},
        {10, 21, {128.0f / 255.0f, (128.0f / 255.0f) * (128.0f / 255.0f), 0.0f, 0.0f}},
        {11, 26, {1.0f, 2.0f, 3.0f, 0.25f}},
        {12, 25, {1.0f, 128.0f / 255.0f, 0.0f, 0.25f}},
    };
    for (const Row& r : rows) {
        EXPECT_EQ(mDriver.FragmentParamIds[r.reg], r.id) << r.reg;
        for (u32 i = 0; i < 4; ++i) {
            // Colours are the light times the material's diffuse: green of the second light is 128
            // / 255 squared. The fog register's last value is the density divided by ln 2, 1 /
            // 0.693147 = 1.442695, which turns a power of e into a power of 2.
            EXPECT_NEAR(mDriver.FragmentParams[r.reg][i], r.v[i], 1e-5f) << r.reg << " " << i;
        }
    }
    device->SetBoundVertexBuffer(nullptr);
}

TEST_F(DrawStateTest, GeometryDrawRunsTheStepsWithoutABinder) {
    GFXDevice* device = Device();
    GFXVertexBuffer* vertices = nullptr;
    ASSERT_TRUE(GFXVertexBuffer::Create(5, 0, 0, 3, &vertices));
    device->SetBoundVertexBuffer(vertices);
    vertices->Release();
    // Drops the calls made during setup, so the counts below belong to this one draw.
    mRecorder.Clear();
    EXPECT_EQ(device->DrawBoundGeometry(0, 0, 15, 1.0f, 0.0f, 1.0f), 1u);
    EXPECT_EQ(mRecorder.CallsStartingWith("glDrawArrays").size(), 1u);
    // No step before this built a program, so the draw itself has to link one, and only one.
    EXPECT_EQ(mRecorder.CallsStartingWith("glLinkProgram").size(), 1u);
    device->SetBoundVertexBuffer(nullptr);
}

TEST_F(DrawStateTest, ShadowReceiversKeepTheirMapsThroughTheFragmentStage) {
    GFXDevice* device = Device();
    // The target is a local object, so the device's pointer to it is cleared again before the test
    // ends.
    GFXRenderTarget target;
    target.driver = &mDriver;
    mDriver.SurfaceWidth = 64;
    mDriver.SurfaceHeight = 64;
    device->CurrentRenderTarget = &target;
    ResourceFactory* factory = Kernel::GetInstance()->GetResourceFactory();
    std::vector<GFXTexture*> textures;
    for (u32 i = 0; i < 3; ++i) {
        auto* t = static_cast<GFXTexture*>(factory->CreateTemporaryResource(GFXTexture::kType));
        const u8 texels[4 * 4 * 4] = {};
        ASSERT_TRUE(t->CreateRGBA(4, 4, 1, 0, 0, 0, texels, 3, 1));
        textures.push_back(t);
    }
    device->ShadowMaps[0] = textures[0];
    device->ShadowMaps[1] = textures[1];
    // The base texture is a third, different one, so a fragment stage that bound the material's
    // layers over the shadow maps would be noticed in units 0 and 1.
    mMaterial->SetEffectMap0Texture(textures[2]);
    GFXVertexBuffer* vertices = nullptr;
    ASSERT_TRUE(GFXVertexBuffer::Create(5, 0, 0, 3, &vertices));
    device->SetBoundVertexBuffer(vertices);
    vertices->Release();
    // The receivers are drawn between this call and EndShadowReceivers, with the vertex buffer,
    // both maps and the current target already set.
    ASSERT_TRUE(device->BeginShadowReceivers(false));
    ASSERT_TRUE(device->DrawShadowReceiver(nullptr, nullptr, -1.0f, 0.0f));
    // Compared by texture name after the draw's fragment stage has run, which is when the maps
    // could have been replaced.
    EXPECT_EQ(mDriver.TextureUnits[0].TextureName, textures[0]->GetDeviceHandle());
    EXPECT_EQ(mDriver.TextureUnits[1].TextureName, textures[1]->GetDeviceHandle());
    EXPECT_EQ(mDriver.TextureUnits[0].TexGenMode, 36u);
    ASSERT_TRUE(device->EndShadowReceivers());
    // The device and the material drop their pointers before the loop below releases the textures.
    device->ShadowMaps[0] = device->ShadowMaps[1] = nullptr;
    mMaterial->SetEffectMap0Texture(nullptr);
    device->SetBoundVertexBuffer(nullptr);
    device->CurrentRenderTarget = nullptr;
    target.driver = nullptr;
    for (GFXTexture* t : textures) {
        t->Release();
    }
}

}  // namespace
