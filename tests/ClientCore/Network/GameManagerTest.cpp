/*
 * Checks a GameManager together with the Game attached to it: session id and save folder, posted
 * events, environment documents, HUD calls and remote users. Posted events collect in one of the
 * manager's two buffers, a flush of the manager moves one buffer into the game's AI message queue,
 * and a flush of that queue reaches the registered hooks. The kernel and the hook record are
 * shared by the whole process, so tests that change them reset or clear them. The manager's
 * destructor still works on an attached game, so a test whose game is destroyed first detaches it
 * with AttachGame(nullptr).
 */
#include "ClientCore/Network/GameManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ClientCore/Network/NetworkManager.h"
#include "EngineCore/HighLevel/AI/AIMessageQueue.h"
#include "EngineCore/HighLevel/Game/Game.h"
#include "EngineCore/HighLevel/Game/GamePlayer.h"
#include "EngineCore/Kernel/Kernel.h"
#include "EngineCore/LowLevel/Core/Base/Memory.h"
#include "EngineCore/LowLevel/Core/Files/FileManager.h"
#include "EngineCore/LowLevel/Core/Files/PakFile.h"
#include "support/FakeHTTP.h"
#include "support/GamePtr.h"
#include "support/KernelDoubles.h"
#include "support/LogRecorder.h"
#include "support/TempDir.h"

namespace {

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
            manager.SetSaveFolder(String(c.customFolder));
        }
        GamePtr game = MakeGame(c.name, c.identifier);
        // Paused first, so that the running state checked below can only come from the attach.
        game->Pause();
        manager.AttachGame(game.get(), String("file:///x/a.vdk"));
        EXPECT_EQ(manager.GetGame(), game.get());
        EXPECT_STREQ(manager.GetSessionIdText().GetText(), c.sessionText);
        EXPECT_STREQ(manager.GetSaveFolder().GetText(), c.saves);
        EXPECT_TRUE(game->IsRunning());
        // The game is declared after the manager and so is destroyed before it; detaching here
        // keeps the manager from reaching a destroyed game.
        manager.AttachGame(nullptr, String(""));
        EXPECT_EQ(manager.GetGame(), nullptr);
        EXPECT_EQ(manager.GetSessionId(), 0u);
    }
    // The kernel instance outlives this test, so the root folder is emptied again for the tests
    // that follow.
    Kernel::GetInstance()->SetRootFolder(String(""));
}

TEST(GameManagerTest, UpdateEmptiesTheDocumentOnlyWithAGame) {
    GameManager manager;
    ASSERT_TRUE(manager.GetDocument().Parse("<Env><VE i=\"0\"/></Env>"));
    manager.Update();
    EXPECT_FALSE(manager.IsDocumentEmpty());
    GamePtr game = MakeGame("Main", 1);
    // The same Update that left the document alone a moment ago empties it once a game is
    // attached.
    manager.AttachGame(game.get(), String(""));
    manager.Update();
    EXPECT_TRUE(manager.IsDocumentEmpty());
    manager.AttachGame(nullptr, String(""));
}

TEST(GameManagerTest, ResetEndsTheSessionPlayersRequestsAndPacks) {
    kernel_doubles::Maker maker;
    // Installed before Init and destroyed after Shutdown, so the service maker covers the kernel's
    // whole run.
    kernel_doubles::ScopedServiceMaker installed(&maker);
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
        // The inner scope ends the manager while the network manager, the HTTP double and the
        // kernel are all still usable.
        GameManager manager;
        manager.SetNetworkManager(&network);
        GamePtr game = MakeGame("Main", 1);
        manager.AttachGame(game.get(), String(""));
        const u32 local = game->GetCurrentUserId();
        manager.AddNewGamePlayer(3, 0);
        manager.AddNewGamePlayer(8, 0);
        manager.SetEnvironmentPostMode(1);
        // Users 3 and 8 are remote, so ending the session leaves one user, the local one. The same
        // call sets the post mode back to 0, stops HTTP once and drops both packs, while the game
        // itself stays attached.
        manager.EndSession(false);
        EXPECT_EQ(game->GetUserCount(), 1u);
        EXPECT_NE(game->GetPlayer(local), nullptr);
        EXPECT_EQ(manager.GetEnvironmentPostMode(), 0);
        EXPECT_EQ(http.stops, 1);
        EXPECT_EQ(files->GetPakCount(), 0u);
        manager.AttachGame(nullptr, String(""));
    }
    network.SetHTTPConnectionManager(nullptr);
    kernel->Shutdown();
}

