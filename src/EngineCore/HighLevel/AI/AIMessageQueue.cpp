#include "EngineCore/HighLevel/AI/AIMessageQueue.h"

// Sections: [POSTING] [FRAME] [MAINTENANCE] [VALIDATION].
// Delivery to instances and the world lookups live in AIMessageDelivery.cpp.

#include <cmath>
#include <cstdint>
#include <cstring>

#include "EngineCore/HighLevel/AI/AIMessageFormat.h"
#include "EngineCore/HighLevel/AI/AIObjectTokens.h"
#include "EngineCore/Kernel/Kernel.h"
#include "EngineCore/LowLevel/Core/Convert.h"
#include "EngineCore/LowLevel/Core/Log.h"

namespace {

constexpr u32 kLogScripting = 5;
constexpr u32 kDelayBytes = 4;

// Model names travel as their short name: the text after the last "/".
const char* ShortName(const char* name) {
    if (name == nullptr) {
        return nullptr;
    }
    const char* slash = std::strrchr(name, '/');
    return slash != nullptr ? slash + 1 : name;
}

// Room for count more bytes. Buffers grow exactly, so the queue grows them
// by half at least: posting message after message stays linear.
bool MakeRoom(Buffer* buffer, u32 count) {
    const u32 size = buffer->GetSize();
    const u32 capacity = buffer->GetCapacity();
    if (count > UINT32_MAX - size) {
        return false;
    }
    const u32 needed = size + count;
    if (needed <= capacity) {
        return true;
    }
    const u32 grown = capacity <= UINT32_MAX - capacity / 2 ? capacity + capacity / 2 : UINT32_MAX;
    return (grown > needed && buffer->Reserve(grown)) || buffer->Reserve(needed);
}

// count more bytes at the end of the buffer, to be written; null when it
// cannot grow.
u8* Extend(Buffer* buffer, u32 count) {
    if (!MakeRoom(buffer, count)) {
        return nullptr;
    }
    const u32 size = buffer->GetSize();
    buffer->SetSize(size + count);
    return buffer->GetData() + size;
}

float ReadDelay(const Buffer& queue, u32 at) {
    return ReadF32LE(queue.GetData() + at);
}

u32 MessageTotal(const Buffer& queue, u32 at) {
    return AIMessageFormat::kSizeFieldBytes + ReadU16LE(queue.GetData() + at);
}

}  // namespace

AIMessageQueue::AIMessageQueue() {
    mMainQueue.Reserve(kReservedQueueBytes);
    mDelayedQueue.Reserve(kReservedQueueBytes);
    mArgumentBuffer.Reserve(kReservedArgumentBytes);
    mHeaderBuffer.Reserve(kReservedArgumentBytes);
    for (u32 level = 0; level < kMaxFlushDepth; ++level) {
        mNameBuffers[level][0] = '\0';
    }
}

AIMessageQueue::~AIMessageQueue() {
    for (u32 level = 0; level < kMaxFlushDepth; ++level) {
        for (u32 i = 0; i < kMaxArguments; ++i) {
            mArgumentSlots[level][i].SetType(AIVariable::kTypeNil);
        }
    }
}

// ---- [POSTING] ----

bool AIMessageQueue::PushBytes(u8 tag, u32 count, const void* payload) {
    if (mArgumentCount == kMaxArguments) {
        Log::Warning(kLogScripting, "Too many message arguments (max 255)");
        return false;
    }
    u8* bytes = Extend(&mArgumentBuffer, 1 + count);
    if (bytes == nullptr) {
        return false;
    }
    bytes[0] = tag;
    if (count != 0) {
        std::memcpy(bytes + 1, payload, count);
    }
    ++mArgumentCount;
    return true;
}

void AIMessageQueue::PushNilArgument() {
    PushBytes(kAIArgNil, 0, nullptr);
}

void AIMessageQueue::PushBooleanArgument(u8 value) {
    PushBytes(kAIArgBoolean, 1, &value);
}

