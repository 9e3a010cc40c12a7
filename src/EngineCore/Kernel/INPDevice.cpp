// INPDevice: pointer, touch, wheel, key and motion-sensor state, filled once
// per kernel frame by the platform event pump.
//
// [SECTION] Motion record
// [SECTION] Life cycle and frame
// [SECTION] Event pump
// [SECTION] Feeding input
// [SECTION] Queries and settings

#include "EngineCore/Kernel/INPDevice.h"

#include <cmath>

#include "EngineCore/LowLevel/Core/Base/Log.h"
#include "EngineCore/LowLevel/Core/System/SystemInfo.h"
#include "Platform/PlatformEvents.h"
#include "Platform/PlatformScreen.h"
#include "Platform/PlatformXITouches.h"

// The window host hands out as many finger ids as the device keeps touches.
static_assert(Platform::XITouches::kFingers == INPDevice::kTouchCount);

// [SECTION] Motion record

namespace {

// Start values that hold until a window or sensor reports: the tilt points along z, the
// accelerometer is off, and a display size of 0 by 0 with window 0 means that no window has been
// set yet.
struct MotionRecord {
    Vector3 tilt = {0.0f, 0.0f, 1.0f};
    u8 accelerometerEnabled = 0;
    u16 displayWidth = 0;
    u16 displayHeight = 0;
    u64 window = 0;
};

// One record for the process, not one for each device: the static getters read it without an
// INPDevice, and it outlives any device that wrote to it.
MotionRecord sMotion;

// Indexed by the platform's error number minus 1, so error 1 picks the first text and error 14 the
// last. The order is part of the lookup, and the range check in PumpPlatformEvents must change
// together with the number of entries.
constexpr const char* kMediaErrorTexts[] = {
    "MMRENDERER_STATE_CHANGE ERROR: MMR_ERROR_UNKNOWN",
    "MMRENDERER_STATE_CHANGE ERROR: MMR_ERROR_INVALID_PARAMETER",
    "MMRENDERER_STATE_CHANGE ERROR: MMR_ERROR_INVALID_STATE",
    "MMRENDERER_STATE_CHANGE ERROR: MMR_ERROR_UNSUPPORTED_VALUE",
    "MMRENDERER_STATE_CHANGE ERROR: MMR_ERROR_UNSUPPORTED_MEDIA_TYPE",
    "MMRENDERER_STATE_CHANGE ERROR: MMR_ERROR_MEDIA_PROTECTED",
    "MMRENDERER_STATE_CHANGE ERROR: MMR_ERROR_UNSUPPORTED_OPERATION",
    "MMRENDERER_STATE_CHANGE ERROR: MMR_ERROR_READ",
    "MMRENDERER_STATE_CHANGE ERROR: MMR_ERROR_WRITE",
    "MMRENDERER_STATE_CHANGE ERROR: MMR_ERROR_MEDIA_UNAVAILABLE",
    "MMRENDERER_STATE_CHANGE ERROR: MMR_ERROR_MEDIA_CORRUPTED",
    "MMRENDERER_STATE_CHANGE ERROR: MMR_ERROR_OUTPUT_UNAVAILABLE",
    "MMRENDERER_STATE_CHANGE ERROR: MMR_ERROR_NO_MEMORY",
    "MMRENDERER_STATE_CHANGE ERROR: MMR_ERROR_RESOURCE_UNAVAILABLE",
};

constexpr i32 kMediaStopped = 2;
constexpr i32 kMediaPlaying = 3;
constexpr u32 kWindowCreatedZOrderStep = 64;
constexpr i32 kAccelerometerHertz = 25;

// 1 / size, or 0 for a size too small to divide by.
float Reciprocal(float size) {
    return std::fabs(size) < 1e-6f ? 0.0f : 1.0f / size;
}

}  // namespace

Vector3 INPDevice::GetTilt() {
    return sMotion.tilt;
}

bool INPDevice::IsAccelerometerEnabled() {
    return sMotion.accelerometerEnabled != 0;
}

void INPDevice::GetDisplaySize(u16* width, u16* height) {
    *width = sMotion.displayWidth;
    *height = sMotion.displayHeight;
}

u64 INPDevice::GetScreenWindow() {
    return sMotion.window;
}

