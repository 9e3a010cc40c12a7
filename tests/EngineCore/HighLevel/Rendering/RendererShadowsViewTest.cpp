// The per-view shadow work without a device: the early outs, which
// candidates cast for a light, the light records, the receiver table and
// keys, and the receiving subsets left out.

#include <gtest/gtest.h>

#include <vector>

#include "EngineCore/HighLevel/Object/Object.h"
#include "EngineCore/HighLevel/Object/ObjectAttributes/ObjectLightAttributes.h"
#include "EngineCore/HighLevel/Object/ObjectAttributes/ObjectShapeAttributes.h"
#include "EngineCore/HighLevel/Object/ObjectFactory.h"
#include "EngineCore/HighLevel/Rendering/Renderer.h"
#include "EngineCore/HighLevel/Rendering/RendererShadows.h"
#include "EngineCore/HighLevel/Scene/Scene.h"
#include "EngineCore/LowLevel/Core/Base/Memory.h"
#include "EngineCore/LowLevel/Graphics/GFXDevice/GFXDevice.h"
#include "EngineCore/LowLevel/Graphics/GFXMaterial.h"
#include "EngineCore/LowLevel/Graphics/GFXMesh.h"
#include "EngineCore/LowLevel/Graphics/GFXMeshInstance.h"
#include "support/GraphicsDoubles.h"
#include "support/LogRecorder.h"
#include "support/RendererSteps.h"

namespace {

// The cast is unchecked, so the object must have been created with kAttributeShape.
ObjectShapeAttributes* ShapeOf(Object* o) {
    return static_cast<ObjectShapeAttributes*>(o->GetAttributes(Object::kAttributeShape));
}

// Compares addresses, not contents; an empty list gives false.
bool Contains(const Array<Object*>& list, const Object* object) {
    for (u32 i = 0; i < list.GetCount(); ++i) {
        if (list[i] == object) {
            return true;
        }
    }
    return false;
}

// The view: the box [-100, 100] on x and y, z from -100 (near) to 900,
// seen from (0, 0, -101) along +z.
class ShadowView : public ::testing::Test {
protected:
    void SetUp() override {
        scene = MEM_NEW(kMemoryTagObjects, Scene);
        renderer.device = &device;
        renderer.scene = scene;
        // Normals point inwards, so a point is inside where n.p + d >= 0. For the first plane, x =
        // 100 gives 0 and x = 300 gives -200, which is outside.
        const Plane planes[6] = {{-1, 0, 0, 100}, {1, 0, 0, 100}, {0, 1, 0, 100},
                                 {0, -1, 0, 100}, {0, 0, -1, 900}, {0, 0, 1, 100}};
        for (u32 i = 0; i < 6; ++i) {
            renderer.frustum[i] = planes[i];
            // No camera is processed in most of these tests, so the planes and the camera values
            // below are written by hand, and the renderer and its shadows get the same six.
            shadows().cameraPlanes[i] = planes[i];
        }
        shadows().cameraPosition = {0.0f, 0.0f, -101.0f};
        shadows().cameraDirection = {0.0f, 0.0f, 1.0f};
        shadows().cameraNear = 1.0f;
        shadows().cameraFar = 1000.0f;
        shadows().cameraProjectionScale = 1.0f;
        // Set directly because this device is not ready, so UpdateModes would not put a cascade
        // count in force.
        shadows().cascadeCount = 1;
        shadows().minScreenSize = 0.0f;
        // Two subsets, so that one shape can carry two materials and the tests can tell subset 0
        // from subset 1.
        cube = graphics_doubles::MakeBoxMesh({{-1, -1, -1}, {1, 1, 1}}, 2);
        ASSERT_TRUE(GFXMaterial::Create(&both));
        // In these tests flag 0x2000 marks a material that casts and 0x4000 one that receives;
        // this one does both.
        both->SetFlag0x2000(true);
        both->SetFlag0x4000(true);
        ASSERT_TRUE(GFXMaterial::Create(&caster));
        caster->SetFlag0x2000(true);
        ASSERT_TRUE(GFXMaterial::Create(&receiver));
        receiver->SetFlag0x4000(true);
    }
    void TearDown() override {
        // The renderer is a member and is destroyed after TearDown, so it must not be left
        // pointing at the released scene.
        renderer.scene = nullptr;
        for (Object* o : made) {
            o->Release();
        }
        scene->Release();
        // The fixture's own references to the mesh and materials are dropped after the objects
        // that use them.
        cube->Release();
        both->Release();
        caster->Release();
        receiver->Release();
    }
    RendererShadows& shadows() { return *renderer.shadows; }

