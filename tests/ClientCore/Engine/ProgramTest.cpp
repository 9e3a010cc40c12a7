/*
 * Checks the program's start-up: how the command line and the KORVA_ variables become one
 * ProgramSettings, and what the helpers behind it make of days, folders, URLs and frame times.
 * Options and variables go through the same parser, so most tests set the environment, parse and
 * read the fields back. The environment belongs to the whole process: a variable set in one test
 * is still there in the next unless it is cleared or replaced. The fixed clock and the kernel are
 * shared in the same way and are put back by the tests that use them. Refused input prints to
 * stderr, which is captured around those calls.
 */
#include "ClientCore/Engine/Program.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "EngineCore/Kernel/Kernel.h"
#include "EngineCore/LowLevel/Core/Math/Random.h"
#include "EngineCore/LowLevel/Core/Threads/Timer.h"
#include "ProgramArgs.h"
#include "support/LogRecorder.h"

namespace {

// Runs the parser on arguments with the KORVA_* variables cleared.
bool ParseWithoutEnvironment(std::vector<std::string> args, ProgramSettings* settings) {
    // KORVA_DATE, KORVA_FPS and KORVA_FIXED_FPS are not in this list. A test that sets one of them
    // has to clear it or leave a value that later parses accept.
    for (const char* name : {"KORVA_DATA", "KORVA_WINDOWED", "KORVA_SIZE", "KORVA_FRAMES", "KORVA_CAPTURE",
                             "KORVA_MISSION", "KORVA_PVRTC_DECODE", "KORVA_SOCKS_PROXY", "KORVA_CA_FILE"}) {
        unsetenv(name);
    }
    return Parse(std::move(args), settings);
}

TEST(ProgramTest, SettingsFromOptions) {
    ProgramSettings settings;
    ASSERT_TRUE(ParseWithoutEnvironment({}, &settings));
    EXPECT_STREQ(settings.data, "");
    EXPECT_FALSE(settings.windowed);
    EXPECT_EQ(settings.width, 1024);
    EXPECT_EQ(settings.height, 600);
    // -1 means that no frame count was given. It cannot be typed: the option refuses "-1" below.
    EXPECT_EQ(settings.frames, -1);

    ASSERT_TRUE(
        ParseWithoutEnvironment({"--data", "/d", "--windowed", "--size", "800x480", "--frames", "7"}, &settings));
    EXPECT_STREQ(settings.data, "/d");
    EXPECT_TRUE(settings.windowed);
    EXPECT_EQ(settings.width, 800);
    EXPECT_EQ(settings.height, 480);
    EXPECT_EQ(settings.frames, 7);

    ::testing::internal::CaptureStderr();
    // Each entry fails for its own reason: a missing, zero, empty or too large side, a negative,
    // overflowing or half-numeric count, an option without its value, a path that is too long, an
    // unknown option. The 20-digit count is past the range of 64 bits, so it must be noticed as
    // overflow and not wrap to some valid number.
    for (const std::vector<std::string>& bad :
         std::vector<std::vector<std::string>>{{"--size", "800"},
                                               {"--size", "0x10"},
                                               {"--size", "x10"},
                                               {"--size", "10x99999"},
                                               {"--frames", "-1"},
                                               {"--frames", "99999999999999999999"},
                                               {"--frames", "3a"},
                                               {"--frames"},
                                               {"--data"},
                                               {"--data", std::string(2000, 'd')},
                                               {"--fast"}}) {
        EXPECT_FALSE(ParseWithoutEnvironment(bad, &settings)) << bad[0];
    }
    ::testing::internal::GetCapturedStderr();
}

// A bad display size says what is wrong with it: its form, or a side below
// 1 or above the largest the program takes.
TEST(ProgramTest, ABadSizeSaysWhatIsWrongWithIt) {
    struct Case {
        const char* value;
        const char* wrong;
    };
    // The form is judged first, then the width, then the height: "0x0" names the width alone. A
    // minus sign passes the form check, so "-5x10" is a range error, while a capital X or a letter
    // among the digits is a form error. The 20-digit width is quoted as typed, so the message
    // cannot be printed from a converted number.
    const Case cases[] = {
        {"0x0", "the width is 0 (each side 1 to 16384)"},
        {"99999x5", "the width 99999 is above the largest side, 16384"},
        {"1024x0", "the height is 0 (each side 1 to 16384)"},
        {"10x16385", "the height 16385 is above the largest side, 16384"},
        {"-5x10", "the width is -5 (each side 1 to 16384)"},
        {"99999999999999999999x10", "the width 99999999999999999999 is above the largest side, 16384"},
        {"800", "not WxH (such as 1024x600)"},
        {"x600", "not WxH (such as 1024x600)"},
        {"800x", "not WxH (such as 1024x600)"},
        {"800X600", "not WxH (such as 1024x600)"},
        {"8a0x600", "not WxH (such as 1024x600)"},
    };
    ProgramSettings settings;
    for (const Case& c : cases) {
        ::testing::internal::CaptureStderr();
        EXPECT_FALSE(ParseWithoutEnvironment({"--size", c.value}, &settings)) << c.value;
        EXPECT_EQ(::testing::internal::GetCapturedStderr(),
                  std::string("korvagame: --size '") + c.value + "': " + c.wrong + "\n");
        // The variable has to be set after the call above, which clears it, and read with the
        // plain Parse, which does not. The reason given is the same for both sources; the words
        // before it differ.
        setenv("KORVA_SIZE", c.value, 1);
        ::testing::internal::CaptureStderr();
        EXPECT_FALSE(Parse({}, &settings)) << c.value;
        EXPECT_EQ(::testing::internal::GetCapturedStderr(),
                  std::string("korvagame: bad KORVA_SIZE '") + c.value + "': " + c.wrong + "\n");
        unsetenv("KORVA_SIZE");
    }
    ::testing::internal::CaptureStderr();
    // An option with no value after it has its own message, apart from a value of the wrong form.
    EXPECT_FALSE(ParseWithoutEnvironment({"--size"}, &settings));
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "korvagame: --size needs WxH\n");
    // The largest and smallest sides are taken.
    ASSERT_TRUE(ParseWithoutEnvironment({"--size", "16384x1"}, &settings));
    EXPECT_EQ(settings.width, 16384);
    EXPECT_EQ(settings.height, 1);
}

