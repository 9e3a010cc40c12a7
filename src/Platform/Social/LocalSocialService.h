#pragma once

// LocalSocialService: the social kit served in process, with no network.
// It keeps awards, leaderboards (scores by mode), the signed-in user's
// login and e-mail and a friends list, and answers the kit's requests from
// them; a storage the host installs keeps the data between runs. Requests
// change the data when they are accepted; their completions are posted on
// the kit's channel after the latency, or held until a test releases them.
// Tests also script failures (of a call, or of its completion) and the
// answer to "needs synchronisation".
//
// [SECTION] data
// [SECTION] storage
// [SECTION] service

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "Platform/Social/SocialKit.h"

namespace Platform {

// [SECTION] data

struct LocalSocialAward {
    std::string identifier;
    bool achieved = false;
    bool operator==(const LocalSocialAward&) const = default;
};

struct LocalSocialScore {
    std::string user;  // "" for a score without user
    double result = 0.0;
    bool operator==(const LocalSocialScore&) const = default;
};

struct LocalSocialBoard {
    int32_t mode = 0;
    std::vector<LocalSocialScore> scores;  // best first
    bool operator==(const LocalSocialBoard&) const = default;
};

struct LocalSocialData {
    static constexpr size_t kMaxAwards = 12;
    static constexpr size_t kMaxScoresPerBoard = 10000;
    static constexpr size_t kMaxBoards = 256;
    static constexpr size_t kMaxFriends = 1000;
    static constexpr size_t kMaxNameBytes = 256;

    bool hasLogin = false;
    std::string login;
    bool hasEmail = false;
    std::string email;
    std::vector<std::string> friends;
    std::vector<LocalSocialAward> awards;
    std::vector<LocalSocialBoard> boards;
    bool operator==(const LocalSocialData&) const = default;

    // Drops what breaks the caps: names over kMaxNameBytes or holding a
    // control character, repeated awards, friends and modes, non-finite
    // results, entries past each cap; sorts each board best first (stable).
    void Normalize();
    static bool IsValidName(const std::string& name);
};

// [SECTION] storage

class LocalSocialStorage {
public:
    virtual ~LocalSocialStorage() = default;
    // Called after each change, on the thread that made it.
    virtual void Save(const LocalSocialData& data) = 0;
};

// [SECTION] service

enum class SocialOperation : uint8_t {
    kCreateClient = 0,
    kCreateUserController,
    kRequestUser,
    kUpdateUser,
    kSetLogin,
    kSetEmail,
    kCreateAchievementsController,
    kLoadAchievements,
    kSetAchieved,
    kSynchronize,
    kCreateScoreController,
    kNewScore,
    kSubmitScore,
    kCreateScoresController,
    kSetScoresMode,
    kSetSearchList,
    kLoadRange,
    kLoadRangeForUser,
    kCount,
};

class LocalSocialService : public SocialKit {
public:
    struct Controller;

    LocalSocialService();
    ~LocalSocialService() override;
    LocalSocialService(const LocalSocialService&) = delete;
    LocalSocialService& operator=(const LocalSocialService&) = delete;

    // The process's service, made on first use.
    static LocalSocialService& GetProcessService();

    // Data. SetData normalises and does not save.
    LocalSocialData GetData() const;
    void SetData(const LocalSocialData& data);
    // Adds an award not achieved when the identifier is new and there is room.
    void RegisterAward(const std::string& identifier);
    // Null: nothing is kept.
    void SetStorage(LocalSocialStorage* storage);

    // Scripting.
    void SetLatency(std::chrono::milliseconds latency);
    void HoldCompletions(bool hold);
    // Posts up to count held completions, oldest first; how many it posted.
    size_t ReleaseHeldCompletions(size_t count = SIZE_MAX);
    size_t GetHeldCount() const;
    // The next call of the operation answers the status, changing nothing.
    void FailNextCall(SocialOperation operation, SocialStatus status = SocialStatus::FAILED);
    // The next completion the operation owes reports the status; the
    // request changes nothing.
    void FailNextCompletion(SocialOperation operation, SocialStatus status = SocialStatus::FAILED);
    void SetNeedsSynchronisation(bool needs);
    // Waits until no posted completion is owed or running; false on time-out.
    bool WaitUntilIdle(std::chrono::milliseconds timeout);
    // Requests of the operation accepted so far.
    uint32_t GetRequestCount(SocialOperation operation) const;
    uint32_t GetLiveControllerCount() const;
    // Controllers released while the kit still owed them a completion.
    uint32_t GetReleasedWhileOwedCount() const;

