/*
 * Loads small game files from a temporary root folder through a factory and checks which calls
 * share a game, add a reference or fail. A game is found by its name or loaded once, and each
 * successful request adds a reference that ReleaseAllGames later gives back. Life-cycle calls are
 * followed through a subclass that writes to a shared list, and destruction through a line the
 * game logs when it goes. The root folder must be set before the first request, because names are
 * resolved below it.
 */
#include "EngineCore/HighLevel/Game/GameFactory.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "EngineCore/HighLevel/Game/Game.h"
#include "EngineCore/Kernel/Kernel.h"
#include "EngineCore/LowLevel/Core/Base/Memory.h"
#include "support/GameFixtures.h"
#include "support/LogRecorder.h"
#include "support/PackWriter.h"
#include "support/TempDir.h"

namespace {

// A shared list, because the factory creates the games itself and gives them no link to the
// running test. SetUp empties it.
std::vector<std::string>& Calls() {
    static std::vector<std::string> calls;
    return calls;
}

// A game that notes its life-cycle calls; "Broken" fails to start.
class NotingGame : public Game {
public:
    bool Start() override {
        Calls().push_back(GetName().GetText() + std::string(" start"));
        // The attempt is noted, but the base class never starts, so "Broken" stays stopped while
        // the other games run.
        return GetName().EqualsCString("Broken") ? false : Game::Start();
    }
    bool Stop() override {
        Calls().push_back(GetName().GetText() + std::string(" stop"));
        return Game::Stop();
    }
    bool Pause() override {
        Calls().push_back(GetName().GetText() + std::string(" pause"));
        return Game::Pause();
    }
    bool Resume() override {
        // Noted before the base call, so a start made from inside Resume appears after the resume
        // in the list.
        Calls().push_back(GetName().GetText() + std::string(" resume"));
        return Game::Resume();
    }
};

class NotingFactory : public GameFactory {
protected:
    // The factory calls this hook for each game it loads, which lets the tests watch calls without
    // changing the factory.
    Game* MakeGame() override { return MEM_NEW(kMemoryTagObjects, NotingGame); }
};

class GameFactoryTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::filesystem::create_directories(mDir.Path() / "Games");
        Kernel::GetInstance()->SetRootFolder(String(mDir.Path().string().c_str()));
        for (const char* name : {"Main", "Main2", "Broken", "Other"}) {
            ASSERT_TRUE(
                WriteBytesToFile(mDir.File(std::string("Games/") + name + ".gam"), game_fixtures::GameFileBytes(1)));
        }
        Calls().clear();
    }
    // The kernel outlives the fixture, so it must let go of the temporary path before mDir is
    // destroyed.
    void TearDown() override { Kernel::GetInstance()->SetRootFolder(String("")); }

    TempDir mDir;
};

TEST_F(GameFactoryTest, FindsByExactNameOrLoadsOnce) {
    GameFactory factory;
    Game* main = factory.GetGame(String("Main"));
    ASSERT_NE(main, nullptr);
    EXPECT_FALSE(main->IsModified());
    EXPECT_EQ(factory.GetGame(String("Main")), main);
    // One reference from loading and one from the second request that found the game.
    EXPECT_EQ(main->GetRefCount(), 2);
    // Same first bytes, one more character: another game.
    Game* longer = factory.GetGame(String("Main2"));
    ASSERT_NE(longer, nullptr);
    EXPECT_NE(longer, main);
    EXPECT_EQ(factory.GetGameCount(), 2u);

    // Two empty names match.
    longer->SetName(String(""));
    EXPECT_EQ(factory.GetGame(String("")), longer);
    EXPECT_EQ(longer->GetRefCount(), 2);

    // Failed loads give null and list nothing.
    LogRecorder log;
    EXPECT_EQ(factory.GetGame(String("Missing")), nullptr);
    // Seen from the Games folder this path leads back to the existing Main.gam, so the null comes
    // from the name check and not from a missing file.
    EXPECT_EQ(factory.GetGame(String("../Games/Main")), nullptr);
    EXPECT_TRUE(log.Contains("Invalid game name '../Games/Main'"));
    EXPECT_EQ(factory.GetGameCount(), 2u);
    // Each failed game was destroyed at once.
    EXPECT_EQ(log.CountPrefix("Average FPS : "), 2);
    factory.ReleaseAllGames();
}

