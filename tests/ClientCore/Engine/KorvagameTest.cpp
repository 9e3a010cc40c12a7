// The korvagame program, run as a child process in a temp folder.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sched.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <type_traits>
#include <utility>
#include <thread>
#include <vector>

#include "EngineCore/LowLevel/Core/Base/Memory.h"
#include "EngineCore/LowLevel/Core/Files/Compression.h"
#include "EngineCore/LowLevel/Core/Files/FileManager.h"
#include "EngineCore/LowLevel/Core/Text/TextScrambler.h"
#include "EngineCore/Startup/KernelServiceMaker.h"
#include "SamplePack.h"
#include "SampleSounds.h"
#include "support/AudioProbe.h"
#include "support/GameFixtures.h"
#include "support/PNGImage.h"
#include "support/ProgramRun.h"
#include "support/TempDir.h"
#include "support/TheoraClipWriter.h"
#include "support/WaveTones.h"

namespace {

struct Outcome {
    bool exited = false;  // false: killed after the time limit or by a signal
    int status = -1;
    std::string errors;
    double seconds = 0.0;
};

class Child {
public:
    // Runs `korvagame args` in folder, with standard error to a file; a
    // wrapper runs it as its last argument (xvfb-run ...).
    Child(const std::string& folder, const std::vector<std::string>& args, const std::string& shellPrefix = "",
          const std::vector<std::string>& wrapper = {}) {
        mErrorPath = folder + "/.stderr";
        mStart = std::chrono::steady_clock::now();
        mPid = fork();
        if (mPid == 0) {
            const int errors = open(mErrorPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            if (errors >= 0) {
                dup2(errors, 2);
            }
            if (chdir(folder.c_str()) != 0) {
                _exit(126);
            }
            if (!shellPrefix.empty()) {
                std::string command = shellPrefix + " exec '" KORVAGAME_PATH "'";
                for (const std::string& arg : args) {
                    command += " '" + arg + "'";
                }
                execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
                _exit(127);
            }
            std::vector<char*> argv;
            for (const std::string& word : wrapper) {
                argv.push_back(const_cast<char*>(word.c_str()));
            }
            argv.push_back(const_cast<char*>(KORVAGAME_PATH));
            for (const std::string& arg : args) {
                argv.push_back(const_cast<char*>(arg.c_str()));
            }
            argv.push_back(nullptr);
            execvp(argv[0], argv.data());
            _exit(127);
        }
    }

    void Signal(int number) const { kill(mPid, number); }

    // Waits at most the limit from now, then kills the child. The limit
    // only guards against a hang: a sanitizer build on a loaded machine runs
    // the sample run at a few frames a second (two at once on two cores:
    // about 15, so 2400 frames take nearly three minutes).
    Outcome Wait(double limitSeconds = 360.0) {
        Outcome outcome;
        int status = 0;
        const auto waitStart = std::chrono::steady_clock::now();
        while (true) {
            const pid_t done = waitpid(mPid, &status, WNOHANG);
            const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - mStart).count();
            if (done == mPid) {
                outcome.exited = WIFEXITED(status);
                outcome.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
                outcome.seconds = elapsed;
                break;
            }
            if (std::chrono::duration<double>(std::chrono::steady_clock::now() - waitStart).count() > limitSeconds) {
                kill(mPid, SIGKILL);
                waitpid(mPid, &status, 0);
                outcome.seconds = elapsed;
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        outcome.errors = TempDir::Read(mErrorPath);
        return outcome;
    }

private:
    pid_t mPid = -1;
    std::string mErrorPath;
    std::chrono::steady_clock::time_point mStart;
};

// The sample touches first walk the main menu to the first mission, which
// starts 8 s later than when the run starts it itself (--mission); the
// mission's gestures come 11 s later. A frame of the mission's part of the
// run is its frame in a run of the mission alone, plus kMenuWalkFrames.
constexpr int kMenuWalkFrames = 840;

std::string WalkFrames(int missionFrames) {
    return std::to_string(missionFrames + kMenuWalkFrames);
}

// True when the texts appear in the log in this order.
bool InOrder(const std::string& log, const std::vector<std::string>& texts, std::string* missing) {
    size_t at = 0;
    for (const std::string& text : texts) {
        const size_t found = log.find(text, at);
        if (found == std::string::npos) {
            *missing = text;
            return false;
        }
        at = found + text.size();
    }
    return true;
}

int CountOf(const std::string& log, const std::string& text) {
    int count = 0;
    for (size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + 1)) {
        ++count;
    }
    return count;
}

// The sample pack as tools/packbuilder writes it.
bool WriteSamplePack(const std::string& folder) {
    const std::string command = std::string("'" PACKBUILDER_PATH "' '") + folder + "' > /dev/null";
    return std::system(command.c_str()) == 0;
}

class KorvagameTest : public ::testing::Test {
protected:
    // A rectangle of a frame, and the share of its pixels (every step-th
    // row and column) that pass a test of the pixel, or of the pixel and its
    // place.
    struct Rect {
        u32 x0, y0, x1, y1;
    };
    template <typename Test>
    static double Share(const PNGImage& image, const Rect& r, Test&& test, u32 step = 1) {
        int count = 0;
        int all = 0;
        for (u32 y = r.y0; y < r.y1; y += step) {
            for (u32 x = r.x0; x < r.x1; x += step) {
                if constexpr (std::is_invocable_v<Test&, const u8*, u32, u32>) {
                    count += test(image.Pixel(x, y), x, y) ? 1 : 0;
                } else {
                    count += test(image.Pixel(x, y)) ? 1 : 0;
                }
                ++all;
            }
        }
        return static_cast<double>(count) / all;
    }
    std::string Dir() const { return std::filesystem::canonical(mDir.Path()).string(); }
    std::string Log() const { return TempDir::Read(Dir() + "/OVXClient.log"); }
    // Writes the sample pack and runs the program on it for three frames;
    // false when the pack could not be written.
    bool RunThreeFramesOnThePack(Outcome* outcome) const {
        if (game_fixtures::WriteApplicationPack(Dir()).empty()) {
            return false;
        }
        Child child(Dir(), {"--data", Dir(), "--frames", "3"});
        *outcome = child.Wait();
        return true;
    }
    // Writes the sample pack and runs the program on it with the sample
    // touches: `frames` frames on the fixed game clock at 60 a second (frame
    // K is the same game moment on any machine), then the extra settings.
    // The run must end by itself with status 0; false when the pack could
    // not be written or the run did not end (its outcome in *outcome).
    bool RunSampleTouches(const std::string& frames, const std::vector<std::string>& extra = {},
                          Outcome* outcome = nullptr) const {
        if (mShared) {
            return UseSharedSampleRun(frames, outcome);
        }
        if (!WriteSamplePack(Dir())) {
            ADD_FAILURE() << "the sample pack could not be written";
            return false;
        }
        std::vector<std::string> args = {"--data",      Dir(), "--frames",  frames, "--fixed-fps", "60",
                                         "--date",      sample_pack::kSampleDay, "--touches", KORVA_SAMPLE_TOUCHES};
        args.insert(args.end(), extra.begin(), extra.end());
        if (std::find(extra.begin(), extra.end(), "--capture") != extra.end()) {
            args.push_back(program_run::kCapturedOnlyOption);
        }
        Child child(Dir(), args);
        const Outcome done = child.Wait();
        if (outcome != nullptr) {
            *outcome = done;
        }
        EXPECT_TRUE(done.exited) << done.errors;
        EXPECT_EQ(done.status, 0) << done.errors;
        return done.exited;
    }
    // The sample touches' run the KorvagameSampleRun tests read: one run per
    // process, kSharedFrames frames with its frames and sound captured. On
    // the fixed clock a shorter run shows the same frames as its first
    // ones, so a test of `frames` frames gets the shared run's log and sound
    // and its frames up to `frames`, linked into its folder.
    static constexpr int kSharedFrames = 5220;
    // The victory's results screen, before its main-menu button is tapped.
    static constexpr int kResultsFrame = 3780;
    bool UseSharedSampleRun(const std::string& frames, Outcome* outcome) const {
        return UseSharedRun(SharedSample(), KORVA_SAMPLE_TOUCHES, kSharedFrames, "1024x600", frames, outcome);
    }
    // The shared run's own folder: its pack, save, log and frames.
    static std::string SharedSampleFolder() {
        return std::filesystem::canonical(SharedSample().dir.Path()).string();
    }
    // Copies the shared run's pack and save (not its log, frames or sound)
    // into the test's folder, for a second run that starts from them.
    void CopySharedSampleData() const {
        const std::string first = SharedSampleFolder();
        for (const auto& entry : std::filesystem::recursive_directory_iterator(first)) {
            const std::filesystem::path relative = std::filesystem::relative(entry.path(), first);
            const std::string top = relative.begin()->string();
            if (top == "frames" || top == "OVXClient.log" || top == "audio.wav") {
                continue;
            }
            if (entry.is_directory()) {
                std::filesystem::create_directories(Dir() + "/" + relative.string());
            } else {
                std::filesystem::copy_file(entry.path(), Dir() + "/" + relative.string(),
                                           std::filesystem::copy_options::overwrite_existing);
            }
        }
    }
    // The idle run the KorvagameIdleRun tests read, the same way: the idle
    // touches (the menus, then the pop-up's OK) for kIdleFrames frames, which
    // reach the results screen after the workers finish the tower.
    static constexpr int kIdleFrames = 2760;
    bool RunIdleTouches(const std::string& frames, Outcome* outcome = nullptr) const {
        static SharedRun shared;
        return UseSharedRun(shared, KORVA_IDLE_TOUCHES, kIdleFrames, program_run::kRunSize, frames, outcome);
    }
    struct SharedRun {
        TempDir dir;
        bool started = false;
        Outcome outcome;
    };
    static SharedRun& SharedSample() {
        static SharedRun shared;
        return shared;
    }
    // The demo's run plays on the tablet's display, whose fine glyphs and
    // strokes its checks read; the idle run on the scripted runs' half-size
    // one (its frames read doubled, program_run::ReadRunFrame).
    bool UseSharedRun(SharedRun& shared, const char* touches, int runFrames, const char* size,
                      const std::string& frames, Outcome* outcome) const {
        const std::string folder = std::filesystem::canonical(shared.dir.Path()).string();
        if (!shared.started) {
            shared.started = true;
            if (!WriteSamplePack(folder)) {
                ADD_FAILURE() << "the sample pack could not be written";
                return false;
            }
            Child child(folder, {"--data", folder, "--frames", std::to_string(runFrames), "--fixed-fps", "60",
                                 "--date", sample_pack::kSampleDay, "--touches", touches, "--capture", "frames",
                                 "--audio-out", "audio.wav", "--size", size, program_run::kCapturedOnlyOption});
            shared.outcome = child.Wait(900.0);
        }
        if (outcome != nullptr) {
            *outcome = shared.outcome;
        }
        EXPECT_TRUE(shared.outcome.exited) << shared.outcome.errors;
        EXPECT_EQ(shared.outcome.status, 0) << shared.outcome.errors;
        if (!shared.outcome.exited) {
            return false;
        }
        std::filesystem::create_hard_link(folder + "/OVXClient.log", Dir() + "/OVXClient.log");
        std::filesystem::create_hard_link(folder + "/audio.wav", Dir() + "/audio.wav");
        std::filesystem::create_directories(Dir() + "/frames");
        const int last = std::stoi(frames);
        for (const auto& entry : std::filesystem::directory_iterator(folder + "/frames")) {
            const std::string name = entry.path().filename().string();
            if (std::atoi(name.c_str() + 6) <= last) {  // frame-NNNN.png
                std::filesystem::create_hard_link(entry.path(), Dir() + "/frames/" + name);
            }
        }
        return true;
    }
    // Reads the captured frame-NNNN.png of the run, failing the test when it
    // is missing or not the screen's 1024 x 600.
    bool ReadFrame(int frame, PNGImage* image) const { return ReadFrameOf(frame, image, false); }
    // The same for a run on the scripted runs' half-size display (the idle
    // run), its frame doubled.
    bool ReadHalfSizeFrame(int frame, PNGImage* image) const { return ReadFrameOf(frame, image, true); }
    bool ReadFrameOf(int frame, PNGImage* image, bool halfSize) const {
        char name[32];
        std::snprintf(name, sizeof(name), "/frames/frame-%04d.png", frame);
        std::string error;
        const bool ok = halfSize ? program_run::ReadRunFrame(Dir() + name, image, &error)
                                 : ReadPNGFile(Dir() + name, image, &error);
        EXPECT_TRUE(ok) << name << ": " << error;
        const bool tablet = ok && image->width == 1024u && image->height == 600u;
        EXPECT_TRUE(tablet || !ok) << name << " is " << image->width << "x" << image->height;
        return tablet;
    }

