// GameOverAI: the results screen.
//
// [SECTION] Tables
// [SECTION] Model functions
// [SECTION] Handlers
// [SECTION] Results screen
// [SECTION] Tally and buttons

#include "flow/GameOverAI.h"

#include <cmath>
#include <cstdio>
#include <initializer_list>
#include <string>
#include <vector>

#include "EngineCore/OVXX/CompiledModels.h"
#include "ModelHelpers.h"

using OVXX::AIVariable;
using OVXX::B;
using OVXX::hud;
using OVXX::N;
using OVXX::S;
using OVXX::user;

namespace {

using namespace model_helpers;

// These two names are used in both directions: getButtonIndex looks for them inside a tag, and
// getButtonName builds a tag from them. Changing one changes both ways together.
constexpr const char* kRestartPart = "MenuGOSingle_Button_Text_Idle_restart";
constexpr const char* kBackToMenuPart = "MenuGOSingle_Button_BackToMenu_Idle";

bool IsText(const AIVariable& value) {
    return value.type == AIVariable::kTypeString;
}

bool IsNumber(const AIVariable& value) {
    return value.type == AIVariable::kTypeNumber;
}

// Anything that is not a string becomes an empty string, so callers can search or join the result
// without a check of their own.
std::string Text(const AIVariable& value) {
    return IsText(value) ? std::string(value.ToString()) : std::string();
}

// Every occurrence of from replaced by to.
std::string ReplaceAll(std::string text, const std::string& from, const std::string& to) {
    // The search goes on after the inserted text, so a replacement that contains the searched text
    // is not replaced again: "a" to "aa" turns "a" into "aa" and stops. The searched text must not
    // be empty.
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
        text.replace(at, from.size(), to);
    }
    return text;
}

// A HUD lookup that finds nothing is recognised by its nil result, and code in this file tests it
// here before touching the component.
bool Exists(const AIVariable& component) {
    return component.type != AIVariable::kTypeNil;
}

// False as soon as one side is not a number, so two nils do not count as equal. Comparisons with
// the korvaConstants values rely on this when a variable was never set.
bool SameNumber(const AIVariable& a, const AIVariable& b) {
    return IsNumber(a) && IsNumber(b) && a.GetNumber() == b.GetNumber();
}

bool Contains(const std::string& text, const char* part) {
    return text.find(part) != std::string::npos;
}

// A stored or session flag: only a boolean true counts.
bool Flag(const AIVariable& value) {
    return value.type == AIVariable::kTypeBoolean && value.GetBoolean();
}

// A number, or 0 for anything else.
float Num(const AIVariable& value) {
    return IsNumber(value) ? value.GetNumber() : 0.0f;
}

// Copies the text into the engine's string pool, so the returned value does not depend on the
// std::string it came from, which is often a local about to be destroyed.
AIVariable Pool(const std::string& text) {
    return AIVariable::MakeString(AIVariable::StringPoolCopy(text.c_str()));
}

// Opens a top-level session dictionary, with nil as its parent. The per-player dictionaries are
// nested instead: they are opened with "LevelVariables" as the parent.
AIVariable Session(const char* dictionary) {
    return peltoSave::getSessionDictionary(S(dictionary), OVXX::kNil);
}

// A missing entry or one of another type reads as false, through Flag.
bool SessionFlag(const char* dictionary, const char* entry) {
    return Flag(peltoSave::getSessionBool(Session(dictionary), S(entry)));
}

AIVariable SessionText(const char* dictionary, const char* entry) {
    return peltoSave::getSessionString(Session(dictionary), S(entry));
}

// Chooses between the tablet layout and the other one throughout the results screen. It is read
// from the session at each call and not cached.
bool Tablet() {
    return SessionFlag("RunningVariables", "bTabletMode");
}

// Gives an empty string when the lookup returns something other than text.
std::string Localized(const std::string& id) {
    return Text(peltoTools::getLocalizedText(S(id.c_str())));
}

// Two digits at least, the fraction dropped, as "%.2d" prints.
std::string TwoDigits(float value) {
    // The clamp to a million either way keeps the text well inside the 32-byte buffer. 2.08 prints
    // as "02", and 125 keeps its three digits as "125".
    char text[32];
    std::snprintf(text, sizeof text, "%.2d", SaturateCast<int>(std::fmax(std::fmin(value, 1e6f), -1e6f)));
    return text;
}

// A number as "%g" prints it.
std::string Printed(float value) {
    // No trailing zeros are printed: 12.0 gives "12" and 2.5 gives "2.5".
    return Text(OVXX::string.format(S("%g"), N(value)));
}

// A whole number as "%d" prints it.
std::string Whole(const AIVariable& value) {
    // A value that is not a number prints as 0, so the format call is never handed a nil.
    return Text(OVXX::string.format(S("%d"), IsNumber(value) ? value : N(0)));
}

AIVariable Component(const AIVariable& u, const std::string& tag) {
    return hud.getComponent(u, S(tag.c_str()));
}

// An absent label is skipped silently. That lets the fill code address labels that exist in one
// layout and not in the other.
void SetText(const AIVariable& component, const std::string& text) {
    if (Exists(component)) {
        hud.setLabelText(component, S(text.c_str()));
    }
}

// A button and the words on it are separate components, so each pair has to be shown, hidden and
// faded together.
constexpr const char* kRestartButton = "HUDMenuGOSingle.CommonTablet_Button_EmptyBtn_Idle_restart";
constexpr const char* kRestartLabel = "HUDMenuGOSingle.CommonTablet_Label_EmptyBtn_Idle_restart";
constexpr const char* kMenuButton = "HUDMenuGOSingle.CommonTablet_Button_EmptyBtn_Idle_mainmenu";
constexpr const char* kMenuLabel = "HUDMenuGOSingle.CommonTablet_Label_EmptyBtn_Idle_mainmenu";
constexpr const char* kHelpButton = "HUDMenuGOSingle.CommonTablet_Button_Text_Idle_helpFacebook";
constexpr const char* kHelpLabel = "HUDMenuGOSingle.CommonTablet_Label_Text_Idle_helpFacebook";
// The model that receives the HUD animation events, both the counting numbers and the colour
// changes and fades.
constexpr const char* kAnimations = "HUDAnimationFactory";

}  // namespace

// [SECTION] Tables

const OVXX::StateDescriptor* GameOverAI::GetStates() {
    // No states: the screen is driven by events, and its timing comes from delayed events.
    static constexpr OVXX::StateDescriptor kStates[] = {{"", nullptr, nullptr, nullptr}};
    return kStates;
}

const OVXX::HandlerDescriptor* GameOverAI::GetHandlers() {
    // Some of these names are also used as text inside this file: onEndLabelsAnimation and
    // onShowRewardPopup are posted back to the model, and onProductPurchased is given to the shop
    // as a callback. Rename them in all those places at once.
    static constexpr OVXX::HandlerDescriptor kHandlers[] = {
        {"onStart", &OVXX::Thunk<GameOverAI, &GameOverAI::onStart>},
        {"onEndGameOver", &OVXX::Thunk<GameOverAI, &GameOverAI::onEndGameOver>},
        {"onEnterButton", &OVXX::Thunk<GameOverAI, &GameOverAI::onEnterButton>},
        {"onLeaveButton", &OVXX::Thunk<GameOverAI, &GameOverAI::onLeaveButton>},
        {"onClickedButton", &OVXX::Thunk<GameOverAI, &GameOverAI::onClickedButton>},
        {"onMouseOnButton", &OVXX::Thunk<GameOverAI, &GameOverAI::onMouseOnButton>},
        {"onShowRewardPopup", &OVXX::Thunk<GameOverAI, &GameOverAI::onShowRewardPopup>},
        {"onProductPurchased", &OVXX::Thunk<GameOverAI, &GameOverAI::onProductPurchased>},
        {"onChangeButtonIndex", &OVXX::Thunk<GameOverAI, &GameOverAI::onChangeButtonIndex>},
        {"onEndLabelsAnimation", &OVXX::Thunk<GameOverAI, &GameOverAI::onEndLabelsAnimation>},
        {"onInitResultsVariables", &OVXX::Thunk<GameOverAI, &GameOverAI::onInitResultsVariables>},
        {"onDoSpecificTreatmentForMultiplayerHUD",
         &OVXX::Thunk<GameOverAI, &GameOverAI::onDoSpecificTreatmentForMultiplayerHUD>},
        {"", nullptr}};
    return kHandlers;
}

