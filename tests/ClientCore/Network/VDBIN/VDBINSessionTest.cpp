#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "EngineCore/HighLevel/AI/AIMessageQueue.h"
#include "VDBINTestGame.h"
#include "support/AIMessageBytes.h"
#include "support/FakeClock.h"
#include "support/VdbinTestPeer.h"

namespace {

using vdbin_test::PutU32;
using vdbin_test::WaitUntil;
using PeerFrame = VdbinTestPeer::Frame;
using Bytes_t = std::vector<u8>;

constexpr u32 kSession = 0x1234;

Bytes_t Words(std::initializer_list<u32> words) {
    Bytes_t out;
    for (u32 word : words) {
        PutU32(&out, word);
    }
    return out;
}

Bytes_t JoinPayload() {
    Bytes_t out = Words({kSession, 8});
    const char name[] = "Default";
    out.insert(out.end(), name, name + 8);
    return out;
}

std::vector<std::string> Codes(const std::vector<PeerFrame>& frames) {
    std::vector<std::string> out;
    for (const PeerFrame& frame : frames) {
        out.push_back(std::to_string(frame.word) + "/" + std::to_string(frame.user));
    }
    return out;
}

// One side of the session against a VdbinTestPeer of the other role on
// 127.0.0.1.
struct Session {
    Session(bool hosting, u8 level) {
        side.SetUsers({1}, {});
        if (hosting) {
            peer = std::make_unique<VdbinTestPeer>(VdbinTestPeer::Role::kClient, level);
            const u16 port = vdbin_test::FreePort();
            side.vdbin.Host(port);
            side.vdbin.Update();
            ready = side.vdbin.IsHosting() && peer->Connect(port) && WaitUntil([&] {
                        side.vdbin.Update();
                        return side.vdbin.GetConnectionCount() == 3;
                    });
        } else {
            peer = std::make_unique<VdbinTestPeer>(VdbinTestPeer::Role::kServer, level);
            ready = peer->Listen();
            side.vdbin.Connect(String("127.0.0.1"), peer->Port());
            // The client's introduction: 4096 and 4.
            ready = ready && peer->Accept() && peer->ReadFrames(2).size() == 2;
        }
    }
    ~Session() { side.vdbin.Connect(String(), 65535); }
    // Updates the manager and reads what the peer gets until the condition
    // holds (within the bound).
    bool Pump(const std::function<bool()>& condition) {
        return WaitUntil([&] {
            side.vdbin.Update();
            peer->ReadFrames(1000000, 2);
            return condition();
        });
    }
    std::vector<PeerFrame> Got() const {
        return std::vector<PeerFrame>(peer->Received().begin() + static_cast<long>(skipped), peer->Received().end());
    }
    bool GotCodes(size_t count) const { return Got().size() >= count; }

