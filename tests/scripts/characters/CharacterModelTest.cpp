// The unit model every unit carries: its tables, its initialisation into
// the pool, its start on a path, its reset and its history.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>

#include "EngineCore/HighLevel/AI/AIModel.h"
#include "EngineCore/HighLevel/Object/Object.h"
#include "EngineCore/LowLevel/Core/Text/String.h"
#include "UnitWorld.h"
#include "characters/CharacterAI.h"
#include "support/ModelTables.h"
#include "support/TraceLines.h"

using ScriptAPI::Slot;
using Arg = FlowModelHost::Arg;
using Texts = std::vector<std::string>;

namespace {}  // namespace

// The three tables are compared with a host that has the model registered: each state, handler and
// variable name must be found there, and a negative index means that the name was not bound.
TEST(CharacterModelTables, TablesPassTheCheckAndBind) {
    ExpectModelTables<CharacterAI>({6, 44, 63});
    FlowModelHost flow;
    ::AIModel* model = flow.Host().GetModel("CharacterAI");
    // The loops below call through this pointer, so a model missing from the host has to end the
    // test here.
    ASSERT_NE(model, nullptr);
    // The table carries no count: it ends with an entry whose name is empty, and so do the handler
    // and variable tables below. A table without that last entry would send its loop past the end
    // of the array.
    for (const OVXX::StateDescriptor* s = CharacterAI::GetStates(); s->name[0] != '\0'; ++s) {
        EXPECT_GE(model->FindStateIndex(String(s->name)), 0) << s->name;
    }
    for (const OVXX::HandlerDescriptor* h = CharacterAI::GetHandlers(); h->name[0] != '\0'; ++h) {
        EXPECT_GE(model->FindHandlerIndex(String(h->name)), 0) << h->name;
    }
    for (const OVXX::VariableDescriptor* v = CharacterAI::GetVariables(); v->name[0] != '\0'; ++v) {
        EXPECT_GE(model->FindVariable(String(v->name)), 0) << v->name;
    }
}

// Kind name, ragdolls and the pooled form, one row per kind.
TEST(CharacterModelInit, KindsGetTheirNameRagdollsAndThePooledForm) {
    // `model0` is the model name handed to the unit and `kind` the text it should store. Only the
    // part up to the first slash is dropped: "Units/CharacterWorkerAI" becomes
    // "CharacterWorkerAI", but "A/B/CharacterSuperWorkerAI" keeps "B/CharacterSuperWorkerAI", and
    // that row expects no ragdolls.
    struct Case {
        const char* type;
        const char* model0;
        bool ragdollDisable;
        const char* kind;
        size_t ragdolls;
        const char* ragdollOn;
    };
    // The two plain ways to have no ragdolls both appear: a worker with the debug switch on, and a
    // siege tower or boat with the switch off. In each of them `bRagdollOn` has to agree with the
    // count.
    const Case cases[] = {
        {"Worker", "Units/CharacterWorkerAI", false, "s:CharacterWorkerAI", 5, "b:1"},
        {"Priest", "CharacterPriestAI", false, "s:CharacterPriestAI", 5, "b:1"},
        {"Urn", "CharacterUrn", false, "s:CharacterUrn", 5, "b:1"},
        {"SuperPriest", "CharacterSuperPriestAI", false, "s:CharacterSuperPriestAI", 5, "b:1"},
        {"SuperWorker", "A/B/CharacterSuperWorkerAI", false, "s:B/CharacterSuperWorkerAI", 0, "b:0"},
        {"Supervisor", "CharacterSupervisorAI", false, "s:CharacterSupervisorAI", 5, "b:1"},
        {"Worker", "CharacterWorkerAI", true, "s:CharacterWorkerAI", 0, "b:0"},
        {"SiegeTower", "CharacterWoodTowerAI", false, "s:CharacterWoodTowerAI", 0, "b:0"},
        {"Boat", "CharacterBoatAI", false, "s:CharacterBoatAI", 0, "b:0"},
    };
    for (const Case& c : cases) {
        // A fresh world per row keeps the ragdoll count from adding up over the rows.
        UnitWorld world;
        // The switch has to be set before the unit is initialised, because the ragdolls are made
        // during that step.
        world.level.SetSessionBool("DebugConfiguration", "bRagdollDisable", c.ragdollDisable);
        Object* unit = world.InitUnit(c.type, c.model0);
        // Variables are read back as text with their type in front: "s:" for a string, "n:" for a
        // number, "b:" for a boolean, and plain "nil" for no value.
        EXPECT_EQ(world.Var(unit, "sSpecCharAIModelName"), c.kind) << c.model0;
        EXPECT_EQ(world.ragdolls.size(), c.ragdolls) << c.model0;
        EXPECT_EQ(world.Var(unit, "bRagdollOn"), c.ragdollOn) << c.model0;
        EXPECT_EQ(world.State(unit), "Idle") << c.model0;
        EXPECT_TRUE(world.Suspended(unit)) << c.model0;
        EXPECT_FALSE(world.Visible(unit)) << c.model0;
        // A pooled unit waits far above the level, at height 50000, besides being suspended and
        // hidden.
        EXPECT_EQ(world.flow.PositionOf(unit), (std::array<float, 3>{0, 50000, 0})) << c.model0;
        EXPECT_EQ(world.Var(unit, "bActive"), "b:0") << c.model0;
        // The four resistances exist from initialisation on, as zeros; real values arrive only
        // with onStart.
        EXPECT_EQ(world.Items(unit, "tResistTable"), (Texts{"n:0", "n:0", "n:0", "n:0"})) << c.model0;
    }
}

