/*
 * Calls the client's C-style interface and checks the effect on the engine objects behind it:
 * options, pixel maps, HUD trees, message queue, sound device and kernel. The interface works on
 * one global engine, so a test creates it with Init and the fixture shuts it down afterwards.
 * Tests that need a game load it from a file written to the temporary folder, attach it to the
 * game manager, and detach and release it before the engine goes. Recording doubles and log or
 * stderr capture show what can't be read back from the engine.
 */
#include "ClientCore/Engine/OVXClient.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "ClientCore/Engine/ClientEngine.h"
#include "ClientCore/Engine/ClientOptions.h"
#include "ClientCore/Network/GameManager.h"
#include "EngineCore/HighLevel/AI/AIMessageQueue.h"
#include "EngineCore/HighLevel/Game/Game.h"
#include "EngineCore/HighLevel/Game/GameFactory.h"
#include "EngineCore/HighLevel/Game/GamePlayer.h"
#include "EngineCore/HighLevel/HUD/HUDElement.h"
#include "EngineCore/HighLevel/HUD/HUDTree.h"
#include "EngineCore/Kernel/Kernel.h"
#include "EngineCore/Kernel/ResourceFactory.h"
#include "EngineCore/LowLevel/Core/Base/Convert.h"
#include "EngineCore/LowLevel/Graphics/GFXPixelMap.h"
#include "EngineCore/LowLevel/Sound/SNDDevice.h"
#include "EngineCore/Startup/KernelServiceMaker.h"
#include "support/GameFixtures.h"
#include "support/KernelDoubles.h"
#include "support/LogRecorder.h"
#include "support/PackWriter.h"
#include "support/TempDir.h"

namespace {

// Init is left to the test bodies rather than a SetUp, because some tests must act before an
// engine exists: one checks the calls without an engine, another installs its service maker first.
// TearDown also runs after tests that have already shut down, so OVXClient_Shutdown has to accept
// a second call.
class OVXClientTest : public ::testing::Test {
protected:
    void TearDown() override { OVXClient_Shutdown(); }
    void Init() { ASSERT_EQ(OVXClient_Init(mDir.Path().string().c_str()), 1); }
    ClientEngine* Engine() { return OVXClient_GetEngine(); }
    ClientOptions* Options() { return Engine()->GetOptions(); }
    // The game "Main" from its file in the root folder (a reference the
    // caller releases), or null.
    Game* LoadMainGame() {
        // Needs Init first, since the game factory comes from the kernel. The name "Main" is
        // resolved to Games/Main.gam under the folder that was given to Init, so the file must be
        // written before the factory is asked.
        const std::string root = mDir.Path().string();
        std::filesystem::create_directories(root + "/Games");
        if (!WriteBytesToFile(root + "/Games/Main.gam", game_fixtures::GameFileBytes(6699))) {
            return nullptr;
        }
        return Kernel::GetInstance()->GetGameFactory()->GetGame(String("Main"));
    }

