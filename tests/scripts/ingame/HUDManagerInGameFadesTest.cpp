// The in-game HUD manager's visibility requests and its fades: opacity
// frame by frame, reversed and finished records, the index after removals,
// the debug switch and the refusals.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "EngineCore/HighLevel/AI/AIModelManager.h"
#include "SDK/OVXXSDK.h"
#include "scripts/ModelNames.h"
#include "support/FlowModelHost.h"
#include "support/InGameHudConfigWriter.h"

namespace {

using Arg = ScriptTestHost::Arg;
using Texts = std::vector<std::string>;
using ScriptAPI::Slot;
using Value = OVXX::AIVariable;

// Both session stubs share this value: getSessionDictionary hands it out for "DebugConfiguration",
// and getSessionBool answers only a caller that passes it back, so hideHUD reaches the model
// through the same two steps.
constexpr float kDebug = 12.0f;
// Seconds per frame. At speed 4 a frame moves the fade factor by 4 * 0.05 = 0.2, which is 51 of
// the 255 opacity steps.
constexpr float kFadeStep = 0.05f;

// Runs the manager in a flow host with three HUDs and no placement. Requests go in as script
// events and results are read back through the script API or the model's variables, so a test sees
// what other scripts would see. SetUp ends by clearing the trace and marking the log, and the
// tests count from there.
class HUDManagerInGameFades : public ::testing::Test {
public:
    void SetUp() override {
        // The resource names are "HUD", the configuration's "InGame" prefix and the short HUD
        // name, so these must match the shared list below or the HUDs cannot be created.
        for (const char* hud : {"HUDInGamePowers", "HUDInGameHud", "HUDInGameCenter0"}) {
            ASSERT_TRUE(flow.AddHUDTemplate(hud, "component Container container\nsize 5 5\n")) << hud;
        }
        InGameHudConfigWriter config;
        config.AddTemplate("InGameSingle", "1", "InGame").shared = {"Powers", "Hud", "Center0"};
        config.AddTemplate("Empty", "0", "InGame");
        flow.AddXMLResource("InGameHUDConfig", config.Text());
        flow.OverridePackage("peltoSave", "getSessionDictionary", [](i32 count, const Value* a, Value* r) {
            r[0] = count > 0 && a[0] == "DebugConfiguration" ? OVXX::N(kDebug) : OVXX::kNil;
            return 1;
        });
        // Captures the fixture, so a test can flip hideHUD after SetUp and the next query sees it.
        // Every other key gets nil.
        flow.OverridePackage("peltoSave", "getSessionBool", [this](i32 count, const Value* a, Value* r) {
            r[0] = OVXX::kNil;
            if (count > 1 && a[0] == kDebug && a[1] == "bHideInGameHUD") {
                r[0] = OVXX::B(hideHUD);
            }
            return 1;
        });
        flow.Attach(kHUDManagerInGameAI);
        flow.Tick();
        for (const char* name : {"InGameSingle", "Empty"}) {
            flow.Send(kHUDManagerInGameAI, "onLoadTemplate",
                      {Arg::Text(name), Arg::Text("InGameHUDConfig"), Arg::Boolean(false), Arg::Text("")});
            flow.Flush();
        }
        // Each template takes four header entries plus one per HUD: 4 + 3 for InGameSingle and 4
        // for Empty make 11. A HUD that failed to load would show up here, before any fade runs.
        ASSERT_EQ(flow.Var(kHUDManagerInGameAI, "tTemplateData"), "t:11");
        // Needed for the "call hud.callAction" lines that the tests look for. The trace is cleared
        // after it so that loading leaves nothing in their counts.
        flow.TraceSlots({Slot::hud_callAction});
        flow.ClearTrace();
        mLogFrom = flow.Host().LogTexts().size();
    }

