// AIMessageQueue: posting, per-frame delivery and upkeep of the script
// message queues. Delivery to instances and the world lookups live in
// AIMessageDelivery.cpp.
//
// [SECTION] Helpers and construction
// [SECTION] Posting
// [SECTION] Frame
// [SECTION] Maintenance
// [SECTION] Validation

#include "EngineCore/HighLevel/AI/AIMessageQueue.h"

#include <cmath>
#include <cstdint>
#include <cstring>

#include "EngineCore/HighLevel/AI/AILinks.h"
#include "EngineCore/HighLevel/AI/AIMessageFormat.h"
#include "EngineCore/HighLevel/AI/AIObjectTokens.h"
#include "EngineCore/Kernel/Kernel.h"
#include "EngineCore/LowLevel/Core/Base/Convert.h"
#include "EngineCore/LowLevel/Core/Base/Log.h"

// [SECTION] Helpers and construction

namespace {

constexpr u32 kLogScripting = 5;
constexpr u32 kDelayBytes = 4;

// Buffers grow exactly, so the queue grows them by half at least: posting
// message after message stays linear.
[[gnu::noinline]] bool Grow(Buffer* buffer, u32 count) {
    // With size and capacity 100 and 10 more bytes asked, 150 are reserved; if that fails, the
    // exact 110 are tried. When half as much again is not more than needed, only the exact size is
    // asked for.
    const u32 size = buffer->GetSize();
    const u32 capacity = buffer->GetCapacity();
    if (count > UINT32_MAX - size) {
        return false;
    }
    const u32 needed = size + count;
    const u32 grown = capacity <= UINT32_MAX - capacity / 2 ? capacity + capacity / 2 : UINT32_MAX;
    return (grown > needed && buffer->Reserve(grown)) || buffer->Reserve(needed);
}

// Room for count more bytes.
inline bool MakeRoom(Buffer* buffer, u32 count) {
    return buffer->GetCapacity() - buffer->GetSize() >= count || Grow(buffer, count);
}

// count more bytes at the end of the buffer, to be written; null when it
// cannot grow.
inline u8* Extend(Buffer* buffer, u32 count) {
    u8* bytes = buffer->ExtendWithinCapacity(count);
    if (bytes == nullptr && Grow(buffer, count)) {
        bytes = buffer->ExtendWithinCapacity(count);
    }
    return bytes;
}

float ReadDelay(const Buffer& queue, u32 at) {
    return ReadF32LE(queue.GetData() + at);
}

// The offset is that of the message's size field; in the delayed queue this is the entry's start
// plus kDelayBytes. The stored size leaves out its own two bytes, so a field of 29 means a step of
// 31.
u32 MessageTotal(const Buffer& queue, u32 at) {
    return AIMessageFormat::kSizeFieldBytes + ReadU16LE(queue.GetData() + at);
}

}  // namespace

AIMessageQueue::AIMessageQueue() {
    mMainQueue.Reserve(kReservedQueueBytes);
    mDelayedQueue.Reserve(kReservedQueueBytes);
    mArgumentBuffer.Reserve(kReservedArgumentBytes);
    // DeliverAt compares a level's buffer with the incoming name before deciding to write it, so
    // the bytes must be defined from the start.
    std::memset(mNameBuffers, 0, sizeof(mNameBuffers));
}

AIMessageQueue::~AIMessageQueue() {
    // Delivery leaves the last decoded values in the slots for reuse, strings among them, so the
    // slots of each flush level are set back to nil here.
    for (u32 level = 0; level < kMaxFlushDepth; ++level) {
        for (u32 i = 0; i < kMaxArguments; ++i) {
            mArgumentSlots[level][i].SetType(AIVariable::kTypeNil);
        }
    }
}

// [SECTION] Posting

u8* AIMessageQueue::ArgumentRoomSlow(u32 count) {
    // The count travels as one byte, hence the limit. Count and bytes grow together or not at all,
    // because readers walk the arguments by that count.
    if (mArgumentCount == kMaxArguments) {
        Log::Warning(kLogScripting, "Too many message arguments (max 255)");
        return nullptr;
    }
    u8* bytes = Extend(&mArgumentBuffer, count);
    if (bytes != nullptr) {
        ++mArgumentCount;
    }
    return bytes;
}

