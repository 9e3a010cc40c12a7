// HUDTipsTutoManager: the tips document, the records it makes, the
// conditions, the choice of a tip and the polling chains.

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>

#include "EngineCore/HighLevel/Game/GamePlayer.h"
#include "EngineCore/HighLevel/Object/Object.h"
#include "TipsTutoHost.h"
#include "support/PNGImage.h"

namespace {

using namespace tips_test;

class TipsTutoSelection : public ::testing::Test {
protected:
    TipsHost h;
};

TipsTutoWriter OneTipPerInput() {
    TipsTutoWriter tips;
    for (const char* input : {"First", "Touch", "PadPC", "PadPS3", "PadXBOX"}) {
        tips.Input(input, std::string("Hud") + input).Tip("T", "InGame", "TIP");
    }
    return tips;
}

}  // namespace

TEST(TipsTutoSelectionLoad, TheInputKindAndPlatformChooseTheElement) {
    struct Case {
        const char* input;
        float os;
        const char* hud;
    };
    for (const Case& c :
         {Case{"kInputTouch", 23, "HudTouch"}, Case{"kInputNone", 23, "HudPadPC"}, Case{"kInputNone", 13, "HudPadPS3"},
          Case{"kInputPad", 5, "HudPadXBOX"}, Case{"kInputPSEye", 23, "HudFirst"}}) {
        SCOPED_TRACE(std::string(c.input) + " " + std::to_string(c.os));
        TipsHost h;
        h.osType = c.os;
        h.SetInput(c.input);
        h.Load(OneTipPerInput());
        EXPECT_EQ(h.Var("sHUDName"), std::string("s:") + c.hud);
        EXPECT_EQ(h.Var("bTipsTutoLoaded"), "b:1");
        EXPECT_EQ(h.Var("bTipsTutoEnable"), "b:1");
    }
}

TEST_F(TipsTutoSelection, LoadFailuresLogAndLeaveNoTips) {
    // onInit ran when the model was attached, with no resource.
    EXPECT_EQ(h.LogCount("HUDTipsTutoManager: cannot load tips tuto settings"), 1);
    EXPECT_EQ(h.Var("bTipsTutoLoaded"), "b:0");
    EXPECT_EQ(h.Var("bTipsTutoEnable"), "b:0");

    TipsTutoWriter mouseOnly;
    mouseOnly.Input("Mouse").Tip("T", "InGame", "TIP");
    h.Load(mouseOnly);
    EXPECT_EQ(h.LogCount("HUDTipsTutoManager: no tips found for input Touch"), 1);
    EXPECT_EQ(h.Var("bTipsTutoLoaded"), "b:0");
    EXPECT_EQ(h.Var("tTipsTutoData"), "t:0");

    // Not loaded: start and set-up do nothing.
    h.flow.ClearTrace();
    h.Send("onStart");
    h.Send("onInitializeHUD");
    h.flow.RunFor(0.1f);
    EXPECT_EQ(h.flow.TraceTexts("send "), Texts{});
    EXPECT_EQ(h.flow.TraceTexts("now "), Texts{});
}