    // SocialKit.
    SocialEventChannel& GetEventChannel() override { return mChannel; }
    bool HandleEvent(const SocialEvent& event) override;
    SocialStatus CreateClient(const SocialClientParameters& parameters, SocialClient** client) override;
    void ReleaseClient(SocialClient* client) override;
    SocialUser* GetSessionUser(SocialClient* client) override;
    SocialStatus CreateUserController(SocialClient* client, SocialUserController** controller,
                                      SocialCompletion completion, void* context) override;
    SocialStatus RequestUser(SocialUserController* controller) override;
    SocialStatus UpdateUser(SocialUserController* controller) override;
    void ReleaseUserController(SocialUserController* controller) override;
    bool GetLogin(const SocialUser* user, std::string& login) override;
    bool GetEmail(const SocialUser* user, std::string& email) override;
    SocialStatus SetLogin(SocialUser* user, const std::string& login) override;
    SocialStatus SetEmail(SocialUser* user, const std::string& email) override;
    bool UserEquals(const SocialUser* first, const SocialUser* second) override;
    uint32_t GetUserId(const SocialUser* user) override;
    SocialStatus CreateAchievementsController(SocialClient* client, SocialAchievementsController** controller,
                                              SocialCompletion completion, void* context) override;
    SocialStatus LoadAchievements(SocialAchievementsController* controller) override;
    const SocialAchievementList* GetAchievements(SocialAchievementsController* controller) override;
    uint32_t GetAchievementCount(const SocialAchievementList* list) override;
    const SocialAchievement* GetAchievement(const SocialAchievementList* list, uint32_t index) override;
    std::string GetAwardIdentifier(const SocialAchievement* achievement) override;
    bool IsAchieved(const SocialAchievement* achievement) override;
    SocialStatus SetAchieved(SocialAchievementsController* controller, const std::string& awardIdentifier) override;
    bool ShouldSynchronize(SocialAchievementsController* controller) override;
    SocialStatus Synchronize(SocialAchievementsController* controller) override;
    void ReleaseAchievementsController(SocialAchievementsController* controller) override;
    SocialStatus CreateScoreController(SocialClient* client, SocialScoreController** controller,
                                       SocialCompletion completion, void* context) override;
    SocialStatus NewScore(SocialClient* client, SocialScore** score) override;
    void SetScoreResult(SocialScore* score, double result) override;
    void SetScoreMode(SocialScore* score, int32_t mode) override;
    SocialStatus SubmitScore(SocialScoreController* controller, SocialScore* score) override;
    void ReleaseScoreController(SocialScoreController* controller) override;
    void ReleaseScore(SocialScore* score) override;
    SocialStatus CreateScoresController(SocialClient* client, SocialScoresController** controller,
                                        SocialCompletion completion, void* context) override;
    SocialStatus SetScoresMode(SocialScoresController* controller, uint32_t mode) override;
    SocialStatus SetSearchList(SocialScoresController* controller, uint32_t list) override;
    void RestrictToFriendsOf(SocialScoresController* controller, const SocialUser* user) override;
    SocialStatus LoadRange(SocialScoresController* controller, uint32_t start, uint32_t count) override;
    SocialStatus LoadRangeForUser(SocialScoresController* controller, const SocialUser* user, uint32_t count) override;
    void CancelLoad(SocialScoresController* controller) override;
    const SocialScoreList* GetScores(SocialScoresController* controller) override;
    uint32_t GetScoreCount(const SocialScoreList* list) override;
    const SocialScore* GetScore(const SocialScoreList* list, uint32_t index) override;
    const SocialUser* GetScoreUser(const SocialScore* score) override;
    double GetScoreResult(const SocialScore* score) override;
    uint32_t GetScoreRank(const SocialScore* score) override;
    void ReleaseScoresController(SocialScoresController* controller) override;

private:
    struct Owed;
    using Lock = std::unique_lock<std::mutex>;

    // All under mLock.
    Controller* Live(const void* handle, uint8_t kind) const;
    SocialStatus TakeCallFailure(SocialOperation operation);
    SocialStatus CreateController(SocialClient* client, uint8_t kind, SocialCompletion completion, void* context,
                                  void** out);
    void Owe(Controller* controller, SocialOperation operation, SocialStatus status, Owed&& owed);
    SocialStatus TakeCompletionStatus(SocialOperation operation);
    void ForgetOwed(Controller* controller);
    void WaitNotDelivering(Lock& lock, const Controller* controller);
    void Release(const void* handle, uint8_t kind);
    SocialStatus Load(SocialScoresController* handle, const SocialUser* user, bool aroundUser, uint32_t start,
                      uint32_t count);
    uint32_t UserIdOf(const std::string& login);
    // Hands the data to the storage, outside mLock.
    void SaveData(Lock& lock);

    mutable std::mutex mLock;
    std::condition_variable mChanged;
    SocialEventChannel mChannel;
    LocalSocialData mData;
    LocalSocialStorage* mStorage = nullptr;
    std::mutex mSaveLock;

    std::set<const void*> mLive;
    std::set<const SocialClient*> mClients;
    std::set<const SocialScore*> mScores;
    std::map<uint64_t, std::unique_ptr<Owed>> mOwed;
    std::set<uint64_t> mPosted;
    std::deque<uint64_t> mHeld;
    uint64_t mNextSerial = 1;
    const Controller* mDelivering = nullptr;
    std::thread::id mDeliveringThread;
    std::map<std::string, uint32_t> mUserIds;

    std::chrono::milliseconds mLatency{0};
    bool mHold = false;
    bool mNeedsSynchronisation = true;
    std::deque<std::pair<SocialOperation, SocialStatus>> mCallFailures;
    std::deque<std::pair<SocialOperation, SocialStatus>> mCompletionFailures;
    uint32_t mRequests[static_cast<size_t>(SocialOperation::kCount)] = {};
    uint32_t mReleasedWhileOwed = 0;
};

}  // namespace Platform
