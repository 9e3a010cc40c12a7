#pragma once

// In-process platform event queue: the host's stand-in for the device's
// platform services. The engine's event pump reads it; the host, signal
// handlers, the window system and tests post into it.
//
// [SECTION] events     what an event carries
// [SECTION] queue      init, post, wait
// [SECTION] signals    SIGTERM/SIGINT as the navigator's exit request

#include "EngineCore/LowLevel/Core/Base/Types.h"

namespace Platform {

// [SECTION] events

enum EventDomain : u8 {
    kDomainNone = 0,
    kDomainScreen,
    kDomainNavigator,
    kDomainVirtualKeyboard,
    kDomainLocale,
    kDomainMediaRenderer,
};

// Navigator codes.
constexpr i32 kNavigatorExit = 2;
constexpr i32 kNavigatorWindowState = 3;
// Navigator window states.
constexpr i32 kWindowFullScreen = 0;
constexpr i32 kWindowThumbnail = 1;
constexpr i32 kWindowInvisible = 2;
// Screen event types.
constexpr i32 kScreenWindowCreated = 1;
constexpr i32 kScreenTouchDown = 100;
constexpr i32 kScreenTouchMove = 101;
constexpr i32 kScreenTouchUp = 102;
// Virtual keyboard, locale and media renderer codes.
constexpr i32 kVirtualKeyboardHeight = 3;
constexpr i32 kLocaleInfo = 1;
constexpr i32 kMediaStateChange = 1;
constexpr i32 kMediaWarning = 2;

using WindowHandle = u64;  // 0 is no window

struct Event {
    EventDomain domain = kDomainNone;
    i32 code = 0;  // navigator, keyboard, locale, media renderer code; screen: event type
    // Screen events.
    i32 position[2] = {0, 0};  // pixels
    i32 touchId = 0;
    WindowHandle window = 0;
    // Navigator window state; virtual keyboard height; media renderer state.
    i32 value = 0;
    // Media renderer error code (0 none) and warning text.
    i32 error = 0;
    char text[128] = {};
};

// [SECTION] queue

// Opens the queue; false when the wake-up descriptor cannot be made.
bool Init();
// Closes the queue and drops pending events.
void Shutdown();
bool IsInitialized();

// Appends an event; safe from any thread. False when not initialised or
// the queue is full (4,096 pending events).
bool PostEvent(const Event& event);

// Takes the oldest event. timeoutMs 0 does not wait, -1 waits until one
// arrives. True with domain kDomainNone when none arrived in time; false
// when the queue is not initialised.
bool GetEvent(Event* event, i32 timeoutMs);

// A source polled by GetEvent before it reads the queue (the window
// system); it posts what it has. Null removes it.
using EventSource = void (*)();
void SetEventSource(EventSource source, i32 descriptor);

// [SECTION] signals

// SIGTERM and SIGINT post the navigator's exit request (through a
// self-pipe: async-signal-safe, and it wakes a blocked GetEvent).
bool InstallExitSignalHandlers();
void RemoveExitSignalHandlers();

}  // namespace Platform
