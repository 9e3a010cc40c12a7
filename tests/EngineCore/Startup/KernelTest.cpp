/*
 * Runs the kernel through start, frame, render and shutdown against recording doubles, and judges
 * it by the strings they append to one shared journal. The fixture installs a maker of doubles
 * before a test calls Init, so the services Init asks for report their creation, calls and
 * destruction in order. A typical test starts the kernel, clears the journal or marks its length,
 * makes one call and compares the entries added. The kernel, the journal and the renderer's static
 * pointers outlive a test, so the fixture resets them around it. The last test leaves the fixture
 * aside and checks shutdown at process exit in a child process.
 */
#include "EngineCore/Kernel/Kernel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "EngineCore/HighLevel/Dynamics/SceneDynamicsManager.h"
#include "EngineCore/HighLevel/Game/Game.h"
#include "EngineCore/HighLevel/Game/GamePlayer.h"
#include "EngineCore/HighLevel/Scene/Scene.h"
#include "EngineCore/HighLevel/Scene/SceneFactory.h"
#include "EngineCore/LowLevel/Core/Base/Memory.h"
#include "EngineCore/LowLevel/Core/Base/Log.h"
#include "EngineCore/LowLevel/Core/System/SystemInfo.h"
#include "support/KernelDoubles.h"
#include "support/LogRecorder.h"

namespace kd = kernel_doubles;

namespace {

// Copies the journal from an index to its end. Callers take the journal's size before a call and
// pass it here afterwards, so the result holds just that call's entries; the index must not exceed
// the current size, which means no clearing in between. Being a copy, it stays valid while the
// journal grows.
std::vector<std::string> Since(size_t start) {
    const auto& journal = kd::Journal();
    return std::vector<std::string>(journal.begin() + static_cast<long>(start), journal.end());
}

class KernelTest : public ::testing::Test {
protected:
    // The members are constructed by now, so the maker is already installed. The kernel is not
    // started here: tests call Init themselves, since some need it with other settings or not at
    // all.
    void SetUp() override {
        kd::Journal().clear();
        mKernel = Kernel::GetInstance();
    }

    // Runs before the fixture's members are destroyed, so the kernel lets go of the target and the
    // doubles while they still exist. Some tests have shut down already or never started, so
    // Shutdown has to accept a kernel that is not running. The static pointers are cleared last,
    // as they would otherwise point at objects that are gone.
    void TearDown() override {
        mKernel->Shutdown();
        kd::RecordingRenderer::watched = nullptr;
        kd::RecordingRenderer::last = nullptr;
    }

    // Initialises with doubles and a main render target, ready to draw.
    void StartWithTarget() {
        ASSERT_TRUE(mKernel->Init(1));
        mKernel->SetMainRenderTarget(&mTarget);
        kd::RecordingRenderer::watched = &mTarget;
        // Cleared last, so that a test's journal starts without the entries Init made.
        kd::Journal().clear();
    }

    // The casts are unchecked and hold only while the doubles' maker supplied the services. With
    // no service made they give null, so tests using makeNothing must not call through them.
    kd::Games* GamesOf() { return static_cast<kd::Games*>(mKernel->GetGameFactory()); }
    kd::Input* InputOf() { return static_cast<kd::Input*>(mKernel->GetInputDevice()); }

