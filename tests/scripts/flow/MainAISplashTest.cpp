// MainAI's splash screen on the flow host: the tablet skip and the full
// splash with its intro and preload, the main user's models, the end of the
// splash, the menu navigation graphs, and the data-only models attached.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "EngineCore/HighLevel/AI/AIModelManager.h"
#include "SettingsEntries.h"
#include "flow/MainAI.h"
#include "scripts/ModelNames.h"
#include "support/FlowModelHost.h"

using Value = OVXX::AIVariable;
using Arg = ScriptTestHost::Arg;
using OVXX::B;
using OVXX::S;
using ScriptAPI::Slot;
using Texts = std::vector<std::string>;

namespace {

// The lines of the trace that start with one of the prefixes, in order.
Texts Lines(const FlowModelHost& flow, const Texts& prefixes) {
    // The result keeps the order of the trace, not the order of the prefixes, so comparing it with
    // a list also checks how calls of different kinds follow each other.
    Texts lines;
    for (const std::string& line : flow.TraceTexts()) {
        for (const std::string& prefix : prefixes) {
            // Searching backwards from position 0 can match at the start of the line only, so this
            // is a plain "starts with" test that does not scan the rest of the line.
            if (line.rfind(prefix, 0) == 0) {
                lines.push_back(line);
                // Without the break, a line that matches two overlapping prefixes would be added
                // twice.
                break;
            }
        }
    }
    return lines;
}

// The tick of the first trace line that starts with the text; 0 when none.
u32 TickOf(const FlowModelHost& flow, const std::string& text) {
    for (const FlowModelHost::TraceLine& line : flow.Trace()) {
        if (line.text.rfind(text, 0) == 0) {
            return line.tick;
        }
    }
    // Zero doubles as "not found", so a test that does arithmetic with the result has to rule out
    // 0 first, as the tablet test does with ASSERT_NE.
    return 0;
}

// One start of MainAI in a host of its own.
struct Splash {
    // Both resources are keyed by name, and each test adds them before Start, whose first frame
    // runs onInit. The tablet flag goes into the session file's RunningVariables and the game type
    // into the version file's Version dictionary. The two are independent: a row can say "Tablet"
    // as the game type with bTabletMode false.
    void Files(bool tablet, bool demo, const char* gameType = "PC") {
        flow.AddXMLResource("DefaultSessionUserSettingsKVRX_Low",
                            "<Settings><Dictionary Name=\"RunningVariables\">" + Bool("bTabletMode", tablet) +
                                Bool("bDemoMode", demo) + "</Dictionary></Settings>");
        flow.AddXMLResource("VersionUserSettingsDovovoviruPremium",
                            std::string("<Settings><Dictionary Name=\"Version\">") +
                                Entry("sGameType", "String", gameType) + "</Dictionary></Settings>");
    }
    // Attaches MainAI and runs two frames: onInit, then SplashScreen.
    void Start(float os, bool showSplash) {
        // The order matters. The OS type and the traced slots are set before the model is
        // attached, so that onInit already runs with them. The variable is set after Attach,
        // because it belongs to the attached model, and before the first frame, so that the splash
        // state sees the chosen value.
        flow.SetOSType(os);
        flow.TraceSlots({Slot::user_addAIModel, Slot::application_setOption, Slot::application_setCurrentUserScene,
                         Slot::hud_destroyTemplateInstance, Slot::user_preloadScene, Slot::hud_setComponentVisible});
        flow.Attach(kMainAI);
        flow.SetVar(kMainAI, "bShowSplashScreen", Arg::Boolean(showSplash));
        flow.Tick();
        flow.Tick();
        // A fatal assertion in a helper returns from the helper only. If the state is wrong, the
        // test is marked as failed but its body carries on after Start.
        ASSERT_EQ(flow.State(kMainAI), "SplashScreen");
    }
    // Gives a test direct access to MainAI's methods, without going through an event. The object
    // is built inside RunAs so that the calls made by the body run as the attached model, and it
    // lives only as long as the body.
    void AsMain(const std::function<void(MainAI&)>& body) {
        flow.RunAs(kMainAI, [&] {
            MainAI model;
            body(model);
        });
    }
    // Returns one of three texts, because a nil value and a false one are different outcomes:
    // "nil" means that the lookup gave no value, while "false" means that it gave a value that is
    // not true.
    std::string SessionBool(const char* dictionary, const char* entry) {
        std::string text;
        flow.RunAs(kMainAI, [&] {
            const Value v = peltoSave::getSessionBool(peltoSave::getSessionDictionary(S(dictionary)), S(entry));
            text = v.type == Value::kTypeNil ? "nil" : (v.IsTrue() ? "true" : "false");
        });
        return text;
    }
    void SetSessionBool(const char* dictionary, const char* entry, bool value) {
        flow.RunAs(kMainAI, [&] {
            peltoSave::setSessionBool(peltoSave::getSessionDictionary(S(dictionary)), S(entry), B(value));
        });
    }
    // Counts log lines, not occurrences: a line that holds the text twice still adds 1. The text
    // may stand anywhere in the line, so a shorter text can match more lines than intended.
    int Count(const std::string& text) {
        int count = 0;
        for (const std::string& line : flow.Host().LogTexts()) {
            count += line.find(text) != std::string::npos ? 1 : 0;
        }
        return count;
    }
    // application.isModelReferenced answers true for these names.
    void Reference(const Texts& names) {
        // The names are copied into a member because the lambda reads them on later calls, after
        // the argument is gone. A second call to Reference replaces the whole list.
        mReferenced = names;
        flow.OverrideSlot(Slot::application_isModelReferenced,
                          [this](i32 count, const Value* arguments, Value* results) {
                              // A call without arguments, or a null string, gives no name, and the
                              // loop then answers false for it. The null check comes first in the
                              // condition, so the string comparison never sees a null pointer.
                              const char* name = count > 0 ? arguments[0].ToString() : nullptr;
                              bool found = false;
                              for (const std::string& referenced : mReferenced) {
                                  found = found || (name != nullptr && referenced == name);
                              }
                              results[0] = B(found);
                              return 1;
                          });
    }
    // Lists the names in the order of the calls since the trace was last cleared. It reads calls,
    // not results, so a model whose attachment fails is listed as well.
    Texts Attached() {
        Texts models;
        const std::string prefix = "call user.addAIModel(u0, s:";
        for (const std::string& line : flow.TraceTexts(prefix)) {
            models.push_back(line.substr(prefix.size(), line.size() - prefix.size() - 1));
        }
        return models;
    }

