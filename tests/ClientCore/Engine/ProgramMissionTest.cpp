// The host's --mission setting: parsing, and the start of the mission sent
// to the main model once its splash has ended and the menus take input.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "ClientCore/Engine/Program.h"
#include "ClientCore/Engine/ProgramMissions.h"
#include "EngineCore/HighLevel/AI/AIMessageQueue.h"
#include "EngineCore/HighLevel/AI/AIModel.h"
#include "EngineCore/HighLevel/AI/AIModelInstance.h"
#include "EngineCore/LowLevel/Core/Files/Buffer.h"
#include "EngineCore/OVXX/AIModel.h"
#include "ProgramArgs.h"
#include "support/AIProbeModel.h"
#include "support/PackWriter.h"
#include "support/ScriptTestHost.h"
#include "support/TempDir.h"

namespace {

using Value = OVXX::AIVariable;
using Lines = std::vector<std::string>;

TEST(ProgramMissionTest, MissionIsAnOptionOrAVariableAndUnsafeNamesAreRefused) {
    unsetenv("KORVA_MISSION");
    ProgramSettings settings;
    ASSERT_TRUE(Parse({}, &settings));
    EXPECT_STREQ(settings.mission, "");
    ASSERT_TRUE(Parse({"--mission", "Mission01"}, &settings));
    EXPECT_STREQ(settings.mission, "Mission01");
    setenv("KORVA_MISSION", "Mission05", 1);
    ASSERT_TRUE(Parse({}, &settings));
    EXPECT_STREQ(settings.mission, "Mission05");
    ASSERT_TRUE(Parse({"--mission", "Sub/Mission01"}, &settings));
    EXPECT_STREQ(settings.mission, "Sub/Mission01");
    // The option wins over a bad variable, which is not read.
    setenv("KORVA_MISSION", "../x", 1);
    ASSERT_TRUE(Parse({"--mission", "Mission01"}, &settings));
    unsetenv("KORVA_MISSION");

    struct Case {
        std::vector<std::string> args;
        const char* variable;
        std::string error;
    };
    const Case cases[] = {
        {{"--mission"}, nullptr, "korvagame: bad mission name ''\n"},
        {{"--mission", ""}, nullptr, "korvagame: bad mission name ''\n"},
        {{"--mission", "../Missions/Mission01"},
         nullptr,
         "korvagame: bad mission name '../Missions/Mission01'\n"},
        {{"--mission", "Sub/../../x"}, nullptr, "korvagame: bad mission name 'Sub/../../x'\n"},
        {{"--mission", "/etc/Mission01"}, nullptr, "korvagame: bad mission name '/etc/Mission01'\n"},
        {{"--mission", "Sub\\Mission01"}, nullptr, "korvagame: bad mission name 'Sub\\Mission01'\n"},
        {{"--mission", std::string(2000, 'm')},
         nullptr,
         "korvagame: bad mission name '" + std::string(2000, 'm') + "'\n"},
        {{}, "../Mission01", "korvagame: bad mission name '../Mission01'\n"},
        {{}, "", "korvagame: bad mission name ''\n"},
    };
    for (const Case& c : cases) {
        const std::string name = c.variable != nullptr ? std::string("KORVA_MISSION=") + c.variable : c.args.back();
        if (c.variable != nullptr) {
            setenv("KORVA_MISSION", c.variable, 1);
        }
        ::testing::internal::CaptureStderr();
        EXPECT_FALSE(Parse(c.args, &settings)) << name;
        EXPECT_EQ(::testing::internal::GetCapturedStderr(), c.error) << name;
        unsetenv("KORVA_MISSION");
    }
}

std::vector<u8> Bytes(const std::string& text) {
    return std::vector<u8>(text.begin(), text.end());
}

// The missions of a pack and its part files: documents whose root is a
// Mission, by the names the main model loads them under, and the aliases
// of the pack's resource names that lead to one of them.
TEST(ProgramMissionTest, ThePacksMissionsAreItsMissionDocumentsAndTheirAliases) {
    TempDir dir;
    const std::string pack = dir.File("KVRX_Low.vdk");
    const std::string mission = "<?xml version=\"1.0\"?>\n<!-- a mission -->\n<Mission><Level Path=\"L\"/></Mission>";
    PackWriter main(5);
    main.AddFile("Resources/XML/Alpha.xml", Bytes(mission));
    main.AddFile("DLC01/Resources/XML/DLC01_Beta.xml", Bytes(mission));
    // Not missions: a level, a mission out of the resource folders or below
    // them, a document that does not parse.
    main.AddFile("Resources/XML/Level.xml", Bytes("<Level><Mission/></Level>"));
    main.AddFile("Resources/HUD/Gamma.xml", Bytes(mission));
    main.AddFile("Resources/XML/Sub/Deep.xml", Bytes(mission));
    main.AddFile("MyResources/XML/Delta.xml", Bytes(mission));
    main.AddFile("Resources/XML/Broken.xml", Bytes("<Mission><Level Path=\"L\">"));
    // Aliases: to a mission, to a part file's mission, to a level, to
    // nothing, and one without its name.
    main.AddFile("Resources/XML/Names.xml",
                 Bytes("<Config><ResourcesName>"
                       "<Resource Alias=\"Campaign3\" ResourceName=\"Alpha\"/>"
                       "<Resource Alias=\"Later\" ResourceName=\"Epsilon\"/>"
                       "<Resource Alias=\"Flat\" ResourceName=\"Level\"/>"
                       "<Resource Alias=\"Ghost\" ResourceName=\"Missing\"/>"
                       "<Resource Alias=\"Nameless\"/>"
                       "</ResourcesName></Config>"));
    ASSERT_TRUE(main.WriteTo(pack));
    PackWriter part(5);
    part.AddFile("Resources/XML/Epsilon.xml", Bytes(mission));
    ASSERT_TRUE(part.WriteTo(PackWriter::PartFileName(pack, 1)));
    // After a missing part the engine mounts no more.
    PackWriter late(5);
    late.AddFile("Resources/XML/Zeta.xml", Bytes(mission));
    ASSERT_TRUE(late.WriteTo(PackWriter::PartFileName(pack, 3)));

    std::vector<std::string> missions;
    ASSERT_TRUE(ListPackMissions(pack.c_str(), &missions));
    EXPECT_EQ(missions, (std::vector<std::string>{"Alpha", "Campaign3", "DLC01/DLC01_Beta", "Epsilon", "Later"}));
    EXPECT_EQ(DescribeMissingMission("Alhpa", missions),
              "korvagame: the pack holds no mission 'Alhpa' (its missions: Alpha, Campaign3, DLC01/DLC01_Beta, "
              "Epsilon, Later)\n");

    // A pack without missions; a file that is no pack, or none.
    PackWriter none(5);
    none.AddFile("Resources/XML/Level.xml", Bytes("<Level/>"));
    ASSERT_TRUE(none.WriteTo(dir.File("None.vdk")));
    ASSERT_TRUE(ListPackMissions(dir.File("None.vdk").c_str(), &missions));
    EXPECT_EQ(missions, std::vector<std::string>{});
    EXPECT_EQ(DescribeMissingMission("Alpha", missions), "korvagame: the pack holds no mission 'Alpha' (it holds none)\n");
    const std::string text = dir.Write("Text.vdk", "not a pack at all, only text");
    missions = {"stale"};
    EXPECT_FALSE(ListPackMissions(text.c_str(), &missions));
    EXPECT_EQ(missions, std::vector<std::string>{});
    EXPECT_FALSE(ListPackMissions(dir.File("Missing.vdk").c_str(), &missions));
}

// A main model with the splash and menu states: onEndOfSplashScreen goes to
// the menu, as the game's own does; the mission's handlers are recorded.
class MainModelDouble : public OVXX::AIModel {
public:
    static Lines& Calls() {
        static Lines calls;
        return calls;
    }
    static int Quiet(OVXX::AIModel*) { return 0; }
    int onEndOfSplashScreen(int, const Value*) {
        SendStateChange(Value::MakeString("Menu"));
        return 0;
    }
    int onLoadMissionXML(int count, const Value* arguments) { return Note("onLoadMissionXML", count, arguments); }
    int onStartGame(int count, const Value* arguments) { return Note("onStartGame", count, arguments); }

private:
    static int Note(const char* handler, int count, const Value* arguments) {
        std::string call = std::string(handler) + "(";
        for (int i = 0; i < count; ++i) {
            call += (i > 0 ? ", " : "") + ai_probe::Describe(arguments[i]);
        }
        Calls().push_back(call + ")");
        return 0;
    }
};

const OVXX::StateDescriptor* MainStates() {
    static constexpr OVXX::StateDescriptor kStates[] = {
        {"SplashScreen", &MainModelDouble::Quiet, &MainModelDouble::Quiet, &MainModelDouble::Quiet},
        {"Menu", &MainModelDouble::Quiet, &MainModelDouble::Quiet, &MainModelDouble::Quiet},
        {"", nullptr, nullptr, nullptr}};
    return kStates;
}
const OVXX::HandlerDescriptor* MainHandlers() {
    static constexpr OVXX::HandlerDescriptor kHandlers[] = {
        {"onEndOfSplashScreen", &OVXX::Thunk<MainModelDouble, &MainModelDouble::onEndOfSplashScreen>},
        {"onLoadMissionXML", &OVXX::Thunk<MainModelDouble, &MainModelDouble::onLoadMissionXML>},
        {"onStartGame", &OVXX::Thunk<MainModelDouble, &MainModelDouble::onStartGame>},
        {"", nullptr}};
    return kHandlers;
}
const OVXX::VariableDescriptor* NoVariables() {
    static constexpr OVXX::VariableDescriptor kVariables[] = {{"", 0}};
    return kVariables;
}

// The input model's switch: onEnable(b) sets bEnable, as the game's own
// does; the menus send onEnable(true) a second after entering the menu.
class MissionInputModelDouble : public OVXX::AIModel {
public:
    int onEnable(int count, const Value* arguments) {
        SetVariable(Value::MakeString("bEnable"), count > 0 ? arguments[0] : Value::MakeBoolean(false));
        return 0;
    }
};

const OVXX::HandlerDescriptor* MissionInputHandlers() {
    static constexpr OVXX::HandlerDescriptor kHandlers[] = {
        {"onEnable", &OVXX::Thunk<MissionInputModelDouble, &MissionInputModelDouble::onEnable>}, {"", nullptr}};
    return kHandlers;
}
const OVXX::VariableDescriptor* MissionInputVariables() {
    static constexpr OVXX::VariableDescriptor kVariables[] = {{"bEnable", 3}, {"", 0}};
    return kVariables;
}
const OVXX::StateDescriptor* MissionNoStates() {
    static constexpr OVXX::StateDescriptor kStates[] = {{"", nullptr, nullptr, nullptr}};
    return kStates;
}

// This program links no game model, so the doubles take the main and input
// models' names.
class HostMissionStartTest : public ::testing::Test {
protected:
    void SetUp() override {
        ScriptTestHost::RegisterCompiledModel<MainModelDouble>("MainAI", &MainStates, &MainHandlers, &NoVariables);
        ScriptTestHost::RegisterCompiledModel<MissionInputModelDouble>("InputManager", &MissionNoStates,
                                                                       &MissionInputHandlers, &MissionInputVariables);
        MainModelDouble::Calls().clear();
        AIModel* model = mHost.GetModel("MainAI");
        ASSERT_NE(model, nullptr);
        model->SetInitialState("SplashScreen");
        mUser = mHost.AddUser(0);
        mMain = mHost.Attach(mUser, "MainAI");
        ASSERT_NE(mMain, nullptr);
        ASSERT_NE(mHost.Attach(mUser, "InputManager"), nullptr);
        mHost.RunFrames(1);
        ASSERT_STREQ(mMain->GetStateName(), "SplashScreen");
    }
    void TearDown() override { MainModelDouble::Calls().clear(); }

