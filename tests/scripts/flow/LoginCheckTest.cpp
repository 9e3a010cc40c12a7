// The sign-in check of LoginAI on the flow host: answered at once when no
// sign-in is needed or the player is signed in, otherwise the platform
// sign-in screen, one more check 0.5 s later and then the popup.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "SDK/OVXXSDK.h"
#include "scripts/ModelNames.h"
#include "support/FlowModelHost.h"

using Value = OVXX::AIVariable;
using Arg = ScriptTestHost::Arg;
using OVXX::S;
using Texts = std::vector<std::string>;

namespace {

// Compared as a whole trace line, so the empty argument list is part of the expectation.
constexpr const char* kAnswer = "send u0 MainMenuAI.onPlayer2HasSignedIn()";
constexpr const char* kPopup =
    "send u0 GenericPopupAI.onCreatePopup(n:0, s:lbl_second_player_login_prompt, n:0, n:0, s:LoginAI)";

// How bSignInPlayer2 is stored in the session's Version dictionary: not at all, as the string
// "true", or as the boolean true. Only the string makes player 2 go through the sign-in screen;
// the boolean is answered at once, like no entry.
enum class SecondEntry { kAbsent, kText, kBoolean };

// One case of the table: the request, what the platform reports before and after its screen, and
// what must have happened one second later.
struct Row {
    const char* name;
    float player;
    SecondEntry second;
    // Platform users 0 and 1 signed in, before and after the sign-in screen.
    bool before0, before1, after0, after1;
    bool stop;  // onStopLogin while the screen is open
    // An empty name makes the test pass an empty handler too.
    const char* listener;
    Texts sends;  // event sends after 1 s, in order
    bool screen;  // the sign-in screen opened
    // Null means that the log is not checked for this row.
    const char* warning;
};

// Counts the lines that hold the text, not its occurrences within a line.
int Count(const std::vector<std::string>& lines, const std::string& text) {
    int count = 0;
    for (const std::string& line : lines) {
        count += line.find(text) != std::string::npos ? 1 : 0;
    }
    return count;
}

}  // namespace

