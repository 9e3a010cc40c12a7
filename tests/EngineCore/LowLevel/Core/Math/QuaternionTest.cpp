/*
 * Checks the text that Quaternion::Dump logs: four values in fixed notation with single spaces
 * between them. DumpLine captures that text through a LogRecorder, and the tests compare it with
 * literals or with values formatted by Fixed.
 */
#include "EngineCore/LowLevel/Core/Math/Quaternion.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <limits>
#include <string>

#include "support/DecimalCommaLocale.h"
#include "support/LogRecorder.h"

namespace {

// The recorder has to exist before Dump runs. Any line count other than one yields a text that
// matches no expectation, so an empty list is never indexed.
std::string DumpLine(const Quaternion& q) {
    LogRecorder log;
    q.Dump();
    return log.Lines().size() == 1 ? log.Lines()[0].text : std::string("(no single line)");
}

// The longest float takes a sign, 39 digits, a point and 6 decimals, 47 characters in all, so 64
// bytes suffice.
std::string Fixed(float value) {
    char text[64];
    std::snprintf(text, sizeof(text), "%f", static_cast<double>(value));
    return text;
}

TEST(Quaternion, DumpPrintsEveryValueWhole) {
    const float big = std::numeric_limits<float>::max();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    EXPECT_EQ(DumpLine(Quaternion{0.0f, -0.5f, 1.0f, 2.25f}), "0.000000 -0.500000 1.000000 2.250000");
    // Four of the longest values: nothing is cut.
    EXPECT_EQ(DumpLine(Quaternion{-big, -big, -big, -big}),
              Fixed(-big) + " " + Fixed(-big) + " " + Fixed(-big) + " " + Fixed(-big));
    // NaN never takes a sign.
    EXPECT_EQ(DumpLine(Quaternion{nan, -nan, std::numeric_limits<float>::infinity(), 1.0f}), "nan nan inf 1.000000");
}

TEST(Quaternion, DumpIgnoresADecimalCommaLocale) {
    DecimalCommaLocale comma;
    // Without the locale in force a pass would prove nothing, hence the skip.
    if (!comma.IsActive()) {
        GTEST_SKIP() << DecimalCommaLocale::kSkipReason;
    }
    EXPECT_EQ(DumpLine(Quaternion{1.5f, 0.0f, 0.0f, 1.0f}), "1.500000 0.000000 0.000000 1.000000");
}

}  // namespace
