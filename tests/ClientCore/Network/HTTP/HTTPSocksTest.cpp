/*
 * Runs the HTTP client with a SOCKS 4 proxy set and checks when the proxy is asked and what it is
 * sent. The frames go through the network manager, which runs the HTTP frame and writes the log
 * lines left by the worker. To bring the proxy into play, a test aims at a local port that refuses
 * connections, so the direct attempt fails first. The proxy then either relays to the loopback
 * server or denies the request, and both helpers record what they received.
 */
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>

#include "HTTPFixture.h"
#include "support/LogRecorder.h"
#include "support/Socks4TestProxy.h"
#include "support/TestCertificate.h"

namespace {

// Adds a proxy and a refusing port to the common fixture, and connects the HTTP manager to the
// network manager for the length of each test.
class HTTPSocks : public HTTPFixture {
protected:
    void SetUp() override {
        HTTPFixture::SetUp();
        // Without this link network.Update would not run the HTTP frame, and the pump below would
        // wait in vain.
        network.SetHTTPConnectionManager(&http);
    }
    void TearDown() override {
        HTTPFixture::TearDown();
        proxy.Stop();
        // Unlinked while both managers still exist, as the fixture's members are destroyed after
        // TearDown.
        network.SetHTTPConnectionManager(nullptr);
    }
    // The network manager's frame, which runs the HTTP frame and logs what
    // the worker left.
    bool PumpNetwork(const std::function<bool()>& done) {
        return bounded_wait::Until([&] {
            network.Update();
            return done();
        });
    }

