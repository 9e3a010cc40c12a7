// The peltoSocial package: its descriptors, its answers without a social
// driver and what it passes to the driver and back.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Common/pEngine/Core/EngineCall.h"
#include "EngineCore/HighLevel/AI/AIModelManager.h"
#include "Sources/support/FrameworkTestBed.h"
#include "Sources/support/PackageCalls.h"
#include "Sources/support/ProbeSocialDriver.h"
#include "support/AIProbeModel.h"

using Value = OVXX::AIVariable;
using ScriptAPI::Slot;

namespace {

// Calls the peltoSocial functions in two situations, without an engine instance and with a
// ProbeSocialEngine alive, and compares the results as text. A Row pairs one call with its results
// and with the entry that the probe driver should record. The driver's record is reached through a
// static function and is shared between calls, so it is cleared before each row. The other tests
// compare the descriptor tables word for word and check that the trophy log lines are the same in
// both situations.
constexpr const char* kPeltoSocial = "peltoSocial";

// The results column joins all results with blanks, as in "n:3 s:grace n:1 n:5 n:42". An empty
// column means that the function returns nothing, which is not the same as "nil", one result that
// is nil.
struct Row {
    const char* function;
    std::vector<Value> arguments;
    std::string results;
    const char* call;  // the driver's call, "" for none
};

}  // namespace