std::string Posted(const GameManager& manager, u32 index) {
    // The size is passed explicitly because messages contain zero bytes, at which a plain C string
    // would end.
    const Buffer& buffer = manager.GetPostedBuffer(index);
    return std::string(reinterpret_cast<const char*>(buffer.GetData()), buffer.GetSize());
}

// A number, a string and a boolean (true).
void FillArguments(PostedArgument* out, float number, const char* text) {
    // Writes the first three elements, so the array must hold at least three. The text pointer is
    // stored as it is, and the caller's string must therefore live until the message has been
    // posted.
    out[0].type = 1;
    out[0].value.number = number;
    out[1].type = 2;
    out[1].value.text = text;
    out[2].type = 3;
    out[2].value.boolean = 1;
}

TEST(GameManagerTest, PostedEventsAreUserMessagesInTheQueueFormat) {
    GameManager manager;
    PostedArgument arguments[4];
    FillArguments(arguments, 1.5f, "ab");
    arguments[3].type = 2;
    arguments[3].value.text = nullptr;
    // Returns 1 when the message was stored and 0 when it was refused.
    EXPECT_EQ(manager.PostUserMessage(7, "Model", "onHit", 4, arguments), 1u);
    // Layout: a 16-bit size, the byte 0x11, the user id, the model's length and text, a value
    // count, then the values, all little-endian. The size leaves out its own two bytes: 49 bytes
    // in all gives 0x2f, which is 47. The count is 5 because the handler name comes first, before
    // the four arguments. Lengths include the closing zero, so "Model" has 6, but a null text has
    // length 0 and no bytes. "ab" is a separate literal since its letters would otherwise be read
    // as part of the hex escape before it.
    const std::string expected = std::string("\x2f\x00\x11\x07\x00\x00\x00\x06\x00\x00\x00Model\0\x05", 18) +
                                 std::string("\x09\x06\x00\x00\x00onHit\0", 11) +
                                 std::string("\x08\x00\x00\xc0\x3f", 5) +
                                 std::string(
                                     "\x09\x03\x00\x00\x00"
                                     "ab\0",
                                     8) +
                                 std::string("\x01\x01", 2) + std::string("\x09\x00\x00\x00\x00", 5);
    EXPECT_EQ(Posted(manager, 0), expected);
    bool badSize = false;
    // The validator returns the length of the whole message, size field included, so it must agree
    // with the 49 bytes built above.
    EXPECT_EQ(AIMessageQueue::ValidateMessage(manager.GetPostedBuffer(0).GetData(),
                                              manager.GetPostedBuffer(0).GetSize(), &badSize),
              expected.size());

    // No arguments: one value, the handler name; other types go as nil.
    GameManager bare;
    EXPECT_EQ(bare.PostUserMessage(1, "M", "h", 0, nullptr), 1u);
    EXPECT_EQ(Posted(bare, 0),
              std::string("\x13\x00\x11\x01\x00\x00\x00\x02\x00\x00\x00M\0\x01\x09\x02\x00\x00\x00h\0", 21));
    PostedArgument handle;
    handle.type = 0x80;
    EXPECT_EQ(bare.PostUserMessage(1, "M", "h", 1, &handle), 1u);
    // Both messages went into the same buffer, one after the other, so the first 21 bytes are
    // skipped. The unsupported type adds the single nil byte 0, which makes this message 22 bytes
    // long with a size field of 0x14.
    EXPECT_EQ(Posted(bare, 0).substr(21),
              std::string("\x14\x00\x11\x01\x00\x00\x00\x02\x00\x00\x00M\0\x02\x09\x02\x00\x00\x00h\0\x00", 22));

    // Refused: no model or handler, too many arguments, too large.
    std::vector<PostedArgument> many(255);
    // Longer than the 65535 that the 16-bit size field can express.
    const std::string big(70000, 'x');
    PostedArgument large;
    large.type = 2;
    large.value.text = big.c_str();
    const size_t before = Posted(bare, 0).size();
    EXPECT_EQ(bare.PostUserMessage(1, nullptr, "h", 0, nullptr), 0u);
    EXPECT_EQ(bare.PostUserMessage(1, "M", nullptr, 0, nullptr), 0u);
    EXPECT_EQ(bare.PostUserMessage(1, "M", "h", 255, many.data()), 0u);
    // The value count is one byte and the handler name takes one value: 254 arguments make 255 and
    // fit, while 255 would make 256.
    EXPECT_EQ(bare.PostUserMessage(1, "M", "h", 254, many.data()), 1u);
    const size_t after = Posted(bare, 0).size();
    EXPECT_EQ(bare.PostUserMessage(1, "M", "h", 1, &large), 0u);
    EXPECT_GT(after, before);
    // A refused message leaves nothing behind, not even a partly written header.
    EXPECT_EQ(Posted(bare, 0).size(), after);
}