    kd::Maker mMaker;
    // Declared after mMaker because it takes its address: members are built in this order and
    // destroyed in reverse, so the maker outlives its installation.
    kd::ScopedServiceMaker mInstalled{&mMaker};
    kd::RenderTarget mTarget;
    Kernel* mKernel = nullptr;
};

TEST_F(KernelTest, InitCreatesServicesInOrderOnce) {
    LogRecorder log;
    ASSERT_TRUE(mKernel->Init(1));
    const std::vector<std::string> expected = {
        "make ObjectFactory",
        "make ObjectModelFactory",
        "make ResourceFactory",
        "make SceneFactory",
        "make GameFactory",
        "make GFXDevice",
        "make INPDevice",
        "make SNDDevice",
        "make MOVPlayer",
        "make VIDDevice",
        "make GFXParticleSystemUpdaterThread",
        "make SceneOceanUpdaterThread",
        "make ScriptIdentifierList",
        "make ScriptAPITable",
        "make FileManager",
        "make LocationDevice",
        "make LocalizationTable",
    };
    // The whole vectors are compared, so an extra, missing, repeated or reordered service fails
    // the test.
    EXPECT_EQ(kd::Journal(), expected);
    EXPECT_TRUE(mKernel->IsInitialized());
    EXPECT_EQ(mKernel->GetStartMode(), 1);
    EXPECT_NE(mKernel->GetTimer(), nullptr);
    EXPECT_NE(mKernel->GetNetworkInfo(), nullptr);
    EXPECT_TRUE(SceneDynamicsManager::IsPhysicsLibraryOpen());
    EXPECT_TRUE(SystemInfo::IsInitialized());
    EXPECT_STREQ(Log::GetCategoryName(2), "Rendering");
    EXPECT_STREQ(Log::GetCategoryName(116), "Network");
    // Matched by prefix because the memory figure that follows differs between runs.
    EXPECT_EQ(log.CountPrefix("OVXKernel initialized (memory used: "), 1);
    EXPECT_EQ(log.Lines().back().category, 1u);
    EXPECT_NE(log.Lines().back().text.find("main thread ID: "), std::string::npos);

    // A second Init creates and logs nothing.
    log.Clear();
    // Init on a running kernel succeeds but ignores its argument: 0 is passed and the start mode
    // stays 1.
    ASSERT_TRUE(mKernel->Init(0));
    EXPECT_EQ(kd::Journal().size(), expected.size());
    EXPECT_TRUE(log.Lines().empty());
    EXPECT_EQ(mKernel->GetStartMode(), 1);
}

TEST_F(KernelTest, ShutdownWaitsForPendingLoadsThenDestroysInOrder) {
    StartWithTarget();
    kd::DoubleGame game("g");
    // The kernel takes a reference of its own, raising the count from 1 to 2. Shutdown gives it
    // back as "g release", which is why the count is 1 again below.
    mKernel->SetCurrentGame(&game);
    static_cast<kd::Device*>(mKernel->GetGraphicsDevice())->initialized = true;
    // Asking for the renderer makes sure there is one, so that Shutdown has a "~Renderer" to
    // record.
    ASSERT_NE(mKernel->GetRenderer(), nullptr);
    // Two pending loads give three "process pending" entries below: two passes that find work and
    // one that finds none. Three passes leave two gaps, so the 200 ms bound comes to 100 ms a gap.
    static_cast<kd::Resources*>(mKernel->GetResourceFactory())->pending = 2;
    kd::Journal().clear();

    const auto start = std::chrono::steady_clock::now();
    mKernel->Shutdown();
    const auto waited = std::chrono::steady_clock::now() - start;
    EXPECT_GE(waited, std::chrono::milliseconds(200));

    // The order carries the dependencies. The renderer goes before its target and the graphics
    // device; the games go before the object, model, resource and scene factories, whose dumps
    // therefore show what outlived the games; and all four dumps are written before the first of
    // those factories is destroyed. The graphics device is the last service to go, with only the
    // font library after it.
    const std::vector<std::string> expected = {
        "process pending",
        "process pending",
        "process pending",
        "~Renderer",
        "g release",
        "release target",
        "clear running stack",
        "sound shutdown",
        "video stop",
        "device shutdown",
        "destroy games",
        "~GameFactory",
        "dump ObjectFactory",
        "dump ObjectModelFactory",
        "dump ResourceFactory",
        "dump SceneFactory",
        "~ObjectFactory",
        "~ObjectModelFactory",
        "~ResourceFactory",
        "~SceneFactory",
        "~ScriptIdentifierList",
        "~ScriptAPITable",
        "~LocalizationTable",
        "~FileManager",
        "location device shutdown",
        "~LocationDevice",
        "~SceneOceanUpdaterThread",
        "~GFXParticleSystemUpdaterThread",
        "~VIDDevice",
        "~MOVPlayer",
        "~INPDevice",
        "~SNDDevice",
        "~GFXDevice",
        "release font library",
    };
    EXPECT_EQ(kd::Journal(), expected);
    EXPECT_FALSE(mKernel->IsInitialized());
    EXPECT_EQ(mKernel->GetCurrentGame(), nullptr);
    EXPECT_EQ(mKernel->GetMainRenderTarget(), nullptr);
    EXPECT_EQ(game.references, 1);
    EXPECT_EQ(mTarget.references, 1);
    EXPECT_FALSE(SceneDynamicsManager::IsPhysicsLibraryOpen());
    EXPECT_FALSE(SystemInfo::IsInitialized());
    EXPECT_FALSE(Log::IsCategoryRegistered(2));

    // A shut-down kernel starts again.
    ASSERT_TRUE(mKernel->Init(1));
    EXPECT_TRUE(mKernel->IsInitialized());

    // A start mode does not outlive its run: code reading it between runs
    // sees the mode of a kernel never started.
    mKernel->Shutdown();
    // Mode 0 is used because it differs from the idle value: reading 1 after Shutdown proves a
    // reset, which a run in mode 1 could not show.
    ASSERT_TRUE(mKernel->Init(0));
    EXPECT_EQ(mKernel->GetStartMode(), 0);
    mKernel->Shutdown();
    EXPECT_EQ(mKernel->GetStartMode(), 1);
}

TEST_F(KernelTest, UpdatePausesOnFocusLossAndDrawsThePausedGameOnce) {
    StartWithTarget();
    kd::DoubleGame game("g");
    // The game's options made the renderer.
    EXPECT_EQ(kd::Journal().back(), "make Renderer");
    kd::Journal().clear();
    game.options[Game::kOptionRenderingEnabled] = 1;
    // The list may hold empty slots, and Update has to step over the null one and still run the
    // game behind it.
    GamesOf()->games = {nullptr, &game};
    kd::Input* input = InputOf();

    // The count already includes the kernel's own hold on the target. A frame takes one more
    // reference and releases it, so an unequal count after Update means a leak or one release too
    // many.
    const int held = mTarget.references;
    ASSERT_TRUE(mKernel->Update());
    // The render ends by releasing the main target the device handed back.
    const std::vector<std::string> running = {
        "file manager update", "location device update", "input update", "g update",     "process pending",
        "deferred releases",   "g render begin",         "render scene", "g render end", "end frame",
        "g frame time",        "release target",         "g release"};
    // The services update first, then the game, then pending loads and deferred releases, and only
    // then is the game drawn. The closing "g release" is the kernel dropping the game it had made
    // current for the drawing.
    EXPECT_EQ(kd::Journal(), running);
    EXPECT_EQ(mTarget.references, held);

    input->active = false;
    size_t mark = kd::Journal().size();
    ASSERT_TRUE(mKernel->Update());
    std::vector<std::string> frame = Since(mark);
    EXPECT_EQ(frame.front(), "file manager update");
    // Index 3 is the first entry after the three service updates, the place "g update" had in the
    // running frame. Losing focus pauses the game instead of updating it, yet that same frame
    // still draws it once.
    EXPECT_EQ(frame[3], "g pause");
    EXPECT_EQ(std::count(frame.begin(), frame.end(), "render scene"), 1);
    EXPECT_EQ(std::count(frame.begin(), frame.end(), "g update"), 0);
    EXPECT_TRUE(game.IsPaused());

    // Paused in an earlier frame: not drawn.
    mark = kd::Journal().size();
    ASSERT_TRUE(mKernel->Update());
    frame = Since(mark);
    EXPECT_EQ(std::count(frame.begin(), frame.end(), "render scene"), 0);

    input->active = true;
    mark = kd::Journal().size();
    ASSERT_TRUE(mKernel->Update());
    frame = Since(mark);
    // Regaining focus resumes and updates the game within one frame, so no frame is lost between
    // the two.
    EXPECT_EQ(frame[3], "g resume");
    EXPECT_EQ(frame[4], "g update");
    EXPECT_EQ(std::count(frame.begin(), frame.end(), "render scene"), 1);
    EXPECT_EQ(mKernel->GetCurrentGame(), nullptr);
    EXPECT_EQ(game.references, 1);
}

TEST_F(KernelTest, UpdateStopsOnExitAndReportsFailedGames) {
    StartWithTarget();
    kd::DoubleGame first("a");
    kd::DoubleGame second("b");
    second.updateResult = false;
    GamesOf()->games = {&first, &second};
    // One failed game makes the whole Update return false, but it does not keep the others from
    // running.
    EXPECT_FALSE(mKernel->Update());  // b failed; a still ran
    EXPECT_EQ(std::count(kd::Journal().begin(), kd::Journal().end(), "a update"), 1);

    InputOf()->exitRequested = true;
    kd::Journal().clear();
    // An exit asked for through the input device stops the games in place of updating them, and
    // Update still returns true. RequestStop, in the next test, makes it return false.
    EXPECT_TRUE(mKernel->Update());
    const auto& journal = kd::Journal();
    EXPECT_NE(std::find(journal.begin(), journal.end(), "a stop"), journal.end());
    EXPECT_NE(std::find(journal.begin(), journal.end(), "b stop"), journal.end());
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "a update"), 0);
    EXPECT_FALSE(first.IsRunning());
}

