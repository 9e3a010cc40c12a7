#pragma once

// Scripted touches for the program (--touches FILE): the file's reader and
// the feeder that posts its events into the platform queue, frame by frame.
//
// The file is text, one event per line, blank-separated:
//   TIME FINGER PHASE X Y     a touch
//   TIME key KEYPHASE NAME    a key
// TIME seconds (C-locale decimal, finite, >= 0, never decreasing), FINGER
// 0 to 4, PHASE down, move or up, X and Y the scripts' screen units
// (-1 to 1, x right, y up); KEYPHASE down or up, NAME a key of
// Platform::FindKeyByName ("back", the platform's back key, "enter",
// "space", arrows, a few letters and digits). Blank lines and lines whose
// first non-blank character is '#' are skipped. A finger moves or goes up
// only while down and goes down only while up; so does a key.

#include "EngineCore/LowLevel/Core/Base/Types.h"
#include "Platform/PlatformEvents.h"

struct TouchEvent {
    enum Phase : u8 { kDown = 0, kMove = 1, kUp = 2 };
    enum Kind : u8 { kTouch = 0, kKey = 1 };
    float time = 0.0f;
    Kind kind = kTouch;
    i32 finger = 0;  // a key: its engine code
    Phase phase = kDown;
    float x = 0.0f;
    float y = 0.0f;
};

struct TouchScript {
    static constexpr u32 kMaxEvents = 4096;
    static constexpr u32 kMaxLineBytes = 256;  // newline not counted
    static constexpr i32 kFingers = 5;         // the slots the HUD reports
    static constexpr i32 kKeyCodes = 256;
    TouchEvent events[kMaxEvents];
    u32 count = 0;
};

// Why a file was refused: its line (0 when the file as a whole) and reason.
struct TouchFileError {
    u32 line = 0;
    char reason[128] = {};
};

// Parses the bytes of a touches file; on a bad line, false with the error
// and no event kept.
bool ParseTouchText(const char* text, u64 size, TouchScript* out, TouchFileError* error);
// The same for the file at path; an unreadable or oversized file is
// refused with line 0.
bool ParseTouchFile(const char* path, TouchScript* out, TouchFileError* error);

// Posts a script's events at the end of the first frame whose clock has
// reached their time. Frame n (counted from the first frame in which the
// game runs) is n / fps seconds. Positions become pixels of the display:
// px = round((x + 1) * W / 2), py = round((1 - y) * H / 2). One event per
// finger and frame: a later one of the same finger waits for the next
// frame, others are not held back; the same for keys. A key becomes a
// keyboard event holding its code.
class TouchFeeder {
public:
    TouchFeeder(const TouchScript* script, i32 fps, i32 width, i32 height, Platform::WindowHandle window);

    // At the end of each frame in which the game runs; the events posted.
    u32 EndFrame();
    bool IsDone() const { return mScript == nullptr || mNext >= mScript->count; }
    u64 GetFrame() const { return mFrame; }

    // The platform event of a script event.
    static Platform::Event ToPlatformEvent(const TouchEvent& event, i32 width, i32 height,
                                           Platform::WindowHandle window);

private:
    const TouchScript* mScript;
    i32 mFPS;
    i32 mWidth;
    i32 mHeight;
    Platform::WindowHandle mWindow;
    u64 mFrame = 0;
    u32 mNext = 0;  // first event not yet posted
    bool mPosted[TouchScript::kMaxEvents] = {};
};
