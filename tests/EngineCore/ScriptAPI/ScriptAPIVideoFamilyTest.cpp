/*
 * Checks the video slots that scripts call and the capture device behind them. The first two tests
 * send script values through a host's slots and then read the kernel's device directly, so a
 * setter is judged by the state it left there. The last test bypasses the slots and uses a
 * subclass whose capture can start, following the reference count of its target map from start to
 * release.
 */
#include <cstdio>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "EngineCore/Kernel/Kernel.h"
#include "EngineCore/LowLevel/Core/Base/Memory.h"
#include "EngineCore/LowLevel/Graphics/GFXPixelMap.h"
#include "EngineCore/LowLevel/Video/VIDDevice.h"
#include "support/MapResourceDoubles.h"
#include "support/ScriptTestHost.h"

using Value = OVXX::AIVariable;
using ScriptAPI::Slot;
using Host = ScriptTestHost;

namespace {

// The host lends the kernel its capture device.
VIDDevice& Device() {
    return *Kernel::GetInstance()->GetVideoDevice();
}

// A device whose back-end can start, with two named cameras.
class CapturingDevice : public VIDDevice {
public:
    CapturingDevice() {
        mDeviceCount = 2;
        std::snprintf(mDeviceNames[0], kDeviceNameSize, "front");
        std::snprintf(mDeviceNames[1], kDeviceNameSize, "back");
    }

protected:
    bool StartCapture() override { return true; }
};

}  // namespace

TEST(ScriptAPIVideoFamily, RequestedSettingsAreClampedAndKept) {
    Host host;
    Host::Scope scope(host);
    ASSERT_NE(Kernel::GetInstance()->GetVideoDevice(), nullptr);
    struct Case {
        Value value;
        u16 size;
        u8 rate;
    };
    // Sizes are held to 0 to 1024 and rates to 1 to 60, with fractions cut off: 30.9 gives 30 for
    // both, while -5 gives size 0 but rate 1. Numeric text counts as its number and nil as 0.
    const Case cases[] = {{Host::N(2000), 1024, 60}, {Host::N(-5), 0, 1},      {Host::N(640.7f), 640, 60},
                          {Host::N(0), 0, 1},        {Host::N(30.9f), 30, 30}, {Host::N(100), 100, 60},
                          {host.S("12"), 12, 12},    {Host::Nil(), 0, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value.ToNumber());
        host.Call(Slot::video_setCaptureWidth, {c.value});
        host.Call(Slot::video_setCaptureHeight, {c.value});
        host.Call(Slot::video_setCaptureRate, {c.value});
        EXPECT_EQ(Device().GetRequestedWidth(), c.size);
        EXPECT_EQ(Device().GetRequestedHeight(), c.size);
        EXPECT_EQ(Device().GetCaptureRate(), c.rate);
    }

    // Nothing captures here: the sizes read back 0 whatever was asked.
    host.Call(Slot::video_setCaptureWidth, {Host::N(320)});
    EXPECT_EQ(host.Call(Slot::video_getCaptureWidth, {}).results[0].GetNumber(), 0.0f);
    EXPECT_EQ(host.Call(Slot::video_getCaptureHeight, {}).results[0].GetNumber(), 0.0f);
    EXPECT_EQ(host.Call(Slot::video_getCaptureDeviceCount, {}).results[0].GetNumber(), 0.0f);
    EXPECT_TRUE(host.Call(Slot::video_isCaptureOptionEnabled, {}).results[0].GetBoolean());

    struct Index {
        Value value;
        u8 active;
    };
    // The index is stored as eight bits, so 258 becomes 258 - 256 = 2. Text must be numeric as a
    // whole: "2x" gives 0, not 2. The index is kept even though the device count here is 0.
    const Index indexes[] = {{host.S("2"), 2}, {host.S("2x"), 0}, {Host::N(3.7f), 3}, {Host::N(258), 2}};
    for (const Index& index : indexes) {
        host.Call(Slot::video_setActiveCaptureDevice, {index.value});
        EXPECT_EQ(Device().GetActiveCaptureDevice(), index.active);
    }
    const Host::CallResult name = host.Call(Slot::video_getCaptureDeviceNameAt, {Host::N(0)});
    EXPECT_STREQ(name.results[0].ToString(), "");
}

TEST(ScriptAPIVideoFamily, StartingACaptureFailsHereForEveryName) {
    Host host;
    Host::Scope scope(host);
    for (const Value& name : {host.S("camera"), host.S(""), host.S("../x"), Host::Nil()}) {
        const Host::CallResult r = host.Call(Slot::video_startCaptureToPixelMap, {name});
        ASSERT_EQ(r.count, 1);
        EXPECT_FALSE(r.results[0].GetBoolean());
    }
    EXPECT_FALSE(Device().IsCapturing());
    EXPECT_EQ(Device().GetTargetTexture(), nullptr);
    // Stopping with no capture running must simply return.
    host.Call(Slot::video_stopCapture, {});
}

TEST(ScriptAPIVideoDevice, ATargetTakesAReferenceAndTheNamesReadBack) {
    CapturingDevice device;
    // The test holds the first reference and the device adds the second, which is why the count
    // reads 2 after the call below.
    GFXPixelMap* pixelMap = MEM_NEW(kMemoryTagResources, map_doubles::PixelMap);
    ASSERT_TRUE(device.SetTargetTexture(pixelMap));
    EXPECT_EQ(pixelMap->GetRefCount(), 2);
    // A map without pixels gets no frame buffer.
    EXPECT_EQ(device.GetFrameBuffer(), nullptr);
    // A running capture keeps its device.
    device.SetActiveCaptureDevice(1);
    EXPECT_EQ(device.GetActiveCaptureDevice(), 0);
    EXPECT_STREQ(device.GetDeviceName(1), "back");
    // Two cameras are set up, so index 2 is one past the end and gives an empty name.
    EXPECT_STREQ(device.GetDeviceName(2), "");

    device.ReleaseTargetTexture();
    EXPECT_EQ(pixelMap->GetRefCount(), 1);
    EXPECT_FALSE(device.IsCapturing());
    // This gives up the test's own reference, so the count has to be read before it.
    pixelMap->Release();
}
