// The object family: identity, kind, hierarchy and state flags of scene
// objects, events to their AI models, their models, variables and banks.
// The transforms and bounds functions are written elsewhere.
//
// Sections: helpers; identity and kind; hierarchy; state flags; native
// pointers; events; AI models and variables; banks.

#include <cstdio>
#include <cstring>

#include "EngineCore/HighLevel/AI/AIController.h"
#include "EngineCore/HighLevel/AI/AIMessageQueue.h"
#include "EngineCore/HighLevel/AI/AIModel.h"
#include "EngineCore/HighLevel/AI/AIModelInstance.h"
#include "EngineCore/HighLevel/AI/AIModelManager.h"
#include "EngineCore/HighLevel/AI/AIObjectTokens.h"
#include "EngineCore/HighLevel/AI/AIVariable.h"
#include "EngineCore/HighLevel/AI/API/ScriptAPIArguments.h"
#include "EngineCore/HighLevel/AI/API/ScriptAPIUserOperations.h"
#include "EngineCore/HighLevel/AI/ScriptAPIFunctions.h"
#include "EngineCore/HighLevel/Animation/AnimBank.h"
#include "EngineCore/HighLevel/Game/Game.h"
#include "EngineCore/HighLevel/Animation/AnimController.h"
#include "EngineCore/HighLevel/Object/Object.h"
#include "EngineCore/HighLevel/Object/ObjectAttributes/ObjectGroupAttributes.h"
#include "EngineCore/HighLevel/Object/ObjectAttributes/ObjectShapeAttributes.h"
#include "EngineCore/HighLevel/Object/ObjectModel.h"
#include "EngineCore/HighLevel/Sound/SoundBank.h"
#include "EngineCore/HighLevel/Sound/SoundController.h"
#include "EngineCore/Kernel/Kernel.h"
#include "EngineCore/Kernel/ResourceFactory.h"
#include "EngineCore/LowLevel/Core/Base/Log.h"
#include "EngineCore/LowLevel/Core/Files/CRC32.h"
#include "EngineCore/LowLevel/Graphics/GFXMeshInstance.h"
#include "EngineCore/LowLevel/Graphics/GFXSkeleton.h"
#include "EngineCore/LowLevel/Graphics/GFXSkeletonPose.h"

using ScriptAPI::BadArgument;
using ScriptAPI::Slot;

