#include "Platform/PlatformEvents.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/eventfd.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <mutex>

namespace Platform {
namespace {

constexpr uint32_t kCapacity = 1024;

struct Queue {
    std::mutex lock;
    Event events[kCapacity];
    uint32_t head = 0;
    uint32_t count = 0;
    int wakeDescriptor = -1;
    EventSource source = nullptr;
    int sourceDescriptor = -1;
};

Queue& State() {
    static Queue& queue = *new Queue;
    return queue;
}

// Self-pipe of the exit signals; written from the handler only.
int sSignalPipe[2] = {-1, -1};
struct sigaction sPreviousTerm;
struct sigaction sPreviousInt;
bool sHandlersInstalled = false;

void OnExitSignal(int) {
    const int saved = errno;
    const char byte = 1;
    if (sSignalPipe[1] >= 0) {
        [[maybe_unused]] const ssize_t written = write(sSignalPipe[1], &byte, 1);
    }
    errno = saved;
}

int64_t NowMs() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<int64_t>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

bool PushLocked(Queue& queue, const Event& event) {
    if (queue.count == kCapacity) {
        return false;
    }
    queue.events[(queue.head + queue.count) % kCapacity] = event;
    ++queue.count;
    return true;
}

// Turns pending exit signals into navigator exit events.
void DrainSignals(Queue& queue) {
    if (sSignalPipe[0] < 0) {
        return;
    }
    char bytes[16];
    ssize_t n;
    while ((n = read(sSignalPipe[0], bytes, sizeof(bytes))) > 0) {
        std::lock_guard<std::mutex> guard(queue.lock);
        for (ssize_t i = 0; i < n; ++i) {
            Event exit;
            exit.domain = kDomainNavigator;
            exit.code = kNavigatorExit;
            PushLocked(queue, exit);
        }
    }
}

void DrainWake(Queue& queue) {
    uint64_t value;
    while (read(queue.wakeDescriptor, &value, sizeof(value)) == sizeof(value)) {
    }
}

bool PopLocked(Queue& queue, Event* event) {
    if (queue.count == 0) {
        return false;
    }
    *event = queue.events[queue.head];
    queue.head = (queue.head + 1) % kCapacity;
    --queue.count;
    return true;
}

}  // namespace

bool Init() {
    Queue& queue = State();
    std::lock_guard<std::mutex> guard(queue.lock);
    if (queue.wakeDescriptor >= 0) {
        return true;
    }
    queue.wakeDescriptor = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    queue.head = 0;
    queue.count = 0;
    return queue.wakeDescriptor >= 0;
}

void Shutdown() {
    Queue& queue = State();
    std::lock_guard<std::mutex> guard(queue.lock);
    if (queue.wakeDescriptor >= 0) {
        close(queue.wakeDescriptor);
    }
    queue.wakeDescriptor = -1;
    queue.head = 0;
    queue.count = 0;
    queue.source = nullptr;
    queue.sourceDescriptor = -1;
}

bool IsInitialized() {
    Queue& queue = State();
    std::lock_guard<std::mutex> guard(queue.lock);
    return queue.wakeDescriptor >= 0;
}

bool PostEvent(const Event& event) {
    Queue& queue = State();
    std::lock_guard<std::mutex> guard(queue.lock);
    if (queue.wakeDescriptor < 0 || !PushLocked(queue, event)) {
        return false;
    }
    const uint64_t one = 1;
    [[maybe_unused]] const ssize_t written = write(queue.wakeDescriptor, &one, sizeof(one));
    return true;
}

void SetEventSource(EventSource source, int32_t descriptor) {
    Queue& queue = State();
    std::lock_guard<std::mutex> guard(queue.lock);
    queue.source = source;
    queue.sourceDescriptor = source != nullptr ? descriptor : -1;
}

bool GetEvent(Event* event, int32_t timeoutMs) {
    Queue& queue = State();
    const int64_t deadline = timeoutMs > 0 ? NowMs() + timeoutMs : 0;
    for (;;) {
        EventSource source;
        int wake;
        int sourceDescriptor;
        {
            std::lock_guard<std::mutex> guard(queue.lock);
            if (queue.wakeDescriptor < 0) {
                return false;
            }
            source = queue.source;
            wake = queue.wakeDescriptor;
            sourceDescriptor = queue.sourceDescriptor;
        }
        DrainSignals(queue);
        if (source != nullptr) {
            source();
        }
        {
            std::lock_guard<std::mutex> guard(queue.lock);
            if (PopLocked(queue, event)) {
                return true;
            }
        }
        int32_t wait = timeoutMs;
        if (timeoutMs > 0) {
            const int64_t left = deadline - NowMs();
            wait = left > 0 ? static_cast<int32_t>(left) : 0;
        }
        if (wait == 0) {
            *event = Event();
            return true;
        }
        pollfd descriptors[3];
        nfds_t count = 0;
        descriptors[count++] = {wake, POLLIN, 0};
        if (sSignalPipe[0] >= 0) {
            descriptors[count++] = {sSignalPipe[0], POLLIN, 0};
        }
        if (sourceDescriptor >= 0) {
            descriptors[count++] = {sourceDescriptor, POLLIN, 0};
        }
        const int ready = poll(descriptors, count, wait);
        if (ready < 0 && errno != EINTR) {
            return false;
        }
        DrainWake(queue);
    }
}

bool InstallExitSignalHandlers() {
    if (sHandlersInstalled) {
        return true;
    }
    if (sSignalPipe[0] < 0 && pipe2(sSignalPipe, O_NONBLOCK | O_CLOEXEC) != 0) {
        sSignalPipe[0] = sSignalPipe[1] = -1;
        return false;
    }
    struct sigaction action {};
    action.sa_handler = OnExitSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &action, &sPreviousTerm);
    sigaction(SIGINT, &action, &sPreviousInt);
    sHandlersInstalled = true;
    return true;
}

void RemoveExitSignalHandlers() {
    if (!sHandlersInstalled) {
        return;
    }
    sigaction(SIGTERM, &sPreviousTerm, nullptr);
    sigaction(SIGINT, &sPreviousInt, nullptr);
    sHandlersInstalled = false;
}

}  // namespace Platform
