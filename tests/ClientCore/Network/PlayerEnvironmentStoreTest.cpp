/*
 * Checks how a player's environment variables are saved and loaded, either as compressed files in
 * the save folder or through an environment server. The base fixture sets up a game with one
 * current user and a temporary save folder; the two derived ones add a server, first with a fake
 * that records HTTP calls and then with a real loopback connection. Local loads take effect at
 * once. Remote loads work in two steps: the reply is kept by the game manager as a document and
 * applied to the user in its next Update. Variable statuses show where each value stands in that
 * process.
 */
#include "ClientCore/Network/PlayerEnvironmentStore.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>

#include "ClientCore/Network/GameManager.h"
#include "ClientCore/Network/HTTP/HTTPConnectionManager.h"
#include "ClientCore/Network/NetworkManager.h"
#include "EngineCore/HighLevel/AI/AIVariable.h"
#include "EngineCore/HighLevel/Game/Game.h"
#include "EngineCore/HighLevel/Game/GamePlayer.h"
#include "EngineCore/Kernel/Kernel.h"
#include "EngineCore/LowLevel/Core/Base/Memory.h"
#include "EngineCore/LowLevel/Core/Files/Buffer.h"
#include "EngineCore/LowLevel/Core/Files/Compression.h"
#include "support/BoundedWait.h"
#include "support/FakeHTTP.h"
#include "support/GamePtr.h"
#include "support/LogRecorder.h"
#include "support/LoopbackHttpServer.h"
#include "support/TempDir.h"

namespace {

// Replaces whatever the buffer held and returns the same buffer, so it can be filled inside a
// call's argument list. The caller keeps ownership.
Buffer* MakeBuffer(Buffer& buffer, const std::string& bytes) {
    buffer.SetSize(0);
    buffer.Append(static_cast<u32>(bytes.size()), bytes.data());
    return &buffer;
}

// A ".sts" file: format byte, announced length, zlib of the record.
std::string StoredFile(u8 format, const std::string& record, u32 announced) {
    // Very short input can grow when compressed, so there are 64 bytes to spare. Compress replaces
    // capacity with the size really used, and the string is cut to that.
    u32 capacity = static_cast<u32>(record.size()) + 64;
    std::string compressed(capacity, '\0');
    EXPECT_TRUE(Compression::Compress(record.data(), static_cast<u32>(record.size()), compressed.data(), &capacity));
    compressed.resize(capacity);
    std::string file(1, static_cast<char>(format));
    // The length is written lowest byte first: 15 becomes 0F 00 00 00. It is a parameter of its
    // own so that tests can announce a length that does not fit the record.
    for (int i = 0; i < 4; ++i) {
        file.push_back(static_cast<char>((announced >> (8 * i)) & 0xFF));
    }
    return file + compressed;
}

// The honest form, where the announced length is that of the record.
std::string StoredFile(u8 format, const std::string& record) {
    return StoredFile(format, record, static_cast<u32>(record.size()));
}

std::string Unpacked(const std::string& file) {
    // Format byte and length take five bytes. Anything shorter has no header to read.
    if (file.size() < 5) {
        return "";
    }
    // Each char goes through u8 first, because a negative char would spread its sign over the
    // higher bits. The top byte is widened to u32 before the shift, since 0x80 or more moved up by
    // 24 does not fit an int.
    u32 length = static_cast<u8>(file[1]) | static_cast<u8>(file[2]) << 8 | static_cast<u8>(file[3]) << 16 |
                 static_cast<u32>(static_cast<u8>(file[4])) << 24;
    std::string record(length, '\0');
    // length goes in as the room available and comes back as the bytes written.
    EXPECT_TRUE(Compression::Uncompress(file.data() + 5, static_cast<u32>(file.size() - 5), record.data(), &length));
    record.resize(length);
    return record;
}

// Runs against the kernel's single instance, so the root folder is saved and put back around each
// test. mDir is declared first and therefore destroyed last, after everything that may use files
// in it.
class PlayerEnvironmentStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        mOldRoot.Set(Kernel::GetInstance()->GetRootFolder());
        // The "work" folder is only named here, not created. The test for the four reading places
        // makes what it needs below it.
        Kernel::GetInstance()->SetRootFolder(String((mDir.Path() / "work").string().c_str()));
        mSaves = (mDir.Path() / "saves").string();
        std::filesystem::create_directories(mSaves);
        mManager.SetSaveFolder(String(mSaves.c_str()));
        mGame.reset(MEM_NEW(kMemoryTagObjects, Game));
        mGame->SetName(String("Main"));
        // The identifier shows up again as the folder name 00001234 in the .saves paths.
        mGame->SetIdentifier(0x1234);
        // Attaching restarts the game, which makes its users again.
        mManager.AttachGame(mGame.get(), String("file:///app/x.vdk"));
        // mUser is a plain pointer into the game and is valid only while mGame lives.
        mUser = mGame->CreatePlayer(1);
        mGame->SetCurrentUserId(1);
    }
    void TearDown() override {
        // The manager drops the game before the fixture gives it up, so it is not left with a
        // pointer to a destroyed one.
        mManager.AttachGame(nullptr, String(""));
        mGame.reset();
        Kernel::GetInstance()->SetRootFolder(mOldRoot);
    }

    void SetNumber(const char* name, float value) {
        AIVariable v;
        v.SetNumber(value);
        mUser->SetEnvironmentVariable(String(name), v);
    }
    void SetText(const char* name, const char* text) {
        AIVariable v;
        v.SetString(String(text));
        mUser->SetEnvironmentVariable(String(name), v);
        v.SetType(AIVariable::kTypeNil);
    }
    // Returns the user's own variable, not a copy, so tests can set its status through it. Null
    // means there is no such variable.
    AIVariable* Find(const char* name) { return mUser->FindEnvironmentVariable(String(name)); }
    std::string StsPath(const char* name) const { return mSaves + "/" + name + ".sts"; }
    i32 Save(const char* name) { return PlayerEnvironmentStore::SaveEnvironment(mUser, String(name), &mManager); }
    i32 Load(const char* name) { return PlayerEnvironmentStore::LoadEnvironment(mUser, String(name), &mManager); }

    TempDir mDir;
    std::string mSaves;
    String mOldRoot;
    GameManager mManager;
    GamePtr mGame;
    GamePlayer* mUser = nullptr;
};

