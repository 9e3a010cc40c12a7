/*
 * Checks the network manager by itself: its defaults, how it resolves URLs, which transports it
 * makes or borrows, and what it leaves behind when it ends. Init makes an HTTP and a VDBIN
 * manager; a setter can put a lent one in their place, which frees the owned one, while a lent one
 * that is replaced is only unlinked. Update and Stop are passed on to the HTTP manager in use.
 * Callbacks and hooks are plain function pointers without captures, so what they see travels
 * through globals and statics. Inner scopes end the network manager early so that its surroundings
 * can be examined afterwards.
 */
#include "ClientCore/Network/NetworkManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ClientCore/Network/GameManager.h"
#include "ClientCore/Network/HTTP/HTTPConnectionManager.h"
#include "ClientCore/Network/VDBIN/VDBINConnectionManager.h"
#include "ClientCore/Network/VDBIN/VDBINRequest.h"
#include "EngineCore/HighLevel/Game/Game.h"
#include "EngineCore/HighLevel/Game/GamePlayer.h"
#include "EngineCore/LowLevel/Core/Base/Log.h"
#include "EngineCore/LowLevel/Core/Base/Memory.h"
#include "EngineCore/Kernel/Kernel.h"
#include "support/FakeHTTP.h"
#include "support/LogRecorder.h"

