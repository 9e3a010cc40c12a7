/*
 * Checks light attributes by driving them through real objects made by a factory: setters and
 * getters, the exact bytes written by saving, chunks of several versions read back, world-space
 * range and box, and copying. Files live in memory, so a test can compare bytes and the read
 * position directly. The fixture keeps the objects that the tests create in one list and releases
 * them after the test, then expects the factory's pool to be empty. A test that creates an object
 * itself must therefore add it to that list.
 */
#include "EngineCore/HighLevel/Object/ObjectAttributes/ObjectLightAttributes.h"

#include <gtest/gtest.h>

#include <string>

#include "EngineCore/HighLevel/Object/Object.h"
#include "EngineCore/HighLevel/Object/ObjectAttributes/ObjectGroupAttributes.h"
#include "EngineCore/HighLevel/Object/ObjectFactory.h"
#include "EngineCore/LowLevel/Core/Files/File.h"
#include "support/ByteHelpers.h"
#include "support/LogRecorder.h"
#include "support/MemoryFile.h"
#include "support/ObjectRecordBytes.h"

namespace {

class ObjectLight : public ::testing::Test {
protected:
    // Runs while the factory member is still alive, so the releases can reach it. The count is
    // read last, because an object still held would keep it above zero.
    void TearDown() override {
        for (Object* object : made) {
            object->Release();
        }
        EXPECT_EQ(factory.GetPooledCount(), 0u);
    }
    // The list owns the object's reference. The returned attributes belong to that object and stay
    // usable until TearDown.
    ObjectLightAttributes* MakeLight() {
        Object* object = factory.CreateObject(Object::kAttributeLight, 0);
        made.push_back(object);
        return static_cast<ObjectLightAttributes*>(object->GetAttributes(Object::kAttributeLight));
    }
    // Returns all bytes that saving produced, including the four-byte length in front of the
    // payload, as upper-case hex.
    static std::string Saved(ObjectLightAttributes* light) {
        File file;
        EXPECT_TRUE(OpenMemoryFile(file, ""));
        EXPECT_TRUE(light->Save(file));
        return UpperHex(MemoryFileBytes(file));
    }

