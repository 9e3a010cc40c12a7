/*
 * Exercises the device's music streams from creation to release: which Ogg data is refused, how
 * the sixteen slots are handed out, and how decoded buffers are queued, looped, stopped and
 * failed. Most tests open the device, load a generated tone, play it, then step it frame by frame
 * and measure the rendered signal or the reported progress. Progress works as a probe into the
 * queue, since it follows the oldest queued buffer and not the exact sample being heard. Updates
 * have to keep running during playback, as they refill the queue.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <vector>

#include "EngineCore/External/OGGMemoryStream.h"
#include "EngineCore/LowLevel/Core/Base/Memory.h"
#include "LoopbackFixture.h"
#include "support/LogRecorder.h"
#include "support/OggFixtures.h"

namespace {

using audio_probe::Signal;

// Decoded bytes of an Ogg file.
u32 DecodedBytes(const std::vector<uint8_t>& ogg) {
    OGGMemoryStream stream;
    EXPECT_TRUE(stream.Open(ogg.data(), static_cast<u32>(ogg.size())));
    // The size follows from the granules in the pages, not from a decode, so a file with a patched
    // last granule reports the claimed size here and not what it holds.
    return static_cast<u32>(stream.GetPCMSize());
}

class SNDMusicStream : public LoopbackTest {};

TEST_F(SNDMusicStream, CreateRefusesWhatIsNoOggStream) {
    Open(1);
    const std::vector<uint8_t> ogg = OggFixtures::MakeOggTone(kRate, 2, kRate / 4, 1000.0f);
    std::vector<uint8_t> notVorbis = {'O', 'g', 'g', 'S', 1, 2, 3, 4, 5, 6, 7, 8};
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
    };
    const Case refused[] = {
        {"three bytes", {'O', 'g', 'g'}},
        {"no OggS", {'R', 'I', 'F', 'F', 0, 0, 0, 0}},
        {"OggS that does not open", notVorbis},
        {"cut after the headers' first page", std::vector<uint8_t>(ogg.begin(), ogg.begin() + 60)},
        {"three channels", OggFixtures::MakeOggTone(kRate, 3, kRate / 4, 1000.0f)},
    };
    for (const Case& c : refused) {
        // No slot has the handle -5, so finding it unchanged shows that a refused create leaves
        // the output alone.
        i32 handle = -5;
        EXPECT_FALSE(mDevice->CreateMusicStream(&handle, c.bytes.data(), static_cast<u32>(c.bytes.size()))) << c.what;
        EXPECT_EQ(handle, -5) << c.what;
    }
    std::vector<i32> handles;
    // Fills every slot. Handles count from 1 in order of creation, so 0 can stand for no stream.
    for (int i = 0; i < 16; ++i) {
        i32 handle = 0;
        ASSERT_TRUE(mDevice->CreateMusicStream(&handle, ogg.data(), static_cast<u32>(ogg.size())));
        handles.push_back(handle);
    }
    EXPECT_EQ(handles.front(), 1);
    EXPECT_EQ(handles.back(), 16);
    i32 handle = 0;
    EXPECT_FALSE(mDevice->CreateMusicStream(&handle, ogg.data(), static_cast<u32>(ogg.size()))) << "a 17th";
    EXPECT_NEAR(mDevice->GetMusicStreamDuration(3), 0.25f, 1e-3f);
    mDevice->ReleaseMusicStream(3);
    EXPECT_EQ(mDevice->GetMusicStreamDuration(3), 0.0f) << "released";
    // 0 and 17 lie just outside the valid range of 1 to 16, and releasing them must do nothing.
    // The create that follows gets slot 3, the one freed above.
    mDevice->ReleaseMusicStream(0);
    mDevice->ReleaseMusicStream(17);
    ASSERT_TRUE(mDevice->CreateMusicStream(&handle, ogg.data(), static_cast<u32>(ogg.size())));
    EXPECT_EQ(handle, 3) << "the freed slot is taken again";
}

TEST_F(SNDMusicStream, ToneFilesPlayAtTheirPitch) {
    Open(2);
    struct Case {
        u32 channels;
        u32 rate;
    };
    // A mono file loaded as stereo would play an octave low.
    const Case cases[] = {{2, 44100}, {1, 44100}, {1, 22050}};
    for (const Case& c : cases) {
        SNDMusic* music = LoadMusic(OggFixtures::MakeOggTone(c.rate, c.channels, c.rate * 2, 1000.0f));
        ASSERT_NE(music, nullptr);
        const i32 channel = mDevice->PlayMusic(music, 1.0f, 0.0f);
        // Each music stream has its own channel, one below its handle: handle 1 plays on channel
        // 0, handle 16 on channel 15.
        EXPECT_EQ(channel, music->GetStreamHandle() - 1);
        // These frames are thrown away, so the measurement does not include the start of playback.
        Frames(6);
        const Signal heard = Frames(30);
        EXPECT_NEAR(audio_probe::ZeroCrossingFrequency(heard), 1000.0, 2.0) << c.channels << " " << c.rate;
        // A wrong channel count or rate would move the tone by an octave. The energy at 2000 Hz
        // must therefore stay a hundred times below that at 1000 Hz.
        EXPECT_GT(audio_probe::ToneEnergy(heard, 1000.0), 100.0 * audio_probe::ToneEnergy(heard, 2000.0));
        mDevice->StopChannel(channel);
        EXPECT_FALSE(mDevice->IsChannelPlaying(channel));
    }
}

TEST_F(SNDMusicStream, BuffersFollowTheFileAndLoopWithoutAGap) {
    Open(1);
    // 100 KiB of decoded PCM: six full buffers and one of 4096 bytes.
    const std::vector<uint8_t> ogg = OggFixtures::MakeOggTone(kRate, 2, 25600, 1000.0f);
    // 25600 frames of two 16-bit samples are 102400 bytes. The exact size matters, as the progress
    // values below are all fractions of it.
    ASSERT_EQ(DecodedBytes(ogg), 102400u);
    SNDMusic* music = LoadMusic(ogg);
    ASSERT_NE(music, nullptr);
    const i32 channel = mDevice->PlayMusic(music, 1.0f, 0.0f);
    ASSERT_GE(channel, 0);
    // Nothing has been rendered yet, so the oldest queued buffer is the first one. It starts at 0
    // and holds 16384 bytes, which gives a progress of 0.16.
    EXPECT_FLOAT_EQ(mDevice->GetChannelPlaybackProgress(channel), 16384.0f / 102400.0f);
    std::set<int> seen;
    int quietFrames = 0;
    // 2 s: the file three times over.
    for (int i = 0; i < 120; ++i) {
        const Signal frame = Frames(1);
        // Multiplying by the decoded size turns the fraction back into a byte position. Rounding
        // keeps float error from putting one position into the set twice.
        seen.insert(static_cast<int>(std::lround(mDevice->GetChannelPlaybackProgress(channel) * 102400.0f)));
        quietFrames += audio_probe::RmsDb(frame) < -20.0 ? 1 : 0;
    }
    // Each step is 16384 bytes except the last, 98304 + 4096 = 102400. After it the values start
    // over from 16384: the short buffer is not topped up with the file's beginning, which would
    // shift every later position and add other values to the set.
    const std::set<int> expected = {16384, 32768, 49152, 65536, 81920, 98304, 102400};
    EXPECT_EQ(seen, expected) << "the oldest queued buffer's start plus its size";
    EXPECT_EQ(quietFrames, 0) << "no gap at the loop";
}

TEST_F(SNDMusicStream, StartFractionStopAndRelease) {
    Open(1);
    const std::vector<uint8_t> ogg = OggFixtures::MakeOggTone(kRate, 2, 25600, 1000.0f);
    SNDMusic* music = LoadMusic(ogg);
    ASSERT_NE(music, nullptr);
    // Half of 102400 is byte 51200. The first buffer queued from there ends at 67584, so progress
    // starts at 0.66.
    const i32 channel = mDevice->PlayMusic(music, 1.0f, 0.5f);
    EXPECT_FLOAT_EQ(mDevice->GetChannelPlaybackProgress(channel), (51200.0f + 16384.0f) / 102400.0f)
        << "decoding starts at half of the decoded size";
    Frames(3);
    EXPECT_TRUE(mDevice->IsChannelPlaying(channel));

    mDevice->StopChannel(channel);
    EXPECT_FALSE(mDevice->IsChannelPlaying(channel));
    EXPECT_EQ(mDevice->GetChannelPlaybackProgress(channel), 0.0f);
    EXPECT_EQ(music->GetStreamTime(), 0.0f) << "stop rewinds";
    // Updates go on after the stop. A refill that ignored it would be heard in the six frames
    // measured next.
    Frames(6);
    EXPECT_LT(audio_probe::Peak(Frames(6)), 8) << "and stays silent through updates";

    // Its queue was dropped: it plays again from the start.
    EXPECT_EQ(mDevice->PlayMusic(music, 1.0f, 0.0f), channel);
    EXPECT_FLOAT_EQ(mDevice->GetChannelPlaybackProgress(channel), 16384.0f / 102400.0f);
    EXPECT_GT(audio_probe::Peak(Frames(6)), 1000);

    const i32 handle = music->GetStreamHandle();
    // Released through the device and not through the music, so the music object still exists when
    // PlayMusic finds no stream for it.
    mDevice->ReleaseMusicStream(handle);
    EXPECT_FALSE(mDevice->IsChannelPlaying(channel)) << "release stops its channel";
    EXPECT_EQ(mDevice->PlayMusic(music, 1.0f, 0.0f), -1) << "no slot any more";
    Frames(6);
    EXPECT_LT(audio_probe::Peak(Frames(3)), 8);
}

TEST_F(SNDMusicStream, SteadyUpdatesAllocateNothing) {
    Open(2);
    SNDMusic* music = LoadMusic(OggFixtures::MakeOggTone(kRate, 2, kRate, 440.0f));
    ASSERT_NE(music, nullptr);
    ASSERT_GE(mDevice->PlayMusic(music, 1.0f, 0.0f), 0);
    // The loop renders into this one buffer instead of calling Frames, which returns a new signal
    // each time.
    std::vector<i16> out(kFrame * 2);
    // Warms up first, so that allocations made when playback starts fall before the count is
    // taken. The 120 updates that follow cover 2 s of a 1 s file, so looping is measured as well
    // as plain refilling.
    Frames(10);
    const i32 before = Memory::GetAllocationCount();
    for (int i = 0; i < 120; ++i) {
        Update();
        mDevice->RenderSamples(out.data(), kFrame);
    }
    EXPECT_EQ(Memory::GetAllocationCount(), before);
}

TEST_F(SNDMusicStream, MusicVolumeScalesTheChannel) {
    Open(1);
    SNDMusic* music = LoadMusic(OggFixtures::MakeOggTone(kRate, 1, kRate * 2, 440.0f));
    ASSERT_NE(music, nullptr);
    const i32 channel = mDevice->PlayMusic(music, 1.0f, 0.0f);
    Frames(6);
    // The level at full volume is the reference, so the check does not depend on the tone's own
    // amplitude.
    const double full = audio_probe::RmsDb(Frames(20));
    mDevice->SetMusicVolume(0.5f);
    mDevice->SetMusicChannelVolume(channel, 0.5f);
    Frames(6);
    // The two volumes multiply to 0.25, and 20 * log10(0.25) is -12.04 dB.
    EXPECT_NEAR(audio_probe::RmsDb(Frames(20)), full - 12.04, 0.5) << "0.5 x 0.5";
}

// Last granules that claim more than the file holds. The first audio
// page's granule sets where the stream starts: the file has more than one.
TEST_F(SNDMusicStream, TooLargeOnceDecodedIsRefused) {
    Open(1);
    const std::vector<uint8_t> ogg = OggFixtures::MakeOggTone(kRate, 2, kRate * 2, 1000.0f);
    ASSERT_GE(OggFixtures::PageOffsets(ogg).size(), 4u) << "two header pages, then audio";
    struct Case {
        uint64_t granule;
        u32 decodedBytes;
        bool refused;
    };
    // Stereo: 4 bytes a frame.
    const Case cases[] = {
        {(16u << 20) - 1, (64u << 20) - 4, false},
        {16u << 20, 64u << 20, true},
        {uint64_t{1} << 40, 0x7FFFFFFFu, true},
    };
    for (const Case& c : cases) {
        const std::vector<uint8_t> hostile = OggFixtures::WithLastGranule(ogg, c.granule);
        // The limit itself is refused: 16777215 frames make 64 MiB less 4 bytes and pass, one
        // frame more makes exactly 64 MiB and does not. 2^40 frames would be 2^42 bytes, which cut
        // to 32 bits is 0 and would look small; the reported size is clamped to 0x7FFFFFFF
        // instead.
        ASSERT_EQ(DecodedBytes(hostile), c.decodedBytes);
        LogRecorder log;
        i32 handle = 0;
        EXPECT_EQ(mDevice->CreateMusicStream(&handle, hostile.data(), static_cast<u32>(hostile.size())), !c.refused)
            << c.granule;
        const std::string line =
            "Music stream is too large once decoded (" + std::to_string(c.decodedBytes) + " bytes)";
        EXPECT_EQ(log.Count(line), c.refused ? 1 : 0) << c.granule;
        if (!c.refused) {
            EXPECT_EQ(handle, 1);
            mDevice->ReleaseMusicStream(handle);
        }
    }
}

// A page whose CRC is wrong is dropped: the stream has a hole there.
TEST_F(SNDMusicStream, ADecodingErrorFailsEveryRefillLoggedOnce) {
    Open(1);
    // 8 s of mono; the hole is an audio page in the middle.
    const std::vector<uint8_t> ogg = OggFixtures::MakeOggTone(kRate, 1, kRate * 8, 1000.0f);
    const size_t pages = OggFixtures::PageOffsets(ogg).size();
    ASSERT_GE(pages, 6u);
    // Skips the two header pages and takes the middle of the audio pages: with 10 pages that is
    // index 2 + 8 / 2 = 6. Damage to a header page would keep the stream from opening at all.
    const std::vector<uint8_t> holed = OggFixtures::WithPageCRCFlipped(ogg, 2 + (pages - 2) / 2);
    ASSERT_NE(holed, ogg);
    LogRecorder log;
    SNDMusic* music = LoadMusic(holed);
    ASSERT_NE(music, nullptr) << "the stream opens";
    SNDMusic* sound = LoadMusic(OggFixtures::MakeOggTone(kRate, 1, kRate, 440.0f), "sound");
    ASSERT_NE(sound, nullptr);
    const i32 channel = mDevice->PlayMusic(music, 1.0f, 0.0f);
    ASSERT_GE(channel, 0);
    EXPECT_EQ(log.Count("Music stream could not be decoded"), 1) << "met while the queue was filled";
    const float progress = mDevice->GetChannelPlaybackProgress(channel);
    EXPECT_GT(progress, 0.0f) << "what came before the hole is queued";
    EXPECT_LT(progress, 1.0f);

    Frames(6);
    EXPECT_GT(audio_probe::Peak(Frames(12)), 1000) << "it plays up to the hole";
    // The queue drains and nothing is decoded past the hole, even though
    // the data goes on, and the stream never rewinds.
    int frames = 0;
    // Ends when the queue has drained. The cap of 480 frames, the file's full 8 s, keeps the test
    // from hanging should the channel never stop.
    while (mDevice->IsChannelPlaying(channel) && frames < 60 * 8) {
        Frames(1);
        ++frames;
    }
    EXPECT_FALSE(mDevice->IsChannelPlaying(channel));
    EXPECT_LT(frames, 60 * 7) << "short of the whole file";
    EXPECT_LT(audio_probe::Peak(Frames(12)), 8);
    EXPECT_EQ(log.Count("Music stream could not be decoded"), 1) << "once for the stream";

    // Played again, it stays failed; another stream is untouched.
    mDevice->StopChannel(channel);
    // Playing a failed stream still hands out its channel. The failure shows as silence, and no
    // second line is logged.
    EXPECT_EQ(mDevice->PlayMusic(music, 1.0f, 0.0f), channel);
    Frames(6);
    EXPECT_LT(audio_probe::Peak(Frames(6)), 8);
    EXPECT_EQ(log.Count("Music stream could not be decoded"), 1);
    // This stream was opened before the failure and sits in another slot, so its clean tone shows
    // that the failed state belongs to one stream.
    const i32 other = mDevice->PlayMusic(sound, 1.0f, 0.0f);
    ASSERT_GE(other, 0);
    Frames(6);
    EXPECT_NEAR(audio_probe::ZeroCrossingFrequency(Frames(30)), 440.0, 2.0);
}

}  // namespace
