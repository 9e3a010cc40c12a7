// SceneDynamicsManager: static collision meshes of objects and of terrain
// chunks.
//
// Sections: [GEOMETRY] [TRIANGLES] [TABLES] [OBJECTS] [TERRAIN]
//
// Locks: the collider lock, then the chunk lock. Every change of either
// table, every move and switch, the world's collision pass and every cast
// hold the collider lock, so the trimesh colliders never run on two
// threads at once.

#include "EngineCore/HighLevel/Dynamics/SceneDynamicsColliders.h"

#include <cmath>
#include <cstring>

#include "EngineCore/HighLevel/Dynamics/DYNConvert.h"
#include "EngineCore/HighLevel/Dynamics/DYNLink.h"
#include "EngineCore/HighLevel/Dynamics/SceneDynamicsManager.h"
#include "EngineCore/LowLevel/Core/Base/Log.h"
#include "EngineCore/LowLevel/Core/Base/Memory.h"
#include "EngineCore/LowLevel/Core/Math/Polygon.h"
#include "EngineCore/LowLevel/Core/Math/Transform.h"
#include "EngineCore/LowLevel/Core/Threads/LockGuard.h"
#include "EngineCore/LowLevel/Graphics/GFXIndexBuffer.h"
#include "EngineCore/LowLevel/Graphics/GFXMesh.h"
#include "EngineCore/LowLevel/Graphics/GFXMeshInstance.h"
#include "EngineCore/LowLevel/Graphics/GFXMeshSubset.h"
#include "EngineCore/LowLevel/Graphics/GFXVertexBuffer.h"

