// Showing the loading screens on the flow host: the start guards by state
// and demo mode, the variant read from the HUD manager's loading HUD name,
// the first tip and its touch replacement, the tiny screen's hidden parts
// and the fake demo screen.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "EngineCore/HighLevel/AI/AIModelManager.h"
#include "SDK/OVXXSDK.h"
#include "flow/LoadingAI.h"
#include "scripts/ModelNames.h"
#include "support/FlowModelHost.h"

using Value = OVXX::AIVariable;
using Arg = ScriptTestHost::Arg;
using OVXX::S;
using ScriptAPI::Slot;
using Texts = std::vector<std::string>;

namespace {

// Matched as a substring by Logged, so the start of a log line may differ. The start table expects
// this text from a refused onStartTinyLoading too, although it names only onStartLoading.
constexpr const char* kAlready = "[LOADING] Loading HUD is already enabled. Check calls to LoadingAI.onStartLoading.";

// The loading menu "HUDMenuLoading<k>": container, angels text, background
// and tip label in both layouts.
std::string LoadingScreensTemplate(int n) {
    // For n = 1 the loops give six children of Container, from MenuLoading1_Container_AngelsText
    // to MenuLoadingTablet1_Label_Text. The tests spell these tags out, so a changed part name
    // must change there as well.
    const std::string k = std::to_string(n);
    std::string text = "component Container container\nsize 1 1\n";
    for (const std::string layout : {"", "Tablet"}) {
        for (const char* part : {"_Container_AngelsText container", "_Container_BG container", "_Label_Text label"}) {
            text += "component MenuLoading" + layout + k + part + "\nparent Container\nsize 0.1 0.1\n";
        }
    }
    return text;
}

// Drives LoadingAI through its events and reads the outcome from four places: the model's state
// and variables, the host's trace, the log since logStart, and the components of an instantiated
// HUD. Each test gets a fresh fixture, but the table tests run their rows on one host and must
// reset what a row leaves behind.
class LoadingScreens : public ::testing::Test {
protected:
    // The model is attached and ticked before the overrides, and the trace and log marks are set
    // last, so nothing written during start-up counts in a test.
    LoadingScreens() {
        flow.Attach(kLoadingAI);
        flow.Tick();
        // Answers with "text " plus the key it was asked for, so a trace line shows which tip was
        // chosen without real localized texts. A missing or non-string key gives just "text ".
        flow.OverridePackage("peltoTools", "getLocalizedText", [](i32 count, const Value* a, Value* r) {
            const std::string key = count > 0 && a[0].type == Value::kTypeString ? a[0].ToString() : "";
            // The joined string is a temporary that dies with this statement, so the value has to
            // point at a pooled copy.
            r[0] = Value::MakeString(Value::StringPoolCopy(("text " + key).c_str()));
            return 1;
        });
        OSType(23);
        flow.ClearTrace();
        logStart = flow.Host().LogTexts().size();
    }

