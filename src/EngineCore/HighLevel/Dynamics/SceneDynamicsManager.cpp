#include "EngineCore/HighLevel/Dynamics/SceneDynamicsManager.h"

#include <ode/ode.h>

#include "EngineCore/LowLevel/Core/Base/Log.h"

namespace {
bool sOpen = false;
}  // namespace

bool SceneDynamicsManager::InitPhysicsLibrary() {
    if (sOpen) {
        return true;
    }
    if (dInitODE2(0) == 0) {
        Log::Error(13, "Physics library could not be initialized");
        return false;
    }
    if (dCheckConfiguration("ODE_double_precision") == 0) {
        Log::Error(13, "Physics library is not the double precision build");
        dCloseODE();
        return false;
    }
    sOpen = true;
    return true;
}

void SceneDynamicsManager::ClosePhysicsLibrary() {
    if (sOpen) {
        dCloseODE();
        sOpen = false;
    }
}

bool SceneDynamicsManager::IsPhysicsLibraryOpen() {
    return sOpen;
}

void SceneDynamicsManager::AddCollider(Object* object) {
    (void)object;
}

void SceneDynamicsManager::RemoveCollider(Object* object, ObjectColliderAttributes* collider) {
    (void)object;
    (void)collider;
}

void SceneDynamicsManager::SetGeometryEnabled(DYNGeometryHandle geometry, bool enabled) {
    (void)geometry;
    (void)enabled;
}

void SceneDynamicsManager::UpdateGeometryTransform(DYNGeometryHandle geometry) {
    (void)geometry;
}