namespace {

constexpr float kMinimumArea = 1e-6f;
constexpr u32 kTriangleList = 0;

// Counts of the triangles a pass dropped.
struct DroppedTriangles {
    // A triangle is counted once, under the first test it fails: invalid for an index past the
    // vertices or a corner that is not finite, degenerate for too small an area.
    u32 invalid = 0;
    u32 degenerate = 0;
};

bool IsFiniteVertex(const dReal* v) {
    return std::isfinite(v[0]) && std::isfinite(v[1]) && std::isfinite(v[2]);
}

// Keeps, in order, the triangles whose indices name a vertex and whose
// corners are finite, and with checkArea those of area 1e-6 or more.
void KeepValidTriangles(const Array<dReal, kMemoryTagDynamics>& vertices,
                        Array<dTriIndex, kMemoryTagDynamics>& indices, bool checkArea, DroppedTriangles& dropped) {
    const u32 vertexCount = vertices.GetCount() / 3;
    const dReal* v = vertices.GetItems();
    dTriIndex* at = indices.GetItems();
    const u32 triangles = indices.GetCount() / 3;
    u32 kept = 0;
    // Compacts the list in place. kept never runs ahead of t, so a write never lands on a triangle
    // still to be read. With three triangles and the second dropped, the third moves to items 3 to
    // 5 and the count falls from 9 to 6. Vertices are left alone, which keeps the remaining
    // indices right.
    for (u32 t = 0; t < triangles; ++t) {
        const dTriIndex a = at[t * 3];
        const dTriIndex b = at[t * 3 + 1];
        const dTriIndex c = at[t * 3 + 2];
        // The range tests must come first: they stop the evaluation before an index past the end
        // is used to read a vertex.
        if (a >= vertexCount || b >= vertexCount || c >= vertexCount || !IsFiniteVertex(v + a * 3) ||
            !IsFiniteVertex(v + b * 3) || !IsFiniteVertex(v + c * 3)) {
            ++dropped.invalid;
            continue;
        }
        if (checkArea) {
            float points[9];
            for (u32 k = 0; k < 3; ++k) {
                points[k] = static_cast<float>(v[a * 3 + k]);
                points[3 + k] = static_cast<float>(v[b * 3 + k]);
                points[6 + k] = static_cast<float>(v[c * 3 + k]);
            }
            // Written as a negated >= so that an area of NaN, which fails every comparison, is
            // dropped as well.
            if (!(Polygon::ComputeArea(points, 3) >= kMinimumArea)) {
                ++dropped.degenerate;
                continue;
            }
        }
        at[kept * 3] = a;
        at[kept * 3 + 1] = b;
        at[kept * 3 + 2] = c;
        ++kept;
    }
    while (indices.GetCount() > kept * 3) {
        indices.RemoveLast();
    }
}

// The subset's vertex positions, scaled and sheared by the transform;
// false when the buffer cannot be read.
bool ReadVertices(GFXVertexBuffer* buffer, const Transform* transform, Array<dReal, kMemoryTagDynamics>& out) {
    // The lock is the last condition, so a false return from here never leaves the buffer locked.
    if (buffer == nullptr || !buffer->HasElement(buffer->GetLayout().position) ||
        !buffer->Lock(GFXVertexBuffer::kLockRead, 0, 0, false)) {
        return false;
    }
    const u32 count = buffer->GetCount();
    const u8* data = buffer->GetLockPointer();
    const size_t stride = buffer->GetStride();
    const size_t offset = static_cast<size_t>(buffer->GetLayout().position);
    // A failed Reserve skips the loop but still reaches Unlock below. The caller then gets false
    // and discards the record.
    bool ok = out.Reserve(count * 3);
    for (u32 i = 0; ok && i < count; ++i) {
        Vector3 p;
        // Positions sit among the other vertex elements: with a stride of 32 and an offset of 12,
        // vertex 2 is read at byte 76. Copying the bytes makes no demand on their alignment.
        std::memcpy(&p, data + i * stride + offset, sizeof p);
        if (transform != nullptr) {
            // Translation and rotation stay out of the vertices because SetGeometryPose gives them
            // to the geometry; baked in here too, they would count twice.
            transform->LocalToGlobal(p, false, false, true, true);
        }
        out.Add(p.x);
        out.Add(p.y);
        out.Add(p.z);
    }
    buffer->Unlock();
    return ok;
}

// The subset's index list, else 0, 1, 2, ... up to the vertex count.
bool ReadIndices(GFXIndexBuffer* buffer, u32 vertexCount, Array<dTriIndex, kMemoryTagDynamics>& out) {
    if (buffer != nullptr && buffer->GetCount() != 0 && buffer->Lock(GFXIndexBuffer::kLockRead, 0, 0, false)) {
        const u32 count = buffer->GetCount();
        const bool ok = out.Reserve(count);
        for (u32 i = 0; ok && i < count; ++i) {
            out.Add(buffer->GetLockedIndex(i));
        }
        buffer->Unlock();
        return ok;
    }
    // Reached when there is no index buffer, when it is empty or when it cannot be locked. Each
    // run of three vertices is then one triangle: 6 vertices give 0 to 5, two triangles.
    if (!out.Reserve(vertexCount)) {
        return false;
    }
    for (u32 i = 0; i < vertexCount; ++i) {
        out.Add(i);
    }
    return true;
}

// Moves and turns the geometry only; scale and shear are already in its vertices. Without a
// transform the pose stays as it was. The engine's identity (0, 0, 0, 1) reaches ODE as (-1, 0, 0,
// 0), which is also no rotation.
void SetGeometryPose(dGeomID geometry, Transform* transform) {
    if (transform == nullptr) {
        return;
    }
    Vector3 position;
    Quaternion rotation;
    transform->GetGlobalTranslation(position);
    transform->GetGlobalRotation(rotation);
    dQuaternion q;
    DYNToODE(rotation, q);
    dGeomSetPosition(geometry, position.x, position.y, position.z);
    dGeomSetQuaternion(geometry, q);
}

// Never returns null, since the result goes to a %s in the log calls.
const char* MeshName(const GFXMesh* mesh) {
    const char* name = mesh->GetName().GetBuffer();
    return name != nullptr ? name : "";
}

}  // namespace

// [GEOMETRY] ------------------------------------------------------------

bool DYNBuildColliderGeometry(DYNColliderRecord& record, dSpaceID space) {
    // ODE keeps pointers to the vertex and index arrays instead of copying them. The record must
    // therefore keep both arrays unchanged, neither grown nor cleared, for as long as the geometry
    // exists. Callers hold the collider lock because the new geometry enters the shared space.
    record.data = dGeomTriMeshDataCreate();
    if (record.data == nullptr) {
        return false;
    }
    dGeomTriMeshDataBuildDouble(record.data, record.vertices.GetItems(), 3 * sizeof(dReal),
                                static_cast<int>(record.vertices.GetCount() / 3), record.indices.GetItems(),
                                static_cast<int>(record.indices.GetCount()), 3 * sizeof(dTriIndex));
    record.geometry = dCreateTriMesh(space, record.data, nullptr, nullptr, nullptr);
    if (record.geometry == nullptr) {
        // Leaves both handles null on failure, so DYNDestroyColliderGeometry can still be called
        // on the record and only clears its arrays.
        dGeomTriMeshDataDestroy(record.data);
        record.data = nullptr;
        return false;
    }
    return true;
}

