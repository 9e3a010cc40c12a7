// The player model's gesture dispatch: the filters in front of it, every
// row of the dispatch, point launches and the select mode.

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>

#include "PlayerTestHost.h"

using namespace player_test;

namespace {

// "PM" stands for the player object's power manager, "P" for the player
// object, "CAM" for the camera, "SM" for the scene manager.
Texts Expand(PlayerTestHost& host, const Texts& lines, Object* sceneManager = nullptr) {
    // The replacements run in a fixed order, and "PM." goes first. "now PM.onLaunchPower(n:0, P,
    // nil, nil)" ends up with the player object's name both before PowerManagerAI and as the
    // second argument.
    Texts out;
    for (std::string line : lines) {
        // Replaces every occurrence in the line. The search goes on behind the inserted text, so a
        // replacement that contained its own placeholder could not loop forever.
        const auto swap = [&line](const std::string& from, const std::string& to) {
            for (size_t at = line.find(from); at != std::string::npos; at = line.find(from, at + to.size())) {
                line.replace(at, from.size(), to);
            }
        };
        swap("PM.", host.PO() + " PowerManagerAI.");
        swap("CAM ", host.O(host.cameraObject) + " ");
        // Without a scene manager "SM " stays as written, so a row that uses it would fail to
        // match instead of naming a wrong object.
        if (sceneManager != nullptr) {
            swap("SM ", host.O(sceneManager) + " ");
        }
        // A lone P is found by its neighbours: right after the opening bracket, or between two
        // commas. A P as the last of several arguments would match neither pattern and stay
        // unexpanded.
        swap("(P", "(" + host.PO());
        swap(", P,", ", " + host.PO() + ",");
        out.push_back(line);
    }
    return out;
}

// Writes a number as the trace does. %g keeps six significant digits and drops trailing zeros, so
// 2.0f gives "n:2" and 0.2f gives "n:0.2" despite its float rounding.
std::string N(float value) {
    char text[32];
    std::snprintf(text, sizeof text, "n:%g", static_cast<double>(value));
    return text;
}

// A gesture's events but the cursor's and the power manager's replies.
Texts Dispatched(PlayerTestHost& host) {
    Texts lines;
    for (const std::string& line : host.Events()) {
        // The match is on the full handler name, so other cursor events such as onPonctualEffect
        // stay in the list and can be expected by a test.
        if (line.find("InGameCursorAI.onSetHUDCursorPosition") == std::string::npos) {
            lines.push_back(line);
        }
    }
    return lines;
}

}  // namespace