    // The lambda keeps its own copy of type because it is called long after this function has
    // returned. Calling OSType again replaces the answer, which the variant table does for each
    // row.
    void OSType(float type) {
        flow.OverridePackage("korvaGame", "getOSType", [type](i32, const Value*, Value* results) {
            results[0] = OVXX::N(type);
            return 1;
        });
    }
    void Session(const char* dictionary, const char* entry, bool value) {
        flow.RunAs(kLoadingAI, [&] {
            peltoSave::setSessionBool(peltoSave::getSessionDictionary(S(dictionary)), S(entry), OVXX::B(value));
        });
    }
    // A failed ASSERT in here leaves only this helper, not the calling test, which then goes on
    // without the HUD. Call it before the start event when the test reads components.
    void Instantiate(const std::string& name, const std::string& text) {
        ASSERT_TRUE(flow.AddHUDTemplate(name, text));
        ScriptTestHost::Scope scope(flow.Host());
        const Value user = flow.Host().H(AIModelManager::kHandleUser, flow.MainUser());
        flow.Host().Call(Slot::hud_newTemplateInstance, {user, S(name.c_str()), S(name.c_str())}, true);
    }
    // The component's value by the getter; NAN when it is missing.
    float Read(Slot getter, const std::string& tag) {
        ScriptTestHost::Scope scope(flow.Host());
        const Value user = flow.Host().H(AIModelManager::kHandleUser, flow.MainUser());
        const Value c = flow.Host().Call(Slot::hud_getComponent, {user, S(tag.c_str())}).results[0];
        if (c.type == Value::kTypeNil) {
            // NAN equals nothing, not even itself, so a missing component fails both EXPECT_EQ and
            // EXPECT_NEAR instead of passing for hidden or transparent.
            return NAN;
        }
        const Value v = flow.Host().Call(getter, {c}).results[0];
        // Booleans become 1 or 0, so the visibility and opacity getters can share this one reader.
        return v.type == Value::kTypeBoolean ? (v.IsTrue() ? 1.0f : 0.0f) : v.GetNumber();
    }
    float Visible(const std::string& tag) { return Read(Slot::hud_isComponentVisible, tag); }
    float Opacity(const std::string& tag) { return Read(Slot::hud_getComponentOpacity, tag); }
    // Asks for the state directly, past the guards of the start handlers, and flushes so that the
    // caller can read the new state at once.
    void Go(const char* state) {
        flow.RunAs(kLoadingAI, [&] {
            LoadingAI model;
            model.SendStateChange(S(state));
        });
        flow.Flush();
    }
    // Two flushes, because work that a handler queues while the first one runs may only be carried
    // out by the second.
    void Call(const char* handler) {
        flow.Send(kLoadingAI, handler);
        flow.Flush();
        flow.Flush();
    }
    // Counts matching lines from logStart on, not occurrences: a line that holds the text twice
    // counts once. The log itself is not cleared, so a test narrows the range by moving logStart.
    int Logged(const std::string& text) {
        const std::vector<std::string> lines = flow.Host().LogTexts();
        int count = 0;
        for (size_t i = logStart; i < lines.size(); ++i) {
            count += lines[i].find(text) != std::string::npos ? 1 : 0;
        }
        return count;
    }
    // NAN stands for an absent entry or one that is not a number, and fails any EXPECT_NEAR on it.
    float StoredChance() {
        float chance = NAN;
        flow.RunAs(kLoadingAI, [&] {
            const Value v = peltoSave::getStoredNumber(peltoSave::getStoredDictionary(S("AndroidSpecificTips")),
                                                       S("nChanceOfDisplay"));
            chance = v.type == Value::kTypeNumber ? v.GetNumber() : NAN;
        });
        return chance;
    }
    // The full trace lines of the tip texts sent to the HUD manager, label tag and text included.
    // Empty when no tip was set.
    Texts Tips() { return flow.TraceTexts("send u0 HUDManagerAI.onSetSpecialCharacterInText"); }

    FlowModelHost flow;
    size_t logStart = 0;
};

}  // namespace

// For each row the model is put in the from state, sent one start event and checked for its end
// state and warnings. A refused start keeps the state and warns once; an accepted one does not
// warn.
TEST_F(LoadingScreens, StartGuardsByStateAndDemoMode) {
    struct Row {
        const char* from;
        bool demo;
        const char* handler;
        const char* to;
        int warnings;
    };
    const Row rows[] = {
        {"idle", false, "onStartLoading", "LoadingGame", 0},
        {"idle", true, "onStartLoading", "LoadingDemo", 0},
        {"LoadingGame", false, "onStartLoading", "LoadingGame", 1},
        {"LoadingTiny", false, "onStartLoading", "LoadingTiny", 1},
        {"LoadingFakeDemo", false, "onStartLoading", "LoadingFakeDemo", 1},
        {"idle", false, "onStartTinyLoading", "LoadingTiny", 0},
        {"LoadingGame", false, "onStartTinyLoading", "LoadingGame", 1},
        {"LoadingTiny", false, "onStartTinyLoading", "LoadingTiny", 1},
        // Leaving the demo screen always hands over to the fake demo one.
        {"LoadingDemo", false, "onStartTinyLoading", "LoadingFakeDemo", 0},
        {"LoadingFakeDemo", false, "onStartTinyLoading", "LoadingTiny", 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.from) + " " + row.handler);
        Go(row.from);
        // Cleared after Go, since entering LoadingTiny as the start state, or an earlier row, may
        // already have filled it. A value found later then comes from this row's own event.
        flow.SetVar(kLoadingAI, "sCurrentOS", Arg::Text(""));
        ASSERT_EQ(flow.State(kLoadingAI), row.from);
        // Written for every row, false included, so the demo row does not leave its mode to the
        // next ones.
        Session("RunningVariables", "bDemoMode", row.demo);
        // Moved past the lines logged while the start state was entered, so the counts below cover
        // the handler alone.
        logStart = flow.Host().LogTexts().size();
        Call(row.handler);
        EXPECT_EQ(flow.State(kLoadingAI), row.to);
        EXPECT_EQ(Logged(kAlready), row.warnings);
        // This also covers the start from LoadingDemo: the model ends in LoadingFakeDemo, yet the
        // variable shows that the tiny screen was entered on the way.
        if (std::string(row.handler) == "onStartTinyLoading" && row.warnings == 0) {
            EXPECT_EQ(flow.Var(kLoadingAI, "sCurrentOS"), "s:xbox");  // the tiny screen was entered
        }
        // Expected once in refused rows too, so this line tells that the handler was reached, not
        // that a screen was shown.
        EXPECT_EQ(Logged(std::string(row.handler) == "onStartLoading" ? "[LOADING] Displaying loading HUD"
                                                                      : "[LOADING] Displaying Tiny loading HUD"),
                  1);
        // Because leaving LoadingDemo hands over to the fake demo screen, this need not end in
        // idle after every row. The ASSERT on the next row's start state is what confirms the
        // setup.
        Go("idle");
    }
}

