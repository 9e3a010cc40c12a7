// MainAI's mission selection and game start on the flow host: the mission
// and level files, the campaign flag, the hidden menus and arcane locks,
// the start of a game or a reset, the "MissionStart" statistics event and
// the attract-mode launch.

#include <gtest/gtest.h>

#include <cmath>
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

// A mission file naming its level by Path, with optional extra elements.
std::string MissionXml(const std::string& level, const std::string& extra = "") {
    // Both strings go into the XML as they are, unescaped, so extra has to be well-formed elements
    // that can stand beside Level. With the default empty extra the mission holds just its Level
    // and Tower.
    return "<Mission><Level Path=\"" + level + "\"/>" + extra + "<Tower ModelName=\"T\"/></Mission>";
}

// Registered under several level names with the same content, so the tests tell levels apart by
// the name in the log line, not by what was parsed.
constexpr const char* kLevelXml = "<Level><Scene Name=\"L01\"/></Level>";

class MainAIMissionStart : public ::testing::Test {
protected:
    // Registers L01 for each test of the fixture, so a mission that names it loads without further
    // setup. A test that wants a level to fail has to name something else.
    MainAIMissionStart() { host.flow.AddXMLResource("L01", kLevelXml); }

    // Sends the load event and flushes, so the variables and the log can be read as soon as it
    // returns. It clears neither trace nor log: a caller that compares exact lines or counts does
    // so before calling it.
    void LoadMission(const std::string& name) {
        host.flow.Send(kMainAI, "onLoadMissionXML", {Arg::Text(name)});
        host.flow.Flush();
    }

    MainAIMissionHost host;
    // Refers into host and has to stay declared after it, since members are initialised in
    // declaration order.
    FlowModelHost& flow = host.flow;
};

}  // namespace

TEST_F(MainAIMissionStart, LoadsTheMissionAndItsLevelAndTellsTheMenu) {
    struct Row {
        const char* mission;
        bool campaign;
    };
    // The Mission prefix alone does not decide the campaign flag: MissionEndless01 and
    // MissionCoop02 have it and still expect false, as do the two names without it. Of these names
    // Mission05 alone is a campaign mission.
    const Row rows[] = {
        {"MissionEndless01", false}, {"XEndlessY", false}, {"Mission05", true},
        {"MissionCoop02", false},    {"Versus1", false},
    };
    for (const Row& row : rows) {
        flow.AddXMLResource(row.mission, MissionXml("L01"));
        // One host serves all the rows. Without clearing trace and log here, the line for L01
        // would count 2 in the second row, and the menu's message would appear twice.
        flow.ClearTrace();
        flow.Host().GetLog().Clear();
        LoadMission(row.mission);
        EXPECT_EQ(flow.Var(kMainAI, "sNextMissionName"), std::string("s:") + row.mission);
        EXPECT_EQ(flow.Var(kMainAI, "bXMLsLoaded"), "b:1") << row.mission;
        EXPECT_EQ(flow.Var(kMainAI, "bCampaignMission"), row.campaign ? "b:1" : "b:0") << row.mission;
        EXPECT_EQ(host.Session("RunningVariables", "MissionName", 's'), std::string("s:") + row.mission);
        // The lines come back reduced to the prefixes asked for, in log order, so this checks that
        // the mission file is reported before its level and each of them once. The full texts with
        // the names are counted just below.
        EXPECT_EQ(host.LogLines({"[LOADING] xml mission file ", "[LOADING] xml level file "}),
                  (Texts{"[LOADING] xml mission file ", "[LOADING] xml level file "}));
        EXPECT_EQ(host.Count(std::string("[LOADING] xml mission file ") + row.mission + " loaded."), 1);
        EXPECT_EQ(host.Count("[LOADING] xml level file L01 loaded."), 1);
        // Compares the whole list of messages to MainMenuAI, so a second notification or a
        // different one in the same load fails the row too.
        EXPECT_EQ(flow.TraceTexts("send u0 MainMenuAI"), Texts{"send u0 MainMenuAI.onUpdateArcaneLocked()"});
    }
}

