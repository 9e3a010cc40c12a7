// The fireball launcher: pools, initialisation, launches, ends and reset.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "EngineCore/HighLevel/AI/ScriptAPISlots.h"
#include "PowerFires.h"
#include "scripts/ModelNames.h"
#include "support/PowerPlayfield.h"

namespace {

using Arg = PowerPlayfield::Arg;
using ScriptAPI::Slot;

// Checks the fireball launcher together with the balls it makes, mostly through the messages it
// traces and the contents of its script tables. Level 0 launches draw balls from a pool of two,
// while levels 1 and 2 each have a fixed ball. Launches are numbered by a counter, and the number
// travels with the ball so that its end can be reported to the power manager. Tests call Start and
// then InitPower before launching; each hop from launcher to ball by a queued message costs a
// tick, but a launch itself reaches its ball at once.
constexpr const char* kLauncher = "PowerFireballManagerAI";

class PowerFireballLauncher : public ::testing::Test {
protected:
    PowerFireballLauncher() {
        // One factory serves the three aliases. The launcher makes Level1 twice for its pool and
        // Level2 and Level3 once each for its fixed balls.
        for (const char* alias : {"PowerFireball_Level1", "PowerFireball_Level2", "PowerFireball_Level3"}) {
            field.DefineAlias(alias, [this] { return field.MakeFireball().ball; });
        }
        target = field.Make(0x600);
        field.Place(target, 10, 0, 0);
        // The id 0x500 appears in traces as o1280, the target's 0x600 as o1536.
        launcher = field.MakeWithModel(0x500, kLauncher);
    }

    // The launcher's onInit, then the balls' own.
    void Start(bool bDisableFireball = false) {
        // Has to be set before the first tick, in which the launcher's onInit runs.
        field.SetVar(launcher, kLauncher, "bDisableFireball", Arg::Boolean(bDisableFireball));
        field.flow.Tick();
        field.flow.Tick();
        pool = field.Made("PowerFireball_Level1");
        fixed = field.Made("PowerFireball_Level2");
        // Level2 comes before Level3, the order of the launcher's own table, so level n has its
        // ball at fixed[n - 1].
        for (Object* o : field.Made("PowerFireball_Level3")) {
            fixed.push_back(o);
        }
    }

    // The last three numbers are the energies per level. The one tick here lets the launcher
    // forward the settings; the balls take them in the next tick, so a test that reads a ball's
    // variables must tick again.
    void InitPower() {
        field.Send(launcher, kLauncher, "onInitPower",
                   {Arg::Text("Fireball"), Arg::ObjectRef(field.powerManager), Arg::Number(0), Arg::Number(1),
                    Arg::Number(2), Arg::Number(10), Arg::Number(20), Arg::Number(30)});
        field.flow.Tick();
    }

    // Only queues the launch. The caller ticks, which lets a test put several launches into the
    // same frame.
    void Launch(float level) {
        field.Send(launcher, kLauncher, "onLaunchPower", {Arg::Number(level), Arg::ObjectRef(target)});
    }

    // Trace lines of one handler on the balls, in order, whether queued (send) or immediate (now).
    // The ball's model name and the opening bracket are part of the search, so the launcher's
    // handlers of the same name do not match.
    std::vector<std::string> Filter(const std::string& handler) {
        std::vector<std::string> lines;
        for (const std::string& line : field.flow.TraceTexts()) {
            if (line.find(std::string(kPowerFireballAI) + "." + handler + "(") != std::string::npos) {
                lines.push_back(line);
            }
        }
        return lines;
    }

    // The ends reported to the power manager, which is o2304 in traces.
    std::vector<std::string> EndPowers() { return field.Lines({"send o2304 PowerManagerAI.onEndPower"}); }

