// MainAI's start-up on the flow host: the platform branch of onInit, its
// profiler lines, the tablet splash layout and the first state.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "SettingsEntries.h"
#include "flow/MainAI.h"
#include "scripts/ModelNames.h"
#include "support/FlowModelHost.h"

using Value = OVXX::AIVariable;
using Arg = ScriptTestHost::Arg;
using OVXX::S;
using ScriptAPI::Slot;
using Texts = std::vector<std::string>;

namespace {

// Serves as the default resource name in Files and as the value that the destructor restores, so
// both must keep using the same constant.
constexpr const char* kVersionFile = "VersionUserSettingsDovovoviruPremium";

// One start of MainAI in a host of its own, with its session and version
// files.
struct StartUp {
    // Runs after every test, also when a fatal assertion leaves it early. The destructor body
    // executes before the members are destroyed, so the host is still alive for RunAs. Without it,
    // a run that switched to the Win32 version file would pass that name on to the next host.
    ~StartUp() {
        // The version file name is the plug-in's and outlives the host.
        flow.RunAs(kMainAI, [] { korvaConstants::setVersionFileName(S(kVersionFile)); });
    }

    // bTabletMode of the session file, sGameType of the version file.
    void Files(bool tabletInSession, const char* gameType, const std::string& versionName = kVersionFile) {
        // bPreloadTerrain is written as false while bPreloadModels is left out. A start that
        // touches neither therefore reads "false" for the first and "nil" for the second.
        flow.AddXMLResource("DefaultSessionUserSettingsKVRX_Low",
                            "<Settings><Dictionary Name=\"RunningVariables\">" + Bool("bTabletMode", tabletInSession) +
                                Bool("bPreloadTerrain", false) + "</Dictionary></Settings>");
        // sGraphicConfigList holds the name of the resource added next, so the two names have to
        // match for the configuration list to be found.
        flow.AddXMLResource(versionName, std::string("<Settings><Dictionary Name=\"Version\">") +
                                             Entry("sGameType", "String", gameType) +
                                             Entry("sGraphicConfigList", "String", "GraphicList") +
                                             "</Dictionary></Settings>");
        flow.AddXMLResource("GraphicList", "<List><Config Name=\"Low\" ConfigFile=\"ConfigLow\"/></List>");
        // One tower and a limit of 3. On a tablet start these come back as a table with one entry
        // in htContinueSettings and as nNBMaxUseOfContinuesInOneSession = 3.
        flow.AddXMLResource("FreemiumGameplayItems",
                            "<Items><Consumables><ContinueSettings NbMaxUseInOneSession=\"3\">"
                            "<Tower Name=\"T\"><Use NumUse=\"1\" ReconstructionTag=\"R\"/></Tower>"
                            "</ContinueSettings></Consumables></Items>");
    }
    // Attaches MainAI and runs two frames: onInit, then its first state.
    void Start(float os) {
        // The OS type and all tracing are set up before Attach, because onInit runs in the first
        // frame and most tests here check its calls. Overrides and files must also be in place
        // before Start is called.
        flow.SetOSType(os);
        flow.TraceSlots({Slot::application_setOption, Slot::input_enableMultiTouch, Slot::application_setMaxFrameTime,
                         Slot::user_addAIModel, Slot::hud_newTemplateInstance, Slot::hud_setComponentSize,
                         Slot::hud_setComponentVisible});
        flow.TracePackage("peltoLog");
        flow.Attach(kMainAI);
        flow.Tick();
        flow.Tick();
    }
    // The options set after the two every start sets first.
    Texts PlatformOptions() {
        // The prefix takes in the opening parenthesis but nothing is cut at the end, so the
        // entries look like "n:34, n:0)", with the closing one kept.
        const std::string prefix = "call application.setOption(";
        Texts options;
        for (const std::string& line : flow.TraceTexts(prefix)) {
            options.push_back(line.substr(prefix.size()));
        }
        EXPECT_GE(options.size(), 2u);
        // The check above does not stop the test. With fewer than two options the list is returned
        // as it is, and nothing is read or erased beyond its end.
        if (options.size() >= 2) {
            EXPECT_EQ(options[0], "n:45, n:1)");
            EXPECT_EQ(options[1], "n:25, n:1)");
            options.erase(options.begin(), options.begin() + 2);
        }
        return options;
    }
    // "nil" is kept apart from "false" so that a test can tell an entry that gave no value from
    // one that is switched off.
    std::string SessionBool(const char* dictionary, const char* entry) {
        std::string text;
        flow.RunAs(kMainAI, [&] {
            const Value v = peltoSave::getSessionBool(peltoSave::getSessionDictionary(S(dictionary)), S(entry));
            text = v.type == Value::kTypeNil ? "nil" : (v.IsTrue() ? "true" : "false");
        });
        return text;
    }
    int Count(const std::string& text) {
        int count = 0;
        for (const std::string& line : flow.Host().LogTexts()) {
            count += line.find(text) != std::string::npos ? 1 : 0;
        }
        return count;
    }