// Affects every INPDevice in the process, since the display size, window and tilt go back to their
// start values together. Touch scaling needs SetScreenWindow again afterwards.
void INPDevice::ResetMotionRecord() {
    sMotion = MotionRecord();
}

// [SECTION] Life cycle and frame

INPDevice::INPDevice() {
    mPointerEvents.SetCapacity(kQueueCapacity);
    mKeyEvents.SetCapacity(kQueueCapacity);
    Init();
}

INPDevice::~INPDevice() {
    if (mInitialized != 0) {
        Shutdown();
    }
    mPointerEvents.SetCapacity(0);
    mKeyEvents.SetCapacity(0);
}

void INPDevice::Init() {
    mInitialized = 1;
}

// Lowers the flag and nothing else. Queued events, held buttons and key bits stay, so a later Init
// carries on with them.
bool INPDevice::Shutdown() {
    mInitialized = 0;
    return true;
}

// Wheel flags live for one Update, so they are cleared before the pump. The pump runs before the
// drain so that input arriving now can show in this same frame.
void INPDevice::Update() {
    mWheelUp = 0;
    mWheelDown = 0;
    PumpPlatformEvents();
    // Any number of moves and wheel turns, at most one button change: every
    // press and release stays visible for a frame.
    while (mPointerEvents.GetCount() > 0) {
        const PointerEvent event = mPointerEvents.Front();
        mPointerEvents.Pop();
        if (event.kind == kPointerMove) {
            mPointer[0] = event.x;
            mPointer[1] = event.y;
        } else if (event.kind == kPointerWheel) {
            // The last wheel event of a drain wins: an up turn followed by a down turn leaves only
            // mWheelDown set, and a direction of 0 clears both.
            mWheelUp = event.y > 0.0f ? 1 : 0;
            mWheelDown = event.y < 0.0f ? 1 : 0;
        } else {
            // mButtons holds one bit for each of the buttons 0 to 7. Button 2, for example, uses
            // bit 4.
            if (event.button < 8) {
                const u8 bit = static_cast<u8>(1u << event.button);
                if (event.kind == kPointerButtonDown) {
                    mButtons |= bit;
                } else if (event.kind == kPointerButtonUp) {
                    mButtons &= static_cast<u8>(~bit);
                }
            }
            // Whatever follows a button event waits for the next Update. With move, down, move, up
            // queued, this frame applies the first move and the press, and the next frame applies
            // the second move and the release.
            break;
        }
    }
    // Opens a new frame for PopKeyEvent, which lets each key change once between two Updates.
    for (u32& word : mKeyChanged) {
        word = 0;
    }
}

// [SECTION] Event pump

