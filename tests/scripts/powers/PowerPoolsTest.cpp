// The pooled powers' set-up: the bolt and rain managers' pools, the
// settings they hand to every unit and their resets, a rain cloud's parts
// and splashes, and the blizzard's pools and reset.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "EngineCore/HighLevel/AI/ScriptAPIFunctions.h"
#include "EngineCore/HighLevel/AI/ScriptAPISlots.h"
#include "support/PowerPlayfield.h"

namespace {

using Arg = PowerPlayfield::Arg;
using ScriptAPI::Slot;
using Value = OVXX::AIVariable;

// Runs the managers' set-up, launch and reset handlers in a playfield and compares their table
// variables and the messages they send with the objects involved. Tests of the set-up write
// aliases and sizes first and let the first frame build the pools, then match them against what
// each alias made. Tests of settings and resets of the bolt and rain managers let that frame pass
// first and then write plain objects into the pools, so that each expected receiver is known. The
// blizzard tests share one prepared field, BlizzardPools, whose pools come from its own set-up.
constexpr const char* kBoltManager = "PowerBoltManagerAI";
constexpr const char* kRainManager = "PowerRainManager";
constexpr const char* kBlizzard = "PowerBlizzardAI";

// Gives the names in the order of the objects, in the form Items returns. Comparing the two
// therefore checks identity, order and count at once.
std::vector<std::string> Described(const PowerPlayfield& field, const std::vector<Object*>& objects) {
    std::vector<std::string> out;
    for (const Object* o : objects) {
        out.push_back(field.O(o));
    }
    return out;
}

// Aliases that make plain objects.
void DefinePlain(PowerPlayfield& field, const std::vector<std::string>& aliases) {
    for (const std::string& alias : aliases) {
        // The maker holds a reference to the field, so the field must outlive its aliases. Each
        // use of an alias makes a new object with the next free id.
        field.DefineAlias(alias, [&field] { return field.Make(field.NextId()); });
    }
}

// Writes a table variable's items (texts).
void SetTexts(PowerPlayfield& field, Object* object, const std::string& model, const std::string& variable,
              const std::vector<std::string>& items) {
    // The script functions are called directly here and not through a message, so the host's scope
    // stays open until the last item is added.
    ScriptTestHost::Scope scope(field.flow.Host());
    const Value arguments[3] = {field.Handle(object), Value::MakeString(model.c_str()),
                                Value::MakeString(variable.c_str())};
    Value table;
    AIAPI::object::getAIVariable(3, arguments, &table);
    // Emptying first keeps items already in the table from staying ahead of the new ones. The
    // fetched value refers to the model's own table, which is why the additions need no writing
    // back.
    AIAPI::table::empty(1, &table, nullptr);
    for (const std::string& item : items) {
        const Value add[2] = {table, Value::MakeString(item.c_str())};
        AIAPI::table::add(2, add, nullptr);
    }
}

// The settings a power manager hands a launcher: name, manager, arcane
// index 3, slot 2, fury 4, energies 8, 16, 24 (player 1).
std::vector<Arg> Settings(PowerPlayfield& field, const char* name) {
    // The order is the handler's parameter order, and UnitSettings below repeats the six numbers
    // in the same order. A change here must be made there too.
    return {Arg::Text(name), Arg::ObjectRef(field.powerManager),
            Arg::Number(3),  Arg::Number(2),
            Arg::Number(4),  Arg::Number(8),
            Arg::Number(16), Arg::Number(24)};
}

// What a unit should receive: the eight settings with two more values. The unit's own manager goes
// in after the name, and the player number closes the list, which makes ten arguments.
std::string UnitSettings(const PowerPlayfield& field, const char* name, const Object* manager) {
    return "(s:" + std::string(name) + ", " + field.O(manager) + ", " + field.O(field.powerManager) +
           ", n:3, n:2, n:4, n:8, n:16, n:24, n:1)";
}

TEST(PowerPools, TheBoltManagerMakesItsPoolAndOneBoltPerHigherLevel) {
    // The first alias fills the pool and each later alias gives one fixed bolt. With size 2.5 and
    // two aliases, the pool gets 2 bolts, the fixed table 1, and the fraction costs one warning.
    // Sizes below 0 or above 256 are brought into that range, also with one warning. The name
    // "none" is never defined, so it costs a warning and a fixed bolt, but B2 is still made after
    // it.
    const struct {
        const char* name;
        float poolSize;
        std::vector<std::string> aliases;
        size_t pooled;
        size_t fixed;
        size_t warnings;
    } rows[] = {
        {"three and three aliases", 3, {"B0", "B1", "B2"}, 3, 2, 0},
        {"an empty pool", 0, {"B0", "B1", "B2"}, 0, 2, 0},
        {"one alias", 3, {"B0"}, 3, 0, 0},
        {"a fraction loops over its integer part", 2.5f, {"B0", "B1"}, 2, 1, 1},
        {"negative", -4, {"B0", "B1"}, 0, 1, 1},
        {"above 256", 1e9f, {"B0"}, 256, 0, 1},
        {"an alias that makes nothing", 2, {"B0", "none", "B2"}, 2, 1, 1},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        PowerPlayfield field;
        DefinePlain(field, {"B0", "B1", "B2"});
        Object* manager = field.MakeWithModel(0x500, kBoltManager);
        // Size and names must be written before the frame below, because that frame makes the pool
        // from them.
        field.SetVar(manager, kBoltManager, "nPoolSize", Arg::Number(row.poolSize));
        SetTexts(field, manager, kBoltManager, "tUnitModelNamesLevel", row.aliases);
        // Clearing the log here leaves only the set-up's own warnings for the count at the end of
        // the row.
        field.ClearLog();
        field.flow.Tick();
        EXPECT_EQ(field.Items(manager, kBoltManager, "tBoltPoolLevel1"), Described(field, field.Made("B0")));
        EXPECT_EQ(field.Items(manager, kBoltManager, "tBoltPoolLevel1").size(), row.pooled);
        // B1's bolts come before B2's, so the comparison also requires the fixed table to be in
        // level order.
        std::vector<Object*> fixed = field.Made("B1");
        for (Object* o : field.Made("B2")) {
            fixed.push_back(o);
        }
        EXPECT_EQ(field.Items(manager, kBoltManager, "tBoltFromLevel2"), Described(field, fixed));
        EXPECT_EQ(fixed.size(), row.fixed);
        EXPECT_EQ(field.Log(1).size(), row.warnings) << testing::PrintToString(field.Log(1));
    }
}

TEST(PowerPools, TheRainManagerFillsEachLevelsPoolFromItsAliasInLevelOrder) {
    PowerPlayfield field;
    DefinePlain(field, {"R0", "R1", "R2"});
    Object* manager = field.MakeWithModel(0x500, kRainManager);
    SetTexts(field, manager, kRainManager, "tPowerRainUnitNameLevel", {"R0", "R1", "R2"});
    // The sizes are matched to the aliases by position: R0 makes 2 clouds, R1 makes 1 and R2 makes
    // 1. The first two levels differ in size, so swapped pools would be noticed.
    field.SetTable(manager, kRainManager, "tPoolsSize", {2, 1, 1});
    field.flow.Tick();
    EXPECT_EQ(field.Items(manager, kRainManager, "tRainPoolLevel1"), Described(field, field.Made("R0")));
    EXPECT_EQ(field.Items(manager, kRainManager, "tRainPoolLevel2"), Described(field, field.Made("R1")));
    EXPECT_EQ(field.Items(manager, kRainManager, "tRainPoolLevel3"), Described(field, field.Made("R2")));
    EXPECT_EQ(field.Made("R0").size(), 2u);
    EXPECT_EQ(field.Made("R1").size(), 1u);
    // Level order: the level-0 clouds were made first.
    EXPECT_LT(field.O(field.Made("R0")[1]), field.O(field.Made("R1")[0]));
    EXPECT_TRUE(field.Log(1).empty());
}

TEST(PowerPools, SettingsReachEveryUnitInOrderWithThePlayerOfThePowerManager) {
    // The bolt manager addresses nPoolSize positions even when its pool
    // holds fewer: the missing ones are nil and dropped.
    PowerPlayfield field;
    // Any player other than 1 will do: it shows that the number is asked of the power manager and
    // not fixed in the script.
    field.SetPlayerId(2);
    Object* manager = field.MakeWithModel(0x500, kBoltManager);
    // The set-up is over before the pools are written by hand, so it can't add bolts of its own to
    // them.
    field.flow.Tick();
    Object* pooled = field.Make(0x510);
    Object* fixed1 = field.Make(0x511);
    Object* fixed2 = field.Make(0x512);
    // Three positions are addressed but only one holds a bolt. One pooled and two fixed bolts make
    // the three messages expected below.
    field.SetVar(manager, kBoltManager, "nPoolSize", Arg::Number(3));
    field.SetObjects(manager, kBoltManager, "tBoltPoolLevel1", {pooled});
    field.SetObjects(manager, kBoltManager, "tBoltFromLevel2", {fixed1, fixed2});
    field.flow.ClearTrace();
    field.Send(manager, kBoltManager, "onInitPower", Settings(field, "Bolt"));
    field.flow.Tick();
    std::string settings = UnitSettings(field, "Bolt", manager);
    // The text ends in "n:1)", four characters. Replacing three of them from the fourth last gives
    // "n:2" and keeps the closing bracket.
    settings.replace(settings.size() - 4, 3, "n:2");
    const std::vector<std::string> sent = field.Lines({"send o"}, ".onInitPower(");
    ASSERT_EQ(sent.size(), 3u) << testing::PrintToString(field.Lines({"send"}));
    EXPECT_EQ(sent[0], "send " + field.O(pooled) + " PowerBoltAI.onInitPower" + settings);
    EXPECT_EQ(sent[1], "send " + field.O(fixed1) + " PowerBoltAI.onInitPower" + settings);
    EXPECT_EQ(sent[2], "send " + field.O(fixed2) + " PowerBoltAI.onInitPower" + settings);
    EXPECT_EQ(field.Var(manager, kBoltManager, "sPowerName"), "s:Bolt");
    // A variable prints an object as "o:" with its decimal id, here "o:2304", while O() prints the
    // same object without the colon.
    EXPECT_EQ(field.Var(manager, kBoltManager, "hPowerManager"), "o:" + std::to_string(0x900));
}

TEST(PowerPools, TheRainManagerHandsTheSettingsToEachLevelsCloudsInLevelOrder) {
    PowerPlayfield rain;
    Object* rainManager = rain.MakeWithModel(0x500, kRainManager);
    rain.flow.Tick();
    std::vector<Object*> clouds;
    for (u32 i = 0; i < 4; ++i) {
        clouds.push_back(rain.Make(0x510 + i));
    }
    // The sizes have to agree with the tables written below: two clouds for the first level and
    // one for each of the others.
    rain.SetTable(rainManager, kRainManager, "tPoolsSize", {2, 1, 1});
    rain.SetObjects(rainManager, kRainManager, "tRainPoolLevel1", {clouds[0], clouds[1]});
    rain.SetObjects(rainManager, kRainManager, "tRainPoolLevel2", {clouds[2]});
    rain.SetObjects(rainManager, kRainManager, "tRainPoolLevel3", {clouds[3]});
    rain.flow.ClearTrace();
    rain.Send(rainManager, kRainManager, "onInitPower", Settings(rain, "Rain"));
    rain.flow.Tick();
    std::vector<std::string> want;
    // The clouds were created in level order, so walking them once gives the expected order of the
    // messages across all three pools.
    for (Object* cloud : clouds) {
        want.push_back("send " + rain.O(cloud) + " PowerRainAI.onInitPower" + UnitSettings(rain, "Rain", rainManager));
    }
    EXPECT_EQ(rain.Lines({"send o"}, ".onInitPower("), want);
}

TEST(PowerPools, TheBoltManagersResetLeavesItsTablesToTheBoltsAndResetsEveryFixedBolt) {
    PowerPlayfield field;
    Object* target = field.Make(0x600);
    Object* manager = field.MakeWithModel(0x500, kBoltManager);
    field.flow.Tick();
    std::vector<Object*> bolts;
    for (u32 i = 0; i < 5; ++i) {
        // These bolts are plain objects without a model. None of them answers a reset with an end
        // message, so what the tables hold afterwards is the manager's work alone.
        bolts.push_back(field.Make(0x510 + i));
    }
    field.SetObjects(manager, kBoltManager, "tBoltPoolLevel1", {bolts[0], bolts[1], bolts[2]});
    field.SetObjects(manager, kBoltManager, "tBoltFromLevel2", {bolts[3], bolts[4]});
    // Both rounds use the same manager, so the second also shows that it can still launch after a
    // reset.
    for (const bool launched : {false, true}) {
        SCOPED_TRACE(launched ? "two active" : "none active");
        if (launched) {
            for (int i = 0; i < 2; ++i) {
                // Level 0 takes bolts from the front of the pool. Two launches make bolts[0] and
                // bolts[1] active and leave one behind.
                field.SendNow(manager, kBoltManager, "onLaunchPower", {Arg::Number(0), Arg::ObjectRef(target)});
            }
        }
        field.flow.ClearTrace();
        field.Send(manager, kBoltManager, "onReset");
        field.flow.Tick();
        std::vector<std::string> want;
        if (launched) {
            want = {"send " + field.O(bolts[0]) + " PowerBoltAI.onReset()",
                    "send " + field.O(bolts[1]) + " PowerBoltAI.onReset()"};
        }
        // The fixed bolts get a reset in both rounds, launched or not, and after the active ones.
        // A pooled bolt that was not launched gets none.
        want.push_back("send " + field.O(bolts[3]) + " PowerBoltAI.onReset()");
        want.push_back("send " + field.O(bolts[4]) + " PowerBoltAI.onReset()");
        EXPECT_EQ(field.Lines({"send o"}, ".onReset("), want);
        // The count goes back to 0 at once, although the launched bolts are still listed as
        // active.
        EXPECT_EQ(field.Var(manager, kBoltManager, "nPowerCount"), "n:0");
        // The bolts' own ends pool them.
        EXPECT_EQ(field.HashSize(manager, kBoltManager, "htActiveBolts"), launched ? 2 : 0);
        EXPECT_EQ(field.Items(manager, kBoltManager, "tBoltPoolLevel1").size(), launched ? 1u : 3u);
    }
}

TEST(PowerPools, TheRainManagersResetPoolsEveryActiveCloudOnce) {
    PowerPlayfield field;
    Object* target = field.Make(0x600);
    Object* manager = field.MakeWithModel(0x500, kRainManager);
    field.flow.Tick();
    std::vector<Object*> clouds;
    for (u32 i = 0; i < 4; ++i) {
        clouds.push_back(field.Make(0x510 + i));
    }
    field.SetObjects(manager, kRainManager, "tRainPoolLevel1", {clouds[0], clouds[1]});
    field.SetObjects(manager, kRainManager, "tRainPoolLevel2", {clouds[2]});
    field.SetObjects(manager, kRainManager, "tRainPoolLevel3", {clouds[3]});
    // Levels count from 0, so these launches take clouds[0], then clouds[3] from the third pool,
    // then clouds[1]. The second level's cloud stays in its pool and must not be reset.
    for (const float level : {0.0f, 2.0f, 0.0f}) {
        field.SendNow(manager, kRainManager, "onLaunchPower", {Arg::Number(level), Arg::ObjectRef(target)});
    }
    field.flow.ClearTrace();
    // Unlike the bolt manager, this one returns its active clouds to their pools itself, and does
    // so within the handler.
    field.SendNow(manager, kRainManager, "onReset");
    // Back before the clouds have handled their own reset.
    EXPECT_EQ(field.Items(manager, kRainManager, "tRainPoolLevel1"),
              (std::vector<std::string>{field.O(clouds[0]), field.O(clouds[1])}));
    EXPECT_EQ(field.Items(manager, kRainManager, "tRainPoolLevel3"), (std::vector<std::string>{field.O(clouds[3])}));
    // Both tables have to be emptied together, since one holds the active clouds and the other
    // their levels under the same keys.
    EXPECT_EQ(field.HashSize(manager, kRainManager, "htActiveRainsByHashCode"), 0);
    EXPECT_EQ(field.HashSize(manager, kRainManager, "htActiveRainsLevelByHashCode"), 0);
    EXPECT_EQ(field.Var(manager, kRainManager, "nPowerCount"), "n:0");
    field.flow.Tick();
    // One message for each launched cloud; clouds[2], which was never launched, accounts for the
    // missing fourth.
    EXPECT_EQ(field.Lines({"send o"}, ".onReset(").size(), 3u);
    // The clouds' ends that follow pool nothing twice.
    for (const Object* cloud : {clouds[0], clouds[3], clouds[1]}) {
        // Works the id back out from the cloud: 0x510, 0x511 or 0x513. The end message names its
        // cloud by the text of that id.
        const u32 id = 0x510 + static_cast<u32>(cloud == clouds[0] ? 0 : cloud == clouds[1] ? 1 : 3);
        field.SendNow(manager, kRainManager, "onEndRain", {Arg::Text(PowerPlayfield::IDString(id))});
    }
    // The sizes are still 2, 1 and 1. A cloud pooled by the reset and again by its own end would
    // be listed twice and could be launched for two targets at once.
    EXPECT_EQ(field.Items(manager, kRainManager, "tRainPoolLevel1").size(), 2u);
    EXPECT_EQ(field.Items(manager, kRainManager, "tRainPoolLevel2").size(), 1u);
    EXPECT_EQ(field.Items(manager, kRainManager, "tRainPoolLevel3").size(), 1u);
}

TEST(PowerPools, ACloudTakesItsSensorAndRainAndMakesItsSplashes) {
    PowerPlayfield field;
    DefinePlain(field, {"Plock"});
    Object* cloud = field.Make(0x500);
    Object* sensor = field.Make(0x501);
    Object* rainFx = field.Make(0x502);
    // The order of the parts matters: the sensor is taken from the first place and the rain effect
    // from the second, as the two handles checked below show.
    field.SetSubObjects(cloud, {sensor, rainFx});
    field.flow.TraceSlots({Slot::sensor_setIDAt, Slot::sfx_stopAllParticleEmitters});
    // The model is attached only after the parts are in place and the tracing is on, so its set-up
    // finds them and its calls are recorded.
    field.AttachModel(cloud, "PowerRainAI");
    field.SetVar(cloud, "PowerRainAI", "nNbPlocks", Arg::Number(3));
    field.SetVar(cloud, "PowerRainAI", "sPlockModelName", Arg::Text("Plock"));
    field.flow.Tick();
    // The idle state's entry follows.
    std::vector<std::string> lines = field.Lines({"send " + field.O(sensor), "call"});
    // Keeps the first three lines. The minimum is needed because resize would pad a shorter list
    // with empty texts and blur the failure message.
    lines.resize(std::min<size_t>(lines.size(), 3));
    EXPECT_EQ(lines,
              (std::vector<std::string>{
                  "send " + field.O(sensor) + " PowerGeneric_ImpactSensorAI.onInitByPower(" + field.O(cloud) + ", b:1)",
                  "call sensor.setIDAt(" + field.O(sensor) + ", n:0, n:12)",
                  "call sfx.stopAllParticleEmitters(" + field.O(rainFx) + ")"}));
    EXPECT_EQ(field.Var(cloud, "PowerRainAI", "hImpactSensor"), "o:" + std::to_string(0x501));
    EXPECT_EQ(field.Var(cloud, "PowerRainAI", "hRainingFx"), "o:" + std::to_string(0x502));
    EXPECT_EQ(field.Items(cloud, "PowerRainAI", "tPlocks"), Described(field, field.Made("Plock")));
    EXPECT_EQ(field.Made("Plock").size(), 3u);
}

// A blizzard whose aliases make units with a sensor, ice blocks, the tower
// block, shatters and one front per level.
class BlizzardPools {
public:
    // The aliases capture this object, so it must stay where it was built and not be copied or
    // moved. All names and sizes are written before the closing frame, which makes every pool.
    BlizzardPools() {
        for (const char* alias : {"U0", "U1", "U2"}) {
            field.DefineAlias(alias, [this] {
                Object* unit = field.Make(field.NextId());
                // The unit is made first and its sensor straight after, so their ids are
                // neighbours. Sensor() relies on that, and making anything in between would break
                // it.
                field.SetSubObjects(unit, {field.Make(field.NextId())});
                return unit;
            });
        }
        DefinePlain(field, {"Ice", "TowerIce", "Shatter", "F0", "F1", "F2"});
        field.flow.TraceSlots({Slot::object_setVisible, Slot::sfx_stopAllParticleEmitters});
        power = field.MakeWithModel(0x500, kBlizzard);
        SetTexts(field, power, kBlizzard, "tBlizzardUnitModelNames", {"U0", "U1", "U2"});
        SetTexts(field, power, kBlizzard, "tBlizzardParticlesLevelModelName", {"F0", "F1", "F2"});
        field.SetVar(power, kBlizzard, "nNbUnitInPool", Arg::Number(3));
        // A level gets its own number of units, but no more than nNbUnitInPool. With 3 there, the
        // wishes 5, 2 and 1 give pools of 3, 2 and 1.
        field.SetTable(power, kBlizzard, "tUnitPerBlizzardLevel", {5, 2, 1});
        field.SetVar(power, kBlizzard, "nMaxCharacterFrozen", Arg::Number(2));
        field.SetVar(power, kBlizzard, "sIceBlockModelName", Arg::Text("Ice"));
        field.SetVar(power, kBlizzard, "sTowerIceBlockModelName", Arg::Text("TowerIce"));
        field.SetVar(power, kBlizzard, "nNbIceBlockFx", Arg::Number(2));
        field.SetVar(power, kBlizzard, "sIceBlockFXModelName", Arg::Text("Shatter"));
        field.flow.Tick();
    }
    // Drops the leading letter, adds one to the decimal id and puts the letter back: the sensor of
    // o1300 would be o1301.
    std::string Sensor(const Object* unit) const {
        // A unit's sensor is the object made right after it.
        return "o" + std::to_string(std::stoul(field.O(unit).substr(1)) + 1);
    }
    PowerPlayfield field;
    Object* power = nullptr;
};

TEST(PowerPools, TheBlizzardMakesItsUnitsIceBlocksShattersAndFronts) {
    BlizzardPools b;
    PowerPlayfield& field = b.field;
    EXPECT_EQ(field.Items(b.power, kBlizzard, "tBlizzardUnitPoolLevel1"), Described(field, field.Made("U0")));
    EXPECT_EQ(field.Items(b.power, kBlizzard, "tBlizzardUnitPoolLevel2"), Described(field, field.Made("U1")));
    EXPECT_EQ(field.Items(b.power, kBlizzard, "tBlizzardUnitPoolLevel3"), Described(field, field.Made("U2")));
    EXPECT_EQ(field.Made("U0").size(), 3u);
    EXPECT_EQ(field.Made("U1").size(), 2u);
    EXPECT_EQ(field.Made("U2").size(), 1u);
    // Level-0 sensors also report buildings.
    std::vector<std::string> want;
    for (const char* alias : {"U0", "U1", "U2"}) {
        for (const Object* unit : field.Made(alias)) {
            const std::string sensor = b.Sensor(unit);
            // The blizzard itself was made with id 0x500, which is 1280 in decimal, hence o1280 as
            // the receiver of the sensor's reports.
            want.push_back("send " + sensor + " PowerGeneric_ImpactSensorAI.onInitByPower(o1280, b:1)");
            if (std::string(alias) == "U0") {
                want.push_back("send " + sensor +
                               " PowerGeneric_ImpactSensorAI.onAddSensorID(n:28, s:onBuildingCollision)");
            }
        }
    }
    // The whole list is compared, so each level-0 sensor must get both of its messages before the
    // next unit's sensor gets its first.
    EXPECT_EQ(field.Lines({"send o"}, "PowerGeneric_ImpactSensorAI."), want);
    EXPECT_EQ(field.Items(b.power, kBlizzard, "tIceBlockPool"), Described(field, field.Made("Ice")));
    EXPECT_EQ(field.Made("Ice").size(), 2u);
    ASSERT_EQ(field.Made("TowerIce").size(), 1u);
    // The tower block is held in a variable of its own and not in the ice block pool, so there is
    // one of it whatever nMaxCharacterFrozen says.
    EXPECT_EQ(field.Var(b.power, kBlizzard, "hTowerIceBlock"), "o:" + field.O(field.Made("TowerIce")[0]).substr(1));
    std::vector<std::string> hidden;
    // The expected calls follow the order of making: the pooled blocks first, the tower block
    // last. The shatters and fronts are not hidden, or the list would be longer.
    for (const Object* block : {field.Made("Ice")[0], field.Made("Ice")[1], field.Made("TowerIce")[0]}) {
        hidden.push_back("call object.setVisible(" + field.O(block) + ", b:0)");
    }
    EXPECT_EQ(field.Lines({"call object.setVisible"}), hidden);
    EXPECT_EQ(field.Items(b.power, kBlizzard, "tIceBlockFx"), Described(field, field.Made("Shatter")));
    EXPECT_EQ(field.Made("Shatter").size(), 2u);
    std::vector<Object*> fronts = {field.Made("F0")[0], field.Made("F1")[0], field.Made("F2")[0]};
    EXPECT_EQ(field.Items(b.power, kBlizzard, "tBlizzardParticlesLevel"), Described(field, fronts));
}

TEST(PowerPools, TheBlizzardsResetPoolsTheBlocksResetsUnitsAndShattersAndForgetsItsFrosts) {
    BlizzardPools b;
    PowerPlayfield& field = b.field;
    Object* target = field.Make(0x600);
    Object* worker = field.AddUnit(0x800, {1, 0, 1}, {0, 0, 0, 0});
    // The tower carries a different model from the worker and so takes the tower block, while the
    // worker takes one from the pool.
    Object* tower = field.AddUnit(0x801, {2, 0, 1}, {0, 0, 0, 0}, "CharacterWoodTowerAI");
    field.SetTable(b.power, kBlizzard, "tUnitDistanceLevel", {2, 2, 2});
    field.SetTable(b.power, kBlizzard, "tEnergyLevel", {50, 50, 50});
    field.SendNow(b.power, kBlizzard, "onLaunchPower", {Arg::Number(0), Arg::ObjectRef(target)});
    field.flow.Tick();
    for (Object* unit : {worker, tower}) {
        field.SendNow(b.power, kBlizzard, "onCharacterCollision", {Arg::ObjectRef(unit), Arg::Number(20)});
    }
    // The next frame's tick freezes both.
    field.SetVar(b.power, kBlizzard, "nTickTime", Arg::Number(10));
    field.flow.Tick();
    // Without two frozen units the reset would have nothing to give back and the checks below
    // would pass for no reason. A handle of nil means that the tower block is in use.
    ASSERT_EQ(field.HashSize(b.power, kBlizzard, "htActiveIceBlock"), 2);
    ASSERT_EQ(field.Var(b.power, kBlizzard, "hTowerIceBlock"), "nil");
    // Drops the lines of the set-up, the launch and the freezing, so the message counts below
    // belong to the reset alone.
    field.flow.ClearTrace();
    field.SendNow(b.power, kBlizzard, "onReset");
    field.flow.Tick();
    EXPECT_EQ(field.State(b.power, kBlizzard), "idle");
    EXPECT_EQ(field.HashSize(b.power, kBlizzard, "htActiveIceBlock"), 0);
    // Two blocks again, not three: the tower block goes back to its own variable and must not slip
    // into the pool.
    EXPECT_EQ(field.Items(b.power, kBlizzard, "tIceBlockPool").size(), 2u);
    EXPECT_EQ(field.Var(b.power, kBlizzard, "hTowerIceBlock"), "o:" + field.O(field.Made("TowerIce")[0]).substr(1));
    // Units and buildings frozen before the reset must be forgotten, or a later blizzard could
    // take them for already frozen.
    EXPECT_EQ(field.HashSize(b.power, kBlizzard, "htAlreadyFrozenUnit"), 0);
    EXPECT_EQ(field.HashSize(b.power, kBlizzard, "htBuildingFrozen"), 0);
    EXPECT_EQ(field.Var(b.power, kBlizzard, "nCurrentBlizzardID"), "n:0");
    EXPECT_EQ(field.Items(b.power, kBlizzard, "tCurrentActiveBlizzard").size(), 0u);
    EXPECT_EQ(field.Lines({"send u0 SoundManagerAI.onStopSound"}).size(), 1u);
    // Only the single active unit is reset, while both shatters are, whether or not they had been
    // used.
    EXPECT_EQ(field.Lines({"send o"}, "PowerBlizzard_UnitAI.onReset(").size(), 1u);
    EXPECT_EQ(field.Lines({"send o"}, "PowerBlizzard_ImpactAI.onReset(").size(), 2u);
    // The launch was at level 0, so the front to be stopped is the one made from F0.
    EXPECT_EQ(field.Lines({"call sfx.stopAllParticleEmitters(" + field.O(field.Made("F0")[0]) + ")"}).size(), 1u);
}

}  // namespace