void AIMessageQueue::PushNumberArgument(float value) {
    u8 bytes[4];
    WriteF32LE(bytes, value);
    PushBytes(kAIArgFloat, 4, bytes);
}

void AIMessageQueue::PushStringArgument(const char* text) {
    if (mArgumentCount == kMaxArguments) {
        Log::Warning(kLogScripting, "Too many message arguments (max 255)");
        return;
    }
    size_t textLength = text != nullptr ? std::strlen(text) : 0;
    if (textLength >= kMaxMessageSize) {
        Log::Error(kLogScripting, "Message string argument too long, pushed as empty");
        text = "";
        textLength = 0;
    }
    const u32 length = text != nullptr ? static_cast<u32>(textLength) + 1 : 0;
    u8* bytes = Extend(&mArgumentBuffer, 5 + length);
    if (bytes == nullptr) {
        return;
    }
    bytes[0] = kAIArgString;
    WriteU32LE(bytes + 1, length);
    if (length != 0) {
        std::memcpy(bytes + 5, text, length);
    }
    ++mArgumentCount;
}

void AIMessageQueue::PushObjectArgument(const Object* object) {
    const u32 token = AIObjectTokens::Find(object);
    u8 bytes[4];
    WriteU32LE(bytes, token);
    if (PushBytes(kAIArgObject, 4, bytes) && token != 0) {
        mArgumentsHoldToken = true;
    }
}

void AIMessageQueue::ConsumeArguments() {
    mArgumentBuffer.SetSize(0);
    mArgumentCount = 0;
    mArgumentsHoldToken = false;
}

bool AIMessageQueue::ComposeHeader(u8 kind, u32 id1, u32 id2, const char* modelName) {
    const char* name = ShortName(modelName);
    const size_t nameLength = name != nullptr ? std::strlen(name) + 1 : 0;
    const u32 idBytes = AIMessageFormat::IsObjectKind(kind) ? 8 : 4;
    // kind, ids, name length field, name, argument count, arguments
    const size_t size = 1 + idBytes + 4 + nameLength + 1 + mArgumentBuffer.GetSize();
    if (size > kMaxMessageSize) {
        Log::ErrorF(kLogScripting, "AI message too large (%u bytes, max %u), not queued", static_cast<u32>(size),
                    kMaxMessageSize);
        return false;
    }
    u8 fixed[16];
    WriteU16LE(fixed, static_cast<u16>(size));
    fixed[2] = kind;
    WriteU32LE(fixed + 3, id1);
    u32 at = 7;
    if (idBytes == 8) {
        WriteU32LE(fixed + 7, id2);
        at = 11;
    }
    WriteU32LE(fixed + at, static_cast<u32>(nameLength));
    at += 4;
    mHeaderBuffer.SetSize(0);
    u8* bytes = Extend(&mHeaderBuffer, at + static_cast<u32>(nameLength) + 1);
    if (bytes == nullptr) {
        return false;
    }
    std::memcpy(bytes, fixed, at);
    if (nameLength != 0) {
        std::memcpy(bytes + at, name, nameLength);
    }
    bytes[at + nameLength] = mArgumentCount;
    return true;
}

u32 AIMessageQueue::PostComposed() {
    mMainHoldsTokens = mMainHoldsTokens || mArgumentsHoldToken;
    const u32 headerSize = mHeaderBuffer.GetSize();
    const u32 argumentSize = mArgumentBuffer.GetSize();
    if ((mFlags & kFlagFlushing) != 0 && (mFlags & kFlagInsertMode) != 0) {
        const u32 at = mReadPosition + mInsertedBytes;
        if (MakeRoom(&mMainQueue, headerSize + argumentSize) && mMainQueue.InsertSpace(headerSize + argumentSize, at)) {
            u8* data = mMainQueue.GetData();
            std::memcpy(data + at, mHeaderBuffer.GetData(), headerSize);
            if (argumentSize != 0) {
                std::memcpy(data + at + headerSize, mArgumentBuffer.GetData(), argumentSize);
            }
            mInsertedBytes += headerSize + argumentSize;
        }
    } else {
        u8* bytes = Extend(&mMainQueue, headerSize + argumentSize);
        if (bytes != nullptr) {
            std::memcpy(bytes, mHeaderBuffer.GetData(), headerSize);
            if (argumentSize != 0) {
                std::memcpy(bytes + headerSize, mArgumentBuffer.GetData(), argumentSize);
            }
        }
    }
    ConsumeArguments();
    return 1;
}

