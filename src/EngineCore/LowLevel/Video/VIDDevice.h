#pragma once

// VIDDevice: the video capture device.

class VIDDevice {
public:
    virtual ~VIDDevice() = default;
    virtual void Stop() {}
    // Copies the newest captured frame into the target texture.
    virtual void Update() {}
    // Releases the texture and restores the default capture size and rate.
    virtual void Reset() {}
    // A new user of the capture (a video capture view); false when the
    // device is not ready.
    virtual bool AddUser() { return false; }
    // Drops one user.
    virtual void Release() {}
};
