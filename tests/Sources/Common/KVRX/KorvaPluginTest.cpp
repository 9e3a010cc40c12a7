// The game's native plug-in: registration before main, its packages and
// table, the contents folder, engine events and debug output.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Common/KVRX/KorvaPlugin.h"
#include "Common/pEngine/Core/DebugPrint.h"
#include "Common/pEngine/Core/PluginPackage.h"
#include "Common/pEngine/Game/GameContext.h"
#include "Common/pEngine/Game/GameEngine.h"
#include "EngineCore/HighLevel/AI/ScriptAPITable.h"
#include "EngineCore/HighLevel/Game/Game.h"
#include "EngineCore/OVXX/OVXXRegistry.h"
#include "Sources/support/StandInModels.h"
#include "support/LogRecorder.h"
#include "Sources/support/RecordingSocialDriver.h"
#include "support/PluginEngineFixture.h"

using ScriptAPI::Slot;

static_assert(static_cast<u32>(EngineEvent::GameStarted) == Game::kEventGameStarted);
static_assert(static_cast<u32>(EngineEvent::GameStopping) == Game::kEventGameStopping);
static_assert(static_cast<u32>(EngineEvent::FrameBegin) == Game::kEventFrameBegin);
static_assert(static_cast<u32>(EngineEvent::FrameEnd) == Game::kEventFrameEnd);
static_assert(static_cast<u32>(EngineEvent::RenderBegin) == Game::kEventRenderBegin);
static_assert(static_cast<u32>(EngineEvent::RenderEnd) == Game::kEventRenderEnd);
static_assert(static_cast<u32>(EngineEvent::Paused) == Game::kEventGamePaused);
static_assert(static_cast<u32>(EngineEvent::Resumed) == Game::kEventGameResumed);

namespace {

std::vector<std::string>& Journal() {
    static std::vector<std::string> journal;
    return journal;
}

class RecordingEngine : public GameEngine {
public:
    RecordingEngine() { Journal().push_back("new"); }
    ~RecordingEngine() override { Journal().push_back("delete"); }
    pEngine::Result Initialize() override { return Note("Initialize"); }
    pEngine::Result Update() override { return Note("Update"); }
    pEngine::Result Render() override { return Note("Render"); }
    pEngine::Result Finalize() override { return Note("Finalize"); }
    const u32* GetVersionNumbers(u32& count) const override {
        count = 0;
        return nullptr;
    }
    std::unique_ptr<GameContext> CreateGameContext() override { return nullptr; }

private:
    static pEngine::Result Note(const char* call) {
        Journal().push_back(call);
        return pEngine::M_OK;
    }
};

std::unique_ptr<GameEngine> MakeRecordingEngine() {
    return std::make_unique<RecordingEngine>();
}

// The recording engine is made at each game start while the scope lives;
// at its end the game stops and the previous factory comes back.
class RecordingEngineScope {
public:
    RecordingEngineScope() : mPrevious(KorvaPlugin::SetEngineFactory(&MakeRecordingEngine)) { Journal().clear(); }
    ~RecordingEngineScope() {
        KorvaPlugin::GetInstance().OnEngineEvent(Game::kEventGameStopping, 0, 0);
        KorvaPlugin::SetEngineFactory(mPrevious);
        Journal().clear();
    }

private:
    KorvaPlugin::EngineFactory mPrevious;
};

// Puts the plug-in's contents folder back as it was.
class ContentsFolderScope {
public:
    ContentsFolderScope() : mSaved(KorvaPlugin::GetInstance().GetContentsDirectory()) {}
    ~ContentsFolderScope() { KorvaPlugin::GetInstance().SetContentsDirectory(mSaved.c_str()); }

private:
    std::string mSaved;
};

int Warnings(const LogRecorder& log) {
    int count = 0;
    for (const LogRecorder::Line& line : log.Lines()) {
        count += line.level == LogRecorder::kWarning ? 1 : 0;
    }
    return count;
}

i32 NoResults(i32, const OVXX::AIVariable*, OVXX::AIVariable*) {
    return 0;
}

}  // namespace

