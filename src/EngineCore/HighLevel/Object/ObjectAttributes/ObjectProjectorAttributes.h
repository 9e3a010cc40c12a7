#pragma once

// ObjectProjectorAttributes (kind 0x200): makes its owner a projector that
// casts a map (texture, texture clip, render map, movie or pixel map) onto
// the objects inside its projection volume. The projection matrix follows
// the settings; the world-space frustum follows the owner's transform.

#include "EngineCore/HighLevel/Object/ObjectAttributes/ObjectAttributes.h"
#include "EngineCore/LowLevel/Core/Math/Frustum.h"
#include "EngineCore/LowLevel/Core/Math/Matrix44.h"

class GFXPixelMap;

class ObjectProjectorAttributes : public ObjectAttributes {
public:
    enum : u32 {
        kFlagOrthographic = 0x1,
        kFlagParentOnly = 0x2,
        kFlagBelowParentOnly = 0x4,
        kFlagOff = 0x8,
    };
    // Map kinds; each is loaded by name as its resource type.
    enum : u8 {
        kMapNone = 0,
        kMapTexture = 1,
        kMapTextureClip = 2,
        kMapRenderMap = 3,
        kMapMovie = 4,
        kMapPixelMap = 5,
    };
    static constexpr float kMinFieldOfView = 0.001f;
    static constexpr float kMaxFieldOfView = 6.2831855f;
    static constexpr float kMinNearDistance = 0.001f;

    // Resource type of a map kind, 0 outside 1-5.
    static i32 GetMapResourceType(u8 kind);

    ObjectProjectorAttributes() = default;
    // Gives the map back.
    ~ObjectProjectorAttributes() override;

    u32 GetFlags() const { return mFlags; }
    // Flags 0x2, 0x4 and 0x8 (0x1 through SetOrthographic).
    void SetFlags(u32 flags) { mFlags = flags; }
    u16 GetLayerMask() const { return mLayerMask; }
    void SetLayerMask(u16 mask) { mLayerMask = mask; }
    u8 GetProjectionOption() const { return mProjectionOption; }
    void SetProjectionOption(u8 option) { mProjectionOption = option; }
    // Packed R<<24 | G<<16 | B<<8 | A.
    u32 GetColor() const { return mColor; }
    void SetColor(u32 color) { mColor = color; }
    float GetNearDistance() const { return mNear; }
    float GetFarDistance() const { return mFar; }
    float GetAspectRatio() const { return mAspectRatio; }
    float GetFieldOfView() const { return mFieldOfView; }
    float GetOrthographicSize() const { return mOrthographicSize; }
    const Matrix44& GetProjection() const { return mProjection; }
    const Frustum& GetFrustum() const { return mFrustum; }

    // These six rebuild the projection and mark the owner's and its
    // ancestors' bounds out of date.
    void SetOrthographic(bool orthographic);
    void SetOrthographicSize(float size);
    // Radians, kept within [0.001, 6.2831855].
    void SetFieldOfView(float radians);
    void SetAspectRatio(float aspect);
    // Kept as given, even below the near distance.
    void SetMaxClipDistance(float distance);
    // At least 0.001.
    void SetMinClipDistance(float distance);

    // ---- the projected map, one reference held
    u8 GetMapKind() const { return mMapKind; }
    Resource* GetMap() const { return mMap; }
    // Each setter does nothing for the map already held (not even change
    // the kind); otherwise the old map goes and a non-null one is held
    // with the setter's kind.
    void SetMapTexture(Resource* texture);
    void SetMapTextureClip(Resource* textureClip);
    void SetMapRenderMap(Resource* renderMap);
    void SetMapMovie(Resource* movie);
    void SetMapPixelMap(GFXPixelMap* pixelMap);
    void ClearMap();

    // Rebuilds the projection matrix and the frustum.
    void UpdateProjection();

    // ---- attribute operations
    // No chunk up to version 37; the layer mask from version 47.
    bool Load(File& file, u32 version) override;
    bool Save(File& file) override;
    bool CopyFrom(const Object& other) override;
    // The map and its own dependencies.
    bool CollectResources(i32 typeFilter, ResourceReferenceList& list, bool flaggedOnly, bool skipModels) override;
    // Rebuilds the frustum only.
    void OnTransformChanged() override;
    void OnAttach() override;
    // The box of the frustum's corners; six zeros and false when no corner
    // can be computed.
    bool GetBoundingBox(Box& out) override;

private:
    void SetMap(Resource* map, u8 kind);
    void UpdateFrustum();
    void SettingsChanged();

    u32 mFlags = 0;
    u16 mLayerMask = 0x0001;
    u8 mProjectionOption = 0;
    u8 mMapKind = kMapNone;
    float mNear = 0.1f;
    float mFar = 50.0f;
    float mAspectRatio = 1.0f;
    float mFieldOfView = 0.5235988f;  // 30 degrees
    float mOrthographicSize = 2.0f;
    u32 mColor = 0x7F7F7FFF;
    Resource* mMap = nullptr;
    Matrix44 mProjection = Matrix44::Identity();
    Frustum mFrustum = {{{0, 1, 0, 0}, {0, 1, 0, 0}, {0, 1, 0, 0}, {0, 1, 0, 0}, {0, 1, 0, 0}, {0, 1, 0, 0}}};
};
