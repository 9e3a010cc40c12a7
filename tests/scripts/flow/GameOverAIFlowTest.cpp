// The results screen model on the flow host: its declaration, the button
// tags, the opponent's result, the high-score check and block, the
// high-score post and the small handlers.

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "EngineCore/HighLevel/AI/AIModelManager.h"
#include "flow/GameOverAI.h"
#include "support/FlowModelHost.h"
#include "support/ModelTables.h"
#include "support/ScriptValueText.h"

using Value = OVXX::AIVariable;
using Arg = ScriptTestHost::Arg;
using OVXX::B;
using OVXX::N;
using OVXX::S;
using ScriptAPI::Slot;
using Texts = std::vector<std::string>;

namespace {

constexpr const char* kGameOver = "GameOverAI";
constexpr const char* kGameOverRestart = "HUDMenuGOSingle.MenuGOSingle_Button_Text_Idle_restart";
constexpr const char* kBack = "HUDMenuGOSingle.MenuGOSingle_Button_BackToMenu_Idle";

// Dictionary indexes the peltoSave stand-ins answer.
constexpr float kGlobalStats = 3;
constexpr float kLevelVariables = 4;
constexpr float kPlayer1 = 5;
constexpr float kRunningVariables = 6;

// The results screen of a single game: the container, both buttons with
// labels and Selected forms, the two high-score containers and the share
// block.
std::string ResultsTemplate() {
    // The container comes first in the text because the components added below name it as their
    // parent.
    std::string text = "component Container container\nsize 1 1\n";
    for (const char* name : {"MenuGOSingle_Button_Text_Idle_restart", "MenuGOSingle_Button_Text_Selected_restart",
                             "MenuGOSingle_Label_Text_Idle_restart", "MenuGOSingle_Label_Text_Selected_restart",
                             "MenuGOSingle_Button_BackToMenu_Idle", "MenuGOSingle_Button_BackToMenu_Selected",
                             "MenuGOSingle_Label_BackToMenu_Idle", "MenuGOSingle_Label_BackToMenu_Selected",
                             "CommonTablet_Container_HighScore", "MenuGOSingle_Container_High_Score",
                             "CommonTablet_Button_EmptyBtn_Idle_sharescore",
                             "CommonTablet_Label_EmptyBtn_Idle_sharescore", "CommonTablet_Container_Facebook"}) {
        text += std::string("component ") + name + " container\nparent Container\nsize 0.2 0.1\n";
    }
    return text;
}

class GameOverAIFlow : public ::testing::Test {
protected:
    GameOverAIFlow() {
        flow.Attach(kGameOver);
        // Stored and session values from the maps below.
        flow.OverridePackage("peltoSave", "getStoredDictionary", [](i32 count, const Value* a, Value* r) {
            // Only the GlobalStats dictionary exists here; other names get nil.
            r[0] = count > 0 && Text(a[0]) == "GlobalStats" ? N(kGlobalStats) : OVXX::kNil;
            return 1;
        });
        flow.OverridePackage("peltoSave", "getSessionDictionary", [](i32 count, const Value* a, Value* r) {
            const std::string name = count > 0 ? Text(a[0]) : "";
            const bool inLevel = count > 1 && a[1].type == Value::kTypeNumber && a[1].GetNumber() == kLevelVariables;
            // Player1 is found only inside the level dictionary. The way to a score is
            // LevelVariables, answered with 4, then Player1 asked under 4, answered with 5, then
            // nCurrentScore asked under 5.
            r[0] = name == "LevelVariables"       ? N(kLevelVariables)
                   : name == "RunningVariables"   ? N(kRunningVariables)
                   : name == "Player1" && inLevel ? N(kPlayer1)
                                                  : OVXX::kNil;
            return 1;
        });
        flow.OverridePackage("peltoSave", "getStoredNumber", [this](i32 count, const Value* a, Value* r) {
            const std::string key = count > 1 ? Text(a[1]) : "";
            // The key is noted before the lookup, so a question that ends in nil is recorded too.
            // The high-score test relies on this to see which key was asked when no best is
            // stored.
            asked.push_back(key);
            const auto it = stored.find(key);
            // A missing best is nil, while a stored best of 0 is the number 0. The model can tell
            // the two apart.
            r[0] = count > 1 && a[0].GetNumber() == kGlobalStats && it != stored.end() ? N(it->second) : OVXX::kNil;
            return 1;
        });
        flow.OverridePackage("peltoSave", "getSessionNumber", [this](i32 count, const Value* a, Value* r) {
            const bool here = count > 1 && a[0].GetNumber() == kPlayer1 && Text(a[1]) == "nCurrentScore";
            // With hasScore off the answer is nil, which is not the same case as a score of 0.
            r[0] = here && hasScore ? N(score) : OVXX::kNil;
            return 1;
        });
        flow.OverridePackage("peltoSave", "getSessionBool", [this](i32 count, const Value* a, Value* r) {
            const bool here = count > 1 && a[0].GetNumber() == kRunningVariables && Text(a[1]) == "bTabletMode";
            r[0] = here ? B(tablet) : OVXX::kNil;
            return 1;
        });
        flow.Tick();
        // The tick above lets the model start; what it traced then is dropped, so tests see only
        // what they cause themselves.
        flow.ClearTrace();
    }

