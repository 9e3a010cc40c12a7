// Game::SaveScreenshot: read-back, shrink, turn, encode, store.
//
// [SECTION] sources        the installed source and the device's
// [SECTION] pictures       pixel blocks, shrink, turn
// [SECTION] encoders       BMP, JPEG, TGA
// [SECTION] SaveScreenshot

#include "EngineCore/HighLevel/Game/Screenshot.h"

#include <cstring>

#include "EngineCore/HighLevel/Game/Game.h"
#include "EngineCore/Kernel/Kernel.h"
#include "EngineCore/Kernel/ResourceFactory.h"
#include "EngineCore/LowLevel/Core/Base/Convert.h"
#include "EngineCore/LowLevel/Core/Base/Log.h"
#include "EngineCore/LowLevel/Core/Base/Memory.h"
#include "EngineCore/LowLevel/Core/Files/Buffer.h"
#include "EngineCore/LowLevel/Core/Files/SafePath.h"
#include "EngineCore/LowLevel/Core/Image/ImageUtils.h"
#include "EngineCore/LowLevel/Graphics/GFXDevice/GFXDevice.h"
#include "EngineCore/LowLevel/Graphics/GFXDevice/GFXRenderTarget.h"
#include "EngineCore/LowLevel/Graphics/GFXPixelBuffer.h"

namespace {

// [SECTION] sources

// The kernel's graphics device: its window target's surface, driver record
// and read-back.
class DeviceScreenshotSource : public ScreenshotSource {
public:
    bool HasDevice() const override { return GetDevice() != nullptr; }
    // Both results are written on every path: without a device the locals keep their zeros, so the
    // caller gets 0 x 0, which Picture::Allocate then refuses.
    void GetWindowSize(u32* width, u32* height) const override {
        u16 w = 0;
        u16 h = 0;
        if (const GFXDevice* device = GetDevice()) {
            device->GetScreenSize(&w, &h);
        }
        *width = w;
        *height = h;
    }
    i32 GetDriverId() const override {
        const GFXDevice* device = GetDevice();
        return device != nullptr ? device->DriverId : 0;
    }
    i32 GetScreenRotation() const override {
        const GFXDevice* device = GetDevice();
        return device != nullptr ? device->ScreenRotation : 0;
    }
    // The device reads into a temporary pixel buffer, and pixels is written only after a good
    // read, so on failure the caller's block is as it was. That block must hold width x height
    // pixels of the size the format gives.
    bool ReadPixels(u32 format, u32 width, u32 height, u8* pixels) override {
        GFXRenderTarget* target = GetWindowTarget();
        const u64 pixelCount = static_cast<u64>(width) * height;
        GFXPixelBuffer* buffer = nullptr;
        // The tests run left to right: the count must be known to fit 32 bits before it is cast
        // for Create.
        if (target == nullptr || pixelCount == 0 || pixelCount > 0xFFFFFFFFu ||
            !GFXPixelBuffer::Create(static_cast<u32>(pixelCount), format, &buffer) || buffer->GetData() == nullptr) {
            // The buffer can exist here when it was created but has no data, and then its
            // reference still has to be given back.
            if (buffer != nullptr) {
                buffer->Release();
            }
            return false;
        }
        // Whatever the clipped read leaves out stays black.
        const size_t bytes = static_cast<size_t>(pixelCount) * buffer->GetBytesPerPixel();
        std::memset(buffer->GetData(), 0, bytes);
        const bool read = target->ReadPixels(buffer, 0, 0, static_cast<i32>(width), static_cast<i32>(height));
        if (read) {
            std::memcpy(pixels, buffer->GetData(), bytes);
        }
        buffer->Release();
        return read;
    }

private:
    // Asked of the kernel on each call, so no device pointer is kept between screenshots.
    static GFXDevice* GetDevice() { return Kernel::GetInstance()->GetGraphicsDevice(); }
    // The window's target, which GetScreenSize measures.
    static GFXRenderTarget* GetWindowTarget() {
        const GFXDevice* device = GetDevice();
        if (device == nullptr) {
            return nullptr;
        }
        return device->DefaultRenderTarget != nullptr ? device->DefaultRenderTarget : device->CurrentRenderTarget;
    }
};

DeviceScreenshotSource sDeviceSource;
// Not owned; null means that sDeviceSource answers.
ScreenshotSource* sInstalledSource = nullptr;

// [SECTION] pictures

constexpr u32 kLogCategory = 0;
constexpr u32 kTextureType = 1;
constexpr u32 kJPGQuality = 90;
// libjpeg writes its headers (about 600 bytes) whatever the size.
constexpr u32 kJPGSlack = 2048;

// A block of bottom-up pixels.
class Picture {
public:
    Picture() = default;
    ~Picture() { Free(); }
    // The destructor frees mPixels, so a copied picture would free the same block twice.
    Picture(const Picture&) = delete;
    Picture& operator=(const Picture&) = delete;

