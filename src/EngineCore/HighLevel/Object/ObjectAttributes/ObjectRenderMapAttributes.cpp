/*
 * Manages the reflection and refraction maps of an owner, along with the view, clear colour and
 * fog settings of each pass, and derives the mirror plane and a flat box from the owner's
 * transform. Both map slots change through Hold, which keeps one reference per filled slot; the
 * destructor empties them the same way. Load reads into copies and commits them once the chunk has
 * closed well, then looks the maps up by name. A map that cannot be found is logged and does not
 * fail the load.
 */
#include "EngineCore/HighLevel/Object/ObjectAttributes/ObjectRenderMapAttributes.h"

#include "EngineCore/HighLevel/Object/Object.h"
#include "EngineCore/HighLevel/Object/ObjectAttributes/ObjectBoundedChunk.h"
#include "EngineCore/LowLevel/Core/Base/Log.h"
#include "EngineCore/LowLevel/Core/Base/Memory.h"
#include "EngineCore/LowLevel/Core/Files/File.h"

namespace {

void Hold(Resource*& slot, Resource* resource) {
    // Setting the resource already held must do nothing: releasing first could destroy it before
    // AddRef is reached.
    if (slot == resource) {
        return;
    }
    if (slot != nullptr) {
        slot->Release();
    }
    slot = resource;
    if (resource != nullptr) {
        resource->AddRef();
    }
}

// Both type and name must match, so a resource of another type with the same name does not count.
bool Listed(const ResourceReferenceList& list, const String& name) {
    for (u32 i = 0; i < list.GetCount(); ++i) {
        if (list[i].type == ObjectRenderMapAttributes::kMapType && list[i].name.Compare(name, true) == 0) {
            return true;
        }
    }
    return false;
}

}  // namespace

ObjectRenderMapAttributes::~ObjectRenderMapAttributes() {
    SetReflectionMap(nullptr);
    SetRefractionMap(nullptr);
}

void ObjectRenderMapAttributes::SetReflectionMap(Resource* renderMap) {
    Hold(mReflectionMap, renderMap);
}

void ObjectRenderMapAttributes::SetRefractionMap(Resource* renderMap) {
    Hold(mRefractionMap, renderMap);
}

void ObjectRenderMapAttributes::GetReflectionPlane(Plane& out) const {
    Vector3 axis = {0.0f, 0.0f, 1.0f};
    Vector3 position = {0.0f, 0.0f, 0.0f};
    // Without an owner the defaults remain, giving a plane through the origin that faces down the
    // negative z axis.
    if (const Object* owner = GetOwner()) {
        const Transform& node = owner->GetTransform();
        node.GetZAxis(axis, Transform::kSpaceGlobal);
        node.GetGlobalTranslation(position);
    }
    // The normal is the reversed z axis, brought to unit length so that the plane equation yields
    // true distances. With the axis at (0, -2, 0) and the position at (0, 5, 0) the normal is (0,
    // 1, 0) and d is -5, so the point (3, 5, 1) gives 0 and lies on the plane.
    const Vector3 normal = Vector3::Normalize(-axis);
    out = {normal.x, normal.y, normal.z, -Vector3::Dot(normal, position)};
}

bool ObjectRenderMapAttributes::GetBoundingBox(Box& out) {
    const Object* owner = GetOwner();
    if (owner == nullptr) {
        out = {};
        return true;
    }
    // The scale enters once through the corners and once through the
    // transform; culling only grows more conservative.
    const Transform& node = owner->GetTransform();
    const Vector3& scale = node.GetScale();
    // The four corners lie in the local plane z = 0: a scale of (2, 3, 1) starts from (+-2, +-3,
    // 0) before the transform is applied.
    const float xs[2] = {-scale.x, scale.x};
    const float ys[2] = {-scale.y, scale.y};
    bool first = true;
    for (const float x : xs) {
        for (const float y : ys) {
            Vector3 corner = {x, y, 0.0f};
            node.LocalToGlobal(corner, true, true, true, true);
            if (first) {
                out.min = out.max = corner;
                first = false;
            } else {
                out.AddPoint(corner);
            }
        }
    }
    return true;
}

