// ImageUtils: JPEG header query, decoder and encoder over memory, through
// libjpeg with our own source, destination and error manager.
//
// libjpeg reports fatal errors by calling error_exit, which jumps back into
// the operation with longjmp. The functions that call setjmp hold only
// plain C data, so the jump skips no destructor.

#include <csetjmp>
#include <cstdio>

#include <jpeglib.h>

#include "EngineCore/LowLevel/Core/Image/ImageUtils.h"
#include "EngineCore/LowLevel/Core/Base/Log.h"
#include "EngineCore/LowLevel/Core/Base/Memory.h"

namespace {

// base has to stay the first member: libjpeg hands back a pointer to it, and ErrorExit casts that
// to the whole struct to reach jump.
struct ErrorManager {
    jpeg_error_mgr base;
    jmp_buf jump;
};

// Must not return, as libjpeg relies on error_exit never coming back. The jump is valid only while
// the function that called setjmp is still running, so each operation sets its own.
void ErrorExit(j_common_ptr info) {
    char text[JMSG_LENGTH_MAX];
    (*info->err->format_message)(info, text);
    Log::ErrorF(ImageUtils::kLogCategory, "JPEG: %s", text);
    longjmp(reinterpret_cast<ErrorManager*>(info->err)->jump, 1);
}

void OutputMessage(j_common_ptr info) {
    char text[JMSG_LENGTH_MAX];
    (*info->err->format_message)(info, text);
    Log::WarningF(ImageUtils::kLogCategory, "JPEG: %s", text);
}

void InitErrorManager(ErrorManager* manager) {
    // Fills in the default handlers first; in the other order it would overwrite the two set
    // below.
    jpeg_std_error(&manager->base);
    manager->base.error_exit = ErrorExit;
    manager->base.output_message = OutputMessage;
}

// Source over the caller's bytes. Past the end it supplies an end-of-image
// marker, so truncated data ends the picture instead of reading further.
const JOCTET kEndOfImage[2] = {0xFF, JPEG_EOI};

void InitSource(j_decompress_ptr) {}

// libjpeg calls this when the bytes run out. TRUE means that data is available, where FALSE would
// suspend the decoder; if the marker is used up too, the next call offers the same two bytes
// again.
boolean FillInputBuffer(j_decompress_ptr info) {
    Log::Warning(ImageUtils::kLogCategory, "JPEG: data ends early");
    info->src->next_input_byte = kEndOfImage;
    info->src->bytes_in_buffer = sizeof(kEndOfImage);
    return TRUE;
}

// A skip beyond the data stops at its end: with 30 bytes left, a count of 100 moves 30 and leaves
// none. The next read then goes through FillInputBuffer and gets the end marker.
void SkipInputData(j_decompress_ptr info, long count) {
    if (count <= 0) {
        return;
    }
    jpeg_source_mgr* source = info->src;
    const size_t skip =
        static_cast<size_t>(count) < source->bytes_in_buffer ? static_cast<size_t>(count) : source->bytes_in_buffer;
    source->next_input_byte += skip;
    source->bytes_in_buffer -= skip;
}

// Reports success without moving the source, so no search for a matching restart marker takes
// place and decoding goes on from where it stands.
boolean ResyncToRestart(j_decompress_ptr, int) {
    return TRUE;
}

void TermSource(j_decompress_ptr) {}

// Call it after jpeg_create_decompress, which zeroes the struct except for err. Neither the bytes
// nor source are copied, so both must outlive the decoding.
void AttachSource(jpeg_decompress_struct* info, jpeg_source_mgr* source, const u8* data, u32 size) {
    source->next_input_byte = data;
    source->bytes_in_buffer = size;
    source->init_source = InitSource;
    source->fill_input_buffer = FillInputBuffer;
    source->skip_input_data = SkipInputData;
    source->resync_to_restart = ResyncToRestart;
    source->term_source = TermSource;
    info->src = source;
}

// Destination over the caller's buffer; running out of room fails the
// encoding.
struct Destination {
    jpeg_destination_mgr base;
    u8* buffer;
    u32 capacity;
    // Stays 0 until jpeg_finish_compress calls TermDestination.
    u32 written;
};

void InitDestination(j_compress_ptr info) {
    Destination* destination = reinterpret_cast<Destination*>(info->dest);
    destination->base.next_output_byte = destination->buffer;
    destination->base.free_in_buffer = destination->capacity;
}

// Called when the buffer is full. The caller's memory cannot be flushed or grown, so this jumps
// back to WriteJPG's setjmp instead of returning.
boolean EmptyOutputBuffer(j_compress_ptr info) {
    const Destination* destination = reinterpret_cast<Destination*>(info->dest);
    Log::ErrorF(ImageUtils::kLogCategory, "JPEG: output buffer of %u bytes is too small", destination->capacity);
    longjmp(reinterpret_cast<ErrorManager*>(info->err)->jump, 1);
}

void TermDestination(j_compress_ptr info) {
    Destination* destination = reinterpret_cast<Destination*>(info->dest);
    destination->written = static_cast<u32>(destination->base.next_output_byte - destination->buffer);
}

}  // namespace

