// Auto-play and the demo on the player's playfield: AutoModeAI beside
// PlayerAI on user 1, the power manager's variables, the factory's enemies
// and the units' CharacterAI variables answered by the test.

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "PlayerTestHost.h"
#include "player/AutoModeAI.h"
#include "support/ModelTables.h"

using namespace player_test;

namespace {

constexpr const char* kAuto = "AutoModeAI";

struct UnitVars {
    bool active = true;
    float index = 0.0f;
    float pathFactor = 0.0f;
};

class AutoModeTest : public ::testing::Test {
public:
    void SetUp() override {
        auto& flow = host.flow;
        factory = host.Make(0x200);
        host.Tag("SceneManager", factory);
        arrow = host.Make(0x210);
        arrowChild = host.Make(0x211);
        host.SetSubObjects(arrow, {arrowChild});
        ResetPowers();
        flow.OverridePackage("peltoSave", "getSessionDictionary", [](i32 count, const Value* a, Value* r) {
            const std::string name = count > 0 && a[0].ToString() != nullptr ? a[0].ToString() : "";
            r[0] = Value::MakeNumber(name == "DebugConfiguration" ? 1.0f : name == "RunningVariables" ? 2.0f : 3.0f);
            return 1;
        });
        flow.OverridePackage("peltoSave", "getSessionBool", [this](i32 count, const Value* a, Value* r) {
            const std::string name = count > 1 && a[1].ToString() != nullptr ? a[1].ToString() : "";
            const float dictionary = count > 0 ? a[0].ToNumber() : 0.0f;
            r[0] = Value::MakeBoolean((dictionary == 1.0f && name == "bAutoMode" && autoMode) ||
                                      (dictionary == 2.0f && name == "bDemoMode" && demoMode));
            return 1;
        });
        flow.OverridePackage("peltoSave", "getSessionNumber", [this](i32 count, const Value* a, Value* r) {
            const std::string name = count > 1 && a[1].ToString() != nullptr ? a[1].ToString() : "";
            const auto found = sessionNumbers.find(name);
            if (found == sessionNumbers.end()) {
                return 0;
            }
            r[0] = Value::MakeNumber(found->second);
            return 1;
        });
        for (const char* name : {"inhibStats", "logEventForStat"}) {
            flow.OverridePackage("peltoBusiness", name, [](i32, const Value*, Value*) { return 0; });
        }
        flow.TracePackage("peltoBusiness");
        flow.OverridePackage("peltoTools", "getLocalizedText", [](i32 count, const Value* a, Value* r) {
            r[0] = count > 0 ? a[0] : Value::MakeNil();
            return 1;
        });
        flow.OverrideSlot(Slot::application_getTotalFrameTime, [this](i32, const Value*, Value* r) {
            r[0] = Value::MakeNumber(total);
            return 1;
        });
        flow.OverrideSlot(Slot::scene_createRuntimeObject, [this](i32 count, const Value* a, Value* r) {
            const bool known = count > 1 && a[1] == "RT_AutoMode_FXSelected";
            r[0] = known ? host.Handle(arrow) : Value::MakeNil();
            return 1;
        });
        flow.OverrideSlot(Slot::object_getAIVariable, [this](i32 count, const Value* a, Value* r) {
            const std::string model = count >= 3 && a[1].ToString() != nullptr ? a[1].ToString() : "";
            const std::string variable = count >= 3 && a[2].ToString() != nullptr ? a[2].ToString() : "";
            if (model == "PowerManagerAI") {
                if (tables.count(variable) != 0) {
                    AIAPI::table::create(0, nullptr, r);
                    for (const Value& item : tables[variable]) {
                        const Value add[2] = {r[0], item};
                        AIAPI::table::add(2, add, nullptr);
                    }
                    return 1;
                }
                r[0] = scalars.count(variable) != 0 ? scalars[variable] : Value::MakeNil();
                return 1;
            }
            if (model == "CharacterFactoryAI" && (variable == "htActiveEnemies" || variable == "htRIPList")) {
                AIAPI::hashtable::create(0, nullptr, r);
                if (variable == "htActiveEnemies") {
                    for (const auto& [key, unit] : host.enemies) {
                        const Value add[3] = {r[0], Value::MakeString(key.c_str()), host.Handle(unit)};
                        AIAPI::hashtable::add(3, add, nullptr);
                    }
                } else {
                    for (const std::string& key : rip) {
                        const Value add[3] = {r[0], Value::MakeString(key.c_str()), Value::MakeBoolean(true)};
                        AIAPI::hashtable::add(3, add, nullptr);
                    }
                }
                return 1;
            }
            if (model == "CharacterAI") {
                Value id;
                AIAPI::object::getIDString(1, a, &id);
                const std::string idText = id.ToString() != nullptr ? id.ToString() : "";
                for (const auto& [object, vars] : units) {
                    if (idText == FlowModelHost::IDString(ids[object])) {
                        r[0] = variable == "bActive"           ? Value::MakeBoolean(vars.active)
                               : variable == "nCharacterIndex" ? Value::MakeNumber(vars.index)
                               : variable == "nPathFactor"     ? Value::MakeNumber(vars.pathFactor)
                                                               : Value::MakeNil();
                        return 1;
                    }
                }
            }
            return AIAPI::object::getAIVariable(count, a, r);
        });
        host.Start();
        ASSERT_NE(flow.Attach(kAuto, host.users[1]), nullptr);
        flow.Tick();
        Send("onInitPlayer", {Arg::Number(1)});
        Send("onStart");
        flow.ClearTrace();
    }

