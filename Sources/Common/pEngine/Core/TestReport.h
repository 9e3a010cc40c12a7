#pragma once

// Test-failure reports: what M_TEST feeds. Process-wide, usable before any
// code runs. The handler gets kind 0 for M_TEST failures and 1 for check
// failures; in report mode 1 failures reach the handler without being
// counted.

namespace pEngine {

using TestFailureHandler = int (*)(int kind, const char* expression, const char* file, int line,
                                   const char* function, const char* message);

// Always 0. The message is cut to 1,022 characters.
int ReportTestFailure(const char* expression, const char* file, int line, const char* function,
                      const char* format, ...) __attribute__((format(printf, 5, 6)));
// The handler's answer, or -1 without a handler.
int ReportCheckFailure(const char* expression, const char* file, int line, const char* function,
                       const char* format, ...) __attribute__((format(printf, 5, 6)));
// Modes 0-3; any other stores 0. Returns the argument.
unsigned SetTestReportMode(unsigned mode);
unsigned GetTestReportMode();
int GetTestFailureCount();
int GetCheckFailureCount();
// 2 in modes 1 and 2, else 0; writes nothing.
int DefaultTestFailureHandler(int kind, const char* expression, const char* file, int line, const char* function,
                              const char* message);
// Null stops reports reaching any handler. For tests.
void SetTestFailureHandler(TestFailureHandler handler);
TestFailureHandler GetTestFailureHandler();

}  // namespace pEngine
