#pragma once

// Screenshot: what Game::SaveScreenshot reads of the graphics device, and
// the BMP writer it encodes with.
//
// ScreenshotSource is the seam between the game and the device: the
// window surface's size, the driver id, the screen rotation and the
// read-back. Without an installed source the kernel's graphics device is
// asked; tests install a fake.

#include "EngineCore/LowLevel/Core/Base/Types.h"

class Buffer;

class ScreenshotSource {
public:
    // Read-back formats: 3-byte RGB, 4-byte RGBA.
    static constexpr u32 kFormatRGB = 1;
    static constexpr u32 kFormatRGBA = 2;

    virtual ~ScreenshotSource() = default;

    // False when there is no graphics device to read from.
    virtual bool HasDevice() const = 0;
    // The surface of the main render target; 0 x 0 without one.
    virtual void GetWindowSize(u32* width, u32* height) const = 0;
    // 3 for OpenGL ES 2; 0 without a driver.
    virtual i32 GetDriverId() const = 0;
    // Degrees: 0, 90, -90 or 180.
    virtual i32 GetScreenRotation() const = 0;
    // Reads width x height pixels from (0, 0), first row at the bottom of
    // the picture, in the format given, into pixels.
    virtual bool ReadPixels(u32 format, u32 width, u32 height, u8* pixels) = 0;

    // The installed source, else the one over the kernel's device.
    static ScreenshotSource* Get();
    // Null puts the device's source back.
    static void Install(ScreenshotSource* source);
};

class Screenshot {
public:
    static constexpr u32 kBMPHeaderSize = 54;

    // Appends a bottom-up BMP of 3- or 4-byte pixels (24 or 32 bits),
    // rows padded to 4 bytes; swapRedBlue for RGB-ordered pixels. False
    // (buffer unchanged) for other pixel sizes or when memory runs out.
    static bool WriteBMP(u32 width, u32 height, u32 bytesPerPixel, const u8* pixels, bool swapRedBlue, Buffer* out);
};
