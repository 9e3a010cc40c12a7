// MainAI's loading state on the flow host: entry (banner, configuration,
// shaders, preload list, players, mission manager), the resource-name and
// graphic configuration, the preload list, the loop that moves the players
// into their scenes and waits for the terrain, and the progress means.

#include <gtest/gtest.h>

#include <algorithm>

#include <string>
#include <vector>

#include "MainAIMissionHost.h"
#include "scripts/ModelNames.h"

using Value = OVXX::AIVariable;
using Arg = ScriptTestHost::Arg;
using OVXX::N;
using OVXX::S;
using ScriptAPI::Slot;
using Texts = std::vector<std::string>;

namespace {

// The full dashed line of the banner, 51 characters long; the entry test also checks that the
// logged line is no longer than this.
const std::string kBanner(51, '-');

// Loads the mission and level files as onLoadMissionXML does (under
// their aliases and their "R_" resource names; the mission name is
// resolved twice).
void LoadMission(MainAIMissionHost& host, const std::string& level) {
    // A host made with the prefix "R_" turns M1 into R_M1 and, at the second resolution, into
    // R_R_M1. Registering all three forms lets the same helper serve hosts with and without the
    // prefix.
    for (const std::string prefix : {"", "R_", "R_R_"}) {
        host.flow.AddXMLResource(prefix + "M1",
                                 "<Mission><Level Path=\"Lvl\"/><Tower ModelName=\"TowerModel\"/></Mission>");
        host.flow.AddXMLResource(prefix + "Lvl", level);
    }
    host.flow.Send(kMainAI, "onLoadMissionXML", {Arg::Text("M1")});
    host.flow.Flush();
    // A failed assertion returns from this helper only; the calling test goes on.
    ASSERT_EQ(host.flow.Var(kMainAI, "bXMLsLoaded"), "b:1");
}

// tGraphicConfigData: (index, name, file) per configuration.
void SetGraphicConfigs(MainAIMissionHost& host, const Texts& files) {
    host.AsMain([&](MainAI& m) {
        const Value t = m.GetVariable(S("tGraphicConfigData"));
        // The table is flat, with three entries for each configuration, so the file of
        // configuration i stands at 3 * i + 2. With GfxLow and GfxHigh, the second file is at
        // index 5.
        OVXX::table.empty(t);
        for (size_t i = 0; i < files.size(); ++i) {
            OVXX::table.add(t, N(static_cast<float>(i)));
            OVXX::table.add(t, S("name"));
            // The pooled copy keeps the table's text independent of the caller's vector, which may
            // be a temporary.
            OVXX::table.add(t, Value::MakeString(Value::StringPoolCopy(files[i].c_str())));
        }
    });
}

// Runs loadDefaultConfiguration alone, without entering the Loading state. Trace and log are
// cleared first, so the loads and messages counted afterwards belong to this one run; the
// resources, session values and graphic table must be set before the call.
void Configure(MainAIMissionHost& host) {
    host.flow.TraceSlots({Slot::xml_createFromResource});
    host.flow.ClearTrace();
    host.flow.Host().GetLog().Clear();
    host.AsMain([](MainAI& m) { m.loadDefaultConfiguration(); });
}

}  // namespace