// A flush moves the buffer that is not being posted to, then swaps the roles of the two. A message
// therefore reaches the queue on the second flush after it was posted. Without a game the flush
// neither moves nor swaps anything.
TEST(GameManagerTest, EachFlushMovesOneBufferToTheGamesQueue) {
    GameManager manager;
    ASSERT_EQ(manager.PostUserMessage(1, "M", "first", 0, nullptr), 1u);
    manager.FlushPostedMessages();  // no game: nothing moves
    EXPECT_FALSE(Posted(manager, 0).empty());

    GamePtr game = MakeGame("Main", 1);
    AIMessageQueue* queue = game->GetAIMessageQueue();
    ASSERT_NE(queue, nullptr);
    manager.AttachGame(game.get(), String(""));
    // Copied now, because the flush that moves a buffer also empties it.
    const std::string first = Posted(manager, 0);
    manager.FlushPostedMessages();  // selector clear and B empty: nothing
    EXPECT_EQ(queue->GetMainQueue().GetSize(), 0u);
    ASSERT_EQ(manager.PostUserMessage(1, "M", "second", 0, nullptr), 1u);  // into B
    EXPECT_FALSE(Posted(manager, 1).empty());
    const std::string second = Posted(manager, 1);
    manager.FlushPostedMessages();  // selector set: A
    EXPECT_TRUE(Posted(manager, 0).empty());
    EXPECT_EQ(queue->GetMainQueue().GetSize(), first.size());
    manager.Update();  // the frame's flush: B
    EXPECT_TRUE(Posted(manager, 1).empty());
    const Buffer& main = queue->GetMainQueue();
    // The queue holds the messages in the order of posting, although they travelled through
    // different buffers.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(main.GetData()), main.GetSize()), first + second);
    manager.AttachGame(nullptr, String(""));
}

// What the event hook saw: user data, then each argument as text.
std::vector<std::string> gHooked;
void RecordHook(u8 count, const OVXX::AIVariable* arguments, void* user) {
    // The entry starts with the user data, which must be a zero-terminated string, and the full
    // argument count. At most three arguments follow, which keeps the entry for a long call short.
    std::string seen = std::string(static_cast<const char*>(user)) + ":" + std::to_string(count);
    for (u8 i = 0; i < count && i < 3; ++i) {
        const OVXX::AIVariable& value = arguments[i];
        seen += " ";
        seen += value.type == OVXX::AIVariable::kTypeNumber    ? std::to_string(value.GetNumber())
                : value.type == OVXX::AIVariable::kTypeString  ? std::string(value.text)
                : value.type == OVXX::AIVariable::kTypeBoolean ? (value.GetBoolean() ? "true" : "false")
                                                               : "nil";
    }
    gHooked.push_back(seen);
}

