#pragma once

// SNDDevice: the sound device as the kernel starts and stops it, and the
// back-end choice the client may make before it starts.

#include "EngineCore/LowLevel/Core/Types.h"

class SNDDevice {
public:
    virtual ~SNDDevice() = default;
    virtual bool IsInitialized() const { return false; }
    // The back-end Init opens (0: none); refused once initialised.
    virtual bool SetType(u32 type) {
        (void)type;
        return !IsInitialized();
    }
    virtual void Shutdown() {}
};
