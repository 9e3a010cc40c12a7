// Particle system files and setters: golden bytes, old versions, textures,
// cut files, setter conversions.

#include <cmath>
#include <string>

#include "EngineCore/LowLevel/Graphics/GFXParticleSystem.h"
#include "GFXMaterialFixture.h"
#include "support/ByteHelpers.h"
#include "support/ParticleFileWriter.h"

namespace {

using material_test::MaterialFixture;

// Each test puts .par bytes into a temporary Resources/Particles folder and loads them back by
// name, so the name passed to Write must equal the one set on the system.
class ParticleSystemFixture : public MaterialFixture {
protected:
    void SetUp() override {
        MaterialFixture::SetUp();
        // An ofstream does not create missing folders, so without this step Write would fail
        // silently and each load would see no file.
        std::filesystem::create_directories(mDir.Path() / "Resources" / "Particles");
    }
    std::filesystem::path ParPath(const std::string& name) const {
        return mDir.Path() / "Resources" / "Particles" / (name + ".par");
    }
    void Write(const std::string& name, const std::string& bytes) const {
        // The stream is a temporary: it is flushed and closed at the end of this statement, before
        // a Load can read the file. Binary mode keeps a byte such as 0x0A from being translated on
        // Windows.
        std::ofstream(ParPath(name), std::ios::binary) << bytes;
    }
    // A new system named `name`, loaded from its file.
    GFXParticleSystem* LoadNew(const std::string& name, bool* loaded = nullptr) {
        // The system is returned even when its load fails, so that a test can check what a failed
        // load left behind. The caller has to Release it.
        GFXParticleSystem* s = Make<GFXParticleSystem>("");
        s->SetName(String(name.c_str()));
        const bool ok = s->Load();
        if (loaded != nullptr) {
            *loaded = ok;
        }
        return s;
    }
};

TEST_F(ParticleSystemFixture, FactoryMakesDefaults) {
    GFXParticleSystem* s = static_cast<GFXParticleSystem*>(GFXParticleSystem::Allocate());
    ASSERT_NE(s, nullptr);
    EXPECT_TRUE(s->HasFlag(Resource::kFlagSavable));
    EXPECT_EQ(s->GetSystemFlags(), GFXParticleSystem::kFlagAutoStart);
    EXPECT_EQ(s->GetTexture(), nullptr);
    EXPECT_EQ(s->GetReservedByte(), 127u);
    EXPECT_EQ(s->GetMaxParticles(), 128u);
    EXPECT_EQ(s->GetInitialFill(), 128u);
    EXPECT_EQ(s->GetRotationSpeed(), 0u);
    // 85 and 170 are one and two thirds of 255, so the two default keys split the byte range
    // evenly.
    EXPECT_EQ(s->GetColourKey1Position(), 85u);
    EXPECT_EQ(s->GetColourKey2Position(), 170u);
    EXPECT_EQ(s->GetColour(0), 0xFFFF22FFu);
    EXPECT_EQ(s->GetColour(3), 0x00000000u);
    EXPECT_EQ(s->GetSize(0), 0.1f);
    EXPECT_EQ(s->GetSize(1), 1.0f);
    EXPECT_EQ(s->GetSoftFadeDistance(), 0.5f);
    EXPECT_EQ(s->GetFrameColumns(), 1u);
    EXPECT_EQ(s->GetFrameRows(), 1u);
    EXPECT_TRUE(s->IsWorldSpace());
    // The default flags hold auto-start alone. SettersConvert shows that the synchronous flag is
    // what turns this answer to false.
    EXPECT_TRUE(s->UsesUpdaterThread());
    s->Release();
}

TEST_F(ParticleSystemFixture, SettersConvert) {
    GFXParticleSystem* s = Make<GFXParticleSystem>("");
    const float nan = std::nanf("");
    // Life is clamped to 0..1 and scaled by 255, gravity and drag to -1..1 and scaled by 127. The
    // fraction is cut towards zero: 0.5 gives 127.5 and then 127, and -0.5 gives -63.5 and then
    // -63, not -64. NaN has to come out as 0, since converting it straight to an integer is
    // undefined.
    const struct {
        float x;
        u8 fraction;
        i8 signedByte;
    } cases[] = {
        {0.5f, 127, 63},  {1.5f, 255, 127}, {1.0f, 255, 127}, {0.0f, 0, 0},
        {-1.0f, 0, -127}, {-5.0f, 0, -127}, {-0.5f, 0, -63},  {nan, 0, 0},
    };
    for (const auto& c : cases) {
        s->SetLife(c.x);
        s->SetGravity(c.x);
        s->SetDrag(c.x);
        EXPECT_EQ(s->GetLife(), c.fraction) << c.x;
        EXPECT_EQ(s->GetGravity(), c.signedByte) << c.x;
        EXPECT_EQ(s->GetDrag(), c.signedByte) << c.x;
    }
    // The three float setters have different limits. Size stays within 1..32, so 0.5 rises to 1;
    // soft fade stays within 0..32; speed stops at 0 below but lets 40 through.
    const struct {
        float x;
        float sizeMultiplier;
        float softFade;
        float speedMultiplier;
    } floats[] = {
        {0.5f, 1.0f, 0.5f, 0.5f},
        {40.0f, 32.0f, 32.0f, 40.0f},
        {-1.0f, 1.0f, 0.0f, 0.0f},
        {4.0f, 4.0f, 4.0f, 4.0f},
    };
    for (const auto& c : floats) {
        s->SetSizeMultiplier(c.x);
        s->SetSoftFadeDistance(c.x);
        s->SetSpeedMultiplier(c.x);
        EXPECT_EQ(s->GetSizeMultiplier(), c.sizeMultiplier) << c.x;
        EXPECT_EQ(s->GetSoftFadeDistance(), c.softFade) << c.x;
        EXPECT_EQ(s->GetSpeedMultiplier(), c.speedMultiplier) << c.x;
    }
    // Integer setters keep the low bits.
    s->SetMaxParticles(0x10040);
    // 0x102 does not fit in a byte and leaves 2, just as 0x10040 above loses bit 16 and reads back
    // as 0x40. Neither value is clamped to the largest one that fits.
    s->SetFrameColumns(0x102);
    s->SetEmitterShape(7);
    EXPECT_EQ(s->GetMaxParticles(), 0x40u);
    EXPECT_EQ(s->GetFrameColumns(), 2u);
    EXPECT_EQ(s->GetEmitterShape(), 7u);
    // Starting from no flags makes the final mask depend on the four setter calls below alone.
    s->SetSystemFlags(0);
    s->SetAdditive(true);
    s->SetStretchByVelocity(true);
    s->SetSynchronousUpdate(true);
    // Switching additive off again must clear its own bit and leave the two flags set after it.
    s->SetAdditive(false);
    EXPECT_EQ(s->GetSystemFlags(), GFXParticleSystem::kFlagStretchByVelocity | GFXParticleSystem::kFlagSynchronousUpdate);
    EXPECT_FALSE(s->UsesUpdaterThread());
    s->Release();
}

TEST_F(ParticleSystemFixture, CurrentFileRoundTripsToGoldenBytes) {
    // The texture has to exist before the system loads, so that the name in the file resolves to
    // this very pointer.
    GFXTexture* texture = NewTexture("spark");
    // The fields hold values that differ from one another, so a reader that swaps two neighbours
    // or skips a byte fails below.
    ParticleFileFields f = DistinctParticleFields();
    f.texture = "spark";
    const std::string original = ParticleFileBytes(11, f);
    // The last 5 is the length of "spark". A wrong total here means the writer and this test
    // disagree about the layout, which would make the later comparison meaningless.
    ASSERT_EQ(original.size(), 8u + 86u + 5u);
    Write("fire", original);
    GFXParticleSystem* s =
        static_cast<GFXParticleSystem*>(Factory()->GetResource(GFXParticleSystem::kResourceType, String("fire")));
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->GetTexture(), texture);
    EXPECT_EQ(s->GetSystemFlags(), 0x1A5Bu);
    EXPECT_EQ(s->GetEmitterShape(), 2u);
    EXPECT_EQ(s->GetShapeParameter(0), 0.25f);
    EXPECT_EQ(s->GetShapeParameter(1), 3.5f);
    EXPECT_EQ(s->GetShapeParameter(2), -7.0f);
    EXPECT_EQ(s->GetMaxParticles(), 300u);
    // The file holds 11 to 16 for these six in this order, so the loop can compare with 11 + i and
    // print the index of a misplaced one.
    const u8 emission[] = {s->GetInitialFill(), s->GetEmissionRate(), s->GetSpeed(),
                           s->GetSpeedRandomness(), s->GetLife(), s->GetLifeRandomness()};
    for (u32 i = 0; i < 6; ++i) {
        EXPECT_EQ(emission[i], 11u + i) << i;
    }
    // Gravity is a signed byte; read as unsigned, the same bits would give 156.
    EXPECT_EQ(s->GetGravity(), -100);
    EXPECT_EQ(s->GetGravityRandomness(), 21u);
    EXPECT_EQ(s->GetDrag(), 55);
    EXPECT_EQ(s->GetColourKey1Position(), 31u);
    EXPECT_EQ(s->GetColourKey2Position(), 201u);
    EXPECT_EQ(s->GetColour(0), 0x11223344u);
    EXPECT_EQ(s->GetColour(3), 0xDDEEFF01u);
    EXPECT_EQ(s->GetSize(2), 2.5f);
    EXPECT_EQ(s->GetSizeMultiplier(), 2.0f);
    EXPECT_EQ(s->GetReservedByte2(), 41u);
    EXPECT_EQ(s->GetRotationSpeed(), 42u);
    EXPECT_EQ(s->GetRotationSpeedRandomness(), 43u);
    EXPECT_EQ(s->GetReservedByte(), 44u);
    EXPECT_EQ(s->GetSizeRandomness(), 45u);
    EXPECT_EQ(s->GetSoftFadeDistance(), 6.0f);
    EXPECT_EQ(s->GetSpeedMultiplier(), 1.25f);
    // Rows and columns differ, so exchanging them would show.
    EXPECT_EQ(s->GetFrameRows(), 3u);
    EXPECT_EQ(s->GetFrameColumns(), 5u);
    EXPECT_EQ(s->GetForceRandomness(), 46u);
    // Save writes over the file that was loaded. Equal bytes afterwards mean that the reserved
    // fields survived as well, not just those with a meaning to the system.
    ASSERT_TRUE(s->Save());
    EXPECT_EQ(UpperHex(TempDir::Read(ParPath("fire").string())), UpperHex(original));

