// The lifetime statistics over whole games: MainAI ends each game (its
// continue offer included), the results screen hands it to StatisticsAI,
// SaveAI saves it, and the statistics screen, the sample's tablet
// template, shows the totals; then a new start on that save. Also a fresh
// save and a save made before the statistics were kept.

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "EngineCore/HighLevel/AI/AIModelManager.h"
#include "MainAIPlayHost.h"
#include "flow/StartMenuAI.h"
#include "support/AIProbeModel.h"
#include "support/SampleData.h"

namespace statistics_games {

using Value = OVXX::AIVariable;
using Arg = ScriptTestHost::Arg;
using OVXX::N;
using OVXX::S;
using ScriptAPI::Slot;
using Texts = std::vector<std::string>;
using Environment = std::vector<std::pair<std::string, Arg>>;

constexpr const char* kEnvironment = "KorvaData";
constexpr const char* kDefaults = "DefaultStoredUserSettingsKVRX_Low";
constexpr const char* kMission = R"(<Mission><Tower ModelName="RT_L01_Tower"/></Mission>)";
constexpr const char* kRestart = "HUDMenuGOSingle.CommonTablet_Button_EmptyBtn_Idle_restart";
constexpr const char* kMainMenu = "HUDMenuGOSingle.CommonTablet_Button_EmptyBtn_Idle_mainmenu";
constexpr const char* kOpenStatistics = "HUDMenuHelpOptions.CommonTablet_Button_statistics_Idle";

// The sample's default stored settings.
std::string SampleDefaults() {
    return sample_data::Text(std::string(kDefaults) + ".xml");
}

// What a stretch of play adds to the level's "Player1" numbers.
struct Counts {
    float score;
    float workers;
    float priests;
    float boats;
    float towers;
};

// One run of the program on a save: MainAI in a tablet game with its
// player user and tagged level objects, the results, statistics, save and
// help models on the main user, the sample's statistics screen. The save
// is given (the environment as a previous run left it) or fresh; the start
// reads it and then creates the sample's default stored settings the save
// lacks, as the start menu's first save does.
class GameRun {
public:
    explicit GameRun(const Environment& save, const std::string& defaults = SampleDefaults()) {
        host.AsMain([&](MainAI&) {
            single = korvaConstants::kGameTypeSingle.ToNumber();
            victory = korvaConstants::kGameResultVictory.ToNumber();
            defeat = korvaConstants::kGameResultDefeat.ToNumber();
        });
        ai_probe::Reset();
        host.flow.Attach(ai_probe::kName);
        for (const char* model : {"GameOverAI", "StatisticsAI", "SaveAI", "HelpOptionAI", "StartMenuAI"}) {
            EXPECT_NE(host.flow.Attach(model), nullptr) << model;
        }
        host.flow.RunAs("FakePlatformAI", [] { peltoSave::setXmlHandlePath(S(ai_probe::kName), S("xDoc")); });
        host.SetSession("RunningVariables", "bTabletMode", Arg::Boolean(true));
        host.flow.SetXMLVariable("MainAI", "xCurMissionConfig", kMission);
        host.flow.DefineAlias("RT_L01_Tower", [this] {
            Object* o = host.flow.Host().AddObject(nextTower++, 1);
            o->SetScene(host.HostScene(1));
            return o;
        });
        host.Tagged(11, 1, "SceneManager");
        host.Tagged(12, 1, "TowerManager");
        host.Tagged(13, 1, "Camera_Player1");
        player = host.Tagged(15, 1, "Player1");
        EXPECT_TRUE(host.flow.AddHUDTemplate("HUDMenuStatisticsTablet", SampleTemplate("HUDMenuStatisticsTablet")));
        {
            ScriptTestHost::Scope scope(host.flow.Host());
            EXPECT_TRUE(host.flow.Host()
                            .Call(Slot::hud_newTemplateInstance,
                                  {UserHandle(), S("HUDMenuStatisticsTablet"), S("HUDMenuStatistics")})
                            .results[0]
                            .IsTrue());
        }
        host.flow.Tick();
        // The start: the save read, then the defaults it lacks.
        if (!save.empty()) {
            host.flow.PresetEnvironment(kEnvironment, save);
            host.flow.RunAs("FakePlatformAI",
                            [] { OVXX::user.loadEnvironment(OVXX::application.getUserAt(N(0)), S(kEnvironment)); });
            host.flow.Tick();
            host.flow.RunAs("FakePlatformAI", [] { EXPECT_TRUE(peltoSave::loadStoredUserSettings().IsTrue()); });
        }
        host.flow.AddXMLResource(kDefaults, defaults);
        host.SetSession("Version", "sDefaultStoredUserSettings", Arg::Text(kDefaults));
        host.flow.RunAs("StartMenuAI", [] {
            StartMenuAI model;
            model.loadDefaultStoredUserSettings();
        });
    }

