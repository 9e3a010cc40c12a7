#pragma once

// The framework log: printf-style messages by level and category. A
// per-category filter drops messages below the category's level; a message
// that passes becomes "[CATEGORY] text" and goes to every channel of the
// process-wide Logger, which decorates it (indentation, level prefix) and
// hands it to its targets. CoreServices installs one IndentingLogChannel
// with one EngineLogTarget, which writes into the engine log.
//
//   pEngine::Log(pEngine::kLogWarning, pEngine::kLogInput, __FILE__, "", __LINE__, "Bad button %d", b);

#include <cstdint>
#include <string>
#include <vector>

#include "Common/pEngine/Core/Result.h"

namespace pEngine {

enum LogLevel : int { kLogDebug = 0, kLogInfo = 1, kLogWarning = 2, kLogError = 3 };

enum LogCategory : int {
    kLogGeneral = 0,
    kLogCore = 1,
    kLogInput = 2,
    kLogSocial = 3,
    kLogContent = 4,
    kLogHud = 5,
    kLogAudio = 6,
    kLogGame = 7,
    kLogProfiler = 8,
};

// Formats and dispatches one message; the filter is tested first, so a
// dropped message is never formatted. Messages before the filter has its
// categories (CoreServices::Initialize) are dropped. Safe from any thread;
// a message logged from inside a target's Write is dropped.
void Log(int level, int category, const char* file, const char* function, int line, const char* format, ...)
    __attribute__((format(printf, 6, 7)));

class LogTarget {
public:
    LogTarget() = default;
    virtual ~LogTarget() = default;
    LogTarget(const LogTarget&) = delete;
    LogTarget& operator=(const LogTarget&) = delete;

    virtual void Write(int level, const char* text) = 0;
    virtual int GetId() const = 0;

    bool IsAttached() const { return mAttached; }
    bool IsOpened() const { return mOpened; }

private:
    friend class LogChannel;
    friend class IndentingLogChannel;
    bool mAttached = false;
    bool mOpened = false;
};

// Writes into the engine log: level 2 through log.warning, 3 through
// log.error, any other through log.message. Off the main thread the text
// goes straight to the engine's core log under the scripting category, as
// those functions would write it: their line buffer and the string pool
// belong to the main thread.
class EngineLogTarget : public LogTarget {
public:
    explicit EngineLogTarget(int id) : mId(id) {}
    void Write(int level, const char* text) override;
    int GetId() const override { return mId; }

    // The calling thread becomes the one that writes through the script API.
    static void NoteMainThread();

private:
    int mId;
};

class LogChannel {
public:
    LogChannel() = default;
    // Attaches the target without opening it.
    explicit LogChannel(LogTarget* target);
    virtual ~LogChannel() = default;
    LogChannel(const LogChannel&) = delete;
    LogChannel& operator=(const LogChannel&) = delete;

    virtual void Indent() = 0;
    virtual void Unindent() = 0;
    virtual void OpenTarget(LogTarget* target) = 0;
    virtual void WriteToTarget(LogTarget* target, int number, int level, const char* file, const char* function,
                               int line, const char* text) = 0;
    virtual void CloseTarget(LogTarget* target) = 0;

    // M_TARGET_ALREADY_ATTACHED when the target is attached (to any channel).
    // A null target is ignored.
    Result AddTarget(LogTarget* target, bool open = false);
    void OpenAll();
    void WriteAll(int number, int level, const char* file, const char* function, int line, const char* text);
    void CloseAll();

    const std::vector<LogTarget*>& Targets() const { return mTargets; }

protected:
    // Marks the target opened; false when it already was.
    static bool MarkOpened(LogTarget* target);

private:
    std::vector<LogTarget*> mTargets;  // not owned
};

// Indents by two blanks a depth (at most 32) and prefixes the level name.
class IndentingLogChannel : public LogChannel {
public:
    using LogChannel::LogChannel;
    void Indent() override { ++mDepth; }
    void Unindent() override { --mDepth; }
    void OpenTarget(LogTarget* target) override;
    void WriteToTarget(LogTarget* target, int number, int level, const char* file, const char* function, int line,
                       const char* text) override;
    void CloseTarget(LogTarget* target) override;

    std::uint8_t GetDepth() const { return mDepth; }

private:
    std::uint8_t mDepth = 0;  // wraps
};

class LogFilter {
public:
    // Appends nine categories, unnamed at level info, when none exist yet.
    void Init();
    void SetCategoryName(unsigned category, const char* name);
    // Null above category 8.
    const char* GetCategoryName(unsigned category) const;
    // Error (3) for any category outside 0-8.
    int GetLevel(unsigned category) const;
    // Logs the change (or the invalid category) under CORE.
    void SetLogLevel(unsigned category, int level);

    size_t GetCategoryCount() const;

private:
    friend class Logger;
    void Clear();

    std::vector<std::string> mNames;
    std::vector<int> mLevels;
};

// The process-wide logger: created on first use, never destroyed.
class Logger {
public:
    virtual ~Logger() = default;

    static Result Create();
    static LogFilter& GetFilter();
    // Opens the channel's targets and appends it; the channel is not owned.
    static void AddChannel(LogChannel* channel);
    // Closes every channel's targets and forgets the channels.
    static void CloseAll();
    static int GetMessageNumber();
    // Forgets the channels without closing them and empties the filter, as
    // before the first game start. The message number keeps counting. For
    // tests.
    static void ResetForTests();

private:
    friend void Log(int, int, const char*, const char*, int, const char*, ...);
    friend class LogScope;
    Logger() = default;
    static Logger& Instance();

    std::vector<LogChannel*> mChannels;
    int mMessageNumber = 0;
    LogFilter mFilter;
};

// Indents every channel while alive.
class LogScope {
public:
    LogScope();
    ~LogScope();
    LogScope(const LogScope&) = delete;
    LogScope& operator=(const LogScope&) = delete;
};

}  // namespace pEngine
