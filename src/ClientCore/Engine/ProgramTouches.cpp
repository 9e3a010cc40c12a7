// Scripted touches: the file reader and the frame feeder.
//
// [SECTION] Reader
// [SECTION] Feeder

#include "ClientCore/Engine/ProgramTouches.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "EngineCore/LowLevel/Core/Base/Convert.h"
#include "EngineCore/LowLevel/Core/Text/Ascii.h"
#include "Platform/PlatformKeys.h"

namespace {

// Largest file read: every event line plus as many skipped lines.
constexpr u64 kMaxFileBytes = 2ull * TouchScript::kMaxEvents * (TouchScript::kMaxLineBytes + 1);
// Fields of a touch line. SplitFields stores one more than this, so that a line with too many
// fields can be told from a complete one.
constexpr u32 kFields = 5;
constexpr u32 kKeyFields = 4;

// The carriage return counts as blank, so files with CRLF line ends read the same.
bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r';
}

// Records the reason, cut to the 127 characters that fit, and returns false so that a caller can
// return the call itself.
bool Fail(TouchFileError* error, u32 line, const char* reason) {
    error->line = line;
    std::snprintf(error->reason, sizeof(error->reason), "%s", reason);
    return false;
}

// A decimal number in the C locale, the whole field, finite.
bool ParseNumber(const char* field, float* out) {
    // Letters other than e and E are refused before parsing, which keeps out words such as "inf"
    // and "nan" and hexadecimal forms.
    for (const char* c = field; *c != '\0'; ++c) {
        if (!IsDigit(static_cast<u8>(*c)) && *c != '.' && *c != '-' && *c != '+' && *c != 'e' && *c != 'E') {
            return false;
        }
    }
    char* end = nullptr;
    const float value = ParseFloatC(field, &end);
    // The parse must have used the whole field: "1.5.2" has acceptable characters but stops at the
    // second point. The output is not written on failure.
    if (end == field || end == nullptr || *end != '\0' || !std::isfinite(value)) {
        return false;
    }
    *out = value;
    return true;
}

// Why a line's TIME field is refused (not a number, below 0, before the
// line above), or null with *time read.
const char* TimeProblem(const char* field, float lastTime, float* time) {
    if (!ParseNumber(field, time) || *time < 0.0f) {
        return "TIME must be a finite decimal number of seconds, 0 or more";
    }
    // Equal times pass, so several events can share one moment.
    return *time < lastTime ? "TIME goes back" : nullptr;
}

// Splits the line into at most kFields + 1 fields, each NUL-terminated in
// its own buffer (a field never outgrows the line).
u32 SplitFields(const char* line, u32 length, char (*fields)[TouchScript::kMaxLineBytes + 1]) {
    // Runs of blanks separate fields, and blanks at either end are dropped. Storing stops after
    // six fields: "0.5 0 down 0 0 9 9" gives a count of 6, which fits neither line form.
    u32 count = 0;
    u32 p = 0;
    while (p < length && count <= kFields) {
        while (p < length && IsBlank(line[p])) {
            ++p;
        }
        if (p >= length) {
            break;
        }
        u32 n = 0;
        while (p < length && !IsBlank(line[p])) {
            fields[count][n++] = line[p++];
        }
        fields[count][n] = '\0';
        ++count;
    }
    return count;
}

}  // namespace

// [SECTION] Reader

