// ObjectProjectorAttributes: [SETTINGS] [MAP] [PROJECTION AND BOX]
// [SAVED FORM] [COPY AND RESOURCES]

#include "EngineCore/HighLevel/Object/ObjectAttributes/ObjectProjectorAttributes.h"

#include <cmath>

#include "EngineCore/HighLevel/Object/Object.h"
#include "EngineCore/HighLevel/Object/ObjectAttributes/ObjectBoundedChunk.h"
#include "EngineCore/LowLevel/Core/Base/Log.h"
#include "EngineCore/LowLevel/Core/Base/Memory.h"
#include "EngineCore/LowLevel/Core/Files/File.h"
#include "EngineCore/LowLevel/Graphics/GFXPixelMap.h"

namespace {

// Resource type by map kind 0-5.
constexpr i32 kMapTypes[] = {0, 1, 17, 22, 16, 24};

}  // namespace

// The bound check matters because Load stores the kind byte as read, up to 255, while the table
// has six entries. Kind 2 gives 17; kind 6 gives 0, which callers treat as no usable type.
i32 ObjectProjectorAttributes::GetMapResourceType(u8 kind) {
    return kind <= kMapPixelMap ? kMapTypes[kind] : 0;
}

ObjectProjectorAttributes::~ObjectProjectorAttributes() {
    ClearMap();
}

// [SETTINGS]

void ObjectProjectorAttributes::SettingsChanged() {
    // The projection and frustum are rebuilt before the hierarchy is marked, so bounds computed
    // afterwards come from the new frustum. Without an owner there is no hierarchy to mark.
    UpdateProjection();
    if (GetOwner() != nullptr) {
        Object::InvalidateHierarchy(GetOwner(), true, false);
    }
}

void ObjectProjectorAttributes::SetOrthographic(bool orthographic) {
    // Touches bit 0x1 alone and keeps the others. Going through SettingsChanged switches the
    // matrix to the other form at once, which SetFlags does not do.
    mFlags = orthographic ? (mFlags | kFlagOrthographic) : (mFlags & ~static_cast<u32>(kFlagOrthographic));
    SettingsChanged();
}

void ObjectProjectorAttributes::SetOrthographicSize(float size) {
    mOrthographicSize = size;
    SettingsChanged();
}

void ObjectProjectorAttributes::SetFieldOfView(float radians) {
    // An angle of 7 is stored as 6.2831855 and an angle of 0 as 0.001, so the perspective matrix
    // is not built from a zero opening.
    if (radians >= kMaxFieldOfView) {
        radians = kMaxFieldOfView;
    } else if (radians <= kMinFieldOfView) {
        radians = kMinFieldOfView;
    }
    mFieldOfView = radians;
    SettingsChanged();
}

void ObjectProjectorAttributes::SetAspectRatio(float aspect) {
    mAspectRatio = aspect;
    SettingsChanged();
}

void ObjectProjectorAttributes::SetMaxClipDistance(float distance) {
    mFar = distance;
    SettingsChanged();
}

void ObjectProjectorAttributes::SetMinClipDistance(float distance) {
    // A perspective projection breaks down with its near plane at zero, hence the floor: 0 becomes
    // 0.001, while 0.5 stays.
    mNear = distance <= kMinNearDistance ? kMinNearDistance : distance;
    SettingsChanged();
}

// [MAP]

void ObjectProjectorAttributes::ClearMap() {
    // The kind decides whether a reference is given back, so mMapKind must still describe mMap
    // when this runs. Resetting both fields makes a second call harmless.
    if (mMap != nullptr && mMapKind >= kMapTexture && mMapKind <= kMapPixelMap) {
        mMap->Release();
    }
    mMap = nullptr;
    mMapKind = kMapNone;
}

void ObjectProjectorAttributes::SetMap(Resource* map, u8 kind) {
    // Leaving early also avoids releasing what may be the last reference to the map about to be
    // kept.
    if (map == mMap) {
        return;
    }
    ClearMap();
    if (map != nullptr) {
        mMap = map;
        mMapKind = kind;
        map->AddRef();
    }
}

void ObjectProjectorAttributes::SetMapTexture(Resource* texture) {
    SetMap(texture, kMapTexture);
}

void ObjectProjectorAttributes::SetMapTextureClip(Resource* textureClip) {
    SetMap(textureClip, kMapTextureClip);
}

void ObjectProjectorAttributes::SetMapRenderMap(Resource* renderMap) {
    SetMap(renderMap, kMapRenderMap);
}

void ObjectProjectorAttributes::SetMapMovie(Resource* movie) {
    SetMap(movie, kMapMovie);
}

