/*
 * Tests the render map attributes of an object: default values, the reflection plane and bounding
 * box derived from the transform, chunk loading and saving across versions, and the handling of
 * the two map resources. The fixture makes the objects and registers the map doubles, and each
 * test reaches the attributes through RenderMapOf. Reference counts serve as evidence throughout:
 * the test holds one reference per map, and each attribute that uses the map adds one. Chunks are
 * built as byte strings, loaded, and compared with the getters or with a fresh save.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "EngineCore/HighLevel/Object/Object.h"
#include "EngineCore/HighLevel/Object/ObjectAttributes/ObjectGroupAttributes.h"
#include "EngineCore/HighLevel/Object/ObjectAttributes/ObjectRenderMapAttributes.h"
#include "EngineCore/HighLevel/Object/ObjectFactory.h"
#include "EngineCore/Kernel/Kernel.h"
#include "EngineCore/LowLevel/Core/Files/File.h"
#include "support/LogRecorder.h"
#include "support/MapAttributeChunks.h"
#include "support/MapAttributeFixture.h"
#include "support/MapResourceDoubles.h"
#include "support/MathExpect.h"
#include "support/MemoryFile.h"

namespace {

namespace mc = map_chunks;

class ObjectRenderMap : public MapAttributeFixture<Object::kAttributeRenderMap> {
protected:
    // The cast is unchecked, so the object must carry the render map kind; without it a null
    // pointer comes back.
    static ObjectRenderMapAttributes* RenderMapOf(const Object* object) {
        return static_cast<ObjectRenderMapAttributes*>(object->GetAttributes(Object::kAttributeRenderMap));
    }
    Resource* Map(const std::string& name) { return MapAttributeFixture::Map(22, name); }
};

TEST_F(ObjectRenderMap, Defaults) {
    ObjectRenderMapAttributes* attributes = RenderMapOf(Make());
    ASSERT_NE(attributes, nullptr) << "the render map kind is made";
    EXPECT_EQ(attributes->GetFlags(), 0u);
    for (const ObjectRenderMapAttributes::Pass* pass : {&attributes->GetReflection(), &attributes->GetRefraction()}) {
        EXPECT_EQ(pass->viewDistance, 1000.0f);
        EXPECT_EQ(pass->clearColor, 0x000000FFu);
        EXPECT_EQ(pass->fogColor, 0x000000FFu);
        EXPECT_EQ(pass->fogDensity, 0.0f);
        EXPECT_EQ(pass->fogParameterA, 0.0f);
    }
    EXPECT_EQ(attributes->GetReflectionClipOffset(), 1000.0f);
    EXPECT_EQ(attributes->GetReflectionMap(), nullptr);
    EXPECT_EQ(attributes->GetRefractionMap(), nullptr);
}

TEST_F(ObjectRenderMap, PlaneAndBox) {
    Object* object = Make();
    ObjectRenderMapAttributes* attributes = RenderMapOf(object);
    object->GetTransform().SetTranslation(Vector3{0, 0, 2}, Transform::kSpaceParent);
    Plane plane = {};
    attributes->GetReflectionPlane(plane);
    EXPECT_TRUE(Vector3Near(plane.Normal(), Vector3{0, 0, -1}, 1e-6f));
    // A point p on the plane satisfies normal · p + d = 0. At (0, 0, 2) with normal (0, 0, -1)
    // that is -2 + d = 0, so d is 2.
    EXPECT_FLOAT_EQ(plane.d, 2.0f);

    // Turned a quarter about X below a moved parent: the plane faces the
    // turned -Z axis through the world position, dirty or updated.
    Object* parent = Make(Object::kAttributeGroup);
    ASSERT_TRUE(parent->GetGroupAttributes()->AddChild(object, false, -1));
    parent->GetTransform().SetTranslation(Vector3{0, 3, 0}, Transform::kSpaceParent);
    Quaternion quarter;
    Quaternion::SetFromAxisAngle(quarter, Vector3{1, 0, 0}, 0.5f * kPi);
    object->GetTransform().SetRotation(quarter, Transform::kSpaceParent);
    // The first round reads the transforms while they are still dirty, the second after the update
    // at the end of the loop body. The parent is not rotated, so the world position is (0, 3, 0) +
    // (0, 0, 2) = (0, 3, 2), which must lie on the plane both times.
    for (int pass = 0; pass < 2; ++pass) {
        Vector3 z;
        object->GetTransform().GetZAxis(z, Transform::kSpaceGlobal);
        attributes->GetReflectionPlane(plane);
        EXPECT_TRUE(Vector3Near(plane.Normal(), -z, 1e-5f)) << pass;
        EXPECT_NEAR(plane.Distance(Vector3{0, 3, 2}), 0.0f, 1e-5f) << pass;
        // A quarter turn about X carries the Z axis onto the Y axis; the absolute value leaves the
        // direction of the turn open.
        EXPECT_NEAR(std::fabs(plane.Normal().y), 1.0f, 1e-5f) << pass;
        parent->UpdateTransformHierarchy(false);
    }

    // Scale (2, 3) unrotated at the origin: the scale enters twice.
    Object* quad = Make();
    quad->GetTransform().SetScale(Vector3{2, 3, 5});
    Box box = {};
    ASSERT_TRUE(RenderMapOf(quad)->GetBoundingBox(box));
    // Half extents are the squared scales: 2 * 2 = 4 and 3 * 3 = 9. The box is flat, so the Z
    // scale of 5 has no effect.
    EXPECT_TRUE(Vector3Near(box.min, Vector3{-4, -9, 0}, 1e-5f));
    EXPECT_TRUE(Vector3Near(box.max, Vector3{4, 9, 0}, 1e-5f));
    quad->UpdateTransformHierarchy(false);
    ASSERT_TRUE(RenderMapOf(quad)->GetBoundingBox(box));
    EXPECT_TRUE(Vector3Near(box.max, Vector3{4, 9, 0}, 1e-5f)) << "the same from the cached matrix";

    // A zero axis gives a zero normal.
    Object* flat = Make();
    // An all-zero quaternion stands for no rotation at all and gives no usable axis. The zero
    // tolerance below demands an exact zero vector, which also rules out NaN from normalizing it.
    flat->GetTransform().SetRotation(Quaternion{0, 0, 0, 0}, Transform::kSpaceParent);
    RenderMapOf(flat)->GetReflectionPlane(plane);
    EXPECT_TRUE(Vector3Near(plane.Normal(), Vector3{0, 0, 0}, 0.0f));
}

TEST_F(ObjectRenderMap, ChunkByVersion) {
    Kernel::GetInstance()->PushResourceFolder("Pack/");
    Resource* sea = Map("Pack/Sea");
    Resource* deep = Map("Pack/Deep");
    mc::RenderMap stored;
    stored.maps[0] = "Sea";
    stored.maps[1] = "Deep";
    // Each flag tells what the chunk holds from that version on: a second map by 30, separate
    // values per pass by 32, and the flags with fogParameterA by 34. Fields a version lacks must
    // keep their defaults, with the refraction view distance as the exception.
    const struct {
        u32 version;
        bool pass;
        bool second;
        bool flags;
    } cases[] = {{27, false, false, false}, {30, false, true, false}, {32, true, true, false}, {34, true, true, true}};
    for (const auto& c : cases) {
        ObjectRenderMapAttributes* a = RenderMapOf(Make());
        const std::string bytes = mc::RenderMapChunk(stored, c.version) + "next";
        ASSERT_TRUE(LoadChunk(a, bytes, c.version)) << c.version;
        // The four bytes of "next" follow the chunk, so the load must stop right in front of them.
        EXPECT_EQ(mEnd, bytes.size() - 4) << c.version;
        EXPECT_EQ(a->GetReflection().viewDistance, 300.0f);
        // Before the passes are stored separately, the single view distance of 300 goes to both;
        // from version 32 on the refraction has its own 200.
        EXPECT_EQ(a->GetRefraction().viewDistance, c.pass ? 200.0f : 300.0f) << c.version;
        EXPECT_EQ(a->GetReflection().clearColor, c.pass ? 0x11223344u : 0x000000FFu) << c.version;
        EXPECT_EQ(a->GetRefraction().fogColor, c.pass ? 0xDDEEFF00u : 0x000000FFu) << c.version;
        EXPECT_EQ(a->GetRefraction().fogDensity, c.pass ? 0.75f : 0.0f) << c.version;
        EXPECT_EQ(a->GetReflectionMap(), sea) << c.version;
        EXPECT_EQ(a->GetRefractionMap(), c.second ? deep : nullptr) << c.version;
        EXPECT_EQ(a->GetFlags(), c.flags ? 0x3u : 0u) << c.version;
        EXPECT_EQ(a->GetRefraction().fogParameterA, c.flags ? 9.0f : 0.0f) << c.version;
    }
    EXPECT_EQ(sea->GetRefCount(), 5) << "the test and four attributes";

    // Round trip: the maps by their own names.
    ObjectRenderMapAttributes* a = RenderMapOf(mMade.back());
    a->SetReflectionClipOffset(5.0f);
    const std::string saved = Saved(a);
    mc::RenderMap expected = stored;
    expected.maps[0] = "Pack/Sea";
    expected.maps[1] = "Pack/Deep";
    EXPECT_EQ(saved, mc::RenderMapChunk(expected, 50));
    // The folder is dropped before loading again, so the saved names must find the maps without
    // its help. This is why saving writes "Pack/Sea" and not the short "Sea" that was loaded.
    Kernel::GetInstance()->PopResourceFolder();
    ObjectRenderMapAttributes* again = RenderMapOf(Make());
    ASSERT_TRUE(LoadChunk(again, saved, 50));
    EXPECT_EQ(Saved(again), saved);
    EXPECT_EQ(again->GetReflectionClipOffset(), 1000.0f) << "not saved";
}

TEST_F(ObjectRenderMap, MissingMapsAndBadChunks) {
    Map("Sea");
    mc::RenderMap stored;
    stored.maps[0] = "Lost";
    stored.maps[1] = "Sea";
    ObjectRenderMapAttributes* a = RenderMapOf(Make());
    {
        LogRecorder log;
        ASSERT_TRUE(LoadChunk(a, mc::RenderMapChunk(stored, 50), 50));
        EXPECT_EQ(log.Count("Could not load render map : 'Lost'"), 1);
        EXPECT_EQ(a->GetReflectionMap(), nullptr) << "left empty";
        EXPECT_NE(a->GetRefractionMap(), nullptr) << "loading goes on";
        // The flags from the chunk arrive too, so a lost map does not cut the rest of the load
        // short.
        EXPECT_EQ(a->GetFlags(), 0x3u);
    }
    const std::string whole = mc::RenderMapChunk(stored, 50);
    // Three ways to be too short: no bytes at all, a chunk cut off after 30 bytes, and a body of
    // 38 bytes wrapped again with a matching size, so that only the field reads can notice the
    // lack.
    const std::string cases[] = {"", whole.substr(0, 30), mc::Chunk(whole.substr(4, 38))};
    for (const std::string& bytes : cases) {
        ObjectRenderMapAttributes* b = RenderMapOf(Make());
        LogRecorder log;
        EXPECT_FALSE(LoadChunk(b, bytes, 50)) << bytes.size();
        EXPECT_EQ(log.CountPrefix("Malformed render map chunk"), 1);
        // The default is still there instead of the stored 300, so a failed load has not applied
        // the view distance.
        EXPECT_EQ(b->GetReflection().viewDistance, 1000.0f);
    }
}

TEST_F(ObjectRenderMap, MapsCopiesAndCollection) {
    Resource* sea = Map("Sea");
    Resource* deep = Map("Deep");
    Object* source = Make();
    ObjectRenderMapAttributes* from = RenderMapOf(source);
    from->SetReflectionMap(sea);
    from->SetReflectionMap(sea);
    EXPECT_EQ(sea->GetRefCount(), 2) << "the same map again takes no reference";
    from->SetRefractionMap(deep);
    from->SetFlags(0xF5);
    from->GetRefraction().fogDensity = 0.5f;
    from->GetReflection().clearColor = 0x01020304;
    from->SetReflectionClipOffset(7.0f);

    Object* copy = Make();
    ObjectRenderMapAttributes* to = RenderMapOf(copy);
    to->SetFlags(0xA0A);
    ASSERT_TRUE(to->CopyFrom(*source));
    // Only the low four bits come from the source: 0xF5 gives 5, which replaces the A at the end
    // of 0xA0A. The source's 0xF0 is not taken over.
    EXPECT_EQ(to->GetFlags(), 0xA05u) << "bits 0x1-0x8 copied, the others kept";
    EXPECT_EQ(to->GetReflectionMap(), sea);
    EXPECT_EQ(to->GetRefractionMap(), deep);
    EXPECT_EQ(sea->GetRefCount(), 3);
    EXPECT_EQ(to->GetRefraction().fogDensity, 0.5f);
    EXPECT_EQ(to->GetReflection().clearColor, 0x01020304u);
    // The clip offset is copied between objects although a saved chunk does not carry it.
    EXPECT_EQ(to->GetReflectionClipOffset(), 7.0f);
    ASSERT_TRUE(to->CopyFrom(*Make(0)));
    EXPECT_EQ(to->GetReflectionMap(), sea) << "nothing changes without the attribute";

    ResourceReferenceList list;
    EXPECT_FALSE(from->CollectResources(1, list, false, false));
    EXPECT_TRUE(from->CollectResources(22, list, false, false));
    // The result tells whether something was added. Both maps are already in the list from the
    // call before, so this one returns false and the count stays at 2.
    EXPECT_FALSE(from->CollectResources(Resource::kAllTypes, list, false, false)) << "each map once";
    ASSERT_EQ(list.GetCount(), 2u);
    EXPECT_STREQ(list[0].name.GetText(), "Sea");
    EXPECT_STREQ(list[1].name.GetText(), "Deep");
    ResourceReferenceList flagged;
    deep->SetFlag(Resource::kFlagSelected);
    EXPECT_TRUE(from->CollectResources(Resource::kAllTypes, flagged, true, false));
    ASSERT_EQ(flagged.GetCount(), 1u) << "maps without flag 0x4 skipped";
    EXPECT_STREQ(flagged[0].name.GetText(), "Deep");

    copy->DestroyAttributes(Object::kAttributeRenderMap, false);
    // Before the call the count was 3: the test, the source and the copy. Only the copy's
    // reference goes away.
    EXPECT_EQ(sea->GetRefCount(), 2) << "the destructor gives the maps back";
    EXPECT_EQ(deep->GetRefCount(), 2);
}

}  // namespace
