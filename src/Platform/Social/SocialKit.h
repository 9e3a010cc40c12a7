#pragma once

// SocialKit: the device's social-gaming client kit. A client is made with the
// game's identifier and secret; users, achievements and scores are reached
// through controllers made on the client. Requests answer a status at once;
// a request that runs owes its controller's completion, which the kit
// delivers as an event on its channel: whoever waits on the channel hands
// each event to HandleEvent, and the completion runs there.
//
// Handles are the kit's: a released handle is never used again. After a
// controller is released or its load cancelled, none of its completions
// runs any more (one running on another thread has ended).
//
// [SECTION] statuses and handles
// [SECTION] the kit

#include <cstdint>
#include <string>

#include "Platform/Social/SocialEventChannel.h"

namespace Platform {

// [SECTION] statuses and handles

enum class SocialStatus : int32_t {
    OK = 0,
    FAILED = 1,
    OUT_OF_MEMORY = 2,
    INVALID_ARGUMENT = 3,
    NOT_CONNECTED = 4,
    CANCELLED = 5,
    LIMIT_REACHED = 6,
};

// "OK", "FAILED", ...; "UNKNOWN" for any other value.
const char* SocialStatusName(SocialStatus status);

struct SocialClient;
struct SocialUser;
struct SocialUserController;
struct SocialAchievementsController;
struct SocialAchievementList;
struct SocialAchievement;
struct SocialScoreController;
struct SocialScore;
struct SocialScoresController;
struct SocialScoreList;

// Runs on the thread that handles the kit's events.
using SocialCompletion = void (*)(void* context, SocialStatus status);

struct SocialClientParameters {
    std::string gameId;
    std::string gameSecret;
    std::string gameVersion;
    std::string currency;
    std::string language;
};

// [SECTION] the kit

class SocialKit {
public:
    virtual ~SocialKit() = default;

    virtual SocialEventChannel& GetEventChannel() = 0;
    // True when the event was the kit's (its completion, if still owed, ran).
    virtual bool HandleEvent(const SocialEvent& event) = 0;

    // Client.
    virtual SocialStatus CreateClient(const SocialClientParameters& parameters, SocialClient** client) = 0;
    virtual void ReleaseClient(SocialClient* client) = 0;
    // The signed-in user of the client's session; null without a client.
    virtual SocialUser* GetSessionUser(SocialClient* client) = 0;

    // Users.
    virtual SocialStatus CreateUserController(SocialClient* client, SocialUserController** controller,
                                              SocialCompletion completion, void* context) = 0;
    virtual SocialStatus RequestUser(SocialUserController* controller) = 0;
    virtual SocialStatus UpdateUser(SocialUserController* controller) = 0;
    virtual void ReleaseUserController(SocialUserController* controller) = 0;
    // False when the user has none.
    virtual bool GetLogin(const SocialUser* user, std::string& login) = 0;
    virtual bool GetEmail(const SocialUser* user, std::string& email) = 0;
    virtual SocialStatus SetLogin(SocialUser* user, const std::string& login) = 0;
    virtual SocialStatus SetEmail(SocialUser* user, const std::string& email) = 0;
    virtual bool UserEquals(const SocialUser* first, const SocialUser* second) = 0;
    // 0 for no user.
    virtual uint32_t GetUserId(const SocialUser* user) = 0;

    // Achievements.
    virtual SocialStatus CreateAchievementsController(SocialClient* client, SocialAchievementsController** controller,
                                                      SocialCompletion completion, void* context) = 0;
    virtual SocialStatus LoadAchievements(SocialAchievementsController* controller) = 0;
    // Null before a load has completed successfully.
    virtual const SocialAchievementList* GetAchievements(SocialAchievementsController* controller) = 0;
    virtual uint32_t GetAchievementCount(const SocialAchievementList* list) = 0;
    virtual const SocialAchievement* GetAchievement(const SocialAchievementList* list, uint32_t index) = 0;
    virtual std::string GetAwardIdentifier(const SocialAchievement* achievement) = 0;
    virtual bool IsAchieved(const SocialAchievement* achievement) = 0;
    virtual SocialStatus SetAchieved(SocialAchievementsController* controller, const std::string& awardIdentifier) = 0;
    virtual bool ShouldSynchronize(SocialAchievementsController* controller) = 0;
    virtual SocialStatus Synchronize(SocialAchievementsController* controller) = 0;
    virtual void ReleaseAchievementsController(SocialAchievementsController* controller) = 0;

    // Score submission.
    virtual SocialStatus CreateScoreController(SocialClient* client, SocialScoreController** controller,
                                               SocialCompletion completion, void* context) = 0;
    virtual SocialStatus NewScore(SocialClient* client, SocialScore** score) = 0;
    virtual void SetScoreResult(SocialScore* score, double result) = 0;
    virtual void SetScoreMode(SocialScore* score, int32_t mode) = 0;
    virtual SocialStatus SubmitScore(SocialScoreController* controller, SocialScore* score) = 0;
    virtual void ReleaseScoreController(SocialScoreController* controller) = 0;
    virtual void ReleaseScore(SocialScore* score) = 0;

    // Leaderboard reads.
    virtual SocialStatus CreateScoresController(SocialClient* client, SocialScoresController** controller,
                                                SocialCompletion completion, void* context) = 0;
    virtual SocialStatus SetScoresMode(SocialScoresController* controller, uint32_t mode) = 0;
    virtual SocialStatus SetSearchList(SocialScoresController* controller, uint32_t list) = 0;
    // Null: no restriction.
    virtual void RestrictToFriendsOf(SocialScoresController* controller, const SocialUser* user) = 0;
    // From the 0-based start.
    virtual SocialStatus LoadRange(SocialScoresController* controller, uint32_t start, uint32_t count) = 0;
    // The page around the user's best score.
    virtual SocialStatus LoadRangeForUser(SocialScoresController* controller, const SocialUser* user,
                                          uint32_t count) = 0;
    virtual void CancelLoad(SocialScoresController* controller) = 0;
    // Null before a load has completed successfully.
    virtual const SocialScoreList* GetScores(SocialScoresController* controller) = 0;
    virtual uint32_t GetScoreCount(const SocialScoreList* list) = 0;
    virtual const SocialScore* GetScore(const SocialScoreList* list, uint32_t index) = 0;
    // Null for a score without user.
    virtual const SocialUser* GetScoreUser(const SocialScore* score) = 0;
    virtual double GetScoreResult(const SocialScore* score) = 0;
    virtual uint32_t GetScoreRank(const SocialScore* score) = 0;
    virtual void ReleaseScoresController(SocialScoresController* controller) = 0;
};

}  // namespace Platform
