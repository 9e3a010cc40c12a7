/*
 * Creates, updates, releases and restores the device object behind a texture. The format-specific
 * creators choose a format and pass through Create, which checks the device limits, converts
 * pixels the device cannot take, builds mip levels and calls CreateDeviceObject. Create may keep a
 * CPU copy of the converted data, and RestoreDeviceTexture rebuilds the object from it after a
 * release, while persistent textures reload instead. The description fields drive the memory
 * accounting, so the device object has to be released before they are cleared, an order that
 * Unload keeps.
 */
#include "EngineCore/LowLevel/Graphics/GFXTexture.h"

#include <unistd.h>

#include <cstring>

#include "EngineCore/Kernel/Kernel.h"
#include "EngineCore/LowLevel/Core/Base/Log.h"
#include "EngineCore/LowLevel/Core/Base/Memory.h"
#include "EngineCore/LowLevel/Core/Image/ImageUtils.h"
#include "EngineCore/LowLevel/Graphics/GFXDevice/GFXDevice.h"
#include "EngineCore/LowLevel/Graphics/GFXDevice/GLES2/GFXDeviceGLES2.h"
#include "EngineCore/LowLevel/Graphics/GFXIndexBuffer.h"
#include "EngineCore/LowLevel/Graphics/GFXVertexBuffer.h"

namespace {

constexpr u32 kLogGeneral = 0;
constexpr u32 kLogGraphics = 2;
// 16384 pixels per side.
constexpr u32 kUnknownLimit = 0x4000;

// Bytes per pixel as the device counts them, and of the uncompressed data
// the CPU mip builder works on; codes 1-28.
constexpr u8 kBytesPerPixel[29] = {0, 3, 3, 4, 4, 4, 4, 4, 4, 4, 4, 0, 0, 0, 4, 3, 2, 4, 0, 0, 0, 0, 2, 0, 0, 0, 2, 2, 2};
constexpr u8 kMipBytesPerPixel[29] = {0, 3, 3, 4, 4, 4, 4, 4, 4, 4, 4, 3, 4, 4, 0, 0, 0, 0, 3, 3, 4, 4, 2, 3, 0, 0, 2, 2, 2};

// Create uses this as a test: 0 means that the CPU builds no levels for the format.
u8 MipBytesPerPixel(u32 format) {
    return format <= 28 ? kMipBytesPerPixel[format] : 0;
}

bool IsPowerOfTwoOrOne(u32 size) {
    // A power of two has a single bit set, so subtracting one leaves no bit in common: 64 & 63 is
    // 0, but 96 & 95 is 64.
    return size != 0 && (size & (size - 1)) == 0;
}

// log2(size) + 1 for a power of two, 1 for 0, 0 otherwise.
u32 FullChainLevels(u32 size) {
    if (size == 0) {
        return 1;
    }
    if (!IsPowerOfTwoOrOne(size)) {
        return 0;
    }
    u32 levels = 1;
    // 256 is halved 8 times to reach 1, which makes 9 levels.
    while (size > 1) {
        size >>= 1;
        ++levels;
    }
    return levels;
}

// A capability of zero or below means the device names no format of its own, and the fallback
// applies.
u32 DeviceFormat(i32 capability, u32 fallback) {
    return capability > 0 ? static_cast<u32>(capability) : fallback;
}

// The constructor hands this to GFXDevice as its callback.
bool QueryAttachment(const GFXTexture* texture, u8* usage, u32* name) {
    *usage = texture->GetUsage();
    *name = texture->GetDeviceHandle();
    return true;
}

}  // namespace

GFXTexture::GFXTexture() : Resource(kType) {
    // Framebuffer attachments are textures, so the device can ask them once
    // one exists.
    GFXDevice::SetTextureQuery(&QueryAttachment);
    // ReleaseAllDeviceObjects and RestoreAllDeviceObjects walk the Kernel's live textures, so a
    // texture stays registered from construction until its destructor.
    Kernel::GetInstance()->AddTexture(this);
}

GFXTexture::~GFXTexture() {
    // Comes before the removal, so the texture is still registered while a pending load is
    // finished and the device object goes.
    Unload();
    Kernel::GetInstance()->RemoveTexture(this);
}

