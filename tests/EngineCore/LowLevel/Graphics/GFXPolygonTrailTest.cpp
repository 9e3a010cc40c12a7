// Polygon trail files: defaults, golden bytes, texture names, cut files.

#include <string>

#include "EngineCore/LowLevel/Graphics/GFXPolygonTrail.h"
#include "GFXMaterialFixture.h"
#include "support/ByteHelpers.h"

namespace {

using material_test::MaterialFixture;

// Checks polygon trail resources both in memory and through their files on disk. The fixture
// builds a complete file image byte by byte, so a test can write it, load it and compare the
// outcome against values it chose itself. Loading goes either through the resource factory, by
// name, or directly on an object whose name has been set, which exposes the success result. Each
// test releases the trails and textures it obtained.
class TrailFixture : public MaterialFixture {
protected:
    void SetUp() override {
        MaterialFixture::SetUp();
        std::filesystem::create_directories(mDir.Path() / "Resources" / "Trails");
    }
    std::filesystem::path TraPath(const std::string& name) const {
        return mDir.Path() / "Resources" / "Trails" / (name + ".tra");
    }
    GFXPolygonTrail* Load(const std::string& name) {
        return static_cast<GFXPolygonTrail*>(
            Factory()->GetResource(GFXPolygonTrail::kResourceType, String(name.c_str())));
    }
    // Header "NcX" version 1, then the fields.
    static std::string File(u32 flags, const std::string& texture) {
        // The 3 is a little-endian length in front of the three characters, and the final byte is
        // the version: 8 bytes in all.
        std::string b = LiteralBytes("\x03\0\0\0NcX\x01");
        AppendU32LE(b, flags);
        b += LiteralBytes("\x40\x00");  // MaxSections 64
        AppendFloatLE(b, 2.0f);          // SectionLifeTime
        b += '\x33';                     // MiddlePosition
        AppendFloatLE(b, 0.05f);         // SectionPeriod
        AppendU32LE(b, 0x11223344u);
        AppendU32LE(b, 0x55667788u);
        AppendU32LE(b, 0x99AABBCCu);
        AppendFloatLE(b, 0.5f);
        AppendLengthAndText(b, texture);
        return b;
    }
};

TEST_F(TrailFixture, DefaultsAndMiddlePosition) {
    GFXPolygonTrail* t = Make<GFXPolygonTrail>("");
    EXPECT_EQ(t->GetTrailFlags(), 0u);
    EXPECT_EQ(t->GetTexture(), nullptr);
    EXPECT_EQ(t->GetStartColor(), 0x80808080u);
    EXPECT_EQ(t->GetMiddleColor(), 0x80808040u);
    EXPECT_EQ(t->GetEndColor(), 0x80808000u);
    EXPECT_EQ(t->GetEndWidth(), 0.0f);
    EXPECT_EQ(t->GetSectionPeriod(), 0.1f);
    EXPECT_EQ(t->GetMaxSections(), 32u);
    EXPECT_EQ(t->GetMiddlePosition(), 127u);
    EXPECT_EQ(t->GetSectionLifeTime(), 1.0f);
    const struct {
        float value;
        u8 stored;
    } cases[] = {{0.5f, 127}, {0.0f, 0}, {1.0f, 255}, {-1.0f, 0}, {7.0f, 255}};
    for (const auto& c : cases) {
        t->SetMiddlePosition(c.value);
        EXPECT_EQ(t->GetMiddlePosition(), c.stored) << c.value;
    }
    t->SetAdditiveBlending(true);
    t->SetAutoStart(true);
    // Clearing one flag must leave the other set.
    t->SetAdditiveBlending(false);
    EXPECT_EQ(t->GetTrailFlags(), GFXPolygonTrail::kFlagAutoStart);
    t->Release();
}

TEST_F(TrailFixture, FileRoundTripsToGoldenBytes) {
    GFXTexture* texture = NewTexture("spark");
    // The texture has to be registered before the load, because the file holds only its name.
    Factory()->RegisterResource(texture);
    const std::string original = File(0x5, "spark");
    // The fixed fields take 4 + 2 + 4 + 1 + 4 + 12 + 4 bytes, and the texture's length prefix 4
    // more, which makes 35.
    ASSERT_EQ(original.size(), 8u + 35u + 5u);
    std::ofstream(TraPath("fire"), std::ios::binary) << original;
    GFXPolygonTrail* t = Load("fire");
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->GetTexture(), texture);
    EXPECT_EQ(t->GetMaxSections(), 64u);
    EXPECT_EQ(t->GetMiddlePosition(), 0x33u);
    EXPECT_EQ(t->GetStartColor(), 0x11223344u);
    ASSERT_TRUE(t->Save());
    EXPECT_EQ(UpperHex(TempDir::Read(TraPath("fire").string())), UpperHex(original));
    t->Release();
    texture->Release();
}

TEST_F(TrailFixture, BadFiles) {
    // An unsafe or missing texture name loads the trail without a texture.
    for (const char* name : {"../../etc/passwd", "missing"}) {
        std::ofstream(TraPath("t"), std::ios::binary) << File(0, name);
        GFXPolygonTrail* t = Make<GFXPolygonTrail>("");
        t->SetName(String("t"));
        EXPECT_TRUE(t->Load()) << name;
        EXPECT_EQ(t->GetTexture(), nullptr) << name;
        t->Release();
    }
    // A file cut inside its fields fails.
    std::ofstream(TraPath("cut"), std::ios::binary) << File(0, "").substr(0, 20);
    // Twenty bytes end one byte into SectionPeriod: 8 of header, then 4 + 2 + 4 + 1 of whole
    // fields.
    GFXPolygonTrail* t = Make<GFXPolygonTrail>("");
    t->SetName(String("cut"));
    EXPECT_FALSE(t->Load());
    t->Release();
}

}  // namespace
