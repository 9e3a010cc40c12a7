// Every power in a game: the real power manager with three arcanes, the
// launchers and their pooled objects built as the sample lays them out,
// and the test caster playing one beat per power at 1/60 s frames, once
// with the physics debug switch set and once without. The sample's game
// selects Fire, Water and Air; a second game selects Earth. Each beat ends
// once, the pools are full afterwards, the manager keeps no launch record
// and nothing is logged as a warning or an error.

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "EngineCore/HighLevel/AI/ScriptAPISlots.h"
#include "PowerTraceValues.h"
#include "scripts/powers/PowerManagerFixture.h"
#include "support/TestPowerCaster.h"

namespace {

using Strings = std::vector<std::string>;
using Value = OVXX::AIVariable;

// Powers whose launcher is not complete yet: cast by no beat, listed here
// until their other halves land (none now).
const std::set<std::string> kPending = {};

// Launchers and the models of their pooled objects.
const std::map<std::string, std::string> kLaunchers = {
    {"Fireball", "PowerFireballManagerAI"},
    {"Firewall", "PowerFirewallAI"},
    {"MeteorShower", "PowerMeteorsAI"},
    {"Flood", "PowerFloodAI"},
    {"Crush", "PowerCrushAI"},
    {"Rift", "PowerRiftAI"},
    {"Tempest", "PowerTempestAI"},
    {"Tornado", "PowerTornado"},
    {"IronBall", "PowerRollingStoneAI"},
    {"Rain", "PowerRainManager"},
    {"Blizzard", "PowerBlizzardAI"},
    {"Bolt", "PowerBoltManagerAI"},
};

// The free pools of the launchers and the alias their objects are made
// from: full again once every beat has ended.
struct ScenarioPool {
    const char* launcher;
    const char* variable;
    const char* alias;
};
const ScenarioPool kScenarioPools[] = {
    {"Fireball", "tFireballPoolLevel1", "PowerFireball_Level1"},
    {"Firewall", "tFireUnitPoolLevel1", "PowerFirewall_Unit_Level1"},
    {"Firewall", "tFireUnitPoolLevel2", "PowerFirewall_Unit_Level2"},
    {"Firewall", "tFireUnitPoolLevel3", "PowerFirewall_Unit_Level3"},
    {"MeteorShower", "tMeteorPool", "PowerMeteors_Meteor"},
    {"Crush", "tStonePool", "PowerCrush_Stone"},
    {"Rift", "tRiftUnitPool", "PowerRift_Unit"},
};

struct Game {
    const char* name;
    std::vector<std::string> arcanes;
    // One beat per power of the game; pending powers are left out.
    std::vector<TestPowerCaster::Beat> beats;
    // In the order their beats end.
    std::vector<std::string> powers;
    float runFor;
};

const Game kGames[] = {
    {"the sample's game",
     {"Fire", "Water", "Air"},
     {{0.5f, "Fire", 0, 3, 4},
      {3.0f, "Fire", 1, -4, 0, 4, 0},
      {14.0f, "Fire", 2, 0, 4},
      {22.0f, "Water", 2, 0, 0},
      {29.0f, "Air", 1, -4, 0, 4, 0},
      {36.0f, "Air", 2, 4, 2},
      {46.0f, "Water", 0, 3, 4},
      {54.0f, "Water", 1, -4, 0, 4, 0},
      {62.0f, "Air", 0, 3, 4}},
     {"Fireball", "Firewall", "MeteorShower", "Flood", "Tornado", "Tempest", "Rain", "Blizzard", "Bolt"},
     70.0f},
    {"the Earth game",
     {"Earth", "Fire", "Water"},
     {{0.5f, "Earth", 0, 3, 4}, {6.0f, "Earth", 1, -4, 0, 4, 0}, {14.0f, "Earth", 2, 3, 4}},
     {"Crush", "Rift", "IronBall"},
     26.0f},
};

class PowerScenario : public PowerManagerFixture, public ::testing::WithParamInterface<bool> {
protected:
    void SetUp() override {
        physicsDisabled = GetParam();
        AddTagged("StaticBoats", 15);
        InstallSession();
        InstallStandIns();
        flow.OverridePackage("peltoResource", "createObjectWithAlias",
                             [this](i32 count, const Value* arguments, Value* results) {
                                 const std::string alias = TextAt(count, arguments, 1);
                                 Object* object = Make(alias);
                                 created.emplace_back(alias, object);
                                 results[0] = flow.Host().H(AIModelManager::kHandleObject, object);
                                 return 1;
                             });
    }