Resource* GFXTexture::Allocate() {
    GFXTexture* created = MEM_NEW(kMemoryTagTextures, GFXTexture);
    if (created == nullptr) {
        Log::Error(kLogGeneral, "Not enough memory to allocate texture.");
    }
    return created;
}

// [SECTION] Creation and update

u8 GFXTexture::GetBytesPerPixel(u32 format) {
    return format <= 28 ? kBytesPerPixel[format] : 0;
}

bool GFXTexture::HasAlpha(const GFXTexture* texture) {
    return texture != nullptr && FormatHasAlpha(texture->mPixelFormat);
}

// Goes by format code alone, not by pixel content. Code 11, which Create decodes as DXT1, counts
// as opaque.
bool GFXTexture::FormatHasAlpha(u32 format) {
    switch (format) {
        case 3:
        case 5:
        case 7:
        case 9:
        case 12:
        case 13:
        case 20:
        case 21:
        case 26:
        case 27:
        case 28:
            return true;
        default:
            return false;
    }
}

// The amount reported to the memory accounting. It is added after creation and subtracted on
// release, so format, size and mip count must not change in between, or the two would not cancel
// out.
u32 GFXTexture::GetContentMemorySize() const {
    const u32 pixels = static_cast<u32>(mWidth) * mHeight;
    u32 level = 0;
    switch (mPixelFormat) {
        case 1:
        case 2:
        case 15:
            level = pixels * 3;
            break;
        case 3: case 4: case 5: case 6: case 7: case 8: case 9: case 10: case 14: case 17:
            level = pixels * 4;
            break;
        case 11:
            level = pixels * 3 / 8;
            break;
        case 12:
        case 13:
            level = pixels * 3 / 4;
            break;
        case 16: case 22: case 26: case 27: case 28:
            level = pixels * 2;
            break;
        // Formats not listed add nothing of their own.
        default:
            break;
    }
    u32 total = level;
    // Each level has a quarter of the pixels of the one before. A 64x64 texture at 4 bytes with 7
    // levels gives 16384 + 4096 + 1024 + 256 + 64 + 16 + 4 = 21844.
    for (u32 i = 1; i < mMipCount; ++i) {
        level /= 4;
        total += level;
    }
    return total + Resource::GetContentMemorySize();
}

u64 GFXTexture::GetChainByteSize() const {
    return GFXDeviceGLES2::ChainByteSize(mPixelFormat, mWidth, mHeight, mMipCount);
}

// Used when Create fails, so that RestoreDeviceTexture takes the texture for an empty one. Both
// format and usage have to go, because depth-buffer usage alone would get past its check.
void GFXTexture::ClearDescription() {
    mMipCount = 0;
    mPixelFormat = 0;
    mUsage = 0;
    mCreateOptions = 0;
    mWidth = 0;
    mHeight = 0;
    mDepth = 0;
}

