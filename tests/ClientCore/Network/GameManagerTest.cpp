#include "ClientCore/Network/GameManager.h"

#include <gtest/gtest.h>

#include "ClientCore/Network/NetworkManager.h"
#include "EngineCore/HighLevel/Game/Game.h"
#include "EngineCore/HighLevel/Game/GamePlayer.h"
#include "EngineCore/Kernel/Kernel.h"
#include "EngineCore/LowLevel/Core/FileManager.h"
#include "EngineCore/LowLevel/Core/Memory.h"
#include "EngineCore/LowLevel/Core/PakFile.h"
#include "support/FakeHTTP.h"
#include "support/KernelDoubles.h"
#include "support/TempDir.h"

namespace {

struct GameDeleter {
    void operator()(Game* game) const { game->Release(); }
};
using GamePtr = std::unique_ptr<Game, GameDeleter>;

GamePtr MakeGame(const char* name, u32 identifier) {
    GamePtr game(MEM_NEW(kMemoryTagObjects, Game));
    game->SetName(String(name));
    game->SetIdentifier(identifier);
    return game;
}

TEST(GameManagerTest, AttachGivesSessionIdSavesFolderAndRestarts) {
    Kernel::GetInstance()->SetRootFolder(String("/data/root"));
    struct Case {
        const char* name;
        u32 identifier;
        const char* customFolder;
        const char* sessionText;
        const char* saves;
    };
    const Case cases[] = {
        {"", 0, nullptr, "0000203c", "/data/root/Saves"},
        {"Whatever", 0x1234, nullptr, "00001234", "/data/root/Saves"},
        {"Main", 6699, "file:///data/x/", "00001a2b", "/data/x"},
    };
    for (const Case& c : cases) {
        GameManager manager;
        if (c.customFolder != nullptr) {
            manager.SetSavesFolder(String(c.customFolder));
        }
        GamePtr game = MakeGame(c.name, c.identifier);
        game->Pause();
        manager.AttachGame(game.get(), String("file:///x/a.vdk"));
        EXPECT_EQ(manager.GetGame(), game.get());
        EXPECT_STREQ(manager.GetSessionIdText().GetText(), c.sessionText);
        EXPECT_STREQ(manager.GetSavesFolder().GetText(), c.saves);
        EXPECT_TRUE(game->IsRunning());
        manager.AttachGame(nullptr, String(""));
        EXPECT_EQ(manager.GetGame(), nullptr);
        EXPECT_EQ(manager.GetSessionId(), 0u);
    }
    Kernel::GetInstance()->SetRootFolder(String(""));
}

TEST(GameManagerTest, UpdateEmptiesTheDocumentOnlyWithAGame) {
    GameManager manager;
    ASSERT_TRUE(manager.GetDocument().Parse("<Env><VE i=\"0\"/></Env>"));
    manager.Update();
    EXPECT_FALSE(manager.IsDocumentEmpty());
    GamePtr game = MakeGame("Main", 1);
    manager.AttachGame(game.get(), String(""));
    manager.Update();
    EXPECT_TRUE(manager.IsDocumentEmpty());
    manager.AttachGame(nullptr, String(""));
}

TEST(GameManagerTest, ResetEndsTheSessionPlayersRequestsAndPacks) {
    kernel_doubles::Maker maker;
    Kernel::SetServiceMakerForTests(&maker);
    Kernel* kernel = Kernel::GetInstance();
    ASSERT_TRUE(kernel->Init(1));
    FileManager* files = kernel->GetFileManager();
    ASSERT_NE(files, nullptr);
    files->AddPak(MEM_NEW(kMemoryTagResources, PakFile));
    files->AddPak(MEM_NEW(kMemoryTagResources, PakFile));
    FakeHTTP http;
    NetworkManager network;
    network.SetHTTPConnectionManager(&http);
    {
        GameManager manager;
        manager.SetNetworkManager(&network);
        GamePtr game = MakeGame("Main", 1);
        ASSERT_NE(game->CreatePlayer(3), nullptr);
        manager.AttachGame(game.get(), String(""));
        manager.Reset(false);
        EXPECT_EQ(game->GetUserCount(), 0u);
        EXPECT_EQ(http.stops, 1);
        EXPECT_EQ(files->GetPakCount(), 0u);
        manager.AttachGame(nullptr, String(""));
    }
    network.SetHTTPConnectionManager(nullptr);
    kernel->Shutdown();
    Kernel::SetServiceMakerForTests(nullptr);
}

TEST(GameManagerTest, EnvironmentFromAFileOrNowhere) {
    TempDir dir;
    const std::string path = dir.Write("env.xml", "<Env><VE i=\"0\" n=\"x\"/></Env>");
    GameManager manager;
    EXPECT_FALSE(manager.LoadEnvironment(String("")));
    EXPECT_FALSE(manager.LoadEnvironment(String("http://host/env.xml")));
    EXPECT_TRUE(manager.LoadEnvironment(String(("file://" + path).c_str())));
    EXPECT_FALSE(manager.IsDocumentEmpty());
    manager.GetDocument().Clear();
    EXPECT_TRUE(manager.LoadEnvironment(String(("file://" + dir.File("missing.xml")).c_str())));
    EXPECT_TRUE(manager.IsDocumentEmpty());
}

TEST(GameManagerTest, RemoteHandlersAndCalls) {
    GameManager manager;
    int a = 0;
    int b = 0;
    EXPECT_TRUE(manager.RegisterRemoteHandler(String("ab"), String("c"), &a, &b));
    EXPECT_FALSE(manager.RegisterRemoteHandler(String("a"), String("bc"), &b, &a));
    GameManager::RemoteHandler handler;
    ASSERT_TRUE(manager.FindRemoteHandler(String("abc"), &handler));
    EXPECT_EQ(handler.first, &a);
    manager.UnregisterRemoteHandler(String("a"), String("bc"));
    EXPECT_FALSE(manager.FindRemoteHandler(String("abc"), &handler));

    const char* texts[] = {"one", "two", nullptr, "four", "five"};
    EXPECT_FALSE(manager.QueueRemoteCall(String(""), 1, texts));
    EXPECT_TRUE(manager.QueueRemoteCall(String("call"), 9, texts));
    ASSERT_EQ(manager.GetPendingRemoteCallCount(), 1u);
    const GameManager::RemoteCall* call = manager.GetPendingRemoteCall(0);
    EXPECT_EQ(call->count, 4u);
    EXPECT_STREQ(call->arguments[1].GetText(), "two");
    EXPECT_STREQ(call->arguments[2].GetText(), "");
    EXPECT_STREQ(call->arguments[3].GetText(), "four");
}

}  // namespace
