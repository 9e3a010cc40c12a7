/*
 * Pulls blocks of 16-bit mono samples from a capture backend and sends them either to a recording
 * buffer, encoded to Ogg Vorbis when recording stops, or to a stream that encodes as they arrive.
 * EnableCapture opens the backend, Update must then be called regularly to fetch data, and mState
 * picks the destination. Each block also gives a peak level and, when switched on, spectrum
 * levels. The SNDDevice methods at the end hand the captured bytes to callers, who lock, read,
 * clear and unlock in that order.
 */
#include "EngineCore/LowLevel/Sound/SNDCapture.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <random>

#include <ogg/ogg.h>
#include <vorbis/vorbisenc.h>

#include "EngineCore/Kernel/Kernel.h"
#include "EngineCore/LowLevel/Core/Base/Log.h"
#include "EngineCore/LowLevel/Core/Base/Memory.h"
#include "EngineCore/LowLevel/Core/Math/FFTransform.h"
#include "EngineCore/LowLevel/Core/Threads/LockGuard.h"
#include "EngineCore/LowLevel/Sound/SNDCaptureBackend.h"
#include "EngineCore/LowLevel/Sound/SNDDevice.h"
#include "EngineCore/LowLevel/Sound/SNDStream.h"

namespace {

constexpr u32 kLogSound = 7;
constexpr u32 kStandardRates[] = {44100, 22050, 11025, 8000, 5000};

}  // namespace

SNDCapture::SNDCapture(SNDDevice* device, SNDCaptureBackend* backend) : mDevice(device), mBackend(backend) {
    mRecordingMutex.Init();
}

// The stream leaves the device and the backend is closed before either is deleted. The backend and
// analyzer are owned here, the device is not.
SNDCapture::~SNDCapture() {
    DestroyStream();
    CloseCapture();
    MEM_DELETE(mAnalyzer);
    MEM_DELETE(mBackend);
    mRecordingMutex.Destroy();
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
    // Rounds down to a listed rate, with 5000 as the floor: 30000 becomes 22050 and 0 becomes
    // 5000. The backend gets the value when EnableCapture next opens it.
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
        // Recording ends while the rate and buffer are still in place, so disabling capture also
        // writes out a pending recording.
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
    // If the wanted rate is refused, the standard rates are tried from the highest down. With
    // 22050 refused, 44100 comes first, and if it opens mRate becomes 44100, so that the encoder
    // is told the rate really in use.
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
    u32 count = mBackend->Read(mBlock, kBufferSamples);
    // Later code reads count samples from mBlock, so the count is held to the block's size
    // whatever the backend reports.
    count = count < kBufferSamples ? count : kBufferSamples;
    if (count == 0) {
        return;
    }
    if (mState == State::kStreaming && mStream != nullptr) {
        mStream->AppendInput(reinterpret_cast<const u8*>(mBlock), count * 2);
    } else if (mState == State::kRecording) {
        LockGuard guard(mRecordingMutex);
        const u32 room = kMaxRecordedBytes - mRecording.GetSize();
        // Near the limit only the bytes that fit are kept, rounded down to an even number so no
        // sample is split. The flag limits the warning to one per recording.
        const u32 bytes = count * 2 <= room ? count * 2 : room & ~1u;
        if (bytes < count * 2 && !mRecordingCapped) {
            mRecordingCapped = true;
            Log::Warning(kLogSound, "Microphone recording: 64 MiB reached, later samples dropped");
        }
        // Buffer growth is exact: double the block so long recordings stay linear.
        const u32 need = mRecording.GetSize() + bytes;
        if (need > mRecording.GetCapacity()) {
            // Capacity 8192 with 9000 bytes needed reserves 16384. An empty buffer doubles to 0,
            // and above half the limit doubling is given up, so in both cases exactly the needed
            // size is reserved.
            const u32 doubled = mRecording.GetCapacity() <= kMaxRecordedBytes / 2 ? mRecording.GetCapacity() * 2 : 0;
            const u32 target = doubled > need ? (doubled < kMaxRecordedBytes ? doubled : kMaxRecordedBytes) : need;
            mRecording.Reserve(target);
        }
        if (bytes > 0 && !mRecording.Append(bytes, mBlock)) {
            Log::Warning(kLogSound, "Microphone recording: out of memory, samples dropped");
        }
    }
    i32 peak = 0;
    for (u32 i = 0; i < count; ++i) {
        // Widened to 32 bits first, because -32768 has no positive 16-bit counterpart. A peak of
        // 16384 gives level 0.5 and 32768 gives 1.0.
        const i32 magnitude = std::abs(static_cast<i32>(mBlock[i]));
        peak = magnitude > peak ? magnitude : peak;
    }
    mActivityLevel = static_cast<float>(peak) / 32768.0f;
    if (mSpectrumOn && count >= kMinSpectrumBlock) {
        Analyse(mBlock, count);
    }
}