TEST_F(MainAIMissionStart, LevelAliasFromPathsFollowsTheDraw) {
    flow.AddXMLResource("LA", kLevelXml);
    flow.AddXMLResource("LB", kLevelXml);
    flow.AddXMLResource("LC", kLevelXml);
    flow.AddXMLResource("One", "<Mission><Level><Paths><P Value=\"LB\"/></Paths></Level></Mission>");
    flow.AddXMLResource(
        "Three",
        "<Mission><Level><Paths><P Value=\"LA\"/><P Value=\"LB\"/><P Value=\"LC\"/></Paths></Level></Mission>");
    // The expected "call math.random" lines depend on this slot being traced.
    flow.TraceSlots({Slot::math_random});
    struct Row {
        const char* mission;
        std::vector<float> draws;
        const char* random;  // the draw asked for
        const char* level;
    };
    // The upper bound is the last index, 2 for three paths, and a single path still draws from 0
    // to 0. The draw goes to the nearest index: 1.6 gives index 2 and LC, where cutting off the
    // fraction would give LB; 0.4 gives LA and 1.2 gives LB.
    const Row rows[] = {
        {"One", {0.0f}, "call math.random(n:0, n:0)", "LB"},
        {"Three", {1.6f}, "call math.random(n:0, n:2)", "LC"},
        {"Three", {0.4f}, "call math.random(n:0, n:2)", "LA"},
        {"Three", {1.2f}, "call math.random(n:0, n:2)", "LB"},
    };
    for (const Row& row : rows) {
        // Queued before the load that consumes it. Each row queues one draw and expects exactly
        // one call, so nothing is left over to shift the next row's choice.
        flow.QueueRandom(row.draws);
        flow.ClearTrace();
        flow.Host().GetLog().Clear();
        LoadMission(row.mission);
        EXPECT_EQ(flow.TraceTexts("call math.random"), Texts{row.random}) << row.mission;
        EXPECT_EQ(host.Count(std::string("[LOADING] xml level file ") + row.level + " loaded."), 1) << row.level;
        EXPECT_EQ(flow.Var(kMainAI, "bXMLsLoaded"), "b:1");
    }
}

TEST_F(MainAIMissionStart, MissingFilesLeaveTheFlagDownAndTheLocksAsTheyWere) {
    flow.AddXMLResource("Locks", MissionXml("L01", "<Arcanes><A ArcaneName=\"Fire\" Hidden=\"true\"/></Arcanes>"));
    LoadMission("Locks");
    // Fire=Hidden differs from the all-Available table a mission without arcanes gives, so a
    // failed load that reset the locks would show up in the rows below.
    const Texts locked = {"Air=Available", "Earth=Available", "Fire=Hidden", "Water=Available"};
    ASSERT_EQ(host.Entries("htArcaneLocked"), locked);
    struct Row {
        const char* mission;
        // With null no resource is registered under the mission's name, while a text that is not
        // null is registered first, so the failure comes from its content or from the level it
        // names.
        const char* text;  // null: none
        const char* error;
    };
    // NoPaths and NoLevel end up with an empty level name, which is why their message stops after
    // "level ". Broken is cut off before its closing tags and counts as a mission problem,
    // although the level it names exists. Locks and L01 are registered, so a lookup that resolved
    // sub/../ to them would load them and fail those rows.
    const Row rows[] = {
        {"NoSuchMission", nullptr, "Problem loading mission NoSuchMission"},
        {"NoPaths", "<Mission><Level><Paths/></Level></Mission>", "Problem loading level "},
        {"NoLevel", "<Mission/>", "Problem loading level "},
        {"BadLevel", "<Mission><Level Path=\"Nowhere\"/></Mission>", "Problem loading level Nowhere"},
        {"Broken", "<Mission><Level Path=\"L01\">", "Problem loading mission Broken"},
        // Names from data that would leave the resource folder are refused.
        {"sub/../Locks", nullptr, "Problem loading mission sub/../Locks"},
        {"UpLevel", "<Mission><Level Path=\"sub/../L01\"/></Mission>", "Problem loading level sub/../L01"},
        {"AbsoluteLevel", "<Mission><Level Path=\"/L01\"/></Mission>", "Problem loading level /L01"},
        {"BackslashLevel", "<Mission><Level Path=\"sub\\..\\L01\"/></Mission>",
         "Problem loading level sub\\..\\L01"},
    };
    for (const Row& row : rows) {
        if (row.text != nullptr) {
            flow.AddXMLResource(row.mission, row.text);
        }
        // Raised by hand for each row, because the row before has left it false. Only then does
        // b:0 afterwards prove that this load took the flag down.
        ASSERT_TRUE(flow.SetVar(kMainAI, "bXMLsLoaded", Arg::Boolean(true)));
        flow.ClearTrace();
        flow.Host().GetLog().Clear();
        LoadMission(row.mission);
        EXPECT_EQ(host.Count(row.error), 1) << row.mission;
        EXPECT_EQ(flow.Var(kMainAI, "bXMLsLoaded"), "b:0") << row.mission;
        EXPECT_EQ(host.Entries("htArcaneLocked"), locked) << row.mission;
        // The menu is told after a failed load as well, once, just as after a good one.
        EXPECT_EQ(flow.TraceTexts("send u0 MainMenuAI"), Texts{"send u0 MainMenuAI.onUpdateArcaneLocked()"});
    }
    EXPECT_EQ(host.Count("[LOADING] xml level file"), 0);
}