    TempDir mDir;
};

// Every function with a result, and a few without, on no engine.
void ExpectNeutral() {
    // Pointers come back null, numbers 0 and flags false. The calls without a result are here only
    // to show that they return normally with no engine.
    EXPECT_EQ(OVXClient_GetEngine(), nullptr);
    EXPECT_EQ(OVXClient_RunOneFrame(), 0);
    EXPECT_EQ(OVXClient_SetInputViewport(nullptr, 0, 0, 10, 10), 0);
    EXPECT_FALSE(OVXClient_IsFullScreen());
    EXPECT_EQ(OVXClient_GetScreenOrientation(), 0);
    EXPECT_FALSE(OVXClient_IsMultiTouchEnabled());
    int function = 0;
    EXPECT_EQ(OVXClient_RegisterClientFunction("f", &function), 0);
    EXPECT_EQ(OVXClient_RegisterRemoteHandler(
                  "a", "b", [](u8, const OVXX::AIVariable*, void*) {}, nullptr),
              0);
    const char* texts[] = {"x"};
    EXPECT_EQ(OVXClient_QueueRemoteCall("call", 1, texts), 0);
    EXPECT_EQ(OVXClient_SetConnectionCallback([](void*, i32 value) { return value; }, nullptr), nullptr);
    EXPECT_EQ(OVXClient_HandleGraphicContextLoss(), 0);
    EXPECT_FALSE(OVXClient_HasEnded());
    EXPECT_FALSE(OVXClient_IsKeepScreenOn());
    // The neutral text is an empty string, not null: EXPECT_STREQ fails on a null pointer, so
    // hosts can use the result without a check.
    EXPECT_STREQ(OVXClient_GetFocusedEditText(), "");
    EXPECT_FALSE(OVXClient_IsTextInputActive());
    EXPECT_EQ(OVXClient_GetPixelMap("map"), nullptr);
    EXPECT_EQ(OVXClient_GetPixelMap(nullptr), nullptr);
    EXPECT_EQ(OVXClient_LockPixelMap(nullptr), 0);
    EXPECT_EQ(OVXClient_SetPixelMapPixel(nullptr, 1, 2, 3, 4, 5, 6), nullptr);
    OVXClient_UnlockPixelMap(nullptr);
    OVXClient_SetPixelMapPixels(nullptr, nullptr);
    OVXClient_SetFocusedEditText("x");
    OVXClient_ClearEditFocus();
    OVXClient_DisableSound();
    OVXClient_SetCacheFolder(nullptr);
    EXPECT_EQ(OVXClient_SendEvent("M", "onX", 0, nullptr), 0);
    EXPECT_EQ(OVXClient_FlushEvents(), 0);
    OVXClient_Start(nullptr, "file:///x/a.vdk", nullptr);
    OVXClient_SetOption(10, 1.0f);
    OVXClient_SetOptionByFlag(1, 5);
    OVXClient_OnMouseMove(0.0f, 0.0f);
    OVXClient_OnMouseButtonDown();
    const OVXTouch touches[5] = {};
    OVXClient_OnTouchesChange(touches);
    OVXClient_SetPaused(true);
    OVXClient_StopMovie();
    OVXClient_Stop();
    OVXClient_Shutdown();
}

TEST_F(OVXClientTest, NeutralValuesBeforeInitAndAfterShutdown) {
    ExpectNeutral();
    Init();
    EXPECT_NE(OVXClient_GetEngine(), nullptr);
    OVXClient_Shutdown();
    // The same expectations hold a second time, so a shutdown must leave nothing of the old engine
    // reachable through the interface.
    ExpectNeutral();
}

TEST_F(OVXClientTest, SetOptionConvertsByOption) {
    Init();
    // Options are stored as 32 raw bits, and the option number decides how the float is turned
    // into them. Option 10 is a signed integer: -2.7 is cut towards zero to -2, and 1e20 is held
    // at the largest value, 0x7FFFFFFF. Option 5 is unsigned: 3.9 becomes 3 and -1 becomes 0.
    // Option 24 keeps the float's own bit pattern.
    struct Case {
        u32 option;
        float value;
        u32 bits;
    };
    float half = 0.5f;
    u32 halfBits = 0;
    // Copying the bytes gives the pattern of 0.5 without a numeric conversion; a cast to u32 would
    // give 0.
    std::memcpy(&halfBits, &half, sizeof(halfBits));
    const Case cases[] = {
        {10, -2.7f, static_cast<u32>(-2)}, {24, 0.5f, halfBits}, {5, 3.9f, 3u}, {5, -1.0f, 0u},
        {10, 1e20f, 0x7FFFFFFFu},
    };
    for (const Case& c : cases) {
        OVXClient_SetOption(c.option, c.value);
        u32 bits = 0;
        ASSERT_TRUE(Options()->GetOption(c.option, &bits)) << c.option;
        EXPECT_EQ(bits, c.bits) << c.option << " " << c.value;
    }
    // This variant selects by flag and takes an integer; flag 4 ends up as the window width.
    OVXClient_SetOptionByFlag(4, 640);
    EXPECT_EQ(Options()->GetWindowWidth(), 640);
}

// Records what the client does to a pixel map.
class RecordingPixelMap : public GFXPixelMap {
public:
    // Has the signature RegisterClass expects, so the resource factory can build this class in
    // place of the real pixel map.
    static Resource* Create() { return MEM_NEW(kMemoryTagDebug0, RecordingPixelMap); }
    void Release() override { DropReference(); }
    bool Load() override { return true; }
    bool Reload() override { return true; }
    bool Save() override { return true; }
    i32 Lock() override {
        calls.push_back("lock");
        // The client's lock call is expected to hand this result on to the host.
        return 1;
    }
    void Unlock(bool upload) override { calls.push_back(upload ? "unlock upload" : "unlock"); }
    void SetPixel(u16 x, u16 y, u32 colour) override {
        // The longest text, with both coordinates at 65535 and eight hex digits, has 26
        // characters, so 40 bytes are enough.
        char text[40];
        std::snprintf(text, sizeof(text), "pixel %u %u %08x", x, y, colour);
        calls.push_back(text);
    }
    void SetPixels(const void* pixels) override {
        // Reads the pixel data as a C string, so callers of this double must pass terminated text
        // such as "rgba".
        calls.push_back(std::string("pixels ") + static_cast<const char*>(pixels));
    }
    std::vector<std::string> calls;
};

TEST_F(OVXClientTest, PixelMapsByNameWithDirectAccess) {
    Init();
    // Must come before NewResource, as the cast to RecordingPixelMap further down relies on the
    // factory having made this class. The registration is static and not tied to this engine, so
    // the test takes it back at its end.
    ResourceFactory::RegisterClass(GFXPixelMap::kResourceType, &RecordingPixelMap::Create);
    ResourceFactory* factory = Kernel::GetInstance()->GetResourceFactory();
    ASSERT_NE(factory, nullptr);
    Resource* made = factory->NewResource(GFXPixelMap::kResourceType, String("ui/map"));
    ASSERT_NE(made, nullptr);
    // The lookup only finds existing resources: an unknown or empty name gives null and creates
    // nothing.
    EXPECT_EQ(OVXClient_GetPixelMap("ui/other"), nullptr);
    EXPECT_EQ(OVXClient_GetPixelMap(""), nullptr);
    GFXPixelMap* map = OVXClient_GetPixelMap("ui/map");
    ASSERT_EQ(map, made);
    // One reference dates from NewResource and one was added by the lookup. Both are given back
    // below, through map and through made.
    EXPECT_EQ(map->GetRefCount(), 2);  // the host holds a reference

    EXPECT_EQ(OVXClient_LockPixelMap(map), 1);
    // The four components are packed with the first in the highest byte, so 0x11, 0x22, 0x33, 0x44
    // arrive as 0x11223344. The map itself is returned on success, null without one.
    EXPECT_EQ(OVXClient_SetPixelMapPixel(map, 1, 2, 0x11, 0x22, 0x33, 0x44), map);
    OVXClient_SetPixelMapPixels(map, "rgba");
    OVXClient_UnlockPixelMap(map);
    const std::vector<std::string> expected = {"lock", "pixel 1 2 11223344", "pixels rgba", "unlock upload"};
    EXPECT_EQ(static_cast<RecordingPixelMap*>(map)->calls, expected);
    map->Release();
    // Taken out of the factory before the last reference goes, so the name can't lead to a map
    // that no longer exists.
    factory->UnregisterResource(made);
    made->Release();
    ResourceFactory::RegisterClass(GFXPixelMap::kResourceType, nullptr);
}

// Three users cover the choice of edit box: a remote one with a focused edit box, a local one with
// a focused edit box, and a local one with a focused button. Only the second may be read, changed
// or cleared through the interface.
TEST_F(OVXClientTest, FocusedEditBoxesOfLocalUsers) {
    Init();
    Game* game = LoadMainGame();
    ASSERT_NE(game, nullptr);
    EXPECT_STREQ(OVXClient_GetFocusedEditText(), "");  // no game attached yet
    // Attaching starts the game afresh: users come after.
    Engine()->GetGameManager()->AttachGame(game, String(""));
    GamePlayer* remote = game->CreatePlayer(1);
    GamePlayer* local = game->CreatePlayer(2);
    GamePlayer* other = game->CreatePlayer(3);
    ASSERT_TRUE(remote != nullptr && local != nullptr && other != nullptr);
    // The remote user is created first, so a search that ignored this flag would meet its box
    // before the local one and return "remote".
    remote->flags |= GamePlayer::kFlagRemote;
    HUDTree trees[3];
    HUDElement* remoteBox = trees[0].CreateComponent(HUDElement::kTypeEdit, nullptr);
    HUDElement* localBox = trees[1].CreateComponent(HUDElement::kTypeEdit, nullptr);
    HUDElement* button = trees[2].CreateComponent(HUDElement::kTypeButton, nullptr);
    ASSERT_TRUE(remoteBox != nullptr && localBox != nullptr && button != nullptr);
    remoteBox->SetText(String("remote"));
    localBox->SetText(String("abc"));
    button->SetText(String("button"));
    // The test's trees stand in for the users' own.
    for (GamePlayer* user : {remote, local, other}) {
        // The users' own trees are released before the pointers are overwritten, as nothing would
        // refer to them afterwards.
        user->ReleaseHUDTree();
    }
    remote->hudTree = &trees[0];
    local->hudTree = &trees[1];
    other->hudTree = &trees[2];
    EXPECT_TRUE(trees[0].SetFocus(remoteBox));
    EXPECT_TRUE(trees[1].SetFocus(localBox));
    EXPECT_TRUE(trees[2].SetFocus(button));  // focused, but not an edit box

    EXPECT_STREQ(OVXClient_GetFocusedEditText(), "abc");
    EXPECT_FALSE(OVXClient_IsTextInputActive());  // option 13 is off
    game->SetOption(Game::kOptionTextInput, 1, false);
    // Text input needs both the game option and a focused local edit box. Further down the option
    // is still on, but the answer is false again once the focus is cleared.
    EXPECT_TRUE(OVXClient_IsTextInputActive());

    OVXClient_SetFocusedEditText("typed");
    EXPECT_STREQ(localBox->GetText().GetText(), "typed");
    EXPECT_STREQ(remoteBox->GetText().GetText(), "remote");
    EXPECT_STREQ(button->GetText().GetText(), "button");

    OVXClient_ClearEditFocus();
    // Only the local edit box loses its focus; the remote box and the local button keep theirs.
    EXPECT_EQ(trees[1].GetFocusedElement(), nullptr);
    EXPECT_EQ(trees[0].GetFocusedElement(), remoteBox);
    EXPECT_EQ(trees[2].GetFocusedElement(), button);
    EXPECT_STREQ(OVXClient_GetFocusedEditText(), "");
    EXPECT_FALSE(OVXClient_IsTextInputActive());

    for (GamePlayer* user : {remote, local, other}) {
        // The trees are local variables of this test, so the users must let go of them before the
        // game is released and could try to free them.
        user->hudTree = nullptr;
    }
    // Detaching comes before the release, so the game manager no longer refers to the game when
    // the test drops its own reference.
    Engine()->GetGameManager()->AttachGame(nullptr, String(""));
    game->Release();
}

// What the game's message filter saw: kind, user id and handler name.
std::vector<std::string> gFiltered;
i32 RecordMessage(AIMessageQueue* queue, void*) {
    // The filter is called with the message still in the queue, so it is read in place at the read
    // position. Byte 2 is the kind, the user id starts at 3, the length of the model name at 7 and
    // the name at 11, with the numbers in little-endian order.
    const u8* message = queue->GetMainQueue().GetData() + queue->GetReadPosition();
    const u32 nameLength = ReadU32LE(message + 7);
    const char* model = reinterpret_cast<const char*>(message + 11);
    // Skips the model name, its terminator and five more bytes. For "Menu", with length 4, the
    // handler name starts at 11 + 4 + 1 + 1 + 4 = 21.
    const char* handler = reinterpret_cast<const char*>(message + 11 + nameLength + 1 + 1 + 4);
    gFiltered.push_back(std::to_string(message[2]) + " " + std::to_string(ReadU32LE(message + 3)) + " " + model + "." +
                        handler);
    return 0;
}

TEST_F(OVXClientTest, EventsReachTheCurrentUsersQueueOnFlush) {
    Init();
    Game* game = LoadMainGame();
    ASSERT_NE(game, nullptr);
    ASSERT_NE(game->GetAIMessageQueue(), nullptr);
    EXPECT_EQ(OVXClient_SendEvent("Menu", "onOpen", 0, nullptr), 0);  // no game attached
    Engine()->GetGameManager()->AttachGame(game, String(""));
    // Set after attaching, whose start resets it to 0.
    game->SetCurrentUserId(4);

    gFiltered.clear();
    game->GetAIMessageQueue()->SetMessageFilterCallback(&RecordMessage, nullptr);
    // The type tells which member of the value is valid: 1 goes with number, 2 with text.
    OVXEventArgument arguments[2];
    arguments[0].type = 1;
    arguments[0].value.number = 2.0f;
    arguments[1].type = 2;
    arguments[1].value.text = "level";
    EXPECT_EQ(OVXClient_SendEvent("Menu", "onOpen", 2, arguments), 1);
    EXPECT_EQ(OVXClient_SendEvent("Game/Player", "onScore", 0, nullptr), 1);
    // An event without a model name is refused and must not show up in the flushed messages
    // either.
    EXPECT_EQ(OVXClient_SendEvent(nullptr, "onScore", 0, nullptr), 0);
    EXPECT_TRUE(gFiltered.empty());  // queued, not delivered

    EXPECT_EQ(OVXClient_FlushEvents(), 1);
    // Each entry is the kind byte 17, the user id 4 set above, then model and handler. The order
    // is that of the sends, and the refused events are missing.
    const std::vector<std::string> expected = {"17 4 Menu.onOpen", "17 4 Game/Player.onScore"};
    EXPECT_EQ(gFiltered, expected);
    // Both posted buffers must be empty after a flush, or an event could be delivered again by a
    // later one.
    EXPECT_EQ(Engine()->GetGameManager()->GetPostedBuffer(0).GetSize(), 0u);
    EXPECT_EQ(Engine()->GetGameManager()->GetPostedBuffer(1).GetSize(), 0u);
    // The flush must not leave the game behind as the kernel's current one.
    EXPECT_EQ(Kernel::GetInstance()->GetCurrentGame(), nullptr);
    EXPECT_EQ(game->GetAIMessageQueue()->GetMainQueue().GetSize(), 0u);

    game->GetAIMessageQueue()->SetMessageFilterCallback(nullptr, nullptr);
    Engine()->GetGameManager()->AttachGame(nullptr, String(""));
    game->Release();
}

// A sound device that records the back-end types asked of it.
std::vector<u32> gSoundTypes;
// Lets a test pretend that the device is running without opening real sound output.
// SNDDevice::SetType refuses a change while IsInitialized says true.
bool gSoundRunning = false;
class RecordingSound : public SNDDevice {
public:
    bool IsInitialized() const override { return gSoundRunning; }
    bool SetType(u32 type) override {
        // Recorded before the base class decides, so refused requests are listed too.
        gSoundTypes.push_back(type);
        return SNDDevice::SetType(type);
    }
};
class RecordingSoundMaker : public KernelServiceMaker {
public:
    SNDDevice* MakeSoundDevice() override { return MEM_NEW(kMemoryTagDebug0, RecordingSound); }
};

TEST_F(OVXClientTest, DisableSoundAsksTheSoundDeviceForNoBackEnd) {
    RecordingSoundMaker maker;
    // Has to be installed before Init, which creates the sound device through it. The maker is
    // declared first and therefore outlives this guard.
    kernel_doubles::ScopedServiceMaker installed(&maker);
    gSoundTypes.clear();
    gSoundRunning = false;
    Init();
    SNDDevice* sound = Kernel::GetInstance()->GetSoundDevice();
    ASSERT_NE(sound, nullptr);
    OVXClient_DisableSound();
    // The list was cleared before Init, so a single 0 also shows that Init asked for no back end
    // of its own.
    EXPECT_EQ(gSoundTypes, std::vector<u32>{0});
    gSoundRunning = true;
    EXPECT_FALSE(sound->SetType(0));  // refused once running
    gSoundRunning = false;
    // Shuts down while the maker is still installed; TearDown runs only after both local objects
    // are gone.
    OVXClient_Shutdown();
}

TEST_F(OVXClientTest, ScriptsOpenURLsThroughTheHostCallback) {
    Init();
    // Static because the callback is a lambda without captures, which can reach only static data.
    // It is cleared first, as it keeps its contents if the test is repeated in one process.
    static std::vector<std::string> opened;
    opened.clear();
    int user = 0;
    OVXClient_SetOpenURLCallback(
        [](const String& url, const String& target, void* data) {
            // The suffix appears only if the user pointer given at registration comes back to the
            // callback.
            opened.push_back(std::string(url.GetText()) + "|" + target.GetText() + (data != nullptr ? "|user" : ""));
        },
        &user);
    Kernel::GetInstance()->OpenURL(String("http://example.com/"), String(""));
    Kernel::GetInstance()->OpenURL(String("file:///etc/passwd"), String(""));  // mode 1: ignored
    Kernel::GetInstance()->OpenURL(String("http://b/"), String("_blank"));
    // An empty target is replaced by "_self" while a given one is passed on unchanged. The file
    // URL leaves no entry.
    const std::vector<std::string> expected = {"http://example.com/|_self|user", "http://b/|_blank|user"};
    EXPECT_EQ(opened, expected);
}

TEST_F(OVXClientTest, StartInModeOneLocatesTheOptionsFileBesideThePack) {
    struct Case {
        const char* pack;
        const char* url;
        const char* config;
    };
    const Case cases[] = {
        {"file:///x/app/native/KVRX_Low.vdk", "file:///x/app/native/KVRX_Low.vdk", "/x/app/native/OVXClient.cfg"},
        {"C:\\data\\game.vdk", "file://C:\\data\\game.vdk", "C:\\data\\OVXClient.cfg"},
        {"game.vdk", "file://game.vdk", "./OVXClient.cfg"},
        {"http://host/dir/a.vdk", "http://host/dir/a.vdk", "http://host/dir/OVXClient.cfg"},
    };
    Init();
    for (const Case& c : cases) {
        // There is no stop between the rounds, so each start must fully replace the paths of the
        // one before.
        OVXClient_Start(nullptr, c.pack, nullptr);
        EXPECT_STREQ(Engine()->GetApplicationPackURL().GetText(), c.url);
        EXPECT_STREQ(Options()->GetConfigPath().GetText(), c.config);
        EXPECT_TRUE(Engine()->GetEnvironmentReference().IsEmpty());
        EXPECT_EQ(Engine()->GetState(), ClientEngine::kStateWaitingApplicationPack);
    }
    OVXClient_Start(nullptr, "", "env.xml");
    EXPECT_TRUE(Engine()->GetApplicationPackURL().IsEmpty());
    EXPECT_STREQ(Engine()->GetEnvironmentReference().GetText(), "file://env.xml");

    // The first frame only restarts the engine.
    LogRecorder log;
    OVXClient_Start(nullptr, cases[0].pack, nullptr);
    EXPECT_EQ(OVXClient_RunOneFrame(), 0);
    EXPECT_TRUE(log.Contains("No Loading Pack"));
    EXPECT_EQ(Engine()->GetState(), ClientEngine::kStateWaitingApplicationPack);
}

// In mode 2 the first argument is the pack the client loads itself. The other two are passed to it
// as XML text, with "none" written for a missing configuration.
TEST_F(OVXClientTest, StartUpDescriptionForARemoteStartUpPack) {
    Init();
    OVXClient_SetClientMode(2);
    OVXClient_Start("http://host/startup.vdk", "a.vdk", nullptr);
    EXPECT_STREQ(Engine()->GetStartUpPackURL().GetText(), "http://host/startup.vdk");
    EXPECT_STREQ(Engine()->GetStartUpDescription().GetText(),
                 "<OVXStartUp><VE i=\"0\" n=\"Startup\">"
                 "<V t=\"2\" n=\"OVXStartUpOptions.PackURI\">file://a.vdk</V>"
                 "<V t=\"2\" n=\"OVXStartUpOptions.ConfigURI\">none</V></VE></OVXStartUp>");
    // Special characters of the URIs are escaped.
    OVXClient_Start("http://host/startup.vdk", "http://h/a<b>&\"c'.vdk", "x/e.xml");
    // Each special character is replaced exactly once. If the ampersand were handled after the
    // others, "&lt;" would end up as "&amp;lt;".
    EXPECT_STREQ(Engine()->GetStartUpDescription().GetText(),
                 "<OVXStartUp><VE i=\"0\" n=\"Startup\">"
                 "<V t=\"2\" n=\"OVXStartUpOptions.PackURI\">http://h/a&lt;b&gt;&amp;&quot;c&apos;.vdk</V>"
                 "<V t=\"2\" n=\"OVXStartUpOptions.ConfigURI\">file://x/e.xml</V></VE></OVXStartUp>");
}

TEST_F(OVXClientTest, OverlongTextsFailTheStart) {
    Init();
    // 8 + 1100 = 1108 characters. The start must give up and leave the pack URL empty rather than
    // keep a shortened one.
    const std::string longURI = "file:///" + std::string(1100, 'a');
    ::testing::internal::CaptureStderr();
    OVXClient_Start(nullptr, longURI.c_str(), nullptr);
    EXPECT_EQ(Engine()->GetState(), ClientEngine::kStateIdle);
    EXPECT_TRUE(Engine()->GetApplicationPackURL().IsEmpty());

    // The start-up description is bounded too.
    OVXClient_SetClientMode(2);
    const std::string quotes(500, '"');  // each becomes six characters
    // The URI has only 509 characters, but its escaped form has 9 + 500 * 6 = 3009, so it is the
    // description that overflows.
    OVXClient_Start("http://host/s.vdk", ("http://h/" + quotes).c_str(), nullptr);
    EXPECT_TRUE(Engine()->GetStartUpDescription().IsEmpty());
    // One capture spans both starts, so the two messages are looked for in the same text.
    const std::string errors = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(errors.find("pack URI too long"), std::string::npos) << errors;
    EXPECT_NE(errors.find("start-up description too long"), std::string::npos) << errors;
}

}  // namespace