    // False (and empty) for a size beyond the image limits or when memory
    // runs out.
    bool Allocate(u32 width, u32 height, u32 bytesPerPixel) {
        // Freeing first lets one picture be allocated again without a leak, and means that each
        // failure below leaves it empty.
        Free();
        const u64 pixelCount = static_cast<u64>(width) * height;
        const u64 bytes = pixelCount * bytesPerPixel;
        // The products are formed in 64 bits and tested before the cast to u32; a product cut to
        // 32 bits could pass as a small size and give too small a block.
        if (width == 0 || height == 0 || width > ImageUtils::kMaxSide || height > ImageUtils::kMaxSide ||
            pixelCount > ImageUtils::kMaxPixels || bytes > 0xFFFFFFFFu) {
            return false;
        }
        // The pixels are not cleared; the caller has to fill the whole block before reading it.
        mPixels = static_cast<u8*>(MEM_ALLOC(static_cast<u32>(bytes), kMemoryTagTextures));
        if (mPixels == nullptr) {
            return false;
        }
        mWidth = width;
        mHeight = height;
        mBytesPerPixel = bytesPerPixel;
        mByteCount = static_cast<u32>(bytes);
        return true;
    }
    void Free() {
        if (mPixels != nullptr) {
            // Memory::Free takes the size of the block, so mByteCount must stay what Allocate
            // asked for. Turn may swap the sides because their product, and so the byte count,
            // stays the same.
            Memory::Free(mPixels, mByteCount);
        }
        mPixels = nullptr;
        mWidth = mHeight = mBytesPerPixel = mByteCount = 0;
    }
    // Turns by the screen rotation; width and height follow. A failed turn
    // leaves the picture as it was.
    void Turn(i32 degrees) {
        if (degrees == 0) {
            return;
        }
        // A half turn is two quarter turns in the same direction. The second call passes the sides
        // swapped because the first left the block that way: 4 x 2 becomes 2 x 4, then 4 x 2
        // again, so mWidth and mHeight need no change.
        if (degrees == 180) {
            if (ImageUtils::Rotate90(mWidth, mHeight, mBytesPerPixel, mPixels, false)) {
                if (!ImageUtils::Rotate90(mHeight, mWidth, mBytesPerPixel, mPixels, false)) {
                    // Back to where it was: a quarter turn the other way.
                    ImageUtils::Rotate90(mHeight, mWidth, mBytesPerPixel, mPixels, true);
                }
            }
            return;
        }
        // Any other angle counts as one quarter turn, with its sign giving the direction. The
        // sides are swapped only when the turn succeeded, so they keep describing the block.
        if (ImageUtils::Rotate90(mWidth, mHeight, mBytesPerPixel, mPixels, degrees < 0)) {
            const u32 width = mWidth;
            mWidth = mHeight;
            mHeight = width;
        }
    }

