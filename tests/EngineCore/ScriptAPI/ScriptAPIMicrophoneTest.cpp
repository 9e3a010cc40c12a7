// The microphone family on a sound device whose capture reads a fake
// back-end, with the kernel's cache callback recording what it stores.

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <vorbis/vorbisfile.h>

#include "EngineCore/HighLevel/AI/AIModelManager.h"
#include "EngineCore/HighLevel/AI/AIVariable.h"
#include "EngineCore/HighLevel/Game/Game.h"
#include "EngineCore/HighLevel/Game/GamePlayer.h"
#include "EngineCore/Kernel/Kernel.h"
#include "EngineCore/LowLevel/Core/Files/Buffer.h"
#include "EngineCore/LowLevel/Sound/SNDCapture.h"
#include "EngineCore/LowLevel/Sound/SNDDevice.h"
#include "EngineCore/ScriptAPI/ScriptAPIArguments.h"
#include "support/FakeCaptureBackend.h"
#include "support/KernelDoubles.h"
#include "support/ScriptTestHost.h"

namespace kd = kernel_doubles;
using ScriptAPI::Slot;
using Value = OVXX::AIVariable;
using Host = ScriptTestHost;

namespace {

// The capture is built on a back-end the tests can script, and both pointers stay public so that a
// test can queue blocks or refuse rates and then read the result. Members are initialised in
// declaration order, so backend must stay declared before capture, whose constructor receives the
// pointer.
class CaptureDevice : public SNDDevice {
public:
    CaptureDevice()
        : backend(MEM_NEW(kMemoryTagSounds, FakeCaptureBackend)),
          capture(MEM_NEW(kMemoryTagSounds, SNDCapture, this, backend)) {}
    ~CaptureDevice() override {
        // The capture was given this device and the back-end, so it goes while both still exist,
        // and the converter follows. The back-end is not deleted here.
        MEM_DELETE(capture);
        DestroyConverter();
    }
    bool IsInitialized() const override { return true; }
    bool IsSuspended() const override { return suspended; }
    SNDCapture* GetCapture() override { return capture; }