    // The result tells whether something was added. The first call adds the texture, the second
    // finds it already listed, and the third asks for the system's own type, which it does not
    // report about itself. The count therefore stays at 1.
    ResourceReferenceList list;
    EXPECT_TRUE(s->CollectDependencies(Resource::kAllTypes, list, false, 0));
    EXPECT_FALSE(s->CollectDependencies(GFXTexture::kType, list, false, 0));  // already listed
    EXPECT_FALSE(s->CollectDependencies(GFXParticleSystem::kResourceType, list, false, 0));
    ASSERT_EQ(list.GetCount(), 1u);
    EXPECT_EQ(list[0].type, GFXTexture::kType);
    s->Release();
    texture->Release();
}

TEST_F(ParticleSystemFixture, OlderVersions) {
    // Shape parameters before version 3 come from the shape; the file's
    // fields after the texture keep the system's values.
    const struct {
        u8 version;
        u8 shape;
        // -1.5707964 is minus half of pi and 0.3926991 is pi / 8. They are compared exactly, so
        // the loader must produce the same floats.
        float p0;
        float p1;
    } shapes[] = {
        {2, GFXParticleSystem::kShapeDisc, -1.5707964f, 50.0f},
        {0, GFXParticleSystem::kShapeCone, 0.3926991f, 9.0f},
        {1, GFXParticleSystem::kShapeRing, -1.5707964f, 7.0f},
        {2, GFXParticleSystem::kShapeSphere, -1.0f, 10.0f},
        {2, GFXParticleSystem::kShapeLine, 8.0f, 9.0f},
        {3, GFXParticleSystem::kShapeDisc, 0.25f, 3.5f},
    };
    for (const auto& c : shapes) {
        ParticleFileFields f = DistinctParticleFields();
        f.emitterShape = c.shape;
        Write("old", ParticleFileBytes(c.version, f));
        GFXParticleSystem* s = Make<GFXParticleSystem>("");
        s->SetName(String("old"));
        // 8 and 9 mark what the load leaves alone. The old cone replaces the first and keeps 9,
        // the line keeps both, and version 3 takes 0.25 and 3.5 from the file.
        s->SetShapeParameter(0, 8.0f);
        s->SetShapeParameter(1, 9.0f);
        s->SetSizeMultiplier(3.0f);
        ASSERT_TRUE(s->Load()) << int(c.version);
        EXPECT_EQ(s->GetShapeParameter(0), c.p0) << int(c.version) << " " << int(c.shape);
        EXPECT_EQ(s->GetShapeParameter(1), c.p1) << int(c.version) << " " << int(c.shape);
        // The field set used for the round trip holds 2 here, so 3 shows that none of these old
        // versions touches the multiplier.
        EXPECT_EQ(s->GetSizeMultiplier(), 3.0f);
        EXPECT_EQ(s->GetReservedByte(), 127u);
        s->Release();
    }
    // Versions 0 and 1 start on their own; later ones keep their flags.
    const struct {
        u8 version;
        // The file stores 0x1 each time; loading version 0 or 1 adds bit 0x4 and so gives 0x5.
        u32 flags;
    } starts[] = {{0, 0x5}, {1, 0x5}, {2, 0x1}, {11, 0x1}};
    for (const auto& c : starts) {
        ParticleFileFields f;
        f.flags = 0x1;
        Write("start", ParticleFileBytes(c.version, f));
        bool loaded = false;
        GFXParticleSystem* s = LoadNew("start", &loaded);
        EXPECT_TRUE(loaded);
        EXPECT_EQ(s->GetSystemFlags(), c.flags) << int(c.version);
        s->Release();
    }
}

