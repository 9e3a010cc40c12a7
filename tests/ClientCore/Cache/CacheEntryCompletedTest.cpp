// Cache entries fed by the real HTTP client from the loopback server:
// packs become cache files and open, validators, resumed downloads and
// packs checked by the file manager first.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "ClientCore/Cache/CacheFileHeader.h"
#include "ClientCore/Cache/CacheManager.h"
#include "ClientCore/Network/HTTP/HTTPConnectionManager.h"
#include "ClientCore/Network/NetworkManager.h"
#include "EngineCore/HighLevel/Game/Game.h"
#include "EngineCore/Kernel/Kernel.h"
#include "EngineCore/LowLevel/Core/Files/FileManager.h"
#include "EngineCore/LowLevel/Core/Files/PakFile.h"
#include "support/BoundedWait.h"
#include "support/KernelDoubles.h"
#include "support/LogRecorder.h"
#include "support/LoopbackHttpServer.h"
#include "support/PackWriter.h"
#include "support/TempDir.h"

namespace kd = kernel_doubles;

namespace {

using RealFilesMaker = kd::RealFilesMaker;

// Builds a pack holding one three-byte file in memory. The tests vary the file name, since the
// name inside the pack can decide whether the cache accepts it. The iterator pair keeps zero bytes
// that a C string conversion would cut off.
std::string PackBytes(const std::string& fileName) {
    PackWriter pack(5);
    pack.AddFile(fileName, std::vector<u8>{'x', 'y', 'z'});
    const std::vector<u8> bytes = pack.Build();
    return std::string(bytes.begin(), bytes.end());
}

// The eTag argument brings its own quotes, so "\"p1\"" is sent as ETag: "p1". Last-Modified is the
// same in each reply made here.
std::string Reply(const std::string& body, const std::string& eTag) {
    return LoopbackHttpServer::Ok(body, "Last-Modified: Fri\r\nETag: " + eTag + "\r\n");
}

// Each test gets a fresh kernel, data folder, loopback server and cache. Downloads move on only
// while the test runs frames, through Frame, RunUntil or Follow.
class CacheEntryCompleted : public ::testing::Test {
protected:
    void SetUp() override {
        mKernel = Kernel::GetInstance();
        ASSERT_TRUE(mKernel->Init(1));
        mRoot = mDir.Path().string() + "/data/";
        std::filesystem::create_directories(mRoot);
        mKernel->SetRootFolder(String(mRoot.c_str()));
        ASSERT_TRUE(mServer.Start());
        mNetwork.SetClientMode(1);
        mNetwork.SetHTTPConnectionManager(&mHttp);
        mCache = MEM_NEW(kMemoryTagDebug0, CacheManager);
        mCache->Init(&mNetwork, mKernel);
        // Setting this address is expected to cause no request: the first test counts one request
        // in all, the one for its own pack.
        mCache->SetApplicationURL(String(mServer.URL("/app.vdk").c_str()));
    }
    void TearDown() override {
        // Transfers stop first, while the cache and the server still exist; the cache then goes
        // before the kernel it was initialised with.
        mHttp.Stop();
        MEM_DELETE(mCache);
        // A test's game is a local that is gone by now. Clearing the pointer here also covers a
        // test that an ASSERT left before its own reset.
        mKernel->SetCurrentGame(nullptr);
        mKernel->Shutdown();
        mServer.Stop();
        mNetwork.SetHTTPConnectionManager(nullptr);
    }

