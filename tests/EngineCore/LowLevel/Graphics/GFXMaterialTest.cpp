// GFXMaterial in memory: defaults, the 14 layer setters, the getters by
// kind, options, modifier blocks, comparison and dependencies.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "GFXMaterialFixture.h"
#include "support/LogRecorder.h"
#include "support/RefusingAllocator.h"

namespace material_test {
namespace {

using M = GFXMaterial;

// Checks the state straight after Create. Later tests compare whole flag words built on these
// defaults, 0x20 in flags and 1 in flags2, so a changed default fails there as well.
TEST_F(MaterialFixture, DefaultsOfANewMaterial) {
    GFXMaterial* m = NewMaterial();
    EXPECT_EQ(m->GetType(), 3);
    EXPECT_EQ(m->GetRefCount(), 1);
    EXPECT_TRUE(m->HasFlag(Resource::kFlagSavable));
    EXPECT_EQ(m->GetMaterialFlags(), 0x20u);
    EXPECT_EQ(m->GetMaterialFlags2(), 1u);
    EXPECT_EQ(m->GetEmissiveColor(), 0x000000FFu);
    EXPECT_EQ(m->GetAmbientColor(), 0x3F3F3FFFu);
    EXPECT_EQ(m->GetDiffuseColor(), 0x7F7F7FFFu);
    EXPECT_EQ(m->GetSpecularColor(), 0x000000FFu);
    EXPECT_EQ(m->GetExtraColor(), 0u);
    EXPECT_EQ(m->GetProgramOption(), 1u);
    EXPECT_EQ(m->GetShadingMode(), 1u);
    EXPECT_EQ(m->GetShininess(), 128);
    EXPECT_EQ(m->GetOpacity(), 255);
    EXPECT_EQ(m->GetParameterA(), 127);
    EXPECT_EQ(m->GetParameterB(), 0);
    EXPECT_EQ(m->GetAlphaReference(), 0);
    EXPECT_EQ(m->GetTextureAddressMode(), 0);
    EXPECT_EQ(m->GetTextureFilterMode(), 1);
    EXPECT_EQ(m->GetEffectMapMode(), 1);
    // Exact comparison works here because 1.0f is representable and nothing has been computed from
    // it.
    for (u32 i = 0; i < 4; ++i) {
        EXPECT_EQ(m->GetBlendFactor(i), 1.0f);
    }
    EXPECT_EQ(m->GetExtraFactor(), 1.0f);
    EXPECT_EQ(m->GetExtraByte(), 0);
    for (u32 layer = 0; layer < M::kLayerCount; ++layer) {
        EXPECT_EQ(m->GetLayerObject(static_cast<M::Layer>(layer)), nullptr);
        EXPECT_EQ(m->GetLayerKind(static_cast<M::Layer>(layer)), M::kKindNone);
    }
    EXPECT_EQ(m->GetEffectMap0Modifier(), nullptr);
    EXPECT_EQ(m->GetEffectMap1Modifier(), nullptr);
    m->Release();
}

TEST_F(MaterialFixture, RefusedAllocationLogsAndGivesNoMaterial) {
    LogRecorder log;
    // A non-null junk value, never dereferenced. It lets the null check below prove that a failing
    // Create writes to its out parameter instead of leaving it as it was.
    GFXMaterial* m = reinterpret_cast<GFXMaterial*>(0x1);
    {
        // The refusing allocator lives only in this block, so it covers both forms of Create and
        // nothing after them.
        RefusingAllocator refuse;
        EXPECT_FALSE(GFXMaterial::Create(&m));
        EXPECT_EQ(GFXMaterial::Create(), nullptr);
    }
    EXPECT_EQ(m, nullptr);
    // One message from each of the two failing calls. This is an ASSERT because the next lines
    // index the first recorded line, which must exist.
    ASSERT_EQ(log.Count("Not enough memory to allocate material"), 2);
    EXPECT_EQ(log.Lines()[0].level, LogRecorder::kError);
    EXPECT_EQ(log.Lines()[0].category, 0u);
}

TEST_F(MaterialFixture, FactoryCreatesMaterials) {
    Resource* created = Factory()->CreateTemporaryResource(GFXMaterial::kResourceType);
    ASSERT_NE(created, nullptr);
    // The cast checks the real C++ class of the object, which a comparison of type numbers would
    // not show.
    EXPECT_NE(dynamic_cast<GFXMaterial*>(created), nullptr);
    created->Release();
}

// One row per layer setter: the layer, the kind, its bit in flags or
// flags2, how to make its object and how to set it.
struct SetterCase {
    const char* name;
    M::Layer layer;
    M::LayerKind kind;
    // Each row has exactly one non-zero value among flags and flags2, because a kind is marked in
    // one of the two words only.
    u32 flags;
    u32 flags2;
    // Gives a new object with one reference, which belongs to the test and must be released by it.
    std::function<Resource*()> make;
    // Takes the base class so that all setters fit in one table. The object passed must come from
    // the same row's make, or be null.
    std::function<void(GFXMaterial*, Resource*)> set;
};

// An unregistered layer object with one reference.
template <typename T>
T* MakeUnnamed() {
    // Skips the naming and registration that the fixture's Make does, so the object is reachable
    // only through the returned pointer.
    return MEM_NEW(kMemoryTagResources, T);
}

// Wraps a setter for one layer class as a function on Resource. The static_cast is unchecked, so a
// row that pairs a setter with the wrong make has undefined behaviour instead of a clean failure.
// A null pointer stays null through the cast, which the clearing step relies on.
template <typename T>
std::function<void(GFXMaterial*, Resource*)> Setter(void (GFXMaterial::*setter)(T*)) {
    return [setter](GFXMaterial* m, Resource* r) { (m->*setter)(static_cast<T*>(r)); };
}

std::vector<SetterCase> SetterCases() {
    auto texture = [] { return static_cast<Resource*>(MakeUnnamed<GFXTexture>()); };
    auto clip = [] { return static_cast<Resource*>(MakeUnnamed<GFXTextureClip>()); };
    // The test double derives from GFXRenderMap, so the later cast from Resource down to
    // GFXRenderMap is valid. The pixel map and movie doubles work the same way.
    auto renderMap = [] { return static_cast<Resource*>(MakeUnnamed<RenderMap>()); };
    auto pixelMap = [] { return static_cast<Resource*>(MakeUnnamed<PixelMap>()); };
    auto movie = [] { return static_cast<Resource*>(MakeUnnamed<Movie>()); };
    // Five kinds for each effect map and two each for the normal and specular maps make the 14
    // rows. The bits follow no regular pattern: the movie bit of effect map 0 is in flags, while
    // that of effect map 1 is in flags2. LayerBits builds its masks from these rows, so a new kind
    // needs a row here to be covered.
    return {
        {"effect map 0 texture", M::kLayerEffectMap0, M::kKindTexture, 0x1, 0, texture,
         Setter(&M::SetEffectMap0Texture)},
        {"effect map 0 clip", M::kLayerEffectMap0, M::kKindTextureClip, 0x20000, 0, clip,
         Setter(&M::SetEffectMap0TextureClip)},
        {"effect map 0 render map", M::kLayerEffectMap0, M::kKindRenderMap, 0x2000000, 0, renderMap,
         Setter<GFXRenderMap>(&M::SetEffectMap0RenderMap)},
        {"effect map 0 pixel map", M::kLayerEffectMap0, M::kKindPixelMap, 0, 0x2, pixelMap,
         Setter<GFXPixelMap>(&M::SetEffectMap0PixelMap)},
        {"effect map 0 movie", M::kLayerEffectMap0, M::kKindMovie, 0x8000000, 0, movie,
         Setter<MOVMovie>(&M::SetEffectMap0Movie)},
        {"effect map 1 texture", M::kLayerEffectMap1, M::kKindTexture, 0x2, 0, texture,
         Setter(&M::SetEffectMap1Texture)},
        {"effect map 1 clip", M::kLayerEffectMap1, M::kKindTextureClip, 0x40000, 0, clip,
         Setter(&M::SetEffectMap1TextureClip)},
        {"effect map 1 render map", M::kLayerEffectMap1, M::kKindRenderMap, 0x4000000, 0, renderMap,
         Setter<GFXRenderMap>(&M::SetEffectMap1RenderMap)},
        {"effect map 1 pixel map", M::kLayerEffectMap1, M::kKindPixelMap, 0, 0x8, pixelMap,
         Setter<GFXPixelMap>(&M::SetEffectMap1PixelMap)},
        {"effect map 1 movie", M::kLayerEffectMap1, M::kKindMovie, 0, 0x4, movie,
         Setter<MOVMovie>(&M::SetEffectMap1Movie)},
        {"normal map texture", M::kLayerNormalMap, M::kKindTexture, 0x4, 0, texture, Setter(&M::SetNormalMapTexture)},
        {"normal map clip", M::kLayerNormalMap, M::kKindTextureClip, 0x100000, 0, clip,
         Setter(&M::SetNormalMapTextureClip)},
        {"specular map texture", M::kLayerSpecularMap, M::kKindTexture, 0x8, 0, texture,
         Setter(&M::SetSpecularMapTexture)},
        {"specular map clip", M::kLayerSpecularMap, M::kKindTextureClip, 0x200000, 0, clip,
         Setter(&M::SetSpecularMapTextureClip)},
    };
}

// Every kind bit of a layer, in flags and in flags2.
void LayerBits(M::Layer layer, u32* flags, u32* flags2) {
    *flags = 0;
    *flags2 = 0;
    // Joins the bits of all rows for the layer. For effect map 0 the flags mask is 0x1 | 0x20000 |
    // 0x2000000 | 0x8000000 = 0xA020001, and the flags2 mask is 0x2 until the step below.
    for (const SetterCase& c : SetterCases()) {
        if (c.layer == layer) {
            *flags |= c.flags;
            *flags2 |= c.flags2;
        }
    }
    // Frame buffer mode has no object and therefore no row, so its bit is added by hand. The
    // flags2 mask of effect map 0 becomes 0x12.
    if (layer == M::kLayerEffectMap0) {
        *flags2 |= 0x10;
    }
}

// Takes each setter through a whole cycle: replace another kind, set the same object again, clear
// with null, and destroy the material while the layer is filled. Reference counts and both flag
// words are checked along the way.
TEST_F(MaterialFixture, EveryLayerSetterReplacesReferencesAndKindBits) {
    const std::vector<SetterCase> cases = SetterCases();
    for (const SetterCase& c : cases) {
        SCOPED_TRACE(c.name);
        u32 layerFlags = 0;
        u32 layerFlags2 = 0;
        LayerBits(c.layer, &layerFlags, &layerFlags2);
        // Another kind of the same layer first: a render map for the
        // effect maps (a clip for a render-map row), a clip or a texture
        // for the other layers.
        const SetterCase* other = nullptr;
        // Exactly one row fits each case, so running on after a hit does not make the choice
        // depend on row order.
        for (const SetterCase& o : cases) {
            // The comparison relies on the enum placing both effect maps before the normal and
            // specular maps. Those two have no render map row, so in the first branch they would
            // find no partner and the ASSERT below would fail.
            const bool wanted = c.layer <= M::kLayerEffectMap1
                                    ? (c.kind == M::kKindRenderMap ? o.kind == M::kKindTextureClip
                                                                   : o.kind == M::kKindRenderMap)
                                    : o.kind != c.kind;
            if (o.layer == c.layer && wanted) {
                other = &o;
            }
        }
        ASSERT_NE(other, nullptr);
        GFXMaterial* m = NewMaterial();
        // Turns on a bit that belongs to no layer. With the default 0x20 it gives the 0x2020
        // expected below, which shows that the setters leave unrelated bits alone.
        m->SetFlag0x2000(true);
        Resource* previous = other->make();
        Resource* object = c.make();
        other->set(m, previous);
        // One reference is the test's and one is the material's.
        EXPECT_EQ(previous->GetRefCount(), 2);

        // Replaces the layer directly, without clearing it first, so this one call must release
        // the old object and drop its kind bit.
        c.set(m, object);
        EXPECT_EQ(previous->GetRefCount(), 1);
        EXPECT_EQ(object->GetRefCount(), 2);
        EXPECT_EQ(m->GetLayerObject(c.layer), object);
        EXPECT_EQ(m->GetLayerKind(c.layer), c.kind);
        // Masking with all bits of the layer also catches a stale bit of the previous kind. For
        // the effect map 0 texture row, flags go from 0x2002020 to 0x2021, and the mask leaves
        // 0x1.
        EXPECT_EQ(m->GetMaterialFlags() & layerFlags, c.flags);
        EXPECT_EQ(m->GetMaterialFlags2() & layerFlags2, c.flags2);
        EXPECT_EQ(m->GetMaterialFlags() & ~layerFlags, 0x2020u);
        EXPECT_EQ(m->GetMaterialFlags2() & ~layerFlags2, 1u);

        // The object it holds: nothing changes.
        c.set(m, object);
        EXPECT_EQ(object->GetRefCount(), 2);
        EXPECT_EQ(m->GetMaterialFlags() & layerFlags, c.flags);

        // Null clears the layer.
        c.set(m, nullptr);
        EXPECT_EQ(object->GetRefCount(), 1);
        EXPECT_EQ(m->GetLayerObject(c.layer), nullptr);
        // The whole words are compared this time: with the layer empty, only the defaults and the
        // 0x2000 set above may remain.
        EXPECT_EQ(m->GetMaterialFlags(), 0x2020u);
        EXPECT_EQ(m->GetMaterialFlags2(), 1u);

        // Destruction releases what the layer holds.
        c.set(m, object);
        // The test still has its own reference, so the object outlives the material and its count
        // can be read.
        m->Release();
        EXPECT_EQ(object->GetRefCount(), 1);
        object->Release();
        previous->Release();
    }
}

TEST_F(MaterialFixture, FrameBufferModeReleasesEffectMap0) {
    GFXMaterial* m = NewMaterial();
    GFXTexture* texture = NewTexture();
    m->SetEffectMap0Texture(texture);
    m->SetEffectMap0FrameBuffer(true);
    EXPECT_EQ(texture->GetRefCount(), 1);
    EXPECT_EQ(m->GetLayerObject(M::kLayerEffectMap0), nullptr);
    // The kind is reported although the layer object is null, so a null object alone does not mean
    // that the layer is empty.
    EXPECT_EQ(m->GetLayerKind(M::kLayerEffectMap0), M::kKindFrameBuffer);
    // The mode bit 0x10 together with the default 0x1.
    EXPECT_EQ(m->GetMaterialFlags2(), 0x11u);
    EXPECT_EQ(m->GetMaterialFlags() & 0x1u, 0u);
    EXPECT_EQ(m->GetEffectMap0Texture(0.0f), nullptr);

    m->SetEffectMap0FrameBuffer(false);
    EXPECT_EQ(m->GetMaterialFlags2(), 1u);
    m->SetEffectMap0FrameBuffer(true);
    m->SetEffectMap0Texture(texture);  // any kind of the layer ends the mode
    EXPECT_EQ(m->GetMaterialFlags2(), 1u);
    EXPECT_EQ(m->GetEffectMap0Texture(0.0f), texture);
    m->Release();
    texture->Release();
}

TEST_F(MaterialFixture, EffectMapTexturesByKind) {
    GFXTexture* bound = NewTexture();
    GFXTexture* frames[3] = {};
    // The clip has the only references to its frames, so the pointers in the array are valid only
    // while the clip lives.
    GFXTextureClip* clip = NewClip("", 3, frames);
    RenderMap* renderMap = Make<RenderMap>("");
    PixelMap* pixelMap = Make<PixelMap>("");
    Movie* movie = Make<Movie>("");
    // The doubles keep a plain pointer and take no reference, which is why the final count of this
    // texture is expected to be 1.
    renderMap->texture = bound;
    pixelMap->texture = bound;
    movie->texture = bound;

    struct Case {
        const char* name;
        std::function<void(GFXMaterial*)> set;
        float time;
        GFXTexture* expected;
    };
    // The clip has three frames of 0.1 s and lasts 0.3 s. At 0.25 s the third frame, index 2, is
    // showing; 0.35 s wraps round to 0.05 s, which is index 0 again. Both times lie in the middle
    // of a frame, away from rounding at the borders.
    const std::vector<Case> cases = {
        {"empty", [](GFXMaterial*) {}, 0.0f, nullptr},
        {"texture", [&](GFXMaterial* m) { m->SetEffectMap0Texture(bound); m->SetEffectMap1Texture(bound); }, 0.0f,
         bound},
        {"clip at 0.25 s", [&](GFXMaterial* m) { m->SetEffectMap0TextureClip(clip); m->SetEffectMap1TextureClip(clip); },
         0.25f, frames[2]},
        {"clip at 0.35 s loops", [&](GFXMaterial* m) { m->SetEffectMap0TextureClip(clip); m->SetEffectMap1TextureClip(clip); },
         0.35f, frames[0]},
        {"render map", [&](GFXMaterial* m) { m->SetEffectMap0RenderMap(renderMap); m->SetEffectMap1RenderMap(renderMap); },
         0.0f, bound},
        {"pixel map", [&](GFXMaterial* m) { m->SetEffectMap0PixelMap(pixelMap); m->SetEffectMap1PixelMap(pixelMap); },
         0.0f, bound},
        {"movie", [&](GFXMaterial* m) { m->SetEffectMap0Movie(movie); m->SetEffectMap1Movie(movie); }, 0.0f, bound},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GFXMaterial* m = NewMaterial();
        c.set(m);
        EXPECT_EQ(m->GetEffectMap0Texture(c.time), c.expected);
        EXPECT_EQ(m->GetEffectMap1Texture(c.time), c.expected);
        m->Release();
    }
    // Each movie look-up asks the movie for its frame.
    EXPECT_EQ(movie->frames, 2);
    // With all materials gone, each object must be back to the test's single reference. The list
    // type is spelled out because the pointers have different classes and none could be deduced.
    for (Resource* r : std::initializer_list<Resource*>{bound, clip, renderMap, pixelMap, movie}) {
        EXPECT_EQ(r->GetRefCount(), 1);
        r->Release();
    }
}

TEST_F(MaterialFixture, NormalAndSpecularClipsGiveTheirFirstFrame) {
    GFXTexture* frames[4] = {};
    GFXTextureClip* clip = NewClip("", 4, frames);
    GFXTexture* texture = NewTexture();
    GFXMaterial* m = NewMaterial();
    m->SetNormalMapTextureClip(clip);
    m->SetSpecularMapTextureClip(clip);
    m->SetEffectMap0TextureClip(clip);
    // Effect map 0 follows the clock; the normal and specular maps do not.
    for (u32 frame : {0u, 1u, 2u, 3u}) {
        // The added 0.05 s aims at the middle of a frame: frame 2 is asked for at 0.25 s of a 0.4
        // s clip.
        EXPECT_EQ(m->GetEffectMap0Texture(0.1f * static_cast<float>(frame) + 0.05f), frames[frame]);
        EXPECT_EQ(m->GetNormalMap(), frames[0]);
        EXPECT_EQ(m->GetSpecularMap(), frames[0]);
    }
    m->SetSpecularMapTexture(texture);
    EXPECT_EQ(m->GetSpecularMap(), texture);
    // The layer holds a clip at this point, so null through the texture setter clears the layer
    // whatever its kind.
    m->SetNormalMapTexture(nullptr);
    EXPECT_EQ(m->GetNormalMap(), nullptr);
    m->Release();
    clip->Release();
    texture->Release();
}

TEST_F(MaterialFixture, PairedFlagsAndFields) {
    GFXMaterial* m = NewMaterial();
    // The two bits are coupled: 0x80000000 is not left on without 0x40000000. Setting the high bit
    // sets both, clearing it leaves the low one, and clearing the low one clears both. Setting the
    // low one does not bring the high one back.
    m->SetFlag0x80000000(true);
    EXPECT_EQ(m->GetMaterialFlags() & 0xC0000000u, 0xC0000000u);
    m->SetFlag0x80000000(false);
    EXPECT_EQ(m->GetMaterialFlags() & 0xC0000000u, 0x40000000u);
    m->SetFlag0x80000000(true);
    m->SetFlag0x40000000(false);
    EXPECT_EQ(m->GetMaterialFlags() & 0xC0000000u, 0u);
    m->SetFlag0x40000000(true);
    EXPECT_EQ(m->GetMaterialFlags() & 0xC0000000u, 0x40000000u);

    // Only mode 2 turns the bit on. The sequence enters and leaves mode 2 both upwards and
    // downwards, so a setter that fails to clear the bit is caught.
    for (u8 mode : {0, 1, 2, 3, 2, 1, 2, 3}) {
        m->SetFlag0x10000Mode(mode);
        // The mode is cast to int because a u8 would be printed as a character.
        EXPECT_EQ((m->GetMaterialFlags() & 0x10000u) != 0, mode == 2) << int(mode);
    }
    m->SetFlag0x10000Mode(0);
    const u32 others = m->GetMaterialFlags();
    // The mode is a two-bit field at bits 28 and 29, and only its low two bits count. Mode 7 is
    // therefore stored as 3, giving 0x30000000, and is read back as 3.
    for (u8 mode : {3, 1, 2, 0, 7}) {
        m->SetTextureAlphaMode(mode);
        EXPECT_EQ(m->GetMaterialFlags() & 0x30000000u, static_cast<u32>(mode & 3) << 28);
        EXPECT_EQ(m->GetMaterialFlags() & ~0x30000000u, others);
        EXPECT_EQ(m->GetTextureAlphaMode(), mode & 3);
    }
    m->Release();
}

TEST_F(MaterialFixture, BooleanFlagSettersTouchOnlyTheirBit) {
    struct Case {
        void (GFXMaterial::*set)(bool);
        u32 bit;
        // True when the bit is in flags2, which also decides which word must stay unchanged.
        bool second;
    };
    const Case cases[] = {
        {&M::SetFlag0x10, 0x10, false},           {&M::SetFlag0x20, 0x20, false},
        {&M::SetAdditiveBlending, 0x40, false},   {&M::SetFlag0x80, 0x80, false},
        {&M::SetFlag0x400, 0x400, false},         {&M::SetFlag0x800, 0x800, false},
        {&M::SetLit, 0x1000, false},              {&M::SetFlag0x2000, 0x2000, false},
        {&M::SetFlag0x4000, 0x4000, false},       {&M::SetFlag0x8000, 0x8000, false},
        {&M::SetPerPixelLighting, 0x80000, false}, {&M::SetFlag0x400000, 0x400000, false},
        {&M::SetFlag0x800000, 0x800000, false},   {&M::SetFlag0x1000000, 0x1000000, false},
        {&M::SetFlag2_0x1, 0x1, true},            {&M::SetFlag2_0x20, 0x20, true},
    };
    for (const Case& c : cases) {
        // The trace prints the bit in decimal, so a failure for 0x400 is shown under 1024.
        SCOPED_TRACE(c.bit);
        GFXMaterial* m = NewMaterial();
        const u32 flags = m->GetMaterialFlags();
        const u32 flags2 = m->GetMaterialFlags2();
        (m->*c.set)(true);
        // Bits that are on by default, such as 0x20 in flags, do not change here; for those the
        // clearing step below is the real check.
        EXPECT_EQ(c.second ? m->GetMaterialFlags2() : m->GetMaterialFlags(), (c.second ? flags2 : flags) | c.bit);
        EXPECT_EQ(c.second ? m->GetMaterialFlags() : m->GetMaterialFlags2(), c.second ? flags : flags2);
        (m->*c.set)(false);
        EXPECT_EQ(c.second ? m->GetMaterialFlags2() : m->GetMaterialFlags(), (c.second ? flags2 : flags) & ~c.bit);
        m->Release();
    }
}

TEST_F(MaterialFixture, ModifierBlocksGoWithTheirBits) {
    GFXMaterial* m = NewMaterial();
    ASSERT_TRUE(m->EnsureEffectMap1Modifier());
    TextureCoordinateModifier* block = m->GetEffectMap1Modifier();
    ASSERT_NE(block, nullptr);
    // The default 0x20 plus 0x200, the bit that marks the block of effect map 1.
    EXPECT_EQ(m->GetMaterialFlags(), 0x220u);
    EXPECT_EQ(block->mode, 0);
    EXPECT_EQ(block->animated, 0);
    EXPECT_EQ(block->uScale.wave.base, 1.0f);
    EXPECT_EQ(block->vScale.wave.base, 1.0f);
    EXPECT_EQ(block->uOffset.wave.base, 0.0f);
    EXPECT_EQ(block->fifth.wave.base, 0.0f);
    // A second call succeeds and keeps the same block, so a pointer fetched earlier stays valid.
    EXPECT_TRUE(m->EnsureEffectMap1Modifier());
    EXPECT_EQ(m->GetEffectMap1Modifier(), block);
    {
        RefusingAllocator refuse;
        // A failed allocation must leave neither a pointer nor a bit for effect map 0, and must
        // not disturb the existing block of effect map 1.
        EXPECT_FALSE(m->EnsureEffectMap0Modifier());
    }
    EXPECT_EQ(m->GetEffectMap0Modifier(), nullptr);
    EXPECT_EQ(m->GetMaterialFlags(), 0x220u);
    // Freeing drops the pointer and the bit together. The local block pointer must not be used
    // after this.
    m->FreeEffectMap1Modifier();
    EXPECT_EQ(m->GetEffectMap1Modifier(), nullptr);
    EXPECT_EQ(m->GetMaterialFlags(), 0x20u);
    m->EnsureEffectMap0Modifier();  // freed with the material
    m->Release();
}

TEST_F(MaterialFixture, EqualsComparesMembersBlocksByPointerFactorsWithinTolerance) {
    GFXMaterial* a = NewMaterial();
    GFXMaterial* b = NewMaterial();
    EXPECT_TRUE(a->Equals(b));
    EXPECT_FALSE(a->Equals(nullptr));

    GFXTexture* texture = NewTexture();
    // Each row changes a fresh material away from its defaults, so a member left out of Equals
    // makes its row fail. The changed blend factor is off by 1e-4, well outside the tolerance.
    const std::vector<std::pair<const char*, std::function<void(GFXMaterial*)>>> changes = {
        {"flags", [](GFXMaterial* m) { m->SetLit(true); }},
        {"flags2", [](GFXMaterial* m) { m->SetFlag2_0x20(true); }},
        {"address mode", [](GFXMaterial* m) { m->SetTextureAddressMode(2); }},
        {"filter mode", [](GFXMaterial* m) { m->SetTextureFilterMode(3); }},
        {"effect map mode", [](GFXMaterial* m) { m->SetEffectMapMode(4); }},
        {"parameter A", [](GFXMaterial* m) { m->SetParameterA(1); }},
        {"parameter B", [](GFXMaterial* m) { m->SetParameterB(1); }},
        {"shininess", [](GFXMaterial* m) { m->SetShininess(1); }},
        {"opacity", [](GFXMaterial* m) { m->SetOpacity(1); }},
        {"alpha reference", [](GFXMaterial* m) { m->SetAlphaReference(1); }},
        {"emissive", [](GFXMaterial* m) { m->SetEmissiveColor(1); }},
        {"ambient", [](GFXMaterial* m) { m->SetAmbientColor(1); }},
        {"diffuse", [](GFXMaterial* m) { m->SetDiffuseColor(1); }},
        {"specular", [](GFXMaterial* m) { m->SetSpecularColor(1); }},
        {"extra colour", [](GFXMaterial* m) { m->SetExtraColor(1); }},
        {"layer", [&](GFXMaterial* m) { m->SetSpecularMapTexture(texture); }},
        {"blend factor 3", [](GFXMaterial* m) { m->SetBlendFactor(3, 1.0001f); }},
        {"extra factor", [](GFXMaterial* m) { m->SetExtraFactor(0.5f); }},
        {"extra byte", [](GFXMaterial* m) { m->SetExtraByte(9); }},
        {"program option", [](GFXMaterial* m) { m->SetProgramOption(4); }},
        {"shading mode", [](GFXMaterial* m) { m->SetShadingMode(8); }},
        {"flags2 word", [](GFXMaterial* m) { m->SetFlags2(0x21); }},
    };
    for (const auto& [name, change] : changes) {
        SCOPED_TRACE(name);
        GFXMaterial* c = NewMaterial();
        change(c);
        EXPECT_FALSE(a->Equals(c));
        // Checked in both directions, so a comparison that depends on which side is asked would
        // show up.
        EXPECT_FALSE(c->Equals(a));
        c->Release();
    }

    // Factors within 1e-6 compare equal.
    b->SetBlendFactor(0, 1.0f + 5e-7f);
    // In float both changed factors end up about 4.8e-7 away from 1, so they really differ from it
    // and the tolerance is what makes them equal.
    b->SetExtraFactor(1.0f - 5e-7f);
    EXPECT_TRUE(a->Equals(b));

    // Blocks: equal contents, different pointers.
    a->EnsureEffectMap0Modifier();
    b->EnsureEffectMap0Modifier();
    // Both materials have the same flag bit and fresh blocks, so the block pointers are the only
    // difference that counts.
    EXPECT_FALSE(a->Equals(b));
    a->SetSpecularMapTexture(texture);
    b->SetSpecularMapTexture(texture);
    a->FreeEffectMap0Modifier();
    b->FreeEffectMap0Modifier();
    // Without the blocks the materials are equal again, with the same texture in the layer and the
    // small factor differences still in place.
    EXPECT_TRUE(a->Equals(b));
    a->Release();
    b->Release();
    texture->Release();
}

TEST_F(MaterialFixture, DependenciesListEachLayerAndDescendIntoClipsMapsAndMovies) {
    GFXTexture* wood = NewTexture("wood");
    Movie* movie = Make<Movie>("intro");
    movie->dependency = "intro.dep";
    RenderMap* renderMap = Make<RenderMap>("mirror");
    renderMap->dependency = "mirror.dep";
    GFXTextureClip* clip = NewClip("fire", 1);
    GFXMaterial* m = NewMaterial();
    m->SetEffectMap0Texture(wood);
    m->SetEffectMap1Movie(movie);
    m->SetNormalMapTextureClip(clip);

    // Turns a list into pairs of type and name, keeping its order, so that one comparison checks
    // content and order together.
    auto names = [](const ResourceReferenceList& list) {
        std::vector<std::pair<i32, std::string>> out;
        for (u32 i = 0; i < list.GetCount(); ++i) {
            out.emplace_back(list[i].type, list[i].name.GetText());
        }
        return out;
    };
    using Pairs = std::vector<std::pair<i32, std::string>>;
    ResourceReferenceList all;
    EXPECT_TRUE(m->CollectDependencies(Resource::kAllTypes, all, false, 0));
    // Entries follow the layers, and an object comes before what it lists itself, so the movie is
    // directly followed by its dependency. The clip's only frame has no name and gives no entry.
    EXPECT_EQ(names(all), (Pairs{{1, "wood"}, {16, "intro"}, {1, "intro.dep"}, {17, "fire"}}));
    EXPECT_EQ(movie->walks, 1);

    ResourceReferenceList textures;
    EXPECT_TRUE(m->CollectDependencies(1, textures, false, 0));
    // The filter drops the movie and the clip themselves but does not stop the walk into the
    // movie, whose texture is still found.
    EXPECT_EQ(names(textures), (Pairs{{1, "wood"}, {1, "intro.dep"}}));
    EXPECT_EQ(movie->walks, 2);

    // Flagged only: the movie is still asked.
    ResourceReferenceList flagged;
    wood->SetFlag(Resource::kFlagSelected);
    EXPECT_TRUE(m->CollectDependencies(Resource::kAllTypes, flagged, true, 0));
    // Neither the movie nor the clip is flagged, so they are left out. The movie's dependency
    // still appears because the double ignores the selected-only argument.
    EXPECT_EQ(names(flagged), (Pairs{{1, "wood"}, {1, "intro.dep"}}));

    // A render map is descended into too; a texture list already holding
    // everything adds nothing.
    m->SetEffectMap1RenderMap(renderMap);
    ResourceReferenceList maps;
    EXPECT_TRUE(m->CollectDependencies(22, maps, false, 0));
    // The double returns false for this filter as it lists only textures, yet the whole call
    // returns true because the render map itself was added.
    EXPECT_EQ(names(maps), (Pairs{{22, "mirror"}}));
    EXPECT_EQ(renderMap->walks, 1);
    // The result tells whether the list grew, not whether something matched: the render map is
    // already in it, so a second call returns false.
    EXPECT_FALSE(m->CollectDependencies(22, maps, false, 0));
    m->Release();
    for (Resource* r : std::initializer_list<Resource*>{wood, movie, renderMap, clip}) {
        r->Release();
    }
}

}  // namespace
}  // namespace material_test
