/*
 * Packs the connect request byte by byte, high byte first whatever the machine's own order, and
 * treats a reply as incomplete until 8 bytes are there, so its code is not judged early.
 */
#include "ClientCore/Network/Socks4.h"

namespace Socks4 {

void BuildConnectRequest(u32 address, u16 port, u8 out[kRequestSize]) {
    out[0] = 4;
    out[1] = 1;
    out[2] = static_cast<u8>(port >> 8);
    out[3] = static_cast<u8>(port & 0xFF);
    out[4] = static_cast<u8>(address >> 24);
    out[5] = static_cast<u8>((address >> 16) & 0xFF);
    out[6] = static_cast<u8>((address >> 8) & 0xFF);
    out[7] = static_cast<u8>(address & 0xFF);
    out[8] = 0;
}

Reply ReadReply(const u8* bytes, u32 size) {
    if (size < kReplySize) {
        return Reply::kIncomplete;
    }
    return bytes[1] == kGranted ? Reply::kGranted : Reply::kDenied;
}

}  // namespace Socks4
