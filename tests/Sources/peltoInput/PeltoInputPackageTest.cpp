// The peltoInput package as the scripts reach it: its descriptors and
// binding, the routing of device events to the owning player's gesture
// manager, the player queries and the settings.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>

#include "Common/KVRX/KorvaEngine.h"
#include "Common/KVRX/KorvaGameContext.h"
#include "Common/KVRX/KorvaGestureWrapper.h"
#include "Common/KVRX/KorvaPlugin.h"
#include "Common/pEngine/Core/FrameworkLog.h"
#include "Common/pEngine/Game/GameContext.h"
#include "Common/pEngine/Game/GameEngine.h"
#include "Common/pEngine/Game/GestureManager.h"
#include "Common/pEngine/Input/UserInput.h"
#include "SDK/OVXXPluginBinder.h"
#include "SDK/OVXXPluginSlots.h"
#include "SDK/OVXXValues.h"
#include "Sources/support/FrameworkTestBed.h"
#include "Sources/support/InputStandIns.h"
#include "Sources/support/KorvaGameBed.h"
#include "Sources/support/PackageCalls.h"
#include "Sources/support/PlayerStandIn.h"
#include "peltoInput/PeltoInputPackage.h"

using Value = OVXX::AIVariable;

namespace {

using OVXX::N;
using OVXX::S;
// Its context is permanently in a game and never in a menu, and its notifications have empty
// bodies. What a routed event does can therefore be judged from the gesture managers and the log
// alone.
class Context : public GameContext {
public:
    Context(GameEngine* engine, u32 players) : GameContext({engine, players, 0}) {}
    bool IsInGame() override { return true; }
    bool IsInMenu() override { return false; }
    void OnInputTypeChanged(u32, u32) override {}
    void OnInputFeedback(u32, u32, u32) override {}
    void OnDeviceStatusChanged(u32, i32, u32, u32) override {}
    void OnUserSignInStatusChanged(u32, i32) override {}
};

// A game of that many players, each with a gesture manager.
class Engine : public GameEngine {
public:
    // The player count is handed on unchanged to the context, so a test picks how many gesture
    // managers exist. With a count of 1, player 0 has one and player 1 has none.
    explicit Engine(u32 players) : mPlayers(players) {}
    const u32* GetVersionNumbers(u32& count) const override {
        // The count must be zeroed along with the null return: a caller that walks the numbers by
        // count then reads nothing through the pointer.
        count = 0;
        return nullptr;
    }
    std::unique_ptr<GameContext> CreateGameContext() override { return std::make_unique<Context>(this, mPlayers); }

private:
    u32 mPlayers;
};

// %g keeps six significant digits and drops trailing zeros, so 0.9f, which is not exactly 0.9 in
// binary, still prints as "0.9", and -2 prints as "-2". No float needs more than the 32 characters
// of the buffer in this form.
std::string Number(float value) {
    char text[32];
    std::snprintf(text, sizeof(text), "%g", static_cast<double>(value));
    return text;
}

// What the calls left in each player's input state: "p<player> down|up
// <button>", "p<player> pointer|wheel|stick<i> <values>".
std::vector<std::string> Effects(const GameEngine& engine) {
    // The order of the list is fixed by the loops, not by the order of the events: players
    // ascending, then buttons ascending, then pointer, wheel and sticks. Expected lists must
    // follow it. Touching 20, then 21, then releasing 20 is expected as "p0 up 20", "p0 down 21".
    std::vector<std::string> effects;
    for (u32 player = 0; player < engine.GetGestureManagerCount(); ++player) {
        const InputState& state = engine.GetGestureManager(player)->GetInputState();
        const std::string who = "p" + std::to_string(player) + " ";
        for (u32 button = 0; button < InputState::kButtonCount; ++button) {
            if (state.buttons[button].pressed) {
                effects.push_back(who + "down " + std::to_string(button));
            }
            if (state.buttons[button].released) {
                effects.push_back(who + "up " + std::to_string(button));
            }
        }
        // Zero on both axes counts as untouched, so a move to 0, 0 leaves no entry. A row that has
        // to prove a pointer, wheel or stick event arrived needs at least one value other than
        // zero.
        if (state.pointer.x != 0.0f || state.pointer.y != 0.0f) {
            effects.push_back(who + "pointer " + Number(state.pointer.x) + " " + Number(state.pointer.y));
        }
        if (state.wheel != 0.0f) {
            effects.push_back(who + "wheel " + Number(state.wheel));
        }
        for (u32 stick = 0; stick < InputState::kStickCount; ++stick) {
            const pEngine::Vector2& axes = state.sticks[stick];
            if (axes.x != 0.0f || axes.y != 0.0f) {
                effects.push_back(who + "stick" + std::to_string(stick) + " " + Number(axes.x) + " " + Number(axes.y));
            }
        }
    }
    return effects;
}

// The package's own lines: the manager's records of each button left out.
std::vector<std::string> PackageLines(const std::vector<std::string>& lines) {
    std::vector<std::string> kept;
    for (const std::string& line : lines) {
        // rfind with position 0 can only match at the start of the line, so this is a prefix test
        // and the same words further along do not drop a line. Only these three debug prefixes go.
        // Every warning and error stays, and a case has to list it.
        if (line.rfind("debug: [INPUT] GestureManager::", 0) != 0 && line.rfind("debug: [INPUT] User ", 0) != 0 &&
            line.rfind("debug: [INPUT] PointerMoveCallBack", 0) != 0) {
            kept.push_back(line);
        }
    }
    return kept;
}

// (player, index, type) as setInput takes them.
using Assignment = std::array<i32, 3>;

// One script call, by the function's name in the package. The argument list may be shorter than
// the function's full list, which is how the rows exercise the values taken for missing arguments.
struct Call {
    const char* function;
    std::vector<Value> arguments;
};

// Held without its level and channel, because these differ between functions: touch and mouse
// buttons report it as an INPUT error, pad and pointer events as a GENERAL warning, the wheel as
// an INPUT warning. Each row puts its own prefix in front.
const std::string kNoManager = "Could not find gesture manager for user 1";

}  // namespace