    // Runs the body as the attached model, which allows its methods to be called directly and
    // their results checked without a message. The body gets a new GameOverAI object on every
    // call, so tests set up and check the model's variables by name through flow.SetVar and
    // flow.Var.
    void As(const std::function<void(GameOverAI&)>& body) {
        flow.RunAs(kGameOver, [&] {
            GameOverAI model;
            body(model);
        });
    }
    Value UserHandle() { return flow.Host().H(AIModelManager::kHandleUser, flow.MainUser()); }
    void Instantiate(const std::string& name, const std::string& text) {
        // A failed ASSERT leaves only this helper: the test is marked as failed but its body goes
        // on.
        ASSERT_TRUE(flow.AddHUDTemplate(name, text));
        ScriptTestHost::Scope scope(flow.Host());
        // Template and instance get the same name, so a component is reached as that name, a dot
        // and its own tag, as in "HUDMenuGOSingle.Container".
        flow.Host().Call(Slot::hud_newTemplateInstance, {UserHandle(), S(name.c_str()), S(name.c_str())}, true);
    }
    // Opens no scope of its own, so the caller must hold one, as Looks and SetLooks do.
    Value Component(const std::string& tag) {
        return flow.Host().Call(Slot::hud_getComponent, {UserHandle(), S(tag.c_str())}).results[0];
    }
    // "1" shown, "0" hidden, "-" missing, per tag.
    std::string Looks(const std::vector<std::string>& tags) {
        // The marks follow the order of the tags: two tags, the first shown and the second hidden,
        // give "10". A missing component is sorted out before its visibility is asked, so nil
        // never reaches that call.
        ScriptTestHost::Scope scope(flow.Host());
        std::string looks;
        for (const std::string& tag : tags) {
            const Value c = Component(tag);
            looks += c.type == Value::kTypeNil                                                 ? "-"
                     : flow.Host().Call(Slot::hud_isComponentVisible, {c}).results[0].IsTrue() ? "1"
                                                                                               : "0";
        }
        return looks;
    }
    void SetLooks(const std::vector<std::string>& tags, bool visible) {
        ScriptTestHost::Scope scope(flow.Host());
        for (const std::string& tag : tags) {
            flow.Host().Call(Slot::hud_setComponentVisible, {Component(tag), B(visible)}, true);
        }
    }
    // Finds the text anywhere in a line, so the tests need not give the whole line.
    bool Logged(const std::string& text) {
        for (const std::string& line : flow.Host().LogTexts()) {
            if (line.find(text) != std::string::npos) {
                return true;
            }
        }
        return false;
    }
    // Keeps only the queued messages. Calls that run at once are traced under "now " and have to
    // be read separately.
    Texts Sends() { return flow.TraceTexts("send "); }

