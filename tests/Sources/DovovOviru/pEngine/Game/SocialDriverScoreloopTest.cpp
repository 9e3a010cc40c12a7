// The social driver over the local social service: its service thread,
// achievements, leaderboards and the user's data, and the base driver's
// answers. Every wait on the service thread is bounded (kDeadline).

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "Common/pEngine/Game/AbstractSocialDriver.h"
#include "DovovOviru/pEngine/Game/SocialDriverScoreloop.h"
#include "Platform/PlatformTextInput.h"
#include "Platform/Social/LocalSocialService.h"
#include "Platform/Social/PromptProvider.h"
#include "Sources/support/FrameworkTestBed.h"
#include "Sources/support/RecordingSocialDriver.h"
#include "support/TempDir.h"

using Platform::LocalSocialData;
using Platform::SocialOperation;
using Platform::SocialStatus;

namespace {

// Generous: a loaded machine stalls the service thread for seconds.
constexpr std::chrono::seconds kDeadline{20};

// Lines that hold the text.
int CountContaining(const std::vector<std::string>& lines, const std::string& text) {
    // Counts lines, not occurrences: a line that holds the text twice still adds one, and a
    // partial match is enough. Expected counts therefore depend on how specific the searched text
    // is.
    int count = 0;
    for (const std::string& line : lines) {
        count += line.find(text) != std::string::npos ? 1 : 0;
    }
    return count;
}

// Each test gets a fresh service, prompt script and log. The usual order is to prepare the
// service, call Start(), then Settle(), so that the two requests Initialize() posts are out of the
// way before the test arms failures or holds completions. Tests about those first requests arm the
// service before Start() instead.
class SocialDriverLocal : public ::testing::Test {
protected:
    // Also runs after a fatal assertion, so a test that stops halfway still ends its service
    // thread while service and prompts exist. The null check covers a test that stops before
    // Start().
    void TearDown() override {
        if (driver != nullptr) {
            driver->Finalize();
            EXPECT_FALSE(driver->IsWorkerRunning());
        }
    }

    // Signed in as "ada" with two friends and a points board.
    static LocalSocialData SignedIn() {
        LocalSocialData data;
        data.hasLogin = true;
        data.login = "ada";
        data.hasEmail = true;
        data.email = "ada@example.org";
        data.friends = {"grace", "alan"};
        // Board of mode 2, highest score first, so the ranks are grace 1, ada 2, bob 3, alan 4 and
        // the entry without a user 5. The rank and row checks below depend on this order.
        data.boards = {{2, {{"grace", 900}, {"ada", 800}, {"bob", 700}, {"alan", 600}, {"", 500}}}};
        return data;
    }

    void Start() {
        driver = std::make_unique<SocialDriverScoreloop>(service, prompts);
        // 12 is the achievement count, which makes 0 to 11 the valid ids. Initialize() creates the
        // client and posts the achievements read and the user request; neither has necessarily
        // completed when Start() returns.
        driver->Initialize(12);
    }
    // Every posted completion has run.
    void Settle() { ASSERT_TRUE(service.WaitUntilIdle(kDeadline)); }
    // The recorded lines, once the service thread is idle.
    std::vector<std::string> Lines() {
        // EXPECT instead of ASSERT, because a fatal assertion needs a function that returns void.
        // Completions kept back by HoldCompletions(true) don't count as work here: tests read the
        // log while some are still held.
        EXPECT_TRUE(service.WaitUntilIdle(kDeadline));
        return bed.Lines();
    }
    // Counts everything recorded since the last ClearLines(), so a test that expects 1 for a
    // repeated message must clear the log between rounds.
    int Logged(const std::string& text) { return CountContaining(Lines(), text); }

    // Members are built in this order and destroyed in reverse. The factory setting is thus in
    // force before the bed is built, and the driver, declared last, goes before the service and
    // prompts it was constructed with.
    ScopedSocialDriverFactory noEngineDriver{ScopedSocialDriverFactory::kNone};
    FrameworkTestBed bed{FrameworkTestBed::kWithLog};
    Platform::LocalSocialService service;
    Platform::ScriptedPromptProvider prompts;
    std::unique_ptr<SocialDriverScoreloop> driver;
};

}  // namespace