TEST_F(TipsTutoSelection, RecordsHoldTheDocumentInFlatRuns) {
    TipsTutoWriter tips;
    auto& touch = tips.Input("Touch");
    touch.Tip("Rec", "MiniGame", "M", "0x10", "abc")
        .BooleanOnObject("Obj", "Model", "bFlag")
        .TimeOnUser("1", "PlayerAI", "nStamp", "60", "10")
        .Condition({{"ObjectName", "Obj"}, {"AIModel", "M2"}, {"VariableName", "v"}, {"Type", "Weird"}});
    touch.Tip("Second", "UltiLocked", "S", "6", "2").TimeOnObject("Obj", "Model", "nStamp", "60", "10");
    touch.Tip("Rec", "InGame", "R", "6", "1");
    touch.Tip("Odd", "ingame", "O", "6", "1");
    h.Load(tips);
    EXPECT_EQ(h.Items(0, 26), (Texts{"n:26", "s:M",        "n:16",     "nil",     "s:Main",  "s:Light",   "n:1",
                                     "n:3",  "true",       "s:Obj",    "s:Model", "s:bFlag", "s:Boolean", "false",
                                     "s:1",  "s:PlayerAI", "s:nStamp", "s:Time",  "n:60",    "n:10",      "false",
                                     "true", "s:Obj",      "s:M2",     "s:v",     "s:Weird"}));
    // The second record starts at 26; its first condition is a "Time" one.
    EXPECT_EQ(h.Items(26, 16), (Texts{"n:16", "s:S", "n:6", "n:2", "s:Main", "s:Light", "n:2", "n:1", "true", "s:Obj",
                                      "s:Model", "s:nStamp", "s:Time", "n:60", "n:10", "false"}));
    EXPECT_EQ(h.Items(42, 1), Texts{"n:8"});
    EXPECT_EQ(h.Items(50, 8), (Texts{"n:8", "s:O", "n:6", "n:1", "s:Main", "s:Light", "n:3", "n:0"}));
    EXPECT_EQ(h.Var("tTipsTutoData"), "t:58");
    EXPECT_EQ(h.Numbers("tInGameTipsTutoIndex"), Texts{"42"});
    EXPECT_EQ(h.Numbers("tMiniGameTipsTutoIndex"), Texts{"0"});
    EXPECT_EQ(h.Numbers("tLockedTipsTutoIndex"), Texts{"26"});
    // A later tip of the same name takes the name; both indexes keep it.
    EXPECT_EQ(h.flow.Keys(kHUDTipsTutoManager, "htTipsTutoIndexByName").size(), 3u);
    std::string rec;
    std::string zero;
    std::string later;
    h.Run([&](HUDTipsTutoManager& model) {
        rec = Value::Concat(OVXX::S(""),
                            OVXX::hashtable.get(model.GetVariable(OVXX::S("htTipsTutoIndexByName")), OVXX::S("Rec")))
                  .ToString();
        const Value byIndex = model.GetVariable(OVXX::S("htTipsTutoNameByIndex"));
        zero = TextOf(OVXX::hashtable.get(byIndex, OVXX::S("0")));
        later = TextOf(OVXX::hashtable.get(byIndex, OVXX::S("42")));
    });
    EXPECT_EQ(rec, "42");
    EXPECT_EQ(zero, "Rec");
    EXPECT_EQ(later, "Rec");
}

TEST_F(TipsTutoSelection, OversizedDocumentsAreCutWithOneWarningEach) {
    TipsTutoWriter tips;
    auto& touch = tips.Input("Touch");
    auto& first = touch.Tip("Many", "InGame", "M", "6", "1");
    for (int i = 0; i < 40; ++i) {
        first.BooleanOnUser("1", "PlayerAI", "b" + std::to_string(i));
    }
    for (int i = 0; i < 1100; ++i) {
        touch.Tip("T" + std::to_string(i), "InGame", "M", "6", "1");
    }
    h.Load(tips);
    EXPECT_EQ(h.Items(0, 1), Texts{"n:168"});
    EXPECT_EQ(h.Items(7, 1), Texts{"n:32"});
    EXPECT_EQ(h.Numbers("tInGameTipsTutoIndex").size(), 1024u);
    EXPECT_EQ(h.LogCount("more than 32 conditions"), 1);
    EXPECT_EQ(h.LogCount("more than 1024 tips"), 1);
}