// [SPECTRUM] -----------------------------------------------------------

bool SNDCapture::EnableSpectrumAnalyzer(bool enable) {
    if (!enable) {
        mSpectrumOn = false;
        MEM_DELETE(mAnalyzer);
        mAnalyzer = nullptr;
        return true;
    }
    if (!IsSupported()) {
        return false;
    }
    // Already on: the existing analyzer is kept, along with the rate it was created for.
    if (mSpectrumOn) {
        return true;
    }
    mAnalyzer = MEM_NEW(kMemoryTagSounds, FFTransform);
    if (mAnalyzer == nullptr || !mAnalyzer->Create(mRate, static_cast<i32>(kAnalyzerSize))) {
        Log::Error(0, "Not enough memory to allocate sound");
        // The pointer is cleared as well, since Analyse and the destructor both look at it later.
        MEM_DELETE(mAnalyzer);
        mAnalyzer = nullptr;
        return false;
    }
    mSpectrumOn = true;
    return true;
}

void SNDCapture::Analyse(const i16* samples, u32 count) {
    if (mAnalyzer == nullptr) {
        return;
    }
    // Finds the largest doubling of the minimum block that fits in count, stopping at the maximum;
    // samples beyond n are left out of the analysis.
    u32 n = kMinSpectrumBlock;
    while (n * 2 <= count && n < kMaxSpectrumBlock) {
        n *= 2;
    }
    FFTransformInput input;
    input.data = reinterpret_cast<const u8*>(samples);
    input.byteLength = static_cast<i32>(n * 2);
    input.bytesPerSample = 2;
    if (!mAnalyzer->Compute(input, true)) {
        return;
    }
    const u32 size = mSpectrumSize;
    if (size == 0) {
        return;
    }
    const float* bins = mAnalyzer->GetOutput();
    const u32 binCount = n / 2;
    // Splits the bins into size + 1 groups. With 512 bins and size 15 the group is 512 / 16 + 1 =
    // 33, so level 0 is the highest of bins 33 to 65 and level 14 covers 495 to 511. A group past
    // the last bin gives 0.
    const u32 group = binCount / (size + 1) + 1;
    // Group 0 is dropped; level j is group j + 1.
    for (u32 j = 0; j < size; ++j) {
        const u32 first = (j + 1) * group;
        float value = 0.0f;
        for (u32 b = first; b < first + group && b < binCount; ++b) {
            const float v = std::trunc(bins[b]);
            value = v > value ? v : value;
        }
        mLevels[j] = value / 255.0f;
    }
}

// [RECORDING] ----------------------------------------------------------

void SNDCapture::SetRecordingQuality(float quality) {
    // Limits the quality to 0 through 1; written so that a NaN ends up as 0.
    mQuality = quality > 1.0f ? 1.0f : (quality > 0.0f ? quality : 0.0f);
}

