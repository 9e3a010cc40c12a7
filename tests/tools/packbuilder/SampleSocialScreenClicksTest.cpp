// The pack's tablet achievements and user screens: every button carries a
// click whose tag reaches the row its name asks for in the main menu's
// treatment, and the back key runs the Back button's click.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "SamplePack.h"
#include "scripts/menu/MainMenuHost.h"
#include "scripts/menu/MenuClickTags.h"

using namespace main_menu_test;

namespace {

// A failure is only recorded here, with the pack's own error; the empty string is still returned
// and the caller carries on with it.
std::string SocialClicksPackText(const std::string& name) {
    std::string error;
    const std::string text = sample_pack::MenuHUDText(name, &error);
    EXPECT_FALSE(text.empty()) << name << ": " << error;
    return text;
}

// The match is on a part of a line, so a row's mark can be just the arguments of a call or its
// whole text.
bool SocialClicksHas(const Texts& trace, const std::string& part) {
    for (const std::string& line : trace) {
        if (line.find(part) != std::string::npos) {
            return true;
        }
    }
    return false;
}

// The tag the named action of the template sends, "" when it has none.
std::string SocialClicksActionTag(const std::string& text, const std::string& action) {
    // The newline on both sides makes the name match as a whole line, so an action whose name
    // merely begins with the wanted one is not taken.
    const size_t at = text.find("\naction " + action + "\n");
    if (at == std::string::npos) {
        return "";
    }
    // Searching from at + 1 leaves the newline that ends the action line in play, so a command
    // line directly below the action is found too.
    const size_t line = text.find("\ncommand ", at + 1);
    const size_t handler = text.find("onClickedButton<2,", line);
    // The 15 skips the word onClickedButton and lands on its '<', so the next '>' closes the
    // argument list and the tag runs from there to the following '<'. For example,
    // "onClickedButton<2,x>Foo.Bar<" gives "Foo.Bar".
    const size_t start = text.find('>', handler + 15) + 1;
    return text.substr(start, text.find('<', start) - start);
}

struct SocialClicksRow {
    const char* button;  // the component
    const char* mark;    // a trace part the click leaves
};

TEST(SampleSocialScreenClicks, EveryButtonReachesItsRowAndTheBackKeyIsBack) {
    struct Screen {
        const char* prefix;
        const char* name;
        std::vector<SocialClicksRow> rows;
    };
    // This is just the opening of the slide call, so it recognises a slide whichever containers
    // and numbers follow. The Back rows' marks hold those arguments: from the screen's own
    // container to the main menu's.
    const std::string back = "HUDManagerAI.onAnimateHUDMenu(s:";
    const Screen screens[] = {
        {"HUDMenuAchievement",
         "HUDMenuAchievementTablet",
         {{"CommonTablet_Button_Back_Idle", "(s:HUDMenuAchievement.Container, s:HUDMenuMain.Container, n:-1, n:0)"},
          {"CommonTablet_Button_Achievement_Idle_A01", "AchievementsAI.onSelectAchievement(n:0)"},
          {"CommonTablet_Button_Achievement_Idle_A02", "AchievementsAI.onSelectAchievement(n:1)"},
          {"CommonTablet_Button_Achievement_Idle_A03", "AchievementsAI.onSelectAchievement(n:2)"}}},
        {"HUDMenuScoreloop",
         "HUDMenuScoreloopTablet",
         {{"CommonTablet_Button_Back_Idle", "(s:HUDMenuScoreloop.Container, s:HUDMenuMain.Container, n:-1, n:0)"},
          {"CommonTablet_Button_Username_Idle", "edit 0"},
          {"CommonTablet_Button_Email_Idle", "edit 1"}}},
    };
    for (const Screen& screen : screens) {
        SCOPED_TRACE(screen.name);
        // Each screen gets a host of its own, so the screens and the package override set up for
        // one do not carry over to the next.
        MainMenuHost h;
        h.SetTablet(true);
        const std::string text = SocialClicksPackText(screen.name);
        ASSERT_TRUE(h.AddScreen(screen.prefix, screen.name, text));
        ASSERT_TRUE(h.AddScreen("HUDMenuMain", "HUDMenuMainTablet", SocialClicksPackText("HUDMenuMainTablet")));
        std::vector<std::string> edits;
        // Stands in for the user package's edit call and notes which field was asked for. A
        // missing second argument becomes -1, and a type that is neither user name nor email is
        // noted as "edit ?", which matches no row's mark.
        h.flow.OverridePackage("peltoUser", "editUserData", [&](i32 count, const Value* a, Value*) {
            const float type = count > 1 ? a[1].ToNumber() : -1.0f;
            edits.push_back(type == peltoUser::kUserDataTypeUserName.ToNumber() ? "edit 0"
                            : type == peltoUser::kUserDataTypeEmail.ToNumber()  ? "edit 1"
                                                                                : "edit ?");
            return 0;
        });
        const std::vector<WiredClick> clicks = WiredClicks(text);
        // With the counts equal and each row looked up by name below, a button added to the
        // template without a row here fails the test, as does a row without its button.
        ASSERT_EQ(clicks.size(), screen.rows.size());
        for (const SocialClicksRow& row : screen.rows) {
            SCOPED_TRACE(row.button);
            const WiredClick* click = nullptr;
            for (const WiredClick& c : clicks) {
                // Keeps the match found so far when the names differ, so the pointer stays null
                // only if no click belongs to this button.
                click = c.button == row.button ? &c : click;
            }
            ASSERT_NE(click, nullptr);
            // The tag is the template name, a dot and the component, as in
            // "HUDMenuScoreloopTablet.CommonTablet_Button_Email_Idle".
            EXPECT_EQ(click->tag, std::string(screen.name) + "." + row.button);
            // The list outlives the row, so without this the email click would still show the
            // "edit 0" left by the user name click and break the limit of one edit below.
            edits.clear();
            Texts trace = h.TouchClick(click->tag);
            // Edits are noted apart from the host's trace; joining them lets one lookup serve the
            // slide, achievement and edit marks alike.
            trace.insert(trace.end(), edits.begin(), edits.end());
            EXPECT_TRUE(SocialClicksHas(trace, row.mark)) << ::testing::PrintToString(trace);
            // One thing per click: an edit slides nowhere, Back edits nothing.
            EXPECT_EQ(SocialClicksHas(trace, back), std::string(row.button).find("Back") != std::string::npos);
            EXPECT_LE(edits.size(), 1u);
        }
        // The loop has already checked the Back button's own tag and what it does, so the key
        // sending the same tag is enough to show that both do the same.
        EXPECT_EQ(SocialClicksActionTag(text, "ClickOnCommonTablet_Button.Back_Idle"),
                  std::string(screen.name) + ".CommonTablet_Button_Back_Idle");
    }
}

}  // namespace
