// The visible set: which objects a view collects (admission, sectors, fade
// chain), the light records, how subsets split into opaque and transparent
// draw items, the ocean split of effects, triangle culling, the
// comparators' orders and a steady frame that allocates nothing.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "EngineCore/HighLevel/Object/Object.h"
#include "EngineCore/HighLevel/Object/ObjectAttributes/ObjectGroupAttributes.h"
#include "EngineCore/HighLevel/Object/ObjectAttributes/ObjectLightAttributes.h"
#include "EngineCore/HighLevel/Object/ObjectAttributes/ObjectSfxAttributes.h"
#include "EngineCore/HighLevel/Object/ObjectAttributes/ObjectShapeAttributes.h"
#include "EngineCore/HighLevel/Object/ObjectFactory.h"
#include "EngineCore/HighLevel/Rendering/Renderer.h"
#include "EngineCore/HighLevel/Scene/Scene.h"
#include "EngineCore/HighLevel/Scene/SceneSectorManager.h"
#include "EngineCore/Kernel/Kernel.h"
#include "EngineCore/Kernel/ResourceFactory.h"
#include "EngineCore/LowLevel/Core/Base/Memory.h"
#include "EngineCore/LowLevel/Core/Files/File.h"
#include "EngineCore/LowLevel/Core/Math/Frustum.h"
#include "EngineCore/LowLevel/Graphics/GFXDevice/GFXDevice.h"
#include "EngineCore/LowLevel/Graphics/GFXIndexBuffer.h"
#include "EngineCore/LowLevel/Graphics/GFXMaterial.h"
#include "EngineCore/LowLevel/Graphics/GFXMeshInstance.h"
#include "EngineCore/LowLevel/Graphics/GFXParticleSystem.h"
#include "EngineCore/LowLevel/Graphics/GFXPolygonTrail.h"
#include "EngineCore/LowLevel/Graphics/GFXRenderMap.h"
#include "EngineCore/LowLevel/Graphics/GFXTexture.h"
#include "support/GraphicsDoubles.h"
#include "support/KernelDoubles.h"
#include "support/MemoryFile.h"
#include "support/RendererSteps.h"
#include "support/SectorSectionWriter.h"

namespace {

using graphics_doubles::Triangle;
using graphics_doubles::TriangleMesh;

// A state bit for SetStateFlag. SectorRule shows its effect: an object in a leaf that the camera's
// visibility set lacks is collected once the bit is on.
constexpr u32 kAlwaysVisible = 0x800;

// Two triangles (six vertices) filling the unit square of the XY plane
// around the origin.
std::vector<Triangle> Quad(float half = 0.5f, float x = 0.0f) {
    // The triangles share the diagonal but no vertices, hence six. x moves the centre: Quad(0.5f,
    // 150.0f) spans x 149.5 to 150.5.
    return {{{x - half, -half, 0}, {x + half, -half, 0}, {x + half, half, 0}},
            {{x - half, -half, 0}, {x + half, half, 0}, {x - half, half, 0}}};
}

// The cast is unchecked, so the object must have been created with kAttributeShape.
ObjectShapeAttributes* VisibleShapeOf(Object* o) {
    return static_cast<ObjectShapeAttributes*>(o->GetAttributes(Object::kAttributeShape));
}

ObjectLightAttributes* LightOf(Object* o) {
    return static_cast<ObjectLightAttributes*>(o->GetAttributes(Object::kAttributeLight));
}

// f = 0 fades out at once; other factors are reached by one update.
void Fade(Object* o, float f) {
    o->SetStateFlag(Object::kStateDistanceFade, true);
    // The fade range is 10 to 20. For f = 0 the update below uses distance 100, well past its end;
    // for other factors it uses distance 0, before its start, and passes f as the step.
    o->SetDistanceFade(10.0f, 20.0f, f == 0.0f ? 0.0f : 1.0f);
    o->UpdateDistanceFade(f == 0.0f ? 100.0f : 0.0f, f);
}

bool VisibleContains(const Array<Object*>& list, const Object* object) {
    for (u32 i = 0; i < list.GetCount(); ++i) {
        if (list[i] == object) {
            return true;
        }
    }
    return false;
}

// Wires a renderer by hand to a bare device and a scene, with no kernel. Tests enter at one of two
// points: Collect runs the whole path from the scene to the draw items, while adding to
// visibleShapes and calling BuildMeshDrawItems tests the later half alone, without admission or
// sectors.
class VisibleSet : public ::testing::Test {
protected:
    void SetUp() override {
        scene = MEM_NEW(kMemoryTagObjects, Scene);
        renderer.device = &device;
        renderer.scene = scene;
        // The view volume is a fixed box given here, not worked out from the camera. Later tests
        // place things against its limits of 100: x 150 and y 500 are out, 80 is in.
        SetBoxFrustum(renderer, {{-100, -100, -100}, {100, 100, 100}});
        camera = factory.CreateObject(Object::kAttributeCamera, 0);
        camera->GetTransform().SetTranslation({0, 0, -60}, Transform::kSpaceGlobal);
        Settle(camera);
        ASSERT_TRUE(GFXMaterial::Create(&material));
        // The outer list has one entry per subset, so this mesh has a single subset and a shape
        // using it gives a single draw item.
        quad = TriangleMesh::Make({Quad()});
    }
    void TearDown() override {
        // The renderer is a member and is destroyed after TearDown, while the scene is released
        // here; the pointer is cleared first so that the renderer does not keep a released scene.
        renderer.scene = nullptr;
        for (Object* o : made) {
            o->Release();
        }
        scene->Release();
        camera->Release();
        quad->Release();
        if (clusters != nullptr) {
            clusters->Release();
        }
        material->Release();
    }