TEST(GameManagerTest, EventHooksSeeUserEventsBeforeTheAI) {
    Kernel* kernel = Kernel::GetInstance();
    GameManager manager;
    GamePtr game = MakeGame("Main", 1);
    AIMessageQueue* queue = game->GetAIMessageQueue();
    ASSERT_NE(queue, nullptr);
    manager.AttachGame(game.get(), String(""));
    char user[] = "hook";
    // The hook gets this pointer back on each call, so the array must stay alive until the queue
    // has been flushed.
    ASSERT_TRUE(manager.RegisterEventHook(String("Menu"), String("onOpen"), &RecordHook, user));

    PostedArgument arguments[3];
    FillArguments(arguments, 2.0f, "level");
    ASSERT_EQ(manager.PostUserMessage(1, "Menu", "onOpen", 3, arguments), 1u);
    ASSERT_EQ(manager.PostUserMessage(1, "Menu", "onClose", 0, nullptr), 1u);  // no hook
    // More arguments than a hook is given: the message carries all 70, but the hook sees a count
    // of 64.
    std::vector<PostedArgument> many(70);
    ASSERT_EQ(manager.PostUserMessage(1, "Menu", "onOpen", 70, many.data()), 1u);
    manager.FlushPostedMessages();
    // The first flush takes the other, empty buffer; this second one moves the posted messages.
    manager.FlushPostedMessages();

    gHooked.clear();
    // The queue is flushed with this game as the kernel's current one. The setting is cleared
    // afterwards because the kernel outlives the game.
    kernel->SetCurrentGame(game.get());
    queue->Flush();
    kernel->SetCurrentGame(nullptr);
    const std::vector<std::string> expected = {"hook:3 2.000000 level true", "hook:64 nil nil nil"};
    EXPECT_EQ(gHooked, expected);
    EXPECT_EQ(queue->GetMainQueue().GetSize(), 0u);  // delivered on, not taken

    // Unregistered, then registered again with new user data.
    manager.UnregisterEventHook(String("Menu"), String("onOpen"));
    char other[] = "again";
    ASSERT_TRUE(manager.RegisterEventHook(String("Menu"), String("onOpen"), &RecordHook, other));
    ASSERT_EQ(manager.PostUserMessage(1, "Menu", "onOpen", 0, nullptr), 1u);
    manager.FlushPostedMessages();
    manager.FlushPostedMessages();
    kernel->SetCurrentGame(game.get());
    queue->Flush();
    kernel->SetCurrentGame(nullptr);
    EXPECT_EQ(gHooked.back(), "again:0");

    // A joined key longer than the filter's stack buffer is found too.
    const std::string longModel(300, 'm');
    char longUser[] = "long";
    // The model and handler names join into a key of 306 characters, 300 from the model and 6 from
    // "onOpen".
    ASSERT_TRUE(manager.RegisterEventHook(String(longModel.c_str()), String("onOpen"), &RecordHook, longUser));
    ASSERT_EQ(manager.PostUserMessage(1, longModel.c_str(), "onOpen", 0, nullptr), 1u);
    manager.FlushPostedMessages();
    manager.FlushPostedMessages();
    kernel->SetCurrentGame(game.get());
    queue->Flush();
    kernel->SetCurrentGame(nullptr);
    EXPECT_EQ(gHooked.back(), "long:0");
    manager.AttachGame(nullptr, String(""));
}