const OVXX::VariableDescriptor* GameOverAI::GetVariables() {
    // The colour tables are flat lists read by offset with getRangeAt: three numbers per colour in
    // tLabelVictoryDefeatColor, and four in tBaseLabelColor, which fillPlayerResults fills itself.
    static constexpr OVXX::VariableDescriptor kVariables[] = {{"sHUDName", kString},
                                                              {"nIndexButton", kNumber},
                                                              {"tBaseLabelColor", kTable},
                                                              {"nWaitBeforeBonus", kNumber},
                                                              {"sRecommandedPack", kString},
                                                              {"nGameResultPlayer1", kNumber},
                                                              {"nNbMissionCampaign", kNumber},
                                                              {"nStartAnimationTime", kNumber},
                                                              {"tVictoryDefeatLocId", kTable},
                                                              {"tAnimationSpeedRange", kTable},
                                                              {"tHighLightLabelColor", kTable},
                                                              {"bHasAlreadyStartStart", kBoolean},
                                                              {"nButtonFadeInDuration", kNumber},
                                                              {"nBonusAnimationDuration", kNumber},
                                                              {"tLabelVictoryDefeatColor", kTable},
                                                              {"nHighLightAnimationDuration", kNumber},
                                                              {"", 0}};
    return kVariables;
}

OVXX_EXPORT_COMPILED_MODEL(GameOverAI)

// [SECTION] Model functions

std::string GameOverAI::componentTag(const char* name) {
    // With sHUDName "MenuGOSingle" and the name "Container" the result is
    // "HUDMenuGOSingle.Container". setupResultsScreen sets sHUDName, so a tag built before it has
    // run would use the earlier value.
    return "HUD" + Text(GetVariable(S("sHUDName"))) + "." + name;
}

// Follows LevelVariables, Player1, nCurrentScore in the session data. The result may be something
// other than a number, which the high-score methods check before they compare or store it.
AIVariable GameOverAI::currentScore() {
    const AIVariable level = peltoSave::getSessionDictionary(S("LevelVariables"), OVXX::kNil);
    const AIVariable player = peltoSave::getSessionDictionary(S("Player1"), level);
    return peltoSave::getSessionNumber(player, S("nCurrentScore"));
}

// Matches part of the tag, so the full name with its HUD prefix is accepted. Restart is 0, back to
// menu is 1, and anything else, including a value that is not text, is -1.
AIVariable GameOverAI::getButtonIndex(const AIVariable& sButton) {
    if (!IsText(sButton)) {
        return N(-1);
    }
    const std::string tag = Text(sButton);
    if (tag.find(kRestartPart) != std::string::npos) {
        return N(0);
    }
    if (tag.find(kBackToMenuPart) != std::string::npos) {
        return N(1);
    }
    return N(-1);
}

// The reverse of getButtonIndex for 0 and 1. Any other index, such as -1 or nil, gives an empty
// name.
AIVariable GameOverAI::getButtonName(const AIVariable& nIndex) {
    std::string name;
    if (IsNumber(nIndex) && nIndex.GetNumber() == 0.0f) {
        name = componentTag(kRestartPart);
    } else if (IsNumber(nIndex) && nIndex.GetNumber() == 1.0f) {
        name = componentTag(kBackToMenuPart);
    }
    // A pool copy, as every script text result.
    return AIVariable::MakeString(AIVariable::StringPoolCopy(name.c_str()));
}

void GameOverAI::setButtonSelected(const AIVariable& sButton, const AIVariable& bSelected) {
    SetButtonSelected(GetLinkedUser(), sButton, bSelected);
}

// Derives player 2's result from player 1's, the one result that is stored. Whatever is neither a
// victory nor a defeat, even a value that was never set, comes out as a draw.
AIVariable GameOverAI::getOpponentResult(const AIVariable& nResult) {
    if (SameNumber(nResult, korvaConstants::kGameResultDefeat)) {
        return korvaConstants::kGameResultVictory;
    }
    if (SameNumber(nResult, korvaConstants::kGameResultVictory)) {
        return korvaConstants::kGameResultDefeat;
    }
    return korvaConstants::kGameResultDraw;
}

// Compares the session score with the stored best of the mission, for single-player games alone. A
// tie is not a new best: with 500 stored, a score of 500 gives false and 501 gives true.
AIVariable GameOverAI::isNewHighScore(const AIVariable& nGameType, const AIVariable& sMission) {
    if (!SameNumber(nGameType, korvaConstants::kGameTypeSingle)) {
        return B(false);
    }
    const AIVariable stats = peltoSave::getStoredDictionary(S("GlobalStats"), OVXX::kNil);
    // keepBestScore builds its key with the same helper, so the value written there is the one
    // compared here.
    const std::string key = BestScoreKey(sMission);
    const AIVariable best = peltoSave::getStoredNumber(stats, S(key.c_str()));
    // With no best stored yet the game counts as a record, whatever the score. keepBestScore then
    // stores it if it is a number.
    if (!IsNumber(best)) {
        return B(true);
    }
    const AIVariable score = currentScore();
    return B(IsNumber(score) && score.GetNumber() > best.GetNumber());
}

// A new best is kept where the check reads it, so the next results compare
// with it (and the in-game best-score label shows it); the save that follows
// the results writes it out.
void GameOverAI::keepBestScore(const AIVariable& sMission) {
    // Run this after isNewHighScore. Once the score is stored it equals the best, and the check
    // would answer false for the same game.
    const AIVariable score = currentScore();
    if (!IsNumber(score)) {
        return;
    }
    const AIVariable stats = peltoSave::getStoredDictionary(S("GlobalStats"), OVXX::kNil);
    peltoSave::setStoredNumber(stats, S(BestScoreKey(sMission).c_str()), score);
}

// Shows or hides the record banner and the share group to match the flag, and plays the sound for
// a new record.
void GameOverAI::showHighScore(const AIVariable& bNewHighScore) {
    const AIVariable u = GetLinkedUser();
    const bool newBest = bNewHighScore.IsTrue();
    const AIVariable running = peltoSave::getSessionDictionary(S("RunningVariables"), OVXX::kNil);
    const bool tablet = peltoSave::getSessionBool(running, S("bTabletMode")).IsTrue();
    // Each layout has its own banner. Its visibility is set for true and false alike, so a banner
    // left from an earlier game goes away.
    const AIVariable container = hud.getComponent(u, S(tablet ? "HUDMenuGOSingle.CommonTablet_Container_HighScore"
                                                              : "HUDMenuGOSingle.MenuGOSingle_Container_High_Score"));
    if (Exists(container)) {
        hud.setComponentVisible(container, B(newBest));
    }
    const AIVariable share[3] = {hud.getComponent(u, S("HUDMenuGOSingle.CommonTablet_Button_EmptyBtn_Idle_sharescore")),
                                 hud.getComponent(u, S("HUDMenuGOSingle.CommonTablet_Label_EmptyBtn_Idle_sharescore")),
                                 hud.getComponent(u, S("HUDMenuGOSingle.CommonTablet_Container_Facebook"))};
    // Button, label and container form one group: unless all three exist, none of them is touched.
    if (Exists(share[0]) && Exists(share[1]) && Exists(share[2])) {
        // Sharing is offered for a new record, and just when the user carries the FacebookAI model
        // that would do the posting.
        const bool shown = newBest && user.hasAIModel(u, S("FacebookAI")).IsTrue();
        for (const AIVariable& c : share) {
            hud.setComponentVisible(c, B(shown));
        }
    }
    if (newBest) {
        user.sendEvent(u, S("MusicAI"), S("onPlaySound"), S("NewHighScore"));
    }
}

// Builds the post from two localized texts; the "$score$" mark in the description gives way to the
// score as a whole number. onClickedButton calls this once FacebookAI reports that it is enabled.
void GameOverAI::postHighScore() {
    const AIVariable score = currentScore();
    const std::string printed = Text(OVXX::string.format(S("%d"), score));
    const std::string caption = Text(peltoTools::getLocalizedText(S("lbl_facebook_high_score_post_title")));
    const std::string description =
        ReplaceAll(Text(peltoTools::getLocalizedText(S("lbl_facebook_high_score_post_text"))), "$score$", printed);
    user.sendEvent(GetLinkedUser(), S("FacebookAI"), S("onPost"), S(kPostLink), S(kPostTitle), S(caption.c_str()),
                   S(description.c_str()), S(kPostPicture));
}

// [SECTION] Handlers

// Sent as the game-over state ends, often after the way back to the menu
// cleared the HUD: a results panel already gone needs no hiding. The hide
// runs at once: queued, it would arrive after the menus were rebuilt.
int GameOverAI::onEndGameOver(int, const AIVariable*) {
    const std::string tag = componentTag("Container");
    const AIVariable u = GetLinkedUser();
    if (Exists(hud.getComponent(u, S(tag.c_str())))) {
        user.sendEventImmediate(u, S("HUDManagerAI"), S("onChangeVisibleStateForHUD"), S(tag.c_str()), B(false));
    }
    return 0;
}

