#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "EngineCore/LowLevel/Core/Files/CRC32.h"
#include "VDBINTestGame.h"
#include "support/FakeClock.h"
#include "support/LogRecorder.h"
#include "support/VdbinTestPeer.h"

namespace {

using vdbin_test::WaitUntil;

class VDBINManager : public ::testing::Test {
protected:
    void SetUp() override {
        side.SetUsers({1}, {});
        peer = std::make_unique<VdbinTestPeer>(VdbinTestPeer::Role::kServer, 2);
        ASSERT_TRUE(peer->Listen());
    }
    void TearDown() override {
        side.vdbin.Connect(String(), 65535);
        peer.reset();
    }
    void SetStates() {
        HostTable* hosts = side.network.GetHostTable();
        hosts->serverState = 2;
        hosts->sessionState = 2;
        hosts->currentServerKey = 5;
        hosts->sessionKey = 6;
        side.info.currentServer = 5;
        side.info.currentServerStatus = 2;
        side.info.sessionId = 6;
        side.info.sessionState = 2;
    }
    bool StatesCleared() {
        const HostTable* hosts = side.network.GetHostTable();
        return hosts->serverState == 0 && hosts->sessionState == 0 && hosts->currentServerKey == 0 &&
               hosts->sessionKey == 0 && side.info.currentServer == 0 && side.info.currentServerStatus == 0 &&
               side.info.sessionId == 0 && side.info.sessionState == 0;
    }