    FlowModelHost flow;
    std::map<std::string, float> stored;
    std::vector<std::string> asked;
    bool hasScore = true;
    float score = 0;
    bool tablet = false;
};

}  // namespace

TEST(GameOverAIDeclaration, TablesPassTheCheck) {
    ExpectModelTables<GameOverAI>({0, 12, 16});
}

TEST_F(GameOverAIFlow, ButtonIndexesAndNamesMatch) {
    EXPECT_EQ(flow.Var(kGameOver, "sHUDName"), "s:MenuGOSingle");
    // The restart tags of the single and the multiplayer screen share index 0, so the way back
    // from an index is not unique: getButtonName(0) gives the single screen's tag. Share, empty
    // and nil tags all give -1.
    const struct {
        Value tag;
        float index;
    } tags[] = {{S(kGameOverRestart), 0},
                {S("HUDMenuGOMulti.MenuGOSingle_Button_Text_Idle_restart"), 0},
                {S(kBack), 1},
                {S("HUDMenuGOSingle.MenuGOSingle_Button_Text_Idle_sharescore"), -1},
                {S(""), -1},
                {OVXX::kNil, -1}};
    As([&](GameOverAI& m) {
        for (const auto& t : tags) {
            EXPECT_EQ(m.getButtonIndex(t.tag).GetNumber(), t.index) << Text(t.tag);
        }
        EXPECT_EQ(Text(m.getButtonName(N(0))), kGameOverRestart);
        EXPECT_EQ(Text(m.getButtonName(N(1))), kBack);
        // The text "0" is not taken for the number 0. Whatever is not a known index gives an empty
        // string rather than nil, so the type is checked as well as the text.
        for (const Value other : {N(2), N(-1), OVXX::kNil, S("0")}) {
            const Value name = m.getButtonName(other);
            EXPECT_EQ(name.type, Value::kTypeString);
            EXPECT_EQ(Text(name), "");
        }
    });
}

TEST_F(GameOverAIFlow, OpponentGetsTheOtherResult) {
    As([](GameOverAI& m) {
        const float victory = korvaConstants::kGameResultVictory.GetNumber();
        const float defeat = korvaConstants::kGameResultDefeat.GetNumber();
        const float draw = korvaConstants::kGameResultDraw.GetNumber();
        // Victory and defeat change places and a draw stays a draw. A nil result counts as a draw
        // too, so the opponent always gets a number in these four cases.
        EXPECT_EQ(m.getOpponentResult(N(victory)).GetNumber(), defeat);
        EXPECT_EQ(m.getOpponentResult(N(defeat)).GetNumber(), victory);
        EXPECT_EQ(m.getOpponentResult(N(draw)).GetNumber(), draw);
        EXPECT_EQ(m.getOpponentResult(OVXX::kNil).GetNumber(), draw);
    });
}

