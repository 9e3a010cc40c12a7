// Recording into the kernel's cache, the recording encoder, and streaming
// the capture through an encoding stream on the converter thread.

#include <gtest/gtest.h>
#include <ogg/ogg.h>
#include <unistd.h>
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "EngineCore/Kernel/Kernel.h"
#include "EngineCore/LowLevel/Core/Base/Log.h"
#include "EngineCore/LowLevel/Core/Base/Memory.h"
#include "EngineCore/LowLevel/Sound/SNDCapture.h"
#include "EngineCore/LowLevel/Sound/SNDConverterThread.h"
#include "EngineCore/LowLevel/Sound/SNDDevice.h"
#include "EngineCore/LowLevel/Sound/SNDStream.h"
#include "support/FakeCaptureBackend.h"

namespace {

// Claims to be initialized without any sound output, so that SNDCapture can run against a fake
// backend. A test flips suspended to see how the capture behaves then.
class CapturingDevice : public SNDDevice {
public:
    // Members are initialized in the order of their declaration, so backend has to stay declared
    // above capture, which receives it.
    CapturingDevice()
        : backend(MEM_NEW(kMemoryTagSounds, FakeCaptureBackend)),
          capture(MEM_NEW(kMemoryTagSounds, SNDCapture, this, backend)) {}
    ~CapturingDevice() override {
        // The capture may still have a stream on the converter, so it goes before the converter
        // does.
        MEM_DELETE(capture);
        DestroyConverter();
    }
    bool IsInitialized() const override { return true; }
    bool IsSuspended() const override { return suspended; }
    SNDCapture* GetCapture() override { return capture; }
    bool suspended = false;
    FakeCaptureBackend* backend;
    SNDCapture* capture;
};

struct Stored {
    std::string name;
    std::vector<u8> bytes;
};
// Global because the kernel's callback is a plain function; SetUp() empties it so that tests don't
// see each other's clips.
std::vector<Stored> gStored;

// Copies the bytes, so a test can decode them later whatever becomes of the buffer.
bool Store(const String& name, Buffer* buffer, void*) {
    gStored.push_back({name.GetText(), std::vector<u8>(buffer->GetData(), buffer->GetData() + buffer->GetSize())});
    return true;
}

struct Decoded {
    int channels = 0;
    long rate = 0;
    std::string encoder;
    std::vector<float> samples;
};

struct MemorySource {
    const std::vector<u8>* bytes;
    size_t at = 0;
};

// Follows the contract of fread: the result counts items, not bytes, and 0 tells vorbisfile that
// the data has ended. The guard on size avoids a division by zero.
size_t ReadMemory(void* to, size_t size, size_t count, void* source) {
    MemorySource& m = *static_cast<MemorySource*>(source);
    // Limited to what is left: with 10 bytes in all and 8 already read, a request for 4 gives 2.
    const size_t n = std::min(size * count, m.bytes->size() - m.at);
    std::memcpy(to, m.bytes->data() + m.at, n);
    m.at += n;
    return size == 0 ? 0 : n / size;
}

// Decodes a whole file from memory and returns false when it doesn't open as Ogg Vorbis.
bool Decode(const std::vector<u8>& bytes, Decoded& out) {
    MemorySource memory{&bytes};
    OggVorbis_File file;
    // Without a seek function vorbisfile treats the source as a plain stream and reads it once
    // from front to back. The vector needs no closing either.
    ov_callbacks callbacks{ReadMemory, nullptr, nullptr, nullptr};
    if (ov_open_callbacks(&memory, &file, nullptr, 0, callbacks) != 0) {
        return false;
    }
    const vorbis_info* info = ov_info(&file, -1);
    out.channels = info->channels;
    out.rate = info->rate;
    if (const char* tag = vorbis_comment_query(ov_comment(&file, -1), "ENCODER", 0)) {
        out.encoder = tag;
    }
    for (;;) {
        float** pcm = nullptr;
        int section = 0;
        const long n = ov_read_float(&file, &pcm, 4096, &section);
        // Zero is the end and a negative value an error; both stop here, so damaged data shows up
        // as too few samples.
        if (n <= 0) {
            break;
        }
        // Takes the first channel alone, which is everything in a mono recording.
        out.samples.insert(out.samples.end(), pcm[0], pcm[0] + n);
    }
    ov_clear(&file);
    return true;
}

struct Pages {
    int count = 0;
    int serial = 0;
    bool lastEnds = false;
};

Pages ReadPages(const Buffer& encoded) {
    Pages pages;
    ogg_sync_state sync;
    ogg_sync_init(&sync);
    // The whole file goes in at once, so the loop below needs no refill and ends when no complete
    // page is left.
    char* to = ogg_sync_buffer(&sync, static_cast<long>(encoded.GetSize()));
    std::memcpy(to, encoded.GetData(), encoded.GetSize());
    ogg_sync_wrote(&sync, static_cast<long>(encoded.GetSize()));
    ogg_page page;
    while (ogg_sync_pageout(&sync, &page) == 1) {
        if (pages.count++ == 0) {
            pages.serial = ogg_page_serialno(&page);
        }
        // Overwritten on each page, so the flag of the last one remains.
        pages.lastEnds = ogg_page_eos(&page) != 0;
    }
    ogg_sync_clear(&sync);
    return pages;
}

// A sine that advances 0.3 radians a sample, about 21 samples a period or some 526 Hz at 11025 Hz.
// The amplitude has to stay within the range of i16.
std::vector<i16> Tone(u32 count, double amplitude) {
    std::vector<i16> samples(count);
    for (u32 i = 0; i < count; ++i) {
        samples[i] = static_cast<i16>(std::lround(amplitude * std::sin(i * 0.3)));
    }
    return samples;
}

// Takes a plain function pointer, so the condition can't capture anything and gets the stream as
// its argument. Gives up after 2000 sleeps of a millisecond.
bool WaitFor(bool (*done)(SNDStream*), SNDStream* stream) {
    for (int i = 0; i < 2000; ++i) {
        if (done(stream)) {
            return true;
        }
        usleep(1000);
    }
    return false;
}

class SNDCaptureRecording : public testing::Test {
protected:
    void SetUp() override {
        gStored.clear();
        // Set on the kernel singleton, so TearDown() must remove it or later recordings would
        // still arrive in gStored.
        Kernel::GetInstance()->SetCacheCreateFromBufferCallback(Store, nullptr);
        capture = device.capture;
        backend = device.backend;
        ASSERT_TRUE(capture->EnableCapture(true));
    }
    void TearDown() override { Kernel::GetInstance()->SetCacheCreateFromBufferCallback(nullptr, nullptr); }
    CapturingDevice device;
    SNDCapture* capture = nullptr;
    FakeCaptureBackend* backend = nullptr;
};

TEST_F(SNDCaptureRecording, ClipIsStoredAsOggVorbisAtTheCaptureRate) {
    capture->SetCaptureRate(22050);
    // SetUp() enabled the capture at the former rate, so it is enabled again before the recording
    // starts.
    ASSERT_TRUE(capture->EnableCapture(true));
    ASSERT_TRUE(capture->StartRecording("clip"));
    EXPECT_EQ(std::string(capture->GetRecordingName().GetText()), "clip.mus");
    EXPECT_FALSE(capture->StartStreaming());
    // Two blocks of 6000 samples and two updates make the 12000 expected below.
    backend->QueueBlock(Tone(6000, 8000));
    backend->QueueBlock(Tone(6000, 8000));
    capture->Update();
    capture->Update();
    EXPECT_EQ(capture->GetRecordedSampleCount(), 12000u);
    capture->StopRecording();
    ASSERT_EQ(gStored.size(), 1u);
    EXPECT_EQ(gStored[0].name, "clip.mus");
    Decoded decoded;
    ASSERT_TRUE(Decode(gStored[0].bytes, decoded));
    EXPECT_EQ(decoded.channels, 1);
    EXPECT_EQ(decoded.rate, 22050);
    EXPECT_EQ(decoded.encoder, "Orvex/Tovrix");
    // Vorbis works in blocks, yet the count is exact, because the position in the last Ogg page
    // tells the decoder where to cut the tail.
    EXPECT_EQ(decoded.samples.size(), 12000u);
    EXPECT_EQ(capture->GetRecordingName().GetTextLength(), 0u);
    EXPECT_EQ(capture->GetRecordedSampleCount(), 0u);
}

TEST_F(SNDCaptureRecording, WhileSuspendedNothingStopsAndStreamingRefusesRecording) {
    ASSERT_TRUE(capture->StartRecording("take"));
    device.suspended = true;
    // Ignored while the device is suspended: the recording stays active and needs another stop
    // after the resume.
    capture->StopRecording();
    EXPECT_EQ(capture->GetState(), SNDCapture::State::kRecording);
    device.suspended = false;
    capture->StopRecording();
    EXPECT_TRUE(gStored.empty()) << "nothing was captured";

    ASSERT_TRUE(capture->StartStreaming());
    // Recording and streaming exclude each other in both directions; the clip test checks the
    // opposite case. StopRecording() ends either.
    EXPECT_FALSE(capture->StartRecording("take"));
    capture->StopRecording();
}

TEST(SNDCaptureRecordingEncoder, NormalisationInDouble) {
    struct Case {
        std::vector<i16> in;
        std::vector<i16> out;
    };
    // The loudest sample is scaled to 32767 and the rest by the same factor, cut toward zero. In
    // the first case the factor is 32767 / 16384, so -8192 becomes -16383.5 and then -16383. A
    // peak already at full scale and pure silence stay unchanged.
    const Case cases[] = {
        {{16384, -8192, 1}, {32767, -16383, 1}},
        {{-32768, 5}, {-32768, 5}},
        {{0, 0}, {0, 0}},
        {{-16384, 16383}, {-32767, 32765}},
    };
    for (const Case& c : cases) {
        std::vector<i16> samples = c.in;
        SNDCapture::NormalizeRecording(samples.data(), static_cast<u32>(samples.size()));
        EXPECT_EQ(samples, c.out);
    }
}

TEST(SNDCaptureRecordingEncoder, EmptyOddAndEveryRate) {
    {
        Buffer encoded;
        // No samples and a null pointer are valid input, and the result must still be a complete
        // file that decodes to nothing.
        ASSERT_TRUE(SNDCapture::EncodeRecording(static_cast<const u8*>(nullptr), 0, 11025, 0.1f, encoded));
        const Pages pages = ReadPages(encoded);
        // The headers' pages (libogg puts the identification header on a
        // page of its own), then an end page.
        EXPECT_GE(pages.count, 3);
        EXPECT_TRUE(pages.lastEnds);
        Decoded decoded;
        ASSERT_TRUE(Decode(std::vector<u8>(encoded.GetData(), encoded.GetData() + encoded.GetSize()), decoded));
        EXPECT_TRUE(decoded.samples.empty());
    }
    {
        // 2001 bytes hold 1000 samples of two bytes and one byte over.
        std::vector<u8> bytes(2001, 0x10);
        Buffer encoded;
        ASSERT_TRUE(SNDCapture::EncodeRecording(bytes.data(), 2001, 8000, 0.5f, encoded));
        Decoded decoded;
        ASSERT_TRUE(Decode(std::vector<u8>(encoded.GetData(), encoded.GetData() + encoded.GetSize()), decoded));
        EXPECT_EQ(decoded.samples.size(), 1000u) << "the odd byte is dropped";
    }
    const std::vector<i16> samples = Tone(40000, 20000);
    // Five rates with three qualities make 15 encodings, and each has to give back all 40000
    // samples at its own rate.
    for (u32 rate : {5000u, 8000u, 11025u, 22050u, 44100u}) {
        for (float quality : {0.0f, 0.1f, 1.0f}) {
            SCOPED_TRACE(testing::Message() << rate << " Hz, quality " << quality);
            Buffer encoded;
            ASSERT_TRUE(
                SNDCapture::EncodeRecording(samples.data(), static_cast<u32>(samples.size()), rate, quality, encoded));
            Decoded decoded;
            ASSERT_TRUE(Decode(std::vector<u8>(encoded.GetData(), encoded.GetData() + encoded.GetSize()), decoded));
            EXPECT_EQ(decoded.rate, static_cast<long>(rate));
            EXPECT_EQ(decoded.samples.size(), samples.size());
        }
    }
    Buffer refused;
    // A rate of 0 is refused before anything is written to the buffer.
    EXPECT_FALSE(SNDCapture::EncodeRecording(samples.data(), 100, 0, 0.1f, refused));
    EXPECT_EQ(refused.GetSize(), 0u);
}

TEST(SNDCaptureRecordingEncoder, RecordingsInOneSecondShareASerial) {
    const std::vector<i16> samples = Tone(1000, 1000);
    for (int attempt = 0; attempt < 3; ++attempt) {
        // The serial follows the clock in whole seconds, so the comparison holds only if both
        // encodings and the serial fall into one second. When the clock has moved on, the attempt
        // is thrown away and repeated, at most three times in all.
        const std::time_t before = std::time(nullptr);
        Buffer first;
        Buffer second;
        ASSERT_TRUE(SNDCapture::EncodeRecording(samples.data(), 1000, 11025, 0.1f, first));
        ASSERT_TRUE(SNDCapture::EncodeRecording(samples.data(), 1000, 11025, 0.1f, second));
        const i32 serial = SNDCapture::RecordingSerial();
        if (std::time(nullptr) != before) {
            continue;  // crossed a second
        }
        EXPECT_EQ(ReadPages(first).serial, ReadPages(second).serial);
        EXPECT_EQ(ReadPages(first).serial, serial);
        return;
    }
    FAIL() << "the clock kept crossing seconds";
}

TEST_F(SNDCaptureRecording, StreamingFeedsTheEncoderAndHandsOnItsBytes) {
    ASSERT_TRUE(capture->StartStreaming());
    SNDStream* stream = capture->GetStream();
    ASSERT_NE(stream, nullptr);
    ASSERT_NE(device.GetConverter(), nullptr);
    EXPECT_TRUE(device.GetConverter()->HasStream(stream));
    EXPECT_EQ(stream->GetChannels(), 1);
    // This test sets no rate, so the stream runs at the capture's default.
    EXPECT_EQ(stream->GetSampleRate(), 11025);
    EXPECT_TRUE(device.IsStreamingCapture());

    backend->QueueBlock(Tone(4096, 8000));
    capture->Update();
    // The update merely hands over the samples; encoding happens on the converter thread, so the
    // test has to wait. The output block is read under its lock because that thread writes to it.
    ASSERT_TRUE(WaitFor(
        [](SNDStream* s) {
            s->LockOutput();
            const bool encoded = s->GetOutputBlock()->data.GetSize() != 0;
            s->UnlockOutput();
            return encoded;
        },
        stream));
    device.LockCaptureBuffer();
    Buffer* bytes = device.GetCaptureBuffer();
    ASSERT_NE(bytes, nullptr);
    ASSERT_GT(bytes->GetSize(), 4u);
    EXPECT_EQ(bytes->GetData()[0], 'U');
    EXPECT_EQ(device.GetCaptureFormat(), 1);
    EXPECT_EQ(device.GetCaptureRate(), 11025);
    // Empties the buffer in place, so bytes stays valid. The lock is held until the size has been
    // read, or new data could arrive in between.
    device.ClearCaptureBuffer();
    EXPECT_EQ(bytes->GetSize(), 0u);
    device.UnlockCaptureBuffer();

    capture->StopRecording();
    EXPECT_FALSE(device.IsStreamingCapture());
    // Stopping takes the stream off the converter but keeps the object. The next start may replace
    // it, so the test then asks for GetStream() again instead of using the old pointer.
    EXPECT_FALSE(device.GetConverter()->HasStream(stream));
    EXPECT_EQ(capture->GetStream(), stream) << "kept until the next start";
    EXPECT_EQ(stream->GetClock(), 0.0) << "reset";
    ASSERT_TRUE(capture->StartStreaming());
    EXPECT_NE(capture->GetStream(), nullptr);
    EXPECT_TRUE(device.GetConverter()->HasStream(capture->GetStream()));
    capture->StopRecording();
    capture->DestroyStream();
    EXPECT_EQ(capture->GetStream(), nullptr);
}

// Global because the warning hook is a function without captures.
int gWarnings = 0;

TEST_F(SNDCaptureRecording, RecordedSamplesStopAt64MiBWithOneWarning) {
    ASSERT_TRUE(capture->StartRecording("long"));
    const std::vector<i16> block(SNDCapture::kBufferSamples, 300);
    gWarnings = 0;
    Log::SetWarningHook([](u32, const char*) { ++gWarnings; });
    // Each sample has two bytes, hence the factor. The three extra blocks go past the limit, and
    // they must be dropped with a single warning between them.
    const u32 blocks = SNDCapture::kMaxRecordedBytes / (SNDCapture::kBufferSamples * 2) + 3;
    for (u32 i = 0; i < blocks; ++i) {
        backend->QueueBlock(block);
        capture->Update();
    }
    // Removed before the checks, so later warnings from elsewhere aren't counted.
    Log::SetWarningHook(nullptr);
    // The limit is in bytes and the count in samples: 64 MiB are 33554432 samples.
    EXPECT_EQ(capture->GetRecordedSampleCount(), SNDCapture::kMaxRecordedBytes / 2);
    EXPECT_EQ(gWarnings, 1);
}

}  // namespace
