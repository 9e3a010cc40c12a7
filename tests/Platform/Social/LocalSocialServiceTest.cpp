// The local social service as the kit: completions on its channel after
// the latency or when released, scripted failures and answers, its pages,
// its caps, and its data kept in the XML store through a file.

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "ClientCore/Platform/LocalSocialStore.h"
#include "Platform/Social/LocalSocialService.h"
#include "support/BoundedWait.h"
#include "support/TempDir.h"

using namespace Platform;

namespace {

// The context is a bare pointer to one of these, so it has to outlive every completion that may
// still run. An empty list proves the callback never ran.
struct Completions {
    std::vector<SocialStatus> statuses;
    static void Record(void* context, SocialStatus status) {
        static_cast<Completions*>(context)->statuses.push_back(status);
    }
};

// Takes the next due event and hands it to the service.
bool Deliver(LocalSocialService& service, std::chrono::milliseconds timeout = bounded_wait::kBound) {
    SocialEvent event;
    // A timeout comes back as false, not as a test failure, so a test can assert that an event
    // came or, with a short wait, that none did.
    if (!service.GetEventChannel().WaitFor(event, std::chrono::duration_cast<std::chrono::milliseconds>(timeout))) {
        return false;
    }
    EXPECT_TRUE(service.HandleEvent(event));
    return true;
}

class LocalSocialServiceTest : public ::testing::Test {
protected:
    // A fatal failure in SetUp keeps gtest from running the test body, so no test goes on with a
    // null client. Each test has its own fixture, and holds and scripted failures do not carry
    // over.
    void SetUp() override { ASSERT_EQ(service.CreateClient({}, &client), SocialStatus::OK); }

    // The one board has mode 2, so a score or a scores controller has to be set to that mode to
    // reach it.
    LocalSocialData Board(std::vector<LocalSocialScore> scores) {
        LocalSocialData data;
        data.hasLogin = true;
        data.login = "ada";
        data.friends = {"grace"};
        data.boards = {{2, std::move(scores)}};
        return data;
    }
    // The logins of a finished load, "-" for a score without user.
    std::vector<std::string> Page(SocialScoresController* scores) {
        std::vector<std::string> names;
        const SocialScoreList* list = service.GetScores(scores);
        for (uint32_t i = 0; i < service.GetScoreCount(list); ++i) {
            std::string login;
            names.push_back(service.GetLogin(service.GetScoreUser(service.GetScore(list, i)), login) ? login : "-");
        }
        return names;
    }

    LocalSocialService service;
    SocialClient* client = nullptr;
    Completions done;
};

}  // namespace

TEST_F(LocalSocialServiceTest, CompletionsArriveAfterTheLatency) {
    service.RegisterAward("com.example.first");
    service.SetLatency(std::chrono::milliseconds(60));
    SocialAchievementsController* controller = nullptr;
    ASSERT_EQ(service.CreateAchievementsController(client, &controller, &Completions::Record, &done), SocialStatus::OK);
    // Taken before the request, so the span measured below is never shorter than the time since
    // the request itself.
    const auto start = std::chrono::steady_clock::now();
    ASSERT_EQ(service.LoadAchievements(controller), SocialStatus::OK);
    // An accepted request makes no list yet; the result stays null until the completion has been
    // handled.
    EXPECT_EQ(service.GetAchievements(controller), nullptr);
    // The completion is due 60 ms after the request, however late the
    // test comes to take it.
    ASSERT_TRUE(Deliver(service));
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(60));
    EXPECT_EQ(done.statuses, std::vector<SocialStatus>{SocialStatus::OK});
    const SocialAchievementList* list = service.GetAchievements(controller);
    ASSERT_EQ(service.GetAchievementCount(list), 1u);
    EXPECT_EQ(service.GetAwardIdentifier(service.GetAchievement(list, 0)), "com.example.first");
    EXPECT_FALSE(service.IsAchieved(service.GetAchievement(list, 0)));
    EXPECT_TRUE(service.WaitUntilIdle(bounded_wait::kBound));
    // Events that are not the kit's are left to the caller.
    EXPECT_FALSE(service.HandleEvent({SocialEventKind::kStop, 0, 0, "", ""}));
    service.ReleaseAchievementsController(controller);
}