    void ResetPowers() {
        const Value t = Value::MakeBoolean(true);
        const Value f = Value::MakeBoolean(false);
        scalars = {{"bRunning", t},
                   {"bPowerLaunchEnable", t},
                   {"nWaitForReloadingValue", Value::MakeNumber(-1.0f)},
                   {"nNbLevelPerPower", Value::MakeNumber(3.0f)},
                   {"nCurrentDirectionnalPowerId", Value::MakeNumber(-1.0f)},
                   {"nCurrentArcaneNum", Value::MakeNumber(0.0f)}};
        tables.clear();
        tables["tArcaneAvailable"] = {t, t};
        for (int p = 0; p < 6; ++p) {
            tables["tPowers"].push_back(Value::MakeNumber(1.0f));
            tables["tPowersAvailable"].push_back(t);
            tables["tPowersCurrentTimeReload"].push_back(Value::MakeNumber(0.0f));
            tables["tPowersCursed"].push_back(f);
            tables["tPowersCurrentMana"].push_back(Value::MakeNumber(0.0f));
            for (int level = 0; level < 3; ++level) {
                tables["tPowersManaCost"].push_back(Value::MakeNumber(10.0f * static_cast<float>(level + 1)));
            }
        }
    }
    void Mana(int power, float mana) { tables["tPowersCurrentMana"][power] = Value::MakeNumber(mana); }

    void Send(const std::string& handler, const std::vector<Arg>& arguments = {}) {
        host.flow.Send(kAuto, handler, arguments, host.users[1]);
        host.flow.Flush();
    }
    template <class Body>
    void AsModel(const Body& body) {
        host.flow.RunAs(
            kAuto,
            [&] {
                AutoModeAI model;
                body(model);
            },
            host.users[1]);
    }
    float Level(int power) {
        float level = 0.0f;
        AsModel([&](AutoModeAI& m) { level = m.getPowerLaunchLevel(power); });
        return level;
    }
    Object* Unit(u32 id, float x, float z, float pathFactor, float index) {
        Object* unit = host.Make(id);
        host.Place(unit, x, 0.0f, z);
        units[unit] = UnitVars{true, index, pathFactor};
        ids[unit] = id;
        return unit;
    }
    std::string Aimed() { return host.flow.Var(kAuto, "hCharacterAimed", host.users[1]); }
    std::string O(const Object* object) const { return host.O(object); }