bool ObjectRenderMapAttributes::Load(File& file, u32 version) {
    ObjectBoundedChunk chunk(file);
    if (!chunk.Open()) {
        Log::ErrorF(3, "Malformed render map chunk at byte %u", file.GetPosition());
        return false;
    }
    // Read whole before anything changes.
    Pass reflection = mReflection;
    Pass refraction = mRefraction;
    u32 flags = mFlags;
    String names[2];
    chunk.ReadFloat(reflection.viewDistance);
    // Layouts before 32 hold one view distance, which serves both passes. A version 30 chunk is
    // thus one float and two names; a version 27 chunk is one float and one name.
    if (version >= 32) {
        chunk.ReadFloat(refraction.viewDistance);
        chunk.ReadUInt32(reflection.clearColor);
        chunk.ReadUInt32(refraction.clearColor);
        chunk.ReadUInt32(reflection.fogColor);
        chunk.ReadUInt32(refraction.fogColor);
        chunk.ReadFloat(reflection.fogDensity);
        chunk.ReadFloat(refraction.fogDensity);
    } else {
        refraction.viewDistance = reflection.viewDistance;
    }
    chunk.ReadString(names[0]);
    if (version >= 28) {
        chunk.ReadString(names[1]);
    }
    if (version >= 34) {
        chunk.ReadUInt32(flags);
        chunk.ReadFloat(reflection.fogParameterA);
        chunk.ReadFloat(refraction.fogParameterA);
    }
    if (!chunk.Close("render map")) {
        return false;
    }
    mReflection = reflection;
    mRefraction = refraction;
    mFlags = flags;
    for (u32 i = 0; i < 2; ++i) {
        // An empty name leaves the slot alone, so a map set earlier stays in place.
        if (names[i].IsEmpty()) {
            continue;
        }
        Resource* map = GetStoredResource(kMapType, names[i]);
        if (map == nullptr) {
            Log::WarningF(3, "Could not load render map : '%s'", names[i].GetText());
            continue;
        }
        if (i == 0) {
            SetReflectionMap(map);
        } else {
            SetRefractionMap(map);
        }
        // The setter took its own reference, so the one obtained with the lookup is given back;
        // without this the map would never be freed.
        map->Release();
    }
    return true;
}

bool ObjectRenderMapAttributes::Save(File& file) {
    if (!file.BeginWriteChunk()) {
        return false;
    }
    const String empty;
    // Reflection and refraction values alternate in the order Load expects. An empty slot writes
    // an empty name, which keeps the later fields in place.
    const bool ok = file.WriteFloat(mReflection.viewDistance) && file.WriteFloat(mRefraction.viewDistance) &&
                    file.WriteUInt32(mReflection.clearColor) && file.WriteUInt32(mRefraction.clearColor) &&
                    file.WriteUInt32(mReflection.fogColor) && file.WriteUInt32(mRefraction.fogColor) &&
                    file.WriteFloat(mReflection.fogDensity) && file.WriteFloat(mRefraction.fogDensity) &&
                    file.WriteString(mReflectionMap != nullptr ? mReflectionMap->GetName() : empty) &&
                    file.WriteString(mRefractionMap != nullptr ? mRefractionMap->GetName() : empty) &&
                    file.WriteUInt32(mFlags) && file.WriteFloat(mReflection.fogParameterA) &&
                    file.WriteFloat(mRefraction.fogParameterA);
    // Closes the chunk first, even when a write above has failed.
    return file.EndWriteChunk() && ok;
}

bool ObjectRenderMapAttributes::CopyFrom(const Object& other) {
    const auto* from =
        dynamic_cast<const ObjectRenderMapAttributes*>(other.GetAttributes(Object::kAttributeRenderMap));
    if (from == nullptr || from == this) {
        return true;
    }
    SetReflectionMap(from->mReflectionMap);
    SetRefractionMap(from->mRefractionMap);
    // Takes over the bits in kCopiedFlags from the source and leaves this object's other bits
    // untouched.
    mFlags = (mFlags & ~static_cast<u32>(kCopiedFlags)) | (from->mFlags & kCopiedFlags);
    mReflection = from->mReflection;
    mRefraction = from->mRefraction;
    // Copied here although the chunk does not carry it, so a saved and reloaded object does not
    // get it back from the file.
    mReflectionClipOffset = from->mReflectionClipOffset;
    return true;
}

bool ObjectRenderMapAttributes::CollectResources(i32 typeFilter, ResourceReferenceList& list, bool flaggedOnly,
                                                 bool skipModels) {
    (void)skipModels;
    if (typeFilter != Resource::kAllTypes && typeFilter != kMapType) {
        return false;
    }
    bool added = false;
    for (const Resource* map : {mReflectionMap, mRefractionMap}) {
        // The list is checked anew for each slot, so one map used for both reflection and
        // refraction is entered once. A map that was listed before the call adds nothing, and the
        // result can then be false.
        if (map == nullptr || (flaggedOnly && !map->TestFlag4()) || Listed(list, map->GetName())) {
            continue;
        }
        // Counted even when the list cannot grow.
        AddResourceReference(list, kMapType, map->GetName());
        added = true;
    }
    return added;
}