    void Play(const Game& game) {
        arcanes[1] = game.arcanes;
        SetVar("nNbPlayingArcanes", OVXX::N(3));
        Load(PowerSettingsBuilder::Complete());
        Init();
        Start();
        flow.RunFor(0.2f);
        flow.ClearTrace();
        logStart = flow.Host().GetLog().Lines().size();
        TestPowerCaster caster(flow, finder, game.beats);
        caster.RunFor(game.runFor);
        EXPECT_TRUE(caster.Done());
    }

    Object* Add() { return flow.Host().AddObject(nextId++, 1); }
    Object* WithChildren(Object* o, int count) {
        for (int i = 0; i < count; ++i) {
            flow.AddChild(o, Add());
        }
        return o;
    }
    Object* Make(const std::string& alias) {
        Object* o = Add();
        const auto launcher = kLaunchers.find(alias);
        if (launcher != kLaunchers.end()) {
            launchers[alias] = o;
            if (alias == "Tempest") {
                // The sensor, the mesh and the particles' group.
                WithChildren(o, 2);
                Object* particles = WithChildren(Add(), 2);
                flow.AddChild(o, particles);
            } else if (alias != "Fireball" && alias != "Firewall" && alias != "MeteorShower") {
                WithChildren(o, 1);
            }
            flow.Attach(launcher->second, o);
        } else if (alias.rfind("PowerFireball_Level", 0) == 0) {
            flow.Attach("PowerFireballAI", WithChildren(o, 4));
        } else if (alias.rfind("PowerFirewall_Unit_Level", 0) == 0) {
            flow.Attach("PowerFirewall_UnitAI", WithChildren(o, 2));
        } else if (alias.rfind("PowerTornado_Level", 0) == 0) {
            // The ring group: three rings, each with its particles.
            Object* group = Add();
            for (int j = 0; j < 3; ++j) {
                flow.AddChild(group, WithChildren(Add(), 1));
            }
            flow.AddChild(o, group);
        } else if (alias == "PowerMeteors_Meteor") {
            flow.Attach("PowerMeteors_MeteorAI", WithChildren(o, 3));
        } else if (alias == "PowerMeteors_Explosion") {
            WithChildren(o, 1);
        } else if (alias == "PowerCrush_Stone") {
            Object* whole = Add();
            Object* parent = WithChildren(Add(), 3);
            flow.AddChild(o, whole);
            flow.AddChild(o, parent);
            flow.Attach("PowerCrush_StoneAI", o);
        } else if (alias == "PowerRift_Unit") {
            WithChildren(o, 3);
            Object* last = Add();
            Object* meshes = WithChildren(Add(), 1);
            flow.AddChild(last, meshes);
            flow.AddChild(o, last);
            flow.Attach("PowerRift_UnitAI", o);
        } else if (alias == "PowerRift_Rock") {
            WithChildren(o, 1);
        } else if (alias == "PowerTsunami_Wave") {
            // The parts as the wave's set-up finds them.
            const char* parts[3] = {"hWaveObject", "hBubblesBigAreaFX", "hScumsFXParent"};
            flow.Attach("PowerTsunami_WaveAI", o);
            for (const char* part : parts) {
                Object* child = Add();
                flow.AddChild(o, child);
                flow.SetVarOf(o, "PowerTsunami_WaveAI", part, Arg::ObjectRef(child));
            }
        } else if (alias == "PowerRollingStone_Stone") {
            // The ball and its trail.
            flow.Attach("PowerRollingStone_StoneAI", WithChildren(o, 2));
        } else if (alias == "PowerRollingStone_Impact") {
            flow.Attach("PowerRollingStone_SensorImpact", o);
        } else if (alias == "PowerRollingStone_Crater") {
            flow.Attach("ObjectFadeAI", o);
        } else if (alias.rfind("PowerRain_Level", 0) == 0) {
            // The cloud's sensor and rain.
            flow.Attach("PowerRainAI", WithChildren(o, 2));
        } else if (alias.rfind("PowerBolt_Level", 0) == 0) {
            // The sensor, explosion, renderer and light.
            flow.Attach("PowerBoltAI", WithChildren(o, 4));
        } else if (alias.rfind("PowerBlizzard_Unit_Level", 0) == 0) {
            flow.Attach("PowerBlizzard_UnitAI", WithChildren(o, 1));
        } else if (alias == "PowerBlizzard_Impact") {
            flow.Attach("PowerBlizzard_ImpactAI", o);
        } else if (alias == "PowerTsunami_Puddles") {
            flow.Attach("PowerTsunami_PuddlesAI", o);
        } else {
            flow.Attach(ai_probe::kName, o);
        }
        return o;
    }

