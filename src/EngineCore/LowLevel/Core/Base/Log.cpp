/*
 * Sends each log line to the hook of its level and then, if a file is set, to that file with a
 * time stamp. The plain and the formatting calls all end in Write, which works on one shared
 * LogState under its lock. The setters and the category table use the same lock, so they can be
 * called from several threads. The category number goes to the hook only and is not printed in the
 * line.
 */
#include "EngineCore/LowLevel/Core/Base/Log.h"

#include <cstdarg>
#include <ctime>
#include <mutex>

namespace {

// The values index both kLevelSymbols and LogState::hooks, so a new level needs its symbol at the
// same position, before kLevelCount.
enum Level { kLevelMessage, kLevelWarning, kLevelError, kLevelCount };

const char* const kLevelSymbols[kLevelCount] = {"...", "!!!", "XXX"};

struct LogState {
    // Recursive because hooks and the clock run while it is held: a hook that logs or calls a
    // setter locks it again on the same thread.
    std::recursive_mutex lock;
    // Only the pointers are kept, so a registered name must outlive its entry.
    const char* categories[Log::kCategoryCount] = {};
    FILE* file = nullptr;
    Log::Hook hooks[kLevelCount] = {};
    Log::Clock clock = nullptr;
};

// Never destroyed: static destructors of other units may still log.
LogState& State() {
    static LogState& state = *new LogState;
    return state;
}

// Set while this thread runs a hook: a hook that logs still writes its
// line but does not call the hooks again.
thread_local bool tInHook = false;

void LocalClock(Log::Stamp* stamp) {
    const time_t now = time(nullptr);
    struct tm local {};
    localtime_r(&now, &local);
    // tm_mon counts from 0, so January comes as 0 and is stored as 1.
    stamp->month = local.tm_mon + 1;
    stamp->day = local.tm_mday;
    stamp->hour = local.tm_hour;
    stamp->minute = local.tm_min;
    stamp->second = local.tm_sec;
}

void Write(Level level, u32 category, const char* text) {
    if (text == nullptr) {
        return;
    }
    LogState& state = State();
    std::lock_guard<std::recursive_mutex> guard(state.lock);
    const Log::Hook hook = state.hooks[level];
    // The hook runs before the file is written, so a line logged from inside a hook appears in the
    // file ahead of the line that caused it. Other threads that log wait until the hook returns.
    if (hook != nullptr && !tInHook) {
        tInHook = true;
        hook(category, text);
        tInHook = false;
    }
    // Tested after the hook, so a file set or removed by the hook already counts for this line.
    if (state.file == nullptr) {
        return;
    }
    // The clock must not log: tInHook does not cover it, and with a file set the nested line would
    // call the clock again without end.
    Log::Stamp stamp{};
    (state.clock != nullptr ? state.clock : LocalClock)(&stamp);
    fprintf(state.file, "[%02d/%02d %02d:%02d:%02d] %s %s\n", stamp.month, stamp.day, stamp.hour, stamp.minute,
            stamp.second, kLevelSymbols[level], text);
    // Flushed line by line, so that lines already logged are not lost in the stdio buffer if the
    // process dies.
    fflush(state.file);
}

void WriteFormatted(Level level, u32 category, const char* format, va_list args) {
    if (format == nullptr) {
        return;
    }
    // Each call formats into its own buffer, so a hook that logs cannot
    // overwrite the text it was handed; longer texts are cut.
    char buffer[Log::kFormatBufferSize];
    // Keeps at most 8191 characters and the NUL; the rest of a longer text is dropped.
    vsnprintf(buffer, sizeof(buffer), format, args);
    Write(level, category, buffer);
}

}  // namespace

void Log::Init() {
    LogState& state = State();
    std::lock_guard<std::recursive_mutex> guard(state.lock);
    for (const char*& name : state.categories) {
        name = nullptr;
    }
    // Entry 0 is taken here, so a later RegisterCategory(0, ...) has no effect unless the entry is
    // cleared first. Names registered before Init are lost.
    state.categories[0] = "None";
}

void Log::ClearCategories() {
    LogState& state = State();
    std::lock_guard<std::recursive_mutex> guard(state.lock);
    for (const char*& name : state.categories) {
        name = nullptr;
    }
}

void Log::RegisterCategory(u32 number, const char* name) {
    if (number >= kCategoryCount) {
        return;
    }
    LogState& state = State();
    std::lock_guard<std::recursive_mutex> guard(state.lock);
    // The first name wins; to rename a category, unregister it first.
    if (state.categories[number] == nullptr) {
        state.categories[number] = name;
    }
}

void Log::UnregisterCategory(u32 number) {
    if (number >= kCategoryCount) {
        return;
    }
    LogState& state = State();
    std::lock_guard<std::recursive_mutex> guard(state.lock);
    state.categories[number] = nullptr;
}

bool Log::IsCategoryRegistered(u32 number) {
    return GetCategoryName(number) != nullptr;
}

const char* Log::GetCategoryName(u32 number) {
    if (number >= kCategoryCount) {
        return nullptr;
    }
    LogState& state = State();
    std::lock_guard<std::recursive_mutex> guard(state.lock);
    return state.categories[number];
}

void Log::SetFile(FILE* file) {
    LogState& state = State();
    std::lock_guard<std::recursive_mutex> guard(state.lock);
    // The log does not close the file, neither here nor when another one replaces it. Whoever set
    // it must take it out with null before closing it.
    state.file = file;
}

void Log::SetMessageHook(Hook hook) {
    LogState& state = State();
    std::lock_guard<std::recursive_mutex> guard(state.lock);
    state.hooks[kLevelMessage] = hook;
}

void Log::SetWarningHook(Hook hook) {
    LogState& state = State();
    std::lock_guard<std::recursive_mutex> guard(state.lock);
    state.hooks[kLevelWarning] = hook;
}

void Log::SetErrorHook(Hook hook) {
    LogState& state = State();
    std::lock_guard<std::recursive_mutex> guard(state.lock);
    state.hooks[kLevelError] = hook;
}

void Log::SetClock(Clock clock) {
    LogState& state = State();
    std::lock_guard<std::recursive_mutex> guard(state.lock);
    state.clock = clock;
}

void Log::Message(u32 category, const char* text) {
    Write(kLevelMessage, category, text);
}

void Log::Warning(u32 category, const char* text) {
    Write(kLevelWarning, category, text);
}

void Log::Error(u32 category, const char* text) {
    Write(kLevelError, category, text);
}

void Log::MessageF(u32 category, const char* format, ...) {
    va_list args;
    va_start(args, format);
    WriteFormatted(kLevelMessage, category, format, args);
    va_end(args);
}

void Log::WarningF(u32 category, const char* format, ...) {
    va_list args;
    va_start(args, format);
    WriteFormatted(kLevelWarning, category, format, args);
    va_end(args);
}

void Log::ErrorF(u32 category, const char* format, ...) {
    va_list args;
    va_start(args, format);
    WriteFormatted(kLevelError, category, format, args);
    va_end(args);
}
