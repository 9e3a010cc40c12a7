#include "ClientCore/Network/VDBIN/VDBINSearch.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>

#include "EngineCore/LowLevel/Core/Base/Convert.h"
#include "EngineCore/LowLevel/Core/Base/Log.h"
#include "EngineCore/LowLevel/Core/Threads/Timer.h"

namespace VDBINSearch {

namespace {

std::atomic<bool> sLoopbackOnly{false};

bool Allowed(u32 destination) {
    if (!sLoopbackOnly.load() || (ntohl(destination) >> 24) == 127) {
        return true;
    }
    Log::ErrorF(0, "VDBIN search: a probe of %08x outside 127.0.0.0/8 refused", ntohl(destination));
    return false;
}

sockaddr_in Address(u32 destination, u16 port) {
    sockaddr_in address;
    std::memset(&address, 0, sizeof(address));
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = destination;
    return address;
}

void CloseSocket(int fd) {
    shutdown(fd, SHUT_RDWR);
    close(fd);
}

}  // namespace

void SetLoopbackOnly(bool only) {
    sLoopbackOnly = only;
}

u16 InternetChecksum(const u8* bytes, u32 count) {
    u32 sum = 0;
    u32 i = 0;
    for (; i + 1 < count; i += 2) {
        sum += ReadU16LE(bytes + i);
    }
    if (i < count) {
        sum += bytes[i];
    }
    while ((sum >> 16) != 0) {
        sum = (sum & 0xFFFF) + (sum >> 16);
    }
    return static_cast<u16>(~sum & 0xFFFF);
}

void BuildEchoRequest(u32 source, u32 destination, float sendTime, u8 out[kEchoSize]) {
    std::memset(out, 0, kEchoSize);
    out[0] = 0x45;
    out[2] = 0;
    out[3] = 32;
    out[5] = 1;
    out[8] = 100;
    out[9] = 1;
    std::memcpy(out + 12, &source, 4);
    std::memcpy(out + 16, &destination, 4);
    WriteU16LE(out + 10, InternetChecksum(out, 20));
    out[20] = 8;
    WriteU32LE(out + 24, kEchoIdentifier);
    WriteF32LE(out + 28, sendTime);
    WriteU16LE(out + 22, InternetChecksum(out + 20, 12));
}

Reply ReadEchoReply(const u8* packet, u32 size, float* sendTime) {
    if (size < 1) {
        return Reply::kForeign;
    }
    const u32 header = (packet[0] & 0x0F) * 4u;
    if (header < 20 || header + 12 > size) {
        return Reply::kForeign;
    }
    const u8* icmp = packet + header;
    if (ReadU32LE(icmp + 4) != kEchoIdentifier) {
        return Reply::kForeign;
    }
    if (icmp[0] == 8) {
        return Reply::kOwnRequest;
    }
    if (icmp[0] != 0) {
        return Reply::kForeign;
    }
    *sendTime = ReadF32LE(icmp + 8);
    return Reply::kOurs;
}

bool IsPrivate(u32 address) {
    const u32 host = ntohl(address);
    return (host >> 24) == 10 || (host >> 24) == 127 || (host >> 20) == 0xAC1 || (host >> 16) == 0xC0A8;
}

u32 GetLocalIPv4Address() {
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0) {
        return 0xFFFFFFFFu;
    }
    u32 found = 0xFFFFFFFFu;
    for (const ifaddrs* entry = list; entry != nullptr; entry = entry->ifa_next) {
        if (entry->ifa_addr != nullptr && entry->ifa_addr->sa_family == AF_INET && (entry->ifa_flags & IFF_UP) != 0 &&
            (entry->ifa_flags & IFF_LOOPBACK) == 0) {
            found = reinterpret_cast<const sockaddr_in*>(entry->ifa_addr)->sin_addr.s_addr;
            break;
        }
    }
    freeifaddrs(list);
    return found;
}

