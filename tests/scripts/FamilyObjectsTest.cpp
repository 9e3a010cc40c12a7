// The family objects: stubs and constants on one object, and the block of
// constants in position order.

#include <gtest/gtest.h>

#include <cfloat>
#include <vector>

#include "RecordingScriptAPI.h"
#include "SDK/OVXXSDK.h"

using Value = OVXX::AIVariable;
using OVXX::N;
using OVXX::S;

namespace {

// Checks that the constants form one unbroken run of variables, with each family object lying on
// its own stretch of it. Code that goes by position and code that goes by family member then reach
// the same variable.
TEST(OVXXFamilies, BlockLayout) {
    using OVXX::kFamilyConstantByPosition;
    // Fatal, because the checks below index the table up to this count.
    ASSERT_EQ(OVXX::kFamilyConstantCount, 579u);
    EXPECT_EQ(&OVXX::kNil, kFamilyConstantByPosition[0]);
    // Consecutive variables, in position order.
    for (u32 i = 1; i < OVXX::kFamilyConstantCount; ++i) {
        ASSERT_EQ(kFamilyConstantByPosition[i], kFamilyConstantByPosition[i - 1] + 1) << i;
        // Position 254 falls in the hud stretch, 99 to 259, and holds nil instead of a number; it
        // is checked on its own below.
        if (i != 254) {
            EXPECT_EQ(kFamilyConstantByPosition[i]->type, Value::kTypeNumber) << i;
        }
    }
    EXPECT_EQ(kFamilyConstantByPosition[0]->type, Value::kTypeNil);
    EXPECT_EQ(kFamilyConstantByPosition[254]->type, Value::kTypeNil);

    struct Span {
        const void* family;
        u32 first;
        u32 count;
    };
    const Span spans[] = {
        {&OVXX::animation, 1, 7}, {&OVXX::application, 8, 85}, {&OVXX::dynamics, 93, 6}, {&OVXX::hud, 99, 161},
        {&OVXX::input, 260, 136}, {&OVXX::math, 396, 13},      {&OVXX::object, 409, 37}, {&OVXX::scene, 446, 19},
        {&OVXX::shape, 465, 17},  {&OVXX::system, 482, 79},    {&OVXX::user, 561, 18},
    };
    // Position 0 is kNil, so the families start at 1. Each must begin where the one before ends: 1
    // + 7 = 8 for application, 8 + 85 = 93 for dynamics, and so on to 561 + 18 = 579, the total
    // count. That rules out gaps and overlaps.
    u32 next = 1;
    for (const Span& span : spans) {
        EXPECT_EQ(span.first, next);
        EXPECT_EQ(span.family, kFamilyConstantByPosition[span.first]) << span.first;
        next = span.first + span.count;
    }
    EXPECT_EQ(next, 579u);
}

TEST(OVXXFamilies, TellingValues) {
    EXPECT_TRUE(OVXX::application.kOptionRenderingEnabled == 25.0f);
    const Value* options[] = {
        &OVXX::application.kOptionDynamicShadowsBufferCount,
        &OVXX::application.kOptionDynamicShadowsBufferSize,
        &OVXX::application.kOptionDynamicShadowsScreenSpaceBlur,
        &OVXX::application.kOptionDynamicShadowsScreenSpaceBlurPassCount,
        &OVXX::application.kOptionDynamicShadowsScreenSpaceBlurBufferDownScaleU,
        &OVXX::application.kOptionDynamicShadowsScreenSpaceBlurBufferDownScaleV,
    };
    // In the same order as options. The ids are not one run: they go from 18 to 37 between the
    // third and the fourth.
    const float ids[] = {16, 17, 18, 37, 38, 39};
    for (int i = 0; i < 6; ++i) {
        EXPECT_TRUE(*options[i] == ids[i]) << i;
    }
    // Reads by position rather than by member name: valuesAt(1, 7) covers positions 1 to 7, the
    // whole animation family.
    auto valuesAt = [](u32 first, u32 count) {
        std::vector<float> values;
        for (u32 i = 0; i < count; ++i) {
            values.push_back(OVXX::kFamilyConstantByPosition[first + i]->GetNumber());
        }
        return values;
    };
    EXPECT_EQ(valuesAt(1, 7), (std::vector<float>{0, 1, 2, 3, 4, 0, 1}));
    EXPECT_EQ(valuesAt(93, 6), (std::vector<float>{1, 2, 3, 0, 1, 2}));
    // Vectors of floats compare exactly, so the constants must be these very float values, not
    // merely close ones.
    EXPECT_EQ(valuesAt(396, 13), (std::vector<float>{FLT_MAX, 1e-6f, 3.14159274f, 1, 2, 3, 3, 2, 1, 0, 3, 5354, 0}));
    // Covers the first 14 of the object family's 37 constants. The last value is 2 to the power
    // 31, which a float holds exactly.
    EXPECT_EQ(valuesAt(409, 14), (std::vector<float>{0, 1, 2, 0, 1, 2, 4, 8, 16, 32, 128, 256, 512, 2147483648.0f}));
    EXPECT_EQ(valuesAt(561, 18), (std::vector<float>{3, 2, 0, 1, 0, 1, -1, 0, 1, -2, -3, -4, -5, -6, -7, 2, -8, -9}));
    EXPECT_TRUE(OVXX::user.kResultErrorNotFound == -7.0f);
}

TEST(OVXXFamilies, OneObjectCarriesStubsAndConstants) {
    RecordingScriptAPI api(1);
    // A family with constants: the stub and the constant on OVXX::application.
    const Value option = OVXX::application.getOption(OVXX::application.kOptionRenderingEnabled);
    EXPECT_EQ(option.GetNumber(), 1.f);
    ASSERT_EQ(api.Calls().size(), 1u);
    EXPECT_EQ(api.Last().slot, ScriptAPI::Slot::application_getOption);
    // 25 is the value TellingValues checks for kOptionRenderingEnabled, so the constant reached
    // the stub as its first argument.
    EXPECT_EQ(api.Last().values[0].GetNumber(), 25.f);
    // A family without constants, and the earlier name of the same object.
    OVXX::log.message(S("a"), N(2.f));
    EXPECT_EQ(api.Last().slot, ScriptAPI::Slot::log_message);
    EXPECT_EQ(api.Last().count, 2);
    // Compared by address, since both names must refer to one object and not to equal copies.
    EXPECT_EQ(static_cast<const void*>(&OVXX::API::hud), static_cast<const void*>(&OVXX::hud));
    EXPECT_EQ(static_cast<const void*>(&OVXX::API::table), static_cast<const void*>(&OVXX::table));
    // The stubs take no room: the object is its constants.
    static_assert(sizeof(OVXX::hud) == 161 * sizeof(Value));
}

}  // namespace