TEST(SocialDriverBase, PublisherHooksAnswerTrueWithOneWarningEach) {
    ScopedSocialDriverFactory none(ScopedSocialDriverFactory::kNone);
    FrameworkTestBed bed(FrameworkTestBed::kWithLog);
    RecordingSocialDriver driver;
    struct Row {
        const char* name;
        bool (*call)(AbstractSocialDriver&);
        const char* warning;
    };
    // The lambdas capture nothing, so they convert to the plain function pointers of Row. The
    // warnings are compared whole, with prefix and exact spelling, so a change to the driver's
    // wording must be repeated here.
    const Row rows[] = {
        {"OpenLumra", [](AbstractSocialDriver& d) { return d.OpenLumra(); },
         "warning: [GENERAL] Lumra souldn't be called on this platform"},
        {"LoadBrennixComponent", [](AbstractSocialDriver& d) { return d.LoadBrennixComponent(); },
         "warning: [GENERAL] Brennix souldn't be called on this platform"},
        {"DoesBrennixHaveNews", [](AbstractSocialDriver& d) { return d.DoesBrennixHaveNews(); },
         "warning: [GENERAL] Brennix souldn't be called on this platform"},
        {"OpenRateApp", [](AbstractSocialDriver& d) { return d.OpenRateApp(); },
         "warning: [GENERAL] OpenRateApp shouldn't be called on this platform"},
    };
    for (const Row& row : rows) {
        // Clearing for each row lets the comparison with a one-element vector prove that the call
        // logged its warning once and nothing else.
        bed.ClearLines();
        EXPECT_TRUE(row.call(driver)) << row.name;
        EXPECT_EQ(bed.Lines(), std::vector<std::string>{row.warning}) << row.name;
    }
}

TEST(SocialDriverBase, DefaultsLeaveTheTextAndAnswerAtOnce) {
    ScopedSocialDriverFactory none(ScopedSocialDriverFactory::kNone);
    FrameworkTestBed bed(FrameworkTestBed::kWithLog);
    RecordingSocialDriver driver;
    // Drops whatever building the bed and the driver recorded, so the final check for an empty log
    // covers just the calls below.
    bed.ClearLines();
    // A value the driver could not produce by itself: if it survives, the base GetUserData() did
    // not touch its output argument, not even to clear it.
    std::string text = "kept";
    driver.GetUserData(text, 0, kUserDataTypeEmail);
    EXPECT_EQ(text, "kept");
    EXPECT_EQ(driver.ReadAchievements(0), SocialResult::kSuccess);
    EXPECT_EQ(driver.GetAchievementsStatus(), SocialStatusValue::kReady);
    EXPECT_TRUE(driver.RegisterDistantPlayerStat("kills", 3));
    EXPECT_TRUE(driver.IsUserCanAccessContentOnline(0));
    EXPECT_TRUE(bed.Lines().empty());
}

TEST_F(SocialDriverLocal, InitializeReadsTheAchievementsAndRequestsTheUser) {
    service.SetData(SignedIn());
    // Must come before Start(): otherwise the two requests could complete before the busy status
    // is looked at.
    service.HoldCompletions(true);
    Start();
    // The read runs; the leaderboard has not been read.
    EXPECT_EQ(driver->GetAchievementsStatus(), SocialStatusValue::kBusy);
    EXPECT_EQ(driver->GetHighScoreStatus(), SocialStatusValue::kReady);
    EXPECT_EQ(service.GetRequestCount(SocialOperation::kLoadAchievements), 1u);
    EXPECT_EQ(service.GetRequestCount(SocialOperation::kRequestUser), 1u);
    // One completion for the achievements load and one for the user request. Nothing else may be
    // pending after Initialize().
    EXPECT_EQ(service.ReleaseHeldCompletions(), 2u);
    Settle();
    EXPECT_EQ(driver->GetAchievementsStatus(), SocialStatusValue::kReady);
    const std::vector<std::string> lines = Lines();
    // The order matters as well as the presence: the client exists before the read starts, and the
    // achievements completion is logged before the user's.
    EXPECT_TRUE(MissingInOrder(
                    lines, {"info: [GENERAL] CreateClient succeeded", "info: [SOCIAL] ReadAchievements. iPlayerIndex=0",
                            "info: [SOCIAL] Done loading achievements. completionStatus = OK",
                            "info: [SOCIAL] Done requesting User"})
                    .empty());
}

TEST_F(SocialDriverLocal, WithoutAClientEveryRequestFails) {
    // Armed before Start() because the client is created inside Initialize().
    service.FailNextCall(SocialOperation::kCreateClient);
    Start();
    Settle();
    EXPECT_EQ(Logged("CreateClient failed with error FAILED"), 1);
    // With no client the calls fail in their return value, without waiting for a completion.
    EXPECT_EQ(driver->ReadHighScorePage(2, kSocialUserOther, 5, 1), SocialResult::kUnknownError);
    EXPECT_EQ(driver->WriteHighScore(2, 0, {10, 0}), SocialResult::kUnknownError);
    EXPECT_EQ(driver->ReadAchievements(0), SocialResult::kUnknownError);
    std::string name;
    // The name query still answers true and supplies a placeholder, so callers can't use its
    // return value to tell whether a user is connected.
    EXPECT_TRUE(driver->GetUserName(name, 0));
    EXPECT_EQ(name, "<not connected>");
    // A read refused for want of a client doesn't mark the leaderboard as failed. Compare a failed
    // completion, which leaves kUnknownError in the status.
    EXPECT_EQ(driver->GetHighScoreStatus(), SocialStatusValue::kReady);
}

