/*
 * Checks how player environments and the network configuration travel as XML. The first group
 * writes variables to text, reads them back and applies a whole environment to a player of a game.
 * The second links a GameManager with a NetworkManager and feeds replies straight into
 * OnEnvironmentReceived, then looks at the host table, the request state, the local player and the
 * log. An environment inside a reply is held in the game manager's document until the next Update
 * applies it.
 */
#include "ClientCore/Network/NetworkEnvironment.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "ClientCore/Network/GameManager.h"
#include "ClientCore/Network/HTTP/HTTPConnectionManager.h"
#include "ClientCore/Network/NetworkManager.h"
#include "EngineCore/HighLevel/AI/AIVariable.h"
#include "EngineCore/HighLevel/Game/Game.h"
#include "EngineCore/HighLevel/Game/GamePlayer.h"
#include "EngineCore/HighLevel/XML/XMLObject.h"
#include "EngineCore/LowLevel/Core/Base/Memory.h"
#include "EngineCore/LowLevel/Core/Files/CRC32.h"
#include "support/GamePtr.h"
#include "support/LogRecorder.h"

namespace {

GamePtr MakeGame() {
    GamePtr game(MEM_NEW(kMemoryTagObjects, Game));
    game->SetName(String("Main"));
    game->SetIdentifier(1);
    return game;
}

// Hashes the characters without the terminator; the host table uses this value as the key of
// servers and sessions.
u32 Crc(const char* text) {
    return CRC32::Compute(static_cast<u32>(std::strlen(text)), text, 0);
}

// Parses one element and reads it as a variable.
struct Parsed {
    AIVariable value;
    std::string name;
    // Runs even when a failed ASSERT leaves the test early, so a string value is cleared on that
    // path too.
    ~Parsed() { value.SetType(AIVariable::kTypeNil); }
};

// Returns through a pointer because ASSERT_TRUE needs a void function. The name is copied into a
// std::string before the document goes away.
void ParseOne(const std::string& xml, Parsed* out) {
    XMLObject document;
    ASSERT_TRUE(document.Parse(xml.c_str())) << xml;
    out->name = ParseEnvironmentVariable(out->value, *document.GetDocumentElement()).GetText();
}

TEST(EnvironmentXML, WritesTheGoldenElementAndReadsValuesBack) {
    GamePtr game = MakeGame();
    GamePlayer* user = game->CreatePlayer(3);
    AIVariable number;
    number.SetNumber(1.5f);
    user->SetEnvironmentVariable(String("a"), number);
    String text;
    ASSERT_TRUE(WriteUserEnvironment(user, String("env"), text));
    // The player's id and the environment's name go on the outer element; a number is written with
    // type code 1 and six decimals, so 1.5 becomes 1.500000.
    EXPECT_STREQ(text.GetText(), "<VE i=\"3\" n=\"env\"><V t=\"1\" n=\"a\" >1.500000</V></VE>");
    // A null player is refused.
    EXPECT_FALSE(WriteUserEnvironment(nullptr, String("env"), text));

    struct Case {
        const char* what;
        u8 type;
        const char* content;
    };
    const char* special = "x<y & z>w \"q\"";
    AIVariable values[3];
    values[0].SetString(String(special));
    values[1].SetBoolean(true);
    values[2].SetBoolean(false);
    // In element content &, < and > are escaped, but double quotes are left as they are.
    const char* expected[] = {"<V t=\"2\" n=\"s\" >x&lt;y &amp; z&gt;w \"q\"</V>", "<V t=\"3\" n=\"s\" >true</V>",
                              "<V t=\"3\" n=\"s\" >false</V>"};
    for (int i = 0; i < 3; ++i) {
        String written;
        WriteEnvironmentVariable(values[i], String("s"), written);
        EXPECT_STREQ(written.GetText(), expected[i]);
        // Reading the text back must restore name, type and value, which shows that the escaping
        // is undone as well.
        Parsed back;
        ParseOne(written.GetText(), &back);
        EXPECT_EQ(back.name, "s");
        ASSERT_EQ(back.value.type, values[i].type);
        if (i == 0) {
            EXPECT_STREQ(back.value.GetString(), special);
        } else {
            EXPECT_EQ(back.value.GetBoolean(), values[i].GetBoolean());
        }
        values[i].SetType(AIVariable::kTypeNil);
    }
}

// In a name, which is an attribute value, double quotes have to be escaped too, or they would end
// the attribute. Items of a table are written without a name.
TEST(EnvironmentXML, NamesAreEscapedAndTablesWriteNamelessItems) {
    AIVariable table;
    table.SetType(AIVariable::kTypeTable);
    AIVariable item;
    item.SetNumber(2.0f);
    table.table->Add(item);
    // The same variable is reused for the second item. The expected text still has 2.000000 first,
    // so Add must keep a value of its own.
    item.SetBoolean(true);
    table.table->Add(item);
    String text;
    WriteEnvironmentVariable(table, String("a\"b&<c"), text);
    EXPECT_STREQ(text.GetText(),
                 "<V t=\"4\" n=\"a&quot;b&amp;&lt;c\" ><V t=\"1\" >2.000000</V><V t=\"3\" >true</V></V>");
    table.SetType(AIVariable::kTypeNil);
    Parsed back;
    ParseOne(text.GetText(), &back);
    EXPECT_EQ(back.name, "a\"b&<c");
    // Tables are written but not read: the name comes back while the value is nil.
    EXPECT_EQ(back.value.type, AIVariable::kTypeNil);
}

// Short and long spellings are both understood: V or Var, t or type, n or name, and a type as its
// code or its word. A number that is not finite, a table or a missing type gives nil, though the
// name is still read. For booleans, 1 and true count as true, while another word such as yes gives
// false.
TEST(EnvironmentXML, ReadsEachTypeByItsCodeOrName) {
    struct Case {
        const char* xml;
        u8 type;
        const char* text;  // string value, or "1"/"0" for booleans, or a number
    };
    const Case cases[] = {
        {"<V t=\"1\" n=\"a\">2.5</V>", AIVariable::kTypeNumber, "2.5"},
        {"<Var type=\"NUMBER\" name=\"a\">-3</Var>", AIVariable::kTypeNumber, "-3"},
        {"<V t=\"1\" n=\"a\">nan</V>", AIVariable::kTypeNil, ""},
        {"<V t=\"1\" n=\"a\">inf</V>", AIVariable::kTypeNil, ""},
        {"<V t=\"2\" n=\"a\">hello</V>", AIVariable::kTypeString, "hello"},
        {"<V t=\"STRING\" n=\"a\"></V>", AIVariable::kTypeString, ""},
        {"<V t=\"3\" n=\"a\">1</V>", AIVariable::kTypeBoolean, "1"},
        {"<V t=\"BOOLEAN\" n=\"a\">true</V>", AIVariable::kTypeBoolean, "1"},
        {"<V t=\"3\" n=\"a\">yes</V>", AIVariable::kTypeBoolean, "0"},
        {"<V t=\"4\" n=\"a\">x</V>", AIVariable::kTypeNil, ""},
        {"<V n=\"a\">x</V>", AIVariable::kTypeNil, ""},
    };
    for (const Case& c : cases) {
        Parsed p;
        ParseOne(c.xml, &p);
        EXPECT_EQ(p.name, "a") << c.xml;
        // Fatal on purpose: the getters below are chosen by the expected type and must not run on
        // a value of another one.
        ASSERT_EQ(p.value.type, c.type) << c.xml;
        if (c.type == AIVariable::kTypeNumber) {
            EXPECT_EQ(p.value.GetNumber(), std::stof(c.text)) << c.xml;
        } else if (c.type == AIVariable::kTypeString) {
            EXPECT_STREQ(p.value.GetString(), c.text) << c.xml;
        } else if (c.type == AIVariable::kTypeBoolean) {
            EXPECT_EQ(p.value.GetBoolean(), c.text[0] == '1') << c.xml;
        }
    }
    Parsed other;
    // An element with an unknown tag yields neither a name nor a value, even with valid
    // attributes.
    ParseOne("<W t=\"1\" n=\"a\">1</W>", &other);
    EXPECT_EQ(other.name, "");
    EXPECT_EQ(other.value.type, AIVariable::kTypeNil);
}

TEST(EnvironmentXML, SubsetTakesTheMatchingNamesOnly) {
    GamePtr game = MakeGame();
    GamePlayer* user = game->CreatePlayer(1);
    AIVariable number;
    // The names differ in ending and in letter case, so that a prefix, an exact and a case-blind
    // match would each give another result.
    for (const char* name : {"Score", "ScoreMax", "score", "Level"}) {
        number.SetNumber(1.0f);
        user->SetEnvironmentVariable(String(name), number);
    }
    String wild;
    ASSERT_TRUE(WriteUserEnvironmentSubset(user, String("e"), String("Score*"), wild));
    const std::string w = wild.GetText();
    // The closing quote is part of the search; without it, ScoreMax would also satisfy the check
    // for Score. Searching for pieces leaves the order of the variables open.
    EXPECT_NE(w.find("n=\"Score\""), std::string::npos);
    EXPECT_NE(w.find("n=\"ScoreMax\""), std::string::npos);
    EXPECT_EQ(w.find("n=\"score\""), std::string::npos);
    EXPECT_EQ(w.find("n=\"Level\""), std::string::npos);
    String exact;
    // Without a star the name must match exactly, so ScoreMax is left out.
    ASSERT_TRUE(WriteUserEnvironmentSubset(user, String("e"), String("Score"), exact));
    EXPECT_STREQ(exact.GetText(), "<VE i=\"1\" n=\"e\"><V t=\"1\" n=\"Score\" >1.000000</V></VE>");
}

// The id on the element selects the player, who takes over the environment's name and variables.
// Those arrive with status 0, and c, a table, is dropped because it reads as nil.
TEST(EnvironmentXML, ApplyingStoresVariablesInStepOrTheDummy) {
    GamePtr game = MakeGame();
    GamePlayer* user = game->CreatePlayer(3);
    XMLObject document;
    ASSERT_TRUE(document.Parse(
        "<VE i=\"3\" n=\"Saved\"><V t=\"1\" n=\"a\">2</V><V t=\"2\" n=\"b\">x</V><V t=\"4\" n=\"c\">1</V></VE>"));
    EXPECT_TRUE(NetworkManager::ApplyUserEnvironment(*document.GetDocumentElement(), game.get()));
    EXPECT_STREQ(user->GetEnvironmentName().GetText(), "Saved");
    ASSERT_NE(user->FindEnvironmentVariable(String("a")), nullptr);
    EXPECT_EQ(user->FindEnvironmentVariable(String("a"))->status, 0u);
    EXPECT_STREQ(user->FindEnvironmentVariable(String("b"))->GetString(), "x");
    EXPECT_EQ(user->FindEnvironmentVariable(String("c")), nullptr);

    ASSERT_TRUE(document.Parse("<VE userId=\"3\" name=\"E\"></VE>"));
    // Emptied first, so the count below shows just what applying adds. An environment without
    // variables still stores one nil entry named __Dummy__, which makes the count 1 rather than 0.
    user->ClearEnvironment();
    EXPECT_TRUE(NetworkManager::ApplyUserEnvironment(*document.GetDocumentElement(), game.get()));
    ASSERT_EQ(user->GetEnvironmentVariableCount(), 1u);
    EXPECT_EQ(user->FindEnvironmentVariable(String("__Dummy__"))->type, AIVariable::kTypeNil);

    // In turn: an id no player has, no id at all, digits followed by a letter, and a number too
    // large for 32 bits. The document is well formed in each case, so the refusal comes from the
    // id.
    for (const char* xml : {"<VE i=\"9\"/>", "<VE/>", "<VE i=\"3x\"/>", "<VE i=\"99999999999\"/>"}) {
        ASSERT_TRUE(document.Parse(xml));
        EXPECT_FALSE(NetworkManager::ApplyUserEnvironment(*document.GetDocumentElement(), game.get())) << xml;
    }
}

// The two managers point at each other, and the game is declared last and so destroyed first.
// TearDown therefore detaches the game and then cuts both links before any member goes away.
class NetworkConfigurationTest : public ::testing::Test {
protected:
    void SetUp() override {
        mNetwork.SetGameManager(&mManager);
        mManager.SetNetworkManager(&mNetwork);
    }
    void TearDown() override {
        mManager.AttachGame(nullptr, String(""));
        mManager.SetNetworkManager(nullptr);
        mNetwork.SetGameManager(nullptr);
    }
    // Plays the part of the HTTP layer for a finished reply: the received and total sizes are
    // equal and the complete flag is set. The network manager travels as an integer in the
    // callback's user value.
    i32 Receive(const std::string& reply) {
        return NetworkManager::OnEnvironmentReceived(reinterpret_cast<const u8*>(reply.data()),
                                                     static_cast<i32>(reply.size()), static_cast<i32>(reply.size()),
                                                     true, "", reinterpret_cast<uintptr_t>(&mNetwork), 0);
    }
    HostTable& Hosts() { return *mNetwork.GetHostTable(); }

