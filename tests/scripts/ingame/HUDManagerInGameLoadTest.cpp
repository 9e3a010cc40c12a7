// The in-game HUD manager's loading: templates and player configurations,
// the names derived for each HUD, placement and the aspect-ratio
// correction, the refusals and the unload.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "EngineCore/HighLevel/AI/AIModelManager.h"
#include "SDK/OVXXSDK.h"
#include "ingame/HUDManagerInGameAI.h"
#include "scripts/ModelNames.h"
#include "support/FlowModelHost.h"
#include "support/InGameHudConfigWriter.h"

namespace {

using Arg = ScriptTestHost::Arg;
using Texts = std::vector<std::string>;
using ScriptAPI::Slot;
using Value = OVXX::AIVariable;

// The default resource name for UseConfig and the load helpers, so a test with one configuration
// need not name it.
constexpr const char* kConfig = "InGameHUDConfig";
// The key that links the two session stubs: the first returns it and the second answers only when
// it comes back as the first argument.
constexpr float kLoadDebugEnvironment = 12.0f;

// Turns a script value into text with its type in front, so that the number 1 ("n:1"), the text
// "1" ("s:1") and true ("b:1") stay distinct in the comparisons.
std::string Describe(const Value& v) {
    switch (v.type) {
        case Value::kTypeNil:
            return "nil";
        case Value::kTypeBoolean:
            return v.GetBoolean() ? "b:1" : "b:0";
        case Value::kTypeNumber:
            return std::string("n:") + v.ToString();
        case Value::kTypeString:
            return std::string("s:") + v.ToString();
        // Any other type becomes a bare "h", so two such values compare equal whatever they hold.
        default:
            return "h";
    }
}

// Template positions and sizes read back as percents of the parent.
float Pos(float v) {
    // Template positions run from -1 to 1 across the parent: -1 gives 0, 0 gives 50 and 1 gives
    // 100. The tests' 10 therefore reads back as 550, far outside the parent, which does no harm
    // to a comparison.
    return 50.0f * (v + 1.0f);
}
float Size(float v) {
    // A size of 2 spans the whole parent, so 2 gives 100 and 5 gives 250. Unlike a position it has
    // no offset.
    return 50.0f * v;
}

// The host's log lines since the last Clear.
class Log {
public:
    explicit Log(FlowModelHost& flow) : mFlow(flow) {}
    void Clear() { mFrom = mFlow.Host().LogTexts().size(); }
    // Compares whole lines, so a message with anything added before or after it is not counted.
    int Count(const std::string& text) const {
        int n = 0;
        const Texts lines = mFlow.Host().LogTexts();
        for (size_t i = mFrom; i < lines.size(); ++i) {
            n += lines[i] == text ? 1 : 0;
        }
        return n;
    }
    int CountPrefix(const std::string& prefix) const {
        int n = 0;
        const Texts lines = mFlow.Host().LogTexts();
        for (size_t i = mFrom; i < lines.size(); ++i) {
            // Searching from position 0 finds the prefix only at the start of the line.
            n += lines[i].rfind(prefix, 0) == 0 ? 1 : 0;
        }
        return n;
    }
    bool Contains(const std::string& text) const { return Count(text) > 0; }

private:
    // Held by reference, so the host must outlive this object.
    FlowModelHost& mFlow;
    size_t mFrom = 0;
};

// One container per HUD resource; placement templates hold their percent
// containers under "Container".
struct Placement {
    std::string tag;  // without the instance prefix
    float x, y, w, h;
    // Stored as a float like its neighbours but written to the template as a whole number.
    float origin;
};

// Gives the manager nine HUD resources, three placement templates and the sample configuration,
// then fixes the screen ratios. Tests load through LoadTemplate and LoadPlayer, then compare the
// model's own tables (Items and Map), the components made on the user, and the log. Tables and
// components are checked together because a HUD can be recorded without being created.
class HUDManagerInGameLoad : public ::testing::Test {
public:
    void SetUp() override {
        ASSERT_TRUE(flow.SetViewport(1024, 600));
        for (const char* hud :
             {"HUDInGamePowers", "HUDInGameHud", "HUDInGameCenter0", "HUDInGameArcane1", "HUDInGameFeedback1",
              "HUDInGameFeedback2", "HUDInGameScore", "HUDInGameCenterP1", "HUDInGameCenterP2"}) {
            ASSERT_TRUE(flow.AddHUDTemplate(hud, "component Container container\nsize 5 5\nposition 1 1\n")) << hud;
        }
        // The tags follow the pattern placement name without "HUD", "_ContainerPct_", HUD name,
        // then a segment that the manager drops from its lookup key. Center0 is left out on
        // purpose to cover a HUD with no place of its own.
        AddPlacement("HUDInGameSingleTablet", {{"InGameSingleTablet_ContainerPct_Powers_1", 10, 20, 40, 30, 3},
                                               {"InGameSingleTablet_ContainerPct_Hud_2", 50, 60, 20, 10, 4},
                                               {"InGameSingleTablet_ContainerPct_Arcane1_1", 5, 5, 12, 8, 0}});
        // The last part here is the player's tag, so one HUD name can have a place for each
        // player. The Hud container has neither segment nor tag, which covers the shortest form.
        AddPlacement("HUDInGameMulti", {{"InGameMulti_ContainerPct_Score_1_P1", 1, 2, 16, 4, 0},
                                        {"InGameMulti_ContainerPct_Score_1_P2", 3, 4, 24, 6, 0},
                                        {"InGameMulti_ContainerPct_CenterP1_1_P1", 7, 8, 8, 8, 0},
                                        {"InGameMulti_ContainerPct_Hud", 0, 0, 50, 50, 0}});
        AddPlacement("HUDMiniGame", {});
        UseConfig(InGameHudConfigWriter::Sample());
        flow.OverridePackage("peltoSave", "getSessionDictionary", [](i32 count, const Value* a, Value* r) {
            r[0] = count > 0 && a[0] == "DebugConfiguration" ? OVXX::N(kLoadDebugEnvironment) : OVXX::kNil;
            return 1;
        });
        // Captures the fixture, so hideHUD can be changed between two loads in one test.
        flow.OverridePackage("peltoSave", "getSessionBool", [this](i32 count, const Value* a, Value* r) {
            r[0] = OVXX::kNil;
            if (count > 1 && a[0] == kLoadDebugEnvironment && a[1] == "bHideInGameHUD") {
                r[0] = OVXX::B(hideHUD);
            }
            return 1;
        });
        flow.Attach(kHUDManagerInGameAI);
        flow.Tick();
        // Set after the model's first frame, over whatever ratios it has by then. The width factor
        // is then exactly (4/3) / (16/9) = 0.75, not the value of the 1024 by 600 viewport.
        SetRatios(4.0f / 3.0f, 16.0f / 9.0f);
    }

