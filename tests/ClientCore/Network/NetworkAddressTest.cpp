/*
 * Checks how address texts are taken apart and put together: URLs and host:port pairs are split,
 * paths are joined to a base, the page the client came from is remembered, and the machine's own
 * address is chosen from a resolver's answer. The parsers are driven by tables of cases. Their
 * return values differ in meaning: ParseURL tells whether the path is missing, ParseHostPort
 * whether the address was accepted.
 */
#include "ClientCore/Network/NetworkAddress.h"

#include <gtest/gtest.h>

#include <string>

#include "ClientCore/Network/NetworkManager.h"
#include "support/LogRecorder.h"

namespace {

TEST(NetworkURL, ParseURL) {
    struct Case {
        const char* url;
        const char* host;
        i32 port;
        bool secure;
        bool noPath;
    };
    // The scheme, in either letter case, picks the default port and the secure flag, and a URL
    // without one is read as http. A port that is too large or not a number gives -1, yet the host
    // is still filled in.
    const Case cases[] = {
        {"https://h", "h", 443, true, true},
        {"HTTPS://h/x", "h", 443, true, false},
        {"http://h:8080/a", "h", 8080, false, false},
        {"http://h", "h", 80, false, true},
        {"h/a", "h", 80, false, false},
        {"http://h:99999/a", "h", -1, false, false},
        {"http://h:8x/a", "h", -1, false, false},
    };
    for (const Case& c : cases) {
        String host;
        // Starts at 0, which no case expects, so a port left unwritten is noticed.
        i32 port = 0;
        bool secure = false;
        EXPECT_EQ(NetworkAddress::ParseURL(String(c.url), &host, &port, &secure), c.noPath) << c.url;
        EXPECT_STREQ(host.GetText(), c.host) << c.url;
        EXPECT_EQ(port, c.port) << c.url;
        EXPECT_EQ(secure, c.secure) << c.url;
    }
}

// Ports run from 1 to 65535 in plain digits, so 0, +80 and an empty port are refused, while an
// address with no colon gets 5354. A control character or a name of 256 characters also fails, and
// a refusal logs one line.
TEST(NetworkURL, ParseHostPortRefusesBadPortsAndNames) {
    struct Case {
        std::string address;
        const char* host;
        i32 port;
        bool ok;
    };
    const Case cases[] = {
        {"127.0.0.1:6000", "127.0.0.1", 6000, true},
        {"myhost", "myhost", 5354, true},
        {"h:65535", "h", 65535, true},
        {"h:99999", "h", -1, false},
        {"h:-1", "h", -1, false},
        {"h:abc", "h", -1, false},
        {"h:+80", "h", -1, false},
        {"h:0", "h", -1, false},
        {"h:", "h", -1, false},
        {"bad\x01name:80", "bad\x01name", -1, false},
        {std::string(256, 'a'), "", -1, false},
    };
    for (const Case& c : cases) {
        LogRecorder log;
        String host;
        i32 port = 0;
        EXPECT_EQ(NetworkAddress::ParseHostPort(String(c.address.c_str()), &host, &port), c.ok) << c.address;
        EXPECT_EQ(port, c.port) << c.address;
        // An empty expected host means the output is not checked, as for the overlong name.
        if (c.host[0] != '\0') {
            EXPECT_STREQ(host.GetText(), c.host) << c.address;
        }
        EXPECT_EQ(log.Lines().size(), c.ok ? 0u : 1u) << c.address;
    }
}

TEST(NetworkURL, MakeAbsoluteURL) {
    NetworkManager network;
    struct Case {
        const char* path;
        const char* base;
        const char* expected;
    };
    const Case cases[] = {
        {"/x", "http://h/a/b/", "http://h/x"},
        {"x", "http://h/a/b/", "http://h/a/b/x"},
        {"http://o/y", "http://h/a/b/", "http://o/y"},
        {"/x", "https://h/a/", "https://h/x"},
        {"x", "http://h", "http://h/x"},
        {"/x", "http://h:81", "http://h:81/x"},
    };
    for (const Case& c : cases) {
        EXPECT_STREQ(network.MakeAbsoluteURL(String(c.path), String(c.base)).GetText(), c.expected) << c.path;
    }
}

// A file URL is not taken, so the referer stays localhost. The first web page is cut after its
// last slash and kept; later pages change nothing.
TEST(NetworkURL, SetSourcePageTakesTheFirstWebPageOnce) {
    LogRecorder log;
    NetworkManager network;
    network.SetSourcePage(String("file:///data/index.html"));
    EXPECT_TRUE(network.GetSourcePage().IsEmpty());
    EXPECT_STREQ(network.GetReferer().GetText(), "localhost");
    network.SetSourcePage(String("http://h/games/index.html"));
    network.SetSourcePage(String("http://other/b/"));
    EXPECT_STREQ(network.GetSourcePage().GetText(), "http://h/games/");
    EXPECT_STREQ(network.GetReferer().GetText(), "http://h/games/");
    EXPECT_EQ(log.Count("change Source Page to http://h/games/ "), 1);

    // A new manager is needed, as the first one has already taken its page.
    NetworkManager secure;
    secure.SetSourcePage(String("https://h/p"));
    EXPECT_STREQ(secure.GetSourcePage().GetText(), "https://h/");
}

// Global because the resolver is a plain function without a user argument.
bool gResolvable = true;
bool FakeResolver(const char*, u32* addresses, u32 capacity, u32* count) {
    if (!gResolvable) {
        return false;
    }
    // Addresses are numbers with the first part in the highest byte: 0xC0A80107 is 192.168.1.7.
    // Private and public ones are mixed, with a public one last.
    const u32 answer[] = {0x08080808u, 0x0A000005u, 0xC0A80107u, 0x01020304u};
    *count = 0;
    for (u32 a : answer) {
        if (*count < capacity) {
            addresses[(*count)++] = a;
        }
    }
    return true;
}

TEST(NetworkURL, GetLocalHostAddressTakesTheLastPrivateAddress) {
    gResolvable = true;
    EXPECT_STREQ(NetworkAddress::GetLocalHostAddress(&FakeResolver).GetText(), "192.168.1.7");
    gResolvable = false;
    EXPECT_STREQ(NetworkAddress::GetLocalHostAddress(&FakeResolver).GetText(), "");
    // Put back so that a later user of the resolver does not inherit the failure.
    gResolvable = true;
}

}  // namespace
