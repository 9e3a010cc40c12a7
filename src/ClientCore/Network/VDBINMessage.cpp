#include "ClientCore/Network/VDBINMessage.h"

#include <cstdint>
#include <cstring>

#include "EngineCore/LowLevel/Core/Base/Convert.h"
#include "EngineCore/LowLevel/Core/Base/Log.h"

namespace {

// Appends the text of a name part: its bytes up to the first NUL.
void AppendPart(String* name, const u8* part, u32 length) {
    const void* nul = std::memchr(part, 0, length);
    const u32 textLength = nul != nullptr ? static_cast<u32>(static_cast<const u8*>(nul) - part) : length;
    name->AppendBytes(textLength, part);
}

}  // namespace

i32 VDBINMessage::PeekTarget(const VDBINMessage* message, u32* userTarget, u32* allTarget) {
    if (message == nullptr || message->GetRemaining() < kTargetHeaderSize) {
        return 0;
    }
    const u8* at = message->bytes.GetData() + message->cursor;
    const u8 kind = at[2];
    if (kind != kKindUser && kind != kKindAll) {
        return 0;
    }
    u32* out = kind == kKindUser ? userTarget : allTarget;
    if (out != nullptr) {
        *out = ReadU32LE(at + 3);
    }
    return 1;
}

u32 VDBINMessage::ReadCallName(const VDBINMessage* message, String* name, u8* valueCount) {
    if (message == nullptr) {
        return 0;
    }
    const u64 remaining = message->GetRemaining();
    if (remaining < kTargetHeaderSize + 4) {
        return 0;
    }
    const u8* at = message->bytes.GetData() + message->cursor;
    if (at[2] != kKindUser) {
        return 0;
    }
    // Offsets from the cursor, kept in 64 bits against hostile lengths.
    const u64 firstLength = ReadU32LE(at + kTargetHeaderSize);
    const u64 first = kTargetHeaderSize + 4;
    const u64 count = first + firstLength;
    const u64 secondLengthAt = count + 2;
    if (secondLengthAt + 4 > remaining) {
        return 0;
    }
    const u64 secondLength = ReadU32LE(at + secondLengthAt);
    const u64 second = secondLengthAt + 4;
    const u64 end = second + secondLength;
    if (end > remaining) {
        return 0;
    }
    if (name != nullptr) {
        name->Clear();
        AppendPart(name, at + first, static_cast<u32>(firstLength));
        AppendPart(name, at + second, static_cast<u32>(secondLength));
    }
    if (valueCount != nullptr) {
        *valueCount = at[count];
    }
    return message->cursor + static_cast<u32>(end);
}

i32 VDBINMessage::CopyRemainder(const VDBINMessage* message, Buffer* output) {
    if (message == nullptr) {
        return 0;
    }
    const u32 remaining = message->GetRemaining();
    if (output == nullptr || remaining == 0) {
        return 1;
    }
    // Grow first and take the source after: the output may be the
    // message's own bytes.
    const u32 size = output->GetSize();
    if (remaining > UINT32_MAX - size || !output->Reserve(size + remaining)) {
        Log::Warning(0, "Not enough memory to copy a network message");
        return 0;
    }
    std::memcpy(output->GetData() + size, message->bytes.GetData() + message->cursor, remaining);
    output->SetSize(size + remaining);
    return 1;
}
