// Received bytes as an ICMP echo reply of the local network search.

#include <cstddef>
#include <cstdint>

#include "ClientCore/Network/VDBIN/VDBINSearch.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 256) {
        return 0;
    }
    float sendTime = 0.0f;
    const VDBINSearch::Reply reply = VDBINSearch::ReadEchoReply(data, static_cast<u32>(size), &sendTime);
    if (reply == VDBINSearch::Reply::kOurs && (size < 32 || ((data[0] & 0x0F) * 4u) + 12 > size)) {
        __builtin_trap();
    }
    VDBINSearch::InternetChecksum(data, static_cast<u32>(size));
    return 0;
}
