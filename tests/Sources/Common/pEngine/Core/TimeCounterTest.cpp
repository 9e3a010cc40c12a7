// Time counters on the framework clock, which follows the engine's total
// frame time once per update.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Common/pEngine/Core/CoreServices.h"
#include "Common/pEngine/Core/TimeCounter.h"
#include "Sources/support/FrameworkLogFixture.h"

using pEngine::TimeCounter;
using Lines = std::vector<std::string>;
using Value = OVXX::AIVariable;

namespace {

// Moves the engine's total frame time by hand and checks what counters built on the framework
// clock read from it. A counter sees a new time once UpdateGlobalTime has fetched it from the
// engine, so the tests go through Frame, which does both steps. The last test replaces the engine
// function itself, and these two globals hold what the replacement answers. The clock is static
// and outlives a test, which is why the fixture sets it to zero on both sides.
Value gAnswer;
i32 gAnswerCount = 1;

// The replacement is a plain function without state of its own, so its answer comes from the
// globals. With a count of 0 it leaves the results untouched and reports that there are none.
i32 AnswerTotalFrameTime(i32, const Value*, Value* results) {
    if (results != nullptr && gAnswerCount > 0) {
        results[0] = gAnswer;
    }
    return gAnswerCount;
}

}  // namespace

class PEngineTimeCounter : public FrameworkLogFixture {
protected:
    void SetUp() override {
        FrameworkLogFixture::SetUp();
        // Set after the base fixture is up, so each test starts counting from 0 whatever ran
        // before.
        TimeCounter::SetGlobalTimeForTests(0.0f);
    }
    void TearDown() override {
        TimeCounter::SetGlobalTimeForTests(0.0f);
        FrameworkLogFixture::TearDown();
    }
    // A new frame at this total time.
    void Frame(float seconds) {
        // Changing the engine's time alone doesn't move the counters; the update that follows
        // copies it into the framework clock.
        Engine().SetFrameClock(seconds, 0.0f);
        TimeCounter::UpdateGlobalTime();
    }
};

TEST_F(PEngineTimeCounter, CountersReadTheClockOfTheFrame) {
    const TimeCounter early;
    EXPECT_EQ(early.GetElapsed(), 0.0f) << "before the first update";

    Frame(10.0f);
    TimeCounter counter;
    EXPECT_EQ(counter.GetElapsed(), 0.0f);
    Frame(10.5f);
    EXPECT_EQ(counter.GetElapsed(), 0.5f);
    // The second read in the same frame gives the same span: reading doesn't restart the counter.
    EXPECT_EQ(counter.GetElapsed(), 0.5f);
    // This counter was made while the clock stood at 0, so its span equals the whole clock.
    EXPECT_EQ(early.GetElapsed(), 10.5f);

    // The clock set back: spans go negative, unclamped.
    Frame(4.0f);
    // The counter started at 10 and the clock is now 4, hence -6. Reset then moves the start to 4.
    EXPECT_EQ(counter.GetElapsed(), -6.0f);
    counter.Reset();
    EXPECT_EQ(counter.GetElapsed(), 0.0f);
    EXPECT_FALSE(counter.IsPaused());
}

