/*
 * Runs a small SOCKS 4 server for tests. Start opens the listener and one accepting thread, which
 * gives each connection its own worker; the worker records the request, answers it and, if
 * granted, copies bytes between client and target. Stop raises mStopping and writes to a pipe that
 * the accept loop and the relays poll beside their sockets, then joins the threads and closes the
 * descriptors.
 */
#include "support/Socks4TestProxy.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>

#include "support/LoopbackListener.h"

Socks4TestProxy::~Socks4TestProxy() {
    Stop();
}

bool Socks4TestProxy::Start(bool grant) {
    mGrant = grant;
    if (pipe(mStopPipe) != 0) {
        return false;
    }
    uint16_t port = 0;
    mListen = loopback::Listen(16, &port);
    if (mListen < 0) {
        return false;
    }
    mPort = port;
    mAcceptThread = std::thread([this] { AcceptLoop(); });
    return true;
}

// Joins the accepting thread before walking mWorkers, since that thread is the one that appends to
// it. The exchange lets a repeated call return at once, and mStopping is never cleared, so an
// object serves one run.
void Socks4TestProxy::Stop() {
    if (mStopping.exchange(true)) {
        return;
    }
    // The byte is never read back, so one write keeps the pipe readable for every thread that
    // polls it.
    if (mStopPipe[1] >= 0) {
        const char byte = 1;
        [[maybe_unused]] const ssize_t written = write(mStopPipe[1], &byte, 1);
    }
    if (mAcceptThread.joinable()) {
        mAcceptThread.join();
    }
    for (std::thread& worker : mWorkers) {
        worker.join();
    }
    mWorkers.clear();
    for (int* fd : {&mListen, &mStopPipe[0], &mStopPipe[1]}) {
        if (*fd >= 0) {
            close(*fd);
            *fd = -1;
        }
    }
}

std::vector<std::string> Socks4TestProxy::Requests() const {
    std::lock_guard<std::mutex> lock(mMutex);
    return mRequests;
}

void Socks4TestProxy::AcceptLoop() {
    while (!mStopping.load()) {
        pollfd fds[2] = {{mListen, POLLIN, 0}, {mStopPipe[0], POLLIN, 0}};
        if (poll(fds, 2, 1000) <= 0 || (fds[1].revents & POLLIN) != 0) {
            continue;
        }
        const int client = accept4(mListen, nullptr, nullptr, SOCK_CLOEXEC);
        if (client >= 0) {
            mWorkers.emplace_back([this, client] { Serve(client); });
        }
    }
}

void Socks4TestProxy::Serve(int client) {
    timeval timeout{kHoldSeconds, 0};
    setsockopt(client, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof(timeout));
    // Eight fixed bytes (version, command, port, address) plus the zero that ends an empty user
    // id. recv may return fewer, so the loop gathers all nine before anything is recorded.
    unsigned char request[9];
    size_t got = 0;
    while (got < sizeof(request)) {
        const ssize_t n = recv(client, request + got, sizeof(request) - got, 0);
        if (n <= 0) {
            close(client);
            return;
        }
        got += static_cast<size_t>(n);
    }
    {
        std::lock_guard<std::mutex> lock(mMutex);
        mRequests.emplace_back(reinterpret_cast<const char*>(request), sizeof(request));
    }
    unsigned char reply[8] = {0,          static_cast<unsigned char>(mGrant ? 90 : 91),
                              request[2], request[3],
                              request[4], request[5],
                              request[6], request[7]};
    int target = -1;
    if (mGrant) {
        target = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        // Port and address are in network order in the request, so they are copied raw: port 80
        // arrives as bytes 0, 80. mRelayPort is a host-order int and needs htons.
        std::memcpy(&address.sin_port, request + 2, 2);
        std::memcpy(&address.sin_addr.s_addr, request + 4, 4);
        if (mRelayPort != 0) {
            address.sin_port = htons(static_cast<uint16_t>(mRelayPort));
            address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        }
        if (target < 0 || connect(target, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0) {
            reply[1] = 91;
        }
    }
    send(client, reply, sizeof(reply), MSG_NOSIGNAL);
    if (reply[1] == 90) {
        // Relay both ways until one side closes (kHoldSeconds of silence at
        // most).
        char buffer[65536];
        for (;;) {
            pollfd fds[3] = {{client, POLLIN, 0}, {target, POLLIN, 0}, {mStopPipe[0], POLLIN, 0}};
            if (poll(fds, 3, kHoldSeconds * 1000) <= 0 || (fds[2].revents & POLLIN) != 0) {
                break;
            }
            // When both ends are ready the client goes first; poll reports the target's data again
            // next round.
            const int from = (fds[0].revents & (POLLIN | POLLHUP)) != 0 ? client : target;
            const int to = from == client ? target : client;
            const ssize_t n = recv(from, buffer, sizeof(buffer), 0);
            if (n <= 0 || send(to, buffer, static_cast<size_t>(n), MSG_NOSIGNAL) != n) {
                break;
            }
        }
    }
    if (target >= 0) {
        close(target);
    }
    shutdown(client, SHUT_RDWR);
    close(client);
}