// Ragdolls of 1, 3, 5... elements, each set up at once and suspended.
TEST(CharacterModelInit, RagdollCountsFollowTheMaximum) {
    // The element counts are the odd numbers up to the maximum, and the LoD index is the position
    // of the last one. A maximum of 8 gives 1, 3, 5 and 7, because 9 is too many, so four entries
    // and index 3. A maximum of 12 still stops at 9, with five entries and index 4. A maximum of 0
    // gives an empty table and index -1, yet `bRagdollOn` stays true.
    struct Case {
        float maximum;
        Texts elements;
        const char* lod;
    };
    const Case cases[] = {
        {7, {"n:1", "n:3", "n:5", "n:7"}, "n:3"},
        {8, {"n:1", "n:3", "n:5", "n:7"}, "n:3"},
        {1, {"n:1"}, "n:0"},
        {0, {}, "n:-1"},
        {12, {"n:1", "n:3", "n:5", "n:7", "n:9"}, "n:4"},
    };
    for (const Case& c : cases) {
        UnitWorld world;
        // Tracing has to be on before InitUnit, since the ragdolls are suspended while the unit is
        // initialised.
        world.flow.TraceSlots({Slot::object_setSuspended});
        Object* unit =
            world.InitUnit("Worker", "CharacterWorkerAI", {{"nNbMaxRagDollElements", Arg::Number(c.maximum)}});
        EXPECT_EQ(world.Items(unit, "tRagdollElementByLoDIndex"), c.elements) << c.maximum;
        EXPECT_EQ(world.Var(unit, "nCurrentLoDIndex"), c.lod) << c.maximum;
        EXPECT_EQ(world.Var(unit, "bRagdollOn"), "b:1") << c.maximum;
        // The loop runs over the ragdolls but indexes `c.elements` too, so unequal sizes must stop
        // the test before it reads out of range.
        ASSERT_EQ(world.ragdolls.size(), c.elements.size()) << c.maximum;
        const Texts setups = world.flow.TraceTexts("now ");
        const Texts suspends = world.flow.TraceTexts("call object.setSuspended");
        for (size_t i = 0; i < world.ragdolls.size(); ++i) {
            const std::string r = world.O(world.ragdolls[i]);
            const std::string mesh = world.O(UnitWorld::Part(unit, {0, 0}));
            // Comparing the whole filtered list, not just looking for a line, also proves that
            // each ragdoll is set up exactly once, with its own element count and the unit's mesh.
            EXPECT_EQ(Matching(setups, "now " + r + " CharacterRagdollAI.onSetupRagdoll"),
                      Texts{"now " + r + " CharacterRagdollAI.onSetupRagdoll(" + mesh + ", " + c.elements[i] +
                            ", n:3, n:1, s:P)"})
                << c.maximum;
            // The opening bracket and the comma around the name keep one object's name from
            // matching another that merely begins with it.
            EXPECT_EQ(Matching(suspends, "(" + r + ","), Texts{"call object.setSuspended(" + r + ", b:1, b:1)"});
            // The hash table is keyed by the bare element count, so the "n:" is cut off first:
            // "n:3" is looked up as "3".
            EXPECT_EQ(world.flow.AtOf(unit, "CharacterAI", "htRagdollObjectByNbRagdollElem", c.elements[i].substr(2)),
                      r);
        }
        // The ragdoll in use at the start is the last one made, which has the most elements; with
        // a maximum of 0 there is none and the variable is nil.
        EXPECT_EQ(world.Var(unit, "hCurrentRagdollDaddy"), c.elements.empty() ? "nil" : world.O(world.ragdolls.back()))
            << c.maximum;
    }
}