TEST_F(PEngineTimeCounter, PausesFreezeAndResumesGoOn) {
    enum Action { kNone, kPause, kResume };
    // Each row sets the clock, applies the action and then states the reading. The counter starts
    // at 10 and ends at 20, with pauses from 12 to 15 and from 16 to 18: 10 seconds minus 3 and 2
    // leaves 5. The second pause at 13 changes nothing, so the reading stays at 2.
    const struct {
        float clock;
        Action action;
        float elapsed;
        bool paused;
    } steps[] = {
        {11, kNone, 1, false},   {11, kResume, 1, false},  // resuming a running counter
        {12, kNone, 2, false},   {12, kPause, 2, true},   {13, kNone, 2, true},
        {13, kPause, 2, true},   {15, kNone, 2, true},    {15, kResume, 2, false},
        {16, kNone, 3, false},   {16, kPause, 3, true},   {18, kResume, 3, false},
        {20, kNone, 5, false},
    };
    Frame(10.0f);
    TimeCounter counter;
    TimeCounter copy;
    bool copied = false;
    for (const auto& step : steps) {
        SCOPED_TRACE(testing::Message() << "clock " << step.clock << ", action " << step.action);
        Frame(step.clock);
        if (step.action == kPause) {
            counter.Pause();
        } else if (step.action == kResume) {
            counter.Resume();
        }
        EXPECT_EQ(counter.GetElapsed(), step.elapsed);
        EXPECT_EQ(counter.IsPaused(), step.paused);
        // A copy taken mid-pause goes on like its original.
        if (step.paused && step.clock == 13 && !copied) {
            copy = counter;
            copied = true;
        }
        if (copied) {
            if (step.action == kPause) {
                copy.Pause();
            } else if (step.action == kResume) {
                copy.Resume();
            }
            EXPECT_EQ(copy.GetElapsed(), step.elapsed);
        }
    }
}

TEST_F(PEngineTimeCounter, AnOffsetStartsBehindAndWarnsWhenPositive) {
    pEngine::CoreServices services;
    ASSERT_EQ(services.Initialize(), pEngine::M_OK);
    Frame(10.0f);
    // Drops what start-up may have logged, so the comparison below sees just the counter's own
    // warning.
    ClearLines();
    const TimeCounter behind(2.0f);
    // The offset moves the start to 12 while the clock is at 10. An offset of -2 moves it to 8 and
    // gives 2, without a warning.
    EXPECT_EQ(behind.GetElapsed(), -2.0f);
    EXPECT_EQ(EngineLines(), Lines{"W5 warning: [GENERAL] Warning: negative time!"});

    ClearLines();
    const TimeCounter ahead(-2.0f);
    const TimeCounter none(0.0f);
    EXPECT_EQ(ahead.GetElapsed(), 2.0f);
    EXPECT_EQ(none.GetElapsed(), 0.0f);
    EXPECT_EQ(EngineLines(), Lines{});
}

TEST_F(PEngineTimeCounter, TheClockTakesWhatTheEngineAnswersAsANumber) {
    Engine().Override(ScriptAPI::Slot::application_getTotalFrameTime, &AnswerTotalFrameTime);
    // Text counts when the whole of it is a number, spaces around it allowed: " 5 " gives 5, while
    // "5x" gives 0 rather than 5. The 3 in the "no result" row is ignored because the count is 0.
    const struct {
        const char* what;
        Value answer;
        i32 count;
        float clock;
    } cases[] = {
        {"number", Value::MakeNumber(7.5f), 1, 7.5f},
        {"nil", Value::MakeNil(), 1, 0.0f},
        {"no result", Value::MakeNumber(3.0f), 0, 0.0f},
        {"text", Value::MakeString("abc"), 1, 0.0f},
        {"padded number text", Value::MakeString(" 5 "), 1, 5.0f},
        {"number text with a tail", Value::MakeString("5x"), 1, 0.0f},
        {"empty text", Value::MakeString(""), 1, 0.0f},
        {"boolean", Value::MakeBoolean(true), 1, 0.0f},
    };
    for (const auto& c : cases) {
        // Starts from 99, so an expected 0 proves that the update wrote the clock instead of
        // leaving it as it was.
        TimeCounter::SetGlobalTimeForTests(99.0f);
        gAnswer = c.answer;
        gAnswerCount = c.count;
        TimeCounter::UpdateGlobalTime();
        EXPECT_EQ(TimeCounter::GetGlobalTime(), c.clock) << c.what;
    }
    // The globals outlive this test, so they go back to their starting values.
    gAnswer = Value::MakeNil();
    gAnswerCount = 1;
}
