/*
 * Exercises a mesh instance in memory: the per-subset lists of colours, light-map UVs, materials
 * and overrides, and the vertex buffer built from them for drawing. The setters check the index
 * against the mesh, so SetMesh comes first in the tests. GetSubsetVertexBuffer answers with the
 * mesh's own buffer until there is a reason to combine, then builds one and keeps it, which makes
 * the order of setters and getter matter. Expected numbers come from the fixture's formulas, and
 * buffers are released locally once the instance holds its own reference.
 */
#include "EngineCore/LowLevel/Graphics/GFXMeshInstance.h"

#include <gtest/gtest.h>

#include "EngineCore/LowLevel/Graphics/GFXIndexBuffer.h"
#include "EngineCore/LowLevel/Graphics/GFXSkeleton.h"
#include "EngineCore/LowLevel/Graphics/GFXTexture.h"
#include "GFXMeshInstanceFixture.h"

namespace mesh_instance_test {
namespace {

using MeshInstance = InstanceFixture;

// Reads one float of one vertex; offset comes from the buffer's layout and must not be negative.
// The copy through memcpy avoids an unaligned or wrongly typed read.
float FloatAt(const GFXVertexBuffer* buffer, u32 vertex, i32 offset, u32 component) {
    float value = 0;
    std::memcpy(&value, buffer->GetData() + vertex * buffer->GetStride() + offset + component * 4, 4);
    return value;
}

// Sources 9 and 10 already carry a second coordinate set, so they get a combined buffer even
// without light-map UVs. With UVs, the light map goes into the first free set: the third for 9 and
// 10 (lightmapSet 2), the second for 1 and 2 (lightmapSet 1). 0 means that the buffer has no
// light-map set.
TEST_F(MeshInstance, CombinedBufferFormatFollowsSourceAndLightmap) {
    GFXTexture* lightmap = static_cast<GFXTexture*>(ResourceFactory::GetInstance()->NewResource(1, String("lm")));
    ASSERT_NE(lightmap, nullptr);
    mHeld.push_back(lightmap);
    const struct {
        u8 source;
        bool lightmapUVs;
        bool texCoordFirst;
        u8 format;
        u8 lightmapSet;
    } cases[] = {
        {9, false, false, 8, 0}, {9, true, false, 11, 2}, {10, false, false, 13, 0}, {10, true, false, 14, 2},
        {1, true, false, 8, 1},  {1, true, true, 8, 1},   {2, true, false, 13, 1},   {2, false, false, 12, 0},
    };
    // Rows without per-instance data need colours to make a buffer.
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "source " << int(c.source) << " uvs " << c.lightmapUVs);
        // Set before the buffer is built, since the preference matters at that moment. For source
        // 1 with UVs both settings give format 8.
        Device()->PrefersTexCoordFirstLayouts = c.texCoordFirst ? 1 : 0;
        GFXMesh* mesh = MakeMesh("m", {c.source}, 4);
        GFXMeshInstance instance;
        instance.SetMesh(mesh);
        // The texture is assigned in all rows, because UVs without one do not lead to a combined
        // buffer.
        instance.SetLightmapTexture(lightmap);
        if (c.lightmapUVs) {
            GFXVertexBuffer* uvs = MakeUVs(4);
            ASSERT_TRUE(instance.SetSubsetLightmapUVs(0, uvs));
            uvs->Release();
        } else if (c.source == 2) {
            GFXVertexBuffer* colors = MakeColors(4);
            ASSERT_TRUE(instance.SetSubsetVertexColors(0, colors));
            colors->Release();
        }
        GFXVertexBuffer* drawn = instance.GetSubsetVertexBuffer(0);
        ASSERT_NE(drawn, mesh->GetSubset(0)->GetVertexBuffer());
        EXPECT_EQ(drawn->GetFormatCode(), c.format);
        EXPECT_EQ(drawn->GetLightmapSet(), c.lightmapSet);
        const GFXVertexFormat& f = drawn->GetLayout();
        // Vertex 3 has position (3, 4, 5) and coordinates (3, -3): the source data must have been
        // copied to the new offsets.
        EXPECT_EQ(FloatAt(drawn, 3, f.position, 2), 5.0f);
        EXPECT_EQ(FloatAt(drawn, 3, f.texCoord0, 1), -3.0f);
        if (c.lightmapSet != 0) {
            // The light-map UVs of vertex 2 are (1.0, 0.5), read from whichever set the row
            // expects.
            const i8 at = c.lightmapSet == 2 ? f.texCoord2 : f.texCoord1;
            EXPECT_EQ(FloatAt(drawn, 2, at, 0), 1.0f);
            EXPECT_EQ(FloatAt(drawn, 2, at, 1), 0.5f);
        }
        if (c.source == 9 || c.source == 10) {
            // The source's own second set must survive next to the light map: vertex 1 holds (2,
            // 3).
            EXPECT_EQ(FloatAt(drawn, 1, f.texCoord1, 1), 3.0f);
        }
        if (c.source == 10 || c.source == 2) {
            EXPECT_EQ(drawn->GetData()[3 * drawn->GetStride() + f.skinJoints], 5);
        }
        // The lightmap was pushed earlier, so the mesh is the last entry. It leaves the list
        // before its release, or TearDown would release it again.
        mHeld.pop_back();
        mesh->Release();
    }
}