// The pointer handlers onEnterButton, onLeaveButton and onMouseOnButton do nothing. They are
// listed in the handler table, so their events still have a target.
int GameOverAI::onEnterButton(int, const AIVariable*) {
    return 0;
}

int GameOverAI::onLeaveButton(int, const AIVariable*) {
    return 0;
}

int GameOverAI::onMouseOnButton(int, const AIVariable*) {
    return 0;
}

// The callback that onClickedButton names when it opens the shop. The player's balance may have
// changed, so the main menu is asked to refresh it.
int GameOverAI::onProductPurchased(int, const AIVariable*) {
    user.sendEvent(GetLinkedUser(), S("MainMenuAI"), S("onRefreshPlayerFaith"));
    return 0;
}

// (sButton)
int GameOverAI::onChangeButtonIndex(int argumentCount, const AIVariable* arguments) {
    // Read before the variable is overwritten, since the old index is needed to find the button
    // that loses its highlight.
    const AIVariable previous = GetVariable(S("nIndexButton"));
    const AIVariable index = getButtonIndex(Arg(argumentCount, arguments, 0));
    SetVariable(S("nIndexButton"), index);
    // Moving from Restart (0) to the menu button (1) takes the highlight off Restart. The newly
    // chosen button is not highlighted here, and staying on the same one changes nothing.
    if (!SameNumber(previous, index)) {
        const std::string name = Text(getButtonName(previous));
        setButtonSelected(S(name.c_str()), B(false));
    }
    return 0;
}

// (nResult, nPlayer)
int GameOverAI::onInitResultsVariables(int argumentCount, const AIVariable* arguments) {
    const AIVariable nPlayer = Arg(argumentCount, arguments, 1);
    // Player 2's result is dropped, because the versus screen works it out with getOpponentResult.
    // The value has to be stored before onStart, which colours the result label from it.
    if (IsNumber(nPlayer) && nPlayer.GetNumber() == 1.0f) {
        SetVariable(S("nGameResultPlayer1"), Arg(argumentCount, arguments, 0));
    }
    return 0;
}

int GameOverAI::onDoSpecificTreatmentForMultiplayerHUD(int, const AIVariable*) {
    struct Move {
        const char* tag;
        float x;
        float y;
    };
    // The numbers are offsets added to the current position, not positions: a first results box at
    // x 100 goes to 53. Running the handler again would therefore shift the parts again.
    static constexpr Move kMoves[] = {{"GameOver.GameOver_ResultsBox_Player1", -47.0f, -10.0f},
                                      {"GameOver.GameOver_ResultsBox_Player2", 0.0f, -10.0f},
                                      {"GameOver.TitleBox_Common_Player1", 0.0f, 6.0f},
                                      {"GameOver.TitleBox_Common_Player2", 50.0f, 6.0f}};
    const AIVariable u = GetLinkedUser();
    for (const Move& move : kMoves) {
        const AIVariable c = hud.getComponent(u, S(move.tag));
        // Each part is looked up on its own, so a missing one does not stop the others from
        // moving.
        if (!Exists(c)) {
            continue;
        }
        const auto position = hud.getComponentPosition(c);
        hud.setComponentPosition(c, N(position[0].ToNumber() + move.x), N(position[1].ToNumber() + move.y));
    }
    return 0;
}

// [SECTION] Results screen

// (nCurrentTime, nGameType)
int GameOverAI::onStart(int argumentCount, const AIVariable* arguments) {
    const AIVariable u = GetLinkedUser();
    const AIVariable nCurrentTime = Arg(argumentCount, arguments, 0);
    const AIVariable nGameType = Arg(argumentCount, arguments, 1);
    user.sendEvent(u, S("MenuManagerAI"), S("onAllowInput"), N(1));
    // The alias of the mission's resource, and not the raw session name, identifies the mission
    // for the leaderboard and for the best-score key.
    const AIVariable alias = peltoResource::getResourceAlias(SessionText("RunningVariables", "MissionName"));
    const AIVariable suffix = S(Tablet() ? "Tablet" : "");
    peltoSocial::openBrennixUrgentNews();
    // Comes first among the screen steps: it sets sHUDName, which the button tags at the end of
    // this handler need, and it moves the campaign on while the lifetime totals are still the old
    // ones.
    setupResultsScreen(nCurrentTime, nGameType, alias, suffix);
    // Decided before keepBestScore stores the score, and kept in a variable because both the
    // banner and the storing depend on it.
    const AIVariable newBest = isNewHighScore(nGameType, alias);
    showHighScore(newBest);
    if (newBest.IsTrue()) {
        keepBestScore(alias);
    }
    // The game counts in the lifetime statistics once, here at its results
    // (a Restart or a return to the menus afterwards adds nothing), after
    // the campaign's progress has read the totals as they stood before it,
    // and before the save that writes them out.
    if (SameNumber(nGameType, korvaConstants::kGameTypeSingle) ||
        SameNumber(nGameType, korvaConstants::kGameTypeMultiCoop) ||
        SameNumber(nGameType, korvaConstants::kGameTypeMultiVersus)) {
        user.sendEventImmediate(u, S("StatisticsAI"), S("onCountGame"), nCurrentTime);
    }
    // Queued after the best score, the campaign progress and the statistics have been updated, so
    // one save covers them all.
    user.sendEvent(u, S("SaveAI"), S("onSaveEnvironement"));
    if (SameNumber(nGameType, korvaConstants::kGameTypeSingle)) {
        user.sendEvent(u, S("AchievementsAI"), S("onResetAchievementValue"), korvaConstants::kTrophyCursedJars);
        user.sendEvent(u, S("AchievementsAI"), S("onStopTimer"));
        user.sendEvent(u, S("HUDManagerAI"), S("onGoToMenu"), S("HUDMenuGOSingle"));
    } else if (SameNumber(nGameType, korvaConstants::kGameTypeMultiCoop)) {
        user.sendEvent(u, S("AchievementsAI"), S("onResetAchievementValue"), korvaConstants::kTrophyCoop);
        user.sendEvent(u, S("HUDManagerAI"), S("onGoToMenu"), S("HUDMenuGOMulti"));
    }
    // The screen opens with Restart highlighted. The index is set along with it, so the first
    // onChangeButtonIndex knows which highlight to remove.
    SetVariable(S("nIndexButton"), N(0));
    setButtonSelected(getButtonName(N(0)), B(true));
    // Set at the very end, because fillPlayerResults, called through setupResultsScreen above,
    // samples the base label colour just as long as this flag is not true.
    SetVariable(S("bHasAlreadyStartStart"), B(true));
    return 0;
}

// 125.7 seconds are floored to 125 and give "02:05". There is no hour field, so 3725 seconds give
// "62:05", and a value that is not a number gives "00:00".
AIVariable GameOverAI::timeText(const AIVariable& nCurrentTime) {
    const float seconds = std::floor(Num(nCurrentTime));
    const std::string text = TwoDigits(seconds / 60.0f) + ":" + TwoDigits(std::fmod(seconds, 60.0f));
    return Pool(text);
}

