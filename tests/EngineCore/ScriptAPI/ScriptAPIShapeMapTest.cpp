/*
 * Checks the script functions for the maps of a mesh subset's material: overrides of them, their
 * texture coordinate modifiers, and the playback of a movie used as effect map 0. An override
 * lives in a per-subset record of the mesh instance, while the material stays as it is, so the
 * cases read both the script results and the record. Scripts name a map by resource name and a
 * kind number: 1 texture, 2 texture clip, 3 render map, 4 movie, 5 pixel map. Reference counts
 * show whether a record took or gave up a resource. The movie functions look at the record first,
 * then at the material.
 */
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "EngineCore/HighLevel/AI/AIModelManager.h"
#include "EngineCore/HighLevel/Object/Object.h"
#include "EngineCore/HighLevel/Object/ObjectAttributes/ObjectShapeAttributes.h"
#include "EngineCore/Kernel/Kernel.h"
#include "EngineCore/Kernel/ResourceFactory.h"
#include "EngineCore/LowLevel/Core/Base/Memory.h"
#include "EngineCore/LowLevel/Graphics/GFXMaterial.h"
#include "EngineCore/LowLevel/Graphics/GFXMesh.h"
#include "EngineCore/LowLevel/Graphics/GFXMeshInstance.h"
#include "EngineCore/LowLevel/Graphics/GFXPixelMap.h"
#include "EngineCore/LowLevel/Graphics/GFXRenderMap.h"
#include "EngineCore/LowLevel/Graphics/GFXTexture.h"
#include "EngineCore/LowLevel/Graphics/GFXTextureClip.h"
#include "EngineCore/LowLevel/Movie/MOVMovie.h"
#include "support/ScriptCallValues.h"
#include "support/ScriptTestHost.h"
#include "support/TempDir.h"

using Value = OVXX::AIVariable;
using ScriptAPI::Slot;
using Host = ScriptTestHost;
using Record = GFXMeshInstanceOverride;

namespace {

// A movie with fixed progress figures.
class Movie : public MOVMovie {
public:
    // Starts out playing, so a paused state seen in a test comes from a script control.
    Movie() { Play(); }
    float GetPlaybackProgress() const override { return progress; }
    float GetBufferingProgress() const override { return 0.5f; }
    float GetPlaybackCursor() const override { return 2.0f; }
    // Public so that a test can give two movies different figures and tell from the number which
    // of them was asked.
    float progress = 0.25f;
};

Resource* MakeMovie() {
    return MEM_NEW(kMemoryTagResources, Movie);
}

// An object whose shape draws a mesh of four empty subsets, and named
// resources of every map kind.
class ScriptAPIShapeMap : public ::testing::Test {
protected:
    void SetUp() override {
        // Has to come before any movie is made: the tests cast what the factory returns to the
        // test's own class, which holds true just because of this registration.
        ResourceFactory::RegisterClass(MOVMovie::kType, &MakeMovie);
        mesh = static_cast<GFXMesh*>(New(GFXMesh::kResourceType, "m"));
        // The subsets are added before the mesh is set on the shape. They fix the range of valid
        // subset indexes at 0 to 3.
        for (int i = 0; i < 4; ++i) {
            mesh->AddSubset();
        }
        object = host.AddObject(5);
        object->CreateAttributes(Object::kAttributeShape, false);
        auto* shape = static_cast<ObjectShapeAttributes*>(object->GetAttributes(Object::kAttributeShape));
        ASSERT_TRUE(shape->SetMesh(mesh));
        instance = shape->GetMeshInstance();
    }
    void TearDown() override {
        // The shape goes first so that the mesh instance and its records give up their references
        // before the test releases its own. The reverse order then frees the mesh, made first,
        // last.
        object->DestroyAttributes(Object::kAttributeShape, false);
        for (auto it = held.rbegin(); it != held.rend(); ++it) {
            (*it)->Release();
        }
    }
    Resource* New(i32 type, const char* name) {
        Resource* r = ResourceFactory::GetInstance()->NewResource(type, String(name));
        EXPECT_NE(r, nullptr) << name;
        // The vector holds one reference for each resource, so a count of 1 in the tests means
        // that no record uses it.
        held.push_back(r);
        return r;
    }
    // Guards against building a std::string from null; a result without text shows up as "(null)"
    // in a failure.
    std::string Text(const Host::CallResult& r, int i = 0) const {
        return r.results[i].ToString() != nullptr ? r.results[i].ToString() : "(null)";
    }

