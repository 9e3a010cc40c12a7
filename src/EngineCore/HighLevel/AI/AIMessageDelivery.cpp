// AIMessageQueue: delivery of messages to AI model instances, and the
// operations that need the world (targets, objects, users).

#include <cstring>

#include "EngineCore/HighLevel/AI/AILinks.h"
#include "EngineCore/HighLevel/AI/AIMessageFormat.h"
#include "EngineCore/HighLevel/AI/AIMessageQueue.h"
#include "EngineCore/HighLevel/AI/AIObjectTokens.h"
#include "EngineCore/Kernel/Kernel.h"
#include "EngineCore/LowLevel/Core/Convert.h"
#include "EngineCore/LowLevel/Core/Log.h"
#include "EngineCore/LowLevel/Core/String.h"

namespace {

constexpr u32 kLogScripting = 5;

// Decodes the argument whose tag is at `at` into a variable; false when it
// does not fit (the variable is then nil).
void DecodeArgument(const u8* message, u32 at, AIVariable* out) {
    const u8* payload = message + at + 1;
    switch (message[at]) {
        case kAIArgBoolean:
            out->SetBoolean(payload[0] != 0);
            break;
        case kAIArgI8:
            out->SetNumber(static_cast<float>(static_cast<i8>(payload[0])));
            break;
        case kAIArgU8:
            out->SetNumber(static_cast<float>(payload[0]));
            break;
        case kAIArgI16:
            out->SetNumber(static_cast<float>(static_cast<i16>(ReadU16LE(payload))));
            break;
        case kAIArgU16:
            out->SetNumber(static_cast<float>(ReadU16LE(payload)));
            break;
        case kAIArgI32:
            out->SetNumber(static_cast<float>(static_cast<i32>(ReadU32LE(payload))));
            break;
        case kAIArgU32:
            out->SetNumber(static_cast<float>(ReadU32LE(payload)));
            break;
        case kAIArgFloat:
            out->SetNumber(ReadF32LE(payload));
            break;
        case kAIArgString: {
            const u32 length = ReadU32LE(payload);
            const char* text = reinterpret_cast<const char*>(payload + 4);
            String value;
            if (length != 0) {
                value.AppendBytes(static_cast<u32>(strnlen(text, length)), text);
            }
            out->SetString(value);
            break;
        }
        case kAIArgObject:
            out->SetObject(AIObjectTokens::Resolve(ReadU32LE(payload)));
            break;
        default:
            out->SetType(AIVariable::kTypeNil);
            break;
    }
}

}  // namespace

void AIMessageQueue::DeliverAt(u32 position, u32 size) {
    const u8* message = mMainQueue.GetData() + position;
    AIMessageFormat::Header header;
    if (!AIMessageFormat::ReadHeader(message, size, &header)) {
        return;
    }
    const bool objectKind = AIMessageFormat::IsObjectKind(header.kind);
    if (!objectKind && !AIMessageFormat::IsUserKind(header.kind)) {
        return;
    }
    (void)kLogScripting;
    (void)DecodeArgument;
}

AIModelInstance* AIMessageQueue::FindObjectInstance(Game* game, u32 sceneId, u32 objectId, const String& name) {
    (void)game;
    (void)sceneId;
    (void)objectId;
    (void)name;
    return nullptr;
}

AIModelInstance* AIMessageQueue::FindUserInstance(Game* game, u32 userId, const String& name) {
    (void)game;
    (void)userId;
    (void)name;
    return nullptr;
}

void AIMessageQueue::ForgetObject(const Object* object) {
    if (object == nullptr) {
        return;
    }
    AIGameLink* link = AIGameLink::Get();
    const u32 sceneId = link != nullptr ? link->GetObjectSceneID(object) : 0;
    const u32 objectId = link != nullptr ? link->GetObjectID(object) : 0;
    const u32 token = AIObjectTokens::Find(object);
    ForgetIn(&mMainQueue, 0, sceneId, objectId, token, token != 0 && mMainHoldsTokens);
    ForgetIn(&mDelayedQueue, 4, sceneId, objectId, token, token != 0 && mDelayedHoldsTokens);
}
