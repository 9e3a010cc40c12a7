#include "EngineCore/Kernel/INPDevice.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

#include "EngineCore/LowLevel/Core/System/SystemInfo.h"
#include "Platform/PlatformEvents.h"
#include "Platform/PlatformScreen.h"
#include "support/LogRecorder.h"

namespace {

class INPDeviceTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(Platform::Init());
        INPDevice::ResetMotionRecord();
        mWindow = Platform::CreateVirtualWindow(1024, 600);
        ASSERT_NE(mWindow, 0u);
        mDevice.SetScreenWindow(mWindow);
    }
    void TearDown() override {
        Platform::DestroyWindow(mWindow);
        Platform::SetAccelerometerForces(false, 0.0, 0.0, 0.0);
        INPDevice::ResetMotionRecord();
        Platform::Shutdown();
    }

    static void Post(Platform::EventDomain domain, i32 code, i32 value = 0) {
        Platform::Event event;
        event.domain = domain;
        event.code = code;
        event.value = value;
        ASSERT_TRUE(Platform::PostEvent(event));
    }
    static void Touch(i32 type, i32 x, i32 y, i32 id) {
        Platform::Event event;
        event.domain = Platform::kDomainScreen;
        event.code = type;
        event.position[0] = x;
        event.position[1] = y;
        event.touchId = id;
        ASSERT_TRUE(Platform::PostEvent(event));
    }

    Platform::WindowHandle mWindow = 0;
    INPDevice mDevice;
};

TEST_F(INPDeviceTest, TouchPixelsBecomeUnitCoordinatesOnPointerAndSlots) {
    mDevice.EnableMouse();
    mDevice.EnableMultiTouch();
    struct Case {
        i32 px, py;
        float x, y;
    };
    const Case cases[] = {
        {0, 0, -1.0f, 1.0f}, {512, 300, 0.0f, 0.0f}, {1024, 600, 1.0f, -1.0f}, {256, 450, -0.5f, -0.5f}};
    for (const Case& c : cases) {
        Touch(Platform::kScreenTouchMove, c.px, c.py, 0);
        Touch(Platform::kScreenTouchMove, c.px, c.py, 5);
        mDevice.Update();
        const Vector2 pointer = mDevice.GetPointerPosition();
        EXPECT_FLOAT_EQ(pointer.x, c.x) << c.px;
        EXPECT_FLOAT_EQ(pointer.y, c.y) << c.py;
        EXPECT_FLOAT_EQ(mDevice.GetTouch(5).x, c.x);
        EXPECT_FLOAT_EQ(mDevice.GetTouch(5).y, c.y);
        EXPECT_EQ(mDevice.GetTouch(5).state, 1);
        EXPECT_TRUE(mDevice.IsPointerInside());
    }
}

TEST_F(INPDeviceTest, ZeroDisplayWidthTakesItsReciprocalAsZero) {
    const Platform::WindowHandle flat = Platform::CreateVirtualWindow(0, 600);
    mDevice.SetScreenWindow(flat);
    mDevice.EnableMouse();
    Touch(Platform::kScreenTouchMove, 700, 150, 0);
    mDevice.Update();
    EXPECT_FLOAT_EQ(mDevice.GetPointerPosition().x, -1.0f);
    EXPECT_FLOAT_EQ(mDevice.GetPointerPosition().y, 0.5f);
    Platform::DestroyWindow(flat);
}

