// The sample's tornado and tempest objects read back through the engine's
// loaders: the launchers with their sensors, the tempest's mesh and wind,
// the funnels with their rings, the dust over the scene, the wind
// textures and maps, and the names the two models find them by.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EngineCore/HighLevel/AI/AIModelManager.h"
#include "EngineCore/HighLevel/Object/ObjectAttributes/ObjectGroupAttributes.h"
#include "EngineCore/HighLevel/Object/ObjectAttributes/ObjectSensorAttributes.h"
#include "EngineCore/LowLevel/Graphics/GFXPixelMap.h"
#include "EngineCore/LowLevel/Graphics/GFXTexture.h"
#include "SampleObjectModels.h"
#include "powers/PowerTempestAI.h"
#include "support/ModelDefaults.h"
#include "support/PowerPlayfield.h"

namespace {

using Strings = std::vector<std::string>;

// Adds the generated bytes of the files to the base fixture, so a test can both load an object
// through the engine and look at a raw file. The bytes are matched to the base's paths by index
// alone.
class SampleAirPowers : public SampleObjectModels {
protected:
    void SetUp() override {
        WriteFiles(&sample_pack::AirPowerFiles);
        std::string error;
        // The generator runs a second time here, after WriteFiles has been given the same
        // function. BytesOf is right only while each call yields the same files in the same order.
        // The bytes are copied because the returned list ends with the loop.
        for (const auto& [path, bytes] : sample_pack::AirPowerFiles(&error)) {
            mBytes.push_back(bytes);
        }
    }
    // Finds the index of the path in mPaths and gives the entry of mBytes at that index. The
    // pointer leads into mBytes, so it holds only until that vector changes. An unknown path gives
    // null, which the callers assert on before they read.
    const std::vector<u8>* BytesOf(const std::string& path) const {
        for (size_t i = 0; i < mPaths.size() && i < mBytes.size(); ++i) {
            if (mPaths[i] == path) {
                return &mBytes[i];
            }
        }
        return nullptr;
    }
    // Gives the sensor only when there is exactly one. A null object, an object without sensor
    // attributes and a count of zero or two all give null, so one ASSERT_NE in the caller covers
    // every case.
    static const SensorRecord* OnlySensor(const Object* object) {
        const auto* sensors =
            object != nullptr ? static_cast<ObjectSensorAttributes*>(object->GetAttributes(Object::kAttributeSensor))
                              : nullptr;
        return sensors != nullptr && sensors->GetSensorCount() == 1 ? sensors->GetSensorAt(0) : nullptr;
    }

