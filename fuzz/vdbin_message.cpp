// Bytes as a batch of received remote messages: the peek readers at every
// cursor, the copying ones (the rest, the relayed message) at the first
// and last 64 cursors and every 16th between, then the relay walk a
// receiver runs over the batch, which visits each message's start. The
// copying readers at every cursor would cost the square of the length.

#include <cstddef>
#include <cstdint>

#include "ClientCore/Network/VDBIN/VDBINConnectionManager.h"
#include "ClientCore/Network/VDBINMessage.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 4096) {
        return 0;
    }
    VDBINConnectionManager manager;
    VDBINMessage message;
    message.bytes.Append(static_cast<u32>(size), data);
    Buffer output;
    for (u32 cursor = 0; cursor <= size + 1; ++cursor) {
        message.cursor = cursor;
        u32 user = 0;
        u32 all = 0;
        VDBINMessage::PeekTarget(&message, &user, &all);
        String name;
        u8 count = 0;
        const u32 values = VDBINMessage::ReadCallName(&message, &name, &count);
        if (values != 0 && values > size) {
            __builtin_trap();
        }
        if (cursor > 64 && cursor + 64 < size && cursor % 16 != 0) {
            continue;
        }
        output.Reset(false);
        VDBINMessage::CopyRemainder(&message, &output);
        manager.BuildRelayMessage(&message, 1, 2, &output);
        if (message.cursor < (cursor < size ? cursor : size)) {
            __builtin_trap();
        }
    }
    // Relay walk: kind 34 stays on the cursor for the caller, who skips it.
    message.cursor = 0;
    output.Reset(false);
    while (message.cursor < message.bytes.GetSize()) {
        const u32 before = message.cursor;
        if (manager.BuildRelayMessage(&message, 1, 2, &output) == 0) {
            const u8* at = message.bytes.GetData() + message.cursor;
            message.cursor += 2u + (static_cast<u32>(at[0]) | (static_cast<u32>(at[1]) << 8));
        }
        if (message.cursor <= before) {
            __builtin_trap();
        }
    }
    return 0;
}