// Fills the results screen for the game type. It picks the HUD name first, then writes the summary
// and the victory or defeat label, and last the per-player figures, which on a tablet also start
// the reward tally.
void GameOverAI::setupResultsScreen(const AIVariable& nCurrentTime, const AIVariable& nGameType,
                                    const AIVariable& sMissionAlias, const AIVariable& sPlatformSuffix) {
    const AIVariable u = GetLinkedUser();
    const bool versus = SameNumber(nGameType, korvaConstants::kGameTypeMultiVersus);
    const bool single = SameNumber(nGameType, korvaConstants::kGameTypeSingle);
    const bool coop = SameNumber(nGameType, korvaConstants::kGameTypeMultiCoop);
    // Written before anything else, because the path prefix below and the player-name label are
    // both built from it.
    SetVariable(S("sHUDName"), S(versus ? "MenuGOMulti" : "MenuGOSingle"));
    const AIVariable level = Session("LevelVariables");
    const AIVariable player1 = peltoSave::getSessionDictionary(S("Player1"), level);
    const AIVariable player2 = peltoSave::getSessionDictionary(S("Player2"), level);
    // The leaderboard gets player 1's score and the raw time for single-player games; co-op and
    // versus games send nothing.
    if (single) {
        user.sendEvent(u, S("LeaderBoardsAI"), S("onAddHighScore"), sMissionAlias,
                       peltoSave::getSessionNumber(player1, S("nCurrentScore")), nCurrentTime);
    }
    const AIVariable sTime = timeText(nCurrentTime);
    const std::string platform = Text(sPlatformSuffix);
    if (single || coop) {
        const AIVariable sMission = OVXX::application.getCurrentUserAIVariable(S("MainAI"), S("sNextMissionName"));
        if (Contains(Text(sMission), "Endless")) {
            const AIVariable stats = peltoSave::getStoredDictionary(S("GlobalStats"), OVXX::kNil);
            // Raised before the tally runs, since animateFaithRewards reads the same counter to
            // decide on the rating popup. With 4 stored, this game makes it 5 and the popup is due
            // at once.
            const float games = Num(peltoSave::getStoredNumber(stats, S("nNumberOfEndlessGames")));
            peltoSave::setStoredNumber(stats, S("nNumberOfEndlessGames"), N(games + 1.0f));
        }
        SetVariable(S("sHUDName"), S("MenuGOSingle"));
        const AIVariable result = Component(u, "HUDMenuGOSingle.MenuGOSingle" + platform + "_Label_VictoryDefeat");
        if (Contains(platform, "Tablet")) {
            // Campaign and endless games have separate containers in the tablet layout, and the
            // one that fits is made visible.
            const bool campaign = Flag(user.getAIVariable(u, S("MainAI"), S("bCampaignMission")));
            const AIVariable screen =
                Component(u, campaign ? "HUDMenuGOSingle.CampaignGameOver" : "HUDMenuGOSingle.EndlessGameOver");
            if (Exists(screen)) {
                hud.setComponentVisible(screen, B(true));
            }
        }
        // Goes before showGameResultLabel: both colour the result label, and the colour that
        // belongs to the result must win. The one set here stays when there is no valid result to
        // show.
        fillMissionSummary(S("HUDMenuGOSingle"), nGameType, sMission, result, sPlatformSuffix);
        if (Exists(result)) {
            showGameResultLabel(result, GetVariable(S("nGameResultPlayer1")));
        }
    } else if (versus) {
        const AIVariable p1 = Component(u, "HUDMenuGOMulti.MenuGOSingle_Label_VictoryDefeat_P1");
        const AIVariable p2 = Component(u, "HUDMenuGOMulti.MenuGOSingle_Label_VictoryDefeat_P2");
        const AIVariable r = GetVariable(S("nGameResultPlayer1"));
        if (Exists(p1)) {
            showGameResultLabel(p1, r);
        }
        if (Exists(p2)) {
            // Player 2 sees the mirrored result: a victory for player 1 reads as a defeat here,
            // and a draw stays a draw.
            showGameResultLabel(p2, getOpponentResult(r));
        }
    }
    // On a tablet this gives "HUDMenuGOSingle.MenuGOSingleTablet", and the label names are
    // appended to it.
    const AIVariable prefix = Pool("HUD" + Text(GetVariable(S("sHUDName"))) + ".MenuGOSingle" + platform);
    if (single) {
        fillPlayerResults(nGameType, sTime, prefix, S(""), player1, OVXX::kNil, sPlatformSuffix);
    } else if (coop) {
        // In co-op player 2 is passed as the other player, so one set of labels shows both. Versus
        // instead makes two calls, told apart by the "_P1" and "_P2" suffixes.
        fillPlayerResults(nGameType, sTime, prefix, S(""), player1, player2, sPlatformSuffix);
    } else if (versus) {
        fillPlayerResults(nGameType, sTime, prefix, S("_P1"), player1, OVXX::kNil, sPlatformSuffix);
        fillPlayerResults(nGameType, sTime, prefix, S("_P2"), player2, OVXX::kNil, sPlatformSuffix);
    }
}

// Writes the summary, the mission title and the words of the back button. For a campaign mission
// it also moves the stored progress on, so it should run once per finished game.
void GameOverAI::fillMissionSummary(const AIVariable& sHud, const AIVariable& nGameType, const AIVariable& sMission,
                                    const AIVariable& hResultLabel, const AIVariable& sPlatformSuffix) {
    const AIVariable u = GetLinkedUser();
    const std::string hudName = Text(sHud);
    const std::string platform = Text(sPlatformSuffix);
    const std::string mission = Text(sMission);
    const AIVariable summaryLabel = Component(u, hudName + ".MenuGOSingle" + platform + "_Label_Summary");
    const AIVariable title = Component(u, hudName + ".MenuGOSingle" + platform + "_Label_MissionTitle");
    // Emptied first because just a campaign mission writes a title; otherwise the title of an
    // earlier mission would remain.
    SetText(title, "");
    AIVariable summary = OVXX::kNil;
    if (SameNumber(nGameType, korvaConstants::kGameTypeSingle)) {
        const bool tablet = Tablet();
        // The two layouts name the back label differently. The name is kept apart from the HUD
        // prefix because the "Selected" twin is derived from it below.
        const std::string backName =
            tablet ? "CommonTablet_Label_EmptyBtn_Idle_mainmenu" : "Common_Label_BackToMenu_Idle_back_to_menu";
        std::string backText;
        if (Contains(mission, "Endless")) {
            summary = Pool(Localized("lbl_endless_lost"));
            backText = Localized("btn_main_menu");
        } else {
            // The mission name goes into the tag as it is, while the localized text ids further
            // down use its lower-case form.
            const std::string bgTag = hudName + ".Common" + platform + "_Container_BGText" + mission;
            const AIVariable background = Component(u, bgTag);
            if (Exists(background)) {
                hud.setComponentVisible(background, B(true));
            } else {
                OVXX::log.warning(S("[HUD] GameOverAI: no background mission found. ("), S(bgTag.c_str()), S(")"));
            }
            const std::string lower = Text(OVXX::string.lower(sMission));
            SetText(title, Localized(lower + "_name"));
            if (Exists(hResultLabel)) {
                const AIVariable colours = GetVariable(S("tLabelVictoryDefeatColor"));
                // The colours at offsets 0, 3 and 6 belong to the three results, so 9 is the start
                // of a fourth one.
                const auto rgb = OVXX::table.getRangeAt(colours, N(9), N(3));
                hud.setComponentForegroundColor(hResultLabel, rgb[0], rgb[1], rgb[2], N(255));
            }
            backText = Localized("lbl_continue");
            // This call does two jobs: it records the progress and returns the summary text for
            // the victory or the defeat.
            summary = updateCampaignProgression(Pool(lower));
        }
        SetText(Component(u, hudName + "." + backName), backText);
        // Outside the tablet layout the button has a second label for its selected look. Replacing
        // "Idle" gives "Common_Label_BackToMenu_Selected_back_to_menu", which needs the same
        // words, or the text would change with the highlight.
        if (!tablet) {
            const std::string selected = ReplaceAll(backName, "Idle", "Selected");
            SetText(Component(u, hudName + "." + selected), backText);
        }
    } else if (SameNumber(nGameType, korvaConstants::kGameTypeMultiCoop)) {
        // Co-op has this one summary text whatever the result.
        summary = Pool(Localized("lbl_coop_lost"));
    }
    // The summary is still nil for the other game types, and the label then keeps its text.
    if (Exists(summaryLabel) && IsText(summary)) {
        hud.setLabelText(summaryLabel, summary);
    }
}

// Writes the word for a result in that result's colour. Both come from tables indexed by the
// result number.
void GameOverAI::showGameResultLabel(const AIVariable& hLabel, const AIVariable& nResult) {
    const float r = Num(nResult);
    // Only 0, 1 and 2 pass. Fractions fail the floor test, and so does NaN, which is unequal to
    // itself; the table offsets below therefore stay within the three results.
    if (!IsNumber(nResult) || r < 0.0f || r > 2.0f || r != std::floor(r)) {
        OVXX::log.warning(S("[HUD] GameOverAI: no result to show: "), nResult);
        return;
    }
    AIVariable id = OVXX::table.getAt(GetVariable(S("tVictoryDefeatLocId")), nResult);
    // Three numbers per colour: result 2 reads offsets 6, 7 and 8.
    const auto rgb = OVXX::table.getRangeAt(GetVariable(S("tLabelVictoryDefeatColor")), N(3.0f * r), N(3));
    const AIVariable main = OVXX::application.getUserAt(N(0));
    // On a tablet, a defeat outside the campaign shows the "lbl_tower_built" text instead of the
    // usual word for a defeat. The colour of a defeat is kept.
    if (SameNumber(nResult, korvaConstants::kGameResultDefeat) && Tablet() &&
        !Flag(user.getAIVariable(main, S("MainAI"), S("bCampaignMission")))) {
        id = S("lbl_tower_built");
    }
    hud.setComponentForegroundColor(hLabel, rgb[0], rgb[1], rgb[2], N(255));
    hud.setLabelText(hLabel, peltoTools::getLocalizedText(id));
}