// Tears down in reverse order of use: the geometry refers to the trimesh data, and the data to the
// arrays. Destroying the geometry also takes it out of its space. The record itself stays
// allocated and is the caller's to delete.
void DYNDestroyColliderGeometry(DYNColliderRecord& record) {
    if (record.geometry != nullptr) {
        dGeomTriMeshClearTCCache(record.geometry);
        dGeomDestroy(record.geometry);
        record.geometry = nullptr;
    }
    if (record.data != nullptr) {
        dGeomTriMeshDataDestroy(record.data);
        record.data = nullptr;
    }
    record.vertices.Clear(true);
    record.indices.Clear(true);
}

// [TABLES] --------------------------------------------------------------

i32 SceneDynamicsManager::FindColliderSlot(const DYNColliderRecord* record) const {
    // Binary search over records sorted by address; the caller holds the collider lock. The handle
    // is only compared, never dereferenced, so one whose record has been deleted can still be
    // looked up. Returns -1 when it is not in the table.
    u32 low = 0;
    u32 high = mColliders.GetCount();
    while (low < high) {
        const u32 middle = low + (high - low) / 2;
        if (mColliders[middle] < record) {
            low = middle + 1;
        } else {
            high = middle;
        }
    }
    return low < mColliders.GetCount() && mColliders[low] == record ? static_cast<i32>(low) : -1;
}

// Keeps the table in ascending address order, which FindColliderSlot depends on. The caller holds
// the collider lock.
void SceneDynamicsManager::InsertCollider(DYNColliderRecord* record) {
    u32 at = 0;
    while (at < mColliders.GetCount() && mColliders[at] < record) {
        ++at;
    }
    mColliders.InsertAt(at, record);
}

bool SceneDynamicsManager::HoldsCollider(DYNColliderHandle record) const {
    LockGuard guard(mColliderLock);
    return FindColliderSlot(record) >= 0;
}

// Needs mChunks in ascending chunk index and the chunk lock held. With chunks 0, 2 and 5, a search
// for 3 moves low to 1 + 1 = 2, finds 5 there and returns -1.
i32 SceneDynamicsManager::FindChunkSlot(u32 chunkIndex) const {
    u32 low = 0;
    u32 high = mChunks.GetCount();
    while (low < high) {
        const u32 middle = low + (high - low) / 2;
        if (mChunks[middle]->index < chunkIndex) {
            low = middle + 1;
        } else {
            high = middle;
        }
    }
    return low < mChunks.GetCount() && mChunks[low]->index == chunkIndex ? static_cast<i32>(low) : -1;
}

// Takes the chunk lock alone, so a lookup does not wait for a collision pass or a cast, which hold
// the collider lock.
const DYNColliderRecord* SceneDynamicsManager::FindTerrainChunkCollider(u32 chunkIndex) const {
    LockGuard guard(mChunkLock);
    const i32 slot = FindChunkSlot(chunkIndex);
    return slot >= 0 ? mChunks[static_cast<u32>(slot)] : nullptr;
}

void SceneDynamicsManager::ClearColliders() {
    DYNLink* link = DYNLink::Get();
    // Gets one entry per record, not per object, because AddCollider took a reference for each
    // record: an object with three records is released three times.
    Array<Object*, kMemoryTagDynamics> released;
    {
        LockGuard guard(mColliderLock);
        // Records left in the table lose their geometry before the space
        // goes; their objects stop listing them.
        for (u32 i = 0; i < mColliders.GetCount(); ++i) {
            DYNColliderRecord* record = mColliders[i];
            DYNDestroyColliderGeometry(*record);
            if (record->object != nullptr) {
                ObjectColliderAttributes* collider = link->GetCollider(record->object);
                if (collider != nullptr) {
                    // The object's list must drop the record before the record is deleted, or it
                    // would keep a dangling pointer.
                    link->RemoveColliderRecord(collider, record);
                }
                released.Add(record->object);
            }
            MEM_DELETE(record);
        }
        mColliders.Clear(true);
        LockGuard chunkGuard(mChunkLock);
        for (u32 i = 0; i < mChunks.GetCount(); ++i) {
            DYNDestroyColliderGeometry(*mChunks[i]);
            MEM_DELETE(mChunks[i]);
        }
        mChunks.Clear(true);
    }
    // Releases only after both locks are dropped, since a last release may destroy the object and
    // lead back into RemoveCollider, which takes the collider lock.
    for (u32 i = 0; i < released.GetCount(); ++i) {
        link->ReleaseObject(released[i]);
    }
}

