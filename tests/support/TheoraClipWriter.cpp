/*
 * Encodes flat-coloured frames with Theora and a sine tone with Vorbis and multiplexes them into
 * one Ogg file in memory. Write sets up the streams it needs, puts out all header pages, then goes
 * step by step, encoding one frame and the audio up to that frame's end so the two stay
 * interleaved. Either stream can be absent, and each library state is set up, used and cleared
 * under the same video or audio flag. ExpectedRGB gives the colour a test can compare decoded
 * pixels with.
 */
#include "support/TheoraClipWriter.h"

#include <ogg/ogg.h>
#include <theora/theoraenc.h>
#include <vorbis/vorbisenc.h>

#include <cmath>
#include <cstdio>
#include <cstring>

namespace theora_clip {

namespace {

// A page points into memory owned by the stream, so its bytes are copied before the next libogg
// call on that stream.
void Append(std::vector<uint8_t>& out, const ogg_page& page) {
    out.insert(out.end(), page.header, page.header + page.header_len);
    out.insert(out.end(), page.body, page.body + page.body_len);
}

// Forces out everything queued, even when the last page is far from full.
void FlushAll(std::vector<uint8_t>& out, ogg_stream_state* stream) {
    ogg_page page;
    while (ogg_stream_flush(stream, &page) > 0) {
        Append(out, page);
    }
}

// Takes only the pages libogg considers full enough; the rest stays queued for a later call.
void PageOutAll(std::vector<uint8_t>& out, ogg_stream_state* stream) {
    ogg_page page;
    while (ogg_stream_pageout(stream, &page) > 0) {
        Append(out, page);
    }
}

int Clamp(int v) {
    return v < 0 ? 0 : (v > 255 ? 255 : v);
}

// The buffer points into the three vectors, so a filled Planes has to stay alive and unchanged
// until the encoder has taken the frame.
struct Planes {
    std::vector<uint8_t> y, u, v;
    th_ycbcr_buffer buffer;
};

// Paints the whole padded frame, split at half the visible height. A picture 20 high in a frame of
// 32 has the top colour in rows 0 to 9 and the bottom colour in rows 10 to 31, padding included.
// The seed carries on from frame to frame, so noise varies over a clip yet repeats exactly from
// run to run.
void Fill(Planes& p, const th_info& info, const Frame& frame, int noise, uint32_t* seed) {
    const uint32_t fw = info.frame_width;
    const uint32_t fh = info.frame_height;
    const bool full = info.pixel_fmt == TH_PF_444;
    const uint32_t cw = full ? fw : fw / 2;
    const uint32_t ch = full ? fh : fh / 2;
    p.y.assign(fw * fh, 0);
    p.u.assign(cw * ch, 128);
    p.v.assign(cw * ch, 128);
    const uint32_t half = info.pic_height / 2;
    for (uint32_t row = 0; row < fh; ++row) {
        const Colour& c = row < half ? frame.top : frame.bottom;
        std::memset(&p.y[row * fw], c.y, fw);
        for (uint32_t x = 0; noise > 0 && x < fw; ++x) {
            *seed = *seed * 1664525u + 1013904223u;
            // With noise 2 the remainder is 0 to 4 and the offset -2 to 2.
            const int offset = static_cast<int>((*seed >> 16) % static_cast<uint32_t>(2 * noise + 1)) - noise;
            p.y[row * fw + x] = static_cast<uint8_t>(Clamp(c.y + offset));
        }
    }
    for (uint32_t row = 0; row < ch; ++row) {
        // In 4:2:0 a chroma row covers two luma rows and takes the colour of the upper one. With a
        // split at row 10, chroma row 4 is top and row 5 is bottom.
        const uint32_t lumaRow = full ? row : row * 2;
        const Colour& c = lumaRow < half ? frame.top : frame.bottom;
        std::memset(&p.u[row * cw], c.u, cw);
        std::memset(&p.v[row * cw], c.v, cw);
    }
    p.buffer[0] = {static_cast<int>(fw), static_cast<int>(fh), static_cast<int>(fw), p.y.data()};
    p.buffer[1] = {static_cast<int>(cw), static_cast<int>(ch), static_cast<int>(cw), p.u.data()};
    p.buffer[2] = {static_cast<int>(cw), static_cast<int>(ch), static_cast<int>(cw), p.v.data()};
}

}  // namespace

Frame Solid(uint8_t y, uint8_t u, uint8_t v) {
    Frame f;
    f.top = {y, u, v};
    f.bottom = f.top;
    return f;
}

// Two colours A and B with a count of 2 give A, A, B, B.
std::vector<Frame> Repeat(const std::vector<Frame>& colours, int count) {
    std::vector<Frame> out;
    for (const Frame& f : colours) {
        for (int i = 0; i < count; ++i) {
            out.push_back(f);
        }
    }
    return out;
}

std::vector<uint8_t> Write(const Options& o) {
    std::vector<uint8_t> out;
    const bool video = !o.frames.empty();
    const bool audio = o.audioChannels > 0;

    th_info info;
    th_info_init(&info);
    th_enc_ctx* enc = nullptr;
    ogg_stream_state vs;
    std::vector<uint8_t> videoHeaders;
    std::vector<uint8_t> videoFirst;
    if (video) {
        // Theora frames are multiples of 16 on each side, so 20 becomes 32 while the picture size
        // keeps the visible 20.
        info.frame_width = (o.width + 15) & ~15u;
        info.frame_height = (o.height + 15) & ~15u;
        info.pic_width = o.width;
        info.pic_height = o.height;
        info.pic_x = 0;
        info.pic_y = 0;
        info.fps_numerator = o.fpsNumerator;
        info.fps_denominator = o.fpsDenominator;
        info.aspect_numerator = 1;
        info.aspect_denominator = 1;
        info.colorspace = TH_CS_UNSPECIFIED;
        info.pixel_fmt = o.chroma444 ? TH_PF_444 : TH_PF_420;
        // 63 is the top of Theora's quality range, and a bitrate of 0 makes the encoder go by
        // quality, which keeps decoded colours close to the ones asked for.
        info.quality = 63;
        info.target_bitrate = 0;
        info.keyframe_granule_shift = 6;
        enc = th_encode_alloc(&info);
        ogg_stream_init(&vs, 0x7e01);
        th_comment comment;
        th_comment_init(&comment);
        ogg_packet packet;
        bool first = true;
        while (th_encode_flushheader(enc, &comment, &packet) > 0) {
            ogg_stream_packetin(&vs, &packet);
            // The first header packet gets a page to itself and is kept apart, because Ogg wants
            // the first pages of all streams before any other page.
            if (first) {
                FlushAll(videoFirst, &vs);
                first = false;
            }
        }
        FlushAll(videoHeaders, &vs);
        th_comment_clear(&comment);
    }

    vorbis_info vi;
    vorbis_comment vc;
    vorbis_dsp_state vd;
    vorbis_block vb;
    ogg_stream_state as;
    std::vector<uint8_t> audioFirst;
    std::vector<uint8_t> audioHeaders;
    if (audio) {
        vorbis_info_init(&vi);
        vorbis_encode_init_vbr(&vi, o.audioChannels, o.audioRate, 0.4f);
        vorbis_comment_init(&vc);
        vorbis_analysis_init(&vd, &vi);
        vorbis_block_init(&vd, &vb);
        // The serial number has to differ from the video stream's, as it is what tells the pages
        // of the two apart.
        ogg_stream_init(&as, 0x7e02);
        ogg_packet id, com, code;
        vorbis_analysis_headerout(&vd, &vc, &id, &com, &code);
        ogg_stream_packetin(&as, &id);
        FlushAll(audioFirst, &as);
        ogg_stream_packetin(&as, &com);
        ogg_stream_packetin(&as, &code);
        // Flushing here makes the first audio data start on a new page, as Vorbis in Ogg requires.
        FlushAll(audioHeaders, &as);
    }

    // All first pages, then the other header pages.
    if (o.vorbisFirst) {
        out.insert(out.end(), audioFirst.begin(), audioFirst.end());
        out.insert(out.end(), videoFirst.begin(), videoFirst.end());
    } else {
        out.insert(out.end(), videoFirst.begin(), videoFirst.end());
        out.insert(out.end(), audioFirst.begin(), audioFirst.end());
    }
    out.insert(out.end(), videoHeaders.begin(), videoHeaders.end());
    out.insert(out.end(), audioHeaders.begin(), audioHeaders.end());

    const double fps = static_cast<double>(o.fpsNumerator) / static_cast<double>(o.fpsDenominator);
    // A negative audioSeconds means as long as the video: 50 frames at 25 fps give 2 seconds.
    const double seconds = o.audioSeconds >= 0.0 ? o.audioSeconds : static_cast<double>(o.frames.size()) / fps;
    const long totalSamples = audio ? static_cast<long>(seconds * o.audioRate) : 0;
    long written = 0;
    uint32_t seed = 12345;
    // Without video the audio is cut into 25 steps a second, so 1.5 seconds take 38 steps, the
    // last one shorter.
    const size_t steps = video ? o.frames.size() : static_cast<size_t>(std::ceil(seconds * 25.0));
    for (size_t i = 0; i < steps; ++i) {
        if (video) {
            Planes planes;
            Fill(planes, info, o.frames[i], o.lumaNoise, &seed);
            th_encode_ycbcr_in(enc, planes.buffer);
            ogg_packet packet;
            // The flag on the last frame marks its packet as the end of the stream.
            while (th_encode_packetout(enc, i + 1 == o.frames.size() ? 1 : 0, &packet) > 0) {
                ogg_stream_packetin(&vs, &packet);
            }
            // Flushed for each frame, so its page comes before the audio of the same step.
            FlushAll(out, &vs);
        }
        if (audio) {
            // At 25 fps and 44100 Hz the first step ends at 0.04 s, which is sample 1764. Working
            // from the running total keeps rounding errors from adding up.
            const double until = static_cast<double>(i + 1) / (video ? fps : 25.0);
            long target = static_cast<long>(until * o.audioRate);
            target = target < totalSamples ? target : totalSamples;
            // The last step takes all that remains, so audio longer than the video is still
            // written in full.
            if (i + 1 == steps) {
                target = totalSamples;
            }
            const long count = target - written;
            if (count > 0) {
                float** buffer = vorbis_analysis_buffer(&vd, static_cast<int>(count));
                for (long s = 0; s < count; ++s) {
                    // Time is counted from the start of the clip, so the sine runs on without a
                    // jump between steps.
                    const double t = static_cast<double>(written + s) / o.audioRate;
                    const float value = o.toneLevel * static_cast<float>(std::sin(2.0 * M_PI * o.toneHz * t));
                    for (int c = 0; c < o.audioChannels; ++c) {
                        buffer[c][s] = value;
                    }
                }
                vorbis_analysis_wrote(&vd, static_cast<int>(count));
                written = target;
            }
            if (i + 1 == steps) {
                // A count of 0 tells Vorbis that the input has ended; without it the final blocks
                // and the end-of-stream mark would not come out.
                vorbis_analysis_wrote(&vd, 0);
            }
            // Blocks pass through the bitrate functions even in VBR mode, and one block need not
            // yield exactly one packet.
            while (vorbis_analysis_blockout(&vd, &vb) == 1) {
                vorbis_analysis(&vb, nullptr);
                vorbis_bitrate_addblock(&vb);
                ogg_packet packet;
                while (vorbis_bitrate_flushpacket(&vd, &packet) > 0) {
                    ogg_stream_packetin(&as, &packet);
                }
            }
            PageOutAll(out, &as);
        }
    }
    if (audio) {
        FlushAll(out, &as);
        ogg_stream_clear(&as);
        // Cleared in reverse order of setup, since the block refers to the dsp state and that to
        // the info.
        vorbis_block_clear(&vb);
        vorbis_dsp_clear(&vd);
        vorbis_comment_clear(&vc);
        vorbis_info_clear(&vi);
    }
    if (video) {
        FlushAll(out, &vs);
        ogg_stream_clear(&vs);
        th_encode_free(enc);
    }
    th_info_clear(&info);
    return out;
}

bool WriteFile(const std::string& path, const std::vector<uint8_t>& bytes) {
    FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) {
        return false;
    }
    const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    // The file is closed even after a short write, and a failing close counts as an error because
    // buffered bytes may only reach the disk then.
    return std::fclose(file) == 0 && ok;
}

// Full-range YCbCr to RGB in 16.16 fixed point, where 91881 / 65536 is 1.402. For y 100, u 128, v
// 228, red is 100 + 140 = 240, green 100 - 71 = 29 and blue stays 100. Results outside 0 to 255
// are clamped.
void ExpectedRGB(const Colour& c, uint8_t* rgb) {
    const int u = c.u - 128;
    const int v = c.v - 128;
    rgb[0] = static_cast<uint8_t>(Clamp(c.y + ((v * 91881) >> 16)));
    rgb[1] = static_cast<uint8_t>(Clamp(c.y - ((u * 22553) >> 16) - ((v * 46801) >> 16)));
    rgb[2] = static_cast<uint8_t>(Clamp(c.y + ((u * 116129) >> 16)));
}

}  // namespace theora_clip
