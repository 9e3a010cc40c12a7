// https through OpenSSL: verification is always on and a failed check is
// never retried in clear.

#include <gtest/gtest.h>

#include "HTTPFixture.h"
#include "support/LogRecorder.h"
#include "support/TestCertificate.h"

namespace {

using HTTPTLS = HTTPFixture;

// The client is told of the certificate's authority, so the handshake passes, the reply arrives
// and the server has seen exactly one request.
TEST_F(HTTPTLS, TrustedCertificateDeliversTheReply) {
    TestCertificate certificate;
    ASSERT_TRUE(certificate.IsValid());
    LoopbackHttpServer secure;
    ASSERT_TRUE(secure.Start(&certificate));
    secure.AddReply(LoopbackHttpServer::Ok("secret page", "Set-Cookie: s=1\r\n"));
    // Must come before the first request, because a manager reads its trust store once.
    http.SetCAFile(String(certificate.CAFile().c_str()));
    HTTPRecorder recorder;
    recorder.untilComplete = true;
    ASSERT_TRUE(http.CreateGet(recorder.For(secure.URL("/a"))));
    ASSERT_TRUE(PumpUntilIdle());
    EXPECT_EQ(recorder.Body(), "secret page");
    ASSERT_EQ(secure.RequestCount(), 1u);
    // A reverse search limited to position 0 can match at the start alone, so this pins the
    // request line and the first header and leaves later headers free.
    EXPECT_EQ(secure.Requests()[0].rfind("GET /a HTTP/1.0\r\nHost: 127.0.0.1\r\n", 0), 0u);
}

// A reply of unknown length ends at the close: TLS's close_notify makes it
// complete, a connection cut without it (a truncated body) fails.
TEST_F(HTTPTLS, AnUnknownLengthEndsAtTheCloseNotifyAndACutFails) {
    TestCertificate certificate;
    ASSERT_TRUE(certificate.IsValid());
    http.SetCAFile(String(certificate.CAFile().c_str()));
    // Both passes share the certificate and the fixture's manager, since the trust store is read
    // once; the server is new, so each pass has its own queued reply.
    for (const bool cut : {false, true}) {
        SCOPED_TRACE(cut ? "cut" : "closed");
        LoopbackHttpServer secure;
        ASSERT_TRUE(secure.Start(&certificate));
        LoopbackHttpServer::Reply reply;
        // There is no Content-Length, so the client can learn the end of the body from the close
        // alone.
        reply.bytes = "HTTP/1.0 200 OK\r\n\r\nuntil the close";
        reply.cutTLS = cut;
        secure.AddReply(reply);
        HTTPRecorder recorder;
        recorder.untilComplete = true;
        ASSERT_TRUE(http.CreateGet(recorder.For(secure.URL("/u"))));
        ASSERT_TRUE(PumpUntilIdle());
        ASSERT_FALSE(recorder.calls.empty());
        EXPECT_EQ(recorder.Failed(), cut);
        if (!cut) {
            EXPECT_EQ(recorder.Body(), "until the close");
        }
    }
}

TEST_F(HTTPTLS, FailedChecksFailWithoutAPlainRetry) {
    struct Case {
        const char* what;
        std::vector<std::string> names;
        bool trustCA;
    };
    const Case cases[] = {
        {"unknown authority", {"127.0.0.1", "localhost"}, false},
        {"certificate for another name", {"other.example"}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TestCertificate certificate(c.names);
        ASSERT_TRUE(certificate.IsValid());
        LoopbackHttpServer secure;
        ASSERT_TRUE(secure.Start(&certificate));
        secure.AddReply(LoopbackHttpServer::Ok("never"));
        // Each case on a manager of its own: the trust store is read once.
        HTTPConnectionManager local;
        local.SetNetworkManager(&network);
        if (c.trustCA) {
            local.SetCAFile(String(certificate.CAFile().c_str()));
        }
        LogRecorder log;
        HTTPRecorder recorder;
        ASSERT_TRUE(local.CreateGet(recorder.For(secure.URL("/a"))));
        ASSERT_TRUE(bounded_wait::Until([&] {
            local.Update();
            return !recorder.calls.empty();
        }));
        ASSERT_EQ(recorder.calls.size(), 1u);
        // A failure arrives as a single callback whose size is -2 instead of a length.
        EXPECT_EQ(recorder.calls[0].size, -2);
        EXPECT_EQ(log.Count("Secure connection to 127.0.0.1 failed its certificate check"), 1);
        // One connection and no request: the check stops the exchange before the GET is sent, and
        // nothing connects a second time.
        EXPECT_EQ(secure.RequestCount(), 0u);
        EXPECT_EQ(secure.ConnectionCount(), 1u);
        EXPECT_EQ(server.RequestCount(), 0u);
    }
}

}  // namespace