namespace {

// [SECTION] helpers

constexpr u32 kLogScripting = 5;
// The message kind under which both sendEvent and postEvent queue their messages; the delay is the
// only other thing that sets the two apart in the queue.
constexpr u8 kMessageObjectEvent = 1;
// Size of the argument array that sendEventImmediate keeps on the stack. The warning text there
// spells out the number 64, so change both together.
constexpr u32 kMaxImmediateArguments = 64;
// Set when the object is left out of debug lists.
constexpr u32 kStateNotDebugListed = 0x800;

// The way nearly all functions here read their target. A null result means that there is no object
// to work on, and the callers then answer with their default or do nothing.
Object* ObjectArgument(const ScriptAPIArguments& args, u32 index) {
    return args.ObjectOf<Object>(index, AIModelManager::kHandleObject);
}

// Nil names no object and is not a bad argument.
Object* OptionalObject(const ScriptAPIArguments& args, u32 index) {
    // A bad handle also ends as null, so a caller cannot tell it from nil by the result alone.
    return args.IsNil(index) ? nullptr : ObjectArgument(args, index);
}

// The entry of an object handle, whose object may be null (a dead entry);
// null for native values and handles of other kinds or naming no entry.
const HandleEntry* ObjectEntry(const OVXX::AIVariable& value) {
    // A value whose text pointer is set is a native one, and it is turned away before the handle
    // table is asked.
    const AIModelManager* manager = value.text == nullptr ? AIModelManager::GetCurrent() : nullptr;
    const HandleEntry* entry = manager != nullptr ? manager->ResolveHandle(value) : nullptr;
    // The kind is masked before the comparison because entry->kind can hold other bits beside it.
    if (entry == nullptr || (entry->kind & AIModelManager::kHandleKindMask) != AIModelManager::kHandleObject) {
        return nullptr;
    }
    return entry;
}

// Name match: same length and bytes; no text matches nothing.
bool SameName(const String& name, const char* text) {
    if (text == nullptr) {
        return false;
    }
    const size_t length = std::strlen(text);
    // Comparing lengths first rules out mere prefixes, so "Door" does not match "DoorBig", and it
    // keeps memcmp inside both texts.
    return name.GetTextLength() == length && std::memcmp(name.GetText(), text, length) == 0;
}

// The object's first instance whose model short name is the text.
AIModelInstance* FindInstance(const Object* object, const char* shortName) {
    const AIController* controller = object->GetAIController();
    if (controller == nullptr || shortName == nullptr) {
        return nullptr;
    }
    // An empty slot or an instance without a model is skipped and does not end the search. If two
    // instances share a short name, the one with the lower index wins.
    for (u32 i = 0; i < controller->GetInstanceCount(); ++i) {
        AIModelInstance* instance = controller->GetInstanceAt(i);
        const AIModel* model = instance != nullptr ? instance->GetModel() : nullptr;
        if (model != nullptr && SameName(model->GetShortName(), shortName)) {
            return instance;
        }
    }
    return nullptr;
}

// Works in two steps: the model maps the variable's name to an index, and the instance holds the
// value at that same index. The result points into the instance's own array, so use it at once and
// do not keep it across anything that could remove the model.
AIVariable* FindVariable(const Object* object, const char* modelName, const char* variableName) {
    AIModelInstance* instance = FindInstance(object, modelName);
    if (instance == nullptr || instance->GetModel() == nullptr || variableName == nullptr) {
        return nullptr;
    }
    const i32 index = instance->GetModel()->FindVariable(WrappedString(variableName).Get());
    AIVariableArray& variables = instance->GetVariables();
    // The model's index is checked against the instance's array, which may be shorter: index 3
    // with 3 variables gives null. The test for a negative index must come before the cast, which
    // would turn -1 into a huge number.
    return index >= 0 && static_cast<u32>(index) < variables.GetCount() ? &variables[static_cast<u32>(index)] : nullptr;
}

// A bare name is looked up under the running model's package folders.
Resource* FetchResource(i32 type, const char* name) {
    ResourceFactory* factory = ResourceFactory::GetInstance();
    if (factory == nullptr) {
        return nullptr;
    }
    const AIModelInstance* running = AIModelInstance::GetRunning();
    String resolved;
    // With no script running the name is resolved against a null model, so there are no package
    // folders to look under.
    AIModel::ResolveResourceName(resolved, WrappedString(name).Get(),
                                 running != nullptr ? running->GetModel() : nullptr);
    // The caller owns the returned reference and must release it, as SetBank and addAIModel do.
    return factory->GetResource(type, resolved);
}

// The skeleton of the parent's skinned shape, or null.
const GFXSkeleton* ParentSkeleton(const Object* object) {
    // The parent pointer counts only while kStateHasParent is set; getParent and setParent go by
    // the same flag.
    if ((object->GetStateFlags() & Object::kStateHasParent) == 0 || object->GetParent() == nullptr) {
        return nullptr;
    }
    // GetAttributes gives a general type, and the cast relies on the shape kind asked for here.
    // From this point on, a gap at any link (shape, mesh instance, pose) ends as null.
    const auto* shape =
        static_cast<const ObjectShapeAttributes*>(object->GetParent()->GetAttributes(Object::kAttributeShape));
    const GFXMeshInstance* instance = shape != nullptr ? shape->GetMeshInstance() : nullptr;
    const GFXSkeletonPose* pose = instance != nullptr ? instance->GetSkeletonPose() : nullptr;
    return pose != nullptr ? pose->GetSkeleton() : nullptr;
}

// Queues handler(tail values) for the object's model: sendEvent and
// postEvent. prefix starts the log lines ("" or "object.sendEvent: ").
void QueueObjectEvent(const ScriptAPIArguments& args, Object* object, u32 modelIndex, bool delayed, float delay,
                      const char* prefix) {
    Game* game = Kernel::GetInstance()->GetCurrentGame();
    AIMessageQueue* queue = game != nullptr ? game->GetAIMessageQueue() : nullptr;
    // Must come before the first push, as there is nothing to hold the arguments otherwise.
    if (queue == nullptr) {
        return;
    }
    // modelIndex is where the model name stands, with the handler name right after it and the
    // handler's values from there on. sendEvent passes 1 (object, model, handler, values);
    // postEvent passes 2, because its delay comes before the model.
    const char* model = args.Text(modelIndex);
    // The handler name travels as the first pushed argument, ahead of the values, so the order of
    // the pushes is part of the message's form.
    queue->PushStringArgument(args.Text(modelIndex + 1));
    for (u32 i = modelIndex + 2; i < args.GetCount(); ++i) {
        const OVXX::AIVariable& value = args.Get(i);
        switch (value.type) {
            case OVXX::AIVariable::kTypeNil:
                // Nil is sent as a null object, the same way sendEventImmediate passes it, so a
                // handler cannot tell the two apart.
                queue->PushObjectArgument(nullptr);
                break;
            case OVXX::AIVariable::kTypeNumber:
                queue->PushNumberArgument(value.GetNumber());
                break;
            case OVXX::AIVariable::kTypeString:
                queue->PushStringArgument(value.ToString());
                break;
            case OVXX::AIVariable::kTypeBoolean:
                queue->PushBooleanArgument(value.GetBoolean() ? 1 : 0);
                break;
            case OVXX::AIVariable::kTypeHandle:
                if (const HandleEntry* entry = ObjectEntry(value)) {
                    // A handle whose object has died still has an entry, so it is pushed as null
                    // and keeps its place among the arguments.
                    queue->PushObjectArgument(static_cast<const Object*>(entry->object));
                } else {
                    // A refused value is logged and skipped, not replaced, so later ones move up:
                    // the values 5, a scene handle and "x" arrive as 5 and "x".
                    Log::ErrorF(kLogScripting, "%sUnsupported handle argument type : only use object handles", prefix);
                }
                break;
            default:
                Log::ErrorF(kLogScripting, "%sUnsupported argument : please contact support (because it should be)",
                            prefix);
                break;
        }
    }
    // Posting comes last, after all the pushes. A return added between the first push and this
    // point would leave pushed arguments in the queue without their message.
    if (delayed) {
        queue->PostDelayedMessage(object, model != nullptr ? model : "", kMessageObjectEvent, delay);
    } else {
        queue->PostMessage(object, model != nullptr ? model : "", kMessageObjectEvent);
    }
}

// Fills a controller from a bank: "" or no text removes the controller.
template <class Controller, class Bank>
bool SetBank(const ScriptAPIArguments& args, Object* object, Controller* (Object::*create)(),
             void (Object::*destroy)(), void (Controller::*give)(Bank*)) {
    // Read with plain Text first, because empty or absent text is a valid request here, namely to
    // remove the controller. Only a real name goes on to the stricter SafeName below.
    const char* name = args.Text(1);
    if (name == nullptr || name[0] == '\0') {
        (object->*destroy)();
        // Removal answers true without asking whether there was a controller to remove.
        return true;
    }
    name = args.SafeName(1);
    if (name == nullptr) {
        return false;
    }
    Controller* controller = (object->*create)();
    if (controller == nullptr) {
        return false;
    }
    Resource* resource = FetchResource(Bank::kType, name);
    // Without a bank the object is left without a controller. This also takes away one it had
    // before the call, since create is called before the bank is known to exist.
    if (resource == nullptr) {
        (object->*destroy)();
        return false;
    }
    (controller->*give)(static_cast<Bank*>(resource));
    // Gives back the reference from FetchResource, and only after the controller has been handed
    // the bank.
    resource->Release();
    return true;
}

}  // namespace

