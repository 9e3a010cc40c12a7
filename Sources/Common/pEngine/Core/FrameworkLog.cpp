// The framework log. Sections: the log lock; Log; targets and channels;
// the filter; the logger and scopes.
//
// One mutex guards the logger, its filter, its channels and their targets.
// It is held from the filter test to the last target write of a message,
// and while channels are added, closed or indented. A thread that holds it
// and logs again (a target whose Write logs) has its message dropped.

#include "Common/pEngine/Core/FrameworkLog.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <mutex>
#include <thread>

#include "Common/pEngine/Core/EngineCall.h"
#include "Common/pEngine/Core/TextStream.h"
#include "EngineCore/LowLevel/Core/Base/Log.h"

namespace pEngine {
namespace {

// ---- The log lock

std::mutex gLogMutex;
// One flag per thread, so it can be read without the mutex. LogLock uses it to nest, and Log uses
// it to recognise a message logged from inside a target.
thread_local bool tHoldsLog = false;

// Takes the log mutex unless this thread already holds it.
class LogLock {
public:
    // std::mutex must not be locked twice by one thread, so only the outermost LogLock takes it.
    // When Log calls the filter's GetLevel, the lock made there finds the flag set and does
    // nothing.
    LogLock() : mOwner(!tHoldsLog) {
        if (mOwner) {
            gLogMutex.lock();
            tHoldsLog = true;
        }
    }
    // Only the owner releases, so the mutex stays held when a nested lock goes out of scope.
    ~LogLock() {
        if (mOwner) {
            tHoldsLog = false;
            gLogMutex.unlock();
        }
    }
    LogLock(const LogLock&) = delete;
    LogLock& operator=(const LogLock&) = delete;

private:
    bool mOwner;
};

// A message and its line keep at most 2,046 characters of a 2,048-byte block.
constexpr size_t kLineBlock = 2048;
// Passed to snprintf plus one for the terminator: 2,047 bytes at most, which fits the block.
constexpr size_t kLineKept = 2046;

constexpr unsigned kCategoryCount = 9;
constexpr int kDefaultLevel = kLogInfo;
// Lets only errors through for a category the filter does not know: for category 9 a warning (2)
// is below 3 and dropped, an error (3) passes.
constexpr int kUnknownCategoryLevel = kLogError;

// The engine log category the script log family writes under.
constexpr u32 kEngineLogScripting = 5;

constexpr unsigned kMaxIndent = 32;

const char* LevelPrefix(int level) {
    switch (level) {
        case kLogDebug:
            return "debug: ";
        case kLogInfo:
            return "info: ";
        case kLogWarning:
            return "warning: ";
        case kLogError:
            return "error: ";
        default:
            return "";
    }
}

// Until NoteMainThread runs this holds the id of no thread, so every write takes the
// off-main-thread path.
std::atomic<std::thread::id> gMainThread{};

}  // namespace

// ---- Log

void Log(int level, int category, const char* file, const char* function, int line, const char* format, ...) {
    // The flag must be tested before the LogLock below sets it; tested later, every message would
    // be dropped. Without the test, a target whose Write logs would call itself again without end.
    if (format == nullptr || tHoldsLog) {
        return;
    }
    Logger& logger = Logger::Instance();
    LogLock lock;
    const LogFilter& filter = logger.mFilter;
    // A negative category turns into a huge index, outside the filter's range, and is treated like
    // any other unknown category.
    const unsigned index = static_cast<unsigned>(category);
    // The count is tested as well because GetLevel answers error for an empty filter, which would
    // let errors through before Init.
    if (filter.GetCategoryCount() == 0 || level < filter.GetLevel(index)) {
        return;
    }

    char message[kLineBlock];
    va_list arguments;
    va_start(arguments, format);
    // A longer message is cut, not refused. Only a negative result, a formatting error, empties
    // it, and the line is then still written with its category.
    const int length = std::vsnprintf(message, kLineKept + 1, format, arguments);
    va_end(arguments);
    if (length < 0) {
        message[0] = '\0';
    }

    // "[NAME] message", or "[n] message" for a category without a name.
    char text[kLineBlock];
    const char* name = filter.GetCategoryName(index);
    // The name is null only outside the filter's range; a category inside it that has not been
    // named prints as "[]". The prefix counts towards the limit: with a four-letter name it takes
    // 7 characters, so a message of 2,046 loses its last 7.
    const int written = name != nullptr ? std::snprintf(text, kLineKept + 1, "[%s] %s", name, message)
                                        : std::snprintf(text, kLineKept + 1, "[%d] %s", category, message);
    if (written < 0) {
        return;
    }

    // Counted under the lock and only for messages that passed the filter, so each one gets its
    // own number, the same for every channel.
    const int number = ++logger.mMessageNumber;
    for (LogChannel* channel : logger.mChannels) {
        channel->WriteAll(number, level, file, function, line, text);
    }
}

// ---- Targets and channels

void EngineLogTarget::NoteMainThread() {
    gMainThread.store(std::this_thread::get_id());
}

void EngineLogTarget::Write(int level, const char* text) {
    if (text == nullptr) {
        return;
    }
    if (std::this_thread::get_id() != gMainThread.load()) {
        switch (level) {
            case kLogWarning:
                ::Log::Warning(kEngineLogScripting, text);
                break;
            case kLogError:
                ::Log::Error(kEngineLogScripting, text);
                break;
            default:
                ::Log::Message(kEngineLogScripting, text);
                break;
        }
        return;
    }
    const ScriptAPI::Slot slot = level == kLogWarning ? ScriptAPI::Slot::log_warning
                                 : level == kLogError ? ScriptAPI::Slot::log_error
                                                      : ScriptAPI::Slot::log_message;
    const OVXX::AIVariable argument = OVXX::AIVariable::MakeString(text);
    CallEngine(slot, 1, &argument, nullptr);
}

// The target cannot be opened here: OpenTarget is pure virtual and the derived channel is not yet
// built while this constructor runs. Logger::AddChannel opens it later.
LogChannel::LogChannel(LogTarget* target) {
    AddTarget(target, false);
}

Result LogChannel::AddTarget(LogTarget* target, bool open) {
    if (target == nullptr) {
        return M_OK;
    }
    LogLock lock;
    if (target->mAttached) {
        return M_TARGET_ALREADY_ATTACHED;
    }
    // Nothing clears this mark, so a target stays with its first channel, even after CloseAll.
    target->mAttached = true;
    if (open) {
        OpenTarget(target);
    }
    mTargets.push_back(target);
    return M_OK;
}

void LogChannel::OpenAll() {
    LogLock lock;
    for (LogTarget* target : mTargets) {
        OpenTarget(target);
    }
}

void LogChannel::WriteAll(int number, int level, const char* file, const char* function, int line,
                          const char* text) {
    LogLock lock;
    for (LogTarget* target : mTargets) {
        WriteToTarget(target, number, level, file, function, line, text);
    }
}

void LogChannel::CloseAll() {
    LogLock lock;
    for (LogTarget* target : mTargets) {
        CloseTarget(target);
    }
}

bool LogChannel::MarkOpened(LogTarget* target) {
    if (target->mOpened) {
        return false;
    }
    // Set once and kept, so opening a target again writes no second start line.
    target->mOpened = true;
    return true;
}

void IndentingLogChannel::OpenTarget(LogTarget* target) {
    if (MarkOpened(target)) {
        target->Write(kLogInfo, "----- Log started");
    }
}

void IndentingLogChannel::WriteToTarget(LogTarget* target, int, int level, const char*, const char*, int,
                                        const char* text) {
    TextStream line;
    // Limits the blanks, not the depth itself: a depth of 40 still writes 64 blanks. At depth 2 a
    // warning becomes four blanks, "warning: " and the text.
    const unsigned depth = mDepth < kMaxIndent ? mDepth : kMaxIndent;
    for (unsigned i = 0; i < depth; ++i) {
        line.AppendCString("  ");
    }
    line.AppendCString(LevelPrefix(level)).AppendCString(text);
    target->Write(level, line.ToString().c_str());
}

void IndentingLogChannel::CloseTarget(LogTarget* target) {
    target->Write(kLogInfo, "----- Log ended");
}

// ---- The filter

void LogFilter::Init() {
    LogLock lock;
    // A second Init must not wipe the names and levels set since the first.
    if (!mLevels.empty()) {
        return;
    }
    mNames.assign(kCategoryCount, std::string());
    mLevels.assign(kCategoryCount, kDefaultLevel);
}

void LogFilter::SetCategoryName(unsigned category, const char* name) {
    LogLock lock;
    if (category < mNames.size()) {
        mNames[category] = name != nullptr ? name : "";
    }
}

// The pointer leads into the stored string and holds until the name is set again or the filter is
// cleared. Log uses it while it still holds the lock.
const char* LogFilter::GetCategoryName(unsigned category) const {
    LogLock lock;
    return category < mNames.size() ? mNames[category].c_str() : nullptr;
}

int LogFilter::GetLevel(unsigned category) const {
    LogLock lock;
    return category < mLevels.size() ? mLevels[category] : kUnknownCategoryLevel;
}

size_t LogFilter::GetCategoryCount() const {
    LogLock lock;
    return mLevels.size();
}

// The mutex must not be held around the two Log calls, since Log drops everything from a thread
// that holds it.
void LogFilter::SetLogLevel(unsigned category, int level) {
    if (category >= GetCategoryCount()) {
        Log(kLogError, kLogCore, __FILE__, "", __LINE__, "Invalid log category %d.", static_cast<int>(category));
        return;
    }
    // Filtered with the level in force before the change.
    Log(kLogInfo, kLogCore, __FILE__, "", __LINE__, "Setting Log Level for category %d to %d.",
        static_cast<int>(category), level);
    LogLock lock;
    // Tested again because the filter may have been cleared between the first test and the lock.
    if (category < mLevels.size()) {
        mLevels[category] = level;
    }
}

void LogFilter::Clear() {
    LogLock lock;
    mNames.clear();
    mLevels.clear();
}

// ---- The logger and scopes

Logger& Logger::Instance() {
    // Never deleted, so code that runs while static objects are destroyed can still log.
    static Logger* const instance = new Logger;
    return *instance;
}

Result Logger::Create() {
    Instance();
    return M_OK;
}

LogFilter& Logger::GetFilter() {
    return Instance().mFilter;
}

void Logger::AddChannel(LogChannel* channel) {
    Logger& logger = Instance();
    if (channel == nullptr) {
        return;
    }
    LogLock lock;
    // Opening and appending happen under one lock, so the start line comes before any message. The
    // channel must outlive its stay in the list, and one added twice gets each message twice.
    channel->OpenAll();
    logger.mChannels.push_back(channel);
}

void Logger::CloseAll() {
    Logger& logger = Instance();
    LogLock lock;
    for (LogChannel* channel : logger.mChannels) {
        channel->CloseAll();
    }
    // Swapping with an empty vector also frees the storage. Later messages are still filtered and
    // numbered but reach no channel.
    std::vector<LogChannel*>().swap(logger.mChannels);
}

int Logger::GetMessageNumber() {
    Logger& logger = Instance();
    LogLock lock;
    return logger.mMessageNumber;
}

void Logger::ResetForTests() {
    Logger& logger = Instance();
    LogLock lock;
    std::vector<LogChannel*>().swap(logger.mChannels);
    logger.mFilter.Clear();
}

// The depth belongs to the channel, not to the thread, so messages of other threads are indented
// too while the scope lives.
LogScope::LogScope() {
    Logger& logger = Logger::Instance();
    LogLock lock;
    for (LogChannel* channel : logger.mChannels) {
        channel->Indent();
    }
}

LogScope::~LogScope() {
    Logger& logger = Logger::Instance();
    LogLock lock;
    for (LogChannel* channel : logger.mChannels) {
        channel->Unindent();
    }
}

}  // namespace pEngine
