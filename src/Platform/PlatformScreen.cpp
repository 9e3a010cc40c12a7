#include "Platform/PlatformScreen.h"

#include <mutex>

namespace Platform {
namespace {

constexpr uint32_t kMaxWindows = 16;

struct WindowRecord {
    WindowHandle handle = 0;
    int32_t width = 0;
    int32_t height = 0;
    int32_t zOrder = 0;
};

struct Screen {
    std::mutex lock;
    WindowRecord windows[kMaxWindows];
    WindowHandle nextHandle = 1;
    bool accelerometerSupported = false;
    double forces[3] = {0.0, 0.0, 0.0};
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

WindowHandle CreateVirtualWindow(int32_t displayWidth, int32_t displayHeight) {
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

bool GetDisplaySize(WindowHandle window, int32_t* width, int32_t* height) {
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

bool GetWindowZOrder(WindowHandle window, int32_t* zOrder) {
    Screen& screen = State();
    std::lock_guard<std::mutex> guard(screen.lock);
    const WindowRecord* record = Find(screen, window);
    if (record == nullptr) {
        return false;
    }
    *zOrder = record->zOrder;
    return true;
}

bool SetWindowZOrder(WindowHandle window, int32_t zOrder) {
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

bool SetAccelerometerUpdateFrequency(int32_t hertz) {
    return hertz > 0 && IsAccelerometerSupported();
}

bool ReadAccelerometerForces(double* x, double* y, double* z) {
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

void SetAccelerometerForces(bool supported, double x, double y, double z) {
    Screen& screen = State();
    std::lock_guard<std::mutex> guard(screen.lock);
    screen.accelerometerSupported = supported;
    screen.forces[0] = x;
    screen.forces[1] = y;
    screen.forces[2] = z;
}

}  // namespace Platform