TEST_F(PlayerEnvironmentStoreTest, SavedFileIsFormatTwoWithTheRecordCompressed) {
    SetNumber("a", 1.5f);
    LogRecorder log;
    EXPECT_EQ(Save("KorvaData"), 1);
    const std::string file = TempDir::Read(StsPath("KorvaData"));
    ASSERT_GE(file.size(), 5u);
    // Format 2, then the length 15. The explicit count of 5 is needed because a plain literal
    // would end at its first zero byte.
    EXPECT_EQ(file.substr(0, 5), std::string("\x02\x0F\x00\x00\x00", 5));
    // The 15 bytes are the variable count 1, the name length 2 with its NUL counted, "a" and NUL,
    // the type byte 1 for a number, and 1.5 as the float 0x3FC00000, lowest byte first.
    EXPECT_EQ(Unpacked(file), std::string("\x01\x00\x00\x00\x02\x00\x00\x00\x61\x00\x01\x00\x00\xC0\x3F", 15));
    EXPECT_TRUE(log.Contains("Wrote local player environment " + StsPath("KorvaData") + "."));
}

TEST_F(PlayerEnvironmentStoreTest, RoundTripKeepsValuesSetsStatusesAndDropsTables) {
    SetNumber("n", -2.25f);
    SetText("s", "a<b&c");
    AIVariable flag;
    flag.SetBoolean(true);
    mUser->SetEnvironmentVariable(String("b"), flag);
    AIVariable table;
    table.SetType(AIVariable::kTypeTable);
    // The table gets an item, so the nil expected after loading shows that the content was really
    // dropped and not just empty.
    AIVariable item;
    item.SetNumber(4.0f);
    table.table->Add(item);
    mUser->SetEnvironmentVariable(String("t"), table);
    table.SetType(AIVariable::kTypeNil);
    // A status other than 0, to show that it does not survive the save and load.
    Find("n")->status = 3;
    ASSERT_EQ(Save("Env"), 1);
    mUser->ClearEnvironment();
    // Set after the save, so it is in memory but not in the file. Its absence later shows that a
    // load replaces the environment and does not merge into it.
    SetNumber("gone", 1.0f);
    ASSERT_EQ(Load("Env"), 1);
    EXPECT_EQ(Find("gone"), nullptr);
    ASSERT_NE(Find("n"), nullptr);
    EXPECT_EQ(Find("n")->GetNumber(), -2.25f);
    EXPECT_STREQ(Find("s")->GetString(), "a<b&c");
    EXPECT_TRUE(Find("b")->GetBoolean());
    ASSERT_NE(Find("t"), nullptr);
    EXPECT_EQ(Find("t")->type, AIVariable::kTypeNil);
    for (const char* name : {"n", "s", "b", "t"}) {
        EXPECT_EQ(Find(name)->status, 0u) << name;
    }
    EXPECT_STREQ(mUser->GetEnvironmentName().GetText(), "Env");
}

TEST_F(PlayerEnvironmentStoreTest, EmptyEnvironmentDeletesItsFileAndSucceeds) {
    SetNumber("a", 1.0f);
    ASSERT_EQ(Save("Env"), 1);
    ASSERT_TRUE(std::filesystem::exists(StsPath("Env")));
    mUser->ClearEnvironment();
    // Nothing to store counts as success, but the old file has to go, or the next load would bring
    // back variables the user no longer has.
    EXPECT_EQ(Save("Env"), 1);
    EXPECT_FALSE(std::filesystem::exists(StsPath("Env")));
}

