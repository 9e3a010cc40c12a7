#pragma once

// INPDevice: pointer, touch, wheel, key and motion-sensor state, filled
// once per kernel frame by the platform event pump.
//
// [SECTION] life cycle and frame
// [SECTION] feeding input
// [SECTION] queries
// [SECTION] settings
//
// Main thread only. Nothing allocates after construction: both queues hold
// 64 events copied by value.

#include "EngineCore/LowLevel/Core/Containers/Queue.h"
#include "EngineCore/LowLevel/Core/Base/Types.h"
#include "EngineCore/LowLevel/Core/Math/Vector.h"

class INPDevice {
public:
    static constexpr u32 kQueueCapacity = 64;
    static constexpr u32 kTouchCount = 8;
    static constexpr u32 kJoypadOutputCount = 8;

    enum PointerEventKind : u8 {
        kPointerMove = 0,
        kPointerButtonDown = 1,
        kPointerButtonUp = 2,
        kPointerWheel = 3,
    };

    struct PointerEvent {
        u8 kind = kPointerMove;
        u8 button = 0;
        float x = 0.0f;      // move: x
        float y = 0.0f;      // move: y; wheel: direction by sign
        i32 wheelValue = 0;  // wheel only
    };

    struct KeyEntry {
        u16 head = 0;
        u8 keyCode = 0;
        u8 down = 0;
    };

    struct Touch {
        u8 state = 0;  // 1 while touching
        u8 tapCount = 0;
        float x = 0.0f;
        float y = 0.0f;
    };

    // [SECTION] life cycle and frame
    INPDevice();
    virtual ~INPDevice();
    INPDevice(const INPDevice&) = delete;
    INPDevice& operator=(const INPDevice&) = delete;

    void Init();
    bool Shutdown();
    bool IsInitialized() const { return mInitialized != 0; }
    // Pumps the platform events, then drains the pointer queue.
    virtual void Update();
    void PumpPlatformEvents();

    // [SECTION] feeding input
    void PushMouseMove(float x, float y);
    void PushMouseButton(u8 button, bool down);
    void PushMouseWheel(i32 value, float direction);
    void SetTouch(u32 index, u8 tapCount, u8 state, float x, float y);
    bool PushKeyEvent(const KeyEntry& entry);

    // [SECTION] queries
    Vector2 GetPointerPosition() const;
    bool IsButtonDown(u8 button) const;
    bool IsPointerInside() const { return mVirtualMouse != 0 || mPointerInside != 0; }
    bool IsWheelUp() const { return mWheelEnabled != 0 && mWheelUp != 0; }
    bool IsWheelDown() const { return mWheelEnabled != 0 && mWheelDown != 0; }
    const Touch& GetTouch(u32 index) const { return mTouches[index < kTouchCount ? index : 0]; }
    bool IsKeyDown(u8 keyCode) const;
    // Null when nothing is to be seen this frame.
    const KeyEntry* PopKeyEvent();
    virtual bool IsActive() const { return mActive != 0; }
    virtual bool IsExitRequested() const { return mExitRequested != 0; }
    bool IsOverlayMovieStopped() const { return mOverlayMovieStopped != 0; }
    bool IsOverlayMoviePlaying() const { return mOverlayMoviePlaying != 0; }
    bool IsMouseEnabled() const { return mMouseEnabled != 0; }
    bool IsMultiTouchEnabled() const { return mMultiTouchEnabled != 0; }
    bool IsVirtualMouseEnabled() const { return mVirtualMouse != 0; }
    bool AreMotionSensorsEnabled() const { return mMotionSensors != 0; }
    bool IsKeyboardAvailable() const { return mKeyboardAvailable != 0; }
    bool IsKeyboardEnabled() const { return mKeyboardEnabled != 0; }
    u8 GetTouchLimit() const { return mTouchLimit; }
    bool GetInputOptionFlag() const { return mInputOptionFlag != 0; }
    i16 GetScreenOrientation() const { return mScreenOrientation; }
    u32 GetPendingPointerEvents() const { return mPointerEvents.GetCount(); }
    float GetJoypadVibration(u32 output) const { return output < kJoypadOutputCount ? mJoypadLevels[output] : 0.0f; }

