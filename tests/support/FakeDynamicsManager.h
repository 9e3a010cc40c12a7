#pragma once

// A scene dynamics manager that builds pretend geometries: AddCollider
// gives an object with a collider and a shape `geometriesPerCollider`
// handles, and every call is recorded as "<call>:<object id or handle>".

#include <map>
#include <string>
#include <vector>

#include "EngineCore/HighLevel/Dynamics/SceneDynamicsManager.h"
#include "EngineCore/LowLevel/Core/Base/Types.h"

class FakeDynamicsManager : public SceneDynamicsManager {
public:
    void AddCollider(Object* object) override;
    void RemoveCollider(Object* object, ObjectColliderAttributes* collider) override;
    void SetColliderGeometryEnabled(DYNColliderHandle geometry, bool enabled) override;
    void UpdateColliderTransform(DYNColliderHandle geometry) override;

    // Handles are small numbers.
    static u32 Number(DYNColliderHandle geometry);

    u32 geometriesPerCollider = 2;
    std::vector<std::string> calls;
    // The geometries alive and whether each is enabled.
    std::map<u32, bool> enabled;

private:
    void DropGeometries(ObjectColliderAttributes* collider);

    u32 mNext = 1;
};
