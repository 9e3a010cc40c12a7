#include "EngineCore/LowLevel/Core/Base/Log.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

void FixedClock(Log::Stamp* stamp) {
    *stamp = {3, 7, 9, 5, 1};
}

struct HookCall {
    u32 category;
    std::string text;
};
std::vector<HookCall> gHookCalls;

void RecordHook(u32 category, const char* text) {
    gHookCalls.push_back({category, text});
}

// Logs from inside the hook: must neither deadlock nor recurse.
void ReenteringHook(u32 category, const char* text) {
    gHookCalls.push_back({category, text});
    Log::WarningF(category, "inner %s", text);
}

class LogTest : public ::testing::Test {
protected:
    void SetUp() override {
        gHookCalls.clear();
        mFile = tmpfile();
        ASSERT_NE(mFile, nullptr);
        Log::Init();
        Log::SetClock(FixedClock);
        Log::SetFile(mFile);
    }

    void TearDown() override {
        Log::SetFile(nullptr);
        Log::SetClock(nullptr);
        Log::SetMessageHook(nullptr);
        Log::SetWarningHook(nullptr);
        Log::SetErrorHook(nullptr);
        Log::ClearCategories();
        fclose(mFile);
    }

    std::string Contents() {
        fflush(mFile);
        std::string text;
        rewind(mFile);
        char buffer[4096];
        size_t n;
        while ((n = fread(buffer, 1, sizeof(buffer), mFile)) > 0) {
            text.append(buffer, n);
        }
        return text;
    }

    FILE* mFile = nullptr;
};

TEST_F(LogTest, LinesCarryStampAndLevelSymbol) {
    struct Case {
        void (*plain)(u32, const char*);
        void (*hookSetter)(Log::Hook);
        const char* text;
        const char* line;
    };
    const Case cases[] = {
        {Log::Message, Log::SetMessageHook, "loaded", "[03/07 09:05:01] ... loaded\n"},
        {Log::Warning, Log::SetWarningHook, "careful", "[03/07 09:05:01] !!! careful\n"},
        {Log::Error, Log::SetErrorHook, "broken", "[03/07 09:05:01] XXX broken\n"},
        {Log::Warning, Log::SetWarningHook, "", "[03/07 09:05:01] !!! \n"},
        {Log::Message, Log::SetMessageHook, "two\nlines %s", "[03/07 09:05:01] ... two\nlines %s\n"},
    };
    std::string expected;
    for (const Case& c : cases) {
        gHookCalls.clear();
        c.hookSetter(RecordHook);
        c.plain(102, c.text);
        c.hookSetter(nullptr);
        ASSERT_EQ(gHookCalls.size(), 1u) << c.text;
        EXPECT_EQ(gHookCalls[0].category, 102u);  // unnamed category still reaches the hook
        EXPECT_EQ(gHookCalls[0].text, c.text);
        expected += c.line;
    }
    EXPECT_EQ(Contents(), expected);
}

TEST_F(LogTest, EachLevelCallsOnlyItsOwnHook) {
    Log::SetWarningHook(RecordHook);
    Log::Message(1, "m");
    Log::Error(1, "e");
    EXPECT_TRUE(gHookCalls.empty());
    Log::Warning(1, "w");
    ASSERT_EQ(gHookCalls.size(), 1u);
    EXPECT_EQ(gHookCalls[0].text, "w");
}

TEST_F(LogTest, NullTextOrFormatDoesNothing) {
    Log::SetMessageHook(RecordHook);
    Log::SetWarningHook(RecordHook);
    Log::SetErrorHook(RecordHook);
    Log::Message(0, nullptr);
    Log::Warning(0, nullptr);
    Log::Error(0, nullptr);
    Log::MessageF(0, nullptr);
    Log::WarningF(0, nullptr);
    Log::ErrorF(0, nullptr);
    EXPECT_TRUE(gHookCalls.empty());
    EXPECT_EQ(Contents(), "");
}

TEST_F(LogTest, WithoutFileOnlyTheHookRuns) {
    Log::SetFile(nullptr);
    Log::SetErrorHook(RecordHook);
    Log::ErrorF(7, "code %d", 42);
    ASSERT_EQ(gHookCalls.size(), 1u);
    EXPECT_EQ(gHookCalls[0].text, "code 42");
    Log::SetErrorHook(nullptr);
    Log::Error(7, "nowhere");
    EXPECT_EQ(Contents(), "");
}

