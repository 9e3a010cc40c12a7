/*
 * Loads clips from files built in memory, across the format versions, and checks what the clip
 * keeps, logs and writes back. A clip is a table of channels sorted by key, normally the CRC of
 * the channel's name. A finished load cleans up old data, sets the keyframe range and bakes, while
 * a failed one stops with the channels read so far. The fixture registers the clip class with the
 * resource factory, which loading by name needs. The last test fills the baking budget of a whole
 * clip.
 */
#include "EngineCore/HighLevel/Animation/AnimClip.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EngineCore/HighLevel/Animation/AnimBank.h"
#include "EngineCore/Kernel/Kernel.h"
#include "EngineCore/LowLevel/Core/Files/File.h"
#include "support/AnimFileWriter.h"
#include "support/ByteHelpers.h"
#include "support/LogRecorder.h"
#include "support/MemoryFile.h"
#include "support/RefusingAllocator.h"
#include "support/TempDir.h"
#include "support/TestResources.h"

namespace {

using anim_files::ChannelChunk;
using anim_files::ClipFile;
using anim_files::Key;
using anim_files::TrackChunk;

u32 Crc(const std::string& name) {
    return ZlibCrc32(TextBytes(name));
}

// A translation track: keys (first, (1, 1, 1)), three equal keys in the
// middle, then (last, (2, 2, 2)); five keys of which two are redundant.
std::string Track(u32 first, u32 last, bool narrow = false) {
    // The span last - first must be at least 4 to keep the keys apart and in order: Track(0, 4)
    // gives keys at 0, 1, 2, 3 and 4.
    const u32 mid = first + (last - first) / 2;
    std::string keys = Key(first, {1, 1, 1}, narrow);
    for (u32 k = mid - 1; k <= mid + 1; ++k) {
        keys += Key(k, {1.5f, 1.5f, 1.5f}, narrow);
    }
    keys += Key(last, {2, 2, 2}, narrow);
    return TrackChunk(1, keys);
}

std::string Channel(u32 first, u32 last, bool narrow = false) {
    return ChannelChunk({{1, Track(first, last, narrow)}});
}

// Two different keys: nothing to clean up.
std::string Plain(bool narrow = false) {
    return ChannelChunk({{1, TrackChunk(1, Key(0, {0, 0, 0}, narrow) + Key(9, {1, 2, 3}, narrow))}});
}

bool LoadClip(AnimClip& clip, const std::string& bytes) {
    File file;
    return OpenMemoryFile(file, bytes) && clip.LoadFromFile(file);
}

std::string SaveClip(const AnimClip& clip) {
    File file;
    OpenMemoryFile(file, "");
    EXPECT_TRUE(clip.SaveToFile(file));
    return MemoryFileBytes(file);
}

class AnimClipTest : public test_resources::ResourceFixture {
protected:
    void SetUp() override {
        ResourceFixture::SetUp();
        // Registration goes through the class, not through mFactory, so it would outlast the test
        // if TearDown did not clear it.
        ResourceFactory::RegisterClass(AnimClip::kType, &AnimClip::Create);
    }
    void TearDown() override {
        ResourceFactory::RegisterClass(AnimClip::kType, nullptr);
        ResourceFixture::TearDown();
    }
};

TEST_F(AnimClipTest, LoadsEveryVersion) {
    // Version 5 is the format that is written, and 6 stands for a newer one: it still loads, with
    // a warning. Versions below 4 store narrow keys, so the test data has to match.
    for (u8 version = 0; version <= 6; ++version) {
        LogRecorder log;
        const bool narrow = version < 4;
        const std::string bytes =
            ClipFile(version, {{Crc("Spine"), "Spine", Channel(5, 40, narrow)}, {Crc("Hips"), "Hips", Channel(0, 20, narrow)}});
        AnimClip clip;
        clip.SetName(String("walk"));
        ASSERT_TRUE(LoadClip(clip, bytes)) << int(version);
        ASSERT_EQ(clip.GetChannelCount(), 2u);
        // Keys in rising order whatever the file's order.
        EXPECT_EQ(clip.GetChannelKeyAt(0), std::min(Crc("Spine"), Crc("Hips")));
        // The Hips track has keys at 0, 9, 10, 11 and 20, the middle three equal. Below version 5
        // the cleanup leaves four: key 10 can go without changing the curve, while 9 and 11 hold
        // the ends of the plateau.
        const AnimChannel* hips = clip.GetChannel(Crc("Hips"));
        ASSERT_NE(hips, nullptr) << int(version);
        // Version 2 alone yields no channel names; the channels are still found by key.
        EXPECT_STREQ(hips->GetName().GetText(), version == 2 ? "" : "Hips");
        EXPECT_EQ(clip.GetFirstKeyFrame(), 0u);
        EXPECT_EQ(clip.GetLastKeyFrame(), 40u);
        // Redundant keys go below version 5, and the clip is then modified.
        EXPECT_EQ(hips->GetSourceTrack(1)->GetKeyCount(), version < 5 ? 4u : 5u) << int(version);
        EXPECT_EQ(clip.IsModified(), version < 5) << int(version);
        EXPECT_EQ(log.Count("Trying to load resource file 'walk' which has been saved in a more recent format"),
                  version > 5 ? 1 : 0);
    }
}

TEST_F(AnimClipTest, SavesKeysInOrderWithTheirNames) {
    AnimClip clip;
    // Plain tracks have nothing to clean up, so the narrow version-2 keys must come back as the
    // same keys in the wide form, with the channels sorted from 900, 7 to 7, 900 and under the
    // same tag.
    ASSERT_TRUE(LoadClip(clip, ClipFile(2, {{900, "", Plain(true)}, {7, "", Plain(true)}}, "NcI")));
    const std::string saved = SaveClip(clip);
    // A version-2 clip comes back with empty names under its keys.
    EXPECT_EQ(saved, ClipFile(5, {{7, "", Plain()}, {900, "", Plain()}}, "NcI"));

    AnimClip empty;
    ASSERT_TRUE(LoadClip(empty, ClipFile(5, {})));
    EXPECT_EQ(empty.GetChannelCount(), 0u);
    EXPECT_EQ(empty.GetFirstKeyFrame(), 0u);
    EXPECT_EQ(empty.GetLastKeyFrame(), 0u);
    EXPECT_EQ(SaveClip(empty), ClipFile(5, {}));
}

TEST_F(AnimClipTest, KeyFrameRangeSkipsEmptyTracks) {
    AnimClip clip;
    // Tracks without keys must not count as keyframe 0, which would pull the first keyframe from
    // 12 down to 0.
    const std::string noKeys = ChannelChunk({{1, TrackChunk(1, "")}, {2, TrackChunk(9, "")}});
    ASSERT_TRUE(LoadClip(clip, ClipFile(5, {{1, "a", noKeys}, {2, "b", Channel(12, 30)}})));
    EXPECT_EQ(clip.GetFirstKeyFrame(), 12u);
    EXPECT_EQ(clip.GetLastKeyFrame(), 30u);
    AnimClip none;
    ASSERT_TRUE(LoadClip(none, ClipFile(5, {{1, "a", noKeys}})));
    EXPECT_EQ(none.GetFirstKeyFrame(), 0u);
    EXPECT_EQ(none.GetLastKeyFrame(), 0u);
}

TEST_F(AnimClipTest, RepeatedKeyStopsTheLoad) {
    AnimClip clip;
    clip.SetName(String("twice"));
    LogRecorder log;
    // The second channel repeats key 0. The first one stays in the clip, but the steps that follow
    // the last channel are not reached, so the last keyframe reads 0 and not 40.
    EXPECT_FALSE(LoadClip(clip, ClipFile(1, {{0, "", Channel(5, 40, true)}, {0, "", Channel(0, 60, true)}})));
    EXPECT_EQ(clip.GetChannelCount(), 1u);
    ASSERT_NE(clip.GetChannel(0), nullptr);
    // Neither range nor bake.
    EXPECT_EQ(clip.GetLastKeyFrame(), 0u);
    EXPECT_EQ(clip.GetChannel(0)->GetBakedKinds(), 0);
    EXPECT_EQ(log.Count("Trying to load corrupted resource file 'twice'"), 1);
}

TEST_F(AnimClipTest, ClientsBake) {
    // The test relies on start mode 1, in which loading a clip bakes it; no call to bake follows.
    ASSERT_EQ(Kernel::GetInstance()->GetStartMode(), 1);
    AnimClip clip;
    ASSERT_TRUE(LoadClip(clip, ClipFile(5, {{1, "a", Channel(0, 30)}})));
    const AnimChannel* channel = clip.GetChannel(1);
    const AnimTrack* baked = channel->GetBakedTrack(1);
    ASSERT_NE(baked, nullptr);
    EXPECT_TRUE(baked->IsDense());
    for (u32 k = 0; k <= 30; ++k) {
        Vector3 a = {};
        Vector3 b = {};
        ASSERT_TRUE(channel->GetSourceTrack(1)->EvaluateVector3(static_cast<float>(k), a));
        ASSERT_TRUE(baked->EvaluateVector3(static_cast<float>(k), b));
        EXPECT_EQ(a.x, b.x) << k;
    }
    clip.FreeBakedChannels();
    EXPECT_EQ(channel->GetBakedKinds(), 0);
}

TEST_F(AnimClipTest, RefusesCorruptedFiles) {
    std::string hugeCount = test_resources::HeaderBytes("NcP", 5);
    AppendU32LE(hugeCount, 0x40000000);
    std::string longName = test_resources::HeaderBytes("NcP", 5);
    AppendU32LE(longName, 1);
    AppendU32LE(longName, 1);
    // A name length far beyond the file, with a plausible name and channel behind it, so that the
    // length is what has to be refused.
    AppendU32LE(longName, 0x7FFFFFFF);
    longName += "Hips" + Channel(0, 4);
    std::string truncated = ClipFile(5, {{1, "a", Channel(0, 4)}});
    // Two bytes short, the only channel does not load and is not counted, unlike the first channel
    // of badTrack, which is complete.
    truncated.resize(truncated.size() - 2);
    const std::string badTrack = ClipFile(5, {{1, "a", Channel(0, 4)}, {2, "b", ChannelChunk({{1, TrackChunk(1, "abc")}})}});
    struct Case {
        const char* what;
        std::string bytes;
        u32 channelsKept;
    };
    const Case cases[] = {
        {"count past the data", hugeCount, 0},
        {"name past the data", longName, 0},
        {"truncated channel", truncated, 0},
        {"bad track", badTrack, 1},
        {"no count", test_resources::HeaderBytes("NcP", 5), 0},
    };
    for (const Case& c : cases) {
        LogRecorder log;
        AnimClip clip;
        clip.SetName(String("bad"));
        EXPECT_FALSE(LoadClip(clip, c.bytes)) << c.what;
        EXPECT_EQ(clip.GetChannelCount(), c.channelsKept) << c.what;
        EXPECT_EQ(log.Count("Trying to load corrupted resource file 'bad'"), 1) << c.what;
    }
}

TEST_F(AnimClipTest, ChannelsByKeyAndName) {
    AnimClip clip;
    ASSERT_TRUE(clip.AddChannelByName(String("Hips")));
    EXPECT_NE(clip.GetChannel(Crc("Hips")), nullptr);
    EXPECT_FALSE(clip.AddChannel(Crc("Hips"), String("Other")));
    EXPECT_STREQ(clip.GetChannel(Crc("Hips"))->GetName().GetText(), "Hips");
    EXPECT_EQ(AnimClip::ChannelKeyOf(String("")), 0u);

    ASSERT_TRUE(clip.GetChannel(Crc("Hips"))->AddTrack(2));
    ASSERT_TRUE(clip.AddChannelByName(String("Neck")));
    // Positions follow the key order, so which of the two channels comes first depends on their
    // CRCs.
    u32 hips = clip.GetChannelKeyAt(0) == Crc("Hips") ? 0 : 1;
    ASSERT_TRUE(clip.RenameChannel(hips, String("Pelvis")));
    EXPECT_EQ(clip.GetChannel(Crc("Hips")), nullptr);
    const AnimChannel* pelvis = clip.GetChannel(Crc("Pelvis"));
    ASSERT_NE(pelvis, nullptr);
    EXPECT_STREQ(pelvis->GetName().GetText(), "Pelvis");
    EXPECT_NE(pelvis->GetSourceTrack(2), nullptr);
    // After the rename, position 0 holds Pelvis or Neck, and either way the key of "Neck" is
    // taken; position 2 is past the end.
    EXPECT_FALSE(clip.RenameChannel(0, String("Neck")));
    EXPECT_FALSE(clip.RenameChannel(2, String("Tail")));
    EXPECT_EQ(clip.GetChannelCount(), 2u);
}

TEST_F(AnimClipTest, ReferencesSurviveChannelMoves) {
    AnimClip clip;
    // This key is above the 200 added below, so each of them is inserted in front of it.
    ASSERT_TRUE(clip.AddChannel(0x80000000u, String("last")));
    AnimChannel* channel = clip.GetChannel(0x80000000u);
    ASSERT_TRUE(channel->AddTrack(3));
    ASSERT_TRUE(channel->AddTrack(1));
    // Every insertion below moves the channel up or grows the table.
    for (u32 key = 0; key < 200; ++key) {
        ASSERT_TRUE(clip.AddChannel(key, String("")));
    }
    // Fetched again because the insertions may have moved the channel and left the earlier pointer
    // stale.
    channel = clip.GetChannel(0x80000000u);
    EXPECT_EQ(channel->GetSourceTrack(1), channel->FindSourceTrack(1));
    EXPECT_EQ(channel->GetSourceTrack(3), channel->FindSourceTrack(3));
    EXPECT_EQ(channel->GetSourceTrack(2), nullptr);
}

TEST_F(AnimClipTest, LoadsAndSavesThroughTheFactory) {
    const std::string bytes = ClipFile(5, {{Crc("Hips"), "Hips", Channel(0, 20)}});
    WriteResource("AnimClips/run.ani", bytes);
    Resource* resource = mFactory.GetResource(AnimClip::kType, String("run"));
    ASSERT_NE(resource, nullptr);
    AnimClip* clip = dynamic_cast<AnimClip*>(resource);
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->GetLastKeyFrame(), 20u);
    EXPECT_GT(clip->GetObjectMemorySize(), 5u * 16u);
    ASSERT_TRUE(clip->Save());
    // A version-5 file is not cleaned up on load, so saving gives back its bytes, redundant keys
    // included.
    EXPECT_EQ(TempDir::Read(mDir.File("Resources/AnimClips/run.ani")), bytes);
    EXPECT_TRUE(clip->Reload());
    EXPECT_EQ(clip->GetChannelCount(), 1u);
    clip->Release();