// The game's day: a calendar date from the option or KORVA_DATE (the option
// wins); its noon is that day at 12:00 local time.
TEST(ProgramTest, TheGameDayIsACalendarDateWhoseNoonIsLocal) {
    // The clearing helper leaves KORVA_DATE alone, so this test removes it by hand and parses with
    // the environment as it stands.
    unsetenv("KORVA_DATE");
    ProgramSettings settings;
    ASSERT_TRUE(Parse({}, &settings));
    EXPECT_EQ(settings.dateYear, 0) << "without the setting the machine's date is read";
    ASSERT_TRUE(Parse({"--date", "2024-02-29"}, &settings));
    EXPECT_EQ(settings.dateYear, 2024);
    EXPECT_EQ(settings.dateMonth, 2);
    EXPECT_EQ(settings.dateDay, 29);
    setenv("KORVA_DATE", "2013-03-07", 1);
    ASSERT_TRUE(Parse({}, &settings));
    EXPECT_EQ(settings.dateDay, 7);
    ASSERT_TRUE(Parse({"--date", "2000-12-31"}, &settings));
    EXPECT_EQ(settings.dateYear, 2000) << "the option wins over the variable";
    unsetenv("KORVA_DATE");

    ::testing::internal::CaptureStderr();
    // Days are checked against the real calendar: 2023 is no leap year, nor is 1900, which divides
    // by 100 but not by 400, and April has 30 days. The form is strict as well: month and day need
    // two digits, and "+013" has the right length but a sign where a digit belongs. The last day
    // of 1969 lies just before the Unix epoch.
    for (const char* bad : {"2023-02-29", "1900-02-29", "2013-3-7", "2013-13-01", "2013-04-31", "2013-00-10",
                            "1969-12-31", "2013/03/07", "2013-03-07x", "", "+013-03-07"}) {
        EXPECT_FALSE(Parse({"--date", bad}, &settings)) << bad;
    }
    EXPECT_FALSE(Parse({"--date"}, &settings));
    ::testing::internal::GetCapturedStderr();

    // The time is turned back into a date by the C library in the machine's own zone, so the check
    // holds wherever the test runs.
    for (const auto& [year, month, day] : std::vector<std::tuple<int, int, int>>{{2013, 3, 7}, {2024, 2, 29}}) {
        const time_t noon = static_cast<time_t>(ProgramDateNoon(year, month, day));
        tm local{};
        ASSERT_NE(localtime_r(&noon, &local), nullptr);
        EXPECT_EQ(local.tm_year + 1900, year);
        EXPECT_EQ(local.tm_mon + 1, month);
        EXPECT_EQ(local.tm_mday, day);
        EXPECT_EQ(local.tm_hour, 12);
    }
}

