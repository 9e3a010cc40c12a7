// The framework log: the category filter, the lines it writes into the
// engine log, channels and targets, and logging from a second thread.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "Common/pEngine/Core/CoreServices.h"
#include "Common/pEngine/Core/FrameworkLog.h"
#include "Sources/support/FrameworkLogFixture.h"

using ScriptAPI::Slot;
using Lines = std::vector<std::string>;

// Supplies the file and line of the call and an empty function name. The format string is part of
// the variadic arguments, so it must be given.
#define FLOG(level, category, ...) pEngine::Log(level, category, __FILE__, "", __LINE__, __VA_ARGS__)

namespace {

// Keeps what it is given as "<level> <text>".
class RecordingTarget : public pEngine::LogTarget {
public:
    // Puts the level in front of the text, so one string comparison checks both.
    void Write(int level, const char* text) override { writes.push_back(std::to_string(level) + ' ' + text); }
    int GetId() const override { return 7; }

    Lines writes;
};

// Logs again from inside its Write.
class EchoingTarget : public RecordingTarget {
public:
    // Keeps the text first and then logs at error level. The filter lets errors through, so a
    // missing echo must come from the guard against nested messages. Without that guard each echo
    // would cause another one.
    void Write(int level, const char* text) override {
        RecordingTarget::Write(level, text);
        FLOG(pEngine::kLogError, pEngine::kLogGame, "echo of %s", text);
    }
};

// The filter as CoreServices leaves it, without any channel.
pEngine::LogFilter& NamedFilter() {
    // The filter belongs to the logger and is shared. The reference changes it for all code that
    // logs, not just for the caller.
    pEngine::LogFilter& filter = pEngine::Logger::GetFilter();
    filter.Init();
    filter.SetCategoryName(pEngine::kLogCore, "CORE");
    filter.SetCategoryName(pEngine::kLogGame, "GAME");
    return filter;
}

}  // namespace

class PEngineLog : public FrameworkLogFixture {};

TEST_F(PEngineLog, CoreServicesOpenTheLogAndNameTheCategories) {
    // Recording has to begin before Initialize, since the two lines checked below are written
    // during that call.
    Engine().Record(Slot::log_message);
    pEngine::CoreServices services;
    ASSERT_EQ(services.Initialize(), pEngine::M_OK);
    EXPECT_EQ(EngineLines(), (Lines{"M5 ----- Log started", "M5 info: [CORE] Starting plugin initialization."}));
    EXPECT_EQ(Engine().Calls(), (Lines{"log.message(s:----- Log started)",
                                       "log.message(s:info: [CORE] Starting plugin initialization.)"}));

    const pEngine::LogFilter& filter = pEngine::Logger::GetFilter();
    const char* const names[] = {"GENERAL", "CORE", "INPUT", "SOCIAL", "CONTENT", "HUD", "AUDIO", "GAME", "PROFILER"};
    // Fatal, so the loop over nine names does not run on a filter that holds fewer.
    ASSERT_EQ(filter.GetCategoryCount(), 9u);
    for (unsigned category = 0; category < 9; ++category) {
        EXPECT_STREQ(filter.GetCategoryName(category), names[category]);
        EXPECT_EQ(filter.GetLevel(category), pEngine::kLogInfo) << category;
    }
    // A category outside the table has no name, and its threshold is error, so only errors get
    // through for it. 0xFFFFFFFF is what -1 becomes as an unsigned category.
    EXPECT_EQ(filter.GetCategoryName(9), nullptr);
    EXPECT_EQ(filter.GetLevel(9), pEngine::kLogError);
    EXPECT_EQ(filter.GetLevel(0xFFFFFFFFu), pEngine::kLogError);
}