void INPDevice::PumpPlatformEvents() {
    // These three flags describe one pump only, so a caller has to read them before the next one.
    mExitRequested = 0;
    mOverlayMovieStopped = 0;
    mOverlayMoviePlaying = 0;

    // While inactive the first read waits until something arrives.
    i32 timeout = mActive != 0 ? 0 : -1;
    Platform::Event event;
    // An exit request ends the loop at once, and events behind it are left for a later pump.
    while (mExitRequested == 0 && Platform::GetEvent(&event, timeout) && event.domain != Platform::kDomainNone) {
        // Only the first read may wait. Later reads return at once, so the loop ends when the
        // platform has nothing more to give.
        timeout = 0;
        switch (event.domain) {
            case Platform::kDomainScreen: {
                if (event.code == Platform::kScreenWindowCreated) {
                    i32 zOrder = 0;
                    // Lifts windows other than the application's own by 64 above their current
                    // order, so one created at 0 moves to 64. Nothing happens until
                    // SetScreenWindow has recorded the application's window.
                    if (sMotion.window != 0 && event.window != sMotion.window &&
                        Platform::GetWindowZOrder(event.window, &zOrder)) {
                        Platform::SetWindowZOrder(event.window, zOrder + static_cast<i32>(kWindowCreatedZOrderStep));
                    }
                    break;
                }
                if (event.code != Platform::kScreenTouchDown && event.code != Platform::kScreenTouchMove &&
                    event.code != Platform::kScreenTouchUp) {
                    break;
                }
                // Turns pixels into the range -1 to 1 with y pointing up. On a 1280 by 720
                // display, pixel (320, 180) gives x = 640 / 1280 - 1 = -0.5 and y = 1 - 360 / 720
                // = 0.5. While the display size is still 0, every touch lands on (-1, 1).
                const float x = 2.0f * static_cast<float>(event.position[0]) *
                                    Reciprocal(static_cast<float>(sMotion.displayWidth)) -
                                1.0f;
                const float y = 1.0f - 2.0f * static_cast<float>(event.position[1]) *
                                           Reciprocal(static_cast<float>(sMotion.displayHeight));
                // Finger 0 doubles as the mouse with button 0. The move is queued ahead of the
                // button, so the pointer is already at the touched spot when the press or release
                // becomes visible.
                if (mMouseEnabled != 0 && event.touchId == 0) {
                    PushMouseMove(x, y);
                    if (event.code == Platform::kScreenTouchDown) {
                        PushMouseButton(0, true);
                    } else if (event.code == Platform::kScreenTouchUp) {
                        PushMouseButton(0, false);
                    }
                }
                // Touches skip the pointer queue and are written at once, so the last event of a
                // pump decides a finger's state. The id is checked for being negative before the
                // cast, which would turn -1 into a huge index.
                if (mMultiTouchEnabled != 0 && event.touchId >= 0 && event.touchId < static_cast<i32>(kTouchCount)) {
                    SetTouch(static_cast<u32>(event.touchId), 0, event.code == Platform::kScreenTouchUp ? 0 : 1, x, y);
                }
                break;
            }
            case Platform::kDomainNavigator:
                if (event.code == Platform::kNavigatorExit) {
                    mExitRequested = 1;
                } else if (event.code == Platform::kNavigatorWindowState) {
                    // Any state but full screen makes the device inactive. The present pump still
                    // finishes without waiting, and the next one blocks on its first read.
                    mActive = event.value == Platform::kWindowFullScreen ? 1 : 0;
                }
                break;
            case Platform::kDomainVirtualKeyboard:
                // The keyboard's height is not used.
                break;
            case Platform::kDomainKeyboard:
                // A key from the platform says a keyboard is there.
                if ((event.code == Platform::kKeyboardKeyDown || event.code == Platform::kKeyboardKeyUp) &&
                    event.value >= 0 && event.value < 256) {
                    mKeyboardAvailable = 1;
                    mKeyboardEnabled = 1;
                    KeyEntry entry;
                    entry.keyCode = static_cast<u8>(event.value);
                    entry.down = event.code == Platform::kKeyboardKeyDown ? 1 : 0;
                    if (!PushKeyEvent(entry)) {
                        Log::Warning(0, "INPDevice: key queue full, key dropped");
                    }
                }
                break;
            case Platform::kDomainLocale:
                if (event.code == Platform::kLocaleInfo) {
                    SystemInfo::SetLanguage(0);
                }
                break;
            case Platform::kDomainMediaRenderer:
                if (event.code == Platform::kMediaStateChange) {
                    if (event.value == kMediaStopped) {
                        mOverlayMovieStopped = 1;
                    } else if (event.value == kMediaPlaying) {
                        mOverlayMoviePlaying = 1;
                    }
                    // Checked apart from the state above, so a stop that carries an error both
                    // sets its flag and logs the text.
                    if (event.error >= 1 && event.error <= 14) {
                        Log::Warning(0, kMediaErrorTexts[event.error - 1]);
                    }
                } else if (event.code == Platform::kMediaWarning) {
                    // The extra byte holds a terminator, because the event's text may fill its
                    // whole array without one and %s needs it.
                    char text[sizeof(event.text) + 1];
                    for (u32 i = 0; i < sizeof(event.text); ++i) {
                        text[i] = event.text[i];
                    }
                    text[sizeof(event.text)] = '\0';
                    Log::WarningF(0, "MMRENDERER_WARNING: %s", text);
                }
                break;
            default:
                break;
        }
    }

    // Three switches must agree: the device is active, EnableMotionSensors was called on it, and
    // the shared accelerometer flag is on. A failed read keeps the previous tilt.
    if (mActive != 0 && mMotionSensors != 0 && sMotion.accelerometerEnabled != 0) {
        f64 forces[3];
        if (Platform::ReadAccelerometerForces(&forces[0], &forces[1], &forces[2])) {
            float x = 0.0f;
            float y = 0.0f;
            // Only x and y turn with the screen. The z force stands at right angles to it and is
            // stored as read.
            Remap(static_cast<float>(forces[0]), static_cast<float>(forces[1]), &x, &y);
            sMotion.tilt = {x, y, static_cast<float>(forces[2])};
        }
    }
}

