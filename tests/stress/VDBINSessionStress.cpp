// A VDBIN session over 127.0.0.1 with both workers running: a hosting
// manager and a client manager in one process, and short-lived extra
// clients. The main thread changes both games' users and scenes, sends
// calls and broadcasts both ways and moves the game clock past the
// keep-alive and client-ping times, while the workers parse frames
// (routing by the games' users), ping, count failures and relay. Built in
// the ThreadSanitizer build (label "tsan"): the keep-alive state, the ping
// timer, the peer levels and the workers' view of the games are shared
// between the threads.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "EngineCore/HighLevel/AI/AIMessageQueue.h"
#include "VDBINTestGame.h"
#include "support/AIMessageBytes.h"
#include "support/FakeClock.h"
#include "support/VdbinTestPeer.h"

namespace {

using vdbin_test::WaitUntil;

constexpr u32 kRounds = 2000;
// Every this many rounds the clock passes the keep-alive time (and every
// fourth time the client's 20-second ping).
constexpr u32 kClockEvery = 25;
// Every this many rounds an extra client comes, introduces itself and goes.
constexpr u32 kGuestEvery = 40;
// The client's second local user: far above the ids the server hands out.
constexpr u32 kSecondLocal = 9000;

u32 QueueSize(vdbin_test::Side& side) {
    AIMessageQueue* queue = side.game->GetAIMessageQueue();
    return queue != nullptr ? queue->GetMainQueue().GetSize() : 0;
}

// The game's AI queue holds a call with this text.
bool QueueHolds(vdbin_test::Side& side, const std::string& text) {
    AIMessageQueue* queue = side.game->GetAIMessageQueue();
    if (queue == nullptr) {
        return false;
    }
    const u8* begin = queue->GetMainQueue().GetData();
    const u8* end = begin + queue->GetMainQueue().GetSize();
    return std::search(begin, end, text.begin(), text.end()) != end;
}

// An event with this text to a user's AI, as the queue takes it.
std::vector<u8> Event(u8 kind, u32 to, const std::string& text) {
    return ai_messages::Builder().Kind(kind).Ids(to).Model("PlayerAI").String(text).Bytes();
}

// Queues a call frame of that kind with this text on a connection.
bool SendCall(VDBINRequest* connection, char kind, u32 from, u32 word, const std::string& text) {
    if (connection == nullptr) {
        return false;
    }
    const std::vector<u8> frame =
        VdbinTestPeer::BuildFrame("QRN7", kind, from, word, Event(kind == 'M' ? 17 : 34, kind == 'M' ? word : 0, text));
    connection->AppendMessage(static_cast<u32>(frame.size()), frame.data());
    return true;
}

TEST(VDBINSessionStress, MainThreadCallsBesideBothWorkers) {
    FakeClock clock;
    vdbin_test::Side server;
    vdbin_test::Side client;
    server.SetUsers({1}, {});
    client.SetUsers({1}, {});
    const u16 port = vdbin_test::FreePort();
    server.vdbin.Host(port);
    ASSERT_TRUE(server.vdbin.IsHosting());
    u32 key = 0;
    ASSERT_TRUE(vdbin_test::JoinLoopbackSession(client, port, &key));
    HostTable* clientHosts = client.network.GetHostTable();
    // Pongs the client handled (each one times the round trip into the
    // current server's record).
    u32 pongs = 0;
    auto pump = [&] {
        server.vdbin.Update();
        client.vdbin.Update();
        NetworkRecord* record = clientHosts->FindServer(key);
        if (record != nullptr && record->infoA >= 0.0f) {
            record->infoA = -1.0f;
            ++pongs;
        }
    };
    // Introduced (client 7, server 6) and joined.
    ASSERT_TRUE(WaitUntil([&] {
        pump();
        return client.game->GetCurrentUserId() == 7 && clientHosts->serverState == 2;
    }));
    client.vdbin.SendSessionRequest(1);
    ASSERT_TRUE(WaitUntil([&] {
        pump();
        return clientHosts->sessionState == 2 && client.game->GetPlayer(6) != nullptr &&
               server.game->GetPlayer(7) != nullptr;
    }));

    std::unique_ptr<VdbinTestPeer> guest;
    u32 advances = 0;
    for (u32 round = 0; round < kRounds; ++round) {
        // Users come and go on both sides: remote ones, and a second local
        // one on the client, whose scene changes.
        const u32 remote = 100 + round % 8;
        if (round % 2 == 0) {
            client.games.AddNewGamePlayer(remote, round);
            server.games.AddNewGamePlayer(remote, round);
        } else {
            client.games.RemoveUser(remote - 1);
            server.games.RemoveUser(remote - 1);
        }
        if (round % 5 == 0) {
            if (client.game->GetPlayer(kSecondLocal) == nullptr) {
                client.game->CreatePlayer(kSecondLocal);
            } else {
                client.game->DestroyPlayer(kSecondLocal);
            }
            client.game->RebuildUserLists();
        }
        if (GamePlayer* user = client.game->GetPlayer(7)) {
            user->SetSceneKey(0x100 + round % 3);
        }
        // Calls both ways, and broadcasts to the client's scene.
        SendCall(server.vdbin.GetMessageConnection(7), 'M', 6, 7, "onCall");
        SendCall(server.vdbin.GetMessageConnection(7), 'B', 6, 0x100 + round % 3, "onScene");
        SendCall(client.vdbin.GetSessionMessage(), 'M', 7, 6, "onCall");
        SendCall(client.vdbin.GetSessionMessage(), 'B', 7, 0, "onScene");
        if (VDBINRequest* session = client.vdbin.GetSessionMessage()) {
            session->SendSystemMessage(16, 7, 0, false);
        }
        // A guest: accepted by the server's worker, adopted by its Update,
        // introduced (its peer levels learnt on the main thread), then gone.
        if (round % kGuestEvery == 0) {
            guest = std::make_unique<VdbinTestPeer>(VdbinTestPeer::Role::kClient, round % 80 == 0 ? 1 : 2);
            ASSERT_TRUE(guest->Connect(port));
            ASSERT_TRUE(guest->SendRaw(guest->ClientIntroduction(1, 0x1234)));
        } else if (round % kGuestEvery == kGuestEvery / 2 && guest != nullptr) {
            guest->Close();
            guest.reset();
        }
        // Past the keep-alive time: the workers ping and the main threads
        // handle the pongs. Calls sent after the move must arrive both ways
        // before the clock moves again, so that no keep-alive gives up on
        // the session.
        if (round % kClockEvery == kClockEvery - 1) {
            // The games do not run: their queues are emptied here.
            for (vdbin_test::Side* side : {&server, &client}) {
                if (AIMessageQueue* queue = side->game->GetAIMessageQueue()) {
                    queue->Clear();
                }
            }
            clock.Advance(5.5);
            ++advances;
            const std::string tick = "tick" + std::to_string(round);
            ASSERT_TRUE(SendCall(server.vdbin.GetMessageConnection(7), 'M', 6, 7, tick)) << "round " << round;
            ASSERT_TRUE(SendCall(client.vdbin.GetSessionMessage(), 'M', 7, 6, tick)) << "round " << round;
            ASSERT_TRUE(WaitUntil([&] {
                pump();
                return QueueHolds(client, tick) && QueueHolds(server, tick);
            })) << "round "
                << round << ": client " << QueueHolds(client, tick) << ", server " << QueueHolds(server, tick);
        }
        pump();
    }
    guest.reset();
    // The guest gone, the session lived through it: the client keeps its
    // id and its server, and the server its route to the client. The
    // client pings within every 20 seconds of the clock (keep-alive or its
    // own ping): pongs came.
    ASSERT_TRUE(WaitUntil([&] {
        pump();
        return server.vdbin.GetConnectionCount() == 3 && pongs > 0;
    }));
    EXPECT_EQ(client.game->GetCurrentUserId(), 7u);
    EXPECT_EQ(clientHosts->serverState, 2);
    EXPECT_TRUE(server.vdbin.HasMessageRoute(7));
    EXPECT_EQ(advances, kRounds / kClockEvery);
    EXPECT_GT(QueueSize(client), 0u);
    EXPECT_GT(QueueSize(server), 0u);
    client.vdbin.Connect(String(), 65535);
    server.vdbin.Connect(String(), 65535);
}

}  // namespace