// Fills the name, time, score and kill counts of one player, or of two added together when hOther
// is given. With the "Tablet" suffix it then starts the reward tally and returns its answer;
// otherwise it returns nil.
AIVariable GameOverAI::fillPlayerResults(const AIVariable& nGameType, const AIVariable& sTime,
                                         const AIVariable& sPathPrefix, const AIVariable& sPlayerSuffix,
                                         const AIVariable& hPlayer, const AIVariable& hOther,
                                         const AIVariable& sPlatformSuffix) {
    const AIVariable u = GetLinkedUser();
    const std::string prefix = Text(sPathPrefix);
    const std::string playerSuffix = Text(sPlayerSuffix);
    const bool other = Exists(hOther);
    const AIVariable scoreLabel = Component(u, prefix + "_Label_Score" + playerSuffix);
    // The score label's own colour is sampled once, before animations can change it, and serves
    // later as the resting colour. The table is emptied first so that it holds exactly these four
    // values.
    if (!GetVariable(S("bHasAlreadyStartStart")).IsTrue() && Exists(scoreLabel)) {
        const AIVariable base = GetVariable(S("tBaseLabelColor"));
        OVXX::table.empty(base);
        const auto colour = hud.getComponentForegroundColor(scoreLabel);
        for (int i = 0; i < 4; ++i) {
            OVXX::table.add(base, colour[i]);
        }
    }
    int n = 1;
    // Takes the player number from the suffix: "_P2" has '2' at position 2 and gives 2. An empty
    // suffix keeps player 1.
    if (playerSuffix.size() > 2 && playerSuffix[2] >= '1' && playerSuffix[2] <= '9') {
        n = playerSuffix[2] - '0';
    }
    // User indices start at 0 and the text ids at 1. A user without a name, or with an empty one,
    // is shown as the localized "lbl_player1" or "lbl_player2".
    const auto nameOf = [](int index, int number) {
        const AIVariable name = peltoUser::getUserName(N(static_cast<float>(index)));
        return IsText(name) && !Text(name).empty() ? Text(name) : Localized("lbl_player" + std::to_string(number));
    };
    std::string name = nameOf(n - 1, n);
    if (other) {
        name += " & " + nameOf(1, 2);
    }
    SetText(Component(u, "HUD" + Text(GetVariable(S("sHUDName"))) + ".Common_Label_PlayerName" + playerSuffix), name);
    const bool tablet = Tablet();
    if (tablet) {
        SetText(Component(u, prefix + "_Label_GameTime"), Text(sTime));
    } else {
        SetText(Component(u, prefix + "_Label_Time" + playerSuffix), Localized("lbl_time") + " " + Text(sTime));
    }
    const auto entry = [](const AIVariable& player, const char* key) {
        return peltoSave::getSessionNumber(player, S(key));
    };
    // In co-op both scores are added. A player without a score counts as 0.
    AIVariable score = N(Num(entry(hPlayer, "nCurrentScore")) + (other ? Num(entry(hOther, "nCurrentScore")) : 0.0f));
    if (tablet) {
        // Input is switched off while the numbers count up. animateFaithRewards posts the event
        // that turns it on again, and onEndLabelsAnimation does so too.
        user.sendEvent(u, S("InputManager"), S("onEnable"), B(false));
        const std::string gameScore = prefix + "_Label_GameScore";
        const std::string consumable = Text(peltoSave::getSessionString(hPlayer, S("sSelectedConsumable")));
        // With a score bonus in use, the label starts at the unmodified score and counts up to the
        // final one, so the player sees what the bonus added.
        if (Contains(consumable, "Consumable_BonusScore")) {
            const auto hl = OVXX::table.getRangeAt(GetVariable(S("tHighLightLabelColor")), N(0), N(3));
            const auto fb =
                OVXX::table.getRangeAt(user.getAIVariable(u, S("ItemFeedbackAI"), S("tFeedbackColor")), N(0), N(3));
            const AIVariable scene = user.getScene(OVXX::application.getUserAt(N(1)));
            const AIVariable player = OVXX::scene.getTaggedObject(scene, S("Player1"));
            const AIVariable base =
                OVXX::object.getAIVariable(player, S("ScoreManagerAI"), S("nCurrentScoreWithoutModifier"));
            const AIVariable start = GetVariable(S("nStartAnimationTime"));
            const AIVariable hlTime = GetVariable(S("nHighLightAnimationDuration"));
            const AIVariable tag = Pool(gameScore);
            user.postEvent(u, start, S(kAnimations), S("onLaunchHUDAnimationIncrementScore"), tag, OVXX::kNil, N(1),
                           score);
            user.postEvent(u, start, S(kAnimations), S("onLaunchHUDAnimationSinusoidalColorChange"), tag, OVXX::kNil,
                           hlTime, B(false), N(1), hlTime, B(true), N(0), N(1), hl[0], hl[1], hl[2]);
            // Starts when the highlight flash above ends, at the start time plus its duration, so
            // the two colour changes do not fight over the label.
            user.postEvent(u, N(Num(start) + Num(hlTime)), S(kAnimations),
                           S("onLaunchHUDAnimationSinusoidalColorChange"), tag, OVXX::kNil, hlTime, B(false), N(1),
                           hlTime, B(true), N(0), N(1), fb[0], fb[1], fb[2]);
            // Swapped in after the counting event above has taken the final score as its target.
            // Moved earlier, it would make the label count to the value it already shows.
            score = base;
        }
        const AIVariable label = Component(u, gameScore);
        if (Exists(label)) {
            hud.setLabelText(label, S(Whole(score).c_str()));
            const auto c = OVXX::table.getRangeAt(GetVariable(S("tBaseLabelColor")), N(0), N(4));
            hud.setComponentForegroundColor(label, c[0], c[1], c[2], c[3]);
        }
    } else {
        SetText(scoreLabel, Localized("lbl_score") + " " + Whole(score));
    }
    // One row per kill counter: the session key, the label for the value, the tablet's separate
    // caption label, and the text id of the caption.
    struct Count {
        const char* key;
        const char* label;
        const char* caption;
        const char* id;
    };
    static constexpr Count kCounts[] = {
        {"nTotalWorkerKilled", "_Label_Worker", "_Label_WorkerKilled", "lbl_workers_killed"},
        {"nTotalPriestKilled", "_Label_Priest", "_Label_PriestKilled", "lbl_priests_killed"},
        {"nTotalWoodTowerDestroyed", "_Label_Tower", "_Label_TowerKilled", "lbl_siegetowers_killed"},
        {"nTotalBoatKilled", "_Label_Ship", "_Label_BoatKilled", "lbl_boats_killed"}};
    for (const Count& c : kCounts) {
        const bool boats = std::string(c.key) == "nTotalBoatKilled";
        const AIVariable value = entry(hPlayer, c.key);
        const AIVariable label = Component(u, prefix + c.label + playerSuffix);
        // The tablet has one label for the number and another for the words; the other layout
        // joins both in a single label, words first.
        if (tablet) {
            // A missing boat count differs from zero: its labels are left alone. The other
            // counters show 0 when they are missing.
            if (boats && !IsNumber(value)) {
                continue;
            }
            SetText(label, Printed(Num(value)));
            SetText(Component(u, prefix + c.caption), Localized(c.id));
        } else if (boats) {
            if (IsNumber(value) && SameNumber(nGameType, korvaConstants::kGameTypeSingle)) {
                SetText(label, Localized(c.id) + " " + Printed(Num(value)));
            }
        } else {
            // In co-op the other player's kills are added, as with the score.
            const float total = Num(value) + (other ? Num(entry(hOther, c.key)) : 0.0f);
            SetText(label, Localized(c.id) + " " + Printed(total));
        }
    }
    if (Text(sPlatformSuffix) == "Tablet") {
        return animateFaithRewards(sPathPrefix, hPlayer, sPlatformSuffix);
    }
    return OVXX::kNil;
}