    KernelScope kernel;
    Host host;
    GFXMesh* mesh = nullptr;
    Object* object = nullptr;
    GFXMeshInstance* instance = nullptr;
    std::vector<Resource*> held;
};

}  // namespace

TEST_F(ScriptAPIShapeMap, OverridesByKind) {
    Resource* renderMap = New(GFXRenderMap::kResourceType, "rm");
    Resource* texture = New(GFXTexture::kType, "tex");
    Host::Scope scope(host);
    const Value h = host.H(kObject, object);
    const Slot set0 = Slot::shape_overrideMeshSubsetMaterialEffectMap0;
    const Slot get0 = Slot::shape_getMeshSubsetMaterialEffectMap0Override;

    // The arguments are the object, the subset, the resource name and the kind; kind 3 looks for
    // the name among render maps.
    host.Call(set0, {h, Host::N(1), host.S("rm"), Host::N(3)});
    auto read = host.Call(get0, {h, Host::N(1)});
    ASSERT_EQ(read.count, 2);
    EXPECT_EQ(Text(read), "rm");
    EXPECT_EQ(read.results[1].GetNumber(), 3.0f);
    EXPECT_EQ(renderMap->GetRefCount(), 2) << "the record's and the test's";
    // This pointer is read again further down, after the override has been replaced and removed:
    // the record stays, and its contents change.
    const Record* record = instance->GetSubsetOverride(1);
    ASSERT_NE(record, nullptr);
    EXPECT_NE(record->flags & Record::kEffectMap0, 0);
    // The scale has to start at 1, not 0, or a map override alone would shrink the coordinates to
    // a single point.
    EXPECT_EQ(record->effectMap0UVScale[0], 1.0f) << "a record made by a map override scales by 1, 1";
    EXPECT_EQ(record->effectMap1UVScale[1], 1.0f);

    // The wrong kind for the name, or a kind outside 1-5, changes nothing.
    host.Call(set0, {h, Host::N(1), host.S("rm"), Host::N(1)});
    host.Call(set0, {h, Host::N(1), host.S("tex"), Host::N(7)});
    EXPECT_EQ(Text(host.Call(get0, {h, Host::N(1)})), "rm");

    // Five arguments: the kind is 1 whatever follows.
    host.Call(set0, {h, Host::N(1), host.S("tex"), Host::N(3), Host::N(3)});
    // Had the 3 been taken as the kind, "tex" would not have been found among render maps and "rm"
    // would still be there. The replaced render map loses the record's reference and is back to 1.
    read = host.Call(get0, {h, Host::N(1)});
    EXPECT_EQ(Text(read), "tex");
    EXPECT_EQ(read.results[1].GetNumber(), 1.0f);
    EXPECT_EQ(renderMap->GetRefCount(), 1);

    host.Call(set0, {h, Host::N(1), host.S("")});
    read = host.Call(get0, {h, Host::N(1)});
    EXPECT_EQ(Text(read), "");
    EXPECT_EQ(read.results[1].GetNumber(), 0.0f);
    // Taking the override away clears the flag bit and the kind together, and returns the texture
    // to the test's single reference.
    EXPECT_EQ(record->flags & Record::kEffectMap0, 0);
    EXPECT_EQ(texture->GetRefCount(), 1);

    // Effect map 1 with kind 7 changes nothing; the all-subsets form sets
    // every record, and the slot getters give names only.
    host.Call(Slot::shape_overrideMeshSubsetMaterialEffectMap1, {h, Host::N(2), host.S("tex"), Host::N(7)});
    EXPECT_EQ(Text(host.Call(Slot::shape_getMeshSubsetMaterialEffectMap1Override, {h, Host::N(2)})), "");
    // Takes no subset index and, with no kind given, looks for a texture.
    host.Call(Slot::shape_overrideMeshMaterialNormalMap, {h, host.S("tex")});
    for (u32 i = 0; i < 4; ++i) {
        const auto name = host.Call(Slot::shape_getMeshSubsetMaterialNormalMapOverride, {h, Host::N(i)});
        ASSERT_EQ(name.count, 1);
        EXPECT_EQ(Text(name), "tex");
        EXPECT_NE(instance->GetSubsetOverride(i)->flags & Record::kNormalMap, 0);
    }
    // Four records hold one reference each and the test holds the fifth.
    EXPECT_EQ(texture->GetRefCount(), 5);
    host.Call(Slot::shape_overrideMeshMaterialSpecularMap, {h, host.S("rm"), Host::N(3)});
    EXPECT_EQ(Text(host.Call(Slot::shape_getMeshSubsetMaterialSpecularMapOverride, {h, Host::N(3)})), "rm");
    // Nil in place of a name removes the normal map from all four records, so the count falls from
    // 5 to 1. The specular maps set just above are separate and stay.
    host.Call(Slot::shape_overrideMeshMaterialNormalMap, {h, Host::Nil()});
    EXPECT_EQ(texture->GetRefCount(), 1);

    // Past the subset count nothing is made.
    host.Call(set0, {h, Host::N(4), host.S("tex")});
    EXPECT_EQ(instance->GetSubsetOverrideCount(), 4u);
    EXPECT_EQ(Text(host.Call(get0, {h, Host::N(4)})), "");

    // The instance's setter takes kinds 1-5 only; null clears whatever kind.
    instance->SetSubsetSpecularMapOverride(0, 6, texture);
    // Kind 6 is refused before anything is released: the render map from the all-subsets call is
    // still in place.
    EXPECT_EQ(instance->GetSubsetOverride(0)->map[Record::kSlotSpecularMap], renderMap);
    instance->SetSubsetSpecularMapOverride(0, Record::kKindTexture, texture);
    EXPECT_EQ(instance->GetSubsetOverride(0)->mapKind[Record::kSlotSpecularMap], Record::kKindTexture);
    // Kind 3 doesn't match the texture now held, and doesn't have to: with a null map the kind is
    // ignored, and the record goes to none.
    instance->SetSubsetSpecularMapOverride(0, 3, nullptr);
    EXPECT_EQ(instance->GetSubsetOverride(0)->mapKind[Record::kSlotSpecularMap], Record::kKindNone);
    EXPECT_EQ(instance->GetSubsetOverride(0)->flags & Record::kSpecularMap, 0);
}