TEST_F(MeshInstance, ColoursOnlyGiveFormat15Or18AndSwapForBlueFirst) {
    GFXMesh* mesh = MakeMesh("m", {1, 9}, 2);
    const struct {
        bool texCoordFirst;
        bool blueFirst;
        u8 format;
        u8 expected[4];
    } cases[] = {
        {false, false, 15, {10, 20, 30, 40}},
        {true, false, 18, {10, 20, 30, 40}},
        {false, true, 15, {30, 20, 10, 40}},
    };
    for (const auto& c : cases) {
        Device()->PrefersTexCoordFirstLayouts = c.texCoordFirst ? 1 : 0;
        Device()->BlueFirstVertexColors = c.blueFirst ? 1 : 0;
        GFXMeshInstance instance;
        instance.SetMesh(mesh);
        // Getting the mesh's buffer is not remembered: colours assigned after this call still lead
        // to a combined one.
        EXPECT_EQ(instance.GetSubsetVertexBuffer(0), mesh->GetSubset(0)->GetVertexBuffer()) << "new instance";
        GFXVertexBuffer* colors = MakeColors(2);
        ASSERT_TRUE(instance.SetSubsetVertexColors(0, colors));
        colors->Release();
        GFXVertexBuffer* drawn = instance.GetSubsetVertexBuffer(0);
        EXPECT_EQ(drawn->GetFormatCode(), c.format);
        // Checks vertex 1. With blue first, (10, 20, 30, 40) is stored as (30, 20, 10, 40): red
        // and blue change places, green and alpha stay.
        EXPECT_EQ(0, std::memcmp(drawn->GetData() + drawn->GetStride() + drawn->GetLayout().color, c.expected, 4));
        EXPECT_EQ(FloatAt(drawn, 1, drawn->GetLayout().position, 0), 1.0f);

        // A second coordinate set alone forces format 8 with colour 0.
        GFXVertexBuffer* second = instance.GetSubsetVertexBuffer(1);
        EXPECT_EQ(second->GetFormatCode(), 8);
        EXPECT_EQ(second->GetData()[second->GetStride() + second->GetLayout().color], 0);

        // Not rebuilt once made.
        GFXVertexBuffer* other = MakeColors(2, 1, 1, 1, 1);
        // Once the combined buffer exists, new colours no longer replace it, so colours have to be
        // in place before the first request that builds it.
        instance.SetSubsetVertexColors(0, other);
        other->Release();
        EXPECT_EQ(instance.GetSubsetVertexBuffer(0), drawn);
    }
}