    TempDir mDir;
    bool mShared = false;
};

// The tests that read the sample touches' run: they share one run (see
// UseSharedSampleRun), and ctest runs them as one process of their own.
class KorvagameSampleRun : public KorvagameTest {
protected:
    KorvagameSampleRun() { mShared = true; }
};

TEST_F(KorvagameTest, StartsFromThePackAndEndsAfterTheFrames) {
    Outcome outcome;
    ASSERT_TRUE(RunThreeFramesOnThePack(&outcome));
    ASSERT_TRUE(outcome.exited) << outcome.errors;
    EXPECT_EQ(outcome.status, 0) << outcome.errors;
    const std::string url = "file://" + Dir() + "/app/native/KVRX_Low.vdk";
    std::string missing;
    EXPECT_TRUE(InOrder(Log(),
                        {"No Loading Pack", "Loading " + url, url + " loaded",
                         "Application Pack Path : " + Dir() + "/app/native/ (from " + url + ")"},
                        &missing))
        << missing << "\n"
        << Log();
}

// The game's native plug-in as the program runs it.
using KorvagamePlugin = KorvagameTest;

TEST_F(KorvagamePlugin, RegistersTheStaticPluginWhenTheGameStarts) {
    Outcome outcome;
    ASSERT_TRUE(RunThreeFramesOnThePack(&outcome));
    ASSERT_TRUE(outcome.exited) << outcome.errors;
    EXPECT_EQ(outcome.status, 0) << outcome.errors;
    std::string missing;
    EXPECT_TRUE(InOrder(
        Log(),
        {"Found 1 statically linked native plugin", "Registered statically linked native plugin 0 (com.pelto.korva)"},
        &missing))
        << missing << "\n"
        << Log();
}

TEST_F(KorvagameTest, PartFilesBesideThePackRegisterWhilePresent) {
    struct Case {
        u32 parts;
        bool dropFirst;
        int loaded;
    };
    const Case cases[] = {{2, false, 3}, {2, true, 1}, {0, false, 1}};
    for (const Case& c : cases) {
        TempDir dir;
        const std::string folder = std::filesystem::canonical(dir.Path()).string();
        const std::string pack = game_fixtures::WriteApplicationPack(folder, 6699, c.parts);
        ASSERT_FALSE(pack.empty());
        if (c.dropFirst) {
            std::filesystem::remove(folder + "/app/native/KVRX_Low.s01");
        }
        Child child(folder, {"--data", folder, "--frames", "1"});
        const Outcome outcome = child.Wait();
        EXPECT_EQ(outcome.status, 0) << outcome.errors;
        const std::string log = TempDir::Read(folder + "/OVXClient.log");
        EXPECT_EQ(CountOf(log, " loaded"), c.loaded) << log;
    }
}

TEST_F(KorvagameTest, MissingPackEndsTheProgram) {
    Child child(Dir(), {"--data", Dir()});
    const Outcome outcome = child.Wait(30.0);
    ASSERT_TRUE(outcome.exited);
    EXPECT_EQ(outcome.status, 1) << outcome.errors;
    const std::string line = "korvagame: cannot open the pack " + Dir() + "/app/native/KVRX_Low.vdk\n";
    EXPECT_EQ(outcome.errors, line);
}

TEST_F(KorvagameTest, StartsFromAnotherDirectoryWithTheAppFolder) {
    ASSERT_FALSE(game_fixtures::WriteApplicationPack(Dir()).empty());
    TempDir elsewhere;
    const std::string other = std::filesystem::canonical(elsewhere.Path()).string();
    const std::string loaded = "file://" + Dir() + "/app/native/KVRX_Low.vdk loaded";
    struct Case {
        const char* name;
        std::vector<std::string> args;
        std::string shellPrefix;
    };
    const Case cases[] = {
        {"option", {"--app", Dir(), "--data", Dir(), "--frames", "2"}, ""},
        {"variable", {"--data", Dir(), "--frames", "2"}, "KORVA_APP='" + Dir() + "'"},
        {"relative option",
         {"--app", std::filesystem::relative(Dir(), other).string(), "--data", Dir(), "--frames", "2"},
         ""},
    };
    for (const Case& c : cases) {
        std::filesystem::remove(Dir() + "/OVXClient.log");
        Child child(other, c.args, c.shellPrefix);
        const Outcome outcome = child.Wait();
        ASSERT_TRUE(outcome.exited) << c.name;
        EXPECT_EQ(outcome.status, 0) << c.name << ": " << outcome.errors;
        EXPECT_NE(Log().find(loaded), std::string::npos) << c.name << "\n" << Log();
    }

    // Without the setting, the working directory is looked in.
    Child child(other, {"--data", other, "--frames", "2"});
    const Outcome outcome = child.Wait(30.0);
    ASSERT_TRUE(outcome.exited);
    EXPECT_EQ(outcome.status, 1);
    EXPECT_EQ(outcome.errors, "korvagame: cannot open the pack " + other + "/app/native/KVRX_Low.vdk\n");
}

TEST_F(KorvagameTest, BadHostSettingsPrintTheUsageAndExitWith2) {
    struct Case {
        std::vector<std::string> args;
        std::string shellPrefix;
    };
    const Case cases[] = {
        {{"--fps", "-1"}, ""},
        {{"--fps", "x"}, ""},
        {{"--fps", "1001"}, ""},
        {{"--fps"}, ""},
        {{"--app", Dir() + "/missing"}, ""},
        {{"--app"}, ""},
        {{}, "KORVA_FPS=x"},
        {{}, "KORVA_APP='" + Dir() + "/missing'"},
        {{"--frames", "-5"}, ""},
        {{"--frames", "99999999999999999999"}, ""},
        {{"--frames", "9223372036854775808"}, ""},
        {{}, "KORVA_FRAMES=99999999999999999999"},
        {{"--mission", "../Mission01"}, ""},
        {{"--mission", ""}, ""},
        {{}, "KORVA_MISSION=/Mission01"},
        {{"--audio-out", ""}, ""},
        {{"--audio-out", Dir() + "/missing/audio.wav"}, ""},
        {{"--text-input", ""}, ""},
        {{"--text-input"}, ""},
        // The fixed game clock: a count of 1 to 1000, never paced by --fps.
        {{"--fixed-fps", "0"}, ""},
        {{"--fixed-fps", "1001"}, ""},
        {{"--fixed-fps", "6x"}, ""},
        {{"--fixed-fps"}, ""},
        {{}, "KORVA_FIXED_FPS=0"},
        {{"--fixed-fps", "60", "--fps", "60"}, ""},
        {{"--fps", "0", "--fixed-fps", "30"}, ""},
        {{"--fps", "60"}, "KORVA_FIXED_FPS=60"},
        // The game's day: a date of the calendar.
        {{"--date", "2013-02-30"}, ""},
        {{}, "KORVA_DATE=today"},
    };
    for (const Case& c : cases) {
        std::string name = c.shellPrefix;
        for (const std::string& arg : c.args) {
            name += " " + arg;
        }
        Child child(Dir(), c.args, c.shellPrefix);
        const Outcome outcome = child.Wait(30.0);
        ASSERT_TRUE(outcome.exited) << name;
        EXPECT_EQ(outcome.status, 2) << name;
        EXPECT_NE(outcome.errors.find("usage: korvagame"), std::string::npos) << name << ": " << outcome.errors;
    }
}

// Under a fixed game clock the pace variable is not read, even a bad one;
// an option beside it is refused above.
TEST_F(KorvagameTest, AFixedClockIgnoresThePaceVariable) {
    ASSERT_FALSE(game_fixtures::WriteApplicationPack(Dir()).empty());
    for (const char* prefix : {"KORVA_FPS=x", "KORVA_FPS=x KORVA_FIXED_FPS=30"}) {
        std::vector<std::string> args = {"--data", Dir(), "--frames", "3"};
        if (std::string(prefix).find("FIXED") == std::string::npos) {
            args.insert(args.end(), {"--fixed-fps", "60"});
        }
        Child child(Dir(), args, prefix);
        const Outcome outcome = child.Wait(120.0);
        ASSERT_TRUE(outcome.exited) << prefix;
        EXPECT_EQ(outcome.status, 0) << prefix << ": " << outcome.errors;
    }
}

TEST_F(KorvagameTest, HelpListsEverySettingWithItsVariable) {
    // Standard output joins standard error, which the child helper keeps.
    Child child(Dir(), {"--help"}, "exec 1>&2 &&");
    const Outcome outcome = child.Wait(30.0);
    ASSERT_TRUE(outcome.exited);
    EXPECT_EQ(outcome.status, 0);
    for (const char* text :
         {"--app DIR",        "KORVA_APP",       "--data DIR",    "KORVA_DATA",      "--windowed",
          "KORVA_WINDOWED",   "--size WxH",      "KORVA_SIZE",    "--frames N",      "KORVA_FRAMES",
          "--fps N",          "KORVA_FPS",       "--capture DIR", "KORVA_CAPTURE",   "--scene NAME",
          "KORVA_SCENE",      "--mission NAME",  "KORVA_MISSION", "--touches FILE",  "KORVA_TOUCHES",
          "--audio-out FILE", "KORVA_AUDIO_OUT", "--fixed-fps N", "KORVA_FIXED_FPS", "--text-input FILE",
          "KORVA_TEXT_INPUT", "--date YYYY-MM-DD", "KORVA_DATE", "--captured-only", "KORVA_CAPTURED_ONLY"}) {
        EXPECT_NE(outcome.errors.find(text), std::string::npos) << text << "\n" << outcome.errors;
    }
}

// The social service's identifier and secret come from the environment
// only; --help says whether each is set and never shows a value.
TEST_F(KorvagameTest, HelpSaysWhetherTheSocialSettingsAreSetWithoutTheirValues) {
    Child child(Dir(), {"--help"},
                "export KORVA_SOCIAL_GAME_ID=id-value-7f3a KORVA_SOCIAL_GAME_SECRET= "
                "KORVA_APP_ACCESS_TOKEN=token-value-9c1e && exec 1>&2 &&");
    const Outcome outcome = child.Wait(30.0);
    ASSERT_TRUE(outcome.exited);
    EXPECT_EQ(outcome.status, 0);
    const std::string id = "KORVA_SOCIAL_GAME_ID the social service's game identifier (environment only): set\n";
    const std::string secret = "KORVA_SOCIAL_GAME_SECRET the social service's game secret (environment only): not set";
    EXPECT_NE(outcome.errors.find(id), std::string::npos) << outcome.errors;
    EXPECT_NE(outcome.errors.find(secret), std::string::npos) << outcome.errors;
    EXPECT_EQ(outcome.errors.find("id-value-7f3a"), std::string::npos);
    EXPECT_NE(outcome.errors.find("KORVA_APP_ACCESS_TOKEN the social network's app access token (environment only): "
                                  "set\n"),
              std::string::npos)
        << outcome.errors;
    EXPECT_NE(outcome.errors.find("KORVA_CATALOGUE_URL the shop catalogue's https address (environment only): "),
              std::string::npos);
    EXPECT_EQ(outcome.errors.find("token-value-9c1e"), std::string::npos);
}

TEST_F(KorvagameTest, ABadTouchesFileNamesItsLineAndExitsWith2BeforeTheEngineStarts) {
    const std::string path = Dir() + "/touches.txt";
    {
        FILE* file = std::fopen(path.c_str(), "w");
        ASSERT_NE(file, nullptr);
        std::fputs("# a tap\n0 0 down 0 0\n0.1 0 tap 0 0\n", file);
        std::fclose(file);
    }
    const std::string badLine = "korvagame: touches file " + path + " line 3: PHASE must be down, move or up\n";
    const struct {
        std::vector<std::string> args;
        std::string prefix;
        std::string error;
    } cases[] = {
        {{"--data", Dir(), "--touches", path}, "", badLine},
        {{"--data", Dir()}, "KORVA_TOUCHES='" + path + "'", badLine},
        {{"--data", Dir(), "--touches", Dir() + "/missing.txt"},
         "",
         "korvagame: touches file " + Dir() + "/missing.txt: cannot be read\n"},
    };
    for (const auto& c : cases) {
        std::remove((Dir() + "/OVXClient.log").c_str());
        Child child(Dir(), c.args, c.prefix);
        const Outcome outcome = child.Wait(30.0);
        ASSERT_TRUE(outcome.exited);
        EXPECT_EQ(outcome.status, 2);
        EXPECT_EQ(outcome.errors, c.error);
        EXPECT_FALSE(std::filesystem::exists(Dir() + "/OVXClient.log")) << "the engine started";
    }
}

TEST_F(KorvagameTest, AnOptionWinsOverABadVariableWhichIsNotRead) {
    ASSERT_FALSE(game_fixtures::WriteApplicationPack(Dir()).empty());
    const std::string bad = "KORVA_APP=/missing KORVA_FPS=x KORVA_FRAMES=99999999999999999999 KORVA_SIZE=wide";
    Child child(Dir(), {"--app", Dir(), "--data", Dir(), "--fps", "0", "--frames", "2", "--size", "800x480"}, bad);
    const Outcome outcome = child.Wait();
    ASSERT_TRUE(outcome.exited);
    EXPECT_EQ(outcome.status, 0) << outcome.errors;
    EXPECT_EQ(outcome.errors, "");
    EXPECT_NE(Log().find("Window created : 800x480"), std::string::npos) << Log();
}

TEST_F(KorvagameTest, PacksThatCannotBeReadEndWithStatus1AndALine) {
    const std::string pack = Dir() + "/app/native/KVRX_Low.vdk";
    ASSERT_FALSE(game_fixtures::WriteApplicationPack(Dir()).empty());
    const std::string whole = TempDir::Read(pack);
    ASSERT_GT(whole.size(), 64u);
    std::string random(4096, '\0');
    u32 seed = 12345;
    for (char& byte : random) {
        seed = seed * 1103515245u + 12345u;
        byte = static_cast<char>(seed >> 24);
    }
    const std::pair<const char*, std::string> cases[] = {
        {"truncated", whole.substr(0, whole.size() / 2)},
        {"random bytes", random},
        {"all zeros", std::string(4096, '\0')},
    };
    for (const auto& [name, bytes] : cases) {
        mDir.Write("app/native/KVRX_Low.vdk", bytes);
        std::filesystem::remove(Dir() + "/OVXClient.log");
        Child child(Dir(), {"--data", Dir(), "--frames", "30", "--capture", "frames"});
        const Outcome outcome = child.Wait();
        ASSERT_TRUE(outcome.exited) << name;
        EXPECT_EQ(outcome.status, 1) << name << ": " << outcome.errors;
        EXPECT_EQ(outcome.errors, "korvagame: cannot read the pack " + pack + "\n") << name;
        EXPECT_NE(Log().find("failed to load"), std::string::npos) << name << "\n" << Log();
    }
}

TEST_F(KorvagameTest, HeadlessRunsNeedNoSoundSetUp) {
    ASSERT_FALSE(game_fixtures::WriteApplicationPack(Dir()).empty());
    Child child(Dir(), {"--data", Dir(), "--frames", "3"}, "unset ALSOFT_DRIVERS &&");
    const Outcome outcome = child.Wait();
    ASSERT_TRUE(outcome.exited);
    EXPECT_EQ(outcome.status, 0) << outcome.errors;
    EXPECT_EQ(outcome.errors, "");
    EXPECT_NE(Log().find("Application Pack Path"), std::string::npos) << Log();
    EXPECT_EQ(Log().find("OpenAL could not be initialized"), std::string::npos) << Log();
}

TEST_F(KorvagameTest, AudioOutWritesTheRunsSoundAsAWaveFile) {
    ASSERT_FALSE(game_fixtures::WriteApplicationPack(Dir()).empty());
    constexpr int kFrames = 30;
    Child child(Dir(), {"--data", Dir(), "--frames", std::to_string(kFrames), "--audio-out", "audio.wav"});
    const Outcome outcome = child.Wait();
    ASSERT_TRUE(outcome.exited);
    EXPECT_EQ(outcome.status, 0) << outcome.errors;
    const std::string wav = TempDir::Read(Dir() + "/audio.wav");
    ASSERT_GE(wav.size(), 44u) << "no wave file";
    auto u32At = [&](size_t at) {
        return static_cast<u32>(static_cast<u8>(wav[at])) | static_cast<u32>(static_cast<u8>(wav[at + 1])) << 8 |
               static_cast<u32>(static_cast<u8>(wav[at + 2])) << 16 |
               static_cast<u32>(static_cast<u8>(wav[at + 3])) << 24;
    };
    EXPECT_EQ(wav.substr(0, 4), "RIFF");
    EXPECT_EQ(wav.substr(8, 4), "WAVE");
    EXPECT_EQ(u32At(22) & 0xFFFF, 2u) << "channels";
    EXPECT_EQ(u32At(24), 44100u);
    EXPECT_EQ(u32At(34) & 0xFFFF, 16u) << "bits";
    EXPECT_EQ(u32At(40), wav.size() - 44);
    // Each frame adds the game's frame time: at most the frames of the run.
    const double seconds = static_cast<double>(wav.size() - 44) / (44100.0 * 4);
    EXPECT_LE(seconds, (kFrames + 1) * 0.1);
    const std::string log = Log();
    EXPECT_NE(log.find("SND Driver Vendor : "), std::string::npos) << log;
    EXPECT_EQ(log.find("OpenAL could not be initialized."), std::string::npos);
    EXPECT_EQ(log.find("Loading a big sound file"), std::string::npos);
    for (const auto& entry : std::filesystem::directory_iterator(Dir())) {
        EXPECT_EQ(entry.path().filename().string().rfind("audio.wav.", 0), std::string::npos)
            << "temporary file left: " << entry.path();
    }
}

// The demo's wave: each first cast of the sample touches is followed by
// the power's own tone from the powers' bank: the fireball's flight from
// its tap, the firewall's and the tornado's from their trails' start, the
// bolt's strike from the frame of its tap (26.05 s), the tempest's and the
// meteors' launch when their three fingers lift (the meteors play theirs
// lower at random).
TEST_F(KorvagameSampleRun, AudioOutCarriesEveryPowersTone) {
    ASSERT_TRUE(RunSampleTouches(std::to_string(kSharedFrames)));
    const std::string wave = TempDir::Read(Dir() + "/audio.wav");
    const auto tone = [](int index) { return sample_pack::kFirstToneFrequency * std::pow(2.0, index / 12.0); };
    const wave_tones::Heard cases[] = {
        {"Fireball", 19.5, tone(13), 1.0, 1.0}, {"Firewall", 22.2, tone(16), 1.0, 1.0},
        {"Tornado", 25.4, tone(1), 1.0, 1.0},   {"Bolt", 26.0, tone(0), 1.0, 1.0},
        {"Tempest", 31.75, tone(2), 1.0, 1.0},  {"MeteorShower", 40.35, tone(19), 0.8, 1.0},
    };
    for (const wave_tones::Heard& c : cases) {
        wave_tones::ExpectHeard(wave, c);
    }
}

TEST_F(KorvagameTest, WithoutADataFolderTheLogLandsInTheWorkingDirectory) {
    ASSERT_FALSE(game_fixtures::WriteApplicationPack(Dir()).empty());
    TempDir home;
    Child child(Dir(), {"--frames", "2"}, "HOME='" + home.Path().string() + "'");
    const Outcome outcome = child.Wait();
    ASSERT_TRUE(outcome.exited);
    EXPECT_EQ(outcome.status, 0) << outcome.errors;
    EXPECT_NE(Log().find("Application Pack Path"), std::string::npos) << Log();
    EXPECT_FALSE(std::filesystem::exists(home.Path() / "OVXClient.log"));
}

TEST_F(KorvagameTest, HeadlessFramesArePacedToTheFrameRate) {
    ASSERT_FALSE(game_fixtures::WriteApplicationPack(Dir()).empty());
    // 10 frames at 20 per second sleep at least 9 periods of 50 ms.
    Child paced(Dir(), {"--data", Dir(), "--frames", "10", "--fps", "20"});
    const Outcome outcome = paced.Wait();
    ASSERT_TRUE(outcome.exited);
    EXPECT_EQ(outcome.status, 0) << outcome.errors;
    EXPECT_GE(outcome.seconds, 0.45);
}

TEST_F(KorvagameTest, ExitSignalsEndTheProgramCleanly) {
    ASSERT_FALSE(game_fixtures::WriteApplicationPack(Dir()).empty());
    // On the wall clock, and on a fixed clock whose frames run unpaced.
    for (const auto& [number, fixed] :
         {std::pair{SIGTERM, false}, std::pair{SIGINT, false}, std::pair{SIGTERM, true}}) {
        std::filesystem::remove(Dir() + "/OVXClient.log");
        std::vector<std::string> args = {"--data", Dir()};
        if (fixed) {
            args.insert(args.end(), {"--fixed-fps", "60"});
        }
        Child child(Dir(), args);
        // Wait until the game runs, then ask it to exit.
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (Log().find("Application Pack Path") == std::string::npos && std::chrono::steady_clock::now() < limit) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        child.Signal(number);
        const Outcome outcome = child.Wait(20.0);
        ASSERT_TRUE(outcome.exited) << "signal " << number;
        EXPECT_EQ(outcome.status, 0) << outcome.errors;
    }
}

TEST_F(KorvagameTest, FailedStartsReturnNonZero) {
    // A working directory that no longer exists.
    const std::string gone = Dir() + "/gone";
    std::filesystem::create_directories(gone);
    Child unreadable(Dir(), {"--frames", "1"}, "cd gone && rmdir ../gone &&");
    Outcome outcome = unreadable.Wait(30.0);
    ASSERT_TRUE(outcome.exited);
    EXPECT_NE(outcome.status, 0);
    EXPECT_NE(outcome.errors.find("working directory"), std::string::npos) << outcome.errors;

    // A working directory that fits its buffer, but not the pack URL.
    std::string deep = Dir();
    while (deep.size() + 101 < 1000) {
        deep += "/" + std::string(100, 'd');
    }
    deep += "/" + std::string(1000 - deep.size() - 1, 'e');
    ASSERT_EQ(deep.size(), 1000u);
    std::filesystem::create_directories(deep);
    Child tooLong(deep, {"--data", Dir(), "--frames", "1"});
    outcome = tooLong.Wait(30.0);
    ASSERT_TRUE(outcome.exited);
    EXPECT_NE(outcome.status, 0);
    EXPECT_NE(outcome.errors.find("longer than 1023"), std::string::npos) << outcome.errors;

    // Bad settings.
    Child bad(Dir(), {"--size", "wide"});
    outcome = bad.Wait(30.0);
    EXPECT_EQ(outcome.status, 2);
}

// The first three frames of the game land as PNG files: 1024 x 600, opaque,
// the clear colour (black without a scene).
void ExpectCapturedFrames(const std::string& folder) {
    for (int frame = 1; frame <= 3; ++frame) {
        char name[32];
        std::snprintf(name, sizeof(name), "/frame-%04d.png", frame);
        PNGImage image;
        std::string error;
        ASSERT_TRUE(ReadPNGFile(folder + name, &image, &error)) << error;
        EXPECT_EQ(image.width, 1024u);
        EXPECT_EQ(image.height, 600u);
        PNGImage black;
        black.width = 1024;
        black.height = 600;
        black.rgba.assign(1024 * 600 * 4, 0);
        for (size_t i = 3; i < black.rgba.size(); i += 4) {
            black.rgba[i] = 0xFF;
        }
        std::string why;
        EXPECT_TRUE(CompareImages(black, image, 2, 0.001, &why)) << name << ": " << why;
    }
    EXPECT_FALSE(std::filesystem::exists(folder + "/frame-0004.png"));
    size_t files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        (void)entry;
        ++files;
    }
    EXPECT_EQ(files, 3u) << "no temporary file stays behind";
}

TEST_F(KorvagameTest, TheFirstFramesAreCapturedAndTheDeviceLogsItsLife) {
    ASSERT_FALSE(game_fixtures::WriteApplicationPack(Dir()).empty());
    Child child(Dir(), {"--data", Dir(), "--frames", "8", "--capture", "frames"});
    const Outcome outcome = child.Wait();
    ASSERT_TRUE(outcome.exited) << outcome.errors;
    EXPECT_EQ(outcome.status, 0) << outcome.errors;
    ExpectCapturedFrames(Dir() + "/frames");
    std::string missing;
    EXPECT_TRUE(InOrder(
        Log(), {"Window created : 1024x600", "Graphic device initialized !", "Graphic device shut down..."}, &missing))
        << missing << "\n"
        << Log();
    EXPECT_EQ(Log().find("Kernel::Render ( ) failed"), std::string::npos) << Log();
}

TEST_F(KorvagameTest, AfterTheFirstThreeFramesEverySixtiethIsCaptured) {
    ASSERT_FALSE(game_fixtures::WriteApplicationPack(Dir()).empty());
    Child child(Dir(), {"--data", Dir(), "--frames", "120", "--fps", "0", "--capture", "frames"});
    const Outcome outcome = child.Wait();
    ASSERT_TRUE(outcome.exited) << outcome.errors;
    EXPECT_EQ(outcome.status, 0) << outcome.errors;
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(Dir() + "/frames")) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"frame-0001.png", "frame-0002.png", "frame-0003.png", "frame-0060.png",
                                               "frame-0120.png"}));
    PNGImage image;
    std::string error;
    ASSERT_TRUE(ReadPNGFile(Dir() + "/frames/frame-0120.png", &image, &error)) << error;
    EXPECT_EQ(image.width, 1024u);
    EXPECT_EQ(image.height, 600u);
}

