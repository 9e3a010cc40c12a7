// The loading screen model on the flow host: its declaration, the turning
// lights, the tip rotation, the tiny overlay's fade and the demo hand-over.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "EngineCore/HighLevel/AI/AIModelManager.h"
#include "flow/LoadingAI.h"
#include "scripts/ModelNames.h"
#include "support/FlowModelHost.h"
#include "support/ModelTables.h"

using Value = OVXX::AIVariable;
using Arg = ScriptTestHost::Arg;
using OVXX::S;
using ScriptAPI::Slot;
using Texts = std::vector<std::string>;

namespace {

constexpr const char* kLight1 = "HUDMenuLoading1.MenuLoading1_Container_LoadingLight";
constexpr const char* kLabel1 = "HUDMenuLoading1.MenuLoading1_Label_Text";
constexpr const char* kFakeLight = "HUDFakeLoading.CommonTablet_Container_LoadingLight";

// The loading menu n: its container, the light and the tip label in both
// layouts.
std::string LoadingLightsTemplate(int n) {
    // The number stands after the layout name: for 3 the lights are
    // "MenuLoading3_Container_LoadingLight" and "MenuLoadingTablet3_Container_LoadingLight".
    const std::string k = std::to_string(n);
    std::string text = "component Container container\nsize 1 1\n";
    for (const std::string layout : {"", "Tablet"}) {
        text += "component MenuLoading" + layout + k +
                "_Container_LoadingLight container\nparent Container\nsize 0.1 0.1\n";
        text += "component MenuLoading" + layout + k + "_Label_Text label\nparent Container\nsize 0.5 0.1\n";
    }
    return text;
}

// Tests that set their own timing call Preset first, then Enter, then tick the clock. Tests about
// the entry itself send onStartLoading instead, because Enter drops the trace and the keys the
// entry leaves behind.
class LoadingAIFlow : public ::testing::Test {
protected:
    LoadingAIFlow() {
        flow.Attach(kLoadingAI);
        flow.Tick();
        flow.ClearTrace();
        flow.OverridePackage("peltoTools", "getLocalizedText", [this](i32 count, const Value* a, Value* r) {
            const std::string key = count > 0 && a[0].type == Value::kTypeString ? a[0].ToString() : "";
            keys.push_back(key);
            // The joined string is a temporary that ends with this statement, so the value is made
            // from a copy in the string pool. The prefix "text " shows in the trace that a tip
            // went through the lookup.
            r[0] = Value::MakeString(Value::StringPoolCopy(("text " + key).c_str()));
            return 1;
        });
        flow.AnswerVariable("HUDManagerAI", "sHUDLoading", Arg::Text("HUDMenuLoading1"));
    }
    // A variable set before Enter and again after the state's onEnter, which
    // sets up its own screen.
    void Preset(const std::string& variable, const Arg& value) {
        flow.SetVar(kLoadingAI, variable, value);
        presets.emplace_back(variable, value);
    }

    void Instantiate(const std::string& name, const std::string& text) {
        ASSERT_TRUE(flow.AddHUDTemplate(name, text));
        ScriptTestHost::Scope scope(flow.Host());
        const Value user = flow.Host().H(AIModelManager::kHandleUser, flow.MainUser());
        flow.Host().Call(Slot::hud_newTemplateInstance, {user, S(name.c_str()), S(name.c_str())}, true);
    }
    // The component's value read by the getter, NAN when it is missing.
    float Read(Slot getter, const char* tag) {
        ScriptTestHost::Scope scope(flow.Host());
        const Value user = flow.Host().H(AIModelManager::kHandleUser, flow.MainUser());
        const Value c = flow.Host().Call(Slot::hud_getComponent, {user, S(tag)}).results[0];
        if (c.type == Value::kTypeNil) {
            // NAN compares false with everything, so a missing component fails each EXPECT_NEAR,
            // even one that expects 0.
            return NAN;
        }
        return flow.Host().Call(getter, {c}).results[0].GetNumber();
    }
    float Rotation(const char* tag) { return Read(Slot::hud_getComponentRotation, tag); }
    float Opacity(const char* tag) { return Read(Slot::hud_getComponentOpacity, tag); }
    // Enters the state with its timing starting now; the presets are put
    // back over what onEnter set, and its trace and tip keys dropped.
    void Enter(const char* state) {
        // The state change is asked for as the model itself and takes effect in the flush below,
        // which is why the state is checked only after it.
        flow.RunAs(kLoadingAI, [&] {
            LoadingAI model;
            model.SendStateChange(S(state));
        });
        flow.Flush();
        ASSERT_EQ(flow.State(kLoadingAI), state);
        // Put back in the order they were given, so the last of two presets for one variable wins.
        for (const auto& [variable, value] : presets) {
            flow.SetVar(kLoadingAI, variable, value);
        }
        // Time counts from here, so after Tick(0.5f) the model has seen 0.5 seconds in this state,
        // however long the host ran before.
        flow.SetVar(kLoadingAI, "nTime", Arg::Number(flow.GetTotalTime()));
        flow.ClearTrace();
        // Drops the tip chosen on entry along with its key. Tests that use Enter therefore count
        // only later tip changes.
        keys.clear();
    }
    // Returns the number of lines that hold the text, since several tests check that a warning
    // comes once, or once per tick. A line counts once even if it holds the text twice.
    int Logged(const std::string& text) {
        int count = 0;
        for (const std::string& line : flow.Host().LogTexts()) {
            count += line.find(text) != std::string::npos ? 1 : 0;
        }
        return count;
    }
    Texts Tips() { return flow.TraceTexts("send u0 HUDManagerAI.onSetSpecialCharacterInText"); }