TEST_F(LocalSocialServiceTest, HeldCompletionsWaitForTheTestInOrder) {
    service.HoldCompletions(true);
    SocialUserController* first = nullptr;
    SocialUserController* second = nullptr;
    Completions other;
    ASSERT_EQ(service.CreateUserController(client, &first, &Completions::Record, &done), SocialStatus::OK);
    ASSERT_EQ(service.CreateUserController(client, &second, &Completions::Record, &other), SocialStatus::OK);
    // The failure is tied to the operation, not to the next request: RequestUser goes first and
    // still finishes with OK, while UpdateUser is accepted and then completes as CANCELLED.
    service.FailNextCompletion(SocialOperation::kUpdateUser, SocialStatus::CANCELLED);
    ASSERT_EQ(service.RequestUser(first), SocialStatus::OK);
    ASSERT_EQ(service.UpdateUser(second), SocialStatus::OK);
    EXPECT_EQ(service.GetHeldCount(), 2u);
    EXPECT_FALSE(Deliver(service, std::chrono::milliseconds(20)));
    // Releasing one frees the oldest held completion, so first hears back while second still
    // waits. The later call without a number frees what is left, here one.
    EXPECT_EQ(service.ReleaseHeldCompletions(1), 1u);
    ASSERT_TRUE(Deliver(service));
    EXPECT_EQ(done.statuses, std::vector<SocialStatus>{SocialStatus::OK});
    EXPECT_TRUE(other.statuses.empty());
    EXPECT_EQ(service.ReleaseHeldCompletions(), 1u);
    ASSERT_TRUE(Deliver(service));
    EXPECT_EQ(other.statuses, std::vector<SocialStatus>{SocialStatus::CANCELLED});
    EXPECT_EQ(service.GetRequestCount(SocialOperation::kRequestUser), 1u);
    EXPECT_EQ(service.GetRequestCount(SocialOperation::kUpdateUser), 1u);
    service.ReleaseUserController(first);
    service.ReleaseUserController(second);
    EXPECT_EQ(service.GetLiveControllerCount(), 0u);
}

TEST_F(LocalSocialServiceTest, AReleasedControllerIsOwedNothing) {
    service.HoldCompletions(true);
    SocialScoresController* scores = nullptr;
    ASSERT_EQ(service.CreateScoresController(client, &scores, &Completions::Record, &done), SocialStatus::OK);
    ASSERT_EQ(service.LoadRange(scores, 0, 5), SocialStatus::OK);
    // Cancelling drops the held completion, so the held count falls from 1 to 0 and the controller
    // can load again.
    service.CancelLoad(scores);
    EXPECT_EQ(service.GetHeldCount(), 0u);
    ASSERT_EQ(service.LoadRange(scores, 0, 5), SocialStatus::OK);
    // This moves the completion out of the hold while the controller is still alive, so one is
    // owed when the controller is released.
    service.ReleaseHeldCompletions();
    service.ReleaseScoresController(scores);
    EXPECT_EQ(service.GetReleasedWhileOwedCount(), 1u);
    // The event still comes; it runs nothing.
    ASSERT_TRUE(Deliver(service));
    EXPECT_TRUE(done.statuses.empty());
    EXPECT_TRUE(service.WaitUntilIdle(bounded_wait::kBound));
    // Released handles and handles of another kind are refused.
    EXPECT_EQ(service.LoadRange(scores, 0, 5), SocialStatus::INVALID_ARGUMENT);
    EXPECT_EQ(service.RequestUser(reinterpret_cast<SocialUserController*>(scores)), SocialStatus::INVALID_ARGUMENT);
}