    PowerPlayfield field;
    Object* target = nullptr;
    Object* launcher = nullptr;
    // Filled by Start; empty before it.
    std::vector<Object*> pool;
    std::vector<Object*> fixed;
};

TEST_F(PowerFireballLauncher, InitBuildsThePoolsAndForwardsTheSettings) {
    Start();
    ASSERT_EQ(pool.size(), 2u);
    ASSERT_EQ(fixed.size(), 2u);
    EXPECT_EQ(field.Items(launcher, kLauncher, "tFireballPoolLevel1"),
              (std::vector<std::string>{field.O(pool[0]), field.O(pool[1])}));
    EXPECT_EQ(field.Items(launcher, kLauncher, "tFireballTableFromLevel2"),
              (std::vector<std::string>{field.O(fixed[0]), field.O(fixed[1])}));
    field.flow.ClearTrace();
    InitPower();
    std::vector<std::string> expected;
    for (Object* o : {pool[0], pool[1], fixed[0], fixed[1]}) {
        // The launcher adds itself (o1280) after the name, ahead of the power manager, and appends
        // a closing 1 to the numbers it was given.
        expected.push_back("send " + field.O(o) + " PowerFireballAI.onInitPower(s:Fireball, o1280, o2304, n:0, n:1, " +
                           "n:2, n:10, n:20, n:30, n:1)");
    }
    EXPECT_EQ(Filter("onInitPower"), expected);
    // The messages checked above were only queued for the balls; this tick has them handled.
    field.flow.Tick();
    EXPECT_EQ(field.Items(pool[0], kPowerFireballAI, "tEnergyPerLevel"),
              (std::vector<std::string>{"n:10", "n:20", "n:30"}));
    EXPECT_EQ(field.Var(fixed[1], kPowerFireballAI, "hFireballManager"), "o:1280");

    // The mini-game settings reach the pool balls only; texts land as numbers.
    field.flow.ClearTrace();
    field.Send(launcher, kLauncher, "onInitMiniGamePower", {Arg::Text("2.5"), Arg::Text("0.75")});
    field.flow.Tick();
    // A second tick, since the settings go to the launcher first and from there to the balls.
    field.flow.Tick();
    EXPECT_EQ(
        Filter("onInitMiniGamePower"),
        (std::vector<std::string>{"send " + field.O(pool[0]) + " PowerFireballAI.onInitMiniGamePower(s:2.5, s:0.75)",
                                  "send " + field.O(pool[1]) + " PowerFireballAI.onInitMiniGamePower(s:2.5, s:0.75)"}));
    EXPECT_FLOAT_EQ(field.Number(pool[1], kPowerFireballAI, "coeffParabole"), 2.5f);
    EXPECT_FLOAT_EQ(field.Number(pool[1], kPowerFireballAI, "coeffminigamespeed"), 0.75f);
    // A fixed ball is not sent the settings and keeps the 0.5 it had.
    EXPECT_FLOAT_EQ(field.Number(fixed[0], kPowerFireballAI, "coeffminigamespeed"), 0.5f);
}

TEST_F(PowerFireballLauncher, AnEmptyPoolDropsTheLaunchUntilABallComesBack) {
    Start();
    InitPower();
    field.flow.ClearTrace();
    // Three launches in one frame against two balls: the first two take balls 0 and 1 with numbers
    // 1 and 2, the third finds the pool empty. It logs a warning and uses up no number, so the
    // counter stays at 2.
    Launch(0);
    Launch(0);
    Launch(0);
    field.flow.Tick();
    const std::string b0 = field.O(pool[0]);
    const std::string b1 = field.O(pool[1]);
    EXPECT_EQ(Filter("onLaunchPower"),
              (std::vector<std::string>{"now " + b0 + " PowerFireballAI.onLaunchPower(n:0, o1536, n:1)",
                                        "now " + b1 + " PowerFireballAI.onLaunchPower(n:0, o1536, n:2)"}));
    EXPECT_EQ(
        field.Log(1),
        (std::vector<std::string>{"PowerFireballManagerAI.onLaunchPower: no more fireball available in the pool"}));
    EXPECT_EQ(field.Number(launcher, kLauncher, "nPowerCount"), 2.0f);
    EXPECT_EQ(field.HashSize(launcher, kLauncher, "htActiveFireballs"), 2);

    field.flow.ClearTrace();
    // An end names its ball by its id as text; 0x1000 is the first ball made, pool[0].
    field.Send(launcher, kLauncher, "onEndFireball", {Arg::Text(PowerPlayfield::IDString(0x1000))});
    field.flow.Tick();
    // The end carries the number of the launch it ends.
    EXPECT_EQ(EndPowers(), (std::vector<std::string>{"send o2304 PowerManagerAI.onEndPower(s:Fireball, n:1)"}));
    // The returned ball is the only one free, so it flies again. Its number is 3 because an end
    // does not lower the counter.
    Launch(0);
    field.flow.Tick();
    EXPECT_EQ(Filter("onLaunchPower"),
              (std::vector<std::string>{"now " + b0 + " PowerFireballAI.onLaunchPower(n:0, o1536, n:3)"}));
}

TEST_F(PowerFireballLauncher, LevelsPickTheirBallOrAreDropped) {
    Start();
    InitPower();
    struct Row {
        const char* name;
        float level;
        // Index into fixed.
        int ball;  // -1: dropped
        size_t warnings;
    };
    // Level 1 uses fixed ball 0 and level 2 fixed ball 1. Level 3 is a valid level whose index 2
    // is past the table, so it is dropped without a warning, unlike values that are no usable
    // level at all.
    const Row rows[] = {
        {"level 1: fixed ball 0", 1, 0, 0},
        {"level 2: fixed ball 1", 2, 1, 0},
        {"level 3 with two fixed balls: silent drop", 3, -1, 0},
        {"NaN", NAN, -1, 1},
        {"0.5", 0.5f, -1, 1},
        {"-1", -1, -1, 1},
        {"1e9", 1e9f, -1, 1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        field.flow.ClearTrace();
        field.ClearLog();
        // The counter runs on from row to row, so each row is compared with the value before its
        // own launch.
        const float before = field.Number(launcher, kLauncher, "nPowerCount");
        Launch(row.level);
        field.flow.Tick();
        const std::vector<std::string> launches = Filter("onLaunchPower");
        if (row.ball < 0) {
            EXPECT_TRUE(launches.empty());
            EXPECT_EQ(field.Number(launcher, kLauncher, "nPowerCount"), before);
        } else {
            // Guards the access to launches[0] below.
            ASSERT_EQ(launches.size(), 1u);
            EXPECT_EQ(launches[0].rfind("now " + field.O(fixed[row.ball]) + " ", 0), 0u) << launches[0];
            EXPECT_EQ(field.Number(launcher, kLauncher, "nPowerCount"), before + 1);
        }
        EXPECT_EQ(field.Log(1).size(), row.warnings);
    }
    // The mini-game throw: level 0 and the counter unchanged.
    field.flow.ClearTrace();
    const float count = field.Number(launcher, kLauncher, "nPowerCount");
    field.Send(launcher, kLauncher, "onLaunchMiniGamePower", {Arg::ObjectRef(target)});
    field.flow.Tick();
    char text[64];
    // The two launches that succeeded left the counter at 2, so the throw carries n:2. The %g
    // format prints it without decimals, as the trace does.
    std::snprintf(text, sizeof text, " PowerFireballAI.onLaunchPower(n:0, o1536, n:%g)", count);
    EXPECT_EQ(Filter("onLaunchPower"), (std::vector<std::string>{"now " + field.O(pool[0]) + text}));
    EXPECT_EQ(field.Number(launcher, kLauncher, "nPowerCount"), count);
}

TEST_F(PowerFireballLauncher, DisabledBallsSleepInThePoolAndWakeForTheirLaunch) {
    Start(true);
    field.flow.TraceSlots({Slot::object_setSuspended});
    InitPower();
    // The settings have been sent but not yet handled by the balls. The suspend calls come one
    // tick later, so the balls are still awake to receive them.
    EXPECT_TRUE(field.Lines({"call object.setSuspended"}).empty());
    field.flow.Tick();
    std::vector<std::string> suspended;
    for (Object* o : {pool[0], pool[1], fixed[0], fixed[1]}) {
        suspended.push_back("call object.setSuspended(" + field.O(o) + ", b:1, b:0)");
    }
    EXPECT_EQ(field.Lines({"call object.setSuspended"}), suspended);

    field.flow.ClearTrace();
    Launch(0);
    field.flow.Tick();
    // Only the ball that is launched wakes; the other three make no call.
    EXPECT_EQ(field.Lines({"call object.setSuspended"}),
              (std::vector<std::string>{"call object.setSuspended(" + field.O(pool[0]) + ", b:0, b:0)"}));
    const std::vector<std::string> messages = field.Log(0);
    ASSERT_FALSE(messages.empty());
    EXPECT_EQ(messages.back().rfind("Fireball active: ", 0), 0u) << messages.back();

    field.flow.ClearTrace();
    field.Send(launcher, kLauncher, "onEndFireball", {Arg::Text(PowerPlayfield::IDString(0x1000))});
    field.flow.Tick();
    // The end puts the ball back to sleep together with its return to the pool.
    EXPECT_EQ(field.Lines({"call object.setSuspended"}),
              (std::vector<std::string>{"call object.setSuspended(" + field.O(pool[0]) + ", b:1, b:0)"}));
}

TEST_F(PowerFireballLauncher, ResetReturnsActiveBallsAndLaterEndsAreOnlyReported) {
    Start();
    InitPower();
    Launch(0);
    Launch(0);
    Launch(1);
    field.flow.Tick();
    // Three balls are in flight, but the table of active balls holds only those from the pool; the
    // level 1 ball is not in it.
    EXPECT_EQ(field.HashSize(launcher, kLauncher, "htActiveFireballs"), 2);
    field.flow.ClearTrace();
    field.Send(launcher, kLauncher, "onReset");
    field.flow.Tick();
    // The reset goes to all four balls, pool first, including fixed[1], which was not launched.
    EXPECT_EQ(Filter("onReset"), (std::vector<std::string>{
                                     "send " + field.O(pool[0]) + " PowerFireballAI.onReset()",
                                     "send " + field.O(pool[1]) + " PowerFireballAI.onReset()",
                                     "send " + field.O(fixed[0]) + " PowerFireballAI.onReset()",
                                     "send " + field.O(fixed[1]) + " PowerFireballAI.onReset()",
                                 }));
    EXPECT_EQ(field.Number(launcher, kLauncher, "nPowerCount"), 0.0f);
    // The launcher refills its pool in the same tick, before the balls have reported their ends.
    // Those ends arrive below with their old numbers although the counter is already 0.
    EXPECT_EQ(field.Items(launcher, kLauncher, "tFireballPoolLevel1"),
              (std::vector<std::string>{field.O(pool[0]), field.O(pool[1])}));
    EXPECT_EQ(field.HashSize(launcher, kLauncher, "htActiveFireballs"), 0);
    // The three balls in flight report their ends, each with its launch.
    field.flow.RunFor(0.1f);
    EXPECT_EQ(EndPowers(), (std::vector<std::string>{"send o2304 PowerManagerAI.onEndPower(s:Fireball, n:1)",
                                                     "send o2304 PowerManagerAI.onEndPower(s:Fireball, n:2)",
                                                     "send o2304 PowerManagerAI.onEndPower(s:Fireball, n:3)"}));

    // A later end for a returned ball is reported and returns nothing twice.
    field.flow.ClearTrace();
    field.Send(launcher, kLauncher, "onEndFireball", {Arg::Text(PowerPlayfield::IDString(0x1000))});
    field.Send(launcher, kLauncher, "onEndFireball", {Arg::Text("nothing")});
    field.flow.Tick();
    // Neither id belongs to an active ball, so there is no launch number to give and both ends
    // carry 0.
    EXPECT_EQ(EndPowers(), (std::vector<std::string>{"send o2304 PowerManagerAI.onEndPower(s:Fireball, n:0)",
                                                     "send o2304 PowerManagerAI.onEndPower(s:Fireball, n:0)"}));
    // Still two: a second entry for the same ball would let two launches take it at once.
    EXPECT_EQ(field.Items(launcher, kLauncher, "tFireballPoolLevel1").size(), 2u);
}

// The game's restart resets the launcher. A ball that exploded lies where
// it hit, shown, back in the pool: its blast and the last of its trail burn
// on until the reset puts them out, as it does those of a ball in flight.
TEST_F(PowerFireballLauncher, RestartPutsOutTheFiresOfBallsBackInThePool) {
    Start();
    InitPower();
    // Switched on before the first launch, so that the effects started by it are in the trace.
    power_fires::TraceEffects(field);
    Launch(0);
    field.flow.Tick();
    // Makes the ball's hit due now instead of after its flight; the two ticks that follow bring it
    // to explode.
    field.SetTimeSinceCollision(pool[0], 0);
    field.flow.Tick();
    field.flow.Tick();
    ASSERT_EQ(field.State(pool[0], kPowerFireballAI), "explode");
    Launch(1);
    field.flow.RunFor(0.5f);
    // The exploded ball came back behind pool[1], so the next level 0 launch takes pool[1] and
    // leaves the fallen ball lying.
    ASSERT_EQ(field.Items(launcher, kLauncher, "tFireballPoolLevel1"),
              (std::vector<std::string>{field.O(pool[1]), field.O(pool[0])}));
    Launch(0);
    field.flow.Tick();
    // Names the effects of a ball that still burn, impact before trail; an empty list means that
    // both are out.
    const auto burning = [this](Object* ball) {
        const PowerPlayfield::Fireball& parts = field.FireballOf(ball);
        std::vector<std::string> fires;
        for (const Object* effect : {parts.impact, parts.trail}) {
            if (power_fires::Burns(field, effect, {ball})) {
                fires.push_back(field.O(effect));
            }
        }
        return fires;
    };
    const PowerPlayfield::Fireball& fallen = field.FireballOf(pool[0]);
    // Proves that there are fires to put out, without which the checks after the reset would pass
    // for nothing. The ball in flight has only its trail, as it has not hit anything.
    ASSERT_EQ(burning(pool[0]), (std::vector<std::string>{field.O(fallen.impact), field.O(fallen.trail)}));
    ASSERT_EQ(burning(pool[1]), (std::vector<std::string>{field.O(field.FireballOf(pool[1]).trail)}));

    field.Send(launcher, kLauncher, "onReset");
    // One tick for the launcher to pass the reset on, one for the balls to act on it.
    field.flow.Tick();
    field.flow.Tick();
    for (Object* ball : {pool[0], pool[1], fixed[0], fixed[1]}) {
        EXPECT_EQ(burning(ball), std::vector<std::string>{}) << field.O(ball);
        EXPECT_EQ(field.State(ball, kPowerFireballAI), "idle") << field.O(ball);
    }
    // The fallen ball was already in the pool when the reset came and must not be added again.
    EXPECT_EQ(field.Items(launcher, kLauncher, "tFireballPoolLevel1").size(), 2u);
}

// Built without the fixture, which defines all three aliases. Here only Level1 makes a ball, so
// the pool is complete, the table of fixed balls stays empty and each alias that gave nothing is
// logged once, in level order.
TEST(PowerFireballLauncherData, AnAliasThatMakesNothingIsLoggedAndLeftOut) {
    PowerPlayfield field;
    field.DefineAlias("PowerFireball_Level1", [&field] { return field.MakeFireball().ball; });
    Object* launcher = field.MakeWithModel(0x500, kLauncher);
    field.flow.Tick();
    EXPECT_EQ(field.Items(launcher, kLauncher, "tFireballPoolLevel1").size(), 2u);
    EXPECT_TRUE(field.Items(launcher, kLauncher, "tFireballTableFromLevel2").empty());
    EXPECT_EQ(field.Log(1), (std::vector<std::string>{
                                "PowerFireballManagerAI.onInit: cannot create the fireball PowerFireball_Level2",
                                "PowerFireballManagerAI.onInit: cannot create the fireball PowerFireball_Level3"}));
}

}  // namespace
