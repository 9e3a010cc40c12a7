#pragma once

// A SOCKS 4 proxy on 127.0.0.1 (ephemeral port, own threads): reads the
// 9-byte CONNECT request, records it, answers 90 (then relays to the
// target) or 91. Every wait is bounded (kHoldSeconds), and a stop ends
// them at once.

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class Socks4TestProxy {
public:
    Socks4TestProxy() = default;
    ~Socks4TestProxy();
    Socks4TestProxy(const Socks4TestProxy&) = delete;
    Socks4TestProxy& operator=(const Socks4TestProxy&) = delete;

    static constexpr int kHoldSeconds = 30;

    bool Start(bool grant = true);
    void Stop();
    int Port() const { return mPort; }
    // Relays every granted request to 127.0.0.1:port, whatever it names
    // (a target only the proxy reaches); 0: to the target named.
    void SetRelayPort(int port) { mRelayPort = port; }
    std::vector<std::string> Requests() const;

private:
    void AcceptLoop();
    void Serve(int socket);

    int mListen = -1;
    int mPort = 0;
    int mStopPipe[2] = {-1, -1};
    bool mGrant = true;
    std::atomic<int> mRelayPort{0};
    std::atomic<bool> mStopping{false};
    std::thread mAcceptThread;
    mutable std::mutex mMutex;
    std::vector<std::thread> mWorkers;
    std::vector<std::string> mRequests;
};
