/*
 * Binds script calls to the engine's social driver. The engine hands each function an argument
 * count, the arguments and a result array; ScriptArgs reads the arguments, ScriptResults writes
 * the answers, and the returned number comes from Done, or is 0 where no result is written. The
 * two tables near the end give the functions and constants their script names, and the constructor
 * registers them. High scores take several calls: readHighScore starts a page, getHighScoreStatus
 * follows it, then getHighScorePageSize and getHighScoreAt read the rows. The driver holds the
 * state between calls; nothing is kept here.
 */
#include "peltoSocial/PeltoSocialPackage.h"

#include <cstdio>
#include <string>

#include "Common/pEngine/Core/EngineCall.h"
#include "Common/pEngine/Core/FrameworkLog.h"
#include "Common/pEngine/Core/ScriptArgs.h"
#include "Common/pEngine/Core/ScriptResults.h"
#include "Common/pEngine/Game/AbstractSocialDriver.h"
#include "Common/pEngine/Game/GameEngine.h"

using Value = OVXX::AIVariable;

namespace {

// A macro and not a function, because __FILE__ and __LINE__ must expand at the place of the call
// for the log to name the right line.
#define PACKAGE_LOG(level, category, ...) pEngine::Log(level, category, __FILE__, "", __LINE__, __VA_ARGS__)

// Looked up again on each call and not cached, so a call made before the engine exists does no
// lasting harm. Null means either no engine or an engine without a social driver; callers must
// test for it before use.
AbstractSocialDriver* Driver() {
    GameEngine* engine = GameEngine::GetInstance();
    return engine != nullptr ? engine->GetSocialDriver() : nullptr;
}

// A text argument as the driver takes it: "" unless a text or a number.
std::string TextArgument(const pEngine::ScriptArgs& in, i32 i) {
    // Building a std::string from a null pointer is undefined, so a null from Text has to be
    // turned into "" first.
    const char* text = in.Text(i);
    return text != nullptr ? text : "";
}

// A finished line to the engine log through log.message.
void EngineLogLine(const char* format, i32 first, i32 second) {
    // The buffer lives until CallEngine has returned, which is as long as the argument built on it
    // is used here. snprintf cuts an overlong line at 127 characters; the formats used below stay
    // under 70 even with two eleven-character numbers.
    char line[128];
    std::snprintf(line, sizeof(line), format, first, second);
    const Value argument = Value::MakeString(line);
    pEngine::CallEngine(ScriptAPI::Slot::log_message, 1, &argument, nullptr);
}

// Ends a function with one numeric result. Script numbers are floats, so whole numbers are exact
// only up to 16777216; 16777217 already arrives as 16777216.
i32 Number(Value* results, float value) {
    pEngine::ScriptResults out(results);
    out.Number(value);
    return out.Done();
}

// Ends a function with one boolean result. Callers join the driver test and the driver call with
// &&, so a missing driver gives false without being dereferenced.
i32 Boolean(Value* results, bool value) {
    pEngine::ScriptResults out(results);
    out.Boolean(value);
    return out.Done();
}

// Ends a function with an explicit nil. This differs from returning 0, which leaves the script
// without a result.
i32 Nil(Value* results) {
    pEngine::ScriptResults out(results);
    out.Nil();
    return out.Done();
}

// Shared by creating and deleting a session: both log the refusal and answer false, and neither
// asks the driver.
i32 SessionNotSupported(Value* results) {
    PACKAGE_LOG(pEngine::kLogInfo, pEngine::kLogGeneral, "[SOCIAL] Session not supported on this platform. Ignoring.");
    return Boolean(results, false);
}

// The arguments are left unnamed because the answer does not depend on them.
i32 DeleteSession(i32, const Value*, Value* results) {
    return SessionNotSupported(results);
}

i32 CreateSession(i32, const Value*, Value* results) {
    return SessionNotSupported(results);
}

// Answers 1, which the descriptor defines as completed, so a script that polls until the session
// operation is done stops at the first poll and does not wait forever.
i32 GetSessionStatus(i32, const Value*, Value* results) {
    PACKAGE_LOG(pEngine::kLogInfo, pEngine::kLogGeneral, "[SOCIAL] Session not supported on this platform. Ignoring.");
    return Number(results, 1.0f);
}

// Answers 0 whatever the player, context and value; none of the three arguments is read. The
// descriptor treats only negative numbers as errors, so scripts see no failure.
i32 SetUserContext(i32, const Value*, Value* results) {
    return Number(results, 0.0f);
}

// Same fixed 0 as for the user context, again without reading the arguments.
i32 SetUserProperty(i32, const Value*, Value* results) {
    return Number(results, 0.0f);
}

// The feature number goes to the driver unchecked; scripts are expected to pass one of the
// kSocialFeature constants from the table below.
i32 HasRetrieveFunctions(i32 argc, const Value* args, Value* results) {
    const pEngine::ScriptArgs in(argc, args);
    AbstractSocialDriver* driver = Driver();
    return Boolean(results, driver != nullptr && driver->HasRetrieveFunctions(in.Int(0)));
}

i32 HasSpecificUI(i32 argc, const Value* args, Value* results) {
    const pEngine::ScriptArgs in(argc, args);
    AbstractSocialDriver* driver = Driver();
    return Boolean(results, driver != nullptr && driver->HasSpecificUI(in.Int(0)));
}

// Logs the request before looking for the driver, so the line appears even when nothing can be
// read. Without a driver the answer is the boolean false; with one it is the driver's result code
// as a number.
i32 ReadAchievements(i32 argc, const Value* args, Value* results) {
    const pEngine::ScriptArgs in(argc, args);
    const i32 player = in.Int(0);
    PACKAGE_LOG(pEngine::kLogInfo, pEngine::kLogSocial, "Reading achievements for player %d ", player);
    AbstractSocialDriver* driver = Driver();
    if (driver == nullptr) {
        return Boolean(results, false);
    }
    return Number(results, static_cast<float>(driver->ReadAchievements(player)));
}

// Meant for polling after readAchievements. A missing driver reports kNotConnected, so the script
// receives a result code it can compare and not an endless busy state.
i32 GetAchievementsStatus(i32, const Value*, Value* results) {
    AbstractSocialDriver* driver = Driver();
    return Number(
        results, static_cast<float>(driver != nullptr ? driver->GetAchievementsStatus() : SocialResult::kNotConnected));
}

// The log text names the achievement first and the player second, while the driver takes the
// player first; keep the two orders apart when editing. Without a driver the achievement counts as
// locked.
i32 IsAchievementUnlocked(i32 argc, const Value* args, Value* results) {
    const pEngine::ScriptArgs in(argc, args);
    const i32 player = in.Int(0);
    const i32 achievement = in.Int(1);
    EngineLogLine("[SOCIAL] testing trophy state %d for player %d ", achievement, player);
    AbstractSocialDriver* driver = Driver();
    return Boolean(results, driver != nullptr && driver->IsAchievementUnlocked(player, achievement));
}

// Unlocks at once, without the queue. The driver's outcome is not passed on: the script gets nil
// with or without a driver, so it has to ask isAchievementUnlocked to learn the state.
i32 UnlockAchievementDirect(i32 argc, const Value* args, Value* results) {
    const pEngine::ScriptArgs in(argc, args);
    const i32 player = in.Int(0);
    const i32 achievement = in.Int(1);
    EngineLogLine("[SOCIAL] Unlocking trophy %d for player %d ", achievement, player);
    if (AbstractSocialDriver* driver = Driver()) {
        driver->UnlockAchievementDirect(player, achievement);
    }
    return Nil(results);
}

// Only hands the achievement to the driver's queue. A script can queue several and then call
// submitQueuedAchievements once; the queue itself is the driver's, so nothing is remembered here
// if there is no driver.
i32 UnlockAchievementQueue(i32 argc, const Value* args, Value* results) {
    const pEngine::ScriptArgs in(argc, args);
    const i32 achievement = in.Int(1);
    PACKAGE_LOG(pEngine::kLogInfo, pEngine::kLogGeneral, "[SOCIAL] Unlocking trophy %d", achievement);
    if (AbstractSocialDriver* driver = Driver()) {
        driver->UnlockAchievementQueue(in.Int(0), achievement);
    }
    return Nil(results);
}

// Second half of the queued path: asks the driver to send what unlockAchievementQueue collected.
// The nil answer says nothing about success.
i32 SubmitQueuedAchievements(i32, const Value*, Value* results) {
    PACKAGE_LOG(pEngine::kLogInfo, pEngine::kLogGeneral, "[SOCIAL] Submitting queued achievements.");
    if (AbstractSocialDriver* driver = Driver()) {
        driver->SubmitQueuedAchievements();
    }
    return Nil(results);
}

// Logs a warning and returns no result, matching the empty result column in its descriptor.
i32 ShowAchievementsUI(i32, const Value*, Value*) {
    PACKAGE_LOG(pEngine::kLogWarning, pEngine::kLogGeneral,
                "[SOCIAL] Trying to display achievements. Not supported on this platform. Ignoring.");
    return 0;
}

i32 ShowGamerCardUI(i32 argc, const Value* args, Value*) {
    const pEngine::ScriptArgs in(argc, args);
    if (AbstractSocialDriver* driver = Driver()) {
        // The player handed to the driver is fixed at 0; only the second script argument, the row,
        // is read.
        driver->ShowGamerCardUI(0, in.UInt(1));
    }
    return 0;
}

// A key that is missing or neither text nor number reaches the driver as "", so rejecting it is
// left to the driver.
i32 SetActionLumraCompleted(i32 argc, const Value* args, Value* results) {
    const pEngine::ScriptArgs in(argc, args);
    AbstractSocialDriver* driver = Driver();
    return Boolean(results, driver != nullptr && driver->SetActionLumraCompleted(TextArgument(in, 0)));
}

// The table is created by the engine before the driver is looked up. Without a driver the script
// therefore still gets the table as created, with nothing added, and can go through it without a
// special case.
i32 GetAllLumraRewards(i32, const Value*, Value* results) {
    Value table = Value::MakeNil();
    pEngine::CallEngine(ScriptAPI::Slot::hashtable_create, 0, nullptr, &table);
    if (AbstractSocialDriver* driver = Driver()) {
        driver->GetAllLumraRewards(table);
    }
    pEngine::ScriptResults out(results);
    out.Put(table);
    return out.Done();
}

// Answers for the single reward named by the key, as a boolean, and not with the rewards
// themselves; those come from getAllLumraRewards.
i32 IsLumraRewardsAvailable(i32 argc, const Value* args, Value* results) {
    const pEngine::ScriptArgs in(argc, args);
    AbstractSocialDriver* driver = Driver();
    return Boolean(results, driver != nullptr && driver->IsLumraRewardsAvailable(TextArgument(in, 0)));
}

i32 ForceSubmitActionLumraCompleted(i32, const Value*, Value*) {
    if (AbstractSocialDriver* driver = Driver()) {
        driver->ForceSubmitActionLumraCompleted();
    }
    return 0;
}

// Covers the driver calls that take nothing and answer a bool. The member pointer is a template
// parameter and not an argument, so each instantiation is a plain function with the signature the
// descriptor table needs. A new hook of this shape needs just a table row.
template <bool (AbstractSocialDriver::*Hook)()>
i32 DriverHook(i32, const Value*, Value* results) {
    AbstractSocialDriver* driver = Driver();
    // The parentheses around driver->*Hook are required, since the call operator binds tighter
    // than ->*.
    return Boolean(results, driver != nullptr && (driver->*Hook)());
}

i32 OpenBrennixWebNews(i32 argc, const Value* args, Value* results) {
    const pEngine::ScriptArgs in(argc, args);
    // Forcing needs a real boolean true. A number such as 1, or a missing argument, counts as not
    // forced.
    const bool force = in.IsBoolean(0) && in.IsTrue(0);
    AbstractSocialDriver* driver = Driver();
    return Boolean(results, driver != nullptr && driver->OpenBrennixWebNews(force));
}

i32 ShowLeaderboardUI(i32 argc, const Value* args, Value*) {
    const pEngine::ScriptArgs in(argc, args);
    if (AbstractSocialDriver* driver = Driver()) {
        // The leaderboard is read as a signed number and then converted, so -1 would reach the
        // driver as 4294967295.
        driver->ShowLeaderboardUI(static_cast<u32>(in.Int(0)), in.Int(1));
    }
    return 0;
}

// Starts the retrieval and returns the driver's immediate result code, not the scores. The rows
// are to be read after getHighScoreStatus reports the end, because the operation is asynchronous.
// Arguments go on in script order: leaderboard, user type filter, number of rows, first rank.
i32 ReadHighScore(i32 argc, const Value* args, Value* results) {
    const pEngine::ScriptArgs in(argc, args);
    AbstractSocialDriver* driver = Driver();
    if (driver == nullptr) {
        return Number(results, static_cast<float>(SocialResult::kNotConnected));
    }
    return Number(results,
                  static_cast<float>(driver->ReadHighScorePage(in.UInt(0), in.Int(1), in.UInt(2), in.UInt(3))));
}

// Gives the upper bound for getHighScoreAt: rows run from 0 to size - 1. Without a driver it is 0,
// so a script loop over the page does not run at all.
i32 GetHighScorePageSize(i32, const Value*, Value* results) {
    AbstractSocialDriver* driver = Driver();
    return Number(results, driver != nullptr ? static_cast<float>(driver->GetHighScorePageSize()) : 0.0f);
}

// Counts the whole leaderboard, not the page, so it must not be used as the row limit for
// getHighScoreAt.
i32 GetHighScoreTotalSize(i32, const Value*, Value* results) {
    AbstractSocialDriver* driver = Driver();
    return Number(results, driver != nullptr ? static_cast<float>(driver->GetHighScoreTotalSize()) : 0.0f);
}

// One status serves both reading and publishing scores, so a script should finish one operation
// before judging the next by it.
i32 GetHighScoreStatus(i32, const Value*, Value* results) {
    AbstractSocialDriver* driver = Driver();
    return Number(results,
                  static_cast<float>(driver != nullptr ? driver->GetHighScoreStatus() : SocialResult::kNotConnected));
}

// Writes five results in the order the descriptor promises: rank, name, user type, score, time.
// They are written in every case; without a driver they come from the entry as constructed.
i32 GetHighScoreAt(i32 argc, const Value* args, Value* results) {
    const pEngine::ScriptArgs in(argc, args);
    HighScoreEntry entry;
    if (AbstractSocialDriver* driver = Driver()) {
        driver->GetHighScoreAt(in.UInt(0), entry);
    }
    // The entry dies when this function returns, so the name must be copied into the string pool
    // before the script gets it. A failed copy gives null, which is replaced by "" below.
    const char* name = entry.userName.empty() ? "" : Value::StringPoolCopy(entry.userName.c_str());
    // Keeps the low 32 bits of the 64-bit score and reads them as signed. A score of 4294967301
    // (2^32 + 5) becomes 5, and -5 stays -5. Scores that fit 32 bits pass unchanged up to the
    // rounding to float.
    const i32 lowScore = static_cast<i32>(static_cast<u32>(static_cast<u64>(entry.score) & 0xFFFFFFFFu));
    pEngine::ScriptResults out(results);
    out.Number(static_cast<float>(entry.rank));
    out.String(name != nullptr ? name : "");
    out.Number(static_cast<float>(entry.userType));
    out.Number(static_cast<float>(lowScore));
    out.Number(static_cast<float>(entry.time));
    return out.Done();
}

// Serves both writeHighScore descriptors, with and without nTime; argument 3 is read through
// ScriptArgs either way. The result is the driver's code, or kNotConnected when there is no
// driver.
i32 WriteHighScore(i32 argc, const Value* args, Value* results) {
    const pEngine::ScriptArgs in(argc, args);
    AbstractSocialDriver* driver = Driver();
    if (driver == nullptr) {
        return Number(results, static_cast<float>(SocialResult::kNotConnected));
    }
    HighScoreValue value;
    // The score arrives as a 32-bit integer and is only widened here, so a script cannot submit a
    // value outside that range although the field holds 64 bits.
    value.score = static_cast<i64>(in.Int(2));
    value.time = in.Int(3);
    return Number(results, static_cast<float>(driver->WriteHighScore(in.UInt(0), in.UInt(1), value)));
}

// Asks the driver to send the written scores. As with the other high score calls, a missing driver
// is reported as kNotConnected and not as success.
i32 FlushHighScores(i32, const Value*, Value* results) {
    AbstractSocialDriver* driver = Driver();
    return Number(results,
                  static_cast<float>(driver != nullptr ? driver->FlushHighScores() : SocialResult::kNotConnected));
}

// The descriptor names no result: the driver's answer is not returned.
i32 RegisterDistantPlayerStat(i32 argc, const Value* args, Value*) {
    const pEngine::ScriptArgs in(argc, args);
    if (AbstractSocialDriver* driver = Driver()) {
        driver->RegisterDistantPlayerStat(TextArgument(in, 0), in.Int(1));
    }
    return 0;
}

// Named once because both writeHighScore rows show the same help text.
constexpr const char* kWriteHighScoreDescription =
    "nTime is optional (depends on the type of leaderboard)\nIf nReturn < 0, an error has occured.";

// Each row holds the script name, the function, the result names, the argument names, a help text
// and a number. The names in the first column are what scripts call, so changing one breaks them.
// writeHighScore is listed twice with the same function, once per accepted argument list. The row
// of nulls closes the table and must stay last.
constexpr ScriptPackageFunction kFunctions[] = {
    {"deleteSession", &DeleteSession, "bRet", "", "", 0},
    {"createSession", &CreateSession, "bRet", "", "", 0},
    {"getSessionStatus", &GetSessionStatus, "nStatus", "",
     "Returns 1 when the creation/deletion of the session is completed. May return a progress between 0 and 1 during "
     "an operation. If nStatus < 0, an error has occured.",
     0},
    {"setUserContext", &SetUserContext, "nStatus", "nPlayer, nContextId, nContextValue", "", 0},
    {"setUserProperty", &SetUserProperty, "nStatus", "nPlayer, nPropertyId, nPropertyValue", "", 0},
    {"hasRetrieveFunctions", &HasRetrieveFunctions, "bHasRetrieveFunctions", "kSocialFeature", "", 0},
    {"HasSpecificUI", &HasSpecificUI, "bHasUI", "kSocialFeature", "", 0},
    {"readAchievements", &ReadAchievements, "bRet", "nPlayer",
     "Retrieve the achievements for the specified player (cache the value locally). May be needed on some platforms "
     "before calling isAchievementUnlocked.",
     0},
    {"getAchievementsStatus", &GetAchievementsStatus, "kStatus", "",
     "Returns kStatusReady when the achievements have been loaded. Returns kStatusBusy if an asynchronous operation "
     "is in progress.",
     0},
    {"isAchievementUnlocked", &IsAchievementUnlocked, "bRet", "nPlayer, nAchievementId", "", 0},
    {"unlockAchievementDirect", &UnlockAchievementDirect, "bOk", "nPlayer, nAchievementId", "", 0},
    {"unlockAchievementQueue", &UnlockAchievementQueue, "bOk", "nPlayer, nAchievementId", "", 0},
    {"submitQueuedAchievements", &SubmitQueuedAchievements, "bOk", "", "", 0},
    {"showAchievementsUI", &ShowAchievementsUI, "", "nPlayerIndex", "", 0},
    {"showGamerCardUI", &ShowGamerCardUI, "", "nPlayerIndex, nRow", "", 0},
    {"openLumra", &DriverHook<&AbstractSocialDriver::OpenLumra>, "bOk", "", "", 0},
    {"setActionLumraCompleted", &SetActionLumraCompleted, "bOk", "sActionKey", "", 0},
    {"getAllLumraRewards", &GetAllLumraRewards, "htRewards", "", "Return the rewards in an hashtable format", 0},
    {"isLumraRewardsAvailable", &IsLumraRewardsAvailable, "bAvailable", "sRewardKey",
     "Return the rewards in an hashtable format", 0},
    {"forceSubmitActionLumraCompleted", &ForceSubmitActionLumraCompleted, "", "", "", 0},
    {"loadBrennixComponent", &DriverHook<&AbstractSocialDriver::LoadBrennixComponent>, "bOk", "", "", 0},
    {"openBrennixWebNews", &OpenBrennixWebNews, "bOk", "bForceDisplay", "", 0},
    {"openBrennixUrgentNews", &DriverHook<&AbstractSocialDriver::OpenBrennixUrgentNews>, "bOk", "", "", 0},
    {"openBrennixBadgeNews", &DriverHook<&AbstractSocialDriver::OpenBrennixBadgeNews>, "bOk", "", "", 0},
    {"closeBrennixBadgeNews", &DriverHook<&AbstractSocialDriver::CloseBrennixBadgeNews>, "bOk", "", "", 0},
    {"doesBrennixhasNews", &DriverHook<&AbstractSocialDriver::DoesBrennixHaveNews>, "bhasNews", "", "", 0},
    {"openRateApp", &DriverHook<&AbstractSocialDriver::OpenRateApp>, "bOk", "", "", 0},
    {"showLeaderboardUI", &ShowLeaderboardUI, "", "nLeaderboardId, nPlayer", "Display the specified leaderboard.", 0},
    {"readHighScore", &ReadHighScore, "nResult", "nLeaderboardId, nUserTypeFilter, nNumRows, nRankStart",
     "Retrieve all the scores of the specified page (asynchronously)", 0},
    {"getHighScorePageSize", &GetHighScorePageSize, "nSize", "",
     "Returns the actual size of the last retrieved page. Can be equal to or smaller than the nPageSize parameter in "
     "readHighScore ( ).",
     0},
    {"getHighScoreTotalSize", &GetHighScoreTotalSize, "nSize", "",
     "Returns the total size of the last retrieved leaderboard.", 0},
    {"getHighScoreStatus", &GetHighScoreStatus, "nStatus", "",
     "Returns 1 when the loading is finished. May return a progress between 0 and 1 during a high score operation "
     "(retrieving or publishing). If nStatus < 0, an error has occured.",
     0},
    {"getHighScoreAt", &GetHighScoreAt, "nRank, sUsername, nUserType, nScore, nTime", "nRow",
     "Get the score for specified row in the current page (nRow starts at 0)", 0},
    {"writeHighScore", &WriteHighScore, "nResult", "nLeaderboardId, nPlayer, nScore, nTime", kWriteHighScoreDescription,
     0},
    {"writeHighScore", &WriteHighScore, "nResult", "nLeaderboardId, nPlayer, nScore", kWriteHighScoreDescription, 0},
    {"flushHighScores", &FlushHighScores, "nResult", "", "", 0},
    {"registerDistantPlayerStat", &RegisterDistantPlayerStat, "", "sStatId, nValue", "Send the stats to distant server",
     0},
    {nullptr, nullptr, nullptr, nullptr, nullptr, 0}};

// The values come from the driver's own constants, so a script comparing a returned code with
// kResultNotConnected tests the same number the functions above send. Spellings are part of the
// script interface. The null name closes the table.
constexpr ScriptPackageConstant kConstants[] = {
    {"kSocialFeatureAchievements", Value::MakeNumber(kSocialFeatureAchievements), "", 0},
    {"kSocialFeatureLeaderboards", Value::MakeNumber(kSocialFeatureLeaderboards), "", 0},
    {"kSocialUserMe", Value::MakeNumber(kSocialUserMe), "", 0},
    {"kSocialUserFriend", Value::MakeNumber(kSocialUserFriend), "", 0},
    {"kSocialUserOther", Value::MakeNumber(kSocialUserOther), "", 0},
    {"kResultAborted", Value::MakeNumber(SocialResult::kAborted), "", 0},
    {"kResultNotConnected", Value::MakeNumber(SocialResult::kNotConnected), "", 0},
    {"kResultOtherOperationInProgress", Value::MakeNumber(SocialResult::kOtherOperationInProgress), "", 0},
    {"kResultNoResults", Value::MakeNumber(SocialResult::kNoResults), "", 0},
    {"kResultServerMaintenance", Value::MakeNumber(SocialResult::kServerMaintenance), "", 0},
    {"kResultTitleUpdateRequired", Value::MakeNumber(SocialResult::kTitleUpdateRequired), "", 0},
    {"kResultUserBlacklisterd", Value::MakeNumber(SocialResult::kUserBlacklisted), "", 0},
    {"kResultUnkownError", Value::MakeNumber(SocialResult::kUnknownError), "", 0},
    {"kResultNone", Value::MakeNumber(SocialResult::kNone), "", 0},
    {"kResultSuccess", Value::MakeNumber(SocialResult::kSuccess), "", 0},
    {nullptr, Value::MakeNumber(0.0f), nullptr, 0}};

}  // namespace

// Both tables have static storage, so they stay valid however long the package object lives.
PeltoSocialPackage::PeltoSocialPackage() : PluginPackage("peltoSocial", kFunctions, kConstants) {}
