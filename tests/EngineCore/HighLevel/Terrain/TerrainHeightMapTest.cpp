/*
 * Checks the height map resource through the resource system: maps are made by the factory under a
 * name, saved to or loaded from a temporary resource folder, and compared with bytes from a
 * separate writer. The fixture registers the class before each test and keeps the maps that the
 * tests request, releasing them at the end. The remaining cases cover sampling, ranges, resizing,
 * a newer file version, bad files and refused memory.
 */
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "EngineCore/HighLevel/Terrain/TerrainHeightMap.h"
#include "support/ByteHelpers.h"
#include "support/LogRecorder.h"
#include "support/RefusingAllocator.h"
#include "support/TerrainWriter.h"
#include "support/TestResources.h"

namespace tw = terrain_writer;

namespace {

// Named after the suite; the resource class is ::TerrainHeightMap.
class TerrainHeightMap : public test_resources::ResourceFixture {
protected:
    void SetUp() override {
        ResourceFixture::SetUp();
        // The factory can make maps of this type only while a create function is registered;
        // TearDown sets it back to null so the registration does not outlast the test.
        ResourceFactory::RegisterClass(::TerrainHeightMap::kType, &::TerrainHeightMap::CreateResource);
        std::filesystem::create_directories(mDir.Path() / "Resources/HeightMaps");
    }
    void TearDown() override {
        ResourceFactory::RegisterClass(::TerrainHeightMap::kType, nullptr);
        ResourceFixture::TearDown();
    }
    // A registered map of that name; released by the fixture.
    ::TerrainHeightMap* Map(const char* name) {
        Resource* made = mFactory.NewResource(::TerrainHeightMap::kType, String(name));
        auto* map = dynamic_cast<::TerrainHeightMap*>(made);
        EXPECT_NE(map, nullptr);
        // Kept as the base type for release in the destructor. A test that releases a map itself
        // must take it out of this list first.
        mHeld.push_back(made);
        return map;
    }
    void WriteMap(const char* name, const std::string& bytes) {
        WriteResource(std::string("HeightMaps/") + name + ".hmp", bytes);
    }
    std::string SavedBytes(const char* name) {
        return TempDir::Read((mDir.Path() / "Resources/HeightMaps" / (std::string(name) + ".hmp")).string());
    }
    static void Set(::TerrainHeightMap& map, u16 width, u16 height, const std::vector<float>& samples) {
        // A failed ASSERT leaves this helper but not the calling test. The caller must pass at
        // most width x height samples, as the loop writes by index.
        ASSERT_TRUE(map.Resize(width, height));
        for (u32 i = 0; i < samples.size(); ++i) {
            map.GetHeights()[i] = samples[i];
        }
    }

