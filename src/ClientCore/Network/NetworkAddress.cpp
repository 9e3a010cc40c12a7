#include "ClientCore/Network/NetworkAddress.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

#include "EngineCore/LowLevel/Core/Base/Log.h"

namespace {

constexpr u32 kNetworkCategory = 116;

// A decimal port of 1-65535 made of digits only; -1 otherwise.
i32 ParsePort(const char* text, u32 length) {
    if (length == 0 || length > 5) {
        return -1;
    }
    i32 value = 0;
    for (u32 i = 0; i < length; ++i) {
        const u8 c = static_cast<u8>(text[i]);
        if (c < '0' || c > '9') {
            return -1;
        }
        value = value * 10 + (c - '0');
    }
    return value >= 1 && value <= 65535 ? value : -1;
}

bool SystemResolver(const char* name, u32* addresses, u32 capacity, u32* count) {
    addrinfo hints;
    std::memset(&hints, 0, sizeof(hints));
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* list = nullptr;
    if (getaddrinfo(name, nullptr, &hints, &list) != 0) {
        return false;
    }
    u32 found = 0;
    for (addrinfo* it = list; it != nullptr && found < capacity; it = it->ai_next) {
        if (it->ai_family == AF_INET && it->ai_addrlen >= sizeof(sockaddr_in)) {
            const sockaddr_in* in = reinterpret_cast<const sockaddr_in*>(it->ai_addr);
            addresses[found++] = ntohl(in->sin_addr.s_addr);
        }
    }
    freeaddrinfo(list);
    *count = found;
    return true;
}

bool IsPrivate(u32 address) {
    return (address >> 24) == 10 || (address >> 20) == 0xAC1 || (address >> 16) == 0xC0A8;
}

}  // namespace

namespace NetworkAddress {

bool IsValidHostName(const String& name) {
    const u32 length = name.GetTextLength();
    if (length > kMaxHostNameLength) {
        return false;
    }
    const char* text = name.GetText();
    for (u32 i = 0; i < length; ++i) {
        const u8 c = static_cast<u8>(text[i]);
        if (c < 0x20 || c == 0x7F) {
            return false;
        }
    }
    return true;
}

bool ParseURL(const String& url, String* host, i32* port, bool* secure) {
    const char* text = url.GetText();
    const u32 length = url.GetTextLength();
    *secure = length >= 5 && strncasecmp(text, "https", 5) == 0;
    const i32 scheme = url.Find("://", 0, -1, true, false);
    const u32 start = scheme >= 0 ? static_cast<u32>(scheme) + 3 : 0;
    i32 end = url.Find("/", start, -1, true, false);
    const bool noPath = end < 0;
    const u32 authorityEnd = noPath ? length : static_cast<u32>(end);
    i32 colon = url.Find(":", start, static_cast<i32>(authorityEnd), true, false);
    const u32 hostEnd = colon >= 0 ? static_cast<u32>(colon) : authorityEnd;
    host->InitSubstring(url, start, hostEnd - start);
    if (colon >= 0) {
        *port = ParsePort(text + colon + 1, authorityEnd - static_cast<u32>(colon) - 1);
    } else {
        *port = *secure ? 443 : 80;
    }
    return noPath;
}

bool ParseHostPort(const String& address, String* host, i32* port) {
    const i32 colon = address.Find(":", 0, -1, true, false);
    if (colon < 0) {
        host->Set(address);
        *port = kDefaultServerPort;
    } else {
        host->InitLeft(address, static_cast<u32>(colon));
        const u32 rest = address.GetTextLength() - static_cast<u32>(colon) - 1;
        *port = ParsePort(address.GetText() + colon + 1, rest);
    }
    if (*port < 0 || !IsValidHostName(*host)) {
        *port = -1;
        Log::Warning(kNetworkCategory, "Refused a server address: bad host name or port");
        return false;
    }
    return true;
}

String GetLocalHostAddress(Resolver resolver) {
    char name[256];
    if (gethostname(name, sizeof(name)) != 0) {
        return String();
    }
    name[sizeof(name) - 1] = '\0';
    u32 addresses[32];
    u32 count = 0;
    if (!(resolver != nullptr ? resolver : &SystemResolver)(name, addresses, 32, &count)) {
        return String();
    }
    String result;
    if (count > 32) {
        count = 32;
    }
    bool found = false;
    for (u32 i = 0; i < count; ++i) {
        if (IsPrivate(addresses[i])) {
            result.Format("%u.%u.%u.%u", addresses[i] >> 24, (addresses[i] >> 16) & 0xFF, (addresses[i] >> 8) & 0xFF,
                          addresses[i] & 0xFF);
            found = true;
        }
    }
    // Without a private address the host name stands.
    if (!found) {
        result.SetText(name);
    }
    return result;
}

}  // namespace NetworkAddress
