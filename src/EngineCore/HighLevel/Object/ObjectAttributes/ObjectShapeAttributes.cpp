/*
 * Keeps one optional mesh instance and a list of curves for an object, and answers segment tests,
 * bounds, resource listing and save requests from them. SetMesh and ClearMeshInstance are where
 * the instance pointer changes, and they set and clear flag 0x2 along with it; Load and
 * CopyMeshInstanceFrom make their instance through SetMesh. A segment test carries the segment
 * into the owner's local space, lets the mesh find the hits and turns their distances back into
 * world ones. The box is first joined in local space, then its corners go through the owner's
 * transform.
 */
#include "EngineCore/HighLevel/Object/ObjectAttributes/ObjectShapeAttributes.h"

#include <cmath>

#include "EngineCore/HighLevel/Object/Object.h"
#include "EngineCore/LowLevel/Core/Base/Log.h"
#include "EngineCore/LowLevel/Core/Base/Memory.h"
#include "EngineCore/LowLevel/Core/Files/File.h"
#include "EngineCore/LowLevel/Graphics/GFXMaterial.h"
#include "EngineCore/LowLevel/Graphics/GFXMesh.h"
#include "EngineCore/LowLevel/Graphics/GFXMeshInstance.h"
#include "EngineCore/LowLevel/Graphics/GFXSkeleton.h"
#include "EngineCore/LowLevel/Graphics/GFXSkeletonPose.h"

namespace {

constexpr u32 kLogLoadSave = 3;

// One maker shared by all shapes; null selects the plain instance.
ObjectShapeAttributes::MeshInstanceMaker sMeshInstanceMaker = nullptr;

// The result may be null, which SetMesh checks. ClearMeshInstance frees it with MEM_DELETE, so an
// installed maker must allocate in a way that matches.
GFXMeshInstance* MakeMeshInstance() {
    return sMeshInstanceMaker != nullptr ? sMeshInstanceMaker() : MEM_NEW(kMemoryTagMeshes, GFXMeshInstance);
}

// Six exact zeros stand for "no box". Joining such a box would pull the local origin into the
// bounds: a mesh spanning x 5 to 6 would grow to 0 to 6.
bool IsZeroBox(const Box& box) {
    return box.min.x == 0.0f && box.min.y == 0.0f && box.min.z == 0.0f && box.max.x == 0.0f &&
           box.max.y == 0.0f && box.max.z == 0.0f;
}

// The two extreme corners are enough, because both boxes are aligned to the same axes.
void Join(Box& into, const Box& other) {
    into.AddPoint(other.min);
    into.AddPoint(other.max);
}

bool Wanted(i32 filter, i32 type) {
    return filter == Resource::kAllTypes || filter == type;
}

// With flaggedOnly, a resource without the flag is passed over and counts as not added.
bool AddResource(ResourceReferenceList& list, const Resource* resource, bool flaggedOnly) {
    if (flaggedOnly && !resource->TestFlag4()) {
        return false;
    }
    return AddResourceReference(list, resource->GetType(), resource->GetName());
}

}  // namespace

ObjectShapeAttributes::MeshInstanceMaker ObjectShapeAttributes::SetMeshInstanceMaker(MeshInstanceMaker maker) {
    MeshInstanceMaker previous = sMeshInstanceMaker;
    sMeshInstanceMaker = maker;
    return previous;
}

ObjectShapeAttributes::~ObjectShapeAttributes() {
    ClearMeshInstance();
    mCurves.Clear(true);
}

// The old instance goes before the new one is made, so a failure leaves the shape with none.
// Pointers from an earlier GetMeshInstance are dead after this call, even when the mesh is the
// same.
bool ObjectShapeAttributes::SetMesh(GFXMesh* mesh) {
    ClearMeshInstance();
    mMeshInstance = MakeMeshInstance();
    if (mMeshInstance == nullptr) {
        return false;
    }
    mMeshInstance->SetMesh(mesh);
    mFlags |= kFlagMeshInstance;
    return true;
}