TEST_F(SocialDriverLocal, ARowBeforeAnyReadHasNoResults) {
    Start();
    Settle();
    bed.ClearLines();
    HighScoreEntry entry;
    // Distinct from a read that found nothing: kNoResults here means that no read has been made,
    // and the log names the missing call. The page size can still be asked for and is 0.
    EXPECT_EQ(driver->GetHighScoreAt(0, entry), SocialResult::kNoResults);
    EXPECT_EQ(Logged("Invalid call to peltoSocial.GetHighScoreAt(). Have you called peltoSocial.ReadHighScores()?"), 1);
    EXPECT_EQ(driver->GetHighScorePageSize(), 0u);
}

TEST_F(SocialDriverLocal, ASecondReadCancelsTheRunningOne) {
    service.SetData(SignedIn());
    Start();
    Settle();
    // Held only now, after Settle(), so the requests of Initialize() don't add to the held count
    // checked below.
    service.HoldCompletions(true);
    EXPECT_EQ(driver->ReadHighScorePage(2, kSocialUserOther, 2, 1), SocialResult::kSuccess);
    // The newer read wins: it cancels the running one and is accepted, unlike a second
    // achievements read, which is refused. The two differ in row count and start rank so that the
    // result shows which one was kept.
    EXPECT_EQ(driver->ReadHighScorePage(2, kSocialUserOther, 3, 2), SocialResult::kSuccess);
    EXPECT_EQ(Logged("warning: [GENERAL] ReadHighScorePage. The previous read operation has been cancelled."), 1);
    EXPECT_EQ(driver->GetHighScoreStatus(), SocialStatusValue::kBusy);
    HighScoreEntry entry;
    // While a read runs, rows are refused with a busy answer, so the caller can't mix rows of an
    // old page with a new one.
    EXPECT_EQ(driver->GetHighScoreAt(0, entry), SocialResult::kOtherOperationInProgress);
    // Only the second load still owes its completion.
    EXPECT_EQ(service.GetHeldCount(), 1u);
    service.ReleaseHeldCompletions();
    Settle();
    EXPECT_EQ(driver->GetHighScoreStatus(), SocialStatusValue::kReady);
    // Three rows from rank 2 are ada, bob and alan. Row indexes count from the start of the page,
    // so row 0 carries rank 2. GetHighScoreAt() reports a good row with kNone, not with kSuccess.
    EXPECT_EQ(driver->GetHighScorePageSize(), 3u);
    EXPECT_EQ(driver->GetHighScoreAt(0, entry), SocialResult::kNone);
    EXPECT_EQ(entry.rank, 2u);
    EXPECT_EQ(entry.userName, "ada");
}

TEST_F(SocialDriverLocal, FourWritesInFlightRefuseAFifthUntilOneCompletes) {
    Start();
    Settle();
    service.HoldCompletions(true);
    // The first completion reports a failure: it frees its slot all the same.
    service.FailNextCompletion(SocialOperation::kSubmitScore);
    // Each accepted write holds one of four slots until its completion runs. With the completions
    // held, these four use them all up.
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(driver->WriteHighScore(2, 0, {100 + i, 0}), SocialResult::kSuccess) << i;
    }
    EXPECT_EQ(driver->WriteHighScore(2, 0, {200, 0}), SocialResult::kOtherOperationInProgress);
    EXPECT_EQ(Logged("WriteHighScore. Operation aborted because other leaderboard writing operations are in progress!"),
              1);
    // Releases just the oldest completion, the one armed to fail. One slot is free again, so the
    // write of 300 is accepted and the write of 301 is refused.
    EXPECT_EQ(service.ReleaseHeldCompletions(1), 1u);
    Settle();
    EXPECT_EQ(Logged("error: [GENERAL] Leaderboards write failed with error FAILED"), 1);
    EXPECT_EQ(driver->WriteHighScore(2, 0, {300, 0}), SocialResult::kSuccess);
    EXPECT_EQ(driver->WriteHighScore(2, 0, {301, 0}), SocialResult::kOtherOperationInProgress);
    service.ReleaseHeldCompletions();
    Settle();
    // The failed submission recorded nothing.
    EXPECT_EQ(service.GetData().boards.at(0).scores.size(), 4u);
}

