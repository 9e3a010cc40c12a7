// The lifetime statistics model alone: a game's counts added to the stored
// totals, the best score and the longest game kept, and values a game
// cannot give (not numbers, negative, not finite) adding nothing.

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "menu/StatisticsAI.h"
#include "support/AIProbeModel.h"
#include "support/FlowModelHost.h"
#include "support/ModelTables.h"

namespace statistics_model {

using Value = OVXX::AIVariable;
using Arg = ScriptTestHost::Arg;
using OVXX::N;
using OVXX::S;
using Texts = std::vector<std::string>;

constexpr const char* kModel = "StatisticsAI";

class StatisticsModel : public ::testing::Test {
protected:
    StatisticsModel() {
        flow.Attach(kModel);
        Reset();
        flow.Tick();
    }
    ~StatisticsModel() override { Reset(); }
    void Reset() {
        flow.RunAs(kModel, [] {
            OVXX::InvokePlugin<1>(peltoSave::resetSessionUserSettingsFn);
            OVXX::InvokePlugin<1>(peltoSave::resetStoredUserSettingsFn);
        });
    }
    static Value Player1() {
        return peltoSave::getSessionDictionary(S("Player1"), peltoSave::getSessionDictionary(S("LevelVariables")));
    }
    // The level's "Player1" entry (nil leaves it unset).
    void Level(const char* entry, const Value& value) {
        flow.RunAs(kModel, [&] {
            if (value.type == Value::kTypeString) {
                peltoSave::setSessionString(Player1(), S(entry), value);
            } else if (value.type == Value::kTypeNumber) {
                peltoSave::setSessionNumber(Player1(), S(entry), value);
            }
        });
    }
    void Store(const char* entry, float value) {
        flow.RunAs(kModel, [&] {
            peltoSave::setStoredNumber(peltoSave::getStoredDictionary(S("GlobalStats")), S(entry), N(value));
        });
    }
    // best score, longest game, workers, priests, boats, towers
    Texts Totals() {
        Texts totals;
        flow.RunAs(kModel, [&] {
            const Value stats = peltoSave::getStoredDictionary(S("GlobalStats"));
            for (const char* key : {"nBestScore", "nLongestGame", "nTotalWorkerKilled", "nTotalPriestKilled",
                                    "nTotalBoatKilled", "nTotalTowerKilled"}) {
                totals.push_back(ai_probe::Describe(peltoSave::getStoredNumber(stats, S(key))));
            }
        });
        return totals;
    }
    // A game's end: score, workers, priests, boats, siege towers, time.
    void Game(const std::vector<Value>& counts, const Arg& time) {
        const char* entries[] = {"nCurrentScore", "nTotalWorkerKilled", "nTotalPriestKilled", "nTotalBoatKilled",
                                 "nTotalWoodTowerDestroyed"};
        for (size_t i = 0; i < counts.size(); ++i) {
            Level(entries[i], counts[i]);
        }
        flow.Send(kModel, "onCountGame", {time});
        flow.Flush();
    }

    FlowModelHost flow;
};

TEST(StatisticsAIDeclaration, TablesPassTheCheck) {
    ExpectModelTables<StatisticsAI>({0, 1, 0});
}

TEST_F(StatisticsModel, GamesAddUpAndKeepTheBestAndTheLongest) {
    // A save without the totals: each counts from 0.
    Game({N(945), N(120), N(8), N(0), N(2)}, Arg::Number(125.7f));
    EXPECT_EQ(Totals(), (Texts{"n:945", "n:125.7", "n:120", "n:8", "n:0", "n:2"}));
    // A lower score and a shorter game keep the records.
    Game({N(410), N(55), N(4), N(1), N(0)}, Arg::Number(95));
    EXPECT_EQ(Totals(), (Texts{"n:945", "n:125.7", "n:175", "n:12", "n:1", "n:2"}));
    Game({N(2100), N(390), N(26), N(3), N(7)}, Arg::Number(350.5f));
    EXPECT_EQ(Totals(), (Texts{"n:2100", "n:350.5", "n:565", "n:38", "n:4", "n:9"}));
}

TEST_F(StatisticsModel, ValuesNoGameGivesAddNothing) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const struct {
        std::vector<Value> counts;
        Arg time;
    } games[] = {
        {{N(nan), N(-5), S("many"), N(inf), N(-inf)}, Arg::Number(nan)},
        {{N(-1), N(inf), N(nan), N(-3), N(nan)}, Arg::Number(-30)},
        {{}, Arg::Text("long")},
        {{}, Arg::Nil()},
    };
    for (const auto& g : games) {
        Reset();
        Store("nBestScore", 500);
        Store("nLongestGame", 60);
        Store("nTotalWorkerKilled", 10);
        Game(g.counts, g.time);
        EXPECT_EQ(Totals(), (Texts{"n:500", "n:60", "n:10", "n:0", "n:0", "n:0"}));
    }
    // A record the save holds as no number gives way to the game's.
    Reset();
    Store("nBestScore", nan);
    Game({N(30)}, Arg::Number(12));
    EXPECT_EQ(Totals()[0], "n:30");
}

TEST_F(StatisticsModel, HostileArgumentsLeaveItWhole) {
    flow.SweepHandlers(kModel, StatisticsAI::GetHandlers());
}

}  // namespace statistics_model
