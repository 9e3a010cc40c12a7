// The results screen's campaign progression, faith tally, end of the tally
// and buttons.

#include <fstream>
#include <sstream>

#include "ResultsFixture.h"
#include "flow/PauseAI.h"
#include "support/PNGImage.h"

namespace results {
namespace {

// Shared by the tests that call updateCampaignProgression directly, without going through onStart.
class ResultsCampaignBase : public ResultsFixture {
protected:
    std::string Progress(const std::string& mission, float result) {
        // The method takes only the mission's name and gets player 1's result from the model
        // variable, so the variable has to be set first.
        flow.SetVar("GameOverAI", "nGameResultPlayer1", Arg::Number(result));
        std::string summary;
        As([&](GameOverAI& m) {
            summary = Text(m.updateCampaignProgression(Value::MakeString(Value::StringPoolCopy(mission.c_str()))));
        });
        return summary;
    }
    // Reads as a boolean: "b:1" when the flag is set and "nil" when it is absent or holds a value
    // of another type.
    std::string Flag(const std::string& key) { return StoredValue("CampaignProgression", key, true); }
    Texts Popups() { return With(Events(), "GenericPopupAI.onCreatePopup"); }
    // Builds the whole expected event, so a change to any argument of the popup fails the
    // comparison and not just a change to its message.
    std::string Popup(const std::string& message) {
        return "send u0 GenericPopupAI.onCreatePopup(" + ai_probe::Describe(korvaConstants::kPopupTypeOk) +
               ", s:" + message + ", n:0, nil, nil, nil, nil, n:1)";
    }
};

// A campaign of fifteen missions in three chapters.
class ResultsCampaign : public ResultsCampaignBase {
protected:
    // Fifteen missions at five to a chapter make chapters 1 to 3, ending with missions 5, 10 and
    // 15.
    ResultsCampaign() { flow.SetVar("GameOverAI", "nNbMissionCampaign", Arg::Number(15)); }
};

// The sample's own campaign, its last mission as the model defaults give
// it: on a tablet, winning its first mission opens the second one, and
// winning the second, the last, opens no third box (whose mission the
// sample does not hold) but finishes the campaign.
class ResultsSampleCampaign : public ResultsCampaignBase {};

TEST_F(ResultsSampleCampaign, TheLastMissionOpensNoFurtherBox) {
    Tablet(true);
    // The rest of the test depends on the default of two missions, so it stops here if the model
    // starts with another number.
    ASSERT_EQ(flow.Var("GameOverAI", "nNbMissionCampaign"), "n:2");
    Progress("mission01", victory);
    EXPECT_EQ(Flag("bMission02Availabled"), "b:1");
    // Drops the first win's events, so the trophy event found below can only come from the second
    // mission.
    Clear();
    Progress("mission02", victory);
    EXPECT_EQ(Flag("bMission02Finished"), "b:1");
    // The flag stays absent rather than false, which shows that the last mission does not write
    // it.
    EXPECT_EQ(Flag("bMission03Availabled"), "nil");
    EXPECT_EQ(With(Events(), "AchievementsAI.onUpdateRealValue"),
              Texts{"send u0 AchievementsAI.onUpdateRealValue(" + ai_probe::Describe(korvaConstants::kTrophyCampaign) +
                    ", b:1)"});
}

// A chapter's end reports the lifetime count of workers with its own game
// in it once: the results add the game to the statistics only after the
// progression has read them. Each game type with a player block counts
// player 1's game; a game of no type counts nothing.
TEST_F(ResultsCampaign, AChapterEndCountsItsGameOnceInTheWorkersTotal) {
    // Stops the test if the statistics model cannot be attached, as the stored totals checked
    // below need it.
    ASSERT_NE(flow.Attach("StatisticsAI"), nullptr);
    // Here the progression is reached through onStart, which gets the mission and the campaign
    // flag from MainAI's variables, instead of being called with a name as in Progress.
    answers["MainAI.sNextMissionName"] = Arg::Text("Mission05");
    answers["MainAI.bCampaignMission"] = Arg::Boolean(true);
    Stored("GlobalStats", "nTotalWorkerKilled", Arg::Number(19000));
    Session("Player1", "nTotalWorkerKilled", Arg::Number(600));
    // Set before the start, because the progression run by onStart reads it. A game that was not
    // won would report no end of a chapter.
    flow.SetVar("GameOverAI", "nGameResultPlayer1", Arg::Number(victory));
    Clear();
    Start(70, single);
    // 19600 rounds down to 10000; counted twice it would be 20200, so 20000;
    // without the lifetime count, 600, so 0.
    EXPECT_EQ(stats, Texts{"s:CampaignFinished b:0 s:Chapter s:Chapter 01 s:TotalWorkersKilled n:10000"});
    // The lifetime total and the game are added once: 19000 + 600 = 19600.
    EXPECT_EQ(StoredValue("GlobalStats", "nTotalWorkerKilled", false), "n:19600");
    const struct {
        float type;
        const char* total;
    } types[] = {{coop, "n:20200"}, {versus, "n:20800"}, {none, "n:20800"}, {single, "n:21400"}};
    // The totals build on each other, since the session still holds 600 workers. From 19600, coop
    // gives 20200 and versus 20800, the game of no type leaves 20800, and single gives 21400.
    // Changing the order of the rows changes the numbers they expect.
    for (const auto& t : types) {
        Start(70, t.type);
        EXPECT_EQ(StoredValue("GlobalStats", "nTotalWorkerKilled", false), t.total) << t.type;
    }
}

TEST_F(ResultsCampaign, ProgressOverStoredFlags) {
    // Together 25000 + 1234 = 26234, which the statistics line reports rounded down to 20000.
    Stored("GlobalStats", "nTotalWorkerKilled", Arg::Number(25000));
    Session("Player1", "nTotalWorkerKilled", Arg::Number(1234));
    // First win of a chapter's end.
    EXPECT_EQ(Progress("mission05", victory), "[mission05_victory]");
    // One win at the end of a chapter sets three flags: this mission as finished, the next one as
    // open, and the hard level of the endless tower with the chapter's number, 5 / 5 = 1.
    EXPECT_EQ(Flag("bMission05Finished"), "b:1");
    EXPECT_EQ(Flag("bMission06Availabled"), "b:1");
    EXPECT_EQ(Flag("bEndlessTower01HardDifficultyAvailable"), "b:1");
    EXPECT_EQ(Popups(), Texts{Popup("[lbl_content_unlocked] [lbl_endless_mission1_description] - [btn_launch_hard]")});
    EXPECT_EQ(stats, Texts{"s:CampaignFinished b:0 s:Chapter s:Chapter 01 s:TotalWorkersKilled n:20000"});
    // The same win again.
    Clear();
    // The flags from the first win are still stored, as Clear drops only recordings, so neither
    // the popup nor the statistics line comes again.
    Progress("mission05", victory);
    EXPECT_TRUE(Popups().empty());
    EXPECT_TRUE(stats.empty());
    // A loss of mission 6 opens endless tower 2 the first time only.
    Clear();
    // The summary of a loss is one common text, while that of a win is made from the mission's
    // name.
    EXPECT_EQ(Progress("mission06", defeat), "[lbl_campaign_lost]");
    EXPECT_EQ(Flag("bEndlessTower02Available"), "b:1");
    // A loss can open a tower, but it does not mark the mission as finished.
    EXPECT_EQ(Flag("bMission06Finished"), "nil");
    EXPECT_EQ(Popups(), Texts{Popup("[lbl_content_unlocked] [lbl_endless_mission2_description] - [btn_launch_easy]")});
    Clear();
    // A draw is no win either, so it could open the tower too; the flag stored by the loss keeps
    // the popup away.
    Progress("mission06", draw);
    EXPECT_TRUE(Popups().empty());
    // The last mission.
    Clear();
    EXPECT_EQ(Progress("mission15", victory), "[mission15_victory]");
    // The trophy comes with the last mission alone, the one whose number equals
    // nNbMissionCampaign.
    EXPECT_EQ(With(Events(), "AchievementsAI.onUpdateRealValue"),
              Texts{"send u0 AchievementsAI.onUpdateRealValue(" + ai_probe::Describe(korvaConstants::kTrophyCampaign) +
                    ", b:1)"});
    // The last mission is also the end of a chapter, 15 / 5 = 3. Its popup names tower 3 and
    // starts with the text for the end of the campaign instead of the one for unlocked content.
    EXPECT_EQ(Popups(), Texts{Popup("[lbl_campaign_over] [lbl_endless_mission3_description] - [btn_launch_hard]")});
    EXPECT_EQ(stats, Texts{"s:CampaignFinished b:0 s:Chapter s:Chapter 03 s:TotalWorkersKilled n:20000"});
    // Past the campaign and without a number: only the summary.
    Clear();
    // Mission 16 lies beyond the 15 set by the constructor, so no flag is written for it or for
    // the one after it.
    EXPECT_EQ(Progress("mission16", victory), "[mission16_victory]");
    EXPECT_EQ(Flag("bMission16Finished"), "nil");
    EXPECT_EQ(Flag("bMission17Availabled"), "nil");
    EXPECT_EQ(Progress("missionx", victory), "[missionx_victory]");
    // Covers both calls above, as nothing was cleared between them.
    EXPECT_TRUE(Events().empty());
    EXPECT_TRUE(stats.empty());
}

// Mission 12 is the last one but not a multiple of five: 12 / 5 = 2.4 is rounded down, so the
// tower and the chapter are both 2. No workers were stored, hence the total of 0.
TEST_F(ResultsCampaign, LastMissionOffAMultipleOfFiveNamesAFlooredTower) {
    flow.SetVar("GameOverAI", "nNbMissionCampaign", Arg::Number(12));
    Progress("mission12", victory);
    EXPECT_EQ(Flag("bEndlessTower02HardDifficultyAvailable"), "b:1");
    EXPECT_EQ(Popups(), Texts{Popup("[lbl_campaign_over] [lbl_endless_mission2_description] - [btn_launch_hard]")});
    EXPECT_EQ(stats, Texts{"s:CampaignFinished b:0 s:Chapter s:Chapter 02 s:TotalWorkersKilled n:0"});
}

// On a tablet the end of a chapter does not open the mission after it, while a win inside a
// chapter still does: missions 5 and 10 leave 6 and 11 closed, and mission 3 opens 4.
TEST_F(ResultsCampaign, TabletUnlocksNothingAndKeepsTheNextChapterClosed) {
    Tablet(true);
    const struct {
        const char* mission;
        const char* next;
        const char* opened;
    } rows[] = {{"mission05", "bMission06Availabled", "nil"},
                {"mission10", "bMission11Availabled", "nil"},
                {"mission03", "bMission04Availabled", "b:1"}};
    for (const auto& row : rows) {
        Progress(row.mission, victory);
        EXPECT_EQ(Flag(row.next), row.opened) << row.mission;
    }
    // The same loss opens tower 2 when tablet mode is off, as the test over stored flags shows.
    Progress("mission06", defeat);
    EXPECT_EQ(Flag("bEndlessTower02Available"), "nil");
    // Mission 5 was won in the first row, so this shows that the win did not open the hard tower
    // either.
    EXPECT_EQ(Flag("bEndlessTower01HardDifficultyAvailable"), "nil");
    EXPECT_TRUE(Popups().empty());
    // The win itself is still recorded; tablet mode holds back what it would open.
    EXPECT_EQ(Flag("bMission05Finished"), "b:1");
}

// Both flags are present but hold a number and a text. Read as booleans they count as absent, so
// the win is taken as the first one and sends one statistics line and one popup.
TEST_F(ResultsCampaign, StoredFlagsOfTheWrongTypeReadAbsent) {
    Stored("CampaignProgression", "bMission05Finished", Arg::Number(1));
    Stored("CampaignProgression", "bEndlessTower01HardDifficultyAvailable", Arg::Text("true"));
    Progress("mission05", victory);
    EXPECT_EQ(stats.size(), 1u);
    EXPECT_EQ(Popups().size(), 1u);
}

// The tests of animateFaithRewards, which posts the whole tally ahead of time as delayed events.
// Most of them therefore check the delays in the trace and need not let the time pass.
class ResultsTally : public ResultsFixture {
protected:
    ResultsTally() {
        Tablet(true);
        // Three items make a complete colour. With two the tally is given up, as a later test
        // shows.
        Feedback({1, 2, 3});
        flow.OverrideSlot(Slot::system_getClientType, [this](i32, const Value*, Value* r) {
            r[0] = N(clientType);
            return 1;
        });
    }
    // The first three values are the parts before modifiers and the next two are time and score
    // after them. In the tests earnedBase is the sum of the bonus and the modified parts, and
    // earned adds the global modifier: with time 40 and score raised from 20 to 30, earnedBase is
    // 70 and earned 90.
    void Amounts(float time, float score, float bonus, float timeFaith, float scoreFaith, float earnedBase,
                 float earned) {
        const std::pair<const char*, float> values[] = {{"nTimeFaithWithoutModifier", time},
                                                        {"nScoreFaithWithoutModifier", score},
                                                        {"nBonusFaith", bonus},
                                                        {"nTimeFaith", timeFaith},
                                                        {"nScoreFaith", scoreFaith},
                                                        {"nFaithEarnedWithoutModifier", earnedBase},
                                                        {"nFaithEarned", earned}};
        // The values go in as answers under the other model's name, so a second call overwrites
        // the first and the next tally sees the new numbers.
        for (const auto& [name, value] : values) {
            answers[std::string("FreemiumGameplayManagerAI.") + name] = Arg::Number(value);
        }
    }
    // Returns what the model says: true when the timeline was posted, false when it was given up.
    bool Tally() {
        bool scheduled = false;
        As([&](GameOverAI& m) { scheduled = m.animateFaithRewards(S(kPrefix), OVXX::kNil, S("Tablet")).IsTrue(); });
        return scheduled;
    }
    // The posted events, with the factory's and the prefix's names cut.
    Texts Posts() {
        Texts lines;
        for (std::string line : With(Events(), "post ")) {
            // The third cut takes the "s:" with it and the second does not. So the money label
            // reads "_Label_PlayerMoney" in the expected lines, while the labels under the prefix
            // keep their "s:".
            for (const std::string& cut : {std::string("HUDAnimationFactory.onLaunchHUDAnimation"),
                                           std::string(kPrefix), std::string("s:HUDMenuGOSingle.CommonTablet")}) {
                // Searches again from the start after each cut, until the text is no longer found.
                for (size_t at = line.find(cut); at != std::string::npos; at = line.find(cut)) {
                    line.erase(at, cut.size());
                }
            }
            lines.push_back(line);
        }
        return lines;
    }
    static constexpr const char* kPrefix = "HUDMenuGOSingle.MenuGOSingleTablet";
    float clientType = 0;
};

// In these rows a part counts at 20 a second, so 20 takes 1 s and 40 takes 2 s. The total and the
// money take half as long, and the next part starts 0.1 s after they are done: the score starts at
// 1 and the time at 1 + 0.5 + 0.1 = 1.6. Input comes back at 1.6 + 2 + 0.6 = 4.2.
TEST_F(ResultsTally, TimelineOverBonusAndModifiers) {
    // The money already includes what was earned. The label starts at 1000 - 60 = 940, and the
    // counts bring it through 950 to 1000. For a part before the last one the total moves by half:
    // score 20 adds 10. The last count goes to the full sum.
    money = 1000;
    const struct {
        const char* name;
        float amounts[7];  // time, score, bonus, time and score with modifier, earned without and with
        Texts posts;
    } rows[] = {
        {"no bonus, no modifier",
         {40, 20, 0, 40, 20, 60, 60},
         {"post 1 u0 IncrementScore(s:_Label_FaithFromScore, nil, n:1, n:20, s:+ )",
          "post 1 u0 IncrementScore(s:_Label_TotalFaith, nil, n:0.5, n:10, s:+ )",
          "post 1 u0 IncrementScore(_Label_PlayerMoney, nil, n:0.5, n:950)",
          "post 1.6 u0 IncrementScore(s:_Label_FaithFromTime, nil, n:2, n:40, s:+ )",
          "post 1.6 u0 IncrementScore(s:_Label_TotalFaith, nil, n:1, n:60, s:+ )",
          "post 1.6 u0 IncrementScore(_Label_PlayerMoney, nil, n:1, n:1000)",
          "post 4.2 u0 InputManager.onEnable(b:1)"}},
        {"a bonus",
         {40, 20, 10, 40, 20, 70, 70},
         {"post 1 u0 IncrementScore(s:_Label_VictoryFaith, nil, n:0.5, n:10, s:+ )",
          "post 1 u0 IncrementScore(s:_Label_TotalFaith, nil, n:0.25, n:5, s:+ )",
          "post 1 u0 IncrementScore(_Label_PlayerMoney, nil, n:0.25, n:935)",
          "post 1.35 u0 IncrementScore(s:_Label_FaithFromScore, nil, n:1, n:20, s:+ )",
          "post 1.35 u0 IncrementScore(s:_Label_TotalFaith, nil, n:0.5, n:20, s:+ )",
          "post 1.35 u0 IncrementScore(_Label_PlayerMoney, nil, n:0.5, n:950)",
          "post 1.95 u0 IncrementScore(s:_Label_FaithFromTime, nil, n:2, n:40, s:+ )",
          "post 1.95 u0 IncrementScore(s:_Label_TotalFaith, nil, n:1, n:70, s:+ )",
          "post 1.95 u0 IncrementScore(_Label_PlayerMoney, nil, n:1, n:1000)",
          "post 4.55 u0 InputManager.onEnable(b:1)"}},
        {"only a global modifier",
         {40, 20, 0, 40, 20, 60, 80},
         {"post 1 u0 IncrementScore(s:_Label_FaithFromScore, nil, n:1, n:20, s:+ )",
          "post 1 u0 IncrementScore(s:_Label_TotalFaith, nil, n:0.5, n:10, s:+ )",
          "post 1 u0 IncrementScore(_Label_PlayerMoney, nil, n:0.5, n:930)",
          "post 1.6 u0 IncrementScore(s:_Label_FaithFromTime, nil, n:2, n:40, s:+ )",
          "post 1.6 u0 IncrementScore(s:_Label_TotalFaith, nil, n:1, n:60, s:+ )",
          "post 1.6 u0 IncrementScore(_Label_PlayerMoney, nil, n:1, n:980)",
          "post 4.2 u0 IncrementScore(s:_Label_TotalFaith, nil, n:1, n:80, s:+ )",
          "post 4.2 u0 SinusoidalColorChange(s:_Label_TotalFaith, nil, n:0.5, b:0, n:1, n:0.5, b:1, n:0, n:1, "
          "n:255, n:220, n:80)",
          "post 4.7 u0 SinusoidalColorChange(s:_Label_TotalFaith, nil, n:0.5, b:0, n:1, n:0.5, b:1, n:0, n:1, n:1, "
          "n:2, n:3)",
          "post 4.2 u0 IncrementScore(_Label_PlayerMoney, nil, n:1, n:1000)",
          "post 5.3 u0 InputManager.onEnable(b:1)"}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // Without this the posts of the earlier rows would still be in the trace and the
        // comparison of whole lists would fail.
        Clear();
        // In the bonus row the bonus comes first, and its total takes 0.25 s, so the score starts
        // at 1 + 0.25 + 0.1 = 1.35 and the time at 1.35 + 0.5 + 0.1 = 1.95. In the modifier row
        // the money starts at 1000 - 80 = 920, and the last 20 are counted at 4.2 together with
        // two colour changes, the second one to the feedback table's 1, 2, 3.
        const float* a = row.amounts;
        Amounts(a[0], a[1], a[2], a[3], a[4], a[5], a[6]);
        EXPECT_TRUE(Tally());
        EXPECT_EQ(Posts(), row.posts);
    }
}

TEST_F(ResultsTally, ScoreAndGlobalModifiersWaitTwiceAndNegativeDiffsLastTheirSize) {
    // Score goes from 20 to 30 and the sum from 70 to 90. The score's change of 10 is counted at
    // 4.2 in 0.5 s, the global one starts at 4.2 + 0.5 + 0.6 = 5.3 and lasts 1 s, and input comes
    // back at 5.3 + 1 + 0.1 = 6.4.
    Amounts(40, 20, 0, 40, 30, 70, 90);
    Tally();
    Texts posts = Posts();
    EXPECT_TRUE(Has(posts, "post 4.2 u0 IncrementScore(s:_Label_FaithFromScore, nil, n:0.5, n:30, s:+ )"));
    EXPECT_TRUE(Has(posts, "post 4.2 u0 IncrementScore(s:_Label_TotalFaith, nil, n:0.5, n:70, s:+ )"));
    EXPECT_TRUE(Has(posts, "post 5.3 u0 IncrementScore(s:_Label_TotalFaith, nil, n:1, n:90, s:+ )"));
    EXPECT_TRUE(Has(posts, "post 6.4 u0 InputManager.onEnable(b:1)"));
    Clear();
    // Here the modifier lowers the score from 20 to 10. The change of -10 lasts 0.5 s like one of
    // +10, so no count has a negative length, and the end comes at 4.2 + 0.5 + 0.1 = 4.8.
    Amounts(40, 20, 0, 40, 10, 50, 50);
    Tally();
    posts = Posts();
    EXPECT_TRUE(Has(posts, "post 4.2 u0 IncrementScore(s:_Label_FaithFromScore, nil, n:0.5, n:10, s:+ )"));
    EXPECT_TRUE(Has(posts, "post 4.8 u0 InputManager.onEnable(b:1)"));
    // No faith at all: every count lasts 0.
    Clear();
    // The pauses remain when there is nothing to count: the score is posted at 1, the time at 1.1,
    // and the end at 1.1 + 0.6 = 1.7.
    Amounts(0, 0, 0, 0, 0, 0, 0);
    Tally();
    posts = Posts();
    EXPECT_TRUE(Has(posts, "post 1 u0 IncrementScore(s:_Label_FaithFromScore, nil, n:0, n:0, s:+ )"));
    EXPECT_TRUE(Has(posts, "post 1.7 u0 InputManager.onEnable(b:1)"));
}

TEST_F(ResultsTally, Preparation) {
    // The half shows how the two money labels differ. The challenge menu's label gets 1000.5 as it
    // is, while the results label starts at 1000.5 - 60 = 940.5 and is shown as 940.
    money = 1000.5f;
    Amounts(40, 20, 0, 40, 20, 60, 60);
    // With this model type the faith bar ignores the pointer. The rows further down use "Free",
    // where it can be touched.
    Session("Version", "sEcoModelType", Arg::Text("FreePremium"));
    Tally();
    EXPECT_TRUE(Has(writes, "HUDMenuChallenge.CommonTablet_Label_PlayerMoney=1000.5"));
    EXPECT_TRUE(Has(writes, "HUDMenuGOSingle.CommonTablet_Button_BuyFull_Idle_PlayerFaithBar:ignored"));
    EXPECT_TRUE(Has(writes, "HUDMenuGOSingle.CommonTablet_Button_GetFreeKorvas_Idle:hidden"));
    EXPECT_TRUE(Has(writes, std::string(kPrefix) + "_Label_FaithFromTime=+ 0"));
    EXPECT_TRUE(Has(writes, std::string(kPrefix) + "_Label_TotalFaith#n:255,n:255,n:255,n:255"));
    EXPECT_TRUE(Has(writes, "HUDMenuGOSingle.CommonTablet_Label_PlayerMoney=940"));
    // The bonus is 0, so its line is hidden.
    EXPECT_TRUE(Has(writes, "HUDMenuGOSingle.VictoryFaith:hidden"));
    // A sample of the buttons and words that stay hidden during the tally; onEndLabelsAnimation
    // brings them in.
    for (const char* tag :
         {"Button_EmptyBtn_Idle_restart", "Label_EmptyBtn_Idle_mainmenu", "Button_Text_Idle_helpFacebook"}) {
        EXPECT_TRUE(Has(writes, std::string("HUDMenuGOSingle.CommonTablet_") + tag + ":hidden")) << tag;
    }
    // The free-money button: its flag and an advertiser or client type 2.
    const struct {
        bool flag;
        float advertisers;
        float clientType;
        const char* look;
    } rows[] = {{true, 1, 0, ":shown"}, {true, 0, 2, ":shown"}, {true, 0, 1, ":hidden"}, {false, 3, 2, ":hidden"}};
    // The flag is needed in any case: the last row has three advertisers and client type 2, but
    // without the flag the button stays hidden. With the flag, one advertiser or client type 2 is
    // enough, and client type 1 without an advertiser is not.
    for (const auto& row : rows) {
        Clear();
        Session("Version", "bShowFreeKorvasButton", Arg::Boolean(row.flag));
        Session("Version", "sEcoModelType", Arg::Text("Free"));
        advertisers = row.advertisers;
        clientType = row.clientType;
        Tally();
        EXPECT_TRUE(Has(writes, std::string("HUDMenuGOSingle.CommonTablet_Button_GetFreeKorvas_Idle") + row.look));
        // Its words come and go with it.
        EXPECT_TRUE(Has(writes, std::string("HUDMenuGOSingle.CommonTablet_Label_GetFreeKorvas_Idle") + row.look));
        EXPECT_TRUE(Has(writes, "HUDMenuGOSingle.CommonTablet_Button_BuyFull_Idle_PlayerFaithBar:touchable"));
    }
    // One label missing: no reset; one button missing: the four stay.
    Clear();
    // Takes one part from each of two groups, the labels that are reset and the buttons that are
    // hidden, so that one tally checks both.
    missing = {"HUDMenuGOSingle.CommonTablet_Label_PlayerMoney", kRestartLabelTag};
    Tally();
    EXPECT_TRUE(With(writes, "+ 0").empty());
    // Both the restart and the main menu tags contain this text, so an empty list shows that the
    // parts that do exist were left alone too.
    EXPECT_TRUE(With(writes, "EmptyBtn").empty());
}

TEST_F(ResultsTally, IncompleteFeedbackColourEndsTheTallyAtOnce) {
    // Replaces the constructor's three items by two, which is too short for a colour.
    Feedback({1, 2});
    Amounts(40, 20, 10, 40, 20, 70, 70);
    EXPECT_FALSE(Tally());
    EXPECT_TRUE(Logged("Problem with color tables"));
    // Input is given back at once with a delay of 0. Without this event the player would have no
    // input after a tally that was given up.
    EXPECT_EQ(Posts(), (Texts{"post 0 u0 InputManager.onEnable(b:1)"}));
    // The bonus is 10, so its line would have been written if the preparation had gone that far.
    EXPECT_TRUE(With(writes, "VictoryFaith").empty());
}

TEST_F(ResultsTally, RatingRequest) {
    // With this setting on, the rows below decide by the mission's name, the result and the number
    // of endless games.
    Session("Version", "bCanRateApplication", Arg::Boolean(true));
    Amounts(40, 20, 0, 40, 20, 60, 60);
    // Missions 5 and 10 ask with result 0; with result 1 mission 5 does not, in spite of nine
    // endless games. An endless mission asks with five games stored, whatever the result, but not
    // with four. "Mission03_Endless" shows that "Endless" elsewhere in the name does not make it
    // one of them.
    const struct {
        const char* mission;
        float result;
        float endlessGames;
        bool asked;
    } rows[] = {{"Mission05", 0, 0, true},         {"Mission05", 1, 9, false},       {"Mission10", 0, 0, true},
                {"Mission04", 0, 9, false},        {"Mission_Endless1", 1, 5, true}, {"Mission_Endless1", 0, 4, false},
                {"Mission03_Endless", 1, 9, false}};
    for (const auto& row : rows) {
        Clear();
        // The mission's name is a session setting here, unlike in the campaign test, which gives
        // it as a variable of MainAI.
        Session("RunningVariables", "MissionName", Arg::Text(row.mission));
        Stored("GlobalStats", "nNumberOfEndlessGames", Arg::Number(row.endlessGames));
        flow.SetVar("GameOverAI", "nGameResultPlayer1", Arg::Number(row.result));
        Tally();
        // The request is due at 4.2 s, the same time at which this timeline gives the input back.
        EXPECT_EQ(Has(Posts(), "post 4.2 u0 RateApplicationAI.onShowRatingPopup()"), row.asked) << row.mission;
        EXPECT_EQ(Logged("Envoi de l'event d'affichage de la popup"), row.asked) << row.mission;
    }
}

TEST_F(ResultsTally, LeavingEarlyDoesNotCancelTheTimeline) {
    Amounts(40, 20, 0, 40, 20, 60, 60);
    Tally();
    // Leaves the screen while the posts are still waiting.
    As([](GameOverAI& m) { m.onEndGameOver(0, nullptr); });
    // Empties the trace but not the queue: the events posted before it still arrive below.
    Clear();
    // The end of the timeline arrives at 4.2 s, then the reward popup
    // after the fade.
    flow.RunFor(4.0f);
    EXPECT_TRUE(With(Events(), "ChallengeAI.onMissionFinish").empty());
    flow.RunFor(0.4f);
    EXPECT_FALSE(With(Events(), "now u0 ChallengeAI.onMissionFinish()").empty());
    // The reward is given only after the mission's end has been seen. That the popup still shows
    // it means its text and icon are read when the popup is made and not when the tally is posted.
    answers["MainAI.sRewardDescriptionText"] = Arg::Text("Gold");
    answers["MainAI.sRewardIconName"] = Arg::Text("icon");
    flow.SetVar("GameOverAI", "nGameResultPlayer1", Arg::Number(victory));
    flow.RunFor(0.7f);
    EXPECT_FALSE(With(Events(), "send u0 GenericPopupAI.onCreateRewardPopup(s:Gold, s:icon)").empty());
}

class ResultsEnd : public ResultsFixture {};

TEST_F(ResultsEnd, ButtonsFadeInAndTheRewardFollowsAVictory) {
    // The help button is switched off here, yet its two fades are still in the list below; what
    // hides it is the visibility write checked after them.
    Session("Version", "bShowFacebookHelpButton", Arg::Boolean(false));
    As([](GameOverAI& m) { m.onEndLabelsAnimation(0, nullptr); });
    const std::string fade =
        "send u0 HUDAnimationFactory.onLaunchHUDAnimationSinusoidalFade(s:HUDMenuGOSingle.CommonTablet_";
    const std::string tail = ", nil, n:0.5, b:0, n:1, n:0.5, b:1, n:0, n:255)";
    // The whole list is compared, so the order counts: the mission is finished first, then input
    // is enabled, then each button fades in just before its own label.
    EXPECT_EQ(Events(),
              (Texts{"now u0 ChallengeAI.onMissionFinish()", "now u0 InputManager.onEnable(b:1)",
                     fade + "Button_EmptyBtn_Idle_restart" + tail, fade + "Label_EmptyBtn_Idle_restart" + tail,
                     fade + "Button_EmptyBtn_Idle_mainmenu" + tail, fade + "Label_EmptyBtn_Idle_mainmenu" + tail,
                     fade + "Button_Text_Idle_helpFacebook" + tail, fade + "Label_Text_Idle_helpFacebook" + tail}));
    EXPECT_TRUE(Has(writes, "HUDMenuGOSingle.CommonTablet_Button_EmptyBtn_Idle_restart:shown"));
    EXPECT_TRUE(Has(writes, "HUDMenuGOSingle.CommonTablet_Button_Text_Idle_helpFacebook:hidden"));
    Clear();
    // With one label missing no restart or main menu part fades in or changes its visibility,
    // though the others have components.
    missing = {kRestartLabelTag};
    As([](GameOverAI& m) { m.onEndLabelsAnimation(0, nullptr); });
    EXPECT_TRUE(With(Events(), "EmptyBtn").empty());
    EXPECT_TRUE(With(writes, "EmptyBtn").empty());

    // The popup needs a description, an icon and result 0. Each of the last three rows spoils one
    // of these and expects no event.
    const struct {
        const char* description;
        const char* icon;
        float result;
        bool shown;
    } rows[] = {{"Gold", "icon", 0, true}, {"Gold", "icon", 1, false}, {"", "icon", 0, false}, {"Gold", "", 0, false}};
    for (const auto& row : rows) {
        Clear();
        answers["MainAI.sRewardDescriptionText"] = Arg::Text(row.description);
        answers["MainAI.sRewardIconName"] = Arg::Text(row.icon);
        flow.SetVar("GameOverAI", "nGameResultPlayer1", Arg::Number(row.result));
        As([](GameOverAI& m) { m.onShowRewardPopup(0, nullptr); });
        EXPECT_EQ(Events().size(), row.shown ? 1u : 0u);
        if (row.shown) {
            EXPECT_EQ(Events()[0], "send u0 GenericPopupAI.onCreateRewardPopup(s:Gold, s:icon)");
        }
    }
}

// The tests of onClickedButton, which picks an action from the text of the clicked tag.
class ResultsButtons : public ResultsFixture {};

// The order of the model's tests matters where a tag fits more than one of them:
// "Common_Button_back_restart" contains both "back" and "restart" and has to go back to the menu.
TEST_F(ResultsButtons, RowsInOrder) {
    const std::string stop = "now u0 MusicAI.onStopMusic(n:0)";
    // The popup that takes the place of the game when a player has no input. The music has been
    // stopped by then, so the rows expect the stop event first.
    const std::string popup = "send u0 GenericPopupAI.onCreatePopup(" +
                              ai_probe::Describe(korvaConstants::kPopupTypeInfo) +
                              ", s:popup_input_2playerneeded_ps3, n:0.1, n:5)";
    // setup runs after the loop has reset everything, so a row states all the settings it needs.
    struct Row {
        const char* name;
        std::string tag;
        std::function<void()> setup;
        Texts events;
    };
    // Several rows share a tag and differ only in setup, which shows that the state decides there.
    // The last one turns the console on and expects a restart click to do nothing.
    const Row rows[] = {
        {"back before restart",
         "HUDMenuGOSingle.Common_Button_back_restart",
         [] {},
         {stop, "now u0 MainAI.onGoBackToMenuWithLoading(b:0)", "send u0 LumraAI.onFlushLumraAchievement()"}},
        {"main menu",
         "HUDMenuGOSingle.CommonTablet_Button_EmptyBtn_Idle_mainmenu",
         [] {},
         {stop, "now u0 MainAI.onGoBackToMenuWithLoading(b:0)", "send u0 LumraAI.onFlushLumraAchievement()"}},
        {"faith bar",
         "HUDMenuGOSingle.CommonTablet_Button_BuyFull_Idle_PlayerFaithBar",
         [] {},
         {"send u0 FreemiumGameplayManagerAI.onOpenPeltoShop(s:Korvas1000, s:GameOverAI, s:onProductPurchased, "
          "s:HUDMenuGOSingle.)"}},
        {"free money with an advertiser",
         "HUDMenuGOSingle.CommonTablet_Button_GetFreeKorvas_Idle",
         [this] { advertisers = 2; },
         {"send u0 GiftManagerAI.onLaunchAdvertiserMenu()"}},
        {"free money without", "HUDMenuGOSingle.CommonTablet_Button_GetFreeKorvas_Idle", [] {}, {}},
        {"help",
         "HUDMenuGOSingle.CommonTablet_Button_Text_Idle_helpFacebook",
         [this] { Session("SocialURL", "sHelpFacebook", Arg::Text("https://example.org/help")); },
         {}},
        {"tablet restart without the item",
         "HUDMenuGOSingle.CommonTablet_Button_EmptyBtn_Idle_restart",
         [this] {
             // The chosen item is stored with a count of 0, so the restart offers to buy a pack of
             // it. No stop event is expected, as the music goes on while the offer is open.
             Tablet(true);
             Session("Player1", "sSelectedConsumable", Arg::Text("Consumable_Shield"));
             Stored("InApp", "Consumable_Shield", Arg::Number(0));
         },
         {"send u0 FreemiumGameplayManagerAI.onWantToPurchaseInShop(s:Pack_Consumable_Shield1, s:GameOverAI, "
          "s:onProductPurchased, s:HUDMenuGOSingle., " +
          ai_probe::Describe(korvaConstants::kPopupTypeRestart) + ")"}},
        {"tablet restart, item entry absent",
         "HUDMenuGOSingle.CommonTablet_Button_EmptyBtn_Idle_restart",
         [this] {
             // No count is stored for the chosen item here. An absent entry is not treated as 0,
             // so the game restarts without an offer.
             Tablet(true);
             Session("Player1", "sSelectedConsumable", Arg::Text("Consumable_Shield"));
         },
         {stop, "send u0 MainAI.onGameOverRestartClicked()"}},
        {"two-player restart without an input",
         "HUDMenuGOSingle.MenuGOSingle_Button_Text_Idle_restart",
         [this] {
             // A versus game needs both inputs, and it is the second player's that is missing.
             answers["MainAI.nGameType"] = Arg::Number(versus);
             missingInput = {1};
         },
         {stop, popup}},
        {"two-player continue without an input",
         "HUDMenuGOMulti.Button_freeplay",
         [this] {
             // The same check for continuing a coop game, this time with the first player's input
             // missing.
             answers["MainAI.nGameType"] = Arg::Number(coop);
             missingInput = {0};
         },
         {stop, popup}},
        {"continue", "HUDMenuGOMulti.Button_freeplay", [] {}, {stop, "send u0 MainAI.onGameOverMenuContinue()"}},
        {"share, logged in",
         "HUDMenuGOSingle.CommonTablet_Button_EmptyBtn_Idle_sharescore",
         [this] { answers["FacebookAI.bEnabled"] = Arg::Boolean(true); },
         {"send u0 FacebookAI.onPost(s:, s:Korva Siege, s:[lbl_facebook_high_score_post_title], "
          "s:[lbl_facebook_high_score_post_text], s:)"}},
        {"share, not logged in",
         "HUDMenuGOSingle.CommonTablet_Button_EmptyBtn_Idle_sharescore",
         [] {},
         {"send u0 FacebookAI.onLogin()"}},
        {"unknown", "HUDMenuGOSingle.Book", [] {}, {}},
        {"console on",
         "HUDMenuGOSingle.MenuGOSingle_Button_Text_Idle_restart",
         [this] { Session("DebugConfiguration", "bConsoleActivated", Arg::Boolean(true)); },
         {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Settings, recordings and answers left by one row would change the next, so they go
        // before setup. The list missing is not reset here, and no row uses it.
        Reset();
        Clear();
        answers.clear();
        missingInput.clear();
        advertisers = 0;
        row.setup();
        Click(row.tag);
        // Compares the whole list, so a row with no expected events also shows that the click sent
        // nothing.
        EXPECT_EQ(Events(), row.events);
    }
}

TEST_F(ResultsButtons, LoggedLines) {
    Session("SocialURL", "sHelpFacebook", Arg::Text("https://example.org/help"));
    Click("HUDMenuGOSingle.CommonTablet_Button_Text_Idle_helpFacebook");
    EXPECT_TRUE(Logged("[HUD] ouverture url facebook https://example.org/help"));
    // No advertiser is set yet, so the click falls through to the message for an unknown button;
    // with one advertiser the same tag is accepted below.
    Click("HUDMenuGOSingle.CommonTablet_Button_GetFreeKorvas_Idle");
    // The literal is split because a hex escape takes as many hex digits as follow it: joined up,
    // "\xE9" would swallow the "f" of "fini". The byte is an accented e in Latin-1.
    EXPECT_TRUE(
        Logged("bouton non d\xE9"
               "fini HUDMenuGOSingle.CommonTablet_Button_GetFreeKorvas_Idle"));
    advertisers = 1;
    Click("HUDMenuGOSingle.CommonTablet_Button_GetFreeKorvas_Idle");
    EXPECT_TRUE(Logged("[HUD] User has clicked on GetFreeKorvas button, showing TapJoy offer."));
}

// The button components of a sample template, by name.
Texts SampleButtons(const std::string& name) {
    // A file that cannot be opened gives an empty list and no error here. The tests notice it
    // through their count of the buttons seen.
    std::ifstream in(ReferencePath("../tools/packbuilder/data/" + name + ".txt"), std::ios::binary);
    Texts buttons;
    std::string line;
    while (std::getline(in, line)) {
        // Splitting at white space also drops a carriage return at the end of a line, which
        // reading in binary mode leaves in place.
        std::istringstream words(line);
        std::string keyword, component, kind;
        // Takes lines of the form "component name button"; further words on the line are ignored,
        // and shorter lines are skipped.
        if (words >> keyword >> component >> kind && keyword == "component" && kind == "button") {
            buttons.push_back(component);
        }
    }
    return buttons;
}

TEST_F(ResultsButtons, SampleTemplateTagsLandOnTheirRows) {
    // The first event each button sends ("warning" for the unknown row).
    const std::map<std::string, std::string> intended = {
        {"CommonTablet_Button_BuyFull_Idle_PlayerFaithBar", "send u0 FreemiumGameplayManagerAI.onOpenPeltoShop"},
        {"CommonTablet_Button_EmptyBtn_Idle_mainmenu", "now u0 MusicAI.onStopMusic"},
        {"CommonTablet_Button_EmptyBtn_Idle_restart", "send u0 MainAI.onGameOverRestartClicked"},
        {"CommonTablet_Button_EmptyBtn_Idle_sharescore", "send u0 FacebookAI.onLogin"},
        {"CommonTablet_Button_GetFreeKorvas_Idle", "send u0 GiftManagerAI.onLaunchAdvertiserMenu"},
        {"CommonTablet_Button_Text_Idle_helpFacebook", "open"},
        {"MenuGOSingle_Button_Text_Idle_restart", "send u0 MainAI.onGameOverRestartClicked"},
        {"MenuGOSingle_Button_Text_Selected_restart", "send u0 MainAI.onGameOverRestartClicked"},
    };
    // With no advertiser the free money button would end on the row for unknown buttons.
    advertisers = 1;
    Session("SocialURL", "sHelpFacebook", Arg::Text("https://example.org/help"));
    std::set<std::string> seen;
    // Both templates are clicked under the same menu name, so the tablet's buttons also get the
    // "HUDMenuGOSingle." prefix.
    for (const char* name : {"HUDMenuGOSingle", "HUDMenuGOSingleTablet"}) {
        for (const std::string& button : SampleButtons(name)) {
            const auto it = intended.find(button);
            // Buttons that the table does not list are passed over; the test covers the listed
            // ones.
            if (it == intended.end()) {
                continue;
            }
            SCOPED_TRACE(button);
            // A set, because a button may occur in both templates and must count once in the
            // comparison at the end.
            seen.insert(button);
            Clear();
            Click("HUDMenuGOSingle." + button);
            const Texts events = Events();
            // "open" stands for a button that sends no event and is known by its log line.
            if (it->second == "open") {
                EXPECT_TRUE(events.empty());
                EXPECT_TRUE(Logged("[HUD] ouverture url facebook"));
                continue;
            }
            // Any of the events may match, not just the first: a restart stops the music before it
            // sends the event that the table names.
            bool landed = false;
            for (const std::string& e : events) {
                landed = landed || e.rfind(it->second, 0) == 0;
            }
            EXPECT_TRUE(landed);
            // Stops before the accented letter, so the test does not depend on that byte.
            EXPECT_FALSE(Logged("bouton non d"));
        }
    }
    // Each listed button must occur in at least one template. Without this, a renamed button would
    // be skipped and the test would still pass.
    EXPECT_EQ(seen.size(), intended.size());
}

TEST_F(ResultsButtons, PauseTemplateTagsLandOnTheirRows) {
    flow.Attach("PauseAI");
    // The same kind of table for the pause menu. Here the high score button and the tablet's
    // leaderboards button lead to the same event.
    const std::map<std::string, std::string> intended = {
        {"Common_Button_Text_Idle_restart", "send u0 GenericPopupAI.onCreatePopup"},
        {"Common_Button_Launch_Idle", "send u0 MainAI.onLeavePause"},
        {"Common_Button_Text_Idle_options", "send u0 HUDManagerAI.onAnimateHUDMenu"},
        {"Common_Button_Text_Idle_high_scores", "send u0 LeaderBoardsAI.onWantToShowLeaderboards"},
        {"CommonTablet_Button_Text_Idle_leaderboards", "send u0 LeaderBoardsAI.onWantToShowLeaderboards"},
        {"CommonTablet_Button_Text_Idle_help", "open"},
    };
    Session("SocialURL", "sHelpFacebook", Arg::Text("https://example.org/help"));
    std::set<std::string> seen;
    for (const char* name : {"HUDMenuPause", "HUDMenuPauseTablet"}) {
        for (const std::string& button : SampleButtons(name)) {
            const auto it = intended.find(button);
            if (it == intended.end()) {
                continue;
            }
            // Names the template as well, since the same button can fail in one and pass in the
            // other.
            SCOPED_TRACE(std::string(name) + " " + button);
            seen.insert(button);
            Clear();
            const std::string tag = "HUDMenuPause." + button;
            // Runs the click as PauseAI, because the fixture's Click and As work on GameOverAI.
            flow.RunAs("PauseAI", [&] {
                PauseAI model;
                const Value arguments[2] = {OVXX::kNil, Value::MakeString(Value::StringPoolCopy(tag.c_str()))};
                model.onClickedButton(2, arguments);
            });
            const Texts events = Events();
            if (it->second == "open") {
                EXPECT_TRUE(events.empty());
                EXPECT_TRUE(Logged("[HUD] ouverture url facebook"));
                continue;
            }
            // Ends the test if there is no event, as the next line reads the first one.
            ASSERT_FALSE(events.empty());
            // Here the first event itself has to match, which is stricter than in the results
            // test.
            EXPECT_EQ(events[0].rfind(it->second, 0), 0u) << events[0];
        }
    }
    // Fails when a listed button is in neither template, or when the template files could not be
    // read.
    EXPECT_EQ(seen.size(), intended.size());
}

}  // namespace
}  // namespace results