TEST_F(MeshInstance, LightmapUVsNeedATextureOnceAssigned) {
    GFXMesh* mesh = MakeMesh("m", {1}, 2);
    GFXTexture* lightmap = static_cast<GFXTexture*>(ResourceFactory::GetInstance()->NewResource(1, String("lm")));
    mHeld.push_back(lightmap);
    GFXMeshInstance instance;
    instance.SetMesh(mesh);
    GFXVertexBuffer* uvs = MakeUVs(2);
    instance.SetSubsetLightmapUVs(0, uvs);
    uvs->Release();
    // UVs alone change nothing: as long as no texture has been assigned, the mesh's own buffer is
    // drawn.
    EXPECT_EQ(instance.GetSubsetVertexBuffer(0), mesh->GetSubset(0)->GetVertexBuffer());
    instance.SetLightmapTexture(lightmap);
    // Taking the texture away again keeps kFlagLightmap, and the flag rather than the texture
    // decides, so the combined buffer of format 8 is built after all.
    instance.SetLightmapTexture(nullptr);
    EXPECT_NE(instance.GetFlags() & GFXMeshInstance::kFlagLightmap, 0) << "never cleared";
    EXPECT_EQ(instance.GetSubsetVertexBuffer(0)->GetFormatCode(), 8);
}

TEST_F(MeshInstance, ListsGrowShrinkAndRefuseOtherFormats) {
    GFXMesh* mesh = MakeMesh("m", {1, 1, 1, 1, 1, 1}, 2);
    GFXMeshInstance instance;
    instance.SetMesh(mesh);
    GFXVertexBuffer* colors = MakeColors(2);
    // Setting index 5 on an empty list grows it to 6 entries, with null in the slots before it.
    ASSERT_TRUE(instance.SetSubsetVertexColors(5, colors));
    EXPECT_EQ(instance.GetSubsetVertexColorsCount(), 6u);
    EXPECT_EQ(instance.GetSubsetVertexColors(4), nullptr);
    EXPECT_EQ(instance.GetFlags() & GFXMeshInstance::kFlagVertexColors, GFXMeshInstance::kFlagVertexColors);
    // One reference here and one in the instance.
    EXPECT_EQ(colors->GetRefCount(), 2);
    // Clearing the last filled slot removes the empty ones before it too, so the count goes from 6
    // to 0 and the flag with it.
    ASSERT_TRUE(instance.SetSubsetVertexColors(5, nullptr));
    EXPECT_EQ(instance.GetSubsetVertexColorsCount(), 0u);
    EXPECT_EQ(instance.GetFlags() & GFXMeshInstance::kFlagVertexColors, 0);
    colors->Release();

    // A buffer in another format is refused by both setters before the list grows, as the counts
    // of 0 below confirm.
    GFXVertexBuffer* wrong = MakeVertices({{0, 0, 0}});
    EXPECT_FALSE(instance.SetSubsetVertexColors(0, wrong));
    EXPECT_FALSE(instance.SetSubsetLightmapUVs(0, wrong));
    EXPECT_EQ(instance.GetSubsetVertexColorsCount(), 0u);
    wrong->Release();

    // Script indices past the mesh, or without a mesh, change nothing.
    GFXVertexBuffer* uvs = MakeUVs(2);
    // Six subsets allow the indices 0 to 5; 6 is the first one refused.
    EXPECT_FALSE(instance.SetSubsetLightmapUVs(6, uvs));
    GFXMeshInstance empty;
    EXPECT_FALSE(empty.SetSubsetLightmapUVs(0, uvs));
    EXPECT_FALSE(empty.SetSubsetMaterial(0, MakeMaterial("a")));
    empty.SetSubsetOpacityOverride(0, 1, 1);
    EXPECT_EQ(empty.GetSubsetOverrideCount(), 0u);
    EXPECT_EQ(instance.GetSubsetLightmapUVsCount(), 0u);
    uvs->Release();
}

