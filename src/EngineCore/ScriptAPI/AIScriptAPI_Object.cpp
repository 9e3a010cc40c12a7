// The object family: identity, kind, hierarchy and state flags of scene
// objects, events to their AI models, their models, variables and banks,
// their placement and bounds.
//
// Sections: helpers; identity and kind; hierarchy; state flags; native
// pointers; events; AI models and variables; banks; transforms; space
// conversions, transform options, bounds.

#include <cmath>
#include <cstdio>
#include <cstring>

#include "EngineCore/HighLevel/AI/AIController.h"
#include "EngineCore/HighLevel/AI/AIMessageQueue.h"
#include "EngineCore/HighLevel/AI/AIModel.h"
#include "EngineCore/HighLevel/AI/AIModelInstance.h"
#include "EngineCore/HighLevel/AI/AIModelManager.h"
#include "EngineCore/HighLevel/AI/AIObjectTokens.h"
#include "EngineCore/HighLevel/AI/AIVariable.h"
#include "EngineCore/ScriptAPI/ScriptAPIArguments.h"
#include "EngineCore/ScriptAPI/ScriptAPIUserOperations.h"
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
// The one message kind QueueObjectEvent uses, for immediate posting and for delayed posting alike.
constexpr u8 kMessageObjectEvent = 1;
// Size of the array sendEventImmediate builds on the stack. Its warning text spells out 64, so
// change both together.
constexpr u32 kMaxImmediateArguments = 64;
// Set when the object is left out of debug lists.
constexpr u32 kStateNotDebugListed = 0x800;

// Resolves an argument as an object handle and refuses other kinds. The result may be null, so
// each caller tests it before use and then does nothing or answers with a default.
Object* ObjectArgument(const ScriptAPIArguments& args, u32 index) {
    return args.ObjectOf<Object>(index, AIModelManager::kHandleObject);
}

// Nil names no object and is not a bad argument.
Object* OptionalObject(const ScriptAPIArguments& args, u32 index) {
    // The nil test comes first so that nil never reaches the handle lookup. The caller can't tell
    // nil from a handle that failed to resolve, since both come back as null: setParent, for one,
    // detaches the object in either case.
    return args.IsNil(index) ? nullptr : ObjectArgument(args, index);
}

// The entry of an object handle, whose object may be null (a dead entry);
// null for native values and handles of other kinds or naming no entry.
const HandleEntry* ObjectEntry(const OVXX::AIVariable& value) {
    // A value whose text pointer is set is never looked up in the manager. Without a current
    // manager no handle resolves either.
    const AIModelManager* manager = value.text == nullptr ? AIModelManager::GetCurrent() : nullptr;
    const HandleEntry* entry = manager != nullptr ? manager->ResolveHandle(value) : nullptr;
    // The kind is compared under the mask, so other bits stored in the same field don't disturb
    // the match. The object pointer isn't tested here; a caller that dereferences it has to do so.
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
    // The lengths are compared first, so memcmp reads no further than either text goes and a
    // prefix doesn't match: "Ene" against "Enemy" stops at 3 != 5. The byte comparison makes the
    // match case sensitive.
    const size_t length = std::strlen(text);
    return name.GetTextLength() == length && std::memcmp(name.GetText(), text, length) == 0;
}

// The object's first instance whose model short name is the text.
AIModelInstance* FindInstance(const Object* object, const char* shortName) {
    // Linear scan in instance order, skipping empty entries and instances without a model. If two
    // attached models share a short name, the one with the lower index is found and the other
    // can't be reached by this route.
    const AIController* controller = object->GetAIController();
    if (controller == nullptr || shortName == nullptr) {
        return nullptr;
    }
    for (u32 i = 0; i < controller->GetInstanceCount(); ++i) {
        AIModelInstance* instance = controller->GetInstanceAt(i);
        const AIModel* model = instance != nullptr ? instance->GetModel() : nullptr;
        if (model != nullptr && SameName(model->GetShortName(), shortName)) {
            return instance;
        }
    }
    return nullptr;
}

// Looks the variable up in two steps: the model knows the name and gives an index, the instance
// holds the value at that index. The returned pointer leads into the instance's own array, so use
// it at once and don't keep it across changes to the object's models.
AIVariable* FindVariable(const Object* object, const char* modelName, const char* variableName) {
    AIModelInstance* instance = FindInstance(object, modelName);
    if (instance == nullptr || instance->GetModel() == nullptr || variableName == nullptr) {
        return nullptr;
    }
    // The WrappedString is a temporary that lives until the end of this statement, which is as
    // long as the lookup needs it.
    const i32 index = instance->GetModel()->FindVariable(WrappedString(variableName).Get());
    AIVariableArray& variables = instance->GetVariables();
    // The sign is tested before the cast, because -1 as a u32 would be 4294967295. The index comes
    // from the model but is used on the instance's array, hence the second check against that
    // array's count.
    return index >= 0 && static_cast<u32>(index) < variables.GetCount() ? &variables[static_cast<u32>(index)] : nullptr;
}

// A bare name is looked up under the running model's package folders.
Resource* FetchResource(i32 type, const char* name) {
    // Resolves the name, then asks the factory for the resource. A non-null result carries a
    // reference that the caller must give up: SetBank and addAIModel both call Release once they
    // have handed the resource on.
    ResourceFactory* factory = ResourceFactory::GetInstance();
    if (factory == nullptr) {
        return nullptr;
    }
    // Null when no model is running; the name is then resolved without a model to take folders
    // from.
    const AIModelInstance* running = AIModelInstance::GetRunning();
    String resolved;
    AIModel::ResolveResourceName(resolved, WrappedString(name).Get(),
                                 running != nullptr ? running->GetModel() : nullptr);
    return factory->GetResource(type, resolved);
}

// The skeleton of the parent's skinned shape, or null.
const GFXSkeleton* ParentSkeleton(const Object* object) {
    // Walks from parent to shape, mesh instance, pose and skeleton, and gives null as soon as one
    // link is absent. A parent that isn't a skinned shape is therefore an ordinary null result and
    // no error.
    if ((object->GetStateFlags() & Object::kStateHasParent) == 0 || object->GetParent() == nullptr) {
        return nullptr;
    }
    // The cast relies on the kAttributeShape slot holding shape attributes and nothing else.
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
    // The arguments are laid out as model, handler, then the handler's values, starting at
    // modelIndex. sendEvent passes 1, so values begin at 3; postEvent passes 2, because its delay
    // sits at 1, so values begin at 4. Without a running game or a queue the event is dropped
    // before anything is pushed.
    Game* game = Kernel::GetInstance()->GetCurrentGame();
    AIMessageQueue* queue = game != nullptr ? game->GetAIMessageQueue() : nullptr;
    if (queue == nullptr) {
        return;
    }
    const char* model = args.Text(modelIndex);
    // The handler name travels as the first pushed argument, ahead of the values. All pushes must
    // come before the post call below, which sends the message they belong to.
    queue->PushStringArgument(args.Text(modelIndex + 1));
    for (u32 i = modelIndex + 2; i < args.GetCount(); ++i) {
        const OVXX::AIVariable& value = args.Get(i);
        switch (value.type) {
            case OVXX::AIVariable::kTypeNil:
                // The receiver gets a null object for nil. sendEventImmediate makes the same
                // translation, so a handler sees the same thing whichever way it was called.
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
                // A handle whose object is gone still has an entry and is pushed as a null object.
                // A handle of another kind is logged and skipped without a placeholder, so later
                // values move down: (5, scene handle, "x") arrives as (5, "x").
                if (const HandleEntry* entry = ObjectEntry(value)) {
                    queue->PushObjectArgument(static_cast<const Object*>(entry->object));
                } else {
                    Log::ErrorF(kLogScripting, "%sUnsupported handle argument type : only use object handles", prefix);
                }
                break;
            default:
                Log::ErrorF(kLogScripting, "%sUnsupported argument : please contact support (because it should be)",
                            prefix);
                break;
        }
    }
    if (delayed) {
        // A null model text becomes "" so that the queue is always given a text.
        queue->PostDelayedMessage(object, model != nullptr ? model : "", kMessageObjectEvent, delay);
    } else {
        queue->PostMessage(object, model != nullptr ? model : "", kMessageObjectEvent);
    }
}

