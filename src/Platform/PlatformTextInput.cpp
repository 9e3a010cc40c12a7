/*
 * Keeps one process-wide source of text lines, a descriptor plus the bytes already read from it,
 * behind a single mutex. Opening a file or choosing a terminal first closes the source before it,
 * so at most one is active. A read looks for a line in the buffer first, then polls and reads the
 * descriptor until a line, the end or the deadline comes. The reader keeps the mutex while it
 * waits, so the other calls block for that long.
 */
#include "Platform/PlatformTextInput.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <mutex>

namespace Platform {

namespace {

// A line longer than this is cut there; the rest starts the next line.
constexpr size_t kMaxLine = 4096;

struct TextInput {
    std::mutex lock;
    int descriptor = -1;
    // True for a descriptor opened here from a path. Only such a one is closed by CloseLocked; a
    // terminal's stays with the caller.
    bool owned = false;
    bool terminal = false;
    bool ended = false;
    std::string pending;  // bytes read past the last whole line
};

TextInput& Input() {
    static TextInput input;
    return input;
}

// Call with the lock held. Clearing pending keeps bytes of the old source out of the next one's
// first line.
void CloseLocked(TextInput& input) {
    if (input.owned && input.descriptor >= 0) {
        ::close(input.descriptor);
    }
    input.descriptor = -1;
    input.owned = false;
    input.terminal = false;
    input.ended = false;
    input.pending.clear();
}

// A whole line out of the pending bytes (a last line without its line end
// once the input ended).
bool TakeLine(TextInput& input, std::string* line) {
    size_t end = input.pending.find('\n');
    // Cuts only when no line end is buffered: 4096 bytes or more without one give a 4096-byte
    // line.
    if (end == std::string::npos && input.pending.size() >= kMaxLine) {
        end = kMaxLine;
    }
    if (end == std::string::npos) {
        if (!input.ended || input.pending.empty()) {
            return false;
        }
        end = input.pending.size();
    }
    *line = input.pending.substr(0, end);
    // A cut or unterminated line has no line end to drop with it.
    input.pending.erase(0, end < input.pending.size() && input.pending[end] == '\n' ? end + 1 : end);
    if (!line->empty() && line->back() == '\r') {
        line->pop_back();
    }
    return true;
}

}  // namespace

bool OpenTextInputFile(const char* path) {
    TextInput& input = Input();
    std::lock_guard<std::mutex> guard(input.lock);
    CloseLocked(input);
    if (path == nullptr) {
        return false;
    }
    const int descriptor = ::open(path, O_RDONLY | O_CLOEXEC);
    if (descriptor < 0) {
        return false;
    }
    input.descriptor = descriptor;
    input.owned = true;
    return true;
}

void UseTextInputTerminal(int descriptor) {
    TextInput& input = Input();
    std::lock_guard<std::mutex> guard(input.lock);
    CloseLocked(input);
    input.descriptor = descriptor;
    input.terminal = descriptor >= 0;
}

void CloseTextInput() {
    TextInput& input = Input();
    std::lock_guard<std::mutex> guard(input.lock);
    CloseLocked(input);
}

bool HasTextInput() {
    TextInput& input = Input();
    std::lock_guard<std::mutex> guard(input.lock);
    return input.descriptor >= 0;
}

bool IsTextInputTerminal() {
    TextInput& input = Input();
    std::lock_guard<std::mutex> guard(input.lock);
    return input.terminal;
}

TextLine ReadTextLine(std::string* line, int32_t timeoutMs) {
    TextInput& input = Input();
    std::lock_guard<std::mutex> guard(input.lock);
    if (input.descriptor < 0) {
        return TextLine::kEnded;
    }
    // A negative time-out counts as 0: input that is ready now is still taken.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs < 0 ? 0 : timeoutMs);
    while (true) {
        if (TakeLine(input, line)) {
            return TextLine::kTyped;
        }
        if (input.ended) {
            return TextLine::kEnded;
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        pollfd entry = {input.descriptor, POLLIN, 0};
        // The time left is worked out afresh, so interrupted polls and partial lines do not
        // restart the wait.
        const int ready = ::poll(&entry, 1, left.count() > 0 ? static_cast<int>(left.count()) : 0);
        if (ready < 0 && errno == EINTR) {
            continue;
        }
        if (ready == 0) {
            return TextLine::kWaiting;
        }
        char bytes[512];
        const ssize_t got = ready > 0 ? ::read(input.descriptor, bytes, sizeof bytes) : -1;
        if (got < 0 && (errno == EINTR || errno == EAGAIN)) {
            continue;
        }
        if (got <= 0) {
            // Goes round once more so that TakeLine can hand out an unterminated last line before
            // kEnded.
            input.ended = true;
            continue;
        }
        input.pending.append(bytes, static_cast<size_t>(got));
    }
}

}  // namespace Platform
