#pragma once

// Windows of the host screen. Headless (the default) keeps virtual windows
// of a set size; the windowed host registers its real window here too.

#include "Platform/PlatformEvents.h"

namespace Platform {

// Creates a window record on a display of the given pixel size; 0 on failure.
WindowHandle CreateVirtualWindow(int32_t displayWidth, int32_t displayHeight);
void DestroyWindow(WindowHandle window);

// False for an unknown window.
bool GetDisplaySize(WindowHandle window, int32_t* width, int32_t* height);
bool GetWindowZOrder(WindowHandle window, int32_t* zOrder);
bool SetWindowZOrder(WindowHandle window, int32_t zOrder);

// The accelerometer. Unsupported unless a test (or a host with a sensor)
// sets forces.
bool IsAccelerometerSupported();
bool SetAccelerometerUpdateFrequency(int32_t hertz);
bool ReadAccelerometerForces(double* x, double* y, double* z);
void SetAccelerometerForces(bool supported, double x, double y, double z);

}  // namespace Platform