namespace {

// One tip per condition case, each with a single condition.
class TipsTutoSelectionConditions : public TipsTutoSelection {
protected:
    void SetUp() override {
        object = h.flow.AddSceneObject(7);
        h.player->SetScene(object->GetScene());
        h.flow.TagObject(object, "Obj");
        TipsTutoWriter tips;
        auto& touch = tips.Input("Touch");
        touch.Tip("Time", "InGame", "M").TimeOnUser("1", "PlayerAI", "nStamp", "60", "10");
        touch.Tip("TimeMissing", "InGame", "M").TimeOnUser("1", "PlayerAI", "nNone", "60", "10");
        touch.Tip("Flag", "InGame", "M").BooleanOnObject("Obj", "Model", "bFlag");
        touch.Tip("FlagMissing", "InGame", "M").BooleanOnObject("Obj", "Model", "bNone");
        touch.Tip("Other", "InGame", "M")
            .Condition({{"ObjectName", "Obj"}, {"AIModel", "Model"}, {"VariableName", "bFlag"}, {"Type", "boolean"}});
        touch.Tip("Ghost", "InGame", "M").BooleanOnObject("Ghost", "Model", "bFlag");
        touch.Tip("BigUser", "InGame", "M").BooleanOnUser("1e9", "PlayerAI", "bFlag");
        touch.Tip("TextUser", "InGame", "M").BooleanOnUser("x", "PlayerAI", "bFlag");
        touch.Tip("Both", "InGame", "M")
            .BooleanOnObject("Obj", "Model", "bFlag")
            .TimeOnUser("1", "PlayerAI", "nStamp", "60", "10");
        touch.Tip("None", "InGame", "M");
        h.Load(tips);
        h.flow.AnswerVariable("PlayerAI", "nStamp", Arg::Number(5), h.player);
        h.flow.AnswerVariable("PlayerAI", "bFlag", Arg::Boolean(true), h.player);
        h.flow.AnswerVariable("Model", "bFlag", Arg::Boolean(true), object);
        h.Send("onStart");
    }
    float Index(const std::string& name) {
        float index = -1;
        h.Run([&](HUDTipsTutoManager& model) {
            index = OVXX::hashtable.get(model.GetVariable(OVXX::S("htTipsTutoIndexByName")), OVXX::S(name.c_str()))
                        .ToNumber();
        });
        return index;
    }
    bool Holds(const std::string& name) {
        const float index = Index(name);
        bool holds = false;
        h.Run([&](HUDTipsTutoManager& model) {
            const Value result = model.checkTipsConditions(OVXX::N(index));
            holds = result.type == Value::kTypeBoolean && result.GetBoolean();
        });
        return holds;
    }

    Object* object = nullptr;
};

}  // namespace

TEST_F(TipsTutoSelectionConditions, TimeHoldsAfterTheFirstWaitThenAfterTheNormalWait) {
    h.inGameTime = 15.0f;
    EXPECT_FALSE(Holds("Time"));
    h.inGameTime = 15.01f;
    EXPECT_TRUE(Holds("Time"));

    // The tip shown and taken off: the stamp restarts and the normal wait
    // applies from then on.
    h.flow.TraceSlots({Slot::user_setAIVariable});
    h.flow.ClearTrace();
    h.inGameTime = 20.0f;
    h.flow.SetVar(kHUDTipsTutoManager, "nCurrentDisplayedTipsIndex", Arg::Number(Index("Time")));
    h.Run([](HUDTipsTutoManager& model) { model.resetCurrentConditionTime(); });
    EXPECT_EQ(h.flow.TraceTexts("call "), Texts{"call user.setAIVariable(u1, s:PlayerAI, s:nStamp, n:20)"});
    EXPECT_EQ(h.Items(static_cast<int>(Index("Time")) + 15, 1), Texts{"true"});
    h.flow.AnswerVariable("PlayerAI", "nStamp", Arg::Number(20), h.player);
    h.inGameTime = 80.0f;
    EXPECT_FALSE(Holds("Time"));
    h.inGameTime = 80.01f;
    EXPECT_TRUE(Holds("Time"));

    // A stamp never started keeps it false.
    h.flow.AnswerVariable("PlayerAI", "nStamp", Arg::Number(-1), h.player);
    h.inGameTime = 10000.0f;
    EXPECT_FALSE(Holds("Time"));
    // A missing stamp reads nil: the wait counts from 0.
    h.inGameTime = 10.01f;
    EXPECT_TRUE(Holds("TimeMissing"));
}

