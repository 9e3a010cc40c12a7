/*
 * Checks whole object records: state, distances, transform, model link, controllers, attribute
 * chunks, nested children and referenced resources. LoadInto reads bytes through a memory file and
 * Saved writes an object to one, so a test can compare getters, saved bytes and records put
 * together by ObjectRecordBytes. Objects come from Make and are released in TearDown. The
 * attribute makers are shared by all objects, so the fixture notes them before each test and puts
 * them back afterwards. The later tests feed older versions, cut or altered bytes and deep
 * nesting.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "EngineCore/HighLevel/AI/AIController.h"
#include "EngineCore/HighLevel/AI/AIModelInstance.h"
#include "EngineCore/HighLevel/AI/AIModelManager.h"
#include "EngineCore/HighLevel/Model/ObjectModelFactory.h"
#include "EngineCore/HighLevel/Dynamics/DYNController.h"
#include "EngineCore/HighLevel/Object/NAVController.h"
#include "EngineCore/HighLevel/Object/Object.h"
#include "EngineCore/HighLevel/Object/ObjectAttributes/ObjectAttributes.h"
#include "EngineCore/HighLevel/Object/ObjectAttributes/ObjectGroupAttributes.h"
#include "EngineCore/HighLevel/Object/ObjectAttributes/ObjectLightAttributes.h"
#include "EngineCore/HighLevel/Object/ObjectAttributes/ObjectPolygonAttributes.h"
#include "EngineCore/HighLevel/Object/ObjectFactory.h"
#include "EngineCore/HighLevel/Object/ObjectModel.h"
#include "EngineCore/Kernel/Kernel.h"
#include "EngineCore/LowLevel/Core/Base/Memory.h"
#include "EngineCore/LowLevel/Core/Files/File.h"
#include "support/AIRuntimeFixture.h"
#include "support/ByteHelpers.h"
#include "support/LogRecorder.h"
#include "support/MemoryFile.h"
#include "support/ObjectRecordBytes.h"

namespace {

// Short names for the shared record builder.
using Record = ObjectRecordBytes;

// A stand-in kind whose chunk holds one u32.
class ValueAttribute : public ObjectAttributes {
public:
    // Reads the value from a chunk of its own. When no chunk can be opened the value stays as it
    // was, and otherwise the result is that of closing the chunk.
    bool Load(File& file, u32 version) override {
        (void)version;
        if (!file.BeginReadChunk()) {
            return false;
        }
        value = file.ReadUInt32();
        return file.EndReadChunk();
    }
    // The && chain keeps the order of opening, writing and closing, and stops at the first step
    // that fails.
    bool Save(File& file) override { return file.BeginWriteChunk() && file.WriteUInt32(value) && file.EndWriteChunk(); }
    // There is no extent to report, so the result is false and `out` is left untouched.
    bool GetBoundingBox(Box& out) override {
        (void)out;
        return false;
    }
    u32 value = 0;
};

// Holds the factories, the two registered AI models and the objects a test makes. It builds on the
// AI runtime fixture, which is therefore set up first and torn down last.
class ObjectRecord : public AIRuntimeFixture {
protected:
    void SetUp() override {
        AIRuntimeFixture::SetUp();
        mModel = NewRecorderModel("M");
        mOther = NewRecorderModel("Other");
        // The engine's own makers, put back after each test.
        for (u32 i = 0; i < Object::kAttributeKindCount; ++i) {
            // Setting a maker returns the one it replaces. Putting null in and the old maker
            // straight back is how the current one is read without changing it.
            mMakers[i] = Object::SetAttributeMaker(1u << i, nullptr);
            Object::SetAttributeMaker(1u << i, mMakers[i]);
        }
    }
    void TearDown() override {
        // Objects go first because they hold references to models and resources, which are
        // released further down.
        for (Object* object : mMade) {
            object->Release();
        }
        for (u32 i = 0; i < Object::kAttributeKindCount; ++i) {
            Object::SetAttributeMaker(1u << i, mMakers[i]);
        }
        // The last Release has to take the model out of the factory, since the loop looks at index
        // 0 until the count is 0. The inner loop first drops references that a test left behind,
        // such as its own on "Rock".
        while (mModels.GetModelCount() > 0) {
            ObjectModel* model = mModels.GetModelAt(0);
            while (model->GetReferenceCount() > 1) {
                model->Release();
            }
            model->Release();
        }
        mModel->Release();
        mOther->Release();
        mManager->UnregisterAllModels();
        AIRuntimeFixture::TearDown();
    }
    // The object belongs to the fixture: TearDown releases it, so a test must not give up that
    // reference itself. Kinds of 0 make an object without attributes, as a target for loading.
    Object* Make(u32 kinds = 0) {
        Object* object = mObjects.CreateObject(kinds, 0);
        mMade.push_back(object);
        return object;
    }
    // Loads bytes into a new object; the result of Load.
    bool LoadInto(Object* object, const std::string& bytes) {
        File file;
        EXPECT_TRUE(OpenMemoryFile(file, bytes));
        return object->Load(file);
    }
    // Writes into an empty memory file and returns all its bytes. A failed save is reported here,
    // while the caller still gets the bytes written so far.
    static std::string Saved(Object* object) {
        File file;
        EXPECT_TRUE(OpenMemoryFile(file, ""));
        EXPECT_TRUE(object->Save(file));
        return MemoryFileBytes(file);
    }

    ObjectFactory mObjects;
    ObjectModelFactory mModels;
    // Indexed by the bit number of the kind: entry i belongs to kind 1 << i.
    Object::AttributeMaker mMakers[Object::kAttributeKindCount] = {};
    AIModel* mModel = nullptr;
    AIModel* mOther = nullptr;
    std::vector<Object*> mMade;
};

TEST_F(ObjectRecord, ReadsTheCurrentVersionAndWritesItBack) {
    Record record;
    // The stored parent bit 0x20 would claim a parent this object does not have, so loading drops
    // it: 0x29 becomes 0x9.
    record.state = 0x1 | 0x8 | Object::kStateHasParent;
    record.transformFlags = 0x1F0000 | 0x3;  // parented and dirty bits are dropped
    // The content of the reserved chunk is skipped on loading and not kept, which is why the
    // expected record further down has it empty.
    record.reserved = "junk";
    Object* object = Make();
    ASSERT_TRUE(LoadInto(object, record.Bytes()));
    EXPECT_EQ(object->GetID(), 7u);
    EXPECT_EQ(object->GetStateFlags(), 0x9u) << "bit 0x20 cleared";
    EXPECT_EQ(object->GetActivationDistance(), 40.0f);
    // The record stores one activation distance and loading uses it for both, so the 40 appears
    // here as well.
    EXPECT_EQ(object->GetDeactivationDistance(), 40.0f);
    EXPECT_EQ(object->GetFadeNearDistance(), 10.0f);
    EXPECT_EQ(object->GetFadeFarDistance(), 30.0f);
    EXPECT_EQ(object->GetFadeTime(), 2.0f);
    const Transform& t = object->GetTransform();
    EXPECT_EQ(t.GetFlags() & Transform::kOptionMask, 0x1F0000u);
    EXPECT_EQ(t.GetFlags() & Transform::kHasParent, 0u);
    EXPECT_NE(t.GetFlags() & Transform::kDirty, 0u);
    EXPECT_EQ(t.GetTranslation().z, 3.0f);
    EXPECT_EQ(t.GetRotation().z, 0.6f);
    EXPECT_EQ(t.GetRotation().w, 0.8f);
    EXPECT_EQ(t.GetScale().z, 4.0f);
    EXPECT_EQ(t.GetShear().x, 0.5f);
    EXPECT_EQ(t.GetShear().z, 0.25f);
    EXPECT_EQ(object->GetModel(), nullptr);

    // Written again: the same fields, the reserved chunk empty; a second
    // load and save gives the same bytes.
    const std::string saved = Saved(object);
    Object* again = Make();
    ASSERT_TRUE(LoadInto(again, saved));
    EXPECT_EQ(Saved(again), saved);
    Record expected = record;
    expected.state = 0x9;
    expected.reserved.clear();
    // The dirty bit is never written. The other bits come from the loaded node, because saving
    // also writes the bits that tell which parts of the transform are set.
    expected.transformFlags = object->GetTransform().GetFlags() & ~u32{Transform::kDirty};
    EXPECT_EQ(saved, expected.Bytes());
}

TEST_F(ObjectRecord, RoundTripOfEveryPart) {
    ObjectModel* rock = mModels.CreateModel(0);
    rock->SetName("Rock");
    Object* object = Make(Object::kAttributeGroup | Object::kAttributeLight | Object::kAttributePolygon);
    object->SetID(12);
    // The parent bit is set by hand on an object without a parent. Saving writes it as it is and
    // loading clears it, which makes the one difference handled near the end of the test.
    object->SetStateFlag(Object::kStateDistanceFade | Object::kStateHasParent | Object::kStateNoReflection, true);
    object->SetDistanceFade(5.0f, 8.0f, 1.5f);
    object->GetTransform().SetTranslation(Vector3{4.0f, 5.0f, 6.0f}, Transform::kSpaceParent);
    object->GetTransform().SetScale(Vector3{1.0f, 2.0f, 3.0f});
    object->GetTransform().SetShear(Vector3{0.0f, 0.75f, 0.0f});
    object->SetModel(rock);
    ASSERT_NE(object->CreateAIController(), nullptr);
    object->GetAIController()->AddModel(mModel);
    object->GetAIController()->AddModel(mOther);
    ASSERT_NE(object->CreateNavigationController(), nullptr);
    auto* light = static_cast<ObjectLightAttributes*>(object->GetAttributes(Object::kAttributeLight));
    light->SetType(ObjectLightAttributes::kTypePositioned);
    light->SetLayerMask(0x0F0F);
    light->SetColor(0x11223344u);
    light->SetFlags(0x24);
    light->SetAttenuation(0.5f, 0.125f);
    auto* polygon = static_cast<ObjectPolygonAttributes*>(object->GetAttributes(Object::kAttributePolygon));
    polygon->AddTriangle({0.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f});
    polygon->AddTriangle({-1.0f, 2.0f, 0.0f}, {1.0f, 0.0f, 3.0f}, {0.0f, 4.0f, 1.0f});
    // Brings the local bounds up to date with both triangles before the save.
    polygon->UpdateBounds();
    Object* child = Make(Object::kAttributeGroup);
    Object* grandchild = Make(Object::kAttributeLight);
    child->SetID(13);
    grandchild->SetID(14);
    ASSERT_TRUE(object->GetGroupAttributes()->AddChild(child, false, -1));
    ASSERT_TRUE(child->GetGroupAttributes()->AddChild(grandchild, false, -1));
    // The resources go in as mOther, then mModel, the reverse of the AI models above. The checks
    // by index below would notice if either list lost its order.
    EXPECT_TRUE(object->AddReferencedResource(mOther));
    EXPECT_TRUE(object->AddReferencedResource(mModel));
    EXPECT_FALSE(object->AddReferencedResource(mModel)) << "held once";
    const std::string bytes = Saved(object);

    Object* loaded = Make();
    ASSERT_TRUE(LoadInto(loaded, bytes + "next"));
    EXPECT_EQ(loaded->GetID(), 12u);
    EXPECT_EQ(loaded->GetStateFlags(), u32{Object::kStateDistanceFade | Object::kStateNoReflection})
        << "bit 0x20 cleared";
    // This distance was not set above, so the 100 is the constructor's value carried through the
    // record.
    EXPECT_EQ(loaded->GetActivationDistance(), 100.0f);
    EXPECT_EQ(loaded->GetDeactivationDistance(), loaded->GetActivationDistance());
    EXPECT_EQ(loaded->GetFadeNearDistance(), 5.0f);
    EXPECT_EQ(loaded->GetFadeFarDistance(), 8.0f);
    EXPECT_EQ(loaded->GetFadeTime(), 1.5f);
    EXPECT_EQ(loaded->GetTransform().GetTranslation().y, 5.0f);
    EXPECT_EQ(loaded->GetTransform().GetScale().z, 3.0f);
    EXPECT_EQ(loaded->GetTransform().GetShear().y, 0.75f);
    EXPECT_EQ(loaded->GetModel(), rock);
    EXPECT_EQ(rock->GetReferenceCount(), 3) << "the test, the original and the copy";
    ASSERT_NE(loaded->GetAIController(), nullptr);
    ASSERT_EQ(loaded->GetAIController()->GetInstanceCount(), 2u);
    EXPECT_EQ(loaded->GetAIController()->GetInstanceAt(1)->GetModel(), mOther);
    EXPECT_NE(loaded->GetNavigationController(), nullptr);
    EXPECT_EQ(loaded->GetControllerFlags(), u32{Object::kControllerAI | Object::kControllerNavigation});
    ASSERT_EQ(loaded->GetAttributeKinds(),
              u32{Object::kAttributeGroup | Object::kAttributeLight | Object::kAttributePolygon});
    const auto* lightBack = static_cast<ObjectLightAttributes*>(loaded->GetAttributes(Object::kAttributeLight));
    EXPECT_EQ(lightBack->GetType(), 1u);
    EXPECT_EQ(lightBack->GetLayerMask(), 0x0F0Fu);
    EXPECT_EQ(lightBack->GetColor(), 0x11223344u);
    EXPECT_EQ(lightBack->GetFlags(), 0x24u);
    EXPECT_EQ(lightBack->GetLinearAttenuation(), 0.5f);
    EXPECT_EQ(lightBack->GetQuadraticAttenuation(), 0.125f);
    const auto* polygonBack = static_cast<ObjectPolygonAttributes*>(loaded->GetAttributes(Object::kAttributePolygon));
    ASSERT_EQ(polygonBack->GetTriangleCount(), 2u);
    EXPECT_EQ(polygonBack->GetTriangleAt(1).corners[2].y, 4.0f);
    // Both values come from the second triangle: its first corner has x = -1 and its second corner
    // z = 3.
    EXPECT_EQ(polygonBack->GetLocalBounds().min.x, -1.0f);
    EXPECT_EQ(polygonBack->GetLocalBounds().max.z, 3.0f);
    ASSERT_EQ(loaded->GetGroupAttributes()->GetChildCount(), 1u);
    const Object* childBack = loaded->GetGroupAttributes()->GetChildAt(0);
    EXPECT_EQ(childBack->GetID(), 13u);
    ASSERT_NE(childBack->GetGroupAttributes(), nullptr);
    ASSERT_EQ(childBack->GetGroupAttributes()->GetChildCount(), 1u);
    EXPECT_EQ(childBack->GetGroupAttributes()->GetChildAt(0)->GetID(), 14u);
    EXPECT_NE(childBack->GetGroupAttributes()->GetChildAt(0)->GetAttributes(Object::kAttributeLight), nullptr);
    ASSERT_EQ(loaded->GetReferencedResourceCount(), 2u);
    EXPECT_EQ(loaded->GetReferencedResourceAt(0), mOther);
    EXPECT_EQ(loaded->GetReferencedResourceAt(1), mModel);
    std::string unparented = bytes;
    // 8 bytes of header and 4 of id put the state at offset 12. The parent bit 0x20 lies in its
    // low byte, so clearing it there gives the bytes the loaded object must write.
    unparented[12] = static_cast<char>(unparented[12] & ~Object::kStateHasParent);  // low byte of the state
    EXPECT_EQ(Saved(loaded), unparented);

    // Loading again replaces controllers, children and resources rather
    // than adding to them.
    const i32 references = mModel->GetRefCount();
    // The AI controller and the resource list both refer to mModel. Its count comes out the same
    // only if the old references are given back as the new ones are taken.
    ASSERT_TRUE(LoadInto(loaded, bytes));
    EXPECT_EQ(loaded->GetReferencedResourceCount(), 2u);
    EXPECT_EQ(mModel->GetRefCount(), references);
    EXPECT_EQ(loaded->GetAIController()->GetInstanceCount(), 2u);
    EXPECT_EQ(loaded->GetGroupAttributes()->GetChildCount(), 1u);
    EXPECT_EQ(static_cast<ObjectPolygonAttributes*>(loaded->GetAttributes(Object::kAttributePolygon))
                  ->GetTriangleCount(),
              2u);
}

TEST_F(ObjectRecord, SmallLightObjectByteForByte) {
    Object* object = Make(Object::kAttributeLight);
    object->SetID(9);
    auto* light = static_cast<ObjectLightAttributes*>(object->GetAttributes(Object::kAttributeLight));
    light->SetType(ObjectLightAttributes::kTypePositioned);
    light->SetColor(0x11223344u);
    // Bit 0x1 makes the light dynamic. The round trip above uses 0x24, without that bit, and there
    // 0x20 and both coefficients survive.
    light->SetFlags(0x25);  // dynamic: saved without 0x20 and coefficients
    // Numbers are written low byte first: 0000C842 is 100, 0000FA42 is 125, 0000003F is 0.5 and
    // 0000803F is 1. The light's size 0C is 2 bytes of type, 2 of layer mask, 4 of colour and 4 of
    // flags. The resource list is a chunk of 4 bytes that hold a count of 0.
    const std::string expected =
        "04000000 32 00 0000"                                  // header
        "09000000 00000000"                                    // id, state
        "0000C842 0000C842 0000FA42 0000003F"                  // activation, fade near, far, time
        "00001F00"                                             // transform flags
        "00000000 00000000 00000000"                           // translation
        "00000000 00000000 00000000 0000803F"                  // rotation
        "0000803F 0000803F 0000803F"                           // scale
        "00000000 00000000 00000000"                           // shear
        "00000000 00000000"                                    // model name, reserved chunk
        "0C000000 0100 0100 44332211 05000000"                 // light
        "04000000 00000000";                                   // referenced resources
    // Both sides go through UpperHex so that a failure prints readable digits instead of raw
    // bytes.
    EXPECT_EQ(UpperHex(Saved(object)), UpperHex(HexBytes(expected)));
    // Saving also takes 0x20 off the live light: 0x25 went in and 0x5 is left.
    EXPECT_EQ(light->GetFlags(), 0x5u) << "the saved flags stay";
}

// The transform flags word holds the translation, rotation, scale and
// shear bits as the values give them, whether the node was brought up to
// date or not: a record read (every setter raises its bit) and written
// again keeps its bytes.
TEST_F(ObjectRecord, TransformBitsComeFromTheValues) {
    struct Case {
        const char* what;
        Vector3 translation;
        Quaternion rotation;
        Vector3 scale;
        Vector3 shear;
        u32 bits;
    };
    const Quaternion identity{0.0f, 0.0f, 0.0f, 1.0f};
    const Vector3 zero{0.0f, 0.0f, 0.0f};
    const Vector3 one{1.0f, 1.0f, 1.0f};
    // Translation is bit 0x04, rotation 0x08, scale 0x10 and shear 0x20, together 0x3C. The
    // rotation (0, 0, 0, -1) turns nothing, just like the identity, so it raises no bit. A scale
    // of 1.0005 still counts as 1, while 1.002 does not.
    const Case cases[] = {
        {"identity", zero, identity, one, zero, 0x00},
        {"translated", {0.0f, 2.0f, 0.0f}, identity, one, zero, 0x04},
        {"turned", zero, {0.0f, 0.6f, 0.0f, 0.8f}, one, zero, 0x08},
        {"half turn", zero, {0.0f, 0.0f, 0.0f, -1.0f}, one, zero, 0x00},
        {"scale inside the tolerance", zero, identity, {1.0005f, 1.0f, 1.0f}, zero, 0x00},
        {"scaled", zero, identity, {1.0f, 1.0f, 1.002f}, zero, 0x10},
        {"sheared", zero, identity, one, {0.0f, 0.0f, 0.25f}, 0x20},
        {"everything", {1.0f, 0.0f, 0.0f}, {0.6f, 0.0f, 0.0f, 0.8f}, {2.0f, 2.0f, 2.0f}, {0.5f, 0.0f, 0.0f}, 0x3C},
    };
    // Header, id, state and the four floats of the distances and the fade: 8 + 4 + 4 + 16 = 32.
    constexpr size_t kFlagsAt = 8 + 4 + 4 + 16;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Object* object = Make();
        Transform& node = object->GetTransform();
        node.SetTranslation(c.translation, Transform::kSpaceParent);
        node.SetRotation(c.rotation, Transform::kSpaceParent);
        node.SetScale(c.scale);
        node.SetShear(c.shear);
        // Saved without an Update, so the bits must be worked out from the values and not taken
        // from an earlier update.
        const std::string first = Saved(object);
        // Makes sure the four flag bytes are there before they are cut out.
        ASSERT_GT(first.size(), kFlagsAt + 4);
        // The word is 0x001F0000 plus the expected bits. Low byte first, "everything" gives 3C 00
        // 1F 00. The braces build the string from single characters, so its zero bytes are kept.
        EXPECT_EQ(UpperHex(first.substr(kFlagsAt, 4)), UpperHex(std::string{static_cast<char>(c.bits), 0, 0x1F, 0}));

        Object* again = Make();
        ASSERT_TRUE(LoadInto(again, first));
        EXPECT_EQ(UpperHex(Saved(again)), UpperHex(first));
        // Only now is the node updated. Its live flags must agree with what both saves wrote
        // before that.
        again->GetTransform().Update();
        EXPECT_EQ(again->GetTransform().GetFlags() & 0x3Cu, c.bits) << "as the update derives them";
    }
}

TEST_F(ObjectRecord, ResourceListOnDisk) {
    Record record;
    // Just the first entry adds a resource. The prefixed name does not lead to the model called
    // "Other", and the last one names nothing that exists.
    record.resources = {{8, "M"}, {0, ""}, {8, "M"}, {8, "@@ImPOrT@@Other"}, {8, "Missing"}};
    Object* object = Make();
    LogRecorder log;
    ASSERT_TRUE(LoadInto(object, record.Bytes()));
    ASSERT_EQ(object->GetReferencedResourceCount(), 1u) << "empty, repeated and missing entries add nothing";
    EXPECT_EQ(object->GetReferencedResourceAt(0), mModel);

    // A resource imported at run time is written without its prefix.
    AIModel* imported = NewRecorderModel("@@ImPOrT@@Hero");
    object->AddReferencedResource(imported);
    // The object's own reference keeps the model alive from here on.
    imported->Release();
    Record expected = record;
    // The entries that added nothing on loading are gone, and "@@ImPOrT@@Hero" is written as
    // "Hero".
    expected.resources = {{8, "M"}, {8, "Hero"}};
    expected.state = 0x1;
    expected.transformFlags = object->GetTransform().GetFlags() & ~u32{Transform::kDirty};
    EXPECT_EQ(Saved(object), expected.Bytes());
}

TEST_F(ObjectRecord, OlderVersions) {
    struct Case {
        const char* what;
        u8 version;
        float fadeFarStored;
        u32 flagsStored;
        float near;
        float far;
        float time;
        float activation;
        u32 options;
    };
    // Up to version 19 in this table a follow bit brings in the bit two places higher: 0x20000
    // adds 0x80000 and 0x40000 adds 0x100000. Later rows keep 0x10000 alone. The far distance of
    // 30 is ignored at version 22, giving 10 + 5 = 15; at version 30 the stored 4 is below the
    // near 10, so it becomes 15 too.
    const Case cases[] = {
        // Before 21 no distances, before 22 no fade: constructor values.
        {"v15 old name", 15, 30.0f, 0x20000, 100.0f, 125.0f, 0.5f, 100.0f, 0x20000 | 0x80000},
        {"v9 keeps the node's flags", 9, 30.0f, 0, 100.0f, 125.0f, 0.5f, 100.0f, 0x1F0000},
        {"v19 copies the follow bits", 19, 30.0f, 0x40000, 100.0f, 125.0f, 0.5f, 100.0f, 0x40000 | 0x100000},
        {"v22 far is near + 5", 22, 30.0f, 0x10000, 10.0f, 15.0f, 0.5f, 40.0f, 0x10000},
        {"v30 far below near", 30, 4.0f, 0x10000, 10.0f, 15.0f, 2.0f, 40.0f, 0x10000},
        {"v43 has no resource list", 43, 30.0f, 0x10000, 10.0f, 30.0f, 2.0f, 40.0f, 0x10000},
    };
    for (const Case& c : cases) {
        Record record;
        record.version = c.version;
        record.fadeFar = c.fadeFarStored;
        record.transformFlags = c.flagsStored;
        // Each record is given a resource, yet none of these versions may take one over, and the
        // bytes after the record must not be mistaken for a list.
        record.resources = {{8, "M"}};
        Object* object = Make();
        ASSERT_TRUE(LoadInto(object, record.Bytes() + "tail")) << c.what;
        EXPECT_EQ(object->GetFadeNearDistance(), c.near) << c.what;
        EXPECT_EQ(object->GetFadeFarDistance(), c.far) << c.what;
        EXPECT_EQ(object->GetFadeTime(), c.time) << c.what;
        EXPECT_EQ(object->GetActivationDistance(), c.activation) << c.what;
        EXPECT_EQ(object->GetTransform().GetFlags() & Transform::kOptionMask, c.options) << c.what;
        // Of the versions in the table only 43 reaches 35, so it alone reads the stored 0.5. The
        // others keep a shear of 0.
        EXPECT_EQ(object->GetTransform().GetShear().x, c.version >= 35 ? 0.5f : 0.0f) << c.what;
        EXPECT_EQ(object->GetReferencedResourceCount(), 0u) << c.what;
    }
}

TEST_F(ObjectRecord, KindsWithoutAttributeSkipTheirChunks) {
    // A camera that cannot be made here: its chunk is skipped and the next
    // one still read. While the body loads, the camera's bit is set with no
    // attribute; destroying every other kind then just clears it.
    Object::SetAttributeMaker(Object::kAttributeCamera, nullptr);
    // Static, because a member function of a local struct cannot use the ordinary local variables
    // of the function around it.
    static u32 seenKinds;
    static bool cameraSlotEmpty;
    struct Probe : ValueAttribute {
        bool Load(File& file, u32 version) override {
            Object* owner = GetOwner();
            seenKinds = owner->GetAttributeKinds();
            cameraSlotEmpty = owner->GetAttributes(Object::kAttributeCamera) == nullptr;
            // The light is left out because its own Load is running at this moment: destroying it
            // would free the object this method still works on.
            owner->DestroyAttributes(Object::kAttributeAll & ~u32{Object::kAttributeLight}, false);
            return ValueAttribute::Load(file, version);
        }
    };
    // The lambda captures nothing, so it converts to the plain function pointer a maker is.
    Object::SetAttributeMaker(Object::kAttributeLight,
                              [](u32) -> ObjectAttributes* { return MEM_NEW(kMemoryTagObjects, Probe); });
    Record record;
    record.kinds = Object::kAttributeCamera | Object::kAttributeLight;
    std::string value;
    AppendU32LE(value, 99);
    // The chunks stand in the order in which the kinds are read, camera before light. The light's
    // value comes out right only if the 12 camera bytes are passed over as a whole.
    record.chunks = ChunkBytes("camera bytes") + ChunkBytes(value);
    Object* object = Make();
    ASSERT_TRUE(LoadInto(object, record.Bytes()));
    EXPECT_EQ(seenKinds, u32{Object::kAttributeCamera | Object::kAttributeLight});
    EXPECT_TRUE(cameraSlotEmpty);
    EXPECT_EQ(object->GetAttributeKinds(), u32{Object::kAttributeLight});
    EXPECT_EQ(static_cast<ValueAttribute*>(object->GetAttributes(Object::kAttributeLight))->value, 99u);

    // Without the probe's help the bit is dropped once the body is read.
    Object::SetAttributeMaker(Object::kAttributeLight, mMakers[__builtin_ctz(Object::kAttributeLight)]);
    // The first word holds two 16-bit fields: 0x00020001 is type 1 in the low half and layer mask
    // 2 in the high half. The flags 0x4 do not include 0x20, so no coefficients follow.
    std::string light;
    AppendU32LE(light, 0x00020001u);
    AppendU32LE(light, 0xFFFFFFFFu);
    AppendU32LE(light, 0x4u);
    record.chunks = ChunkBytes("camera bytes") + ChunkBytes(light);
    // The object still carries the Probe from the first load. Loading has to replace it with a
    // real light, or the cast below would be to the wrong type.
    ASSERT_TRUE(LoadInto(object, record.Bytes()));
    EXPECT_EQ(object->GetAttributeKinds(), u32{Object::kAttributeLight});
    EXPECT_EQ(static_cast<ObjectLightAttributes*>(object->GetAttributes(Object::kAttributeLight))->GetLayerMask(),
              2u);
}

TEST_F(ObjectRecord, ControllersWithoutContent) {
    // Animation and sound chunks bring no bank yet: dropped. Navigation is
    // kept whatever its chunk holds; dynamics reads its description.
    DYNController description;
    description.SetFriction(0.25f);
    File saved;
    ASSERT_TRUE(OpenMemoryFile(saved, ""));
    ASSERT_TRUE(description.Save(saved));
    Record record;
    // In a record the controller bits share the state word with the state flags. Loading separates
    // them, so GetStateFlags gives back just the 0x1.
    record.state = 0x1 | Object::kControllerAnimation | Object::kControllerNavigation |
                   Object::kControllerDynamics | Object::kControllerSound;
    // The chunks follow the order animation, navigation, dynamics, sound. The dynamics bytes go in
    // without ChunkBytes because the controller's Save has already written its own chunk.
    record.chunks = ChunkBytes("anim") + ChunkBytes("nav") + MemoryFileBytes(saved) + ChunkBytes("sound");
    Object* object = Make();
    ASSERT_TRUE(LoadInto(object, record.Bytes()));
    EXPECT_EQ(object->GetControllerFlags(), u32{Object::kControllerNavigation | Object::kControllerDynamics});
    EXPECT_EQ(object->GetDynamicsController()->GetFriction(), 0.25f);
    EXPECT_EQ(object->GetStateFlags(), 0x1u);
    EXPECT_EQ(object->GetReferencedResourceCount(), 0u);

    // An AI chunk naming no model leaves no controller.
    Record ai;
    ai.state = Object::kControllerAI;
    // The length is given because the second byte is zero and would otherwise end the string after
    // one character.
    ai.chunks = ChunkBytes(std::string("\x03\x00", 2));
    // The same object is loaded again, so the navigation and dynamics controllers of the first
    // record must go as well for the flags to end at 0.
    ASSERT_TRUE(LoadInto(object, ai.Bytes()));
    EXPECT_EQ(object->GetAIController(), nullptr);
    EXPECT_EQ(object->GetControllerFlags(), 0u);
}

TEST_F(ObjectRecord, MissingModelByRunMode) {
    Record record;
    record.model = "props/Boulder";
    Object* object = Make();
    LogRecorder log;
    ASSERT_TRUE(LoadInto(object, record.Bytes()));
    EXPECT_EQ(log.Count("Cannot load object model 'props/Boulder'"), 1);
    ASSERT_NE(object->GetModel(), nullptr) << "run mode 1 makes an empty model";
    EXPECT_STREQ(object->GetModel()->GetName().GetText(), "props/Boulder");
    // The factory's creation reference has been handed over or given up by now, so releasing the
    // object also releases this model.
    EXPECT_EQ(object->GetModel()->GetReferenceCount(), 1) << "the object's only";

    // A record without a model name keeps the link.
    Record plain;
    // An empty name means no change, not no model: the link from the previous load stays.
    ASSERT_TRUE(LoadInto(object, plain.Bytes()));
    EXPECT_STREQ(object->GetModel()->GetName().GetText(), "props/Boulder");

    // An unsafe name never becomes a model.
    Object* other = Make();
    // The path leads out of its folder. The record still loads, but no empty model is made for it,
    // unlike for the name that was merely not found.
    record.model = "../Boulder";
    ASSERT_TRUE(LoadInto(other, record.Bytes()));
    EXPECT_EQ(other->GetModel(), nullptr);
}

TEST_F(ObjectRecord, BadInputFailsWithAnError) {
    Record record;
    record.kinds = Object::kAttributeLight;
    record.state = 0x1 | Object::kControllerAI | Object::kControllerNavigation;
    std::string ai = ChunkBytes(std::string("\x03\x00", 2));
    std::string light;
    AppendU32LE(light, 0x00010001u);
    AppendU32LE(light, 0x11223344u);
    // Flag 0x20 announces the two coefficients appended next, which makes this light chunk 20
    // bytes long instead of 12.
    AppendU32LE(light, 0x20u);
    AppendFloatLE(light, 1.0f);
    AppendFloatLE(light, 0.5f);
    // AI comes first, then an empty navigation chunk, then the light. With a model name and two
    // resources as well, the cuts below fall into many different parts of the record.
    record.chunks = ai + ChunkBytes("") + ChunkBytes(light);
    record.model = "Rock";
    record.resources = {{8, "M"}, {8, "Other"}};
    const std::string whole = record.Bytes();
    // Every cut of the record fails, logged.
    for (size_t cut = 0; cut < whole.size(); ++cut) {
        LogRecorder log;
        Object* object = Make(0);
        EXPECT_FALSE(LoadInto(object, whole.substr(0, cut))) << "cut at " << cut;
        // Which message appears depends on where the bytes run out: in the header, in the AI chunk
        // or elsewhere. One of the three is enough.
        EXPECT_TRUE(log.CountPrefix("Malformed object record") + log.CountPrefix("Truncated object record header") +
                        log.CountPrefix("AIController:") >
                    0)
            << "cut at " << cut;
    }

    struct Case {
        const char* what;
        std::string bytes;
        bool loads;
        u32 resources;
    };
    Record hugeReserved;
    hugeReserved.reserved = "x";
    std::string hugeBytes = hugeReserved.Bytes();
    // Counted from the end: the resource list takes 4 + 4 bytes and the reserved chunk 4 + 1. Its
    // size is stored low byte first, so changing the byte at offset 3 turns 1 into 0x7F000001, far
    // more than the record holds.
    const size_t reservedAt = hugeBytes.size() - (4 + 1) - (4 + 4);
    hugeBytes[reservedAt + 3] = '\x7F';
    Record hugeName;
    hugeName.model = "R";
    std::string nameBytes = hugeName.Bytes();
    // The same change to the name's length. Behind that length lie the one letter of the name, an
    // empty reserved chunk of 4 bytes and the resource list of 8.
    nameBytes[nameBytes.size() - (4 + 0) - (4 + 4) - 1 - 4 + 3] = '\x7F';
    Record count;
    std::string countBytes = count.Bytes();
    // The last four bytes are the resource count. It is not an error for it to exceed the bytes
    // present: reading stops at the end of the chunk and the record loads with no resources.
    countBytes.replace(countBytes.size() - 4, 4, std::string("\xFF\xFF\xFF\xFF", 4));
    // A record inside a chunk cannot read past it, even into valid bytes.
    Record inner;
    const std::string innerBytes = inner.Bytes();
    // The chunk holds the record without its last four bytes, and those bytes follow right behind
    // the chunk. Reading on would find a complete record, so only the chunk's end can make the
    // load fail.
    std::string shortChunk =
        ChunkBytes(innerBytes.substr(0, innerBytes.size() - 4)) + innerBytes.substr(innerBytes.size() - 4);
    const Case cases[] = {
        {"reserved chunk past the end", hugeBytes, false, 0},
        {"model name past the end", nameBytes, false, 0},
        {"resource count beyond the bytes", countBytes, true, 0},
    };
    for (const Case& c : cases) {
        LogRecorder log;
        Object* object = Make();
        EXPECT_EQ(LoadInto(object, c.bytes), c.loads) << c.what;
        EXPECT_EQ(object->GetReferencedResourceCount(), c.resources) << c.what;
        if (!c.loads) {
            EXPECT_TRUE(log.CountPrefix("Malformed object record") > 0) << c.what;
        }
    }
    File file;
    ASSERT_TRUE(OpenMemoryFile(file, shortChunk));
    // The chunk is opened by hand and Load is called directly, because LoadInto would open its own
    // file and start outside the chunk.
    ASSERT_TRUE(file.BeginReadChunk());
    LogRecorder log;
    EXPECT_FALSE(Make()->Load(file));
    EXPECT_TRUE(log.CountPrefix("Malformed object record") > 0);
}

// A group record whose chunk holds these entry chunks (count as given).
std::string GroupRecord(u32 count, const std::vector<std::string>& entries, u32 id = 1) {
    Record record;
    record.kinds = Object::kAttributeGroup;
    record.id = id;
    std::string content;
    // The count is written apart from the entries, so a caller can make the two disagree. An empty
    // entry becomes a chunk of size 0.
    AppendU32LE(content, count);
    for (const std::string& entry : entries) {
        content += ChunkBytes(entry);
    }
    record.chunks = ChunkBytes(content);
    return record.Bytes();
}

TEST_F(ObjectRecord, GroupChildrenAreSavedAsRecords) {
    Object* root = Make(Object::kAttributeGroup);
    Object* child = Make(Object::kAttributeGroup);
    Object* grandchild = Make();
    Object* runtime = Make();
    Object* numbered = Make();
    child->SetID(2);
    grandchild->SetID(3);
    grandchild->GetTransform().SetTranslation(Vector3{0.0f, 9.0f, 0.0f}, Transform::kSpaceParent);
    runtime->SetStateFlag(Object::kStateRuntime, true);
    // With the top bit set this id is negative as a signed number, which keeps the object out of
    // the record just as the runtime flag does.
    numbered->SetID(0x80000001u);
    ObjectGroupAttributes* group = root->GetGroupAttributes();
    // The runtime child goes in first, so leaving it out also moves `child` from index 1 to index
    // 0 in the loaded group.
    ASSERT_TRUE(group->AddChild(runtime, false, -1));
    ASSERT_TRUE(group->AddChild(child, false, -1));
    ASSERT_TRUE(group->AddChild(numbered, false, -1));
    ASSERT_TRUE(child->GetGroupAttributes()->AddChild(grandchild, false, -1));
    const std::string bytes = Saved(root);

    Object* loaded = Make();
    ASSERT_TRUE(LoadInto(loaded, bytes + "next"));
    ASSERT_NE(loaded->GetGroupAttributes(), nullptr);
    ASSERT_EQ(loaded->GetGroupAttributes()->GetChildCount(), 1u) << "runtime and negative ids left out";
    Object* loadedChild = loaded->GetGroupAttributes()->GetChildAt(0);
    EXPECT_EQ(loadedChild->GetID(), 2u);
    EXPECT_EQ(loadedChild->GetParent(), loaded);
    EXPECT_NE(loadedChild->GetStateFlags() & Object::kStateHasParent, 0u);
    ASSERT_NE(loadedChild->GetGroupAttributes(), nullptr);
    ASSERT_EQ(loadedChild->GetGroupAttributes()->GetChildCount(), 1u);
    Object* loadedGrandchild = loadedChild->GetGroupAttributes()->GetChildAt(0);
    EXPECT_EQ(loadedGrandchild->GetID(), 3u);
    EXPECT_EQ(loadedGrandchild->GetTransform().GetTranslation().y, 9.0f);
    EXPECT_EQ(loadedChild->GetReferenceCount(), 1) << "held by its parent link only";
    // The two groups hold different numbers of children, but their records match because the same
    // two are left out of the root's.
    EXPECT_EQ(Saved(loaded), Saved(root));

    // Only runtime children: the group's chunk holds a count of 0.
    Object* runtimeOnly = Make(Object::kAttributeGroup);
    Object* spawned = Make();
    spawned->SetStateFlag(Object::kStateRuntime, true);
    ASSERT_TRUE(runtimeOnly->GetGroupAttributes()->AddChild(spawned, false, -1));
    const std::string saved = Saved(runtimeOnly);
    // The last 8 bytes are the empty resource list. The 8 before them are the group's chunk: a
    // size of 4, then a count of 0.
    EXPECT_EQ(saved.substr(saved.size() - 16, 8), ChunkBytes(std::string(4, '\0')));
}

TEST_F(ObjectRecord, GroupEntriesFromDisk) {
    Record child;
    child.id = 5;
    struct Case {
        const char* what;
        std::string bytes;
        bool loads;
        u32 children;
    };
    // The innermost record is wrapped 40 times, which makes 41 levels, more than the 32 the loader
    // accepts.
    std::string deep = Record{}.Bytes();
    for (int depth = 0; depth < 40; ++depth) {
        deep = GroupRecord(1, {deep});
    }
    const std::string childBytes = child.Bytes();
    // A count larger than the entries passes when the group has no entry at all, but fails once
    // the entries run out after the first; the child read before that stays attached. A child that
    // fails to load is not added, so the truncated and the deep case end with none.
    const Case cases[] = {
        {"an empty second entry", GroupRecord(2, {childBytes, ""}), true, 1},
        {"count beyond the bytes, no entries", GroupRecord(0xFFFFFFFFu, {}), true, 0},
        {"count beyond the entries", GroupRecord(3, {childBytes}), false, 1},
        {"truncated child record", GroupRecord(1, {childBytes.substr(0, childBytes.size() - 3)}), false, 0},
        {"nested 40 deep", deep, false, 0},
    };
    for (const Case& c : cases) {
        LogRecorder log;
        Object* object = Make();
        EXPECT_EQ(LoadInto(object, c.bytes), c.loads) << c.what;
        // The group attribute is there even after a failed load, so the children read so far can
        // be counted.
        ASSERT_NE(object->GetGroupAttributes(), nullptr) << c.what;
        EXPECT_EQ(object->GetGroupAttributes()->GetChildCount(), c.children) << c.what;
        if (c.children > 0) {
            EXPECT_EQ(object->GetGroupAttributes()->GetChildAt(0)->GetID(), 5u) << c.what;
        }
        if (!c.loads) {
            EXPECT_GT(log.CountPrefix("Malformed group chunk") + log.CountPrefix("Malformed object record") + log.CountPrefix("Object records nested deeper"), 0)
                << c.what;
        }
    }
    LogRecorder log;
    // Whatever else the outer levels report as the failure passes up through them, the depth
    // message itself must appear just once.
    ASSERT_FALSE(LoadInto(Make(), deep));
    EXPECT_EQ(log.Count("Object records nested deeper than 32: not loaded"), 1);
}

}  // namespace