    PlayerTestHost host;
    Object* factory = nullptr;
    Object* arrow = nullptr;
    Object* arrowChild = nullptr;
    std::map<std::string, Value> scalars;
    std::map<std::string, std::vector<Value>> tables;
    std::map<Object*, UnitVars> units;
    std::map<Object*, u32> ids;
    std::vector<std::string> rip;
    std::map<std::string, float> sessionNumbers;
    bool autoMode = false;
    bool demoMode = false;
    float total = 100.0f;
};

}  // namespace

TEST(AutoModeDeclaration, TablesPassTheCheck) {
    ExpectModelTables<AutoModeAI>({2, 8, 23});
}

TEST_F(AutoModeTest, EachRefusalAloneAndTheHighestAffordableLevel) {
    const Value t = Value::MakeBoolean(true);
    const Value f = Value::MakeBoolean(false);
    const Value nil = Value::MakeNil();
    const struct {
        const char* what;
        std::function<void(AutoModeTest&)> change;
        int power;
        float level;
    } cases[] = {
        {"not running", [f](AutoModeTest& s) { s.scalars["bRunning"] = f; }, 0, -1},
        {"launch off", [f](AutoModeTest& s) { s.scalars["bPowerLaunchEnable"] = f; }, 0, -1},
        {"arcane off", [f](AutoModeTest& s) { s.tables["tArcaneAvailable"][1] = f; }, 3, -2},
        {"arcane unknown", [nil](AutoModeTest& s) { s.tables["tArcaneAvailable"][1] = nil; }, 3, 2},
        {"no power", [nil](AutoModeTest& s) { s.tables["tPowers"][0] = nil; }, 0, -3},
        {"not available", [f](AutoModeTest& s) { s.tables["tPowersAvailable"][0] = f; }, 0, -4},
        {"reloading", [](AutoModeTest& s) { s.tables["tPowersCurrentTimeReload"][0] = Value::MakeNumber(0.5f); }, 0,
         -5},
        {"waiting for reload",
         [](AutoModeTest& s) { s.tables["tPowersCurrentTimeReload"][0] = Value::MakeNumber(-1.0f); }, 0, -5},
        {"cursed", [t](AutoModeTest& s) { s.tables["tPowersCursed"][0] = t; }, 0, -6},
        {"too little mana", [](AutoModeTest& s) { s.Mana(0, 5.0f); }, 0, -7},
        {"ultimate pending", [](AutoModeTest& s) { s.scalars["nCurrentDirectionnalPowerId"] = Value::MakeNumber(2); },
         2, -8},
        {"other ultimate free", [](AutoModeTest&) {}, 2, 2},
        {"level 0", [](AutoModeTest& s) { s.Mana(0, 10.0f); }, 0, 0},
        {"level 1", [](AutoModeTest& s) { s.Mana(0, 29.0f); }, 0, 1},
        {"level 2", [](AutoModeTest&) {}, 0, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ResetPowers();
        for (int p = 0; p < 6; ++p) {
            Mana(p, 100.0f);
        }
        c.change(*this);
        EXPECT_EQ(Level(c.power), c.level);
    }
}

TEST_F(AutoModeTest, PowersAreTriedUltimateFirstAndLevelZeroIsNotEnough) {
    // Ultimate 2 affordable only at level 0, ponctual 0 at level 1: 0 goes.
    Mana(2, 10.0f);
    Mana(0, 25.0f);
    AsModel([](AutoModeAI& m) { m.chooseAndLaunchPower(); });
    const std::string pm = host.PO();
    EXPECT_EQ(host.Events("PowerManagerAI"),
              Texts{"send " + pm + " PowerManagerAI.onLaunchPower(n:0, " + pm + ", n:1, n:0)"});
    EXPECT_EQ(host.flow.Var(kAuto, "bWaitingForNewPower", host.users[1]), "b:1");
    EXPECT_EQ(host.flow.Var(kAuto, "bWaitingForAimingChar", host.users[1]), "b:1");
    host.flow.RunFor(1.6f);
    EXPECT_EQ(host.flow.Var(kAuto, "bWaitingForNewPower", host.users[1]), "b:0");

    // Nothing affordable above level 0: nothing goes.
    ResetPowers();
    Mana(0, 10.0f);
    host.flow.ClearTrace();
    AsModel([](AutoModeAI& m) { m.chooseAndLaunchPower(); });
    EXPECT_EQ(host.Events("PowerManagerAI"), Texts{});
}

TEST_F(AutoModeTest, AnotherArcaneFirstAndTheUltimateLocksAndPostsItsInputs) {
    host.Place(host.playerObject, 1.0f, 2.0f, 3.0f);
    Mana(5, 100.0f);
    AsModel([](AutoModeAI& m) { m.launchPower(5); });
    const std::string pm = host.PO();
    Texts expected{"send " + pm + " PowerManagerAI.onChangeArcane(b:1)"};
    for (const char* delay : {"0", "0.1", "0.2", "0.3", "0.4", "0.5", "0.6", "0.7", "0.8", "0.9", "1"}) {
        expected.push_back(std::string("post ") + delay + " " + pm + " PowerManagerAI.onQTEInput(n:1)");
    }
    expected.push_back("send " + pm + " PowerManagerAI.onLaunchPower(n:2, " + pm + ", n:1, n:0)");
    EXPECT_EQ(host.Events("PowerManagerAI"), expected);
    EXPECT_EQ(host.Items("vLastUltiLockPosition"), (std::vector<float>{1.0f, 2.0f, 3.0f}));

    // The current arcane's ponctual: no arcane change, no lock.
    host.flow.ClearTrace();
    AsModel([](AutoModeAI& m) { m.launchPower(0); });
    EXPECT_EQ(host.Events("PowerManagerAI"),
              Texts{"send " + pm + " PowerManagerAI.onLaunchPower(n:0, " + pm + ", n:1, n:0)"});
}

TEST_F(AutoModeTest, AimingTakesTheBestLivingUnitAndPlacesTheArrow) {
    host.Place(host.playerObject, 0.0f, 0.0f, 0.0f);
    Object* near = Unit(0x400, 1.0f, 0.0f, 1.0f, 1.0f);
    Object* far = Unit(0x401, 10.0f, 0.0f, 2.0f, 2.0f);
    Object* dead = Unit(0x402, 1.0f, 0.0f, 5.0f, 3.0f);
    host.enemies = {{"a", near}, {"b", far}, {"c", dead}};
    rip = {"3"};
    AsModel([](AutoModeAI& m) { m.chooseCharacterToAim(); });
    EXPECT_EQ(Aimed(), O(far));
    EXPECT_EQ(host.Position(arrow).y, 2.0f);
    EXPECT_EQ(host.Position(arrow).x, 10.0f);

    // A tie: the earlier key; a unit at the player object scores +inf.
    Object* twin = Unit(0x403, 0.0f, 10.0f, 2.0f, 4.0f);
    host.enemies = {{"b", far}, {"a", twin}};
    AsModel([](AutoModeAI& m) { m.chooseCharacterToAim(); });
    EXPECT_EQ(Aimed(), O(twin));
    Object* onTop = Unit(0x404, 0.0f, 0.0f, 0.0f, 5.0f);
    host.enemies = {{"b", far}, {"z", onTop}};
    AsModel([](AutoModeAI& m) { m.chooseCharacterToAim(); });
    EXPECT_EQ(Aimed(), O(onTop));

    // Nobody aimable: onAimCharacter keeps trying every 0.5 s.
    host.enemies = {{"c", dead}};
    AsModel([](AutoModeAI& m) { m.chooseCharacterToAim(); });
    host.flow.SetVar(kAuto, "hCharacterAimed", Arg::Nil(), host.users[1]);
    host.flow.SetVar(kAuto, "bWaitingForAimingChar", Arg::Boolean(true), host.users[1]);
    Send("onAimCharacter");
    host.flow.RunFor(1.1f);
    EXPECT_EQ(host.flow.Var(kAuto, "bWaitingForAimingChar", host.users[1]), "b:1");
    host.enemies = {{"a", near}};
    host.flow.RunFor(0.6f);
    EXPECT_EQ(host.flow.Var(kAuto, "bWaitingForAimingChar", host.users[1]), "b:0");
    EXPECT_EQ(Aimed(), O(near));
}