TEST(KorvaPlugin, IsRegisteredBeforeMainWithItsTableAndPackages) {
    KorvaPlugin& plugin = KorvaPlugin::GetInstance();
    ASSERT_GE(OVXXPluginRegistry::GetCount(), 1u);
    EXPECT_EQ(OVXXPluginRegistry::GetPlugin(0), &plugin);
    EXPECT_STREQ(OVXXPluginRegistry::GetIdentifier(0), "com.pelto.korva");
    EXPECT_EQ(plugin.GetSDKVersion(), Game::kSDKVersion);

    // The table lives inside the plug-in and is the published one.
    const auto* table = reinterpret_cast<const char*>(plugin.GetEngineAPI());
    const auto* object = reinterpret_cast<const char*>(&plugin);
    EXPECT_TRUE(table >= object && table < object + sizeof(KorvaPlugin));
    EXPECT_EQ(plugin.GetEngineAPI(), PluginAPITable::GetPublished());

    const char* const names[] = {"peltoLog",    "peltoContent",      "peltoSystem", "peltoResource", "peltoHud",
                                 "korvaOptim",  "peltoEventManager", "korvaGame",   "peltoTools",    "korvaConstants",
                                 "peltoInput",  "peltoKinect",       "korvaPath",   "peltoUser",     "korvaPowerBolt",
                                 "peltoSocial", "peltoBusiness",     "peltoSave",   "peltoFacebook", "PeltoShop"};
    ASSERT_EQ(plugin.GetPackageCount(), std::size(names));
    for (u32 i = 0; i < std::size(names); ++i) {
        const ScriptPackage* package = plugin.GetPackageAt(i);
        ASSERT_NE(package, nullptr) << i;
        EXPECT_STREQ(package->GetName(), names[i]) << i;
    }
    EXPECT_EQ(plugin.GetPackageAt(20), nullptr);
    EXPECT_EQ(plugin.GetPackageAt(UINT32_MAX), nullptr);
}

TEST(KorvaPlugin, PackagesCountTheirEntriesBeforeTheNamelessOne) {
    static constexpr ScriptPackageFunction kThree[] = {{"a", &NoResults, "", "", "", 0},
                                                       {"b", &NoResults, "nB", "", "", 0},
                                                       {"c", &NoResults, "", "sName", "", 0},
                                                       {nullptr, nullptr, nullptr, nullptr, nullptr, 0}};
    static constexpr ScriptPackageConstant kOne[] = {{"kValue", OVXX::AIVariable::MakeNumber(2.5f), "", 0},
                                                     {nullptr, OVXX::AIVariable::MakeNumber(0.0f), nullptr, 0}};
    const pEngine::PluginPackage full("full", kThree, kOne);
    EXPECT_STREQ(full.GetName(), "full");
    EXPECT_EQ(full.GetFunctionCount(), 3u);
    EXPECT_STREQ(full.GetFunctionAt(2)->name, "c");
    EXPECT_STREQ(full.GetFunctionAt(2)->arguments, "sName");
    ASSERT_EQ(full.GetConstantCount(), 1u);
    const ScriptPackageConstant* constant = full.GetConstantAt(0);
    EXPECT_EQ(constant->value.type, OVXX::AIVariable::kTypeNumber);
    EXPECT_EQ(constant->value.GetNumber(), 2.5f);
    EXPECT_STREQ(constant->description, "");

    const pEngine::PluginPackage empty("empty");
    EXPECT_EQ(empty.GetFunctionCount(), 0u);
    EXPECT_EQ(empty.GetConstantCount(), 0u);
}

TEST(KorvaPlugin, KeepsItsContentsFolderUpToTheFieldSize) {
    ContentsFolderScope restore;
    KorvaPlugin& plugin = KorvaPlugin::GetInstance();
    struct Case {
        const char* name;
        std::string path;
        bool null;
        std::string kept;
        int warnings;
    };
    const std::string longPath(1100, 'a');
    const Case cases[] = {
        {"plain", "Plugins/com.pelto.korva/Contents", false, "Plugins/com.pelto.korva/Contents", 0},
        {"fits", std::string(1023, 'b'), false, std::string(1023, 'b'), 0},
        {"one over", std::string(1024, 'c'), false, std::string(1023, 'c'), 1},
        {"long", longPath, false, longPath.substr(0, 1023), 1},
        {"null", "", true, "", 0},
    };
    for (const Case& c : cases) {
        plugin.SetContentsDirectory("previous");
        LogRecorder log;
        plugin.SetContentsDirectory(c.null ? nullptr : c.path.c_str());
        EXPECT_EQ(std::string(plugin.GetContentsDirectory()), c.kept) << c.name;
        EXPECT_EQ(static_cast<int>(log.Lines().size()), c.warnings) << c.name;
        EXPECT_EQ(Warnings(log), c.warnings) << c.name;
    }
}