    vdbin_test::Side side;
    std::unique_ptr<VdbinTestPeer> peer;
    bool ready = false;
    size_t skipped = 0;
};

TEST(VDBINSession, ProtocolWithAPeerOfEitherRole) {
    // The clock stands still: no keep-alive ping joins the frames a case
    // counts, however long the machine takes.
    FakeClock clock;
    struct Case {
        const char* name;
        bool hosting;
        u8 level;
        std::function<void(Session&)> prepare;
        std::function<std::vector<Bytes_t>(Session&)> send;
        std::function<bool(Session&)> done;
        std::function<void(Session&)> check;
    };
    const std::vector<Case> cases = {
        {"client renumbered by the first 4096 answer", false, 2, [](Session& s) { s.side.game->ChangeUserID(1, 3); },
         [](Session& s) { return std::vector<Bytes_t>{s.peer->ServerIntroduction(3, 6)}; },
         [](Session& s) { return s.side.vdbin.HasMessageRoute(6); },
         [](Session& s) {
             ASSERT_NE(s.side.game->GetPlayer(6), nullptr);
             EXPECT_TRUE(s.side.game->GetPlayer(6)->IsLocal());
             EXPECT_EQ(s.side.game->GetPlayer(3), nullptr);
             EXPECT_EQ(s.side.vdbin.GetMessageConnection(6), s.side.vdbin.GetSessionMessage());
         }},
        {"server: a level-1 client's 4 for U 2 gets a new id", true, 1, nullptr,
         [](Session& s) { return std::vector<Bytes_t>{s.peer->SystemFrame(4, 2, Words({kSession}))}; },
         [](Session& s) { return s.GotCodes(1); },
         [](Session& s) {
             const PeerFrame list = s.Got()[0];
             EXPECT_EQ(list.word, 4u);
             EXPECT_EQ(list.kind, 'S');
             ASSERT_GE(list.payload.size(), 5u);
             EXPECT_EQ(list.payload[list.payload.size() - 5], 'U');
             EXPECT_EQ(ReadU32LE(list.payload.data() + list.payload.size() - 4), 7u);
             EXPECT_TRUE(s.side.vdbin.HasMessageRoute(7));
         }},
        {"server: a level-1 client's 4 for U 9 keeps it", true, 1, nullptr,
         [](Session& s) { return std::vector<Bytes_t>{s.peer->SystemFrame(4, 9, Words({kSession}))}; },
         [](Session& s) { return s.GotCodes(1); },
         [](Session& s) {
             const PeerFrame list = s.Got()[0];
             ASSERT_GE(list.payload.size(), 5u);
             EXPECT_EQ(ReadU32LE(list.payload.data() + list.payload.size() - 4), 9u);
             EXPECT_FALSE(s.side.vdbin.HasMessageRoute(7));
         }},
        {"server: a level-1 4096 has no level byte", true, 1, nullptr,
         [](Session& s) {
             return std::vector<Bytes_t>{s.peer->ClientIntroduction(1, kSession), s.peer->SystemFrame(256, 7, {})};
         },
         // The pong comes after whatever the introduction was answered with.
         [](Session& s) { return s.side.vdbin.HasMessageRoute(7) && s.GotCodes(1); },
         [](Session& s) {
             // No answer of that code is built for a level-1 client.
             EXPECT_EQ(Codes(s.Got()), (std::vector<std::string>{"512/7"}));
         }},
        {"server: a level-2 level byte is read once", true, 2, nullptr,
         [](Session& s) {
             Bytes_t second = s.peer->ClientIntroduction(2, kSession);
             WriteU32LE(second.data() + 13, 0x4000);
             return std::vector<Bytes_t>{s.peer->ClientIntroduction(1, kSession), second};
         },
         [](Session& s) { return s.GotCodes(2); },
         [](Session& s) {
             EXPECT_EQ(Codes(s.Got()), (std::vector<std::string>{"4096/7", "16384/8"}));
             EXPECT_EQ(s.Got()[0].payload, Bytes_t({2, 'U', 1, 0, 0, 0, 7, 0, 0, 0}));
             EXPECT_EQ(s.Got()[1].payload, Bytes_t({2, 'U', 2, 0, 0, 0, 8, 0, 0, 0}));
         }},
        {"server: a wrong session id is refused", true, 2, nullptr,
         [](Session& s) { return std::vector<Bytes_t>{s.peer->ClientIntroduction(1, 99)}; },
         [](Session& s) { return s.GotCodes(1); },
         [](Session& s) {
             EXPECT_EQ(Codes(s.Got()), (std::vector<std::string>{"1024/1"}));
             EXPECT_FALSE(s.side.vdbin.HasMessageRoute(7));
         }},
        {"server: a remote game takes any session id", true, 2,
         [](Session& s) { s.side.game->SetName(String("OrvexRemote")); },
         [](Session& s) { return std::vector<Bytes_t>{s.peer->ClientIntroduction(1, 99)}; },
         [](Session& s) { return s.GotCodes(1); },
         [](Session& s) { EXPECT_EQ(Codes(s.Got()), (std::vector<std::string>{"4096/7"})); }},
        {"server: a joining client hears of every user", true, 2,
         [](Session& s) { s.side.games.AddNewGamePlayer(8, 0x55); },
         [](Session& s) {
             return std::vector<Bytes_t>{s.peer->ClientIntroduction(1, kSession),
                                         s.peer->SystemFrame(1, 7, JoinPayload())};
         },
         [](Session& s) { return s.GotCodes(12); },
         [](Session& s) {
             // The answer, the broadcast of the join, then 1, 4, 16 per user
             // in table order.
             EXPECT_EQ(Codes(s.Got()), (std::vector<std::string>{"4096/7", "1/7", "4/7", "1/6", "4/6", "16/6", "1/7",
                                                                 "4/7", "16/7", "1/8", "4/8", "16/8"}));
             ASSERT_NE(s.side.game->GetPlayer(7), nullptr);
             EXPECT_FALSE(s.side.game->GetPlayer(7)->IsLocal());
         }},
        {"server: a client speaks only for its own users", true, 2, nullptr,
         [](Session& s) {
             return std::vector<Bytes_t>{s.peer->ClientIntroduction(1, kSession), s.peer->SystemFrame(2, 6, {}),
                                         s.peer->SystemFrame(16, 12, Words({5})), s.peer->SystemFrame(256, 7, {})};
         },
         // The pong comes after the two refused frames were handled.
         [](Session& s) { return s.GotCodes(2); },
         [](Session& s) {
             EXPECT_TRUE(s.side.vdbin.HasMessageRoute(7));
             EXPECT_EQ(s.side.game->GetPlayer(12), nullptr);
         }},
        {"client: 2 for its own user ends the session", false, 2, nullptr,
         [](Session& s) { return std::vector<Bytes_t>{s.peer->SystemFrame(2, 1, {})}; },
         [](Session& s) { return s.side.vdbin.GetSessionMessage()->GetPort() == 65535; },
         [](Session& s) {
             EXPECT_FALSE(s.side.vdbin.IsRunning() && !s.side.vdbin.IsStopRequested());
             EXPECT_EQ(s.side.network.GetHostTable()->serverState, 0);
             EXPECT_NE(s.side.game->GetPlayer(1), nullptr);
         }},
        {"client: 1024 for its own user ends the session", false, 1, nullptr,
         [](Session& s) { return std::vector<Bytes_t>{s.peer->SystemFrame(1024, 1, {})}; },
         [](Session& s) { return s.side.vdbin.GetSessionMessage()->GetPort() == 65535; }, nullptr},
        {"client: its join answered, it reports its scene", false, 2,
         [](Session& s) { s.side.game->GetPlayer(1)->SetSceneKey(0x77); },
         [](Session& s) {
             return std::vector<Bytes_t>{s.peer->SystemFrame(1, 1, JoinPayload()),
                                         s.peer->SystemFrame(16, 9, Words({3}))};
         },
         [](Session& s) { return s.GotCodes(1) && s.side.game->GetPlayer(9) != nullptr; },
         [](Session& s) {
             EXPECT_EQ(s.side.network.GetHostTable()->sessionState, 2);
             EXPECT_EQ(Codes(s.Got()), (std::vector<std::string>{"16/1"}));
             EXPECT_EQ(s.Got()[0].payload, Words({0x77}));
             EXPECT_EQ(s.side.game->GetPlayer(9)->GetSceneKey(), 3u);
             EXPECT_EQ(s.side.vdbin.GetMessageConnection(9), s.side.vdbin.GetSessionMessage());
         }},
        {"client: 64 replaces a remote user's recipients", false, 2,
         [](Session& s) {
             s.side.games.AddNewGamePlayer(9, 0);
             s.side.game->GetPlayer(9)->AddStreamRecipient(4);
         },
         [](Session& s) {
             return std::vector<Bytes_t>{s.peer->SystemFrame(64, 9, Words({0, 3, 5, 1, 2}))};
         },
         [](Session& s) { return s.side.game->GetPlayer(9)->GetStreamRecipientCount() == 3; },
         [](Session& s) {
             const GamePlayer* user = s.side.game->GetPlayer(9);
             EXPECT_EQ(user->GetStreamRecipientAt(0), 5u);
             EXPECT_EQ(user->GetStreamRecipientAt(1), 1u);
             EXPECT_EQ(user->GetStreamRecipientAt(2), 2u);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Session s(c.hosting, c.level);
        ASSERT_TRUE(s.ready);
        if (c.prepare) {
            c.prepare(s);
        }
        s.skipped = s.peer->Received().size();
        for (const Bytes_t& bytes : c.send(s)) {
            ASSERT_TRUE(s.peer->SendPartial(bytes, 7, 0));
        }
        ASSERT_TRUE(s.Pump([&] { return c.done(s); }));
        if (c.check) {
            c.check(s);
        }
    }
}

// Frames handed straight to a connection's ready buffer.
class VDBINSessionDirect : public ::testing::Test {
protected:
    void SetUp() override {
        side.SetUsers({1}, {9});
        side.vdbin.ResetSessionConnections();
        connection = side.vdbin.GetSessionMessage();
        ASSERT_NE(connection, nullptr);
        connection->SetPeerLevels(2, 2);
    }
    void Deliver(char kind, u32 user, u32 code, const Bytes_t& payload) {
        const Bytes_t frame = VdbinTestPeer::BuildFrame("QRN7", kind, user, code, payload);
        connection->GetReadySystem().Append(static_cast<u32>(frame.size()), frame.data());
        connection->ProcessSystemMessages();
    }

    vdbin_test::Side side;
    VDBINRequest* connection = nullptr;
};

TEST_F(VDBINSessionDirect, APongGivesTheRoundTrip) {
    FakeClock clock;
    HostTable* hosts = side.network.GetHostTable();
    hosts->currentServerKey = 77;
    NetworkRecord* record = hosts->FindOrAddServer(77);
    ASSERT_NE(record, nullptr);
    record->infoB = 0.2f;
    Buffer scratch;
    ASSERT_TRUE(connection->BuildSystemMessage(256, 1, 0, &scratch, false));
    clock.Advance(0.12);
    Deliver('Y', 1, 512, {});
    record = hosts->FindServer(77);
    EXPECT_NEAR(record->infoA, 0.12f, 1e-4f);
    EXPECT_NEAR(record->infoB, 0.16f, 1e-4f);
    EXPECT_EQ(connection->GetFailureCount(), 0u);
}

TEST_F(VDBINSessionDirect, TheSessionListIsBoundedByItsPayload) {
    HostTable* hosts = side.network.GetHostTable();
    hosts->currentServerKey = 77;
    hosts->sessionKey = 5;
    ASSERT_NE(hosts->FindOrAddServer(77), nullptr);
    struct Case {
        const char* name;
        Bytes_t payload;
        u32 sessions;
        u32 currentUser;
    };
    Bytes_t good = Words({1, 8});
    good.insert(good.end(), {'D', 'e', 'f', 'a', 'u', 'l', 't', 0});
    Bytes_t goodWithId = good;
    PutU32(&goodWithId, 2);
    goodWithId.push_back('U');
    PutU32(&goodWithId, 6);
    PutU32(&good, 2);
    Bytes_t noNul = Words({1, 3, 0x41414141, 2});
    Bytes_t tooLong = Words({1, 200, 0});
    Bytes_t tooMany = Words({257});
    const Case cases[] = {
        {"one session and a new id", goodWithId, 1, 6}, {"one session", good, 1, 6},
        {"a name without its NUL", noNul, 0, 6},        {"a name past the payload", tooLong, 0, 6},
        {"more than 256 sessions", tooMany, 0, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Deliver('Y', 1, 4, c.payload);
        const NetworkRecord* record = hosts->FindServer(77);
        EXPECT_EQ(record->sessions.GetCount(), c.sessions);
        EXPECT_EQ(side.game->GetCurrentUserId(), c.currentUser);
        EXPECT_EQ(hosts->serverState, 2);
        EXPECT_EQ(hosts->sessionState, 2);
    }
}

TEST_F(VDBINSessionDirect, NoUserIsMadeForTheAnyUserId) {
    const u32 users = side.game->GetUserCount();
    Deliver('Y', 0xFFFFFFFFu, 1, JoinPayload());
    Deliver('Y', 0xFFFFFFFFu, 16, Words({5}));
    Deliver('Y', 0xFFFFFFFFu, 32, {});
    EXPECT_EQ(side.game->GetUserCount(), users);
    EXPECT_FALSE(side.vdbin.HasMessageRoute(0xFFFFFFFFu));
}

TEST_F(VDBINSessionDirect, CallsWaitForAGameAndReachItsQueue) {
    // Attaching makes new session connections: an accepted one carries the
    // call.
    connection = side.vdbin.AdoptSocket(-1);
    ASSERT_NE(connection, nullptr);
    const Bytes_t call = vdbin_test::Call(17, 1, "x");
    connection->GetReadyCalls().Append(static_cast<u32>(call.size()), call.data());
    side.games.AttachGame(nullptr, String(""));
    EXPECT_FALSE(connection->ProcessCalls());
    EXPECT_EQ(connection->GetReadyCalls().GetSize(), call.size());
    side.games.AttachGame(side.game.get(), String(""));
    EXPECT_TRUE(connection->ProcessCalls());
    EXPECT_EQ(connection->GetReadyCalls().GetSize(), 0u);
}

}  // namespace

namespace {

// A hosting manager and a client manager in one process, over 127.0.0.1.
TEST(VDBINSessionLoopback, AServerAndAClientJoinAndTalk) {
    vdbin_test::Side server;
    vdbin_test::Side client;
    server.SetUsers({1}, {});
    client.SetUsers({1}, {});
    const u16 port = vdbin_test::FreePort();
    server.vdbin.Host(port);
    ASSERT_TRUE(server.vdbin.IsHosting());
    // The client's kernel names the server's session.
    u32 key = 0;
    ASSERT_TRUE(vdbin_test::JoinLoopbackSession(client, port, &key));
    auto pump = [&](const std::function<bool()>& condition) {
        return WaitUntil([&] {
            server.vdbin.Update();
            client.vdbin.Update();
            return condition();
        });
    };
    // Introduced: the client's user is 7, the server's 6, and the session
    // list has come. The client asks for its id (4096) before the list (4),
    // and the answers come in that order, in one read or in two.
    ASSERT_TRUE(pump([&] {
        return client.game->GetCurrentUserId() == 7 && client.network.GetHostTable()->serverState == 2;
    }));
    EXPECT_EQ(server.game->GetCurrentUserId(), 6u);
    // Joined: each side knows the other's user.
    client.vdbin.SendSessionRequest(1);
    ASSERT_TRUE(pump([&] {
        return client.network.GetHostTable()->sessionState == 2 && client.game->GetPlayer(6) != nullptr &&
               server.game->GetPlayer(7) != nullptr;
    }));
    EXPECT_FALSE(client.game->GetPlayer(6)->IsLocal());
    EXPECT_FALSE(server.game->GetPlayer(7)->IsLocal());
    // A scene change of the client's user reaches the server.
    client.game->GetPlayer(7)->SetSceneKey(0x99);
    client.vdbin.GetSessionMessage()->SendSystemMessage(16, 7, 0, false);
    ASSERT_TRUE(pump([&] { return server.game->GetPlayer(7)->GetSceneKey() == 0x99; }));
    // A call from the server's user to the client's reaches its AI queue.
    const std::vector<u8> call = ai_messages::Builder().Kind(17).Ids(7).Model("PlayerAI").String("onHello").Bytes();
    const std::vector<u8> frame = VdbinTestPeer::BuildFrame("QRN7", 'M', 6, 7, call);
    VDBINRequest* route = server.vdbin.GetMessageConnection(7);
    ASSERT_NE(route, nullptr);
    route->AppendMessage(static_cast<u32>(frame.size()), frame.data());
    AIMessageQueue* queue = client.game->GetAIMessageQueue();
    ASSERT_NE(queue, nullptr);
    const u32 before = queue->GetMainQueue().GetSize();
    ASSERT_TRUE(pump([&] { return queue->GetMainQueue().GetSize() > before; }));
    const ai_messages::Decoded decoded = ai_messages::Decode(queue->GetMainQueue().GetData() + before);
    EXPECT_EQ(decoded.kind, 17);
    EXPECT_EQ(decoded.id1, 7u);
    EXPECT_EQ(decoded.model, "PlayerAI");
    // Leaving: the server forgets the client's user.
    client.vdbin.SendSessionRequest(2);
    ASSERT_TRUE(pump([&] { return server.game->GetPlayer(7) == nullptr; }));
    client.vdbin.Connect(String(), 65535);
    server.vdbin.Connect(String(), 65535);
}

}  // namespace
