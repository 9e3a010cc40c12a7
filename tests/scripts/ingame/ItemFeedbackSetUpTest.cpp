// ItemFeedbackAI: its tables, the counted feedback icons, their turn, the
// slowing flash, the consumable set-ups and the feedback colour.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EngineCore/HighLevel/AI/AIModelManager.h"
#include "SDK/OVXXSDK.h"
#include "ingame/ItemFeedbackAI.h"
#include "scripts/ModelNames.h"
#include "support/FlowModelHost.h"
#include "support/ModelTables.h"

namespace {

using Arg = ScriptTestHost::Arg;
using Texts = std::vector<std::string>;
using Value = OVXX::AIVariable;
using ScriptAPI::Slot;

// The model on user 0 in play (korvaGame.isInGame answers `inGame`);
// hud.getComponent answers the tag itself, except "Missing", so the
// visibility calls show which icon they reach.
class ItemFeedbackSetUp : public ::testing::Test {
protected:
    void SetUp() override {
        flow.Attach(kItemFeedbackAI);
        // One tick runs before any variable is written, so whatever the model does in that tick
        // cannot overwrite the names set below.
        flow.Tick();
        flow.SetVar(kItemFeedbackAI, "sPassiveName", Arg::Text("Passive_FireRegen"));
        flow.SetVar(kItemFeedbackAI, "sConsumableName", Arg::Text("Consumable_SlowConstruction"));
        flow.SetVar(kItemFeedbackAI, "sPassiveFeedbackName", Arg::Text("HUD.PassiveIcon"));
        flow.SetVar(kItemFeedbackAI, "sConsumableFeedbackName", Arg::Text("HUD.ConsumableIcon"));
        // The type check comes before ToString, so only a string can match "Missing". A call with
        // fewer than two arguments answers nil, the same as an icon that is not found.
        flow.OverrideSlot(Slot::hud_getComponent, [](i32 count, const Value* a, Value* r) {
            const bool missing =
                count > 1 && a[1].type == Value::kTypeString && std::string(a[1].ToString()) == "Missing";
            r[0] = count > 1 && !missing ? a[1] : OVXX::kNil;
            return 1;
        });
        // The lambda reads inGame through this at call time, so a test can leave play halfway by
        // changing the member.
        flow.OverridePackage("korvaGame", "isInGame", [this](i32, const Value*, Value* r) {
            r[0] = OVXX::B(inGame);
            return 1;
        });
        flow.TraceSlots({Slot::hud_setComponentVisible});
        flow.ClearTrace();
    }
    // The first flag picks the icon: true for the passive one, false for the consumable one. The
    // flush comes before returning so that a test can check the result on its next line.
    void Effect(bool passive, bool on) {
        flow.Send(kItemFeedbackAI, "onEnableEffect", {Arg::Boolean(passive), Arg::Boolean(on)});
        flow.Flush();
    }
    Texts Calls() { return flow.TraceTexts("call "); }
    std::string Var(const std::string& variable) { return flow.Var(kItemFeedbackAI, variable); }
    Texts Rotating() { return flow.Keys(kItemFeedbackAI, "htComponentToRotate"); }
    // Only whole lines count, not parts of one. ClearTrace leaves this log alone, so counts cover
    // the entire test.
    int Logged(const std::string& text) {
        int count = 0;
        for (const std::string& line : flow.Host().LogTexts()) {
            count += line == text ? 1 : 0;
        }
        return count;
    }

    FlowModelHost flow;
    bool inGame = true;
};

}  // namespace

TEST(ItemFeedbackSetUpDeclaration, TablesHoldEveryStateHandlerAndVariable) {
    ExpectModelTables<ItemFeedbackAI>({2, 33, 18});
}