void ObjectProjectorAttributes::SetMapPixelMap(GFXPixelMap* pixelMap) {
    // The conversion to Resource* needs the complete GFXPixelMap type, which is why its header is
    // included here while the class header only declares it.
    SetMap(pixelMap, kMapPixelMap);
}

// [PROJECTION AND BOX]

void ObjectProjectorAttributes::UpdateProjection() {
    // The orthographic size is the full height: size 2 with aspect 1.5 spans -1.5 to 1.5 across
    // and -1 to 1 up. In perspective the aspect multiplies the angle itself, not its tangent:
    // 0.5235988 with aspect 1.5 gives 0.7853982 across.
    if ((mFlags & kFlagOrthographic) != 0) {
        const float h = mOrthographicSize * 0.5f;
        Matrix44::SetOrthographic(mProjection, Vector2{-h * mAspectRatio, -h}, Vector2{h * mAspectRatio, h}, mNear,
                                  mFar, false);
    } else {
        // The angle acts as the half-angle of the vertical opening.
        Matrix44::SetPerspective(mProjection, mFieldOfView * mAspectRatio, mFieldOfView, mNear, mFar, false);
    }
    // Comes last because the frustum is derived from mProjection.
    UpdateFrustum();
}

void ObjectProjectorAttributes::UpdateFrustum() {
    const Object* owner = GetOwner();
    // The inverse of the owner's global matrix takes world points into projector space, which puts
    // the frustum planes in world space. Without an owner, identity leaves them in the projector's
    // own space.
    const Matrix44 view =
        owner != nullptr ? owner->GetTransform().GetInverseGlobalMatrix() : Matrix44::Identity();
    mFrustum.SetFromMatrices(view, mProjection);
}

void ObjectProjectorAttributes::OnTransformChanged() {
    // The projection depends on the settings alone, so a moved owner requires no new matrix.
    UpdateFrustum();
}

void ObjectProjectorAttributes::OnAttach() {
    // A fresh instance holds an identity projection and six identical planes; attaching replaces
    // them with values matching the settings and the owner's transform.
    if (GetOwner() != nullptr) {
        UpdateProjection();
    }
}

bool ObjectProjectorAttributes::GetBoundingBox(Box& out) {
    const Plane* planes = mFrustum.planes;
    const u32 sides[2] = {Frustum::kLeft, Frustum::kRight};
    const u32 heights[2] = {Frustum::kBottom, Frustum::kTop};
    const u32 depths[2] = {Frustum::kNear, Frustum::kFar};
    Box box = {};
    bool any = false;
    // Intersects one side, one height and one depth plane at a time, eight corners in all. With
    // planes n.p + d = 0 the common point is -(d1(n2 x n3) + d2(n3 x n1) + d3(n1 x n2)) / (n1.(n2
    // x n3)). For x = 1, y = 2, z = 3 the d values are -1, -2, -3, the sum is (-1, -2, -3), the
    // triple product 1 and the corner (1, 2, 3).
    for (const u32 i : sides) {
        for (const u32 j : heights) {
            for (const u32 k : depths) {
                const Vector3 n1 = planes[i].Normal(), n2 = planes[j].Normal(), n3 = planes[k].Normal();
                const Vector3 c23 = Vector3::Cross(n2, n3);
                // Near zero when two of the planes are parallel. The six identical default planes
                // give 0 for all eight combinations, so an instance never updated returns false.
                const float triple = Vector3::Dot(n1, c23);
                // Three planes without a common point (NaN included).
                if (!(std::fabs(triple) >= kMathEpsilon)) {
                    continue;
                }
                const Vector3 sum =
                    c23 * planes[i].d + Vector3::Cross(n3, n1) * planes[j].d + Vector3::Cross(n1, n2) * planes[k].d;
                const Vector3 corner = sum * (-1.0f / triple);
                // The first corner found seeds the box; it need not be the first combination, as
                // earlier ones may have been skipped.
                if (!any) {
                    box.min = box.max = corner;
                    any = true;
                } else {
                    box.AddPoint(corner);
                }
            }
        }
    }
    out = box;
    return any;
}

// [SAVED FORM]

