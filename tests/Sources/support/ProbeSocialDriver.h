/*
 * Lets tests see which social functions the engine reaches and with what arguments.
 * ProbeSocialEngine installs a factory for ProbeSocialDriver and initializes itself; the driver's
 * overrides then write their calls through Record into one static list and return fixed answers.
 * That list is separate from the base class's: life-cycle calls such as Initialize and Update
 * still go to RecordingSocialDriver::Calls. The engine clears the probe's list at its start and
 * end, so tests must read it while the engine lives.
 */
#pragma once

// ProbeSocialDriver: a social driver that records each call with its
// arguments and answers fixed values, on an engine made for it.
// ProbeSocialEngine installs it for its own run and puts the factory back.
//
//   FrameworkTestBed bed(FrameworkTestBed::kWithLog);
//   ProbeSocialEngine engine;               // Initialize done: the probe runs
//   package_calls::Call("peltoSocial", ...);
//   ProbeSocialDriver::Calls()              // {"ReadHighScorePage(3,2,10,0)"}

#include <memory>
#include <string>
#include <vector>

#include "Common/pEngine/Game/GameContext.h"
#include "Common/pEngine/Game/GameEngine.h"
#include "EngineCore/OVXX/AIVariable.h"
#include "Sources/support/RecordingSocialDriver.h"

class ProbeSocialDriver : public RecordingSocialDriver {
public:
    // Hides the base class's function of the same name. The list is static, so it can be read
    // without access to the driver the engine made.
    static std::vector<std::string>& Calls() {
        static std::vector<std::string> calls;
        return calls;
    }
    static void Record(const std::string& call) { Calls().push_back(call); }
    template <class... Values>
    static std::string Join(const Values&... values) {
        std::string text;
        ((text += (text.empty() ? "" : ",") + ToText(values)), ...);
        return text;
    }

    bool HasSpecificUI(i32 feature) override {
        Record("HasSpecificUI(" + Join(feature) + ")");
        return true;
    }
    bool HasRetrieveFunctions(i32 feature) override {
        Record("HasRetrieveFunctions(" + Join(feature) + ")");
        return true;
    }
    i32 ReadAchievements(i32 player) override {
        Record("ReadAchievements(" + Join(player) + ")");
        return -94;
    }
    // Leaves no record, like the page size, total size, score status and flush answers below;
    // tests can check their results but not that they were called.
    i32 GetAchievementsStatus() override { return 0; }
    bool IsAchievementUnlocked(i32 player, i32 id) override {
        Record("IsAchievementUnlocked(" + Join(player, id) + ")");
        return true;
    }
    void UnlockAchievementDirect(i32 player, i32 id) override {
        Record("UnlockAchievementDirect(" + Join(player, id) + ")");
    }
    void UnlockAchievementQueue(i32 player, i32 id) override {
        Record("UnlockAchievementQueue(" + Join(player, id) + ")");
    }
    void SubmitQueuedAchievements() override { Record("SubmitQueuedAchievements()"); }
    void ShowLeaderboardUI(u32 board, i32 player) override { Record("ShowLeaderboardUI(" + Join(board, player) + ")"); }
    void ShowGamerCardUI(u32 player, u32 row) override { Record("ShowGamerCardUI(" + Join(player, row) + ")"); }
    bool SetActionLumraCompleted(const std::string& key) override {
        Record("SetActionLumraCompleted(" + key + ")");
        return false;
    }
    void GetAllLumraRewards(OVXX::AIVariable& rewards) override {
        // Writes "h" if the caller passed a handle and "?" for any other type. The rewards
        // themselves are left unchanged.
        Record(std::string("GetAllLumraRewards(") + (rewards.type == OVXX::AIVariable::kTypeHandle ? "h" : "?") + ")");
    }
    bool IsLumraRewardsAvailable(const std::string& key) override {
        Record("IsLumraRewardsAvailable(" + key + ")");
        return false;
    }
    bool OpenBrennixWebNews(bool force) override {
        Record("OpenBrennixWebNews(" + Join(force) + ")");
        return true;
    }
    i32 ReadHighScorePage(u32 board, i32 type, u32 rows, u32 start) override {
        Record("ReadHighScorePage(" + Join(board, type, rows, start) + ")");
        return 1;
    }
    u32 GetHighScorePageSize() override { return 7; }
    u32 GetHighScoreTotalSize() override { return 9; }
    i32 GetHighScoreStatus() override { return -93; }
    // Row 0 is filled; other rows are past the page.
    i32 GetHighScoreAt(u32 row, HighScoreEntry& entry) override {
        Record("GetHighScoreAt(" + Join(row) + ")");
        if (row == 0) {
            // The third value is 4294967301, more than 32 bits can hold; cut to 32 bits it would
            // read 5, so a lost upper half shows up. The return value is 0 for every row, and only
            // the untouched entry tells that a row was past the page.
            entry = {3, "grace", 0x100000005LL, 42, 1};
        }
        return 0;
    }
    i32 WriteHighScore(u32 board, u32 player, const HighScoreValue& value) override {
        Record("WriteHighScore(" + Join(board, player, value.score, value.time) + ")");
        return 1;
    }
    i32 FlushHighScores() override { return 0; }
    bool RegisterDistantPlayerStat(const std::string& id, i32 value) override {
        Record("RegisterDistantPlayerStat(" + id + "," + Join(value) + ")");
        return false;
    }
    bool IsUserSignedIn(i32 player) override {
        Record("IsUserSignedIn(" + Join(player) + ")");
        return true;
    }
    bool IsOnline(i32 player) override {
        Record("IsOnline(" + Join(player) + ")");
        return true;
    }
    bool GetUserName(std::string& name, i32 player) override {
        Record("GetUserName(" + Join(player) + ")");
        name = "ada";
        return true;
    }
    // The e-mail for type 1; other types leave the text.
    void GetUserData(std::string& data, i32 player, i32 type) override {
        Record("GetUserData(" + Join(player, type) + ")");
        if (type == 1) {
            data = "ada@example.org";
        }
    }
    void EditUserData(i32 player, i32 type) override { Record("EditUserData(" + Join(player, type) + ")"); }
    void ShowSignInUI() override { Record("ShowSignInUI()"); }

private:
    // For a bool this overload is preferred to the template, so true is written as "1" and false
    // as "0".
    static std::string ToText(bool value) { return value ? "1" : "0"; }
    template <class Number>
    static std::string ToText(Number value) {
        return std::to_string(value);
    }
};

class ProbeSocialEngine : public GameEngine {
public:
    // The factory is swapped before Initialize so that this run gets the probe, and the previous
    // one is kept in mSaved. The list is cleared before Initialize too, so calls made while
    // starting are kept.
    ProbeSocialEngine() : mSaved(SetSocialDriverFactory(&Make)) {
        ProbeSocialDriver::Calls().clear();
        Initialize();
    }
    // Finalize runs here, while this class's overrides still apply, and before the old factory
    // returns. Engines nested in one another must end in reverse order, or a stale factory is put
    // back.
    ~ProbeSocialEngine() override {
        Finalize();
        SetSocialDriverFactory(mSaved);
        ProbeSocialDriver::Calls().clear();
    }
    const u32* GetVersionNumbers(u32& count) const override {
        count = 0;
        return nullptr;
    }
    std::unique_ptr<GameContext> CreateGameContext() override { return nullptr; }

private:
    static std::unique_ptr<AbstractSocialDriver> Make() { return std::make_unique<ProbeSocialDriver>(); }
    SocialDriverFactory mSaved;
};
