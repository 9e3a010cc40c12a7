// ObjectCameraAttributes: [LIFETIME] [MATRICES] [MAPS] [RENDER STATE]
// [SAVED FORM] [COPY AND RESOURCES]

#include "EngineCore/HighLevel/Object/ObjectAttributes/ObjectCameraAttributes.h"

#include <cmath>

#include "EngineCore/HighLevel/Object/Object.h"
#include "EngineCore/HighLevel/Object/ObjectAttributes/ObjectBoundedChunk.h"
#include "EngineCore/Kernel/Kernel.h"
#include "EngineCore/LowLevel/Core/Base/Log.h"
#include "EngineCore/LowLevel/Core/Base/Memory.h"
#include "EngineCore/LowLevel/Core/Files/File.h"
#include "EngineCore/LowLevel/Graphics/GFXDevice/GFXDevice.h"
#include "EngineCore/LowLevel/Graphics/GFXPixelMap.h"

namespace {

constexpr i32 kRenderMapType = 22;

// Swaps the held reference for a new one (taken unless null).
void Hold(Resource*& slot, Resource* resource) {
    // Without this return, setting the resource already held could release its last reference
    // before AddRef runs.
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

// The owner's global rotation and position, by the transform's cached
// values where they are valid.
void GlobalPlacement(const Transform& node, Quaternion& rotation, Vector3& position) {
    // Without a parent the local rotation is already the global one. With one, the cached value
    // serves only while the node is not dirty; otherwise the rotation is computed.
    if (node.GetParent() == nullptr) {
        rotation = node.GetRotation();
    } else if ((node.GetFlags() & Transform::kDirty) != 0) {
        node.GetGlobalRotation(rotation);
    } else {
        rotation = node.GetCachedGlobalRotation();
    }
    node.GetGlobalTranslation(position);
}

}  // namespace

// [LIFETIME]

ObjectCameraAttributes::ObjectCameraAttributes() = default;

ObjectCameraAttributes::~ObjectCameraAttributes() {
    // The null texture also lets go of a pixel map, since SetPostEffect11Map drops a held map of
    // the other kind first. ClearRenderCaches reaches the device through the Kernel instance,
    // which must therefore still exist here.
    SetRenderMap(nullptr);
    SetPostEffect11Texture(nullptr);
    SetPostEffect13Mesh(nullptr);
    ClearRenderCaches();
}

// [MATRICES]

void ObjectCameraAttributes::OnTransformChanged() {
    // UpdateProjection ends by calling this too, so the matrices, tangents and frustum derived
    // from view and projection are refreshed together. A camera without an owner gets the identity
    // placement.
    Quaternion q = Quaternion::Identity();
    Vector3 p = {0.0f, 0.0f, 0.0f};
    Vector3 scale = {1.0f, 1.0f, 1.0f};
    if (const Object* owner = GetOwner()) {
        GlobalPlacement(owner->GetTransform(), q, p);
        scale = owner->GetTransform().GetScale();
    }
    // The inverse turn: w negated is the conjugate's opposite, the same turn.
    // The translation is -(p turned by it), p times the rows of its matrix.
    const Quaternion r = {q.x, q.y, q.z, -q.w};
    Matrix44::SetTranslationRotation(mView, Vector3{0.0f, 0.0f, 0.0f}, r);
    const Vector3 r0 = mView.GetRow(0), r1 = mView.GetRow(1), r2 = mView.GetRow(2);
    // Uses the row copies taken before scaling, so the scale below affects rows 0 to 2 and not the
    // translation. An unrotated camera at (3, 0, 5) gets the row (-3, 0, -5).
    mView.SetRow(3, -(r0 * p.x + r1 * p.y + r2 * p.z));
    mView.SetRow(0, r0 * scale.x);
    mView.SetRow(1, r1 * scale.y);
    mView.SetRow(2, r2 * scale.z);
    // A singular view leaves the camera world a copy of the view, as the
    // general inversion would.
    const bool viewInverted = Matrix44::InvertAffineFrom(mCameraWorld, mView);
    if (!viewInverted) {
        mCameraWorld = mView;
    }
    // The right-hand operand applies first: a point goes through the view, then the projection.
    Matrix44::Multiply(mViewProjection, mProjection, mView);
    // Both inverses must be real ones. mProjectionInverted is the result of the last
    // UpdateProjection, and a failed view inversion has just left mCameraWorld holding the view
    // itself. In either case the product is inverted as a whole.
    if (viewInverted && mProjectionInverted) {
        // The inverse of view then projection: the projection's inverse,
        // then the view's.
        Matrix44::Multiply(mInverseViewProjection, mCameraWorld, mInverseProjection);
    } else {
        mInverseViewProjection = mViewProjection;
        mInverseViewProjection.Invert();
    }
    // mTangentAngle remembers the angle mTangent was computed for, so std::tan runs only after the
    // field of view changed, not on every move.
    if (mFieldOfView != mTangentAngle) {
        mTangentAngle = mFieldOfView;
        mTangent = std::tan(mFieldOfView);
    }
    mDoubleTangent = 2.0f * mTangent;
    // The field of view is a half angle in radians, so the doubled tangent is the view height at
    // distance 1. An angle of pi/4 gives 1, 2 and 0.5 for tangent, double and inverse. A tangent
    // near zero gives an inverse of 0 instead of a division by zero.
    mInverseDoubleTangent = std::fabs(mDoubleTangent) < kMathEpsilon ? 0.0f : 1.0f / mDoubleTangent;
    mFrustum.SetFromMatrices(mView, mProjection);
}

void ObjectCameraAttributes::UpdateProjection(float aspect, i32 orientation) {
    // A quarter turn swaps the sides of the picture, so the aspect is inverted: 1.6 becomes 0.625.
    // A half turn keeps it, and an aspect near zero becomes 0 rather than being divided by.
    if (orientation == 90 || orientation == -90) {
        aspect = std::fabs(aspect) < kMathEpsilon ? 0.0f : 1.0f / aspect;
    }
    const float fov = mFieldOfView;
    const float s = mAspectRatioFactor;
    const float n = mNear;
    const float f = mFar;
    // Without an eye offset the frustum is symmetric. With one, both side edges slide by the same
    // shift, which keeps the width at 2w while the view goes off centre; the sign of the offset
    // picks the direction.
    if (std::fabs(mStereoEyeOffset) < kMathEpsilon) {
        const float angle = fov * s * aspect;
        Matrix44::SetPerspective(mProjection, angle, fov, n, f, false);
        // The far projection differs only in its far plane, set at twice the distance: 1000
        // becomes 2000. Any change to the lens or the turn has to be made to both matrices.
        Matrix44::SetPerspective(mFarProjection, angle, fov, n, 2.0f * f, false);
    } else {
        const float h = n * std::tan(fov);
        const float w = h / (s * aspect);
        const float shift = (n * mStereoEyeOffset) * n / (n + mStereoFocalDistance);
        Matrix44::SetFrustum(mProjection, shift - w, shift + w, -h, h, n, f);
        Matrix44::SetFrustum(mFarProjection, shift - w, shift + w, -h, h, n, 2.0f * f);
    }
    // Only 90, 180 and -90 turn the picture. Any other value, 270 included, leaves the projection
    // unturned.
    float turn = 0.0f;
    if (orientation == 90) {
        turn = 0.5f * kPi;
    } else if (orientation == 180) {
        turn = kPi;
    } else if (orientation == -90) {
        turn = -0.5f * kPi;
    }
    if (turn != 0.0f) {
        Quaternion q;
        Quaternion::SetFromEulerAngles(q, 0.0f, 0.0f, turn);
        Matrix44 rotation;
        Matrix44::SetTranslationRotation(rotation, Vector3{0.0f, 0.0f, 0.0f}, q);
        // Clip space turned after the projection.
        const Matrix44 projection = mProjection;
        const Matrix44 farProjection = mFarProjection;
        // The copies above keep each destination from also being an operand of its own product.
        Matrix44::Multiply(mProjection, rotation, projection);
        Matrix44::Multiply(mFarProjection, rotation, farProjection);
    }
    // Inverted after the turn so that the inverse undoes the orientation as well.
    // OnTransformChanged has to come last, as it reads the projection, its inverse and this
    // result.
    mProjectionInverted = Matrix44::InvertFrom(mInverseProjection, mProjection);
    OnTransformChanged();
}

// [MAPS]

void ObjectCameraAttributes::SetRenderMap(Resource* renderMap) {
    Hold(mRenderMap, renderMap);
}

void ObjectCameraAttributes::SetPostEffect13Mesh(Resource* mesh) {
    Hold(mEffect13Mesh, mesh);
}

void ObjectCameraAttributes::SetPostEffect11Texture(Resource* texture) {
    SetPostEffect11Map(texture, kMapTexture);
}

void ObjectCameraAttributes::SetPostEffect11PixelMap(GFXPixelMap* pixelMap) {
    SetPostEffect11Map(pixelMap, kMapPixelMap);
}

void ObjectCameraAttributes::SetPostEffect11Map(Resource* map, u8 kind) {
    // One slot serves both textures and pixel maps, with the kind telling which it holds; an empty
    // slot has kind kMapNone. A held map of the other kind is released here even when the new map
    // is null. Going from a pixel map to a texture, this block empties the slot, the next is
    // skipped and the last stores the texture.
    if (mEffect11MapKind != kMapNone && mEffect11MapKind != kind) {
        if (mEffect11Map != nullptr) {
            mEffect11Map->Release();
        }
        mEffect11Map = nullptr;
        mEffect11MapKind = kMapNone;
    }
    if (mEffect11MapKind == kind) {
        // Setting the held map again leaves its reference count alone.
        if (mEffect11Map == map) {
            return;
        }
        if (mEffect11Map != nullptr) {
            mEffect11Map->Release();
        }
        mEffect11Map = nullptr;
        mEffect11MapKind = kMapNone;
    }
    // A null map leaves the slot empty with kind kMapNone.
    if (map != nullptr) {
        mEffect11Map = map;
        mEffect11Map->AddRef();
        mEffect11MapKind = kind;
    }
}

// [RENDER STATE]

void ObjectCameraAttributes::ClearRenderCaches() {
    Array<uintptr_t, kMemoryTagObjects>& handles = mRenderState.deviceHandles;
    GFXDevice* device = Kernel::GetInstance()->GetGraphicsDevice();
    // The handles belong to the device and are given back before the list is emptied. With no
    // device there is nothing to give them to, and the list is just cleared.
    if (device != nullptr) {
        for (u32 i = 0; i < handles.GetCount(); ++i) {
            device->ReleaseHandle(handles[i]);
        }
    }
    handles.Clear(true);
    mRenderState.objects.Clear(true);
    for (ObjectCameraRenderState::List& list : mRenderState.lists) {
        list.objects.Clear(true);
        list.extra.Clear(true);
    }
    mRenderState.flags[0] = 0;
    mRenderState.flags[1] = 0;
    mRenderState.counter = 0;
    // The occlusion lists name objects of the old scene; the query pool
    // stays for reuse.
    mOcclusion.candidatesReady = 0;
    mOcclusion.resultsPending = 0;
    mOcclusion.resumeIndex = 0;
    mOcclusion.hidden.Clear(true);
    mOcclusion.queried.Clear(true);
    mOcclusion.candidates.Clear(true);
}

void ObjectCameraAttributes::OnSceneChanged() {
    ClearRenderCaches();
}

// [SAVED FORM]

bool ObjectCameraAttributes::Load(File& file, u32 version) {
    ObjectBoundedChunk chunk(file);
    if (!chunk.Open()) {
        Log::ErrorF(3, "Malformed camera chunk at byte %u", file.GetPosition());
        return false;
    }
    // Read whole before anything changes.
    float lens[3] = {mFieldOfView, mNear, mFar};
    String mapName;
    ObjectCameraPostEffects effects = mPostEffects;
    // Each version test adds fields at the end of the chunk: a version 20 record holds the lens
    // alone, version 30 adds the map name, and version 50 has everything. The results of the
    // single reads are ignored because a failure sticks and Close reports it.
    if (version > 18) {
        for (float& value : lens) {
            chunk.ReadFloat(value);
        }
    }
    if (version > 26) {
        chunk.ReadString(mapName);
    }
    if (version > 35) {
        chunk.ReadFloat(effects.effect3Factor);
        chunk.ReadFloat(effects.depthBlurFactor);
        chunk.ReadFloat(effects.depthBlurFocusRangeMin);
        chunk.ReadFloat(effects.depthBlurFocusRangeMax);
        // Limits only the upper end of the focus range; the other values are taken as stored.
        if (effects.depthBlurFocusRangeMax > kMaxFocusRange) {
            effects.depthBlurFocusRangeMax = kMaxFocusRange;
        }
        chunk.ReadFloat(effects.effect7Factor);
        chunk.ReadFloat(effects.effect7ParameterB);
        chunk.ReadFloat(effects.effect7ParameterC);
        chunk.ReadFloat(effects.effect7ParameterD);
    }
    if (version > 38) {
        chunk.ReadFloat(effects.motionBlurFactor);
    }
    // No member has been changed up to here, so a malformed chunk leaves the camera as it was.
    if (!chunk.Close("camera")) {
        return false;
    }
    mFieldOfView = lens[0];
    mNear = lens[1];
    mFar = lens[2];
    mPostEffects = effects;
    // An empty name leaves the current render map in place rather than clearing it. A map that
    // cannot be found only logs a warning, and the load still succeeds.
    if (!mapName.IsEmpty()) {
        Resource* map = GetStoredResource(kRenderMapType, mapName);
        if (map != nullptr) {
            SetRenderMap(map);
            // SetRenderMap took its own reference, so the one from GetStoredResource is given
            // back.
            map->Release();
        } else {
            Log::WarningF(3, "Could not load render map : '%s'", mapName.GetText());
        }
    }
    return true;
}

bool ObjectCameraAttributes::Save(File& file) {
    if (!file.BeginWriteChunk()) {
        return false;
    }
    const String empty;
    const ObjectCameraPostEffects& e = mPostEffects;
    // The order and widths must match what Load reads at the current record version. The chain
    // stops at the first failed write. A camera without a render map stores an empty name.
    const bool ok = file.WriteFloat(mFieldOfView) && file.WriteFloat(mNear) && file.WriteFloat(mFar) &&
                    file.WriteString(mRenderMap != nullptr ? mRenderMap->GetName() : empty) &&
                    file.WriteFloat(e.effect3Factor) && file.WriteFloat(e.depthBlurFactor) &&
                    file.WriteFloat(e.depthBlurFocusRangeMin) && file.WriteFloat(e.depthBlurFocusRangeMax) &&
                    file.WriteFloat(e.effect7Factor) && file.WriteFloat(e.effect7ParameterB) &&
                    file.WriteFloat(e.effect7ParameterC) && file.WriteFloat(e.effect7ParameterD) &&
                    file.WriteFloat(e.motionBlurFactor);
    // EndWriteChunk stands first so that the chunk is closed even after a failed write.
    return file.EndWriteChunk() && ok;
}

// [COPY AND RESOURCES]

bool ObjectCameraAttributes::CopyFrom(const Object& other) {
    const auto* from = dynamic_cast<const ObjectCameraAttributes*>(other.GetAttributes(Object::kAttributeCamera));
    // Having nothing to copy, or copying from itself, counts as success.
    if (from == nullptr || from == this) {
        return true;
    }
    mFieldOfView = from->mFieldOfView;
    mNear = from->mNear;
    mFar = from->mFar;
    // The two cameras share the map, each with its own reference. The effect 11 map, the effect 13
    // mesh and the aspect and stereo settings are not copied. The new lens reaches the projection
    // matrices at the next UpdateProjection.
    SetRenderMap(from->mRenderMap);
    const ObjectCameraPostEffects& e = from->mPostEffects;
    ObjectCameraPostEffects& mine = mPostEffects;
    mine.motionBlurFactor = e.motionBlurFactor;
    mine.effect3Factor = e.effect3Factor;
    mine.depthBlurFactor = e.depthBlurFactor;
    mine.depthBlurFocusRangeMin = e.depthBlurFocusRangeMin;
    mine.depthBlurFocusRangeMax = e.depthBlurFocusRangeMax;
    mine.effect7Factor = e.effect7Factor;
    mine.effect7ParameterB = e.effect7ParameterB;
    mine.effect7ParameterC = e.effect7ParameterC;
    mine.effect7ParameterD = e.effect7ParameterD;
    mine.effect11Factor = e.effect11Factor;
    mine.effect11ParameterB = e.effect11ParameterB;
    mine.effect11MapOffset = e.effect11MapOffset;
    mine.effect11MapScale = e.effect11MapScale;
    mine.effect11Channels[0] = e.effect11Channels[0];
    mine.effect11Channels[1] = e.effect11Channels[1];
    return true;
}

bool ObjectCameraAttributes::CollectResources(i32 typeFilter, ResourceReferenceList& list, bool flaggedOnly,
                                              bool skipModels) {
    (void)skipModels;
    // The render map is the one resource reported; the effect 11 map and effect 13 mesh are left
    // out. It passes when the filter takes all types or names its own type.
    if (mRenderMap == nullptr || (typeFilter != Resource::kAllTypes && typeFilter != kRenderMapType)) {
        return false;
    }
    if (flaggedOnly && !mRenderMap->TestFlag4()) {
        return false;
    }
    return AddResourceReference(list, kRenderMapType, mRenderMap->GetName());
}

bool ObjectCameraAttributes::GetBoundingBox(Box& out) {
    out = {};
    return true;
}