namespace {

TEST(NetworkManager, Defaults) {
    NetworkManager network;
    EXPECT_STREQ(network.GetProxyHost().GetText(), "");
    EXPECT_EQ(network.GetProxyPort(), 1080);
    EXPECT_STREQ(network.GetReferer().GetText(), "localhost");
    EXPECT_EQ(network.GetSocketTimeout(), 5);
    EXPECT_EQ(network.GetClientMode(), 0);
    // The transports come with Init or a setter, so a network manager that is only constructed has
    // none.
    EXPECT_EQ(network.GetHTTPConnectionManager(), nullptr);
    network.SetClientMode(2);
    EXPECT_EQ(network.GetClientMode(), 2);
}

TEST(NetworkManager, ConnectionCallback) {
    NetworkManager network;
    // Without a callback the call gives 0, whatever the argument.
    EXPECT_EQ(network.CallConnectionCallback(-1), 0);
    // Static because the callback may not capture anything. The user pointer carries the other
    // value: 40 + 2 gives the 42 that is handed back to the caller.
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
    // An empty base means the source page. A relative path replaces what follows the last slash,
    // so "pack.vdk" lands in /games/, while a leading slash keeps only scheme, host and port. A
    // base without a path gets a slash added, a path with its own scheme is left alone, and a base
    // that is no URL leaves the path as it was.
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
    // With neither a source page nor a base there is nothing to resolve against, so the path comes
    // back unchanged.
    NetworkManager noPage;
    EXPECT_STREQ(noPage.MakeAbsoluteURL(String("a.vdk"), String()).GetText(), "a.vdk");
}

std::vector<std::string> gOpened;
// Joins address and target into one string, so a single comparison covers both and their order.
void RecordOpened(const String& url, const String& target, void*) {
    gOpened.push_back(std::string(url.GetText()) + "|" + target.GetText());
}

TEST(NetworkManager, InitMakesTransportsAndServesTheKernelUntilDestroyed) {
    Kernel* kernel = Kernel::GetInstance();
    LogRecorder log;
    gOpened.clear();
    GameManager games;
    {
        NetworkManager network;
        ASSERT_TRUE(network.Init(kernel, &games));
        games.SetNetworkManager(&network);
        HTTPConnectionManager* http = network.GetHTTPConnectionManager();
        ASSERT_NE(http, nullptr);
        ASSERT_NE(network.GetVDBINConnectionManager(), nullptr);
        EXPECT_STREQ(network.GetVDBINConnectionManager()->GetFrameTag(), "QRN7");
        EXPECT_EQ(network.GetGameManager(), &games);

        // A URL that would break the request line is refused with the
        // warning of its kind.
        HTTPConnectionManager::Request request;
        // The line break would end the request line early and make "X: 1" a header of its own.
        request.url.SetText("http://host/a\r\nX: 1");
        EXPECT_FALSE(http->CreateGet(request));
        EXPECT_FALSE(http->CreatePost(request));
        EXPECT_TRUE(log.Contains("Failed to create HTTP Get Request."));
        EXPECT_TRUE(log.Contains("Failed to create HTTP Post Request."));

        // The kernel's open-URL entry reaches the host through HTTP.
        http->SetOpenURLCallback(&RecordOpened, nullptr);
        network.SetClientMode(1);
        kernel->OpenURL(String("http://a"), String(""));
        kernel->OpenURL(String("file:///b"), String("_blank"));  // not in mode 1
        // Two URLs were asked for and one arrived, its empty target turned into "_self".
        EXPECT_EQ(gOpened, std::vector<std::string>{"http://a|_self"});
    }
    // Gone: the kernel reports the service missing and the game manager
    // forgets it.
    EXPECT_EQ(games.GetNetworkManager(), nullptr);
    log.Clear();
    kernel->OpenURL(String("http://a"), String(""));
    // The opener was not called again: the count is still the one from before the scope ended. The
    // log was cleared just above, so its single line comes from this call.
    EXPECT_EQ(gOpened.size(), 1u);
    EXPECT_EQ(log.Lines().size(), 1u);
}

// What the network manager hands out as its VDBIN manager while a player
// leaves: read when the game logs the player destroyed.
NetworkManager* gWatched = nullptr;
std::vector<VDBINConnectionManager*> gSeenWhileLeaving;

// Runs inside the logging call, in the middle of the destruction or replacement, which is the only
// moment the value of interest can be read. It matches the exact text for player 9, so other
// messages pass by.
void WatchLeaving(u32, const char* text) {
    if (gWatched != nullptr && std::string(text) == "Destroyed player 9") {
        gSeenWhileLeaving.push_back(gWatched->GetVDBINConnectionManager());
    }
}

// Its own VDBIN manager goes while its connections' users leave the game
// through the game manager, which asks the network manager for the VDBIN
// manager again: by then it hands out none, never the one being destroyed.
TEST(NetworkManager, AnOwnedVDBINManagerIsNoLongerHandedOutWhileItGoes) {
    // The owned manager can go in two ways: with the network manager at the end of the inner
    // scope, or earlier when a lent one replaces it. Both have to show the same.
    for (const bool replaced : {false, true}) {
        SCOPED_TRACE(replaced ? "replaced by a lent manager" : "destroyed with the network manager");
        GameManager games;
        Game* game = MEM_NEW(kMemoryTagObjects, Game);
        ASSERT_NE(game, nullptr);
        games.AttachGame(game, String(""));
        game->CreatePlayer(1);
        // Player 9 is made remote, so losing its connection removes it. Player 1 has no connection
        // and must stay.
        game->CreatePlayer(9)->SetLocal(false);
        game->RebuildUserLists();
        ASSERT_NE(game->GetPlayer(9), nullptr);
        // Declared outside the inner scope so that it outlives the network manager it is lent to.
        VDBINConnectionManager lent;
        gSeenWhileLeaving.clear();
        {
            NetworkManager network;
            ASSERT_TRUE(network.Init(nullptr, &games));
            games.SetNetworkManager(&network);
            VDBINConnectionManager* owned = network.GetVDBINConnectionManager();
            ASSERT_NE(owned, nullptr);
            // -1 is no real socket. The test needs only a connection object that belongs to the
            // owned manager.
            VDBINRequest* connection = owned->AdoptSocket(-1);
            ASSERT_NE(connection, nullptr);
            // Ties the connection to user 9. This is what makes the player leave when the
            // connection goes.
            owned->SetMessageRoute(connection, 9);

            gWatched = &network;
            Log::SetMessageHook(&WatchLeaving);
            if (replaced) {
                network.SetVDBINConnectionManager(&lent);
                EXPECT_EQ(network.GetVDBINConnectionManager(), &lent);
            }
        }
        Log::SetMessageHook(nullptr);
        gWatched = nullptr;
        // One entry that is null: the player left once, and at that moment no manager was handed
        // out, not even the lent one about to take over.
        EXPECT_EQ(gSeenWhileLeaving, std::vector<VDBINConnectionManager*>{nullptr});
        EXPECT_EQ(game->GetPlayer(9), nullptr) << "the remote user left";
        EXPECT_NE(game->GetPlayer(1), nullptr);
        // The game manager lets go of the game before the test releases its own reference.
        games.AttachGame(nullptr, String(""));
        game->Release();
    }
}

TEST(NetworkManager, UpdateAndStopReachALentHTTPManager) {
    FakeHTTP http;
    NetworkManager network;
    ASSERT_TRUE(network.Init(Kernel::GetInstance(), nullptr));
    network.SetHTTPConnectionManager(&http);  // the one Init made is freed
    ASSERT_EQ(network.GetHTTPConnectionManager(), &http);

    // A chunk the receiver keeps comes again on the next update.
    static int deliveries = 0;
    // The static keeps its value if the test runs again in the same process, so it is reset here.
    deliveries = 0;
    HTTPConnectionManager::Request request;
    request.data = [](const u8*, i32, i32, bool, const char*, uintptr_t, uintptr_t) -> i32 {
        // Keeps the chunk the first time and finishes the second, so exactly two deliveries are
        // expected: one from Deliver and one from Update.
        return ++deliveries == 1 ? HTTPConnectionManager::kResultKeep : HTTPConnectionManager::kResultFinished;
    };
    ASSERT_TRUE(http.CreateGet(request));
    http.Deliver(0, "abc", 3, true);
    EXPECT_EQ(deliveries, 1);
    network.Update();
    EXPECT_EQ(deliveries, 2);

    network.Stop(true);
    // Stop is passed on to the lent manager. The argument decides the flag afterwards: cleared
    // after true, still set after false.
    EXPECT_EQ(http.stops, 1);
    EXPECT_FALSE(network.IsStopping());
    network.Stop(false);
    EXPECT_TRUE(network.IsStopping());
    network.SetHTTPConnectionManager(nullptr);
}

// A lent HTTP manager that is replaced, by another, by none or with the
// network manager's end, is linked to no network manager any more; the
// one taken in its place is.
TEST(NetworkManager, SetHTTPConnectionManagerUnlinksTheReplacedLentManager) {
    enum class Then { kAnother, kNone, kDestroyed };
    for (const Then then : {Then::kAnother, Then::kNone, Then::kDestroyed}) {
        SCOPED_TRACE(static_cast<int>(then));
        // Both live outside the scope below, so their links can still be read once the network
        // manager is gone.
        IdleHTTP lent;
        IdleHTTP next;
        {
            NetworkManager network;
            ASSERT_TRUE(network.Init(Kernel::GetInstance(), nullptr));
            network.SetHTTPConnectionManager(&lent);  // the one Init made is freed
            // Setting the same manager again must not run the unlinking meant for a replaced one.
            network.SetHTTPConnectionManager(&lent);  // the same again keeps it linked
            ASSERT_EQ(lent.GetNetworkManager(), &network);
            if (then == Then::kAnother) {
                network.SetHTTPConnectionManager(&next);
                EXPECT_EQ(network.GetHTTPConnectionManager(), &next);
                EXPECT_EQ(next.GetNetworkManager(), &network);
                EXPECT_EQ(lent.GetNetworkManager(), nullptr);
            } else if (then == Then::kNone) {
                network.SetHTTPConnectionManager(nullptr);
                EXPECT_EQ(network.GetHTTPConnectionManager(), nullptr);
                EXPECT_EQ(lent.GetNetworkManager(), nullptr);
            }
        }
        // For kDestroyed nothing was unlinked by hand, so this checks the network manager's
        // destructor. For kAnother the destructor's work shows in next.
        EXPECT_EQ(lent.GetNetworkManager(), nullptr);
        EXPECT_EQ(next.GetNetworkManager(), nullptr);
    }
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
    // Four calls with an opener give three entries. A null or empty target becomes "_self", and a
    // file URL opens in mode 0 but not in mode 1, while http opens in mode 3 as well.
    const std::vector<std::string> expected = {"http://a|_self", "http://b|_blank", "file:///c|_self"};
    EXPECT_EQ(opened, expected);
}

}  // namespace
