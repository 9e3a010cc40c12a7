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
    int32_t format = 0;
    int32_t usage = 0;
    int32_t buffers = 0;
    bool grouped = false;
};

struct Screen {
    std::mutex lock;
    WindowRecord windows[kMaxWindows];
    WindowHandle nextHandle = 1;
    int32_t hostWidth = 1024;
    int32_t hostHeight = 600;
    uint64_t nextContext = 1;
    uint32_t liveContexts = 0;
    bool screenEvents = false;
    bool navigatorEvents = false;
    bool keyboardEvents = false;
    bool rotationLocked = false;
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

// [SECTION] screen context and device windows

void SetHostDisplaySize(int32_t width, int32_t height) {
    Screen& screen = State();
    std::lock_guard<std::mutex> guard(screen.lock);
    if (width > 0 && height > 0) {
        screen.hostWidth = width;
        screen.hostHeight = height;
    }
}

void GetHostDisplaySize(int32_t* width, int32_t* height) {
    Screen& screen = State();
    std::lock_guard<std::mutex> guard(screen.lock);
    *width = screen.hostWidth;
    *height = screen.hostHeight;
}

uint64_t CreateScreenContext() {
    Screen& screen = State();
    std::lock_guard<std::mutex> guard(screen.lock);
    ++screen.liveContexts;
    return screen.nextContext++;
}

bool RequestScreenEvents(uint64_t context) {
    Screen& screen = State();
    std::lock_guard<std::mutex> guard(screen.lock);
    if (context == 0) {
        return false;
    }
    screen.screenEvents = true;
    return true;
}

bool StopScreenEvents(uint64_t context) {
    Screen& screen = State();
    std::lock_guard<std::mutex> guard(screen.lock);
    if (context == 0) {
        return false;
    }
    screen.screenEvents = false;
    return true;
}

void DestroyScreenContext(uint64_t context) {
    Screen& screen = State();
    std::lock_guard<std::mutex> guard(screen.lock);
    if (context != 0 && screen.liveContexts > 0) {
        --screen.liveContexts;
    }
}

bool RequestNavigatorEvents() {
    Screen& screen = State();
    std::lock_guard<std::mutex> guard(screen.lock);
    screen.navigatorEvents = true;
    return true;
}

bool RequestVirtualKeyboardEvents() {
    Screen& screen = State();
    std::lock_guard<std::mutex> guard(screen.lock);
    screen.keyboardEvents = true;
    return true;
}

bool LockNavigatorRotation(bool locked) {
    Screen& screen = State();
    std::lock_guard<std::mutex> guard(screen.lock);
    screen.rotationLocked = locked;
    return true;
}

bool AreScreenEventsRequested() {
    Screen& screen = State();
    std::lock_guard<std::mutex> guard(screen.lock);
    return screen.screenEvents;
}

bool IsNavigatorRotationLocked() {
    Screen& screen = State();
    std::lock_guard<std::mutex> guard(screen.lock);
    return screen.rotationLocked;
}

WindowHandle CreateScreenWindow(uint64_t context) {
    if (context == 0) {
        return 0;
    }
    int32_t width = 0;
    int32_t height = 0;
    GetHostDisplaySize(&width, &height);
    return CreateVirtualWindow(width, height);
}

bool SetWindowFormat(WindowHandle window, int32_t format) {
    Screen& screen = State();
    std::lock_guard<std::mutex> guard(screen.lock);
    WindowRecord* record = Find(screen, window);
    if (record == nullptr) {
        return false;
    }
    record->format = format;
    return true;
}

bool SetWindowUsage(WindowHandle window, int32_t usage) {
    Screen& screen = State();
    std::lock_guard<std::mutex> guard(screen.lock);
    WindowRecord* record = Find(screen, window);
    if (record == nullptr) {
        return false;
    }
    record->usage = usage;
    return true;
}

bool CreateWindowGroup(WindowHandle window, const char* name) {
    Screen& screen = State();
    std::lock_guard<std::mutex> guard(screen.lock);
    WindowRecord* record = Find(screen, window);
    if (record == nullptr || name == nullptr || name[0] == '\0') {
        return false;
    }
    record->grouped = true;
    return true;
}

bool GetWindowDisplay(WindowHandle window, uint64_t* display) {
    Screen& screen = State();
    std::lock_guard<std::mutex> guard(screen.lock);
    if (Find(screen, window) == nullptr) {
        return false;
    }
    *display = 1;
    return true;
}

bool GetDisplayPixelSize(uint64_t display, int32_t* width, int32_t* height) {
    if (display != 1) {
        return false;
    }
    GetHostDisplaySize(width, height);
    return true;
}

bool CreateWindowBuffers(WindowHandle window, int32_t count) {
    Screen& screen = State();
    std::lock_guard<std::mutex> guard(screen.lock);
    WindowRecord* record = Find(screen, window);
    if (record == nullptr || count <= 0) {
        return false;
    }
    record->buffers = count;
    return true;
}

// [SECTION] accelerometer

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