    Vector3 GetJoypadMotion(u32 joypad, u32 sensor) const;
    Vector2 GetJoypadStick(u32, u32) const { return {0.0f, 0.0f}; }
    Vector3 GetJoypadIRMotion(u32, u32) const { return {0.0f, 0.0f, -1.0f}; }
    Vector2 GetJoypadIRPointer(u32, u32) const { return {0.0f, 0.0f}; }
    bool IsJoypadButtonDown(u32, u32) const { return false; }
    float GetJoypadButtonPressure(u32, u32) const { return 0.0f; }
    bool IsJoypadConnected(u32) const { return false; }
    u32 GetJoypadType(u32 joypad) const { return joypad == 0 ? 3 : 0; }
    float GetJoypadSensitivity(u32) const { return 1.0f; }

    // [SECTION] settings
    bool EnableMouse();
    void DisableMouse();
    bool EnableMultiTouch();
    void DisableMultiTouch() { mMultiTouchEnabled = 0; }
    bool EnableVirtualMouse();
    void DisableVirtualMouse() { mVirtualMouse = 0; }
    void SetVirtualMousePosition(float x, float y);
    void SetVirtualMouseButton(u8 button, bool down);
    void SetPointerPosition(float x, float y);
    void SetPointerInside(bool inside) { mPointerInside = inside ? 1 : 0; }
    bool EnableMotionSensors();
    void DisableMotionSensors() { mMotionSensors = 0; }
    void EnableJoypadMotionSensors(u32 joypad, bool enable);
    void SetActive(bool active) { mActive = active ? 1 : 0; }
    void SetScreenOrientation(i16 degrees) { mScreenOrientation = degrees; }
    // The application's window; its display size scales touches.
    void SetScreenWindow(u64 window);
    bool SetJoypadVibration(u32 output, float level);
    void SetTouchLimit(u32 limit) { mTouchLimit = static_cast<u8>(limit < kTouchCount ? limit : kTouchCount); }
    void SetInputOptionFlag(bool flag) { mInputOptionFlag = flag ? 1 : 0; }
    void SetKeyDown(u8 keyCode, bool down);
    // A keyboard host (tests, a windowed build) says a keyboard is there.
    void SetKeyboardAvailable(bool available) { mKeyboardAvailable = available ? 1 : 0; }
    void EnableKeyboard() { mKeyboardEnabled = 1; }
    void DisableKeyboard() { mKeyboardEnabled = 0; }
    void ClearKeyEvents();
    void SetViewport(i16, i16, i16, i16) {}
    void HandleHostEvent(void*, i32, i32) {}
    void ResetJoypads() {}
    void EnableJoypadIRMotionSensors(u32, bool) {}

    // The motion record shared by the process: tilt, accelerometer switch,
    // display size in pixels and the application's window.
    static Vector3 GetTilt();
    static bool IsAccelerometerEnabled();
    static void GetDisplaySize(u16* width, u16* height);
    static u64 GetScreenWindow();
    // Back to the start values (tests).
    static void ResetMotionRecord();

private:
    // (x, y) as reported, turned by the screen orientation.
    void Remap(float x, float y, float* outX, float* outY) const;

    u8 mInitialized = 0;
    u8 mExitRequested = 0;
    u8 mOverlayMovieStopped = 0;
    u8 mOverlayMoviePlaying = 0;
    u8 mMouseEnabled = 0;
    u8 mKeyboardAvailable = 0;
    u8 mKeyboardEnabled = 0;
    u8 mMotionSensors = 0;
    u8 mMultiTouchEnabled = 0;
    u8 mVirtualMouse = 0;
    u8 mPointerInside = 0;
    u8 mActive = 1;
    u8 mWheelEnabled = 0;
    u8 mWheelUp = 0;
    u8 mWheelDown = 0;
    u8 mTouchLimit = kTouchCount;
    Touch mTouches[kTouchCount];
    u8 mJoypadEnabled[kJoypadOutputCount] = {};
    float mJoypadLevels[kJoypadOutputCount] = {};
    u8 mJoypadChanged[kJoypadOutputCount] = {};
    u32 mKeyDown[8] = {};
    u32 mKeyChanged[8] = {};
    KeyEntry mCurrentKey;
    i16 mScreenOrientation = 0;
    float mPointer[2] = {0.0f, 0.0f};
    float mVirtualPointer[2] = {0.0f, 0.0f};
    u8 mButtons = 0;
    u8 mVirtualButtons = 0;
    Queue<PointerEvent> mPointerEvents;
    Queue<KeyEntry> mKeyEvents;
    u8 mInputOptionFlag = 0;
};
