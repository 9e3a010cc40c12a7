// HUDInGame's set-up at game start: the templates and configurations it
// asks the HUD manager for, the per-player tables, the labels and the
// best score.

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "EngineCore/HighLevel/AI/AIModelManager.h"
#include "SDK/OVXXSDK.h"
#include "ingame/HUDInGame.h"
#include "scripts/GameEnums.h"
#include "scripts/ModelNames.h"
#include "support/FlowModelHost.h"
#include "support/InGameHudConfigWriter.h"

namespace {

using Arg = ScriptTestHost::Arg;
using Texts = std::vector<std::string>;
using ScriptAPI::Slot;
using Value = OVXX::AIVariable;

// Handles for the fake save dictionaries. The fakes tell dictionaries apart by number alone, so
// these must stay distinct from each other and from 31 and 32, which are kSetUpLevel plus the
// player's number.
constexpr float kSetUpRunning = 11.0f;
constexpr float kStats = 13.0f;
constexpr float kSetUpLevel = 30.0f;
constexpr float kSingle = 1.0f;

// A value that is not a string gives an empty text, so callers can compare or look up without
// checking the type first.
std::string TextOf(const Value& v) {
    return v.type == Value::kTypeString ? std::string(v.ToString()) : std::string();
}

// Runs HUDInGame on a host whose save and game packages are partly replaced by fakes. The fakes
// read the fixture's fields at each call, so a test changes tablet, demo, mission, inputs or
// stored first and then starts the code that reads them.
class HUDInGameSetUp : public ::testing::Test {
public:
    void SetUp() override {
        // Two forms of call: a name alone gives a top dictionary, a name with a parent gives a
        // player's one. The name comes first and the parent second, so ("Player2", 30) returns 32.
        // Other names return nil.
        flow.OverridePackage("peltoSave", "getSessionDictionary", [](i32 count, const Value* a, Value* r) {
            r[0] = OVXX::kNil;
            if (count > 1 && a[1] == kSetUpLevel) {
                r[0] = a[0] == "Player1"   ? OVXX::N(kSetUpLevel + 1.0f)
                       : a[0] == "Player2" ? OVXX::N(kSetUpLevel + 2.0f)
                                           : r[0];
            } else if (count > 0) {
                r[0] = a[0] == "RunningVariables" ? OVXX::N(kSetUpRunning)
                       : a[0] == "LevelVariables" ? OVXX::N(kSetUpLevel)
                                                  : OVXX::kNil;
            }
            return 1;
        });
        flow.OverridePackage("peltoSave", "getStoredDictionary", [](i32 count, const Value* a, Value* r) {
            r[0] = count > 0 && a[0] == "GlobalStats" ? OVXX::N(kStats) : OVXX::kNil;
            return 1;
        });
        flow.OverridePackage("peltoSave", "getSessionBool", [this](i32 count, const Value* a, Value* r) {
            r[0] = OVXX::kNil;
            if (count > 1 && a[0] == kSetUpRunning) {
                const std::string name = TextOf(a[1]);
                // Within the running dictionary an unlisted name gives false, not nil.
                r[0] = OVXX::B(name == "bTabletMode" ? tablet : name == "bDemoMode" ? demo : false);
            }
            return 1;
        });
        flow.OverridePackage("peltoSave", "getSessionString", [this](i32 count, const Value* a, Value* r) {
            r[0] = count > 1 && a[0] == kSetUpRunning && a[1] == "MissionName" ? OVXX::S(mission.c_str()) : OVXX::kNil;
            // Player 1 chose arcanes 2 and 3, player 2 arcanes 4 and 1.
            if (count > 1 && (a[0] == kSetUpLevel + 1.0f || a[0] == kSetUpLevel + 2.0f)) {
                // Arcane numbers are strings here and differ between slots and players, so a
                // swapped slot or player shows in tSelectedArcane.
                const bool first = a[0] == kSetUpLevel + 1.0f;
                r[0] = a[1] == "nSelectedArcane1"   ? OVXX::S(first ? "2" : "4")
                       : a[1] == "nSelectedArcane2" ? OVXX::S(first ? "3" : "1")
                                                    : OVXX::kNil;
            }
            return 1;
        });
        flow.OverridePackage("peltoSave", "getStoredNumber", [this](i32 count, const Value* a, Value* r) {
            r[0] = OVXX::kNil;
            if (count > 1 && a[0] == kStats) {
                const auto it = stored.find(TextOf(a[1]));
                // A missing key stays nil, which is not the same as a stored 0: the best score
                // shows "---" for the one and "0" for the other.
                if (it != stored.end()) {
                    r[0] = OVXX::N(it->second);
                }
            }
            return 1;
        });
        flow.OverridePackage("korvaGame", "getPlayerInput", [this](i32 count, const Value* a, Value* r) {
            // The id indexes inputs directly, so the first player is 0 here; an id past the end
            // gets 0 as its input type.
            const size_t id = count > 0 ? static_cast<size_t>(a[0].ToNumber()) : 0;
            r[0] = OVXX::N(id < inputs.size() ? inputs[id] : 0.0f);
            r[1] = OVXX::N(0.0f);
            return 2;
        });
        flow.OverridePackage("korvaGame", "getElapsedInGameTime", [this](i32, const Value*, Value* r) {
            // Each read moves the clock on by 1.5, so the stamps in a table tell how many reads
            // were made and in which order.
            clock += 1.5f;
            r[0] = OVXX::N(clock);
            return 1;
        });
        // Attached only after the packages are replaced, so what the model reads from them on
        // attaching or in the first tick comes from the fakes.
        flow.Attach(kHUDInGame);
        flow.Tick();
    }