TEST_F(ItemFeedbackSetUp, OverlappingRequestsKeepTheIconUntilTheLastOff) {
    struct Step {
        bool on;
        const char* count;
        Texts calls;
        Texts rotating;
    };
    // The visibility call belongs to the steps 0 to 1 and 1 to 0 only. Going from 0 to -1 hides
    // nothing, and going from -1 to 0 shows nothing because the count does not reach 1.
    const std::vector<Step> steps = {
        {true, "n:1", {"call hud.setComponentVisible(s:HUD.PassiveIcon, b:1)"}, {"Passive"}},
        {true, "n:2", {}, {"Passive"}},
        {false, "n:1", {}, {"Passive"}},
        {false, "n:0", {"call hud.setComponentVisible(s:HUD.PassiveIcon, b:0)"}, {}},
        // An off without an on, then an on that only brings it back to 0.
        {false, "n:-1", {}, {}},
        {true, "n:0", {}, {}},
    };
    // Each step starts from the count the previous one left, so the order of the table matters.
    for (size_t i = 0; i < steps.size(); ++i) {
        SCOPED_TRACE(i);
        flow.ClearTrace();
        Effect(true, steps[i].on);
        EXPECT_EQ(Var("nPassiveFXNbCall"), steps[i].count);
        EXPECT_EQ(Calls(), steps[i].calls);
        EXPECT_EQ(Rotating(), steps[i].rotating);
    }
    // Three ons and three offs were sent, yet each line is logged once: logging follows the icon's
    // changes, not the requests.
    EXPECT_EQ(Logged("[FEEDBACK] Passive_FireRegen: On"), 1);
    EXPECT_EQ(Logged("[FEEDBACK] Passive_FireRegen: Off"), 1);
    EXPECT_EQ(Var("nConsumableFXNbCall"), "n:0");
}

TEST_F(ItemFeedbackSetUp, ConsumableIconAndAMissingIcon) {
    Effect(false, true);
    EXPECT_EQ(Rotating(), Texts{"Consumable"});
    EXPECT_EQ(Var("nConsumableFXNbCall"), "n:1");

    flow.SetVar(kItemFeedbackAI, "sPassiveFeedbackName", Arg::Text("Missing"));
    flow.ClearTrace();
    // With no component found, the request is still counted and logged, but no visibility call is
    // made and "Passive" does not join the rotation table. The consumable entry stays as it was.
    Effect(true, true);
    EXPECT_EQ(Var("nPassiveFXNbCall"), "n:1");
    EXPECT_EQ(Logged("[FEEDBACK] Passive_FireRegen: On"), 1);
    EXPECT_EQ(Calls(), Texts{});
    EXPECT_EQ(Rotating(), Texts{"Consumable"});
}

TEST_F(ItemFeedbackSetUp, OutsidePlayNothingChangesADelayedOffIncluded) {
    flow.Send(kItemFeedbackAI, "onConstructionSlowed");
    flow.Flush();
    EXPECT_EQ(Var("nConsumableFXNbCall"), "n:1");
    // Play ends after the on was counted but before its delayed off is due. The two seconds below
    // are long enough for that off to arrive, and the count staying at 1 shows it was ignored.
    inGame = false;
    flow.RunFor(2.0f);
    EXPECT_EQ(Var("nConsumableFXNbCall"), "n:1");
    Effect(true, true);
    EXPECT_EQ(Var("nPassiveFXNbCall"), "n:0");
}

TEST_F(ItemFeedbackSetUp, SlowingEventsLightTheIconOnceUntilAfterTheLast) {
    // Events at 0, 0.5 and 1 s.
    for (int i = 0; i < 3; ++i) {
        if (i > 0) {
            flow.RunFor(0.5f);
        }
        flow.Send(kItemFeedbackAI, "onConstructionSlowed");
        flow.Flush();
    }
    EXPECT_EQ(Var("nConsumableFXNbCall"), "n:3");
    for (const char* count : {"n:2", "n:1", "n:0"}) {
        // count[2] is the digit after "n:". The first wait is 0.1 s longer, so the checks fall at
        // 1.6, 2.1 and 2.6 s after the first event. Each event's off must come more than 1.1 s and
        // at most 1.6 s after it for the counts to read 2, 1, 0.
        flow.RunFor(count[2] == '2' ? 0.6f : 0.5f);
        EXPECT_EQ(Var("nConsumableFXNbCall"), count);
    }
    EXPECT_EQ(Calls(), (Texts{"call hud.setComponentVisible(s:HUD.ConsumableIcon, b:1)",
                              "call hud.setComponentVisible(s:HUD.ConsumableIcon, b:0)"}));
}