TEST_F(INPDeviceTest, OrientationRemapsTouchesMovesAndTilt) {
    struct Case {
        i16 degrees;
        float x, y;
    };
    const Case cases[] = {{0, 0.5f, 0.25f}, {90, -0.25f, 0.5f}, {180, -0.5f, -0.25f}, {-90, 0.25f, -0.5f}};
    mDevice.EnableMouse();
    mDevice.EnableMotionSensors();
    Platform::SetAccelerometerForces(true, 0.5, 0.25, 0.75);
    mDevice.EnableJoypadMotionSensors(0, true);
    for (const Case& c : cases) {
        mDevice.SetScreenOrientation(c.degrees);
        mDevice.SetTouch(2, 3, 1, 0.5f, 0.25f);
        EXPECT_FLOAT_EQ(mDevice.GetTouch(2).x, c.x);
        EXPECT_FLOAT_EQ(mDevice.GetTouch(2).y, c.y);
        EXPECT_EQ(mDevice.GetTouch(2).tapCount, 3);
        mDevice.PushMouseMove(0.5f, 0.25f);
        mDevice.Update();
        EXPECT_FLOAT_EQ(mDevice.GetPointerPosition().x, c.x);
        EXPECT_FLOAT_EQ(mDevice.GetPointerPosition().y, c.y);
        const Vector3 tilt = mDevice.GetJoypadMotion(0, 0);
        EXPECT_FLOAT_EQ(tilt.x, c.x) << c.degrees;
        EXPECT_FLOAT_EQ(tilt.y, c.y);
        EXPECT_FLOAT_EQ(tilt.z, 0.75f);
    }
    EXPECT_FLOAT_EQ(mDevice.GetJoypadMotion(1, 0).z, 1.0f);
}

TEST_F(INPDeviceTest, OneButtonChangePerUpdate) {
    mDevice.EnableMouse();
    mDevice.PushMouseMove(0.1f, 0.1f);
    mDevice.PushMouseMove(0.2f, 0.2f);
    mDevice.PushMouseMove(0.3f, 0.3f);
    mDevice.PushMouseButton(0, true);
    mDevice.PushMouseMove(0.4f, 0.4f);
    mDevice.PushMouseButton(0, false);

    mDevice.Update();
    EXPECT_FLOAT_EQ(mDevice.GetPointerPosition().x, 0.3f);
    EXPECT_TRUE(mDevice.IsButtonDown(0));
    EXPECT_EQ(mDevice.GetPendingPointerEvents(), 2u);

    mDevice.Update();
    EXPECT_FLOAT_EQ(mDevice.GetPointerPosition().x, 0.4f);
    EXPECT_FALSE(mDevice.IsButtonDown(0));
    EXPECT_EQ(mDevice.GetPendingPointerEvents(), 0u);
}

TEST_F(INPDeviceTest, FullQueueDropsTheNewEvent) {
    for (int i = 0; i < 65; ++i) {
        mDevice.PushMouseMove(static_cast<float>(i) / 100.0f, 0.0f);
    }
    EXPECT_EQ(mDevice.GetPendingPointerEvents(), 64u);
    mDevice.PushMouseButton(0, true);
    mDevice.PushMouseWheel(1, 1.0f);
    EXPECT_EQ(mDevice.GetPendingPointerEvents(), 64u);
    mDevice.Update();
    EXPECT_FLOAT_EQ(mDevice.GetPointerPosition().x, 0.63f);
    EXPECT_FALSE(mDevice.IsButtonDown(0));
}

TEST_F(INPDeviceTest, TouchSlotsNeedMultiTouchAndAnIdBelowEight) {
    Touch(Platform::kScreenTouchDown, 512, 300, 3);
    mDevice.Update();
    EXPECT_EQ(mDevice.GetTouch(3).state, 0);

    mDevice.EnableMultiTouch();
    Touch(Platform::kScreenTouchDown, 0, 0, 8);
    Touch(Platform::kScreenTouchDown, 0, 0, -1);
    mDevice.Update();
    for (u32 i = 0; i < INPDevice::kTouchCount; ++i) {
        EXPECT_EQ(mDevice.GetTouch(i).state, 0) << i;
    }
    // Without the mouse, touch 0 leaves the pointer alone.
    Touch(Platform::kScreenTouchDown, 0, 0, 0);
    mDevice.Update();
    EXPECT_EQ(mDevice.GetTouch(0).state, 1);
    EXPECT_FALSE(mDevice.IsButtonDown(0));
    Touch(Platform::kScreenTouchUp, 0, 0, 0);
    mDevice.Update();
    EXPECT_EQ(mDevice.GetTouch(0).state, 0);
}