// [SECTION] identity and kind

i32 AIAPI::object::getIDString(i32 argc, const OVXX::AIVariable* arguments, OVXX::AIVariable* results) {
    ScriptAPIArguments args(Slot::object_getIDString, argc, arguments);
    ScriptAPIResults out(results);
    const Object* object = ObjectArgument(args, 0);
    char digits[16];
    // An id of 0x2A gives "0000002a": eight lower-case digits with leading zeros, 9 bytes with the
    // terminator. Without an object the text is "00000000", so the result is a string in any case.
    std::snprintf(digits, sizeof digits, "%08x", object != nullptr ? object->GetID() : 0u);
    out.Text(digits);
    return out.Done();
}

i32 AIAPI::object::isEqualTo(i32 argc, const OVXX::AIVariable* arguments, OVXX::AIVariable* results) {
    ScriptAPIArguments args(Slot::object_isEqualTo, argc, arguments);
    ScriptAPIResults out(results);
    // Compares the objects, not the handles, so two different handles to one object are equal. Two
    // nils are equal too, which is why nil is allowed for both arguments.
    out.Boolean(OptionalObject(args, 0) == OptionalObject(args, 1));
    return out.Done();
}

i32 AIAPI::object::isKindOf(i32 argc, const OVXX::AIVariable* arguments, OVXX::AIVariable* results) {
    ScriptAPIArguments args(Slot::object_isKindOf, argc, arguments);
    ScriptAPIResults out(results);
    const Object* object = ObjectArgument(args, 0);
    bool kind = false;
    if (object != nullptr) {
        const u32 mask = args.Unsigned(1);
        // A mask of 0 asks whether the object has no kind at all; otherwise one shared bit is
        // enough. With kinds 0x6, mask 0x3 gives true (bit 0x2 is shared), while masks 0x1 and 0
        // give false.
        kind = mask == 0 ? object->GetAttributeKinds() == 0 : (object->GetAttributeKinds() & mask) != 0;
    }
    out.Boolean(kind);
    return out.Done();
}

i32 AIAPI::object::hasController(i32 argc, const OVXX::AIVariable* arguments, OVXX::AIVariable* results) {
    ScriptAPIArguments args(Slot::object_hasController, argc, arguments);
    ScriptAPIResults out(results);
    const Object* object = ObjectArgument(args, 0);
    // Indexed by the controller type that the script passes: 0 means any of the five, 1 to 5 one
    // each. The order is thus part of the script interface; note that dynamics (3) comes before
    // navigation (4).
    static constexpr u32 kMasks[] = {
        Object::kControllerAI | Object::kControllerAnimation | Object::kControllerNavigation |
            Object::kControllerDynamics | Object::kControllerSound,
        Object::kControllerAI,
        Object::kControllerAnimation,
        Object::kControllerDynamics,
        Object::kControllerNavigation,
        Object::kControllerSound,
    };
    const u32 type = args.Unsigned(1);
    // The bound of 6 is the length of kMasks and has to grow with it. It must be tested before the
    // table is read, since the type comes straight from the script.
    out.Boolean(object != nullptr && type < 6 && (object->GetControllerFlags() & kMasks[type]) != 0);
    return out.Done();
}

i32 AIAPI::object::getScene(i32 argc, const OVXX::AIVariable* arguments, OVXX::AIVariable* results) {
    ScriptAPIArguments args(Slot::object_getScene, argc, arguments);
    ScriptAPIResults out(results);
    const Object* object = ObjectArgument(args, 0);
    AIModelManager* manager = object != nullptr ? AIModelManager::GetCurrent() : nullptr;
    // Covers both a bad object and the lack of a current manager, either of which gives nil.
    if (manager == nullptr) {
        out.Nil();
    } else {
        // In no scene: a handle whose entry names nothing.
        const i32 handle = manager->CreateHandle(AIModelManager::kHandleScene, object->GetScene(), false);
        out.Value(OVXX::AIVariable::MakeHandle(static_cast<u32>(handle)));
    }
    return out.Done();
}

i32 AIAPI::object::getModelName(i32 argc, const OVXX::AIVariable* arguments, OVXX::AIVariable* results) {
    ScriptAPIArguments args(Slot::object_getModelName, argc, arguments);
    ScriptAPIResults out(results);
    const Object* object = ObjectArgument(args, 0);
    const ObjectModel* model = object != nullptr ? object->GetModel() : nullptr;
    if (model != nullptr) {
        out.EngineText(model->GetName());
    } else {
        out.Text("");
    }
    return out.Done();
}

// [SECTION] hierarchy