    // Sends the start event and returns the trace of its handling. The trace is cleared between
    // Send and Flush, so the test's own event and earlier lines are left out.
    Texts Initialize(float type) {
        flow.Send(kHUDInGame, "onInitializeHUD", {Arg::Number(type)});
        flow.ClearTrace();
        flow.Flush();
        return flow.TraceTexts();
    }
    // Lists a table variable from index 0 as texts. Booleans become b:1 or b:0 and numbers stay
    // bare, unlike in Var, which writes n:0; a value without a text becomes nil.
    Texts Items(const std::string& variable) {
        Texts items;
        flow.RunAs(kHUDInGame, [&] {
            HUDInGame m;
            const Value t = m.GetVariable(OVXX::S(variable.c_str()));
            const int n = static_cast<int>(OVXX::table.getSize(t).ToNumber());
            for (int i = 0; i < n; ++i) {
                const Value v = OVXX::table.getAt(t, OVXX::N(static_cast<float>(i)));
                items.push_back(v.type == Value::kTypeBoolean ? (v.GetBoolean() ? "b:1" : "b:0")
                                                              : std::string(v.ToString() ? v.ToString() : "nil"));
            }
        });
        return items;
    }
    Value User() { return flow.Host().H(AIModelManager::kHandleUser, flow.MainUser()); }
    Value Call(Slot slot, const std::string& tag) {
        ScriptTestHost::Scope scope(flow.Host());
        const Value c = flow.Host().Call(Slot::hud_getComponent, {User(), OVXX::S(tag.c_str())}).results[0];
        return flow.Host().Call(slot, {c}).results[0];
    }
    // Creates components for the model to find. The prefix goes before the names in the template:
    // InGameHud_Container_Pause with prefix Hud is reached as Hud.InGameHud_Container_Pause.
    void Instantiate(const std::string& templateName, const std::string& text, const std::string& prefix) {
        // A failed ASSERT leaves only this helper; the calling test runs on.
        ASSERT_TRUE(flow.AddHUDTemplate(templateName, text));
        ScriptTestHost::Scope scope(flow.Host());
        flow.Host().Call(Slot::hud_newTemplateInstance,
                         {User(), OVXX::S(templateName.c_str()), OVXX::S(prefix.c_str())}, true);
    }
    int FeedbackSends() {
        int n = 0;
        for (const std::string& line : flow.TraceTexts()) {
            n += line.find(".onInitializeFeedbackHUD(") != std::string::npos ? 1 : 0;
        }
        return n;
    }
    // Compares whole lines, so the text must be the complete message, its [HUD] tag included.
    int Logged(const std::string& text) {
        int n = 0;
        for (const std::string& line : flow.Host().LogTexts()) {
            n += line == text ? 1 : 0;
        }
        return n;
    }

    FlowModelHost flow;
    // Tablet mode is the default, so tests of the standard or two-player layouts turn it off
    // before Initialize.
    bool tablet = true;
    bool demo = false;
    std::string mission = "Mission01";
    std::map<std::string, float> stored;
    std::vector<float> inputs{kTouch, kTouch};
    float clock = 0.0f;
};

}  // namespace