// The carried object of a worker: its child detached (world place kept)
// or destroyed; a supervisor's first sub-object is left alone.
TEST(CharacterModelInit, CarriedObjectFollowsTheFactorySwitch) {
    // `animate` is the factory's switch and `useAnimation` the unit's own variable afterwards. A
    // worker copies the switch; the supervisor row expects true although the switch is false, so
    // the switch does not reach that kind.
    struct Case {
        const char* type;
        const char* kind;
        bool animate;
        const char* useAnimation;
        bool detached;
        bool destroyed;
    };
    const Case cases[] = {
        {"Worker", "CharacterWorkerAI", false, "b:0", true, false},
        {"Worker", "CharacterWorkerAI", true, "b:1", false, true},
        {"Supervisor", "CharacterSupervisorAI", false, "b:1", false, false},
    };
    for (const Case& c : cases) {
        UnitWorld world;
        world.level.Set("bAnimateSecondaryObject", Arg::Boolean(c.animate));
        world.flow.TraceSlots({Slot::scene_destroyRuntimeObject});
        // MakeUnit leaves the initialisation to the Tick below. The unit's place and the carried
        // child must be set up in between, or the initialisation would find nothing to detach or
        // destroy.
        Object* unit = world.MakeUnit(c.type, c.kind);
        world.flow.PlaceObject(unit, 5, 0, 0);
        Object* carried = world.flow.AddSceneObject(world.level.NextId());
        Object* carrier = UnitWorld::Part(unit, {0, 1});
        ASSERT_NE(carrier, nullptr);
        world.flow.AddChild(carrier, carried);
        world.flow.PlaceObject(carried, 7, 1, 2);
        world.flow.Tick();

        EXPECT_EQ(world.Var(unit, "bSecObjectUseAnimation"), c.useAnimation) << c.kind << c.animate;
        EXPECT_EQ(world.Var(unit, "hSecondaryDynamicObject"), c.detached ? world.O(carried) : "nil");
        // The carrier itself is recorded for a worker in both cases, even when the child it held
        // has been destroyed.
        EXPECT_EQ(world.Var(unit, "hSecondaryObject"),
                  std::string(c.type) == "Worker" ? world.O(carrier) : std::string("nil"));
        // After a destroy the pointer to the carried object must not be used, so its parent and
        // place are read only in the other rows.
        if (!c.destroyed) {
            // Detached, it stays where it was; attached, it goes with the
            // unit to its pooled place.
            EXPECT_EQ(carried->GetParent() == nullptr, c.detached) << c.kind << c.animate;
            // The child starts at (7, 1, 2) under a unit at (5, 0, 0), an offset of (2, 1, 2).
            // Moved along with the unit to (0, 50000, 0), it ends at (2, 50001, 2).
            EXPECT_EQ(world.flow.PositionOf(carried),
                      c.detached ? (std::array<float, 3>{7, 1, 2}) : (std::array<float, 3>{2, 50001, 2}));
        }
        // The count of calls is the only proof of destruction here, and it also shows that the
        // other rows destroy nothing.
        EXPECT_EQ(world.flow.TraceTexts("call scene.destroyRuntimeObject").size(), c.destroyed ? 1u : 0u);
    }
}

