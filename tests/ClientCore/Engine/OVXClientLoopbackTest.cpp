// The client interface started (client mode 2) on a start-up pack served
// by the loopback server: downloaded into the cache, loaded and run.

#include <gtest/gtest.h>

#include <string>

#include "ClientCore/Engine/OVXClient.h"
#include "support/BoundedWait.h"
#include "support/GameFixtures.h"
#include "support/LogRecorder.h"
#include "support/LoopbackHttpServer.h"
#include "support/PackWriter.h"
#include "support/TempDir.h"

namespace {

TEST(OVXClientLoopback, RemotePackIsDownloadedCachedAndRun) {
    // The pack bytes are built in memory and served as the body of the one reply, so the test
    // needs no pack file on disk.
    PackWriter pack(5);
    pack.AddFile("Games/Main.gam", game_fixtures::GameFileBytes(6699));
    const std::vector<u8> bytes = pack.Build();
    LoopbackHttpServer server;
    server.AddReply(LoopbackHttpServer::Ok(std::string(bytes.begin(), bytes.end())));
    ASSERT_TRUE(server.Start());
    TempDir dir;
    LogRecorder log;
    // A new temporary folder holds nothing from an earlier run, so the pack has to come from the
    // server.
    ASSERT_EQ(OVXClient_Init(dir.Path().string().c_str()), 1);
    OVXClient_SetClientMode(2);
    const std::string url = server.URL("/KVRX_Low.vdk");
    OVXClient_Start(url.c_str(), nullptr, nullptr);
    // The predicate runs one frame per poll, so the waiting itself drives the client until the
    // load line is logged.
    EXPECT_TRUE(bounded_wait::Until([&] {
        OVXClient_RunOneFrame();
        return log.CountPrefix("Loaded game 'Main'") != 0;
    }));
    EXPECT_EQ(log.Count(url + " loaded"), 1);
    EXPECT_EQ(log.CountPrefix("Loaded game 'Main'"), 1);
    EXPECT_EQ(log.CountPrefix("Application Pack Path : "), 1);
    // Frames after the load would bring out a second request or an early end, which is why both
    // are checked only after this loop.
    for (int i = 0; i < 10; ++i) {
        OVXClient_RunOneFrame();
    }
    EXPECT_FALSE(OVXClient_HasEnded());
    EXPECT_EQ(server.RequestCount(), 1u);
    OVXClient_Shutdown();
}

}  // namespace