TEST_F(ScriptAPIShapeMap, TextureCoordinateModifiers) {
    Host::Scope scope(host);
    const Value h = host.H(kObject, object);
    // Without a record: offset 0, 0, scale 1, 1, rotation 0, 0, 0.
    EXPECT_EQ(host.Call(Slot::shape_getMeshSubsetMaterialEffectMap0UVOffset, {h, Host::N(0)}).Numbers(),
              (std::vector<float>{0, 0}));
    EXPECT_EQ(host.Call(Slot::shape_getMeshSubsetMaterialEffectMap1UVScale, {h, Host::N(0)}).Numbers(),
              (std::vector<float>{1, 1}));
    EXPECT_EQ(host.Call(Slot::shape_getMeshSubsetMaterialEffectMap0UVRotation, {h, Host::N(0)}).Numbers(),
              (std::vector<float>{0, 0, 0}));
    // Reading gives the neutral values without making a record; were one made, each script that
    // merely looks would leave an entry behind.
    EXPECT_EQ(instance->GetSubsetOverrideCount(), 0u);

    // One setter call and whether its flag bit must be set afterwards.
    struct Case {
        Slot set;
        std::vector<float> values;
        u16 flag;
        bool flagged;
    };
    // The order matters, as all the calls go to the same record. Each neutral case follows one
    // that set the same bit, so it proves that the bit is cleared again. The rotation's bit
    // depends on the angle: with 0 degrees it is off even though the centre is 0.5, 0.5.
    const Case cases[] = {
        {Slot::shape_setMeshSubsetMaterialEffectMap0UVRotation, {0.5f, 0.5f, 90}, Record::kEffectMap0UVRotation, true},
        {Slot::shape_setMeshSubsetMaterialEffectMap0UVRotation, {0.5f, 0.5f, 0}, Record::kEffectMap0UVRotation, false},
        {Slot::shape_setMeshSubsetMaterialEffectMap0UVScale, {1, 2}, Record::kEffectMap0UVScale, true},
        {Slot::shape_setMeshSubsetMaterialEffectMap0UVScale, {1, 1}, Record::kEffectMap0UVScale, false},
        {Slot::shape_setMeshSubsetMaterialEffectMap0UVOffset, {0, 0.25f}, Record::kEffectMap0UVOffset, true},
        {Slot::shape_setMeshSubsetMaterialEffectMap0UVOffset, {0, 0}, Record::kEffectMap0UVOffset, false},
        {Slot::shape_setMeshSubsetMaterialEffectMap1UVOffset, {-3, 0}, Record::kEffectMap1UVOffset, true},
        {Slot::shape_setMeshSubsetMaterialEffectMap1UVScale, {0.5f, 1}, Record::kEffectMap1UVScale, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << static_cast<u32>(c.set) << " " << testing::PrintToString(c.values));
        std::vector<Value> call = {h, Host::N(2)};
        for (float v : c.values) {
            call.push_back(Host::N(v));
        }
        host.Call(c.set, call);
        EXPECT_EQ((instance->GetSubsetOverride(2)->flags & c.flag) != 0, c.flagged);
    }
    const auto rotation = host.Call(Slot::shape_getMeshSubsetMaterialEffectMap0UVRotation, {h, Host::N(2)}).Numbers();
    // The centre is stored although the flag is off, so it isn't lost while the angle is 0.
    EXPECT_EQ(rotation, (std::vector<float>{0.5f, 0.5f, 0}));
    host.Call(Slot::shape_setMeshSubsetMaterialEffectMap0UVRotation,
              {h, Host::N(2), Host::N(0.5f), Host::N(0.5f), Host::N(90)});
    const auto turned = host.Call(Slot::shape_getMeshSubsetMaterialEffectMap0UVRotation, {h, Host::N(2)}).Numbers();
    ASSERT_EQ(turned.size(), 3u);
    EXPECT_NEAR(turned[2], 90.0f, 1e-4f);
    // Scripts give and get degrees: 90 is kept as pi / 2 and converted back on reading, hence the
    // tolerances.
    EXPECT_NEAR(instance->GetSubsetOverride(2)->effectMap0UVRotation[2], 1.5707963f, 1e-6f) << "stored in radians";
    // Set inside the loop and untouched by the later calls on effect map 0: the two maps keep
    // separate values.
    EXPECT_EQ(host.Call(Slot::shape_getMeshSubsetMaterialEffectMap1UVOffset, {h, Host::N(2)}).Numbers(),
              (std::vector<float>{-3, 0}));

    // Effect map 1's rotation has no flag bit; NaN is refused.
    const u16 before = instance->GetSubsetOverride(2)->flags;
    host.Call(Slot::shape_setMeshSubsetMaterialEffectMap1UVRotation,
              {h, Host::N(2), Host::N(0), Host::N(1), Host::N(45)});
    // The values are stored all the same, as the 45 degrees read at the end show; just the flags
    // stay equal.
    EXPECT_EQ(instance->GetSubsetOverride(2)->flags, before);
    const auto refused = host.Call(Slot::shape_setMeshSubsetMaterialEffectMap1UVRotation,
                                   {h, Host::N(2), Host::N(std::nanf("")), Host::N(1), Host::N(10)});
    EXPECT_EQ(refused.log.size(), 1u);
    const auto kept = host.Call(Slot::shape_getMeshSubsetMaterialEffectMap1UVRotation, {h, Host::N(2)}).Numbers();
    ASSERT_EQ(kept.size(), 3u);
    EXPECT_EQ(kept[1], 1.0f);
    // 45 and not the 10 of the refused call: one bad number rejects all three values.
    EXPECT_NEAR(kept[2], 45.0f, 1e-4f);
}

