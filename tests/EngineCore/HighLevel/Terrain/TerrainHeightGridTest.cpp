/*
 * Checks a square grid of heights and byte-sized normals: its file form, its behaviour on bad
 * input, its edits and sampling, and the queries that pick a chunk's grid from a world position.
 * Small helpers make a grid from a height function, write it to a memory file and read bytes back
 * with the state of the file. Expected values are mostly worked out by hand from planes and other
 * simple shapes, and files come from a separate writer so that reading and writing are not tested
 * only against each other. Indices are passed as z first, then x, throughout.
 */
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <string>
#include <vector>

#include "EngineCore/HighLevel/Terrain/TerrainHeightGrid.h"
#include "EngineCore/LowLevel/Core/Files/File.h"
#include "support/ByteHelpers.h"
#include "support/LogRecorder.h"
#include "support/MemoryFile.h"
#include "support/RefusingAllocator.h"
#include "support/TerrainWriter.h"

namespace tw = terrain_writer;

namespace {

// The grid is not const because writing rounds its heights in memory; a test that compares heights
// after this call sees the rounded ones.
std::string Written(TerrainHeightGrid& grid) {
    File file;
    EXPECT_TRUE(OpenMemoryFile(file, ""));
    EXPECT_TRUE(grid.Write(file));
    return MemoryFileBytes(file);
}

// Reads bytes into grid; the file's overrun flag and whether all was consumed.
struct ReadResult {
    // Success and overrun are separate: a bad sample count is expected to give ok = true, with or
    // without an overrun, while refused memory gives false.
    bool ok;
    bool overrun;
    u32 left;
};

ReadResult ReadInto(TerrainHeightGrid& grid, const std::string& bytes) {
    File file;
    EXPECT_TRUE(OpenMemoryFile(file, bytes));
    const bool ok = grid.Read(file);
    return {ok, file.HasOverrun(), file.GetBytesLeft()};
}

// A grid of n x n with heights h(zi, xi) and normals up.
template <typename F>
TerrainHeightGrid MakeGrid(u8 n, F height) {
    TerrainHeightGrid grid;
    EXPECT_TRUE(grid.Resize(n));
    // Fill overwrites the height of every sample as well as its normal, so it has to come before
    // the loop that sets the heights.
    grid.Fill(0.0f, {0, 1, 0});
    for (u32 xi = 0; xi < n; ++xi) {
        for (u32 zi = 0; zi < n; ++zi) {
            grid.SetHeight(zi, xi, height(zi, xi));
        }
    }
    return grid;
}

void ExpectNormalBytes(const TerrainHeightSample& s, i8 x, i8 y, i8 z, const std::string& where) {
    EXPECT_EQ(s.normal[0], x) << where;
    EXPECT_EQ(s.normal[1], y) << where;
    EXPECT_EQ(s.normal[2], z) << where;
}

// [SECTION] File form

TEST(TerrainHeightGrid, TwoByTwoGoldenWritesAndReadsBack) {
    const float heights[4] = {0.0f, 0.5f, 1.0f, 1.5f};
    TerrainHeightGrid grid;
    ASSERT_TRUE(grid.Resize(2));
    grid.Fill(0.0f, {0, 1, 0});
    // The z index runs fastest, which is the order of the samples in the file: k = 1 is z 1, x 0.
    for (u32 k = 0; k < 4; ++k) {
        grid.SetHeight(k % 2, k / 2, heights[k]);
    }
    const std::string bytes = Written(grid);
    // A header of 5 bytes, a 4-byte base height and a 2-byte sample count make 11, and four
    // samples of 3 bytes bring it to 23. Heights are hundredths above the base, so 0.5, 1.0 and
    // 1.5 appear as 0x32 = 50, 0x64 = 100 and 0x96 = 150.
    EXPECT_EQ(UpperHex(bytes), "0102010100000000000400000000320000640000960000");
    EXPECT_EQ(bytes.size(), 23u);

    // The independent writer agrees.
    tw::Grid spec;
    spec.resolution = 2;
    spec.storage = 0x1;
    spec.steps = {0, 50, 100, 150};
    EXPECT_EQ(tw::GridBytes(spec), bytes);

    TerrainHeightGrid back;
    const ReadResult r = ReadInto(back, bytes);
    ASSERT_TRUE(r.ok);
    EXPECT_FALSE(r.overrun);
    EXPECT_EQ(r.left, 0u);
    ASSERT_EQ(back.GetResolution(), 2);
    EXPECT_EQ(back.GetStorage(), 0x1);
    for (u32 k = 0; k < 4; ++k) {
        EXPECT_FLOAT_EQ(back.GetHeight(k % 2, k / 2), heights[k]);
        // The file holds just x and z of each normal, both 0 here; the reader rebuilds y as 127.
        ExpectNormalBytes(back.GetSample(k % 2, k / 2), 0, 127, 0, "sample " + std::to_string(k));
    }
}

TEST(TerrainHeightGrid, SpanChoosesTheStorageAndUnknownBitsAreCarried) {
    struct Case {
        float span;
        u8 storage;
        size_t sampleBytes;  // height bytes + two normal bytes
    };
    // In hundredths the spans are 200, 10000 and 100000 steps. The first fits one byte and the
    // second two; the third fits neither, so its heights are stored as 4-byte floats.
    const Case cases[] = {{2.0f, 0x1, 3}, {100.0f, 0x2, 4}, {1000.0f, 0x0, 6}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.span);
        // In a 3 x 3 grid z + x is 4 at the corner (2, 2) alone, so one sample is high and the
        // other eight set the minimum of 5.
        TerrainHeightGrid grid = MakeGrid(3, [&](u32 zi, u32 xi) { return zi + xi == 4 ? 5.0f + c.span : 5.0f; });
        grid.SetStorage(0x40 | 0x3);  // stale step bits are cleared, 0x40 kept
        grid.SetReserved(0x9C);
        const std::string bytes = Written(grid);
        // The base height is present just for the two step forms. The totals are 11 + 27 = 38, 11
        // + 36 = 47 and 7 + 54 = 61 bytes.
        const size_t header = 5 + (c.storage != 0 ? 4 : 0) + 2;
        EXPECT_EQ(bytes.size(), header + 9 * c.sampleBytes);
        EXPECT_EQ(static_cast<u8>(bytes[3]), 0x40 | c.storage);
        EXPECT_EQ(static_cast<u8>(bytes[4]), 0x9C);

        TerrainHeightGrid back;
        ASSERT_TRUE(ReadInto(back, bytes).ok);
        EXPECT_EQ(back.GetReserved(), 0x9C);
        EXPECT_EQ(back.GetStorage(), 0x40 | c.storage);
        EXPECT_NEAR(back.GetHeight(2, 2), 5.0f + c.span, 1e-3f);
        EXPECT_NEAR(back.GetHeight(0, 0), 5.0f, 1e-3f);
    }
}