TEST_F(MainAIMissionStart, ArcaneLocksFromTheMission) {
    struct Row {
        const char* what;
        const char* arcanes;
        Texts entries;
    };
    // Only the exact text "true" becomes Hidden. Other texts are stored as they stand, so "True"
    // gives Water=True and "false" gives Earth=false. An unknown name such as Light adds no fifth
    // entry, and an element lacking either attribute changes nothing.
    const Row rows[] = {
        {"none", "", {"Air=Available", "Earth=Available", "Fire=Available", "Water=Available"}},
        {"hidden and texts kept",
         "<Arcanes><A ArcaneName=\"Fire\" Hidden=\"true\"/><A ArcaneName=\"Water\" Hidden=\"True\"/>"
         "<A ArcaneName=\"Earth\" Hidden=\"false\"/></Arcanes>",
         {"Air=Available", "Earth=false", "Fire=Hidden", "Water=True"}},
        {"unknown arcane and missing attributes ignored",
         "<Arcanes><A ArcaneName=\"Light\" Hidden=\"true\"/><A ArcaneName=\"Air\"/><A Hidden=\"true\"/>"
         "text<!-- note --></Arcanes>",
         {"Air=Available", "Earth=Available", "Fire=Available", "Water=Available"}},
    };
    int n = 0;
    // The rows share one host, so each load starts from the table the row before left. Fire goes
    // from Hidden in the second row to Available in the third, which shows that a load puts all
    // four back before it applies its own list.
    for (const Row& row : rows) {
        const std::string name = "Arcanes" + std::to_string(++n);
        flow.AddXMLResource(name, MissionXml("L01", row.arcanes));
        LoadMission(name);
        EXPECT_EQ(host.Entries("htArcaneLocked"), row.entries) << row.what;
    }
}

