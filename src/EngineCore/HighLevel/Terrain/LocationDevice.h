#pragma once

// LocationDevice: the kernel's stand-in for the platform's position and
// compass services. This platform has neither: both read unsupported and
// disabled, the location (0, 0, 0) and the headings -1. A back-end would
// fill it through the setters.

#include "EngineCore/LowLevel/Core/Base/Types.h"
#include "EngineCore/LowLevel/Core/Math/Vector.h"

class LocationDevice {
public:
    LocationDevice() = default;
    virtual ~LocationDevice() { LocationDevice::Shutdown(); }
    LocationDevice(const LocationDevice&) = delete;
    LocationDevice& operator=(const LocationDevice&) = delete;

    // Probes the services once: this platform finds neither.
    void Initialise();
    virtual void Shutdown();
    // Per-frame step; nothing on this platform.
    virtual void Update() {}

    // Each initialises the device when needed, then answers its flag. The
    // scripts' on/off argument is not passed on.
    bool IsLocationSupported();
    bool IsHeadingSupported();
    bool EnableLocation();
    bool EnableHeading();

    bool IsInitialised() const { return mInitialised != 0; }
    bool IsLocationEnabled() const { return mLocationEnabled != 0; }
    bool IsHeadingEnabled() const { return mHeadingEnabled != 0; }
    const Vector3& GetLocation() const { return mLocation; }
    float GetHeading() const { return mHeading; }
    float GetSecondHeading() const { return mSecondHeading; }
    u32 GetAuxValue(u32 index) const { return index < 4 ? mAuxValues[index] : 0u; }

    // For a back-end.
    void SetLocation(float x, float y, float z) { mLocation = {x, y, z}; }
    void SetHeadings(float heading, float secondHeading) {
        mHeading = heading;
        mSecondHeading = secondHeading;
    }
    void SetLocationSupported(u8 value) { mLocationSupported = value; }
    void SetHeadingSupported(u8 value) { mHeadingSupported = value; }
    void SetAuxValues01(u32 a, u32 b) {
        mAuxValues[0] = a;
        mAuxValues[1] = b;
    }
    void SetAuxValues23(u32 a, u32 b) {
        mAuxValues[2] = a;
        mAuxValues[3] = b;
    }

private:
    Vector3 mLocation = {0.0f, 0.0f, 0.0f};
    float mHeading = -1.0f;
    float mSecondHeading = -1.0f;
    u8 mInitialised = 0;
    u8 mLocationSupported = 0;
    u8 mHeadingSupported = 0;
    u8 mLocationEnabled = 0;
    u8 mHeadingEnabled = 0;
    u32 mAuxValues[4] = {0, 0, 0, 0};
};
