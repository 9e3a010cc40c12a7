/*
 * Runs one accept thread that starts a worker thread for each connection; the worker reads one
 * request, records it, sends one scripted reply and closes. Replies, requests, the worker list and
 * the permits for later bytes are shared under mMutex. The condition mArrived serves both the test
 * waiting for requests and workers waiting for permission to go on. Stop sets a flag, wakes the
 * sleepers through a pipe and the condition, and joins all threads before it releases what they
 * use.
 */
#include "support/LoopbackHttpServer.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <openssl/ssl.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstring>

#include "support/BoundedWait.h"
#include "support/LoopbackListener.h"
#include "support/TestCertificate.h"

namespace {

// Whole request: header and its Content-Length body (case-insensitive).
bool IsComplete(const std::string& bytes) {
    // For "POST / HTTP/1.0", "Content-Length: 5" and the body "hello", the blank line is found at
    // 34, so the request is complete from 34 + 4 + 5 = 43 bytes on.
    const size_t end = bytes.find("\r\n\r\n");
    if (end == std::string::npos) {
        return false;
    }
    std::string lower = bytes.substr(0, end);
    for (char& c : lower) {
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    // The leading newline ties the match to the start of a line, so "X-Content-Length:" is not
    // taken. It counts among the 16 characters skipped below; strtoul then passes over the space
    // before the number.
    const size_t field = lower.find("\ncontent-length:");
    if (field == std::string::npos) {
        // Without the field no body is expected, so the header alone completes the request.
        return true;
    }
    const size_t length = std::strtoul(lower.c_str() + field + 16, nullptr, 10);
    return bytes.size() >= end + 4 + length;
}

}  // namespace

LoopbackHttpServer::~LoopbackHttpServer() {
    Stop();
}

bool LoopbackHttpServer::Start(const TestCertificate* certificate) {
    if (certificate != nullptr) {
        SSL_CTX* context = SSL_CTX_new(TLS_server_method());
        if (context == nullptr ||
            SSL_CTX_use_certificate_file(context, certificate->CertificateFile().c_str(), SSL_FILETYPE_PEM) != 1 ||
            SSL_CTX_use_PrivateKey_file(context, certificate->KeyFile().c_str(), SSL_FILETYPE_PEM) != 1) {
            // Also reached with a null context, which SSL_CTX_free accepts.
            SSL_CTX_free(context);
            return false;
        }
        // Stored before the later steps, so that Stop frees it even if one of them fails.
        mTLS = context;
    }
    if (pipe(mStopPipe) != 0) {
        return false;
    }
    uint16_t port = 0;
    mListen = loopback::Listen(64, &port);
    if (mListen < 0) {
        return false;
    }
    mPort = port;
    // Started last, as the loop reads the listening socket and the pipe without a lock.
    mAcceptThread = std::thread([this] { AcceptLoop(); });
    return true;
}

void LoopbackHttpServer::Stop() {
    // The first call does the work and later ones, such as the destructor's, return at once. The
    // flag is never cleared, so one object serves a single run.
    if (mStopping.exchange(true)) {
        return;
    }
    if (mStopPipe[1] >= 0) {
        // Nobody reads this byte, so the pipe stays readable and wakes every thread that polls it,
        // not just one.
        const char byte = 1;
        [[maybe_unused]] const ssize_t written = write(mStopPipe[1], &byte, 1);
    }
    {
        // The flag is set outside the lock. Taking the lock here keeps the wake-up from falling
        // between a waiter's check of the flag and its sleep.
        std::lock_guard<std::mutex> lock(mMutex);
        mArrived.notify_all();
    }
    if (mAcceptThread.joinable()) {
        // Joined before the workers: after this no new worker can be added to the list.
        mAcceptThread.join();
    }
    std::vector<std::thread> workers;
    {
        std::lock_guard<std::mutex> lock(mMutex);
        // Swapped out so that the joins run without the lock, which workers need in order to
        // finish.
        workers.swap(mWorkers);
    }
    for (std::thread& worker : workers) {
        worker.join();
    }
    // Closed only now, when no thread can still poll these descriptors.
    for (int* fd : {&mListen, &mStopPipe[0], &mStopPipe[1]}) {
        if (*fd >= 0) {
            close(*fd);
            *fd = -1;
        }
    }
    SSL_CTX_free(static_cast<SSL_CTX*>(mTLS));
    mTLS = nullptr;
}

std::string LoopbackHttpServer::URL(const std::string& path) const {
    return std::string(mTLS != nullptr ? "https" : "http") + "://127.0.0.1:" + std::to_string(mPort) + path;
}

void LoopbackHttpServer::AddReply(const Reply& reply) {
    std::lock_guard<std::mutex> lock(mMutex);
    mReplies.push_back(reply);
}

std::string LoopbackHttpServer::Ok(const std::string& body, const std::string& headers) {
    return "HTTP/1.0 200 OK\r\nContent-Length: " + std::to_string(body.size()) + "\r\n" + headers + "\r\n" + body;
}

std::vector<std::string> LoopbackHttpServer::Requests() const {
    std::lock_guard<std::mutex> lock(mMutex);
    return mRequests;
}

size_t LoopbackHttpServer::RequestCount() const {
    std::lock_guard<std::mutex> lock(mMutex);
    return mRequests.size();
}

bool LoopbackHttpServer::WaitForRequests(size_t count) const {
    std::unique_lock<std::mutex> lock(mMutex);
    return mArrived.wait_for(lock, bounded_wait::kBound, [&] { return mRequests.size() >= count; });
}

void LoopbackHttpServer::SendLaterBytes() {
    std::lock_guard<std::mutex> lock(mMutex);
    // Counted, so a call made before the worker starts to wait is not lost.
    ++mLaterAllowed;
    mArrived.notify_all();
}

void LoopbackHttpServer::AcceptLoop() {
    size_t index = 0;
    while (!mStopping.load()) {
        pollfd fds[2] = {{mListen, POLLIN, 0}, {mStopPipe[0], POLLIN, 0}};
        // The one-second limit makes the loop look at mStopping again even if no byte came through
        // the pipe.
        if (poll(fds, 2, 1000) <= 0 || (fds[1].revents & POLLIN) != 0) {
            continue;
        }
        const int client = accept4(mListen, nullptr, nullptr, SOCK_CLOEXEC);
        if (client < 0) {
            continue;
        }
        ++mConnections;
        std::lock_guard<std::mutex> lock(mMutex);
        // The index is the connection's place in the order of accepting. It picks the reply,
        // however the workers overtake each other.
        mWorkers.emplace_back([this, client, index] { Serve(client, index); });
        ++index;
    }
}

void LoopbackHttpServer::Serve(int socket, size_t index) {
    // Bounds each read and write, so a silent client cannot hold a worker, and with it Stop, for
    // good.
    timeval timeout{kHoldSeconds, 0};
    setsockopt(socket, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof(timeout));
    setsockopt(socket, SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof(timeout));
    SSL* tls = nullptr;
    if (mTLS != nullptr) {
        tls = SSL_new(static_cast<SSL_CTX*>(mTLS));
        SSL_set_fd(tls, socket);
        if (SSL_accept(tls) != 1) {
            // A failed handshake records no request, but the connection has been counted and has
            // used up its index.
            SSL_free(tls);
            close(socket);
            return;
        }
    }
    auto receive = [&](char* buffer, int size) -> int {
        return tls != nullptr ? SSL_read(tls, buffer, size) : static_cast<int>(recv(socket, buffer, size, 0));
    };
    auto sendBytes = [&](const char* bytes, size_t size) -> bool {
        while (size > 0) {
            // A send may take only part of the bytes, hence the loop. MSG_NOSIGNAL turns a closed
            // plain connection into an error result instead of a SIGPIPE that would end the test
            // program.
            const int sent = tls != nullptr ? SSL_write(tls, bytes, static_cast<int>(size))
                                            : static_cast<int>(send(socket, bytes, size, MSG_NOSIGNAL));
            if (sent <= 0) {
                return false;
            }
            bytes += sent;
            size -= static_cast<size_t>(sent);
        }
        return true;
    };
    std::string request;
    char buffer[65536];
    while (!IsComplete(request) && !mStopping.load()) {
        const int got = receive(buffer, sizeof(buffer));
        if (got <= 0) {
            break;
        }
        request.append(buffer, static_cast<size_t>(got));
    }
    Reply reply;
    {
        std::lock_guard<std::mutex> lock(mMutex);
        // Recorded even if the client closed early or timed out, so an entry may be partial or
        // empty.
        mRequests.push_back(request);
        if (!mReplies.empty()) {
            // With three replies, the connections with index 0, 1 and 2 get their own, and index 4
            // gets the third again.
            reply = mReplies[index < mReplies.size() ? index : mReplies.size() - 1];
        } else {
            reply.bytes = "HTTP/1.0 404 Not Found\r\nContent-Length: 0\r\n\r\n";
        }
    }
    mArrived.notify_all();
    auto waitForStop = [&] {
        pollfd fds[2] = {{mStopPipe[0], POLLIN, 0}, {socket, POLLIN, 0}};
        // Until the server stops or the client goes away (kHoldSeconds at
        // most).
        for (int i = 0; i < kHoldSeconds * 10 && !mStopping.load(); ++i) {
            fds[0].revents = fds[1].revents = 0;
            if (poll(fds, 2, 100) > 0) {
                if ((fds[0].revents & POLLIN) != 0) {
                    break;
                }
                // Bytes that the client still sends are read and dropped; a result of 0 or less
                // means it has gone.
                if ((fds[1].revents & (POLLIN | POLLHUP)) != 0 && receive(buffer, sizeof(buffer)) <= 0) {
                    break;
                }
            }
        }
    };
    if (reply.stall) {
        waitForStop();
    } else {
        bool ok = true;
        if (reply.oneByteAtATime) {
            for (size_t i = 0; i < reply.bytes.size() && ok && !mStopping.load(); ++i) {
                // Separate sends with a pause let the client see the reply in small pieces.
                ok = sendBytes(&reply.bytes[i], 1);
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
        } else {
            ok = sendBytes(reply.bytes.data(), reply.bytes.size());
        }
        for (size_t i = 0; i < reply.repeat && ok && !mStopping.load(); ++i) {
            ok = sendBytes(reply.repeatBytes.data(), reply.repeatBytes.size());
        }
        if (!reply.laterBytes.empty() && ok) {
            std::unique_lock<std::mutex> lock(mMutex);
            // True only if a permit came and the server is not stopping. A timeout or a stop skips
            // the later bytes and the keepOpen wait.
            ok = mArrived.wait_for(lock, std::chrono::seconds(kHoldSeconds), [&] {
                return mLaterAllowed > 0 || mStopping.load();
            }) && !mStopping.load();
            if (ok) {
                // Taken under the lock, so one permit frees one worker although notify_all wakes
                // them all. The lock is dropped before sending, as a slow client would otherwise
                // block the other threads.
                --mLaterAllowed;
                lock.unlock();
                ok = sendBytes(reply.laterBytes.data(), reply.laterBytes.size());
            }
        }
        if (reply.keepOpen && ok) {
            waitForStop();
        }
    }
    if (tls != nullptr) {
        if (!reply.cutTLS) {
            // Sends close_notify. Without it the client sees the connection end in the middle of
            // the TLS stream.
            SSL_shutdown(tls);
        }
        SSL_free(tls);
    }
    shutdown(socket, SHUT_RDWR);
    close(socket);
}