TEST(GameManagerSession, FetchEnvironmentFromAFileOrAnAddress) {
    TempDir dir;
    const std::string path = dir.Write("env.xml", "<Env><VE i=\"0\" n=\"x\"/></Env>");
    const std::string bad = dir.Write("bad.xml", "<Env><VE");
    GameManager manager;
    NetworkManager network;
    FakeHTTP http;
    network.SetHTTPConnectionManager(&http);
    // The reply callback is given only the network manager, so this link is its way to the manager
    // whose document it fills.
    network.SetGameManager(&manager);
    manager.SetNetworkManager(&network);
    EXPECT_EQ(manager.FetchEnvironment(String("")), 0);
    // An address returns 1 as soon as the request is made, and the document is filled only when
    // the reply arrives. A file is read during the call: 0 means it was loaded, 1 that it was
    // missing or could not be parsed. An empty string returns 0 and makes no request.
    EXPECT_EQ(manager.FetchEnvironment(String("http://127.0.0.1:9/env.xml")), 1);
    ASSERT_EQ(http.calls.size(), 1u);
    EXPECT_EQ(http.calls[0].method, FakeHTTP::kGet);
    EXPECT_STREQ(http.calls[0].request.url.GetText(), "http://127.0.0.1:9/env.xml");
    EXPECT_EQ(http.calls[0].request.data, &NetworkManager::OnEnvironmentReceived);
    EXPECT_EQ(http.calls[0].request.dataUser1, reinterpret_cast<uintptr_t>(&network));
    const std::string reply = "<Env><VE i=\"0\"/></Env>";
    EXPECT_EQ(http.Deliver(0, reply, static_cast<i32>(reply.size()), true), 0);
    EXPECT_FALSE(manager.IsDocumentEmpty());
    // Emptied so that the next check can be met only by the file.
    manager.GetDocument().Clear();

    EXPECT_EQ(manager.FetchEnvironment(String(("file://" + path).c_str())), 0);
    EXPECT_FALSE(manager.IsDocumentEmpty());
    manager.GetDocument().Clear();
    EXPECT_EQ(manager.FetchEnvironment(String(("file://" + bad).c_str())), 1);
    // The broken text must leave no partly parsed document behind.
    EXPECT_TRUE(manager.IsDocumentEmpty());
    EXPECT_EQ(manager.FetchEnvironment(String(("file://" + dir.File("missing.xml")).c_str())), 1);
    EXPECT_TRUE(manager.IsDocumentEmpty());
    // The locals are destroyed in reverse order, the HTTP double first, so the links are cut while
    // all three objects exist.
    manager.SetNetworkManager(nullptr);
    network.SetGameManager(nullptr);
    network.SetHTTPConnectionManager(nullptr);
}

TEST(GameManagerSession, AttachInstallsTheStoreCallbacksAndTheDestructorRemovesThem) {
    // Declared outside the inner scope so that the game outlives the manager and can be inspected
    // after the manager's destructor has run.
    GamePtr game = MakeGame("Main", 1);
    {
        GameManager manager;
        manager.AttachGame(game.get(), String("file:///x/a.vdk"));
        const Game::EnvironmentCallbacks& hooks = game->GetEnvironmentCallbacks();
        EXPECT_NE(hooks.save, nullptr);
        EXPECT_NE(hooks.load, nullptr);
        EXPECT_NE(hooks.remove, nullptr);
        EXPECT_NE(hooks.saveVariables, nullptr);
        EXPECT_NE(hooks.loadVariables, nullptr);
        EXPECT_EQ(hooks.saveData, &manager);
        EXPECT_EQ(hooks.loadVariablesData, &manager);
        EXPECT_TRUE(game->HasPlayerFileWriteCallback());
        EXPECT_NE(game->GetUserSceneChangedCallback(), nullptr);
        EXPECT_EQ(game->GetUserSceneChangedCallbackData(), &manager);
        EXPECT_EQ(manager.GetApplicationKey().GetTextLength(), 17u);
        // A game still attached at the end loses its remote users.
        manager.AddNewGamePlayer(9, 0);
        ASSERT_NE(game->GetPlayer(9), nullptr);
    }
    EXPECT_EQ(game->GetEnvironmentCallbacks().save, nullptr);
    EXPECT_EQ(game->GetEnvironmentCallbacks().loadVariables, nullptr);
    EXPECT_FALSE(game->HasPlayerFileWriteCallback());
    EXPECT_EQ(game->GetUserSceneChangedCallback(), nullptr);
    EXPECT_EQ(game->GetPlayer(9), nullptr);
    EXPECT_NE(game->GetPlayer(game->GetCurrentUserId()), nullptr);
}

