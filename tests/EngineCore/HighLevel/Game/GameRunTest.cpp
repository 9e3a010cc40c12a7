// A game on a kernel of recording doubles: construction and options, the
// state table, the frame update, frame timing, static native plug-ins and
// the world's link to the script runtime.

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "EngineCore/HighLevel/AI/AIController.h"
#include "EngineCore/HighLevel/AI/AIMessageQueue.h"
#include "EngineCore/HighLevel/AI/AIModelManager.h"
#include "EngineCore/HighLevel/Game/Game.h"
#include "EngineCore/HighLevel/Game/GameAILink.h"
#include "EngineCore/HighLevel/Game/GamePlayer.h"
#include "EngineCore/Kernel/Kernel.h"
#include "EngineCore/LowLevel/Core/Base/Memory.h"
#include "EngineCore/OVXX/NativePlugin.h"
#include "EngineCore/OVXX/OVXXRegistry.h"
#include "support/AIModelFixture.h"
#include "support/AIProbeModel.h"
#include "support/KernelDoubles.h"
#include "support/LogRecorder.h"

namespace kd = kernel_doubles;

namespace {

// ---- doubles ----

bool gPauseFromLoop = false;

// Compiled model "Session": every handler notes "<handler>(<arguments>)"
// in the journal; the state's loop notes "ai update <n>".
class Session : public OVXX::AIModel {
public:
    int Enter() { return 0; }
    // The pause request is used up on its first run: the flag is cleared before Pause, so later
    // loops in the same test run normally. The game is fetched through the kernel because the
    // model holds no pointer to it, which also means this branch needs a current game.
    int Loop() {
        kd::Note("ai update");
        if (gPauseFromLoop) {
            gPauseFromLoop = false;
            Game* game = Kernel::GetInstance()->GetCurrentGame();
            game->Pause();
            // Noted after Pause returns, so the journal tells whether a pause from inside a frame
            // already took the current game away.
            kd::Note(Kernel::GetInstance()->GetCurrentGame() == game ? "still current" : "no current game");
        }
        return 0;
    }
    int Leave() { return 0; }
    // Gives handler calls one text form that the tests can compare whole. One numeric argument 7
    // reads "onPing(n:7)", no arguments read "onApplicationWillPause()", and further arguments are
    // joined by ", ".
    static int Record(const char* handler, int count, const OVXX::AIVariable* arguments) {
        std::string call = std::string(handler) + "(";
        for (int i = 0; i < count; ++i) {
            call += (i != 0 ? ", " : "") + ai_probe::Describe(arguments[i]);
        }
        kd::Note(call + ")");
        return 0;
    }
    int onUserEnterSession(int n, const OVXX::AIVariable* a) { return Record("onUserEnterSession", n, a); }
    int onUserLeaveSession(int n, const OVXX::AIVariable* a) { return Record("onUserLeaveSession", n, a); }
    int onApplicationWillPause(int n, const OVXX::AIVariable* a) { return Record("onApplicationWillPause", n, a); }
    int onApplicationWillQuit(int n, const OVXX::AIVariable* a) { return Record("onApplicationWillQuit", n, a); }
    int onApplicationHasResumed(int n, const OVXX::AIVariable* a) { return Record("onApplicationHasResumed", n, a); }
    int onPing(int n, const OVXX::AIVariable* a) { return Record("onPing", n, a); }
};

// Only a pointer is handed out, with no row count, so the row of null functions has to stay last.
// The table is static, so the pointer remains valid after the call.
const OVXX::StateDescriptor* SessionStates() {
    static constexpr OVXX::StateDescriptor kStates[] = {
        {"Idle", &OVXX::Thunk<Session, &Session::Enter>, &OVXX::Thunk<Session, &Session::Loop>,
         &OVXX::Thunk<Session, &Session::Leave>},
        {"", nullptr, nullptr, nullptr}};
    return kStates;
}

// Each row ties the name a message is sent under to the member that records it. A new handler on
// Session needs a row here as well, before the closing one with the null function.
const OVXX::HandlerDescriptor* SessionHandlers() {
    static constexpr OVXX::HandlerDescriptor kHandlers[] = {
        {"onUserEnterSession", &OVXX::Thunk<Session, &Session::onUserEnterSession>},
        {"onUserLeaveSession", &OVXX::Thunk<Session, &Session::onUserLeaveSession>},
        {"onApplicationWillPause", &OVXX::Thunk<Session, &Session::onApplicationWillPause>},
        {"onApplicationWillQuit", &OVXX::Thunk<Session, &Session::onApplicationWillQuit>},
        {"onApplicationHasResumed", &OVXX::Thunk<Session, &Session::onApplicationHasResumed>},
        {"onPing", &OVXX::Thunk<Session, &Session::onPing>},
        {"", nullptr}};
    return kHandlers;
}

const OVXX::VariableDescriptor* SessionVariables() {
    static constexpr OVXX::VariableDescriptor kVariables[] = {{"", 0}};
    return kVariables;
}

// Notes each call under its own label, so that with two users the journal shows whose HUD was
// reached and in what order.
class JournalHUD : public HUDTree {
public:
    explicit JournalHUD(std::string label) : mLabel(std::move(label)) {}
    // A null viewport gets a text of its own, so a missing viewport cannot pass for a real one in
    // the journal.
    void SetViewport(const float* viewport) override {
        kd::Note(mLabel + (viewport != nullptr ? " viewport" : " no viewport"));
    }
    void UpdateFromInput(bool moviePlaying) override {
        kd::Note(mLabel + (moviePlaying ? " input (movie)" : " input"));
    }
    bool Update(float) override {
        kd::Note(mLabel + " update");
        return true;
    }

private:
    std::string mLabel;
};

// One instance can be given to several users. Its entries carry no label, so a scene updated twice
// in a frame shows up as a repeated "scene update".
class JournalScene : public Scene {
public:
    float UpdatePreloading() override {
        // The exact journal of a running frame has no such entry, so an unexpected preload call
        // fails that comparison.
        kd::Note("scene preload");
        return 0.0f;
    }

protected:
    void UpdateContent(float) override { kd::Note("scene update"); }
};

// Turns event numbers into journal words. The default text matters: tests look for "other event"
// to prove that an event outside the listed ones never reached a plug-in.
const char* EventName(u32 event) {
    switch (event) {
        case Game::kEventGameStarted:
            return "GameStarted";
        case Game::kEventGameStopping:
            return "GameStopping";
        case Game::kEventGamePaused:
            return "GamePaused";
        case Game::kEventGameResumed:
            return "GameResumed";
        case Game::kEventFrameBegin:
            return "FrameBegin";
        case Game::kEventFrameEnd:
            return "FrameEnd";
        default:
            return "other event";
    }
}

// A plug-in without script packages that records what the game hands to it. The version passed in
// decides which handles and events it is given, so tests choose it on purpose.
class JournalPlugin : public NativePlugin {
public:
    JournalPlugin(std::string label, u32 version) : mLabel(std::move(label)), mVersion(version) {}
    u32 GetSDKVersion() const override {
        // Counted in a const getter, hence the mutable field. The count shows whether the game
        // asks for the version again or relies on an earlier answer.
        ++versionQueries;
        return mVersion;
    }
    void SetContentsDirectory(const char* path) override { contents = path; }
    u32 GetPackageCount() const override { return 0; }
    ScriptPackage* GetPackageAt(u32) const override { return nullptr; }
    ScriptAPIRegistry* GetEngineAPI() override { return nullptr; }
    // The four handle setters append to one list, so a test checks both which handles came and
    // their order.
    void SetPlatformHandle(void*) override { handles.push_back("platform"); }
    void SetGraphicsHandle(u32) override { handles.push_back("graphics"); }
    void SetSoundHandle(u32) override { handles.push_back("sound"); }
    void SetPlatformHandle2(void*) override { handles.push_back("platform2"); }
    void OnEngineEvent(u32 event, u32, u32) override {
        kd::Note(mLabel + " " + EventName(event));
        // The hook is optional, and calling an empty std::function would throw. It runs after the
        // note, so the event is in the journal before anything the hook does.
        if (hook) {
            hook(event);
        }
    }