    FlowModelHost flow;
};

}  // namespace

TEST(MainAIStartUp, Os23IsATabletWithItsOptionsListsAndFlags) {
    StartUp run;
    run.Files(false, "Tablet");
    run.Start(23);
    FlowModelHost& flow = run.flow;
    EXPECT_EQ(run.PlatformOptions(), (Texts{"n:34, n:0)", "n:35, n:0)", "n:11, n:0)", "n:36, n:0.0005)"}));
    // The session file said false, so this value was set by the platform branch during onInit.
    EXPECT_EQ(run.SessionBool("RunningVariables", "bTabletMode"), "true");
    EXPECT_EQ(flow.TraceTexts("call input.enableMultiTouch"), Texts{"call input.enableMultiTouch(u0, b:1)"});
    EXPECT_EQ(flow.TraceTexts("call application.setMaxFrameTime"), Texts{"call application.setMaxFrameTime(n:0.2)"});
    EXPECT_EQ(flow.Var(kMainAI, "tGraphicConfigData"), "t:3");
    EXPECT_EQ(flow.Var(kMainAI, "htContinueSettings"), "ht:1");
    EXPECT_EQ(flow.Number(kMainAI, "nNBMaxUseOfContinuesInOneSession"), 3.0f);
    for (const char* flag : {"bDLCUnits", "bTower03Available", "bTower04Available"}) {
        EXPECT_EQ(run.SessionBool("Version", flag), "true") << flag;
    }
    EXPECT_EQ(run.SessionBool("DebugConfiguration", "bDLCIntegrated"), "true");
    EXPECT_EQ(run.SessionBool("RunningVariables", "bPreloadTerrain"), "false");
    // onInit's two models come before those the splash screen attaches.
    const Texts attached = flow.TraceTexts("call user.addAIModel");
    ASSERT_GE(attached.size(), 2u);
    EXPECT_EQ(Texts(attached.begin(), attached.begin() + 2),
              (Texts{"call user.addAIModel(u0, s:VideoManagerAI)", "call user.addAIModel(u0, s:FakePlatformAI)"}));
    EXPECT_EQ(flow.State(kMainAI), "SplashScreen");
}