// The whole list is compared, so an extra, missing or moved call fails. The player configuration
// names InGameSingle, the template that the line before it loads.
TEST_F(HUDInGameSetUp, SinglePlayerTabletAsksForItsTemplatesInOrder) {
    EXPECT_EQ(
        Initialize(kSingle),
        (Texts{"now u0 HUDManagerInGameAI.onLoadTemplate(s:InGameSingle, s:InGameHUDConfig, b:1, "
               "s:HUDInGameSingleTablet)",
               "now u0 HUDManagerInGameAI.onLoadPlayerConfig(n:1, s:SingleTouch, s:InGameSingle)",
               "send u0 HUDManagerInGameAI.onSetHUDVisible(s:Feedback, b:0)",
               "now u0 HUDManagerInGameAI.onLoadTemplate(s:BoatMiniGameTablet, s:InGameHUDConfig, b:1, "
               "s:HUDMiniGameTablet)",
               "send u0 HUDManagerInGameAI.onSetTemplateVisible(s:BoatMiniGameTablet, b:0)",
               "post 0 u0 HUDInGameMiniGameBoat_PopUp.onInitialize()",
               "post 0 u0 HUDKinectValidateButtonAI.onInitialize()", "send u0 HUDTipsTutoManager.onInitializeHUD()",
               "post 0 u0 HUDInGame.onSetObjectiveType(s:Time, s:)"}));
    EXPECT_EQ(flow.Var(kHUDInGame, "bInitialized"), "b:1");
    EXPECT_EQ(flow.Var(kHUDInGame, "bFirstStart"), "b:1");
    // With one player even touch input drops the background; with two players a touch player keeps
    // it.
    EXPECT_EQ(Items("tDisplayNoBackground"), (Texts{"b:1"}));
    EXPECT_EQ(Items("tArcaneBackgroundCompName").size(), 4u);
    // No HUD manager model is attached here, so the tag has no component prefix between "Hud." and
    // "_Label_Time".
    EXPECT_EQ(flow.Var(kHUDInGame, "sObjectiveLabelName"), "s:Hud._Label_Time");
    EXPECT_EQ(flow.Var(kHUDInGame, "sBestScorePlayer1Component"), "s:Hud._Label_BestScore");
    EXPECT_EQ(flow.Var(kHUDInGame, "htObjectiveComponentNameByObjective"), "ht:9");

    // A second call is refused.
    EXPECT_EQ(Initialize(kSingle), (Texts{}));
    EXPECT_EQ(Logged("[HUD] HUDInGame already initialized"), 1);
}

// The immediate and queued calls to the HUD manager of one game start.
Texts ManagerCalls(const Texts& trace) {
    Texts calls;
    for (const std::string& line : trace) {
        if (line.find("HUDManagerInGameAI.") != std::string::npos) {
            calls.push_back(line);
        }
    }
    return calls;
}

TEST_F(HUDInGameSetUp, SinglePlayerWithoutTabletLoadsTheStandardLayout) {
    tablet = false;
    // The configuration name joins the number of players and the input type: Single and Pad here,
    // Multi and Touch for two touch players.
    inputs = {kPad};
    EXPECT_EQ(
        ManagerCalls(Initialize(kSingle)),
        (Texts{"now u0 HUDManagerInGameAI.onLoadTemplate(s:InGameSingle, s:InGameHUDConfig, b:1, s:HUDInGameSingle)",
               "now u0 HUDManagerInGameAI.onLoadPlayerConfig(n:1, s:SinglePad, s:InGameSingle)",
               "now u0 HUDManagerInGameAI.onLoadTemplate(s:BoatMiniGame, s:InGameHUDConfig, b:1, s:HUDMiniGame)",
               "send u0 HUDManagerInGameAI.onSetTemplateVisible(s:BoatMiniGame, b:0)"}));
    EXPECT_EQ(Items("tDisplayNoBackground"), (Texts{"b:1"}));
    // Tablet mode lists four background names, the standard layout none.
    EXPECT_EQ(Items("tArcaneBackgroundCompName").size(), 0u);
    EXPECT_EQ(flow.Var(kHUDInGame, "sObjectiveLabelName"), "s:ScoreSingle._Label_Time");
}

