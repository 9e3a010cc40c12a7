// The sound device's capture layer: what it refuses while the device is
// unusable, and the OpenAL back-end on a host without a capture device.

#include <gtest/gtest.h>

#include "EngineCore/LowLevel/Core/Base/Memory.h"
#include "EngineCore/LowLevel/Sound/SNDCapture.h"
#include "EngineCore/LowLevel/Sound/SNDDevice.h"
#include "EngineCore/LowLevel/Sound/SNDDeviceOpenAL.h"
#include "support/FakeCaptureBackend.h"

namespace {

class SwitchableSoundDevice : public SNDDevice {
public:
    bool IsInitialized() const override { return initialized; }
    bool IsSuspended() const override { return suspended; }
    bool initialized = true;
    bool suspended = false;
};

}  // namespace

TEST(SNDCapture, NothingStartsWhileTheDeviceIsUnusable) {
    struct Case {
        const char* what;
        bool initialized;
        bool suspended;
    };
    const Case cases[] = {{"not initialised", false, false}, {"suspended", true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SwitchableSoundDevice device;
        auto* backend = MEM_NEW(kMemoryTagSounds, FakeCaptureBackend);
        SNDCapture capture(&device, backend);
        device.initialized = c.initialized;
        device.suspended = c.suspended;
        capture.SetCaptureRate(44100);
        EXPECT_EQ(capture.GetCaptureRate(), SNDCapture::kDefaultRate);
        EXPECT_FALSE(capture.EnableCapture(true));
        EXPECT_FALSE(capture.EnableCapture(false));
        EXPECT_FALSE(capture.StartRecording("take"));
        EXPECT_FALSE(capture.StartStreaming());
        EXPECT_TRUE(backend->tried.empty());

        // A recording begun while usable is kept until the device can stop it.
        device.initialized = true;
        device.suspended = false;
        ASSERT_TRUE(capture.StartRecording("take"));
        device.initialized = c.initialized;
        device.suspended = c.suspended;
        capture.StopRecording();
        EXPECT_EQ(capture.GetState(), SNDCapture::State::kRecording);
    }
}

TEST(SNDCapture, OpenALWithoutACaptureDeviceAnswersFalse) {
    // The test environment selects OpenAL Soft's null driver, which opens
    // no capture device at any rate.
    SNDDeviceOpenAL device;
    if (!device.Init()) {
        GTEST_SKIP() << "no OpenAL output";
    }
    SNDCapture* capture = device.GetCapture();
    ASSERT_NE(capture, nullptr);
    EXPECT_EQ(device.GetCapture(), capture);
    if (capture->EnableCapture(true)) {
        GTEST_SKIP() << "this host has a capture device";
    }
    EXPECT_FALSE(capture->IsCapturing());
    capture->Update();
    EXPECT_EQ(capture->GetActivityLevel(), 0.0f);
    device.StopAll();
    device.Shutdown();
}
