#pragma once

// The local network search's probes: the ICMP echo request a search step
// sends, the reply it accepts, the machine's IPv4 address, and the probe
// interface the connection manager's search goes through (tests inject
// their own). Addresses are IPv4 in network byte order.

#include <atomic>

#include "EngineCore/LowLevel/Core/Base/Types.h"

namespace VDBINSearch {

constexpr u32 kEchoSize = 32;
// Identifier and sequence of our echo requests, as a little-endian word.
constexpr u32 kEchoIdentifier = 1664;

// RFC 1071's ones'-complement sum, to be stored little-endian.
u16 InternetChecksum(const u8* bytes, u32 count);
// The 32-byte packet with its IP header (the send time as a float).
void BuildEchoRequest(u32 source, u32 destination, float sendTime, u8 out[kEchoSize]);
// An echo reply to our request in a received IP packet: true with its send
// time. The header length is bounded by the bytes received; our own
// request seen again (loopback) is not a reply.
enum class Reply { kOurs, kForeign, kOwnRequest };
Reply ReadEchoReply(const u8* packet, u32 size, float* sendTime);
// The first interface that is up, not loopback and has an IPv4 address;
// -1 (0xFFFFFFFF) when there is none.
u32 GetLocalIPv4Address();
// 10/8, 127/8, 172.16/12, 192.168/16.
bool IsPrivate(u32 address);

// What a search step does on the network.
class Probe {
public:
    virtual ~Probe() = default;
    virtual u32 LocalAddress() { return GetLocalIPv4Address(); }
    // The round trip in seconds, 0 for the machine itself, 1 without raw
    // sockets, negative when nothing answered.
    virtual float Echo(u32 source, u32 destination, u32 timeoutMs, const std::atomic<u8>* stop);
    // A TCP connection to the port opens within a second.
    virtual bool Reachable(u32 destination, u16 port);
    // The bytes sent on a TCP connection are answered with anything within
    // timeoutMs (each of the send and the receive).
    virtual bool Exchange(u32 destination, u16 port, const u8* bytes, u32 size, u32 timeoutMs);
};

// Test builds: a real probe outside 127.0.0.0/8 is refused with an error
// before anything is sent.
void SetLoopbackOnly(bool only);

}  // namespace VDBINSearch
