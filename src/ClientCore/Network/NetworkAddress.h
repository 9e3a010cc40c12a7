#pragma once

// Address helpers of the network code: URLs, "host:port" texts and the
// machine's own private address.

#include "EngineCore/LowLevel/Core/Base/Types.h"
#include "EngineCore/LowLevel/Core/Text/String.h"

namespace NetworkAddress {

constexpr i32 kDefaultServerPort = 5354;
constexpr u32 kMaxHostNameLength = 255;

// Splits "scheme://host[:port]/path": secure for "https" (any case); the
// port defaults to 443 or 80, and is -1 when the text after ":" is not a
// port in 1-65535. True when the URL has no path.
bool ParseURL(const String& url, String* host, i32* port, bool* secure);

// Splits "host:port" at its first ":"; without one the port is 5354.
// False (with a warning, port -1) when the port is not 1-65535 in plain
// digits, or the host holds control bytes or is over 255 bytes.
bool ParseHostPort(const String& address, String* host, i32* port);

// True when the name is usable as a host: not over 255 bytes, no control
// bytes.
bool IsValidHostName(const String& name);

// Writes up to capacity IPv4 addresses of name (host byte order) and their
// count; false when the name does not resolve.
using Resolver = bool (*)(const char* name, u32* addresses, u32 capacity, u32* count);

// The last private (10/8, 172.16/12, 192.168/16) IPv4 address of the
// machine's host name in the resolver's order, as dotted text; "" when the
// name cannot be read or resolved. A null resolver uses getaddrinfo.
String GetLocalHostAddress(Resolver resolver);

}  // namespace NetworkAddress