TEST_F(PlayerEnvironmentStoreTest, MissingFileFailsAndLeavesNoVariables) {
    SetNumber("a", 1.0f);
    LogRecorder log;
    EXPECT_EQ(Load("Nothing"), 0);
    // The variables are cleared even though the file was not found, so a failed load does not
    // bring the old values back.
    EXPECT_EQ(mUser->GetEnvironmentVariableCount(), 0u);
    EXPECT_TRUE(log.Contains("Failed to load local player environment " + StsPath("Nothing") + "."));
}

TEST_F(PlayerEnvironmentStoreTest, StoredEmptyEnvironmentLeavesTheDummyVariable) {
    Buffer record;
    // Saving an empty environment would delete the file, so a record with a count of zero has to
    // be written directly.
    ASSERT_EQ(PlayerEnvironmentStore::WriteLocalEnvironment(mManager, String("Env"),
                                                            *MakeBuffer(record, std::string(4, '\0'))),
              1);
    EXPECT_EQ(Load("Env"), 1);
    // A load that succeeds with no variables puts in one nil variable, which tells it apart from a
    // failed load with its count of 0.
    ASSERT_EQ(mUser->GetEnvironmentVariableCount(), 1u);
    EXPECT_STREQ(mUser->GetEnvironmentVariableNameAt(0).GetText(), "__Dummy__");
    EXPECT_EQ(Find("__Dummy__")->type, AIVariable::kTypeNil);
}

TEST_F(PlayerEnvironmentStoreTest, ReadsTheFirstReadableOfTheFourPlaces) {
    // Relative places are read from the current folder.
    struct CurrentFolder {
        std::filesystem::path old = std::filesystem::current_path();
        // A destructor restores the folder also when an ASSERT leaves the test early. Later tests
        // would otherwise run from a temporary folder.
        ~CurrentFolder() { std::filesystem::current_path(old); }
    } restore;
    std::filesystem::current_path(mDir.Path());
    const std::string key = mManager.GetApplicationKey().GetText();
    // Listed in the order they are tried: the save folder, .saves below the root folder, the same
    // below the current folder, and last the folder named after the application key.
    const std::string places[] = {
        mSaves + "/Env.sts",
        (mDir.Path() / "work").string() + "/.saves/00001234/Env.sts",
        ".saves/00001234/Env.sts",
        ".save/" + key + "0/Env.sts",
    };
    // Count 1, the name "w" with length 2, and the type byte for a number: 11 bytes. The four
    // bytes of the float are added per place.
    std::string record = std::string("\x01\x00\x00\x00\x02\x00\x00\x00w\x00\x01", 11);
    // Works from the last place to the first, with files in all places from first onward. With
    // first = 1, places 1, 2 and 3 hold 1.0, 2.0 and 3.0, and the load has to give 1.0.
    for (int first = 3; first >= 0; --first) {
        for (int i = first; i < 4; ++i) {
            std::filesystem::create_directories(std::filesystem::path(places[i]).parent_path());
            const float value = static_cast<float>(i);
            std::string bytes = record + std::string(reinterpret_cast<const char*>(&value), 4);
            // The temporary stream closes at the end of this statement, so the file is complete
            // before Load reads it.
            std::ofstream(places[i], std::ios::binary) << StoredFile(2, bytes);
        }
        ASSERT_EQ(Load("Env"), 1) << first;
        EXPECT_EQ(Find("w")->GetNumber(), static_cast<float>(first));
        for (int i = first; i < 4; ++i) {
            std::filesystem::remove(places[i]);
        }
    }
}

TEST_F(PlayerEnvironmentStoreTest, FormatOneFilesHoldTheEnvironmentXML) {
    // The environment may be the root itself or lie below another one, after unrelated elements,
    // and both the short and the long tag and attribute names are read. In the last document x
    // comes twice, and 2.5 is expected: the first value wins.
    const char* documents[] = {
        "<VE i=\"1\" n=\"Env\"><V t=\"1\" n=\"x\">2.5</V><V t=\"2\" n=\"y\">hi</V></VE>",
        "<Root><Environnement><V t=\"1\" n=\"x\">2.5</V><Var type=\"STRING\" "
        "name=\"y\">hi</Var></Environnement></Root>",
        "<Root><Other/><VE><V t=\"1\" n=\"x\">2.5</V><V t=\"2\" n=\"y\">hi</V><V t=\"1\" n=\"x\">9</V></VE></Root>",
    };
    for (const char* document : documents) {
        mDir.Write("saves/Env.sts", StoredFile(1, document));
        ASSERT_EQ(Load("Env"), 1) << document;
        ASSERT_EQ(mUser->GetEnvironmentVariableCount(), 2u) << document;
        EXPECT_EQ(Find("x")->GetNumber(), 2.5f);
        EXPECT_STREQ(Find("y")->GetString(), "hi");
    }
}

