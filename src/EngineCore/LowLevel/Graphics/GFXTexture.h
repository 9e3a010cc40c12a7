#pragma once

// GFXTexture: the texture resource (type 1). One device texture (or, for
// usage 3, a depth render buffer) with its format, size, levels and usage,
// an optional copy of all levels' bytes for restoring after a lost
// context, and the upload count.
//
//  [SECTION] Creation and update     GFXTexture.cpp
//  [SECTION] Device object            GFXTexture.cpp
//  [SECTION] Loading                  GFXTexture_Load.cpp, GFXTexture_DDS.cpp,
//                                     GFXTexture_PVR.cpp, GFXTexture_ETC.cpp,
//                                     GFXTexture_JPG.cpp, GFXTexture_TGA.cpp

#include "EngineCore/Kernel/Resource.h"
#include "EngineCore/LowLevel/Core/Base/Types.h"

class JPGDecompressorThread;
class String;

class GFXTexture : public Resource {
public:
    static constexpr i32 kType = 1;
    // Pixel format of 32-bit RGBA images.
    static constexpr u32 kPixelFormatRGBA = 3;
    static constexpr u8 kStateNotPowerOfTwo = 0x01;
    static constexpr u8 kStateVolume = 0x02;
    // Usages.
    static constexpr u8 kUsageStatic = 0;
    static constexpr u8 kUsageUpdatable = 1;
    static constexpr u8 kUsageRenderTarget = 2;
    static constexpr u8 kUsageDepthBuffer = 3;

    GFXTexture();
    ~GFXTexture() override;

    // Factory entry for the type; null (and an error line) when out of memory.
    static Resource* Allocate();

    void Release() override { DropReference(); }
    bool Load() override;
    bool Reload() override { return Load(); }
    bool Save() override { return false; }

    // [SECTION] Creation and update
    // Creates the device object from pixels laid out level after level
    // (null: none); mipCount 0 is the full chain.
    bool Create(u32 format, u32 usage, u32 createOptions, u16 width, u16 height, u16 depth, const void* pixels,
                u8 mipCount, u32 creationHint);
    // Usage 2: device RGBA, no pixels; usage 3 fails; usage 1: device RGBA
    // from the pixels; otherwise the pixels in their format, or, without
    // pixels, one opaque white level.
    bool CreateRGBA(u16 width, u16 height, u16 depth, u32 usage, u32 createOptions, u32 creationHint,
                    const void* pixels, u32 pixelFormat, u8 mipCount);
    bool CreateRGB(u16 width, u16 height, u16 depth, u32 usage, u32 createOptions, u32 creationHint,
                   const void* pixels, u32 pixelFormat, u8 mipCount);
    // Usage 1 and 2: the device's 16-bit colour format without pixels;
    // usage 3 fails; otherwise the pixels, or one white RGB565 level.
    bool CreateRGB16(u16 width, u16 height, u16 depth, u32 usage, u32 createOptions, u32 creationHint,
                     const void* pixels, u32 pixelFormat, u8 mipCount);
    // Depth formats 16, 15, 17 and 14. Usage 1-3: no pixels; otherwise one
    // level whose bytes are all 0xFF.
    bool CreateDepth16(u16 width, u16 height, u16 depth, u32 usage, u32 createOptions, u32 creationHint);
    bool CreateDepth(u16 width, u16 height, u16 depth, u32 usage, u32 createOptions, u32 creationHint);
    bool CreateDepthStencil(u16 width, u16 height, u16 depth, u32 usage, u32 createOptions, u32 creationHint);
    bool CreateDepth32(u16 width, u16 height, u16 depth, u32 usage, u32 createOptions, u32 creationHint);
    // Replaces pixels. levels 1: one rectangle of level 0 (width or height
    // 0: the whole side); otherwise only whole images (x, y, width and
    // height 0), level after level.
    bool UpdateImage(const void* pixels, u16 x, u16 y, u16 width, u16 height, u16 levels);