    Value User() { return flow.Host().H(AIModelManager::kHandleUser, flow.MainUser()); }
    // Callers open a ScriptTestHost::Scope first, so the handle returned here and the call that
    // uses it fall within one scope.
    Value Component(const std::string& tag) {
        return flow.Host().Call(Slot::hud_getComponent, {User(), OVXX::S(tag.c_str())}).results[0];
    }
    // Takes the short HUD name and reads its root container. The scale is 0 to 255, while the
    // manager's fade factor runs from 0 to 1.
    float Opacity(const std::string& hud) {
        ScriptTestHost::Scope scope(flow.Host());
        return flow.Host().Call(Slot::hud_getComponentOpacity, {Component(hud + ".Container")}).results[0].GetNumber();
    }
    bool Visible(const std::string& hud) {
        ScriptTestHost::Scope scope(flow.Host());
        return flow.Host().Call(Slot::hud_isComponentVisible, {Component(hud + ".Container")}).results[0].IsTrue();
    }
    void SetVisible(const std::string& hud, bool visible) {
        ScriptTestHost::Scope scope(flow.Host());
        flow.Host().Call(Slot::hud_setComponentVisible, {Component(hud + ".Container"), OVXX::B(visible)});
    }
    // Flush delivers the event without running a frame, so an opacity read straight afterwards is
    // the fade's starting value.
    void Fade(const std::string& hud, bool in, float speed) {
        flow.Send(kHUDManagerInGameAI, "onFadeHUD", {Arg::Text(hud), Arg::Boolean(in), Arg::Number(speed)});
        flow.Flush();
    }
    // The HUD's opacity after each of n frames of kFadeStep.
    std::vector<float> Frames(const std::string& hud, int n) {
        // The first value is the one after the first frame. The opacity before it has to be read
        // separately.
        std::vector<float> out;
        for (int i = 0; i < n; ++i) {
            flow.Tick(kFadeStep);
            out.push_back(Opacity(hud));
        }
        return out;
    }
    // Matches whole lines, counting from mLogFrom.
    int LogCount(const std::string& text) {
        int n = 0;
        const Texts lines = flow.Host().LogTexts();
        for (size_t i = mLogFrom; i < lines.size(); ++i) {
            n += lines[i] == text ? 1 : 0;
        }
        return n;
    }
    int LogCountPrefix(const std::string& prefix) {
        int n = 0;
        const Texts lines = flow.Host().LogTexts();
        for (size_t i = mLogFrom; i < lines.size(); ++i) {
            // A search with rfind from position 0 can match only at the start of the line, which
            // makes this a prefix test.
            n += lines[i].rfind(prefix, 0) == 0 ? 1 : 0;
        }
        return n;
    }

    FlowModelHost flow;
    // Read by the getSessionBool stub on each query. It is false while SetUp loads the templates,
    // so the HUDs start visible.
    bool hideHUD = false;
    size_t mLogFrom = 0;
};

}  // namespace

// Two opposite fades run side by side, so both directions and the removal of two records in the
// same frame are covered at once.
TEST_F(HUDManagerInGameFades, FreshFadesStartAtTheirEndAndRiseOrFallByTheSpeed) {
    Fade("Hud", true, 4.0f);
    Fade("Powers", false, 4.0f);
    EXPECT_EQ(Opacity("Hud"), 0.0f);
    EXPECT_EQ(Opacity("Powers"), 255.0f);
    // One fading record takes four entries, so two fades make 8.
    EXPECT_EQ(flow.Var(kHUDManagerInGameAI, "tHUDFadingData"), "t:8");
    // 0.2 per frame; the fifth frame passes 1 (or 0) and ends the record.
    std::vector<float> in;
    std::vector<float> out;
    for (int i = 0; i < 6; ++i) {
        // Six frames for a fade of five: the extra reading shows that the opacity stays at its end
        // once the record is gone.
        flow.Tick(kFadeStep);
        in.push_back(Opacity("Hud"));
        out.push_back(Opacity("Powers"));
    }
    EXPECT_EQ(in, (std::vector<float>{51, 102, 153, 204, 255, 255}));
    EXPECT_EQ(out, (std::vector<float>{204, 153, 102, 51, 0, 0}));
    // Both ended in one frame: both records gone, then idle (the state
    // change takes effect at the next flush); leaving fading starts the
    // help animation once.
    flow.Flush();
    EXPECT_EQ(flow.Var(kHUDManagerInGameAI, "tHUDFadingData"), "t:0");
    EXPECT_EQ(flow.Keys(kHUDManagerInGameAI, "htFadingDataIndexByHudPrefix"), (Texts{}));
    EXPECT_EQ(flow.State(kHUDManagerInGameAI), "idle");
    EXPECT_EQ(flow.TraceTexts("call hud.callAction"),
              (Texts{"call hud.callAction(u0, s:Hud.ConsumableHelpAnimation)"}));
    // A fade-out does not hide.
    EXPECT_TRUE(Visible("Powers"));
}

TEST_F(HUDManagerInGameFades, AReversedFadeGoesOnFromItsFactorWithoutAJump) {
    Fade("Hud", true, 1.0f);
    // Ten frames at speed 1 add 0.05 each and reach 0.5. Half of 255 is 127.5, and the opacity
    // reads back as 127, with the fraction dropped.
    const std::vector<float> rising = Frames("Hud", 10);
    EXPECT_EQ(rising.back(), 127.0f);  // factor 0.5
    Fade("Hud", false, 2.0f);
    // A fresh fade-out would begin at 255. Staying at 127 shows that the running record was turned
    // round and its factor kept.
    EXPECT_EQ(Opacity("Hud"), 127.0f);
    // 0.1 per frame down from 0.5: 0 after 0.25 s, and the record ends on
    // the frame that passes it.
    EXPECT_EQ(Frames("Hud", 6), (std::vector<float>{102, 76, 51, 25, 0, 0}));
    flow.Flush();
    EXPECT_EQ(flow.State(kHUDManagerInGameAI), "idle");
}

