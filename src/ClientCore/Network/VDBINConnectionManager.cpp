#include "ClientCore/Network/VDBINConnectionManager.h"

#include <cstdint>
#include <cstring>

#include "ClientCore/Network/VDBINMessage.h"
#include "EngineCore/LowLevel/Core/Base/Convert.h"
#include "EngineCore/LowLevel/Core/Base/Log.h"

namespace {

constexpr u8 kStreamKind = 'N';
constexpr u8 kRelayUserKind = 'M';
constexpr u8 kRelayAllKind = 'B';
// Length field of a received message.
constexpr u32 kLengthFieldSize = 2;

}  // namespace

VDBINConnectionManager::VDBINConnectionManager() {
    SetFrameTag("QRL7");
}

void VDBINConnectionManager::SetFrameTag(const char* tag) {
    std::memset(mFrameTag, 0, sizeof(mFrameTag));
    if (tag != nullptr) {
        std::memcpy(mFrameTag, tag, strnlen(tag, kFrameTagSize));
    }
}

void VDBINConnectionManager::WriteTag(u8* at, u8 kind) const {
    std::memcpy(at, mFrameTag, kFrameTagSize);
    at[kFrameTagSize] = kind;
}

i32 VDBINConnectionManager::BuildStreamMessage(Buffer* payload, u32 userId, u32 secondWord, u32 streamWord,
                                               Buffer* output) {
    if (payload == nullptr || output == nullptr) {
        return 1;
    }
    const u32 size = payload->GetSize();
    if (size > UINT32_MAX - kStreamHeaderSize) {
        Log::Warning(0, "Stream message too large to send");
        return 0;
    }
    if (output == payload) {
        // Framed in place: the payload moves up behind the header.
        if (!output->InsertSpace(kStreamHeaderSize, 0)) {
            Log::Warning(0, "Not enough memory to frame a stream message");
            return 0;
        }
    } else {
        output->Reset(false);
        if (!output->Reserve(kStreamHeaderSize + size)) {
            Log::Warning(0, "Not enough memory to frame a stream message");
            return 0;
        }
        if (size > 0) {
            std::memcpy(output->GetData() + kStreamHeaderSize, payload->GetData(), size);
        }
        output->SetSize(kStreamHeaderSize + size);
    }
    u8* at = output->GetData();
    WriteTag(at, kStreamKind);
    WriteU32LE(at + 5, size + 8);
    WriteU32LE(at + 9, userId);
    WriteU32LE(at + 13, secondWord);
    WriteU32LE(at + 17, size);
    WriteU32LE(at + 21, streamWord);
    return 1;
}

i32 VDBINConnectionManager::BuildRelayMessage(VDBINMessage* message, u32 senderId, u32 targetId, Buffer* output) {
    if (message == nullptr) {
        return 1;
    }
    const u32 remaining = message->GetRemaining();
    if (remaining == 0) {
        message->cursor = message->bytes.GetSize();
        return 1;
    }
    const u8* at = message->bytes.GetData() + message->cursor;
    const u32 bodyLength = remaining >= kLengthFieldSize ? ReadU16LE(at) : 0;
    const u32 messageSize = kLengthFieldSize + bodyLength;
    if (remaining < kLengthFieldSize || messageSize > remaining) {
        Log::WarningF(0, "Dropping a cut network message (%u of %u bytes received)", remaining, messageSize);
        message->cursor = message->bytes.GetSize();
        return 1;
    }
    // An empty body has no kind.
    const u8 kind = bodyLength > 0 ? at[kLengthFieldSize] : 0;
    if (output != nullptr) {
        const u32 held = output->GetSize();
        const u32 frameSize = kRelayHeaderSize + messageSize;
        if (frameSize > UINT32_MAX - held || !output->Reserve(held + frameSize)) {
            Log::Warning(0, "Not enough memory to relay a network message");
        } else {
            // Taken after the growth: the output may be the received bytes.
            const u8* source = message->bytes.GetData() + message->cursor;
            u8* frame = output->GetData() + held;
            const u8 frameKind =
                kind == VDBINMessage::kKindUser ? kRelayUserKind : (kind == VDBINMessage::kKindAll ? kRelayAllKind : 0);
            WriteTag(frame, frameKind);
            WriteU32LE(frame + 5, messageSize);
            WriteU32LE(frame + 9, senderId);
            WriteU32LE(frame + 13, targetId);
            std::memcpy(frame + kRelayHeaderSize, source, messageSize);
            output->SetSize(held + frameSize);
        }
    }
    if (kind == VDBINMessage::kKindAll) {
        return 0;
    }
    message->cursor += messageSize;
    return 1;
}