i32 AIAPI::object::getParent(i32 argc, const OVXX::AIVariable* arguments, OVXX::AIVariable* results) {
    ScriptAPIArguments args(Slot::object_getParent, argc, arguments);
    ScriptAPIResults out(results);
    const Object* object = ObjectArgument(args, 0);
    // The flag decides, not the pointer: without it the object counts as having no parent,
    // whatever GetParent would return.
    Object* parent = object != nullptr && (object->GetStateFlags() & Object::kStateHasParent) != 0
                         ? object->GetParent()
                         : nullptr;
    out.Handle(AIModelManager::kHandleObject, parent);
    return out.Done();
}

// Moves the object in two steps, first out of the old parent's group, then into the new one's. Nil
// as the new parent stops after the first step and so makes the object a root.
i32 AIAPI::object::setParent(i32 argc, const OVXX::AIVariable* arguments, OVXX::AIVariable*) {
    ScriptAPIArguments args(Slot::object_setParent, argc, arguments);
    Object* object = ObjectArgument(args, 0);
    if (object == nullptr) {
        return 0;
    }
    Object* parent = OptionalObject(args, 1);
    const bool keep = args.Boolean(2);
    // Held across the move: the old parent link may be its only reference.
    object->AddRef();
    if ((object->GetStateFlags() & Object::kStateHasParent) != 0 && object->GetParent() != nullptr) {
        Object* old = object->GetParent();
        // The old parent is held as well, because it is still used after losing its child, when
        // its group may have to be destroyed.
        old->AddRef();
        ObjectGroupAttributes* group = old->GetGroupAttributes();
        if (group != nullptr) {
            group->RemoveChild(object, true);
            // A group exists only for its children, so the last one to leave takes it along. The
            // group pointer is dead after this and is not used again.
            if (group->GetChildCount() == 0) {
                old->DestroyGroupAttributes();
            }
        }
        old->Release();
    }
    // An object cannot go under itself or under one of its own descendants, as that would close a
    // loop in the hierarchy. If A is the parent of B, setParent(A, B) fails the ancestor test. The
    // detaching above has been done by then, so a refused parent leaves the object without one.
    if (parent != nullptr && parent != object && !object->IsAncestorOf(parent)) {
        ObjectGroupAttributes* group = parent->GetGroupAttributes();
        // A parent that has had no children yet gets its group on demand. If that fails, group
        // stays null and the object remains detached.
        if (group == nullptr && parent->CreateGroupAttributes()) {
            group = parent->GetGroupAttributes();
        }
        if (group != nullptr) {
            group->AddChild(object, keep, -1);
        }
    }
    // Done after a move, a plain detach and a refused parent alike, and before the release below,
    // while the object is certain to exist.
    Object::InvalidateHierarchy(object, true, true);
    object->Release();
    return 0;
}

i32 AIAPI::object::getChildCount(i32 argc, const OVXX::AIVariable* arguments, OVXX::AIVariable* results) {
    ScriptAPIArguments args(Slot::object_getChildCount, argc, arguments);
    ScriptAPIResults out(results);
    const Object* object = ObjectArgument(args, 0);
    const ObjectGroupAttributes* group = object != nullptr ? object->GetGroupAttributes() : nullptr;
    out.Unsigned(group != nullptr ? group->GetChildCount() : 0);
    return out.Done();
}

i32 AIAPI::object::getChildAt(i32 argc, const OVXX::AIVariable* arguments, OVXX::AIVariable* results) {
    ScriptAPIArguments args(Slot::object_getChildAt, argc, arguments);
    ScriptAPIResults out(results);
    const Object* object = ObjectArgument(args, 0);
    const ObjectGroupAttributes* group = object != nullptr ? object->GetGroupAttributes() : nullptr;
    // The index is not checked on this side; GetChildAt receives it as the script gave it.
    out.Handle(AIModelManager::kHandleObject, group != nullptr ? group->GetChildAt(args.Unsigned(1)) : nullptr);
    return out.Done();
}

i32 AIAPI::object::setParentJoint(i32 argc, const OVXX::AIVariable* arguments, OVXX::AIVariable* results) {
    ScriptAPIArguments args(Slot::object_setParentJoint, argc, arguments);
    ScriptAPIResults out(results);
    Object* object = ObjectArgument(args, 0);
    const GFXSkeleton* skeleton = object != nullptr ? ParentSkeleton(object) : nullptr;
    bool ok = false;
    if (skeleton != nullptr) {
        // Joints are found by the CRC32 of their name. The object stores this key and not the
        // index that FindJoint returns, so the skeleton lookup here serves only to prove that the
        // joint exists.
        const u32 key = CRC32::ComputeText(args.Text(1), 0);
        if (skeleton->FindJoint(key) >= 0) {
            // The cast keeps all 32 bits of the key. An unknown joint does not get this far, so
            // the former link stays and the script gets false.
            object->SetParentJoint(static_cast<i32>(key));
            ok = true;
        }
    }
    out.Boolean(ok);
    return out.Done();
}

i32 AIAPI::object::clearParentJoint(i32 argc, const OVXX::AIVariable* arguments, OVXX::AIVariable*) {
    ScriptAPIArguments args(Slot::object_clearParentJoint, argc, arguments);
    if (Object* object = ObjectArgument(args, 0)) {
        // Here -1 stands for no joint, in the same field that setParentJoint fills with a key. No
        // skeleton is needed to clear it.
        object->SetParentJoint(-1);
    }
    return 0;
}

// [SECTION] state flags

