#pragma once

// In-process platform event queue: the host's stand-in for the device's
// platform services. The engine's event pump reads it; the host, signal
// handlers, the window system and tests post into it.
//
// [SECTION] events     what an event carries
// [SECTION] queue      init, post, wait
// [SECTION] signals    SIGTERM/SIGINT as the navigator's exit request

#include <cstdint>

namespace Platform {

// [SECTION] events

enum EventDomain : uint8_t {
    kDomainNone = 0,
    kDomainScreen,
    kDomainNavigator,
    kDomainVirtualKeyboard,
    kDomainLocale,
    kDomainMediaRenderer,
    kDomainKeyboard,  // value: the key's engine code (PlatformKeys.h)
};

// Navigator codes.
constexpr int32_t kNavigatorExit = 2;
constexpr int32_t kNavigatorWindowState = 3;
// Navigator window states.
constexpr int32_t kWindowFullScreen = 0;
constexpr int32_t kWindowThumbnail = 1;
constexpr int32_t kWindowInvisible = 2;
// Screen event types.
constexpr int32_t kScreenWindowCreated = 1;
constexpr int32_t kScreenTouchDown = 100;
constexpr int32_t kScreenTouchMove = 101;
constexpr int32_t kScreenTouchUp = 102;
// Virtual keyboard, locale and media renderer codes.
constexpr int32_t kVirtualKeyboardHeight = 3;
constexpr int32_t kLocaleInfo = 1;
constexpr int32_t kMediaStateChange = 1;
constexpr int32_t kMediaWarning = 2;
// Keyboard codes.
constexpr int32_t kKeyboardKeyDown = 1;
constexpr int32_t kKeyboardKeyUp = 2;

using WindowHandle = uint64_t;  // 0 is no window

struct Event {
    EventDomain domain = kDomainNone;
    int32_t code = 0;  // navigator, virtual keyboard, keyboard, locale, media renderer code; screen: event type
    // Screen events.
    int32_t position[2] = {0, 0};  // pixels
    int32_t touchId = 0;
    WindowHandle window = 0;
    // Navigator window state; virtual keyboard height; key code; media
    // renderer state.
    int32_t value = 0;
    // Media renderer error code (0 none) and warning text.
    int32_t error = 0;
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
bool GetEvent(Event* event, int32_t timeoutMs);

// A source polled by GetEvent before it reads the queue (the window
// system); it posts what it has. Null removes it.
using EventSource = void (*)();
void SetEventSource(EventSource source, int32_t descriptor);

// [SECTION] signals

// SIGTERM and SIGINT post the navigator's exit request (through a
// self-pipe: async-signal-safe, and it wakes a blocked GetEvent).
bool InstallExitSignalHandlers();
void RemoveExitSignalHandlers();

}  // namespace Platform