    // Makes a visible box with half size equal to scale, centred on the given point. The object
    // goes into made, which releases it in TearDown, so callers must not release it.
    Object* Shape(const Vector3& at, GFXMaterial* first, GFXMaterial* second, float scale = 1.0f) {
        Object* o = factory.CreateObject(Object::kAttributeShape, 0);
        made.push_back(o);
        EXPECT_TRUE(ShapeOf(o)->SetMesh(cube));
        // The instance is fetched after SetMesh, since the subsets to be given materials come from
        // the mesh.
        GFXMeshInstance* instance = ShapeOf(o)->GetMeshInstance();
        instance->SetSubsetMaterial(0, first);
        instance->SetSubsetMaterial(1, second);
        o->SetStateFlag(Object::kStateVisible, true);
        o->GetTransform().SetTranslation(at, Transform::kSpaceGlobal);
        o->GetTransform().SetScale({scale, scale, scale});
        // Comes last, once mesh, materials and transform are set. A test that changes the mesh
        // afterwards has to settle the object again.
        Settle(o);
        return o;
    }
    // A directional light travelling down, tilted about x.
    Object* Light(float tilt = 0.0f) {
        Object* o = factory.CreateObject(Object::kAttributeLight, 0);
        made.push_back(o);
        static_cast<ObjectLightAttributes*>(o->GetAttributes(Object::kAttributeLight))->SetType(2);
        Quaternion q;
        // A quarter turn about x takes +z to -y, so tilt 0 points straight down. A tilt of 0.3
        // stops about 17 degrees short of that.
        Quaternion::SetFromAxisAngle(q, {1.0f, 0.0f, 0.0f}, kPi * 0.5f - tilt);
        o->GetTransform().SetRotation(q, Transform::kSpaceGlobal);
        Settle(o);
        return o;
    }
    ShadowLightRecord& Record(u32 i) { return *shadows().records[i]; }

