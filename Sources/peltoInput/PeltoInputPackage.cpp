/*
 * Feeds script input events to the GestureManager of the player they belong to. A handler first
 * asks UserInput which player holds the device, then fetches that player's manager from the
 * GameEngine and forwards the stick, pointer, wheel or button change. Button ids are checked
 * against InputState's range before either lookup. The remaining functions connect UserInput to
 * the InputLayer, read or change which device a player uses, and name the gesture listener model.
 * An event without a player or manager is dropped, with a log line in most cases.
 */
#include "peltoInput/PeltoInputPackage.h"

#include "Common/KVRX/KorvaEngine.h"
#include "Common/KVRX/KorvaGameContext.h"
#include "Common/pEngine/Core/FrameworkLog.h"
#include "Common/pEngine/Core/ScriptArgs.h"
#include "Common/pEngine/Game/GameEngine.h"
#include "Common/pEngine/Game/GestureManager.h"
#include "Common/pEngine/Game/InputState.h"
#include "Common/pEngine/Input/InputLayer.h"
#include "Common/pEngine/Input/UserInput.h"

using Value = OVXX::AIVariable;

// A macro so that __FILE__ and __LINE__ name the place of use; inside a function they would name
// the function's own line each time.
#define INPUT_LOG(level, category, ...) pEngine::Log(level, category, __FILE__, "", __LINE__, __VA_ARGS__)

namespace {

// Must equal the kInputEventButtonDown that scripts get from the constant table. The mouse and
// touch handlers treat any other event value as an up.
constexpr u32 kEventButtonDown = 0;

// The manager of the player, or null (no player, no engine, no manager).
GestureManager* FindManager(i32 player) {
    const GameEngine* engine = GameEngine::GetInstance();
    // The sign test has to precede the cast below: a player of -1 would turn into index
    // 4294967295.
    if (engine == nullptr || player < 0) {
        return nullptr;
    }
    return engine->GetGestureManager(static_cast<u32>(player));
}

// Takes the type first and the slot second. A negative result means that no player holds the
// device, and callers must test for it before using the id.
i32 FindPlayer(i32 inputType, i32 slot) {
    return UserInput::GetInstance()->GetPlayerId(inputType, slot);
}

// The mouse or touch player on slot 0, the mouse first; -1 when none.
i32 FindPointerPlayer() {
    // Player 0 is a valid result, hence the >= 0 test. With both devices assigned, the mouse's
    // player gets the event.
    const i32 player = FindPlayer(kInputMouse, 0);
    return player >= 0 ? player : FindPlayer(kInputTouch, 0);
}

// False, with a warning, for an id past the input state's buttons.
bool IsButtonInRange(u64 button, const char* function) {
    // The parameter is 64 bits wide so that a sum beyond the 32-bit range arrives whole and is
    // refused instead of wrapping to a small id. The last accepted id is kButtonCount - 1.
    if (button < InputState::kButtonCount) {
        return true;
    }
    INPUT_LOG(pEngine::kLogWarning, pEngine::kLogInput, "peltoInput.%s: button %llu is out of range. Ignoring.",
              function, static_cast<unsigned long long>(button));
    return false;
}

// Takes a reference, so the null test on the manager is the caller's job and must come first.
void PressOrRelease(GestureManager& manager, u32 button, bool down) {
    if (down) {
        manager.OnButtonDown(button);
    } else {
        manager.OnButtonUp(button);
    }
}

// Writes straight into the array, without the null handling of a results helper. Callers test
// results first and must return a count that covers every index written.
void PutNumber(Value* results, i32 index, float number) {
    results[index] = Value::MakeNumber(number);
}

}  // namespace

i32 PeltoInputPackage::Initialize(i32, const Value*, Value*) {
    InputLayer::Initialize();
    // From here on the layer reports to the same UserInput that the handlers below ask for player
    // ids. No earlier call is remembered, so calling again runs both steps again.
    InputLayer::SetInputListener(UserInput::GetInstance());
    return 0;
}

