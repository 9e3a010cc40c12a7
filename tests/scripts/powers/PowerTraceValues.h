#pragma once

// Numbers and texts of the powers' trace lines and stand-in calls.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "EngineCore/OVXX/AIVariable.h"

// The numbers of a trace line ("n:1.5"), in order.
inline std::vector<float> Numbers(const std::string& text) {
    std::vector<float> numbers;
    for (size_t at = text.find("n:"); at != std::string::npos; at = text.find("n:", at + 2)) {
        numbers.push_back(std::strtof(text.c_str() + at + 2, nullptr));
    }
    return numbers;
}

// A number as the trace writes it ("n:1.5").
inline std::string Num(float value) {
    char text[32];
    std::snprintf(text, sizeof text, "n:%g", value);
    return text;
}

// Argument i of a call when it is a string, "" otherwise.
inline std::string TextAt(i32 count, const OVXX::AIVariable* arguments, i32 i) {
    return i < count && arguments[i].type == OVXX::AIVariable::kTypeString ? arguments[i].text : "";
}

inline void ExpectNear(const std::vector<float>& got, const std::vector<float>& want, float tolerance = 1e-3f) {
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < want.size(); ++i) {
        EXPECT_NEAR(got[i], want[i], tolerance) << "item " << i;
    }
}
