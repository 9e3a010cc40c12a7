// The video family: the kernel's capture device, its device list, the
// requested capture settings, and capturing into a pixel map.

#include "EngineCore/HighLevel/AI/ScriptAPIFunctions.h"
#include "EngineCore/Kernel/Kernel.h"
#include "EngineCore/Kernel/Resource.h"
#include "EngineCore/Kernel/ResourceFactory.h"
#include "EngineCore/LowLevel/Graphics/GFXPixelMap.h"
#include "EngineCore/LowLevel/Video/VIDDevice.h"
#include "EngineCore/ScriptAPI/ScriptAPIArguments.h"

using ScriptAPI::Slot;
using Value = OVXX::AIVariable;

namespace {

// The kernel must already exist, since its instance is used unchecked. The device may be null, and
// each function here tests for that before using it.
VIDDevice* Video() {
    return Kernel::GetInstance()->GetVideoDevice();
}

// Negative and NaN give 0, values above maximum the maximum, the rest
// are truncated.
u32 Clamped(const ScriptAPIArguments& args, u32 maximum) {
    // The value is always argument 0, so this helper suits only functions whose single setting
    // comes first.
    const float value = args.Number(0);
    // Written as a negated test so that NaN, which fails every ordered comparison, also ends up
    // here.
    if (!(value > 0.0f)) {
        return 0;
    }
    // The comparison comes before the cast because converting a float beyond the u32 range is
    // undefined. With a maximum of 100, 99.9 gives 99, while 250 and infinity both give 100.
    return value >= static_cast<float>(maximum) ? maximum : static_cast<u32>(value);
}

}  // namespace

i32 AIAPI::video::getCaptureDeviceCount(i32, const Value*, Value* results) {
    ScriptAPIResults out(results);
    const VIDDevice* video = Video();
    out.Unsigned(video != nullptr ? video->GetDeviceCount() : 0);
    return out.Done();
}

i32 AIAPI::video::getCaptureDeviceNameAt(i32 argc, const Value* arguments, Value* results) {
    ScriptAPIArguments args(Slot::video_getCaptureDeviceNameAt, argc, arguments);
    ScriptAPIResults out(results);
    const VIDDevice* video = Video();
    // A missing device gives an empty string, not nil. The index is not compared with the device
    // count here; that is left to the device.
    out.Text(video != nullptr ? video->GetDeviceName(args.Byte(0)) : "");
    return out.Done();
}

i32 AIAPI::video::setActiveCaptureDevice(i32 argc, const Value* arguments, Value* results) {
    ScriptAPIArguments args(Slot::video_setActiveCaptureDevice, argc, arguments);
    if (VIDDevice* video = Video()) {
        video->SetActiveCaptureDevice(args.Byte(0));
    }
    return ScriptAPIResults(results).Done();
}

// Looks up the pixel map by name and hands it to the device as the capture target. The result is
// true only if SetTargetTexture accepts it; a missing device, factory, name or resource gives
// false.
i32 AIAPI::video::startCaptureToPixelMap(i32 argc, const Value* arguments, Value* results) {
    ScriptAPIArguments args(Slot::video_startCaptureToPixelMap, argc, arguments);
    ScriptAPIResults out(results);
    VIDDevice* video = Video();
    ResourceFactory* factory = Kernel::GetInstance()->GetResourceFactory();
    const char* name = args.Text(0);
    bool started = false;
    if (video != nullptr && factory != nullptr && name != nullptr && name[0] != '\0') {
        Resource* pixelMap = factory->GetResource(GFXPixelMap::kResourceType, String(name));
        if (pixelMap != nullptr) {
            started = video->SetTargetTexture(pixelMap);
            // GetResource returned a reference that this function has to give back whether or not
            // the device took the target. A device that keeps the pixel map must hold a reference
            // of its own.
            pixelMap->Release();
        }
    }
    out.Boolean(started);
    return out.Done();
}

i32 AIAPI::video::stopCapture(i32, const Value*, Value* results) {
    if (VIDDevice* video = Video()) {
        video->ReleaseTargetTexture();
    }
    return ScriptAPIResults(results).Done();
}

i32 AIAPI::video::getCaptureWidth(i32, const Value*, Value* results) {
    ScriptAPIResults out(results);
    // GetCaptureSize fills both dimensions at once, so the height is fetched and ignored. The
    // zeros are the answer when there is no device.
    u32 width = 0;
    u32 height = 0;
    if (const VIDDevice* video = Video()) {
        video->GetCaptureSize(&width, &height);
    }
    out.Unsigned(width);
    return out.Done();
}

i32 AIAPI::video::getCaptureHeight(i32, const Value*, Value* results) {
    ScriptAPIResults out(results);
    // Mirrors getCaptureWidth: both outputs are needed for the call, and only the height is
    // returned.
    u32 width = 0;
    u32 height = 0;
    if (const VIDDevice* video = Video()) {
        video->GetCaptureSize(&width, &height);
    }
    out.Unsigned(height);
    return out.Done();
}

i32 AIAPI::video::isCaptureOptionEnabled(i32, const Value*, Value* results) {
    ScriptAPIResults out(results);
    const VIDDevice* video = Video();
    out.Boolean(video != nullptr && video->IsCaptureOptionEnabled());
    return out.Done();
}

i32 AIAPI::video::setCaptureWidth(i32 argc, const Value* arguments, Value* results) {
    ScriptAPIArguments args(Slot::video_setCaptureWidth, argc, arguments);
    if (VIDDevice* video = Video()) {
        // Clamping first keeps the narrowing cast from wrapping: an unclamped 70000 would become
        // 4464 as a u16. This holds as long as kMaxCaptureSize fits in 16 bits.
        video->SetCaptureWidth(static_cast<u16>(Clamped(args, VIDDevice::kMaxCaptureSize)));
    }
    return ScriptAPIResults(results).Done();
}

i32 AIAPI::video::setCaptureHeight(i32 argc, const Value* arguments, Value* results) {
    ScriptAPIArguments args(Slot::video_setCaptureHeight, argc, arguments);
    if (VIDDevice* video = Video()) {
        // Same limit as the width. A negative number reaches the device as 0 and is not rejected.
        video->SetCaptureHeight(static_cast<u16>(Clamped(args, VIDDevice::kMaxCaptureSize)));
    }
    return ScriptAPIResults(results).Done();
}

i32 AIAPI::video::setCaptureRate(i32 argc, const Value* arguments, Value* results) {
    ScriptAPIArguments args(Slot::video_setCaptureRate, argc, arguments);
    if (VIDDevice* video = Video()) {
        // The rate is stored in 8 bits, so kMaxCaptureRate must not exceed 255; without the clamp
        // a request for 300 would wrap to 44.
        video->SetCaptureRate(static_cast<u8>(Clamped(args, VIDDevice::kMaxCaptureRate)));
    }
    return ScriptAPIResults(results).Done();
}

i32 AIAPI::video::setCaptureOptionEnabled(i32 argc, const Value* arguments, Value* results) {
    ScriptAPIArguments args(Slot::video_setCaptureOptionEnabled, argc, arguments);
    if (VIDDevice* video = Video()) {
        video->SetCaptureOption(args.Boolean(0));
    }
    return ScriptAPIResults(results).Done();
}