    std::vector<Resource*> mHeld;

public:
    ~TerrainHeightMap() override {
        // gtest destroys the fixture after TearDown, so the maps go once the class is
        // unregistered, but before the members of the base fixture are destroyed.
        for (Resource* r : mHeld) {
            r->Release();
        }
    }
};

TEST_F(TerrainHeightMap, NewMapSavesItsDefaultsAndLoadsBack) {
    ::TerrainHeightMap* map = Map("empty");
    EXPECT_EQ(map->GetType(), 23);
    EXPECT_TRUE(map->HasFlag(Resource::kFlagSavable));
    ASSERT_TRUE(map->Save());
    const std::string saved = SavedBytes("empty");
    // The file starts with 8 bytes that come before the map's own data; the tests cut them off and
    // compare just the 12-byte body that follows.
    ASSERT_EQ(saved.size(), 8u + 12u);
    EXPECT_EQ(UpperHex(saved.substr(8)), "000000000100000000000000");
    EXPECT_EQ(saved.substr(8), tw::HeightMapBody(0, 0, {}));

    ::TerrainHeightMap* back = Map("empty2");
    WriteMap("empty2", saved);
    ASSERT_TRUE(back->Load());
    EXPECT_EQ(back->GetWidth(), 0);
    EXPECT_EQ(back->GetExtraWord(), 1);
    EXPECT_EQ(back->GetHeights().GetCount(), 0u);
}

TEST_F(TerrainHeightMap, SamplesAndExtrasRoundTripAndReloadKeepsTheCount) {
    ::TerrainHeightMap* map = Map("hills");
    Set(*map, 3, 2, {1, 2, 3, 4, 5, 6.5f});
    map->SetExtras(0xBEEF, 7, 9);
    ASSERT_TRUE(map->Save());
    EXPECT_EQ(SavedBytes("hills").substr(8), tw::HeightMapBody(3, 2, {1, 2, 3, 4, 5, 6.5f}, 0xBEEF, 7, 9));

    ::TerrainHeightMap* back = Map("hills2");
    WriteMap("hills2", SavedBytes("hills"));
    ASSERT_TRUE(back->Load());
    EXPECT_EQ(back->GetWidth(), 3);
    EXPECT_EQ(back->GetHeight(), 2);
    EXPECT_EQ(back->GetExtraWord(), 0xBEEF);
    EXPECT_EQ(back->GetExtraByte0(), 7);
    EXPECT_EQ(back->GetExtraByte1(), 9);
    ASSERT_EQ(back->GetHeights().GetCount(), 6u);
    EXPECT_EQ(back->GetHeights()[5], 6.5f);
    // Reload and a second Load both run on a map that already holds 6 samples; if they appended,
    // the count would be 12 or 18.
    ASSERT_TRUE(back->Reload());
    EXPECT_EQ(back->GetHeights().GetCount(), 6u);
    ASSERT_TRUE(back->Load());
    EXPECT_EQ(back->GetHeights().GetCount(), 6u) << "a load replaces the samples";
}

TEST_F(TerrainHeightMap, GetHeightAt) {
    ::TerrainHeightMap* map = Map("square");
    Set(*map, 2, 2, {0, 1, 2, 3});
    struct Case {
        float u, v, h;
    };
    // Positions are scaled by the width and height, not by one less as in the terrain grid. For a
    // 2 x 2 map (0.25, 0.25) is index (0.5, 0.5), giving 0.5 * 1 + 0.5 * 2 = 1.5, and u = 0.5
    // already reaches the last column. Beyond that, and for NaN, the index is kept inside the map.
    const Case cases[] = {
        {0.25f, 0.25f, 1.5f}, {0.5f, 0.0f, 1.0f},   {1.0f, 1.0f, 3.0f}, {0.0f, 0.0f, 0.0f},
        {2.0f, 0.0f, 1.0f},   {-1.0f, -1.0f, 0.0f}, {NAN, NAN, 0.0f},
    };
    for (const Case& c : cases) {
        EXPECT_FLOAT_EQ(map->GetHeightAt(c.u, c.v), c.h) << c.u << "," << c.v;
    }

    ::TerrainHeightMap* none = Map("none");
    // A map without samples answers 1, not 0.
    EXPECT_EQ(none->GetHeightAt(0.5f, 0.5f), 1.0f);
    // Only one side 0: no sample to index.
    none->Resize(3, 0);
    EXPECT_EQ(none->GetHeightAt(0.5f, 0.5f), 1.0f);
    none->Resize(0, 3);
    EXPECT_EQ(none->GetHeightAt(0.5f, 0.5f), 1.0f);

    ::TerrainHeightMap* one = Map("one");
    Set(*one, 1, 1, {4.25f});
    for (float u : {0.0f, 0.3f, 1.0f}) {
        // With a single sample there is no right or lower neighbour, so any blend must fall back
        // on that sample.
        EXPECT_EQ(one->GetHeightAt(u, 1.0f - u), 4.25f);
    }
}

TEST_F(TerrainHeightMap, MinMaxFillAndResize) {
    ::TerrainHeightMap* map = Map("range");
    float least = 0;
    float most = 0;
    map->GetMinMax(least, most);
    EXPECT_EQ(least, FLT_MAX);
    EXPECT_EQ(most, -FLT_MAX);
    // All heights are negative, so a search for the maximum that started at 0 would wrongly report
    // 0 instead of -2.
    Set(*map, 3, 1, {-5, -2, -9});
    map->GetMinMax(least, most);
    EXPECT_EQ(least, -9.0f);
    EXPECT_EQ(most, -2.0f);

    ASSERT_TRUE(map->Resize(3, 1));
    EXPECT_EQ(map->GetHeights()[2], -9.0f) << "the same size keeps the samples";
    ASSERT_TRUE(map->Resize(4, 5));
    EXPECT_EQ(map->GetHeights().GetCount(), 20u);
    map->Fill(2.5f);
    map->GetMinMax(least, most);
    EXPECT_EQ(least, 2.5f);
    EXPECT_EQ(most, 2.5f);
}

TEST_F(TerrainHeightMap, NewerVersionWarnsAndStillReads) {
    WriteMap("newer", tw::HeightMapFile(tw::HeightMapBody(1, 2, {7, 8}), 3));
    ::TerrainHeightMap* map = Map("newer");
    LogRecorder log;
    ASSERT_TRUE(map->Load());
    EXPECT_TRUE(log.Contains("Trying to load resource file 'newer' which has been saved in a more recent format"));
    ASSERT_EQ(map->GetHeights().GetCount(), 2u);
    // One column and two rows: v = 1 scales to 2 and is held at row 1, whose sample is 8.
    EXPECT_EQ(map->GetHeightAt(0.0f, 1.0f), 8.0f);
}

TEST_F(TerrainHeightMap, BadCountsFailAndKeepTheMap) {
    struct Case {
        const char* name;
        std::string body;
    };
    // A 2 x 2 map needs exactly 4 samples. The cases claim 4 but hold 3, claim and hold 3, claim
    // far more than the file has, and end after 6 of the 12 header bytes.
    const std::vector<Case> cases = {
        {"count above the bytes", tw::HeightMapBody(2, 2, {1, 2, 3}, 1, 0, 0, 4)},
        {"count not width x height", tw::HeightMapBody(2, 2, {1, 2, 3})},
        {"huge count", tw::HeightMapBody(2, 2, {1}, 1, 0, 0, 0x7FFFFFFF)},
        {"cut header", tw::HeightMapBody(2, 2, {}).substr(0, 6)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteMap("bad", tw::HeightMapFile(c.body));
        ::TerrainHeightMap* map = Map("bad");
        // The map holds samples before the bad load, and the checks below expect them untouched.
        // The loader thus has to validate the counts before it replaces anything, unlike a
        // terrain, which is cleared on failure.
        Set(*map, 1, 2, {5, 6});
        LogRecorder log;
        EXPECT_FALSE(map->Load());
        EXPECT_TRUE(log.Contains("Trying to load corrupted resource file 'bad'"));
        EXPECT_EQ(map->GetWidth(), 1);
        EXPECT_EQ(map->GetHeights().GetCount(), 2u);
        EXPECT_EQ(map->GetHeightAt(1.0f, 1.0f), 6.0f);
        // Released here so the next case gets a new map under the same name; removing it from the
        // list first prevents a second release in the destructor.
        mHeld.pop_back();
        map->Release();
    }
}

TEST_F(TerrainHeightMap, MissingFileAndRefusedAllocation) {
    ::TerrainHeightMap* map = Map("absent");
    EXPECT_FALSE(map->Load());

    LogRecorder log;
    ::TerrainHeightMap* made = nullptr;
    {
        // The inner block ends the refusal before the checks run, so gtest and the log recorder
        // can allocate again.
        RefusingAllocator refuse;
        EXPECT_FALSE(::TerrainHeightMap::Create(&made));
    }
    EXPECT_EQ(made, nullptr);
    EXPECT_TRUE(log.Contains("Not enough memory to allocate height map."));
}

}  // namespace