TEST(PeltoSocialPackage, DescribesItsFunctionsAndConstants) {
    const ScriptPackage* package = package_calls::FindPackage(kPeltoSocial);
    ASSERT_NE(package, nullptr);
    // Arguments stand before results here. With so many empty strings in the rows, swapping the
    // two would still compile.
    struct Function {
        const char* name;
        const char* arguments;
        const char* results;
        const char* description;
    };
    // Both descriptors of writeHighScore, with and without nTime, carry this same text.
    const char* writeNote =
        "nTime is optional (depends on the type of leaderboard)\nIf nReturn < 0, an error has occured.";
    // The order is part of the check, because descriptors are compared by index. Names and texts
    // must match character by character, including upper and lower case, as in HasSpecificUI next
    // to hasRetrieveFunctions.
    const Function functions[] = {
        {"deleteSession", "", "bRet", ""},
        {"createSession", "", "bRet", ""},
        {"getSessionStatus", "", "nStatus",
         "Returns 1 when the creation/deletion of the session is completed. May return a progress between 0 and 1 "
         "during an operation. If nStatus < 0, an error has occured."},
        {"setUserContext", "nPlayer, nContextId, nContextValue", "nStatus", ""},
        {"setUserProperty", "nPlayer, nPropertyId, nPropertyValue", "nStatus", ""},
        {"hasRetrieveFunctions", "kSocialFeature", "bHasRetrieveFunctions", ""},
        {"HasSpecificUI", "kSocialFeature", "bHasUI", ""},
        {"readAchievements", "nPlayer", "bRet",
         "Retrieve the achievements for the specified player (cache the value locally). May be needed on some "
         "platforms before calling isAchievementUnlocked."},
        {"getAchievementsStatus", "", "kStatus",
         "Returns kStatusReady when the achievements have been loaded. Returns kStatusBusy if an asynchronous "
         "operation is in progress."},
        {"isAchievementUnlocked", "nPlayer, nAchievementId", "bRet", ""},
        {"unlockAchievementDirect", "nPlayer, nAchievementId", "bOk", ""},
        {"unlockAchievementQueue", "nPlayer, nAchievementId", "bOk", ""},
        {"submitQueuedAchievements", "", "bOk", ""},
        {"showAchievementsUI", "nPlayerIndex", "", ""},
        {"showGamerCardUI", "nPlayerIndex, nRow", "", ""},
        {"openLumra", "", "bOk", ""},
        {"setActionLumraCompleted", "sActionKey", "bOk", ""},
        {"getAllLumraRewards", "", "htRewards", "Return the rewards in an hashtable format"},
        {"isLumraRewardsAvailable", "sRewardKey", "bAvailable", "Return the rewards in an hashtable format"},
        {"forceSubmitActionLumraCompleted", "", "", ""},
        {"loadBrennixComponent", "", "bOk", ""},
        {"openBrennixWebNews", "bForceDisplay", "bOk", ""},
        {"openBrennixUrgentNews", "", "bOk", ""},
        {"openBrennixBadgeNews", "", "bOk", ""},
        {"closeBrennixBadgeNews", "", "bOk", ""},
        {"doesBrennixhasNews", "", "bhasNews", ""},
        {"openRateApp", "", "bOk", ""},
        {"showLeaderboardUI", "nLeaderboardId, nPlayer", "", "Display the specified leaderboard."},
        {"readHighScore", "nLeaderboardId, nUserTypeFilter, nNumRows, nRankStart", "nResult",
         "Retrieve all the scores of the specified page (asynchronously)"},
        {"getHighScorePageSize", "", "nSize",
         "Returns the actual size of the last retrieved page. Can be equal to or smaller than the nPageSize parameter "
         "in readHighScore ( )."},
        {"getHighScoreTotalSize", "", "nSize", "Returns the total size of the last retrieved leaderboard."},
        {"getHighScoreStatus", "", "nStatus",
         "Returns 1 when the loading is finished. May return a progress between 0 and 1 during a high score operation "
         "(retrieving or publishing). If nStatus < 0, an error has occured."},
        {"getHighScoreAt", "nRow", "nRank, sUsername, nUserType, nScore, nTime",
         "Get the score for specified row in the current page (nRow starts at 0)"},
        {"writeHighScore", "nLeaderboardId, nPlayer, nScore, nTime", "nResult", writeNote},
        {"writeHighScore", "nLeaderboardId, nPlayer, nScore", "nResult", writeNote},
        {"flushHighScores", "", "nResult", ""},
        {"registerDistantPlayerStat", "sStatId, nValue", "", "Send the stats to distant server"},
    };
    // Stops the test on a wrong count, since the loop below would otherwise index past the shorter
    // table.
    ASSERT_EQ(package->GetFunctionCount(), std::size(functions));
    for (u32 i = 0; i < std::size(functions); ++i) {
        const ScriptPackageFunction* d = package->GetFunctionAt(i);
        EXPECT_STREQ(d->name, functions[i].name) << i;
        EXPECT_STREQ(d->arguments, functions[i].arguments) << i;
        EXPECT_STREQ(d->results, functions[i].results) << i;
        EXPECT_STREQ(d->description, functions[i].description) << i;
    }
    // Entries 33 and 34 are the two forms of writeHighScore. One function serves both, so it has
    // to cope with three arguments as well as four.
    EXPECT_EQ(package->GetFunctionAt(33)->function, package->GetFunctionAt(34)->function);

    // The failure results lie between -93 and -100, while none and success are 0 and 1. A script
    // can therefore test for an error with "less than 0", as the descriptions say.
    const std::pair<const char*, float> constants[] = {
        {"kSocialFeatureAchievements", 0.0f},
        {"kSocialFeatureLeaderboards", 1.0f},
        {"kSocialUserMe", 0.0f},
        {"kSocialUserFriend", 1.0f},
        {"kSocialUserOther", 2.0f},
        {"kResultAborted", -96.0f},
        {"kResultNotConnected", -100.0f},
        {"kResultOtherOperationInProgress", -94.0f},
        {"kResultNoResults", -95.0f},
        {"kResultServerMaintenance", -97.0f},
        {"kResultTitleUpdateRequired", -98.0f},
        {"kResultUserBlacklisterd", -99.0f},
        {"kResultUnkownError", -93.0f},
        {"kResultNone", 0.0f},
        {"kResultSuccess", 1.0f},
    };
    ASSERT_EQ(package->GetConstantCount(), std::size(constants));
    for (u32 i = 0; i < std::size(constants); ++i) {
        const ScriptPackageConstant* c = package->GetConstantAt(i);
        EXPECT_STREQ(c->name, constants[i].first) << i;
        // Comparing floats for equality is exact here, because whole numbers this small have an
        // exact float form.
        EXPECT_EQ(c->value.GetNumber(), constants[i].second) << i;
        EXPECT_STREQ(c->description, "") << i;
    }
    // The scripts bind writeHighScore once.
    package_calls::ExpectBoundSlots(kPeltoSocial, 36, 15);
}

