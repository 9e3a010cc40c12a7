#include "Platform/PlatformScreen.h"

#include <mutex>

namespace Platform {
namespace {

constexpr u32 kMaxWindows = 16;

struct WindowRecord {
    WindowHandle handle = 0;
    i32 width = 0;
    i32 height = 0;
    i32 zOrder = 0;
};

struct Screen {
    std::mutex lock;
    WindowRecord windows[kMaxWindows];
    WindowHandle nextHandle = 1;
    bool accelerometerSupported = false;
    f64 forces[3] = {0.0, 0.0, 0.0};
};

Screen& State() {
    static Screen& screen = *new Screen;
    return screen;
}

WindowRecord* Find(Screen& screen, WindowHandle window) {
    if (window == 0) {
        return nullptr;
    }
    for (WindowRecord& record : screen.windows) {
        if (record.handle == window) {
            return &record;
        }
    }
    return nullptr;
}

}  // namespace

WindowHandle CreateVirtualWindow(i32 displayWidth, i32 displayHeight) {
    Screen& screen = State();
    std::lock_guard<std::mutex> guard(screen.lock);
    for (WindowRecord& record : screen.windows) {
        if (record.handle == 0) {
            record.handle = screen.nextHandle++;
            record.width = displayWidth;
            record.height = displayHeight;
            record.zOrder = 0;
            return record.handle;
        }
    }
    return 0;
}

void DestroyWindow(WindowHandle window) {
    Screen& screen = State();
    std::lock_guard<std::mutex> guard(screen.lock);
    if (WindowRecord* record = Find(screen, window)) {
        *record = WindowRecord();
    }
}

bool GetDisplaySize(WindowHandle window, i32* width, i32* height) {
    Screen& screen = State();
    std::lock_guard<std::mutex> guard(screen.lock);
    const WindowRecord* record = Find(screen, window);
    if (record == nullptr) {
        return false;
    }
    *width = record->width;
    *height = record->height;
    return true;
}

bool GetWindowZOrder(WindowHandle window, i32* zOrder) {
    Screen& screen = State();
    std::lock_guard<std::mutex> guard(screen.lock);
    const WindowRecord* record = Find(screen, window);
    if (record == nullptr) {
        return false;
    }
    *zOrder = record->zOrder;
    return true;
}

bool SetWindowZOrder(WindowHandle window, i32 zOrder) {
    Screen& screen = State();
    std::lock_guard<std::mutex> guard(screen.lock);
    WindowRecord* record = Find(screen, window);
    if (record == nullptr) {
        return false;
    }
    record->zOrder = zOrder;
    return true;
}

bool IsAccelerometerSupported() {
    Screen& screen = State();
    std::lock_guard<std::mutex> guard(screen.lock);
    return screen.accelerometerSupported;
}

bool SetAccelerometerUpdateFrequency(i32 hertz) {
    return hertz > 0 && IsAccelerometerSupported();
}

bool ReadAccelerometerForces(f64* x, f64* y, f64* z) {
    Screen& screen = State();
    std::lock_guard<std::mutex> guard(screen.lock);
    if (!screen.accelerometerSupported) {
        return false;
    }
    *x = screen.forces[0];
    *y = screen.forces[1];
    *z = screen.forces[2];
    return true;
}

void SetAccelerometerForces(bool supported, f64 x, f64 y, f64 z) {
    Screen& screen = State();
    std::lock_guard<std::mutex> guard(screen.lock);
    screen.accelerometerSupported = supported;
    screen.forces[0] = x;
    screen.forces[1] = y;
    screen.forces[2] = z;
}

}  // namespace Platform
