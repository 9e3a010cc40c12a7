#pragma once

// GameOverAI: the results screen shown when a mission or an endless game
// ends (victory or defeat, the score, a new high score with its share
// block, the restart and back-to-menu buttons). It has no states. Its
// components are tagged "HUD" .. sHUDName .. "." and their own name.
//
// Member functions act on the running instance (the engine's "this"), so
// tests call them inside ScriptTestHost::RunAs.

#include <string>

#include "SDK/OVXXSDK.h"

class GameOverAI : public OVXX::AIModel {
public:
    static const OVXX::StateDescriptor* GetStates();
    static const OVXX::HandlerDescriptor* GetHandlers();
    static const OVXX::VariableDescriptor* GetVariables();

    // Game-page link, display title and picture address of a high-score
    // post.
    static constexpr const char* kPostLink = "";
    static constexpr const char* kPostTitle = "Korva Siege";
    static constexpr const char* kPostPicture = "";

    // ---- model functions ----
    // 0 restart, 1 back to menu, -1 for nil or any other tag.
    OVXX::AIVariable getButtonIndex(const OVXX::AIVariable& sButton);
    // The Idle tag of button 0 or 1; "" otherwise.
    OVXX::AIVariable getButtonName(const OVXX::AIVariable& nIndex);
    // Shows the Selected or the Idle look of the button whose Idle tag is
    // sButton, and of its label; a pair with a missing half is skipped.
    void setButtonSelected(const OVXX::AIVariable& sButton, const OVXX::AIVariable& bSelected);
    // The second player's result: victory for defeat, defeat for victory,
    // draw otherwise.
    OVXX::AIVariable getOpponentResult(const OVXX::AIVariable& nResult);
    // Whether player 1's session score is the mission's best (single play
    // only; true when no best is stored).
    OVXX::AIVariable isNewHighScore(const OVXX::AIVariable& nGameType, const OVXX::AIVariable& sMission);
    // Shows or hides the high-score block and the share block; plays
    // "NewHighScore" for a new best.
    void showHighScore(const OVXX::AIVariable& bNewHighScore);
    // Stores player 1's score as the mission's best ("GlobalStats"); no
    // score, nothing stored.
    void keepBestScore(const OVXX::AIVariable& sMission);
    // Posts player 1's score through FacebookAI.
    void postHighScore();
    // "MM:SS" of the whole seconds played.
    OVXX::AIVariable timeText(const OVXX::AIVariable& nCurrentTime);
    // HUD name, leaderboard score, endless counter, summary, result labels
    // and player blocks of the screen.
    void setupResultsScreen(const OVXX::AIVariable& nCurrentTime, const OVXX::AIVariable& nGameType,
                            const OVXX::AIVariable& sMissionAlias, const OVXX::AIVariable& sPlatformSuffix);
    // Title, summary and back-button texts of a single or co-operative game.
    void fillMissionSummary(const OVXX::AIVariable& sHud, const OVXX::AIVariable& nGameType,
                            const OVXX::AIVariable& sMission, const OVXX::AIVariable& hResultLabel,
                            const OVXX::AIVariable& sPlatformSuffix);
    // The result's text and colour on hLabel; a result outside the tables
    // leaves the label as it is.
    void showGameResultLabel(const OVXX::AIVariable& hLabel, const OVXX::AIVariable& nResult);
    // One player block: name, time, score and counts; on a tablet the tally
    // follows (its result is returned).
    OVXX::AIVariable fillPlayerResults(const OVXX::AIVariable& nGameType, const OVXX::AIVariable& sTime,
                                       const OVXX::AIVariable& sPathPrefix, const OVXX::AIVariable& sPlayerSuffix,
                                       const OVXX::AIVariable& hPlayer, const OVXX::AIVariable& hOther,
                                       const OVXX::AIVariable& sPlatformSuffix);
    // Stores the campaign progress of the mission just played; the summary.
    OVXX::AIVariable updateCampaignProgression(const OVXX::AIVariable& sMissionLower);
    // Schedules the faith tally of the tablet screen; false when the colour
    // tables are incomplete.
    OVXX::AIVariable animateFaithRewards(const OVXX::AIVariable& sPathPrefix, const OVXX::AIVariable& hPlayer,
                                         const OVXX::AIVariable& sPlatformSuffix);
    // False, after the info popup, when a two-player game lacks an input.
    OVXX::AIVariable checkTwoPlayerInputs();

    // ---- handlers ----
    int onStart(int argumentCount, const OVXX::AIVariable* arguments);
    int onEndGameOver(int argumentCount, const OVXX::AIVariable* arguments);
    int onEnterButton(int argumentCount, const OVXX::AIVariable* arguments);
    int onLeaveButton(int argumentCount, const OVXX::AIVariable* arguments);
    int onClickedButton(int argumentCount, const OVXX::AIVariable* arguments);
    int onMouseOnButton(int argumentCount, const OVXX::AIVariable* arguments);
    int onShowRewardPopup(int argumentCount, const OVXX::AIVariable* arguments);
    int onProductPurchased(int argumentCount, const OVXX::AIVariable* arguments);
    int onChangeButtonIndex(int argumentCount, const OVXX::AIVariable* arguments);
    int onEndLabelsAnimation(int argumentCount, const OVXX::AIVariable* arguments);
    int onInitResultsVariables(int argumentCount, const OVXX::AIVariable* arguments);
    int onDoSpecificTreatmentForMultiplayerHUD(int argumentCount, const OVXX::AIVariable* arguments);

private:
    // "HUD" .. sHUDName .. "." .. name.
    std::string componentTag(const char* name);
    // Player 1's session score ("LevelVariables"/"Player1"/"nCurrentScore").
    OVXX::AIVariable currentScore();
};
