/*
 * Exercises a game and its factory: loading game files, the running and paused states, options and
 * hooks, users and their lists, and the message queue. The fixture points the kernel's root folder
 * at a temporary directory before each test, and tests that need a file write it below "Games"
 * there. A game made directly belongs to the test, which gives it back with Release. A game from
 * the factory gains one reference per GetGame call, and the factory can drop them together.
 */
#include "EngineCore/HighLevel/Game/Game.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "EngineCore/HighLevel/Game/GameFactory.h"
#include "EngineCore/HighLevel/Game/GamePlayer.h"
#include "EngineCore/Kernel/Kernel.h"
#include "EngineCore/LowLevel/Core/Base/Memory.h"
#include "support/GameFixtures.h"
#include "support/LogRecorder.h"
#include "support/PackWriter.h"
#include "support/TempDir.h"

namespace {

class GameTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The folder has to exist before WriteGame puts files into it.
        std::filesystem::create_directories(mDir.Path() / "Games");
        Kernel::GetInstance()->SetRootFolder(String(mDir.Path().string().c_str()));
    }
    // The kernel is one instance shared by the whole process, so the root would otherwise still be
    // set for the next test.
    void TearDown() override { Kernel::GetInstance()->SetRootFolder(String("")); }

    void WriteGame(const std::string& name, const std::vector<u8>& bytes) {
        // A failing ASSERT leaves only this helper: the test is marked as failed, but its body
        // carries on.
        ASSERT_TRUE(WriteBytesToFile(mDir.File("Games/" + name + ".gam"), bytes));
    }

    TempDir mDir;
};

TEST_F(GameTest, GameFilesLoadTheirIdentifierOrFail) {
    struct Case {
        const char* name;
        std::vector<u8> bytes;
        bool loads;
        u32 identifier;
        const char* warning;
    };
    // Nine bytes keep the valid start of the file, so the loader runs out of data instead of
    // refusing the magic.
    std::vector<u8> truncated = game_fixtures::GameFileBytes(6699);
    truncated.resize(9);
    // A version newer than the known one (18) still loads and only warns, while a bad magic or
    // missing bytes fail and leave the identifier at 0. Where the warning is null the log is not
    // looked at.
    const Case cases[] = {
        {"Main", game_fixtures::GameFileBytes(6699), true, 6699, nullptr},
        {"Old", game_fixtures::GameFileBytes(6699, 15), true, 6699, nullptr},
        {"Sixteen", game_fixtures::GameFileBytes(42, 16, "NcP"), true, 42, nullptr},
        {"Newer", game_fixtures::GameFileBytes(7, 18, "NcI"), true, 7,
         "which has been saved in a more recent format..."},
        {"Magic", game_fixtures::GameFileBytes(1, 17, "Ncx"), false, 0, "with a bad magic number"},
        {"Short", truncated, false, 0, "which is truncated"},
        {"Empty", {}, false, 0, nullptr},
    };
    for (const Case& c : cases) {
        WriteGame(c.name, c.bytes);
        // A recorder per case, so that a warning logged by an earlier case cannot satisfy a later
        // one.
        LogRecorder log;
        Game* game = MEM_NEW(kMemoryTagObjects, Game);
        game->SetName(String(c.name));
        EXPECT_EQ(game->Load(), c.loads) << c.name;
        EXPECT_EQ(game->GetIdentifier(), c.identifier) << c.name;
        if (c.warning != nullptr) {
            bool found = false;
            for (const LogRecorder::Line& line : log.Lines()) {
                // The expected warning is only a piece of the logged line, hence a search instead
                // of a comparison.
                found = found || line.text.find(c.warning) != std::string::npos;
            }
            EXPECT_TRUE(found) << c.name;
        }
        game->Release();
    }
    LogRecorder log;
    Game* missing = MEM_NEW(kMemoryTagObjects, Game);
    missing->SetName(String("Nowhere"));
    EXPECT_FALSE(missing->Load());
    EXPECT_TRUE(log.Contains("Cannot open " + (mDir.Path() / "Games/Nowhere.gam").string()));
    // An empty name fails with a message of its own, not as a file that cannot be opened.
    missing->SetName(String(""));
    EXPECT_FALSE(missing->Load());
    EXPECT_TRUE(log.Contains("Trying to load a game file an empty file name"));
    missing->Release();
}

