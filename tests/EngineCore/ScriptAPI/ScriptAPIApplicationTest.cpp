/*
 * Drives the application functions of the script API through a test host and checks both the
 * values scripts get back and the state left in the Game object. Most tests call a function by its
 * slot with Host::Call, then compare the result count, the typed results and the log lines that
 * call produced. The bad argument reports are kept outside the host and come once per function, so
 * tests that look at log text clear them first. Users and other objects cross the API as handles,
 * which have to be resolved through the manager before they can be compared. Where a test changes
 * the kernel's current game, a callback or a class registration, it puts that back at its end.
 */
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "EngineCore/HighLevel/AI/AIModelInstance.h"
#include "EngineCore/HighLevel/AI/AIModelManager.h"
#include "EngineCore/HighLevel/AI/ScriptAPITable.h"
#include "EngineCore/HighLevel/Game/Game.h"
#include "EngineCore/HighLevel/Game/GamePlayer.h"
#include "EngineCore/HighLevel/Model/ObjectModelFactory.h"
#include "EngineCore/HighLevel/Object/ObjectModel.h"
#include "EngineCore/Kernel/Kernel.h"
#include "EngineCore/Kernel/ResourceFactory.h"
#include "EngineCore/ScriptAPI/ScriptAPIArguments.h"
#include "support/ScriptAPICatalogue.h"
#include "support/ScriptCallValues.h"
#include "support/ScriptTestHost.h"
#include "support/TestResources.h"

using Value = OVXX::AIVariable;
using ScriptAPI::Slot;
using Host = ScriptTestHost;

namespace {

// Id of the user a handle result names; -1 for nil or an invalid handle.
i64 UserId(Host& host, const Value& value) {
    // Three things can make a handle useless here: no entry, an entry whose object was nulled, or
    // an entry of another kind. The kind has to be tested before the cast below, because
    // static_cast itself checks nothing and would treat a different object as a GamePlayer.
    const HandleEntry* entry = host.GetManager()->ResolveHandle(value);
    if (entry == nullptr || entry->object == nullptr || entry->kind != AIModelManager::kHandleUser) {
        return -1;
    }
    return static_cast<GamePlayer*>(entry->object)->id;
}

// Global because the callback below is a plain function pointer and its user data goes unused. It
// keeps its value between tests, so a test must set it to zero before counting.
int gMovieStarts = 0;
// Plays nothing and only counts the start. With its return value of 1 the movie test expects
// playMovieFile to give true.
i32 StartMovie(Game*, const String&, void*) {
    ++gMovieStarts;
    return 1;
}

}  // namespace

TEST(ScriptAPIApplicationUsers, UsersAreListedByIdAndFoundById) {
    Host host;
    // A function reports a bad argument once until the reports are cleared. Without this, an
    // earlier test that had already made getUserAt complain would leave the log line expected
    // below missing.
    ScriptAPI::ClearBadArgumentReports();
    // Added out of order on purpose: a list kept in order of insertion would give 5, 2, 9 and fail
    // the cases below, which want 2, 5, 9.
    for (u32 id : {5u, 2u, 9u}) {
        host.AddUser(id);
    }
    Host::Scope scope(host);
    EXPECT_EQ(Number(host.Call(Slot::application_getUserCount, {})), 3.0f);
    struct Case {
        Value index;
        i64 id;
    };
    // The index goes through the usual argument conversion before the lookup. So -1 and nil both
    // read as 0 and give user 2, and the text "1" reads as 1 and gives user 5. Index 3 is the
    // first past the end of three users and gives nil.
    const Case cases[] = {{Host::N(0), 2},  {Host::N(1), 5},  {Host::N(2), 9}, {Host::N(3), -1},
                          {Host::N(-1), 2}, {host.S("1"), 5}, {Host::Nil(), 2}};
    for (const Case& c : cases) {
        const Host::CallResult r = host.Call(Slot::application_getUserAt, {c.index});
        ASSERT_EQ(r.count, 1);
        EXPECT_EQ(UserId(host, r.results[0]), c.id) << c.index.ToNumber();
        // UserId gives -1 for a dead handle as well as for nil, so the type is checked separately
        // to make sure the script gets a real nil.
        if (c.id < 0) {
            EXPECT_EQ(r.results[0].type, Value::kTypeNil);
        }
    }
    // Messages number arguments from 1, while the C++ side indexes them from 0.
    EXPECT_TRUE(host.GetLog().Contains("application.getUserAt : invalid argument 1 (out of range)"));
    EXPECT_EQ(UserId(host, host.Call(Slot::application_getUser, {Host::N(9)}).results[0]), 9);
    EXPECT_EQ(host.Call(Slot::application_getUser, {Host::N(4)}).results[0].type, Value::kTypeNil);
    // Two handles to one user differ.
    const Value a = host.Call(Slot::application_getUser, {Host::N(5)}).results[0];
    const Value b = host.Call(Slot::application_getUser, {Host::N(5)}).results[0];
    // A new handle is made on each call, so comparing handle words does not tell whether two
    // handles name the same user. That is why these tests compare the ids behind them.
    EXPECT_NE(a.word, b.word);
}

