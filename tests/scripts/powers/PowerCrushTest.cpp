// The crush power: the launcher's catch window, victim choice, pool and
// notices, and the stone's fall, burst and fade.

#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "EngineCore/HighLevel/AI/ScriptAPISlots.h"
#include "PowerTraceValues.h"
#include "scripts/ModelNames.h"
#include "support/PowerPlayfield.h"

namespace {

using Arg = PowerPlayfield::Arg;
using ScriptAPI::Slot;
using Vec = PowerPlayfield::Vec;

// The same name serves to attach the model, to address its events and to read its variables.
constexpr const char* kCrush = "PowerCrushAI";

// The pointers follow the object tree that MakeStone builds: the whole stone is the first child,
// the parent of the five pieces the second.
struct Stone {
    Object* stone = nullptr;
    Object* whole = nullptr;
    Object* parent = nullptr;
    std::vector<Object*> pieces;
};

// A crush power on a playfield: its sensor, a pool of stones made through
// the alias, a camera for player 1 and a target object.
class CrushRig {
public:
    // The alias and nPoolSize must be in place before onInitPower, since that event makes the
    // stones. Of the closing 7, 20 and 30 the first becomes nEnergy, and the 3 before them is the
    // fury given for a kill. The last tick delivers the init events that the power has queued for
    // its stones.
    explicit CrushRig(int poolSize = 3, bool physicsDisabled = false) {
        field.SetSessionBool("DebugConfiguration", "bPhysicsDisable", physicsDisabled);
        field.Tag("Camera_Player1", field.Make(0x302));
        target = field.Make(0x600);
        // The lambda keeps this rig's address, so a rig must stay where it was built and not be
        // copied or moved.
        field.DefineAlias("PowerCrush_Stone", [this] { return MakeStone(); });
        crush = field.Make(0x500);
        sensor = field.Make(0x501);
        field.SetSubObjects(crush, {sensor});
        field.AttachModel(crush, kCrush);
        field.SetVar(crush, kCrush, "nPoolSize", Arg::Number(static_cast<float>(poolSize)));
        field.flow.Tick();
        field.SendNow(crush, kCrush, "onInitPower",
                      {Arg::Text("Crush"), Arg::ObjectRef(field.powerManager), Arg::Number(2), Arg::Number(2),
                       Arg::Number(3), Arg::Number(7), Arg::Number(20), Arg::Number(30)});
        field.flow.Tick();
    }

    Object* MakeStone() {
        Stone s;
        s.stone = field.Make(field.NextId());
        s.whole = field.Make(field.NextId());
        s.parent = field.Make(field.NextId());
        for (int i = 0; i < 5; ++i) {
            Object* piece = field.Make(field.NextId());
            field.Place(piece, static_cast<float>(i), 1, -static_cast<float>(i));
            s.pieces.push_back(piece);
        }
        field.SetSubObjects(s.stone, {s.whole, s.parent});
        field.SetSubObjects(s.parent, s.pieces);
        field.AttachModel(s.stone, kPowerCrushStoneAI);
        // Stones are recorded as they are made, so stones[i] is the one the power asked for in
        // turn i. The tests rely on that order when they compare with tStonePool.
        stones.push_back(s);
        return s.stone;
    }

    // The target is moved first, because the power takes the aim point from the object named in
    // the event: a target at (3, 1, -2) gives just these numbers in onStartImpact.
    void Launch(Vec at) {
        field.Place(target, at.x, at.y, at.z);
        field.SendNow(crush, kCrush, "onLaunchPower", {Arg::Number(0), Arg::ObjectRef(target)});
    }
    // What the impact sensor reports during the window.
    void Touch(Object* unit, float sensorId = 21) {
        field.SendNow(crush, kCrush, "onCharacterCollision", {Arg::ObjectRef(unit), Arg::Number(sensorId)});
    }
    // A stone's launch is delivered at once and is traced as "now", while queued events are traced
    // as "send". The list reaches back to the last ClearTrace.
    std::vector<std::string> StoneLaunches() const { return field.Lines({"now o"}, "PowerCrush_StoneAI.onLaunch("); }
    std::string C() const { return field.O(crush); }