// The fixed game clock's settings: an option or its variable, 1 to 1000;
// the pace variable is not read beside it and the pace option is refused.
TEST(ProgramTest, AFixedClockIsACountThatExcludesThePace) {
    ProgramSettings settings;
    unsetenv("KORVA_FIXED_FPS");
    setenv("KORVA_FPS", "30", 1);
    ASSERT_TRUE(Parse({}, &settings));
    EXPECT_EQ(settings.fixedFPS, 0);
    EXPECT_EQ(settings.fps, 30);
    ASSERT_TRUE(Parse({"--fixed-fps", "1000"}, &settings));
    EXPECT_EQ(settings.fixedFPS, 1000);
    // KORVA_FPS is still 30 here and the parse before stored 30, so 60 shows two things: the
    // variable was passed over, and each parse starts again from the defaults.
    EXPECT_EQ(settings.fps, 60) << "the pace variable is read under a fixed clock";
    setenv("KORVA_FIXED_FPS", "25", 1);
    // A pace that is no number shows that the variable is not even looked at when the fixed clock
    // comes from the environment.
    setenv("KORVA_FPS", "bad", 1);
    ASSERT_TRUE(Parse({}, &settings));
    EXPECT_EQ(settings.fixedFPS, 25);
    ASSERT_TRUE(Parse({"--fixed-fps", "1"}, &settings));
    EXPECT_EQ(settings.fixedFPS, 1);
    ::testing::internal::CaptureStderr();
    // KORVA_FIXED_FPS is still 25, so the pace option is refused against a clock set by the
    // variable. The variable may be cleared only after this call.
    EXPECT_FALSE(Parse({"--fps", "60"}, &settings));
    unsetenv("KORVA_FIXED_FPS");
    // With the variable gone, the last two entries give both options themselves, in either order.
    for (const std::vector<std::string>& bad :
         std::vector<std::vector<std::string>>{{"--fixed-fps", "0"},
                                               {"--fixed-fps", "1001"},
                                               {"--fixed-fps", "-5"},
                                               {"--fixed-fps"},
                                               {"--fixed-fps", "60", "--fps", "60"},
                                               {"--fps", "0", "--fixed-fps", "60"}}) {
        EXPECT_FALSE(Parse(bad, &settings)) << bad.size();
    }
    const std::string errors = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(errors.find("--fps cannot pace a fixed game clock"), std::string::npos) << errors;
    // The clearing helper does not touch this variable, so the 0 stays for the tests that follow
    // in this process, in place of "bad".
    setenv("KORVA_FPS", "0", 1);
}

// The software rasteriser draws on the program's thread unless the
// environment chose a thread count.
TEST(ProgramTest, SoftwareRasterStaysOnTheCallingThreadUnlessChosen) {
    const char* before = std::getenv("LP_NUM_THREADS");
    // The text is copied because the pointer from getenv may no longer be valid once the variable
    // is changed. After this, the pointer serves just to tell whether the variable was set.
    const std::string saved = before != nullptr ? before : "";
    unsetenv("LP_NUM_THREADS");
    KeepSoftwareRasterOnCallingThread();
    const char* set = std::getenv("LP_NUM_THREADS");
    EXPECT_STREQ(set != nullptr ? set : "(unset)", "0");
    setenv("LP_NUM_THREADS", "3", 1);
    KeepSoftwareRasterOnCallingThread();
    EXPECT_STREQ(std::getenv("LP_NUM_THREADS"), "3") << "the environment's own count was replaced";
    // The copy is empty both for an unset variable and for one set to nothing, so the pointer
    // decides which state is restored.
    if (before != nullptr) {
        setenv("LP_NUM_THREADS", saved.c_str(), 1);
    } else {
        unsetenv("LP_NUM_THREADS");
    }
}