TEST(PeltoSocialPackage, WithoutADriverEachFunctionAnswersItsDefault) {
    FrameworkTestBed bed(FrameworkTestBed::kWithLog);
    ScriptTestHost& host = bed.Engine().Host();
    ScriptTestHost::Scope scope(host);
    // The defaults below hold only while no engine exists, so an instance left over from another
    // test stops this one here.
    ASSERT_EQ(GameEngine::GetInstance(), nullptr);
    // One value serves as player, id, row and score alike, since no default below depends on the
    // number passed.
    const Value n1 = Value::MakeNumber(1.0f);
    // The defaults differ in kind. The session status is 1, meaning completed, while the
    // achievement and high score calls with a status answer -100, the value of
    // kResultNotConnected. The unlock and submit functions answer nil rather than false. A high
    // score row keeps its five results, filled with zeros and an empty name, so a script that
    // assigns five variables still gets them all.
    const Row rows[] = {
        {"deleteSession", {}, "b:0", ""},
        {"getSessionStatus", {}, "n:1", ""},
        {"setUserContext", {n1, n1, n1}, "n:0", ""},
        {"hasRetrieveFunctions", {n1}, "b:0", ""},
        {"HasSpecificUI", {n1}, "b:0", ""},
        {"readAchievements", {n1}, "b:0", ""},
        {"getAchievementsStatus", {}, "n:-100", ""},
        {"isAchievementUnlocked", {n1, n1}, "b:0", ""},
        {"unlockAchievementDirect", {n1, n1}, "nil", ""},
        {"unlockAchievementQueue", {n1, n1}, "nil", ""},
        {"submitQueuedAchievements", {}, "nil", ""},
        {"showGamerCardUI", {n1, n1}, "", ""},
        {"openLumra", {}, "b:0", ""},
        {"setActionLumraCompleted", {host.S("key")}, "b:0", ""},
        {"isLumraRewardsAvailable", {host.S("key")}, "b:0", ""},
        {"openBrennixWebNews", {Value::MakeBoolean(true)}, "b:0", ""},
        {"doesBrennixhasNews", {}, "b:0", ""},
        {"openRateApp", {}, "b:0", ""},
        {"readHighScore", {n1, n1, n1, n1}, "n:-100", ""},
        {"getHighScorePageSize", {}, "n:0", ""},
        {"getHighScoreTotalSize", {}, "n:0", ""},
        {"getHighScoreStatus", {}, "n:-100", ""},
        {"getHighScoreAt", {n1}, "n:0 s: n:0 n:0 n:0", ""},
        {"writeHighScore", {n1, n1, n1, n1}, "n:-100", ""},
        {"flushHighScores", {}, "n:-100", ""},
        {"registerDistantPlayerStat", {host.S("kills"), n1}, "", ""},
    };
    // The call column stays unused in this loop, as there is no driver that could record anything.
    for (const Row& row : rows) {
        EXPECT_EQ(Results(package_calls::Call(kPeltoSocial, row.function, row.arguments)), row.results) << row.function;
    }
    // The log lines are written all the same.
    EXPECT_TRUE(bed.Recorder().Contains("info: [SOCIAL] Reading achievements for player 1 "));
    EXPECT_TRUE(bed.Recorder().Contains("info: [GENERAL] [SOCIAL] Session not supported on this platform. Ignoring."));

    // A new hashtable, left empty.
    const package_calls::Answer rewards = package_calls::Call(kPeltoSocial, "getAllLumraRewards", {});
    ASSERT_EQ(rewards.count, 1);
    ASSERT_EQ(rewards.results[0].type, Value::kTypeHandle);
    // Starts as nil, so a size query that wrote no result would show up as "nil" and not pass for
    // an empty table.
    Value size = Value::MakeNil();
    pEngine::CallEngine(Slot::hashtable_getSize, 1, &rewards.results[0], &size);
    EXPECT_EQ(ai_probe::Describe(size), "n:0");
}