    // Set by a test to stand for a device that exists but can't be used: setRate is then ignored
    // and enable returns false.
    bool suspended = false;
    FakeCaptureBackend* backend;
    SNDCapture* capture;
};

// With makeNothing set, the sound device is the one service this maker overrides. The fixture's
// cast to CaptureDevice depends on that.
class CaptureMaker : public kd::Maker {
public:
    CaptureMaker() { makeNothing = true; }
    SNDDevice* MakeSoundDevice() override { return MEM_NEW(kMemoryTagSounds, CaptureDevice); }
};

struct Stored {
    std::string name;
    std::vector<u8> bytes;
};
// Global because Store is a plain function that ignores its user pointer. It outlives a test, so
// SetUp empties it.
std::vector<Stored> gStored;

// Copies the bytes out, so a test can decode them after the call without relying on how long the
// kernel's buffer lives. Returning true reports the store as successful.
bool Store(const String& name, Buffer* buffer, void*) {
    gStored.push_back({name.GetText(), std::vector<u8>(buffer->GetData(), buffer->GetData() + buffer->GetSize())});
    return true;
}

// Decoded mono samples of an Ogg Vorbis image, with its channel count and
// rate; false when libvorbisfile refuses it.
struct Decoded {
    int channels = 0;
    long rate = 0;
    std::vector<float> samples;
};
struct MemorySource {
    const std::vector<u8>* bytes;
    size_t at = 0;
};
// Follows the fread contract: the result counts whole items, and 0 means the end of the data. The
// copy is cut to what remains, so at stops at the size and the subtraction can't wrap; with 10
// bytes left, a request for 4096 items of size 1 copies 10 and returns 10. A size of 0 is answered
// before the division.
size_t ReadMemory(void* to, size_t size, size_t count, void* source) {
    MemorySource& m = *static_cast<MemorySource*>(source);
    const size_t n = std::min(size * count, m.bytes->size() - m.at);
    std::memcpy(to, m.bytes->data() + m.at, n);
    m.at += n;
    return size == 0 ? 0 : n / size;
}
// Reads the image from front to back and appends what each read yields. A stream that opens but
// breaks later still returns true with the samples read so far, so callers check the sample count
// as well.
bool Decode(const std::vector<u8>& bytes, Decoded& out) {
    MemorySource memory{&bytes};
    OggVorbis_File file;
    // Without seek and tell functions libvorbisfile treats the source as a plain stream, and
    // without a close function ov_clear leaves the memory alone.
    ov_callbacks callbacks{ReadMemory, nullptr, nullptr, nullptr};
    if (ov_open_callbacks(&memory, &file, nullptr, 0, callbacks) != 0) {
        return false;
    }
    const vorbis_info* info = ov_info(&file, -1);
    out.channels = info->channels;
    out.rate = info->rate;
    for (;;) {
        float** pcm = nullptr;
        int section = 0;
        const long n = ov_read_float(&file, &pcm, 4096, &section);
        // 0 is the end of the stream and a negative value is an error or a gap; both end the loop.
        if (n <= 0) {
            break;
        }
        // The pcm array belongs to the decoder and holds good until the next read, so its samples
        // are copied now. Channel 0 is enough for mono recordings; the channel count is checked
        // separately by the tests.
        out.samples.insert(out.samples.end(), pcm[0], pcm[0] + n);
    }
    ov_clear(&file);
    return true;
}

// Each test gets a freshly initialised kernel, with the host created after it and destroyed before
// its shutdown.
class ScriptAPIMicrophone : public testing::Test {
protected:
    void SetUp() override {
        gStored.clear();
        ScriptAPI::ClearBadArgumentReports();
        Kernel* kernel = Kernel::GetInstance();
        ASSERT_TRUE(kernel->Init(1));
        kernel->SetCacheCreateFromBufferCallback(Store, nullptr);
        // The cast is valid because the maker installed as a member, before SetUp runs, builds a
        // CaptureDevice.
        device = static_cast<CaptureDevice*>(kernel->GetSoundDevice());
        backend = device->backend;
        capture = device->capture;
        host = std::make_unique<Host>();
    }
    void TearDown() override {
        host.reset();
        // The callback is taken out before the shutdown, so nothing stored from here on reaches
        // gStored.
        Kernel::GetInstance()->SetCacheCreateFromBufferCallback(nullptr, nullptr);
        Kernel::GetInstance()->Shutdown();
    }
    // Returns the first result, or nil when the function gives none, and keeps the whole outcome
    // in last for tests that need the log.
    Value Call(Slot slot, const std::vector<Value>& arguments = {}) {
        last = host->Call(slot, arguments);
        return last.count > 0 ? last.results[0] : Value::MakeNil();
    }
    // Reads every queued block.
    void Pump() {
        // The second condition matters when capture stops with blocks still queued: nothing would
        // drain them and the loop would not end.
        while (!backend->blocks.empty() && capture->IsCapturing()) {
            capture->Update();
        }
    }

    CaptureMaker maker;
    // Declared after maker so that it is destroyed first, while the maker it points to is still
    // alive.
    kd::ScopedServiceMaker installed{&maker};
    CaptureDevice* device = nullptr;
    FakeCaptureBackend* backend = nullptr;
    SNDCapture* capture = nullptr;
    std::unique_ptr<Host> host;
    Host::CallResult last;
};

}  // namespace

TEST_F(ScriptAPIMicrophone, RatesSnapDownAndWaitForAUsableDevice) {
    struct Case {
        float rate;
        u32 kept;
    };
    // The kept rate is the highest of 5000, 8000, 11025, 22050 and 44100 that does not exceed the
    // request: 30000 gives 22050, and 44099 misses 44100 by one and also gives 22050. Requests
    // under 8000, negative ones and NaN end at 5000. The NaN row stays last because the check
    // after the loop expects 5000 to be the rate in force.
    const Case cases[] = {{30000, 22050}, {-1, 5000},    {44100, 44100},
                          {44099, 22050}, {1e9f, 44100}, {11025, 11025},
                          {8000, 8000},   {7999, 5000},  {std::numeric_limits<float>::quiet_NaN(), 5000}};
    for (const Case& c : cases) {
        Call(Slot::microphone_setRate, {Host::N(c.rate)});
        EXPECT_EQ(capture->GetCaptureRate(), c.kept) << c.rate;
    }
    device->suspended = true;
    // 44100 would be accepted on a usable device, so a rate still at 5000 shows that the call was
    // dropped.
    Call(Slot::microphone_setRate, {Host::N(44100)});
    EXPECT_EQ(capture->GetCaptureRate(), 5000u);
    EXPECT_FALSE(Call(Slot::microphone_enable, {Host::B(true)}).IsTrue());
}

