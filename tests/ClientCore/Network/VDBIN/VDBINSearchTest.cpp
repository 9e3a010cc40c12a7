/*
 * Checks the search for servers in the local network, from the bytes of its echo packets up to the
 * walk over a subnet. Each ScanLocalNetwork call handles one step: a host that answers the echo is
 * tested for reachability, and a reachable one gets a ping exchange. A recording probe stands
 * between the walk and the network, noting what was asked and letting only one chosen address
 * through to a peer on 127.0.0.1. The walk ends by setting the search port to -1, and the next
 * Update carries the outcome into the host table.
 */
#include <gtest/gtest.h>

#include <arpa/inet.h>

#include <string>
#include <thread>
#include <vector>

#include "ClientCore/Network/VDBIN/VDBINSearch.h"
#include "EngineCore/LowLevel/Core/Files/CRC32.h"
#include "VDBINTestGame.h"
#include "support/ByteHelpers.h"
#include "support/LogRecorder.h"
#include "support/VdbinTestPeer.h"

namespace {

// The text must be a valid dotted IPv4 address. The value stays in network byte order, the form
// the probe and the packet builder take.
u32 Address(const char* dotted) {
    in_addr address;
    inet_pton(AF_INET, dotted, &address);
    return address.s_addr;
}

std::string Dotted(u32 address) {
    char text[INET_ADDRSTRLEN] = {};
    in_addr value;
    value.s_addr = address;
    inet_ntop(AF_INET, &value, text, sizeof(text));
    return text;
}

TEST(VDBINSearch, EchoRequestAndChecksumGoldens) {
    // RFC 1071's example: the sum of 0001 f203 f4f5 f6f7 is ddf2, stored
    // complemented in network order.
    const u8 example[] = {0x00, 0x01, 0xF2, 0x03, 0xF4, 0xF5, 0xF6, 0xF7};
    u8 stored[2];
    // The checksum is written low byte first and still lands in network order, so the returned
    // value is already swapped on a little-endian view: 0x0D22 gives the bytes 22 0D.
    WriteU16LE(stored, VDBINSearch::InternetChecksum(example, sizeof(example)));
    EXPECT_EQ(UpperHex(stored, 2), "220D");
    // An odd byte counts as the high byte of a last word.
    const u8 odd[] = {0x00, 0x01, 0xF2};
    WriteU16LE(stored, VDBINSearch::InternetChecksum(odd, sizeof(odd)));
    // 0001 + f200 = f201, whose complement is 0dfe.
    EXPECT_EQ(UpperHex(stored, 2), "0DFE");

    u8 packet[VDBINSearch::kEchoSize];
    VDBINSearch::BuildEchoRequest(Address("127.0.0.1"), Address("127.0.0.3"), 1.5f, packet);
    // A 20-byte IP header (length 0x20, time to live 0x64, protocol 1) is followed by 12 bytes of
    // ICMP: type 8, checksum, identifier 8006, sequence 0 and the send time. 1.5f is 0x3FC00000,
    // stored low byte first as 0000C03F.
    EXPECT_EQ(UpperHex(packet, sizeof(packet)), "4500002000010000640158D87F0000017F0000030800B7B9800600000000C03F");
    // Each checksum sums its part to zero.
    EXPECT_EQ(VDBINSearch::InternetChecksum(packet, 20), 0);
    EXPECT_EQ(VDBINSearch::InternetChecksum(packet + 20, 12), 0);
}

TEST(VDBINSearch, EchoRepliesAreReadWithinTheBytesReceived) {
    u8 packet[VDBINSearch::kEchoSize];
    VDBINSearch::BuildEchoRequest(Address("127.0.0.3"), Address("127.0.0.1"), 2.5f, packet);
    float sendTime = 0.0f;
    EXPECT_EQ(VDBINSearch::ReadEchoReply(packet, sizeof(packet), &sendTime), VDBINSearch::Reply::kOwnRequest);
    // Byte 20 is the ICMP type, the first byte after the IP header: 8 is a request, 0 a reply. The
    // type alone tells our own outgoing packet from its answer.
    packet[20] = 0;
    EXPECT_EQ(VDBINSearch::ReadEchoReply(packet, sizeof(packet), &sendTime), VDBINSearch::Reply::kOurs);
    EXPECT_FLOAT_EQ(sendTime, 2.5f);
    // One byte short of the full 32, so the send time at the end would be cut.
    EXPECT_EQ(VDBINSearch::ReadEchoReply(packet, 31, &sendTime), VDBINSearch::Reply::kForeign);
    packet[0] = 0x4F;  // a 60-byte header in 32 bytes
    EXPECT_EQ(VDBINSearch::ReadEchoReply(packet, sizeof(packet), &sendTime), VDBINSearch::Reply::kForeign);
    packet[0] = 0x45;
    packet[24] = 0x81;  // another identifier
    EXPECT_EQ(VDBINSearch::ReadEchoReply(packet, sizeof(packet), &sendTime), VDBINSearch::Reply::kForeign);
}

// Records every probe; only the targets it maps reach real sockets, on
// 127.0.0.1.
class RecordingProbe : public VDBINSearch::Probe {
public:
    u32 LocalAddress() override { return local; }
    // A negative time means no answer. Zero, given for the local address, still counts as one, so
    // the walk goes on to dial that host.
    float Echo(u32 source, u32 destination, u32, const std::atomic<u8>*) override {
        echoes.push_back(Dotted(destination));
        if (source == destination) {
            return 0.0f;
        }
        return destination == answering ? 0.001f : -1.0f;
    }
    bool Reachable(u32 destination, u16 port) override {
        dials.push_back(Dotted(destination));
        // The address is compared first, so for other hosts no socket is opened.
        return destination == answering && VDBINSearch::Probe::Reachable(Address("127.0.0.1"), port);
    }
    // The test's peer answers from the test's thread: it may take longer
    // than the second a real host has.
    bool Exchange(u32 destination, u16 port, const u8* bytes, u32 size, u32 timeoutMs) override {
        exchanges.push_back(Dotted(destination));
        // Keeps the timeout the walk asked for, since the real exchange below runs with a longer
        // one.
        exchangeTimeouts.push_back(timeoutMs);
        return destination == answering &&
               VDBINSearch::Probe::Exchange(Address("127.0.0.1"), port, bytes, size, bounded_wait::kBoundMs);
    }

