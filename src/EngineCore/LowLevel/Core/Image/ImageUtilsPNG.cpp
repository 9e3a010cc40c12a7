// [SECTION] PNG files (host captures)
//
// libpng reports errors by longjmp: the encoding function keeps only plain
// values between its setjmp and the library calls, and the output buffer
// lives in the caller.

#include <png.h>

#include <csetjmp>

#include "EngineCore/LowLevel/Core/Base/Log.h"
#include "EngineCore/LowLevel/Core/Files/Buffer.h"
#include "EngineCore/LowLevel/Core/Image/ImageUtils.h"

namespace {

struct PNGOutput {
    Buffer* buffer;
    bool failed;
};

// Append takes a 32-bit count, so longer chunks are refused. png_error ends in OnError and does
// not return; the setjmp branch of EncodePNG takes over.
void WriteData(png_structp png, png_bytep data, png_size_t length) {
    PNGOutput* output = static_cast<PNGOutput*>(png_get_io_ptr(png));
    if (length > 0xFFFFFFFFu || !output->buffer->Append(static_cast<u32>(length), data)) {
        output->failed = true;
        png_error(png, "out of memory");
    }
}

// Nothing to flush in memory, yet needed: with a null pointer libpng would install its default,
// which treats the io pointer as a FILE.
void FlushData(png_structp) {}

// libpng requires an error handler that does not return. png_longjmp lands at the setjmp in
// EncodePNG.
void OnError(png_structp png, png_const_charp message) {
    Log::ErrorF(ImageUtils::kLogCategory, "PNG encoding failed : %s", message != nullptr ? message : "");
    png_longjmp(png, 1);
}

void OnWarning(png_structp, png_const_charp) {}

bool EncodePNG(u32 width, u32 height, u32 bytesPerPixel, const u8* pixels, bool bottomUp, Buffer* out) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, &OnError, &OnWarning);
    if (png == nullptr) {
        return false;
    }
    png_infop info = png_create_info_struct(png);
    if (info == nullptr) {
        png_destroy_write_struct(&png, nullptr);
        return false;
    }
    PNGOutput output = {out, false};
    // Placed after both structs exist, so one branch can destroy the two of them. Bytes already
    // appended stay in out; the caller discards them.
    if (setjmp(png_jmpbuf(png)) != 0) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_set_write_fn(png, &output, &WriteData, &FlushData);
    png_set_IHDR(png, info, width, height, 8, bytesPerPixel == 4 ? PNG_COLOR_TYPE_RGBA : PNG_COLOR_TYPE_RGB,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    const size_t stride = static_cast<size_t>(width) * bytesPerPixel;
    for (u32 row = 0; row < height; ++row) {
        // PNG stores the top row first. With height 4 and bottomUp set, row 0 is taken from source
        // row 3.
        const u32 source = bottomUp ? height - 1 - row : row;
        png_write_row(png, const_cast<png_bytep>(pixels + stride * source));
    }
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return !output.failed;
}

}  // namespace

bool ImageUtils::WritePNGFile(const char* path, u32 width, u32 height, u32 bytesPerPixel, const u8* pixels,
                              bool bottomUp) {
    if (path == nullptr || (bytesPerPixel != 3 && bytesPerPixel != 4) ||
        !CheckImageArguments(pixels, pixels, width, height, "WritePNGFile")) {
        return false;
    }
    // The picture is encoded completely in memory first, so a failed encoding leaves the file at
    // path untouched.
    Buffer file;
    if (!EncodePNG(width, height, bytesPerPixel, pixels, bottomUp, &file)) {
        return false;
    }
    if (!file.SaveToFile(path)) {
        Log::WarningF(kLogCategory, "Could not write file '%s'", path);
        return false;
    }
    return true;
}