TEST_F(GameTest, FactoryFindsByNameAndListsUntilReleased) {
    WriteGame("Main", game_fixtures::GameFileBytes(5));
    // "Mai" is a prefix of "Main", so a lookup that compared only the shorter length would mix the
    // two up.
    WriteGame("Mai", game_fixtures::GameFileBytes(6));
    GameFactory factory;
    EXPECT_EQ(factory.GetFolder().GetText(), std::string("Games/"));
    Game* first = factory.GetGame(String("Main"));
    ASSERT_NE(first, nullptr);
    // Asking again returns the same game with one more reference. Two calls give a count of 2, so
    // the factory's own list is not counted.
    EXPECT_EQ(factory.GetGame(String("Main")), first);
    EXPECT_EQ(first->GetRefCount(), 2);
    Game* shorter = factory.GetGame(String("Mai"));
    ASSERT_NE(shorter, nullptr);
    EXPECT_NE(shorter, first);
    // A game that fails to load is not kept in the list: the count stays at the two found before.
    EXPECT_EQ(factory.GetGame(String("Missing")), nullptr);
    EXPECT_EQ(factory.GetGameCount(), 2u);

    LogRecorder log;
    factory.Dump();
    ASSERT_EQ(log.Lines().size(), 7u);
    EXPECT_EQ(log.Lines()[3].text, "Games (2) :");
    EXPECT_EQ(log.Lines()[4].text, "    -> 'Main' (2)");

    // Called first with no game running, then with one, to show that both are accepted.
    factory.StopAllGames();
    first->Start();
    factory.StopAllGames();
    EXPECT_FALSE(first->IsRunning());
    // Releasing every game destroys the one held twice too.
    factory.ReleaseAllGames();
    EXPECT_EQ(factory.GetGameCount(), 0u);
}

TEST_F(GameTest, StateTable) {
    Game* game = MEM_NEW(kMemoryTagObjects, Game);
    // The pair is running, then paused. A paused game does not count as running, so three states
    // occur: stopped (false, false), running (true, false) and paused (false, true).
    auto state = [&] { return std::make_pair(game->IsRunning(), game->IsPaused()); };
    using S = std::pair<bool, bool>;
    // Pausing a stopped game changes nothing; in particular it does not leave a pause behind for a
    // later start.
    game->Pause();
    EXPECT_EQ(state(), S(false, false));
    game->Resume();  // stopped: starts
    EXPECT_EQ(state(), S(true, false));
    game->Start();
    EXPECT_EQ(state(), S(true, false));
    game->Pause();
    EXPECT_EQ(state(), S(false, true));
    game->Pause();
    EXPECT_EQ(state(), S(false, true));
    game->Resume();
    EXPECT_EQ(state(), S(true, false));
    // Paused first, so that Stop is seen to clear the pause as well.
    game->Pause();
    game->Stop();
    EXPECT_EQ(state(), S(false, false));
    // Update answers true for a stopped game too.
    EXPECT_TRUE(game->Update());
    game->Release();
}

TEST_F(GameTest, PackPathOptionsUsersAndHooks) {
    Game* game = MEM_NEW(kMemoryTagObjects, Game);
    struct PathCase {
        const char* path;
        const char* stored;
        const char* folder;
    };
    // Backslashes are stored as slashes, and the folder is everything up to and including the last
    // slash. A bare file name gets "./".
    const PathCase paths[] = {
        {"/x/app/native/KVRX_Low.vdk", "/x/app/native/KVRX_Low.vdk", "/x/app/native/"},
        {"C:\\g\\a.vdk", "C:/g/a.vdk", "C:/g/"},
        {"a.vdk", "a.vdk", "./"}};
    // One game takes all the paths in turn, so each SetPath must replace the folder derived from
    // the one before.
    for (const PathCase& c : paths) {
        game->SetPath(String(c.path));
        EXPECT_STREQ(game->GetFolder().GetText(), c.folder);
        EXPECT_STREQ(game->GetPath().GetText(), c.stored);
    }

    // Static, because a lambda that captures nothing can still reach it and so convert to a plain
    // function pointer. It is cleared since it outlives a single run of the test.
    static std::vector<std::pair<u32, u32>> seen;
    seen.clear();
    game->SetOptionCallback([](Game*, u32 option, u32 value, void*) { seen.emplace_back(option, value); },
                                   nullptr);
    // Only option 12 reaches the callback. Option 10 is stored silently because its last argument
    // is false, and 64 is neither stored nor reported, even with true.
    game->SetOption(10, 3, false);
    game->SetOption(12, 1, true);
    game->SetOption(64, 1, true);
    game->SetOption(64, 1, false);
    EXPECT_EQ(game->GetOption(10), 3u);
    EXPECT_EQ(game->GetOption(12), 1u);
    EXPECT_EQ(game->GetOption(64), 0u);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0], std::make_pair(12u, 1u));

    EXPECT_EQ(Game::GetCurrentPlayer(game), nullptr);
    GamePlayer* user = game->CreatePlayer(4);
    ASSERT_NE(user, nullptr);
    // An id already in use returns the user that has it, not a second one.
    EXPECT_EQ(game->CreatePlayer(4), user);
    game->SetCurrentUserId(4);
    EXPECT_EQ(Game::GetCurrentPlayer(game), user);
    // Find only looks, while Get creates the variable when it is missing; afterwards both return
    // the same one.
    EXPECT_EQ(user->FindEnvironmentVariable(String("a")), nullptr);
    AIVariable* variable = user->GetEnvironmentVariable(String("a"));
    ASSERT_NE(variable, nullptr);
    variable->SetString(String("text"));
    EXPECT_EQ(user->FindEnvironmentVariable(String("a")), variable);
    EXPECT_EQ(user->GetEnvironmentVariableCount(), 1u);

    static int stops;
    stops = 0;
    game->SetStopMovieCallback([](Game*, void*) { ++stops; }, nullptr);
    // The hook returns 5 for "intro", so the 1 expected below shows that PlayMovie does not hand
    // this number through.
    game->SetPlayMovieCallback([](Game*, const String& name, void*) { return static_cast<i32>(name.GetTextLength()); },
                               nullptr);
    // Playing stops the previous movie first; the answer is whether one is
    // current.
    EXPECT_EQ(game->PlayMovie(String("intro")), 1);
    // The stop hook ran although no movie had been played before.
    EXPECT_EQ(stops, 1);
    game->StopMovie();
    EXPECT_EQ(stops, 2);
    game->Release();
}