TEST_F(SocialDriverLocal, TimeBoardsSendTheTimeAndRowsCarryOneNumber) {
    LocalSocialData data;
    data.hasLogin = true;
    data.login = "ada";
    service.SetData(data);
    Start();
    Settle();
    // The pair is score, then time. Mode 3 submits the time, 42, while modes 2 and 4 submit the
    // score, so the other half of each pair is lost. The boards appear in the order of their first
    // submission: 3, 2, 4.
    EXPECT_EQ(driver->WriteHighScore(3, 0, {500, 42}), SocialResult::kSuccess);
    EXPECT_EQ(driver->WriteHighScore(2, 0, {700, 9}), SocialResult::kSuccess);
    EXPECT_EQ(driver->WriteHighScore(4, 0, {-5000000000LL, 1}), SocialResult::kSuccess);
    Settle();
    const LocalSocialData stored = service.GetData();
    ASSERT_EQ(stored.boards.size(), 3u);
    EXPECT_EQ(stored.boards[0].mode, 3);
    EXPECT_EQ(stored.boards[0].scores.at(0).result, 42.0);
    EXPECT_EQ(stored.boards[1].scores.at(0).result, 700.0);
    EXPECT_EQ(stored.boards[2].scores.at(0).result, -5000000000.0);

    EXPECT_EQ(driver->ReadHighScorePage(2, kSocialUserOther, 10, 1), SocialResult::kSuccess);
    Settle();
    HighScoreEntry entry;
    EXPECT_EQ(driver->GetHighScoreAt(0, entry), SocialResult::kNone);
    EXPECT_EQ(entry.score, 700);
    // The service keeps one number per score, so a row gives it back as both score and time. The 9
    // written as the time of this entry is gone.
    EXPECT_EQ(entry.time, 700);
    EXPECT_EQ(entry.rank, 1u);
    EXPECT_EQ(entry.userName, "ada");
    EXPECT_EQ(entry.userType, kSocialUserMe);

    // A score past 32 bits keeps its 64 bits; the time saturates.
    EXPECT_EQ(driver->ReadHighScorePage(4, kSocialUserOther, 10, 1), SocialResult::kSuccess);
    Settle();
    EXPECT_EQ(driver->GetHighScoreAt(0, entry), SocialResult::kNone);
    EXPECT_EQ(entry.score, -5000000000LL);
    // -5000000000 lies below the smallest 32-bit value, -2147483648, so the time is clamped to
    // that limit instead of wrapping round to an unrelated number.
    EXPECT_EQ(entry.time, INT32_MIN);
}

TEST_F(SocialDriverLocal, TheUserTypeChoosesTheLoad) {
    service.SetData(SignedIn());
    Start();
    Settle();
    struct Case {
        i32 userType;
        u32 rankStart;
        const char* restriction;
        const char* load;
        std::vector<std::string> names;
    };
    // Ranks count from 1 and LoadRange from 0: rank 3 becomes start 2, which gives bob and alan.
    // With friends, the range runs over grace and alan alone, so rank 2 gives alan. kSocialUserMe
    // ignores its rank, and rank 0 for others takes the same path: both load the page around the
    // signed-in user.
    const Case cases[] = {
        {kSocialUserFriend, 1, "Restrict to friends: YES.", "LoadRange: iRangeStart=0, iNumRows=2", {"grace", "alan"}},
        {kSocialUserFriend, 2, "Restrict to friends: YES.", "LoadRange: iRangeStart=1, iNumRows=2", {"alan"}},
        {kSocialUserMe, 5, "Restrict to friends: NO.", "LoadRangeForUser: oUser=1, iNumRows=2", {"grace", "ada"}},
        {kSocialUserOther, 0, "Restrict to friends: NO.", "LoadRangeForUser: oUser=1, iNumRows=2", {"grace", "ada"}},
        {kSocialUserOther, 3, "Restrict to friends: NO.", "LoadRange: iRangeStart=2, iNumRows=2", {"bob", "alan"}},
        {kSocialUserOther, 5, "Restrict to friends: NO.", "LoadRange: iRangeStart=4, iNumRows=2", {""}},
    };
    for (const Case& c : cases) {
        bed.ClearLines();
        ASSERT_EQ(driver->ReadHighScorePage(2, c.userType, 2, c.rankStart), SocialResult::kSuccess) << c.load;
        Settle();
        EXPECT_EQ(Logged(std::string("ReadHighScorePage. ") + c.restriction), 1) << c.load;
        // The colon in the expected text keeps "LoadRange:" from matching a "LoadRangeForUser:"
        // line, so each row proves which of the two loads was chosen.
        EXPECT_EQ(Logged(std::string("ReadHighScorePage. ") + c.load), 1) << c.load;
        EXPECT_EQ(Logged("ReadHighScorePage. Loading Leaderboard..."), 1) << c.load;
        std::vector<std::string> names;
        // The page size is the number of rows found, not the number asked for: rank 2 among two
        // friends gives one row although two were requested.
        for (u32 row = 0; row < driver->GetHighScorePageSize(); ++row) {
            HighScoreEntry entry;
            EXPECT_EQ(driver->GetHighScoreAt(row, entry), SocialResult::kNone);
            names.push_back(entry.userName);
            // A score without user is somebody else's.
            EXPECT_EQ(entry.userType, entry.userName == "ada" ? kSocialUserMe : kSocialUserOther);
        }
        EXPECT_EQ(names, c.names) << c.load;
    }
    // A row past the page answers 0 and leaves the entry.
    HighScoreEntry entry;
    // The last case left a page of one row, so row 1 is the first one past its end. The answer is
    // kNone, as for a good row; callers must bound their index by GetHighScorePageSize().
    entry.rank = 77;
    EXPECT_EQ(driver->GetHighScoreAt(1, entry), SocialResult::kNone);
    EXPECT_EQ(entry.rank, 77u);
}

