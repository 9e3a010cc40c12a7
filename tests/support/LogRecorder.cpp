/*
 * Routes the engine's three log hooks into the living recorder's list. The hooks are plain static
 * functions without an object, so they find the list through gLines, which the constructor sets
 * and the destructor clears.
 */
#include "support/LogRecorder.h"

#include "EngineCore/LowLevel/Core/Base/Log.h"

namespace {
std::vector<LogRecorder::Line>* gLines = nullptr;
}  // namespace

LogRecorder::LogRecorder() {
    // Set before the hooks, so the first line that arrives already has a list to go to.
    gLines = &mLines;
    Log::SetMessageHook(OnMessage);
    Log::SetWarningHook(OnWarning);
    Log::SetErrorHook(OnError);
}

LogRecorder::~LogRecorder() {
    Log::SetMessageHook(nullptr);
    Log::SetWarningHook(nullptr);
    Log::SetErrorHook(nullptr);
    gLines = nullptr;
}

int LogRecorder::Count(const std::string& text) const {
    int count = 0;
    for (const Line& line : mLines) {
        // The whole text must match, including case.
        count += line.text == text ? 1 : 0;
    }
    return count;
}

int LogRecorder::CountPrefix(const std::string& prefix) const {
    int count = 0;
    for (const Line& line : mLines) {
        // A line shorter than the prefix does not match, and an empty prefix matches every line.
        count += line.text.compare(0, prefix.size(), prefix) == 0 ? 1 : 0;
    }
    return count;
}

void LogRecorder::OnMessage(u32 category, const char* text) {
    if (gLines != nullptr) {
        // Line copies the text, so the logger's buffer may be reused after the call.
        gLines->push_back({kMessage, category, text});
    }
}

void LogRecorder::OnWarning(u32 category, const char* text) {
    if (gLines != nullptr) {
        gLines->push_back({kWarning, category, text});
    }
}

void LogRecorder::OnError(u32 category, const char* text) {
    if (gLines != nullptr) {
        gLines->push_back({kError, category, text});
    }
}
