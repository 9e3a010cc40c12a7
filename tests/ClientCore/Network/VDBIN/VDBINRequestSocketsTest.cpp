/*
 * Checks one session connection against real sockets on loopback, with the test's thread calling
 * Connect, Receive, Send and Close itself. The fixture pairs that connection with a server peer,
 * which reads back the frames that were sent. A connection that cannot be made is only marked as
 * closing, and the manager removes it in a later Update, while Close takes it out of the manager
 * at once. The proxy case goes through the same Connect and Update path.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "VDBINTestGame.h"
#include "support/LogRecorder.h"
#include "support/LoopbackListener.h"
#include "support/Socks4TestProxy.h"
#include "support/VdbinTestPeer.h"

namespace {

using vdbin_test::WaitUntil;

// A server peer on 127.0.0.1 and a client side whose session message
// connection targets it (connected by the test, without the worker).
class VDBINRequestSockets : public ::testing::Test {
protected:
    void SetUp() override {
        peer = std::make_unique<VdbinTestPeer>(VdbinTestPeer::Role::kServer, 2);
        ASSERT_TRUE(peer->Listen());
        // Two local users, so that a closing connection has more than one goodbye to send.
        side.SetUsers({1, 2}, {});
        side.vdbin.ResetSessionConnections();
        connection = side.vdbin.GetSessionMessage();
        ASSERT_NE(connection, nullptr);
    }
    void TearDown() override { peer.reset(); }

    // Connect can return before Accept is called on the same thread, because the system completes
    // the handshake for a listening socket on its own. The peer must therefore be listening
    // already, which SetUp sees to.
    bool ConnectToPeer() {
        connection->SetHost(String("127.0.0.1"), peer->Port());
        return connection->Connect() && peer->Accept();
    }

    vdbin_test::Side side;
    std::unique_ptr<VdbinTestPeer> peer;
    VDBINRequest* connection = nullptr;
};

TEST_F(VDBINRequestSockets, SetHostWithTheSameTargetKeepsTheSocket) {
    ASSERT_TRUE(ConnectToPeer());
    const i32 socket = connection->GetSocket();
    // Gives SetHost a failure to clear, so the count of 0 below is not just the starting value.
    connection->AddFailure();
    LogRecorder log;
    connection->SetHost(String("127.0.0.1"), peer->Port());
    const std::string port = std::to_string(peer->Port());
    EXPECT_TRUE(log.Contains("Connected ( true ) :SetHost 127.0.0.1:" + port + "->127.0.0.1:" + port));
    EXPECT_EQ(connection->GetSocket(), socket);
    EXPECT_EQ(connection->GetFailureCount(), 0u);
    EXPECT_FALSE(connection->IsClosed());
    // Received frames reach the staging set and the main thread.
    ASSERT_TRUE(peer->SendPartial(peer->SystemFrame(512, 1, {}), 5, 2));
    EXPECT_TRUE(WaitUntil([&] {
        connection->Receive();
        return connection->TakeSystemMessages();
    }));
    // A system frame without payload takes 17 bytes, so exactly one whole frame was staged.
    EXPECT_EQ(connection->GetReadySystem().GetSize(), 17u);
}

TEST_F(VDBINRequestSockets, ConnectionsWithoutAHostAreNeverConnected) {
    // The worker runs one turn (a search without a request) and ends.
    side.vdbin.SearchForServers(5);
    EXPECT_TRUE(WaitUntil([&] { return !side.vdbin.IsRunning(); }));
    // Neither open nor closed: the worker passed the connection over instead of trying it and
    // failing, and the target is still the LocalHost and 65535 it starts with.
    EXPECT_FALSE(connection->IsOpen());
    EXPECT_FALSE(connection->IsClosed());
    EXPECT_STREQ(connection->GetHost().GetText(), "LocalHost");
    EXPECT_EQ(connection->GetPort(), 65535);
}

TEST_F(VDBINRequestSockets, AnUnreachableTargetIsDestroyedByTheNextUpdate) {
    const loopback::RefusingPort refusing;
    ASSERT_NE(refusing.Port(), 0);
    connection->SetHost(String("127.0.0.1"), refusing.Port());
    EXPECT_FALSE(connection->Connect());
    EXPECT_TRUE(connection->IsClosing());
    // Counted after the failed Connect, so the drop by one belongs to Update. From then on the
    // fixture's connection pointer must not be used.
    const u32 count = side.vdbin.GetConnectionCount();
    side.vdbin.Update();
    EXPECT_EQ(side.vdbin.GetConnectionCount(), count - 1);
    EXPECT_EQ(side.vdbin.GetSessionMessage(), nullptr);
}

TEST_F(VDBINRequestSockets, ListenerPortsAndMessages) {
    VDBINRequest listener(&side.vdbin, 1);
    LogRecorder log;
    // Port 0, which a plain bind takes as a request for any free port, is refused here.
    EXPECT_FALSE(listener.Listen(0));
    EXPECT_TRUE(log.Contains("Cannot create listener  : invalid port."));
    EXPECT_FALSE(listener.IsOpen());
    const u16 port = vdbin_test::FreePort();
    ASSERT_TRUE(listener.Listen(port));
    EXPECT_TRUE(log.Contains("Server created on port " + std::to_string(port) + "."));
    EXPECT_TRUE(listener.IsOpen());
    EXPECT_STREQ(listener.GetHost().GetText(), "127.0.0.1");
    VdbinTestPeer client(VdbinTestPeer::Role::kClient, 2);
    ASSERT_TRUE(client.Connect(port));
    i32 accepted = -1;
    // Accept does not wait: it gives a negative value until a client is pending, so it is polled
    // and the last result kept for AdoptSocket.
    EXPECT_TRUE(WaitUntil([&] { return (accepted = listener.Accept()) >= 0; }));
    VDBINRequest* adopted = side.vdbin.AdoptSocket(accepted);
    ASSERT_NE(adopted, nullptr);
    EXPECT_FALSE(adopted->IsCreatedHere());
    EXPECT_TRUE(adopted->IsOpen());
}

TEST_F(VDBINRequestSockets, AFailedSendIsSticky) {
    ASSERT_TRUE(ConnectToPeer());
    peer->Close();
    const std::vector<u8> frame = VdbinTestPeer::BuildFrame("QRN7", 'S', 1, 256, {});
    // The first sends may still be taken by the socket: the peer's reset
    // reaches it with a later one.
    ASSERT_TRUE(WaitUntil([&] {
        // Each turn queues another frame, so Send has bytes to write when the reset arrives.
        connection->AppendMessage(static_cast<u32>(frame.size()), frame.data());
        return !connection->Send();
    }));
    EXPECT_FALSE(connection->Receive());
    EXPECT_FALSE(connection->Send());
}

TEST_F(VDBINRequestSockets, CloseSaysGoodbyeForEachLocalUserOnce) {
    ASSERT_TRUE(ConnectToPeer());
    const u32 count = side.vdbin.GetConnectionCount();
    connection->Close();
    EXPECT_FALSE(connection->IsOpen());
    // Gone from the count without an Update, unlike a connection whose Connect failed.
    EXPECT_EQ(side.vdbin.GetConnectionCount(), count - 1);
    const std::vector<VdbinTestPeer::Frame> frames = peer->ReadFrames(2);
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_EQ(frames[0].word, 2u);
    EXPECT_EQ(frames[0].user, 1u);
    EXPECT_EQ(frames[1].word, 2u);
    EXPECT_EQ(frames[1].user, 2u);
    EXPECT_TRUE(peer->WaitForClose());
    // The two goodbyes were the last frames: none is repeated for either user.
    EXPECT_TRUE(peer->ReadFrames(1, 100).empty());
}

TEST_F(VDBINRequestSockets, ARefusedProxyRequestClosesTheConnection) {
    Socks4TestProxy proxy;
    ASSERT_TRUE(proxy.Start(false));
    side.network.SetProxy(String("127.0.0.1"), proxy.Port());
    // Nothing listens there: the direct connect fails first.
    const loopback::RefusingPort refusing;
    const u16 port = refusing.Port();
    ASSERT_NE(port, 0);
    connection->SetHost(String("127.0.0.1"), port);
    EXPECT_FALSE(connection->Connect());
    const std::vector<std::string> requests = proxy.Requests();
    ASSERT_EQ(requests.size(), 1u);
    // A SOCKS4 connect request: version 4, command 1, the port with its high byte first, the
    // address and an empty user id ended by 0. Port 5000 (0x1388) would give the bytes 0x13 and
    // 0x88. The list form keeps the zero bytes, where a C string would end at the first one.
    const std::string expected = {4, 1, static_cast<char>(port >> 8), static_cast<char>(port & 0xFF), 127, 0, 0, 1, 0};
    EXPECT_EQ(requests[0], expected);
    EXPECT_TRUE(connection->IsClosing());
    // Recording starts only after Connect has returned, so the denial is logged by the Update that
    // also removes the connection.
    LogRecorder log;
    side.network.Update();
    EXPECT_TRUE(log.Contains("Proxy NetworkRequest Denied"));
    EXPECT_EQ(side.vdbin.GetSessionMessage(), nullptr);
    proxy.Stop();
    side.network.SetProxy(String(), 0);
}

}  // namespace
