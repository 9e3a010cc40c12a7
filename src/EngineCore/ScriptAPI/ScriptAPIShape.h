#pragma once

// The shape family's lookups, shared by its files: the object of argument
// 0, its shape attribute and mesh instance, and resources named by script
// arguments.

#include "EngineCore/HighLevel/AI/AIModel.h"
#include "EngineCore/HighLevel/AI/AIModelInstance.h"
#include "EngineCore/HighLevel/AI/AIModelManager.h"
#include "EngineCore/HighLevel/Object/Object.h"
#include "EngineCore/HighLevel/Object/ObjectAttributes/ObjectShapeAttributes.h"
#include "EngineCore/Kernel/ResourceFactory.h"
#include "EngineCore/LowLevel/Graphics/GFXMeshInstance.h"
#include "EngineCore/ScriptAPI/ScriptAPIArguments.h"

namespace ShapeLookup {

inline Object* ObjectOf(const ScriptAPIArguments& args) {
    return args.ObjectOf<Object>(0, AIModelManager::kHandleObject);
}

inline ObjectShapeAttributes* ShapeOf(const Object* object) {
    return object != nullptr ? static_cast<ObjectShapeAttributes*>(object->GetAttributes(Object::kAttributeShape))
                             : nullptr;
}

// The object's shape attribute, made when it has none; null on failure.
inline ObjectShapeAttributes* EnsureShape(Object* object) {
    if (object == nullptr) {
        return nullptr;
    }
    if (ShapeOf(object) == nullptr) {
        object->CreateAttributes(Object::kAttributeShape, true);
    }
    return ShapeOf(object);
}

// The mesh instance of the object of argument 0, or null.
inline GFXMeshInstance* InstanceOf(const ScriptAPIArguments& args) {
    const ObjectShapeAttributes* shape = ShapeOf(ObjectOf(args));
    return shape != nullptr ? shape->GetMeshInstance() : nullptr;
}

inline GFXMesh* MeshOf(const ScriptAPIArguments& args) {
    const GFXMeshInstance* instance = InstanceOf(args);
    return instance != nullptr ? instance->GetMesh() : nullptr;
}

// The override record of the subset when the instance has records and one
// there; getters never make one.
inline const GFXMeshInstanceOverride* RecordOf(const GFXMeshInstance* instance, u32 subset) {
    if (instance == nullptr || (instance->GetFlags() & GFXMeshInstance::kFlagOverrides) == 0) {
        return nullptr;
    }
    return instance->GetSubsetOverride(subset);
}

// The resource of that type named by argument index, resolved under the
// running model's package folders, with a reference; null when it cannot
// be had (an unsafe name is reported).
inline Resource* FetchResource(const ScriptAPIArguments& args, u32 index, i32 type) {
    const char* name = args.SafeName(index);
    ResourceFactory* factory = ResourceFactory::GetInstance();
    if (name == nullptr || factory == nullptr) {
        return nullptr;
    }
    const AIModelInstance* running = AIModelInstance::GetRunning();
    String resolved;
    AIModel::ResolveResourceName(resolved, WrappedString(name).Get(),
                                 running != nullptr ? running->GetModel() : nullptr);
    return factory->GetResource(type, resolved);
}

// No text, or "".
inline bool NoName(const ScriptAPIArguments& args, u32 index) {
    const char* text = args.Text(index);
    return text == nullptr || *text == 0;
}

}  // namespace ShapeLookup
