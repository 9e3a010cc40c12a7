// The group family: the children of a group object, in order.

#include "EngineCore/HighLevel/AI/AIModelManager.h"
#include "EngineCore/HighLevel/AI/ScriptAPIFunctions.h"
#include "EngineCore/HighLevel/Object/Object.h"
#include "EngineCore/HighLevel/Object/ObjectAttributes/ObjectGroupAttributes.h"
#include "EngineCore/ScriptAPI/ScriptAPIArguments.h"

using ScriptAPI::Slot;
using Value = OVXX::AIVariable;

namespace {

// The group attribute of the object of argument 0, or null.
const ObjectGroupAttributes* Group(const ScriptAPIArguments& args) {
    // A null result covers both an argument that gives no object and an object without group
    // attributes; the two functions below test just this one pointer.
    const Object* object = args.ObjectOf<Object>(0, AIModelManager::kHandleObject);
    return object != nullptr ? object->GetGroupAttributes() : nullptr;
}

}  // namespace

// An object that is not a group gives 0, the same as a group without children.
i32 AIAPI::group::getSubObjectCount(i32 argc, const Value* arguments, Value* results) {
    ScriptAPIArguments args(Slot::group_getSubObjectCount, argc, arguments);
    ScriptAPIResults out(results);
    const ObjectGroupAttributes* group = Group(args);
    out.Unsigned(group != nullptr ? group->GetChildCount() : 0);
    return out.Done();
}

// The index in argument 1 is read only once a group is found and goes to GetChildAt as it is;
// without a group the handle is made from null.
i32 AIAPI::group::getSubObjectAt(i32 argc, const Value* arguments, Value* results) {
    ScriptAPIArguments args(Slot::group_getSubObjectAt, argc, arguments);
    ScriptAPIResults out(results);
    const ObjectGroupAttributes* group = Group(args);
    out.Handle(AIModelManager::kHandleObject, group != nullptr ? group->GetChildAt(args.Unsigned(1)) : nullptr);
    return out.Done();
}
