// The least forms of the platform, debug console, leaderboard and social
// models the flow relies on.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "flow/DebugConsoleAI.h"
#include "flow/FakePlatformAI.h"
#include "menu/FacebookAI.h"
#include "menu/LeaderBoardsAI.h"
#include "support/FlowModelHost.h"
#include "support/ModelTables.h"

using Value = OVXX::AIVariable;
using Arg = ScriptTestHost::Arg;

namespace {

// Matches any part of a line, so callers can leave out whatever the log puts before or after their
// text. It stops at the first hit and says nothing of how often the text was logged.
bool Logged(ScriptTestHost& host, const std::string& text) {
    for (const std::string& line : host.LogTexts()) {
        if (line.find(text) != std::string::npos) {
            return true;
        }
    }
    return false;
}

}  // namespace

TEST(FlowStandIn, DeclarationsPassTheTableCheck) {
    ExpectModelTables<FakePlatformAI>({0, 2, 3});
    ExpectModelTables<DebugConsoleAI>({0, 5, 2});
    ExpectModelTables<LeaderBoardsAI>({0, 5, 2});
    ExpectModelTables<FacebookAI>({0, 5, 2});
}

TEST(FlowStandIn, FakePlatformTakesTheOSTypeAndAnswersInputs) {
    for (const float type : {23.0f, 13.0f, 5.0f, 7.0f}) {
        // Each type gets a host of its own, so no value is left over from the pass before.
        FlowModelHost flow;
        // The pass for 23 skips SetOSType and so checks the value the host starts with. The other
        // types are set before the first Tick.
        if (type != 23.0f) {
            flow.SetOSType(type);
        }
        flow.Tick();
        EXPECT_EQ(flow.Number("FakePlatformAI", "kOSType"), type);
    }

    FlowModelHost flow;
    std::vector<std::string> asked;
    flow.OverridePackage("peltoInput", "getInput", [&](i32 count, const Value* arguments, Value* results) {
        // std::to_string prints a float with six decimals, so player 1 is recorded as "1.000000".
        // A call without arguments would be recorded as "none".
        asked.push_back(count > 0 ? std::to_string(arguments[0].ToNumber()) : "none");
        results[0] = Value::MakeNumber(5.0f);
        results[1] = Value::MakeNumber(7.0f);
        // The return value matches the number of results written above.
        return 2;
    });
    flow.Tick();
    flow.Send("FakePlatformAI", "onGetPlayerInput", {Arg::Number(1)});
    flow.Flush();
    // The comparison is with the whole list, so the handler has to ask exactly once and pass the
    // player's number on unchanged.
    EXPECT_EQ(asked, (std::vector<std::string>{"1.000000"}));
    EXPECT_EQ(flow.Var("FakePlatformAI", "nInputLastResult"), "n:5");
    EXPECT_EQ(flow.Var("FakePlatformAI", "nInputId"), "n:7");

    // Through korvaGame: the handler runs at once, then its answer is read.
    ScriptTestHost::Scope scope(flow.Host());
    const OVXX::AIResults<2> input = korvaGame::getPlayerInput(Value::MakeNumber(0.0f));
    EXPECT_EQ(input[0].GetNumber(), 5.0f);
    EXPECT_EQ(input[1].GetNumber(), 7.0f);
    // This host was never given an OS type, so the answer is the same 23 as in the first pass of
    // the loop.
    EXPECT_EQ(korvaGame::getOSType().GetNumber(), 23.0f);
}

TEST(FlowStandIn, DebugConsoleHoldsNoForcedErrorsAndLogsItsHandlers) {
    FlowModelHost flow;
    flow.Tick();
    EXPECT_EQ(flow.Var("DebugConsoleAI", "nSavingError"), "n:-1");
    EXPECT_EQ(flow.Var("DebugConsoleAI", "nLoadingError"), "n:1");
    flow.Send("DebugConsoleAI", "onInGame", {Arg::Boolean(true)});
    // The number is expected without decimals and one space apart from the text: 3 and "Trail
    // state : LOCKED" become "3 Trail state : LOCKED".
    flow.Send("DebugConsoleAI", "onPrintPluginDebug", {Arg::Number(3), Arg::Text("Trail state : LOCKED")});
    flow.Flush();
    EXPECT_TRUE(Logged(flow.Host(), "[DEBUG] DebugConsoleAI.onInGame: true"));
    EXPECT_TRUE(Logged(flow.Host(), "[DEBUG] DebugConsoleAI.onPrintPluginDebug: 3 Trail state : LOCKED"));
}

TEST(FlowStandIn, LeaderBoardsLogsAndFacebookRefusesToPost) {
    FlowModelHost flow;
    flow.Attach("LeaderBoardsAI");
    flow.Attach("FacebookAI");
    flow.Tick();
    // Drops what starting the models traced, so that the empty trace checked at the end speaks
    // only for the three sends below.
    flow.ClearTrace();
    flow.Send("LeaderBoardsAI", "onReturnToStartMenu");
    flow.Send("LeaderBoardsAI", "onDeleteSession");
    // The five texts all differ, so two arguments put in the wrong order would show in the logged
    // line. The fourth, "text", is logged as the description.
    flow.Send("FacebookAI", "onPost",
              {Arg::Text("link"), Arg::Text("name"), Arg::Text("caption"), Arg::Text("text"), Arg::Text("picture")});
    flow.Flush();
    EXPECT_TRUE(Logged(flow.Host(), "[LEADERBOARDS] LeaderBoardsAI.onReturnToStartMenu"));
    EXPECT_TRUE(Logged(flow.Host(), "[LEADERBOARDS] LeaderBoardsAI.onDeleteSession"));
    EXPECT_TRUE(Logged(flow.Host(),
                       "[facebook] FacebookAI.onPost(link: link, name: name, caption: caption, description: text, "
                       "picture: picture)"));
    EXPECT_TRUE(Logged(flow.Host(), "[facebook] Not enabled, please call onLogin first"));
    // The refused post and both leaderboard handlers leave log lines only; nothing they did was
    // traced as a call or a send.
    EXPECT_TRUE(flow.TraceTexts().empty());
}