TEST_F(LocalSocialServiceTest, ScriptedFailuresChangeNothing) {
    service.SetData(Board({}));
    SocialScoreController* controller = nullptr;
    ASSERT_EQ(service.CreateScoreController(client, &controller, &Completions::Record, &done), SocialStatus::OK);
    SocialScore* score = nullptr;
    ASSERT_EQ(service.NewScore(client, &score), SocialStatus::OK);
    service.SetScoreResult(score, 10.0);
    service.SetScoreMode(score, 2);

    // FailNextCall refuses the request itself and no completion follows: the Deliver after the
    // next submit finds a single FAILED and no trace of this one.
    service.FailNextCall(SocialOperation::kSubmitScore, SocialStatus::OUT_OF_MEMORY);
    EXPECT_EQ(service.SubmitScore(controller, score), SocialStatus::OUT_OF_MEMORY);
    // Here the call is accepted and the failure comes with the completion, as FAILED when no
    // status is given. One request uses the script up, so the same score goes through on the third
    // submit.
    service.FailNextCompletion(SocialOperation::kSubmitScore);
    EXPECT_EQ(service.SubmitScore(controller, score), SocialStatus::OK);
    ASSERT_TRUE(Deliver(service));
    EXPECT_EQ(done.statuses, std::vector<SocialStatus>{SocialStatus::FAILED});
    // A failed completion has to leave the board untouched, or a retry would store the score
    // twice.
    EXPECT_TRUE(service.GetData().boards.at(0).scores.empty());
    EXPECT_EQ(service.SubmitScore(controller, score), SocialStatus::OK);
    ASSERT_TRUE(Deliver(service));
    ASSERT_EQ(service.GetData().boards.at(0).scores.size(), 1u);
    EXPECT_EQ(service.GetData().boards.at(0).scores[0].user, "ada");

    service.FailNextCall(SocialOperation::kSetLogin);
    EXPECT_EQ(service.SetLogin(service.GetSessionUser(client), "zed"), SocialStatus::FAILED);
    EXPECT_EQ(service.GetData().login, "ada");
    // One character over the limit; Normalize likewise keeps a name of 256 and drops one of 257.
    EXPECT_EQ(service.SetLogin(service.GetSessionUser(client), std::string(257, 'z')), SocialStatus::INVALID_ARGUMENT);
    service.FailNextCall(SocialOperation::kCreateUserController);
    SocialUserController* user = nullptr;
    EXPECT_EQ(service.CreateUserController(client, &user, nullptr, nullptr), SocialStatus::FAILED);
    EXPECT_EQ(user, nullptr);
    // Without a client nothing is made.
    EXPECT_EQ(service.CreateUserController(nullptr, &user, nullptr, nullptr), SocialStatus::NOT_CONNECTED);
    EXPECT_EQ(service.GetSessionUser(nullptr), nullptr);

    SocialAchievementsController* achievements = nullptr;
    ASSERT_EQ(service.CreateAchievementsController(client, &achievements, nullptr, nullptr), SocialStatus::OK);
    EXPECT_TRUE(service.ShouldSynchronize(achievements));
    service.SetNeedsSynchronisation(false);
    EXPECT_FALSE(service.ShouldSynchronize(achievements));
    service.ReleaseAchievementsController(achievements);
    service.ReleaseScore(score);
    service.ReleaseScoreController(controller);
}

TEST_F(LocalSocialServiceTest, PagesOfTheBoardFriendsAndAroundTheUser) {
    std::vector<LocalSocialScore> scores;
    // Results fall from 100 to 92, so index i has rank i + 1. The names changed below put grace at
    // rank 3, a score without user at rank 4 and ada at rank 7.
    for (int i = 0; i < 9; ++i) {
        scores.push_back({"u" + std::to_string(i), 100.0 - i});
    }
    scores[6].user = "ada";
    scores[2].user = "grace";
    scores[3].user = "";
    service.SetData(Board(scores));
    SocialScoresController* controller = nullptr;
    ASSERT_EQ(service.CreateScoresController(client, &controller, &Completions::Record, &done), SocialStatus::OK);
    ASSERT_EQ(service.SetScoresMode(controller, 2), SocialStatus::OK);
    struct Case {
        const char* name;
        bool friends;
        bool aroundUser;
        uint32_t start;
        uint32_t count;
        std::vector<std::string> page;
        uint32_t firstRank;
    };
    // Around the user, the page starts half its length above ada's index 6. A count of 4 starts at
    // 4, which is rank 5. A count of 8 would start at 2 and run past the nine rows, so it is
    // pulled back to 1 and stays full. Start 0xFFFFFFFF plus 3 wraps to 2 in 32 bits, so a plain
    // sum would pass for a valid end. Among friends, ranks count within the filtered list: grace
    // gets 1, not 3.
    const Case cases[] = {
        {"first rows", false, false, 0, 3, {"u0", "u1", "grace"}, 1},
        {"a score without user", false, false, 3, 2, {"-", "u4"}, 4},
        {"past the end", false, false, 20, 3, {}, 0},
        {"start -1", false, false, 0xFFFFFFFFu, 3, {}, 0},
        {"around the user", false, true, 0, 4, {"u4", "u5", "ada", "u7"}, 5},
        {"around the user at the end", false, true, 0, 8, {"u1", "grace", "-", "u4", "u5", "ada", "u7", "u8"}, 2},
        {"friends", true, false, 0, 5, {"grace"}, 1},
    };
    for (const Case& c : cases) {
        // Set in each round, with null to lift the restriction, because one controller serves all
        // the cases and would otherwise keep the previous filter.
        service.RestrictToFriendsOf(controller, c.friends ? service.GetSessionUser(client) : nullptr);
        const SocialStatus status = c.aroundUser
                                        ? service.LoadRangeForUser(controller, service.GetSessionUser(client), c.count)
                                        : service.LoadRange(controller, c.start, c.count);
        ASSERT_EQ(status, SocialStatus::OK) << c.name;
        ASSERT_TRUE(Deliver(service)) << c.name;
        EXPECT_EQ(Page(controller), c.page) << c.name;
        const SocialScoreList* list = service.GetScores(controller);
        EXPECT_EQ(service.GetScoreRank(service.GetScore(list, 0)), c.firstRank) << c.name;
    }
    // The user's own rows are the session user's.
    service.RestrictToFriendsOf(controller, nullptr);
    ASSERT_EQ(service.LoadRangeForUser(controller, service.GetSessionUser(client), 1), SocialStatus::OK);
    ASSERT_TRUE(Deliver(service));
    const SocialScoreList* list = service.GetScores(controller);
    EXPECT_TRUE(service.UserEquals(service.GetScoreUser(service.GetScore(list, 0)), service.GetSessionUser(client)));
    EXPECT_EQ(service.GetUserId(service.GetSessionUser(client)), 1u);
    service.ReleaseScoresController(controller);
}

