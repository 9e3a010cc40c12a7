// The input family: the input device's multi-touch and virtual-mouse
// switches, the virtual mouse itself, and the joypad queries, allowed for
// local users only. There is one input device; the user only gates the call.

#include "EngineCore/HighLevel/AI/AIModelManager.h"
#include "EngineCore/HighLevel/AI/ScriptAPIFunctions.h"
#include "EngineCore/HighLevel/Game/GamePlayer.h"
#include "EngineCore/Kernel/INPDevice.h"
#include "EngineCore/Kernel/Kernel.h"
#include "EngineCore/ScriptAPI/ScriptAPIArguments.h"

using ScriptAPI::BadArgument;
using ScriptAPI::Slot;
using Value = OVXX::AIVariable;

namespace {

// The input device when argument 0 is a local user; null otherwise (a
// remote user counts as an invalid handle).
INPDevice* DeviceFor(const ScriptAPIArguments& args) {
    // The user is looked up only to decide whether the call may go on; nothing of it is passed to
    // the device.
    const GamePlayer* user = args.ObjectOf<GamePlayer>(0, AIModelManager::kHandleUser);
    if (user == nullptr) {
        return nullptr;
    }
    if (!user->IsLocal()) {
        // The report goes against argument 0, the user's handle, and the caller then sees the same
        // null as for no user.
        args.Report(0, BadArgument::kInvalidHandle);
        return nullptr;
    }
    // The device itself may be null too, so the callers' single null test covers a refused user
    // and an absent device alike.
    return Kernel::GetInstance()->GetInputDevice();
}

// Joypad numbers are taken modulo 256.
u32 Joypad(const ScriptAPIArguments& args, u32 index) {
    // Joypad 256 is therefore joypad 0 again, and 257 is joypad 1. No function here checks the
    // number against the joypads present.
    return args.Byte(index);
}

}  // namespace

i32 AIAPI::input::setJoypadVibration(i32 argc, const Value* arguments, Value*) {
    ScriptAPIArguments args(Slot::input_setJoypadVibration, argc, arguments);
    // The level is read only once a device is at hand, so a bad level in a refused call is not
    // reported.
    if (INPDevice* device = DeviceFor(args)) {
        const float level = args.Number(2);
        // Only NaN differs from itself. The report does not end the call: the level is still
        // clamped and sent.
        if (level != level) {
            args.Report(2, BadArgument::kNotFinite);
        }
        // NaN gives -1, like any level below the range.
        const float clamped = level > 1.0f ? 1.0f : (level >= -1.0f ? level : -1.0f);
        // The device gets a level from -1 to 1: 1.5 arrives as 1, -3 as -1, and 0.25 unchanged.
        device->SetJoypadVibration(Joypad(args, 1), clamped);
    }
    return 0;
}

i32 AIAPI::input::getJoypadType(i32 argc, const Value* arguments, Value* results) {
    ScriptAPIArguments args(Slot::input_getJoypadType, argc, arguments);
    ScriptAPIResults out(results);
    const INPDevice* device = DeviceFor(args);
    // 0 is also the answer when the user is refused or there is no device, so it cannot be told
    // from a type of 0 given by the device.
    out.Unsigned(device != nullptr ? device->GetJoypadType(Joypad(args, 1)) : 0);
    return out.Done();
}

i32 AIAPI::input::enableJoypadMotionSensors(i32 argc, const Value* arguments, Value*) {
    ScriptAPIArguments args(Slot::input_enableJoypadMotionSensors, argc, arguments);
    if (INPDevice* device = DeviceFor(args)) {
        // Argument 1 is the joypad and argument 2 the switch; one function serves for turning the
        // sensors on and off.
        device->EnableJoypadMotionSensors(Joypad(args, 1), args.Boolean(2));
    }
    return 0;
}