// Replaces the texture's content. The checks before Unload leave the old texture untouched when
// they fail; a failure after that point leaves an empty one. A mipCount of 0 asks for the full
// chain.
bool GFXTexture::Create(u32 format, u32 usage, u32 createOptions, u16 width, u16 height, u16 depth,
                        const void* pixels, u8 mipCount, u32 creationHint) {
    GFXDevice* device = Kernel::GetInstance()->GetGraphicsDevice();
    if (device == nullptr || !device->IsInitialized()) {
        Log::Warning(kLogGraphics, "Graphic device not initialized");
        return false;
    }
    const GFXCapabilities& caps = device->Caps;
    const bool powerOfTwo = IsPowerOfTwoOrOne(width) && IsPowerOfTwoOrOne(height);
    // A device that has not probed its limit yet takes the common largest.
    u32 limit = device->GetMaxTextureSize() != 0 ? device->GetMaxTextureSize() : kUnknownLimit;
    // Three cases for other sizes: full support keeps the normal limit, limited support brings its
    // own limit, and no support refuses the texture.
    if (!powerOfTwo && caps.NonPowerOfTwo == 0) {
        if (caps.NonPowerOfTwoLimited == 0) {
            Log::Warning(kLogGraphics, "Graphic device does not support non power of two textures");
            return false;
        }
        limit = caps.MaxTextureSizeLimited > 0 ? static_cast<u32>(caps.MaxTextureSizeLimited) : 0u;
    }
    if (width > limit || height > limit) {
        return false;
    }
    // A texture being replaced gives its object back first.
    Unload();
    mPixelFormat = static_cast<u8>(format);
    mUsage = static_cast<u8>(usage);
    mCreateOptions = createOptions;
    mWidth = width;
    mHeight = height;
    mDepth = depth;
    mCreationHint = creationHint;
    mStateFlags = powerOfTwo ? 0 : kStateNotPowerOfTwo;
    if (depth > 1) {
        mStateFlags |= kStateVolume;
        mCreateOptions &= ~1u;
    }
    u32 levels = mipCount;
    if (levels == 0) {
        const u32 a = FullChainLevels(width);
        const u32 b = FullChainLevels(height);
        // The longer side decides: 256x64 gives 9 and 7 levels, so the chain has 9, and the short
        // side stays at 1 once it gets there.
        levels = a > b ? a : b;
    }
    // A single level when there is no data to shrink, the size does not halve evenly or the device
    // has no mipmaps. A depth of 0 also ends here, since only a depth of exactly 1 passes.
    if (pixels == nullptr || !powerOfTwo || caps.Mipmaps == 0 || depth != 1) {
        levels = 1;
    }
    mMipCount = static_cast<u8>(levels);

    // Conversion to what the device takes.
    const u8* data = static_cast<const u8*>(pixels);
    u32 dataFormat = format;
    u8* buffer = nullptr;
    u32 bufferSize = 0;
    if (pixels != nullptr) {
        u32 target = format;
        const bool s3tc = caps.TextureS3TC != 0;
        // Formats 1 and 3 go to the device's preferred layout. Compressed formats 11 to 13 are
        // unpacked only when the device lacks S3TC; 11 then becomes RGB, 12 and 13 become RGBA.
        if (format == 1 || (!s3tc && format == 11)) {
            target = DeviceFormat(caps.RgbFormat, 1);
        } else if (format == 3 || (!s3tc && (format == 12 || format == 13))) {
            target = DeviceFormat(caps.RgbaFormat, 3);
        }
        // If the target equals the source format, the caller's pixels are used without a copy.
        if (target != format) {
            // The factor 2 makes room for the mip chain, which down to 1x1 stays below twice the
            // first level: 21844 of 32768 bytes for 64x64 at 4 bytes. The product is formed in 64
            // bits so that the limit test below sees the true size.
            const u64 bytes = static_cast<u64>(width) * height * (depth == 0 ? 1u : depth) * GetBytesPerPixel(target) *
                              (levels > 1 ? 2u : 1u);
            bufferSize = static_cast<u32>(bytes);
            buffer = bytes != 0 && bytes < 0x80000000u ? static_cast<u8*>(MEM_ALLOC(bufferSize, kMemoryTagTextures))
                                                       : nullptr;
            bool converted = buffer != nullptr;
            // The compressed size of the first level, which is the part of the source handed to
            // the decoders.
            const u32 blockBytes = static_cast<u32>(GFXDeviceGLES2::LevelByteSize(format, width, height));
            if (converted) {
                if (format == 11) {
                    converted = ImageUtils::DecodeDXT1(width, height, data, blockBytes, buffer, target);
                } else if (format == 12) {
                    converted = ImageUtils::DecodeDXT3(width, height, data, blockBytes, buffer, target);
                } else if (format == 13) {
                    converted = ImageUtils::DecodeDXT5(width, height, data, blockBytes, buffer, target);
                } else {
                    converted = ImageUtils::ConvertPixels(width, height, data, format, buffer, target);
                }
            }
            // The previous device object is already gone here, so the texture ends up empty.
            if (!converted) {
                if (buffer != nullptr) {
                    Memory::Free(buffer, bufferSize);
                }
                ClearDescription();
                return false;
            }
            // From here on the texture has the converted format, and UpdateImage expects its
            // pixels in that format, not in the one passed to Create.
            mPixelFormat = static_cast<u8>(target);
            data = buffer;
            dataFormat = target;
        }
    }

    // Levels 1 and up of uncompressed data are built here.
    if (levels > 1 && dataFormat >= 1 && dataFormat <= 10 && MipBytesPerPixel(mPixelFormat) != 0) {
        // Reached for data formats 1 to 10. Other formats with several levels go on as the caller
        // supplied them, so pixels must then hold the whole chain.
        const u32 bpp = GetBytesPerPixel(dataFormat);
        const u32 levelBytes = static_cast<u32>(width) * height * bpp;
        // No conversion took place, so data is still the caller's constant memory; the first level
        // moves to a buffer with room for the others.
        if (buffer == nullptr) {
            bufferSize = levelBytes * 2;
            buffer = static_cast<u8*>(MEM_ALLOC(bufferSize, kMemoryTagTextures));
            if (buffer == nullptr) {
                Log::WarningF(kLogGraphics, "Could not allocate memory for texture (%dx%d)", static_cast<i32>(width),
                              static_cast<i32>(height));
                ClearDescription();
                return false;
            }
            Memory::Copy(buffer, data, levelBytes);
            data = buffer;
        }
        u8* previous = buffer;
        u32 w = width;
        u32 h = height;
        // Levels lie back to back, each shrunk from the one before. For 4x2 at 4 bytes, level 0
        // takes bytes 0 to 31, level 1 (2x1) starts at 32, level 2 (1x1) starts at 40, and 44 of
        // the 64 bytes are used.
        for (u32 level = 1; level < levels; ++level) {
            const u32 nextW = w > 1 ? w / 2 : 1;
            const u32 nextH = h > 1 ? h / 2 : 1;
            u8* next = previous + w * h * bpp;
            ImageUtils::Downsample(w, h, bpp, previous, nextW, nextH, next, 0);
            previous = next;
            w = nextW;
            h = nextH;
        }
    }

    const bool created = CreateDeviceObject(data, dataFormat);
    // The copy lets RestoreDeviceTexture refill the object. Persistent textures go without because
    // they are reloaded.
    if (created && data != nullptr && device->Caps.KeepTextureCopies != 0 && !HasFlag(kFlagPersistent)) {
        const u64 bytes = GetChainByteSize();
        if (bytes != 0 && bytes < 0x80000000u) {
            mCpuCopy = static_cast<u8*>(MEM_ALLOC(static_cast<u32>(bytes), kMemoryTagTextures));
            // Failing to get memory for the copy does not fail the creation; a later restore then
            // passes no pixels.
            if (mCpuCopy != nullptr) {
                mCpuCopySize = static_cast<u32>(bytes);
                Memory::Copy(mCpuCopy, data, mCpuCopySize);
            }
        }
    }
    // Freed only now, because data may point into it for both the upload and the CPU copy.
    if (buffer != nullptr) {
        Memory::Free(buffer, bufferSize);
    }
    if (!created) {
        ClearDescription();
        return false;
    }
    ++mUploadCount;
    // ReleaseDeviceTexture subtracts the same amount.
    Memory::AddGraphicsAllocation(kMemoryTagTextures, GetContentMemorySize());
    return true;
}