// Tables are compared by position, so moving an entry fails here even when all names and values
// are still present.
TEST(PeltoInputPackageDescriptors, FunctionsAndConstantsInTableOrder) {
    struct Function {
        const char* name;
        const char* results;
        const char* arguments;
        const char* description;
    };
    // Names, result lists, argument lists and descriptions are compared character by character,
    // spelling included. Empty strings are part of the expectation too: a function without results
    // must have "" there, not a null pointer.
    const Function functions[] = {
        {"initialize", "", "", "call input initialize manually"},
        {"onJoypadStickMove", "", "nJoypad, nStick, nAxisX, nAxisY", ""},
        {"onJoypadButtonEvent", "", "nJoypad, nInputButtonId, nInputButtonEvent", ""},
        {"onPointerMoveEvent", "", "nPointX, nPointY", ""},
        {"onMouseButtonEvent", "", "nInputButtonId, nInputEvent", ""},
        {"onTouchEvent", "", "nInputButtonId, nInputEvent", ""},
        {"onMouseWheelEvent", "", "nWheelDelta", ""},
        {"setVibrations", "", "nPlayer, nAmplitude1, nAmplitude2",
         "If namplitude1 and namplitude2 are 0, stop the vibrations for player nplyer. Else, starts these "
         "vibrations for the player's peripheral"},
        {"setGestureListener", "", "sModelAI", ""},
        {"getInput", "nInputType, nInputId", "nPlayerIndex", "Get the input type for player 'nPlayer'"},
        {"getPlayerId", "playerid", "nInputType, nSlot", "Get the player id from slot and input type"},
        {"setInput", "", "nPlayerIndex, nInputId, nInputType", "Set the input type for player 'nPlayer'"},
        {"setPSMoveParameters", "", "nPSMoveSensibility, bPSMoveBottom", "Set parameters for psMove"},
    };
    // The order is not numeric: kInputPad with 1 comes after kInputTouch with 5. Values are unique
    // only within a group. For example, 16 is both kJoypadButtonPSMoveCross and
    // kPsMoveFeebackSphereNotVisible.
    const std::pair<const char*, float> constants[] = {
        {"kInputNone", 0},
        {"kInputKinect", 2},
        {"kInputMouse", 4},
        {"kInputTouch", 5},
        {"kInputPad", 1},
        {"kInputPSMove", 3},
        {"kInputPSEye", 6},
        {"kInputAll", 7},
        {"kInputDeviceStatusNone", 0},
        {"kInputDeviceStatusReady", 2},
        {"kInputDeviceStatusDisconnected", 3},
        {"kInputDeviceStatusError", 4},
        {"kInputDeviceStatusAllDisconnected", 5},
        {"kInputDeviceStatusChangedPort", 6},
        {"kInputEventButtonDown", 0},
        {"kInputEventButtonUp", 1},
        {"kJoypadButtonPSMoveCross", 16},
        {"kJoypadButtonPSMoveCircle", 17},
        {"kJoypadButtonPSMoveSquare", 18},
        {"kJoypadButtonPSMoveTriangle", 19},
        {"kJoypadButtonPSMoveSelect", 20},
        {"kJoypadButtonPSMoveStart", 21},
        {"kJoypadButtonPSMoveMove", 22},
        {"kJoypadButtonPSMoveT", 23},
        {"kPSMoveDirLeft", 24},
        {"kPSMoveDirRight", 25},
        {"kPSMoveDirUp", 26},
        {"kPSMoveDirDown", 27},
        {"kJoypadButtonPCA", 0},
        {"kJoypadButtonPCB", 1},
        {"kJoypadButtonPCX", 2},
        {"kJoypadButtonPCY", 3},
        {"kJoypadButtonPCSelect", 6},
        {"kJoypadButtonPCStart", 7},
        {"kJoypadButtonPCLShoulder", 4},
        {"kJoypadButtonPCLTrigger", 10},
        {"kJoypadButtonPCLThumb", 8},
        {"kJoypadButtonPCRShoulder", 5},
        {"kJoypadButtonPCRTrigger", 11},
        {"kJoypadButtonPCRThumb", 9},
        {"kJoypadButtonPCLUp", 28},
        {"kJoypadButtonPCRDown", 29},
        {"kJoypadButtonPCRLeft", 30},
        {"kJoypadButtonPCRRight", 31},
        {"kPsMoveFeebackSphereNotVisible", 16},
        {"kPsMoveFeebackAllSphereVisibleAgain", 17},
        {"kPsMoveFeebackCalibrating", 18},
        {"kPsMoveFeebackCalibratingFinished", 22},
        {"kPsMoveFeebackResetCalibration", 19},
        {"kPsMoveFeebackCalibrationFailed", 21},
        {"kPsMoveFeebackCalibrationNeeded", 20},
    };
    const ScriptPackage* package = package_calls::FindPackage("peltoInput");
    ASSERT_NE(package, nullptr);
    // The counts have to match before the loops run, since the package's own count bounds an index
    // into the local table. A longer package table would otherwise read past its end.
    ASSERT_EQ(package->GetFunctionCount(), std::size(functions));
    for (u32 i = 0; i < package->GetFunctionCount(); ++i) {
        const ScriptPackageFunction* d = package->GetFunctionAt(i);
        SCOPED_TRACE(functions[i].name);
        EXPECT_STREQ(d->name, functions[i].name);
        EXPECT_STREQ(d->results, functions[i].results);
        EXPECT_STREQ(d->arguments, functions[i].arguments);
        EXPECT_STREQ(d->description, functions[i].description);
    }
    ASSERT_EQ(package->GetConstantCount(), std::size(constants));
    for (u32 i = 0; i < package->GetConstantCount(); ++i) {
        const ScriptPackageConstant* c = package->GetConstantAt(i);
        SCOPED_TRACE(constants[i].first);
        EXPECT_STREQ(c->name, constants[i].first);
        EXPECT_EQ(c->value.type, Value::kTypeNumber);
        // Exact comparison of floats is fine here, as small whole numbers have an exact float
        // form.
        EXPECT_EQ(c->value.GetNumber(), constants[i].second);
        // There is no device status 1.
        if (std::string(c->name).rfind("kInputDeviceStatus", 0) == 0) {
            EXPECT_NE(c->value.GetNumber(), 1.0f);
        }
    }
    // Index 5 counts from zero and is the onTouchEvent row. This ties the descriptor to the native
    // function behind it, which the comparison of texts above does not cover.
    EXPECT_EQ(PeltoInputPackage::OnTouchEvent, package->GetFunctionAt(5)->function);
}