// A user the game destroys itself (a remote user leaving, the game's
// stop) leaves no handle that still reaches it.
TEST(ScriptAPIApplicationUsers, UsersTheGameDestroysLeaveDeadHandles) {
    Host host;
    ScriptAPI::ClearBadArgumentReports();
    host.AddUser(9);
    Host::Scope scope(host);
    // The handle has to be made while the user still exists. The destroy on the next line goes
    // through the game and not the script function, so it is the game's own path that must cut the
    // handle.
    const Value handle = host.H(AIModelManager::kHandleUser, host.GetGame()->GetPlayer(9));
    host.GetGame()->DestroyPlayer(9);
    ASSERT_EQ(host.GetGame()->GetPlayer(9), nullptr);
    const Host::CallResult r = host.Call(Slot::application_destroyUser, {handle});
    EXPECT_EQ(r.log, std::vector<std::string>{"application.destroyUser : invalid argument 1 (invalid handle)"});
}

TEST(ScriptAPIApplicationUsers, DestroyUserRemovesOthersButNotTheCurrentOneOrARunningOne) {
    Host host;
    ScriptAPI::ClearBadArgumentReports();
    Game* game = host.GetGame();
    // Given the game's current user id, so that this is the user destroyUser must leave alone.
    GamePlayer* current = host.AddUser(game->GetCurrentUserId());
    GamePlayer* other = host.AddUser(7);
    GamePlayer* running = host.AddUser(8);
    {
        Host::Scope scope(host);
        host.Call(Slot::application_destroyUser, {host.H(AIModelManager::kHandleUser, current)});
        EXPECT_EQ(game->GetPlayer(current->id), current);

        const Value handle = host.H(AIModelManager::kHandleUser, other);
        // Both handles must exist before the call. The first is used up by destroying the user,
        // and the second shows that the other handles to the same user die with it.
        const Value copy = host.H(AIModelManager::kHandleUser, other);
        host.Call(Slot::application_destroyUser, {handle});
        EXPECT_EQ(game->GetPlayer(7), nullptr);
        EXPECT_EQ(host.Call(Slot::application_getUser, {Host::N(7)}).results[0].type, Value::kTypeNil);
        // Its handles are dead now.
        const Host::CallResult again = host.Call(Slot::application_destroyUser, {copy});
        EXPECT_EQ(again.log, std::vector<std::string>{"application.destroyUser : invalid argument 1 (invalid handle)"});
    }
    {
        // Makes user 8 the user of a running instance, which is the condition that has to turn the
        // destroy into a logged refusal.
        AIModelInstance instance;
        instance.SetUser(running);
        ASSERT_EQ(AIModelInstance::PushRunning(&instance), 1);
        Host::Scope scope(host);
        const Host::CallResult r =
            host.Call(Slot::application_destroyUser, {host.H(AIModelManager::kHandleUser, running)});
        // Popped before the checks and while instance is still alive, so that the running list
        // does not keep a pointer to a local that ends with this block.
        AIModelInstance::PopRunning();
        EXPECT_EQ(game->GetPlayer(8), running);
        EXPECT_EQ(r.log, std::vector<std::string>{"application.destroyUser : user 8 is running a script"});
    }
    {
        Host::Scope scope(host);
        const Value created = host.Call(Slot::application_createUser, {}).results[0];
        // This must stop the test on -1, because the cast to u32 below would turn it into
        // 4294967295 and look up a meaningless id.
        ASSERT_GE(UserId(host, created), 0);
        EXPECT_NE(game->GetPlayer(static_cast<u32>(UserId(host, created))), nullptr);
    }
}