    vdbin_test::Side side;
    std::unique_ptr<VdbinTestPeer> peer;
};

TEST_F(VDBINManager, HostingStates) {
    // Without a listener: only the states.
    SetStates();
    side.vdbin.Host(65535);
    EXPECT_TRUE(StatesCleared());
    EXPECT_EQ(side.vdbin.GetListener(), nullptr);
    EXPECT_FALSE(side.vdbin.IsHosting());

    const u16 port = vdbin_test::FreePort();
    side.vdbin.Host(port);
    ASSERT_NE(side.vdbin.GetListener(), nullptr);
    EXPECT_TRUE(side.vdbin.IsHosting());
    EXPECT_TRUE(side.vdbin.IsRunning());
    const std::string name = "127.0.0.1:" + std::to_string(port);
    const u32 key = CRC32::ComputeText(name.c_str(), 0);
    const u32 session = CRC32::ComputeText("Default", 0);
    const HostTable* hosts = side.network.GetHostTable();
    NetworkRecord* record = side.network.GetHostTable()->FindServer(key);
    ASSERT_NE(record, nullptr);
    EXPECT_STREQ(record->name.GetText(), name.c_str());
    EXPECT_STREQ(record->extra.GetText(), "Default");
    u32 index = 0;
    ASSERT_TRUE(record->sessions.Find(session, &index));
    EXPECT_STREQ(record->sessions.GetValueAt(index).name.GetText(), "Default");
    EXPECT_EQ(hosts->serverState, 2);
    EXPECT_EQ(hosts->sessionState, 2);
    EXPECT_EQ(hosts->currentServerKey, key);
    EXPECT_EQ(hosts->sessionKey, session);
    EXPECT_EQ(side.info.currentServer, key);
    EXPECT_EQ(side.info.sessionId, session);
    EXPECT_EQ(side.info.sessionState, 2u);
    EXPECT_EQ(side.info.currentServerStatus, 2u);
    ASSERT_NE(side.info.FindServer(key), nullptr);
    EXPECT_NE(side.info.FindServer(key)->FindSession(session), nullptr);
    // The local user's id comes from the server role inside the process:
    // the answer is handled in the next frame.
    side.vdbin.Update();
    EXPECT_EQ(side.game->GetCurrentUserId(), 1u);
    side.vdbin.Update();
    EXPECT_EQ(side.game->GetCurrentUserId(), 6u);
    EXPECT_EQ(side.vdbin.GetMessageConnection(6), side.vdbin.GetSessionMessage());

    // With a listener: closed, kept.
    side.vdbin.Host(65535);
    ASSERT_NE(side.vdbin.GetListener(), nullptr);
    EXPECT_FALSE(side.vdbin.GetListener()->IsOpen());
    EXPECT_FALSE(side.vdbin.IsHosting());
    EXPECT_TRUE(StatesCleared());
    // The worker ends by itself: the listener is not open.
    EXPECT_TRUE(WaitUntil([&] { return !side.vdbin.IsRunning(); }));
}

TEST_F(VDBINManager, ConnectAndStop) {
    struct Case {
        const char* host;
        i32 port;
        bool runs;
    };
    const Case cases[] = {{"", 5000, false}, {"127.0.0.1", 65535, false}, {"127.0.0.1", peer->Port(), true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.host);
        SetStates();
        side.vdbin.Connect(String(c.host), c.port);
        EXPECT_EQ(side.vdbin.IsRunning(), c.runs);
        ASSERT_EQ(side.vdbin.GetConnectionCount(), 2u);
        VDBINRequest* message = side.vdbin.GetSessionMessage();
        ASSERT_NE(message, nullptr);
        ASSERT_NE(side.vdbin.GetSessionStream(), nullptr);
        EXPECT_EQ(message->GetFlags(), 3);
        EXPECT_EQ(side.vdbin.GetSessionStream()->GetFlags(), 4);
        if (!c.runs) {
            EXPECT_TRUE(StatesCleared());
            EXPECT_STREQ(message->GetHost().GetText(), "LocalHost");
            EXPECT_EQ(message->GetPort(), 65535);
            continue;
        }
        // The worker connects and introduces the client: 4096, then 4.
        ASSERT_TRUE(peer->Accept());
        const std::vector<VdbinTestPeer::Frame> frames = peer->ReadFrames(2);
        ASSERT_EQ(frames.size(), 2u);
        EXPECT_EQ(frames[0].word, 4096u);
        EXPECT_EQ(frames[0].kind, 'T');
        EXPECT_EQ(frames[0].payload, std::vector<u8>({2, 0x34, 0x12, 0, 0}));
        EXPECT_EQ(frames[1].word, 4u);
        EXPECT_EQ(frames[1].kind, 'S');
    }
    // Stop restarts the worker only when it ran. The restarted worker has
    // nothing to serve and ends the session by itself, which the next
    // Update reads; a worker that never ran ends nothing.
    ASSERT_TRUE(side.vdbin.IsRunning());
    side.vdbin.Stop();
    EXPECT_TRUE(WaitUntil([&] { return !side.vdbin.IsRunning(); }));
    SetStates();
    side.vdbin.Update();
    EXPECT_TRUE(StatesCleared());
    side.vdbin.Stop();
    EXPECT_FALSE(side.vdbin.IsRunning());
    EXPECT_TRUE(side.vdbin.IsStopRequested());
    SetStates();
    side.vdbin.Update();
    EXPECT_FALSE(StatesCleared());
    // Stopped: Update leaves even a closing connection alone.
    VDBINRequest* accepted = side.vdbin.AdoptSocket(-1);
    ASSERT_NE(accepted, nullptr);
    accepted->SetDead();
    side.vdbin.Update();
    EXPECT_EQ(side.vdbin.GetConnectionCount(), 3u);
}

TEST_F(VDBINManager, AcceptedSocketsAreAdoptedByTheNextUpdate) {
    const u16 port = vdbin_test::FreePort();
    side.vdbin.Host(port);
    ASSERT_TRUE(side.vdbin.IsHosting());
    side.vdbin.Update();
    VdbinTestPeer client(VdbinTestPeer::Role::kClient, 2);
    ASSERT_TRUE(client.Connect(port));
    // The two session connections, then the accepted one.
    ASSERT_TRUE(WaitUntil([&] {
        side.vdbin.Update();
        return side.vdbin.GetConnectionCount() == 3;
    }));
    VDBINRequest* accepted = side.vdbin.GetConnectionAt(2);
    EXPECT_FALSE(accepted->IsCreatedHere());
    // Its introduction gets the next id (7: the local user has 6).
    ASSERT_TRUE(client.SendRaw(client.ClientIntroduction(1, 0x1234)));
    VdbinTestPeer::Frame answer;
    ASSERT_TRUE(WaitUntil([&] {
        side.vdbin.Update();
        return side.vdbin.HasMessageRoute(7);
    }));
    ASSERT_TRUE(client.WaitForCode(4096, &answer));
    EXPECT_EQ(answer.kind, 'Y');
    EXPECT_EQ(answer.payload, std::vector<u8>({2, 'U', 1, 0, 0, 0, 7, 0, 0, 0}));
    // The client goes: the connection is destroyed with its routes.
    client.Close();
    EXPECT_TRUE(WaitUntil([&] {
        side.vdbin.Update();
        return side.vdbin.GetConnectionCount() == 2;
    }));
    EXPECT_FALSE(side.vdbin.HasMessageRoute(7));
}

TEST_F(VDBINManager, HostAgainOnAnotherPortStopsTheWorkerFirst) {
    // What the worker was doing each time Host went to (re)open the
    // listener, in order.
    struct Seen {
        std::vector<std::string> events;
    } seen;
    side.vdbin.SetListenerHook(
        [](VDBINConnectionManager* manager, void* user) {
            VDBINRequest* listener = manager->GetListener();
            static_cast<Seen*>(user)->events.push_back(
                std::string(manager->IsRunning() ? "worker running" : "worker stopped") +
                (listener != nullptr && listener->IsOpen() ? ", listener open" : ", no open listener"));
        },
        &seen);
    const u16 first = vdbin_test::FreePort();
    side.vdbin.Host(first);
    ASSERT_TRUE(side.vdbin.IsHosting());
    ASSERT_TRUE(side.vdbin.IsRunning());
    side.vdbin.Update();
    side.vdbin.Update();
    ASSERT_EQ(side.game->GetCurrentUserId(), 6u);

    const u16 second = vdbin_test::FreePort();
    ASSERT_NE(second, first);
    side.vdbin.Host(second);
    side.vdbin.SetListenerHook(nullptr, nullptr);
    EXPECT_EQ(seen.events, (std::vector<std::string>{"worker stopped, no open listener",
                                                      "worker stopped, listener open"}));
    ASSERT_NE(side.vdbin.GetListener(), nullptr);
    EXPECT_TRUE(side.vdbin.GetListener()->IsOpen());
    EXPECT_TRUE(side.vdbin.IsHosting());
    EXPECT_TRUE(side.vdbin.IsRunning());

    // The session goes on under the new port: a peer is accepted there and
    // introduced, and the server's states name that port.
    VdbinTestPeer client(VdbinTestPeer::Role::kClient, 2);
    ASSERT_TRUE(client.Connect(second));
    ASSERT_TRUE(WaitUntil([&] {
        side.vdbin.Update();
        return side.vdbin.GetConnectionCount() == 3;
    }));
    EXPECT_FALSE(side.vdbin.GetConnectionAt(2)->IsCreatedHere());
    ASSERT_TRUE(client.SendRaw(client.ClientIntroduction(1, 0x1234)));
    ASSERT_TRUE(WaitUntil([&] {
        side.vdbin.Update();
        return side.vdbin.HasMessageRoute(7);
    }));
    VdbinTestPeer::Frame answer;
    ASSERT_TRUE(client.WaitForCode(4096, &answer));
    EXPECT_EQ(answer.payload, std::vector<u8>({2, 'U', 1, 0, 0, 0, 7, 0, 0, 0}));
    EXPECT_TRUE(side.vdbin.IsRunning());
    const std::string name = "127.0.0.1:" + std::to_string(second);
    const HostTable* hosts = side.network.GetHostTable();
    EXPECT_EQ(hosts->serverState, 2);
    EXPECT_EQ(hosts->currentServerKey, CRC32::ComputeText(name.c_str(), 0));
    EXPECT_EQ(side.info.currentServer, CRC32::ComputeText(name.c_str(), 0));
}

}  // namespace