TEST(LocalSocialServiceData, NormalizeAppliesTheCaps) {
    LocalSocialData data;
    data.hasLogin = true;
    data.login = std::string(257, 'a');
    data.hasEmail = true;
    data.email = "ok@example.org";
    // The second grace, the empty name and the one with a control character go; the last is
    // exactly at the cap and stays.
    data.friends = {"grace", "grace", "", "tab\there", std::string(256, 'f')};
    for (int i = 0; i < 14; ++i) {
        // i % 13 gives award0 to award12, then award0 again. Without the repeat 13 remain, the cap
        // is 12, and award12 falls off the end.
        data.awards.push_back({"award" + std::to_string(i % 13), i % 2 == 0});
    }
    LocalSocialBoard board{7, {}};
    // Added worst first and one over the cap of 10000, so sorting has to come before the cut:
    // 10000 down to 1 stay and 0 goes. Cutting first would lose the 10000 instead.
    for (int i = 0; i < 10001; ++i) {
        board.scores.push_back({"u", static_cast<double>(i)});
    }
    board.scores.push_back({"nan", std::numeric_limits<double>::quiet_NaN()});
    // Infinity would sort above 10000, so a front of 10000 shows it was removed. NaN has no order
    // and would upset a sort.
    board.scores.push_back({"inf", std::numeric_limits<double>::infinity()});
    // The second entry for mode 7 yields no board of its own, and a negative mode is valid, so two
    // boards remain.
    data.boards = {board, {7, {{"again", 1.0}}}, {-3, {{"", 5.0}}}};

    data.Normalize();
    EXPECT_FALSE(data.hasLogin);
    EXPECT_TRUE(data.hasEmail);
    EXPECT_EQ(data.friends, (std::vector<std::string>{"grace", std::string(256, 'f')}));
    ASSERT_EQ(data.awards.size(), 12u);
    EXPECT_EQ(data.awards.back().identifier, "award11");
    ASSERT_EQ(data.boards.size(), 2u);
    EXPECT_EQ(data.boards[0].scores.size(), 10000u);
    EXPECT_EQ(data.boards[0].scores.front().result, 10000.0);
    EXPECT_EQ(data.boards[0].scores.back().result, 1.0);
    EXPECT_EQ(data.boards[1].mode, -3);
    const LocalSocialData again = data;
    data.Normalize();
    EXPECT_EQ(data, again);
}

