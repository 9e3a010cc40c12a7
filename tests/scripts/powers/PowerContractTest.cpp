// What every power launcher keeps to: a launch runs to one end report,
// a reset mid-launch still ends it, pools are full at rest and nothing
// logs a warning. Also the power models' tables and the events they send.

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "EngineCore/HighLevel/AI/ScriptAPISlots.h"
#include "EngineCore/OVXX/OVXXRegistry.h"
#include "powers/DecalAI.h"
#include "powers/DecalManagerAI.h"
#include "powers/LineRenderer.h"
#include "powers/ObjectFadeAI.h"
#include "powers/PowerBlizzardAI.h"
#include "powers/PowerBlizzard_ImpactAI.h"
#include "powers/PowerBlizzard_UnitAI.h"
#include "powers/PowerBoltAI.h"
#include "powers/PowerBoltManagerAI.h"
#include "powers/PowerCrushAI.h"
#include "powers/PowerCrush_StoneAI.h"
#include "powers/PowerFireballAI.h"
#include "powers/PowerFireballManagerAI.h"
#include "powers/PowerFirewallAI.h"
#include "powers/PowerFirewall_UnitAI.h"
#include "powers/PowerFloodAI.h"
#include "powers/PowerMeteorsAI.h"
#include "powers/PowerMeteors_MeteorAI.h"
#include "powers/PowerRainAI.h"
#include "powers/PowerRainManager.h"
#include "powers/PowerRiftAI.h"
#include "powers/PowerRift_UnitAI.h"
#include "powers/PowerRollingStoneAI.h"
#include "powers/PowerRollingStone_SensorImpact.h"
#include "powers/PowerRollingStone_StoneAI.h"
#include "powers/PowerTempestAI.h"
#include "powers/PowerTornado.h"
#include "powers/PowerTsunami_PuddlesAI.h"
#include "powers/PowerTsunami_WaveAI.h"
#include "powers/RollingStonePathAI.h"
#include "support/ModelTables.h"
#include "support/PowerPlayfield.h"

