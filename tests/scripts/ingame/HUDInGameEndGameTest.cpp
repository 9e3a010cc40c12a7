// HUDInGame at the end of a mission: the result titles and the tower-built
// note, continue, the reset's whole trace, and destroy, on the tree its own
// binders name.

#include <gtest/gtest.h>

#include <limits>
#include <regex>
#include <string>
#include <vector>

#include "InGameHUDHost.h"
#include "scripts/GameEnums.h"

using namespace ingame_test;
using OVXX::B;
using OVXX::N;
using OVXX::S;
using ScriptAPI::Slot;

namespace {

// The key under which the session answers below give the tablet flag and the mission name; it is
// what "RunningVariables" returns.
constexpr float kEndGameRunning = 50.0f;

// Session answers for the end of game, beside the host's own.
struct Session {
    bool tablet = false;
    std::string mission = "Mis05";
};

// The answers hold s by reference: a later change to it is seen by the next query, and it must
// still exist whenever the model asks. Queries other than the three handled here get nil.
void AnswerSession(BoundHUDHost& h, Session& s) {
    h.flow.OverridePackage("peltoSave", "getSessionDictionary", [](i32 count, const Value* a, Value* r) {
        r[0] = count > 0 && a[0] == "RunningVariables" ? OVXX::N(kEndGameRunning) : OVXX::kNil;
        return 1;
    });
    h.flow.OverridePackage("peltoSave", "getSessionBool", [&s](i32 count, const Value* a, Value* r) {
        r[0] = count > 1 && a[0] == kEndGameRunning && a[1] == "bTabletMode" ? OVXX::B(s.tablet) : OVXX::kNil;
        return 1;
    });
    h.flow.OverridePackage("peltoSave", "getSessionString", [&s](i32 count, const Value* a, Value* r) {
        r[0] = count > 1 && a[0] == kEndGameRunning && a[1] == "MissionName" ? BoundHUDHost::Joined(s.mission)
                                                                             : OVXX::kNil;
        return 1;
    });
}

// Fills three colours of four numbers each with 10 to 120. Result r starts at entry 4 * r, so
// result 1 reads entries 4 to 7, which are 50, 60, 70 and 80. No two numbers are equal, so a wrong
// offset shows.
void Colours(BoundHUDHost& h) {
    for (int i = 0; i < 12; ++i) {
        h.SetAt("tVictoryLabelColor", i, N(10.0f * float(i + 1)));
    }
}

// The trace with component handles shown as "h".
Texts Calls(BoundHUDHost& h, const std::string& prefix) {
    Texts out;
    for (const std::string& line : h.flow.TraceTexts(prefix)) {
        // Handle numbers depend on what was created before, so they are cut out and a whole line
        // can be compared.
        out.push_back(std::regex_replace(line, std::regex("h:[0-9]+"), "h"));
    }
    return out;
}

// Describes each entry with its type, such as "s:" for text, so text and number entries cannot be
// mistaken for each other.
Texts Items(BoundHUDHost& h, const char* table) {
    Texts out;
    h.As([&](HUDInGame& m) {
        const Value t = m.GetVariable(S(table));
        const int n = static_cast<int>(OVXX::table.getSize(t).ToNumber());
        for (int i = 0; i < n; ++i) {
            out.push_back(InGameHost::Describe(OVXX::table.getAt(t, N(float(i)))));
        }
    });
    return out;
}

// The title is a text key and the player counts from 1, while the tables count from 0.
void EndGame(BoundHUDHost& h, const char* title, float player, float result) {
    h.Send("onEndGame", {Arg::Text(title), Arg::Number(player), Arg::Number(result)});
}

}  // namespace

TEST(HUDInGameEndGame, TitlesTakeTheResultsColourAndAreRecorded) {
    // Result 42 has no colour of its own and takes the one of result 2.
    const struct {
        float result;
        const char* colour;
    } cases[] = {{0, "n:10, n:20, n:30, n:40"},
                 {1, "n:50, n:60, n:70, n:80"},
                 {2, "n:90, n:100, n:110, n:120"},
                 {42, "n:90, n:100, n:110, n:120"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.result);
        BoundHUDHost h;
        Session s;
        AnswerSession(h, s);
        Colours(h);
        h.flow.TraceSlots({Slot::hud_setComponentForegroundColor, Slot::hud_setLabelFont});
        // The tag is taken from the table the binder filled, so the test follows the binder's
        // naming instead of repeating it.
        const std::string title = h.TagAt("tVictoryComponents", 0);
        ASSERT_TRUE(h.Exists(title));
        // The title starts hidden and nearly transparent, so the checks below pass only if the
        // event itself shows it at full opacity.
        h.SetVisible(title, false);
        h.SetOpacity(title, 10.0f);
        h.flow.ClearTrace();
        EndGame(h, "title_won", 1, c.result);
        EXPECT_TRUE(h.Visible(title));
        EXPECT_EQ(h.Opacity(title), 255.0f);
        EXPECT_EQ(h.Text(title), "loc:title_won");
        // The full list is compared, so the colour must be set exactly once.
        EXPECT_EQ(Calls(h, "call hud.setComponentForegroundColor"),
                  (Texts{std::string("call hud.setComponentForegroundColor(h, ") + c.colour + ")"}));
        // Outside tablet mode the font is left alone; the tablet case is in the next test.
        EXPECT_EQ(Calls(h, "call hud.setLabelFont"), (Texts{}));
        // The shown tag is recorded, and it is through this table that continue and reset find
        // what to hide.
        EXPECT_EQ(Items(h, "tComponentToHide"), (Texts{"s:" + title}));
    }
}