TEST_F(SocialDriverLocal, AReadThatFailsBeforeItsLoadKeepsThePreviousResult) {
    service.SetData(SignedIn());
    Start();
    Settle();
    // A failure in the completion comes too late for the return value: the read still answers
    // kSuccess, and the error shows up later in the status, with an empty page.
    service.FailNextCompletion(SocialOperation::kLoadRange);
    EXPECT_EQ(driver->ReadHighScorePage(2, kSocialUserOther, 2, 1), SocialResult::kSuccess);
    Settle();
    EXPECT_EQ(driver->GetHighScoreStatus(), SocialResult::kUnknownError);
    EXPECT_EQ(driver->GetHighScorePageSize(), 0u);
    struct Case {
        SocialOperation operation;
        const char* logged;
    };
    const Case cases[] = {
        {SocialOperation::kCreateScoresController,
         "ReadHighScorePage. CreateScoresController failed with error FAILED"},
        {SocialOperation::kSetScoresMode, "ReadHighScorePage. SetScoresMode failed with error FAILED"},
        {SocialOperation::kSetSearchList, "ReadHighScorePage. SetSearchList failed with error FAILED"},
        {SocialOperation::kLoadRange, "ReadHighScorePage. LoadRange failed with error FAILED"},
    };
    for (const Case& c : cases) {
        bed.ClearLines();
        // Here the call itself fails, so ReadHighScorePage() reports the error at once. The status
        // was already kUnknownError from the failed completion above and stays so through these
        // rounds.
        service.FailNextCall(c.operation);
        EXPECT_EQ(driver->ReadHighScorePage(2, kSocialUserOther, 2, 1), SocialResult::kUnknownError) << c.logged;
        EXPECT_EQ(driver->GetHighScoreStatus(), SocialResult::kUnknownError) << c.logged;
        EXPECT_EQ(Logged(c.logged), 1) << c.logged;
    }
    // A read that starts and succeeds sets the result again; no controller
    // is left behind by the failures.
    EXPECT_EQ(driver->ReadHighScorePage(2, kSocialUserOther, 2, 1), SocialResult::kSuccess);
    Settle();
    EXPECT_EQ(driver->GetHighScoreStatus(), SocialResult::kSuccess);
    EXPECT_EQ(service.GetLiveControllerCount(), 3u);  // user, achievements, scores
}

TEST_F(SocialDriverLocal, InvalidAchievementIdsChangeNothing) {
    Start();
    Settle();
    // 12 is the first id past the end. -1 is logged as unsigned, which makes it 4294967295, hence
    // the cast when the expected text is built.
    for (const i32 id : {12, -1}) {
        bed.ClearLines();
        driver->UnlockAchievementDirect(0, id);
        const std::string text =
            "UnlockAchievementDirect. Invalid achievement id: " + std::to_string(static_cast<u32>(id)) +
            ". Achievement count: 12.";
        EXPECT_EQ(Logged(text), 1) << id;
    }
    for (i32 id = 0; id < 12; ++id) {
        EXPECT_FALSE(driver->IsAchievementUnlocked(0, id)) << id;
    }
    // The range check comes before any service call, so a bad id costs no request and no slot.
    EXPECT_EQ(service.GetRequestCount(SocialOperation::kSetAchieved), 0u);
    EXPECT_FALSE(driver->IsAchievementUnlocked(0, 12));
    EXPECT_EQ(Logged("IsAchievementUnlocked. Invalid achievement id: 12"), 1);
}