TEST_F(HUDManagerInGameFades, SpeedZeroKeepsTheRecordAndALaterRequestFindsItsRecordAfterARemoval) {
    // At speed 0 the factor never moves, so this record stays in the table for the whole test and
    // holds the first place.
    Fade("Powers", true, 0.0f);
    // 20 * 0.05 = 1, a whole fade in one frame. It is the middle one of three records at 0, 4 and
    // 8, so its removal shifts the one behind it.
    Fade("Hud", true, 20.0f);  // ends on the first frame
    Fade("Center0", true, 0.0f);
    EXPECT_EQ(Frames("Center0", 3), (std::vector<float>{0, 0, 0}));
    EXPECT_EQ(Opacity("Hud"), 255.0f);
    EXPECT_EQ(flow.State(kHUDManagerInGameAI), "fading");
    EXPECT_EQ(flow.Var(kHUDManagerInGameAI, "tHUDFadingData"), "t:8");
    ASSERT_EQ(flow.Keys(kHUDManagerInGameAI, "htFadingDataIndexByHudPrefix"), (Texts{"Powers", "Center0"}));
    // The mid-table removal moved Center0 to 4: its new speed must reach it,
    // not the Powers record.
    Fade("Center0", true, 4.0f);
    EXPECT_EQ(Frames("Center0", 2), (std::vector<float>{51, 102}));
    // Had the new speed gone to the wrong record, Powers would have risen here instead.
    EXPECT_EQ(Opacity("Powers"), 0.0f);
    EXPECT_EQ(flow.State(kHUDManagerInGameAI), "fading");
}

TEST_F(HUDManagerInGameFades, ANonFiniteSpeedEndsTheFadeAtOnceWithOneWarning) {
    // The expected end follows the direction asked for, not the sign of the speed: minus infinity
    // with a fade-in still ends at 255.
    const struct {
        bool in;
        float speed;
        float opacity;
    } cases[] = {{true, std::numeric_limits<float>::quiet_NaN(), 255},
                 {false, std::numeric_limits<float>::infinity(), 0},
                 {true, -std::numeric_limits<float>::infinity(), 255}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.speed);
        // Moves the log mark for each case, so the count of one warning below does not include
        // those of earlier cases.
        mLogFrom = flow.Host().LogTexts().size();
        Fade("Hud", c.in, c.speed);
        EXPECT_EQ(Frames("Hud", 2), (std::vector<float>{c.opacity, c.opacity}));
        EXPECT_EQ(LogCountPrefix("[HUD] HUDManagerInGameAI: hud Hud fade speed "), 1);
        EXPECT_EQ(flow.State(kHUDManagerInGameAI), "idle");
    }
}

TEST_F(HUDManagerInGameFades, TemplateFadesShowEveryHUDFirstAndAnEmptyTemplateChangesNothing) {
    for (const char* hud : {"Powers", "Hud", "Center0"}) {
        // Hidden beforehand, so that the HUDs can be visible below only because the template fade
        // showed them.
        SetVisible(hud, false);
    }
    flow.Send(kHUDManagerInGameAI, "onFadeTemplate",
              {Arg::Text("InGameSingle"), Arg::Boolean(false), Arg::Number(2.0f)});
    flow.Flush();
    for (const char* hud : {"Powers", "Hud", "Center0"}) {
        EXPECT_TRUE(Visible(hud)) << hud;
        EXPECT_EQ(Opacity(hud), 255.0f) << hud;
    }
    // Three HUDs with four entries each.
    EXPECT_EQ(flow.Var(kHUDManagerInGameAI, "tHUDFadingData"), "t:12");
    flow.Tick(kFadeStep);
    EXPECT_EQ(flow.State(kHUDManagerInGameAI), "fading");

    // At speed 2 the fade lasts half a second, so one second also leaves room for the change to
    // idle.
    flow.RunFor(1.0f);
    EXPECT_EQ(flow.State(kHUDManagerInGameAI), "idle");
    flow.ClearTrace();
    // With no HUD in the template no record is made and the fading state is not entered. The help
    // animation, which starts on leaving that state, must therefore stay silent.
    flow.Send(kHUDManagerInGameAI, "onFadeTemplate", {Arg::Text("Empty"), Arg::Boolean(true), Arg::Number(2.0f)});
    flow.Tick(kFadeStep);
    EXPECT_EQ(flow.Var(kHUDManagerInGameAI, "tHUDFadingData"), "t:0");
    EXPECT_EQ(flow.State(kHUDManagerInGameAI), "idle");
    EXPECT_EQ(flow.TraceTexts("call hud.callAction"), (Texts{}));

    // Template visibility, both ways.
    flow.Send(kHUDManagerInGameAI, "onSetTemplateVisible", {Arg::Text("InGameSingle"), Arg::Boolean(false)});
    flow.Flush();
    EXPECT_FALSE(Visible("Powers"));
    EXPECT_FALSE(Visible("Center0"));
    // The single-HUD request works on a HUD that its template has just hidden.
    flow.Send(kHUDManagerInGameAI, "onSetHUDVisible", {Arg::Text("Hud"), Arg::Boolean(true)});
    flow.Flush();
    EXPECT_TRUE(Visible("Hud"));
}