    // The physics debug switch, besides the fixture's session answers.
    void InstallSession() {
        flow.OverridePackage(
            "peltoSave", "getSessionDictionary", [](i32 count, const Value* arguments, Value* results) {
                const std::string name = TextAt(count, arguments, 0);
                Value r = Value::MakeNil();
                if (name == "LevelVariables") {
                    r = OVXX::N(kLevelVariables);
                } else if (name == "RunningVariables") {
                    r = OVXX::N(kRunningVariables);
                } else if (name == "DebugConfiguration") {
                    r = OVXX::N(kDebugConfiguration);
                } else if (name.rfind("Player", 0) == 0 && count > 1 && arguments[1] == kLevelVariables) {
                    r = OVXX::N(10.0f + std::stof("0" + name.substr(6)));
                }
                results[0] = r;
                return 1;
            });
        flow.OverridePackage("peltoSave", "getSessionBool", [this](i32 count, const Value* arguments, Value* results) {
            results[0] = OVXX::B(count > 1 && arguments[0] == kDebugConfiguration &&
                                 TextAt(count, arguments, 1) == "bPhysicsDisable" && physicsDisabled);
            return 1;
        });
    }

    // What the scene's engine would answer: bodies touch the ground at
    // once, rays miss, the ocean stays at 0 and the active camera is one.
    void InstallStandIns() {
        flow.OverrideSlot(ScriptAPI::Slot::dynamics_getTimeSinceLastCollision, [](i32, const Value*, Value* r) {
            r[0] = Value::MakeNumber(0);
            return 1;
        });
        flow.OverrideSlot(ScriptAPI::Slot::scene_castRayCollidersEx, [](i32, const Value*, Value* r) {
            r[0] = Value::MakeNil();
            for (int i = 1; i < 9; ++i) {
                r[i] = Value::MakeNumber(0);
            }
            return 9;
        });
        flow.OverrideSlot(ScriptAPI::Slot::scene_castRayColliders, [](i32, const Value*, Value* r) {
            r[0] = Value::MakeNil();
            r[1] = r[2] = Value::MakeNumber(0);
            return 3;
        });
        for (const ScriptAPI::Slot slot :
             {ScriptAPI::Slot::scene_setOceanParameterA, ScriptAPI::Slot::scene_setOceanParameterB,
              ScriptAPI::Slot::scene_setOceanHeight, ScriptAPI::Slot::scene_setOceanVectorParameterA,
              ScriptAPI::Slot::scene_setOceanVectorParameterB, ScriptAPI::Slot::scene_setOceanColorParameterA}) {
            flow.OverrideSlot(slot, [](i32, const Value*, Value*) { return 0; });
        }
        flow.OverrideSlot(ScriptAPI::Slot::scene_getOceanParameterA, [](i32, const Value*, Value* r) {
            r[0] = Value::MakeNumber(0);
            return 1;
        });
        camera = Add();
        flow.OverrideSlot(ScriptAPI::Slot::user_getActiveCamera, [this](i32, const Value*, Value* r) {
            r[0] = flow.Host().H(AIModelManager::kHandleObject, camera);
            return 1;
        });
    }