TEST_F(TipsTutoSelectionConditions, BooleanHoldsOnTrueOnlyAndMissingTargetsNever) {
    struct Case {
        Arg flag;
        bool holds;
    };
    for (const Case& c : {Case{Arg::Boolean(true), true}, Case{Arg::Boolean(false), false}, Case{Arg::Number(1), false},
                          Case{Arg::Text("true"), false}}) {
        h.flow.AnswerVariable("Model", "bFlag", c.flag, object);
        EXPECT_EQ(Holds("Flag"), c.holds) << c.flag.text << c.flag.number;
    }
    h.flow.AnswerVariable("Model", "bFlag", Arg::Boolean(true), object);
    h.inGameTime = 100.0f;
    EXPECT_TRUE(Holds("Both"));
    EXPECT_TRUE(Holds("None"));
    for (const char* never : {"FlagMissing", "Other", "Ghost", "BigUser", "TextUser"}) {
        EXPECT_FALSE(Holds(never)) << never;
    }
    // The first failing condition decides.
    h.flow.AnswerVariable("Model", "bFlag", Arg::Boolean(false), object);
    EXPECT_FALSE(Holds("Both"));
}

TEST_F(TipsTutoSelectionConditions, TargetsAreResolvedOnceAtStart) {
    EXPECT_EQ(h.flow.Keys(kHUDTipsTutoManager, "htObjectsByName"), (Texts{"Obj", "Ghost"}));
    Texts users = h.flow.Keys(kHUDTipsTutoManager, "htUsersByNumber");
    std::sort(users.begin(), users.end());
    EXPECT_EQ(users, (Texts{"1", "1e9", "x"}));
    EXPECT_EQ(h.flow.TraceTexts("send u0 HUDTipsTutoManager.onChangeGameState"),
              Texts{"send u0 HUDTipsTutoManager.onChangeGameState(n:0)"});
}

namespace {

// In-game tips on flags of user 1 ("PlayerAI".bA, bB, bC), a mini-game
// pair, and "Shown", a tip no poll selects.
class TipsTutoSelectionChoice : public TipsTutoSelection {
protected:
    void SetUp() override {
        TipsTutoWriter tips;
        auto& touch = tips.Input("Touch");
        touch.Tip("A5", "InGame", "M", "6", "5").BooleanOnUser("1", "PlayerAI", "bA");
        touch.Tip("B5", "InGame", "M", "6", "5").BooleanOnUser("1", "PlayerAI", "bB");
        touch.Tip("C4", "InGame", "M", "6", "4").BooleanOnUser("1", "PlayerAI", "bC");
        touch.Tip("Mini1", "MiniGame", "M", "6", "1");
        touch.Tip("MiniAny", "MiniGame", "M", "6");
        touch.Tip("Shown", "Other", "M", "6", "0");
        h.Load(tips);
        for (const char* flag : {"bA", "bB", "bC"}) {
            Flag(flag, false);
        }
        h.Send("onStart");
    }
    void Flag(const char* flag, bool on) { h.flow.AnswerVariable("PlayerAI", flag, Arg::Boolean(on), h.player); }
    float Index(const std::string& name) {
        float index = -1;
        h.Run([&](HUDTipsTutoManager& model) {
            index = OVXX::hashtable.get(model.GetVariable(OVXX::S("htTipsTutoIndexByName")), OVXX::S(name.c_str()))
                        .ToNumber();
        });
        return index;
    }
    std::string Queued() { return NameAt("nNextTipsIndexToDisplay"); }
    std::string Shown() { return NameAt("nCurrentDisplayedTipsIndex"); }
    std::string NameAt(const char* variable) {
        std::string name = "-";
        h.Run([&](HUDTipsTutoManager& model) {
            const Value index = model.GetVariable(OVXX::S(variable));
            name = TextOf(OVXX::hashtable.get(model.GetVariable(OVXX::S("htTipsTutoNameByIndex")),
                                              Value::Concat(OVXX::S(""), index)));
        });
        return name;
    }
    Texts Posts() {
        Texts posts;
        for (const std::string& line : h.flow.TraceTexts("post ")) {
            if (line.find(kHUDTipsTutoManager) != std::string::npos) {
                posts.push_back(line);
            }
        }
        return posts;
    }
    void Select(const char* table) {
        h.Run([&](HUDTipsTutoManager& model) { model.selectTipsToDisplay(model.GetVariable(OVXX::S(table))); });
    }
};

}  // namespace