    // Bytes per pixel of a format; 0 for block formats and unknown codes.
    static u8 GetBytesPerPixel(u32 format);
    // True when the texture's pixel format carries alpha; false for null.
    static bool HasAlpha(const GFXTexture* texture);
    static bool FormatHasAlpha(u32 format);
    // Level-0 bytes and the quarters of the further levels; statistics only
    // (block formats count little or nothing).
    u32 GetContentMemorySize() const override;
    // Real bytes of all levels, as the device reads them.
    u64 GetChainByteSize() const;

    // [SECTION] Device object
    // The device's context-loss hooks: the GL objects of every live index
    // buffer and texture (the kernel's lists) are dropped, then re-created
    // from their data and kept copies.
    static void ReleaseAllDeviceObjects();
    static void RestoreAllDeviceObjects();
    void ReleaseDeviceTexture();
    void RestoreDeviceTexture();
    void Unload();

    // [SECTION] Loading
    // Loads from an explicit path, the loader chosen by the last three
    // characters in any case; other endings log "Unknown texture file
    // format".
    bool LoadFromFile(const String& path);
    // Completes a background JPEG decode: false while it runs, true once
    // nothing is pending.
    bool FinishPendingLoad() override;
    bool HasPendingLoad() const override { return mPendingDecoder != nullptr; }
    // One loader per file kind; each fails without a message when the file
    // cannot be opened or is too short for its header.
    bool LoadTPL(const String& path);
    bool LoadBMP(const String& path);
    bool LoadPVR(const String& path);
    bool LoadETC(const String& path);
    bool LoadDDZ(const String& path);
    bool LoadDDS(const String& path);
    bool LoadJPG(const String& path);
    bool LoadTGA(const String& path);
    // Devices without PVRTC decode ".pvr" files on the CPU while this is on
    // (the default).
    static void SetPVRTCDecode(bool on);
    static bool GetPVRTCDecode();

    u32 GetWidth() const { return mWidth; }
    u32 GetHeight() const { return mHeight; }
    u32 GetDepth() const { return mDepth; }
    u8 GetPixelFormat() const { return mPixelFormat; }
    u8 GetMipCount() const { return mMipCount; }
    u8 GetStateFlags() const { return mStateFlags; }
    u8 GetUsage() const { return mUsage; }
    u32 GetDeviceHandle() const { return mDeviceHandle; }
    // The kept copy of all levels (the device keeps texture copies), or
    // null; GetPixels reads it as 32-bit pixels.
    const u8* GetCpuCopy() const { return mCpuCopy; }
    const u32* GetPixels() const { return reinterpret_cast<const u32*>(mCpuCopy); }
    u32 GetCpuCopySize() const { return mCpuCopySize; }
    // Uploads so far: one per successful creation and per update.
    u32 GetUploadCount() const { return mUploadCount; }

protected:
    // Volume textures come from their loaders.
    void SetDepth(u32 depth) { mDepth = static_cast<u16>(depth); }

private:
    bool CreateDeviceObject(const void* data, u32 dataFormat);
    // Creates from one level whose every byte is 0xFF (none when empty).
    bool CreateFilled(u32 format, u32 bytesPerPixel, u32 usage, u32 createOptions, u16 width, u16 height, u16 depth,
                      u32 creationHint);
    void FreeCpuCopy();
    // The DDS and DDZ step: the data change of the format, then Create.
    bool CreateFromDDSImage(u32 format, u32 width, u32 height, u32 mipCount, u8* data, u32 dataSize);
    // PVR containers for both loaders: PVRTC (etc false) or ETC1.
    bool LoadPVRContainer(const String& path, bool etc);
    void DestroyPendingDecoder();
    void ClearDescription();

    u8 mPixelFormat = 0;
    u8 mMipCount = 0;
    u8 mStateFlags = 0;
    u8 mUsage = 0;
    u16 mWidth = 0;
    u16 mHeight = 0;
    u16 mDepth = 1;
    u32 mCreateOptions = 0;
    u32 mCreationHint = 0;
    u32 mDeviceHandle = 0;
    u32 mDriverWords[2] = {0, 0};
    u8* mCpuCopy = nullptr;
    u32 mCpuCopySize = 0;
    u32 mUploadCount = 0;
    JPGDecompressorThread* mPendingDecoder = nullptr;
};
