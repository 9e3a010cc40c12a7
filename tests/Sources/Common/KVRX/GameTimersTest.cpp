// The game's time counters as the game phases drive them, on the test
// bed's frame clock.

#include <gtest/gtest.h>

#include "Common/KVRX/GameTimers.h"
#include "Common/KVRX/KorvaGameContext.h"
#include "Sources/support/FrameworkTestBed.h"

namespace {

using Context = KorvaGameContext;

struct Stay {
    i32 phase;
    float seconds;
};

struct Readings {
    float inGame;
    float cutScene;
    float miniGame;
};

// Starts at 100 s on the clock; each stay enters its phase, then the clock
// moves on by its seconds.
Readings RunPhases(FrameworkTestBed& bed, const std::vector<Stay>& stays) {
    // Starting away from zero shows up a counter that reports the clock itself and not the time
    // passed since it started.
    float clock = 100.0f;
    bed.SetClock(clock, 0.0f);
    GameTimers timers;
    for (const Stay& stay : stays) {
        // The phase changes before the clock moves, so the seconds of a stay belong to the phase
        // just entered.
        timers.OnGamePhaseChanged(static_cast<u32>(stay.phase));
        clock += stay.seconds;
        bed.SetClock(clock, stay.seconds);
    }
    // Read with no closing phase change, so a counter still running has to include the last stay.
    return {timers.GetElapsedInGameTime(), timers.GetElapsedCutSceneTime(), timers.GetElapsedMiniGameTime()};
}

}  // namespace

TEST(KorvaGameTimers, PhasesStartAndStopTheirCounters) {
    struct Case {
        const char* name;
        std::vector<Stay> stays;
        Readings expected;
    };
    const i32 running = Context::kGamePhaseRunning;
    const i32 miniGame = Context::kGamePhaseMiniGame;
    const i32 cutscene = Context::kGamePhaseCutscene;
    // Counters can overlap. A cut-scene of 2 s followed by a mini-game of 3 s gives 5 in-game, 5
    // cut-scene and 3 mini-game, because entering one does not stop the other. Returning to
    // running stops the cut-scene counter at 5. A pause of 6 s adds nothing, so 4 + 1 gives 5,
    // while menu, loading and an unknown phase let in-game time run on to 10. Game over stops all
    // three, so its 8 s are not counted.
    const Case cases[] = {
        {"no phase yet", {}, {0, 0, 0}},
        {"menu first", {{Context::kGamePhaseMenu, 7}}, {0, 0, 0}},
        {"running, cut-scene, running", {{running, 10}, {cutscene, 5}, {running, 10}}, {25, 5, 0}},
        {"mini-game from a cut-scene", {{cutscene, 2}, {miniGame, 3}}, {5, 5, 3}},
        {"cut-scene from a mini-game", {{miniGame, 3}, {cutscene, 2}}, {5, 2, 5}},
        {"menu from running", {{running, 4}, {Context::kGamePhaseMenu, 6}}, {10, 0, 0}},
        {"loading from running", {{running, 4}, {Context::kGamePhaseLoading, 6}}, {10, 0, 0}},
        {"unknown phase from running", {{running, 4}, {9, 6}}, {10, 0, 0}},
        {"paused, then running", {{running, 4}, {Context::kGamePhasePaused, 6}, {running, 1}}, {5, 0, 0}},
        {"game over from a cut-scene in a mini-game",
         {{cutscene, 1}, {miniGame, 2}, {Context::kGamePhaseGameOver, 8}},
         {3, 3, 2}},
        {"running twice", {{running, 4}, {running, 4}}, {8, 0, 0}},
    };
    FrameworkTestBed bed;
    for (const Case& c : cases) {
        const Readings readings = RunPhases(bed, c.stays);
        EXPECT_FLOAT_EQ(readings.inGame, c.expected.inGame) << c.name;
        EXPECT_FLOAT_EQ(readings.cutScene, c.expected.cutScene) << c.name;
        EXPECT_FLOAT_EQ(readings.miniGame, c.expected.miniGame) << c.name;
    }
    // In-game time less the cut-scenes.
    const Readings played = RunPhases(bed, {{running, 10}, {cutscene, 5}, {running, 10}});
    EXPECT_FLOAT_EQ(played.inGame - played.cutScene, 20.0f);
}