void ObjectShapeAttributes::ClearMeshInstance() {
    MEM_DELETE(mMeshInstance);
    // Nulled so that a second call, such as the destructor's after an explicit clear, does not
    // destroy the instance twice.
    mMeshInstance = nullptr;
    mFlags &= static_cast<u8>(~kFlagMeshInstance);
}

bool ObjectShapeAttributes::CopyMeshInstanceFrom(const GFXMeshInstance* other) {
    if (other == nullptr || other == mMeshInstance) {
        return true;
    }
    // The copy needs a target, so an empty instance is made first, which also sets flag 0x2. It
    // stays if the copy then fails.
    if (mMeshInstance == nullptr && !SetMesh(nullptr)) {
        return false;
    }
    return mMeshInstance->CopyFrom(*other);
}

ShapeCurve* ObjectShapeAttributes::AddCurve() {
    ShapeCurve* curve = mCurves.AddDefault();
    if (curve != nullptr) {
        mFlags |= kFlagCurves;
    }
    return curve;
}

void ObjectShapeAttributes::RemoveCurveAt(u32 index) {
    // Flag 0x4 is left alone here even when the last curve goes; Save clears it when the list is
    // empty.
    if (index < mCurves.GetCount()) {
        mCurves.RemoveAt(index);
    }
}

bool ObjectShapeAttributes::IntersectSegment(const Segment& segment, Array<u32>& subsets, Array<float>* distances,
                                             Array<u32>& triangles) const {
    // The owner is required too, since its transform links world space and mesh space.
    if (mMeshInstance == nullptr || mMeshInstance->GetMesh() == nullptr || GetOwner() == nullptr) {
        return false;
    }
    const Transform& node = GetOwner()->GetTransform();
    Segment local;
    Matrix44::TransformPoint(local.start, node.GetInverseGlobalMatrix(), segment.start);
    Matrix44::TransformPoint(local.end, node.GetInverseGlobalMatrix(), segment.end);
    // The caller's array may already hold distances from earlier tests. Only entries from this
    // index on are local ones; converting the older ones again would spoil them.
    const u32 first = distances != nullptr ? distances->GetCount() : 0;
    if (!mMeshInstance->GetMesh()->IntersectSegment(local, subsets, distances, &triangles)) {
        return false;
    }
    if (distances != nullptr) {
        // Local squared distances become world ones through the hit points.
        const Vector3 direction = Vector3::Normalize(local.end - local.start);
        for (u32 i = first; i < distances->GetCount(); ++i) {
            // The entry is a squared length, hence the root before stepping along the unit
            // direction. With a node scaled by 2, a local entry of 9 is 3 units along, the world
            // hit lies 6 units from the start, and 36 is stored. Going through the point also
            // holds for uneven scales, where no single factor would do.
            const Vector3 localHit = local.start + direction * std::sqrt((*distances)[i]);
            Vector3 worldHit;
            Matrix44::TransformPoint(worldHit, node.GetGlobalMatrix(), localHit);
            (*distances)[i] = (worldHit - segment.start).LengthSquared();
        }
    }
    return true;
}

// Collects all hits, then picks one by index, which relies on the subsets and distances running in
// parallel. The outputs are written only on a hit.
bool ObjectShapeAttributes::IntersectSegmentNearest(const Segment& segment, u32& subset, float* distance,
                                                    u32* triangle) const {
    Array<u32> subsets;
    Array<float> distances;
    Array<u32> triangles;
    if (!IntersectSegment(segment, subsets, &distances, triangles) || distances.GetCount() == 0) {
        return false;
    }
    u32 best = 0;
    for (u32 i = 1; i < distances.GetCount(); ++i) {
        // Squared distances sort like plain ones, so no root is needed. The strict test keeps the
        // first of equals: 9, 4, 4 picks index 1.
        if (distances[i] < distances[best]) {
            best = i;
        }
    }
    subset = subsets[best];
    if (distance != nullptr) {
        *distance = distances[best];
    }
    if (triangle != nullptr && best < triangles.GetCount()) {
        *triangle = triangles[best];
    }
    return true;
}