TEST_F(PlayerEnvironmentStoreTest, VariableSaveMergesTheMatchingVariablesIntoTheStoredFile) {
    SetNumber("Other", 7.0f);
    ASSERT_EQ(Save("Env"), 1);
    // With memory cleared, "Other" exists only in the file, so finding it after the next save
    // proves that the stored variables were read and kept.
    mUser->ClearEnvironment();
    SetNumber("Score", 1.0f);
    SetNumber("ScoreMax", 2.0f);
    // Differs from "Score" only in case. The pattern does not match it, so it keeps its status of
    // 2 and never reaches the file.
    SetNumber("score", 3.0f);
    Find("score")->status = 2;
    EXPECT_EQ(PlayerEnvironmentStore::SaveEnvironmentVariables(mUser, String("Env"), String("Score*"), &mManager), 1);
    EXPECT_EQ(Find("Score")->status, 0u);
    EXPECT_EQ(Find("ScoreMax")->status, 0u);
    EXPECT_EQ(Find("score")->status, 2u);
    mUser->ClearEnvironment();
    ASSERT_EQ(Load("Env"), 1);
    // Other, Score and ScoreMax: one variable from the old file and two matched by the pattern.
    EXPECT_EQ(mUser->GetEnvironmentVariableCount(), 3u);
    EXPECT_EQ(Find("Other")->GetNumber(), 7.0f);
    EXPECT_EQ(Find("Score")->GetNumber(), 1.0f);
    EXPECT_EQ(Find("ScoreMax")->GetNumber(), 2.0f);
    EXPECT_EQ(Find("score"), nullptr);
    // Without "*" only the exact name.
    SetNumber("Score", 5.0f);
    // Both values change in memory but only "Score" is asked for. The file should then hold 5 for
    // it and still the earlier 2 for ScoreMax.
    SetNumber("ScoreMax", 6.0f);
    EXPECT_EQ(PlayerEnvironmentStore::SaveEnvironmentVariables(mUser, String("Env"), String("Score"), &mManager), 1);
    mUser->ClearEnvironment();
    ASSERT_EQ(Load("Env"), 1);
    EXPECT_EQ(Find("Score")->GetNumber(), 5.0f);
    EXPECT_EQ(Find("ScoreMax")->GetNumber(), 2.0f);
}

TEST_F(PlayerEnvironmentStoreTest, VariableLoadMarksFoundAndMissingVariables) {
    SetNumber("Score", 4.0f);
    ASSERT_EQ(Save("Env"), 1);
    // Overwritten after the save, so a 4 found later can only come from the file.
    SetNumber("Score", 0.0f);
    SetNumber("ScoreMax", 0.0f);
    SetNumber("Level", 0.0f);
    Find("Level")->status = 3;
    EXPECT_EQ(PlayerEnvironmentStore::LoadEnvironmentVariables(mUser, String("Env"), String("Score*"), &mManager), 1);
    EXPECT_EQ(Find("Score")->GetNumber(), 4.0f);
    EXPECT_EQ(Find("Score")->status, 0u);
    // Matches the pattern but is not in the file, so it is marked 1. Level does not match and
    // keeps its 3.
    EXPECT_EQ(Find("ScoreMax")->status, 1u);
    EXPECT_EQ(Find("Level")->status, 3u);
    // A failed load leaves the asked variables at 1.
    EXPECT_EQ(PlayerEnvironmentStore::LoadEnvironmentVariables(mUser, String("None"), String("Score"), &mManager), 0);
    EXPECT_EQ(Find("Score")->status, 1u);
}

TEST_F(PlayerEnvironmentStoreTest, DeleteRemovesTheFileUnlessAFileServerIsSet) {
    SetNumber("a", 1.0f);
    ASSERT_EQ(Save("Env"), 1);
    LogRecorder log;
    EXPECT_EQ(PlayerEnvironmentStore::DeleteLocalEnvironment(mUser, String("Env"), &mManager), 1);
    EXPECT_TRUE(log.Contains("Deleted local player environment " + StsPath("Env") + "."));
    // The file is already gone, and deleting nothing counts as failure.
    EXPECT_EQ(PlayerEnvironmentStore::DeleteLocalEnvironment(mUser, String("Env"), &mManager), 0);

    ASSERT_EQ(Save("Env"), 1);
    NetworkManager network;
    mManager.SetNetworkManager(&network);
    // The key is set before the record is asked for, as it says which record is the data server's.
    // A network manager without Init is enough, because the host table is there from construction.
    network.GetHostTable()->dataServerKey = 9;
    network.GetHostTable()->GetDataServerRecord()->host.SetText("http://127.0.0.1:9/files");
    EXPECT_EQ(PlayerEnvironmentStore::DeleteLocalEnvironment(mUser, String("Env"), &mManager), 0);
    // With a file server set, the call fails and the local file stays untouched.
    EXPECT_TRUE(std::filesystem::exists(StsPath("Env")));
    // network is local to this test while mManager belongs to the fixture, so the link is cut
    // before network goes out of scope.
    mManager.SetNetworkManager(nullptr);
}

TEST_F(PlayerEnvironmentStoreTest, PlayerFilesGoToTheSaveFolderAsNamed) {
    Buffer data;
    LogRecorder log;
    EXPECT_EQ(PlayerEnvironmentStore::WritePlayerFile(mUser, String("shot.jpg"), MakeBuffer(data, "JPEG"), &mManager),
              1);
    // Player files are written byte for byte under the given name, without the .sts ending, header
    // or compression of environments.
    EXPECT_EQ(TempDir::Read(mSaves + "/shot.jpg"), "JPEG");
    EXPECT_TRUE(log.Contains("Write local GamePlayerFile " + mSaves + "/shot.jpg."));
}