TEST(ScriptAPIApplicationGame, FrameTimingIdentifierFolderAndRequests) {
    Host host;
    ScriptAPI::ClearBadArgumentReports();
    Game* game = host.GetGame();
    // The member pointer names the getter that reads back what the slot sets, so one loop can
    // cover four different settings.
    struct Setter {
        Slot slot;
        float value;
        float (Game::*read)() const;
        float expected;
    };
    // Values outside a setting's limits are pulled to the nearest one, not refused: a maximum of 5
    // becomes 1, a minimum of 0 becomes 0.0001, a factor of -2 becomes 0. The order of the rows
    // matters, because later checks rely on what is left: the maximum stays at 0.05 and the factor
    // at 0.
    const Setter setters[] = {
        {Slot::application_setMaxFrameTime, 5.0f, &Game::GetMaxFrameTime, 1.0f},
        {Slot::application_setMaxFrameTime, 0.05f, &Game::GetMaxFrameTime, 0.05f},
        {Slot::application_setMinFrameTime, 0.0f, &Game::GetMinFrameTime, 0.0001f},
        {Slot::application_setMinFrameTime, 0.02f, &Game::GetMinFrameTime, 0.02f},
        {Slot::application_setFrameTimeFactor, -2.0f, &Game::GetFrameTimeFactor, 0.0f},
        {Slot::application_setTotalFrameTime, -1.0f, &Game::GetTotalFrameTime, 0.0f},
    };
    for (const Setter& s : setters) {
        EXPECT_EQ(host.Call(s.slot, {Host::N(s.value)}).count, 0);
        EXPECT_EQ((game->*s.read)(), s.expected) << s.value;
    }
    EXPECT_EQ(Number(host.Call(Slot::application_getFrameTimeFactor, {})), 0.0f);
    // Non-finite values are refused and reported once.
    const Host::CallResult nan =
        host.Call(Slot::application_setMaxFrameTime, {Host::N(std::numeric_limits<float>::quiet_NaN())});
    EXPECT_EQ(game->GetMaxFrameTime(), 0.05f);
    EXPECT_EQ(nan.log, std::vector<std::string>{"application.setMaxFrameTime : invalid argument 1 (not finite)"});
    // The single report belongs to the function, not to the value. Minus infinity is refused like
    // the NaN before it but logs nothing, and the maximum is still the 0.05 from the table.
    EXPECT_TRUE(
        host.Call(Slot::application_setMaxFrameTime, {Host::N(-std::numeric_limits<float>::infinity())}).log.empty());
    EXPECT_EQ(game->GetMaxFrameTime(), 0.05f);

    struct Count {
        float value;
        u32 samples;
    };
    // The sample count is cut to a whole number and held between 3 and 64: 10.9 gives 10, 1000
    // gives 64, and both 1 and -5 end at 3.
    for (const Count& c : {Count{1, 3}, Count{1000, 64}, Count{-5, 3}, Count{10.9f, 10}}) {
        host.Call(Slot::application_setFrameTimeAverageSampleCount, {Host::N(c.value)});
        EXPECT_EQ(game->GetFrameTimeAverageSampleCount(), c.samples) << c.value;
    }

    game->SetIdentifier(0);
    EXPECT_EQ(Text(host.Call(Slot::application_getIdentifier, {})), "cfcd208495d565ef66e7dff9f98764da");
    // As a string this is C:\Games\Data\\game.stk. Backslashes come back as slashes, and both
    // separators before the file name are dropped with it, not just one.
    game->SetPath("C:\\Games\\Data\\\\game.stk");
    EXPECT_EQ(Text(host.Call(Slot::application_getPackDirectory, {})), "C:/Games/Data");
    // With nothing but separators before the file name, no directory is left and the result is
    // empty.
    game->SetPath("///game.stk");
    EXPECT_EQ(Text(host.Call(Slot::application_getPackDirectory, {})), "");
    game->SetName("Korva");
    EXPECT_EQ(Text(host.Call(Slot::application_getName, {})), "Korva");

    EXPECT_TRUE(Boolean(host.Call(Slot::application_isPersistentStorageAvailable, {})));
    EXPECT_TRUE(Boolean(host.Call(Slot::application_getPlatformStateA, {})));
    EXPECT_FALSE(Boolean(host.Call(Slot::application_getPlatformStateE, {})));
    EXPECT_FALSE(Boolean(host.Call(Slot::application_isNativePluginRegistered, {host.S("none")})));
}