TEST_F(KorvagameTest, TheFirstFramesAreCapturedInAnXWindow) {
    if (std::system("command -v xvfb-run > /dev/null 2>&1") != 0) {
        GTEST_SKIP() << "no xvfb-run";
    }
    ASSERT_FALSE(game_fixtures::WriteApplicationPack(Dir()).empty());
    const std::string frames = Dir() + "/window-frames";
    Child child(Dir(), {"--data", Dir(), "--frames", "8", "--windowed", "--capture", frames}, "",
                {"xvfb-run", "-a", "-s", "-screen 0 1280x1024x24"});
    const Outcome outcome = child.Wait();
    ASSERT_TRUE(outcome.exited) << outcome.errors;
    EXPECT_EQ(outcome.status, 0) << outcome.errors;
    ExpectCapturedFrames(frames);
    EXPECT_NE(Log().find("Window created : 1024x600"), std::string::npos) << Log();
    // Xvfb has no touch device: the mouse stands in for fingers, said once.
    const std::string input = "Window input : mouse stand-in for fingers";
    EXPECT_NE(Log().find(input), std::string::npos) << Log();
    EXPECT_EQ(Log().find(input), Log().rfind(input));
}

TEST_F(KorvagameTest, ACaptureFolderThatCannotBeMadeFailsTheStart) {
    ASSERT_FALSE(game_fixtures::WriteApplicationPack(Dir()).empty());
    mDir.Write("plain", "a file, not a folder");
    Child child(Dir(), {"--data", Dir(), "--frames", "1", "--capture", "plain/frames"});
    const Outcome outcome = child.Wait(30.0);
    ASSERT_TRUE(outcome.exited);
    EXPECT_EQ(outcome.status, 1);
    EXPECT_NE(outcome.errors.find("cannot create the capture folder plain/frames"), std::string::npos)
        << outcome.errors;
}

// Pixels with a channel more than 8 away from the top-left one.
size_t PixelsUnlikeTheCorner(const PNGImage& image) {
    size_t count = 0;
    const u8* corner = image.Pixel(0, 0);
    for (size_t i = 0; i + 3 < image.rgba.size(); i += 4) {
        for (int c = 0; c < 3; ++c) {
            if (std::abs(static_cast<int>(image.rgba[i + c]) - corner[c]) > 8) {
                ++count;
                break;
            }
        }
    }
    return count;
}

size_t TranslucentPixels(const PNGImage& image) {
    size_t count = 0;
    for (size_t i = 3; i < image.rgba.size(); i += 4) {
        count += image.rgba[i] != 0xFF ? 1 : 0;
    }
    return count;
}

TEST_F(KorvagameTest, TheSampleSceneIsEnteredAndDrawnInTheCapturedFrames) {
    ASSERT_TRUE(WriteSamplePack(Dir()));
    Child child(Dir(), {"--data", Dir(), "--frames", "5", "--scene", "Sample", "--capture", "frames"});
    const Outcome outcome = child.Wait();
    ASSERT_TRUE(outcome.exited) << outcome.errors;
    EXPECT_EQ(outcome.status, 0) << outcome.errors;
    const std::string log = Log();
    EXPECT_NE(log.find("Default user entered scene 'Sample'"), std::string::npos) << log;
    // The scene's resources and the main model load; models that later work
    // builds are not in the sample pack yet, and their attach fails.
    for (const char* failure :
         {"Could not enter scene", "Could not load resource 'Sample'", "Could not load resource 'SampleBox'",
          "Could not load resource 'SampleCamera'", "Could not load resource 'MainAI'", "Bad resource file name",
          "Kernel::Render ( ) failed"}) {
        EXPECT_EQ(log.find(failure), std::string::npos) << failure << "\n" << log;
    }

    // The first captured frame shows the box centred on a background of
    // another colour.
    PNGImage image;
    std::string error;
    ASSERT_TRUE(ReadPNGFile(Dir() + "/frames/frame-0001.png", &image, &error)) << error;
    ASSERT_EQ(image.width, 1024u);
    ASSERT_EQ(image.height, 600u);
    EXPECT_GT(PixelsUnlikeTheCorner(image), image.width * image.height / 50) << "a uniform frame";
    const u8* centre = image.Pixel(512, 300);
    const u8* corner = image.Pixel(0, 0);
    EXPECT_TRUE(centre[0] != corner[0] || centre[1] != corner[1] || centre[2] != corner[2])
        << "centre and corner both " << int(corner[0]) << "," << int(corner[1]) << "," << int(corner[2]);
    EXPECT_EQ(TranslucentPixels(image), 0u);
}

TEST_F(KorvagameTest, TheSampleHUDIsDrawnInTheCapturedFrames) {
    ASSERT_TRUE(WriteSamplePack(Dir()));
    Child child(Dir(), {"--data", Dir(), "--frames", "5", "--hud", "SampleHUD", "--capture", "frames"});
    const Outcome outcome = child.Wait();
    ASSERT_TRUE(outcome.exited) << outcome.errors;
    EXPECT_EQ(outcome.status, 0) << outcome.errors;
    EXPECT_EQ(Log().find("Could not instantiate HUD template"), std::string::npos) << Log();
    PNGImage image;
    std::string error;
    ASSERT_TRUE(ReadPNGFile(Dir() + "/frames/frame-0001.png", &image, &error)) << error;
    EXPECT_EQ(image.width, 1024u);
    EXPECT_EQ(image.height, 600u);
    EXPECT_GT(PixelsUnlikeTheCorner(image), image.width * image.height / 50) << "one flat colour";
    // The translucent panel is saved as the screen shows it.
    EXPECT_EQ(TranslucentPixels(image), 0u);
}

// The sample touches file is taken and played to its end: every event
// posted within the frames, no refusal and no dropped touch.
TEST_F(KorvagameSampleRun, TheSampleTouchesRunToTheEndWithoutAnError) {
    Outcome outcome;
    ASSERT_TRUE(RunSampleTouches(WalkFrames(1080), {}, &outcome));
    EXPECT_EQ(outcome.errors, "");
    const std::string log = Log();
    EXPECT_EQ(log.find("touches file"), std::string::npos) << log;
    EXPECT_EQ(log.find("non-finite value dropped"), std::string::npos) << log;
    EXPECT_EQ(log.find("Cannot link a player to input"), std::string::npos) << log;
    // The menus' shop shakes (the offer of the day, the arcane screen's
    // prices and titles, on both places) find the parts they move, and so
    // do the in-game HUD's animations of both arcanes' panels: no
    // animation misses its component in the whole run.
    ASSERT_NE(log.find("Korva.SetGamePhase : Game Over"), std::string::npos) << log;
    for (const char* shaken : {"HUDMenuMain.DailyObject", "HUDMenuArcanes.Arc1Pow1", "HUDMenuArcanes.Arc2Pow3Air"}) {
        EXPECT_NE(log.find(std::string("Animate button ") + shaken + " "), std::string::npos) << shaken;
    }
    EXPECT_EQ(log.find("Try to do an animation with a nil component"), std::string::npos) << log;
}

// The economy in the sample run: the catalogue's offers of the sample day
// load at start-up (a promo on one score bonus, a 20 % sale on the scrolls'
// list), the main menu announces the promo over its top (frame 120) until
// the demo closes it with its leave button (gone by frame 180), and the
// passive screen's upgrade buys the first level of the passive its arrow
// turned to (the air one, beside the fire one with Fire and Air chosen)
// in korvas: paid,
// saved, then reported to the product listeners in their order (the
// recommendation first). No economy or shop model warns or fails on the
// way.
TEST_F(KorvagameSampleRun, TheDaysOfferIsAnnouncedAndThePassiveIsBoughtInKorvas) {
    ASSERT_TRUE(RunSampleTouches(WalkFrames(60), {"--capture", "frames"}));
    const std::string log = Log();
    std::string missing;
    EXPECT_TRUE(InOrder(log,
                        {"[PeltoShop] found a promo offer for the date 7:3:2013 and PackId "
                         "Pack_Consumable_BonusScore1 at price 30",
                         "[PeltoShop] found a solde offer for the date 7:3:2013 and Page "
                         "CategoryList:Consumables/ItemList:Scrolls at percentage 20",
                         "[PeltoShop] solde on pack with id : Pack_Consumable_Continue1",
                         "[PeltoShop] solde on pack with id : Pack_Consumable_Continue3",
                         "[PeltoShop] solde on pack with id : Pack_Consumable_Continue5",
                         "[FreemiumGameplayManagerAI] -> Result OK, Pack_Passive_AirRegen_Level1 is buyable",
                         "[HUD]Popup result :  Buy pack immediatly Pack_Passive_AirRegen_Level1",
                         "[SAVING SAVED GAME] : Saved data successfully saved.",
                         "[PeltoShop] Pack Pack_Passive_AirRegen_Level1 is now accessible!",
                         "Recompute Recommanded Pack Set after bought pack Pack_Passive_AirRegen_Level1: true",
                         "[CHALLENGE] ChallengeAI.onUpdateChallenge serialSpender 150",
                         // The passive chosen on its screen is used as play starts, and saved.
                         "Korva.SetGamePhase : Game Running", "[SAVING SAVED GAME] : Saved data successfully saved.",
                         "Korva.SetGamePhase : Game Over"},
                        &missing))
        << missing << "\n"
        << log;
    std::istringstream lines(log);
    std::string line;
    std::string warnings;
    while (std::getline(lines, line)) {
        const bool economy = line.find("[PeltoShop]") != std::string::npos || line.find("PELTOSHOP") != std::string::npos ||
                             line.find("[HUD Shop]") != std::string::npos ||
                             line.find("[HUD] Error in icons") != std::string::npos ||
                             line.find("[Freemium") != std::string::npos ||
                             line.find("[FREEMIUM]") != std::string::npos ||
                             line.find("[SHOP RESET]") != std::string::npos;
        if (economy && line.find("!!!") != std::string::npos) {
            warnings += line + "\n";
        }
    }
    EXPECT_EQ(warnings, "");

    // The promo's brown panel over the menu's blue, its catalogue price
    // struck through by the shop's red line, on its digits beside a korvas
    // coin.
    const auto warm = [](const u8* p) { return p[0] > p[2] + 20 && p[0] > 40; };
    const auto strike = [](const u8* p) { return p[0] > 180 && p[1] < 80 && p[2] < 80; };
    const auto coin = [](const u8* p) { return p[0] > 200 && p[1] > 180 && p[2] < 80; };
    const Rect panel{110, 60, 900, 220};
    const Rect struck{650, 150, 676, 160};
    const Rect money{692, 150, 716, 166};
    PNGImage shown;
    PNGImage closed;
    ASSERT_TRUE(ReadFrame(120, &shown));
    ASSERT_TRUE(ReadFrame(180, &closed));
    EXPECT_GT(Share(shown, panel, warm), 0.6) << "no offer over the main menu";
    EXPECT_GT(Share(shown, struck, strike), 0.08) << "no struck catalogue price";
    EXPECT_GT(Share(shown, money, coin), 0.3) << "no korvas coin by the catalogue price";
    EXPECT_LT(Share(closed, panel, warm), 0.05) << "the offer is not closed";
}

// The sample mission's first in-game poll (4 s after the mission starts,
// about a second after the menus) fades the first tip in over the tablet
// HUD: fully shown from about 6 to 9 s after the menus, so among the
// mission's frames captured from 120 to 600 some have its dark blue
// background over the strip where the others show the green field.
TEST_F(KorvagameSampleRun, TheFirstTipShowsOverTheTabletHUD) {
    ASSERT_TRUE(RunSampleTouches(WalkFrames(600), {"--capture", "frames"}));
    const std::string log = Log();
    EXPECT_EQ(CountOf(log, "Has correctly loaded hud HUDTipsTuto with prefix TipsTuto"), 1) << log;
    EXPECT_EQ(log.find("HUDTipsTutoManager: "), std::string::npos) << log;
    // The mission's set-up also gave the player's cut-scene manager the
    // level's two camera paths.
    EXPECT_EQ(CountOf(log, "[CUTSCENE] CutsceneManager: 2 path loaded for cutscene"), 1) << log;
    EXPECT_EQ(log.find("Could not find path"), std::string::npos) << log;
    // The mean colour of the tip's band above the arcane panels (rows
    // 404-436, columns 320-840).
    auto strip = [&](const std::string& frame, std::array<double, 3>* mean) {
        PNGImage image;
        std::string error;
        ASSERT_TRUE(ReadPNGFile(Dir() + "/frames/" + frame, &image, &error)) << error;
        ASSERT_EQ(image.width, 1024u);
        ASSERT_EQ(image.height, 600u);
        *mean = {0, 0, 0};
        int count = 0;
        for (u32 y = 404; y < 436; y += 2) {
            for (u32 x = 320; x < 840; x += 4) {
                const u8* p = image.Pixel(x, y);
                for (int k = 0; k < 3; ++k) {
                    (*mean)[k] += p[k];
                }
                ++count;
            }
        }
        for (double& channel : *mean) {
            channel /= count;
        }
    };
    // The tip's dark blue panel shifts the strip from the ground's green
    // towards blue: the bluest frame against the least blue one.
    std::array<double, 3> most{};
    double leastBlue = 1e9;
    double mostBlue = -1e9;
    std::string seen;
    for (int frame = kMenuWalkFrames + 120; frame <= kMenuWalkFrames + 600; frame += 60) {
        char name[32];
        std::snprintf(name, sizeof(name), "frame-%04d.png", frame);
        std::array<double, 3> mean{};
        strip(name, &mean);
        const double blue = mean[2] - mean[0];
        seen += std::string(name) + " " + std::to_string(mean[0]) + " " + std::to_string(mean[1]) + " " +
                std::to_string(mean[2]) + "\n";
        leastBlue = std::min(leastBlue, blue);
        if (blue > mostBlue) {
            mostBlue = blue;
            most = mean;
        }
    }
    EXPECT_GT(mostBlue - leastBlue, 20.0) << seen;
    EXPECT_GT(most[2], most[0] + 10) << seen;
}

// The sample mission's positioned sounds (tower blocks, power impacts) go
// through the player's sound-effect pool, which always has an emitter free.
TEST_F(KorvagameSampleRun, TheSampleMissionsSoundsAlwaysFindAFreeEmitter) {
    ASSERT_TRUE(RunSampleTouches(WalkFrames(420)));
    const std::string log = Log();
    EXPECT_EQ(CountOf(log, "Registered AIModel 'SoundManagerAI'"), 1) << log;
    EXPECT_EQ(log.find("Not Enought sound emitter in the pool"), std::string::npos) << log;
}

// The run target's settings: the sample touches from the main menu, the
// sound written to a wave file as long as the game's frames.
TEST_F(KorvagameTest, TheSampleRunWritesItsSoundAsLongAsItsFrames) {
    constexpr int kFrames = 180;
    Outcome outcome;
    ASSERT_TRUE(RunSampleTouches(std::to_string(kFrames), {"--audio-out", "audio.wav"}, &outcome));
    const std::string wav = TempDir::Read(Dir() + "/audio.wav");
    ASSERT_GE(wav.size(), 44u) << "no wave file";
    auto u32At = [&](size_t at) {
        return static_cast<u32>(static_cast<u8>(wav[at])) | static_cast<u32>(static_cast<u8>(wav[at + 1])) << 8 |
               static_cast<u32>(static_cast<u8>(wav[at + 2])) << 16 |
               static_cast<u32>(static_cast<u8>(wav[at + 3])) << 24;
    };
    EXPECT_EQ(wav.substr(0, 4), "RIFF");
    EXPECT_EQ(u32At(4), wav.size() - 8);
    EXPECT_EQ(wav.substr(8, 4), "WAVE");
    EXPECT_EQ(u32At(20) & 0xFFFF, 1u) << "PCM";
    EXPECT_EQ(u32At(22) & 0xFFFF, 2u) << "channels";
    EXPECT_EQ(u32At(24), 44100u);
    EXPECT_EQ(u32At(34) & 0xFFFF, 16u) << "bits";
    EXPECT_EQ(u32At(40), wav.size() - 44);
    // On the fixed clock frame k's sound ends at sample k x 44100 / 60:
    // 735 stereo samples a frame.
    EXPECT_EQ(wav.size() - 44, static_cast<size_t>(kFrames) * 735 * 4);
    const std::string log = Log();
    for (const char* line : {"SND Driver Vendor : ", "SND Driver : ", "SND Driver Version : "}) {
        EXPECT_NE(log.find(line), std::string::npos) << line << "\n" << log;
    }
    for (const char* failure :
         {"OpenAL could not be initialized.", "Loading a big sound file", "too large once decoded",
          "Music stream could not be decoded", "Could not load resource 'Music_"}) {
        EXPECT_EQ(log.find(failure), std::string::npos) << failure << "\n" << log;
    }
}

// Two runs' data folders hold the same count of captured frames, each
// frame and the sound the same, byte for byte.
void ExpectTheSameFramesAndSound(const std::string& first, const std::string& second, size_t count) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(first + "/frames")) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names.size(), count);
    for (const std::string& name : names) {
        const std::string frame = TempDir::Read(first + "/frames/" + name);
        EXPECT_FALSE(frame.empty()) << name;
        EXPECT_TRUE(frame == TempDir::Read(second + "/frames/" + name)) << name << " differs";
    }
    EXPECT_TRUE(TempDir::Read(first + "/audio.wav") == TempDir::Read(second + "/audio.wav")) << "the sound differs";
}

// The fixed game clock: the same run pinned on one core and spread over
// every core the test may use writes the same frames and the same sound,
// byte for byte (the splash movie, the menus' touches, sounds and music,
// the loading screen's tip drawn at random, the mission's start).
TEST_F(KorvagameTest, AFixedClockRunIsTheSameOnOneCoreAndOnAll) {
    ASSERT_TRUE(WriteSamplePack(Dir()));
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    ASSERT_EQ(sched_getaffinity(0, sizeof(allowed), &allowed), 0);
    int first = -1;
    for (int cpu = 0; cpu < CPU_SETSIZE && first < 0; ++cpu) {
        first = CPU_ISSET(cpu, &allowed) ? cpu : -1;
    }
    ASSERT_GE(first, 0);
    const auto run = [&](const std::string& data, const std::vector<std::string>& wrapper) {
        ASSERT_TRUE(std::filesystem::create_directories(data));
        Child child(Dir(),
                    {"--app", Dir(), "--data", data, "--frames", "720", "--fixed-fps", "60", "--date",
                     sample_pack::kSampleDay, "--touches", KORVA_SAMPLE_TOUCHES, "--capture", "frames", "--audio-out",
                     "audio.wav"},
                    "", wrapper);
        const Outcome outcome = child.Wait();
        ASSERT_TRUE(outcome.exited) << outcome.errors;
        ASSERT_EQ(outcome.status, 0) << outcome.errors;
    };
    run(Dir() + "/one", {"taskset", "-c", std::to_string(first)});
    run(Dir() + "/all", {});
    ExpectTheSameFramesAndSound(Dir() + "/one", Dir() + "/all", 15u);  // frames 1-3, then every 60th up to 720
    EXPECT_FALSE(std::filesystem::exists(Dir() + "/all/frames/frame-0780.png"));
    EXPECT_EQ(TempDir::Read(Dir() + "/one/audio.wav").size(), 44u + 720u * 735u * 4u);
}