// Enters Loading once for each game type on a fresh host. Types 0 and 1 create one user, types 2
// and 3 create two.
TEST(MainAILoadingEnter, BannerPlayersAndTheMissionManager) {
    struct Row {
        float gameType;
        size_t players;
    };
    const Row rows[] = {{0, 1}, {1, 1}, {2, 2}, {3, 2}};
    for (const Row& row : rows) {
        MainAIMissionHost host;
        LoadMission(host, "<Level><Scene Name=\"L01\"/></Level>");
        // All the scene names the game types may ask for: the plain name for one player and for
        // co-op, the two _Multi names for versus.
        for (const char* scene : {"L01", "L01_Multi1", "L01_Multi2"}) {
            host.flow.Host().AddScene(scene, true);
        }
        host.flow.AddXMLResource("DefaultConfig", "<Config/>");
        host.SetSession("RunningVariables", "bTabletMode", Arg::Boolean(true));
        host.SetSession("DebugConfiguration", "bAutoMode", Arg::Boolean(true));
        ASSERT_TRUE(host.flow.SetVar(kMainAI, "nGameType", Arg::Number(row.gameType)));
        // The flags start as true, so finding them false afterwards proves that the entry cleared
        // them.
        for (const char* flag : {"bSceneLoaded", "bPauseAtStart", "bReload", "bWillLoad"}) {
            ASSERT_TRUE(host.flow.SetVar(kMainAI, flag, Arg::Boolean(true)));
        }
        // A leftover player that the entry has to drop. If the list were only added to, a single
        // game would end up with two entries instead of one.
        host.AsMain([](MainAI& m) { OVXX::table.add(m.GetVariable(S("tPlayers")), N(9)); });
        host.flow.TracePackage("peltoKinect");
        host.flow.TraceSlots({Slot::application_createUser});
        host.flow.ClearTrace();
        host.flow.Host().GetLog().Clear();
        host.Enter("Loading");
        ASSERT_EQ(host.flow.State(kMainAI), "Loading");
        const Texts log = host.flow.Host().LogTexts();
        size_t first = 0;
        // Other messages may come before the banner, so its first line is searched for. If it is
        // missing, the index stops at the end of the log and the assertion below fails before the
        // lines after it are read.
        while (first < log.size() && log[first].find(kBanner) == std::string::npos) {
            ++first;
        }
        ASSERT_LE(first + 4, log.size());
        EXPECT_NE(log[first + 1].find("-- LOADING"), std::string::npos);
        EXPECT_NE(log[first + 2].find("-- Scene loading and players creation"), std::string::npos);
        EXPECT_NE(log[first + 3].find(kBanner), std::string::npos);
        // Finding 51 dashes would also succeed in a longer line; ruling out one more dash fixes
        // the exact length.
        EXPECT_EQ(log[first].find(kBanner + "-"), std::string::npos);
        EXPECT_EQ(host.flow.TraceTexts("pkg peltoKinect"),
                  (Texts{"pkg peltoKinect.setPointerEnabled(b:0)", "pkg peltoKinect.setNuiVisualizerVisible(b:0)"}));
        EXPECT_EQ(host.flow.TraceTexts("call application.createUser").size(), row.players) << row.gameType;
        EXPECT_EQ(host.Items("tPlayers").size(), row.players) << row.gameType;
        EXPECT_EQ(host.Lines({"send u0 InputManager", "send u0 MissionManagerAI"}),
                  (Texts{"send u0 InputManager.onEnable(b:0)", "send u0 MissionManagerAI.onInitialize()"}));
        for (const char* flag : {"bSceneLoaded", "bPauseAtStart", "bReload", "bWillLoad"}) {
            EXPECT_EQ(host.flow.Var(kMainAI, flag), "b:0") << flag;
        }
        EXPECT_EQ(host.flow.Var(kMainAI, "bAutoModeAvailable"), "b:1");
        EXPECT_EQ(host.flow.Var(kMainAI, "bTabletMode"), "b:1");
        // Both sides must be the same dictionary handle, so later reads through the variable reach
        // the session values set by the test.
        host.AsMain([](MainAI& m) {
            EXPECT_EQ(m.GetVariable(S("nRunningVariablesDictionary")),
                      peltoSave::getSessionDictionary(S("RunningVariables")));
        });
        // Right after the entry the variable matches the host's running clock, so at this point it
        // holds a moment to measure from and not yet a duration.
        EXPECT_NEAR(host.flow.Number(kMainAI, "nTotalLoadingTime"), host.flow.GetTotalTime(), 1e-4f);
    }
}

