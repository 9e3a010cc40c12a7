// The network manager against the kernel: its handlers, the per-frame
// synchronisation of NetworkInfo and the host table, and Stop.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ClientCore/Network/GameManager.h"
#include "ClientCore/Network/HTTP/HTTPConnectionManager.h"
#include "ClientCore/Network/NetworkManager.h"
#include "ClientCore/Platform/ClientPlatform.h"
#include "EngineCore/Kernel/Kernel.h"
#include "EngineCore/Kernel/NetworkInfo.h"
#include "HTTP/HTTPFixture.h"
#include "support/LogRecorder.h"
#include "support/RecordingVDBIN.h"

namespace {

using Calls = std::vector<std::string>;

// The fixture lends the network manager a recording VDBIN manager and a real HTTP manager, so
// tests read which transport calls were made instead of opening VDBIN connections. Members are
// destroyed in reverse order, so network goes while games, http and vdbin still exist.
class NetworkFixture : public testing::Test {
protected:
    void SetUp() override {
        kernel = Kernel::GetInstance();
        ASSERT_TRUE(kernel->Init(1));
        info = kernel->GetNetworkInfo();
        ASSERT_NE(info, nullptr);
        // Both managers are lent before Init, so the network manager works with these two from the
        // start and the recorder sees what Init sets on it.
        network.SetVDBINConnectionManager(&vdbin);
        network.SetHTTPConnectionManager(&http);
        ASSERT_TRUE(network.Init(kernel, &games));
        games.SetNetworkManager(&network);
        network.SetClientMode(1);
        // The table belongs to the network manager. Tests write its states directly, in the place
        // of a transport that reports progress.
        table = network.GetHostTable();
    }
    void TearDown() override {
        // HTTP is stopped first, then both lent managers are taken back, and the kernel shuts down
        // last because the network manager was initialised with it.
        http.Stop();
        network.SetHTTPConnectionManager(nullptr);
        network.SetVDBINConnectionManager(nullptr);
        kernel->Shutdown();
    }
    // What a script's network.setCurrentServer does.
    void MakeCurrent(const char* name) {
        const u32 key = NetworkInfo::KeyOf(name);
        info->currentServer = key;
        // Key 0 means no server, so it is made current without entering the server list.
        if (key != 0) {
            info->AddServer(key, name);
        }
        info->currentServerStatus = 1;
    }
    // What session.connect does.
    void RequestSession(const char* name) {
        // Nothing is sent here. The request waits in NetworkInfo until the next SyncEnvironment
        // reads it.
        info->sessionId = NetworkInfo::KeyOf(name);
        info->sessionState = NetworkInfo::kSessionRequested;
    }