bool GFXTexture::CreateDeviceObject(const void* data, u32 dataFormat) {
    GFXDevice* device = Kernel::GetInstance()->GetGraphicsDevice();
    if (device == nullptr) {
        return false;
    }
    // A depth buffer becomes a render buffer, which is made from its size alone: pixels and format
    // are not passed. ReleaseDeviceTexture has to make the same distinction when it destroys the
    // object.
    if (mUsage == kUsageDepthBuffer) {
        return device->CreateRenderBuffer(&mDeviceHandle, mWidth, mHeight);
    }
    if (mDepth > 1) {
        // No volume textures on this device.
        return false;
    }
    return device->CreateTexture(&mDeviceHandle, mPixelFormat, mWidth, mHeight, mMipCount, mUsage, mCreateOptions,
                                 data, dataFormat, &mDriverWords[0], &mDriverWords[1]);
}

bool GFXTexture::CreateRGBA(u16 width, u16 height, u16 depth, u32 usage, u32 createOptions, u32 creationHint,
                            const void* pixels, u32 pixelFormat, u8 mipCount) {
    const GFXDevice* device = Kernel::GetInstance()->GetGraphicsDevice();
    const u32 rgba = device != nullptr ? DeviceFormat(device->Caps.RgbaFormat, 3) : 3;
    switch (usage) {
        case kUsageRenderTarget:
            // Render targets start without pixels, and Create therefore gives them one level.
            return Create(rgba, usage, createOptions, width, height, depth, nullptr, 0, creationHint);
        case kUsageDepthBuffer:
            return false;
        case kUsageUpdatable:
            // pixelFormat is not used here, so the pixels have to be in the device's RGBA format
            // already.
            return Create(rgba, usage, createOptions, width, height, depth, pixels, mipCount, creationHint);
        default:
            break;
    }
    if (pixels != nullptr) {
        return Create(pixelFormat, usage, createOptions, width, height, depth, pixels, mipCount, creationHint);
    }
    // An ordinary texture without pixels gets a white, opaque fill instead of undefined content.
    return CreateFilled(rgba, 4, usage, createOptions, width, height, depth, creationHint);
}