namespace {

void SetState(Slot slot, i32 argc, const OVXX::AIVariable* arguments, u32 flag, bool setWhenTrue) {
    ScriptAPIArguments args(slot, argc, arguments);
    if (Object* object = ObjectArgument(args, 0)) {
        // Comparing with setWhenTrue lets one helper serve flags of either sense. setVisible(true)
        // gives true == true and sets kStateVisible, while setCanBeReflected(true) gives true ==
        // false and so clears kStateNoReflection.
        object->SetStateFlag(flag, args.Boolean(1) == setWhenTrue);
    }
}

i32 GetState(Slot slot, i32 argc, const OVXX::AIVariable* arguments, OVXX::AIVariable* results, u32 flag) {
    ScriptAPIArguments args(slot, argc, arguments);
    ScriptAPIResults out(results);
    const Object* object = ObjectArgument(args, 0);
    // Answers true when the flag is clear, so it suits only flags with a negative sense such as
    // kStateNotDebugListed. A flag like kStateVisible would come out inverted. Without an object
    // the answer is false.
    out.Boolean(object != nullptr && (object->GetStateFlags() & flag) == 0);
    return out.Done();
}

// Both numbers finite, or nothing stored.
bool TwoFinite(const ScriptAPIArguments& args, float* first, float* second) {
    // Argument 2 is not looked at when argument 1 fails. first may have been written by then, so
    // callers pass locals and touch the object only on true.
    return args.FiniteNumber(1, first) && args.FiniteNumber(2, second);
}

}  // namespace

i32 AIAPI::object::enableDistanceClipping(i32 argc, const OVXX::AIVariable* arguments, OVXX::AIVariable*) {
    SetState(Slot::object_enableDistanceClipping, argc, arguments, Object::kStateDistanceFade, true);
    return 0;
}

i32 AIAPI::object::setDistanceClippingThresholds(i32 argc, const OVXX::AIVariable* arguments, OVXX::AIVariable*) {
    ScriptAPIArguments args(Slot::object_setDistanceClippingThresholds, argc, arguments);
    Object* object = ObjectArgument(args, 0);
    float nearDistance = 0.0f;
    float farDistance = 0.0f;
    if (object != nullptr && TwoFinite(args, &nearDistance, &farDistance)) {
        // SetDistanceFade takes all three values together, so the present fade time is read back
        // and passed along unchanged.
        object->SetDistanceFade(nearDistance, farDistance, object->GetFadeTime());
    }
    return 0;
}

i32 AIAPI::object::setDistanceClippingFadeTime(i32 argc, const OVXX::AIVariable* arguments, OVXX::AIVariable*) {
    ScriptAPIArguments args(Slot::object_setDistanceClippingFadeTime, argc, arguments);
    Object* object = ObjectArgument(args, 0);
    float seconds = 0.0f;
    if (object != nullptr && args.FiniteNumber(1, &seconds)) {
        // The counterpart of setDistanceClippingThresholds: both distances are read back and only
        // the time is new.
        object->SetDistanceFade(object->GetFadeNearDistance(), object->GetFadeFarDistance(), seconds);
    }
    return 0;
}

i32 AIAPI::object::setCanBeReflected(i32 argc, const OVXX::AIVariable* arguments, OVXX::AIVariable*) {
    SetState(Slot::object_setCanBeReflected, argc, arguments, Object::kStateNoReflection, false);
    return 0;
}

i32 AIAPI::object::setCanBeRefracted(i32 argc, const OVXX::AIVariable* arguments, OVXX::AIVariable*) {
    SetState(Slot::object_setCanBeRefracted, argc, arguments, Object::kStateNoRefraction, false);
    return 0;
}

i32 AIAPI::object::canBeReflected(i32 argc, const OVXX::AIVariable* arguments, OVXX::AIVariable* results) {
    ScriptAPIArguments args(Slot::object_canBeReflected, argc, arguments);
    ScriptAPIResults out(results);
    const Object* object = ObjectArgument(args, 0);
    // The decision is left to Object's own test, not read straight from the flag that
    // setCanBeReflected writes.
    out.Boolean(object != nullptr && Object::CanBeReflected(object));
    return out.Done();
}

i32 AIAPI::object::canBeRefracted(i32 argc, const OVXX::AIVariable* arguments, OVXX::AIVariable* results) {
    ScriptAPIArguments args(Slot::object_canBeRefracted, argc, arguments);
    ScriptAPIResults out(results);
    const Object* object = ObjectArgument(args, 0);
    out.Boolean(object != nullptr && Object::CanBeRefracted(object));
    return out.Done();
}

i32 AIAPI::object::isActive(i32 argc, const OVXX::AIVariable* arguments, OVXX::AIVariable* results) {
    ScriptAPIArguments args(Slot::object_isActive, argc, arguments);
    ScriptAPIResults out(results);
    const Object* object = ObjectArgument(args, 0);
    // Reads the update flags, a separate word from the state flags that SetState writes.
    out.Boolean(object != nullptr && (object->GetUpdateFlags() & Object::kUpdateActive) != 0);
    return out.Done();
}

i32 AIAPI::object::setVisible(i32 argc, const OVXX::AIVariable* arguments, OVXX::AIVariable*) {
    SetState(Slot::object_setVisible, argc, arguments, Object::kStateVisible, true);
    return 0;
}

i32 AIAPI::object::isVisible(i32 argc, const OVXX::AIVariable* arguments, OVXX::AIVariable* results) {
    ScriptAPIArguments args(Slot::object_isVisible, argc, arguments);
    ScriptAPIResults out(results);
    const Object* object = ObjectArgument(args, 0);
    // The whole hierarchy counts here, whereas setVisible changes only the object's own flag. An
    // object set visible can therefore still answer false.
    out.Boolean(object != nullptr && Object::IsVisibleInHierarchy(object));
    return out.Done();
}