// Frame k of a fixed clock ends at k / N seconds (whole microseconds,
// rounded down) for every game timer, whatever the wall time; its sound at
// sample k x rate / N. Uninstalled, timers read the system clock again.
TEST(ProgramTest, AFixedClockStepsEveryGameTimerByItsFrames) {
    // Seven frames a second do not divide a second into whole microseconds, but do divide 44100
    // samples: frame 1 ends at 142857 microseconds and at sample 6300. Times must come from the
    // frame count, not from adding up rounded steps: frame 14 ends at exactly 2000000, where 14
    // steps of 142857 would give 1999998.
    FixedGameClock clock(7);
    clock.Install();
    EXPECT_TRUE(Timer::IsClockReplaced());
    // The random seed comes from the fixed clock too: the same on any
    // machine and at any hour.
    EXPECT_EQ(Random::GetTimeSeed(), 1);
    Timer game;
    Timer wall(Timer::kWallClock);
    for (u64 frame = 1; frame <= 14; ++frame) {
        // The clock steps before the timer updates, since a timer takes up the new time at its
        // Update. A further Update without a step, after the loop, must add nothing.
        clock.Step();
        game.Update();
        EXPECT_EQ(clock.GetMicroseconds(), static_cast<i64>(frame * 1000000 / 7));
        EXPECT_DOUBLE_EQ(game.GetElapsedSeconds(), static_cast<double>(frame * 1000000 / 7) * 1e-6);
        EXPECT_EQ(clock.GetSampleEnd(frame, 44100), frame * 6300);
    }
    game.Update();
    EXPECT_DOUBLE_EQ(game.GetElapsedSeconds(), 2.0) << "the clock moved within a frame";
    EXPECT_EQ(Random::GetTimeSeed(), 2000000);
    // The sample position needs no installed clock. 3 x 44100 / 60 is 2205 exactly, and 44100 /
    // 1000 is 44.1, rounded down to 44.
    EXPECT_EQ(FixedGameClock(60).GetSampleEnd(3, 44100), 2205u);
    EXPECT_EQ(FixedGameClock(1000).GetSampleEnd(1, 44100), 44u);
    // The replaced clock applies to timers across the process, so it is taken out before other
    // tests run.
    clock.Uninstall();
    EXPECT_FALSE(Timer::IsClockReplaced());
    // Game time moved by 2 seconds in the loop, while the loop itself takes far less. A reading
    // below 1.5 shows that the wall timer did not follow the fixed clock.
    wall.Update();
    EXPECT_LT(wall.GetElapsedSeconds(), 1.5);
}

TEST(ProgramTest, NetworkSettings) {
    ProgramSettings none;
    ASSERT_TRUE(ParseWithoutEnvironment({}, &none));
    EXPECT_STREQ(none.socksHost, "");
    EXPECT_STREQ(none.caFile, "");
    ProgramSettings given;
    ASSERT_TRUE(ParseWithoutEnvironment({"--socks", "127.0.0.1:1081", "--ca-file", "/etc/extra.pem"}, &given));
    EXPECT_STREQ(given.socksHost, "127.0.0.1");
    EXPECT_EQ(given.socksPort, 1081);
    EXPECT_STREQ(given.caFile, "/etc/extra.pem");
    ::testing::internal::CaptureStderr();
    // Host and port are both required, and the port runs from 1 to 65535 in plain digits: "+80" is
    // refused although its value would fit.
    for (const char* bad : {"h", ":80", "h:0", "h:65536", "h:-1", "h:+80", "h:8x"}) {
        ProgramSettings settings;
        EXPECT_FALSE(ParseWithoutEnvironment({"--socks", bad}, &settings)) << bad;
    }
    ::testing::internal::GetCapturedStderr();
    ProgramSettings bound;
    ASSERT_TRUE(ParseWithoutEnvironment({"--vdbin-bind", "127.0.0.1"}, &bound));
    EXPECT_STREQ(bound.vdbinBind, "127.0.0.1");
    EXPECT_STREQ(given.vdbinBind, "");
    ::testing::internal::CaptureStderr();
    // The address must be four numbers of at most 255 each, with no host name and no port.
    for (const char* bad : {"", "localhost", "127.0.0", "300.1.1.1", "127.0.0.1:80"}) {
        ProgramSettings settings;
        EXPECT_FALSE(ParseWithoutEnvironment({"--vdbin-bind", bad}, &settings)) << bad;
    }
    ::testing::internal::GetCapturedStderr();
    setenv("KORVA_SOCKS_PROXY", "proxy.local:1080", 1);
    std::vector<std::string> args = {"korvagame"};
    // The pointers lead into the strings of args, which must stay alive and unchanged until the
    // parse is done. The one entry is the program's name, so the proxy can come from the variable
    // alone.
    std::vector<char*> argv = {args[0].data()};
    ProgramSettings fromEnvironment;
    ASSERT_TRUE(ParseProgramSettings(1, argv.data(), &fromEnvironment));
    EXPECT_STREQ(fromEnvironment.socksHost, "proxy.local");
    unsetenv("KORVA_SOCKS_PROXY");
}