// Fills a controller from a bank: "" or no text removes the controller.
template <class Controller, class Bank>
bool SetBank(const ScriptAPIArguments& args, Object* object, Controller* (Object::*create)(),
             void (Object::*destroy)(), void (Controller::*give)(Bank*)) {
    // Reads the raw text first, since "" and no text are a request to remove and count as success.
    // On any other path, true means that the controller has been given the bank.
    const char* name = args.Text(1);
    if (name == nullptr || name[0] == '\0') {
        (object->*destroy)();
        return true;
    }
    // Checked only once the text is known to be non-empty, so that "" is taken as removal and not
    // as a bad name. A refused name returns before the controller is touched, and the object keeps
    // what it had.
    name = args.SafeName(1);
    if (name == nullptr) {
        return false;
    }
    Controller* controller = (object->*create)();
    if (controller == nullptr) {
        return false;
    }
    Resource* resource = FetchResource(Bank::kType, name);
    // A bank that can't be fetched takes the controller down with it, also one that was there
    // before the call. False can thus mean either an unchanged object (refused name) or one with
    // no controller (failed fetch).
    if (resource == nullptr) {
        (object->*destroy)();
        return false;
    }
    (controller->*give)(static_cast<Bank*>(resource));
    // Gives up the reference from FetchResource. It has to follow the hand-over, so that the bank
    // is still held while the controller takes it.
    resource->Release();
    return true;
}

}  // namespace

// [SECTION] identity and kind

i32 AIAPI::object::getIDString(i32 argc, const OVXX::AIVariable* arguments, OVXX::AIVariable* results) {
    ScriptAPIArguments args(Slot::object_getIDString, argc, arguments);
    ScriptAPIResults out(results);
    const Object* object = ObjectArgument(args, 0);
    // Room for eight hex digits and the terminator. The text is padded and in lower case: an ID of
    // 255 reads "000000ff", and a handle that names no object reads "00000000".
    char digits[16];
    std::snprintf(digits, sizeof digits, "%08x", object != nullptr ? object->GetID() : 0u);
    out.Text(digits);
    return out.Done();
}

// Compares the resolved objects, not the handles, so two different handles to one object are
// equal. Nil and unresolvable handles both become null and so equal each other: comparing nil with
// nil gives true.
i32 AIAPI::object::isEqualTo(i32 argc, const OVXX::AIVariable* arguments, OVXX::AIVariable* results) {
    ScriptAPIArguments args(Slot::object_isEqualTo, argc, arguments);
    ScriptAPIResults out(results);
    out.Boolean(OptionalObject(args, 0) == OptionalObject(args, 1));
    return out.Done();
}

i32 AIAPI::object::isKindOf(i32 argc, const OVXX::AIVariable* arguments, OVXX::AIVariable* results) {
    ScriptAPIArguments args(Slot::object_isKindOf, argc, arguments);
    ScriptAPIResults out(results);
    const Object* object = ObjectArgument(args, 0);
    bool kind = false;
    if (object != nullptr) {
        // A mask of 0 asks whether the object has no kinds at all. Any other mask matches on a
        // single shared bit: kinds 4 with mask 6 gives 4, so true; kinds 1 with mask 6 gives 0, so
        // false.
        const u32 mask = args.Unsigned(1);
        kind = mask == 0 ? object->GetAttributeKinds() == 0 : (object->GetAttributeKinds() & mask) != 0;
    }
    out.Boolean(kind);
    return out.Done();
}

i32 AIAPI::object::hasController(i32 argc, const OVXX::AIVariable* arguments, OVXX::AIVariable* results) {
    ScriptAPIArguments args(Slot::object_hasController, argc, arguments);
    ScriptAPIResults out(results);
    const Object* object = ObjectArgument(args, 0);
    // Indexed by the type number the script passes, so the order of the rows is part of the script
    // interface. Row 0 means any controller; dynamics is 3 and navigation is 4. New rows go at the
    // end.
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
    // The range test stands before the table access and short-circuits it. Its 6 is the number of
    // rows in kMasks and must follow the table.
    out.Boolean(object != nullptr && type < 6 && (object->GetControllerFlags() & kMasks[type]) != 0);
    return out.Done();
}

i32 AIAPI::object::getScene(i32 argc, const OVXX::AIVariable* arguments, OVXX::AIVariable* results) {
    ScriptAPIArguments args(Slot::object_getScene, argc, arguments);
    ScriptAPIResults out(results);
    const Object* object = ObjectArgument(args, 0);
    AIModelManager* manager = object != nullptr ? AIModelManager::GetCurrent() : nullptr;
    // Nil is given only when the object doesn't resolve or there is no manager. An object outside
    // a scene still yields a handle, so a script can't find that case by testing for nil.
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
    // A bad handle and an object that was not made from a model both end in "", so a script can't
    // tell them apart here.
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
    // The parent pointer is read only while kStateHasParent is set. ParentSkeleton and setParent
    // apply the same test, and new code should not go by the pointer alone.
    Object* parent = object != nullptr && (object->GetStateFlags() & Object::kStateHasParent) != 0
                         ? object->GetParent()
                         : nullptr;
    out.Handle(AIModelManager::kHandleObject, parent);
    return out.Done();
}

// Works in a fixed order: detach from the old parent, attach to the new one if allowed, then
// invalidate the hierarchy. The detach is not undone when the attach is refused, so naming the
// object itself or one of its descendants as parent leaves it with no parent, just as nil does.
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
        // Held for the length of this block, because removing a child and destroying the group
        // both work on the old parent, which must outlive them.
        old->AddRef();
        ObjectGroupAttributes* group = old->GetGroupAttributes();
        if (group != nullptr) {
            group->RemoveChild(object, true);
            // A group is destroyed with its last child. Having no group attributes is thus the
            // normal state of a childless object, and getChildCount reads it as 0.
            if (group->GetChildCount() == 0) {
                old->DestroyGroupAttributes();
            }
        }
        old->Release();
    }
    // Refuses anything that would close a loop in the tree: the object under itself, or under one
    // of its own descendants.
    if (parent != nullptr && parent != object && !object->IsAncestorOf(parent)) {
        ObjectGroupAttributes* group = parent->GetGroupAttributes();
        // Group attributes are made on demand, the counterpart of destroying an empty group above.
        // If they can't be made, the object stays detached.
        if (group == nullptr && parent->CreateGroupAttributes()) {
            group = parent->GetGroupAttributes();
        }
        if (group != nullptr) {
            group->AddChild(object, keep, -1);
        }
    }
    // Runs whether or not a new parent was attached, since the detach alone already changes the
    // placement. It must stay ahead of the Release below, which may drop the last reference to the
    // object.
    Object::InvalidateHierarchy(object, true, true);
    object->Release();
    return 0;
}

i32 AIAPI::object::getChildCount(i32 argc, const OVXX::AIVariable* arguments, OVXX::AIVariable* results) {
    ScriptAPIArguments args(Slot::object_getChildCount, argc, arguments);
    ScriptAPIResults out(results);
    const Object* object = ObjectArgument(args, 0);
    // Null for a bad handle as well as for an object without children; both count as 0.
    const ObjectGroupAttributes* group = object != nullptr ? object->GetGroupAttributes() : nullptr;
    out.Unsigned(group != nullptr ? group->GetChildCount() : 0);
    return out.Done();
}

i32 AIAPI::object::getChildAt(i32 argc, const OVXX::AIVariable* arguments, OVXX::AIVariable* results) {
    ScriptAPIArguments args(Slot::object_getChildAt, argc, arguments);
    ScriptAPIResults out(results);
    const Object* object = ObjectArgument(args, 0);
    const ObjectGroupAttributes* group = object != nullptr ? object->GetGroupAttributes() : nullptr;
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
        // Joints are identified by the CRC32 of their name, started from 0. The lookup below
        // serves only to prove that the parent's skeleton has such a joint; the index it returns
        // is not used.
        const u32 key = CRC32::ComputeText(args.Text(1), 0);
        if (skeleton->FindJoint(key) >= 0) {
            // Stores the name's key, not the joint's index. The cast keeps the bits, so a key
            // above 0x7fffffff is stored as a negative number.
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
        // -1 stands for no joint in the same field that otherwise holds a name key. Unlike setting
        // a joint, clearing one doesn't require a parent or a skeleton.
        object->SetParentJoint(-1);
    }
    return 0;
}

