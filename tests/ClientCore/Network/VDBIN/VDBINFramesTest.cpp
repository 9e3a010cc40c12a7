/*
 * Feeds hand-built byte buffers straight to ParseFrames on a connection adopted with socket -1 and
 * compares what lands in the system, call and stream buffers, in the peer's outgoing queue and in
 * the returned byte count. The fixture sets up the users first, then the two connections, then the
 * route to user 9, since routing and delivery depend on all three. The tests cover dispatch by
 * frame kind, long runs of small frames, length limits that close a connection, and the cap on
 * accepted connections.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "VDBINTestGame.h"
#include "support/ByteHelpers.h"
#include "support/LogRecorder.h"

namespace {

using vdbin_test::Bytes;
using vdbin_test::Call;
using vdbin_test::Frame;
using vdbin_test::Join;
using Bytes_t = std::vector<u8>;

constexpr u32 kSceneA = 0xA0A0A0A0u;

// The connection under test R (accepted) and a broadcast peer P (accepted,
// routed to remote user 9) in a game with local users 1 (scene A) and 2.
class VDBINFrames : public ::testing::Test {
protected:
    // A failed ASSERT here makes gtest skip the test body, so the tests can use both pointers
    // without checking them again.
    void SetUp() override {
        side.SetUsers({1, 2}, {9});
        // Only user 1 gets this key, which is what lets the scene cases tell users 1 and 2 apart.
        side.game->GetPlayer(1)->SetSceneKey(kSceneA);
        received = side.vdbin.AdoptSocket(-1);
        peer = side.vdbin.AdoptSocket(-1);
        ASSERT_NE(received, nullptr);
        ASSERT_NE(peer, nullptr);
        side.vdbin.SetMessageRoute(peer, 9);
    }

    vdbin_test::Side side;
    VDBINRequest* received = nullptr;
    VDBINRequest* peer = nullptr;
};

// Builds the copy of a broadcast call that a local user is expected to receive: byte 2 becomes 17
// and the four bytes from offset 3 hold the user, little endian. The argument is taken by value,
// so the caller's call stays as it was sent.
Bytes_t Readdressed(Bytes_t call, u32 user) {
    call[2] = 17;
    WriteU32LE(call.data() + 3, user);
    return call;
}

TEST_F(VDBINFrames, ParseFramesConsumesRoutesAndForwards) {
    // A frame is a 17-byte header followed by its payload, with the payload length at offset 5.
    // This one has no payload, so it is complete at 17 bytes; sysLong takes 17 + 4 = 21.
    const Bytes_t sys = Frame("QRN7", 'S', 1, 256, {});
    const Bytes_t sysLong = Frame("QRN7", 'T', 2, 16, {1, 2, 3, 4});
    const Bytes_t oldTag = Frame("QRL7", 'Y', 3, 512, {});
    const Bytes_t stream = Frame("QRN7", 'N', 9, 0, {4, 0, 0, 0, 0x44, 0xAC, 0x10, 0, 9, 9, 9, 9});
    const Bytes_t call = Call(34, 0, "hello");
    const Bytes_t forLocal = Frame("QRN7", 'M', 9, 1, call);
    const Bytes_t forRemote = Frame("QRN7", 'M', 1, 9, call);
    const Bytes_t forUnknown = Frame("QRN7", 'M', 1, 77, call);
    const Bytes_t toScene = Frame("QRN7", 'B', 9, kSceneA, call);
    const Bytes_t toAll = Frame("QRN7", 'C', 9, 0, call);
    Bytes_t forwardedScene = toScene;
    // A host rewrites this header word when it passes a broadcast on, while a call sent to one
    // user, like forRemote, is forwarded byte for byte.
    WriteU32LE(forwardedScene.data() + 13, 9);  // word: the peer's first routed user
    Bytes_t forwardedAll = toAll;
    WriteU32LE(forwardedAll.data() + 13, 9);
    // Ends in the first three bytes of a tag, so a partial match must not hide the real tag that
    // follows.
    const Bytes_t garbage = TextBytes("xx garbage QRN");

    // The last four fields are the exact expected contents of the outputs; an empty one means
    // nothing may arrive there. A frame that is dropped still counts as consumed, otherwise it
    // would be parsed again on the next receive.
    struct Case {
        const char* name;
        bool hosting;
        u8 serverLevel;
        Bytes_t bytes;
        u32 consumed;
        Bytes_t system;
        Bytes_t calls;
        Bytes_t streams;
        Bytes_t forwarded;
    };
    // At level 1 a scene call reaches both local users whatever their scene; at level 2 it reaches
    // only those whose key matches, so kSceneA selects user 1 and scene 5 selects nobody. An all
    // call ignores scenes at either level. The wrong-size case appends one byte to the call, so
    // the frame is consumed whole but the call is not delivered.
    const Case cases[] = {
        {"garbage, a frame, 10 bytes of another",
         false,
         0,
         Join({garbage, sysLong, Bytes_t(sys.begin(), sys.begin() + 10)}),
         static_cast<u32>(garbage.size() + sysLong.size()),
         sysLong,
         {},
         {},
         {}},
        {"16 bytes after a tag", false, 0, Bytes_t(sysLong.begin(), sysLong.begin() + 16), 0, {}, {}, {}, {}},
        {"length 0 is complete after 17 bytes", false, 0, sys, 17, sys, {}, {}, {}},
        {"old tag before own tag",
         false,
         0,
         Join({oldTag, sys}),
         static_cast<u32>(oldTag.size() + sys.size()),
         sys,
         {},
         {},
         {}},
        {"only old tags",
         false,
         0,
         Join({oldTag, oldTag}),
         static_cast<u32>(2 * oldTag.size()),
         Join({oldTag, oldTag}),
         {},
         {},
         {}},
        {"stream", false, 0, stream, static_cast<u32>(stream.size()), {}, {}, stream, {}},
        {"call for local 1", false, 0, forLocal, static_cast<u32>(forLocal.size()), {}, call, {}, {}},
        {"call for local 1 while hosting", true, 0, forLocal, static_cast<u32>(forLocal.size()), {}, call, {}, {}},
        {"call for routed 9 while hosting",
         true,
         0,
         forRemote,
         static_cast<u32>(forRemote.size()),
         {},
         {},
         {},
         forRemote},
        {"call for 9 as a client", false, 0, forRemote, static_cast<u32>(forRemote.size()), {}, {}, {}, {}},
        {"call for unknown 77 while hosting", true, 0, forUnknown, static_cast<u32>(forUnknown.size()), {}, {}, {}, {}},
        {"scene call, level 1",
         false,
         1,
         toScene,
         static_cast<u32>(toScene.size()),
         {},
         Join({Readdressed(call, 1), Readdressed(call, 2)}),
         {},
         {}},
        {"scene call, level 2", false, 2, toScene, static_cast<u32>(toScene.size()), {}, Readdressed(call, 1), {}, {}},
        {"scene call, other scene at level 2",
         false,
         2,
         Frame("QRN7", 'B', 9, 5, call),
         static_cast<u32>(toScene.size()),
         {},
         {},
         {},
         {}},
        {"scene call while hosting",
         true,
         2,
         toScene,
         static_cast<u32>(toScene.size()),
         {},
         Readdressed(call, 1),
         {},
         forwardedScene},
        {"all call at level 2",
         false,
         2,
         toAll,
         static_cast<u32>(toAll.size()),
         {},
         Join({Readdressed(call, 1), Readdressed(call, 2)}),
         {},
         {}},
        {"all call while hosting",
         true,
         2,
         toAll,
         static_cast<u32>(toAll.size()),
         {},
         Join({Readdressed(call, 1), Readdressed(call, 2)}),
         {},
         forwardedAll},
        {"scene call with a wrong size field",
         false,
         1,
         Frame("QRN7", 'B', 9, 0, Join({call, {0}})),
         static_cast<u32>(toScene.size() + 1),
         {},
         {},
         {},
         {}},
        {"unknown kind skipped",
         false,
         0,
         Join({Frame("QRN7", 'Q', 1, 1, {1, 2}), sys}),
         static_cast<u32>(19 + sys.size()),
         sys,
         {},
         {},
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        side.vdbin.SetHosting(c.hosting);
        // The same connection serves all the cases, so its level has to be set again for each one.
        received->SetPeerLevels(c.serverLevel, 0);
        Buffer in;
        Buffer calls;
        Buffer system;
        Buffer streams;
        ASSERT_TRUE(FillBuffer(&in, c.bytes));
        EXPECT_EQ(received->ParseFrames(&in, &calls, &system, &streams), c.consumed);
        EXPECT_EQ(UpperHex(system), UpperHex(c.system));
        EXPECT_EQ(UpperHex(calls), UpperHex(c.calls));
        EXPECT_EQ(UpperHex(streams), UpperHex(c.streams));
        EXPECT_EQ(UpperHex(peer->GetOutMessages()), UpperHex(c.forwarded));
        // Nothing may go back to the connection the frame came from, even when hosting.
        EXPECT_EQ(UpperHex(received->GetOutMessages()), "");
        EXPECT_FALSE(received->IsClosing());
        // The forwarded copy keeps the payload as it arrived.
        if (!c.forwarded.empty()) {
            // Offset 19 is payload byte 2, the byte that becomes 17 in the copies for local users,
            // so a rewrite leaking into the forwarded frame would show here.
            EXPECT_EQ(peer->GetOutMessages().GetData()[17 + 2], c.forwarded[19]);
        }
        // A new peer starts with an empty outgoing queue, so one case's forwarded bytes can't
        // count in the next. The route belongs to the connection and must be set again.
        side.vdbin.RemoveConnection(peer);
        MEM_DELETE(peer);
        peer = side.vdbin.AdoptSocket(-1);
        ASSERT_NE(peer, nullptr);
        side.vdbin.SetMessageRoute(peer, 9);
    }
    side.vdbin.SetHosting(false);
}

// Thousands of small frames in one receive: each tag's place is kept from
// frame to frame, and the answer is the one frame by frame would give (an
// own tag found further on still wins over old tags before it).
TEST_F(VDBINFrames, ManySmallFramesParseAsFrameByFrame) {
    // At 19 bytes a frame this gives 76,000 bytes, more than the 64 KiB allowed without a tag, so
    // that limit must not apply to input that does hold tags.
    constexpr u32 kCount = 4000;
    auto many = [](const char* tag, char kind, const Bytes_t& between) {
        Bytes_t out;
        for (u32 i = 0; i < kCount; ++i) {
            // The payload is the frame's index in two bytes, for example 300 gives 44 and 1, so a
            // lost or reordered frame changes the result.
            const Bytes_t frame = Frame(tag, kind, i, i * 7, {static_cast<u8>(i), static_cast<u8>(i >> 8)});
            out.insert(out.end(), frame.begin(), frame.end());
            out.insert(out.end(), between.begin(), between.end());
        }
        return out;
    };
    const Bytes_t own = many("QRN7", 'S', {});
    const Bytes_t old = many("QRL7", 'Y', {});
    const Bytes_t noisy = many("QRN7", 'T', TextBytes("QR7Q"));
    const Bytes_t last = Frame("QRN7", 'S', 5, 6, {1, 2, 3});
    struct Case {
        const char* name;
        Bytes_t bytes;
        Bytes_t system;
    };
    const Case cases[] = {
        {"own tags", own, own},
        {"old tags only", old, old},
        {"old tags, then one own tag", Join({old, last}), last},
        {"own tags with tag-like bytes between", noisy, many("QRN7", 'T', {})},
        {"own tags, then old ones", Join({own, old}), Join({own, old})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Buffer in;
        Buffer calls;
        Buffer system;
        Buffer streams;
        ASSERT_TRUE(FillBuffer(&in, c.bytes));
        // Bytes between frames are consumed along with the next frame. The noisy input ends with
        // four such bytes and no frame after them, so they stay: 4000 * 23 - 4 = 91,996.
        EXPECT_EQ(received->ParseFrames(&in, &calls, &system, &streams),
                  static_cast<u32>(c.bytes.size() - (c.bytes == noisy ? 4 : 0)));
        // Comparing inside EXPECT_TRUE keeps a failure from printing tens of thousands of bytes.
        EXPECT_TRUE(Bytes(system) == c.system);
        EXPECT_EQ(calls.GetSize() + streams.GetSize(), 0u);
        EXPECT_FALSE(received->IsClosing());
    }
}

TEST_F(VDBINFrames, HostileLengthsDropTheConnection) {
    struct Case {
        const char* name;
        Bytes_t bytes;
        bool dropped;
    };
    Bytes_t big = Frame("QRN7", 'S', 1, 1, {});
    // Added to the 17-byte header in 32 bits, this length wraps to 16, which would make the frame
    // look complete; the length itself has to be checked first.
    WriteU32LE(big.data() + 5, 0xFFFFFFFFu);
    Bytes_t bigStream = Frame("QRN7", 'N', 1, 0, {});
    WriteU32LE(bigStream.data() + 5, (4u << 20) + 1);
    Bytes_t waitingStream = Frame("QRN7", 'N', 1, 0, {});
    // Exactly at the limit is still allowed. The payload hasn't arrived, so the parser waits
    // instead of closing.
    WriteU32LE(waitingStream.data() + 5, 4u << 20);
    Bytes_t bigCall = Frame("QRN7", 'M', 1, 1, {});
    WriteU32LE(bigCall.data() + 5, (1u << 20) + 1);
    const Case cases[] = {
        {"length 0xFFFFFFFF", big, true},
        {"stream above 4 MiB", bigStream, true},
        {"stream of 4 MiB waits", waitingStream, false},
        {"call above 1 MiB", bigCall, true},
        {"64 KiB without a tag waits", Bytes_t(64u << 10, 'x'), false},
        {"more than 64 KiB without a tag", Bytes_t((64u << 10) + 1, 'x'), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Closing is a lasting state of the connection, so each case needs its own.
        VDBINRequest* connection = side.vdbin.AdoptSocket(-1);
        ASSERT_NE(connection, nullptr);
        Buffer in;
        Buffer calls;
        Buffer system;
        Buffer streams;
        ASSERT_TRUE(FillBuffer(&in, c.bytes));
        LogRecorder log;
        // Zero is returned both for waiting and for dropping; IsClosing and the log tell the two
        // apart.
        EXPECT_EQ(connection->ParseFrames(&in, &calls, &system, &streams), 0u);
        EXPECT_EQ(connection->IsClosing(), c.dropped);
        EXPECT_EQ(log.CountPrefix("VDBIN:") > 0, c.dropped);
        EXPECT_EQ(system.GetSize() + calls.GetSize() + streams.GetSize(), 0u);
        MEM_DELETE(connection);
    }
}

TEST_F(VDBINFrames, AcceptedConnectionsAreCapped) {
    // Two are open from SetUp.
    std::vector<VDBINRequest*> made;
    // Adds 62 to the two from SetUp, reaching 64, so the next adoption is the first to be refused.
    for (u32 i = 2; i < VDBINConnectionManager::kMaxAcceptedConnections; ++i) {
        made.push_back(side.vdbin.AdoptSocket(-1));
        ASSERT_NE(made.back(), nullptr);
    }
    LogRecorder log;
    EXPECT_EQ(side.vdbin.AdoptSocket(-1), nullptr);
    EXPECT_EQ(log.CountPrefix("VDBIN: 64 connections accepted already"), 1);
    // Destroying a connection leaves the list and the routes.
    const u32 count = side.vdbin.GetConnectionCount();
    // Deleted without calling RemoveConnection first, so the destructor itself must take the
    // connection off the list. User 9, reached through it, leaves the game as well.
    MEM_DELETE(peer);
    peer = nullptr;
    EXPECT_EQ(side.vdbin.GetConnectionCount(), count - 1);
    EXPECT_FALSE(side.vdbin.HasMessageRoute(9));
    EXPECT_EQ(side.game->GetPlayer(9), nullptr);
}

}  // namespace