// Stores what a finished campaign mission unlocks, announces it in a popup and returns the
// localized summary. On a tablet no tower is unlocked here and no popup is sent.
AIVariable GameOverAI::updateCampaignProgression(const AIVariable& sMissionLower) {
    const AIVariable u = GetLinkedUser();
    const std::string lower = Text(sMissionLower);
    const bool victory = SameNumber(GetVariable(S("nGameResultPlayer1")), korvaConstants::kGameResultVictory);
    const std::string summary = Localized(victory ? lower + "_victory" : std::string("lbl_campaign_lost"));
    const size_t size = lower.size();
    // The mission number is the last two characters. If they are not both digits, the summary is
    // returned and no progress is stored. The length test comes first, so the index never goes
    // below zero.
    if (size < 2 || lower[size - 2] < '0' || lower[size - 2] > '9' || lower[size - 1] < '0' || lower[size - 1] > '9') {
        return Pool(summary);
    }
    // A name ending in "06" gives 6, and one ending in "11" gives 11.
    const int mission = (lower[size - 2] - '0') * 10 + (lower[size - 1] - '0');
    const AIVariable progress = peltoSave::getStoredDictionary(S("CampaignProgression"), OVXX::kNil);
    const auto stored = [&](const std::string& key) {
        return Flag(peltoSave::getStoredBool(progress, S(key.c_str())));
    };
    // Writes true and nothing else, so this method can unlock things but never lock them again.
    const auto store = [&](const std::string& key) { peltoSave::setStoredBool(progress, S(key.c_str()), B(true)); };
    const bool tablet = Tablet();
    const float last = Num(GetVariable(S("nNbMissionCampaign")));
    std::string popupTitle;
    std::string popupButton;
    int tower = 0;
    // Playing mission 6 or 11 is enough, won or lost. The remainder picks the tower: 6 % 4 is 2
    // and 11 % 4 is 3, so mission 6 sets "bEndlessTower02Available".
    if (!tablet && (mission == 6 || mission == 11)) {
        tower = mission % 4;
        const std::string key = "bEndlessTower" + TwoDigits(static_cast<float>(tower)) + "Available";
        // The stored key doubles as a memory of the announcement: once it is set, the popup does
        // not come again.
        if (!stored(key)) {
            store(key);
            popupTitle = "lbl_content_unlocked";
            popupButton = "btn_launch_easy";
        }
    }
    // A victory counts up to the last campaign mission. If nNbMissionCampaign is not a number it
    // reads as 0, and missions from 1 up store nothing here.
    if (victory && static_cast<float>(mission) <= last) {
        const bool lastMission = static_cast<float>(mission) == last;
        const bool chapterEnd = mission == 5 || mission == 10 || lastMission;
        const std::string finished = "bMission" + TwoDigits(static_cast<float>(mission)) + "Finished";
        // Tested before the mission is marked finished below, so the statistics event goes out for
        // the first victory alone. Storing first would suppress it altogether.
        if (chapterEnd && !stored(finished)) {
            const AIVariable stats = peltoSave::getStoredDictionary(S("GlobalStats"), OVXX::kNil);
            const AIVariable player1 = peltoSave::getSessionDictionary(S("Player1"), Session("LevelVariables"));
            // The lifetime count of workers, as the statistics keep it; this
            // game is added to it only after its results.
            const float total = Num(peltoSave::getStoredNumber(stats, S("nTotalWorkerKilled"))) +
                                Num(peltoSave::getSessionNumber(player1, S("nTotalWorkerKilled")));
            // Mission 5 gives "Chapter 01" and mission 10 "Chapter 02". For a last mission off a
            // multiple of 5 the fraction is dropped.
            const std::string chapter = "Chapter " + TwoDigits(static_cast<float>(mission) / 5.0f);
            // The worker total is sent rounded down to a multiple of 10000: 23456 is reported as
            // 20000.
            peltoBusiness::logEventForStat(S("CampaignFinished"), B(false), S("Chapter"), S(chapter.c_str()),
                                           S("TotalWorkersKilled"), N(total - std::fmod(total, 10000.0f)));
        }
        store(finished);
        if (lastMission) {
            user.sendEvent(u, S("AchievementsAI"), S("onUpdateRealValue"), korvaConstants::kTrophyCampaign, B(true));
        }
        if (!tablet && chapterEnd) {
            // Floored, like the stored key: a last mission off a multiple of 5 still names a tower.
            tower = mission / 5;
            // Mission 5 opens the hard level of tower 1, and mission 10 that of tower 2.
            const std::string key = "bEndlessTower" + TwoDigits(static_cast<float>(tower)) + "HardDifficultyAvailable";
            if (!stored(key)) {
                store(key);
                popupButton = "btn_launch_hard";
                popupTitle = lastMission ? "lbl_campaign_over" : "lbl_content_unlocked";
            }
        }
        // Opens the next mission, except after a chapter's end on a tablet. "Availabled" is the
        // spelling of the stored key; changing it would lose the progress already saved under it.
        if (!tablet || !chapterEnd) {
            store("bMission" + TwoDigits(static_cast<float>(mission + 1)) + "Availabled");
        }
    }
    // The tower number goes into the text id without padding: tower 2 uses
    // "lbl_endless_mission2_description".
    if (!popupTitle.empty()) {
        const std::string message = Localized(popupTitle) + " " +
                                    Localized("lbl_endless_mission" + std::to_string(tower) + "_description") + " - " +
                                    Localized(popupButton);
        user.sendEvent(u, S("GenericPopupAI"), S("onCreatePopup"), korvaConstants::kPopupTypeOk, S(message.c_str()),
                       N(0), OVXX::kNil, OVXX::kNil, OVXX::kNil, OVXX::kNil, N(1));
    }
    return Pool(summary);
}

// [SECTION] Tally and buttons

