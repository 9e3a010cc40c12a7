#pragma once

// LocationState: the device's location and heading. This host has neither
// sensor: both are unsupported and nothing sets the enabled flags or the
// values, so queries give 0, 0, 0 and a heading of -1.

#include "EngineCore/LowLevel/Core/Base/Types.h"

class LocationState {
public:
    // The process-wide record.
    static LocationState& Get();

    // Each initialises the record on first use, then answers its flag.
    bool IsLocationSupported();
    bool IsHeadingSupported();
    bool EnableLocation();
    bool EnableHeading();

    bool IsLocationEnabled() const { return mLocationEnabled != 0; }
    bool IsHeadingEnabled() const { return mHeadingEnabled != 0; }
    bool IsInitialized() const { return mInitialized != 0; }
    const float* GetLocation() const { return mLocation; }
    float GetHeading() const { return mHeading; }
    float GetSecondHeading() const { return mSecondHeading; }

    // Back to the state at start-up (tests).
    void Reset() { *this = LocationState(); }

private:
    void InitIfNeeded();

    u8 mLocationSupported = 0;
    u8 mHeadingSupported = 0;
    u8 mLocationEnabled = 0;
    u8 mHeadingEnabled = 0;
    float mLocation[3] = {0.0f, 0.0f, 0.0f};
    float mHeading = -1.0f;
    float mSecondHeading = -1.0f;
    u8 mInitialized = 0;
};
