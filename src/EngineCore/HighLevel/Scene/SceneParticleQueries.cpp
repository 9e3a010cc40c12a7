// What the particle steps of the scene's emitters ask of the scene:
// ambient colour, terrain and colliders.

#include "EngineCore/HighLevel/Dynamics/SceneDynamicsManager.h"
#include "EngineCore/HighLevel/Object/Object.h"
#include "EngineCore/HighLevel/Scene/Scene.h"
#include "EngineCore/HighLevel/Terrain/Terrain.h"

bool Scene::HasObjectOfKind(u32 attributeBit) const {
    const SceneObjectList* set = FindAttributeKindSet(attributeBit);
    return set != nullptr && set->GetCount() != 0;
}

ParticleSceneQueries* Scene::GetParticleSceneQueries() {
    // Script changes to the environment are plain writes on the main
    // thread; the updater reads this copy.
    mParticleAmbient.store(mEnvironment.AmbientColor, std::memory_order_relaxed);
    return this;
}

u32 Scene::GetParticleAmbientColour() const {
    return mParticleAmbient.load(std::memory_order_relaxed);
}

bool Scene::HasParticleTerrain() const {
    return mTerrain != nullptr;
}

bool Scene::GetParticleTerrainHeightAndNormal(float x, float z, float& height, Vector3& normal) const {
    return mTerrain != nullptr && mTerrain->GetHeightAndNormalAt(x, z, height, normal);
}

bool Scene::HasParticleColliders() const {
    return mDynamicsManager != nullptr && HasObjectOfKind(Object::kAttributeCollider);
}

// Each cast takes the manager's collider lock itself (it is not
// recursive), so the pass holds nothing more.
void Scene::LockParticleColliders() {}

void Scene::UnlockParticleColliders() {}

bool Scene::CastParticleRay(const Vector3& from, const Vector3& direction, float length, Vector3& normal) {
    return mDynamicsManager != nullptr && mDynamicsManager->RayHitsAnyCollider(from, direction, length, normal);
}
