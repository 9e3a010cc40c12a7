// A hosting manager relays calls from one client to another that has
// stopped reading: the queue for the reader is capped, and the reader is
// dropped with a logged line when the cap is reached.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "VDBINTestGame.h"
#include "support/FakeClock.h"
#include "support/LogRecorder.h"
#include "support/VdbinTestPeer.h"

namespace {

using vdbin_test::WaitUntil;

constexpr u32 kRelayCapSession = 0x1234;

// The id a server's answer to a 4096 hands out ('U', old id, new id).
u32 AssignedId(const VdbinTestPeer::Frame& answer) {
    return answer.payload.size() >= 10 ? ReadU32LE(answer.payload.data() + 6) : 0;
}

TEST(VDBINRelayCap, APeerThatStopsReadingIsDroppedAtTheCap) {
    // The clock stands still: no keep-alive drops the silent reader first.
    FakeClock clock;
    LogRecorder log;
    vdbin_test::Side server;
    server.SetUsers({1}, {});
    const u16 port = vdbin_test::FreePort();
    server.vdbin.Host(port);
    ASSERT_TRUE(server.vdbin.IsHosting());

    // Two clients introduce themselves, one after the other.
    VdbinTestPeer reader(VdbinTestPeer::Role::kClient, 2);
    VdbinTestPeer sender(VdbinTestPeer::Role::kClient, 2);
    u32 ids[2] = {0, 0};
    VdbinTestPeer* clients[2] = {&reader, &sender};
    for (u32 i = 0; i < 2; ++i) {
        ASSERT_TRUE(clients[i]->Connect(port));
        ASSERT_TRUE(clients[i]->SendRaw(clients[i]->ClientIntroduction(1, kRelayCapSession)));
        VdbinTestPeer::Frame answer;
        ASSERT_TRUE(WaitUntil([&] {
            server.vdbin.Update();
            return clients[i]->WaitForCode(4096, &answer, 2);
        }));
        ids[i] = AssignedId(answer);
        ASSERT_TRUE(server.vdbin.HasMessageRoute(ids[i]));
    }
    const u32 readerId = ids[0];
    const u32 senderId = ids[1];

    // From now on the reader reads nothing. The sender sends it calls of
    // 256 KiB (a relay does not read the payload), which the server's
    // worker queues on the reader's connection, until the server drops the
    // reader.
    const std::vector<u8> payload(256u << 10, 'x');
    const std::vector<u8> frame = VdbinTestPeer::BuildFrame("QRN7", 'M', senderId, readerId, payload);
    constexpr u64 kGiveUpBytes = 512ull << 20;
    u64 sent = 0;
    u32 mostQueued = 0;
    bool sendFailed = false;
    const bool dropped = WaitUntil([&] {
        server.vdbin.Update();
        VDBINRequest* toReader = server.vdbin.GetMessageConnection(readerId);
        if (toReader == nullptr) {
            return true;
        }
        // Only the main thread destroys connections: it is alive here.
        const u32 queued = toReader->GetQueuedBytes();
        mostQueued = queued > mostQueued ? queued : mostQueued;
        if (sent < kGiveUpBytes && !sendFailed) {
            sendFailed = !sender.SendRaw(frame);
            sent += frame.size();
        }
        return false;
    });
    ASSERT_TRUE(dropped) << sent << " bytes sent";
    EXPECT_FALSE(sendFailed);
    EXPECT_LE(mostQueued, VDBINRequest::kMaxQueuedBytes);
    // Dropped as a user that left: its route goes, the sender hears of it,
    // and the server closes the reader's socket.
    ASSERT_TRUE(WaitUntil([&] {
        server.vdbin.Update();
        return !server.vdbin.HasMessageRoute(readerId);
    }));
    VdbinTestPeer::Frame left;
    ASSERT_TRUE(WaitUntil([&] {
        server.vdbin.Update();
        return sender.WaitForCode(2, &left, 2);
    }));
    EXPECT_EQ(left.user, readerId);
    EXPECT_TRUE(server.vdbin.HasMessageRoute(senderId));
    EXPECT_TRUE(reader.WaitForClose());

    // The worker stopped, the log is read: one line names the peer.
    server.vdbin.Connect(String(), 65535);
    EXPECT_EQ(log.CountPrefix("VDBIN: peer 127.0.0.1:"), 1);
    int capLines = 0;
    const std::string cap = "(at most " + std::to_string(VDBINRequest::kMaxQueuedBytes) + "), connection dropped";
    for (const LogRecorder::Line& line : log.Lines()) {
        capLines += line.text.find(cap) != std::string::npos && line.level == LogRecorder::kWarning ? 1 : 0;
    }
    EXPECT_EQ(capLines, 1);
}

}  // namespace