    PowerPlayfield field;
    Object* crush = nullptr;
    Object* sensor = nullptr;
    Object* target = nullptr;
    std::vector<Stone> stones;
};

// The rig leaves its trace uncleared, so the events of its own init can be checked here. The pool
// keeps the order in which the stones were made, and the first launch takes stones[0].
TEST(PowerCrushLauncher, InitPowerTakesTheLevelOneEnergyAndMakesItsStones) {
    CrushRig rig;
    EXPECT_EQ(rig.field.Var(rig.crush, kCrush, "nEnergy"), "n:7");
    EXPECT_EQ(rig.field.Var(rig.crush, kCrush, "nArcaneID"), "n:2");
    EXPECT_EQ(rig.field.Var(rig.crush, kCrush, "sPowerName"), "s:Crush");
    ASSERT_EQ(rig.stones.size(), 3u);
    std::vector<std::string> pool;
    std::vector<std::string> inits;
    for (const Stone& s : rig.stones) {
        pool.push_back(rig.field.O(s.stone));
        inits.push_back("send " + rig.field.O(s.stone) + " PowerCrush_StoneAI.onInitPower(n:1, " + rig.C() + ")");
        EXPECT_EQ(rig.field.State(s.stone, kPowerCrushStoneAI), "idle");
        // The value 1 in the stone's own variable shows that the queued init has arrived and was
        // not merely sent.
        EXPECT_EQ(rig.field.Var(s.stone, kPowerCrushStoneAI, "nPlayerId"), "n:1");
    }
    EXPECT_EQ(rig.field.Items(rig.crush, kCrush, "tStonePool"), pool);
    EXPECT_EQ(rig.field.Lines({"send o"}, "PowerCrush_StoneAI.onInitPower"), inits);
    EXPECT_EQ(rig.field.Lines({"send " + rig.field.O(rig.sensor)}),
              (std::vector<std::string>{"send " + rig.field.O(rig.sensor) +
                                        " PowerGeneric_ImpactSensorAI.onInitByPower(" + rig.C() + ")"}));
}

// The first call adds one stone to the two already there and the second adds none. Three stones
// and two calls make six init events; the trace is cleared beforehand so that the two events of
// the rig's own init do not count.
TEST(PowerCrushLauncher, AnotherInitKeepsThePoolAndInitsItsStonesAgain) {
    CrushRig rig(2);
    rig.field.SetVar(rig.crush, kCrush, "nPoolSize", Arg::Number(3));
    rig.field.flow.ClearTrace();
    for (int i = 0; i < 2; ++i) {
        rig.field.SendNow(rig.crush, kCrush, "onInitPower",
                          {Arg::Text("Crush"), Arg::ObjectRef(rig.field.powerManager), Arg::Number(2), Arg::Number(2),
                           Arg::Number(3), Arg::Number(7), Arg::Number(20), Arg::Number(30)});
    }
    // Topped up to the new size once, then each stone inits on each call.
    ASSERT_EQ(rig.stones.size(), 3u);
    std::vector<std::string> pool;
    for (const Stone& s : rig.stones) {
        pool.push_back(rig.field.O(s.stone));
    }
    EXPECT_EQ(rig.field.Items(rig.crush, kCrush, "tStonePool"), pool);
    EXPECT_EQ(rig.field.Lines({"send o"}, "PowerCrush_StoneAI.onInitPower").size(), 6u);
}

// A negative size becomes 0 and a fraction is cut, 2.5 to 2, each with one warning, while 0 itself
// is accepted silently. The rig starts with an empty pool, so the stones counted all come from the
// init sent here.
TEST(PowerCrushLauncher, PoolSizesOutsideZeroTo256AreClampedWithAWarning) {
    const struct {
        float size;
        size_t stones;
        bool warned;
    } rows[] = {{2, 2, false}, {0, 0, false}, {-3, 0, true}, {2.5f, 2, true}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.size);
        CrushRig rig(0);
        rig.field.SetVar(rig.crush, kCrush, "nPoolSize", Arg::Number(row.size));
        rig.field.ClearLog();
        rig.field.SendNow(rig.crush, kCrush, "onInitPower",
                          {Arg::Text("Crush"), Arg::ObjectRef(rig.field.powerManager), Arg::Number(2), Arg::Number(2),
                           Arg::Number(3), Arg::Number(7), Arg::Number(20), Arg::Number(30)});
        EXPECT_EQ(rig.stones.size(), row.stones);
        EXPECT_EQ(rig.field.Log(1).size(), row.warned ? 1u : 0u);
    }
}