bool GFXTexture::CreateRGB(u16 width, u16 height, u16 depth, u32 usage, u32 createOptions, u32 creationHint,
                           const void* pixels, u32 pixelFormat, u8 mipCount) {
    const GFXDevice* device = Kernel::GetInstance()->GetGraphicsDevice();
    const u32 rgb = device != nullptr ? DeviceFormat(device->Caps.RgbFormat, 1) : 1;
    // Both usages start empty here, and pixels passed along are ignored; UpdateImage can supply
    // content later.
    if (usage == kUsageUpdatable || usage == kUsageRenderTarget) {
        return Create(rgb, usage, createOptions, width, height, depth, nullptr, 0, creationHint);
    }
    if (usage == kUsageDepthBuffer) {
        return false;
    }
    if (pixels != nullptr) {
        return Create(pixelFormat, usage, createOptions, width, height, depth, pixels, mipCount, creationHint);
    }
    // The fill is plain 3-byte RGB; Create converts it if the device prefers another layout.
    return CreateFilled(1, 3, usage, createOptions, width, height, depth, creationHint);
}

bool GFXTexture::CreateFilled(u32 format, u32 bytesPerPixel, u32 usage, u32 createOptions, u16 width, u16 height,
                              u16 depth, u32 creationHint) {
    const u64 bytes = static_cast<u64>(width) * height * (depth == 0 ? 1u : depth) * bytesPerPixel;
    // An empty or oversized request goes to Create without pixels, so its own checks decide the
    // outcome.
    if (bytes == 0 || bytes >= 0x80000000u) {
        return Create(format, usage, createOptions, width, height, depth, nullptr, 1, creationHint);
    }
    u8* filled = static_cast<u8*>(MEM_ALLOC(static_cast<u32>(bytes), kMemoryTagTextures));
    if (filled == nullptr) {
        return false;
    }
    // Every byte is 0xFF, so all channels hold their largest value whatever the byte order of the
    // format.
    std::memset(filled, 0xFF, static_cast<size_t>(bytes));
    const bool created = Create(format, usage, createOptions, width, height, depth, filled, 1, creationHint);
    // The fill is temporary; a CPU copy kept by Create has its own memory.
    Memory::Free(filled, static_cast<u32>(bytes));
    return created;
}

bool GFXTexture::CreateRGB16(u16 width, u16 height, u16 depth, u32 usage, u32 createOptions, u32 creationHint,
                             const void* pixels, u32 pixelFormat, u8 mipCount) {
    const GFXDevice* device = Kernel::GetInstance()->GetGraphicsDevice();
    // Format 22 stands in when the device names no 16-bit format of its own.
    const u32 color16 = device != nullptr ? DeviceFormat(device->Caps.Color16Format, 22) : 22;
    if (usage == kUsageUpdatable || usage == kUsageRenderTarget) {
        return Create(color16, usage, createOptions, width, height, depth, nullptr, 0, creationHint);
    }
    if (usage == kUsageDepthBuffer) {
        return false;
    }
    if (pixels != nullptr) {
        return Create(pixelFormat, usage, createOptions, width, height, depth, pixels, mipCount, creationHint);
    }
    return CreateFilled(22, 2, usage, createOptions, width, height, depth, creationHint);
}