i32 AIAPI::input::enableJoypadIRMotionSensors(i32 argc, const Value* arguments, Value*) {
    ScriptAPIArguments args(Slot::input_enableJoypadIRMotionSensors, argc, arguments);
    if (INPDevice* device = DeviceFor(args)) {
        // Same arguments as enableJoypadMotionSensors, but a separate switch on the device:
        // setting one does not call the other.
        device->EnableJoypadIRMotionSensors(Joypad(args, 1), args.Boolean(2));
    }
    return 0;
}

i32 AIAPI::input::enableMultiTouch(i32 argc, const Value* arguments, Value* results) {
    ScriptAPIArguments args(Slot::input_enableMultiTouch, argc, arguments);
    ScriptAPIResults out(results);
    INPDevice* device = DeviceFor(args);
    if (device != nullptr) {
        // The device has separate calls for on and off, so the script's boolean picks one of them.
        if (args.Boolean(1)) {
            device->EnableMultiTouch();
        } else {
            device->DisableMultiTouch();
        }
    }
    // True means that the request reached a device, for switching off as well as on. It does not
    // give the resulting state of multi-touch.
    out.Boolean(device != nullptr);
    return out.Done();
}

i32 AIAPI::input::enableVirtualMouse(i32 argc, const Value* arguments, Value* results) {
    ScriptAPIArguments args(Slot::input_enableVirtualMouse, argc, arguments);
    ScriptAPIResults out(results);
    INPDevice* device = DeviceFor(args);
    if (device != nullptr) {
        if (args.Boolean(1)) {
            device->EnableVirtualMouse();
        } else {
            device->DisableVirtualMouse();
        }
    }
    // As in enableMultiTouch, the result tells whether there was a device to ask, not whether the
    // virtual mouse is now on.
    out.Boolean(device != nullptr);
    return out.Done();
}

i32 AIAPI::input::setVirtualMousePosition(i32 argc, const Value* arguments, Value*) {
    ScriptAPIArguments args(Slot::input_setVirtualMousePosition, argc, arguments);
    if (INPDevice* device = DeviceFor(args)) {
        // The coordinates go on as the script gave them; unlike the vibration level they are not
        // clamped here.
        device->SetVirtualMousePosition(args.Number(1), args.Number(2));
    }
    return 0;
}

i32 AIAPI::input::setVirtualMouseButtonDown(i32 argc, const Value* arguments, Value*) {
    ScriptAPIArguments args(Slot::input_setVirtualMouseButtonDown, argc, arguments);
    INPDevice* device = DeviceFor(args);
    const u32 button = args.Unsigned(1);
    // Buttons are 0 to 7, and others are ignored. The test has to be made on the full number:
    // after the cast to a byte, 256 would pass as button 0.
    if (device != nullptr && button < 8) {
        device->SetVirtualMouseButton(static_cast<u8>(button), args.Boolean(2));
    }
    return 0;
}

i32 AIAPI::input::resetJoypads(i32, const Value*, Value*) {
    // The one function of the family without a user argument, so it bypasses DeviceFor, is not
    // limited to local users and makes its own null test.
    if (INPDevice* device = Kernel::GetInstance()->GetInputDevice()) {
        device->ResetJoypads();
    }
    return 0;
}

i32 AIAPI::input::getJoypadSensitivity(i32 argc, const Value* arguments, Value* results) {
    ScriptAPIArguments args(Slot::input_getJoypadSensitivity, argc, arguments);
    ScriptAPIResults out(results);
    const INPDevice* device = DeviceFor(args);
    // 0 when the user is refused or no device exists.
    out.Number(device != nullptr ? device->GetJoypadSensitivity(Joypad(args, 1)) : 0.0f);
    return out.Done();
}

i32 AIAPI::input::isJoypadConnected(i32 argc, const Value* arguments, Value* results) {
    ScriptAPIArguments args(Slot::input_isJoypadConnected, argc, arguments);
    ScriptAPIResults out(results);
    const INPDevice* device = DeviceFor(args);
    // The null test short-circuits the query, so a refused user reads as "not connected".
    out.Boolean(device != nullptr && device->IsJoypadConnected(Joypad(args, 1)));
    return out.Done();
}