    GameManager mManager;
    NetworkManager mNetwork;
    // A game the manager is attached to outlives TearDown's detach.
    GamePtr mGame;
};

// Short names, long names, the S element with ids and a URL-encoded reply, where + stands for a
// space, all lead to the same record. As no port is given, it becomes 5354.
TEST_F(NetworkConfigurationTest, GameServersTakeTheirAddressPortAndSession) {
    const char* replies[] = {
        "<R><N><SS n=\"srv\" u=\"10.1.2.3\" s=\"room\"/></N></R>",
        "<R><Network><OVXServer name=\"srv\" url=\"10.1.2.3\" session=\"room\"/></Network></R>",
        "<R><N><S n=\"srv\" u=\"10.1.2.3\" ids=\"room\"/></N></R>",
        "%3CR%3E%3CN%3E%3CSS+n=%22srv%22+u=%2210.1.2.3%22+s=%22room%22/%3E%3C/N%3E%3C/R%3E",
    };
    for (const char* reply : replies) {
        // Without this, the record of an earlier pass could satisfy the checks of the next one.
        Hosts().Clear();
        EXPECT_EQ(Receive(reply), 0) << reply;
        NetworkRecord* server = Hosts().FindServer(Crc("srv"));
        ASSERT_NE(server, nullptr) << reply;
        EXPECT_STREQ(server->host.GetText(), "10.1.2.3");
        EXPECT_EQ(server->port, 5354);
        EXPECT_STREQ(server->name.GetText(), "srv");
        ASSERT_EQ(server->sessions.GetCount(), 1u);
        EXPECT_STREQ(server->sessions.GetValueAt(0).name.GetText(), "room");
        EXPECT_EQ(server->sessions.GetKeyAt(0), Crc("room"));
    }
    // Without an address the server is skipped.
    Hosts().Clear();
    // The reply as a whole still succeeds with 0; just the server without an address is left out.
    EXPECT_EQ(Receive("<R><N><SS n=\"srv\"/></N></R>"), 0);
    EXPECT_EQ(Hosts().servers.GetCount(), 0u);
}

TEST_F(NetworkConfigurationTest, SpecialServersSetTheirKeysAndPostMode) {
    {
        // The reply's length is logged, never its servers and sessions.
        LogRecorder log;
        const std::string reply = "<R><N><ES u=\"http://env/x\" m=\"post\" s=\"E\"/></N></R>";
        EXPECT_EQ(Receive(reply), 0);
        EXPECT_EQ(log.Count("Network Environement"), 1);
        EXPECT_EQ(log.Count("(" + std::to_string(reply.size()) + " bytes)"), 1);
        // Checks each recorded line, so the address cannot slip into the log through some other
        // message.
        for (const auto& line : log.Lines()) {
            EXPECT_EQ(line.text.find("http://env/x"), std::string::npos) << line.text;
        }
    }
    EXPECT_EQ(mManager.GetEnvironmentPostMode(), 1);
    EXPECT_EQ(Hosts().envServerKey, Crc("http://env/x"));
    // No data server was named, so its key follows the environment server's.
    EXPECT_EQ(Hosts().dataServerKey, Crc("http://env/x"));
    EXPECT_STREQ(Hosts().GetEnvServerRecord()->host.GetText(), "http://env/x");
    // The word local, in either letter case, sets a key to 0. This server has no mode either, so
    // the post mode falls back from 1 to 0.
    EXPECT_EQ(Receive("<R><N><EnvServer url=\"LOCAL\"/><DS u=\"local\"/><AS u=\"http://auth\"/></N></R>"), 0);
    EXPECT_EQ(mManager.GetEnvironmentPostMode(), 0);
    EXPECT_EQ(Hosts().envServerKey, 0u);
    EXPECT_EQ(Hosts().dataServerKey, 0u);
    EXPECT_EQ(Hosts().authServerKey, Crc("http://auth"));

    const char* missing[][2] = {
        {"ES", "Malformed network configuration (Environnement Server address missing)."},
        {"AS", "Malformed network configuration (Authenticate Server address missing)."},
        {"DS", "Malformed network configuration (Data Server address missing)."},
    };
    for (const auto& row : missing) {
        LogRecorder log;
        // The element has another attribute but no address. That is logged once, under the message
        // for its kind of server, and does not fail the reply.
        EXPECT_EQ(Receive(std::string("<R><N><") + row[0] + " s=\"x\"/></N></R>"), 0);
        ASSERT_EQ(log.Count(row[1]), 1) << row[0];
        for (const auto& line : log.Lines()) {
            // The category is compared for the matching line alone, because the reply logs other
            // lines too.
            if (line.text == row[1]) {
                EXPECT_EQ(line.category, 115u);
            }
        }
    }
}

// A reply's user id decides the login. A refused id drops the request state from 1 to 0, while a
// valid one renumbers the current player and raises it to 2.
TEST_F(NetworkConfigurationTest, LocalUserIdsRenumberOrRefuseTheLogin) {
    mGame = MakeGame();
    Game* game = mGame.get();
    game->SetCurrentUserId(0);
    mManager.AttachGame(game, String(""));
    ASSERT_NE(game->GetPlayer(0), nullptr);
    // The word counts in either letter case, and so does 4294967295, the largest 32-bit value.
    for (const char* refused : {"INVALID", "invalid", "4294967295"}) {
        // Set again for each reply, so that the 0 below comes from this reply and not from the one
        // before.
        Hosts().requestState = 1;
        EXPECT_EQ(Receive(std::string("<R><U><L idu=\"") + refused + "\"/></U></R>"), 0);
        EXPECT_EQ(Hosts().requestState, 0) << refused;
    }
    Hosts().requestState = 1;
    LogRecorder log;
    EXPECT_EQ(Receive("<R><Users><Local userId=\"7\"/></Users></R>"), 0);
    EXPECT_TRUE(log.Contains("Local User : 7"));
    EXPECT_EQ(Hosts().requestState, 2);
    // Player 0 is gone and player 7 exists, so the player was renumbered and not joined by a
    // second one.
    EXPECT_NE(game->GetPlayer(7), nullptr);
    EXPECT_EQ(game->GetPlayer(0), nullptr);
    EXPECT_EQ(game->GetCurrentUserId(), 7u);

    // None of these may touch the current id, which stays 7 from the reply above. The log message
    // is checked for the empty id alone.
    for (const char* bad : {"", "12a", "-1", "99999999999"}) {
        LogRecorder badLog;
        Receive(std::string("<R><U><L idu=\"") + bad + "\"/></U></R>");
        EXPECT_EQ(game->GetCurrentUserId(), 7u) << bad;
        if (bad[0] == '\0') {
            EXPECT_TRUE(badLog.Contains("Malformed network configuration (User id missing)."));
        }
    }
}

// Goes through the ways a reply can fall short: a failed transfer, a part of a reply, broken XML
// and a network manager without a game manager.
TEST_F(NetworkConfigurationTest, FailuresIncompleteRepliesAndBadXML) {
    Hosts().requestState = 1;
    EXPECT_EQ(
        NetworkManager::OnEnvironmentReceived(nullptr, -2, 0, true, "", reinterpret_cast<uintptr_t>(&mNetwork), 0),
        HTTPConnectionManager::kResultFailed);
    EXPECT_EQ(Hosts().requestState, 0);
    const std::string part = "<R>";
    // Three of ten bytes with the complete flag unset: the handler asks to be called again instead
    // of parsing the part.
    EXPECT_EQ(NetworkManager::OnEnvironmentReceived(reinterpret_cast<const u8*>(part.data()), 3, 10, false, "",
                                                    reinterpret_cast<uintptr_t>(&mNetwork), 0),
              HTTPConnectionManager::kResultNotYet);
    // Filled beforehand, so finding the document empty afterwards proves that the broken reply
    // cleared it.
    ASSERT_TRUE(mManager.GetDocument().Parse("<Env><VE i=\"0\"/></Env>"));
    LogRecorder log;
    const std::string bad = "<R><N><SS n=\"a\"";
    // Broken XML returns the size of the text, here 15, where a reply that was understood returns
    // 0.
    EXPECT_EQ(Receive(bad), static_cast<i32>(bad.size()));
    EXPECT_TRUE(mManager.IsDocumentEmpty());
    EXPECT_EQ(log.CountPrefix("incomplete XML : "), 1);
    // Without a game manager the request only fails.
    NetworkManager alone;
    alone.GetHostTable()->requestState = 1;
    EXPECT_EQ(NetworkManager::OnEnvironmentReceived(reinterpret_cast<const u8*>(part.data()), 3, 3, true, "",
                                                    reinterpret_cast<uintptr_t>(&alone), 0),
              HTTPConnectionManager::kResultFailed);
    // The state must leave 1 here as well, or the request would seem to be still under way.
    EXPECT_EQ(alone.GetHostTable()->requestState, 0);
}

// Receiving only stores the environment: the document is filled after Receive, and Update applies
// it to player 4 and empties the document, so it is not applied twice.
TEST_F(NetworkConfigurationTest, AReplyEnvironmentIsAppliedByTheNextUpdate) {
    mGame = MakeGame();
    Game* game = mGame.get();
    mManager.AttachGame(game, String(""));
    GamePlayer* user = game->CreatePlayer(4);
    EXPECT_EQ(Receive("<R><VE i=\"4\" n=\"E\"><V t=\"1\" n=\"a\">3</V></VE></R>"), 0);
    EXPECT_FALSE(mManager.IsDocumentEmpty());
    mManager.Update();
    EXPECT_TRUE(mManager.IsDocumentEmpty());
    ASSERT_NE(user->FindEnvironmentVariable(String("a")), nullptr);
    EXPECT_EQ(user->FindEnvironmentVariable(String("a"))->GetNumber(), 3.0f);
}

}  // namespace
