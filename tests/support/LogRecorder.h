#pragma once

// Records every engine log line while alive (one recorder at a time).

#include <string>
#include <vector>

#include "EngineCore/LowLevel/Core/Base/Types.h"

class LogRecorder {
public:
    enum Level { kMessage, kWarning, kError };
    struct Line {
        Level level;
        u32 category;
        std::string text;
    };

    LogRecorder();
    ~LogRecorder();
    LogRecorder(const LogRecorder&) = delete;
    LogRecorder& operator=(const LogRecorder&) = delete;

    const std::vector<Line>& Lines() const { return mLines; }
    void Clear() { mLines.clear(); }
    // Number of lines of any level whose text equals the given one.
    int Count(const std::string& text) const;
    bool Contains(const std::string& text) const { return Count(text) > 0; }
    // Number of lines whose text starts with the prefix.
    int CountPrefix(const std::string& prefix) const;

private:
    static void OnMessage(u32 category, const char* text);
    static void OnWarning(u32 category, const char* text);
    static void OnError(u32 category, const char* text);

    std::vector<Line> mLines;
};