TEST(TerrainHeightGrid, WritingRoundsHeightsToHundredthsInMemory) {
    struct Case {
        float in;
        float out;
    };
    // An exact half goes down, 12.5 hundredths to 12, while 12.6 goes up to 13. Negative heights
    // differ: -12.6 becomes -12, not -13. Changing the rounding changes the bytes of saved
    // terrains.
    const Case cases[] = {{0.125f, 0.12f}, {0.126f, 0.13f}, {3.0f, 3.0f}, {-0.126f, -0.12f}};
    for (const Case& c : cases) {
        TerrainHeightGrid grid = MakeGrid(1, [&](u32, u32) { return c.in; });
        // Called for its effect on the grid; the bytes are not needed.
        Written(grid);
        EXPECT_FLOAT_EQ(grid.GetHeight(0, 0), c.out) << c.in;
    }
}

TEST(TerrainHeightGrid, EveryByteStepReadsBackAtItsHundredth) {
    // 255 heights from 1.00 up by hundredths, one a sample (16 x 16 holds them).
    TerrainHeightGrid grid = MakeGrid(16, [](u32 zi, u32 xi) {
        const u32 k = zi + xi * 16;
        // The 256th sample repeats step 254, so the heights span 1.00 to 3.54 and still fit byte
        // steps, which the storage check below confirms.
        return static_cast<float>(100 + (k < 255 ? k : 254)) / 100.0f;
    });
    const std::string bytes = Written(grid);
    ASSERT_EQ(static_cast<u8>(bytes[3]), 0x1);
    TerrainHeightGrid back;
    ASSERT_TRUE(ReadInto(back, bytes).ok);
    int off = 0;
    for (u32 k = 0; k < 255; ++k) {
        const float h = back.GetHeight(k % 16, k / 16);
        // Rounding to the nearest hundredth asks whether the height would be written as the same
        // step again; the tolerance check after it limits the plain float error.
        if (std::lround(h * 100.0f) != static_cast<long>(100 + k)) {
            ++off;
        }
        EXPECT_NEAR(h, static_cast<float>(100 + k) / 100.0f, 1e-5f) << k;
    }
    EXPECT_EQ(off, 0);
}