// [OBJECTS] -------------------------------------------------------------

void SceneDynamicsManager::AddCollider(Object* object) {
    // Makes one record for each usable triangle list subset of the object's mesh. Calling it again
    // rebuilds them all, which is how a changed scale or mesh gets into the collision vertices. A
    // subset that fails is skipped and the others are still built.
    if (object == nullptr) {
        return;
    }
    DYNLink* link = DYNLink::Get();
    ObjectColliderAttributes* collider = link->GetCollider(object);
    GFXMeshInstance* instance = link->GetMeshInstance(object);
    if (collider == nullptr || instance == nullptr) {
        return;
    }
    if (link->GetColliderRecordCount(collider) != 0) {
        // Must run before the lock below, because RemoveCollider takes the same lock itself. It
        // also comes before the mesh test, so an object that has lost its mesh loses its old
        // records too.
        RemoveCollider(object, collider);
    }
    GFXMesh* mesh = instance->GetMesh();
    if (mesh == nullptr || mSpace == nullptr) {
        return;
    }
    Transform* transform = link->GetTransform(object);
    const bool enabled = link->AreColliderGeometriesEnabled(collider);
    LockGuard guard(mColliderLock);
    for (u32 i = 0; i < mesh->GetSubsetCount(); ++i) {
        GFXMeshSubset* subset = mesh->GetSubset(i);
        if (subset == nullptr) {
            continue;
        }
        if (subset->GetPrimitiveType() != kTriangleList) {
            Log::Warning(1, "Cannot build collision mesh from non triangle mesh primitives");
            continue;
        }
        DYNColliderRecord* record = MEM_NEW(kMemoryTagDynamics, DYNColliderRecord);
        if (record == nullptr) {
            continue;
        }
        if (!ReadVertices(subset->GetVertexBuffer(), transform, record->vertices) ||
            !ReadIndices(subset->GetIndexBuffer(), record->vertices.GetCount() / 3, record->indices)) {
            MEM_DELETE(record);
            continue;
        }
        // Drops an incomplete last triangle: 7 indices become 6. An empty list passes straight
        // through, as 0 % 3 is 0.
        while (record->indices.GetCount() % 3 != 0) {
            record->indices.RemoveLast();
        }
        DroppedTriangles dropped;
        // Subsets flagged kFlagNoDegenerate skip the area test; the index and finiteness tests
        // still apply.
        KeepValidTriangles(record->vertices, record->indices,
                           (subset->GetFlags() & GFXMeshSubset::kFlagNoDegenerate) == 0, dropped);
        if (dropped.invalid != 0) {
            Log::WarningF(0, "%d invalid polygon(s) detected in collision mesh '%s' : ignored.",
                          static_cast<int>(dropped.invalid), MeshName(mesh));
        }
        if (dropped.degenerate != 0) {
            Log::WarningF(0, "%d null area polygon(s) detected in collision mesh '%s' : ignored.",
                          static_cast<int>(dropped.degenerate), MeshName(mesh));
        }
        // ODE is never handed an empty mesh. If the build is refused or fails, nothing has been
        // referenced or listed yet, so clearing and deleting the record is all the undoing needed.
        if (record->vertices.GetCount() == 0 || record->indices.GetCount() == 0 ||
            !DYNBuildColliderGeometry(*record, mSpace)) {
            DYNDestroyColliderGeometry(*record);
            MEM_DELETE(record);
            continue;
        }
        record->object = object;
        // The subset's number in the mesh, not a running count: if subset 1 of three is skipped,
        // the records carry 0 and 2.
        record->index = i;
        // One reference for each record, given back by RemoveCollider or ClearColliders, keeps the
        // object alive while the record and the geometry's user data point to it.
        link->AddObjectReference(object);
        SetGeometryPose(record->geometry, transform);
        // Lets code holding only the geometry find its object. Terrain geometries are given no
        // user data, so theirs stays null.
        dGeomSetData(record->geometry, object);
        if (!enabled) {
            dGeomDisable(record->geometry);
        }
        InsertCollider(record);
        link->AddColliderRecord(collider, record);
    }
}

