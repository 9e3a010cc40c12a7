#pragma once

// SOCKS 4 CONNECT: the 9-byte request (version 4, command 1, port high
// byte first, IPv4 address, empty user id) and the 8-byte reply (second
// byte 90 granted).

#include "EngineCore/LowLevel/Core/Base/Types.h"

namespace Socks4 {

constexpr u32 kRequestSize = 9;
constexpr u32 kReplySize = 8;
constexpr u8 kGranted = 90;

// address in host byte order.
void BuildConnectRequest(u32 address, u16 port, u8 out[kRequestSize]);

enum class Reply { kIncomplete, kGranted, kDenied };
Reply ReadReply(const u8* bytes, u32 size);

}  // namespace Socks4