TEST(TerrainHeightGrid, BothNormalFormsRead) {
    struct Case {
        u8 form;
        std::array<i8, 3> stored;
        std::array<i8, 3> read;
    };
    // In the two-byte form y is the square root of 127^2 - x^2 - z^2 with the fraction dropped.
    // For x = -56 that is sqrt(16129 - 3136) = 113.99, read as 113. The stored 99 has no place in
    // that form and is lost.
    const Case cases[] = {
        {0, {10, -20, 30}, {10, -20, 30}},                                         // three bytes: y as stored
        {1, {0, 99, 0}, {0, 127, 0}},                                              // two bytes: y rebuilt pointing up
        {1, {-56, 0, 0}, {-56, 113, 0}},       {1, {127, 0, 127}, {127, 0, 127}},  // x^2 + z^2 > 127^2: y = 0
        {1, {-128, 0, -128}, {-128, 0, -128}},
    };
    for (const Case& c : cases) {
        tw::Grid spec;
        spec.normalForm = c.form;
        spec.resolution = 1;
        spec.heights = {2.5f};
        spec.normals = {c.stored};
        TerrainHeightGrid grid;
        const ReadResult r = ReadInto(grid, tw::GridBytes(spec));
        ASSERT_TRUE(r.ok);
        EXPECT_EQ(r.left, 0u);
        EXPECT_FLOAT_EQ(grid.GetHeight(0, 0), 2.5f);
        ExpectNormalBytes(grid.GetSample(0, 0), c.read[0], c.read[1], c.read[2],
                          "form " + std::to_string(c.form) + " x " + std::to_string(c.stored[0]));
    }
}

TEST(TerrainHeightGrid, BorderNormalsComeFromTheFileAndInnerOnesAreRecomputed) {
    // Plane h = 0.5 x; the file's border normals say something else.
    tw::Grid spec;
    spec.resolution = 4;
    spec.storage = 0x8;
    for (u32 k = 0; k < 16; ++k) {
        // k / 4 is the x index, so the height rises by 0.5 per column and is constant along z.
        spec.heights.push_back(0.5f * static_cast<float>(k / 4));
        spec.normals.push_back({1, 2, 3});
    }
    TerrainHeightGrid grid;
    const std::string bytes = tw::GridBytes(spec);
    // With bit 0x8 the four inner samples have no normal in the file: 16 float heights, but 12
    // normals of two bytes. The 7-byte header has no base height because the heights are floats.
    EXPECT_EQ(bytes.size(), 7u + 16 * 4 + 12 * 2);
    const ReadResult r = ReadInto(grid, bytes);
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.left, 0u);
    for (u32 xi = 0; xi < 4; ++xi) {
        for (u32 zi = 0; zi < 4; ++zi) {
            const bool inner = zi > 0 && zi < 3 && xi > 0 && xi < 3;
            const std::string where = std::to_string(zi) + "," + std::to_string(xi);
            if (inner) {
                // The slope of 0.5 gives the normal (-0.5, 1, 0) / 1.118, which is (-56.8, 113.6,
                // 0) when scaled by 127; the fractions are dropped.
                ExpectNormalBytes(grid.GetSample(zi, xi), -56, 113, 0, where);
            } else {
                ExpectNormalBytes(grid.GetSample(zi, xi), 1, 126, 3, where);  // two-byte form: y from x and z
            }
        }
    }
    // Written back, the inner samples again carry no normal.
    EXPECT_EQ(Written(grid).size(), 11u + 16 + 12 * 2);

    // N = 2 has no inner samples: every normal is in the file.
    spec.resolution = 2;
    spec.heights.resize(4);
    TerrainHeightGrid small;
    const std::string two = tw::GridBytes(spec);
    EXPECT_EQ(two.size(), 7u + 4 * 6);
    ASSERT_TRUE(ReadInto(small, two).ok);
    ExpectNormalBytes(small.GetSample(1, 1), 1, 126, 3, "N = 2");
}