// Empties the collider's record list and deletes the records found in this manager's table. A null
// collider is looked up from the object; passing it in serves a caller that already has it.
void SceneDynamicsManager::RemoveCollider(Object* object, ObjectColliderAttributes* collider) {
    if (object == nullptr) {
        return;
    }
    DYNLink* link = DYNLink::Get();
    if (collider == nullptr) {
        collider = link->GetCollider(object);
    }
    if (collider == nullptr) {
        return;
    }
    // The references go after the lock: the last one may destroy the
    // object, whose collider then calls back here.
    u32 references = 0;
    {
        LockGuard guard(mColliderLock);
        // Takes the first record each time until the list is empty, so the loop ends only because
        // RemoveColliderRecord shortens the list on each pass, also for records that are not in
        // the table.
        while (link->GetColliderRecordCount(collider) != 0) {
            DYNColliderRecord* record = link->GetColliderRecordAt(collider, 0);
            const i32 slot = FindColliderSlot(record);
            link->RemoveColliderRecord(collider, record);
            // A record missing from the table is only taken off the list; its memory is neither
            // read nor deleted here.
            if (slot < 0) {
                continue;
            }
            mColliders.RemoveAt(static_cast<u32>(slot));
            DYNDestroyColliderGeometry(*record);
            if (record->object != nullptr) {
                ++references;
            }
            MEM_DELETE(record);
        }
    }
    while (references-- > 0) {
        link->ReleaseObject(object);
    }
}

// The lookup comes before any use of the handle, so a record already removed is ignored rather
// than read.
void SceneDynamicsManager::SetColliderGeometryEnabled(DYNColliderHandle record, bool enabled) {
    LockGuard guard(mColliderLock);
    if (FindColliderSlot(record) < 0) {
        return;
    }
    if (enabled) {
        dGeomEnable(record->geometry);
    } else {
        dGeomDisable(record->geometry);
    }
}

// Copies the object's current position and rotation to the geometry. A new scale or shear does not
// get through here, as it is part of the vertices; that takes another AddCollider.
void SceneDynamicsManager::UpdateColliderTransform(DYNColliderHandle record) {
    LockGuard guard(mColliderLock);
    if (FindColliderSlot(record) < 0 || record->object == nullptr) {
        return;
    }
    SetGeometryPose(record->geometry, DYNLink::Get()->GetTransform(record->object));
}

// [TERRAIN] -------------------------------------------------------------

void SceneDynamicsManager::RemoveTerrainChunkCollider(u32 chunkIndex) {
    // Needs both locks: the collider lock because a geometry leaves the space, the chunk lock
    // because the table changes. A chunk without a collider is a plain return, so
    // BuildTerrainChunkCollider can call this without checking.
    LockGuard guard(mColliderLock);
    LockGuard chunkGuard(mChunkLock);
    const i32 slot = FindChunkSlot(chunkIndex);
    if (slot < 0) {
        return;
    }
    DYNColliderRecord* record = mChunks[static_cast<u32>(slot)];
    mChunks.RemoveAt(static_cast<u32>(slot));
    DYNDestroyColliderGeometry(*record);
    MEM_DELETE(record);
}