// Mesh body: collides with category 0 only, belongs to 1-15; sensor 0:
// categories 0-2, detects 3-15.
TEST(CharacterModelInit, CollisionAndSensorBits) {
    UnitWorld world;
    world.flow.TraceSlots({Slot::dynamics_setCollisionMaskBit, Slot::dynamics_setCollisionCategoryBit,
                           Slot::sensor_setMaskBitAt, Slot::sensor_setCategoryBitAt});
    Object* unit = world.MakeUnit("Worker", "CharacterWorkerAI");
    Object* mesh = UnitWorld::Part(unit, {0, 0});
    ASSERT_NE(mesh, nullptr);
    // The mesh needs its dynamics controller before the Tick runs the initialisation, because the
    // collision bits are set on that body.
    ASSERT_NE(mesh->CreateDynamicsController(), nullptr);
    world.flow.Tick();
    const std::string m = world.O(mesh);
    const std::string u = world.O(unit);
    Texts mask, category, sensorMask, sensorCategory;
    // The expected calls cover all 16 bits in rising order. Bit 0, for example, is on in the
    // collision mask and the sensor category and off in the other two; bit 3 is the exact reverse.
    for (int bit = 0; bit < 16; ++bit) {
        const std::string n = "n:" + std::to_string(bit);
        mask.push_back("call dynamics.setCollisionMaskBit(" + m + ", " + n + ", b:" + (bit == 0 ? "1" : "0") + ")");
        category.push_back("call dynamics.setCollisionCategoryBit(" + m + ", " + n + ", b:" + (bit != 0 ? "1" : "0") +
                           ")");
        // The sensor calls name the unit and sensor index 0, while the collision calls above name
        // the mesh.
        sensorMask.push_back("call sensor.setMaskBitAt(" + u + ", n:0, " + n + ", b:" + (bit >= 3 ? "1" : "0") + ")");
        sensorCategory.push_back("call sensor.setCategoryBitAt(" + u + ", n:0, " + n + ", b:" + (bit <= 2 ? "1" : "0") +
                                 ")");
    }
    // Whole lists are compared, so a missing bit, an extra call or a different order within one
    // kind of call fails. The order between the four kinds is not checked.
    EXPECT_EQ(world.flow.TraceTexts("call dynamics.setCollisionMaskBit"), mask);
    EXPECT_EQ(world.flow.TraceTexts("call dynamics.setCollisionCategoryBit"), category);
    EXPECT_EQ(world.flow.TraceTexts("call sensor.setMaskBitAt"), sensorMask);
    EXPECT_EQ(world.flow.TraceTexts("call sensor.setCategoryBitAt"), sensorCategory);
}

// The reset tells the factory the rain values before it, and reports a
// unit taken by the tempest.
TEST(CharacterModelReset, RainAndTempestReports) {
    struct Case {
        const char* type;
        const char* kind;
        Texts achievements;
    };
    const Case cases[] = {
        {"Boat", "CharacterBoatAI", {"send u0 AchievementsAI.onUpdateRealValue(n:3, n:7, n:300, n:12)"}},
        // Ragdolls without their bone objects send nothing.
        {"Worker", "CharacterWorkerAI", {}},
    };
    for (const Case& c : cases) {
        UnitWorld world;
        // The unit is only built here, so that its place and variables can be given values before
        // the reset runs.
        Object* unit = world.MakeUnit(c.type, c.kind);
        // The height reported is the one before the reset.
        world.flow.PlaceObject(unit, 1, 12, 3);
        // The values differ from those a reset leaves behind, which shows whether the report was
        // made before or after the variables were cleared.
        world.InitVariables(unit, {{"bInTempest", Arg::Boolean(true)},
                                   {"nCharacterIndex", Arg::Number(4)},
                                   {"nTotalTimeInRain", Arg::Number(2.5f)},
                                   {"nLastTimeEnterRain", Arg::Number(9)}});
        // The message repeats the seeded index 4, total 2.5 and last time 9. Were the variables
        // cleared first, the total and the time would arrive as 0 and -1.
        EXPECT_EQ(world.flow.TraceTexts("send " + world.O(world.level.factory) + " CharacterFactoryAI.onInRain"),
                  Texts{"send " + world.O(world.level.factory) + " CharacterFactoryAI.onInRain(b:0, n:4, n:2.5, n:9)"});
        EXPECT_EQ(world.Var(unit, "nTotalTimeInRain"), "n:0");
        EXPECT_EQ(world.Var(unit, "nLastTimeEnterRain"), "n:-1");
        // Unlike the rain values, the tempest flag outlives the reset.
        EXPECT_EQ(world.Var(unit, "bInTempest"), "b:1");
        // The last argument of the boat's report, 12, is the height it was placed at. The worker
        // was in the tempest at the same height and still has to send nothing.
        EXPECT_EQ(world.flow.TraceTexts("send u0 AchievementsAI"), c.achievements) << c.kind;
    }
}