TEST_F(LogTest, FormattedTextIsCutAtTheBufferSize) {
    Log::SetMessageHook(RecordHook);
    const std::string longText(20000, 'a');
    Log::MessageF(3, "%s", longText.c_str());
    ASSERT_EQ(gHookCalls.size(), 1u);
    EXPECT_EQ(gHookCalls[0].text.size(), Log::kFormatBufferSize - 1);
    EXPECT_EQ(Contents(), "[03/07 09:05:01] ... " + std::string(Log::kFormatBufferSize - 1, 'a') + "\n");
}

TEST_F(LogTest, HookThatLogsDoesNotRecurse) {
    Log::SetMessageHook(ReenteringHook);
    Log::SetWarningHook(ReenteringHook);
    Log::MessageF(5, "outer %d", 1);
    ASSERT_EQ(gHookCalls.size(), 1u);
    EXPECT_EQ(gHookCalls[0].text, "outer 1");
    EXPECT_EQ(Contents(), "[03/07 09:05:01] !!! inner outer 1\n[03/07 09:05:01] ... outer 1\n");
}

TEST_F(LogTest, Categories) {
    EXPECT_STREQ(Log::GetCategoryName(0), "None");
    EXPECT_FALSE(Log::IsCategoryRegistered(116));
    Log::RegisterCategory(116, "Network");
    Log::RegisterCategory(116, "Other");
    EXPECT_STREQ(Log::GetCategoryName(116), "Network");
    Log::UnregisterCategory(116);
    EXPECT_FALSE(Log::IsCategoryRegistered(116));
    Log::RegisterCategory(116, "Other");
    EXPECT_STREQ(Log::GetCategoryName(116), "Other");
    Log::RegisterCategory(255, "Last");
    EXPECT_TRUE(Log::IsCategoryRegistered(255));
    EXPECT_EQ(Log::GetCategoryName(256), nullptr);

    Log::ClearCategories();
    EXPECT_EQ(Log::GetCategoryName(0), nullptr);
    EXPECT_EQ(Log::GetCategoryName(116), nullptr);
    Log::Init();
    EXPECT_STREQ(Log::GetCategoryName(0), "None");
    EXPECT_EQ(Log::GetCategoryName(255), nullptr);
}

TEST_F(LogTest, LocalClockStampHasTwoDigitFields) {
    Log::SetClock(nullptr);
    Log::Error(0, "now");
    const std::string line = Contents();
    // "[MM/DD hh:mm:ss] XXX now\n"
    ASSERT_EQ(line.size(), 25u) << line;
    const std::string shape = "[dd/dd dd:dd:dd] XXX now\n";
    for (size_t i = 0; i < shape.size(); ++i) {
        if (shape[i] == 'd') {
            EXPECT_TRUE(line[i] >= '0' && line[i] <= '9') << line;
        } else {
            EXPECT_EQ(line[i], shape[i]) << line;
        }
    }
}

TEST_F(LogTest, LinesOfConcurrentThreadsNeverInterleave) {
    constexpr int kThreads = 8;
    constexpr int kLines = 300;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([t] {
            const std::string filler(50 + t * 13, static_cast<char>('a' + t));
            for (int i = 0; i < kLines; ++i) {
                if (i % 2 == 0) {
                    Log::MessageF(t, "t%d line %d %s", t, i, filler.c_str());
                } else {
                    Log::Error(t, ("t" + std::to_string(t) + " line " + std::to_string(i) + " " + filler).c_str());
                }
            }
        });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    std::istringstream lines(Contents());
    const std::string stamp = "[03/07 09:05:01] ";
    std::vector<int> perThread(kThreads, 0);
    std::string line;
    int total = 0;
    while (std::getline(lines, line)) {
        ASSERT_EQ(line.compare(0, stamp.size(), stamp), 0) << line;
        const std::string level = line.substr(stamp.size(), 4);
        ASSERT_TRUE(level == "... " || level == "XXX ") << line;
        int t = -1;
        int i = -1;
        int consumed = 0;
        ASSERT_EQ(sscanf(line.c_str() + stamp.size() + 4, "t%d line %d %n", &t, &i, &consumed), 2) << line;
        ASSERT_TRUE(t >= 0 && t < kThreads) << line;
        EXPECT_EQ(line.substr(stamp.size() + 4 + consumed), std::string(50 + t * 13, static_cast<char>('a' + t)));
        ++perThread[t];
        ++total;
    }
    EXPECT_EQ(total, kThreads * kLines);
    for (int count : perThread) {
        EXPECT_EQ(count, kLines);
    }
}

}  // namespace
