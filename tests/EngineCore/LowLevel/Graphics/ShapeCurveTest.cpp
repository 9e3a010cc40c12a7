// Shape curves.

#include "EngineCore/LowLevel/Graphics/ShapeCurve.h"

#include <gtest/gtest.h>

#include "EngineCore/LowLevel/Core/Base/Memory.h"

namespace {

// Checks a new curve's defaults, then uses the allocator's global block and byte counts to show
// that growing, copying and removing sampled curves leaves nothing allocated.
TEST(ShapeCurve, StartsEmptyAndWhite) {
    const ShapeCurve curve;
    EXPECT_EQ(curve.GetCurve().GetPointCount(), 0u);
    EXPECT_EQ(curve.GetStartColor(), 0xFFFFFFFFu);
    EXPECT_EQ(curve.GetEndColor(), 0xFFFFFFFFu);
}

TEST(ShapeCurve, DestructionFreesEveryPointsSamples) {
    // Both counts are taken before the inner block, whose end destroys the list and the copy; only
    // then can the totals match again.
    const i32 blocks = Memory::GetAllocationCount();
    const u32 bytes = Memory::GetAllocatedBytes();
    {
        // Curves moved around a growing list, each with sampled points.
        Array<ShapeCurve, kMemoryTagObjects> curves;
        for (u32 c = 0; c < 9; ++c) {
            ShapeCurve* curve = curves.AddDefault();
            ASSERT_NE(curve, nullptr);
            curve->GetCurve().SetType(Curve::kCatmullRom);
            for (u32 p = 0; p < 5; ++p) {
                ASSERT_TRUE(curve->GetCurve().AddPoint({static_cast<float>(p), static_cast<float>(c), 0.0f}));
            }
            curve->GetCurve().ComputeLengths();
            // Samples must exist before the curves are moved and copied, or the final counts would
            // say nothing about freeing them.
            ASSERT_GT(curve->GetCurve().GetPoint(0).samples.GetCount(), 0u);
        }
        ShapeCurve copy = curves[3];
        EXPECT_EQ(copy.GetCurve().GetPointCount(), 5u);
        curves.RemoveAt(0);
        EXPECT_GT(Memory::GetAllocationCount(), blocks);
    }
    EXPECT_EQ(Memory::GetAllocationCount(), blocks);
    EXPECT_EQ(Memory::GetAllocatedBytes(), bytes);
}

}  // namespace