i32 PeltoInputPackage::OnJoypadStickMove(i32 argc, const Value* args, Value*) {
    const pEngine::ScriptArgs in(argc, args);
    const i32 player = FindPlayer(kInputPad, in.Int(0));
    // A pad that no player holds is an ordinary state and ends quietly. A player without a manager
    // is unexpected and gets a warning below.
    if (player < 0) {
        return 0;
    }
    GestureManager* manager = FindManager(player);
    if (manager == nullptr) {
        INPUT_LOG(pEngine::kLogWarning, pEngine::kLogGeneral, "Could not find gesture manager for user %i", player);
        return 0;
    }
    // Argument 1 picks the stick, and 2 and 3 are its axes, passed on without scaling or clamping.
    manager->StickCallBack(in.UInt(1), in.Number(2), in.Number(3));
    return 0;
}

i32 PeltoInputPackage::OnJoypadButtonEvent(i32 argc, const Value* args, Value*) {
    const pEngine::ScriptArgs in(argc, args);
    const u32 button = in.UInt(1);
    // Checked before the player lookup, so a bad id is reported even when no player holds the pad.
    if (!IsButtonInRange(button, "onJoypadButtonEvent")) {
        return 0;
    }
    const i32 player = FindPlayer(kInputPad, in.Int(0));
    if (player < 0) {
        return 0;
    }
    GestureManager* manager = FindManager(player);
    if (manager == nullptr) {
        INPUT_LOG(pEngine::kLogWarning, pEngine::kLogGeneral, "Could not find gesture manager for user %i", player);
        return 0;
    }
    // Only a number 0 is a down; anything else, even nothing, is an up.
    const bool down = in.IsNumber(2) && in.Number(2) == 0.0f;
    // The test above compares the number itself, without rounding: 0.5 is an up here, whereas a
    // conversion to an integer first would make it 0 and so a down.
    PressOrRelease(*manager, button, down);
    return 0;
}

i32 PeltoInputPackage::OnPointerMoveEvent(i32 argc, const Value* args, Value*) {
    const pEngine::ScriptArgs in(argc, args);
    const i32 player = FindPointerPlayer();
    if (player < 0) {
        return 0;
    }
    GestureManager* manager = FindManager(player);
    if (manager == nullptr) {
        INPUT_LOG(pEngine::kLogWarning, pEngine::kLogGeneral, "Could not find gesture manager for user %i", player);
        return 0;
    }
    // Only the 2D position comes from the script; the two 3D arguments are passed as default
    // values.
    manager->PointerMoveCallBack(pEngine::Vector2{in.Number(0), in.Number(1)}, pEngine::Vector3{}, pEngine::Vector3{});
    return 0;
}

i32 PeltoInputPackage::OnMouseButtonEvent(i32 argc, const Value* args, Value*) {
    const pEngine::ScriptArgs in(argc, args);
    // Mouse buttons are numbered from kFirstTouchButton up, so script button 0 becomes
    // kFirstTouchButton. The cast to 64 bits comes before the addition: in 32 bits, 4294967295
    // would wrap round to kFirstTouchButton - 1 and pass the range check as another button.
    const u64 wideButton = static_cast<u64>(in.UInt(0)) + InputState::kFirstTouchButton;
    if (!IsButtonInRange(wideButton, "onMouseButtonEvent")) {
        return 0;
    }
    // Narrowed only after the range check, which has already bounded the value by kButtonCount.
    const u32 button = static_cast<u32>(wideButton);
    const u32 event = in.UInt(1);
    INPUT_LOG(pEngine::kLogDebug, pEngine::kLogInput, "onInputMouseButtonEvent: button=%u, iInputEvent=%u", button,
              event);
    const i32 player = FindPointerPlayer();
    // A click without a pointer player is logged as an error, while a pointer move in the same
    // state is dropped quietly. Moves can come many times a second and would flood the log.
    if (player < 0) {
        INPUT_LOG(pEngine::kLogError, pEngine::kLogInput, "No player associated to mouse or touchscreen!!");
        return 0;
    }
    GestureManager* manager = FindManager(player);
    if (manager == nullptr) {
        INPUT_LOG(pEngine::kLogError, pEngine::kLogInput, "Could not find gesture manager for user %i", player);
        return 0;
    }
    PressOrRelease(*manager, button, event == kEventButtonDown);
    return 0;
}