// The second start must have no effect beyond its warning: one tip and one band event in total,
// with the container still visible.
TEST_F(LoadingScreens, StartTwiceShowsOneScreenAndWarnsOnce) {
    flow.AnswerVariable("HUDManagerAI", "sHUDLoading", Arg::Text("HUDMenuLoading1"));
    Instantiate("HUDMenuLoading1", LoadingScreensTemplate(1));
    Call("onStartLoading");
    Call("onStartLoading");
    EXPECT_EQ(flow.State(kLoadingAI), "LoadingGame");
    EXPECT_EQ(Logged(kAlready), 1);
    EXPECT_EQ(Tips().size(), 1u);
    EXPECT_EQ(flow.TraceTexts("now u0 HUDManagerAI.onSetBands43Visible"),
              (Texts{"now u0 HUDManagerAI.onSetBands43Visible(b:1)"}));
    EXPECT_EQ(Visible("HUDMenuLoading1.Container"), 1.0f);
}

// The number at the end of the HUD name selects the variant. With tablet mode on, 3 is above the
// range and falls back to the HUDMenuLoading1 label while nLoadingMenu stays 3; a name without a
// number falls back to HUDMenuLoading2. No template is instantiated, so labels are checked by the
// tag in the trace.
TEST_F(LoadingScreens, VariantTipAndPhaseOfTheGameScreen) {
    struct Row {
        const char* hud;
        bool tablet;
        // Together with tablet mode it decides the key's prefix: 23 gives touch_tip on a tablet
        // and pc_tip otherwise, while 13 gives ps3_tip even with tablet mode on.
        float os;
        const char* label;
        const char* key;
        const char* logged;  // error or warning, or null
        float variable;      // nLoadingMenu after, NAN for nil
    };
    const Row rows[] = {
        {"HUDMenuLoading2", true, 23, "HUDMenuLoading2.MenuLoadingTablet2_Label_Text", "touch_tip_07", nullptr, 2},
        {"HUDMenuLoading3", true, 23, "HUDMenuLoading1.MenuLoadingTablet1_Label_Text", "touch_tip_07",
         "nRandom is superior to 2, it shouldn't", 3},
        {"HUDMenuLoading", true, 23, "HUDMenuLoading2.MenuLoadingTablet2_Label_Text", "touch_tip_07",
         "nRandom is inferior to 1, it shouldn't", NAN},
        {"HUDMenuLoading", false, 23, "HUDMenuLoading.MenuLoading_Label_Text", "pc_tip_07",
         "[LoadingAI] Could not find component HUDMenuLoading.Container", NAN},
        {"HUDMenuLoading1", false, 5, "HUDMenuLoading1.MenuLoading1_Label_Text", "xbox_tip_07", nullptr, 1},
        {"HUDMenuLoading1", true, 13, "HUDMenuLoading1.MenuLoadingTablet1_Label_Text", "ps3_tip_07", nullptr, 1},
    };
    // Makes the calls of this package function show up in the trace as "pkg" lines, which the
    // phase check below reads.
    flow.TracePackage("korvaGame", "setGamePhase");
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.hud) + (row.tablet ? " tablet" : ""));
        OSType(row.os);
        flow.AnswerVariable("HUDManagerAI", "sHUDLoading", Arg::Text(row.hud));
        Session("RunningVariables", "bTabletMode", row.tablet);
        flow.ClearTrace();
        logStart = flow.Host().LogTexts().size();
        // floor(7.9) is tip 7.
        flow.QueueRandom({7.9f});
        Call("onStartLoading");
        ASSERT_EQ(flow.State(kLoadingAI), "LoadingGame");
        EXPECT_EQ(Tips(), (Texts{"send u0 HUDManagerAI.onSetSpecialCharacterInText(s:" + std::string(row.label) +
                                 ", s:text " + row.key + ")"}));
        EXPECT_EQ(flow.TraceTexts("pkg korvaGame.setGamePhase"), (Texts{"pkg korvaGame.setGamePhase(n:6)"}));
        if (row.logged != nullptr) {
            EXPECT_EQ(Logged(row.logged), 1);
        }
        EXPECT_EQ(flow.Var(kLoadingAI, "nCurrentTip"), "n:7");
        EXPECT_EQ(flow.Var(kLoadingAI, "nMaxTip"), "n:12");
        EXPECT_EQ(flow.Var(kLoadingAI, "bTabletMode"), row.tablet ? "b:1" : "b:0");
        if (!std::isnan(row.variable)) {
            // The cast to int matters: to_string of the float 2 would give "2.000000", while the
            // host prints "n:2".
            EXPECT_EQ(flow.Var(kLoadingAI, "nLoadingMenu"), "n:" + std::to_string(int(row.variable)));
        }
        // Ends the loading screen, since a start from LoadingGame would be refused and the next
        // row would get no tip.
        Call("onFinishLoading");
    }
}

