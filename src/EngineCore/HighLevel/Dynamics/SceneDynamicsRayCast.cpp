// SceneDynamicsManager: ray casts against the static collision meshes.
//
// The scene thread's casts use the manager's ray, which lives in the space
// and is put back to rest (length 0) after each cast so that world steps
// see no ray contact. RayHitsAnyCollider runs on any thread with a ray of
// that thread, outside every space, made with that thread's ODE data.

#include <ode/ode.h>

#include <cmath>

#include "EngineCore/HighLevel/Dynamics/DYNConvert.h"
#include "EngineCore/HighLevel/Dynamics/DYNLink.h"
#include "EngineCore/HighLevel/Dynamics/SceneDynamicsColliders.h"
#include "EngineCore/HighLevel/Dynamics/SceneDynamicsManager.h"
#include "EngineCore/LowLevel/Core/Threads/LockGuard.h"
#include "EngineCore/LowLevel/Graphics/GFXMaterial.h"
#include "EngineCore/LowLevel/Graphics/GFXMeshInstance.h"

namespace {

constexpr float kMinimumLength = 1e-6f;
constexpr float kMinimumSquaredLength = 1e-10f;
// dCollide's flags: one contact, which contact does not matter.
constexpr int kAnyContact = 0x80000001;

// The boxes are in dGeomGetAABB's order: lowest and highest x, then y, then z. They overlap only
// if their ranges meet on all three axes, and touching counts: x ranges 0 to 2 and 2 to 5 pass.
// Both cast loops use this cheap test to avoid calling dCollide on far meshes.
bool BoxesOverlap(const dReal* a, const dReal* b) {
    return a[0] <= b[1] && b[0] <= a[1] && a[2] <= b[3] && b[2] <= a[3] && a[4] <= b[5] && b[4] <= a[5];
}

// The extra byte of the material the object's instance gives the subset.
u8 SurfaceOf(const DYNColliderRecord* record) {
    if (record->object == nullptr) {
        return 0;
    }
    const GFXMeshInstance* instance = DYNLink::Get()->GetMeshInstance(record->object);
    const GFXMaterial* material = instance != nullptr ? instance->GetSubsetMaterial(record->index) : nullptr;
    return material != nullptr ? material->GetExtraByte() : 0;
}

// The calling thread's ray and ODE data, made on first use and released
// when the thread ends. A ray outside every space is plain memory and is
// freed even after the library closed; the thread's data only while the
// library that made it is open.
struct ThreadRay {
    dGeomID ray = nullptr;
    u32 generation = 0;
    bool ownsData = false;

    ~ThreadRay() { Drop(); }
    void Drop() {
        if (ray != nullptr) {
            dGeomDestroy(ray);
            ray = nullptr;
        }
        if (ownsData && generation == SceneDynamicsManager::GetPhysicsLibraryGeneration()) {
            dCleanupODEAllDataForThread();
        }
        ownsData = false;
    }
    dGeomID Get() {
        const u32 current = SceneDynamicsManager::GetPhysicsLibraryGeneration();
        // A different generation means the library was closed and opened again since this ray was
        // made, so the ray and the thread's data are made anew. ownsData stays false on the
        // library's own thread, so Drop does not clean up data that this struct did not allocate.
        if (ray != nullptr && generation == current) {
            return ray;
        }
        Drop();
        generation = current;
        ownsData = !SceneDynamicsManager::IsPhysicsLibraryThread();
        // On failure ray stays null, so the next Get tries the allocation again instead of handing
        // out a ray with no ODE data behind it.
        if (ownsData && dAllocateODEDataForThread(dAllocateMaskAll) == 0) {
            ownsData = false;
            return nullptr;
        }
        ray = dCreateRay(nullptr, 0);
        return ray;
    }
};

thread_local ThreadRay tThreadRay;

}  // namespace