    FlowModelHost flow;
    Texts mReferenced;
};

// The order of the names counts, because the tablet test compares the joined lists with the trace
// element by element. With the 16 names of the second list and the two models that follow them, a
// full attachment makes 5 + 16 + 2 = 23 calls.
const Texts kFirstModels = {"InputEnums", "MissionManagerAI", "HUDCursorAI", "HUDManagerAI", "KorvaMenuAI"};
// The tests use this list only together with the first one, joined or as a sum of sizes. A name
// added here moves the point where the extra models begin in the package test, which is computed
// from the sizes.
const Texts kSecondModels = {
    "InputManager", "GenericPopupAI",      "MenuManagerAI", "AchievementsAI", "ChallengeAI",        "LeaderBoardsAI",
    "MusicAI",      "HUDAnimationFactory", "VibrationAI",   "SaveAI",         "HUDManagerInGameAI", "VideoManagerAI",
    "LoginAI",      "ContentManagerAI",    "LoadingAI",     "StartMenuAI"};
// Compared as a whole with the models that follow the common 23, so these seven must come last and
// in this order.
const Texts kShopModels = {"InAppManagerAI", "UsableItemsManagerAI", "FreemiumGameplayManagerAI", "HUDPeltoShopAI",
                           "ItemFeedbackAI", "GiftManagerAI",        "TouchFXManagerAI"};

// Flattens the lists in the order given and keeps duplicates, so an expected sequence can mix the
// shared constants with names written in place.
Texts Join(std::initializer_list<Texts> lists) {
    Texts all;
    for (const Texts& list : lists) {
        all.insert(all.end(), list.begin(), list.end());
    }
    return all;
}

}  // namespace

