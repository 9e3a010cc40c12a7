#pragma once

// The device's text entry, as the host gives it: lines typed at the
// terminal, or a file of scripted lines. One line answers one text prompt;
// the end of the input cancels every prompt after it. Without a text input
// every prompt is cancelled.

#include <cstdint>
#include <string>

namespace Platform {

// Reads the lines of a file; false (and no text input) when it cannot be
// opened.
bool OpenTextInputFile(const char* path);
// Reads the lines typed on a terminal descriptor, which stays open.
void UseTextInputTerminal(int descriptor);
// No text input; closes an opened file.
void CloseTextInput();
bool HasTextInput();
// True when lines come from a terminal (a prompt then says so there).
bool IsTextInputTerminal();

enum class TextLine : uint8_t {
    kTyped,    // *line holds a line, without its line end
    kEnded,    // the input ended, or there is none
    kWaiting,  // no whole line within the time-out
};

// Waits up to timeoutMs for the next line. Safe from any thread; one
// reader at a time.
TextLine ReadTextLine(std::string* line, int32_t timeoutMs);

}  // namespace Platform
