// HUDInGame's score binder: the tags it writes per player and layout, the
// co-operative hiding, the score colour, the multiplier arc and the
// mention text height per screen ratio.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EngineCore/HighLevel/AI/AIModelManager.h"
#include "SDK/OVXXSDK.h"
#include "ingame/HUDInGame.h"
#include "scripts/ModelNames.h"
#include "support/FlowModelHost.h"

namespace {

using Arg = ScriptTestHost::Arg;
using Texts = std::vector<std::string>;
using ScriptAPI::Slot;
using Value = OVXX::AIVariable;

// Drives the binders directly inside the attached model and reads back the tables they fill.
// Tables hold tags as text, so a test can check a tag even when no component of that name exists.
class HUDInGameBinding : public ::testing::Test {
public:
    void SetUp() override {
        flow.OverridePackage("peltoSave", "getSessionDictionary", [](i32 count, const Value* a, Value* r) {
            // The longer query is tested first, and count is checked before a[1] is read.
            // "LevelVariables" gives 40, "Player1" under 40 gives 41, and everything else, player
            // 2 included, gives nil.
            r[0] = count > 1 && a[0] == "Player1" && a[1] == 40.0f ? OVXX::N(41.0f)
                   : count > 0 && a[0] == "LevelVariables"         ? OVXX::N(40.0f)
                                                                   : OVXX::kNil;
            return 1;
        });
        // Captures the fixture, so a test that changes arcanes after SetUp changes the next answer
        // too.
        flow.OverridePackage("peltoSave", "getSessionString", [this](i32 count, const Value* a, Value* r) {
            r[0] = OVXX::kNil;
            if (count > 1 && a[0] == 41.0f && !arcanes.empty()) {
                // Any key other than nSelectedArcane1 gets the second entry, so arcanes must hold
                // two entries or none.
                r[0] = a[1] == "nSelectedArcane1" ? OVXX::S(arcanes[0].c_str()) : OVXX::S(arcanes[1].c_str());
            }
            return 1;
        });
        flow.Attach(kHUDInGame);
        flow.Tick();
    }
    // Binds one player's score components outside tablet mode. The order matters: the game type
    // first, then the tables, then the feedback name, because bindScoreComponents builds its tags
    // from all of them.
    void Bind(float type, float player, const std::string& suffix, const std::string& feedback = "") {
        flow.SetVar(kHUDInGame, "nGameType", Arg::Number(type));
        flow.SetVar(kHUDInGame, "bTabletMode", Arg::Boolean(false));
        flow.RunAs(kHUDInGame, [&] {
            HUDInGame m;
            // The tables are set up for two players on the first call only. A second Bind in the
            // same test therefore adds to what the first one wrote.
            if (OVXX::table.getSize(m.GetVariable(OVXX::S("tScoreComponents"))).ToNumber() == 0.0f) {
                m.initPlayerTables(OVXX::N(2.0f));
            }
            // Players count from 1 and table entries from 0, so player 2 writes entry 1.
            OVXX::table.setAt(m.GetVariable(OVXX::S("tPlayersFeedbackHUDName")), OVXX::N(player - 1.0f),
                              OVXX::S(feedback.c_str()));
            m.bindScoreComponents(OVXX::N(player), OVXX::S(suffix.c_str()));
        });
    }
    // Copies a model table into plain texts. An entry without text shows as "nil", which keeps it
    // apart from an entry that holds empty text; numbers come out as their text, such as "32".
    Texts Items(const std::string& variable) {
        Texts items;
        flow.RunAs(kHUDInGame, [&] {
            HUDInGame m;
            const Value t = m.GetVariable(OVXX::S(variable.c_str()));
            const int n = static_cast<int>(OVXX::table.getSize(t).ToNumber());
            for (int i = 0; i < n; ++i) {
                const char* text = OVXX::table.getAt(t, OVXX::N(static_cast<float>(i))).ToString();
                items.push_back(text != nullptr ? text : "nil");
            }
        });
        return items;
    }
    Value User() { return flow.Host().H(AIModelManager::kHandleUser, flow.MainUser()); }
    // A failed ASSERT in here leaves just this helper; the calling test goes on and then fails on
    // its own checks.
    void Instantiate(const std::string& name, const std::string& text, const std::string& prefix) {
        ASSERT_TRUE(flow.AddHUDTemplate(name, text));
        ScriptTestHost::Scope scope(flow.Host());
        flow.Host().Call(Slot::hud_newTemplateInstance, {User(), OVXX::S(name.c_str()), OVXX::S(prefix.c_str())}, true);
    }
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

