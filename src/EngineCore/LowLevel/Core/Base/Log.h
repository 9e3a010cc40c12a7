#pragma once

// Log: the engine's diagnostic channel. Lines go to an optional hook per
// level and, when a file is set, to that file with a date stamp:
//   "[MM/DD hh:mm:ss] ... text"   message
//   "[MM/DD hh:mm:ss] !!! text"   warning
//   "[MM/DD hh:mm:ss] XXX text"   error

#include <cstdio>

#include "EngineCore/LowLevel/Core/Base/Types.h"

class Log {
public:
    using Hook = void (*)(u32 category, const char* text);

    // Local time as written in a line's stamp.
    struct Stamp {
        i32 month;  // 1-12
        i32 day;    // 1-31
        i32 hour;
        i32 minute;
        i32 second;
    };
    using Clock = void (*)(Stamp* stamp);

    static constexpr u32 kCategoryCount = 256;
    static constexpr u32 kFormatBufferSize = 8192;

    static void Init();
    static void ClearCategories();
    static void RegisterCategory(u32 number, const char* name);
    static void UnregisterCategory(u32 number);
    static bool IsCategoryRegistered(u32 number);
    static const char* GetCategoryName(u32 number);

    static void SetFile(FILE* file);
    static void SetMessageHook(Hook hook);
    static void SetWarningHook(Hook hook);
    static void SetErrorHook(Hook hook);

    static void Message(u32 category, const char* text);
    static void Warning(u32 category, const char* text);
    static void Error(u32 category, const char* text);

    static void MessageF(u32 category, const char* format, ...) __attribute__((format(printf, 2, 3)));
    static void WarningF(u32 category, const char* format, ...) __attribute__((format(printf, 2, 3)));
    static void ErrorF(u32 category, const char* format, ...) __attribute__((format(printf, 2, 3)));

    // Replaces the local-time source of the stamp (null restores it).
    static void SetClock(Clock clock);
};
