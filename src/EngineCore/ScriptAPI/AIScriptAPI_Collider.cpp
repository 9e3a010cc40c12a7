// The collider family: gives an object its static collision geometry or
// takes it away, and switches that geometry off or ties it to the object's
// own activation.

#include "EngineCore/HighLevel/AI/AIModelManager.h"
#include "EngineCore/HighLevel/AI/ScriptAPIFunctions.h"
#include "EngineCore/HighLevel/Object/Object.h"
#include "EngineCore/HighLevel/Object/ObjectAttributes/ObjectColliderAttributes.h"
#include "EngineCore/ScriptAPI/ScriptAPIArguments.h"

using ScriptAPI::Slot;
using Value = OVXX::AIVariable;

namespace {

// Gives create and destroy the object itself, which they need because an object without a collider
// is a normal case for create. The other functions go through Collider below.
Object* ObjectOf(const ScriptAPIArguments& args) {
    return args.ObjectOf<Object>(0, AIModelManager::kHandleObject);
}

// The collider attribute of the object of argument 0, or null.
ObjectColliderAttributes* Collider(const ScriptAPIArguments& args) {
    // The cast relies on the collider slot holding an ObjectColliderAttributes. An invalid object
    // and an object without a collider both come out as null, so callers need one test for the
    // two.
    const Object* object = ObjectOf(args);
    return object != nullptr ? static_cast<ObjectColliderAttributes*>(object->GetAttributes(Object::kAttributeCollider))
                             : nullptr;
}

}  // namespace

i32 AIAPI::collider::create(i32 argc, const Value* arguments, Value* results) {
    ScriptAPIArguments args(Slot::collider_create, argc, arguments);
    ScriptAPIResults out(results);
    Object* object = ObjectOf(args);
    bool created = false;
    // An object that already has a collider is left as it is and the result is false, so false
    // does not mean that the object lacks one.
    if (object != nullptr && object->GetAttributes(Object::kAttributeCollider) == nullptr) {
        object->CreateAttributes(Object::kAttributeCollider, true);
        // The slot is looked up again, so true is returned only when the attribute is really there
        // after the call.
        created = object->GetAttributes(Object::kAttributeCollider) != nullptr;
    }
    out.Boolean(created);
    return out.Done();
}

i32 AIAPI::collider::destroy(i32 argc, const Value* arguments, Value*) {
    ScriptAPIArguments args(Slot::collider_destroy, argc, arguments);
    Object* object = ObjectOf(args);
    // Destroying twice, or on an object that never had a collider, does nothing.
    if (object != nullptr && object->GetAttributes(Object::kAttributeCollider) != nullptr) {
        object->DestroyAttributes(Object::kAttributeCollider, true);
    }
    return 0;
}

i32 AIAPI::collider::setDisabled(i32 argc, const Value* arguments, Value*) {
    ScriptAPIArguments args(Slot::collider_setDisabled, argc, arguments);
    if (ObjectColliderAttributes* collider = Collider(args)) {
        // The argument is read only when a collider exists. The switch stays on the attribute, so
        // the geometry is kept and can be enabled again without calling create.
        collider->SetDisabled(args.Boolean(1));
    }
    return 0;
}

i32 AIAPI::collider::isDisabled(i32 argc, const Value* arguments, Value* results) {
    ScriptAPIArguments args(Slot::collider_isDisabled, argc, arguments);
    ScriptAPIResults out(results);
    const ObjectColliderAttributes* collider = Collider(args);
    // A missing collider reads as not disabled; false therefore does not prove that there is
    // geometry to hit.
    out.Boolean(collider != nullptr && collider->IsDisabled());
    return out.Done();
}

i32 AIAPI::collider::setFollowObjectActivation(i32 argc, const Value* arguments, Value*) {
    ScriptAPIArguments args(Slot::collider_setFollowObjectActivation, argc, arguments);
    if (ObjectColliderAttributes* collider = Collider(args)) {
        // Acts on an existing collider only, so the setting has to follow create and is lost when
        // the collider is destroyed.
        collider->SetFollowObjectActivation(args.Boolean(1));
    }
    return 0;
}

i32 AIAPI::collider::getFollowObjectActivation(i32 argc, const Value* arguments, Value* results) {
    ScriptAPIArguments args(Slot::collider_getFollowObjectActivation, argc, arguments);
    ScriptAPIResults out(results);
    const ObjectColliderAttributes* collider = Collider(args);
    // The null test comes first and short-circuits, giving false when there is no collider.
    out.Boolean(collider != nullptr && collider->GetFollowObjectActivation());
    return out.Done();
}
