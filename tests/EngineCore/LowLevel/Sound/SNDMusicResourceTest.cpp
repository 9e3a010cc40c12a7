/*
 * Checks how a music resource is tied to the device's stream slots. Loading takes a slot,
 * reloading gives it back before taking one again, and a device shutdown clears the handle a music
 * still holds. The tests feed Ogg bytes to the loader, then compare handles, durations and memory
 * sizes. A device has to be opened before a load can succeed.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EngineCore/LowLevel/Sound/SNDMusic.h"
#include "LoopbackFixture.h"
#include "support/OggFixtures.h"

namespace {

class SNDMusicResource : public LoopbackTest {};

TEST_F(SNDMusicResource, LoadKeepsTheFileAndOpensAStream) {
    const std::vector<uint8_t> ogg = OggFixtures::MakeOggTone(22050, 1, 22050 * 3, 440.0f);
    EXPECT_EQ(LoadMusic(ogg), nullptr) << "device not initialised";
    Open(1);
    SNDMusic* music = LoadMusic(ogg);
    ASSERT_NE(music, nullptr);
    EXPECT_EQ(music->GetStreamHandle(), 1);
    EXPECT_FLOAT_EQ(music->GetDuration(), 3.0f);
    // An SNDMusic that loaded nothing gives the baseline. The loaded one must report exactly the
    // file's byte count on top, so the compressed data stays with it while it streams.
    const u32 base = SNDMusic().GetObjectMemorySize();
    EXPECT_EQ(music->GetObjectMemorySize(), base + ogg.size());
    EXPECT_EQ(music->GetStreamTime(), 0.0f);
    ASSERT_GE(mDevice->PlayMusic(music, 1.0f, 0.0f), 0);
    EXPECT_GT(music->GetStreamTime(), 0.0f) << "the queue was decoded ahead";

    SNDMusic* second = LoadMusic(ogg, "second");
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->GetStreamHandle(), 2);
    {
        // Reload reads the file again, so the bytes are served a second time. Slot 2 is taken by
        // now: a reload that opened its new stream before releasing the old one could not come
        // back with handle 1.
        MemoryOpenScope scope(std::string(ogg.begin(), ogg.end()));
        EXPECT_TRUE(music->Reload());
    }
    EXPECT_EQ(music->GetStreamHandle(), 1) << "its stream was released first";
    EXPECT_EQ(music->GetObjectMemorySize(), base + ogg.size());
    EXPECT_FLOAT_EQ(mDevice->GetMusicStreamDuration(1), 3.0f);
}

TEST_F(SNDMusicResource, RefusedStreamFreesTheCopy) {
    Open(1);
    const std::vector<uint8_t> notOgg(4096, 'x');
    // Made by hand so that the object can still be inspected after its load fails; the test then
    // releases it itself.
    SNDMusic* music = static_cast<SNDMusic*>(SNDMusic::Create());
    music->SetName(String("bad"));
    {
        MemoryOpenScope scope(std::string(notOgg.begin(), notOgg.end()));
        EXPECT_FALSE(music->Load());
    }
    EXPECT_EQ(music->GetStreamHandle(), 0);
    EXPECT_EQ(music->GetObjectMemorySize(), SNDMusic().GetObjectMemorySize());
    music->Release();
}

// A device shut down and opened again hands out its slots afresh: a music
// made before keeps no handle, so releasing it leaves the new stream in
// the same slot alone.
TEST_F(SNDMusicResource, AStreamMadeBeforeAShutdownIsGoneWithIt) {
    const std::vector<uint8_t> ogg = OggFixtures::MakeOggTone(22050, 1, 22050 * 3, 440.0f);
    Open(1);
    SNDMusic* before = LoadMusic(ogg, "before");
    ASSERT_NE(before, nullptr);
    ASSERT_EQ(before->GetStreamHandle(), 1);
    mDevice->Shutdown();
    EXPECT_EQ(before->GetStreamHandle(), 0);

    Open(1);
    // Five seconds against three: the duration found in slot 1 tells which stream lives there.
    const std::vector<uint8_t> longer = OggFixtures::MakeOggTone(22050, 1, 22050 * 5, 440.0f);
    SNDMusic* after = LoadMusic(longer, "after");
    ASSERT_NE(after, nullptr);
    ASSERT_EQ(after->GetStreamHandle(), 1) << "the same slot";
    EXPECT_EQ(before->GetStreamHandle(), 0);
    EXPECT_EQ(before->GetStreamTime(), 0.0f);
    EXPECT_EQ(mDevice->PlayMusic(before, 1.0f, 0.0f), -1) << "the old music has no stream to play";

    // The first entry is the music released by hand on the next line, so it leaves the list first.
    mMusics.erase(mMusics.begin());
    before->Release();
    EXPECT_FLOAT_EQ(mDevice->GetMusicStreamDuration(1), 5.0f) << "the new stream is still there";
    EXPECT_GE(mDevice->PlayMusic(after, 1.0f, 0.0f), 0);
}

}  // namespace