void SceneDynamicsManager::BuildTerrainChunkCollider(u32 chunkIndex) {
    DYNLink* link = DYNLink::Get();
    if (mScene == nullptr || mSpace == nullptr || chunkIndex >= link->GetCollidingTerrainChunkCount(mScene)) {
        return;
    }
    // The old collider goes before the new heights are looked at, so a chunk whose grid turns out
    // unusable ends up with no collision mesh rather than an outdated one.
    RemoveTerrainChunkCollider(chunkIndex);
    DYNTerrainChunk chunk;
    if (!link->GetTerrainChunk(mScene, chunkIndex, chunk)) {
        return;
    }
    const u32 g = chunk.resolution;
    // One sample per side divides by zero; the heights must cover the grid.
    if (g <= 1 || chunk.heights == nullptr || chunk.heightCount < g * g || chunk.heightStride < sizeof(float) ||
        !std::isfinite(chunk.width)) {
        Log::WarningF(0, "Terrain chunk %u has no usable height grid: no collision mesh", chunkIndex);
        return;
    }
    // The spacing is rounded down to whole units, and the grid starts half its cells below zero. A
    // width of 64 with 33 samples per side gives a cell of 2 and a start of -32, so the
    // coordinates run from -32 to 32 around the chunk's position.
    const double cell = std::floor(std::fabs(static_cast<double>(chunk.width)) / static_cast<double>(g - 1));
    const double start = -cell * static_cast<double>((g - 1) / 2);

    DYNColliderRecord* record = MEM_NEW(kMemoryTagDynamics, DYNColliderRecord);
    if (record == nullptr) {
        return;
    }
    bool ok = record->vertices.Reserve(g * g * 3) && record->indices.Reserve(6 * (g - 1) * (g - 1));
    // Vertices are stored row by row, i along Z and j along X, while the heights are stored column
    // by column. With g = 3, i = 1 and j = 2, vertex 5 takes its height from sample 7, at byte 28
    // for a stride of 4.
    for (u32 i = 0; ok && i < g; ++i) {
        for (u32 j = 0; j < g; ++j) {
            record->vertices.Add(std::trunc(start + static_cast<double>(j) * cell));
            float height = 0.0f;
            std::memcpy(&height, reinterpret_cast<const u8*>(chunk.heights) + (j * g + i) * chunk.heightStride,
                        sizeof(height));
            record->vertices.Add(static_cast<dReal>(height));
            record->vertices.Add(std::trunc(start + static_cast<double>(i) * cell));
        }
    }
    for (u32 c = 0; ok && c + 1 < g; ++c) {
        for (u32 r = 0; r + 1 < g; ++r) {
            const dTriIndex a = r * g + c;
            const dTriIndex b = a + g;
            // Splits a cell into two triangles along the diagonal from a to b + 1. For g = 3 the
            // first cell has a = 0 and b = 3, giving (0, 4, 1) and (4, 0, 3). On level ground both
            // wind so that their normals point up along +Y; swapping two indices would turn a face
            // over.
            const dTriIndex triangles[6] = {a, b + 1, a + 1, b + 1, a, b};
            for (dTriIndex index : triangles) {
                record->indices.Add(index);
            }
        }
    }
    DroppedTriangles dropped;
    if (ok) {
        // No area test for terrain: only triangles with a corner that is not finite are dropped,
        // which leaves a hole at a bad height.
        KeepValidTriangles(record->vertices, record->indices, false, dropped);
    }
    if (dropped.invalid != 0) {
        Log::WarningF(0, "%d invalid polygon(s) detected in terrain chunk %u : ignored.",
                      static_cast<int>(dropped.invalid), chunkIndex);
    }
    // Until here the record was known to this call alone, so the grid is filled without holding up
    // casts. From here it enters the shared space and table, with the locks taken in the same
    // order as elsewhere.
    LockGuard guard(mColliderLock);
    LockGuard chunkGuard(mChunkLock);
    if (!ok || record->indices.GetCount() == 0 || !DYNBuildColliderGeometry(*record, mSpace)) {
        DYNDestroyColliderGeometry(*record);
        MEM_DELETE(record);
        return;
    }
    record->index = chunkIndex;
    // Only the position is set; the chunk keeps the unrotated pose ODE gives a new geometry.
    dGeomSetPosition(record->geometry, chunk.position.x, chunk.position.y, chunk.position.z);
    // Inserts in ascending chunk index, the order FindChunkSlot searches by.
    u32 at = 0;
    while (at < mChunks.GetCount() && mChunks[at]->index < chunkIndex) {
        ++at;
    }
    mChunks.InsertAt(at, record);
}

void SceneDynamicsManager::RebuildTerrainColliders() {
    if (mWorld == nullptr || mSpace == nullptr || mScene == nullptr) {
        return;
    }
    // Chunks of an earlier terrain go first.
    while (mChunks.GetCount() != 0) {
        RemoveTerrainChunkCollider(mChunks[mChunks.GetCount() - 1]->index);
    }
    // The count is 0 when the terrain takes no part in collisions; the call then only clears.
    const u32 count = DYNLink::Get()->GetCollidingTerrainChunkCount(mScene);
    for (u32 i = 0; i < count; ++i) {
        BuildTerrainChunkCollider(i);
    }
}