i32 PeltoInputPackage::OnTouchEvent(i32 argc, const Value* args, Value*) {
    const pEngine::ScriptArgs in(argc, args);
    // The sum on the number, then made unsigned (saturating).
    const u32 button = FloatToU32(in.Number(0) + static_cast<float>(InputState::kFirstTouchButton));
    // Uses the same id range as the mouse buttons, so touch 0 and mouse button 0 reach the gesture
    // manager as the same button.
    if (!IsButtonInRange(button, "onTouchEvent")) {
        return 0;
    }
    const u32 event = in.UInt(1);
    INPUT_LOG(pEngine::kLogDebug, pEngine::kLogInput, "onInputTouchButtonEvent: button=%u, iInputEvent=%u", button,
              event);
    // Asks for the touch player alone, with no fallback to the mouse as in FindPointerPlayer: a
    // game with only a mouse player ignores touch events.
    const i32 player = FindPlayer(kInputTouch, 0);
    if (player < 0) {
        return 0;
    }
    GestureManager* manager = FindManager(player);
    if (manager == nullptr) {
        INPUT_LOG(pEngine::kLogError, pEngine::kLogInput, "Could not find gesture manager for user %u",
                  static_cast<u32>(player));
        return 0;
    }
    PressOrRelease(*manager, button, event == kEventButtonDown);
    return 0;
}

i32 PeltoInputPackage::OnMouseWheelEvent(i32 argc, const Value* args, Value*) {
    const pEngine::ScriptArgs in(argc, args);
    // Asks for the mouse player alone; a touch player never receives wheel movement.
    const i32 player = FindPlayer(kInputMouse, 0);
    if (player < 0) {
        return 0;
    }
    GestureManager* manager = FindManager(player);
    if (manager == nullptr) {
        INPUT_LOG(pEngine::kLogWarning, pEngine::kLogInput, "Could not find gesture manager for user %i", player);
        return 0;
    }
    // The delta is forwarded as the script gave it, sign and size included.
    manager->WheelCallBack(in.Number(0));
    return 0;
}

// No device on this platform vibrates.
i32 PeltoInputPackage::SetVibrations(i32, const Value*, Value*) {
    return 0;
}

i32 PeltoInputPackage::SetGestureListener(i32 argc, const Value* args, Value*) {
    const pEngine::ScriptArgs in(argc, args);
    // The type is checked first, so Text below is only asked about a real string.
    if (!in.IsString(0)) {
        INPUT_LOG(pEngine::kLogWarning, pEngine::kLogGeneral,
                  "Invalid argument passed to Korva.setGestureListener. String expected for arg 0.");
        return 0;
    }
    KorvaEngine* engine = KorvaEngine::GetInstance();
    KorvaGameContext* context = engine != nullptr ? engine->GetKorvaGameContext() : nullptr;
    // Without an engine or a game context the name is dropped without a log line and is not kept
    // for later, so a script has to call this once the context exists.
    if (context != nullptr) {
        context->SetGestureListenerModel(in.Text(0));
    }
    return 0;
}

i32 PeltoInputPackage::GetInput(i32 argc, const Value* args, Value* results) {
    const pEngine::ScriptArgs in(argc, args);
    // Without a results array there is nowhere to put the answer, so the lookup is skipped and 0
    // results are reported.
    if (results == nullptr) {
        return 0;
    }
    const UserInput::PlayerInput input = UserInput::GetInstance()->GetInput(static_cast<i32>(in.UInt(0)));
    // Both unsigned, as on the device: an index of -1 reads 4294967295.
    PutNumber(results, 0, static_cast<float>(static_cast<u32>(input.type)));
    // A float has 24 significant bits, so the largest u32 cannot be held exactly: an index of -1
    // becomes 4294967295 and reaches the script as 4294967296. Ordinary small indices convert
    // exactly.
    PutNumber(results, 1, static_cast<float>(static_cast<u32>(input.index)));
    return 2;
}