TEST_F(INPDeviceTest, TouchZeroDrivesThePointerButton) {
    mDevice.EnableMouse();
    Touch(Platform::kScreenTouchDown, 512, 300, 0);
    Touch(Platform::kScreenTouchUp, 1024, 0, 0);
    mDevice.Update();
    EXPECT_TRUE(mDevice.IsButtonDown(0));
    mDevice.Update();
    EXPECT_FALSE(mDevice.IsButtonDown(0));
    EXPECT_FLOAT_EQ(mDevice.GetPointerPosition().x, 1.0f);
    Touch(Platform::kScreenTouchDown, 100, 100, 1);
    mDevice.Update();
    EXPECT_FALSE(mDevice.IsButtonDown(0));
}

TEST_F(INPDeviceTest, WindowStateSwitchesActiveAndInactivePumpWaits) {
    Post(Platform::kDomainNavigator, Platform::kNavigatorWindowState, Platform::kWindowThumbnail);
    mDevice.Update();
    EXPECT_FALSE(mDevice.IsActive());

    // The next pump blocks until an event arrives.
    const auto start = std::chrono::steady_clock::now();
    std::thread poster([] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        Platform::Event event;
        event.domain = Platform::kDomainNavigator;
        event.code = Platform::kNavigatorWindowState;
        event.value = Platform::kWindowFullScreen;
        Platform::PostEvent(event);
    });
    mDevice.Update();
    const auto waited = std::chrono::steady_clock::now() - start;
    poster.join();
    EXPECT_GE(waited, std::chrono::milliseconds(50));
    EXPECT_TRUE(mDevice.IsActive());

    Post(Platform::kDomainNavigator, Platform::kNavigatorWindowState, Platform::kWindowInvisible);
    mDevice.Update();
    EXPECT_FALSE(mDevice.IsActive());
}

TEST_F(INPDeviceTest, ExitEndsThePumpForThatFrame) {
    mDevice.EnableMouse();
    Post(Platform::kDomainNavigator, Platform::kNavigatorExit);
    mDevice.PushMouseMove(0.0f, 0.0f);
    Touch(Platform::kScreenTouchMove, 0, 0, 0);
    mDevice.Update();
    EXPECT_TRUE(mDevice.IsExitRequested());
    // The touch behind the exit waits for the next pump, which clears it.
    EXPECT_FLOAT_EQ(mDevice.GetPointerPosition().x, 0.0f);
    mDevice.Update();
    EXPECT_FALSE(mDevice.IsExitRequested());
    EXPECT_FLOAT_EQ(mDevice.GetPointerPosition().x, -1.0f);
}

TEST_F(INPDeviceTest, AccelerometerIsReadOnlyWhileActiveWithSensorsOn) {
    Platform::SetAccelerometerForces(true, 0.1, 0.2, 0.3);
    mDevice.Update();
    EXPECT_FLOAT_EQ(INPDevice::GetTilt().z, 1.0f);  // not enabled

    mDevice.EnableJoypadMotionSensors(0, true);
    EXPECT_TRUE(INPDevice::IsAccelerometerEnabled());
    mDevice.Update();
    EXPECT_FLOAT_EQ(INPDevice::GetTilt().z, 1.0f);  // sensors not in use

    mDevice.EnableMotionSensors();
    mDevice.SetActive(false);
    Post(Platform::kDomainVirtualKeyboard, Platform::kVirtualKeyboardHeight, 200);
    mDevice.Update();
    EXPECT_FLOAT_EQ(INPDevice::GetTilt().z, 1.0f);  // inactive

    mDevice.SetActive(true);
    mDevice.Update();
    EXPECT_FLOAT_EQ(INPDevice::GetTilt().x, 0.1f);
    EXPECT_FLOAT_EQ(INPDevice::GetTilt().z, 0.3f);

    mDevice.EnableJoypadMotionSensors(0, false);
    Platform::SetAccelerometerForces(true, 0.9, 0.9, 0.9);
    mDevice.Update();
    EXPECT_FLOAT_EQ(INPDevice::GetTilt().z, 0.3f);

    Platform::SetAccelerometerForces(false, 0.0, 0.0, 0.0);
    mDevice.EnableJoypadMotionSensors(0, true);
    EXPECT_FALSE(INPDevice::IsAccelerometerEnabled());
}

