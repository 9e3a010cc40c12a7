/*
 * Exercises LocationDevice where no location service is found. Support flags are settled by a
 * probe that runs on the first capability query or enable call, so it matters whether a flag was
 * set before or after that moment. Shutdown returns the device to the uninitialised state, and a
 * device from KernelServiceMaker starts out in it.
 */
#include <gtest/gtest.h>

#include "EngineCore/HighLevel/Terrain/LocationDevice.h"
#include "EngineCore/LowLevel/Core/Base/Memory.h"
#include "EngineCore/Startup/KernelServiceMaker.h"

namespace {

TEST(LocationDevice, FirstCapabilityOrEnableCallInitialisesAndShutdownClears) {
    using Call = bool (LocationDevice::*)();
    const Call calls[] = {&LocationDevice::IsLocationSupported, &LocationDevice::IsHeadingSupported,
                          &LocationDevice::EnableLocation, &LocationDevice::EnableHeading};
    for (Call call : calls) {
        // A fresh device per pass makes each of the four calls the first one, so each has to
        // trigger the initialisation itself.
        LocationDevice device;
        EXPECT_FALSE(device.IsLocationEnabled());
        EXPECT_FALSE(device.IsHeadingEnabled());
        EXPECT_FALSE(device.IsInitialised());
        EXPECT_FALSE((device.*call)()) << "nothing is supported or switched on here";
        EXPECT_TRUE(device.IsInitialised());
        device.Shutdown();
        EXPECT_FALSE(device.IsInitialised());
    }
}

TEST(LocationDevice, ProbeOverridesWhatABackEndClaimedBeforeIt) {
    LocationDevice device;
    EXPECT_EQ(device.GetLocation().LengthSquared(), 0.0f);
    EXPECT_EQ(device.GetHeading(), -1.0f);
    EXPECT_EQ(device.GetSecondHeading(), -1.0f);
    device.SetLocationSupported(1);
    device.SetHeadingSupported(1);
    EXPECT_FALSE(device.IsLocationSupported()) << "the probe finds no service";
    // Once initialised, a back-end's flags stand.
    device.SetHeadingSupported(1);
    EXPECT_TRUE(device.IsHeadingSupported());
    device.SetLocation(1, 2, 3);
    device.SetHeadings(90, 45);
    device.SetAuxValues01(1, 2);
    device.SetAuxValues23(3, 4);
    EXPECT_EQ(device.GetLocation().y, 2.0f);
    EXPECT_EQ(device.GetSecondHeading(), 45.0f);
    EXPECT_EQ(device.GetAuxValue(3), 4u);
    // Indices 0 to 3 hold the values; 4 lies past them and reads as 0.
    EXPECT_EQ(device.GetAuxValue(4), 0u);
    EXPECT_FALSE(device.IsLocationEnabled()) << "setting values enables nothing";
}

TEST(LocationDevice, TheProductMakerMakesOne) {
    KernelServiceMaker maker;
    LocationDevice* device = maker.MakeLocationDevice();
    ASSERT_NE(device, nullptr);
    device->Update();
    EXPECT_FALSE(device->IsInitialised());
    // The caller owns what the maker returns.
    MEM_DELETE(device);
}

}  // namespace