// Null becomes length 0 in five bytes, tag and length; a text becomes length 1 in six, the last
// being its NUL. Both decode to an empty string, and bytes[5] exists only in the second case.
void AIMessageQueue::PushUnusualString(const char* text) {
    if (mArgumentCount == kMaxArguments) {
        Log::Warning(kLogScripting, "Too many message arguments (max 255)");
        return;
    }
    u32 length = 0;  // null: no text
    if (text != nullptr) {
        Log::Error(kLogScripting, "Message string argument too long, pushed as empty");
        length = 1;
    }
    u8* bytes = ArgumentRoom(5 + length);
    if (bytes != nullptr) {
        bytes[0] = kAIArgString;
        WriteU32LE(bytes + 1, length);
        if (length != 0) {
            bytes[5] = 0;
        }
    }
}

// The object travels as a token, not as a pointer. A nonzero token raises a flag that the post
// hands on to its queue, so that ForgetObject scans arguments only where a token may be.
void AIMessageQueue::PushObjectArgument(const Object* object) {
    const u32 token = AIObjectTokens::Find(object);
    u8* bytes = ArgumentRoom(5);
    if (bytes != nullptr) {
        bytes[0] = kAIArgObject;
        WriteU32LE(bytes + 1, token);
        mArgumentsHoldToken = mArgumentsHoldToken || token != 0;
    }
}

// Refused posts end here too, so their arguments cannot slip into the next message. The buffer,
// the count and the flag describe the same bytes and must be reset together.
void AIMessageQueue::ConsumeArguments() {
    mArgumentBuffer.SetSize(0);
    mArgumentCount = 0;
    mArgumentsHoldToken = false;
}

u8* AIMessageQueue::ReserveInserted(u32 total) {
    // After the message being delivered and what its handler posted.
    const u32 at = mReadPosition + mInsertedBytes;
    if (!MakeRoom(&mMainQueue, total) || !mMainQueue.InsertSpace(total, at)) {
        return nullptr;
    }
    // Keeps a handler's posts in the order they were made: with the read position at 40, posts of
    // 31 and 20 bytes land at 40 and 71.
    mInsertedBytes += total;
    return mMainQueue.GetData() + at;
}

inline u8* AIMessageQueue::ReserveMain(u32 total) {
    mMainHoldsTokens = mMainHoldsTokens || mArgumentsHoldToken;
    // Outside a flush there is no current message to insert behind, so insert mode has no effect
    // and the post goes to the end.
    if ((mFlags & (kFlagFlushing | kFlagInsertMode)) == (kFlagFlushing | kFlagInsertMode)) {
        return ReserveInserted(total);
    }
    return Extend(&mMainQueue, total);
}

u8* AIMessageQueue::ReserveDelayed(float delay, u32 total) {
    mDelayedHoldsTokens = mDelayedHoldsTokens || mArgumentsHoldToken;
    // Entries stay ordered by delay, first in first out among equal ones.
    u32 at = mDelayedQueue.GetSize();
    // mLastDelay is not below any queued delay, so a delay that reaches it goes to the end without
    // a scan. Otherwise the first greater delay marks the place: with 1, 2, 2, 5 queued, a new 2
    // goes just before the 5.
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
    if (!MakeRoom(&mDelayedQueue, kDelayBytes + total) || !mDelayedQueue.InsertSpace(kDelayBytes + total, at)) {
        return nullptr;
    }
    u8* entry = mDelayedQueue.GetData() + at;
    WriteF32LE(entry, delay);
    return entry + kDelayBytes;
}

