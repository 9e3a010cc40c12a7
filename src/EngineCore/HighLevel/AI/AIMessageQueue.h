#pragma once

// AIMessageQueue: a game's queue of messages to AI model instances.
//
// Sections: [FORMAT] [POSTING] [FRAME] [MAINTENANCE] [FILTER].
//
// [FORMAT] Messages are packed little-endian bytes, the same for local
// posts and for peers:
//   u16 size (bytes after this field), u8 kind,
//   object kinds (<= 15): u32 scene id, u32 object id; others: u32 id,
//   u32 L (model name length with its NUL, 0 = none), L bytes,
//   u8 argument count, then per argument a tag byte and its payload.
// Tags: 0 nil, 1 boolean (1 byte), 2/3 i8/u8, 4/5 i16/u16, 6/7 i32/u32,
// 8 f32, 9 u32 L + L bytes of text, 10 u32 object token (AIObjectTokens).
// A delayed entry is an f32 remaining delay followed by a message.
//
// [POSTING] Pushes build the next message's arguments; PostMessage or
// PostDelayedMessage consumes them. Senders push and post in one go.
//
// [FRAME] Update moves due delayed messages to the main queue; Flush
// delivers: every message queued before it, plus at most the per-frame
// limit of those posted while it runs. Flushes nest (handlers may flush)
// up to kMaxFlushDepth levels; each level has its own argument slots.

#include <cstring>

#include "EngineCore/HighLevel/AI/AIMessageFormat.h"
#include "EngineCore/HighLevel/AI/AIVariable.h"
#include "EngineCore/LowLevel/Core/Files/Buffer.h"
#include "EngineCore/LowLevel/Core/Base/Types.h"

class AIModelInstance;
class Game;
class GamePlayer;
class Object;
class Scene;
class String;

// Message kinds.
enum AIMessageKind : u8 {
    kAIMessageObjectEvent = 1,
    kAIMessageObjectState = 2,
    kAIMessageObjectVariable = 4,
    kAIMessageUserEvent = 17,
    kAIMessageUserState = 18,
    kAIMessageUserVariable = 20,
    kAIMessageSceneEvent = 34,
};

// Argument tags.
enum AIMessageArgTag : u8 {
    kAIArgNil = 0,
    kAIArgBoolean = 1,
    kAIArgI8 = 2,
    kAIArgU8 = 3,
    kAIArgI16 = 4,
    kAIArgU16 = 5,
    kAIArgI32 = 6,
    kAIArgU32 = 7,
    kAIArgFloat = 8,
    kAIArgString = 9,
    kAIArgObject = 10,
};

class AIMessageQueue {
public:
    static constexpr u32 kMaxArguments = 255;
    static constexpr i32 kMaxFlushDepth = 8;
    static constexpr u32 kDefaultPerFrameLimit = 512;
    static constexpr u32 kNameBufferSize = 255;  // 254 characters and the NUL
    static constexpr u32 kReservedQueueBytes = 8192;
    static constexpr u32 kReservedArgumentBytes = 128;
    static constexpr u32 kMaxMessageSize = 0xFFFF;
    // Objects receive messages while active (update flag), or inactive with
    // the controller flag 0x8000; they need an AI controller (0x40).
    static constexpr u32 kObjectActive = 0x1;
    static constexpr u32 kControllerAI = 0x40;
    static constexpr u32 kControllerReceivesWhileInactive = 0x8000;

    // Offered each message before delivery, with the read position at its
    // start. Nonzero: the filter took the message and moved the read
    // position past it.
    using MessageFilter = i32 (*)(AIMessageQueue* queue, void* userData);

    AIMessageQueue();
    ~AIMessageQueue();
    AIMessageQueue(const AIMessageQueue&) = delete;
    AIMessageQueue& operator=(const AIMessageQueue&) = delete;