// Each row gives the OS type and file contents on the left and everything the branch leaves behind
// on the right. A host is made for each row, since the session values of one start must not reach
// the next.
TEST(MainAIStartUp, PlatformBranchByOsType) {
    struct Row {
        float os;
        bool tabletInSession;
        const char* gameType;
        Texts options;
        const char* tablet;
        bool preload;
        const char* graphicConfigs;
        bool multiTouch;
    };
    const Texts tabletOptions = {"n:34, n:0)", "n:35, n:0)", "n:11, n:0)", "n:36, n:0.0005)"};
    // Takes the list by value and appends the tablet options, which come after the platform's own.
    // On OS type 1 with a tablet game type, option 34 is therefore set to 1 and later to 0, and
    // both calls are expected.
    const auto with = [&tabletOptions](Texts options) {
        options.insert(options.end(), tabletOptions.begin(), tabletOptions.end());
        return options;
    };
    // The game type matters on OS type 1 only: "Tablet" turns tablet mode on there, but not on 5
    // or 99. Types 7, 10 and 20 become tablets even with "PC". In the last row the session flag
    // brings the tablet options but no graphic configurations, so those depend on the OS branch
    // and not on the flag.
    const Row rows[] = {
        {13,
         false,
         "PC",
         {"n:34, n:1)", "n:36, n:0.0005)", "n:41, n:0)", "n:35, n:1)", "n:4, n:1)"},
         "false",
         true,
         "t:0",
         false},
        {1, false, "Tablet", with({"n:34, n:1)", "n:35, n:1)", "n:4, n:1)"}), "true", false, "t:3", false},
        {1, false, "PC", {"n:34, n:1)", "n:35, n:1)", "n:4, n:1)"}, "false", false, "t:0", false},
        {5, false, "Tablet", {"n:34, n:1)", "n:35, n:1)", "n:4, n:1)"}, "false", false, "t:0", false},
        {7, false, "PC", with({"n:12, n:3)"}), "true", false, "t:3", true},
        {10, false, "PC", tabletOptions, "true", false, "t:3", true},
        {20, false, "PC", with({"n:34, n:0)", "n:51, n:0)"}), "true", false, "t:3", false},
        {99, false, "Tablet", {}, "false", false, "t:0", false},
        // An OS type outside the table keeps the session file's tablet mode.
        {99, true, "PC", tabletOptions, "true", false, "t:0", false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << "OS " << row.os << " " << row.gameType);
        StartUp run;
        // On OS type 1 the application "KVRX_Low" reads the Win32 version file.
        const bool win32 = row.os == 1.0f;
        // The version file has to be added under the name that this start will look for; otherwise
        // sGameType would not be found and the two rows for OS type 1 could not differ.
        run.Files(row.tabletInSession, row.gameType, win32 ? "VersionUserSettingsWin32-LOW" : kVersionFile);
        run.Start(row.os);
        EXPECT_EQ(run.PlatformOptions(), row.options);
        EXPECT_EQ(run.SessionBool("RunningVariables", "bTabletMode"), row.tablet);
        EXPECT_EQ(run.SessionBool("RunningVariables", "bPreloadTerrain"), row.preload ? "true" : "false");
        // The file never holds this entry, so it is "true" where the branch sets it and "nil"
        // elsewhere, in contrast to bPreloadTerrain above.
        EXPECT_EQ(run.SessionBool("RunningVariables", "bPreloadModels"), row.preload ? "true" : "nil");
        EXPECT_EQ(run.flow.Var(kMainAI, "tGraphicConfigData"), row.graphicConfigs);
        EXPECT_EQ(run.flow.TraceTexts("call input.enableMultiTouch").size(), row.multiTouch ? 1u : 0u);
        EXPECT_EQ(run.flow.State(kMainAI), "SplashScreen");
        EXPECT_EQ(run.Count("[GAME] loading Version configuration file : VersionUserSettingsWin32-LOW.xml!!!"),
                  win32 ? 1 : 0);
        // Only OS type 7 changes the rotation, to 3; all other rows keep 0.
        EXPECT_EQ(run.flow.Number(kMainAI, "nPreviousiOSRotation"), row.os == 7.0f ? 3.0f : 0.0f);
        EXPECT_EQ(run.Count("system.kOSType=20"), row.os == 20.0f ? 1 : 0);
    }
}

// No files are added here. The application name is overridden before Start, so the session file
// that is looked for does not exist and the log line about the missing XML appears once.
TEST(MainAIStartUp, TheHighBuildHidesTheCursorUnlessItsClientTypeIs2) {
    for (const float client : {0.0f, 1.0f, 2.0f}) {
        StartUp run;
        run.flow.OverrideSlot(Slot::application_getName, [](i32, const Value*, Value* results) {
            results[0] = S("KVRX_High");
            return 1;
        });
        run.flow.OverrideSlot(Slot::system_getClientType, [client](i32, const Value*, Value* results) {
            results[0] = Value::MakeNumber(client);
            return 1;
        });
        // Start traces further slots of its own. This one stays traced as well, so the cursor
        // calls still show up.
        run.flow.TraceSlots({Slot::hud_setCursorVisible});
        run.Start(99);
        EXPECT_EQ(run.flow.TraceTexts("call hud.setCursorVisible"),
                  client == 2.0f ? Texts{} : Texts{"call hud.setCursorVisible(u0, b:0)"})
            << client;
        // Its own session file is named after the application.
        EXPECT_EQ(run.Count("[GAME] UserSettings: could not find default session xml."), 1);
    }
}

// A clock that advances by a fixed step on each reading turns the durations into exact numbers.
// The test thereby fixes how often the clock is read as well as what is logged.
TEST(MainAIStartUp, ProfilerLinesGiveTheSecondsOfEachStepAndTheTotal) {
    StartUp run;
    run.Files(false, "PC");
    // Each reading of the time of day is a quarter second after the one
    // before.
    int readings = 0;
    run.flow.OverrideSlot(Slot::system_getTimeOfDay, [&readings](i32, const Value*, Value* results) {
        // Reading number n gives 3600 + 0.25 * n. Quarters are exact in binary floating point, so
        // the differences print as 0.25 without rounding noise.
        results[0] = Value::MakeNumber(3600.0f + 0.25f * static_cast<float>(readings++));
        return 1;
    });
    run.Start(99);
    std::string profiler;
    run.flow.RunAs(kMainAI, [&] {
        char text[16];
        // The category's number is read from the package instead of being written into the test,
        // and is formatted in the way the trace shows numbers.
        std::snprintf(text, sizeof text, "n:%g", static_cast<double>(peltoLog::kCategoryProfiler.ToNumber()));
        profiler = text;
    });
    EXPECT_EQ(run.flow.TraceTexts("pkg peltoLog.message("),
              (Texts{"pkg peltoLog.message(" + profiler + ", s: load env finished , n:0.25)",
                     "pkg peltoLog.message(" + profiler + ", s: load aimodel finished , n:0.25)",
                     "pkg peltoLog.message(" + profiler + ", s:[Init] load option finished , n:0.25)",
                     "pkg peltoLog.message(" + profiler + ", s:[Init] total ini time , n:1)"}));
    // Five readings span four intervals, and 4 * 0.25 = 1 is the logged total. Only three of the
    // intervals have a line of their own, so the steps add up to 0.75. One more reading in onInit
    // would change the total.
    EXPECT_EQ(readings, 5);
    const Texts levels = run.flow.TraceTexts("pkg peltoLog.setLogLevel(");
    ASSERT_EQ(levels.size(), 1u);
}