TEST_F(SocialDriverLocal, AnUnlockSetsTheFlagBeforeTheServiceAnswers) {
    Start();
    Settle();
    service.HoldCompletions(true);
    // The synchronisation fails: the flag stays.
    service.FailNextCompletion(SocialOperation::kSynchronize);
    driver->UnlockAchievementDirect(0, 11);
    // The completion is still held, so the flag can't come from the service's answer: the driver
    // sets it when the unlock is requested.
    EXPECT_TRUE(driver->IsAchievementUnlocked(0, 11));
    EXPECT_EQ(Logged("UnlockAchievementDirect. iAchievementId = 'com.pelto.korvasiege.surviror' (11)"), 1);
    EXPECT_EQ(Logged("Synchronizing Achievements..."), 1);
    service.ReleaseHeldCompletions();
    Settle();
    EXPECT_EQ(Logged("An error has occured while synchronizing Achievements"), 1);
    EXPECT_TRUE(driver->IsAchievementUnlocked(0, 11));
    const LocalSocialData stored = service.GetData();
    ASSERT_FALSE(stored.awards.empty());
    // Marking the award and synchronising it are separate steps. The award is stored as achieved
    // although the synchronisation that followed it failed.
    EXPECT_EQ(stored.awards.back().identifier, "com.pelto.korvasiege.surviror");
    EXPECT_TRUE(stored.awards.back().achieved);

    // A failed call keeps the flag as well.
    service.FailNextCall(SocialOperation::kSetAchieved);
    driver->UnlockAchievementDirect(0, 4);
    EXPECT_TRUE(driver->IsAchievementUnlocked(0, 4));
    EXPECT_EQ(Logged("An error has occurred while trying to unlock achievement 4. rc=FAILED"), 1);
}

TEST_F(SocialDriverLocal, UnlocksWithoutSynchronisationNeverExhaustTheSlots) {
    Start();
    Settle();
    // Without synchronisation no completion will follow, so nothing would give the slot back
    // later. The driver must free it, and its controller, before UnlockAchievementDirect()
    // returns; a hundred unlocks in a row would otherwise run out of the four slots.
    service.SetNeedsSynchronisation(false);
    service.HoldCompletions(true);
    const u32 before = service.GetLiveControllerCount();
    for (int i = 0; i < 100; ++i) {
        driver->UnlockAchievementDirect(0, 3);
    }
    EXPECT_EQ(service.GetRequestCount(SocialOperation::kSetAchieved), 100u);
    EXPECT_EQ(service.GetRequestCount(SocialOperation::kSynchronize), 0u);
    EXPECT_EQ(service.GetLiveControllerCount(), before);
    EXPECT_EQ(Logged("Unlock abandoned"), 0);

    // With synchronisation each unlock holds a slot until it completes.
    service.SetNeedsSynchronisation(true);
    // Ids 0 to 3 take the four slots. The unlock of id 4 finds none and is abandoned towards the
    // service, yet its local flag is set.
    for (int i = 0; i < 5; ++i) {
        driver->UnlockAchievementDirect(0, i);
    }
    EXPECT_EQ(service.GetRequestCount(SocialOperation::kSynchronize), 4u);
    EXPECT_EQ(Logged("Unlock abandoned"), 1);
    EXPECT_TRUE(driver->IsAchievementUnlocked(0, 4));
    service.ReleaseHeldCompletions();
    Settle();
    EXPECT_EQ(service.GetLiveControllerCount(), before);
}

TEST_F(SocialDriverLocal, AwardIdentifiersMatchTheirTableEntryByPrefix) {
    LocalSocialData data;
    // An award matches when its identifier is the beginning of a table entry, not the reverse:
    // "comb" finds entry 5, while "cursedjarsplus" and "combos!" run past their entries and match
    // nothing. "surviror" has a match but was not achieved, so id 11 stays false.
    data.awards = {{"com.pelto.korvasiege.comb", true},
                   {"", true},
                   {"com.pelto.korvasiege.cursedjarsplus", true},
                   {"com.pelto.korvasiege.surviror", false}};
    service.SetData(data);
    Start();
    Settle();
    const bool expected[12] = {true, false, false, false, false, true, false, false, false, false, false, false};
    for (i32 id = 0; id < 12; ++id) {
        EXPECT_EQ(driver->IsAchievementUnlocked(0, id), expected[id]) << id;
    }
    EXPECT_EQ(Logged("    Achievement 'com.pelto.korvasiege.comb' (5): TRUE."), 1);
    // The number in this line is the award's index in the service's list, while the "Comparing"
    // line and the "Achievement" line show the id in the driver's table.
    EXPECT_EQ(Logged("Looking for achievement 'com.pelto.korvasiege.cursedjarsplus' (2)."), 1);
    // Each search starts at entry 0, so the first comparison is logged once for each of the four
    // awards.
    EXPECT_EQ(Logged("  Comparing with 'com.pelto.korvasiege.ironball' (0)."), 4);
    EXPECT_EQ(SocialDriverScoreloop::FindAchievement("com.pelto.korvasiege.comb"), 5);
    EXPECT_EQ(SocialDriverScoreloop::FindAchievement(""), 0);
    EXPECT_EQ(SocialDriverScoreloop::FindAchievement("com.pelto.korvasiege.combos!"), -1);
}

