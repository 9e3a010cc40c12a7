#pragma once

// SocialDriverScoreloop: the social driver of this platform, over the
// device's social kit. A service thread of its own creates the kit's
// client, handles the kit's events (every completion runs there) and shows
// the prompt for editing the user's data. Both threads share one record,
// ScoreloopSharedState, through atomic words: a writer publishes with
// release, a reader observes with acquire. Finalize stops and joins the
// service thread.
//
//   Platform::LocalSocialService service;
//   Platform::HeadlessPromptProvider prompts;
//   SocialDriverScoreloop driver(service, prompts);
//   driver.Initialize(12);

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>

#include "Common/pEngine/Game/AbstractSocialDriver.h"
#include "Platform/Social/PromptProvider.h"
#include "Platform/Social/SocialKit.h"

class ScoreloopWorker;
struct ScoreloopSharedState;

struct ScoreSubmitSlot {
    ScoreloopSharedState* owner = nullptr;
    std::atomic<bool> busy{false};
    Platform::SocialScoreController* controller = nullptr;
    Platform::SocialScore* score = nullptr;
};

struct AchievementSubmitSlot {
    ScoreloopSharedState* owner = nullptr;
    std::atomic<bool> busy{false};
    Platform::SocialAchievementsController* controller = nullptr;
};

struct ScoreloopSharedState {
    static constexpr u32 kSlotCount = 4;
    static constexpr u32 kAchievementCount = 12;

    std::atomic<bool> ready{false};
    std::atomic<bool> promptBusy{false};
    std::atomic<bool> promptRequested{false};
    Platform::SocialClient* client = nullptr;
    std::atomic<Platform::SocialScoresController*> scoresController{nullptr};
    Platform::SocialAchievementsController* achievementsController = nullptr;
    Platform::SocialUserController* userController = nullptr;
    Platform::SocialUserController* userUpdateController = nullptr;
    u64 promptDialog = 0;
    std::string userDataText;
    std::atomic<i32> achievementsDone{1};
    std::atomic<i32> achievementsResult{1};
    std::atomic<i32> leaderboardDone{1};
    std::atomic<i32> leaderboardResult{1};
    ScoreSubmitSlot scoreSlots[kSlotCount];
    AchievementSubmitSlot achievementSlots[kSlotCount];
    std::atomic<bool> unlocked[kAchievementCount] = {};
    i32 pendingUserUpdates = 0;

    // The kit and prompts of the running driver.
    Platform::SocialKit* kit = nullptr;
    Platform::PromptProvider* prompts = nullptr;
    // Start and end of the service thread, the prompt's close.
    std::mutex lock;
    std::condition_variable changed;
    bool workerEnded = false;
    bool clientAbandoned = false;
    // The user update controller and its count.
    std::mutex userUpdateLock;
};

class SocialDriverScoreloop : public AbstractSocialDriver {
public:
    static constexpr u32 kAchievementCount = ScoreloopSharedState::kAchievementCount;
    // Longest wait for the client, and for the service thread to end.
    static constexpr std::chrono::seconds kWorkerWait{5};

    SocialDriverScoreloop(Platform::SocialKit& kit, Platform::PromptProvider& prompts);
    ~SocialDriverScoreloop() override;
    SocialDriverScoreloop(const SocialDriverScoreloop&) = delete;
    SocialDriverScoreloop& operator=(const SocialDriverScoreloop&) = delete;

    // The award identifier of an achievement id; null out of range.
    static const char* GetAwardIdentifier(u32 achievementId);
    // The first achievement whose identifier the reported one equals or
    // begins; -1 when none does.
    static i32 FindAchievement(const std::string& reported);
    // A driver over the process's local service, its prompts answered by
    // the platform's text input.
    static std::unique_ptr<AbstractSocialDriver> CreateOnProcessService();

    void Initialize(u32 achievementCount) override;
    void Finalize() override;
    void Update() override {}
    bool HasSpecificUI(i32) override { return false; }
    bool HasRetrieveFunctions(i32) override { return true; }
    void Reserved() override {}
    i32 ReadAchievements(i32 player) override;
    i32 GetAchievementsStatus() override;
    bool IsAchievementUnlocked(i32 player, i32 achievementId) override;
    void UnlockAchievementDirect(i32 player, i32 achievementId) override;
    void UnlockAchievementQueue(i32 player, i32 achievementId) override;
    void SubmitQueuedAchievements() override {}
    void ShowLeaderboardUI(u32, i32) override {}
    void ShowGamerCardUI(u32, u32) override {}
    i32 ReadHighScorePage(u32 leaderboardId, i32 userType, u32 rowCount, u32 rankStart) override;
    u32 GetHighScorePageSize() override;
    u32 GetHighScoreTotalSize() override;
    i32 GetHighScoreAt(u32 row, HighScoreEntry& entry) override;
    i32 WriteHighScore(u32 leaderboardId, u32 player, const HighScoreValue& value) override;
    i32 GetHighScoreStatus() override;
    i32 FlushHighScores() override { return SocialResult::kNone; }
    bool IsUserSignedIn(i32) override { return true; }
    bool IsOnline(i32) override { return true; }
    bool GetUserName(std::string& name, i32 player) override;
    void GetUserData(std::string& data, i32 player, i32 dataType) override;
    void EditUserData(i32 player, i32 dataType) override;
    void ShowSignInUI() override {}

    // The service thread's body.
    void RunWorker();
    bool IsWorkerRunning() const;

private:
    void StopWorker();
    void OpenPrompt();
    void ClosePrompt(const Platform::SocialEvent& event);

    Platform::SocialKit& mKit;
    Platform::PromptProvider& mPrompts;
    std::unique_ptr<ScoreloopWorker> mWorker;
};