    Strings Ends() {
        const std::string manager = "o" + std::to_string(kFinderId);
        Strings ends;
        for (const std::string& line : flow.TraceTexts()) {
            if (line.find(manager + " PowerManagerAI.onEndPower(") != std::string::npos) {
                ends.push_back(line.substr(line.find("onEndPower(")));
            }
        }
        return ends;
    }
    Strings Problems() {
        Strings lines;
        const auto& log = flow.Host().GetLog().Lines();
        for (size_t i = logStart; i < log.size(); ++i) {
            // The host registers no gestures for the manager to allow.
            if (log[i].text.find("GestureManager::AllowGesture()") != std::string::npos) {
                continue;
            }
            if (static_cast<int>(log[i].level) >= 1) {
                lines.push_back(log[i].text);
            }
        }
        return lines;
    }

    // Every power of the game made, one end per beat, the pools full, no
    // launch record left and nothing logged as a problem.
    void ExpectPlayed(const Game& game) {
        Strings want;
        for (const std::string& power : game.powers) {
            EXPECT_NE(PowerObject(power), nullptr) << power;
            if (kPending.count(power) == 0) {
                want.push_back("onEndPower(s:" + power + ", n:1)");
            }
        }
        EXPECT_EQ(Ends(), want);
        size_t checked = 0;
        for (const ScenarioPool& pool : kScenarioPools) {
            const auto launcher = launchers.find(pool.launcher);
            if (launcher == launchers.end()) {
                continue;
            }
            SCOPED_TRACE(pool.variable);
            size_t made = 0;
            for (const auto& c : created) {
                made += c.first == pool.alias ? 1 : 0;
            }
            EXPECT_GT(made, 0u);
            EXPECT_EQ(flow.ItemsOf(launcher->second, kLaunchers.at(pool.launcher), pool.variable).size(), made);
            ++checked;
        }
        EXPECT_GT(checked, 0u);
        for (const std::string& launched : Table("tPowersIsLaunched")) {
            EXPECT_EQ(launched, "b:0");
        }
        EXPECT_EQ(Problems(), Strings{});
    }

    static constexpr float kDebugConfiguration = 6.0f;
    bool physicsDisabled = false;
    u32 nextId = 100;
    Object* camera = nullptr;
    std::map<std::string, Object*> launchers;
    size_t logStart = 0;
};

TEST_P(PowerScenario, TheSamplesGameCastsItsPowersEachEndingOnce) {
    Play(kGames[0]);
    ExpectPlayed(kGames[0]);
    EXPECT_EQ(Table("tPowersIsLaunched").size(), 9u);
}

TEST_P(PowerScenario, TheEarthGameCastsItsPowersEachEndingOnce) {
    Play(kGames[1]);
    ExpectPlayed(kGames[1]);
    EXPECT_EQ(Table("tPowersIsLaunched").size(), 9u);
}

// Twelve powers across the two games, each cast unless pending.
TEST(PowerScenarioPlan, TheTwoGamesHoldAllTwelvePowersAndABeatForEachOneNotPending) {
    std::set<std::string> powers;
    size_t beats = 0;
    for (const Game& game : kGames) {
        powers.insert(game.powers.begin(), game.powers.end());
        beats += game.beats.size();
    }
    EXPECT_EQ(powers.size(), 12u);
    size_t pending = 0;
    for (const std::string& power : kPending) {
        pending += powers.count(power);
    }
    EXPECT_EQ(pending, kPending.size());
    EXPECT_EQ(beats, powers.size() - kPending.size());
}

INSTANTIATE_TEST_SUITE_P(Physics, PowerScenario, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? std::string("PhysicsDisabled") : std::string("PhysicsOn");
                         });

}  // namespace