TEST_F(PlayerEnvironmentStoreTest, NamesThatLeaveTheSaveFolderAreRefused) {
    SetNumber("a", 1.0f);
    Buffer data;
    MakeBuffer(data, "x");
    // Covers a parent step, an absolute path, separators of both kinds, the bare parent and a
    // drive prefix. Every entry point that takes a name has to refuse them all.
    for (const char* name : {"../up", "/abs", "a/b", "a\\b", "..", "C:x"}) {
        const String n(name);
        EXPECT_EQ(PlayerEnvironmentStore::SaveEnvironment(mUser, n, &mManager), 0) << name;
        EXPECT_EQ(PlayerEnvironmentStore::LoadEnvironment(mUser, n, &mManager), 0) << name;
        EXPECT_EQ(PlayerEnvironmentStore::DeleteLocalEnvironment(mUser, n, &mManager), 0) << name;
        EXPECT_EQ(PlayerEnvironmentStore::SaveEnvironmentVariables(mUser, n, String("a"), &mManager), 0) << name;
        EXPECT_EQ(PlayerEnvironmentStore::WritePlayerFile(mUser, n, &data, &mManager), 0) << name;
    }
    // This is where "../up" would have ended, one level above the save folder.
    EXPECT_FALSE(std::filesystem::exists(mDir.Path() / "up.sts"));
}

TEST_F(PlayerEnvironmentStoreTest, DamagedFilesAreReportedAndReadNothing) {
    // Building blocks for the cases: a count of one variable, then a name of length 2 that is "q"
    // and its NUL. The type and value follow, where "\x03\x01" is a boolean that is true.
    const std::string one = std::string("\x01\x00\x00\x00", 4);
    const std::string name = std::string("\x02\x00\x00\x00q\x00", 6);
    struct Case {
        const char* what;
        std::string file;
    };
    // Each case breaks one thing. In "length differs" the record has 12 bytes but 9 are announced,
    // and the string case claims 9 bytes where 3 follow. That literal is split before "ab" because
    // a and b are hex digits and would be taken into the escape in front of them.
    const Case cases[] = {
        {"short", std::string("\x02\x01\x00", 3)},
        {"not zlib", std::string("\x02\x04\x00\x00\x00garbage", 12)},
        {"length differs", StoredFile(2, one + name + "\x03\x01", 9)},
        {"length over the cap", StoredFile(2, one + name + "\x03\x01", 0x2000000)},
        {"zero length", StoredFile(2, "", 0)},
        {"count beyond the bytes", StoredFile(2, std::string("\xFF\xFF\xFF\x0F", 4) + name + "\x03\x01")},
        {"name without its NUL", StoredFile(2, one + std::string("\x02\x00\x00\x00qq\x03\x01", 8))},
        {"name longer than the record", StoredFile(2, one + std::string("\xF0\x00\x00\x00q\x00\x03\x01", 8))},
        {"string longer than the record", StoredFile(2, one + name +
                                                            std::string("\x02\x09\x00\x00\x00"
                                                                        "ab\x00",
                                                                        8))},
        {"truncated number", StoredFile(2, one + name + std::string("\x01\x00\x00", 3))},
        {"bad XML", StoredFile(1, "<VE><V t=\"1\" n=\"x\">1</V")},
    };
    for (const Case& c : cases) {
        mDir.Write("saves/Env.sts", c.file);
        LogRecorder log;
        EXPECT_EQ(Load("Env"), 0) << c.what;
        // Not even the variables read before the damage are kept.
        EXPECT_EQ(mUser->GetEnvironmentVariableCount(), 0u) << c.what;
        EXPECT_TRUE(log.Contains("Corrupted local player environment " + StsPath("Env") + ".")) << c.what;
    }
    // An unknown type is its type byte alone and reads nil.
    mDir.Write("saves/Env.sts", StoredFile(2, std::string("\x02\x00\x00\x00", 4) + name + "\x05" +
                                                  std::string("\x02\x00\x00\x00r\x00\x03\x01", 8)));
    ASSERT_EQ(Load("Env"), 1);
    EXPECT_EQ(Find("q")->type, AIVariable::kTypeNil);
    EXPECT_TRUE(Find("r")->GetBoolean());
}