float Probe::Echo(u32 source, u32 destination, u32 timeoutMs, const std::atomic<u8>* stop) {
    if (source == 0xFFFFFFFFu) {
        source = GetLocalIPv4Address();
    }
    if (source == destination) {
        return 0.0f;
    }
    if (!Allowed(destination)) {
        return -1.0f;
    }
    const int fd = socket(AF_INET, SOCK_RAW | SOCK_NONBLOCK | SOCK_CLOEXEC, IPPROTO_ICMP);
    if (fd < 0) {
        // Without raw sockets every host counts as answering.
        return 1.0f;
    }
    float result = -1.0f;
    Timer clock(Timer::kWallClock);
    for (int attempt = 0; attempt < 2 && result < 0.0f && (stop == nullptr || stop->load() == 0); ++attempt) {
        clock.Reset();
        const int on = 1;
        if (setsockopt(fd, IPPROTO_IP, IP_HDRINCL, &on, sizeof(on)) != 0) {
            continue;
        }
        u8 packet[kEchoSize];
        clock.Update();
        BuildEchoRequest(source, destination, clock.GetElapsed(), packet);
        const sockaddr_in target = Address(destination, 0);
        ssize_t sent = -1;
        do {
            sent = sendto(fd, packet, sizeof(packet), 0, reinterpret_cast<const sockaddr*>(&target), sizeof(target));
        } while (sent < 0 && (errno == EAGAIN || errno == EINTR) && (stop == nullptr || stop->load() == 0));
        if (sent < 0) {
            continue;
        }
        while (stop == nullptr || stop->load() == 0) {
            u8 reply[256];
            const ssize_t got = recvfrom(fd, reply, sizeof(reply), 0, nullptr, nullptr);
            if (got > 0) {
                float sendTime = 0.0f;
                const Reply kind = ReadEchoReply(reply, static_cast<u32>(got), &sendTime);
                if (kind == Reply::kOwnRequest) {
                    continue;
                }
                if (kind == Reply::kOurs) {
                    clock.Update();
                    result = clock.GetElapsed() - sendTime;
                    if (result < 0.0f) {
                        result = 0.0f;
                    }
                }
                close(fd);
                return kind == Reply::kOurs ? result : -1.0f;
            }
            if (got < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) {
                usleep(1000);
                break;
            }
            clock.Update();
            if (clock.GetElapsed() > static_cast<float>(timeoutMs) / 1000.0f) {
                usleep(1000);
                break;
            }
            usleep(1000);
        }
    }
    close(fd);
    return result;
}

bool Probe::Reachable(u32 destination, u16 port) {
    if (!Allowed(destination)) {
        return false;
    }
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, IPPROTO_TCP);
    if (fd < 0) {
        return false;
    }
    const sockaddr_in target = Address(destination, port);
    bool reachable = connect(fd, reinterpret_cast<const sockaddr*>(&target), sizeof(target)) == 0;
    if (!reachable && (errno == EINPROGRESS || errno == EALREADY)) {
        pollfd entry = {fd, POLLOUT, 0};
        int error = 0;
        socklen_t length = sizeof(error);
        reachable = poll(&entry, 1, 1000) > 0 && (entry.revents & POLLOUT) != 0 &&
                    getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length) == 0 && error == 0;
    }
    CloseSocket(fd);
    return reachable;
}

bool Probe::Exchange(u32 destination, u16 port, const u8* bytes, u32 size, u32 timeoutMs) {
    if (!Allowed(destination)) {
        return false;
    }
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, IPPROTO_TCP);
    if (fd < 0) {
        return false;
    }
    timeval timeout = {static_cast<time_t>(timeoutMs / 1000), static_cast<suseconds_t>(timeoutMs % 1000 * 1000)};
    setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof(timeout));
    setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof(timeout));
    const sockaddr_in target = Address(destination, port);
    bool answered = false;
    if (connect(fd, reinterpret_cast<const sockaddr*>(&target), sizeof(target)) == 0 &&
        send(fd, bytes, size, MSG_NOSIGNAL) == static_cast<ssize_t>(size)) {
        u8 reply[256];
        answered = recv(fd, reply, size < sizeof(reply) ? size : sizeof(reply), 0) > 0;
    }
    CloseSocket(fd);
    return answered;
}

}  // namespace VDBINSearch
