#pragma once

// AbstractSocialDriver: the framework's view of a platform's social-gaming
// service (achievements, leaderboards, the signed-in user) and of the
// publisher's rewards and news hooks. GameEngine owns the one driver of a
// game run; the script packages reach it through GameEngine::GetInstance.
// Every operation runs on the main thread. Operations that start work
// answer a result code at once; the two read families answer their
// progress through a status: 1 ready, 0 busy, or the failed code.

#include <string>

#include "EngineCore/LowLevel/Core/Base/Types.h"

namespace OVXX {
struct AIVariable;
}  // namespace OVXX

namespace SocialResult {
constexpr i32 kSuccess = 1;
constexpr i32 kNone = 0;
constexpr i32 kUnknownError = -93;
constexpr i32 kOtherOperationInProgress = -94;
constexpr i32 kNoResults = -95;
constexpr i32 kAborted = -96;
constexpr i32 kServerMaintenance = -97;
constexpr i32 kTitleUpdateRequired = -98;
constexpr i32 kUserBlacklisted = -99;
constexpr i32 kNotConnected = -100;
}  // namespace SocialResult

namespace SocialStatusValue {
constexpr i32 kReady = 1;
constexpr i32 kBusy = 0;
constexpr i32 kError = -100;
}  // namespace SocialStatusValue

constexpr i32 kSocialFeatureAchievements = 0;
constexpr i32 kSocialFeatureLeaderboards = 1;
constexpr i32 kSocialUserMe = 0;
constexpr i32 kSocialUserFriend = 1;
constexpr i32 kSocialUserOther = 2;
constexpr i32 kUserDataTypeUserName = 0;
constexpr i32 kUserDataTypeEmail = 1;

// The value a leaderboard write sends.
struct HighScoreValue {
    i64 score = 0;
    i32 time = 0;
};

// One row of the last leaderboard page read.
struct HighScoreEntry {
    u32 rank = 0;
    std::string userName;
    i64 score = 0;
    i32 time = 0;
    i32 userType = 0;
};

class AbstractSocialDriver {
public:
    virtual ~AbstractSocialDriver();

    virtual void Initialize(u32 achievementCount) = 0;
    virtual void Finalize() = 0;
    virtual void Update() = 0;
    virtual bool HasSpecificUI(i32 feature) = 0;
    virtual bool HasRetrieveFunctions(i32 feature) = 0;
    // Kept in its place; nothing calls it.
    virtual void Reserved() = 0;
    virtual i32 ReadAchievements(i32 player);
    virtual i32 GetAchievementsStatus();
    virtual bool IsAchievementUnlocked(i32 player, i32 achievementId) = 0;
    virtual void UnlockAchievementDirect(i32 player, i32 achievementId) = 0;
    virtual void UnlockAchievementQueue(i32 player, i32 achievementId) = 0;
    virtual void SubmitQueuedAchievements() = 0;
    virtual void ShowLeaderboardUI(u32 leaderboardId, i32 player) = 0;
    virtual void ShowGamerCardUI(u32 player, u32 row);
    virtual i32 ReadHighScorePage(u32 leaderboardId, i32 userType, u32 rowCount, u32 rankStart) = 0;
    virtual u32 GetHighScorePageSize() = 0;
    virtual u32 GetHighScoreTotalSize() = 0;
    virtual i32 GetHighScoreAt(u32 row, HighScoreEntry& entry) = 0;
    virtual i32 WriteHighScore(u32 leaderboardId, u32 player, const HighScoreValue& value) = 0;
    virtual i32 GetHighScoreStatus() = 0;
    virtual i32 FlushHighScores() = 0;
    virtual bool IsUserSignedIn(i32 player) = 0;
    virtual bool IsOnline(i32 player) = 0;
    virtual bool GetUserName(std::string& name, i32 player) = 0;
    virtual void GetUserData(std::string& data, i32 player, i32 dataType);
    virtual void EditUserData(i32 player, i32 dataType);
    virtual void ShowSignInUI() = 0;
    virtual bool IsUserCanAccessContentOnline(i32 player);
    virtual bool OpenLumra();
    virtual bool SetActionLumraCompleted(const std::string& actionKey);
    // The hashtable is a script variable made with hashtable.create.
    virtual void GetAllLumraRewards(OVXX::AIVariable& rewards);
    virtual void ForceSubmitActionLumraCompleted();
    virtual bool IsLumraRewardsAvailable(const std::string& rewardKey);
    virtual bool LoadBrennixComponent();
    virtual bool OpenBrennixWebNews(bool forceDisplay);
    virtual bool OpenBrennixUrgentNews();
    virtual bool OpenBrennixBadgeNews();
    virtual bool CloseBrennixBadgeNews();
    virtual bool DoesBrennixHaveNews();
    virtual bool OpenRateApp();
    virtual bool RegisterDistantPlayerStat(const std::string& statId, i32 value);
};