    GFXDevice device;
    Renderer renderer;
    ObjectFactory factory;
    Scene* scene = nullptr;
    GFXMesh* cube = nullptr;
    GFXMaterial* both = nullptr;
    GFXMaterial* caster = nullptr;
    GFXMaterial* receiver = nullptr;
    std::vector<Object*> made;
};

TEST_F(ShadowView, NothingToDoWithoutWorkOrWithAWhiteShadow) {
    Object* box = Shape({0, 10, 0}, both, both);
    Object* light = Light();
    Object* camera = factory.CreateObject(Object::kAttributeCamera, 0);
    made.push_back(camera);
    // Empty lists.
    EXPECT_FALSE(shadows().RenderShadows(camera));
    shadows().casters.Add(box);
    shadows().receivers.Add(box);
    shadows().lights.Add(light);
    // A pure white shadow colour: no shadow work at all.
    scene->EditEnvironment().ShadowColor = 0xFFFFFF00u;
    EXPECT_FALSE(shadows().RenderShadows(camera));
    EXPECT_EQ(shadows().records.GetCount(), 0u);
    // The starting value is intact, so no switch to hard shadows took place.
    EXPECT_EQ(shadows().softActive, 1);
    // Grey, but the device is not ready: stops at the modes, nothing made.
    scene->EditEnvironment().ShadowColor = 0xFFFFFEFFu;
    EXPECT_FALSE(shadows().RenderShadows(camera));
    EXPECT_EQ(shadows().records.GetCount(), 0u);
    // Disabled: stops at once and the lists are empty.
    shadows().SetEnabled(false);
    EXPECT_EQ(shadows().casters.GetCount(), 0u);
    EXPECT_FALSE(shadows().RenderShadows(camera));
}

// The record is filled by hand with just a kind and a direction, so the relevance check runs
// without building light records.
TEST_F(ShadowView, CasterRelevanceForADownwardLight) {
    ShadowLightRecord record;
    record.kind = ShadowLightRecord::kKindDirectional;
    record.direction = {0.0f, -1.0f, 0.0f};
    struct Case {
        const char* what;
        Vector3 at;
        float scale;
        bool relevant;
    };
    // The sweep runs along the light, here down y. The box at 300 has its underside at 299 and
    // enters the view after 199 units; the one at 1200 would need 1099, which is too far. At x =
    // 300 moving down never helps, and from y = -300 it leads away. The last box spans z from -130
    // to -90, around the camera at -101, though its centre is behind the near plane.
    const Case cases[] = {
        {"in view", {0, 0, 50}, 1.0f, true},
        {"above the view, shadow swept into it", {0, 300, 50}, 1.0f, true},
        {"above, farther than the sweep", {0, 1200, 50}, 1.0f, false},
        {"beside the view", {300, 0, 50}, 1.0f, false},
        {"below the view", {0, -300, 50}, 1.0f, false},
        {"box holding the camera, centre outside", {0, 0, -110}, 20.0f, true},
    };
    for (const Case& c : cases) {
        Object* o = Shape(c.at, caster, caster, c.scale);
        EXPECT_EQ(shadows().IsCasterRelevant(o, record), c.relevant) << c.what;
    }
}

TEST_F(ShadowView, TwoLightsShareOneEntryPerSubset) {
    // Scaled by 10, the ground spans z from 40 to 60 and lies under the box at z = 50.
    Object* ground = Shape({0, -5, 50}, receiver, receiver, 10.0f);
    Object* box = Shape({0, 5, 50}, caster, caster);
    Object* far = Shape({0, 5, 60}, caster, caster);
    // The renderer offers only objects with a casting material.
    shadows().casters.Add(box);
    shadows().casters.Add(far);
    shadows().receivers.Add(ground);
    shadows().lights.Add(Light(0.0f));
    shadows().lights.Add(Light(0.3f));
    // Called before BuildLightRecords here and in the other tests that build records, once the
    // receiver list is complete.
    shadows().ComputeReceiverBounds();
    ASSERT_TRUE(shadows().BuildLightRecords());
    EXPECT_EQ(shadows().records.GetCount(), 12u);  // 6 per light
    // The pool size and the number of records in use differ: 12 are allocated for two lights, but
    // with one cascade each only the first 2 are filled.
    ASSERT_EQ(shadows().recordsInUse, 2u);
    for (u32 r = 0; r < 2; ++r) {
        EXPECT_EQ(Record(r).kind, ShadowLightRecord::kKindDirectional);
        EXPECT_EQ(Record(r).cascadeCount, 1);
        EXPECT_EQ(Record(r).casterObjects.GetCount(), 2u);
        EXPECT_TRUE(Contains(Record(r).casterObjects, box));
        EXPECT_TRUE(Contains(Record(r).casterObjects, far));
        EXPECT_FALSE(Contains(Record(r).casterObjects, ground));
        ASSERT_EQ(Record(r).receiverKeys.GetCount(), 2u);
        // A key is the receiver's index in the list shifted left by 16, plus the subset. The
        // ground is receiver 0, so its two subsets get keys 0 and 1.
        EXPECT_EQ(Record(r).receiverKeys[0], 0u);
        EXPECT_EQ(Record(r).receiverKeys[1], 1u);
    }
    // Both lights refer to the same two entries by key; one entry per light and subset would give
    // 4.
    ASSERT_EQ(shadows().receiverTable.GetCount(), 2u);
    const ShadowReceiverEntry& entry = shadows().receiverTable.GetValueAt(1);
    EXPECT_EQ(entry.object, ground);
    EXPECT_EQ(entry.subset, 1u);
    // Light records are rebuilt each view; the pool does not grow again.
    shadows().ClearLists();
    EXPECT_EQ(shadows().receiverTable.GetCount(), 0u);
    EXPECT_EQ(shadows().recordsInUse, 0u);
    EXPECT_EQ(shadows().records.GetCount(), 12u);
}

TEST_F(ShadowView, ReceivingSubsetsLeftOut) {
    GFXMaterial* clear = nullptr;
    ASSERT_TRUE(GFXMaterial::Create(&clear));
    clear->SetFlag0x4000(true);
    clear->SetOpacity(0);
    // Subset 0: material opacity 0. Subset 1: receives and casts, which in
    // packed-depth mode (no depth map here) draws no shadow on itself.
    Object* a = Shape({0, -5, 50}, clear, both, 10.0f);
    // Subset 0: an override of weight 1 and value 0. Subset 1 is drawn.
    Object* b = Shape({0, -5, 80}, receiver, receiver, 10.0f);
    GFXMeshInstance* instance = ShapeOf(b)->GetMeshInstance();
    // The material itself stays opaque. The subset is left out because the override at full weight
    // brings its opacity to 0.
    instance->SetSubsetOpacityOverride(0, 0.0f, 1.0f);
    Object* box = Shape({0, 5, 50}, caster, caster);
    // The object a is not added as a caster. The flags on its material are enough to leave its
    // subset 1 out.
    shadows().casters.Add(box);
    shadows().receivers.Add(a);
    shadows().receivers.Add(b);
    shadows().lights.Add(Light());
    shadows().ComputeReceiverBounds();
    ASSERT_TRUE(shadows().BuildLightRecords());
    ASSERT_EQ(Record(0).receiverKeys.GetCount(), 1u);
    // The index is the place in the receiver list, so b keeps index 1 although a contributes
    // nothing: (1 << 16) | 1 = 65537.
    EXPECT_EQ(Record(0).receiverKeys[0], (1u << 16) | 1u);
    clear->Release();
}

TEST_F(ShadowView, CastersSharingAMeshAreAdjacentInListOrder) {
    GFXMesh* other = graphics_doubles::MakeBoxMesh({{-1, -1, -1}, {1, 1, 1}}, 2, "other");
    std::vector<Object*> list;
    for (u32 i = 0; i < 6; ++i) {
        // The centres run from -8 to 7 in steps of 3, so the boxes, 2 wide, do not overlap.
        Object* o = Shape({static_cast<float>(i) * 3.0f - 8.0f, 5, 50}, caster, caster);
        // Every second object changes mesh, so the casters are added as cube, other, cube, other
        // and so on. Adjacent meshes in the result must then come from the grouping.
        if (i % 2 == 1) {
            ASSERT_TRUE(ShapeOf(o)->SetMesh(other));
            ShapeOf(o)->GetMeshInstance()->SetSubsetMaterial(0, caster);
            Settle(o);
        }
        list.push_back(o);
        shadows().casters.Add(o);
    }
    shadows().lights.Add(Light());
    shadows().receivers.Add(list[0]);
    // CollectCasters fills a record that already exists, so one is put into the empty pool, where
    // it gets index 0. Add reports the index, and a negative value means failure.
    ASSERT_TRUE(shadows().records.Add(new ShadowLightRecord()) >= 0);
    Record(0).kind = ShadowLightRecord::kKindDirectional;
    Record(0).direction = {0.0f, -1.0f, 0.0f};
    ASSERT_TRUE(shadows().CollectCasters(0));
    const Array<Object*>& sorted = Record(0).casterObjects;
    // Grouping must neither drop nor repeat a caster.
    ASSERT_EQ(sorted.GetCount(), 6u);
    // The first mesh met comes first; each group keeps both meshes apart.
    for (u32 i = 0; i < 3; ++i) {
        EXPECT_EQ(ShapeOf(sorted[i])->GetMeshInstance()->GetMesh(), cube);
        EXPECT_EQ(ShapeOf(sorted[i + 3])->GetMeshInstance()->GetMesh(), other);
    }
    // Gives up the test's own reference; the three objects using this mesh live on until TearDown.
    other->Release();
}

// A key holds 16 bits of each index: receivers past index 65,535 and
// subsets past 65,535 are dropped with one warning per view, and never
// land on the keys of the first receivers.
TEST_F(ShadowView, ReceiversAndSubsetsBeyondTheKeyRangeAreDropped) {
    constexpr u32 kKeyRange = 0x10000;
    // One subset more than a key can hold: the indexes run from 0 to 65,536, and the last needs a
    // 17th bit.
    GFXMesh* wide = graphics_doubles::MakeBoxMesh({{-1, -1, -1}, {1, 1, 1}}, kKeyRange + 1, "wide");
    Object* many = factory.CreateObject(Object::kAttributeShape, 0);
    made.push_back(many);
    ASSERT_TRUE(ShapeOf(many)->SetMesh(wide));
    for (u32 i = 0; i <= kKeyRange; ++i) {
        ASSERT_TRUE(ShapeOf(many)->GetMeshInstance()->SetSubsetMaterial(i, receiver));
    }
    many->SetStateFlag(Object::kStateVisible, true);
    many->GetTransform().SetTranslation({0, -5, 50}, Transform::kSpaceGlobal);
    many->GetTransform().SetScale({10, 10, 10});
    Settle(many);
    Object* ground = Shape({0, -5, 80}, receiver, receiver, 10.0f);
    shadows().casters.Add(Shape({0, 5, 50}, caster, caster));
    shadows().receivers.Add(many);
    // Adds the same object at indexes 1 to 65,536. Keys come from the list index, not from the
    // object, so each repeat gets its own entries.
    for (u32 k = 1; k <= kKeyRange; ++k) {
        shadows().receivers.Add(ground);
    }
    shadows().lights.Add(Light());
    shadows().ComputeReceiverBounds();

    // Created just before the build so that lines logged during the setup do not enter the counts.
    LogRecorder log;
    ASSERT_TRUE(shadows().BuildLightRecords());
    // Dropped: subset 65,536 of the first receiver, both subsets of the
    // receiver at index 65,536.
    EXPECT_EQ(shadows().droppedReceivers, 3u);
    EXPECT_EQ(log.Count("Shadows: 3 receiver subsets beyond the key range dropped"), 1);
    EXPECT_EQ(log.Lines().size(), 1u);
    // The first receiver keeps 65,536 subsets and the 65,535 after it keep two each: 65,536 +
    // 131,070 = 196,606.
    const u32 kept = kKeyRange + 2 * (kKeyRange - 1);
    EXPECT_EQ(shadows().receiverTable.GetCount(), kept);
    EXPECT_EQ(Record(0).receiverKeys.GetCount(), kept);
    u32 position = 0;
    // Index 65,536 shifted left by 16 wraps to 0 in 32 bits, so without the drop the last receiver
    // would claim this key. Finding the first receiver here shows that it was not overwritten.
    ASSERT_TRUE(shadows().receiverTable.Find(0u, &position));
    EXPECT_EQ(shadows().receiverTable.GetValueAt(position).object, many);
    EXPECT_EQ(shadows().receiverTable.GetValueAt(position).subset, 0u);
    // The highest key in this view: receiver index 65,535, subset 1. It checks that the last index
    // in range is kept.
    ASSERT_TRUE(shadows().receiverTable.Find(0xFFFF0001u, &position));
    EXPECT_EQ(shadows().receiverTable.GetValueAt(position).object, ground);

    // The next view warns again, once.
    log.Clear();
    // Built again without ClearLists in between. The count in the warning is again 3 and not 6, so
    // it starts afresh with each build.
    ASSERT_TRUE(shadows().BuildLightRecords());
    EXPECT_EQ(log.Count("Shadows: 3 receiver subsets beyond the key range dropped"), 1);
    EXPECT_EQ(log.Lines().size(), 1u);
    shadows().ClearLists();
    wide->Release();
}

}  // namespace