    u8* GetPixels() const { return mPixels; }
    u32 GetWidth() const { return mWidth; }
    u32 GetHeight() const { return mHeight; }
    u32 GetBytesPerPixel() const { return mBytesPerPixel; }

private:
    u8* mPixels = nullptr;
    u32 mWidth = 0;
    u32 mHeight = 0;
    u32 mBytesPerPixel = 0;
    u32 mByteCount = 0;
};

// An encoder's output area, allocated once.
class OutputArea {
public:
    // There is no result to return, so callers test GetBytes for null, which covers a size of
    // zero, one beyond 32 bits and a failed allocation.
    explicit OutputArea(u64 size) {
        if (size != 0 && size <= 0xFFFFFFFFu) {
            mBytes = static_cast<u8*>(MEM_ALLOC(static_cast<u32>(size), kMemoryTagTextures));
            mSize = mBytes != nullptr ? static_cast<u32>(size) : 0;
        }
    }
    ~OutputArea() {
        if (mBytes != nullptr) {
            Memory::Free(mBytes, mSize);
        }
    }
    OutputArea(const OutputArea&) = delete;
    OutputArea& operator=(const OutputArea&) = delete;

    u8* GetBytes() const { return mBytes; }
    u32 GetSize() const { return mSize; }

private:
    u8* mBytes = nullptr;
    u32 mSize = 0;
};

// [SECTION] encoders

bool EncodeJPG(const Picture& picture, Buffer* out) {
    const u32 width = picture.GetWidth();
    const u32 height = picture.GetHeight();
    const u8* rgb = picture.GetPixels();
    // Declared outside the branch because rgb may point into it until WriteJPG is done.
    Picture converted;
    // WriteJPG is given three bytes per pixel below, so RGBA pixels lose their alpha here first;
    // RGB pixels are used in place.
    if (picture.GetBytesPerPixel() == 4) {
        if (!converted.Allocate(width, height, 3) ||
            !ImageUtils::ConvertPixels(width, height, picture.GetPixels(), ImageUtils::kFormatRGBA,
                                       converted.GetPixels(), ImageUtils::kFormatRGB)) {
            return false;
        }
        rgb = converted.GetPixels();
    }
    // Room for the raw RGB size plus the slack: 100 x 50 gives 15000 + 2048 = 17048 bytes.
    OutputArea area(static_cast<u64>(width) * height * 3 + kJPGSlack);
    // Goes in as the room available and is afterwards the number of bytes to append.
    u32 size = area.GetSize();
    if (area.GetBytes() == nullptr ||
        !ImageUtils::WriteJPG(width, height, 3, rgb, area.GetBytes(), &size, kJPGQuality)) {
        return false;
    }
    return out->Append(size, area.GetBytes());
}

bool EncodeTGA(const Picture& picture, Buffer* out) {
    const u32 width = picture.GetWidth();
    const u32 height = picture.GetHeight();
    // Six bytes per pixel is more than the raw picture takes at either pixel size; 100 x 50 gives
    // 30128 bytes. Unlike the JPEG writer, WriteTGA is not told the size of the area, so the room
    // has to be ample beforehand.
    OutputArea area(static_cast<u64>(width) * height * 6 + 128);
    u32 size = 0;
    if (area.GetBytes() == nullptr || !ImageUtils::WriteTGA(width, height, picture.GetBytesPerPixel(),
                                                            picture.GetPixels(), area.GetBytes(), &size, true, false)) {
        return false;
    }
    return out->Append(size, area.GetBytes());
}

// The lower-case type of "<name>.<abc>", or "" when the name has none.
void GetPictureType(const String& name, char type[4]) {
    type[0] = 0;
    const u32 length = name.GetTextLength();
    const char* text = name.GetText();
    // The length is tested first, since length - 4 is unsigned and would wrap for a shorter name.
    // Only three-letter types are found: "Shot.BMP" gives "bmp", while "shot.jpeg" has no dot in
    // that place and gives "".
    if (length < 4 || text[length - 4] != '.') {
        return;
    }
    for (u32 i = 0; i < 3; ++i) {
        const char c = text[length - 3 + i];
        type[i] = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
    }
    type[3] = 0;
}

// Loads again a loaded texture of that name, now that its file changed.
void RefreshTexture(const String& name) {
    ResourceFactory* factory = Kernel::GetInstance()->GetResourceFactory();
    // FindResource comes first so that a texture nobody has loaded is not brought in just because
    // its file was written.
    if (factory == nullptr || factory->FindResource(kTextureType, name) == nullptr) {
        return;
    }
    Resource* texture = factory->GetResource(kTextureType, name);
    if (texture != nullptr) {
        texture->Load();
        // Gives back the reference taken by GetResource; the texture's other users keep theirs.
        texture->Release();
    }
}

}  // namespace

