/*
 * Checks how reply bytes are read, without a server or a connection. The functions for the header
 * work on a text with a length: SplitHeader finds where the header ends, and the others take the
 * status, length, cookies, location and chunked flag from such a header. The chunked decoder is
 * the part that keeps state between calls; it passes the decoded data to a sink function. The
 * tables mix well-formed text with text that has to be refused, and they keep "not there" apart
 * from "there but wrong".
 */
#include "ClientCore/Network/HTTP/HTTPResponse.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The length includes the blank line, so it is also the offset of the body: 17 + 6 + 2 = 25 with
// CR LF and 16 + 5 + 1 = 22 with bare LF. A header that stops at "\r\n\r" is still incomplete, as
// the last LF may come with the next read.
TEST(HTTPResponseHeader, SplitHeaderAtTheFirstBlankLine) {
    struct Case {
        std::string bytes;
        bool complete;
        u32 length;
    };
    const Case cases[] = {
        {"HTTP/1.0 200 OK\r\nA: 1\r\n\r\nbody", true, 25},
        {"HTTP/1.0 200 OK\nA: 1\n\nbody", true, 22},
        {"HTTP/1.0 200 OK\r\nA: 1\r\n", false, 0},
        {"HTTP/1.0 200 OK\r\n\r", false, 0},
        {"", false, 0},
    };
    for (const Case& c : cases) {
        u32 length = 0;
        EXPECT_EQ(HTTPResponse::SplitHeader(reinterpret_cast<const u8*>(c.bytes.data()),
                                            static_cast<u32>(c.bytes.size()), &length),
                  c.complete)
            << c.bytes;
        // The length is compared for a complete header alone; without one there is no body offset.
        if (c.complete) {
            EXPECT_EQ(length, c.length) << c.bytes;
        }
    }
}

// The number in the status line decides, and the reason text does not: "200 Fine" passes. A "200
// OK" in a later line does not help a 404, "2000" is not read as 200, and the line has to start as
// HTTP. Redirect codes pass too, so that their Location can still be followed.
TEST(HTTPResponseHeader, StatusByCode) {
    struct Case {
        const char* header;
        bool accepted;
    };
    const Case cases[] = {
        {"HTTP/1.0 200 OK\r\n\r\n", true},
        {"HTTP/1.1 200 Fine\r\n\r\n", true},
        {"HTTP/1.0 204 No Content\r\n\r\n", true},
        {"HTTP/1.0 206 Partial Content\r\n\r\n", true},
        {"HTTP/1.0 301 Moved Permanently\r\n\r\n", true},
        {"HTTP/1.0 302 Found\r\n\r\n", true},
        {"HTTP/1.1 307 Temporary Redirect\r\n\r\n", true},
        {"HTTP/1.0 404 Not Found\r\nX: 200 OK\r\n\r\n", false},
        {"HTTP/1.0 500 Internal Server Error\r\n\r\n", false},
        {"HTTP/1.0 2000 OK\r\n\r\n", false},
        {"FTP 200 OK\r\n\r\n", false},
    };
    for (const Case& c : cases) {
        const std::string h = c.header;
        EXPECT_EQ(HTTPResponse::IsStatusAccepted(h.c_str(), static_cast<u32>(h.size())), c.accepted) << h;
    }
}

// Absent and invalid are separate results because they lead to different ends: without a length
// the body may run until the close, while a wrong length fails the request. 2147483647 is the
// largest i32 and still valid; one more is refused and not wrapped. A repeated field is accepted
// if both values agree.
TEST(HTTPResponseHeader, ContentLength) {
    using L = HTTPResponse::LengthField;
    struct Case {
        const char* header;
        L result;
        i32 length;
    };
    const Case cases[] = {
        {"HTTP/1.0 200 OK\r\nContent-Length: 7\r\n\r\n", L::kValid, 7},
        {"HTTP/1.0 200 OK\r\ncontent-length:12\r\n\r\n", L::kValid, 12},
        {"HTTP/1.0 200 OK\r\nContent-Length: 2147483647\r\n\r\n", L::kValid, 2147483647},
        {"HTTP/1.0 200 OK\r\nContent-Length: 5\r\nContent-Length: 5\r\n\r\n", L::kValid, 5},
        {"HTTP/1.0 200 OK\r\n\r\n", L::kAbsent, 0},
        {"Content-Length: 3\r\n\r\n", L::kAbsent, 0},  // the status line is no field
        {"HTTP/1.0 200 OK\r\nX-Content-Length: 3\r\n\r\n", L::kAbsent, 0},
        {"HTTP/1.0 200 OK\r\nContent-Length: -1\r\n\r\n", L::kInvalid, 0},
        {"HTTP/1.0 200 OK\r\nContent-Length: 2147483648\r\n\r\n", L::kInvalid, 0},
        {"HTTP/1.0 200 OK\r\nContent-Length: 12abc\r\n\r\n", L::kInvalid, 0},
        {"HTTP/1.0 200 OK\r\nContent-Length: \r\n\r\n", L::kInvalid, 0},
        {"HTTP/1.0 200 OK\r\nContent-Length: 5\r\nContent-Length: 6\r\n\r\n", L::kInvalid, 0},
    };
    for (const Case& c : cases) {
        const std::string h = c.header;
        i32 length = 0;
        EXPECT_EQ(HTTPResponse::GetContentLength(h.c_str(), static_cast<u32>(h.size()), &length), c.result) << h;
        // The number has a meaning for kValid alone, so the 0 in the other rows is a filler and is
        // not compared.
        if (c.result == L::kValid) {
            EXPECT_EQ(length, c.length) << h;
        }
    }
}