// [SECTION] Bad input

TEST(TerrainHeightGrid, SampleCountsThatDoNotFitAreRefused) {
    struct Case {
        const char* name;
        u8 resolution;
        int count;
        int records;
        size_t cut;  // bytes dropped from the end
        bool overrun;
    };
    const Case cases[] = {
        {"S below N^2", 3, 4, -1, 0, false},
        {"S above N^2", 2, 5, -1, 0, false},
        {"S beyond the bytes left", 2, 60000, 4, 0, true},
        {"records cut short", 3, -1, -1, 5, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        tw::Grid spec;
        spec.resolution = c.resolution;
        spec.storage = 0x1;
        spec.spoiledCount = c.count;
        spec.records = c.records;
        std::string bytes = tw::GridBytes(spec);
        bytes.resize(bytes.size() - c.cut);
        LogRecorder log;
        // The target starts with a 2 x 2 grid of ones, so the zero checks below show that a
        // refused read drops the old samples instead of keeping them.
        TerrainHeightGrid grid = MakeGrid(2, [](u32, u32) { return 1.0f; });
        const ReadResult r = ReadInto(grid, bytes);
        // A bad count is not a failed read. The grid ends up empty with one log line, and its
        // records are still consumed, so a reader of data behind them would not start in the
        // middle of a record.
        EXPECT_TRUE(r.ok);
        EXPECT_EQ(r.overrun, c.overrun);
        EXPECT_EQ(r.left, 0u) << "the records are consumed";
        EXPECT_EQ(grid.GetResolution(), 0);
        EXPECT_EQ(grid.GetSampleCount(), 0u);
        EXPECT_EQ(log.CountPrefix("Terrain height grid holds"), 1);
        EXPECT_EQ(grid.SampleHeight(0.5f, 0.5f), 0.0f);
    }
}

TEST(TerrainHeightGrid, RefusedSampleMemoryFailsTheRead) {
    tw::Grid spec;
    spec.resolution = 2;
    File file;
    ASSERT_TRUE(OpenMemoryFile(file, tw::GridBytes(spec)));
    TerrainHeightGrid grid;
    // Set up after the memory file is open and the grid exists, so the refusal hits the allocation
    // made by the read itself.
    RefusingAllocator refuse;
    EXPECT_FALSE(grid.Read(file));
    EXPECT_EQ(grid.GetSampleCount(), 0u);
}

// [SECTION] Grid operations

TEST(TerrainHeightGrid, ResizeCopyAndClear) {
    TerrainHeightGrid grid = MakeGrid(3, [](u32 zi, u32 xi) { return static_cast<float>(zi + 10 * xi); });
    ASSERT_TRUE(grid.Resize(3));
    EXPECT_EQ(grid.GetHeight(2, 1), 12.0f) << "the same size keeps the samples";
    grid.SetSpacing(4);
    grid.SetStorage(0x88);
    grid.SetReserved(7);
    grid.GetPairs().Add({{1.0f, 2.0f}});

    TerrainHeightGrid copy;
    ASSERT_TRUE(copy.CopyFrom(grid));
    EXPECT_EQ(copy.GetResolution(), 3);
    EXPECT_EQ(copy.GetSpacing(), 4);
    EXPECT_EQ(copy.GetStorage(), 0x88);
    EXPECT_EQ(copy.GetReserved(), 7);
    EXPECT_EQ(copy.GetHeight(2, 1), 12.0f);
    EXPECT_EQ(copy.GetPairs().GetCount(), 0u) << "pairs are not copied";

    // Whichever axis runs fastest in memory, one of these two positions has the flat index 3,
    // which is valid among 9 samples. Each index therefore has to be checked by itself, or a
    // neighbour would be set to 99.
    grid.SetHeight(3, 0, 99.0f);  // outside: ignored
    grid.SetHeight(0, 3, 99.0f);
    // The largest sample is still 2 + 10 * 2 = 22, at the corner (2, 2).
    EXPECT_EQ(grid.GetMaxHeight(), 22.0f);
    EXPECT_EQ(grid.GetMinHeight(), 0.0f);

    grid.Clear();
    EXPECT_EQ(grid.GetSampleCount(), 0u);
    EXPECT_EQ(grid.GetPairs().GetCount(), 0u);
    EXPECT_EQ(grid.GetSpacing(), 4) << "the four bytes stay";
}

TEST(TerrainHeightGrid, EmptyGrid) {
    TerrainHeightGrid grid;
    EXPECT_EQ(grid.SampleHeight(0.3f, 0.7f), 0.0f);
    const Vector3 n = grid.SampleNormal(0.3f, 0.7f);
    EXPECT_EQ(n.x, 0.0f);
    // An empty grid answers straight up here, whereas the layout queries further down give the
    // zero vector when there is no sample.
    EXPECT_EQ(n.y, 1.0f);
    EXPECT_EQ(n.z, 0.0f);
    // With no samples the search leaves its start values, so the minimum is above the maximum.
    // Callers must not take the pair as a range.
    EXPECT_EQ(grid.GetMinHeight(), FLT_MAX);
    EXPECT_EQ(grid.GetMaxHeight(), -FLT_MAX);
    // With no samples these three calls have nothing to write to and must leave the grid empty.
    grid.SetHeight(0, 0, 1.0f);
    grid.Fill(1.0f, {0, 1, 0});
    grid.ComputeNormals(false);

    // Written as the device wrote it: byte steps above the largest float, S = 0.
    const std::string bytes = Written(grid);
    EXPECT_EQ(UpperHex(bytes),
              "01000101"
              "00"
              "FFFF7F7F"
              "0000");
    TerrainHeightGrid back;
    ASSERT_TRUE(ReadInto(back, bytes).ok);
    EXPECT_EQ(back.GetResolution(), 0);
    EXPECT_EQ(back.GetSampleCount(), 0u);
}

// [SECTION] Sampling and normals

TEST(TerrainHeightGrid, PlaneNormalsIncludingTheBorder) {
    TerrainHeightGrid grid = MakeGrid(5, [](u32, u32 xi) { return 0.5f * static_cast<float>(xi); });
    grid.ComputeNormals(false);
    for (u32 xi = 0; xi < 5; ++xi) {
        for (u32 zi = 0; zi < 5; ++zi) {
            // Border samples lack a neighbour on one side, yet must give the same normal as inner
            // ones; on a plane any wrong divisor there would show.
            ExpectNormalBytes(grid.GetSample(zi, xi), -56, 113, 0, std::to_string(zi) + "," + std::to_string(xi));
        }
    }
    // Inner only leaves the border alone.
    TerrainHeightGrid inner = MakeGrid(4, [](u32 zi, u32) { return static_cast<float>(zi); });
    inner.ComputeNormals(true);
    ExpectNormalBytes(inner.GetSample(0, 0), 0, 127, 0, "border");
    // Height grows by 1 per z step, so the normal is (0, 1, -1) / sqrt(2); 127 / 1.414 = 89.8 is
    // cut to 89.
    ExpectNormalBytes(inner.GetSample(1, 2), 0, 89, -89, "inner");
}

TEST(TerrainHeightGrid, BilinearSampling) {
    // Saddle h = zi * xi.
    const TerrainHeightGrid saddle =
        MakeGrid(3, [](u32 zi, u32 xi) { return static_cast<float>(zi) * static_cast<float>(xi); });
    struct Case {
        float u, v, h;
    };
    // Positions 0 to 1 map to indices 0 to N - 1 = 2. So (0.25, 0.25) is index (0.5, 0.5) with
    // height 0.25, and (0.75, 0.5) is 1.5 * 1 = 1.5. Position 2 is held at the last sample.
    const Case cases[] = {{0.25f, 0.25f, 0.25f}, {1.0f, 1.0f, 4.0f}, {0.0f, 0.0f, 0.0f},
                          {0.5f, 1.0f, 2.0f},    {2.0f, 2.0f, 4.0f}, {0.75f, 0.5f, 1.5f}};
    for (const Case& c : cases) {
        EXPECT_FLOAT_EQ(saddle.SampleHeight(c.u, c.v), c.h) << c.u << "," << c.v;
    }
    // Out-of-range and NaN positions keep the indices inside the grid.
    (void)saddle.SampleHeight(NAN, -5.0f);
    (void)saddle.SampleNormal(1e30f, -1e30f);

    TerrainHeightGrid tilted = MakeGrid(2, [](u32, u32) { return 0.0f; });
    tilted.Fill(0.0f, {0, 0, 0});
    const Vector3 none = tilted.SampleNormal(0.5f, 0.5f);
    EXPECT_EQ(none.LengthSquared(), 0.0f) << "a zero sum gives the zero vector";
    tilted.SetNormal(0, 0, {1, 0, 0});
    tilted.SetNormal(1, 1, {0, 1, 0});
    // At the centre each of the four normals weighs 1/4. The sum (0.25, 0.25, 0) is normalised,
    // giving sqrt(0.5) for x and y.
    const Vector3 mid = tilted.SampleNormal(0.5f, 0.5f);
    EXPECT_NEAR(mid.x, std::sqrt(0.5f), 1e-3f);
    EXPECT_NEAR(mid.y, std::sqrt(0.5f), 1e-3f);
}

// [SECTION] Layout queries

struct TwoChunks {
    // Two grids of 33 samples form one plane, height = 0.5 * x. Both hold the shared column at x =
    // 32: sample 32 of the first and sample 0 of the second are 16.
    TerrainHeightGrid grids[2];
    TerrainGridLayout layout;

    TwoChunks() {
        for (u32 c = 0; c < 2; ++c) {
            grids[c] = MakeGrid(33, [c](u32, u32 xi) { return 0.5f * static_cast<float>(32 * c + xi); });
            grids[c].ComputeNormals(false);
        }
        layout.bounds = {{0, 0, 0}, {64, 40, 32}};
        layout.columns = 2;
        layout.rows = 1;
        layout.chunkSize = 32.0f;
        // The layout points back at this object, so a copy would still read the grids of the one
        // it was copied from. Keep it in place while the layout is in use.
        layout.owner = this;
        layout.getGrid = [](const void* owner, u32 chunk) -> const TerrainHeightGrid* {
            return chunk < 2 ? &static_cast<const TwoChunks*>(owner)->grids[chunk] : nullptr;
        };
    }
};

TEST(TerrainHeightGrid, LayoutQueries) {
    TwoChunks t;
    // 40.25 lies in chunk 1 at 8.25 samples from its start, so the height is 0.5 * (32 + 8.25) =
    // 20.125.
    EXPECT_FLOAT_EQ(SampleTerrainHeight(t.layout, 40.25f, 10.0f, true), 20.125f);
    const Vector3 n = SampleTerrainNormal(t.layout, 40.25f, 10.0f, true);
    // The stored bytes -56 and 113 over 127 give (-0.441, 0.890), of length 0.993. Interpolating
    // normalises them to these values; the query without interpolation below returns the bytes
    // over 127 unchanged.
    EXPECT_NEAR(n.x, -0.444f, 0.001f);
    EXPECT_NEAR(n.y, 0.896f, 0.001f);
    EXPECT_NEAR(n.z, 0.0f, 0.001f);

    // The maximum x falls in the last column, at its last sample.
    EXPECT_FLOAT_EQ(SampleTerrainHeight(t.layout, 64.0f, 5.0f, true), 32.0f);
    // Without interpolation: the sample below.
    EXPECT_FLOAT_EQ(SampleTerrainHeight(t.layout, 40.9f, 10.0f, false), 20.0f);
    const Vector3 below = SampleTerrainNormal(t.layout, 40.9f, 10.0f, false);
    EXPECT_FLOAT_EQ(below.x, -56.0f / 127.0f);
    EXPECT_FLOAT_EQ(below.y, 113.0f / 127.0f);
    // Outside the bounds the nearest chunk answers and the index stays inside.
    EXPECT_FLOAT_EQ(SampleTerrainHeight(t.layout, -10.0f, 100.0f, false), 0.0f);
    // Far beyond the maximum x the query is held at chunk 1, sample 32, the same one that answers
    // for x = 64.
    EXPECT_FLOAT_EQ(SampleTerrainHeight(t.layout, 500.0f, 10.0f, false), 32.0f);

    // An empty grid: 0 and (0, 0, 0) without interpolation.
    t.grids[1].Clear();
    t.grids[1].Resize(0);
    EXPECT_EQ(SampleTerrainHeight(t.layout, 40.0f, 10.0f, false), 0.0f);
    EXPECT_EQ(SampleTerrainNormal(t.layout, 40.0f, 10.0f, false).LengthSquared(), 0.0f);
    // No chunks at all.
    TerrainGridLayout none;
    EXPECT_EQ(SampleTerrainHeight(none, 1.0f, 1.0f, true), 0.0f);
    EXPECT_EQ(SampleTerrainNormal(none, 1.0f, 1.0f, true).LengthSquared(), 0.0f);
}

// The node meshes read both of the sample below in one call: it must
// answer what the two calls do, inside, on the edges, outside, over an
// empty chunk and without chunks.
TEST(TerrainHeightGrid, SampleBelowMatchesTheTwoQueries) {
    TwoChunks t;
    const auto expectSame = [](const TerrainGridLayout& layout, float x, float z) {
        // The start values of -1 match no expected height and no expected normal, so an output the
        // call leaves unset is caught.
        float h = -1.0f;
        Vector3 n = {-1.0f, -1.0f, -1.0f};
        SampleTerrainBelow(layout, x, z, &h, &n);
        // Compared exactly, since both sides should come from the same stored sample with no
        // arithmetic that could differ. A NaN result would fail too, as NaN is not equal to
        // itself.
        EXPECT_EQ(h, SampleTerrainHeight(layout, x, z, false)) << x << " " << z;
        const Vector3 want = SampleTerrainNormal(layout, x, z, false);
        EXPECT_EQ(n.x, want.x) << x << " " << z;
        EXPECT_EQ(n.y, want.y) << x << " " << z;
        EXPECT_EQ(n.z, want.z) << x << " " << z;
    };
    // 31.99 and 32 lie on either side of the chunk border: the first takes sample 31 of chunk 0,
    // height 15.5, the second sample 0 of chunk 1, height 16.
    const float points[][2] = {{40.9f, 10.0f},   {0.0f, 0.0f},    {64.0f, 32.0f}, {31.99f, 5.0f}, {32.0f, 5.0f},
                               {-10.0f, 100.0f}, {500.0f, 10.0f}, {NAN, 1.0f},    {1e30f, -1e30f}};
    for (const auto& p : points) {
        expectSame(t.layout, p[0], p[1]);
    }
    t.grids[1].Clear();
    t.grids[1].Resize(0);
    expectSame(t.layout, 40.0f, 10.0f);
    // Chunk 0 still has its samples, so emptying its neighbour must not change the answer here.
    expectSame(t.layout, 10.0f, 10.0f);
    expectSame(TerrainGridLayout{}, 1.0f, 1.0f);
}

}  // namespace
