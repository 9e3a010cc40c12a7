// Test-failure reports: what M_TEST does with a failed result code, the
// report modes, the counters and the default handler.

#include <gtest/gtest.h>

#include <string>

#include "Common/pEngine/Core/Result.h"
#include "support/LogRecorder.h"

namespace {

// Sends failing result codes through M_TEST and the two report functions, lets the installed
// handler receive the details, and checks what RecordReport copied into gReport. The report mode,
// the handler and the two failure counters are shared state that outlives a test. The fixture
// therefore puts mode and handler back afterwards, while the tests compare the counters with
// values read just before.
struct Report {
    int calls = 0;
    int kind = -1;
    std::string expression;
    std::string file;
    int line = 0;
    std::string function;
    std::string message;
};
Report gReport;

// Copies the texts into owned strings, so a test can compare them after the report call has
// returned.
int RecordReport(int kind, const char* expression, const char* file, int line, const char* function,
                 const char* message) {
    ++gReport.calls;
    gReport.kind = kind;
    gReport.expression = expression;
    gReport.file = file;
    gReport.line = line;
    gReport.function = function;
    gReport.message = message;
    // Differs from the default handler's 0 and 2 and from the -1 given without a handler, so a 7
    // can be traced to this function.
    return 7;
}

int gCheckLine = 0;

pEngine::Result Checked(pEngine::Result code) {
    // M_TEST has to stay on the very next line. Even a blank line in between would make gCheckLine
    // differ from the line the report carries.
    gCheckLine = __LINE__ + 1;
    M_TEST(code);
    // Reached just when M_TEST lets the code pass; a failed code has already been returned from
    // this function. No test passes 42 in as a code, so the two exits can't be confused.
    return 42;
}

}  // namespace

class PEngineTestReport : public ::testing::Test {
protected:
    void SetUp() override {
        mMode = pEngine::GetTestReportMode();
        mHandler = pEngine::GetTestFailureHandler();
        gReport = Report{};
    }
    void TearDown() override {
        pEngine::SetTestReportMode(mMode);
        pEngine::SetTestFailureHandler(mHandler);
    }

private:
    unsigned mMode = 0;
    pEngine::TestFailureHandler mHandler = nullptr;
};

TEST_F(PEngineTestReport, MTestReportsAFailureAndReturnsItsCode) {
    // Holds as long as each earlier test put its handler back, which TearDown does.
    EXPECT_EQ(pEngine::GetTestFailureHandler(), &pEngine::DefaultTestFailureHandler);
    LogRecorder log;
    const int failures = pEngine::GetTestFailureCount();
    EXPECT_EQ(Checked(pEngine::M_OK), 42);
    EXPECT_EQ(Checked(5), 5);
    EXPECT_EQ(Checked(pEngine::M_TARGET_ALREADY_ATTACHED), pEngine::M_TARGET_ALREADY_ATTACHED);
    // Of the three calls above, M_OK adds nothing and the two failed codes add one each.
    EXPECT_EQ(pEngine::GetTestFailureCount(), failures + 2);
    EXPECT_TRUE(log.Lines().empty()) << "the default handler writes nothing";

    pEngine::SetTestFailureHandler(&RecordReport);
    // The handler answers 7, yet the caller still gets -3: the handler's answer doesn't replace
    // the code.
    EXPECT_EQ(Checked(-3), -3);
    EXPECT_EQ(gReport.calls, 1);
    EXPECT_EQ(gReport.kind, 0);
    // The reported text is the comparison inside the macro, not the argument written at the call.
    EXPECT_EQ(gReport.expression, "iTempErrorCode == pEngine::M_OK");
    EXPECT_NE(gReport.file.find("TestReportTest.cpp"), std::string::npos) << gReport.file;
    EXPECT_EQ(gReport.line, gCheckLine);
    EXPECT_EQ(gReport.function, "");
    EXPECT_EQ(gReport.message, "M_TEST() FAILURE");
}

TEST_F(PEngineTestReport, ModesDecideCountingAndTheDefaultAnswer) {
    // A mode above 3 is stored as 0. Mode 1 is the one that stops the counting, and modes 1 and 2
    // make the default handler answer 2.
    const struct {
        unsigned mode;
        unsigned stored;
        int defaultAnswer;
        int counted;
    } cases[] = {{0, 0, 0, 1}, {1, 1, 2, 0}, {2, 2, 2, 1}, {3, 3, 0, 1}, {4, 0, 0, 1}, {0xFFFFFFFFu, 0, 0, 1}};
    pEngine::SetTestFailureHandler(&RecordReport);
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode);
        // The setter answers the requested mode even when another is stored: 4 comes back as 4,
        // while the getter then gives 0.
        EXPECT_EQ(pEngine::SetTestReportMode(c.mode), c.mode);
        EXPECT_EQ(pEngine::GetTestReportMode(), c.stored);
        EXPECT_EQ(pEngine::DefaultTestFailureHandler(0, "", "", 0, "", ""), c.defaultAnswer);

        gReport = Report{};
        const int tests = pEngine::GetTestFailureCount();
        const int checks = pEngine::GetCheckFailureCount();
        // A test failure answers 0 although the handler said 7; the check failure below passes the
        // 7 on.
        EXPECT_EQ(pEngine::ReportTestFailure("a == b", "f.cpp", 3, "", "test %d", 1), 0);
        EXPECT_EQ(gReport.kind, 0);
        EXPECT_EQ(pEngine::ReportCheckFailure("c != d", "g.cpp", 4, "Fn", "check %s", "two"), 7);
        // Both reports reach the handler in mode 1 too, where neither is counted.
        EXPECT_EQ(gReport.calls, 2);
        EXPECT_EQ(gReport.kind, 1);
        EXPECT_EQ(gReport.message, "check two");
        EXPECT_EQ(pEngine::GetTestFailureCount(), tests + c.counted);
        EXPECT_EQ(pEngine::GetCheckFailureCount(), checks + c.counted);
    }
}

TEST_F(PEngineTestReport, MessagesAreCutAndAMissingHandlerAnswersMinusOne) {
    pEngine::SetTestFailureHandler(&RecordReport);
    const std::string longText(2000, 'z');
    pEngine::ReportTestFailure("e", "f", 1, "", "%s", longText.c_str());
    // The formatted message is cut from 2000 characters to 1022.
    EXPECT_EQ(gReport.message, std::string(1022, 'z'));

    pEngine::SetTestFailureHandler(nullptr);
    const int checks = pEngine::GetCheckFailureCount();
    EXPECT_EQ(pEngine::ReportCheckFailure("e", "f", 1, "", "x"), -1);
    EXPECT_EQ(pEngine::ReportTestFailure("e", "f", 1, "", "x"), 0);
    // A failure is counted even when no handler is there to receive it.
    EXPECT_EQ(pEngine::GetCheckFailureCount(), checks + 1);
}