// In tablet mode the stored nGraphicConfig picks a file from the graphic table. An index that
// matches no entry leads to a load of nil, which fails, lists the available configurations and
// keeps loadXMLConfigs from being called.
TEST(MainAILoadingConfiguration, TabletGraphicConfigurations) {
    struct Row {
        const char* what;
        float stored;  // the stored nGraphicConfig
        Texts loads;
        Texts logs;  // in order
        Texts configs;
    };
    const Texts failure = {"Problem loading graphic config", "Configs Available:", "\tConfig 0: GfxLow",
                           "\tConfig 1: GfxHigh"};
    // The list has the indexes 0 and 1. The fraction of 1.7 is dropped, which gives 1 and GfxHigh,
    // while 5, -1 and 1e30 all miss the list and must fail in the same orderly way, even though
    // 1e30 fits no integer type.
    const Row rows[] = {
        {"0", 0, {"DefaultConfig", "GfxLow"}, {"Config choosen: GfxLow"}, {"pkg peltoResource.loadXMLConfigs(b:1)"}},
        {"1.7 saturates to 1", 1.7f, {"DefaultConfig", "GfxHigh"}, {"Config choosen: GfxHigh"},
         {"pkg peltoResource.loadXMLConfigs(b:1)"}},
        {"5 is past the list", 5, {"DefaultConfig", "nil"}, failure, {}},
        {"-1", -1, {"DefaultConfig", "nil"}, failure, {}},
        {"1e30", 1e30f, {"DefaultConfig", "nil"}, failure, {}},
    };
    for (const Row& row : rows) {
        MainAIMissionHost host;
        host.flow.AddXMLResource("DefaultConfig", "<Config/>");
        host.flow.AddXMLResource("GfxLow", "<Config/>");
        host.flow.AddXMLResource("GfxHigh", "<Config/>");
        SetGraphicConfigs(host, {"GfxLow", "GfxHigh"});
        // The graphic table is used in tablet mode only; without this flag the stored index would
        // have no effect.
        host.SetSession("RunningVariables", "bTabletMode", Arg::Boolean(true));
        host.SetStoredNumber("Configuration", "nGraphicConfig", row.stored);
        Configure(host);
        EXPECT_EQ(host.Loads(), row.loads) << row.what;
        EXPECT_EQ(host.LogLines(row.logs), row.logs) << row.what;
        EXPECT_EQ(host.flow.TraceTexts("pkg peltoResource.loadXMLConfigs"), row.configs) << row.what;
    }
    // The failure names the stored value.
    MainAIMissionHost host;
    host.flow.AddXMLResource("DefaultConfig", "<Config/>");
    SetGraphicConfigs(host, {"GfxLow", "GfxHigh"});
    host.SetSession("RunningVariables", "bTabletMode", Arg::Boolean(true));
    host.SetStoredNumber("Configuration", "nGraphicConfig", 5);
    Configure(host);
    // The stored value is appended directly to the message, without a space. The line naming the
    // choice is logged as well, although the load failed.
    EXPECT_EQ(host.Count("Problem loading graphic config5"), 1);
    EXPECT_EQ(host.Count("Config choosen: "), 1);
}

