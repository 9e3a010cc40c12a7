// The blizzard's trail and frost: the front's chase and the units laid
// behind it, the ticks and the characters they freeze, and the ice
// shatter's strike of the characters around a burst block.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EngineCore/HighLevel/AI/ScriptAPISlots.h"
#include "powers/PowerBlizzardAI.h"
#include "scripts/ModelNames.h"
#include "support/PowerPlayfield.h"

namespace {

using Arg = PowerPlayfield::Arg;
using ScriptAPI::Slot;
using Vec = PowerPlayfield::Vec;

// The step that a Tick without an argument is expected to advance; the chase test multiplies it by
// the top speed to get the distance covered.
constexpr float kFrame = 1.0f / 60.0f;

// A blizzard of player 1 (water: arcane 1, slot 1, fury 2 per freeze)
// with eight level-0 units (sensor included), three ice blocks and a
// front. Level 0: five units 3 apart, living 6 s; the front's top speed
// is 6, a stair 1 high.
class TrailRig {
public:
    // A pool size of 0 gives a blizzard that cannot lay anything, which the retry test needs. The
    // default of 8 is above the five units of a level-0 blizzard, so the pool does not run out
    // before the count does.
    explicit TrailRig(size_t poolSize = 8) {
        finder = field.Make(0x600);
        power = field.MakeWithModel(0x500, kPowerBlizzardAI);
        for (size_t i = 0; i < poolSize; ++i) {
            Object* unit = field.Make(0x700 + 2 * static_cast<u32>(i));
            field.SetSubObjects(unit, {field.Make(0x701 + 2 * static_cast<u32>(i))});
            field.AttachModel(unit, kPowerBlizzardUnitAI);
            units.push_back(unit);
        }
        front = field.Make(0x430);
        for (u32 i = 0; i < 3; ++i) {
            blocks.push_back(field.Make(0x400 + i));
        }
        field.flow.Tick();
        // The pool names count from 1 while the launch levels count from 0: the table ending in
        // Level1 serves level 0. Levels 1 and 2 get no pool here, so a test that launches them
        // must fill one first.
        field.SetObjects(power, kPowerBlizzardAI, "tBlizzardUnitPoolLevel1", units);
        field.SetObjects(power, kPowerBlizzardAI, "tIceBlockPool", blocks);
        field.SetVar(power, kPowerBlizzardAI, "nMaxCharacterFrozen", Arg::Number(3));
        field.SetObjects(power, kPowerBlizzardAI, "tBlizzardParticlesLevel", {front});
        // A launch copies the entry of its level into the nCurrent variables. Tests that change
        // these tables must therefore do so before Launch; a later change does not reach the
        // blizzard already running.
        field.SetTable(power, kPowerBlizzardAI, "tUnitPerBlizzardLevel", {5, 0, 0});
        field.SetTable(power, kPowerBlizzardAI, "tUnitDistanceLevel", {3, 3, 3});
        field.SetTable(power, kPowerBlizzardAI, "tUnitDurationLevel", {6, 6, 6});
        field.SetTable(power, kPowerBlizzardAI, "tFrostDurationLevel", {3, 3, 3});
        field.SetVar(power, kPowerBlizzardAI, "nBlizzardMaxSpeed", Arg::Number(6));
        field.SetVar(power, kPowerBlizzardAI, "nHeightToChangeStair", Arg::Number(1));
        field.SetVar(power, kPowerBlizzardAI, "nTimeBetweenTicks", Arg::Number(0.5f));
        // The last three numbers become the tick energies of levels 0, 1 and 2, so each tick in
        // these tests has 20 to spend on resistances.
        field.SendNow(power, kPowerBlizzardAI, "onInitPower",
                      {Arg::Text("Blizzard"), Arg::ObjectRef(field.powerManager), Arg::Number(1), Arg::Number(1),
                       Arg::Number(2), Arg::Number(20), Arg::Number(20), Arg::Number(20)});
        field.flow.TracePackage("peltoEventManager", "sendEventToEventManager");
        field.flow.Tick();
        // Set-up sends and log lines are dropped here, so that the exact lists and the counts of
        // warnings in the tests hold only what the test itself caused.
        field.flow.ClearTrace();
        field.ClearLog();
    }
    void Launch(Vec at = {}) {
        field.Place(finder, at.x, at.y, at.z);
        field.SendNow(power, kPowerBlizzardAI, "onLaunchPower", {Arg::Number(0), Arg::ObjectRef(finder)});
    }
    void MoveFinder(Vec at) { field.Place(finder, at.x, at.y, at.z); }
    // Where the units were laid this far, as "x y z".
    std::vector<std::string> Laid() const {
        // Reads the positions out of the trace, in the order of laying. From "onLaunch(n:3, n:0,
        // n:4, o1280, n:6)" it keeps "n:3, n:0, n:4": the cut ends at the first ", o", which
        // starts the owner argument. Clearing the trace also clears this history.
        std::vector<std::string> out;
        for (const std::string& line : field.Lines({"now "}, " PowerBlizzard_UnitAI.onLaunch(")) {
            const size_t open = line.find('(');
            out.push_back(line.substr(open + 1, line.find(", o", open) - open - 1));
        }
        return out;
    }
    // Adds a character and reports one contact at once. The resistance goes into entry 1 of the
    // four, the entry of this power's arcane, and is what a freeze costs in energy. Nothing is
    // frozen until a tick runs.
    Object* Caught(u32 id, float resist, const std::string& kind = "CharacterWorker") {
        Object* unit = field.AddUnit(id, {1, 0, 1}, {0, resist, 0, 0}, kind);
        field.SendNow(power, kPowerBlizzardAI, "onCharacterCollision", {Arg::ObjectRef(unit), Arg::Number(20)});
        return unit;
    }
    // One tick as the timer runs it, for blizzard number id.
    void Tick(float id = 1) {
        // These values normally come from a launch. Setting them by hand lets a test run one tick
        // without laying units or moving the front, and choose the blizzard number that earlier
        // freezes are compared with.
        field.SetVar(power, kPowerBlizzardAI, "nCurrentLevel", Arg::Number(0));
        field.SetVar(power, kPowerBlizzardAI, "nCurrentBlizzardID", Arg::Number(id));
        field.SetVar(power, kPowerBlizzardAI, "nCurrentFrostDuration", Arg::Number(3));
        // Each call starts with an empty trace, so the lines read after it belong to this one
        // tick. Contacts, frozen characters and used blocks carry over from call to call.
        field.flow.ClearTrace();
        field.RunAs(power, kPowerBlizzardAI, [] {
            PowerBlizzardAI model;
            model.applyBlizzardTick();
        });
        field.flow.Flush();
    }
    // The three lines expected for one frozen character, in sending order: the freeze itself with
    // the power o1280, the frost time 3 and the blizzard number, then the event, then the cutscene
    // registration. A test freezing two characters joins two such lists.
    std::vector<std::string> Freeze(const Object* unit, float id = 1) const {
        const std::string n = "n:" + std::to_string(static_cast<int>(id));
        return {"send " + field.O(unit) + " CharacterAI.onFreeze(o1280, n:3, " + n + ", n:1)",
                "pkg peltoEventManager.sendEventToEventManager(s:onCharacterFrozen, n:1)",
                "send u1 CutsceneManager.onRegisterCharacter(" + field.O(unit) + ")"};
    }
    std::vector<std::string> Frost() const {
        // The prefixes pick out characters, whose ids from 0x800 are o2048 and up, package calls,
        // the cutscene manager and the power manager o2304. Sends to units and sensors, o1792 and
        // up, stay out of the comparison.
        return field.Lines({"send o20", "send o21", "pkg ", "send u1 Cutscene", "send o2304"});
    }