// The counters count subsets, not distinct materials: one caster on two subsets gives 2. A
// replacement must take off the old material before adding the new one, and assigning the same
// material again must leave the count as it was.
TEST_F(MeshInstance, MaterialCountersFollowReplacements) {
    GFXMesh* mesh = MakeMesh("m", {1, 1}, 2);
    GFXMaterial* caster = MakeMaterial("caster", GFXMaterial::kFlag0x2000 | GFXMaterial::kFlag0x4000);
    GFXMaterial* plain = MakeMaterial("plain");
    GFXMeshInstance instance;
    instance.SetMesh(mesh);
    instance.SetSubsetMaterial(0, caster);
    instance.SetSubsetMaterial(1, caster);
    EXPECT_EQ(instance.GetCastShadowMaterialCount(), 2);
    EXPECT_EQ(instance.GetFlag0x4000MaterialCount(), 2);
    instance.SetSubsetMaterial(1, plain);
    EXPECT_EQ(instance.GetCastShadowMaterialCount(), 1);
    EXPECT_EQ(instance.GetFlag0x4000MaterialCount(), 1);
    instance.SetSubsetMaterial(0, caster);
    EXPECT_EQ(instance.GetCastShadowMaterialCount(), 1) << "same material: unchanged";
}

// Counts past 16 bits do not wrap: 65,537 casters minus one are 65,536,
// still a shadow caster.
TEST_F(MeshInstance, MaterialCountersPassSixteenBits) {
    constexpr u32 kSubsets = 65537;
    GFXMesh* mesh = MakeMesh("big", {}, 0);
    // Subsets without vertex buffers are enough here, since the counters depend on the materials
    // alone.
    for (u32 i = 0; i < kSubsets; ++i) {
        ASSERT_NE(mesh->AddSubset(), nullptr);
    }
    GFXMaterial* caster = MakeMaterial("caster", GFXMaterial::kFlag0x2000 | GFXMaterial::kFlag0x4000);
    GFXMaterial* plain = MakeMaterial("plain");
    GFXMeshInstance instance;
    instance.SetMesh(mesh);
    for (u32 i = 0; i < kSubsets; ++i) {
        instance.SetSubsetMaterial(i, caster);
    }
    EXPECT_EQ(instance.GetCastShadowMaterialCount(), 65537u);
    EXPECT_EQ(instance.GetFlag0x4000MaterialCount(), 65537u);
    // In 16 bits 65,537 would be held as 1, and removing one caster would give 0, as if no caster
    // were left.
    instance.SetSubsetMaterial(0, plain);
    EXPECT_EQ(instance.GetCastShadowMaterialCount(), 65536u);
    EXPECT_EQ(instance.GetFlag0x4000MaterialCount(), 65536u);
    // A recount from the list must agree with the total kept step by step.
    instance.RecountMaterialCounters();
    EXPECT_EQ(instance.GetCastShadowMaterialCount(), 65536u);
    instance.ClearMaterials();
    EXPECT_EQ(instance.GetCastShadowMaterialCount(), 0u);
}

