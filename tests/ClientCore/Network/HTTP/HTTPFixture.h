/*
 * Turns callback traffic into data that a test can compare after pumping. A request built by the
 * recorder's For carries the recorder's address, and the static callback uses it to store each
 * call and choose the answer. The fixture's Pump drives the HTTP manager until the test's
 * condition holds.
 */
#pragma once

// A real HTTP client against the loopback server: a network manager (for
// the referer, client mode and cookies) and an HTTP manager, pumped frame
// by frame; a recorder of callback calls with scripted answers.

#include <gtest/gtest.h>

#include <chrono>
#include <deque>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "ClientCore/Network/HTTP/HTTPConnectionManager.h"
#include "ClientCore/Network/NetworkManager.h"
#include "support/BoundedWait.h"
#include "support/LoopbackHttpServer.h"

struct HTTPRecorder {
    struct Call {
        std::string data;
        int size = 0;
        int total = 0;
        bool finished = false;
        std::string header;
    };
    std::vector<Call> calls;
    std::deque<int> answers;  // in order; then otherwise
    int otherwise = 0;
    bool untilComplete = false;  // once answers run out: taken until complete, then 0

    std::string Body() const {
        std::string all;
        for (const Call& c : calls) {
            all += c.data;
        }
        return all;
    }
    // Looks only at the last call, where a size of -2 marks failure.
    bool Failed() const { return !calls.empty() && calls.back().size == -2; }

    static i32 OnData(const u8* data, i32 size, i32 total, bool finished, const char* header, uintptr_t user1,
                      uintptr_t) {
        HTTPRecorder* self = reinterpret_cast<HTTPRecorder*>(user1);
        Call call;
        // A null block or a size of zero or less leaves the text empty, while the size itself is
        // still recorded below.
        if (data != nullptr && size > 0) {
            call.data.assign(reinterpret_cast<const char*>(data), static_cast<size_t>(size));
        }
        call.size = size;
        call.total = total;
        call.finished = finished;
        call.header = header != nullptr ? header : "";
        self->calls.push_back(call);
        // Scripted answers come first. With answers {5} and otherwise 0, the first call returns 5
        // and later ones 0.
        if (self->answers.empty()) {
            if (self->untilComplete) {
                return finished ? 0 : 1;
            }
            return self->otherwise;
        }
        const int answer = self->answers.front();
        self->answers.pop_front();
        return answer;
    }

    HTTPConnectionManager::Request For(const std::string& url) {
        HTTPConnectionManager::Request request;
        request.url.SetText(url.c_str());
        request.data = &HTTPRecorder::OnData;
        // The recorder must stay at this address until the request has ended.
        request.dataUser1 = reinterpret_cast<uintptr_t>(this);
        return request;
    }
};

class HTTPFixture : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(server.Start());
        network.SetClientMode(1);
        http.SetNetworkManager(&network);
    }
    void TearDown() override {
        // The client stops before the server it may still be talking to.
        http.Stop();
        server.Stop();
    }

    // Updates until done(), within the bound.
    bool Pump(const std::function<bool()>& done) {
        return bounded_wait::Until([&] {
            http.Update();
            return done();
        });
    }
    bool PumpUntilIdle() {
        // Both counts matter, since a queued request is not yet running.
        return Pump([&] { return http.GetRunningCount() == 0 && http.GetQueuedCount() == 0; });
    }

    LoopbackHttpServer server;
    NetworkManager network;
    HTTPConnectionManager http;
};