// --captured-only leaves out the draws of the frames not written: the
// frames it writes are those of a run that draws every frame, byte for
// byte, from the splash to the mission's first fireball and its scorch
// (the decals, particles and shadow maps each frame rebuilds), and the
// sound is the same.
TEST_F(KorvagameTest, CapturedOnlyWritesTheFramesOfARunThatDrawsThemAll) {
    ASSERT_TRUE(WriteSamplePack(Dir()));
    const auto run = [&](const std::string& data, const std::vector<std::string>& more) {
        ASSERT_TRUE(std::filesystem::create_directories(data));
        std::vector<std::string> arguments = {"--app",   Dir(),          "--data",     data,
                                              "--frames", "1260",        "--fixed-fps", "60",
                                              "--date",  sample_pack::kSampleDay, "--touches", KORVA_SAMPLE_TOUCHES,
                                              "--capture", "frames",     "--audio-out", "audio.wav",
                                              "--size",  program_run::kRunSize};
        arguments.insert(arguments.end(), more.begin(), more.end());
        Child child(Dir(), arguments);
        const Outcome outcome = child.Wait();
        ASSERT_TRUE(outcome.exited) << outcome.errors;
        ASSERT_EQ(outcome.status, 0) << outcome.errors;
    };
    run(Dir() + "/every", {});
    run(Dir() + "/written", {"--captured-only"});
    // Frames 1-3, then every 60th up to 1260.
    ExpectTheSameFramesAndSound(Dir() + "/every", Dir() + "/written", 24u);
    EXPECT_FALSE(std::filesystem::exists(Dir() + "/written/frames/frame-1320.png"));
    const std::string log = TempDir::Read(Dir() + "/written/OVXClient.log");
    EXPECT_NE(log.find("launching power  Fireball"), std::string::npos) << "the run ends before the first power";
}

// The in-game HUD in play: between two captured frames of the sample run
// the mission's count-down clock (top right) has moved on, while the score
// label (the "0" at the score panel's left) is drawn in both: two
// consecutive ones among the mission's frames captured from 240 to 600
// (the pop-up's pause holds the clock for some of them). The powers' hits
// start combos, which are banked; the workers the tempest kills are
// counted by the score keeper (its lifetime worker-kill achievement, 4,
// once a worker), and the banked combos make the final score, which the
// score label shows once the
// first combo is banked (a second digit right of the first). The results
// screen of the last frame shows the result the mission's end gave (the
// countdown's victory: its green label), the time, the score and the
// kills: the kill figures are read against the first glyphs of the score
// figure, whose value the log gives, and of the time.
TEST_F(KorvagameSampleRun, TheSampleMissionsClockCountsAndTheScoreRisesWithTheKills) {
    ASSERT_TRUE(RunSampleTouches(std::to_string(kResultsFrame), {"--capture", "frames"}));
    std::vector<PNGImage> frames;
    for (int frame = kMenuWalkFrames + 240; frame <= kMenuWalkFrames + 600; frame += 60) {
        PNGImage image;
        ASSERT_TRUE(ReadFrame(frame, &image));
        frames.push_back(std::move(image));
    }
    const auto scoreShown = [](const PNGImage& frame) {
        int bright = 0;
        for (u32 y = 26; y < 48; ++y) {
            for (u32 x = 414; x < 432; ++x) {
                const u8* p = frame.Pixel(x, y);
                bright += p[0] > 170 && p[1] > 170 && p[2] > 170;
            }
        }
        return bright > 8;
    };
    std::string seen;
    bool found = false;
    for (size_t i = 0; i + 1 < frames.size() && !found; ++i) {
        int changed = 0;
        for (u32 y = 10; y < 38; ++y) {
            for (u32 x = 745; x < 825; ++x) {
                const u8* a = frames[i].Pixel(x, y);
                const u8* b = frames[i + 1].Pixel(x, y);
                changed += std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) + std::abs(a[2] - b[2]) > 60;
            }
        }
        const bool scores = scoreShown(frames[i]) && scoreShown(frames[i + 1]);
        seen += std::to_string(kMenuWalkFrames + 240 + 60 * i) + ": clock " + std::to_string(changed) + ", score " +
                (scores ? "both" : "missing") + "\n";
        found = changed > 20 && scores;
    }
    EXPECT_TRUE(found) << seen;

    // The kills and the score as the log tells them.
    const std::string log = Log();
    const int workersKilled = CountOf(log, "AchievementsAI.onUpdateSpecificValueForAchievement 4 1 0 true true");
    EXPECT_GE(workersKilled, 1) << log;
    std::string missing;
    EXPECT_TRUE(
        InOrder(log, {"launching power  Fireball", "[COMBO] StartComboMode", "[COMBO] StopComboMode: "}, &missing))
        << missing << "\n"
        << log;
    int banked = 0;
    const std::string stop = "[COMBO] StopComboMode: ";
    for (size_t at = log.find(stop); at != std::string::npos; at = log.find(stop, at + 1)) {
        banked += std::atoi(log.c_str() + at + stop.size());
    }
    const std::string total = "ChallengeAI.onUpdateChallenge scoreAccu ";
    const size_t totalAt = log.find(total);
    ASSERT_NE(totalAt, std::string::npos) << log;
    const int score = std::atoi(log.c_str() + totalAt + total.size());
    EXPECT_GT(score, 0);
    EXPECT_EQ(score, banked) << "the final score is not the sum of the banked combos";

    // The score label: one digit ("0") before the kill, more once the first
    // combo is banked (the tornado's, shown by the mission's frame 1260). A
    // column holds ink when one of its pixels is far from the one at the
    // label's top row.
    const auto inkColumns = [](const PNGImage& frame, u32 x0, u32 x1) {
        int columns = 0;
        for (u32 x = x0; x < x1; ++x) {
            const u8* top = frame.Pixel(x, 26);
            bool ink = false;
            for (u32 y = 27; y < 48 && !ink; ++y) {
                const u8* p = frame.Pixel(x, y);
                ink = std::abs(p[0] - top[0]) + std::abs(p[1] - top[1]) + std::abs(p[2] - top[2]) > 150;
            }
            columns += ink ? 1 : 0;
        }
        return columns;
    };
    PNGImage beforeKill;
    PNGImage afterCombo;
    PNGImage results;
    ASSERT_TRUE(ReadFrame(kMenuWalkFrames + 300, &beforeKill));
    ASSERT_TRUE(ReadFrame(kMenuWalkFrames + 1260, &afterCombo));
    ASSERT_TRUE(ReadFrame(kResultsFrame, &results));
    EXPECT_GT(inkColumns(beforeKill, 418, 430), 4) << "no score digit before the kill";
    EXPECT_EQ(inkColumns(beforeKill, 430, 452), 0) << "a second score digit before the kill";
    EXPECT_GT(inkColumns(afterCombo, 430, 452), 4) << "the score label has not risen after the kill";

    // The results screen: the victory's label is green.
    int green = 0;
    for (u32 y = 176; y < 196; ++y) {
        for (u32 x = 148; x < 212; ++x) {
            const u8* p = results.Pixel(x, y);
            green += p[1] > p[0] + 40 && p[1] > p[2] + 40;
        }
    }
    EXPECT_GT(green, 60) << "no victory label on the results screen";
    // The figures' column (x 290 to 360): the glyphs of a row, split at
    // empty columns, each its pixel mask.
    const auto glyphs = [&](u32 y0, u32 y1) {
        std::vector<std::string> found;
        std::string current;
        for (u32 x = 290; x < 360; ++x) {
            std::string column;
            for (u32 y = y0; y < y1; ++y) {
                const u8* p = results.Pixel(x, y);
                column += p[0] > 170 && p[1] > 170 && p[2] > 170 ? '#' : '.';
            }
            if (column.find('#') == std::string::npos) {
                if (!current.empty()) {
                    found.push_back(current);
                    current.clear();
                }
            } else {
                current += column + "|";
            }
        }
        if (!current.empty()) {
            found.push_back(current);
        }
        return found;
    };
    // A glyph's mask depends on where it falls in its pixel, so only the
    // figures' first glyphs, all at one place, compare: the score's (its
    // first digit, from the log) and the time's ("mm:ss", a mission of
    // under 10 minutes: "0").
    const std::vector<std::string> timeGlyphs = glyphs(257, 274);
    const std::vector<std::string> scoreGlyphs = glyphs(284, 301);
    const std::string scoreText = std::to_string(score);
    EXPECT_EQ(timeGlyphs.size(), 5u) << "no time (mm:ss) on the results screen";
    ASSERT_FALSE(timeGlyphs.empty());
    ASSERT_EQ(scoreGlyphs.size(), scoreText.size()) << "the results screen's score is not " << scoreText;
    // Two masks of one glyph differ only at its antialiased edge, where the
    // scene behind the panel shows through: a few cells at most.
    const auto alike = [](const std::string& a, const std::string& b) {
        if (a.size() != b.size()) {
            return false;
        }
        size_t differ = 0;
        for (size_t i = 0; i < a.size(); ++i) {
            differ += a[i] != b[i];
        }
        return differ <= std::max<size_t>(3, a.size() / 20);
    };
    // A one-digit figure read against the two; '?' for any other.
    const auto read = [&](u32 y0, u32 y1) {
        const std::vector<std::string> figure = glyphs(y0, y1);
        if (figure.size() != 1) {
            return std::to_string(figure.size()) + " glyphs";
        }
        if (alike(figure[0], scoreGlyphs[0])) {
            return std::string(1, scoreText[0]);
        }
        if (alike(figure[0], timeGlyphs[0])) {
            return std::string("0");
        }
        // Unread: its mask beside the two it was read against.
        return "? " + figure[0] + " against " + scoreGlyphs[0] + " and " + timeGlyphs[0];
    };
    // Workers killed, from the log: read where the score's or the time's
    // first glyph is the same digit, otherwise one glyph that is no "0".
    const std::string workers = read(311, 328);
    const std::string killed = std::to_string(workersKilled);
    if (killed.size() == 1 && (killed[0] == scoreText[0] || killed == "0")) {
        EXPECT_EQ(workers, killed) << "workers killed";
    } else {
        EXPECT_EQ(workers.rfind("? ", 0), 0u) << "workers killed: " << killed << ", shown " << workers;
    }
    // Priests killed, from the log's kill lines: one figure, the workers'
    // glyph when the two counts are the same digit, another when not.
    const std::vector<std::string> priests = glyphs(338, 355);
    const std::vector<std::string> workerGlyphs = glyphs(311, 328);
    const int priestsKilled = CountOf(log, "[COMBO] Kill: CharacterPriestAI\n");
    ASSERT_EQ(priests.size(), 1u) << "priests killed";
    if (workerGlyphs.size() == 1 && priestsKilled < 10 && workersKilled < 10) {
        EXPECT_EQ(alike(priests[0], workerGlyphs[0]), priestsKilled == workersKilled)
            << "priests killed: " << priestsKilled << ", workers killed: " << workersKilled;
    }
}

// The sample run as make run plays it: as the mission starts its text
// pop-up shows the validate (OK) button and pauses the game; the scripted
// tap on the button a few frames after the mission's frame 120 closes it,
// the countdown starts, and the powers bring down enough workers that the
// mission's countdown runs out before the tower is finished: its end is
// the victory, with cut-scene mode, then the title, and no defeat. The
// button's rectangle is green in frame 120 and no longer in 180; the last
// frame is the results screen with a victory's green result label.
TEST_F(KorvagameSampleRun, TheSampleRunsPopUpIsValidatedAndTheVictoryFollows) {
    ASSERT_TRUE(RunSampleTouches(std::to_string(kResultsFrame), {"--capture", "frames"}));
    const std::string log = Log();
    // The countdown's end, after the last power, is the victory.
    std::string missing;
    const std::vector<std::string> order = {"[POPUP] : popup has been created with text \"mission01_objective\"",
                                            "PowerManagerAI.onEndPower  Tempest\n",
                                            "[EVENT] Event: event EndCountDown: condition reached",
                                            "[CUTSCENE] Cutscene mode on", "Korva.SetGamePhase : Game Over"};
    EXPECT_TRUE(InOrder(log, order, &missing)) << missing << "\n" << log;
    for (const char* once : {"[CUTSCENE] Cutscene mode on", "event EndCountDown: condition reached",
                             "Korva.SetGamePhase : Game Over"}) {
        EXPECT_EQ(CountOf(log, once), 1) << once;
    }
    for (const char* other : {"event EndTowerBuilt: condition reached", "[TOWER] TowerBuilt"}) {
        EXPECT_EQ(log.find(other), std::string::npos) << other;
    }

    const auto share = [](const PNGImage& image, const Rect& r, auto&& test) { return Share(image, r, test); };
    PNGImage popUp;
    PNGImage afterTap;
    PNGImage last;
    ASSERT_TRUE(ReadFrame(kMenuWalkFrames + 120, &popUp));
    ASSERT_TRUE(ReadFrame(kMenuWalkFrames + 180, &afterTap));
    ASSERT_TRUE(ReadFrame(kResultsFrame, &last));

    // The button (2A6A3A drawn doubled) at the pop-up's centre, under the
    // text panel.
    const Rect button{424, 214, 600, 254};
    const auto green = [](const u8* p, u32, u32) { return p[1] > p[0] + 60 && p[1] > p[2] + 40; };
    EXPECT_GT(share(popUp, button, green), 0.6) << "no validate button in the mission's frame 120";
    EXPECT_LT(share(afterTap, button, green), 0.1) << "the validate button stays after the tap";

    // The last frame is the results screen (its opaque panel over the
    // game), its result label a victory's: green, never red.
    const Rect resultRect{148, 177, 200, 194};
    const auto panel = [](const u8* p, u32, u32) {
        return std::abs(p[0] - 30) < 6 && std::abs(p[1] - 54) < 6 && std::abs(p[2] - 86) < 6;
    };
    const auto red = [](const u8* p, u32, u32) { return p[0] > 200 && p[1] < 130 && p[2] < 120; };
    const auto victory = [](const u8* p, u32, u32) { return p[1] > 150 && p[1] > p[0] + 50 && p[1] > p[2] + 50; };
    EXPECT_LT(share(afterTap, resultRect, panel), 0.3) << "the results screen before the end";
    EXPECT_GT(share(last, resultRect, panel), 0.5) << "no results screen in the last frame";
    EXPECT_GT(share(last, resultRect, victory), 0.03) << "the result label is not a victory's";
    EXPECT_EQ(share(last, resultRect, red), 0.0) << "the result label is a defeat's";
}

// The objective comes first: the mission starts on its pop-up, which
// holds the game, and its OK starts the countdown. The sample touches tap
// the scene under the pop-up, where the first fireball is cast later,
// before the OK: no power is launched until the OK, and the countdown
// and the game step 2 follow the OK, before the first power.
TEST_F(KorvagameSampleRun, NoPowerBeforeTheObjectivesOK) {
    ASSERT_TRUE(RunSampleTouches(WalkFrames(600)));
    const std::string log = Log();
    const size_t popUp = log.find("[POPUP] : popup has been created with text \"mission01_objective\"");
    const size_t accepted = log.find("[EVENT] Event: event CountDown: condition reached");
    const size_t firstPower = log.find("launching power");
    ASSERT_NE(popUp, std::string::npos) << log;
    ASSERT_NE(accepted, std::string::npos) << "the OK does not start the countdown\n" << log;
    ASSERT_NE(firstPower, std::string::npos) << log;
    EXPECT_LT(popUp, accepted);
    EXPECT_LT(accepted, firstPower) << "a power before the objective's OK\n" << log;
    std::string missing;
    EXPECT_TRUE(InOrder(log.substr(accepted),
                        {"MissionManagerAI/onCountDownObjective", "[EVENT] EventManager: new game step -> 2.",
                         "launching power  Fireball"},
                        &missing))
        << missing << "\n"
        << log;
    // Before the OK the game is at step 1, with no countdown.
    const std::string before = log.substr(0, accepted);
    for (const char* early : {"onCountDownObjective", "new game step -> 2."}) {
        EXPECT_EQ(before.find(early), std::string::npos) << early;
    }
}

// The tests that read the idle run of the sample mission (RunIdleTouches).
using KorvagameIdleRun = KorvagameTest;

// The sample mission played idle: the menus, the pop-up's OK, then no
// touch. Nothing is cast, so the workers finish the tower before the
// mission's 40 s countdown runs out, and that is its one end: its event,
// cut-scene mode with the defeat title, the end report of a defeat (the
// "architect" challenge is a defeat's), then the results screen, each
// once. The mission's frame 2280 shows neither title nor results; the
// defeat title (red, left of the centre) follows in 2340, and the last
// frame is the results screen, its result label red (a victory's is green)
// on the panel's blue.
TEST_F(KorvagameIdleRun, TheSampleMissionsIdleRunEndsInDefeat) {
    ASSERT_TRUE(RunIdleTouches(std::to_string(kIdleFrames)));
    const std::string log = Log();
    std::string missing;
    EXPECT_TRUE(InOrder(log,
                        {"[POPUP] : popup has been created with text \"mission01_objective\"",
                         "[EVENT] Event: event EndTowerBuilt: condition reached", "[CUTSCENE] Cutscene mode on",
                         "[GAME] Can use destruction scroll?", "ChallengeAI.onUpdateChallenge architect 1",
                         "Korva.SetGamePhase : Game Over", "[HUD] Starting new HUD"},
                        &missing))
        << missing << "\n"
        << log;
    for (const char* once : {"[CUTSCENE] Cutscene mode on", "[GAME] Can use destruction scroll?",
                             "Korva.SetGamePhase : Game Over"}) {
        EXPECT_EQ(CountOf(log, once), 1) << once;
    }
    for (const char* other : {"launching power", "event EndCountDown: condition reached"}) {
        EXPECT_EQ(log.find(other), std::string::npos) << other;
    }

    const auto share = [](const PNGImage& image, const Rect& r, auto&& test) { return Share(image, r, test); };
    const auto red = [](const u8* p) { return p[0] > 200 && p[1] < 130 && p[2] < 120; };
    const auto green = [](const u8* p) { return p[1] > 150 && p[1] > p[0] + 50 && p[1] > p[2] + 50; };
    const auto panel = [](const u8* p) {
        return std::abs(p[0] - 30) < 6 && std::abs(p[1] - 54) < 6 && std::abs(p[2] - 86) < 6;
    };
    // The countdown starts at the pop-up's OK, about frame 960 (its clock
    // reads 00:15 in frame 2400); the tower is finished at about 26 of its
    // 40 s, so the defeat's title shows in frame 2460 and its results from
    // frame 2700, three quarters into the countdown.
    PNGImage before;
    PNGImage title;
    PNGImage threeQuarters;
    PNGImage results;
    ASSERT_TRUE(ReadHalfSizeFrame(kMenuWalkFrames + 1560, &before));
    ASSERT_TRUE(ReadHalfSizeFrame(kMenuWalkFrames + 1620, &title));
    ASSERT_TRUE(ReadHalfSizeFrame(kMenuWalkFrames + 1860, &threeQuarters));
    ASSERT_TRUE(ReadHalfSizeFrame(kIdleFrames, &results));
    // The in-game title, then the results' result label.
    const Rect titleRect{272, 222, 478, 262};
    const Rect resultRect{148, 177, 200, 194};
    EXPECT_LT(share(before, titleRect, red), 0.02) << "a title before the tower is finished";
    EXPECT_GT(share(title, titleRect, red), 0.05) << "no defeat title once the tower is finished";
    EXPECT_LT(share(before, resultRect, panel), 0.3) << "the results screen before the end";
    EXPECT_GT(share(threeQuarters, resultRect, panel), 0.4) << "not lost by three quarters of the countdown";
    EXPECT_GT(share(results, resultRect, panel), 0.4) << "no results screen in the last frame";
    EXPECT_GT(share(results, resultRect, red), 0.03) << "the result label is not a defeat's";
    EXPECT_EQ(share(results, resultRect, green), 0.0) << "the result label is a victory's";
}

