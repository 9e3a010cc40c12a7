// The HTTP client's worker beside the main thread: 32 parallel requests
// with cancels, pauses and a Stop, against the loopback server.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

#include "ClientCore/Network/HTTP/HTTPConnectionManager.h"
#include "ClientCore/Network/NetworkManager.h"
#include "support/LoopbackHttpServer.h"

namespace {

// One per request, passed to the callbacks as an integer. The pause field goes from 1 (still to
// pause) to 2 (has paused), so a request pauses once; 0 means it does not pause.
struct Slot {
    int calls = 0;
    bool ended = false;
    int cancel = 0;
    int pause = 0;
};

// A negative size reports failure and counts as an end just like the finished flag. Any other call
// returns 1 to go on.
i32 OnData(const u8*, i32 size, i32, bool finished, const char*, uintptr_t user, uintptr_t) {
    Slot* slot = reinterpret_cast<Slot*>(user);
    ++slot->calls;
    if (size < 0 || finished) {
        slot->ended = true;
        return size < 0 ? HTTPConnectionManager::kResultFailed : HTTPConnectionManager::kResultFinished;
    }
    // Every fifth request pauses once on its first bytes.
    if (slot->pause == 1) {
        slot->pause = 2;
        return HTTPConnectionManager::kResultPause;
    }
    return 1;
}

TEST(HTTPWorkerStress, ParallelRequestsWithCancelsPausesAndStop) {
    LoopbackHttpServer server;
    LoopbackHttpServer::Reply reply;
    // The announced length must equal what is sent: 64 repeats of 1024 bytes, 65536 in all.
    reply.bytes = "HTTP/1.0 200 OK\r\nContent-Length: " + std::to_string(64 * 1024) + "\r\n\r\n";
    reply.repeatBytes.assign(1024, 's');
    reply.repeat = 64;
    server.AddReply(reply);
    ASSERT_TRUE(server.Start());
    NetworkManager network;
    for (int round = 0; round < 3; ++round) {
        HTTPConnectionManager http;
        http.SetNetworkManager(&network);
        // Far fewer than the 32 requests made, so the rest have to wait in the queue.
        http.SetMaxRequests(8);
        Slot slots[32];
        for (int i = 0; i < 32; ++i) {
            HTTPConnectionManager::Request request;
            request.url.SetText(server.URL("/s" + std::to_string(i)).c_str());
            request.data = &OnData;
            request.dataUser1 = reinterpret_cast<uintptr_t>(&slots[i]);
            request.cancel = [](uintptr_t user, uintptr_t) -> i32 { return reinterpret_cast<Slot*>(user)->cancel; };
            request.cancelUser1 = request.dataUser1;
            // This callback does not ask for a pause, so a request paused by OnData can go on and
            // still reach its end.
            request.pause = [](uintptr_t, uintptr_t) -> i32 { return 0; };
            slots[i].pause = i % 5 == 0 ? 1 : 0;
            ASSERT_TRUE(http.CreateGet(request));
        }
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        int frame = 0;
        while (std::chrono::steady_clock::now() < end && (http.GetRunningCount() != 0 || http.GetQueuedCount() != 0)) {
            http.Update();
            ++frame;
            if (frame == 20) {
                // Cancels requests 3, 10, 17, 24 and 31; number 10 is also one of those that
                // pause.
                for (int i = 3; i < 32; i += 7) {
                    slots[i].cancel = 1;
                }
            }
            if (round == 2 && frame == 60) {
                http.Stop();
            }
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        EXPECT_EQ(http.GetRunningCount(), 0u);
        EXPECT_EQ(http.GetQueuedCount(), 0u);
        // The last round may be cut short by Stop, and a cancelled request may or may not have
        // ended, so neither has to report an end.
        if (round < 2) {
            for (int i = 0; i < 32; ++i) {
                if (slots[i].cancel == 0) {
                    EXPECT_TRUE(slots[i].ended) << "request " << i;
                }
            }
        }
    }
}

}  // namespace