TEST_F(INPDeviceTest, WindowCreatedForAnotherWindowRaisesItsZOrder) {
    const Platform::WindowHandle other = Platform::CreateVirtualWindow(10, 10);
    ASSERT_TRUE(Platform::SetWindowZOrder(other, 5));
    Platform::Event event;
    event.domain = Platform::kDomainScreen;
    event.code = Platform::kScreenWindowCreated;
    event.window = other;
    ASSERT_TRUE(Platform::PostEvent(event));
    event.window = mWindow;
    ASSERT_TRUE(Platform::PostEvent(event));
    mDevice.Update();
    i32 z = 0;
    ASSERT_TRUE(Platform::GetWindowZOrder(other, &z));
    EXPECT_EQ(z, 69);
    ASSERT_TRUE(Platform::GetWindowZOrder(mWindow, &z));
    EXPECT_EQ(z, 0);
    Platform::DestroyWindow(other);
}

TEST_F(INPDeviceTest, LocaleEventResetsTheCachedLanguage) {
    const char* saved = getenv("LC_ALL");
    const std::string savedText = saved != nullptr ? saved : "";
    setenv("LC_ALL", "fr_FR.UTF-8", 1);
    const i32 french = SystemInfo::MapLanguage("fr_FR.UTF-8");
    ASSERT_NE(french, 0);
    SystemInfo::SetLanguage(french == 7 ? 8 : 7);
    Post(Platform::kDomainLocale, Platform::kLocaleInfo);
    mDevice.Update();
    EXPECT_EQ(SystemInfo::GetLanguage(), french);
    if (saved != nullptr) {
        setenv("LC_ALL", savedText.c_str(), 1);
    } else {
        unsetenv("LC_ALL");
    }
    SystemInfo::SetLanguage(0);
}

TEST_F(INPDeviceTest, MediaRendererStatesAndTextsAreLogged) {
    LogRecorder log;
    struct Case {
        i32 state;
        i32 error;
        bool stopped, playing;
        const char* text;
    };
    const Case cases[] = {
        {2, 1, true, false, "MMRENDERER_STATE_CHANGE ERROR: MMR_ERROR_UNKNOWN"},
        {3, 8, false, true, "MMRENDERER_STATE_CHANGE ERROR: MMR_ERROR_READ"},
        {1, 14, false, false, "MMRENDERER_STATE_CHANGE ERROR: MMR_ERROR_RESOURCE_UNAVAILABLE"},
        {2, 15, true, false, nullptr},
        {3, 0, false, true, nullptr},
    };
    for (const Case& c : cases) {
        log.Clear();
        Platform::Event event;
        event.domain = Platform::kDomainMediaRenderer;
        event.code = Platform::kMediaStateChange;
        event.value = c.state;
        event.error = c.error;
        ASSERT_TRUE(Platform::PostEvent(event));
        mDevice.Update();
        EXPECT_EQ(mDevice.IsOverlayMovieStopped(), c.stopped);
        EXPECT_EQ(mDevice.IsOverlayMoviePlaying(), c.playing);
        if (c.text != nullptr) {
            ASSERT_EQ(log.Lines().size(), 1u);
            EXPECT_EQ(log.Lines()[0].text, c.text);
            EXPECT_EQ(log.Lines()[0].level, LogRecorder::kWarning);
        } else {
            EXPECT_TRUE(log.Lines().empty());
        }
    }
    log.Clear();
    Platform::Event warning;
    warning.domain = Platform::kDomainMediaRenderer;
    warning.code = Platform::kMediaWarning;
    std::memset(warning.text, 'w', sizeof(warning.text));  // no terminator
    ASSERT_TRUE(Platform::PostEvent(warning));
    mDevice.Update();
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(log.Lines()[0].text, "MMRENDERER_WARNING: " + std::string(sizeof(warning.text), 'w'));
    // Flags last one pump.
    mDevice.Update();
    EXPECT_FALSE(mDevice.IsOverlayMovieStopped());
}