TEST_F(MeshInstance, OverrideSettersStoreAndFlag) {
    GFXMesh* mesh = MakeMesh("m", {1, 1, 1}, 2);
    GFXMeshInstance instance;
    instance.SetMesh(mesh);
    // The value is stored, but the record's emissive flag stays off because the three low bytes
    // are zero. The instance flag is set regardless, as it says that records exist.
    instance.SetSubsetColorOverride0(0, 0xFF000000u);
    const GFXMeshInstanceOverride* record = instance.GetSubsetOverride(0);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->emissiveColor, 0xFF000000u);
    EXPECT_EQ(record->flags & GFXMeshInstanceOverride::kEmissive, 0);
    EXPECT_NE(instance.GetFlags() & GFXMeshInstance::kFlagOverrides, 0);
    instance.SetSubsetColorOverride2(0, 0x00000001u);
    EXPECT_NE(instance.GetSubsetOverride(0)->flags & GFXMeshInstanceOverride::kDiffuse, 0);

    // Opacity 1.5 and weight -1 are clamped to 1 and 0. With a weight of 0 the override has no
    // effect, so its flag stays off. Index 2 also grows the list from one record to three, and the
    // new ones must start with a UV scale of 1, not 0.
    instance.SetSubsetOpacityOverride(2, 1.5f, -1.0f);
    ASSERT_EQ(instance.GetSubsetOverrideCount(), 3u);
    for (u32 i = 0; i < 3; ++i) {
        EXPECT_EQ(instance.GetSubsetOverride(i)->effectMap0UVScale[0], 1.0f);
        EXPECT_EQ(instance.GetSubsetOverride(i)->effectMap1UVScale[1], 1.0f);
    }
    record = instance.GetSubsetOverride(2);
    EXPECT_EQ(record->opacity, 1.0f);
    EXPECT_EQ(record->opacityWeight, 0.0f);
    EXPECT_EQ(record->flags & GFXMeshInstanceOverride::kOpacity, 0);

    // A third argument of 2.0 leaves the flag off, while 0.5 below sets it, so the flag follows
    // the value and not the call.
    instance.SetSubsetEffectMap1UVRotation(1, 0.5f, 0.5f, 2.0f);
    EXPECT_EQ(instance.GetSubsetOverride(1)->flags, 0);
    instance.SetSubsetEffectMap0UVRotation(1, 0.5f, 0.5f, 0.5f);
    EXPECT_EQ(instance.GetSubsetOverride(1)->flags, GFXMeshInstanceOverride::kEffectMap0UVRotation);
    // 1.0000001f is the next float above 1, not 1 itself; it still counts as no scaling, so the
    // comparison has a tolerance.
    instance.SetSubsetEffectMap0UVScale(1, 1.0f, 1.0000001f);
    EXPECT_EQ(instance.GetSubsetOverride(1)->flags & GFXMeshInstanceOverride::kEffectMap0UVScale, 0);
    // Factors are clamped and stored as bytes: -2 becomes 0, and 0.5 * 255 = 127.5 is cut to 127.
    instance.SetSubsetSpecularFactors(1, -2.0f, 0.5f);
    EXPECT_EQ(instance.GetSubsetOverride(1)->specularFactors[0], 0);
    EXPECT_EQ(instance.GetSubsetOverride(1)->specularFactors[1], 127);
    instance.SetSubsetColorOverride1(3, 0xFFu);
    EXPECT_EQ(instance.GetSubsetOverrideCount(), 3u) << "past the subsets";
}

TEST_F(MeshInstance, MapOverridesAnswerTheirTextureByKind) {
    GFXMesh* mesh = MakeMesh("m", {1}, 2);
    ResourceFactory* factory = ResourceFactory::GetInstance();
    GFXTexture* texture = static_cast<GFXTexture*>(factory->NewResource(1, String("t")));
    mHeld.push_back(texture);
    // Taken as a baseline after creation, so the checks below see just the references the instance
    // adds or gives back.
    const i32 references = texture->GetRefCount();
    GFXMeshInstance instance;
    instance.SetMesh(mesh);
    EXPECT_EQ(instance.GetSubsetEffectMap0OverrideTexture(0, 0), nullptr);
    instance.SetSubsetNormalMapTexture(0, texture);
    EXPECT_EQ(instance.GetSubsetNormalMapOverrideTexture(0, 0), texture);
    EXPECT_EQ(instance.GetSubsetEffectMap0OverrideTexture(0, 0), nullptr);
    EXPECT_EQ(instance.GetSubsetOverride(0)->mapKind[GFXMeshInstanceOverride::kSlotNormalMap],
              GFXMeshInstanceOverride::kKindTexture);
    EXPECT_EQ(instance.GetSubsetOverride(0)->flags, GFXMeshInstanceOverride::kNormalMap);
    EXPECT_EQ(texture->GetRefCount(), references + 1);
    // Texture and pixel map share one slot. Setting a null pixel map therefore clears the texture
    // too: its reference is given back and kind and flag return to 0.
    instance.SetSubsetNormalMapPixelMap(0, nullptr);
    EXPECT_EQ(instance.GetSubsetOverride(0)->flags, 0);
    EXPECT_EQ(instance.GetSubsetOverride(0)->mapKind[GFXMeshInstanceOverride::kSlotNormalMap], 0);
    EXPECT_EQ(texture->GetRefCount(), references);
    instance.SetSubsetSpecularMapTexture(0, texture);
    EXPECT_EQ(instance.GetSubsetSpecularMapOverrideTexture(0, 0), texture);
}