    // Sets up the tables for the power binders, which Bind does not call. The background table is
    // emptied first, so what a test later reads from entry 0 on was written after that point.
    void Tables() {
        flow.RunAs(kHUDInGame, [] {
            HUDInGame m;
            OVXX::table.empty(m.GetVariable(OVXX::S("tArcaneBackgroundCompName")));
            m.initPlayerTables(OVXX::N(2.0f));
        });
    }
    void Hide(const std::string& tag) {
        ScriptTestHost::Scope scope(flow.Host());
        const Value c = flow.Host().Call(Slot::hud_getComponent, {User(), OVXX::S(tag.c_str())}).results[0];
        flow.Host().Call(Slot::hud_setComponentVisible, {c, OVXX::B(false)});
    }

    FlowModelHost flow;
    // The selected arcanes of slots 1 and 2. Clearing the list makes the session answer nil for
    // both.
    std::vector<std::string> arcanes{"2", "3"};
};

}  // namespace

TEST_F(HUDInGameBinding, VersusPlayerTwoWritesSuffixedScoreTagsAndPlainCentreTags) {
    Bind(2.0f, 2.0f, "_P2", "QTEPadP2");
    const Texts scores = Items("tScoreComponents");
    // Each player owns five entries in a row, so player 2 starts at (2 - 1) * 5 = 5.
    EXPECT_EQ(Texts(scores.begin() + 5, scores.end()),
              (Texts{"MultiScoreP2._Label_Score_P2", "MultiScoreP2._Label_Multiplier_P2",
                     "MultiScoreP2._Label_ScoreMultiplier_P2", "MultiScoreP2._Container_Multiplier_P2",
                     "MultiScoreP2._Label_ScoreMention_P2"}));
    // Binding player 2 alone must leave the five entries of player 1 as the empty text they were
    // set up with.
    EXPECT_EQ(Texts(scores.begin(), scores.begin() + 5), Texts(5, ""));
    // One entry per player here. The centre tags carry P2 in the panel name but not the "_P2"
    // suffix that was passed in.
    EXPECT_EQ(Items("tMentionComponents"), (Texts{"", "CenterP2._Label_Mention"}));
    EXPECT_EQ(Items("tVictoryComponents"), (Texts{"", "CenterP2._Label_Victory"}));
    // Two entries per player, so player 2 has 2 and 3. The panel name is the feedback name given
    // to Bind.
    EXPECT_EQ(Items("tComponentQTELabel")[2], "QTEPadP2._Label_QTEPercentSP1");
    EXPECT_EQ(Items("tComponentQTELabel")[3], "QTEPadP2._Label_QTEPercentSP2");
    const Texts malus = Items("tMalusWaveComponents");
    EXPECT_EQ(malus[7], "MultiMalusP2._Label_Center_LevelMalus_P2");

    // Player 1 without a feedback HUD: the entries match nothing.
    Bind(2.0f, 1.0f, "_P1");
    // With an empty feedback name the tag begins with the dot, so no component can be found by it.
    EXPECT_EQ(Items("tComponentQTELabel")[0], "._Label_QTEPercentSP1");
}

