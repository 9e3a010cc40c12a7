// ImageUtils: header queries of image files, file writers and the TGA tag.
//
// Tagged TGA: pixel data, then "OVXX", a zero byte and a 16-bit value,
// then the 26-byte TGA 2.0 footer (extension offset 0, developer-area
// offset = the tag's offset, "TRUEVISION-XFILE." and its NUL). The tag
// starts 33 bytes before the end, its value 28 bytes before.

#include <cstring>

#include "EngineCore/LowLevel/Core/Files/Buffer.h"
#include "EngineCore/LowLevel/Core/Base/Convert.h"
#include "EngineCore/LowLevel/Core/Files/File.h"
#include "EngineCore/LowLevel/Core/Files/FileUtils.h"
#include "EngineCore/LowLevel/Core/Image/ImageUtils.h"
#include "EngineCore/LowLevel/Core/Base/Log.h"
#include "EngineCore/LowLevel/Core/Base/Memory.h"

namespace {

constexpr u32 kTagBlockSize = 7;
constexpr u32 kFooterSize = 26;
// Seventeen characters and the terminator fill the array, so copying sizeof bytes writes the NUL
// too. With the two 4-byte offsets before it that makes 26, kFooterSize.
const char kFooterSignature[18] = "TRUEVISION-XFILE.";

// Whole file, from the open hook, a pack or the disk; an empty file is
// logged and refused.
bool LoadImageFile(const char* path, File* file) {
    if (path == nullptr) {
        return false;
    }
    u32 size = 0;
    // The OpenForRead inside the condition is what loads the file. It is skipped when the size
    // query already reports zero; when that query fails, or gives a size, the file is opened and
    // its buffer is tested instead.
    const bool empty = (FileUtils::GetFileSize(path, &size) && size == 0) ||
                       (file->OpenForRead(path, 1, nullptr, 0, 0, 0) && file->GetBuffer().GetSize() == 0);
    if (empty) {
        Log::WarningF(ImageUtils::kLogCategory, "Null size image file : '%s'", path);
        return false;
    }
    return file->IsOpen();
}

}  // namespace

bool ImageUtils::GetTGAInfoFromFile(const char* path, u32* width, u32* height, u32* bytesPerPixel) {
    File file;
    // Seventeen bytes reach just as far as data[16], the last one read below, which holds the bits
    // per pixel: 24 gives 3 and 32 gives 4. Neither the image type nor the pixel data is looked
    // at.
    if (!LoadImageFile(path, &file) || file.GetBuffer().GetSize() < 17) {
        return false;
    }
    const u8* data = file.GetBuffer().GetData();
    if (width != nullptr) {
        *width = ReadU16LE(data + 12);
    }
    if (height != nullptr) {
        *height = ReadU16LE(data + 14);
    }
    if (bytesPerPixel != nullptr) {
        *bytesPerPixel = data[16] / 8u;
    }
    return true;
}

bool ImageUtils::GetJPGInfoFromFile(const char* path, u32* width, u32* height) {
    File file;
    return LoadImageFile(path, &file) &&
           GetJPGInfo(file.GetBuffer().GetData(), file.GetBuffer().GetSize(), width, height);
}

bool ImageUtils::GetDDSInfoFromFile(const char* path, u32* width, u32* height, u32* bytesPerPixel) {
    File file;
    return LoadImageFile(path, &file) && GetDDSInfo(file.GetBuffer().GetData(), file.GetBuffer().GetSize(), width,
                                                    height, bytesPerPixel, nullptr, nullptr);
}

bool ImageUtils::GetDDZInfoFromFile(const char* path, u32* width, u32* height) {
    File file;
    if (!LoadImageFile(path, &file)) {
        return false;
    }
    const u8* data = file.GetBuffer().GetData();
    // The length test comes first so that memcmp has four bytes to read. A wrong signature is
    // logged, while a file with the right one but a short header fails quietly below.
    if (file.GetBuffer().GetSize() < 4 || std::memcmp(data, "DDZ ", 4) != 0) {
        Log::WarningF(kLogCategory, "The file \"%s\" doesn't appear to be a valid .ddz file !", path);
        return false;
    }
    // Header size, flags, height, width.
    if (file.GetBuffer().GetSize() < 20) {
        return false;
    }
    if (height != nullptr) {
        *height = ReadU32LE(data + 12);
    }
    if (width != nullptr) {
        *width = ReadU32LE(data + 16);
    }
    return true;
}

bool ImageUtils::GetPVRInfoFromFile(const char* path, u32* width, u32* height, u32* bytesPerPixel) {
    File file;
    return LoadImageFile(path, &file) && GetPVRInfo(file.GetBuffer().GetData(), file.GetBuffer().GetSize(), width,
                                                    height, bytesPerPixel, nullptr, nullptr);
}

