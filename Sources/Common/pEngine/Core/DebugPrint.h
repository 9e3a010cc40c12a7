#pragma once

// Shows one line of native debug text in the debug console script: the
// event "onPrintPluginDebug"(line, text) of model "DebugConsoleAI", sent to
// user 0 and run when the engine next delivers its messages. The text is
// formatted printf-style and cut to 255 characters.

namespace pEngine {

void DebugPrint(int line, const char* format, ...) __attribute__((format(printf, 2, 3)));

}  // namespace pEngine
