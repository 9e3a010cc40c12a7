/*
 * Keeps pretend geometries in step between a collider's record list and the enabled map. Adding or
 * removing a collider first goes through DropGeometries, which empties both, and adding then hands
 * out fresh numbers from mNext. Calls are logged before their conditions are checked, so a call
 * that changes nothing still shows up.
 */
#include "support/FakeDynamicsManager.h"

#include <cstdint>

#include "EngineCore/HighLevel/Object/Object.h"
#include "EngineCore/HighLevel/Object/ObjectAttributes/ObjectColliderAttributes.h"

namespace {

DYNColliderHandle Handle(u32 number) {
    // Number 3 becomes the pointer value 48, and Number divides by 16 to get 3 back. Numbering
    // starts at 1, so no handle is null.
    return reinterpret_cast<DYNColliderHandle>(static_cast<uintptr_t>(number) * 16u);
}

}  // namespace

u32 FakeDynamicsManager::Number(DYNColliderHandle geometry) {
    return static_cast<u32>(reinterpret_cast<uintptr_t>(geometry) / 16u);
}

void FakeDynamicsManager::AddCollider(Object* object) {
    calls.push_back("add:" + std::to_string(object->GetID()));
    auto* collider = static_cast<ObjectColliderAttributes*>(object->GetAttributes(Object::kAttributeCollider));
    if (collider == nullptr || object->GetAttributes(Object::kAttributeShape) == nullptr) {
        return;
    }
    // Adding a collider again replaces its geometries; the old numbers are not used a second time.
    DropGeometries(collider);
    for (u32 i = 0; i < geometriesPerCollider; ++i) {
        const u32 number = mNext++;
        enabled[number] = true;
        collider->AddRecord(Handle(number));
    }
}

void FakeDynamicsManager::RemoveCollider(Object* object, ObjectColliderAttributes* collider) {
    calls.push_back("remove:" + std::to_string(object->GetID()));
    DropGeometries(collider);
}

void FakeDynamicsManager::DropGeometries(ObjectColliderAttributes* collider) {
    while (collider->GetRecordCount() > 0) {
        const DYNColliderHandle geometry = collider->GetRecordAt(0);
        enabled.erase(Number(geometry));
        collider->RemoveRecord(geometry);
    }
}

void FakeDynamicsManager::SetColliderGeometryEnabled(DYNColliderHandle geometry, bool on) {
    calls.push_back(std::string(on ? "enable:" : "disable:") + std::to_string(Number(geometry)));
    auto it = enabled.find(Number(geometry));
    if (it != enabled.end()) {
        it->second = on;
    }
}

void FakeDynamicsManager::UpdateColliderTransform(DYNColliderHandle geometry) {
    calls.push_back("move:" + std::to_string(Number(geometry)));
}