TEST_F(GameTest, UsersTakeFreeIdsAndFormTheLocalAndRenderingLists) {
    struct Case {
        std::vector<u32> present;
        u32 created;
    };
    // The lowest free id is taken: a gap is filled first, so 0 and 2 present give 1, and a game
    // without users starts at 0.
    const Case cases[] = {{{0, 1}, 2}, {{0, 2}, 1}, {{}, 0}};
    for (const Case& c : cases) {
        Game* game = MEM_NEW(kMemoryTagObjects, Game);
        for (u32 id : c.present) {
            ASSERT_NE(game->CreatePlayer(id), nullptr);
        }
        GamePlayer* made = game->CreatePlayer(Game::kAnyUserId);
        ASSERT_NE(made, nullptr);
        EXPECT_EQ(made->id, c.created);
        game->Release();
    }

    Game* game = MEM_NEW(kMemoryTagObjects, Game);
    // Users 1 and 2 tie at 5 and keep their id order, and user 0 follows with 1. User 3 is made
    // remote below and drops out, which leaves 1, 2, 0.
    const u8 priorities[] = {1, 5, 5, 0};
    for (u32 id = 0; id < 4; ++id) {
        game->CreatePlayer(id)->SetRenderingPriority(priorities[id]);
    }
    // The flag is written straight into the field, so the lists reflect it only after the rebuild.
    game->GetPlayer(3)->flags |= GamePlayer::kFlagRemote;
    game->RebuildUserLists();
    ASSERT_EQ(game->GetLocalUserCount(), 3u);
    // Priority descending, then id ascending; remote users in neither list.
    const u32 rendering[] = {1, 2, 0};
    for (u32 i = 0; i < 3; ++i) {
        EXPECT_EQ(game->GetLocalUserAt(i)->id, i);
        EXPECT_EQ(game->GetRenderingUserAt(i)->id, rendering[i]);
    }
    // A destroyed user leaves the lists at once.
    game->DestroyPlayer(1);
    EXPECT_EQ(game->GetPlayer(1), nullptr);
    ASSERT_EQ(game->GetRenderingUserCount(), 2u);
    EXPECT_EQ(game->GetRenderingUserAt(0)->id, 2u);
    game->Release();
}

TEST_F(GameTest, OwnsItsMessageQueueUnderTheMessagesTag) {
    static u32 messageAllocations;
    messageAllocations = 0;
    // The hook counts only allocations under the messages tag, so at least one of them must come
    // from building the game.
    Memory::SetAllocHook([](u32, u32 tag) {
        if (tag == kMemoryTagMessages) {
            ++messageAllocations;
        }
        return true;
    });
    Game* game = MEM_NEW(kMemoryTagObjects, Game);
    // Removed right after the construction: nothing later is counted, and the hook does not stay
    // installed for other tests.
    Memory::SetAllocHook(nullptr);
    ASSERT_NE(game->GetAIMessageQueue(), nullptr);
    EXPECT_GE(messageAllocations, 1u);
    // A second game has a queue of its own, freed with it.
    const i32 before = Memory::GetAllocationCount();
    Game* other = MEM_NEW(kMemoryTagObjects, Game);
    EXPECT_NE(other->GetAIMessageQueue(), game->GetAIMessageQueue());
    other->Release();
    EXPECT_EQ(Memory::GetAllocationCount(), before);
    game->Release();
}

}  // namespace