    // Builds the template text from the list, with each entry a child of the root "Container". An
    // empty list still gives a valid placement that has only its root.
    void AddPlacement(const std::string& name, const std::vector<Placement>& containers) {
        std::string text = "component Container container\nsize 100 100\n";
        for (const Placement& p : containers) {
            text += "component " + p.tag + " container\nparent Container\nposition " + std::to_string(p.x) + " " +
                    std::to_string(p.y) + "\nsize " + std::to_string(p.w) + " " + std::to_string(p.h) + "\norigin " +
                    std::to_string(static_cast<int>(p.origin)) + "\n";
        }
        // A failed ASSERT leaves only this helper. The calling test is marked as failed but runs
        // on.
        ASSERT_TRUE(flow.AddHUDTemplate(name, text)) << name;
    }
    // A loaded resource stays cached while a document holds it: a changed
    // configuration mid-set goes under another name.
    void UseConfig(const InGameHudConfigWriter& config, const std::string& name = kConfig) {
        flow.AddXMLResource(name, config.Text());
    }
    // Writes the variables directly and sends no ratio event, so it belongs before a load. To
    // change the ratio of HUDs already placed, send onChangeScreenRatio.
    void SetRatios(float base, float current) {
        flow.SetVar(kHUDManagerInGameAI, "nBaseRatio", Arg::Number(base));
        flow.SetVar(kHUDManagerInGameAI, "nCurrentRatio", Arg::Number(current));
    }

    // The event takes the configuration second and the placement last, unlike this helper. The
    // hide flag also decides whether an unload destroys the placement.
    void LoadTemplate(const std::string& name, const std::string& placement, bool hide = true,
                      const std::string& config = kConfig) {
        flow.Send(kHUDManagerInGameAI, "onLoadTemplate",
                  {Arg::Text(name), Arg::Text(config), Arg::Boolean(hide), Arg::Text(placement)});
        flow.Flush();
    }
    // Players count from 1 here. The template must be loaded first, and it must be the last one
    // registered.
    void LoadPlayer(float player, const std::string& config, const std::string& name) {
        flow.Send(kHUDManagerInGameAI, "onLoadPlayerConfig", {Arg::Number(player), Arg::Text(config), Arg::Text(name)});
        flow.Flush();
    }

