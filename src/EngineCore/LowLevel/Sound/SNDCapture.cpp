#include "EngineCore/LowLevel/Sound/SNDCapture.h"

#include <cmath>
#include <complex>
#include <cstdlib>
#include <cstring>

#include <ogg/ogg.h>
#include <vorbis/vorbisenc.h>

#include "EngineCore/Kernel/Kernel.h"
#include "EngineCore/LowLevel/Core/Base/Log.h"
#include "EngineCore/LowLevel/Core/Base/Memory.h"
#include "EngineCore/LowLevel/Sound/SNDCaptureBackend.h"
#include "EngineCore/LowLevel/Sound/SNDDevice.h"

namespace {

constexpr u32 kLogSound = 7;
constexpr u32 kStandardRates[] = {44100, 22050, 11025, 8000, 5000};

// In-place radix-2 FFT of n (a power of two) values.
void Transform(std::complex<float>* values, u32 n) {
    for (u32 i = 1, j = 0; i < n; ++i) {
        u32 bit = n >> 1;
        for (; (j & bit) != 0; bit >>= 1) {
            j ^= bit;
        }
        j ^= bit;
        if (i < j) {
            std::swap(values[i], values[j]);
        }
    }
    for (u32 length = 2; length <= n; length <<= 1) {
        const float angle = -2.0f * 3.14159265358979f / static_cast<float>(length);
        const std::complex<float> step(std::cos(angle), std::sin(angle));
        for (u32 start = 0; start < n; start += length) {
            std::complex<float> w(1.0f, 0.0f);
            for (u32 k = 0; k < length / 2; ++k) {
                const std::complex<float> a = values[start + k];
                const std::complex<float> b = values[start + k + length / 2] * w;
                values[start + k] = a + b;
                values[start + k + length / 2] = a - b;
                w *= step;
            }
        }
    }
}

}  // namespace

SNDCapture::SNDCapture(const SNDDevice* device, SNDCaptureBackend* backend) : mDevice(device), mBackend(backend) {}

SNDCapture::~SNDCapture() {
    CloseCapture();
    MEM_DELETE(mBackend);
}

// [CAPTURE] ------------------------------------------------------------

bool SNDCapture::IsUsable() const {
    return mDevice != nullptr && mDevice->IsInitialized() && !mDevice->IsSuspended();
}

bool SNDCapture::IsSupported() const {
    return mBackend != nullptr && mBackend->IsSupported();
}

void SNDCapture::SetCaptureRate(u32 rate) {
    if (!IsUsable()) {
        return;
    }
    mRate = rate > 44099 ? 44100 : rate > 22049 ? 22050 : rate > 11024 ? 11025 : rate > 7999 ? 8000 : 5000;
}

void SNDCapture::CloseCapture() {
    if (mBackend != nullptr) {
        mBackend->Stop();
        mBackend->Close();
    }
    mRunning = false;
}

bool SNDCapture::EnableCapture(bool enable) {
    if (!IsUsable()) {
        return false;
    }
    if (!enable) {
        if (mState != State::kIdle) {
            StopRecording();
        }
        CloseCapture();
        return true;
    }
    if (!IsSupported()) {
        return false;
    }
    CloseCapture();
    bool opened = mBackend->Open(mRate, kBufferSamples);
    for (u32 i = 0; !opened && i < sizeof(kStandardRates) / sizeof(kStandardRates[0]); ++i) {
        if (mBackend->Open(kStandardRates[i], kBufferSamples)) {
            mRate = kStandardRates[i];
            opened = true;
        }
    }
    if (!opened) {
        return false;
    }
    mBackend->Start();
    mRunning = true;
    return true;
}

void SNDCapture::Update() {
    if (!mRunning || mBackend == nullptr) {
        return;
    }
    const u32 count = mBackend->Read(mBlock, kBufferSamples);
    if (count == 0) {
        return;
    }
    i32 peak = 0;
    for (u32 i = 0; i < count; ++i) {
        const i32 magnitude = std::abs(static_cast<i32>(mBlock[i]));
        peak = magnitude > peak ? magnitude : peak;
    }
    mActivityLevel = static_cast<float>(peak) / 32768.0f;
    if (mSpectrumOn && count >= kMinSpectrumBlock) {
        Analyse(mBlock, count);
    }
    if (mState == State::kRecording && !mRecording.Append(count * 2, mBlock)) {
        Log::Warning(kLogSound, "Microphone recording: out of memory, samples dropped");
    }
}

// [SPECTRUM] -----------------------------------------------------------

bool SNDCapture::EnableSpectrumAnalyzer(bool enable) {
    if (!enable) {
        mSpectrumOn = false;
        return true;
    }
    if (!IsSupported()) {
        return false;
    }
    if (!mSpectrumOn) {
        mSpectrumOn = true;
        std::memset(mLevels, 0, sizeof(mLevels));
    }
    return true;
}

void SNDCapture::Analyse(const i16* samples, u32 count) {
    // The latest kAnalyzerSize samples, zero-padded.
    static_assert((kAnalyzerSize & (kAnalyzerSize - 1)) == 0, "FFT size is a power of two");
    std::complex<float> values[kAnalyzerSize];
    const u32 used = count < kAnalyzerSize ? count : kAnalyzerSize;
    const i16* from = samples + (count - used);
    for (u32 i = 0; i < kAnalyzerSize; ++i) {
        values[i] = std::complex<float>(i < used ? static_cast<float>(from[i]) : 0.0f, 0.0f);
    }
    Transform(values, kAnalyzerSize);
    const u32 bins = kAnalyzerSize / 2;
    const u32 bands = mSpectrumSize;
    for (u32 band = 0; band < bands; ++band) {
        const u32 first = band * bins / bands;
        u32 last = (band + 1) * bins / bands;
        last = last > first ? last : first + 1;
        float largest = 0.0f;
        for (u32 bin = first; bin < last && bin < bins; ++bin) {
            const float magnitude = std::abs(values[bin]);
            largest = magnitude > largest ? magnitude : largest;
        }
        mLevels[band] = std::floor(largest) / 255.0f;
    }
}