    std::string contents;
    std::vector<std::string> handles;
    mutable int versionQueries = 0;
    std::function<void(u32)> hook;

private:
    std::string mLabel;
    u32 mVersion;
};

// ---- fixture ----

class GameRunTest : public AIModelFixture {
protected:
    // The order counts. The kernel must be up before its root folder is set, the compiled model
    // must be registered before BindCompiledModel can find it, and the game comes last because it
    // takes its plug-in folder from the root at construction.
    void SetUp() override {
        AIModelFixture::SetUp();
        OVXXPluginRegistry::ResetForTests();
        ASSERT_TRUE(Kernel::GetInstance()->Init(mStartMode));
        Kernel::GetInstance()->SetRootFolder(String((mDir.Path().string() + "/").c_str()));
        OVXXModelRegistry::Register(&OVXX::NewModel<Session>, &SessionStates, &SessionHandlers, &SessionVariables,
                                    "Session");
        mModel = NewModel("Session");
        ASSERT_TRUE(mModel->BindCompiledModel());
        mModel->SetInitialState(String("Idle"));
        mGame = MEM_NEW(kMemoryTagObjects, Game);
        // Drops what start-up and construction noted, so each test begins with an empty journal.
        kd::Journal().clear();
    }
    // Undoes what would outlive the test: the plug-in registry, the sleep function, the clock and
    // the pause flag are shared by the whole process, and a leftover would change the next test.
    void TearDown() override {
        // Null when a test has released the game itself.
        if (mGame != nullptr) {
            mGame->Release();
        }
        // May be the second shutdown, as the world link test already shuts the kernel down in its
        // body.
        Kernel::GetInstance()->Shutdown();
        mModel->Release();
        Game::SetSleepFunction(nullptr);
        Timer::SetClock(nullptr);
        OVXXPluginRegistry::ResetForTests();
        gPauseFromLoop = false;
        AIModelFixture::TearDown();
    }