    // The items of a table variable, described.
    Texts Items(const std::string& variable) {
        Texts items;
        // The tables belong to the model, so they are read while running as it. The values are
        // turned into text inside the call, and no script handle leaves it.
        flow.RunAs(kHUDManagerInGameAI, [&] {
            HUDManagerInGameAI m;
            const Value t = m.GetVariable(OVXX::S(variable.c_str()));
            const int n = static_cast<int>(OVXX::table.getSize(t).ToNumber());
            for (int i = 0; i < n; ++i) {
                items.push_back(Describe(OVXX::table.getAt(t, OVXX::N(static_cast<float>(i)))));
            }
        });
        return items;
    }
    // The copy is sorted by key, so comparisons do not depend on the order in which the script
    // table holds its entries.
    std::map<std::string, std::string> Map(const std::string& variable) {
        std::map<std::string, std::string> out;
        flow.RunAs(kHUDManagerInGameAI, [&] {
            HUDManagerInGameAI m;
            const Value h = m.GetVariable(OVXX::S(variable.c_str()));
            const int n = static_cast<int>(OVXX::hashtable.getSize(h).ToNumber());
            for (int i = 0; i < n; ++i) {
                // Key and value are fetched by the same position, which pairs them without a
                // lookup by key.
                const Value k = OVXX::hashtable.getKeyAt(h, OVXX::N(static_cast<float>(i)));
                out[k.ToString()] = Describe(OVXX::hashtable.getAt(h, OVXX::N(static_cast<float>(i))));
            }
        });
        return out;
    }

    Value User() { return flow.Host().H(AIModelManager::kHandleUser, flow.MainUser()); }
    bool Has(const std::string& tag) { return flow.Component(tag) != nullptr; }
    // Returns as many numbers as the slot gives: two for a position or size, one for an origin.
    // The scope covers both calls, so the component handle from the first can be passed to the
    // second.
    std::vector<float> Get(Slot slot, const std::string& tag) {
        ScriptTestHost::Scope scope(flow.Host());
        const Value c = flow.Host().Call(Slot::hud_getComponent, {User(), OVXX::S(tag.c_str())}).results[0];
        return flow.Host().Call(slot, {c}).Numbers();
    }
    bool Visible(const std::string& tag) {
        ScriptTestHost::Scope scope(flow.Host());
        const Value c = flow.Host().Call(Slot::hud_getComponent, {User(), OVXX::S(tag.c_str())}).results[0];
        return flow.Host().Call(Slot::hud_isComponentVisible, {c}).results[0].IsTrue();
    }
    float Width(const std::string& tag) { return Get(Slot::hud_getComponentSize, tag)[0]; }

    // Declared before log, which refers to it: members are built in this order and destroyed in
    // reverse.
    FlowModelHost flow;
    Log log{flow};
    bool hideHUD = false;
};

}  // namespace

// Follows one template from the tables through the announcements to the components, then adds a
// player's configuration and repeats the load.
TEST_F(HUDManagerInGameLoad, SingleTemplateRecordsPlacesAndAnnouncesEveryHUD) {
    flow.ClearTrace();
    LoadTemplate("InGameSingle", "HUDInGameSingleTablet");
    // The first entry is the length of this template's record: four header entries and three HUDs
    // make 7. Then come the hide flag, the placement, the placement's name without "HUD", and the
    // HUD prefixes.
    EXPECT_EQ(Items("tTemplateData"), (Texts{"n:7", "b:1", "s:HUDInGameSingleTablet", "s:InGameSingleTablet",
                                             "s:Powers", "s:Hud", "s:Center0"}));
    EXPECT_EQ(Items("tPlayersHUDs"), (Texts{"s:Powers", "s:Hud", "s:Center0"}));
    // One player with an empty tag, so HUD names get no suffix and the placement keys no ending.
    EXPECT_EQ(Items("tPlayersTag"), (Texts{"s:"}));
    EXPECT_EQ(Map("htHUDComponentPrefixByHUDPrefix"),
              (std::map<std::string, std::string>{
                  {"Powers", "s:InGamePowers"}, {"Hud", "s:InGameHud"}, {"Center0", "s:InGameCenter0"}}));
    // The key is the template name and a player number, with 0 for the template's own entry. The
    // value is a position in tPlayersHUDs.
    EXPECT_EQ(Map("htHUDStartIndexByPlayer"), (std::map<std::string, std::string>{{"InGameSingle0", "n:1"}}));
    EXPECT_EQ(flow.Var(kHUDManagerInGameAI, "sCurrentTemplate"), "s:InGameSingle");
    EXPECT_FALSE(Visible("HUDInGameSingleTablet.Container"));

    const Texts sends = flow.TraceTexts("send u0 HUDManagerAI");
    // One announcement per HUD, in loading order, each naming the root container.
    EXPECT_EQ(sends, (Texts{"send u0 HUDManagerAI.onInitInGameComponents(s:Powers.Container)",
                            "send u0 HUDManagerAI.onInitInGameComponents(s:Hud.Container)",
                            "send u0 HUDManagerAI.onInitInGameComponents(s:Center0.Container)"}));
    EXPECT_TRUE(log.Contains("[HUD] HUDManagerInGameAI: Has correctly loaded hud HUDInGamePowers with prefix Powers"));

    // Position and origin copied, the width scaled by base / current.
    EXPECT_EQ(Get(Slot::hud_getComponentPosition, "Powers.Container"), (std::vector<float>{Pos(10), Pos(20)}));
    // 40 * 0.75 = 30 template units. Only the width is corrected; the height on the next line
    // stays at 30.
    EXPECT_NEAR(Width("Powers.Container"), Size(40) * 0.75f, 1e-3f);
    EXPECT_EQ(Get(Slot::hud_getComponentSize, "Powers.Container")[1], Size(30));
    EXPECT_EQ(Get(Slot::hud_getComponentOrigin, "Powers.Container"), (std::vector<float>{3}));
    EXPECT_EQ(Get(Slot::hud_getComponentPosition, "Hud.Container"), (std::vector<float>{Pos(50), Pos(60)}));
    EXPECT_EQ(Get(Slot::hud_getComponentOrigin, "Hud.Container"), (std::vector<float>{4}));
    // Center0 has no percent container: left where its template put it.
    EXPECT_EQ(Get(Slot::hud_getComponentSize, "Center0.Container"), (std::vector<float>{Size(5), Size(5)}));
    EXPECT_TRUE(log.Contains(
        "[HUD] HUDManagerInGameAI: No placement found for HUD InGameSingleTablet. Will not be resize and replace."));

    // Player configuration: "$P" is the player's number.
    LoadPlayer(1, "SingleTouch", "InGameSingle");
    EXPECT_EQ(Items("tPlayersHUDs"), (Texts{"s:Powers", "s:Hud", "s:Center0", "s:Arcane1", "s:Feedback1"}));
    // The record grows in place: 7 and the two new HUDs make 9.
    EXPECT_EQ(Items("tTemplateData")[0], "n:9");
    // Player 1's HUDs begin at position 3, where Arcane1 stands, behind the three from the
    // template.
    EXPECT_EQ(Map("htHUDStartIndexByPlayer").at("InGameSingle1"), "n:3");
    EXPECT_EQ(Get(Slot::hud_getComponentPosition, "Arcane1.Container"), (std::vector<float>{Pos(5), Pos(5)}));

    // The same template again loads nothing more.
    flow.ClearTrace();
    LoadTemplate("InGameSingle", "HUDInGameSingleTablet");
    EXPECT_TRUE(log.Contains("[HUD] HUDManagerInGameAI: Template InGameSingle already registered."));
    EXPECT_EQ(Items("tTemplateData").size(), 9u);
    // An announcement here would mean that HUDs already present were set up a second time.
    EXPECT_EQ(flow.TraceTexts("send u0 HUDManagerAI"), (Texts{}));
}