namespace {

using Arg = PowerPlayfield::Arg;

// One event a power may send, kept as text because it is matched against the text of the
// playfield's trace. An event sent with two different argument counts needs two entries, since the
// launch test wants model, handler and count to agree on the same one.
struct PowerEvent {
    const char* model;
    const char* handler;
    // The number of arguments as the trace prints them between the brackets:
    // onEndPower(s:Fireball, n:1) counts 2, and empty brackets count 0.
    int argumentCount;
};

// The list is expanded at compile time: OVXX_POWER_EVENT(PowerManagerAI, onEndPower, 2) would
// become {"PowerManagerAI", "onEndPower", 2}. The names are turned into strings, so the compiler
// does not check that such a model or handler exists; the declaration test below does that. The
// macro is undefined again so that another includer can give it a different meaning.
constexpr PowerEvent kPowerEvents[] = {
#define OVXX_POWER_EVENT(Model, handler, count) {#Model, #handler, count},
#include "powers/PowerEvents.inc"
#undef OVXX_POWER_EVENT
};

// Receivers that have no model in this system.
const std::set<std::string> kUnanswered = {"Power_HeatWaveAI", "PowerTsunami_MovingObjectsAI", "BuildingAI"};

// Gathers the names of the compiled model list by giving its macro an insert as its body. The
// second macro argument is dropped, so a model is in the set whatever its built mark says. A name
// listed twice collapses into one entry.
std::set<std::string> ListedModels() {
    std::set<std::string> names;
#define OVXX_COMPILED_MODEL(Name, built) names.insert(#Name);
#include "EngineCore/OVXX/CompiledModelList.inc"
#undef OVXX_COMPILED_MODEL
    return names;
}

// The model is a template argument, so the checks are written out one by one and cannot be looped
// over names. A model that is not named here gets no table check from this test.
TEST(PowerContractDeclaration, TablesAreComplete) {
    ExpectModelTables<PowerFireballManagerAI>({0, 8, 10});
    ExpectModelTables<PowerFireballAI>({4, 8, 52});
    ExpectModelTables<DecalManagerAI>({0, 6, 9});
    ExpectModelTables<DecalAI>({3, 4, 4});
    ExpectModelTables<PowerCrushAI>({0, 9, 17});
    ExpectModelTables<PowerCrush_StoneAI>({4, 8, 27});
    ExpectModelTables<PowerRainManager>({0, 5, 13});
    ExpectModelTables<PowerRainAI>({2, 10, 34});
    ExpectModelTables<PowerBoltManagerAI>({0, 5, 8});
    ExpectModelTables<PowerBoltAI>({2, 7, 39});
    ExpectModelTables<LineRenderer>({2, 4, 38});
    ExpectModelTables<PowerFirewallAI>({3, 9, 44});
    ExpectModelTables<PowerFirewall_UnitAI>({2, 5, 6});
    ExpectModelTables<PowerMeteorsAI>({2, 11, 34});
    ExpectModelTables<PowerMeteors_MeteorAI>({3, 6, 28});
    ExpectModelTables<PowerRiftAI>({2, 7, 50});
    ExpectModelTables<PowerRift_UnitAI>({2, 5, 31});
    ExpectModelTables<ObjectFadeAI>({2, 4, 2});
    ExpectModelTables<RollingStonePathAI>({0, 0, 2});
    ExpectModelTables<PowerRollingStone_SensorImpact>({2, 5, 14});
    ExpectModelTables<PowerRollingStoneAI>({2, 11, 37});
    ExpectModelTables<PowerRollingStone_StoneAI>({6, 7, 55});
    ExpectModelTables<PowerFloodAI>({4, 7, 53});
    ExpectModelTables<PowerTsunami_WaveAI>({2, 12, 42});
    ExpectModelTables<PowerTsunami_PuddlesAI>({3, 4, 5});
    ExpectModelTables<PowerBlizzardAI>({3, 12, 73});
    ExpectModelTables<PowerBlizzard_UnitAI>({2, 4, 5});
    ExpectModelTables<PowerBlizzard_ImpactAI>({0, 6, 12});
    ExpectModelTables<PowerTempestAI>({2, 10, 56});
    ExpectModelTables<PowerTornado>({4, 10, 68});
}

// Checks the event list against the models in two stages: the receiver must be in the compiled
// model list, and if the registry also holds that model, its handler table must contain the
// handler. A listed model that is not in the registry passes on its name alone, because the search
// below then finds nothing to check.
TEST(PowerContractDeclaration, EveryEventSentHasAReceiverHandlerOnceBuilt) {
    const std::set<std::string> listed = ListedModels();
    for (const PowerEvent& e : kPowerEvents) {
        SCOPED_TRACE(std::string(e.model) + "." + e.handler);
        EXPECT_LE(e.argumentCount, 16);
        // The exception holds in both directions. Once one of these receivers enters the compiled
        // model list, the zero count fails and the name has to leave kUnanswered, after which its
        // handlers are checked like the others.
        if (kUnanswered.count(e.model) != 0) {
            EXPECT_EQ(listed.count(e.model), 0u);
            continue;
        }
        // A set counts a name as 0 or 1, so this asks only for presence. It is an expectation and
        // not an assertion, so the remaining events are still checked after a failure.
        EXPECT_EQ(listed.count(e.model), 1u) << "not a game model";
        // The registry is searched by index and compared by content, as the names are C strings
        // and comparing the pointers would not do. Nothing after this loop asks whether the model
        // was found.
        for (u32 i = 0; i < OVXXModelRegistry::GetCount(); ++i) {
            if (std::strcmp(OVXXModelRegistry::GetName(i), e.model) != 0) {
                continue;
            }
            bool found = false;
            // GetHandlers gives a function, and calling it gives the handler table. The table
            // carries no length: an entry with an empty name ends it, so that entry must be there
            // for the walk to stop.
            for (const OVXX::HandlerDescriptor* h = OVXXModelRegistry::GetHandlers(i)(); h->name[0] != '\0'; ++h) {
                found = found || std::strcmp(h->name, e.handler) == 0;
            }
            EXPECT_TRUE(found) << "no such handler";
        }
    }
}

// One launcher of the contract table.
struct LauncherRow {
    // Shown beside a failure through SCOPED_TRACE and not used to find anything. The rows in
    // Launchers are filled by position, so the order of these fields is part of the table: a field
    // put in the middle shifts the later values of each row. New fields belong at the end, with a
    // default.
    const char* name;
    // The model attached to the launcher object. The same name addresses the events sent to it and
    // the pool tables read from it.
    const char* model;
    // Aliases, tags and what makes a launch run to its end.
    std::function<void(PowerPlayfield&)> setup;
    // Arguments of onInitPower. The second is nil in the table because the power manager belongs
    // to a playfield that the table does not know; each test writes it into index 1 before
    // sending. A row therefore needs at least two entries here.
    std::vector<Arg> initPower;
    // Arguments of onLaunchPower, the same for each launch of a row. They come in two shapes: a
    // zero and the target object, or six values that start with 3, 0, 4, the numbers the tests
    // also place the target at.
    std::vector<Arg> launch;
    // Free pool tables and their full sizes.
    std::vector<std::pair<const char*, size_t>> pools;
    // The launcher's sub-objects, made before it starts (none when null).
    std::function<void(PowerPlayfield&, Object*)> parts;
    // How long a launch runs to its end, and the end reports of the three
    // launches.
    float runFor = 2.0f;
    // The full trace lines of the end reports over the three launches, in order, compared as a
    // whole at the end of the launch test. A row whose resetEnds is false lists two lines, as its
    // middle launch reports nothing.
    std::vector<std::string> ends;
    // Rows whose launcher is not complete yet: listed, not run.
    bool pending = false;
    // How the end reports show in the trace.
    const char* endPrefix = "send o2304 PowerManagerAI.onEndPower";
    // Whether a reset early in a launch still reports its end.
    bool resetEnds = true;
};

// Builds the whole table anew on each call. The target goes only into the launch arguments, so a
// call with nullptr is good enough for reading the row count or the pending mark, but a row that
// is to be launched must be built with an object of the playfield it runs in. The set-up functions
// get their playfield when called and keep references to it in the aliases, so they must not be
// used beyond its life.
std::vector<LauncherRow> Launchers(Object* target) {
    return {
        {"fireball",
         "PowerFireballManagerAI",
         [](PowerPlayfield& field) {
             // The three levels share one recipe, so the row does not depend on which level the
             // launcher asks for.
             for (const char* alias : {"PowerFireball_Level1", "PowerFireball_Level2", "PowerFireball_Level3"}) {
                 field.DefineAlias(alias, [&field] {
                     Object* ball = field.MakeFireball().ball;
                     // Every physics step touches the ground.
                     field.SetTimeSinceCollision(ball, 0);
                     return ball;
                 });
             }
         },
         {Arg::Text("Fireball"), Arg::Nil(), Arg::Number(0), Arg::Number(0), Arg::Number(1), Arg::Number(10),
          Arg::Number(20), Arg::Number(30)},
         {Arg::Number(0), Arg::ObjectRef(target)},
         {{"tFireballPoolLevel1", 2}},
         nullptr,
         2.0f,
         {"send o2304 PowerManagerAI.onEndPower(s:Fireball, n:1)",
          "send o2304 PowerManagerAI.onEndPower(s:Fireball, n:2)",
          "send o2304 PowerManagerAI.onEndPower(s:Fireball, n:1)"}},
        // The reset comes before the catch window closes: that launch's
        // stone is taken after it and numbered 1.
        {"crush",
         "PowerCrushAI",
         [](PowerPlayfield& field) {
             // The stone's first child is the whole stone and its second is the parent of three
             // pieces. Children are given as an ordered list, so swapping the two would hand the
             // model the pieces' parent where it expects the whole stone. The tree is finished
             // before the model is attached, so whatever the model looks up from then on is there.
             field.DefineAlias("PowerCrush_Stone", [&field] {
                 Object* stone = field.Make(field.NextId());
                 Object* whole = field.Make(field.NextId());
                 Object* parent = field.Make(field.NextId());
                 std::vector<Object*> pieces;
                 // Three pieces are made first and handed over in one call below, because
                 // SetSubObjects takes the full list of children.
                 for (int i = 0; i < 3; ++i) {
                     pieces.push_back(field.Make(field.NextId()));
                 }
                 field.SetSubObjects(stone, {whole, parent});
                 field.SetSubObjects(parent, pieces);
                 field.AttachModel(stone, "PowerCrush_StoneAI");
                 return stone;
             });
         },
         {Arg::Text("Crush"), Arg::Nil(), Arg::Number(2), Arg::Number(2), Arg::Number(1), Arg::Number(10),
          Arg::Number(20), Arg::Number(30)},
         {Arg::Number(0), Arg::ObjectRef(target)},
         {{"tStonePool", 3}},
         [](PowerPlayfield& field, Object* launcher) { field.SetSubObjects(launcher, {field.Make(0x501)}); },
         4.0f,
         {"send o2304 PowerManagerAI.onEndPower(s:Crush, n:1)", "send o2304 PowerManagerAI.onEndPower(s:Crush, n:1)",
          "send o2304 PowerManagerAI.onEndPower(s:Crush, n:2)"}},
        // A trail that stays under the finger: one unit, laid until the
        // time limit, burning out 4 s later.
        {"firewall",
         "PowerFirewallAI",
         [](PowerPlayfield& field) {
             for (const char* alias :
                  {"PowerFirewall_Unit_Level1", "PowerFirewall_Unit_Level2", "PowerFirewall_Unit_Level3"}) {
                 field.DefineAlias(alias, [&field] {
                     Object* unit = field.Make(field.NextId());
                     // The children are made inside a braced list, which C++ evaluates from left
                     // to right, so their ids come out in the same order on each run and the trace
                     // stays repeatable.
                     field.SetSubObjects(unit, {field.Make(field.NextId()), field.Make(field.NextId())});
                     field.AttachModel(unit, "PowerFirewall_UnitAI");
                     return unit;
                 });
             }
             // Game time is answered from the playfield's own clock, so a time limit measured with
             // it runs out while RunFor advances the flow. With a constant answer the elapsed time
             // would stay at zero. The function writes one result and returns 1, the number of
             // results.
             field.flow.OverridePackage("korvaGame", "getElapsedInGameTime",
                                        [&field](i32, const OVXX::AIVariable*, OVXX::AIVariable* r) {
                                            r[0] = OVXX::AIVariable::MakeNumber(field.flow.GetTotalTime());
                                            return 1;
                                        });
         },
         {Arg::Text("Firewall"), Arg::Nil(), Arg::Number(0), Arg::Number(0), Arg::Number(1), Arg::Number(10),
          Arg::Number(20), Arg::Number(30)},
         {Arg::Number(0), Arg::ObjectRef(target)},
         {{"tFireUnitPoolLevel1", 8}, {"tFireUnitPoolLevel2", 6}, {"tFireUnitPoolLevel3", 8}},
         nullptr,
         8.0f,
         {"send o2304 PowerManagerAI.onEndPower(s:Firewall, n:1)",
          "send o2304 PowerManagerAI.onEndPower(s:Firewall, n:2)",
          "send o2304 PowerManagerAI.onEndPower(s:Firewall, n:1)"}},
        // Meteors touching the ground at once; the sample's 4 s storm.
        {"meteor shower",
         "PowerMeteorsAI",
         [](PowerPlayfield& field) {
             // Each call makes a new meteor with its own three children and model, so the six
             // meteors of the pool are separate objects. The collision time belongs to the meteor
             // object itself and has to be set for each one made.
             field.DefineAlias("PowerMeteors_Meteor", [&field] {
                 Object* meteor = field.Make(field.NextId());
                 field.SetSubObjects(
                     meteor, {field.Make(field.NextId()), field.Make(field.NextId()), field.Make(field.NextId())});
                 field.AttachModel(meteor, "PowerMeteors_MeteorAI");
                 field.SetTimeSinceCollision(meteor, 0);
                 return meteor;
             });
             // The explosion has one child and no model, so it runs no script of its own here.
             field.DefineAlias("PowerMeteors_Explosion", [&field] {
                 Object* explosion = field.Make(field.NextId());
                 field.SetSubObjects(explosion, {field.Make(field.NextId())});
                 return explosion;
             });
         },
         {Arg::Text("MeteorShower"), Arg::Nil(), Arg::Number(0), Arg::Number(0), Arg::Number(1), Arg::Number(10),
          Arg::Number(20)},
         {Arg::Number(3), Arg::Number(0), Arg::Number(4), Arg::Number(1), Arg::Number(0), Arg::Boolean(false)},
         {{"tMeteorPool", 6}},
         nullptr,
         5.0f,
         {"send o2304 PowerManagerAI.onEndPower(s:MeteorShower, n:1)",
          "send o2304 PowerManagerAI.onEndPower(s:MeteorShower, n:2)",
          "send o2304 PowerManagerAI.onEndPower(s:MeteorShower, n:1)"}},
        // A trail that stays under the finger: once the launch unit is back
        // (4 s) the next is laid at the finger, one spacing charged, which
        // spends the budget of 1. Ends are posted after the shake's fade.
        {"rift",
         "PowerRiftAI",
         [](PowerPlayfield& field) {
             // A unit has four children, and only the fourth goes deeper: it holds a group, which
             // holds one object. This gives the model three levels to walk down, and a missing
             // level would leave it without the innermost object.
             field.DefineAlias("PowerRift_Unit", [&field] {
                 Object* unit = field.Make(field.NextId());
                 std::vector<Object*> parts;
                 for (int i = 0; i < 4; ++i) {
                     parts.push_back(field.Make(field.NextId()));
                 }
                 // The fourth child is extended after it has been handed to the unit. That works
                 // because the unit refers to the same object, not to a snapshot of its children.
                 field.SetSubObjects(unit, parts);
                 Object* meshes = field.Make(field.NextId());
                 field.SetSubObjects(parts[3], {meshes});
                 field.SetSubObjects(meshes, {field.Make(field.NextId())});
                 field.AttachModel(unit, "PowerRift_UnitAI");
                 return unit;
             });
             // Flat ground: the rays miss.
             field.flow.OverrideSlot(ScriptAPI::Slot::scene_castRayColliders,
                                     [](i32, const OVXX::AIVariable*, OVXX::AIVariable* r) {
                                         // A miss is a nil collider followed by two numbers. The
                                         // return value announces three results, so all three must
                                         // be written, also on a miss.
                                         r[0] = OVXX::AIVariable::MakeNil();
                                         r[1] = r[2] = OVXX::AIVariable::MakeNumber(0);
                                         return 3;
                                     });
             // The rock has one child and no model.
             field.DefineAlias("PowerRift_Rock", [&field] {
                 Object* rock = field.Make(field.NextId());
                 field.SetSubObjects(rock, {field.Make(field.NextId())});
                 return rock;
             });
         },
         {Arg::Text("Rift"), Arg::Nil(), Arg::Number(2), Arg::Number(1), Arg::Number(1), Arg::Number(10),
          Arg::Number(20), Arg::Number(30)},
         {Arg::Number(0), Arg::ObjectRef(target)},
         {{"tRiftUnitPool", 12}},
         [](PowerPlayfield& field, Object* launcher) {
             field.SetSubObjects(launcher, {field.Make(0x501)});
             // Every level gets the same distance budget of 1, so the run is equally short
             // whichever level is launched. This sits in the parts step because the table belongs
             // to the launcher's model, which is not attached yet when the aliases are set up.
             field.SetTable(launcher, "PowerRiftAI", "tPowerDistanceLevel", {1, 1, 1});
         },
         9.0f,
         {"post 0.6 o2304 PowerManagerAI.onEndPower(s:Rift, n:1)",
          "post 0.6 o2304 PowerManagerAI.onEndPower(s:Rift, n:2)",
          "post 0.6 o2304 PowerManagerAI.onEndPower(s:Rift, n:3)"},
         false,
         "post 0.6 o2304 PowerManagerAI.onEndPower"},
        // The sample's flood: 4 s up, 2 s at the top, 3 s down. A reset
        // while the water rises restores the scene without an end report
        // (the power manager is resetting too).
        {"flood",
         "PowerFloodAI",
         [](PowerPlayfield& field) {
             // A tagged object without children or model: a lookup of the tag finds something, and
             // there are no boats below it to move.
             field.Tag("StaticBoats", field.Make(0x303));
             Object* camera = field.Make(0x311);
             field.Place(camera, 0, 10, -20);
             // The camera pointer is captured by value, since the local variable is gone by the
             // time a script asks for the camera. The playfield is captured by reference and
             // outlives the override. The handle is made afresh on each call.
             field.flow.OverrideSlot(ScriptAPI::Slot::user_getActiveCamera,
                                     [&field, camera](i32, const OVXX::AIVariable*, OVXX::AIVariable* r) {
                                         r[0] = field.Handle(camera);
                                         return 1;
                                     });
             // The launcher sits in no scene here: its ocean is stood in for.
             for (const ScriptAPI::Slot slot :
                  {ScriptAPI::Slot::scene_setOceanParameterA, ScriptAPI::Slot::scene_setOceanParameterB,
                   ScriptAPI::Slot::scene_setOceanHeight, ScriptAPI::Slot::scene_setOceanVectorParameterA,
                   ScriptAPI::Slot::scene_setOceanVectorParameterB, ScriptAPI::Slot::scene_setOceanColorParameterA}) {
                 // These setters swallow their arguments and return 0, meaning no results. What
                 // the flood writes to the ocean is therefore not kept anywhere, and this row says
                 // nothing about the water's values.
                 field.flow.OverrideSlot(slot, [](i32, const OVXX::AIVariable*, OVXX::AIVariable*) { return 0; });
             }
             field.flow.OverrideSlot(ScriptAPI::Slot::scene_getOceanParameterA,
                                     [](i32, const OVXX::AIVariable*, OVXX::AIVariable* r) {
                                         // Reads zero whichever parameter is asked for and
                                         // whatever was written before, so values the flood saves
                                         // at its start and restores at its end are zeros here.
                                         r[0] = OVXX::AIVariable::MakeNumber(0);
                                         return 1;
                                     });
             // The wave's parts as its set-up finds them.
             field.DefineAlias("PowerTsunami_Wave", [&field] {
                 Object* wave = field.Make(field.NextId());
                 std::vector<Object*> parts;
                 for (int i = 0; i < 3; ++i) {
                     parts.push_back(field.Make(field.NextId()));
                 }
                 field.SetSubObjects(wave, parts);
                 field.AttachModel(wave, "PowerTsunami_WaveAI");
                 // The three handles are written straight into the model's variables, which is
                 // possible only once the model is attached. The same objects are also the wave's
                 // children, so both ways of reaching them lead to one object.
                 field.SetVar(wave, "PowerTsunami_WaveAI", "hWaveObject", Arg::ObjectRef(parts[0]));
                 field.SetVar(wave, "PowerTsunami_WaveAI", "hBubblesBigAreaFX", Arg::ObjectRef(parts[1]));
                 field.SetVar(wave, "PowerTsunami_WaveAI", "hScumsFXParent", Arg::ObjectRef(parts[2]));
                 return wave;
             });
             field.DefineAlias("PowerTsunami_Puddles", [&field] {
                 // The puddles need no children; the model alone is enough for the flood to
                 // address them.
                 Object* puddles = field.Make(field.NextId());
                 field.AttachModel(puddles, "PowerTsunami_PuddlesAI");
                 return puddles;
             });
         },
         {Arg::Text("Flood"), Arg::Nil(), Arg::Number(1), Arg::Number(1), Arg::Number(1), Arg::Number(10),
          Arg::Number(20)},
         {Arg::Number(3), Arg::Number(0), Arg::Number(4), Arg::Number(1), Arg::Number(0), Arg::Boolean(false)},
         {},
         [](PowerPlayfield& field, Object* launcher) { field.SetSubObjects(launcher, {field.Make(0x501)}); },
         10.0f,
         {"send o2304 PowerManagerAI.onEndPower(s:Flood, n:1)", "send o2304 PowerManagerAI.onEndPower(s:Flood, n:1)"},
         false,
         "send o2304 PowerManagerAI.onEndPower",
         false},
        // The iron ball aimed at the ground (no cursor surface): it falls 30
        // in about 1.2 s, lands (the object has no clip, so the clip has
        // ended) and fades out in 1 s. Its counter is not reset.
        {"iron ball",
         "PowerRollingStoneAI",
         [](PowerPlayfield& field) {
             // The camera stands at the same spot as in the flood row, but it has to be made
             // again, because each row runs in a playfield of its own.
             Object* camera = field.Make(0x311);
             field.Place(camera, 0, 10, -20);
             field.flow.OverrideSlot(ScriptAPI::Slot::user_getActiveCamera,
                                     [&field, camera](i32, const OVXX::AIVariable*, OVXX::AIVariable* r) {
                                         r[0] = field.Handle(camera);
                                         return 1;
                                     });
             // The ball's object gets two children and the stone model. This row lists no pools,
             // so the pool check passes over it and only the end reports and the logs are judged.
             field.DefineAlias("PowerRollingStone_Stone", [&field] {
                 Object* stone = field.Make(field.NextId());
                 field.SetSubObjects(stone, {field.Make(field.NextId()), field.Make(field.NextId())});
                 field.AttachModel(stone, "PowerRollingStone_StoneAI");
                 return stone;
             });
             // The impact sensor is an object of its own, not a child of the stone, so it carries
             // its own model.
             field.DefineAlias("PowerRollingStone_Impact", [&field] {
                 Object* impact = field.Make(field.NextId());
                 field.AttachModel(impact, "PowerRollingStone_SensorImpact");
                 return impact;
             });
             // The crater carries the general fade model, so its events go to ObjectFadeAI and
             // must be listed under that name.
             field.DefineAlias("PowerRollingStone_Crater", [&field] {
                 Object* crater = field.Make(field.NextId());
                 field.AttachModel(crater, "ObjectFadeAI");
                 return crater;
             });
         },
         {Arg::Text("IronBall"), Arg::Nil(), Arg::Number(2), Arg::Number(1), Arg::Number(1), Arg::Number(400),
          Arg::Number(800)},
         {Arg::Number(3), Arg::Number(0), Arg::Number(4), Arg::Number(1), Arg::Number(0), Arg::Boolean(false)},
         {},
         nullptr,
         4.0f,
         {"send o2304 PowerManagerAI.onEndPower(s:IronBall, n:1)",
          "send o2304 PowerManagerAI.onEndPower(s:IronBall, n:2)",
          "send o2304 PowerManagerAI.onEndPower(s:IronBall, n:3)"}},
        // Clouds with their sensor and rain, and their splashes. A reset
        // pools the cloud at once; its end then reports the count zeroed.
        {"rain",
         "PowerRainManager",
         [](PowerPlayfield& field) {
             for (const char* alias : {"PowerRain_Level1", "PowerRain_Level2", "PowerRain_Level3"}) {
                 // One recipe serves the three levels, although their pools differ in size: 2, 2
                 // and 1 clouds. The launcher decides how many it asks for, and each call makes a
                 // separate cloud.
                 field.DefineAlias(alias, [&field] {
                     Object* cloud = field.Make(field.NextId());
                     field.SetSubObjects(cloud, {field.Make(field.NextId()), field.Make(field.NextId())});
                     field.AttachModel(cloud, "PowerRainAI");
                     return cloud;
                 });
             }
             // A splash is a bare object with a fresh id, without children or model.
             field.DefineAlias("PowerRain_Plock", [&field] { return field.Make(field.NextId()); });
         },
         {Arg::Text("Rain"), Arg::Nil(), Arg::Number(1), Arg::Number(1), Arg::Number(1), Arg::Number(10),
          Arg::Number(20), Arg::Number(30)},
         {Arg::Number(0), Arg::ObjectRef(target)},
         {{"tRainPoolLevel1", 2}, {"tRainPoolLevel2", 2}, {"tRainPoolLevel3", 1}},
         nullptr,
         9.0f,
         {"send o2304 PowerManagerAI.onEndPower(s:Rain, n:1)", "send o2304 PowerManagerAI.onEndPower(s:Rain, n:0)",
          "send o2304 PowerManagerAI.onEndPower(s:Rain, n:1)"}},
        // Bolts with their sensor, explosion, renderer and light; a reset
        // zeroes the count before the bolt's end reports it.
        {"bolt",
         "PowerBoltManagerAI",
         [](PowerPlayfield& field) {
             for (const char* alias : {"PowerBolt_Level1", "PowerBolt_Level2", "PowerBolt_Level3"}) {
                 field.DefineAlias(alias, [&field] {
                     Object* bolt = field.Make(field.NextId());
                     std::vector<Object*> parts;
                     // The four children are the sensor, explosion, renderer and light, and their
                     // order in the list is what tells them apart: here they are identical plain
                     // objects.
                     for (int i = 0; i < 4; ++i) {
                         parts.push_back(field.Make(field.NextId()));
                     }
                     field.SetSubObjects(bolt, parts);
                     field.AttachModel(bolt, "PowerBoltAI");
                     return bolt;
                 });
             }
         },
         {Arg::Text("Bolt"), Arg::Nil(), Arg::Number(3), Arg::Number(2), Arg::Number(1), Arg::Number(10),
          Arg::Number(20), Arg::Number(30)},
         {Arg::Number(0), Arg::ObjectRef(target)},
         {{"tBoltPoolLevel1", 4}},
         nullptr,
         2.0f,
         {"send o2304 PowerManagerAI.onEndPower(s:Bolt, n:1)", "send o2304 PowerManagerAI.onEndPower(s:Bolt, n:0)",
          "send o2304 PowerManagerAI.onEndPower(s:Bolt, n:1)"}},
        // A blizzard of one unit per launch: laid under the still finger,
        // it reports its end, then ticks until the unit ends (4 s). Ends
        // carry the blizzard's number, which a reset zeroes.
        {"blizzard",
         "PowerBlizzardAI",
         [](PowerPlayfield& field) {
             for (const char* alias :
                  {"PowerBlizzard_Unit_Level1", "PowerBlizzard_Unit_Level2", "PowerBlizzard_Unit_Level3"}) {
                 // Each unit gets one child and its model. The factory is called per unit, so the
                 // three units of the level 1 pool do not share an object.
                 field.DefineAlias(alias, [&field] {
                     Object* unit = field.Make(field.NextId());
                     field.SetSubObjects(unit, {field.Make(field.NextId())});
                     field.AttachModel(unit, "PowerBlizzard_UnitAI");
                     return unit;
                 });
             }
             // The impact has its own model, unlike the ice blocks and fronts below.
             field.DefineAlias("PowerBlizzard_Impact", [&field] {
                 Object* shatter = field.Make(field.NextId());
                 field.AttachModel(shatter, "PowerBlizzard_ImpactAI");
                 return shatter;
             });
             // These five are plain objects that only have to exist when asked for, so one bare
             // recipe covers them.
             for (const char* alias :
                  {"PowerBlizzard_IceBlock", "PowerBlizzard_TowerIceBlock", "PowerBlizzard_Front_Level1",
                   "PowerBlizzard_Front_Level2", "PowerBlizzard_Front_Level3"}) {
                 field.DefineAlias(alias, [&field] { return field.Make(field.NextId()); });
             }
         },
         {Arg::Text("Blizzard"), Arg::Nil(), Arg::Number(1), Arg::Number(1), Arg::Number(1), Arg::Number(10),
          Arg::Number(20), Arg::Number(30)},
         {Arg::Number(0), Arg::ObjectRef(target)},
         {{"tBlizzardUnitPoolLevel1", 3}, {"tBlizzardUnitPoolLevel2", 1}, {"tIceBlockPool", 2}},
         [](PowerPlayfield& field, Object* launcher) {
             // These values replace the model's own before onInitPower is sent. The pool sizes the
             // row expects, 3 units at level 1 and 2 ice blocks, match the numbers set here, so
             // change the two places together. One unit at every level is what makes a launch a
             // single unit long.
             field.SetVar(launcher, "PowerBlizzardAI", "nNbUnitInPool", Arg::Number(3));
             field.SetTable(launcher, "PowerBlizzardAI", "tUnitPerBlizzardLevel", {1, 1, 1});
             field.SetVar(launcher, "PowerBlizzardAI", "nMaxCharacterFrozen", Arg::Number(2));
             field.SetVar(launcher, "PowerBlizzardAI", "nNbIceBlockFx", Arg::Number(2));
         },
         6.0f,
         {"send o2304 PowerManagerAI.onEndPower(s:Blizzard, n:1)",
          "send o2304 PowerManagerAI.onEndPower(s:Blizzard, n:2)",
          "send o2304 PowerManagerAI.onEndPower(s:Blizzard, n:1)"}},
        {"tempest",
         "PowerTempestAI",
         [](PowerPlayfield& field) {
             field.DefineAlias("PowerTempest_GlobalParticles", [&field] { return field.Make(field.NextId()); });
         },
         {Arg::Text("Tempest"), Arg::Nil(), Arg::Number(3), Arg::Number(2), Arg::Number(1), Arg::Number(10),
          Arg::Number(20)},
         {Arg::Number(3), Arg::Number(0), Arg::Number(4), Arg::Number(1), Arg::Number(0), Arg::Boolean(false)},
         {},
         // The sensor, the mesh and the particles' group.
         [](PowerPlayfield& field, Object* launcher) {
             // The particles object is made first because it is needed twice: as the launcher's
             // third child and as the parent of 0x504. The fixed ids cannot clash between rows,
             // since each playfield holds one launcher.
             Object* particles = field.Make(0x503);
             field.SetSubObjects(launcher, {field.Make(0x501), field.Make(0x502), particles});
             field.SetSubObjects(particles, {field.Make(0x504)});
         },
         9.0f,
         // The reset zeroes the count before the run is left.
         {"send o2304 PowerManagerAI.onEndPower(s:Tempest, n:1)",
          "send o2304 PowerManagerAI.onEndPower(s:Tempest, n:0)",
          "send o2304 PowerManagerAI.onEndPower(s:Tempest, n:1)"}},
        // The tornado: three ring stacks made beforehand (the aliases hand
        // them over), a 6 s run and a 1.5 s fade-out. A reset ends the run
        // without reporting it and zeroes the count.
        {"tornado",
         "PowerTornado",
         [](PowerPlayfield& field) {
             // Unlike the other rows, the objects are made here and not when the alias is used, so
             // asking for the same alias again returns the same mesh. Each level has its own
             // stack: a mesh, a group below it, three rings and one child per ring, which makes 8
             // objects a level and 24 in all.
             for (const char* alias : {"PowerTornado_Level1", "PowerTornado_Level2", "PowerTornado_Level3"}) {
                 Object* mesh = field.Make(field.NextId());
                 Object* group = field.Make(field.NextId());
                 field.SetSubObjects(mesh, {group});
                 std::vector<Object*> rings;
                 for (int j = 0; j < 3; ++j) {
                     Object* ring = field.Make(field.NextId());
                     field.SetSubObjects(ring, {field.Make(field.NextId())});
                     rings.push_back(ring);
                 }
                 field.SetSubObjects(group, rings);
                 // The pointer is captured by value: mesh is a new local on each pass, and a
                 // reference to it would dangle after the loop.
                 field.DefineAlias(alias, [mesh] { return mesh; });
             }
         },
         {Arg::Text("Tornado"), Arg::Nil(), Arg::Number(3), Arg::Number(2), Arg::Number(1), Arg::Number(10),
          Arg::Number(20), Arg::Number(30)},
         {Arg::Number(0), Arg::ObjectRef(target)},
         {},
         [](PowerPlayfield& field, Object* launcher) { field.SetSubObjects(launcher, {field.Make(0x501)}); },
         9.0f,
         {"send o2304 PowerManagerAI.onEndPower(s:Tornado, n:1)",
          "send o2304 PowerManagerAI.onEndPower(s:Tornado, n:1)"},
         false,
         "send o2304 PowerManagerAI.onEndPower",
         false},
    };
}

// Runs each launcher through three launches in one playfield: one to its end, one reset after two
// frames, and one more after the reset. The trace is not cleared in between, so the end reports
// add up and the last check sees the whole history.
TEST(PowerContract, LaunchesEndOnceThroughResetsAndRelaunches) {
    // The loop goes by index because a usable row needs a target from the row's own playfield,
    // which does not exist yet. The table built with nullptr serves only for the count and the
    // pending mark.
    for (size_t row = 0; row < Launchers(nullptr).size(); ++row) {
        if (Launchers(nullptr)[row].pending) {
            continue;
        }
        // A new playfield per row keeps the clock, trace, logs, tags and aliases of one power away
        // from the next.
        PowerPlayfield field;
        Object* target = field.Make(0x600);
        field.Place(target, 3, 0, 4);
        // The tagged objects are in place before the launcher is made, so a lookup at its start
        // finds them.
        field.Tag("TowerManager", field.Make(0x300));
        field.Tag("SceneManager", field.Make(0x301));
        field.Tag("Camera_Player1", field.Make(0x302));
        LauncherRow l = Launchers(target)[row];
        SCOPED_TRACE(l.name);
        l.initPower[1] = Arg::ObjectRef(field.powerManager);
        // The aliases must be defined before the launcher gets onInitPower. The launcher is
        // created only after this step, so its start can use them as well.
        l.setup(field);
        Object* launcher = field.MakeWithModel(0x500, l.model);
        // An empty std::function throws when called, and several rows have no parts. The parts are
        // added before the first tick, so the launcher's first frame already sees its children and
        // changed variables.
        if (l.parts) {
            l.parts(field, launcher);
        }
        field.flow.Tick();
        field.flow.Tick();
        field.Send(launcher, l.model, "onInitPower", l.initPower);
        field.flow.Tick();
        // Reads the trace anew on each call and keeps the lines that start with the row's prefix.
        // The rift needs its own prefix because its reports are posted with a delay and show as
        // post 0.6, not as send.
        auto ends = [&] { return field.Lines({l.endPrefix}); };
        auto expectPoolsFull = [&] {
            // Compares the free pool tables with their full sizes, so a unit that is never given
            // back shows as a smaller size and one given back twice as a larger one. A row without
            // pools checks nothing here.
            for (const auto& [pool, size] : l.pools) {
                EXPECT_EQ(field.Items(launcher, l.model, pool).size(), size) << pool;
            }
        };

        // To the end.
        field.Send(launcher, l.model, "onLaunchPower", l.launch);
        // The time has to cover the launch and its tail, such as the firewall's 4 s of burning
        // out. If it is too short, the end report is missing and units are still out of the pool.
        field.flow.RunFor(l.runFor);
        EXPECT_EQ(ends().size(), 1u);
        expectPoolsFull();

        // Reset mid-launch.
        field.Send(launcher, l.model, "onLaunchPower", l.launch);
        // Two frames are enough to get the launch going without letting it reach its end. Changing
        // the number can change the expected lines: the crush's interrupted stone is numbered 1
        // only because the reset comes this early.
        field.flow.Tick();
        field.flow.Tick();
        field.Send(launcher, l.model, "onReset");
        // The full time is run after the reset too, so a delayed second report of the interrupted
        // launch would still be counted.
        field.flow.RunFor(l.runFor);
        // The count includes the first launch's report: 2 when the interrupted launch reports its
        // end, 1 when the reset swallows it.
        EXPECT_EQ(ends().size(), l.resetEnds ? 2u : 1u);
        expectPoolsFull();

        // And again after the reset.
        field.Send(launcher, l.model, "onLaunchPower", l.launch);
        field.flow.RunFor(l.runFor);
        // Compares the number of lines, their order and the counts in them. The bolt must give 1,
        // 0, 1: the first launch, the interrupted one after its count was zeroed, and the new one
        // counting from the start again.
        EXPECT_EQ(ends(), l.ends);
        expectPoolsFull();
        EXPECT_TRUE(field.Log(1).empty()) << testing::PrintToString(field.Log(1));
        EXPECT_TRUE(field.Log(2).empty());

        // Every event the scenario sent is listed, with its argument count.
        const std::vector<std::string> sent = field.Lines({"send ", "now ", "post "});
        // Guards the loop below, which would pass without checking anything if the prefixes
        // matched no line.
        EXPECT_GT(sent.size(), 20u);
        for (const std::string& line : sent) {
            SCOPED_TRACE(line);
            // Takes apart a line such as "send o2304 PowerManagerAI.onEndPower(s:Fireball, n:1)".
            // The first bracket is at 36, the dot before it at 25 and the space before that at 10,
            // which gives PowerManagerAI and onEndPower.
            const size_t open = line.find('(');
            // Searching backwards from the bracket matters: it skips a dot inside the arguments
            // and stops before the one in a delay such as post 0.6.
            const size_t dot = line.rfind('.', open);
            const size_t space = line.rfind(' ', dot);
            // An assertion, as the cuts below make no sense without the three positions. It leaves
            // the whole test, so the rows after this one are not run.
            ASSERT_TRUE(open != std::string::npos && dot != std::string::npos && space != std::string::npos);
            const std::string model = line.substr(space + 1, dot - space - 1);
            const std::string handler = line.substr(dot + 1, open - dot - 1);
            // The length leaves out everything up to the opening bracket and the closing one at
            // the end: the example has 53 characters, and 53 - 36 - 2 = 15 gives "s:Fireball,
            // n:1".
            const std::string arguments = line.substr(open + 1, line.size() - open - 2);
            int count = arguments.empty() ? 0 : 1;
            // Each separator adds one argument to the first, so the example with one ", " counts
            // 2. This relies on no argument holding a comma and a space in its own text.
            for (size_t at = arguments.find(", "); at != std::string::npos; at = arguments.find(", ", at + 2)) {
                ++count;
            }
            bool listed = false;
            for (const PowerEvent& e : kPowerEvents) {
                // The three parts must match within one entry; a known handler sent with an
                // unlisted count fails. The comparisons are by content, since one side is a
                // std::string.
                listed = listed || (model == e.model && handler == e.handler && count == e.argumentCount);
            }
            EXPECT_TRUE(listed) << model << "." << handler << " with " << count << " arguments";
        }
    }
}

// The game's restart stops every sound and empties the player's sound
// emitters before it resets the powers: a power reset then, mid-launch,
// stops no loop and plays nothing. Each row fails with its model's gate on
// the restart off, but the crush's, the meteor shower's and the bolt's:
// those models send no sound at a reset and have no gate, so their rows
// are contract rows, which keep them that way.
TEST(PowerContract, AResetByTheRestartSendsNoSound) {
    for (size_t row = 0; row < Launchers(nullptr).size(); ++row) {
        if (Launchers(nullptr)[row].pending) {
            continue;
        }
        PowerPlayfield field;
        Object* target = field.Make(0x600);
        field.Place(target, 3, 0, 4);
        field.Tag("TowerManager", field.Make(0x300));
        field.Tag("SceneManager", field.Make(0x301));
        field.Tag("Camera_Player1", field.Make(0x302));
        LauncherRow l = Launchers(target)[row];
        SCOPED_TRACE(l.name);
        l.initPower[1] = Arg::ObjectRef(field.powerManager);
        l.setup(field);
        Object* launcher = field.MakeWithModel(0x500, l.model);
        if (l.parts) {
            l.parts(field, launcher);
        }
        field.flow.Tick();
        field.flow.Tick();
        field.Send(launcher, l.model, "onInitPower", l.initPower);
        field.flow.Tick();
        field.Send(launcher, l.model, "onLaunchPower", l.launch);
        // A quarter of the row's time puts the reset well inside the launch, later than the two
        // frames of the other test: 0.5 s for the fireball and 2.25 s for the tornado. Sounds that
        // start a little into the launch are then already under way.
        field.flow.RunFor(l.runFor / 4.0f);
        bool reset = false;
        // Answers reads of other objects' variables. Returning false leaves the question to the
        // playfield's usual answer, so only the power manager's bRunning is changed, and only once
        // the flag is up. The flag is captured by reference, so raising it below takes effect
        // without installing the function again.
        field.answerVariable = [&](Object* o, const std::string& model, const std::string& variable,
                                   OVXX::AIVariable* result) {
            if (!reset || o != field.powerManager || model != "PowerManagerAI" || variable != "bRunning") {
                return false;
            }
            *result = OVXX::AIVariable::MakeBoolean(false);
            return true;
        };
        // The flag goes up only now, so the launch itself ran with the power manager's usual
        // answer. It must be up before onReset is sent, because that is when a model asks whether
        // the game is still running.
        reset = true;
        // Drops the launch's own sounds from the trace, so that what is left comes from the reset
        // and the two frames after it.
        field.flow.ClearTrace();
        field.Send(launcher, l.model, "onReset");
        // The two frames give sounds that a model sends from its next update, not from the reset
        // itself, the chance to show up.
        field.flow.Tick();
        field.flow.Tick();
        // Comparing with an empty list instead of asking for emptiness makes a failure print the
        // sounds that were sent. End reports and pools are left to the other test.
        EXPECT_EQ(field.Lines({"send u1 SoundManagerAI"}), std::vector<std::string>{});
    }
}

}  // namespace