// Follows the tablet path from the attached models to the menu. The first half reads what Start's
// two frames left in the trace; the second half clears the trace and lets the posted end of the
// splash fall due. The position of each check relative to ClearTrace therefore matters.
TEST(MainAISplash, TabletAttachesTheModelsThenGoesToTheMenuOneSecondLater) {
    Splash run;
    run.Files(true, false);
    run.Start(23, true);
    FlowModelHost& flow = run.flow;
    // onInit's two models, then the splash screen's, in order.
    EXPECT_EQ(run.Attached(), Join({{"VideoManagerAI", "FakePlatformAI"},
                                    kFirstModels,
                                    kSecondModels,
                                    {"DownloadableContentAI", "StatisticsAI"}}));
    Texts events;
    // Three kinds of delivery are compared in one list, so their relative order is checked too.
    // The filter drops traffic between other models. "HUDManager" is cut short on purpose, so that
    // it lets through both HUDManagerAI and HUDManagerInGameAI.
    for (const std::string& line : Lines(flow, {"now u0 ", "send u0 ", "post "})) {
        if (line.find("MainAI.") != std::string::npos || line.find("KorvaMenuAI.") != std::string::npos ||
            line.find("HUDManager") != std::string::npos || line.find("VibrationAI.") != std::string::npos ||
            line.find("StartMenuAI.onSkip") != std::string::npos) {
            events.push_back(line);
        }
    }
    // The ratio 1.33333 is 4/3 as the trace prints it. The number after "post" is the delay, which
    // the timing checks below confirm to be one second.
    EXPECT_EQ(events, (Texts{
                          "now u0 KorvaMenuAI.onFirstPreload()",
                          "send u0 HUDManagerAI.onAddInputChangeListener(s:KorvaMenuAI, s:onInputChange)",
                          "send u0 HUDManagerAI.onAddInputChangeListener(s:KorvaMenuAI, s:onInputChangeForSettings)",
                          "send u0 HUDManagerAI.onAddInputChangeListener(s:KorvaMenuAI, s:onInputChangeForMenuMain)",
                          "send u0 HUDManagerAI.onAddInputChangeListener(s:KorvaMenuAI, s:onInputChangeForPause)",
                          "send u0 VibrationAI.onInitPlayer(n:0)",
                          "send u0 StartMenuAI.onSkipStartMenu()",
                          "send u0 HUDManagerInGameAI.onSetBaseRatio(n:1.33333)",
                          "post 1 u0 MainAI.onEndOfSplashScreen()",
                      }));
    EXPECT_EQ(flow.Var(kMainAI, "bAIModelLoaded"), "b:1");
    EXPECT_EQ(run.SessionBool("DebugConfiguration", "bMonetizedGameplay"), "false");
    // No video is launched in tablet mode, so no onVideoEnd is needed to get to the menu; the
    // posted event alone ends the splash.
    EXPECT_EQ(flow.TraceTexts("send u0 VideoManagerAI.onLaunchVideo").size(), 0u);

    // The tick has to be read before ClearTrace, which removes the line it is taken from.
    const u32 posted = TickOf(flow, "post 1 u0 MainAI.onEndOfSplashScreen()");
    flow.ClearTrace();
    // The two runs bracket the delay: after 0.95 s the music must not have started, and after 0.95
    // + 0.1 = 1.05 s it must have.
    flow.RunFor(0.95f);
    EXPECT_EQ(flow.TraceTexts("send u0 MusicAI.onStart").size(), 0u);
    flow.RunFor(0.1f);
    const u32 ended = TickOf(flow, "send u0 MusicAI.onStart()");
    ASSERT_NE(ended, 0u);
    // The ticks are turned into seconds with the length of a frame. The tolerance of two and a
    // half frames leaves room for the delay being rounded to whole frames.
    EXPECT_NEAR(static_cast<float>(ended - posted) * FlowModelHost::kFrame, 1.0f, 2.5f * FlowModelHost::kFrame);
    // With all prefixes in one call, the list fixes the order across models: options and scene
    // first, then the music, then the logo's removal, and only then the start of the HUD manager
    // and the menu. The menu gets (0, 1) here, while the full splash sends it (1, 0).
    EXPECT_EQ(Lines(flow, {"call application.setOption", "call application.setCurrentUserScene", "send u0 MusicAI",
                           "call hud.destroyTemplateInstance", "send u0 HUDManagerAI.onStart", "send u0 KorvaMenuAI"}),
              (Texts{"call application.setOption(n:25, n:1)", "call application.setCurrentUserScene(s:MainUserScene)",
                     "send u0 MusicAI.onStart()", "call hud.destroyTemplateInstance(u0, s:HUDPeltoScreen)",
                     "send u0 HUDManagerAI.onStart(b:0)", "send u0 KorvaMenuAI.onStart(b:0, b:1)"}));
    flow.Tick();
    EXPECT_EQ(flow.State(kMainAI), "Menu");
    // Leaving the menu restarts its clock.
    ASSERT_TRUE(flow.SetVar(kMainAI, "nCurrentTime", Arg::Number(4)));
    run.AsMain([](MainAI& m) { m.SendStateChange(S("idle")); });
    flow.Flush();
    EXPECT_EQ(flow.State(kMainAI), "idle");
    EXPECT_EQ(flow.Number(kMainAI, "nCurrentTime"), 0.0f);
}

