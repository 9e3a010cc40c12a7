// Image codecs against libjpeg-turbo's own memory API and memcpy.
//  - ReadJPG / WriteJPG vs jpeg_mem_src / jpeg_mem_dest, 2048 x 2048.
//  - Raw 32-bit ReadTGA, in-place ConvertPixels 3 -> 7 and DecodeDXT1 vs a
//    memcpy of the same bytes (the bandwidth ceiling).

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include <jpeglib.h>

#include "EngineCore/LowLevel/Core/Image/ImageUtils.h"
#include "support/BenchSize.h"

namespace {

// Pairs each image routine with a reference that handles a picture of the same side length.
// Picture generates the pixels, and Jpeg encodes them once into a file that both JPEG readers
// decode. The JPEG references drive the library directly, while the other references only copy
// memory. Buffers of the engine side and of the copies are allocated before the loops, so mostly
// the conversion itself is timed.
const u32 kSide = static_cast<u32>(BenchSize(2048, 64));

std::vector<u8> Picture(u32 bpp) {
    std::vector<u8> pixels(static_cast<size_t>(kSide) * kSide * bpp);
    for (size_t i = 0; i < pixels.size(); ++i) {
        // A smooth gradient: column / 8 plus channel * 40 plus row / 8, cut to a byte. Column 80,
        // row 16, channel 2 gives 10 + 80 + 2 = 92.
        pixels[i] = static_cast<u8>((i / bpp) % kSide / 8 + (i % bpp) * 40 + (i / (kSide * bpp)) / 8);
    }
    return pixels;
}

// The lambda runs once, on the first call, so both readers get the identical file and neither
// times the encoding.
const std::vector<u8>& Jpeg() {
    static const std::vector<u8> file = [] {
        const std::vector<u8> rgb = Picture(3);
        std::vector<u8> out(rgb.size());
        // Goes in as the buffer's capacity and comes back as the encoded length, which then trims
        // the vector.
        u32 size = static_cast<u32>(out.size());
        ImageUtils::WriteJPG(kSide, kSide, 3, rgb.data(), out.data(), &size, 90);
        out.resize(size);
        return out;
    }();
    return file;
}

void Ours_ReadJPG(benchmark::State& state) {
    const std::vector<u8>& file = Jpeg();
    std::vector<u8> pixels(static_cast<size_t>(kSide) * kSide * 3);
    for (auto _ : state) {
        benchmark::DoNotOptimize(
            ImageUtils::ReadJPG(file.data(), static_cast<u32>(file.size()), kSide, kSide, pixels.data()));
    }
}
BENCHMARK(Ours_ReadJPG)->Unit(benchmark::kMillisecond);

void Peer_ReadJPG(benchmark::State& state) {
    const std::vector<u8>& file = Jpeg();
    std::vector<u8> pixels(static_cast<size_t>(kSide) * kSide * 3);
    for (auto _ : state) {
        // The whole life of the decompressor, from creation to destruction, lies inside the loop,
        // as every picture needs a full pass through these steps in this order.
        jpeg_decompress_struct info;
        jpeg_error_mgr errors;
        // The error manager has to be set before the create call, which already reports its errors
        // through it.
        info.err = jpeg_std_error(&errors);
        jpeg_create_decompress(&info);
        jpeg_mem_src(&info, file.data(), file.size());
        jpeg_read_header(&info, TRUE);
        jpeg_start_decompress(&info);
        while (info.output_scanline < info.output_height) {
            // output_scanline advances with each line read, so it also selects the target row: row
            // 5 of a 2048 wide picture starts at byte 5 * 2048 * 3 = 30720.
            JSAMPROW row = pixels.data() + static_cast<size_t>(info.output_scanline) * kSide * 3;
            jpeg_read_scanlines(&info, &row, 1);
        }
        jpeg_finish_decompress(&info);
        jpeg_destroy_decompress(&info);
        benchmark::DoNotOptimize(pixels.data());
    }
}
BENCHMARK(Peer_ReadJPG)->Unit(benchmark::kMillisecond);

void Ours_WriteJPG(benchmark::State& state) {
    const std::vector<u8> rgb = Picture(3);
    std::vector<u8> out(rgb.size());
    for (auto _ : state) {
        // Set again for each iteration, because the previous call replaced the capacity with the
        // encoded length.
        u32 size = static_cast<u32>(out.size());
        benchmark::DoNotOptimize(ImageUtils::WriteJPG(kSide, kSide, 3, rgb.data(), out.data(), &size, 90));
    }
}
BENCHMARK(Ours_WriteJPG)->Unit(benchmark::kMillisecond);

void Peer_WriteJPG(benchmark::State& state) {
    const std::vector<u8> rgb = Picture(3);
    for (auto _ : state) {
        jpeg_compress_struct info;
        jpeg_error_mgr errors;
        info.err = jpeg_std_error(&errors);
        jpeg_create_compress(&info);
        // A null buffer and zero size make jpeg_mem_dest allocate the output itself and enlarge it
        // as needed.
        unsigned char* buffer = nullptr;
        unsigned long size = 0;
        jpeg_mem_dest(&info, &buffer, &size);
        info.image_width = kSide;
        info.image_height = kSide;
        info.input_components = 3;
        info.in_color_space = JCS_RGB;
        // The defaults depend on in_color_space, so that is set first. They also reset the
        // quality, so jpeg_set_quality must follow.
        jpeg_set_defaults(&info);
        jpeg_set_quality(&info, 90, TRUE);
        jpeg_start_compress(&info, TRUE);
        while (info.next_scanline < kSide) {
            // Feeds the rows bottom-up: scanline 0 takes source row kSide - 1. The const_cast is
            // there because the library's row type is not const, though compression only reads the
            // pixels.
            JSAMPROW row =
                const_cast<u8*>(rgb.data()) + static_cast<size_t>(kSide - 1 - info.next_scanline) * kSide * 3;
            jpeg_write_scanlines(&info, &row, 1);
        }
        jpeg_finish_compress(&info);
        jpeg_destroy_compress(&info);
        benchmark::DoNotOptimize(buffer);
        // Destroying the compressor does not release the output buffer; it belongs to the caller
        // and would otherwise leak on every iteration.
        std::free(buffer);
    }
}
BENCHMARK(Peer_WriteJPG)->Unit(benchmark::kMillisecond);

void Ours_ReadTGA(benchmark::State& state) {
    const std::vector<u8> rgba = Picture(4);
    // The 64 spare bytes leave room for what the file holds besides pixels. WriteTGA then stores
    // the real length in size, which the reader is given.
    std::vector<u8> file(rgba.size() + 64);
    u32 size = 0;
    ImageUtils::WriteTGA(kSide, kSide, 4, rgba.data(), file.data(), &size, false, false);
    std::vector<u8> pixels(rgba.size());
    for (auto _ : state) {
        benchmark::DoNotOptimize(ImageUtils::ReadTGA(file.data(), size, kSide, kSide, pixels.data()));
    }
}
BENCHMARK(Ours_ReadTGA)->Unit(benchmark::kMillisecond);

void Peer_ReadTGA(benchmark::State& state) {
    const std::vector<u8> rgba = Picture(4);
    std::vector<u8> pixels(rgba.size());
    for (auto _ : state) {
        std::memcpy(pixels.data(), rgba.data(), rgba.size());
        benchmark::DoNotOptimize(pixels.data());
    }
}
BENCHMARK(Peer_ReadTGA)->Unit(benchmark::kMillisecond);

void Ours_ConvertPixels(benchmark::State& state) {
    std::vector<u8> rgba = Picture(4);
    for (auto _ : state) {
        // Source and target are the same buffer, so each later iteration converts what the
        // previous one left there.
        benchmark::DoNotOptimize(ImageUtils::ConvertPixels(kSide, kSide, rgba.data(), 3, rgba.data(), 7));
    }
}
BENCHMARK(Ours_ConvertPixels)->Unit(benchmark::kMillisecond);

void Peer_ConvertPixels(benchmark::State& state) {
    const std::vector<u8> rgba = Picture(4);
    std::vector<u8> copy(rgba.size());
    for (auto _ : state) {
        std::memcpy(copy.data(), rgba.data(), rgba.size());
        benchmark::DoNotOptimize(copy.data());
    }
}
BENCHMARK(Peer_ConvertPixels)->Unit(benchmark::kMillisecond);

void Ours_DecodeDXT1(benchmark::State& state) {
    // kSide^2 pixels need (kSide / 4)^2 blocks of 8 bytes.
    const std::vector<u8> blocks = Picture(1);
    std::vector<u8> pixels(static_cast<size_t>(kSide) * kSide * 4);
    for (auto _ : state) {
        // The byte count is (kSide / 4)^2 * 8 = kSide^2 / 2, which is 2097152 for a side of 2048.
        // Picture(1) supplies twice that.
        benchmark::DoNotOptimize(
            ImageUtils::DecodeDXT1(kSide, kSide, blocks.data(), kSide * kSide / 2, pixels.data(), 3));
    }
}
BENCHMARK(Ours_DecodeDXT1)->Unit(benchmark::kMillisecond);

void Peer_DecodeDXT1(benchmark::State& state) {
    // Sized like the decoded picture, four bytes per pixel, and not like the compressed blocks, so
    // the copy writes as much as the decoder does.
    const std::vector<u8> source(static_cast<size_t>(kSide) * kSide * 4, 3);
    std::vector<u8> pixels(source.size());
    for (auto _ : state) {
        std::memcpy(pixels.data(), source.data(), source.size());
        benchmark::DoNotOptimize(pixels.data());
    }
}
BENCHMARK(Peer_DecodeDXT1)->Unit(benchmark::kMillisecond);

}  // namespace
