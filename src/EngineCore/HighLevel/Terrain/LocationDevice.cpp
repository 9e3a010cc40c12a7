/*
 * Answers support and enable queries from stored flags, initialising on first use.
 */
#include "EngineCore/HighLevel/Terrain/LocationDevice.h"

void LocationDevice::Initialise() {
    if (mInitialised == 0) {
        // Support flags set before initialisation are cleared here, so a back-end must set them
        // afterwards, and again after a Shutdown.
        mLocationSupported = 0;
        mHeadingSupported = 0;
        mInitialised = 1;
    }
}

void LocationDevice::Shutdown() {
    if (mInitialised != 0) {
        mInitialised = 0;
    }
}

bool LocationDevice::IsLocationSupported() {
    Initialise();
    return mLocationSupported != 0;
}

bool LocationDevice::IsHeadingSupported() {
    Initialise();
    return mHeadingSupported != 0;
}

bool LocationDevice::EnableLocation() {
    Initialise();
    return mLocationEnabled != 0;
}

bool LocationDevice::EnableHeading() {
    Initialise();
    return mHeadingEnabled != 0;
}
