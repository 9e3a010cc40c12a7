/*
 * Encodes samples to an Ogg Vorbis stream in memory and can then alter single pages of it. The
 * tone makers only compute samples and hand them to MakeOggFromSamples, which runs the encoder
 * from headers to last page. PageOffsets walks the finished bytes and tells the two altering
 * functions where to write. They differ in the checksum: WithLastGranule makes it match again,
 * WithPageCRCFlipped makes it wrong. An encoder that refuses the settings gives an empty stream,
 * which both return unchanged.
 */
#include "support/OggFixtures.h"

#include <vorbis/vorbisenc.h>

#include <cmath>
#include <cstring>

namespace OggFixtures {

namespace {

void Append(std::vector<uint8_t>& out, const ogg_page& page) {
    out.insert(out.end(), page.header, page.header + page.header_len);
    out.insert(out.end(), page.body, page.body + page.body_len);
}

}  // namespace

std::vector<uint8_t> MakeOggVorbis(uint32_t rate, uint32_t channels, uint32_t frames) {
    return MakeOggTone(rate, channels, frames, 440.0f);
}

std::vector<uint8_t> MakeOggTone(uint32_t rate, uint32_t channels, uint32_t frames, float frequency) {
    std::vector<float> samples(static_cast<size_t>(frames) * channels);
    for (uint32_t i = 0; i < frames; ++i) {
        // The peak of 0.4 keeps well inside -1 to 1. At 440 Hz and a rate of 44000 one wave takes
        // 100 frames.
        const float v = 0.4f * std::sin(2.0f * 3.14159265f * frequency * float(i) / float(rate));
        for (uint32_t c = 0; c < channels; ++c) {
            samples[static_cast<size_t>(i) * channels + c] = v;
        }
    }
    return MakeOggFromSamples(rate, channels, samples);
}

std::vector<uint8_t> MakeOggFromSamples(uint32_t rate, uint32_t channels, const std::vector<float>& samples) {
    // Zero channels would divide by zero. Five samples in two channels make 2 frames, and the
    // fifth is not read.
    const uint32_t frames = channels == 0 ? 0 : static_cast<uint32_t>(samples.size() / channels);
    std::vector<uint8_t> out;
    vorbis_info info;
    vorbis_info_init(&info);
    if (vorbis_encode_init_vbr(&info, static_cast<long>(channels), static_cast<long>(rate), 0.3f) != 0) {
        // Only info has been set up at this point, so it is all there is to clear.
        vorbis_info_clear(&info);
        return out;
    }
    vorbis_comment comment;
    vorbis_comment_init(&comment);
    vorbis_dsp_state dsp;
    vorbis_block block;
    vorbis_analysis_init(&dsp, &info);
    vorbis_block_init(&dsp, &block);
    ogg_stream_state stream;
    // A fixed serial number keeps the page headers the same from run to run.
    ogg_stream_init(&stream, 1234);

    ogg_packet header, headerComment, headerCode;
    vorbis_analysis_headerout(&dsp, &comment, &header, &headerComment, &headerCode);
    ogg_stream_packetin(&stream, &header);
    ogg_stream_packetin(&stream, &headerComment);
    ogg_stream_packetin(&stream, &headerCode);
    ogg_page page;
    // Flushing forces the three headers out even though they fill no page, because Vorbis audio
    // must begin on a new page.
    while (ogg_stream_flush(&stream, &page) != 0) {
        Append(out, page);
    }

    const uint32_t chunk = 1024;
    uint32_t written = 0;
    bool done = false;
    // Feeds up to 1024 frames a round, then one round of none to end the stream: 2500 frames go in
    // as 1024, 1024, 452 and 0. With no frames at all the first round is already the ending one.
    while (!done) {
        const uint32_t n = frames - written < chunk ? frames - written : chunk;
        if (n == 0) {
            // Writing 0 frames tells the encoder that the input is over; without it the last
            // blocks would never come out.
            vorbis_analysis_wrote(&dsp, 0);
        } else {
            float** buffer = vorbis_analysis_buffer(&dsp, static_cast<int>(n));
            for (uint32_t i = 0; i < n; ++i) {
                for (uint32_t c = 0; c < channels; ++c) {
                    // The encoder wants one array per channel, so the interleaved samples are
                    // spread out here.
                    buffer[c][i] = samples[static_cast<size_t>(written + i) * channels + c];
                }
            }
            vorbis_analysis_wrote(&dsp, static_cast<int>(n));
            written += n;
        }
        // One round may complete no block or several, so everything ready is drained before more
        // is fed.
        while (vorbis_analysis_blockout(&dsp, &block) == 1) {
            // No packet is taken here, since the bitrate manager hands the packets out below.
            vorbis_analysis(&block, nullptr);
            vorbis_bitrate_addblock(&block);
            ogg_packet packet;
            while (vorbis_bitrate_flushpacket(&dsp, &packet) != 0) {
                ogg_stream_packetin(&stream, &packet);
                // Gives a page only once enough data is gathered or the stream ends; the rest
                // waits in the stream.
                while (ogg_stream_pageout(&stream, &page) != 0) {
                    Append(out, page);
                    if (ogg_page_eos(&page) != 0) {
                        done = true;
                    }
                }
            }
        }
        if (n == 0) {
            while (ogg_stream_flush(&stream, &page) != 0) {
                Append(out, page);
            }
            // Ends the loop even if no page carried the end mark.
            done = true;
        }
    }
    // The info goes last, because the encoder state refers to it until cleared.
    ogg_stream_clear(&stream);
    vorbis_block_clear(&block);
    vorbis_dsp_clear(&dsp);
    vorbis_comment_clear(&comment);
    vorbis_info_clear(&info);
    return out;
}

std::vector<size_t> PageOffsets(const std::vector<uint8_t>& ogg) {
    std::vector<size_t> offsets;
    size_t at = 0;
    // A page: 27 header bytes, the segment table, then the segments.
    while (at + 27 <= ogg.size() && std::memcmp(ogg.data() + at, "OggS", 4) == 0) {
        // Byte 26 holds the number of segments, and the table after it one length byte for each.
        // Two segments of 255 and 10 make a page of 27 + 2 + 265 = 294 bytes.
        const size_t segments = ogg[at + 26];
        if (at + 27 + segments > ogg.size()) {
            break;
        }
        size_t body = 0;
        for (size_t i = 0; i < segments; ++i) {
            body += ogg[at + 27 + i];
        }
        offsets.push_back(at);
        at += 27 + segments + body;
    }
    return offsets;
}

namespace {

// Recomputes the CRC of the page at that offset.
void MendCRC(std::vector<uint8_t>& ogg, size_t at) {
    ogg_page page;
    const size_t headerLength = 27 + ogg[at + 26];
    size_t bodyLength = 0;
    for (size_t i = 0; i < ogg[at + 26]; ++i) {
        bodyLength += ogg[at + 27 + i];
    }
    // The page only points into the vector, so the new checksum lands directly in the stream's
    // bytes.
    page.header = ogg.data() + at;
    page.header_len = static_cast<long>(headerLength);
    page.body = ogg.data() + at + headerLength;
    page.body_len = static_cast<long>(bodyLength);
    ogg_page_checksum_set(&page);
}

}  // namespace

std::vector<uint8_t> WithLastGranule(std::vector<uint8_t> ogg, uint64_t granule) {
    const std::vector<size_t> pages = PageOffsets(ogg);
    if (pages.empty()) {
        return ogg;
    }
    const size_t at = pages.back();
    for (int i = 0; i < 8; ++i) {
        // The granule position is the eight bytes from byte 6, lowest first: 0x0102 is stored as
        // 02 01 and six zeros.
        ogg[at + 6 + static_cast<size_t>(i)] = static_cast<uint8_t>(granule >> (8 * i));
    }
    // Must follow the change, as the checksum covers the granule bytes too.
    MendCRC(ogg, at);
    return ogg;
}

std::vector<uint8_t> WithPageCRCFlipped(std::vector<uint8_t> ogg, size_t page) {
    const std::vector<size_t> pages = PageOffsets(ogg);
    if (page < pages.size()) {
        // The checksum starts at byte 22. Inverting one byte of it always makes a different value,
        // and the page's data stays whole.
        ogg[pages[page] + 22] ^= 0xFF;
    }
    return ogg;
}

}  // namespace OggFixtures