TEST(ScriptAPIApplicationGame, WithoutAGameGettersGiveNeutralValues) {
    Host host;
    Kernel* kernel = Kernel::GetInstance();
    // From here until the game is put back, the functions find no current game. The host still
    // owns one, which is how it can be restored at the end.
    kernel->SetCurrentGame(nullptr);
    struct Case {
        Slot slot;
        const char* expected;
    };
    // Expected values are in the catalogue's notation, where quotes mark a string. Neutral is not
    // the same as zero: the frame time factor gives 1, so a script that multiplies by it keeps its
    // timing.
    const Case cases[] = {
        {Slot::application_getName, "\"\""},       {Slot::application_getPackDirectory, "\"\""},
        {Slot::application_getUserCount, "0"},     {Slot::application_getCurrentUser, "nil"},
        {Slot::application_getLastFrameTime, "0"}, {Slot::application_getFrameTimeFactor, "1"},
        {Slot::application_getIdentifier, "\"\""}, {Slot::application_isMoviePlaying, "false"},
        {Slot::application_createUser, "nil"},
    };
    const ScriptAPITable* table = ScriptAPITable::GetPublished();
    ASSERT_NE(table, nullptr);
    for (const Case& c : cases) {
        // Functions are taken straight from the published table and called without Host::Call.
        // They share one argument list, so those that take no parameter must ignore the extra 3.
        // Each must still write exactly one result.
        Value results[2];
        const Value arguments[1] = {Host::N(3)};
        EXPECT_EQ(table->GetFunction(c.slot)(1, arguments, results), 1);
        EXPECT_TRUE(MatchesCatalogueValue(c.expected, results[0])) << ScriptAPI::SlotIndex(c.slot);
    }
    // The kernel is a shared instance, so the game goes back before the host is torn down.
    kernel->SetCurrentGame(host.GetGame());
}

TEST(ScriptAPIApplicationOptions, OptionsStoreByTheirReading) {
    Host host;
    ScriptAPI::ClearBadArgumentReports();
    Game* game = host.GetGame();
    struct Case {
        float option;
        float value;
        float read;
        const char* warning;  // null: none
    };
    // How a value is stored depends on the option. Option 24 keeps the fraction and option 10 the
    // sign, while 27 drops the fraction, so 100.9 reads as 100. Option 16 turns -3 into 0, and it
    // warns about 7 yet stores it. For option 56, 5e9 is held at 4294967295, which reads back as
    // 4294967296 because a float cannot hold the odd number.
    const Case cases[] = {
        {16, 7, 7, "kOptionDynamicShadowsBufferCount : invalid parameter (use 0, 1, 2, 3 or 4)"},
        {16, -3, 0, nullptr},
        {16, 0, 0, nullptr},
        {24, 0.5f, 0.5f, nullptr},
        {10, -3, -3, nullptr},
        {27, 100.9f, 100, nullptr},
        {56, 5e9f, 4294967296.0f, nullptr},
    };
    for (const Case& c : cases) {
        const Host::CallResult set = host.Call(Slot::application_setOption, {Host::N(c.option), Host::N(c.value)});
        EXPECT_EQ(set.count, 0);
        EXPECT_EQ(Number(host.Call(Slot::application_getOption, {Host::N(c.option)})), c.read) << c.option;
        EXPECT_EQ(set.log.size(), c.warning != nullptr ? 1u : 0u) << c.option;
        if (c.warning != nullptr && !set.log.empty()) {
            EXPECT_EQ(set.log[0], c.warning);
        }
    }
    // A copy of the whole option array, since a bad index could change a different option than the
    // one a test would think to look at. Setting 70 or 64 must leave each entry as it was.
    u32 before[Game::kOptionCount];
    for (u32 i = 0; i < Game::kOptionCount; ++i) {
        before[i] = game->GetOption(i);
    }
    host.Call(Slot::application_setOption, {Host::N(70), Host::N(5)});
    host.Call(Slot::application_setOption, {Host::N(64), Host::N(5)});
    for (u32 i = 0; i < Game::kOptionCount; ++i) {
        EXPECT_EQ(game->GetOption(i), before[i]) << i;
    }
    EXPECT_EQ(Number(host.Call(Slot::application_getOption, {Host::N(70)})), 0.0f);
}