// The template is loaded once for both players, then one configuration follows for each, numbered
// from 1.
TEST_F(HUDInGameSetUp, VersusLoadsBothPlayersAndTheirTables) {
    tablet = false;
    const Texts trace = Initialize(kVersus);
    EXPECT_EQ(ManagerCalls(trace),
              (Texts{"now u0 HUDManagerInGameAI.onLoadTemplate(s:InGameMultiVersus, s:InGameHUDConfig, b:1, "
                     "s:HUDInGameMulti)",
                     "now u0 HUDManagerInGameAI.onLoadPlayerConfig(n:1, s:MultiTouch, s:InGameMultiVersus)",
                     "now u0 HUDManagerInGameAI.onLoadPlayerConfig(n:2, s:MultiTouch, s:InGameMultiVersus)"}));
    EXPECT_EQ(trace.size(), 3u);  // no boat, tips or objective events
    EXPECT_EQ(flow.Var(kHUDInGame, "sCurrentObjective"), "s:Time");
    EXPECT_EQ(flow.Var(kHUDInGame, "sCurrentHUDComponentPrefix"), "s:InGameMulti");
    EXPECT_EQ(flow.Var(kHUDInGame, "sCommonHudName"), "s:InGameMultiCommon");
    EXPECT_EQ(flow.Var(kHUDInGame, "sObjectiveLabelName"), "s:MultiCommonVersus._Label_TimeVersus");
    // Touch players keep their background with two players.
    EXPECT_EQ(Items("tDisplayNoBackground"), (Texts{"b:0", "b:0"}));
    EXPECT_EQ(Items("tPlayerInputType"), (Texts{"5", "5"}));

    // Two players' entries in every table; one clock stamp per arcane slot.
    const std::map<std::string, size_t> sizes = {{"tMalusWaveDifficulty", 2},     {"tPlayerHUDName", 2},
                                                 {"tScoreComponents", 10},        {"tMalusWaveComponents", 8},
                                                 {"tTextScoreColor", 6},          {"tSelectedArcane", 4},
                                                 {"tArcaneAvailable", 4},         {"tUltiReady", 4},
                                                 {"tPowersManaCost", 36},         {"tPowersAvailable", 12},
                                                 {"tCursedEffectComponents", 24}, {"tPowerCooldownComponents", 12},
                                                 {"tArcaneBackgroundCompName", 0}};
    // Each filled table holds both players in one list, player 1's half first: 36 mana costs are
    // 18 per player, 12 powers are 6, 10 score components are 5. A changed size therefore moves
    // the place where player 2's entries start.
    for (const auto& [name, size] : sizes) {
        EXPECT_EQ(Items(name).size(), size) << name;
    }
    // Two arcanes for each of two players make four reads of the stepping clock; one read shared
    // by the slots would give equal stamps.
    EXPECT_EQ(Items("tUltiLastIncreaseTime"), (Texts{"1.5", "3", "4.5", "6"}));
}

TEST_F(HUDInGameSetUp, CoOperativeNamesItsCommonLabels) {
    tablet = false;
    inputs = {kPad, kMouse};
    EXPECT_EQ(ManagerCalls(Initialize(kCoop))[0],
              "now u0 HUDManagerInGameAI.onLoadTemplate(s:InGameMultiCoop, s:InGameHUDConfig, b:1, s:HUDInGameMulti)");
    // The flag is set per player: the pad player loses the background, the mouse player keeps it.
    EXPECT_EQ(Items("tDisplayNoBackground"), (Texts{"b:1", "b:0"}));
    EXPECT_EQ(flow.Var(kHUDInGame, "sObjectiveLabelName"), "s:MultiCommonCoop._Label_TimeCoop");
    EXPECT_EQ(flow.Var(kHUDInGame, "sScoreCommonLabel"), "s:MultiCommonCoop._Label_ScoreCoop");
    EXPECT_EQ(flow.Var(kHUDInGame, "sCommonVictoryLabel"), "s:MultiCommonCoop._Label_CoopVictory");
}