u32 AIMessageQueue::PostDelayedComposed(float delay) {
    mDelayedHoldsTokens = mDelayedHoldsTokens || mArgumentsHoldToken;
    // Entries stay ordered by delay, first in first out among equal ones.
    u32 at = mDelayedQueue.GetSize();
    if (delay >= mLastDelay) {
        mLastDelay = delay;
    } else {
        u32 scan = 0;
        while (scan < mDelayedQueue.GetSize()) {
            if (ReadDelay(mDelayedQueue, scan) > delay) {
                at = scan;
                break;
            }
            scan += kDelayBytes + MessageTotal(mDelayedQueue, scan + kDelayBytes);
        }
    }
    const u32 headerSize = mHeaderBuffer.GetSize();
    const u32 argumentSize = mArgumentBuffer.GetSize();
    if (MakeRoom(&mDelayedQueue, kDelayBytes + headerSize + argumentSize) &&
        mDelayedQueue.InsertSpace(kDelayBytes + headerSize + argumentSize, at)) {
        u8* data = mDelayedQueue.GetData() + at;
        WriteF32LE(data, delay);
        std::memcpy(data + kDelayBytes, mHeaderBuffer.GetData(), headerSize);
        if (argumentSize != 0) {
            std::memcpy(data + kDelayBytes + headerSize, mArgumentBuffer.GetData(), argumentSize);
        }
    }
    ConsumeArguments();
    return 1;
}

u32 AIMessageQueue::PostMessageToIds(u8 kind, u32 id1, u32 id2, const char* modelName) {
    if (!ComposeHeader(kind, id1, id2, modelName)) {
        ConsumeArguments();
        return 0;
    }
    return PostComposed();
}

u32 AIMessageQueue::PostDelayedMessageToIds(u8 kind, u32 id1, u32 id2, const char* modelName, float delay) {
    if (!std::isfinite(delay) || delay < 0.0f) {
        Log::Warning(kLogScripting, "Invalid AI message delay, using 0");
        delay = 0.0f;
    }
    if (!ComposeHeader(kind, id1, id2, modelName)) {
        ConsumeArguments();
        return 0;
    }
    return PostDelayedComposed(delay);
}

// ---- [FRAME] ----

u32 AIMessageQueue::Update(float dt) {
    u32 scan = 0;
    u32 dueEnd = 0;
    const u32 size = mDelayedQueue.GetSize();
    while (scan < size) {
        const u32 total = MessageTotal(mDelayedQueue, scan + kDelayBytes);
        const float remaining = ReadDelay(mDelayedQueue, scan) - dt;
        if (remaining < 0.0f) {
            if (MakeRoom(&mMainQueue, total)) {
                mMainQueue.Append(total, mDelayedQueue.GetData() + scan + kDelayBytes);
            }
            dueEnd = scan + kDelayBytes + total;
        } else {
            WriteF32LE(mDelayedQueue.GetData() + scan, remaining);
        }
        scan += kDelayBytes + total;
    }
    if (dueEnd != 0) {
        mDelayedQueue.RemoveRange(0, dueEnd);
        mMainHoldsTokens = mMainHoldsTokens || mDelayedHoldsTokens;
        mDelayedHoldsTokens = mDelayedHoldsTokens && mDelayedQueue.GetSize() != 0;
    }
    mLastDelay -= dt;
    if (!(mLastDelay > 0.0f)) {
        mLastDelay = 0.0f;
    }
    return 1;
}

