// VideoManagerAI: its tables, the launch of a video by OS type, the refusal
// of a second launch, and the entry and exit of Playing.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "SDK/OVXXSDK.h"
#include "ingame/VideoManagerAI.h"
#include "scripts/ModelNames.h"
#include "support/FlowModelHost.h"
#include "support/ModelTables.h"

namespace {

using Arg = ScriptTestHost::Arg;
using Texts = std::vector<std::string>;
using Value = OVXX::AIVariable;
using ScriptAPI::Slot;

// Runs VideoManagerAI on a test host and checks what one onLaunchVideo message leads to. SetUp
// attaches the model and replaces the host slots for the pack folder, the resource check, the
// movie players and the music switch with recorders. Launch then sends the message and runs a
// frame, after which a test compares the model's state and variables, the message trace, the log
// and the recorded calls. Recordings pile up within a test, so one that launches several times
// clears them or counts from a noted start. The last test uses a plain host, where the engine's
// own player answers.
constexpr const char* kFailed = "Error when try to launch a video";

// Gives "?" for an argument that is absent or not a string, so a wrong call shows up as a mismatch
// in the recorded text. The count is tested first, which keeps a[i] from being read beyond the
// arguments passed.
std::string ArgumentText(i32 count, const Value* a, i32 i) {
    return count > i && a[i].type == Value::kTypeString ? a[i].ToString() : "?";
}

// VideoManagerAI on user 0, the pack folder "/pack", the movie slots and
// the background music switch recorded (with the log line count at each
// switch).
class VideoManagerSetUp : public ::testing::Test {
protected:
    void SetUp() override {
        // The model is attached and has run one frame before the slots are replaced; the trace of
        // this start is dropped at the end of SetUp.
        flow.Attach(kVideoManagerAI);
        flow.Tick();
        flow.OverrideSlot(Slot::application_getPackDirectory, [](i32, const Value*, Value* r) {
            r[0] = OVXX::S("/pack");
            return 1;
        });
        // Records the name and the resource type as one text, for example "referenced intro_drov
        // 16", with -1 when the second argument is missing. The answer is read from the fixture at
        // call time, so a test can change it after SetUp.
        flow.OverrideSlot(Slot::application_isResourceReferenced, [this](i32 count, const Value* a, Value* r) {
            calls.push_back("referenced " + ArgumentText(count, a, 0) + " " +
                            std::to_string(static_cast<int>(count > 1 ? a[1].ToNumber() : -1)));
            r[0] = OVXX::B(referenced);
            return 1;
        });
        // Starts nothing: it notes the request and answers with the plays flag, so false stands
        // for a player that refuses. The "movie" and "file" prefixes tell which of the two players
        // the model chose.
        flow.OverrideSlot(Slot::application_playMovie, [this](i32 count, const Value* a, Value* r) {
            calls.push_back("movie " + ArgumentText(count, a, 0));
            r[0] = OVXX::B(plays);
            return 1;
        });
        flow.OverrideSlot(Slot::application_playMovieFile, [this](i32 count, const Value* a, Value* r) {
            calls.push_back("file " + ArgumentText(count, a, 0));
            r[0] = OVXX::B(plays);
            return 1;
        });
        // A started movie goes on playing: Playing never ends here.
        flow.OverrideSlot(Slot::application_isMoviePlaying, [](i32, const Value*, Value* r) {
            r[0] = OVXX::B(true);
            return 1;
        });
        // Keeps the size of the log at the moment of the call, which lets a test order the switch
        // against a log line. A missing argument counts as off.
        flow.OverridePackage("peltoSystem", "enableBackgroundMusic", [this](i32 count, const Value* a, Value* r) {
            music.push_back({count > 0 && a[0].IsTrue(), flow.Host().LogTexts().size()});
            r[0] = OVXX::kNil;
            return 1;
        });
        flow.ClearTrace();
    }
    // Sends the launch, flushes the queue and runs one frame, so a change of state asked for by
    // the handler has taken effect on return. The caller is an Arg and not a string because one
    // test passes nil.
    void Launch(const std::string& name, const Arg& caller, bool intro) {
        flow.Send(kVideoManagerAI, "onLaunchVideo", {Arg::Text(name), caller, Arg::Boolean(intro)});
        flow.Flush();
        flow.Tick();
    }
    Texts Sends() { return flow.TraceTexts("send "); }
    // Messages traced with "now " are kept apart from those traced with "send ", so a test can
    // tell which way the model sent one.
    Texts Immediates() { return flow.TraceTexts("now "); }
    // Counts matching lines, not matches: a line that holds the text twice adds one. The whole log
    // is searched, so a test that has already caused the line must compare with an earlier count.
    int Logged(const std::string& text) {
        int count = 0;
        for (const std::string& line : flow.Host().LogTexts()) {
            count += line.find(text) != std::string::npos ? 1 : 0;
        }
        return count;
    }
    // Index of the first log line from `from` on holding the text, or -1.
    int LogIndex(const std::string& text, size_t from) {
        // The index returned counts from the start of the log, not from `from`, so it can be
        // compared directly with MusicSwitch::logLines.
        const Texts lines = flow.Host().LogTexts();
        for (size_t i = from; i < lines.size(); ++i) {
            if (lines[i].find(text) != std::string::npos) {
                return static_cast<int>(i);
            }
        }
        return -1;
    }