    FlowModelHost flow;
    std::vector<std::string> keys;
    std::vector<std::pair<std::string, Arg>> presets;
};

}  // namespace

TEST(LoadingAIDeclaration, TablesPassTheCheck) {
    ExpectModelTables<LoadingAI>({5, 4, 8});
}

TEST_F(LoadingAIFlow, StartSelectsTheMenuAndFinishLogsAndGoesIdle) {
    EXPECT_EQ(flow.Var(kLoadingAI, "nLoadingMenu"), "n:1");
    flow.Send(kLoadingAI, "onStart", {Arg::Number(2)});
    flow.Flush();
    EXPECT_EQ(flow.Var(kLoadingAI, "nLoadingMenu"), "n:2");
    Enter("LoadingGame");
    flow.Send(kLoadingAI, "onFinishLoading");
    flow.Flush();
    EXPECT_EQ(flow.State(kLoadingAI), "idle");
    EXPECT_EQ(Logged("[LOADING] Hiding loading HUD"), 1);
}

TEST_F(LoadingAIFlow, GameLightTurnsWithTimeAndTheMenuHidesOnLeave) {
    Instantiate("HUDMenuLoading1", LoadingLightsTemplate(1));
    // Far longer than the test runs, so no tip change comes in between.
    Preset("nDuration", Arg::Number(100));
    Enter("LoadingGame");
    flow.Tick(0.5f);
    // The light turns 200 per second: 0.5 seconds give 100, and the 0.25 seconds that follow bring
    // it to 150.
    EXPECT_NEAR(Rotation(kLight1), 100.0f, 0.5f);
    flow.Tick(0.25f);
    EXPECT_NEAR(Rotation(kLight1), 150.0f, 0.5f);
    EXPECT_EQ(Logged("could not find component"), 0);

    flow.Send(kLoadingAI, "onFinishLoading");
    flow.Flush();
    ScriptTestHost::Scope scope(flow.Host());
    const Value user = flow.Host().H(AIModelManager::kHandleUser, flow.MainUser());
    // The container can still be looked up after the loading has finished: the screen is hidden,
    // not taken down.
    const Value c = flow.Host().Call(Slot::hud_getComponent, {user, S("HUDMenuLoading1.Container")}).results[0];
    EXPECT_FALSE(flow.Host().Call(Slot::hud_isComponentVisible, {c}).results[0].IsTrue());
}

TEST_F(LoadingAIFlow, TagsHoldTheMenuNumberTwiceWithTabletBetween) {
    Instantiate("HUDMenuLoading3", LoadingLightsTemplate(3));
    Preset("nLoadingMenu", Arg::Number(3));
    Preset("bTabletMode", Arg::Boolean(true));
    // Shorter than the single tick of 0.6 seconds below, so exactly one tip change falls due.
    Preset("nDuration", Arg::Number(0.5f));
    Preset("nMaxTip", Arg::Number(5));
    Preset("sCurrentOS", Arg::Text("23"));
    // The entry draws the first tip at random: not the one queued below.
    Preset("nCurrentTip", Arg::Number(1));
    Enter("LoadingGame");
    // Queued only after Enter, or the draw made on entry would use it up. The 4 becomes the two
    // digits of "23_tip_04".
    flow.QueueRandom({4});
    flow.Tick(0.6f);
    // 0.6 seconds at 200 per second make 120. The light of the other layout is there as well and
    // must stay at 0, which shows that the tablet flag picks the tag.
    EXPECT_NEAR(Rotation("HUDMenuLoading3.MenuLoadingTablet3_Container_LoadingLight"), 120.0f, 0.5f);
    EXPECT_NEAR(Rotation("HUDMenuLoading3.MenuLoading3_Container_LoadingLight"), 0.0f, 0.01f);
    EXPECT_EQ(Tips(), (Texts{"send u0 HUDManagerAI.onSetSpecialCharacterInText("
                             "s:HUDMenuLoading3.MenuLoadingTablet3_Label_Text, s:text 23_tip_04)"}));
}