    // Entry i holds the content of the file named by mPaths[i].
    std::vector<std::vector<u8>> mBytes;
};

// Flattens the default items of one model variable to text, so that numbers and strings compare
// against one list. An unknown model, an unknown variable and a variable without items all give an
// empty list.
Strings DefaultItemTexts(const model_defaults::Defaults& defaults, const char* model, const char* variable) {
    Strings texts;
    const model_defaults::Model* found = model_defaults::Find(defaults, model);
    // The conditional yields a temporary copy of the variables, or an empty list when the model is
    // not found. The loop keeps that temporary alive, and only copied strings leave it.
    for (const model_defaults::Variable& v : found != nullptr ? found->variables : decltype(found->variables){}) {
        if (v.name == variable) {
            for (const model_defaults::Item& item : v.items) {
                // Items of type 1 are numbers and lose their fraction: 4.0 becomes "4" and 2.7
                // becomes "2". Other types give their text as it stands.
                texts.push_back(item.type == 1 ? std::to_string(static_cast<int>(item.number)) : item.text);
            }
        }
    }
    return texts;
}

TEST_F(SampleAirPowers, WritesTheAirFilesAtTheirPackPathsUnderTheNamesTheModelsUse) {
    // The comparison covers order as well as content, so a file added to the generator or moved
    // within it has to be changed here too.
    EXPECT_EQ(mPaths,
              (Strings{"Models/RT_Power_Tornado.mdo", "Models/RT_Power_Tempest.mdo", "Models/PowerTornado_Level1.mdo",
                       "Models/PowerTornado_Level2.mdo", "Models/PowerTornado_Level3.mdo",
                       "Models/PowerTempest_GlobalParticles.mdo", "Resources/Meshes/PowerTornado_Funnel.msh",
                       "Resources/Materials/PowerTornado_Funnel.mat", "Resources/Meshes/PowerTornado_Ring.msh",
                       "Resources/Materials/PowerTornado_Ring.mat", "Resources/Meshes/PowerTempest_Box.msh",
                       "Resources/Materials/PowerTempest_Box.mat", "Resources/Particles/PowerTempest_Wind.par",
                       "Resources/Particles/PowerTempest_Dust.par", "Resources/Textures/FX_Tempest_Top.tga",
                       "Resources/Textures/FX_Tempest_Side.tga", "Resources/PixelMaps/PM_Tempest_Top.pmp",
                       "Resources/PixelMaps/PM_Tempest_Side.pmp"}));
    model_defaults::Defaults defaults;
    std::string error;
    ASSERT_TRUE(model_defaults::Load(&defaults, &error)) << error;
    EXPECT_EQ(DefaultItemTexts(defaults, "PowerTornado", "tTornadoMeshModelNameLevel"),
              Strings(std::begin(sample_pack::kTornadoLevels), std::end(sample_pack::kTornadoLevels)));
    // The ring counts are the tornado's set-up's own: none come with the data.
    EXPECT_EQ(DefaultItemTexts(defaults, "PowerTornado", "tTornadoNbRings"), Strings{});
    EXPECT_EQ(DefaultItemTexts(defaults, "PowerTempestAI", "sGlobalParticlesModelName"),
              Strings{sample_pack::kTempestGlobalParticlesModel});
    EXPECT_EQ(DefaultItemTexts(defaults, "PowerTempestAI", "sVelocityXZMapName"), Strings{sample_pack::kTempestTopMap});
    EXPECT_EQ(DefaultItemTexts(defaults, "PowerTempestAI", "sVelocityYMapName"), Strings{sample_pack::kTempestSideMap});
}

TEST_F(SampleAirPowers, TheLaunchersRunTheirModelsOverTheirSensorsAndTheTempestsParts) {
    for (const sample_pack::AirLauncher& launcher : sample_pack::kAirLaunchers) {
        SCOPED_TRACE(launcher.model);
        Object* made = Make(launcher.model);
        ASSERT_NE(made, nullptr);
        EXPECT_EQ(Carried(made), Strings{launcher.carried});
        const ObjectGroupAttributes* group = made->GetGroupAttributes();
        ASSERT_NE(group, nullptr);
        const bool tempest = std::string(launcher.carried) == "PowerTempestAI";
        // The child order is fixed: the sensor is child 0 in both launchers, and the tempest adds
        // its mesh as child 1 and its wind group as child 2. Asserting the count first keeps the
        // GetChildAt calls below in range.
        ASSERT_EQ(group->GetChildCount(), tempest ? 3u : 1u);
        const Object* sensorObject = group->GetChildAt(0);
        EXPECT_EQ(Carried(sensorObject), Strings{"PowerGeneric_ImpactSensorAI"});
        const SensorRecord* sensor = OnlySensor(sensorObject);
        ASSERT_NE(sensor, nullptr);
        if (tempest) {
            EXPECT_EQ(sensor->shape, SensorRecord::kShapeBox);
            EXPECT_EQ(MeshName(group->GetChildAt(1)), sample_pack::kTempestMeshName);
            const ObjectGroupAttributes* particles = group->GetChildAt(2)->GetGroupAttributes();
            ASSERT_NE(particles, nullptr);
            ASSERT_EQ(particles->GetChildCount(), 1u);
            EXPECT_EQ(Emitters(particles->GetChildAt(0)), Strings{sample_pack::kTempestWindParticlesName});
        } else {
            EXPECT_EQ(sensor->shape, SensorRecord::kShapeSphere);
            EXPECT_FLOAT_EQ(sensor->radius, sample_pack::kTornadoSensorRadius);
        }
        // The group, child and sensor pointers used above belong to this object, so the release
        // comes after the last check on them.
        made->Release();
    }
    Object* dust = Make(sample_pack::kTempestGlobalParticlesModel);
    ASSERT_NE(dust, nullptr);
    const ObjectGroupAttributes* dustGroup = dust->GetGroupAttributes();
    ASSERT_NE(dustGroup, nullptr);
    ASSERT_EQ(dustGroup->GetChildCount(), 1u);
    EXPECT_EQ(Emitters(dustGroup->GetChildAt(0)), Strings{sample_pack::kTempestDustParticlesName});
    dust->Release();
}

// Walks funnel, ring group, ring and emitter in turn. kTornadoLevels and kTornadoRings are
// parallel arrays: the model at index 1 must have the ring count at index 1, so a new level needs
// an entry in both.
TEST_F(SampleAirPowers, EachFunnelHasItsLevelsRings) {
    for (size_t level = 0; level < std::size(sample_pack::kTornadoLevels); ++level) {
        SCOPED_TRACE(sample_pack::kTornadoLevels[level]);
        Object* funnel = Make(sample_pack::kTornadoLevels[level]);
        ASSERT_NE(funnel, nullptr);
        EXPECT_EQ(MeshName(funnel), sample_pack::kTornadoFunnelMeshName);
        const ObjectGroupAttributes* funnelGroup = funnel->GetGroupAttributes();
        ASSERT_NE(funnelGroup, nullptr);
        ASSERT_EQ(funnelGroup->GetChildCount(), 1u);
        // The first child groups the rings; each ring's first child spins
        // its wind.
        const ObjectGroupAttributes* group = funnelGroup->GetChildAt(0)->GetGroupAttributes();
        ASSERT_NE(group, nullptr);
        ASSERT_EQ(group->GetChildCount(), sample_pack::kTornadoRings[level]);
        for (u32 i = 0; i < group->GetChildCount(); ++i) {
            EXPECT_EQ(MeshName(group->GetChildAt(i)), sample_pack::kTornadoRingMeshName);
            const ObjectGroupAttributes* ring = group->GetChildAt(i)->GetGroupAttributes();
            ASSERT_NE(ring, nullptr);
            ASSERT_EQ(ring->GetChildCount(), 1u);
            EXPECT_EQ(Emitters(ring->GetChildAt(0)), Strings{sample_pack::kTempestWindParticlesName});
        }
        funnel->Release();
    }
}

// The maps hold their size; the textures a vortex: the top view's wind
// right of the centre blows along +z, left of it along -z; the side view's
// rises in the middle column and sinks at the edges.
TEST_F(SampleAirPowers, TheWindMapsAreSixtyFourSquareAndTheTexturesAVortex) {
    for (const char* map : {sample_pack::kTempestTopMap, sample_pack::kTempestSideMap}) {
        const std::vector<u8>* bytes = BytesOf(std::string("Resources/PixelMaps/") + map + ".pmp");
        ASSERT_NE(bytes, nullptr) << map;
        // The engine's header (the format tag after its length), then the
        // reserved word and the size.
        EXPECT_EQ(*bytes, (std::vector<u8>{3, 0, 0, 0, 'N', 'c', 'X', GFXPixelMap::kVersion, 0, 0, 0, 0, 64, 0, 64, 0}))
            << map;
    }
    const std::vector<u8>* top = BytesOf("Resources/Textures/FX_Tempest_Top.tga");
    const std::vector<u8>* side = BytesOf("Resources/Textures/FX_Tempest_Side.tga");
    ASSERT_NE(top, nullptr);
    ASSERT_NE(side, nullptr);
    // An 18-byte TGA header and four bytes for each of 64 by 64 pixels make 16402 bytes. The
    // lookup below does no range check of its own and relies on this size.
    ASSERT_EQ(top->size(), 18u + 64u * 64u * 4u);
    ASSERT_EQ(side->size(), top->size());
    // TGA pixels: blue, green, red, alpha from the top row.
    const auto at = [](const std::vector<u8>& tga, int x, int y, int channel) {
        // Pixel (60, 32), channel 1 lies at 18 + (32 * 64 + 60) * 4 + 1 = 8451.
        return static_cast<int>(tga[18 + static_cast<size_t>((y * 64 + x) * 4 + channel)]);
    };
    // The bounds lie well to either side of the middle of the byte range, so the checks fix the
    // direction of the wind at a point without tying the test to exact strengths.
    EXPECT_GT(at(*top, 60, 32, 1), 200);  // green (z) up right of the centre
    EXPECT_LT(at(*top, 3, 32, 1), 60);    // and down left of it
    EXPECT_GT(at(*top, 32, 3, 2), 180);   // red (x) along +x above it
    // In the side view the red channel carries the rise and fall: high in middle column 32, low at
    // edge column 1 of the same row.
    EXPECT_GT(at(*side, 32, 10, 2), 200);
    EXPECT_LT(at(*side, 1, 10, 2), 60);
    EXPECT_EQ(at(*top, 10, 10, 3), 255);
}

// The tempest's copy of the top view's texture onto a pixel map of the
// engine, on the flow host's headless device: every pixel lands.
TEST(SampleTempestWindMap, TheTopTextureLandsOnARealPixelMapPixelForPixel) {
    PowerPlayfield field;
    ASSERT_TRUE(field.flow.SetViewport(64, 64));
    TempDir dir;
    Kernel* kernel = Kernel::GetInstance();
    // The kernel is a single shared instance, so its root folder is kept here and put back at the
    // end for the tests that follow.
    const String previousRoot(kernel->GetRootFolder());
    kernel->SetRootFolder(String((dir.Path().string() + "/").c_str()));
    const std::vector<u8> tga = sample_pack::TempestTextureBytes(true);
    std::filesystem::create_directories(dir.Path() / "Resources" / "Textures");
    // The texture goes under the temporary root at its pack path, because the copy below is given
    // only the texture's name.
    dir.Write(std::string("Resources/Textures/") + sample_pack::kTempestTopTexture + ".tga",
              std::string(tga.begin(), tga.end()));
    // Lets the resource factory create textures while this test runs. The registration is undone
    // at the end with a null allocator.
    ResourceFactory::RegisterClass(GFXTexture::kType, &GFXTexture::Allocate);
    auto* map = static_cast<GFXPixelMap*>(GFXPixelMap::Allocate());
    ASSERT_NE(map, nullptr);
    // The map gets its full size before the model copies into it and before the pixels are read
    // back.
    EXPECT_TRUE(map->Resize(sample_pack::kTempestMapSide, sample_pack::kTempestMapSide));
    Object* tempest = field.MakeWithModel(0x500, "PowerTempestAI");
    field.flow.Tick();
    // Drops the lines logged by the set-up and the first tick, so the log check at the end looks
    // at what follows.
    field.ClearLog();
    std::vector<std::array<float, 4>> read;
    // The copy and the reads run in the tempest's model context. The handle wraps the map itself,
    // so the map is released only after this block.
    field.RunAs(tempest, "PowerTempestAI", [&] {
        const OVXX::AIVariable handle = field.flow.Host().H(AIModelManager::kHandlePixelMap, map);
        PowerTempestAI m;
        m.copyTextureToPixelMap(handle, OVXX::S(sample_pack::kTempestTopTexture));
        // Rows form the outer loop, so pixel (x, y) ends up at read[y * 64 + x], the index used in
        // the comparison below.
        for (u16 y = 0; y < sample_pack::kTempestMapSide; ++y) {
            for (u16 x = 0; x < sample_pack::kTempestMapSide; ++x) {
                const OVXX::AIResults<4> p = OVXX::pixelmap.getPixel(handle, OVXX::N(x), OVXX::N(y));
                read.push_back({p[0].ToNumber(), p[1].ToNumber(), p[2].ToNumber(), p[3].ToNumber()});
            }
        }
    });
    // Also fails if the block above never ran, before the loops index into an empty list.
    ASSERT_EQ(read.size(), size_t{64} * 64);
    // TGA pixels are blue, green, red, alpha, stored from the top row; the
    // map's row 0 is the image's bottom row.
    int wrong = 0;
    const int side = sample_pack::kTempestMapSide;
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x) {
            // Flips the row: map pixel (0, 0) is compared with stored row 63, at byte 18 + 63 * 64
            // * 4 = 16146, and map row 63 with the first stored row, at byte 18.
            const u8* t = &tga[18 + static_cast<size_t>(((side - 1 - y) * side + x) * 4)];
            // Reorders the stored bytes to red, green, blue, alpha, the order getPixel returns.
            // Whole numbers from 0 to 255 are exact as floats, so the plain equality below needs
            // no tolerance.
            const std::array<float, 4> want = {static_cast<float>(t[2]), static_cast<float>(t[1]),
                                               static_cast<float>(t[0]), static_cast<float>(t[3])};
            // Mismatches are counted, so a wrong flip or channel order reports one number instead
            // of up to 4096 failures.
            wrong += read[static_cast<size_t>(y * side + x)] == want ? 0 : 1;
        }
    }
    EXPECT_EQ(wrong, 0);
    // The copy itself warns of nothing (the bare tempest's set-up may).
    for (const std::string& line : field.Log(1)) {
        EXPECT_EQ(line.find("pixelmap"), std::string::npos) << line;
    }
    map->Release();
    ResourceFactory::RegisterClass(GFXTexture::kType, nullptr);
    kernel->SetRootFolder(previousRoot);
}

}  // namespace