i32 PeltoInputPackage::GetPlayerId(i32 argc, const Value* args, Value* results) {
    const pEngine::ScriptArgs in(argc, args);
    if (results == nullptr) {
        return 0;
    }
    // Both read unsigned: a slot of -1 reads 0.
    const i32 player = FindPlayer(static_cast<i32>(in.UInt(0)), static_cast<i32>(in.UInt(1)));
    // Unlike the values of GetInput, the player stays signed, so a script sees a plain negative
    // number when nobody holds the device.
    PutNumber(results, 0, static_cast<float>(player));
    return 1;
}

i32 PeltoInputPackage::SetInput(i32 argc, const Value* args, Value*) {
    const pEngine::ScriptArgs in(argc, args);
    // The order is player, index, type, while getInput returns the type before the index. Passing
    // those two results straight back would swap them.
    const i32 player = in.Int(0);
    const i32 index = in.Int(1);
    const i32 type = in.Int(2);
    // The %f conversions need doubles, hence the casts from i32; passing the integers themselves
    // would be undefined behaviour.
    INPUT_LOG(pEngine::kLogInfo, pEngine::kLogGeneral, "Callback_peltoInput_setInput : %f %f %f ",
              static_cast<double>(player), static_cast<double>(index), static_cast<double>(type));
    // The three values go on unchecked, so any rule about valid players, slots or types has to be
    // kept by UserInput.
    UserInput::GetInstance()->SetInput(player, index, type);
    return 0;
}

// No motion controller on this platform.
i32 PeltoInputPackage::SetPSMoveParameters(i32, const Value*, Value*) {
    return 0;
}