TEST(HUDInGameEndGame, CoopWritesTheCommonTitleOnceAndTabletModeSetsTheFont) {
    BoundHUDHost h({kCoop, 2, false});
    Session s;
    s.tablet = true;
    AnswerSession(h, s);
    Colours(h);
    h.flow.TraceSlots({Slot::hud_setLabelFont});
    ASSERT_TRUE(h.flow.AddHUDTemplate("CoopTitle", "component Label label\n"));
    {
        ScriptTestHost::Scope scope(h.flow.Host());
        h.flow.Host().Call(Slot::hud_newTemplateInstance, {h.User(), S("CoopTitle"), S("CoopTitle")}, true);
    }
    const std::string common = "CoopTitle.Label";
    // The label both players share in co-operative play; the title goes there and not into a
    // player's own title.
    h.flow.SetVar(kHUDInGame, "sCommonVictoryLabel", Arg::Text(common));
    h.flow.ClearTrace();
    EndGame(h, "title_won", 2, 0);
    // Player 2's event leaves no trace and records nothing, so the shared title is not written
    // twice when both players get the event.
    EXPECT_EQ(h.flow.TraceTexts(), (Texts{}));
    EXPECT_EQ(Items(h, "tComponentToHide"), (Texts{}));
    EndGame(h, "title_won", 1, 0);
    EXPECT_EQ(h.Text(common), "loc:title_won");
    EXPECT_EQ(Calls(h, "call hud.setLabelFont"), (Texts{"call hud.setLabelFont(h, s:TF2)"}));
    EXPECT_EQ(Items(h, "tComponentToHide"), (Texts{"s:" + common}));
}

TEST(HUDInGameEndGame, TheTowerBuiltNoteNeedsASecondOfTheObjectiveLeft) {
    // With an objective of 300, 250 played leaves 50 and the note may show, while 300 played
    // leaves 0 and it may not. The other rows change one condition at a time: the next mission's
    // name, then the result.
    const struct {
        float played;
        const char* next;
        float result;
        bool note;
    } cases[] = {{250, "MisVersus5", 1, true},
                 {300, "MisVersus5", 1, false},
                 {250, "MisVersus1b", 1, true},
                 {250, "MisVersus2", 1, false},
                 {250, "MisVersus5", 0, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.next) + " " + std::to_string(c.played));
        BoundHUDHost h({kVersus, 2, false});
        Session s;
        AnswerSession(h, s);
        Colours(h);
        // Both values belong to other models and are answered here, before the event that reads
        // them.
        h.flow.AnswerVariable("MainAI", "sNextMissionName", Arg::Text(c.next));
        h.flow.AnswerVariable("MissionManagerAI", "nObjective", Arg::Number(300));
        h.flow.SetVar(kHUDInGame, "nTotalTimePlayed", Arg::Number(c.played));
        const std::string title = h.TagAt("tVictoryComponents", 1);
        const std::string note = h.TagAt("tTowerBuiltComponents", 1);
        ASSERT_TRUE(h.Exists(note));
        h.SetVisible(note, false);
        EndGame(h, "title_lost", 2, c.result);
        // The title is shown in all cases; the note alone depends on the conditions.
        EXPECT_TRUE(h.Visible(title));
        EXPECT_EQ(h.Visible(note), c.note);
        if (c.note) {
            EXPECT_EQ(h.Text(note), "loc:lbl_tower_built");
            // The title is recorded before the note.
            EXPECT_EQ(Items(h, "tComponentToHide"), (Texts{"s:" + title, "s:" + note}));
        } else {
            EXPECT_EQ(Items(h, "tComponentToHide"), (Texts{"s:" + title}));
        }
    }
}

