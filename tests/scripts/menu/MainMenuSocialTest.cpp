// The social screens of the main menu: the Facebook button's text, the
// social service's user screen and the achievements screen.

#include <gtest/gtest.h>

#include <string>

#include "MainMenuHost.h"
#include "MainScreenHost.h"
#include "MenuTags.h"

using namespace main_menu_test;

TEST(MainMenuSocial, TheFacebookButtonFollowsTheLogin) {
    MainMenuHost h;
    MainScreen screen(h);
    const char* label = "HUDMenuMain.CommonTablet_Label_Text_Idle_Facebook";
    // A missing argument counts as logged out: nil and false both give the connect text, and only
    // true gives the bonuses text.
    for (const auto& [argument, text] : {std::pair{Arg::Nil(), "T:lbl_facebook_connect_button"},
                                         std::pair{Arg::Boolean(false), "T:lbl_facebook_connect_button"},
                                         std::pair{Arg::Boolean(true), "T:lbl_facebook_bonuses_button"}}) {
        h.flow.Send(kMainMenuAI, "onUpdateFacebookButton", {argument});
        h.flow.Flush();
        EXPECT_EQ(h.LabelText(label), text);
    }
    // One host serves the whole loop, so three log lines mean that the handler ran once for each
    // argument, nil included.
    EXPECT_EQ(h.Logged("[MainMenuAI] updating facebook button"), 3);
}

TEST(MainMenuSocial, AchievementIndicesFromTheirTags) {
    struct Case {
        bool tablet;
        const char* tag;
        float index;
    };
    // Tags count from one and the index from zero, so A07 gives 6 and A12 gives 11; -1 stands for
    // a tag without a usable number. The locked container is spelled LockedA12 in the classic
    // layout but Locked_A03 on the tablet, and the classic layout refuses the tablet's spelling.
    const Case cases[] = {
        {true, "HUDMenuAchievement.CommonTablet_Button_Idle_A07", 6},
        {false, "HUDMenuAchievement.Common_Button_Idle_A07", 6},
        {false, "HUDMenuAchievement.Common_Container_LockedA12", 11},
        {true, "HUDMenuAchievement.CommonTablet_Container_Locked_A03", 2},
        {true, "HUDMenuAchievement.CommonTablet_Container_Locked", -1},
        {false, "HUDMenuAchievement.Common_Container_Locked_A03", -1},
        {true, "HUDMenuAchievement.CommonTablet_Button_A", -1},
        {true, "HUDMenuAchievement.CommonTablet_Button_Axy", -1},
        {true, "HUDMenuAchievement.CommonTablet_Button_A0x", -1},
        // "_A" of a word before the number is passed over.
        {true, "HUDMenuAchievement.CommonTablet_Button_Achievement_A07", 6},
        {false, "HUDMenuAchievement.Common_Button_Achievement_Idle_A15", 14},
        {true, "HUDMenuAchievement.CommonTablet_Button_Achievement_Idle", -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tag);
        MainMenuHost h;
        h.SetTablet(c.tablet);
        // No row expects 0, so a lookup that left this value untouched would fail.
        float index = 0;
        h.As([&](MainMenuAI& m) { index = m.getAchievementIndexFromButtonName(S(c.tag)).ToNumber(); });
        EXPECT_EQ(index, c.index);
        h.flow.ClearTrace();
        const size_t mark = h.Mark();
        h.Run([&](MainMenuAI& m) { m.clickAchievementMenu(S(c.tag)); });
        if (c.index >= 0) {
            // The message carries the zero-based index, and %g writes it without decimals as the
            // trace does: 6 becomes n:6.
            char line[96];
            std::snprintf(line, sizeof line, "send u0 AchievementsAI.onSelectAchievement(n:%g)", c.index);
            EXPECT_EQ(h.flow.TraceTexts(), Texts{line});
        } else {
            // A tag without an index is dropped with exactly one log line and no message.
            EXPECT_EQ(h.flow.TraceTexts(), Texts{});
            EXPECT_EQ(h.LogSince(mark).size(), 1u);
        }
    }
}