    // A local user with the Session model, a journal HUD of that label
    // (the user's own) and a scene.
    GamePlayer* AddUser(u32 id, const std::string& hud, Scene* scene) {
        // All users get the same mModel, so a handler flag changed on it holds for each of them.
        // The user's present HUD is released before the pointer is overwritten, as the assignment
        // itself frees nothing. The scene may be null.
        GamePlayer* user = mGame->CreatePlayer(id);
        user->GetAIController()->AddModel(mModel);
        user->ReleaseHUDTree();
        user->hudTree = MEM_NEW(kMemoryTagHUD, JournalHUD, hud);
        user->SetScene(scene);
        return user;
    }
    // Copies and then empties the journal, so each call returns just what was noted since the last
    // one. Calling it twice in a row gives an empty list the second time.
    static std::vector<std::string> TakeJournal() {
        std::vector<std::string> entries = kd::Journal();
        kd::Journal().clear();
        return entries;
    }
    // Compares whole entries, not parts of them: looking for "hud0 update" does not match "hud0
    // updated".
    static bool Has(const std::vector<std::string>& entries, const std::string& entry) {
        return std::find(entries.begin(), entries.end(), entry) != entries.end();
    }
    // The cast is unchecked and holds only while the installed maker supplies kd::Device as the
    // graphics device.
    kd::Device* DeviceOf() { return static_cast<kd::Device*>(Kernel::GetInstance()->GetGraphicsDevice()); }

