/*
 * Checks which AI messages, user reports and captured sound a GameManager sends over the session
 * and which stay in the process. Most tests put users and routes into a Side, make the manager act
 * through Offer, Update or SendStreams, and then read the frames waiting in the connections'
 * outgoing buffers. The adopted connections have no real socket, so what is queued there can be
 * compared byte by byte. The stream tests add a kernel whose sound device returns bytes chosen by
 * the test. The last test joins two Sides over loopback and pumps both until the effects show on
 * the far side.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "EngineCore/HighLevel/AI/AIMessageQueue.h"
#include "EngineCore/Kernel/Kernel.h"
#include "VDBIN/VDBINTestGame.h"
#include "support/AIMessageBytes.h"
#include "support/ByteHelpers.h"
#include "support/KernelDoubles.h"

namespace {

using Bytes_t = std::vector<u8>;
using vdbin_test::Bytes;
using vdbin_test::PutU32;

// A frame header read back from an outgoing buffer.
struct Header {
    // This is the byte after the four that open each frame. The three numbers follow it in the
    // order declared here, little-endian, at offsets 5, 9 and 13.
    char kind;
    u32 length;
    u32 user;
    u32 word;
};

// Steps from frame to frame by the header size plus the length the header gives. A rest shorter
// than a header ends the walk, and an empty buffer gives an empty list.
std::vector<Header> Headers(const Buffer& buffer) {
    std::vector<Header> out;
    u32 at = 0;
    while (at + VDBINRequest::kHeaderSize <= buffer.GetSize()) {
        const u8* frame = buffer.GetData() + at;
        Header header{static_cast<char>(frame[4]), ReadU32LE(frame + 5), ReadU32LE(frame + 9), ReadU32LE(frame + 13)};
        out.push_back(header);
        at += VDBINRequest::kHeaderSize + header.length;
    }
    return out;
}

// Shortens each frame to "kind word/user": "T 16384/2" is a frame of kind T with word 16384 for
// user 2. Payloads are left out, so tests that care about them compare the bytes.
std::vector<std::string> Codes(const Buffer& buffer) {
    std::vector<std::string> out;
    for (const Header& header : Headers(buffer)) {
        out.push_back(std::string(1, header.kind) + " " + std::to_string(header.word) + "/" +
                      std::to_string(header.user));
    }
    return out;
}

// An event of kind 17 for one user, with model "M", handler "h" and no arguments. The hook test
// relies on the missing arguments when it expects a count of 0.
Bytes_t UserEvent(u32 target) {
    return ai_messages::Builder().Kind(17).Ids(target).Model("M").String("h").Bytes();
}

// What the filter answered, and how far the queue was read afterwards. A result of 1 means the
// message was taken away from the local queue, 0 that it goes on here.
struct Offered {
    i32 result;
    u32 position;
};

// The message alone in a queue, offered to the filter.
Offered Offer(GameManager* manager, const Bytes_t& message) {
    // A new queue for each offer makes the position start at 0. After a taken message it equals
    // the message's size, and otherwise it is still 0.
    AIMessageQueue queue;
    Buffer bytes;
    bytes.Append(static_cast<u32>(message.size()), message.data());
    queue.AppendMessages(bytes);
    const i32 result = GameManager::FilterMessage(&queue, manager);
    return {result, queue.GetReadPosition()};
}

std::vector<std::string> gForwardedHooks;

// The user pointer is expected to be a C string. It becomes the label of the entry, which shows
// that the pointer given at registration comes back unchanged.
void RecordForwardedHook(u8 count, const OVXX::AIVariable*, void* user) {
    gForwardedHooks.push_back(std::string(static_cast<const char*>(user)) + ":" + std::to_string(count));
}

// A connected session: local users 1 (current) and 2, remote users 9 and
// 12; 9 and the any-user id routed to accepted connections, 12 unrouted.
class GameManagerForwarding : public ::testing::Test {
protected:
    void SetUp() override {
        side.SetUsers({1, 2}, {9, 12});
        side.info.sessionState = NetworkInfo::kSessionConnected;
        // The descriptor -1 names no open socket, so the connection serves as a buffer for
        // outgoing frames. The tests read that buffer through GetOutMessages and GetOutStreams.
        peer = side.vdbin.AdoptSocket(-1);
        everyone = side.vdbin.AdoptSocket(-1);
        ASSERT_NE(peer, nullptr);
        ASSERT_NE(everyone, nullptr);
        // User 12 gets no route on purpose: the tests use it as the remote user that can't be
        // reached.
        side.vdbin.SetMessageRoute(peer, 9);
        side.vdbin.SetMessageRoute(everyone, 0xFFFFFFFFu);
    }
    // Undoes the hosting that some tests switch on by hand, before the Side is destroyed.
    void TearDown() override { side.vdbin.SetHosting(false); }

    vdbin_test::Side side;
    VDBINRequest* peer = nullptr;
    VDBINRequest* everyone = nullptr;
};

// An event leaves only if the session is connected, its target is not local and a route for the
// target exists. Each of the three rows with result 0 breaks one of these conditions.
TEST_F(GameManagerForwarding, UserEventsToRoutedUsersThatAreNotLocalAreSentAndTaken) {
    struct Case {
        const char* name;
        u32 target;
        bool connected;
        i32 result;
        int connection;  // 0 none, 1 the peer of 9, 2 the any-user peer
    };
    const Case cases[] = {
        {"a local user", 2, true, 0, 0},
        {"a routed remote user", 9, true, 1, 1},
        {"the any-user id with a route", 0xFFFFFFFFu, true, 1, 2},
        {"a remote user without a route", 12, true, 0, 0},
        {"a routed user, not connected", 9, false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        side.info.sessionState = c.connected ? NetworkInfo::kSessionConnected : NetworkInfo::kSessionNone;
        const Bytes_t message = UserEvent(c.target);
        const Buffer& peerOut = peer->GetOutMessages();
        const Buffer& everyoneOut = everyone->GetOutMessages();
        // Output stays in the buffers from case to case, so the cases that send nothing compare
        // sizes with this sum.
        const u32 before = peerOut.GetSize() + everyoneOut.GetSize();
        const Offered offered = Offer(&side.games, message);
        EXPECT_EQ(offered.result, c.result);
        // Taken: the queue reads on past it; else the position stays.
        EXPECT_EQ(offered.position, c.result != 0 ? message.size() : 0u);
        if (c.connection == 0) {
            EXPECT_EQ(peerOut.GetSize() + everyoneOut.GetSize(), before);
            continue;
        }
        VDBINRequest* connection = c.connection == 1 ? peer : everyone;
        // The end is moved back by one to leave out the literal's closing NUL. After the five
        // letters come the message's length, the current user 1 and the target.
        Bytes_t frame(std::begin("QRN7M"), std::end("QRN7M") - 1);
        PutU32(&frame, static_cast<u32>(message.size()));
        PutU32(&frame, 1);
        PutU32(&frame, c.target);
        frame.insert(frame.end(), message.begin(), message.end());
        // Compares the whole buffer, not just its tail. That works because each connection is sent
        // to in a single case; a second row for the same connection would need an offset.
        EXPECT_EQ(Bytes(connection->GetOutMessages()), frame);
    }
    // The routed remote user's frame, byte for byte.
    EXPECT_EQ(Bytes(peer->GetOutMessages()), HexBytes("51524E374D 15000000 01000000 09000000"
                                                      "1300 11 09000000 02000000 4D00 01 09 02000000 6800"));
}

// Unlike a user event, a message of kind 34 is both sent and kept: the filter answers 0 and the
// position stays at 0 on a client and on a host. The id of the message, 0x55, goes into the header
// where a user event has its target.
TEST_F(GameManagerForwarding, MessagesToAllAreSentToTheSessionOrEveryBroadcastPeerAndDelivered) {
    const Bytes_t message = ai_messages::Builder().Kind(34).Ids(0x55).Model("M").String("h").Bytes();
    Bytes_t frame(std::begin("QRN7B"), std::end("QRN7B") - 1);
    PutU32(&frame, static_cast<u32>(message.size()));
    PutU32(&frame, 1);
    PutU32(&frame, 0x55);
    frame.insert(frame.end(), message.begin(), message.end());

    // A client: the session message connection.
    Offered offered = Offer(&side.games, message);
    EXPECT_EQ(offered.result, 0);
    EXPECT_EQ(offered.position, 0u);
    EXPECT_EQ(Bytes(side.vdbin.GetSessionMessage()->GetOutMessages()), frame);
    EXPECT_EQ(peer->GetOutMessages().GetSize(), 0u);

    // Hosting: every accepted connection that takes broadcasts and is not
    // closing.
    VDBINRequest* quiet = side.vdbin.AdoptSocket(-1);
    VDBINRequest* closing = side.vdbin.AdoptSocket(-1);
    ASSERT_NE(quiet, nullptr);
    ASSERT_NE(closing, nullptr);
    // The closing connection gets a route so that its state is the one thing that keeps the
    // message from it. The quiet one is given no route.
    side.vdbin.SetMessageRoute(closing, 12);
    closing->SetDead();
    side.vdbin.SetHosting(true);
    offered = Offer(&side.games, message);
    EXPECT_EQ(offered.result, 0);
    EXPECT_EQ(Bytes(peer->GetOutMessages()), frame);
    EXPECT_EQ(Bytes(everyone->GetOutMessages()), frame);
    EXPECT_EQ(quiet->GetOutMessages().GetSize(), 0u);
    EXPECT_EQ(closing->GetOutMessages().GetSize(), 0u);
    // Still the single frame from the client part: as a host, the manager doesn't send through its
    // own session connection.
    EXPECT_EQ(side.vdbin.GetSessionMessage()->GetOutMessages().GetSize(), frame.size());
}

TEST_F(GameManagerForwarding, HooksSeeEveryMessageThatStaysHere) {
    // An array rather than a literal, because the hook takes a non-const void pointer.
    char user[] = "hook";
    ASSERT_TRUE(side.games.RegisterEventHook(String("M"), String("h"), &RecordForwardedHook, user));
    gForwardedHooks.clear();
    EXPECT_EQ(Offer(&side.games, UserEvent(2)).result, 0);
    EXPECT_EQ(Offer(&side.games, UserEvent(12)).result, 0);
    // Sent away: no hook here.
    EXPECT_EQ(Offer(&side.games, UserEvent(9)).result, 1);
    // Without a session the routed user 9 can't be reached, so the same event that was sent away a
    // line earlier now stays and runs the hook. With users 2 and 12 that makes three entries.
    side.info.sessionState = NetworkInfo::kSessionNone;
    EXPECT_EQ(Offer(&side.games, UserEvent(9)).result, 0);
    EXPECT_EQ(gForwardedHooks, (std::vector<std::string>{"hook:0", "hook:0", "hook:0"}));
}

// User 1 is the current one and is not announced here, so the frames are for 2 and 3 only.
TEST_F(GameManagerForwarding, FurtherLocalUsersAreAnnouncedOnceToALevelTwoSession) {
    side.SetUsers({1, 2, 3}, {9});
    VDBINRequest* session = side.vdbin.GetSessionMessage();
    ASSERT_NE(session, nullptr);
    // A reference to the live buffer, so the later checks see what each Update adds.
    const Buffer& out = session->GetOutMessages();

    // Below level 2, or not connected: nothing.
    session->SetPeerLevels(1, 1);
    side.games.Update();
    session->SetPeerLevels(2, 2);
    side.info.sessionState = NetworkInfo::kSessionRequested;
    side.games.Update();
    EXPECT_EQ(out.GetSize(), 0u);
    EXPECT_FALSE(side.vdbin.HasMessageRoute(2));

    side.info.sessionState = NetworkInfo::kSessionConnected;
    side.games.Update();
    // The second update must add nothing. The routes made by the first one mark the users as
    // announced.
    side.games.Update();
    EXPECT_EQ(Codes(out), (std::vector<std::string>{"T 16384/2", "T 16384/3"}));
    for (u32 id : {2u, 3u}) {
        EXPECT_TRUE(side.vdbin.HasMessageRoute(id));
        // The route exists but leads to no connection yet, so a test for a null connection can't
        // tell an announced user from an unknown one. HasMessageRoute can.
        EXPECT_EQ(side.vdbin.GetMessageConnection(id), nullptr);
    }
    EXPECT_FALSE(side.vdbin.HasMessageRoute(1));
}

TEST_F(GameManagerForwarding, UsersLeaveRenumberAndReportTheirScene) {
    // Both local users get the same connection, so all their reports end up in one buffer in the
    // order they were made.
    side.vdbin.SetMessageRoute(peer, 2);
    side.vdbin.SetMessageRoute(peer, 1);

    // A remote user is destroyed; a local one sends a leave (for the
    // current user) over its message connection.
    side.games.RemoveUser(9);
    EXPECT_EQ(side.game->GetPlayer(9), nullptr);
    side.games.RemoveUser(2);
    // The local player is still there after RemoveUser: here the manager sends a frame and leaves
    // the player in place, whereas the remote user 9 is gone at once.
    ASSERT_NE(side.game->GetPlayer(2), nullptr);
    EXPECT_EQ(Codes(peer->GetOutMessages()), (std::vector<std::string>{"S 2/1"}));

    // The scene-changed callback is the manager's; local users only.
    ASSERT_NE(side.game->GetUserSceneChangedCallback(), nullptr);
    EXPECT_EQ(side.game->GetUserSceneChangedCallbackData(), &side.games);
    GamePlayer* current = side.game->GetPlayer(1);
    // The scene key has not been set yet, and this call gives the "S 32/1" frame. With the key
    // 0x77 the next call gives "S 16/1", which ends in the key. The calls for the remote user 12
    // and for the closed session add nothing.
    side.game->GetUserSceneChangedCallback()(current, &side.games);
    current->SetSceneKey(0x77);
    side.games.OnUserSceneChanged(current);
    side.games.OnUserSceneChanged(side.game->GetPlayer(12));
    side.info.sessionState = NetworkInfo::kSessionNone;
    side.games.OnUserSceneChanged(current);
    EXPECT_EQ(Codes(peer->GetOutMessages()), (std::vector<std::string>{"S 2/1", "S 32/1", "S 16/1"}));
    const Buffer& out = peer->GetOutMessages();
    EXPECT_EQ(ReadU32LE(out.GetData() + out.GetSize() - 4), 0x77u);

    // Renumbering drops the old id's routes first.
    side.vdbin.SetStreamRoute(peer, 2);
    side.games.ChangeUserId(2, 20);
    EXPECT_FALSE(side.vdbin.HasMessageRoute(2));
    EXPECT_EQ(side.vdbin.GetStreamConnection(2), nullptr);
    EXPECT_NE(side.game->GetPlayer(20), nullptr);
}

TEST_F(GameManagerForwarding, AttachingMakesNewSessionConnections) {
    // Changes the host so that the old connection can be recognized. Reading "LocalHost"
    // afterwards shows that a new one took its place; the second round does the same with no game
    // attached.
    side.vdbin.GetSessionMessage()->SetHost(String("127.0.0.1"), 5354);
    side.games.AttachGame(side.game.get(), String(""));
    EXPECT_STREQ(side.vdbin.GetSessionMessage()->GetHost().GetText(), "LocalHost");
    side.vdbin.GetSessionMessage()->SetHost(String("127.0.0.1"), 5354);
    side.games.AttachGame(nullptr, String(""));
    EXPECT_STREQ(side.vdbin.GetSessionMessage()->GetHost().GetText(), "LocalHost");
    EXPECT_EQ(side.vdbin.GetSessionMessage()->GetServerLevel(), 0);
}

// A hosted session: attaching again introduces the new in-process session
// connections, and the local user gets a new id from the server role.
TEST(GameManagerSession, AttachingWhileHostingIntroducesTheLocalUserAgain) {
    // The Side hosts on a free port but no outside client joins; the local user is introduced
    // through the in-process session connections.
    vdbin_test::Side side;
    side.SetUsers({1}, {});
    side.vdbin.Host(vdbin_test::FreePort());
    ASSERT_TRUE(side.vdbin.IsHosting());
    EXPECT_EQ(side.vdbin.GetSessionMessage()->GetServerLevel(), 2);
    side.vdbin.Update();
    side.vdbin.Update();
    // The user started as 1. By the second update the server role has given it the id 6.
    EXPECT_EQ(side.game->GetCurrentUserId(), 6u);

    side.games.AttachGame(side.game.get(), String(""));
    EXPECT_EQ(side.vdbin.GetSessionMessage()->GetServerLevel(), 2);
    EXPECT_EQ(side.vdbin.GetSessionStream()->GetServerLevel(), 2);
    side.vdbin.Update();
    side.vdbin.Update();
    const u32 id = side.game->GetCurrentUserId();
    // The test asks only for an id other than the old one, not for a particular number. The route
    // of the new id must lead to the new message connection, which is fetched again rather than
    // kept from before.
    EXPECT_NE(id, 6u);
    EXPECT_EQ(side.vdbin.GetMessageConnection(id), side.vdbin.GetSessionMessage());
}

// The microphone of every local user captures what the test gives it.
class CaptureSound : public kernel_doubles::Sound {
public:
    bool IsCapturing() const override { return true; }
    bool IsStreamingCapture() const override { return true; }
    void LockCaptureBuffer() override {}
    void UnlockCaptureBuffer() override {}
    // Returns the double's own buffer, so a test can see from its size whether the manager cleared
    // the capture after using it.
    Buffer* GetCaptureBuffer() override { return &captured; }
    void ClearCaptureBuffer() override { captured.Reset(false); }
    // The rate shows up in the expected frame as the bytes 22 56, which is 0x5622 = 22050 in
    // little-endian order. Changing it here changes that frame.
    u16 GetCaptureRate() const override { return 22050; }
    void Capture(const Bytes_t& bytes) { captured.Append(static_cast<u32>(bytes.size()), bytes.data()); }
    Buffer captured;
};

class CaptureMaker : public kernel_doubles::Maker {
public:
    SNDDevice* MakeSoundDevice() override {
        // The maker keeps a plain pointer so that the fixture can reach the device; nothing in
        // this class releases it.
        sound = MEM_NEW(kMemoryTagSounds, CaptureSound);
        return sound;
    }
    CaptureSound* sound = nullptr;
};

class GameManagerForwardingStreams : public GameManagerForwarding {
protected:
    void SetUp() override {
        // The kernel comes first because its Init asks the installed maker for the sound device.
        // Before that, maker.sound is null and there is nothing to capture with.
        ASSERT_TRUE(Kernel::GetInstance()->Init(1));
        sound = maker.sound;
        ASSERT_NE(sound, nullptr);
        GameManagerForwarding::SetUp();
    }
    void TearDown() override {
        // The session is taken down while the kernel still runs, the reverse of SetUp.
        GameManagerForwarding::TearDown();
        Kernel::GetInstance()->Shutdown();
    }

    CaptureMaker maker;
    // Keeps the maker's address, so it has to stay declared after it: it is then destroyed first.
    kernel_doubles::ScopedServiceMaker installed{&maker};
    CaptureSound* sound = nullptr;
};

TEST_F(GameManagerForwardingStreams, CapturedSoundGoesToTheStreamOrMessageConnection) {
    GamePlayer* user = side.game->GetPlayer(1);
    VDBINRequest* session = side.vdbin.GetSessionMessage();
    VDBINRequest* stream = side.vdbin.GetSessionStream();
    side.vdbin.SetMessageRoute(session, 1);

    // No recipients: the capture is dropped, nothing is sent.
    sound->Capture({1, 2, 3});
    // The bytes are cleared even though nobody gets them, so a recipient added later doesn't hear
    // old sound.
    side.games.SendStreams();
    EXPECT_EQ(sound->captured.GetSize(), 0u);
    EXPECT_EQ(session->GetOutStreams().GetSize() + session->GetOutMessages().GetSize(), 0u);

    // Recipients: one 64 for the change, then the frame on the message
    // connection (no stream route yet).
    ASSERT_TRUE(user->AddStreamRecipient(9));
    sound->Capture({1, 2, 3});
    side.games.SendStreams();
    EXPECT_EQ(Codes(session->GetOutMessages()), (std::vector<std::string>{"S 64/1"}));
    EXPECT_EQ(user->flags & GamePlayer::kFlagRecipientsChanged, 0u);
    // The length 0x0B is 11: four bytes holding the sound's size of 3, four that begin with the
    // rate, and the 3 sound bytes. The user is 1 and the word is 0.
    EXPECT_EQ(Bytes(session->GetOutStreams()),
              HexBytes("51524E374E 0B000000 01000000 00000000 03000000 22560100 010203"));

    // With a stream route: there, and no second 64. Clearing an empty
    // list changes nothing either.
    side.vdbin.SetStreamRoute(stream, 1);
    sound->Capture({4, 5});
    side.games.SendStreams();
    EXPECT_EQ(Headers(stream->GetOutStreams()).size(), 1u);
    // Still the size of the one frame with word 64, so neither the second capture nor the new
    // stream route made another report.
    EXPECT_EQ(session->GetOutMessages().GetSize(), VDBINRequest::kHeaderSize + 8 + 4u);
    // User 2 never had recipients, so clearing its list must not set the flag and cause an empty
    // report.
    side.game->GetPlayer(2)->ClearStreamRecipients();
    EXPECT_EQ(side.game->GetPlayer(2)->flags & GamePlayer::kFlagRecipientsChanged, 0u);
}

TEST_F(GameManagerForwardingStreams, AHostSendsOneFrameToEachRoutedRecipient) {
    GamePlayer* user = side.game->GetPlayer(1);
    VDBINRequest* streams = side.vdbin.AdoptSocket(-1);
    VDBINRequest* messages = side.vdbin.AdoptSocket(-1);
    ASSERT_NE(streams, nullptr);
    ASSERT_NE(messages, nullptr);
    side.vdbin.SetStreamRoute(streams, 12);
    side.vdbin.SetMessageRoute(messages, 14);
    // The recipients cover three situations: 12 has a stream route, 14 only a message route, and
    // 15 none at all. The sound for 14 falls back to its message connection, and 15 is passed
    // over.
    for (u32 id : {12u, 14u, 15u}) {
        ASSERT_TRUE(user->AddStreamRecipient(id));
    }
    side.vdbin.SetHosting(true);
    sound->Capture({7});
    side.games.SendStreams();
    for (VDBINRequest* connection : {streams, messages}) {
        const std::vector<Header> frames = Headers(connection->GetOutStreams());
        ASSERT_EQ(frames.size(), 1u);
        EXPECT_EQ(frames[0].kind, 'N');
        EXPECT_EQ(frames[0].user, 1u);
    }
    // User 9 has a route but is not a recipient. The any-user route isn't used for the unrouted
    // recipient 15 either.
    EXPECT_EQ(peer->GetOutStreams().GetSize() + everyone->GetOutStreams().GetSize(), 0u);
}

// A hosting and a client manager in one process over 127.0.0.1: the
// game managers' reports and forwarded messages cross the real session.
TEST(GameManagerForwardingLoopback, SceneReportsAndMessagesCrossARealSession) {
    vdbin_test::Side server;
    vdbin_test::Side client;
    server.SetUsers({1}, {});
    // Both sides start with a local user 1. The server gives out new ids, after which its own user
    // is 6 and the client's is 7, so they can exist side by side.
    client.SetUsers({1}, {});
    const u16 port = vdbin_test::FreePort();
    server.vdbin.Host(port);
    ASSERT_TRUE(server.vdbin.IsHosting());
    u32 key = 0;
    ASSERT_TRUE(vdbin_test::JoinLoopbackSession(client, port, &key));
    // Both managers run in this one thread, so each must be updated in turn for a frame to cross.
    // The result tells whether the condition came true.
    auto pump = [&](const std::function<bool()>& condition) {
        return vdbin_test::WaitUntil([&] {
            server.vdbin.Update();
            client.vdbin.Update();
            return condition();
        });
    };
    ASSERT_TRUE(pump([&] { return client.game->GetCurrentUserId() == 7; }));
    client.vdbin.SendSessionRequest(1);
    // After the request each side holds a player for the other's user. The steps below need both:
    // the server's copy of 7 and the client's own user.
    ASSERT_TRUE(pump([&] { return client.game->GetPlayer(6) != nullptr && server.game->GetPlayer(7) != nullptr; }));
    // The client's kernel state follows the join.
    client.info.sessionState = NetworkInfo::kSessionConnected;
    ASSERT_EQ(server.info.sessionState, NetworkInfo::kSessionConnected);

    // The client's user enters a scene: the server's copy takes the key.
    GamePlayer* user = client.game->GetPlayer(7);
    user->SetSceneKey(0x99);
    client.games.OnUserSceneChanged(user);
    ASSERT_TRUE(pump([&] { return server.game->GetPlayer(7)->GetSceneKey() == 0x99; }));

    // The server's event to the client's user is taken there and reaches
    // the client's AI queue.
    AIMessageQueue* queue = client.game->GetAIMessageQueue();
    ASSERT_NE(queue, nullptr);
    // The queue may already hold messages, so the new one is found by its offset: it starts where
    // the queue ended before.
    u32 before = queue->GetMainQueue().GetSize();
    EXPECT_EQ(Offer(&server.games, UserEvent(7)).result, 1);
    ASSERT_TRUE(pump([&] { return queue->GetMainQueue().GetSize() > before; }));
    ai_messages::Decoded decoded = ai_messages::Decode(queue->GetMainQueue().GetData() + before);
    EXPECT_EQ(decoded.kind, 17);
    EXPECT_EQ(decoded.id1, 7u);
    EXPECT_EQ(decoded.model, "M");
    EXPECT_EQ(decoded.name, "h");

    // A message to the users of scene 0x99 from the server goes on here
    // and reaches the client's user in that scene as its own event.
    before = queue->GetMainQueue().GetSize();
    const Bytes_t all = ai_messages::Builder().Kind(34).Ids(0x99).Model("M").String("h").Bytes();
    // The server keeps the message, hence 0, but it still goes out. It was sent as kind 34 for
    // scene 0x99 and arrives as kind 17 for user 7, because the client's user reported that scene
    // earlier.
    EXPECT_EQ(Offer(&server.games, all).result, 0);
    ASSERT_TRUE(pump([&] { return queue->GetMainQueue().GetSize() > before; }));
    decoded = ai_messages::Decode(queue->GetMainQueue().GetData() + before);
    EXPECT_EQ(decoded.kind, 17);
    EXPECT_EQ(decoded.id1, 7u);
    EXPECT_EQ(decoded.model, "M");

    // A second local user of the client is announced once and gets its
    // id from the server.
    ASSERT_NE(client.game->CreatePlayer(2), nullptr);
    // Brings the user lists up to date after the new player, before the manager looks for local
    // users to announce.
    client.game->RebuildUserLists();
    client.games.Update();
    client.games.Update();
    ASSERT_TRUE(pump([&] { return client.game->GetPlayer(8) != nullptr; }));
    // The id 2 was a local placeholder: the player now answers to 8, the server's next id, and is
    // still local. Its messages use the client's one session connection.
    EXPECT_EQ(client.game->GetPlayer(2), nullptr);
    EXPECT_TRUE(client.game->GetPlayer(8)->IsLocal());
    EXPECT_EQ(client.vdbin.GetMessageConnection(8), client.vdbin.GetSessionMessage());
    client.vdbin.Connect(String(), 65535);
    server.vdbin.Connect(String(), 65535);
}

}  // namespace