// [SECTION] Feeding input

void INPDevice::Remap(float x, float y, float* outX, float* outY) const {
    switch (mScreenOrientation) {
        case 90:
            *outX = -y;
            *outY = x;
            break;
        case 180:
            *outX = -x;
            *outY = -y;
            break;
        case -90:
            *outX = y;
            *outY = -x;
            break;
        default:
            *outX = x;
            *outY = y;
            break;
    }
}

void INPDevice::PushMouseMove(float x, float y) {
    // A move that finds the queue full is dropped before mPointerInside changes, so that flag
    // never describes a position that was not queued.
    if (mPointerEvents.GetCount() == mPointerEvents.GetCapacity()) {
        return;
    }
    PointerEvent event;
    event.kind = kPointerMove;
    Remap(x, y, &event.x, &event.y);
    // Set at the push, so it can run ahead of mPointer, which changes only when Update reaches the
    // move. The edges at -1 and 1 count as inside.
    mPointerInside = (event.x >= -1.0f && event.x <= 1.0f && event.y >= -1.0f && event.y <= 1.0f) ? 1 : 0;
    mPointerEvents.Push(event);
}

// The event carries no position. It takes effect wherever the moves queued before it have put the
// pointer.
void INPDevice::PushMouseButton(u8 button, bool down) {
    PointerEvent event;
    event.kind = down ? kPointerButtonDown : kPointerButtonUp;
    event.button = button;
    mPointerEvents.Push(event);
}

// Update looks only at the sign of the direction, which travels in the event's y. The value is
// carried along beside it.
void INPDevice::PushMouseWheel(i32 value, float direction) {
    PointerEvent event;
    event.kind = kPointerWheel;
    event.wheelValue = value;
    event.y = direction;
    mPointerEvents.Push(event);
}

// Takes coordinates before orientation is applied, as Remap runs here. An index past the last
// touch is ignored.
void INPDevice::SetTouch(u32 index, u8 tapCount, u8 state, float x, float y) {
    if (index >= kTouchCount) {
        return;
    }
    Touch& touch = mTouches[index];
    touch.state = state;
    touch.tapCount = tapCount;
    Remap(x, y, &touch.x, &touch.y);
}

bool INPDevice::PushKeyEvent(const KeyEntry& entry) {
    return mKeyEvents.Push(entry);
}

// [SECTION] Queries and settings

Vector2 INPDevice::GetPointerPosition() const {
    if (mVirtualMouse != 0) {
        return {mVirtualPointer[0], mVirtualPointer[1]};
    }
    return {mPointer[0], mPointer[1]};
}

bool INPDevice::IsButtonDown(u8 button) const {
    if (button >= 8) {
        return false;
    }
    const u8 buttons = mVirtualMouse != 0 ? mVirtualButtons : mButtons;
    return (buttons >> button & 1u) != 0;
}

// Key states sit in eight 32-bit words: code 65 is word 65 >> 5 = 2, bit 65 & 31 = 1. A queued key
// does not count as down until PopKeyEvent hands it out, unless SetKeyDown sets it directly.
bool INPDevice::IsKeyDown(u8 keyCode) const {
    if (mKeyboardAvailable == 0) {
        return false;
    }
    return (mKeyDown[keyCode >> 5] >> (keyCode & 31u) & 1u) != 0;
}

// Applies the front event to the key state and hands it out. Callers loop until null, and the
// result points at mCurrentKey, which the next successful call overwrites.
const INPDevice::KeyEntry* INPDevice::PopKeyEvent() {
    if (mKeyboardEnabled == 0 || mKeyEvents.GetCount() == 0) {
        return nullptr;
    }
    const KeyEntry entry = mKeyEvents.Front();
    const u32 word = entry.keyCode >> 5;
    const u32 bit = 1u << (entry.keyCode & 31u);
    // A key that already changed this frame stays queued and holds back everything behind it,
    // which keeps the order. If 65 goes down and up within one pump, the first call returns the
    // press, the second returns null, and the release comes after the next Update.
    if ((mKeyChanged[word] & bit) != 0) {
        return nullptr;
    }
    if (entry.down != 0) {
        mKeyDown[word] |= bit;
    } else {
        mKeyDown[word] &= ~bit;
    }
    mKeyChanged[word] |= bit;
    mCurrentKey = entry;
    mKeyEvents.Pop();
    return &mCurrentKey;
}