TEST_F(LoadingAIFlow, MissingLightIsWarnedAtEveryTickAndTipsStillChange) {
    // The screen is there without its light.
    Instantiate("HUDMenuLoading1", "component Container container\nsize 1 1\n");
    Preset("nDuration", Arg::Number(0.05f));
    Preset("nMaxTip", Arg::Number(5));
    Preset("sCurrentOS", Arg::Text("23"));
    Enter("LoadingGame");
    // Each tick of 0.1 seconds is longer than the tip time of 0.05, so four ticks give four tip
    // changes, and four warnings for the light.
    for (int i = 0; i < 4; ++i) {
        flow.Tick(0.1f);
    }
    EXPECT_EQ(Logged(std::string("[LOADING] could not find component ") + kLight1), 4);
    EXPECT_EQ(Tips().size(), 4u);
}

TEST_F(LoadingAIFlow, WithoutItsScreenOnlyTheEnterNamesItAndTipsStillChange) {
    Preset("nDuration", Arg::Number(0.05f));
    Preset("nMaxTip", Arg::Number(5));
    Preset("sCurrentOS", Arg::Text("23"));
    // Cleared before Enter, not after it, because the one message expected comes from the entry
    // itself.
    flow.Host().GetLog().Clear();
    Enter("LoadingGame");
    for (int i = 0; i < 4; ++i) {
        flow.Tick(0.1f);
    }
    EXPECT_EQ(Logged("[LoadingAI] Could not find component HUDMenuLoading1.Container"), 1);
    // With the whole screen missing the ticks do not complain about the light, unlike in the test
    // before, where the container was there without it.
    EXPECT_EQ(Logged("[LOADING] could not find component"), 0);
    EXPECT_EQ(Tips().size(), 4u);
}

TEST_F(LoadingAIFlow, TipChangesEveryDurationNeverRepeatsAndHasTwoDigits) {
    flow.TracePackage("peltoTools", "getLocalizedText");
    Preset("nDuration", Arg::Number(3));
    Preset("nMaxTip", Arg::Number(9));
    Preset("nCurrentTip", Arg::Number(1));
    Preset("sCurrentOS", Arg::Text("23"));
    // 1 repeats the tip shown, 7 is new, 7 again repeats it, 2.4 rounds to 2.
    Enter("LoadingGame");
    // The four numbers serve two changes. At 3 seconds the 1 is thrown away and 7 taken; at 6
    // seconds the second 7 is thrown away and 2.4 taken as 2.
    flow.QueueRandom({1, 7, 7, 2.4f});
    flow.Tick(2.9f);
    EXPECT_TRUE(Tips().empty());
    flow.Tick(0.1f);
    EXPECT_EQ(keys, (Texts{"23_tip_07"}));
    EXPECT_EQ(flow.Var(kLoadingAI, "nCurrentTip"), "n:7");
    // The time starts anew with each change, so 2.9 seconds after the first one there is still
    // only one key.
    flow.Tick(2.9f);
    EXPECT_EQ(keys.size(), 1u);
    flow.Tick(0.1f);
    EXPECT_EQ(keys, (Texts{"23_tip_07", "23_tip_02"}));
    EXPECT_EQ(
        Tips(),
        (Texts{"send u0 HUDManagerAI.onSetSpecialCharacterInText(s:" + std::string(kLabel1) + ", s:text 23_tip_07)",
               "send u0 HUDManagerAI.onSetSpecialCharacterInText(s:" + std::string(kLabel1) + ", s:text 23_tip_02)"}));
}