    // A port of 127.0.0.1 that refuses connections (bound, never
    // listening) while the test runs: a target only the proxy reaches.
    int RefusingPort() {
        mRefusing = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        // The port stays zero, so the system picks a free one; getsockname reads it back in
        // network byte order.
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof(address);
        if (mRefusing < 0 || bind(mRefusing, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 ||
            getsockname(mRefusing, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
            // 0 stands for failure, which the callers assert against. A socket that was opened
            // stays in mRefusing for the destructor to close.
            return 0;
        }
        return ntohs(address.sin_port);
    }
    // Closing the socket frees the port, so it stays open until the test is over.
    ~HTTPSocks() override {
        if (mRefusing >= 0) {
            close(mRefusing);
        }
    }

    Socks4TestProxy proxy;
    int mRefusing = -1;
};

// The proxy is tried only once the direct connection fails: a target the
// proxy alone reaches is fetched through it, with the SOCKS 4 request
// naming the target.
TEST_F(HTTPSocks, ConnectRequestAndRelay) {
    ASSERT_TRUE(proxy.Start(true));
    // The proxy relays to this port whatever target it is asked for. That is how a request for the
    // refusing port ends at the loopback server.
    proxy.SetRelayPort(server.Port());
    network.SetProxy(String("127.0.0.1"), proxy.Port());
    server.AddReply(LoopbackHttpServer::Ok("via proxy"));
    const int refused = RefusingPort();
    ASSERT_NE(refused, 0);
    // The proxy relays what it reads: the reply may come in pieces.
    HTTPRecorder recorder;
    recorder.untilComplete = true;
    const std::string url = "http://127.0.0.1:" + std::to_string(refused) + "/p";
    ASSERT_TRUE(http.CreateGet(recorder.For(url)));
    ASSERT_TRUE(PumpNetwork([&] { return !recorder.calls.empty() && recorder.calls.back().finished; }));
    EXPECT_EQ(recorder.Body(), "via proxy");
    ASSERT_EQ(proxy.Requests().size(), 1u);
    // Version 4, command 1 for connect, the port with its high byte first, the four address bytes,
    // and a zero that ends an empty user name: nine bytes. Port 40000, for example, is 0x9C40 and
    // gives 0x9C, 0x40.
    const std::string expected = {4, 1, static_cast<char>(refused >> 8), static_cast<char>(refused & 0xFF), 127, 0, 0,
                                  1, 0};
    EXPECT_EQ(proxy.Requests()[0], expected);
    EXPECT_EQ(server.Requests()[0].rfind("GET /p HTTP/1.0\r\n", 0), 0u);
}

// A target reached directly never sees the proxy, which stays unasked.
TEST_F(HTTPSocks, ADirectConnectionComesFirst) {
    // The proxy is running and would accept, so its empty request list below means that it was not
    // contacted.
    ASSERT_TRUE(proxy.Start(true));
    network.SetProxy(String("127.0.0.1"), proxy.Port());
    server.AddReply(LoopbackHttpServer::Ok("direct"));
    HTTPRecorder recorder;
    recorder.untilComplete = true;
    ASSERT_TRUE(http.CreateGet(recorder.For(server.URL("/d"))));
    ASSERT_TRUE(PumpNetwork([&] { return !recorder.calls.empty() && recorder.calls.back().finished; }));
    EXPECT_EQ(recorder.Body(), "direct");
    EXPECT_TRUE(proxy.Requests().empty());
}

TEST_F(HTTPSocks, RefusalIsLoggedNextFrameAndFails) {
    ASSERT_TRUE(proxy.Start(false));
    network.SetProxy(String("127.0.0.1"), proxy.Port());
    // Both states start at a non-zero value, so that the zeros expected at the end show the reset
    // done by the refusal.
    network.GetHostTable()->serverState = 2;
    network.GetHostTable()->sessionState = 2;
    const int refused = RefusingPort();
    ASSERT_NE(refused, 0);
    LogRecorder log;
    HTTPRecorder recorder;
    ASSERT_TRUE(http.CreateGet(recorder.For("http://127.0.0.1:" + std::to_string(refused) + "/p")));
    ASSERT_TRUE(PumpNetwork([&] { return !recorder.calls.empty(); }));
    // A second wait, because the worker leaves the message for the network manager to log, which
    // may happen in a later frame than the callback.
    ASSERT_TRUE(PumpNetwork([&] { return log.Contains("Proxy NetworkRequest Denied"); }));
    EXPECT_TRUE(recorder.Failed());
    EXPECT_EQ(log.Count("Proxy NetworkRequest Denied"), 1);
    for (const LogRecorder::Line& line : log.Lines()) {
        if (line.text == "Proxy NetworkRequest Denied") {
            EXPECT_EQ(line.level, LogRecorder::kWarning);
            EXPECT_EQ(line.category, 116u);
        }
    }
    EXPECT_EQ(network.GetHostTable()->serverState, 0);
    EXPECT_EQ(network.GetHostTable()->sessionState, 0);
    // Neither path leads to the loopback server: the direct attempt is refused and the proxy
    // denies its own.
    EXPECT_EQ(server.RequestCount(), 0u);
}

TEST_F(HTTPSocks, HttpsNeverUsesTheProxy) {
    TestCertificate certificate;
    ASSERT_TRUE(certificate.IsValid());
    LoopbackHttpServer secure;
    ASSERT_TRUE(secure.Start(&certificate));
    secure.AddReply(LoopbackHttpServer::Ok("direct"));
    ASSERT_TRUE(proxy.Start(true));
    network.SetProxy(String("127.0.0.1"), proxy.Port());
    // The test certificate is known to no system store, so its CA file has to be set before the
    // request is created.
    http.SetCAFile(String(certificate.CAFile().c_str()));
    HTTPRecorder recorder;
    recorder.untilComplete = true;
    ASSERT_TRUE(http.CreateGet(recorder.For(secure.URL("/s"))));
    ASSERT_TRUE(PumpNetwork([&] { return !recorder.calls.empty() && recorder.calls.back().finished; }));
    EXPECT_EQ(recorder.Body(), "direct");
    EXPECT_TRUE(proxy.Requests().empty());
}

}  // namespace