bool ObjectShapeAttributes::Load(File& file, u32 version) {
    const u32 at = file.GetPosition();
    const u32 limit = file.GetReadLimit();
    // The order matters because the values are unsigned: with at 10 and limit 8, limit - at would
    // wrap to a huge number and pass the size test. The 4 bytes are the chunk's size field.
    if (file.HasOverrun() || at > limit || limit - at < 4) {
        Log::ErrorF(kLogLoadSave, "Malformed shape chunk at byte %u", at);
        return false;
    }
    file.BeginReadChunk();
    const u32 size = file.GetChunkSize();
    // The content must fit behind the size field: with at 20 and limit 100, at most 76 bytes. On
    // failure the position returns to the chunk's start.
    if (size > limit - at - 4) {
        file.EndReadChunk();
        file.SetPosition(at);
        Log::ErrorF(kLogLoadSave, "Malformed shape chunk at byte %u", at);
        return false;
    }
    // An empty chunk is valid and leaves the flags and the instance as they were.
    if (size == 0) {
        return file.EndReadChunk();
    }
    if (version >= 29) {
        mFlags = file.ReadUInt8();
    } else {
        // Older records have no flags byte and go straight to the mesh data, so flag 0x2 is forced
        // on and 0x4 off: 0x4 becomes 0x2.
        mFlags = static_cast<u8>((mFlags | kFlagMeshInstance) & ~kFlagCurves);
    }
    if ((mFlags & kFlagMeshInstance) != 0 && SetMesh(nullptr)) {
        if (!mMeshInstance->Load(file, version)) {
            Log::Warning(kLogLoadSave, "Could not load mesh instance data");
            // A missing mesh or material keeps what was read; data cut
            // short drops the instance and fails the chunk.
            if (file.HasOverrun() || file.GetPosition() > file.GetReadLimit()) {
                ClearMeshInstance();
                file.EndReadChunk();
                return false;
            }
        }
    }
    return file.EndReadChunk();
}

bool ObjectShapeAttributes::Save(File& file) {
    if (!file.BeginWriteChunk()) {
        return false;
    }
    // Load trusts the flags byte to tell whether mesh data follows, so the flags are matched to
    // the real content before they are written. This also guarantees the instance exists where it
    // is saved below.
    if (mMeshInstance == nullptr) {
        mFlags &= static_cast<u8>(~kFlagMeshInstance);
    }
    if (mCurves.GetCount() == 0) {
        mFlags &= static_cast<u8>(~kFlagCurves);
    }
    bool ok = file.WriteUInt8(mFlags);
    if (ok && (mFlags & kFlagMeshInstance) != 0 && !mMeshInstance->Save(file)) {
        Log::Warning(kLogLoadSave, "Could not save mesh instance data");
        file.EndWriteChunk();
        return false;
    }
    // The chunk is closed first, so that it ends even when writing the flags failed.
    return file.EndWriteChunk() && ok;
}

bool ObjectShapeAttributes::CopyFrom(const Object& other) {
    const auto* from = static_cast<const ObjectShapeAttributes*>(other.GetAttributes(Object::kAttributeShape));
    if (from == nullptr || from == this) {
        return true;
    }
    // A source without a mesh instance passes null here, which succeeds and keeps this shape's
    // own.
    return CopyMeshInstanceFrom(from->mMeshInstance);
}