TEST_F(PEngineLog, LevelsChooseTheEngineFunctionAndThePrefix) {
    for (const Slot slot : {Slot::log_message, Slot::log_warning, Slot::log_error}) {
        Engine().Record(slot);
    }
    pEngine::CoreServices services;
    ASSERT_EQ(services.Initialize(), pEngine::M_OK);

    // A message and the line it must produce; function names the engine function that has to
    // receive it.
    struct Case {
        int level;
        int category;
        const char* line;  // null: dropped
        const char* function;
    };
    // Levels 1 to 3 choose the function and the prefix; 5 has no prefix and goes to log.message.
    // All nine categories start at info, so level 0 is dropped in each. Categories 9 and -1 have
    // no name and show their number instead; their threshold is error, which drops level 2 and
    // passes level 3.
    const Case cases[] = {
        {1, 7, "M5 info: [GAME] x", "log.message"},
        {2, 7, "W5 warning: [GAME] x", "log.warning"},
        {3, 7, "E5 error: [GAME] x", "log.error"},
        {5, 7, "M5 [GAME] x", "log.message"},
        {-1, 7, nullptr, nullptr},
        {1, 2, "M5 info: [INPUT] x", "log.message"},
        {3, 9, "E5 error: [9] x", "log.error"},
        {2, 9, nullptr, nullptr},
        {3, -1, "E5 error: [-1] x", "log.error"},
        {0, 0, nullptr, nullptr},
        {0, 1, nullptr, nullptr},
        {0, 2, nullptr, nullptr},
        {0, 3, nullptr, nullptr},
        {0, 4, nullptr, nullptr},
        {0, 5, nullptr, nullptr},
        {0, 6, nullptr, nullptr},
        {0, 7, nullptr, nullptr},
        {0, 8, nullptr, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "level " << c.level << ", category " << c.category);
        // Lines and calls pile up otherwise, and each case compares the complete lists with its
        // one message.
        ClearLines();
        Engine().ClearCalls();
        const int before = pEngine::Logger::GetMessageNumber();
        FLOG(c.level, c.category, "%s", "x");
        if (c.line == nullptr) {
            EXPECT_EQ(EngineLines(), Lines{});
            EXPECT_EQ(Engine().Calls(), Lines{});
            // The number counts messages that pass the filter; a dropped one leaves it alone.
            EXPECT_EQ(pEngine::Logger::GetMessageNumber(), before);
        } else {
            EXPECT_EQ(EngineLines(), Lines{c.line});
            // Adding 3 skips the "M5 " that the captured line has in front of the text. "M5 info:
            // [GAME] x" thus becomes "log.message(s:info: [GAME] x)".
            EXPECT_EQ(Engine().Calls(), Lines{std::string(c.function) + "(s:" + (c.line + 3) + ")"});
            EXPECT_EQ(pEngine::Logger::GetMessageNumber(), before + 1);
        }
    }
}

TEST_F(PEngineLog, FormatsReachPrintfAndLongMessagesAreCut) {
    pEngine::CoreServices services;
    ASSERT_EQ(services.Initialize(), pEngine::M_OK);
    ClearLines();
    // With width 5, 12.345 becomes " 12.3", which accounts for the second blank after [GAME];
    // "%-3d" pads 7 with two blanks on the right, and "%%" leaves a single percent sign.
    FLOG(pEngine::kLogInfo, pEngine::kLogGame, "%5.1f%% %-3d|%s", 12.345, 7, "end");
    EXPECT_EQ(EngineLines(), Lines{"M5 info: [GAME]  12.3% 7  |end"});

    // The line "[GAME] message" keeps 2,046 characters; the prefix comes after.
    ClearLines();
    // "[GAME] " takes 7 of the 2,046 characters, leaving 2,039 for the message. "info: " is put in
    // front after the cut, so the full text has 2,052 characters.
    FLOG(pEngine::kLogInfo, pEngine::kLogGame, "%s", std::string(3000, 'y').c_str());
    ASSERT_EQ(EngineLog().Lines().size(), 1u);
    EXPECT_EQ(EngineLog().Lines()[0].text, "info: [GAME] " + std::string(2046 - 7, 'y'));
}