    void EndSplash() {
        ASSERT_TRUE(mHost.PostEvent(mUser, "MainAI", "onEndOfSplashScreen"));
        mHost.RunFrames(1);
        ASSERT_STREQ(mMain->GetStateName(), "Menu");
    }
    void EnableInput(bool enable) {
        ASSERT_TRUE(mHost.PostEvent(mUser, "InputManager", "onEnable", {ScriptTestHost::Arg::Boolean(enable)}));
        mHost.RunFrames(1);
    }
    bool QueueIsEmpty() const { return mHost.GetQueue()->GetMainQueue().GetSize() == 0; }

    ScriptTestHost mHost;
    GamePlayer* mUser = nullptr;
    AIModelInstance* mMain = nullptr;
};

TEST_F(HostMissionStartTest, TheMissionIsStartedOnceTheSplashHasEndedAndOnlyOnce) {
    HostMissionStart start("Mission01");
    // Before the game runs, and during the splash: nothing.
    start.Update(nullptr);
    for (int frame = 0; frame < 3; ++frame) {
        start.Update(mUser);
        EXPECT_TRUE(QueueIsEmpty());
        mHost.RunFrames(1);
    }
    EXPECT_FALSE(start.IsSent());
    EXPECT_EQ(MainModelDouble::Calls(), Lines{});

    // In the menu, before the menus take input (their loading screen is
    // made and their own loading ended by then), and with input switched
    // off again: still nothing.
    EndSplash();
    for (const bool toggled : {false, true}) {
        if (toggled) {
            EnableInput(true);
            EnableInput(false);
        }
        start.Update(mUser);
        EXPECT_FALSE(start.IsSent()) << toggled;
        EXPECT_TRUE(QueueIsEmpty()) << toggled;
        mHost.RunFrames(1);
    }
    EXPECT_EQ(MainModelDouble::Calls(), Lines{});

    EnableInput(true);
    start.Update(mUser);
    EXPECT_TRUE(start.IsSent());
    EXPECT_EQ(mHost.GetLog().CountPrefix(
                  "Mission 'Mission01' started : MainAI.onLoadMissionXML and MainAI.onStartGame(1) sent"),
              1);
    for (int frame = 0; frame < 3; ++frame) {
        mHost.RunFrames(1);
        start.Update(mUser);
    }
    // The main menu's events, in its order: no reset flag, so no demo or
    // restart.
    EXPECT_EQ(MainModelDouble::Calls(), (Lines{"onLoadMissionXML(s:Mission01)", "onStartGame(n:1)"}));
}

TEST_F(HostMissionStartTest, WithoutTheSettingOrTheMainModelNothingIsSent) {
    EndSplash();
    EnableInput(true);
    HostMissionStart none("");
    HostMissionStart null(nullptr);
    for (int frame = 0; frame < 3; ++frame) {
        none.Update(mUser);
        null.Update(mUser);
        mHost.RunFrames(1);
    }
    EXPECT_FALSE(none.IsSent());
    EXPECT_FALSE(null.IsSent());

    // A user that runs no main model.
    GamePlayer* other = mHost.AddUser(1);
    HostMissionStart start("Mission01");
    start.Update(other);
    EXPECT_FALSE(start.IsSent());
    EXPECT_TRUE(QueueIsEmpty());
    mHost.RunFrames(1);
    EXPECT_EQ(MainModelDouble::Calls(), Lines{});
}

}  // namespace