// Only sensor 0 of joypad 0 is backed by the accelerometer. Others report the same vector that the
// tilt starts with.
Vector3 INPDevice::GetJoypadMotion(u32 joypad, u32 sensor) const {
    if (joypad == 0 && sensor == 0) {
        return sMotion.tilt;
    }
    return {0.0f, 0.0f, 1.0f};
}

bool INPDevice::EnableMouse() {
    mMouseEnabled = 1;
    mWheelEnabled = 1;
    return true;
}

// Stops touches from feeding the mouse and hides the wheel flags. Events already queued and
// buttons already held are left as they are.
void INPDevice::DisableMouse() {
    mMouseEnabled = 0;
    mWheelEnabled = 0;
}

bool INPDevice::EnableMultiTouch() {
    mMultiTouchEnabled = 1;
    return true;
}

bool INPDevice::EnableVirtualMouse() {
    mVirtualMouse = 1;
    return true;
}

// Taken as given, without Remap or the queue, so it is visible at once while the virtual mouse is
// on.
void INPDevice::SetVirtualMousePosition(float x, float y) {
    mVirtualPointer[0] = x;
    mVirtualPointer[1] = y;
}

void INPDevice::SetVirtualMouseButton(u8 button, bool down) {
    if (button >= 8) {
        return;
    }
    const u8 bit = static_cast<u8>(1u << button);
    mVirtualButtons = down ? static_cast<u8>(mVirtualButtons | bit) : static_cast<u8>(mVirtualButtons & ~bit);
}

// Writes past the queue, so a move still waiting there replaces this position in a later Update.
void INPDevice::SetPointerPosition(float x, float y) {
    if (mMouseEnabled != 0) {
        mPointer[0] = x;
        mPointer[1] = y;
    }
}

bool INPDevice::EnableMotionSensors() {
    mMotionSensors = 1;
    return true;
}

// The joypad number is ignored and the switch is shared by the process. On a device without an
// accelerometer the flag stays 0, so the pump never tries to read one.
void INPDevice::EnableJoypadMotionSensors(u32, bool enable) {
    if (!enable) {
        sMotion.accelerometerEnabled = 0;
        return;
    }
    sMotion.accelerometerEnabled = Platform::IsAccelerometerSupported() ? 1 : 0;
    if (sMotion.accelerometerEnabled != 0) {
        Platform::SetAccelerometerUpdateFrequency(kAccelerometerHertz);
    }
}

// Window 0 is ignored, so an earlier window stays recorded. If the size cannot be read, the new
// window is still stored and touches go on being scaled by the old size.
void INPDevice::SetScreenWindow(u64 window) {
    if (window == 0) {
        return;
    }
    i32 width = 0;
    i32 height = 0;
    if (Platform::GetDisplaySize(window, &width, &height)) {
        sMotion.displayWidth = static_cast<u16>(width);
        sMotion.displayHeight = static_cast<u16>(height);
    }
    sMotion.window = window;
}

bool INPDevice::SetJoypadVibration(u32 output, float level) {
    if (output >= kJoypadOutputCount || mJoypadEnabled[output] == 0) {
        return false;
    }
    // Repeating the current level does not mark the output as changed.
    if (mJoypadLevels[output] != level) {
        mJoypadLevels[output] = level;
        mJoypadChanged[output] = 1;
    }
    return true;
}

// Sets the state directly, without a queue entry or a changed mark, so a queued event for the same
// key can still be popped this frame and override it.
void INPDevice::SetKeyDown(u8 keyCode, bool down) {
    const u32 bit = 1u << (keyCode & 31u);
    if (down) {
        mKeyDown[keyCode >> 5] |= bit;
    } else {
        mKeyDown[keyCode >> 5] &= ~bit;
    }
}

// Discards events without applying them: a key whose release is thrown away here still reads as
// down.
void INPDevice::ClearKeyEvents() {
    while (mKeyEvents.GetCount() > 0) {
        mKeyEvents.Pop();
    }
}