// Slot of object.enableDistanceActivation.
i32 AIAPI::object::setPickable(i32 argc, const OVXX::AIVariable* arguments, OVXX::AIVariable*) {
    // What changes is the flag for activation by distance; the function's name gives no hint of
    // it.
    SetState(Slot::object_setPickable, argc, arguments, Object::kStateDistanceActivated, true);
    return 0;
}

// Slot of object.setDistanceActivationThresholds.
i32 AIAPI::object::setUserValues(i32 argc, const OVXX::AIVariable* arguments, OVXX::AIVariable*) {
    ScriptAPIArguments args(Slot::object_setUserValues, argc, arguments);
    Object* object = ObjectArgument(args, 0);
    float activate = 0.0f;
    float keepActive = 0.0f;
    if (object != nullptr && TwoFinite(args, &activate, &keepActive)) {
        // Both distances go in with one call, so a bad number in either place leaves the old pair
        // as it was.
        object->SetActivationDistances(activate, keepActive);
    }
    return 0;
}

i32 AIAPI::object::setUpdateOnlyInView(i32 argc, const OVXX::AIVariable* arguments, OVXX::AIVariable*) {
    SetState(Slot::object_setUpdateOnlyInView, argc, arguments, Object::kStateVisibilityActivated, true);
    return 0;
}

i32 AIAPI::object::setSuspended(i32 argc, const OVXX::AIVariable* arguments, OVXX::AIVariable*) {
    ScriptAPIArguments args(Slot::object_setSuspended, argc, arguments);
    if (Object* object = ObjectArgument(args, 0)) {
        object->SetSuspended(args.Boolean(1), args.Boolean(2));
    }
    return 0;
}

i32 AIAPI::object::setDebugListed(i32 argc, const OVXX::AIVariable* arguments, OVXX::AIVariable*) {
    // Passes false because the flag has the opposite sense: setDebugListed(true) clears 0x800, and
    // isDebugListed, which reports a clear flag as true, then agrees.
    SetState(Slot::object_setDebugListed, argc, arguments, kStateNotDebugListed, false);
    return 0;
}

i32 AIAPI::object::isDebugListed(i32 argc, const OVXX::AIVariable* arguments, OVXX::AIVariable* results) {
    return GetState(Slot::object_isDebugListed, argc, arguments, results, kStateNotDebugListed);
}

// [SECTION] native pointers

i32 AIAPI::object::retainNativePointer(i32 argc, const OVXX::AIVariable* arguments, OVXX::AIVariable* results) {
    ScriptAPIArguments args(Slot::object_retainNativePointer, argc, arguments);
    ScriptAPIResults out(results);
    Object* object = ObjectArgument(args, 0);
    // The script gets a token from AIObjectTokens in place of an address. Token 0 means that there
    // is none.
    const u32 token = object != nullptr ? AIObjectTokens::Find(object) : 0;
    if (token == 0) {
        // Leaves without any result, so the script receives nothing, not even a nil written by
        // this function.
        return 0;
    }
    // Counted before the token is given out; each successful call needs its own
    // releaseNativePointer.
    object->AddNativeRetain();
    out.ObjectToken(token);
    return out.Done();
}

i32 AIAPI::object::getHandleFromNativePointer(i32 argc, const OVXX::AIVariable* arguments,
                                               OVXX::AIVariable* results) {
    ScriptAPIArguments args(Slot::object_getHandleFromNativePointer, argc, arguments);
    ScriptAPIResults out(results);
    // Turns the token back into an ordinary object handle. The retain count is not touched, so the
    // token still has to be released.
    out.Handle(AIModelManager::kHandleObject, args.ObjectToken(0));
    return out.Done();
}

i32 AIAPI::object::releaseNativePointer(i32 argc, const OVXX::AIVariable* arguments, OVXX::AIVariable*) {
    ScriptAPIArguments args(Slot::object_releaseNativePointer, argc, arguments);
    Object* object = static_cast<Object*>(args.ObjectToken(0));
    if (object == nullptr || !object->ReleaseNativeRetain()) {
        // A failed release is worth a warning only if the script passed a handle with a word other
        // than 0. Nil, other types and the zero token are ignored quietly.
        if (args.Get(0).type == OVXX::AIVariable::kTypeHandle && args.Get(0).word != 0) {
            Log::Warning(kLogScripting, "object.releaseNativePointer : no matching retain");
        }
    }
    return 0;
}

// [SECTION] events

i32 AIAPI::object::sendEvent(i32 argc, const OVXX::AIVariable* arguments, OVXX::AIVariable*) {
    ScriptAPIArguments args(Slot::object_sendEvent, argc, arguments);
    if (Object* object = ObjectArgument(args, 0)) {
        QueueObjectEvent(args, object, 1, false, 0.0f, "object.sendEvent: ");
    }
    return 0;
}

i32 AIAPI::object::postEvent(i32 argc, const OVXX::AIVariable* arguments, OVXX::AIVariable*) {
    ScriptAPIArguments args(Slot::object_postEvent, argc, arguments);
    if (Object* object = ObjectArgument(args, 0)) {
        // The delay sits at argument 1 and moves the model name to 2. It is read with Number,
        // without the finite check used by the distance setters.
        QueueObjectEvent(args, object, 2, true, args.Number(1), "");
    }
    return 0;
}