// [SECTION] state flags

namespace {

// setWhenTrue gives the flag's polarity. For a flag that forbids something it is false:
// setCanBeReflected(object, true) computes true == false and clears kStateNoReflection, while
// passing false computes false == false and sets it.
void SetState(Slot slot, i32 argc, const OVXX::AIVariable* arguments, u32 flag, bool setWhenTrue) {
    ScriptAPIArguments args(slot, argc, arguments);
    if (Object* object = ObjectArgument(args, 0)) {
        object->SetStateFlag(flag, args.Boolean(1) == setWhenTrue);
    }
}

// Answers true when the flag is clear, so it fits flags that state a negative, such as
// kStateNotDebugListed. Used with a positive flag it would give the opposite answer. A bad handle
// reads false.
i32 GetState(Slot slot, i32 argc, const OVXX::AIVariable* arguments, OVXX::AIVariable* results, u32 flag) {
    ScriptAPIArguments args(slot, argc, arguments);
    ScriptAPIResults out(results);
    const Object* object = ObjectArgument(args, 0);
    out.Boolean(object != nullptr && (object->GetStateFlags() & flag) == 0);
    return out.Done();
}

// Both numbers finite, or nothing stored.
bool TwoFinite(const ScriptAPIArguments& args, float* first, float* second) {
    // Bound to argument positions 1 and 2. The second isn't looked at once the first fails, so
    // callers may use the two values only after a true result.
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
        // SetDistanceFade takes all three settings at once, so the current fade time is read back
        // and passed along to survive the change.
        object->SetDistanceFade(nearDistance, farDistance, object->GetFadeTime());
    }
    return 0;
}