// Reads several fields from one header, so each function also has to pass over the fields of the
// others.
TEST(HTTPResponseHeader, CookiesLocationAndChunked) {
    const std::string h =
        "HTTP/1.0 302 Found\r\nSet-Cookie: a=1; Path=/\r\nSet-Cookie: \"b=2\"\r\nLocation: /next?x=1;y\r\n"
        "Transfer-Encoding: chunked\r\n\r\n";
    const u32 n = static_cast<u32>(h.size());
    String cookies;
    EXPECT_TRUE(HTTPResponse::CollectSetCookies(h.c_str(), n, &cookies));
    // Each cookie is cut at its first ";", which drops "Path=/", loses its surrounding quotes and
    // gets "; " after it. That is the form in which the Cookie line is sent.
    EXPECT_STREQ(cookies.GetText(), "a=1; b=2; ");
    String location;
    EXPECT_TRUE(HTTPResponse::GetLocation(h.c_str(), n, &location));
    // The ";" is part of the URL here and must stay, unlike in a cookie.
    EXPECT_STREQ(location.GetText(), "/next?x=1;y");
    EXPECT_TRUE(HTTPResponse::IsChunked(h.c_str(), n));
    EXPECT_TRUE(HTTPResponse::IsRedirect(h.c_str(), n));

    const std::string plain = "HTTP/1.0 200 OK\r\n\r\n";
    String none;
    EXPECT_FALSE(HTTPResponse::CollectSetCookies(plain.c_str(), static_cast<u32>(plain.size()), &none));
    EXPECT_FALSE(HTTPResponse::GetLocation(plain.c_str(), static_cast<u32>(plain.size()), &none));
    EXPECT_FALSE(HTTPResponse::IsChunked(plain.c_str(), static_cast<u32>(plain.size())));
}

}  // namespace

namespace {

// The sink for the decoder: context is the string that collects the data, and true tells the
// decoder to go on.
bool Append(void* context, const u8* bytes, u32 size) {
    static_cast<std::string*>(context)->append(reinterpret_cast<const char*>(bytes), size);
    return true;
}

// A chunked body fed one byte at a time: the data of its chunks, and
// whether it ended well, ended badly or waits for more.
TEST(HTTPChunkedDecoder, DecodesChunksAndRefusesWhatIsOutOfPlace) {
    struct Case {
        std::string bytes;
        std::string data;
        bool complete;
        bool bad;
    };
    // Sizes are hexadecimal, so "A" announces ten bytes. Text after ";" in a size line and the
    // trailer lines are passed over. In "5\r\nhel" two of five bytes are missing, which is neither
    // complete nor bad. In "3\r\nabcX" the three bytes are delivered before the X shows the fault.
    const Case cases[] = {
        {"5\r\nhello\r\n0\r\n\r\n", "hello", true, false},
        {"4;ext=1\r\nwiki\r\n5\r\npedia\r\n0\r\nX-Trailer: 1\r\n\r\n", "wikipedia", true, false},
        {"A\r\n0123456789\r\n0\r\n\r\n", "0123456789", true, false},
        {"5\nhello\n0\n\n", "hello", true, false},
        {"5\r\nhel", "hel", false, false},  // waits for the rest
        {"zz\r\n", "", false, true},
        {"\r\n", "", false, true},                            // no size digits
        {"123456789\r\n", "", false, true},                   // more than 8 digits
        {"3\r\nabcX", "abc", false, true},                    // no CR LF after the data
        {"0\r\n" + std::string(2000, 'x'), "", false, true},  // trailer line too long
    };
    for (const Case& c : cases) {
        HTTPResponse::ChunkedDecoder decoder;
        std::string data;
        for (char byte : c.bytes) {
            const u8 one = static_cast<u8>(byte);
            // Single bytes force the decoder to keep its place inside sizes, line ends and data
            // between calls. The loop also goes on after a fault, so the bad state has to last and
            // no more data may reach the sink.
            decoder.Consume(&one, 1, &Append, &data);
        }
        EXPECT_EQ(data, c.data) << c.bytes.substr(0, 40);
        EXPECT_EQ(decoder.IsComplete(), c.complete) << c.bytes.substr(0, 40);
        EXPECT_EQ(decoder.IsBad(), c.bad) << c.bytes.substr(0, 40);
    }
    // A sink that refuses the data makes the reply bad.
    HTTPResponse::ChunkedDecoder refused;
    const std::string body = "5\r\nhello\r\n0\r\n\r\n";
    // The whole body goes in with one call, so the closing chunk follows the refused data directly
    // and still must not make the reply complete.
    refused.Consume(
        reinterpret_cast<const u8*>(body.data()), static_cast<u32>(body.size()),
        [](void*, const u8*, u32) { return false; }, nullptr);
    EXPECT_TRUE(refused.IsBad());
    EXPECT_FALSE(refused.IsComplete());
}

}  // namespace