TEST(PeltoInputPackageDescriptors, BindingFillsEveryScriptSlot) {
    // 13 functions and 51 constants, the sizes of the two tables in the test above. Adding an
    // entry to the package means changing both places.
    package_calls::ExpectBoundSlots("peltoInput", 13, 51);
}

// Each row assigns devices to players, makes its calls and then compares two things: the input
// state left in every manager, and the package's log lines. An event that is dropped silently is a
// row with both lists empty.
TEST(PeltoInputPackageRouting, EventsReachTheManagerOfThePlayerWhoOwnsTheDevice) {
    // The last two members have defaults, so that a row names them only when it needs a button
    // held beforehand or another number of players. A row that sets the player count must still
    // write the empty held list before it.
    struct Case {
        const char* what;
        std::vector<Assignment> assignments;
        std::vector<Call> calls;
        std::vector<std::string> effects;
        // The package's lines, exactly.
        std::vector<std::string> lines;
        // Buttons down before the calls, by player.
        std::vector<std::pair<u32, u32>> held{};
        // Two players by default. The "no manager" rows use 1 and assign the device to player 1:
        // an owner is found, but the lookup of its manager fails.
        u32 players = 2;
    };
    // Touch and mouse indices are shifted by 20 to become button ids: touch 0 is button 20, mouse
    // button 3 is button 23. Pad buttons keep their number. The event is logged as it was passed,
    // so a 7 stays 7 in the line although it acts as an up.
    const std::string touch20 = "debug: [INPUT] onInputTouchButtonEvent: button=20, iInputEvent=0";
    // This line is expected even when no player owns the touch device, so the logging comes before
    // the search for the owner. A button id out of range is turned away earlier still: those rows
    // expect the range warning and not this line.
    const std::string touch21 = "debug: [INPUT] onInputTouchButtonEvent: button=21, iInputEvent=0";
    // Mouse buttons and pointer moves look for a mouse player first and then for a touch player.
    // Touches never fall back to the mouse, and the wheel never falls back to touch. With neither
    // owner, a mouse button logs an error while a pointer move is dropped without a word.
    const std::string mouse20 = "debug: [INPUT] onInputMouseButtonEvent: button=20, iInputEvent=0";
    // Missing events differ by device: a touch without one is a down, a pad button without one is
    // an up. For the pad only a value of type number equal to 0 is a down, so the text "0" is an
    // up. Index 1e30 is reported as 4294967295 for a touch but as 4294967315, 20 more, for the
    // mouse: the touch index is limited after the 20 is added, the mouse index before. A NaN touch
    // likewise ends at button 0, not 20.
    const Case cases[] = {
        {"touch 0 down", {{0, 0, 5}}, {{"onTouchEvent", {N(0), N(0)}}}, {"p0 down 20"}, {touch20}},
        {"touch 2 up",
         {{0, 0, 5}},
         {{"onTouchEvent", {N(2), N(1)}}},
         {"p0 up 22"},
         {"debug: [INPUT] onInputTouchButtonEvent: button=22, iInputEvent=1"},
         {{0, 22}}},
        {"touch without an event is a down", {{0, 0, 5}}, {{"onTouchEvent", {N(1)}}}, {"p0 down 21"}, {touch21}},
        {"touch index as a text", {{0, 0, 5}}, {{"onTouchEvent", {S(" 1 "), N(0)}}}, {"p0 down 21"}, {touch21}},
        {"touch index as a text with a letter",
         {{0, 0, 5}},
         {{"onTouchEvent", {S("1x"), N(0)}}},
         {"p0 down 20"},
         {touch20}},
        {"touch event other than 0 is an up",
         {{0, 0, 5}},
         {{"onTouchEvent", {N(0), N(7)}}},
         {"p0 up 20"},
         {"debug: [INPUT] onInputTouchButtonEvent: button=20, iInputEvent=7"},
         {{0, 20}}},
        {"touch with no touch player", {{0, 0, 4}}, {{"onTouchEvent", {N(1), N(0)}}}, {}, {touch21}},
        {"touch on another slot", {{0, 1, 5}}, {{"onTouchEvent", {N(1), N(0)}}}, {}, {touch21}},
        {"touch goes to the touch player",
         {{1, 0, 5}, {0, 0, 4}},
         {{"onTouchEvent", {N(0), N(0)}}},
         {"p1 down 20"},
         {touch20}},
        {"pointer goes to the mouse player first",
         {{1, 0, 5}, {0, 0, 4}},
         {{"onPointerMoveEvent", {N(0.5f), N(0.25f), N(9)}}},
         {"p0 pointer 0.5 0.25"},
         {}},
        {"pointer then to the touch player",
         {{1, 0, 5}},
         {{"onPointerMoveEvent", {S("0.5"), N(-2)}}},
         {"p1 pointer 0.5 -2"},
         {}},
        {"pointer with neither", {{1, 0, 1}}, {{"onPointerMoveEvent", {N(0.5f), N(0.25f)}}}, {}, {}},
        {"mouse button to the mouse player",
         {{1, 0, 5}, {0, 0, 4}},
         {{"onMouseButtonEvent", {N(0), N(0)}}},
         {"p0 down 20"},
         {mouse20}},
        {"mouse button then to the touch player",
         {{1, 0, 5}},
         {{"onMouseButtonEvent", {N(3), N(1)}}},
         {"p1 up 23"},
         {"debug: [INPUT] onInputMouseButtonEvent: button=23, iInputEvent=1"},
         {{1, 23}}},
        {"mouse button with neither",
         {},
         {{"onMouseButtonEvent", {}}},
         {},
         {mouse20, "error: [INPUT] No player associated to mouse or touchscreen!!"}},
        {"pad button without an event is an up",
         {{0, 0, 1}},
         {{"onJoypadButtonEvent", {N(0), N(3)}}},
         {"p0 up 3"},
         {},
         {{0, 3}}},
        {"pad button with a number 0 is a down",
         {{0, 0, 1}},
         {{"onJoypadButtonEvent", {N(0), N(3), N(0)}}},
         {"p0 down 3"},
         {}},
        {"pad button with a text 0 is an up",
         {{0, 0, 1}},
         {{"onJoypadButtonEvent", {N(0), N(3), S("0")}}},
         {"p0 up 3"},
         {},
         {{0, 3}}},
        {"pad button on the pad's slot",
         {{0, 0, 1}, {1, 2, 1}},
         {{"onJoypadButtonEvent", {N(2), N(31), N(0)}}, {"onJoypadButtonEvent", {N(1), N(30), N(0)}}},
         {"p1 down 31"},
         {}},
        {"pad stick",
         {{0, 0, 1}},
         {{"onJoypadStickMove", {N(0), N(1), N(0.5f), N(-0.5f)}}},
         {"p0 stick1 0.5 -0.5"},
         {}},
        {"pad third stick",
         {{0, 0, 1}},
         {{"onJoypadStickMove", {N(0), N(2), N(0.5f), N(-0.5f)}}},
         {},
         {"warning: [GENERAL] Ignoring stick 2"}},
        {"wheel to the mouse player", {{1, 0, 4}}, {{"onMouseWheelEvent", {N(0.9f)}}}, {"p1 wheel 0.9"}, {}},
        {"wheel not to the touch player", {{1, 0, 5}}, {{"onMouseWheelEvent", {N(0.9f)}}}, {}, {}},
        {"events before a check are judged together",
         {{0, 0, 5}},
         {{"onTouchEvent", {N(0), N(0)}}, {"onTouchEvent", {N(1), N(0)}}, {"onTouchEvent", {N(0), N(1)}}},
         {"p0 up 20", "p0 down 21"},
         {touch20, touch21, "debug: [INPUT] onInputTouchButtonEvent: button=20, iInputEvent=1"}},
        // No manager for player 1.
        {"touch, no manager",
         {{1, 0, 5}},
         {{"onTouchEvent", {N(0), N(0)}}},
         {},
         {touch20, "error: [INPUT] " + kNoManager},
         {},
         1},
        {"mouse button, no manager",
         {{1, 0, 4}},
         {{"onMouseButtonEvent", {N(0), N(0)}}},
         {},
         {mouse20, "error: [INPUT] " + kNoManager},
         {},
         1},
        {"pad button, no manager",
         {{1, 0, 1}},
         {{"onJoypadButtonEvent", {N(0), N(0), N(0)}}},
         {},
         {"warning: [GENERAL] " + kNoManager},
         {},
         1},
        {"pad stick, no manager",
         {{1, 0, 1}},
         {{"onJoypadStickMove", {N(0), N(0), N(1), N(1)}}},
         {},
         {"warning: [GENERAL] " + kNoManager},
         {},
         1},
        {"pointer, no manager",
         {{1, 0, 4}},
         {{"onPointerMoveEvent", {N(1), N(1)}}},
         {},
         {"warning: [GENERAL] " + kNoManager},
         {},
         1},
        {"wheel, no manager",
         {{1, 0, 4}},
         {{"onMouseWheelEvent", {N(1)}}},
         {},
         {"warning: [INPUT] " + kNoManager},
         {},
         1},
        // Button ids past the input state's 48.
        {"touch 27 is the last",
         {{0, 0, 5}},
         {{"onTouchEvent", {N(27), N(0)}}},
         {"p0 down 47"},
         {"debug: [INPUT] onInputTouchButtonEvent: button=47, iInputEvent=0"}},
        {"touch 28",
         {{0, 0, 5}},
         {{"onTouchEvent", {N(28), N(0)}}},
         {},
         {"warning: [INPUT] peltoInput.onTouchEvent: button 48 is out of range. Ignoring."}},
        {"touch index that saturates",
         {{0, 0, 5}},
         {{"onTouchEvent", {N(1e30f), N(0)}}},
         {},
         {"warning: [INPUT] peltoInput.onTouchEvent: button 4294967295 is out of range. Ignoring."}},
        {"touch index NaN is button 0",
         {{0, 0, 5}},
         {{"onTouchEvent", {N(std::numeric_limits<float>::quiet_NaN()), N(0)}}},
         {"p0 down 0"},
         {"debug: [INPUT] onInputTouchButtonEvent: button=0, iInputEvent=0"}},
        {"mouse button 28",
         {{0, 0, 4}},
         {{"onMouseButtonEvent", {N(28), N(0)}}},
         {},
         {"warning: [INPUT] peltoInput.onMouseButtonEvent: button 48 is out of range. Ignoring."}},
        {"mouse button that saturates",
         {{0, 0, 4}},
         {{"onMouseButtonEvent", {N(1e30f), N(0)}}},
         {},
         {"warning: [INPUT] peltoInput.onMouseButtonEvent: button 4294967315 is out of range. Ignoring."}},
        {"pad button 48",
         {{0, 0, 1}},
         {{"onJoypadButtonEvent", {N(0), N(48), N(0)}}},
         {},
         {"warning: [INPUT] peltoInput.onJoypadButtonEvent: button 48 is out of range. Ignoring."}},
    };
    FrameworkTestBed bed;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new engine for each row gives it managers with fresh input state. With a shared one,
        // buttons and pointer positions of earlier rows would show up in Effects.
        Engine engine(c.players);
        // The calls below go straight through the manager pointers, so a failed start has to end
        // the test here.
        ASSERT_EQ(engine.Initialize(), pEngine::M_OK);
        // Most expected lines of touch and mouse buttons are debug lines, which need the input
        // channel open down to that level.
        pEngine::Logger::GetFilter().SetLogLevel(pEngine::kLogInput, pEngine::kLogDebug);
        // UserInput is a single shared instance that outlives the engine. Without the reset, an
        // owner assigned in an earlier row would receive this row's events.
        UserInput::GetInstance()->Reset();
        for (const Assignment& a : c.assignments) {
            // In order: player, device slot, input type. {1, 2, 1} gives player 1 the pad on slot
            // 2.
            UserInput::GetInstance()->SetInput(a[0], a[1], a[2]);
        }
        for (const auto& [player, button] : c.held) {
            // The update between this down and the calls moves the press into an earlier frame.
            // The release under test is then the only change: the row "touch 2 up" expects "p0 up
            // 22" and no "p0 down 22".
            engine.GetGestureManager(player)->OnButtonDown(button);
            engine.GetGestureManager(player)->Update();
        }
        // Assigning inputs and holding buttons write log lines of their own. Clearing comes after
        // all the preparation, so that only the calls under test are compared.
        bed.ClearLines();
        for (const Call& call : c.calls) {
            const package_calls::Answer answer = package_calls::Call("peltoInput", call.function, call.arguments);
            EXPECT_EQ(answer.count, 0) << call.function;
            EXPECT_TRUE(answer.RestUntouched()) << call.function;
        }
        // The state is read through the managers, so this has to come before Finalize. No update
        // runs after the calls, which is why several events in one row show up as their combined
        // result.
        EXPECT_EQ(Effects(engine), c.effects);
        // The comparison is exact: an additional line fails the row just as a missing one does.
        EXPECT_EQ(PackageLines(bed.Lines()), c.lines);
        // Each engine is finalized before the next row initializes its own, so only one game runs
        // at a time.
        engine.Finalize();
    }
}

