#pragma once

// An HTTP server on 127.0.0.1 (ephemeral port, own threads) that records
// the bytes of every request and answers from a script of replies, in
// order (the last one repeats). TLS mode serves through OpenSSL with a
// TestCertificate. Every wait is bounded (kHoldSeconds for the server's
// own, bounded_wait::kBound for the test's).

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class TestCertificate;

class LoopbackHttpServer {
public:
    struct Reply {
        std::string bytes;  // sent as they stand
        bool oneByteAtATime = false;
        bool stall = false;     // sends nothing until the server stops
        bool keepOpen = false;  // after the bytes, holds the connection open
        size_t repeat = 0;      // bytes sent again this many times after bytes (large bodies)
        std::string repeatBytes;
        std::string laterBytes;  // sent once the test calls SendLaterBytes
        bool cutTLS = false;     // closes without TLS's close_notify
    };
    // How long a connection is held open (stall, keepOpen, laterBytes) or
    // waited on, at most: longer than any test step.
    static constexpr int kHoldSeconds = 30;

    LoopbackHttpServer() = default;
    ~LoopbackHttpServer();
    LoopbackHttpServer(const LoopbackHttpServer&) = delete;
    LoopbackHttpServer& operator=(const LoopbackHttpServer&) = delete;

    // A null certificate serves plain HTTP.
    bool Start(const TestCertificate* certificate = nullptr);
    void Stop();
    int Port() const { return mPort; }
    std::string URL(const std::string& path) const;

    void AddReply(const Reply& reply);
    void AddReply(const std::string& bytes) {
        Reply reply;
        reply.bytes = bytes;
        AddReply(reply);
    }
    // "HTTP/1.0 200 OK" with Content-Length and the body.
    static std::string Ok(const std::string& body, const std::string& headers = "");

    std::vector<std::string> Requests() const;
    size_t RequestCount() const;
    // Waits until count requests arrived; false after the bound.
    bool WaitForRequests(size_t count) const;
    // Lets one reply that waits with its laterBytes send them: the test
    // says when, so the client has seen the first part (or not) as the
    // test needs.
    void SendLaterBytes();
    // Connections accepted so far (also those that sent nothing).
    size_t ConnectionCount() const { return mConnections.load(); }

private:
    void AcceptLoop();
    void Serve(int socket, size_t index);

    int mListen = -1;
    int mPort = 0;
    int mStopPipe[2] = {-1, -1};
    void* mTLS = nullptr;
    std::atomic<bool> mStopping{false};
    std::atomic<size_t> mConnections{0};
    std::thread mAcceptThread;
    mutable std::mutex mMutex;
    mutable std::condition_variable mArrived;
    std::vector<std::thread> mWorkers;
    std::vector<Reply> mReplies;
    std::vector<std::string> mRequests;
    size_t mLaterAllowed = 0;
};