ScreenshotSource* ScreenshotSource::Get() {
    return sInstalledSource != nullptr ? sInstalledSource : &sDeviceSource;
}

// Only the pointer is kept, so the source must outlive its use or be replaced with null before it
// goes.
void ScreenshotSource::Install(ScreenshotSource* source) {
    sInstalledSource = source;
}

bool Screenshot::WriteBMP(u32 width, u32 height, u32 bytesPerPixel, const u8* pixels, bool swapRedBlue, Buffer* out) {
    if ((bytesPerPixel != 3 && bytesPerPixel != 4) || pixels == nullptr || out == nullptr) {
        return false;
    }
    // Rounds a row up to a multiple of 4: 5 pixels of 3 bytes are 15 bytes and take 16, 6 pixels
    // are 18 and take 20.
    const u64 rowSize = (static_cast<u64>(width) * bytesPerPixel + 3) & ~static_cast<u64>(3);
    const u64 imageSize = rowSize * height;
    // The size field in the header is 32 bits wide, so the total is tested in 64 bits before it is
    // cut down.
    if (imageSize + kBMPHeaderSize > 0xFFFFFFFFu) {
        return false;
    }
    const u32 start = out->GetSize();
    // All the room is taken at once, after whatever out already holds. The header and rows below
    // then only extend within it, and running out of memory is found before a byte is added.
    if (!out->Reserve(start + kBMPHeaderSize + static_cast<u32>(imageSize))) {
        return false;
    }
    u8* header = out->ExtendWithinCapacity(kBMPHeaderSize);
    if (header == nullptr) {
        return false;
    }
    // The fields not set below stay zero: the reserved words, the compression (none) and the
    // palette counts.
    std::memset(header, 0, kBMPHeaderSize);
    header[0] = 'B';
    header[1] = 'M';
    WriteU32LE(header + 2, kBMPHeaderSize + static_cast<u32>(imageSize));
    // Where the pixels begin: the 14-byte file header plus the 40-byte info header whose size
    // comes next.
    WriteU32LE(header + 10, kBMPHeaderSize);
    WriteU32LE(header + 14, 40);
    WriteU32LE(header + 18, width);
    // A positive height tells readers that the first row is the bottom one, which is the order of
    // the pixels, so no row is flipped.
    WriteU32LE(header + 22, height);
    WriteU16LE(header + 26, 1);
    WriteU16LE(header + 28, static_cast<u16>(bytesPerPixel * 8));
    WriteU32LE(header + 34, static_cast<u32>(imageSize));
    const u32 rowBytes = width * bytesPerPixel;
    for (u32 y = 0; y < height; ++y) {
        u8* row = out->ExtendWithinCapacity(static_cast<u32>(rowSize));
        const u8* source = pixels + static_cast<u64>(y) * rowBytes;
        // The plain copy already places green and alpha. The swap then rewrites bytes 0 and 2 from
        // source rather than from row, so it needs no temporary: 10, 20, 30 becomes 30, 20, 10.
        std::memcpy(row, source, rowBytes);
        if (swapRedBlue) {
            for (u32 x = 0; x < rowBytes; x += bytesPerPixel) {
                row[x] = source[x + 2];
                row[x + 2] = source[x];
            }
        }
        // Clears the padding, which would otherwise carry stale memory into the file; a 15-byte
        // row has one such byte.
        std::memset(row + rowBytes, 0, static_cast<u32>(rowSize) - rowBytes);
    }
    return true;
}

// [SECTION] SaveScreenshot