// Ownership is still known without a game, because it lives in UserInput. Both events therefore
// get as far as player 0 and fail at the gesture manager, and the message names user 0 instead of
// saying that no player was found.
TEST(PeltoInputPackageRouting, NoRunningGameDropsEveryEvent) {
    FrameworkTestBed bed(FrameworkTestBed::kWithLog);
    UserInput::GetInstance()->Reset();
    UserInput::GetInstance()->SetInput(0, 0, kInputTouch);
    bed.ClearLines();
    package_calls::Call("peltoInput", "onTouchEvent", {N(0), N(0)});
    // No mouse player is assigned, so the pointer falls to the touch player, the same player 0.
    // Its failure is logged as a GENERAL warning, the touch's as an INPUT error.
    package_calls::Call("peltoInput", "onPointerMoveEvent", {N(1), N(1)});
    EXPECT_EQ(bed.Lines(), (std::vector<std::string>{
                               "debug: [INPUT] onInputTouchButtonEvent: button=20, iInputEvent=0",
                               "error: [INPUT] Could not find gesture manager for user 0",
                               "warning: [GENERAL] Could not find gesture manager for user 0",
                           }));
}

TEST(PeltoInputPackageQueries, PlayerAndInputAnswers) {
    struct Case {
        const char* what;
        std::vector<Assignment> assignments;
        const char* function;
        std::vector<Value> arguments;
        std::vector<float> results;
    };
    // A player without a device has index -1, and getInput answers it as unsigned, 4294967295. A
    // float cannot hold that exactly and rounds it to 4294967296. The expected value goes through
    // the same conversion, so exact equality still holds.
    const float noIndex = static_cast<float>(4294967295u);
    // A player that does not exist answers like one that was never assigned: type 0 and no index.
    // getPlayerId keeps its sign and answers -1 when nobody matches. It takes a negative slot as
    // slot 0 and does not search the others, and type 7, kInputAll, matches the mouse player of
    // type 4.
    const Case cases[] = {
        {"fresh input of player 0", {}, "getInput", {N(0)}, {0.0f, noIndex}},
        {"input of player 1", {{1, 2, 4}}, "getInput", {N(1)}, {4.0f, 2.0f}},
        {"input of player 1 as a text", {{1, 2, 4}}, "getInput", {S("1")}, {4.0f, 2.0f}},
        {"no player 5", {{1, 2, 4}}, "getInput", {N(5)}, {0.0f, noIndex}},
        {"a negative type reads unsigned", {{0, 3, -2}}, "getInput", {N(0)}, {4294967294.0f, 3.0f}},
        {"touch slot -1 asks slot 0", {{1, 0, 5}}, "getPlayerId", {N(5), N(-1)}, {1.0f}},
        {"so it misses a player on slot 3", {{0, 3, 5}}, "getPlayerId", {N(5), N(-1)}, {-1.0f}},
        {"a missing slot is 0", {{0, 0, 4}}, "getPlayerId", {N(7)}, {0.0f}},
        {"no player of the type", {{0, 0, 4}}, "getPlayerId", {N(5), N(0)}, {-1.0f}},
    };
    // No engine is created in this test: the queries are answered from UserInput alone and work
    // without a running game.
    FrameworkTestBed bed;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        UserInput::GetInstance()->Reset();
        for (const Assignment& a : c.assignments) {
            UserInput::GetInstance()->SetInput(a[0], a[1], a[2]);
        }
        const package_calls::Answer answer = package_calls::Call("peltoInput", c.function, c.arguments);
        // The count has to be right before the results are indexed. getInput gives two, the type
        // first and then the index, and getPlayerId gives one.
        ASSERT_EQ(answer.count, static_cast<i32>(c.results.size()));
        for (size_t i = 0; i < c.results.size(); ++i) {
            EXPECT_EQ(answer.results[i].type, Value::kTypeNumber);
            EXPECT_EQ(answer.results[i].GetNumber(), c.results[i]) << "result " << i;
        }
        EXPECT_TRUE(answer.RestUntouched());
    }
    // No result array, no results.
    EXPECT_EQ(PeltoInputPackage::GetInput(1, nullptr, nullptr), 0);
    EXPECT_EQ(PeltoInputPackage::GetPlayerId(0, nullptr, nullptr), 0);
}

