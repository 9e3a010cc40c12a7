/*
 * Formats a failure message, hands it to the installed handler and counts the failure unless the
 * mode says otherwise. Both reporters run through Report and differ in the kind, the counter and
 * whether the caller sees the handler's answer.
 */
#include "Common/pEngine/Core/TestReport.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>

namespace pEngine {
namespace {

// Statically initialised: valid before any code runs.
constinit std::atomic<TestFailureHandler> gHandler{&DefaultTestFailureHandler};
constinit std::atomic<unsigned> gMode{0};
constinit std::atomic<int> gTestFailures{0};
constinit std::atomic<int> gCheckFailures{0};

constexpr unsigned kModeUncounted = 1;
constexpr unsigned kLastMode = 3;

// These values are passed to the handler as its kind argument, so they are part of its contract.
enum Kind { kKindTest = 0, kKindCheck = 1 };

// A 1,024-byte block keeping at most 1,022 characters.
constexpr size_t kMessageBlock = 1024;
constexpr size_t kMessageKept = 1022;

int Report(Kind kind, std::atomic<int>& count, const char* expression, const char* file, int line,
           const char* function, const char* format, va_list arguments) {
    char message[kMessageBlock] = {};
    if (format != nullptr) {
        // The size given includes the terminator, hence the plus one. With a null format the
        // zeroed block serves as an empty message.
        std::vsnprintf(message, kMessageKept + 1, format, arguments);
    }
    // Loaded once, so a handler change on another thread cannot fall between the null test and the
    // call.
    const TestFailureHandler handler = gHandler.load();
    const int answer = handler != nullptr ? handler(kind, expression, file, line, function, message) : -1;
    // The mode is read after the handler returns, so a handler that changes it decides whether
    // this very failure counts.
    if (gMode.load() != kModeUncounted) {
        count.fetch_add(1);
    }
    return answer;
}

}  // namespace

int ReportTestFailure(const char* expression, const char* file, int line, const char* function, const char* format,
                      ...) {
    va_list arguments;
    va_start(arguments, format);
    Report(kKindTest, gTestFailures, expression, file, line, function, format, arguments);
    va_end(arguments);
    return 0;
}

int ReportCheckFailure(const char* expression, const char* file, int line, const char* function,
                       const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    const int answer = Report(kKindCheck, gCheckFailures, expression, file, line, function, format, arguments);
    va_end(arguments);
    return answer;
}

unsigned SetTestReportMode(unsigned mode) {
    // SetTestReportMode(7) stores 0 but still returns 7; GetTestReportMode tells what is in force.
    gMode.store(mode <= kLastMode ? mode : 0);
    return mode;
}

unsigned GetTestReportMode() {
    return gMode.load();
}

int GetTestFailureCount() {
    return gTestFailures.load();
}

int GetCheckFailureCount() {
    return gCheckFailures.load();
}

int DefaultTestFailureHandler(int, const char*, const char*, int, const char*, const char*) {
    const unsigned mode = gMode.load();
    return mode == 1 || mode == 2 ? 2 : 0;
}

void SetTestFailureHandler(TestFailureHandler handler) {
    gHandler.store(handler);
}

TestFailureHandler GetTestFailureHandler() {
    return gHandler.load();
}

}  // namespace pEngine