    ObjectFactory factory;
    std::vector<Object*> made;
};

TEST_F(ObjectLight, Defaults) {
    const ObjectLightAttributes* light = MakeLight();
    EXPECT_EQ(light->GetType(), 0u);
    EXPECT_EQ(light->GetLayerMask(), 1u);
    EXPECT_EQ(light->GetRange(), 1.0f);
    EXPECT_EQ(light->GetFlags(), 0u);
    EXPECT_EQ(light->GetColor(), 0xFFFFFFFFu);
    EXPECT_EQ(light->GetLinearAttenuation(), 1.0f);
    EXPECT_EQ(light->GetQuadraticAttenuation(), 0.3f);
}

TEST_F(ObjectLight, SaveNormalisesFlags) {
    const struct {
        u32 flags;
        u32 kept;
        // The first four bytes are the payload length in little-endian order: 0x0C is 2 + 2 + 4 +
        // 4 for type, mask, colour and flags. Two more floats make it 0x14. Colour 0x11223344
        // appears as 44332211, and 0.5f as 0000003F.
        const char* hex;
    } cases[] = {
        // Dynamic lights lose 0x20 and their coefficients.
        {0x23, 0x03, "0C000000" "0200" "0300" "44332211" "03000000"},
        // Static lights lose 0x2 and keep both coefficients.
        {0x22, 0x20, "14000000" "0200" "0300" "44332211" "20000000" "0000003F" "0000803E"},
        {0x00, 0x00, "0C000000" "0200" "0300" "44332211" "00000000"},
    };
    for (const auto& c : cases) {
        ObjectLightAttributes* light = MakeLight();
        light->SetType(2);
        light->SetLayerMask(3);
        light->SetColor(0x11223344u);
        light->SetAttenuation(0.5f, 0.25f);
        light->SetFlags(c.flags);
        EXPECT_EQ(Saved(light), c.hex) << std::hex << c.flags;
        // Read after saving, so the normalised value must be in the light itself as well as in the
        // bytes. For example 0x23 is written as 03000000 and the getter then returns 0x03.
        EXPECT_EQ(light->GetFlags(), c.kept) << std::hex << c.flags;
    }
}

TEST_F(ObjectLight, LoadsEveryLayout) {
    struct Case {
        const char* what;
        u32 version;
        // Payload alone; the length in front is added by ChunkBytes when the file is made.
        std::string chunk;
        u16 type;
        u16 mask;
        u32 flags;
        float linear;
    };
    // Packs 32-bit words in little-endian order. Where type and mask are 16 bits each, one word
    // carries both: 0x00070001 is type 1 in the low half and mask 7 in the high half.
    const auto words = [](std::initializer_list<u32> values) {
        std::string out;
        for (u32 v : values) {
            AppendU32LE(out, v);
        }
        return out;
    };
    std::string coefficients;
    AppendFloatLE(coefficients, 2.0f);
    AppendFloatLE(coefficients, 4.0f);
    // Bit 0x20 announces the two coefficients, so the v45 row without it keeps the default 1.0.
    // The v20 row loses the bit because its layout has no coefficients, turning 0x21 into 0x01.
    // The v50 row keeps 0x21 whole: loading does not normalise flags the way saving does.
    const Case cases[] = {
        {"v50", 50, words({0x00070001u, 0x11223344u, 0x21u}) + coefficients, 1, 7, 0x21, 2.0f},
        {"v45 tail skipped", 45, words({0x00070001u, 0x11223344u, 0x1u, 0xABCDu}), 1, 7, 0x1, 1.0f},
        {"v40 u32 type keeps the mask", 40, words({0x00010001u, 0x11223344u, 0x20u}) + coefficients, 1, 0x80, 0x20,
         2.0f},
        {"v24 coefficients", 24, words({3u, 0x11223344u, 0x20u}) + coefficients, 3, 0x80, 0x20, 2.0f},
        {"v20 no coefficients", 20, words({3u, 0x11223344u, 0x21u}), 3, 0x80, 0x01, 1.0f},
        {"v17 always active", 17, words({1u, 0x11223344u, 0x20u}), 1, 0x80, 0x04, 1.0f},
    };
    for (const Case& c : cases) {
        ObjectLightAttributes* light = MakeLight();
        // Differs from both the default 1 and the stored 7, so a layout without a mask shows that
        // it left the old value alone.
        light->SetLayerMask(0x80);
        File file;
        ASSERT_TRUE(OpenMemoryFile(file, ChunkBytes(c.chunk) + "next"));
        ASSERT_TRUE(light->Load(file, c.version)) << c.what;
        // The position must stop right before "next". The v45 row has 16 payload bytes, so reading
        // ends at 20 even though its last word has no use.
        EXPECT_EQ(file.GetPosition(), 4 + c.chunk.size()) << c.what;
        EXPECT_EQ(light->GetType(), c.type) << c.what;
        EXPECT_EQ(light->GetLayerMask(), c.mask) << c.what;
        EXPECT_EQ(light->GetFlags(), c.flags) << c.what;
        EXPECT_EQ(light->GetColor(), 0x11223344u) << c.what;
        EXPECT_EQ(light->GetLinearAttenuation(), c.linear) << c.what;
    }
}

TEST_F(ObjectLight, ShortChunksFailAndChangeNothing) {
    std::string missingCoefficients;
    AppendU32LE(missingCoefficients, 1);
    AppendU32LE(missingCoefficients, 0);
    // Flag 0x20 calls for two floats after the twelve fixed bytes, but one follows: 16 bytes where
    // 20 are needed.
    AppendU32LE(missingCoefficients, 0x20);
    AppendFloatLE(missingCoefficients, 2.0f);
    std::string past = ChunkBytes(missingCoefficients);
    past[0] = 40;  // the chunk claims more than the file holds
    const std::string cases[] = {ChunkBytes("12345678"), ChunkBytes(missingCoefficients), past, "ab"};
    for (const std::string& bytes : cases) {
        ObjectLightAttributes* light = MakeLight();
        // Created anew for each row, so the count of one applies to that row's load alone.
        LogRecorder log;
        File file;
        ASSERT_TRUE(OpenMemoryFile(file, bytes));
        EXPECT_FALSE(light->Load(file, 50)) << UpperHex(bytes);
        EXPECT_EQ(log.CountPrefix("Malformed light chunk"), 1) << UpperHex(bytes);
        // The third and fourth fields of some rows are readable, yet the light must still hold its
        // defaults. Values may be stored in it only after the whole chunk has proved long enough.
        EXPECT_EQ(light->GetType(), 0u);
        EXPECT_EQ(light->GetFlags(), 0u);
        EXPECT_EQ(light->GetColor(), 0xFFFFFFFFu);
    }
}

TEST_F(ObjectLight, ScaledRangeAndBox) {
    Object* parent = factory.CreateObject(Object::kAttributeGroup, 1);
    made.push_back(parent);
    ObjectLightAttributes* light = MakeLight();
    Object* owner = light->GetOwner();
    ASSERT_TRUE(parent->GetGroupAttributes()->AddChild(owner, false, -1));
    parent->GetTransform().SetScale(Vector3{2.0f, 2.0f, 2.0f});
    owner->GetTransform().SetScale(Vector3{1.0f, 1.0f, 4.0f});
    // World position (1, 2, 3): the parent's scale applies to the offset.
    owner->GetTransform().SetTranslation(Vector3{0.5f, 1.0f, 1.5f}, Transform::kSpaceParent);
    // Brings the world transforms up to date after the setters; the range and box below are
    // expected in world space.
    parent->UpdateTransformHierarchy(true);
    // The default range 1 becomes 4, not the 8 that the two z scales multiply to.
    EXPECT_EQ(light->GetScaledRange(), 4.0f);

    // Filled with nines so that the zeros below prove the box is written even when the call
    // returns false.
    Box box = {{9.0f, 9.0f, 9.0f}, {9.0f, 9.0f, 9.0f}};
    EXPECT_FALSE(light->GetBoundingBox(box)) << "type 0 has no extent";
    EXPECT_EQ(box.min.x, 0.0f);
    EXPECT_EQ(box.max.z, 0.0f);

    light->SetType(ObjectLightAttributes::kTypePositioned);
    ASSERT_TRUE(light->GetBoundingBox(box));
    // World position plus and minus the scaled range 4: x runs from 1 - 4 = -3 to 1 + 4 = 5.
    const float expected[6] = {-3.0f, -2.0f, -1.0f, 5.0f, 6.0f, 7.0f};
    const float got[6] = {box.min.x, box.min.y, box.min.z, box.max.x, box.max.y, box.max.z};
    for (int i = 0; i < 6; ++i) {
        EXPECT_FLOAT_EQ(got[i], expected[i]) << i;
    }
    // The object's own box follows the light's.
    owner->UpdateBoundingBox();
    EXPECT_FLOAT_EQ(owner->GetBoundingBox().max.z, 7.0f);
}

TEST_F(ObjectLight, CopyTakesEverythingButTheRange) {
    ObjectLightAttributes* from = MakeLight();
    from->SetType(1);
    from->SetLayerMask(0x0300);
    // Holds 0x1 and 0x20 together, a pair that saving would reduce. Copying must carry it over
    // unchanged.
    from->SetFlags(0x25);
    from->SetColor(0x10203040u);
    from->SetAttenuation(3.0f, 5.0f);
    from->SetRange(9.0f);
    Object* copy = factory.CreateObjectCopy(from->GetOwner(), 0);
    made.push_back(copy);
    const auto* to = static_cast<ObjectLightAttributes*>(copy->GetAttributes(Object::kAttributeLight));
    ASSERT_NE(to, nullptr);
    EXPECT_EQ(to->GetType(), 1u);
    EXPECT_EQ(to->GetLayerMask(), 0x0300u);
    EXPECT_EQ(to->GetFlags(), 0x25u);
    EXPECT_EQ(to->GetColor(), 0x10203040u);
    EXPECT_EQ(to->GetLinearAttenuation(), 3.0f);
    EXPECT_EQ(to->GetQuadraticAttenuation(), 5.0f);
    // The source's 9 is not taken over; the copy keeps the default range.
    EXPECT_EQ(to->GetRange(), 1.0f);
}

}  // namespace