TEST(PeltoInputPackageSettings, SetInputLogsAndReachesUserInput) {
    FrameworkTestBed bed(FrameworkTestBed::kWithLog);
    UserInput::GetInstance()->Reset();
    // Player, slot and type, in that order. The script layer logs its three arguments first, and
    // UserInput follows with one line for the call and one for each value that changes.
    package_calls::Call("peltoInput", "setInput", {N(0), N(0), N(5)});
    EXPECT_EQ(bed.Lines(), (std::vector<std::string>{
                               "info: [GENERAL] Callback_peltoInput_setInput : 0.000000 0.000000 5.000000 ",
                               "info: [INPUT] UserInput::SetInput(). Player=0, InputIndex=0, Input Type=5",
                               "info: [INPUT] Player 0. Switching input type from 0 to 5",
                               "info: [INPUT] Player 0: switching input index from -1 to 0.",
                           }));
    // Values are read as whole numbers, texts too.
    bed.ClearLines();
    // Fractions are cut towards zero, not rounded: 2.9 becomes 2 and -3.5 becomes -3. The log line
    // shows the values after the cut, so it prints 2.000000 and -3.000000.
    package_calls::Call("peltoInput", "setInput", {S(" 1 "), N(2.9f), N(-3.5f)});
    ASSERT_FALSE(bed.Lines().empty());
    EXPECT_EQ(bed.Lines()[0], "info: [GENERAL] Callback_peltoInput_setInput : 1.000000 2.000000 -3.000000 ");
    // The negative type is stored as given. No range check stands between the script and
    // UserInput.
    EXPECT_EQ(UserInput::GetInstance()->GetInput(1).type, -3);
    EXPECT_EQ(UserInput::GetInstance()->GetInput(1).index, 2);
    // Nothing read is 0: a reset of player 0's type, keeping its index.
    package_calls::Call("peltoInput", "setInput", {});
    EXPECT_EQ(UserInput::GetInstance()->GetInput(0).type, 0);
    EXPECT_EQ(UserInput::GetInstance()->GetInput(0).index, 0);
}