// Each row sends one gesture to a freshly started player and compares the complete list of events.
// A rotation of 2, 3 reaches the camera as -2, 3, because x is negated on the way. An empty list
// claims that the gesture sends nothing at all in the running phase.
TEST(PlayerAIGestures, EveryRowOfTheDispatch) {
    using namespace korvaConstants;
    const struct {
        // An address instead of a copy, since the package constants get their values when the
        // plug-in is bound. It is read below only after the row's host exists. Null selects the id
        // 999.
        const Value* gesture;
        float x, y;
        Texts events;
    } rows[] = {
        {&kGestureRotateCamera, 2, 3, {"send CAM CameraController.onPlayerInput(n:-2, n:3)"}},
        {&kGestureSpinCamera, 0, 0, {"send CAM CameraController.onSpinCamera(n:0.2)"}},
        {&kGesturePause, 0, 0, {"send u0 MainAI.onGamePause(n:1)"}},
        {&kGesturePowerMiniGame, 0, 0, {}},
        {&kGesturePowerPointLaunch, 0, 0, {"now PM.onLaunchPower(n:0, P, nil, nil)"}},
        {&kGesturePowerDirBegin, 0, 0, {"now PM.onAskForLaunch(n:2)"}},
        {&kGesturePowerDirCancel, 0, 0, {"send PM.onCancelUlti()"}},
        {&kGesturePowerDirLaunch, 0.5f, 1, {"now PM.onLaunchPower(n:2, P, n:0.5, n:1)"}},
        {&kGesturePowerTrailBegin, 0, 0, {"now PM.onAskForLaunch(n:1)"}},
        {&kGesturePowerTrailLaunch, 4, 4, {"now PM.onLaunchPower(n:1, P, nil, nil)"}},
        {&kGesturePowerTrailEnd, 0, 0, {"send PM.onStopTrail()"}},
        {&kGestureArcanePrevious, 0, 0, {"send PM.onChangeArcane(b:0)"}},
        {&kGestureArcaneNext, 0, 0, {"send PM.onChangeArcane(b:1)"}},
        {&kGestureArcane1, 0, 0, {"now PM.onChangeArcaneByNumber(n:0)"}},
        {&kGestureArcane2, 0, 0, {"now PM.onChangeArcaneByNumber(n:1)"}},
        {&kGesturePowerDirQTE, 0, 0, {"send PM.onQTEInput()"}},
        {&kGestureArcaneFire, 0, 0, {"send PM.onChangeArcaneByName(s:Fire)"}},
        {&kGestureArcaneWater, 0, 0, {"send PM.onChangeArcaneByName(s:Water)"}},
        {&kGestureArcaneEarth, 0, 0, {"send PM.onChangeArcaneByName(s:Earth)"}},
        {&kGestureArcaneAir, 0, 0, {"send PM.onChangeArcaneByName(s:Air)"}},
        {&kGestureCheatReload, 0, 0, {"send PM.onFillPowersInstantly()"}},
        {&kGestureDebug, 0, 0, {"send u0 DebugConsoleAI.onSwitchPrintConsole()"}},
        {&kGestureLaunchMinigame, 0, 0, {"send SM BoatMiniGameAI.onButtonPressed()"}},
        {&kGestureStart, 0, 0, {}},
        {nullptr, 0, 0, {}},  // an id no row names
    };
    for (const auto& row : rows) {
        // A new host for each row keeps state left by one gesture, such as a changed arcane or a
        // started power, out of the next row.
        PlayerTestHost host;
        const Value gesture = row.gesture != nullptr ? *row.gesture : Value::MakeNumber(999.0f);
        SCOPED_TRACE(gesture.GetNumber());
        Object* sceneManager = host.Make(0x210);
        // Tagged before Start, because the player looks its scene manager up while it is being
        // initialised. The mini-game row needs that handle to have a receiver.
        host.Tag("SceneManager", sceneManager);
        host.Start();
        host.Gesture(gesture, row.x, row.y);
        EXPECT_EQ(Dispatched(host), Expand(host, row.events, sceneManager));
        // Checked for the silent rows and the unknown id as well: a gesture counts as input for
        // the idle time even when nothing is dispatched.
        EXPECT_EQ(host.Number("nLastInputReceivedTime"), 12.0f);
    }
}

TEST(PlayerAIGestures, CooldownAndPauseDetails) {
    PlayerTestHost host;
    host.Start();
    host.Gesture(korvaConstants::kGesturePowerCooldown);
    // The expected second argument is built from the constant at run time, so the test follows the
    // constant's value and fixes only the leading 1.
    EXPECT_EQ(Dispatched(host), Expand(host, {"send PM.onSetPowerState(n:1, " +
                                              N(korvaGame::kPowerTrailStateDefault.GetNumber()) + ")"}));
    host.Gesture(korvaConstants::kGesturePause);
    // This log line marks a pause that went through the normal dispatch.
    // MotionSensorPauseWhileDisabled relies on its absence to tell the other route apart.
    EXPECT_TRUE(host.Logged("[KINECT] Pause is send"));
}

// Of the five gestures, four must be echoed to the feedback HUD with their own id. The
// previous-arcane gesture is the exception and must produce no feedback, although its next-arcane
// counterpart does.
TEST(PlayerAIGestures, MotionSensorPlayersGetFeedback) {
    using namespace korvaConstants;
    const Value* rows[] = {&kGesturePowerDirBegin, &kGesturePowerDirCancel, &kGesturePowerDirLaunch,
                           &kGestureArcaneNext, &kGestureArcanePrevious};
    for (const Value* gesture : rows) {
        PlayerTestHost host;
        SCOPED_TRACE(gesture->GetNumber());
        host.inputType = peltoInput::kInputKinect.GetNumber();
        host.Start();
        host.Gesture(*gesture);
        const Texts feedback = host.Events("HUDKinectFeedbackAI");
        // The comparison is between addresses, which works because the rows point at the constants
        // themselves.
        EXPECT_EQ(feedback, gesture == &kGestureArcanePrevious ? Texts{}
                                                               : Texts{"send u0 HUDKinectFeedbackAI.onKinectFeedback(" +
                                                                       N(gesture->GetNumber()) + ")"});
    }
}