TEST_F(PEngineLog, SetLogLevelChecksTheCategoryAndAnnouncesTheChange) {
    pEngine::CoreServices services;
    ASSERT_EQ(services.Initialize(), pEngine::M_OK);
    pEngine::LogFilter& filter = pEngine::Logger::GetFilter();

    // An action and the exact lines it may write; an empty list means it must stay silent.
    struct Step {
        const char* what;
        std::function<void()> action;
        Lines lines;
    };
    // The steps share one filter and build on each other, so their order matters. Changes are
    // announced as info under CORE, whichever category they concern: the GAME changes show up only
    // because CORE was set back to info before them. With GAME at -5, level -3 passes and has no
    // prefix, while level 0 is marked debug. A threshold of 4 lies above error and silences errors
    // too.
    const Step steps[] = {
        {"category 9", [&] { filter.SetLogLevel(9, 0); }, {"E5 error: [CORE] Invalid log category 9."}},
        {"category -1", [&] { filter.SetLogLevel(0xFFFFFFFFu, 0); }, {"E5 error: [CORE] Invalid log category -1."}},
        {"CORE to error", [&] { filter.SetLogLevel(1, 3); },
         {"M5 info: [CORE] Setting Log Level for category 1 to 3."}},
        {"CORE info silenced", [] { FLOG(1, 1, "quiet"); }, {}},
        {"CORE error passes", [] { FLOG(3, 1, "loud"); }, {"E5 error: [CORE] loud"}},
        // Announced at the level in force before the change: silenced.
        {"CORE back to info", [&] { filter.SetLogLevel(1, 1); }, {}},
        {"GAME opened wide", [&] { filter.SetLogLevel(7, -5); },
         {"M5 info: [CORE] Setting Log Level for category 7 to -5."}},
        {"GAME below debug", [] { FLOG(-3, 7, "low"); }, {"M5 [GAME] low"}},
        {"GAME debug", [] { FLOG(0, 7, "dbg"); }, {"M5 debug: [GAME] dbg"}},
        {"GAME closed", [&] { filter.SetLogLevel(7, 4); }, {"M5 info: [CORE] Setting Log Level for category 7 to 4."}},
        {"GAME error silenced", [] { FLOG(3, 7, "gone"); }, {}},
    };
    for (const Step& step : steps) {
        ClearLines();
        step.action();
        EXPECT_EQ(EngineLines(), step.lines) << step.what;
    }
    // Only GAME ends at a level other than info; CORE was set back, and the two invalid categories
    // changed nothing.
    const int expected[] = {1, 1, 1, 1, 1, 1, 1, 4, 1};
    for (unsigned category = 0; category < 9; ++category) {
        EXPECT_EQ(filter.GetLevel(category), expected[category]) << category;
    }
    EXPECT_EQ(filter.GetCategoryCount(), 9u);
}

TEST_F(PEngineLog, TargetsAttachOnceAndOpenOnce) {
    RecordingTarget target;
    pEngine::IndentingLogChannel first;
    pEngine::IndentingLogChannel second;
    EXPECT_EQ(first.AddTarget(&target), pEngine::M_OK);
    EXPECT_TRUE(target.IsAttached());
    EXPECT_FALSE(target.IsOpened());
    // A target belongs to one channel at a time. The refused call neither stores nor opens it,
    // even with the second argument true, so nothing has been written yet.
    EXPECT_EQ(second.AddTarget(&target, true), pEngine::M_TARGET_ALREADY_ATTACHED);
    EXPECT_EQ(pEngine::M_TARGET_ALREADY_ATTACHED, 0x1001C);
    EXPECT_TRUE(second.Targets().empty());
    // A null target is accepted with M_OK but not stored, so the list holds no null pointer.
    EXPECT_EQ(second.AddTarget(nullptr, true), pEngine::M_OK);
    EXPECT_TRUE(second.Targets().empty());
    EXPECT_EQ(target.writes, Lines{});

    first.OpenAll();
    first.OpenAll();
    first.CloseAll();
    first.CloseAll();
    first.OpenAll();
    // Opening is remembered for good: the second OpenAll writes nothing, nor does the one after
    // closing. CloseAll keeps no such record and writes its line on both calls.
    EXPECT_EQ(target.writes, (Lines{"1 ----- Log started", "1 ----- Log ended", "1 ----- Log ended"}));

    // A channel made with a target attaches it without opening it.
    RecordingTarget other;
    pEngine::IndentingLogChannel third(&other);
    // The channel keeps the caller's pointer, so the target has to live as long as the channel
    // uses it.
    EXPECT_EQ(third.Targets(), std::vector<pEngine::LogTarget*>{&other});
    EXPECT_TRUE(other.IsAttached());
    EXPECT_FALSE(other.IsOpened());
    EXPECT_EQ(other.writes, Lines{});
}