TEST_F(KernelTest, StopRequestReleasesTheCurrentGameStopsEveryGameAndRefusesWork) {
    StartWithTarget();
    kd::DoubleGame game("g");
    GamesOf()->games = {&game};
    mKernel->SetCurrentGame(&game);
    // The journal is cleared after this call, so the release and the stop seen below come from the
    // next Update.
    mKernel->RequestStop();
    kd::Journal().clear();
    EXPECT_FALSE(mKernel->Update());
    // The exact match also shows that a stopping frame updates no service: there is no "file
    // manager update" or "input update".
    EXPECT_EQ(kd::Journal(), (std::vector<std::string>{"g release", "g stop"}));
    EXPECT_EQ(mKernel->GetCurrentGame(), nullptr);
    // Stopped, not destroyed: the one who loaded it still holds it.
    EXPECT_FALSE(game.IsRunning());
    EXPECT_EQ(game.references, 1);
    EXPECT_EQ(GamesOf()->GetGameCount(), 1u);
    // The stop lasts: Render draws nothing from here on, and a further Update returns false again.
    EXPECT_EQ(mKernel->Render(true), 0);
    EXPECT_FALSE(mKernel->Update());
}

TEST_F(KernelTest, RenderOrientsEachUserViewport) {
    StartWithTarget();
    struct Case {
        u32 orientation;
        float user[4];
        float expected[4];
    };
    // Viewports are x, y, width, height as fractions of the target. Orientation 1 gives (1-y-h, x,
    // h, w), 2 gives (1-x-w, 1-y-h, w, h) and 3 gives (y, 1-x-w, h, w). For (0.25, 0.125, 0.5,
    // 0.25), orientation 1 has x = 1 - 0.125 - 0.25 = 0.625 and orientation 3 has y = 1 - 0.25 -
    // 0.5 = 0.25. The half-screen rows alone could not tell all the terms apart, hence the uneven
    // ones.
    const Case cases[] = {
        {0, {0.0f, 0.0f, 0.5f, 1.0f}, {0.0f, 0.0f, 0.5f, 1.0f}},
        {1, {0.0f, 0.0f, 0.5f, 1.0f}, {0.0f, 0.0f, 1.0f, 0.5f}},
        {2, {0.0f, 0.0f, 0.5f, 1.0f}, {0.5f, 0.0f, 0.5f, 1.0f}},
        {3, {0.0f, 0.0f, 0.5f, 1.0f}, {0.0f, 0.5f, 1.0f, 0.5f}},
        {1, {0.25f, 0.125f, 0.5f, 0.25f}, {0.625f, 0.25f, 0.25f, 0.5f}},
        {3, {0.25f, 0.125f, 0.5f, 0.25f}, {0.125f, 0.25f, 0.25f, 0.5f}},
        {7, {0.25f, 0.125f, 0.5f, 0.25f}, {0.1f, 0.2f, 0.3f, 0.4f}},  // unknown: left as it was
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.orientation);
        // These values match no rotated result, so they show both that the target gets its
        // viewport back after the draw and that orientation 7 never changed it.
        const float saved[4] = {0.1f, 0.2f, 0.3f, 0.4f};
        mTarget.SetViewport(saved);
        kd::DoubleGame game("g");
        game.options[Game::kOptionRenderingEnabled] = 1;
        game.options[Game::kOptionScreenOrientation] = c.orientation;
        GamePlayer user;
        for (int i = 0; i < 4; ++i) {
            user.viewport[i] = c.user[i];
        }
        game.users = {&user};
        mKernel->SetCurrentGame(&game);
        ASSERT_EQ(mKernel->Render(false), 1);
        // The game and its user are locals of this loop pass, so the kernel must drop the game
        // before they go out of scope.
        mKernel->SetCurrentGame(nullptr);
        const auto& draws = kd::RecordingRenderer::last->draws;
        ASSERT_FALSE(draws.empty());
        for (int i = 0; i < 4; ++i) {
            EXPECT_FLOAT_EQ(draws.back().viewport[i], c.expected[i]) << i;
            EXPECT_FLOAT_EQ(mTarget.viewport[i], saved[i]);  // restored
        }
        EXPECT_TRUE(draws.back().clear);
    }
}