// Covers which files are loaded beside the default one. Off the tablet, versus and co-op add
// MultiConfig; on the tablet the graphic file takes that place, whatever the game type. Content
// units on a tablet bring a second pair of files with its own loadXMLConfigs call.
TEST(MainAILoadingConfiguration, DefaultMultiplayerAndContentConfigurations) {
    struct Row {
        const char* what;
        bool tablet;
        bool dlcIntegrated;
        bool dlcUnits;
        float gameType;
        Texts resources;  // present in the pack
        Texts loads;
        Texts configs;
        const char* error;  // null: none
        const char* message;  // null: none
    };
    const Texts all = {"DefaultConfig",         "DefaultConfigDLCIntegrated", "DefaultConfigDLCIntegratedLow",
                       "MultiConfig",           "GfxLow",                     "GfxLow_DLCIntegrated"};
    const char* dlcLine = "DLC Content: Load ressources from DefaultConfigDLCIntegratedLow and GfxLow_DLCIntegrated";
    // The loads column includes attempts that failed. A missing file stops its own pass before
    // loadXMLConfigs but leaves the earlier pass standing: without DefaultConfigDLCIntegratedLow
    // the first call has been made, and GfxLow_DLCIntegrated is never tried. The argument of
    // loadXMLConfigs is false only when the default file is loaded alone.
    const Row rows[] = {
        {"single", false, false, false, 1, all, {"DefaultConfig"}, {"pkg peltoResource.loadXMLConfigs(b:0)"}, nullptr,
         nullptr},
        {"versus", false, false, false, 2, all, {"DefaultConfig", "MultiConfig"},
         {"pkg peltoResource.loadXMLConfigs(b:1)"}, nullptr, nullptr},
        {"co-op, integrated content", false, true, true, 3, all, {"DefaultConfigDLCIntegrated", "MultiConfig"},
         {"pkg peltoResource.loadXMLConfigs(b:1)"}, nullptr, nullptr},
        {"versus without MultiConfig", false, false, false, 2, {"DefaultConfig"}, {"DefaultConfig", "MultiConfig"}, {},
         "Problem loading default config.", nullptr},
        {"no default", false, false, false, 1, {}, {"DefaultConfig"}, {}, "Problem loading default config.", nullptr},
        {"tablet ignores integrated content", true, true, false, 2, all, {"DefaultConfig", "GfxLow"},
         {"pkg peltoResource.loadXMLConfigs(b:1)"}, nullptr, nullptr},
        {"tablet with content units", true, false, true, 1, all,
         {"DefaultConfig", "GfxLow", "DefaultConfigDLCIntegratedLow", "GfxLow_DLCIntegrated"},
         {"pkg peltoResource.loadXMLConfigs(b:1)", "pkg peltoResource.loadXMLConfigs(b:1)"}, nullptr, dlcLine},
        {"content default missing", true, false, true, 1, {"DefaultConfig", "GfxLow", "GfxLow_DLCIntegrated"},
         {"DefaultConfig", "GfxLow", "DefaultConfigDLCIntegratedLow"}, {"pkg peltoResource.loadXMLConfigs(b:1)"},
         "Problem loading default config with DLC integrated for tablet.", dlcLine},
        {"content configuration missing", true, false, true, 1,
         {"DefaultConfig", "GfxLow", "DefaultConfigDLCIntegratedLow"},
         {"DefaultConfig", "GfxLow", "DefaultConfigDLCIntegratedLow", "GfxLow_DLCIntegrated"},
         {"pkg peltoResource.loadXMLConfigs(b:1)"},
         "Problem loading graphic config  with DLC integrated GfxLow_DLCIntegrated", dlcLine},
    };
    for (const Row& row : rows) {
        MainAIMissionHost host;
        for (const std::string& name : row.resources) {
            host.flow.AddXMLResource(name, "<Config/>");
        }
        // No nGraphicConfig is stored in this test, and the tablet rows still load GfxLow, the
        // entry at index 0.
        SetGraphicConfigs(host, {"GfxLow"});
        host.SetSession("RunningVariables", "bTabletMode", Arg::Boolean(row.tablet));
        host.SetSession("DebugConfiguration", "bDLCIntegrated", Arg::Boolean(row.dlcIntegrated));
        host.SetSession("Version", "bDLCUnits", Arg::Boolean(row.dlcUnits));
        ASSERT_TRUE(host.flow.SetVar(kMainAI, "nGameType", Arg::Number(row.gameType)));
        Configure(host);
        EXPECT_EQ(host.Loads(), row.loads) << row.what;
        EXPECT_EQ(host.flow.TraceTexts("pkg peltoResource.loadXMLConfigs"), row.configs) << row.what;
        // Counting the common start of the messages shows that one failure is reported once and
        // does not set off a second error; the text itself is checked after it.
        EXPECT_EQ(host.Count("Problem loading"), row.error != nullptr ? 1 : 0) << row.what;
        if (row.error != nullptr) {
            EXPECT_EQ(host.Count(row.error), 1) << row.what;
        }
        EXPECT_EQ(host.Count("DLC Content: "), row.message != nullptr ? 1 : 0) << row.what;
        if (row.message != nullptr) {
            EXPECT_EQ(host.Count(row.message), 1) << row.what;
        }
    }
}

// The list is handed over as one string, separators included, and on OS type 20 the call is left
// out even when there is a list.
TEST(MainAILoadingConfiguration, ShaderListCompiledUnlessEmptyOrOnOSType20) {
    MainAIMissionHost host;
    host.flow.TraceSlots({Slot::debug_compileShaderList});
    struct Row {
        const char* list;
        float os;
        Texts calls;
    };
    const Row rows[] = {
        {"", 1, {}},
        {"Water;Sky", 1, {"call debug.compileShaderList(s:Water;Sky)"}},
        {"Water;Sky", 20, {}},
    };
    for (const Row& row : rows) {
        ASSERT_TRUE(host.flow.SetVar(kMainAI, "sShadersList", Arg::Text(row.list)));
        host.flow.SetOSType(row.os);
        host.flow.ClearTrace();
        host.AsMain([](MainAI& m) { m.compileShadersList(); });
        EXPECT_EQ(host.flow.TraceTexts("call debug"), row.calls) << row.list << " " << row.os;
    }
}