TEST_F(ScriptAPIMicrophone, EnableOpensAtTheFirstRateThatWorks) {
    backend->supported = false;
    EXPECT_FALSE(Call(Slot::microphone_enable, {Host::B(true)}).IsTrue());
    EXPECT_FALSE(Call(Slot::microphone_enableSpectrumAnalyzer, {Host::B(true)}).IsTrue());
    // An unsupported back-end is refused before a single rate is tried.
    EXPECT_TRUE(backend->tried.empty());

    backend->supported = true;
    backend->openRates = {8000};
    EXPECT_TRUE(Call(Slot::microphone_enable, {Host::B(true)}).IsTrue());
    // The rate in force, 11025, is tried first, then the list from the highest down. 11025
    // therefore appears twice, and 5000 is missing because 8000 opened. The rate that opened
    // becomes the capture rate.
    EXPECT_EQ(backend->tried, (std::vector<u32>{11025, 44100, 22050, 11025, 8000}));
    EXPECT_EQ(capture->GetCaptureRate(), 8000u);
    EXPECT_TRUE(backend->started);

    EXPECT_TRUE(Call(Slot::microphone_enable, {Host::B(false)}).IsTrue());
    EXPECT_FALSE(backend->open);
    // 12345 is not a rate the capture offers, so the whole list fails and enable must return false
    // without leaving the capture running.
    backend->openRates = {12345};
    EXPECT_FALSE(Call(Slot::microphone_enable, {Host::B(true)}).IsTrue());
    EXPECT_FALSE(capture->IsCapturing());
}

TEST_F(ScriptAPIMicrophone, ActivityLevelFollowsTheLastBlock) {
    ASSERT_TRUE(Call(Slot::microphone_enable, {Host::B(true)}).IsTrue());
    // The queue function is a plain pointer, so the lambdas below can't capture anything and get
    // the back-end as an argument.
    struct Case {
        const char* what;
        void (*queue)(FakeCaptureBackend&);
        float level;
    };
    // The level is the block's peak over full scale: an amplitude of 16384 out of 32768 gives 0.5,
    // where an RMS measure would give about 0.35. Silence comes after louder blocks to show that
    // no earlier peak is held or faded out.
    const Case cases[] = {
        {"full scale", [](FakeCaptureBackend& b) { b.QueueFullScale(256); }, 1.0f},
        {"half", [](FakeCaptureBackend& b) { b.QueueSine(256, 16384, 64); }, 0.5f},
        {"silence", [](FakeCaptureBackend& b) { b.QueueSilence(256); }, 0.0f},
    };
    for (const Case& c : cases) {
        c.queue(*backend);
        Pump();
        EXPECT_NEAR(Call(Slot::microphone_getActivityLevel).ToNumber(), c.level, 1e-4f) << c.what;
    }
    // The device's frame update reads the capture too.
    backend->QueueFullScale(64);
    const float origin[3] = {0.0f, 0.0f, 0.0f};
    // No Pump here: the block has to be consumed by the device's own Update, which the empty queue
    // then proves.
    Kernel::GetInstance()->GetSoundDevice()->Update(origin, origin, origin);
    EXPECT_TRUE(backend->blocks.empty());
    EXPECT_EQ(Call(Slot::microphone_getActivityLevel).ToNumber(), 1.0f);
}

TEST_F(ScriptAPIMicrophone, LevelCountsRoundToPowersOfTwo) {
    struct Case {
        float count;
        float kept;
    };
    // Counts go to the nearest power of two, up to 256. A tie goes down: 6 lies midway between 4
    // and 8 and gives 4, 24 gives 16, while 13 is nearer to 16 than to 8. 0 and -1 give 2,
    // although 1 is kept as it is.
    const Case cases[] = {{0, 2},     {1, 1},      {6, 4},      {12, 8}, {13, 16},   {24, 16},
                          {300, 256}, {1000, 256}, {4e9f, 256}, {-1, 2}, {256, 256}, {255, 256}};
    for (const Case& c : cases) {
        Call(Slot::microphone_setSpectrumAnalyzerLevelCount, {Host::N(c.count)});
        EXPECT_EQ(Call(Slot::microphone_getSpectrumAnalyzerLevelCount).ToNumber(), c.kept) << c.count;
    }
}

