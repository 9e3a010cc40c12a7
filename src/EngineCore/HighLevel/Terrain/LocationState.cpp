/*
 * Holds one shared set of location and heading flags, which each query initialises before reading.
 */
#include "EngineCore/HighLevel/Terrain/LocationState.h"

LocationState& LocationState::Get() {
    // Constructed on the first call and shared by all callers afterwards.
    static LocationState state;
    return state;
}

void LocationState::InitIfNeeded() {
    if (mInitialized == 0) {
        mLocationSupported = 0;
        mHeadingSupported = 0;
        mInitialized = 1;
    }
}

bool LocationState::IsLocationSupported() {
    InitIfNeeded();
    return mLocationSupported != 0;
}

bool LocationState::IsHeadingSupported() {
    InitIfNeeded();
    return mHeadingSupported != 0;
}

bool LocationState::EnableLocation() {
    InitIfNeeded();
    // Reports the stored flag; the call itself switches nothing on.
    return mLocationEnabled != 0;
}

bool LocationState::EnableHeading() {
    InitIfNeeded();
    return mHeadingEnabled != 0;
}
