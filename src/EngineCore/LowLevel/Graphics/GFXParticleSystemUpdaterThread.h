#pragma once

// The particle updater's worker; the thread starts on first use.

class GFXParticleSystemUpdaterThread {
public:
    virtual ~GFXParticleSystemUpdaterThread() = default;
};