// The sample touches' walk through the menus: the main menu's campaign
// button opens the mission screen with mission 01 chosen, a touch on it
// opens the arcane screen, Fire and Air fill its two places and show the
// next button, which opens the passive item screen (the mission hides the
// consumable one), whose right arrow turns nothing (no item yet) and whose
// next button starts the mission. Frames 240, 420 and 540 show the three
// screens: the mission screen's brown panel, the arcane screen's two
// chosen pictures and green next button, the passive screen's green next
// button further right. The mission's start follows within 3 s.
TEST_F(KorvagameSampleRun, TheSampleTouchesWalkTheMenusToTheFirstMission) {
    ASSERT_TRUE(RunSampleTouches("780", {"--capture", "frames"}));
    const std::string log = Log();
    std::string missing;
    EXPECT_TRUE(
        InOrder(log,
                {"[INPUTS] InputManager.onClickedButton ( HUDMenuMain.CommonTablet_Button_Text_Idle_Campaign",
                 "[MissionSelection] validating mission 1", "[LOADING] xml mission file Mission01 loaded.",
                 "[Mission Selection] launching Arcannes menu with mission Mission01",
                 "[ArcaneMenu] Select an arcane : Fire", "[ArcaneMenu] Select an arcane : Air",
                 "[ArcaneMenu] Show Arcane Selected, Show all selected arcane [Fire] & [Air]",
                 "[ArcaneMenu] Click On Arcane MenuHUDMenuArcanes.CommonTablet_Button_EmptyBtn_Idle",
                 "[INPUTS] InputManager.onClickedButton ( HUDMenuPassif.MenuPassifTablet_Button_RightArrow_Idle",
                 "MainMenuAI.playGame()", "MainAI.onStartGame(1, nil)", "-- START"},
                &missing))
        << missing << "\n"
        << log;
    EXPECT_EQ(log.find("No treatment for button"), std::string::npos) << log;
    EXPECT_EQ(log.find("Problem loading mission"), std::string::npos) << log;
    // The arcane screen's pictures are in the pack.
    EXPECT_EQ(log.find("Could not load texture"), std::string::npos) << log;

    const auto green = [](const u8* p) { return p[1] > p[0] + 60 && p[1] > p[2] + 40; };
    PNGImage missions;
    PNGImage arcanes;
    PNGImage passives;
    ASSERT_TRUE(ReadFrame(240, &missions));
    ASSERT_TRUE(ReadFrame(420, &arcanes));
    ASSERT_TRUE(ReadFrame(540, &passives));
    const u8* panel = missions.Pixel(500, 300);
    EXPECT_TRUE(panel[0] > panel[1] && panel[1] > panel[2] && panel[0] > 60) << "no mission screen in frame 240";
    EXPECT_TRUE(green(arcanes.Pixel(850, 540))) << "no next button on the arcane screen in frame 420";
    // Each place's picture (centres 270 and 753, 165) is lit, unlike the
    // screen's dark blue.
    for (const u32 x : {270u, 753u}) {
        const u8* p = arcanes.Pixel(x, 165);
        EXPECT_GT(p[0] + p[1] + p[2], 400) << "place picture at " << x << " in frame 420";
    }
    EXPECT_TRUE(green(passives.Pixel(900, 540))) << "no next button on the passive screen in frame 540";
    EXPECT_FALSE(green(passives.Pixel(760, 540))) << "the passive screen's next button is the arcane screen's";
}

// The run's music: the menu asks for its track (0, an arpeggio of 440,
// 554 and 659 Hz) and the mission for the day track (2, 294 Hz); some
// quarter second of the wave file carries one of those tones clearly.
TEST_F(KorvagameSampleRun, TheSampleRunPlaysTheMenuOrTheMissionMusic) {
    ASSERT_TRUE(RunSampleTouches(WalkFrames(360), {"--audio-out", "audio.wav"}));
    const std::string log = Log();
    const std::string wav = TempDir::Read(Dir() + "/audio.wav");
    ASSERT_GT(wav.size(), 44u) << "no wave file";
    audio_probe::Signal all;
    all.channels = 2;
    all.rate = 44100;
    all.samples.resize((wav.size() - 44) / 2);
    for (size_t i = 0; i < all.samples.size(); ++i) {
        const u32 low = static_cast<u8>(wav[44 + 2 * i]);
        const u32 high = static_cast<u8>(wav[45 + 2 * i]);
        all.samples[i] = static_cast<int16_t>(static_cast<u16>(low | high << 8));
    }
    const u32 window = all.rate / 4;
    double best = 0.0;
    double bestFrequency = 0.0;
    for (u32 start = 0; start + window <= all.Frames(); start += window / 2) {
        audio_probe::Signal part;
        part.channels = all.channels;
        part.rate = all.rate;
        part.samples.assign(all.samples.begin() + static_cast<std::ptrdiff_t>(start) * all.channels,
                            all.samples.begin() + static_cast<std::ptrdiff_t>(start + window) * all.channels);
        for (double frequency : {440.0, 554.0, 659.0, 294.0}) {
            const double energy = audio_probe::ToneEnergy(part, frequency);
            if (energy > best) {
                best = energy;
                bestFrequency = frequency;
            }
        }
    }
    // The tracks' amplitude is 0.3 at a stored volume of at most 1: a full
    // note gives about 0.02 (0.5 for a full-scale sine); silence nothing.
    EXPECT_GT(best, 0.002) << "loudest of the tones: " << bestFrequency << " Hz\n" << log;
    EXPECT_EQ(log.find("Error user 0 hasn't any scene -> MusicAI"), std::string::npos) << log;
}

// The splash screen's movie: a captured splash frame (the first three,
// before the clip's first picture is up, or frame 60) shows one of the
// clip's colour bars at the movie component's centre, and the wave file
// carries its 440 Hz tone while the splash is up (the menu's arpeggio,
// which also holds 440 Hz, starts after the splash and brings 554 Hz).
TEST_F(KorvagameTest, TheSplashScreenPlaysTheSampleMovie) {
    ASSERT_TRUE(WriteSamplePack(Dir()));
    Child child(Dir(), {"--data", Dir(), "--frames", "60", "--fixed-fps", "60", "--capture", "frames", "--audio-out",
                        "audio.wav"});
    const Outcome outcome = child.Wait();
    ASSERT_TRUE(outcome.exited) << outcome.errors;
    EXPECT_EQ(outcome.status, 0) << outcome.errors;
    const std::string log = Log();
    EXPECT_EQ(log.find("Error while opening movie"), std::string::npos) << log;
    // The component sits at (0.5, -0.85) of the full-screen container.
    std::string seen;
    bool bar = false;
    for (const char* frame : {"frame-0001.png", "frame-0002.png", "frame-0003.png", "frame-0060.png"}) {
        PNGImage image;
        std::string error;
        ASSERT_TRUE(ReadPNGFile(Dir() + "/frames/" + frame, &image, &error)) << error;
        ASSERT_EQ(image.width, 1024u);
        ASSERT_EQ(image.height, 600u);
        const u8* p = image.Pixel(768, 555);
        seen += std::string(frame) + " " + std::to_string(p[0]) + "," + std::to_string(p[1]) + "," +
                std::to_string(p[2]) + "\n";
        for (const auto& yuv : sample_pack::kSampleClipBars) {
            u8 rgb[3];
            theora_clip::ExpectedRGB({yuv[0], yuv[1], yuv[2]}, rgb);
            bool near = true;
            for (int k = 0; k < 3; ++k) {
                near = near && std::abs(static_cast<int>(p[k]) - static_cast<int>(rgb[k])) <= 8;
            }
            bar = bar || near;
        }
    }
    EXPECT_TRUE(bar) << seen;

    const std::string wav = TempDir::Read(Dir() + "/audio.wav");
    ASSERT_GT(wav.size(), 44u) << "no wave file";
    audio_probe::Signal all;
    all.channels = 2;
    all.rate = 44100;
    all.samples.resize((wav.size() - 44) / 2);
    for (size_t i = 0; i < all.samples.size(); ++i) {
        const u32 low = static_cast<u8>(wav[44 + 2 * i]);
        const u32 high = static_cast<u8>(wav[45 + 2 * i]);
        all.samples[i] = static_cast<int16_t>(static_cast<u16>(low | high << 8));
    }
    // Quarter seconds within the splash's first second.
    const u32 window = all.rate / 4;
    double best = 0.0;
    double otherNote = 0.0;
    for (u32 start = 0; start + window <= std::min<u32>(all.Frames(), all.rate); start += window / 2) {
        audio_probe::Signal part;
        part.channels = all.channels;
        part.rate = all.rate;
        part.samples.assign(all.samples.begin() + static_cast<std::ptrdiff_t>(start) * all.channels,
                            all.samples.begin() + static_cast<std::ptrdiff_t>(start + window) * all.channels);
        const double tone = audio_probe::ToneEnergy(part, sample_pack::kSampleClipToneHz);
        if (tone > best) {
            best = tone;
            otherNote = audio_probe::ToneEnergy(part, 554.0);
        }
    }
    // The clip's tone as mixed gives about 0.01 (0.5 for a full-scale
    // sine).
    EXPECT_GT(best, 0.005) << log;
    EXPECT_LT(otherNote, best / 10) << best;
}

// The main menu's start of the sample mission, sent by the host once
// MainAI has left its splash for the menu; nothing without the setting.
TEST_F(KorvagameTest, TheMissionSettingStartsTheSampleMissionOnceAfterTheSplash) {
    ASSERT_TRUE(WriteSamplePack(Dir()));
    const std::string sent = "Mission 'Mission01' started : MainAI.onLoadMissionXML and MainAI.onStartGame(1) sent";
    const std::string loaded = "[LOADING] xml mission file Mission01 loaded.";
    // The tablet splash lasts a second: 150 frames at 60 per second.
    Child without(Dir(), {"--data", Dir(), "--frames", "150", "--fixed-fps", "60"});
    Outcome outcome = without.Wait();
    ASSERT_TRUE(outcome.exited) << outcome.errors;
    EXPECT_EQ(outcome.status, 0) << outcome.errors;
    EXPECT_EQ(CountOf(Log(), "Mission '"), 0) << Log();
    EXPECT_EQ(CountOf(Log(), loaded), 0) << Log();

    std::filesystem::remove(Dir() + "/OVXClient.log");
    Child with(Dir(), {"--data", Dir(), "--frames", "150", "--fixed-fps", "60", "--mission", "Mission01"});
    outcome = with.Wait();
    ASSERT_TRUE(outcome.exited) << outcome.errors;
    EXPECT_EQ(outcome.status, 0) << outcome.errors;
    const std::string log = Log();
    EXPECT_EQ(CountOf(log, sent), 1) << log;
    std::string missing;
    EXPECT_TRUE(InOrder(log, {sent, loaded, "MainAI.onStartGame(1"}, &missing)) << missing << "\n" << log;
    EXPECT_EQ(CountOf(log, loaded), 1) << log;
}

// A mission the pack lacks is refused once the pack opens, before the game
// starts: status 2 and a line naming it and the pack's missions, with no
// game run and no save written. A mission the pack holds, as its own
// document or through an alias of the pack's resource names, still starts.
TEST_F(KorvagameTest, AMissionThePackLacksEndsWithStatus2BeforeTheGameStarts) {
    ASSERT_TRUE(WriteSamplePack(Dir()));
    const std::string missions =
        "Mission01, Mission02, Mission03, Mission04, Mission05, Mission06, Mission07, Mission08, Mission09, "
        "Mission10, Mission11, Mission12, Mission13, Mission14, Mission15, MissionEndless_L00_Easy, "
        "MissionEndless_L00_Hard";
    const std::string packLoaded = "file://" + Dir() + "/app/native/KVRX_Low.vdk loaded";
    struct Refused {
        std::string name;
        bool variable;
    };
    const Refused refused[] = {
        {"NoSuchMission", false},
        // Past the campaign's aliases.
        {"Mission16", true},
        // A document of the pack, a level's.
        {"LevelIntro1", false},
        // Names are exact.
        {"mission01", false},
        // The content's folder holds no mission.
        {"DLC01/DLC01_MissionEndless_L00_Easy", false},
    };
    for (const Refused& c : refused) {
        std::filesystem::remove_all(Dir() + "/Saves");
        std::filesystem::remove(Dir() + "/OVXClient.log");
        std::vector<std::string> args = {"--data", Dir(), "--frames", "600", "--fixed-fps", "60"};
        if (!c.variable) {
            args.insert(args.end(), {"--mission", c.name});
        }
        Child child(Dir(), args, c.variable ? "KORVA_MISSION='" + c.name + "'" : "");
        const Outcome outcome = child.Wait();
        ASSERT_TRUE(outcome.exited) << c.name;
        EXPECT_EQ(outcome.status, 2) << c.name << ": " << outcome.errors;
        EXPECT_EQ(outcome.errors,
                  "korvagame: the pack holds no mission '" + c.name + "' (its missions: " + missions + ")\n");
        const std::string log = Log();
        EXPECT_EQ(log.find(packLoaded), std::string::npos) << c.name << ": the game was loaded\n" << log;
        EXPECT_EQ(log.find("Problem loading mission"), std::string::npos) << c.name << "\n" << log;
        EXPECT_FALSE(std::filesystem::exists(Dir() + "/Saves/KorvaData.sts")) << c.name << ": a save was written";
    }

    struct Known {
        const char* name;
        const char* loaded;
    };
    const Known known[] = {
        {"MissionEndless_L00_Hard", "[LOADING] xml mission file MissionEndless_L00_Hard loaded."},
        // The campaign's third mission is the sample mission under an alias.
        {"Mission03", "[LOADING] xml mission file Mission01 loaded."},
    };
    for (const Known& c : known) {
        std::filesystem::remove(Dir() + "/OVXClient.log");
        Child child(Dir(), {"--data", Dir(), "--frames", "150", "--fixed-fps", "60", "--mission", c.name});
        const Outcome outcome = child.Wait();
        ASSERT_TRUE(outcome.exited) << c.name;
        EXPECT_EQ(outcome.status, 0) << c.name << ": " << outcome.errors;
        EXPECT_EQ(outcome.errors, "") << c.name;
        const std::string log = Log();
        std::string missing;
        EXPECT_TRUE(InOrder(log, {packLoaded, std::string("Mission '") + c.name + "' started", c.loaded,
                                  "MainAI.onStartGame(1"},
                            &missing))
            << c.name << ": " << missing << "\n"
            << log;
        EXPECT_EQ(log.find("Problem loading mission"), std::string::npos) << c.name << "\n" << log;
    }
}

TEST_F(KorvagameTest, ABadOrMissingSceneOrHUDEndsWithStatus1AndALine) {
    ASSERT_TRUE(WriteSamplePack(Dir()));
    struct Case {
        std::vector<std::string> args;
        std::string shellPrefix;
        std::string error;
        std::string logged;
        bool unsafe;
    };
    const std::string scene = "Could not enter scene";
    const std::string hud = "Could not instantiate HUD template 'Missing'";
    const Case cases[] = {
        {{"--scene", "Missing"}, "", "no scene 'Missing' in the pack", scene, false},
        {{"--scene", "../Scenes/Sample"}, "", "bad scene name '../Scenes/Sample'", scene, true},
        {{"--scene", "/etc/Sample"}, "", "bad scene name '/etc/Sample'", scene, true},
        {{"--scene", "Sub\\Sample"}, "", "bad scene name 'Sub\\Sample'", scene, true},
        {{}, "KORVA_SCENE=../Sample", "bad scene name '../Sample'", scene, true},
        {{"--hud", "Missing"}, "", "no HUD 'Missing' in the pack", hud, false},
        {{"--scene", "Sample", "--hud", "Missing"}, "", "no HUD 'Missing' in the pack", hud, false},
    };
    for (const Case& c : cases) {
        const std::string name = c.args.empty() ? c.shellPrefix : c.args.back();
        std::filesystem::remove(Dir() + "/OVXClient.log");
        std::vector<std::string> args = {"--data", Dir(), "--frames", "100"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        Child child(Dir(), args, c.shellPrefix);
        const Outcome outcome = child.Wait();
        ASSERT_TRUE(outcome.exited) << name;
        EXPECT_EQ(outcome.status, 1) << name << ": " << outcome.errors;
        EXPECT_EQ(outcome.errors, "korvagame: " + c.error + "\n") << name;
        const std::string log = Log();
        EXPECT_NE(log.find(c.logged), std::string::npos) << name << "\n" << log;
        EXPECT_EQ(log.find("Bad resource file name") != std::string::npos, c.unsafe) << name << "\n" << log;
    }

    // An empty name is a bad setting.
    Child empty(Dir(), {"--scene", ""});
    const Outcome outcome = empty.Wait(30.0);
    EXPECT_EQ(outcome.status, 2);
}

}  // namespace