AIVariable GameOverAI::animateFaithRewards(const AIVariable& sPathPrefix, const AIVariable&,
                                           const AIVariable& sPlatformSuffix) {
    // Plans the whole reward tally in one go. Nothing waits here: each step is posted with its own
    // delay from now, and the running time t places it after the step before. The base amounts
    // count up first, then the modifiers, then the final correction.
    const AIVariable u = GetLinkedUser();
    const std::string prefix = Text(sPathPrefix);
    // An amount that is not a number reads as 0, and its step then has no duration.
    const auto amount = [&](const char* name) {
        return Num(user.getAIVariable(u, S("FreemiumGameplayManagerAI"), S(name)));
    };
    const float timeBase = amount("nTimeFaithWithoutModifier");
    const float scoreBase = amount("nScoreFaithWithoutModifier");
    const float bonus = amount("nBonusFaith");
    const float earnedBase = amount("nFaithEarnedWithoutModifier");
    const float timeFaith = amount("nTimeFaith");
    const float scoreFaith = amount("nScoreFaith");
    const float earned = amount("nFaithEarned");
    const float money = Num(PeltoShop::getRemainingMoney(S("Korvas")));
    // The balance already contains this game's reward. With 1000 in the account and 120 earned,
    // the money label starts at 880 and counts up to 1000.
    const float moneyBefore = money - earned;

    const AIVariable challengeMoney = Component(u, "HUDMenuChallenge.CommonTablet_Label_PlayerMoney");
    SetText(challengeMoney, Printed(money));
    const std::string ecoModel = Text(SessionText("Version", "sEcoModelType"));
    const AIVariable faithBar = Component(u, "HUDMenuGOSingle.CommonTablet_Button_BuyFull_Idle_PlayerFaithBar");
    if (Exists(faithBar)) {
        // With a Premium model the bar ignores the pointer, so it cannot be clicked to open the
        // shop.
        hud.setComponentIgnoredByPointer(faithBar, B(Contains(ecoModel, "Premium")));
    }
    const AIVariable freeButton = Component(u, "HUDMenuGOSingle.CommonTablet_Button_GetFreeKorvas_Idle");
    if (Exists(freeButton)) {
        const bool offers =
            Num(peltoBusiness::getNbAvailableAdvertiser()) > 0.0f || SameNumber(OVXX::system.getClientType(), N(2));
        const bool shown = SessionFlag("Version", "bShowFreeKorvasButton") && offers;
        hud.setComponentVisible(freeButton, B(shown));
        // Its words, a label of their own over it, come and go with it.
        const AIVariable freeLabel = Component(u, "HUDMenuGOSingle.CommonTablet_Label_GetFreeKorvas_Idle");
        if (Exists(freeLabel)) {
            hud.setComponentVisible(freeLabel, B(shown));
        }
    }
    const auto fb = OVXX::table.getRangeAt(user.getAIVariable(u, S("ItemFeedbackAI"), S("tFeedbackColor")), N(0), N(3));
    const auto hl = OVXX::table.getRangeAt(GetVariable(S("tHighLightLabelColor")), N(0), N(3));
    // Without three numbers for the feedback colour the flashes cannot be built, so the tally is
    // skipped and false is returned.
    if (!IsNumber(fb[0]) || !IsNumber(fb[1]) || !IsNumber(fb[2])) {
        OVXX::log.warning(S("Problem with color tables"));
        // The screen stays usable: the end of the tally comes at once.
        PostEvent(N(0), S("onEndLabelsAnimation"));
        user.postEvent(u, N(0), S("InputManager"), S("onEnable"), B(true));
        return B(false);
    }
    const AIVariable range = GetVariable(S("tAnimationSpeedRange"));
    const auto r = OVXX::table.getRangeAt(range, N(0), N(4));
    const float most = std::fmax(timeBase, std::fmax(scoreBase, bonus));
    const AIVariable factor = OVXX::math.clamp(N(most), r[0], r[2]);
    const float reference = Num(OVXX::math.interpolate(r[1], r[3], factor));
    // The pace follows the largest base amount, so big rewards do not take ever longer. With a
    // reference of 3 and a largest amount of 300 the speed is 150 a second: 300 takes 2 seconds
    // and 150 takes 1.
    const float speed = reference != 0.0f ? 1.5f * most / reference : 0.0f;
    const auto duration = [speed](float value) {
        // A speed of zero, below zero or not finite gives a duration of 0, which avoids a division
        // by zero and unusable delays. The absolute value lets an amount that shrinks have a
        // duration as well.
        const float d = speed > 0.0f && std::isfinite(speed) ? std::fabs(value / speed) : 0.0f;
        return std::isfinite(d) ? d : 0.0f;
    };

    const std::string fromTime = prefix + "_Label_FaithFromTime";
    const std::string fromScore = prefix + "_Label_FaithFromScore";
    const std::string total = prefix + "_Label_TotalFaith";
    const std::string moneyTag = "HUDMenuGOSingle.Common" + Text(sPlatformSuffix) + "_Label_PlayerMoney";
    const AIVariable hFromTime = Component(u, fromTime);
    const AIVariable hFromScore = Component(u, fromScore);
    const AIVariable hTotal = Component(u, total);
    const AIVariable hMoney = Component(u, moneyTag);
    // The labels are reset together or not at all, so a layout lacking one of them keeps its
    // texts.
    if (Exists(hFromTime) && Exists(hFromScore) && Exists(hTotal) && Exists(hMoney)) {
        const auto c = OVXX::table.getRangeAt(GetVariable(S("tBaseLabelColor")), N(0), N(4));
        for (const AIVariable& label : {hFromScore, hFromTime, hTotal}) {
            hud.setLabelText(label, S("+ 0"));
            hud.setComponentForegroundColor(label, c[0], c[1], c[2], c[3]);
        }
        hud.setLabelText(hMoney, S(Whole(N(moneyBefore)).c_str()));
    }
    // Looks up the whole group before changing anything: if one part is missing it returns, and no
    // button is left without its label.
    const auto setVisible = [&](std::initializer_list<const char*> tags, bool visible) {
        std::vector<AIVariable> found;
        for (const char* tag : tags) {
            found.push_back(Component(u, tag));
            if (!Exists(found.back())) {
                return;
            }
        }
        for (const AIVariable& c : found) {
            hud.setComponentVisible(c, B(visible));
        }
    };
    // Hidden while the numbers run, so the player cannot leave halfway; onEndLabelsAnimation
    // brings the buttons back.
    setVisible({kHelpButton, kHelpLabel}, false);
    setVisible({kRestartButton, kRestartLabel, kMenuButton, kMenuLabel}, false);

    const float highlight = Num(GetVariable(S("nHighLightAnimationDuration")));
    const float bonusFlash = Num(GetVariable(S("nBonusAnimationDuration")));
    const float wait = Num(GetVariable(S("nWaitBeforeBonus")));
    // Seconds from now at which the next step starts. The helpers below capture it by reference,
    // so each posts with the value t has when it is called.
    float t = Num(GetVariable(S("nStartAnimationTime")));
    float target = 0.0f;
    float moneyTarget = moneyBefore;
    // The part of the previous amount not yet added to the total. Each of the first steps adds
    // half of its own amount and leaves the rest to the next, so the total keeps moving while the
    // next label counts.
    float carry = 0.0f;
    bool modifier = false;
    const auto count = [&](const std::string& tag, float d, float to) {
        user.postEvent(u, N(t), S(kAnimations), S("onLaunchHUDAnimationIncrementScore"), S(tag.c_str()), OVXX::kNil,
                       N(d), N(to), S("+ "));
    };
    // The money label shows a balance, so unlike the others it is posted without the "+ " prefix.
    const auto countMoney = [&](float d) {
        user.postEvent(u, N(t), S(kAnimations), S("onLaunchHUDAnimationIncrementScore"), S(moneyTag.c_str()),
                       OVXX::kNil, N(d), N(moneyTarget));
    };
    // Two colour changes in a row: the highlight colour first, then the feedback colour, delayed
    // by the length of the first.
    const auto flashes = [&](const std::string& tag) {
        user.postEvent(u, N(t), S(kAnimations), S("onLaunchHUDAnimationSinusoidalColorChange"), S(tag.c_str()),
                       OVXX::kNil, N(highlight), B(false), N(1), N(highlight), B(true), N(0), N(1), hl[0], hl[1],
                       hl[2]);
        user.postEvent(u, N(t + highlight), S(kAnimations), S("onLaunchHUDAnimationSinusoidalColorChange"),
                       S(tag.c_str()), OVXX::kNil, N(bonusFlash), B(false), N(1), N(bonusFlash), B(true), N(0), N(1),
                       fb[0], fb[1], fb[2]);
    };

    const AIVariable bonusBox = Component(u, "HUDMenuGOSingle.VictoryFaith");
    // The box is hidden when there is no bonus, since a result screen shown earlier may have left
    // it visible.
    if (Exists(bonusBox)) {
        hud.setComponentVisible(bonusBox, B(bonus != 0.0f));
    }
    const std::string bonusTag = prefix + "_Label_VictoryFaith";
    const AIVariable hBonus = Component(u, bonusTag);
    if (bonus != 0.0f && Exists(hBonus)) {
        hud.setLabelText(hBonus, S("0"));
        const float d = duration(bonus);
        count(bonusTag, d, bonus);
        // With a bonus of 20, a score reward of 100 and a time reward of 40, the total aims at 10
        // here, then at 10 + 10 + 50 = 70, then at 70 + 50 + 40 = 160, the sum of all three.
        target += bonus / 2.0f;
        moneyTarget += bonus / 2.0f;
        count(total, d / 2.0f, target);
        countMoney(d / 2.0f);
        // Moves on by half the duration, so the next label starts while this one is still counting
        // its second half. The tenth of a second separates the two runs of the total label.
        t += d / 2.0f + 0.1f;
        carry = bonus / 2.0f;
    }
    {
        const float d = duration(scoreBase);
        count(fromScore, d, scoreBase);
        target += carry + scoreBase / 2.0f;
        moneyTarget += carry + scoreBase / 2.0f;
        count(total, d / 2.0f, target);
        countMoney(d / 2.0f);
        t += d / 2.0f + 0.1f;
        carry = scoreBase / 2.0f;
    }
    {
        const float d = duration(timeBase);
        count(fromTime, d, timeBase);
        // The last base amount is added whole, together with the half still carried, because no
        // later step would pick up a remainder.
        target += carry + timeBase;
        moneyTarget += carry + timeBase;
        count(total, d / 2.0f, target);
        countMoney(d / 2.0f);
        // The full duration and a pause are added here, so the base amounts stand still for a
        // moment before the modifiers change them.
        t += d + wait + 0.1f;
    }
    // Skipped when no modifier touched the score reward. Otherwise the label counts on from the
    // base to the modified amount, and the total moves by the difference: from 100 to 150 adds 50.
    if (scoreFaith != scoreBase) {
        const float diff = scoreFaith - scoreBase;
        const float d = duration(diff);
        count(fromScore, d, scoreFaith);
        flashes(fromScore);
        target += diff;
        moneyTarget += diff;
        count(total, d, target);
        countMoney(d);
        t += d + 0.1f;
        // Remembers that an amount was raised or lowered, which makes the final correction wait a
        // little.
        modifier = true;
    }
    if (timeFaith != timeBase) {
        const float diff = timeFaith - timeBase;
        const float d = duration(diff);
        count(fromTime, d, timeFaith);
        flashes(fromTime);
        target = earnedBase;
        moneyTarget += diff;
        count(total, d, target);
        countMoney(d);
        t += d + 0.1f;
        modifier = true;
    }
    // Closes the gap between the sum without modifiers and what was really earned.
    if (earned != earnedBase) {
        if (modifier) {
            t += wait;
        }
        const float d = duration(earned - earnedBase);
        // Set to the real balance instead of being added up, so the money label ends on the exact
        // amount whatever the steps before it summed to.
        moneyTarget = money;
        count(total, d, earned);
        flashes(total);
        countMoney(d);
        t += d + 0.1f;
    }
    // t now lies behind the last step, so the end of the tally and the return of input come after
    // the numbers have stopped.
    PostEvent(N(t), S("onEndLabelsAnimation"));
    user.postEvent(u, N(t), S("InputManager"), S("onEnable"), B(true));
    if (SessionFlag("Version", "bCanRateApplication")) {
        const std::string mission = Text(SessionText("RunningVariables", "MissionName"));
        bool ask = false;
        // After these three campaign missions the player is asked for a rating just when the game
        // was won. Endless games ask from the fifth one on, a count that already includes the game
        // just played.
        if (Contains(mission, "Mission03") || Contains(mission, "Mission05") || Contains(mission, "Mission10")) {
            ask = SameNumber(GetVariable(S("nGameResultPlayer1")), korvaConstants::kGameResultVictory);
        } else if (Contains(mission, "Endless")) {
            const AIVariable stats = peltoSave::getStoredDictionary(S("GlobalStats"), OVXX::kNil);
            ask = Num(peltoSave::getStoredNumber(stats, S("nNumberOfEndlessGames"))) >= 5.0f;
        }
        if (ask) {
            OVXX::log.message(S("Envoi de l'event d'affichage de la popup"));
            user.postEvent(u, N(t), S("RateApplicationAI"), S("onShowRatingPopup"));
        }
    }
    return B(true);
}