bool ParseTouchText(const char* text, u64 size, TouchScript* out, TouchFileError* error) {
    // Emptied here and again on each refusal below, so a false result leaves no events.
    out->count = 0;
    *error = TouchFileError();
    // The state of each finger and key after the lines accepted so far. Checking against it
    // ensures that a move or an up has an earlier down.
    bool down[TouchScript::kFingers] = {};
    bool keyDown[TouchScript::kKeyCodes] = {};
    float lastTime = 0.0f;
    char fields[kFields + 1][TouchScript::kMaxLineBytes + 1];
    u32 lineNumber = 0;
    u64 at = 0;
    while (at < size) {
        // Skipped lines count too, so the number in an error matches the line in the file.
        ++lineNumber;
        u64 end = at;
        while (end < size && text[end] != '\n') {
            ++end;
        }
        const u64 length = end - at;
        const char* line = text + at;
        // For a last line without a newline this is size + 1, which ends the loop.
        at = end + 1;
        // Has to come before SplitFields, whose buffers hold 256 characters and a NUL. It applies
        // to comment lines as well.
        if (length > TouchScript::kMaxLineBytes) {
            out->count = 0;
            return Fail(error, lineNumber, "line longer than 256 bytes");
        }
        // The fields are compared as C strings, which a NUL inside the line would cut short.
        if (std::memchr(line, '\0', length) != nullptr) {
            out->count = 0;
            return Fail(error, lineNumber, "NUL byte in the line");
        }
        u32 first = 0;
        while (first < length && IsBlank(line[first])) {
            ++first;
        }
        if (first == length || line[first] == '#') {
            continue;
        }
        const u32 count = SplitFields(line, static_cast<u32>(length), fields);
        const char* reason = nullptr;
        TouchEvent event;
        float finger = 0.0f;
        // The count is tested first, because fields beyond it are not set by this line.
        const bool isKey = count >= 2 && std::strcmp(fields[1], "key") == 0;
        if (isKey) {
            event.kind = TouchEvent::kKey;
            if (count != kKeyFields) {
                reason = "expected 4 fields: TIME key down|up NAME";
            } else if (const char* late = TimeProblem(fields[0], lastTime, &event.time)) {
                reason = late;
            } else if (std::strcmp(fields[2], "down") != 0 && std::strcmp(fields[2], "up") != 0) {
                reason = "key PHASE must be down or up";
            } else if ((event.finger = Platform::FindKeyByName(fields[3])) < 0 ||
                       event.finger >= TouchScript::kKeyCodes) {
                reason = "unknown key NAME";
            } else {
                // The code lies in 0 to 255 here, so it can index keyDown. The first letter is
                // enough, since the word was matched in full above.
                event.phase = fields[2][0] == 'd' ? TouchEvent::kDown : TouchEvent::kUp;
                const bool isDown = keyDown[event.finger];
                if (event.phase == TouchEvent::kDown && isDown) {
                    reason = "down of a key that is down";
                } else if (event.phase == TouchEvent::kUp && !isDown) {
                    reason = "up of a key that is not down";
                } else if (out->count >= TouchScript::kMaxEvents) {
                    reason = "more than 4096 events";
                }
            }
            if (reason != nullptr) {
                out->count = 0;
                return Fail(error, lineNumber, reason);
            }
            keyDown[event.finger] = event.phase == TouchEvent::kDown;
            lastTime = event.time;
            out->events[out->count++] = event;
            continue;
        }
        if (count != kFields) {
            reason = "expected 5 fields: TIME FINGER PHASE X Y";
        } else if (const char* late = TimeProblem(fields[0], lastTime, &event.time)) {
            reason = late;
        } else if (!ParseNumber(fields[1], &finger)) {
            reason = "FINGER must be an integer from 0 to 4";
        } else if (std::strcmp(fields[2], "down") != 0 && std::strcmp(fields[2], "move") != 0 &&
                   std::strcmp(fields[2], "up") != 0) {
            reason = "PHASE must be down, move or up";
        } else if (!ParseNumber(fields[3], &event.x) || event.x < -1.0f || event.x > 1.0f) {
            reason = "X must be a decimal number from -1 to 1";
        } else if (!ParseNumber(fields[4], &event.y) || event.y < -1.0f || event.y > 1.0f) {
            reason = "Y must be a decimal number from -1 to 1";
        }
        if (reason == nullptr) {
            // FINGER is read a second time as an integer: "1.0" and "1e0" pass as numbers above,
            // but here the digits end before the field does.
            const ParsedDecimal integer =
                ParseDecimal(reinterpret_cast<const u8*>(fields[1]), static_cast<u32>(std::strlen(fields[1])));
            if (!integer.hasDigits || fields[1][integer.digitsEnd] != '\0' || integer.value < 0 ||
                integer.value >= TouchScript::kFingers) {
                reason = "FINGER must be an integer from 0 to 4";
            } else {
                event.finger = static_cast<i32>(integer.value);
            }
        }
        if (reason == nullptr) {
            event.phase =
                fields[2][0] == 'd' ? TouchEvent::kDown : (fields[2][0] == 'm' ? TouchEvent::kMove : TouchEvent::kUp);
            const bool isDown = down[event.finger];
            if (event.phase == TouchEvent::kDown && isDown) {
                reason = "down of a finger that is down";
            } else if (event.phase != TouchEvent::kDown && !isDown) {
                reason = event.phase == TouchEvent::kMove ? "move of a finger that is not down"
                                                          : "up of a finger that is not down";
            } else if (out->count >= TouchScript::kMaxEvents) {
                reason = "more than 4096 events";
            }
        }
        if (reason != nullptr) {
            out->count = 0;
            return Fail(error, lineNumber, reason);
        }
        // A move leaves the finger down.
        down[event.finger] = event.phase != TouchEvent::kUp;
        lastTime = event.time;
        out->events[out->count++] = event;
    }
    // Fingers and keys may still be down at the end; no up is added for them.
    return true;
}