// Result of one CastNearest. distance starts equal to length, so a cast that meets nothing reports
// its full length; record, point and normal mean something only when found is true.
struct SceneDynamicsManager::CastHit {
    bool found = false;
    const DYNColliderRecord* record = nullptr;
    Vector3 point = {0.0f, 0.0f, 0.0f};
    Vector3 normal = {0.0f, 0.0f, 0.0f};
    float distance = 0.0f;
    float length = 0.0f;
};

void SceneDynamicsManager::PutRayAtRest() {
    dGeomRaySet(mRay, 0, 0, 0, 0, 0, 1);
    dGeomRaySetLength(mRay, 0);
}

// True means that the cast ran, not that it hit; hit.found tells that. False means no ray, an
// empty table or an unusable segment, and hit is then untouched. The locks are held for the whole
// cast because the loop reads the tables and the callers share mRay. Other code that needs both
// locks must take mColliderLock first, or two threads can block each other.
bool SceneDynamicsManager::CastNearest(const Vector3& start, const Vector3& end, CastTable table, u8 wantedSurface,
                                       CastHit& hit) {
    if (mRay == nullptr) {
        return false;
    }
    LockGuard guard(mColliderLock);
    LockGuard chunkGuard(mChunkLock);
    const Array<DYNColliderRecord*, kMemoryTagDynamics>& records =
        table == CastTable::kChunks ? mChunks : mColliders;
    if (records.GetCount() == 0) {
        return false;
    }
    const Vector3 d = {end.x - start.x, end.y - start.y, end.z - start.z};
    const float squared = d.x * d.x + d.y * d.y + d.z * d.z;
    const float length = std::sqrt(squared);
    // Written as a negated greater-than so that a NaN length is refused too. An infinite end point
    // shows up as an infinite length and needs no test of its own.
    if (!(length > kMinimumLength) || !std::isfinite(length) || !std::isfinite(start.x) || !std::isfinite(start.y) ||
        !std::isfinite(start.z)) {
        return false;
    }
    Vector3 direction = {0.0f, 0.0f, 0.0f};
    if (squared > kMinimumSquaredLength) {
        direction = {d.x / length, d.y / length, d.z / length};
    }
    dGeomRaySet(mRay, start.x, start.y, start.z, direction.x, direction.y, direction.z);
    dGeomRaySetLength(mRay, length);
    dReal rayBox[6];
    dGeomGetAABB(mRay, rayBox);
    hit.length = length;
    hit.distance = length;
    for (u32 i = 0; i < records.GetCount(); ++i) {
        const DYNColliderRecord* record = records[i];
        // Chunks skip these filters. For the other casts the surface is tested before the
        // collision, so a collider of another surface does not hide a wanted one behind it.
        if (table != CastTable::kChunks &&
            (record->object == nullptr || dGeomIsEnabled(record->geometry) == 0 ||
             (table == CastTable::kColliderSurface && SurfaceOf(record) != wantedSurface))) {
            continue;
        }
        dReal box[6];
        dGeomGetAABB(record->geometry, box);
        if (!BoxesOverlap(rayBox, box)) {
            continue;
        }
        dGeomRaySetClosestHit(mRay, 1);
        dGeomRaySetFirstContact(mRay, 0);
        dGeomRaySetBackfaceCull(mRay, 0);
        dContactGeom contact;
        // For a ray, contact.depth is the distance from its start. hit.distance shrinks with each
        // nearer contact: in a cast of length 10, contacts at 7, 9 and 4 leave 7, 7 and then 4.
        // The strict comparison keeps the earlier record on a tie and ignores a contact at exactly
        // the full length.
        if (dCollide(mRay, record->geometry, 1, &contact, sizeof(dContactGeom)) > 0 &&
            static_cast<float>(contact.depth) < hit.distance) {
            hit.found = true;
            hit.record = record;
            hit.point = DYNFromODE(contact.pos);
            hit.normal = DYNFromODE(contact.normal);
            hit.distance = static_cast<float>(contact.depth);
        }
    }
    PutRayAtRest();
    return true;
}