// Works out the size, has ReserveMain or ReserveDelayed make exactly that much room, fills it in
// place and drops the pushed arguments. A message that is too large is refused with 0 and loses
// its arguments as well.
[[gnu::always_inline]] inline u32 AIMessageQueue::Compose(u8 kind, u32 id1, u32 id2, AIMessageFormat::ShortName name,
                                                          bool delayed, float delay) {
    // A NaN or positive infinite delay would never fall below zero in Update and so never come
    // due; NaN would also upset the order of the entries.
    if (delayed && (!std::isfinite(delay) || delay < 0.0f)) {
        Log::Warning(kLogScripting, "Invalid AI message delay, using 0");
        delay = 0.0f;
    }
    // After the size field, the kind and the ids comes the name length.
    const u32 lengthAt = AIMessageFormat::NameLengthOffset(kind);
    const u32 argumentSize = mArgumentBuffer.GetSize();
    // kind, ids, name length field, name, argument count, arguments
    const size_t size = lengthAt + 4 - AIMessageFormat::kSizeFieldBytes + name.length + 1 + argumentSize;
    // For an object kind the size is 14 plus name and arguments: a model name of 5 bytes with its
    // NUL and the single string argument "Open" (10 bytes) give 29, and total is then 31.
    if (size > kMaxMessageSize) {
        Log::ErrorF(kLogScripting, "AI message too large (%u bytes, max %u), not queued",
                    size > UINT32_MAX ? UINT32_MAX : static_cast<u32>(size), kMaxMessageSize);
        ConsumeArguments();
        return 0;
    }
    const u32 total = AIMessageFormat::kSizeFieldBytes + static_cast<u32>(size);
    u8* out = delayed ? ReserveDelayed(delay, total) : ReserveMain(total);
    if (out != nullptr) {
        const u32 nameLength = static_cast<u32>(name.length);
        WriteU16LE(out, static_cast<u16>(size));
        out[AIMessageFormat::kKindOffset] = kind;
        WriteU32LE(out + AIMessageFormat::kFirstIdOffset, id1);
        // Other kinds have no second id: their name length field begins at offset 7, where it
        // would be.
        if (AIMessageFormat::IsObjectKind(kind)) {
            WriteU32LE(out + AIMessageFormat::kSecondIdOffset, id2);
        }
        WriteU32LE(out + lengthAt, nameLength);
        u8* at = out + lengthAt + 4;
        if (nameLength != 0) {
            AIMessageFormat::CopyBytes(at, name.text, nameLength);
            at += nameLength;
        }
        *at++ = mArgumentCount;
        AIMessageFormat::CopyBytes(at, mArgumentBuffer.GetData(), argumentSize);
    }
    ConsumeArguments();
    return 1;
}

u32 AIMessageQueue::PostToIds(u8 kind, u32 id1, u32 id2, AIMessageFormat::ShortName name, bool delayed, float delay) {
    return Compose(kind, id1, id2, name, delayed, delay);
}

u32 AIMessageQueue::PostToTarget(const void* target, AIMessageFormat::ShortName name, u8 kind, bool delayed,
                                 float delay) {
    // The ids the target gives; scenes are addressed by id only.
    u32 id1 = 0;
    u32 id2 = 0;
    // The kind alone decides the cast, so an object kind must come with an Object and a user kind
    // with a GamePlayer. Only the ids are queued, not the pointer. Without a link they stay 0, and
    // object id 0 finds no receiver at delivery.
    if (target != nullptr && AIMessageFormat::IsObjectKind(kind)) {
        AIGameLink* link = AIGameLink::Get();
        if (link != nullptr) {
            const AIGameLink::ObjectIDs ids = link->GetObjectIDs(static_cast<const Object*>(target));
            id1 = ids.sceneId;
            id2 = ids.objectId;
        }
    } else if (target != nullptr && AIMessageFormat::IsUserKind(kind)) {
        AIGameLink* link = AIGameLink::Get();
        if (link != nullptr) {
            id1 = link->GetUserID(static_cast<const GamePlayer*>(target));
        }
    } else {
        Log::ErrorF(kLogScripting, "AI message of kind %u without a valid target, not queued", kind);
        ConsumeArguments();
        return 0;
    }
    return Compose(kind, id1, id2, name, delayed, delay);
}