// After the splash the HUD manager starts: the menus' language file is
// loaded, no HUD warning is logged, and the animation factory builds its
// pool of objects running the animation model without a complaint.
TEST_F(KorvagameTest, TheHUDManagerStartsTheAnimationPoolAfterTheSplash) {
    ASSERT_TRUE(WriteSamplePack(Dir()));
    Child child(Dir(), {"--data", Dir(), "--frames", "150", "--fixed-fps", "60"});
    const Outcome outcome = child.Wait();
    ASSERT_TRUE(outcome.exited) << outcome.errors;
    EXPECT_EQ(outcome.status, 0) << outcome.errors;
    const std::string log = Log();
    EXPECT_EQ(CountOf(log, "[TEXTS] Successfully loaded language: TextData_eng"), 1) << log;
    EXPECT_EQ(CountOf(log, "Registered AIModel 'HUDAnimationFactory'"), 1) << log;
    EXPECT_EQ(CountOf(log, "Registered AIModel 'HUDAnimation'"), 1) << log;
    for (const char* failure :
         {"!!! warning: [HUD]", "!!! [HUD]", "No scene found for user 0 in HUDAnimationFactory.onInit",
          "Could not load resource 'RT_Fwk_HUDAnimation'", "Could not load resource 'HUDAnimation'",
          "Could not load resource 'HUDAnimationFactory'", "not enought object in the animation hud pool"}) {
        EXPECT_EQ(log.find(failure), std::string::npos) << failure << "\n" << log;
    }
}

// The splash's end starts the HUD manager, which makes the vertical tablet
// bands at 1024 x 600: the outer 32 pixel columns of the first frame
// captured after it are band-coloured (101418 drawn doubled). The main
// menu the menus then show is drawn over the bands' three innermost
// columns (its panel and border reach columns 29 to 994), so the columns
// checked stop at 28 and 995.
TEST_F(KorvagameTest, TheTabletBandsCoverTheOuterColumnsAfterTheSplash) {
    ASSERT_TRUE(WriteSamplePack(Dir()));
    Child child(Dir(), {"--data", Dir(), "--frames", "180", "--fixed-fps", "60", "--capture", "frames"});
    const Outcome outcome = child.Wait();
    ASSERT_TRUE(outcome.exited) << outcome.errors;
    EXPECT_EQ(outcome.status, 0) << outcome.errors;
    EXPECT_EQ(CountOf(Log(), "[HUD] size bands = 125"), 1) << Log();
    PNGImage image;
    std::string error;
    ASSERT_TRUE(ReadPNGFile(Dir() + "/frames/frame-0180.png", &image, &error)) << error;
    ASSERT_EQ(image.width, 1024u);
    ASSERT_EQ(image.height, 600u);
    int off = 0;
    std::string first;
    for (u32 y = 0; y < image.height; y += 37) {
        for (const u32 x : {0u, 15u, 28u, 995u, 1008u, 1023u}) {
            const u8* p = image.Pixel(x, y);
            const bool band = std::abs(p[0] - 0x20) <= 2 && std::abs(p[1] - 0x28) <= 2 && std::abs(p[2] - 0x30) <= 2;
            if (!band && off++ == 0) {
                first = std::to_string(x) + "," + std::to_string(y) + ": " + std::to_string(p[0]) + " " +
                        std::to_string(p[1]) + " " + std::to_string(p[2]);
            }
        }
    }
    EXPECT_EQ(off, 0) << first;
}

// Without a mission the splash's end leads to the menus: the tablet main
// menu is built and shown inside its bands in the frame captured at 180,
// its panel (0F1D30 at EF over black, drawn doubled) around the play
// button (303840 drawn doubled), read left of its centred label.
TEST_F(KorvagameTest, TheTabletMainMenuFollowsTheSplash) {
    ASSERT_TRUE(WriteSamplePack(Dir()));
    Child child(Dir(), {"--data", Dir(), "--frames", "180", "--fixed-fps", "60", "--capture", "frames"});
    const Outcome outcome = child.Wait();
    ASSERT_TRUE(outcome.exited) << outcome.errors;
    EXPECT_EQ(outcome.status, 0) << outcome.errors;
    const std::string log = Log();
    EXPECT_EQ(CountOf(log, "[HUD] : onClearHUD from onStart"), 1) << log;
    for (const char* failure :
         {"Could not load resource 'KorvaMenuAI'", "Could not load resource 'NotificationPopupAI'",
          "[HUD] Error when try to create : HUDMenuMainTablet"}) {
        EXPECT_EQ(log.find(failure), std::string::npos) << failure << "\n" << log;
    }
    PNGImage image;
    std::string error;
    ASSERT_TRUE(ReadPNGFile(Dir() + "/frames/frame-0180.png", &image, &error)) << error;
    ASSERT_EQ(image.width, 1024u);
    ASSERT_EQ(image.height, 600u);
    struct Expected {
        u32 x, y;
        u8 r, g, b;
    };
    for (const Expected& e : {Expected{200, 450, 0x1D, 0x38, 0x5D}, Expected{900, 100, 0x1D, 0x38, 0x5D},
                              Expected{440, 300, 0x60, 0x70, 0x80}, Expected{10, 300, 0x20, 0x28, 0x30}}) {
        const u8* p = image.Pixel(e.x, e.y);
        EXPECT_TRUE(std::abs(p[0] - e.r) <= 3 && std::abs(p[1] - e.g) <= 3 && std::abs(p[2] - e.b) <= 3)
            << e.x << "," << e.y << ": " << int(p[0]) << " " << int(p[1]) << " " << int(p[2]);
    }
}

// The menus' set-up makes the help and options screens from the pack's
// tablet templates and reads the sample credits into their labels: no
// screen is missing, the credits load and their labels find their font.
TEST_F(KorvagameTest, TheMenusSetUpMakesTheHelpScreensAndReadsTheCredits) {
    ASSERT_TRUE(WriteSamplePack(Dir()));
    Child child(Dir(), {"--data", Dir(), "--frames", "180", "--fixed-fps", "60"});
    const Outcome outcome = child.Wait();
    ASSERT_TRUE(outcome.exited) << outcome.errors;
    EXPECT_EQ(outcome.status, 0) << outcome.errors;
    const std::string log = Log();
    EXPECT_EQ(CountOf(log, "Registered AIModel 'HelpOptionAI'"), 1) << log;
    for (const char* failure :
         {"[HUD] Load Credits file failed.", "[HUD] HelpOptionAI: no credits label container",
          "[HUD] Error when try to create : HUDMenuHelpOptionsTablet",
          "[HUD] Error when try to create : HUDMenuSettingsTablet",
          "[HUD] Error when try to create : HUDMenuStatisticsTablet",
          "[HUD] Error when try to create : HUDMenuControlsTablet",
          "[HUD] Error when try to create : HUDMenuHowToPlayTablet",
          "[HUD] Error when try to create : HUDMenuCreditsTablet", "Could not load resource 'Credits'",
          // the credits labels' tablet font
          "Could not load resource 'TF2'"}) {
        EXPECT_EQ(log.find(failure), std::string::npos) << failure << "\n" << log;
    }
}

// The sample mission opens with the camera intro: the rig swings the
// camera half a turn round the tower, then the camera goes back to its
// tower view and rests there. Among the level frames captured up to the
// mission's frame 540 (the arcane panels shown, not the pop-up, which
// darkens the scene; the firewall's aiming view, from 19.2 s of touches,
// comes later),
// the band above the tower (rows 100 to 180, under no HUD part) of some
// frame differs from the last one's in most pixels: the swing; the last two
// agree: the camera at rest.
TEST_F(KorvagameSampleRun, TheSampleMissionOpensWithTheCameraIntroThenRestsOnTheTowerView) {
    ASSERT_TRUE(RunSampleTouches(WalkFrames(540), {"--capture", "frames"}));
    const auto near = [](const u8* p, int r, int g, int b) {
        return std::abs(p[0] - r) <= 12 && std::abs(p[1] - g) <= 12 && std::abs(p[2] - b) <= 12;
    };
    std::vector<PNGImage> level;
    std::string seen;
    for (int frame = kMenuWalkFrames + 120; frame <= kMenuWalkFrames + 540; frame += 60) {
        char name[32];
        std::snprintf(name, sizeof(name), "/frames/frame-%04d.png", frame);
        PNGImage image;
        std::string error;
        ASSERT_TRUE(ReadPNGFile(Dir() + name, &image, &error)) << error;
        ASSERT_EQ(image.width, 1024u);
        ASSERT_EQ(image.height, 600u);
        // The arcane panels (a ring in its plain colour, or the second
        // slot's Air sprite, its bolt's yellow), and the pop-up's OK button.
        const u8* bolt = image.Pixel(672, 510);
        const bool panel =
            near(image.Pixel(175, 510), 0x40, 0x80, 0xC0) || (bolt[0] > 200 && bolt[1] > 200 && bolt[2] < 140);
        int green = 0;
        for (u32 y = 214; y < 254; y += 2) {
            for (u32 x = 424; x < 600; x += 2) {
                const u8* p = image.Pixel(x, y);
                green += p[1] > p[0] + 60 && p[1] > p[2] + 40;
            }
        }
        const bool popUp = green > 20 * 88 / 2;
        seen += std::to_string(frame) + (panel ? " panel" : "") + (popUp ? " pop-up" : "") + "\n";
        if (panel && !popUp) {
            level.push_back(std::move(image));
        }
    }
    ASSERT_GE(level.size(), 3u) << seen;
    // The share of the band's pixels unlike the other frame's.
    const auto unlike = [](const PNGImage& a, const PNGImage& b) {
        return Share(
            a, {0, 100, 1024, 180},
            [&b](const u8* p, u32 x, u32 y) {
                const u8* q = b.Pixel(x, y);
                return std::abs(p[0] - q[0]) + std::abs(p[1] - q[1]) + std::abs(p[2] - q[2]) > 60;
            },
            2);
    };
    const PNGImage& last = level.back();
    double most = 0.0;
    for (size_t i = 0; i + 1 < level.size(); ++i) {
        const double share = unlike(level[i], last);
        seen += "level frame " + std::to_string(i) + " against the last: " + std::to_string(share) + "\n";
        most = std::max(most, share);
    }
    EXPECT_GT(most, 0.5) << "no swing before the tower view\n" << seen;
    EXPECT_LT(unlike(level[level.size() - 2], last), 0.15) << "the camera does not rest\n" << seen;
    // The tower view looks down on the island from above the hills: the
    // band is the sky's (a camera left at the rig's origin, inside the
    // tower's base, sees none).
    const double sky =
        Share(last, {30, 100, 1000, 170}, [](const u8* p) { return p[2] > p[0] + 30 && p[2] > p[1] + 15; }, 2);
    EXPECT_GT(sky, 0.6) << "no sky over the resting view\n" << seen;
}

// The sample units' ragdolls: every pooled unit is made at the level's
// load, each kind's pool whole, with the figure's and the stone's
// skeletons its meshes are skinned over, from which it builds its
// ragdolls; no skeleton fails to load and no ragdoll fails to build up to
// the run's end. The program logs no line for a ragdoll built or used:
// that the sample's workers build theirs and fall into them when blasted
// is checked on the sample pack itself (CharacterRagdollSamplePack).
TEST_F(KorvagameSampleRun, TheSampleUnitsLoadTheirSkeletonsWithoutARagdollError) {
    ASSERT_TRUE(RunSampleTouches(WalkFrames(660)));
    const std::string log = Log();
    for (const char* pool : {"12 Worker", "3 SuperWorker", "2 Supervisor", "3 Priest", "3 SuperPriest", "3 Urn",
                             "1 SiegeTower", "2 Boat"}) {
        EXPECT_EQ(CountOf(log, std::string("LoadEnemy: Pool of ") + pool + " created"), 1) << pool;
    }
    EXPECT_EQ(CountOf(log, "Registered AIModel 'CharacterRagdollAI'"), 1) << log;
    for (const char* failure :
         {"[Ragdoll]", "Could not load skeleton", "Invalid joint name", "Could not load resource 'UnitSkeleton'",
          "Could not load resource 'UnitStoneSkeleton'"}) {
        EXPECT_EQ(log.find(failure), std::string::npos) << failure << "\n" << log;
    }
}

// The sample tower in the shared run: the first wave's workers reach the
// building steps at their paths' ends and finish blocks (each logged as
// the tower reports it to the mission's event manager) and the top stair's
// first block rises once the block under it is finished; no power's hit
// meets an object the tower does not know.
TEST_F(KorvagameSampleRun, TheSampleTowerGrowsUnderItsWorkers) {
    ASSERT_TRUE(RunSampleTouches(WalkFrames(1200)));
    const std::string log = Log();
    std::vector<int> done;
    const std::string doneLine = "[TOWER] OnBlockDone ";
    for (size_t at = log.find(doneLine); at != std::string::npos; at = log.find(doneLine, at + 1)) {
        done.push_back(std::atoi(log.c_str() + at + doneLine.size()));
    }
    ASSERT_FALSE(done.empty()) << "no block built\n" << log;
    EXPECT_EQ(done.front(), 0) << "the start block first";
    std::vector<int> sorted = done;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(std::adjacent_find(sorted.begin(), sorted.end()), sorted.end()) << "a block finished twice";
    const int blocks = sample_pack::kTowerStairBlocks[0] + sample_pack::kTowerStairBlocks[1];
    for (const int block : done) {
        EXPECT_GE(block, 0);
        EXPECT_LT(block, blocks);
    }
    EXPECT_EQ(log.find("TowerAI.onPowerHit. Colliding with undefined object"), std::string::npos);
    // The top stair's workers raise its first block to its last state.
    EXPECT_NE(std::find(done.begin(), done.end(), 3), done.end()) << "the top stair's first block is not finished";
    // The resting view looks down the blocks' row: just over the near
    // column (the first stair's start block under the top stair's first
    // block) it shows the hills, then the top block's warm cap once that
    // block has risen, at its first state's height or its second's (a
    // worker raises it a state: it passes the first between two captured
    // frames and shows the second in 540 and 600, the third, above the
    // window, from 660).
    const auto warm = [this](int frame) {
        PNGImage image;
        if (!ReadFrame(frame, &image)) {
            return -1;
        }
        int count = 0;
        for (u32 y = 310; y < 336; ++y) {
            for (u32 x = 488; x < 522; ++x) {
                const u8* p = image.Pixel(x, y);
                // The cap's lit colour, not the flames' orange.
                count += std::abs(p[0] - 235) < 16 && std::abs(p[1] - 128) < 16 && std::abs(p[2] - 85) < 16 ? 1 : 0;
            }
        }
        return count;
    };
    // The cap's lit face fills about a quarter of the window.
    constexpr int kWindow = 26 * 34;
    EXPECT_LT(warm(kMenuWalkFrames + 480), kWindow / 8) << "a block over the near column before it is built";
    for (int frame = kMenuWalkFrames + 540; frame <= kMenuWalkFrames + 600; frame += 60) {
        EXPECT_GT(warm(frame), kWindow / 5) << "no block risen over the near column at frame " << frame;
    }
}

// A floor knocked down in the sample run: with Fire still current (before
// the step to Air), a tap on the near column's top casts a fireball that
// lands on the top stair's first block (block 3) while its workers raise
// it, between two states. The block
// reports the hit it loses a state to (the "destroyBlocks" challenge of a
// fireball, the hit's trophy value naming the power and the block), and its
// workers raise it again and finish it afterwards. In the frames, the
// block's warm cap over the near column rises from the mission's frame 600
// (its second state) to 660 (its third), is back down at the second
// state's height in 720, after the hit, and is back at the third's by 840.
// In 780 the squares of the fireball's burst still cover the near column;
// by 840 they have burnt down, but the fireball's burning ball, which hangs
// over the block after the hit above a tan disc, hides the cap behind that
// disc, so that frame reads the block's height by the bottom edge of its
// front face, where the face's brown meets the grey under it, against that
// edge in 600 and 660.
TEST_F(KorvagameSampleRun, AFireballOnTheRisingTopBlockKnocksItDownAState) {
    ASSERT_TRUE(RunSampleTouches(WalkFrames(840), {"--capture", "frames"}));
    const std::string log = Log();
    const std::string launch = "launching power  Fireball";
    const size_t second = log.find(launch, log.find(launch) + 1);
    ASSERT_NE(second, std::string::npos) << log;
    const size_t hit = log.find("AchievementsAI.onUpdateRealValue 1 6 3 nil", second);
    ASSERT_NE(hit, std::string::npos) << "no hit on block 3 reported after the second fireball\n" << log;
    EXPECT_NE(log.find("ChallengeAI.onUpdateChallenge destroyBlocks 1", second), std::string::npos);
    EXPECT_EQ(CountOf(log, "ChallengeAI.onUpdateChallenge destroyBlocks 1"), 1);
    const size_t done = log.find("[TOWER] OnBlockDone 3");
    ASSERT_NE(done, std::string::npos) << "block 3 is not rebuilt\n" << log;
    EXPECT_GT(done, hit) << "block 3 was finished before the hit";

    // The first row over the near column of which most pixels pass `near`,
    // -1 for none.
    const auto topRow = [this](int missionFrame, auto near) {
        PNGImage image;
        if (!ReadFrame(kMenuWalkFrames + missionFrame, &image)) {
            return -1;
        }
        for (u32 y = 270; y < 345; ++y) {
            int count = 0;
            for (u32 x = 492; x < 518; ++x) {
                count += near(image.Pixel(x, y)) ? 1 : 0;
            }
            if (count * 2 > 518 - 492) {
                return static_cast<int>(y);
            }
        }
        return -1;
    };
    // The cap's top row: its lit colour (EB8055).
    const auto capTop = [&topRow](int missionFrame) {
        return topRow(missionFrame, [](const u8* p) {
            return std::abs(p[0] - 0xEB) <= 24 && std::abs(p[1] - 0x80) <= 24 && std::abs(p[2] - 0x55) <= 24;
        });
    };
    // The bottom row of the block's front face, where its warm brown (red
    // well over green and a little blue: 381E14, 502C26 under the flames'
    // light, 221414 when the scene is dimmed, 945240 under a tooth of the
    // fireball's flicker) meets the grey under the block (green close to
    // red, blue over half of it: 463E2E, 2A2A2C dimmed, BCA68E under the
    // flicker's tooth). The two differ by hue at any brightness, so neither
    // is bounded by it and the flicker does not move the edge. Read from the
    // window's bottom up through the grey (all of its rows but at most one,
    // where a slanted edge crosses), the first brown row is the face's own:
    // nothing over the face is reached, neither the lit cap (the brown's hue,
    // lit) nor the fireball's ball and band and the tan disc under them. -1
    // when the grey under the near column does not end at a brown face.
    const auto faceBottom = [this](int missionFrame) {
        PNGImage image;
        if (!ReadFrame(kMenuWalkFrames + missionFrame, &image)) {
            return -1;
        }
        const auto brown = [](const u8* p) { return 5 * p[0] > 7 * p[1] && p[1] >= p[2] && 4 * p[2] > p[0]; };
        const auto grey = [](const u8* p) { return 5 * p[1] > 4 * p[0] && 2 * p[2] > p[0]; };
        const auto most = [&image](u32 y, auto near) {
            int count = 0;
            for (u32 x = 492; x < 518; ++x) {
                count += near(image.Pixel(x, y)) ? 1 : 0;
            }
            return count * 2 > 518 - 492;
        };
        int greyRows = 0;
        int otherRows = 0;
        for (u32 y = 344; y >= 270; --y) {
            if (most(y, brown)) {
                return greyRows >= 6 && otherRows <= 1 ? static_cast<int>(y) : -1;
            }
            (most(y, grey) ? greyRows : otherRows) += 1;
        }
        return -1;
    };
    const int secondState = capTop(600);
    const int rising = capTop(660);
    const int knocked = capTop(720);
    const int secondFace = faceBottom(600);
    const int risingFace = faceBottom(660);
    const int knockedFace = faceBottom(720);
    const int againFace = faceBottom(840);
    const std::string seen = "cap rows " + std::to_string(secondState) + ", " + std::to_string(rising) + ", " +
                             std::to_string(knocked) + "; face bottom rows " + std::to_string(secondFace) + ", " +
                             std::to_string(risingFace) + ", " + std::to_string(knockedFace) + ", (840) " +
                             std::to_string(againFace);
    ASSERT_GT(secondState, 0) << seen;
    ASSERT_GT(rising, 0) << seen;
    ASSERT_GT(knocked, 0) << seen;
    ASSERT_GT(secondFace, 0) << seen;
    ASSERT_GT(risingFace, 0) << seen;
    ASSERT_GT(knockedFace, 0) << seen;
    ASSERT_GT(againFace, 0) << seen;
    // A state is 12 rows high from this view.
    EXPECT_LE(rising, secondState - 8) << seen;
    EXPECT_LE(risingFace, secondFace - 8) << seen;
    EXPECT_GE(knocked, rising + 8) << "the block is not knocked down\n" << seen;
    EXPECT_LE(std::abs(knocked - secondState), 2) << "not back at the second state's height\n" << seen;
    // The edge is the block's: in the frames that show the cap, the face's
    // bottom row lies a row either side of 12 rows under the cap's top.
    const std::pair<int, int> capAndFace[] = {{secondState, secondFace}, {rising, risingFace}, {knocked, knockedFace}};
    for (const auto& [cap, face] : capAndFace) {
        EXPECT_LE(std::abs(face - cap - 12), 1) << "a face's edge apart from its cap\n" << seen;
    }
    EXPECT_LE(againFace, secondFace - 8) << "the block does not rise again\n" << seen;
    // Within a quarter of a state of the third state's edge.
    EXPECT_LE(std::abs(againFace - risingFace), 3) << "not back at the third state's height\n" << seen;
}