// Differs from the previous test in the demo flag only. The instance removal is among the prefixes
// but missing from the expected list, which is how the test shows that the logo stays.
// HUDManagerAI.onStart now gets 1 instead of 0.
TEST(MainAISplash, TabletDemoModeKeepsTheLogoAndLaunchesTheDemo) {
    Splash run;
    run.Files(true, true);
    run.Start(23, true);
    FlowModelHost& flow = run.flow;
    flow.ClearTrace();
    // Just past the one-second delay. The end of the splash falls due at about 1.0 s and posts
    // onLaunchDemo with 0.3 s more, so it would arrive at about 1.3 s. The next run stops at 1.05
    // + 0.2 = 1.25 s, before the demo launches.
    flow.RunFor(1.05f);
    EXPECT_EQ(
        Lines(flow, {"send u0 MusicAI", "call hud.destroyTemplateInstance", "send u0 HUDManagerAI.onStart", "post ",
                     "send u0 KorvaMenuAI"}),
        (Texts{"send u0 MusicAI.onStart()", "send u0 HUDManagerAI.onStart(b:1)", "post 0.3 u0 MainAI.onLaunchDemo()"}));
    // The splash loop stays idle: no intro ends in tablet mode.
    flow.RunFor(0.2f);
    EXPECT_EQ(flow.State(kMainAI), "SplashScreen");
    EXPECT_EQ(flow.TraceTexts("call user.preloadScene").size(), 0u);
}