TEST_F(TipsTutoSelectionChoice, TheLowestPriorityWinsAndTiesKeepTheQueuedTip) {
    h.flow.SetVar(kHUDTipsTutoManager, "nCurrentDisplayedTipsIndex", Arg::Number(Index("Shown")));
    Select("tInGameTipsTutoIndex");
    EXPECT_EQ(Queued(), "");
    EXPECT_EQ(h.Var("nNextTipsIndexToDisplay"), "n:-1");

    // Both 5s hold: the earlier one is queued, and stays.
    Flag("bA", true);
    Flag("bB", true);
    Select("tInGameTipsTutoIndex");
    EXPECT_EQ(Queued(), "A5");
    h.flow.SetVar(kHUDTipsTutoManager, "nNextTipsIndexToDisplay", Arg::Number(Index("B5")));
    Select("tInGameTipsTutoIndex");
    EXPECT_EQ(Queued(), "B5");
    // A 4 replaces a queued 5.
    Flag("bC", true);
    Select("tInGameTipsTutoIndex");
    EXPECT_EQ(Queued(), "C4");
    // The choice waits while a tip is on screen.
    h.flow.Tick(0.0f);
    EXPECT_EQ(h.State(), "idle");
    EXPECT_EQ(Shown(), "Shown");

    // A tip without Priority (nor conditions) beats a positive one.
    h.flow.SetVar(kHUDTipsTutoManager, "nNextTipsIndexToDisplay", Arg::Number(-1));
    Select("tMiniGameTipsTutoIndex");
    EXPECT_EQ(Queued(), "MiniAny");
}

TEST_F(TipsTutoSelectionChoice, WithNothingOnScreenTheChosenTipFadesIn) {
    Flag("bB", true);
    h.flow.SetVar(kHUDTipsTutoManager, "bWillCheckNextCondition", Arg::Boolean(true));
    h.flow.SetVar(kHUDTipsTutoManager, "nNextTipsTutoDuration", Arg::Number(3));
    Select("tInGameTipsTutoIndex");
    EXPECT_EQ(h.Var("bHasToCheckCondition"), "b:1");
    EXPECT_EQ(h.Var("bWillCheckNextCondition"), "b:0");
    EXPECT_EQ(h.Var("nCurrentTipsTutoDuration"), "n:3");
    EXPECT_EQ(h.Var("nNextTipsTutoDuration"), "n:-1");
    h.flow.Tick(0.0f);
    EXPECT_EQ(h.State(), "tipsFadeIn");
    EXPECT_EQ(Shown(), "B5");
    EXPECT_EQ(h.Var("nNextTipsIndexToDisplay"), "n:-1");

    // Nothing queued: logged, no state change.
    h.Run([](HUDTipsTutoManager& model) { model.displayNextTips(); });
    EXPECT_EQ(h.LogCount("Next tips to display incorrect! "), 1);
}

TEST_F(TipsTutoSelectionChoice, PollsRunOneChainPerStateAndRepostThemselves) {
    // onStart's queued state 0 posted the first in-game poll; every poll
    // carries the round it belongs to (0 until a reset).
    EXPECT_EQ(h.Var("nCurrentGameState"), "n:0");
    EXPECT_EQ(Posts(), Texts{"post 4 u0 HUDTipsTutoManager.onCheckInGameCondition(n:0)"});
    h.flow.ClearTrace();
    Flag("bC", true);
    h.flow.RunFor(4.05f);
    EXPECT_EQ(Posts(), Texts{"post 4 u0 HUDTipsTutoManager.onCheckInGameCondition(n:0)"});
    EXPECT_EQ(h.State(), "tipsFadeIn");
    EXPECT_EQ(Shown(), "C4");

    // A change of state while a tip shows fades it out and clears the queue.
    h.flow.SetVar(kHUDTipsTutoManager, "nNextTipsIndexToDisplay", Arg::Number(Index("A5")));
    h.flow.ClearTrace();
    h.Send("onChangeGameState", {Arg::Number(2)});
    h.flow.Tick(0.0f);
    EXPECT_EQ(h.State(), "tipsFadeOut");
    EXPECT_EQ(h.Var("nNextTipsIndexToDisplay"), "n:-1");
    EXPECT_EQ(Posts(), Texts{"post 5 u0 HUDTipsTutoManager.onCheckUltiLockedCondition(n:0)"});
    // The old in-game chain ends at its next run.
    h.flow.ClearTrace();
    h.flow.RunFor(10.05f);
    EXPECT_EQ(Posts(), (Texts{"post 5 u0 HUDTipsTutoManager.onCheckUltiLockedCondition(n:0)",
                              "post 5 u0 HUDTipsTutoManager.onCheckUltiLockedCondition(n:0)"}));

    // The same state again: a second chain, both kept; other states none.
    h.Send("onChangeGameState", {Arg::Number(2)});
    h.Send("onChangeGameState", {Arg::Number(3)});
    h.Send("onChangeGameState", {Arg::Number(2)});
    h.flow.ClearTrace();
    h.flow.RunFor(5.05f);
    EXPECT_EQ(Posts().size(), 3u);
}