TEST(PowerCrushLauncher, ALaunchOpensAFiveFrameCatchWindowAtTheTarget) {
    // The window follows the last frame, and is never shorter than five
    // 60 Hz frames (the first frame after a pause has dt 0).
    const struct {
        float dt;
        float window;
    } rows[] = {{1.0f / 60.0f, 5.0f / 60.0f}, {0.0f, 5.0f / 60.0f}, {0.1f, 0.5f}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.dt);
        CrushRig rig;
        // A vector table that lost its items is rebuilt.
        rig.field.SetTable(rig.crush, kCrush, "vTargetPosition", {9});
        // This tick sets the frame time that the launch reads, so it must be the last one before
        // it. A dt of 0.1 gives a window of 5 times 0.1, or 0.5 seconds.
        rig.field.flow.Tick(row.dt);
        rig.field.flow.ClearTrace();
        rig.Launch({3, 1, -2});
        const std::string s = rig.field.O(rig.sensor);
        // The sensor's window and the delay of onHitWorker are the same time, so a victim is
        // chosen when the catching is due to end. The post line prints the delay without the "n:"
        // that Num puts in front, hence the substr(2).
        EXPECT_EQ(
            rig.field.Lines({"now " + s, "post"}),
            (std::vector<std::string>{
                "now " + s + " PowerGeneric_ImpactSensorAI.onStartImpact(n:3, n:1, n:-2, " + Num(row.window) + ")",
                "post " + Num(row.window).substr(2) + " " + rig.C() + " PowerCrushAI.onHitWorker()"}));
        EXPECT_EQ(rig.field.Items(rig.crush, kCrush, "vTargetPosition"),
                  (std::vector<std::string>{"n:3", "n:1", "n:-2"}));
    }
}

// The contact arrives at once but the choice waits for the window: no stone after four ticks, one
// after six. The reported sensor id 22 is handed on, since the stone bursts only on that sensor of
// its victim. The unit's resistance 4 is paid from the energy 7, which leaves 3.
TEST(PowerCrushLauncher, TheHitWorkerFollowsTheWindowAndDropsAStone) {
    CrushRig rig;
    Object* unit = rig.field.AddUnit(0x800, {3, 0, 0}, {0, 0, 4, 0});
    rig.Launch({3, 0, 0});
    rig.Touch(unit, 22);
    rig.field.flow.Tick();
    rig.field.flow.Tick();
    rig.field.flow.Tick();
    rig.field.flow.Tick();
    EXPECT_TRUE(rig.StoneLaunches().empty());
    rig.field.flow.Tick();
    rig.field.flow.Tick();
    const std::string stone = rig.field.O(rig.stones[0].stone);
    EXPECT_EQ(rig.StoneLaunches(), (std::vector<std::string>{"now " + stone + " PowerCrush_StoneAI.onLaunch(" +
                                                             rig.field.O(unit) + ", n:22, n:3, n:0, n:0, n:1)"}));
    EXPECT_EQ(rig.field.Var(rig.crush, kCrush, "nCurrentEnergy"), "n:3");
}