TEST_F(ScriptAPIMicrophone, SpectrumLevelsAreAppendedToATable) {
    Host::Scope scope(*host);
    AIVariableArray table;
    // Three entries put in beforehand show whether the call appends or overwrites: with 16 levels
    // the count must become 19, and level n sits at index 3 + n.
    for (int i = 0; i < 3; ++i) {
        table.AddDefault()->SetNumber(static_cast<float>(i));
    }
    const Value handle = host->H(AIModelManager::kHandleTable, &table);
    // With the analyser off the call must fail and leave the table as it was.
    EXPECT_FALSE(Call(Slot::microphone_getSpectrumAnalyzerLevels, {handle}).IsTrue());
    EXPECT_EQ(table.GetCount(), 3u);

    ASSERT_TRUE(Call(Slot::microphone_enable, {Host::B(true)}).IsTrue());
    ASSERT_TRUE(Call(Slot::microphone_enableSpectrumAnalyzer, {Host::B(true)}).IsTrue());
    // Enabling an analyser that is already on succeeds again.
    EXPECT_TRUE(Call(Slot::microphone_enableSpectrumAnalyzer, {Host::B(true)}).IsTrue());
    Call(Slot::microphone_setSpectrumAnalyzerLevelCount, {Host::N(16)});
    // The first 1024 samples: a period of 16 is bin 64 of 512, in the
    // group of bins 62-92, which is level 1 of 16 (group 0 is dropped).
    backend->QueueCosine(2048, 10000, 16);
    Pump();
    EXPECT_TRUE(Call(Slot::microphone_getSpectrumAnalyzerLevels, {handle}).IsTrue());
    ASSERT_EQ(table.GetCount(), 19u);
    EXPECT_EQ(table[2].GetNumber(), 2.0f);
    for (u32 band = 0; band < 16; ++band) {
        // The tone's own level is skipped, since it can't be less than itself.
        if (band != 1) {
            EXPECT_LT(table[3 + band].GetNumber(), table[3 + 1].GetNumber()) << band;
        }
    }
    EXPECT_GT(table[3 + 1].GetNumber(), 1.0f) << "levels are not clamped";

    // Not a table: nothing appended, false.
    EXPECT_FALSE(
        Call(Slot::microphone_getSpectrumAnalyzerLevels, {host->AnyOfKind(AIModelManager::kHandleHashTable)}).IsTrue());
    EXPECT_TRUE(Call(Slot::microphone_enableSpectrumAnalyzer, {Host::B(false)}).IsTrue());
    EXPECT_FALSE(Call(Slot::microphone_getSpectrumAnalyzerLevels, {handle}).IsTrue());
    // Neither the wrong handle kind nor the disabled analyser may add an entry, so the count is
    // still 19.
    EXPECT_EQ(table.GetCount(), 19u);
    table.Clear(true);
}

