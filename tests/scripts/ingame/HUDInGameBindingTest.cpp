// HUDInGame's score binder: the tags it writes per player and layout, the
// co-operative hiding, the score colour, the multiplier arc and the
// mention text height per screen ratio.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EngineCore/HighLevel/AI/AIModelManager.h"
#include "SDK/OVXXSDK.h"
#include "ingame/HUDInGame.h"
#include "support/FlowModelHost.h"

namespace {

using Arg = ScriptTestHost::Arg;
using Texts = std::vector<std::string>;
using ScriptAPI::Slot;
using Value = OVXX::AIVariable;

constexpr const char* kModel = "HUDInGame";

class HUDInGameBinding : public ::testing::Test {
public:
    void SetUp() override {
        flow.Attach(kModel);
        flow.Tick();
    }
    void Bind(float type, float player, const std::string& suffix, const std::string& feedback = "") {
        flow.SetVar(kModel, "nGameType", Arg::Number(type));
        flow.SetVar(kModel, "bTabletMode", Arg::Boolean(false));
        flow.RunAs(kModel, [&] {
            HUDInGame m;
            if (OVXX::table.getSize(m.GetVariable(OVXX::S("tScoreComponents"))).ToNumber() == 0.0f) {
                m.initPlayerTables(OVXX::N(2.0f));
            }
            OVXX::table.setAt(m.GetVariable(OVXX::S("tPlayersFeedbackHUDName")), OVXX::N(player - 1.0f),
                              OVXX::S(feedback.c_str()));
            m.bindScoreComponents(OVXX::N(player), OVXX::S(suffix.c_str()));
        });
    }
    Texts Items(const std::string& variable) {
        Texts items;
        flow.RunAs(kModel, [&] {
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

    FlowModelHost flow;
};

}  // namespace

TEST_F(HUDInGameBinding, VersusPlayerTwoWritesSuffixedScoreTagsAndPlainCentreTags) {
    Bind(2.0f, 2.0f, "_P2", "QTEPadP2");
    const Texts scores = Items("tScoreComponents");
    EXPECT_EQ(Texts(scores.begin() + 5, scores.end()),
              (Texts{"MultiScoreP2._Label_Score_P2", "MultiScoreP2._Label_Multiplier_P2",
                     "MultiScoreP2._Label_ScoreMultiplier_P2", "MultiScoreP2._Container_Multiplier_P2",
                     "MultiScoreP2._Label_ScoreMention_P2"}));
    EXPECT_EQ(Texts(scores.begin(), scores.begin() + 5), Texts(5, ""));
    EXPECT_EQ(Items("tMentionComponents"), (Texts{"", "CenterP2._Label_Mention"}));
    EXPECT_EQ(Items("tVictoryComponents"), (Texts{"", "CenterP2._Label_Victory"}));
    EXPECT_EQ(Items("tComponentQTELabel")[2], "QTEPadP2._Label_QTEPercentSP1");
    EXPECT_EQ(Items("tComponentQTELabel")[3], "QTEPadP2._Label_QTEPercentSP2");
    const Texts malus = Items("tMalusWaveComponents");
    EXPECT_EQ(malus[7], "MultiMalusP2._Label_Center_LevelMalus_P2");

    // Player 1 without a feedback HUD: the entries match nothing.
    Bind(2.0f, 1.0f, "_P1");
    EXPECT_EQ(Items("tComponentQTELabel")[0], "._Label_QTEPercentSP1");
}

TEST_F(HUDInGameBinding, CoOperativeHidesTheScoreAndKeepsItsColourAndArc) {
    Instantiate("ScoreTest",
                "component _Label_Score_P1 label\nforeground 204102FF\n"
                "component _Container_Multiplier_P1 container\nshape 2\n",
                "MultiScoreP1");
    Bind(3.0f, 1.0f, "_P1");
    EXPECT_FALSE(Visible("MultiScoreP1._Label_Score_P1"));
    const Texts colour = Items("tTextScoreColor");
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
    for (const Case& c : {Case{1024, 576, 75}, Case{1019, 576, 75}, Case{1024, 640, 50}, Case{800, 600, 50}}) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        ASSERT_TRUE(flow.SetViewport(c.width, c.height));
        Bind(1.0f, 1.0f, "");
        EXPECT_EQ(Get(Slot::hud_getLabelTextHeight, "Center._Label_Mention"), (std::vector<float>{c.textHeight}));
    }
}