TEST_F(GameOverAIFlow, NewHighScoreComparesWithTheStoredBest) {
    // Adding 1 to the single type below only serves to get a game type that is not single.
    const float single = korvaConstants::kGameTypeSingle.GetNumber();
    const struct {
        const char* name;
        float gameType;
        const char* mission;
        bool hasBest;
        float best;
        bool hasScore;
        float score;
        bool expected;
        // The key the model must ask for, or nullptr when it must not ask at all, as with two
        // players. For additional content the mark moves from the front of the mission to the end
        // of the key: "DLC_Mission03" is looked up as "nMission03Score_DLC".
        const char* key;
    } cases[] = {
        {"two players", single + 1, "Mission03", false, 0, true, 500, false, nullptr},
        {"first score of 0", single, "Mission03", false, 0, true, 0, true, "nMission03Score"},
        {"first score without a score", single, "Mission03", false, 0, false, 0, true, "nMission03Score"},
        {"better", single, "Mission03", true, 100, true, 101, true, "nMission03Score"},
        {"equal", single, "Mission03", true, 100, true, 100, false, "nMission03Score"},
        {"worse", single, "Mission03", true, 100, true, 20, false, "nMission03Score"},
        {"no session score", single, "Mission03", true, 100, false, 0, false, "nMission03Score"},
        {"additional content", single, "DLC_Mission03", true, 100, true, 300, true, "nMission03Score_DLC"},
    };
    // With a best of 100, a score of 101 is new, but 100 is not: the comparison is strict. With no
    // best stored the answer is true, even for a score of 0 or none at all. Once there is a best,
    // a missing score loses.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // All cases run on one fixture, so the best and the keys of the case before have to go
        // first.
        stored.clear();
        asked.clear();
        if (c.hasBest) {
            stored[c.key] = c.best;
        }
        hasScore = c.hasScore;
        score = c.score;
        bool result = false;
        As([&](GameOverAI& m) { result = m.isNewHighScore(N(c.gameType), S(c.mission)).IsTrue(); });
        EXPECT_EQ(result, c.expected);
        // Compares the whole list, so a second question to the store, or one under another key,
        // fails the case.
        EXPECT_EQ(asked, c.key != nullptr ? Texts{c.key} : Texts{});
    }
}

TEST_F(GameOverAIFlow, HighScoreBlockFollowsTheTabletFlagAndTheSocialModel) {
    Instantiate("HUDMenuGOSingle", ResultsTemplate());
    const std::vector<std::string> blocks = {"HUDMenuGOSingle.CommonTablet_Container_HighScore",
                                             "HUDMenuGOSingle.MenuGOSingle_Container_High_Score"};
    const std::vector<std::string> share = {"HUDMenuGOSingle.CommonTablet_Button_EmptyBtn_Idle_sharescore",
                                            "HUDMenuGOSingle.CommonTablet_Label_EmptyBtn_Idle_sharescore",
                                            "HUDMenuGOSingle.CommonTablet_Container_Facebook"};
    const struct {
        bool tablet;
        bool newBest;
        bool facebook;
        // Without a new best only the block of the current mode is hidden and the other is left as
        // it was. With tablet off the second block goes, giving "10"; with tablet on the first
        // goes, giving "01". With a new best both stay shown.
        const char* blocks;  // tablet, other (both start shown)
        // The three share components go together: "111" needs both a new best and an attached
        // FacebookAI, and either one alone gives "000".
        const char* share;
    } cases[] = {
        // FacebookAI stays on the user once attached.
        {false, false, false, "10", "000"}, {true, false, false, "01", "000"}, {false, true, false, "11", "000"},
        {true, true, false, "11", "000"},   {true, true, true, "11", "111"},   {false, false, true, "10", "000"},
        {false, true, true, "11", "111"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.tablet) + std::to_string(c.newBest) + std::to_string(c.facebook));
        // The cases that expect no FacebookAI come first in the table, since nothing here takes it
        // off again. A new case without it belongs before the first one that attaches it.
        if (c.facebook && flow.Instance("FacebookAI") == nullptr) {
            ASSERT_NE(flow.Attach("FacebookAI"), nullptr);
        }
        tablet = c.tablet;
        // Everything is shown again before each call. A hidden component was thus hidden by this
        // call and not by an earlier case.
        SetLooks(blocks, true);
        SetLooks(share, true);
        flow.ClearTrace();
        As([&](GameOverAI& m) { m.showHighScore(B(c.newBest)); });
        EXPECT_EQ(Looks(blocks), c.blocks);
        EXPECT_EQ(Looks(share), c.share);
        // The sound depends on the new best alone, neither on the tablet flag nor on the social
        // model.
        EXPECT_EQ(Sends(), c.newBest ? Texts{"send u0 MusicAI.onPlaySound(s:NewHighScore)"} : Texts{});
    }
}