TEST(HUDInGameEndGame, MissingTitlesAreRecordedAndBadPlayersWriteNothing) {
    BoundHUDHost h;
    Session s;
    AnswerSession(h, s);
    // No component has this tag. The event must still record it, so a later hide has to cope with
    // tags that match nothing.
    h.SetAt("tVictoryComponents", 0, S("Ghost.Title"));
    EndGame(h, "title_won", 1, 0);
    EXPECT_EQ(Items(h, "tComponentToHide"), (Texts{"s:Ghost.Title"}));
    // NaN is equal to nothing and fails every ordered comparison, so it needs its own case beside
    // numbers above and below the valid players.
    for (float player : {std::numeric_limits<float>::quiet_NaN(), 7.0f, -3.0f}) {
        EndGame(h, "title_won", player, 0);
    }
    // The single entry is the one from the first event; none of the bad players added another.
    EXPECT_EQ(Items(h, "tComponentToHide").size(), 1u);
}

TEST(HUDInGameEndGame, ContinueHidesBothTitlesOnce) {
    BoundHUDHost h({kVersus, 2, false});
    Session s;
    AnswerSession(h, s);
    EndGame(h, "title_won", 1, 0);
    EndGame(h, "title_lost", 2, 1);
    const std::string first = h.TagAt("tVictoryComponents", 0);
    const std::string second = h.TagAt("tVictoryComponents", 1);
    ASSERT_TRUE(h.Visible(first));
    h.Send("onContinueAfterDestructionScroll");
    EXPECT_FALSE(h.Visible(first));
    EXPECT_FALSE(h.Visible(second));
    EXPECT_EQ(Items(h, "tComponentToHide"), (Texts{}));
    // Shown again by hand: the second continue finds an empty table and must leave the title
    // visible.
    h.SetVisible(first, true);
    h.Send("onContinueAfterDestructionScroll");
    EXPECT_TRUE(h.Visible(first));
}

TEST(HUDInGameEndGame, ResetRunsItsWholeTraceInOrder) {
    BoundHUDHost h;
    Session s;
    AnswerSession(h, s);
    // Gives player 1 a feedback HUD, which is why the expected trace ends with a reset sent to
    // QTEPadFeedback.
    h.Feedback(1, "QTEPadFeedback");
    EndGame(h, "title_won", 1, 0);
    const std::string title = h.TagAt("tVictoryComponents", 0);
    h.flow.TraceSlots({Slot::hud_destroyComponent});
    h.flow.ClearTrace();
    h.Send("onResetCurrentHUDInGame");
    Texts events;
    for (const std::string& line : h.flow.TraceTexts()) {
        // Drops what the queued handlers send in turn. Only a sent onUpdateScore is skipped, so
        // the posted one, which starts with "post 0.5", stays in the list.
        if (line.rfind("send u0 HUDInGame.onUpdateScore", 0) == 0 ||
            line.find("u0 HUDAnimationFactory") != std::string::npos || line.find("u0 MusicAI") != std::string::npos) {
            continue;  // the queued handlers' own work
        }
        if (line.rfind("send ", 0) == 0 || line.rfind("post ", 0) == 0 || line.rfind("now ", 0) == 0 ||
            line.rfind("call ", 0) == 0) {
            events.push_back(line);
        }
    }
    // The score reset is posted with a delay of half a second, while the other messages are sent
    // at once. This is the order for one player.
    const Texts expected = {"post 0.5 u0 HUDInGame.onUpdateScore(n:1, n:0, nil, b:1)",
                            "send u0 HUDInGame.onUpdateMention(n:1, s:)",
                            "send u0 HUDInGame.onResetMultiplier(n:1, n:0, b:1)",
                            "send u0 HUDInGame.onUpdateMultiplier(n:1, n:0)",
                            "send u0 HUDInGameMiniGameBoat_PopUp.onReset()",
                            "send u0 HUDKinectValidateButtonAI.onReset()",
                            "send u0 HUDTipsTutoManager.onReset()",
                            "send u0 HUDMinigameBoatAI.onStop()",
                            "send u0 QTEPadFeedback.onReset()"};
    // Guards the range below. Only the first lines are compared, so further events after these are
    // allowed.
    ASSERT_GE(events.size(), expected.size());
    EXPECT_EQ(Texts(events.begin(), events.begin() + static_cast<long>(expected.size())), expected);
    EXPECT_FALSE(h.Visible(title));
    EXPECT_EQ(Items(h, "tComponentToHide"), (Texts{}));
    EXPECT_EQ(h.flow.Var(kHUDInGame, "sCurrentObjective"), "s:Time");
    EXPECT_EQ(Calls(h, "call hud.destroyComponent"), (Texts{}));
    // The power rings come back full.
    const std::string ring = h.TagAt("tComponentOnPower", 0);
    // The ring is moved off its full position first, so the next check cannot pass on angles left
    // by the binder or the first reset.
    h.SetAngles(ring, 10, 20);
    h.Send("onResetCurrentHUDInGame");
    // From 90 to -270 is 360 degrees, a full ring.
    EXPECT_EQ(h.Angles(ring), (std::vector<float>{90, -270}));
}