bool GFXTexture::CreateDepth16(u16 width, u16 height, u16 depth, u32 usage, u32 createOptions, u32 creationHint) {
    // Usages in this range get storage without initial data. Unlike the colour creators, this
    // includes kUsageDepthBuffer, which Create turns into a render buffer. Other usages start
    // filled with 0xFF bytes.
    if (usage >= kUsageUpdatable && usage <= kUsageDepthBuffer) {
        return Create(16, usage, createOptions, width, height, depth, nullptr, 0, creationHint);
    }
    return CreateFilled(16, 2, usage, createOptions, width, height, depth, creationHint);
}

bool GFXTexture::CreateDepth(u16 width, u16 height, u16 depth, u32 usage, u32 createOptions, u32 creationHint) {
    // The format code differs between the depth creators, but a render buffer does not receive it;
    // there it matters only to the accounting.
    if (usage >= kUsageUpdatable && usage <= kUsageDepthBuffer) {
        return Create(15, usage, createOptions, width, height, depth, nullptr, 0, creationHint);
    }
    return CreateFilled(15, 3, usage, createOptions, width, height, depth, creationHint);
}

bool GFXTexture::CreateDepthStencil(u16 width, u16 height, u16 depth, u32 usage, u32 createOptions,
                                    u32 creationHint) {
    if (usage >= kUsageUpdatable && usage <= kUsageDepthBuffer) {
        return Create(17, usage, createOptions, width, height, depth, nullptr, 0, creationHint);
    }
    // The byte count per pixel must match the format, as it sizes the fill that Create reads: 4
    // for format 17.
    return CreateFilled(17, 4, usage, createOptions, width, height, depth, creationHint);
}

bool GFXTexture::CreateDepth32(u16 width, u16 height, u16 depth, u32 usage, u32 createOptions, u32 creationHint) {
    if (usage >= kUsageUpdatable && usage <= kUsageDepthBuffer) {
        return Create(14, usage, createOptions, width, height, depth, nullptr, 0, creationHint);
    }
    return CreateFilled(14, 4, usage, createOptions, width, height, depth, creationHint);
}

// Replaces pixels of an existing texture; they must have the texture's current format. Four zeros
// for the rectangle mean the whole texture. A levels value of 0 means the full chain, and more
// levels than exist are cut to the mip count.
bool GFXTexture::UpdateImage(const void* pixels, u16 x, u16 y, u16 width, u16 height, u16 levels) {
    GFXDevice* device = Kernel::GetInstance()->GetGraphicsDevice();
    const u32 format = mPixelFormat;
    if (device == nullptr || pixels == nullptr || mDeviceHandle == 0 || mDepth > 1 ||
        !((format >= 1 && format <= 10) || (format >= 26 && format <= 28))) {
        return false;
    }
    const bool whole = x == 0 && y == 0 && width == 0 && height == 0;
    // Several levels can only be replaced as a whole, because the rectangle is not scaled down per
    // level.
    if (levels != 1 && !whole) {
        return false;
    }
    if (whole && mCpuCopy != nullptr) {
        // Only the levels this update reads are copied.
        const u32 updated = levels == 0 || levels > mMipCount ? mMipCount : levels;
        const u64 bytes = GFXDeviceGLES2::ChainByteSize(format, mWidth, mHeight, updated);
        // Keeps a later restore in step with the new content. The smaller of the two sizes is
        // copied, so the write stays inside the allocation.
        Memory::Copy(mCpuCopy, pixels, static_cast<u32>(bytes < mCpuCopySize ? bytes : mCpuCopySize));
    }
    bool ok = true;
    if (levels == 1) {
        ok = device->UpdateTexture(mDeviceHandle, 0, x, y, width != 0 ? width : mWidth, height != 0 ? height : mHeight,
                                   pixels, format);
    } else {
        const u32 count = levels == 0 || levels > mMipCount ? mMipCount : levels;
        const u8* data = static_cast<const u8*>(pixels);
        u32 w = mWidth;
        u32 h = mHeight;
        const u32 bpp = GetBytesPerPixel(format);
        // The levels are expected back to back. An 8x4 texture at 2 bytes has level 0 at byte 0,
        // level 1 at 64 and level 2 at 80. The first failed upload ends the loop.
        for (u32 level = 0; level < count && ok; ++level) {
            ok = device->UpdateTexture(mDeviceHandle, static_cast<i32>(level), 0, 0, w, h, data, format);
            data += static_cast<u64>(w) * h * bpp;
            w = w > 1 ? w / 2 : 1;
            h = h > 1 ? h / 2 : 1;
        }
    }
    if (ok) {
        ++mUploadCount;
    }
    return ok;
}