TEST(ProgramTest, PVRTCDecodingIsOnUnlessTurnedOff) {
    ProgramSettings settings;
    ASSERT_TRUE(ParseWithoutEnvironment({}, &settings));
    EXPECT_TRUE(settings.pvrtcDecode);
    ProgramSettings off;
    ASSERT_TRUE(ParseWithoutEnvironment({"--no-pvrtc-decode"}, &off));
    EXPECT_FALSE(off.pvrtcDecode);
    // Decoding is on by default, so "0" shows that the variable is read and "1" that it does not
    // merely switch decoding off.
    for (const char* value : {"0", "1"}) {
        ProgramSettings fromEnvironment;
        std::vector<std::string> args = {"korvagame"};
        std::vector<char*> argv = {args[0].data()};
        setenv("KORVA_PVRTC_DECODE", value, 1);
        ASSERT_TRUE(ParseProgramSettings(1, argv.data(), &fromEnvironment));
        EXPECT_EQ(fromEnvironment.pvrtcDecode, value[0] == '1') << value;
    }
    unsetenv("KORVA_PVRTC_DECODE");
}

TEST(ProgramTest, EnvironmentGivesDefaultsThatOptionsOverride) {
    ProgramSettings settings;
    // Called to clear the variables, so that the four set next are the ones under test.
    ParseWithoutEnvironment({}, &settings);
    setenv("KORVA_DATA", "/env", 1);
    setenv("KORVA_WINDOWED", "1", 1);
    setenv("KORVA_SIZE", "640x360", 1);
    setenv("KORVA_FRAMES", "12", 1);
    std::vector<std::string> args = {"korvagame", "--frames", "3"};
    std::vector<char*> argv;
    for (std::string& arg : args) {
        argv.push_back(arg.data());
    }
    ASSERT_TRUE(ParseProgramSettings(static_cast<int>(argv.size()), argv.data(), &settings));
    EXPECT_STREQ(settings.data, "/env");
    EXPECT_TRUE(settings.windowed);
    EXPECT_EQ(settings.width, 640);
    EXPECT_EQ(settings.frames, 3);
    setenv("KORVA_WINDOWED", "0", 1);
    setenv("KORVA_SIZE", "big", 1);
    ::testing::internal::CaptureStderr();
    // A count of 1 hides "--frames 3" from the parser although argv still holds it. What is
    // refused is the size "big".
    EXPECT_FALSE(ParseProgramSettings(1, argv.data(), &settings));
    ::testing::internal::GetCapturedStderr();
    // A bad variable whose option is given is not read, wherever the
    // option stands among the others.
    setenv("KORVA_FRAMES", "99999999999999999999", 1);
    // "--data" takes the next word whatever it looks like, so the first "--size" is the folder and
    // the second is the option. KORVA_SIZE is still "big" and KORVA_FRAMES overflows, yet the
    // parse succeeds because both options are given.
    std::vector<std::string> given = {"korvagame", "--data", "--size", "--size", "320x200", "--frames", "4"};
    std::vector<char*> givenArgv;
    for (std::string& arg : given) {
        givenArgv.push_back(arg.data());
    }
    ASSERT_TRUE(ParseProgramSettings(static_cast<int>(givenArgv.size()), givenArgv.data(), &settings));
    EXPECT_STREQ(settings.data, "--size");
    EXPECT_EQ(settings.width, 320);
    EXPECT_EQ(settings.frames, 4);
    ParseWithoutEnvironment({}, &settings);  // clears the variables
}