u32 AIMessageQueue::Flush() {
    if (Kernel::GetInstance()->GetCurrentGame() == nullptr) {
        return 0;
    }
    ++mFlushDepth;
    if (mFlushDepth >= kMaxFlushDepth) {
        Log::WarningF(kLogScripting, "Too many recursive events flushing calls (max %d), ignored.", kMaxFlushDepth);
        --mFlushDepth;
        return 1;
    }
    const u8 wasFlushing = mFlags & kFlagFlushing;
    const u32 start = wasFlushing != 0 ? mReadPosition : 0;
    mFlags |= kFlagFlushing;
    const u32 oldEnd = mMainQueue.GetSize();
    mReadPosition = start;
    u32 counter = 0;
    bool limitReached = false;
    u32 p = start;

    while (mReadPosition < mMainQueue.GetSize()) {
        p = mReadPosition;
        if (p > oldEnd) {
            ++counter;
            if (counter >= mPerFrameLimit) {
                limitReached = true;
                break;
            }
        }
        mInsertedBytes = 0;
        const u32 available = mMainQueue.GetSize() - p;
        if (available < AIMessageFormat::kSizeFieldBytes || MessageTotal(mMainQueue, p) > available) {
            // Only a corrupt queue gets here: drop its tail.
            Log::Error(kLogScripting, "Corrupt AI message queue, dropping the remaining messages");
            mMainQueue.SetSize(p);
            break;
        }
        const u32 total = MessageTotal(mMainQueue, p);
        if (mFilter != nullptr && mFilter(this, mFilterData) != 0) {
            if (mReadPosition < p + total) {
                Log::Warning(kLogScripting, "AI message filter took a message without moving past it");
                mReadPosition = p + total;
            }
            continue;
        }
        mReadPosition = p + total;
        DeliverAt(p, total);
    }

    if (!limitReached) {
        if (counter < mPerFrameLimit) {
            mMainQueue.SetSize(start);
        } else {
            limitReached = true;
            p = mMainQueue.GetSize();
        }
    }
    if (limitReached) {
        mMainQueue.RemoveRange(start, p);
        Log::Warning(kLogScripting, "New messages limit per frame reached, delaying some messages to next frame");
    }
    mMainHoldsTokens = mMainHoldsTokens && mMainQueue.GetSize() != 0;
    mFlags = static_cast<u8>((mFlags & ~kFlagFlushing) | wasFlushing);
    mReadPosition = start;
    --mFlushDepth;
    return 1;
}

// ---- [MAINTENANCE] ----

void AIMessageQueue::Clear() {
    mLastDelay = 0.0f;
    mFlags &= static_cast<u8>(~kFlagFlushing);
    mMainQueue.SetSize(0);
    mDelayedQueue.SetSize(0);
    mArgumentBuffer.SetSize(0);
    mArgumentCount = 0;
    mArgumentsHoldToken = false;
    mMainHoldsTokens = false;
    mDelayedHoldsTokens = false;
    mReadPosition = 0;
}

void AIMessageQueue::SetInsertMode(bool on) {
    if (on) {
        mFlags |= kFlagInsertMode;
    } else {
        mFlags &= static_cast<u8>(~kFlagInsertMode);
    }
}

void AIMessageQueue::SetMessageFilterCallback(MessageFilter filter, void* userData) {
    mFilter = filter;
    mFilterData = filter != nullptr ? userData : nullptr;
}

void AIMessageQueue::ClearTokensIn(u8* message, u32 size, u32 token, bool allTokens) {
    AIMessageFormat::Header header;
    if (!AIMessageFormat::ReadHeader(message, size, &header)) {
        return;
    }
    u32 at = header.firstArgument;
    for (u32 i = 0; i < header.argumentCount; ++i) {
        const u32 next = AIMessageFormat::SkipArgument(message, at, header.total);
        if (next == 0) {
            return;
        }
        if (message[at] == kAIArgObject && (allTokens || ReadU32LE(message + at + 1) == token)) {
            WriteU32LE(message + at + 1, 0);
        }
        at = next;
    }
}

