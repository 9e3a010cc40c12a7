#pragma once

// FrameworkTestBed: the framework as a game run meets it. The plug-in is
// installed on a PluginEngineFixture, engine log lines are recorded, the
// frame clock is under the test's hand and, on request, core services set
// up the framework log with INPUT lowered to debug. Engines made meanwhile
// get a RecordingSocialDriver. Everything it changes
// (the framework clock, the log levels and channels, the user input) is put
// back when it ends; the framework log starts and ends as before the first
// game start.
//
//   FrameworkTestBed bed(FrameworkTestBed::kWithLog);
//   bed.SetClock(1.0f, 0.02f);
//   ... framework code ...
//   bed.Lines()  // {"info: [INPUT] ...", ...}

#include <memory>
#include <string>
#include <vector>

#include "Sources/support/RecordingSocialDriver.h"
#include "support/LogRecorder.h"
#include "support/PluginEngineFixture.h"

namespace pEngine {
class CoreServices;
}  // namespace pEngine

// The touch input type of the framework's gestures.
inline constexpr u32 kTouch = 5;

class FrameworkTestBed {
public:
    enum LogSetup { kNoLog, kWithLog };

    explicit FrameworkTestBed(LogSetup setup = kNoLog);
    ~FrameworkTestBed();
    FrameworkTestBed(const FrameworkTestBed&) = delete;
    FrameworkTestBed& operator=(const FrameworkTestBed&) = delete;

    PluginEngineFixture& Engine() { return mEngine; }
    LogRecorder& Recorder() { return mRecorder; }
    // The texts of the engine log lines recorded so far.
    std::vector<std::string> Lines() const;
    void ClearLines() { mRecorder.Clear(); }

    // The engine's total and last frame times; the framework clock follows.
    void SetClock(float totalSeconds, float lastSeconds);

private:
    // Game runs get a recording social driver: the local service's thread
    // would log beside the test.
    ScopedSocialDriverFactory mSocial{ScopedSocialDriverFactory::kRecording};
    PluginEngineFixture mEngine;
    LogRecorder mRecorder;
    std::unique_ptr<pEngine::CoreServices> mServices;
    float mSavedClock;
};

// The lines that are not in order in the recorded ones: each expected line
// must come after the one before it. Empty when all are found.
std::vector<std::string> MissingInOrder(const std::vector<std::string>& recorded,
                                        const std::vector<std::string>& expected);
// "0x..." as "%p" prints it.
std::string PointerText(const void* pointer);
// Each "Time=<digits> " of the lines as "Time=# ".
std::vector<std::string> WithoutTimes(const std::vector<std::string>& lines);
