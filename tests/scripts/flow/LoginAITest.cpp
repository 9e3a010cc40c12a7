// The sign-in model on the flow host: its declaration, the listener called
// back once, the popup's answers and the stop.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "flow/LoginAI.h"
#include "scripts/ModelNames.h"
#include "support/FlowModelHost.h"
#include "support/ModelTables.h"

using Arg = ScriptTestHost::Arg;
using Texts = std::vector<std::string>;

namespace {

// Works on the notification and popup side of LoginAI: the tests put the listener's names straight
// into the model's variables, trigger one step, and compare the exact trace lines. The check with
// its timing has its own test in LoginCheckTest.cpp.
class LoginAIFlow : public ::testing::Test {
protected:
    LoginAIFlow() {
        flow.Attach(kLoginAI);
        flow.Tick();
        flow.ClearTrace();
    }
    // Sets both names, as a pending check would have left them. A notified listener is wiped, so
    // tests that loop call this again for every round.
    void Listen(const std::string& model, const std::string& handler) {
        flow.SetVar(kLoginAI, "sListener", Arg::Text(model));
        flow.SetVar(kLoginAI, "sListenerHandler", Arg::Text(handler));
    }
    // Calls the method itself inside the model's context instead of sending an event, then flushes
    // so that the listener's event is carried out and traced.
    void Notify() {
        flow.RunAs(kLoginAI, [] {
            LoginAI model;
            model.notifyLoginListener();
        });
        flow.Flush();
    }
    // Searches the whole log from the host's start, so it can tell that a line was written but not
    // when or how often.
    bool Logged(const std::string& text) {
        for (const std::string& line : flow.Host().LogTexts()) {
            if (line.find(text) != std::string::npos) {
                return true;
            }
        }
        return false;
    }

    FlowModelHost flow;
};

}  // namespace

TEST(LoginAIDeclaration, TablesPassTheCheck) {
    ExpectModelTables<LoginAI>({0, 3, 5});
}

// Both names are emptied by the first notification, which is why the second one finds nobody to
// call and sends nothing.
TEST_F(LoginAIFlow, TheListenerIsCalledOnceThenForgotten) {
    Listen("MainMenuAI", "onPlayerLogged");
    Notify();
    EXPECT_EQ(flow.TraceTexts("send "), (Texts{"send u0 MainMenuAI.onPlayerLogged()"}));
    EXPECT_EQ(flow.Var(kLoginAI, "sListener"), "s:");
    EXPECT_EQ(flow.Var(kLoginAI, "sListenerHandler"), "s:");
    flow.ClearTrace();
    Notify();
    EXPECT_EQ(flow.TraceTexts("send "), Texts{});
}

// Model and handler are both needed. With either one empty no event goes out, and the other name
// stays in place instead of being wiped.
TEST_F(LoginAIFlow, AnEmptyNameCallsNobodyAndKeepsTheListener) {
    const struct {
        const char* model;
        const char* handler;
    } cases[] = {{"MainMenuAI", ""}, {"", "onPlayerLogged"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.model) + "/" + c.handler);
        flow.ClearTrace();
        Listen(c.model, c.handler);
        Notify();
        EXPECT_EQ(flow.TraceTexts("send "), Texts{});
        EXPECT_EQ(flow.Var(kLoginAI, "sListener"), std::string("s:") + c.model);
        EXPECT_EQ(flow.Var(kLoginAI, "sListenerHandler"), std::string("s:") + c.handler);
    }
}