TEST_F(GameFactoryTest, ReleaseAllGamesReleasesUntilEachIsGone) {
    GameFactory factory;
    Game* main = factory.GetGame(String("Main"));
    ASSERT_NE(main, nullptr);
    factory.GetGame(String("Main"));
    factory.GetGame(String("Main"));
    EXPECT_EQ(main->GetRefCount(), 3);
    ASSERT_NE(factory.GetGame(String("Other")), nullptr);
    // Created after the loading, so only lines logged during the release are counted: one per
    // destroyed game, although "Main" held three references.
    LogRecorder log;
    factory.ReleaseAllGames();
    EXPECT_EQ(factory.GetGameCount(), 0u);
    EXPECT_EQ(log.CountPrefix("Average FPS : "), 2);
}

TEST_F(GameFactoryTest, AllGamesOperationsVisitEveryGameInOrder) {
    NotingFactory factory;
    ASSERT_NE(factory.GetGame(String("Main")), nullptr);
    ASSERT_NE(factory.GetGame(String("Broken")), nullptr);
    ASSERT_NE(factory.GetGame(String("Other")), nullptr);

    // The failure of "Broken" makes the total false but does not end the loop: "Other" is still
    // started after it.
    EXPECT_FALSE(factory.StartAllGames());
    EXPECT_EQ(Calls(), (std::vector<std::string>{"Main start", "Broken start", "Other start"}));
    EXPECT_TRUE(factory.GetGameAt(0)->IsRunning());
    EXPECT_TRUE(factory.GetGameAt(2)->IsRunning());

    Calls().clear();
    factory.PauseAllGames();
    EXPECT_TRUE(factory.GetGameAt(0)->IsPaused());
    factory.ResumeAllGames();
    EXPECT_TRUE(factory.GetGameAt(0)->IsRunning());
    // Each game is stopped and started before the next one is touched, as the alternating entries
    // at the end of the list show.
    factory.RestartAllGames();
    // Resuming the stopped "Broken" starts it.
    EXPECT_EQ(Calls(),
              (std::vector<std::string>{"Main pause", "Broken pause", "Other pause", "Main resume", "Broken resume",
                                        "Broken start", "Other resume", "Main stop", "Main start", "Broken stop",
                                        "Broken start", "Other stop", "Other start"}));
    factory.ReleaseAllGames();
}

TEST_F(GameFactoryTest, DumpWritesTheBannerAndOneLinePerGame) {
    GameFactory factory;
    {
        // The inner scope ends this recorder before the second dump, which is counted by a
        // recorder of its own.
        LogRecorder log;
        factory.Dump();
        std::vector<std::string> lines;
        for (const LogRecorder::Line& line : log.Lines()) {
            lines.push_back(line.text);
        }
        EXPECT_EQ(lines,
                  (std::vector<std::string>{"========================", "Dumping Game Factory :",
                                            "========================", "Games (0) :", "========================"}));
    }
    Game* main = factory.GetGame(String("Main"));
    factory.GetGame(String("Main"));
    Game* other = factory.GetGame(String("Other"));
    ASSERT_NE(other, nullptr);
    other->SetName(String(""));
    LogRecorder log;
    factory.Dump();
    // Five fixed lines plus one per game, so the two games stand at indexes 4 and 5.
    ASSERT_EQ(log.Lines().size(), 7u);
    EXPECT_EQ(log.Lines()[3].text, "Games (2) :");
    // The number in brackets is the reference count: "Main" was requested twice, the other game
    // once.
    EXPECT_EQ(log.Lines()[4].text, "    -> 'Main' (2)");
    EXPECT_EQ(log.Lines()[5].text, "    -> 'Unknown' (1)");
    (void)main;
    factory.ReleaseAllGames();
}

TEST_F(GameFactoryTest, SettingTheCurrentGameAgainChangesNoCount) {
    Game* game = MEM_NEW(kMemoryTagObjects, Game);
    Kernel* kernel = Kernel::GetInstance();
    kernel->SetCurrentGame(game);
    // One reference belongs to the creator and one to the kernel.
    EXPECT_EQ(game->GetRefCount(), 2);
    kernel->SetCurrentGame(game);
    EXPECT_EQ(game->GetRefCount(), 2);
    kernel->SetCurrentGame(nullptr);
    EXPECT_EQ(game->GetRefCount(), 1);
    // The kernel gave up its reference above, so this releases the last one and ends the game.
    game->Release();
}

}  // namespace
