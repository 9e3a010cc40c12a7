/*
 * Checks a keyframe track by filling it in two ways, with the typed insert calls or by loading a
 * chunk from bytes in memory, and reading it back through the evaluators, the key search and the
 * key accessors. The inserting tests set the key type first, whereas a load takes it from the
 * chunk. The two ways keep different rules: a loaded track may repeat a keyframe, while an insert
 * refuses one that is taken. Expected values are worked by hand, or by a plain scan in the search
 * test.
 */
#include "EngineCore/HighLevel/Animation/AnimTrack.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "EngineCore/LowLevel/Core/Files/File.h"
#include "EngineCore/LowLevel/Core/Math/Math.h"
#include "support/AnimFileWriter.h"
#include "support/ByteHelpers.h"
#include "support/MemoryFile.h"

namespace {

using anim_files::Key;
using anim_files::TrackChunk;

constexpr float kDegree = kPi / 180.0f;

// Loads a track chunk from bytes in memory.
bool LoadTrack(AnimTrack& track, const std::string& bytes, u8 version = 5) {
    // The file and its bytes are gone once this returns, so the tests that evaluate afterwards
    // also show that the track holds its keys itself. A version below 4 makes the load read 16-bit
    // keyframes; the default of 5 reads 32-bit ones.
    File file;
    if (!OpenMemoryFile(file, bytes)) {
        return false;
    }
    return track.Load(file, version);
}

// Keys go in one at a time in the order given, so a caller may list keyframes out of order but not
// twice. A refused insert is reported with EXPECT, since the ASSERT macros can't be used in a
// function that returns a value.
AnimTrack Vector3Track(const std::vector<std::pair<u32, Vector3>>& keys) {
    AnimTrack track;
    track.SetKeyType(AnimTrack::kKeyVector3);
    for (const auto& [keyFrame, value] : keys) {
        EXPECT_TRUE(track.InsertVector3Key(keyFrame, value));
    }
    return track;
}

Quaternion AboutY(float degrees) {
    Quaternion q;
    Quaternion::SetFromAxisAngle(q, {0.0f, 1.0f, 0.0f}, degrees * kDegree);
    return q;
}

// Compares component by component, so q and -q count as different although they are the same
// rotation. The unwrap test depends on that. A tolerance of 0 asks for exact equality.
void ExpectQuaternionNear(const Quaternion& a, const Quaternion& b, float tolerance = 1e-5f) {
    EXPECT_NEAR(a.x, b.x, tolerance);
    EXPECT_NEAR(a.y, b.y, tolerance);
    EXPECT_NEAR(a.z, b.z, tolerance);
    EXPECT_NEAR(a.w, b.w, tolerance);
}

// Values too close to zero give 0 instead of a huge quotient, on both sides of zero: 9e-7 and
// -9e-7 fall inside the cutoff.
TEST(AnimTrack, SafeInverse) {
    EXPECT_EQ(Math::SafeInverse(0.0f), 0.0f);
    EXPECT_EQ(Math::SafeInverse(9e-7f), 0.0f);
    EXPECT_EQ(Math::SafeInverse(-9e-7f), 0.0f);
    EXPECT_EQ(Math::SafeInverse(2.0f), 0.5f);
    EXPECT_EQ(Math::SafeInverse(-4.0f), -0.25f);
}

TEST(AnimTrack, EvaluatesVector3Keys) {
    // Keys 0, 5, 5 and 10: the repeated keyframe is allowed in files.
    std::string keys = Key(0, {0, 0, 0}) + Key(5, {5, 0, 0}) + Key(5, {7, 0, 0}) + Key(10, {17, 4, -2});
    AnimTrack repeated;
    ASSERT_TRUE(LoadTrack(repeated, TrackChunk(1, keys)));
    const AnimTrack two = Vector3Track({{0, {0, 0, 0}}, {10, {10, 0, 0}}});

    struct Case {
        const AnimTrack* track;
        float at;
        Vector3 expected;
    };
    // For 7.5 on the repeated track the pair is the second key at 5 and the key at 10, halfway: 7
    // + (17 - 7) * 0.5 = 12, and likewise 2 and -1. Starting from the first key at 5 would give x
    // = 11. NaN fails every ordered comparison, so its row pins down which end such a time falls
    // to.
    const Case cases[] = {
        {&two, 2.5f, {2.5f, 0, 0}},         // linear
        {&two, -3.0f, {0, 0, 0}},           // before the first key
        {&two, 0.0f, {0, 0, 0}},            // at the first key
        {&two, 10.0f, {10, 0, 0}},          // at the last key
        {&two, 1e9f, {10, 0, 0}},           // after it
        {&repeated, 2.5f, {2.5f, 0, 0}},    // between the first two
        {&repeated, 5.0f, {7, 0, 0}},       // the lower of the pair found at 5
        {&repeated, 7.5f, {12, 2, -1}},     // from the second key at 5
        {&repeated, NAN, {17, 4, -2}},      // not below the last key
    };
    for (const Case& c : cases) {
        // Starts at a value that no row expects, so an evaluator that returned true without
        // writing would be caught.
        Vector3 out = {-1, -1, -1};
        ASSERT_TRUE(c.track->EvaluateVector3(c.at, out)) << c.at;
        EXPECT_FLOAT_EQ(out.x, c.expected.x) << c.at;
        EXPECT_FLOAT_EQ(out.y, c.expected.y) << c.at;
        EXPECT_FLOAT_EQ(out.z, c.expected.z) << c.at;
    }
}

TEST(AnimTrack, SearchAgreesWithALinearScan) {
    // Irregular keyframes with repeats, below 2^24 (integer compares) and
    // above it (float compares).
    for (u32 origin : {0u, 20000000u}) {
        std::vector<u32> keyFrames;
        std::string keys;
        u32 k = origin;
        for (u32 i = 0; i < 97; ++i) {
            // The step runs through 0, 4, 8, 2, 6 and starts over, so each fifth key repeats the
            // keyframe before it. Every step is even, which keeps the keyframes near 20000000
            // exact as floats, where neighbouring floats are 2 apart.
            k += (i * 7) % 5 * 2;
            keyFrames.push_back(k);
            keys += Key(k, {static_cast<float>(i), 0, 0});
        }
        AnimTrack track;
        ASSERT_TRUE(LoadTrack(track, TrackChunk(1, keys)));
        // Steps of 0.75 keyframes (of 2 above 2^24, the float spacing there).
        const u32 steps = (k - origin + 6) * (origin == 0 ? 4 : 1) / (origin == 0 ? 3 : 2);
        for (u32 step = 0; step <= steps; ++step) {
            // The walk has to start before the first key and end after the last, which lies 384
            // past the origin. From 0, step 520 reaches -3 + 390 = 387. From 20000000, taking off
            // 3 rounds to 19999996, and 195 steps of 2 end at 20000386.
            const float at = static_cast<float>(origin) - 3.0f + static_cast<float>(step) * (origin == 0 ? 0.75f : 2.0f);
            i32 lower = 0;
            i32 upper = 0;
            ASSERT_TRUE(track.FindKeys(at, lower, upper));
            // The scan keeps the last index whose keyframe is not above the time, so of two equal
            // keyframes the later one is the lower key. It compares as floats, as the time itself
            // is a float.
            i32 expected = -1;
            for (u32 i = 0; i < keyFrames.size(); ++i) {
                if (static_cast<float>(keyFrames[i]) <= at) {
                    expected = static_cast<i32>(i);
                }
            }
            // A time exactly on the first key counts as before it: upper is 0 and lower is -1,
            // although the scan found index 0. On or after the last key it is the other way round,
            // with upper at -1.
            if (expected < 0 || at <= static_cast<float>(keyFrames.front())) {
                EXPECT_EQ(upper, 0) << at;
                EXPECT_EQ(lower, -1) << at;
            } else if (expected == static_cast<i32>(keyFrames.size()) - 1) {
                EXPECT_EQ(lower, expected) << at;
                EXPECT_EQ(upper, -1) << at;
            } else {
                EXPECT_EQ(lower, expected) << at;
                EXPECT_EQ(upper, expected + 1) << at;
            }
        }
    }
}

TEST(AnimTrack, EvaluatorsOfOtherTypes) {
    AnimTrack floats;
    floats.SetKeyType(AnimTrack::kKeyFloat);
    ASSERT_TRUE(floats.InsertFloatKey(0, 1.0f));
    ASSERT_TRUE(floats.InsertFloatKey(4, 3.0f));
    float f = 0;
    // A quarter of the way from keyframe 0 to 4: 1 + (3 - 1) * 0.25 = 1.5. The Vector4 check below
    // uses the same weight, 8 * 0.25 = 2.
    ASSERT_TRUE(floats.EvaluateFloat(1.0f, f));
    EXPECT_FLOAT_EQ(f, 1.5f);

    AnimTrack pairs;
    pairs.SetKeyType(AnimTrack::kKeyVector2);
    ASSERT_TRUE(pairs.InsertVector2Key(0, {0, 10}));
    ASSERT_TRUE(pairs.InsertVector2Key(2, {2, 20}));
    Vector2 v2 = {};
    ASSERT_TRUE(pairs.EvaluateVector2(1.0f, v2));
    EXPECT_FLOAT_EQ(v2.x, 1.0f);
    EXPECT_FLOAT_EQ(v2.y, 15.0f);

    AnimTrack fours;
    fours.SetKeyType(AnimTrack::kKeyVector4);
    ASSERT_TRUE(fours.InsertVector4Key(0, {0, 0, 0, 0}));
    ASSERT_TRUE(fours.InsertVector4Key(2, {2, 4, 6, 8}));
    Vector4 v4 = {};
    ASSERT_TRUE(fours.EvaluateVector4(0.5f, v4));
    EXPECT_FLOAT_EQ(v4.w, 2.0f);

    // Empty, unknown or another key type: false, output untouched.
    AnimTrack empty;
    empty.SetKeyType(AnimTrack::kKeyVector3);
    AnimTrack unknown;
    // An unknown type is stored without complaint but has a key size of 0, and from then on
    // inserts and evaluators return false.
    unknown.SetKeyType(9);
    EXPECT_EQ(unknown.GetKeySize(), 0);
    EXPECT_FALSE(unknown.InsertVector3Key(0, {1, 2, 3}));
    Vector3 v3 = {7, 7, 7};
    Quaternion q = {};
    i32 lower = 5;
    i32 upper = 5;
    EXPECT_FALSE(empty.EvaluateVector3(1.0f, v3));
    // Unlike the evaluators, a failing FindKeys does write its outputs: both go from 5 to -1,
    // which stands for no key.
    EXPECT_FALSE(empty.FindKeys(1.0f, lower, upper));
    EXPECT_EQ(lower, -1);
    EXPECT_EQ(upper, -1);
    EXPECT_FALSE(unknown.EvaluateVector3(1.0f, v3));
    EXPECT_FALSE(floats.EvaluateVector3(1.0f, v3));
    EXPECT_FALSE(floats.EvaluateQuaternion(1.0f, q));
    EXPECT_EQ(v3.x, 7.0f);
}

TEST(AnimTrack, EvaluatesQuaternionKeys) {
    AnimTrack track;
    track.SetKeyType(AnimTrack::kKeyQuaternion);
    ASSERT_TRUE(track.InsertQuaternionKey(0, Quaternion::Identity()));
    ASSERT_TRUE(track.InsertQuaternionKey(10, AboutY(90)));
    Quaternion q = {};
    ASSERT_TRUE(track.EvaluateQuaternion(5.0f, q));
    ExpectQuaternionNear(q, AboutY(45));
    ASSERT_TRUE(track.EvaluateQuaternion(-1.0f, q));
    // Before the first key the stored key comes back unblended, hence the tolerance of 0.
    ExpectQuaternionNear(q, Quaternion::Identity(), 0.0f);

    // q and -q are one rotation: halfway between them there is no turn.
    const Quaternion a = AboutY(60);
    AnimTrack flipped;
    flipped.SetKeyType(AnimTrack::kKeyQuaternion);
    ASSERT_TRUE(flipped.InsertQuaternionKey(0, a));
    ASSERT_TRUE(flipped.InsertQuaternionKey(10, {-a.x, -a.y, -a.z, -a.w}));
    ASSERT_TRUE(flipped.EvaluateQuaternion(5.0f, q));
    // The result has the sign of the first key. Blending the raw components with equal weights
    // would have cancelled to zero.
    ExpectQuaternionNear(q, a);

    // Equal keys take the linear weights, not a division by sin 0.
    AnimTrack same;
    same.SetKeyType(AnimTrack::kKeyQuaternion);
    ASSERT_TRUE(same.InsertQuaternionKey(0, a));
    ASSERT_TRUE(same.InsertQuaternionKey(10, a));
    ASSERT_TRUE(same.EvaluateQuaternion(3.0f, q));
    EXPECT_FALSE(std::isnan(q.w));
    ExpectQuaternionNear(q, a, 1e-6f);
}

// Marked dense, the track takes a key by its position and does not blend. Time 13.9 gives 13 - 10
// = index 3 and the value 3, where interpolation would give 3.9. Times outside 10 to 20 are held
// to the end keys, so 3.9 and -4 give 0 and 25 gives 10.
TEST(AnimTrack, DenseTracksAreIndexed) {
    AnimTrack track;
    track.SetKeyType(AnimTrack::kKeyVector3);
    for (u32 k = 10; k <= 20; ++k) {
        ASSERT_TRUE(track.InsertVector3Key(k, {static_cast<float>(k - 10), 0, 0}));
    }
    track.SetDense(10, 20);
    const std::pair<float, float> cases[] = {{3.9f, 0}, {13.9f, 3}, {25.0f, 10}, {-4.0f, 0}, {10.0f, 0}};
    for (const auto& [at, key] : cases) {
        Vector3 v = {};
        ASSERT_TRUE(track.EvaluateVector3(at, v)) << at;
        EXPECT_EQ(v.x, key) << at;
    }
}

TEST(AnimTrack, ConstantFlag) {
    struct Case {
        std::vector<std::pair<u32, Vector3>> keys;
        bool constant;
    };
    // Constant means one key, or two with equal values. No keys is not constant, and neither are
    // three equal keys, so the redundant ones have to be removed before such a track can count as
    // constant.
    const Case cases[] = {
        {{}, false},
        {{{3, {1, 2, 3}}}, true},
        {{{0, {1, 2, 3}}, {9, {1, 2, 3}}}, true},
        {{{0, {1, 2, 3}}, {9, {1, 2, 3.5f}}}, false},
        {{{0, {1, 2, 3}}, {4, {1, 2, 3}}, {9, {1, 2, 3}}}, false},
    };
    for (const Case& c : cases) {
        const AnimTrack track = Vector3Track(c.keys);
        EXPECT_EQ(track.IsConstant(), c.constant) << c.keys.size();
    }
    AnimTrack track = Vector3Track({{0, {1, 2, 3}}, {9, {4, 5, 6}}});
    // The flag has to follow removals too: one key left makes the track constant, none left makes
    // it not constant.
    track.RemoveKey(1);
    EXPECT_TRUE(track.IsConstant());
    track.RemoveKey(0);
    EXPECT_FALSE(track.IsConstant());
    EXPECT_EQ(track.GetKeyCount(), 0u);
}

TEST(AnimTrack, RemovesRedundantKeys) {
    const Vector3 a = {1, 1, 1};
    const Vector3 b = {2, 2, 2};
    struct Case {
        std::vector<Vector3> values;
        std::vector<u32> keptKeyFrames;
    };
    // A key goes when its value equals those of both neighbours; the ends of a run stay, because
    // the blend to the next value starts there. In the last row keys 2 and 5 go, and 1, 3, 4 and 6
    // remain. The first and last keys are kept even when all values are equal.
    const Case cases[] = {
        {{a, a, a, b}, {0, 2, 3}},
        {{a, a, a, a, a}, {0, 4}},
        {{a, b, a}, {0, 1, 2}},
        {{a, a}, {0, 1}},
        {{b, a, a, a, b, b, b}, {0, 1, 3, 4, 6}},
    };
    for (const Case& c : cases) {
        AnimTrack track;
        track.SetKeyType(AnimTrack::kKeyVector3);
        for (u32 i = 0; i < c.values.size(); ++i) {
            ASSERT_TRUE(track.InsertVector3Key(i, c.values[i]));
        }
        // Success does not mean that a key was removed: the rows {a, b, a} and {a, a} return true
        // with nothing dropped.
        EXPECT_TRUE(track.RemoveRedundantKeys());
        std::vector<u32> kept;
        for (u32 i = 0; i < track.GetKeyCount(); ++i) {
            kept.push_back(track.GetKeyFrame(i));
        }
        EXPECT_EQ(kept, c.keptKeyFrames);
    }
}

TEST(AnimTrack, InsertKeepsOrderAndRefusesTakenKeyFrames) {
    AnimTrack track = Vector3Track({{5, {5, 0, 0}}, {1, {1, 0, 0}}, {3, {3, 0, 0}}, {9, {9, 0, 0}}});
    ASSERT_EQ(track.GetKeyCount(), 4u);
    EXPECT_FALSE(track.InsertVector3Key(3, {0, 0, 0}));
    EXPECT_FALSE(track.InsertVector3Key(9, {0, 0, 0}));
    // Keyframe 4 is free, so these two are refused for their key type alone.
    EXPECT_FALSE(track.InsertQuaternionKey(4, Quaternion::Identity()));
    EXPECT_FALSE(track.InsertFloatKey(4, 1.0f));
    const u32 expected[] = {1, 3, 5, 9};
    ASSERT_EQ(track.GetKeyCount(), 4u);
    for (u32 i = 0; i < 4; ++i) {
        EXPECT_EQ(track.GetKeyFrame(i), expected[i]);
    }

    AnimTrack rotations;
    rotations.SetKeyType(AnimTrack::kKeyQuaternion);
    // The quaternion goes in with length 2 and reads back with length 1, so callers need not
    // normalise their keys.
    ASSERT_TRUE(rotations.InsertQuaternionKey(0, {0, 2, 0, 0}));
    Quaternion q = {};
    ASSERT_TRUE(rotations.EvaluateQuaternion(0, q));
    ExpectQuaternionNear(q, {0, 1, 0, 0}, 0.0f);
}

TEST(AnimTrack, ScaleLeavesRotationsAlone) {
    AnimTrack rotations;
    rotations.SetKeyType(AnimTrack::kKeyQuaternion);
    ASSERT_TRUE(rotations.InsertQuaternionKey(0, AboutY(30)));
    EXPECT_FALSE(rotations.Scale(2.0f));
    Quaternion q = {};
    ASSERT_TRUE(rotations.EvaluateQuaternion(0, q));
    ExpectQuaternionNear(q, AboutY(30), 1e-6f);

    AnimTrack moves = Vector3Track({{0, {1, 2, 3}}, {4, {-1, 0, 0.5f}}});
    EXPECT_TRUE(moves.Scale(2.0f));
    Vector3 v = {};
    // Only values are scaled, not times: the key (-1, 0, 0.5) becomes (-2, 0, 1) and stays at
    // keyframe 4.
    ASSERT_TRUE(moves.EvaluateVector3(4, v));
    EXPECT_EQ(v.x, -2.0f);
    EXPECT_EQ(v.z, 1.0f);
    EXPECT_EQ(moves.GetKeyFrame(1), 4u);
}

TEST(AnimTrack, UnwrapsRotationKeys) {
    AnimTrack track;
    track.SetKeyType(AnimTrack::kKeyQuaternion);
    ASSERT_TRUE(track.InsertQuaternionKey(0, AboutY(150)));
    ASSERT_TRUE(track.InsertQuaternionKey(1, AboutY(170)));
    ASSERT_TRUE(track.InsertQuaternionKey(2, AboutY(-170)));
    EXPECT_TRUE(track.UnwrapRotationKeys());
    // From 170 to -170 degrees the short way is 20 degrees onward, to 190. That is the same
    // rotation as -170, but its quaternion has the opposite sign, which is what the comparison
    // tells apart.
    Quaternion expected;
    Quaternion::SetFromEulerAngles(expected, 0.0f, 190.0f * kDegree, 0.0f);
    Quaternion q = {};
    ASSERT_TRUE(track.EvaluateQuaternion(2, q));
    ExpectQuaternionNear(q, expected);
    ASSERT_TRUE(track.EvaluateQuaternion(1, q));
    ExpectQuaternionNear(q, AboutY(170));
}

TEST(AnimTrack, SavesAndLoadsItsChunk) {
    const AnimTrack one = Vector3Track({{3, {1, 2, 3}}});
    File out;
    ASSERT_TRUE(OpenMemoryFile(out, ""));
    ASSERT_TRUE(one.Save(out));
    // Little-endian layout: chunk size 0x15 = 21, type 1, data size 0x10 = 16, then keyframe 3 and
    // the floats 1, 2 and 3. The size leaves out its own four bytes: 1 + 4 + 16 = 21.
    EXPECT_EQ(UpperHex(MemoryFileBytes(out)), "15000000011000000003000000" "0000803F0000004000004040");

    AnimTrack back;
    ASSERT_TRUE(LoadTrack(back, MemoryFileBytes(out)));
    EXPECT_EQ(back.GetKeyType(), AnimTrack::kKeyVector3);
    EXPECT_EQ(back.GetKeyFrame(0), 3u);
    EXPECT_TRUE(back.IsConstant());

    // Before version 4: 16-bit keyframes, widened on load.
    const std::string narrow =
        Key(1, {1, 2, 3}, true) + Key(300, {4, 5, 6}, true) + Key(65535, {7, 8, 9}, true);
    ASSERT_EQ(narrow.size(), 42u);
    AnimTrack old;
    ASSERT_TRUE(LoadTrack(old, TrackChunk(1, narrow), 3));
    EXPECT_EQ(old.GetKeyCount(), 3u);
    // A narrow key takes 2 + 12 = 14 bytes and a widened one 16, so 42 bytes become 48. Keyframe
    // 65535 shows that the widening is unsigned.
    EXPECT_EQ(old.GetDataSize(), 48u);
    EXPECT_EQ(old.GetKeyFrame(2), 65535u);
    Vector3 v = {};
    ASSERT_TRUE(old.EvaluateVector3(300, v));
    EXPECT_EQ(v.z, 6.0f);
}

TEST(AnimTrack, RefusesMalformedChunks) {
    const std::string two = Key(0, {1, 2, 3}) + Key(4, {4, 5, 6});
    std::string longer = TrackChunk(1, two);
    longer[0] = 60;  // chunk size past the end of the data
    std::string bigCount = TrackChunk(1, two);
    bigCount[5] = 33;  // N past the end of the chunk
    std::string shortChunk;
    AppendU32LE(shortChunk, 3);
    shortChunk += std::string("\x01\x00\x00", 3);
    struct Case {
        const char* what;
        std::string bytes;
        u8 version;
        bool ok;
        u32 keys;
    };
    // Two whole keys make 32 data bytes in a chunk of 37, so a chunk size of 60 or a count of 33
    // claims too much. Equal keyframes pass, falling ones don't. An unknown type is no error: the
    // load succeeds with no keys and skips the chunk, whatever its data size.
    const Case cases[] = {
        {"whole keys", TrackChunk(1, two), 5, true, 2},
        {"part of a key", TrackChunk(1, two.substr(0, 20)), 5, false, 0},
        {"narrow part of a key", TrackChunk(1, two.substr(0, 20)), 3, false, 0},
        {"keyframes going down", TrackChunk(1, Key(4, {1, 2, 3}) + Key(2, {1, 2, 3})), 5, false, 0},
        {"equal keyframes", TrackChunk(1, Key(4, {1, 2, 3}) + Key(4, {1, 2, 3})), 5, true, 2},
        {"chunk past the data", longer, 5, false, 0},
        {"count past the chunk", bigCount, 5, false, 0},
        {"chunk too short", shortChunk, 5, false, 0},
        {"no chunk", std::string("\x05\x00", 2), 5, false, 0},
        {"unknown type, old file", TrackChunk(7, std::string(10, '\x01')), 3, true, 0},
        {"unknown type", TrackChunk(0, std::string(7, '\x01')), 5, true, 0},
    };
    for (const Case& c : cases) {
        File file;
        // The extra bytes show that a good load stops at the end of its own chunk, so that
        // whatever follows in the file can be read next.
        ASSERT_TRUE(OpenMemoryFile(file, c.bytes + "tail"));
        AnimTrack track;
        EXPECT_EQ(track.Load(file, c.version), c.ok) << c.what;
        EXPECT_EQ(track.GetKeyCount(), c.keys) << c.what;
        if (c.ok) {
            EXPECT_EQ(file.GetPosition(), c.bytes.size()) << c.what;
        }
    }
}

TEST(AnimTrack, CopiesOwnTheirKeys) {
    AnimTrack track = Vector3Track({{0, {1, 2, 3}}, {4, {4, 5, 6}}});
    AnimTrack copy(track);
    ASSERT_EQ(copy.GetKeyCount(), 2u);
    EXPECT_NE(copy.GetKeyData(), track.GetKeyData());
    // Wiping the original's values must not reach the copy, which would happen if both shared one
    // key buffer.
    track.Scale(0.0f);
    Vector3 v = {};
    ASSERT_TRUE(copy.EvaluateVector3(4, v));
    EXPECT_EQ(v.y, 5.0f);
}

}  // namespace
