#include "support/FakeDynamicsManager.h"

#include <cstdint>

#include "EngineCore/HighLevel/Object/Object.h"
#include "EngineCore/HighLevel/Object/ObjectAttributes/ObjectColliderAttributes.h"

namespace {

DYNGeometryHandle Handle(u32 number) {
    return reinterpret_cast<DYNGeometryHandle>(static_cast<uintptr_t>(number) * 16u);
}

}  // namespace

u32 FakeDynamicsManager::Number(DYNGeometryHandle geometry) {
    return static_cast<u32>(reinterpret_cast<uintptr_t>(geometry) / 16u);
}

void FakeDynamicsManager::AddCollider(Object* object) {
    calls.push_back("add:" + std::to_string(object->GetID()));
    auto* collider = static_cast<ObjectColliderAttributes*>(object->GetAttributes(Object::kAttributeCollider));
    if (collider == nullptr || object->GetAttributes(Object::kAttributeShape) == nullptr) {
        return;
    }
    DropGeometries(collider);
    for (u32 i = 0; i < geometriesPerCollider; ++i) {
        const u32 number = mNext++;
        enabled[number] = true;
        collider->AddGeometry(Handle(number));
    }
}

void FakeDynamicsManager::RemoveCollider(Object* object, ObjectColliderAttributes* collider) {
    calls.push_back("remove:" + std::to_string(object->GetID()));
    DropGeometries(collider);
}

void FakeDynamicsManager::DropGeometries(ObjectColliderAttributes* collider) {
    while (collider->GetGeometryCount() > 0) {
        const DYNGeometryHandle geometry = collider->GetGeometryAt(0);
        enabled.erase(Number(geometry));
        collider->RemoveGeometry(geometry);
    }
}

void FakeDynamicsManager::SetGeometryEnabled(DYNGeometryHandle geometry, bool on) {
    calls.push_back(std::string(on ? "enable:" : "disable:") + std::to_string(Number(geometry)));
    auto it = enabled.find(Number(geometry));
    if (it != enabled.end()) {
        it->second = on;
    }
}

void FakeDynamicsManager::UpdateGeometryTransform(DYNGeometryHandle geometry) {
    calls.push_back("move:" + std::to_string(Number(geometry)));
}