TEST_F(INPDeviceTest, WheelVirtualMouseAndKeys) {
    mDevice.PushMouseWheel(120, 1.0f);
    mDevice.Update();
    EXPECT_FALSE(mDevice.IsWheelUp());  // wheel not enabled
    mDevice.EnableMouse();
    mDevice.PushMouseWheel(120, -1.0f);
    mDevice.Update();
    EXPECT_TRUE(mDevice.IsWheelDown());
    mDevice.Update();
    EXPECT_FALSE(mDevice.IsWheelDown());

    mDevice.SetPointerPosition(0.5f, 0.5f);
    mDevice.EnableVirtualMouse();
    mDevice.SetVirtualMousePosition(-0.25f, 0.75f);
    mDevice.SetVirtualMouseButton(2, true);
    EXPECT_FLOAT_EQ(mDevice.GetPointerPosition().x, -0.25f);
    EXPECT_TRUE(mDevice.IsButtonDown(2));
    EXPECT_TRUE(mDevice.IsPointerInside());
    mDevice.DisableVirtualMouse();
    EXPECT_FLOAT_EQ(mDevice.GetPointerPosition().x, 0.5f);
    EXPECT_FALSE(mDevice.IsButtonDown(2));

    // Keys: one change per key and frame.
    EXPECT_EQ(mDevice.PopKeyEvent(), nullptr);
    mDevice.EnableKeyboard();
    ASSERT_TRUE(mDevice.PushKeyEvent({0, 65, 1}));
    ASSERT_TRUE(mDevice.PushKeyEvent({0, 65, 0}));
    const INPDevice::KeyEntry* key = mDevice.PopKeyEvent();
    ASSERT_NE(key, nullptr);
    EXPECT_EQ(key->down, 1);
    EXPECT_EQ(mDevice.PopKeyEvent(), nullptr);
    EXPECT_FALSE(mDevice.IsKeyDown(65));  // no keyboard on this device
    mDevice.Update();
    key = mDevice.PopKeyEvent();
    ASSERT_NE(key, nullptr);
    EXPECT_EQ(key->down, 0);
    EXPECT_FALSE(mDevice.SetJoypadVibration(0, 0.5f));
    mDevice.SetTouchLimit(20);
    EXPECT_EQ(mDevice.GetTouchLimit(), 8);
}

TEST_F(INPDeviceTest, PlatformKeysTurnTheKeyboardOnAndQueueTheirChanges) {
    EXPECT_FALSE(mDevice.IsKeyboardAvailable());
    Post(Platform::kDomainKeyboard, 7, 34);                            // not a key code of the domain
    Post(Platform::kDomainKeyboard, Platform::kKeyboardKeyDown, 256);  // out of range
    Post(Platform::kDomainKeyboard, Platform::kKeyboardKeyDown, -1);
    mDevice.Update();
    EXPECT_FALSE(mDevice.IsKeyboardAvailable());
    EXPECT_EQ(mDevice.PopKeyEvent(), nullptr);

    Post(Platform::kDomainKeyboard, Platform::kKeyboardKeyDown, 34);
    Post(Platform::kDomainKeyboard, Platform::kKeyboardKeyUp, 34);
    mDevice.Update();
    EXPECT_TRUE(mDevice.IsKeyboardAvailable());
    EXPECT_TRUE(mDevice.IsKeyboardEnabled());
    const INPDevice::KeyEntry* key = mDevice.PopKeyEvent();
    ASSERT_NE(key, nullptr);
    EXPECT_EQ(key->keyCode, 34);
    EXPECT_EQ(key->down, 1);
    EXPECT_TRUE(mDevice.IsKeyDown(34));
    EXPECT_EQ(mDevice.PopKeyEvent(), nullptr);  // its release waits a frame
    mDevice.Update();
    key = mDevice.PopKeyEvent();
    ASSERT_NE(key, nullptr);
    EXPECT_EQ(key->down, 0);
    EXPECT_FALSE(mDevice.IsKeyDown(34));

    // A full queue drops the new key with a warning.
    LogRecorder log;
    for (u32 i = 0; i <= INPDevice::kQueueCapacity; ++i) {
        Post(Platform::kDomainKeyboard, Platform::kKeyboardKeyDown, 36);
    }
    mDevice.Update();
    EXPECT_EQ(log.Count("INPDevice: key queue full, key dropped"), 1);
    mDevice.ClearKeyEvents();
}

}  // namespace