// The first two rows differ only in the rating and the first and third only in the OS type, which
// shows that both conditions are needed.
TEST(MainAIStartUp, FirstStateIsTheRatingScreenOnlyForTheEsrbRatingOnOs13) {
    struct Row {
        float os;
        bool esrb;
        const char* state;
    };
    const Row rows[] = {{13, true, "RatingScreen"},
                        {13, false, "SplashScreen"},
                        {23, true, "SplashScreen"},
                        {99, true, "SplashScreen"}};
    for (const Row& row : rows) {
        StartUp run;
        run.Files(false, "PC");
        run.flow.OverridePackage("peltoSystem", "getRatingScreenType", [&row](i32, const Value*, Value* results) {
            results[0] = row.esrb ? peltoSystem::kRatingScreenESRB : peltoSystem::kRatingScreenNone;
            return 1;
        });
        run.Start(row.os);
        EXPECT_EQ(run.flow.State(kMainAI), row.state) << row.os << " " << row.esrb;
    }
}

// The layout is fitted to a ratio of 1.6. Whichever side would be too large is shrunk, with half a
// percent added, and the other stays at 100. OS type 99 is used, so the "Tablet" game type alone
// brings up the layout.
TEST(MainAIStartUp, TabletSplashLayoutFitsTheViewportRatio) {
    struct Row {
        float ratio;
        Texts sizes;
    };
    // For 1.5 the height is 100 * 1.5 / 1.6 * 1.005 = 94.21875, printed as 94.2188. For 16/9 the
    // width is 100 * 1.6 / (16/9) * 1.005 = 90.45. 1.605 and 1.595 lie only 0.005 from 1.6 and set
    // no size at all, just like 1.6 itself.
    const Row rows[] = {
        {1.5f, {"n:100, n:94.2188)"}}, {1.6f, {}}, {1.605f, {}}, {1.595f, {}}, {16.0f / 9.0f, {"n:90.45, n:100)"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.ratio);
        StartUp run;
        ASSERT_TRUE(run.flow.AddHUDTemplate("HUDSplashScreenTablet", "component Container container\nsize 50 50\n"));
        run.Files(false, "Tablet");
        const float ratio = row.ratio;
        run.flow.OverrideSlot(Slot::application_getCurrentUserViewportAspectRatio,
                              [ratio](i32, const Value*, Value* results) {
                                  results[0] = Value::MakeNumber(ratio);
                                  return 1;
                              });
        run.Start(99);
        // The tablet template is instantiated under the name HUDPeltoScreen, the instance that the
        // end of the splash destroys.
        EXPECT_EQ(run.flow.TraceTexts("call hud.newTemplateInstance(u0, s:HUDSplash"),
                  Texts{"call hud.newTemplateInstance(u0, s:HUDSplashScreenTablet, s:HUDPeltoScreen)"});
        Texts sizes;
        for (const std::string& line : run.flow.TraceTexts("call hud.setComponentSize(")) {
            // Skips everything up to the first comma, which is the component's handle, and keeps
            // the two sizes.
            sizes.push_back(line.substr(line.find(", ") + 2));
        }
        EXPECT_EQ(sizes, row.sizes);
        EXPECT_EQ(run.flow.TraceTexts("call hud.setComponentVisible").size(), 1u);
        EXPECT_EQ(run.flow.Number(kMainAI, "nCurrentScreenRatio"), row.ratio);
    }
    // Another game type shows no tablet layout.
    StartUp run;
    run.Files(false, "PC");
    run.Start(99);
    EXPECT_EQ(run.flow.TraceTexts("call hud.newTemplateInstance(u0, s:HUDSplash").size(), 0u);
    EXPECT_EQ(run.flow.TraceTexts("call hud.setComponentVisible").size(), 0u);
}