TEST(LocalSocialServiceStore, ChangesReachTheFileAndLoadBack) {
    TempDir folder;
    LocalSocialStore store(LocalSocialStore::PathInFolder(folder.Path().string() + "/"));
    LocalSocialService service;
    LocalSocialData start;
    start.friends = {"grace", "a&b <\"quoted\">"};
    start.awards = {{"com.example.first", false}};
    service.SetData(start);
    service.SetStorage(&store);
    SocialClient* client = nullptr;
    ASSERT_EQ(service.CreateClient({}, &client), SocialStatus::OK);
    ASSERT_EQ(service.SetLogin(service.GetSessionUser(client), "ada"), SocialStatus::OK);
    ASSERT_EQ(service.SetEmail(service.GetSessionUser(client), "ada@example.org"), SocialStatus::OK);
    SocialAchievementsController* achievements = nullptr;
    ASSERT_EQ(service.CreateAchievementsController(client, &achievements, nullptr, nullptr), SocialStatus::OK);
    ASSERT_EQ(service.SetAchieved(achievements, "com.example.first"), SocialStatus::OK);
    ASSERT_EQ(service.SetAchieved(achievements, "com.example.second"), SocialStatus::OK);
    SocialScoreController* controller = nullptr;
    ASSERT_EQ(service.CreateScoreController(client, &controller, nullptr, nullptr), SocialStatus::OK);
    // 12.5 and 1e15 + 1 go to mode 3, -7 to mode 4. The larger is submitted second yet read at
    // index 0, as a board is kept best first. It is exact in a double but has 16 digits, so
    // writing fewer would fail the comparison.
    for (const double result : {12.5, 1e15 + 1, -7.0}) {
        SocialScore* score = nullptr;
        ASSERT_EQ(service.NewScore(client, &score), SocialStatus::OK);
        service.SetScoreResult(score, result);
        service.SetScoreMode(score, result > 0 ? 3 : 4);
        ASSERT_EQ(service.SubmitScore(controller, score), SocialStatus::OK);
        // No event is taken in this test, so the scores have to reach the data and the file
        // without HandleEvent.
        service.ReleaseScore(score);
    }
    service.SetStorage(nullptr);

    LocalSocialData loaded;
    ASSERT_TRUE(store.Load(loaded));
    EXPECT_EQ(loaded, service.GetData());
    EXPECT_EQ(loaded.friends, start.friends);
    ASSERT_EQ(loaded.boards.size(), 2u);
    EXPECT_EQ(loaded.boards[0].scores.at(0).result, 1e15 + 1);
    EXPECT_EQ(loaded.awards.size(), 2u);
    EXPECT_TRUE(loaded.awards[1].achieved);
    EXPECT_EQ(TempDir::Read(store.GetPath()).find("secret"), std::string::npos);
}

TEST(LocalSocialServiceStore, NamesEndingInABackslashReadBack) {
    LocalSocialData data;
    data.hasLogin = true;
    // In XML a backslash is an ordinary character. A reader that took the backslash and the
    // closing quote for an escaped quote would run on past the end of the login.
    data.login = "ada\\";
    data.friends = {"\\", "a\\\"b\\"};
    data.boards.push_back({2, {{"grace\\", 12.0}}});
    const std::string text = LocalSocialStore::Encode(data);
    LocalSocialData loaded;
    ASSERT_TRUE(LocalSocialStore::Decode(text.data(), text.size(), loaded)) << text;
    EXPECT_TRUE(loaded == data) << text;
}

TEST(LocalSocialServiceStore, FilesThatAreNotAStoreLeaveTheDataAlone) {
    // Each text is refused as a whole. The fourth has a readable login before its missing end tag,
    // and that login must not show up in data.
    const char* const bad[] = {
        "", "<LocalSocial>", "<Other/>", "<LocalSocial><User login=\"a\"></LocalSocial>", "not xml at all",
    };
    for (const char* text : bad) {
        LocalSocialData data;
        data.login = "kept";
        EXPECT_FALSE(LocalSocialStore::Decode(text, std::strlen(text), data)) << text;
        EXPECT_EQ(data.login, "kept") << text;
    }
    // The length of 15 covers the 14 characters of the element and the NUL. Without it the string
    // would stop before the NUL and hold a well-formed document.
    const std::string withNul("<LocalSocial/>\0", 15);
    LocalSocialData data;
    EXPECT_FALSE(LocalSocialStore::Decode(withNul.data(), withNul.size(), data));

    // Entries that break the rules are skipped, the rest kept.
    const std::string text =
        "<LocalSocial><User login=\"" + std::string(300, 'x') +
        "\" email=\"e@x\"/><Board mode=\"x\"/><Board mode=\"2\"><Score user=\"a\" result=\"1e400\"/>"
        "<Score result=\"3\"/><Score user=\"b\" result=\"2,5\"/></Board>"
        "<Award achieved=\"1\"/></LocalSocial>";
    // The login of 300 characters is dropped but the email beside it stays. The board with mode x
    // goes whole. In the other, 1e400 is beyond a double and 2,5 has no decimal point, which
    // leaves the score of 3 without a user. The award has no identifier.
    ASSERT_TRUE(LocalSocialStore::Decode(text.data(), text.size(), data));
    EXPECT_FALSE(data.hasLogin);
    EXPECT_EQ(data.email, "e@x");
    ASSERT_EQ(data.boards.size(), 1u);
    ASSERT_EQ(data.boards[0].scores.size(), 1u);
    EXPECT_EQ(data.boards[0].scores[0].user, "");
    EXPECT_TRUE(data.awards.empty());
    // A missing file loads nothing.
    LocalSocialStore missing("/nonexistent-folder/Saves/LocalSocial.xml");
    EXPECT_FALSE(missing.Load(data));
}