void AIMessageQueue::ForgetIn(Buffer* queue, u32 entryHeader, u32 sceneId, u32 objectId, u32 token,
                              bool scanArguments) {
    u8* data = queue->GetData();
    const u32 size = queue->GetSize();
    // Queued messages are whole and at least 12 bytes long, so the ids of
    // each one can be read before its kind is known.
    u32 at = entryHeader;
    while (at < size && size - at >= 11) {
        u8* message = data + at;
        const u32 total = AIMessageFormat::kSizeFieldBytes + ReadU16LE(message);
        const u8 kind = message[AIMessageFormat::kKindOffset];
        if (ReadU32LE(message + AIMessageFormat::kSecondIdOffset) == objectId && objectId != 0 &&
            AIMessageFormat::IsObjectKind(kind) && ReadU32LE(message + AIMessageFormat::kFirstIdOffset) == sceneId) {
            WriteU32LE(message + AIMessageFormat::kFirstIdOffset, 0);
            WriteU32LE(message + AIMessageFormat::kSecondIdOffset, 0);
        }
        if (scanArguments) {
            const u8 base = kind & static_cast<u8>(~0x10);
            if (base == kAIMessageObjectEvent || base == kAIMessageObjectVariable || kind == kAIMessageSceneEvent) {
                ClearTokensIn(message, size - at, token, false);
            }
        }
        at += total + entryHeader;
    }
}

void AIMessageQueue::ExtractObjectMessages(Buffer* out) {
    out->SetSize(0);
    if ((mFlags & kFlagFlushing) != 0) {
        return;
    }
    const auto isObjectMessage = [](u8 kind) {
        return kind == kAIMessageObjectEvent || kind == kAIMessageObjectState || kind == kAIMessageObjectVariable;
    };
    // Main queue: entries with delay 0.
    u32 at = 0;
    while (at < mMainQueue.GetSize()) {
        const u32 total = MessageTotal(mMainQueue, at);
        const u8 kind = mMainQueue.GetData()[at + AIMessageFormat::kKindOffset];
        if (isObjectMessage(kind)) {
            u8 zero[4];
            WriteF32LE(zero, 0.0f);
            out->Append(4, zero);
            out->Append(total, mMainQueue.GetData() + at);
            mMainQueue.RemoveRange(at, at + total);
        } else {
            at += total;
        }
    }
    at = 0;
    while (at < mDelayedQueue.GetSize()) {
        const u32 entry = kDelayBytes + MessageTotal(mDelayedQueue, at + kDelayBytes);
        const u8 kind = mDelayedQueue.GetData()[at + kDelayBytes + AIMessageFormat::kKindOffset];
        if (isObjectMessage(kind)) {
            out->Append(entry, mDelayedQueue.GetData() + at);
            mDelayedQueue.RemoveRange(at, at + entry);
        } else {
            at += entry;
        }
    }
}

u32 AIMessageQueue::InjectDelayedMessages(Buffer* entries) {
    const u8* data = entries->GetData();
    const u32 size = entries->GetSize();
    u32 at = 0;
    while (size - at >= kDelayBytes + AIMessageFormat::kSizeFieldBytes) {
        const u32 total = AIMessageFormat::kSizeFieldBytes + ReadU16LE(data + at + kDelayBytes);
        if (total > size - at - kDelayBytes) {
            Log::Error(kLogScripting, "Truncated delayed AI message entry, ignored");
            break;
        }
        float delay = ReadF32LE(data + at);
        if (!std::isfinite(delay) || delay < 0.0f) {
            delay = 0.0f;
        }
        // Reuse the composed-message path: the header buffer takes the whole
        // message, the argument buffer nothing.
        ConsumeArguments();
        mHeaderBuffer.SetSize(0);
        if (mHeaderBuffer.Append(total, data + at + kDelayBytes)) {
            mArgumentsHoldToken = true;  // not looked at: assume it may
            PostDelayedComposed(delay);
        }
        at += kDelayBytes + total;
    }
    entries->SetSize(0);
    return 1;
}