i32 AIAPI::object::setDistanceClippingFadeTime(i32 argc, const OVXX::AIVariable* arguments, OVXX::AIVariable*) {
    ScriptAPIArguments args(Slot::object_setDistanceClippingFadeTime, argc, arguments);
    Object* object = ObjectArgument(args, 0);
    float seconds = 0.0f;
    if (object != nullptr && args.FiniteNumber(1, &seconds)) {
        // The mirror of setDistanceClippingThresholds: both distances are carried over and only
        // the time is new. The two functions can be called in either order.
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
    // Activity is kept in the update flags, while the switches set through SetState live in the
    // state flags. The two words have their own bits and must not be mixed.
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
    // Asks about the object within its hierarchy, whereas setVisible writes only the object's own
    // flag. The two are not a plain get and set of one bit.
    out.Boolean(object != nullptr && Object::IsVisibleInHierarchy(object));
    return out.Done();
}

// Slot of object.enableDistanceActivation.
i32 AIAPI::object::setPickable(i32 argc, const OVXX::AIVariable* arguments, OVXX::AIVariable*) {
    // Switches kStateDistanceActivated and nothing else. The distances that go with it are stored
    // by setUserValues, and neither function calls the other.
    SetState(Slot::object_setPickable, argc, arguments, Object::kStateDistanceActivated, true);
    return 0;
}

// Slot of object.setDistanceActivationThresholds.
i32 AIAPI::object::setUserValues(i32 argc, const OVXX::AIVariable* arguments, OVXX::AIVariable*) {
    ScriptAPIArguments args(Slot::object_setUserValues, argc, arguments);
    Object* object = ObjectArgument(args, 0);
    float activate = 0.0f;
    float keepActive = 0.0f;
    // Both distances must be finite before either is applied, so one bad argument leaves the
    // stored pair as it was.
    if (object != nullptr && TwoFinite(args, &activate, &keepActive)) {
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
    SetState(Slot::object_setDebugListed, argc, arguments, kStateNotDebugListed, false);
    return 0;
}

i32 AIAPI::object::isDebugListed(i32 argc, const OVXX::AIVariable* arguments, OVXX::AIVariable* results) {
    // Reads the flag that setDebugListed writes with reversed polarity: setDebugListed(object,
    // false) sets 0x800, GetState finds the bit set and answers false.
    return GetState(Slot::object_isDebugListed, argc, arguments, results, kStateNotDebugListed);
}

// [SECTION] native pointers

i32 AIAPI::object::retainNativePointer(i32 argc, const OVXX::AIVariable* arguments, OVXX::AIVariable* results) {
    // Gives the script a token for the object instead of its address and takes one native retain
    // for it. Each successful call has to be matched by one releaseNativePointer.
    ScriptAPIArguments args(Slot::object_retainNativePointer, argc, arguments);
    ScriptAPIResults out(results);
    Object* object = ObjectArgument(args, 0);
    const u32 token = object != nullptr ? AIObjectTokens::Find(object) : 0;
    if (token == 0) {
        // No value at all is returned here, and no retain has been taken, so nothing needs to be
        // released afterwards.
        return 0;
    }
    object->AddNativeRetain();
    out.ObjectToken(token);
    return out.Done();
}

i32 AIAPI::object::getHandleFromNativePointer(i32 argc, const OVXX::AIVariable* arguments,
                                               OVXX::AIVariable* results) {
    ScriptAPIArguments args(Slot::object_getHandleFromNativePointer, argc, arguments);
    ScriptAPIResults out(results);
    // Turns a token back into an ordinary handle. This neither adds nor drops a native retain, so
    // the duty to release the token stays as it was.
    out.Handle(AIModelManager::kHandleObject, args.ObjectToken(0));
    return out.Done();
}

i32 AIAPI::object::releaseNativePointer(i32 argc, const OVXX::AIVariable* arguments, OVXX::AIVariable*) {
    ScriptAPIArguments args(Slot::object_releaseNativePointer, argc, arguments);
    Object* object = static_cast<Object*>(args.ObjectToken(0));
    if (object == nullptr || !object->ReleaseNativeRetain()) {
        // Warns only for a handle with a non-zero word, meaning a token that no longer resolves or
        // has no retain left. Nil or a zero word passes without this warning, so a script may
        // release the outcome of a retain that gave nothing.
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
        // Only queues the event; sendEventImmediate is the one that runs the handler before it
        // returns.
        QueueObjectEvent(args, object, 1, false, 0.0f, "object.sendEvent: ");
    }
    return 0;
}

i32 AIAPI::object::postEvent(i32 argc, const OVXX::AIVariable* arguments, OVXX::AIVariable*) {
    ScriptAPIArguments args(Slot::object_postEvent, argc, arguments);
    if (Object* object = ObjectArgument(args, 0)) {
        // The delay takes position 1, which moves the model name to 2 and the handler to 3.
        QueueObjectEvent(args, object, 2, true, args.Number(1), "");
    }
    return 0;
}

// Calls the handler directly on the object's instance and returns when it is done. A missing
// object, model, handler name or instance ends the call silently. The arguments are model,
// handler, then values from position 3.
i32 AIAPI::object::sendEventImmediate(i32 argc, const OVXX::AIVariable* arguments, OVXX::AIVariable*) {
    ScriptAPIArguments args(Slot::object_sendEventImmediate, argc, arguments);
    Object* object = ObjectArgument(args, 0);
    const char* model = object != nullptr ? args.Text(1) : nullptr;
    const char* handler = args.Text(2);
    if (model == nullptr || handler == nullptr || handler[0] == '\0') {
        return 0;
    }
    // FindInstance compares short names, so the folder part has to go: "Pack/Sub/Enemy" becomes
    // "Enemy". strrchr finds the last slash, which copes with any depth of folders.
    if (const char* slash = std::strrchr(model, '/')) {
        model = slash + 1;
    }
    AIModelInstance* instance = FindInstance(object, model);
    if (instance == nullptr) {
        return 0;
    }
    // A handler may itself send immediate events, so the nesting is counted and bounded here.
    // Every path after a successful enter has to reach LeaveImmediateEvent; an early return added
    // in between would use up a level for good.
    if (!ScriptAPI::EnterImmediateEvent()) {
        Log::Error(kLogScripting, "object.sendEventImmediate: too many nested immediate events");
        return 0;
    }
    AIVariable built[kMaxImmediateArguments];
    u32 count = 0;
    bool dropped = false;
    for (u32 i = 3; i < args.GetCount(); ++i) {
        const OVXX::AIVariable& value = args.Get(i);
        // Resolved ahead of the switch because it decides two things: whether the handle needs a
        // slot, and which object is stored in it.
        const HandleEntry* entry = value.type == OVXX::AIVariable::kTypeHandle ? ObjectEntry(value) : nullptr;
        const bool takesSlot = value.type == OVXX::AIVariable::kTypeNil || value.type == OVXX::AIVariable::kTypeNumber ||
                               value.type == OVXX::AIVariable::kTypeString ||
                               value.type == OVXX::AIVariable::kTypeBoolean || entry != nullptr;
        // With 70 numbers, the first 64 are stored and the other 6 only set dropped, which leads
        // to a single warning after the loop instead of six.
        if (takesSlot && count == kMaxImmediateArguments) {
            dropped = true;
            continue;
        }
        // count moves on only when a case stores something. An unsupported value therefore leaves
        // no gap, and the next good one takes the slot, the same shifting that QueueObjectEvent
        // shows.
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
                    // The entry's object may be null when the object is gone; the handler then
                    // receives a null object, the same as for nil.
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
    // Runs synchronously, so built stays alive on this stack frame for the whole call and needs no
    // copy for the handler's sake.
    instance->CallHandler(handler, count, built);
    // The values own their texts; the handler only read them.
    for (u32 i = 0; i < count; ++i) {
        built[i].SetType(AIVariable::kTypeNil);
    }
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
        // The controller is created before the model is fetched, so it is present even when the
        // name turns out to match no model and the call returns false.
        AIController* controller = object->CreateAIController();
        Resource* resource = controller != nullptr ? FetchResource(ResourceFactory::kTypeAIModel, name) : nullptr;
        if (resource != nullptr) {
            AIModel* model = static_cast<AIModel*>(resource);
            // Adding a model that is already attached counts as success and creates no second
            // instance; AddModel runs only if FindInstance found none.
            ok = controller->FindInstance(model) != nullptr || controller->AddModel(model) != nullptr;
            // Drops the reference from FetchResource, and only after AddModel has had the model.
            resource->Release();
        }
    }
    out.Boolean(ok);
    return out.Done();
}

i32 AIAPI::object::removeAIModel(i32 argc, const OVXX::AIVariable* arguments, OVXX::AIVariable*) {
    ScriptAPIArguments args(Slot::object_removeAIModel, argc, arguments);
    Object* object = ObjectArgument(args, 0);
    // The existing controller is looked up and never created, since an object without one has
    // nothing to remove. The name is passed on as written, without the folder stripping that
    // sendEventImmediate does.
    AIController* controller = object != nullptr ? object->GetAIController() : nullptr;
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
    // Indices run from 0 to count - 1: with two models, 0 and 1 give a name and 2 gives "". The
    // range test guards the access.
    const AIModelInstance* instance =
        controller != nullptr && index < controller->GetInstanceCount() ? controller->GetInstanceAt(index) : nullptr;
    if (instance != nullptr && instance->GetModel() != nullptr) {
        // Gives the model's GetName, while hasAIModel, getAIState and the variable functions match
        // on GetShortName. The two texts need not be equal, so don't assume this result can be
        // passed straight to them.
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
    // False covers a bad object, an absent model and an absent variable alike; hasAIModel
    // separates the last two.
    out.Boolean(object != nullptr && FindVariable(object, args.Text(1), args.Text(2)) != nullptr);
    return out.Done();
}

i32 AIAPI::object::getAIVariable(i32 argc, const OVXX::AIVariable* arguments, OVXX::AIVariable* results) {
    ScriptAPIArguments args(Slot::object_getAIVariable, argc, arguments);
    ScriptAPIResults out(results);
    const Object* object = ObjectArgument(args, 0);
    // A failed lookup is handed on as null instead of being answered here, so WriteAIVariable has
    // to cope with null and decides what the script receives.
    ScriptAPIUser::WriteAIVariable(out, object != nullptr ? FindVariable(object, args.Text(1), args.Text(2)) : nullptr);
    return out.Done();
}

i32 AIAPI::object::setAIVariable(i32 argc, const OVXX::AIVariable* arguments, OVXX::AIVariable* results) {
    ScriptAPIArguments args(Slot::object_setAIVariable, argc, arguments);
    ScriptAPIResults out(results);
    const Object* object = ObjectArgument(args, 0);
    AIVariable* variable = object != nullptr ? FindVariable(object, args.Text(1), args.Text(2)) : nullptr;
    // False means either that the variable wasn't found or that the value was refused by
    // StoreAIVariable. Calling hasAIVariable first tells the two apart.
    out.Boolean(variable != nullptr && ScriptAPIUser::StoreAIVariable(variable, args.Get(3)));
    return out.Done();
}

i32 AIAPI::object::getAIState(i32 argc, const OVXX::AIVariable* arguments, OVXX::AIVariable* results) {
    ScriptAPIArguments args(Slot::object_getAIState, argc, arguments);
    ScriptAPIResults out(results);
    const Object* object = ObjectArgument(args, 0);
    const AIModelInstance* instance = object != nullptr ? FindInstance(object, args.Text(1)) : nullptr;
    // A missing instance and an instance without a state name both end as "".
    const char* state = instance != nullptr ? instance->GetStateName() : nullptr;
    out.Text(state != nullptr ? state : "");
    return out.Done();
}

// [SECTION] banks

i32 AIAPI::object::setSoundBank(i32 argc, const OVXX::AIVariable* arguments, OVXX::AIVariable* results) {
    ScriptAPIArguments args(Slot::object_setSoundBank, argc, arguments);
    ScriptAPIResults out(results);
    Object* object = ObjectArgument(args, 0);
    // True also reports a successful removal, when the bank name is "" or nil. The three member
    // pointers are all that distinguishes this from setAnimBank; the bank type itself supplies the
    // resource type through kType.
    out.Boolean(object != nullptr && SetBank<SoundController, SoundBank>(args, object, &Object::CreateSoundController,
                                                                        &Object::DestroySoundController,
                                                                        &SoundController::SetSoundBank));
    return out.Done();
}

i32 AIAPI::object::setAnimBank(i32 argc, const OVXX::AIVariable* arguments, OVXX::AIVariable* results) {
    ScriptAPIArguments args(Slot::object_setAnimBank, argc, arguments);
    ScriptAPIResults out(results);
    Object* object = ObjectArgument(args, 0);
    out.Boolean(object != nullptr && SetBank<AnimController, AnimBank>(args, object, &Object::CreateAnimController,
                                                                      &Object::DestroyAnimController,
                                                                      &AnimController::SetAnimBank));
    return out.Done();
}

// [SECTION] transforms

namespace {

// Scripts work in degrees and the quaternion code in radians: 90 * 0.017453292 gives about 1.5708.
// The constant below is the reciprocal and is used on the way out.
constexpr float kRadiansPerDegree = 0.017453292f;
constexpr float kDegreesPerRadian = 57.29578f;

// Numbers of count arguments from first, all finite; a NaN or an infinity
// is reported and refuses the call (nil reads 0).
bool FiniteNumbers(const ScriptAPIArguments& args, u32 first, u32 count, float* out) {
    // Stops at the first bad number, so one call reports one argument. Entries before it have been
    // written by then, so callers must not use the array after false. out needs room for count
    // floats.
    for (u32 i = 0; i < count; ++i) {
        out[i] = args.Number(first + i);
        if (!std::isfinite(out[i])) {
            args.Report(first + i, BadArgument::kNotFinite);
            return false;
        }
    }
    return true;
}

// Spaces the node knows: 0, 1, 2 and 3 for "any other".
i32 SpaceArgument(const ScriptAPIArguments& args, u32 index) {
    // Used by the readers. Everything past 2 becomes 3, which ReadTranslation answers with zero
    // and ReadRotation with identity.
    const u32 space = args.Unsigned(index);
    return static_cast<i32>(space < 3 ? space : 3);
}

// Writers treat every space past 1 as the node's own.
i32 WriterSpace(const ScriptAPIArguments& args, u32 index) {
    // Folds differently from SpaceArgument: a script space of 5 is 2 here and 3 there. Choose by
    // whether the value goes into a write or a read.
    const u32 space = args.Unsigned(index);
    return static_cast<i32>(space < 2 ? space : 2);
}

float Clamp01(float f) {
    // A NaN would pass through, since both comparisons are false for it. The callers rule that out
    // by checking the factor with FiniteNumbers first.
    return f < 0.0f ? 0.0f : (f > 1.0f ? 1.0f : f);
}

// Current translation in the space: 0 global, 1 local, else zero.
Vector3 ReadTranslation(const Object* object, i32 space) {
    if (space == Transform::kSpaceGlobal) {
        return object->GetGlobalPosition();
    }
    if (space == Transform::kSpaceParent) {
        return object->GetTransform().GetTranslation();
    }
    return {0.0f, 0.0f, 0.0f};
}

// Current rotation in the space: 0 global (through the parents while
// dirty, else cached), 1 local, else identity.
Quaternion ReadRotation(const Object* object, i32 space) {
    const Transform& node = object->GetTransform();
    // Without a parent the local rotation is also the global one, so the node's own value answers
    // both spaces.
    if (space == Transform::kSpaceParent ||
        (space == Transform::kSpaceGlobal && (node.GetFlags() & Transform::kHasParent) == 0)) {
        return node.GetRotation();
    }
    if (space != Transform::kSpaceGlobal) {
        return Quaternion::Identity();
    }
    // The cached rotation is out of date while the node is dirty, so it has to be computed through
    // the parents. Reading the cache without this test would return the rotation from before the
    // last change.
    if ((node.GetFlags() & Transform::kDirty) != 0) {
        Quaternion q;
        node.GetGlobalRotation(q);
        return q;
    }
    return node.GetCachedGlobalRotation();
}

// Script forms to node quaternions: Euler degrees are stored negated.
Quaternion FromEuler(const float* degrees) {
    Quaternion q;
    Quaternion::SetFromEulerAngles(q, -degrees[0] * kRadiansPerDegree, -degrees[1] * kRadiansPerDegree,
                                   -degrees[2] * kRadiansPerDegree);
    return q;
}

// The angles keep their sign and go through the sequential setter, unlike in FromEuler. The same
// three numbers given to setRotation and setRotationYPR therefore don't mean the same rotation.
Quaternion FromYawPitchRoll(const float* degrees) {
    Quaternion q;
    Quaternion::SetFromEulerAnglesSequential(q, degrees[0] * kRadiansPerDegree, degrees[1] * kRadiansPerDegree,
                                             degrees[2] * kRadiansPerDegree);
    return q;
}

Quaternion FromAxisAngle(const float* values) {
    // Negating the axis has the same effect as negating the angle, so this form follows the same
    // reversed sense as FromEuler. A script's axis (0, 1, 0) with 90 becomes axis (0, -1, 0) with
    // about 1.5708 radians.
    Quaternion q;
    Quaternion::SetFromAxisAngle(q, {-values[0], -values[1], -values[2]}, values[3] * kRadiansPerDegree);
    return q;
}

// A script quaternion keeps x, y, z and negates w.
Quaternion FromScriptQuaternion(const float* values) {
    // With w negated, the result is the inverse rotation, because q and -q turn alike. The
    // script's (0, 0, 0, 1) becomes (0, 0, 0, -1), still no turn. getRotationQuaternion negates w
    // again, so a unit value that is set comes back unchanged.
    Quaternion q = {values[0], values[1], values[2], -values[3]};
    // Scripts may pass a quaternion of any length, while a rotation needs a unit one: (0, 0, 0, 2)
    // is stored as (0, 0, 0, -1).
    q.Normalize();
    return q;
}

void PutVector(ScriptAPIResults& out, const Vector3& v) {
    out.Number(v.x);
    out.Number(v.y);
    out.Number(v.z);
}

void PutEuler(ScriptAPIResults& out, const Quaternion& q) {
    Vector3 angles = {0.0f, 0.0f, 0.0f};
    q.ToEulerAngles(angles);
    PutVector(out, angles * -kDegreesPerRadian);
}

// The spherical blend of steps from q0 toward q1, unnormalised.
Quaternion Blend(const Quaternion& q0, Quaternion q1, float f) {
    float d = Quaternion::Dot(q0, q1);
    // q and -q are the same rotation, but the blend would take the long way round if the two
    // pointed apart. Flipping q1 and the sign of d together keeps to the shorter arc.
    if (d < 0.0f) {
        q1 = {-q1.x, -q1.y, -q1.z, -q1.w};
        d = -d;
    }
    float s0 = 1.0f - f;
    float s1 = f;
    // For nearly equal rotations sin(theta) is close to 0 and the division below would blow up, so
    // the plain weights 1 - f and f stay in use. Over so small an angle the difference doesn't
    // matter.
    if (1.0f - d > kMathEpsilon) {
        const float theta = std::acos(d > 1.0f ? 1.0f : d);
        const float s = std::sin(theta);
        // For d = 0 and f = 0.5, theta is a quarter turn and s is 1, so both weights are sin(45
        // degrees), about 0.7071. At f = 0 the weights are 1 and 0, at f = 1 they are 0 and 1.
        s0 = std::sin(theta * (1.0f - f)) / s;
        s1 = std::sin(theta * f) / s;
    }
    return {s0 * q0.x + s1 * q1.x, s0 * q0.y + s1 * q1.y, s0 * q0.z + s1 * q1.z, s0 * q0.w + s1 * q1.w};
}

// Ends every transform write in the functions below, so that what is derived from the placement is
// computed anew. A new writer has to call it too, or later reads may use old values.
void Changed(Object* object) {
    Object::InvalidateHierarchy(object, true, true);
}

// object.setRotation and kin: hObject, the form's values, nSpace.
using RotationForm = Quaternion (*)(const float*);

// The space argument follows the form's values, so its position depends on count: 4 for three
// values, 5 for four. count must equal what form reads; too small a count would leave the last
// value unset.
void SetRotationIn(Slot slot, i32 argc, const OVXX::AIVariable* arguments, u32 count, RotationForm form,
                   bool relative) {
    ScriptAPIArguments args(slot, argc, arguments);
    Object* object = ObjectArgument(args, 0);
    float values[4];
    if (object == nullptr || !FiniteNumbers(args, 1, count, values)) {
        return;
    }
    const Quaternion q = form(values);
    const i32 space = WriterSpace(args, 1 + count);
    // Rotate adds the turn to the current rotation, SetRotation replaces it. This is the only
    // difference between the rotate and the setRotation families.
    if (relative) {
        object->GetTransform().Rotate(q, space);
    } else {
        object->GetTransform().SetRotation(q, space);
    }
    Changed(object);
}

// object.rotateTo and kin: hObject, the form's values, nSpace, nFactor.
void RotateToward(Slot slot, i32 argc, const OVXX::AIVariable* arguments, u32 count, RotationForm form) {
    ScriptAPIArguments args(slot, argc, arguments);
    Object* object = ObjectArgument(args, 0);
    // Slot 4 always holds the factor, behind the up to four values of the form. With a three-value
    // form slot 3 stays unused. In the script's arguments the space comes between the two: values
    // 1 to 3, space 4, factor 5.
    float values[5];
    if (object == nullptr || !FiniteNumbers(args, 1, count, values) || !FiniteNumbers(args, 2 + count, 1, values + 4)) {
        return;
    }
    // Start and result share this folded space. In space 2 ReadRotation gives identity, so the
    // blend starts from no turn at all and not from the current rotation.
    const i32 space = WriterSpace(args, 1 + count);
    // Factor 0 keeps the start and 1 reaches the target. The factor is clamped, so 1.5 acts like 1
    // and the rotation can't overshoot.
    const Quaternion q = Blend(ReadRotation(object, space), form(values), Clamp01(values[4]));
    object->GetTransform().SetRotation(q, space);
    Changed(object);
}

// object.getXAxis and kin.
i32 ReadAxis(Slot slot, i32 argc, const OVXX::AIVariable* arguments, OVXX::AIVariable* results,
             void (Transform::*axis)(Vector3&, i32) const) {
    ScriptAPIArguments args(slot, argc, arguments);
    ScriptAPIResults out(results);
    const Object* object = ObjectArgument(args, 0);
    // A bad handle leaves the zero vector, which has no length and so can't be mistaken for an
    // axis.
    Vector3 v = {0.0f, 0.0f, 0.0f};
    if (object != nullptr) {
        (object->GetTransform().*axis)(v, SpaceArgument(args, 1));
    }
    PutVector(out, v);
    return out.Done();
}

}  // namespace

i32 AIAPI::object::getTranslation(i32 argc, const OVXX::AIVariable* arguments, OVXX::AIVariable* results) {
    ScriptAPIArguments args(Slot::object_getTranslation, argc, arguments);
    ScriptAPIResults out(results);
    const Object* object = ObjectArgument(args, 0);
    // A bad handle reads as (0, 0, 0), the same as an object that sits at the origin.
    PutVector(out, object != nullptr ? ReadTranslation(object, SpaceArgument(args, 1)) : Vector3{0.0f, 0.0f, 0.0f});
    return out.Done();
}

i32 AIAPI::object::getRotation(i32 argc, const OVXX::AIVariable* arguments, OVXX::AIVariable* results) {
    ScriptAPIArguments args(Slot::object_getRotation, argc, arguments);
    ScriptAPIResults out(results);
    const Object* object = ObjectArgument(args, 0);
    if (object != nullptr) {
        PutEuler(out, ReadRotation(object, SpaceArgument(args, 1)));
    } else {
        PutVector(out, {0.0f, 0.0f, 0.0f});
    }
    return out.Done();
}

i32 AIAPI::object::getRotationQuaternion(i32 argc, const OVXX::AIVariable* arguments, OVXX::AIVariable* results) {
    ScriptAPIArguments args(Slot::object_getRotationQuaternion, argc, arguments);
    ScriptAPIResults out(results);
    const Object* object = ObjectArgument(args, 0);
    // An invalid handle reads as the script identity; space 5 as the node's.
    Quaternion q = {0.0f, 0.0f, 0.0f, -1.0f};
    if (object != nullptr) {
        q = ReadRotation(object, SpaceArgument(args, 1));
    }
    out.Number(q.x);
    out.Number(q.y);
    out.Number(q.z);
    // Back to the script's convention. The default above comes out as (0, 0, 0, 1), while the
    // identity for an unknown space comes out with w = -1. Both describe no turn, so scripts
    // shouldn't compare the four numbers directly.
    out.Number(-q.w);
    return out.Done();
}

i32 AIAPI::object::getScale(i32 argc, const OVXX::AIVariable* arguments, OVXX::AIVariable* results) {
    ScriptAPIArguments args(Slot::object_getScale, argc, arguments);
    ScriptAPIResults out(results);
    const Object* object = ObjectArgument(args, 0);
    // Takes no space argument: the scale is read straight from the node. The fallback is 1 on each
    // axis, so multiplying by it changes nothing.
    PutVector(out, object != nullptr ? object->GetTransform().GetScale() : Vector3{1.0f, 1.0f, 1.0f});
    return out.Done();
}

i32 AIAPI::object::getDirection(i32 argc, const OVXX::AIVariable* arguments, OVXX::AIVariable* results) {
    ScriptAPIArguments args(Slot::object_getDirection, argc, arguments);
    ScriptAPIResults out(results);
    const Object* object = ObjectArgument(args, 0);
    Vector3 v = {0.0f, 0.0f, 0.0f};
    if (object != nullptr) {
        object->GetTransform().GetZAxis(v, SpaceArgument(args, 1));
        // An object faces along its negative Z axis. Without any rotation this gives (0, 0, -1),
        // where getZAxis gives (0, 0, 1).
        v = -v;
    }
    PutVector(out, v);
    return out.Done();
}

i32 AIAPI::object::getXAxis(i32 argc, const OVXX::AIVariable* arguments, OVXX::AIVariable* results) {
    return ReadAxis(Slot::object_getXAxis, argc, arguments, results, &Transform::GetXAxis);
}

i32 AIAPI::object::getYAxis(i32 argc, const OVXX::AIVariable* arguments, OVXX::AIVariable* results) {
    return ReadAxis(Slot::object_getYAxis, argc, arguments, results, &Transform::GetYAxis);
}

i32 AIAPI::object::getZAxis(i32 argc, const OVXX::AIVariable* arguments, OVXX::AIVariable* results) {
    return ReadAxis(Slot::object_getZAxis, argc, arguments, results, &Transform::GetZAxis);
}

i32 AIAPI::object::resetTranslation(i32 argc, const OVXX::AIVariable* arguments, OVXX::AIVariable*) {
    ScriptAPIArguments args(Slot::object_resetTranslation, argc, arguments);
    if (Object* object = ObjectArgument(args, 0)) {
        object->GetTransform().SetTranslation({0.0f, 0.0f, 0.0f}, WriterSpace(args, 1));
        Changed(object);
    }
    return 0;
}

i32 AIAPI::object::matchTranslation(i32 argc, const OVXX::AIVariable* arguments, OVXX::AIVariable*) {
    ScriptAPIArguments args(Slot::object_matchTranslation, argc, arguments);
    Object* object = ObjectArgument(args, 0);
    // The target is resolved only once the object is known, so a bad first argument ends the work
    // before the second is looked at.
    const Object* target = object != nullptr ? ObjectArgument(args, 1) : nullptr;
    if (target != nullptr) {
        const i32 space = SpaceArgument(args, 2);
        // Reads and writes in the same space, each object relative to its own parent. Space 0 puts
        // both at the same place in the world; space 1 copies the local numbers, which lead to
        // different places if the parents differ.
        object->GetTransform().SetTranslation(ReadTranslation(target, space), space < 2 ? space : 2);
        Changed(object);
    }
    return 0;
}

i32 AIAPI::object::setTranslation(i32 argc, const OVXX::AIVariable* arguments, OVXX::AIVariable*) {
    ScriptAPIArguments args(Slot::object_setTranslation, argc, arguments);
    Object* object = ObjectArgument(args, 0);
    float v[3];
    // All three numbers are checked before the write, so a NaN or an infinity leaves the whole
    // position untouched rather than part of it.
    if (object != nullptr && FiniteNumbers(args, 1, 3, v)) {
        object->GetTransform().SetTranslation({v[0], v[1], v[2]}, WriterSpace(args, 4));
        Changed(object);
    }
    return 0;
}

i32 AIAPI::object::translate(i32 argc, const OVXX::AIVariable* arguments, OVXX::AIVariable*) {
    ScriptAPIArguments args(Slot::object_translate, argc, arguments);
    Object* object = ObjectArgument(args, 0);
    float v[3];
    if (object != nullptr && FiniteNumbers(args, 1, 3, v)) {
        object->GetTransform().Translate({v[0], v[1], v[2]}, WriterSpace(args, 4));
        Changed(object);
    }
    return 0;
}

i32 AIAPI::object::translateTo(i32 argc, const OVXX::AIVariable* arguments, OVXX::AIVariable*) {
    ScriptAPIArguments args(Slot::object_translateTo, argc, arguments);
    Object* object = ObjectArgument(args, 0);
    float v[3];
    float factor = 0.0f;
    // The factor stands at 5, behind the space at 4, and is checked together with the position
    // before anything is written.
    if (object == nullptr || !FiniteNumbers(args, 1, 3, v) || !FiniteNumbers(args, 5, 1, &factor)) {
        return 0;
    }
    const i32 space = WriterSpace(args, 4);
    const Vector3 current = ReadTranslation(object, space);
    const Vector3 target = {v[0], v[1], v[2]};
    // From (2, 0, 0) toward (10, 0, 0) with factor 0.25 this writes (4, 0, 0). In space 2 the
    // current translation reads as zero, so the same call with target (10, 0, 0) writes (2.5, 0,
    // 0) in that space.
    object->GetTransform().SetTranslation(current + (target - current) * Clamp01(factor), space);
    Changed(object);
    return 0;
}

i32 AIAPI::object::resetRotation(i32 argc, const OVXX::AIVariable* arguments, OVXX::AIVariable*) {
    ScriptAPIArguments args(Slot::object_resetRotation, argc, arguments);
    if (Object* object = ObjectArgument(args, 0)) {
        object->GetTransform().SetRotation(Quaternion::Identity(), WriterSpace(args, 1));
        Changed(object);
    }
    return 0;
}

i32 AIAPI::object::matchRotation(i32 argc, const OVXX::AIVariable* arguments, OVXX::AIVariable*) {
    ScriptAPIArguments args(Slot::object_matchRotation, argc, arguments);
    Object* object = ObjectArgument(args, 0);
    const Object* target = object != nullptr ? ObjectArgument(args, 1) : nullptr;
    if (target != nullptr) {
        const i32 space = SpaceArgument(args, 2);
        // As in matchTranslation, space 0 copies the rotation in the world and space 1 the one
        // relative to each object's own parent. Spaces past 1 read identity for the target.
        object->GetTransform().SetRotation(ReadRotation(target, space), space < 2 ? space : 2);
        Changed(object);
    }
    return 0;
}

i32 AIAPI::object::setRotation(i32 argc, const OVXX::AIVariable* arguments, OVXX::AIVariable*) {
    // This and the wrappers below differ only in the slot for error reports, the number of values,
    // the form and whether the turn is relative. The count has to fit the form: 3 for the two
    // angle forms, 4 for axis and angle or a quaternion.
    SetRotationIn(Slot::object_setRotation, argc, arguments, 3, FromEuler, false);
    return 0;
}

i32 AIAPI::object::setRotationYPR(i32 argc, const OVXX::AIVariable* arguments, OVXX::AIVariable*) {
    SetRotationIn(Slot::object_setRotationYPR, argc, arguments, 3, FromYawPitchRoll, false);
    return 0;
}

i32 AIAPI::object::setRotationAxisAngle(i32 argc, const OVXX::AIVariable* arguments, OVXX::AIVariable*) {
    SetRotationIn(Slot::object_setRotationAxisAngle, argc, arguments, 4, FromAxisAngle, false);
    return 0;
}

i32 AIAPI::object::setRotationQuaternion(i32 argc, const OVXX::AIVariable* arguments, OVXX::AIVariable*) {
    SetRotationIn(Slot::object_setRotationQuaternion, argc, arguments, 4, FromScriptQuaternion, false);
    return 0;
}

i32 AIAPI::object::rotate(i32 argc, const OVXX::AIVariable* arguments, OVXX::AIVariable*) {
    SetRotationIn(Slot::object_rotate, argc, arguments, 3, FromEuler, true);
    return 0;
}

i32 AIAPI::object::rotateYPR(i32 argc, const OVXX::AIVariable* arguments, OVXX::AIVariable*) {
    SetRotationIn(Slot::object_rotateYPR, argc, arguments, 3, FromYawPitchRoll, true);
    return 0;
}

i32 AIAPI::object::rotateAxisAngle(i32 argc, const OVXX::AIVariable* arguments, OVXX::AIVariable*) {
    SetRotationIn(Slot::object_rotateAxisAngle, argc, arguments, 4, FromAxisAngle, true);
    return 0;
}

i32 AIAPI::object::rotateQuaternion(i32 argc, const OVXX::AIVariable* arguments, OVXX::AIVariable*) {
    SetRotationIn(Slot::object_rotateQuaternion, argc, arguments, 4, FromScriptQuaternion, true);
    return 0;
}

i32 AIAPI::object::rotateTo(i32 argc, const OVXX::AIVariable* arguments, OVXX::AIVariable*) {
    // The target is read in the same form as setRotation takes it, so factor 1 ends at the
    // rotation that setRotation would set.
    RotateToward(Slot::object_rotateTo, argc, arguments, 3, FromEuler);
    return 0;
}

i32 AIAPI::object::rotateToYPR(i32 argc, const OVXX::AIVariable* arguments, OVXX::AIVariable*) {
    RotateToward(Slot::object_rotateToYPR, argc, arguments, 3, FromYawPitchRoll);
    return 0;
}

i32 AIAPI::object::rotateToAxisAngle(i32 argc, const OVXX::AIVariable* arguments, OVXX::AIVariable*) {
    RotateToward(Slot::object_rotateToAxisAngle, argc, arguments, 4, FromAxisAngle);
    return 0;
}

i32 AIAPI::object::rotateToQuaternion(i32 argc, const OVXX::AIVariable* arguments, OVXX::AIVariable*) {
    RotateToward(Slot::object_rotateToQuaternion, argc, arguments, 4, FromScriptQuaternion);
    return 0;
}

i32 AIAPI::object::rotateAround(i32 argc, const OVXX::AIVariable* arguments, OVXX::AIVariable*) {
    ScriptAPIArguments args(Slot::object_rotateAround, argc, arguments);
    Object* object = ObjectArgument(args, 0);
    float v[6];
    if (object != nullptr && FiniteNumbers(args, 1, 6, v)) {
        // Arguments 1 to 3 are the pivot, 4 to 6 are Euler degrees, 7 is the space. v + 3 hands
        // the second half to FromEuler, so the degrees turn in the same sense as in setRotation.
        object->GetTransform().RotateTranslationAround({v[0], v[1], v[2]}, FromEuler(v + 3), SpaceArgument(args, 7));
        Changed(object);
    }
    return 0;
}

i32 AIAPI::object::lookAt(i32 argc, const OVXX::AIVariable* arguments, OVXX::AIVariable*) {
    ScriptAPIArguments args(Slot::object_lookAt, argc, arguments);
    Object* object = ObjectArgument(args, 0);
    float v[3];
    float factor = 0.0f;
    if (object != nullptr && FiniteNumbers(args, 1, 3, v) && FiniteNumbers(args, 5, 1, &factor)) {
        // The up direction is fixed to positive Y; lookAtWithUp takes it from the script. The
        // factor goes on as given and stands behind the space, at position 5.
        object->GetTransform().LookAt({v[0], v[1], v[2]}, {0.0f, 1.0f, 0.0f}, factor, SpaceArgument(args, 4));
        Changed(object);
    }
    return 0;
}

i32 AIAPI::object::lookAtWithUp(i32 argc, const OVXX::AIVariable* arguments, OVXX::AIVariable*) {
    ScriptAPIArguments args(Slot::object_lookAtWithUp, argc, arguments);
    Object* object = ObjectArgument(args, 0);
    float v[6];
    float factor = 0.0f;
    // Target, up direction, space at 7 and factor at 8: the three extra numbers move both of these
    // back by three compared with lookAt.
    if (object != nullptr && FiniteNumbers(args, 1, 6, v) && FiniteNumbers(args, 8, 1, &factor)) {
        object->GetTransform().LookAt({v[0], v[1], v[2]}, {v[3], v[4], v[5]}, factor, SpaceArgument(args, 7));
        Changed(object);
    }
    return 0;
}

i32 AIAPI::object::setUniformScale(i32 argc, const OVXX::AIVariable* arguments, OVXX::AIVariable*) {
    ScriptAPIArguments args(Slot::object_setUniformScale, argc, arguments);
    Object* object = ObjectArgument(args, 0);
    float s = 0.0f;
    if (object != nullptr && FiniteNumbers(args, 1, 1, &s)) {
        // Scale replaces the old value and has no space. Only finiteness is checked, so zero and
        // negative factors reach the node.
        object->GetTransform().SetScale({s, s, s});
        Changed(object);
    }
    return 0;
}

i32 AIAPI::object::setScale(i32 argc, const OVXX::AIVariable* arguments, OVXX::AIVariable*) {
    ScriptAPIArguments args(Slot::object_setScale, argc, arguments);
    Object* object = ObjectArgument(args, 0);
    float v[3];
    if (object != nullptr && FiniteNumbers(args, 1, 3, v)) {
        object->GetTransform().SetScale({v[0], v[1], v[2]});
        Changed(object);
    }
    return 0;
}

// [SECTION] space conversions, transform options, bounds

i32 AIAPI::object::setTransformOption(i32 argc, const OVXX::AIVariable* arguments, OVXX::AIVariable* results) {
    ScriptAPIArguments args(Slot::object_setTransformOption, argc, arguments);
    ScriptAPIResults out(results);
    Object* object = ObjectArgument(args, 0);
    if (object == nullptr) {
        out.Boolean(false);
        return out.Done();
    }
    Transform& node = object->GetTransform();
    const u32 option = args.Unsigned(1);
    const bool enable = args.Boolean(2);
    const u32 flags = node.GetFlags();
    const bool position = (flags & Transform::kFollowPosition) != 0;
    const bool orientation = (flags & Transform::kFollowOrientation) != 0;
    const bool matrix = (flags & Transform::kFollowMatrix) != 0;
    static constexpr u32 kBits[] = {Transform::kFollowPosition, Transform::kFollowOrientation, Transform::kFollowMatrix,
                                    Transform::kPositionUsesParentRotation, Transform::kPositionUsesParentScale};
    // Rotation needs translation, scale needs both.
    bool accepted = option < 5;
    if (option == 0 && !enable) {
        accepted = !(orientation && matrix);
    } else if (option == 1) {
        // Turning orientation on needs position, and turning it off is refused while the matrix
        // option depends on it. With only position set, enabling option 2 fails; after option 1 is
        // enabled it succeeds, and from then on option 1 can't be turned off until option 2 is.
        // Options 3 and 4 have no such ties.
        accepted = enable ? position : !matrix;
    } else if (option == 2 && enable) {
        accepted = position && orientation;
    }
    if (accepted) {
        // The flag word also holds bits such as kDirty and kHasParent, so it is cut down to the
        // options before one is changed. kBits is indexed only here, where accepted guarantees an
        // option below 5.
        const u32 options = flags & Transform::kOptionMask;
        node.SetOptions(enable ? (options | kBits[option]) : (options & ~kBits[option]));
    }
    Changed(object);
    out.Boolean(accepted);
    return out.Done();
}

i32 AIAPI::object::getTransformOption(i32 argc, const OVXX::AIVariable* arguments, OVXX::AIVariable* results) {
    ScriptAPIArguments args(Slot::object_getTransformOption, argc, arguments);
    ScriptAPIResults out(results);
    const Object* object = ObjectArgument(args, 0);
    const u32 option = args.Unsigned(1);
    // Computes the bit instead of using the table in setTransformOption: options 0 to 4 are bits
    // 16 to 20, so option 3 tests 0x80000. The order of the flag constants has to agree with this.
    // The range test comes before the shift.
    out.Boolean(object != nullptr && option < 5 && (object->GetTransform().GetFlags() & (0x10000u << option)) != 0);
    return out.Done();
}

namespace {

// object.transformVector and object.transformPoint: a vector is only
// turned (no translation, no scale).
i32 ConvertBetweenSpaces(Slot slot, i32 argc, const OVXX::AIVariable* arguments, OVXX::AIVariable* results,
                         bool point) {
    ScriptAPIArguments args(slot, argc, arguments);
    ScriptAPIResults out(results);
    const Object* object = ObjectArgument(args, 0);
    // These numbers are returned unchanged when the handle is bad, the spaces are equal or one of
    // them is past 2. The script always gets three numbers back.
    Vector3 v = {args.Number(1), args.Number(2), args.Number(3)};
    const u32 from = args.Unsigned(4);
    const u32 to = args.Unsigned(5);
    if (object != nullptr && from != to && from < 3 && to < 3) {
        const Transform& node = object->GetTransform();
        // Combines both spaces into one key, with 0 global, 1 parent and 2 own: from 1 to 2 is 5,
        // for example. Equal spaces (0, 4 and 8) were excluded above, which leaves only 7, own to
        // parent, for the default case.
        switch (from * 3 + to) {
            case 1 * 3 + 0:
                // Parent space is the parent's own local space, so the parent node does the
                // conversion. Without a parent it coincides with global space and the value is
                // already right.
                if (const Transform* parent = node.GetParent()) {
                    // point switches on the parts that apply to a position only, while the turn is
                    // always made. The other cases follow the same scheme.
                    parent->LocalToGlobal(v, point, true, point, true);
                }
                break;
            case 1 * 3 + 2:
                node.ParentToLocal(v, point, true, point);
                break;
            case 0 * 3 + 1:
                node.GlobalToParent(v, point, true, point, true);
                break;
            case 0 * 3 + 2:
                node.GlobalToLocal(v, point, true, point, true);
                break;
            case 2 * 3 + 0:
                node.LocalToGlobal(v, point, true, point, true);
                break;
            default:
                node.LocalToParent(v, point, true, point, true);
                break;
        }
    }
    PutVector(out, v);
    return out.Done();
}

// Bounds are recomputed first when flagged: the direct children, then the
// object if it still carries the flag.
Object* RefreshedBounds(const ScriptAPIArguments& args) {
    Object* object = ObjectArgument(args, 0);
    // Bounds that aren't flagged are used as they are, so repeated reads cost no recomputation.
    if (object == nullptr || (object->GetUpdateFlags() & Object::kUpdateBoundsDirty) == 0) {
        return object;
    }
    const ObjectGroupAttributes* group = object->GetGroupAttributes();
    if (group != nullptr && group->GetChildCount() > 0) {
        for (u32 i = 0; i < group->GetChildCount(); ++i) {
            if (Object* child = group->GetChildAt(i)) {
                child->UpdateBoundingBox();
            }
        }
        // Asked again because updating the children may already have cleared the flag on this
        // object; a second computation would then be wasted.
        if ((object->GetUpdateFlags() & Object::kUpdateBoundsDirty) != 0) {
            object->UpdateBoundingBox();
        }
    } else {
        object->UpdateBoundingBox();
    }
    return object;
}

// The largest finite float, returned for a bad handle. The box minimum then reads +max and the
// maximum -max, an inside-out box that a script can detect by comparing the two.
constexpr float kFloatMax = 3.4028235e38f;

}  // namespace

i32 AIAPI::object::transformVector(i32 argc, const OVXX::AIVariable* arguments, OVXX::AIVariable* results) {
    return ConvertBetweenSpaces(Slot::object_transformVector, argc, arguments, results, false);
}

i32 AIAPI::object::transformPoint(i32 argc, const OVXX::AIVariable* arguments, OVXX::AIVariable* results) {
    return ConvertBetweenSpaces(Slot::object_transformPoint, argc, arguments, results, true);
}

i32 AIAPI::object::getDistanceToObject(i32 argc, const OVXX::AIVariable* arguments, OVXX::AIVariable* results) {
    ScriptAPIArguments args(Slot::object_getDistanceToObject, argc, arguments);
    ScriptAPIResults out(results);
    const Object* object = ObjectArgument(args, 0);
    const Object* other = object != nullptr ? ObjectArgument(args, 1) : nullptr;
    // Nil and not 0, because 0 is a real distance, for instance from an object to itself.
    if (other == nullptr) {
        out.Nil();
    } else {
        // Measured between the two global positions. The bounds play no part, so large objects
        // that touch still have a distance.
        out.Number((object->GetGlobalPosition() - other->GetGlobalPosition()).Length());
    }
    return out.Done();
}

i32 AIAPI::object::getBoundingSphereRadius(i32 argc, const OVXX::AIVariable* arguments, OVXX::AIVariable* results) {
    ScriptAPIArguments args(Slot::object_getBoundingSphereRadius, argc, arguments);
    ScriptAPIResults out(results);
    // A getter that can do work: it refreshes flagged bounds before reading. The other three
    // bounds getters do the same, so they agree with each other whichever is called first.
    const Object* object = RefreshedBounds(args);
    out.Number(object != nullptr ? object->GetBoundingSphere().radius : 0.0f);
    return out.Done();
}

i32 AIAPI::object::getBoundingSphereCenter(i32 argc, const OVXX::AIVariable* arguments, OVXX::AIVariable* results) {
    ScriptAPIArguments args(Slot::object_getBoundingSphereCenter, argc, arguments);
    ScriptAPIResults out(results);
    const Object* object = RefreshedBounds(args);
    PutVector(out, object != nullptr ? object->GetBoundingSphere().center : Vector3{kFloatMax, kFloatMax, kFloatMax});
    return out.Done();
}

i32 AIAPI::object::getBoundingBoxMin(i32 argc, const OVXX::AIVariable* arguments, OVXX::AIVariable* results) {
    ScriptAPIArguments args(Slot::object_getBoundingBoxMin, argc, arguments);
    ScriptAPIResults out(results);
    const Object* object = RefreshedBounds(args);
    PutVector(out, object != nullptr ? object->GetBoundingBox().min : Vector3{kFloatMax, kFloatMax, kFloatMax});
    return out.Done();
}

i32 AIAPI::object::getBoundingBoxMax(i32 argc, const OVXX::AIVariable* arguments, OVXX::AIVariable* results) {
    ScriptAPIArguments args(Slot::object_getBoundingBoxMax, argc, arguments);
    ScriptAPIResults out(results);
    const Object* object = RefreshedBounds(args);
    PutVector(out, object != nullptr ? object->GetBoundingBox().max : Vector3{-kFloatMax, -kFloatMax, -kFloatMax});
    return out.Done();
}