TEST_F(HUDManagerInGameLoad, PlayerTagsGivePrefixesSuffixesAndPlacementKeys) {
    LoadTemplate("InGameMultiVersus", "HUDInGameMulti");
    EXPECT_EQ(Items("tPlayersTag"), (Texts{"s:P1", "s:P2"}));
    // Score occurs for both players and gets each one's tag. CenterP1 and CenterP2 already carry
    // theirs and keep their names. The shared Hud comes last, without a tag.
    EXPECT_EQ(Items("tPlayersHUDs"), (Texts{"s:ScoreP1", "s:CenterP1", "s:ScoreP2", "s:CenterP2", "s:Hud"}));
    EXPECT_EQ(log.Count("[HUD] HUDManagerInGameAI: HUD Score will have prefix ScoreP1 for player P1"), 1);
    EXPECT_EQ(log.Count("[HUD] HUDManagerInGameAI: HUD Score will have prefix ScoreP2 for player P2"), 1);
    // The renaming line is logged only when a tag is added, so a name that already ends in its tag
    // logs nothing.
    EXPECT_EQ(log.CountPrefix("[HUD] HUDManagerInGameAI: HUD CenterP"), 0);
    // The component prefix comes from the resource, not from the HUD's prefix in the game. The two
    // differ once a tag is added, as Feedback2P2 and InGameFeedback2 show below.
    EXPECT_EQ(Map("htHUDComponentPrefixByHUDPrefix").at("CenterP1"), "s:InGameCenterP1");

    // The segment after the HUD name is dropped from the keys; a tag ending
    // at the HUD name registers from its first underscore.
    EXPECT_EQ(Map("htComponentsName"), (std::map<std::string, std::string>{
                                           {"HUDInGameMulti.InGameMulti_ContainerPct_Score_P1",
                                            "s:HUDInGameMulti.InGameMulti_ContainerPct_Score_1_P1"},
                                           {"HUDInGameMulti.InGameMulti_ContainerPct_Score_P2",
                                            "s:HUDInGameMulti.InGameMulti_ContainerPct_Score_1_P2"},
                                           {"HUDInGameMulti.InGameMulti_ContainerPct_CenterP1_P1",
                                            "s:HUDInGameMulti.InGameMulti_ContainerPct_CenterP1_1_P1"},
                                           {"_ContainerPct_Hud", "s:HUDInGameMulti.InGameMulti_ContainerPct_Hud"}}));
    EXPECT_EQ(Get(Slot::hud_getComponentPosition, "ScoreP2.Container"), (std::vector<float>{Pos(3), Pos(4)}));
    // Player 2's own container is 24 wide against 16 for player 1, so a mix-up of the tags would
    // show in this width.
    EXPECT_NEAR(Width("ScoreP2.Container"), Size(24) * 0.75f, 1e-3f);
    EXPECT_EQ(Get(Slot::hud_getComponentPosition, "CenterP1.Container"), (std::vector<float>{Pos(7), Pos(8)}));
    // "Hud" is shared (no tag) and its container is never found.
    EXPECT_EQ(Get(Slot::hud_getComponentSize, "Hud.Container"), (std::vector<float>{Size(5), Size(5)}));

    // Player 2's configuration takes tag P2: "Feedback$P" gives Feedback2P2.
    LoadPlayer(2, "MultiTouch", "InGameMultiVersus");
    EXPECT_TRUE(log.Contains("[HUD] HUDManagerInGameAI: HUD Feedback2 will have prefix Feedback2P2 for player P2"));
    EXPECT_EQ(Map("htHUDComponentPrefixByHUDPrefix").at("Feedback2P2"), "s:InGameFeedback2");
}