// Every row builds its own host, so session entries, stored listeners and waiting checks cannot
// reach the next one. Player 1 is platform user 0 and player 2 is user 1. When player 2's sign-in
// ends with user 0 signed out, only a warning is logged: no answer and no popup.
TEST(LoginCheck, OneTableOverPlayerEntryAndSignIn) {
    const Row rows[] = {
        {"player 2 without the entry",
         2,
         SecondEntry::kAbsent,
         true,
         false,
         true,
         false,
         false,
         "MainMenuAI",
         {kAnswer},
         false,
         nullptr},
        {"player 2 with a boolean entry",
         2,
         SecondEntry::kBoolean,
         true,
         false,
         true,
         false,
         false,
         "MainMenuAI",
         {kAnswer},
         false,
         nullptr},
        {"player 1 signed in",
         1,
         SecondEntry::kAbsent,
         true,
         false,
         true,
         false,
         false,
         "MainMenuAI",
         {kAnswer},
         false,
         nullptr},
        {"player 1 signs in on the screen",
         1,
         SecondEntry::kAbsent,
         false,
         false,
         true,
         false,
         false,
         "MainMenuAI",
         {kAnswer},
         true,
         nullptr},
        {"player 1 stays signed out",
         1,
         SecondEntry::kAbsent,
         false,
         false,
         false,
         false,
         false,
         "MainMenuAI",
         {kPopup},
         true,
         "[USER] : Player 1 not signed in."},
        {"stopped meanwhile",
         1,
         SecondEntry::kAbsent,
         false,
         false,
         false,
         false,
         true,
         "MainMenuAI",
         {},
         true,
         nullptr},
        {"player 2 asked signs player 1 out",
         2,
         SecondEntry::kText,
         true,
         false,
         false,
         false,
         false,
         "MainMenuAI",
         {},
         true,
         "[USER] : Player 2 signed player 1 out"},
        {"player 2 asked and signed in",
         2,
         SecondEntry::kText,
         true,
         false,
         true,
         true,
         false,
         "MainMenuAI",
         {kAnswer},
         true,
         nullptr},
        {"empty listener names", 1, SecondEntry::kAbsent, true, false, true, false, false, "", {}, false, nullptr},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        FlowModelHost flow;
        flow.Attach(kLoginAI);
        flow.Tick();
        // Has to be written before the check is sent, since the check reads it to decide whether
        // player 2 must sign in.
        if (row.second != SecondEntry::kAbsent) {
            const bool text = row.second == SecondEntry::kText;
            flow.RunAs(kLoginAI, [text] {
                const Value d = peltoSave::getSessionDictionary(S("Version"));
                if (text) {
                    peltoSave::setSessionString(d, S("bSignInPlayer2"), S("true"));
                } else {
                    peltoSave::setSessionBool(d, S("bSignInPlayer2"), OVXX::B(true));
                }
            });
        }
        bool after = false;
        int screens = 0;
        // Opening the screen is what switches the sign-in answers from the before columns to the
        // after ones. The captures are by reference so that both stubs share the flag and the test
        // can read the count.
        flow.OverridePackage("peltoUser", "showSignInUI", [&](i32, const Value*, Value*) {
            after = true;
            ++screens;
            return 0;
        });
        flow.OverridePackage("peltoUser", "isUserSignedIn", [&](i32 count, const Value* a, Value* results) {
            // Only the number 0 counts as the first user; any other argument, or none, gets the
            // second user's answer.
            const bool first = count > 0 && a[0].type == Value::kTypeNumber && a[0].GetNumber() == 0.0f;
            results[0] = OVXX::B(after ? (first ? row.after0 : row.after1) : (first ? row.before0 : row.before1));
            return 1;
        });
        flow.ClearTrace();
        const size_t logStart = flow.Host().LogTexts().size();
        const std::string handler = row.listener[0] != '\0' ? "onPlayer2HasSignedIn" : "";
        flow.Send(kLoginAI, "onCheckPlayerLogin",
                  {Arg::Number(row.player), Arg::Nil(), Arg::Text(row.listener), Arg::Text(handler)});
        flow.Flush();
        // Sent after the flush that ran the check, so the screen is already open, and well before
        // the retry at 0.5 s that has to notice the flag.
        if (row.stop) {
            flow.Send(kLoginAI, "onStopLogin");
        }
        // Stops at 0.3 s, short of the retry at 0.5 s. The 0.7 s further down bring the total to 1
        // s, well past it.
        flow.RunFor(0.3f);
        // Rows without the screen are left out because their answer has been sent by now.
        if (row.screen) {
            // Nothing answered or asked before the retry.
            EXPECT_TRUE(flow.TraceTexts("send u0 MainMenuAI").empty());
            EXPECT_TRUE(flow.TraceTexts("send u0 GenericPopupAI").empty());
        }
        flow.RunFor(0.7f);
        Texts sends;
        for (const std::string& line : flow.TraceTexts("send ")) {
            // Drops events addressed to LoginAI itself, such as onStopLogin. The dot matters: the
            // popup line ends in "s:LoginAI)" without one and has to stay in the list.
            if (line.find("LoginAI.") == std::string::npos) {
                sends.push_back(line);
            }
        }
        EXPECT_EQ(sends, row.sends);
        // Also shows that the retry does not open the screen a second time.
        EXPECT_EQ(screens, row.screen ? 1 : 0);
        const std::vector<std::string> all = flow.Host().LogTexts();
        const std::vector<std::string> log(all.begin() + static_cast<long>(logStart), all.end());
        if (row.warning != nullptr) {
            EXPECT_EQ(Count(log, row.warning), 1);
        }
        // Holds in the stopped row as well: the flag raised by onStopLogin is down again once the
        // retry has given up, so it does not carry over to a later check.
        EXPECT_EQ(flow.Var(kLoginAI, "bStopped"), "b:0");
    }
}