TEST(GameManagerTest, RemoteHandlersAndCalls) {
    GameManager manager;
    int a = 0;
    int b = 0;
    const GameManager::EventHook hook = [](u8, const OVXX::AIVariable*, void*) {};
    EXPECT_TRUE(manager.RegisterEventHook(String("ab"), String("c"), hook, &a));
    // Hooks are keyed by model and handler joined without a separator. "ab" with "c" and "a" with
    // "bc" both give "abc", so the second registration is refused and the first keeps its user
    // data. Unregistering by the other split removes that same hook.
    EXPECT_FALSE(manager.RegisterEventHook(String("a"), String("bc"), hook, &b));
    GameManager::RemoteHandler handler;
    ASSERT_TRUE(manager.FindRemoteHandler(String("abc"), &handler));
    EXPECT_EQ(handler.user, &a);
    manager.UnregisterEventHook(String("a"), String("bc"));
    EXPECT_FALSE(manager.FindRemoteHandler(String("abc"), &handler));

    const char* texts[] = {"one", "two", nullptr, "four", "five"};
    EXPECT_FALSE(manager.QueueHUDActionCall(String(""), 1, texts));
    // The count of 9 exceeds the array of five, so it must be cut to 4 before any text is read.
    // The null text is stored as an empty string.
    EXPECT_TRUE(manager.QueueHUDActionCall(String("call"), 9, texts));
    ASSERT_EQ(manager.GetPendingRemoteCallCount(), 1u);
    const GameManager::RemoteCall* call = manager.GetPendingRemoteCall(0);
    EXPECT_EQ(call->count, 4u);
    EXPECT_STREQ(call->arguments[1].GetText(), "two");
    EXPECT_STREQ(call->arguments[2].GetText(), "");
    EXPECT_STREQ(call->arguments[3].GetText(), "four");
}

TEST(GameManagerSession, AnnouncedUsersAreRemoteAndCapped) {
    GamePtr game = MakeGame("Main", 1);
    GameManager manager;
    manager.AttachGame(game.get(), String(""));
    const u32 local = game->GetCurrentUserId();
    LogRecorder log;
    manager.AddNewGamePlayer(9, 0x55);
    GamePlayer* remote = game->GetPlayer(9);
    ASSERT_NE(remote, nullptr);
    EXPECT_FALSE(remote->IsLocal());
    EXPECT_EQ(remote->GetSceneKey(), 0x55u);
    // The log shows the scene key in hex, so 0x55 appears as 55.
    EXPECT_TRUE(log.Contains("GameManager::AddNewGamePlayer 9, 55"));
    // A known remote user keeps its object and takes the new key.
    manager.AddNewGamePlayer(9, 0x66);
    EXPECT_EQ(game->GetPlayer(9), remote);
    EXPECT_EQ(remote->GetSceneKey(), 0x66u);
    // A local user is left as it is.
    game->GetPlayer(local)->SetSceneKey(0x11);
    manager.AddNewGamePlayer(local, 0x77);
    EXPECT_TRUE(game->GetPlayer(local)->IsLocal());
    EXPECT_EQ(game->GetPlayer(local)->GetSceneKey(), 0x11u);

    // Adds 31 users, 100 to 130, which with user 9 makes 32 announced remote users. The next one,
    // 200, is refused with one log line.
    for (u32 id = 100; id < 131; ++id) {
        manager.AddNewGamePlayer(id, 0);
    }
    log.Clear();
    manager.AddNewGamePlayer(200, 0);
    EXPECT_EQ(game->GetPlayer(200), nullptr);
    EXPECT_EQ(log.CountPrefix("GameManager::AddNewGamePlayer 200 refused"), 1);

    manager.RemoveUser(9);
    EXPECT_EQ(game->GetPlayer(9), nullptr);
    // Removing the local user is ignored, unlike the removal of remote user 9 just before.
    manager.RemoveUser(local);
    EXPECT_NE(game->GetPlayer(local), nullptr);
    manager.AttachGame(nullptr, String(""));
}

}  // namespace
