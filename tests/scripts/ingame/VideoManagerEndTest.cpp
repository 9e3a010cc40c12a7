// VideoManagerAI's Playing loop: it waits while the game's movie plays,
// then tells the caller, clears the video and gives input back.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EngineCore/HighLevel/Game/Game.h"
#include "SDK/OVXXSDK.h"
#include "ingame/VideoManagerAI.h"
#include "scripts/ModelNames.h"
#include "support/FlowModelHost.h"

namespace {

using Arg = ScriptTestHost::Arg;
using Texts = std::vector<std::string>;

// The game's movies start through a host callback that accepts every name,
// so a started movie is the game's current movie until StopMovie.
i32 AcceptMovie(Game*, const String&, void*) {
    return 1;
}

class VideoManagerEnd : public ::testing::Test {
protected:
    void SetUp() override {
        game = flow.Host().GetGame();
        game->SetPlayMovieCallback(&AcceptMovie, nullptr);
        flow.Attach(kVideoManagerAI);
        flow.Tick();
    }
    void TearDown() override {
        game->StopMovie();
        game->SetPlayMovieCallback(nullptr, nullptr);
    }
    // Playing with the movie running, as a launch leaves it.
    void EnterPlaying(const std::string& name, const std::string& caller, bool intro) {
        ASSERT_NE(game->PlayMovie(String(name.c_str())), 0);
        flow.SetVar(kVideoManagerAI, "sVideoName", Arg::Text(name));
        flow.SetVar(kVideoManagerAI, "sCallingModelAI", Arg::Text(caller));
        flow.SetVar(kVideoManagerAI, "bIsVideoIntro", Arg::Boolean(intro));
        flow.SetVar(kVideoManagerAI, "bIsVideoLaunched", Arg::Boolean(true));
        flow.RunAs(kVideoManagerAI, [] {
            VideoManagerAI model;
            model.SendStateChange(OVXX::S("Playing"));
        });
        flow.Tick();
        ASSERT_EQ(flow.State(kVideoManagerAI), "Playing");
        flow.ClearTrace();
        logStart = flow.Host().LogTexts().size();
    }
    Texts NewLog(const std::string& prefix) {
        const Texts lines = flow.Host().LogTexts();
        Texts found;
        for (size_t i = logStart; i < lines.size(); ++i) {
            if (lines[i].rfind(prefix, 0) == 0) {
                found.push_back(lines[i]);
            }
        }
        return found;
    }

    FlowModelHost flow;
    Game* game = nullptr;
    size_t logStart = 0;
};

}  // namespace

TEST_F(VideoManagerEnd, TheEndTellsTheCallerAndGivesInputBack) {
    struct Row {
        std::string caller;
        bool intro;
        Texts sends;
    };
    const std::vector<Row> rows = {
        {"MainAI",
         false,
         {"send u0 MainAI.onVideoEnd(s:credits)", "send u0 InputManager.onEnable(b:1)",
          "send u0 MenuManagerAI.onEnable(b:1)"}},
        {"MainAI", true, {"send u0 MainAI.onVideoEnd(s:credits)"}},
        // An empty model name is sent to as well; nobody receives it.
        {"", true, {"send u0 .onVideoEnd(s:credits)"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE("caller '" + row.caller + "'" + (row.intro ? " intro" : ""));
        EnterPlaying("credits", row.caller, row.intro);

        // Nothing while the movie plays.
        for (int i = 0; i < 3; ++i) {
            flow.Tick();
        }
        EXPECT_EQ(flow.State(kVideoManagerAI), "Playing");
        EXPECT_EQ(flow.TraceTexts("send "), Texts{});
        EXPECT_EQ(flow.Var(kVideoManagerAI, "bIsVideoLaunched"), "b:1");

        game->StopMovie();
        flow.Tick();
        EXPECT_EQ(flow.TraceTexts("send "), row.sends);
        EXPECT_EQ(NewLog("[VIDEO]"),
                  Texts{"[VIDEO] The video is finished=> Send to user : " + row.caller + " onVideoEnd credits"});
        EXPECT_EQ(flow.Var(kVideoManagerAI, "sVideoName"), "s:");
        EXPECT_EQ(flow.Var(kVideoManagerAI, "bIsVideoLaunched"), "b:0");

        // The state is idle from the next frame on; nothing more is sent.
        flow.Tick();
        flow.Tick();
        EXPECT_EQ(flow.State(kVideoManagerAI), "idle");
        EXPECT_EQ(flow.TraceTexts("send "), row.sends);
    }
}

TEST_F(VideoManagerEnd, AMovieStoppedEarlyCountsAsEndedAndANewVideoMayStart) {
    EnterPlaying("intro_drov", "MainAI", true);
    flow.Tick();
    // Stopped by a script, long before its end.
    flow.RunAs(kVideoManagerAI, [] { OVXX::InvokeScriptAPI<0>(ScriptAPI::Slot::application_stopMovie); });
    flow.Tick();
    flow.Tick();
    EXPECT_EQ(flow.TraceTexts("send "), Texts{"send u0 MainAI.onVideoEnd(s:intro_drov)"});
    EXPECT_EQ(flow.State(kVideoManagerAI), "idle");

    // The next video is accepted and ends on its own terms.
    EnterPlaying("credits", "StartMenuAI", false);
    game->StopMovie();
    flow.Tick();
    EXPECT_EQ(flow.TraceTexts("send "),
              (Texts{"send u0 StartMenuAI.onVideoEnd(s:credits)", "send u0 InputManager.onEnable(b:1)",
                     "send u0 MenuManagerAI.onEnable(b:1)"}));
}