bool Game::SaveScreenshot(const String& fileName, bool toCache, u32 width, u16 height) {
    GamePlayer* user = GetCurrentPlayer(this);
    // Both are required even when the picture goes to the cache, where neither is used afterwards.
    if (user == nullptr || mPlayerFileWrite == nullptr) {
        return false;
    }
    // Script names become cache or host file names.
    if (!IsSafeRelativePath(fileName.GetText(), fileName.GetTextLength())) {
        Log::WarningF(kLogCategory, "Game::SaveScreenshot ( ) refused the file name '%s'", fileName.GetText());
        return false;
    }
    ScreenshotSource* source = ScreenshotSource::Get();
    if (!source->HasDevice()) {
        Log::Warning(kLogCategory, "Game::SaveScreenshot ( ) failed : no graphics device");
        return false;
    }

    u32 windowWidth = 0;
    u32 windowHeight = 0;
    source->GetWindowSize(&windowWidth, &windowHeight);
    const i32 driver = source->GetDriverId();
    // This one flag picks both the bytes per pixel and the read-back format below; the two must
    // agree, or the read would not match the block.
    const bool rgba = driver == 2 || driver == 3;
    Picture full;
    if (!full.Allocate(windowWidth, windowHeight, rgba ? 4 : 3) ||
        !source->ReadPixels(rgba ? ScreenshotSource::kFormatRGBA : ScreenshotSource::kFormatRGB, windowWidth,
                            windowHeight, full.GetPixels())) {
        return false;
    }

    // Shrunk only when both sides differ; a failed shrink keeps the full
    // picture.
    Picture shrunk;
    Picture* picture = &full;
    // A zero side keeps the full size, and so does a request that matches the window on one side:
    // 640 x 720 from a 1280 x 720 window is not shrunk.
    if (width != 0 && height != 0 && width != windowWidth && height != windowHeight &&
        shrunk.Allocate(width, height, full.GetBytesPerPixel()) &&
        ImageUtils::Downsample(windowWidth, windowHeight, full.GetBytesPerPixel(), full.GetPixels(), width, height,
                               shrunk.GetPixels(), 0)) {
        picture = &shrunk;
    }
    // Turned after shrinking, so the requested sides are those before the turn: 640 x 360 on a
    // screen turned by 90 is saved as 360 x 640. It also leaves fewer pixels to turn.
    picture->Turn(source->GetScreenRotation());

    char type[4];
    GetPictureType(fileName, type);
    // Matches the ".tga" added to the cache name below. A host file without a type gets no
    // default, so no encoder takes it and the call fails.
    if (type[0] == 0 && toCache) {
        std::memcpy(type, "tga", 4);
    }
    Buffer encoded;
    bool ok = false;
    if (std::strcmp(type, "bmp") == 0) {
        // The read-back is red first while BMP stores blue first, hence the swap.
        ok = Screenshot::WriteBMP(picture->GetWidth(), picture->GetHeight(), picture->GetBytesPerPixel(),
                                  picture->GetPixels(), true, &encoded);
    } else if (std::strcmp(type, "jpg") == 0) {
        ok = EncodeJPG(*picture, &encoded);
    } else if (std::strcmp(type, "tga") == 0) {
        ok = EncodeTGA(*picture, &encoded);
    }
    // The pixels are no longer needed once encoded, so they go before the file is written. The
    // picture pointer refers to one of these two and must not be used from here on.
    shrunk.Free();
    full.Free();
    if (!ok) {
        return false;
    }

    if (!toCache) {
        // The player's own callback stores the file, and a nonzero answer counts as success.
        return mPlayerFileWrite(user, fileName, &encoded, mPlayerFileWriteData) != 0;
    }
    String cacheName;
    String resourceName;
    // The file keeps its type while the texture goes by the bare name: "shots/a.bmp" refreshes
    // "shots/a", and plain "a" is stored as "a.tga" and refreshes "a".
    if (fileName.GetTextLength() >= 4 && fileName.GetText()[fileName.GetTextLength() - 4] == '.') {
        cacheName.Set(fileName);
        resourceName.InitLeft(fileName, fileName.GetTextLength() - 4);
    } else {
        cacheName.InitConcatCString(fileName, ".tga");
        resourceName.Set(fileName);
    }
    if (!Kernel::GetInstance()->CacheCreateFileFromBuffer(cacheName, &encoded)) {
        return false;
    }
    // Must follow the cache write, or the reload would bring back the old picture.
    RefreshTexture(resourceName);
    return true;
}
