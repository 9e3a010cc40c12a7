#pragma once

// The program entry of korvagame: host settings, platform start-up, the
// start sequence through the client interface, the frame loop, shutdown.
//
// Settings, each an option or an environment variable (the option wins):
//   --data DIR   KORVA_DATA      working folder given to the engine
//   --windowed   KORVA_WINDOWED  an X11 window instead of headless
//   --size WxH   KORVA_SIZE      display size (1024x600)
//   --frames N   KORVA_FRAMES    the navigator's exit after N frames

#include "EngineCore/LowLevel/Core/Base/Types.h"

struct ProgramSettings {
    static constexpr u32 kDataCapacity = 1024;
    char data[kDataCapacity] = {};
    bool windowed = false;
    i32 width = 1024;
    i32 height = 600;
    i64 frames = -1;  // unbounded
};

// False (with a message on standard error) for a bad setting.
bool ParseProgramSettings(int argc, char** argv, ProgramSettings* settings);

// Builds "file://" + folder + "/app/native/KVRX_Low.vdk"; false when it
// does not fit in capacity bytes.
bool BuildPackURL(const char* folder, char* out, u32 capacity);

// Opens a URL for a script or the engine. Headless, only logged;
// windowed, xdg-open gets it as one argument (no shell), and a URL that
// starts with "-" is refused. False when refused or not launched.
bool ProgramOpenURL(const char* url, bool windowed);

// The whole program; 0 when the start succeeded.
int RunProgram(int argc, char** argv);