bool ObjectShapeAttributes::CollectResources(i32 typeFilter, ResourceReferenceList& list, bool flaggedOnly,
                                             bool skipModels) {
    (void)skipModels;
    if (mMeshInstance == nullptr || mMeshInstance->GetMesh() == nullptr) {
        return false;
    }
    const GFXMesh* mesh = mMeshInstance->GetMesh();
    bool added = false;
    if (Wanted(typeFilter, GFXMesh::kResourceType)) {
        // The call stands left of the || so that it runs even when something was already added;
        // swapped, later resources would be skipped.
        added = AddResource(list, mesh, flaggedOnly) || added;
    }
    if (Wanted(typeFilter, GFXSkeleton::kResourceType) && mesh->IsSkinned() && mesh->GetSkeleton() != nullptr) {
        added = AddResource(list, mesh->GetSkeleton(), flaggedOnly) || added;
    }
    for (u32 i = 0; i < mesh->GetSubsetCount(); ++i) {
        GFXMaterial* material = mMeshInstance->GetSubsetMaterial(i);
        if (material == nullptr) {
            continue;
        }
        if (Wanted(typeFilter, GFXMaterial::kResourceType)) {
            added = AddResource(list, material, flaggedOnly) || added;
        }
        // Outside the type test, because a material of an unwanted type can still lead to
        // resources of the wanted one.
        added = material->CollectDependencies(typeFilter, list, flaggedOnly, 0) || added;
    }
    return added;
}

void ObjectShapeAttributes::Reset() {
    if (mMeshInstance != nullptr && mMeshInstance->GetSkeletonPose() != nullptr) {
        mMeshInstance->GetSkeletonPose()->ResetToBindPose();
    }
}

bool ObjectShapeAttributes::GetBoundingBox(Box& out) {
    bool have = false;
    Box local = {};
    const GFXMesh* mesh = mMeshInstance != nullptr ? mMeshInstance->GetMesh() : nullptr;
    if (mesh != nullptr) {
        local = mesh->GetBoundingBox();
        have = true;
        const GFXSkeletonPose* pose = mMeshInstance->GetSkeletonPose();
        if (pose != nullptr && !IsZeroBox(pose->GetBoundingBox())) {
            Join(local, pose->GetBoundingBox());
        }
    }
    for (u32 i = 0; i < mCurves.GetCount(); ++i) {
        const Box& curve = mCurves[i].GetCurve().GetBounds();
        // The first box is taken as it is; joining it to the zeroed local would drag the origin
        // in.
        if (have) {
            Join(local, curve);
        } else {
            local = curve;
            have = true;
        }
    }
    if (!have) {
        out = {};
        return false;
    }
    Box world = {};
    // All eight corners are moved, since after a rotation any of them can be the outermost. The
    // bits of corner choose the ends: 5 takes max x, min y and max z. Without an owner the corners
    // stay local.
    for (u32 corner = 0; corner < 8; ++corner) {
        Vector3 p = {(corner & 1) != 0 ? local.max.x : local.min.x, (corner & 2) != 0 ? local.max.y : local.min.y,
                     (corner & 4) != 0 ? local.max.z : local.min.z};
        if (GetOwner() != nullptr) {
            GetOwner()->GetTransform().LocalToGlobal(p, true, true, true, true);
        }
        if (corner == 0) {
            world.min = world.max = p;
        } else {
            world.AddPoint(p);
        }
    }
    // With either option the box becomes a cube around the same centre, its half side being half
    // the diagonal. A box of 2 by 3 by 6 has diagonal 7 and becomes a cube of side 7, which holds
    // it however it is turned about its centre. The mesh test comes first because it also proves
    // the instance exists.
    if (mesh != nullptr &&
        (mMeshInstance->GetOptions() &
         (GFXMeshInstance::kOptionNoVisibilityTest | GFXMeshInstance::kOptionNoVisibilityTestAlt)) != 0) {
        const Vector3 center = world.Center();
        const float half = (world.max - world.min).Length() * 0.5f;
        world.min = {center.x - half, center.y - half, center.z - half};
        world.max = {center.x + half, center.y + half, center.z + half};
    }
    out = world;
    return true;
}
