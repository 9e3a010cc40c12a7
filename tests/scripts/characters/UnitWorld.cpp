#include "UnitWorld.h"

#include "EngineCore/HighLevel/AI/AIModelManager.h"
#include "EngineCore/HighLevel/AI/ScriptAPIFunctions.h"
#include "EngineCore/HighLevel/Object/Object.h"
#include "EngineCore/HighLevel/Object/ObjectAttributes/ObjectGroupAttributes.h"

using ScriptAPI::Slot;
using Value = OVXX::AIVariable;

UnitWorld::UnitWorld() : flow(level.flow) {
    flow.OverrideSlot(Slot::object_getAIModelNameAt, [this](i32 count, const Value* arguments, Value* results) {
        const HandleEntry* entry = count >= 2 ? flow.Host().GetManager()->ResolveHandle(arguments[0]) : nullptr;
        const Object* object = entry != nullptr ? static_cast<const Object*>(entry->object) : nullptr;
        const auto found = mKinds.find(object);
        if (found != mKinds.end() && arguments[1].type == Value::kTypeNumber && arguments[1].ToNumber() == 0.0f) {
            results[0] = flow.Host().S(found->second);
            return 1;
        }
        return AIAPI::object::getAIModelNameAt(count, arguments, results);
    });
    flow.OverrideSlot(Slot::scene_createRuntimeObject, [this](i32 count, const Value* arguments, Value* results) {
        const char* name = count >= 2 ? arguments[1].ToString() : nullptr;
        if (name == nullptr || std::string(name) != "EmptyRagdoll") {
            return AIAPI::scene::createRuntimeObject(count, arguments, results);
        }
        Object* ragdoll = flow.AddSceneObject(level.NextId());
        ragdolls.push_back(ragdoll);
        results[0] = flow.Host().H(AIModelManager::kHandleObject, ragdoll);
        return 1;
    });
}

Object* UnitWorld::MakeUnit(const std::string& type, const std::string& kindName) {
    Object* unit = flow.AddUnit(level.NextId(), type);
    mKinds[unit] = kindName;
    flow.Attach("CharacterAI", unit);
    Set(unit, "hCharacterFactory", Arg::ObjectRef(level.factory));
    return unit;
}

Object* UnitWorld::InitUnit(const std::string& type, const std::string& kindName,
                            const std::vector<std::pair<std::string, Arg>>& variables) {
    Object* unit = MakeUnit(type, kindName);
    InitVariables(unit, variables);
    return unit;
}

void UnitWorld::InitVariables(Object* unit, const std::vector<std::pair<std::string, Arg>>& variables) {
    for (const auto& [name, value] : variables) {
        EXPECT_TRUE(Set(unit, name, value)) << name;
    }
    flow.Tick();
}

bool UnitWorld::Suspended(const Object* object) const {
    return (object->GetStateFlags() & Object::kStateSuspended) != 0;
}

bool UnitWorld::Visible(const Object* object) const {
    return (object->GetStateFlags() & Object::kStateVisible) != 0;
}

Object* UnitWorld::Part(Object* object, const std::vector<u32>& path) {
    for (const u32 index : path) {
        ObjectGroupAttributes* group = object != nullptr ? object->GetGroupAttributes() : nullptr;
        object = group != nullptr ? group->GetChildAt(index) : nullptr;
    }
    return object;
}