    AnimClip missing;
    missing.SetName(String("nowhere"));
    EXPECT_FALSE(missing.Load());
}

TEST_F(AnimClipTest, CreationFailureIsLogged) {
    LogRecorder log;
    {
        // Scoped so that allocation works again before the log is read.
        RefusingAllocator refuse;
        EXPECT_EQ(AnimClip::Create(), nullptr);
        EXPECT_EQ(AnimBank::Create(), nullptr);
    }
    EXPECT_EQ(log.Count("Not enough memory to allocate anim clip"), 1);
    EXPECT_EQ(log.Count("Not enough memory to allocate anim Bank"), 1);
}

TEST_F(AnimClipTest, ClientBakeStopsAtTheWholeClipCap) {
    ASSERT_EQ(Kernel::GetInstance()->GetStartMode(), 1);
    // Tracks of the longest bakeable span: one more than the cap holds.
    const u32 span = AnimChannel::kMaxBakedKeyFrames;
    // The cap of 2097152 keys divided by the span gives 32 whole tracks, so 33 are made and the
    // last one must not fit.
    const u32 tracks = AnimClip::kMaxBakedKeys / span + 1;
    std::vector<anim_files::ChannelRecord> channels;
    for (u32 i = 0; i < tracks; ++i) {
        // Three keys, since a track of two is left to its source; the last at span - 1 makes
        // exactly span keyframes counted from 0.
        const std::string keys = Key(0, {0, 0, 0}) + Key(1, {1, 1, 1}) + Key(span - 1, {2, 2, 2});
        const std::string name = "c" + std::to_string(i);
        channels.push_back({Crc(name), name, ChannelChunk({{1, TrackChunk(1, keys)}})});
    }
    AnimClip clip;
    clip.SetName(String("hostile"));
    LogRecorder log;
    ASSERT_TRUE(LoadClip(clip, ClipFile(5, channels)));
    u32 baked = 0;
    for (u32 i = 0; i < clip.GetChannelCount(); ++i) {
        baked += clip.GetChannelAt(i)->GetBakedTrack(1) != nullptr ? 1 : 0;
    }
    EXPECT_EQ(baked, tracks - 1);
    // Channels are baked in key order, so the one left out is last in the clip, not necessarily
    // the last one built.
    EXPECT_EQ(clip.GetChannelAt(tracks - 1)->GetBakedKinds(), 0) << "the rest stays unbaked";
    EXPECT_EQ(log.Count("Animation clip 'hostile' would bake more than 2097152 keys: the rest is not baked"), 1);
}

}  // namespace