// Type 0 is refused, but the mode and the type are already written by then. bInitialized stays
// false and the mana cost table stays empty.
TEST_F(HUDInGameSetUp, NoGameTypeWritesOnlyTheModeAndTheType) {
    EXPECT_EQ(Initialize(0.0f), (Texts{}));
    EXPECT_EQ(Logged("[HUD] HUDInGame.onStart : error with nGameType"), 1);
    EXPECT_EQ(flow.Var(kHUDInGame, "bTabletMode"), "b:1");
    EXPECT_EQ(flow.Var(kHUDInGame, "nGameType"), "n:0");
    EXPECT_EQ(flow.Var(kHUDInGame, "bInitialized"), "b:0");
    EXPECT_EQ(Items("tPowersManaCost").size(), 0u);
}

TEST_F(HUDInGameSetUp, DemoModeDisablesThePauseButton) {
    demo = true;
    // The pause container must exist before Initialize, which looks it up to hide and deactivate
    // it.
    Instantiate("PauseTest", "component InGameHud_Container_Pause container\n", "Hud");
    Initialize(kSingle);
    EXPECT_FALSE(Call(Slot::hud_isComponentVisible, "Hud.InGameHud_Container_Pause").IsTrue());
    EXPECT_FALSE(Call(Slot::hud_isComponentActive, "Hud.InGameHud_Container_Pause").IsTrue());
}

TEST_F(HUDInGameSetUp, BestScoreReadsTheMissionKey) {
    struct Case {
        const char* mission;
        std::map<std::string, float> stored;
        const char* shown;
    };
    // The key is "n", the mission name and "Score": Mission07 gives nMission07Score. A name
    // starting with XDLC_ loses that part and its key ends in _DLC; the second case also stores 1
    // under the plain key, so reading the wrong one would show 1 instead of 56. A stored 0 is
    // shown, and a missing key leaves the template's own text.
    const std::vector<Case> cases = {
        {"Mission07", {{"nMission07Score", 1234.0f}}, "1234"},
        {"XDLC_Mission07", {{"nMission07Score_DLC", 56.0f}, {"nMission07Score", 1.0f}}, "56"},
        {"Mission07", {{"nMission07Score", 0.0f}}, "0"},
        {"Mission07", {}, "---"},
    };
    // These two are set by hand because the label set-up is called directly, without the
    // onInitializeHUD event that writes them.
    flow.SetVar(kHUDInGame, "nGameType", Arg::Number(kSingle));
    flow.SetVar(kHUDInGame, "bTabletMode", Arg::Boolean(true));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mission + std::string(" ") + c.shown);
        mission = c.mission;
        stored = c.stored;
        // A new label starts at "---" for each case, so a score from the case before cannot remain
        // on it.
        Instantiate("BestTest", "component _Label_BestScore label\ntext ---\n", "Hud");
        flow.RunAs(kHUDInGame, [] {
            HUDInGame m;
            m.initScoreAndObjectiveLabels();
        });
        EXPECT_EQ(TextOf(Call(Slot::hud_getLabelText, "Hud._Label_BestScore")), c.shown);
        ScriptTestHost::Scope scope(flow.Host());
        // Removes the instance before the next case creates its own under the same prefix.
        flow.Host().Call(Slot::hud_destroyTemplateInstance, {User(), OVXX::S("Hud")});
    }
}

// Initialize sizes the tables first, and onInitForPlayer then fills player 1's entries: the
// arcanes from dictionary 31, the powers and costs from the manager object.
TEST_F(HUDInGameSetUp, SingleTabletPlayerTakesItsArcanesNameAndAtlases) {
    Initialize(kSingle);
    Object* manager = flow.AddSceneObject(7);
    // The slot must be traced before the event is handled, or the resource loads checked below
    // would leave no lines.
    flow.TraceSlots({Slot::xml_createFromResource});
    flow.ClearTrace();
    flow.Send(kHUDInGame, "onInitForPlayer", {Arg::Number(1), Arg::ObjectRef(manager)});
    flow.Flush();
    EXPECT_EQ(Items("tPlayerHUDName"), (Texts{"InGameSingle"}));
    EXPECT_EQ(Items("tSelectedArcane"), (Texts{"2", "3"}));
    // Each panel's atlas is loaded, then applied, before the next.
    Texts atlases;
    for (const std::string& line : flow.TraceTexts("call xml.createFromResource(")) {
        // Keeps the line from its last string argument on, which is why the expected texts end in
        // a closing bracket.
        atlases.push_back(line.substr(line.rfind("s:")));
    }
    // The score binder's ready indicators read "InGameArcane1" first.
    EXPECT_EQ(atlases, (Texts{"s:InGameArcane1)", "s:InGameArcane1)", "s:InGameArcane2)", "s:InGameTabletCenter)"}));
    EXPECT_EQ(Logged("[HUD] HUDManagerAI: component Arcane1.Container not found"), 1);
    EXPECT_EQ(Logged("[HUD] HUDManagerAI: component TabletCenter.Container not found"), 1);
    // No feedback HUD in tablet mode; a manager without the tables copies
    // nil items.
    EXPECT_EQ(FeedbackSends(), 0);
    // These are one player's shares of the tables: 6 powers, 2 arcanes and 18 costs.
    EXPECT_EQ(Items("tPowersAvailable"), Texts(6, "nil"));
    EXPECT_EQ(Items("tArcaneAvailable"), Texts(2, "nil"));
    EXPECT_EQ(Items("tPowersManaCost"), Texts(18, "nil"));
}