// [RECORDING] ----------------------------------------------------------

void SNDCapture::SetRecordingQuality(float quality) {
    mQuality = quality > 1.0f ? 1.0f : (quality > 0.0f ? quality : 0.0f);
}

bool SNDCapture::StartRecording(const char* name) {
    if (!IsUsable() || mState != State::kIdle) {
        return false;
    }
    mFileName.SetText(name != nullptr ? name : "");
    mFileName.AppendText(".mus");
    mRecording.Reset(true);
    mState = State::kRecording;
    return true;
}

bool SNDCapture::StartStreaming() {
    if (!IsUsable() || mState != State::kIdle) {
        return false;
    }
    mState = State::kStreaming;
    return true;
}

void SNDCapture::StopRecording() {
    if (!IsUsable() || mState == State::kIdle) {
        return;
    }
    const bool recording = mState == State::kRecording;
    mState = State::kIdle;
    const u32 count = mRecording.GetSize() / 2;
    if (recording && mFileName.GetTextLength() != 0 && count != 0) {
        i16* samples = reinterpret_cast<i16*>(mRecording.GetData());
        NormalizeRecording(samples, count);
        Buffer encoded;
        if (EncodeRecording(samples, count, mRate, mQuality, encoded)) {
            Kernel::GetInstance()->CacheCreateFileFromBuffer(mFileName, &encoded);
        } else {
            Log::Warning(kLogSound, "Microphone recording could not be encoded");
        }
    }
    mFileName.Clear();
    mRecording.Reset(true);
}

// [ENCODING] -----------------------------------------------------------

void SNDCapture::NormalizeRecording(i16* samples, u32 count) {
    i32 peak = 0;
    for (u32 i = 0; i < count; ++i) {
        const i32 magnitude = std::abs(static_cast<i32>(samples[i]));
        peak = magnitude > peak ? magnitude : peak;
    }
    if (peak == 0 || peak >= 32767) {
        return;
    }
    for (u32 i = 0; i < count; ++i) {
        samples[i] = static_cast<i16>(static_cast<i32>(samples[i]) * 32767 / peak);
    }
}

namespace {

// Appends the pages the stream has ready (all of them when flush).
bool WritePages(ogg_stream_state& stream, Buffer& out, bool flush) {
    ogg_page page;
    while ((flush ? ogg_stream_flush(&stream, &page) : ogg_stream_pageout(&stream, &page)) != 0) {
        const u64 total =
            static_cast<u64>(out.GetSize()) + static_cast<u64>(page.header_len) + static_cast<u64>(page.body_len);
        if (total > SNDCapture::kMaxEncodedBytes || !out.Append(static_cast<u32>(page.header_len), page.header) ||
            !out.Append(static_cast<u32>(page.body_len), page.body)) {
            return false;
        }
    }
    return true;
}

}  // namespace

bool SNDCapture::EncodeRecording(const i16* samples, u32 count, u32 rate, float quality, Buffer& out) {
    vorbis_info info;
    vorbis_info_init(&info);
    if (vorbis_encode_init_vbr(&info, 1, static_cast<long>(rate), quality) != 0) {
        vorbis_info_clear(&info);
        return false;
    }
    vorbis_comment comment;
    vorbis_comment_init(&comment);
    vorbis_comment_add_tag(&comment, "ENCODER", "Orvex/Tovrix");
    vorbis_dsp_state dsp;
    vorbis_block block;
    vorbis_analysis_init(&dsp, &info);
    vorbis_block_init(&dsp, &block);
    ogg_stream_state stream;
    ogg_stream_init(&stream, 1);

    ogg_packet header;
    ogg_packet headerComment;
    ogg_packet headerCode;
    vorbis_analysis_headerout(&dsp, &comment, &header, &headerComment, &headerCode);
    ogg_stream_packetin(&stream, &header);
    ogg_stream_packetin(&stream, &headerComment);
    ogg_stream_packetin(&stream, &headerCode);
    bool ok = WritePages(stream, out, true);

    constexpr u32 kChunk = 1024;
    u32 done = 0;
    bool ended = false;
    while (ok && !ended) {
        const u32 n = count - done < kChunk ? count - done : kChunk;
        if (n == 0) {
            vorbis_analysis_wrote(&dsp, 0);
            ended = true;
        } else {
            float** buffer = vorbis_analysis_buffer(&dsp, static_cast<int>(n));
            for (u32 i = 0; i < n; ++i) {
                buffer[0][i] = static_cast<float>(samples[done + i]) / 32768.0f;
            }
            vorbis_analysis_wrote(&dsp, static_cast<int>(n));
            done += n;
        }
        while (ok && vorbis_analysis_blockout(&dsp, &block) == 1) {
            vorbis_analysis(&block, nullptr);
            vorbis_bitrate_addblock(&block);
            ogg_packet packet;
            while (ok && vorbis_bitrate_flushpacket(&dsp, &packet) != 0) {
                ogg_stream_packetin(&stream, &packet);
                ok = WritePages(stream, out, packet.e_o_s != 0);
            }
        }
    }
    ok = ok && WritePages(stream, out, true);

    ogg_stream_clear(&stream);
    vorbis_block_clear(&block);
    vorbis_dsp_clear(&dsp);
    vorbis_comment_clear(&comment);
    vorbis_info_clear(&info);
    return ok;
}