TEST_F(ScriptAPIMicrophone, StreamingListOfTheCurrentUser) {
    // No current user: false, 0, nil.
    EXPECT_FALSE(Call(Slot::microphone_addUserToStreamingList, {Host::N(5)}).IsTrue());
    EXPECT_EQ(Call(Slot::microphone_getStreamingListUserCount).ToNumber(), 0.0f);
    EXPECT_EQ(Call(Slot::microphone_getStreamingListUserIDAt, {Host::N(0)}).type, Value::kTypeNil);
    EXPECT_FALSE(Call(Slot::microphone_isUserInStreamingList, {Host::N(5)}).IsTrue());

    // A player added under the game's current user id becomes the current player, which the list
    // functions need.
    GamePlayer* user = host->AddUser(host->GetGame()->GetCurrentUserId());
    ASSERT_EQ(Game::GetCurrentPlayer(host->GetGame()), user);
    EXPECT_EQ(Call(Slot::microphone_getStreamingListUserIDAt, {Host::N(0)}).type, Value::kTypeNil);
    // Cleared first so that the flag seen after the call can only come from the call.
    user->flags &= ~GamePlayer::kFlagRecipientsChanged;
    EXPECT_TRUE(Call(Slot::microphone_addUserToStreamingList, {Host::N(5)}).IsTrue());
    EXPECT_NE(user->flags & GamePlayer::kFlagRecipientsChanged, 0u);
    user->flags &= ~GamePlayer::kFlagRecipientsChanged;
    // 5.9 is cut to 5, which is already listed. The call still returns true, but the list has not
    // changed, so the flag must stay clear.
    EXPECT_TRUE(Call(Slot::microphone_addUserToStreamingList, {Host::N(5.9f)}).IsTrue());
    EXPECT_EQ(user->flags & GamePlayer::kFlagRecipientsChanged, 0u);
    Call(Slot::microphone_addUserToStreamingList, {Host::N(9)});
    Call(Slot::microphone_addUserToStreamingList, {Host::N(7)});
    EXPECT_EQ(Call(Slot::microphone_getStreamingListUserCount).ToNumber(), 3.0f);
    // A string counts as a number when blanks surround it, but "9x" does not read as 9.
    EXPECT_TRUE(Call(Slot::microphone_isUserInStreamingList, {host->S(" 9 ")}).IsTrue());
    EXPECT_FALSE(Call(Slot::microphone_isUserInStreamingList, {host->S("9x")}).IsTrue());

    Call(Slot::microphone_removeUserFromStreamingList, {Host::N(9)});
    // After 9 is removed, 5 and 7 remain at indexes 0 and 1. Index -1 reads as 0 and gives 5, and
    // index 2 is past the end and gives nil.
    EXPECT_EQ(Call(Slot::microphone_getStreamingListUserIDAt, {host->S("1")}).ToNumber(), 7.0f);
    EXPECT_EQ(Call(Slot::microphone_getStreamingListUserIDAt, {Host::N(-1)}).ToNumber(), 5.0f);
    EXPECT_EQ(Call(Slot::microphone_getStreamingListUserIDAt, {Host::N(2)}).type, Value::kTypeNil);
    Call(Slot::microphone_emptyStreamingList);
    EXPECT_EQ(Call(Slot::microphone_getStreamingListUserCount).ToNumber(), 0.0f);
}

TEST_F(ScriptAPIMicrophone, DisablingWhileRecordingStoresTheRecordingFirst) {
    ASSERT_TRUE(Call(Slot::microphone_enable, {Host::B(true)}).IsTrue());
    Call(Slot::microphone_setRecordingQuality, {Host::N(0.4f)});
    ASSERT_TRUE(Call(Slot::microphone_startRecordingAsMusic, {host->S("take")}).IsTrue());
    // One recording at a time: the second start is refused and, as the stored name shows later,
    // does not rename the first. Streaming is refused for the same reason.
    EXPECT_FALSE(Call(Slot::microphone_startRecordingAsMusic, {host->S("again")}).IsTrue());
    EXPECT_FALSE(Call(Slot::microphone_startStreaming).IsTrue());
    for (int i = 0; i < 8; ++i) {
        backend->QueueSine(1024, 4000, 25);
    }
    Pump();
    EXPECT_EQ(capture->GetRecordedSampleCount(), 8192u);

    // Recording is still running here. Disabling has to finish and store it before the capture
    // closes, or the samples would be lost.
    EXPECT_TRUE(Call(Slot::microphone_enable, {Host::B(false)}).IsTrue());
    EXPECT_FALSE(capture->IsCapturing());
    EXPECT_EQ(capture->GetState(), SNDCapture::State::kIdle);
    ASSERT_EQ(gStored.size(), 1u);
    EXPECT_EQ(gStored[0].name, "take.mus");
    Decoded decoded;
    ASSERT_TRUE(Decode(gStored[0].bytes, decoded));
    EXPECT_EQ(decoded.channels, 1);
    EXPECT_EQ(decoded.rate, 11025);
    // Vorbis is lossy, so this asks for a plausible length and loudness, not for equal samples.
    ASSERT_GT(decoded.samples.size(), 4000u);
    float peak = 0.0f;
    for (float s : decoded.samples) {
        peak = std::max(peak, std::fabs(s));
    }
    // The input peaks at 4000 of 32768, about 0.12, so a peak above 0.85 can't come from unscaled
    // samples. The margin below 1 leaves room for coding loss.
    EXPECT_GT(peak, 0.85f) << "normalised to full scale";
}