// Player 2's entries start after player 1's: at 1 for names, 2 for arcanes, 6 for powers and 18
// for costs. The entries before that must keep what Initialize put there.
TEST_F(HUDInGameSetUp, VersusPlayerTwoWritesOnlyItsOwnEntries) {
    tablet = false;
    Initialize(kVersus);
    Object* manager = flow.AddSceneObject(8);
    flow.Send(kHUDInGame, "onInitForPlayer", {Arg::Number(2), Arg::ObjectRef(manager)});
    flow.Flush();
    EXPECT_EQ(Items("tPlayerHUDName"), (Texts{"0", "InGameMultiP2"}));
    EXPECT_EQ(Items("tSelectedArcane"), (Texts{"0", "0", "4", "1"}));
    // Outside tablet mode the feedback HUD is set up, once for this player.
    EXPECT_EQ(FeedbackSends(), 1);
    for (const char* part : {"PowersP2", "UltiP2", "CenterP2"}) {
        EXPECT_EQ(Logged(std::string("[HUD] HUDManagerAI: component ") + part + ".Container not found"), 1) << part;
    }
    // Player 1's 18 costs are still the initial 0; player 2's were overwritten with nil items,
    // since this manager object has no tables either.
    Texts costs(18, "0");
    costs.insert(costs.end(), 18, "nil");
    EXPECT_EQ(Items("tPowersManaCost"), costs);
    const Texts available = Items("tPowersAvailable");
    // The powers start as true, so player 1's six show that nothing was copied over them.
    EXPECT_EQ(Texts(available.begin(), available.begin() + 6), Texts(6, "b:1"));
    EXPECT_EQ(Texts(available.begin() + 6, available.end()), Texts(6, "nil"));
}

// Here HUDManagerInGameAI is attached as well, so there is a prefix table to take over; in the
// tests above its calls are only traced.
TEST_F(HUDInGameSetUp, TakesOverTheManagersComponentPrefixes) {
    for (const char* name : {"HUDInGameSingleTablet", "HUDInGamePowers", "HUDInGameHud", "HUDInGameCenter0"}) {
        ASSERT_TRUE(flow.AddHUDTemplate(name, "component Container container\n")) << name;
    }
    flow.AddXMLResource("InGameHUDConfig", InGameHudConfigWriter::Sample().Text());
    flow.Attach("HUDManagerInGameAI");
    flow.Tick();
    Initialize(kSingle);
    // Compares the two key lists in their order as well; the set below then names the keys without
    // depending on that order.
    EXPECT_EQ(flow.Keys(kHUDInGame, "htHUDComponentPrefixByHUDPrefix"),
              flow.Keys("HUDManagerInGameAI", "htHUDComponentPrefixByHUDPrefix"));
    const std::vector<std::string> keys = flow.Keys(kHUDInGame, "htHUDComponentPrefixByHUDPrefix");
    EXPECT_EQ(std::set<std::string>(keys.begin(), keys.end()),
              (std::set<std::string>{"Powers", "Hud", "Center0", "Arcane1", "Feedback1"}));
    // The tag now has the manager's component prefix InGameHud between "Hud." and
    // "_Label_BestScore"; without the manager that part is empty.
    EXPECT_EQ(flow.Var(kHUDInGame, "sBestScorePlayer1Component"), "s:Hud.InGameHud_Label_BestScore");
}
