/*
 * Pins down a square weight mask: its byte form, its storage and its sampling. Filled builds a
 * mask from row-ordered weights, Written serialises it into an in-memory file, and the tests
 * compare those bytes or read other bytes back. An empty mask stands for full weight, which is why
 * writing a mask of 255s empties it and sampling an empty one gives 1.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "EngineCore/HighLevel/Terrain/TerrainLayerMask.h"
#include "EngineCore/LowLevel/Core/Files/File.h"
#include "support/ByteHelpers.h"
#include "support/MemoryFile.h"
#include "support/TerrainWriter.h"

namespace tw = terrain_writer;

namespace {

// Item i lands in column i % n, row i / n, so n must not be 0 when there are weights. EXPECT is
// used since ASSERT cannot leave a function that returns a value.
TerrainLayerMask Filled(u8 n, const std::vector<u8>& weights) {
    TerrainLayerMask mask;
    EXPECT_TRUE(mask.Resize(n));
    for (u32 i = 0; i < weights.size(); ++i) {
        mask.SetWeight(i % n, i / n, weights[i]);
    }
    return mask;
}

// Takes the mask by non-const reference because Write may empty it.
std::string Written(TerrainLayerMask& mask) {
    File file;
    EXPECT_TRUE(OpenMemoryFile(file, ""));
    EXPECT_TRUE(mask.Write(file));
    return MemoryFileBytes(file);
}

TEST(TerrainLayerMask, FullMaskCollapsesWhenWritten) {
    TerrainLayerMask mask = Filled(4, std::vector<u8>(16, 255));
    EXPECT_EQ(UpperHex(Written(mask)), "00");
    EXPECT_EQ(mask.GetSize(), 0) << "the write empties the mask itself";
    EXPECT_EQ(mask.GetWeights().GetCount(), 0u);

    TerrainLayerMask back = Filled(2, {1, 2, 3, 4});
    File file;
    // The explicit length keeps the zero byte, which a plain literal would end at.
    ASSERT_TRUE(OpenMemoryFile(file, std::string(1, '\0')));
    ASSERT_TRUE(back.Read(file));
    EXPECT_EQ(back.GetSize(), 0);
    for (float u : {0.0f, 0.4f, 1.0f}) {
        EXPECT_EQ(back.Sample(u, 1.0f - u), 1.0f);
    }
}

TEST(TerrainLayerMask, OneWeightBelowFullIsWrittenWhole) {
    std::vector<u8> weights(16, 255);
    // Item 9 is column 1, row 2; a single 254 is enough to prevent the collapse.
    weights[9] = 254;
    TerrainLayerMask mask = Filled(4, weights);
    const std::string bytes = Written(mask);
    ASSERT_EQ(bytes.size(), 17u);
    EXPECT_EQ(bytes, tw::MaskBytes(4, weights));
    EXPECT_EQ(mask.GetSize(), 4);
}

TEST(TerrainLayerMask, ReadIntoTheSameSizeKeepsTheStorage) {
    TerrainLayerMask mask = Filled(3, std::vector<u8>(9, 7));
    const u8* storage = mask.GetWeights().GetItems();
    const std::vector<u8> weights = {9, 8, 7, 6, 5, 4, 3, 2, 1};
    File file;
    ASSERT_TRUE(OpenMemoryFile(file, tw::MaskBytes(3, weights)));
    ASSERT_TRUE(mask.Read(file));
    EXPECT_EQ(mask.GetWeights().GetItems(), storage);
    EXPECT_EQ(mask.GetWeight(2, 2), 1);
    EXPECT_EQ(mask.GetWeight(1, 0), 8);
    EXPECT_EQ(file.GetBytesLeft(), 0u);
}

TEST(TerrainLayerMask, ShortWeightsLeaveTheMaskEmptyAndSetOverrun) {
    TerrainLayerMask mask = Filled(2, {1, 2, 3, 4});
    File file;
    // Size 5 needs 25 weights but 24 follow. Read still returns true, so a caller learns of the
    // shortfall from HasOverrun.
    ASSERT_TRUE(OpenMemoryFile(file, tw::MaskBytes(5, std::vector<u8>(24, 1))));
    EXPECT_TRUE(mask.Read(file));
    EXPECT_TRUE(file.HasOverrun());
    EXPECT_EQ(mask.GetSize(), 0);
    EXPECT_EQ(mask.GetWeights().GetCount(), 0u);
}

TEST(TerrainLayerMask, Sampling) {
    const TerrainLayerMask one = Filled(1, {51});
    for (float u : {0.0f, 0.5f, 1.0f, -3.0f}) {
        EXPECT_FLOAT_EQ(one.Sample(u, u), 0.2f) << u;
    }
    // Weight of column x, row z is item x + z * N.
    const TerrainLayerMask two = Filled(2, {0, 255, 0, 51});
    struct Case {
        float u, v, weight;
    };
    // Coordinates are scaled by N and held to the last item: u 0.25 gives column 0.5, half way
    // between 0 and 255. With both at 0.25, row 0 gives 0.5 and row 1 gives 0.1, whose mean is
    // 0.3.
    const Case cases[] = {
        {1.0f, 1.0f, 0.2f},    // the last weight
        {0.0f, 0.0f, 0.0f},    //
        {0.25f, 0.0f, 0.5f},   // half way along x on row 0
        {1.0f, 0.0f, 1.0f},    // the last column is not interpolated
        {0.0f, 0.5f, 0.0f},    //
        {-1.0f, -1.0f, 0.0f},  // below 0 counts as 0
        {NAN, 0.0f, 0.0f},     //
        {0.25f, 0.25f, 0.3f},  // both axes
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(two.Sample(c.u, c.v), c.weight, 1e-6f) << c.u << "," << c.v;
    }
    const TerrainLayerMask none;
    EXPECT_EQ(none.Sample(0.5f, 0.5f), 1.0f);
}

TEST(TerrainLayerMask, CopyAndResize) {
    TerrainLayerMask source = Filled(2, {1, 2, 3, 4});
    TerrainLayerMask copy = Filled(3, std::vector<u8>(9, 9));
    ASSERT_TRUE(copy.CopyFrom(source));
    EXPECT_EQ(copy.GetSize(), 2);
    EXPECT_EQ(copy.GetWeight(1, 1), 4);
    ASSERT_TRUE(copy.CopyFrom(TerrainLayerMask()));
    EXPECT_EQ(copy.GetSize(), 0);
    EXPECT_EQ(copy.GetWeights().GetCount(), 0u);
    ASSERT_TRUE(source.Resize(2));
    EXPECT_EQ(source.GetWeight(0, 1), 3) << "the same size keeps the weights";
    ASSERT_TRUE(source.Resize(3));
    EXPECT_EQ(source.GetWeights().GetCount(), 9u);
    // (0, 1) held 3 in the 2-wide mask; a change of size starts from zero instead of carrying
    // weights over.
    EXPECT_EQ(source.GetWeight(0, 1), 0);
}

}  // namespace