namespace {

// onStart's nine arguments with that path factor.
std::vector<Arg> StartArguments(Object* path, const Arg& factor, float speed = 2.0f) {
    // In order: the path, the character index 5, the speed factor, the four resistances 0.1 to
    // 0.4, a 10 that these tests do not read back, and the path factor. The tests below look for
    // these values in the unit's variables and history.
    return {Arg::ObjectRef(path), Arg::Number(5),    Arg::Number(speed),
            Arg::Number(0.1f),    Arg::Number(0.2f), Arg::Number(0.3f),
            Arg::Number(0.4f),    Arg::Number(10),   factor};
}

}  // namespace

// A unit started at the very start of its path joins the queue and walks;
// past the start (out of a siege tower) a worker waits for its jump to
// land, while a kind that does not jump walks on from there at once.
TEST(CharacterModelStart, PathFactorDecidesRegistrationAndWalking) {
    // `stored` is the given factor plus 0.01, and `at` follows from it on a path of length 20: 0.5
    // is stored as 0.51 and puts the unit at x = 0.51 × 20 = 10.2.
    struct Case {
        const char* kind;
        const char* sensor;  // the unit's sensor 0 id
        Arg factor;
        const char* stored;
        bool registered;
        const char* state;
        std::array<float, 3> at;
    };
    // The third row passes the factor as the text "0". It is still converted for the stored value
    // and the place, but it does not count as the number 0, so the worker neither registers nor
    // walks. The priest registers at 0.25, where a worker would have to wait.
    const Case cases[] = {
        {"Worker", "n:20", Arg::Number(0), "n:0.01", true, "Walking", {0.2f, 0, 0}},
        {"Worker", "n:20", Arg::Number(0.5f), "n:0.51", false, "Idle", {10.2f, 0, 0}},
        {"Worker", "n:20", Arg::Text("0"), "n:0.01", false, "Idle", {0.2f, 0, 0}},
        {"Priest", "n:21", Arg::Number(0.25f), "n:0.26", true, "Walking", {5.2f, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        UnitWorld world;
        // The unit comes from a pool of one that the level fills, so it is already initialised and
        // pooled when onStart reaches it.
        world.LoadLevel({{c.kind, 1}});
        Object* unit = world.PoolUnit(std::string("ht") + c.kind + "Pool", 0);
        ASSERT_NE(unit, nullptr);
        Object* path = world.Path(0);
        world.flow.TraceSlots({Slot::sensor_setActiveAt});
        // Loading the level leaves its own lines in the trace; without this they would mix with
        // those of onStart.
        world.flow.ClearTrace();
        world.flow.SendTo(unit, "CharacterAI", "onStart", StartArguments(path, c.factor));
        world.flow.Flush();
        const std::string u = world.O(unit);
        EXPECT_EQ(world.Var(unit, "nPathFactor"), c.stored);
        EXPECT_EQ(world.flow.TraceTexts("now " + world.O(path) + " PathQueueManagerAI.onRegisterCharacter"),
                  c.registered ? Texts{"now " + world.O(path) + " PathQueueManagerAI.onRegisterCharacter(" + u + ", " +
                                       c.sensor + ")"}
                               : Texts{});
        EXPECT_EQ(world.State(unit), c.state);
        // Sensor 0 is switched on together with the registration, so a worker that still waits for
        // its landing must not have it active.
        EXPECT_EQ(world.flow.TraceTexts("call sensor.setActiveAt(" + u + ", n:0, b:1)").size(), c.registered ? 1u : 0u);
        const std::array<float, 3> at = world.flow.PositionOf(unit);
        for (int i = 0; i < 3; ++i) {
            // The place is the result of float arithmetic along the path, hence the tolerance
            // instead of an exact comparison.
            EXPECT_NEAR(at[static_cast<size_t>(i)], c.at[static_cast<size_t>(i)], 0.01f);
        }
        // These hold in each row: a unit that waits in Idle is already visible, active and fully
        // set up.
        EXPECT_TRUE(world.Visible(unit));
        EXPECT_EQ(world.Var(unit, "bActive"), "b:1");
        EXPECT_EQ(world.Var(unit, "nCharacterIndex"), "n:5");
        EXPECT_EQ(world.Var(unit, "nPathLength"), "n:20");
        // With no shield in play the resistances in force equal the base ones.
        EXPECT_EQ(world.Items(unit, "tResistTable"), (Texts{"n:0.1", "n:0.2", "n:0.3", "n:0.4"}));
        EXPECT_EQ(world.Items(unit, "tCurrentResistTab"), (Texts{"n:0.1", "n:0.2", "n:0.3", "n:0.4"}));
    }
}

// The kind's walking speed: factor × 2.7 / nSpeedBase, skipped when the
// base is no speed.
TEST(CharacterModelStart, WalkingSpeedGoesToTheKindUnlessTheBaseIsNoSpeed) {
    // The factor is 2 in each row, so a base of 2.7 gives 2 × 2.7 / 2.7 = 2 and a base of 5.4
    // gives 1. Zero, negative, NaN and infinite bases must send nothing.
    struct Case {
        float base;
        Texts sent;
    };
    const float nan = std::nanf("");
    const Case cases[] = {
        {2.7f, {"CharacterWorkerAI.onSetWalkingSpeed(n:2)"}},
        {5.4f, {"CharacterWorkerAI.onSetWalkingSpeed(n:1)"}},
        {0.0f, {}},
        {-1.0f, {}},
        {nan, {}},
        {INFINITY, {}},
    };
    for (const Case& c : cases) {
        UnitWorld world;
        world.LoadLevel({{"Worker", 1}});
        Object* unit = world.PoolUnit("htWorkerPool", 0);
        ASSERT_NE(unit, nullptr);
        // The base is replaced after the level has set up the unit and before onStart uses it for
        // the division.
        world.Set(unit, "nSpeedBase", Arg::Number(c.base));
        world.flow.ClearTrace();
        // The log is emptied as well, so that a warning found below can only come from this start.
        world.level.ClearLog();
        world.flow.SendTo(unit, "CharacterAI", "onStart", StartArguments(world.Path(0), Arg::Number(0)));
        world.flow.Flush();
        Texts sent;
        for (const std::string& line : world.flow.TraceTexts("send " + world.O(unit) + " CharacterWorkerAI.")) {
            // A line reads "send", the object, then the message. The search begins at 5, just past
            // "send ", finds the space after the object's name and keeps what follows it.
            sent.push_back(line.substr(line.find(' ', 5) + 1));
        }
        EXPECT_EQ(sent, c.sent) << c.base;
        // A skipped speed must leave a warning, and a speed that was sent must leave none.
        EXPECT_EQ(world.level.Log(LogRecorder::kWarning).size() > 0, c.sent.empty()) << c.base;
    }
}

// Twelve values per record, only while "bDebugCharacter" is on.
TEST(CharacterModelStart, HistoryRecordsOnlyWithTheDebugSwitch) {
    for (const bool debug : {false, true}) {
        UnitWorld world;
        world.level.SetSessionBool("DebugConfiguration", "bDebugCharacter", debug);
        world.LoadLevel({{"Worker", 1}});
        Object* unit = world.PoolUnit("htWorkerPool", 0);
        ASSERT_NE(unit, nullptr);
        // The unit may already hold records from its initialisation, so the growth is checked, not
        // the total.
        const size_t before = world.Items(unit, "tHistory").size();
        world.flow.SendTo(unit, "CharacterAI", "onStart", StartArguments(world.Path(0), Arg::Number(0)));
        world.flow.Flush();
        const Texts history = world.Items(unit, "tHistory");
        // This has to be an ASSERT: the record below is cut from the last 12 values, which would
        // reach before the beginning of a shorter history.
        ASSERT_EQ(history.size(), before + (debug ? 12u : 0u));
        if (debug) {
            const Texts record(history.end() - 12, history.end());
            // The record is a flat run of values told apart by position alone, with the label
            // first. It already shows the outcome of the start: the sensor on, the unit active and
            // the path factor stored as 0.01.
            EXPECT_EQ(record[0], "s:Start");
            EXPECT_EQ(record[2], "b:1");  // sensor 0
            EXPECT_EQ(record[3], "n:5");  // index
            EXPECT_EQ(record[4], "n:0.01");
            EXPECT_EQ(record[6], "n:2");  // speed factor
            EXPECT_EQ(record[7], "b:1");  // active
        }
    }
}

// Sounds at the stored SFX volume with priority 1; a pitch only when
// given; a missing volume plays at 1.
TEST(CharacterModelSound, VolumePriorityAndPitch) {
    // A pitch of false counts as no pitch, just like nil. A given pitch is set after the sound has
    // been started, in a call of its own.
    struct Case {
        bool stored;
        Arg pitch;
        Texts calls;
    };
    const Case cases[] = {
        {true, Arg::Nil(), {"play n:2 n:0.3 b:0 n:1"}},
        {true, Arg::Boolean(false), {"play n:2 n:0.3 b:0 n:1"}},
        {true, Arg::Number(1.5f), {"play n:2 n:0.3 b:0 n:1", "pitch n:2 n:1.5"}},
        {false, Arg::Nil(), {"play n:2 n:1 b:0 n:1"}},
    };
    for (const Case& c : cases) {
        UnitWorld world;
        Object* unit = world.InitUnit("Worker", "CharacterWorkerAI");
        const bool stored = c.stored;
        // The save lookup is replaced so that each row decides the volume: 0.3 when one is stored,
        // nil when not. The 1 returned is the number of results written.
        world.flow.OverridePackage(
            "peltoSave", "getStoredNumber", [stored](i32, const OVXX::AIVariable*, OVXX::AIVariable* results) {
                results[0] = stored ? OVXX::AIVariable::MakeNumber(0.3f) : OVXX::AIVariable::MakeNil();
                return 1;
            });
        Texts calls;
        // Values are written in the same "b:" and "n:" form as the trace. The %g format rounds to
        // six digits, so the float 0.3 prints as 0.3 and not with its rounding error.
        const auto text = [](const OVXX::AIVariable& v) {
            if (v.type == OVXX::AIVariable::kTypeBoolean) {
                return std::string("b:") + (v.GetBoolean() ? "1" : "0");
            }
            char buffer[32];
            std::snprintf(buffer, sizeof buffer, "n:%g", v.ToNumber());
            return std::string(buffer);
        };
        // The recorders go in after InitUnit, so sounds from the initialisation cannot enter the
        // list. The first argument is left out of the line, and a call with fewer than five leaves
        // no line, which makes the comparison fail without reading past the arguments.
        world.flow.OverrideSlot(
            Slot::sound_play, [&calls, text](i32 count, const OVXX::AIVariable* a, OVXX::AIVariable*) {
                if (count >= 5) {
                    calls.push_back("play " + text(a[1]) + " " + text(a[2]) + " " + text(a[3]) + " " + text(a[4]));
                }
                return 0;
            });
        world.flow.OverrideSlot(Slot::sound_setPitch,
                                [&calls, text](i32 count, const OVXX::AIVariable* a, OVXX::AIVariable*) {
                                    if (count >= 3) {
                                        calls.push_back("pitch " + text(a[1]) + " " + text(a[2]));
                                    }
                                    return 0;
                                });
        // PlaySound is called directly and not through a message, so the row's argument has to be
        // turned into an engine value here. Kinds other than number and boolean become nil.
        const OVXX::AIVariable pitch = c.pitch.kind == Arg::kNumber    ? OVXX::AIVariable::MakeNumber(c.pitch.number)
                                       : c.pitch.kind == Arg::kBoolean ? OVXX::AIVariable::MakeBoolean(c.pitch.boolean)
                                                                       : OVXX::AIVariable::MakeNil();
        // The model object is made inside RunAsUnit because its methods act on the unit that is
        // current at that moment.
        world.RunAsUnit(unit, [&] {
            CharacterAI model;
            model.PlaySound(OVXX::AIVariable::MakeNumber(2), OVXX::AIVariable::MakeBoolean(false), pitch);
        });
        EXPECT_EQ(calls, c.calls);
    }
}

// The history keeps its last 1,024 records.
TEST(CharacterModelStart, HistoryKeepsTheLastRecords) {
    UnitWorld world;
    world.level.SetSessionBool("DebugConfiguration", "bDebugCharacter", true);
    Object* unit = world.InitUnit("Worker", "CharacterWorkerAI");
    world.RunAsUnit(unit, [&] {
        CharacterAI model;
        // One "First" and 1,024 "Later" make 1,025 records, one more than is kept, so the oldest
        // has to go.
        model.AddHistoryEntry("First");
        for (int i = 0; i < 1024; ++i) {
            model.AddHistoryEntry("Later");
        }
    });
    const Texts history = world.Items(unit, "tHistory");
    // The limit counts records, not values: 1,024 records of 12 values are 12,288 items.
    ASSERT_EQ(history.size(), 12u * 1024u);
    // The front of the table must now be a later record, which shows that the old end is trimmed
    // and new entries are not refused.
    EXPECT_EQ(history[0], "s:Later");
}