// Indices are 2 bytes wide, and 65,534 vertices are the largest subset accepted; 65,535 is refused
// although its highest index would be 65,534. A skinned mesh is refused even with 3 vertices.
TEST_F(MeshInstance, CullingBuffersRefuseSkinnedAndLargeSubsets) {
    const struct {
        u32 vertices;
        bool skinned;
        bool ok;
    } cases[] = {{65535, false, false}, {65534, false, true}, {3, true, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.vertices);
        GFXMesh* mesh = MakeMesh("m", {1}, c.vertices);
        if (c.skinned) {
            GFXSkeleton* skeleton = MEM_NEW(kMemoryTagMeshes, GFXSkeleton);
            mesh->SetFlags(GFXMesh::kFlagSkinned);
            mesh->SetSkeleton(skeleton);
            // The mesh keeps the skeleton through its own reference.
            skeleton->Release();
        }
        GFXMeshInstance instance;
        instance.SetMesh(mesh);
        EXPECT_EQ(instance.CreateSubsetCullingIndexBuffer(0), c.ok);
        if (c.ok) {
            ASSERT_NE(instance.GetSubsetCullingIndexBuffer(0), nullptr);
            EXPECT_EQ(instance.GetSubsetCullingIndexBuffer(0)->GetIndexSize(), 2);
            // The fixture gives the subset no index buffer, so the count follows from the
            // vertices, one index for each.
            EXPECT_EQ(instance.GetSubsetCullingIndexBuffer(0)->GetCount(), c.vertices);
            EXPECT_NE(instance.GetFlags() & GFXMeshInstance::kFlagCullingBuffers, 0);
        }
        mHeld.pop_back();
        mesh->Release();
    }
}

// Flag 0x800 keeps RGB, flag2 0x20 or effect map mode 3 keeps alpha, and the unused part is
// overwritten: alpha with 255, RGB with 0. With 0x10000 next to 0x800 the light-map data stays and
// the colours go.
TEST_F(MeshInstance, DropUnusedVertexDataFollowsMaterialFlags) {
    const struct {
        u32 flags;
        u32 flags2;
        u8 mode;
        bool keepsColors;
        u8 expected[4];
        bool keepsLightmap;
    } cases[] = {
        {0, 0, 0, false, {}, false},
        {GFXMaterial::kFlag0x800, 0, 0, true, {10, 20, 30, 255}, false},
        {0, GFXMaterial::kFlag2_0x20, 0, true, {0, 0, 0, 40}, false},
        {0, 0, 3, true, {0, 0, 0, 40}, false},
        {GFXMaterial::kFlag0x800, GFXMaterial::kFlag2_0x20, 0, true, {10, 20, 30, 40}, false},
        {GFXMaterial::kFlag0x800 | GFXMaterial::kFlag0x10000, 0, 0, false, {}, true},
    };
    GFXMesh* mesh = MakeMesh("m", {1}, 2);
    GFXTexture* lightmap = static_cast<GFXTexture*>(ResourceFactory::GetInstance()->NewResource(1, String("lm")));
    mHeld.push_back(lightmap);
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << std::hex << c.flags << " " << c.flags2 << " " << int(c.mode));
        GFXMaterial* material = MakeMaterial("mat", c.flags, c.flags2);
        material->SetEffectMapMode(c.mode);
        GFXMeshInstance instance;
        instance.SetMesh(mesh);
        instance.SetSubsetMaterial(0, material);
        // Fresh buffers for each row, because the call edits the colours in place and would carry
        // one row's result into the next.
        GFXVertexBuffer* colors = MakeColors(2);
        GFXVertexBuffer* uvs = MakeUVs(2);
        instance.SetSubsetVertexColors(0, colors);
        instance.SetSubsetLightmapUVs(0, uvs);
        instance.SetLightmapTexture(lightmap);
        instance.DropUnusedVertexData();
        EXPECT_EQ(instance.GetSubsetVertexColors(0) != nullptr, c.keepsColors);
        if (c.keepsColors) {
            // Read through the test's own pointer, which shows that the shared buffer itself was
            // changed. Offset 4 is vertex 1.
            EXPECT_EQ(0, std::memcmp(colors->GetData() + 4, c.expected, 4));
        } else {
            EXPECT_EQ(instance.GetFlags() & GFXMeshInstance::kFlagVertexColors, 0);
        }
        EXPECT_EQ(instance.GetSubsetLightmapUVs(0) != nullptr, c.keepsLightmap);
        // The texture goes together with the UVs, so none is left without coordinates to use it.
        EXPECT_EQ(instance.GetLightmapTexture() != nullptr, c.keepsLightmap);
        colors->Release();
        uvs->Release();
    }
    // A colour buffer of another length goes whatever the material.
    GFXMeshInstance instance;
    instance.SetMesh(mesh);
    // This material would keep RGB, so the mismatch of 3 colours to 2 vertices is what removes the
    // buffer.
    instance.SetSubsetMaterial(0, MakeMaterial("rgb", GFXMaterial::kFlag0x800));
    GFXVertexBuffer* colors = MakeColors(3);
    instance.SetSubsetVertexColors(0, colors);
    colors->Release();
    instance.DropUnusedVertexData();
    EXPECT_EQ(instance.GetSubsetVertexColorsCount(), 0u);
}