    // A level starts (the campaign's or an endless one), with its player
    // user back when a return to the menus removed it.
    void Start(const char* mission, bool campaign) {
        float users = 0;
        host.AsMain([&](MainAI&) { users = OVXX::application.getUserCount().ToNumber(); });
        if (users < 2.0f) {
            GamePlayer* u = host.flow.AddUser(1);
            u->SetScene(host.HostScene(1));
            host.AsMain([](MainAI& m) {
                OVXX::table.add(m.GetVariable(S("tPlayers")), N(1));
                OVXX::table.add(m.GetVariable(S("tPlayersResult")), N(-1));
            });
        }
        host.AsMain([&](MainAI& m) {
            m.SetVariable(S("nNbScenes"), N(1));
            m.SetVariable(S("nGameType"), N(single));
        });
        host.flow.SetVar("MainAI", "sNextMissionName", Arg::Text(mission));
        host.flow.SetVar("MainAI", "bCampaignMission", Arg::Boolean(campaign));
        host.flow.SetVar("MainAI", "nNBMaxUseOfContinuesInOneSession", Arg::Number(2));
        host.SetSession("RunningVariables", "MissionName", Arg::Text(mission));
        host.Enter("GameRunning");
        host.flow.SetVar("MainAI", "bLevelRunning", Arg::Boolean(true));
    }
    // Play goes on to that many seconds of the game, adding to the
    // level's counts as the score keeper does.
    void Play(float seconds, const Counts& p) {
        const std::pair<const char*, float> counts[] = {{"nCurrentScore", p.score},
                                                        {"nTotalWorkerKilled", p.workers},
                                                        {"nTotalPriestKilled", p.priests},
                                                        {"nTotalBoatKilled", p.boats},
                                                        {"nTotalWoodTowerDestroyed", p.towers}};
        for (const auto& [entry, added] : counts) {
            const std::string now = host.Session("Player1", entry, 'n');
            const float before = now == "nil" ? 0.0f : std::stof(now.substr(2));
            host.SetSession("Player1", entry, Arg::Number(before + added));
        }
        host.flow.AnswerVariable("ScoreManagerAI", "nCurrentScore",
                                 Arg::Number(std::stof(host.Session("Player1", "nCurrentScore", 'n').substr(2))),
                                 player);
        host.flow.SetVar("MainAI", "nCurrentTime", Arg::Number(seconds));
    }
    // Player 1's game ends; with the continue offered, the answer.
    void End(float result) {
        host.flow.ClearTrace();
        Call("onEndGame", {N(result), N(1)});
    }
    void Continue(bool use) {
        Call("onContinueCallback", {OVXX::B(use)});
        host.flow.RunFor(use ? 1.3f : 0.1f);
    }
    // The results screen, as the menus open it on MainAI's game over; the
    // save it asks for done.
    void Results() {
        host.flow.Tick();
        ASSERT_EQ(host.flow.State("MainAI"), "GameOver");
        const Texts overs = host.flow.TraceTexts("send u0 KorvaMenuAI.onGameOver(");
        ASSERT_EQ(overs.size(), 1u);
        const std::string line = overs[0];
        const size_t time = line.find("n:") + 2;
        const size_t type = line.find("n:", time) + 2;
        host.flow.Send("GameOverAI", "onStart",
                       {Arg::Number(std::stof(line.substr(time))), Arg::Number(std::stof(line.substr(type)))});
        host.flow.Flush();
        Saved();
    }
    // A results button, then the frames its road takes.
    void Click(const char* button, float seconds) {
        host.flow.Send("GameOverAI", "onClickedButton", {Arg::Nil(), Arg::Text(button)});
        host.flow.RunFor(seconds);
    }
    // The statistics screen opened from the help and options menu; its six
    // labels: best score, longest game, workers, priests, boats, towers.
    Texts Statistics() {
        host.flow.Send("HelpOptionAI", "onClickedButton", {Arg::Number(0), Arg::Text(kOpenStatistics)});
        host.flow.Flush();
        Texts texts;
        for (const char* label : {"Score", "Time", "Worker", "Priest", "Ship", "Tower"}) {
            ScriptTestHost::Scope scope(host.flow.Host());
            const std::string tag = std::string("HUDMenuStatistics.MenuStatisticsTablet_Label_") + label;
            const Value c = host.flow.Host().Call(Slot::hud_getComponent, {UserHandle(), S(tag.c_str())}).results[0];
            EXPECT_NE(c.type, Value::kTypeNil) << tag;
            texts.push_back(Text(host.flow.Host().Call(Slot::hud_getLabelText, {c}).results[0]));
        }
        return texts;
    }
    // SaveAI has written the environment.
    void Saved() {
        for (int i = 0; i < 30 && host.flow.State("SaveAI") != "idle"; ++i) {
            host.flow.Tick();
        }
        ASSERT_EQ(host.flow.State("SaveAI"), "idle");
    }
    void Save() {
        host.flow.Send("SaveAI", "onSaveEnvironement");
        host.flow.Flush();
        Saved();
    }
    Environment SaveFile() const { return host.flow.EnvironmentVariables(kEnvironment); }
    std::string Stored(const char* dictionary, const char* entry, bool flag = false) {
        std::string text;
        host.AsMain([&](MainAI&) {
            const Value d = peltoSave::getStoredDictionary(S(dictionary));
            text = ai_probe::Describe(flag ? peltoSave::getStoredBool(d, S(entry))
                                           : peltoSave::getStoredNumber(d, S(entry)));
        });
        return text;
    }
    void Store(const char* dictionary, const char* entry, const Arg& value) {
        host.AsMain([&](MainAI&) {
            const Value d = peltoSave::getStoredDictionary(S(dictionary));
            if (value.kind == Arg::kBoolean) {
                peltoSave::setStoredBool(d, S(entry), OVXX::B(value.boolean));
            } else {
                peltoSave::setStoredNumber(d, S(entry), N(value.number));
            }
        });
    }

