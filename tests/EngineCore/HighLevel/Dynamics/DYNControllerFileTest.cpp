/*
 * Saves controllers to memory, checks the bytes against written-out layouts, and loads them again
 * whole, shortened or with single fields patched. The patches use fixed byte offsets, so a change
 * to the field order breaks them along with the golden bytes. A load starts from the defaults: a
 * chunk that can't be read leaves those in place, while one bad value costs only that field. One
 * test goes further and lets the dynamics manager build a body from a loaded controller.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "DynamicsFixture.h"
#include "EngineCore/LowLevel/Core/Files/File.h"
#include "support/ByteHelpers.h"
#include "support/LogRecorder.h"
#include "support/MemoryFile.h"
#include "support/ObjectRecordBytes.h"

namespace {

// The EXPECT failures here don't stop the test, so a failed save shows up as a message and then as
// wrong bytes in the caller.
std::string Saved(const DYNController& c) {
    File file;
    EXPECT_TRUE(OpenMemoryFile(file, ""));
    EXPECT_TRUE(c.Save(file));
    return MemoryFileBytes(file);
}

bool LoadInto(DYNController& c, const std::string& bytes, u32 version) {
    File file;
    EXPECT_TRUE(OpenMemoryFile(file, bytes));
    return c.Load(file, version);
}

// A sphere of radius 0.5 with a few values away from the defaults.
void Describe(DYNController& c) {
    c.CreateSphereBody(0.5f);
    c.SetMass(2.0f);
    c.SetFriction(0.5f);
    c.SetBounce(0.25f);
    c.SetEnabled(true);
    c.SetCategoryBits(0x0102);
    c.SetCollideBits(0x0304);
}

// Chunk size 127, then the fields in order.
const char kSphereChunk[] =
    "7F000000"                  // chunk size
    "01" "0000003F0000803F0000803F"  // sphere, size (0.5, 1, 1)
    "000000000000000000000000"  // body offset
    "000000000000000000000000"  // reserved
    "2A00"                      // state: enabled, rotation, gravity
    "00000040" "0000003F" "ACC52737" "0000803E" "00000000"  // mass 2, friction, softness, bounce, threshold
    "0AD7233C0AD7233C0AD7233C"  // linear damping
    "0AD7233C0AD7233C0AD7233C"  // angular damping
    "003C1C46"                  // max linear speed 9999
    "0AD7233C" "0AD7233C" "CDCCCC3D"  // idle thresholds and time
    "003C1CC6003C1CC6003C1CC6"  // position limit min
    "003C1C46003C1C46003C1C46"  // position limit max
    "0201" "0403";              // category, collide bits

TEST(ControllerChunk, SphereGoldenBytesAndRoundTrip) {
    DYNController c;
    Describe(c);
    const std::string bytes = Saved(c);
    EXPECT_EQ(bytes.size(), 4u + 127u);
    EXPECT_EQ(UpperHex(bytes), std::string(kSphereChunk));

    DYNController loaded;
    ASSERT_TRUE(LoadInto(loaded, bytes, 50));
    EXPECT_EQ(Saved(loaded), bytes);
    // Nothing has been built from the loaded values yet, so the load marks everything as changed
    // for the next update to pick up.
    EXPECT_EQ(loaded.GetChangeFlags(), 0xFFFFFFFFu) << "load raises every flag";
    EXPECT_EQ(loaded.GetCategoryBits(), 0x0102u);
}

TEST(ControllerChunk, CompositeGeometryChunks) {
    DYNController c;
    c.CreateCompositeBody();
    c.AddCompositeBox({1.0f, 2.0f, 3.0f}, {0.0f, 1.0f, 0.0f});
    c.AddCompositeSphere(0.5f, {0.0f, -1.0f, 0.0f});
    const std::string bytes = Saved(c);
    // A geometry takes 4 bytes of size plus 0x1B = 27 of content: kind 1, two zero bytes, size 12
    // and offset 12. The 2-byte count and the geometries sit between the body's size and its
    // offset, so they push the later fields back.
    EXPECT_EQ(bytes.size(), 4u + 127u + 2u + 2u * 31u);
    // After type and size: count 2, then the first geometry's chunk.
    EXPECT_EQ(UpperHex(bytes.substr(4 + 13, 2 + 31)),
              "0200"
              "1B000000"
              "02"
              "0000"
              "0000803F0000004000004040"
              "000000000000803F00000000");
    DYNController loaded;
    ASSERT_TRUE(LoadInto(loaded, bytes, 50));
    ASSERT_EQ(loaded.GetCompositeGeometryCount(), 2u);
    EXPECT_EQ(loaded.GetCompositeGeometryAt(1).kind, DYNController::kBodySphere);
    EXPECT_EQ(loaded.GetCompositeGeometryAt(1).offset.y, -1.0f);
    EXPECT_EQ(Saved(loaded), bytes);
}

TEST(ControllerChunk, VersionsDecideWhatIsRead) {
    DYNController source;
    Describe(source);
    const std::string bytes = Saved(source);
    // Drops the last four payload bytes, the category and collide bits, and wraps the remaining
    // 123 in a chunk of their own.
    const std::string without_bits = ChunkBytes(bytes.substr(4, 127 - 4));
    struct Case {
        u32 version;
        const std::string* bytes;
        u16 category;
        float mass;
    };
    const Case cases[] = {
        {30, &bytes, 1, 75.0f},          // skipped: defaults
        {31, &without_bits, 1, 2.0f},    // read, bits stay 1
        {49, &without_bits, 1, 2.0f},
        {50, &bytes, 0x0102, 2.0f},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.version);
        DYNController c;
        c.SetFriction(0.9f);  // load starts from the defaults
        File file;
        ASSERT_TRUE(OpenMemoryFile(file, *test.bytes));
        ASSERT_TRUE(c.Load(file, test.version));
        // Holds for version 30 too: the chunk is passed over though none of it is used, so the
        // next reader starts at the right place.
        EXPECT_EQ(file.GetPosition(), test.bytes->size()) << "continues after the chunk";
        EXPECT_EQ(c.GetCategoryBits(), test.category);
        EXPECT_EQ(c.GetCollideBits(), test.version >= 50 ? 0x0304u : 1u);
        EXPECT_EQ(c.GetMass(), test.mass);
        // The 0.9 set beforehand survives in no row. A skipped chunk gives the default of 1, not
        // the old value.
        EXPECT_EQ(c.GetFriction(), test.version > 30 ? 0.5f : 1.0f);
    }
}

TEST_F(DynamicsFixture, StoredLargestMassBuildsAKinematicBodyOfMassOne) {
    DYNController source;
    source.CreateBoxBody({1.0f, 1.0f, 1.0f});
    std::string bytes = Saved(source);
    // The mass field follows type, size, offset, reserved and state.
    const size_t mass = 4 + 1 + 12 + 12 + 12 + 2;
    std::string largest;
    // Only the mass is patched; the saved state was that of an ordinary body. The static state
    // expected below must therefore come from the load recognising this mass.
    AppendFloatLE(largest, DYNController::kStaticMass);
    bytes.replace(mass, 4, largest);

    Object* object = nullptr;
    DYNController* c = Make({0.0f, 0.0f, 0.0f}, &object);
    ASSERT_TRUE(LoadInto(*c, bytes, 50));
    EXPECT_TRUE(c->HasState(DYNController::kStateStatic));
    EXPECT_EQ(c->GetMass(), DYNController::kStaticMass);
    manager->Update(kStep);
    ASSERT_NE(c->GetBody(), nullptr);
    EXPECT_TRUE(dBodyIsKinematic(c->GetBody()));
    // The huge stored mass is a marker and isn't handed to ODE, whose body gets mass 1 and is made
    // kinematic instead.
    dMass m;
    dBodyGetMass(c->GetBody(), &m);
    EXPECT_NEAR(m.mass, 1.0, 1e-9);
}

TEST(ControllerChunk, BadChunksKeepTheDefaults) {
    DYNController source;
    Describe(source);
    const std::string good = Saved(source);
    DYNController composite;
    composite.CreateCompositeBody();
    composite.AddCompositeSphere(1.0f, {0.0f, 0.0f, 0.0f});
    const std::string compositeBytes = Saved(composite);

    struct Case {
        const char* name;
        std::string bytes;
        bool loads;
    };
    std::string nanMass = good;
    // Offset 43 is the mass, and the four bytes are a quiet NaN in little-endian order. The length
    // is given because the text starts with zero bytes, which would otherwise end it.
    nanMass.replace(4 + 1 + 12 + 12 + 12 + 2, 4, std::string("\x00\x00\xC0\x7F", 4));
    std::string zeroRadius = good;
    zeroRadius.replace(4 + 1, 4, std::string(4, '\0'));
    // Count 0xFFFF: capped by the bytes left, then the fields run short.
    std::string hugeCount = compositeBytes;
    hugeCount.replace(4 + 13, 2, std::string("\xFF\xFF", 2));
    // An unknown geometry kind is skipped.
    std::string unknownKind = compositeBytes;
    unknownKind[4 + 13 + 2 + 4] = 9;
    // The failing rows stop at different depths: 3 bytes can't hold the size, 56 bytes are left
    // where 127 are promised, and a payload of 40 ends one byte into the mass, after 39 bytes of
    // earlier fields.
    const Case cases[] = {
        {"no room for the chunk", good.substr(0, 3), false},
        {"chunk longer than the file", good.substr(0, 60), false},
        {"fields end early", ChunkBytes(good.substr(4, 40)), false},
        {"huge geometry count", hugeCount, false},
        {"unknown geometry kind", unknownKind, true},
        {"NaN mass", nanMass, true},
        {"zero radius", zeroRadius, true},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        DYNController c;
        LogRecorder log;
        EXPECT_EQ(LoadInto(c, test.bytes, 50), test.loads);
        if (!test.loads) {
            // Some fields had already been read when the short chunk ran out, yet none of them may
            // remain: a failed load leaves no half-filled controller.
            EXPECT_EQ(c.GetBodyType(), 0u);
            EXPECT_EQ(c.GetFriction(), 1.0f);
            EXPECT_EQ(c.GetMass(), 75.0f);
            ASSERT_FALSE(log.Lines().empty());
            EXPECT_EQ(log.Lines().back().level, LogRecorder::kError);
        } else {
            EXPECT_FALSE(log.Lines().empty()) << "a warning names the refused value";
        }
    }

    // The same controller takes three loads in a row, so each must start from the defaults. The
    // refused radius falls back to 1, and the composite with its one geometry skipped is still a
    // composite, with a count of 0.
    DYNController c;
    ASSERT_TRUE(LoadInto(c, nanMass, 50));
    EXPECT_EQ(c.GetMass(), 75.0f);
    EXPECT_EQ(c.GetFriction(), 0.5f) << "the other fields are read";
    ASSERT_TRUE(LoadInto(c, zeroRadius, 50));
    EXPECT_EQ(c.GetShapeSize().x, 1.0f);
    ASSERT_TRUE(LoadInto(c, unknownKind, 50));
    EXPECT_EQ(c.GetBodyType(), DYNController::kBodyComposite);
    EXPECT_EQ(c.GetCompositeGeometryCount(), 0u);
}

}  // namespace