// Calls the handler directly, before returning to the script, where sendEvent and postEvent go
// through the message queue.
i32 AIAPI::object::sendEventImmediate(i32 argc, const OVXX::AIVariable* arguments, OVXX::AIVariable*) {
    ScriptAPIArguments args(Slot::object_sendEventImmediate, argc, arguments);
    Object* object = ObjectArgument(args, 0);
    const char* model = object != nullptr ? args.Text(1) : nullptr;
    const char* handler = args.Text(2);
    // Needs both names, and a missing one ends the call without a log line. The model is null for
    // a bad object too, so the object needs no test of its own further down.
    if (model == nullptr || handler == nullptr || handler[0] == '\0') {
        return 0;
    }
    if (const char* slash = std::strrchr(model, '/')) {
        // FindInstance compares short names, so the folders are cut off: "pack/Door" looks for
        // "Door".
        model = slash + 1;
    }
    AIModelInstance* instance = FindInstance(object, model);
    if (instance == nullptr) {
        return 0;
    }
    // A handler can send immediate events in its turn, so the depth is limited here. Once this has
    // succeeded, each way out must pass LeaveImmediateEvent; a return added in between would use
    // up one level for good.
    if (!ScriptAPI::EnterImmediateEvent()) {
        Log::Error(kLogScripting, "object.sendEventImmediate: too many nested immediate events");
        return 0;
    }
    AIVariable built[kMaxImmediateArguments];
    u32 count = 0;
    bool dropped = false;
    for (u32 i = 3; i < args.GetCount(); ++i) {
        const OVXX::AIVariable& value = args.Get(i);
        const HandleEntry* entry = value.type == OVXX::AIVariable::kTypeHandle ? ObjectEntry(value) : nullptr;
        // Decided before the switch, so that a full array is noticed before anything is stored.
        // Values that take no slot go on even then and still get their error logged.
        const bool takesSlot = value.type == OVXX::AIVariable::kTypeNil || value.type == OVXX::AIVariable::kTypeNumber ||
                               value.type == OVXX::AIVariable::kTypeString ||
                               value.type == OVXX::AIVariable::kTypeBoolean || entry != nullptr;
        if (takesSlot && count == kMaxImmediateArguments) {
            // The loop goes on instead of stopping, and the warning is given once at the end: 66
            // numbers mean 64 passed, 2 dropped and one warning.
            dropped = true;
            continue;
        }
        AIVariable& into = built[count];
        switch (value.type) {
            case OVXX::AIVariable::kTypeString:
                into.SetString(WrappedString(value.ToString()).Get());
                ++count;
                break;
            case OVXX::AIVariable::kTypeNil:
                into.SetObject(nullptr);
                ++count;
                break;
            case OVXX::AIVariable::kTypeNumber:
                into.SetNumber(value.GetNumber());
                ++count;
                break;
            case OVXX::AIVariable::kTypeBoolean:
                into.SetBoolean(value.GetBoolean());
                ++count;
                break;
            case OVXX::AIVariable::kTypeHandle:
                if (entry != nullptr) {
                    // The object of a dead handle is null and still takes a slot, so the arguments
                    // after it keep their positions. A handle of another kind takes none, and the
                    // later ones move up.
                    into.SetObject(static_cast<Object*>(entry->object));
                    ++count;
                } else {
                    Log::Error(kLogScripting,
                               "object.sendEventImmediate: Unsupported handle argument type : only use object handles");
                }
                break;
            default:
                Log::Error(kLogScripting,
                           "object.sendEventImmediate: Unsupported argument : please contact support (because it "
                           "should be)");
                break;
        }
    }
    if (dropped) {
        Log::Warning(kLogScripting, "object.sendEventImmediate: only the first 64 arguments are passed");
    }
    // The array lives in this stack frame and is valid only during the call. Neither object nor
    // instance is used afterwards, because the handler may have removed them.
    instance->CallHandler(handler, count, built);
    ScriptAPI::LeaveImmediateEvent();
    return 0;
}

// [SECTION] AI models and variables

i32 AIAPI::object::addAIModel(i32 argc, const OVXX::AIVariable* arguments, OVXX::AIVariable* results) {
    ScriptAPIArguments args(Slot::object_addAIModel, argc, arguments);
    ScriptAPIResults out(results);
    Object* object = ObjectArgument(args, 0);
    const char* name = object != nullptr ? args.SafeName(1) : nullptr;
    bool ok = false;
    if (name != nullptr) {
        // The controller is created before the model is looked up, so it stays on the object even
        // if the model turns out not to exist.
        AIController* controller = object->CreateAIController();
        Resource* resource = controller != nullptr ? FetchResource(ResourceFactory::kTypeAIModel, name) : nullptr;
        if (resource != nullptr) {
            AIModel* model = static_cast<AIModel*>(resource);
            // A model that the object already has counts as success and gets no second instance;
            // the || keeps AddModel from being called in that case.
            ok = controller->FindInstance(model) != nullptr || controller->AddModel(model) != nullptr;
            resource->Release();
        }
    }
    out.Boolean(ok);
    return out.Done();
}

i32 AIAPI::object::removeAIModel(i32 argc, const OVXX::AIVariable* arguments, OVXX::AIVariable*) {
    ScriptAPIArguments args(Slot::object_removeAIModel, argc, arguments);
    Object* object = ObjectArgument(args, 0);
    AIController* controller = object != nullptr ? object->GetAIController() : nullptr;
    // The name is read only when there is a controller, so an object without one returns early and
    // its name argument is not looked at.
    const char* name = controller != nullptr ? args.Text(1) : nullptr;
    if (name == nullptr) {
        return 0;
    }
    ScriptAPIUser::RemoveAIModel(controller, name);
    return 0;
}