    Kernel* kernel = nullptr;
    NetworkInfo* info = nullptr;
    RecordingVDBIN vdbin;
    HTTPConnectionManager http;
    GameManager games;
    NetworkManager network;
    HostTable* table = nullptr;
};

using NetworkManagerSync = NetworkFixture;
using NetworkManagerHandlers = NetworkFixture;

TEST_F(NetworkManagerSync, InitFrameTagHandlersAndProxy) {
    EXPECT_STREQ(vdbin.GetFrameTag(), "QRN7");
    kernel->NetworkConnect(6000);
    // NetworkConnect reaches the transport through the handler Init gave the kernel, as one host
    // call with the port unchanged.
    EXPECT_EQ(vdbin.calls, Calls{"host 6000"});
    EXPECT_EQ(info->status, 1u);
    // Without a system proxy the host is empty while the port already reads 1080, so the port
    // alone does not tell whether a proxy is set.
    EXPECT_STREQ(network.GetProxyHost().GetText(), "");
    EXPECT_EQ(network.GetProxyPort(), 1080);
    EXPECT_STREQ(network.GetReferer().GetText(), "localhost");

    LogRecorder log;
    network.SetProxy(String("127.0.0.1"), 1081);
    // The trailing blank is part of the logged text. Contains would miss a message worded without
    // it.
    EXPECT_TRUE(log.Contains("Socks Proxy Host : 127.0.0.1 "));
    EXPECT_TRUE(log.Contains("Socks Proxy Port : 1081 "));
}

TEST_F(NetworkManagerSync, UpdateOrderAndPendingError) {
    table->serverState = 2;
    table->sessionState = 2;
    table->requestState = 1;
    LogRecorder log;
    // The error is set on another thread, as a transport's worker might do, and reported by Update
    // on this one. The join makes sure it is there before the first Update.
    std::thread worker([&] { network.SetPendingError("Proxy NetworkRequest Denied"); });
    worker.join();
    network.Update();
    network.Update();
    EXPECT_EQ(vdbin.updates, 2);
    // Two updates give one log line: an error is taken when it is reported, not repeated each
    // frame.
    EXPECT_EQ(log.Count("Proxy NetworkRequest Denied"), 1);
    ASSERT_FALSE(log.Lines().empty());
    EXPECT_EQ(log.Lines()[0].category, 116u);
    // Both states were 2 before the updates and end at 0, while the request state of 1 shows up in
    // info->status.
    EXPECT_EQ(table->serverState, 0);
    EXPECT_EQ(table->sessionState, 0);
    EXPECT_EQ(info->status, 1u);  // mirrors the request state
}

TEST_F(NetworkManagerSync, ServersSessionsAndTheEnvironmentServer) {
    struct Case {
        const char* name;
        const char* host;
        i32 port;
        Calls calls;
        i32 serverState;
    };
    // A name without a port gets 5354. "h:99999" has a port outside the 16-bit range: its record
    // keeps host "h" with port -1, and the connect call goes out with an empty host and -1, which
    // reads 65535 as 16 bits. Such a server leaves serverState at 0, where a usable one moves it
    // to 1.
    const Case cases[] = {
        {"127.0.0.1:6000", "127.0.0.1", 6000, {"connect 127.0.0.1:6000"}, 1},
        {"myhost", "myhost", 5354, {"connect myhost:5354"}, 1},
        {"", "", -1, {"connect :65535"}, 0},
        {"h:99999", "h", -1, {"connect :65535"}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        vdbin.calls.clear();
        LogRecorder log;
        MakeCurrent(c.name);
        network.SyncEnvironment();
        // The empty name makes no server record and builds no host name, so only its transport
        // call and state are checked.
        if (c.name[0] != '\0') {
            const NetworkRecord* record = table->FindServer(NetworkInfo::KeyOf(c.name));
            ASSERT_NE(record, nullptr);
            EXPECT_STREQ(record->host.GetText(), c.host);
            EXPECT_EQ(record->port, c.port);
            EXPECT_EQ(log.Count(std::string("----- BuildHostName ") + c.name + " - "), 1);
        }
        EXPECT_EQ(vdbin.calls, c.calls);
        EXPECT_EQ(table->serverState, c.serverState);
    }

    // Sessions: only while connected.
    network.Stop(true);
    // Stop emptied both sides, so the server is made current again. Its connect call is then
    // cleared, leaving only session calls for the checks below.
    MakeCurrent("127.0.0.1:6000");
    network.SyncEnvironment();
    vdbin.calls.clear();
    RequestSession("room");
    // State 1 is still connecting. The request is dropped, not queued: the sync overwrites
    // info->sessionState with the table's 0, which is why the session is requested a second time
    // before state 2 is tried.
    table->serverState = 1;
    network.SyncEnvironment();
    EXPECT_TRUE(vdbin.calls.empty());
    EXPECT_EQ(info->sessionState, 0u);  // the table's state
    RequestSession("room");
    table->serverState = 2;
    network.SyncEnvironment();
    EXPECT_EQ(vdbin.calls, Calls{"session 1"});
    EXPECT_EQ(table->sessionState, 1);
    // Session id 0 is a request too and reaches the transport as "session 2", where the named room
    // gave "session 1". The calls are not cleared in between, so both are expected.
    info->sessionId = 0;
    info->sessionState = NetworkInfo::kSessionRequested;
    network.SyncEnvironment();
    EXPECT_EQ(vdbin.calls, (Calls{"session 1", "session 2"}));

    // Servers from the network enter NetworkInfo sorted; infoA and infoB
    // follow while connected.
    for (const char* name : {"zeta", "alpha", "mid"}) {
        // These records are put in the table only, as if the network had announced them, so the
        // sync has to carry them over to NetworkInfo.
        NetworkRecord* record = table->FindOrAddServer(NetworkInfo::KeyOf(name));
        record->name.SetText(name);
    }
    NetworkRecord* current = table->FindServer(table->currentServerKey);
    ASSERT_NE(current, nullptr);
    current->infoA = 7;
    current->infoB = 9;
    network.SyncEnvironment();
    // Three announced servers and the current one make four. The order is by key, not by name, and
    // strictly rising keys also rule out duplicates.
    EXPECT_EQ(info->servers.GetCount(), 4u);
    for (u32 i = 1; i < info->servers.GetCount(); ++i) {
        EXPECT_LT(info->servers.GetKeyAt(i - 1), info->servers.GetKeyAt(i));
    }
    // The record's values arrive as floats in serverInfo, infoA at index 0 and infoB at index 1.
    // This relies on the serverState of 2 set above.
    EXPECT_EQ(info->serverInfo[0], 7.0f);
    EXPECT_EQ(info->serverInfo[1], 9.0f);

    // A new environment server name.
    info->environmentServer.SetText("env.example");
    network.SyncEnvironment();
    EXPECT_EQ(table->envServerKey, NetworkInfo::KeyOf("env.example"));
    // The environment server also becomes the data server, and the game manager is switched to
    // post mode 1.
    EXPECT_EQ(table->dataServerKey, table->envServerKey);
    EXPECT_EQ(games.GetEnvironmentPostMode(), 1);
}

TEST_F(NetworkManagerSync, ServerTableIsCapped) {
    LogRecorder log;
    // Ten names more than the table may hold, each with its own key, so none of them merge.
    for (u32 i = 0; i < NetworkManager::kMaxServers + 10; ++i) {
        const std::string name = "s" + std::to_string(i) + ":1";
        info->AddServer(NetworkInfo::KeyOf(name.c_str()), name.c_str());
    }
    network.SyncEnvironment();
    // The second sync meets the same surplus again. The table must not grow and the warning must
    // not be repeated.
    network.SyncEnvironment();
    EXPECT_EQ(table->servers.GetCount(), NetworkManager::kMaxServers);
    EXPECT_EQ(log.CountPrefix("More than 256 servers"), 1);
}

TEST_F(NetworkManagerSync, StopClearsBothSidesAndStopsTheTransports) {
    MakeCurrent("127.0.0.1:6000");
    network.SyncEnvironment();
    // A record that is no server, added to show that Stop empties the whole table and not just its
    // server list.
    table->Add(String("web"), String("a=1; "));
    vdbin.calls.clear();
    network.Stop(false);
    EXPECT_EQ(table->GetRecordCount(), 0u);
    EXPECT_EQ(table->servers.GetCount(), 0u);
    EXPECT_EQ(info->servers.GetCount(), 0u);
    EXPECT_EQ(info->currentServer, 0u);
    EXPECT_EQ(vdbin.calls, Calls{"stop"});
    // Stop(false) leaves the manager in its stopping state, and Stop(true) ends with the flag
    // cleared. Both empty the tables.
    EXPECT_TRUE(network.IsStopping());
    network.Stop(true);
    EXPECT_FALSE(network.IsStopping());
}

TEST_F(NetworkManagerHandlers, SearchAndDisconnect) {
    MakeCurrent("127.0.0.1:6000");
    network.SyncEnvironment();
    table->Add(String("web"), String("a=1; "));
    vdbin.calls.clear();
    kernel->NetworkSearchForServers(7000);
    // A search drops the current server and the known ones on both sides, yet makes no separate
    // disconnect call: the recorder sees the search alone.
    EXPECT_EQ(vdbin.calls, Calls{"search 7000"});
    EXPECT_EQ(table->requestState, 1);
    EXPECT_EQ(table->serverState, 0);
    EXPECT_EQ(table->currentServerKey, 0u);
    EXPECT_EQ(info->status, 1u);
    EXPECT_EQ(info->servers.GetCount(), 0u);

    vdbin.calls.clear();
    kernel->NetworkDisconnect();
    // Disconnecting connects to an empty host and then searches on port 65535, the 16-bit form of
    // -1. The vector comparison fixes this order too.
    EXPECT_EQ(vdbin.calls, (Calls{"connect :65535", "search 65535"}));
    EXPECT_EQ(table->GetRecordCount(), 0u);  // cookies too
    EXPECT_EQ(table->requestState, 0);
    EXPECT_EQ(info->status, 0u);
}

TEST_F(NetworkManagerHandlers, AuthenticatePostsTheLoginForm) {
    LoopbackHttpServer server;
    ASSERT_TRUE(server.Start());
    server.AddReply(LoopbackHttpServer::Ok("<N/>"));
    const std::string url = server.URL("/login");
    // The auth record's cookies go with the form.
    table->authServerKey = NetworkInfo::KeyOf(url.c_str());
    // The auth record's host field holds the whole form URL, path included. It is used because the
    // address passed to NetworkAuthenticate below is empty.
    table->GetAuthServerRecord()->host.SetText(url.c_str());
    table->GetAuthServerRecord()->extra.SetText("sid=1; ");
    LogRecorder log;
    kernel->NetworkAuthenticate(String(""), String("u"), String("p&q"));
    EXPECT_EQ(table->requestState, 1);
    // The request moves on as Update runs, so the wait keeps calling it until the server has seen
    // something or the time is up.
    ASSERT_TRUE(bounded_wait::Until([&] {
        network.Update();
        return server.RequestCount() != 0;
    }));
    ASSERT_EQ(server.RequestCount(), 1u);
    const std::string sent = server.Requests()[0];
    // rfind with position 0 matches only at the start, so this is a prefix test.
    EXPECT_EQ(sent.rfind("POST /login HTTP/1.0\r\n", 0), 0u) << sent;
    EXPECT_NE(sent.find("Cookie: sid=1; \r\n"), std::string::npos) << sent;
    // The 4 skips the blank line that ends the headers. The "&" in the password is sent as %26,
    // otherwise the server would read a third field named q.
    EXPECT_EQ(sent.substr(sent.find("\r\n\r\n") + 4), "LOGIN=u&PWD=p%26q");
    // The encoded password must not turn up in any line logged during the login.
    for (const LogRecorder::Line& line : log.Lines()) {
        EXPECT_EQ(line.text.find("p%26q"), std::string::npos) << line.text;
    }
}

// Three attempts: without any address nothing is queued and no request state is set, a plain http
// address on another host is refused with a log line, and the same address over https is queued.
// The loopback login in the test before shows that plain http is accepted there.
TEST_F(NetworkManagerHandlers, AuthenticateSendsNothingWithoutAnAddressOrOverPlainHttpElsewhere) {
    LogRecorder log;
    kernel->NetworkAuthenticate(String(""), String("u"), String("p"));
    EXPECT_EQ(http.GetQueuedCount(), 0u);
    EXPECT_EQ(table->requestState, 0);
    kernel->NetworkAuthenticate(String("http://login.example/form"), String("u"), String("p"));
    EXPECT_EQ(http.GetQueuedCount(), 0u);
    EXPECT_EQ(log.Count("Login refused: login.example is not reached over https"), 1);
    kernel->NetworkAuthenticate(String("https://login.example/form"), String("u"), String("p"));
    EXPECT_EQ(http.GetQueuedCount(), 1u);
}

TEST(NetworkManagerLife, InitTakesTheHostsProxy) {
    Kernel* kernel = Kernel::GetInstance();
    ASSERT_TRUE(kernel->Init(1));
    // The system proxy has to be set before Init, which is where the network manager reads it.
    ClientPlatform::SetSystemProxy(String("127.0.0.1"), 1081);
    {
        LogRecorder log;
        RecordingVDBIN vdbin;
        NetworkManager network;
        network.SetVDBINConnectionManager(&vdbin);
        ASSERT_TRUE(network.Init(kernel, nullptr));
        EXPECT_STREQ(network.GetProxyHost().GetText(), "127.0.0.1");
        EXPECT_EQ(network.GetProxyPort(), 1081);
        EXPECT_EQ(log.Count("Socks Proxy Host : 127.0.0.1 "), 1);
        EXPECT_EQ(log.Count("Socks Proxy Port : 1081 "), 1);
        network.SetVDBINConnectionManager(nullptr);
    }
    // The system proxy is static state. Left set, it would reach the Init of later tests, which
    // expect an empty host and port 1080.
    ClientPlatform::SetSystemProxy(String(), 0);
    kernel->Shutdown();
}

TEST(NetworkManagerLife, AfterDestructionTheKernelReportsTheServicesMissing) {
    Kernel* kernel = Kernel::GetInstance();
    ASSERT_TRUE(kernel->Init(1));
    {
        RecordingVDBIN vdbin;
        NetworkManager network;
        network.SetVDBINConnectionManager(&vdbin);
        ASSERT_TRUE(network.Init(kernel, nullptr));
        network.SetVDBINConnectionManager(nullptr);
    }
    LogRecorder log;
    kernel->NetworkConnect(1);
    kernel->OpenURL(String("http://a"), String(""));
    EXPECT_TRUE(log.Contains("Networking system not available..."));
    EXPECT_TRUE(log.Contains("OpenURL system not available..."));
    kernel->Shutdown();
}

}  // namespace