    u32 local = 0;
    // Left at 0 it matches no host of a walk, and then only the local address answers the echo.
    u32 answering = 0;
    std::vector<std::string> echoes;
    std::vector<std::string> dials;
    std::vector<std::string> exchanges;
    std::vector<u32> exchangeTimeouts;
};

class VDBINSearchWalk : public ::testing::Test {
protected:
    void SetUp() override {
        VDBINSearch::SetLoopbackOnly(true);
        side.SetUsers({1}, {});
        side.vdbin.SetSearchProbe(&probe);
        side.network.GetHostTable()->requestState = 1;
    }
    void TearDown() override {
        // The probe is declared after side and so destroyed before it; the manager must let go of
        // the pointer first. The loopback switch belongs to no object and would carry over into
        // later tests.
        side.vdbin.SetSearchProbe(nullptr);
        VDBINSearch::SetLoopbackOnly(false);
    }
    // Sets up the walk by hand, so that the test's thread can call ScanLocalNetwork step by step
    // without the worker. Index 1 makes host 1 the first address.
    void Begin(u16 port) {
        side.vdbin.SetSearchPort(port);
        side.vdbin.SetScanIndex(1);
        side.vdbin.SetSearchRequestState(1);
    }

    vdbin_test::Side side;
    RecordingProbe probe;
};

TEST_F(VDBINSearchWalk, TheFirstAnsweringHostOnLoopbackIsEntered) {
    VdbinTestPeer server(VdbinTestPeer::Role::kServer, 2);
    ASSERT_TRUE(server.Listen());
    probe.local = Address("127.0.0.1");
    probe.answering = Address("127.0.0.3");
    Begin(server.Port());
    LogRecorder log;
    side.vdbin.ScanLocalNetwork();  // itself: echo 0, not reachable
    side.vdbin.ScanLocalNetwork();  // no echo
    // This step waits for the peer's answers, which the test's thread has to give meanwhile.
    std::thread step([&] { side.vdbin.ScanLocalNetwork(); });
    // The reachability test, then the ping exchange.
    ASSERT_TRUE(server.Accept());
    server.Close();
    ASSERT_TRUE(server.Accept());
    VdbinTestPeer::Frame ping;
    // Kept and asserted only after the join: returning here on a failure would destroy a thread
    // that is still joinable, which terminates the program.
    const bool pinged = server.WaitForCode(256, &ping);
    if (pinged) {
        server.SendRaw(server.SystemFrame(512, ping.user, {}));
    }
    step.join();
    ASSERT_TRUE(pinged);
    EXPECT_EQ(probe.echoes, (std::vector<std::string>{"127.0.0.1", "127.0.0.2", "127.0.0.3"}));
    EXPECT_EQ(probe.dials, (std::vector<std::string>{"127.0.0.1", "127.0.0.3"}));
    EXPECT_EQ(probe.exchanges, (std::vector<std::string>{"127.0.0.3"}));
    EXPECT_EQ(probe.exchangeTimeouts, (std::vector<u32>{1000}));
    EXPECT_EQ(side.vdbin.GetSearchPort(), -1);
    side.vdbin.Update();
    HostTable* hosts = side.network.GetHostTable();
    EXPECT_EQ(hosts->requestState, 3);
    // The key is computed from the address alone, while a hosted server's key also covers its
    // port.
    const NetworkRecord* record = hosts->FindServer(CRC32::ComputeText("127.0.0.3", 0));
    ASSERT_NE(record, nullptr);
    EXPECT_STREQ(record->host.GetText(), "127.0.0.3");
    EXPECT_STREQ(record->name.GetText(), "127.0.0.3");
    EXPECT_EQ(record->port, server.Port());
    EXPECT_STREQ(record->extra.GetText(), "Default");
    EXPECT_EQ(log.CountPrefix("VDBIN search: a probe"), 0);
}

TEST_F(VDBINSearchWalk, AddressesMapToTheSubnetOrToNothing) {
    struct Case {
        const char* local;
        size_t echoes;
        u32 steps;  // with the one that ends the search
    };
    // Host 127 is skipped within the step of 128.
    const Case cases[] = {{"192.168.1.20", 245, 246}, {"8.8.8.8", 0, 247}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.local);
        // Assigned in place, so the manager's pointer to the probe stays valid.
        probe = RecordingProbe();
        probe.local = Address(c.local);
        // The Update of the case before left this at 3.
        side.network.GetHostTable()->requestState = 1;
        Begin(6000);
        u32 steps = 0;
        while (side.vdbin.GetSearchPort() != -1 && steps < 300) {
            side.vdbin.ScanLocalNetwork();
            ++steps;
        }
        EXPECT_EQ(steps, c.steps);
        ASSERT_EQ(probe.echoes.size(), c.echoes);
        if (c.echoes > 0) {
            EXPECT_EQ(probe.echoes.front(), "192.168.1.1");
            EXPECT_EQ(probe.echoes[19], "192.168.1.20");
            // Index 125 is host 126, so with 127 left out index 126 is host 128.
            EXPECT_EQ(probe.echoes[126], "192.168.1.128");
            EXPECT_EQ(probe.echoes.back(), "192.168.1.246");
        }
        // Only itself answers the echo; nothing else is dialled.
        EXPECT_EQ(probe.dials.size(), c.echoes > 0 ? 1u : 0u);
        EXPECT_TRUE(probe.exchanges.empty());
        side.vdbin.Update();
        EXPECT_EQ(side.network.GetHostTable()->requestState, 3);
    }
}

TEST_F(VDBINSearchWalk, ASearchWithoutARequestEndsAtOnce) {
    probe.local = Address("127.0.0.1");
    Begin(6000);
    side.vdbin.SetSearchRequestState(0);
    side.network.GetHostTable()->requestState = 0;
    side.vdbin.ScanLocalNetwork();
    EXPECT_EQ(side.vdbin.GetSearchPort(), -1);
    EXPECT_TRUE(probe.echoes.empty());
    side.vdbin.Update();
    // Update sets 3 for a search that was requested, even if it found nothing; without a request
    // the 0 stays.
    EXPECT_EQ(side.network.GetHostTable()->requestState, 0);
}

}  // namespace