bool ImageUtils::WriteTGAFile(const char* path, u32 width, u32 height, u32 bytesPerPixel, const u8* pixels, bool rle,
                              bool sourceIsBGR) {
    if (path == nullptr || !CheckImageArguments(pixels, pixels, width, height, "WriteTGAFile")) {
        return false;
    }
    // RLE never takes more than one byte per pixel over the raw size.
    Buffer file;
    // The 18 extra bytes are for the TGA header. A 100 x 50 picture at 3 bytes per pixel reserves
    // 100 * 50 * 4 + 18 = 20018 bytes.
    if (!file.SetCapacity(width * height * (bytesPerPixel + 1) + 18)) {
        return false;
    }
    u32 size = 0;
    if (!EncodeTGA(width, height, bytesPerPixel, pixels, file.GetData(), &size, rle, sourceIsBGR)) {
        return false;
    }
    file.SetSize(size);
    return file.SaveToFile(path);
}

bool ImageUtils::WriteJPGFile(const char* path, u32 width, u32 height, u32 components, const u8* pixels, u32 quality,
                              bool sourceIsBGR) {
    if (path == nullptr || components != 3 || !CheckImageArguments(pixels, pixels, width, height, "WriteJPGFile")) {
        return false;
    }
    const u32 pixelBytes = width * height * 3;
    u8* swapped = nullptr;
    // WriteJPG takes RGB and the caller's pixels are const, so BGR input is converted into a copy
    // of the same size.
    if (sourceIsBGR) {
        swapped = static_cast<u8*>(MEM_ALLOC(pixelBytes, kMemoryTagTextures));
        if (swapped == nullptr || !ConvertPixels(width, height, pixels, kFormatBGR, swapped, kFormatRGB)) {
            Memory::Free(swapped, pixelBytes);
            return false;
        }
    }
    // Room for the headers as well: small pictures compress to more bytes
    // than their pixels.
    Buffer file;
    // Goes into WriteJPG as the capacity and comes back as the encoded length. A 10 x 10 picture
    // gets 300 + 4096 = 4396 bytes.
    u32 size = pixelBytes + 4096;
    bool ok = file.SetCapacity(size) &&
              WriteJPG(width, height, 3, swapped != nullptr ? swapped : pixels, file.GetData(), &size, quality);
    Memory::Free(swapped, pixelBytes);
    if (ok) {
        file.SetSize(size);
        ok = file.SaveToFile(path);
    }
    return ok;
}

bool ImageUtils::ReadTGATag(const char* path, u32* value) {
    File file;
    // 33 bytes are the least that can hold tag and footer, which keeps the pointer below from
    // landing before the start of the data.
    if (!LoadImageFile(path, &file) || file.GetBuffer().GetSize() < kTagBlockSize + kFooterSize) {
        return false;
    }
    const u8* tag = file.GetBuffer().GetData() + file.GetBuffer().GetSize() - (kTagBlockSize + kFooterSize);
    if (std::memcmp(tag, "OVXX", 4) != 0) {
        return false;
    }
    if (value != nullptr) {
        *value = ReadU16LE(tag + 5);
    }
    return true;
}

// Rewrites the file in place by decoding the picture and encoding it again with RLE. Only pixels
// are carried over, so an earlier tag disappears by itself. The whole source is in memory before
// SaveToFile writes to the same path.
bool ImageUtils::RetagTGAFile(const char* path, u32 value) {
    File source;
    u32 width = 0;
    u32 height = 0;
    u32 bpp = 0;
    if (!LoadImageFile(path, &source) ||
        !GetTGAInfo(source.GetBuffer().GetData(), source.GetBuffer().GetSize(), &width, &height, &bpp)) {
        return false;
    }
    // Only 4 stays 4; other depths are handled as 3 bytes per pixel, for the buffer size and the
    // encoder alike.
    bpp = bpp == 4 ? 4 : 3;
    const u32 pixelBytes = width * height * bpp;
    u8* pixels = static_cast<u8*>(MEM_ALLOC(pixelBytes, kMemoryTagTextures));
    if (pixels == nullptr) {
        return false;
    }
    Buffer file;
    u32 size = 0;
    // The capacity covers tag and footer as well, since they are written behind the encoded data
    // without another reservation.
    bool ok = ReadTGA(source.GetBuffer().GetData(), source.GetBuffer().GetSize(), width, height, pixels) &&
              file.SetCapacity(width * height * (bpp + 1) + 18 + kTagBlockSize + kFooterSize) &&
              EncodeTGA(width, height, bpp, pixels, file.GetData(), &size, true, false);
    // Released before the result is examined, so failure and success both give the memory back.
    Memory::Free(pixels, pixelBytes);
    if (!ok) {
        return false;
    }
    // Values 0 and 1 are saved without a tag. From larger ones the low 16 bits are stored.
    if (value > 1) {
        u8* tail = file.GetData() + size;
        std::memcpy(tail, "OVXX", 4);
        tail[4] = 0;
        WriteU16LE(tail + 5, static_cast<u16>(value));
        WriteU32LE(tail + 7, 0);
        // size is still the encoded length here, which is also the tag's offset in the file; it
        // may grow only after this write.
        WriteU32LE(tail + 11, size);
        std::memcpy(tail + 15, kFooterSignature, sizeof(kFooterSignature));
        size += kTagBlockSize + kFooterSize;
    }
    file.SetSize(size);
    return file.SaveToFile(path);
}