// [SECTION] Frame

u32 AIMessageQueue::Update(float dt) {
    // Delays are ordered and all lose the same dt, so the due entries form the front of the queue.
    // dueEnd marks where that front ends, and a single removal takes it out after the walk.
    u32 scan = 0;
    u32 dueEnd = 0;
    const u32 size = mDelayedQueue.GetSize();
    while (scan < size) {
        const u32 total = MessageTotal(mDelayedQueue, scan + kDelayBytes);
        const float remaining = ReadDelay(mDelayedQueue, scan) - dt;
        // With dt 0.02, a delay of 0.01 is due and one of 0.05 is written back as 0.03. A
        // remainder of exactly 0 waits for a later update.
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
        // Each flag speaks for a whole queue, not for one message, so the delayed queue's flag
        // passes to the main queue and falls only when no entry is left.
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
    // DeliverAt picks its name buffer and argument slots by this depth, so a handler that flushes
    // again does not overwrite what the outer delivery still uses. Turning away calls at
    // kMaxFlushDepth keeps that index in range; the messages stay queued for the outer loop.
    ++mFlushDepth;
    if (mFlushDepth >= kMaxFlushDepth) {
        Log::WarningF(kLogScripting, "Too many recursive events flushing calls (max %d), ignored.", kMaxFlushDepth);
        --mFlushDepth;
        return 1;
    }
    const u8 wasFlushing = mFlags & kFlagFlushing;
    // A nested flush starts behind the message whose handler called it and runs to the end of the
    // queue. What lies before start belongs to the outer flush and must stay.
    const u32 start = wasFlushing != 0 ? mReadPosition : 0;
    mFlags |= kFlagFlushing;
    const u32 oldEnd = mMainQueue.GetSize();
    mReadPosition = start;
    u32 counter = 0;
    bool limitReached = false;
    u32 p = start;

    while (mReadPosition < mMainQueue.GetSize()) {
        p = mReadPosition;
        // Messages that start beyond the end the queue had at entry count against the limit, so
        // handlers that answer each message with a new one cannot keep this loop running forever.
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
        // The filter is asked while mReadPosition still points at the message. A nonzero result
        // means it took the message, and it is expected to have moved mReadPosition on; if not,
        // that is done here, or the loop would meet the same message again.
        if (mFilter != nullptr && mFilter(this, mFilterData) != 0) {
            if (mReadPosition < p + total) {
                Log::Warning(kLogScripting, "AI message filter took a message without moving past it");
                mReadPosition = p + total;
            }
            continue;
        }
        // Must come before the delivery: a nested Flush starts reading here and ReserveInserted
        // places posts here. Otherwise a handler that flushes would have its own message delivered
        // again.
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
        // Removes the stretch already handled and moves the rest down to start for a later flush:
        // with start 0 and p 300 in a queue of 420 bytes, 120 remain.
        mMainQueue.RemoveRange(start, p);
        Log::Warning(kLogScripting, "New messages limit per frame reached, delaying some messages to next frame");
    }
    mMainHoldsTokens = mMainHoldsTokens && mMainQueue.GetSize() != 0;
    // A nested flush leaves the flag set for the outer one, whose loop also goes on from the
    // restored read position.
    mFlags = static_cast<u8>((mFlags & ~kFlagFlushing) | wasFlushing);
    mReadPosition = start;
    --mFlushDepth;
    return 1;
}

// [SECTION] Maintenance

void AIMessageQueue::Clear() {
    // Arguments pushed for a post not yet made are dropped too; insert mode and the filter stay as
    // they are.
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

// With allTokens the token is not looked at and each object argument is zeroed. Only the four
// token bytes change, so sizes and offsets hold. The walk stops at an argument that cannot be
// skipped.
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

// Messages to the object keep their place with both ids zeroed, as delivery finds nothing for
// object id 0. Removing them would shift the offsets a running Flush relies on. entryHeader is the
// size of the delay before each message, 0 in the main queue.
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
            // Dropping bit 0x10 treats user kinds like their object kinds. State messages are not
            // scanned: delivery takes nothing but the state's name from their arguments.
            const u8 base = kind & static_cast<u8>(~0x10);
            if (base == kAIMessageObjectEvent || base == kAIMessageObjectVariable || kind == kAIMessageSceneEvent) {
                ClearTokensIn(message, size - at, token, false);
            }
        }
        at += total + entryHeader;
    }
}

