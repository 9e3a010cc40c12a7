#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "VDBINTestGame.h"
#include "support/ByteHelpers.h"

namespace {

// Session id 0x1234, current user 1 (scene 0x11), local 2, remote 9 with
// recipients 1 and 2; the current session "Default".
class VDBINSessionFrames : public ::testing::Test {
protected:
    void SetUp() override {
        side.SetUsers({1, 2}, {9});
        side.game->GetPlayer(1)->SetSceneKey(0x11);
        side.game->GetPlayer(9)->AddStreamRecipient(1);
        side.game->GetPlayer(9)->AddStreamRecipient(2);
        NetworkServer* server = side.info.AddServer(NetworkInfo::KeyOf("srv"), "srv");
        ASSERT_NE(server, nullptr);
        server->AddSession(NetworkInfo::KeyOf("Default"), "Default");
        side.info.currentServer = NetworkInfo::KeyOf("srv");
        side.info.sessionId = NetworkInfo::KeyOf("Default");
        connection = side.vdbin.AdoptSocket(-1);
        ASSERT_NE(connection, nullptr);
    }

    vdbin_test::Side side;
    VDBINRequest* connection = nullptr;
};

TEST_F(VDBINSessionFrames, EveryCodeInBothFormsAndLevels) {
    // Hex of the frames: tag, kind, length, user, code, payload.
    const std::string tag = "51524E37";
    const std::string list1 = tag + "53" + "19000000" + "01000000" + "04000000" +
                              "01000000"
                              "08000000"
                              "44656661756C7400"
                              "03000000"
                              "55"
                              "01000000";
    const std::string list2 = tag + "59" + "14000000" + "01000000" + "04000000" +
                              "01000000"
                              "08000000"
                              "44656661756C7400"
                              "03000000";
    const std::string join =
        "34120000"
        "08000000"
        "44656661756C7400";
    struct Case {
        u32 code;
        u32 user;
        u32 argument;
        bool server;
        u8 level;         // the peer's level in that form
        std::string hex;  // empty: nothing built
    };
    const Case cases[] = {
        {1, 1, 0, false, 1,
         tag +
             "53"
             "10000000"
             "01000000"
             "01000000" +
             join},
        {1, 1, 0, false, 2,
         tag +
             "54"
             "10000000"
             "01000000"
             "01000000" +
             join},
        {1, 1, 0, true, 1,
         tag +
             "53"
             "10000000"
             "01000000"
             "01000000" +
             join + list1},
        {1, 1, 0, true, 2,
         tag +
             "59"
             "10000000"
             "01000000"
             "01000000" +
             join + list2},
        {2, 1, 0, false, 1,
         tag + "53"
               "00000000"
               "01000000"
               "02000000"},
        {2, 1, 0, true, 1,
         tag +
             "53"
             "00000000"
             "01000000"
             "02000000" +
             list1},
        {2, 1, 0, true, 2,
         tag +
             "59"
             "00000000"
             "01000000"
             "02000000" +
             list2},
        {4, 1, 0, false, 1,
         tag + "53"
               "04000000"
               "01000000"
               "04000000"
               "34120000"},
        {4, 1, 0, false, 2,
         tag + "54"
               "04000000"
               "01000000"
               "04000000"
               "34120000"},
        {4, 1, 0, true, 1, list1},
        {4, 1, 0, true, 2, list2},
        {4096, 1, 0, false, 1, ""},
        {4096, 1, 0, false, 2,
         tag + "54"
               "05000000"
               "01000000"
               "00100000"
               "02"
               "34120000"},
        {4096, 6, 3, true, 1, ""},
        {4096, 6, 3, true, 2,
         tag + "59"
               "0A000000"
               "06000000"
               "00100000"
               "0255"
               "03000000"
               "06000000"},
        {0x4000, 2, 0, false, 2,
         tag + "54"
               "05000000"
               "02000000"
               "00400000"
               "02"
               "34120000"},
        {0x4000, 7, 2, true, 2,
         tag + "59"
               "0A000000"
               "07000000"
               "00400000"
               "0255"
               "02000000"
               "07000000"},
        {16, 1, 0, false, 1,
         tag + "53"
               "04000000"
               "01000000"
               "10000000"
               "11000000"},
        {16, 1, 0, true, 2,
         tag + "59"
               "04000000"
               "01000000"
               "10000000"
               "11000000"},
        {16, 77, 0, false, 1, ""},
        {64, 9, 0, false, 2,
         tag + "54"
               "10000000"
               "09000000"
               "40000000"
               "00000000"
               "02000000"
               "01000000"
               "02000000"},
        {64, 77, 0, true, 1, ""},
        {32, 1, 0, false, 1,
         tag + "53"
               "00000000"
               "01000000"
               "20000000"},
        {256, 0xFFFFFFFFu, 0, false, 2,
         tag + "54"
               "00000000"
               "01000000"
               "00010000"},
        {512, 1, 0, true, 1,
         tag + "53"
               "00000000"
               "01000000"
               "00020000"},
        {1024, 1, 0, true, 2,
         tag + "59"
               "00000000"
               "01000000"
               "00040000"},
        {8, 1, 0, false, 1, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << "code " << c.code << (c.server ? " server" : " client") << " level " << int(c.level));
        // A server builds for an accepted client, a client for its server.
        if (c.server) {
            connection->SetPeerLevels(0, c.level);
        } else {
            connection->SetPeerLevels(c.level, 0);
        }
        Buffer out;
        EXPECT_EQ(connection->BuildSystemMessage(c.code, c.user, c.argument, &out, c.server), !c.hex.empty());
        EXPECT_EQ(UpperHex(out), c.hex);
    }
}

TEST_F(VDBINSessionFrames, NothingWithoutASessionNameOrAGameManager) {
    side.info.sessionId = 5;
    Buffer out;
    EXPECT_FALSE(connection->BuildSystemMessage(1, 1, 0, &out, true));
    EXPECT_EQ(out.GetSize(), 0u);
    // Without a game manager nothing is built at all.
    side.network.SetGameManager(nullptr);
    EXPECT_FALSE(connection->BuildSystemMessage(256, 1, 0, &out, false));
    side.network.SetGameManager(&side.games);
}

}  // namespace
