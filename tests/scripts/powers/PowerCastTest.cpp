// The test caster: beats on the game clock become the player model's
// sends to the power manager.

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/PowerPlayfield.h"
#include "support/TestPowerCaster.h"

namespace {

// Runs two beats through the caster and checks the sends and the target's position at 0.4, 0.6,
// 1.1, 1.5 and 2.05 s. The beats are listed out of order, yet Fire at 0.5 s has to come before
// Earth at 1 s. Earth also drags from x 2 to x 6 within one second, so x is 2.4 at 1.1 s and 4 at
// 1.5 s, and onStopTrail follows once the drag is over.
TEST(PowerCast, TwoBeatsSendThePlayersGesturesAtTheirTimes) {
    PowerPlayfield field;
    Object* finder = field.Make(0x700);
    TestPowerCaster caster(field.flow, finder, {{1.0f, "Earth", 1, 2, 3, 6, 3}, {0.5f, "Fire", 0, -1, 4}});
    caster.RunFor(0.4f);
    EXPECT_TRUE(field.Lines({"send o1792"}).empty());
    caster.RunFor(0.2f);
    EXPECT_EQ(field.Lines({"send o1792"}), (std::vector<std::string>{
                                               "send o1792 PowerManagerAI.onChangeArcaneByName(s:Fire)",
                                               "send o1792 PowerManagerAI.onFillPowersInstantly()",
                                               "send o1792 PowerManagerAI.onLaunchPower(n:0, o1792, n:1, n:0)",
                                           }));
    EXPECT_FLOAT_EQ(field.Position(finder).x, -1.0f);
    EXPECT_FLOAT_EQ(field.Position(finder).z, 4.0f);

    field.flow.ClearTrace();
    caster.RunFor(0.5f);
    EXPECT_EQ(field.Lines({"send o1792"}), (std::vector<std::string>{
                                               "send o1792 PowerManagerAI.onChangeArcaneByName(s:Earth)",
                                               "send o1792 PowerManagerAI.onFillPowersInstantly()",
                                               "send o1792 PowerManagerAI.onAskForLaunch(n:1)",
                                               "send o1792 PowerManagerAI.onLaunchPower(n:1, o1792, n:1, n:0)",
                                           }));
    // The drag moves the target: half-way after half a second, then its
    // end one second after the launch.
    EXPECT_NEAR(field.Position(finder).x, 2.4f, 0.1f);
    caster.RunFor(0.4f);
    EXPECT_NEAR(field.Position(finder).x, 4.0f, 0.1f);
    // Cleared so that the end of the drag is the only send left to find.
    field.flow.ClearTrace();
    caster.RunFor(0.55f);
    EXPECT_EQ(field.Lines({"send o1792"}), (std::vector<std::string>{"send o1792 PowerManagerAI.onStopTrail()"}));
    EXPECT_FLOAT_EQ(field.Position(finder).x, 6.0f);
    EXPECT_TRUE(caster.Done());
}

// A wrong beat is reported by the constructor as a non-fatal failure, before any time has run. The
// macro catches that failure, so this test passes only if it is raised with the given words.
TEST(PowerCast, ABeatOutsideTheGameFailsTheTestThatWroteIt) {
    PowerPlayfield field;
    Object* finder = field.Make(0x700);
    EXPECT_NONFATAL_FAILURE(TestPowerCaster(field.flow, finder, {{0, "Fyre", 0, 0, 0}}), "unknown arcane");
    EXPECT_NONFATAL_FAILURE(TestPowerCaster(field.flow, finder, {{0, "Air", 3, 0, 0}}), "is not 0, 1 or 2");
    // An empty list is valid: the caster is done and has sent nothing.
    TestPowerCaster caster(field.flow, finder, {});
    caster.RunFor(0.1f);
    EXPECT_TRUE(caster.Done());
    EXPECT_TRUE(field.Lines({"send o1792"}).empty());
}

}  // namespace