TEST_F(MainAIMissionStart, HiddenMenusAndRewardOnlyInTabletMode) {
    // Here too the comparison is case-sensitive: Passive with "true" is hidden, Consumable with
    // "True" is not.
    flow.AddXMLResource("Mission05", MissionXml("L01",
                                                "<HiddenMenus><Passive Hidden=\"true\"/><Consumable Hidden=\"True\"/>"
                                                "</HiddenMenus><Reward><Description Text=\"Gold\"/></Reward>"));
    // Has neither a Passive element nor a Reward, so its load has to give false for the one and an
    // empty text for the other.
    flow.AddXMLResource("Mission06", MissionXml("L01", "<HiddenMenus><Consumable Hidden=\"true\"/></HiddenMenus>"));
    // The three values are the opposite of what Mission05 sets, so a load that reads the elements
    // changes all of them and a load that skips them leaves all of them.
    const auto preset = [&] {
        ASSERT_TRUE(flow.SetVar(kMainAI, "bHidePassiveMenu", Arg::Boolean(false)));
        ASSERT_TRUE(flow.SetVar(kMainAI, "bHideConsumableMenu", Arg::Boolean(true)));
        ASSERT_TRUE(flow.SetVar(kMainAI, "sRewardDescriptionText", Arg::Text("Before")));
    };
    const auto read = [&] {
        return flow.Var(kMainAI, "bHidePassiveMenu") + " " + flow.Var(kMainAI, "bHideConsumableMenu") + " " +
               flow.Var(kMainAI, "sRewardDescriptionText");
    };
    // The model's own copy starts true (its defaults), so that the main
    // menu's first load, before any loading state copies the session's
    // tablet mode, reads the hidden menus.
    EXPECT_EQ(flow.Var(kMainAI, "bTabletMode"), "b:1");
    preset();
    LoadMission("Mission05");
    EXPECT_EQ(read(), "b:1 b:0 s:Gold");
    // The session's tablet mode is not the model's own copy.
    ASSERT_TRUE(flow.SetVar(kMainAI, "bTabletMode", Arg::Boolean(false)));
    // Session true and model false at once: the preset values survive the load, so the decision
    // rests on the model's copy.
    host.SetSession("RunningVariables", "bTabletMode", Arg::Boolean(true));
    preset();
    LoadMission("Mission05");
    EXPECT_EQ(read(), "b:0 b:1 s:Before");

    ASSERT_TRUE(flow.SetVar(kMainAI, "bTabletMode", Arg::Boolean(true)));
    preset();
    LoadMission("Mission05");
    EXPECT_EQ(read(), "b:1 b:0 s:Gold");
    preset();
    LoadMission("Mission06");
    // The two flags equal the preset here, so it is the emptied reward text that shows the
    // elements were read.
    EXPECT_EQ(read(), "b:0 b:1 s:");
    // Without the element nothing is hidden, and the optional element's
    // absence is no script error.
    flow.AddXMLResource("MissionEndless_L00_Easy", MissionXml("L01"));
    preset();
    flow.Host().GetLog().Clear();
    LoadMission("MissionEndless_L00_Easy");
    // The consumable flag was preset to true and comes back false, so the absent element clears
    // the flags instead of leaving them alone.
    EXPECT_EQ(read(), "b:0 b:0 s:");
    EXPECT_EQ(host.Count("invalid argument"), 0);
}

TEST_F(MainAIMissionStart, StartGameInOrderThenLoading) {
    flow.AddXMLResource("Mission05", MissionXml("L01"));
    LoadMission("Mission05");
    // Makes the buffer clear call appear in the trace, so its place between the checkpoint and the
    // start of loading can be compared.
    flow.TraceSlots({Slot::user_setBufferClearMode});
    flow.ClearTrace();
    flow.Host().GetLog().Clear();
    flow.Send(kMainAI, "onStartGame", {Arg::Number(1), Arg::Boolean(false)});
    flow.Flush();
    // No prefix is given, so the entire trace is compared, order included. The checkpoint carries
    // the mission name that the load above stored. The menu's onGameStart is posted with a delay
    // of 0.1 s and the others go out without one.
    EXPECT_EQ(flow.TraceTexts(),
              (Texts{"send u0 MusicAI.onStopMusic()", "send u0 HUDManagerAI.onGoToMenu(s:None)",
                     "send u0 ChallengeAI.onMissionStart()", "send u0 CrashPreventionAI.onStartCheckpoint(s:Mission05)",
                     "call user.setBufferClearMode(u0, n:1)", "now u0 LoadingAI.onStartLoading()",
                     "post 0.1 u0 KorvaMenuAI.onGameStart(n:1)"}));
    EXPECT_EQ(flow.Var(kMainAI, "nGameType"), "n:1");
    EXPECT_EQ(flow.Var(kMainAI, "bWillLoad"), "b:1");
    EXPECT_EQ(host.Count("MainAI.onStartGame(1"), 1);
    EXPECT_EQ(host.Count("MainAI.onStartGame: bWillLoad = true "), 1);
    // Loading 0.2 s later, not before.
    const std::string before = flow.State(kMainAI);
    // 0.15 s is still short of the 0.2 s delay, so the state must not have moved. The next 0.1 s
    // brings the total to 0.25 s, past it.
    flow.RunFor(0.15f);
    EXPECT_EQ(flow.State(kMainAI), before);
    flow.RunFor(0.1f);
    EXPECT_EQ(flow.State(kMainAI), "Loading");
    EXPECT_EQ(host.Count("-- LOADING"), 1);
}