// The sample pack's own tip time, on the fixed clock: a screen shorter than
// it keeps the tip it opened with; a longer one changes it at that pace,
// each time to another tip.
TEST_F(LoadingAIFlow, LoadingTipStaysUntilItsTime) {
    // Read from the model and not preset, so the checks below follow whatever tip time the pack
    // gives.
    const float duration = flow.Number(kLoadingAI, "nDuration");
    EXPECT_GT(duration, 1.0f) << "the pack's tip time is not longer than the one-second screen";
    for (const float seconds : {1.0f, 10.0f}) {
        SCOPED_TRACE(seconds);
        flow.ClearTrace();
        keys.clear();
        // Goes through the handler instead of Enter, so that the tip set on entry stays in the
        // trace and in the keys and is counted.
        flow.Send(kLoadingAI, "onStartLoading");
        flow.Flush();
        ASSERT_EQ(flow.State(kLoadingAI), "LoadingGame");
        // The screen opens with its first tip.
        ASSERT_EQ(Tips().size(), 1u);
        const float start = flow.GetTotalTime();
        std::vector<float> changes;
        size_t seen = 1;
        while (flow.GetTotalTime() - start < seconds) {
            flow.Tick();
            // The number of tips is compared after every frame, so a change is noted at the time
            // of the frame that brought it.
            if (Tips().size() > seen) {
                seen = Tips().size();
                changes.push_back(flow.GetTotalTime() - start);
            }
        }
        flow.Send(kLoadingAI, "onFinishLoading");
        flow.Flush();
        // The tip set as the screen opened, alone over one second; over ten,
        // one more each time its time ran out.
        const size_t expected = seconds == 1.0f ? 1 : duration > 0.0f ? 1 + static_cast<size_t>(seconds / duration) : 0;
        EXPECT_EQ(Tips().size(), expected);
        ASSERT_EQ(keys.size(), expected);
        // Each tip stays its time, counted from the frame the last one came.
        for (size_t i = 0; i < changes.size(); ++i) {
            // The first change is measured from the start of the screen, each later one from the
            // change before it.
            const float stayed = changes[i] - (i == 0 ? 0.0f : changes[i - 1]);
            EXPECT_GE(stayed, duration - 0.001f) << "change " << i + 1;
            // A change can only come on a frame, so it may be up to one frame late; the other half
            // frame leaves room for float error.
            EXPECT_LT(stayed, duration + FlowModelHost::kFrame * 1.5f) << "change " << i + 1;
        }
        for (size_t i = 1; i < keys.size(); ++i) {
            // Only neighbours are compared: a tip may come back later, but not right after itself.
            EXPECT_NE(keys[i], keys[i - 1]) << "change " << i;
        }
    }
}

// A pack that gives the tips no time (or one below zero) keeps the first
// tip up and says why, instead of a new tip every frame.
TEST_F(LoadingAIFlow, WithoutATipTimeTheFirstTipStays) {
    for (const float duration : {0.0f, -2.0f}) {
        SCOPED_TRACE(duration);
        // Set before the loading starts and not through Enter, because the message checked below
        // comes while the test runs from the entry on, and Enter would drop the first tip from the
        // trace.
        flow.SetVar(kLoadingAI, "nDuration", Arg::Number(duration));
        flow.Host().GetLog().Clear();
        flow.ClearTrace();
        flow.Send(kLoadingAI, "onStartLoading");
        flow.Flush();
        flow.RunFor(10.0f);
        EXPECT_EQ(Tips().size(), 1u);
        // Ten seconds of frames give the message once, not once per frame. The log is cleared in
        // each pass, so the count holds for one duration.
        EXPECT_EQ(Logged("[LOADING] nDuration gives the tips no time: the first tip stays up."), 1);
        flow.Send(kLoadingAI, "onFinishLoading");
        flow.Flush();
    }
}

TEST_F(LoadingAIFlow, RandomStuckOnTheShownTipOrASingleTipNeverHangs) {
    Preset("nDuration", Arg::Number(1));
    Preset("nMaxTip", Arg::Number(3));
    Preset("nCurrentTip", Arg::Number(1));
    // math.random keeps answering the tip shown.
    Enter("LoadingGame");
    // Every queued draw is the tip already shown, so drawing again can never bring a new one. The
    // model has to stop drawing, and the result is the next tip, 2.
    flow.QueueRandom(std::vector<float>(100, 1.0f));
    flow.Tick(1.0f);
    EXPECT_EQ(flow.Var(kLoadingAI, "nCurrentTip"), "n:2");

    // With one tip at most there is nothing to change to. Tip 2 stays although it lies above the
    // new limit, and the only tip sent is still the one from the change before.
    flow.SetVar(kLoadingAI, "nMaxTip", Arg::Number(1));
    flow.Tick(1.0f);
    EXPECT_EQ(flow.Var(kLoadingAI, "nCurrentTip"), "n:2");
    EXPECT_EQ(Tips().size(), 1u);
}