TEST_F(GameOverAIFlow, HighScoreBlockWithoutItsComponentsOnlyPlaysTheSound) {
    // No template has been put up, so every component the method looks for is missing. The sound
    // must still be sent, and nothing besides it.
    As([](GameOverAI& m) { m.showHighScore(B(true)); });
    EXPECT_EQ(Sends(), (Texts{"send u0 MusicAI.onPlaySound(s:NewHighScore)"}));
}

TEST_F(GameOverAIFlow, HighScorePostPrintsTheScoreInTheText) {
    flow.OverridePackage("peltoTools", "getLocalizedText", [](i32 count, const Value* a, Value* r) {
        const std::string key = count > 0 ? Text(a[0]) : "";
        r[0] = key == "lbl_facebook_high_score_post_title"  ? S("New record")
               : key == "lbl_facebook_high_score_post_text" ? S("$score$ points! Beat $score$.")
                                                            : S(key.c_str());
        return 1;
    });
    flow.Attach("FacebookAI");
    // The fraction shows how the score is turned into text: 1234.75 is cut to 1234, where rounding
    // would give 1235. The text holds $score$ twice, and both places must be filled.
    score = 1234.75f;
    As([](GameOverAI& m) { m.postHighScore(); });
    // The message is traced as it is sent, before the flush. Only the flush below hands it to
    // FacebookAI, whose log lines are then checked.
    EXPECT_EQ(Sends(), (Texts{"send u0 FacebookAI.onPost(s:, s:Korva Siege, s:New record, "
                              "s:1234 points! Beat 1234., s:)"}));
    flow.Flush();
    EXPECT_TRUE(
        Logged("[facebook] FacebookAI.onPost(link: , name: Korva Siege, caption: New record, "
               "description: 1234 points! Beat 1234., picture: )"));
    EXPECT_TRUE(Logged("[facebook] Not enabled, please call onLogin first"));
}

TEST_F(GameOverAIFlow, ResultsOfPlayerOneOnly) {
    // The result comes first and the player second: result 2 for player 1.
    flow.Send(kGameOver, "onInitResultsVariables", {Arg::Number(2), Arg::Number(1)});
    flow.Flush();
    EXPECT_EQ(flow.Var(kGameOver, "nGameResultPlayer1"), "n:2");
    // These calls carry result 1, so one wrongly accepted would turn the kept 2 into 1. The text
    // "1" is among them because it must not pass for player number 1.
    for (const Arg& player : {Arg::Number(2), Arg::Number(0), Arg::Nil(), Arg::Text("1")}) {
        flow.Send(kGameOver, "onInitResultsVariables", {Arg::Number(1), player});
    }
    flow.Flush();
    EXPECT_EQ(flow.Var(kGameOver, "nGameResultPlayer1"), "n:2");
}

TEST_F(GameOverAIFlow, EndGameOverAndPurchaseTellTheirModels) {
    Instantiate("HUDMenuGOSingle", ResultsTemplate());
    flow.Send(kGameOver, "onEndGameOver");
    flow.Send(kGameOver, "onProductPurchased");
    flow.Send(kGameOver, "onEnterButton");
    flow.Send(kGameOver, "onLeaveButton");
    flow.Send(kGameOver, "onMouseOnButton");
    flow.Flush();
    // The five handlers leave two traces between them, one queued message and one call that runs
    // at once. The handlers for entering, leaving and hovering over a button therefore send
    // nothing.
    EXPECT_EQ(Sends(), (Texts{"send u0 MainMenuAI.onRefreshPlayerFaith()"}));
    EXPECT_EQ(flow.TraceTexts("now "),
              (Texts{"now u0 HUDManagerAI.onChangeVisibleStateForHUD(s:HUDMenuGOSingle.Container, b:0)"}));
}