TEST_F(PEngineLog, ChannelsPrefixTheLevelAndIndent) {
    RecordingTarget target;
    pEngine::IndentingLogChannel channel(&target);
    const struct {
        int level;
        const char* write;
    } prefixes[] = {{0, "0 debug: t"}, {1, "1 info: t"}, {2, "2 warning: t"},
                    {3, "3 error: t"}, {-1, "-1 t"},     {4, "4 t"}};
    for (const auto& prefix : prefixes) {
        target.writes.clear();
        // Calling the channel directly goes round the filter, so the text carries no category and
        // any level is written. Only 0 to 3 have a prefix.
        channel.WriteToTarget(&target, 1, prefix.level, "", "", 0, "t");
        EXPECT_EQ(target.writes, Lines{prefix.write});
    }

    // Two blanks a level, at most 32 levels; the depth wraps as a byte.
    const struct {
        int indents;
        size_t blanks;
        std::uint8_t depth;
    } depths[] = {{1, 2, 1}, {32, 64, 32}, {40, 64, 40}, {-1, 64, 255}, {256, 0, 0}};
    // The depth is counted in full and only the blanks are limited: 40 indents keep depth 40 but
    // print 64 blanks. One Unindent from 0 wraps to 255, which also prints 64, and 256 indents
    // wrap back to 0 and print none.
    for (const auto& d : depths) {
        pEngine::IndentingLogChannel fresh;
        for (int i = 0; i < d.indents; ++i) {
            fresh.Indent();
        }
        // Runs only for negative counts, as the loop above runs only for positive ones.
        for (int i = 0; i > d.indents; --i) {
            fresh.Unindent();
        }
        EXPECT_EQ(fresh.GetDepth(), d.depth) << d.indents;
        target.writes.clear();
        fresh.WriteToTarget(&target, 1, 1, "", "", 0, "t");
        EXPECT_EQ(target.writes, Lines{"1 " + std::string(d.blanks, ' ') + "info: t"}) << d.indents;
    }

    // A scope indents every channel of the logger while it lives.
    NamedFilter();
    pEngine::Logger::AddChannel(&channel);
    // Adding the channel opened its target and wrote the starting line, which is dropped here to
    // leave only the lines of interest.
    target.writes.clear();
    {
        // The braces end the scope before the second message, so "inner" is indented by two blanks
        // and "outer" is not.
        pEngine::LogScope scope;
        FLOG(1, 7, "inner");
    }
    FLOG(1, 7, "outer");
    // The logger was given a pointer to a local channel. Closing makes it let go before the
    // channel and its target are destroyed.
    pEngine::Logger::CloseAll();
    EXPECT_EQ(target.writes, (Lines{"1   info: [GAME] inner", "1 info: [GAME] outer", "1 ----- Log ended"}));
}

TEST_F(PEngineLog, AfterCloseAllMessagesAreFilteredButWrittenNowhere) {
    pEngine::CoreServices services;
    ASSERT_EQ(services.Initialize(), pEngine::M_OK);
    ClearLines();
    pEngine::Logger::CloseAll();
    EXPECT_EQ(EngineLines(), Lines{"M5 ----- Log ended"});

    ClearLines();
    const int before = pEngine::Logger::GetMessageNumber();
    FLOG(0, 7, "dropped");
    EXPECT_EQ(pEngine::Logger::GetMessageNumber(), before);
    // The number still goes up, because it is taken once the filter has passed the message,
    // whether or not a channel is there to write it.
    FLOG(3, 7, "passes");
    EXPECT_EQ(pEngine::Logger::GetMessageNumber(), before + 1);
    EXPECT_EQ(EngineLines(), Lines{});
    EXPECT_STREQ(pEngine::Logger::GetFilter().GetCategoryName(7), "GAME");
    // The log is already closed, so Finalize succeeds without writing a second closing line.
    EXPECT_EQ(services.Finalize(), pEngine::M_OK);
    EXPECT_EQ(EngineLines(), Lines{});
}