i32 AIAPI::object::getAIModelCount(i32 argc, const OVXX::AIVariable* arguments, OVXX::AIVariable* results) {
    ScriptAPIArguments args(Slot::object_getAIModelCount, argc, arguments);
    ScriptAPIResults out(results);
    const Object* object = ObjectArgument(args, 0);
    const AIController* controller = object != nullptr ? object->GetAIController() : nullptr;
    out.Unsigned(controller != nullptr ? controller->GetInstanceCount() : 0);
    return out.Done();
}

i32 AIAPI::object::getAIModelNameAt(i32 argc, const OVXX::AIVariable* arguments, OVXX::AIVariable* results) {
    ScriptAPIArguments args(Slot::object_getAIModelNameAt, argc, arguments);
    ScriptAPIResults out(results);
    const Object* object = ObjectArgument(args, 0);
    const AIController* controller = object != nullptr ? object->GetAIController() : nullptr;
    const u32 index = args.Unsigned(1);
    const AIModelInstance* instance =
        controller != nullptr && index < controller->GetInstanceCount() ? controller->GetInstanceAt(index) : nullptr;
    if (instance != nullptr && instance->GetModel() != nullptr) {
        // This is the model's GetName, whereas hasAIModel, getAIState and the variable functions
        // compare GetShortName. A name taken from here may therefore not match when passed to
        // them.
        out.EngineText(instance->GetModel()->GetName());
    } else {
        out.Text("");
    }
    return out.Done();
}

i32 AIAPI::object::hasAIModel(i32 argc, const OVXX::AIVariable* arguments, OVXX::AIVariable* results) {
    ScriptAPIArguments args(Slot::object_hasAIModel, argc, arguments);
    ScriptAPIResults out(results);
    const Object* object = ObjectArgument(args, 0);
    out.Boolean(object != nullptr && FindInstance(object, args.Text(1)) != nullptr);
    return out.Done();
}

i32 AIAPI::object::hasAIVariable(i32 argc, const OVXX::AIVariable* arguments, OVXX::AIVariable* results) {
    ScriptAPIArguments args(Slot::object_hasAIVariable, argc, arguments);
    ScriptAPIResults out(results);
    const Object* object = ObjectArgument(args, 0);
    out.Boolean(object != nullptr && FindVariable(object, args.Text(1), args.Text(2)) != nullptr);
    return out.Done();
}

i32 AIAPI::object::getAIVariable(i32 argc, const OVXX::AIVariable* arguments, OVXX::AIVariable* results) {
    ScriptAPIArguments args(Slot::object_getAIVariable, argc, arguments);
    ScriptAPIResults out(results);
    const Object* object = ObjectArgument(args, 0);
    // A variable that was not found is passed on as null, so WriteAIVariable also decides what the
    // script gets in that case.
    ScriptAPIUser::WriteAIVariable(out, object != nullptr ? FindVariable(object, args.Text(1), args.Text(2)) : nullptr);
    return out.Done();
}

i32 AIAPI::object::setAIVariable(i32 argc, const OVXX::AIVariable* arguments, OVXX::AIVariable* results) {
    ScriptAPIArguments args(Slot::object_setAIVariable, argc, arguments);
    ScriptAPIResults out(results);
    const Object* object = ObjectArgument(args, 0);
    AIVariable* variable = object != nullptr ? FindVariable(object, args.Text(1), args.Text(2)) : nullptr;
    // False covers a bad object, an unknown model or variable, and a value that StoreAIVariable
    // turns down; the script cannot tell which it was.
    out.Boolean(variable != nullptr && ScriptAPIUser::StoreAIVariable(variable, args.Get(3)));
    return out.Done();
}

i32 AIAPI::object::getAIState(i32 argc, const OVXX::AIVariable* arguments, OVXX::AIVariable* results) {
    ScriptAPIArguments args(Slot::object_getAIState, argc, arguments);
    ScriptAPIResults out(results);
    const Object* object = ObjectArgument(args, 0);
    const AIModelInstance* instance = object != nullptr ? FindInstance(object, args.Text(1)) : nullptr;
    const char* state = instance != nullptr ? instance->GetStateName() : nullptr;
    // Empty text stands both for a model that the object lacks and for an instance without a state
    // name. hasAIModel tells the two apart.
    out.Text(state != nullptr ? state : "");
    return out.Done();
}

// [SECTION] banks

i32 AIAPI::object::setSoundBank(i32 argc, const OVXX::AIVariable* arguments, OVXX::AIVariable* results) {
    ScriptAPIArguments args(Slot::object_setSoundBank, argc, arguments);
    ScriptAPIResults out(results);
    Object* object = ObjectArgument(args, 0);
    // The create, destroy and give functions must all belong to the same controller type, since
    // SetBank casts the loaded resource to the bank type named here.
    out.Boolean(object != nullptr && SetBank<SoundController, SoundBank>(args, object, &Object::CreateSoundController,
                                                                        &Object::DestroySoundController,
                                                                        &SoundController::SetSoundBank));
    return out.Done();
}

i32 AIAPI::object::setAnimBank(i32 argc, const OVXX::AIVariable* arguments, OVXX::AIVariable* results) {
    ScriptAPIArguments args(Slot::object_setAnimBank, argc, arguments);
    ScriptAPIResults out(results);
    Object* object = ObjectArgument(args, 0);
    // Same course as setSoundBank with the animation types: an empty name removes the controller
    // and gives true, and an unknown bank removes it and gives false.
    out.Boolean(object != nullptr && SetBank<AnimController, AnimBank>(args, object, &Object::CreateAnimController,
                                                                      &Object::DestroyAnimController,
                                                                      &AnimController::SetAnimBank));
    return out.Done();
}