TEST_F(MainAIMissionStart, StartWithResetRequestsResetAndSkipsTheLoading) {
    flow.AddXMLResource("Mission05", MissionXml("L01"));
    LoadMission("Mission05");
    // Puts a MainMenuAI on the main user, without which the mission start would send no statistics
    // event. The arcane list itself is nil, which must not stop the event.
    flow.AnswerVariable("MainMenuAI", "tArcanes", Arg::Nil());
    flow.TracePackage("peltoBusiness", "logEventForStat");
    flow.ClearTrace();
    flow.Send(kMainAI, "onStartGame", {Arg::Number(2), Arg::Boolean(true)});
    flow.Flush();
    // Compared with a plain start, the checkpoint, the loading start and the menu's delayed
    // onGameStart are gone, and the two reset messages take their place. The statistics call is no
    // send, now or post line, so it is counted separately.
    EXPECT_EQ(host.Lines({"send", "now", "post"}),
              (Texts{"send u0 MusicAI.onStopMusic()", "send u0 HUDManagerAI.onGoToMenu(s:None)",
                     "send u0 ChallengeAI.onMissionStart()", "send u0 MissionManagerAI.onReset()",
                     "send u0 HUDInGame.onResetCurrentHUDInGame()"}));
    EXPECT_EQ(flow.TraceTexts("pkg peltoBusiness.logEventForStat").size(), 1u);
    EXPECT_EQ(flow.Var(kMainAI, "bWillLoad"), "b:0");
    EXPECT_EQ(flow.Var(kMainAI, "nGameType"), "n:2");
    flow.Flush();
    EXPECT_EQ(flow.State(kMainAI), "Reset");
    // The reset ends by itself 0.1 s later, through EndLoading.
    flow.RunFor(0.3f);
    EXPECT_EQ(flow.State(kMainAI), "GameRunning");
}

namespace {

// MainMenuAI's arcane names, held in a table of MainAI's own that the
// mission start leaves alone.
constexpr const char* kArcaneTable = "tInAppManagerListenersForReset";

}  // namespace