// The draws are used in order: the tip number, the test against the stored chance, then which of
// the two replacement texts. With 0.5 stored, {3.2, 0.2, 0.3} gives tip 3, 0.2 passes, 0.3 picks
// touch_tip_android_2, and the chance drops by 0.04 to 0.46.
TEST_F(LoadingScreens, TouchTipReplacesTheTipByTheStoredChance) {
    struct Row {
        const char* name;
        float stored;  // NAN: absent
        std::vector<float> draws;
        const char* key;
        float after;
        bool warned;
    };
    // The absent row has to stay first: it stores 1, and nothing in the loop removes the entry
    // again. Its draw of 1.0 does not pass a chance of 1, so the plain tip stays. Rows that keep
    // the plain tip need no third draw and leave the chance as it was.
    const Row rows[] = {
        {"absent is stored as 1", NAN, {3.2f, 1.0f}, "touch_tip_03", 1.0f, true},
        {"certain at 1", 1.0f, {3.2f, 0.0f, 0.7f}, "touch_tip_android_1", 0.96f, false},
        {"second text", 0.5f, {3.2f, 0.2f, 0.3f}, "touch_tip_android_2", 0.46f, false},
        {"0.12 falls to 0.08, not stored", 0.12f, {3.2f, 0.0f, 0.9f}, "touch_tip_android_1", 0.12f, false},
        {"draw above the chance", 0.3f, {3.2f, 0.5f}, "touch_tip_03", 0.3f, false},
    };
    OSType(10);
    Session("RunningVariables", "bTabletMode", true);
    flow.AnswerVariable("HUDManagerAI", "sHUDLoading", Arg::Text("HUDMenuLoading1"));
    const char* warning = "nChanceOfDisplay in the StoredDictionary AndroidSpecificTips is not present";
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const float stored = row.stored;
        // NAN skips the write, which leaves the entry absent for the model to find.
        if (!std::isnan(stored)) {
            flow.RunAs(kLoadingAI, [stored] {
                peltoSave::setStoredNumber(peltoSave::getStoredDictionary(S("AndroidSpecificTips")),
                                           S("nChanceOfDisplay"), OVXX::N(stored));
            });
        }
        flow.ClearTrace();
        logStart = flow.Host().LogTexts().size();
        flow.QueueRandom(row.draws);
        Call("onStartLoading");
        EXPECT_EQ(Tips(), (Texts{"send u0 HUDManagerAI.onSetSpecialCharacterInText(s:HUDMenuLoading1."
                                 "MenuLoadingTablet1_Label_Text, s:text " +
                                 std::string(row.key) + ")"}));
        // Compared with a tolerance because the lowered chance is the result of float arithmetic.
        EXPECT_NEAR(StoredChance(), row.after, 1e-5f);
        EXPECT_EQ(Logged(warning), row.warned ? 1 : 0);
        Call("onFinishLoading");
    }
}