// Launching and stamping are checked separately because the filters differ in both. Real input
// during a demo is dropped without a stamp, and an automatic gesture may launch but does not
// stamp. The disabled, scene, phase and menu filters stop the launch yet still stamp, so a player
// who taps in a menu is not counted as idle.
TEST(PlayerAIGestures, FiltersInFrontOfTheDispatch) {
    const struct {
        const char* name;
        std::function<void(PlayerTestHost&)> setUp;
        // Nil is what a real gesture carries here; true marks one produced by the demo, which gets
        // past bDisableInputs.
        Arg automatic;
        bool launches;
        bool stamps;
    } rows[] = {
        {"plain", [](PlayerTestHost&) {}, Arg::Nil(), true, true},
        {"demo drops real input",
         [](PlayerTestHost& h) { h.flow.SetVar(kPlayer, "bDisableInputs", Arg::Boolean(true), h.users[1]); },
         Arg::Nil(), false, false},
        {"demo gesture passes unstamped",
         [](PlayerTestHost& h) { h.flow.SetVar(kPlayer, "bDisableInputs", Arg::Boolean(true), h.users[1]); },
         Arg::Boolean(true), true, false},
        {"automatic without demo", [](PlayerTestHost&) {}, Arg::Boolean(true), true, false},
        {"disabled", [](PlayerTestHost& h) { h.flow.SetVar(kPlayer, "bEnable", Arg::Boolean(false), h.users[1]); },
         Arg::Nil(), false, true},
        {"no scene", [](PlayerTestHost& h) { h.hasScene = false; }, Arg::Nil(), false, true},
        {"menu phase", [](PlayerTestHost& h) { h.phase = korvaGame::kGamePhaseMenu.GetNumber(); }, Arg::Nil(), false,
         true},
        {"paused", [](PlayerTestHost& h) { h.phase = korvaGame::kGamePhasePaused.GetNumber(); }, Arg::Nil(), false,
         true},
        {"in a menu", [](PlayerTestHost& h) { h.inMenu = true; }, Arg::Nil(), false, true},
        // The mini-game phase dispatches, but launches only in the running
        // phase.
        {"mini-game", [](PlayerTestHost& h) { h.phase = korvaGame::kGamePhaseMiniGame.GetNumber(); }, Arg::Nil(), false,
         true},
        {"boat mini-game", [](PlayerTestHost& h) { h.SetSessionBool("RunningVariables", "bBoatMiniGame", true); },
         Arg::Nil(), false, true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        PlayerTestHost host;
        host.Start();
        // The start is the origin of the idle time; a gesture not stamped
        // leaves it.
        const float start = host.elapsed;
        // Moves the clock away from the start time, so that a stamped gesture reads 30 and an
        // unstamped one still reads the start value. Without the jump the two outcomes would look
        // the same.
        host.elapsed = 30.0f;
        // The change is applied to a player that has already started, so it acts on the gesture
        // below and not on the start itself.
        row.setUp(host);
        host.Gesture(korvaConstants::kGesturePowerPointLaunch, 0, 0, row.automatic);
        EXPECT_EQ(host.Events("onLaunchPower").size(), row.launches ? 1u : 0u);
        EXPECT_EQ(host.Number("nLastInputReceivedTime"), row.stamps ? 30.0f : start);
    }
}

// Three gestures go in and two events come out. The mini-game power, silent in the running phase,
// now reaches the power manager. The directional power, which asks for a launch in the running
// phase, is silent here. The camera still turns, with x negated from 1 to -1.
TEST(PlayerAIGestures, MiniGamePhaseStillDispatches) {
    PlayerTestHost host;
    host.SetSessionBool("RunningVariables", "bBoatMiniGame", true);
    host.Start();
    host.phase = korvaGame::kGamePhaseMiniGame.GetNumber();
    host.Gesture(korvaConstants::kGesturePowerMiniGame);
    host.Gesture(korvaConstants::kGesturePowerDirBegin);
    host.Gesture(korvaConstants::kGestureRotateCamera, 1, 0);
    EXPECT_EQ(Dispatched(host),
              Expand(host, {"send PM.onLaunchMiniGamePower(P)", "send CAM CameraController.onPlayerInput(n:-1, n:0)"}));
}

// A disabled player normally gets no gestures through, but a pause from the motion sensor must
// still work. The same gesture from a touch player is dropped.
TEST(PlayerAIGestures, MotionSensorPauseWhileDisabled) {
    for (const bool kinect : {true, false}) {
        SCOPED_TRACE(kinect);
        PlayerTestHost host;
        host.inputType = (kinect ? peltoInput::kInputKinect : peltoInput::kInputTouch).GetNumber();
        host.Start();
        host.flow.SetVar(kPlayer, "bEnable", Arg::Boolean(false), host.users[1]);
        // Sent straight to the handler so that its first argument can be chosen. With 1 there, the
        // expected pause event carries 2.
        host.Send("onGestureDetected",
                  {Arg::Number(1), Arg::Number(korvaConstants::kGesturePause.GetNumber()), Arg::Number(0)});
        // The unfiltered events are compared, so not even a cursor event may come out of this
        // route.
        EXPECT_EQ(host.Events(), kinect ? Texts{"send u0 MainAI.onGamePause(n:2)"} : Texts{});
        EXPECT_FALSE(host.Logged("[KINECT] Pause is send"));
    }
}

// The block is a one-shot flag shared by two gesture kinds. The arcane change passes and leaves it
// set, the first rotation or point launch is swallowed and clears it, and the point launch after
// that goes through. Three gestures therefore give two events in both runs.
TEST(PlayerAIGestures, BlockNextPonctualSwallowsOneRotateOrPointLaunch) {
    for (const bool rotateFirst : {true, false}) {
        SCOPED_TRACE(rotateFirst);
        PlayerTestHost host;
        host.Start();
        host.Send("onBlockNextPonctual");
        host.Gesture(korvaConstants::kGestureArcaneNext);  // not a blocked kind
        host.Gesture(rotateFirst ? korvaConstants::kGestureRotateCamera : korvaConstants::kGesturePowerPointLaunch, 1,
                     1);
        // The flag must be cleared by the swallowed gesture itself, before the next launch
        // arrives.
        EXPECT_EQ(host.Var("bBlockNextPonctual"), "b:0");
        host.Gesture(korvaConstants::kGesturePowerPointLaunch);
        EXPECT_EQ(Dispatched(host),
                  Expand(host, {"send PM.onChangeArcane(b:1)", "now PM.onLaunchPower(n:0, P, nil, nil)"}));
    }
}

TEST(PlayerAIGestures, CameraLockBlocksCameraGestures) {
    PlayerTestHost host;
    host.Start();
    host.flow.SetVar(kPlayer, "bCameraLock", Arg::Boolean(true), host.users[1]);
    host.Gesture(korvaConstants::kGestureRotateCamera, 1, 1);
    host.Gesture(korvaConstants::kGestureSpinCamera);
    // Filtering by the model name covers both handlers, onPlayerInput for the rotation and
    // onSpinCamera for the spin.
    EXPECT_TRUE(host.Events("CameraController").empty());
}

// A tap is held back only when three things meet: a touch player, a visible root component and a
// component of type 2. Each further row changes one of them and expects the launch. The label row
// still logs the component, which shows that it was looked up and then let through.
TEST(PlayerAIGestures, TapOverTheHUD) {
    const struct {
        const char* name;
        // Only a marker inside this table. It is turned into the real input constant once the host
        // exists, so the number need not equal that constant.
        float input;  // 5 touch, else a pad
        bool visible;
        float type;
        bool launches;
        const char* logged;
    } rows[] = {
        {"button", 5, true, 2, false, "[Gesture] getUnderCursorComponent : Menu.Play : 2"},
        {"label", 5, true, 1, true, "[Gesture] getUnderCursorComponent : Menu.Play : 1"},
        {"hidden root", 5, false, 2, true, nullptr},
        {"pad player", 2, true, 2, true, nullptr},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        PlayerTestHost host;
        host.inputType = row.input == 5 ? peltoInput::kInputTouch.GetNumber() : peltoInput::kInputPad.GetNumber();
        host.Start();
        // Component "c2" sits in "c1", the root.
        host.flow.OverrideSlot(Slot::hud_getUnderCursorComponent, [](i32, const Value*, Value* r) {
            r[0] = Value::MakeString("c2");
            return 1;
        });
        std::vector<std::string> walked;
        // Makes a two-step chain: c2 answers c1, and c1 answers nil, which ends the climb towards
        // the root.
        host.flow.OverrideSlot(Slot::hud_getComponentContainer, [&walked](i32 count, const Value* a, Value* r) {
            const std::string comp = count > 0 && a[0].ToString() != nullptr ? a[0].ToString() : "";
            walked.push_back(comp);
            r[0] = comp == "c2" ? Value::MakeString("c1") : Value::MakeNil();
            return 1;
        });
        std::vector<std::string> visibleAsked;
        // Records who is asked, because visibility has to be read from the root and not from the
        // component under the cursor. The check further down expects exactly one question, about
        // c1.
        host.flow.OverrideSlot(Slot::hud_isComponentVisible, [&](i32 count, const Value* a, Value* r) {
            visibleAsked.push_back(count > 0 && a[0].ToString() != nullptr ? a[0].ToString() : "");
            r[0] = Value::MakeBoolean(row.visible);
            return 1;
        });
        host.flow.OverrideSlot(Slot::hud_getComponentType, [&](i32, const Value*, Value* r) {
            r[0] = Value::MakeNumber(row.type);
            return 1;
        });
        host.flow.OverrideSlot(Slot::hud_getComponentTag, [](i32, const Value*, Value* r) {
            r[0] = Value::MakeString("Menu.Play");
            return 1;
        });
        host.Gesture(korvaConstants::kGesturePowerPointLaunch);
        EXPECT_EQ(host.Events("onLaunchPower").size(), row.launches ? 1u : 0u);
        if (row.logged != nullptr) {
            EXPECT_TRUE(host.Logged(row.logged));
            EXPECT_EQ(visibleAsked, (Texts{"c1"}));
        } else {
            // Neither a hidden root nor a pad player may get as far as the log line, so both are
            // let through before the component is examined.
            EXPECT_FALSE(host.Logged("[Gesture] getUnderCursorComponent"));
        }
    }
}

// The two conditions are independent, so all four combinations run. The sea port redirects the
// launch to the boat mini-game, and tablet play adds a cursor effect after either kind of launch.
TEST(PlayerAIGestures, PointLaunchOnTheSeaPortAndInTabletPlay) {
    for (const bool seaPort : {false, true}) {
        for (const bool tablet : {false, true}) {
            SCOPED_TRACE(testing::Message() << seaPort << tablet);
            PlayerTestHost host;
            host.SetSessionBool("RunningVariables", "bTabletMode", tablet);
            Object* sceneManager = host.Make(0x210);
            host.Tag("SceneManager", sceneManager);
            Object* port = host.Make(0x400);
            // Every object answers with the sea port's model name. What separates the cases is
            // therefore only whether hLastHitObject has been set.
            host.flow.OverrideSlot(Slot::object_getModelName, [](i32, const Value*, Value* r) {
                r[0] = Value::MakeString("SeaPort_TemplateBox");
                return 1;
            });
            host.Start();
            if (seaPort) {
                host.flow.SetVar(kPlayer, "hLastHitObject", Arg::ObjectRef(port), host.users[1]);
            }
            // Two different values with different signs, so that swapped or negated coordinates
            // would show in the effect event.
            host.SetItems("vCursorScreenPosition", {0.25f, -0.5f});
            host.Gesture(korvaConstants::kGesturePowerPointLaunch);
            // The port's name is put in directly, since Expand has no placeholder for it. "SM" and
            // "PM" are still expanded in the comparison below.
            Texts expected = {seaPort ? "send SM BoatMiniGameAI.onPonctualPower(" + host.O(port) + ")"
                                      : "now PM.onLaunchPower(n:0, P, nil, nil)"};
            if (tablet) {
                expected.push_back("now u1 InGameCursorAI.onPonctualEffect(n:0.25, n:-0.5)");
            }
            EXPECT_EQ(Dispatched(host), Expand(host, expected, sceneManager));
        }
    }
}

// A rotation with finite values would reach the camera. With NaN or an infinity as the third
// argument the whole gesture is dropped, including any cursor event, and one message is logged.
TEST(PlayerAIGestures, NonFiniteGestureValuesAreDropped) {
    for (const float bad : {NAN, INFINITY, -INFINITY}) {
        PlayerTestHost host;
        host.Start();
        host.Send("onGestureDetected", {Arg::Number(0), Arg::Number(korvaConstants::kGestureRotateCamera.GetNumber()),
                                        Arg::Number(bad), Arg::Number(1)});
        EXPECT_TRUE(host.Events().empty());
        // The two logs are counted together, so the test fixes the number of messages but not
        // which of the two logs receives it.
        EXPECT_EQ(host.Log(1).size() + host.Log(2).size(), 1u);
    }
}

// In select mode a point launch sends the nearest enemy to each registered callback instead of
// launching a power. Measured from the origin, the first row has distances 9, 3 and 5, so e2 wins.
// In the tie both are 4 away and "a" wins although "b" was added first, so key order decides and
// not insertion order.
TEST(PlayerAISelectMode, NearestEnemyGoesToTheCallbacks) {
    const struct {
        const char* name;
        bool factory;
        std::vector<std::pair<std::string, std::array<float, 3>>> enemies;
        const char* picked;  // enemy key, or null for nil
    } rows[] = {
        {"nearest", true, {{"e1", {9, 0, 0}}, {"e2", {0, 3, 0}}, {"e3", {0, 0, 5}}}, "e2"},
        {"tie keeps the first key", true, {{"b", {0, 4, 0}}, {"a", {4, 0, 0}}}, "a"},
        {"no enemies", true, {}, nullptr},
        {"no factory", false, {{"e1", {1, 0, 0}}}, nullptr},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        PlayerTestHost host;
        Object* sceneManager = host.Make(0x210);
        host.Tag("SceneManager", sceneManager);
        host.hasFactory = row.factory;
        std::map<std::string, Object*> byKey;
        // Counting up gives each enemy its own object id, which the expected text needs to tell
        // them apart.
        u32 id = 0x500;
        for (const auto& [key, at] : row.enemies) {
            Object* enemy = host.Make(id++);
            host.Place(enemy, at[0], at[1], at[2]);
            host.enemies.push_back({key, enemy});
            byKey[key] = enemy;
        }
        host.Start();
        host.Send("onEnableSelectMode", {Arg::Boolean(true)});
        // Model and handler names are stored one after the other in a flat list, two entries for
        // each callback.
        host.Send("onRegisterSelectModeCallBack", {Arg::Text("PickerAI"), Arg::Text("onPicked")});
        host.Send("onRegisterSelectModeCallBack", {Arg::Text("OtherAI"), Arg::Text("onPicked2")});
        // An odd list: its last name has no pair.
        host.flow.RunAs(
            kPlayer,
            [] { OVXX::table.add(PlayerAI().GetVariable(OVXX::S("tSelectModeCallback")), OVXX::S("DanglingAI")); },
            host.users[1]);
        host.flow.ClearTrace();
        host.Gesture(korvaConstants::kGesturePowerPointLaunch);
        // With no enemies or no factory the callbacks are still called, with nil, so a receiver
        // has to cope with an empty pick.
        const std::string best = row.picked != nullptr ? host.O(byKey[row.picked]) : "nil";
        // The full list is compared: callbacks run in the order of registration, the unpaired name
        // sends nothing, and no power launch appears.
        EXPECT_EQ(Dispatched(host),
                  (Texts{"send u0 PickerAI.onPicked(" + best + ")", "send u0 OtherAI.onPicked2(" + best + ")"}));
    }
}