TEST_F(TipsTutoSelectionChoice, TheHelpOptionAndDemoModeStopThePolls) {
    Flag("bA", true);
    struct Case {
        const char* name;
        std::map<std::string, bool> stored;
        std::map<std::string, bool> session;
    };
    for (const Case& c : {Case{"off", {{"bHelpInGame", false}}, {}}, Case{"never stored", {}, {}},
                          Case{"demo", {{"bHelpInGame", true}}, {{"bDemoMode", true}}}}) {
        SCOPED_TRACE(c.name);
        h.stored = c.stored;
        h.session = c.session;
        h.Send("onCheckInGameCondition");
        EXPECT_EQ(h.Var("nNextTipsIndexToDisplay"), "n:-1");
        EXPECT_EQ(h.Var("bTipsTutoEnable"), "b:0");
    }
    h.stored = {{"bHelpInGame", true}};
    h.session = {};
    h.Send("onCheckInGameCondition");
    EXPECT_EQ(Shown(), "A5");
    EXPECT_EQ(h.Var("bTipsTutoEnable"), "b:1");

    // Off while the tip shows: hidden at once, and the fade makes no progress.
    h.flow.Tick(0.5f);
    EXPECT_EQ(h.State(), "tipsFadeIn");
    h.flow.TraceSlots({Slot::hud_setComponentVisible});
    h.flow.ClearTrace();
    h.stored = {};
    h.flow.Tick(0.5f);
    EXPECT_EQ(h.flow.TraceTexts("call "), (Texts{"call hud.setComponentVisible(s:TipsTuto.Back, b:0)",
                                                 "call hud.setComponentVisible(s:TipsTuto.Label, b:0)",
                                                 "call hud.setComponentVisible(s:TipsTuto.Main, b:0)",
                                                 "call hud.setComponentVisible(s:TipsTuto.Light, b:0)"}));
    const std::string fade = h.Var("nCurrentFadeTime");
    h.flow.Tick(0.5f);
    EXPECT_EQ(h.Var("nCurrentFadeTime"), fade);
    EXPECT_EQ(h.State(), "tipsFadeIn");
}

TEST_F(TipsTutoSelectionChoice, DisablingRebuildsTheTablesInKeyOrder) {
    h.flow.SetVar(kHUDTipsTutoManager, "nCurrentDisplayedTipsIndex", Arg::Number(Index("A5")));
    h.flow.SetVar(kHUDTipsTutoManager, "nNextTipsIndexToDisplay", Arg::Number(Index("B5")));
    h.Send("onDisableAllTipsTuto");
    EXPECT_EQ(h.Numbers("tInGameTipsTutoIndex"), Texts{});
    EXPECT_EQ(h.Numbers("tMiniGameTipsTutoIndex"), Texts{});
    EXPECT_EQ(h.flow.Keys(kHUDTipsTutoManager, "htTipsTutoDisabled").size(), 6u);
    h.Send("onEnableTipsTuto", {Arg::Text("C4")});
    h.Send("onEnableTipsTuto", {Arg::Text("Unknown")});
    EXPECT_EQ(h.Numbers("tInGameTipsTutoIndex"), Texts{"26"});
    // Disabling leaves the shown and the queued tip alone.
    EXPECT_EQ(Shown(), "A5");
    EXPECT_EQ(Queued(), "B5");

    h.Send("onEnableAllTipsTuto");
    h.Send("onDisableTipsTuto", {Arg::Text("B5")});
    Texts expected;
    for (const std::string& key : h.flow.Keys(kHUDTipsTutoManager, "htTipsTutoIndexByName")) {
        if (key == "A5" || key == "C4") {
            expected.push_back(key == "A5" ? "0" : "26");
        }
    }
    EXPECT_EQ(h.Numbers("tInGameTipsTutoIndex"), expected);
    EXPECT_EQ(h.Numbers("tMiniGameTipsTutoIndex").size(), 2u);
}