    PowerPlayfield field;
    Object* finder = nullptr;
    Object* power = nullptr;
    Object* front = nullptr;
    std::vector<Object*> units;
    std::vector<Object*> blocks;
};

// Units go down at exact multiples of the spacing, measured from the last unit and not from where
// the front stops. A move of 10 with spacing 3 gives 3, 6 and 9 in one frame; the remaining 1 is
// too short for another.
TEST(BlizzardFreeze, TheFrontLaysUnitsEverySpacingFromTheLastOneInOneFrame) {
    const struct {
        const char* name;
        float perBlizzard;
        std::vector<std::string> laid;
    } rows[] = {
        {"three fit", 5, {"n:0, n:0, n:0", "n:3, n:0, n:0", "n:6, n:0, n:0", "n:9, n:0, n:0"}},
        {"the count stops earlier", 3, {"n:0, n:0, n:0", "n:3, n:0, n:0", "n:6, n:0, n:0"}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        TrailRig rig;
        rig.field.SetTable(rig.power, kPowerBlizzardAI, "tUnitPerBlizzardLevel", {row.perBlizzard, 0, 0});
        // At 1e6 a second the front could cover over 16000 in a frame, so the 10 to the finder is
        // reached in one step and the speed limit plays no part.
        rig.field.SetVar(rig.power, kPowerBlizzardAI, "nBlizzardMaxSpeed", Arg::Number(1e6f));
        rig.Launch();
        // This frame starts the running state and lays the first unit at the finder. That unit
        // counts towards the limit, so a limit of 3 leaves two for the move and ends at 6.
        rig.field.flow.Tick();
        rig.MoveFinder({10, 0, 0});
        rig.field.flow.Tick();
        EXPECT_EQ(rig.Laid(), row.laid);
        // The front reaches the finder in both rows, even where the count stopped the laying
        // earlier.
        EXPECT_EQ(rig.field.Position(rig.front).x, 10.0f);
    }
}

// On flat ground the front is limited to 6 / 60 = 0.1 per frame, far below the spacing of 3, so no
// second unit follows. A height difference of 2 exceeds the stair height of 1 and moves the front
// to the finder at once.
TEST(BlizzardFreeze, TheFrontChasesAtItsTopSpeedOnFlatGroundAndJumpsUpAStair) {
    TrailRig rig;
    rig.Launch();
    rig.field.flow.Tick();
    rig.MoveFinder({10, 0, 0});
    rig.field.flow.Tick();
    // 6 units a second over one frame.
    EXPECT_NEAR(rig.field.Position(rig.front).x, 6.0f * kFrame, 1e-5f);
    EXPECT_EQ(rig.Laid().size(), 1u);

    rig.MoveFinder({4, 2, 0});
    rig.field.flow.ClearTrace();
    rig.field.flow.Tick();
    const Vec at = rig.field.Position(rig.front);
    EXPECT_EQ(at.x, 4.0f);
    EXPECT_EQ(at.y, 2.0f);
    // The jump lays a single unit where it lands. No unit is put at the spacing point in between,
    // although the distance from the first one is about 4.5.
    EXPECT_EQ(rig.Laid(), (std::vector<std::string>{"n:4, n:2, n:0"}));
}

TEST(BlizzardFreeze, WithNoUnitLaidEachFrameRetriesAtTheFinderWithoutTicking) {
    TrailRig rig(0);
    rig.Launch({1, 0, 1});
    rig.field.flow.Tick();
    rig.field.flow.Tick();
    EXPECT_TRUE(rig.Laid().empty());
    // Two frames tried to lay and failed, yet there is one warning: the retry does not log on each
    // frame.
    EXPECT_EQ(rig.field.Log(1).size(), 1u) << testing::PrintToString(rig.field.Log(1));
    Object* unit = rig.field.Make(0x7f0);
    rig.field.SetSubObjects(unit, {rig.field.Make(0x7f1)});
    rig.field.AttachModel(unit, kPowerBlizzardUnitAI);
    rig.field.flow.Tick();
    rig.field.SetObjects(rig.power, kPowerBlizzardAI, "tBlizzardUnitPoolLevel1", {unit});
    rig.MoveFinder({2, 0, 5});
    // A value other than zero makes a running timer visible. Had the frame counted, 0.25 would
    // have become about 0.267; the frame that lays the first unit leaves it as it was.
    rig.field.SetVar(rig.power, kPowerBlizzardAI, "nTickTime", Arg::Number(0.25f));
    rig.field.flow.Tick();
    EXPECT_EQ(rig.Laid(), (std::vector<std::string>{"n:2, n:0, n:5"}));
    EXPECT_EQ(rig.field.Position(rig.front).z, 5.0f);
    EXPECT_EQ(rig.field.Var(rig.power, kPowerBlizzardAI, "nTickTime"), "n:0.25");
}

// Both ways out of running pass through to_idle, which lasts as long as a unit is out. With units
// living 6 s, the power is still in to_idle after about 5 s and at rest after about 6.5 s.
TEST(BlizzardFreeze, TheCountOrTheReleaseLeadsToIdleOnceTheLastUnitEnds) {
    for (const bool release : {false, true}) {
        SCOPED_TRACE(release ? "released" : "count reached");
        TrailRig rig;
        if (!release) {
            rig.field.SetTable(rig.power, kPowerBlizzardAI, "tUnitPerBlizzardLevel", {1, 0, 0});
        }
        rig.Launch();
        rig.field.flow.Tick();
        if (release) {
            rig.field.Send(rig.power, kPowerBlizzardAI, "onStop");
        }
        rig.field.flow.Tick();
        rig.field.flow.Tick();
        EXPECT_EQ(rig.field.State(rig.power, kPowerBlizzardAI), "to_idle");
        rig.field.flow.RunFor(5.0f);
        EXPECT_EQ(rig.field.State(rig.power, kPowerBlizzardAI), "to_idle");
        rig.field.flow.RunFor(1.5f);
        EXPECT_EQ(rig.field.State(rig.power, kPowerBlizzardAI), "idle");
        EXPECT_EQ(rig.Laid().size(), 1u);
    }
}

// The pool a unit returns to depends on the level recorded when it was laid, not on the current
// level. Otherwise the level-0 unit would land in the level-1 pool here.
TEST(BlizzardFreeze, AUnitGoesBackToItsOwnLevelsPoolAfterARelaunchAtAnother) {
    TrailRig rig;
    Object* higher = rig.field.Make(0x7e0);
    rig.field.SetSubObjects(higher, {rig.field.Make(0x7e1)});
    rig.field.AttachModel(higher, kPowerBlizzardUnitAI);
    rig.field.flow.Tick();
    rig.field.SetObjects(rig.power, kPowerBlizzardAI, "tBlizzardUnitPoolLevel2", {higher});
    // The rig allows level 1 no units, so the relaunch needs a count of its own besides a pool.
    rig.field.SetTable(rig.power, kPowerBlizzardAI, "tUnitPerBlizzardLevel", {5, 5, 0});
    rig.Launch();
    rig.field.flow.Tick();
    rig.field.Send(rig.power, kPowerBlizzardAI, "onStop");
    rig.field.flow.Tick();
    rig.field.flow.Tick();
    rig.field.SendNow(rig.power, kPowerBlizzardAI, "onLaunchPower", {Arg::Number(1), Arg::ObjectRef(rig.finder)});
    rig.field.flow.Tick();
    ASSERT_EQ(rig.field.HashSize(rig.power, kPowerBlizzardAI, "htActiveBlizzardUnit"), 2);
    // Ends the level-0 unit by its id while level 1 is current. The level-1 pool stays empty
    // because its one unit is still out.
    rig.field.SendNow(rig.power, kPowerBlizzardAI, "onEndBlizzardUnit", {Arg::Text(PowerPlayfield::IDString(0x700))});
    EXPECT_EQ(rig.field.Items(rig.power, kPowerBlizzardAI, "tBlizzardUnitPoolLevel1").back(),
              rig.field.O(rig.units[0]));
    EXPECT_TRUE(rig.field.Items(rig.power, kPowerBlizzardAI, "tBlizzardUnitPoolLevel2").empty());
}

// Leads the power into to_idle first, where the front no longer lays units but the frost ticks go
// on for the one still out.
TEST(BlizzardFreeze, ATickComesOnlyOnceThePeriodIsPassed) {
    TrailRig rig;
    rig.Launch();
    rig.field.flow.Tick();
    rig.field.Send(rig.power, kPowerBlizzardAI, "onStop");
    rig.field.flow.Tick();
    rig.field.flow.Tick();
    ASSERT_EQ(rig.field.State(rig.power, kPowerBlizzardAI), "to_idle");
    Object* unit = rig.Caught(0x800, 5);
    // Puts the timer exactly on the period of 0.5. A frame of length 0 leaves it there and nothing
    // happens; the next frame of 1/60 s passes it. The timer then restarts from 0, without
    // carrying over the excess of about 0.017.
    rig.field.SetVar(rig.power, kPowerBlizzardAI, "nTickTime", Arg::Number(0.5f));
    rig.field.flow.ClearTrace();
    rig.field.flow.Tick(0.0f);
    EXPECT_EQ(rig.field.Var(rig.power, kPowerBlizzardAI, "nTickTime"), "n:0.5");
    EXPECT_TRUE(rig.field.Lines({"send " + rig.field.O(unit) + " CharacterAI.onFreeze"}).empty());
    rig.field.flow.Tick();
    EXPECT_EQ(rig.field.Var(rig.power, kPowerBlizzardAI, "nTickTime"), "n:0");
    EXPECT_EQ(rig.field.Lines({"send " + rig.field.O(unit) + " CharacterAI.onFreeze"}).size(), 1u);
}

// From an energy of 20 the two characters of resistance 5 leave 10, too little for 12, so the
// third is shielded. The two freezes report their fury of 2 each in one send of 4, after which the
// stored bonus is back to 0.
TEST(BlizzardFreeze, ATickFreezesTheCheapestWhileEnergyAndBlocksLast) {
    TrailRig rig;
    Object* a = rig.Caught(0x800, 5);
    Object* b = rig.Caught(0x801, 5);
    Object* c = rig.Caught(0x802, 12);
    rig.Tick();
    std::vector<std::string> want = rig.Freeze(a);
    for (const std::string& line : rig.Freeze(b)) {
        want.push_back(line);
    }
    want.push_back("send " + rig.field.O(c) + " CharacterAI.onProtectByShield(n:9)");
    want.push_back("send o2304 PowerManagerAI.onIncreaseFury(n:4, n:1)");
    EXPECT_EQ(rig.Frost(), want);
    // Frozen characters stay caught.
    EXPECT_EQ(rig.field.HashSize(rig.power, kPowerBlizzardAI, "htCharacterHit"), 3);
    EXPECT_EQ(rig.field.HashSize(rig.power, kPowerBlizzardAI, "htActiveIceBlock"), 2);
    EXPECT_EQ(rig.field.Var(rig.power, kPowerBlizzardAI, "nCurrentFuryBonus"), "n:0");
}

TEST(BlizzardFreeze, BuildingsBlocksAndEarlierBlizzardsLimitTheFreezes) {
    {
        SCOPED_TRACE("a caught building takes the whole tick; the fury waits");
        TrailRig rig;
        rig.Caught(0x800, 5);
        Object* building = rig.field.Make(0x950);
        rig.field.SendNow(rig.power, kPowerBlizzardAI, "onBuildingCollision",
                          {Arg::ObjectRef(building), Arg::Number(28)});
        // A bonus already waiting shows whether a building tick reports fury: it stays at 2, since
        // no character was frozen.
        rig.field.SetVar(rig.power, kPowerBlizzardAI, "nCurrentFuryBonus", Arg::Number(2));
        rig.Tick();
        EXPECT_EQ(rig.field.Lines({"send o"}, ".onFreeze("),
                  (std::vector<std::string>{"send " + rig.field.O(building) + " BuildingAI.onFreeze(o1280)"}));
        EXPECT_EQ(rig.field.Var(rig.power, kPowerBlizzardAI, "nCurrentFuryBonus"), "n:2");
        // Once frozen, the next tick freezes the character.
        rig.Tick();
        EXPECT_EQ(rig.field.Lines({"send o2048 CharacterAI.onFreeze"}).size(), 1u);
    }
    {
        SCOPED_TRACE("one block: one freeze per tick, none while it is used");
        TrailRig rig;
        // The pool still holds three blocks and the energy covers both characters, so this limit
        // of 1 alone keeps the second one from being frozen, in the first tick and the next.
        rig.field.SetVar(rig.power, kPowerBlizzardAI, "nMaxCharacterFrozen", Arg::Number(1));
        Object* a = rig.Caught(0x800, 1);
        rig.Caught(0x801, 1);
        rig.Tick();
        EXPECT_EQ(rig.field.Lines({"send o"}, ".onFreeze("),
                  (std::vector<std::string>{"send " + rig.field.O(a) + " CharacterAI.onFreeze(o1280, n:3, n:1, n:1)"}));
        rig.Tick();
        EXPECT_TRUE(rig.field.Lines({"send o"}, ".onFreeze(").empty());
    }
    {
        SCOPED_TRACE("frozen by blizzard 3: eligible again in blizzard 4, not in 3");
        TrailRig rig;
        Object* a = rig.Caught(0x800, 30);
        // Records by hand that blizzard 3 froze the character. The entry holds a blizzard number,
        // and a tick skips the character when that number equals its own.
        rig.field.RunAs(rig.power, kPowerBlizzardAI, [&] {
            PowerBlizzardAI model;
            OVXX::hashtable.add(model.GetVariable(OVXX::S("htAlreadyFrozenUnit")),
                                OVXX::S(PowerPlayfield::IDString(0x800).c_str()), OVXX::N(3));
        });
        rig.Tick(3);
        // None eligible: nothing sent, not even a shield.
        EXPECT_TRUE(rig.Frost().empty());
        // In blizzard 4 the character is eligible, but 30 is above the energy of 20, so it gets a
        // shield. Being shielded does not mark it as frozen, which lets the next tick try again.
        rig.Tick(4);
        EXPECT_EQ(rig.Frost(),
                  (std::vector<std::string>{"send " + rig.field.O(a) + " CharacterAI.onProtectByShield(n:9)"}));
        // The tick reads its energy from this table each time, so the change works without a new
        // launch: 40 now covers 30.
        rig.field.SetTable(rig.power, kPowerBlizzardAI, "tEnergyLevel", {40, 40, 40});
        rig.Tick(4);
        EXPECT_EQ(rig.field.Lines({"send o2048 CharacterAI.onFreeze"}).size(), 1u);
    }
}

// Two characters far too strong for the energy still cause one notice in the call. The shatter
// behaves differently and gives one for each attempt.
TEST(BlizzardFreeze, AStrongCharacterIsNoticedOncePerCall) {
    TrailRig rig;
    rig.Caught(0x800, 600);
    rig.Caught(0x801, 700);
    rig.Tick();
    EXPECT_EQ(rig.field.Lines({"pkg "}),
              (std::vector<std::string>{"pkg peltoEventManager.sendEventToEventManager(s:onResistToArcane, n:1, "
                                        "s:Water)"}));
}

// A shatter of player 1's blizzard number 3 at (0, 0, 0) (fury 2 per hit).
class ShatterRig {
public:
    // The frozen character o2047 also matches the "send o20" prefix used in End. An unwanted send
    // to the character whose block burst would therefore show up in the compared lists.
    ShatterRig() {
        frozen = field.Make(0x7ff);
        shatter = field.MakeWithModel(0x420, kPowerBlizzardImpactAI);
        field.flow.TracePackage("peltoEventManager", "sendEventToEventManager");
        field.flow.TraceSlots({Slot::sensor_setActiveAt});
        field.flow.Tick();
        field.SendNow(shatter, kPowerBlizzardImpactAI, "onInitByBlizzard",
                      {Arg::Text("Blizzard"), Arg::ObjectRef(field.powerManager), Arg::Number(1), Arg::Number(1),
                       Arg::Number(1), Arg::Number(2)});
    }
    void Start(float energy) {
        // Position, the character that was frozen, the energy left for the burst and the blizzard
        // number, in that order. Contacts are reported after this, while the sensor is on.
        field.SendNow(shatter, kPowerBlizzardImpactAI, "onStart",
                      {Arg::Number(0), Arg::Number(0), Arg::Number(0), Arg::ObjectRef(frozen), Arg::Number(energy),
                       Arg::Number(3)});
    }
    Object* Caught(u32 id, Vec at, float resist, const std::string& kind = "CharacterWorker") {
        // Position matters here: the burst is at the origin, so the distance that decides between
        // equal resistances is simply that of this point.
        Object* unit = field.AddUnit(id, at, {0, resist, 0, 0}, kind);
        field.SendNow(shatter, kPowerBlizzardImpactAI, "onSensorCollisionBegin",
                      {Arg::Number(0), Arg::ObjectRef(unit), Arg::Number(20)});
        return unit;
    }
    // The sensor's end, three frames on.
    std::vector<std::string> End() {
        // Contacts made before this leave no lines. The run of 0.1 s is about six frames, enough
        // for the three the sensor lasts.
        field.flow.ClearTrace();
        field.flow.RunFor(0.1f);
        return field.Lines({"call sensor", "send o20", "send o2304", "pkg "});
    }
    std::string Hit(const Object* unit) const {
        return "send " + field.O(unit) + " CharacterAI.onHit(n:1, n:9, n:3, o1056)";
    }
    std::string Shield(const Object* unit) const {
        return "send " + field.O(unit) + " CharacterAI.onProtectByShield(n:9)";
    }

    PowerPlayfield field;
    Object* frozen = nullptr;
    Object* shatter = nullptr;
};

// Comes first in each expected list: the sensor is switched off before the caught characters are
// struck.
const char* const kSensorOff = "call sensor.setActiveAt(o1056, n:0, b:0)";

// Lower resistance goes first and distance breaks ties. In the second row 15 pays for the nearer
// 10 and the 5 left shields the other. In the third, 0 and then 5 are paid from 10, and the 5 left
// is too little for the last character's 10.
TEST(IceShatter, TheBurstStrikesTheCheapestNearestFirstWhileItsEnergyLasts) {
    const struct {
        const char* name;
        float energy;
        std::vector<float> resist;
        std::vector<Vec> at;
        std::vector<std::string> kinds;
        // Hits (h), shields (s) and the fury report, by unit index.
        std::vector<std::string> want;
    } rows[] = {
        {"no caught character", 15, {}, {}, {}, {}},
        {"the nearer 10 is struck, the other shielded",
         15,
         {10, 10},
         {{5, 0, 0}, {2, 0, 0}},
         {"CharacterWorker", "CharacterWorker"},
         {"h1", "s0", "fury n:2"}},
        {"energy equal to the lowest leaves 0; a 0 is still struck",
         10,
         {10, 0, 5},
         {{1, 0, 0}, {3, 0, 0}, {2, 0, 0}},
         {"CharacterWorker", "CharacterWorker", "CharacterWorker"},
         {"h1", "h2", "s0", "fury n:4"}},
        {"an urn carrier curses", 10, {4}, {{1, 0, 0}}, {"CharacterUrn"}, {"h0", "curse", "fury n:2"}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        ShatterRig rig;
        rig.Start(row.energy);
        std::vector<Object*> units;
        for (size_t i = 0; i < row.resist.size(); ++i) {
            units.push_back(rig.Caught(0x800 + static_cast<u32>(i), row.at[i], row.resist[i], row.kinds[i]));
        }
        // Turns the short codes into trace lines: "h1" is a hit on unit 1 and "s0" a shield for
        // unit 0. The index is a single digit, so a row can name at most ten units. From "fury
        // n:4" the first five characters are cut, leaving "n:4".
        std::vector<std::string> want = {kSensorOff};
        for (const std::string& w : row.want) {
            if (w[0] == 'h') {
                want.push_back(rig.Hit(units[static_cast<size_t>(w[1] - '0')]));
            } else if (w[0] == 's') {
                want.push_back(rig.Shield(units[static_cast<size_t>(w[1] - '0')]));
            } else if (w == "curse") {
                want.push_back("send o2304 PowerManagerAI.onCursePower(s:Blizzard)");
            } else {
                want.push_back("send o2304 PowerManagerAI.onIncreaseFury(" + w.substr(5) + ", n:1)");
            }
        }
        EXPECT_EQ(rig.End(), want);
        EXPECT_EQ(rig.field.Var(rig.shatter, kPowerBlizzardImpactAI, "nCurrentFuryBonus"), "n:0");
    }
}

// As long as the character of 600 is among those left, each attempt gives a notice before its
// result: three attempts, three notices. The energy goes from 20 to 15 to 9, and the two hits make
// a fury of 4.
TEST(IceShatter, TheStoredResistanceCountsAndAStrongCharacterIsNoticedPerAttempt) {
    ShatterRig rig;
    rig.Start(20);
    Object* weak = rig.Caught(0x800, {1, 0, 0}, 5);
    Object* other = rig.Caught(0x801, {2, 0, 0}, 6);
    Object* strong = rig.Caught(0x802, {3, 0, 0}, 600);
    const std::string notice = "pkg peltoEventManager.sendEventToEventManager(s:onResistToArcane, n:1, s:Water)";
    EXPECT_EQ(rig.End(),
              (std::vector<std::string>{kSensorOff, notice, rig.Hit(weak), notice, rig.Hit(other), notice,
                                        rig.Shield(strong), "send o2304 PowerManagerAI.onIncreaseFury(n:4, n:1)"}));
}

}  // namespace
