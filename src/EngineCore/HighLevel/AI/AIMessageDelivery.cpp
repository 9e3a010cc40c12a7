// AIMessageQueue: delivery of messages to AI model instances, and the
// operations that need the world (targets, objects, users).

#include <cstring>

#include "EngineCore/HighLevel/AI/AIController.h"
#include "EngineCore/HighLevel/AI/AILinks.h"
#include "EngineCore/HighLevel/AI/AIMessageFormat.h"
#include "EngineCore/HighLevel/AI/AIMessageQueue.h"
#include "EngineCore/HighLevel/AI/AIModel.h"
#include "EngineCore/HighLevel/AI/AIModelInstance.h"
#include "EngineCore/HighLevel/AI/AIObjectTokens.h"
#include "EngineCore/HighLevel/Game/GamePlayer.h"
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
            const u32 textLength = length != 0 ? static_cast<u32>(strnlen(text, length)) : 0;
            if (textLength < length) {
                WrappedString value(text);
                out->SetString(value.Get());
            } else {
                // No NUL inside: copy the bytes.
                String value;
                value.AppendBytes(textLength, text);
                out->SetString(value);
            }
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

// The instance's variable of that declared name, or null.
AIVariable* FindInstanceVariable(AIModelInstance* instance, const char* name) {
    const AIModel* model = instance->GetModel();
    if (model == nullptr) {
        return nullptr;
    }
    WrappedString key(name);
    const i32 index = model->FindVariable(key.Get());
    AIVariableArray& variables = instance->GetVariables();
    return index >= 0 && static_cast<u32>(index) < variables.GetCount() ? &variables[static_cast<u32>(index)] : nullptr;
}

// The controller's first instance of the model of that short name, when it
// is enabled.
AIModelInstance* FindEnabledInstance(const AIController* controller, const String& name) {
    if (controller == nullptr) {
        return nullptr;
    }
    const u32 length = name.GetLength();
    for (u32 i = 0; i < controller->GetInstanceCount(); ++i) {
        AIModelInstance* instance = controller->GetInstanceAt(i);
        const AIModel* model = instance != nullptr ? instance->GetModel() : nullptr;
        if (model == nullptr) {
            continue;
        }
        const String& shortName = model->GetShortName();
        if (shortName.GetLength() == length &&
            (length == 0 || std::memcmp(shortName.GetBuffer(), name.GetBuffer(), length) == 0)) {
            return instance->IsEnabled() ? instance : nullptr;
        }
    }
    return nullptr;
}

}  // namespace

void AIMessageQueue::DeliverAt(u32 position, u32 size) {
    const u8* message = mMainQueue.GetData() + position;
    AIMessageFormat::Header header;
    if (!AIMessageFormat::ReadHeader(message, size, &header)) {
        return;
    }
    const bool objectKind = AIMessageFormat::IsObjectKind(header.kind);
    const u8 base = header.kind & static_cast<u8>(~0x10);
    if ((!objectKind && !AIMessageFormat::IsUserKind(header.kind)) ||
        (base != kAIMessageObjectEvent && base != kAIMessageObjectState && base != kAIMessageObjectVariable) ||
        header.argumentCount < 1 || header.firstArgument >= header.total ||
        message[header.firstArgument] != kAIArgString) {
        return;
    }
    // The model's short name, up to its NUL.
    const char* modelText = reinterpret_cast<const char*>(message + header.nameOffset);
    if (header.nameLength != 0 && strnlen(modelText, header.nameLength) == header.nameLength) {
        return;  // no NUL inside: names no model
    }
    WrappedString model(header.nameLength != 0 ? modelText : nullptr);
    Game* game = Kernel::GetInstance()->GetCurrentGame();
    AIModelInstance* instance = objectKind ? FindObjectInstance(game, header.id1, header.id2, model.Get())
                                           : FindUserInstance(game, header.id1, model.Get());
    if (instance == nullptr) {
        return;
    }

    // The handler, state or variable name: the first (string) argument.
    u32 at = header.firstArgument;
    const u32 next = AIMessageFormat::SkipArgument(message, at, header.total);
    if (next == 0) {
        return;
    }
    const u32 nameLength = ReadU32LE(message + at + 1);
    const char* nameText = reinterpret_cast<const char*>(message + at + 5);
    const u32 textLength = nameLength != 0 ? static_cast<u32>(strnlen(nameText, nameLength)) : 0;
    if (textLength >= kNameBufferSize) {
        Log::WarningF(kLogScripting, "AI message name too long (%u characters, max %u), not delivered", textLength,
                      kNameBufferSize - 1);
        return;
    }
    const u32 level = static_cast<u32>(mFlushDepth);
    char* name = mNameBuffers[level];
    std::memcpy(name, nameText, textLength);
    name[textLength] = '\0';
    at = next;

    if (base == kAIMessageObjectEvent) {
        AIVariable* slots = mArgumentSlots[level];
        u32 count = 0;
        for (u32 i = 1; i < header.argumentCount; ++i) {
            const u32 after = AIMessageFormat::SkipArgument(message, at, header.total);
            if (after == 0) {
                break;
            }
            DecodeArgument(message, at, &slots[count++]);
            at = after;
        }
        instance->CallHandler(name, count, slots);
    } else if (base == kAIMessageObjectState) {
        instance->ChangeState(name);
    } else if (header.argumentCount >= 2 && AIMessageFormat::SkipArgument(message, at, header.total) != 0) {
        AIVariable* variable = FindInstanceVariable(instance, name);
        const u8 tag = message[at];
        // Peers set the value by its tag; nil leaves the variable.
        if (variable != nullptr && tag != kAIArgNil && tag <= AIMessageFormat::kMaxTag) {
            DecodeArgument(message, at, variable);
        }
    }
}