TEST(PeltoSocialPackage, WithTheDriverEachFunctionForwardsAndAnswers) {
    FrameworkTestBed bed(FrameworkTestBed::kWithLog);
    // Declared after the bed, so it is destroyed first and the engine log outlives the social
    // engine.
    ProbeSocialEngine engine;
    ScriptTestHost& host = bed.Engine().Host();
    ScriptTestHost::Scope scope(host);
    const auto N = [](float v) { return Value::MakeNumber(v); };
    // The call column shows how script values are converted. A number loses its fraction, 1.9 to
    // 1, and the text "1" is read as 1. Where a text is expected, 12 becomes "12" and a boolean
    // becomes an empty text. Where a boolean is expected, the number 1 does not count as true, so
    // openBrennixWebNews passes 0 on. Missing trailing numbers, the start rank or the time, arrive
    // as 0.
    const Row rows[] = {
        {"createSession", {}, "b:0", ""},
        {"setUserProperty", {N(1), N(2), N(3)}, "n:0", ""},
        {"hasRetrieveFunctions", {N(1.9f)}, "b:1", "HasRetrieveFunctions(1)"},
        {"HasSpecificUI", {host.S("1")}, "b:1", "HasSpecificUI(1)"},
        {"readAchievements", {N(2)}, "n:-94", "ReadAchievements(2)"},
        {"getAchievementsStatus", {}, "n:0", ""},
        {"isAchievementUnlocked", {N(1), N(-4)}, "b:1", "IsAchievementUnlocked(1,-4)"},
        {"unlockAchievementDirect", {N(0), N(11)}, "nil", "UnlockAchievementDirect(0,11)"},
        {"unlockAchievementQueue", {N(1), N(3)}, "nil", "UnlockAchievementQueue(1,3)"},
        {"submitQueuedAchievements", {}, "nil", "SubmitQueuedAchievements()"},
        {"showAchievementsUI", {N(0)}, "", ""},
        {"showGamerCardUI", {N(5), N(-2)}, "", "ShowGamerCardUI(0,0)"},
        {"showGamerCardUI", {N(5), N(6)}, "", "ShowGamerCardUI(0,6)"},
        {"openLumra", {}, "b:1", ""},
        {"setActionLumraCompleted", {N(12)}, "b:0", "SetActionLumraCompleted(12)"},
        {"setActionLumraCompleted", {Value::MakeBoolean(true)}, "b:0", "SetActionLumraCompleted()"},
        {"getAllLumraRewards", {}, "h:" + std::to_string(AIModelManager::kHandleHashTable), "GetAllLumraRewards(h)"},
        {"isLumraRewardsAvailable", {host.S("gold")}, "b:0", "IsLumraRewardsAvailable(gold)"},
        {"forceSubmitActionLumraCompleted", {}, "", ""},
        {"loadBrennixComponent", {}, "b:1", ""},
        {"openBrennixWebNews", {N(1)}, "b:1", "OpenBrennixWebNews(0)"},
        {"openBrennixWebNews", {Value::MakeBoolean(true)}, "b:1", "OpenBrennixWebNews(1)"},
        {"openBrennixUrgentNews", {}, "b:1", ""},
        {"openBrennixBadgeNews", {}, "b:1", ""},
        {"closeBrennixBadgeNews", {}, "b:1", ""},
        {"doesBrennixhasNews", {}, "b:1", ""},
        {"openRateApp", {}, "b:1", ""},
        {"showLeaderboardUI", {N(4), N(1)}, "", "ShowLeaderboardUI(4,1)"},
        {"readHighScore", {N(3), N(2), N(10)}, "n:1", "ReadHighScorePage(3,2,10,0)"},
        {"readHighScore", {N(-3), N(-1), N(-10), N(-5)}, "n:1", "ReadHighScorePage(0,-1,0,0)"},
        {"getHighScorePageSize", {}, "n:7", ""},
        {"getHighScoreTotalSize", {}, "n:9", ""},
        {"getHighScoreStatus", {}, "n:-93", ""},
        {"getHighScoreAt", {N(0)}, "n:3 s:grace n:1 n:5 n:42", "GetHighScoreAt(0)"},
        {"getHighScoreAt", {N(8)}, "n:0 s: n:0 n:0 n:0", "GetHighScoreAt(8)"},
        {"getHighScoreAt", {N(-1)}, "n:3 s:grace n:1 n:5 n:42", "GetHighScoreAt(0)"},
        {"writeHighScore", {N(3), N(1), N(-250), N(61)}, "n:1", "WriteHighScore(3,1,-250,61)"},
        {"writeHighScore", {N(2), N(-1), N(800)}, "n:1", "WriteHighScore(2,0,800,0)"},
        {"flushHighScores", {}, "n:0", ""},
        {"registerDistantPlayerStat", {host.S("kills"), N(-3)}, "", "RegisterDistantPlayerStat(kills,-3)"},
    };
    // The rows also fix which negative numbers are raised to 0. Leaderboard, row count, start
    // rank, row and the player of writeHighScore are: readHighScore with -3, -1, -10, -5 reaches
    // the driver as 0, -1, 0, 0. The user type filter, the achievement id, the score and the
    // statistic's value keep their sign. The gamer card turns player 5 into 0 in both of its rows.
    for (const Row& row : rows) {
        // The list is shared by all calls, so without clearing it each row would also see the
        // entries of the rows before it.
        ProbeSocialDriver::Calls().clear();
        EXPECT_EQ(Results(package_calls::Call(kPeltoSocial, row.function, row.arguments)), row.results)
            << row.function << " " << row.call;
        // Comparing the whole list shows that the driver was called once and for nothing else. An
        // empty column means only that nothing was recorded: openLumra has one, yet answers true
        // here and false without a driver.
        const std::vector<std::string> expected =
            row.call[0] == '\0' ? std::vector<std::string>{} : std::vector<std::string>{row.call};
        EXPECT_EQ(ProbeSocialDriver::Calls(), expected) << row.function;
    }
    // Lumra calls are still answered by the driver; the warning is written in addition and does
    // not stop them.
    EXPECT_TRUE(bed.Recorder().Contains("warning: [GENERAL] Lumra souldn't be called on this platform"));
    // This is the one visible effect of showAchievementsUI, which returns nothing and leaves no
    // entry with the driver.
    EXPECT_TRUE(bed.Recorder().Contains(
        "warning: [GENERAL] [SOCIAL] Trying to display achievements. Not supported on this platform. Ignoring."));
    // Trophy 3 belongs to the unlockAchievementQueue row. Its line comes through the framework log
    // with a category, unlike the direct unlock, which the next test finds as a plain engine
    // message.
    EXPECT_TRUE(bed.Recorder().Contains("info: [GENERAL] [SOCIAL] Unlocking trophy 3"));
}