TEST(HUDInGameEndGame, VersusResetDestroysBothMalusVoyagers) {
    BoundHUDHost h({kVersus, 2, false});
    Session s;
    AnswerSession(h, s);
    ASSERT_TRUE(h.flow.AddHUDTemplate("MalusTest",
                                      "component MalusVoyager_P1 container\n"
                                      "component MalusVoyager_P2 container\n"));
    {
        ScriptTestHost::Scope scope(h.flow.Host());
        h.flow.Host().Call(Slot::hud_newTemplateInstance, {h.User(), S("MalusTest"), S("HUDInGameMulti")}, true);
    }
    // Makes sure the components are there, so their absence after the reset means they were
    // destroyed.
    ASSERT_TRUE(h.Exists("HUDInGameMulti.MalusVoyager_P1"));
    h.flow.ClearTrace();
    h.Send("onResetCurrentHUDInGame");
    EXPECT_FALSE(h.Exists("HUDInGameMulti.MalusVoyager_P1"));
    EXPECT_FALSE(h.Exists("HUDInGameMulti.MalusVoyager_P2"));
    // One message for each of the two players.
    EXPECT_EQ(h.flow.TraceTexts("post 0.5 u0 HUDInGame.onUpdateScore").size(), 2u);
    EXPECT_EQ(h.flow.TraceTexts("send u0 HUDInGame.onUpdateMultiplier").size(), 2u);
}

TEST(HUDInGameEndGame, AScoreBetweenTheResetAndHalfASecondLaterIsOverwritten) {
    BoundHUDHost h;
    Session s;
    AnswerSession(h, s);
    h.Send("onResetCurrentHUDInGame");
    // The delayed score reset is still waiting at 0.1 seconds, so the 700 is accepted for now.
    h.flow.Tick(0.1f);
    h.Send("onUpdateScore", {Arg::Number(1), Arg::Number(700), Arg::Boolean(true), Arg::Boolean(false)});
    EXPECT_EQ(h.At("tPlayersScore", 0), "n:700");
    // The total is now 0.6 seconds, past the 0.5 of the posted reset, which sets the score back to
    // 0.
    h.flow.RunFor(0.5f);
    EXPECT_EQ(h.At("tPlayersScore", 0), "n:0");
}

TEST(HUDInGameEndGame, DestroyRemovesTheFeedbackModelsStopsTheCompanionsAndUnloads) {
    BoundHUDHost h;
    Session s;
    AnswerSession(h, s);
    h.As([&](HUDInGame& m) {
        // The table is keyed by the name of the model, and that key is what is passed to
        // removeAIModel on destroy.
        OVXX::hashtable.add(m.GetVariable(S("htSpecHUDFeedbackByName")), S("ChallengeAI"), B(true));
    });
    h.flow.TraceSlots({Slot::user_removeAIModel});
    h.flow.ClearTrace();
    h.Send("onDestroy");
    EXPECT_EQ(h.flow.TraceTexts("call user.removeAIModel"), (Texts{"call user.removeAIModel(u0, s:ChallengeAI)"}));
    Texts events;
    for (const std::string& line : h.flow.TraceTexts()) {
        if (line.rfind("now ", 0) == 0 || line.rfind("send ", 0) == 0) {
            events.push_back(line);
        }
    }
    // The companions are stopped with immediate calls before the unload request is sent, so the
    // order of the three lines matters.
    EXPECT_EQ(events, (Texts{"now u0 HUDInGameMiniGameBoat_PopUp.onStop()", "now u0 HUDTipsTutoManager.onStop()",
                             "send u0 HUDManagerInGameAI.onUnloadInGameHUDs()"}));
    EXPECT_EQ(h.flow.Var(kHUDInGame, "sCurrentObjective"), "s:Time");
}

// Counterpart of the test above: with two players there is no immediate stop at all, but the HUDs
// are still unloaded, with a single message.
TEST(HUDInGameEndGame, DestroyInATwoPlayerGameStopsNoCompanion) {
    BoundHUDHost v({kVersus, 2, false});
    v.flow.ClearTrace();
    v.Send("onDestroy");
    EXPECT_EQ(v.flow.TraceTexts("now "), (Texts{}));
    EXPECT_EQ(v.flow.TraceTexts("send u0 HUDManagerInGameAI"),
              (Texts{"send u0 HUDManagerInGameAI.onUnloadInGameHUDs()"}));
}