TEST_F(SocialDriverLocal, ReadingAchievementsTwiceAtOnceIsRefused) {
    // Keeps the read started by Initialize() running, so the explicit read below is the
    // overlapping one.
    service.HoldCompletions(true);
    Start();
    EXPECT_EQ(driver->ReadAchievements(0), SocialResult::kOtherOperationInProgress);
    EXPECT_EQ(Logged("ReadAchievement. Aborting: another operation in progress."), 1);
    // While the flags are being read the answer is false and the call is logged as invalid. False
    // alone therefore doesn't mean that the achievement is locked.
    EXPECT_FALSE(driver->IsAchievementUnlocked(0, 1));
    EXPECT_EQ(Logged("Invalid call to peltoSocial.IsAchievementUnlocked()"), 1);
    service.ReleaseHeldCompletions();
    Settle();

    // A failed read is reported by the status and the flag queries.
    service.HoldCompletions(false);
    service.FailNextCompletion(SocialOperation::kLoadAchievements);
    EXPECT_EQ(driver->ReadAchievements(0), SocialResult::kSuccess);
    Settle();
    EXPECT_EQ(driver->GetAchievementsStatus(), SocialResult::kUnknownError);
    EXPECT_FALSE(driver->IsAchievementUnlocked(0, 1));
    EXPECT_EQ(Logged("IsAchievementUnlocked. Last call to ReadAchievement has failed with error -93"), 1);
    service.FailNextCall(SocialOperation::kLoadAchievements);
    // The same error by two routes: a failed completion lets the read answer kSuccess and shows in
    // the status later, while a failed call is returned at once and shows in the status too.
    EXPECT_EQ(driver->ReadAchievements(0), SocialResult::kUnknownError);
    EXPECT_EQ(driver->GetAchievementsStatus(), SocialResult::kUnknownError);
}

TEST_F(SocialDriverLocal, UserDataWithoutALoginAndEditedThroughThePrompt) {
    Start();
    Settle();
    std::string text;
    EXPECT_TRUE(driver->GetUserName(text, 0));
    EXPECT_EQ(text, "<not connected>");
    EXPECT_EQ(Logged("User's login: <not connected>"), 1);

    // Type 2 sets nothing and still updates.
    prompts.QueueTyped("ignored");
    driver->EditUserData(0, 2);
    Settle();
    EXPECT_EQ(Logged("UserData set to '<7 characters>'"), 1);
    EXPECT_EQ(service.GetRequestCount(SocialOperation::kUpdateUser), 1u);
    EXPECT_FALSE(service.GetData().hasLogin);

    prompts.QueueTyped("grace.h@example.org");
    driver->EditUserData(0, kUserDataTypeEmail);
    Settle();
    EXPECT_EQ(service.GetData().email, "grace.h@example.org");
    EXPECT_EQ(Logged("User has typed: '<19 characters>'"), 1);
    // What the player types reaches the log as a length only: 19 characters for this address. This
    // check guards against the text itself being logged anywhere in the test.
    EXPECT_EQ(Logged("example.org"), 0);
    driver->GetUserData(text, 0, kUserDataTypeEmail);
    EXPECT_EQ(text, "grace.h@example.org");
    EXPECT_EQ(Logged("User's email: <19 characters>"), 1);

    // A cancelled prompt sets the old value again and updates.
    prompts.QueueTyped("ada");
    driver->EditUserData(0, kUserDataTypeUserName);
    prompts.QueueCancel();
    driver->EditUserData(0, kUserDataTypeUserName);
    Settle();
    EXPECT_EQ(Logged("User has cancelled UserData change."), 1);
    EXPECT_EQ(service.GetData().login, "ada");
    // One update each for the type 2 edit, the email, the name and the cancelled prompt.
    EXPECT_EQ(service.GetRequestCount(SocialOperation::kUpdateUser), 4u);
    const std::vector<Platform::PromptRequest> shown = prompts.GetShown();
    ASSERT_EQ(shown.size(), 4u);
    // The prompt opens with the current login, already "ada" from the edit just before. That is
    // also the value a cancel writes back.
    EXPECT_EQ(shown[3].inputText, "ada");
    ASSERT_EQ(shown[3].buttons.size(), 2u);
    EXPECT_EQ(shown[3].buttons[0].context, "OK");
    EXPECT_EQ(shown[3].buttons[1].context, "CANCEL");
    // The driver must destroy each prompt it shows, cancelled ones included.
    EXPECT_EQ(prompts.GetDestroyedCount(), 4u);

    // A refused setter is logged and starts no update.
    service.FailNextCall(SocialOperation::kSetLogin);
    prompts.QueueTyped("zed");
    driver->EditUserData(0, kUserDataTypeUserName);
    Settle();
    EXPECT_EQ(Logged("Error when trying to set UserData set to '<3 characters>'"), 1);
    EXPECT_EQ(service.GetRequestCount(SocialOperation::kUpdateUser), 4u);
}