    struct MusicSwitch {
        bool on;
        // Number of lines already in the log when the switch was made.
        size_t logLines;
    };

    FlowModelHost flow;
    Texts calls;
    std::vector<MusicSwitch> music;
    // Both answers start as yes, so a test that only sets a suitable OS type gets a video that
    // starts.
    bool referenced = true;
    bool plays = true;
};

}  // namespace

TEST(VideoManagerSetUpDeclaration, TablesHoldEveryStateHandlerAndVariable) {
    // The counts agree with what the tests here use: the states idle and Playing, the handler
    // onLaunchVideo, and the variables sVideoName, sCallingModelAI, bIsVideoIntro and
    // bIsVideoLaunched. Adding one to the model means changing its count here.
    ExpectModelTables<VideoManagerAI>({2, 1, 4});
}

TEST_F(VideoManagerSetUp, LaunchPlaysAsTheOSTypeAsks) {
    struct Case {
        float os;
        bool referenced;
        bool plays;
        Texts calls;
        bool launched;
    };
    const std::vector<Case> cases = {
        {23, true, true, {}, false},
        {1, true, true, {"referenced intro_drov 16", "movie intro_drov"}, true},
        {3, true, true, {"referenced intro_drov 16", "movie intro_drov"}, true},
        {1, false, true, {"referenced intro_drov 16"}, false},
        {3, false, true, {"referenced intro_drov 16"}, false},
        {5, true, true, {"file file:///pack/Data/Videos/intro_drov.wmv"}, true},
        {13, true, true, {"file file:///pack/Data/Videos/intro_drov.avi"}, true},
        // The player refuses.
        {5, true, false, {"file file:///pack/Data/Videos/intro_drov.wmv"}, false},
        {1, true, false, {"referenced intro_drov 16", "movie intro_drov"}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("OS type " + std::to_string(static_cast<int>(c.os)) + (c.referenced ? "" : " unreferenced") +
                     (c.plays ? "" : " refused"));
        flow.SetOSType(c.os);
        referenced = c.referenced;
        plays = c.plays;
        calls.clear();
        music.clear();
        flow.ClearTrace();
        // A flag left set by an earlier row would make the next launch be refused as busy. The
        // name and caller are emptied too, so the values checked below come from this row.
        flow.SetVar(kVideoManagerAI, "bIsVideoLaunched", Arg::Boolean(false));
        flow.SetVar(kVideoManagerAI, "sVideoName", Arg::Text(""));
        flow.SetVar(kVideoManagerAI, "sCallingModelAI", Arg::Text(""));
        // The log goes on growing from row to row; searching from here keeps an earlier row's
        // lines from satisfying this one.
        const size_t logStart = flow.Host().LogTexts().size();

        Launch("intro_drov", Arg::Text("MainAI"), true);

        EXPECT_EQ(calls, c.calls);
        // Background music off before the OS test.
        ASSERT_FALSE(music.empty());
        EXPECT_FALSE(music[0].on);
        const int tested = LogIndex("[SplashScreen] Testing OS type.", logStart);
        ASSERT_GE(tested, 0);
        // With the OS line at index 12, a switch made before it saw at most 12 lines, while a
        // later one would have seen at least 13.
        EXPECT_LE(music[0].logLines, static_cast<size_t>(tested));
        if (c.launched) {
            EXPECT_EQ(flow.State(kVideoManagerAI), "Playing");
            EXPECT_EQ(flow.Var(kVideoManagerAI, "bIsVideoLaunched"), "b:1");
            EXPECT_EQ(flow.Var(kVideoManagerAI, "sCallingModelAI"), "s:MainAI");
            EXPECT_EQ(flow.Var(kVideoManagerAI, "sVideoName"), "s:intro_drov");
            EXPECT_EQ(Sends(), Texts{});
            // Leaving Playing turns the background music back on.
            flow.RunAs(kVideoManagerAI, [] {
                VideoManagerAI model;
                // The change is sent by hand because the replaced isMoviePlaying slot keeps
                // answering true, so the Playing loop would not end by itself.
                model.SendStateChange(OVXX::S("idle"));
            });
            flow.Tick();
            EXPECT_EQ(flow.State(kVideoManagerAI), "idle");
            // One switch off at the launch and one on at the exit; the assertion also guards the
            // access to music[1].
            ASSERT_EQ(music.size(), 2u);
            EXPECT_TRUE(music[1].on);
        } else {
            // The caller is told at once; the music stays off.
            EXPECT_EQ(flow.State(kVideoManagerAI), "idle");
            EXPECT_EQ(flow.Var(kVideoManagerAI, "bIsVideoLaunched"), "b:0");
            // Still the empty text set before the launch: a failed start leaves no caller behind,
            // although the message to that caller is sent.
            EXPECT_EQ(flow.Var(kVideoManagerAI, "sCallingModelAI"), "s:");
            EXPECT_EQ(Sends(), Texts{"send u0 MainAI.onVideoEnd(s:intro_drov)"});
            EXPECT_EQ(music.size(), 1u);
            EXPECT_GE(LogIndex(kFailed, logStart), 0);
        }
        if (c.os == 1 || c.os == 3) {
            EXPECT_GE(
                LogIndex("[SplashScreen] We are on a windows system. Testing if the resource is referenced.", logStart),
                0);
            // The text depends on the resource check alone, so the row where the player refuses
            // still expects the "referenced" line.
            EXPECT_GE(LogIndex(c.referenced ? "[SplashScreen] The resource is referenced. Playing the video."
                                            : "[SplashScreen] The resource is not referenced. The video won't be "
                                              "played.",
                               logStart),
                      0);
        }
    }
}

TEST_F(VideoManagerSetUp, ThisEngineFailsAtOnceAndTheNextLaunchIsAccepted) {
    // The engine's own answer: OS type 23.
    Launch("intro_drov", Arg::Text("MainAI"), true);
    EXPECT_EQ(Sends(), Texts{"send u0 MainAI.onVideoEnd(s:intro_drov)"});
    EXPECT_EQ(flow.Var(kVideoManagerAI, "bIsVideoLaunched"), "b:0");

    // Without a caller only the warning.
    flow.ClearTrace();
    // The first launch has already logged this warning, so the second is measured as one more than
    // the count so far.
    const int before = Logged(kFailed);
    Launch("credits", Arg::Nil(), false);
    EXPECT_EQ(Sends(), Texts{});
    EXPECT_EQ(Immediates(), Texts{});
    EXPECT_EQ(Logged(kFailed), before + 1);
    EXPECT_EQ(flow.State(kVideoManagerAI), "idle");
}

TEST_F(VideoManagerSetUp, OnlyANonIntroVideoSwitchesTheInputOff) {
    flow.SetOSType(5);
    Launch("intro_drov", Arg::Text("MainAI"), true);
    EXPECT_EQ(Immediates(), Texts{});
    EXPECT_EQ(flow.Var(kVideoManagerAI, "bIsVideoIntro"), "b:1");

    // Only the flag is reset; the model is still in Playing. That the next launch is accepted
    // shows that the flag, not the state, decides whether the manager is busy.
    flow.SetVar(kVideoManagerAI, "bIsVideoLaunched", Arg::Boolean(false));
    flow.ClearTrace();
    Launch("credits", Arg::Text("MainAI"), false);
    EXPECT_EQ(Immediates(), Texts{"now u0 InputManager.onEnable(b:0)"});
    EXPECT_EQ(flow.Var(kVideoManagerAI, "bIsVideoIntro"), "b:0");
    EXPECT_EQ(flow.State(kVideoManagerAI), "Playing");
}

TEST_F(VideoManagerSetUp, ABusyLaunchIsRefusedAndChangesNothing) {
    flow.SetOSType(13);
    Launch("intro_drov", Arg::Text("MainAI"), true);
    ASSERT_EQ(flow.State(kVideoManagerAI), "Playing");
    calls.clear();
    music.clear();
    flow.ClearTrace();

    // Name, caller and intro flag all differ from the running video's, so overwriting any one of
    // them would show in the checks below.
    Launch("credits", Arg::Text("OtherAI"), false);
    EXPECT_EQ(Logged("[Video] A video has already been launched!"), 1);
    EXPECT_TRUE(calls.empty());
    EXPECT_TRUE(music.empty());
    EXPECT_EQ(Sends(), Texts{});
    EXPECT_EQ(Immediates(), Texts{});
    EXPECT_EQ(flow.Var(kVideoManagerAI, "sVideoName"), "s:intro_drov");
    EXPECT_EQ(flow.Var(kVideoManagerAI, "sCallingModelAI"), "s:MainAI");
    EXPECT_EQ(flow.Var(kVideoManagerAI, "bIsVideoIntro"), "b:1");
    EXPECT_EQ(flow.State(kVideoManagerAI), "Playing");
}

// Built without the fixture, whose replaced playMovieFile slot would accept the name. Type 5 leads
// to the file player, and its refusal must take the same failure path as any other.
TEST(VideoManagerSetUpUnsafeName, TheEnginePlayerRefusesItAndTheCallerIsToldAtOnce) {
    // The engine's own movie file player, with a faked OS type 5.
    FlowModelHost flow;
    flow.Attach(kVideoManagerAI);
    flow.Tick();
    flow.SetOSType(5);
    flow.ClearTrace();
    flow.Send(kVideoManagerAI, "onLaunchVideo",
              {Arg::Text("../../etc/intro"), Arg::Text("MainAI"), Arg::Boolean(true)});
    flow.Flush();
    flow.Tick();
    const Texts lines = flow.Host().LogTexts();
    // std::find needs the whole line to be equal, unlike the fixture's searches, which accept a
    // part of it.
    EXPECT_NE(std::find(lines.begin(), lines.end(), "application.playMovieFile : invalid argument 1 (unsafe name)"),
              lines.end());
    EXPECT_NE(std::find(lines.begin(), lines.end(), kFailed), lines.end());
    // The caller gets the name back exactly as it passed it.
    EXPECT_EQ(flow.TraceTexts("send "), Texts{"send u0 MainAI.onVideoEnd(s:../../etc/intro)"});
    EXPECT_EQ(flow.Var(kVideoManagerAI, "bIsVideoLaunched"), "b:0");
    EXPECT_EQ(flow.State(kVideoManagerAI), "idle");
}
