#pragma once

// ObjectCameraAttributes (kind 0x1): makes its owner a camera. It keeps the
// lens, the matrices derived from the owner's transform and the lens, the
// view frustum, an optional render map to draw into, the post-effect
// settings the camera script functions edit, and working lists that the
// scene renderer keeps per camera.
//
// Matrices are row-major with row vectors (see Matrix44): the view takes
// world points to camera space, the projection follows it.

#include <cstdint>

#include "EngineCore/HighLevel/Object/ObjectAttributes/ObjectAttributes.h"
#include "EngineCore/LowLevel/Core/Containers/Array.h"
#include "EngineCore/LowLevel/Core/Math/Frustum.h"
#include "EngineCore/LowLevel/Core/Math/Matrix44.h"

class GFXPixelMap;

// Post-render effect settings; the script functions read and write them
// directly and clamp them themselves.
struct ObjectCameraPostEffects {
    float motionBlurFactor = 0.0f;  // effect 10
    float effect3Factor = 0.0f;
    float depthBlurFactor = 0.0f;
    float depthBlurFocusRangeMin = 0.0f;
    float depthBlurFocusRangeMax = 9999.0f;
    float effect7Factor = 0.0f;
    float effect7ParameterB = 0.01f;
    float effect7ParameterC = 0.15f;
    float effect7ParameterD = 1.0f;
    float effect11Factor = 0.0f;
    float effect11ParameterB = 0.01f;
    Vector2 effect11MapOffset = {0.0f, 0.0f};
    Vector2 effect11MapScale = {1.0f, 1.0f};
    u8 effect11Channels[2] = {0, 0};
    u8 effect13Enabled = 1;
    u8 effect13Flag = 0;
    u8 effect13Color[3] = {0, 0, 0};  // red, green, blue
};

// What the scene renderer keeps per camera between frames. The camera only
// empties it (on a scene change and when it goes).
struct ObjectCameraRenderState {
    struct List {
        virtual ~List() = default;
        Array<Object*, kMemoryTagObjects> objects;
        Array<Object*, kMemoryTagObjects> extra;
    };
    u8 flags[2] = {0, 0};
    u32 counter = 0;
    List lists[2];
    Array<Object*, kMemoryTagObjects> objects;
    // Graphics-device handles, given back through GFXDevice::ReleaseHandle.
    Array<uintptr_t, kMemoryTagObjects> deviceHandles;
};

// The camera's occlusion-query record, managed by the renderer's occlusion
// member. Objects are named by creation serial, so the lists never hold a
// pointer that may outlive its object; both sorted lists are kept in serial
// order.
struct ObjectCameraOcclusion {
    struct Entry {
        u32 serial;
        u32 value;  // hidden: consecutive hidden results; queried: query id
    };
    u8 candidatesReady = 0;
    u8 resultsPending = 0;
    u32 resumeIndex = 0;
    Array<Entry, kMemoryTagObjects> hidden;
    Array<Entry, kMemoryTagObjects> queried;
    Array<Object*, kMemoryTagObjects> candidates;
    Array<u32, kMemoryTagObjects> queryPool;
};

class ObjectCameraAttributes : public ObjectAttributes {
public:
    static constexpr float kDefaultFieldOfView = 0.38397244f;  // 22 degrees
    static constexpr float kMaxFocusRange = 9999.0f;
    // Post effect 11 map kinds.
    enum : u8 { kMapNone = 0, kMapTexture = 1, kMapPixelMap = 5 };


    ObjectCameraAttributes();
    // Gives back the maps, the mesh and the renderer's handles.
    ~ObjectCameraAttributes() override;

    // ---- lens (radians, scene units); read by UpdateProjection
    float GetFieldOfView() const { return mFieldOfView; }
    void SetFieldOfView(float radians) { mFieldOfView = radians; }
    float GetAspectRatioFactor() const { return mAspectRatioFactor; }
    void SetAspectRatioFactor(float factor) { mAspectRatioFactor = factor; }
    float GetNearClipDistance() const { return mNear; }
    void SetNearClipDistance(float distance) { mNear = distance; }
    float GetFarClipDistance() const { return mFar; }
    void SetFarClipDistance(float distance) { mFar = distance; }
    // Set by the renderer for stereo passes.
    float GetStereoEyeOffset() const { return mStereoEyeOffset; }
    void SetStereoEyeOffset(float offset) { mStereoEyeOffset = offset; }
    float GetStereoFocalDistance() const { return mStereoFocalDistance; }
    void SetStereoFocalDistance(float distance) { mStereoFocalDistance = distance; }