TEST(ScriptAPIApplicationOptions, TheStringPoolSizeChangesAtTheNextReset) {
    Host host;
    // Built from the present capacity, so the request is a real increase whatever size earlier
    // tests left behind.
    const u32 size = Value::GetStringPoolCapacity() + 65536;
    {
        Host::Scope scope(host);
        host.Call(Slot::application_setOption, {Host::N(54), Host::N(static_cast<float>(size))});
        EXPECT_LT(Value::GetStringPoolCapacity(), size);
    }
    // Opening a scope is what applies the new size. The first scope has to be closed by its block
    // before this one opens, and until then the capacity must stay below the request.
    Host::Scope next(host);
    EXPECT_GE(Value::GetStringPoolCapacity(), size);
}

TEST(ScriptAPIApplicationMovies, TheSameMovieDoesNotRestartAndStopEndsIt) {
    Host host;
    ScriptAPI::ClearBadArgumentReports();
    gMovieStarts = 0;
    host.GetGame()->SetPlayMovieCallback(&StartMovie, nullptr);
    EXPECT_TRUE(Boolean(host.Call(Slot::application_playMovieFile, {host.S("intro.mp4")})));
    // Asking for the movie that is already playing still gives true, but the callback must not run
    // again, so the count stays at 1.
    EXPECT_TRUE(Boolean(host.Call(Slot::application_playMovieFile, {host.S("intro.mp4")})));
    EXPECT_EQ(gMovieStarts, 1);
    EXPECT_TRUE(Boolean(host.Call(Slot::application_isMoviePlaying, {})));
    EXPECT_EQ(host.Call(Slot::application_stopMovie, {}).count, 0);
    EXPECT_FALSE(Boolean(host.Call(Slot::application_isMoviePlaying, {})));

    // The name is refused before the callback is reached, which is why the count is still 1
    // although no movie is playing now.
    const Host::CallResult unsafe = host.Call(Slot::application_playMovieFile, {host.S("../secret.mp4")});
    EXPECT_FALSE(Boolean(unsafe));
    EXPECT_EQ(gMovieStarts, 1);
    EXPECT_EQ(unsafe.log, std::vector<std::string>{"application.playMovieFile : invalid argument 1 (unsafe name)"});
    EXPECT_FALSE(Boolean(host.Call(Slot::application_playMovie, {host.S("/abs.ogv")})));
    host.GetGame()->SetPlayMovieCallback(nullptr, nullptr);
}

