#pragma once

// Screen input for tests that press HUD components through the platform
// queue: the host's kernel has no input device of its own, so the test
// lends one (the kernel's own when there is one) with a headless screen
// window of the display size, and takes both back when it goes (before
// the host that holds the kernel). The platform must be initialised.

#include <memory>

#include "EngineCore/Kernel/INPDevice.h"
#include "EngineCore/Kernel/Kernel.h"
#include "Platform/PlatformEvents.h"
#include "Platform/PlatformScreen.h"

class LentScreenInput {
public:
    LentScreenInput() = default;
    LentScreenInput(const LentScreenInput&) = delete;
    LentScreenInput& operator=(const LentScreenInput&) = delete;
    ~LentScreenInput() { GiveBack(); }

    // The device lent, its pointer kind enabled, the window made at the
    // display size; false when the pointer or the window cannot be had.
    bool Lend(i32 width, i32 height, bool multiTouch = false) {
        mDevice = Kernel::GetInstance()->GetInputDevice();
        if (mDevice == nullptr) {
            mOwnDevice = std::make_unique<INPDevice>();
            mOwnDevice->Init();
            mDevice = mOwnDevice.get();
            Kernel::GetInstance()->SetInputDeviceForTests(mDevice);
        }
        mMultiTouch = multiTouch;
        if (multiTouch) {
            mDevice->EnableMultiTouch();
        } else if (!mDevice->EnableMouse()) {
            return false;
        }
        Platform::SetHostDisplaySize(width, height);
        mWindow = Platform::CreateScreenWindow(Platform::CreateScreenContext());
        if (mWindow == 0) {
            return false;
        }
        mDevice->SetScreenWindow(mWindow);
        return true;
    }

    void GiveBack() {
        if (mDevice != nullptr) {
            if (mMultiTouch) {
                mDevice->DisableMultiTouch();
            } else {
                mDevice->DisableMouse();
            }
            mDevice = nullptr;
        }
        if (mWindow != 0) {
            Platform::DestroyWindow(mWindow);
            mWindow = 0;
        }
        if (mOwnDevice != nullptr) {
            Kernel::GetInstance()->SetInputDeviceForTests(nullptr);
            mOwnDevice->Shutdown();
            mOwnDevice.reset();
        }
    }

    INPDevice* Device() const { return mDevice; }
    Platform::WindowHandle Window() const { return mWindow; }

    // A screen event of the window at (x, y) in pixels from the top left.
    bool Post(i32 code, i32 x, i32 y, i32 touchId = 0) const {
        Platform::Event event;
        event.domain = Platform::kDomainScreen;
        event.code = code;
        event.position[0] = x;
        event.position[1] = y;
        event.touchId = touchId;
        event.window = mWindow;
        return Platform::PostEvent(event);
    }

private:
    INPDevice* mDevice = nullptr;
    std::unique_ptr<INPDevice> mOwnDevice;
    Platform::WindowHandle mWindow = 0;
    bool mMultiTouch = false;
};