// Each case triggers one refusal and expects its exact line once. The cases share one fixture, so
// each must start from an unloaded manager.
TEST_F(HUDManagerInGameLoad, RefusalsLogTheirLineAndStopTheStep) {
    struct Case {
        const char* name;
        // Takes the fixture as an argument because the table's lambdas capture nothing.
        std::function<void(HUDManagerInGameLoad&)> run;
        const char* line;
    };
    const std::vector<Case> cases = {
        {"no template name", [](HUDManagerInGameLoad& t) { t.LoadTemplate("", "HUDInGameSingleTablet"); },
         "[HUD] HUDManagerInGameAI->onLoadTemplate: Need a template name."},
        {"config missing",
         [](HUDManagerInGameLoad& t) {
             t.flow.Send(kHUDManagerInGameAI, "onLoadTemplate",
                         {Arg::Text("InGameSingle"), Arg::Text("NoConfig"), Arg::Boolean(true), Arg::Text("")});
             t.flow.Flush();
         },
         "[HUD] HUDManagerInGameAI: error trying open xml config NoConfig"},
        {"placement missing", [](HUDManagerInGameLoad& t) { t.LoadTemplate("InGameSingle", "HUDNoPlacement"); },
         "[HUD] HUDManagerInGameAI: error at HUD creation ( HUDNoPlacement )"},
        {"no templates",
         [](HUDManagerInGameLoad& t) {
             // Works on a copy of the sample. The loop has just unloaded everything, so the
             // changed text can go under the usual resource name.
             InGameHudConfigWriter c = InGameHudConfigWriter::Sample();
             c.DropTemplates();
             t.UseConfig(c);
             t.LoadTemplate("InGameSingle", "HUDInGameSingleTablet");
         },
         "[HUD] HUDManagerInGameAI: No template found."},
        {"unknown template", [](HUDManagerInGameLoad& t) { t.LoadTemplate("InGameNone", "HUDInGameSingleTablet"); },
         "[HUD] HUDManagerInGameAI: Template InGameNone not found."},
        {"no NbPlayer",
         [](HUDManagerInGameLoad& t) {
             InGameHudConfigWriter c;
             // The missing value leaves the NbPlayer attribute out altogether. A value that is
             // present but not a number is a different case, covered in the next test.
             c.AddTemplate("InGameSingle", std::nullopt, "InGame").shared = {"Hud"};
             t.UseConfig(c);
             t.LoadTemplate("InGameSingle", "HUDInGameSingleTablet");
         },
         "[HUD] HUDManagerInGameAI: Template InGameSingle has no attribute NbPlayer (required)."},
        {"not the last template",
         [](HUDManagerInGameLoad& t) {
             t.LoadTemplate("InGameSingle", "HUDInGameSingleTablet");
             // Both templates exist in the configuration. The refusal comes from InGameSingle
             // being the one registered last.
             t.LoadPlayer(1, "SingleTouch", "InGameMultiVersus");
         },
         "[HUD] HUDManagerInGameAI.onLoadPlayerConfig: you can only add player config on the last template "
         "registered (InGameSingle)."},
        {"not registered",
         [](HUDManagerInGameLoad& t) {
             // Sets the current template by hand, so that the check for the last template passes
             // and the one for a registered template is reached.
             t.flow.SetVar(kHUDManagerInGameAI, "sCurrentTemplate", Arg::Text("Ghost"));
             t.LoadPlayer(1, "SingleTouch", "Ghost");
         },
         "[HUD] HUDManagerInGameAI: template Ghost not registered, discard config SingleTouch"},
        {"player past the count",
         [](HUDManagerInGameLoad& t) {
             t.LoadTemplate("InGameSingle", "HUDInGameSingleTablet");
             t.LoadPlayer(2, "SingleTouch", "InGameSingle");
         },
         "[HUD] HUDManagerInGameAI: There is only 1 player(s) declared in the current template."},
        {"player twice",
         [](HUDManagerInGameLoad& t) {
             t.LoadTemplate("InGameSingle", "HUDInGameSingleTablet");
             t.LoadPlayer(1, "SingleTouch", "InGameSingle");
             // The first call succeeds and logs no refusal, so the line appears once although the
             // configuration is loaded twice.
             t.LoadPlayer(1, "SingleTouch", "InGameSingle");
         },
         "[HUD] HUDManagerInGameAI: Player 1 already registered for template InGameSingle"},
        {"no player configs",
         [](HUDManagerInGameLoad& t) {
             InGameHudConfigWriter c = InGameHudConfigWriter::Sample();
             // Drops only the player configurations, so the template still loads and the refusal
             // comes from the second step.
             c.DropConfigs();
             t.UseConfig(c);
             t.LoadTemplate("InGameSingle", "HUDInGameSingleTablet");
             t.LoadPlayer(1, "SingleTouch", "InGameSingle");
         },
         "[HUD] HUDManagerInGameAI: No player config found."},
        {"unknown player config",
         [](HUDManagerInGameLoad& t) {
             t.LoadTemplate("InGameSingle", "HUDInGameSingleTablet");
             t.LoadPlayer(1, "SingleKinect", "InGameSingle");
             // The player stays recorded.
             EXPECT_EQ(t.Map("htHUDStartIndexByPlayer").count("InGameSingle1"), 1u);
         },
         "[HUD] HUDManagerInGameAI: Player config SingleKinect not found."},
        {"too many players",
         [](HUDManagerInGameLoad& t) {
             InGameHudConfigWriter c;
             // "1e9" reads as a valid number, so it is not refused but cut down to 4, and the load
             // goes on with four player tags.
             c.AddTemplate("InGameSingle", "1e9", "InGame");
             t.UseConfig(c);
             t.LoadTemplate("InGameSingle", "HUDInGameSingleTablet");
             EXPECT_EQ(t.Items("tPlayersTag").size(), 4u);
         },
         "[HUD] HUDManagerInGameAI: Template InGameSingle has too many players (1e+09), using 4."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The order matters: unload what the last case left, put the sample configuration back,
        // and only then move the log mark, so that only this case's lines are counted.
        flow.Send(kHUDManagerInGameAI, "onUnloadInGameHUDs");
        flow.Flush();
        UseConfig(InGameHudConfigWriter::Sample());
        log.Clear();
        c.run(*this);
        EXPECT_EQ(log.Count(c.line), 1) << c.line;
    }
}

TEST_F(HUDManagerInGameLoad, PartialEffectsAndUnreadableCountsStay) {
    // A template whose content is missing keeps its four header entries.
    LoadTemplate("InGameNone", "HUDInGameSingleTablet");
    EXPECT_EQ(Items("tTemplateData"), (Texts{"n:4", "b:1", "s:HUDInGameSingleTablet", "s:InGameSingleTablet"}));

    // A HUD whose resource is missing (or refused) keeps its prefix.
    InGameHudConfigWriter c;
    // A reference into the writer, so the lines below fill in c's own template. UseConfig has to
    // come after them, as it takes the text as it is at that moment.
    auto& t = c.AddTemplate("InGameOdd", "abc", "InGame");
    t.Player(1, "P1").huds = {"Score"};
    // Neither name gives a HUD: the first has no resource, and the second tries to leave the
    // resource folder.
    t.shared = {"Missing", "../Escape"};
    UseConfig(c, "OddConfig");
    LoadTemplate("InGameOdd", "", true, "OddConfig");
    // "abc" gives no player count, so no tags are recorded and player 1's Score is not loaded
    // either.
    EXPECT_EQ(Items("tPlayersTag"), (Texts{}));
    // The prefix is recorded before the HUD is created and stays when that fails. tPlayersHUDs
    // below takes only HUDs that were made.
    EXPECT_EQ(Map("htHUDComponentPrefixByHUDPrefix").count("Missing"), 1u);
    EXPECT_EQ(Map("htHUDComponentPrefixByHUDPrefix").count("../Escape"), 1u);
    EXPECT_EQ(Items("tPlayersHUDs"), (Texts{}));
    EXPECT_TRUE(log.Contains("[HUD] HUDManagerInGameAI: Template InGameOdd will be created with no HUD placement."));
}

TEST_F(HUDManagerInGameLoad, WithoutPlacementEveryHUDSaysSoOnce) {
    LoadTemplate("InGameSingle", "");
    // Logged once for each of the three HUDs, not once for the template.
    EXPECT_EQ(log.Count("[HUD] HUDManagerInGameAI: No hud placement. Will not be resize and replace."), 3);
    // Without a placement both of its header entries are empty texts but still present, so the HUD
    // names start at the same position as usual.
    EXPECT_EQ(Items("tTemplateData"), (Texts{"n:7", "b:1", "s:", "s:", "s:Powers", "s:Hud", "s:Center0"}));
    EXPECT_EQ(Get(Slot::hud_getComponentSize, "Powers.Container"), (std::vector<float>{Size(5), Size(5)}));
}

TEST_F(HUDManagerInGameLoad, RatioChangesKeepWidthsOnThePlacement) {
    LoadTemplate("InGameSingle", "HUDInGameSingleTablet");
    EXPECT_NEAR(Width("Powers.Container"), Size(30), 1e-3f);
    // At the base ratio itself the factor is 1, so Powers goes from 30 back to the placement's
    // full 40.
    flow.Send(kHUDManagerInGameAI, "onChangeScreenRatio", {Arg::Number(4.0f / 3.0f)});
    flow.Flush();
    // The ratio in force before the event is kept as the old one.
    EXPECT_FLOAT_EQ(flow.Number(kHUDManagerInGameAI, "nOldRatio"), 16.0f / 9.0f);
    EXPECT_NEAR(Width("Powers.Container"), Size(40), 1e-3f);
    EXPECT_NEAR(Width("Hud.Container"), Size(20), 1e-3f);
    // Narrower than the base ratio the layout keeps its widths and shrinks
    // into a centred band of the base ratio; back to wider, it is whole again.
    for (float ratio : {1.6f, 16.0f / 9.0f, 1.25f, 0.6f, 9.0f / 16.0f, 2.0f, 4.0f / 3.0f}) {
        flow.Send(kHUDManagerInGameAI, "onChangeScreenRatio", {Arg::Number(ratio)});
        flow.Flush();
        // The share of the height that the layout may use: 1 at 4/3 or wider, 0.9375 at 1.25 and
        // 0.45 at 0.6.
        const float band = std::min(1.0f, ratio / (4.0f / 3.0f));
        // Above the base ratio the width shrinks: 1.6 gives 40 * 0.8333 = 33.33 and 2.0 gives
        // 26.67. The ratios jump back and forth, so a rounding error carried from one change to
        // the next would build up and show.
        EXPECT_NEAR(Width("Powers.Container"), Size(40) * std::min(1.0f, (4.0f / 3.0f) / ratio), 1e-2f) << ratio;
        EXPECT_NEAR(Get(Slot::hud_getComponentSize, "Powers.Container")[1], Size(30) * band, 1e-2f) << ratio;
        const std::vector<float> at = Get(Slot::hud_getComponentPosition, "Powers.Container");
        EXPECT_NEAR(at[0], Pos(10), 1e-2f) << ratio;
        // The distance from the centre is scaled, not the position itself. Pos(20) is 1050, which
        // is 1000 from the centre, so at 0.6 it becomes 50 + 450 = 500. The horizontal position
        // does not move.
        EXPECT_NEAR(at[1], 50.0f + (Pos(20) - 50.0f) * band, 1e-2f) << ratio;
    }
    // A ratio of 0 (no viewport yet) keeps the widths.
    flow.Send(kHUDManagerInGameAI, "onChangeScreenRatio", {Arg::Number(0.0f)});
    flow.Flush();
    // The last ratio was 4/3, so the full width of 40 must remain. Dividing by the 0 would have
    // ruined it.
    EXPECT_NEAR(Width("Powers.Container"), Size(40), 1e-2f);
    EXPECT_EQ(log.CountPrefix("[HUD] HUDManagerInGameAI: screen ratio 0"), 1);
}

TEST_F(HUDManagerInGameLoad, APortraitScreenPlacesTheLayoutInABandAcrossItsWidth) {
    // Set before the load, so here the band comes from the first placement and not from a ratio
    // event. 0.6 / (4/3) = 0.45.
    SetRatios(4.0f / 3.0f, 0.6f);
    LoadTemplate("InGameSingle", "HUDInGameSingleTablet");
    // The placement's widths, its heights and offsets from the centre times 0.45.
    EXPECT_EQ(Get(Slot::hud_getComponentSize, "Powers.Container"), (std::vector<float>{Size(40), Size(30) * 0.45f}));
    const std::vector<float> at = Get(Slot::hud_getComponentPosition, "Powers.Container");
    EXPECT_NEAR(at[0], Pos(10), 1e-3f);
    EXPECT_NEAR(at[1], 50.0f + (Pos(20) - 50.0f) * 0.45f, 1e-3f);
    EXPECT_NEAR(Get(Slot::hud_getComponentSize, "Hud.Container")[0], Size(20), 1e-3f);
    // A narrow screen is a valid ratio. The warning is kept for values that cannot be used, such
    // as 0.
    EXPECT_EQ(log.CountPrefix("[HUD] HUDManagerInGameAI: screen ratio"), 0);
}

TEST_F(HUDManagerInGameLoad, DebugSettingHidesEveryRoot) {
    // Switched on before the load, because the setting takes effect on each HUD's root as it is
    // loaded.
    hideHUD = true;
    LoadTemplate("InGameSingle", "HUDInGameSingleTablet");
    EXPECT_FALSE(Visible("Powers.Container"));
    EXPECT_FALSE(Visible("Hud.Container"));
    // With the switch off again, the HUDs loaded from now on are visible, which shows that the
    // setting is asked for anew at each load.
    hideHUD = false;
    LoadPlayer(1, "SingleTouch", "InGameSingle");
    EXPECT_TRUE(Visible("Arcane1.Container"));
}

TEST_F(HUDManagerInGameLoad, UnloadDestroysHUDsAndOwnedPlacementsThenANewSetLoads) {
    LoadTemplate("InGameSingle", "HUDInGameSingleTablet", true);
    LoadPlayer(1, "SingleTouch", "InGameSingle");
    // Loaded with the flag false: its placement stays.
    InGameHudConfigWriter c = InGameHudConfigWriter::Sample();
    // Score is shared here and has no tag, so its container is plain "Score.Container", and the
    // name "BoatConfig" keeps it apart from the configuration already loaded.
    c.AddTemplate("BoatMiniGame", "1", "InGame").shared = {"Score"};
    UseConfig(c, "BoatConfig");
    LoadTemplate("BoatMiniGame", "HUDMiniGame", false, "BoatConfig");
    ASSERT_TRUE(Has("Score.Container"));
    ASSERT_TRUE(Has("HUDMiniGame.Container"));
    EXPECT_TRUE(Visible("HUDMiniGame.Container"));

    flow.Send(kHUDManagerInGameAI, "onUnloadInGameHUDs");
    flow.Flush();
    for (const char* tag : {"Powers.Container", "Hud.Container", "Center0.Container", "Arcane1.Container",
                            "Score.Container", "Feedback1.Container", "HUDInGameSingleTablet.Container"}) {
        EXPECT_FALSE(Has(tag)) << tag;
    }
    // The HUDs of both templates are gone, but a placement loaded with the flag false is not the
    // manager's to destroy.
    EXPECT_TRUE(Has("HUDMiniGame.Container"));
    for (const char* name : {"htComponentsName", "htHUDPlacementOpened", "htHUDStartIndexByPlayer",
                             "htTemplateLoadedIndexByName", "htHUDComponentPrefixByHUDPrefix"}) {
        EXPECT_EQ(flow.Var(kHUDManagerInGameAI, name), "ht:0") << name;
    }
    for (const char* name : {"tPlayersHUDs", "tPlayersTag", "tTemplateData"}) {
        EXPECT_EQ(flow.Var(kHUDManagerInGameAI, name), "t:0") << name;
    }
    // Without this reset a later player configuration could still name a template that no longer
    // exists.
    EXPECT_EQ(flow.Var(kHUDManagerInGameAI, "sCurrentTemplate"), "s:");

    UseConfig(InGameHudConfigWriter::Sample());
    LoadTemplate("InGameSingle", "HUDInGameSingleTablet", true);
    EXPECT_TRUE(Has("Powers.Container"));
    // The first record is back at position 0 with its length of 7, so nothing of the old set is
    // left in front of it.
    EXPECT_EQ(Items("tTemplateData")[0], "n:7");
}

TEST_F(HUDManagerInGameLoad, SharedPlacementOpensOnceAndGoesIfEitherOwnsIt) {
    // The first template does not own the placement. The second, below, loads the same one with
    // the flag true.
    LoadTemplate("InGameSingle", "HUDInGameSingleTablet", false);
    InGameHudConfigWriter c = InGameHudConfigWriter::Sample();
    c.AddTemplate("TipsTuto", "1", "").shared = {"Score"};
    UseConfig(c, "TipsConfig");
    flow.TraceSlots({Slot::hud_newTemplateInstance});
    // Clears the instances made by the first load, so only those of the second are counted.
    flow.ClearTrace();
    LoadTemplate("TipsTuto", "HUDInGameSingleTablet", true, "TipsConfig");
    // Only the HUD is made; the placement is reused and hidden.
    const Texts made = flow.TraceTexts("call hud.newTemplateInstance");
    ASSERT_EQ(made.size(), 1u);
    // The empty prefix gives the resource name HUDScore, not HUDInGameScore. No such template is
    // set up here, so this checks the request and not a finished HUD.
    EXPECT_NE(made[0].find("s:HUDScore"), std::string::npos) << made[0];
    EXPECT_FALSE(Visible("HUDInGameSingleTablet.Container"));
    flow.Send(kHUDManagerInGameAI, "onUnloadInGameHUDs");
    flow.Flush();
    // One owner among the two templates is enough for the unload to destroy the placement,
    // whichever of them opened it.
    EXPECT_FALSE(Has("HUDInGameSingleTablet.Container"));
}
