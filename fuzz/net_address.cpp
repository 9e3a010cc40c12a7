// Bytes as three lines: a URL, a base address and "host:port", through
// the URL and address helpers and the source page.

#include <cstdint>
#include <string>

#include "ClientCore/Network/NetworkAddress.h"
#include "ClientCore/Network/NetworkManager.h"
#include "EngineCore/LowLevel/Core/Base/Log.h"

// Cuts the input at its first two newlines, parses the URL and the host with port, then resolves
// the URL while the network manager's source page changes between calls. A port outside the
// accepted range traps. The log hooks stay quiet for the run and go back to null at its end.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 4096) {
        return 0;
    }
    Log::SetWarningHook([](u32, const char*) {});
    Log::SetMessageHook([](u32, const char*) {});
    const std::string input(reinterpret_cast<const char*>(data), size);
    std::string parts[3];
    size_t start = 0;
    for (int i = 0; i < 3; ++i) {
        const size_t end = i < 2 ? input.find('\n', start) : std::string::npos;
        // "a\nb" gives "a", "b" and an empty third part; the last part keeps later newlines.
        parts[i] = input.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (end == std::string::npos) {
            break;
        }
        start = end + 1;
    }
    const String url(parts[0].c_str());
    const String base(parts[1].c_str());
    const String address(parts[2].c_str());

    String host;
    i32 port = 0;
    bool secure = false;
    NetworkAddress::ParseURL(url, &host, &port, &secure);
    // ParseURL's port is checked whatever it returns, with -1 also accepted.
    if (port != -1 && (port < 1 || port > 65535)) {
        __builtin_trap();
    }
    if (NetworkAddress::ParseHostPort(address, &host, &port) && (port < 1 || port > 65535)) {
        __builtin_trap();
    }
    NetworkManager network;
    network.MakeAbsoluteURL(url, base);
    network.SetSourcePage(base);
    network.MakeAbsoluteURL(url, String());
    network.SetSourcePage(url);
    Log::SetWarningHook(nullptr);
    Log::SetMessageHook(nullptr);
    return 0;
}
