// The input manager on the real gesture layer: touch sequences, one HUD row
// a frame, reach the gesture manager of player index 0 (on touch), whose
// gestures the wrapper sends to the gesture listener on the player's user.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "player/InputManager.h"
#include "scripts/ModelNames.h"
#include "support/FlowModelHost.h"

using Arg = ScriptTestHost::Arg;
using Texts = std::vector<std::string>;

namespace {

// Gesture ids of the layer.
constexpr int kPointLaunch = 1;
constexpr int kTrailBegin = 7;
constexpr int kCameraDrag = 20;

class InputManagerGestures : public ::testing::Test {
protected:
    // Player index 0 plays as user 1, so that user is added first. The player count, game phase
    // and listener are set before the manager is enabled, and the final ClearTrace keeps this
    // preparation out of the tests' counts.
    InputManagerGestures() {
        flow.AddUser(1);
        flow.Attach(kInputManager);
        flow.Tick();
        flow.RunAs(kInputManager, [] {
            korvaGame::setCurrentPlayerCount(OVXX::N(1.0f));
            korvaGame::setGamePhase(korvaGame::kGamePhaseRunning);
            // Detections searches for this same name; the two must be changed together.
            peltoInput::setGestureListener(OVXX::S("PlayerAI"));
        });
        flow.Send(kInputManager, "onEnable", {Arg::Boolean(true)});
        flow.Tick();
        flow.ClearTrace();
    }
    void Frames(int count) {
        for (int i = 0; i < count; ++i) {
            flow.Tick();
        }
    }
    // Sends one HUD row and runs one frame. The handler takes five slots of (taps, x, y): two come
    // from the parameters and the nine zeros fill the other three, 15 numbers in all. A taps value
    // of 0 means no finger in that slot.
    void Change(float taps0, float x0, float y0, float taps1 = 0, float x1 = 0, float y1 = 0) {
        std::vector<Arg> a = {Arg::Number(taps0), Arg::Number(x0), Arg::Number(y0),
                              Arg::Number(taps1), Arg::Number(x1), Arg::Number(y1)};
        for (int i = 0; i < 9; ++i) {
            a.push_back(Arg::Number(0));
        }
        flow.Send(kInputManager, "onTouchSequenceChange", a);
        flow.Tick();
    }
    // Two rows with the finger down, one with it up, then the end. The six extra frames let
    // gestures that are sent late reach the trace before the caller counts them.
    void Tap(float x, float y) {
        flow.Send(kInputManager, "onTouchSequenceBegin");
        Change(1, x, y);
        Change(1, x, y);
        Change(0, x, y);
        flow.Send(kInputManager, "onTouchSequenceEnd");
        Frames(6);
    }
    struct Detected {
        int id;
        float x, y;
    };
    // The gestures sent to the listener, in order: id and data x, y.
    std::vector<Detected> Detections() const {
        std::vector<Detected> found;
        const std::string marker = "PlayerAI.onGestureDetected(n:0, n:";
        for (const std::string& line : flow.TraceTexts()) {
            const size_t at = line.find(marker);
            if (at == std::string::npos) {
                continue;
            }
            Detected d{};
            const std::string rest = line.substr(at + marker.size());
            // After the marker a line reads like "20, n:0.25, n:0.5", giving id 20 at (0.25, 0.5).
            // A gesture whose data does not start with two numbers yields fewer than three fields
            // and is left out, so Count does not see it either.
            if (std::sscanf(rest.c_str(), "%d, n:%f, n:%f", &d.id, &d.x, &d.y) == 3) {
                found.push_back(d);
            }
        }
        return found;
    }
    int Count(int id) const {
        int count = 0;
        for (const Detected& d : Detections()) {
            count += d.id == id ? 1 : 0;
        }
        return count;
    }

    FlowModelHost flow;
};

}  // namespace

TEST_F(InputManagerGestures, ATapLaunchesOnceAndTheNextTapsJumpIsNoDrag) {
    Tap(0.2f, 0.3f);
    EXPECT_EQ(Count(kPointLaunch), 1);
    flow.ClearTrace();
    // Far from the first: the pointer's jump must not read as a drag.
    Tap(-0.6f, -0.5f);
    // The trace was cleared after the first tap, so this 1 belongs to the second tap alone.
    EXPECT_EQ(Count(kPointLaunch), 1);
    // The pointer jumps 0.8 on each axis, so a drag that carried it would have a sum of about 1.6
    // against the limit of 0.01. A drag with almost no movement is accepted, and so is none at
    // all.
    for (const Detected& d : Detections()) {
        if (d.id == kCameraDrag) {
            EXPECT_LT(std::fabs(d.x) + std::fabs(d.y), 0.01f) << "a drag carried the jump";
        }
    }
}

TEST_F(InputManagerGestures, ATapRightAfterATrailLaunches) {
    flow.Send(kInputManager, "onTouchSequenceBegin");
    Change(1, -0.5f, -0.5f);
    // The second finger lands at 0.1 and then moves 0.2 per row while the first stays still, which
    // makes a trail.
    Change(1, -0.5f, -0.5f, 1, 0.1f, 0);
    Change(1, -0.5f, -0.5f, 1, 0.3f, 0);
    Change(1, -0.5f, -0.5f, 1, 0.5f, 0);
    // An all-zero row lifts both fingers at once.
    Change(0, 0, 0);
    flow.Send(kInputManager, "onTouchSequenceEnd");
    Frames(2);
    EXPECT_EQ(Count(kTrailBegin), 1);
    // The first finger went down and up without moving, much like a tap, yet it must not count as
    // a launch.
    EXPECT_EQ(Count(kPointLaunch), 0);
    flow.ClearTrace();
    Tap(0.6f, 0.3f);
    EXPECT_EQ(Count(kPointLaunch), 1);
}
