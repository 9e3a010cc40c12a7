#pragma once

// RecordingSocialDriver: a social driver that records its life-cycle calls
// and does nothing else. ScopedSocialDriverFactory makes later game runs use
// it (or no driver) and puts the engine's factory back when it ends.
//
//   ScopedSocialDriverFactory social(ScopedSocialDriverFactory::kRecording);
//   ... engine.Initialize() ...
//   RecordingSocialDriver::Calls()  // {"Initialize(12)", ...}

#include <string>
#include <vector>

#include "Common/pEngine/Game/AbstractSocialDriver.h"
#include "Common/pEngine/Game/GameEngine.h"

class RecordingSocialDriver : public AbstractSocialDriver {
public:
    RecordingSocialDriver() { Calls().push_back("constructed"); }
    ~RecordingSocialDriver() override { Calls().push_back("destroyed"); }

    // Every driver's calls, in order; a scope clears them.
    static std::vector<std::string>& Calls();

    void Initialize(u32 count) override { Calls().push_back("Initialize(" + std::to_string(count) + ")"); }
    void Finalize() override { Calls().push_back("Finalize"); }
    void Update() override { Calls().push_back("Update"); }
    bool HasSpecificUI(i32) override { return false; }
    bool HasRetrieveFunctions(i32) override { return false; }
    void Reserved() override {}
    bool IsAchievementUnlocked(i32, i32) override { return false; }
    void UnlockAchievementDirect(i32, i32) override {}
    void UnlockAchievementQueue(i32, i32) override {}
    void SubmitQueuedAchievements() override {}
    void ShowLeaderboardUI(u32, i32) override {}
    i32 ReadHighScorePage(u32, i32, u32, u32) override { return 1; }
    u32 GetHighScorePageSize() override { return 0; }
    u32 GetHighScoreTotalSize() override { return 0; }
    i32 GetHighScoreAt(u32, HighScoreEntry&) override { return 0; }
    i32 WriteHighScore(u32, u32, const HighScoreValue&) override { return 1; }
    i32 GetHighScoreStatus() override { return 1; }
    i32 FlushHighScores() override { return 0; }
    bool IsUserSignedIn(i32) override { return false; }
    bool IsOnline(i32) override { return false; }
    bool GetUserName(std::string&, i32) override { return false; }
    void ShowSignInUI() override {}
};

class ScopedSocialDriverFactory {
public:
    enum Kind { kNone, kRecording };
    explicit ScopedSocialDriverFactory(Kind kind);
    ~ScopedSocialDriverFactory();
    ScopedSocialDriverFactory(const ScopedSocialDriverFactory&) = delete;
    ScopedSocialDriverFactory& operator=(const ScopedSocialDriverFactory&) = delete;

private:
    GameEngine::SocialDriverFactory mSaved;
};
