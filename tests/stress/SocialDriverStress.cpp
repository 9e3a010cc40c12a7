// The social driver's reads, writes, unlocks and edits from the main thread
// while its service thread runs their completions on the local service.
// Run under ThreadSanitizer (label "tsan").

#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "DovovOviru/pEngine/Game/SocialDriverScoreloop.h"
#include "Platform/Social/LocalSocialService.h"
#include "Platform/Social/PromptProvider.h"

namespace {

constexpr int kRounds = 3000;

}  // namespace

// The main thread issues requests without waiting for earlier ones, so completions arrive on the
// service thread in the middle of later calls. The final state is checked only once the service is
// idle.
TEST(SocialDriverStress, MainThreadRequestsBesideTheServiceThread) {
    Platform::LocalSocialService service;
    Platform::LocalSocialData data;
    data.hasLogin = true;
    data.login = "ada";
    data.friends = {"grace"};
    // Only board 2 has scores to begin with, and it is the board the page reads ask for. The
    // writes go round boards 0 to 3.
    data.boards = {{2, {{"grace", 50.0}, {"ada", 40.0}}}};
    service.SetData(data);
    Platform::ScriptedPromptProvider prompts;
    SocialDriverScoreloop driver(service, prompts);
    driver.Initialize(12);

    int written = 0;
    int read = 0;
    for (int round = 0; round < kRounds; ++round) {
        // Not every write has to be accepted while others are under way, so the accepted ones are
        // counted and one is enough.
        if (driver.WriteHighScore(static_cast<u32>(round % 4), 0, {round, round}) == SocialResult::kSuccess) {
            ++written;
        }
        if (round % 3 == 0 &&
            driver.ReadHighScorePage(2, round % 3 == 0 ? kSocialUserOther : kSocialUserFriend, 5, 1) == 1) {
            ++read;
        }
        driver.UnlockAchievementDirect(0, round % 12);
        if (round % 7 == 0) {
            driver.ReadAchievements(0);
        }
        if (round % 250 == 0) {
            // The answer is queued before the edit that asks for it. This happens in 12 of the
            // 3000 rounds, with "name0", "name250" and so on.
            prompts.QueueTyped("name" + std::to_string(round));
            driver.EditUserData(0, kUserDataTypeUserName);
        }
        // These getters read state that a completion may be writing at that moment, and their
        // results are ignored on purpose: the access itself is the test.
        HighScoreEntry entry;
        driver.GetHighScoreAt(0, entry);
        driver.GetHighScorePageSize();
        driver.GetHighScoreStatus();
        driver.GetAchievementsStatus();
        driver.IsAchievementUnlocked(0, round % 12);
    }
    ASSERT_TRUE(service.WaitUntilIdle(std::chrono::seconds(5)));
    EXPECT_GT(written, 0);
    EXPECT_GT(read, 0);
    EXPECT_EQ(driver.GetHighScoreStatus(), SocialResult::kSuccess);
    EXPECT_EQ(service.GetReleasedWhileOwedCount(), 0u);
    // Finalize has to come before the last two checks, which expect the worker to have ended and
    // the service to have no controllers left.
    driver.Finalize();
    EXPECT_FALSE(driver.IsWorkerRunning());
    EXPECT_EQ(service.GetLiveControllerCount(), 0u);
}