TEST(PeltoInputPackageSettings, InitializeAndTheDevicesThisPlatformLacks) {
    FrameworkTestBed bed(FrameworkTestBed::kWithLog);
    const package_calls::Answer initialized = package_calls::Call("peltoInput", "initialize", {});
    EXPECT_EQ(initialized.count, 0);
    // Calling initialize from a script is harmless to the caller but not silent: it leaves exactly
    // this one warning and no results.
    EXPECT_EQ(bed.Lines(), std::vector<std::string>{"warning: [INPUT] No input driver has been defined on this "
                                                    "platform. Ignoring input listener."});
    bed.ClearLines();
    // Both functions accept the same three numbers, although the argument list of
    // setPSMoveParameters names only two. The third is passed over without a complaint.
    for (const char* function : {"setVibrations", "setPSMoveParameters"}) {
        const package_calls::Answer answer = package_calls::Call("peltoInput", function, {N(0), N(1), N(1)});
        EXPECT_EQ(answer.count, 0) << function;
        EXPECT_TRUE(answer.RestUntouched()) << function;
    }
    // Unlike initialize, these two say nothing at all. A warning added to either would fail here.
    EXPECT_EQ(bed.Lines(), std::vector<std::string>{});
}

TEST(PeltoInputPackageSettings, AGestureListenerNameIsAStringForTheGameContext) {
    struct Case {
        const char* what;
        std::vector<Value> arguments;
        const char* stored;
        bool warned;
    };
    // The rows share one context and build on each other: every "keeps it" row relies on the
    // "PlayerAI" stored by the first. Only the type of the value decides, not its content, so a
    // string value made from a null pointer is accepted and stores "" without a warning, while nil
    // is refused.
    const Case cases[] = {
        {"a model", {S("PlayerAI"), N(1)}, "PlayerAI", false},
        {"a number keeps it", {N(3)}, "PlayerAI", true},
        {"nothing keeps it", {}, "PlayerAI", true},
        {"nil keeps it", {Value::MakeNil()}, "PlayerAI", true},
        {"a boolean keeps it", {Value::MakeBoolean(true)}, "PlayerAI", true},
        {"a handle keeps it", {Value::MakeHandle(1)}, "PlayerAI", true},
        {"another model", {S("AutoModeAI")}, "AutoModeAI", false},
        {"an empty string", {Value::MakeString(nullptr)}, "", false},
    };
    KorvaGameBed bed;
    bed.Start();
    ASSERT_NE(bed.GetEngine(), nullptr);
    // The pointer belongs to the running game. It is good for all the rows but must not be used
    // once the bed has been stopped.
    const KorvaGameContext* context = bed.GetEngine()->GetKorvaGameContext();
    ASSERT_NE(context, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        bed.ClearLines();
        const package_calls::Answer answer = package_calls::Call("peltoInput", "setGestureListener", c.arguments);
        EXPECT_EQ(answer.count, 0);
        EXPECT_EQ(context->GetGestureListenerModel(), c.stored);
        // The message names Korva.setGestureListener although the call goes through peltoInput. It
        // is compared literally, so the wording has to match.
        const std::vector<std::string> warning = {
            "warning: [GENERAL] Invalid argument passed to Korva.setGestureListener. String expected for arg 0."};
        EXPECT_EQ(bed.Lines(), c.warned ? warning : std::vector<std::string>{});
    }
    // With no game running there is no context to keep a name.
    bed.Stop();
    // Only the count of results is checked. The context that held the name belonged to the game
    // just stopped and is not looked at again.
    EXPECT_EQ(package_calls::Call("peltoInput", "setGestureListener", {S("PlayerAI")}).count, 0);
}

