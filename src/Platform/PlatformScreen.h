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

// [SECTION] screen context and device windows
// What the graphics device asks of the screen when it opens its window.
// Every device window lies on the host display, whose size the host sets
// (1024x600 until it does). Display handle 1 is the host display.

void SetHostDisplaySize(int32_t width, int32_t height);
void GetHostDisplaySize(int32_t* width, int32_t* height);

// A screen context; 0 on failure.
uint64_t CreateScreenContext();
// Screen events of a context: the queue delivers them once requested.
bool RequestScreenEvents(uint64_t context);
bool StopScreenEvents(uint64_t context);
void DestroyScreenContext(uint64_t context);
// The navigator and the virtual keyboard.
bool RequestNavigatorEvents();
bool RequestVirtualKeyboardEvents();
bool LockNavigatorRotation(bool locked);
// False when the request was not made (tests read the state).
bool AreScreenEventsRequested();
bool IsNavigatorRotationLocked();

// A window of the context on the host display; 0 on failure.
WindowHandle CreateScreenWindow(uint64_t context);
bool SetWindowFormat(WindowHandle window, int32_t format);
bool SetWindowUsage(WindowHandle window, int32_t usage);
bool CreateWindowGroup(WindowHandle window, const char* name);
bool GetWindowDisplay(WindowHandle window, uint64_t* display);
bool GetDisplayPixelSize(uint64_t display, int32_t* width, int32_t* height);
bool CreateWindowBuffers(WindowHandle window, int32_t count);

// The accelerometer. Unsupported unless a test (or a host with a sensor)
// sets forces.
bool IsAccelerometerSupported();
bool SetAccelerometerUpdateFrequency(int32_t hertz);
bool ReadAccelerometerForces(double* x, double* y, double* z);
void SetAccelerometerForces(bool supported, double x, double y, double z);

}  // namespace Platform