TEST_F(KernelTest, RenderDrawsTheUsersInTheirRenderingOrder) {
    StartWithTarget();
    // A real Game and not the double, because the order under test comes from the user lists the
    // game builds itself.
    Game* game = MEM_NEW(kMemoryTagObjects, Game);
    game->SetOption(Game::kOptionRenderingEnabled, 1, false);
    // Users 0-3 told apart by their viewports' x (id / 8), with priorities
    // 127, 200, 50 and 255; user 3 is remote.
    const u8 priorities[] = {127, 200, 50, 255};
    for (u32 id = 0; id < 4; ++id) {
        GamePlayer* user = game->CreatePlayer(id);
        ASSERT_NE(user, nullptr);
        user->viewport[0] = 0.125f * static_cast<float>(id);
        user->SetRenderingPriority(priorities[id]);
    }
    // The flag is written straight into the field, so the lists have to be rebuilt after it and
    // before the render.
    game->GetPlayer(3)->flags |= GamePlayer::kFlagRemote;
    game->RebuildUserLists();
    mKernel->SetCurrentGame(game);
    ASSERT_EQ(mKernel->Render(false), 1);
    mKernel->SetCurrentGame(nullptr);
    std::vector<float> order;
    for (const kd::RecordingRenderer::Draw& draw : kd::RecordingRenderer::last->draws) {
        order.push_back(draw.viewport[0]);
    }
    // Higher priority draws first: 200 (user 1, x 0.125), 127 (user 0, x 0), 50 (user 2, x 0.25).
    // User 3 has the highest, 255, but is left out as remote.
    EXPECT_EQ(order, (std::vector<float>{0.125f, 0.0f, 0.25f})) << "users 1, 0, 2";
    // Gives back the reference from creation; the kernel's own went with SetCurrentGame(nullptr).
    game->Release();
}