// Walks through the non-tablet path: show the logo, launch the intro, wait for its end, then
// attach the models and preload the scene in one frame. The template, the scene and the answered
// variable are all put in place before Start.
TEST(MainAISplash, FullSplashWaitsForTheIntroThenPreloadsTheMenuScene) {
    Splash run;
    FlowModelHost& flow = run.flow;
    ASSERT_TRUE(flow.AddHUDTemplate("HUDPeltoScreen",
                                    "component PeltoScreen_Container_LogoPelto container\n"
                                    "size 10 10\n"));
    // With the scene registered, the preload can start, and the error count below stays 0. The
    // progress test leaves this out and gets the error line once.
    flow.Host().AddScene("MainUserScene", true);
    // This answer stands in for a variable of HUDManagerAI. It comes back as the third argument of
    // the preloadScene call checked below, which proves that MainAI passes it on.
    flow.AnswerVariable("HUDManagerAI", "tPreloadModelNames", Arg::Text("PreloadList"));
    run.Files(false, false);
    run.Start(99, true);
    EXPECT_EQ(Lines(flow, {"send u0 VideoManagerAI", "send u0 MenuManagerAI"}),
              (Texts{"send u0 VideoManagerAI.onLaunchVideo(s:intro_drov, s:MainAI, b:1)",
                     "send u0 MenuManagerAI.onEnable(b:0)"}));
    {
        // The block keeps the host scope around the direct slot calls only; it is closed again
        // before further frames are run.
        ScriptTestHost::Scope scope(flow.Host());
        const Value user = flow.Host().H(AIModelManager::kHandleUser, flow.MainUser());
        const Value logo =
            flow.Host()
                .Call(Slot::hud_getComponent, {user, S("HUDPeltoScreen.PeltoScreen_Container_LogoPelto")})
                .results[0];
        // Stops the test when the component was not found, so that the visibility query below gets
        // a real handle.
        ASSERT_NE(logo.type, Value::kTypeNil);
        EXPECT_TRUE(flow.Host().Call(Slot::hud_isComponentVisible, {logo}).results[0].IsTrue());
    }
    const Texts shown = flow.TraceTexts("call hud.setComponentVisible(");
    // Fatal because the next line indexes the list. Only the end of the call is compared there,
    // since the component's handle comes before it in the text.
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_NE(shown[0].find(", b:1)"), std::string::npos) << shown[0];
    // Nothing until the intro ends.
    flow.RunFor(2.0f);
    EXPECT_EQ(run.Attached(), (Texts{"VideoManagerAI", "FakePlatformAI"}));
    EXPECT_EQ(flow.TraceTexts("call user.preloadScene").size(), 0u);
    EXPECT_EQ(flow.State(kMainAI), "SplashScreen");

    // The first loop after the intro attaches the models and starts the
    // preload in the same frame.
    flow.Send(kMainAI, "onVideoEnd");
    flow.Tick();
    EXPECT_EQ(flow.TraceTexts("call user.preloadScene"),
              Texts{"call user.preloadScene(u0, s:MainUserScene, s:PreloadList, n:20)"});
    // The trace has not been cleared since Start and TickOf returns the first match, so being
    // equal to the current tick proves two things: the call was made in this frame, and it was not
    // made in an earlier one.
    EXPECT_EQ(TickOf(flow, "call user.addAIModel(u0, s:InputEnums)"), flow.GetTick());
    EXPECT_EQ(TickOf(flow, "call user.preloadScene"), flow.GetTick());
    EXPECT_EQ(flow.Var(kMainAI, "bPeltoScreen"), "b:1");
    EXPECT_EQ(run.Count("[SPLASH] Error when trying to preload the scene."), 0);
    // Not tablet mode: the start menu is not skipped.
    EXPECT_EQ(flow.TraceTexts("send u0 StartMenuAI.onSkipStartMenu").size(), 0u);
    flow.RunFor(0.5f);
    // 2 from onInit + 5 + 16 + 2 = 25. The half second before the check would let a second round
    // of attaching show up, which would make it 25 + 23 = 48.
    EXPECT_EQ(run.Attached().size(), 2u + kFirstModels.size() + kSecondModels.size() + 2u);
}