TEST_F(ScriptAPIShapeMap, MaterialMapsByKind) {
    auto* material = static_cast<GFXMaterial*>(New(GFXMaterial::kResourceType, "mat"));
    auto* texture = static_cast<GFXTexture*>(New(GFXTexture::kType, "tex"));
    auto* clip = static_cast<GFXTextureClip*>(New(GFXTextureClip::kResourceType, "clip"));
    auto* pixels = static_cast<GFXPixelMap*>(New(GFXPixelMap::kResourceType, "pix"));
    auto* movie = static_cast<MOVMovie*>(New(MOVMovie::kType, "mov"));
    material->SetEffectMap0Texture(texture);
    material->SetEffectMap1PixelMap(pixels);
    material->SetNormalMapTextureClip(clip);
    material->SetSpecularMapTexture(texture);
    // Subset 1 is given the material and subset 0 is left without an entry, which is what the
    // negative reads below need.
    ASSERT_TRUE(instance->SetSubsetMaterial(1, material));

    Host::Scope scope(host);
    const Value h = host.H(kObject, object);
    struct Case {
        Slot get;
        const char* name;
        float kind;
    };
    const Case cases[] = {
        {Slot::shape_getMeshSubsetMaterialEffectMap0, "tex", 1},
        {Slot::shape_getMeshSubsetMaterialEffectMap1, "pix", 5},
        {Slot::shape_getMeshSubsetMaterialNormalMap, "clip", 2},
        {Slot::shape_getMeshSubsetMaterialSpecularMap, "tex", 1},
    };
    for (const Case& c : cases) {
        // Unlike the slot getters for overrides, these return a name and a kind for the normal and
        // specular maps as well.
        const auto read = host.Call(c.get, {h, Host::N(1)});
        ASSERT_EQ(read.count, 2);
        EXPECT_EQ(Text(read), c.name);
        EXPECT_EQ(read.results[1].GetNumber(), c.kind) << c.name;
        // No material entry, or past the array: "", 0.
        const auto none = host.Call(c.get, {h, Host::N(0)});
        EXPECT_EQ(Text(none), "");
        EXPECT_EQ(none.results[1].GetNumber(), 0.0f);
        EXPECT_EQ(Text(host.Call(c.get, {h, Host::N(9)})), "");
    }
    // Replaces the pixel map in the same slot; a slot holds one map, and its kind changes with it.
    material->SetEffectMap1Movie(movie);
    const auto shown = host.Call(Slot::shape_getMeshSubsetMaterialEffectMap1, {h, Host::N(1)});
    EXPECT_EQ(Text(shown), "mov");
    EXPECT_EQ(shown.results[1].GetNumber(), 4.0f) << "movies are kind 4 to scripts";
    material->SetSpecularMapTexture(nullptr);
    EXPECT_EQ(Text(host.Call(Slot::shape_getMeshSubsetMaterialSpecularMap, {h, Host::N(1)})), "");
}