// The Air rows of the sample run: a tap on the in-game change-arcane
// button steps the player from Fire to Air, then a two-finger
// trail casts the tornado and a three-finger hold the tempest; a second
// tornado follows the tempest. The button's HUD is loaded with the tablet
// set, and a tap on it is never taken for a point launch. Each cast is
// launched with Air current and ends; no error line names the Air powers.
TEST_F(KorvagameSampleRun, TheSampleRunsAirRowsStepToAirAndItsPowersEndCleanly) {
    ASSERT_TRUE(RunSampleTouches(WalkFrames(1800)));
    const std::string log = Log();
    EXPECT_EQ(CountOf(log, "Has correctly loaded hud HUDInGameChangeArcane with prefix ChangeArcane"), 1) << log;
    EXPECT_EQ(log.find("No placement found for HUD ChangeArcane"), std::string::npos) << log;
    EXPECT_EQ(log.find("Trying to add a child to an element that is not a container"), std::string::npos) << log;
    // A tap on the button finds the button itself, never its label.
    const std::string under = "[Gesture] getUnderCursorComponent : ChangeArcane.";
    for (size_t at = log.find(under); at != std::string::npos; at = log.find(under, at + 1)) {
        const std::string line = log.substr(at, log.find('\n', at) - at);
        EXPECT_NE(line.find("_Button_Ok_"), std::string::npos) << line;
        EXPECT_NE(line.find(" : 2"), std::string::npos) << line;
    }
    const std::pair<const char*, int> casts[] = {{"Tornado", 2}, {"Tempest", 1}};
    for (const auto& [power, times] : casts) {
        const std::string launch = std::string("launching power  ") + power + " level ";
        // Each cast ends within the run.
        EXPECT_EQ(CountOf(log, launch), times) << power << "\n" << log;
        EXPECT_EQ(CountOf(log, std::string("PowerManagerAI.onEndPower  ") + power + "\n"), times) << power;
        EXPECT_EQ(log.find(std::string("Power  ") + power + ", not enough mana"), std::string::npos) << power;
        for (size_t at = log.find(launch); at != std::string::npos; at = log.find(launch, at + 1)) {
            const std::string line = log.substr(at, log.find('\n', at) - at);
            EXPECT_NE(line.find("current arcane : Air"), std::string::npos) << line;
        }
    }
    for (size_t at = log.find("!!! "); at != std::string::npos; at = log.find("!!! ", at + 1)) {
        const std::string line = log.substr(at, log.find('\n', at) - at);
        for (const char* name : {"Tornado", "Tempest", "AirTick", "not implemented"}) {
            EXPECT_EQ(line.find(name), std::string::npos) << line;
        }
    }
}

// The demo plays the two arcanes it chooses, Fire and Air: each of their
// six powers is launched with its own arcane current, in the touches'
// order, the meteor shower last on the fury the fire powers' hits filled.
// The change-arcane button moves the gold rim to the current arcane's
// panel (Fire on the left, Air on the right) at each tap, and the meteors'
// salmon bursts show over the tower in the mission's frame 1800 (at least
// half a percent of the scene, four times the last frame captured before
// the shower is cast, 1560; where its meteors fall, and so whether one has
// burst by 1740, follows the game's random draws).
TEST_F(KorvagameSampleRun, TheDemoCastsEveryPowerOfFireAndAirFromItsPanel) {
    ASSERT_TRUE(RunSampleTouches(WalkFrames(1800), {"--capture", "frames"}));
    const std::string log = Log();
    const auto launch = [](const char* power, const char* arcane) {
        return std::string("launching power  ") + power + " level 3, current arcane : " + arcane;
    };
    std::string missing;
    EXPECT_TRUE(InOrder(log,
                        {"loading the arcane number 1 : Fire", "loading the arcane number 2 : Air",
                         launch("Fireball", "Fire"), launch("Firewall", "Fire"), launch("Tornado", "Air"),
                         launch("Bolt", "Air"), launch("Tempest", "Air"), "Increase fury for power MeteorShower: 50",
                         launch("MeteorShower", "Fire"), "PowerManagerAI.onEndPower  MeteorShower\n"},
                        &missing))
        << missing << "\n"
        << log;
    EXPECT_EQ(log.find("loading the arcane number 3"), std::string::npos) << log;

    const auto gold = [](const u8* p) { return p[0] > 220 && p[1] > 220 && p[2] < 170; };
    const struct {
        int frame;
        bool fire;
    } rims[] = {{1440, true}, {1560, false}, {1680, true}, {1800, false}, {2340, true}};
    for (const auto& c : rims) {
        PNGImage frame;
        ASSERT_TRUE(ReadFrame(c.frame, &frame));
        // The rims' outer edges, left of the left panel and right of the
        // right one, and their tops.
        EXPECT_EQ(gold(frame.Pixel(119, 515)), c.fire) << c.frame;
        EXPECT_EQ(gold(frame.Pixel(260, 445)), c.fire) << c.frame;
        EXPECT_EQ(gold(frame.Pixel(903, 515)), !c.fire) << c.frame;
        EXPECT_EQ(gold(frame.Pixel(760, 445)), !c.fire) << c.frame;
    }

    const auto salmon = [](const u8* p) {
        return p[0] >= 235 && p[1] >= 115 && p[1] < 150 && p[2] >= 90 && p[2] < 125;
    };
    const auto bursts = [&](int missionFrame) {
        PNGImage image;
        return ReadFrame(kMenuWalkFrames + missionFrame, &image) ? Share(image, {0, 100, 1024, 450}, salmon) : -1.0;
    };
    const double before = bursts(1560);
    const double after = bursts(1800);
    EXPECT_GT(after, 0.005) << "no meteors' bursts in the mission's frame 1800";
    EXPECT_GT(after, 4 * before) << "the mission's frame 1560: " << before;
}

// The tablet in-game HUD with its GUI atlases applied: once the player's
// power manager reports, the arcane panels' parts take their sprites from
// the sheet HUDInGameArcane1GUI (numbered cells). The first captured frame
// whose second-slot rings show a sprite (the plain rings before are one
// flat blue) matches the reference inside those rings (Air's gold rings
// round the bolt and the tornado; the box's corners outside them show
// the panel over the scene, dark behind the objective's pop-up); that
// frame comes before the first Air cast.
TEST_F(KorvagameSampleRun, TheTabletHUDsArcaneRingsShowTheirAtlasSprites) {
    ASSERT_TRUE(RunSampleTouches(WalkFrames(600), {"--capture", "frames"}));
    const std::string log = Log();
    EXPECT_EQ(CountOf(log, "Has correctly loaded hud HUDInGameArcane2 with prefix Arcane2"), 1) << log;
    for (const char* failure :
         {"Erreur de chargement du fichier de GUI", "cannot load GUI", "Could not load texture 'HUDInGame",
          "HUDInGameArcane1GUI.tga' from", "HUDInGameTabletCenterGUI.tga' from"}) {
        EXPECT_EQ(log.find(failure), std::string::npos) << failure << "\n" << log;
    }
    // The insides of the second slot's two rings (centres 673 and 760, 512),
    // side by side.
    const auto rings = [](const PNGImage& frame) {
        constexpr u32 kHalfWidth = 22;
        constexpr u32 kHalfHeight = 30;
        PNGImage out;
        out.width = 2 * (2 * kHalfWidth + 1);
        out.height = 2 * kHalfHeight + 1;
        out.rgba.reserve(size_t{out.width} * out.height * 4);
        for (u32 y = 512 - kHalfHeight; y <= 512 + kHalfHeight; ++y) {
            for (u32 cx : {673u, 760u}) {
                for (u32 x = cx - kHalfWidth; x <= cx + kHalfWidth; ++x) {
                    const u8* p = frame.Pixel(x, y);
                    out.rgba.insert(out.rgba.end(), p, p + 4);
                }
            }
        }
        return out;
    };
    const auto flat = [](const PNGImage& image) {
        const u8* first = image.Pixel(0, 0);
        size_t unlike = 0;
        for (size_t i = 0; i + 3 < image.rgba.size(); i += 4) {
            unlike += std::abs(image.rgba[i] - first[0]) + std::abs(image.rgba[i + 1] - first[1]) +
                                  std::abs(image.rgba[i + 2] - first[2]) >
                              40
                          ? 1
                          : 0;
        }
        return unlike * 20 < image.rgba.size() / 4;
    };
    // The rings are gold (the splash screen or a frame before the HUD is not).
    const auto gold = [](const PNGImage& image) {
        size_t count = 0;
        for (size_t i = 0; i + 3 < image.rgba.size(); i += 4) {
            count += image.rgba[i] > 200 && image.rgba[i + 1] > 180 && image.rgba[i + 2] < 140 ? 1 : 0;
        }
        return count * 10 > image.rgba.size() / 4;
    };
    bool found = false;
    for (int frame = kMenuWalkFrames + 60; frame <= kMenuWalkFrames + 600 && !found; frame += 60) {
        char name[32];
        std::snprintf(name, sizeof(name), "/frames/frame-%04d.png", frame);
        PNGImage image;
        std::string error;
        ASSERT_TRUE(ReadPNGFile(Dir() + name, &image, &error)) << name << ": " << error;
        ASSERT_EQ(image.width, 1024u);
        ASSERT_EQ(image.height, 600u);
        const PNGImage inside = rings(image);
        if (!gold(inside) || flat(inside)) {
            continue;
        }
        found = true;
        std::string why;
        EXPECT_TRUE(MatchReference("ClientCore/Engine/references/ingame-hud-arcane2-rings.png", inside, &why))
            << name << ": " << why;
    }
    EXPECT_TRUE(found) << "no captured frame shows the second slot's ring sprites";
}

// Before the first power (the mission's frames 120 to 240, the camera's
// intro swing) the priests' protection shields stand round the priests:
// the upper middle of the view shows the hills and the island, with no
// large orange shield over them.
TEST_F(KorvagameSampleRun, ThePriestsShieldsStayRoundThePriestsBeforeTheFirstPower) {
    ASSERT_TRUE(RunSampleTouches(WalkFrames(240), {"--capture", "frames"}));
    std::string seen;
    for (int frame = kMenuWalkFrames + 120; frame <= kMenuWalkFrames + 240; frame += 60) {
        PNGImage image;
        ASSERT_TRUE(ReadFrame(frame, &image));
        const double share =
            Share(image, {256, 60, 768, 300}, [](const u8* p) { return p[0] > p[1] + 20 && p[0] > p[2] + 40; }, 2);
        seen += std::to_string(frame) + ": " + std::to_string(share) + "\n";
        EXPECT_LT(share, 0.15) << frame;
    }
    EXPECT_FALSE(HasFailure()) << seen;
}

// The victory (the countdown's end, just before the mission's frame 2470)
// plays the level's victory camera clip, the swing round the tower, under
// the title; the results follow when it ends. The mission's frames 2520 to
// 2640 show the island's green in the middle of the view, from a camera
// that moves from one to the next.
TEST_F(KorvagameSampleRun, TheVictoryCameraSwingsRoundTheTowerBeforeTheResults) {
    ASSERT_TRUE(RunSampleTouches(WalkFrames(2640), {"--capture", "frames"}));
    const std::string log = Log();
    EXPECT_EQ(CountOf(log, "[CUTSCENE] Cutscene mode on"), 1) << log;
    EXPECT_EQ(log.find("[CUTSCENE] CutsceneManager: camera anim not found"), std::string::npos) << log;
    std::vector<PNGImage> frames;
    for (int frame = kMenuWalkFrames + 2520; frame <= kMenuWalkFrames + 2640; frame += 60) {
        PNGImage image;
        ASSERT_TRUE(ReadFrame(frame, &image));
        frames.push_back(std::move(image));
    }
    // The middle of the view: rows 260-450, columns 150-900.
    const auto share = [](const PNGImage& image, auto&& test) { return Share(image, {150, 260, 900, 450}, test, 3); };
    for (size_t i = 0; i < frames.size(); ++i) {
        const double green =
            share(frames[i], [](const u8* p, u32, u32) { return p[1] > p[0] + 30 && p[1] > p[2] + 30; });
        EXPECT_GT(green, 0.2) << "the mission's frame " << 2520 + 60 * i << " shows no island";
        if (i + 1 < frames.size()) {
            const PNGImage& next = frames[i + 1];
            const double moved = share(frames[i], [&](const u8* p, u32 x, u32 y) {
                const u8* q = next.Pixel(x, y);
                return std::abs(p[0] - q[0]) + std::abs(p[1] - q[1]) + std::abs(p[2] - q[2]) > 60;
            });
            EXPECT_GT(moved, 0.2) << "the view stands still after the mission's frame " << 2520 + 60 * i;
        }
    }
}

// The sample's waves: the first two bring one of each walking kind and a
// siege tower (the priests and the urn carrier on paths with stand
// positions, the tower up its linked path once its block is built), all
// before the tempest, and the powers bring units down up to the tempest's
// end. The loop's boat element comes next: the boat mini-game's HUD
// models load and its offer's pop-up (a pale green timer disc over its
// text, right of the tower) shows from just after the mission's frame 1800
// and empties as the offer runs; the demo lets it run out, so the boats are
// ignored and a malus wave follows.
TEST_F(KorvagameSampleRun, TheSampleWavesBringEveryKindAndThePowersBringThemDown) {
    ASSERT_TRUE(RunSampleTouches(WalkFrames(2340), {"--capture", "frames"}));
    const std::string log = Log();
    const size_t tempest = log.find("launching power  Tempest");
    ASSERT_NE(tempest, std::string::npos) << log;
    size_t lastArrival = 0;
    for (const char* kind : {"Worker", "SuperWorker", "Priest", "Urn", "SuperPriest", "Supervisor", "SiegeTower"}) {
        const size_t arrival = log.find(std::string("LaunchUnit: new ") + kind + " ");
        ASSERT_NE(arrival, std::string::npos) << kind << "\n" << log;
        EXPECT_LT(arrival, tempest) << kind;
        lastArrival = std::max(lastArrival, arrival);
    }
    // Each fall takes one from the active units: the powers cast after the
    // last kind's arrival bring down, by the tempest's end, at least as many
    // units as there are kinds but one (the workers stay at the tower's
    // steps to build).
    const size_t tempestEnd = log.find("PowerManagerAI.onEndPower  Tempest\n", tempest);
    ASSERT_NE(tempestEnd, std::string::npos) << log;
    int fallen = 0;
    const std::string fall = "onDestroy: remaining humans: ";
    for (size_t at = log.find(fall, lastArrival); at != std::string::npos && at < tempestEnd;
         at = log.find(fall, at + 1)) {
        ++fallen;
    }
    EXPECT_GE(fallen, 6) << log;
    for (const char* model : {"HUDMinigameBoatAI", "HUDInGameMiniGameBoat_PopUp"}) {
        EXPECT_EQ(log.find(std::string("Could not load resource '") + model + "'"), std::string::npos) << model;
    }
    std::string missing;
    EXPECT_TRUE(
        InOrder(log,
                {"PowerManagerAI.onEndPower  Tempest\n", "Start marel boatminigame, with objective 1", "onDisplayPopUp",
                 "ChallengeAI.onUpdateChallenge ignoreBoats 1", "onLaunchNewMalusWave: MalusWave: 1"},
                &missing))
        << missing << "\n"
        << log;
    EXPECT_EQ(CountOf(log, "onDisplayPopUp"), 1) << log;
    // The disc's fill in the mission's frames 1800 (before the offer, held
    // back by the meteor shower), 1860 (full), 2100 (emptying) and 2340
    // (gone).
    const auto pale = [](const u8* p) {
        return std::abs(p[0] - 0xB4) < 20 && std::abs(p[1] - 0xDC) < 20 && std::abs(p[2] - 0xB4) < 20;
    };
    const auto disc = [&](int missionFrame) {
        PNGImage image;
        return ReadFrame(kMenuWalkFrames + missionFrame, &image) ? Share(image, {760, 240, 830, 300}, pale, 2) : -1.0;
    };
    EXPECT_LT(disc(1800), 0.05) << "the boats' offer before its wave";
    const double full = disc(1860);
    const double emptying = disc(2100);
    EXPECT_GT(full, 0.8) << "no boats' offer";
    EXPECT_GT(emptying, 0.2) << "the boats' offer is gone too soon";
    EXPECT_LT(emptying, full - 0.2) << "the boats' offer does not run";
    EXPECT_LT(disc(2340), 0.05) << "the boats' offer stays after it ran out";
}