TEST(KorvaPlugin, EngineEventsDriveTheGameEngine) {
    ScopedSocialDriverFactory social(ScopedSocialDriverFactory::kRecording);
    const u32 started = Game::kEventGameStarted;
    const u32 stopping = Game::kEventGameStopping;
    const u32 frame = Game::kEventFrameBegin;
    const u32 render = Game::kEventRenderEnd;
    struct Case {
        const char* name;
        std::vector<u32> events;
        std::vector<std::string> journal;
        bool running;
        int warnings;
    };
    const std::vector<std::string> start = {"new", "Initialize"};
    const std::vector<std::string> startStop = {"new", "Initialize", "Finalize", "delete"};
    const Case cases[] = {
        {"start", {started}, start, true, 0},
        {"frames", {started, frame, frame}, {"new", "Initialize", "Update", "Update"}, true, 0},
        {"render", {started, render}, {"new", "Initialize", "Render"}, true, 0},
        {"stop", {started, stopping}, startStop, false, 0},
        {"ignored",
         {started, Game::kEventFrameEnd, Game::kEventRenderBegin, Game::kEventGamePaused, Game::kEventGameResumed, 0u,
          0xDEADBEEFu},
         start,
         true,
         0},
        {"stop before any start", {stopping}, {}, false, 0},
        {"stop twice", {started, stopping, stopping}, startStop, false, 0},
        {"frame and render without an engine", {frame, render}, {}, false, 0},
        {"start while running",
         {started, started},
         {"new", "Initialize", "Finalize", "delete", "new", "Initialize"},
         true,
         1},
    };
    KorvaPlugin& plugin = KorvaPlugin::GetInstance();
    for (const Case& c : cases) {
        RecordingEngineScope engine;
        LogRecorder log;
        for (const u32 event : c.events) {
            plugin.OnEngineEvent(event, 0, 0);
        }
        EXPECT_EQ(Journal(), c.journal) << c.name;
        EXPECT_EQ(GameEngine::GetInstance() != nullptr, c.running) << c.name;
        EXPECT_EQ(plugin.GetEngine(), GameEngine::GetInstance()) << c.name;
        EXPECT_EQ(Warnings(log), c.warnings) << c.name;
    }

    // Without a factory a game start makes no engine.
    const KorvaPlugin::EngineFactory previous = KorvaPlugin::SetEngineFactory(nullptr);
    plugin.OnEngineEvent(started, 0, 0);
    EXPECT_EQ(plugin.GetEngine(), nullptr);
    EXPECT_EQ(GameEngine::GetInstance(), nullptr);
    KorvaPlugin::SetEngineFactory(previous);
}

TEST(KorvaPlugin, RegistersWithTheGameAndGetsTheEngineFunctions) {
    ScopedSocialDriverFactory social(ScopedSocialDriverFactory::kRecording);
    ContentsFolderScope restore;
    PluginEngineFixture engine;
    Game* game = engine.Host().GetGame();
    ASSERT_TRUE(game->RegisterNativePlugins());
    const LogRecorder& log = engine.Host().GetLog();
    EXPECT_TRUE(log.Contains("Found 1 statically linked native plugin"));
    EXPECT_TRUE(log.Contains("Registered statically linked native plugin 0 (com.pelto.korva)"));
    const std::string contents = KorvaPlugin::GetInstance().GetContentsDirectory();
    EXPECT_EQ(contents, game->GetNativePluginFolder().GetText() + std::string("com.pelto.korva/Contents"));

    ScriptAPITable functions;
    ASSERT_TRUE(ScriptAPIRegistry::RegisterEngineFunctions(functions));
    ASSERT_NE(functions.GetFunction(Slot::user_sendEvent), nullptr);
    EXPECT_EQ(engine.Table().GetFunctionAt(1384), functions.GetFunction(Slot::user_sendEvent));
    EXPECT_EQ(engine.Table().GetFunctionAt(751), functions.GetFunction(Slot::microphone_setRate));

    // The game's events reach the plug-in.
    RecordingEngineScope recording;
    game->BroadcastEngineEvent(Game::kEventGameStarted);
    game->BroadcastEngineEvent(Game::kEventFrameBegin);
    game->BroadcastEngineEvent(Game::kEventGameStopping);
    EXPECT_EQ(Journal(), (std::vector<std::string>{"new", "Initialize", "Update", "Finalize", "delete"}));
}

TEST(KorvaPlugin, DebugPrintSendsTheDebugConsoleItsFirst255Characters) {
    PluginEngineFixture engine;
    ASSERT_TRUE(engine.Install(KorvaPlugin::GetInstance()));
    stand_in::Reset();
    ScriptTestHost& host = engine.Host();
    ASSERT_NE(host.Attach(host.AddUser(0), stand_in::kDebugConsole), nullptr);
    std::string text;
    for (int i = 0; i < 300; ++i) {
        text += static_cast<char>('a' + i % 26);
    }
    {
        ScriptTestHost::Scope scope(host);
        pEngine::DebugPrint(12, "%s", text.c_str());
    }
    EXPECT_TRUE(stand_in::Calls().empty());
    host.RunFrames(1);
    EXPECT_EQ(stand_in::Calls(),
              std::vector<std::string>{"DebugConsoleAI.onPrintPluginDebug(n:12,s:" + text.substr(0, 255) + ")"});
}