namespace {

size_t CountCode(const VdbinTestPeer& peer, u32 code) {
    size_t count = 0;
    for (const VdbinTestPeer::Frame& frame : peer.Received()) {
        count += frame.word == code ? 1 : 0;
    }
    return count;
}

// A client against a server peer that never answers, on a fake clock.
TEST(VDBINManagerKeepAlive, PingsReconnectsThenGivesUp) {
    FakeClock clock;
    vdbin_test::Side side;
    side.SetUsers({1}, {});
    VdbinTestPeer peer(VdbinTestPeer::Role::kServer, 2);
    ASSERT_TRUE(peer.Listen());
    side.network.GetHostTable()->serverState = 2;
    side.network.GetHostTable()->currentServerKey = 5;
    side.vdbin.Connect(String("127.0.0.1"), peer.Port());
    ASSERT_TRUE(peer.Accept());
    ASSERT_EQ(peer.ReadFrames(2).size(), 2u);
    VDBINRequest* connection = side.vdbin.GetSessionMessage();
    for (u32 failures = 1; failures <= 2; ++failures) {
        SCOPED_TRACE(failures);
        // 5 s without data: one ping.
        clock.Advance(5.5);
        ASSERT_TRUE(WaitUntil([&] {
            peer.ReadFrames(1, 5);
            return CountCode(peer, 256) == failures;
        }));
        peer.ReadFrames(10, 50);
        EXPECT_EQ(CountCode(peer, 256), failures);
        // Unanswered: a failure, and the connection made here reconnects
        // and introduces itself again (no session name: no 1).
        const size_t before = peer.Received().size();
        clock.Advance(5.5);
        peer.Close();
        ASSERT_TRUE(peer.Accept());
        ASSERT_TRUE(WaitUntil([&] {
            peer.ReadFrames(1, 5);
            return peer.Received().size() >= before + 3;
        }));
        std::vector<u32> codes;
        for (size_t i = before; i < peer.Received().size(); ++i) {
            codes.push_back(peer.Received()[i].word);
        }
        EXPECT_EQ(codes, (std::vector<u32>{4096, 4, 16}));
        EXPECT_EQ(connection->GetFailureCount(), failures);
    }
    // A third unanswered ping: dead, and the client's worker ends.
    clock.Advance(5.5);
    ASSERT_TRUE(WaitUntil([&] {
        peer.ReadFrames(1, 5);
        return CountCode(peer, 256) == 3;
    }));
    clock.Advance(5.5);
    ASSERT_TRUE(WaitUntil([&] { return !side.vdbin.IsRunning(); }));
    EXPECT_TRUE(connection->IsDead());
    side.vdbin.Update();
    EXPECT_EQ(side.network.GetHostTable()->serverState, 0);
    EXPECT_EQ(side.network.GetHostTable()->currentServerKey, 0u);
}

TEST(VDBINManagerKeepAlive, AClientPingsItsServerEveryTwentySeconds) {
    FakeClock clock;
    vdbin_test::Side side;
    side.SetUsers({1}, {});
    VdbinTestPeer peer(VdbinTestPeer::Role::kServer, 2);
    ASSERT_TRUE(peer.Listen());
    side.vdbin.Connect(String("127.0.0.1"), peer.Port());
    ASSERT_TRUE(peer.Accept());
    ASSERT_EQ(peer.ReadFrames(2).size(), 2u);
    // A pong's round trip lands in the current server's record: it shows
    // that the client read the frame.
    HostTable* hosts = side.network.GetHostTable();
    hosts->currentServerKey = 5;
    ASSERT_NE(hosts->FindOrAddServer(5), nullptr);
    // The server keeps talking: no keep-alive ping is due. Each frame is
    // read (its time taken) before the clock moves on.
    for (int i = 0; i < 5; ++i) {
        hosts->FindServer(5)->infoA = -1.0f;
        ASSERT_TRUE(peer.SendRaw(peer.SystemFrame(512, 1, {})));
        ASSERT_TRUE(WaitUntil([&] {
            side.vdbin.Update();
            return hosts->FindServer(5)->infoA >= 0.0f;
        }));
        peer.ReadFrames(10, 50);
        EXPECT_EQ(CountCode(peer, 256), 0u);
        clock.Advance(4.1);
    }
    ASSERT_TRUE(WaitUntil([&] {
        peer.ReadFrames(1, 5);
        return CountCode(peer, 256) == 1;
    }));
    peer.ReadFrames(10, 50);
    EXPECT_EQ(CountCode(peer, 256), 1u);
}

}  // namespace