// Adds an environment server behind a fake HTTP manager, so what would be sent can be read from
// mHTTP.calls. No Init is needed, since the managers are linked by hand.
class PlayerEnvironmentStoreRemote : public PlayerEnvironmentStoreTest {
protected:
    void SetUp() override {
        PlayerEnvironmentStoreTest::SetUp();
        mNetwork.SetHTTPConnectionManager(&mHTTP);
        mNetwork.SetGameManager(&mManager);
        mManager.SetNetworkManager(&mNetwork);
        HostTable& hosts = *mNetwork.GetHostTable();
        // An environment server with an address is what turns saves and loads from files to posts.
        hosts.envServerKey = 5;
        hosts.GetEnvServerRecord()->host.SetText("http://127.0.0.1:9/env.php");
    }
    void TearDown() override {
        // The base fixture's mManager outlives mNetwork, so the link is removed here, before the
        // derived members are destroyed.
        mManager.SetNetworkManager(nullptr);
        mNetwork.SetGameManager(nullptr);
        mNetwork.SetHTTPConnectionManager(nullptr);
        PlayerEnvironmentStoreTest::TearDown();
    }
    // The body of the only request since the last call.
    std::string TakeBody(FakeHTTP::Method method) {
        EXPECT_EQ(mHTTP.calls.size(), 1u);
        // The failed expectation above does not leave this method, so the count is tested again
        // before the first call is read.
        if (mHTTP.calls.size() != 1) {
            return "";
        }
        EXPECT_EQ(mHTTP.calls[0].method, method);
        EXPECT_STREQ(mHTTP.calls[0].request.url.GetText(), "http://127.0.0.1:9/env.php");
        std::string body = mHTTP.calls[0].body;
        // Both records of the request are emptied, so the next call to TakeBody sees only what is
        // sent after this one.
        mHTTP.calls.clear();
        mHTTP.postBody.clear();
        return body;
    }

    FakeHTTP mHTTP;
    NetworkManager mNetwork;
};

TEST_F(PlayerEnvironmentStoreRemote, SavesPostTheEnvironmentInEitherModeAndTouchNoFile) {
    SetNumber("a", 1.5f);
    EXPECT_EQ(Save("KorvaData"), 1);
    // Post mode 0 sends the whole environment as XML in the single field stm. The fake shows the
    // text before percent-encoding; the loopback tests check the encoded form.
    EXPECT_EQ(TakeBody(FakeHTTP::kPost), "stm=<VE i=\"1\" n=\"KorvaData\"><V t=\"1\" n=\"a\" >1.500000</V></VE>");
    mManager.SetEnvironmentPostMode(1);
    EXPECT_EQ(Save("KorvaData"), 1);
    // Post mode 1 sends a form field per variable, after the environment name and the player's
    // number. Numbers are written with six decimals.
    EXPECT_EQ(TakeBody(FakeHTTP::kPost), "SAVE_ENVNAME=KorvaData&SAVE_PLAYER=1&a=1.500000");
    SetText("Score", "x");
    EXPECT_EQ(PlayerEnvironmentStore::SaveEnvironmentVariables(mUser, String("KorvaData"), String("Sc*"), &mManager),
              1);
    // A remote variable save leaves its status at 3, unlike the local one, which ends at 0.
    EXPECT_EQ(Find("Score")->status, 3u);
    // "a" is still in the environment, but the pattern leaves it out of the post.
    EXPECT_EQ(TakeBody(FakeHTTP::kPost), "SAVE_ENVNAME=KorvaData&SAVE_PLAYER=1&Score=x");
    mManager.SetEnvironmentPostMode(0);
    EXPECT_EQ(PlayerEnvironmentStore::SaveEnvironmentVariables(mUser, String("KorvaData"), String("Sc*"), &mManager),
              1);
    EXPECT_EQ(TakeBody(FakeHTTP::kPost), "stm=<VE i=\"1\" n=\"KorvaData\"><V t=\"2\" n=\"Score\" >x</V></VE>");
    EXPECT_FALSE(std::filesystem::exists(StsPath("KorvaData")));
}

TEST_F(PlayerEnvironmentStoreRemote, LoadsPostTheirRequestAndTheAnswerIsAppliedNextUpdate) {
    SetNumber("old", 1.0f);
    // 1 means that the request went out, not that values have arrived. The old variables are
    // cleared right away.
    EXPECT_EQ(Load("KorvaData"), 1);
    EXPECT_EQ(mUser->GetEnvironmentVariableCount(), 0u);
    ASSERT_EQ(mHTTP.calls.size(), 1u);
    EXPECT_EQ(mHTTP.calls[0].body, "ENVNAME=KorvaData&PLAYER=1");
    const std::string reply = "<R><VE i=\"1\" n=\"KorvaData\"><V t=\"1\" n=\"a\">2</V></VE></R>";
    EXPECT_EQ(mHTTP.Deliver(0, reply, static_cast<i32>(reply.size()), true), 0);
    // The reply has been received but not applied. Only the game manager's Update changes the
    // user's variables, so they do not change in the middle of a delivery.
    EXPECT_EQ(Find("a"), nullptr);
    mManager.Update();
    ASSERT_NE(Find("a"), nullptr);
    EXPECT_EQ(Find("a")->GetNumber(), 2.0f);
    EXPECT_EQ(Find("a")->status, 0u);
    mHTTP.calls.clear();
    mHTTP.postBody.clear();

    SetNumber("Score", 0.0f);
    EXPECT_EQ(PlayerEnvironmentStore::LoadEnvironmentVariables(mUser, String("KorvaData"), String("Score*"), &mManager),
              1);
    // Status 2 marks a variable whose value has been asked for and has not come yet.
    EXPECT_EQ(Find("Score")->status, 2u);
    // The pattern is sent as written, so matching is left to the server.
    EXPECT_EQ(TakeBody(FakeHTTP::kPost), "ENVNAME=KorvaData&PLAYER=1&VAR=Score*");
    EXPECT_FALSE(std::filesystem::exists(StsPath("KorvaData")));
}