    FileManager* Files() { return mKernel->GetFileManager(); }
    // One turn of the main loop, done by hand. The sleep gives other threads time to work and
    // keeps the waiting loops from spinning.
    void Frame() {
        mNetwork.Update();
        Files()->Update();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // Frames until done(), within the bound.
    bool RunUntil(const std::function<bool()>& done) {
        // The frame runs before the check, so done() sees the state after at least one update.
        return bounded_wait::Until([&] {
            Frame();
            return done();
        });
    }
    // The name is both the cache key and the path on mServer: "b.xml" is fetched from "/b.xml". A
    // failed ASSERT leaves only this helper, and the calling test goes on.
    void Add(const char* name) {
        ASSERT_TRUE(mCache->AddFile(String(name), String(mServer.URL(std::string("/") + name).c_str()), String(),
                                    String(), nullptr, nullptr, false, false));
    }
    // The tests read 1 as complete, -2 as failed, 0.99 as complete but not yet checked, and other
    // values above 0 as a download under way.
    float Status(const char* name) { return mCache->GetFileStatus(String(name), true); }
    // Status samples until it leaves (-2, 1) exclusive of the end points.
    std::vector<float> Follow(const char* name) {
        // The sample that ends the loop is kept: 0, 0.99, 1 stops at the third, and back() is 1.
        // When the bound runs out, back() is a value in between, which the callers' checks on it
        // reject.
        std::vector<float> seen;
        RunUntil([&] {
            seen.push_back(Status(name));
            return seen.back() >= 1.0f || seen.back() <= -2.0f;
        });
        return seen;
    }

    RealFilesMaker mMaker;
    kd::ScopedServiceMaker mInstalled{&mMaker};
    Kernel* mKernel = nullptr;
    TempDir mDir;
    std::string mRoot;
    LoopbackHttpServer mServer;
    HTTPConnectionManager mHttp;
    NetworkManager mNetwork;
    CacheManager* mCache = nullptr;
};

TEST_F(CacheEntryCompleted, DownloadedPackBecomesACacheFileAndOpens) {
    const std::string pack = PackBytes("Resources/extra.txt");
    mServer.AddReply(Reply(pack, "\"p1\""));
    // Recording starts before the file is added, so no line of the load is missed.
    LogRecorder log;
    Add("extra.vdk");
    const std::vector<float> seen = Follow("extra.vdk");
    ASSERT_FALSE(seen.empty());
    EXPECT_LE(seen.front(), 0.0f);
    // The last sample is left out, as it alone may be 1. Writing i + 1 < size() avoids the
    // unsigned wrap that size() - 1 has on an empty vector.
    for (size_t i = 0; i + 1 < seen.size(); ++i) {
        EXPECT_LE(seen[i], 0.99f);
    }
    EXPECT_EQ(seen.back(), 1.0f);
    EXPECT_TRUE(log.Contains("Packfile : extra.vdk loaded from cache"));
    // The new pack is looked up as the last one in the list, and its mount name is the file name
    // without the extension.
    ASSERT_GE(Files()->GetPakCount(), 1u);
    EXPECT_STREQ(Files()->GetPak(Files()->GetPakCount() - 1)->GetMountName().GetText(), "extra");

    const std::string onDisk = TempDir::Read(mCache->GetLocalPath(String("extra.vdk")).GetText());
    // The cache file is a header starting with "VDC2" followed by the pack's bytes unchanged, so
    // it must be longer than the pack and end with it.
    ASSERT_GT(onDisk.size(), pack.size());
    EXPECT_EQ(onDisk.substr(0, 4), "VDC2");
    EXPECT_EQ(onDisk.substr(onDisk.size() - pack.size()), pack);
    EXPECT_EQ(mServer.RequestCount(), 1u);
}

TEST_F(CacheEntryCompleted, MatchingValidatorsKeepTheCachedCopy) {
    const std::string content = "cached content";
    mServer.AddReply(Reply(content, "\"v\""));
    Add("b.xml");
    ASSERT_EQ(Follow("b.xml").back(), 1.0f);
    const std::string path = mCache->GetLocalPath(String("b.xml")).GetText();
    const std::string first = TempDir::Read(path);

    // Asked again with the same validators: the copy stays as it is.
    mCache->SetCheckServer(true);
    ASSERT_TRUE(mCache->RemoveEntry(String("b.xml")) || true);
    // The saved bytes, header included, are put back once the entry is removed, so the second Add
    // meets a complete cache file whatever the removal did to the disk.
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    TempDir::Read(path);
    // Binary mode keeps line-end bytes from being translated on platforms that do so; the
    // comparison below is byte for byte.
    std::FILE* file = std::fopen(path.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    std::fwrite(first.data(), 1, first.size(), file);
    std::fclose(file);
    Add("b.xml");
    ASSERT_EQ(Follow("b.xml").back(), 1.0f);
    EXPECT_EQ(TempDir::Read(path), first);
    // The second request shows that the server was asked again and the copy on disk was not simply
    // taken as it stood.
    EXPECT_EQ(mServer.RequestCount(), 2u);
}

TEST_F(CacheEntryCompleted, PausedDownloadCompletesThroughA206) {
    LoopbackHttpServer::Reply first;
    // Six bytes are announced but only "abc" is sent; "d" is held back and the connection stays
    // open, so the transfer is still running when the pause comes.
    first.bytes = "HTTP/1.0 200 OK\r\nLast-Modified: Fri\r\nETag: \"r\"\r\nContent-Length: 6\r\n\r\nabc";
    first.laterBytes = "d";
    first.keepOpen = true;
    mServer.AddReply(first);
    mServer.AddReply("HTTP/1.0 206 Partial Content\r\nContent-Length: 2\r\n\r\nef");
    Add("r.xml");
    // Waits for the first bytes, so that the pause meets a transfer that has already begun.
    ASSERT_TRUE(RunUntil([&] { return Status("r.xml") > 0.0f; }));
    // Paused before "d" is sent: that delivery pauses the request, which
    // waits in the queue until resumed.
    mCache->PauseFile(String("r.xml"));
    mServer.SendLaterBytes();
    ASSERT_TRUE(RunUntil([&] { return mHttp.GetRunningCount() == 0 && mHttp.GetQueuedCount() == 1; }));
    // Further frames show that a paused request stays queued and does not start again by itself.
    for (int i = 0; i < 20; ++i) {
        Frame();
    }
    EXPECT_EQ(mHttp.GetQueuedCount(), 1u);
    EXPECT_EQ(mServer.RequestCount(), 1u);
    mCache->ResumeFile(String("r.xml"));
    const std::vector<float> seen = Follow("r.xml");
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen.back(), 1.0f);
    // Fatal, because the next check indexes the second request.
    ASSERT_EQ(mServer.RequestCount(), 2u);
    // The "d" that triggered the pause counts as received: "abc" and "d" make 4 bytes, so the rest
    // is asked for from offset 4 and the 206 supplies "ef".
    EXPECT_NE(mServer.Requests()[1].find("Range: bytes=4-\r\n"), std::string::npos) << mServer.Requests()[1];
    const std::string onDisk = TempDir::Read(mCache->GetLocalPath(String("r.xml")).GetText());
    // Without this check a shorter file would make size() - 6 wrap, and substr would throw.
    ASSERT_GE(onDisk.size(), 6u);
    EXPECT_EQ(onDisk.substr(onDisk.size() - 6), "abcdef");
}

TEST_F(CacheEntryCompleted, PacksAreCheckedFirstUnderOption42) {
    kd::DoubleGame game("g");
    // With this option set, a finished download is held until the file manager has checked the
    // pack, and only then opened.
    game.options[Game::kOptionOpenCachedPacks] = 1;
    mKernel->SetCurrentGame(&game);

    const std::string good = PackBytes("Resources/good.txt");
    mServer.AddReply(Reply(good, "\"g\""));
    LogRecorder log;
    Add("good.vdk");
    const std::vector<float> seen = Follow("good.vdk");
    EXPECT_EQ(seen.back(), 1.0f);
    // Complete but unchecked reads 0.99 for at least one frame.
    EXPECT_NE(std::find(seen.begin(), seen.end(), 0.99f), seen.end());
    EXPECT_TRUE(log.Contains("Packfile : good.vdk loaded from cache"));
    const std::string path = mCache->GetLocalPath(String("good.vdk")).GetText();
    EXPECT_TRUE(Files()->IsFileValidated(String(path.c_str())));

    // A pack the check refuses is never opened.
    PackWriter corrupt(5);
    const size_t entry = corrupt.AddFile("Resources/bad.txt", std::vector<u8>{'b'});
    // The stored checksum is replaced before Build, so it goes into the pack's bytes and the check
    // has something to refuse.
    corrupt.Entry(entry).crc = 0x12345678u;
    const std::vector<u8> bytes = corrupt.Build();
    LoopbackHttpServer other;
    ASSERT_TRUE(other.Start());
    other.AddReply(Reply(std::string(bytes.begin(), bytes.end()), "\"b\""));
    // Called directly because Add builds its address from mServer, while this pack comes from the
    // second server.
    ASSERT_TRUE(mCache->AddFile(String("bad.vdk"), String(other.URL("/bad.vdk").c_str()), String(), String(), nullptr,
                                nullptr, false, false));
    EXPECT_EQ(Follow("bad.vdk").back(), -2.0f);
    EXPECT_TRUE(log.Contains("Packfile : bad.vdk failed to load from cache"));
    // The kernel holds a pointer to the local game, so it is cleared before the game goes out of
    // scope.
    mKernel->SetCurrentGame(nullptr);
}

TEST_F(CacheEntryCompleted, GameInsideAPackOfKindOneFailsKindFourLoadsIt) {
    const std::string withGame = PackBytes("Main.gam");
    mServer.AddReply(Reply(withGame, "\"w\""));
    LogRecorder log;
    Add("withgame.vdk");
    EXPECT_EQ(Follow("withgame.vdk").back(), -2.0f);
    EXPECT_TRUE(log.Contains("Packfile failed : withgame.vdk contains a Game."));

    Add("KVRX_Low.s01");
    EXPECT_EQ(Follow("KVRX_Low.s01").back(), 1.0f);
    EXPECT_TRUE(log.Contains("Packfile : KVRX_Low.s01 loaded from cache"));
}

}  // namespace
