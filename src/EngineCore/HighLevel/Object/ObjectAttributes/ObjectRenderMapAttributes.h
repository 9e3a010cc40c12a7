#pragma once

// ObjectRenderMapAttributes (kind 0x100): makes its owner a planar
// reflector, such as a water surface, facing along its negative local Z
// axis. The renderer draws the scene mirrored in the plane into the
// reflection map and as seen through it into the refraction map, each pass
// with its own view distance, clear colour and fog.

#include "EngineCore/HighLevel/Object/ObjectAttributes/ObjectAttributes.h"

class ObjectRenderMapAttributes : public ObjectAttributes {
public:
    enum : u32 {
        kFlagReflectionFog = 0x1,
        kFlagRefractionFog = 0x2,
        // The bits CopyFrom takes.
        kCopiedFlags = 0x1 | 0x2 | 0x4 | 0x8,
    };
    static constexpr i32 kMapType = 22;

    // The settings of one pass; colours packed R<<24 | G<<16 | B<<8 | A.
    struct Pass {
        float viewDistance = 1000.0f;
        u32 clearColor = 0x000000FF;
        u32 fogColor = 0x000000FF;
        float fogDensity = 0.0f;
        float fogParameterA = 0.0f;
    };


    ObjectRenderMapAttributes() = default;
    // Gives both maps back.
    ~ObjectRenderMapAttributes() override;

    u32 GetFlags() const { return mFlags; }
    void SetFlags(u32 flags) { mFlags = flags; }
    Pass& GetReflection() { return mReflection; }
    const Pass& GetReflection() const { return mReflection; }
    Pass& GetRefraction() { return mRefraction; }
    const Pass& GetRefraction() const { return mRefraction; }
    // Moves the reflection pass's clip plane along the normal; not saved.
    float GetReflectionClipOffset() const { return mReflectionClipOffset; }
    void SetReflectionClipOffset(float offset) { mReflectionClipOffset = offset; }

    // Render maps (resource type 22), one reference each; setting the map
    // held changes nothing.
    Resource* GetReflectionMap() const { return mReflectionMap; }
    Resource* GetRefractionMap() const { return mRefractionMap; }
    void SetReflectionMap(Resource* renderMap);
    void SetRefractionMap(Resource* renderMap);

    // The world plane through the owner facing its -Z axis: n . p + d = 0.
    void GetReflectionPlane(Plane& out) const;

    // ---- attribute operations
    // Both names from version 28; distances, colours and densities of the
    // refraction pass from 32; flags and fog parameters from 34.
    bool Load(File& file, u32 version) override;
    bool Save(File& file) override;
    // Both maps, flag bits 0x1-0x8 and every pass setting.
    bool CopyFrom(const Object& other) override;
    // Each map once, by name; not the maps' own dependencies.
    bool CollectResources(i32 typeFilter, ResourceReferenceList& list, bool flaggedOnly, bool skipModels) override;
    // The quad (+-scale x, +-scale y, 0) taken to world space.
    bool GetBoundingBox(Box& out) override;

private:
    u32 mFlags = 0;
    Resource* mReflectionMap = nullptr;
    Resource* mRefractionMap = nullptr;
    Pass mReflection;
    Pass mRefraction;
    float mReflectionClipOffset = 1000.0f;
};
