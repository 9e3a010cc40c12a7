/*
 * Checks a channel that holds at most one track per kind, by feeding it chunks built in memory and
 * reading back its state or its saved bytes. Two helpers carry the traffic: one opens a byte
 * string as a file and loads it, the other saves into an empty memory file and returns what was
 * written. Kinds are reported as bit masks, bit n for kind n. The last tests bake tracks and
 * compare them with their source, keyframe by keyframe.
 */
#include "EngineCore/HighLevel/Animation/AnimChannel.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EngineCore/LowLevel/Core/Files/File.h"
#include "support/AnimFileWriter.h"
#include "support/ByteHelpers.h"
#include "support/LogRecorder.h"
#include "support/MemoryFile.h"

namespace {

using anim_files::ChannelChunk;
using anim_files::Key;
using anim_files::TrackChunk;

bool LoadChannel(AnimChannel& channel, const std::string& bytes, u8 version = 5) {
    File file;
    return OpenMemoryFile(file, bytes) && channel.Load(file, version);
}

std::string SaveChannel(const AnimChannel& channel) {
    File file;
    OpenMemoryFile(file, "");
    EXPECT_TRUE(channel.Save(file));
    return MemoryFileBytes(file);
}

// A translation track from (first, 0, 0) to (last, 0, 0) over two keys.
std::string Moves(u32 first, u32 last) {
    // Each key's x equals its own keyframe, so a value read back tells which key it came from:
    // Moves(0, 4) evaluated at 4 gives x = 4.
    return TrackChunk(1, Key(first, {static_cast<float>(first), 0, 0}) + Key(last, {static_cast<float>(last), 0, 0}));
}

std::string Turns() {
    return TrackChunk(2, Key(0, {0, 0, 0, 1}) + Key(8, {0, 1, 0, 0}));
}

// A translation track of many different keys, sparse enough to bake.
std::string Path(u32 first, u32 step, u32 count) {
    // Key i sits at first + i * step with the value (i, i * i, -i); Path(3, 7, 5) has keys at 3,
    // 10, 17, 24 and 31.
    std::string keys;
    for (u32 i = 0; i < count; ++i) {
        const float f = static_cast<float>(i);
        keys += Key(first + i * step, {f, f * f, -f});
    }
    return TrackChunk(1, keys);
}

TEST(AnimChannel, AddTrackOfAHeldKindChangesNothing) {
    AnimChannel channel;
    ASSERT_TRUE(channel.AddTrack(2));
    const AnimTrack* rotation = channel.GetSourceTrack(2);
    ASSERT_NE(rotation, nullptr);
    EXPECT_FALSE(channel.AddTrack(2));
    EXPECT_FALSE(channel.AddTrack(16));
    EXPECT_EQ(channel.GetSourceKinds(), 0x4);
    EXPECT_EQ(channel.GetSourceTrackCount(), 1u);
    EXPECT_EQ(channel.GetSourceTrack(2), rotation);

    ASSERT_TRUE(channel.AddTrack(1));
    // Kind 1 sorts before kind 2, so the rotation track may have moved: its reference is checked
    // against a fresh lookup, not against the old pointer.
    EXPECT_EQ(channel.GetSourceTrack(2), channel.FindSourceTrack(2));
    EXPECT_EQ(channel.GetSourceTrack(1), channel.GetSourceTrackAt(0));
    channel.RemoveTrack(1);
    EXPECT_EQ(channel.GetSourceTrack(1), nullptr);
    EXPECT_EQ(channel.GetSourceKinds(), 0x4);
    channel.RemoveTrackAt(0);
    EXPECT_EQ(channel.GetSourceKinds(), 0);
    EXPECT_EQ(channel.GetSourceTrack(2), nullptr);
}

TEST(AnimChannel, EmptyChannelChunk) {
    const AnimChannel empty;
    const std::string bytes = SaveChannel(empty);
    // A little-endian size of 4, which counts only the bytes after itself, then a track count of
    // 0.
    EXPECT_EQ(UpperHex(bytes), "0400000000000000");
    AnimChannel back;
    ASSERT_TRUE(LoadChannel(back, bytes));
    EXPECT_EQ(back.GetSourceKinds(), 0);
    EXPECT_EQ(back.GetBakedKinds(), 0);
}

TEST(AnimChannel, ReferencesFollowTheirKinds) {
    AnimChannel channel;
    ASSERT_TRUE(LoadChannel(channel, ChannelChunk({{3, Moves(0, 4)}, {1, Moves(2, 6)}})));
    // Bits 1 and 3: 0x2 + 0x8. The records come in as 3, then 1, but position 0 holds kind 1
    // because tracks are kept in rising order.
    EXPECT_EQ(channel.GetSourceKinds(), 0xA);
    ASSERT_NE(channel.GetSourceTrack(1), nullptr);
    ASSERT_NE(channel.GetSourceTrack(3), nullptr);
    EXPECT_EQ(channel.GetSourceTrack(1)->GetKeyFrame(0), 2u);
    EXPECT_EQ(channel.GetSourceTrack(3)->GetKeyFrame(0), 0u);
    EXPECT_EQ(channel.GetSourceTrack(2), nullptr);
    EXPECT_EQ(channel.GetSourceKindAt(0), 1u);
}

TEST(AnimChannel, OtherKindsAreHeldAndSavedWithoutReference) {
    const std::string bytes = ChannelChunk({{0, Moves(0, 1)}, {4, Moves(0, 2)}, {15, Moves(0, 3)}});
    AnimChannel channel;
    ASSERT_TRUE(LoadChannel(channel, bytes));
    EXPECT_EQ(channel.GetSourceKinds(), 0x8011);
    // Kinds 0 and 4 lie on either side of the referenced kinds 1 to 3, so GetSourceTrack gives
    // null although the mask shows that both tracks are held.
    EXPECT_EQ(channel.GetSourceTrack(0), nullptr);
    EXPECT_EQ(channel.GetSourceTrack(4), nullptr);
    ASSERT_NE(channel.FindSourceTrack(15), nullptr);
    EXPECT_EQ(channel.FindSourceTrack(15)->GetKeyFrame(1), 3u);
    EXPECT_EQ(SaveChannel(channel), bytes);
}

TEST(AnimChannel, SkipsRecordsItCannotHold) {
    LogRecorder log;
    AnimChannel channel;
    channel.SetName(String("Hips"));
    ASSERT_TRUE(LoadChannel(channel, ChannelChunk({{16, Turns()}, {1, Moves(0, 4)}, {1, Moves(7, 9)}, {2, Turns()}})));
    EXPECT_EQ(channel.GetSourceKinds(), 0x6);
    // The first record of a repeated kind wins: its second key is at 4, where the later Moves(7,
    // 9) would give 9. Loading then goes on to kind 2, which proves that skipped records are
    // stepped over by their full length.
    EXPECT_EQ(channel.GetSourceTrack(1)->GetKeyFrame(1), 4u);
    EXPECT_EQ(channel.GetSourceTrack(2)->GetKeyCount(), 2u);
    EXPECT_EQ(log.Count("Skipped animation track of kind 16 in channel 'Hips'"), 1);
    EXPECT_EQ(log.Count("Skipped animation track of kind 1 in channel 'Hips'"), 1);
}

TEST(AnimChannel, RefusesMalformedChunks) {
    std::string hugeCount;
    // The size fits the data exactly, so the count is what has to be refused: 0x10000000 records
    // cannot fit in the 4 bytes left.
    AppendU32LE(hugeCount, 8);
    AppendU32LE(hugeCount, 0x10000000);
    AppendU32LE(hugeCount, 1);
    std::string pastTheEnd = ChannelChunk({{1, Moves(0, 4)}});
    pastTheEnd[0] = static_cast<char>(pastTheEnd[0] + 1);
    std::string badTrack = ChannelChunk({{1, TrackChunk(1, Key(0, {1, 2, 3}) + "xy")}});
    // Kind 20 would be skipped, but a skipped track has its length checked too. Three bytes are
    // cut and the chunk size is lowered by the same three, so the outer chunk fits and only the
    // inner track runs past the end.
    std::string skippedPastTheEnd = ChannelChunk({{20, Moves(0, 4)}});
    skippedPastTheEnd.resize(skippedPastTheEnd.size() - 3);
    skippedPastTheEnd[0] = static_cast<char>(skippedPastTheEnd[0] - 3);
    // The explicit length keeps the zero bytes, which would otherwise end the string: a size of 1
    // with no byte behind it.
    for (const std::string& bytes : {hugeCount, pastTheEnd, badTrack, skippedPastTheEnd, std::string("\x01\0\0\0", 4)}) {
        AnimChannel channel;
        EXPECT_FALSE(LoadChannel(channel, bytes)) << UpperHex(bytes);
    }
}

TEST(AnimChannel, CopiesPointIntoTheCopy) {
    AnimChannel source;
    source.SetName(String("Spine"));
    ASSERT_TRUE(LoadChannel(source, ChannelChunk({{1, Moves(0, 4)}, {2, Turns()}, {7, Moves(1, 2)}})));
    AnimChannel copy;
    ASSERT_TRUE(copy.CopyFrom(source));
    EXPECT_STREQ(copy.GetName().GetText(), "Spine");
    EXPECT_EQ(copy.GetSourceKinds(), source.GetSourceKinds());
    for (u32 kind : {1u, 2u}) {
        ASSERT_NE(copy.GetSourceTrack(kind), nullptr);
        EXPECT_NE(copy.GetSourceTrack(kind), source.GetSourceTrack(kind));
        EXPECT_EQ(copy.GetSourceTrack(kind), copy.FindSourceTrack(kind));
    }
    // Scaling by zero wipes the source's translations, so a track shared by both channels would
    // show x = 0 in the copy at keyframe 4.
    EXPECT_TRUE(source.ScaleTranslations(0.0f));
    Vector3 v = {};
    ASSERT_TRUE(copy.GetSourceTrack(1)->EvaluateVector3(4, v));
    EXPECT_EQ(v.x, 4.0f);
    EXPECT_EQ(SaveChannel(copy).size(), SaveChannel(source).size());
}

TEST(AnimChannel, ScaleTranslationsWithoutTranslations) {
    AnimChannel channel;
    ASSERT_TRUE(LoadChannel(channel, ChannelChunk({{2, Turns()}, {3, Moves(0, 4)}})));
    const std::string before = SaveChannel(channel);
    EXPECT_TRUE(channel.ScaleTranslations(3.0f));
    EXPECT_EQ(SaveChannel(channel), before);
}

TEST(AnimChannel, BakesDenseCopies) {
    AnimChannel channel;
    const std::string rotations = TrackChunk(2, Key(0, {0, 0, 0, 1}) + Key(8, {0, 0.7071068f, 0, 0.7071068f}) +
                                                    Key(20, {0, 1, 0, 0}));
    ASSERT_TRUE(LoadChannel(channel, ChannelChunk({{1, Path(3, 7, 5)}, {2, rotations}, {3, Moves(0, 4)}})));
    channel.Bake();
    // The scale track has two keys: left to the source.
    EXPECT_EQ(channel.GetBakedKinds(), 0x6);
    EXPECT_EQ(channel.GetBakedTrack(3), nullptr);

    const AnimTrack* source = channel.GetSourceTrack(1);
    const AnimTrack* baked = channel.GetBakedTrack(1);
    ASSERT_NE(baked, nullptr);
    EXPECT_TRUE(baked->IsDense());
    EXPECT_EQ(baked->GetFirstKeyFrame(), 3u);
    EXPECT_EQ(baked->GetLastKeyFrame(), 31u);
    // One key per keyframe from 3 to 31: 31 - 3 + 1 = 29.
    EXPECT_EQ(baked->GetKeyCount(), 29u);
    // The range runs past both ends of the track, so keyframes 0 to 2 and 32 to 40 check that the
    // baked track handles times outside its keys as the source does.
    for (u32 k = 0; k <= 40; ++k) {
        Vector3 a = {};
        Vector3 b = {};
        ASSERT_TRUE(source->EvaluateVector3(static_cast<float>(k), a));
        ASSERT_TRUE(baked->EvaluateVector3(static_cast<float>(k), b));
        EXPECT_EQ(a.x, b.x) << k;
        EXPECT_EQ(a.y, b.y) << k;
        EXPECT_EQ(a.z, b.z) << k;
    }
    const AnimTrack* turns = channel.GetBakedTrack(2);
    ASSERT_NE(turns, nullptr);
    for (u32 k = 0; k <= 20; ++k) {
        Quaternion a = {};
        Quaternion b = {};
        ASSERT_TRUE(channel.GetSourceTrack(2)->EvaluateQuaternion(static_cast<float>(k), a));
        ASSERT_TRUE(turns->EvaluateQuaternion(static_cast<float>(k), b));
        EXPECT_NEAR(a.y, b.y, 1e-5f) << k;
        EXPECT_NEAR(a.w, b.w, 1e-5f) << k;
    }
    // Baked tracks are never saved.
    AnimChannel unbaked;
    ASSERT_TRUE(LoadChannel(unbaked, ChannelChunk({{1, Path(3, 7, 5)}, {2, rotations}, {3, Moves(0, 4)}})));
    EXPECT_EQ(SaveChannel(channel), SaveChannel(unbaked));

    channel.FreeBaked();
    EXPECT_EQ(channel.GetBakedKinds(), 0);
    EXPECT_EQ(channel.GetBakedTrack(1), nullptr);
}

TEST(AnimChannel, LongTracksAreNotBaked) {
    LogRecorder log;
    AnimChannel channel;
    channel.SetName(String("Tail"));
    ASSERT_TRUE(LoadChannel(channel, ChannelChunk({{1, Path(0, 32768, 3)}, {3, Path(0, 32767, 3)}})));
    channel.Bake();
    // Kind 1 has its last key at 65536 and spans 65537 keyframes; kind 3 ends at 65534 and bakes
    // into 65535 keys.
    EXPECT_EQ(channel.GetBakedTrack(1), nullptr);
    ASSERT_NE(channel.GetBakedTrack(3), nullptr);
    EXPECT_EQ(channel.GetBakedTrack(3)->GetKeyCount(), 65535u);
    EXPECT_EQ(log.Count("Animation track of kind 1 in channel 'Tail' spans 65537 keyframes: not baked"), 1);
}

}  // namespace
