/*
 * Drives the engine one frame at a time through the OVXClient functions and checks what each frame
 * answers and leaves behind. The fixture writes a pack and a loose game file into a temporary
 * folder and initialises the client there. A test then names the pack by file URL, by HTTP URL or
 * through the kernel, and runs frames that carry the engine from waiting to running. The client is
 * shared by the whole process, so a test that lends it a local object shuts it down before that
 * object dies.
 */
#include "ClientCore/Engine/ClientEngine.h"

#include <gtest/gtest.h>

#include <signal.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "ClientCore/Cache/CacheManager.h"
#include "ClientCore/Engine/ClientOptions.h"
#include "ClientCore/Engine/OVXClient.h"
#include "ClientCore/Network/HTTP/HTTPConnectionManager.h"
#include "ClientCore/Network/NetworkManager.h"
#include "EngineCore/HighLevel/AI/AIVariable.h"
#include "EngineCore/HighLevel/Game/Game.h"
#include "EngineCore/HighLevel/Game/GameFactory.h"
#include "EngineCore/HighLevel/Game/GamePlayer.h"
#include "EngineCore/Kernel/Kernel.h"
#include "EngineCore/Startup/KernelServiceMaker.h"
#include "EngineCore/LowLevel/Core/Files/FileManager.h"
#include "EngineCore/LowLevel/Core/Base/Memory.h"
#include "EngineCore/LowLevel/Sound/SNDDevice.h"
#include "Platform/PlatformEvents.h"
#include "support/FakeHTTP.h"
#include "support/GameFixtures.h"
#include "support/KernelDoubles.h"
#include "support/LogRecorder.h"
#include "support/PackWriter.h"
#include "support/TempDir.h"

namespace {

// The engine started through the client interface on a data folder that
// holds the application pack, and the game file on disk so that the game
// is found whether or not the file manager serves packs.
class ClientEngineTest : public ::testing::Test {
protected:
    // A failed ASSERT here makes gtest skip the test body, but TearDown still runs, possibly with
    // the client never initialised and mEngine still null.
    void SetUp() override {
        ASSERT_TRUE(Platform::Init());
        // Resolves symbolic links in the temporary path, because later tests compare log lines,
        // the game folder and cache paths with mFolder character by character.
        mFolder = std::filesystem::canonical(mDir.Path()).string();
        mPack = game_fixtures::WriteApplicationPack(mFolder);
        ASSERT_FALSE(mPack.empty());
        std::filesystem::create_directories(mFolder + "/Games");
        ASSERT_TRUE(WriteBytesToFile(mFolder + "/Games/Main.gam", game_fixtures::GameFileBytes(6699)));
        mUrl = "file://" + mPack;
        ASSERT_EQ(OVXClient_Init(mFolder.c_str()), 1);
        mEngine = OVXClient_GetEngine();
    }
    // Undoes SetUp in reverse, the client before the platform. Some tests have already shut the
    // client down themselves, so Stop and Shutdown also get called on a client that is down. The
    // signal handlers are removed after every test, though only one installs them.
    void TearDown() override {
        OVXClient_Stop();
        OVXClient_Shutdown();
        Platform::RemoveExitSignalHandlers();
        Platform::Shutdown();
    }

    // Runs frames until one answers false or the limit is reached; the
    // number of frames that answered true.
    static int RunFrames(int limit) {
        // The limit is tested before a frame is run, so RunFrames(3) runs at most three frames. A
        // result below the limit means that one further frame ran and answered 0.
        int frames = 0;
        while (frames < limit && OVXClient_RunOneFrame() != 0) {
            ++frames;
        }
        return frames;
    }

    // Brings the engine to the running state in exactly two frames: the first answers 0, the
    // second loads the pack and answers 1. A failed ASSERT in here returns from this helper only,
    // not from the test that called it.
    void StartFromPack() {
        OVXClient_Start(nullptr, mUrl.c_str(), nullptr);
        EXPECT_EQ(OVXClient_RunOneFrame(), 0);
        EXPECT_EQ(OVXClient_RunOneFrame(), 1);
        ASSERT_EQ(mEngine->GetState(), ClientEngine::kStateRunning);
        ASSERT_NE(mEngine->GetGame(), nullptr);
    }