TEST_F(ScriptAPIMicrophone, RecordingAndStreamingExcludeEachOther) {
    ASSERT_TRUE(Call(Slot::microphone_enable, {Host::B(true)}).IsTrue());
    // Unsafe names never become cache files.
    for (const char* name : {"../up", "/abs", "a\\b"}) {
        EXPECT_FALSE(Call(Slot::microphone_startRecordingAsMusic, {host->S(name)}).IsTrue()) << name;
    }
    EXPECT_EQ(capture->GetState(), SNDCapture::State::kIdle);

    ASSERT_TRUE(Call(Slot::microphone_startStreaming).IsTrue());
    EXPECT_FALSE(Call(Slot::microphone_startStreaming).IsTrue());
    EXPECT_FALSE(Call(Slot::microphone_startRecordingAsMusic, {host->S("take")}).IsTrue());
    backend->QueueSine(512, 1000, 10);
    Pump();
    // Streaming has to end before the next recording can start, as the refusal above shows.
    Call(Slot::microphone_stopStreaming);
    EXPECT_EQ(capture->GetState(), SNDCapture::State::kIdle);

    // A recording with nothing captured stores nothing.
    ASSERT_TRUE(Call(Slot::microphone_startRecordingAsMusic, {Host::N(12)}).IsTrue());
    // A numeric name is turned into text before the extension is added.
    EXPECT_EQ(std::string(capture->GetRecordingName().GetText()), "12.mus");
    Call(Slot::microphone_stopRecording);
    EXPECT_TRUE(gStored.empty());
}

TEST_F(ScriptAPIMicrophone, QualityIsClampedAndNaNReported) {
    struct Case {
        float quality;
        float kept;
    };
    // NaN stays last: the quality is read straight from the capture and not through Call, so last
    // still holds the NaN call, whose log is checked after the loop.
    const Case cases[] = {{2, 1}, {-1, 0}, {0.5f, 0.5f}, {std::numeric_limits<float>::quiet_NaN(), 0}};
    for (const Case& c : cases) {
        Call(Slot::microphone_setRecordingQuality, {Host::N(c.quality)});
        EXPECT_EQ(capture->GetRecordingQuality(), c.kept) << c.quality;
    }
    EXPECT_NE(last.log.size(), 0u);
}

// Works on plain samples with no kernel or device. The suite has its own name because googletest
// does not let TEST and TEST_F share one.
TEST(ScriptAPIMicrophoneEncoding, NormalisationScalesToFullScaleOnly) {
    struct Case {
        std::vector<i16> in;
        std::vector<i16> out;
    };
    // The largest magnitude is scaled to 32767 and the rest by the same factor: for 100 and -50 it
    // is 327.67, giving 32767 and -16383.5, kept as -16383. Silence has no peak to divide by and
    // stays as it is. -32768 is already beyond 32767 in magnitude and must not be scaled down.
    const Case cases[] = {
        {{0, 0}, {0, 0}},
        {{100, -50}, {32767, -16383}},
        {{-32768, 5}, {-32768, 5}},
        {{32767, 1}, {32767, 1}},
    };
    for (const Case& c : cases) {
        std::vector<i16> samples = c.in;
        SNDCapture::NormalizeRecording(samples.data(), static_cast<u32>(samples.size()));
        EXPECT_EQ(samples, c.out);
    }
}

TEST(ScriptAPIMicrophoneEncoding, EveryCaptureRateEncodesAtBothEndsOfTheQualityRange) {
    std::vector<i16> samples(4000);
    for (size_t i = 0; i < samples.size(); ++i) {
        // The amplitude of 20000 fits a 16-bit sample, and a step of 0.3 radians makes a period of
        // about 21 samples.
        samples[i] = static_cast<i16>(std::lround(20000.0 * std::sin(static_cast<double>(i) * 0.3)));
    }
    // Five rates at two qualities make ten encodings; the trace names the pair that failed.
    for (u32 rate : {5000u, 8000u, 11025u, 22050u, 44100u}) {
        for (float quality : {0.0f, 1.0f}) {
            SCOPED_TRACE(testing::Message() << rate << " Hz, quality " << quality);
            Buffer encoded;
            ASSERT_TRUE(
                SNDCapture::EncodeRecording(samples.data(), static_cast<u32>(samples.size()), rate, quality, encoded));
            Decoded decoded;
            ASSERT_TRUE(Decode(std::vector<u8>(encoded.GetData(), encoded.GetData() + encoded.GetSize()), decoded));
            EXPECT_EQ(decoded.channels, 1);
            EXPECT_EQ(decoded.rate, static_cast<long>(rate));
            // The length must be exact: padding added to fill the codec's last block would show up
            // as more than 4000 samples.
            EXPECT_EQ(decoded.samples.size(), samples.size());
        }
    }
}
