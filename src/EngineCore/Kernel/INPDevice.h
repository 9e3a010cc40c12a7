#pragma once

// INPDevice: the input device as the kernel's frame drives it.

class INPDevice {
public:
    virtual ~INPDevice() = default;
    // Drains the platform events.
    virtual void Update() {}
    // True while the application has the focus.
    virtual bool IsActive() const { return true; }
    // True once the platform asked the application to exit.
    virtual bool IsExitRequested() const { return false; }
};
