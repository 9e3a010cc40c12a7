// Auto-play and the demo on the player's playfield: AutoModeAI beside
// PlayerAI on user 1, the power manager's variables, the factory's enemies
// and the units' CharacterAI variables answered by the test.

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <functional>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include "PlayerTestHost.h"
#include "player/AutoModeAI.h"
#include "support/ModelTables.h"

using namespace player_test;

namespace {

constexpr const char* kAuto = "AutoModeAI";

// What the fixture answers for one unit's CharacterAI variables. The index does double duty:
// written as text it is also the key by which the test lists a unit as dead in rip.
struct UnitVars {
    bool active = true;
    float index = 0.0f;
    float pathFactor = 0.0f;
};

// Holds the whole world AutoModeAI reads. The overrides capture this and read the fields at each
// call, so a test changes a field and the model sees it at its next read, with no message needed.
class AutoModeTest : public ::testing::Test {
public:
    // The overrides go in before the host starts and the model attaches, because onInitPlayer and
    // onStart already read through them. The trace is cleared last, so a test sees only the events
    // it causes itself.
    void SetUp() override {
        auto& flow = host.flow;
        factory = host.Make(0x200);
        host.Tag("SceneManager", factory);
        arrow = host.Make(0x210);
        arrowChild = host.Make(0x211);
        host.SetSubObjects(arrow, {arrowChild});
        ResetPowers();
        // Dictionaries are stood for by numbers: 1 for DebugConfiguration, 2 for RunningVariables,
        // 3 for others. The bool override below checks them, so a flag read from the wrong
        // dictionary comes back false.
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
        // An entry missing from sessionNumbers returns no result at all rather than 0, which is
        // how a setting absent from the save is tried. The dictionary is not looked at here, only
        // the entry's name.
        flow.OverridePackage("peltoSave", "getSessionNumber", [this](i32 count, const Value* a, Value* r) {
            const std::string name = count > 1 && a[1].ToString() != nullptr ? a[1].ToString() : "";
            const auto found = sessionNumbers.find(name);
            if (found == sessionNumbers.end()) {
                return 0;
            }
            r[0] = Value::MakeNumber(found->second);
            return 1;
        });
        // Both calls do nothing and return nothing; the package is traced so that tests can check
        // their arguments and order.
        for (const char* name : {"inhibStats", "logEventForStat"}) {
            flow.OverridePackage("peltoBusiness", name, [](i32, const Value*, Value*) { return 0; });
        }
        flow.TracePackage("peltoBusiness");
        // The key comes back as its own translation, so the demo's notices can be told apart by
        // their lbl_ keys.
        flow.OverridePackage("peltoTools", "getLocalizedText", [](i32 count, const Value* a, Value* r) {
            r[0] = count > 0 ? a[0] : Value::MakeNil();
            return 1;
        });
        // This clock stands still while frames run. It moves only when a test assigns total, so
        // the demo's waits can be stepped exactly.
        flow.OverrideSlot(Slot::application_getTotalFrameTime, [this](i32, const Value*, Value* r) {
            r[0] = Value::MakeNumber(total);
            return 1;
        });
        // Only the arrow's template gives an object; another name gives nil.
        flow.OverrideSlot(Slot::scene_createRuntimeObject, [this](i32 count, const Value* a, Value* r) {
            const bool known = count > 1 && a[1] == "RT_AutoMode_FXSelected";
            r[0] = known ? host.Handle(arrow) : Value::MakeNil();
            return 1;
        });
        // Answers for three models: PowerManagerAI from scalars and tables, CharacterFactoryAI
        // from the enemy and dead lists, CharacterAI from units. Reads of other models go on to
        // the real slot.
        flow.OverrideSlot(Slot::object_getAIVariable, [this](i32 count, const Value* a, Value* r) {
            const std::string model = count >= 3 && a[1].ToString() != nullptr ? a[1].ToString() : "";
            const std::string variable = count >= 3 && a[2].ToString() != nullptr ? a[2].ToString() : "";
            if (model == "PowerManagerAI") {
                // Tables are looked up before scalars. A new script table is built at each read,
                // so nothing the model writes into it reaches the test's vectors, and mana set by
                // a test stays as it was after a launch.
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
            // The two lists have different keys: enemies go by the test's own names such as "a",
            // the dead by their character index as text, such as "3".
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
            // The script passes a handle, so the unit is found by comparing ID strings with the
            // ids kept by Unit(). Two units given the same id could not be told apart. An object
            // Unit() did not make falls through to the real slot.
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
        // With fakeCursor the cursor stays where the test puts it, whatever pointer moves the
        // model sends. Without it PlayerAI's own variable is read.
        flow.OverrideSlot(Slot::user_getAIVariable, [this](i32 count, const Value* a, Value* r) {
            if (count >= 3 && a[1] == "PlayerAI" && a[2] == "vCursorScreenPosition" && fakeCursor) {
                AIAPI::table::create(0, nullptr, r);
                for (const float c : cursor) {
                    const Value add[2] = {r[0], Value::MakeNumber(c)};
                    AIAPI::table::add(2, add, nullptr);
                }
                return 1;
            }
            return host.flow.CallOriginal(Slot::user_getAIVariable, count, a, r);
        });
        // Whatever world point is asked for lands on projected, so a test sets the target's place
        // on the screen directly and camera moves do not shift it.
        flow.OverrideSlot(Slot::camera_projectPoint, [this](i32, const Value*, Value* r) {
            r[0] = Value::MakeNumber(projected[0]);
            r[1] = Value::MakeNumber(projected[1]);
            r[2] = Value::MakeNumber(0.5f);
            return 3;
        });
        // A null rayHit stands for a clear line to the target; any object there stands for a
        // blocked one. Three results are returned in both cases.
        flow.OverrideSlot(Slot::scene_castRayColliders, [this](i32, const Value*, Value* r) {
            r[0] = rayHit != nullptr ? host.Handle(rayHit) : Value::MakeNil();
            r[1] = Value::MakeNumber(1.0f);
            r[2] = Value::MakeNil();
            return 3;
        });
        // The frame time the model reads is fixed by the test and does not depend on the length of
        // the host's ticks.
        flow.OverrideSlot(Slot::application_getLastFrameTime, [this](i32, const Value*, Value* r) {
            r[0] = Value::MakeNumber(frameTime);
            return 1;
        });
        host.Start();
        // The model lives on user 1 beside PlayerAI, so sends, states and variables in this
        // fixture must name that user too.
        ASSERT_NE(flow.Attach(kAuto, host.users[1]), nullptr);
        flow.Tick();
        Send("onInitPlayer", {Arg::Number(1)});
        Send("onStart");
        flow.ClearTrace();
    }

    // The neutral state the tests start from: two arcanes of three powers, everything available,
    // nothing reloading or cursed, and no mana. Costs lie flat, three levels per power, at 10, 20
    // and 30, so level 1 of power 2 is entry 2 * 3 + 1 = 7.
    void ResetPowers() {
        const Value t = Value::MakeBoolean(true);
        const Value f = Value::MakeBoolean(false);
        scalars = {{"bRunning", t},
                   {"bPowerLaunchEnable", t},
                   {"nWaitForReloadingValue", Value::MakeNumber(-1.0f)},
                   {"nNbLevelPerPower", Value::MakeNumber(3.0f)},
                   {"nCurrentDirectionnalPowerId", Value::MakeNumber(-1.0f)},
                   {"nCurrentArcaneNum", Value::MakeNumber(0.0f)}};
        // The loop below appends, so without this a second call would leave twelve powers, the
        // first six still carrying the last test case's changes.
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
    // Writes straight into the table ResetPowers() filled: the power must be 0 to 5, and a later
    // reset takes the mana away again.
    void Mana(int power, float mana) { tables["tPowersCurrentMana"][power] = Value::MakeNumber(mana); }

    // Flushes after sending, so the handler has run by the time a test looks at the result.
    void Send(const std::string& handler, const std::vector<Arg>& arguments = {}) {
        host.flow.Send(kAuto, handler, arguments, host.users[1]);
        host.flow.Flush();
    }
    // Runs the body with kAuto on user 1 as the current model, which lets a test call the model's
    // methods directly instead of going through a handler.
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
    // The highest level the power can be launched at, 0 to 2, or a negative number telling why it
    // is refused.
    float Level(int power) {
        float level = 0.0f;
        AsModel([&](AutoModeAI& m) { level = m.getPowerLaunchLevel(power); });
        return level;
    }
    // Makes a living unit on the ground. It cannot be aimed at until the test also puts it in
    // host.enemies. The path factor comes before the index here, while UnitVars holds them the
    // other way round.
    Object* Unit(u32 id, float x, float z, float pathFactor, float index) {
        Object* unit = host.Make(id);
        host.Place(unit, x, 0.0f, z);
        units[unit] = UnitVars{true, index, pathFactor};
        ids[unit] = id;
        return unit;
    }
    std::string StateOf() { return host.flow.State(kAuto, host.users[1]); }
    std::string VarOf(const char* variable) { return host.flow.Var(kAuto, variable, host.users[1]); }
    // Running, with the stale input that lets it start.
    void Run() {
        // The last input is set to 0 with the clock at 20, so it is 20 s old, and the check is
        // sent at once instead of waiting for its period. The tick then plays the first frame of
        // running, whose events are left in the trace. A failed assertion ends only this helper,
        // not the test that called it.
        autoMode = true;
        host.elapsed = 20.0f;
        host.flow.SetVar("PlayerAI", "nLastInputReceivedTime", Arg::Number(0), host.users[1]);
        Send("onCheckPlayerInput");
        host.flow.Tick();
        ASSERT_EQ(StateOf(), "running");
    }
    // The trace line expected for a gesture of the model's own. The closing b:1 is the automatic
    // flag, which keeps PlayerAI from taking it for a player's input.
    static std::string Gesture(const Value& gesture, float x, float y) {
        char text[128];
        std::snprintf(text, sizeof text, "send u1 PlayerAI.onGestureDetected(n:1, n:%g, n:%g, n:%g, n:0, b:1)",
                      static_cast<double>(gesture.GetNumber()), static_cast<double>(x), static_cast<double>(y));
        return text;
    }
    // The trace line expected for a cursor move. Only the position varies; the automatic flag
    // closes it as in Gesture().
    static std::string Pointer(float x, float y) {
        char text[160];
        std::snprintf(
            text, sizeof text,
            "send u1 PlayerAI.onPlayerPointerMove(n:1, n:%g, n:%g, n:0, n:0, n:0, n:0, n:0, n:0, n:0, n:0, b:1)",
            static_cast<double>(x), static_cast<double>(y));
        return text;
    }
    // The aimed unit as handle text, to be compared with O(unit).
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
    // Character indices as text, not the keys of host.enemies.
    std::vector<std::string> rip;
    std::map<std::string, float> sessionNumbers;
    bool autoMode = false;
    bool fakeCursor = false;
    // Cursor and projected target share the same screen coordinates, so setting them equal puts
    // the cursor on the target.
    std::array<float, 2> cursor{0.0f, 0.0f};
    std::array<float, 2> projected{0.0f, 0.0f};
    Object* rayHit = nullptr;
    float frameTime = 0.1f;
    bool demoMode = false;
    // The demo's clock, apart from host.elapsed, by which the age of the last input is judged. It
    // starts at 100 rather than 0 so that a time since the start cannot be mistaken for the time
    // itself.
    float total = 100.0f;
};

}  // namespace

TEST(AutoModeDeclaration, TablesPassTheCheck) {
    ExpectModelTables<AutoModeAI>({2, 8, 23});
}

// Each case starts from a power that could go at level 2 and spoils one thing, so the number
// returned belongs to that cause alone. Powers 3 to 5 belong to arcane 1, hence power 3 in the
// arcane cases. An arcane whose entry is nil does not refuse; only false does. Both a running
// reload (0.5) and one still waiting (-1) give -5.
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
        // 100 covers the dearest level, so mana decides only in the cases that lower it. With 29,
        // level 1 at 20 is covered and level 2 at 30 is not.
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
    // 25 covers level 1 at 20. Power 2 is looked at first, but its 10 reaches only level 0, so it
    // is passed over and not launched weakly.
    Mana(0, 25.0f);
    AsModel([](AutoModeAI& m) { m.chooseAndLaunchPower(); });
    const std::string pm = host.PO();
    EXPECT_EQ(host.Events("PowerManagerAI"),
              Texts{"send " + pm + " PowerManagerAI.onLaunchPower(n:0, " + pm + ", n:1, n:0)"});
    // After a launch the model waits for two things: the time until the next power and a new unit
    // to aim at. The first is over within 1.6 s.
    EXPECT_EQ(host.flow.Var(kAuto, "bWaitingForNewPower", host.users[1]), "b:1");
    EXPECT_EQ(host.flow.Var(kAuto, "bWaitingForAimingChar", host.users[1]), "b:1");
    host.flow.RunFor(1.6f);
    EXPECT_EQ(host.flow.Var(kAuto, "bWaitingForNewPower", host.users[1]), "b:0");

    // Nothing affordable above level 0: nothing goes.
    ResetPowers();
    // 10 pays exactly for level 0, the highest mana-bound case that must still send nothing: no
    // launch and no change of arcane.
    Mana(0, 10.0f);
    host.flow.ClearTrace();
    AsModel([](AutoModeAI& m) { m.chooseAndLaunchPower(); });
    EXPECT_EQ(host.Events("PowerManagerAI"), Texts{});
}

TEST_F(AutoModeTest, AnotherArcaneFirstAndTheUltimateLocksAndPostsItsInputs) {
    host.Place(host.playerObject, 1.0f, 2.0f, 3.0f);
    // Power 5 is the third of arcane 1 (5 / 3 = 1, 5 % 3 = 2), while the current arcane is 0. So
    // the arcane is changed first, and the launch names the power by its place in the arcane, n:2.
    Mana(5, 100.0f);
    AsModel([](AutoModeAI& m) { m.launchPower(5); });
    const std::string pm = host.PO();
    Texts expected{"send " + pm + " PowerManagerAI.onChangeArcane(b:1)"};
    // Eleven inputs, one each tenth of a second from 0 to 1. They are listed before the launch
    // because the trace follows the order of the calls, not the order of delivery.
    for (const char* delay : {"0", "0.1", "0.2", "0.3", "0.4", "0.5", "0.6", "0.7", "0.8", "0.9", "1"}) {
        expected.push_back(std::string("post ") + delay + " " + pm + " PowerManagerAI.onQTEInput(n:1)");
    }
    expected.push_back("send " + pm + " PowerManagerAI.onLaunchPower(n:2, " + pm + ", n:1, n:0)");
    EXPECT_EQ(host.Events("PowerManagerAI"), expected);
    // The position stored is the player object's, placed at the top of the test.
    EXPECT_EQ(host.Items("vLastUltiLockPosition"), (std::vector<float>{1.0f, 2.0f, 3.0f}));

    // The current arcane's ponctual: no arcane change, no lock.
    host.flow.ClearTrace();
    // Power 0 has no mana here and is sent all the same: launchPower does not ask whether a power
    // can be paid, which is left to getPowerLaunchLevel before it.
    AsModel([](AutoModeAI& m) { m.launchPower(0); });
    EXPECT_EQ(host.Events("PowerManagerAI"),
              Texts{"send " + pm + " PowerManagerAI.onLaunchPower(n:0, " + pm + ", n:1, n:0)"});
}

TEST_F(AutoModeTest, AimingTakesTheBestLivingUnitAndPlacesTheArrow) {
    host.Place(host.playerObject, 0.0f, 0.0f, 0.0f);
    // The far unit wins with path factor 2 at distance 10 over factor 1 at distance 1, so the
    // nearest is not simply taken. The third would have the highest factor, 5, but its index 3 is
    // in rip.
    Object* near = Unit(0x400, 1.0f, 0.0f, 1.0f, 1.0f);
    Object* far = Unit(0x401, 10.0f, 0.0f, 2.0f, 2.0f);
    Object* dead = Unit(0x402, 1.0f, 0.0f, 5.0f, 3.0f);
    host.enemies = {{"a", near}, {"b", far}, {"c", dead}};
    rip = {"3"};
    AsModel([](AutoModeAI& m) { m.chooseCharacterToAim(); });
    EXPECT_EQ(Aimed(), O(far));
    // The unit stands at height 0, so the arrow hangs 2 above it.
    EXPECT_EQ(host.Position(arrow).y, 2.0f);
    EXPECT_EQ(host.Position(arrow).x, 10.0f);

    // A tie: the earlier key; a unit at the player object scores +inf.
    Object* twin = Unit(0x403, 0.0f, 10.0f, 2.0f, 4.0f);
    host.enemies = {{"b", far}, {"a", twin}};
    AsModel([](AutoModeAI& m) { m.chooseCharacterToAim(); });
    EXPECT_EQ(Aimed(), O(twin));
    // Path factor 0 and the later key, so nothing but its zero distance can make it win.
    Object* onTop = Unit(0x404, 0.0f, 0.0f, 0.0f, 5.0f);
    host.enemies = {{"b", far}, {"z", onTop}};
    AsModel([](AutoModeAI& m) { m.chooseCharacterToAim(); });
    EXPECT_EQ(Aimed(), O(onTop));

    // Nobody aimable: onAimCharacter keeps trying every 0.5 s.
    host.enemies = {{"c", dead}};
    AsModel([](AutoModeAI& m) { m.chooseCharacterToAim(); });
    // Sets up the waiting state by hand: no unit aimed at and the flag raised, as a launch leaves
    // it.
    host.flow.SetVar(kAuto, "hCharacterAimed", Arg::Nil(), host.users[1]);
    host.flow.SetVar(kAuto, "bWaitingForAimingChar", Arg::Boolean(true), host.users[1]);
    Send("onAimCharacter");
    host.flow.RunFor(1.1f);
    EXPECT_EQ(host.flow.Var(kAuto, "bWaitingForAimingChar", host.users[1]), "b:1");
    // The retry finds the unit by itself: 0.6 s is longer than the 0.5 s between tries, and no
    // further message is sent.
    host.enemies = {{"a", near}};
    host.flow.RunFor(0.6f);
    EXPECT_EQ(host.flow.Var(kAuto, "bWaitingForAimingChar", host.users[1]), "b:0");
    EXPECT_EQ(Aimed(), O(near));
}

TEST_F(AutoModeTest, StartReadsThePlayerAndTheDemoSettings) {
    EXPECT_EQ(VarOf("hPowerManager"), host.PO());
    EXPECT_EQ(VarOf("hCharacterFactory"), O(factory));
    EXPECT_EQ(VarOf("hSelectedArrow"), O(arrow));
    // SetUp already started the model once and cleared the trace, so this second start shows what
    // one onStart reports.
    Send("onStart");
    EXPECT_EQ(host.flow.TraceTexts("pkg peltoBusiness"), Texts{"pkg peltoBusiness.inhibStats(b:1)"});

    demoMode = true;
    // The start id is taken over as it is. The minimum time of 30 goes to the notice that ends the
    // demo; the wait before a tap may skip is a separate 5 s.
    sessionNumbers = {{"nDemoModeMinTimeBeforeSkipAllowed", 30.0f}, {"nDemoModeFakeLoadingStartId", 1.0f}};
    // The arrow is taken away to show that a demo start does not make it again.
    host.flow.SetVar(kAuto, "hSelectedArrow", Arg::Nil(), host.users[1]);
    Send("onStart");
    EXPECT_EQ(VarOf("nTimeBeforeActivateAutoMode"), "n:1");
    EXPECT_EQ(VarOf("nTotalTimeOnStart"), "n:100");
    EXPECT_EQ(VarOf("nTimeBeforeNotificationToEndDemo"), "n:30");
    EXPECT_EQ(VarOf("nTimeBeforeCanSkip"), "n:5");
    EXPECT_EQ(VarOf("nCurrentFakeLoadingId"), "n:1");
    EXPECT_EQ(VarOf("nNumberOfLaunches"), "n:0");  // missing: 0
    EXPECT_EQ(VarOf("hSelectedArrow"), "nil");
}

TEST_F(AutoModeTest, IdleUntilInputIsOldThenRunningUntilARealInput) {
    // Traces writes into other models: the fury multiplier is set to 25 on entering running and
    // back to 1 on leaving, once each.
    host.flow.TraceSlots({Slot::object_setAIVariable});
    autoMode = true;
    host.flow.SetVar("PlayerAI", "nLastInputReceivedTime", Arg::Number(10), host.users[1]);
    host.flow.RunFor(1.0f);
    EXPECT_EQ(StateOf(), "idle");
    // Old input but the setting off: still idle.
    host.elapsed = 20.0f;
    // The input is now 10 s old (20 - 10), so only the setting holds the model in idle.
    autoMode = false;
    host.flow.RunFor(1.0f);
    EXPECT_EQ(StateOf(), "idle");
    autoMode = true;
    host.flow.RunFor(0.6f);
    EXPECT_EQ(StateOf(), "running");
    EXPECT_TRUE(host.Logged("[AUTOMODE] Start!"));
    EXPECT_EQ(host.flow.TraceTexts("call object.setAIVariable"),
              Texts{"call object.setAIVariable(" + host.PO() + ", s:PowerManagerAI, s:nFuryBonusMultiplier, n:25)"});

    // Its own gestures carry the automatic flag: it keeps running.
    host.flow.RunFor(1.0f);
    EXPECT_EQ(StateOf(), "running");
    // PlayerAI did not count the model's gestures as input. If it did, auto-play would stop itself
    // in its first frames.
    EXPECT_EQ(host.Number("nLastInputReceivedTime"), 10.0f);

    // A real gesture through PlayerAI: idle in the next frame.
    host.flow.ClearTrace();
    // Sent without the automatic flag, so PlayerAI records it as input, and the model finds the
    // input fresh again.
    host.Gesture(korvaConstants::kGestureRotateCamera, 0.1f, 0.0f);
    host.flow.Tick();
    // The change is delivered before any further frame of running.
    host.flow.Flush();
    EXPECT_EQ(StateOf(), "idle");
    EXPECT_TRUE(host.Logged("[AUTOMODE] Stop!"));
    EXPECT_EQ(host.flow.TraceTexts("call object.setAIVariable"),
              Texts{"call object.setAIVariable(" + host.PO() + ", s:PowerManagerAI, s:nFuryBonusMultiplier, n:1)"});
    EXPECT_EQ(host.Events("NotificationPopupAI"),
              Texts{"now u0 NotificationPopupAI.onHideNotification(s:demoFakeLoading)"});
}

TEST_F(AutoModeTest, ANonPositiveCheckDelayTakesOneSecond) {
    host.flow.SetVar(kAuto, "nTimeBetweenPlayerInputCheck", Arg::Number(0), host.users[1]);
    // The log names the refused value, 0, while the variable is already corrected to 1 and used
    // from then on.
    Send("onCheckPlayerInput");
    EXPECT_TRUE(host.Logged("[AUTOMODE] nTimeBetweenPlayerInputCheck is not positive (0): checking every second"));
    EXPECT_EQ(VarOf("nTimeBetweenPlayerInputCheck"), "n:1");
}

TEST_F(AutoModeTest, ATapSkipsTheDemoAfterFiveSeconds) {
    demoMode = true;
    // The 60 must not delay the skip: only the fixed 5 s after the start count for a tap.
    sessionNumbers = {{"nDemoModeNumOfLaunches", 7.0f}, {"nDemoModeMinTimeBeforeSkipAllowed", 60.0f}};
    Send("onStart");
    host.flow.ClearTrace();
    const Arg tap = Arg::Number(korvaConstants::kGesturePowerPointLaunch.GetNumber());
    // Started at 100, so a tap counts from 105 and at 103 there are 2 s left. The refused tap
    // sends nothing.
    total = 103.0f;
    Send("onGestureDetected", {Arg::Number(1), tap});
    EXPECT_TRUE(host.Logged("[AutoModeAI] You still need to wait 2 seconds before you can skip the intro."));
    EXPECT_EQ(host.Events(), Texts{});

    total = 106.5f;
    // Late enough, but only the tap gesture skips; turning the camera does not.
    Send("onGestureDetected", {Arg::Number(1), Arg::Number(korvaConstants::kGestureRotateCamera.GetNumber())});
    EXPECT_EQ(host.Events(), Texts{});
    Send("onGestureDetected", {Arg::Number(1), tap});
    // The loading is finished at once, before the return to the menu is sent. The statistics held
    // back by onStart are let through again before the skip is logged, with 106.5 - 100 = 6.5 s.
    EXPECT_EQ(host.Events(),
              (Texts{"now u0 LoadingAI.onFinishLoading()", "send u0 MainAI.onGoBackToMenuWithLoading(b:0)"}));
    EXPECT_EQ(
        host.flow.TraceTexts("pkg peltoBusiness"),
        (Texts{"pkg peltoBusiness.inhibStats(b:0)",
               "pkg peltoBusiness.logEventForStat(s:IntroSkip, b:0, s:IntroNumber, n:7, s:TimeBeforeClick, n:6.5)"}));
    EXPECT_TRUE(host.Logged("Skipped after 6.5 on IntroNumber : 7"));
}

TEST_F(AutoModeTest, FramesSlideTheCursorTurnTheCameraAndFire) {
    fakeCursor = true;
    host.Place(host.playerObject, 0.0f, 0.0f, 0.0f);
    host.Place(host.cameraObject, 0.0f, 30.0f, 20.0f);
    Object* unit = Unit(0x400, 0.0f, -10.0f, 1.0f, 1.0f);
    host.enemies = {{"a", unit}};
    Run();
    const Value rotate = korvaConstants::kGestureRotateCamera;
    // No target yet: a turn and a new target.
    EXPECT_EQ(host.Events("PlayerAI"), Texts{Gesture(rotate, 0.1f, 0.0f)});
    host.flow.RunFor(0.15f);
    EXPECT_EQ(Aimed(), O(unit));

    // The cursor moves at most 1.5 x 0.1 each way, the camera follows it.
    projected = {0.5f, -0.9f};
    cursor = {0.0f, 0.0f};
    host.flow.ClearTrace();
    host.flow.Tick();
    // The target is out of reach, so each axis moves by the full 0.15. The camera turns by the
    // cursor's new place: 0.08 * (-0.15 + 0.5) = 0.028 up and down, nothing sideways at x 0.15.
    // The turn is sent before the pointer move.
    EXPECT_EQ(host.Events("PlayerAI"), (Texts{Gesture(rotate, 0.0f, 0.08f * (-0.15f + 0.5f)), Pointer(0.15f, -0.15f)}));
    cursor = {0.6f, -0.5f};
    projected = {0.65f, -0.5f};
    host.flow.ClearTrace();
    host.flow.Tick();
    // Only 0.05 is left, less than a step, so the cursor lands on the target without overshooting.
    // At x 0.65 the camera now turns sideways by 0.052, and y -0.5 is the height at which it does
    // not tilt.
    EXPECT_EQ(host.Events("PlayerAI"), (Texts{Gesture(rotate, 0.08f * 0.65f, 0.0f), Pointer(0.65f, -0.5f)}));
    EXPECT_EQ(host.Events("PowerManagerAI"), Texts{});  // 0.05 away: no shot

    // 0.04 away with a clear line fires; then nothing while the power is pending.
    Mana(0, 25.0f);
    cursor = {0.61f, -0.5f};
    host.flow.ClearTrace();
    host.flow.Tick();
    const std::string pm = host.PO();
    EXPECT_EQ(host.Events("PowerManagerAI"),
              Texts{"send " + pm + " PowerManagerAI.onLaunchPower(n:0, " + pm + ", n:1, n:0)"});
    // Long enough for a new unit to be aimed at, but short of the 1.6 s after which the next power
    // may go, so the silence below comes from that wait.
    host.flow.RunFor(1.1f);
    EXPECT_EQ(Aimed(), O(unit));
    host.flow.ClearTrace();
    host.flow.Tick();
    EXPECT_EQ(host.Events("PowerManagerAI"), Texts{});

    // A blocked line turns half a turn toward the cursor's side; a spin
    // when the camera looks across the tower, at most every 20 s.
    Mana(0, 0.0f);
    cursor = projected;
    host.flow.RunFor(0.5f);
    // Any object will do as an obstacle. The half turn takes the place of the turn that follows
    // the cursor: one rotation is expected, not two.
    rayHit = host.playerObject;
    host.flow.ClearTrace();
    host.flow.Tick();
    EXPECT_EQ(host.Events("PlayerAI"), (Texts{Gesture(rotate, 0.5f, 0.0f), Pointer(0.65f, -0.5f)}));
    // Low and on the far side: the unit is at z -10 and the camera at z 30, with the player object
    // at the origin between them.
    host.Place(host.cameraObject, 0.0f, 5.0f, 30.0f);
    host.elapsed = 25.0f;
    host.flow.ClearTrace();
    host.flow.Tick();
    EXPECT_EQ(host.Events("PlayerAI"),
              (Texts{Gesture(korvaConstants::kGestureSpinCamera, 0.0f, 0.0f), Pointer(0.65f, -0.5f)}));
    // The view is still across the tower, but the last spin is too recent, so the model falls back
    // to the half turn.
    host.flow.RunFor(1.3f);
    host.flow.ClearTrace();
    host.flow.Tick();
    EXPECT_EQ(host.Events("PlayerAI"), (Texts{Gesture(rotate, 0.5f, 0.0f), Pointer(0.65f, -0.5f)}));

    // A projection that is not finite skips the cursor and the camera.
    projected = {std::numeric_limits<float>::quiet_NaN(), 0.0f};
    host.flow.ClearTrace();
    host.flow.Tick();
    EXPECT_EQ(host.Events("PlayerAI"), Texts{});
}

TEST_F(AutoModeTest, TheDemoCyclesItsFakeLoadingTextsAndEndsOnce) {
    demoMode = true;
    sessionNumbers = {{"nDemoModeMinTimeBeforeSkipAllowed", 20.0f}, {"nDemoModeFakeLoadingStartId", 1.0f}};
    fakeCursor = true;
    Send("onStart");
    // Set after onStart and before running, so it holds for the first change of text.
    host.flow.SetVar(kAuto, "nTimeBetweenFakeLoading", Arg::Number(4), host.users[1]);
    Object* unit = Unit(0x400, 0.0f, -10.0f, 1.0f, 1.0f);
    host.enemies = {{"a", unit}};
    host.Place(host.cameraObject, 0.0f, 30.0f, 20.0f);
    Run();
    host.flow.RunFor(0.2f);
    const auto shown = [this] { return host.Events("NotificationPopupAI.onShow"); };
    Texts texts;
    // The clock moves one second per frame and the trace is cleared each time, so each notice is
    // gathered once, in the second it is shown.
    for (float t = 101.0f; t <= 125.0f; t += 1.0f) {
        total = t;
        host.flow.ClearTrace();
        host.flow.Tick();
        for (const std::string& line : shown()) {
            // Keeps the text argument and the closing bracket, which is why the expected texts end
            // in one. A notice without an lbl_ text would make substr throw.
            texts.push_back(line.substr(line.find("s:lbl")));
        }
        // The minimum time is 20 from a start at 100, and the loading is finished in the first
        // step beyond it.
        if (t == 121.0f) {
            EXPECT_EQ(host.Events("LoadingAI"), Texts{"send u0 LoadingAI.onFinishLoading()"});
        }
    }
    // The first text (2) came with the first frame at 100 s.
    EXPECT_EQ(texts, (Texts{"s:lbl_demo_fake_loading_3)", "s:lbl_demo_fake_loading_1)", "s:lbl_demo_fake_loading_2)",
                            "s:lbl_demo_fake_loading_3)", "s:lbl_demo_fake_loading_final)"}));
    // The texts go round 1 to 3; the id 4 marks the end, and no text follows the final one
    // although the clock runs on to 125.
    EXPECT_EQ(VarOf("nCurrentFakeLoadingId"), "n:4");
}

TEST_F(AutoModeTest, SixtySecondsOfAutoPlayLaunchPowersWithoutErrors) {
    fakeCursor = false;
    // The model's frame time now equals the host's tick, and the cursor is PlayerAI's own, so the
    // model steers by the result of its own pointer moves.
    frameTime = FlowModelHost::kFrame;
    host.Place(host.playerObject, 0.0f, 0.0f, 0.0f);
    host.Place(host.cameraObject, 0.0f, 30.0f, 20.0f);
    // Enough mana for the fire ponctual at level 2, and two units.
    for (int p = 0; p < 6; ++p) {
        // 35 covers level 2 at 30. The test's tables are not charged, so mana lasts for the whole
        // minute.
        Mana(p, 35.0f);
    }
    host.enemies = {{"a", Unit(0x400, 2.0f, -10.0f, 1.0f, 1.0f)}, {"b", Unit(0x401, -3.0f, -8.0f, 1.0f, 2.0f)}};
    projected = {0.2f, -0.4f};
    Run();
    // Cleared after the start, so the checks below cover the sixty seconds only.
    host.ClearLog();
    host.flow.ClearTrace();
    host.flow.RunFor(60.0f);
    EXPECT_EQ(StateOf(), "running");
    EXPECT_GE(host.Events("PowerManagerAI.onLaunchPower").size(), 1u);
    EXPECT_EQ(host.Log(2), Texts{});  // no error line
}

TEST_F(AutoModeTest, TheHandlerSweep) {
    autoMode = true;
    // Auto-play is allowed during the sweep, so handlers may start or stop it. Either state is
    // accepted afterwards, but it must be one of the two.
    host.flow.SweepHandlers(kAuto, AutoModeAI::GetHandlers(), host.users[1]);
    host.flow.RunFor(2.0f);
    EXPECT_TRUE(StateOf() == "idle" || StateOf() == "running");
}