    // Read by SetUp, so a derived fixture must set it in its constructor; a later change has no
    // effect on the kernel.
    i32 mStartMode = 1;
    kd::Maker mMaker;
    // Declared after mMaker because it takes its address: members are built in this order and
    // destroyed in reverse. It is in place before SetUp runs, so Kernel::Init already finds the
    // doubles.
    kd::ScopedServiceMaker mInstalled{&mMaker};
    AIModel* mModel = nullptr;
    Game* mGame = nullptr;
};

// ---- construction and identity ----

TEST_F(GameRunTest, ConstructionAppliesDefaultsAndIdentityFollowsTheIdentifier) {
    struct OptionCase {
        u32 id;
        u32 value;
    };
    const OptionCase defaults[] = {{1, 1},          {17, 1024},       {23, 1},          {27, 512},
                                   {54, 0x100000u}, {31, 0x3D3851ECu}, {32, 0x3EE66666u}, {3, 0},
                                   {57, 0},         {63, 0}};
    for (const OptionCase& c : defaults) {
        EXPECT_EQ(mGame->GetOption(c.id), c.value) << "option " << c.id;
    }
    // Applied, not only stored: the services hold them.
    EXPECT_EQ(mGame->GetAIMessageQueue()->GetPerFrameLimit(), 512u);
    // The same values as options 27 and 54 in the table above: 512 messages per frame and a string
    // pool of 0x100000.
    EXPECT_EQ(mGame->GetAIModelManager()->GetStringPoolSize(), 0x100000u);
    EXPECT_EQ(Kernel::GetInstance()->GetInputDevice()->GetTouchLimit(), 8u);
    EXPECT_EQ(mGame->GetNextRuntimeID(), 0x80000008u);
    EXPECT_FLOAT_EQ(mGame->GetFrameTime(), 0.03f);
    EXPECT_EQ(mGame->GetNativePluginFolder().GetText(), mDir.Path().string() + "/Plugins/");

    struct IdentifierCase {
        u32 identifier;
        const char* text;
    };
    // One game takes both identifiers in turn, so the text must be worked out again at each
    // SetIdentifier and not only at construction.
    const IdentifierCase identifiers[] = {{0, "cfcd208495d565ef66e7dff9f98764da"},
                                          {6699, "59587bffec1c7846f3e34230141556ae"}};
    for (const IdentifierCase& c : identifiers) {
        mGame->SetIdentifier(c.identifier);
        EXPECT_STREQ(mGame->GetIdentifierText().GetText(), c.text);
    }
}

// ---- state table ----

TEST_F(GameRunTest, StateTableAgainstRecordingDevices) {
    struct Step {
        const char* name;
        bool (Game::*operation)();
        bool running;
        bool paused;
        std::vector<std::string> expected;  // journal, in order
    };
    const std::vector<std::string> reset = {"stop all sounds", "video reset"};
    std::vector<std::string> stopping = reset;
    // The rows are one continuous walk on a single game: each starts in the state the row before
    // it left, so they cannot be reordered or dropped singly. For example, "second start only
    // runs" expects no journal entries because the resume before it has already started the game
    // and done the reset.
    const Step steps[] = {
        {"pause stopped", &Game::Pause, false, false, {}},
        {"stop stopped", &Game::Stop, false, false, {}},
        {"resume stopped starts", &Game::Resume, true, false, reset},
        {"second start only runs", &Game::Start, true, false, {}},
        // No frame yet: no "onApplicationWillPause", no GamePaused.
        {"pause before a frame", &Game::Pause, false, true, {"device paused", "mute", "suspend"}},
        {"resume", &Game::Resume, true, false, {"resume sound", "unmute"}},
        {"pause again", &Game::Pause, false, true, {"device paused", "mute", "suspend"}},
        // Under the client the sound stays muted and suspended.
        {"stop paused", &Game::Stop, false, false, reset},
        {"start", &Game::Start, true, false, reset},
        {"reset", &Game::Reset, false, false, reset},
    };
    for (const Step& step : steps) {
        // Each operation reports success even where it changes nothing, such as pausing or
        // stopping a stopped game.
        EXPECT_TRUE((mGame->*step.operation)()) << step.name;
        EXPECT_EQ(mGame->IsRunning(), step.running) << step.name;
        EXPECT_EQ(mGame->IsPaused(), step.paused) << step.name;
        EXPECT_EQ(TakeJournal(), step.expected) << step.name;
        // Whatever an operation makes current while it runs must be let go again before it
        // returns.
        EXPECT_EQ(Kernel::GetInstance()->GetCurrentGame(), nullptr) << step.name;
    }
    // After ten operations only the fixture's reference is left, so none of them kept one.
    EXPECT_EQ(mGame->GetRefCount(), 1);
}

class GameRunOutsideClientTest : public GameRunTest {
protected:
    // Set in the constructor because the base SetUp passes the mode to Kernel::Init.
    GameRunOutsideClientTest() { mStartMode = 0; }
};

TEST_F(GameRunOutsideClientTest, StopOfAPausedGameTurnsTheSoundBackOn) {
    mGame->Start();
    mGame->Pause();
    kd::Journal().clear();
    mGame->Stop();
    // The sound is resumed and unmuted before the usual reset pair. In the client mode of the
    // state table, the same stop of a paused game yields the reset pair alone.
    const std::vector<std::string> expected = {"resume sound", "unmute", "stop all sounds", "video reset"};
    EXPECT_EQ(TakeJournal(), expected);
    // Outside the client the game's folder is the kernel's root.
    Game* other = MEM_NEW(kMemoryTagObjects, Game);
    EXPECT_EQ(other->GetFolder().GetText(), mDir.Path().string() + "/");
    other->Release();
}

// ---- frame update ----

TEST_F(GameRunTest, UpdateCallsItsStepsInOrderAndSendsSessionEventsFromTheSecondFrame) {
    // A version of at least 0x01090009 is needed here: the plug-in test below shows 0x01090008
    // getting no events, which would leave FrameBegin and FrameEnd out of the journal.
    JournalPlugin plugin("plugin", 0x01090009u);
    ASSERT_EQ(OVXXPluginRegistry::Register(&plugin, "P"), 1);
    ASSERT_TRUE(mGame->Start());
    JournalScene* shared = MEM_NEW(kMemoryTagObjects, JournalScene);
    AddUser(0, "hud0", shared);
    AddUser(1, "hud1", shared);
    // The test gives up its own reference; from here on the scene lives through the two users.
    shared->Release();
    ASSERT_EQ(mGame->GetLocalUserCount(), 2u);
    // A message to user 0 of the current game runs at the frame's flush.
    AIMessageQueue* queue = mGame->GetAIMessageQueue();
    // The handler name is pushed first and its arguments after it, and the post then sends what
    // was pushed. The result 1 is the number of messages queued.
    queue->PushStringArgument("onPing");
    queue->PushNumberArgument(7.0f);
    ASSERT_EQ(queue->PostMessageToIds(17, 0, 0, "Session"), 1u);
    kd::Journal().clear();

    // Frame 1 sends no session event; it runs the message.
    EXPECT_TRUE(mGame->Update());
    const std::vector<std::string> first = TakeJournal();
    EXPECT_TRUE(Has(first, "onPing(n:7)"));
    EXPECT_FALSE(Has(first, "onUserEnterSession(n:1)"));
    EXPECT_EQ(Kernel::GetInstance()->GetCurrentGame(), nullptr);

    // Posted again with 8, so that the second frame shows where the message flush falls relative
    // to the session events.
    queue->PushStringArgument("onPing");
    queue->PushNumberArgument(8.0f);
    ASSERT_EQ(queue->PostMessageToIds(17, 0, 0, "Session"), 1u);
    EXPECT_TRUE(mGame->Update());
    // The frame runs in passes. Viewport and input are handled for every HUD first, then queued
    // messages and session events are delivered, and then each user is updated in full, AI before
    // HUD, before the next one starts. The plug-in events enclose all of it except the video
    // update.
    const std::vector<std::string> second = {
        "video update", "plugin FrameBegin",
        "hud0 viewport", "hud0 input", "hud1 viewport", "hud1 input",
        // Each user hears of the other.
        "onPing(n:8)", "onUserEnterSession(n:1)", "onUserEnterSession(n:0)",
        "ai update", "scene update", "hud0 update",
        // The scene both users are in is updated once.
        "ai update", "hud1 update",
        "listener (0, 0, 0) (0, 0, -1) (0, 1, 0)", "plugin FrameEnd"};
    // The whole list is compared, so an extra or repeated call fails as surely as a missing one.
    EXPECT_EQ(TakeJournal(), second);
    // The set was emptied: the third frame sends nothing.
    mGame->Update();
    EXPECT_FALSE(Has(TakeJournal(), "onUserEnterSession(n:1)"));

    // A taken id gives the user there, and no new session event.
    EXPECT_EQ(mGame->CreatePlayer(1), mGame->GetPlayer(1));
    mGame->Update();
    EXPECT_FALSE(Has(TakeJournal(), "onUserEnterSession(n:1)"));

    // User 0 leaves: user 1 hears of it at the next frame.
    mGame->DestroyPlayer(0);
    mGame->Update();
    const std::vector<std::string> left = TakeJournal();
    EXPECT_TRUE(Has(left, "onUserLeaveSession(n:0)"));
    // No default user: the listener's neutral place.
    EXPECT_TRUE(Has(left, "listener (0, 0, 0) (0, 0, -1) (0, 1, 0)"));
}

TEST_F(GameRunTest, AHandlerThatPausesEndsTheFramesUserUpdates) {
    ASSERT_TRUE(mGame->Start());
    AddUser(0, "hud0", nullptr);
    AddUser(1, "hud1", nullptr);
    // This first frame is needed: a game paused before any frame sends no onApplicationWillPause,
    // and the check for it below would fail.
    mGame->Update();
    kd::Journal().clear();
    // Set after the warm-up frame, so the pause falls into the frame whose journal is examined.
    gPauseFromLoop = true;
    mGame->Update();
    const std::vector<std::string> frame = TakeJournal();
    // User 0's loop paused the game: its HUD and user 1 are not updated.
    EXPECT_EQ(std::count(frame.begin(), frame.end(), "ai update"), 1);
    EXPECT_FALSE(Has(frame, "hud0 update"));
    EXPECT_FALSE(Has(frame, "hud1 update"));
    EXPECT_TRUE(Has(frame, "onApplicationWillPause()"));
    EXPECT_TRUE(mGame->IsPaused());
    // The rest of the frame keeps its game; the frame's end lets it go.
    EXPECT_TRUE(Has(frame, "still current"));
    EXPECT_EQ(Kernel::GetInstance()->GetCurrentGame(), nullptr);
    EXPECT_EQ(mGame->GetRefCount(), 1);
}

TEST_F(GameRunTest, RestartAndStopRequests) {
    // Static so that the callback, a lambda without captures, can reach it. It is set to zero by
    // hand because a static keeps its value if the test is run again in one process.
    static int stops;
    stops = 0;
    mGame->SetStopCallback([](Game*, void*) { ++stops; }, nullptr);
    JournalPlugin plugin("plugin", 0x01090009u);
    ASSERT_EQ(OVXXPluginRegistry::Register(&plugin, "P"), 1);
    ASSERT_TRUE(mGame->Start());
    mGame->Update();
    kd::Journal().clear();

    // Only leaves a request; the next Update carries it out.
    mGame->RequestRestart();
    EXPECT_TRUE(mGame->Update());
    const std::vector<std::string> restart = TakeJournal();
    // The min keeps the end iterator inside a journal shorter than seven entries, so a short one
    // fails the comparison instead of reading past its end.
    const std::vector<std::string> head(restart.begin(), restart.begin() + std::min<size_t>(restart.size(), 7));
    // The reset pair appears twice, once for the stop and once for the start. "video update" then
    // shows that the same Update goes on to run a normal frame.
    const std::vector<std::string> expected = {"plugin GameStopping", "stop all sounds", "video reset",
                                               "stop all sounds", "video reset", "plugin GameStarted",
                                               "video update"};
    EXPECT_EQ(head, expected);
    EXPECT_EQ(restart.back(), "plugin FrameEnd");
    EXPECT_TRUE(mGame->IsRunning());

    mGame->RequestStop();
    EXPECT_TRUE(mGame->Update());
    // No "video update" and no frame events follow: a stop request ends the Update without running
    // a frame, though it still returns true.
    const std::vector<std::string> stop = {"plugin GameStopping", "stop all sounds", "video reset"};
    EXPECT_EQ(TakeJournal(), stop);
    // Covers both requests: the stop asked for here calls back once, so the stop inside the
    // restart must not have done so.
    EXPECT_EQ(stops, 1);
    EXPECT_FALSE(mGame->IsRunning());
    // The request was cleared: a stopped game's frame does not stop again.
    mGame->Update();
    EXPECT_EQ(stops, 1);
}

TEST_F(GameRunTest, ApplicationEventsSkipUserHandlersAndLogEachUser) {
    ASSERT_TRUE(mGame->Start());
    AddUser(0, "hud0", nullptr);
    // One frame has to pass, as a pause before it would send no application message.
    mGame->Update();
    kd::Journal().clear();
    LogRecorder log;
    mGame->Pause();
    EXPECT_TRUE(log.Contains("Sent application message: onApplicationWillPause to user: 0"));
    const std::vector<std::string> paused = {"onApplicationWillPause()", "device paused",
                                             "mute", "suspend"};
    EXPECT_EQ(TakeJournal(), paused);
    mGame->Resume();
    // The resume message is looked for only after another frame has run.
    mGame->Update();
    EXPECT_TRUE(Has(TakeJournal(), "onApplicationHasResumed()"));

    // Flag 0x2 keeps a handler out of event delivery; the line is logged all the same.
    ASSERT_TRUE(mModel->SetHandlerFlagsAt(static_cast<u32>(mModel->FindHandlerIndex(String("onApplicationWillPause"))),
                                          AIModelHandler::kUserHandler));
    // A fresh recorder, so the line logged by the first pause cannot satisfy the second check.
    LogRecorder again;
    mGame->Pause();
    EXPECT_TRUE(again.Contains("Sent application message: onApplicationWillPause to user: 0"));
    EXPECT_FALSE(Has(TakeJournal(), "onApplicationWillPause()"));
}

// ---- frame time ----

i64 gNowMicroseconds = 0;
// Kept outside the test, like the clock value above, because the clock and sleep lambdas capture
// nothing.
std::vector<u32> gSleeps;

TEST_F(GameRunTest, UpdateFrameTimeWithInjectedClockAndSleeper) {
    // Splits one microsecond count into the two parts the timer asks for: 1000500000 becomes 1000
    // seconds and 500000 microseconds.
    Timer::SetClock([](i64* seconds, i32* microseconds) {
        *seconds = gNowMicroseconds / 1000000;
        *microseconds = static_cast<i32>(gNowMicroseconds % 1000000);
    });
    gSleeps.clear();
    Game::SetSleepFunction([](u32 microseconds) { gSleeps.push_back(microseconds); });
    gNowMicroseconds = 1000000000;
    mGame->Reset();
    // Moves the clock first and then measures, so the argument is the time that seems to have
    // passed since the previous call. It calls UpdateFrameTime directly, without the rest of the
    // frame.
    auto frame = [&](i64 microseconds) {
        gNowMicroseconds += microseconds;
        mGame->UpdateFrameTime();
    };

    // Half a second passes but the frame counts as 0.1, the upper limit, and the total grows by
    // that limited value too. With no minimum set, nothing sleeps.
    frame(500000);
    EXPECT_FLOAT_EQ(mGame->GetFrameTime(), 0.1f);
    EXPECT_FLOAT_EQ(mGame->GetTotalFrameTime(), 0.1f);
    EXPECT_TRUE(gSleeps.empty());

    mGame->SetMinFrameTime(0.002f);
    // 50 microseconds fall short of the 2000 asked for. One sleep of 1000 is expected, not the
    // missing 1950, and as the sleeper does not move the clock, the frame is reported as the
    // minimum. The total becomes 0.1 + 0.002 = 0.102.
    frame(50);
    EXPECT_EQ(gSleeps, std::vector<u32>{1000});
    EXPECT_FLOAT_EQ(mGame->GetFrameTime(), 0.002f);
    EXPECT_NEAR(mGame->GetTotalFrameTime(), 0.102f, 1e-6);
    mGame->SetMinFrameTime(0.0f);

    struct RingCase {
        std::vector<i64> samples;
        float average;
    };
    // The second row shows that the "average" is the middle sample: the mean of 10, 10 and 30 ms
    // would be about 0.0167, while 0.01 is expected. In the first row mean and middle agree at
    // 0.02.
    const RingCase rings[] = {{{10000, 20000, 30000}, 0.02f}, {{10000, 10000, 30000}, 0.01f}};
    for (const RingCase& c : rings) {
        // Three samples fill all three places, so earlier frames have no part in the result.
        mGame->SetFrameTimeAverageSampleCount(3);
        for (i64 sample : c.samples) {
            frame(sample);
        }
        EXPECT_NEAR(mGame->GetAverageFrameTime(), c.average, 1e-6);
    }

    // The count is held between 3 and 64: 1 is raised to 3, 100 is cut to 64, and 16 stays.
    const std::pair<u32, u32> counts[] = {{1, 3}, {100, 64}, {16, 16}};
    for (const auto& [asked, kept] : counts) {
        mGame->SetFrameTimeAverageSampleCount(asked);
        EXPECT_EQ(mGame->GetFrameTimeAverageSampleCount(), kept);
    }
}

// ---- options ----

TEST_F(GameRunTest, OptionsRouteToTheirServices) {
    static int callbacks;
    callbacks = 0;
    Kernel* kernel = Kernel::GetInstance();
    struct Case {
        const char* name;
        u32 id;
        u32 value;
        bool apply;
        bool callback;
        const char* warning;
        std::vector<std::pair<u32, u32>> reads;
        std::vector<std::string> journal;
    };
    // The rows share one game and run in order, and the checks after the loop read what they leave
    // behind. Out-of-range values are stored despite the warning, as 16 reads 5 and 17 reads 300,
    // until "2 = 4" overwrites both. Option 0 shows the callback taking over: with one installed,
    // the device is not told to enter full screen.
    const Case cases[] = {
        {"16 = 5", 16, 5, true, false,
         "kOptionDynamicShadowsBufferCount : invalid parameter (use 0, 1, 2, 3 or 4)", {{16, 5}}, {}},
        {"17 = 300", 17, 300, true, false,
         "kOptionDynamicShadowsBufferSize : invalid parameter (use 128, 256, 512, 1024, 2048 or 4096)",
         {{17, 300}}, {}},
        {"2 = 4", 2, 4, true, false, nullptr, {{16, 4}, {17, 1024}, {18, 1}, {19, 4}}, {}},
        {"1 = 3", 1, 3, true, false, nullptr, {{1, 3}, {23, 8}}, {}},
        {"0 with a callback", 0, 1, true, true, nullptr, {{0, 1}}, {}},
        {"0 without a callback", 0, 1, true, false, nullptr, {{0, 1}}, {"enter full screen"}},
        {"12 = 3", 12, 3, true, false, nullptr, {{12, 3}}, {}},
        {"27 = 100", 27, 100, true, false, nullptr, {{27, 100}}, {}},
        {"28 = 1", 28, 1, true, false, nullptr, {{28, 1}}, {}},
        {"12 = 1 stored only", 12, 1, false, true, nullptr, {{12, 1}}, {}},
        {"id 64", 64, 9, true, true, nullptr, {{64, 0}}, {}},
    };
    for (const Case& c : cases) {
        callbacks = 0;
        Game::OptionFunction count = [](Game*, u32, u32, void*) { ++callbacks; };
        mGame->SetOptionCallback(c.callback ? count : nullptr, nullptr);
        LogRecorder log;
        kd::Journal().clear();
        mGame->SetOption(c.id, c.value, c.apply);
        for (const auto& [id, value] : c.reads) {
            EXPECT_EQ(mGame->GetOption(id), value) << c.name << ": option " << id;
        }
        // The conditional covers the whole expression: one callback is due only when one is
        // installed, the option is applied and the id is below 64. "12 = 1 stored only" fails the
        // second condition and "id 64" the third.
        EXPECT_EQ(callbacks, c.callback && c.apply && c.id < 64 ? 1 : 0) << c.name;
        if (c.warning != nullptr) {
            EXPECT_TRUE(log.Contains(c.warning)) << c.name;
        }
        EXPECT_EQ(TakeJournal(), c.journal) << c.name;
    }
    // Where the applied options went.
    EXPECT_EQ(DeviceOf()->requestedSamples, 4u);
    EXPECT_EQ(DeviceOf()->orientation, 90);
    // 12 = 1 was stored without applying: the services kept 90 degrees.
    EXPECT_EQ(kernel->GetInputDevice()->GetScreenOrientation(), 90);
    EXPECT_EQ(mGame->GetAIMessageQueue()->GetPerFrameLimit(), 100u);
    EXPECT_TRUE(mGame->GetAIMessageQueue()->IsInsertMode());
}

// ---- static native plug-ins ----

TEST_F(GameRunTest, StaticPluginsRegisterGetEventsByVersionAndUnregister) {
    struct Case {
        const char* identifier;
        u32 version;
        std::vector<std::string> handles;
        bool events;
    };
    // The versions sit on both sides of the limits: 0x01090008 gets the platform handle alone,
    // 0x01090009 adds graphics, sound and events, and the newer one also gets the second platform
    // handle.
    const Case cases[] = {
        {"Old", 0x01090008u, {"platform"}, false},
        {"Current", 0x01090009u, {"platform", "graphics", "sound"}, true},
        {"Newer", 0x01090201u, {"platform", "graphics", "sound", "platform2"}, true},
    };
    // Held by pointer because the registry is given raw addresses: the vector may move its
    // elements as it grows, but the plug-ins themselves stay where they are.
    std::vector<std::unique_ptr<JournalPlugin>> plugins;
    for (const Case& c : cases) {
        plugins.push_back(std::make_unique<JournalPlugin>(c.identifier, c.version));
        ASSERT_EQ(OVXXPluginRegistry::Register(plugins.back().get(), c.identifier), 1);
    }
    LogRecorder log;
    ASSERT_TRUE(mGame->Start());
    EXPECT_TRUE(log.Contains("Found 3 statically linked native plugin"));
    EXPECT_TRUE(log.Contains("Registered statically linked native plugin 0 (Old)"));
    EXPECT_TRUE(log.Contains("Registered statically linked native plugin 2 (Newer)"));
    EXPECT_TRUE(log.Contains(
        "Statically linked native plugin file 2 (Newer) has been compiled with a more recent SDK version"));
    EXPECT_FALSE(log.Contains("Could not register all referenced native plugins !"));
    EXPECT_EQ(mGame->GetRegisteredNativePluginCount(), 3u);
    mGame->Update();
    // Event 0 must not be passed on; a plug-in that got it would note "other event", which is
    // checked below.
    mGame->BroadcastEngineEvent(0);
    mGame->Stop();
    const std::vector<std::string> journal = kd::Journal();
    for (size_t i = 0; i < plugins.size(); ++i) {
        const Case& c = cases[i];
        const std::string label = c.identifier;
        EXPECT_EQ(plugins[i]->contents, mDir.Path().string() + "/Plugins/" + label + "/Contents") << label;
        EXPECT_EQ(plugins[i]->handles, c.handles) << label;
        for (const char* event : {"GameStarted", "FrameBegin", "FrameEnd", "GameStopping"}) {
            EXPECT_EQ(Has(journal, label + " " + event), c.events) << label << " " << event;
        }
        EXPECT_FALSE(Has(journal, label + " other event")) << label;
        EXPECT_TRUE(log.Contains("Unregistered native plugin file : " + label)) << label;
    }
    // The version is asked anew for every event.
    const int before = plugins[1]->versionQueries;
    mGame->Start();
    const int afterStart = plugins[1]->versionQueries;
    mGame->BroadcastEngineEvent(Game::kEventFrameBegin);
    mGame->BroadcastEngineEvent(Game::kEventFrameEnd);
    EXPECT_EQ(plugins[1]->versionQueries, afterStart + 2);
    EXPECT_GT(afterStart, before);
    mGame->Stop();
    EXPECT_EQ(mGame->GetRegisteredNativePluginCount(), 0u);
}

TEST_F(GameRunTest, EngineEventsOutsideHandlersRunAsAnOutermostCall) {
    JournalPlugin plugin("P", 0x01090009u);
    ASSERT_EQ(OVXXPluginRegistry::Register(&plugin, "P"), 1);
    ASSERT_TRUE(mGame->Start());
    AIModelManager* manager = mGame->GetAIModelManager();
    // Starts at a value the pool cannot plausibly have, so the check for 0 also fails if the hook
    // never ran.
    u32 poolAtEvent = 0xFFFFFFFFu;
    int marker = 0;
    // Besides reading the pool level, the hook leaves a handle and pool text of its own, so the
    // test also covers what is cleared after the event.
    plugin.hook = [&](u32) {
        poolAtEvent = OVXX::AIVariable::GetStringPoolUsed();
        manager->CreateHandle(AIModelManager::kHandleObject, &marker, false);
        ASSERT_NE(OVXX::AIVariable::StringPool(16), nullptr);
    };
    // Left over from earlier native code: pool texts and a handle.
    ASSERT_NE(OVXX::AIVariable::StringPool(64), nullptr);
    manager->CreateHandle(AIModelManager::kHandleObject, &marker, false);
    mGame->BroadcastEngineEvent(Game::kEventFrameBegin);
    EXPECT_EQ(poolAtEvent, 0u);
    // Two handles were made, one before the broadcast and one inside the hook; zero means that
    // both are gone.
    EXPECT_EQ(manager->GetHandleCount(), 0u);
    // Not sent to any plug-in: nothing is emptied.
    manager->CreateHandle(AIModelManager::kHandleObject, &marker, false);
    mGame->BroadcastEngineEvent(0xDEADBEEFu);
    EXPECT_EQ(manager->GetHandleCount(), 1u);
    // Stop sends GameStopping to the plug-in, which would otherwise run the hook once more.
    plugin.hook = nullptr;
    mGame->Stop();
}

TEST_F(GameRunTest, ResidentPluginsSurviveResetsUntilTheGameGoes) {
    JournalPlugin plugin("P", 0x01090009u);
    ASSERT_EQ(OVXXPluginRegistry::Register(&plugin, "P"), 1);
    // Registers the plug-ins at once, without a Start. Reset then leaves them in place, whereas a
    // stop of a game without this setting brings the count to 0.
    EXPECT_TRUE(mGame->SetNativePluginsResident(true));
    EXPECT_EQ(mGame->GetRegisteredNativePluginCount(), 1u);
    mGame->Reset();
    EXPECT_EQ(mGame->GetRegisteredNativePluginCount(), 1u);
    LogRecorder log;
    mGame->Release();
    // Keeps TearDown from releasing the game a second time.
    mGame = nullptr;
    EXPECT_TRUE(log.Contains("Unregistered native plugin file : P"));
}

// ---- the world's link ----

TEST_F(GameRunTest, KernelStartUpInstallsTheWorldLink) {
    AIGameLink* link = AIGameLink::Get();
    // Also covers a missing link, since dynamic_cast of a null pointer gives null.
    ASSERT_NE(dynamic_cast<GameAILink*>(link), nullptr);
    EXPECT_EQ(AIModelManager::GetCurrent(), nullptr);
    Kernel::GetInstance()->SetCurrentGame(mGame);
    // Making the current game current again takes no second reference.
    Kernel::GetInstance()->SetCurrentGame(mGame);
    // One reference is the fixture's and one the kernel's.
    EXPECT_EQ(mGame->GetRefCount(), 2);
    EXPECT_EQ(AIModelManager::GetCurrent(), mGame->GetAIModelManager());
    GamePlayer* user = mGame->CreatePlayer(3);
    EXPECT_EQ(link->FindUser(mGame, 3), user);
    EXPECT_EQ(link->GetMessageQueue(mGame), mGame->GetAIMessageQueue());

    // A model loaded while the game is current registers with its manager.
    std::filesystem::create_directories(mDir.Path() / "Resources/AIModels");
    ASSERT_TRUE(mModel->Save());
    AIModel* loaded = static_cast<AIModel*>(AIModel::Create());
    loaded->SetName(String("Session"));
    ASSERT_TRUE(loaded->Load());
    EXPECT_TRUE(mGame->GetAIModelManager()->IsModelRegistered(loaded));
    // Undone by hand before the test drops its reference, so the manager is left as it was before
    // the load.
    mGame->GetAIModelManager()->UnregisterModel(loaded);
    loaded->Release();
    // Makes the kernel let go of the game before it is shut down.
    Kernel::GetInstance()->SetCurrentGame(nullptr);

    Kernel::GetInstance()->Shutdown();
    EXPECT_EQ(AIGameLink::Get(), nullptr);
}

}  // namespace
