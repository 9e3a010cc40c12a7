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
#include "EngineCore/Kernel/Kernel.h"
#include "EngineCore/LowLevel/Core/Base/Convert.h"
#include "EngineCore/LowLevel/Core/Base/Log.h"
#include "EngineCore/LowLevel/Core/Text/String.h"

namespace {

constexpr u32 kLogScripting = 5;

// Sets out to a string argument's text: its length bytes up to the first
// NUL. A variable that holds that text already is left as it is.
[[gnu::noinline]] void SetTextArgument(AIVariable* out, const char* text, u32 length) {
    const u32 textLength = length != 0 ? static_cast<u32>(strnlen(text, length)) : 0;
    if (out->type == AIVariable::kTypeString &&
        (textLength == 0 ? out->a == 0
                         : out->a == textLength + 1 && std::memcmp(out->string, text, textLength) == 0)) {
        return;
    }
    if (textLength < length) {
        WrappedString value(text);
        out->SetString(value.Get());
    } else {
        // No NUL inside: copy the bytes.
        String value;
        value.AppendBytes(textLength, text);
        out->SetString(value);
    }
}

// Decodes the argument whose tag is at `at` into a variable. Returns the
// offset after it, or 0 (the variable untouched) when the tag is unknown or
// the argument passes `end`. Inline in the delivery loop: numbers, booleans
// and the text a slot already holds cost no call.
inline u32 DecodeArgument(const u8* message, u32 at, u32 end, AIVariable* out) {
    if (at >= end) {
        return 0;
    }
    const u32 left = end - at - 1;  // payload bytes available
    const u8* payload = message + at + 1;
    switch (message[at]) {
        case kAIArgFloat:
            if (left < 4) {
                return 0;
            }
            if (out->type != AIVariable::kTypeNumber) {
                out->SetType(AIVariable::kTypeNumber);
            }
            out->a = ReadU32LE(payload);
            return at + 5;
        case kAIArgBoolean:
            if (left < 1) {
                return 0;
            }
            if (out->type != AIVariable::kTypeBoolean) {
                out->SetType(AIVariable::kTypeBoolean);
            }
            out->a = payload[0] != 0 ? 1u : 0u;
            return at + 2;
        case kAIArgString: {
            if (left < 4) {
                return 0;
            }
            const u32 length = ReadU32LE(payload);
            if (length > left - 4) {
                return 0;
            }
            const char* text = reinterpret_cast<const char*>(payload + 4);
            // Slots keep their last value: the same text again costs no
            // allocation. Slot texts hold no NUL inside, so equal bytes up
            // to a final NUL mean equal texts.
            if (!(length != 0 && out->type == AIVariable::kTypeString && out->a == length &&
                  text[length - 1] == '\0' && AIMessageFormat::BytesEqual(out->string, text, length - 1))) {
                SetTextArgument(out, text, length);
            }
            return at + 5 + length;
        }
        case kAIArgNil:
            out->SetType(AIVariable::kTypeNil);
            return at + 1;
        case kAIArgI8:
            if (left < 1) {
                return 0;
            }
            out->SetNumber(static_cast<float>(static_cast<i8>(payload[0])));
            return at + 2;
        case kAIArgU8:
            if (left < 1) {
                return 0;
            }
            out->SetNumber(static_cast<float>(payload[0]));
            return at + 2;
        case kAIArgI16:
            if (left < 2) {
                return 0;
            }
            out->SetNumber(static_cast<float>(static_cast<i16>(ReadU16LE(payload))));
            return at + 3;
        case kAIArgU16:
            if (left < 2) {
                return 0;
            }
            out->SetNumber(static_cast<float>(ReadU16LE(payload)));
            return at + 3;
        case kAIArgI32:
            if (left < 4) {
                return 0;
            }
            out->SetNumber(static_cast<float>(static_cast<i32>(ReadU32LE(payload))));
            return at + 5;
        case kAIArgU32:
            if (left < 4) {
                return 0;
            }
            out->SetNumber(static_cast<float>(ReadU32LE(payload)));
            return at + 5;
        case kAIArgObject:
            if (left < 4) {
                return 0;
            }
            out->SetObject(AIObjectTokens::Resolve(ReadU32LE(payload)));
            return at + 5;
        default:
            return 0;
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

// The controller's first instance of the model whose short name is the
// text of name[0..length) up to its first NUL (length 0: no name), when it
// is enabled. Short names hold no NUL but their last, so equal bytes up to
// and with that NUL say the same without measuring the text first.
[[gnu::always_inline]] inline AIModelInstance* FindEnabledInstance(const AIController* controller, const char* name,
                                                                   u32 length) {
    if (controller == nullptr) {
        return nullptr;
    }
    const u32 count = controller->GetInstanceCount();
    for (u32 i = 0; i < count; ++i) {
        AIModelInstance* instance = controller->GetInstanceAt(i);
        const AIModel* model = instance != nullptr ? instance->GetModel() : nullptr;
        if (model == nullptr) {
            continue;
        }
        const String& shortName = model->GetShortName();
        const u32 shortLength = shortName.GetLength();
        if (shortLength == 0
                ? length == 0
                : shortLength <= length && AIMessageFormat::BytesEqual(shortName.GetBuffer(), name, shortLength)) {
            return instance->IsEnabled() ? instance : nullptr;
        }
    }
    return nullptr;
}

}  // namespace

[[gnu::always_inline]] inline AIModelInstance* AIMessageQueue::FindObjectInstanceByName(Game* game, u32 sceneId,
                                                                                        u32 objectId, const char* name,
                                                                                        u32 length) {
    AIGameLink* link = AIGameLink::Get();
    if (objectId == 0 || game == nullptr || link == nullptr) {
        return nullptr;
    }
    const Object* object = link->FindObject(objectId, sceneId);
    if (object == nullptr) {
        return nullptr;
    }
    const AIGameLink::ObjectReceiver receiver = link->GetObjectReceiver(object);
    const u32 controllers = receiver.controllerFlags;
    if ((controllers & kControllerAI) == 0 ||
        ((controllers & kControllerReceivesWhileInactive) == 0 && (receiver.updateFlags & kObjectActive) == 0)) {
        return nullptr;
    }
    return FindEnabledInstance(receiver.controller, name, length);
}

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
    // The model's short name is the field's text up to its first NUL; a
    // field without a NUL names no model.
    const char* modelText = reinterpret_cast<const char*>(message + header.nameOffset);
    const u32 modelLength = header.nameLength;
    Game* game = Kernel::GetInstance()->GetCurrentGame();
    AIModelInstance* instance = objectKind
                                    ? FindObjectInstanceByName(game, header.id1, header.id2, modelText, modelLength)
                                    : FindUserInstanceByName(game, header.id1, modelText, modelLength);
    if (instance == nullptr) {
        return;
    }

    // The handler, state or variable name: the first argument, a string
    // (its tag checked above).
    u32 at = header.firstArgument;
    if (header.total - at < 5) {
        return;
    }
    const u32 nameLength = ReadU32LE(message + at + 1);
    if (nameLength > header.total - at - 5) {
        return;
    }
    const u32 next = at + 5 + nameLength;
    const char* nameText = reinterpret_cast<const char*>(message + at + 5);
    const u32 level = static_cast<u32>(mFlushDepth);
    char* name = mNameBuffers[level];
    if (nameLength != 0 && nameLength <= kNameBufferSize && nameText[nameLength - 1] == '\0') {
        // Fits with its NUL: the text up to the first NUL is the name. The
        // level's buffer often holds it already; leaving it unwritten spares
        // the handler lookup's wide read a wait on fresh narrow stores.
        if (!AIMessageFormat::BytesEqual(name, nameText, nameLength)) {
            AIMessageFormat::CopyBytes(reinterpret_cast<u8*>(name), nameText, nameLength);
        }
    } else {
        const u32 textLength = nameLength != 0 ? static_cast<u32>(strnlen(nameText, nameLength)) : 0;
        if (textLength >= kNameBufferSize) {
            Log::WarningF(kLogScripting, "AI message name too long (%u characters, max %u), not delivered", textLength,
                          kNameBufferSize - 1);
            return;
        }
        std::memcpy(name, nameText, textLength);
        name[textLength] = '\0';
    }
    at = next;

    if (base == kAIMessageObjectEvent) {
        AIVariable* slots = mArgumentSlots[level];
        u32 count = 0;
        for (u32 i = 1; i < header.argumentCount; ++i) {
            const u32 after = DecodeArgument(message, at, header.total, &slots[count]);
            if (after == 0) {
                break;
            }
            ++count;
            at = after;
        }
        instance->CallHandler(name, count, slots);
    } else if (base == kAIMessageObjectState) {
        instance->ChangeState(name);
    } else if (header.argumentCount >= 2 && AIMessageFormat::SkipArgument(message, at, header.total) != 0) {
        // Peers set the value by its tag; nil leaves the variable.
        AIVariable* variable = FindInstanceVariable(instance, name);
        if (variable != nullptr && message[at] != kAIArgNil) {
            DecodeArgument(message, at, header.total, variable);
        }
    }
}

AIModelInstance* AIMessageQueue::FindObjectInstance(Game* game, u32 sceneId, u32 objectId, const String& name) {
    return FindObjectInstanceByName(game, sceneId, objectId, name.GetBuffer(), name.GetLength());
}

AIModelInstance* AIMessageQueue::FindUserInstance(Game* game, u32 userId, const String& name) {
    return FindUserInstanceByName(game, userId, name.GetBuffer(), name.GetLength());
}

AIModelInstance* AIMessageQueue::FindUserInstanceByName(Game* game, u32 userId, const char* name, u32 length) {
    AIGameLink* link = AIGameLink::Get();
    const GamePlayer* user = game != nullptr && link != nullptr ? link->FindUser(game, userId) : nullptr;
    return user != nullptr ? FindEnabledInstance(link->GetUserAIController(user), name, length) : nullptr;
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