// [SECTION] Device object

void GFXTexture::ReleaseAllDeviceObjects() {
    GFXVertexBuffer::DestroyAllDeviceBuffers();
    GFXIndexBuffer::DestroyAllDeviceBuffers();
    // Descriptions and CPU copies stay in place, which is what lets RestoreAllDeviceObjects create
    // the objects again.
    const Array<GFXTexture*>& live = Kernel::GetInstance()->GetLiveTextures();
    for (u32 i = 0; i < live.GetCount(); ++i) {
        live[i]->ReleaseDeviceTexture();
    }
}

void GFXTexture::RestoreAllDeviceObjects() {
    GFXVertexBuffer::CreateAllDeviceBuffers();
    GFXIndexBuffer::CreateAllDeviceBuffers();
    const Array<GFXTexture*>& live = Kernel::GetInstance()->GetLiveTextures();
    for (u32 i = 0; i < live.GetCount(); ++i) {
        live[i]->RestoreDeviceTexture();
    }
}

void GFXTexture::ReleaseDeviceTexture() {
    // Makes a repeated call harmless: without this test the memory would be subtracted from the
    // accounting twice.
    if (mDeviceHandle == 0) {
        return;
    }
    GFXDevice* device = Kernel::GetInstance()->GetGraphicsDevice();
    if (device != nullptr) {
        if (mUsage == kUsageDepthBuffer) {
            device->DestroyRenderBuffer(&mDeviceHandle);
        } else if (mDepth <= 1) {
            device->DestroyTexture(&mDeviceHandle, &mDriverWords[0], &mDriverWords[1]);
        }
    }
    // Cleared even when there is no device to destroy the object, so the old handle is not used
    // again.
    mDeviceHandle = 0;
    mDriverWords[0] = 0;
    mDriverWords[1] = 0;
    // Needs the format, size and mip count still in place, so callers clear them afterwards.
    Memory::RemoveGraphicsAllocation(kMemoryTagTextures, GetContentMemorySize());
}

// Meant to follow ReleaseDeviceTexture: mDeviceHandle is filled anew without destroying an object
// it may still name.
void GFXTexture::RestoreDeviceTexture() {
    if (HasFlag(kFlagPersistent)) {
        Reload();
        return;
    }
    // An empty texture has nothing to restore. A depth buffer passes regardless of format, because
    // its render buffer needs only a size.
    if (mPixelFormat == 0 && mUsage != kUsageDepthBuffer) {
        return;
    }
    // The copy was taken after conversion, so mPixelFormat describes its data too. Without a copy
    // the object is created with no pixels.
    if (CreateDeviceObject(mCpuCopy, mPixelFormat)) {
        Memory::AddGraphicsAllocation(kMemoryTagTextures, GetContentMemorySize());
    }
}

void GFXTexture::FreeCpuCopy() {
    if (mCpuCopy != nullptr) {
        // The size given to Free is the one recorded at allocation, so pointer and size have to
        // change together.
        Memory::Free(mCpuCopy, mCpuCopySize);
        mCpuCopy = nullptr;
        mCpuCopySize = 0;
    }
}

void GFXTexture::Unload() {
    // Blocks the caller, asking again every millisecond, until FinishPendingLoad returns true; the
    // fields below are not cleared before that.
    while (!FinishPendingLoad()) {
        usleep(1000);
    }
    // Must come before the fields are cleared, since it works out the memory to subtract from
    // them.
    ReleaseDeviceTexture();
    mPixelFormat = 0;
    mStateFlags = 0;
    mWidth = 0;
    mHeight = 0;
    mMipCount = 0;
    FreeCpuCopy();
}