// The stored number of a Float entry of the settings text; -1 when it is
// not there.
double StoredNumber(const std::string& text, const std::string& name) {
    const std::string head = "<Entry Name=\"" + name + "\" Type=\"Float\">";
    const size_t at = text.find(head);
    return at == std::string::npos ? -1.0 : std::atof(text.c_str() + at + head.size());
}

// The stored settings a save file holds, as their XML text (the record's
// "UserSettings" text, unscrambled with the default key); "" when the
// file does not read so.
std::string StoredSettingsText(const std::string& path) {
    const std::string file = TempDir::Read(path);
    if (file.size() < 5 || file[0] != 2) {
        return "";
    }
    auto u32At = [](const std::string& bytes, size_t at) {
        return static_cast<u32>(static_cast<u8>(bytes[at])) | static_cast<u32>(static_cast<u8>(bytes[at + 1])) << 8 |
               static_cast<u32>(static_cast<u8>(bytes[at + 2])) << 16 |
               static_cast<u32>(static_cast<u8>(bytes[at + 3])) << 24;
    };
    u32 length = u32At(file, 1);
    std::string record(length, '\0');
    if (!Compression::Uncompress(file.data() + 5, static_cast<u32>(file.size() - 5), record.data(), &length) ||
        length != record.size() || record.size() < 8 || u32At(record, 0) != 1) {
        return "";
    }
    // One variable: its name, its type (2, a text) and the text.
    const size_t name = u32At(record, 4);
    const size_t at = 8 + name;
    if (record.compare(8, name, std::string("UserSettings", 12) + '\0') != 0 || at + 5 > record.size() ||
        record[at] != 2 || at + 5 + u32At(record, at + 1) > record.size()) {
        return "";
    }
    std::string text = record.substr(at + 5, u32At(record, at + 1));
    while (!text.empty() && text.back() == '\0') {
        text.pop_back();
    }
    return TextScrambler::Decode(text, TextScrambler::kDefaultKey);
}

// A second run on the sample run's data folder (its pack and its save, not
// its log or frames) starts from what the first run saved: the mission won
// and the next one open, the passive's first level bought and the money
// left with the mission's faith; it creates no stored entry again, its
// upgrade tap pays the second level (never the first again) from that
// balance, and what it saves keeps the rest.
TEST_F(KorvagameSampleRun, TheSavedMoneyAndProgressAreWhereASecondRunStarts) {
    ASSERT_TRUE(RunSampleTouches(std::to_string(kSharedFrames)));
    CopySharedSampleData();
    const std::string save = Dir() + "/Saves/KorvaData.sts";
    const std::vector<std::string> kept = {
        "<Entry Name=\"bMission01Finished\" Type=\"Bool\">true</Entry>",
        "<Entry Name=\"bMission02Availabled\" Type=\"Bool\">true</Entry>",
        "<Entry Name=\"Pack_Passive_AirRegen_Level1\" Type=\"Bool\">true</Entry>",
    };
    const std::string saved = StoredSettingsText(save);
    ASSERT_FALSE(saved.empty());
    for (const std::string& entry : kept) {
        EXPECT_NE(saved.find(entry), std::string::npos) << entry << "\n" << saved;
    }
    // The first level was paid from the sample's 500 korvas and the victory
    // credited its faith.
    EXPECT_EQ(StoredNumber(saved, "Passive_AirRegen"), 1.0) << saved;
    EXPECT_EQ(StoredNumber(saved, "nPassive_AirRegen_Used"), 1.0) << "the passive is not used in the mission\n" << saved;
    const double balance = StoredNumber(saved, "Korvas");
    EXPECT_GT(balance, 500.0 - 150.0) << saved;

    // The menus' part of the touches, up to the purchase popup's buy: the
    // save is read and written again; the passive at level 1 offers its
    // second level, paid from the balance the first run left. With the
    // first mission won the campaign screen comes up on the second, so its
    // first tap on mission 01 only chooses it: a second tap 1.5 s later
    // launches it, and the later touches come 1.5 s later too. The shared
    // run's log is linked here: the second run writes a log of its own,
    // never through the link.
    std::string touches;
    {
        std::istringstream lines(TempDir::Read(KORVA_SAMPLE_TOUCHES));
        std::string line;
        while (std::getline(lines, line)) {
            std::istringstream fields(line);
            double time = 0.0;
            std::string rest;
            if (line.empty() || line[0] == '#' || !(fields >> time) || !std::getline(fields, rest)) {
                continue;
            }
            if (time > 4.55 && time < 4.65) {
                touches += line + "\n6.00 0 down -0.75 -0.60\n6.10 0 up -0.75 -0.60\n";
            } else {
                char shifted[32];
                std::snprintf(shifted, sizeof(shifted), "%.2f", time > 4.65 ? time + 1.5 : time);
                touches += shifted + rest + "\n";
            }
        }
    }
    const std::string secondTouches = Dir() + "/second-touches.txt";
    FILE* file = std::fopen(secondTouches.c_str(), "w");
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(std::fwrite(touches.data(), 1, touches.size(), file), touches.size());
    std::fclose(file);
    std::filesystem::remove(Dir() + "/OVXClient.log");
    Child child(Dir(), {"--data", Dir(), "--frames", "780", "--fixed-fps", "60", "--date", sample_pack::kSampleDay,
                        "--touches", secondTouches});
    const Outcome outcome = child.Wait();
    ASSERT_TRUE(outcome.exited) << outcome.errors;
    EXPECT_EQ(outcome.status, 0) << outcome.errors;
    const std::string log = Log();
    std::string missing;
    EXPECT_TRUE(InOrder(log,
                        {"Loaded local player environment " + save + ".",
                         "[LOADING SAVED GAME] Saved data successfully loaded.",
                         "[SAVING SAVED GAME] : Saved data successfully saved.",
                         "[FreemiumGameplayManagerAI] -> Result OK, Pack_Passive_AirRegen_Level2 is buyable",
                         "[PeltoShop] Pack Pack_Passive_AirRegen_Level2 is now accessible!"},
                        &missing))
        << missing << "\n"
        << log;
    EXPECT_EQ(CountOf(log, "Pack_Passive_AirRegen_Level1"), 0) << "the first level offered again\n" << log;
    EXPECT_EQ(CountOf(log, "[FIRST SAVE CREATION]"), 0) << log;
    EXPECT_EQ(CountOf(log, "Create first save!"), 0) << log;
    const std::string again = StoredSettingsText(save);
    for (const std::string& entry : kept) {
        EXPECT_NE(again.find(entry), std::string::npos) << entry << "\n" << again;
    }
    EXPECT_EQ(StoredNumber(again, "Passive_AirRegen"), 2.0) << again;
    EXPECT_EQ(StoredNumber(again, "Korvas"), balance - 300.0) << again;
}

// Back from the first mission's victory, the campaign screen chooses the
// second mission, now open: below the day's sale announcement its panel
// describes it with its own text, the first mission's button carries its
// finished mark and the second its chosen overlay (frame 3900, before the
// back button).
TEST_F(KorvagameSampleRun, TheCampaignScreenAfterTheVictoryChoosesTheSecondMission) {
    ASSERT_TRUE(RunSampleTouches("3900", {"--capture", "frames"}));
    std::string missing;
    EXPECT_TRUE(InOrder(Log(),
                        {"Korva.SetGamePhase : Game Over", "[MissionSelection] unvalidating mission 01",
                         "[MissionSelection] validating mission 2"},
                        &missing))
        << missing;
    PNGImage frame;
    ASSERT_TRUE(ReadFrame(3900, &frame));
    ASSERT_EQ(frame.width, 1024u);
    ASSERT_EQ(frame.height, 600u);
    // Columns 60-910, rows 228-520: the description and the mission buttons.
    PNGImage panel;
    panel.width = 850;
    panel.height = 292;
    for (u32 y = 228; y < 520; ++y) {
        panel.rgba.insert(panel.rgba.end(), frame.Pixel(60, y), frame.Pixel(60, y) + size_t{panel.width} * 4);
    }
    std::string why;
    EXPECT_TRUE(MatchReference("ClientCore/Engine/references/campaign-second-mission.png", panel, &why)) << why;
}

// The demo's road through the shop: from the results screen back to the
// main menu, its Shop button, a consumable pack bought in korvas at the
// day's promotional price and the 1200 korvas pack from the stand-in
// store, then the exit. The shop logs no warning on the way; its frames
// show the home screen's daily objects, the purchase popup, the raised
// stock's pack list and, after the exit, the main menu without the shop.
// A second run on the same data folder, cut short at its first main menu,
// reads the purchases back: the stored balance (the one the main menu's
// money label shows) is the sample's 500 korvas less what was spent (the
// passive's level and the promotional pack, each logged as a spend), plus
// the mission's faith and the 1200 bought, and the score bonus's stock is
// one above the one the sample starts with (the demo never uses it).
TEST_F(KorvagameSampleRun, TheShopPurchaseIsSavedAndReadBackInASecondRun) {
    ASSERT_TRUE(RunSampleTouches(std::to_string(kSharedFrames), {"--capture", "frames"}));
    const std::string log = Log();
    std::string missing;
    EXPECT_TRUE(InOrder(log,
                        {"[INPUTS] InputManager.onClickedButton ( HUDMenuGOSingle.CommonTablet_Button_EmptyBtn_Idle_mainmenu, false)",
                         "[LOADING] Displaying Tiny loading HUD", "[HUD-PELTOSHOP] End Of creation",
                         "[PeltoShop] Pack Pack_Consumable_BonusScore1 is now accessible!",
                         "[HUD-PELTOSHOP] Pack_Consumable_BonusScore1 Achet\xE9 ",
                         "[CHALLENGE] ChallengeAI.onUpdateChallenge serialSpender 30",
                         "[SHOP] Buy request, faking a purchase for id : 5.",
                         "[SAVING SAVED GAME] : Saved data successfully saved.",
                         "[PeltoShop] Pack Korvas1200 is now accessible!", "[HUD-PELTOSHOP] Korvas1200 Achet\xE9 ",
                         "[PELTOSHOP] EXIT BUTTON PRESSED"},
                        &missing))
        << missing << "\n"
        << log;
    // Every warning from the shop's opening to its exit, and the amounts
    // spent and the mission's faith as the challenges count them.
    std::istringstream lines(log);
    std::string line;
    std::string warnings;
    bool inShop = false;
    double spent = 0.0;
    double faith = -1.0;
    const std::string spend = "onUpdateChallenge serialSpender ";
    const std::string earned = "onUpdateChallenge scroogeMcDuck ";
    while (std::getline(lines, line)) {
        inShop = inShop || line.find("[LOADING] Displaying Tiny loading HUD") != std::string::npos;
        if (inShop && line.find("] !!! ") != std::string::npos) {
            warnings += line + "\n";
        }
        inShop = inShop && line.find("[PELTOSHOP] EXIT BUTTON PRESSED") == std::string::npos;
        if (const size_t at = line.find(spend); at != std::string::npos) {
            spent += std::atof(line.c_str() + at + spend.size());
        }
        if (const size_t at = line.find(earned); at != std::string::npos && faith < 0.0) {
            faith = std::atof(line.c_str() + at + earned.size());
        }
    }
    EXPECT_EQ(warnings, "");
    EXPECT_EQ(spent, 150.0 + 30.0) << log;
    EXPECT_GT(faith, 0.0) << log;

    const auto coin = [](const u8* p) { return p[0] > 200 && p[1] > 160 && p[2] < 80; };
    // The continue pack's picture: its parchment and its dark green ground.
    const auto parchment = [](const u8* p) { return p[0] > 200 && p[1] > 180 && p[2] > 120 && p[2] + 30 < p[0]; };
    const auto ground = [](const u8* p) { return p[0] < 60 && p[1] > p[0] + 15 && p[2] > p[0] + 5 && p[1] < 90; };
    const auto slate = [](const u8* p) { return p[0] > 70 && p[0] < 130 && p[2] > p[0] + 15 && p[2] < 170; };
    const Rect balanceCoin{600, 32, 626, 58};
    const Rect dailyIcon{220, 135, 260, 165};
    const Rect validate{400, 398, 470, 418};
    const Rect packList{620, 405, 690, 420};
    PNGImage home;
    PNGImage popup;
    PNGImage bought;
    PNGImage menu;
    ASSERT_TRUE(ReadFrame(4440, &home));
    ASSERT_TRUE(ReadFrame(4680, &popup));
    ASSERT_TRUE(ReadFrame(4740, &bought));
    ASSERT_TRUE(ReadFrame(5160, &menu));
    EXPECT_GT(Share(home, balanceCoin, coin), 0.5) << "no balance in the shop's navigation bar";
    EXPECT_GT(Share(home, dailyIcon, parchment), 0.25) << "no daily object's picture on the home screen";
    EXPECT_GT(Share(home, dailyIcon, ground), 0.25) << "no daily object's picture on the home screen";
    EXPECT_GT(Share(popup, validate, slate), 0.8) << "no buy button on the purchase popup";
    EXPECT_GT(Share(bought, packList, slate), 0.8) << "the pack list is not shown again after the purchase";
    EXPECT_LT(Share(menu, balanceCoin, coin), 0.05) << "the shop is still shown after its exit";

    CopySharedSampleData();
    std::filesystem::remove(Dir() + "/OVXClient.log");
    // The first main menu is up from frame 120, before the first touch.
    Child child(Dir(), {"--data", Dir(), "--frames", "150", "--fixed-fps", "60", "--date", sample_pack::kSampleDay});
    const Outcome outcome = child.Wait();
    ASSERT_TRUE(outcome.exited) << outcome.errors;
    EXPECT_EQ(outcome.status, 0) << outcome.errors;
    const std::string second = Log();
    EXPECT_TRUE(InOrder(second,
                        {"Loaded local player environment " + Dir() + "/Saves/KorvaData.sts.",
                         "[LOADING SAVED GAME] Saved data successfully loaded.", "[HUD] Init Recommanded Pack"},
                        &missing))
        << missing << "\n"
        << second;
    EXPECT_EQ(CountOf(second, "[FIRST SAVE CREATION]"), 0) << second;
    const std::string saved = StoredSettingsText(Dir() + "/Saves/KorvaData.sts");
    ASSERT_FALSE(saved.empty());
    EXPECT_EQ(StoredNumber(saved, "Korvas"), 500.0 - spent + faith + 1200.0) << saved;
    EXPECT_EQ(StoredNumber(saved, "Consumable_BonusScore"), 2.0) << saved;
}

// Every unit kind but the boat dies in the demo, each kill named by the
// score keeper ("[COMBO] Kill: " and the kind's model) after the kind's
// first arrival: the first tornado brings down the supervisor, a priest
// (riding on over the harbour's water behind the tower) and the super
// priest, the siege tower falls after its first hit, the tempest brings
// down super workers and workers, the second tornado, drawn up the column
// where the priests stand behind the tower, the other priest, and the
// fireball after it the urn laid at the foot of the view. A worker's and
// an urn's kill each give their achievement line. In the frames, the
// priest's white at its stand (mission frame 1260) is gone once the
// meteors' bursts over the stand have passed, in the mission's frames 2040
// and 2100 (it stands there to the end when spared), and
// the fireball's fire burns where the urn lay in frame 1620, with none of
// the urn's purple left.
TEST_F(KorvagameSampleRun, EveryUnitKindDiesInTheDemoInTheLogAndTheFrames) {
    ASSERT_TRUE(RunSampleTouches(WalkFrames(2100), {"--capture", "frames"}));
    const std::string log = Log();
    const std::pair<const char*, const char*> kinds[] = {
        {"Worker", "CharacterWorkerAI"},           {"SuperWorker", "CharacterSuperWorkerAI"},
        {"Supervisor", "CharacterSupervisorAI"},   {"Priest", "CharacterPriestAI"},
        {"SuperPriest", "CharacterSuperPriestAI"}, {"Urn", "CharacterUrn"},
        {"SiegeTower", "CharacterWoodTowerAI"}};
    const auto kill = [](const char* model) { return std::string("[COMBO] Kill: ") + model + "\n"; };
    for (const auto& [kind, model] : kinds) {
        const size_t arrival = log.find(std::string("LaunchUnit: new ") + kind + " ");
        ASSERT_NE(arrival, std::string::npos) << kind << "\n" << log;
        EXPECT_NE(log.find(kill(model), arrival), std::string::npos) << kind << " is never killed\n" << log;
    }
    EXPECT_EQ(CountOf(log, kill("CharacterPriestAI")), 2) << log;
    std::string missing;
    EXPECT_TRUE(InOrder(log, {"[CHARACTERS] Siege tower change state: 1/2", kill("CharacterWoodTowerAI")}, &missing))
        << missing << "\n"
        << log;
    EXPECT_TRUE(InOrder(log,
                        {"launching power  Tornado", kill("CharacterPriestAI"), "launching power  Tempest",
                         "launching power  Tornado", kill("CharacterPriestAI"), "launching power  Fireball",
                         kill("CharacterUrn")},
                        &missing))
        << missing << "\n"
        << log;
    const std::string achievement = "AchievementsAI.onUpdateSpecificValueForAchievement ";
    EXPECT_EQ(CountOf(log, achievement + "4 1 0 true true"), CountOf(log, kill("CharacterWorkerAI")));
    EXPECT_EQ(CountOf(log, achievement + "10 1 0 true true"), CountOf(log, kill("CharacterUrn")));

    const auto share = [this](int missionFrame, const Rect& r, auto&& test) {
        PNGImage image;
        return ReadFrame(kMenuWalkFrames + missionFrame, &image) ? Share(image, r, test) : -1.0;
    };
    // The priest's figure (E6E6DC, lit) over the tower's far edge.
    const Rect stand{468, 346, 490, 368};
    const auto priest = [](const u8* p) {
        return std::abs(p[0] - 0xE6) < 40 && std::abs(p[1] - 0xE6) < 40 && std::abs(p[2] - 0xDC) < 40 && p[0] >= p[2];
    };
    EXPECT_GT(share(1260, stand, priest), 0.04) << "no priest at its stand before the second tornado";
    // (After the meteors' bursts, which are as pale and still cover the
    // stand in the mission's frame 1980.)
    for (const int frame : {2040, 2100}) {
        EXPECT_LT(share(frame, stand, priest), 0.01) << "a priest still at its stand in the mission's frame " << frame;
    }
    // The urn (6E5AA0, lit) and the fireball's fire.
    const Rect urn{568, 462, 594, 490};
    const auto purple = [](const u8* p) { return p[2] > p[0] + 15 && p[0] > p[1] + 8 && p[2] > 70; };
    const auto fire = [](const u8* p) { return p[0] > 200 && p[1] > 80 && p[1] < 200 && p[2] < 110; };
    EXPECT_GT(share(1500, urn, fire), 0.3) << "no fire where the urn lay";
    EXPECT_LT(share(1500, urn, purple), 0.02) << "the urn is still there";
}