    // ---- derived values
    const Matrix44& GetProjection() const { return mProjection; }
    // The projection reaching twice as far.
    const Matrix44& GetFarProjection() const { return mFarProjection; }
    const Matrix44& GetView() const { return mView; }
    // The view's inverse.
    const Matrix44& GetCameraWorld() const { return mCameraWorld; }
    const Matrix44& GetViewProjection() const { return mViewProjection; }
    const Matrix44& GetInverseViewProjection() const { return mInverseViewProjection; }
    const Frustum& GetFrustum() const { return mFrustum; }
    // 2 tan(field of view) and its inverse (0 when it is about 0).
    float GetDoubleTangent() const { return mDoubleTangent; }
    float GetInverseDoubleTangent() const { return mInverseDoubleTangent; }
    // Multiplier of the renderer's screen-size factor.
    float GetLevelOfDetailScale() const { return mLevelOfDetailScale; }
    void SetLevelOfDetailScale(float scale) { mLevelOfDetailScale = scale; }

    // Rebuilds both projections, then the view. aspect is the target's
    // height-to-width ratio; orientation the screen's turn in degrees (0,
    // 90, 180 or -90; anything else turns nothing).
    void UpdateProjection(float aspect, i32 orientation);

    // ---- render map (resource type 22), one reference held
    Resource* GetRenderMap() const { return mRenderMap; }
    void SetRenderMap(Resource* renderMap);

    // ---- post effects
    ObjectCameraPostEffects& GetPostEffects() { return mPostEffects; }
    const ObjectCameraPostEffects& GetPostEffects() const { return mPostEffects; }
    // Post effect 11 holds a texture (type 1) or a pixel map, one at a
    // time, with one reference; null clears whichever is held.
    void SetPostEffect11Texture(Resource* texture);
    void SetPostEffect11PixelMap(GFXPixelMap* pixelMap);
    Resource* GetPostEffect11Map() const { return mEffect11Map; }
    u8 GetPostEffect11MapKind() const { return mEffect11MapKind; }
    // The mesh (resource type 2) of post effect 13, one reference held.
    void SetPostEffect13Mesh(Resource* mesh);
    Resource* GetPostEffect13Mesh() const { return mEffect13Mesh; }

    // ---- renderer working state
    ObjectCameraRenderState& GetRenderState() { return mRenderState; }
    ObjectCameraOcclusion& GetOcclusion() { return mOcclusion; }
    // Hands every device handle back to the kernel's graphics device, frees
    // the lists and zeroes the flags and the counter.
    void ClearRenderCaches();

    // ---- attribute operations
    // Layout by record version: field of view, near, far (above 18), render
    // map name (above 26), post effects 3, depth blur and 7 (above 35),
    // motion blur (above 38).
    bool Load(File& file, u32 version) override;
    bool Save(File& file) override;
    // Lens, render map and the saved and post effect 11 settings; not the
    // aspect-ratio factor, the effect 11 map, effect 13, stereo fields or
    // matrices.
    bool CopyFrom(const Object& other) override;
    // The render map only.
    bool CollectResources(i32 typeFilter, ResourceReferenceList& list, bool flaggedOnly, bool skipModels) override;
    void OnSceneChanged() override;
    // The view update.
    void OnTransformChanged() override;
    // Six zeros: the object does not ask its camera.
    bool GetBoundingBox(Box& out) override;

private:
    void SetPostEffect11Map(Resource* map, u8 kind);

    Frustum mFrustum = {};
    float mFieldOfView = kDefaultFieldOfView;
    float mAspectRatioFactor = 1.0f;
    float mNear = 0.1f;
    float mFar = 1000.0f;
    Matrix44 mProjection = Matrix44::Identity();
    Matrix44 mView = Matrix44::Identity();
    Matrix44 mCameraWorld = Matrix44::Identity();
    Matrix44 mViewProjection = Matrix44::Identity();
    Matrix44 mInverseViewProjection = Matrix44::Identity();
    Matrix44 mFarProjection = Matrix44::Identity();
    float mDoubleTangent = 2.0f;
    float mLevelOfDetailScale = 2.0f;
    float mInverseDoubleTangent = 2.0f;
    Resource* mRenderMap = nullptr;
    ObjectCameraRenderState mRenderState;
    ObjectCameraOcclusion mOcclusion;
    ObjectCameraPostEffects mPostEffects;
    u8 mEffect11MapKind = kMapNone;
    Resource* mEffect11Map = nullptr;
    Resource* mEffect13Mesh = nullptr;
    float mStereoEyeOffset = 0.0f;
    float mStereoFocalDistance = 0.0f;
    // Kept with the projection for the view update.
    Matrix44 mInverseProjection = Matrix44::Identity();
    bool mProjectionInverted = true;
    // tan of the field of view, kept while the angle stays.
    float mTangentAngle = 0.0f;
    float mTangent = 0.0f;
};
