#include <gtest/gtest.h>

#include "HTTPFixture.h"
#include "support/LogRecorder.h"
#include "support/Socks4TestProxy.h"
#include "support/TestCertificate.h"

namespace {

class HTTPSocks : public HTTPFixture {
protected:
    void SetUp() override {
        HTTPFixture::SetUp();
        network.SetHTTPConnectionManager(&http);
    }
    void TearDown() override {
        HTTPFixture::TearDown();
        proxy.Stop();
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

    Socks4TestProxy proxy;
};

TEST_F(HTTPSocks, ConnectRequestAndRelay) {
    ASSERT_TRUE(proxy.Start(true));
    network.SetProxy(String("127.0.0.1"), proxy.Port());
    server.AddReply(LoopbackHttpServer::Ok("via proxy"));
    // The proxy relays what it reads: the reply may come in pieces.
    HTTPRecorder recorder;
    recorder.untilComplete = true;
    ASSERT_TRUE(http.CreateGet(recorder.For(server.URL("/p"))));
    ASSERT_TRUE(PumpNetwork([&] { return !recorder.calls.empty() && recorder.calls.back().finished; }));
    EXPECT_EQ(recorder.Body(), "via proxy");
    ASSERT_EQ(proxy.Requests().size(), 1u);
    const std::string expected = {
        4, 1, static_cast<char>(server.Port() >> 8), static_cast<char>(server.Port() & 0xFF), 127, 0, 0, 1, 0};
    EXPECT_EQ(proxy.Requests()[0], expected);
    EXPECT_EQ(server.Requests()[0].rfind("GET /p HTTP/1.0\r\n", 0), 0u);
}

TEST_F(HTTPSocks, RefusalIsLoggedNextFrameAndFails) {
    ASSERT_TRUE(proxy.Start(false));
    network.SetProxy(String("127.0.0.1"), proxy.Port());
    network.GetHostTable()->serverState = 2;
    network.GetHostTable()->sessionState = 2;
    LogRecorder log;
    HTTPRecorder recorder;
    ASSERT_TRUE(http.CreateGet(recorder.For(server.URL("/p"))));
    ASSERT_TRUE(PumpNetwork([&] { return !recorder.calls.empty(); }));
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
    http.SetCAFile(String(certificate.CAFile().c_str()));
    HTTPRecorder recorder;
    recorder.untilComplete = true;
    ASSERT_TRUE(http.CreateGet(recorder.For(secure.URL("/s"))));
    ASSERT_TRUE(PumpNetwork([&] { return !recorder.calls.empty() && recorder.calls.back().finished; }));
    EXPECT_EQ(recorder.Body(), "direct");
    EXPECT_TRUE(proxy.Requests().empty());
}

}  // namespace
