#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

#include "ClientCore/Network/HTTP/HTTPConnectionManager.h"

namespace {

// Takes the manager's lock on a thread of its own from inside the frame
// (the request's cancel query) and holds it until the frame has returned,
// or for ten seconds at most.
struct LockHolder {
    HTTPConnectionManager* manager = nullptr;
    std::thread thread;
    bool started = false;
    std::atomic<bool> held{false};
    std::atomic<bool> frameReturned{false};
    std::atomic<bool> returnedWhileHeld{false};

    static i32 Query(uintptr_t user, uintptr_t) {
        LockHolder* self = reinterpret_cast<LockHolder*>(user);
        // Asked for a queued request, the frame holds the lock itself: the
        // holder starts once a query finds it free.
        Mutex& lock = self->manager->GetLockForTests();
        if (!self->started && lock.TryLock()) {
            lock.Unlock();
            self->started = true;
            self->thread = std::thread([self, &lock] {
                lock.Lock();
                self->held = true;
                const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
                while (!self->frameReturned && std::chrono::steady_clock::now() < limit) {
                    std::this_thread::sleep_for(std::chrono::milliseconds(1));
                }
                self->returnedWhileHeld = self->frameReturned.load();
                lock.Unlock();
            });
            while (!self->held) {
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
        }
        return 0;
    }
};

i32 IgnoreData(const u8*, i32, i32, bool, const char*, uintptr_t, uintptr_t) {
    return HTTPConnectionManager::kResultNotYet;
}

// The frame only tries the lock the worker holds while it works: with the
// lock taken elsewhere in the middle of a frame, Update skips the guarded
// work of the running request and the start of queued ones (which it
// reaches at the frame's end), and returns while the lock is still held.
TEST(HTTPFrameLock, UpdateNeverWaitsForTheLock) {
    // A listener that never answers keeps the request running.
    const int listener = socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_GE(listener, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
    ASSERT_EQ(listen(listener, 4), 0);
    socklen_t length = sizeof(address);
    ASSERT_EQ(getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length), 0);

    HTTPConnectionManager manager;
    LockHolder holder;
    holder.manager = &manager;
    HTTPConnectionManager::Request request;
    request.url = String(("http://127.0.0.1:" + std::to_string(ntohs(address.sin_port)) + "/slow").c_str());
    request.data = &IgnoreData;
    request.cancel = &LockHolder::Query;
    request.cancelUser1 = reinterpret_cast<uintptr_t>(&holder);
    ASSERT_TRUE(manager.CreateGet(request));

    // Frames until the cancel query has taken the lock (the first frames
    // start the request; a frame that finds the worker holding the lock
    // does nothing).
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!holder.held && std::chrono::steady_clock::now() < limit) {
        manager.Update();
        if (!holder.held) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    ASSERT_TRUE(holder.held) << "the running request was never queried";
    holder.frameReturned = true;
    holder.thread.join();
    EXPECT_TRUE(holder.returnedWhileHeld) << "the frame waited for the lock";
    manager.Update();
    manager.Stop();
    close(listener);
}

}  // namespace