    // Takes over the creation reference: the object goes into made and TearDown releases it, so
    // callers must not. An object that a test removes from the scene therefore stays alive until
    // the test ends.
    Object* Add(Object* o, const Vector3& at) {
        made.push_back(o);
        o->SetStateFlag(Object::kStateVisible, true);
        o->GetTransform().SetTranslation(at, Transform::kSpaceGlobal);
        EXPECT_TRUE(scene->AddObject(o));
        Settle(o);
        return o;
    }
    Object* Shape(const Vector3& at, GFXMesh* mesh = nullptr, GFXMaterial* m = nullptr) {
        Object* o = factory.CreateObject(Object::kAttributeShape, 0);
        // SetMesh comes first because the instance and its subset count are read right after it.
        // EXPECT is used since ASSERT returns without a value and cannot stand in a function that
        // returns one.
        EXPECT_TRUE(VisibleShapeOf(o)->SetMesh(mesh != nullptr ? mesh : quad));
        GFXMeshInstance* instance = VisibleShapeOf(o)->GetMeshInstance();
        for (u32 j = 0; j < instance->GetMesh()->GetSubsetCount(); ++j) {
            instance->SetSubsetMaterial(j, m != nullptr ? m : material);
        }
        return Add(o, at);
    }
    Object* Light(u16 type, const Vector3& at, u32 color = 0xFFFFFFFFu) {
        Object* o = factory.CreateObject(Object::kAttributeLight, 0);
        ObjectLightAttributes* light = LightOf(o);
        light->SetType(type);
        // Both bits are needed for a light to be collected; FadeChainAndLightRecords checks that
        // either one alone is not enough.
        light->SetFlags(0x1 | 0x4);
        light->SetColor(color);
        // The light record stores the inverse, 1 / 5 = 0.2.
        light->SetRange(5.0f);
        return Add(o, at);
    }
    Object* Group(const Vector3& at) { return Add(factory.CreateObject(0, 0), at); }
    void Attach(Object* parent, Object* child) {
        // The parent may be a plain object from Group, made with no attributes, so its group
        // attributes are created before the child can be added.
        ASSERT_TRUE(parent->CreateGroupAttributes());
        ASSERT_TRUE(parent->GetGroupAttributes()->AddChild(child, true, -1));
        Settle(parent);
        Settle(child);
    }
    // A failed ASSERT in a helper leaves only the helper. The test body goes on, so checks after a
    // failed Collect may read the lists of an earlier call.
    void Collect(bool mainView = true) { ASSERT_TRUE(renderer.CollectVisibleSet(camera, mainView)); }
    // A visible shape at the origin whose one subset is two clusters of 20
    // small triangles, vertices 0-59 at x -40 of the mesh and 60-119 at
    // x 40, culled by triangle; the camera stands close, so the shape's
    // size factor is 1. Null when the culling buffer cannot be made.
    Object* ClusterShape() {
        std::vector<Triangle> triangles;
        for (int i = 0; i < 40; ++i) {
            // y runs from -5 to 4.5 within each cluster, so both fit a box of y -10 to 10 and x
            // alone decides what is culled. Triangle i owns vertices 3i to 3i + 2, so the right
            // cluster, from i = 20, begins at vertex 60.
            const float y = static_cast<float>(i % 20) * 0.5f - 5.0f;
            const float x = i < 20 ? -40.0f : 40.0f;
            triangles.push_back({{x, y, 0}, {x + 0.1f, y, 0}, {x, y + 0.1f, 0}});
        }
        // The fixture keeps this mesh for TearDown to release and has room for one, so call the
        // helper once a test.
        clusters = TriangleMesh::Make({triangles});
        camera->GetTransform().SetTranslation({0, 0, -5}, Transform::kSpaceGlobal);
        Settle(camera);
        Object* o = Shape({0, 0, 0}, clusters);
        if (!VisibleShapeOf(o)->GetMeshInstance()->CreateSubsetCullingIndexBuffer(0)) {
            return nullptr;
        }
        // Placed in the visible list directly, so the caller goes on with BuildMeshDrawItems and
        // needs no Collect.
        renderer.visibleShapes.Add(o);
        return o;
    }