// One victim per launch, by resistance, then distance to the aim point
// (the origin), then report order.
TEST(PowerCrushLauncher, TheVictimIsTheWeakestNearestUnitTheEnergyPaysFor) {
    struct Unit {
        float resist;
        Vec at;
    };
    const struct {
        const char* name;
        float energy;
        std::vector<Unit> units;
        int victim;  // index, -1 none
        int shielded;
        int notices;
        float energyAfter;
    } rows[] = {
        {"nearer of equal resistances", 7, {{4, {2, 0, 0}}, {4, {1, 0, 0}}}, 1, -1, 0, 3},
        {"equal resistance and distance: the first", 7, {{4, {0, 0, 2}}, {4, {2, 0, 0}}}, 0, -1, 0, 3},
        {"weakest first", 7, {{5, {1, 0, 0}}, {3, {4, 0, 0}}}, 1, -1, 0, 4},
        {"a first 501 notices once", 7, {{501, {1, 0, 0}}, {600, {1, 0, 0}}, {3, {2, 0, 0}}}, 2, -1, 1, 4},
        {"a 600 after a 3 is skipped unnoticed", 7, {{3, {2, 0, 0}}, {600, {1, 0, 0}}}, 0, -1, 0, 4},
        {"energy equal to the resistance", 7, {{7, {1, 0, 0}}}, 0, -1, 0, 0},
        {"energy short: shield, bare point", 7, {{8, {1, 0, 0}}}, -1, 0, 0, 7},
        {"no unit", 7, {}, -1, -1, 0, 7},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        CrushRig rig;
        rig.field.SetVar(rig.crush, kCrush, "nEnergy", Arg::Number(row.energy));
        std::vector<Object*> units;
        for (const Unit& u : row.units) {
            // Only the third of the four resistances is set; it is the one this power weighs
            // against its energy.
            units.push_back(rig.field.AddUnit(rig.field.NextId(), u.at, {0, 0, u.resist, 0}));
        }
        rig.field.flow.TracePackage("peltoEventManager");
        rig.field.flow.ClearTrace();
        rig.Launch({0, 0, 0});
        // Contacts are reported in table order, which settles a tie: of two units with resistance
        // 4, both 2 away from the aim point, the first one reported is taken.
        for (Object* u : units) {
            rig.Touch(u);
        }
        rig.field.flow.RunFor(0.15f);
        const std::string stone = rig.field.O(rig.stones[0].stone);
        // Without a victim the launch carries nil and the sensor id -1, and the stone then falls
        // on the aim point alone.
        const std::string victim = row.victim >= 0 ? rig.field.O(units[row.victim]) + ", n:21" : "nil, n:-1";
        EXPECT_EQ(rig.StoneLaunches(), (std::vector<std::string>{"now " + stone + " PowerCrush_StoneAI.onLaunch(" +
                                                                 victim + ", n:0, n:0, n:0, n:1)"}));
        std::vector<std::string> shields;
        if (row.shielded >= 0) {
            shields.push_back("send " + rig.field.O(units[row.shielded]) + " CharacterAI.onProtectByShield(n:1)");
        }
        EXPECT_EQ(rig.field.Lines({"send o"}, "CharacterAI.onProtectByShield"), shields);
        EXPECT_EQ(
            rig.field.Lines({"pkg peltoEventManager.sendEventToEventManager(s:onResistToArcane, n:1, s:Earth)"}).size(),
            static_cast<size_t>(row.notices));
        EXPECT_EQ(rig.field.Number(rig.crush, kCrush, "nCurrentEnergy"), row.energyAfter);
        // Both tables get an entry for each reported unit, also for those passed over or shielded,
        // so the two must stay equal in size.
        EXPECT_EQ(rig.field.HashSize(rig.crush, kCrush, "htCharacterHit"), static_cast<int>(units.size()));
        EXPECT_EQ(rig.field.HashSize(rig.crush, kCrush, "htCharacterHitSensorID"), static_cast<int>(units.size()));
    }
}

// The first two launches have no victim and their stones are still in the air, so the third finds
// the pool empty. It has paid 4 of its 7 by then: the energy stays at 3, a warning is logged, and
// nPowerCount stays at 2 because no stone has started.
TEST(PowerCrushLauncher, AnEmptyPoolDropsTheStoneAfterTheResistanceIsPaid) {
    CrushRig rig(2);
    for (int i = 0; i < 2; ++i) {
        rig.Launch({0, 0, 0});
        rig.field.flow.RunFor(0.1f);
    }
    EXPECT_TRUE(rig.field.Items(rig.crush, kCrush, "tStonePool").empty());
    EXPECT_EQ(rig.field.HashSize(rig.crush, kCrush, "htActiveStones"), 2);
    rig.field.ClearLog();
    rig.field.flow.ClearTrace();
    Object* unit = rig.field.AddUnit(0x800, {0, 0, 0}, {0, 0, 4, 0});
    rig.Launch({0, 0, 0});
    rig.Touch(unit);
    rig.field.flow.RunFor(0.1f);
    EXPECT_EQ(rig.field.Log(1),
              (std::vector<std::string>{"PowerCrushAI: no more stone available in the pool, increase nPoolSize"}));
    EXPECT_TRUE(rig.StoneLaunches().empty());
    EXPECT_EQ(rig.field.Var(rig.crush, kCrush, "nCurrentEnergy"), "n:3");
    EXPECT_EQ(rig.field.Var(rig.crush, kCrush, "nPowerCount"), "n:2");

    // An end reports the current count, then pools a known stone only.
    const std::string ends = "send o2304 PowerManagerAI.onEndPower";
    // The ends name a flying stone, the same stone again and an object that is no stone. All three
    // are passed on with the current count 2, but only the first moves a stone, so the active
    // table drops from 2 to 1. Pooling the repeated one would let two launches share a stone.
    rig.field.SendNow(rig.crush, kCrush, "onStoneEnded", {Arg::ObjectRef(rig.stones[1].stone)});
    rig.field.SendNow(rig.crush, kCrush, "onStoneEnded", {Arg::ObjectRef(rig.stones[1].stone)});
    rig.field.SendNow(rig.crush, kCrush, "onStoneEnded", {Arg::ObjectRef(unit)});
    rig.field.flow.Tick();
    EXPECT_EQ(rig.field.Lines({ends}), std::vector<std::string>(3, ends + "(s:Crush, n:2)"));
    EXPECT_EQ(rig.field.Items(rig.crush, kCrush, "tStonePool"),
              (std::vector<std::string>{rig.field.O(rig.stones[1].stone)}));
    EXPECT_EQ(rig.field.HashSize(rig.crush, kCrush, "htActiveStones"), 1);
}

