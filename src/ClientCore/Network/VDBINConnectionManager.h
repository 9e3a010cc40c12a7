#pragma once

// VDBINConnectionManager: frames outgoing multiplayer messages.
//
// Every frame starts with the 4-byte frame tag (no NUL) and a kind byte;
// integers are little-endian at unaligned offsets.
//   stream 'N': u32 payload size + 8, u32 user, u32 second word,
//               u32 payload size, u32 stream word, payload
//   relay 'M' (kind 17) or 'B' (kind 34): u32 message size, u32 sender,
//               u32 target, the message with its length field

#include "EngineCore/LowLevel/Core/Base/Types.h"
#include "EngineCore/LowLevel/Core/Files/Buffer.h"
#include "EngineCore/LowLevel/Core/Text/String.h"

class VDBINMessage;

class VDBINConnectionManager {
public:
    static constexpr u32 kFrameTagSize = 4;
    static constexpr u32 kStreamHeaderSize = kFrameTagSize + 1 + 5 * 4;
    static constexpr u32 kRelayHeaderSize = kFrameTagSize + 1 + 3 * 4;

    // Session request codes.
    static constexpr i32 kSessionJoin = 1;
    static constexpr i32 kSessionLeave = 2;

    VDBINConnectionManager();
    virtual ~VDBINConnectionManager() = default;
    VDBINConnectionManager(const VDBINConnectionManager&) = delete;
    VDBINConnectionManager& operator=(const VDBINConnectionManager&) = delete;

    // The transport's operations; this class frames only, so they do
    // nothing yet. An empty host with port 65535 closes every connection.
    virtual void Update() {}
    virtual void Host(u16 port) { (void)port; }
    virtual void Connect(const String& host, i32 port) {
        (void)host;
        (void)port;
    }
    virtual void SearchForServers(u16 port) { (void)port; }
    virtual void Stop() {}
    virtual void SendSessionRequest(i32 code) { (void)code; }

    // The first four characters of tag ("QRL7" by default).
    void SetFrameTag(const char* tag);
    const char* GetFrameTag() const { return mFrameTag; }

    // Replaces output by the framed payload; output may be the payload.
    // 1 (also without payload or output), 0 when memory runs out.
    i32 BuildStreamMessage(Buffer* payload, u32 userId, u32 secondWord, u32 streamWord, Buffer* output);
    // Appends the message at the cursor, framed for its target, to output
    // (when given). Kind 34 leaves the cursor on the message and gives 0;
    // otherwise the cursor moves past it and the result is 1. A message cut
    // by the end of the received bytes is dropped with the rest of them.
    i32 BuildRelayMessage(VDBINMessage* message, u32 senderId, u32 targetId, Buffer* output);

private:
    void WriteTag(u8* at, u8 kind) const;

    char mFrameTag[kFrameTagSize + 1];
};