// The way back to the menu rebuilds the menus right after the game over
// ends: the panel is hidden while its handler runs, so that no hide is
// left waiting for a panel already gone.
TEST_F(GameOverAIFlow, EndGameOverHidesThePanelBeforeTheMenusAreRebuilt) {
    // With HUDManagerAI attached the hide is really carried out, so the look of the panel can be
    // checked and not just the trace.
    flow.Attach("HUDManagerAI");
    Instantiate("HUDMenuGOSingle", ResultsTemplate());
    flow.Flush();
    ASSERT_EQ(Looks({"HUDMenuGOSingle.Container"}), "1");
    bool hiddenAtOnce = false;
    flow.Send(kGameOver, "onEndGameOver");
    flow.Flush();
    // Has to be read before the instance is destroyed below. After that Looks would answer "-" for
    // the missing container, and the comparison with "0" would fail.
    hiddenAtOnce = Looks({"HUDMenuGOSingle.Container"}) == "0";
    {
        ScriptTestHost::Scope scope(flow.Host());
        flow.Host().Call(Slot::hud_destroyTemplateInstance, {UserHandle(), S("HUDMenuGOSingle")}, true);
    }
    // Gives a hide that was still waiting the time to run against the panel that is gone, which
    // would log the error checked for below.
    flow.Tick();
    flow.Flush();
    EXPECT_TRUE(hiddenAtOnce);
    EXPECT_FALSE(Logged("Error when try to change visible state"));
    // A hide traced as "send" would be a queued one, which could arrive after the rebuild. None is
    // allowed.
    EXPECT_EQ(flow.TraceTexts("send u0 HUDManagerAI.onChangeVisibleStateForHUD"), Texts{});
}

// The way back to the menu clears the HUD before the game-over state ends.
TEST_F(GameOverAIFlow, EndGameOverAfterTheHUDWasClearedAsksNothing) {
    // No template is put up in this test, which stands for the cleared HUD.
    flow.Send(kGameOver, "onEndGameOver");
    flow.Flush();
    EXPECT_EQ(Sends(), Texts{});
}

TEST_F(GameOverAIFlow, ChangeButtonIndexDeselectsThePreviousButton) {
    Instantiate("HUDMenuGOSingle", ResultsTemplate());
    const std::vector<std::string> restart = {kGameOverRestart,
                                              "HUDMenuGOSingle.MenuGOSingle_Button_Text_Selected_restart"};
    const std::vector<std::string> back = {kBack, "HUDMenuGOSingle.MenuGOSingle_Button_BackToMenu_Selected"};
    EXPECT_EQ(flow.Var(kGameOver, "nIndexButton"), "n:-1");
    // The index and the look are set separately, to start as if restart had been chosen: index 0,
    // its idle form hidden and its selected form shown, which Looks gives as "01".
    flow.SetVar(kGameOver, "nIndexButton", Arg::Number(0));
    As([](GameOverAI& m) { m.setButtonSelected(S(kGameOverRestart), B(true)); });
    EXPECT_EQ(Looks(restart), "01");

    // The same button again keeps its look.
    flow.Send(kGameOver, "onChangeButtonIndex", {Arg::Text(kGameOverRestart)});
    flow.Flush();
    EXPECT_EQ(Looks(restart), "01");

    flow.Send(kGameOver, "onChangeButtonIndex", {Arg::Text(kBack)});
    flow.Flush();
    EXPECT_EQ(flow.Var(kGameOver, "nIndexButton"), "n:1");
    // The index moved from 0 to 1, so restart went back to its idle form: "01" became "10".
    EXPECT_EQ(Looks(restart), "10");
    // Both forms of the back button were shown by the template and still are. The handler changes
    // the look of the button that is left, not of the one now chosen.
    EXPECT_EQ(Looks(back), "11");

    // A nil tag chooses no button: the index returns to -1, and the back button, as the previous
    // one, loses its selected form, so "11" becomes "10".
    flow.Send(kGameOver, "onChangeButtonIndex", {Arg::Nil()});
    flow.Flush();
    EXPECT_EQ(flow.Var(kGameOver, "nIndexButton"), "n:-1");
    EXPECT_EQ(Looks(back), "10");
}