TEST_F(KernelTest, RenderSkipsHiddenUsersAndHonoursStereoAndClearMode) {
    StartWithTarget();
    kd::DoubleGame game("g");
    game.options[Game::kOptionRenderingEnabled] = 1;
    GamePlayer hidden;
    hidden.flags = 0;
    GamePlayer flat;
    flat.viewport[2] = 0.0f;
    GamePlayer keeper;
    keeper.bufferClearMode = 1;
    // One user without flags, one of zero width and one drawable user. Only the last may reach the
    // renderer, and its clear mode of 1 keeps the draw from clearing.
    game.users = {&hidden, &flat, &keeper};
    mKernel->SetCurrentGame(&game);
    ASSERT_EQ(mKernel->Render(true), 1);
    // A reference to the renderer's own list, so clearing it below leaves just the draws of the
    // second Render.
    auto& draws = kd::RecordingRenderer::last->draws;
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_FALSE(draws[0].clear);
    EXPECT_FALSE(draws[0].stereo);

    // Nobody to draw: one cleared draw without a scene; stereo when asked.
    keeper.flags = 0;
    game.options[Game::kOptionStereoMode] = 0x101;
    draws.clear();
    kd::Journal().clear();
    ASSERT_EQ(mKernel->Render(true), 1);
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_TRUE(draws[0].stereo);
    EXPECT_TRUE(draws[0].clear);
    EXPECT_EQ(draws[0].scene, nullptr);
    // Present first: the frame is shown before drawing.
    EXPECT_EQ(kd::Journal()[2], "end frame");
    mKernel->SetCurrentGame(nullptr);
}