namespace {

// The elements named Skipped sit beside valid ones, under Other in a wave and in Paths. They check
// that units are read from Units only and paths from PathModel only.
constexpr const char* kPreloadLevel =
    "<Level><Scene Name=\"L01\"/>"
    "<Enemies><Wave><Units><U Name=\"Worker\"/><U Name=\"Priest\"/></Units></Wave>"
    "<Wave><Units><U Name=\"Boat\"/></Units><Other><U Name=\"Skipped\"/></Other></Wave></Enemies>"
    "<Paths><PathModel ModelName=\"Path1\"/><Other ModelName=\"Skipped\"/><PathModel ModelName=\"Path2\"/></Paths>"
    "<CutScenePaths><PathModel ModelName=\"Cut1\"/></CutScenePaths></Level>";

// The sections are built to tell the rules apart: Meteor has two models, Rain has none, the
// Ponctual models sit apart from the powers, and each protection model belongs to one arcane. The
// models in ModelsList are wanted whatever is selected.
constexpr const char* kPreloadSettings =
    "<Preload><Powers>"
    "<ArcaneFire><P Name=\"Fireball\"><Model ModelName=\"FireA\"/></P><P Name=\"Wall\"><Model ModelName=\"FireB\"/>"
    "</P><P Name=\"Meteor\"><Model ModelName=\"FireC\"/><Model ModelName=\"FireD\"/></P>"
    "<Ponctual><Model ModelName=\"Spark\"/><Model ModelName=\"Ember\"/></Ponctual></ArcaneFire>"
    "<ArcaneWater><P Name=\"Flood\"><Model ModelName=\"WaterA\"/></P><P Name=\"Rain\"/>"
    "<P Name=\"Ice\"><Model ModelName=\"WaterC\"/></P></ArcaneWater>"
    "<ArcaneAir><P Name=\"Bolt\"><Model ModelName=\"AirA\"/></P></ArcaneAir>"
    "</Powers><Protection><Fire ModelName=\"ShieldFire\"/><Water ModelName=\"ShieldWater\"/>"
    "<Air ModelName=\"ShieldAir\"/></Protection>"
    "<ModelsList><Model ModelName=\"Common1\"/><Model ModelName=\"Common2\"/></ModelsList></Preload>";

}  // namespace

// The order of the list is part of the check: the mission's models, the first power of each
// selected arcane, their remaining powers, the fire ponctual models where they apply, the
// protections and finally the common models.
TEST(MainAILoadingPreload, ModelsOfTheMissionAndTheSelectedPowers) {
    // The tower's model name is taken as written in the mission file, while units and paths are
    // turned into resource names, hence the "R_" in front of them.
    const Texts level = {"TowerModel", "R_Worker", "R_Priest", "R_Boat", "R_Path1", "R_Path2", "R_Cut1"};
    const auto with = [&](const Texts& more) {
        Texts all = level;
        all.insert(all.end(), more.begin(), more.end());
        return all;
    };
    struct Row {
        const char* what;
        const char* arcane1;
        const char* arcane2;
        Texts models;
    };
    // With Fire and Water, FireA and WaterA come first, then FireB, FireC and FireD, then WaterC,
    // as Rain has no model. With Water and Air, Air has nothing left after AirA, and Spark and
    // Ember are added although Fire is not selected, because no Fireball is among the powers.
    const Row rows[] = {
        {"fireball selected", "Fire", "Water",
         with({"FireA", "WaterA", "FireB", "FireC", "FireD", "WaterC", "ShieldFire", "ShieldWater", "Common1",
               "Common2"})},
        {"no fireball: the fire ponctual models", "Water", "Air",
         with({"WaterA", "AirA", "WaterC", "Spark", "Ember", "ShieldWater", "ShieldAir", "Common1", "Common2"})},
    };
    for (const Row& row : rows) {
        MainAIMissionHost host("R_");
        LoadMission(host, kPreloadLevel);
        host.flow.AddXMLResource("PreloadModelsSettings", kPreloadSettings);
        host.SetSession("RunningVariables", "bPreloadModels", Arg::Boolean(true));
        host.SetSession("Player1", "nSelectedArcane1", Arg::Text(row.arcane1));
        host.SetSession("Player1", "nSelectedArcane2", Arg::Text(row.arcane2));
        host.AsMain([](MainAI& m) { m.getModelsForPrealoading(OVXX::kNil); });
        EXPECT_EQ(host.Items("tPreloadedModels"), row.models) << row.what;
    }
}