bool SceneDynamicsManager::RayCastColliders(const Vector3& start, const Vector3& end, Object** object,
                                            Vector3& point, Vector3& normal, float& distance, u8& surface) {
    CastHit hit;
    if (!CastNearest(start, end, CastTable::kColliders, 0, hit)) {
        return false;
    }
    // Written even on a miss, when it is the full cast length; the other outputs change only on a
    // hit.
    distance = hit.distance;
    if (!hit.found) {
        return false;
    }
    if (object != nullptr) {
        *object = hit.record->object;
    }
    point = hit.point;
    normal = hit.normal;
    surface = SurfaceOf(hit.record);
    return true;
}

bool SceneDynamicsManager::RayCastCollidersWithSurface(const Vector3& start, const Vector3& end, Object** object,
                                                       Vector3& point, Vector3& normal, float& distance,
                                                       u8 surface) {
    CastHit hit;
    if (!CastNearest(start, end, CastTable::kColliderSurface, surface, hit)) {
        return false;
    }
    distance = hit.distance;
    if (!hit.found) {
        return false;
    }
    if (object != nullptr) {
        *object = hit.record->object;
    }
    point = hit.point;
    normal = hit.normal;
    return true;
}

bool SceneDynamicsManager::RayCastTerrainChunks(const Vector3& start, const Vector3& end, u32& chunkIndex,
                                                Vector3& point, Vector3& normal, float& distance, u8& surface) {
    CastHit hit;
    if (!CastNearest(start, end, CastTable::kChunks, 0, hit)) {
        return false;
    }
    distance = hit.distance;
    if (!hit.found) {
        return false;
    }
    chunkIndex = hit.record->index;
    point = hit.point;
    normal = hit.normal;
    surface = 0;
    return true;
}

// Stops at the first collider in the table that gives a contact, so normal belongs to some surface
// on the ray, not necessarily the nearest, and is written only when the result is true. Terrain
// chunks are not consulted. direction need not have unit length: dGeomRaySet normalises it, and
// the reach comes from length alone.
bool SceneDynamicsManager::RayHitsAnyCollider(const Vector3& origin, const Vector3& direction, float length,
                                              Vector3& normal) {
    const bool finite = std::isfinite(origin.x) && std::isfinite(origin.y) && std::isfinite(origin.z) &&
                        std::isfinite(direction.x) && std::isfinite(direction.y) && std::isfinite(direction.z);
    if (!IsPhysicsLibraryOpen() || !finite || !(length > 0.0f) || !std::isfinite(length)) {
        return false;
    }
    dGeomID ray = tThreadRay.Get();
    if (ray == nullptr) {
        return false;
    }
    dGeomRaySet(ray, origin.x, origin.y, origin.z, direction.x, direction.y, direction.z);
    dGeomRaySetLength(ray, length);
    dGeomRaySetClosestHit(ray, 0);
    dGeomRaySetFirstContact(ray, 1);
    dGeomRaySetBackfaceCull(ray, 0);
    dReal rayBox[6];
    dGeomGetAABB(ray, rayBox);
    LockGuard guard(mColliderLock);
    for (u32 i = 0; i < mColliders.GetCount(); ++i) {
        const DYNColliderRecord* record = mColliders[i];
        if (record->object == nullptr || dGeomIsEnabled(record->geometry) == 0) {
            continue;
        }
        dReal box[6];
        dGeomGetAABB(record->geometry, box);
        if (!BoxesOverlap(rayBox, box)) {
            continue;
        }
        dContactGeom contact;
        if (dCollide(ray, record->geometry, kAnyContact, &contact, sizeof(dContactGeom)) > 0) {
            normal = DYNFromODE(contact.normal);
            return true;
        }
    }
    return false;
}
