#pragma once

// SNDDevice: the sound device as the kernel starts and stops it, the
// back-end choice the client may make before it starts, and the volumes
// the client applies from its options.

#include "EngineCore/LowLevel/Core/Base/Types.h"

class SNDDevice {
public:
    virtual ~SNDDevice() = default;
    // Opens the back-end of its type.
    virtual bool Init() { return false; }
    virtual bool IsInitialized() const { return false; }
    // The back-end Init opens (0: none); refused once initialised.
    virtual bool SetType(u32 type) {
        (void)type;
        return !IsInitialized();
    }
    // Volumes in [0, 1].
    virtual void SetMasterVolume(float volume) { (void)volume; }
    virtual void SetSoundVolume(float volume) { (void)volume; }
    virtual void SetMusicVolume(float volume) { (void)volume; }
    virtual void Shutdown() {}
};