TEST_F(HUDInGameBinding, CoOperativeHidesTheScoreAndKeepsItsColourAndArc) {
    // The components must exist before Bind, since the binder reads the colour from the live label
    // and shapes the live container.
    Instantiate("ScoreTest",
                "component _Label_Score_P1 label\nforeground 204102FF\n"
                "component _Container_Multiplier_P1 container\nshape 2\n",
                "MultiScoreP1");
    Bind(3.0f, 1.0f, "_P1");
    EXPECT_FALSE(Visible("MultiScoreP1._Label_Score_P1"));
    const Texts colour = Items("tTextScoreColor");
    // The foreground 204102FF is read in hexadecimal pairs: 20 is 32, 41 is 65 and 02 is 2. The
    // colour has to be kept even though the label itself is hidden.
    EXPECT_EQ(Texts(colour.begin(), colour.begin() + 3), (Texts{"32", "65", "2"}));
    EXPECT_NEAR(Get(Slot::hud_getComponentShapeEllipseStartAngle, "MultiScoreP1._Container_Multiplier_P1")[0], 85.0f,
                1e-3f);
    EXPECT_NEAR(Get(Slot::hud_getComponentShapeEllipseEndAngle, "MultiScoreP1._Container_Multiplier_P1")[0], 85.0f,
                1e-3f);
    EXPECT_EQ(Items("tMalusWaveComponents")[0], "MultiMalusP1._Container_Center_MalusVoyager_P1");
}

TEST_F(HUDInGameBinding, MentionTextHeightFollowsTheScreenRatio) {
    Instantiate("MentionTest", "component _Label_Mention label\n", "Center");
    struct Case {
        u16 width, height;
        float textHeight;
    };
    // The ratios are about 1.78, 1.77, 1.6 and 1.33. The first two get 75 and the others 50, so
    // 1019x576 shows that a screen slightly narrower than 16:9 still counts as wide.
    for (const Case& c : {Case{1024, 576, 75}, Case{1019, 576, 75}, Case{1024, 640, 50}, Case{800, 600, 50}}) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        // The viewport has to change before Bind, because the height is chosen while binding. The
        // same label is bound again each time, so the third case also proves that 75 is set back
        // to 50.
        ASSERT_TRUE(flow.SetViewport(c.width, c.height));
        Bind(1.0f, 1.0f, "");
        EXPECT_EQ(Get(Slot::hud_getLabelTextHeight, "Center._Label_Mention"), (std::vector<float>{c.textHeight}));
    }
}

TEST_F(HUDInGameBinding, VersusPlayerTwoPowersUseItsPanels) {
    Tables();
    flow.RunAs(kHUDInGame, [] {
        HUDInGame m;
        // This binder takes "P2" without the underscore that the score binder's suffix has.
        m.bindPowerComponents(OVXX::N(2.0f), OVXX::S("P2"));
    });
    // Slot 2, power 3 of player 2 is k = 11, its curse effects 22 and 23.
    EXPECT_EQ(Items("tComponentOnPower")[11], "UltiP2._ContainerPct_SP2On");
    EXPECT_EQ(Items("tLoadFillerComponentsOn")[11], "UltiP2._ContainerPct_SP2On");
    EXPECT_EQ(Items("tLoadFillerComponentsOff")[11], "UltiP2._ProgressPct_SP2");
    EXPECT_EQ(Items("tCursedEffectComponents")[22], "UltiP2._Container_SP2CursedEffect1");
    EXPECT_EQ(Items("tCursedEffectComponents")[23], "UltiP2._Container_SP2CursedEffect2");
    // The index is (player - 1) * 6 + (slot - 1) * 3 + (power - 1). Slot 1, power 2 of player 2 is
    // 6 + 0 + 1 = 7, and slot 2, power 1 is 6 + 3 + 0 = 9.
    EXPECT_EQ(Items("tComponentOnPower")[7], "PowersP2._ContainerPct_A1P2On");
    EXPECT_EQ(Items("tCursedManaComponents")[9], "PowersP2._Container_A2P1CursedLoading");
    // Ultimates keep empty cooldown and curse-loading entries.
    for (int k : {8, 11}) {
        EXPECT_EQ(Items("tPowerCooldownComponents")[k], "") << k;
        EXPECT_EQ(Items("tCursedManaComponents")[k], "") << k;
    }
    // The ready indicator is in the centre panel.
    EXPECT_EQ(Items("tUltiReadyComponents"),
              (Texts{"", "", "CenterP2._ContainerPct_SP1Loaded", "CenterP2._ContainerPct_SP2Loaded"}));
    // One entry per player and slot: (2 - 1) * 2 + (2 - 1) = 3.
    EXPECT_EQ(Items("tUltiPreloadComponent")[3], "UltiP2._ProgressPct_SP2Preload");
    const Texts on = Items("tComponentOnPower");
    // Player 1 owns the first six entries, and binding player 2 must not touch them.
    EXPECT_EQ(Texts(on.begin(), on.begin() + 6), Texts(6, ""));
}