// An urn counts as a kill too, so the fury of 3 for arcane 2 goes out for both notices. The lists
// are compared in order: for the urn the curse comes first, then the fury, then the challenge.
TEST(PowerCrushLauncher, KillNoticesGiveFuryAndAnUrnCursesAndCountsTheChallenge) {
    CrushRig rig;
    rig.field.flow.ClearTrace();
    rig.field.SendNow(rig.crush, kCrush, "onKillCharacter");
    rig.field.SendNow(rig.crush, kCrush, "onKillAnUrn");
    rig.field.flow.Tick();
    EXPECT_EQ(rig.field.Lines({"send o2304", "send u0 ChallengeAI"}),
              (std::vector<std::string>{"send o2304 PowerManagerAI.onIncreaseFury(n:3, n:2)",
                                        "send o2304 PowerManagerAI.onCursePower(s:Crush)",
                                        "send o2304 PowerManagerAI.onIncreaseFury(n:3, n:2)",
                                        "send u0 ChallengeAI.onUpdateChallenge(s:destroyJarsWithCrush, n:1)"}));
}

TEST(PowerCrushLauncher, AResetReturnsTheFlyingStonesAndALaterEndPoolsNothing) {
    CrushRig rig;
    for (int i = 0; i < 2; ++i) {
        rig.Launch({0, 0, 0});
        rig.field.flow.RunFor(0.1f);
    }
    // The stones must still be in flight here, otherwise the reset would have nothing to bring
    // back.
    ASSERT_EQ(rig.field.State(rig.stones[0].stone, kPowerCrushStoneAI), "falling");
    rig.field.flow.ClearTrace();
    rig.field.SendNow(rig.crush, kCrush, "onReset");
    // The resets for the stones are queued, so a tick has to pass before the first stone can read
    // idle. Only the two flying stones are sent one; the third never left the pool.
    rig.field.flow.Tick();
    EXPECT_EQ(rig.field.Items(rig.crush, kCrush, "tStonePool").size(), 3u);
    EXPECT_EQ(rig.field.HashSize(rig.crush, kCrush, "htActiveStones"), 0);
    EXPECT_EQ(rig.field.Var(rig.crush, kCrush, "nPowerCount"), "n:0");
    EXPECT_EQ(rig.field.Lines({"send o"}, "onReset").size(), 2u);
    EXPECT_EQ(
        rig.field.Lines({"send " + rig.field.O(rig.sensor)}),
        (std::vector<std::string>{"send " + rig.field.O(rig.sensor) + " PowerGeneric_ImpactSensorAI.onStopImpact()"}));
    EXPECT_EQ(rig.field.State(rig.stones[0].stone, kPowerCrushStoneAI), "idle");
    // The reset has already pooled this stone, so its late end must leave the pool at 3. A second
    // entry would hand the same stone to two launches.
    rig.field.SendNow(rig.crush, kCrush, "onStoneEnded", {Arg::ObjectRef(rig.stones[0].stone)});
    EXPECT_EQ(rig.field.Items(rig.crush, kCrush, "tStonePool").size(), 3u);
}

}  // namespace
