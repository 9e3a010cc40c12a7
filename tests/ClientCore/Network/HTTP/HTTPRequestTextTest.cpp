// The bytes of each request kind, as the loopback server receives them.

#include <gtest/gtest.h>

#include <cstring>

#include "ClientCore/Network/HTTP/HTTPRequest.h"
#include "HTTPFixture.h"
#include "support/LogRecorder.h"

namespace {

using HTTPRequestText = HTTPFixture;

// Builds the authority part alone, so that a case can send a URL that ends right after the port
// and has no path.
std::string HostPort(const LoopbackHttpServer& server) {
    return "127.0.0.1:" + std::to_string(server.Port());
}

// Compares each request byte for byte, so a change in the order, spelling or number of header
// lines fails here. The order differs by kind: a GET has its Cookie line before Referer, a POST
// has it after Content-Length.
TEST_F(HTTPRequestText, GetAndFormPostGoldens) {
    const std::string base = "http://" + HostPort(server);
    // The first lines of every request after the request line. Host is written without the port,
    // though the server does not listen on the default one.
    const std::string fixed = "Host: 127.0.0.1\r\nUser-Agent: Tovrix WebPlayer\r\n";
    const std::string form = "Content-Type: application/x-www-form-urlencoded\r\nConnection: close\r\n";
    struct Case {
        const char* what;
        int clientMode;
        bool post;
        std::string url;
        std::string cookie;
        std::string body;
        std::string expected;
    };
    // In a POST body, text before a blank line is lifted into the header if it has a colon: "X-A:
    // 1\n\nbody" leaves the 4 bytes "body". Without a colon the text stays whole, so "plain\n\nxy"
    // counts 5 + 2 + 2 = 9 bytes. A SOAP envelope changes the content type to text/xml.
    const Case cases[] = {
        {"get with cookie", 1, false, base + "/a/b?c=1", "k=v; ", "",
         "GET /a/b?c=1 HTTP/1.0\r\n" + fixed + form + "Cookie: k=v; \r\nReferer: localhost\r\n\r\n"},
        {"no path", 1, false, base, "", "", "GET / HTTP/1.0\r\n" + fixed + form + "Referer: localhost\r\n\r\n"},
        {"client mode 0 sends no cookie", 0, false, base + "/x", "k=v; ", "",
         "GET /x HTTP/1.0\r\n" + fixed + form + "Referer: localhost\r\n\r\n"},
        {"form post", 1, true, base + "/p", "k=v; ", "a=1&b=2",
         "POST /p HTTP/1.0\r\n" + fixed + form +
             "Referer: localhost\r\nContent-Length: 7\r\nCookie: k=v; \r\n\r\na=1&b=2"},
        {"soap body", 1, true, base + "/s", "", "<soap:Envelope/>",
         "POST /s HTTP/1.0\r\n" + fixed +
             "Content-Type: text/xml; charset=utf-8\r\nConnection: close\r\nReferer: localhost\r\n"
             "Content-Length: 16\r\n\r\n<soap:Envelope/>"},
        {"lifted header line", 1, true, base + "/l", "", "X-A: 1\n\nbody",
         "POST /l HTTP/1.0\r\n" + fixed + form + "Referer: localhost\r\nX-A: 1\r\nContent-Length: 4\r\n\r\nbody"},
        {"a lifted Referer replaces ours", 1, true, base + "/r", "", "Referer: me\n\nxy",
         "POST /r HTTP/1.0\r\n" + fixed + form + "Referer: me\r\nContent-Length: 2\r\n\r\nxy"},
        {"a line without colon lifts nothing", 1, true, base + "/n", "", "plain\n\nxy",
         "POST /n HTTP/1.0\r\n" + fixed + form + "Referer: localhost\r\nContent-Length: 9\r\n\r\nplain\n\nxy"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        server.AddReply(LoopbackHttpServer::Ok("ok"));
        // Set for each case, since the one with mode 0 would otherwise also take the cookie from
        // the cases after it.
        network.SetClientMode(c.clientMode);
        HTTPRecorder recorder;
        HTTPConnectionManager::Request request = recorder.For(c.url);
        request.extra.SetText(c.cookie.c_str());
        // The server keeps the requests of all cases, so the count is compared with its value
        // before this one.
        const size_t before = server.RequestCount();
        if (c.post) {
            http.AppendPostData(String(c.body.c_str()));
            ASSERT_TRUE(http.CreatePost(request));
        } else {
            ASSERT_TRUE(http.CreateGet(request));
        }
        ASSERT_TRUE(PumpUntilIdle());
        ASSERT_EQ(server.RequestCount(), before + 1);
        EXPECT_EQ(server.Requests().back(), c.expected);
        EXPECT_EQ(recorder.Body(), "ok");
    }
}

TEST_F(HTTPRequestText, FilePostAndResumeGoldens) {
    server.AddReply(LoopbackHttpServer::Ok("ok"));
    HTTPRecorder recorder;
    HTTPConnectionManager::Request request = recorder.For(server.URL("/up"));
    Buffer content;
    // The bytes hold a zero and a line break, so the upload has to go by its length: treated as C
    // text it would end before its first byte.
    content.Append(4, "\x00\x01\r\n");
    ASSERT_TRUE(http.CreateFilePost(request, content, String("save.bin")));
    ASSERT_TRUE(PumpUntilIdle());
    ASSERT_EQ(server.RequestCount(), 1u);
    // The content is built with an explicit length of 4 for the same reason. The line break before
    // the closing boundary belongs to the framing and not to the file.
    const std::string body = std::string(
                                 "--VendriFile\r\nContent-Disposition: form-data; name=\"VDFile\"; "
                                 "filename=\"save.bin\"\r\nContent-Type: application/octet-stream\r\n"
                                 "Content-Transfer-Encoding: binary\r\n\r\n") +
                             std::string("\x00\x01\r\n", 4) + "\r\n--VendriFile--\r\n";
    // Content-Length covers the whole multipart body with both boundary lines, not just the four
    // bytes of the file.
    EXPECT_EQ(server.Requests()[0],
              "POST /up HTTP/1.0\r\nHost: 127.0.0.1\r\nUser-Agent: Tovrix WebPlayer\r\n"
              "Content-Type: multipart/form-data; boundary=VendriFile\r\nConnection: close\r\n"
              "Referer: localhost\r\nContent-Length: " +
                  std::to_string(body.size()) + "\r\n\r\n" + body);
}

// Needs no server: the create calls refuse the text themselves and return false, so no request
// gets as far as a connection.
TEST(HTTPRequestTextBuild, UnsafeTextIsRefusedAndNothingIsQueued) {
    NetworkManager network;
    // In mode 1 the cookie is written into the request, so the text with the line break would
    // reach the header.
    network.SetClientMode(1);
    HTTPConnectionManager http;
    http.SetNetworkManager(&network);
    LogRecorder log;
    HTTPConnectionManager::Request bad;
    // A CR LF, a bare LF and an empty URL. A line break would end the request line early and turn
    // the rest into a header line.
    for (const char* url : {"http://h/a\r\nX: 1", "http://h/a\nb", ""}) {
        bad.url.SetText(url);
        EXPECT_FALSE(http.CreateGet(bad)) << url;
    }
    HTTPConnectionManager::Request cookie;
    cookie.url.SetText("http://h/a");
    cookie.extra.SetText("a=1\r\nX-Evil: 1");
    EXPECT_FALSE(http.CreateGet(cookie));
    EXPECT_FALSE(http.CreatePost(cookie));
    HTTPConnectionManager::Request file;
    file.url.SetText("http://h/a");
    Buffer content;
    // The name is placed between quotes in the filename parameter, where a quote of its own would
    // end it early.
    EXPECT_FALSE(http.CreateFilePost(file, content, String("a\".bin")));
    EXPECT_EQ(http.GetQueuedCount(), 0u);
    // Three URLs and the cookie make four failed GETs; the cookie POST and the file POST add one
    // message each.
    EXPECT_EQ(log.Count("Failed to create HTTP Get Request."), 4);
    EXPECT_EQ(log.Count("Failed to create HTTP Post Request."), 1);
    EXPECT_EQ(log.Count("Failed to create HTTP File Post Request."), 1);
}

// The characters &, =, + and % and the line break are escaped, while "." and "@" go out as they
// are. So "a&b=c+d%e" becomes "a%26b%3Dc%2Bd%25e" and is still read as one field.
TEST_F(HTTPRequestText, PostFieldsAreEncodedOnlyWhereTheyWouldSplitFields) {
    struct Case {
        const char* value;
        const char* expected;
    };
    const Case cases[] = {
        {"user.name@x", "LOGIN=u&PWD=user.name@x"},
        {"a&b=c+d%e", "LOGIN=u&PWD=a%26b%3Dc%2Bd%25e"},
        {"line\nbreak", "LOGIN=u&PWD=line%0Abreak"},
    };
    server.AddReply(LoopbackHttpServer::Ok(""));
    for (const Case& c : cases) {
        // Fields collect in the manager until CreatePost sends them, joined by "&". Each round
        // expects its own two fields alone, so sending must also clear them.
        http.AddPostField("LOGIN", reinterpret_cast<const u8*>("u"), 1);
        http.AddPostField("", reinterpret_cast<const u8*>("x"), 1);  // no name: nothing
        http.AddPostField("PWD", reinterpret_cast<const u8*>(c.value), static_cast<u32>(std::strlen(c.value)));
        HTTPRecorder recorder;
        const size_t before = server.RequestCount();
        ASSERT_TRUE(http.CreatePost(recorder.For(server.URL("/login"))));
        ASSERT_TRUE(PumpUntilIdle());
        ASSERT_EQ(server.RequestCount(), before + 1);
        const std::string sent = server.Requests().back();
        // The body starts four bytes after the position of the first blank line, which is the
        // length of "\r\n\r\n".
        EXPECT_EQ(sent.substr(sent.find("\r\n\r\n") + 4), c.expected) << c.value;
    }
}

}  // namespace