TEST_F(GameOverAIFlow, MultiplayerTreatmentMovesTheFourBoxes) {
    Instantiate("GameOver",
                "component GameOver_ResultsBox_Player1 container\nposition 10 20\nsize 5 5\n"
                "component GameOver_ResultsBox_Player2 container\nposition 10 20\nsize 5 5\n"
                "component TitleBox_Common_Player1 container\nposition 10 20\nsize 5 5\n"
                "component TitleBox_Common_Player2 container\nposition 10 20\nsize 5 5\n"
                "component Other container\nposition 10 20\nsize 5 5\n");
    // Opens its own scope, as Component needs one, and returns x and y as plain floats, so that
    // nothing of the host is kept once the scope closes.
    auto position = [&](const char* tag) {
        ScriptTestHost::Scope scope(flow.Host());
        const auto r = flow.Host().Call(Slot::hud_getComponentPosition, {Component(std::string("GameOver.") + tag)});
        return std::vector<float>{r.results[0].GetNumber(), r.results[1].GetNumber()};
    };
    // All five components have the same position in the template, so the start of one serves for
    // all. "Other" is not among the boxes to move and must still be there at the end.
    const std::vector<float> start = position("Other");
    flow.Send(kGameOver, "onDoSpecificTreatmentForMultiplayerHUD");
    flow.Flush();
    const struct {
        const char* tag;
        float x;
        float y;
    } moves[] = {{"GameOver_ResultsBox_Player1", -47, -10},
                 {"GameOver_ResultsBox_Player2", 0, -10},
                 {"TitleBox_Common_Player1", 0, 6},
                 {"TitleBox_Common_Player2", 50, 6},
                 {"Other", 0, 0}};
    for (const auto& m : moves) {
        const std::vector<float> at = position(m.tag);
        // Compares the distance moved and not a fixed place, with a small margin for float
        // arithmetic. The first results box, for example, must end 47 to the left of its start and
        // 10 less in y.
        EXPECT_NEAR(at[0], start[0] + m.x, 1e-3f) << m.tag;
        EXPECT_NEAR(at[1], start[1] + m.y, 1e-3f) << m.tag;
    }
}

TEST_F(GameOverAIFlow, MultiplayerTreatmentSkipsMissingBoxes) {
    // Only one of the four boxes exists. The three that are missing must not keep it from getting
    // its own move of 50 and 6.
    Instantiate("GameOver", "component TitleBox_Common_Player2 container\nposition 0 0\nsize 5 5\n");
    auto position = [&] {
        ScriptTestHost::Scope scope(flow.Host());
        const auto r =
            flow.Host().Call(Slot::hud_getComponentPosition, {Component("GameOver.TitleBox_Common_Player2")});
        return std::vector<float>{r.results[0].GetNumber(), r.results[1].GetNumber()};
    };
    const std::vector<float> start = position();
    flow.Send(kGameOver, "onDoSpecificTreatmentForMultiplayerHUD");
    flow.Flush();
    const std::vector<float> at = position();
    EXPECT_NEAR(at[0], start[0] + 50.0f, 1e-3f);
    EXPECT_NEAR(at[1], start[1] + 6.0f, 1e-3f);
}

// Every handler, the results screen's included, takes hostile arguments.
TEST_F(GameOverAIFlow, HandlersTakeHostileArguments) {
    // The list of handlers comes from the model itself, so a handler added to its table is swept
    // without a change here.
    flow.SweepHandlers(kGameOver, GameOverAI::GetHandlers());
}