TEST_F(ItemFeedbackSetUp, ALitIconTurnsAQuarterTurnASecond) {
    for (const float rate : {30.0f, 144.0f}) {
        SCOPED_TRACE(rate);
        float rotation = 0.0f;
        // Both rotation overrides refer to this pass's own angle, so they are installed again for
        // each rate.
        flow.OverrideSlot(Slot::hud_getComponentRotation, [&rotation](i32, const Value*, Value* r) {
            r[0] = OVXX::N(rotation);
            return 1;
        });
        flow.OverrideSlot(Slot::hud_setComponentRotation, [&rotation](i32 count, const Value* a, Value*) {
            // A call without an angle stores -1, which makes the final check fail.
            rotation = count > 1 ? a[1].ToNumber() : -1.0f;
            return 0;
        });
        flow.OverrideSlot(Slot::application_getLastFrameTime, [rate](i32, const Value*, Value* r) {
            r[0] = OVXX::N(1.0f / rate);
            return 1;
        });
        for (int frame = 0; frame < static_cast<int>(rate); ++frame) {
            // The model object is new in every frame; the angle carries over through the
            // overrides. At 30 frames a second each step is 3 degrees, at 144 it is 0.625, and
            // both add up to 90.
            flow.RunAs(kItemFeedbackAI, [] {
                ItemFeedbackAI model;
                model.rotateComponent(OVXX::S("HUD.PassiveIcon"));
            });
        }
        // The tolerance covers the rounding gathered over up to 144 float additions.
        EXPECT_NEAR(rotation, 90.0f, 0.01f);
    }
}

TEST_F(ItemFeedbackSetUp, ConsumableSetUpsAsTracesOnTheManagers) {
    // The numbers 70 and 71 identify the managers in the trace as o70 and o71, which shows which
    // of them a message reached.
    Object* power = flow.AddSceneObject(70);
    Object* scene = flow.AddSceneObject(71);
    struct Case {
        const char* handler;
        Texts sends;
    };
    const std::vector<Case> cases = {
        {"onInitConsumable_ComboMultiplier",
         {"send o70 ScoreManagerAI.onRegisterIncreaseComboListener(s:ItemFeedbackAI, s:onMultiplierIncrease)"}},
        {"onInitConsumable_SlowConstruction",
         {"send o71 CharacterFxManager.onCreateSpecUnPopFx()",
          "send o71 CharacterFxManager.onRegisterSpecialEffectListener(s:ItemFeedbackAI, s:onConstructionSlowed)"}},
        {"onInitConsumable_ScorePerKill",
         {"send o70 ScoreManagerAI.onChangeAngelColor(n:255, n:200, n:60)",
          "send o70 ScoreManagerAI.onRegisterUpdateScoreListener(s:ItemFeedbackAI, s:onNewCharacterKilled)"}},
        {"onInitConsumable_SpeedReduction",
         {"send o71 CharacterFactoryAI.onSpeedReductionFeedback(n:255, n:200, n:60)"}},
    };
    // Every case first clears both managers, so those set by the case before cannot answer.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.handler);
        // No manager: nothing.
        flow.SetVar(kItemFeedbackAI, "hPowerManager", Arg::Nil());
        flow.SetVar(kItemFeedbackAI, "hSceneManager", Arg::Nil());
        flow.ClearTrace();
        flow.Send(kItemFeedbackAI, c.handler);
        flow.Flush();
        EXPECT_EQ(flow.TraceTexts("send o"), Texts{});

        flow.SetVar(kItemFeedbackAI, "hPowerManager", Arg::ObjectRef(power));
        flow.SetVar(kItemFeedbackAI, "hSceneManager", Arg::ObjectRef(scene));
        flow.ClearTrace();
        // Each handler runs twice, but the final count of 1 shows that the speed reduction lights
        // the icon only in the run that has its manager.
        flow.Send(kItemFeedbackAI, c.handler);
        flow.Flush();
        EXPECT_EQ(flow.TraceTexts("send o"), c.sends);
    }
    // The speed reduction keeps the consumable icon lit.
    EXPECT_EQ(Var("nConsumableFXNbCall"), "n:1");
}

TEST_F(ItemFeedbackSetUp, FeedbackColourPicksTheTable) {
    for (const bool background : {true, false}) {
        // Zero is not an expected value in either table, so a component left unwritten fails the
        // checks.
        float rgb[3] = {0, 0, 0};
        flow.RunAs(kItemFeedbackAI, [&] {
            ItemFeedbackAI model;
            Value r, g, b;
            model.getFeedbackColor(OVXX::B(background), r, g, b);
            rgb[0] = r.ToNumber();
            rgb[1] = g.ToNumber();
            rgb[2] = b.ToNumber();
        });
        EXPECT_EQ(rgb[0], background ? 40 : 255);
        EXPECT_EQ(rgb[1], background ? 40 : 200);
        EXPECT_EQ(rgb[2], background ? 40 : 60);
    }
}
