// The game's touch gestures, driven frame by frame through one player's
// gesture manager, and the framework's button gestures beside them.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "Common/KVRX/KorvaGestures.h"
#include "Sources/support/GestureScenario.h"
#include "support/FloatValues.h"

using namespace gesture_scenario;

namespace {

const std::string kTapped = "info: [INPUT] GestureButtonTapped: Gesture detected";
const std::string kNotTapped = "debug: [INPUT] GestureButtonTapped: Gesture NOT detected";
const std::string kLaunch = "debug: [INPUT] GesturePowerPunctualLaunchTapped::CheckGesture(). return=1.";

std::string DetectedLine(u32 id) {
    return "info: [INPUT] GestureManager::CheckGestures(). Gesture detected for player 0: " + std::to_string(id) + ".";
}

constexpr float kInfinity = std::numeric_limits<float>::infinity();

}  // namespace

TEST(PEngineGestureTap, DetectsAShortStillTapOfTouchTwoAlone) {
    const u32 launch = kGesturePowerPointLaunch;
    const std::vector<Scenario> scenarios = {
        {"held 0.59 s", {launch},
         {{1.00f, {Down(kTouch2)}},
          {1.59f, {Up(kTouch2)}, {{0, launch}}, {kTapped, kLaunch, DetectedLine(launch)}}}},
        {"held 0.6 s", {launch},
         {{1.00f, {Down(kTouch2)}},
          {1.60f, {Up(kTouch2)}, {}, {kNotTapped}, {kTapped, DetectedLine(launch)}}}},
        {"touch 3 down in the release interval", {launch},
         {{1.00f, {Down(kTouch2)}}, {1.20f, {Up(kTouch2), Down(kTouch3)}, {}, {kTapped}, {kLaunch}}}},
        {"touch 3 up in the release interval", {launch},
         {{1.00f, {Down(kTouch3), Down(kTouch2)}}, {1.20f, {Up(kTouch2), Up(kTouch3)}, {}, {kTapped}, {kLaunch}}}},
        {"touch 3 held through the tap", {launch},
         {{0.50f, {Down(kTouch3)}}, {1.00f, {Down(kTouch2)}}, {1.20f, {Up(kTouch2)}, {{0, launch}}}}},
        {"pointer 0.06 away in x", {launch},
         {{1.00f, {Move(2.0f, 2.0f), Down(kTouch2)}}, {1.20f, {Move(2.06f, 2.0f), Up(kTouch2)}, {}, {kTapped}}}},
        {"pointer 0.06 away in y", {launch},
         {{1.00f, {Move(2.0f, 2.0f), Down(kTouch2)}}, {1.20f, {Move(2.0f, 1.94f), Up(kTouch2)}, {}, {kTapped}}}},
        {"pointer 0.05 away in both", {launch},
         {{1.00f, {Move(2.0f, 2.0f), Down(kTouch2)}}, {1.20f, {Move(2.05f, 1.95f), Up(kTouch2)}, {{0, launch}}}}},
        {"a NaN pointer", {launch},
         {{1.00f, {Move(kNaN, kNaN), Down(kTouch2)}}, {1.20f, {Up(kTouch2)}, {}, {kTapped}}}},
        {"an infinite pointer", {launch},
         {{1.00f, {Move(kInfinity, 0.0f), Down(kTouch2)}}, {1.20f, {Up(kTouch2)}, {}, {kTapped}}}},
    };
    for (const Scenario& scenario : scenarios) {
        RunScenario(scenario);
    }
}

// A down and an up between two checks: the press is never seen, so the
// press position is the last one seen (zero before any) and the tap lasts 0.
TEST(PEngineGestureTap, ADownAndUpInOneIntervalSeeOnlyTheRelease) {
    const u32 launch = kGesturePowerPointLaunch;
    const u32 pressed = 10;
    RunScenario({"at the origin, no press before", {launch, pressed},
         {{1.00f, {Down(kTouch2), Up(kTouch2)}, {{0, launch}}, {kTapped}}}});
    RunScenario({"away from the origin, no press before", {launch, pressed},
         {{1.00f, {Move(0.5f, 0.5f), Down(kTouch2), Up(kTouch2)}, {}, {kTapped}}}});
    RunScenario({"the position of an earlier press", {launch, pressed},
         {{1.00f, {Move(3.0f, 3.0f), Down(kTouch2)}, {{0, pressed}}},
          {1.20f, {Up(kTouch2)}, {{0, launch}}},
          {2.00f, {Down(kTouch2), Up(kTouch2)}, {{0, launch}}},
          {3.00f, {Move(0.0f, 0.0f), Down(kTouch2), Up(kTouch2)}, {}, {kTapped}}}});
}