TEST_F(KernelTest, RenderWarnsWithoutTargetOrRenderer) {
    // Started without StartWithTarget so that no target is set. Render checks the target first and
    // the renderer second, so supplying the target moves the failure on to the next warning.
    ASSERT_TRUE(mKernel->Init(1));
    LogRecorder log;
    EXPECT_EQ(mKernel->Render(false), 0);
    EXPECT_EQ(log.Count("Kernel::Render ( ) failed : main render target not set"), 1);
    mKernel->SetMainRenderTarget(&mTarget);
    static_cast<kd::Device*>(mKernel->GetGraphicsDevice())->initialized = false;
    EXPECT_EQ(mKernel->Render(false), 0);
    EXPECT_EQ(log.Count("Kernel::Render ( ) failed : main renderer not set"), 1);
    // Category 2 is the one Init registers as "Rendering".
    EXPECT_EQ(log.Lines().back().category, 2u);
    EXPECT_EQ(log.Lines().back().level, LogRecorder::kWarning);
}

TEST_F(KernelTest, NullServicesAreSkipped) {
    // The maker now returns null for the services, and Init must still succeed. The calls that
    // follow have to cope with each missing service.
    mMaker.makeNothing = true;
    LogRecorder log;
    ASSERT_TRUE(mKernel->Init(1));
    EXPECT_EQ(mKernel->GetGameFactory(), nullptr);
    EXPECT_TRUE(mKernel->Update());
    mKernel->SetMainRenderTarget(&mTarget);
    EXPECT_EQ(mKernel->Render(true), 0);
    EXPECT_EQ(mKernel->HandleGraphicContextLoss(), 1);
    mKernel->SetClientOption("a", "b");
    // Cache names work without any factory: a .scn name gets its "Scenes/" folder in front, while
    // the .tga name stays bare.
    EXPECT_EQ(mKernel->MakeCacheName("hero.tga").GetText(), std::string("hero.tga"));
    EXPECT_EQ(mKernel->MakeCacheName("level1.scn").GetText(), std::string("Scenes/level1.scn"));
    mKernel->Shutdown();
    EXPECT_FALSE(mKernel->IsInitialized());
    // Covers the whole run. The entries left are the shutdown steps that need no made service: the
    // target set above, the running stack and the font library.
    EXPECT_EQ(kd::Journal(),
              (std::vector<std::string>{"release target", "clear running stack", "release font library"}));
}

TEST_F(KernelTest, ContextLossRebuildsThroughTheDevice) {
    StartWithTarget();
    LogRecorder log;
    // The result is 1 with or without a loss, so only the journal and the log tell whether a
    // rebuild took place.
    EXPECT_EQ(mKernel->HandleGraphicContextLoss(), 1);
    EXPECT_TRUE(kd::Journal().empty());
    static_cast<kd::Device*>(mKernel->GetGraphicsDevice())->contextLost = true;
    EXPECT_EQ(mKernel->HandleGraphicContextLoss(), 1);
    EXPECT_EQ(kd::Journal(), std::vector<std::string>{"rebuild resources"});
    EXPECT_EQ(log.Count("Handling graphic context loss..."), 1);
}