TEST(ScriptAPIApplicationResources, KeptModelsAndResourcesAndTheTypeCodeRefusal) {
    Host host;
    ScriptAPI::ClearBadArgumentReports();
    Game* game = host.GetGame();
    // Constructing the factory makes it the current one, which the next line confirms. The script
    // functions can then see the models created in it.
    ObjectModelFactory models;
    ASSERT_EQ(ObjectModelFactory::GetCurrent(), &models);
    ObjectModel* hero = models.CreateModel(0);
    hero->SetName("hero");
    EXPECT_TRUE(Boolean(host.Call(Slot::application_isModelLoaded, {host.S("hero")})));
    // A prefix of a loaded name must not match.
    EXPECT_FALSE(Boolean(host.Call(Slot::application_isModelLoaded, {host.S("her")})));
    EXPECT_EQ(Number(host.Call(Slot::application_getLoadedModelCount, {})), 1.0f);
    host.Call(Slot::application_keepModelLoaded, {host.S("hero"), Host::B(true)});
    // Keeping is a set, not a counter: two calls with true leave one entry, and a single call with
    // false removes it. Releasing a name that was never kept, such as "villain", changes nothing.
    host.Call(Slot::application_keepModelLoaded, {host.S("hero"), Host::B(true)});
    EXPECT_EQ(game->GetKeptModelCount(), 1u);
    host.Call(Slot::application_keepModelLoaded, {host.S("villain"), Host::B(false)});
    EXPECT_EQ(game->GetKeptModelCount(), 1u);
    host.Call(Slot::application_keepModelLoaded, {host.S("hero"), Host::B(false)});
    EXPECT_EQ(game->GetKeptModelCount(), 0u);

    // Gives the factory a way to build the test resource. Registration is static and not tied to
    // the host, so the last line of the test takes it away again.
    ResourceFactory::RegisterClass(test_resources::TestResource::kType, &test_resources::TestResource::Create);
    ResourceFactory* factory = ResourceFactory::GetInstance();
    Resource* texture = factory->NewResource(1, "stone");
    ASSERT_NE(texture, nullptr);
    EXPECT_TRUE(Boolean(host.Call(Slot::application_isResourceLoaded, {host.S("stone"), Host::N(1)})));
    // A resource is identified by type and name together, so "stone" of type 1 is not found as
    // type 2.
    EXPECT_FALSE(Boolean(host.Call(Slot::application_isResourceLoaded, {host.S("stone"), Host::N(2)})));
    EXPECT_EQ(Number(host.Call(Slot::application_getLoadedResourceCount, {Host::N(1)})), 1.0f);
    host.Call(Slot::application_keepResourceLoaded, {host.S("stone"), Host::N(1), Host::B(true)});
    host.Call(Slot::application_keepResourceLoaded, {host.S("stone"), Host::N(1), Host::B(true)});
    EXPECT_EQ(game->GetKeptResourceCount(), 1u);
    host.Call(Slot::application_keepResourceLoaded, {host.S("stone"), Host::N(1), Host::B(false)});
    EXPECT_EQ(game->GetKeptResourceCount(), 0u);

    // Type 2 is not preloaded and still gives one nil.
    const Host::CallResult preload = host.Call(Slot::application_preloadResource, {host.S("stone"), Host::N(2)});
    EXPECT_EQ(preload.count, 1);
    EXPECT_EQ(preload.results[0].type, Value::kTypeNil);

    // Codes outside 1-24 are refused before any table is indexed.
    for (float type : {0.0f, 25.0f, 99.0f, -1.0f, 1e10f}) {
        ScriptAPI::ClearBadArgumentReports();
        EXPECT_EQ(Number(host.Call(Slot::application_getLoadedResourceCount, {Host::N(type)})), 0.0f);
        EXPECT_FALSE(Boolean(host.Call(Slot::application_isResourceLoaded, {host.S("stone"), Host::N(type)})));
        EXPECT_FALSE(Boolean(host.Call(Slot::application_isResourceReferenced, {host.S("stone"), Host::N(type)})));
        host.Call(Slot::application_keepResourceLoaded, {host.S("stone"), Host::N(type), Host::B(true)});
        EXPECT_EQ(host.Call(Slot::application_preloadResource, {host.S("stone"), Host::N(type)}).count, 1);
        EXPECT_EQ(game->GetKeptResourceCount(), 0u);
        EXPECT_TRUE(host.GetLog().Contains("application.getLoadedResourceCount : invalid argument 1 (out of range)"));
        EXPECT_TRUE(host.GetLog().Contains("application.keepResourceLoaded : invalid argument 2 (out of range)"));
    }

    // References are added on the game directly and are separate from what is loaded or kept. A
    // name with a parent path is never reported as referenced.
    game->AddModelReference("hero");
    game->AddResourceReference(1, "stone");
    EXPECT_TRUE(Boolean(host.Call(Slot::application_isModelReferenced, {host.S("hero")})));
    EXPECT_TRUE(Boolean(host.Call(Slot::application_isResourceReferenced, {host.S("stone"), Host::N(1)})));
    EXPECT_FALSE(Boolean(host.Call(Slot::application_isResourceReferenced, {host.S("stone"), Host::N(2)})));
    EXPECT_FALSE(Boolean(host.Call(Slot::application_isModelReferenced, {host.S("../hero")})));

    // Released while both factories still exist and before the class is unregistered. The model
    // factory is a local, so it ends with this test.
    texture->Release();
    hero->Release();
    ResourceFactory::RegisterClass(test_resources::TestResource::kType, nullptr);
}