// Feeds a fixed progress value to the splash loop and watches three polls. Each row has a host of
// its own, because a row that ends the splash leaves the model in the menu.
TEST(MainAISplash, PreloadProgressEndsTheSplashAtOneOrOnFailure) {
    struct Row {
        float progress;
        bool ends;
        int waitLines;
        int errors;
    };
    // The rows mark the borders. From 0 up to below 1 the loop logs a waiting line on each poll;
    // exactly 1 ends the splash; -1 logs an error and ends it as well. 1.2 does neither: no
    // waiting line, no error and no end, but the polling continues.
    const Row rows[] = {
        {0.5f, false, 3, 0}, {0.0f, false, 3, 0}, {1.0f, true, 0, 0}, {1.2f, false, 0, 0}, {-1.0f, true, 0, 1}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.progress);
        Splash run;
        FlowModelHost& flow = run.flow;
        int polls = 0;
        const float progress = row.progress;
        // The counter is captured by reference so that the test can read it, and the progress by
        // value. Each poll in a row therefore gets the same answer.
        flow.OverrideSlot(Slot::user_getScenePreloadingProgress, [&polls, progress](i32, const Value*, Value* results) {
            ++polls;
            results[0] = Value::MakeNumber(progress);
            return 1;
        });
        run.Files(false, false);
        run.Start(99, true);
        // Sets the flag directly instead of sending onVideoEnd, so the next frame starts the
        // models and the preload.
        ASSERT_TRUE(flow.SetVar(kMainAI, "bIsIntroFinished", Arg::Boolean(true)));
        flow.Tick();  // the models and the preload start
        // The frame that starts the preload does not ask for its progress yet; polling begins on
        // the frame after it. The three ticks below are thus three possible polls.
        EXPECT_EQ(polls, 0);
        // The preload of a scene that does not exist fails; the loop goes on.
        EXPECT_EQ(run.Count("[SPLASH] Error when trying to preload the scene."), 1);
        // Clears the log but not the trace. The line counts below cover the three polled frames
        // only, while the trace checks still cover the whole start.
        flow.Host().GetLog().Clear();
        Texts states;
        for (int tick = 0; tick < 3; ++tick) {
            flow.Tick();
            states.push_back(flow.State(kMainAI));
        }
        EXPECT_EQ(run.Count("[SPLASH] Loading in progress, please wait."), row.waitLines);
        EXPECT_EQ(run.Count("[SPLASH] Error when try to preload the scene of main user, nStatus=-1"), row.errors);
        // A delay of 0 still goes through a post, so the menu is not reached in the polling frame
        // itself. That is why the first recorded state is still SplashScreen and the second is
        // Menu.
        EXPECT_EQ(flow.TraceTexts("post 0 u0 MainAI.onEndOfSplashScreen()").size(), row.ends ? 1u : 0u);
        if (row.ends) {
            // Polled on one frame only, then parked and sent to the menu.
            EXPECT_EQ(polls, 1);
            // The loop parks the model in idle (leaving the splash screen)
            // before the end of the splash sends it to the menu, in one flush.
            EXPECT_EQ(states, (Texts{"SplashScreen", "Menu", "Menu"}));
            EXPECT_EQ(Lines(flow, {"send u0 HUDManagerAI.onRemovePreloadHUDObject", "send u0 MusicAI"}),
                      (Texts{"send u0 HUDManagerAI.onRemovePreloadHUDObject()", "send u0 MusicAI.onStart()"}));
            EXPECT_EQ(flow.State(kMainAI), "Menu");
            // The reverse of the tablet's (0, 1).
            EXPECT_EQ(flow.TraceTexts("send u0 KorvaMenuAI.onStart(b:1, b:0)").size(), 1u);
            EXPECT_EQ(flow.TraceTexts("call hud.destroyTemplateInstance(u0, s:HUDPeltoScreen)").size(), 1u);
        } else {
            // One poll for each of the three frames: an unfinished preload is asked about again
            // every frame.
            EXPECT_EQ(polls, 3);
            EXPECT_EQ(flow.State(kMainAI), "SplashScreen");
        }
    }
}

