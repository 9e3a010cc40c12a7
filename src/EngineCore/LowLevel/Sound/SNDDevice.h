#pragma once

// SNDDevice: the sound device as the kernel starts and stops it.

class SNDDevice {
public:
    virtual ~SNDDevice() = default;
    virtual void Shutdown() {}
};