TEST_F(LoadingAIFlow, TinyOverlayFadesInAfterADelayAndTurnsItsLight) {
    Instantiate("HUDMenuLoading1", LoadingLightsTemplate(1));
    Enter("LoadingTiny");
    flow.Tick(0.1f);
    EXPECT_NEAR(Opacity("HUDMenuLoading1.Container"), 0.0f, 0.5f);
    // 0.25 seconds after the start the opacity is 102, which is 0.4 of 255, and at 0.325 seconds
    // it is full. A straight fade that begins at 0.2 seconds and lasts 0.125 gives both: 0.05 /
    // 0.125 = 0.4.
    flow.Tick(0.15f);
    EXPECT_NEAR(Opacity("HUDMenuLoading1.Container"), 102.0f, 1.0f);
    flow.Tick(0.075f);
    EXPECT_NEAR(Opacity("HUDMenuLoading1.Container"), 255.0f, 0.5f);
    // A full second later the opacity must still be 255: the fade stops at its end and does not
    // run past it.
    flow.Tick(1.0f);
    EXPECT_NEAR(Opacity("HUDMenuLoading1.Container"), 255.0f, 0.5f);
    EXPECT_GT(Rotation(kLight1), 0.0f);
}

TEST_F(LoadingAIFlow, TinyOverlayWithoutItsMenuWarnsForContainerAndLight) {
    Enter("LoadingTiny");
    // A single tick has to report both missing components, so the missing container does not end
    // the work before the light is looked for.
    flow.Tick(0.1f);
    EXPECT_EQ(Logged("[HUD] Did not manage to find component HUDMenuLoading1.Container for Tiniy loading."), 1);
    EXPECT_EQ(Logged(std::string("[HUD] Did not manage to find component ") + kLight1 + " for Tiniy loading."), 1);
}

TEST_F(LoadingAIFlow, LeavingDemoClearsItsScreenAndContinuesWithTheFakeDemo) {
    // Asks for the destroy calls to be traced, which puts them in the same list as the messages
    // and lets their order be compared.
    flow.TraceSlots({Slot::hud_destroyTemplateInstance});
    Enter("LoadingDemo");
    flow.ClearTrace();
    flow.Send(kLoadingAI, "onFinishLoading");
    flow.Flush();
    // The order matters: the old screen is destroyed first, and the fake loading screen is added
    // before its container is asked to show. That last step is a queued message, the two before it
    // run at once.
    EXPECT_EQ(
        flow.TraceTexts(),
        (Texts{"call hud.destroyTemplateInstance(u0, s:HUDPeltoScreen)", "now u0 HUDManagerAI.onUpdateRatioBands(b:0)",
               "now u0 HUDManagerAI.onAddHUDInstance(s:HUDFakeLoading, s:LoadingAI, nil, s:HUDFakeLoading)",
               "send u0 HUDManagerAI.onChangeVisibleStateForHUD(s:HUDFakeLoading.Container, b:1)"}));
    flow.Flush();
    EXPECT_EQ(flow.State(kLoadingAI), "LoadingFakeDemo");

    // The trace above shows only that the screen was asked for. The test puts up the instance
    // itself, with the one light this state turns.
    Instantiate("HUDFakeLoading",
                "component Container container\nsize 1 1\n"
                "component CommonTablet_Container_LoadingLight container\nparent Container\n"
                "size 0.1 0.1\n");
    // This state was reached without Enter, so its time has to be set to now by hand. Then 0.5
    // seconds at 200 per second give 100.
    flow.SetVar(kLoadingAI, "nTime", Arg::Number(flow.GetTotalTime()));
    flow.Tick(0.5f);
    EXPECT_NEAR(Rotation(kFakeLight), 100.0f, 0.5f);
}

TEST_F(LoadingAIFlow, FakeDemoWithoutItsLightWarnsEachTick) {
    Enter("LoadingFakeDemo");
    flow.Tick();
    flow.Tick();
    // Two ticks, two warnings: the missing light is reported again on each tick and not just the
    // first time.
    EXPECT_EQ(Logged(std::string("[HUD] Did not manage to find component ") + kFakeLight + " for Demo loading."), 2);
}