namespace {

// Binds each script name to its static method, with the result and argument names as
// documentation. Arguments are read by position, so the listed order has to follow the indices
// used in the methods. The all-null row closes the table.
constexpr ScriptPackageFunction kFunctions[] = {
    {"initialize", &PeltoInputPackage::Initialize, "", "", "call input initialize manually", 0},
    {"onJoypadStickMove", &PeltoInputPackage::OnJoypadStickMove, "", "nJoypad, nStick, nAxisX, nAxisY", "", 0},
    {"onJoypadButtonEvent", &PeltoInputPackage::OnJoypadButtonEvent, "", "nJoypad, nInputButtonId, nInputButtonEvent",
     "", 0},
    {"onPointerMoveEvent", &PeltoInputPackage::OnPointerMoveEvent, "", "nPointX, nPointY", "", 0},
    {"onMouseButtonEvent", &PeltoInputPackage::OnMouseButtonEvent, "", "nInputButtonId, nInputEvent", "", 0},
    {"onTouchEvent", &PeltoInputPackage::OnTouchEvent, "", "nInputButtonId, nInputEvent", "", 0},
    {"onMouseWheelEvent", &PeltoInputPackage::OnMouseWheelEvent, "", "nWheelDelta", "", 0},
    {"setVibrations", &PeltoInputPackage::SetVibrations, "", "nPlayer, nAmplitude1, nAmplitude2",
     "If namplitude1 and namplitude2 are 0, stop the vibrations for player nplyer. Else, starts these vibrations "
     "for the player's peripheral",
     0},
    {"setGestureListener", &PeltoInputPackage::SetGestureListener, "", "sModelAI", "", 0},
    {"getInput", &PeltoInputPackage::GetInput, "nInputType, nInputId", "nPlayerIndex",
     "Get the input type for player 'nPlayer'", 0},
    {"getPlayerId", &PeltoInputPackage::GetPlayerId, "playerid", "nInputType, nSlot",
     "Get the player id from slot and input type", 0},
    {"setInput", &PeltoInputPackage::SetInput, "", "nPlayerIndex, nInputId, nInputType",
     "Set the input type for player 'nPlayer'", 0},
    {"setPSMoveParameters", &PeltoInputPackage::SetPSMoveParameters, "", "nPSMoveSensibility, bPSMoveBottom",
     "Set parameters for psMove", 0},
    {nullptr, nullptr, nullptr, nullptr, nullptr, 0}};

// Fills in the columns that are the same for every constant. The closing row of the table is
// written out by hand because this helper would give it an empty description where a null is
// wanted.
constexpr ScriptPackageConstant Constant(const char* name, float value) {
    return {name, Value::MakeNumber(value), "", 0};
}

// Values are unique only within a kind: 16 is both kJoypadButtonPSMoveCross and
// kPsMoveFeebackSphereNotVisible, so a script must know which kind it compares. The button ids
// share one numbering without overlap: pad buttons take 0 to 11 and 28 to 31, motion-controller
// buttons and directions 16 to 27.
constexpr ScriptPackageConstant kConstants[] = {
    // Input types.
    Constant("kInputNone", kInputNone),
    Constant("kInputKinect", kInputKinect),
    Constant("kInputMouse", kInputMouse),
    Constant("kInputTouch", kInputTouch),
    Constant("kInputPad", kInputPad),
    Constant("kInputPSMove", kInputPSMove),
    Constant("kInputPSEye", kInputPSEye),
    Constant("kInputAll", kInputAll),
    // Device status (there is no 1).
    Constant("kInputDeviceStatusNone", 0),
    Constant("kInputDeviceStatusReady", 2),
    Constant("kInputDeviceStatusDisconnected", 3),
    Constant("kInputDeviceStatusError", 4),
    Constant("kInputDeviceStatusAllDisconnected", 5),
    Constant("kInputDeviceStatusChangedPort", 6),
    // Button events.
    Constant("kInputEventButtonDown", 0),
    Constant("kInputEventButtonUp", 1),
    // Motion-controller buttons.
    Constant("kJoypadButtonPSMoveCross", 16),
    Constant("kJoypadButtonPSMoveCircle", 17),
    Constant("kJoypadButtonPSMoveSquare", 18),
    Constant("kJoypadButtonPSMoveTriangle", 19),
    Constant("kJoypadButtonPSMoveSelect", 20),
    Constant("kJoypadButtonPSMoveStart", 21),
    Constant("kJoypadButtonPSMoveMove", 22),
    Constant("kJoypadButtonPSMoveT", 23),
    Constant("kPSMoveDirLeft", 24),
    Constant("kPSMoveDirRight", 25),
    Constant("kPSMoveDirUp", 26),
    Constant("kPSMoveDirDown", 27),
    // Pad buttons.
    Constant("kJoypadButtonPCA", 0),
    Constant("kJoypadButtonPCB", 1),
    Constant("kJoypadButtonPCX", 2),
    Constant("kJoypadButtonPCY", 3),
    Constant("kJoypadButtonPCSelect", 6),
    Constant("kJoypadButtonPCStart", 7),
    Constant("kJoypadButtonPCLShoulder", 4),
    Constant("kJoypadButtonPCLTrigger", 10),
    Constant("kJoypadButtonPCLThumb", 8),
    Constant("kJoypadButtonPCRShoulder", 5),
    Constant("kJoypadButtonPCRTrigger", 11),
    Constant("kJoypadButtonPCRThumb", 9),
    Constant("kJoypadButtonPCLUp", 28),
    Constant("kJoypadButtonPCRDown", 29),
    Constant("kJoypadButtonPCRLeft", 30),
    Constant("kJoypadButtonPCRRight", 31),
    // Motion-controller feedback.
    Constant("kPsMoveFeebackSphereNotVisible", 16),
    Constant("kPsMoveFeebackAllSphereVisibleAgain", 17),
    Constant("kPsMoveFeebackCalibrating", 18),
    Constant("kPsMoveFeebackCalibratingFinished", 22),
    Constant("kPsMoveFeebackResetCalibration", 19),
    Constant("kPsMoveFeebackCalibrationFailed", 21),
    Constant("kPsMoveFeebackCalibrationNeeded", 20),
    {nullptr, Value::MakeNumber(0.0f), nullptr, 0}};

}  // namespace

// Registers both tables under the name scripts use. Constructing the package does not touch the
// InputLayer; that waits for a script to call initialize.
PeltoInputPackage::PeltoInputPackage() : PluginPackage("peltoInput", kFunctions, kConstants) {}
