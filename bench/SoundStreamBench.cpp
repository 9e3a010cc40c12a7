// SNDConverterThread::Mix of 4 mono streams, 1 s at 22050 Hz, against
// std::transform with saturating adds over the same samples; and the
// recording encoder against a plain vorbisenc loop over the same samples.

#include <benchmark/benchmark.h>
#include <ogg/ogg.h>
#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "EngineCore/LowLevel/Core/Files/Buffer.h"
#include "EngineCore/LowLevel/Sound/SNDCapture.h"
#include "EngineCore/LowLevel/Sound/SNDConverterThread.h"
#include "EngineCore/LowLevel/Sound/SNDStream.h"
#include "support/BenchSize.h"

namespace {

// Voice and Recording compute fixed waveforms, so both sides of each pair work on identical
// samples. Ours_Mix feeds its voices through SNDStream objects into a converter that the benchmark
// steps by hand, with the refill kept out of the timing, while Peer_Mix adds them straight into
// two arrays. The two encoders each build a whole Ogg Vorbis recording in a new memory buffer per
// iteration, setup and headers included.
constexpr u16 kRate = 22050;
constexpr int kStreams = 4;

std::vector<i16> Voice(int index) {
    std::vector<i16> samples(kRate);
    for (u32 i = 0; i < samples.size(); ++i) {
        // Each voice has its own pitch: the step runs from 0.05 radians for voice 0 to 0.14 for
        // voice 3. Four peaks of 7000 add up to at most 28000, so the sum stays within 16 bits and
        // the clamps are tested but do not act.
        samples[i] = static_cast<i16>(std::lround(7000.0 * std::sin(i * (0.05 + 0.03 * index))));
    }
    return samples;
}

void Ours_Mix(benchmark::State& state) {
    SNDConverterThread converter(nullptr);
    // The benchmark calls Pass itself, so each iteration mixes exactly when the timer is running.
    converter.SetManual(true);
    // 16000 Hz is no voice rate: the streams copy raw PCM.
    std::vector<SNDStream> streams(kStreams);
    std::vector<std::vector<i16>> voices;
    for (int s = 0; s < kStreams; ++s) {
        streams[s].SetChannels(1);
        streams[s].SetSampleRate(16000);
        streams[s].SetMode(SNDStream::kModeDecode | SNDStream::kModePlay);
        // The converter is given the address of a vector element, so streams must not grow or be
        // reallocated while registered.
        converter.AddStream(&streams[s]);
        voices.push_back(Voice(s));
    }
    for (auto _ : state) {
        state.PauseTiming();
        for (int s = 0; s < kStreams; ++s) {
            // The length is in bytes: 22050 samples of two bytes are 44100.
            streams[s].AppendInput(reinterpret_cast<const u8*>(voices[s].data()), kRate * 2);
            streams[s].DecodeStep();
        }
        SNDPCMBlock* mix = converter.GetMixBlock();
        // Marks the previous iteration's mix as consumed, so that old output does not count
        // against the new second. The field is changed under the block's own mutex.
        mix->mutex.Lock();
        mix->pending = 0;
        mix->mutex.Unlock();
        state.ResumeTiming();
        // One second passes: the whole second is owed and mixed.
        converter.Pass(1.0);
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kRate * kStreams);
    // streams is declared after converter and so destroyed before it; the streams have to be
    // unregistered while they still exist.
    for (SNDStream& stream : streams) {
        converter.RemoveStream(&stream);
    }
}
BENCHMARK(Ours_Mix);

void Peer_Mix(benchmark::State& state) {
    std::vector<std::vector<i16>> voices;
    for (int s = 0; s < kStreams; ++s) {
        voices.push_back(Voice(s));
    }
    std::vector<i16> left(kRate);
    std::vector<i16> right(kRate);
    auto add = [](i16 a, i16 b) {
        // The operands are promoted to int, so the sum cannot wrap before it is clamped: 30000 +
        // 10000 gives 40000, stored as 32767.
        const int v = a + b;
        return static_cast<i16>(v < -32768 ? -32768 : (v > 32767 ? 32767 : v));
    };
    for (auto _ : state) {
        // The transforms accumulate in place, so both sides must start from silence in each pass.
        std::fill(left.begin(), left.end(), 0);
        std::fill(right.begin(), right.end(), 0);
        for (int s = 0; s < kStreams; ++s) {
            // Each mono voice goes into both output sides at full level.
            std::transform(left.begin(), left.end(), voices[s].begin(), left.begin(), add);
            std::transform(right.begin(), right.end(), voices[s].begin(), right.begin(), add);
        }
        benchmark::DoNotOptimize(left.data());
        benchmark::DoNotOptimize(right.data());
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kRate * kStreams);
}
BENCHMARK(Peer_Mix);

u32 RecordingSamples() {
    // One second at 11025 Hz for a smoke run, otherwise four seconds, 44100 samples.
    return IsBenchSmokeRun() ? 11025u : 11025u * 4u;
}

const std::vector<i16>& Recording() {
    static const std::vector<i16> samples = [] {
        std::vector<i16> s(RecordingSamples());
        for (u32 i = 0; i < s.size(); ++i) {
            // A fast tone under a slow sine, so the level keeps rising and falling from zero up to
            // at most 12000.
            s[i] = static_cast<i16>(std::lround(12000.0 * std::sin(i * 0.11) * std::sin(i * 0.0007)));
        }
        return s;
    }();
    return samples;
}

void Ours_EncodeRecording(benchmark::State& state) {
    const std::vector<i16>& samples = Recording();
    for (auto _ : state) {
        Buffer out;
        benchmark::DoNotOptimize(
            SNDCapture::EncodeRecording(samples.data(), static_cast<u32>(samples.size()), 11025, 0.1f, out));
    }
}
BENCHMARK(Ours_EncodeRecording)->Unit(benchmark::kMillisecond);

void Peer_EncodeRecording(benchmark::State& state) {
    const std::vector<i16>& samples = Recording();
    for (auto _ : state) {
        std::vector<unsigned char> out;
        vorbis_info info;
        vorbis_info_init(&info);
        vorbis_encode_init_vbr(&info, 1, 11025, 0.1f);
        vorbis_comment comment;
        vorbis_comment_init(&comment);
        vorbis_dsp_state dsp;
        vorbis_block block;
        // The setup order is fixed: the analysis state is built from info, and the block from the
        // analysis state.
        vorbis_analysis_init(&dsp, &info);
        vorbis_block_init(&dsp, &block);
        ogg_stream_state stream;
        ogg_stream_init(&stream, 1);
        ogg_packet h0;
        ogg_packet h1;
        ogg_packet h2;
        vorbis_analysis_headerout(&dsp, &comment, &h0, &h1, &h2);
        ogg_stream_packetin(&stream, &h0);
        ogg_stream_packetin(&stream, &h1);
        ogg_stream_packetin(&stream, &h2);
        ogg_page page;
        // Flushing forces the three header packets out even though they do not fill a page, so the
        // audio begins on a fresh page as Ogg Vorbis requires.
        while (ogg_stream_flush(&stream, &page) != 0) {
            out.insert(out.end(), page.header, page.header + page.header_len);
            out.insert(out.end(), page.body, page.body + page.body_len);
        }
        size_t done = 0;
        bool ended = false;
        while (!ended) {
            // 44100 samples go in as five chunks of 8192 and one of 3140; the next round finds n
            // == 0 and signals the end.
            const size_t n = std::min<size_t>(samples.size() - done, 8192);
            if (n == 0) {
                // A count of zero tells the encoder that the input is over, so that it can finish
                // the last blocks and mark the final packet.
                vorbis_analysis_wrote(&dsp, 0);
            } else {
                float** buffer = vorbis_analysis_buffer(&dsp, static_cast<int>(n));
                for (size_t i = 0; i < n; ++i) {
                    // Scales to the range the encoder expects: -32768 becomes -1.0 and 12000 about
                    // 0.366.
                    buffer[0][i] = samples[done + i] / 32768.0f;
                }
                vorbis_analysis_wrote(&dsp, static_cast<int>(n));
                done += n;
            }
            // A chunk may yield several blocks or none, because the encoder holds back samples
            // until it has enough to look ahead.
            while (vorbis_analysis_blockout(&dsp, &block) == 1) {
                vorbis_analysis(&block, nullptr);
                // vorbis_analysis was given no packet to fill, so the packets have to be collected
                // through the bitrate calls, even for this variable-rate setup.
                vorbis_bitrate_addblock(&block);
                ogg_packet packet;
                while (vorbis_bitrate_flushpacket(&dsp, &packet) != 0) {
                    ogg_stream_packetin(&stream, &packet);
                    while (ogg_stream_pageout(&stream, &page) != 0) {
                        out.insert(out.end(), page.header, page.header + page.header_len);
                        out.insert(out.end(), page.body, page.body + page.body_len);
                        // The page carrying the end-of-stream mark stops the outer loop.
                        ended = ogg_page_eos(&page) != 0;
                    }
                }
            }
            // If no end page came out after the last input, whatever is still buffered is written
            // and the loop is ended here, so it cannot run on without input.
            if (n == 0 && !ended) {
                while (ogg_stream_flush(&stream, &page) != 0) {
                    out.insert(out.end(), page.header, page.header + page.header_len);
                    out.insert(out.end(), page.body, page.body + page.body_len);
                }
                ended = true;
            }
        }
        // Cleared in reverse of the setup: the block and analysis state refer to info, so info
        // goes last.
        ogg_stream_clear(&stream);
        vorbis_block_clear(&block);
        vorbis_dsp_clear(&dsp);
        vorbis_comment_clear(&comment);
        vorbis_info_clear(&info);
        benchmark::DoNotOptimize(out.data());
    }
}
BENCHMARK(Peer_EncodeRecording)->Unit(benchmark::kMillisecond);

}  // namespace