TEST(MainMenuSocial, TheAchievementsBackRebuildsThePackBeforeSliding) {
    MainMenuHost h;
    MainScreen screen(h);
    h.SetTablet(true);
    h.flow.ClearTrace();
    h.Run([](MainMenuAI& m) { m.clickAchievementMenu(S("HUDMenuAchievement.CommonTablet_Button_Back_Idle")); });
    const Texts trace = h.flow.TraceTexts();
    // front() and back() need at least one line, so an empty trace has to stop the test here.
    ASSERT_FALSE(trace.empty());
    // Only the two ends are fixed: the pack is asked for first and the slide comes last, whatever
    // is sent between them.
    EXPECT_EQ(trace.front(), "now u0 FreemiumGameplayManagerAI.onGetRecommandedPack()");
    EXPECT_EQ(trace.back(),
              "send u0 HUDManagerAI.onAnimateHUDMenu(s:HUDMenuAchievement.Container, "
              "s:HUDMenuMain.Container, n:-1, n:0)");
}

TEST(MainMenuSocial, TheUserScreenShowsBothValuesOrNeither) {
    MainMenuHost h;
    ASSERT_TRUE(h.AddConsoleScreen("HUDMenuScoreloop"));
    std::map<float, std::string> data;
    std::vector<std::string> edits;
    // The stub looks the requested type up in the captured map at each call, so entries added
    // later in the test are seen; a type without an entry answers nil.
    h.flow.OverridePackage("peltoUser", "getUserData", [&](i32 count, const Value* a, Value* r) {
        const auto it = data.find(count > 1 ? a[1].ToNumber() : -1.0f);
        r[0] = it != data.end() ? h.flow.Host().S(it->second) : OVXX::kNil;
        return 1;
    });
    h.flow.OverridePackage("peltoUser", "editUserData", [&](i32 count, const Value* a, Value*) {
        edits.push_back(std::to_string(count > 1 ? static_cast<int>(a[1].ToNumber()) : -1));
        return 0;
    });
    const float name = peltoUser::kUserDataTypeUserName.ToNumber();
    const float mail = peltoUser::kUserDataTypeEmail.ToNumber();
    const char* nameLabel = "HUDMenuScoreloop.CommonTablet_Label_Username";
    const char* mailLabel = "HUDMenuScoreloop.CommonTablet_Label_Email";
    // With the name alone known, both labels stay empty; the name appears only once the mail
    // address is there too.
    data[name] = "Player";
    h.Run([](MainMenuAI& m) { m.clickScoreloopMenu(S("HUDMenuScoreloop.CommonTablet_Button_Username_Idle")); });
    EXPECT_EQ(h.LabelText(nameLabel), "");
    EXPECT_EQ(h.LabelText(mailLabel), "");
    data[mail] = "player@example.org";
    h.Run([](MainMenuAI& m) { m.clickScoreloopMenu(S("HUDMenuScoreloop.CommonTablet_Button_Email_Idle")); });
    EXPECT_EQ(h.LabelText(nameLabel), "Player");
    EXPECT_EQ(h.LabelText(mailLabel), "player@example.org");
    // Each click edits its own kind of data, in the order of the clicks: first the name, then the
    // mail address.
    EXPECT_EQ(edits, (std::vector<std::string>{std::to_string(static_cast<int>(name)),
                                               std::to_string(static_cast<int>(mail))}));
    h.flow.ClearTrace();
    h.Run([](MainMenuAI& m) { m.clickScoreloopMenu(S("HUDMenuScoreloop.CommonTablet_Button_Back_Idle")); });
    EXPECT_EQ(h.flow.TraceTexts(), Texts{"send u0 HUDManagerAI.onAnimateHUDMenu(s:HUDMenuScoreloop.Container, "
                                         "s:HUDMenuMain.Container, n:-1, n:0)"});
}

TEST(MainMenuSocial, GarbageTagsSendNothing) {
    MainMenuHost h;
    for (const std::string& tag : GarbageTags()) {
        for (const bool tablet : {false, true}) {
            h.SetTablet(tablet);
            h.flow.ClearTrace();
            h.Run([&](MainMenuAI& m) {
                m.clickAchievementMenu(S(tag.c_str()));
                m.clickScoreloopMenu(S(tag.c_str()));
                // The index itself is ignored here; the call only has to get through the tag.
                m.getAchievementIndexFromButtonName(S(tag.c_str()));
            });
            // Other messages may appear in the trace; only a line that mentions AchievementsAI
            // fails.
            for (const std::string& line : h.flow.TraceTexts()) {
                EXPECT_EQ(line.find("AchievementsAI"), std::string::npos) << line;
            }
        }
    }
}