TEST_F(MainAIMissionStart, MissionStartEventPairs) {
    // The order of these names matters: the event lists the chosen arcanes in table order, not in
    // the order they were selected.
    host.AsMain([](MainAI& m) {
        for (const char* name : {"Fire", "Water", "Earth", "Air"}) {
            OVXX::table.add(m.GetVariable(S(kArcaneTable)), S(name));
        }
    });
    // The variable's name is the third argument. For tArcanes the override hands back the table
    // filled above; for other names it leaves the result slot untouched, and it reports one result
    // either way.
    flow.OverrideSlot(Slot::user_getAIVariable, [](i32 count, const Value* arguments, Value* results) {
        const char* variable = count > 2 ? arguments[2].ToString() : nullptr;
        if (variable != nullptr && std::string(variable) == "tArcanes") {
            MainAI model;
            results[0] = model.GetVariable(S(kArcaneTable));
        }
        return 1;
    });
    host.AsMain([](MainAI& m) { m.SetVariable(S("sNextMissionName"), S("Mission05")); });
    flow.TracePackage("peltoBusiness", "logEventForStat");
    // Builds the complete expected trace line. The caller passes the "None" that stands for an
    // empty power or consumable.
    const auto event = [](const std::string& arcanes, const std::string& passive, const std::string& consumable) {
        return "pkg peltoBusiness.logEventForStat(s:MissionStart, b:0, s:MissionName, s:Mission05, s:Arcanes, s:" +
               arcanes + ", s:Passive, s:" + passive + ", s:Consumable, s:" + consumable + ")";
    };
    struct Row {
        const char* arcane1;
        const char* arcane2;
        const char* passive;
        const char* consumable;
        std::string expected;
    };
    // Water then Fire gives "Fire - Water", since Fire comes first in the table. A single arcane
    // keeps the separator, "Fire - ", and no arcane gives an empty text, not "None".
    const Row rows[] = {
        {"Fire", "", "Shield", "Potion", event("Fire - ", "Shield", "Potion")},
        {"Water", "Fire", "", "", event("Fire - Water", "None", "None")},
        {"Air", "Earth", "Shield", "", event("Earth - Air", "Shield", "None")},
        {"", "", "", "Potion", event("", "None", "Potion")},
    };
    // Without MainMenuAI on the main user nothing is sent.
    host.AsMain([](MainAI& m) { m.logMissionStart(); });
    EXPECT_EQ(flow.TraceTexts("pkg"), Texts{});
    // Any answered variable makes MainMenuAI present on the user; its name does not matter,
    // because the override above serves the reads.
    flow.AnswerVariable("MainMenuAI", "bAnything", Arg::Nil());
    for (const Row& row : rows) {
        host.SetSession("Player1", "nSelectedArcane1", Arg::Text(row.arcane1));
        host.SetSession("Player1", "nSelectedArcane2", Arg::Text(row.arcane2));
        host.SetSession("Player1", "sSelectedPassivePower", Arg::Text(row.passive));
        host.SetSession("Player1", "sSelectedConsumable", Arg::Text(row.consumable));
        // Set to true before the call, so the event below shows that the flag does not hold it
        // back, and the false read afterwards has to come from logMissionStart.
        host.AsMain([](MainAI& m) { m.SetVariable(S("bEventAlreadyLoggedForThisMission"), OVXX::B(true)); });
        flow.ClearTrace();
        host.AsMain([](MainAI& m) { m.logMissionStart(); });
        EXPECT_EQ(flow.TraceTexts("pkg"), Texts{row.expected});
        // Read as the model: user.getAIVariable answers tArcanes only.
        host.AsMain([](MainAI& m) { EXPECT_FALSE(m.GetVariable(S("bEventAlreadyLoggedForThisMission")).IsTrue()); });
    }
    host.AsMain([](MainAI& m) { EXPECT_STREQ(m.GetVariable(S("sArcanesUsed")).ToString(), ""); });
}