    MainAIPlayHost host;
    float single = 0, victory = 0, defeat = 0;

private:
    Value UserHandle() { return host.flow.Host().H(AIModelManager::kHandleUser, host.flow.MainUser()); }
    static std::string Text(const Value& value) {
        return value.type == Value::kTypeString && value.ToString() != nullptr ? value.ToString() : "";
    }
    void Call(const char* handler, std::vector<Value> arguments) {
        host.AsMain([&](MainAI& m) {
            const int count = static_cast<int>(arguments.size());
            const std::string h = handler;
            if (h == "onEndGame") {
                m.onEndGame(count, arguments.data());
            } else {
                m.onContinueCallback(count, arguments.data());
            }
        });
        host.flow.Tick();
    }

    Object* player = nullptr;
    u32 nextTower = 60;
};

const Texts kStatisticsKeys = {"nBestScore",       "nTotalWorkerKilled", "nTotalPriestKilled",
                               "nTotalBoatKilled", "nTotalTowerKilled",  "nLongestGame"};
const Texts kZero = {"0", "00:00", "0", "0", "0", "0"};

// A won mission left by the results' Restart, its restarted game left by
// the pause's Restart (abandoned: not counted), the game after it lost and
// left by the results' Main menu, an endless game continued once then
// ended: the screen shows the sums of the three results, the best score
// and the longest game, and so does a new start on the save.
TEST(StatisticsGames, StatisticsCountEveryGame) {
    const Texts expected = {"2100", "05:50", "565", "38", "3", "9"};
    Environment save;
    {
        GameRun run({});
        EXPECT_EQ(run.Statistics(), kZero);
        run.Start("Mission01", true);
        run.Play(125.7f, {945, 120, 8, 0, 2});
        run.End(run.victory);
        run.Results();
        EXPECT_EQ(run.Statistics(), (Texts{"945", "02:05", "120", "8", "0", "2"}));
        run.Click(kRestart, 0.5f);
        ASSERT_EQ(run.host.flow.State("MainAI"), "GameRunning");
        EXPECT_EQ(run.Statistics(), (Texts{"945", "02:05", "120", "8", "0", "2"}));
        // Abandoned: the pause's restart, answered yes, counts nothing.
        run.Play(400.0f, {5000, 900, 90, 9, 9});
        run.host.AsMain([](MainAI& m) { m.onGameOverRestartClicked(0, nullptr); });
        run.host.flow.RunFor(0.5f);
        ASSERT_EQ(run.host.flow.State("MainAI"), "GameRunning");
        run.Play(95.2f, {410, 55, 4, 0, 0});
        run.End(run.defeat);
        run.Results();
        run.Click(kMainMenu, 1.0f);
        ASSERT_EQ(run.host.flow.State("MainAI"), "Menu");
        EXPECT_EQ(run.Statistics(), (Texts{"945", "02:05", "175", "12", "0", "2"}));
        // Endless, with one continue: one game.
        run.Start("MissionEndless_L00_Easy", false);
        run.Play(200.0f, {1500, 300, 20, 2, 5});
        run.End(run.defeat);
        run.Continue(true);
        ASSERT_EQ(run.host.flow.State("MainAI"), "GameRunning");
        run.Play(350.5f, {600, 90, 6, 1, 2});
        run.End(run.defeat);
        run.Continue(false);
        run.Results();
        EXPECT_EQ(run.Statistics(), expected);
        run.Click(kMainMenu, 1.0f);
        EXPECT_EQ(run.Statistics(), expected);
        run.Save();
        save = run.SaveFile();
        ASSERT_FALSE(save.empty());
    }
    GameRun again(save);
    EXPECT_EQ(again.Statistics(), expected);
}

// A save made before the statistics were kept: they read 0, and the rest
// of it (money, progress, the other counters) stays, through a game and
// its save.
TEST(StatisticsGames, AnOldSaveWithoutTheStatisticsReadsZeroAndKeepsTheRest) {
    Environment old;
    {
        // An older program's first save: its defaults without the statistics.
        std::string defaults;
        std::istringstream lines(SampleDefaults());
        for (std::string line; std::getline(lines, line);) {
            bool statistic = false;
            for (const std::string& key : kStatisticsKeys) {
                statistic = statistic || line.find("\"" + key + "\"") != std::string::npos;
            }
            defaults += statistic ? "" : line + "\n";
        }
        GameRun made({}, defaults);
        for (const std::string& key : kStatisticsKeys) {
            ASSERT_EQ(made.Stored("GlobalStats", key.c_str()), "nil") << key;
        }
        made.Store("InApp", "Korvas", Arg::Number(1234));
        made.Store("CampaignProgression", "bMission02Availabled", Arg::Boolean(true));
        made.Store("GlobalStats", "nNumberOfEndlessGames", Arg::Number(7));
        made.Save();
        old = made.SaveFile();
        ASSERT_FALSE(old.empty());
    }
    GameRun run(old);
    EXPECT_EQ(run.Stored("GlobalStats", "nBestScore"), "n:0");
    EXPECT_EQ(run.Statistics(), kZero);
    run.Start("Mission02", true);
    run.Play(61.5f, {300, 30, 2, 0, 1});
    run.End(run.defeat);
    run.Results();
    EXPECT_EQ(run.Statistics(), (Texts{"300", "01:01", "30", "2", "0", "1"}));
    EXPECT_EQ(run.Stored("InApp", "Korvas"), "n:1234");
    EXPECT_EQ(run.Stored("CampaignProgression", "bMission02Availabled", true), "b:1");
    EXPECT_EQ(run.Stored("GlobalStats", "nNumberOfEndlessGames"), "n:7");
}

}  // namespace statistics_games
