#pragma once

// VIDDevice: the video capture device.

class VIDDevice {
public:
    virtual ~VIDDevice() = default;
    virtual void Stop() {}
};