TEST_F(TipsTutoSelection, EnteringTheMiniGameRestartsEachWatchedTimeOnce) {
    Object* object = h.flow.AddSceneObject(7);
    h.player->SetScene(object->GetScene());
    h.flow.TagObject(object, "Player1");
    TipsTutoWriter tips;
    auto& touch = tips.Input("Touch");
    touch.Tip("M1", "MiniGame", "M").TimeOnObject("Player1", "PowerManagerAI", "nStamp", "30", "5");
    touch.Tip("M2", "MiniGame", "M").TimeOnObject("Player1", "PowerManagerAI", "nOther", "30", "5");
    touch.Tip("M3", "MiniGame", "M").BooleanOnObject("Player1", "FlagAI", "bFlag");
    touch.Tip("M4", "MiniGame", "M")
        .BooleanOnUser("1", "PlayerAI", "bFlag")
        .TimeOnUser("1", "SecondAI", "nStamp", "30", "5");
    touch.Tip("M5", "MiniGame", "M").TimeOnUser("1", "PlayerAI", "nStamp", "30", "5");
    touch.Tip("M6", "MiniGame", "M");
    touch.Tip("G", "InGame", "M").TimeOnUser("1", "InGameAI", "nStamp", "30", "5");
    h.Load(tips);
    h.Send("onStart");
    h.flow.ClearTrace();
    h.Send("onChangeGameState", {Arg::Number(1)});
    EXPECT_EQ(h.flow.TraceTexts(), (Texts{"send o7 PowerManagerAI.onResetMiniGameTime(s:nStamp)",
                                          "send u1 PlayerAI.onResetMiniGameTime(s:nStamp)",
                                          "post 5 u0 HUDTipsTutoManager.onCheckMiniGameCondition(n:0)"}));
}

TEST_F(TipsTutoSelection, TheSampleDocumentLoadsItsThreeTips) {
    std::ifstream in(ReferencePath("../tools/packbuilder/data/TipsTuto.xml"), std::ios::binary);
    ASSERT_TRUE(in.good());
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    h.flow.AddXMLResource("TipsTuto", text);
    h.Send("onInit");
    EXPECT_EQ(h.Var("bTipsTutoLoaded"), "b:1");
    EXPECT_EQ(h.Var("sHUDName"), "s:TipsTuto");
    EXPECT_EQ(h.Var("sTipsBackGroundName"), "s:TipsBackground");
    EXPECT_EQ(h.Var("sTipsLabelName"), "s:TipsLabel");
    EXPECT_EQ(h.Numbers("tInGameTipsTutoIndex"), (Texts{"0", "8"}));
    EXPECT_EQ(h.Numbers("tMiniGameTipsTutoIndex"), Texts{"24"});
    EXPECT_EQ(h.Items(0, 8), (Texts{"n:8", "s:tip_ingame_welcome", "n:6", "n:5", "s:TipsMainImage", "s:TipsLightImage",
                                    "n:0", "n:0"}));
    EXPECT_EQ(h.Items(8 + 8, 8),
              (Texts{"false", "s:1", "s:PlayerAI", "s:nLastInputReceivedTime", "s:Time", "n:60", "n:20", "false"}));
}

