#pragma once

// GFXParticleSystem (resource type 14): the description emitters follow.
// Its emission settings and file come later; here it carries the switches
// its instances read.

#include "EngineCore/Kernel/Resource.h"

class GFXParticleSystem : public Resource {
public:
    static constexpr i32 kResourceType = 14;
    // An instance given this system keeps its particles.
    enum : u32 { kFlagKeepParticlesOnSet = 0x4 };

    GFXParticleSystem() : Resource(kResourceType) {}

    void Release() override { DropReference(); }
    bool Load() override { return false; }
    bool Reload() override { return false; }
    bool Save() override { return false; }

    u32 GetSystemFlags() const { return mSystemFlags; }
    void SetSystemFlags(u32 flags) { mSystemFlags = flags; }
    // Particles simulated in world space read the attractors' world points.
    bool IsWorldSpace() const { return mWorldSpace; }
    void SetWorldSpace(bool worldSpace) { mWorldSpace = worldSpace; }
    // Whether its instances may be simulated on the particle updater thread.
    bool UsesUpdaterThread() const { return mUsesUpdaterThread; }
    void SetUsesUpdaterThread(bool uses) { mUsesUpdaterThread = uses; }

private:
    u32 mSystemFlags = 0;
    bool mWorldSpace = false;
    bool mUsesUpdaterThread = false;
};