bool SNDCapture::StartRecording(const char* name) {
    if (!IsUsable() || mState != State::kIdle) {
        return false;
    }
    mFileName.SetText(name != nullptr ? name : "");
    // A null name still gives the file name ".mus".
    mFileName.AppendText(".mus");
    {
        LockGuard guard(mRecordingMutex);
        mRecording.Reset(true);
        mRecordingCapped = false;
    }
    // Update appends only in this state, so it is set after the buffer has been emptied.
    mState = State::kRecording;
    return true;
}

// The device must let go of the stream before it is deleted. Only a streaming state falls back to
// idle, so a recording in progress is not disturbed.
void SNDCapture::DestroyStream() {
    if (mStream != nullptr) {
        if (mDevice != nullptr) {
            mDevice->RemoveStream(mStream);
        }
        MEM_DELETE(mStream);
        mStream = nullptr;
    }
    if (mState == State::kStreaming) {
        mState = State::kIdle;
    }
}

bool SNDCapture::StartStreaming() {
    if (!IsUsable() || mState != State::kIdle || mDevice == nullptr) {
        return false;
    }
    mFileName.Clear();
    {
        LockGuard guard(mRecordingMutex);
        mRecording.Reset(true);
    }
    // A stopped stream is kept so its last output can be read; it is removed here before a new one
    // takes its place.
    DestroyStream();
    mStream = MEM_NEW(kMemoryTagSounds, SNDStream, mDevice);
    if (mStream == nullptr) {
        Log::Error(0, "Not enough memory to allocate sound");
        return false;
    }
    // The stream is fully set up before AddStream. On refusal it is destroyed again and the state
    // is still idle. The highest rate, 44100, fits in 16 bits.
    mStream->SetMode(SNDStream::kModeEncode);
    mStream->SetChannels(1);
    mStream->SetSampleRate(static_cast<u16>(mRate));
    mStream->SetQuality(mQuality);
    if (!mDevice->AddStream(mStream)) {
        Log::Warning(kLogSound, "Microphone streaming: the stream encoder did not open");
        DestroyStream();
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
    // Going idle first keeps later Update calls from adding samples to either destination.
    mState = State::kIdle;
    if (!recording) {
        // The stream stays until the next start or its destruction.
        if (mStream != nullptr) {
            mDevice->RemoveStream(mStream);
        }
        return;
    }
    // Held through normalizing, encoding and writing, so another thread asking for the recording
    // waits until all of that is done.
    LockGuard guard(mRecordingMutex);
    const u32 count = mRecording.GetSize() / 2;
    if (mFileName.GetTextLength() != 0 && count != 0) {
        i16* samples = reinterpret_cast<i16*>(mRecording.GetData());
        NormalizeRecording(samples, count);
        Buffer encoded;
        if (EncodeRecording(mRecording.GetData(), mRecording.GetSize(), mRate, mQuality, encoded)) {
            // The encoded bytes live in their own buffer, so the raw samples can be dropped before
            // the file is created.
            mRecording.Reset(true);
            Kernel::GetInstance()->CacheCreateFileFromBuffer(mFileName, &encoded);
        } else {
            Log::Warning(kLogSound, "Microphone recording could not be encoded");
        }
    }
    mFileName.Clear();
    mRecording.Reset(true);
}

void SNDCapture::LockCapturedData() {
    if (mStream != nullptr) {
        mStream->LockOutput();
    } else {
        mRecordingMutex.Lock();
    }
}

// Chooses the lock by mStream just as LockCapturedData does, so the stream must not be created or
// destroyed between the two calls.
void SNDCapture::UnlockCapturedData() {
    if (mStream != nullptr) {
        mStream->UnlockOutput();
    } else {
        mRecordingMutex.Unlock();
    }
}

// Takes no lock: the caller holds LockCapturedData while it uses the buffer. Streaming gives
// encoded output, recording gives raw samples.
Buffer* SNDCapture::GetCapturedData() {
    return mStream != nullptr ? &mStream->GetOutputBlock()->data : &mRecording;
}

void SNDCapture::ClearCapturedData() {
    if (mStream != nullptr) {
        // Everything now in the output block is consumed. In the other branch only the size drops
        // to 0, so a recording goes on and fills the buffer again.
        mStream->ConsumeOutput(mStream->GetOutputBlock()->data.GetSize());
    } else {
        mRecording.SetSize(0);
    }
}

// [ENCODING] -----------------------------------------------------------

void SNDCapture::NormalizeRecording(i16* samples, u32 count) {
    i32 peak = 0;
    for (u32 i = 0; i < count; ++i) {
        const i32 magnitude = std::abs(static_cast<i32>(samples[i]));
        peak = magnitude > peak ? magnitude : peak;
    }
    // Silence would divide by zero, and a full-scale peak leaves nothing to raise.
    if (peak == 0 || peak >= 32767) {
        return;
    }
    for (u32 i = 0; i < count; ++i) {
        // Scales the loudest sample to 32767: with a peak of 8000, -4000 becomes -16383.5 and is
        // cut to -16383.
        const double v = static_cast<double>(samples[i]) * 32767.0 / peak;
        samples[i] =
            v <= -32767.0 ? static_cast<i16>(-32767) : (v >= 32768.0 ? static_cast<i16>(32767) : static_cast<i16>(v));
    }
}

i32 SNDCapture::RecordingSerial() {
    // The seed is the time in whole seconds, so encodes within the same second share a serial. The
    // mask keeps the result from being negative.
    std::minstd_rand generator(static_cast<u32>(std::time(nullptr)));
    return static_cast<i32>(generator() & 0x7FFFFFFFu);
}

namespace {

// Appends the page's header, then its body; false past the output cap.
bool AppendPage(const ogg_page& page, Buffer& out) {
    // Summed in 64 bits so that the size check cannot wrap around.
    const u64 total =
        static_cast<u64>(out.GetSize()) + static_cast<u64>(page.header_len) + static_cast<u64>(page.body_len);
    return total <= SNDCapture::kMaxEncodedBytes && out.Append(static_cast<u32>(page.header_len), page.header) &&
           out.Append(static_cast<u32>(page.body_len), page.body);
}

// Appends every page ogg_stream_flush gives, so what follows starts a page.
bool WritePages(ogg_stream_state& stream, Buffer& out) {
    ogg_page page;
    while (ogg_stream_flush(&stream, &page) != 0) {
        if (!AppendPage(page, out)) {
            return false;
        }
    }
    return true;
}

}  // namespace

bool SNDCapture::EncodeRecording(const u8* bytes, u32 byteCount, u32 rate, float quality, Buffer& out) {
    out.Reset(false);
    // A trailing odd byte is dropped, since a sample takes two.
    byteCount &= ~1u;
    // Only a first guess at the output size: 1000000 bytes at quality 0.5 reserve 500000, unless
    // the cap is lower. Append can still go past the guess up to the cap.
    const double hint = static_cast<double>(byteCount) * quality;
    out.Reserve(hint < kMaxEncodedBytes ? static_cast<u32>(hint) : kMaxEncodedBytes);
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
    ogg_stream_init(&stream, RecordingSerial());

    ogg_packet header;
    ogg_packet headerComment;
    ogg_packet headerCode;
    vorbis_analysis_headerout(&dsp, &comment, &header, &headerComment, &headerCode);
    // A Vorbis decoder needs these three packets first and in this order; flushing them now makes
    // the audio start on a page of its own.
    ogg_stream_packetin(&stream, &header);
    ogg_stream_packetin(&stream, &headerComment);
    ogg_stream_packetin(&stream, &headerCode);
    bool ok = WritePages(stream, out);

    u32 done = 0;
    bool ended = false;
    bool inputEnded = false;
    while (ok && !ended) {
        if (!inputEnded) {
            const u32 n = byteCount - done < kEncodePieceBytes ? byteCount - done : kEncodePieceBytes;
            if (n == 0) {
                // Writing zero samples tells the encoder that the input is over, which lets it
                // mark the last packet as the end of the stream. It is done once, when no bytes
                // remain.
                vorbis_analysis_wrote(&dsp, 0);
                inputEnded = true;
            } else {
                const u32 samples = n / 2;
                float** buffer = vorbis_analysis_buffer(&dsp, static_cast<int>(samples));
                for (u32 i = 0; i < samples; ++i) {
                    // Joins the low byte and then the high byte, so 0x34 0x12 is 0x1234 on any
                    // machine. The factor is 1/32768: 16384 becomes 0.5.
                    const i16 v =
                        static_cast<i16>(static_cast<u16>(bytes[done + 2 * i] | (bytes[done + 2 * i + 1] << 8)));
                    buffer[0][i] = static_cast<float>(v) * 3.0517578e-05f;
                }
                vorbis_analysis_wrote(&dsp, static_cast<int>(samples));
                done += n;
            }
        }
        bool any = false;
        // One piece of input may yield no block or several, so all that are ready are drained
        // before more is fed in.
        while (ok && !ended && vorbis_analysis_blockout(&dsp, &block) == 1) {
            any = true;
            vorbis_analysis(&block, nullptr);
            vorbis_bitrate_addblock(&block);
            ogg_packet packet;
            while (ok && !ended && vorbis_bitrate_flushpacket(&dsp, &packet) != 0) {
                ogg_stream_packetin(&stream, &packet);
                ogg_page page;
                // Hands out a page only once enough data has gathered or the stream ends. The end
                // mark on a page stops all the loops, and so does a page that cannot be appended.
                while (ok && !ended && ogg_stream_pageout(&stream, &page) != 0) {
                    ok = AppendPage(page, out);
                    ended = ogg_page_eos(&page) != 0;
                }
            }
        }
        if (inputEnded && !any && !ended) {
            // The encoder has nothing more: flush what is left.
            ok = ok && WritePages(stream, out);
            ended = true;
        }
    }

    // The block is cleared before the analysis state it was made from, and the info last, since
    // the analysis state refers to it.
    ogg_stream_clear(&stream);
    vorbis_block_clear(&block);
    vorbis_dsp_clear(&dsp);
    vorbis_comment_clear(&comment);
    vorbis_info_clear(&info);
    if (!ok) {
        // A partial file is never returned: on failure the output is emptied.
        out.Reset(false);
    }
    return ok;
}

// ---- the device's hand-off of captured data

bool SNDDevice::IsStreamingCapture() const {
    const SNDCapture* capture = const_cast<SNDDevice*>(this)->GetCapture();
    return capture != nullptr && capture->IsStreaming() && capture->GetStream() != nullptr;
}

void SNDDevice::LockCaptureBuffer() {
    if (SNDCapture* capture = GetCapture()) {
        capture->LockCapturedData();
    }
}

void SNDDevice::UnlockCaptureBuffer() {
    if (SNDCapture* capture = GetCapture()) {
        capture->UnlockCapturedData();
    }
}

Buffer* SNDDevice::GetCaptureBuffer() {
    SNDCapture* capture = GetCapture();
    return capture != nullptr ? capture->GetCapturedData() : nullptr;
}

void SNDDevice::ClearCaptureBuffer() {
    if (SNDCapture* capture = GetCapture()) {
        capture->ClearCapturedData();
    }
}

u16 SNDDevice::GetCaptureRate() const {
    const SNDCapture* capture = const_cast<SNDDevice*>(this)->GetCapture();
    // Zero means there is no capture object.
    return capture != nullptr ? static_cast<u16>(capture->GetCaptureRate()) : 0;
}