TEST_F(ScriptAPIShapeMap, EffectMap0Movie) {
    auto* material = static_cast<GFXMaterial*>(New(GFXMaterial::kResourceType, "mat"));
    auto* own = static_cast<Movie*>(New(MOVMovie::kType, "own"));
    auto* other = static_cast<Movie*>(New(MOVMovie::kType, "other"));
    // The other movie keeps the default 0.25, so the figure tells the two apart.
    own->progress = 0.75f;
    Host::Scope scope(host);
    const Value h = host.H(kObject, object);
    const Slot progress = Slot::shape_getMeshSubsetMaterialEffectMap0MoviePlaybackProgress;
    // Calls a getter for one subset and returns its single number.
    auto number = [&](Slot slot, u32 subset) { return host.Call(slot, {h, Host::N(subset)}).results[0].GetNumber(); };

    // A record's movie without a material entry: no movie.
    host.Call(Slot::shape_overrideMeshSubsetMaterialEffectMap0, {h, Host::N(0), host.S("other"), Host::N(4)});
    // The override is in place, but the movie getters need the subset's material entry before they
    // look at the record. -1 stands for no movie, as real progress starts at 0.
    EXPECT_EQ(number(progress, 0), -1.0f);
    EXPECT_EQ(number(Slot::shape_getMeshSubsetMaterialEffectMap0MoviePlaybackCursor, 0), -1.0f);

    // The record's movie comes before the material's.
    material->SetEffectMap0Movie(own);
    // Both subsets get the same material. Subset 0 also has the record from above and subset 1 has
    // none, so 0.25 comes from the record's movie and 0.75 from the material's.
    ASSERT_TRUE(instance->SetSubsetMaterial(0, material));
    ASSERT_TRUE(instance->SetSubsetMaterial(1, material));
    EXPECT_EQ(number(progress, 0), 0.25f);
    EXPECT_EQ(number(progress, 1), 0.75f);
    EXPECT_EQ(number(Slot::shape_getMeshSubsetMaterialEffectMap0MovieBufferingProgress, 1), 0.5f);
    EXPECT_EQ(number(Slot::shape_getMeshSubsetMaterialEffectMap0MoviePlaybackCursor, 1), 2.0f);
    host.Call(Slot::shape_pauseMeshSubsetMaterialEffectMap0Movie, {h, Host::N(0)});
    // The controls pick the movie the same way as the getters: subset 0 pauses the record's movie
    // and leaves the material's one running.
    EXPECT_TRUE(other->IsPaused());
    EXPECT_FALSE(own->IsPaused());
    host.Call(Slot::shape_stopMeshSubsetMaterialEffectMap0Movie, {h, Host::N(1)});
    EXPECT_TRUE(own->IsPaused());
    // Stopping is a pause plus a request to rewind, which is what sets it apart from a plain
    // pause.
    EXPECT_TRUE(own->IsRewindRequested());
    host.Call(Slot::shape_playMeshSubsetMaterialEffectMap0Movie, {h, Host::N(1)});
    EXPECT_FALSE(own->IsPaused());

    // Colour key: x 255 truncated and saturated; a negative or NaN
    // tolerance removes it.
    const Slot key = Slot::shape_setMeshSubsetMaterialEffectMap0MovieTransparentColor;
    host.Call(key, {h, Host::N(1), Host::N(0), Host::N(1), Host::N(0), Host::N(0.1f)});
    EXPECT_TRUE(own->HasTransparentColor());
    // Packed as red, green, blue, tolerance from the high byte down. The tolerance 0.1 x 255 is
    // 25.5, truncated to 25, or hex 19.
    EXPECT_EQ(own->GetTransparentColor(), 0x00FF0019u);
    // 7 saturates to FF, -2 and a NaN colour channel become 00, and the huge tolerance becomes FF.
    // NaN removes the key in the tolerance alone, not in a colour.
    host.Call(key, {h, Host::N(1), Host::N(7), Host::N(-2), Host::N(std::nanf("")), Host::N(1e30f)});
    EXPECT_EQ(own->GetTransparentColor(), 0xFF0000FFu);
    host.Call(key, {h, Host::N(1), Host::N(0), Host::N(1), Host::N(0), Host::N(-1)});
    EXPECT_FALSE(own->HasTransparentColor());
    // Sets the key again first, since the call before removed it; otherwise the NaN case would
    // have nothing to remove.
    host.Call(key, {h, Host::N(1), Host::N(0), Host::N(1), Host::N(0), Host::N(0.5f)});
    host.Call(key, {h, Host::N(1), Host::N(0), Host::N(1), Host::N(0), Host::N(std::nanf(""))});
    EXPECT_FALSE(own->HasTransparentColor());

    // Without any movie the getters give -1 and the controls do nothing.
    material->SetEffectMap0Movie(nullptr);
    // Subset 1 still has its material entry, so here -1 comes from the empty map slot and not from
    // a lacking entry.
    EXPECT_EQ(number(Slot::shape_getMeshSubsetMaterialEffectMap0MovieBufferingProgress, 1), -1.0f);
}