TEST(MainAILoadingPreload, WithoutTheFlagOrTheSettingsFile) {
    MainAIMissionHost host("R_");
    LoadMission(host, kPreloadLevel);
    host.SetSession("Player1", "nSelectedArcane1", Arg::Text("Fire"));
    // An entry from an earlier mission, put there to show that the list is emptied even when
    // nothing is preloaded.
    host.AsMain([](MainAI& m) { OVXX::table.add(m.GetVariable(S("tPreloadedModels")), S("Old")); });
    // Without bPreloadModels the list is only emptied.
    host.AsMain([](MainAI& m) { m.getModelsForPrealoading(OVXX::kNil); });
    EXPECT_EQ(host.Items("tPreloadedModels"), Texts{});
    // No settings file: the mission's models and the error.
    host.SetSession("RunningVariables", "bPreloadModels", Arg::Boolean(true));
    host.AsMain([](MainAI& m) { m.getModelsForPrealoading(OVXX::kNil); });
    // The seven are the tower, three units, two paths and one cutscene path. The selected Fire
    // arcane adds nothing, as its models are listed in the missing settings file.
    EXPECT_EQ(host.Items("tPreloadedModels").size(), 7u);
    EXPECT_EQ(host.Count("MainAI: could not load PreloadModelsSettings.xml"), 1);
}

// Neither the level nor the settings have the sections that are read, which counts as nothing to
// add and not as an error. Only the tower remains, since it comes from the mission file.
TEST(MainAILoadingPreload, MissingSectionsAreSkipped) {
    MainAIMissionHost sparse("R_");
    LoadMission(sparse, "<Level/>");
    sparse.flow.AddXMLResource("PreloadModelsSettings", "<Preload><Powers/></Preload>");
    sparse.SetSession("RunningVariables", "bPreloadModels", Arg::Boolean(true));
    sparse.AsMain([](MainAI& m) { m.getModelsForPrealoading(OVXX::kNil); });
    EXPECT_EQ(sparse.Items("tPreloadedModels"), Texts{"TowerModel"});
    EXPECT_EQ(sparse.Count("Problem"), 0);
}

namespace {

// Progress answers by player number: peltoTools.getPlayer gives the number
// itself, user.getScenePreloadingProgress and the terrain read it back.
struct Progress {
    // Static, so that the answering lambdas can read the values without a capture. Index 0 is
    // never set by the tests and stays 0, the answer for an unknown player. The values outlast a
    // test, so each one sets what it needs.
    static inline float preload[3] = {0, 0, 0};
    static inline float terrain[3] = {0, 0, 0};
};

// Keeps the array access in bounds: 1 and 2 pass through, while a missing argument or a number
// such as 3 gives 0.
float Index(const Value* arguments, i32 count) {
    const float n = count > 0 ? arguments[0].ToNumber() : 0.0f;
    return n >= 1.0f && n <= 2.0f ? n : 0.0f;
}

// The player number stands in for the user object: getPlayer returns it, the code under test
// passes it on to getScenePreloadingProgress, and there it selects the value.
void AnswerProgress(FlowModelHost& flow) {
    flow.OverridePackage("peltoTools", "getPlayer", [](i32 count, const Value* arguments, Value* results) {
        results[0] = N(Index(arguments, count));
        return 1;
    });
    flow.OverrideSlot(Slot::user_getScenePreloadingProgress, [](i32 count, const Value* arguments, Value* results) {
        results[0] = N(Progress::preload[static_cast<int>(Index(arguments, count))]);
        return 1;
    });
}

}  // namespace

