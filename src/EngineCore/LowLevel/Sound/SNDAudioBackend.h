#pragma once

// SNDAudioBackend: a named audio back-end a native plug-in offers. The
// sound device keeps up to eight and opens the one selected; it never owns
// or frees them.

class SNDAudioBackend {
public:
    virtual ~SNDAudioBackend() = default;
    // Zero-terminated.
    virtual const char* GetName() const = 0;
    virtual bool Open() = 0;
    // Not called by the device.
    virtual void Reserved() {}
    virtual void Close() = 0;
};