// The program's driver takes the player's text from the platform's text
// input: here a file of scripted lines; past its end a prompt cancels.
TEST(SocialDriverProgram, EditsTakeTheTextInputsLines) {
    ScopedSocialDriverFactory none(ScopedSocialDriverFactory::kNone);
    FrameworkTestBed bed(FrameworkTestBed::kWithLog);
    Platform::LocalSocialService& service = Platform::LocalSocialService::GetProcessService();
    // The process service is shared with whatever else runs in this process, so its data is saved
    // here and put back below.
    const LocalSocialData saved = service.GetData();
    LocalSocialData data;
    data.hasLogin = true;
    data.login = "ada";
    service.SetData(data);
    TempDir dir;
    // Each prompt takes one line. The three edits below use up "grace" and the address, and the
    // third meets the end of the file: it cancels and leaves the login as "grace".
    ASSERT_TRUE(Platform::OpenTextInputFile(dir.Write("typed", "grace\ngrace.h@example.org\n").c_str()));

    std::unique_ptr<AbstractSocialDriver> driver = SocialDriverScoreloop::CreateOnProcessService();
    driver->Initialize(12);
    driver->EditUserData(0, kUserDataTypeUserName);
    driver->EditUserData(0, kUserDataTypeEmail);
    driver->EditUserData(0, kUserDataTypeUserName);
    // Not fatal on purpose: after a timeout the thread must still be ended, the text input closed
    // and the shared data restored.
    EXPECT_TRUE(service.WaitUntilIdle(kDeadline));
    const LocalSocialData edited = service.GetData();
    // Ends the driver's thread before the input is closed and the data restored, so no late edit
    // can reach either. The edited data was copied before the restore.
    driver->Finalize();
    Platform::CloseTextInput();
    service.SetData(saved);

    EXPECT_EQ(edited.login, "grace");
    EXPECT_EQ(edited.email, "grace.h@example.org");
    EXPECT_EQ(CountContaining(bed.Lines(), "User has typed: '<5 characters>'"), 1);
    EXPECT_EQ(CountContaining(bed.Lines(), "User has cancelled UserData change."), 1);
}

TEST_F(SocialDriverLocal, OverlappingEditsUpdateOncePerEdit) {
    Start();
    Settle();
    service.HoldCompletions(true);
    // Each edit sets the login at once, but the updates are sent one after another, so the three
    // edits leave one request out and two waiting.
    for (int i = 0; i < 3; ++i) {
        prompts.QueueTyped("name" + std::to_string(i));
        driver->EditUserData(0, kUserDataTypeUserName);
    }
    // One update runs; the other edits wait for it.
    EXPECT_EQ(service.GetRequestCount(SocialOperation::kUpdateUser), 1u);
    for (u32 sent = 1; sent <= 3; ++sent) {
        ASSERT_EQ(service.ReleaseHeldCompletions(1), 1u) << sent;
        Settle();
        // Each completion starts the next waiting update: 2 requests after the first release, 3
        // after the second, and still 3 after the last, when nothing is left to send.
        EXPECT_EQ(service.GetRequestCount(SocialOperation::kUpdateUser), sent < 3 ? sent + 1 : 3u) << sent;
    }
    EXPECT_EQ(service.GetHeldCount(), 0u);
    EXPECT_EQ(service.GetReleasedWhileOwedCount(), 0u);
    EXPECT_EQ(Logged("Done updating User"), 3);
    // No edit is merged or dropped, and the last one made decides the stored name.
    EXPECT_EQ(service.GetData().login, "name2");
}

TEST_F(SocialDriverLocal, FinalizeEndsTheServiceThread) {
    Start();
    Settle();
    EXPECT_TRUE(driver->IsWorkerRunning());
    driver->Finalize();
    EXPECT_FALSE(driver->IsWorkerRunning());
    // With the thread gone an edit returns at once, changing nothing.
    prompts.QueueTyped("late");
    driver->EditUserData(0, kUserDataTypeUserName);
    // The edit gives up before it opens a prompt, so the queued answer is not used.
    EXPECT_TRUE(prompts.GetShown().empty());
    // Finalize() also gives back the user and achievements controllers that live as long as the
    // driver runs.
    EXPECT_EQ(service.GetLiveControllerCount(), 0u);
    // A second game run starts a new thread.
    driver->Initialize(12);
    Settle();
    EXPECT_TRUE(driver->IsWorkerRunning());
    EXPECT_EQ(driver->GetAchievementsStatus(), SocialStatusValue::kReady);
}