TEST(PeltoSocialPackage, TrophyLinesGoToTheEngineLogBeforeTheDriver) {
    FrameworkTestBed bed;
    // Recording has to start before the first call, as the expected lines are read from the
    // engine's list of calls.
    bed.Engine().Record(Slot::log_message);
    for (const bool withDriver : {false, true}) {
        // Null on the first pass. On the second pass the engine lives until the end of the loop
        // body, so both passes run the same calls and differ only in whether a driver exists.
        std::unique_ptr<ProbeSocialEngine> engine = withDriver ? std::make_unique<ProbeSocialEngine>() : nullptr;
        ScriptTestHost::Scope scope(bed.Engine().Host());
        // The list keeps growing over both passes. Remembering its size lets each pass compare
        // just the lines it added itself.
        const size_t before = bed.Engine().Calls().size();
        package_calls::Call(kPeltoSocial, "isAchievementUnlocked", {Value::MakeNumber(1), Value::MakeNumber(4)});
        package_calls::Call(kPeltoSocial, "unlockAchievementDirect", {Value::MakeNumber(0), Value::MakeNumber(7)});
        const std::vector<std::string> calls(bed.Engine().Calls().begin() + static_cast<std::ptrdiff_t>(before),
                                             bed.Engine().Calls().end());
        // The scripts pass the player first and the trophy second, but the text names the trophy
        // first: (1, 4) reads "trophy state 4 for player 1". The blank before the closing bracket
        // belongs to the message.
        EXPECT_EQ(calls, (std::vector<std::string>{"log.message(s:[SOCIAL] testing trophy state 4 for player 1 )",
                                                   "log.message(s:[SOCIAL] Unlocking trophy 7 for player 0 )"}))
            << withDriver;
    }
}
