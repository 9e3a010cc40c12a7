#pragma once

// Windows of the host screen. Headless (the default) keeps virtual windows
// of a set size; the windowed host registers its real window here too.

#include "Platform/PlatformEvents.h"

namespace Platform {

// Creates a window record on a display of the given pixel size; 0 on failure.
WindowHandle CreateVirtualWindow(i32 displayWidth, i32 displayHeight);
void DestroyWindow(WindowHandle window);

// False for an unknown window.
bool GetDisplaySize(WindowHandle window, i32* width, i32* height);
bool GetWindowZOrder(WindowHandle window, i32* zOrder);
bool SetWindowZOrder(WindowHandle window, i32 zOrder);

// The accelerometer. Unsupported unless a test (or a host with a sensor)
// sets forces.
bool IsAccelerometerSupported();
bool SetAccelerometerUpdateFrequency(i32 hertz);
bool ReadAccelerometerForces(f64* x, f64* y, f64* z);
void SetAccelerometerForces(bool supported, f64 x, f64 y, f64 z);

}  // namespace Platform