TEST_F(KernelTest, FoldersAndLiveLists) {
    struct Case {
        const char* in;
        const char* out;
    };
    // Either kind of slash counts as an ending, and a slash is added only where none is present.
    // An empty folder stays empty, since a lone slash would name the file system's root.
    const Case roots[] = {{"a\\", "a\\"}, {"a", "a/"}, {"a/", "a/"}, {"", ""}};
    for (const Case& c : roots) {
        mKernel->SetRootFolder(c.in);
        EXPECT_STREQ(mKernel->GetRootFolder().GetText(), c.out);
    }

    mKernel->PopResourceFolder();  // empty: nothing
    EXPECT_TRUE(mKernel->GetCurrentResourceFolder().IsEmpty());
    // The folders form a stack: the last one pushed is current, and a pop brings back the one
    // before it.
    mKernel->PushResourceFolder("Models/");
    mKernel->PushResourceFolder("Scenes/");
    EXPECT_STREQ(mKernel->GetCurrentResourceFolder().GetText(), "Scenes/");
    mKernel->PopResourceFolder();
    EXPECT_STREQ(mKernel->GetCurrentResourceFolder().GetText(), "Models/");
    mKernel->PopResourceFolder();
    mKernel->PopResourceFolder();
    EXPECT_TRUE(mKernel->GetCurrentResourceFolder().IsEmpty());

    // The lists keep bare pointers, so addresses in this array can serve as entries. Nothing
    // behind them is a texture, so adding and removing must not dereference them.
    int t[4];
    auto* a = reinterpret_cast<GFXTexture*>(&t[0]);
    auto* b = reinterpret_cast<GFXTexture*>(&t[1]);
    auto* c = reinterpret_cast<GFXTexture*>(&t[2]);
    mKernel->AddTexture(a);
    mKernel->AddTexture(b);
    mKernel->AddTexture(c);
    mKernel->AddTexture(b);
    mKernel->RemoveTexture(reinterpret_cast<GFXTexture*>(&t[3]));  // absent
    EXPECT_EQ(mKernel->GetLiveTextures().GetCount(), 4u);
    // From a, b, c, b this leaves a, c, b: the first b goes and the rest keep their order. Moving
    // the last entry into the gap would give a, b, c instead.
    mKernel->RemoveTexture(b);  // the first equal entry
    const auto& live = mKernel->GetLiveTextures();
    ASSERT_EQ(live.GetCount(), 3u);
    EXPECT_EQ(live[0], a);
    EXPECT_EQ(live[1], c);
    EXPECT_EQ(live[2], b);
    // The lists belong to the process-wide kernel, so these false pointers must be out before
    // anything walks them.
    mKernel->RemoveTexture(a);
    mKernel->RemoveTexture(b);
    mKernel->RemoveTexture(c);

    // Both use the same address, which is harmless because vertex and index buffers have separate
    // lists.
    auto* vb = reinterpret_cast<GFXVertexBuffer*>(&t[0]);
    auto* ib = reinterpret_cast<GFXIndexBuffer*>(&t[0]);
    mKernel->AddVertexBuffer(vb);
    mKernel->AddIndexBuffer(ib);
    EXPECT_EQ(mKernel->GetLiveVertexBuffers().GetCount(), 1u);
    EXPECT_EQ(mKernel->GetLiveIndexBuffers().GetCount(), 1u);
    mKernel->RemoveVertexBuffer(vb);
    mKernel->RemoveIndexBuffer(ib);
    EXPECT_EQ(mKernel->GetLiveVertexBuffers().GetCount(), 0u);
    mKernel->SetRootFolder("");
}

}  // namespace

// A kernel still running at exit shuts down before the string storage is
// released (its own static is destroyed after that storage): the scene dump
// reads names that are still stored.
TEST(KernelExit, AKernelLeftRunningShutsDownAtExitWhileNamesAreStillStored) {
    const std::string style = GTEST_FLAG_GET(death_test_style);
    // This style runs the test binary anew for the child, so the kernel there carries no state
    // from the tests before it.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Two scenes are fetched and one is released, so the dump must count one scene and name the
    // kept one with its single reference. The text is matched on stderr, where the child sends its
    // log.
    EXPECT_EXIT(
        {
            Log::SetFile(stderr);
            Kernel* kernel = Kernel::GetInstance();
            if (!kernel->Init(0) || kernel->GetSceneFactory() == nullptr) {
                // Leaves without running exit handlers or static destructors, so a failed start
                // prints no dump, and code 2 fails the expected exit code of 0.
                std::_Exit(2);
            }
            kernel->GetSceneFactory()->GetScene(String("KeptSceneName"));
            Scene* released = kernel->GetSceneFactory()->GetScene(String("ReleasedSceneName"));
            released->Release();
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "Scenes \\(1\\) :.*\n.*-> 'KeptSceneName' \\(1\\)");
    GTEST_FLAG_SET(death_test_style, style);
}
