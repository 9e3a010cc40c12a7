/*
 * Sets up the framework on a test engine with a controlled clock, and offers helpers for comparing
 * log lines. The constructor resets the log before anything can write to it, and the destructor
 * undoes the changes to global state.
 */
#include "Sources/support/FrameworkTestBed.h"

#include <gtest/gtest.h>

#include <cstdio>

#include "Common/KVRX/KorvaPlugin.h"
#include "Common/pEngine/Core/CoreServices.h"
#include "Common/pEngine/Core/FrameworkLog.h"
#include "Common/pEngine/Core/TimeCounter.h"
#include "Common/pEngine/Input/UserInput.h"

// Read before the clock is set to 0, so the destructor can restore it.
FrameworkTestBed::FrameworkTestBed(LogSetup setup) : mSavedClock(pEngine::TimeCounter::GetGlobalTime()) {
    pEngine::Logger::ResetForTests();
    EXPECT_TRUE(mEngine.Install(KorvaPlugin::GetInstance()));
    SetClock(0.0f, 0.0f);
    if (setup == kWithLog) {
        mServices = std::make_unique<pEngine::CoreServices>();
        EXPECT_EQ(mServices->Initialize(), pEngine::M_OK);
        // Set after Initialize, which brings up the log.
        pEngine::Logger::GetFilter().SetLogLevel(pEngine::kLogInput, pEngine::kLogDebug);
    }
    mRecorder.Clear();
}

FrameworkTestBed::~FrameworkTestBed() {
    // The services go before the log they set up is reset.
    mServices.reset();
    pEngine::Logger::ResetForTests();
    UserInput::GetInstance()->Reset();
    pEngine::TimeCounter::SetGlobalTimeForTests(mSavedClock);
}

std::vector<std::string> FrameworkTestBed::Lines() const {
    std::vector<std::string> lines;
    for (const LogRecorder::Line& line : mRecorder.Lines()) {
        lines.push_back(line.text);
    }
    return lines;
}

void FrameworkTestBed::SetClock(float totalSeconds, float lastSeconds) {
    mEngine.SetFrameClock(totalSeconds, lastSeconds);
    // The framework keeps its own clock, which would stay at the old time without this update.
    pEngine::TimeCounter::UpdateGlobalTime();
}

// A line that is not found leaves the search position alone, so one miss does not hide later
// matches. Recorded a, b, c against expected b, a, c gives just a.
std::vector<std::string> MissingInOrder(const std::vector<std::string>& recorded,
                                        const std::vector<std::string>& expected) {
    std::vector<std::string> missing;
    size_t next = 0;
    for (const std::string& line : expected) {
        size_t found = next;
        while (found < recorded.size() && recorded[found] != line) {
            ++found;
        }
        if (found == recorded.size()) {
            missing.push_back(line);
        } else {
            next = found + 1;
        }
    }
    return missing;
}

std::string PointerText(const void* pointer) {
    char text[32];
    std::snprintf(text, sizeof(text), "%p", pointer);
    return text;
}

std::vector<std::string> WithoutTimes(const std::vector<std::string>& lines) {
    static const std::string kTime = "Time=";
    std::vector<std::string> result;
    for (std::string line : lines) {
        for (size_t at = line.find(kTime); at != std::string::npos; at = line.find(kTime, at + 1)) {
            const size_t digits = at + kTime.size();
            size_t end = digits;
            while (end < line.size() && line[end] >= '0' && line[end] <= '9') {
                ++end;
            }
            // Only digits followed by a space are replaced: "Time=12 ms" becomes "Time=# ms",
            // while "Time=1.5 " and a line ending in "Time=12" stay.
            if (end > digits && end < line.size() && line[end] == ' ') {
                line.replace(digits, end - digits, "#");
            }
        }
        result.push_back(line);
    }
    return result;
}
