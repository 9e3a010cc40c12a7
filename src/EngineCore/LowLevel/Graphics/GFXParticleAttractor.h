#pragma once

// GFXParticleAttractor: a point that pulls (or, with a negative strength,
// pushes) the particles of the emitters it is registered with. Shared by
// its owner and every emitter holding it; the count is atomic because
// emitters live beside the particle updater thread. Kind 0 attracts; the
// particle update ignores other kinds.

#include <atomic>

#include "EngineCore/LowLevel/Core/Math/Vector.h"

class GFXParticleAttractor {
public:
    enum : u16 { kFlagEnabled = 0x0001 };
    static constexpr u32 kMaxPoints = 2;

    explicit GFXParticleAttractor(u8 kind) : kind(kind) {}
    GFXParticleAttractor(const GFXParticleAttractor&) = delete;
    GFXParticleAttractor& operator=(const GFXParticleAttractor&) = delete;

    // Drops one reference; the last one frees the attractor.
    virtual void Release() = 0;
    virtual ~GFXParticleAttractor() = default;

    void AddRef() { mRefCount.fetch_add(1, std::memory_order_relaxed); }
    i32 GetRefCount() const { return mRefCount.load(std::memory_order_acquire); }

    u8 kind;
    // Points refreshed each frame, at most kMaxPoints.
    u8 pointCount = 1;
    u16 flags = kFlagEnabled;
    float strength = 1.0f;
    // In the owner's local space.
    Vector3 localPoints[kMaxPoints] = {{0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}};
    // The local points through the owner's transform.
    Vector3 worldPoints[kMaxPoints] = {{0.0f, 1.0f, 0.0f}, {0.0f, 1.0f, 0.0f}};

protected:
    // True when that was the last reference.
    bool DropReference() { return mRefCount.fetch_sub(1, std::memory_order_acq_rel) == 1; }

private:
    std::atomic<i32> mRefCount{1};
};