TEST_F(PEngineLog, MessagesBeforeTheFirstStartAreDropped) {
    const int before = pEngine::Logger::GetMessageNumber();
    pEngine::LogFilter& filter = pEngine::Logger::GetFilter();
    // Before a start the filter has no categories and even an error is dropped. After a start, an
    // error in an unknown category does pass.
    FLOG(3, 1, "early");
    // This too stays silent: its complaint about the category goes through the same filter.
    filter.SetLogLevel(1, 0);
    EXPECT_EQ(pEngine::Logger::GetMessageNumber(), before);
    EXPECT_EQ(filter.GetCategoryCount(), 0u);
    EXPECT_EQ(filter.GetCategoryName(0), nullptr);
    EXPECT_EQ(EngineLines(), Lines{});
}

TEST_F(PEngineLog, ASecondStartOpensANewTargetAndKeepsTheLevels) {
    {
        // The block makes sure the first services are finalised and destroyed before the second
        // ones start.
        pEngine::CoreServices first;
        ASSERT_EQ(first.Initialize(), pEngine::M_OK);
        pEngine::Logger::GetFilter().SetLogLevel(pEngine::kLogGame, 2);
        pEngine::Logger::GetFilter().SetLogLevel(pEngine::kLogSocial, 0);
        EXPECT_EQ(first.Finalize(), pEngine::M_OK);
    }
    ClearLines();
    pEngine::CoreServices second;
    ASSERT_EQ(second.Initialize(), pEngine::M_OK);
    EXPECT_EQ(EngineLines(), (Lines{"M5 ----- Log started", "M5 info: [CORE] Starting plugin initialization."}));

    const pEngine::LogFilter& filter = pEngine::Logger::GetFilter();
    EXPECT_EQ(filter.GetCategoryCount(), 9u);
    // Initialize names the categories again but does not put levels back to info if they were
    // changed earlier.
    EXPECT_EQ(filter.GetLevel(pEngine::kLogGame), 2);
    EXPECT_EQ(filter.GetLevel(pEngine::kLogSocial), 0);
    ClearLines();
    // The kept levels show in behaviour as well: GAME at 2 drops the info message, SOCIAL at 0
    // lets debug through, and category 9 is still refused with an error.
    pEngine::Logger::GetFilter().SetLogLevel(9, 1);
    FLOG(1, 7, "quiet");
    FLOG(0, 3, "chatty");
    EXPECT_EQ(EngineLines(), (Lines{"E5 error: [CORE] Invalid log category 9.", "M5 debug: [SOCIAL] chatty"}));
}

TEST_F(PEngineLog, AMessageLoggedFromATargetIsDropped) {
    NamedFilter();
    EchoingTarget target;
    pEngine::IndentingLogChannel channel(&target);
    pEngine::Logger::AddChannel(&channel);
    FLOG(1, 7, "once");
    pEngine::Logger::CloseAll();
    // The echo made inside Write is missing although it is an error: a message logged while
    // another is being written is thrown away, not queued.
    EXPECT_EQ(target.writes, (Lines{"1 ----- Log started", "1 info: [GAME] once", "1 ----- Log ended"}));
}

TEST_F(PEngineLog, OffTheMainThreadLinesGoStraightToTheCoreLog) {
    for (const Slot slot : {Slot::log_message, Slot::log_warning, Slot::log_error}) {
        Engine().Record(slot);
    }
    pEngine::CoreServices services;
    ASSERT_EQ(services.Initialize(), pEngine::M_OK);
    ClearLines();
    Engine().ClearCalls();
    // The filter and the line format are the same on this thread; level 0 is dropped here as well.
    // What differs is the route, which leaves out the engine's log functions.
    std::thread worker([] {
        FLOG(1, 3, "connecting %d", 1);
        FLOG(2, 3, "slow");
        FLOG(3, 3, "lost");
        FLOG(0, 3, "dropped");
    });
    // Joining first means that all the worker's lines are there before they are read. Destroying a
    // thread that was not joined would also end the program.
    worker.join();
    EXPECT_EQ(EngineLines(), (Lines{"M5 info: [SOCIAL] connecting 1", "W5 warning: [SOCIAL] slow", "E5 error: [SOCIAL] lost"}));
    EXPECT_EQ(Engine().Calls(), Lines{});

    // Back on the main thread, the message goes through the recorded engine function again.
    FLOG(1, 3, "back");
    EXPECT_EQ(Engine().Calls(), Lines{"log.message(s:info: [SOCIAL] back)"});
}