TEST_F(HUDManagerInGameFades, TheDebugSwitchHidesOnEveryVisibilityRequestAndIgnoresFades) {
    // Set after loading, so the HUDs are visible at this point and the requests to show them are
    // what hides them.
    hideHUD = true;
    flow.Send(kHUDManagerInGameAI, "onSetHUDVisible", {Arg::Text("Hud"), Arg::Boolean(true)});
    flow.Send(kHUDManagerInGameAI, "onSetTemplateVisible", {Arg::Text("InGameSingle"), Arg::Boolean(true)});
    flow.Flush();
    EXPECT_FALSE(Visible("Hud"));
    EXPECT_FALSE(Visible("Powers"));
    Fade("Hud", true, 1.0f);
    flow.Send(kHUDManagerInGameAI, "onFadeTemplate",
              {Arg::Text("InGameSingle"), Arg::Boolean(true), Arg::Number(1.0f)});
    flow.Tick(kFadeStep);
    // A template fade normally shows its HUDs first. Powers staying hidden shows that the switch
    // stops that step too.
    EXPECT_FALSE(Visible("Powers"));
    // An accepted fade-in would have started from 0.
    EXPECT_EQ(Opacity("Hud"), 255.0f);
    EXPECT_EQ(flow.Var(kHUDManagerInGameAI, "tHUDFadingData"), "t:0");
    EXPECT_EQ(flow.State(kHUDManagerInGameAI), "idle");
}

TEST_F(HUDManagerInGameFades, UnregisteredHUDsAndTemplatesAreRefusedWithTheirWarning) {
    const std::string hud = "[HUD] HUDManagerInGameAI: hud Ghost not registered, discard setVisibility.";
    const std::string tpl = "[HUD] HUDManagerInGameAI: template Ghost not registered, discard setVisibility.";
    flow.Send(kHUDManagerInGameAI, "onSetHUDVisible", {Arg::Text("Ghost"), Arg::Boolean(true)});
    flow.Send(kHUDManagerInGameAI, "onFadeHUD", {Arg::Text("Ghost"), Arg::Boolean(true), Arg::Number(1.0f)});
    flow.Send(kHUDManagerInGameAI, "onSetTemplateVisible", {Arg::Text("Ghost"), Arg::Boolean(true)});
    flow.Send(kHUDManagerInGameAI, "onFadeTemplate", {Arg::Text("Ghost"), Arg::Boolean(true), Arg::Number(1.0f)});
    flow.Tick(kFadeStep);
    // The show request and the fade request for an unknown HUD log the same text, hence two lines.
    // The same holds for templates below.
    EXPECT_EQ(LogCount(hud), 2);
    EXPECT_EQ(LogCount(tpl), 2);
    EXPECT_EQ(flow.Var(kHUDManagerInGameAI, "tHUDFadingData"), "t:0");
    EXPECT_EQ(flow.State(kHUDManagerInGameAI), "idle");
}

TEST_F(HUDManagerInGameFades, UnloadEmptiesTheFadeTablesAndTheNextFrameGoesIdle) {
    // At speed 0.5 the fade needs two seconds, so it is still running when the unload arrives.
    Fade("Hud", true, 0.5f);
    flow.Tick(kFadeStep);
    ASSERT_EQ(flow.State(kHUDManagerInGameAI), "fading");
    flow.Send(kHUDManagerInGameAI, "onUnloadInGameHUDs");
    flow.Flush();
    EXPECT_EQ(flow.Var(kHUDManagerInGameAI, "tHUDFadingData"), "t:0");
    // The unload clears the tables but leaves the state alone. Only a later frame, finding no
    // record, moves on to idle.
    EXPECT_EQ(flow.State(kHUDManagerInGameAI), "fading");
    // Two frames, because a state change asked for in one frame takes effect only when the queue
    // is next flushed.
    flow.Tick(kFadeStep);
    flow.Tick(kFadeStep);
    EXPECT_EQ(flow.State(kHUDManagerInGameAI), "idle");
}