void AIMessageQueue::RemapUserId(u32 oldId, u32 newId) {
    Buffer* queues[2] = {&mMainQueue, &mDelayedQueue};
    const u32 entryHeaders[2] = {0, kDelayBytes};
    for (u32 q = 0; q < 2; ++q) {
        u8* data = queues[q]->GetData();
        const u32 size = queues[q]->GetSize();
        u32 at = 0;
        while (at + entryHeaders[q] + 7 <= size) {
            u8* message = data + at + entryHeaders[q];
            const u32 total = AIMessageFormat::kSizeFieldBytes + ReadU16LE(message);
            const u8 kind = message[AIMessageFormat::kKindOffset];
            if ((AIMessageFormat::IsUserKind(kind) || kind == kAIMessageSceneEvent) &&
                ReadU32LE(message + AIMessageFormat::kFirstIdOffset) == oldId) {
                WriteU32LE(message + AIMessageFormat::kFirstIdOffset, newId);
            }
            at += entryHeaders[q] + total;
        }
    }
}

// ---- [VALIDATION] ----

u32 AIMessageQueue::ValidateMessage(const u8* bytes, u32 available, bool* badSize) {
    *badSize = false;
    if (available < AIMessageFormat::kSizeFieldBytes ||
        AIMessageFormat::kSizeFieldBytes + ReadU16LE(bytes) > available) {
        *badSize = true;
        return 0;
    }
    AIMessageFormat::Header header;
    if (!AIMessageFormat::ReadHeader(bytes, available, &header)) {
        return 0;
    }
    switch (header.kind) {
        case kAIMessageObjectEvent:
        case kAIMessageObjectState:
        case kAIMessageObjectVariable:
        case kAIMessageUserEvent:
        case kAIMessageUserState:
        case kAIMessageUserVariable:
        case kAIMessageSceneEvent:
            break;
        default:
            return 0;
    }
    // The name's NUL lies inside its length.
    if (header.nameLength != 0 && bytes[header.nameOffset + header.nameLength - 1] != 0) {
        return 0;
    }
    // Every kind names its handler, state or variable first, as a string.
    if (header.argumentCount < 1 || header.firstArgument >= header.total ||
        bytes[header.firstArgument] != kAIArgString) {
        return 0;
    }
    u32 at = header.firstArgument;
    for (u32 i = 0; i < header.argumentCount; ++i) {
        at = AIMessageFormat::SkipArgument(bytes, at, header.total);
        if (at == 0) {
            return 0;
        }
    }
    return at == header.total ? header.total : 0;
}

u32 AIMessageQueue::AppendMessages(const Buffer& messages) {
    const u8* data = messages.GetData();
    const u32 size = messages.GetSize();
    u32 at = 0;
    bool faulty = false;
    while (at < size) {
        bool badSize = false;
        const u32 total = ValidateMessage(data + at, size - at, &badSize);
        if (badSize) {
            faulty = true;
            break;
        }
        if (total == 0) {
            faulty = true;
            at += AIMessageFormat::kSizeFieldBytes + ReadU16LE(data + at);
            continue;
        }
        const u32 kept = mMainQueue.GetSize();
        if (MakeRoom(&mMainQueue, total) && mMainQueue.Append(total, data + at)) {
            // Tokens are process-local: those from outside name nothing.
            ClearTokensIn(mMainQueue.GetData() + kept, total, 0, true);
        }
        at += total;
    }
    if (faulty) {
        Log::Warning(kLogScripting, "Malformed AI messages received, some were dropped");
    }
    return 1;
}