// Runs when the tally is over, or at once when it was skipped. It reports the finished mission,
// gives input back and fades the buttons in, with the reward popup timed for the end of the fade.
int GameOverAI::onEndLabelsAnimation(int, const AIVariable*) {
    const AIVariable u = GetLinkedUser();
    user.sendEventImmediate(u, S("ChallengeAI"), S("onMissionFinish"));
    user.sendEventImmediate(u, S("InputManager"), S("onEnable"), B(true));
    const AIVariable fade = GetVariable(S("nButtonFadeInDuration"));
    PostEvent(fade, S("onShowRewardPopup"));
    // As with the hiding before the tally, the group is handled as a whole: one missing component
    // leaves them all as they are. Visibility is set before the fade events are sent.
    const auto fadeIn = [&](std::initializer_list<const char*> tags, bool visible) {
        std::vector<AIVariable> found;
        for (const char* tag : tags) {
            found.push_back(Component(u, tag));
            if (!Exists(found.back())) {
                return;
            }
        }
        for (const AIVariable& c : found) {
            hud.setComponentVisible(c, B(visible));
        }
        for (const char* tag : tags) {
            user.sendEvent(u, S(kAnimations), S("onLaunchHUDAnimationSinusoidalFade"), S(tag), OVXX::kNil, fade,
                           B(false), N(1), fade, B(true), N(0), N(255));
        }
    };
    fadeIn({kRestartButton, kRestartLabel, kMenuButton, kMenuLabel}, true);
    fadeIn({kHelpButton, kHelpLabel}, SessionFlag("Version", "bShowFacebookHelpButton"));
    return 0;
}

// Shows the reward popup for a victory, and just when MainAI holds both a description and an icon;
// if either is empty there is no reward to show.
int GameOverAI::onShowRewardPopup(int, const AIVariable*) {
    const AIVariable main = OVXX::application.getUserAt(N(0));
    const AIVariable description = user.getAIVariable(main, S("MainAI"), S("sRewardDescriptionText"));
    const AIVariable icon = user.getAIVariable(main, S("MainAI"), S("sRewardIconName"));
    if (Text(description).empty() || Text(icon).empty()) {
        return 0;
    }
    if (SameNumber(GetVariable(S("nGameResultPlayer1")), korvaConstants::kGameResultVictory)) {
        user.sendEvent(main, S("GenericPopupAI"), S("onCreateRewardPopup"), description, icon);
    }
    return 0;
}

// Answers whether a new game may start. Single-player games pass at once; versus and co-op need an
// input for players 0 and 1, and a missing one brings up a popup and the answer false.
AIVariable GameOverAI::checkTwoPlayerInputs() {
    const AIVariable main = OVXX::application.getUserAt(N(0));
    const AIVariable type = user.getAIVariable(main, S("MainAI"), S("nGameType"));
    if (!SameNumber(type, korvaConstants::kGameTypeMultiVersus) &&
        !SameNumber(type, korvaConstants::kGameTypeMultiCoop)) {
        return B(true);
    }
    if (peltoInput::getInput(N(0))[0] == peltoInput::kInputNone ||
        peltoInput::getInput(N(1))[0] == peltoInput::kInputNone) {
        user.sendEvent(main, S("GenericPopupAI"), S("onCreatePopup"), korvaConstants::kPopupTypeInfo,
                       S("popup_input_2playerneeded_ps3"), N(0.1f), N(5));
        return B(false);
    }
    return B(true);
}

// (ignored, sButton)
int GameOverAI::onClickedButton(int argumentCount, const AIVariable* arguments) {
    // While the debug console is active, clicks on this screen are ignored.
    if (SessionFlag("DebugConfiguration", "bConsoleActivated")) {
        return 0;
    }
    const AIVariable u = GetLinkedUser();
    const AIVariable sButton = Arg(argumentCount, arguments, 1);
    const std::string button = Text(sButton);
    // The chain matches parts of the name, is case-sensitive and takes the first match, so a new
    // button name must not contain a word tested earlier. "back" finds "back_to_menu" but not
    // "BackToMenu".
    if (Contains(button, "back") || Contains(button, "mainmenu")) {
        // Sent as an immediate event, like the change of menu after it, so the music stops before
        // the loading begins.
        user.sendEventImmediate(u, S("MusicAI"), S("onStopMusic"), N(0));
        user.sendEventImmediate(u, S("MainAI"), S("onGoBackToMenuWithLoading"), B(false));
        user.sendEvent(u, S("LumraAI"), S("onFlushLumraAchievement"));
    } else if (Contains(button, "PlayerFaithBar")) {
        const size_t dot = button.find('.');
        // Keeps the part up to and including the dot: a tag starting with "HUDMenuGOSingle." gives
        // exactly that prefix. A tag without a dot gives an empty one.
        const std::string hudPrefix = dot == std::string::npos ? std::string() : button.substr(0, dot + 1);
        user.sendEvent(u, S("FreemiumGameplayManagerAI"), S("onOpenPeltoShop"), S("Korvas1000"), S("GameOverAI"),
                       S("onProductPurchased"), S(hudPrefix.c_str()));
    } else if (Contains(button, "GetFreeKorvas") && Num(peltoBusiness::getNbAvailableAdvertiser()) > 0.0f) {
        OVXX::log.message(S("[HUD] User has clicked on GetFreeKorvas button, showing TapJoy offer."));
        user.sendEvent(u, S("GiftManagerAI"), S("onLaunchAdvertiserMenu"));
    } else if (Contains(button, "helpFacebook")) {
        const AIVariable url = SessionText("SocialURL", "sHelpFacebook");
        // Without an address in the session data the click does nothing.
        if (IsText(url) && !Text(url).empty()) {
            OVXX::log.message(S("[HUD] ouverture url facebook "), url);
            OVXX::system.openURL(url, S(""));
        }
    } else if (Contains(button, "restart")) {
        if (Tablet()) {
            const AIVariable player1 = peltoSave::getSessionDictionary(S("Player1"), Session("LevelVariables"));
            const std::string consumable = Text(peltoSave::getSessionString(player1, S("sSelectedConsumable")));
            // With a consumable selected, the stock is checked before restarting on a tablet.
            if (!consumable.empty()) {
                const AIVariable owned = peltoSave::getStoredNumber(
                    peltoSave::getStoredDictionary(S("InApp"), OVXX::kNil), S(consumable.c_str()));
                // A stored count of exactly 0 leads to the shop, and the restart is dropped by the
                // return. A count that was never stored is not a number, so SameNumber is false
                // and the restart goes on.
                if (SameNumber(owned, N(0))) {
                    // "Consumable_BonusScore" gives the pack name "Pack_Consumable_BonusScore1".
                    const std::string pack = "Pack_" + consumable + "1";
                    user.sendEvent(u, S("FreemiumGameplayManagerAI"), S("onWantToPurchaseInShop"), S(pack.c_str()),
                                   S("GameOverAI"), S("onProductPurchased"), S("HUDMenuGOSingle."),
                                   korvaConstants::kPopupTypeRestart);
                    return 0;
                }
            }
        }
        user.sendEventImmediate(u, S("MusicAI"), S("onStopMusic"), N(0));
        // A two-player game does not restart while one player has no input; the check has then
        // already shown its popup.
        if (checkTwoPlayerInputs().IsTrue()) {
            user.sendEvent(u, S("MainAI"), S("onGameOverRestartClicked"));
        }
    } else if (Contains(button, "freeplay")) {
        user.sendEventImmediate(u, S("MusicAI"), S("onStopMusic"), N(0));
        if (checkTwoPlayerInputs().IsTrue()) {
            user.sendEvent(u, S("MainAI"), S("onGameOverMenuContinue"));
        }
    } else if (Contains(button, "sharescore")) {
        // When FacebookAI is not enabled the click asks for a login, and this handler posts
        // nothing.
        if (Flag(user.getAIVariable(u, S("FacebookAI"), S("bEnabled")))) {
            postHighScore();
        } else {
            user.sendEvent(u, S("FacebookAI"), S("onLogin"));
        }
    } else {
        // The literal is split because a hex escape takes in every hex digit that follows: joined,
        // the 'f' of "fini" would become part of the escape.
        OVXX::log.warning(S("bouton non d\xE9"
                            "fini "),
                          sButton);
    }
    return 0;
}
