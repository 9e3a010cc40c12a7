// Bytes as a scripted touches file, read through ParseTouchFile: a file is
// taken whole with valid events only, or refused with nothing kept.

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

#include "ClientCore/Engine/ProgramTouches.h"
#include "support/FuzzInput.h"

// Puts the input in a file on disk, parses that into a script shared by all runs, and traps when
// the outcome breaks the parser's contract.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 20)) {
        return 0;
    }
    const std::string path = WriteFuzzInputFile("touch_file", ".txt", data, size);
    if (path.empty()) {
        return 0;
    }
    // Never reset here, so a refused file must itself clear the events an earlier input left.
    static TouchScript* script = new TouchScript();
    TouchFileError error;
    const bool ok = ParseTouchFile(path.c_str(), script, &error);
    std::remove(path.c_str());
    if (!ok) {
        if (script->count != 0 || error.reason[0] == '\0') {
            __builtin_trap();
        }
        return 0;
    }
    if (script->count > TouchScript::kMaxEvents) {
        __builtin_trap();
    }
    // Starting at zero also rules out negative times; equal times pass, so 0.5, 0.5 is fine but
    // 0.5, 0.4 traps.
    float last = 0.0f;
    for (u32 i = 0; i < script->count; ++i) {
        const TouchEvent& event = script->events[i];
        // The negated ranges make a NaN coordinate trap too.
        if (!std::isfinite(event.time) || event.time < last || event.finger < 0 ||
            event.finger >= TouchScript::kFingers || !(event.x >= -1.0f && event.x <= 1.0f) ||
            !(event.y >= -1.0f && event.y <= 1.0f)) {
            __builtin_trap();
        }
        last = event.time;
    }
    return 0;
}