// "no" posts the check again with the stored player and listener and then closes the popup, so the
// names must survive for the new check. Another answer closes the popup first and then notifies,
// which empties them.
TEST_F(LoginAIFlow, ANoAnswerChecksAgainAndAnyOtherClosesAndNotifies) {
    // This value comes back as the n:1 in the check that is posted again.
    flow.SetVar(kLoginAI, "nPlayer", Arg::Number(1));
    Listen("MainMenuAI", "onPlayerLogged");
    flow.Send(kLoginAI, "onClickedButton", {Arg::Text("x"), Arg::Text("no")});
    // Only one flush here: the posted check is in the trace but has not run yet, so the two lines
    // are the complete trace.
    flow.Flush();
    EXPECT_EQ(flow.TraceTexts(),
              (Texts{"post 0 u0 LoginAI.onCheckPlayerLogin(n:1, b:0, s:MainMenuAI, s:onPlayerLogged)",
                     "send u0 GenericPopupAI.onDestroyPopup(n:0)"}));
    EXPECT_TRUE(Logged("LoginAI.onClickedButton( x, no)"));
    EXPECT_EQ(flow.Var(kLoginAI, "sListener"), "s:MainMenuAI");

    flow.ClearTrace();
    flow.Send(kLoginAI, "onClickedButton", {Arg::Text("x"), Arg::Text("yes")});
    flow.Flush();
    flow.Flush();
    EXPECT_EQ(flow.TraceTexts(),
              (Texts{"send u0 GenericPopupAI.onDestroyPopup(n:0)", "send u0 MainMenuAI.onPlayerLogged()"}));
    EXPECT_EQ(flow.Var(kLoginAI, "sListener"), "s:");
}

// The answer is "no" when the tag holds "no" anywhere, in that case: a
// plain substring test, as every popup listener makes it.
TEST_F(LoginAIFlow, ANoIsAnyTagHoldingTheLowercaseWord) {
    const struct {
        const char* tag;  // null: nil
        bool no;
    } cases[] = {
        {"HUDPopupMenu.Common_Button_Text_Idle_no", true},
        {"HUDPopupMenu.CommonTablet_Button_no_Idle", true},
        {"HUDPopupMenu.Common_Button_Text_Idle_yes", false},
        {"HUDPopupMenu.Common_Button_Text_Idle_ok", false},
        {"Anonymous", true},
        {"Piano_Button", true},
        {"NotificationOK", false},
        {"NO", false},
        {"", false},
        {nullptr, false},
    };
    flow.SetVar(kLoginAI, "nPlayer", Arg::Number(1));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tag != nullptr ? c.tag : "nil");
        // Needed in each round, because a round that notified has emptied both names.
        Listen("MainMenuAI", "onPlayerLogged");
        flow.ClearTrace();
        flow.Send(kLoginAI, "onClickedButton", {Arg::Text("x"), c.tag != nullptr ? Arg::Text(c.tag) : Arg::Nil()});
        flow.Flush();
        flow.Flush();
        const Texts checkAgain = {"post 0 u0 LoginAI.onCheckPlayerLogin(n:1, b:0, s:MainMenuAI, s:onPlayerLogged)",
                                  "send u0 GenericPopupAI.onDestroyPopup(n:0)"};
        const Texts notified = {"send u0 GenericPopupAI.onDestroyPopup(n:0)", "send u0 MainMenuAI.onPlayerLogged()"};
        const Texts trace = flow.TraceTexts();
        // The check posted again runs at the second flush: only the
        // answer's own two lines are compared.
        EXPECT_EQ(Texts(trace.begin(), trace.begin() + std::min<size_t>(trace.size(), 2)),
                  c.no ? checkAgain : notified);
    }
}

// Stopping only raises the flag: nothing is sent or posted at that moment. The check that is still
// waiting reads it later, as the "stopped meanwhile" row of LoginCheckTest.cpp shows.
TEST_F(LoginAIFlow, StopSetsTheFlag) {
    flow.Send(kLoginAI, "onStopLogin");
    flow.Flush();
    EXPECT_EQ(flow.Var(kLoginAI, "bStopped"), "b:1");
    EXPECT_EQ(flow.TraceTexts("send "), Texts{});
    EXPECT_EQ(flow.TraceTexts("post "), Texts{});
}