TEST_F(PlayerEnvironmentStoreRemote, AServerWithoutAddressLoadsNothingAndPlayerFilesGoToTheFileServer) {
    mNetwork.GetHostTable()->GetEnvServerRecord()->host.SetText("");
    SetNumber("a", 1.0f);
    // The server is set but has no address. The load still clears the variables and returns 1, but
    // posts nothing.
    EXPECT_EQ(Load("KorvaData"), 1);
    EXPECT_EQ(mUser->GetEnvironmentVariableCount(), 0u);
    EXPECT_TRUE(mHTTP.calls.empty());

    HostTable& hosts = *mNetwork.GetHostTable();
    // With a data server the player file is posted there under its own name, and no copy is
    // written to the save folder.
    hosts.dataServerKey = 6;
    hosts.GetDataServerRecord()->host.SetText("http://127.0.0.1:9/files");
    Buffer data;
    EXPECT_EQ(PlayerEnvironmentStore::WritePlayerFile(mUser, String("shot.jpg"), MakeBuffer(data, "JPEG"), &mManager),
              1);
    ASSERT_EQ(mHTTP.calls.size(), 1u);
    EXPECT_EQ(mHTTP.calls[0].method, FakeHTTP::kFilePost);
    EXPECT_EQ(mHTTP.calls[0].fileName, "shot.jpg");
    EXPECT_EQ(mHTTP.calls[0].content, "JPEG");
    EXPECT_STREQ(mHTTP.calls[0].request.url.GetText(), "http://127.0.0.1:9/files");
    EXPECT_FALSE(std::filesystem::exists(mSaves + "/shot.jpg"));
}

// The remote store over real HTTP: a loopback server as the environment
// server (and, where set, the file server).
class PlayerEnvironmentStoreLoopback : public PlayerEnvironmentStoreTest {
protected:
    void SetUp() override {
        PlayerEnvironmentStoreTest::SetUp();
        ASSERT_TRUE(mServer.Start());
        mNetwork.SetClientMode(1);
        mNetwork.SetHTTPConnectionManager(&mHTTP);
        mNetwork.SetGameManager(&mManager);
        mManager.SetNetworkManager(&mNetwork);
        HostTable& hosts = *mNetwork.GetHostTable();
        hosts.envServerKey = 5;
        hosts.GetEnvServerRecord()->host.SetText(mServer.URL("/env.php").c_str());
    }
    void TearDown() override {
        // HTTP stops before the server it talks to. mHTTP is declared after mNetwork and so is
        // destroyed before it, which is why it is unlinked here.
        mHTTP.Stop();
        mServer.Stop();
        mManager.SetNetworkManager(nullptr);
        mNetwork.SetGameManager(nullptr);
        mNetwork.SetHTTPConnectionManager(nullptr);
        PlayerEnvironmentStoreTest::TearDown();
    }
    // Each try runs one HTTP update, because nothing else drives the transfers here. It returns
    // false when the condition has not come true in time.
    bool Pump(const std::function<bool()>& done) {
        return bounded_wait::Until([&] {
            mHTTP.Update();
            return done();
        });
    }
    // The request line and body of the next request.
    std::pair<std::string, std::string> Next() {
        // The server's list of requests keeps growing, so mTaken remembers how many were already
        // handed out. It moves on even when no request arrives.
        const size_t index = mTaken++;
        EXPECT_TRUE(Pump([&] { return mServer.RequestCount() > index; }));
        if (mServer.RequestCount() <= index) {
            return {"", ""};
        }
        const std::string sent = mServer.Requests()[index];
        const size_t line = sent.find("\r\n");
        const size_t body = sent.find("\r\n\r\n");
        // The body starts after the blank line. A request without one gives an empty body.
        return {sent.substr(0, line), body == std::string::npos ? "" : sent.substr(body + 4)};
    }

    LoopbackHttpServer mServer;
    NetworkManager mNetwork;
    HTTPConnectionManager mHTTP;
    size_t mTaken = 0;
};