// Colours and UVs are filled on different subsets, so a copy that shifts or packs the lists would
// show up in the null checks.
TEST_F(MeshInstance, CopyDeepCopiesBuffersAndSharesMaterials) {
    GFXMesh* mesh = MakeMesh("m", {1, 1}, 2);
    GFXMaterial* caster = MakeMaterial("caster", GFXMaterial::kFlag0x2000);
    GFXMeshInstance from;
    from.SetMesh(mesh);
    from.SetOptions(0x40);
    from.SetOpacity(9);
    from.SetLightLayerMask(6);
    from.SetSubsetMaterial(1, caster);
    GFXVertexBuffer* colors = MakeColors(2);
    GFXVertexBuffer* uvs = MakeUVs(2);
    from.SetSubsetVertexColors(1, colors);
    from.SetSubsetLightmapUVs(0, uvs);
    from.SetSubsetOpacityOverride(0, 0.5f, 1.0f);

    GFXMeshInstance to;
    ASSERT_TRUE(to.CopyFrom(from));
    EXPECT_EQ(to.GetMesh(), mesh);
    EXPECT_EQ(to.GetOptions(), 0x40u);
    EXPECT_EQ(to.GetOpacity(), 9);
    EXPECT_EQ(to.GetLightLayerMask(), 6);
    EXPECT_EQ(to.GetSubsetMaterial(1), caster);
    // The counter has to arrive with the materials; otherwise the copy would hold a caster and
    // report none.
    EXPECT_EQ(to.GetCastShadowMaterialCount(), 1);
    ASSERT_NE(to.GetSubsetVertexColors(1), nullptr);
    // A different pointer with equal bytes: later edits in place, such as those of
    // DropUnusedVertexData, then affect one instance and not the other.
    EXPECT_NE(to.GetSubsetVertexColors(1), colors);
    EXPECT_EQ(Bytes(to.GetSubsetVertexColors(1)), Bytes(colors));
    EXPECT_EQ(to.GetSubsetVertexColors(0), nullptr);
    ASSERT_NE(to.GetSubsetLightmapUVs(0), nullptr);
    EXPECT_NE(to.GetSubsetLightmapUVs(0), uvs);
    EXPECT_EQ(Bytes(to.GetSubsetLightmapUVs(0)), Bytes(uvs));
    EXPECT_EQ(to.GetSubsetOverrideCount(), 0u) << "overrides are not copied";
    colors->Release();
    uvs->Release();
}

}  // namespace
}  // namespace mesh_instance_test