TEST(ProgramTest, CaptureFolderIsASettingRelativeToTheDataFolder) {
    ProgramSettings settings;
    ASSERT_TRUE(ParseWithoutEnvironment({}, &settings));
    EXPECT_STREQ(settings.capture, "");
    struct Case {
        std::vector<std::string> args;
        const char* folder;
    };
    // A relative folder is joined to the data folder, or kept as it is when there is none; an
    // absolute one ignores the data folder.
    const Case cases[] = {
        {{"--capture", "frames"}, "frames"},
        {{"--data", "/d", "--capture", "frames"}, "/d/frames"},
        {{"--data", "/d", "--capture", "/abs/frames"}, "/abs/frames"},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(ParseWithoutEnvironment(c.args, &settings)) << c.folder;
        char folder[1024];
        ASSERT_TRUE(ResolveCaptureFolder(settings, folder, sizeof(folder)));
        EXPECT_STREQ(folder, c.folder);
    }
    setenv("KORVA_CAPTURE", "shots", 1);
    std::vector<std::string> args = {"korvagame"};
    std::vector<char*> argv = {args[0].data()};
    ASSERT_TRUE(ParseProgramSettings(1, argv.data(), &settings));
    EXPECT_STREQ(settings.capture, "shots");
    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(ParseWithoutEnvironment({"--capture"}, &settings));
    EXPECT_FALSE(ParseWithoutEnvironment({"--capture", ""}, &settings));
    EXPECT_FALSE(ParseWithoutEnvironment({"--capture", std::string(2000, 'c')}, &settings));
    ::testing::internal::GetCapturedStderr();
    // "/data/frames" needs 13 bytes with its terminator. A buffer of 8 must give a failure, not a
    // shortened path.
    char small[8];
    ASSERT_TRUE(ParseWithoutEnvironment({"--data", "/data", "--capture", "frames"}, &settings));
    EXPECT_FALSE(ResolveCaptureFolder(settings, small, sizeof(small)));
}

TEST(ProgramTest, PackURLIsBounded) {
    char url[1024];
    ASSERT_TRUE(BuildPackURL("/x", url, sizeof(url)));
    EXPECT_STREQ(url, "file:///x/app/native/KVRX_Low.vdk");
    const std::string suffix = "/app/native/KVRX_Low.vdk";
    const std::string fits(1023 - 7 - suffix.size(), 'a');
    EXPECT_TRUE(BuildPackURL(fits.c_str(), url, sizeof(url)));
    EXPECT_EQ(std::string(url).size(), 1023u);
    EXPECT_FALSE(BuildPackURL((fits + "a").c_str(), url, sizeof(url)));
}

TEST(ProgramTest, OpenURLLogsHeadlessAndRefusesOptionLikeURLs) {
    LogRecorder log;
    EXPECT_TRUE(ProgramOpenURL("http://example.com/", false));
    EXPECT_TRUE(log.Contains("Open URL : http://example.com/"));
    // Opening is allowed in this call, so the refusal comes from the URL itself: a leading dash
    // could be taken for an option by a command that receives it. An empty URL is refused too.
    EXPECT_FALSE(ProgramOpenURL("--help", true));
    EXPECT_TRUE(log.Contains("Refused to open URL : --help"));
    EXPECT_FALSE(ProgramOpenURL("", true));
}

TEST(ProgramTest, FailedEngineStartReturnsNonZero) {
    // The kernel already runs, so the client engine cannot start.
    ASSERT_TRUE(Kernel::GetInstance()->Init(1));
    // One frame keeps the run short should the engine start after all.
    std::vector<std::string> args = {"korvagame", "--frames", "1"};
    std::vector<char*> argv;
    for (std::string& arg : args) {
        argv.push_back(arg.data());
    }
    ::testing::internal::CaptureStderr();
    EXPECT_NE(RunProgram(static_cast<int>(argv.size()), argv.data()), 0);
    const std::string errors = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(errors.find("the engine did not start"), std::string::npos) << errors;
    // The kernel is a single instance for the process, so the test that started it also stops it,
    // or later tests would find it running.
    Kernel::GetInstance()->Shutdown();
}

}  // namespace