TEST_F(PlayerEnvironmentStoreLoopback, SavesPostPercentEncodedFieldsAndTouchNoFile) {
    mServer.AddReply(LoopbackHttpServer::Ok(""));
    SetText("a", "a<b");
    EXPECT_EQ(Save("KorvaData"), 1);
    auto [line, body] = Next();
    EXPECT_EQ(line, "POST /env.php HTTP/1.0");
    // The XML's "=" and the "&" of its "&lt;" are escaped; the rest stays
    // as it is.
    EXPECT_EQ(body, "stm=<VE i%3D\"1\" n%3D\"KorvaData\"><V t%3D\"2\" n%3D\"a\" >a%26lt;b</V></VE>");

    mManager.SetEnvironmentPostMode(1);
    // "a" held a string until now. It is removed so that the number is added as a new variable.
    mUser->RemoveEnvironmentVariable(String("a"));
    SetNumber("a", 1.5f);
    EXPECT_EQ(Save("KorvaData"), 1);
    EXPECT_EQ(Next().second, "SAVE_ENVNAME=KorvaData&SAVE_PLAYER=1&a=1.500000");
    SetText("b", "x&y=z+%");
    EXPECT_EQ(Save("KorvaData"), 1);
    // "&", "=", "+" and "%" in a value become %26, %3D, %2B and %25. Unescaped, "x&y=z+%" would
    // reach the server as two fields.
    EXPECT_EQ(Next().second, "SAVE_ENVNAME=KorvaData&SAVE_PLAYER=1&a=1.500000&b=x%26y%3Dz%2B%25");
    EXPECT_FALSE(std::filesystem::exists(StsPath("KorvaData")));
}

TEST_F(PlayerEnvironmentStoreLoopback, LoadsPostTheirRequestAndTheReplyIsAppliedNextUpdate) {
    mServer.AddReply(LoopbackHttpServer::Ok("<R><VE i=\"1\" n=\"KorvaData\"><V t=\"1\" n=\"a\">2</V></VE></R>"));
    EXPECT_EQ(Load("KorvaData"), 1);
    EXPECT_EQ(Next().second, "ENVNAME=KorvaData&PLAYER=1");
    // Only HTTP is pumped while waiting, not the game manager. That keeps the moment visible when
    // the document is there but "a" is not yet set.
    ASSERT_TRUE(Pump([&] { return !mManager.IsDocumentEmpty(); }));
    EXPECT_EQ(Find("a"), nullptr);
    mManager.Update();
    ASSERT_NE(Find("a"), nullptr);
    EXPECT_EQ(Find("a")->GetNumber(), 2.0f);
    EXPECT_EQ(Find("a")->status, 0u);

    SetNumber("Score", 0.0f);
    EXPECT_EQ(PlayerEnvironmentStore::LoadEnvironmentVariables(mUser, String("KorvaData"), String("Score*"), &mManager),
              1);
    EXPECT_EQ(Find("Score")->status, 2u);
    // The "*" of the pattern passes through the encoding unchanged.
    EXPECT_EQ(Next().second, "ENVNAME=KorvaData&PLAYER=1&VAR=Score*");
    EXPECT_FALSE(std::filesystem::exists(StsPath("KorvaData")));
}

TEST_F(PlayerEnvironmentStoreLoopback, PlayerFilesAreAMultipartPostToTheFileServer) {
    mServer.AddReply(LoopbackHttpServer::Ok(""));
    HostTable& hosts = *mNetwork.GetHostTable();
    hosts.dataServerKey = 6;
    hosts.GetDataServerRecord()->host.SetText(mServer.URL("/files").c_str());
    Buffer data;
    EXPECT_EQ(PlayerEnvironmentStore::WritePlayerFile(mUser, String("shot.jpg"), MakeBuffer(data, "JPEG"), &mManager),
              1);
    ASSERT_TRUE(Pump([&] { return mServer.RequestCount() == 1; }));
    const std::string sent = mServer.Requests()[0];
    EXPECT_EQ(sent.rfind("POST /files HTTP/1.0\r\n", 0), 0u) << sent;
    EXPECT_NE(sent.find("multipart/form-data"), std::string::npos) << sent;
    EXPECT_NE(sent.find("filename=\"shot.jpg\""), std::string::npos) << sent;
    // The file's content stands between the blank line that ends its part header and the line
    // break before the next boundary.
    EXPECT_NE(sent.find("\r\n\r\nJPEG\r\n"), std::string::npos) << sent;
    EXPECT_FALSE(std::filesystem::exists(mSaves + "/shot.jpg"));
}

TEST_F(PlayerEnvironmentStoreLoopback, FetchEnvironmentGetsTheDocumentForTheNextUpdate) {
    mServer.AddReply(LoopbackHttpServer::Ok("<Env><VE i=\"1\" n=\"env\"><V t=\"1\" n=\"x\">3</V></VE></Env>"));
    EXPECT_EQ(mManager.FetchEnvironment(String(mServer.URL("/start.xml").c_str())), 1);
    // Fetching a document is a plain GET of the given address, not the posted form that
    // environment loads use.
    EXPECT_EQ(Next().first, "GET /start.xml HTTP/1.0");
    ASSERT_TRUE(Pump([&] { return !mManager.IsDocumentEmpty(); }));
    mManager.Update();
    // Update empties the document once it is applied, so the same reply is not applied again on
    // the next frame.
    EXPECT_TRUE(mManager.IsDocumentEmpty());
    ASSERT_NE(Find("x"), nullptr);
    EXPECT_EQ(Find("x")->GetNumber(), 3.0f);
}

}  // namespace