TEST_F(HUDInGameBinding, TabletShowsSlotOneSelectedAndSlotTwoIdle) {
    Instantiate("ArcaneTest",
                "component _Button_2_Idle container\ncomponent _Button_2_Selected container\n"
                "component _Button_3_Idle container\ncomponent _Button_3_Selected container\n",
                "Arcane1");
    Instantiate("ArcaneTest2",
                "component _Button_2_Idle container\ncomponent _Button_2_Selected container\n"
                "component _Button_3_Idle container\ncomponent _Button_3_Selected container\n",
                "Arcane2");
    // All four buttons start hidden, so the two found visible later were shown by the binder and
    // not by the template.
    for (const char* tag : {"Arcane1._Button_2_Selected", "Arcane1._Button_2_Idle", "Arcane2._Button_3_Idle",
                            "Arcane2._Button_3_Selected"}) {
        Hide(tag);
    }
    // Tablet mode is set before the tables are prepared and the binder runs, so both see the same
    // mode.
    flow.SetVar(kHUDInGame, "bTabletMode", Arg::Boolean(true));
    Tables();
    flow.RunAs(kHUDInGame, [] {
        HUDInGame m;
        m.bindTabletPowerComponents(OVXX::N(1.0f));
    });
    const Texts backgrounds = Items("tArcaneBackgroundCompName");
    // Stops the test before the iterator range below could run past the end of a short table.
    ASSERT_GE(backgrounds.size(), 4u);
    // Each slot has an idle tag followed by a selected one, and the number in the tag is the
    // arcane of that slot: "2" for slot 1, "3" for slot 2.
    EXPECT_EQ(Texts(backgrounds.begin(), backgrounds.begin() + 4),
              (Texts{"Arcane1._Button_2_Idle", "Arcane1._Button_2_Selected", "Arcane2._Button_3_Idle",
                     "Arcane2._Button_3_Selected"}));
    EXPECT_TRUE(Visible("Arcane1._Button_2_Selected"));
    EXPECT_FALSE(Visible("Arcane1._Button_2_Idle"));
    EXPECT_TRUE(Visible("Arcane2._Button_3_Idle"));
    EXPECT_FALSE(Visible("Arcane2._Button_3_Selected"));
    // Entry 2 is slot 1, power 3, and entry 3 is slot 2, power 1. On a tablet both sit in the
    // panel of their arcane, not in separate power and ultimate panels.
    EXPECT_EQ(Items("tComponentOnPower")[2], "Arcane1._ContainerPct_SP1On");
    EXPECT_EQ(Items("tComponentOnPower")[3], "Arcane2._ContainerPct_A2P1On");
    EXPECT_EQ(Items("tUltiReadyComponents")[1], "TabletCenter._ContainerPct_SP2Loaded");

    // A missing arcane gives tags that match nothing.
    arcanes.clear();
    // The tables are not set up again, so this also shows that a second bind overwrites the
    // entries of the first.
    flow.RunAs(kHUDInGame, [] {
        HUDInGame m;
        m.bindTabletPowerComponents(OVXX::N(1.0f));
    });
    // The nil arcane adds empty text between the two underscores.
    EXPECT_EQ(Items("tArcaneBackgroundCompName")[0], "Arcane1._Button__Idle");
}