// The scripts' road of a power: the input model assigns touch to player 0
// and names the player model, then hands over a touch; at the next frames
// the player's gestures see a tap and the player model hears of it.
TEST(PeltoInputPackageGame, ATouchFromTheScriptsReachesThePlayerModel) {
    KorvaGameBed bed;
    player_stand_in::Reset();
    input_stand_in::Reset();
    ScriptTestHost& host = bed.Host();
    // The models are attached before the game starts. The user numbers here are those of the
    // script host and are not player indices: PlayerAI sits on user 1 but hears about player 0.
    host.Attach(host.AddUser(0), input_stand_in::kInputManager);
    host.Attach(host.AddUser(1), player_stand_in::kPlayerAI);
    bed.Start();
    KorvaEngine* engine = bed.GetEngine();
    ASSERT_NE(engine, nullptr);
    engine->SetGamePhase(KorvaGameContext::kGamePhaseRunning);
    for (u32 player = 0; player < 2; ++player) {
        engine->GetGestureWrapper(player)->PowerStateChanged();
    }
    engine->GetKorvaGameContext()->SetCurrentPlayerCount(1);

    package_calls::Call("peltoInput", "setInput", {N(0), N(0), N(kInputTouch)});
    package_calls::Call("peltoInput", "setGestureListener", {S("PlayerAI")});
    // The manager knows its new input type as soon as setInput returns. The input model is checked
    // only after a frame of the host has run.
    EXPECT_EQ(engine->GetGestureManager(0)->GetInputType(), static_cast<u32>(kInputTouch));
    host.RunFrames(1);
    // The arguments are player 0 and type 5, which is kInputTouch.
    EXPECT_EQ(input_stand_in::Calls(), std::vector<std::string>{"InputManager.onInputTypeChanged(n:0,n:5)"});

    // The values given to Frame rise through the test, from 1.0 to 1.8. The touch goes down after
    // the frame at 1.0 and up after the one at 1.3, so the press lasts across exactly one frame.
    bed.Frame(1.0f);
    package_calls::Call("peltoInput", "onPointerMoveEvent", {N(0.25f), N(0.5f)});
    package_calls::Call("peltoInput", "onTouchEvent", {N(2), N(0)});
    bed.Frame(1.3f);
    // A finger that is only down is not yet a tap. The model must hear nothing until the release
    // has been seen by a frame.
    EXPECT_EQ(player_stand_in::Calls(), std::vector<std::string>{});
    package_calls::Call("peltoInput", "onTouchEvent", {N(2), N(1)});
    bed.Frame(1.6f);
    // The complete list is compared, so the tap must be reported once and not again.
    EXPECT_EQ(player_stand_in::Calls(), std::vector<std::string>{"PlayerAI.onGestureDetected(n:0,n:1,n:0,n:0,n:0)"});

    // Player 0 moved to the mouse: touches reach nobody.
    player_stand_in::Reset();
    // Only the input type changes here; slot and player stay the same. Touches look for an owner
    // of type touch and do not turn to the mouse player, so from now on they find nobody.
    package_calls::Call("peltoInput", "setInput", {N(0), N(0), N(kInputMouse)});
    package_calls::Call("peltoInput", "onTouchEvent", {N(2), N(0)});
    bed.Frame(1.7f);
    package_calls::Call("peltoInput", "onTouchEvent", {N(2), N(1)});
    // The same press, frame, release and frame as before, so a tap had its chance to be
    // recognised. The empty list means that the touches were not delivered, not that time was too
    // short.
    bed.Frame(1.8f);
    EXPECT_EQ(player_stand_in::Calls(), std::vector<std::string>{});
}