    TempDir mDir;
    std::string mFolder;
    std::string mPack;
    std::string mUrl;
    // Borrowed from the client and valid only until the next OVXClient_Shutdown. After a new Init
    // it has to be fetched again.
    ClientEngine* mEngine = nullptr;
};

TEST_F(ClientEngineTest, SecondFrameRunsTheApplication) {
    // Created before the start, since the messages checked below are logged during the two loading
    // frames.
    LogRecorder log;
    StartFromPack();
    Game* game = mEngine->GetGame();
    EXPECT_TRUE(game->IsRunning());
    EXPECT_EQ(game->GetIdentifier(), 6699u);
    EXPECT_STREQ(game->GetFolder().GetText(), (mFolder + "/app/native/").c_str());
    std::vector<std::string> texts;
    for (const LogRecorder::Line& line : log.Lines()) {
        texts.push_back(line.text);
    }
    const std::vector<std::string> expected = {
        "No Loading Pack", "Loading " + mUrl, mUrl + " loaded",
        "Application Pack Path : " + mFolder + "/app/native/ (from " + mUrl + ")"};
    // Looks for the expected lines as an ordered subsequence: the position is never reset, so
    // other messages may lie between them but their order must hold. Once a line is missing, the
    // position stays at the end and the lines after it fail too.
    size_t at = 0;
    for (const std::string& text : expected) {
        while (at < texts.size() && texts[at] != text) {
            ++at;
        }
        EXPECT_LT(at, texts.size()) << text;
    }
    EXPECT_EQ(RunFrames(3), 3);
}

TEST_F(ClientEngineTest, UnloadingClosesTheApplicationsPacks) {
    StartFromPack();
    FileManager* files = Kernel::GetInstance()->GetFileManager();
    ASSERT_NE(files, nullptr);
    EXPECT_EQ(files->GetPakCount(), 1u);
    // This only files a request; the unload happens inside the next frame, which therefore answers
    // 0. The file manager belongs to the kernel and outlives the game, so the same pointer can
    // show the pack count dropping from 1 to 0.
    mEngine->RequestRestart();
    EXPECT_EQ(OVXClient_RunOneFrame(), 0);
    EXPECT_EQ(mEngine->GetGame(), nullptr);
    EXPECT_EQ(files->GetPakCount(), 0u);
    EXPECT_EQ(mEngine->GetState(), ClientEngine::kStateWaitingApplicationPack);
    EXPECT_EQ(OVXClient_RunOneFrame(), 0);  // the unload forgot the pack: nothing to run
}

// A sound device that journals its start and volumes.
std::vector<std::string> gSound;
// Writes to a global journal because the device is created through the maker and the test never
// holds a pointer to it.
class JournalSound : public SNDDevice {
public:
    bool Init() override {
        gSound.push_back("init");
        running = true;
        return true;
    }
    bool IsInitialized() const override { return running; }
    // std::to_string prints a float with six decimals, so 0.4 is recorded as "0.400000", the form
    // the expected journals use.
    void SetMasterVolume(float volume) override { gSound.push_back("master " + std::to_string(volume)); }
    void SetSoundVolume(float volume) override { gSound.push_back("sound " + std::to_string(volume)); }
    void SetMusicVolume(float volume) override { gSound.push_back("music " + std::to_string(volume)); }
    bool running = false;
};
class SoundMaker : public KernelServiceMaker {
public:
    // Hands a new device to the caller and keeps no pointer to it. The other services still come
    // from the base maker.
    SNDDevice* MakeSoundDevice() override { return MEM_NEW(kMemoryTagDebug0, JournalSound); }
};

TEST_F(ClientEngineTest, LoadingStartsTheSoundDeviceWithTheOptionsVolumes) {
    struct Case {
        i32 sound;
        i32 music;
        std::vector<std::string> journal;
    };
    // A level of 40 arrives at the device as 0.4 and a negative level as 0. With both levels at 0
    // the master volume alone is set, to 0, and no sound or music call follows.
    const Case cases[] = {
        {40, -5, {"init", "master 1.000000", "sound 0.400000", "music 0.000000"}},
        {0, 0, {"init", "master 0.000000"}},
    };
    SoundMaker maker;
    kernel_doubles::ScopedServiceMaker installed(&maker);
    for (const Case& c : cases) {
        // SetUp initialised the client before this maker was installed, so the client is taken
        // down and up again for each case. The levels must be set before the pack loads, as
        // loading is what passes them to the device.
        OVXClient_Shutdown();
        ASSERT_EQ(OVXClient_Init(mFolder.c_str()), 1);
        mEngine = OVXClient_GetEngine();
        mEngine->GetOptions()->SetSoundLevel(c.sound);
        mEngine->GetOptions()->SetMusicLevel(c.music);
        gSound.clear();
        StartFromPack();
        EXPECT_EQ(gSound, c.journal) << c.sound;
    }
    // Shuts down while the maker is still alive and installed; TearDown runs only after these
    // locals are destroyed.
    OVXClient_Shutdown();
}

TEST_F(ClientEngineTest, MissingPackStopsTheEngine) {
    LogRecorder log;
    // Only the pack goes; the loose game file stays on disk, and the engine must still end rather
    // than run from it.
    std::filesystem::remove(mPack);
    OVXClient_Start(nullptr, mUrl.c_str(), nullptr);
    EXPECT_EQ(OVXClient_RunOneFrame(), 0);
    EXPECT_EQ(OVXClient_RunOneFrame(), 0);
    EXPECT_EQ(OVXClient_RunOneFrame(), 0);
    EXPECT_TRUE(log.Contains(mUrl + " failed to load"));
    EXPECT_TRUE(OVXClient_HasEnded());
}

TEST_F(ClientEngineTest, ConnectionOptionSetsRequestLimitAndServerCheck) {
    IdleHTTP http;
    mEngine->GetNetworkManager()->SetHTTPConnectionManager(&http);
    StartFromPack();
    struct Case {
        i32 value;
        u16 requests;
        bool checkServer;
    };
    // The magnitude gives the request limit, held between 1 and 8, and a value above zero turns
    // the server check on. So -3 gives 3 requests without the check, 20 is cut to 8 with it, and 0
    // is raised to 1 without it.
    const Case cases[] = {{-3, 3, false}, {0, 1, false}, {20, 8, true}, {5, 5, true}, {-1, 1, false}};
    CacheManager* cache = mEngine->GetCacheManager();
    ASSERT_NE(cache, nullptr);
    for (const Case& c : cases) {
        // Options travel as unsigned values: -3 is passed as 4294967293 and has to be read back as
        // signed for the sign to count.
        mEngine->GetGame()->SetOption(Game::kOptionConnectionCount, static_cast<u32>(c.value), true);
        EXPECT_EQ(http.GetMaxRequests(), c.requests) << c.value;
        EXPECT_EQ(cache->GetCheckServer(), c.checkServer) << c.value;
    }
    mEngine->GetGame()->SetOption(14, 800, true);
    EXPECT_EQ(mEngine->GetOptions()->GetFullScreenWidth(), 800);
    // The network manager holds a pointer to the local http object, so the client must go down
    // before that object leaves scope.
    OVXClient_Shutdown();
    mEngine = nullptr;
}

TEST_F(ClientEngineTest, RemoteStartUpPackComesThroughTheCache) {
    FakeHTTP http;
    mEngine->GetNetworkManager()->SetHTTPConnectionManager(&http);
    const std::string url = "http://host.example/menu/Options.vdk";
    OVXClient_SetOptionsURL(url.c_str());
    // The first frame sends the single request and leaves the engine waiting. Frames answer 0
    // until the reply has been delivered and stored.
    EXPECT_EQ(OVXClient_RunOneFrame(), 0);
    ASSERT_EQ(mEngine->GetState(), ClientEngine::kStateWaitingStartUpPack);
    ASSERT_EQ(http.calls.size(), 1u);
    EXPECT_STREQ(http.calls[0].request.url.GetText(), url.c_str());
    // Nothing to run while the pack downloads.
    EXPECT_EQ(OVXClient_RunOneFrame(), 0);
    EXPECT_EQ(mEngine->GetState(), ClientEngine::kStateWaitingStartUpPack);

    const std::string bytes = TempDir::Read(mPack);
    ASSERT_FALSE(bytes.empty());
    const std::string header = "HTTP/1.0 200 OK\r\nContent-Length: " + std::to_string(bytes.size()) + "\r\n\r\n";
    // Answers request 0 with the complete pack that SetUp wrote, in one piece and with a matching
    // Content-Length. That is why the game found later has the identifier 6699.
    EXPECT_EQ(http.Deliver(0, bytes, static_cast<i32>(bytes.size()), true, header), 0);
    // The pack loads once the file manager has written it behind its header.
    LogRecorder log;
    // The write finishes at a time the test can't predict, so frames are run until the state
    // changes, with their answers ignored. The deadline keeps a stalled load from hanging the
    // test.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (mEngine->GetState() == ClientEngine::kStateWaitingStartUpPack &&
           std::chrono::steady_clock::now() < deadline) {
        OVXClient_RunOneFrame();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_EQ(mEngine->GetState(), ClientEngine::kStateRunningStartUp);
    ASSERT_NE(mEngine->GetGame(), nullptr);
    EXPECT_EQ(mEngine->GetGame()->GetIdentifier(), 6699u);
    EXPECT_TRUE(log.Contains(url + " loaded"));
    const std::string cached = mEngine->GetCacheManager()->GetLocalPath(String(url.c_str())).GetText();
    // rfind with position 0 can match only at the very start, which makes this a test that the
    // path begins with the cache folder.
    EXPECT_EQ(cached.rfind(mFolder + "/Cache/", 0), 0u) << cached;
    EXPECT_EQ(OVXClient_RunOneFrame(), 1);
    OVXClient_Shutdown();
    mEngine = nullptr;
}

TEST_F(ClientEngineTest, LocalOrNoEnvironmentRunsInTheLoadingFrame) {
    for (const char* environment : {"none", "LOCAL"}) {
        EXPECT_EQ(Kernel::GetInstance()->InstallPack(String(mUrl.c_str()), String(environment)), 1);
        OVXClient_RunOneFrame();  // restart (first time) or unload
        OVXClient_RunOneFrame();
        // On the second pass a game is already running, so a frame may be spent on unloading it,
        // and unloading forgets the pack. The pack is then installed again and must run in the
        // very next frame.
        if (mEngine->GetState() != ClientEngine::kStateRunning) {
            EXPECT_EQ(Kernel::GetInstance()->InstallPack(String(mUrl.c_str()), String(environment)), 1);
            EXPECT_EQ(OVXClient_RunOneFrame(), 1);
        }
        EXPECT_EQ(mEngine->GetState(), ClientEngine::kStateRunning) << environment;
        EXPECT_TRUE(mEngine->GetEnvironmentReference().IsEmpty());
    }
}

TEST_F(ClientEngineTest, OptionsScreenPublishesAndReadsBackVariables) {
    // The game exists before the start-up pack loads, with its current user.
    Game* game = Kernel::GetInstance()->GetGameFactory()->GetGame(String("Main"));
    ASSERT_NE(game, nullptr);
    ASSERT_NE(game->CreatePlayer(0), nullptr);
    const std::string cacheFolder = mFolder + "/OwnCache";
    std::filesystem::create_directories(cacheFolder);
    // Given as a file URL before the load; it is read back below as a plain path that keeps its
    // trailing slash.
    OVXClient_SetCacheFolder(("file://" + cacheFolder + "/").c_str());
    OVXClient_SetOptionsURL(mUrl.c_str());
    EXPECT_EQ(OVXClient_RunOneFrame(), 0);  // restart: waits for the start-up pack
    EXPECT_EQ(mEngine->GetState(), ClientEngine::kStateWaitingStartUpPack);
    EXPECT_EQ(OVXClient_RunOneFrame(), 1);
    ASSERT_EQ(mEngine->GetState(), ClientEngine::kStateRunningStartUp);
    ASSERT_EQ(mEngine->GetGame(), game);

    GamePlayer* user = Game::GetCurrentPlayer(game);
    ASSERT_NE(user, nullptr);
    struct Expect {
        const char* name;
        u8 type;
    };
    const Expect published[] = {
        {"OVXOption.OS", AIVariable::kTypeString},
        {"OVXOption.Language", AIVariable::kTypeString},
        {"OVXOption.Mode", AIVariable::kTypeString},
        {"OVXOption.Engine", AIVariable::kTypeString},
        {"OVXOption.FailSafeForced", AIVariable::kTypeBoolean},
        {"OVXOption.AALevel", AIVariable::kTypeNumber},
        {"OVXOption.SoundLevel", AIVariable::kTypeNumber},
        {"OVXOption.Message_QuitOnOK", AIVariable::kTypeBoolean},
        {"OVXOption.Message_ClearCacheNow", AIVariable::kTypeBoolean},
    };
    for (const Expect& e : published) {
        AIVariable* variable = user->FindEnvironmentVariable(String(e.name));
        ASSERT_NE(variable, nullptr) << e.name;
        EXPECT_EQ(variable->type, e.type) << e.name;
    }
    EXPECT_STREQ(user->FindEnvironmentVariable(String("OVXOption.Mode"))->GetString(), "options");
    EXPECT_STREQ(user->FindEnvironmentVariable(String("OVXOption.Engine"))->GetString(), "2.2.0.0");

    // The cache folder override of the host took effect with the load.
    EXPECT_STREQ(mEngine->GetCacheManager()->GetCacheFolder().GetText(), (cacheFolder + "/").c_str());
    // Puts a file into the overriding folder, so its removal shows that clearing works there. The
    // message variable acts as a one-shot request: the frame that carries it out sets it back to
    // false.
    const std::string cached = mDir.Write("OwnCache/0123456789abcdef1", "VDC2 stale");
    user->FindEnvironmentVariable(String("OVXOption.Message_ClearCacheNow"))->SetBoolean(true);
    EXPECT_EQ(OVXClient_RunOneFrame(), 1);
    EXPECT_FALSE(std::filesystem::exists(cached));
    EXPECT_FALSE(user->FindEnvironmentVariable(String("OVXOption.Message_ClearCacheNow"))->GetBoolean());

    // A changed variable alone leaves the options untouched. Only the frame that finds
    // Message_QuitOnOK set copies the 40 across, then resets the flag.
    user->FindEnvironmentVariable(String("OVXOption.SoundLevel"))->SetNumber(40.0f);
    EXPECT_EQ(OVXClient_RunOneFrame(), 1);
    EXPECT_NE(mEngine->GetOptions()->GetSoundLevel(), 40);  // not asked yet
    user->FindEnvironmentVariable(String("OVXOption.Message_QuitOnOK"))->SetBoolean(true);
    EXPECT_EQ(OVXClient_RunOneFrame(), 1);
    EXPECT_EQ(mEngine->GetOptions()->GetSoundLevel(), 40);
    EXPECT_FALSE(user->FindEnvironmentVariable(String("OVXOption.Message_QuitOnOK"))->GetBoolean());
    game->Release();
}

TEST_F(ClientEngineTest, ExitBeforeTheFirstFrameEndsTheLoop) {
    Platform::Event exit;
    exit.domain = Platform::kDomainNavigator;
    exit.code = Platform::kNavigatorExit;
    // Queued before the start, so the first frame already finds the exit event and the game never
    // gets a frame that answers 1.
    ASSERT_TRUE(Platform::PostEvent(exit));
    OVXClient_Start(nullptr, mUrl.c_str(), nullptr);
    EXPECT_EQ(OVXClient_RunOneFrame(), 0);
    EXPECT_EQ(RunFrames(10), 0);
    EXPECT_TRUE(OVXClient_HasEnded());
}

TEST_F(ClientEngineTest, SignalEndsTheLoopWhileInactive) {
    // Without these handlers the default action of SIGTERM would kill the whole test process.
    ASSERT_TRUE(Platform::InstallExitSignalHandlers());
    StartFromPack();
    Platform::Event state;
    state.domain = Platform::kDomainNavigator;
    state.code = Platform::kNavigatorWindowState;
    state.value = Platform::kWindowThumbnail;
    ASSERT_TRUE(Platform::PostEvent(state));
    EXPECT_EQ(OVXClient_RunOneFrame(), 1);
    EXPECT_TRUE(mEngine->GetGame()->IsPaused());
    // The next frame's pump blocks until the signal arrives.
    std::thread raiser([] {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        // Has to come from a second thread, as the main one is blocked in the pump by then. The
        // delay gives it time to get there.
        kill(getpid(), SIGTERM);
    });
    const auto start = std::chrono::steady_clock::now();
    const int frames = RunFrames(10);
    // Joined before the checks, because destroying a thread that is still joinable terminates the
    // program.
    raiser.join();
    EXPECT_LT(frames, 10);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
    EXPECT_TRUE(OVXClient_HasEnded());
}

}  // namespace