// Calls initializeUserModels directly and looks at what follows the 23 common models. The first
// three rows show that the shop needs both its package and the "Tablet" game type: taking away
// either one removes the seven models and the monetized flag.
TEST(MainAISplash, ShopAndOtherPackagesDecideTheExtraModels) {
    struct Row {
        const char* what;
        Texts referenced;
        const char* gameType;
        bool crashPrevention;
        bool console;
        Texts extra;
        const char* monetized;
        const char* autoMode;
    };
    const Row rows[] = {
        {"shop on a tablet build",
         {"PKG_Main_Freemium_PeltoShop"},
         "Tablet",
         false,
         false,
         kShopModels,
         "true",
         "false"},
        {"shop on another build", {"PKG_Main_Freemium_PeltoShop"}, "PC", false, false, {}, "false", "false"},
        {"no shop", {}, "Tablet", false, false, {}, "false", "false"},
        {"auto mode kept", {"PKG_Debug_AutoMode"}, "PC", false, false, {}, "false", "true"},
        {"crash prevention and console",
         {},
         "PC",
         true,
         true,
         {"CrashPreventionAI", "DebugConsoleAI"},
         "false",
         "false"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        Splash run;
        run.Files(false, false, row.gameType);
        run.Start(99, true);
        // Comes after Start, so the answers apply to the direct call below. The intro has not
        // ended in these runs, so the splash loop has not attached the common models by itself.
        run.Reference(row.referenced);
        // Set to true in every row, so that "false" at the end proves that MainAI switched it off.
        // It survives only in the row that references PKG_Debug_AutoMode.
        run.SetSessionBool("DebugConfiguration", "bAutoMode", true);
        run.SetSessionBool("DebugConfiguration", "bConsoleDebug", row.console);
        run.SetSessionBool("Version", "bEnableCrashPrevention", row.crashPrevention);
        // Removes onInit's two models from the trace, so the list below starts with the first
        // common model and 23 entries can be cut off its front.
        run.flow.ClearTrace();
        run.AsMain([](MainAI& m) { m.initializeUserModels(); });
        Texts extra = run.Attached();
        // Must be fatal: erasing 23 elements from a shorter vector would be undefined behaviour.
        ASSERT_GE(extra.size(), kFirstModels.size() + kSecondModels.size() + 2u);
        extra.erase(extra.begin(), extra.begin() + static_cast<long>(kFirstModels.size() + kSecondModels.size() + 2u));
        EXPECT_EQ(extra, row.extra);
        EXPECT_EQ(run.SessionBool("DebugConfiguration", "bMonetizedGameplay"), row.monetized);
        EXPECT_EQ(run.SessionBool("DebugConfiguration", "bAutoMode"), row.autoMode);
        const Texts shopEvents = Lines(run.flow, {"send u0 InAppManagerAI", "send u0 HUDPeltoShopAI"});
        // A row without the shop must send nothing to either shop model, even though other extra
        // models may be attached.
        EXPECT_EQ(shopEvents.size(), row.extra == kShopModels ? 3u : 0u);
        // The size check above does not stop the test, so this condition guards the indexing.
        if (shopEvents.size() == 3u) {
            EXPECT_EQ(shopEvents[0],
                      "send u0 InAppManagerAI.onSetHandlerToCallToSaveEnvironment(s:SaveAI, s:onSaveEnvironement)");
            // Only the beginning is compared. The version text itself is left open and printed if
            // the check fails.
            EXPECT_EQ(shopEvents[1].rfind("send u0 InAppManagerAI.onSetGameVersion(s:", 0), 0u) << shopEvents[1];
            EXPECT_EQ(shopEvents[2].rfind("send u0 HUDPeltoShopAI.onSetGameVersion(s:", 0), 0u) << shopEvents[2];
        }
    }
}

// The package reference asks for Stereovision and the console flag for one more model after it.
// Seeing DebugConsoleAI attached last shows that the sequence did not stop at the failed one.
TEST(MainAISplash, AModelThatCannotBeAttachedIsReportedAndStartUpGoesOn) {
    Splash run;
    run.Files(false, false);
    run.Start(99, true);
    run.Reference({"PKG_Main_Stereoscopic"});
    run.SetSessionBool("DebugConfiguration", "bConsoleDebug", true);
    run.flow.ClearTrace();
    run.flow.Host().GetLog().Clear();
    run.AsMain([](MainAI& m) { m.initializeUserModels(); });
    const Texts attached = run.Attached();
    // Guards the iterator arithmetic in the next line, which steps back two elements from the end.
    ASSERT_GE(attached.size(), 2u);
    EXPECT_EQ(Texts(attached.end() - 2, attached.end()), (Texts{"Stereovision", "DebugConsoleAI"}));
    EXPECT_GE(run.Count("Stereovision"), 1);
    // The loaded flag is set even though one model could not be attached.
    EXPECT_EQ(run.flow.Var(kMainAI, "bAIModelLoaded"), "b:1");
}

// A single started host serves all cases. Each case changes what the model sees, clears the trace
// and sends onLoadNavigationGraph again, so the graphs can be loaded repeatedly.
TEST(MainAISplash, NavigationGraphsForTabletsAndOtherPlatforms) {
    Splash run;
    run.Files(false, false);
    run.Start(99, true);
    FlowModelHost& flow = run.flow;
    flow.TracePackage("peltoResource", "getResourceName");
    // Collects the requested graphs in order, without the shared "Graph_" prefix and the closing
    // parenthesis: a request for "Graph_MenuStart" becomes "MenuStart".
    const auto graphs = [&] {
        Texts names;
        const std::string prefix = "pkg peltoResource.getResourceName(s:Graph_";
        for (const std::string& line : flow.TraceTexts(prefix)) {
            names.push_back(line.substr(prefix.size(), line.size() - prefix.size() - 1));
        }
        return names;
    };
    // These 13 graphs have the same name on every platform and are requested before the 8 with a
    // platform suffix, so a full load makes 21 requests.
    const Texts common = {"Popup",       "MenuArcanes",  "MenuCampaign1", "MenuCampaign2",   "MenuCampaign3",
                          "MenuEndless", "MenuMulti",    "MenuMultiCoop", "MenuMultiVersus", "MenuHowToPlay",
                          "MenuStart",   "MenuGOSingle", "MenuGOMulti"};
    const Texts platform = {"MenuMain",         "MenuHelpOptions", "MenuControls", "MenuPause",
                            "MenuLeaderboards", "MenuCredits",     "MenuSettings", "MenuStatistics"};
    struct Row {
        float os;
        const char* suffix;
    };
    // OS type 23 gets the "_PC" graphs here, because the session file has tablet mode off. The OS
    // type alone does not choose the tablet graph once the model has started.
    for (const Row& row : {Row{99, "_PC"}, Row{13, "_PS3"}, Row{5, "_XBOX"}, Row{23, "_PC"}}) {
        SCOPED_TRACE(row.os);
        // Copied because the override stays installed after this pass of the loop has ended.
        const float os = row.os;
        flow.OverridePackage("korvaGame", "getOSType", [os](i32, const Value*, Value* results) {
            results[0] = Value::MakeNumber(os);
            return 1;
        });
        flow.ClearTrace();
        flow.Send(kMainAI, "onLoadNavigationGraph");
        flow.Flush();
        Texts expected = common;
        for (const std::string& name : platform) {
            expected.push_back(name + row.suffix);
        }
        EXPECT_EQ(graphs(), expected);
    }
    // The override of the last row, 23, is still in place. Only the session flag has changed, and
    // it replaces all 21 requests with a single one.
    run.SetSessionBool("RunningVariables", "bTabletMode", true);
    flow.ClearTrace();
    flow.Send(kMainAI, "onLoadNavigationGraph");
    flow.Flush();
    EXPECT_EQ(graphs(), Texts{"MenusTablet"});
}

// Sends events to models that do nothing visible except log them. The expected line is built from
// a tag, the model and handler names and the arguments, separated by spaces: the number 2 appears
// as "2", without decimals.
TEST(MainAISplash, DataOnlyModelsLogTheEventsTheyAreSent) {
    FlowModelHost flow;
    struct Row {
        const char* model;
        const char* handler;
        std::vector<Arg> arguments;
        const char* line;
    };
    const Row rows[] = {
        {"AchievementsAI", "onStart", {}, "[ACHIEVEMENTS] AchievementsAI.onStart"},
        {"AchievementsAI", "onChangeGameType", {Arg::Number(2)}, "[ACHIEVEMENTS] AchievementsAI.onChangeGameType 2"},
        {"AchievementsAI",
         "onUpdateRealValue",
         {Arg::Number(7), Arg::Number(1), Arg::Number(12)},
         "[ACHIEVEMENTS] AchievementsAI.onUpdateRealValue 7 1 12"},
        {"AchievementsAI",
         "onClickedAchievementButton",
         {},
         "[ACHIEVEMENTS] AchievementsAI.onClickedAchievementButton"},
        {"ChallengeAI",
         "onUpdateChallenge",
         {Arg::Text("clockMaster"), Arg::Number(20)},
         "[CHALLENGE] ChallengeAI.onUpdateChallenge clockMaster 20"},
        {"ChallengeAI", "onMissionFinish", {}, "[CHALLENGE] ChallengeAI.onMissionFinish"},
        {"LumraAI", "onFlushLumraAchievement", {}, "[LUMRA] LumraAI.onFlushLumraAchievement"},
        {"RateApplicationAI", "onShowRatingPopup", {}, "[RATE] RateApplicationAI.onShowRatingPopup"},
    };
    // All the models are attached to one host before any event is sent. StatisticsAI has no row in
    // the table; it is attached for the last check only.
    for (const char* model : {"AchievementsAI", "ChallengeAI", "LumraAI", "RateApplicationAI", "StatisticsAI"}) {
        ASSERT_NE(flow.Attach(model), nullptr) << model;
    }
    flow.Tick();
    for (const Row& row : rows) {
        // Cleared for each row, so the count covers the event just sent and not the lines of
        // earlier rows.
        flow.Host().GetLog().Clear();
        flow.Send(row.model, row.handler, row.arguments);
        flow.Tick();
        int found = 0;
        for (const std::string& line : flow.Host().LogTexts()) {
            found += line.find(row.line) != std::string::npos ? 1 : 0;
        }
        // Exactly one line is required, so an event that is lost and one that is logged twice both
        // fail.
        EXPECT_EQ(found, 1) << row.line;
    }
    EXPECT_EQ(flow.State("StatisticsAI"), "");
}