// The tiny screen keeps the container visible but at opacity 0 and hides its three parts one by
// one. Leaving hides the container and gives back the opacity and the parts, so the same HUD
// instance can serve a full screen later.
TEST_F(LoadingScreens, TinyScreenHidesItsTextsAndRestoresThemOnLeave) {
    flow.AnswerVariable("HUDManagerAI", "sHUDLoading", Arg::Text("HUDMenuLoading1"));
    Instantiate("HUDMenuLoading1", LoadingScreensTemplate(1));
    // The tags without "Tablet" are the ones in use, since this test does not switch tablet mode
    // on.
    const std::string parts[] = {"HUDMenuLoading1.MenuLoading1_Container_AngelsText",
                                 "HUDMenuLoading1.MenuLoading1_Container_BG",
                                 "HUDMenuLoading1.MenuLoading1_Label_Text"};
    Call("onStartTinyLoading");
    ASSERT_EQ(flow.State(kLoadingAI), "LoadingTiny");
    EXPECT_EQ(Visible("HUDMenuLoading1.Container"), 1.0f);
    // Opacity runs up to 255 here, so the tolerance of 0.5 is half a step.
    EXPECT_NEAR(Opacity("HUDMenuLoading1.Container"), 0.0f, 0.5f);
    for (const std::string& part : parts) {
        EXPECT_EQ(Visible(part), 0.0f) << part;
    }
    EXPECT_EQ(flow.Var(kLoadingAI, "sCurrentOS"), "s:xbox");
    EXPECT_TRUE(Tips().empty());

    Call("onFinishLoading");
    EXPECT_EQ(flow.State(kLoadingAI), "idle");
    EXPECT_EQ(Visible("HUDMenuLoading1.Container"), 0.0f);
    EXPECT_NEAR(Opacity("HUDMenuLoading1.Container"), 255.0f, 0.5f);
    for (const std::string& part : parts) {
        EXPECT_EQ(Visible(part), 1.0f) << part;
    }
}

// Two finish events are needed to get from the demo screen to idle: the first one leads to
// LoadingFakeDemo, which adds and shows its own HUD, and the second one hides it.
TEST_F(LoadingScreens, DemoScreenHandsOverToTheFakeDemoScreenAndItsLeaveEndsTheDemoLook) {
    Session("RunningVariables", "bDemoMode", true);
    Session("DebugConfiguration", "bHideInGameHUD", true);
    Call("onStartLoading");
    ASSERT_EQ(flow.State(kLoadingAI), "LoadingDemo");
    // Keeps the events of the start out of the exact lists below. The log count further down is
    // not affected and still covers the whole test.
    flow.ClearTrace();
    Call("onFinishLoading");
    EXPECT_EQ(flow.State(kLoadingAI), "LoadingFakeDemo");
    EXPECT_EQ(flow.TraceTexts("now u0 HUDManagerAI.onAddHUDInstance"),
              (Texts{"now u0 HUDManagerAI.onAddHUDInstance(s:HUDFakeLoading, s:LoadingAI, nil, s:HUDFakeLoading)"}));
    EXPECT_EQ(flow.TraceTexts("send u0 HUDManagerAI.onChangeVisibleStateForHUD"),
              (Texts{"send u0 HUDManagerAI.onChangeVisibleStateForHUD(s:HUDFakeLoading.Container, b:1)"}));
    EXPECT_EQ(Logged("onEnter of LoadingDemo"), 1);

    flow.ClearTrace();
    Call("onFinishLoading");
    EXPECT_EQ(flow.State(kLoadingAI), "idle");
    EXPECT_EQ(flow.TraceTexts("now "),
              (Texts{"now u0 HUDManagerAI.onChangeVisibleStateForHUD(s:HUDFakeLoading.Container, b:0)",
                     "now u0 HUDManagerAI.onUpdateRatioBands(b:0)"}));
    // Starts as true, so the check fails if the lambda does not run. The session flag was set to
    // true at the top, so false means that the model cleared it.
    bool hidden = true;
    flow.RunAs(kLoadingAI, [&] {
        hidden =
            peltoSave::getSessionBool(peltoSave::getSessionDictionary(S("DebugConfiguration")), S("bHideInGameHUD"))
                .IsTrue();
    });
    EXPECT_FALSE(hidden);
}
