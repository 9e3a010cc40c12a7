// A 320 x 240, 25 fps movie played through: MOVMovie::Tick with its
// integer YUV-to-RGBA conversion, against libtheora's own decode loop
// (th_decode_packetin, th_decode_ycbcr_out) over the same file followed by
// a plain per-pixel float conversion into an RGBA block.

#include <benchmark/benchmark.h>

#include <ogg/ogg.h>
#include <theora/theoradec.h>

#include <cstring>
#include <string>
#include <vector>

#include "EngineCore/LowLevel/Movie/MOVMovie.h"
#include "support/BenchSize.h"
#include "support/MemoryFile.h"
#include "support/MovieTestLink.h"
#include "support/TheoraClipWriter.h"

namespace {

// Encodes a short clip in memory once and plays it from start to end in each iteration, first
// through the engine's movie class and then through libtheora directly. Opening and teardown lie
// inside both timings, so a result covers a whole playback and not a single frame. The frame count
// sets the clip's length and also bounds the engine's tick loop.
int FrameCount() {
    return static_cast<int>(BenchSize(50, 6));
}

// Encoded on first use, ahead of the timing loops, and shared by both benchmarks. The colours move
// with i so that successive frames differ. At 50 frames every component stays within a byte: 40 +
// 3 * 49 = 187 and 200 - 2 * 49 = 102. The first to wrap would be 40 + 3 * i, at i = 72.
const std::string& Clip() {
    static const std::string bytes = [] {
        theora_clip::Options o;
        o.width = 320;
        o.height = 240;
        for (int i = 0; i < FrameCount(); ++i) {
            theora_clip::Frame f;
            f.top = {static_cast<uint8_t>(40 + 3 * i), static_cast<uint8_t>(90 + i), 200};
            f.bottom = {static_cast<uint8_t>(200 - 2 * i), 60, static_cast<uint8_t>(120 + i)};
            o.frames.push_back(f);
        }
        const std::vector<uint8_t> data = theora_clip::Write(o);
        return std::string(data.begin(), data.end());
    }();
    return bytes;
}

void Ours_TickAndConvert(benchmark::State& state) {
    movie_test::Scope scope;
    const std::string& bytes = Clip();
    for (auto _ : state) {
        auto* movie = static_cast<MOVMovie*>(MOVMovie::Create());
        {
            // The scope covers just the opening call and ends before the first tick.
            MemoryOpenScope open(bytes);
            movie->OpenFromPath(String("file://clip.ogg"));
        }
        movie->GetFrameTexture();
        // A tick is one frame period, 0.04 s. The two spare ticks leave room to reach the end and
        // pause, and the bound stops the loop if the movie does not pause.
        for (int i = 0; i < FrameCount() + 2 && !movie->IsPaused(); ++i) {
            movie->Tick(1.0f / 25.0f);
            // The rendering thread's upload frees the pixels for the next frame.
            movie->GetFrameTexture();
        }
        // Read before Release, while the movie still exists; each iteration overwrites the
        // counter, so the last playback's value is reported.
        state.counters["uploads"] = static_cast<double>(movie->GetUploadCount());
        benchmark::DoNotOptimize(movie->GetPixels()[0]);
        movie->Release();
    }
}
BENCHMARK(Ours_TickAndConvert)->Unit(benchmark::kMillisecond);

// libtheora's loop: sync, headers, then each packet decoded and converted.
void Peer_TickAndConvert(benchmark::State& state) {
    const std::string& bytes = Clip();
    // Rows are 512 pixels apart, wider than the 320-pixel picture. The fill of 255 supplies the
    // alpha, since the conversion writes three of the four bytes.
    std::vector<uint8_t> rgba(512 * 256 * 4, 255);
    for (auto _ : state) {
        ogg_sync_state sync;
        ogg_sync_init(&sync);
        // The whole file is handed over in one go, so the page loop can run until no page is left
        // without feeding more data.
        char* into = ogg_sync_buffer(&sync, static_cast<long>(bytes.size()));
        std::memcpy(into, bytes.data(), bytes.size());
        ogg_sync_wrote(&sync, static_cast<long>(bytes.size()));
        th_info info;
        th_comment comment;
        th_setup_info* setup = nullptr;
        th_info_init(&info);
        th_comment_init(&comment);
        ogg_stream_state stream;
        bool streamReady = false;
        th_dec_ctx* decoder = nullptr;
        ogg_page page;
        ogg_packet packet;
        while (ogg_sync_pageout(&sync, &page) > 0) {
            if (!streamReady) {
                // The stream takes its serial number from the first page, so it cannot be
                // initialised earlier; streamReady also tells the cleanup whether there is a
                // stream to clear.
                ogg_stream_init(&stream, ogg_page_serialno(&page));
                streamReady = true;
            }
            ogg_stream_pagein(&stream, &page);
            while (ogg_stream_packetout(&stream, &packet) > 0) {
                if (decoder == nullptr) {
                    // A positive result means a header packet was consumed. The first video packet
                    // returns 0, and the code then allocates the decoder and falls through, so
                    // that packet is decoded as a frame and not lost.
                    if (th_decode_headerin(&info, &comment, &setup, &packet) > 0) {
                        continue;
                    }
                    decoder = th_decode_alloc(&info, setup);
                }
                ogg_int64_t granule = 0;
                th_decode_packetin(decoder, &packet, &granule);
                th_ycbcr_buffer ycbcr;
                // This fills in pointers to the decoder's own planes, so the conversion has to
                // finish before the next packet is decoded.
                th_decode_ycbcr_out(decoder, ycbcr);
                for (int y = 0; y < ycbcr[0].height; ++y) {
                    uint8_t* out = rgba.data() + static_cast<size_t>(y) * 512 * 4;
                    const unsigned char* luma = ycbcr[0].data + y * ycbcr[0].stride;
                    // Chroma has half the resolution in both directions, so luma rows 0 and 1
                    // share chroma row 0, and likewise for columns.
                    const unsigned char* cb = ycbcr[1].data + (y / 2) * ycbcr[1].stride;
                    const unsigned char* cr = ycbcr[2].data + (y / 2) * ycbcr[2].stride;
                    for (int x = 0; x < ycbcr[0].width; ++x) {
                        const float l = luma[x];
                        const float u = cb[x / 2] - 128.0f;
                        const float v = cr[x / 2] - 128.0f;
                        const float r = l + 1.402f * v;
                        const float g = l - 0.344f * u - 0.714f * v;
                        const float b = l + 1.772f * u;
                        // Clamping comes before the cast because converting an out-of-range float
                        // to a byte is undefined. With l = 200, u = 0 and v = 72, red is 300.9 and
                        // becomes 255, while green is 148.6 and is cut to 148.
                        out[4 * x] = static_cast<uint8_t>(r < 0.0f ? 0.0f : (r > 255.0f ? 255.0f : r));
                        out[4 * x + 1] = static_cast<uint8_t>(g < 0.0f ? 0.0f : (g > 255.0f ? 255.0f : g));
                        out[4 * x + 2] = static_cast<uint8_t>(b < 0.0f ? 0.0f : (b > 255.0f ? 255.0f : b));
                    }
                }
            }
        }
        benchmark::DoNotOptimize(rgba[0]);
        if (decoder != nullptr) {
            th_decode_free(decoder);
        }
        th_setup_free(setup);
        if (streamReady) {
            ogg_stream_clear(&stream);
        }
        th_comment_clear(&comment);
        th_info_clear(&info);
        ogg_sync_clear(&sync);
    }
}
BENCHMARK(Peer_TickAndConvert)->Unit(benchmark::kMillisecond);

}  // namespace