TEST_F(ParticleSystemFixture, TextureNames) {
    GFXTexture* current = NewTexture("current");
    GFXTexture* other = NewTexture("other");
    const struct {
        const char* name;
        GFXTexture* expected;
    } cases[] = {
        {"missing", nullptr},
        {"../../etc/passwd", nullptr},
        {"", current},  // an empty name keeps the texture
        {"other", other},
    };
    for (const auto& c : cases) {
        ParticleFileFields f;
        f.texture = c.name;
        Write("t", ParticleFileBytes(11, f));
        GFXParticleSystem* s = Make<GFXParticleSystem>("");
        s->SetName(String("t"));
        // Setting a texture before the load separates a name that clears it from a name that keeps
        // it.
        s->SetTexture(current);
        // A texture that cannot be found does not fail the load: the system loads and is left
        // without one.
        EXPECT_TRUE(s->Load()) << c.name;
        EXPECT_EQ(s->GetTexture(), c.expected) << c.name;
        s->Release();
    }
    // Reload drops the texture first.
    Write("t", ParticleFileBytes(11, ParticleFileFields()));
    GFXParticleSystem* s = Make<GFXParticleSystem>("");
    s->SetName(String("t"));
    s->SetTexture(current);
    // Load with an empty name would have kept this texture, as the table above shows; Reload must
    // not.
    EXPECT_TRUE(s->Reload());
    EXPECT_EQ(s->GetTexture(), nullptr);
    s->Release();
    current->Release();
    other->Release();
}

TEST_F(ParticleSystemFixture, BadFilesChangeNothing) {
    const std::string whole = ParticleFileBytes(11, DistinctParticleFields());
    std::string newer = whole;
    // Byte 7, the last of the 8 header bytes, carries the version, and 12 is one above the version
    // written here.
    newer[7] = 12;
    // The second case lacks just its final byte, so nearly all fields are readable. The defaults
    // checked below must still be in place: nothing read before the cut may reach the system.
    const std::string cases[] = {whole.substr(0, 20), whole.substr(0, whole.size() - 1), newer, ""};
    for (const std::string& bytes : cases) {
        Write("bad", bytes);
        // Starting at true means the check fails if LoadNew does not write the result.
        bool loaded = true;
        GFXParticleSystem* s = LoadNew("bad", &loaded);
        EXPECT_FALSE(loaded) << bytes.size();
        // The file holds 300 here, so 128 can only be the default.
        EXPECT_EQ(s->GetMaxParticles(), 128u);
        EXPECT_EQ(s->GetSystemFlags(), GFXParticleSystem::kFlagAutoStart);
        EXPECT_EQ(s->GetColour(0), 0xFFFF22FFu);
        s->Release();
    }
}

}  // namespace