// Passes the number through one step more than the preload: getUserAt and getScene both hand it
// on, so the terrain query receives a player number where it would normally get a scene.
TEST(MainAILoadingProgress, MeansOverThePlayersCounted) {
    MainAIMissionHost host;
    AnswerProgress(host.flow);
    host.flow.OverrideSlot(Slot::application_getUserAt, [](i32 count, const Value* arguments, Value* results) {
        results[0] = N(Index(arguments, count));
        return 1;
    });
    host.flow.OverrideSlot(Slot::user_getScene, [](i32 count, const Value* arguments, Value* results) {
        results[0] = N(Index(arguments, count));
        return 1;
    });
    host.flow.OverrideSlot(Slot::scene_getTerrainLODSwitchThreshold,
                           [](i32 count, const Value* arguments, Value* results) {
                               results[0] = N(Progress::terrain[static_cast<int>(Index(arguments, count))]);
                               return 1;
                           });
    struct Row {
        float gameType;
        float preload1, preload2;
        float terrain1, terrain2;
        float preload, terrain;
    };
    // Only versus averages both players: (1 + 0.5) / 2 is 0.75, and (-1 + 1) / 2 is 0. In co-op
    // and single games the first player's value stands alone, so the 1.0 given for the second
    // co-op player must not show up in the result.
    const Row rows[] = {
        {2, 1.0f, 0.5f, -1.0f, 1.0f, 0.75f, 0.0f},
        {3, 0.5f, 1.0f, 0.25f, 1.0f, 0.5f, 0.25f},
        {1, 1.0f, 0.0f, -1.0f, 0.0f, 1.0f, -1.0f},
    };
    for (const Row& row : rows) {
        ASSERT_TRUE(host.flow.SetVar(kMainAI, "nGameType", Arg::Number(row.gameType)));
        Progress::preload[1] = row.preload1;
        Progress::preload[2] = row.preload2;
        Progress::terrain[1] = row.terrain1;
        Progress::terrain[2] = row.terrain2;
        // A value no row expects, so a result that was not written cannot pass for a real one.
        float preload = -9;
        float terrain = -9;
        host.AsMain([&](MainAI& m) {
            preload = m.getPlayersScenePreloadingProgress().ToNumber();
            terrain = m.getTerrainLoadingProgress().ToNumber();
        });
        EXPECT_FLOAT_EQ(preload, row.preload) << row.gameType;
        EXPECT_FLOAT_EQ(terrain, row.terrain) << row.gameType;
    }
}

namespace {

// MainAI in Loading with the players' users made; the preload progress and
// the terrain answered by the test.
class MainAILoadingLoop : public ::testing::Test {
protected:
    // Brings MainAI into Loading with no preload progress yet. The answers are in place before the
    // entry and tracing begins after it, so Calls shows only what the loop does. The tests then
    // change the progress between ticks.
    void Start(float gameType, bool tablet, bool preloadTerrain) {
        LoadMission(host, "<Level><Scene Name=\"L01\"/></Level>");
        for (const char* scene : {"L01", "L01_Multi1", "L01_Multi2"}) {
            host.flow.Host().AddScene(scene, true);
        }
        host.SetSession("RunningVariables", "bTabletMode", Arg::Boolean(tablet));
        host.SetSession("RunningVariables", "bPreloadTerrain", Arg::Boolean(preloadTerrain));
        ASSERT_TRUE(host.flow.SetVar(kMainAI, "nGameType", Arg::Number(gameType)));
        AnswerProgress(host.flow);
        // The progress is static and may still hold the 1.0 of an earlier test, which would let
        // the loop go on at once.
        Progress::preload[1] = Progress::preload[2] = 0.0f;
        host.flow.OverrideSlot(Slot::scene_getTerrainLODSwitchThreshold,
                               [this](i32, const Value*, Value* results) {
                                   // Read through the fixture at each query, so a test can move
                                   // the terrain on by assigning the member.
                                   results[0] = N(terrain);
                                   return 1;
                               });
        host.Enter("Loading");
        ASSERT_EQ(host.flow.State(kMainAI), "Loading");
        host.flow.TraceSlots({Slot::user_setScene, Slot::scene_setParameterB, Slot::scene_setParameterC,
                              Slot::scene_setParameterD, Slot::scene_setParameterE, Slot::application_flushEvents});
        host.flow.ClearTrace();
    }
    Texts Calls() { return host.Lines({"call"}); }

    MainAIMissionHost host;
    // -1 is the answer for a scene without terrain, which the loop treats as ready.
    float terrain = -1.0f;
};

}  // namespace