// ---- targets ----

namespace {

// The ids a message to the target carries; false for a target of the wrong
// kind (scenes are addressed by id).
bool TargetIds(const void* target, u8 kind, u32* id1, u32* id2) {
    *id1 = 0;
    *id2 = 0;
    if (target == nullptr) {
        return false;
    }
    if (AIMessageFormat::IsObjectKind(kind)) {
        const Object* object = static_cast<const Object*>(target);
        AIGameLink* link = AIGameLink::Get();
        if (link != nullptr) {
            *id1 = link->GetObjectSceneID(object);
            *id2 = link->GetObjectID(object);
        }
        return true;
    }
    if (AIMessageFormat::IsUserKind(kind)) {
        *id1 = static_cast<const GamePlayer*>(target)->id;
        return true;
    }
    return false;
}

}  // namespace

u32 AIMessageQueue::PostToTarget(const void* target, const char* modelName, u8 kind, bool delayed, float delay) {
    u32 id1;
    u32 id2;
    if (!TargetIds(target, kind, &id1, &id2)) {
        Log::ErrorF(kLogScripting, "AI message of kind %u without a valid target, not queued", kind);
        ConsumeArguments();
        return 0;
    }
    return delayed ? PostDelayedMessageToIds(kind, id1, id2, modelName, delay)
                   : PostMessageToIds(kind, id1, id2, modelName);
}

u32 AIMessageQueue::PostMessage(const void* target, const char* modelName, u8 kind) {
    return PostToTarget(target, modelName, kind, false, 0.0f);
}

u32 AIMessageQueue::PostDelayedMessage(const void* target, const char* modelName, u8 kind, float delay) {
    return PostToTarget(target, modelName, kind, true, delay);
}

AIModelInstance* AIMessageQueue::FindObjectInstance(Game* game, u32 sceneId, u32 objectId, const String& name) {
    AIGameLink* link = AIGameLink::Get();
    if (objectId == 0 || game == nullptr || link == nullptr) {
        return nullptr;
    }
    const Object* object = link->FindObject(objectId, sceneId);
    if (object == nullptr) {
        return nullptr;
    }
    const u32 controllers = link->GetObjectControllerFlags(object);
    const bool active = (link->GetObjectUpdateFlags(object) & kObjectActive) != 0;
    if ((!active && (controllers & kControllerReceivesWhileInactive) == 0) || (controllers & kControllerAI) == 0) {
        return nullptr;
    }
    return FindEnabledInstance(link->GetObjectAIController(object), name);
}

AIModelInstance* AIMessageQueue::FindUserInstance(Game* game, u32 userId, const String& name) {
    AIGameLink* link = AIGameLink::Get();
    const GamePlayer* user = game != nullptr && link != nullptr ? link->FindUser(game, userId) : nullptr;
    return user != nullptr ? FindEnabledInstance(user->GetAIController(), name) : nullptr;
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