namespace {

// One tip that always holds, shown 6 s, as the sample's welcome tip, and a
// more urgent one that only a request by name shows; the game's start sends
// onStart and, entering its running state, state 0.
class TipsTutoRestart : public TipsTutoSelection {
protected:
    void SetUp() override {
        TipsTutoWriter tips;
        auto& touch = tips.Input("Touch");
        touch.Tip("Welcome", "InGame", "M", "6", "5");
        touch.Tip("Asked", "Story", "A", "3", "1");
        h.Load(tips);
    }
    void StartGame() {
        h.Send("onStart");
        h.Send("onChangeGameState", {Arg::Number(0)});
    }
    // The states in turn, each once.
    static Texts Turns(const Texts& states) {
        Texts turns;
        for (const std::string& state : states) {
            if (turns.empty() || turns.back() != state) {
                turns.push_back(state);
            }
        }
        return turns;
    }
    // The tips' state and the tip on screen every half second of the new
    // game's first 16 s, a quarter second off the polls' whole seconds.
    Texts Timeline() {
        StartGame();
        h.flow.RunFor(0.25f);
        Texts states;
        for (int i = 0; i < 32; ++i) {
            h.flow.RunFor(0.5f);
            const float shown = h.flow.Number(kHUDTipsTutoManager, "nCurrentDisplayedTipsIndex");
            states.push_back(h.State() + (shown == 0.0f ? " Welcome" : shown == 8.0f ? " Asked" : ""));
        }
        return states;
    }
};

}  // namespace

// A restart from any moment of the old game (its polls running, more of
// them after resumes, a tip queued, its game over with the tip fading out
// or frozen in its fade-out) gives the new game the tips of a first game:
// the first poll 4 s after its start, no earlier, and the tip again at the
// later polls (no game-over pause left over).
TEST_F(TipsTutoRestart, ARestartFromAnyMomentGivesTheTipsOfAFirstGame) {
    const Texts first = Timeline();
    // The first poll at 4 s, the tip again at the third (12 s).
    ASSERT_EQ(first[6], "idle");
    ASSERT_EQ(first[7], "tipsFadeIn Welcome");
    ASSERT_EQ(first[19], "idle");
    ASSERT_EQ(first[23], "tipsFadeIn Welcome");
    struct Case {
        const char* name;
        std::function<void(TipsHost&)> oldGame;
    };
    const Case cases[] = {
        {"polling, a tip shown", [](TipsHost& t) { t.flow.RunFor(6.0f); }},
        {"at its start", [](TipsHost& t) { t.flow.RunFor(0.5f); }},
        {"after three resumes",
         [](TipsHost& t) {
             for (int i = 0; i < 3; ++i) {
                 t.Send("onSetPause", {Arg::Boolean(true)});
                 t.flow.RunFor(1.0f);
                 t.Send("onSetPause", {Arg::Boolean(false)});
                 t.Send("onChangeGameState", {Arg::Number(0)});
             }
             t.flow.RunFor(2.0f);
         }},
        // The urgent tip waits for the shown one's fade-out: kept, the new
        // game's first poll would show it.
        {"a tip queued",
         [](TipsHost& t) {
             t.flow.RunFor(1.0f);
             t.Send("onDisplayTipsTuto", {Arg::Text("Welcome")});
             t.Send("onDisplayTipsTuto", {Arg::Text("Asked")});
         }},
        {"the game over, its fade-out done",
         [](TipsHost& t) {
             t.flow.RunFor(5.0f);
             t.Send("onGameOver");
             t.flow.RunFor(3.0f);
         }},
        {"the game over in a fade-out, frozen",
         [](TipsHost& t) {
             t.flow.RunFor(9.5f);
             t.Send("onGameOver");
             t.flow.RunFor(3.0f);
         }},
    };
    // One run of games on the same tips: each row's old game starts after a
    // restart, is left at its moment by a restart, and the new game is
    // watched.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        h.Send("onReset");
        StartGame();
        c.oldGame(h);
        h.Send("onReset");
        EXPECT_EQ(h.State(), "idle");
        const Texts states = Timeline();
        // Nothing before the new game's first poll, the tip at it, then the
        // same turns as in the first game (the host's steps may land a
        // frame apart over the 16 s, so the turns are compared).
        EXPECT_EQ(Texts(states.begin(), states.begin() + 8), Texts(first.begin(), first.begin() + 8));
        EXPECT_EQ(Turns(states), Turns(first));
    }
}