TEST(PEngineGestureCameraDrag, ReportsThePointerVelocityWhileTouchZeroIsDown) {
    const u32 drag = kGestureRotateCamera;
    // -(delta / frame time) x (0.7, 0.5)
    const auto velocity = [](float dx, float dy, float dt) {
        return pEngine::Vector3{-(dx / dt) * 0.7f, -(dy / dt) * 0.5f, 0.0f};
    };
    RunScenario({"drag", {drag},
         {{1.00f, {Move(1.0f, 1.0f), Down(kTouch0)}, {{0, drag}}},
          {1.02f, {Move(1.1f, 0.9f)}, {{0, drag, velocity(1.1f - 1.0f, 0.9f - 1.0f, 1.02f - 1.0f)}}},
          {1.05f, {}, {{0, drag}}},
          {1.08f, {Move(1.0f, 1.2f)}, {{0, drag, velocity(1.0f - 1.1f, 1.2f - 0.9f, 1.08f - 1.05f)}}},
          {1.10f, {Up(kTouch0)}},
          {1.20f, {Move(5.0f, 5.0f), Down(kTouch0)}, {{0, drag}}},
          {1.22f, {Move(5.5f, 5.0f)}, {{0, drag, velocity(0.5f, 0.0f, 1.22f - 1.20f)}}}}});
    // A paused or first frame reports no motion rather than dividing by 0.
    Frame paused{1.02f, {Move(2.0f, 2.0f)}, {{0, drag}}};
    paused.frameTime = 0.0f;
    Frame notANumber{1.04f, {Move(3.0f, 3.0f)}, {{0, drag}}};
    notANumber.frameTime = kNaN;
    RunScenario({"no frame time", {drag}, {{1.00f, {Move(1.0f, 1.0f), Down(kTouch0)}, {{0, drag}}}, paused, notANumber}});
}

TEST(PEngineGestureNoButton, IsNotDetectedInACheckWhoseIntervalReleasedAButton) {
    RunScenario({"no button", {21, 6},
         {{1.00f, {}, {{0, 21}, {0, 6}}},
          {1.10f, {Down(kTouch3)}},
          {1.20f, {Up(kTouch3)}},
          {1.30f, {}, {{0, 21}, {0, 6}}},
          {1.40f, {Down(40), Up(40)}},
          {1.50f, {}, {{0, 21}, {0, 6}}}}});
}

TEST(PEngineGestureButtonHeld, DetectsOncePerHoldAfterTheThreshold) {
    const u32 held = 40;
    Scenario scenario{"held", {held},
                      {{1.00f, {Down(kTouch1)}},
                       {1.50f, {}},
                       {1.51f, {}, {{0, held}}},
                       {1.80f, {}},
                       {1.90f, {Up(kTouch1)}},
                       {2.00f, {Down(kTouch1)}},
                       {2.40f, {}},
                       {2.60f, {}, {{0, held}}},
                       {3.00f, {}}}};
    scenario.extra = {[] { return new GestureButtonHeld(0, held, kTouch1, 0.5f); }};
    RunScenario(scenario);
}

TEST(PEngineGesturePowerDir, BeginHeldAndQTESwipedFollowTheFinger) {
    const u32 begin = kGesturePowerDirBegin;
    Scenario held{"begin held", {begin},
                  {{1.00f, {Move(1.0f, 1.0f), Down(kTouch1)}},
                   {1.40f, {}},
                   {1.60f, {}, {{0, begin}}},
                   {1.70f, {}, {{0, begin}}},
                   {1.80f, {Move(1.1f, 1.0f)}},
                   {1.90f, {}},
                   {2.50f, {}, {{0, begin}}},
                   {2.60f, {Up(kTouch1)}},
                   {3.50f, {Down(kTouch1)}},
                   {4.00f, {Move(kNaN, 1.0f)}},
                   {5.00f, {}},
                   {6.00f, {}}}};
    held.extra = {[] { return new GesturePowerDirBeginHeld(0, kTouch1, 0.5f); }};
    RunScenario(held);

    const u32 swiped = kGesturePowerDirQTE;
    Frame still{1.06f, {Move(1.4f, 1.0f)}};
    still.frameTime = 0.0f;
    Scenario qte{"QTE swiped", {swiped},
                 {{1.00f, {Move(1.0f, 1.0f), Down(kTouch1)}},
                  {1.02f, {Move(1.2f, 1.0f)}, {{0, swiped}}},
                  {1.04f, {Move(1.21f, 1.0f)}},
                  still,
                  {1.08f, {Move(kNaN, 1.0f)}},
                  {1.10f, {Move(1.0f, 1.5f), Up(kTouch1)}},
                  {1.12f, {Down(kTouch1)}},
                  {1.14f, {Move(1.0f, 1.0f)}, {{0, swiped}}}}};
    qte.extra = {[] { return new GesturePowerDirQTESwiped(0, kTouch1, 5.0f); }};
    RunScenario(qte);
}