    // ---- [POSTING] ----
    // Pushes and posts are inline down to their common path, so texts the
    // caller knows are measured at compile time.
    void PushNilArgument() {
        u8* bytes = ArgumentRoom(1);
        if (bytes != nullptr) {
            bytes[0] = kAIArgNil;
        }
    }
    void PushBooleanArgument(u8 value) {
        u8* bytes = ArgumentRoom(2);
        if (bytes != nullptr) {
            bytes[0] = kAIArgBoolean;
            bytes[1] = value;
        }
    }
    void PushNumberArgument(float value) {
        u8* bytes = ArgumentRoom(5);
        if (bytes != nullptr) {
            bytes[0] = kAIArgFloat;
            WriteF32LE(bytes + 1, value);
        }
    }
    // A null text is pushed with length 0.
    void PushStringArgument(const char* text) {
        const size_t textLength = text != nullptr ? std::strlen(text) : kMaxMessageSize;
        if (textLength >= kMaxMessageSize) {
            PushUnusualString(text);
            return;
        }
        const u32 length = static_cast<u32>(textLength) + 1;
        u8* bytes = ArgumentRoom(5 + length);
        if (bytes != nullptr) {
            bytes[0] = kAIArgString;
            WriteU32LE(bytes + 1, length);
            AIMessageFormat::CopyBytes(bytes + 5, text, length);
        }
    }
    // A null or unregistered object is pushed as no object.
    void PushObjectArgument(const Object* object);

    // The target is an Object (object kinds) or a GamePlayer (user kinds);
    // scene events (kind 34) are posted by id. The model name is cut after
    // its last "/". 1 when queued; 0 (with an error) without a target or
    // when the message would not fit its size field. The pushed arguments
    // are consumed either way.
    u32 PostMessage(const void* target, const char* modelName, u8 kind) {
        return PostToTarget(target, AIMessageFormat::MakeShortName(modelName), kind, false, 0.0f);
    }
    // As PostMessage, after delay seconds; a negative or non-finite delay
    // is taken as 0 with a warning.
    u32 PostDelayedMessage(const void* target, const char* modelName, u8 kind, float delay) {
        return PostToTarget(target, AIMessageFormat::MakeShortName(modelName), kind, true, delay);
    }
    // The same by target ids (for object kinds id1 = scene id, id2 = object
    // id; for the others id1 = user or scene id).
    u32 PostMessageToIds(u8 kind, u32 id1, u32 id2, const char* modelName) {
        return PostToIds(kind, id1, id2, AIMessageFormat::MakeShortName(modelName), false, 0.0f);
    }
    u32 PostDelayedMessageToIds(u8 kind, u32 id1, u32 id2, const char* modelName, float delay) {
        return PostToIds(kind, id1, id2, AIMessageFormat::MakeShortName(modelName), true, delay);
    }

    // ---- [FRAME] ----
    u32 Update(float dt);
    // 0 without a current game, else 1.
    u32 Flush();

    // The instance of the object (or user) that runs the model of that
    // short name (the first one, compared by length and bytes), when it is
    // enabled and may receive messages. Object id 0 finds nothing.
    static AIModelInstance* FindObjectInstance(Game* game, u32 sceneId, u32 objectId, const String& name);
    static AIModelInstance* FindUserInstance(Game* game, u32 userId, const String& name);

    // ---- [MAINTENANCE] ----
    void Clear();
    // Appends whole messages from outside (peers). Each message is checked
    // before it is kept; a bad size drops the rest of the batch, any other
    // fault that message only, with one warning per batch. Object tokens
    // are zeroed. Returns 1.
    u32 AppendMessages(const Buffer& messages);
    // Moves every object-addressed message (kinds 1, 2, 4) into out as
    // delayed entries (main queue ones with delay 0); nothing during a flush.
    void ExtractObjectMessages(Buffer* out);
    // The same for the messages to objects of that scene only.
    void ExtractObjectMessages(Buffer* out, u32 sceneId);
    // Inserts delayed entries back by delay and empties the buffer. Returns 1.
    u32 InjectDelayedMessages(Buffer* entries);
    // Queued messages to the object reach nobody; arguments naming it become
    // no object.
    void ForgetObject(const Object* object);
    void RemapUserId(u32 oldId, u32 newId);

    void SetPerFrameLimit(u32 limit) { mPerFrameLimit = limit; }
    u32 GetPerFrameLimit() const { return mPerFrameLimit; }
    void SetInsertMode(bool on);
    bool IsInsertMode() const { return (mFlags & kFlagInsertMode) != 0; }
    bool IsFlushing() const { return (mFlags & kFlagFlushing) != 0; }