void AIMessageQueue::ExtractObjectMessages(Buffer* out) {
    ExtractMessages(out, false, 0);
}

void AIMessageQueue::ExtractObjectMessages(Buffer* out, u32 sceneId) {
    ExtractMessages(out, true, sceneId);
}

void AIMessageQueue::ExtractMessages(Buffer* out, bool filtered, u32 sceneId) {
    // Emptied first, so a call during a flush yields an empty buffer and leaves the queues alone,
    // whose offsets Flush is using. Otherwise the messages are moved out in the delayed queue's
    // layout, which InjectDelayedMessages reads back.
    out->SetSize(0);
    if ((mFlags & kFlagFlushing) != 0) {
        return;
    }
    const auto isHeld = [filtered, sceneId](const u8* message) {
        const u8 kind = message[AIMessageFormat::kKindOffset];
        const bool object =
            kind == kAIMessageObjectEvent || kind == kAIMessageObjectState || kind == kAIMessageObjectVariable;
        return object && (!filtered || ReadU32LE(message + AIMessageFormat::kFirstIdOffset) == sceneId);
    };
    // Main queue: entries with delay 0.
    u32 at = 0;
    while (at < mMainQueue.GetSize()) {
        const u32 total = MessageTotal(mMainQueue, at);
        if (isHeld(mMainQueue.GetData() + at)) {
            u8 zero[4];
            WriteF32LE(zero, 0.0f);
            out->Append(4, zero);
            out->Append(total, mMainQueue.GetData() + at);
            // The next message now lies at the same offset, so the position moves on only when a
            // message stays.
            mMainQueue.RemoveRange(at, at + total);
        } else {
            at += total;
        }
    }
    at = 0;
    while (at < mDelayedQueue.GetSize()) {
        const u32 entry = kDelayBytes + MessageTotal(mDelayedQueue, at + kDelayBytes);
        if (isHeld(mDelayedQueue.GetData() + at + kDelayBytes)) {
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
        // Pushed arguments are dropped, as by a post.
        ConsumeArguments();
        mArgumentsHoldToken = true;  // not looked at: assume it may
        // Going through ReserveDelayed merges the entries by delay with those already queued.
        u8* message = ReserveDelayed(delay, total);
        if (message != nullptr) {
            std::memcpy(message, data + at + kDelayBytes, total);
        }
        mArgumentsHoldToken = false;
        at += kDelayBytes + total;
    }
    // The buffer is emptied even when a truncated entry ended the loop early.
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
            // Object kinds are passed over: their first id is a scene's and could equal oldId by
            // chance.
            if ((AIMessageFormat::IsUserKind(kind) || kind == kAIMessageSceneEvent) &&
                ReadU32LE(message + AIMessageFormat::kFirstIdOffset) == oldId) {
                WriteU32LE(message + AIMessageFormat::kFirstIdOffset, newId);
            }
            at += entryHeaders[q] + total;
        }
    }
}

// [SECTION] Validation

u32 AIMessageQueue::ValidateMessage(const u8* bytes, u32 available, bool* badSize) {
    *badSize = false;
    // A bad size means the message's end is unknown, so nothing after it can be read either. A
    // plain 0 rejects this message only, and its size field still leads to the next.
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
    // The arguments must end exactly where the message does; leftover bytes make it invalid.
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
            // The size field was found to fit the remaining bytes, so this step stays inside the
            // data, and it is at least 2, so the loop ends.
            at += AIMessageFormat::kSizeFieldBytes + ReadU16LE(data + at);
            continue;
        }
        // The old size is where the appended message will begin, at whatever address the buffer
        // then has. The queue's token flag is not raised, since the message's tokens are zeroed.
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