    // Declared before the renderer that points at it, so it is destroyed after it.
    GFXDevice device;
    Renderer renderer;
    ObjectFactory factory;
    Scene* scene = nullptr;
    Object* camera = nullptr;
    GFXMaterial* material = nullptr;
    GFXMesh* quad = nullptr;
    GFXMesh* clusters = nullptr;
    // Holds one reference for each object made through Add, and for those a test pushes itself.
    std::vector<Object*> made;
};

// Each row makes a fresh parent group with one child shape, applies its setup once the two are
// attached and looks for the child. Rows that change only the parent show that hiding, fading out
// and the reflection rule pass down to the child.
TEST_F(VisibleSet, AdmissionTable) {
    struct Case {
        const char* what;
        std::function<void(Object* child, Object* parent, Renderer& r)> setup;
        bool collected;
    };
    // The no-reflection flag is tried in both kinds of pass, which shows that the flag alone
    // rejects nothing: the pass must match it. A partial fade still admits the object; only a
    // factor of 0 drops it.
    const Case cases[] = {
        {"visible", [](Object*, Object*, Renderer&) {}, true},
        {"hidden", [](Object* c, Object*, Renderer&) { c->SetStateFlag(Object::kStateVisible, false); }, false},
        {"parent hidden", [](Object*, Object* p, Renderer&) { p->SetStateFlag(Object::kStateVisible, false); }, false},
        {"not reflected, reflection pass",
         [](Object* c, Object*, Renderer& r) {
             c->SetStateFlag(Object::kStateNoReflection, true);
             r.reflectionPass = 1;
         },
         false},
        {"not reflected, plain pass",
         [](Object* c, Object*, Renderer&) { c->SetStateFlag(Object::kStateNoReflection, true); }, true},
        {"parent not reflected, reflection pass",
         [](Object*, Object* p, Renderer& r) {
             p->SetStateFlag(Object::kStateNoReflection, true);
             r.reflectionPass = 1;
         },
         false},
        {"not refracted, refraction pass",
         [](Object* c, Object*, Renderer& r) {
             c->SetStateFlag(Object::kStateNoRefraction, true);
             r.refractionPass = 1;
         },
         false},
        {"faded to 0", [](Object* c, Object*, Renderer&) { Fade(c, 0.0f); }, false},
        {"faded to 0.5", [](Object* c, Object*, Renderer&) { Fade(c, 0.5f); }, true},
        {"parent faded to 0", [](Object*, Object* p, Renderer&) { Fade(p, 0.0f); }, false},
        {"outside the frustum",
         [](Object* c, Object*, Renderer&) {
             c->GetTransform().SetTranslation({0, 500, 0}, Transform::kSpaceGlobal);
             Settle(c);
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A row's setup may set a pass to 1 and the renderer is shared by the rows, so both start
        // again from 0.
        renderer.reflectionPass = 0;
        renderer.refractionPass = 0;
        Object* parent = Group({0, 0, 0});
        Object* child = Shape({1, 0, 0});
        Attach(parent, child);
        c.setup(child, parent, renderer);
        Collect();
        EXPECT_EQ(VisibleContains(renderer.visibleShapes, child), c.collected);
        // Each shape here has one subset, so items and shapes must match in number: a rejected
        // child leaves none of either, and the child faded to 0.5 counts through the transparent
        // list.
        EXPECT_EQ(renderer.opaqueItems.GetCount() + renderer.transparentItems.GetCount(),
                  renderer.visibleShapes.GetCount());
        scene->RemoveObject(parent, true);
    }
}

// The tree is loaded twice. The first load only tells which leaf index holds which corner; the
// second carries visibility sets that are built from those indices.
TEST_F(VisibleSet, SectorRule) {
    const Box root = {{-50, -50, -50}, {50, 50, 50}};
    SceneSectorManager* sectors = scene->GetSectorManager();
    ASSERT_NE(sectors, nullptr);
    SectorSectionBytes section = MakeBalancedSectorTree(root, 3);
    // Write and Load are given the same number. The ASSERTs leave only this lambda, which is why
    // it returns nothing.
    auto load = [&](const SectorSectionBytes& s) {
        File file;
        ASSERT_TRUE(OpenMemoryFile(file, s.Write(42)));
        ASSERT_TRUE(sectors->Load(file, 42));
    };
    load(section);
    const i32 cameraLeaf = sectors->FindSector({-40, -40, -40});
    const i32 hiddenLeaf = sectors->FindSector({40, 40, 40});
    ASSERT_GE(cameraLeaf, 0);
    ASSERT_GE(hiddenLeaf, 0);
    ASSERT_NE(cameraLeaf, hiddenLeaf);
    // Every set sees everything but the camera leaf's, which lacks one leaf.
    const u32 bytes = (static_cast<u32>(section.sectors.size()) + 7) / 8;
    // A set has one bit per sector, rounded up to whole bytes: 15 sectors would need (15 + 7) / 8
    // = 2. All bits start at 1, meaning visible.
    for (SectorRecordBytes& s : section.sectors) {
        s.visibility.assign(bytes, 0xFF);
    }
    // Clears the one bit of hiddenLeaf, found at byte index / 8 and bit index % 8. For leaf 11
    // that is byte 1, bit 3: the mask 0x08 is inverted to 0xF7 and the other seven leaves of the
    // byte keep their bits.
    section.sectors[static_cast<u32>(cameraLeaf)].visibility[static_cast<u32>(hiddenLeaf) / 8] &=
        static_cast<u8>(~(1u << (static_cast<u32>(hiddenLeaf) % 8)));
    // The flag tells the loader that the section has visibility sets, so it is set before the
    // second load.
    section.flags |= SceneSectorManager::kFlagHasVisibilitySets;
    load(section);
    // Copies the renderer's planes into the type the sector manager takes. The box reaches 100
    // each way and the sector tree only 50, so every sector lies in the frustum and the rows
    // differ by visibility set alone.
    Frustum all;
    for (u32 i = 0; i < 6; ++i) {
        all.planes[i] = renderer.frustum[i];
    }
    ASSERT_TRUE(sectors->StampVisibleSectors(all));

    struct Case {
        const char* what;
        Vector3 camera;
        Vector3 object;
        bool alwaysVisible;
        bool collected;
    };
    // The first two rows share both positions and differ only in the flag. In the last two, 80 is
    // outside the tree but inside the frustum; with no sector for the object or for the camera
    // there is no bit to test, and the object is collected.
    const Case cases[] = {
        {"leaf the camera's set lacks", {-40, -40, -40}, {40, 40, 40}, false, false},
        {"always visible", {-40, -40, -40}, {40, 40, 40}, true, true},
        {"leaf the set holds", {-40, -40, -40}, {-40, -40, 40}, false, true},
        {"object outside the sectors (-1)", {-40, -40, -40}, {80, 80, 80}, false, true},
        {"camera outside the sectors (-1)", {-80, -80, -80}, {40, 40, 40}, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        camera->GetTransform().SetTranslation(c.camera, Transform::kSpaceGlobal);
        Settle(camera);
        Object* o = Shape(c.object);
        o->SetStateFlag(kAlwaysVisible, c.alwaysVisible);
        Collect();
        EXPECT_EQ(VisibleContains(renderer.visibleShapes, o), c.collected);
        // Taken out of the scene so that the next row's Collect does not meet it again.
        scene->RemoveObject(o, false);
    }
}

TEST_F(VisibleSet, FadeChainAndLightRecords) {
    // A parent faded out hides its shape and its light.
    Object* parent = Group({0, 0, 0});
    // The shape and the lamp keep a factor of their own that this test never changes, so what
    // happens to them comes from the parent.
    Object* child = Shape({1, 0, 0});
    Object* lamp = Light(1, {2, 0, 0});
    Attach(parent, child);
    Attach(parent, lamp);
    Fade(parent, 0.0f);
    Collect();
    EXPECT_FALSE(VisibleContains(renderer.visibleShapes, child));
    EXPECT_FALSE(VisibleContains(renderer.visibleLights, lamp));

    // At 0.5 both are collected, the shape's items carry the factor and the
    // light's colour bytes are halved (rounded down).
    Fade(parent, 0.5f);
    LightOf(lamp)->SetColor(0xFF8040FFu);
    // Not attached to the parent, so the fade does not reach it and its alpha byte stays 0xFF.
    Object* black = Light(2, {0, 0, 0}, 0x000000FFu);
    Collect();
    ASSERT_TRUE(VisibleContains(renderer.visibleShapes, child));
    // The child is the only shape and has one subset. Its material is opaque, so the fade alone
    // moves it to the transparent list.
    ASSERT_EQ(renderer.transparentItems.GetCount(), 1u);
    EXPECT_EQ(renderer.transparentItems[0].opacity, 0.5f);
    // The two arrays run in parallel: record i belongs to light i. The loop finds the lamp by
    // pointer, so it relies on no order between the lights.
    ASSERT_EQ(renderer.visibleLights.GetCount(), renderer.lightRecords.GetCount());
    ASSERT_EQ(renderer.visibleLights.GetCount(), 2u);
    for (u32 i = 0; i < renderer.visibleLights.GetCount(); ++i) {
        const LightRecord& record = renderer.lightRecords[i];
        if (renderer.visibleLights[i] == lamp) {
            // Byte by byte at 0.5: 0xFF is 255 and gives 127, or 0x7F; 0x80 gives 0x40; 0x40 gives
            // 0x20. Alpha is scaled like the colours.
            EXPECT_EQ(record.Color, 0x7F40207Fu);
            EXPECT_EQ(record.Type, 1u);
            EXPECT_FLOAT_EQ(record.Position[0], 2.0f);
            EXPECT_FLOAT_EQ(record.InverseRange, 0.2f);
        } else {
            // A black light keeps its record; it lights nothing.
            EXPECT_EQ(renderer.visibleLights[i], black);
            EXPECT_EQ(record.Color, 0x000000FFu);
            EXPECT_EQ(record.Type, 2u);
            // Directional: the light travels along its negated Z axis.
            EXPECT_FLOAT_EQ(record.Position[2], -1.0f);
        }
    }

    // A light needs both the dynamic and the active flag.
    LightOf(lamp)->SetFlags(0x1);
    LightOf(black)->SetFlags(0x4);
    // Each light now has one of its two flags. The records must empty along with the lights, or
    // those of the last Collect would be left over.
    Collect();
    EXPECT_EQ(renderer.visibleLights.GetCount(), 0u);
    EXPECT_EQ(renderer.lightRecords.GetCount(), 0u);
}

// Each row changes one thing on a plain quad and checks three results: which list the subset lands
// in, whether it may be batched and its sort group. The shape goes straight into visibleShapes, so
// admission plays no part.
TEST_F(VisibleSet, OpaqueTransparentAndBatchablePredicates) {
    enum Where { kOpaque, kTransparent };
    struct Case {
        const char* what;
        std::function<void(GFXMaterial* m, GFXMeshInstance* i, Object* o)> setup;
        Where where;
        bool batchable;
        u16 group;
    };
    // The group is 127 unless the material sets another. Drawn first adds 0x100: 0x7F becomes
    // 0x17F, or 383, which beats 127 and 200 because higher groups sort first. An opacity of 254
    // is one step below 255 and already makes the subset transparent. It can still be batched,
    // unlike one with a fade or an opacity override. An override that changes only the UV scale
    // alters neither the list nor batching.
    const Case cases[] = {
        {"plain", [](GFXMaterial*, GFXMeshInstance*, Object*) {}, kOpaque, true, 127},
        {"render order", [](GFXMaterial* m, GFXMeshInstance*, Object*) { m->SetParameterA(200); }, kOpaque, true, 200},
        {"drawn first", [](GFXMaterial*, GFXMeshInstance* i, Object*) { i->SetOptions(0x1); }, kOpaque, true, 0x17F},
        {"lit", [](GFXMaterial* m, GFXMeshInstance*, Object*) { m->SetLit(true); }, kOpaque, false, 127},
        {"combine mode 10", [](GFXMaterial* m, GFXMeshInstance*, Object*) { m->SetEffectMapMode(10); }, kOpaque, false,
         127},
        {"material opacity 254", [](GFXMaterial* m, GFXMeshInstance*, Object*) { m->SetOpacity(254); }, kTransparent,
         true, 127},
        {"additive", [](GFXMaterial* m, GFXMeshInstance*, Object*) { m->SetAdditiveBlending(true); }, kTransparent,
         true, 127},
        {"blended", [](GFXMaterial* m, GFXMeshInstance*, Object*) { m->SetFlag0x80000000(true); }, kTransparent, true,
         127},
        {"vertex alpha", [](GFXMaterial* m, GFXMeshInstance*, Object*) { m->SetFlag2_0x20(true); }, kTransparent, true,
         127},
        {"instance opacity 254", [](GFXMaterial*, GFXMeshInstance* i, Object*) { i->SetOpacity(254); }, kTransparent,
         true, 127},
        {"faded to 0.999", [](GFXMaterial*, GFXMeshInstance*, Object* o) { Fade(o, 0.999f); }, kTransparent, false,
         127},
        {"override opacity 0.5",
         [](GFXMaterial*, GFXMeshInstance* i, Object*) { i->SetSubsetOpacityOverride(0, 0.5f, 1.0f); }, kTransparent,
         false, 127},
        {"override UV scale only",
         [](GFXMaterial*, GFXMeshInstance* i, Object*) { i->SetSubsetEffectMap0UVScale(0, 1.0f, 1.000002f); }, kOpaque,
         true, 127},
    };
    // A subset of 36 vertices: more than the batching limit.
    std::vector<Triangle> many;
    // 6 rounds of 2 triangles with 3 vertices each give the 36.
    for (int i = 0; i < 6; ++i) {
        for (const Triangle& t : Quad()) {
            many.push_back(t);
        }
    }
    GFXMesh* big = TriangleMesh::Make({many});
    // Runs one round more than there are rows. The extra round takes the plain row with the big
    // mesh, so the vertex count is the one difference and only the batchable flag should change.
    for (u32 k = 0; k <= std::size(cases); ++k) {
        const bool useBig = k == std::size(cases);
        const Case& c = useBig ? cases[0] : cases[k];
        SCOPED_TRACE(useBig ? "36 vertices" : c.what);
        GFXMaterial* m = nullptr;
        ASSERT_TRUE(GFXMaterial::Create(&m));
        Object* o = Shape({0, 0, 0}, useBig ? big : quad, m);
        c.setup(m, VisibleShapeOf(o)->GetMeshInstance(), o);
        // Drops the last row's object, which is still alive in made and would add a second item.
        renderer.visibleShapes.Clear(false);
        renderer.visibleShapes.Add(o);
        renderer.BuildMeshDrawItems(camera);
        // Both lists are checked, so an item that landed in both would fail. The counts also rely
        // on BuildMeshDrawItems starting its lists afresh, since only visibleShapes is cleared
        // here.
        const Array<DrawItem>& list = c.where == kOpaque ? renderer.opaqueItems : renderer.transparentItems;
        const Array<DrawItem>& other = c.where == kOpaque ? renderer.transparentItems : renderer.opaqueItems;
        ASSERT_EQ(list.GetCount(), 1u);
        EXPECT_EQ(other.GetCount(), 0u);
        EXPECT_EQ((list[0].kind & DrawItem::kKindBatchable) != 0, c.batchable && !useBig);
        EXPECT_EQ(list[0].group, c.group);
        EXPECT_EQ(list[0].material, m);
        EXPECT_EQ(list[0].vertexFormat, 1u);
        scene->RemoveObject(o, false);
        m->Release();
    }
    big->Release();
}

TEST_F(VisibleSet, MissingMaterialStandsInAndSubsetsOutOfViewAreSkipped) {
    // Subset 0 is in view; subset 1 is centred at x 150, past the box's limit of 100. Shape gives
    // both a material, and the line after it takes away that of subset 0.
    GFXMesh* two = TriangleMesh::Make({Quad(0.5f, 0.0f), Quad(0.5f, 150.0f)});
    Object* o = Shape({0, 0, 0}, two);
    VisibleShapeOf(o)->GetMeshInstance()->SetSubsetMaterial(0, nullptr);
    renderer.visibleShapes.Add(o);
    // Kept so that the renderer has its own pointer back when the test ends. In between it borrows
    // the fixture's material, which TearDown releases.
    GFXMaterial* own = renderer.missingMaterial;
    // Without the stand-in the subset is not drawn.
    renderer.missingMaterial = nullptr;
    renderer.BuildMeshDrawItems(camera);
    EXPECT_EQ(renderer.opaqueItems.GetCount(), 0u);

    renderer.missingMaterial = material;
    renderer.BuildMeshDrawItems(camera);
    ASSERT_EQ(renderer.opaqueItems.GetCount(), 1u) << "subset 1 lies outside the frustum";
    EXPECT_EQ(renderer.opaqueItems[0].material, material);
    EXPECT_EQ(renderer.opaqueItems[0].subset, 0u);
    renderer.missingMaterial = own;
    two->Release();
}

// The mesh reaches from x -40 to about 40, so its bounds overlap the small box though no triangle
// lies in it. Only the test by triangle can find the subset empty, and then no item may be left
// behind.
TEST_F(VisibleSet, TriangleCullingThatLeavesNothingGivesNoItem) {
    // The frustum sees only the middle, between the two clusters.
    Object* o = ClusterShape();
    ASSERT_NE(o, nullptr);
    GFXMeshInstance* instance = VisibleShapeOf(o)->GetMeshInstance();

    SetBoxFrustum(renderer, {{-10, -10, -10}, {10, 10, 10}});
    renderer.BuildMeshDrawItems(camera);
    EXPECT_EQ(renderer.opaqueItems.GetCount() + renderer.transparentItems.GetCount(), 0u);

    // A frustum that reaches one cluster keeps the subset.
    SetBoxFrustum(renderer, {{-50, -10, -10}, {10, 10, 10}});
    // The box now runs from x -50 to 10: the cluster at -40 is in and the one at 40 is out.
    renderer.BuildMeshDrawItems(camera);
    ASSERT_EQ(renderer.opaqueItems.GetCount(), 1u);
    EXPECT_EQ(renderer.opaqueItems[0].sizeFactor, 1.0f);
    // Checks only that something is left; the next test pins the exact vertices.
    EXPECT_GT(instance->GetSubsetCullingIndexBuffer(0)->GetDrawCount(), 0u);
}

TEST_F(VisibleSet, MovedObjectIsCulledAtItsNewPlaceNextFrame) {
    // The frustum sees world x -50 to -30 only.
    Object* o = ClusterShape();
    ASSERT_NE(o, nullptr);
    // The same buffer is read after each build, so it must be refilled every frame for the checks
    // to hold.
    GFXIndexBuffer* culled = VisibleShapeOf(o)->GetMeshInstance()->GetSubsetCullingIndexBuffer(0);
    SetBoxFrustum(renderer, {{-50, -10, -10}, {-30, 10, 10}});

    // Where the object stands, and the lowest vertex index of the cluster then in view.
    struct Frame {
        float x;
        u32 firstVertex;
    };
    // At the origin the left cluster is in view; moved to x -80, the right
    // one lands at world x -40 and the left one at -120.
    for (const Frame& frame : {Frame{0.0f, 0}, Frame{-80.0f, 60}, Frame{0.0f, 0}}) {
        SCOPED_TRACE(frame.x);
        o->GetTransform().SetTranslation({frame.x, 0, 0}, Transform::kSpaceGlobal);
        // The move has to be settled before the build, so that culling works with the new place
        // and not the old one.
        Settle(o);
        renderer.BuildMeshDrawItems(camera);
        ASSERT_EQ(renderer.opaqueItems.GetCount(), 1u);
        // 20 triangles of 3 indices each: the visible cluster is kept whole and the other is
        // dropped whole. The third frame returns to the first place, so a result kept from the
        // second would show here.
        ASSERT_EQ(culled->GetDrawCount(), 60u);
        ASSERT_TRUE(culled->Lock(GFXIndexBuffer::kLockRead, 0, 0, false));
        std::vector<u32> vertices;
        for (u32 i = 0; i < 60; ++i) {
            vertices.push_back(culled->GetLockedIndex(i));
        }
        culled->Unlock();
        // The order in which culling writes triangles is not tested. Once sorted, the indices must
        // be 60 in a row from firstVertex, without gap or repeat.
        std::sort(vertices.begin(), vertices.end());
        for (u32 i = 0; i < 60; ++i) {
            EXPECT_EQ(vertices[i], frame.firstVertex + i);
        }
    }
}

TEST_F(VisibleSet, CurvesBecomeCurveItems) {
    // Two curves on one shape give two items. The second is checked, so taking the first curve
    // twice would fail, and the fade must reach curves as it does mesh subsets.
    Object* o = Shape({0, 0, 0});
    ASSERT_NE(VisibleShapeOf(o)->AddCurve(), nullptr);
    ASSERT_NE(VisibleShapeOf(o)->AddCurve(), nullptr);
    Fade(o, 0.5f);
    renderer.visibleShapes.Add(o);
    renderer.BuildMeshDrawItems(camera);
    ASSERT_EQ(renderer.curveItems.GetCount(), 2u);
    EXPECT_EQ(renderer.curveItems[1].curve, VisibleShapeOf(o)->GetCurveAt(1));
    EXPECT_EQ(renderer.curveItems[1].opacity, 0.5f);
    EXPECT_EQ(renderer.curveItems[1].object, o);
}

// [SECTION] Comparators

DrawItem Item(u16 group, GFXMaterial* material, float distanceSq, Object* object, u32 subset) {
    // Zeroes the fields that are not passed, so two items differ only in the keys a row names.
    DrawItem item = {};
    item.group = group;
    item.material = material;
    item.distanceSq = distanceSq;
    item.object = object;
    item.subset = subset;
    return item;
}

TEST_F(VisibleSet, EachComparatorsOrder) {
    // Objects and materials are made in this order: their serials rise.
    Object* first = factory.CreateObject(0, 0);
    Object* second = factory.CreateObject(0, 0);
    // These objects never enter the scene; made is used only to have them released.
    made.push_back(first);
    made.push_back(second);
    GFXMaterial* early = nullptr;
    GFXMaterial* late = nullptr;
    ASSERT_TRUE(GFXMaterial::Create(&early));
    ASSERT_TRUE(GFXMaterial::Create(&late));
    ASSERT_LT(first->GetCreationSerial(), second->GetCreationSerial());
    ASSERT_LT(early->GetCreationSerial(), late->GetCreationSerial());

    using Compare = int (*)(const DrawItem*, const DrawItem*);
    // An expected -1 means that a is drawn before b, 1 the reverse, and 0 that no key tells them
    // apart.
    struct Case {
        const char* what;
        Compare compare;
        DrawItem a;
        DrawItem b;
        int expected;
    };
    const float nan = std::nanf("");
    // Where one key must outrank another, a lower key is set against it. In the first row a has
    // the later material, the greater distance, the later object and the higher subset, yet comes
    // first by its group 2 over 1. Ties fall back on creation order, so the result does not change
    // from run to run.
    const Case cases[] = {
        {"by material: group first", &Renderer::CompareOpaqueItemsByMaterial, Item(2, late, 9, second, 1),
         Item(1, early, 1, first, 0), -1},
        {"by material: material before distance", &Renderer::CompareOpaqueItemsByMaterial, Item(1, late, 1, first, 0),
         Item(1, early, 9, first, 0), 1},
        {"by material: near first", &Renderer::CompareOpaqueItemsByMaterial, Item(1, early, 1, second, 0),
         Item(1, early, 9, first, 0), -1},
        {"by material: object then subset", &Renderer::CompareOpaqueItemsByMaterial, Item(1, early, 1, first, 3),
         Item(1, early, 1, second, 0), -1},
        {"by material: equal", &Renderer::CompareOpaqueItemsByMaterial, Item(1, early, 1, first, 3),
         Item(1, early, 1, first, 3), 0},
        {"opaque: distance before material", &Renderer::CompareOpaqueItems, Item(1, late, 1, first, 0),
         Item(1, early, 9, first, 0), -1},
        {"opaque: subset last", &Renderer::CompareOpaqueItems, Item(1, early, 1, first, 2), Item(1, early, 1, first, 1),
         1},
        {"transparent: far first", &Renderer::CompareTransparentItems, Item(1, early, 1, first, 0),
         Item(1, early, 9, second, 0), 1},
        {"transparent: group before distance", &Renderer::CompareTransparentItems, Item(1, early, 9, first, 0),
         Item(5, early, 1, first, 0), 1},
        {"particles: far first", &Renderer::CompareParticleItems, Item(1, nullptr, 9, second, 0),
         Item(1, nullptr, 1, first, 0), -1},
        {"particles: then object", &Renderer::CompareParticleItems, Item(1, nullptr, 4, second, 0),
         Item(1, nullptr, 4, first, 0), 1},
        {"trails: object order, distance ignored", &Renderer::CompareTrailItems, Item(127, nullptr, 1, second, 0),
         Item(127, nullptr, 9, first, 0), 1},
        {"NaN sorts as +infinity (opaque: last)", &Renderer::CompareOpaqueItems, Item(1, early, nan, first, 0),
         Item(1, early, 1e30f, second, 0), 1},
        {"NaN sorts as +infinity (transparent: first)", &Renderer::CompareTransparentItems,
         Item(1, early, nan, second, 0), Item(1, early, 1e30f, first, 0), -1},
        {"NaN equals +infinity", &Renderer::CompareOpaqueItems, Item(1, early, nan, first, 0),
         Item(1, early, INFINITY, first, 0), 0},
        {"-infinity sorts as +infinity", &Renderer::CompareOpaqueItems, Item(1, early, -INFINITY, first, 0),
         Item(1, early, 0, first, 0), 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.compare(&c.a, &c.b), c.expected);
        // A sort needs the swapped call to give the opposite sign. A plain comparison with NaN is
        // false both ways round and would break that; treating each non-finite distance as
        // +infinity gives it a fixed place.
        EXPECT_EQ(c.compare(&c.b, &c.a), -c.expected) << "antisymmetric";
    }
    early->Release();
    late->Release();
}

TEST_F(VisibleSet, SortedListsFollowTheComparators) {
    // Opaque items of one group come material by material; transparent ones
    // far to near; non-finite distances do not break a sort.
    GFXMaterial* other = nullptr;
    ASSERT_TRUE(GFXMaterial::Create(&other));
    // With the camera at z -60 the distances are 90, 70, 80 and 100. Objects 0 and 2 get other,
    // objects 1 and 3 get material.
    const float distances[] = {30, 10, 20, 40};
    std::vector<Object*> objects;
    for (u32 i = 0; i < 4; ++i) {
        objects.push_back(Shape({0, 0, distances[i]}, nullptr, i % 2 == 0 ? other : material));
    }
    for (Object* o : objects) {
        renderer.visibleShapes.Add(o);
    }
    // Material outranks distance here: objects 1 and 3 come first at 70 and 100, then 2 and 0 at
    // 80 and 90. By distance alone the order would be 1, 2, 0, 3.
    renderer.BuildMeshDrawItems(camera);
    ASSERT_EQ(renderer.opaqueItems.GetCount(), 4u);
    std::vector<Object*> order;
    for (u32 i = 0; i < renderer.opaqueItems.GetCount(); ++i) {
        order.push_back(renderer.opaqueItems[i].object);
    }
    // material was made before other.
    EXPECT_EQ(order, (std::vector<Object*>{objects[1], objects[3], objects[2], objects[0]}));

    // An opacity of 100 moves all four shapes to the transparent list, where distance goes before
    // material: 100, 90, 80, 70 is objects 3, 0, 2, 1.
    for (Object* o : objects) {
        VisibleShapeOf(o)->GetMeshInstance()->SetOpacity(100);
    }
    renderer.BuildMeshDrawItems(camera);
    ASSERT_EQ(renderer.transparentItems.GetCount(), 4u);
    order.clear();
    for (u32 i = 0; i < renderer.transparentItems.GetCount(); ++i) {
        order.push_back(renderer.transparentItems[i].object);
    }
    EXPECT_EQ(order, (std::vector<Object*>{objects[3], objects[0], objects[2], objects[1]}));

    // A list with non-finite distances sorts without fault.
    std::vector<DrawItem> items;
    // Four finite and four non-finite values. The finite ones sort to 0, 1, 2, 3 in places 0 to 3,
    // and the rest, -infinity included, count as +infinity and fill places 4 to 7.
    const float mixed[] = {3, std::nanf(""), 1, INFINITY, std::nanf(""), 2, -INFINITY, 0};
    for (u32 i = 0; i < 8; ++i) {
        items.push_back(Item(1, material, mixed[i], objects[i % 4], i));
    }
    // std::sort needs a strict weak ordering and its behaviour is undefined without one, so this
    // holds only because the comparator gives NaN a place. The < 0 turns the three-way result into
    // "comes before".
    std::sort(items.begin(), items.end(),
              [](const DrawItem& a, const DrawItem& b) { return Renderer::CompareOpaqueItems(&a, &b) < 0; });
    EXPECT_EQ(items[0].distanceSq, 0.0f);
    EXPECT_EQ(items[3].distanceSq, 3.0f);
    for (u32 i = 4; i < 8; ++i) {
        EXPECT_FALSE(std::isfinite(items[i].distanceSq));
    }
    other->Release();
}

TEST_F(VisibleSet, ASteadyFrameAllocatesNothing) {
    // 20 opaque shapes and 20 lights, half of type 1 and half of type 2; the glass shapes below
    // add 10 transparent items, so each of these lists is in use while allocations are counted.
    for (int i = 0; i < 20; ++i) {
        Shape({static_cast<float>(i), 0, 0});
        Light(i % 2 == 0 ? 1 : 2, {static_cast<float>(i), 2, 0});
    }
    GFXMaterial* glass = nullptr;
    ASSERT_TRUE(GFXMaterial::Create(&glass));
    glass->SetOpacity(100);
    for (int i = 0; i < 10; ++i) {
        Shape({static_cast<float>(i), -2, 0}, nullptr, glass);
    }
    // Two frames run before the count starts, so that the lists can grow to the size this scene
    // needs. The checks below make sure the measured frames are not empty ones.
    Collect();
    Collect();
    ASSERT_EQ(renderer.visibleShapes.GetCount(), 30u);
    ASSERT_EQ(renderer.opaqueItems.GetCount(), 20u);
    ASSERT_EQ(renderer.transparentItems.GetCount(), 10u);

    // Static, so the lambda can change it without a capture.
    static int allocations;
    // A static is initialised once for the process, so a repeated run of the test needs this
    // reset.
    allocations = 0;
    Memory::SetAllocHook([](u32, u32) {
        ++allocations;
        return true;
    });
    Collect();
    // A view that is not the main one must also work within the memory the lists already have.
    Collect(false);
    // The hook comes off before the checks, so that only the two frames are counted.
    Memory::SetAllocHook(nullptr);
    EXPECT_EQ(allocations, 0);
    EXPECT_EQ(renderer.visibleLights.GetCount(), 20u);
    glass->Release();
}

// [SECTION] Ocean split

class ReadyDevice : public GFXDevice {
public:
    bool IsInitialized() const override { return true; }
};

// The least render map that can be created: it has no texture, and loading succeeds without doing
// anything.
class TestRenderMap : public GFXRenderMap {
public:
    void Release() override { DropReference(); }
    bool Load() override { return true; }
    bool Reload() override { return true; }
    bool Save() override { return false; }
    GFXTexture* GetTexture() const override { return nullptr; }
};

// Matches the plain function type that RegisterClass takes; the caller gets a new map and its
// reference.
Resource* MakeRenderMap() {
    return MEM_NEW(kMemoryTagResources, TestRenderMap);
}

// Replaces two services only and leaves the others as KernelServiceMaker makes them. There is no
// updater for the ocean, so no thread changes it while a test runs.
class OceanMaker : public KernelServiceMaker {
public:
    GFXDevice* MakeGraphicsDevice() override { return MEM_NEW(kMemoryTagNone, ReadyDevice); }
    SceneOceanUpdaterThread* MakeOceanUpdater() override { return nullptr; }
};

// Unlike VisibleSet, this fixture runs on an initialized kernel. Effects go straight into
// visibleEffects and BuildEffectDrawItems shares them out to near and far lists, so the scene
// supplies only the ocean's state.
class OceanSplit : public ::testing::Test {
protected:
    void SetUp() override {
        // The maker was installed when the members were constructed, so it is already in place for
        // this call.
        ASSERT_TRUE(Kernel::GetInstance()->Init(0));
        ResourceFactory::RegisterClass(22, &MakeRenderMap);
        scene = MEM_NEW(kMemoryTagObjects, Scene);
        // Made on the heap so that TearDown can delete it before the kernel shuts down; a member
        // would live on past that.
        renderer = MEM_NEW(kMemoryTagNone, Renderer);
        renderer->scene = scene;
        camera = factory.CreateObject(Object::kAttributeCamera, 0);
        system = MEM_NEW(kMemoryTagResources, GFXParticleSystem);
        // The test looks for this same value as the group of the particle items.
        system->SetSystemFlags(0x12);
        trail = MEM_NEW(kMemoryTagResources, GFXPolygonTrail);
    }
    void TearDown() override {
        // The renderer goes first, since its lists and scene pointer refer to what is released
        // below.
        MEM_DELETE(renderer);
        for (Object* o : made) {
            o->Release();
        }
        camera->Release();
        system->Release();
        trail->Release();
        scene->Release();
        // Class 22 is unregistered so that no later test gets this double from the factory.
        ResourceFactory::RegisterClass(22, nullptr);
        Kernel::GetInstance()->Shutdown();
    }
    // Each effect has both a particle system and a trail, so it should give one item to a particle
    // list and one to a trail list. All effects share the same system and trail; only the height
    // differs.
    Object* Effect(float y) {
        Object* o = factory.CreateObject(Object::kAttributeSfx, 0);
        made.push_back(o);
        auto* sfx = static_cast<ObjectSfxAttributes*>(o->GetAttributes(Object::kAttributeSfx));
        EXPECT_NE(sfx->AddParticleSystem(system), nullptr);
        EXPECT_NE(sfx->AddPolygonTrail(trail), nullptr);
        o->GetTransform().SetTranslation({0, y, 0}, Transform::kSpaceGlobal);
        Settle(o);
        renderer->visibleEffects.Add(o);
        return o;
    }
    static bool Holds(const Array<DrawItem>& list, const Object* o) {
        for (u32 i = 0; i < list.GetCount(); ++i) {
            if (list[i].object == o) {
                return true;
            }
        }
        return false;
    }

    OceanMaker maker;
    // Declared after maker, which it points at, so it is destroyed first.
    kernel_doubles::ScopedServiceMaker installed{&maker};
    ObjectFactory factory;
    Scene* scene = nullptr;
    Renderer* renderer = nullptr;
    Object* camera = nullptr;
    GFXParticleSystem* system = nullptr;
    GFXPolygonTrail* trail = nullptr;
    std::vector<Object*> made;
};

TEST_F(OceanSplit, AnEffectExactlyAtTheHeightIsOnTheCamerasSide) {
    ASSERT_TRUE(scene->CreateOcean(8, 1.0f, 4.0f));
    // The effects stand one unit below this height, exactly at it and one unit above.
    scene->SetOceanWaveHeight(3.0f);
    Object* below = Effect(2.0f);
    Object* at = Effect(3.0f);
    Object* above = Effect(4.0f);

    // No split until the ocean switch is on: everything is near.
    camera->GetTransform().SetTranslation({0, 10, 0}, Transform::kSpaceGlobal);
    Settle(camera);
    // The scene has an ocean by now, which shows that the ocean alone does not split the effects;
    // the switch set below does.
    renderer->BuildEffectDrawItems(camera);
    EXPECT_EQ(renderer->nearParticleItems.GetCount(), 3u);
    EXPECT_EQ(renderer->farTrailItems.GetCount(), 0u);

    scene->SetOceanRefractionFromFrame(true);
    struct Case {
        float cameraY;
        const Object* far;
    };
    // far is the one effect across the surface from the camera: the one at y 2 seen from above,
    // the one at y 4 seen from below. The one at y 3 is near both times.
    const Case cases[] = {{10.0f, below}, {-10.0f, above}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cameraY);
        camera->GetTransform().SetTranslation({0, c.cameraY, 0}, Transform::kSpaceGlobal);
        Settle(camera);
        // Rebuilds the lists from the same three effects, so nothing from the row before may
        // remain in them.
        renderer->BuildEffectDrawItems(camera);
        for (const Object* o : {below, at, above}) {
            const bool far = o == c.far;
            // Each effect is looked for in all four lists, so one that was lost, or put on both
            // sides, would fail. Particles and trails must take the same side.
            EXPECT_EQ(Holds(renderer->farParticleItems, o), far);
            EXPECT_EQ(Holds(renderer->nearParticleItems, o), !far);
            EXPECT_EQ(Holds(renderer->farTrailItems, o), far);
            EXPECT_EQ(Holds(renderer->nearTrailItems, o), !far);
        }
        EXPECT_TRUE(Holds(renderer->nearParticleItems, at));
    }
    // Groups: the system's flags byte for particles, 127 for trails;
    // effect items carry no material, subset or size.
    const DrawItem& p = renderer->nearParticleItems[0];
    // From here on the lists are those of the last row, with the camera at y -10.
    EXPECT_EQ(p.group, 0x12u);
    EXPECT_EQ(p.material, nullptr);
    EXPECT_EQ(p.sizeFactor, 0.0f);
    EXPECT_EQ(renderer->nearTrailItems[0].group, 127u);
    // Near particles far to near: from the camera at y -10, the effect at
    // the height is farther than the one below it.
    ASSERT_EQ(renderer->nearParticleItems.GetCount(), 2u);
    // The distances are 3 + 10 = 13 and 2 + 10 = 12, so the effect at the height is drawn first.
    // visibleEffects holds them the other way round, so the list must really have been sorted.
    EXPECT_EQ(renderer->nearParticleItems[0].object, at);
}

}  // namespace