    // ---- [FILTER] ----
    void SetMessageFilterCallback(MessageFilter filter, void* userData);
    const Buffer& GetMainQueue() const { return mMainQueue; }
    const Buffer& GetDelayedQueue() const { return mDelayedQueue; }
    u32 GetReadPosition() const { return mReadPosition; }
    void SetReadPosition(u32 position) { mReadPosition = position; }
    float GetLastDelay() const { return mLastDelay; }
    i32 GetFlushDepth() const { return mFlushDepth; }
    // The argument slots of a flush level (kMaxArguments of them).
    const AIVariable* GetArgumentSlots(u32 level) const { return mArgumentSlots[level]; }

    // Size of the message at bytes[0..available) after full validation, or
    // 0 when it breaks the format. *badSize is set when the size field itself
    // does not fit.
    static u32 ValidateMessage(const u8* bytes, u32 available, bool* badSize);

private:
    static constexpr u8 kFlagFlushing = 0x1;
    static constexpr u8 kFlagInsertMode = 0x2;

    // Room for an argument of count bytes (its tag included), counted;
    // null past the argument limit (with the warning) or when out of memory.
    u8* ArgumentRoom(u32 count) {
        if (mArgumentCount != kMaxArguments) {
            u8* bytes = mArgumentBuffer.ExtendWithinCapacity(count);
            if (bytes != nullptr) {
                ++mArgumentCount;
                return bytes;
            }
        }
        return ArgumentRoomSlow(count);
    }
    u8* ArgumentRoomSlow(u32 count);
    // A null text, or one too long for a message.
    void PushUnusualString(const char* text);
    void ConsumeArguments();
    u32 PostToTarget(const void* target, AIMessageFormat::ShortName modelName, u8 kind, bool delayed, float delay);
    // Queues a message of the pushed arguments and consumes them. A delay
    // that is negative or not finite becomes 0, with a warning.
    u32 PostToIds(u8 kind, u32 id1, u32 id2, AIMessageFormat::ShortName modelName, bool delayed, float delay);
    // The common path of both posts, inline in each.
    u32 Compose(u8 kind, u32 id1, u32 id2, AIMessageFormat::ShortName modelName, bool delayed, float delay);
    // Room for a message of total bytes where the next post goes: the end
    // of the main queue or, in insert mode during a flush, after the message
    // being delivered. Null when the queue cannot grow.
    u8* ReserveMain(u32 total);
    u8* ReserveInserted(u32 total);
    // Room for a message of total bytes in a delayed entry placed by delay
    // (its delay written); null when the queue cannot grow.
    u8* ReserveDelayed(float delay, u32 total);
    void DeliverAt(u32 position, u32 size);
    // The finders by a name field: the model's short name is its text up
    // to the first NUL (length 0: no name; no NUL: no model).
    static AIModelInstance* FindObjectInstanceByName(Game* game, u32 sceneId, u32 objectId, const char* name,
                                                     u32 length);
    static AIModelInstance* FindUserInstanceByName(Game* game, u32 userId, const char* name, u32 length);
    // Zeroes the message's tag-10 arguments holding token (or all of them).
    static void ClearTokensIn(u8* message, u32 size, u32 token, bool allTokens);
    static void ForgetIn(Buffer* queue, u32 entryHeader, u32 sceneId, u32 objectId, u32 token, bool scanArguments);
    void ExtractMessages(Buffer* out, bool filtered, u32 sceneId);

    Buffer mMainQueue;
    Buffer mDelayedQueue;
    Buffer mArgumentBuffer;
    u32 mPerFrameLimit = kDefaultPerFrameLimit;
    AIVariable mArgumentSlots[kMaxFlushDepth][kMaxArguments];
    char mNameBuffers[kMaxFlushDepth][kNameBufferSize];
    float mLastDelay = 0.0f;
    u8 mArgumentCount = 0;
    u8 mFlags = 0;
    i16 mFlushDepth = -1;
    u32 mInsertedBytes = 0;
    u32 mReadPosition = 0;
    MessageFilter mFilter = nullptr;
    void* mFilterData = nullptr;
    // Whether object tokens may be present (the pushed arguments, each
    // queue); ForgetObject walks arguments only then.
    bool mArgumentsHoldToken = false;
    bool mMainHoldsTokens = false;
    bool mDelayedHoldsTokens = false;
};