bool ParseTouchFile(const char* path, TouchScript* out, TouchFileError* error) {
    out->count = 0;
    *error = TouchFileError();
    FILE* file = path != nullptr ? std::fopen(path, "rb") : nullptr;
    if (file == nullptr) {
        return Fail(error, 0, "cannot be read");
    }
    // One read of at most the cap and a byte: a longer file is refused.
    static char buffer[kMaxFileBytes + 1];
    // The cap is 2 x 4096 x 257 = 2105344 bytes, and room for one byte more tells a longer file
    // from one exactly at the cap. Static storage keeps the buffer off the stack but is shared
    // between calls, which therefore must not overlap.
    const size_t size = std::fread(buffer, 1, sizeof(buffer), file);
    const bool readError = std::ferror(file) != 0;
    std::fclose(file);
    if (readError) {
        return Fail(error, 0, "cannot be read");
    }
    if (size > kMaxFileBytes) {
        return Fail(error, 0, "too large");
    }
    return ParseTouchText(buffer, size, out, error);
}

// [SECTION] Feeder

TouchFeeder::TouchFeeder(const TouchScript* script, i32 fps, i32 width, i32 height, Platform::WindowHandle window)
    : mScript(script), mFPS(fps > 0 ? fps : 60), mWidth(width), mHeight(height), mWindow(window) {}

// On a 1280 x 720 display, x 0.5 and y 0.5 become (0.5 + 1) x 1280 / 2 = 960 and (1 - 0.5) x 720 /
// 2 = 180: y is flipped, because the script counts it upwards and pixels count downwards. A key
// uses neither the size nor the window.
Platform::Event TouchFeeder::ToPlatformEvent(const TouchEvent& event, i32 width, i32 height,
                                             Platform::WindowHandle window) {
    if (event.kind == TouchEvent::kKey) {
        return Platform::KeyboardEvent(event.finger, event.phase == TouchEvent::kDown);
    }
    Platform::Event out;
    out.domain = Platform::kDomainScreen;
    out.code = event.phase == TouchEvent::kDown
                   ? Platform::kScreenTouchDown
                   : (event.phase == TouchEvent::kMove ? Platform::kScreenTouchMove : Platform::kScreenTouchUp);
    out.position[0] = FloatToI32(std::round((event.x + 1.0f) * static_cast<float>(width) / 2.0f));
    out.position[1] = FloatToI32(std::round((1.0f - event.y) * static_cast<float>(height) / 2.0f));
    out.touchId = event.finger;
    out.window = window;
    return out;
}

// Say finger 0 goes down and up and finger 1 goes down, all at time 0. The first call posts events
// 0 and 2, holds event 1 back and moves mNext to 1; the second call posts event 1 and moves mNext
// to 3. A finger's events keep their order, since its earliest waiting one takes the frame's slot.
u32 TouchFeeder::EndFrame() {
    u32 posted = 0;
    if (mScript != nullptr) {
        // In float, as the times were read: frame 3 at 30 fps reaches 0.1.
        const float clock = static_cast<float>(mFrame) / static_cast<float>(mFPS);
        bool used[TouchScript::kFingers] = {};
        bool usedKeys[TouchScript::kKeyCodes] = {};
        // Stops at the first event still ahead, which relies on times that do not decrease.
        for (u32 i = mNext; i < mScript->count && mScript->events[i].time <= clock; ++i) {
            const TouchEvent& event = mScript->events[i];
            // Posted in an earlier frame while an event before it was held back.
            if (mPosted[i]) {
                continue;
            }
            bool* slots = event.kind == TouchEvent::kKey ? usedKeys : used;
            const i32 slotCount = event.kind == TouchEvent::kKey ? TouchScript::kKeyCodes : TouchScript::kFingers;
            // The parser gives codes in range; an event with another code is posted without the
            // limit of one per frame.
            const bool slotKnown = event.finger >= 0 && event.finger < slotCount;
            if (slotKnown && slots[event.finger]) {
                continue;
            }
            if (slotKnown) {
                slots[event.finger] = true;
            }
            Platform::PostEvent(ToPlatformEvent(event, mWidth, mHeight, mWindow));
            mPosted[i] = true;
            ++posted;
        }
        // Passes over posted events up to the first one still waiting, so IsDone turns true once
        // none is left.
        while (mNext < mScript->count && mPosted[mNext]) {
            ++mNext;
        }
    }
    // Frames without events count too. The first call runs with the clock at 0.
    ++mFrame;
    return posted;
}