bool ObjectProjectorAttributes::Load(File& file, u32 version) {
    // Nothing is read, so the file position and the present settings stay as they are.
    if (version <= 37) {
        return true;
    }
    ObjectBoundedChunk chunk(file);
    if (!chunk.Open()) {
        Log::ErrorF(3, "Malformed projector chunk at byte %u", file.GetPosition());
        return false;
    }
    // Read whole before anything changes.
    u32 flags = 0, color = 0;
    float lens[5] = {};
    u8 option = 0, kind = 0;
    // Starts from the present mask, which versions 38 to 46 therefore keep.
    u16 mask = mLayerMask;
    String name;
    chunk.ReadUInt32(flags);
    for (float& value : lens) {
        chunk.ReadFloat(value);
    }
    chunk.ReadUInt32(color);
    chunk.ReadUInt8(option);
    chunk.ReadUInt8(kind);
    chunk.ReadString(name);
    if (version >= 47) {
        chunk.ReadUInt16(mask);
    }
    // The single reads go unchecked; this one result decides for all of them.
    if (!chunk.Close("projector")) {
        return false;
    }
    // Must run before mMapKind is overwritten, since ClearMap uses the old kind to decide on
    // releasing the old map.
    ClearMap();
    mFlags = flags;
    mNear = lens[0];
    mFar = lens[1];
    mAspectRatio = lens[2];
    mFieldOfView = lens[3];
    mOrthographicSize = lens[4];
    mColor = color;
    mProjectionOption = option;
    mMapKind = kind;
    mLayerMask = mask;
    if (!name.IsEmpty()) {
        // A map that is not there leaves none, and no kind.
        const i32 type = GetMapResourceType(kind);
        // The reference that comes with the stored resource is kept as the one this object holds,
        // so there is no AddRef here; ClearMap gives it back later.
        mMap = type != 0 ? GetStoredResource(type, name) : nullptr;
        if (mMap == nullptr) {
            mMapKind = kMapNone;
        }
    }
    // The matrix and frustum are not in the chunk and have to be derived again from the loaded
    // settings.
    UpdateProjection();
    return true;
}

bool ObjectProjectorAttributes::Save(File& file) {
    if (!file.BeginWriteChunk()) {
        return false;
    }
    const String empty;
    const bool named = mMap != nullptr && GetMapResourceType(mMapKind) != 0;
    // The order here is the order Load reads in. The layer mask stays last, as older layouts end
    // before it.
    const bool ok = file.WriteUInt32(mFlags) && file.WriteFloat(mNear) && file.WriteFloat(mFar) &&
                    file.WriteFloat(mAspectRatio) && file.WriteFloat(mFieldOfView) &&
                    file.WriteFloat(mOrthographicSize) && file.WriteUInt32(mColor) &&
                    file.WriteUInt8(mProjectionOption) && file.WriteUInt8(mMapKind) &&
                    file.WriteString(named ? mMap->GetName() : empty) && file.WriteUInt16(mLayerMask);
    return file.EndWriteChunk() && ok;
}

// [COPY AND RESOURCES]

bool ObjectProjectorAttributes::CopyFrom(const Object& other) {
    const auto* from =
        dynamic_cast<const ObjectProjectorAttributes*>(other.GetAttributes(Object::kAttributeProjector));
    if (from == nullptr || from == this) {
        return true;
    }
    mNear = from->mNear;
    mFar = from->mFar;
    mAspectRatio = from->mAspectRatio;
    mFieldOfView = from->mFieldOfView;
    mOrthographicSize = from->mOrthographicSize;
    mColor = from->mColor;
    mProjectionOption = from->mProjectionOption;
    mFlags = from->mFlags;
    mProjection = from->mProjection;
    mFrustum = from->mFrustum;
    mLayerMask = from->mLayerMask;
    // The map is shared, not duplicated: SetMap takes a further reference for this object. A
    // source map whose kind has no resource type is not taken over, and the present map is
    // dropped.
    if (from->mMap == nullptr || GetMapResourceType(from->mMapKind) == 0) {
        ClearMap();
    } else {
        SetMap(from->mMap, from->mMapKind);
    }
    return true;
}

bool ObjectProjectorAttributes::CollectResources(i32 typeFilter, ResourceReferenceList& list, bool flaggedOnly,
                                                 bool skipModels) {
    const i32 type = GetMapResourceType(mMapKind);
    if (mMap == nullptr || type == 0) {
        return false;
    }
    bool added = false;
    // The filter and flag decide about the map's own entry only; its dependencies are collected
    // below either way. With filter 1, a texture clip (type 17) is not listed itself, yet its
    // dependencies are still searched.
    if ((typeFilter == Resource::kAllTypes || typeFilter == type) && (!flaggedOnly || mMap->TestFlag4())) {
        added = AddResourceReference(list, type, mMap->GetName());
    }
    // Kept in its own variable because writing the call after || would skip it whenever the map
    // itself was added.
    const bool dependencies = mMap->CollectDependencies(typeFilter, list, flaggedOnly, skipModels ? 1 : 0);
    return added || dependencies;
}
