#pragma once

// ObjectSfxAttributes (kind 0x8): the effects an object emits, particle
// emitters and polygon trails placed relative to it, and the attractors
// that pull its particles. The only attribute updated every frame; its box
// covers the live particles and trail segments. The saved counts are one
// byte each, so it holds at most 255 emitters and 255 trails.

#include "EngineCore/HighLevel/Object/ObjectAttributes/ObjectAttributes.h"
#include "EngineCore/LowLevel/Core/Containers/Array.h"

class GFXParticleSystem;
class GFXParticleSystemInstance;
class GFXPolygonTrail;
class GFXPolygonTrailInstance;
class ObjectSfxAttractor;

class ObjectSfxAttributes : public ObjectAttributes {
public:
    static constexpr u32 kMaxEmitters = 255;
    static constexpr u32 kMaxTrails = 255;

    ObjectSfxAttributes() = default;
    // Drops the attractors, the emitters (last first) and the trails.
    ~ObjectSfxAttributes() override;

    // Make the empty instances (null: the plain ones); each answers the
    // previous maker. Tests install doubles.
    using EmitterMaker = GFXParticleSystemInstance* (*)();
    using TrailMaker = GFXPolygonTrailInstance* (*)();
    static EmitterMaker SetEmitterMaker(EmitterMaker maker);
    static TrailMaker SetTrailMaker(TrailMaker maker);

    // 1 when the last update found live particles or segments.
    u8 HasContent() const { return mHasContent; }

    u32 GetParticleSystemCount() const { return mEmitters.GetCount(); }
    GFXParticleSystemInstance* GetParticleSystemAt(u32 index) const {
        return index < mEmitters.GetCount() ? mEmitters[index] : nullptr;
    }
    // A new emitter of system following the owner; existing attractors do
    // not act on it. Null when system is null, memory runs out or 255
    // emitters exist (warned).
    GFXParticleSystemInstance* AddParticleSystem(GFXParticleSystem* system);
    void RemoveParticleSystemAt(u32 index);
    void RemoveAllParticleSystems();

    u32 GetPolygonTrailCount() const { return mTrails.GetCount(); }
    GFXPolygonTrailInstance* GetPolygonTrailAt(u32 index) const {
        return index < mTrails.GetCount() ? mTrails[index] : nullptr;
    }
    GFXPolygonTrailInstance* AddPolygonTrail(GFXPolygonTrail* trail);
    void RemovePolygonTrailAt(u32 index);
    void RemoveAllPolygonTrails();

    u32 GetAttractorCount() const { return mAttractors.GetCount(); }
    ObjectSfxAttractor* GetAttractorAt(u32 index) const {
        return index < mAttractors.GetCount() ? mAttractors[index] : nullptr;
    }
    // A new attractor registered with every current emitter; its index, or
    // -1 when memory runs out.
    i32 AddAttractor(u8 kind);
    // Unregisters it from every emitter and drops the attribute's
    // reference; nothing past the count.
    void RemoveAttractorAt(u32 index);
    void RemoveAllAttractors();
    // Setters ignore an index past the count; points are in local space.
    void SetAttractorKind(u32 index, u8 kind);
    void SetAttractorStrength(u32 index, float strength);
    void SetAttractorPosition(u32 index, const Vector3& position);
    void SetAttractorSecondPoint(u32 index, const Vector3& point);

    // One chunk: the emitter count byte and the emitters' chunks, then
    // (records from version 25) the trail count byte and the trails'
    // chunks. Loaded items are appended; one whose resource is missing is
    // dropped. Attractors are not saved.
    bool Load(File& file, u32 version) override;
    bool Save(File& file) override;
    // Replaces emitters and trails by ones like other's (none when it has
    // no effects); the attractors stay.
    bool CopyFrom(const Object& other) override;
    bool CollectResources(i32 typeFilter, ResourceReferenceList& list, bool flaggedOnly, bool skipModels) override;
    void Reset() override;
    // Refreshes the attractors' world points and advances every emitter
    // and trail; live content marks the bounds out of date.
    void Update(float dt) override;
    // The emitters' and trails' places and live boxes; false, box
    // untouched, without emitters and trails.
    bool GetBoundingBox(Box& out) override;

private:
    u8 mHasContent = 0;
    Array<GFXParticleSystemInstance*, kMemoryTagParticles> mEmitters;
    Array<ObjectSfxAttractor*, kMemoryTagParticles> mAttractors;
    Array<GFXPolygonTrailInstance*, kMemoryTagTrails> mTrails;
};