// The loop moves on in separate ticks: nothing while the preload is below 1, then the scenes
// together with bSceneLoaded, and the change of state no sooner than the tick after that.
TEST_F(MainAILoadingLoop, WaitsForThePreloadThenSetsTheScenesOnce) {
    Start(1, false, false);
    host.flow.Tick();
    host.flow.Tick();
    EXPECT_EQ(Calls(), Texts{});
    EXPECT_EQ(host.flow.Var(kMainAI, "bSceneLoaded"), "b:0");
    Progress::preload[1] = 1.0f;
    host.flow.Tick();
    const Texts calls = Calls();
    ASSERT_EQ(calls.size(), 2u);
    // The search with position 0 is a test for the start of the line; whatever the trace adds
    // after the call is not compared.
    EXPECT_EQ(calls[0].rfind("call user.setScene(u1, s:L01)", 0), 0u) << calls[0];
    EXPECT_EQ(calls[1], "call application.flushEvents()");
    EXPECT_EQ(host.flow.Var(kMainAI, "bSceneLoaded"), "b:1");
    EXPECT_EQ(host.flow.State(kMainAI), "Loading");
    // Without terrain preloading, Initialization at the next loop.
    host.flow.Tick();
    host.flow.Flush();
    EXPECT_EQ(host.flow.State(kMainAI), "Initialization");
    // The scenes were set once (Initialization makes calls of its own).
    const Texts after = Calls();
    EXPECT_EQ(std::count_if(after.begin(), after.end(),
                            [](const std::string& call) { return call.rfind("call user.setScene(", 0) == 0; }),
              1);
}

// The tablet sets four scene parameters for each player. The eleven calls are two blocks of five,
// each a setScene and its parameters, and one flushEvents at the end.
TEST_F(MainAILoadingLoop, VersusScenesPerPlayerAndTabletParameters) {
    Start(2, true, false);
    // Versus uses the mean of both players, so both must reach 1; one alone would stop at 0.5 and
    // keep the loop waiting.
    Progress::preload[1] = 1.0f;
    Progress::preload[2] = 1.0f;
    host.flow.Tick();
    const Texts calls = Calls();
    ASSERT_EQ(calls.size(), 11u);
    EXPECT_EQ(calls[0].rfind("call user.setScene(u1, s:L01_Multi1)", 0), 0u) << calls[0];
    EXPECT_EQ(calls[5].rfind("call user.setScene(u2, s:L01_Multi2)", 0), 0u) << calls[5];
    // The parameters follow each setScene, at 1 to 4 for the first player and 6 to 9 for the
    // second. They are set in the order C, B, E, D, each with the value 1.
    for (size_t first : {1u, 6u}) {
        const char* order[] = {"C", "B", "E", "D"};
        for (size_t i = 0; i < 4; ++i) {
            const std::string expected = std::string("call scene.setParameter") + order[i] + "(";
            EXPECT_EQ(calls[first + i].rfind(expected, 0), 0u) << calls[first + i];
            EXPECT_NE(calls[first + i].find(", n:1)"), std::string::npos) << calls[first + i];
        }
    }
    EXPECT_EQ(calls[10], "call application.flushEvents()");
}

// Only the first player's progress is raised, and this is enough, because both co-op users share
// the scene L01. Off the tablet there are no parameter calls, which leaves two setScene calls and
// the flush.
TEST_F(MainAILoadingLoop, CoopUsersShareTheFirstScene) {
    Start(3, false, false);
    Progress::preload[1] = 1.0f;
    host.flow.Tick();
    const Texts calls = Calls();
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[0].rfind("call user.setScene(u1, s:L01)", 0), 0u) << calls[0];
    EXPECT_EQ(calls[1].rfind("call user.setScene(u2, s:L01)", 0), 0u) << calls[1];
}

TEST_F(MainAILoadingLoop, WaitsForTheTerrainWhenPreloadingIt) {
    Start(1, false, true);
    Progress::preload[1] = 1.0f;
    // This tick only sets the scenes; the terrain is waited for in the ticks that follow.
    host.flow.Tick();
    struct Step {
        float terrain;
        const char* state;
    };
    // The terrain must reach 1 in full: 0.99 still holds the state in Loading.
    const Step steps[] = {{0.5f, "Loading"}, {0.99f, "Loading"}, {1.0f, "Initialization"}};
    for (const Step& step : steps) {
        terrain = step.terrain;
        host.flow.Tick();
        host.flow.Flush();
        EXPECT_EQ(host.flow.State(kMainAI), step.state) << step.terrain;
    }
}

// With terrain preloading switched on, a scene that answers -1 must not be waited for, as its
// value would never rise to 1 and the loading would not end.
TEST_F(MainAILoadingLoop, SceneWithoutTerrainIsReady) {
    Start(1, false, true);
    Progress::preload[1] = 1.0f;
    host.flow.Tick();
    terrain = -1.0f;
    host.flow.Tick();
    host.flow.Flush();
    EXPECT_EQ(host.flow.State(kMainAI), "Initialization");
}
