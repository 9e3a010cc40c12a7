// The player model's keyboard control: held direction keys turn the camera
// each frame, key-downs and key-ups map to gestures and power actions.

#include <gtest/gtest.h>

#include <cstdio>

#include "PlayerTestHost.h"

using namespace player_test;

namespace {

// Takes the constant itself, so callers read it at run time, after the plug-in has been bound.
std::string D(const Value& constant) {
    char text[32];
    std::snprintf(text, sizeof text, "n:%g", static_cast<double>(constant.GetNumber()));
    return text;
}

// The event by which the player sends a gesture to itself. It is queued, so its effect on other
// models shows only after a later flush or tick.
std::string Self(const Value& gesture, const std::string& rest = "") {
    return "send u1 PlayerAI.onGestureDetected(n:0, " + D(gesture) + rest + ")";
}

void Down(PlayerTestHost& host, const Arg& key) {
    host.Send("onPlayerKeyboardKeyDown", {key});
}
void Up(PlayerTestHost& host, const Arg& key) {
    host.Send("onPlayerKeyboardKeyUp", {key});
}

// "PM" and "P" stand for the player object's power manager and the object.
Texts Expand(PlayerTestHost& host, const char* line) {
    // A null line means that no event is expected, which lets the tables write nullptr for a
    // silent state.
    if (line == nullptr) {
        return {};
    }
    std::string text = line;
    const std::string po = host.PO();
    // Each non-null line must contain "PM": replace throws when find comes back empty-handed. Only
    // the first occurrence is expanded, which is enough for a single event.
    text.replace(text.find("PM"), 2, po + " PowerManagerAI");
    // Searched after the first replacement, as that one shifts the positions. The offset of 2
    // skips the comma and the space, so just the letter P is replaced.
    const size_t p = text.find(", P,");
    if (p != std::string::npos) {
        text.replace(p + 2, 1, po);
    }
    return {text};
}

}  // namespace

// The held keys are summed into one direction. Key 3 counts as dx 1 and arrives as -1, and key 16
// the other way round. With 16, 32 and 31 held, the horizontal pair cancels and 0, -1 is left.
// Opposite keys such as 25 and 18 give 0, 0, which is still sent.
TEST(PlayerAIKeys, HeldDirectionKeysTurnTheCameraEachFrame) {
    const struct {
        std::vector<float> keys;
        const char* camera;  // the camera takes -dx, dy
    } rows[] = {
        {{25}, "n:0, n:1"},          {{22}, "n:0, n:1"},  {{30}, "n:0, n:1"},     {{18}, "n:0, n:-1"},
        {{31}, "n:0, n:-1"},         {{16}, "n:1, n:0"},  {{0}, "n:1, n:0"},      {{33}, "n:1, n:0"},
        {{3}, "n:-1, n:0"},          {{32}, "n:-1, n:0"}, {{25, 18}, "n:0, n:0"}, {{25, 3}, "n:-1, n:1"},
        {{16, 32, 31}, "n:0, n:-1"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.camera);
        PlayerTestHost host;
        host.Start();
        for (const float key : row.keys) {
            Down(host, Arg::Number(key));
        }
        EXPECT_EQ(host.Keys(), row.keys.size());
        // Drops whatever the key presses traced, so that only the frames below are counted.
        host.flow.ClearTrace();
        // Each frame's rotation gesture reaches the camera at the next
        // frame's flush.
        host.flow.Tick();
        host.flow.Tick();
        host.flow.Tick();
        const std::string line = host.O(host.cameraObject) + " CameraController.onPlayerInput(" + row.camera + ")";
        // Three ticks give two events, because the gesture made in the third frame is still
        // waiting in the queue.
        EXPECT_EQ(host.Events("CameraController"), (Texts{"send " + line, "send " + line}));
    }
}

TEST(PlayerAIKeys, NoRotationOutsideTheRunningPhaseOrWithoutKeys) {
    PlayerTestHost host;
    host.Start();
    host.flow.Tick();
    host.flow.Tick();
    EXPECT_TRUE(host.Events("CameraController").empty());
    // Pressed while the game still runs, so the key is really held. The silence that follows then
    // comes from the phase and not from an empty key table.
    Down(host, Arg::Number(25));
    host.phase = korvaGame::kGamePhaseMiniGame.GetNumber();
    host.flow.Tick();
    host.flow.Tick();
    EXPECT_TRUE(host.Events("CameraController").empty());
}

