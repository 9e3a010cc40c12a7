#include "ClientCore/Network/NetworkManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ClientCore/Network/HTTPConnectionManager.h"
#include "support/FakeHTTP.h"

namespace {

TEST(NetworkManager, Defaults) {
    NetworkManager network;
    EXPECT_STREQ(network.GetProxyHost().GetText(), "localhost");
    EXPECT_EQ(network.GetProxyPort(), 1080);
    EXPECT_EQ(network.GetProxyProtocol(), 5);
    EXPECT_EQ(network.GetClientMode(), 0);
    EXPECT_EQ(network.GetHTTPConnectionManager(), nullptr);
    network.SetClientMode(2);
    EXPECT_EQ(network.GetClientMode(), 2);
}

TEST(NetworkManager, ConnectionCallback) {
    NetworkManager network;
    EXPECT_EQ(network.CallConnectionCallback(-1), 0);
    static int seen = 0;
    int user = 40;
    network.SetConnectionCallback(
        [](void* u, i32 value) -> i32 {
            seen = value;
            return *static_cast<int*>(u) + 2;
        },
        &user);
    EXPECT_EQ(network.CallConnectionCallback(-1), 42);
    EXPECT_EQ(seen, -1);
}

TEST(NetworkManager, MakeAbsoluteURL) {
    NetworkManager network;
    network.SetSourcePage(String("http://host.example:8080/games/index.html"));
    struct Case {
        const char* path;
        const char* base;
        const char* expected;
    };
    const Case cases[] = {
        {"pack.vdk", "", "http://host.example:8080/games/pack.vdk"},
        {"/root.vdk", "", "http://host.example:8080/root.vdk"},
        {"data/a.xml", "https://other.example/x/y/", "https://other.example/x/y/data/a.xml"},
        {"/a.xml", "https://other.example/x/y/z", "https://other.example/a.xml"},
        {"a.xml", "https://other.example", "https://other.example/a.xml"},
        {"file:///tmp/a.vdk", "", "file:///tmp/a.vdk"},
        {"ftp://files.example/a", "", "ftp://files.example/a"},
        {"a.xml", "not a url", "a.xml"},
    };
    for (const Case& c : cases) {
        EXPECT_STREQ(network.MakeAbsoluteURL(String(c.path), String(c.base)).GetText(), c.expected) << c.path;
    }
    NetworkManager noPage;
    EXPECT_STREQ(noPage.MakeAbsoluteURL(String("a.vdk"), String()).GetText(), "a.vdk");
}

TEST(HTTPConnectionManager, OpenURL) {
    IdleHTTP http;
    static std::vector<std::string> opened;
    opened.clear();
    http.OpenURL(String("http://a"), nullptr, 0);  // no opener: nothing
    http.SetOpenURLCallback([](const String& url, const String& target,
                               void*) { opened.push_back(std::string(url.GetText()) + "|" + target.GetText()); },
                            nullptr);
    http.OpenURL(String("http://a"), nullptr, 0);
    http.OpenURL(String("http://b"), "_blank", 3);
    http.OpenURL(String("file:///c"), "", 0);
    http.OpenURL(String("file:///d"), "", 1);
    const std::vector<std::string> expected = {"http://a|_self", "http://b|_blank", "file:///c|_self"};
    EXPECT_EQ(opened, expected);
}

}  // namespace