bool ImageUtils::GetJPGInfo(const u8* data, u32 size, u32* width, u32* height) {
    if (data == nullptr || size == 0) {
        return false;
    }
    jpeg_decompress_struct info;
    ErrorManager errors;
    jpeg_source_mgr source;
    info.err = &errors.base;
    InitErrorManager(&errors);
    if (setjmp(errors.jump) != 0) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    jpeg_create_decompress(&info);
    AttachSource(&info, &source, data, size);
    if (jpeg_read_header(&info, TRUE) != JPEG_HEADER_OK) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    const u32 w = info.image_width;
    const u32 h = info.image_height;
    // Grey-scale and CMYK files still fill in width and height but make the function return false,
    // so false does not always mean that the data is unreadable.
    const bool colour = info.jpeg_color_space == JCS_RGB || info.jpeg_color_space == JCS_YCbCr;
    jpeg_destroy_decompress(&info);
    if (!CheckImageSize(w, h, "JPEG")) {
        return false;
    }
    if (width != nullptr) {
        *width = w;
    }
    if (height != nullptr) {
        *height = h;
    }
    return colour;
}

// Writes width x height RGB pixels, bottom row first. The picture goes straight into destination
// when its size matches; otherwise it is decoded into temporary and resampled.
bool ImageUtils::ReadJPG(const u8* data, u32 size, u32 width, u32 height, u8* destination) {
    if (data == nullptr || size == 0 || width == 0 || height == 0 || destination == nullptr) {
        return false;
    }
    if (!CheckImageSize(width, height, "JPEG")) {
        return false;
    }
    jpeg_decompress_struct info;
    ErrorManager errors;
    jpeg_source_mgr source;
    // Read again after a jump: kept in memory, not in registers.
    u8* volatile temporary = nullptr;
    volatile u32 temporarySize = 0;
    info.err = &errors.base;
    InitErrorManager(&errors);
    // Errors in the calls below come back here, before or after the allocation; the two volatile
    // variables tell what there is to free.
    if (setjmp(errors.jump) != 0) {
        Memory::Free(temporary, temporarySize);
        jpeg_destroy_decompress(&info);
        return false;
    }
    jpeg_create_decompress(&info);
    AttachSource(&info, &source, data, size);
    if (jpeg_read_header(&info, TRUE) != JPEG_HEADER_OK) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    // The caller's size was checked above; this checks the file's own, from which the temporary
    // buffer is computed.
    if (!CheckImageSize(info.image_width, info.image_height, "JPEG")) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    // Grey-scale pictures are expanded to RGB as well.
    info.out_color_space = JCS_RGB;
    // jpeg_read_header chooses a default output colour space, so the RGB setting has to fall
    // between it and this call.
    jpeg_start_decompress(&info);
    const u32 outWidth = info.output_width;
    const u32 outHeight = info.output_height;
    if (info.output_components != 3 || outWidth == 0 || outHeight == 0) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    u8* target = destination;
    if (outWidth != width || outHeight != height) {
        temporarySize = outWidth * outHeight * 3;
        temporary = static_cast<u8*>(MEM_ALLOC(temporarySize, kMemoryTagTextures));
        if (temporary == nullptr) {
            jpeg_destroy_decompress(&info);
            return false;
        }
        target = temporary;
    }
    const size_t stride = static_cast<size_t>(outWidth) * 3;
    while (info.output_scanline < outHeight) {
        // libjpeg delivers the top line first and advances output_scanline itself. With 4 lines,
        // scanline 0 goes to row 3 and scanline 3 to row 0.
        JSAMPROW row = target + (outHeight - 1 - info.output_scanline) * stride;
        if (jpeg_read_scanlines(&info, &row, 1) != 1) {
            Memory::Free(temporary, temporarySize);
            jpeg_destroy_decompress(&info);
            return false;
        }
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    if (temporary != nullptr) {
        const bool resized = Downsample(outWidth, outHeight, 3, temporary, width, height, destination, 0);
        Memory::Free(temporary, temporarySize);
        return resized;
    }
    return true;
}

// *size is the capacity of output on entry and the encoded length on success; on failure it keeps
// its value.
bool ImageUtils::WriteJPG(u32 width, u32 height, u32 components, const u8* pixels, u8* output, u32* size, u32 quality) {
    if (components != 3 || pixels == nullptr || output == nullptr || size == nullptr || *size == 0 || width == 0 ||
        height == 0) {
        return false;
    }
    if (!CheckImageSize(width, height, "WriteJPG")) {
        return false;
    }
    jpeg_compress_struct info;
    ErrorManager errors;
    Destination destination;
    destination.buffer = output;
    destination.capacity = *size;
    destination.written = 0;
    destination.base.init_destination = InitDestination;
    destination.base.empty_output_buffer = EmptyOutputBuffer;
    destination.base.term_destination = TermDestination;
    info.err = &errors.base;
    InitErrorManager(&errors);
    if (setjmp(errors.jump) != 0) {
        jpeg_destroy_compress(&info);
        return false;
    }
    jpeg_create_compress(&info);
    info.dest = &destination.base;
    info.image_width = width;
    info.image_height = height;
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    jpeg_set_defaults(&info);
    // Has to follow jpeg_set_defaults, which loads tables of its own and in turn needs
    // in_color_space. The cap comes before the cast to int, so a huge value becomes 100; libjpeg
    // raises 0 to 1.
    jpeg_set_quality(&info, quality > 100 ? 100 : static_cast<int>(quality), TRUE);
    jpeg_start_compress(&info, TRUE);
    const size_t stride = static_cast<size_t>(width) * 3;
    while (info.next_scanline < height) {
        // The last buffer row is the top of the picture.
        JSAMPROW row = const_cast<u8*>(pixels) + (height - 1 - info.next_scanline) * stride;
        jpeg_write_scanlines(&info, &row, 1);
    }
    // Writes what is still pending and calls TermDestination, so written is correct only from here
    // on.
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    *size = destination.written;
    return true;
}