// Accepted keys must be exact numbers: the text "15" is not converted, 15.5 is not cut to 15, and
// nil is ignored like the unknown key 99.
TEST(PlayerAIKeys, KeyDownTable) {
    const auto pm = [](PlayerTestHost& host, const std::string& rest) {
        return "send " + host.PO() + " PowerManagerAI." + rest;
    };
    const struct {
        Arg key;
        // A function instead of a fixed list, since the expected text names the player object and
        // reads constants that are available only once the row's host exists.
        std::function<Texts(PlayerTestHost&)> events;
    } rows[] = {
        {Arg::Number(15), [](PlayerTestHost&) { return Texts{"send u0 MainAI.onGamePause(n:1)"}; }},
        {Arg::Number(34), [](PlayerTestHost&) { return Texts{"send u0 MainAI.onGamePause(n:1)"}; }},
        {Arg::Number(17), [](PlayerTestHost&) { return Texts{Self(korvaConstants::kGestureSpinCamera)}; }},
        {Arg::Number(26), [](PlayerTestHost&) { return Texts{Self(korvaConstants::kGestureArcaneNext)}; }},
        {Arg::Number(57), [&](PlayerTestHost& h) { return Texts{pm(h, "onChangeArcaneByNumber(n:0)")}; }},
        {Arg::Number(58), [&](PlayerTestHost& h) { return Texts{pm(h, "onChangeArcaneByNumber(n:1)")}; }},
        {Arg::Number(99), [](PlayerTestHost&) { return Texts{}; }},
        {Arg::Text("15"), [](PlayerTestHost&) { return Texts{}; }},
        {Arg::Number(15.5f), [](PlayerTestHost&) { return Texts{}; }},
        {Arg::Nil(), [](PlayerTestHost&) { return Texts{}; }},
    };
    for (const auto& row : rows) {
        PlayerTestHost host;
        SCOPED_TRACE(row.key.kind == Arg::kNumber ? std::to_string(row.key.number) : row.key.text);
        host.Start();
        host.Send("onPlayerKeyboardKeyDown", {row.key});
        // Only the key-down's own sends: the self-sent gestures are not
        // followed further here.
        Texts sent;
        for (const std::string& line : host.Events()) {
            if (line.rfind("send u0 MainAI", 0) == 0 || line.find("PlayerAI.") != std::string::npos ||
                line.find("onChangeArcaneByNumber") != std::string::npos) {
                sent.push_back(line);
            }
        }
        EXPECT_EQ(sent, row.events(host));
        // These keys act once on the press. None may stay in the table of held keys, where only
        // the direction keys and the ultimate key belong.
        EXPECT_EQ(host.Keys(), 0u);
    }
}

// Key 36 is driven by the ultimate's state. Pressing it asks for a launch in the default state and
// answers the quick-time event in that state. Releasing it cancels while locking and launches,
// with direction 0, 1, once locked. The running and cooldown states ignore both.
TEST(PlayerAIKeys, UltimateKeyFollowsThePowerState) {
    using namespace korvaGame;
    // Package constants are bound with the plug-in: the rows hold them by
    // address.
    // What reaches the power manager once the self-sent gesture is
    // delivered.
    const struct {
        const Value* state;
        const char* down;
        bool heldAfterDown;
        const char* up;
    } rows[] = {
        {&kPowerDirStateDefault, "now PM.onAskForLaunch(n:2)", true, nullptr},
        {&kPowerDirStateLocking, nullptr, false, "send PM.onCancelUlti()"},
        {&kPowerDirStateLocked, nullptr, false, "now PM.onLaunchPower(n:2, P, n:0, n:1)"},
        {&kPowerDirStateRunningQTE, "send PM.onQTEInput()", false, nullptr},
        {&kPowerDirStateRunning, nullptr, false, nullptr},
        {&kPowerDirStateCooldown, nullptr, false, nullptr},
    };
    for (const auto& row : rows) {
        PlayerTestHost host;
        SCOPED_TRACE(row.state->GetNumber());
        host.Start();
        // Set after the start and left unchanged for both halves, so press and release are judged
        // in the same state.
        host.ultiState = row.state->GetNumber();
        Down(host, Arg::Number(36));
        // The press may only queue a gesture to the player itself. The flush delivers it, and only
        // then does the power manager's event appear in the trace.
        host.flow.Flush();
        EXPECT_EQ(host.Events("PowerManagerAI"), Expand(host, row.down));
        EXPECT_EQ(host.Keys(), row.heldAfterDown ? 1u : 0u);
        char logged[64];
        std::snprintf(logged, sizeof logged, "[POWERS] nCurrentArcaneNum = 0 and kPowerState = %g",
                      static_cast<double>(row.state->GetNumber()));
        // Expected in every row, including those where the press does nothing, so the state is
        // logged before it is known whether the key has an effect.
        EXPECT_TRUE(host.Logged(logged));

        // Up: a held "36" leaves only on a launch or a cancel.
        host.flow.RunAs(
            kPlayer,
            [] { OVXX::hashtable.add(PlayerAI().GetVariable(OVXX::S("htPressedKeys")), OVXX::S("36"), OVXX::B(true)); },
            host.users[1]);
        // The key is put in by hand because only the default state keeps it after the press. There
        // the entry already exists and the count stays 1. Clearing the trace separates the release
        // from the press.
        host.flow.ClearTrace();
        Up(host, Arg::Number(36));
        host.flow.Flush();
        EXPECT_EQ(host.Events("PowerManagerAI"), Expand(host, row.up));
        // A release that sends nothing leaves the key held, so the count is tied to whether the
        // row expects an event.
        EXPECT_EQ(host.Keys(), row.up ? 0u : 1u);
    }
}

// Releases are honoured in a pause but presses are not. If the release were ignored, key 25 would
// stay held and go on turning the camera after the pause with no finger on it.
TEST(PlayerAIKeys, DirectionKeyReleasedInAPauseIsRemoved) {
    PlayerTestHost host;
    host.Start();
    Down(host, Arg::Number(25));
    ASSERT_EQ(host.Keys(), 1u);
    host.phase = korvaGame::kGamePhasePaused.GetNumber();
    Up(host, Arg::Number(25));
    EXPECT_EQ(host.Keys(), 0u);
    Down(host, Arg::Number(25));
    EXPECT_EQ(host.Keys(), 0u);
    host.phase = korvaGame::kGamePhaseRunning.GetNumber();
    Down(host, Arg::Number(25));
    EXPECT_EQ(host.Keys(), 1u);
}

// One key that would be held and one that would pause the game are both refused, so the scene
// check stands in front of both kinds.
TEST(PlayerAIKeys, KeyDownsNeedAScene) {
    PlayerTestHost host;
    host.Start();
    host.hasScene = false;
    Down(host, Arg::Number(25));
    Down(host, Arg::Number(15));
    EXPECT_EQ(host.Keys(), 0u);
    EXPECT_TRUE(host.Events().empty());
}