// One host per row: the stored launch count starts unset.
TEST(MainAIMissionStartDemo, LaunchPicksItsVariantAndStartsTheGame) {
    struct Row {
        const char* what;
        // NAN equals nothing, itself included, so the rows are tested with std::isnan and not with
        // a comparison.
        float launches;  // NAN: unset
        int variant;
        const char* arcane1;
        const char* arcane2;
        const char* minTime;
        const char* fakeLoading;
    };
    // The variant follows the stored count but stays within 1 to 3: 0 gives 1, 2 and 2.5 give 2, 7
    // gives 3. A count of 1e30 fits no integer type and still has to end at 3. An unset count
    // behaves like 0.
    const Row rows[] = {
        {"7", 7.0f, 3, "Water", "Air", "n:10", "n:7"},  {"0", 0.0f, 1, "Fire", "Water", "n:30", "n:0"},
        {"2", 2.0f, 2, "Air", "Fire", "n:10", "n:3"},   {"2.5", 2.5f, 2, "Air", "Fire", "n:10", "n:3"},
        {"1e30", 1e30f, 3, "Water", "Air", "n:10", "n:7"}, {"unset", NAN, 1, "Fire", "Water", "n:30", "n:0"},
    };
    for (const Row& row : rows) {
        MainAIMissionHost demo;
        FlowModelHost& f = demo.flow;
        f.AddXMLResource("L01", kLevelXml);
        for (const char* mission : {"MissionIntro1", "MissionIntro2", "MissionIntro3"}) {
            f.AddXMLResource(mission, MissionXml("L01"));
        }
        // The unset row writes nothing, so the launch finds no stored value, logs that once and
        // goes on with variant 1.
        if (!std::isnan(row.launches)) {
            demo.SetStoredNumber("GlobalStats", "nNumberOfLaunches", row.launches);
        }
        f.Send(kMainAI, "onLaunchDemo");
        f.Flush();
        const std::string v = std::to_string(row.variant);
        EXPECT_EQ(demo.Count("MainAI.onLaunchDemo()"), 1) << row.what;
        EXPECT_EQ(demo.Count("Stored variable nNumberOfLaunches is not initialized."), std::isnan(row.launches) ? 1 : 0)
            << row.what;
        EXPECT_EQ(demo.Session("Player1", "nSelectedArcane1", 's'), std::string("s:") + row.arcane1) << row.what;
        EXPECT_EQ(demo.Session("Player1", "nSelectedArcane2", 's'), std::string("s:") + row.arcane2) << row.what;
        EXPECT_EQ(demo.Session("RunningVariables", "nDemoModeMinTimeBeforeSkipAllowed", 'n'), row.minTime);
        EXPECT_EQ(demo.Session("RunningVariables", "nDemoModeFakeLoadingStartId", 'n'), row.fakeLoading);
        // This holds the chosen variant and not the stored count: 7 launches give n:3.
        EXPECT_EQ(demo.Session("RunningVariables", "nDemoModeNumOfLaunches", 'n'), "n:" + v) << row.what;
        EXPECT_EQ(demo.Session("DebugConfiguration", "bAutoMode", 'b'), "b:1");
        EXPECT_EQ(demo.Session("DebugConfiguration", "bHideInGameHUD", 'b'), "b:1");
        EXPECT_EQ(demo.Session("RunningVariables", "bReturnToMissionMenuAfterDemo", 'b'), "b:1");
        // The session names the intro mission that was really loaded, while MainAI's own next
        // mission ends up as fakeDemoMission. The checkpoint message further down carries the
        // latter.
        EXPECT_EQ(demo.Session("RunningVariables", "MissionName", 's'), "s:MissionIntro" + v) << row.what;
        EXPECT_EQ(f.Var(kMainAI, "sNextMissionName"), "s:fakeDemoMission");
        EXPECT_EQ(demo.Count("[LOADING] xml mission file MissionIntro" + v + " loaded."), 1) << row.what;
        // The seven events, then the game start they asked for.
        const Texts events = demo.Lines({"send", "now", "post"});
        // Stops the test before the slice below, which would run past the end of a shorter list.
        ASSERT_GE(events.size(), 7u) << row.what;
        // onStartGame is sent third, but the start's own messages come after all seven, because it
        // is queued and not run on the spot. It carries no reset argument, and the launch still
        // goes on to Loading, so a missing one counts as false.
        EXPECT_EQ(Texts(events.begin(), events.begin() + 7),
                  (Texts{"now u0 KorvaMenuAI.onStart(b:1, b:0, b:1)",
                         "send u0 InputManager.onUnregisterDeviceDisconnectedListener(s:MainMenuAI, "
                         "s:onDeviceDisconnected)",
                         "send u0 MainAI.onStartGame(n:1)", "now u0 MenuManagerAI.onEnable(b:0)",
                         "send u0 AchievementsAI.onChangeGameType(n:1)", "send u0 MenuManagerAI.onAllowInput(n:1)",
                         "send u0 InputManager.onSetWaitingForPlayer(n:0)"}))
            << row.what;
        EXPECT_EQ(demo.Count("MainAI.onStartGame(1"), 1);
        EXPECT_EQ(f.TraceTexts("send u0 CrashPreventionAI"),
                  Texts{"send u0 CrashPreventionAI.onStartCheckpoint(s:fakeDemoMission)"});
        // Just past the 0.2 s that a started game waits before it enters Loading.
        f.RunFor(0.25f);
        EXPECT_EQ(f.State(kMainAI), "Loading") << row.what;
    }
}
